#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

// The SIP/V5.2 local subscribers of the demo gateways: a few made up per
// gateway at its first request, then kept as the client changes them. It
// answers the gateway paths of the subscriber window: the V5.2 interfaces
// and dial plans, the list (whole or one number), new, changed and deleted
// subscribers, the registrations and the read from the gateway.
class DemoSubscribers
{
public:
    // Subscriber ids are 64-bit, as the client reads them; `firstId` is the
    // first one handed out.
    explicit DemoSubscribers(qint64 firstId = 1) : m_nextId(firstId) {}

    // True for the last path part of a path this class answers.
    static bool handles(const QString &what);

    // A subscriber added, changed or deleted by a request, for the
    // subscribers log.
    struct Change {
        enum Kind { None, Added, Changed, Deleted } kind = None;
        QString number;
    };

    // `what` is the part after the device id, `key` the part after that
    // (a subscriber id or number, may be empty). A request that changed a
    // subscriber says so in `change`.
    QJsonValue answer(const QString &method, int deviceId, const QString &what, const QString &key,
                      const QJsonObject &body, Change *change = nullptr);

private:
    QMap<qint64, QJsonObject> &subscribersOf(int deviceId);
    QJsonArray listOf(int deviceId);

    QMap<int, QMap<qint64, QJsonObject>> m_subscribers;    // device id -> phones_id -> subscriber
    qint64 m_nextId;
};
