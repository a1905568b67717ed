// The main window's side of the history window: opening it, the event
// kinds (whose reply also arms the status poll's alarm-hash check), the four log
// queries and their replies, against a fake REST service on loopback.

#include "accntuser.h"
#include "alarmsdialog.h"
#include "c_rest.h"
#include "constants.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "eventdesc.h"
#include "fakerestserver.h"
#include "programday.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "logdialog.h"
#include "outcometable.h"
#include "mainwindowfixture.h"
#include "ui_AlarmsDialog.h"
#include "ui_LogDialog.h"
#include "xoltestkit.h"

#include <QComboBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "logtablemodel.h"
#include "waitlimits.h"
#include <QtTest>

#include <memory>

namespace {

const QByteArray EventKinds = R"([{"id":1,"type_log":1,"descr":"User logged in"},
    {"id":6,"type_log":2,"descr":"Subscriber added"},{"id":10,"type_log":3,"descr":"Connection lost"},
    {"id":16,"type_log":6,"descr":"Loop alarm"},{"id":24,"type_log":5,"descr":"Incoming call"},
    {"id":25,"type_log":5,"descr":"Outgoing call"}])";

QJsonObject node(int id, const QString &name, int type, int preceding, int devId)
{
    QJsonObject n{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", 1}, {"preceding", preceding}};
    if (type != 0)
        n.insert(QStringLiteral("<device>"),
                 QJsonObject{{"device_id", devId}, {"ipaddr", "127.0.0.1"}, {"descrpt", name}, {"stop_comm", 1},
                             {"dev_role", 7}});
    return n;
}

QStringList comboTexts(const QComboBox *choice)
{
    QStringList out;
    for (int i = 0; i < choice->count(); ++i)
        out << choice->itemText(i);
    return out;
}

void choose(QComboBox *choice, int id)
{
    const int index = choice->findData(id);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("no item with id %1").arg(id)));
    choice->setCurrentIndex(index);
}

QJsonObject bodyOf(const QJsonDocument &doc)
{
    return doc.object();
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void viewHistoryCreatesOnceAndAsks();
    void viewHistoryRestoresAndReuses();
    void devicesWithoutADeviceIdAreNotOffered();
    void eventKindsFeedBothWindows_data();
    void eventKindsFeedBothWindows();
    void eventKindsWhoseNumbersCannotBeRead_data();
    void eventKindsWhoseNumbersCannotBeRead();
    void eventKindsArmTheAlarmHashCheck();
    void failedEventKindsAreToldAndAskedForAgain_data();
    void failedEventKindsAreToldAndAskedForAgain();
    void queryPathsByDevice_data();
    void queryPathsByDevice();
    void usersAndDevicesBodies();
    void subscribersBody();
    void callReportBody_data();
    void callReportBody();
    void usersLogStatus();
    void otherLogsTakeNoStatus();
    void failedQueryEndsTheBusyState();
    void loginEmptiesTheTables();
    void everyQueryAndSaveIsShownOrTold_data();
    void everyQueryAndSaveIsShownOrTold();

private:
    LogDialog *openHistory();
    // Waits until every request of the main window has been answered
    // (replies that send further requests included).
    bool settle() { return QTest::qWaitFor([this] { return w->listObjRest.isEmpty(); }, TransferWaitMs); }
    // The client has signed in again in the background and loaded the tree.
    bool signedInAgain()
    {
        return QTest::qWaitFor([this] {
            return server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && w->rootTreeItem()
                   && !w->loginDialog()->resendDone();
        }, TransferWaitMs);
    }
    void reply(void (MainWindow::*handler)(ObjREST *), const QByteArray &body);

    std::unique_ptr<MainWindowFixture> fx;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
    QList<std::shared_ptr<GatewayDesc>> extraDevices;
};

void TestHistory::init()
{
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    server->route(QStringLiteral("GET"), Rest::PathLogEvents, 200, EventKinds);
    w = &fx->create();
    const QByteArray tree = QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{node(1, "Network", 0, 0, 0), node(2, "Xol", DeviceTypeXol2, 0, 12),
                             node(3, "Host", DeviceTypePing, 2, 30)}}}).toJson();
    QVERIFY(fx->loadTree(tree));
    // What the service answers to a reload (signing in again included).
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, tree);
    // The first status reply has the alarm window ask for users and event
    // kinds; the poll is stopped, so that only the tests send from here on.
    w->statusTimer()->stop();
    QVERIFY(settle());
    QVERIFY(w->eventsLoaded());
}

void TestHistory::cleanup()
{
    fx.reset();
    server = nullptr;
    extraDevices.clear();
}

LogDialog *TestHistory::openHistory()
{
    // The show asks for users, event kinds and the users log, and the event
    // kinds' reply for the users log again: every reply is awaited, so that
    // no late one changes what a test sets up.
    w->viewHistory();
    return settle() ? w->logDialog() : nullptr;
}

void TestHistory::reply(void (MainWindow::*handler)(ObjREST *), const QByteArray &body)
{
    ObjREST request;
    request.body = body;
    (w->*handler)(&request);
}

void TestHistory::viewHistoryCreatesOnceAndAsks()
{
    QVERIFY(!w->logDialog());
    server->clearRequests();
    w->viewHistory();
    LogDialog *log = w->logDialog();
    QVERIFY(log);
    QVERIFY(log->isVisible());
    QVERIFY(!log->parent());
    // The device choices come from the tree at once; the XOL controller is
    // offered on the devices page only.
    QCOMPARE(comboTexts(log->form()->comboBoxNameDevices), (QStringList{"All", "Xol [127.0.0.1]"}));
    QCOMPARE(log->getDevName(30), QStringLiteral("Host"));

    // Users, event kinds and the users log; the event kinds' reply asks
    // for the users log again with the new choices.
    QVERIFY(settle());
    QVERIFY(server->count(QStringLiteral("POST"), Rest::PathLogUsers) >= 2);
    QVERIFY(server->count(QStringLiteral("GET"), Rest::PathUsers) >= 1);
    QVERIFY(server->count(QStringLiteral("GET"), Rest::PathLogEvents) >= 1);
    QVERIFY(w->eventsLoaded());
    QCOMPARE(comboTexts(log->form()->comboBoxEventCallStat), (QStringList{"All", "Incoming call", "Outgoing call"}));
    // The users log reply ("[]" from the service) filled the users table.
    QVERIFY(QTest::qWaitFor([log] { return !log->isBusy(); }, TransferWaitMs));
    QCOMPARE(log->model(0)->rowCount(), 0);
}

void TestHistory::viewHistoryRestoresAndReuses()
{
    LogDialog *log = openHistory();
    QVERIFY(log);
    log->setWindowState(Qt::WindowMinimized);
    w->viewHistory();
    QCOMPARE(w->logDialog(), log);
    QVERIFY(!(log->windowState() & Qt::WindowMinimized));
    QVERIFY(log->isVisible());

    // Closed and opened again: the same window, shown again.
    log->form()->btnClose->click();
    QVERIFY(!log->isVisible());
    w->viewHistory();
    QCOMPARE(w->logDialog(), log);
    QVERIFY(log->isVisible());
}

// The device choices of the history and alarm windows offer only devices
// that a device id names: neither a device of the service without a device
// record nor a controller registered over TCP (their id 0 would ask about
// every device).
void TestHistory::devicesWithoutADeviceIdAreNotOffered()
{
    const QByteArray tree = QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{node(1, "Network", 0, 0, 0), node(2, "Xol", DeviceTypeXol2, 0, 12),
                             node(3, "Host", DeviceTypePing, 2, 30), node(4, "Gate", DeviceTypeGateway, 3, 44),
                             node(5, "Blank", DeviceTypeGateway, 4, 0)}}}).toJson();
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, tree);
    QVERIFY(fx->loadTree(tree));
    QVERIFY(settle());
    QVERIFY(w->searchDesc(5) && w->searchDesc(5)->lacksDeviceRecord());

    // An older controller dials in on loopback and names itself.
    QTcpSocket controller;
    controller.connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
    QVERIFY(controller.waitForConnected(5000));
    controller.write(infoFrame(77, 7, "Tower"));
    const auto registered = [this] {
        for (const GatewayDesc *d : w->descriptors())
            if (d->registeredOverTcp() && d->name == QLatin1String("Tower"))
                return true;
        return false;
    };
    QTRY_VERIFY(registered());

    LogDialog *log = openHistory();
    QVERIFY(log);
    Ui_LogDialog *ui = log->form();
    const QStringList offered{"All", "Xol [127.0.0.1]", "Gate [127.0.0.1]"};
    QCOMPARE(comboTexts(ui->comboBoxNameDevices), offered);
    QCOMPARE(comboTexts(ui->comboBoxDevSubscr), (QStringList{"All", "Gate [127.0.0.1]"}));
    QCOMPARE(comboTexts(ui->comboBoxDevCallStat), (QStringList{"All", "Gate [127.0.0.1]"}));
    QCOMPARE(log->getDevName(44), QStringLiteral("Gate"));
    AlarmsDialog *alarms = w->alarmsDialog();
    QVERIFY(alarms);
    QCOMPARE(comboTexts(alarms->form()->comboBoxDeviceAlarms), offered);
    QCOMPARE(comboTexts(alarms->form()->comboBoxDeviceArchive), offered);
    for (const QComboBox *choice : {ui->comboBoxNameDevices, ui->comboBoxDevSubscr, ui->comboBoxDevCallStat,
                                    alarms->form()->comboBoxDeviceAlarms, alarms->form()->comboBoxDeviceArchive})
        QCOMPARE(choice->findData(0), -1);
}

void TestHistory::eventKindsFeedBothWindows_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("devicesChoice");
    QTest::newRow("kinds") << false << EventKinds << QStringList{"All", "Connection lost", "Loop alarm"};
    QTest::newRow("empty array") << false << QByteArray("[]") << QStringList{"All"};
}

void TestHistory::eventKindsFeedBothWindows()
{
    QFETCH(bool, drop);
    QFETCH(QByteArray, body);
    QFETCH(QStringList, devicesChoice);
    LogDialog *log = openHistory();
    QVERIFY(log);
    w->closeAllForm();   // as at logout: the kinds count as not loaded
    QVERIFY(!w->eventsLoaded());

    // Opened again, the window asks for the kinds; their answer waits
    // until the window's other requests have gone out.
    FakeRestServer::Response response;
    response.body = body;
    response.drop = drop;
    response.held = true;
    server->route(QStringLiteral("GET"), Rest::PathLogEvents, response);
    server->clearRequests();
    log->show();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("POST"), Rest::PathLogUsers), 1, TransferWaitMs);
    server->clearRequests();
    server->releaseHeld();
    QVERIFY(QTest::qWaitFor([this] { return w->eventsLoaded(); }, TransferWaitMs));
    QCOMPARE(comboTexts(log->form()->comboBoxEventDevices), devicesChoice);
    QCOMPARE(w->eventList().size(), devicesChoice.size() == 1 ? 0 : 6);
    // The history window is open: the users log is asked for again.
    QVERIFY(settle());
    QVERIFY(server->count(QStringLiteral("POST"), Rest::PathLogUsers) >= 1);

    // The alarm window got the same list (its choices name the loop alarm).
    bool offered = false;
    for (const QComboBox *choice : w->alarmsDialog()->findChildren<QComboBox *>())
        offered = offered || choice->findText(QStringLiteral("Loop alarm")) >= 0;
    QCOMPARE(offered, devicesChoice.contains(QStringLiteral("Loop alarm")));
}

void TestHistory::eventKindsWhoseNumbersCannotBeRead_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("value");
    const QList<QPair<const char *, QJsonValue>> hostile{
        {"missing", QJsonValue(QJsonValue::Undefined)}, {"a text", QJsonValue(QStringLiteral("3"))},
        {"a fraction", QJsonValue(3.5)},                {"above the int range", QJsonValue(1e10)},
        {"below the int range", QJsonValue(-4294967296.0)}, {"null", QJsonValue(QJsonValue::Null)}};
    for (const char *member : {"id", "type_log"}) {
        for (const auto &h : hostile)
            QTest::addRow("%s %s", member, h.first) << QString::fromLatin1(member) << h.second;
    }
    QTest::newRow("id 0") << QStringLiteral("id") << QJsonValue(0);
}

void TestHistory::eventKindsWhoseNumbersCannotBeRead()
{
    // A kind taken as id 0, or as log type 0 (every page), must not be
    // offered: it is left out, with one line for the reply.
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    LogDialog *history = openHistory();
    QVERIFY(history);
    QJsonArray kinds = QJsonDocument::fromJson(EventKinds).array();
    QJsonObject odd{{"id", 30}, {"type_log", 3}, {"descr", "Odd kind"}};
    if (value.isUndefined())
        odd.remove(member);
    else
        odd.insert(member, value);
    kinds.insert(2, odd);
    kinds.append(odd);
    LogCapture log;
    reply(&MainWindow::getRESTEvents, QJsonDocument(kinds).toJson());
    QVERIFY(settle());
    QCOMPARE(w->eventList().size(), 6);
    QCOMPARE(comboTexts(history->form()->comboBoxEventDevices), (QStringList{"All", "Connection lost", "Loop alarm"}));
    QCOMPARE(comboTexts(history->form()->comboBoxEventCallStat), (QStringList{"All", "Incoming call", "Outgoing call"}));
    for (const QComboBox *choice : w->alarmsDialog()->findChildren<QComboBox *>())
        QCOMPARE(choice->findText(QStringLiteral("Odd kind")), -1);
    QCOMPARE(log.count(QStringLiteral("event kinds left out, their id or type_log cannot be read")), 1);
    QVERIFY(log.contains(QStringLiteral("getRESTEvents 2 event kinds left out")));
}

void TestHistory::eventKindsArmTheAlarmHashCheck()
{
    w->closeAllForm();   // as at logout
    LogCapture log;
    auto status = [this](const QString &hash) {
        ObjREST request;
        request.body = QJsonDocument(QJsonArray{QJsonObject{{"alarm_id_hash", hash}}}).toJson();
        w->getRESTStatusAll(&request);
    };
    QVERIFY(!w->eventsLoaded());
    QVERIFY(!w->alarmCheckArmed());
    // A status reply before the kinds' reply: the hash is not taken (so it
    // counts once the check is armed), and the alarm window asks for the
    // event kinds.
    server->clearRequests();
    status(QStringLiteral("111"));
    QVERIFY(!log.contains(QStringLiteral("New Alarms!")));
    QVERIFY(QTest::qWaitFor([this] { return w->eventsLoaded(); }, TransferWaitMs));
    QVERIFY(w->alarmCheckArmed());
    QVERIFY(server->count(QStringLiteral("GET"), Rest::PathLogEvents) >= 1);
    QCOMPARE(w->eventList().size(), 6);

    // Armed: a new non-zero hash means new alarms, the same one does not.
    status(QStringLiteral("111"));
    QCOMPARE(log.count(QStringLiteral("New Alarms!")), 1);
    status(QStringLiteral("111"));
    QCOMPARE(log.count(QStringLiteral("New Alarms!")), 1);

    // Logout disarms it until the kinds have been asked for again.
    w->closeAllForm();
    QVERIFY(!w->eventsLoaded());
    QVERIFY(!w->alarmCheckArmed());
    status(QStringLiteral("222"));
    QCOMPARE(log.count(QStringLiteral("New Alarms!")), 1);
}

// A reply that holds no list of kinds: the windows keep the kinds they
// have, the alarm check is armed all the same so that new alarms come up at
// once (their kinds unnamed), the operator is told once, and every status
// reply asks again until the list comes.
void TestHistory::failedEventKindsAreToldAndAskedForAgain_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
        QTest::addRow("%s", Outcomes::name(outcome)) << outcome;
}

void TestHistory::failedEventKindsAreToldAndAskedForAgain()
{
    QFETCH(int, outcome);
    LogDialog *history = openHistory();
    QVERIFY(history);
    const QStringList kinds = comboTexts(history->form()->comboBoxEventDevices);
    QCOMPARE(kinds, (QStringList{"All", "Connection lost", "Loop alarm"}));
    w->closeAllForm();   // as at logout: the kinds count as not loaded
    QVERIFY(!w->eventsLoaded());
    const auto status = [this](const QString &hash) {
        ObjREST request;
        request.body = QJsonDocument(QJsonArray{QJsonObject{{"alarm_id_hash", hash}}}).toJson();
        w->getRESTStatusAll(&request);
    };

    Outcomes::route(*server, QStringLiteral("GET"), Rest::PathLogEvents, outcome, EventKinds,
                    R"({"status":"error"})");
    const int asked = server->count(QStringLiteral("GET"), Rest::PathLogEvents);
    DialogScript script;
    LogCapture log;
    const QString waiting = QStringLiteral("no list of event kinds in the reply; alarms are shown without "
                                           "the names of their kinds until it comes");
    w->sltGetEvents();
    if (outcome == Outcomes::SessionExpired) {
        // Not told: the status replies after signing in again ask again.
        QVERIFY(signedInAgain());
        QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("GET"), Rest::PathLogEvents) >= asked + 2,
                                 TransferWaitMs);
        QCOMPARE(script.seen.size(), 0);
        QCOMPARE(comboTexts(history->form()->comboBoxEventDevices), kinds);
        return;
    }
    if (outcome == Outcomes::Ok) {
        QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
        QCOMPARE(script.seen.size(), 0);
        return;
    }
    // No answer ends with the client's transfer time-out.
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, 4 * c_rest::TransferTimeoutMs);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QVERIFY(script.seen[0].text.startsWith(QLatin1String("The event kinds could not be loaded")));
    QCOMPARE(log.count(waiting), 1);
    QVERIFY(!w->eventsLoaded());
    QVERIFY(w->alarmCheckArmed());
    QCOMPARE(comboTexts(history->form()->comboBoxEventDevices), kinds);
    QCOMPARE(w->eventList().size(), 6);

    // A status reply meanwhile brings the alarm up at once, and asks for
    // the kinds again; a second failure is not told again.
    status(QStringLiteral("111"));
    QCOMPARE(log.count(QStringLiteral("New Alarms!")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(waiting), 2, 4 * c_rest::TransferTimeoutMs);
    QCOMPARE(script.seen.size(), 1);

    // The service is back: the next status reply loads the kinds; the same
    // hash is no new alarm, the next one is.
    server->route(QStringLiteral("GET"), Rest::PathLogEvents, 200, EventKinds);
    status(QStringLiteral("111"));
    QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
    QCOMPARE(log.count(QStringLiteral("New Alarms!")), 1);
    status(QStringLiteral("222"));
    QCOMPARE(log.count(QStringLiteral("New Alarms!")), 2);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(log.count(waiting), 2);
}

void TestHistory::queryPathsByDevice_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("path");
    QTest::newRow("devices, one") << 1 << 12 << "/api/log/devices/rk24/12/events/";
    QTest::newRow("devices, all") << 1 << -1 << "/api/log/devices/rk24/events/";
    QTest::newRow("subscribers, one") << 2 << 44 << "/api/log/devices/rk24/44/subscribers/";
    QTest::newRow("subscribers, all") << 2 << -1 << "/api/log/devices/rk24/subscribers/";
    QTest::newRow("call report, one") << 3 << 44 << "/api/log/devices/rk24/44/callstat/";
    QTest::newRow("call report, all") << 3 << -1 << "/api/log/devices/rk24/callstat/";
}

void TestHistory::queryPathsByDevice()
{
    QFETCH(int, kind);
    QFETCH(int, deviceId);
    QFETCH(QString, path);
    LogDialog *log = openHistory();
    QVERIFY(log);
    auto gateway = std::make_shared<GatewayDesc>();
    gateway->device_id = 44;
    gateway->name = QStringLiteral("Gw");
    gateway->type = DeviceTypeGateway;
    extraDevices << gateway;
    QList<GatewayDesc *> devices = w->descriptors().items();
    devices << gateway.get();
    log->setDevices(devices);

    Ui_LogDialog *ui = log->form();
    QComboBox *choice = kind == 1 ? ui->comboBoxNameDevices : kind == 2 ? ui->comboBoxDevSubscr : ui->comboBoxDevCallStat;
    choose(choice, deviceId);
    server->clearRequests();
    ui->tabWidgetLog->setCurrentIndex(kind);   // asks for that page's log
    QVERIFY(settle());
    QVERIFY(!log->isBusy());
    const QList<FakeRestServer::Request> queries = server->requests(QStringLiteral("POST"), path);
    QCOMPARE(queries.size(), 1);
    const FakeRestServer::Request sent = queries.first();
    QCOMPARE(sent.headers.value("content-type"), QByteArray("application/json"));
    QVERIFY(QJsonDocument::fromJson(sent.body).isObject());
}

void TestHistory::usersAndDevicesBodies()
{
    const QDate dayBefore = QDate::currentDate();
    LogDialog *log = openHistory();
    const QDate dayAfter = QDate::currentDate();
    QVERIFY(log);
    Ui_LogDialog *ui = log->form();
    // The day the window was opened on.
    const QDate shown = dayOf(bodyOf(w->prepJSONLogUsers()).value("to_date_time").toString());
    QVERIFY(isDayBetween(shown, dayBefore, dayAfter));
    const QString today = shown.toString(QStringLiteral("yyyy-MM-dd"));

    // "All" and empty fields leave their keys out; the dates are always sent.
    QCOMPARE(bodyOf(w->prepJSONLogUsers()),
             (QJsonObject{{"from_date_time", today + "T00:00:00"}, {"to_date_time", today + "T23:59:59"}}));
    QCOMPARE(bodyOf(w->prepJSONLogDevices()).keys(), (QStringList{"from_date_time", "to_date_time"}));

    accntUser op;
    op.userId = 7;
    op.login = QStringLiteral("operator");
    log->setUsers({&op});
    choose(ui->comboBoxNameUsers, 7);
    choose(ui->comboBoxEventUsers, 1);
    ui->lineEditDescUsers->setText(QStringLiteral("login"));
    choose(ui->comboBoxEventDevices, 16);
    ui->lineEditDescDevices->setText(QStringLiteral("loop"));
    ui->dateEditFromDevices->setDate(QDate(2024, 1, 2));

    QCOMPARE(bodyOf(w->prepJSONLogUsers()),
             (QJsonObject{{"event_id", 1}, {"user_id", 7}, {"descr", "login"},
                          {"from_date_time", today + "T00:00:00"}, {"to_date_time", today + "T23:59:59"}}));
    QCOMPARE(bodyOf(w->prepJSONLogDevices()),
             (QJsonObject{{"event_id", 16}, {"descr", "loop"}, {"from_date_time", "2024-01-02T00:00:00"},
                          {"to_date_time", today + "T23:59:59"}}));

    // The users log keeps to its own page's choices while another page was
    // requested last (as after an event-kinds reply).
    ui->tabWidgetLog->setCurrentIndex(2);
    QCOMPARE(bodyOf(w->prepJSONLogUsers()).value("user_id").toInt(), 7);
    QCOMPARE(bodyOf(w->prepJSONLogUsers()).value("event_id").toInt(), 1);
}

void TestHistory::subscribersBody()
{
    LogDialog *log = openHistory();
    QVERIFY(log);
    Ui_LogDialog *ui = log->form();
    accntUser op;
    op.userId = 7;
    op.login = QStringLiteral("operator");
    log->setUsers({&op});
    choose(ui->comboBoxNameUserSubscr, 7);
    choose(ui->comboBoxEventSubscr, 6);
    ui->lineEditNumSubscr->setText(QStringLiteral("2001"));
    ui->lineEditDescSubscr->setText(QStringLiteral("x"));
    ui->dateEditToSubscr->setDate(QDate(2024, 1, 3));
    const QJsonObject body = bodyOf(w->prepJSONLogSubscr());
    QCOMPARE(body.value("event_id").toInt(), 6);
    QCOMPARE(body.value("user_id").toInt(), 7);
    QCOMPARE(body.value("number").toString(), QStringLiteral("2001"));
    QCOMPARE(body.value("descr").toString(), QStringLiteral("x"));
    QCOMPARE(body.value("to_date_time").toString(), QStringLiteral("2024-01-03T23:59:59"));
    QCOMPARE(body.size(), 6);
}

void TestHistory::callReportBody_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("durFrom");
    QTest::addColumn<int>("durTo");
    QTest::addColumn<int>("port");
    QTest::addColumn<QJsonObject>("expected");   // besides the two dates
    QTest::newRow("nothing chosen") << -1 << 0 << 0 << -1 << QJsonObject();
    QTest::newRow("port 0 is a port") << -1 << 0 << 0 << 0 << QJsonObject{{"v5_port", 0}};
    QTest::newRow("everything") << 25 << 5 << 600 << 3
                                << QJsonObject{{"dir", 2}, {"dur_min", 5}, {"dur_max", 600}, {"v5_port", 3},
                                               {"ab_A", "100"}, {"ab_B", "200"}, {"v5_iface", "if1"}};
}

void TestHistory::callReportBody()
{
    QFETCH(int, direction);
    QFETCH(int, durFrom);
    QFETCH(int, durTo);
    QFETCH(int, port);
    QFETCH(QJsonObject, expected);
    LogDialog *log = openHistory();
    QVERIFY(log);
    Ui_LogDialog *ui = log->form();
    choose(ui->comboBoxEventCallStat, direction);
    ui->spinBoxDurFrom->setValue(durFrom);
    ui->spinBoxDurTo->setValue(durTo);
    ui->spinBoxV52Port->setValue(port);
    if (expected.contains(QStringLiteral("ab_A"))) {
        ui->lineEditAbonA->setText(QStringLiteral("100"));
        ui->lineEditAbonB->setText(QStringLiteral("200"));
        ui->lineEditV52Int->setText(QStringLiteral("if1"));
    }
    const QDateTime from(QDate(2024, 1, 2), QTime(8, 30, 0));
    ui->dateTimeEditFromCallStat->setDateTime(from);
    expected.insert(QStringLiteral("from_date_time"), QStringLiteral("2024-01-02T08:30:00"));
    expected.insert(QStringLiteral("to_date_time"), log->getDateTo(3));
    QCOMPARE(bodyOf(w->prepJSONLogCallStat()), expected);
}

void TestHistory::usersLogStatus()
{
    LogDialog *log = openHistory();
    QVERIFY(log);
    QVERIFY(QTest::qWaitFor([log] { return !log->isBusy(); }, TransferWaitMs));
    LogCapture capture;
    reply(&MainWindow::postRESTLogUsers, R"([{"date_time":"d","desc":"a"},{"date_time":"e","desc":"b"}])");
    QCOMPARE(log->model(0)->rowCount(), 2);

    // Refused: the table stays as it was and the users log is disabled,
    // once; the window is not left busy.
    log->form()->tabWidgetLog->setCurrentIndex(1);
    log->form()->tabWidgetLog->setCurrentIndex(0);
    QVERIFY(log->isBusy());
    reply(&MainWindow::postRESTLogUsers, R"({"status":"denied"})");
    QVERIFY(!log->enableLogUsers);
    QVERIFY(!log->table(0)->isEnabled());
    QCOMPARE(log->model(0)->rowCount(), 2);
    QCOMPARE(capture.count(QStringLiteral("logUsers Access denied!")), 1);
    QVERIFY(!log->isBusy());
    reply(&MainWindow::postRESTLogUsers, R"({"status":"denied"})");
    QCOMPARE(capture.count(QStringLiteral("logUsers Access denied!")), 1);

    // "error": a box, no table; the users log stays as it was.
    {
        DialogScript script;
        script.push(DialogScript::button(QMessageBox::Ok));
        reply(&MainWindow::postRESTLogUsers, R"({"status":"error"})");
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
        QCOMPARE(script.seen.first().text, QStringLiteral("Error!"));
        QCOMPARE(script.seen.first().icon, int(QMessageBox::Critical));
    }
    QVERIFY(!log->enableLogUsers);
    QCOMPARE(log->model(0)->rowCount(), 2);

    // Any other reply enables the users log again and fills the table.
    reply(&MainWindow::postRESTLogUsers, R"([{"date_time":"f"}])");
    QVERIFY(log->enableLogUsers);
    QVERIFY(log->table(0)->isEnabled());
    QCOMPARE(log->model(0)->rowCount(), 1);
}

void TestHistory::otherLogsTakeNoStatus()
{
    LogDialog *log = openHistory();
    QVERIFY(log);
    reply(&MainWindow::postRESTLogDeveces, R"([{"date_time":"d"},{"date_time":"e"}])");
    reply(&MainWindow::postRESTLogSubscr, R"([{"date_time":"d"}])");
    reply(&MainWindow::postRESTLogCallStat, R"([{"begin":"d"},{},{}])");
    QCOMPARE(log->model(1)->rowCount(), 2);
    QCOMPARE(log->model(2)->rowCount(), 1);
    QCOMPARE(log->model(3)->rowCount(), 3);
    QCOMPARE(log->model(3)->index(0, 0).data().toString(), QStringLiteral("d"));
    // Replies that are not arrays, "denied" included, keep the rows shown
    // and are told, each in a box of its own.
    DialogScript script;
    for (int i = 0; i < 3; ++i)
        script.push(DialogScript::button(QMessageBox::Ok));
    reply(&MainWindow::postRESTLogDeveces, R"({"status":"denied"})");
    reply(&MainWindow::postRESTLogSubscr, "not json");
    reply(&MainWindow::postRESTLogCallStat, QByteArray());
    QCOMPARE(script.seen.size(), 3);
    for (const DialogScript::Seen &box : script.seen)
        QCOMPARE(box.text, QStringLiteral("Error loading the history! The rows shown are kept."));
    QCOMPARE(log->model(1)->rowCount(), 2);
    QCOMPARE(log->model(2)->rowCount(), 1);
    QCOMPARE(log->model(3)->rowCount(), 3);
    QVERIFY(log->enableLogUsers);
}

void TestHistory::failedQueryEndsTheBusyState()
{
    LogDialog *log = openHistory();
    QVERIFY(log);
    FakeRestServer::Response dropped;
    dropped.drop = true;
    server->route(QStringLiteral("POST"), Rest::PathLogAllDeviceEvents, dropped);
    server->clearRequests();
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    log->form()->tabWidgetLog->setCurrentIndex(1);
    QVERIFY(log->isBusy());
    QVERIFY(QTest::qWaitFor([this] { return server->count(QStringLiteral("POST"), Rest::PathLogAllDeviceEvents) == 1; },
                            TransferWaitMs));
    QVERIFY(QTest::qWaitFor([log] { return !log->isBusy(); }, TransferWaitMs));
    QVERIFY(log->form()->btnFilter->isEnabled());
    QVERIFY(log->form()->tabDevices->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
}

void TestHistory::loginEmptiesTheTables()
{
    LogDialog *log = openHistory();
    QVERIFY(log);
    reply(&MainWindow::postRESTLogDeveces, R"([{"date_time":"d"}])");
    log->setEnableLogUsers(false);
    w->sltSetLoginName(QStringLiteral("operator"));
    QCOMPARE(log->model(1)->rowCount(), 0);
    QVERIFY(log->enableLogUsers);
}

// Every request of the history window (the four log queries) and its PDF
// file against every way they can end. A list fills the table; anything
// else keeps the rows shown, ends the busy state and is told, once; a PDF
// that cannot be written is told with its path. A query the service
// answers with the logout body ends the busy state at once and is told
// (by the tab it was made on) once the client has signed in again.
void TestHistory::everyQueryAndSaveIsShownOrTold_data()
{
    QTest::addColumn<int>("kind");          // a log, or KindCount for the PDF of the devices log
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("file");      // the PDF's path: %1 is a scratch folder
    QTest::addColumn<QString>("told");      // the box's text; empty when none

    const QString kept = QStringLiteral("Error loading the history! The rows shown are kept.");
    const char *const logs[] = {"users log", "devices log", "subscribers log", "call report"};
    const struct {
        const char *name;
        int status;
        QByteArray body;
        bool drop;
        bool hang;
    } ends[] = {
        {"list", 200, QByteArray(), false, false},
        {"refused word", 200, R"({"status":"retry"})", false, false},
        {"error object without status", 200, R"({"error":"db down"})", false, false},
        {"empty object", 200, "{}", false, false},
        {"null", 200, "null", false, false},
        {"empty body", 200, "", false, false},
        {"HTML", 200, "<html><body>busy</body></html>", false, false},
        {"cut short", 200, R"([{"date_time":"d","desc":"a"},{"date_)", false, false},
        {"HTTP 500", 500, R"([])", false, false},
        {"dropped", 200, QByteArray(), true, false},
        {"no answer", 200, QByteArray(), false, true},
    };
    const char *const tabs[] = {"Users", "Devices", "Subscribers", "Call Report"};
    for (int kind = 0; kind < LogDialog::KindCount; ++kind) {
        for (const auto &end : ends) {
            QTest::addRow("%s, %s", logs[kind], end.name)
                << kind << end.status << end.body << end.drop << end.hang << QString()
                << (qstrcmp(end.name, "list") == 0 ? QString() : kept);
        }
        QTest::addRow("%s, session expired (logout body)", logs[kind])
            << kind << 200 << Rest::LogoutBody << false << false << QString()
            << QStringLiteral("History, %1: query").arg(QLatin1String(tabs[kind]));
    }
    QTest::addRow("users log, status error") << 0 << 200 << QByteArray(R"({"status":"error"})") << false << false
                                             << QString() << QStringLiteral("Error!");

    const int pdf = LogDialog::KindCount;
    const QString cannot = QStringLiteral("The PDF file could not be written:\n%1\n\n");
    QTest::addRow("PDF file, written") << pdf << 0 << QByteArray() << false << false
                                       << QStringLiteral("%1/LogDevices.pdf") << QString();
    QTest::addRow("PDF file, folder gone") << pdf << 0 << QByteArray() << false << false
                                           << QStringLiteral("%1/gone/LogDevices.pdf") << cannot;
    // Not even the superuser may make a file there.
    QTest::addRow("PDF file, no permission") << pdf << 0 << QByteArray() << false << false
                                             << QStringLiteral("/sys/kernel/LogDevices.pdf") << cannot;
    QTest::addRow("PDF file, disk full") << pdf << 0 << QByteArray() << false << false
                                         << QStringLiteral("/dev/full") << cannot;
}

void TestHistory::everyQueryAndSaveIsShownOrTold()
{
    QFETCH(int, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(bool, hang);
    QFETCH(QString, file);
    QFETCH(QString, told);
    const bool pdf = kind == LogDialog::KindCount;
    const int shownKind = pdf ? LogDialog::KindDevices : kind;
    void (MainWindow::*const handlers[])(ObjREST *) = {&MainWindow::postRESTLogUsers, &MainWindow::postRESTLogDeveces,
                                                       &MainWindow::postRESTLogSubscr, &MainWindow::postRESTLogCallStat};
    const QString paths[] = {Rest::PathLogUsers, Rest::PathLogAllDeviceEvents, Rest::PathLogAllDeviceSubscribers,
                             Rest::PathLogAllDeviceCallStat};
    const QByteArray twoRows = shownKind == LogDialog::KindCallStat ? R"([{"begin":"a"},{"begin":"b"}])"
                                                                    : R"([{"date_time":"a"},{"date_time":"b"}])";
    const QByteArray oneRow = shownKind == LogDialog::KindCallStat ? R"([{"begin":"new"}])"
                                                                   : R"([{"date_time":"new"}])";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (pdf && file == QLatin1String("/dev/full") && !QFile::exists(file))
        QSKIP("no /dev/full here");

    LogDialog *log = openHistory();
    QVERIFY(log);
    Ui_LogDialog *ui = log->form();
    // Another page first, so that the page under test asks when shown.
    ui->tabWidgetLog->setCurrentIndex(pdf ? LogDialog::KindDevices : (kind + 1) % LogDialog::KindCount);
    QVERIFY(settle());
    reply(handlers[shownKind], twoRows);
    QCOMPARE(log->model(shownKind)->rowCount(), 2);

    DialogScript script;
    LogCapture capture;
    if (pdf) {
        file = file.arg(dir.path());
        // The operator names the file; a file that exists is taken as the
        // operator's choice to replace it.
        // A folder that goes while the save dialog is open.
        const QString gone = file.contains(QLatin1String("/gone/")) ? QFileInfo(file).path() : QString();
        if (!gone.isEmpty())
            QVERIFY(QDir().mkpath(gone));
        script.push([file, gone](QDialog *dialog) {
            qobject_cast<QFileDialog *>(dialog)->selectFile(file);
            if (!gone.isEmpty())
                QDir(gone).removeRecursively();
            dialog->done(QDialog::Accepted);
            return int(QDialog::Accepted);
        });
        if (!told.isEmpty())
            script.push(DialogScript::button(QMessageBox::Ok));
        ui->btnPrint->click();
        QCOMPARE(script.unexpected, 0);
        if (told.isEmpty()) {
            QCOMPARE(script.seen.size(), 1);
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QVERIFY(written.read(4) == "%PDF");
        } else {
            QCOMPARE(script.seen.size(), 2);
            const DialogScript::Seen box = script.seen.last();
            QCOMPARE(box.title, QStringLiteral("Error"));
            QCOMPARE(box.icon, int(QMessageBox::Critical));
            // The path, and why the file could not be written.
            const QString heading = told.arg(QDir::toNativeSeparators(file));
            QVERIFY2(box.text.startsWith(heading), qPrintable(box.text));
            QVERIFY2(box.text.size() > heading.size(), qPrintable(box.text));
            QVERIFY(capture.contains(QStringLiteral("could not write")));
            if (!gone.isEmpty())
                QVERIFY(!QFileInfo::exists(file));
            // A device named as the file stays the device.
            if (file == QLatin1String("/dev/full"))
                QVERIFY(!QFileInfo(file).isFile());
        }
        QCOMPARE(log->model(shownKind)->rowCount(), 2);
        return;
    }

    const bool expired = body == Rest::LogoutBody;
    FakeRestServer::Response end{status, body.isNull() ? oneRow : body};
    end.drop = drop;
    end.hang = hang;
    if (expired)
        Outcomes::route(*server, QStringLiteral("POST"), paths[kind], Outcomes::SessionExpired, oneRow);
    else
        server->route(QStringLiteral("POST"), paths[kind], end);
    if (!told.isEmpty())
        script.push(DialogScript::button(QMessageBox::Ok));
    server->clearRequests();
    ui->tabWidgetLog->setCurrentIndex(kind);
    QVERIFY(log->isBusy());
    // (The network layer may itself send a request again on a dropped connection.)
    QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("POST"), paths[kind]) >= 1, TransferWaitMs);

    if (expired) {
        // Usable at once; told once signed in again in the background.
        QTRY_VERIFY_WITH_TIMEOUT(!log->isBusy(), TransferWaitMs);
        QVERIFY(ui->btnFilter->isEnabled());
        QVERIFY(signedInAgain());
        QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
        const DialogScript::Seen box = script.seen.first();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        QVERIFY2(box.text.contains(QLatin1String("did not carry out")), qPrintable(box.text));
        QVERIFY2(box.text.split(QLatin1Char('\n')).contains(told), qPrintable(box.text));
        QCOMPARE(log->model(kind)->rowCount(), 2);
        QCOMPARE(server->count(QStringLiteral("POST"), paths[kind]), 1);
    } else if (told.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(log->model(kind)->rowCount(), 1, TransferWaitMs);
        QCOMPARE(log->model(kind)->index(0, 0).data().toString(), QStringLiteral("new"));
        QVERIFY(settle());
        QCOMPARE(script.seen.size(), 0);
    } else {
        // No answer ends with the client's transfer time-out.
        QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, 4 * c_rest::TransferTimeoutMs);
        const DialogScript::Seen box = script.seen.first();
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        QCOMPARE(box.text, told);
        QCOMPARE(log->model(kind)->rowCount(), 2);
        QCOMPARE(log->model(kind)->index(1, 0).data().toString(), QStringLiteral("b"));
        QVERIFY(settle());
    }
    QCOMPARE(script.unexpected, 0);
    QVERIFY(!log->isBusy());
    QVERIFY(ui->btnFilter->isEnabled());
    QVERIFY(ui->btnPrint->isEnabled());
    QVERIFY(log->table(kind)->isEnabled());
    QCOMPARE(script.seen.size(), told.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
