/*
 * Drives a main window with two simulated alarm devices and checks what the operator would see and
 * hear. Each test starts from a freshly loaded tree, sets or drops cause bits on a device's page,
 * and emits the page's own signals so that the window reacts. The results are then read back from
 * the descriptors, the tree rows and the sound state. Some tests instead call the window's slots
 * directly, with scripted answers for the message boxes they open.
 */
#include "basedevice.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "dialogscript.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "messageboxes.h"
#include "ui_MainWindow.h"
#include "xolform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTreeWidgetItem>
#include <QtTest>

namespace {

// A folder entry. The preceding value is the tree id of the sibling above, or 0 for the first
// child: Pump follows Site (4) under Network, so it carries 4.
QJsonObject node(int id, const QString &name, int parent, int preceding)
{
    return QJsonObject{{"tree_id", id}, {"name", name}, {"type", 0}, {"parent", parent}, {"preceding", preceding}};
}

// The tree id and the device id are separate numbers: Boiler is row 6 but device 20. The helpers
// below look devices up by tree id only.
QJsonObject xolNode(int id, const QString &name, int parent, int preceding, int devId)
{
    QJsonObject n{{"tree_id", id}, {"name", name}, {"type", DeviceTypeXol2}, {"parent", parent},
                  {"preceding", preceding}};
    n.insert("<device>", QJsonObject{{"device_id", devId}, {"ipaddr", "127.0.0.1"}, {"descrpt", name},
                                     {"stop_comm", 1}, {"dev_role", 7}});
    return n;
}

const QColor Yellow(255, 255, 128);
const QColor Grey(223, 223, 223);

} // namespace

// The main window's handling of device alarms: counters up the tree, row
// colours and icons, the alarm sound, mute, and stopping the
// communication with a device.
class TestAlarmTree : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void countsGoUpAndDownTheTree();
    void lostConnectionShowsTheCrossedIcon();
    void soundFollowsAlarmsAndMute();
    void stopAlarmWhitensAndSilencesTheLast();
    void causeIcons_data();
    void causeIcons();
    void hiddenMainWindowComesBack();
    void stopAndResumeCommunication();
    void nullAndFolderDescriptorsAreIgnored();
    void treeReloadedWhileStopIsAsked();

private:
    // Gives null for an id that is not in the tree. page() and iconKey() use the result unchecked,
    // so call them only for loaded ids.
    GatewayDesc *desc(int treeId) const { return w->searchDesc(treeId); }
    XolForm *page(int treeId) const { return qobject_cast<XolForm *>(desc(treeId)->form); }
    void raise(int treeId, quint32 flags);
    void clear(int treeId, quint32 flags);
    bool rowColoured(int treeId, const QColor &colour) const;
    // QIcon has no equality operator, but copies of one icon share a cache key. Equal keys
    // therefore mean that the row holds the very icon the window keeps for that role.
    qint64 iconKey(int treeId, int col) const { return desc(treeId)->item->icon(col).cacheKey(); }
    qint64 roleKey(const char *role) const { return w->icon(QLatin1String(role)).cacheKey(); }

    std::unique_ptr<MainWindowFixture> fx;
    MainWindow *w = nullptr;
};

void TestAlarmTree::init()
{
    fx = std::make_unique<MainWindowFixture>();
    fx->useFakeServer();
    w = &fx->create();
    // Boiler (6) sits two folders deep, under Site (4) and Room (5), so that counts can be
    // followed upwards. Pump (7) hangs directly under Network as a second, independent device.
    QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{node(1, "Network", 0, 0), node(4, "Site", 1, 0), node(5, "Room", 4, 0),
                             xolNode(6, "Boiler", 5, 0, 20), xolNode(7, "Pump", 1, 4, 21)}}}).toJson()));
    // With the timer running, a status poll could change flags or colours between a step and its
    // check.
    w->statusTimer()->stop();
    QVERIFY(page(6) && page(7));
    // This flag lives outside the fixture, and a failed check leaves a test early, so it is reset
    // both before and after each test.
    questionBoxOpen = false;
}

void TestAlarmTree::cleanup()
{
    fx.reset();
    questionBoxOpen = false;
}

// Sets the cause in both masks: statusFlags holds what is wrong now, alarmFlags what is still to
// be announced. The window empties the second one while handling the signal, so a later raise
// announces only its own cause.
void TestAlarmTree::raise(int treeId, quint32 flags)
{
    XolForm *p = page(treeId);
    p->statusFlags |= flags;
    p->alarmFlags |= flags;
    emit p->enableAlarm(desc(treeId));
}

// Drops the bits before the signal, because the cause icons are drawn from statusFlags. Pass one
// cause at a time: each signal is expected to lower the count by one.
void TestAlarmTree::clear(int treeId, quint32 flags)
{
    XolForm *p = page(treeId);
    p->statusFlags &= ~flags;
    emit p->ntAlarm(desc(treeId));
}

// Checks columns 0 to 10. A cell that was never painted reports black, so it cannot pass for
// white.
bool TestAlarmTree::rowColoured(int treeId, const QColor &colour) const
{
    for (int c = 0; c <= 10; ++c)
        if (desc(treeId)->item->background(c).color() != colour)
            return false;
    return true;
}

void TestAlarmTree::countsGoUpAndDownTheTree()
{
    // Two causes on one device count as two, and both folders above must show the same total of 2.
    raise(6, DeviceFlagHumidity);
    raise(6, DeviceFlagTemperature);
    QCOMPARE(desc(6)->alarm_count, 2);
    QCOMPARE(desc(6)->alarm, quint8(1));
    QCOMPARE(page(6)->alarmFlags, 0u);                 // announced and cleared
    for (int folder : {4, 5}) {
        QCOMPARE(desc(folder)->alarm_count, 2);
        QCOMPARE(iconKey(folder, 0), roleKey("folderAlarm"));
        QVERIFY(desc(folder)->item->isExpanded());
    }
    QCOMPARE(iconKey(6, 0), roleKey("deviceAlarm"));
    QVERIFY(rowColoured(6, Yellow));
    QCOMPARE(w->form()->treeWidget->currentItem(), desc(6)->item);
    QCOMPARE(desc(6)->item->toolTip(2), QStringLiteral("Humidity"));
    QCOMPARE(desc(6)->item->toolTip(3), QStringLiteral("Temperature"));

    // One cause ends, one remains.
    clear(6, DeviceFlagTemperature);
    QCOMPARE(desc(6)->alarm_count, 1);
    QCOMPARE(desc(4)->alarm_count, 1);
    QCOMPARE(iconKey(4, 0), roleKey("folderAlarm"));
    QCOMPARE(iconKey(6, 0), roleKey("deviceAlarm"));
    // Humidity keeps column 2, so it is column 3, where Temperature stood, that empties.
    QVERIFY(desc(6)->item->icon(3).isNull());

    // The last cause ends: green, and every folder normal again. The row
    // colour, the alarm flag and the sound wait for the status poll or a
    // stop of communication.
    clear(6, DeviceFlagHumidity);
    QCOMPARE(desc(6)->alarm_count, 0);
    QCOMPARE(iconKey(6, 0), roleKey("deviceNormal"));
    QVERIFY(desc(6)->item->icon(2).isNull());
    for (int folder : {4, 5}) {
        QCOMPARE(desc(folder)->alarm_count, 0);
        QCOMPARE(iconKey(folder, 0), roleKey("folder"));
    }
    QVERIFY(rowColoured(6, Yellow));
    QCOMPARE(desc(6)->alarm, quint8(1));
    QVERIFY(w->isAlarmSoundPlaying());
}

void TestAlarmTree::lostConnectionShowsTheCrossedIcon()
{
    // A lost connection takes precedence over other causes for the icon in column 0, whether they
    // come before or after it.
    raise(6, DeviceFlagConnectionLost);
    QCOMPARE(iconKey(6, 0), roleKey("noConnectionXol"));
    raise(6, DeviceFlagHumidity);
    clear(6, DeviceFlagHumidity);                      // still lost: the cross stays
    QCOMPARE(iconKey(6, 0), roleKey("noConnectionXol"));
}

void TestAlarmTree::soundFollowsAlarmsAndMute()
{
    // Must exist before the first alarm, or the single start of the player would be missed.
    LogCapture log;
    raise(6, DeviceFlagHumidity);
    raise(7, DeviceFlagBattery);
    QVERIFY(w->isAlarmSoundPlaying());
    QCOMPARE(log.count(QStringLiteral("player->play();")), 1);   // started once

    w->form()->actionMute->setChecked(true);
    // Called explicitly because setChecked() does not emit triggered().
    w->muteSound(true);
    QVERIFY(!w->isAlarmSoundPlaying());
    // An alarm arriving during mute must not start the sound, yet it still counts when the mute is
    // lifted.
    raise(7, DeviceFlagTemperature);
    QVERIFY(!w->isAlarmSoundPlaying());
    w->form()->actionMute->setChecked(false);
    w->muteSound(false);
    QVERIFY(w->isAlarmSoundPlaying());

    // Both devices are in alarm, so the sound may end only after the second call.
    w->stopAlarm(desc(6));
    w->stopAlarm(desc(7));
    QVERIFY(!w->isAlarmSoundPlaying());
    w->muteSound(false);                               // no device in alarm: stays silent
    QVERIFY(!w->isAlarmSoundPlaying());
}

void TestAlarmTree::stopAlarmWhitensAndSilencesTheLast()
{
    raise(6, DeviceFlagHumidity);
    raise(7, DeviceFlagHumidity);
    w->stopAlarm(desc(6));
    QVERIFY(rowColoured(6, Qt::white));
    QCOMPARE(desc(6)->alarm, quint8(0));
    QCOMPARE(desc(6)->alarm_count, 1);                 // counts stay as they are
    QVERIFY(w->isAlarmSoundPlaying());

    // A device whose communication is stopped keeps its grey row.
    desc(7)->polled = 0;
    for (int c = 0; c <= 10; ++c)
        desc(7)->item->setBackground(c, Grey);
    w->stopAlarm(desc(7));
    QVERIFY(rowColoured(7, Grey));
    QVERIFY(!w->isAlarmSoundPlaying());
}

void TestAlarmTree::causeIcons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("loopRole");
    QTest::addColumn<QString>("loopTip");
    QTest::newRow("flooding loop") << 3 << "flooding" << "Flooding";
    QTest::newRow("security loop") << 1 << "security" << "Security";
    // An empty role means that no icon is expected in the loop's column.
    QTest::newRow("loop of no kind") << 0 << QString() << QString();
}

void TestAlarmTree::causeIcons()
{
    QFETCH(int, kind);
    QFETCH(QString, loopRole);
    QFETCH(QString, loopTip);
    XolForm *p = page(6);
    p->loopKinds[2] = kind;
    // Bit n belongs to loopKinds[n]: 0x4 is bit 2, the loop whose kind was just set.
    p->loopAlarmBits = 0x4;
    p->statusFlags = DeviceFlagLoop | DeviceFlagHumidity | DeviceFlagAc220Second | DeviceFlagConnectionLost;
    w->iconToTree(desc(6));
    QTreeWidgetItem *row = desc(6)->item;
    if (loopRole.isEmpty()) {
        QVERIFY(row->icon(2).isNull());
    } else {
        QCOMPARE(row->icon(2).cacheKey(), roleKey(loopRole.toLatin1().constData()));
        QCOMPARE(row->toolTip(2), loopTip);
    }
    // The loop keeps column 2 even when its kind has no icon, so Humidity stays in column 3 in all
    // three data rows.
    QCOMPARE(row->icon(3).cacheKey(), roleKey("humidity"));
    QCOMPARE(row->icon(4).cacheKey(), roleKey("mains"));
    QCOMPARE(row->toolTip(4), QStringLiteral("Input 220_2"));
    // Four flags are set but only three columns fill: the lost connection gets no cause column.
    QVERIFY(row->icon(5).isNull());

    // Causes that went are cleared.
    p->statusFlags = DeviceFlagTemperature;
    w->iconToTree(desc(6));
    // Causes are packed from column 2 on, so Temperature alone comes first.
    QCOMPARE(row->icon(2).cacheKey(), roleKey("temperature"));
    QVERIFY(row->icon(3).isNull() && row->icon(4).isNull());
}

void TestAlarmTree::hiddenMainWindowComesBack()
{
    // A question box is open: the window stays in the tray.
    questionBoxOpen = true;
    raise(6, DeviceFlagHumidity);
    QVERIFY(w->isHidden());
    questionBoxOpen = false;

    // On a hidden window this only records the state, which takes effect when the alarm shows the
    // window again.
    w->setWindowState(Qt::WindowMaximized);
    raise(6, DeviceFlagHumidity);
    QVERIFY(w->isVisible());
    QVERIFY(w->isMaximized());

    // Only minimised: it stays so.
    w->showMinimized();
    raise(7, DeviceFlagHumidity);
    QVERIFY(w->isMinimized());
}

void TestAlarmTree::stopAndResumeCommunication()
{
    raise(6, DeviceFlagHumidity);
    // Dropped without a signal, so the device stays in alarm while its page has no causes left.
    // That is why resuming later gives the normal icon.
    page(6)->statusFlags = 0;
    w->setCurrentRow(desc(6)->item);

    DialogScript script;
    // The answer is queued before the call because the slot does not return until its box is
    // closed.
    script.push(DialogScript::button(QMessageBox::Cancel));
    w->sltStopCommun();
    QCOMPARE(script.seen.size(), 1);
    // The path in the question leaves out the root, Network.
    QCOMPARE(script.seen.first().text, QStringLiteral("Site\\Room\\Boiler - Stop communication"));
    QCOMPARE(script.seen.first().title, QStringLiteral("Warning"));
    QCOMPARE(desc(6)->polled, quint8(1));
    QVERIFY(rowColoured(6, Yellow));
    QVERIFY(w->isAlarmSoundPlaying());
    QCOMPARE(w->operatorRow(), desc(6)->item);

    script.push(DialogScript::button(QMessageBox::Ok));
    // The same slot toggles: it asks and stops while polled is 1, and resumes when polled is 0.
    w->sltStopCommun();
    QCOMPARE(desc(6)->polled, quint8(0));
    QCOMPARE(desc(6)->alarm, quint8(0));
    QVERIFY(rowColoured(6, Grey));
    QCOMPARE(iconKey(6, 0), roleKey("noConnection"));
    QVERIFY(!w->isAlarmSoundPlaying());                // it was the last device in alarm
    QCOMPARE(page(6)->eventCode, int(DeviceEventCommStopped));
    QCOMPARE(page(6)->eventParam, int(DeviceEventNoParameter));
    QVERIFY(page(6)->eventText.endsWith(QLatin1Char(' ')));

    // Resuming asks nothing: white row, green icon for a page without causes.
    w->sltStopCommun();
    QCOMPARE(script.seen.size(), 2);
    QCOMPARE(desc(6)->polled, quint8(1));
    QVERIFY(rowColoured(6, Qt::white));
    QCOMPARE(iconKey(6, 0), roleKey("deviceNormal"));
    QCOMPARE(desc(6)->alarm_count, 0);
    QCOMPARE(page(6)->eventCode, int(DeviceEventCommResumed));
}

void TestAlarmTree::nullAndFolderDescriptorsAreIgnored()
{
    LogCapture log;
    w->playAlarm(nullptr);
    w->notAlarm(nullptr);
    w->stopAlarm(nullptr);
    QVERIFY(log.contains(QStringLiteral("playAlarm")));
    w->playAlarm(desc(4));
    QCOMPARE(desc(4)->alarm_count, 0);
    QVERIFY(!w->isAlarmSoundPlaying());
    // A folder is no device for the stop command either.
    w->setCurrentRow(desc(4)->item);
    // No answer is queued, as no box may open.
    DialogScript script;
    w->sltStopCommun();
    QVERIFY(script.seen.isEmpty());
}

void TestAlarmTree::treeReloadedWhileStopIsAsked()
{
    w->setCurrentRow(desc(6)->item);
    DialogScript script;
    // While the box is open the tree comes again without the device.
    script.push(DialogScript::during(
        [this](QDialog *) {
            // A failed check here returns from the lambda only; the box is still answered and the
            // slot goes on. Pump now has no sibling above it, hence preceding 0.
            QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
                {"userId", 2}, {"array", QJsonArray{node(1, "Network", 0, 0), xolNode(7, "Pump", 1, 0, 21)}}})
                                     .toJson()));
        },
        DialogScript::button(QMessageBox::Ok)));
    w->sltStopCommun();
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(!desc(6));
    // The confirmed stop was meant for Boiler, which is gone, and must not fall on the remaining
    // device.
    QCOMPARE(desc(7)->polled, quint8(1));
    QVERIFY(!w->isAlarmSoundPlaying());
}

// The class is declared in a .cpp, so its moc output has to be included here as well; Qt Test
// finds the test slots through that meta-object.
QTEST_MAIN(TestAlarmTree)
#include "tst_alarmtree.moc"
