// The demo service's gateway subscribers: what the subscriber window needs
// to be usable against it.

#include "demosubscribers.h"

#include <QtTest>

// Each test makes its own DemoSubscribers, so it starts from the initial subscribers and not from
// what another test added or deleted.
class TestSubscribersDemo : public QObject
{
    Q_OBJECT
private slots:
    void listAddChangeDelete();
    void referenceTablesAndRegistrations();
    void idsPast32Bits();
};

// Follows one subscriber from creation to removal. The fourth argument of answer() depends on the
// request: GET takes a subscriber number, while PUT and DELETE take the phones_id.
void TestSubscribersDemo::listAddChangeDelete()
{
    DemoSubscribers demo;
    const QString get = QStringLiteral("GET");
    const QJsonArray list = demo.answer(get, 101, "subscrib", QString(), {}).toArray();
    QVERIFY(list.size() >= 2);
    const QJsonObject first = list.first().toObject();
    const QString number = first.value("sub_number").toString();

    // The copy still carries the first subscriber's phones_id. The service must not adopt it for
    // the new entry, which is why the ids are compared after the POST.
    QJsonObject body = first;
    body.insert("sub_number", number);
    QCOMPARE(demo.answer("POST", 101, "subscrib", QString(), body).toObject().value("status").toString(),
             QStringLiteral("error"));                              // number in use
    body.insert("sub_number", "9999");
    body.insert("sip_name", "new");
    QCOMPARE(demo.answer("POST", 101, "subscrib", QString(), body).toObject().value("status").toString(),
             QStringLiteral("ok"));
    const QJsonArray byNumber = demo.answer(get, 101, "subscrib", "9999", {}).toArray();
    QCOMPARE(byNumber.size(), 1);
    const int id = byNumber.first().toObject().value("phones_id").toInt();
    QVERIFY(id > 0);
    QVERIFY(id != first.value("phones_id").toInt());

    body.insert("sip_name", "changed");
    QCOMPARE(demo.answer("PUT", 101, "subscrib", QString::number(id), body).toObject().value("status").toString(),
             QStringLiteral("ok"));
    QCOMPARE(demo.answer(get, 101, "subscrib", "9999", {}).toArray().first().toObject().value("sip_name").toString(),
             QStringLiteral("changed"));

    // Deletes under the name "save-subscrib", where the reply also carries "last". The list must
    // then be back at the size read at the start.
    const QJsonObject last = demo.answer("DELETE", 101, "save-subscrib", QString::number(id), {}).toObject();
    QCOMPARE(last.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(last.value("last").toString(), QStringLiteral("yes"));
    QCOMPARE(demo.answer(get, 101, "subscrib", QString(), {}).toArray().size(), list.size());
    // Another gateway keeps its own subscribers.
    QCOMPARE(demo.answer(get, 102, "subscrib", "9999", {}).toArray().size(), 0);
}

// Checks the tables the window offers for selection, and that there are as many registration
// entries as subscribers, linked through "ph_id".
void TestSubscribersDemo::referenceTablesAndRegistrations()
{
    DemoSubscribers demo;
    QVERIFY(DemoSubscribers::handles("save-subscrib"));
    QVERIFY(!DemoSubscribers::handles("params"));
    QCOMPARE(demo.answer("GET", 101, "v52interface", QString(), {}).toArray().first().toObject().value("interf").toString(),
             QStringLiteral("V5.2 link A"));
    QVERIFY(!demo.answer("GET", 101, "dialplan", QString(), {}).toArray().isEmpty());
    const QJsonArray regs = demo.answer("GET", 101, "subscrib-reg", QString(), {}).toArray();
    QCOMPARE(regs.size(), demo.answer("GET", 101, "subscrib", QString(), {}).toArray().size());
    QVERIFY(regs.first().toObject().contains("ph_id"));
}

// Ids past 32 bits, as a service that has handed out many: a subscriber is
// changed and deleted by its own id, and the id cut to 32 bits names none.
void TestSubscribersDemo::idsPast32Bits()
{
    // This is 4294967301. Cut to 32 bits it becomes 5, a valid but different id, so a cut anywhere
    // on the way shows up.
    const qint64 first = (qint64(1) << 32) + 5;
    DemoSubscribers demo(first);
    const QJsonArray list = demo.answer("GET", 101, "subscrib", QString(), {}).toArray();
    const QJsonObject subscriber = list.first().toObject();
    // Read as a double because toInt() falls back to 0 for a number outside the int range. A
    // double holds whole numbers exactly up to 2^53, far above this id.
    const qint64 id = qint64(subscriber.value("phones_id").toDouble());
    QCOMPARE(id, first);
    const QString number = subscriber.value("sub_number").toString();
    const QJsonObject body{{"sip_name", "changed"}};
    const auto status = [](const QJsonValue &reply) { return reply.toObject().value("status").toString(); };

    // Asks for id 5, which no subscriber has, so the change must be refused and not land on the
    // one whose id was cut.
    QCOMPARE(status(demo.answer("PUT", 101, "subscrib", QString::number(qint32(id)), body)), QStringLiteral("error"));
    QCOMPARE(status(demo.answer("PUT", 101, "subscrib", QString::number(id), body)), QStringLiteral("ok"));
    QCOMPARE(demo.answer("GET", 101, "subscrib", number, {}).toArray().first().toObject().value("sip_name").toString(),
             QStringLiteral("changed"));
    // A new subscriber gets the next id, past 32 bits too.
    QCOMPARE(status(demo.answer("POST", 101, "subscrib", QString(), QJsonObject{{"sub_number", "9999"}})),
             QStringLiteral("ok"));
    const QJsonArray made = demo.answer("GET", 101, "subscrib", "9999", {}).toArray();
    // The initial subscribers take consecutive ids from first on. With three of them the last has
    // first + 2, and the new one gets first + 3.
    QCOMPARE(qint64(made.first().toObject().value("phones_id").toDouble()), first + list.size());

    // Deleting by the full id must remove the very subscriber read at the start, so looking up its
    // number finds nothing.
    QCOMPARE(status(demo.answer("DELETE", 101, "subscrib", QString::number(id), {})), QStringLiteral("ok"));
    QVERIFY(demo.answer("GET", 101, "subscrib", number, {}).toArray().isEmpty());
}

// Supplies main(), which runs the private slots in the order of their declaration.
QTEST_MAIN(TestSubscribersDemo)
#include "tst_subscribers_demo.moc"
