/*
 * Exercises a ping host's page against a local fake REST server: its empty form, titles, settings
 * and the user role window. Before each test and each data row, init() starts a new server, points
 * a new client at it and builds a new page on that client; cleanup() takes them down again. The
 * tests call the page directly, then compare its state with the requests the server counted.
 * Replies arrive through the event loop, so checks that depend on one wait for it first.
 */
#include "adminroledialog.h"
#include "c_rest.h"
#include "devicecodes.h"
#include "deviceroles.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "pingform.h"
#include "settingdialog.h"
#include "settled.h"
#include "waitlimits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTableWidget>
#include <QPushButton>
#include <QtTest>
#include <memory>

class TestPingForm : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void emptyPageWithTheInterface();
    void tabSelectedOnlyLogs();
    void setDeviceDescTakesTheLongName();
    void applySettingsTakesFontAndInterval_data();
    void applySettingsTakesFontAndInterval();
    void roleWindowOnTheHostsPath();
    void roleChangeIsSaved();
    void removeObjRestClosesTheWindowAndIgnoresTheReply();

private:
    static const QString RolesPath;

    // The descriptors live as long as the test object, and init() only assigns their fields again;
    // a test that changes another field hands that change on to the next test.
    GatewayDesc root;
    GatewayDesc folder;
    GatewayDesc host;
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;
    std::unique_ptr<PingForm> page;
};

// The 31 in the path has to match the device_id that init() gives the page, or the role requests
// miss the routes set there.
const QString TestPingForm::RolesPath = QStringLiteral("/api/devices/xol/31/user/roles");

void TestPingForm::init()
{
    c_rest::resetGetAllowance();
    root.name = QStringLiteral("Root");
    folder.name = QStringLiteral("Site");
    folder.parent = &root;
    host.name = QStringLiteral("router");
    host.type = DeviceTypePing;
    host.parent = &folder;
    host.ip = QHostAddress(QStringLiteral("192.0.2.7"));
    server = std::make_unique<FakeRestServer>();
    QVERIFY(server->listen());
    server->route(QStringLiteral("GET"), RolesPath, 200,
                  R"([{"role":3,"user_id":2,"name":"admin"},{"role":1,"user_id":9,"name":"op"}])");
    // Only user 9 has a route for saving, the one user whose role a test changes.
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/9"), 200, R"({"status":"ok"})");
    rest = std::make_unique<c_rest>();
    rest->setServer(server->baseUrl(), QString(), false);
    page = std::make_unique<PingForm>(&host, rest.get());
    page->device_id = 31;
}

void TestPingForm::cleanup()
{
    // The page holds a plain pointer to the client, so it goes first, and the server goes last.
    page.reset();
    rest.reset();
    server.reset();
}

void TestPingForm::emptyPageWithTheInterface()
{
    // The form is set up on first show, not with the page.
    QVERIFY(!page->formBuilt());
    QVERIFY(page->objectName().isEmpty());
    page->ensureForm();
    QCOMPARE(page->objectName(), QStringLiteral("PingForm"));
    QCOMPARE(page->size(), QSize(400, 300));
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
    QVERIFY(page->findChildren<QWidget *>().isEmpty());
    QCOMPARE(page->currentPage(), 0);
    QVERIFY(page->logEvent());
    // Page 3 is not taken: the current page still reads 0 below.
    page->setCurrentPage(3);
    page->stopRequests();
    page->activatePage();
    page->acknowledgeLost();
    QCOMPARE(page->currentPage(), 0);
    QVERIFY(page->sendEventToMain());
    QVERIFY(server->requests().isEmpty());
}

void TestPingForm::tabSelectedOnlyLogs()
{
    LogCapture log;
    // Calling by name works only while tabSelected is a slot or invokable method taking an int;
    // otherwise invokeMethod returns false.
    QVERIFY(QMetaObject::invokeMethod(page.get(), "tabSelected", Q_ARG(int, 0)));
    QVERIFY(log.contains(QStringLiteral("======>PingForm:")));
    QVERIFY(log.contains(QStringLiteral("tabSelected")));
    QVERIFY(page->listObjRest.isEmpty());
}

void TestPingForm::setDeviceDescTakesTheLongName()
{
    page->ensureForm();
    page->setDeviceDesc(&host);
    // The title joins folder and host and leaves out the top node "Root". The window title changes
    // only once the page is detached, and then gains the host's address.
    QCOMPARE(page->title, QStringLiteral("Site\\router"));
    QCOMPARE(page->windowTitle(), QStringLiteral("Form"));
    page->detached = true;
    page->setDeviceDesc(&host);
    QCOMPARE(page->windowTitle(), QStringLiteral("Site\\router : 192.0.2.7"));
}

void TestPingForm::applySettingsTakesFontAndInterval_data()
{
    QTest::addColumn<bool>("common");
    QTest::addColumn<int>("interval");
    // The two sources hold different numbers, so a mix-up shows: with the flag off the 7 of
    // sfpInterval counts, with it on the 9 of commonInterval.
    QTest::newRow("own interval") << false << 7;
    QTest::newRow("common interval") << true << 9;
}

void TestPingForm::applySettingsTakesFontAndInterval()
{
    QFETCH(bool, common);
    QFETCH(int, interval);
    SettingDialog settings;
    settings.settings().fontSize = 15;
    settings.settings().flagInterval = common;
    settings.settings().commonInterval = 9;
    settings.settings().sfpInterval = 7;
    page->applySettings(&settings);
    QCOMPARE(page->font().pointSize(), 15);
    QCOMPARE(page->pollInterval, interval);
    QVERIFY(server->requests().isEmpty());
}

void TestPingForm::roleWindowOnTheHostsPath()
{
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles()->window();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("User Roles on router"));
    // The window exists at once, but its rows come with the reply, in the reply's order: row 1 is
    // user 9.
    QTRY_COMPARE_WITH_TIMEOUT(w->table()->rowCount(), 2, TransferWaitMs);
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), 1);
    QCOMPARE(w->table()->item(1, 1)->text(), QStringLiteral("View"));
    QCOMPARE(w->table()->item(1, 2)->text(), QStringLiteral("Management"));
    QCOMPARE(w->table()->item(1, 3)->text(), QStringLiteral("Config."));
    QCOMPARE(page->roles()->userIds(), (QList<int>{2, 9}));
}

void TestPingForm::roleChangeIsSaved()
{
    DialogScript script;
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles()->window();
    QTRY_COMPARE_WITH_TIMEOUT(w->table()->rowCount(), 2, TransferWaitMs);
    // User 9 starts with role 1; checking "Management" in column 2 makes it 3, the value the PUT
    // body must carry.
    w->table()->item(1, 2)->setCheckState(Qt::Checked);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_apply")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(page->roles()->pendingSaves(), 0, TransferWaitMs);
    const auto puts = server->requests(QStringLiteral("PUT"), RolesPath + QStringLiteral("/9"));
    // No pending saves would also be true if nothing had been sent, so the request itself is
    // counted.
    QCOMPARE(puts.size(), 1);
    QCOMPARE(QJsonDocument::fromJson(puts.first().body).object(), (QJsonObject{{"device_id", 31}, {"role", 3}}));
    QVERIFY(script.seen.isEmpty());
}

void TestPingForm::removeObjRestClosesTheWindowAndIgnoresTheReply()
{
    FakeRestServer::Response slow{200, R"([{"role":1,"user_id":9,"name":"op"}])"};
    slow.held = true;
    server->route(QStringLiteral("GET"), RolesPath, slow);
    LogCapture log;
    page->sltAdminRole();
    // A QPointer turns null when the dialog is destroyed, so the check after removeObjRest() is
    // valid; no event loop runs between them, so the window must be gone by the time the call
    // returns.
    QPointer<AdminRoleDialog> w = page->roles()->window();
    // Dropping the page's requests only after the server has this one makes sure it is really
    // under way.
    QVERIFY(server->waitForRequests(1));
    page->removeObjRest();
    QVERIFY(w.isNull());
    QVERIFY(page->listObjRest.isEmpty());
    // The reply arrives after the drop and reaches no handler.
    server->releaseHeld();
    // The log is read only after the reply has finished; earlier, the missing handler entry would
    // prove nothing.
    QVERIFY(allReplied(rest->networkManager()));
    QVERIFY(!log.contains(QStringLiteral("getRESTRoles")));
}

QTEST_MAIN(TestPingForm)
#include "tst_pingform.moc"
