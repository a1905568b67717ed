/*
 * Drives the application's main window through start, tray use, collapse, role changes and exit,
 * and checks what the operator sees and what is stored. Each test row gets its own
 * MainWindowFixture and takes its window from the fixture's create(); the two tests that follow a
 * value across a restart call create() a second time. Exits run through full_quit, whose modal
 * boxes are answered by a DialogScript that must hold its answers before the call. The results are
 * then read from the script's seen list, a LogCapture, QSettings or the fixture's credentials.
 */
#include "alarmsdialog.h"
#include "alarmsound.h"
#include "dialogscript.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "messageboxes.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "ui_MainWindow.h"
#include "waitlimits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

// Qt Test finds the cases through the private slots: a slot named like another one plus _data
// supplies the rows for it, so the two names must change together.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void stateAfterConstruction();
    void missingSoundOutputIsToldOnce();
    void actionTable_data();
    void actionTable();
    void toolBarOrder();
    void trayMenuAndActivation();
    void minMaxCollapseRestoresTheWidth();
    void closeHidesToTheTray();
    void exitCancelWritesNothing();
    void exitOkWritesEverySetting();
    void failedSaveIsReported();
    void exitAfterASessionIsQuiet();
    void lostSmtpPasswordIsTold_data();
    void lostSmtpPasswordIsTold();
    void settingsAreAppliedAtStart();
    void roleTable_data();
    void roleTable();
    void aboutReplacesThePreviousDialog();

private:
    // A plain pointer to what holder owns, valid between init() and cleanup().
    MainWindowFixture *fx = nullptr;
    // The owner of the fixture; resetting it is what ends the fixture's life.
    std::unique_ptr<MainWindowFixture> holder;
};

// Runs before each test function, and before each single row of the table-driven ones, so a row
// never meets the fixture object of the row before it.
void TestMainWindow::init()
{
    holder = std::make_unique<MainWindowFixture>();
    fx = holder.get();
}

// Runs after a failed test as well, because a failing check merely returns from the test function.
// The fixture is therefore taken down here and not at the end of each test.
void TestMainWindow::cleanup()
{
    holder.reset();
    fx = nullptr;
}

// Pins down the state right after construction, before the window is shown and before anybody logs
// in. Other tests here start from the same state.
void TestMainWindow::stateAfterConstruction()
{
    MainWindow &w = fx->create();
    QVERIFY(w.isPolling());
    QVERIFY(!w.isLoggedIn());
    QCOMPARE(w.userId(), 0);
    QCOMPARE(w.deviceRole(), 0);
    // The timer has to exist already, but must not tick yet.
    QVERIFY(w.statusTimer());
    QVERIFY(!w.statusTimer()->isActive());
    QVERIFY(w.alarmsDialog());
    QVERIFY(!w.alarmsDialog()->isVisible());
    // Nobody is logged in yet: the title claims no connection.
    QCOMPARE(w.windowTitle(), QStringLiteral("XOL Zevaved"));
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
    QVERIFY(w.tcpServer().isListening());
    QVERIFY(!questionBoxOpen);
    QVERIFY(!w.isAlarmSoundPlaying());
    // The sound object may be absent here, so its state is asked for only when there is one.
    if (AlarmSound *sound = w.alarmSound())
        QVERIFY(!sound->isPlaying());
    QCOMPARE(w.form()->treeWidget->columnCount(), 11);
    QVERIFY(w.form()->treeWidget->isHeaderHidden());
    QCOMPARE(w.form()->treeWidget->contextMenuPolicy(), Qt::CustomContextMenu);
    // "<" marks the expanded window; minMaxCollapseRestoresTheWidth follows the button to ">" and
    // back.
    QCOMPARE(w.form()->MINMAX->text(), QStringLiteral("<"));
    QCOMPARE(w.loginDialog()->parent(), &w);
    // Compares pointers: the REST client and the window must share one login dialog and not hold
    // two.
    QCOMPARE(w.rest().loginDialog(), w.loginDialog());
    QCOMPARE(w.minimumWidth(), 1300);
}

// Without a sound output (no sound server here, as a rule) the window says
// so once, and the audio back end's own complaints are no warnings.
void TestMainWindow::missingSoundOutputIsToldOnce()
{
    // Capturing starts before create(), so messages written while the window is being built are
    // counted too.
    LogCapture log;
    MainWindow &w = fx->create();
    // The window's question was asked first: its answer comes first.
    QSignalSpy probed(w.alarmSound(), &AlarmSound::probed);
    // The spy is connected before this call, so the answer cannot slip past it.
    w.alarmSound()->probe();
    QVERIFY(probed.wait(SoundWaitMs));
    const bool found = probed.last().at(0).toBool();
    // Whether the machine has a sound output is not known beforehand, so the probe's answer picks
    // the expectation: found gives 0 messages, not found gives exactly 1.
    QCOMPARE(log.count(QStringLiteral("no sound output found")), found ? 0 : 1);
    // An entry that names PulseAudio or ALSA passes at debug level only; an entry that names
    // neither passes at any level. The search is case-sensitive.
    for (const LogCapture::Entry &e : log.entries())
        QVERIFY2(e.type == QtDebugMsg || !(e.text.contains(QLatin1String("PulseAudio")) || e.text.contains(QLatin1String("ALSA"))),
                 qPrintable(e.text));
}

// One row for each action, as it stands in a new window. The name is the object name used for the
// lookup, and an empty shortcut means that the action has none.
void TestMainWindow::actionTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("visible");
    QTest::newRow("reload") << "actionReloadObjects" << "sltReloadObjects" << "Ctrl+F" << false << true << true;
    QTest::newRow("add object") << "actionAddObject" << "Add Object" << "Ctrl+O" << false << true << true;
    QTest::newRow("add device") << "actionAddDevice" << "Add Device" << "Ctrl+D" << false << true << true;
    QTest::newRow("stop") << "actionstop_communicating" << "Stop/Start communicating" << "Ctrl+C" << false << true << true;
    QTest::newRow("edit") << "actionEdit" << "Edit" << "Ctrl+E" << false << true << true;
    QTest::newRow("delete") << "actionDelete" << "Delete" << "Ctrl+R" << false << true << true;
    QTest::newRow("collapse") << "actionCollapse" << "Collapse" << "" << false << true << true;
    // The one action that starts hidden; it is disabled as well.
    QTest::newRow("confirm") << "actionConfirmAlarm" << "Confirm Alarm" << "" << false << false << false;
    QTest::newRow("history") << "actionHistory" << "History" << "" << false << true << true;
    QTest::newRow("alarms") << "actionAlarms" << "Alarms" << "Ctrl+A" << false << true << true;
    // Shown but disabled, which is why enabled and visible are separate columns.
    QTest::newRow("notification") << "actionNotification" << "Notification" << "" << false << false << true;
    QTest::newRow("settings") << "actionSettings" << "Settings" << "" << false << true << true;
    QTest::newRow("users") << "actionUsers" << "Users" << "" << false << true << true;
    QTest::newRow("mute") << "actionMute" << "Mute" << "Ctrl+M" << true << true << true;
    QTest::newRow("info") << "actionInfo" << "Info" << "" << false << true << true;
    QTest::newRow("exit") << "actionExit" << "Exit" << "" << false << true << true;
    QTest::newRow("login") << "actionLogin" << "Login" << "" << true << true << true;
}

// Looks the action up by its object name in the window's children. A renamed action gives a null
// pointer, and the QVERIFY stops the row before that pointer is used.
void TestMainWindow::actionTable()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(bool, checkable);
    QFETCH(bool, enabled);
    QFETCH(bool, visible);
    MainWindow &w = fx->create();
    auto *action = w.findChild<QAction *>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    // toString() without an argument gives the portable form, so the table's "Ctrl+F" holds on
    // each platform.
    QCOMPARE(action->shortcut().toString(), shortcut);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isEnabled(), enabled);
    QCOMPARE(action->isVisible(), visible);
    // The checkable actions, Mute and Login, must start unchecked.
    if (checkable)
        QVERIFY(!action->isChecked());
}

// Flattens the tool bar into a list of object names with "|" for a separator. One comparison of
// the whole list then catches a missing, an added and a moved entry alike.
void TestMainWindow::toolBarOrder()
{
    MainWindow &w = fx->create();
    QStringList names;
    for (QAction *a : w.form()->mainToolBar->actions())
        names << (a->isSeparator() ? QStringLiteral("|") : a->objectName());
    // 17 actions and 4 separators. actionConfirmAlarm is in the list although it starts hidden,
    // since actions() returns invisible actions too.
    const QStringList expected = {
        "actionReloadObjects", "actionAddObject", "actionAddDevice", "actionstop_communicating", "|",
        "actionEdit", "actionDelete", "|", "actionCollapse", "actionConfirmAlarm", "actionHistory",
        "actionAlarms", "|", "actionNotification", "actionSettings", "actionUsers", "actionMute", "|",
        "actionInfo", "actionExit", "actionLogin"};
    QCOMPARE(names, expected);
}

// Checks the menu's entries first, then walks through the activation reasons in an order where
// each step relies on the visibility left by the one before.
void TestMainWindow::trayMenuAndActivation()
{
    MainWindow &w = fx->create();
    QStringList entries;
    for (QAction *a : w.trayMenu()->actions())
        entries << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(entries, (QStringList{"&Hide", "&Expand", "|", "&Exit"}));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Trigger hides the visible window, Context must leave it hidden, and DoubleClick brings it
    // back.
    w.iconActivated(QSystemTrayIcon::Trigger);
    QVERIFY(!w.isVisible());
    w.iconActivated(QSystemTrayIcon::Context);
    QVERIFY(!w.isVisible());
    w.iconActivated(QSystemTrayIcon::DoubleClick);
    QVERIFY(w.isVisible());

    // "&Exit" from the tray: hidden first, then asked; Cancel keeps it hidden.
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Cancel));
    // The script is filled before this line because trigger() returns only after the exit question
    // has been answered. The last entry is "&Exit", as the list comparison above has shown.
    w.trayMenu()->actions().last()->trigger();
    QVERIFY(!w.isVisible());
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().text, QStringLiteral("Exit the application?"));
}

void TestMainWindow::minMaxCollapseRestoresTheWidth()
{
    MainWindow &w = fx->create();
    w.resize(1500, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The width is read back after the window is exposed, since a window manager may grant
    // something other than the 1500 asked for.
    const int width = w.geometry().width();
    w.form()->MINMAX->click();
    QCOMPARE(w.form()->MINMAX->text(), QStringLiteral(">"));
    // Equal minimum and maximum fix the width: at 308 for both the operator cannot drag the
    // collapsed window wider.
    QCOMPARE(w.minimumWidth(), 308);
    QCOMPARE(w.maximumWidth(), 308);
    QVERIFY(!w.form()->widgetDevTab->isVisible());
    w.form()->MINMAX->click();
    QCOMPARE(w.form()->MINMAX->text(), QStringLiteral("<"));
    QVERIFY(w.form()->widgetDevTab->isVisible());
    QCOMPARE(w.minimumWidth(), 1300);
    // QWIDGETSIZE_MAX is Qt's value for "no limit". Had the maximum stayed at 308, the old width
    // could not come back.
    QCOMPARE(w.maximumWidth(), QWIDGETSIZE_MAX);
    // Retries for a while, because a resize may take effect only after further events. With 1500
    // granted, the width goes 1500, 308, 1500.
    QTRY_COMPARE(w.geometry().width(), width);
}

void TestMainWindow::closeHidesToTheTray()
{
    MainWindow &w = fx->create();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // close() returns false when the close event is ignored: the window hides but refuses to be
    // closed.
    QVERIFY(!w.close());
    QVERIFY(!w.isVisible());
    QVERIFY(w.close());   // a hidden window accepts; nothing else happens
    QVERIFY(!w.isVisible());
}

void TestMainWindow::exitCancelWritesNothing()
{
    MainWindow &w = fx->create();
    // Changes a setting first, so that there is something an unwanted save would write; the key's
    // absence below would prove little otherwise.
    w.settingDialog()->settings().fontSize = 13;
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Cancel));
    QSignalSpy quit(qApp, &QCoreApplication::aboutToQuit);
    // Calls the slot by name through the meta-object, so it need not be accessible to the test.
    // Within one thread the call is direct and returns after the box has been answered.
    QMetaObject::invokeMethod(&w, "full_quit");
    QCOMPARE(script.seen.size(), 1);
    // A separate QSettings object with the organisation and application name under which
    // exitOkWritesEverySetting finds the saved values.
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    QVERIFY(!settings.contains(QStringLiteral("MainWindow/fontSize")));
}

// Follows values through a whole cycle: they are changed in one window, saved by a confirmed exit,
// checked in the stores, and read again by a second window from the same fixture.
void TestMainWindow::exitOkWritesEverySetting()
{
    {
        MainWindow &w = fx->create();
        ProgramSettings &s = w.settingDialog()->settings();
        s.fontSize = 12;
        s.treeIconSize = 2;
        s.gatInterval = 7;
        s.servAddr = QStringLiteral("http://10.1.2.3:3000");
        w.notificationSettings().smtp_password = QStringLiteral("s3cret");
        w.notificationSettings().smtpPasswordKnown = true;
        w.notificationSettings().phone_1 = QStringLiteral("+380441234567");
        DialogScript script;
        script.push(DialogScript::button(QMessageBox::Ok));
        QMetaObject::invokeMethod(&w, "full_quit");
        QCOMPARE(script.seen.size(), 1);
    }
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    QCOMPARE(settings.value(QStringLiteral("MainWindow/fontSize")).toInt(), 12);
    QCOMPARE(settings.value(QStringLiteral("MainWindow/gatInterval")).toInt(), 7);
    // The SMTP password must go to the credential store and leave no copy in the settings file, so
    // both places are checked.
    QVERIFY(!settings.contains(QStringLiteral("MainWindow/ModemWork/smtp_password")));
    QCOMPARE(fx->credentials().entries().value(QStringLiteral("smtp_password")), QStringLiteral("s3cret"));

    // And back at the next start.
    MainWindow &again = fx->create();
    const ProgramSettings &s = again.settingDialog()->settings();
    QCOMPARE(s.fontSize, 12);
    QCOMPARE(s.treeIconSize, 2);
    // Icon index 2 stands for 20 x 20 pixels; without a saved value it is 28 x 28, as
    // settingsAreAppliedAtStart shows. A saved index that was not applied would therefore be
    // noticed here.
    QCOMPARE(again.form()->treeWidget->iconSize(), QSize(20, 20));
    QCOMPARE(again.form()->mainToolBar->iconSize(), QSize(20, 20));
    QCOMPARE(again.windowTitle(), QStringLiteral("XOL Zevaved"));
    // The address has to reach the REST client, not just the settings object.
    QCOMPARE(again.rest().serverAddress(), QStringLiteral("http://10.1.2.3:3000"));
    QCOMPARE(again.notificationSettings().phone_1, QStringLiteral("+380441234567"));
    QCOMPARE(again.notificationSettings().smtp_password, QStringLiteral("s3cret"));
}

// The window is created while the settings path is still usable; the path is blocked only
// afterwards, so that the save at exit is what fails.
void TestMainWindow::failedSaveIsReported()
{
    MainWindow &w = fx->create();
    // The settings file cannot be written: a directory stands in its place.
    const QString file = QSettings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor")).fileName();
    // A regular file of that name would keep mkpath() from creating the directory, so it goes
    // first.
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));   // exit
    script.push(DialogScript::button(QMessageBox::Ok));   // the report
    QMetaObject::invokeMethod(&w, "full_quit");
    // Two boxes in this order: the exit question at index 0, then the report at index 1.
    QCOMPARE(script.seen.size(), 2);
    QCOMPARE(script.seen.at(1).icon, int(QMessageBox::Warning));
    QVERIFY2(script.seen.at(1).text.contains(QLatin1String("could not be saved")),
             qPrintable(script.seen.at(1).text));
    // Clears the path again, so that a settings file can be written there later.
    QDir(file).removeRecursively();
}

// Exit after a session takes the tree down without a complaint of the
// toolkit about its rows. Pages open in two folders: as the first
// folder's page goes, its tab hands over to a page of the other folder,
// whose row (not the first of its folder) must not become the tree's
// current row while the rows are being taken out.
void TestMainWindow::exitAfterASessionIsQuiet()
{
    fx->useFakeServer();
    MainWindow &w = fx->create();
    // Builds one tree entry as JSON. Type 0 is a folder without a device part; any other type gets
    // a "<device>" object whose device_id is ten times the tree id, so entry 4 carries device 40.
    const auto node = [](int id, const QString &name, int type, int parent, int preceding) {
        QJsonObject n{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", parent}, {"preceding", preceding}};
        if (type != 0)
            n.insert("<device>", QJsonObject{{"device_id", id * 10}, {"ipaddr", "127.0.0.1"}, {"descrpt", name},
                                             {"stop_comm", 1}, {"dev_role", 7}});
        return n;
    };
    // Network (1) holds North (2) and South (3). Host N (4) lies in North, Host S1 (5) and Host S2
    // (6) in South. The last argument of node() names the sibling before the entry, with 0 for the
    // first: 6 follows 5, and 3 follows 2.
    QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{node(1, "Network", 0, 0, 0), node(2, "North", 0, 1, 0), node(3, "South", 0, 1, 2),
                             node(4, "Host N", 5, 2, 0), node(5, "Host S1", 5, 3, 0),
                             node(6, "Host S2", 5, 3, 5)}}}).toJson()));
    // Stopped so that no status tick runs while the event loop turns below.
    w.statusTimer()->stop();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // One page from each folder. Entry 6 is the second row of South, the case the comment above
    // the test speaks of; with 5 it would not arise.
    for (int id : {4, 6})
        w.openTabDevice(w.searchDesc(id));
    QCOMPARE(w.deviceTab()->count(), 2);

    // Started only now, so that messages from building the tree and opening the pages do not
    // count.
    LogCapture log;
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    QMetaObject::invokeMethod(&w, "full_quit");
    QCOMPARE(script.seen.size(), 1);
    // After full_quit the window object still exists, but its tree must already be empty.
    QVERIFY(!w.rootTreeItem());
    QCOMPARE(w.form()->treeWidget->topLevelItemCount(), 0);
    // Destroys the window while the capture is still running, so complaints from its destruction
    // are caught too. The reference w must not be used after this.
    fx->destroy();
    QVERIFY2(!log.contains(QStringLiteral("Invalid index")), qPrintable(log.all().right(2000)));
}

// lost is the expected result: true only where the store fails and the password was changed. A
// failing store alone must stay silent.
void TestMainWindow::lostSmtpPasswordIsTold_data()
{
    QTest::addColumn<bool>("storeWorks");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("lost");
    QTest::newRow("changed password saved") << true << true << false;
    QTest::newRow("store fails, password as at start") << false << false << false;
    QTest::newRow("store fails, changed password") << false << true << true;
}

// A changed SMTP password that the credential store does not take at exit
// is lost: the operator is told with a warning during the exit.
// A password that the store still holds as it was is no loss and no box.
void TestMainWindow::lostSmtpPasswordIsTold()
{
    QFETCH(bool, storeWorks);
    QFETCH(bool, changed);
    QFETCH(bool, lost);
    const QString entry = QStringLiteral("smtp_password");
    // Written before create(), so that the window finds the old password when it starts.
    fx->credentials().write(entry, QStringLiteral("old-pw"));
    {
        MainWindow &w = fx->create();
        QCOMPARE(w.notificationSettings().smtp_password, QStringLiteral("old-pw"));
        if (changed)
            w.notificationSettings().smtp_password = QStringLiteral("new-pw");
        // Switched only after the window has read the password; an earlier failure would test the
        // start and not the exit.
        fx->credentials().setAvailable(storeWorks);
        DialogScript script;
        script.push(DialogScript::button(QMessageBox::Ok));   // exit
        script.push(DialogScript::button(QMessageBox::Ok));   // the warning, if any
        QMetaObject::invokeMethod(&w, "full_quit");
        // The second answer is a spare in the rows without a loss. The seen list counts boxes that
        // were shown, so it stays at 1 there.
        QCOMPARE(script.seen.size(), lost ? 2 : 1);
        if (lost) {
            const DialogScript::Seen &box = script.seen.at(1);
            QCOMPARE(box.icon, int(QMessageBox::Warning));
            QVERIFY2(box.text.contains(QLatin1String("SMTP password"))
                         && box.text.contains(QLatin1String("credential store not available")),
                     qPrintable(box.text));
            // The warning may name the password entry but must not reveal the password.
            QVERIFY(!box.text.contains(QLatin1String("new-pw")));
        }
        QCOMPARE(script.unexpected, 0);
    }
    // What the next start finds: a lost change is indeed gone.
    fx->credentials().setAvailable(true);
    MainWindow &again = fx->create();
    // The new password is found only if it was changed and the store took it. In the third row the
    // store refused it, so "old-pw" comes back.
    QCOMPARE(again.notificationSettings().smtp_password,
             storeWorks && changed ? QStringLiteral("new-pw") : QStringLiteral("old-pw"));
}

void TestMainWindow::settingsAreAppliedAtStart()
{
    MainWindow &w = fx->create();
    // Empty store: icon index 4 gives 28 x 28 on the tree and the tool bar;
    // the alarm window takes its default geometry.
    QCOMPARE(w.form()->treeWidget->iconSize(), QSize(28, 28));
    QCOMPARE(w.form()->mainToolBar->iconSize(), QSize(28, 28));
    QCOMPARE(w.alarmsDialog()->geometry().size(), QSize(960, 610));
}

// login is both the input to setActionEnable() and the expected state of the actions that follow
// the login; objects, roles and usersTip are expectations alone. Role 0 occurs with user 2 and
// with user 5 and gives different results, so the user id counts besides the role. User 2 keeps
// objects and roles even when logged out.
void TestMainWindow::roleTable_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("login");
    QTest::addColumn<bool>("objects");
    QTest::addColumn<bool>("roles");
    QTest::addColumn<QString>("usersTip");
    QTest::newRow("admin, logged out") << 2 << 0 << false << true << true << "Availables Users";
    QTest::newRow("admin") << 2 << 0 << true << true << true << "Availables Users";
    QTest::newRow("config role") << 5 << 4 << true << true << false << "Change password";
    QTest::newRow("management only") << 5 << 3 << true << false << false << "Change password";
    QTest::newRow("no role, logged out") << 5 << 0 << false << false << false << "Change password";
}

// Sets user and role first: setActionEnable() receives nothing but the login flag, so what depends
// on the user must have been stored before it.
void TestMainWindow::roleTable()
{
    QFETCH(int, userId);
    QFETCH(int, role);
    QFETCH(bool, login);
    QFETCH(bool, objects);
    QFETCH(bool, roles);
    QFETCH(QString, usersTip);
    MainWindow &w = fx->create();
    Ui::MainWindow *ui = w.form();
    w.setUserAndRole(userId, role);
    w.setUsersToolTip(userId);
    w.setActionEnable(login);
    for (QAction *a : {ui->actionReloadObjects, ui->actionCollapse, ui->actionHistory, ui->actionAlarms,
                       ui->actionUsers, ui->actionMute})
        QCOMPARE(a->isEnabled(), login);
    // These stay usable in every row, so a logged-out operator can still log in, change settings
    // or exit.
    for (QAction *a : {ui->actionSettings, ui->actionInfo, ui->actionExit, ui->actionLogin})
        QVERIFY(a->isEnabled());
    // Disabled in every row, even for the logged-in admin: being logged in is not enough for them.
    for (QAction *a : {ui->actionConfirmAlarm, ui->actionNotification, ui->actionstop_communicating})
        QVERIFY(!a->isEnabled());
    for (QAction *a : {ui->actionAddObject, ui->actionAddDevice})
        QCOMPARE(a->isEnabled(), objects);
    // Without a tree no row is current: there is nothing to edit or delete.
    for (QAction *a : {ui->actionEdit, ui->actionDelete})
        QVERIFY(!a->isEnabled());
    QCOMPARE(w.actionUserRoles()->isEnabled(), roles);
    QVERIFY(w.actionSipSubscribers()->isEnabled());
    QCOMPARE(ui->actionUsers->toolTip(), usersTip);
}

void TestMainWindow::aboutReplacesThePreviousDialog()
{
    MainWindow &w = fx->create();
    w.form()->actionInfo->trigger();
    QDialog *first = w.findChild<QDialog *>(QStringLiteral("About"));
    QVERIFY(!first);   // the About dialog has no parent
    // Without a parent the dialog can be found only among the application's top-level widgets, so
    // they are filtered by object name and visibility.
    QList<QWidget *> before;
    for (QWidget *tl : QApplication::topLevelWidgets())
        if (tl->objectName() == QLatin1String("About") && tl->isVisible())
            before << tl;
    QCOMPARE(before.size(), 1);
    // A QPointer turns null when its widget is destroyed, which tells a deleted dialog from one
    // that was merely hidden.
    QPointer<QWidget> old = before.first();
    QVERIFY(old->windowFlags() & Qt::WindowStaysOnTopHint);
    w.form()->actionInfo->trigger();
    // The test runs no event loop after the second trigger(), so the old dialog must be gone by
    // the time that call returns.
    QVERIFY(!old);
    int visible = 0;
    for (QWidget *tl : QApplication::topLevelWidgets())
        if (tl->objectName() == QLatin1String("About") && tl->isVisible())
            ++visible;
    // Exactly one: 0 would mean the second trigger only closed the dialog, 2 that it left the
    // first one open.
    QCOMPARE(visible, 1);
}

// Supplies main() with a QApplication. The .moc file is included because the Q_OBJECT class is
// defined in this .cpp and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
