// The history logs of the demo service, queried with the filter bodies
// the client sends.

#include "demohistory.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

namespace {
// Skipping empty parts drops the leading slash and any trailing one, so
// "/api/log/devices/rk24/events/" gives five parts: api, log, devices, rk24, events.
QStringList path(const char *p)
{
    return QString::fromLatin1(p).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Qt::ISODate writes whole seconds, so a bound taken from the current time loses its milliseconds.
QJsonObject range(const QDateTime &from, const QDateTime &to)
{
    return {{"from_date_time", from.toString(Qt::ISODate)}, {"to_date_time", to.toString(Qt::ISODate)}};
}
} // namespace

class TestHistoryDemo : public QObject
{
    Q_OBJECT
private slots:
    void usersAndDeviceEvents();
    void callReport();
};

void TestHistoryDemo::usersAndDeviceEvents()
{
    DemoHistory h;
    const QDateTime day(QDate(2024, 5, 1), QTime(0, 0, 0));
    h.recordUser(1, 2, QStringLiteral("Login"), day.addSecs(3600));
    h.recordUser(2, 2, QStringLiteral("Logout"), day.addSecs(7200));
    // The same event as the first, but at midnight of the next day: one second past the end of
    // wholeDay, so neither users query below may count it.
    h.recordUser(1, 2, QStringLiteral("Login"), day.addDays(1));
    h.recordDevice(10, 101, QStringLiteral("Connection lost"), day.addSecs(60));
    h.recordDevice(14, 102, QStringLiteral("Loop 1 alarm"), day.addSecs(120));

    // 86399 is 24 * 3600 - 1, which makes the upper bound 23:59:59 of the same day.
    const QJsonObject wholeDay = range(day, day.addSecs(86399));
    QJsonArray users = h.query(path("/api/log/users"), wholeDay);
    QCOMPARE(users.size(), 2);
    QCOMPARE(users.at(0).toObject().value("date_time").toString(), QStringLiteral("2024-05-01 01:00:00"));
    QCOMPARE(users.at(1).toObject().value("event_id").toInt(), 2);
    QJsonObject logins = wholeDay;
    // Both filters must hold: event 1 was recorded twice, but just one of the two lies within the
    // day.
    logins.insert("event_id", 1);
    QCOMPARE(h.query(path("/api/log/users"), logins).size(), 1);

    QCOMPARE(h.query(path("/api/log/devices/rk24/events/"), wholeDay).size(), 2);
    // A device id between the model and the log name narrows the log to that device; without it,
    // both devices' events are returned.
    const QJsonArray one = h.query(path("/api/log/devices/rk24/102/events/"), wholeDay);
    QCOMPARE(one.size(), 1);
    QCOMPARE(one.at(0).toObject().value("device_id").toInt(), 102);
    QJsonObject byText = wholeDay;
    // Lower case on purpose: it must match "Loop 1 alarm" whatever the case, and leave out
    // "Connection lost".
    byText.insert("descr", "loop");
    QCOMPARE(h.query(path("/api/log/devices/rk24/events/"), byText).size(), 1);
    // A log with no records and an unknown path both answer with an empty array.
    QCOMPARE(h.query(path("/api/log/devices/rk24/subscribers/"), wholeDay).size(), 0);
    QCOMPARE(h.query(path("/api/log/other"), wholeDay).size(), 0);
}

void TestHistoryDemo::callReport()
{
    DemoHistory h;
    const QDateTime now = QDateTime::currentDateTime();
    h.seedCalls({101, 102}, now);
    const QJsonObject lastDay = range(now.addDays(-1), now);
    const QJsonArray all = h.query(path("/api/log/devices/rk24/callstat/"), lastDay);
    // Six calls for each of the two seeded devices, all within the day before now.
    QCOMPARE(all.size(), 12);
    const QJsonArray one = h.query(path("/api/log/devices/rk24/101/callstat/"), lastDay);
    QCOMPARE(one.size(), 6);
    for (const QJsonValue &v : one) {
        const QJsonObject call = v.toObject();
        QCOMPARE(call.value("dev_id").toInt(), 101);
        // Directions are the call kinds 24 to 26 less 23.
        QVERIFY(call.value("dir").toInt() >= 1 && call.value("dir").toInt() <= 3);
        QVERIFY(!call.value("end").toString().isEmpty());
    }
    QJsonObject outgoing = lastDay;
    // 25 - 23 = 2, the value the rows carry in "dir".
    outgoing.insert("dir", 25 - DemoHistory::CallDirectionOffset);
    outgoing.insert("dur_min", 1);
    const QJsonArray out = h.query(path("/api/log/devices/rk24/callstat/"), outgoing);
    // Without the check for an empty result the loop below could pass having compared nothing; the
    // size check shows that the filter dropped some calls.
    QVERIFY(!out.isEmpty() && out.size() < all.size());
    for (const QJsonValue &v : out) {
        QCOMPARE(v.toObject().value("dir").toInt(), 2);
        QVERIFY(v.toObject().value("duration").toInt() >= 1);
    }
    // An empty range finds nothing.
    QCOMPARE(h.query(path("/api/log/devices/rk24/callstat/"), range(now.addDays(-9), now.addDays(-8))).size(), 0);
}

QTEST_MAIN(TestHistoryDemo)
#include "tst_historydemo.moc"
