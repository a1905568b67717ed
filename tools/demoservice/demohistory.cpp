/*
 * Keeps user, device and subscriber events in memory beside a list of generated calls, and answers
 * history queries from them as JSON arrays. The record methods feed the three event logs through
 * one append step that caps their length, while seedCalls fills the call list. A query picks the
 * log from the path segments, then a linear scan keeps the rows that pass every filter key, in the
 * order they were added. An unknown path gives an empty array, the same answer as a search without
 * hits.
 */
#include "demohistory.h"

namespace {

const QString RowDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The date range of a filter; a missing or unreadable bound is open.
struct Range {
    QDateTime from;
    QDateTime to;
    // Both bounds are inclusive, so a row stamped exactly at either end is kept.
    bool contains(const QDateTime &at) const
    {
        return (!from.isValid() || at >= from) && (!to.isValid() || at <= to);
    }
};

Range rangeOf(const QJsonObject &filter)
{
    return {QDateTime::fromString(filter.value(QLatin1String("from_date_time")).toString(), Qt::ISODate),
            QDateTime::fromString(filter.value(QLatin1String("to_date_time")).toString(), Qt::ISODate)};
}

// A key that the filter leaves out matches everything.
bool sameInt(const QJsonObject &filter, const char *key, int value)
{
    // Only an absent key is a wildcard. A JSON null or a string such as "5" is present and toInt()
    // turns it into 0, so it matches only rows holding 0.
    const QJsonValue v = filter.value(QLatin1String(key));
    return v.isUndefined() || v.toInt() == value;
}

bool containsText(const QJsonObject &filter, const char *key, const QString &value)
{
    // A missing key, a non-string value and an empty string all read as empty and so match
    // everything; otherwise a part is enough, as "01" finds "2013".
    const QString wanted = filter.value(QLatin1String(key)).toString();
    return wanted.isEmpty() || value.contains(wanted, Qt::CaseInsensitive);
}

// "/api/log/devices/rk24/12/events/" gives 12, the form without an id 0.
int deviceOf(const QStringList &seg)
{
    // Callers take 0 as "all devices", which is also what a non-numeric id becomes.
    return seg.size() == 6 ? seg.at(4).toInt() : 0;
}

} // namespace

void DemoHistory::append(QList<Entry> &log, const Entry &entry)
{
    log.append(entry);
    // Drops from the front, so the entries recorded first go first, whatever their timestamps say.
    while (log.size() > MaxEntries)
        log.removeFirst();
}

void DemoHistory::recordUser(int eventId, int userId, const QString &desc, const QDateTime &at)
{
    // The 0 is the device id and the empty string the number: a user event has neither, so a
    // non-empty "number" filter matches no user row.
    append(m_users, Entry{at, eventId, userId, 0, QString(), desc});
}

void DemoHistory::recordDevice(int eventId, int deviceId, const QString &desc, const QDateTime &at, int userId)
{
    // Entry takes the user id before the device id, the reverse of this parameter list; swapping
    // the two would still compile.
    append(m_devices, Entry{at, eventId, userId, deviceId, QString(), desc});
}

void DemoHistory::recordSubscriber(int eventId, int userId, int deviceId, const QString &number,
                                   const QString &desc, const QDateTime &at)
{
    append(m_subscribers, Entry{at, eventId, userId, deviceId, number, desc});
}

// Derives every value from the running index n, so the same ids and time give the same calls.
// Calls are appended to those already held.
void DemoHistory::seedCalls(const QList<int> &gatewayIds, const QDateTime &now)
{
    int n = 0;
    for (int gateway : gatewayIds) {
        // n runs on across gateways while i restarts, so the second gateway's first call has i = 0
        // and n = 6 and begins 3600 + 582 = 4182 seconds before now.
        for (int i = 0; i < 6; ++i, ++n) {
            Call c;
            c.deviceId = gateway;
            c.dir = 1 + n % 3;
            c.begin = now.addSecs(-3600 * (i * 3 + 1) - 97 * n);
            // Every fifth call has no duration and gets the other cause: n = 4 gives 0 and 17, n =
            // 7 gives 20 + 959 % 900 = 79 and 16.
            c.duration = n % 5 == 4 ? 0 : 20 + (n * 137) % 900;
            c.cause = c.duration ? 16 : 17;
            c.abA = QStringLiteral("20%1").arg(10 + n % 40);
            c.abB = QStringLiteral("30%1").arg(10 + (n * 7) % 40);
            // -1 marks the side without a channel: direction 2 has no incoming one, direction 1 no
            // outgoing one, and direction 3 has both.
            c.inKan = c.dir == 2 ? -1 : n % 30;
            c.outKan = c.dir == 1 ? -1 : (n * 3) % 30;
            if (n % 2) {
                c.v5Iface = QStringLiteral("V5-%1").arg(1 + n % 2);
                c.v5Port = n % 16;
            } else {
                c.sipName = QStringLiteral("sip%1").arg(c.abA);
                c.sipIp = QStringLiteral("10.20.0.%1").arg(10 + n % 200);
            }
            m_calls.append(c);
        }
    }
}

QJsonArray DemoHistory::query(const QStringList &seg, const QJsonObject &filter) const
{
    if (seg.size() == 3 && seg.at(2) == QLatin1String("users"))
        return entries(m_users, 0, filter);
    // At least five segments are needed for the form without an id; the device type in the fourth
    // is not checked.
    if (seg.size() < 5 || seg.at(2) != QLatin1String("devices"))
        return QJsonArray();
    const QString what = seg.last();
    if (what == QLatin1String("events"))
        return entries(m_devices, deviceOf(seg), filter);
    if (what == QLatin1String("subscribers"))
        return entries(m_subscribers, deviceOf(seg), filter);
    if (what == QLatin1String("callstat"))
        return calls(deviceOf(seg), filter);
    return QJsonArray();
}

QJsonArray DemoHistory::entries(const QList<Entry> &log, int deviceId, const QJsonObject &filter) const
{
    const Range range = rangeOf(filter);
    QJsonArray out;
    for (const Entry &e : log) {
        // The description is filtered under "descr" but returned as "desc".
        if ((deviceId > 0 && e.deviceId != deviceId) || !range.contains(e.at) || !sameInt(filter, "event_id", e.eventId)
            || !sameInt(filter, "user_id", e.userId) || !containsText(filter, "descr", e.desc)
            || !containsText(filter, "number", e.number))
            continue;
        out.append(QJsonObject{{QStringLiteral("date_time"), e.at.toString(RowDateFormat)},
                               {QStringLiteral("event_id"), e.eventId},
                               {QStringLiteral("user_id"), e.userId},
                               {QStringLiteral("device_id"), e.deviceId},
                               {QStringLiteral("number"), e.number},
                               {QStringLiteral("desc"), e.desc}});
    }
    return out;
}

QJsonArray DemoHistory::calls(int deviceId, const QJsonObject &filter) const
{
    const Range range = rangeOf(filter);
    // In seconds; a missing limit reads as 0, which the test below takes as no limit.
    const int durMin = filter.value(QLatin1String("dur_min")).toInt();
    const int durMax = filter.value(QLatin1String("dur_max")).toInt();
    const QString iface = filter.value(QLatin1String("v5_iface")).toString();
    QJsonArray out;
    for (const Call &c : m_calls) {
        // Unlike the two numbers, the interface name must match whole and in case.
        if ((deviceId > 0 && c.deviceId != deviceId) || !range.contains(c.begin) || !sameInt(filter, "dir", c.dir)
            || !containsText(filter, "ab_A", c.abA) || !containsText(filter, "ab_B", c.abB)
            || (durMin > 0 && c.duration < durMin) || (durMax > 0 && c.duration > durMax)
            || (!iface.isEmpty() && c.v5Iface != iface) || !sameInt(filter, "v5_port", c.v5Port))
            continue;
        // The end is not stored but worked out from the duration, so a call of 0 seconds ends when
        // it begins.
        out.append(QJsonObject{{QStringLiteral("begin"), c.begin.toString(RowDateFormat)},
                               {QStringLiteral("end"), c.begin.addSecs(c.duration).toString(RowDateFormat)},
                               {QStringLiteral("dir"), c.dir},
                               {QStringLiteral("dev_id"), c.deviceId},
                               {QStringLiteral("ab_A"), c.abA},
                               {QStringLiteral("ab_B"), c.abB},
                               {QStringLiteral("duration"), c.duration},
                               {QStringLiteral("InKan"), c.inKan},
                               {QStringLiteral("OutKan"), c.outKan},
                               {QStringLiteral("v5_iface"), c.v5Iface},
                               {QStringLiteral("v5_port"), c.v5Port},
                               {QStringLiteral("cause"), c.cause},
                               {QStringLiteral("sip_name"), c.sipName},
                               {QStringLiteral("sip_ip"), c.sipIp}});
    }
    return out;
}
