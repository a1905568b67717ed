#include "alarmsdialog.h"
#include "basedevice.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "outcometable.h"
#include "showntext.h"
#include "settingdialog.h"
#include "sipsubscrib.h"
#include "ui_MainWindow.h"
#include "waitlimits.h"
#include "xolform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTreeWidgetItem>
#include <QtTest>

namespace {

QJsonObject deviceNode(int id, const QString &name, int type, int preceding, int devId)
{
    return QJsonObject{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", 1},
                       {"preceding", preceding},
                       {"<device>", QJsonObject{{"device_id", devId}, {"ipaddr", "127.0.0.1"},
                                                {"descrpt", name}, {"stop_comm", 1}, {"dev_role", 7}}}};
}

QByteArray statusBody(const QList<QPair<int, int>> &states, const QString &hash = QString())
{
    QJsonArray array;
    for (const auto &s : states)
        array.append(QJsonObject{{"dev_id", s.first}, {"status", s.second}});
    if (!hash.isNull())
        array.append(QJsonObject{{"alarm_id_hash", hash}});
    return QJsonDocument(array).toJson();
}

} // namespace

class TestStatusPoll : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tickSendsOnlyWhileLoggedInAndPolling();
    void xolViewFollowsTheStatus();
    void notPolledDeviceShowsNotPolled();
    void pingIcons_data();
    void pingIcons();
    void unknownDevicesAreLoggedAndSkipped();
    void unknownIdsCostNoIndexWork();
    void statusTableOverEveryType_data();
    void statusTableOverEveryType();
    void elementWithoutDeviceIdIsNoDevice_data();
    void elementWithoutDeviceIdIsNoDevice();
    void stateThatCannotBeReadLeavesTheRow_data();
    void stateThatCannotBeReadLeavesTheRow();
    void alarmHashCountsOnlyOnceArmed();
    void subscriberLockRenewedOncePerReply();
    void subscriberLockRenewalEveryOutcome_data();
    void subscriberLockRenewalEveryOutcome();

private:
    void reply(const QByteArray &body);
    const QIcon &rowIcon(int treeId) const;

    std::unique_ptr<MainWindowFixture> fx;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
};

void TestStatusPoll::init()
{
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    w = &fx->create();
    QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                             deviceNode(2, "Xol", DeviceTypeXol2, 0, 20),
                             deviceNode(3, "Host", DeviceTypePing, 2, 30)}}}).toJson()));
}

void TestStatusPoll::cleanup()
{
    fx.reset();
    server = nullptr;
}

void TestStatusPoll::reply(const QByteArray &body)
{
    ObjREST req;
    req.body = body;
    w->getRESTStatusAll(&req);
}

const QIcon &TestStatusPoll::rowIcon(int treeId) const
{
    static QIcon icon;
    icon = w->searchDesc(treeId)->item->icon(0);
    return icon;
}

void TestStatusPoll::tickSendsOnlyWhileLoggedInAndPolling()
{
    server->clearRequests();
    w->slotTimerStatusAll();
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("GET"), Rest::PathDevicesStatus) >= 1; },
                            TransferWaitMs));
    QVERIFY(w->statusTimer()->isActive());
    QCOMPARE(w->statusTimer()->interval(), 2000);

    // A reconnect box closing ends no sign-in: only giving the service up
    // (or another end of the sign-in) does.
    w->sltConnectError(false);
    QVERIFY(w->isLoggedIn());
    QVERIFY(w->isPolling());
    // Given up on the server: the next tick stops the timer.
    w->sltConnectError(true);
    QVERIFY(!w->isPolling());
    w->slotTimerStatusAll();
    QVERIFY(!w->statusTimer()->isActive());
}

void TestStatusPoll::xolViewFollowsTheStatus()
{
    GatewayDesc *xol = w->searchDesc(2);
    auto *page = qobject_cast<XolForm *>(xol->form);
    QVERIFY(page);
    QVERIFY(page->pagesShown);
    reply(statusBody({{20, 1}}));
    QCOMPARE(rowIcon(2).cacheKey(), w->icon("deviceNormal").cacheKey());
    reply(statusBody({{20, 2}}));
    QVERIFY(!page->pagesShown);
    QVERIFY(page->statusFlags & DeviceFlagConnectionLost);
    QCOMPARE(rowIcon(2).cacheKey(), w->icon("noConnectionXol").cacheKey());
    reply(statusBody({{20, 2}}));
    QVERIFY(!page->pagesShown);
    reply(statusBody({{20, 5}}));   // keeps the view
    QVERIFY(!page->pagesShown);
    QVERIFY(rowIcon(2).cacheKey() == w->icon("unknown").cacheKey());
    QVERIFY(shownText(xol->item->toolTip(0)).endsWith(QLatin1String(" Wrong Type or Unknown device")));
    reply(statusBody({{20, 1}}));
    QVERIFY(page->pagesShown);
    QVERIFY(!(page->statusFlags & DeviceFlagConnectionLost));   // connected again
    reply(statusBody({{20, 2}}));
    QVERIFY(page->statusFlags & DeviceFlagConnectionLost);
    reply(statusBody({{20, 3}}));
    QVERIFY(!(page->statusFlags & DeviceFlagConnectionLost));
    page->statusFlags = DeviceFlagHumidity;
    reply(statusBody({{20, 0}}));
    QCOMPARE(page->statusFlags, 0u);
    reply(statusBody({{20, 6}}));
    QVERIFY(!page->pagesShown);
    QVERIFY(shownText(xol->item->toolTip(0)).endsWith(QLatin1String(" Need update")));
}

void TestStatusPoll::notPolledDeviceShowsNotPolled()
{
    GatewayDesc *xol = w->searchDesc(2);
    xol->polled = 0;
    const QString tip = xol->item->toolTip(0);
    reply(statusBody({{20, 4}}));
    QCOMPARE(xol->status, 4);
    QCOMPARE(rowIcon(2).cacheKey(), w->icon("notPolled").cacheKey());
    QCOMPARE(xol->item->toolTip(0), tip);
}

void TestStatusPoll::pingIcons_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("icon");
    QTest::newRow("reachable") << 1 << "pingOk";
    QTest::newRow("unreachable") << 2 << "pingFail";
    QTest::newRow("alarm keeps the icon") << 0 << "deviceNormal";
    QTest::newRow("not polled keeps the icon") << 3 << "deviceNormal";
}

void TestStatusPoll::pingIcons()
{
    QFETCH(int, status);
    QFETCH(QString, icon);
    reply(statusBody({{30, status}}));
    QCOMPARE(rowIcon(3).cacheKey(), w->icon(icon).cacheKey());
}

void TestStatusPoll::unknownDevicesAreLoggedAndSkipped()
{
    LogCapture log;
    reply(statusBody({{999, 1}}));
    QVERIFY(log.contains(QStringLiteral("desc = 0, dev_id:")));
    reply("not json at all");
    reply(QByteArray());
    reply("{\"dev_id\":20}");
}

void TestStatusPoll::unknownIdsCostNoIndexWork()
{
    // Devices another operator added since this load: their ids miss the
    // index and leave it as it is, and the known device after them still
    // gets its state.
    const QIcon before = rowIcon(3);
    QList<QPair<int, int>> states;
    for (int i = 0; i < 500; ++i)
        states << qMakePair(70000 + i, int(DeviceStatusNormal));
    states << qMakePair(30, int(DeviceStatusNoConnection));
    const quint64 filed = w->descriptors().filings();
    reply(statusBody(states));
    QCOMPARE(w->descriptors().filings(), filed);
    QCOMPARE(w->searchDesc(3)->status, int(DeviceStatusNoConnection));
    QVERIFY(rowIcon(3).cacheKey() != before.cacheKey());
}

void TestStatusPoll::statusTableOverEveryType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("icon");   // empty: the icon stays, logged as unknown
    const QStringList gateway{"deviceAlarm", "deviceNormal", "noConnection", "notPolled", "badLogin"};
    const QStringList xol{"deviceAlarm", "deviceNormal", "noConnectionXol", "notPolled", "badLogin",
                          "unknown", "needUpdate"};
    for (int type = DeviceTypeGateway; type <= DeviceTypePing; ++type) {
        for (int status = -1; status <= 8; ++status) {
            QString icon;
            bool known = true;
            if (type == DeviceTypeGateway || type == DeviceTypeSfp) {
                known = status >= 0 && status < gateway.size();
                icon = known ? gateway.at(status) : QString();
            } else if (type == DeviceTypeXol2 || type == DeviceTypeXol3) {
                known = status >= 0 && status < xol.size();
                icon = known ? xol.at(status) : QString();
            } else {
                known = status >= 0 && status <= DeviceStatusNeedUpdate;
                icon = status == 1 ? "pingOk" : status == 2 ? "pingFail" : known ? "deviceNormal" : "";
            }
            QTest::addRow("type %d, status %d", type, status) << type << status << icon;
        }
    }
}

// Every status a device can be sent, known or not, for every kind of
// device: an unknown one changes no icon and indexes no table (run under
// AddressSanitizer).
void TestStatusPoll::statusTableOverEveryType()
{
    QFETCH(int, type);
    QFETCH(int, status);
    QFETCH(QString, icon);
    QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                             deviceNode(2, "Device", type, 0, 70)}}}).toJson()));
    GatewayDesc *desc = w->searchDesc(2);
    QVERIFY(desc && desc->form);
    const qint64 before = rowIcon(2).cacheKey();
    LogCapture log;
    reply(statusBody({{70, status}}));
    QCOMPARE(desc->status, status);
    if (icon.isEmpty()) {
        QCOMPARE(rowIcon(2).cacheKey(), before);
        QVERIFY2(log.contains(QStringLiteral("Unknown dev status")), qPrintable(log.all()));
    } else {
        QCOMPARE(rowIcon(2).cacheKey(), w->icon(icon).cacheKey());
    }
    // The next known status is shown again.
    reply(statusBody({{70, 1}}));
    QCOMPARE(rowIcon(2).cacheKey(),
             w->icon(type == DeviceTypePing ? "pingOk" : "deviceNormal").cacheKey());
}

void TestStatusPoll::elementWithoutDeviceIdIsNoDevice_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("unknownLines");   // lines naming unknown ids
    QTest::newRow("no id, a text id") << QByteArray(R"([{"status":0},{"dev_id":"x","status":0}])") << 0;
    QTest::newRow("id 0") << QByteArray(R"([{"dev_id":0,"status":0}])") << 1;
    QTest::newRow("fraction") << QByteArray(R"([{"dev_id":0.5,"status":0}])") << 1;
    QTest::newRow("above the int range") << QByteArray(R"([{"dev_id":1e10,"status":0}])") << 1;
    QTest::newRow("below the int range") << QByteArray(R"([{"dev_id":-4294967296,"status":0}])") << 1;
    QTest::newRow("all in one reply, one line")
        << QByteArray(R"([{"dev_id":0.5,"status":0},{"dev_id":1e10,"status":0},)"
                      R"({"dev_id":-4294967296,"status":0},{"dev_id":30.5,"status":0},{"dev_id":0,"status":0}])")
        << 1;
}

void TestStatusPoll::elementWithoutDeviceIdIsNoDevice()
{
    QFETCH(QByteArray, body);
    QFETCH(int, unknownLines);
    // A new device has no id of the service's yet (0): an element that
    // names none, or names a number no int id can be, must not be taken
    // for it (nor for the device whose id is the number cut short). (A
    // tree reply never gives a device id 0: the controller is made one
    // being added, as between its object's and its record's creation.)
    GatewayDesc *xol = w->searchDesc(2);
    GatewayDesc *host = w->searchDesc(3);
    xol->device_id = 0;
    xol->form->device_id = 0;
    QCOMPARE(xol->form->device_id, 0);
    const qint64 before = rowIcon(2).cacheKey();
    const qint64 hostBefore = rowIcon(3).cacheKey();
    LogCapture log;
    reply(body);
    QCOMPARE(xol->status, -1);
    QCOMPARE(host->status, -1);
    QCOMPARE(rowIcon(2).cacheKey(), before);
    QCOMPARE(rowIcon(3).cacheKey(), hostBefore);
    QCOMPARE(log.count(QStringLiteral("desc = 0, dev_id:")), unknownLines);
}

void TestStatusPoll::stateThatCannotBeReadLeavesTheRow_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("skipped");
    QTest::newRow("missing") << QByteArray(R"([{"dev_id":20}])") << 1;
    QTest::newRow("a text") << QByteArray(R"([{"dev_id":20,"status":"0"}])") << 1;
    QTest::newRow("a fraction") << QByteArray(R"([{"dev_id":20,"status":0.5}])") << 1;
    QTest::newRow("above the int range") << QByteArray(R"([{"dev_id":20,"status":1e10}])") << 1;
    QTest::newRow("below the int range") << QByteArray(R"([{"dev_id":20,"status":-4294967296}])") << 1;
    QTest::newRow("null") << QByteArray(R"([{"dev_id":20,"status":null}])") << 1;
    QTest::newRow("all in one reply, one line")
        << QByteArray(R"([{"dev_id":20},{"dev_id":20,"status":"0"},{"dev_id":30,"status":0.5},)"
                      R"({"dev_id":20,"status":1e10},{"dev_id":30,"status":null}])")
        << 5;
}

void TestStatusPoll::stateThatCannotBeReadLeavesTheRow()
{
    QFETCH(QByteArray, body);
    QFETCH(int, skipped);
    // A state that cannot be read is no alarm (0): the rows keep the state
    // the last readable reply gave, and the reply costs one line.
    reply(statusBody({{20, 1}, {30, 1}}));
    GatewayDesc *xol = w->searchDesc(2);
    GatewayDesc *host = w->searchDesc(3);
    LogCapture log;
    reply(body);
    QCOMPARE(xol->status, 1);
    QCOMPARE(host->status, 1);
    QCOMPARE(rowIcon(2).cacheKey(), w->icon("deviceNormal").cacheKey());
    QCOMPARE(rowIcon(3).cacheKey(), w->icon("pingOk").cacheKey());
    QCOMPARE(log.count(QStringLiteral("cannot be read, element")), 1);
    if (skipped > 1)
        QVERIFY2(log.contains(QStringLiteral("and %1 more of this reply").arg(skipped - 1)), qPrintable(log.all()));
    QVERIFY(!log.contains(QStringLiteral("desc = 0, dev_id:")));
}

void TestStatusPoll::alarmHashCountsOnlyOnceArmed()
{
    LogCapture log;
    // Before the event kinds arrived a hash element counts for nothing, and
    // it is never taken for a device (device 0).
    reply(statusBody({}, QStringLiteral("12345")));
    QVERIFY(!log.contains(QStringLiteral("New Alarms!")));
    QVERIFY(!log.contains(QStringLiteral("desc = 0, dev_id:")));
    QSignalSpy askedForEvents(w->alarmsDialog(), &AlarmsDialog::sgnGetEvents);
    reply(statusBody({}));
    QCOMPARE(askedForEvents.count(), 1);   // until armed, every reply asks again
}

// A reply that names a gateway with an open subscriber window many times
// renews its lock once.
void TestStatusPoll::subscriberLockRenewedOncePerReply()
{
    QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                             deviceNode(2, "Gateway", DeviceTypeGateway, 0, 40)}}}).toJson()));
    GatewayDesc *gw = w->searchDesc(2);
    QVERIFY(gw && gw->form);
    gw->subs_open = 1;
    const QString lockPath = Rest::PathSubsLock.arg(40);
    const auto locks = [&] {
        return std::count_if(w->listObjRest.cbegin(), w->listObjRest.cend(),
                             [&](const ObjREST *r) { return r->path() == lockPath; });
    };
    QCOMPARE(locks(), 0);
    QList<QPair<int, int>> states;
    for (int i = 0; i < 500; ++i)
        states.append({40, i % 2 ? 1 : 2});
    reply(statusBody(states));
    QCOMPARE(locks(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("PUT"), lockPath), 1, TransferWaitMs);
    QCOMPARE(gw->status, 1);   // the last entry counts
}

// The renewal of an open subscriber window's lock against every way it can
// end: "ok" ends the window's wait; anything else leaves the wait on, shows
// no box and leaves no request behind, and the next status reply renews
// the lock again. After the end of the session the tree loaded on signing
// in again has a page of its own, whose window is gone with the old page.
void TestStatusPoll::subscriberLockRenewalEveryOutcome_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
        QTest::addRow("%s", Outcomes::name(outcome)) << outcome;
}

void TestStatusPoll::subscriberLockRenewalEveryOutcome()
{
    QFETCH(int, outcome);
    const QByteArray tree = QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                             deviceNode(2, "Gateway", DeviceTypeGateway, 0, 40)}}}).toJson();
    QVERIFY(fx->loadTree(tree));
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, tree);
    w->statusTimer()->stop();
    GatewayDesc *gw = w->searchDesc(2);
    auto *page = qobject_cast<gatewayForm *>(gw ? gw->form : nullptr);
    QVERIFY(page);
    page->sltSIPSubscrReload();   // makes the subscriber window
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    SIPSubscrib *window = page->subscriberWindow();
    QVERIFY(window);
    window->setWaitLock(true);
    gw->subs_open = 1;
    const QString lockPath = Rest::PathSubsLock.arg(40);
    server->route(QStringLiteral("PUT"), lockPath, Outcomes::answer(outcome, R"({"status":"ok"})"));
    const auto locks = [&] {
        return std::count_if(w->listObjRest.cbegin(), w->listObjRest.cend(),
                             [&](const ObjREST *r) { return r->path() == lockPath; });
    };
    DialogScript script;
    if (outcome == Outcomes::SessionExpired) {
        const QPointer<gatewayForm> old(page);
        const QPointer<SIPSubscrib> oldWindow(window);
        reply(statusBody({{40, 1}}));
        QCOMPARE(locks(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(locks(), 0, TransferWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && w->rootTreeItem()
                                 && !w->loginDialog()->resendDone(),
                                 TransferWaitMs);
        QVERIFY(!old);
        QVERIFY(!oldWindow);
        QVERIFY(w->searchDesc(2) && w->searchDesc(2)->form);
        QCOMPARE(w->searchDesc(2)->subs_open, quint8(0));
        QCOMPARE(script.seen.size(), 0);
        return;
    }
    for (int renewal = 1; renewal <= 2; ++renewal) {
        reply(statusBody({{40, 1}}));
        QCOMPARE(locks(), 1);
        // No answer ends with the client's transfer time-out.
        QTRY_VERIFY_WITH_TIMEOUT(locks() == 0, 4 * c_rest::TransferTimeoutMs);
        QCOMPARE(window->isWaitingLock(), outcome != Outcomes::Ok);
        QVERIFY(server->count(QStringLiteral("PUT"), lockPath) >= renewal);
    }
    QCOMPARE(script.seen.size(), 0);
}

QTEST_MAIN(TestStatusPoll)
#include "tst_statuspoll.moc"
