// The gateway page's side of its subscribers: records from the list reply,
// the load chain, registrations, new records from a template, and the
// commit of deletions and changes against an in-process REST service.

#include "addsubscibers.h"
#include "c_rest.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "logcapture.h"
#include "sipsbscrb.h"
#include "sipsubscrib.h"
#include "ui_SIPSubscrib.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

namespace {

const QString Get = QStringLiteral("GET");
const QString Put = QStringLiteral("PUT");
const QString Post = QStringLiteral("POST");
const QString Delete = QStringLiteral("DELETE");
const QString Interfaces = QStringLiteral("/api/devices/rk24/17/v52interface");
const QString DialPlans = QStringLiteral("/api/devices/rk24/17/dialplan");
const QString List = QStringLiteral("/api/devices/rk24/17/subscrib");
const QString SaveList = QStringLiteral("/api/devices/rk24/17/save-subscrib");
const QString Registrations = QStringLiteral("/api/devices/rk24/17/subscrib-reg");

QJsonObject subscriber(int id, const QString &number, int interf = -1, int port = 1)
{
    return QJsonObject{{"phones_id", id},   {"sub_number", number}, {"reg", 0},
                       {"dialplan", -1},    {"binded_ip", "10.0.0.1"}, {"reg_ip", ""},
                       {"sip_port", 5060},  {"v52_interf", interf}, {"v52_port", port},
                       {"v52_cid", 1},      {"sip_name", number},   {"sip_pass", "secret-" + number},
                       {"dtmf_mode", "RFC2833"}, {"dtmf_payl", 101}, {"fax_mode", "T.38"},
                       {"voice_codec", "G.711A"}};
}

QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject bodyOf(const FakeRestServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

class TestSubscribersPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordReadsTheListReply_data();
    void recordReadsTheListReply();
    void loadChainFillsTablesAndRecords();
    void emptyListKeepsTheTable();
    void retryAsksAgainAfterAPause();
    void denyShowsTheUserAndClosesTheWindow();
    void registrationsUpdateOnlyTheirRows();
    void portSetsFollowTheInterfaceRange();
    void addTakesTheNextFreeNumberAndPort_data();
    void addTakesTheNextFreeNumberAndPort();
    void addWithoutTemplateKeepsTheDefaults();
    void deletionsGoOneAfterAnother();
    void rowsNeverSentNeedNoRequest();
    void changesCarryNosaveUntilTheLast();
    void deletionAnsweredRetryGoesOn();
    void refusalDropsTheQueueAndReloads_data();
    void refusalDropsTheQueueAndReloads();
    void postWaitReadsTheNumberBack();
    void postErrorShowsTheBox();
    void stepWhileADeleteIsOutstandingSendsNothing();
    void addAcceptedEndToEnd();
    void addCancelledSendsNothing();
    void editEndedByAnotherUsersLock();
    void reloadReturnsToTheRememberedSubscriber();

private:
    // Loads `list` through the chain and waits until it has been handled.
    void load(const QJsonArray &list, const QByteArray &interfaces = "[]",
              const QByteArray &dialPlans = "[]");
    void waitIdle();
    sipSbscrb *record(int phId) const { return window()->findSubscrPhId(phId); }
    SIPSubscrib *window() const { return page->subscriberWindow(); }

    GatewayDesc gw;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;
    std::unique_ptr<gatewayForm> page;
};

void TestSubscribersPage::init()
{
    c_rest::resetGetAllowance();
    gw = GatewayDesc();
    gw.name = QStringLiteral("gw-north");
    gw.type = DeviceTypeGateway;
    gw.ip = QHostAddress(QStringLiteral("192.0.2.10"));
    dialogs = std::make_unique<DialogScript>();
    server = std::make_unique<FakeRestServer>();
    QVERIFY(server->listen());
    server->setFallback([](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = "[]";
        return r;
    });
    rest = std::make_unique<c_rest>();
    rest->setServer(server->baseUrl(), QString(), false);
    page = std::make_unique<gatewayForm>(&gw, rest.get());
    page->device_id = 17;
    page->dev_role = 4;
    page->enToolButton(5);
}

void TestSubscribersPage::cleanup()
{
    if (page)
        page->removeObjRest();
    page.reset();
    rest.reset();
    server.reset();
    const int unexpected = dialogs->unexpected;
    dialogs.reset();
    QCOMPARE(unexpected, 0);
}

void TestSubscribersPage::waitIdle()
{
    QTRY_VERIFY(page->listObjRest.isEmpty());
}

void TestSubscribersPage::load(const QJsonArray &list, const QByteArray &interfaces,
                               const QByteArray &dialPlans)
{
    server->route(Get, Interfaces, 200, interfaces);
    server->route(Get, DialPlans, 200, dialPlans);
    server->route(Get, List, 200, json(list));
    const int before = server->count(Get, List);
    page->sltSIPSubscrReload();
    QTRY_VERIFY(server->count(Get, List) > before);
    waitIdle();
}

// --- records and loading --------------------------------------------------------------------

void TestSubscribersPage::recordReadsTheListReply_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<bool>("reg");
    QTest::addColumn<int>("interf");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::newRow("registered") << QJsonObject{{"reg", 1}, {"v52_interf", 3}, {"binded_ip", "1.2.3.4"}, {"v52_port", 9}}
                                << true << 3 << "1.2.3.4" << 9;
    QTest::newRow("reg true, interface text, empty ip")
        << QJsonObject{{"reg", true}, {"v52_interf", "3"}, {"binded_ip", ""}} << false << 0 << "0.0.0.0" << 0;
    QTest::newRow("negative interface") << QJsonObject{{"reg", 2}, {"v52_interf", -7}} << false << -1 << "0.0.0.0"
                                        << 0;
    QTest::newRow("fraction and huge number") << QJsonObject{{"v52_port", 2.5}, {"v52_interf", 1e12}} << false << 0
                                              << "0.0.0.0" << 0;
}

void TestSubscribersPage::recordReadsTheListReply()
{
    QFETCH(QJsonObject, element);
    QFETCH(bool, reg);
    QFETCH(int, interf);
    QFETCH(QString, ip);
    QFETCH(int, port);
    sipSbscrb r;
    QCOMPARE(r.sub_number, QStringLiteral("736"));
    QCOMPARE(r.dtmf_mode, QString(QChar(1)));
    r.fillFromJson(element);
    QCOMPARE(r.reg, reg);
    QCOMPARE(r.v52_interf, interf);
    QCOMPARE(r.binded_ip, ip);
    QCOMPARE(r.v52_port, port);
    QCOMPARE(r.sub_number, QString());     // a missing text reads empty
    QCOMPARE(r.dtmf_payl, 0);              // a missing number reads 0
}

void TestSubscribersPage::loadChainFillsTablesAndRecords()
{
    load({subscriber(7, "101", 0, 5)},
         R"([{"id":0,"interf":"IF-A"},{"id":0,"interf":"IF-dup"},{"id":2,"interf":"IF-C"}])",
         R"([{"id":1,"own_dialp":"DP1"}])");
    // Interfaces, dial plans and list, in this order.
    QStringList order;
    for (const FakeRestServer::Request &r : server->requests())
        order << r.path;
    QCOMPARE(order, (QStringList{Interfaces, DialPlans, List}));
    QVERIFY(page->sipSbsrData);
    QCOMPARE(page->sipSbsrData->v52Interfaces.value(0), QStringLiteral("IF-A"));   // first wins
    QCOMPARE(page->sipSbsrData->dialPlans.value(1), QStringLiteral("DP1"));
    QCOMPARE(window()->sipSubs, page->sipSbsrData);
    QCOMPARE(gw.subs_open, quint8(1));

    sipSbscrb *held = record(7);
    QVERIFY(held);
    QCOMPARE(held->device_id, 17);
    window()->listPhId = {7};
    window()->listChgRow = {0};

    QJsonObject changed = subscriber(7, "111", 0, 5);
    load({changed, subscriber(8, "102", 2, 6)}, R"([{"id":0,"interf":"IF-A"},{"id":2,"interf":"IF-C"}])");
    QCOMPARE(record(7), held);                              // updated in place
    QCOMPARE(held->sub_number, QStringLiteral("111"));
    QCOMPARE(window()->listSubscr.size(), 2);
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 2);
    QCOMPARE(page->setSubscribNum, (QSet<QString>{"111", "102"}));
    QCOMPARE(page->setv52Port[1], QSet<qint32>{5});
    QCOMPARE(page->setv52Port[3], QSet<qint32>{6});
    QVERIFY(window()->listPhId.isEmpty());
    QVERIFY(window()->listChgRow.isEmpty());
    QVERIFY(window()->isLoaded());
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());

    // Deleted on the service by someone else: the record stays without a row.
    load({subscriber(8, "102", 2, 6)});
    QCOMPARE(window()->listSubscr.size(), 2);
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
    QVERIFY(!page->setSubscribNum.contains(QStringLiteral("111")));
}

void TestSubscribersPage::emptyListKeepsTheTable()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    gw.subs_open = 0;
    LogCapture log;
    load({});
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 2);
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());
    QVERIFY(log.contains(QStringLiteral("NO data!")));
    QCOMPARE(gw.subs_open, quint8(0));      // an empty list starts no lock requests
}

void TestSubscribersPage::retryAsksAgainAfterAPause()
{
    server->route(Get, List, [this](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = server->count(Get, List) == 1 ? QByteArray(R"({"status":"retry"})") : json(QJsonArray{subscriber(7, "101")});
        return r;
    });
    QElapsedTimer clock;
    page->sltSIPSubscrReload();
    QTRY_COMPARE(server->count(Get, List), 1);
    clock.start();
    QTRY_COMPARE(server->count(Get, List), 2);
    QVERIFY(clock.elapsed() >= gatewayForm::SubscrRetryMs - 10);
    QTRY_VERIFY(record(7));
    waitIdle();
}

void TestSubscribersPage::denyShowsTheUserAndClosesTheWindow()
{
    window()->show();
    gw.subs_open = 1;
    server->route(Get, List, 200, R"({"status":"deny","error":"no rights","user":"bob"})");
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    page->sltSIPSubscrReload();
    QTRY_COMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("Error"));
    QCOMPARE(dialogs->seen.first().text, QStringLiteral("Access deny! bob"));
    QTRY_VERIFY(!window()->isVisible());
    QCOMPARE(gw.subs_open, quint8(0));
}

void TestSubscribersPage::registrationsUpdateOnlyTheirRows()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    server->route(Get, Registrations, 200, R"([{"ph_id":7,"reg":1,"reg_ip":"10.1.1.1"},{"ph_id":99,"reg":1}])");
    LogCapture log;
    page->sltSIPSubscrReg();
    QTRY_VERIFY(record(7)->reg);
    waitIdle();
    QCOMPARE(record(7)->reg_ip, QStringLiteral("10.1.1.1"));
    QVERIFY(!record(8)->reg);
    const QTableWidgetItem *cell = window()->form()->tableWidgetSubscr->item(record(7)->row, 1);
    QCOMPARE(cell->checkState(), Qt::Checked);
    QCOMPARE(cell->text(), QStringLiteral("10.1.1.1"));
    QCOMPARE(window()->registeredCount(), 1);
    QCOMPARE(window()->unregisteredCount(), 1);
    QVERIFY(log.contains(QStringLiteral("subsciber add not found phone_id: 99")));

    // A subscriber the list no longer names has no row to tick.
    load({subscriber(8, "102")});
    server->route(Get, Registrations, 200, R"([{"ph_id":7,"reg":1,"reg_ip":"9.9.9.9"}])");
    record(7)->reg = false;
    page->sltSIPSubscrReg();
    QTRY_VERIFY(record(7)->reg);
    waitIdle();
    QCOMPARE(window()->form()->tableWidgetSubscr->item(0, 0)->text(), QStringLiteral("102"));
    QCOMPARE(window()->form()->tableWidgetSubscr->item(0, 1)->checkState(), Qt::Unchecked);
    QCOMPARE(window()->form()->tableWidgetSubscr->item(0, 1)->text(), QString());
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
}

void TestSubscribersPage::portSetsFollowTheInterfaceRange()
{
    load({subscriber(7, "101", 16, 4), subscriber(8, "102", -1, 3), subscriber(9, "103", 15, 2)});
    QCOMPARE(page->setv52Port[0], QSet<qint32>{3});
    QCOMPARE(page->setv52Port[16], QSet<qint32>{2});
    for (std::size_t i = 1; i < 16; ++i)
        QVERIFY(page->setv52Port[i].isEmpty());
    QCOMPARE(page->setSubscribNum.size(), 3);
}

// --- new records --------------------------------------------------------------------------------

void TestSubscribersPage::addTakesTheNextFreeNumberAndPort_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<int>("interf");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("allPortsUsed");
    QTest::addColumn<QString>("newNumber");
    QTest::addColumn<int>("newPort");
    QTest::newRow("99") << "99" << QStringList{} << 0 << 4 << false << "100" << 5;
    QTest::newRow("0099, next taken") << "0099" << QStringList{"0100"} << 0 << 4 << false << "0101" << 5;
    QTest::newRow("not a number") << "12a" << QStringList{} << 0 << 4 << false << "001" << 5;
    QTest::newRow("port wraps") << "5" << QStringList{} << 1 << 32767 << false << "6" << 0;
    QTest::newRow("interface without set") << "5" << QStringList{} << 16 << 32767 << false << "6" << 0;
    QTest::newRow("every port used") << "5" << QStringList{} << 2 << 40 << true << "6" << 40;
}

void TestSubscribersPage::addTakesTheNextFreeNumberAndPort()
{
    QFETCH(QString, number);
    QFETCH(QStringList, taken);
    QFETCH(int, interf);
    QFETCH(int, port);
    QFETCH(bool, allPortsUsed);
    QFETCH(QString, newNumber);
    QFETCH(int, newPort);
    QJsonArray list{subscriber(7, number, interf, port)};
    int id = 20;
    for (const QString &t : taken)
        list.append(subscriber(id++, t, 0, 100 + id));
    load(list);
    if (allPortsUsed) {
        for (int p = 0; p < 0x8000; ++p)
            page->setv52Port[std::size_t(interf + 1)].insert(p);
    }
    page->copySipPassName = true;
    const int rows = window()->form()->tableWidgetSubscr->rowCount();
    page->sltSIPSubscrbAdd(record(7)->row);

    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), rows + 1);
    sipSbscrb *made = window()->listSubscr.last();
    QCOMPARE(made->phones_id, 0);
    QCOMPARE(made->device_id, 0);
    QCOMPARE(made->sub_number, newNumber);
    QCOMPARE(made->v52_port, newPort);
    QCOMPARE(made->v52_interf, interf);
    QCOMPARE(made->sip_name, newNumber);
    QCOMPARE(made->sip_pass, newNumber);
    QCOMPARE(made->dtmf_mode, QStringLiteral("RFC2833"));
    QCOMPARE(made->row, rows);
    QVERIFY(page->setSubscribNum.contains(newNumber));
    if (interf >= -1 && interf <= 15)
        QVERIFY(page->setv52Port[std::size_t(interf + 1)].contains(newPort));
    QCOMPARE(window()->addDialog()->currentSubscriber(), made);
    QCOMPARE(window()->form()->tableWidgetSubscr->currentRow(), rows);
}

void TestSubscribersPage::addWithoutTemplateKeepsTheDefaults()
{
    load({subscriber(7, "736")});
    page->copySipPassName = false;
    window()->form()->tableWidgetSubscr->clearSelection();
    page->sltSIPSubscrbAdd(5);      // no record in that row
    sipSbscrb *made = window()->listSubscr.last();
    QCOMPARE(made->sub_number, QStringLiteral("736"));   // even though taken
    QCOMPARE(made->sip_name, QStringLiteral("736"));
    QCOMPARE(made->dtmf_mode, QString(QChar(1)));
    QCOMPARE(made->v52_port, 1);
}

// --- commit ----------------------------------------------------------------------------------------

void TestSubscribersPage::deletionsGoOneAfterAnother()
{
    load({subscriber(7, "101", 0, 1), subscriber(8, "102", 0, 2), subscriber(9, "103", 0, 3)});
    for (int id : {7, 8, 9}) {
        server->route(Delete, List + "/" + QString::number(id), 200, R"({"status":"ok"})");
        server->route(Delete, SaveList + "/" + QString::number(id), 200, R"({"status":"ok","last":"yes"})");
    }
    server->clearRequests();
    SIPSubscrib *w = window();
    w->enableControl(false);
    w->listDelRow = {0, 1, 2};
    w->flgDel = true;
    page->sltSIPSubscrbDel();
    QCOMPARE(page->listDelSubscr.size(), 3);
    QVERIFY(w->listSubscr.isEmpty());
    QCOMPARE(w->form()->tableWidgetSubscr->rowCount(), 0);
    QVERIFY(page->setSubscribNum.isEmpty());
    QVERIFY(page->setv52Port[1].isEmpty());
    const int records = page->subscriberRecordCount();

    page->sltSIPSubscrbChg();
    QTRY_COMPARE(server->requests().size(), 3);
    waitIdle();
    QStringList paths;
    for (const FakeRestServer::Request &r : server->requests())
        paths << r.method + " " + r.path;
    // Newest row first; the last of the queue goes to save-subscrib.
    QCOMPARE(paths, (QStringList{"DELETE " + List + "/9", "DELETE " + List + "/8", "DELETE " + SaveList + "/7"}));
    QCOMPARE(page->subscriberRecordCount(), records - 3);    // freed once confirmed
    QVERIFY(!w->flgDel);
    QVERIFY(page->flgDelReady);
    QTest::qWait(gatewayForm::SubscrStepMs + 100);
    QCOMPARE(server->requests().size(), 3);                  // no reload after deletions alone
}

void TestSubscribersPage::rowsNeverSentNeedNoRequest()
{
    load({subscriber(7, "101")});
    page->sltSIPSubscrbAdd(0);
    server->clearRequests();
    const int records = page->subscriberRecordCount();
    window()->listDelRow = {1};
    page->sltSIPSubscrbDel();
    QVERIFY(page->listDelSubscr.isEmpty());
    QCOMPARE(page->subscriberRecordCount(), records - 1);
    page->sltSIPSubscrbChg();
    QTest::qWait(100);
    QVERIFY(server->requests().isEmpty());
}

void TestSubscribersPage::changesCarryNosaveUntilTheLast()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    server->route(Put, List + "/7", 200, R"({"status":"retry"})");
    server->route(Put, List + "/8", 200, R"({"status":"whatever"})");
    server->route(Post, List, 200, R"({"status":"ok"})");
    page->sltSIPSubscrbAdd(0);
    sipSbscrb *made = window()->listSubscr.last();
    made->sip_pass = QStringLiteral("hush-hush");
    server->clearRequests();
    SIPSubscrib *w = window();
    w->listChgRow = {record(8)->row, record(7)->row, made->row};
    w->listPhId = {8, 7};
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    page->sltSIPSubscrbChg();
    QVERIFY(w->listPhId.isEmpty());
    QTRY_COMPARE(server->requests().size(), 3);
    const qint64 lastSent = clock.elapsed();
    QCOMPARE(server->requests().at(0).method + server->requests().at(0).path, Put + List + "/8");
    QCOMPARE(server->requests().at(1).method + server->requests().at(1).path, Put + List + "/7");
    QCOMPARE(server->requests().at(2).method + server->requests().at(2).path, Post + List);
    QCOMPARE(bodyOf(server->requests().at(0)).value("nosave").toBool(), true);
    QCOMPARE(bodyOf(server->requests().at(1)).value("nosave").toBool(), true);
    const QJsonObject last = bodyOf(server->requests().at(2));
    QCOMPARE(last.value("nosave").toBool(), false);
    QCOMPARE(last.size(), 17);
    QCOMPARE(last.value("device_id").toInt(), 17);
    QCOMPARE(last.value("phones_id").toInt(), 0);
    QCOMPARE(last.value("gateway_IP").toString(), QStringLiteral("192.0.2.10"));
    QCOMPARE(last.value("sip_pass").toString(), QStringLiteral("hush-hush"));
    QVERIFY(!last.contains("reg_ip"));
    QVERIFY(!log.all().contains(QStringLiteral("hush-hush")));
    QVERIFY(log.contains(QStringLiteral("prepJSONSubscrib")));
    QVERIFY(lastSent >= 2 * gatewayForm::SubscrStepMs - 20);

    // The list reloads a second after the last change left.
    QTRY_COMPARE(server->count(Get, Interfaces), 1);
    QVERIFY(clock.elapsed() - lastSent >= gatewayForm::SubscrReloadMs - 300);
    waitIdle();
}

void TestSubscribersPage::deletionAnsweredRetryGoesOn()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    server->route(Delete, List + "/8", 200, R"({"status":"retry"})");
    server->route(Delete, SaveList + "/7", 200, R"({"status":"ok","last":"yes"})");
    server->clearRequests();
    const int records = page->subscriberRecordCount();
    window()->listDelRow = {0, 1};
    page->sltSIPSubscrbDel();
    page->sltSIPSubscrbChg();
    QTRY_COMPARE(server->requests().size(), 2);
    waitIdle();
    QCOMPARE(server->requests().at(1).path, SaveList + "/7");
    QCOMPARE(page->subscriberRecordCount(), records - 2);   // the retried one is not kept either
    // Not repeated; the row stays out of the table.
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 0);
    QVERIFY(!record(8));
}

void TestSubscribersPage::refusalDropsTheQueueAndReloads_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("PUT denied") << Put << QByteArray(R"({"status":"denied"})");
    QTest::newRow("POST denied") << Post << QByteArray(R"({"status":"error","error":"denied"})");
    QTest::newRow("DELETE refused") << Delete << QByteArray(R"({"status":"nope"})");
}

void TestSubscribersPage::refusalDropsTheQueueAndReloads()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, reply);
    load({subscriber(7, "101"), subscriber(8, "102"), subscriber(9, "103")});
    server->route(Put, List + "/7", 200, reply);
    server->route(Post, List, 200, reply);
    server->route(Delete, List + "/9", 200, reply);
    SIPSubscrib *w = window();
    if (method == Delete) {
        w->listDelRow = {1, 2};         // 9 goes first, 8 waits behind it
        w->flgDel = true;
        page->sltSIPSubscrbDel();
    } else if (method == Post) {
        page->sltSIPSubscrbAdd(0);
        w->listChgRow = {w->listSubscr.last()->row, record(8)->row};
    } else {
        w->listChgRow = {record(7)->row, record(8)->row};
    }
    w->listPhId = {7, 8};
    server->clearRequests();
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    page->sltSIPSubscrbChg();
    QTRY_COMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("Error"));
    QCOMPARE(dialogs->seen.first().text, QStringLiteral("Access denied"));
    QVERIFY(page->listDelSubscr.isEmpty());
    QVERIFY(w->listChgRow.isEmpty());
    QVERIFY(w->listPhId.isEmpty());
    QVERIFY(!w->flgDel);
    QVERIFY(page->flgDelReady);
    QTRY_COMPARE(server->count(Get, Interfaces), 1);     // the reload
    waitIdle();
    QCOMPARE(server->requests().size(), 4);              // the refused one and the load chain
}

void TestSubscribersPage::postWaitReadsTheNumberBack()
{
    load({subscriber(7, "101")});
    server->route(Post, List, 200, R"({"status":"wait"})");
    server->route(Get, List + "/102", 200, json(QJsonArray{subscriber(7, "101"), subscriber(8, "102")}));
    page->sltSIPSubscrbAdd(0);
    window()->listChgRow = {window()->listSubscr.last()->row, 0};
    page->sltSIPSubscrbChg();
    QTRY_COMPARE(server->count(Get, List + "/102"), 1);
    QTRY_VERIFY(record(8));
    waitIdle();
}

void TestSubscribersPage::postErrorShowsTheBox()
{
    load({subscriber(7, "101")});
    server->route(Post, List, 200, R"({"status":"error","error":"duplicate"})");
    page->sltSIPSubscrbAdd(0);
    window()->listChgRow = {window()->listSubscr.last()->row, 0};
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    LogCapture log;
    page->sltSIPSubscrbChg();
    QTRY_COMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.first().text, QStringLiteral("Error create object!"));
    QVERIFY(log.contains(QStringLiteral("ERROR \"duplicate\"")));
    QCOMPARE(window()->listChgRow, QList<int>{0});        // not dropped: no refusal
    waitIdle();
}

void TestSubscribersPage::stepWhileADeleteIsOutstandingSendsNothing()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    FakeRestServer::Response slow;
    slow.body = R"({"status":"ok"})";
    slow.delayMs = 300;
    server->route(Delete, List + "/8", slow);
    server->route(Delete, SaveList + "/7", 200, R"({"status":"ok","last":"yes"})");
    window()->listDelRow = {0, 1};
    page->sltSIPSubscrbDel();
    server->clearRequests();
    page->sltSIPSubscrbChg();
    QVERIFY(!page->flgDelReady);
    page->sltSIPSubscrbChg();
    page->sltSIPSubscrbChg();
    QTest::qWait(150);
    QCOMPARE(server->requests().size(), 1);
    QTRY_COMPARE(server->requests().size(), 2);          // the next one after the reply
    QCOMPARE(server->requests().at(1).path, SaveList + "/7");
    waitIdle();
}

void TestSubscribersPage::addAcceptedEndToEnd()
{
    load({subscriber(7, "101", 0, 1)});
    window()->show();
    server->route(Post, List, [](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = R"({"status":"ok"})";
        return r;
    });
    // The service now has the new subscriber.
    QJsonArray after{subscriber(7, "101", 0, 1), subscriber(30, "102", 0, 2)};
    server->route(Get, List, 200, json(after));
    window()->form()->tableWidgetSubscr->selectRow(0);
    dialogs->push([](QDialog *d) {
        d->accept();
        return d->result();
    });
    window()->sltButtonAdd();
    QTRY_COMPARE(server->count(Post, List), 1);
    const QJsonObject body = bodyOf(server->requests(Post, List).first());
    QCOMPARE(body.value("sub_number").toString(), QStringLiteral("102"));
    QCOMPARE(body.value("v52_port").toInt(), 2);
    QCOMPARE(body.value("nosave").toBool(), false);
    QVERIFY(!window()->form()->tableWidgetSubscr->isEnabled());
    QTRY_VERIFY(record(30));
    waitIdle();
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 2);
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());
    QVERIFY(!window()->flgAdd);
}

void TestSubscribersPage::addCancelledSendsNothing()
{
    load({subscriber(7, "101", 0, 1)});
    window()->form()->tableWidgetSubscr->clearSelection();
    server->clearRequests();
    dialogs->push(DialogScript::reject());
    window()->sltButtonAdd();
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
    QCOMPARE(window()->listSubscr.size(), 1);
    QVERIFY(!page->setSubscribNum.contains(QStringLiteral("102")));
    QVERIFY(!page->setv52Port[1].contains(2));
    QVERIFY(window()->flgDel);            // until a commit step clears it
    QVERIFY(!window()->flgAdd);
    QTest::qWait(100);
    QVERIFY(server->requests().isEmpty());
}

void TestSubscribersPage::editEndedByAnotherUsersLock()
{
    load({subscriber(7, "101"), subscriber(12, "112")});
    window()->form()->tableWidgetSubscr->setCurrentCell(record(12)->row, 0);
    QStringList lockList;
    dialogs->push(DialogScript::during(
        [&](QDialog *d) {
            d->show();
            lockList << QString::fromUtf8(QJsonDocument(page->getLockSubs()).toJson(QJsonDocument::Compact));
            window()->showLockSubscr(12);   // the lock reply "lock"
        },
        [](QDialog *d) { return d->result(); }));
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    window()->sltButtonEdit();
    QCOMPARE(lockList, QStringList{"[12]"});
    QCOMPARE(dialogs->seen.size(), 2);
    QVERIFY(dialogs->seen.at(1).text.contains(QStringLiteral("'112'")));
    QVERIFY(window()->listPhId.isEmpty());
    QVERIFY(window()->listChgRow.isEmpty());
}

void TestSubscribersPage::reloadReturnsToTheRememberedSubscriber()
{
    window()->show();
    QVERIFY(QTest::qWaitForWindowActive(window()));
    load({subscriber(7, "101"), subscriber(8, "102"), subscriber(9, "103")});
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    table->setCurrentCell(record(9)->row, 0);
    window()->sltButtonReload();
    QTRY_COMPARE(server->count(Get, List), 2);
    waitIdle();
    QCOMPARE(table->currentRow(), record(9)->row);
    // The remembered subscriber is gone: back to the first row.
    table->setCurrentCell(record(8)->row, 0);
    load({subscriber(7, "101"), subscriber(9, "103")});
    window()->sltButtonReload();
    QTRY_COMPARE(server->count(Get, List), 4);
    waitIdle();
    QCOMPARE(table->currentRow(), 0);
}

QTEST_MAIN(TestSubscribersPage)
#include "tst_subscribers_page.moc"
