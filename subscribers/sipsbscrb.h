#pragma once

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <QtGlobal>

#include <array>

class QJsonObject;

// One SIP/V5.2 local subscriber of a digital VoIP gateway as the client
// holds it. A fresh record carries the defaults below; a list load fills
// it from one element of the subscriber list reply. The gateway page
// creates and frees the records; the subscriber window, its table and
// the add/edit dialog only refer to them.
struct sipSbscrb
{
    // Text of a DTMF or fax mode that no reference table entry matches.
    static QString placeholderMode() { return QString(QChar(1)); }
    // A key no other record of the program has had: it names the record in
    // the window's table and work lists, where rows move and phones_id is 0
    // for every subscriber not yet stored on the service.
    static quint64 nextKey();

    quint64 key = nextKey();

    qint32 device_id = 0;       // gateway the record belongs to (not sent)
    qint64 phones_id = 0;       // the service's id; 0 until stored there
    QString sub_number = QStringLiteral("736");
    bool reg = false;           // registered
    qint32 dialplan = -1;       // id in dialPlans; -1 = none
    QString binded_ip = QStringLiteral("0.0.0.0");
    QString reg_ip;             // reported by the service, never sent
    qint32 sip_port = 0;
    qint32 v52_interf = -1;     // id in v52Interfaces; -1 = none
    qint32 v52_port = 1;
    qint32 v52_cid = 1;         // id in v52Cids
    QString sip_name = QStringLiteral("736");
    QString sip_pass = QStringLiteral("736");
    QString dtmf_mode = placeholderMode();     // text of a dtmfModes entry
    qint32 dtmf_payl = 101;
    QString fax_mode = placeholderMode();      // text of a faxModes entry
    QString voice_codec;
    qint32 row = 0;             // row in the subscriber window's table

    // The number fields that go to the service, with their keys.
    struct NumberField {
        const char *key;
        qint32 sipSbscrb::*field;
    };
    static const std::array<NumberField, 6> &numberFields();

    // Overwrites every field the list reply carries. A number is read from
    // a JSON number only and a text from a JSON string only; anything else
    // (or a missing key) reads as 0 or an empty text. "reg" counts only as
    // the number 1, a negative "v52_interf" becomes -1 and an empty
    // "binded_ip" becomes "0.0.0.0". A number field that could not be read
    // keeps the service's value (see isUnread).
    void fillFromJson(const QJsonObject &element);

    // True when the service's value of the number field could not be read:
    // the field holds 0 in its place, shows as unknown, and the service's
    // value goes back to it as it came until the operator sets the field.
    bool isUnread(qint32 sipSbscrb::*field) const;
    // Sets a number field as the operator chose it; it is sent as set.
    void setNumber(qint32 sipSbscrb::*field, qint32 value);
    // Writes the number fields into a body for the service: each as the
    // record holds it, or the service's value of an unread one as it came
    // (a key the service left out stays out).
    void writeNumbers(QJsonObject *body) const;

private:
    // The service's values of the unread number fields by key; an
    // undefined value stands for a key that was missing.
    QMap<QString, QJsonValue> m_unread;
};

// Reading rules shared by every subscriber reply.
namespace SubscrJson {
qint32 number(const QJsonObject &object, const QString &key);
// A subscriber id: a whole JSON number from 1 up to 2^53 (the largest a
// JSON number carries exactly), kept in 64 bits; anything else is no id
// and reads as 0.
qint64 id(const QJsonObject &object, const QString &key);
QString text(const QJsonObject &object, const QString &key);
} // namespace SubscrJson
