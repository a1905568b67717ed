#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The history logs of the demo service: the users log (logins, logouts and
// account changes), the device events log (every alarm raised, ended and
// taken under control, connections lost and restored, E1 ports down and up,
// and every change of an object, its settings, its user roles or its CAN
// modules), the subscribers log (every subscriber added, changed or
// deleted) and a call report made up for the gateways. Queries take the
// client's filter bodies; each log keeps at most MaxEntries rows.
class DemoHistory
{
public:
    static constexpr int MaxEntries = 1000;
    // The call report numbers directions 23 below their event kinds
    // (24 incoming, 25 outgoing, 26 transit).
    static constexpr int CallDirectionOffset = 23;

    void recordUser(int eventId, int userId, const QString &desc, const QDateTime &at = QDateTime::currentDateTime());
    void recordDevice(int eventId, int deviceId, const QString &desc, const QDateTime &at,
                      int userId = 0);
    void recordSubscriber(int eventId, int userId, int deviceId, const QString &number, const QString &desc,
                          const QDateTime &at = QDateTime::currentDateTime());
    // A few calls per gateway over the last day.
    void seedCalls(const QList<int> &gatewayIds, const QDateTime &now);

    // Answers POST /api/log/...: `seg` is the path split at "/" without
    // empty parts ("api", "log", ...). An unknown log gives an empty array.
    QJsonArray query(const QStringList &seg, const QJsonObject &filter) const;

private:
    struct Entry {
        QDateTime at;
        int eventId = 0;
        int userId = 0;
        int deviceId = 0;
        QString number;
        QString desc;
    };
    struct Call {
        QDateTime begin;
        int duration = 0;
        int dir = 0;
        int deviceId = 0;
        QString abA;
        QString abB;
        int cause = 16;
        int inKan = -1;
        int outKan = -1;
        QString v5Iface;
        int v5Port = -1;
        QString sipName;
        QString sipIp;
    };

    static void append(QList<Entry> &log, const Entry &entry);
    QJsonArray entries(const QList<Entry> &log, int deviceId, const QJsonObject &filter) const;
    QJsonArray calls(int deviceId, const QJsonObject &filter) const;

    QList<Entry> m_users;
    QList<Entry> m_devices;
    QList<Entry> m_subscribers;
    QList<Call> m_calls;
};
