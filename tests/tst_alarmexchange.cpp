#include "alarmsdialog.h"
#include "alarmsound.h"
#include "alarmtablemodel.h"
#include "basedevice.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "mytableview.h"
#include "programsettings.h"
#include "settled.h"
#include "settingdialog.h"
#include "ui_AlarmsDialog.h"
#include "ui_MainWindow.h"
#include "waitlimits.h"

#include <QElapsedTimer>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

QJsonObject deviceNode(int id, const QString &name, int type, int preceding, int devId, int role = 7)
{
    return QJsonObject{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", 1},
                       {"preceding", preceding},
                       {"<device>", QJsonObject{{"device_id", devId}, {"ipaddr", "127.0.0.1"},
                                                {"descrpt", name}, {"stop_comm", 1}, {"dev_role", role}}}};
}

QJsonObject alarm(int id, int device, int user, const QString &end = QString())
{
    QJsonObject o{{"alarm_id", id}, {"event_id", 20}, {"device_id", device}, {"user_id", user},
                  {"start_date", "2026-12-14 10:00:00"}, {"user_date", ""}, {"descr", "door open"}};
    if (!end.isEmpty())
        o.insert("end_date", end);
    return o;
}

const QByteArray AlarmKinds = R"([{"id":20,"type_log":6,"descr":"Loop alarm"},{"id":21,"type_log":4,"descr":"E1 down"}])";

QByteArray treeReply()
{
    return QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                             deviceNode(2, "Boiler", DeviceTypeXol2, 0, 20),
                             deviceNode(3, "Secret", DeviceTypeXol3, 2, 30, 0)}}}).toJson();
}

QByteArray json(const QJsonArray &a)
{
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}

QJsonObject bodyOf(const FakeRestServer::Request &r)
{
    return QJsonDocument::fromJson(r.body).object();
}

// Each show of a window, and whether its native window was to be mapped
// without taking the activation: what the platform reads when it maps the
// window (the widget attribute reaches a native window only when that is
// made), and what keeps the window manager from giving it the focus.
class ShowLog : public QObject
{
public:
    explicit ShowLog(QWidget *window) : m_window(window) { window->installEventFilter(this); }
    QList<bool> withoutActivating;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            const QWindow *handle = m_window->windowHandle();
            withoutActivating.append(handle && handle->property("_q_showWithoutActivating").toBool());
        }
        return false;
    }

private:
    QWidget *m_window;
};

// Counts how often a window is raised.
class RaiseCount : public QObject
{
public:
    explicit RaiseCount(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            ++count;
        return false;
    }
};

} // namespace

// The main window's exchange with the alarm window over a fake REST
// service: the status poll's alarm hash, the current and archive lists,
// taking control, opening the device of an alarm, and the alarm sound.
class TestAlarmExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newAlarmsReloadShowAndSound();
    void alarmKindsAreNamedWhenTheyCome();
    void alarmDevicesAreNamedWhenTheTreeComes();
    void soundOutputIsLookedForWhenAnAlarmStarts();
    void failedListKeepsTheAlarms_data();
    void failedListKeepsTheAlarms();
    void settingsHoldTheWindowBack_data();
    void settingsHoldTheWindowBack();
    void controlOfCurrentAlarms();
    void controlRepliesShowBoxes_data();
    void controlRepliesShowBoxes();
    void controlSendsNothingForAnAlarmNotShown_data();
    void controlSendsNothingForAnAlarmNotShown();
    void controlOfArchiveAlarms();
    void archiveQueryUsesTheArchiveFilters();
    void gotoDeviceOpensItsPage();
    void gotoKeepsTheDeviceInFront();
    void windowFollowsGeometryAndSettings();
    void reshowStaysBeneathAModalDialog();
    void windowIsItsOwnOnceNoModalIsOpen_data();
    void windowIsItsOwnOnceNoModalIsOpen();
    void lateListAfterLogoutNamesNoGoneDevice();
    void logoutClearsTheAlarms();
    void manyAlarmsInOneReply();
    void slowLongListsAreTaken();

private:
    // A new window on the tree of these tests, its poll driven by hand.
    void build();
    void reply(const QString &hash = QString());
    // Serves `rows` as the current alarms and makes the status poll see
    // a new hash; returns when both tables have been rebuilt.
    void bringAlarms(const QJsonArray &rows);
    // Comes back once the sound's thread has done all it was given before
    // and its answers are in (it asks for an output once more itself while
    // nothing plays).
    bool soundSettled();
    int count(const QString &method, const QString &path) const { return server->count(method, path); }
    // A request of the main window that is sent or waiting for its reply.
    bool pending(const QString &path) const
    {
        for (const ObjREST *req : w->listObjRest)
            if (req->path() == path)
                return true;
        return false;
    }
    // The alarm window belongs, for the window manager, to `owner` (as a
    // dialog of it), or (null) to no window.
    bool alarmsOwnedBy(const QWidget *owner) const
    {
        const QWindow *handle = dlg->windowHandle();
        const QWindow *ownerHandle = owner ? owner->windowHandle() : nullptr;
        return handle && handle->transientParent() == ownerHandle
               && dlg->windowType() == (owner ? Qt::Dialog : Qt::Window);
    }
    // Chooses a row of the current table, as a click does.
    void chooseCurrentRow(int row)
    {
        emit dlg->currentTable()->clicked(dlg->currentTable()->model()->index(row, 0));
    }

    std::unique_ptr<MainWindowFixture> fx;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
    AlarmsDialog *dlg = nullptr;
    QByteArray currentAlarms = "[]";
    QByteArray archiveAlarms = "[]";
    // While set, GET /api/alarms/ gets listFailure instead of the list.
    bool listFails = false;
    int trickleMs = 0;      // both lists come one byte at a time, this far apart
    FakeRestServer::Response listFailure;
    int hash = 100;
};

void TestAlarmExchange::init()
{
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    server->route("GET", "/api/log/events", 200, AlarmKinds);
    server->route("GET", "/api/users", 200,
                  R"([{"user_id":2,"username":"admin"},{"user_id":5,"username":"night"},)"
                  R"({"user_id":6,"username":"<b>eve</b>"}])");
    server->route("GET", "/api/alarms/", [this](const FakeRestServer::Request &) {
        if (listFails)
            return listFailure;
        FakeRestServer::Response r;
        r.body = currentAlarms;
        r.trickleMs = trickleMs;
        return r;
    });
    server->route("POST", "/api/arch_alarms/", [this](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = archiveAlarms;
        r.trickleMs = trickleMs;
        return r;
    });
    build();
    // Until the event kinds arrive, every status reply asks for them again.
    reply();
    QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(dlg->getUserName(5) == QLatin1String("night"), TransferWaitMs);
    QVERIFY(!dlg->isVisible());
}

void TestAlarmExchange::build()
{
    w = &fx->create();
    dlg = w->alarmsDialog();
    QVERIFY(fx->loadTree(treeReply()));
    w->statusTimer()->stop();
}

void TestAlarmExchange::cleanup()
{
    fx.reset();
    server = nullptr;
    currentAlarms = archiveAlarms = "[]";
    listFails = false;
    trickleMs = 0;
    listFailure = FakeRestServer::Response();
}

void TestAlarmExchange::reply(const QString &h)
{
    QJsonArray array{QJsonObject{{"dev_id", 20}, {"status", 1}}};
    if (!h.isNull())
        array.append(QJsonObject{{"alarm_id_hash", h}});
    ObjREST req;
    req.body = json(array);
    w->getRESTStatusAll(&req);
}

bool TestAlarmExchange::soundSettled()
{
    QSignalSpy probed(w->alarmSound(), &AlarmSound::probed);
    w->alarmSound()->probe();
    return probed.wait(SoundWaitMs);
}

void TestAlarmExchange::bringAlarms(const QJsonArray &rows)
{
    currentAlarms = json(rows);
    const int gets = count("GET", "/api/alarms/");
    const int posts = count("POST", "/api/arch_alarms/");
    reply(QString::number(++hash));
    QTRY_COMPARE_WITH_TIMEOUT(count("GET", "/api/alarms/"), gets + 1, TransferWaitMs);
    // The lists may come a byte at a time (trickleMs): each is waited for
    // as long as the client's long deadline of a large reply lets it come.
    QTRY_COMPARE_WITH_TIMEOUT(dlg->currentRows().size(), rows.size(), TransferWaitMs);
    // The archive of today follows every reload of the current alarms.
    QTRY_COMPARE_WITH_TIMEOUT(count("POST", "/api/arch_alarms/"), posts + 1, TransferWaitMs);
    QVERIFY(allReplied(w->rest().networkManager()));
}

void TestAlarmExchange::newAlarmsReloadShowAndSound()
{
    LogCapture log;
    const QDate dayBefore = QDate::currentDate();
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 5)});
    const QDate dayAfter = QDate::currentDate();
    QVERIFY(log.contains("New Alarms!"));
    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->currentModel()->text(0, 1), QStringLiteral("Boiler"));
    QCOMPARE(dlg->currentModel()->text(1, 3), QStringLiteral("night"));

    const QJsonObject archive = bodyOf(server->requests("POST", "/api/arch_alarms/").last());
    // The program's today: the day before or after it was asked (they
    // differ only across midnight).
    const QString today = archive.value("to_date_time").toString().left(10);
    QVERIFY2(today == dayBefore.toString("yyyy-MM-dd") || today == dayAfter.toString("yyyy-MM-dd"), qPrintable(today));
    QCOMPARE(archive.value("from_date_time").toString(), today + "T00:00:00");
    QCOMPARE(archive.value("to_date_time").toString(), today + "T23:59:59");
    QCOMPARE(archive.value("count").toInt(), 100);
    QVERIFY(!archive.contains("event_id") && !archive.contains("device_id") && !archive.contains("user_id")
            && !archive.contains("descr"));

    // The table holds an alarm nobody controls: the next reply loops the sound.
    QVERIFY(!w->isAlarmSoundPlaying());
    dlg->hide();
    reply();
    QVERIFY(w->isAlarmSoundPlaying());
    QVERIFY(dlg->isVisible());

    // The same hash, or 0, is nothing new.
    const int gets = count("GET", "/api/alarms/");
    reply(QString::number(hash));
    reply(QStringLiteral("0"));
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(count("GET", "/api/alarms/"), gets);

    // Everything under control: the sound stops at the next reply.
    bringAlarms({alarm(1, 20, 2), alarm(2, 20, 5)});
    QVERIFY(w->isAlarmSoundPlaying());
    reply();
    QVERIFY(!w->isAlarmSoundPlaying());
}

// The event kinds cannot be loaded from the first login on: new alarms
// come up all the same, their kind "<undef>", and the cells take the names
// when the list comes, without a reload of the alarm lists.
void TestAlarmExchange::alarmKindsAreNamedWhenTheyCome()
{
    FakeRestServer::Response broken;
    broken.status = 500;
    server->route("GET", "/api/log/events", broken);
    DialogScript script;
    build();
    reply(QString::number(++hash));
    QTRY_VERIFY_WITH_TIMEOUT(w->alarmCheckArmed(), TransferWaitMs);
    QVERIFY(!w->eventsLoaded());
    QCOMPARE(script.seen.size(), 1);    // told once

    // Kind 20 comes with the list, kind 99 is in no list.
    QJsonObject unlisted = alarm(2, 20, 0);
    unlisted.insert("event_id", 99);
    QJsonObject ended = alarm(11, 20, 0, "2026-12-14 11:00:00");
    ended.insert("event_id", 21);
    archiveAlarms = json({ended});
    bringAlarms({alarm(1, 20, 0), unlisted});
    QVERIFY(dlg->isVisible());
    for (int row : {0, 1})
        QCOMPARE(dlg->currentModel()->text(row, 2), QStringLiteral("<undef>"));
    QCOMPARE(dlg->archiveModel()->text(0, 3), QStringLiteral("<undef>"));

    // Every status reply asks for the kinds again, and only for them.
    const int users = count("GET", "/api/users");
    const int lists = count("GET", "/api/alarms/");
    const int kindRequests = count("GET", "/api/log/events");
    QSignalSpy shown(dlg->currentModel(), &QAbstractItemModel::dataChanged);
    server->route("GET", "/api/log/events", 200, AlarmKinds);
    reply();
    QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
    QCOMPARE(count("GET", "/api/log/events"), kindRequests + 1);
    QCOMPARE(dlg->currentModel()->text(0, 2), QStringLiteral("Loop alarm"));
    QCOMPARE(dlg->currentModel()->text(1, 2), QStringLiteral("<undef>"));
    QCOMPARE(dlg->archiveModel()->text(0, 3), QStringLiteral("E1 down"));
    // The views are told (the current table through its filter).
    QCOMPARE(shown.count(), 1);
    QCOMPARE(dlg->currentTable()->model()->index(0, 2).data().toString(), QStringLiteral("Loop alarm"));
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(count("GET", "/api/alarms/"), lists);
    QCOMPARE(count("GET", "/api/users"), users);
    QCOMPARE(script.seen.size(), 1);
    // Loaded: the next replies ask for nothing more.
    reply();
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(count("GET", "/api/log/events"), kindRequests + 1);
}

// An alarm list that comes while the tree is not loaded (a reload that
// failed) names no device: the cells read "<undef>", and take the names
// when a tree load brings the devices, without a reload of the alarm
// lists. A device the tree still lacks keeps "<undef>", until a later
// tree holds it.
void TestAlarmExchange::alarmDevicesAreNamedWhenTheTreeComes()
{
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    server->route("GET", Rest::PathObjDevice, 500, QByteArray());
    w->sltReloadObjects();
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);   // the tree could not be loaded
    QVERIFY(!w->searchDescByDevId(20));

    // Device 20 is in the next tree, 77 only in the one after it; device 0
    // names no device. The archive row without an end puts its device one
    // column to the left.
    QJsonObject noDevice = alarm(3, 0, 0);
    archiveAlarms = json({alarm(11, 20, 0, "2026-12-14 11:00:00"), alarm(12, 77, 0)});
    bringAlarms({alarm(1, 20, 0), alarm(2, 77, 5), noDevice});
    const auto current = [this](int row) { return dlg->currentModel()->text(row, 1); };
    const auto archive = [this](int row, int column) { return dlg->archiveModel()->text(row, column); };
    const QString undef = QStringLiteral("<undef>");
    QCOMPARE(current(0), undef);
    QCOMPARE(current(1), undef);
    QCOMPARE(current(2), QString());
    QCOMPARE(archive(0, 2), undef);
    QCOMPARE(archive(1, 1), undef);

    const int lists = count("GET", "/api/alarms/");
    const int archives = count("POST", "/api/arch_alarms/");
    QSignalSpy shown(dlg->currentModel(), &QAbstractItemModel::dataChanged);
    const auto reload = [this](const QByteArray &tree) {
        server->route("GET", Rest::PathObjDevice, 200, tree);
        w->sltReloadObjects();
        QTRY_VERIFY_WITH_TIMEOUT(w->rootTreeItem(), TransferWaitMs);
        w->statusTimer()->stop();
        QVERIFY(allReplied(w->rest().networkManager()));
    };
    reload(treeReply());
    QCOMPARE(current(0), QStringLiteral("Boiler"));
    QCOMPARE(current(1), undef);
    QCOMPARE(current(2), QString());
    QCOMPARE(archive(0, 2), QStringLiteral("Boiler"));
    QCOMPARE(archive(1, 1), undef);
    // The view is told (through the filter); the other cells stay as they were.
    QCOMPARE(shown.count(), 1);
    QCOMPARE(dlg->currentTable()->model()->index(0, 1).data().toString(), QStringLiteral("Boiler"));
    QCOMPARE(dlg->currentModel()->text(1, 2), QStringLiteral("Loop alarm"));
    QCOMPARE(dlg->currentModel()->text(1, 3), QStringLiteral("night"));

    // A later tree holds device 77 as well.
    QJsonObject tree = QJsonDocument::fromJson(treeReply()).object();
    QJsonArray nodes = tree.value("array").toArray();
    nodes.append(deviceNode(4, "Pump", DeviceTypeXol2, 3, 77));
    tree.insert("array", nodes);
    reload(QJsonDocument(tree).toJson());
    QCOMPARE(current(1), QStringLiteral("Pump"));
    QCOMPARE(archive(1, 1), QStringLiteral("Pump"));
    QCOMPARE(current(0), QStringLiteral("Boiler"));
    // Neither list was asked for again.
    QCOMPARE(count("GET", "/api/alarms/"), lists);
    QCOMPARE(count("POST", "/api/arch_alarms/"), archives);
    QCOMPARE(script.seen.size(), 1);
}

// Without a sound output at start the client looks for one again each
// time an alarm starts (never on a mere status reply), tells the operator
// once, and plays on the output that comes. The sound's thread asks and
// answers later. (Its own looks every few seconds are put off past the
// end of the test, and alarms that come at once may each look: the asks
// counted here are those of the alarms.)
void TestAlarmExchange::soundOutputIsLookedForWhenAnAlarmStarts()
{
    AlarmSound::setRetryInterval(3600 * 1000);
    AlarmSound::setLookGap(1);
    const auto retries = qScopeGuard([] {
        AlarmSound::setRetryInterval(0);
        AlarmSound::setLookGap(0);
    });
    // Shared with the sound's thread, which may hold them past this test.
    auto output = std::make_shared<std::atomic<bool>>(false);
    auto asked = std::make_shared<std::atomic<int>>(0);
    fx->soundOutput = [output, asked] {
        ++*asked;
        return output->load();
    };
    build();
    reply();
    QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(asked->load(), 1, SoundWaitMs);
    QVERIFY(w->alarmSound()->outputName().isEmpty());
    LogCapture log;

    // The first alarm: the sound starts, without an output.
    bringAlarms({alarm(1, 20, 0)});
    reply();
    QVERIFY(w->isAlarmSoundPlaying());
    QTRY_COMPARE_WITH_TIMEOUT(w->statusBar()->currentMessage(), MainWindow::noSoundText(), SoundWaitMs);
    QCOMPARE(asked->load(), 2);
    // Status replies while it loops ask nothing.
    reply();
    reply();
    QVERIFY(soundSettled());
    QCOMPARE(asked->load(), 3);

    // New alarms, from the service and from a device page, look again and
    // find none: nothing is told again.
    w->statusBar()->clearMessage();
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 0)});
    QTRY_COMPARE_WITH_TIMEOUT(asked->load(), 4, SoundWaitMs);
    w->playAlarm(w->searchDescByDevId(20));
    QTRY_COMPARE_WITH_TIMEOUT(asked->load(), 5, SoundWaitMs);
    QVERIFY(soundSettled());
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
    QCOMPARE(log.count(QStringLiteral("an alarm without sound")), 1);

    // An output has come: the next alarm plays on it, and it is kept.
    *output = true;
    w->statusBar()->showMessage(MainWindow::noSoundText());
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 0), alarm(3, 20, 0)});
    QTRY_COMPARE_WITH_TIMEOUT(w->alarmSound()->outputName(), QStringLiteral("fake/output"), SoundWaitMs);
    QCOMPARE(asked->load(), 7);
    QVERIFY(w->isAlarmSoundPlaying());
    QVERIFY(w->statusBar()->currentMessage().isEmpty());
    QCOMPARE(log.count(QStringLiteral("a sound output was found")), 1);
    bringAlarms({alarm(4, 20, 0)});
    w->playAlarm(w->searchDescByDevId(20));
    QVERIFY(soundSettled());
    QCOMPARE(asked->load(), 7);
    QCOMPARE(w->alarmSound()->outputName(), QStringLiteral("fake/output"));
    QCOMPARE(log.count(QStringLiteral("an alarm without sound")), 1);
}

void TestAlarmExchange::failedListKeepsTheAlarms_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("hang");
    QTest::newRow("HTTP 500") << 500 << QByteArray(R"({"error":"db down"})") << false << false;
    QTest::newRow("connection dropped") << 200 << QByteArray() << true << false;
    QTest::newRow("time-out") << 200 << QByteArray() << false << true;
    QTest::newRow("not JSON") << 200 << QByteArray("<html>busy</html>") << false << false;
    QTest::newRow("empty body") << 200 << QByteArray() << false << false;
    QTest::newRow("an object, not a list") << 200 << QByteArray(R"({"alarms":[]})") << false << false;
}

// A reply that is no list says nothing about the alarms: the table, the
// blinking and the sound stay, and the next status reply asks again, even
// with the hash unchanged. Only a list replaces the table.
void TestAlarmExchange::failedListKeepsTheAlarms()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(bool, hang);
    archiveAlarms = json({alarm(11, 20, 0, "E")});
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 5)});
    reply();
    QVERIFY(w->isAlarmSoundPlaying());

    listFailure.status = status;
    listFailure.body = body;
    listFailure.drop = drop;
    listFailure.hang = hang;
    listFails = true;
    LogCapture log;
    const int gets = count("GET", "/api/alarms/");
    const int posts = count("POST", "/api/arch_alarms/");
    reply(QString::number(++hash));
    QTRY_VERIFY_WITH_TIMEOUT(log.contains("no alarm list"), 15000);
    // (The network layer may itself send a request again on a dropped connection.)
    const int failedGets = count("GET", "/api/alarms/");
    QVERIFY(failedGets > gets);
    QCOMPARE(dlg->currentRows().size(), 2);
    QVERIFY(dlg->hasUncontrolledAlarms());
    QVERIFY(dlg->form()->tabWidgetAlarms->isBlinking());
    QVERIFY(!pending(Rest::PathArchAlarms));
    reply();
    QVERIFY(w->isAlarmSoundPlaying());

    // The service answers again: the next reply, with the same hash, loads
    // the list; the filter the operator chose meanwhile stays.
    listFails = false;
    currentAlarms = json({alarm(1, 20, 0), alarm(2, 20, 5), alarm(3, 20, 0)});
    QComboBox *device = dlg->form()->comboBoxDeviceAlarms;
    device->setCurrentIndex(device->findData(20));
    reply(QString::number(hash));
    QTRY_COMPARE_WITH_TIMEOUT(count("GET", "/api/alarms/"), failedGets + 1, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(dlg->currentRows().size(), 3, TransferWaitMs);
    QCOMPARE(device->currentData().toInt(), 20);
    QTRY_COMPARE_WITH_TIMEOUT(count("POST", "/api/arch_alarms/"), posts + 1, TransferWaitMs);
    // And once loaded, the hash is nothing new any more.
    QVERIFY(allReplied(w->rest().networkManager()));
    reply(QString::number(hash));
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(count("GET", "/api/alarms/"), failedGets + 1);
    QCOMPARE(count("POST", "/api/arch_alarms/"), posts + 1);

    // An empty list is a list: no alarm is left, and the sound stops.
    currentAlarms = "[]";
    bringAlarms({});
    reply();
    QVERIFY(!w->isAlarmSoundPlaying());
}

void TestAlarmExchange::settingsHoldTheWindowBack_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("paused");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("sound");
    QTest::newRow("plain") << false << false << false << false << true << true;
    QTest::newRow("alarms disabled") << true << false << false << false << false << true;
    QTest::newRow("paused") << false << true << false << false << false << true;
    QTest::newRow("muted") << false << false << true << false << true << false;
    QTest::newRow("confirm ticked") << false << false << false << true << false << true;
}

void TestAlarmExchange::settingsHoldTheWindowBack()
{
    QFETCH(bool, disabled);
    QFETCH(bool, paused);
    QFETCH(bool, muted);
    QFETCH(bool, confirm);
    QFETCH(bool, shown);
    QFETCH(bool, sound);
    ProgramSettings &s = w->settingDialog()->settings();
    s.AlarmsDisabled = disabled;
    s.paused = paused;
    w->form()->actionMute->setChecked(muted);

    bringAlarms({alarm(1, 20, 0)});
    QCOMPARE(dlg->currentRows().size(), 1);                 // the tables reload in every case
    QCOMPARE(dlg->isVisible(), !disabled && !paused);
    dlg->hide();
    dlg->checkBoxConfirm()->setChecked(confirm);
    reply();
    QCOMPARE(dlg->isVisible(), shown);
    QCOMPARE(w->isAlarmSoundPlaying(), sound);

    // The "Alarms" action shows the window whatever the settings say.
    w->form()->actionAlarms->setEnabled(true);
    w->form()->actionAlarms->trigger();
    QVERIFY(dlg->isVisible());
}

void TestAlarmExchange::controlOfCurrentAlarms()
{
    bringAlarms({alarm(7, 20, 0), alarm(8, 20, 0)});
    // Before any row was chosen, "Control" sends nothing.
    const int requests = server->requests().size();
    dlg->form()->btnAcceptAlarms->click();
    QVERIFY(!pending(QStringLiteral("/api/alarms/0")));
    QCOMPARE(server->requests().size(), requests);

    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    myTableView *view = dlg->currentTable();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    QCOMPARE(dlg->selectedAlarm(ALARM_TAB_CURRENT), 8);
    const int gets = count("GET", "/api/alarms/");
    dlg->form()->btnAcceptAlarms->click();
    QTRY_COMPARE_WITH_TIMEOUT(count("PUT", "/api/alarms/8"), 1, TransferWaitMs);
    QCOMPARE(bodyOf(server->requests("PUT", "/api/alarms/8").first()), (QJsonObject{{"user_id", 2}}));
    // "ok": the current alarms are read again.
    QTRY_COMPARE_WITH_TIMEOUT(count("GET", "/api/alarms/"), gets + 1, TransferWaitMs);
    QCOMPARE(count("PUT", "/api/alarms/0"), 0);
}

void TestAlarmExchange::controlRepliesShowBoxes_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("held by a known user") << QByteArray(R"({"status":"error","user_id":5})")
                                          << int(QMessageBox::Warning) << "'night' took control of this alarm.";
    QTest::newRow("held by an unknown user") << QByteArray(R"({"status":"error","user_id":9})")
                                             << int(QMessageBox::Warning) << "'<undef>' took control of this alarm.";
    QTest::newRow("login with markup") << QByteArray(R"({"status":"error","user_id":6})")
                                       << int(QMessageBox::Warning) << "'<b>eve</b>' took control of this alarm.";
    // The alarm stays nobody's: the operator is told, never left to think
    // he holds it.
    QTest::newRow("error without user") << QByteArray(R"({"status":"error"})") << int(QMessageBox::Warning)
                                        << "Control of the alarm was not taken.\nThe service did not confirm it; try again.";
    QTest::newRow("no role") << QByteArray(R"({"status":"norole"})") << int(QMessageBox::Critical)
                             << "Access denied";
    QTest::newRow("no object") << QByteArray("[]") << int(QMessageBox::Warning)
                               << "Control of the alarm was not taken.\nThe service did not confirm it; try again.";
}

void TestAlarmExchange::controlRepliesShowBoxes()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, icon);
    QFETCH(QString, text);
    bringAlarms({alarm(7, 20, 0)});
    chooseCurrentRow(0);
    QCOMPARE(dlg->selectedAlarm(ALARM_TAB_CURRENT), 7);
    server->route("PUT", "/api/alarms/7", 200, answer);
    DialogScript script;
    // Texts from the service are never read as markup.
    int format = -1;
    script.push([&format](QDialog *d) {
        if (auto *box = qobject_cast<QMessageBox *>(d))
            format = box->textFormat();
        return DialogScript::button(QMessageBox::Ok)(d);
    });
    const int gets = count("GET", "/api/alarms/");
    dlg->form()->btnAcceptAlarms->click();
    QTRY_COMPARE_WITH_TIMEOUT(count("PUT", "/api/alarms/7"), 1, TransferWaitMs);
    if (icon) {
        QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
        QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
        QCOMPARE(script.seen.first().text, text);
        QCOMPARE(script.seen.first().icon, icon);
        QCOMPARE(format, int(Qt::PlainText));
    } else {
        QVERIFY(allReplied(w->rest().networkManager()));
        QVERIFY(script.seen.isEmpty());
    }
    QCOMPARE(count("GET", "/api/alarms/"), gets);             // no reload but after "ok"
}

void TestAlarmExchange::controlSendsNothingForAnAlarmNotShown_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("the alarm ended, the list is empty") << "ended";
    QTest::newRow("a filter hides the alarm") << "filtered";
}

void TestAlarmExchange::controlSendsNothingForAnAlarmNotShown()
{
    QFETCH(QString, why);
    bringAlarms({alarm(7, 20, 0)});
    chooseCurrentRow(0);
    QCOMPARE(dlg->selectedAlarm(ALARM_TAB_CURRENT), 7);
    if (why == QLatin1String("ended"))
        bringAlarms({});
    else
        dlg->form()->lineEditDescAlarms->setText(QStringLiteral("window"));
    QCOMPARE(dlg->currentTable()->model()->rowCount(), 0);
    QCOMPARE(dlg->shownSelectedAlarm(), 0);
    LogCapture log;
    dlg->form()->btnAcceptAlarms->click();
    QVERIFY(log.contains(QStringLiteral("no alarm shown selected; nothing sent")));
    QVERIFY(!pending(QStringLiteral("/api/alarms/7")));
    QCOMPARE(count("PUT", "/api/alarms/7"), 0);

    // Shown again, it is the one Control takes.
    if (why == QLatin1String("ended"))
        bringAlarms({alarm(7, 20, 0)});
    else
        dlg->form()->lineEditDescAlarms->clear();
    chooseCurrentRow(0);
    dlg->form()->btnAcceptAlarms->click();
    QTRY_COMPARE_WITH_TIMEOUT(count("PUT", "/api/alarms/7"), 1, TransferWaitMs);
}

void TestAlarmExchange::controlOfArchiveAlarms()
{
    archiveAlarms = json({alarm(11, 20, 0, "E"), alarm(12, 20, 5, "E"), alarm(13, 20, 0, "E")});
    bringAlarms({alarm(1, 20, 2)});
    QCOMPARE(dlg->archiveRows().size(), 3);
    QVERIFY(dlg->form()->tabWidgetAlarms->isBlinking());

    // Nothing selected, or only alarms under control: nothing to send.
    const int requests = server->requests().size();
    dlg->form()->btnControlArchive->click();
    QVERIFY(!pending(QStringLiteral("/api/arch_alarms/0")));
    dlg->archiveTable()->selectRow(1);
    dlg->form()->btnControlArchive->click();
    QVERIFY(!pending(QStringLiteral("/api/arch_alarms/0")));
    QCOMPARE(server->requests().size(), requests);

    // Everything selected: alarms under control stay out.
    dlg->archiveTable()->selectAll();
    const int posts = count("POST", "/api/arch_alarms/");
    dlg->form()->btnControlArchive->click();
    QTRY_COMPARE_WITH_TIMEOUT(count("PUT", "/api/arch_alarms/0"), 1, TransferWaitMs);
    QCOMPARE(bodyOf(server->requests("PUT", "/api/arch_alarms/0").last()),
             (QJsonObject{{"user_id", 2}, {"range", QJsonArray{11, 13}}}));
    // "ok": the archive is queried again.
    QTRY_COMPARE_WITH_TIMEOUT(count("POST", "/api/arch_alarms/"), posts + 1, TransferWaitMs);
}

void TestAlarmExchange::archiveQueryUsesTheArchiveFilters()
{
    Ui_AlarmsDialog *f = dlg->form();
    // Turning to the archive queries it at once.
    int posts = count("POST", "/api/arch_alarms/");
    f->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_ARCHIVE);
    QTRY_COMPARE_WITH_TIMEOUT(count("POST", "/api/arch_alarms/"), posts + 1, TransferWaitMs);
    f->comboBoxDeviceArchive->setCurrentIndex(f->comboBoxDeviceArchive->findData(20));
    f->comboBoxUserArch->setCurrentIndex(f->comboBoxUserArch->findData(5));
    f->lineEditDescArchive->setText(QStringLiteral("door"));
    f->comboBoxLimitArch->setCurrentIndex(0);
    posts = count("POST", "/api/arch_alarms/");
    const QDate dayBefore = QDate::currentDate();
    f->btnFilterArchive->click();
    const QDate dayAfter = QDate::currentDate();
    QTRY_COMPARE_WITH_TIMEOUT(count("POST", "/api/arch_alarms/"), posts + 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests("POST", "/api/arch_alarms/").last());
    // The program's today: the day before or after the click (they differ
    // only across midnight).
    const QDate today = QDate::fromString(body.value("to_date_time").toString().left(10), "yyyy-MM-dd");
    QVERIFY2(today == dayBefore || today == dayAfter, qPrintable(body.value("to_date_time").toString()));
    QCOMPARE(body, (QJsonObject{{"device_id", 20},
                                {"user_id", 5},
                                {"descr", "door"},
                                {"from_date_time", today.addDays(-2).toString("yyyy-MM-dd") + "T00:00:00"},
                                {"to_date_time", today.toString("yyyy-MM-dd") + "T23:59:59"},
                                {"count", 0}}));
}

void TestAlarmExchange::gotoDeviceOpensItsPage()
{
    GatewayDesc *boiler = w->searchDescByDevId(20);
    QVERIFY(boiler && boiler->form);
    emit dlg->sgnGotoDevice(20);
    QCOMPARE(w->deviceTab()->indexOf(boiler->form) >= 0, true);
    QVERIFY(w->isVisible());

    // A device the user may not view is refused; an unknown one is ignored.
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    emit dlg->sgnGotoDevice(30);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().text, QStringLiteral("No permission to view this device!"));
    const int tabs = w->deviceTab()->count();
    emit dlg->sgnGotoDevice(999);
    QCOMPARE(w->deviceTab()->count(), tabs);
    QCOMPARE(script.seen.size(), 1);
}

// "Goto" takes the operator to the device: the main window comes in front
// of the alarm window and stays there while the alarm is uncontrolled (the
// sound goes on); the next new alarm brings the alarm window back in front,
// and from then on every status reply does so again.
void TestAlarmExchange::gotoKeepsTheDeviceInFront()
{
    w->show();
    bringAlarms({alarm(1, 20, 0)});
    QVERIFY(dlg->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dlg));

    RaiseCount alarmsRaised(dlg);
    RaiseCount mainRaised(w);
    chooseCurrentRow(0);
    dlg->form()->btnGoto->click();
    QCOMPARE(mainRaised.count, 1);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w));

    // Status replies with the same alarms: the sound loops, the alarm window
    // stays where it is.
    reply();
    reply();
    QVERIFY(w->isAlarmSoundPlaying());
    QCOMPARE(alarmsRaised.count, 0);

    // A new alarm raises the alarm window above the main window again.
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 0)});
    QVERIFY(alarmsRaised.count > 0);
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(dlg));
    const int raised = alarmsRaised.count;
    reply();
    QVERIFY(alarmsRaised.count > raised);
}

void TestAlarmExchange::windowFollowsGeometryAndSettings()
{
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg));
    dlg->setGeometry(QRect(40, 50, 1000, 620));
    QTRY_COMPARE(w->settingDialog()->settings().FormSize, dlg->geometry());
    QCOMPARE(dlg->geometry().size(), QSize(1000, 620));
    dlg->hide();

    ProgramSettings &s = w->settingDialog()->settings();
    s.AlwaysOnTop = true;
    s.fontSize = 14;
    w->sltGlbSttChng();
    QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dlg->styleSheet().contains(QStringLiteral("font: 14pt")));
    QVERIFY(!dlg->isVisible());
    w->sltAlarms();
    QVERIFY(dlg->isVisible());
    s.AlwaysOnTop = false;
    w->sltAlarms();
    QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
    // Confirming the settings while the window is on show keeps it there.
    s.AlwaysOnTop = true;
    w->sltGlbSttChng();
    QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(dlg->isVisible());
}

void TestAlarmExchange::reshowStaysBeneathAModalDialog()
{
    ProgramSettings &s = w->settingDialog()->settings();
    s.AlwaysOnTop = true;
    QDialog modal(w);
    modal.setModal(true);
    modal.show();
    QVERIFY(QTest::qWaitForWindowExposed(&modal));
    QCOMPARE(QApplication::activeModalWidget(), &modal);

    // The window manager raises the dialog with the main window: the alarm
    // window belongs to the main window meanwhile (as a dialog of its
    // own), so that it stays between the two.
    const auto ownedBy = [this](const QWidget *owner) { return alarmsOwnedBy(owner); };

    // New alarms show the window, beneath the dialog, which keeps the keyboard.
    bringAlarms({alarm(1, 20, 0)});
    QVERIFY(dlg->isVisible());
    QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(ownedBy(w));
    QTRY_COMPARE(QApplication::activeWindow(), &modal);
    // So does the re-show of an alarm nobody controls.
    dlg->hide();
    reply();
    QVERIFY(dlg->isVisible());
    QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(ownedBy(w));
    QTRY_COMPARE(QApplication::activeWindow(), &modal);

    // The dialog closed, the alarm window is a window of its own again,
    // still on show; "Goto" puts the main window in front of it.
    modal.close();
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(ownedBy(nullptr));
    QVERIFY(dlg->isVisible());
    chooseCurrentRow(0);
    dlg->form()->btnGoto->click();
    QVERIFY(ownedBy(nullptr));
    QVERIFY(dlg->isVisible());
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w));
    // The next new alarm puts the window on top again.
    dlg->hide();
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 0)});
    QVERIFY(dlg->isVisible());
    QVERIFY(dlg->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(ownedBy(nullptr));

    // A modal dialog of its own owns nothing (the alarm window would cover
    // it): the window comes up beneath it all the same.
    QDialog lone;
    lone.setModal(true);
    lone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lone));
    reply();
    QVERIFY(dlg->isVisible());
    QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(ownedBy(nullptr));
    QTRY_COMPARE(QApplication::activeWindow(), &lone);
}

enum class ModalEnd {
    Closed,             // the modal dialog is closed
    Destroyed,          // deleted while on show
    BoxClosedFirst,     // a box it opened closes first, then the dialog
    DialogClosedFirst,  // a second modal dialog of the main window stays open a while
    LoneStays,          // a modal dialog without parent (the login dialog) stays open a while
    AlarmsClosed,       // the operator closed the alarm window meanwhile
};
Q_DECLARE_METATYPE(ModalEnd)

void TestAlarmExchange::windowIsItsOwnOnceNoModalIsOpen_data()
{
    QTest::addColumn<ModalEnd>("end");
    QTest::addColumn<bool>("alwaysOnTop");
    QTest::newRow("closed, on top") << ModalEnd::Closed << true;
    QTest::newRow("closed") << ModalEnd::Closed << false;
    QTest::newRow("destroyed, on top") << ModalEnd::Destroyed << true;
    QTest::newRow("box closed first, on top") << ModalEnd::BoxClosedFirst << true;
    QTest::newRow("dialog closed first, on top") << ModalEnd::DialogClosedFirst << true;
    QTest::newRow("lone modal stays, on top") << ModalEnd::LoneStays << true;
    QTest::newRow("alarm window closed, on top") << ModalEnd::AlarmsClosed << true;
}

// Once no modal dialog is open any more, the alarm window that came up
// beneath one (as a dialog of the main window, without the stays-on-top
// hint) is a window of its own again: on show as it was, where it was,
// with the hint as AlwaysOnTop says, and without taking the activation
// from the window the operator is back in.
void TestAlarmExchange::windowIsItsOwnOnceNoModalIsOpen()
{
    QFETCH(ModalEnd, end);
    QFETCH(bool, alwaysOnTop);
    w->settingDialog()->settings().AlwaysOnTop = alwaysOnTop;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto settings = std::make_unique<QDialog>(w);
    settings->setModal(true);
    settings->show();
    QVERIFY(QTest::qWaitForWindowExposed(settings.get()));
    // A new alarm while the dialog is open.
    bringAlarms({alarm(1, 20, 0)});
    QVERIFY(dlg->isVisible());
    QVERIFY(alarmsOwnedBy(w));
    QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
    const QRect geometry(30, 40, 990, 600);
    dlg->setGeometry(geometry);
    ShowLog shows(dlg);

    // Placed again only once the code that closed a window has returned.
    const auto settle = [] { QCoreApplication::sendPostedEvents(); };
    const auto stillBeneathAModal = [&](const QWidget *owner) {
        QVERIFY(QApplication::activeModalWidget());
        QVERIFY(alarmsOwnedBy(owner));
        QVERIFY(!(dlg->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(dlg->isVisible());
    };
    std::unique_ptr<QDialog> second;
    switch (end) {
    case ModalEnd::Closed:
    case ModalEnd::AlarmsClosed:
        if (end == ModalEnd::AlarmsClosed)
            dlg->close();
        settings->close();
        break;
    case ModalEnd::Destroyed:
        settings.reset();
        break;
    case ModalEnd::BoxClosedFirst:
    case ModalEnd::DialogClosedFirst:
    case ModalEnd::LoneStays: {
        QWidget *parent = end == ModalEnd::BoxClosedFirst    ? static_cast<QWidget *>(settings.get())
                          : end == ModalEnd::DialogClosedFirst ? static_cast<QWidget *>(w)
                                                               : nullptr;
        second = std::make_unique<QDialog>(parent);
        second->setModal(true);
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        // The alarm comes up again beneath the top one.
        reply();
        QDialog *first = end == ModalEnd::BoxClosedFirst ? second.get() : settings.get();
        QDialog *last = first == settings.get() ? second.get() : settings.get();
        first->close();
        settle();
        stillBeneathAModal(end == ModalEnd::LoneStays ? nullptr : static_cast<QWidget *>(w));
        if (QTest::currentTestFailed())
            return;
        last->close();
        break;
    }
    }
    QVERIFY(!QApplication::activeModalWidget());
    settle();
    QVERIFY(alarmsOwnedBy(nullptr));
    QCOMPARE(bool(dlg->windowFlags() & Qt::WindowStaysOnTopHint), alwaysOnTop);
    QCOMPARE(dlg->isVisible(), end != ModalEnd::AlarmsClosed);
    QCOMPARE(dlg->geometry(), geometry);
    // Shown again (the change of owner hides it), never to take the activation.
    if (end != ModalEnd::AlarmsClosed)
        QVERIFY(!shows.withoutActivating.isEmpty());
    QVERIFY2(!shows.withoutActivating.contains(false), qPrintable(QString::number(shows.withoutActivating.size())));
}

void TestAlarmExchange::lateListAfterLogoutNamesNoGoneDevice()
{
    // The tree goes with the logout; a current-alarm reply still on its way
    // must not reach the removed devices.
    w->sltLogInOut(false);
    QVERIFY(!w->searchDescByDevId(20));
    ObjREST late;
    late.body = json({alarm(1, 20, 0)});
    w->getRESTAlarms(&late);
    QCOMPARE(dlg->currentModel()->text(0, 1), QStringLiteral("<undef>"));
}

// The alarms belong to the session: a logout empties both tables, stops
// the sound and drops the list requests still on their way, so the next
// login neither shows nor sounds the previous session's alarms.
void TestAlarmExchange::logoutClearsTheAlarms()
{
    archiveAlarms = json({alarm(11, 20, 0, "E")});
    bringAlarms({alarm(1, 20, 0)});
    chooseCurrentRow(0);
    reply();
    QVERIFY(w->isAlarmSoundPlaying());
    QVERIFY(dlg->form()->tabWidgetAlarms->isBlinking());
    w->sltGetFilterCurrAlarms();
    QVERIFY(pending(Rest::PathAlarms));

    w->sltLogInOut(false);
    QCOMPARE(dlg->currentRows().size(), 0);
    QCOMPARE(dlg->archiveRows().size(), 0);
    QCOMPARE(dlg->currentModel()->rowCount(), 0);
    QVERIFY(!dlg->hasUncontrolledAlarms());
    QVERIFY(!dlg->form()->tabWidgetAlarms->isBlinking());
    QCOMPARE(dlg->selectedAlarm(ALARM_TAB_CURRENT), 0);
    QVERIFY(!w->isAlarmSoundPlaying());
    QVERIFY(!pending(Rest::PathAlarms));
    // A status reply before the next list comes in has nothing to sound.
    reply();
    QVERIFY(!w->isAlarmSoundPlaying());
}

// Thousands of alarms: every row in both tables, the window and the sound
// as for a few, and the log holds as many lines as for a few.
void TestAlarmExchange::manyAlarmsInOneReply()
{
    auto rows = [](int count) {
        QJsonArray array;
        for (int i = 0; i < count; ++i)
            array.append(alarm(1 + i, i % 3 ? 20 : 404, i % 2 ? 0 : 5,
                               i % 4 ? QString() : QStringLiteral("2026-12-14 11:00:00")));
        return array;
    };
    // The first reply also brings the window up: the other two compare.
    int lines[3] = {0, 0, 0};
    const int counts[3] = {4, 4, 2500};
    // The sound's answers (from its own thread) fall in the round they answer.
    QVERIFY(soundSettled());
    for (int i = 0; i < 3; ++i) {
        archiveAlarms = json(rows(counts[i]));
        LogCapture log;
        bringAlarms(rows(counts[i]));
        QTRY_COMPARE_WITH_TIMEOUT(dlg->archiveModel()->rowCount(), counts[i], TransferWaitMs);
        QVERIFY(soundSettled());
        // The program's own lines (they carry their source file); the
        // platform's notes, as on a raise of a window, are not counted.
        const QList<LogCapture::Entry> entries = log.entries();
        lines[i] = int(std::count_if(entries.cbegin(), entries.cend(),
                                     [](const LogCapture::Entry &e) { return !e.file.isEmpty(); }));
    }
    const int few = lines[1];
    const int many = lines[2];
    // (The sound may start in either; no line is written per row.)
    QVERIFY2(many <= few, qPrintable(QStringLiteral("%1 lines for 2500 rows, %2 for 4").arg(many).arg(few)));

    QVERIFY(dlg->isVisible());
    QCOMPARE(dlg->currentModel()->rowCount(), 2500);
    QCOMPARE(dlg->currentModel()->text(2498, 1), QStringLiteral("Boiler"));
    QCOMPARE(dlg->currentModel()->text(2499, 1), QStringLiteral("<undef>"));
    QCOMPARE(dlg->currentModel()->text(2499, 2), QStringLiteral("Loop alarm"));
    QCOMPARE(dlg->currentModel()->text(2498, 3), QStringLiteral("night"));
    QCOMPARE(dlg->currentModel()->text(2499, 3), QString());
    QCOMPARE(dlg->archiveModel()->text(2496, 1), QStringLiteral("2026-12-14 11:00:00"));
    QVERIFY(dlg->form()->tabWidgetAlarms->isBlinking());
    reply();
    QVERIFY(w->isAlarmSoundPlaying());
}

// The alarm lists may be long: a reply still coming in is not cut at the
// deadline of short replies, only at the long one.
void TestAlarmExchange::slowLongListsAreTaken()
{
    w->rest().setDeadlines(300, 30000);
    archiveAlarms = json({alarm(11, 20, 0, "E"), alarm(12, 20, 5, "E")});
    trickleMs = 4;   // a few hundred bytes each: well past 300 ms
    QElapsedTimer took;
    took.start();
    bringAlarms({alarm(1, 20, 0), alarm(2, 20, 5)});
    QTRY_COMPARE_WITH_TIMEOUT(dlg->archiveRows().size(), 2, TransferWaitMs);
    QVERIFY2(took.elapsed() > 300, "the lists came too fast to show the deadline");
}

QTEST_MAIN(TestAlarmExchange)
#include "tst_alarmexchange.moc"
