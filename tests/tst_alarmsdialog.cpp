/*
 * Exercises an AlarmsDialog through its public methods, its form widgets and its signals, with no
 * service behind it. Before a test runs, a new dialog is given devices, event kinds and users; the
 * test then passes JSON rows to addRowView for the current or the archive tab. Cell checks read
 * the source models, while filter checks count the rows of the proxy model shown by the view, so
 * the row numbers of the two differ once a filter is on. The fixture owns the descriptors and
 * hands the dialog raw pointers, so the dialog is torn down first. Signals that the main window
 * would answer are recorded by spies or answered by lambdas.
 */
#include "accntuser.h"
#include "hostilenumbers.h"
#include "alarmsdialog.h"
#include "programday.h"
#include "alarmtablemodel.h"
#include "devicecodes.h"
#include "eventdesc.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "multiplefilterproxymodel.h"
#include "mytableview.h"
#include "tabbaralert.h"
#include "tabwidgetalert.h"
#include "ui_AlarmsDialog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <vector>

namespace {

// Builds one alarm as the service would send it, with named keys. The control date follows the
// user: a userId above 0 gets a date, while 0 or a negative one gets an empty string. Tests that
// need further keys, or hostile values, insert them into the returned object.
QJsonObject row(int alarmId, int eventId, int deviceId, int userId, const QString &descr = QStringLiteral("text"),
                const QString &endDate = QString())
{
    QJsonObject o{{"alarm_id", alarmId},
                  {"event_id", eventId},
                  {"device_id", deviceId},
                  {"user_id", userId},
                  {"start_date", "2026-12-14 10:00:00"},
                  {"user_date", userId > 0 ? "2026-12-14 10:05:00" : ""},
                  {"descr", descr}};
    // Without an end date the key is absent, not present and empty. The archive tests rely on
    // this, because a row lacking the key has its later cells moved one column to the left.
    if (!endDate.isEmpty())
        o.insert("end_date", endDate);
    return o;
}

} // namespace

// The alarm window on its own: tables, filters, combos, selection and the
// signals it sends to the main window.
class TestAlarmsDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function, and again for each data row,
    // so no filter, selection or pause carries over from one case to the next.
    void init();
    void cleanup();

    // A slot whose name ends in _data fills a table for the test of the same name. That test then
    // runs once per table row and reads its columns by name with QFETCH.
    void currentRowsFillTheirCells_data();
    void currentRowsFillTheirCells();
    void archiveRowsShiftMissingCells();
    void colourAndUncontrolled_data();
    void colourAndUncontrolled();
    void archiveTabBlinksWhileUncontrolled();
    void rebuildFocusesTheCurrentTable();
    void columnFilters();
    void emptiedDescriptionKeepsEveryRow();
    void comboNamesMatchLiterally();
    void comboKeepsOnlyItsOwnCells_data();
    void comboKeepsOnlyItsOwnCells();
    void keysSelectAndGoto_data();
    void keysSelectAndGoto();
    void selectionFollowsTheAlarmAcrossRebuilds();
    void filterGettersFollowTheTab();
    void eventCombosFollowTheDeviceType_data();
    void eventCombosFollowTheDeviceType();
    void alarmIdsAndNames();
    void showKeepsThePauseInForce();
    void filtersSurviveARebuild();
    void clearAlarmsEmptiesBothTables();
    void devicesOutliveTheirDescriptors();
    void rowHeightsAsTheViewMeasures_data();
    void rowHeightsAsTheViewMeasures();
    void manyRowsKeepCellsFiltersAndSelection();
    void namesOfTheFirstEntryOfAnId();
    void rowsKeepTheirOwnLook();
    void unreadableNumbersAreNeverZero_data();
    void unreadableNumbersAreNeverZero();

private:
    // Stores the descriptor in descs only. The dialog learns of it when the test builds a new
    // pointer list and passes it to setDevices or replaceDevices.
    void addDevice(int devId, const QString &name, quint8 type);
    // Reads the source model, so r is a row of the reply and is not affected by the filters. Tab 0
    // is the current table; any other value reads the archive.
    QString cell(int tab, int r, int c) const;

    std::unique_ptr<AlarmsDialog> w;
    QDate dayBefore;                // the test's clock before the window was made
    // These three vectors own what the dialog is given as raw pointers. The objects are held by
    // unique_ptr, so growth of a vector leaves their addresses unchanged.
    std::vector<std::unique_ptr<GatewayDesc>> descs;
    std::vector<std::unique_ptr<EventDesc>> events;
    std::vector<std::unique_ptr<accntUser>> users;
};

void TestAlarmsDialog::init()
{
    // Taken before the dialog exists, so that a test running across midnight can accept either day
    // as the dialog's "today".
    dayBefore = QDate::currentDate();
    w = std::make_unique<AlarmsDialog>();
    addDevice(10, "Hall", DeviceTypeXol2);
    // Begins with the whole name "Hall", so a device filter that matched mere beginnings would let
    // this one through as well.
    addDevice(11, "Hall2", DeviceTypeGateway);
    // The plus sign is an operator in a regular expression; comboNamesMatchLiterally needs a name
    // that fails to match itself unless it is escaped.
    addDevice(12, "Pump+1", DeviceTypeXol3);
    // Known to the dialog by name but not offered in the device combo, which
    // eventCombosFollowTheDeviceType checks.
    addDevice(13, "Ping", DeviceTypePing);
    QList<GatewayDesc *> list;
    for (auto &d : descs)
        list << d.get();
    w->setDevices(list);

    // The log value decides for which device type a kind is offered: the tests expect 6 with an
    // Xol device, 4 with a gateway and 0 with both. "Temp (high" has an unclosed bracket on
    // purpose, as it would be an invalid expression if used unescaped.
    const struct {
        int id;
        int log;
        const char *descr;
    } kinds[] = {{1, 1, "User logged in"}, {20, 6, "Loop alarm"}, {21, 4, "E1 down"}, {22, 0, "Lost"},
                 {23, 6, "Temp (high"}};
    QList<EventDesc *> evs;
    for (const auto &k : kinds) {
        auto e = std::make_unique<EventDesc>();
        e->id = k.id;
        e->typeLog = k.log;
        e->descr = QString::fromLatin1(k.descr);
        evs << e.get();
        events.push_back(std::move(e));
    }
    w->setEvents(evs);

    QList<accntUser *> us;
    for (const auto &u : {std::make_pair(2, "admin"), std::make_pair(5, "night")}) {
        auto a = std::make_unique<accntUser>();
        a->userId = u.first;
        a->login = QString::fromLatin1(u.second);
        us << a.get();
        users.push_back(std::move(a));
    }
    w->setUsers(us);
}

void TestAlarmsDialog::cleanup()
{
    // The dialog goes while the descriptors it was given still exist. With the members' own
    // destruction order the vectors would be freed first, since w is declared before them.
    w.reset();
    descs.clear();
    events.clear();
    users.clear();
}

void TestAlarmsDialog::addDevice(int devId, const QString &name, quint8 type)
{
    auto d = std::make_unique<GatewayDesc>();
    d->device_id = devId;
    d->name = name;
    d->type = type;
    d->ip = QHostAddress(QStringLiteral("10.0.0.%1").arg(devId));
    descs.push_back(std::move(d));
}

QString TestAlarmsDialog::cell(int tab, int r, int c) const
{
    const AlarmTableModel *m = tab == 0 ? w->currentModel() : w->archiveModel();
    return m->text(r, c);
}

void TestAlarmsDialog::currentRowsFillTheirCells_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("named keys") << QByteArray(
        R"([{"alarm_id":7,"event_id":20,"device_id":10,"user_id":5,"start_date":"S","user_date":"U","descr":"D"}])");
    // The same alarm with numbers for keys: 1 is the alarm, 2 the event, 3 the device, 4 the
    // start, 6 the user, 7 the control date and 8 the description. Both forms must fill identical
    // cells.
    QTest::newRow("numbered keys") << QByteArray(
        R"([{"1":7,"2":20,"3":10,"4":"S","6":5,"7":"U","8":"D"}])");
}

void TestAlarmsDialog::currentRowsFillTheirCells()
{
    QFETCH(QByteArray, json);
    w->addRowView(QJsonDocument::fromJson(json).array(), ALARM_TAB_CURRENT);
    // The column order of the current table: start, device, event, user, control date,
    // description. Ids 10, 20 and 5 come out as names from the lists given in init.
    const QStringList expected{"S", "Hall", "Loop alarm", "night", "U", "D"};
    for (int c = 0; c < expected.size(); ++c)
        QCOMPARE(cell(0, 0, c), expected.at(c));
    // The blank at the end belongs to the header text, and the comparison is exact.
    QCOMPARE(w->currentModel()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Control "));
    QCOMPARE(w->currentModel()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
    // The records are keyed by row number, not by alarm id: key 0 holds alarm 7. A missing key
    // would give a default record, which the next checks would catch.
    const alarmRec rec = w->currentRows().value(0);
    QCOMPARE(rec.alarm_id, 7);
    QCOMPARE(rec.device_id, 10);
    QCOMPARE(rec.user_id, 5);
}

// A full archive row runs start, end, device, event, user, control date, description. A value that
// is missing takes no cell, so what follows moves left, while the extra "numb" value takes a cell
// and moves the user right. The four rows cover a full row, a missing end, an extra cell and a
// missing device.
void TestAlarmsDialog::archiveRowsShiftMissingCells()
{
    QJsonArray rows;
    rows.append(row(1, 20, 10, 5, "full", "E"));
    rows.append(row(2, 20, 10, 5, "no end"));                          // device under "End DateTime"
    QJsonObject numbered = row(3, 99, 77, 0, "numb", "E");
    numbered.insert("numb", "N");                                       // pushes the user cell right
    rows.append(numbered);
    // Device -1 gives no cell at all, unlike the unknown id 77 above, which still shows "<undef>".
    // With the end date in column 1, the event therefore lands in column 2.
    QJsonObject noDevice = row(4, 20, -1, 5, "no device", "E");
    rows.append(noDevice);
    w->addRowView(rows, ALARM_TAB_ARCHIVE);

    QCOMPARE(cell(1, 0, 1), QStringLiteral("E"));
    QCOMPARE(cell(1, 0, 2), QStringLiteral("Hall"));
    QCOMPARE(cell(1, 0, 4), QStringLiteral("night"));
    QCOMPARE(cell(1, 1, 1), QStringLiteral("Hall"));
    QCOMPARE(cell(1, 1, 2), QStringLiteral("Loop alarm"));
    QCOMPARE(cell(1, 2, 2), QStringLiteral("<undef>"));                 // unknown device
    QCOMPARE(cell(1, 2, 3), QStringLiteral("<undef>"));                 // unknown event
    QCOMPARE(cell(1, 2, 4), QStringLiteral("N"));
    QCOMPARE(cell(1, 2, 5), QString());                                 // nobody in control
    QCOMPARE(cell(1, 3, 2), QStringLiteral("Loop alarm"));
}

void TestAlarmsDialog::colourAndUncontrolled_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("uncontrolled");
    QTest::newRow("nobody") << 0 << true << true;
    // A negative user id is drawn like an uncontrolled alarm but does not count as one, so look
    // and count have to be tested apart.
    QTest::newRow("negative") << -1 << true << false;
    QTest::newRow("controlled") << 5 << false << false;
}

void TestAlarmsDialog::colourAndUncontrolled()
{
    QFETCH(int, userId);
    QFETCH(bool, red);
    QFETCH(bool, uncontrolled);
    // The first alarm is controlled, so the result of hasUncontrolledAlarms rests on the second
    // row alone.
    w->addRowView(QJsonArray{row(1, 20, 10, 5), row(2, 20, 10, userId)}, ALARM_TAB_CURRENT);
    // Any column would do, as the look belongs to the row; this is the event cell of the second
    // alarm.
    const QModelIndex item = w->currentModel()->index(1, 2);
    QCOMPARE(item.data(Qt::ForegroundRole).value<QBrush>().color(), red ? QColor(Qt::red) : QColor(Qt::black));
    QCOMPARE(item.data(Qt::FontRole).value<QFont>().weight(), red ? int(QFont::Bold) : int(QFont::Normal));
    QCOMPARE(item.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(w->hasUncontrolledAlarms(), uncontrolled);
}

void TestAlarmsDialog::archiveTabBlinksWhileUncontrolled()
{
    TabWidgetAlert *tabs = w->form()->tabWidgetAlarms;
    // Alarm 1 is held by user 5 and alarm 2 by nobody, so just id 2 is collected and the archive
    // tab, index 1, starts to blink.
    w->addRowView(QJsonArray{row(1, 20, 10, 5, "x", "E"), row(2, 20, 10, 0, "x", "E")}, ALARM_TAB_ARCHIVE);
    QCOMPARE(w->uncontrolledArchiveIds(), QVector<int>{2});
    QVERIFY(tabs->isBlinking());
    QCOMPARE(tabs->blinkingTab(), 1);
    // A rebuild of the current table forgets the archive's ids: the blink stops.
    w->addRowView(QJsonArray{row(3, 20, 10, 0)}, ALARM_TAB_CURRENT);
    QVERIFY(!tabs->isBlinking());
    QCOMPARE(tabs->alertBar()->alertIndex(), -1);
    // Rows that somebody controls must not start the blinking again.
    w->addRowView(QJsonArray{row(1, 20, 10, 5, "x", "E")}, ALARM_TAB_ARCHIVE);
    QVERIFY(!tabs->isBlinking());
}

void TestAlarmsDialog::rebuildFocusesTheCurrentTable()
{
    w->form()->lineEditDescArchive->setFocus();
    w->addRowView(QJsonArray{row(1, 20, 10, 5, "x", "E")}, ALARM_TAB_ARCHIVE);
    // Filling the archive also moves the focus to the current table, not to the archive's. The
    // window need not be shown: focusWidget gives the child that last asked for the focus, even in
    // a window that is not active.
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->currentTable()));
    w->form()->lineEditDescArchive->setFocus();
    w->addRowView(QJsonArray(), ALARM_TAB_ARCHIVE);                      // empty: focus stays
    QCOMPARE(w->focusWidget(), static_cast<QWidget *>(w->form()->lineEditDescArchive));
}

void TestAlarmsDialog::columnFilters()
{
    w->addRowView(QJsonArray{row(1, 20, 10, 5, "door open"), row(2, 21, 11, 0, "E1 lost"),
                             row(3, 20, 12, 2, "door open")},
                  ALARM_TAB_CURRENT);
    // This is the model behind the view, so rowCount gives the rows that pass the filters and not
    // those of the reply.
    QAbstractItemModel *shown = w->currentTable()->model();
    QCOMPARE(shown->rowCount(), 3);

    // "Hall" keeps Hall, not Hall2 (only the beginning of a longer word).
    w->form()->comboBoxDeviceAlarms->setCurrentIndex(w->form()->comboBoxDeviceAlarms->findData(10));
    // The entry shows name and address, while the cells hold just the name. The filter therefore
    // cannot be the entry's text as it stands.
    QCOMPARE(w->form()->comboBoxDeviceAlarms->currentText(), QStringLiteral("Hall [10.0.0.10]"));
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("Hall"));
    w->form()->comboBoxDeviceAlarms->setCurrentIndex(0);               // "All"
    QCOMPARE(shown->rowCount(), 3);

    // User 2 holds alarm 3 alone. The device combo is back at "All", so this count comes from the
    // user column only.
    w->form()->comboBoxUserCurr->setCurrentIndex(w->form()->comboBoxUserCurr->findData(2));
    QCOMPARE(shown->rowCount(), 1);
    w->form()->comboBoxUserCurr->setCurrentIndex(0);

    w->form()->lineEditDescAlarms->setText(QStringLiteral("DOOR"));     // whole word, any case
    QCOMPARE(shown->rowCount(), 2);
    // "do" begins "door" but is not a whole word in any description, so no row is left.
    w->form()->lineEditDescAlarms->setText(QStringLiteral("do"));
    QCOMPARE(shown->rowCount(), 0);
    // The alternation must apply to whole words on both sides: "E1" finds the second alarm and
    // "door" the first and third.
    w->form()->lineEditDescAlarms->setText(QStringLiteral("E1|door"));  // typed text is an expression
    QCOMPARE(shown->rowCount(), 3);
    w->form()->lineEditDescAlarms->setText(QStringLiteral("(door"));    // no valid expression: no row
    QCOMPARE(shown->rowCount(), 0);

    // A device and the check box are set on top of the invalid text still in the line edit, so
    // that the reset has something to clear in each of them.
    w->form()->comboBoxDeviceAlarms->setCurrentIndex(w->form()->comboBoxDeviceAlarms->findData(11));
    w->form()->checkBoxConfirm->setChecked(true);
    w->resetFilterAlarms();
    QCOMPARE(shown->rowCount(), 3);
    QCOMPARE(w->form()->comboBoxDeviceAlarms->currentIndex(), 0);
    QVERIFY(w->form()->lineEditDescAlarms->text().isEmpty());
    QVERIFY(!w->isConfirmChecked());
}

void TestAlarmsDialog::emptiedDescriptionKeepsEveryRow()
{
    // An alarm without a description must not vanish when the description
    // filter is emptied (as every reset after new alarms does).
    w->addRowView(QJsonArray{row(1, 20, 10, 0, QString()), row(2, 20, 10, 0, "--")}, ALARM_TAB_CURRENT);
    w->form()->lineEditDescAlarms->setText(QStringLiteral("x"));
    w->resetFilterAlarms();
    // An empty pattern matches an empty cell and "--" alike. A pattern that still asked for a
    // whole word would drop both rows, since neither description holds a letter or digit.
    QCOMPARE(w->currentFilter()->colFilter(5).pattern(), QString());
    QCOMPARE(w->currentTable()->model()->rowCount(), 2);
}

void TestAlarmsDialog::comboNamesMatchLiterally()
{
    // Device 12 and event 23 overlap in the first row only, so the two filters give different
    // counts: one row for the device, two for the event.
    w->addRowView(QJsonArray{row(1, 23, 12, 0), row(2, 20, 10, 0), row(3, 23, 10, 0)}, ALARM_TAB_CURRENT);
    QAbstractItemModel *shown = w->currentTable()->model();
    QComboBox *device = w->form()->comboBoxDeviceAlarms;
    // Read as an expression, "Pump+1" would mean one or more "p" before the 1 and would not match
    // the plus sign in its own cell.
    device->setCurrentIndex(device->findData(12));                      // "Pump+1"
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("Pump+1"));
    // Back to "All" first; otherwise the event filter would be counted within device 12 and find
    // one row instead of two.
    device->setCurrentIndex(0);
    QComboBox *event = w->form()->comboBoxEventAlarms;
    // Read as an expression, the open bracket would be invalid, and an invalid expression leaves
    // no row.
    event->setCurrentIndex(event->findData(23));                        // "Temp (high"
    QCOMPARE(shown->rowCount(), 2);
}

void TestAlarmsDialog::comboKeepsOnlyItsOwnCells_data()
{
    QTest::addColumn<int>("column");      // the combo's column
    QTest::addColumn<int>("choice");      // the data of the chosen entry
    QTest::addColumn<QList<int>>("kept"); // the alarm ids left in view
    QTest::newRow("name with a blank") << 1 << 14 << QList<int>{4};
    // "Site" is a whole word within "Site A" and "Site B" too, so matching whole words is not
    // enough: the entire cell has to match.
    QTest::newRow("name that begins another") << 1 << 16 << QList<int>{6};
    // The combo adds the address in square brackets after the name. A name with brackets of its
    // own must not be cut at the first one.
    QTest::newRow("name holding brackets") << 1 << 17 << QList<int>{7};
    QTest::newRow("long login with markup") << 3 << 7 << QList<int>{8};
    QTest::newRow("login that begins another") << 3 << 2 << QList<int>{9};
}

// Choosing a device or a user in a combo keeps that one's alarms, never
// those of another whose name begins the same, and also when the service's
// name is longer than a cell shows.
void TestAlarmsDialog::comboKeepsOnlyItsOwnCells()
{
    QFETCH(int, column);
    QFETCH(int, choice);
    QFETCH(QList<int>, kept);
    addDevice(14, "Site A", DeviceTypeXol2);
    addDevice(15, "Site B", DeviceTypeXol2);
    addDevice(16, "Site", DeviceTypeXol2);
    addDevice(17, "Rack [2] west", DeviceTypeXol2);
    QList<GatewayDesc *> list;
    for (auto &d : descs)
        list << d.get();
    w->setDevices(list);
    // Joins both difficulties: markup characters, and a length beyond what a cell shows. The
    // filter still has to find the row of user 7.
    const QString longLogin = QStringLiteral("<b>shift</b> ") + QString(400, QLatin1Char('x'));
    QList<accntUser *> us;
    // This list replaces the one from init, so user 5 is unknown in this test. User 8's login
    // begins with the whole login of user 2.
    for (const auto &u : {std::make_pair(2, QStringLiteral("admin")), std::make_pair(7, longLogin),
                          std::make_pair(8, QStringLiteral("admin night"))}) {
        auto a = std::make_unique<accntUser>();
        a->userId = u.first;
        a->login = u.second;
        us << a.get();
        users.push_back(std::move(a));
    }
    w->setUsers(us);
    // Each row's description is its alarm id.
    const auto alarm = [](int id, int device, int user) { return row(id, 20, device, user, QString::number(id)); };
    // Four alarms differ by device and have nobody in control; the other three share device 10 and
    // differ by user. Whichever combo is used, one alarm is the right answer.
    w->addRowView(QJsonArray{alarm(4, 14, 0), alarm(5, 15, 0), alarm(6, 16, 0), alarm(7, 17, 0), alarm(8, 10, 7),
                             alarm(9, 10, 2), alarm(10, 10, 8)},
                  ALARM_TAB_CURRENT);
    QAbstractItemModel *shown = w->currentTable()->model();
    QCOMPARE(shown->rowCount(), 7);
    QComboBox *combo = column == 1 ? w->form()->comboBoxDeviceAlarms : w->form()->comboBoxUserCurr;
    const int entry = combo->findData(choice);
    // findData gives -1 for an entry that is not there, and 0 is "All", so both would make the
    // filter check meaningless.
    QVERIFY(entry > 0);
    combo->setCurrentIndex(entry);
    QList<int> ids;
    for (int r = 0; r < shown->rowCount(); ++r)
        ids << shown->index(r, 5).data().toInt();   // the description column
    QCOMPARE(ids, kept);
}

// All four keys select the row they are pressed on; the goes column tells which of them also ask
// the main window to open the device.
void TestAlarmsDialog::keysSelectAndGoto_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("goes");
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Down") << int(Qt::Key_Down) << false;
}

void TestAlarmsDialog::keysSelectAndGoto()
{
    QFETCH(int, key);
    QFETCH(bool, goes);
    w->addRowView(QJsonArray{row(1, 20, 10, 0), row(2, 21, 11, 0), row(3, 20, 12, 0)}, ALARM_TAB_CURRENT);
    // With a filter on, view rows and model rows differ: Pump+1 is model row 2.
    QComboBox *device = w->form()->comboBoxDeviceAlarms;
    // Device 12 belongs to alarm 3, in model row 2, which becomes the single view row 0.
    device->setCurrentIndex(device->findData(12));
    QAbstractItemModel *shown = w->currentTable()->model();
    QCOMPARE(shown->rowCount(), 1);
    QSignalSpy gotos(w.get(), &AlarmsDialog::sgnGotoDevice);
    // The event is handed straight to the slot, so the test needs neither a visible window nor the
    // keyboard focus.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    w->sltKeyPressed(&event, shown->index(0, 0));
    // The slot got view row 0 and must report model row 2. Without mapping through the filter it
    // would pick alarm 1 and device 10.
    QCOMPARE(w->selectedRow(ALARM_TAB_CURRENT), 2);
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 3);
    QCOMPARE(gotos.count(), goes ? 1 : 0);
    if (goes)
        QCOMPARE(gotos.at(0).at(0).toInt(), 12);
}

void TestAlarmsDialog::selectionFollowsTheAlarmAcrossRebuilds()
{
    w->show();
    // The click below needs real geometry: visualRect is of use once the window is on screen and
    // the table is laid out.
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->addRowView(QJsonArray{row(1, 20, 10, 0), row(2, 21, 11, 0)}, ALARM_TAB_CURRENT);
    QSignalSpy gotos(w.get(), &AlarmsDialog::sgnGotoDevice);
    QTest::mouseClick(w->currentTable()->viewport(), Qt::LeftButton, {},
                      w->currentTable()->visualRect(w->currentTable()->model()->index(1, 0)).center());
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 2);
    // A new alarm on top: alarm 2 moves to row 2 and stays the selected one.
    w->addRowView(QJsonArray{row(9, 20, 12, 0), row(1, 20, 10, 0), row(2, 21, 11, 0)}, ALARM_TAB_CURRENT);
    // The selection is kept by alarm id. Had it been kept by row number, row 1 would now mean
    // alarm 1.
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 2);
    QCOMPARE(w->selectedRow(ALARM_TAB_CURRENT), 2);
    QCOMPARE(w->currentTable()->currentIndex().row(), 2);
    QTest::mouseClick(w->form()->btnGoto, Qt::LeftButton);
    // The spy has been listening since before the click in the table, so a count of one also shows
    // that selecting a row does not by itself ask to go to the device.
    QCOMPARE(gotos.count(), 1);
    QCOMPARE(gotos.at(0).at(0).toInt(), 11);
    // The alarm is gone: the row of the same number is selected instead.
    w->addRowView(QJsonArray{row(9, 20, 12, 0), row(1, 20, 10, 0), row(4, 20, 12, 0)}, ALARM_TAB_CURRENT);
    // Row 2 had been alarm 2 and now holds alarm 4. The selection falls back to the row number
    // when the id is no longer in the reply.
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 4);
}

void TestAlarmsDialog::filterGettersFollowTheTab()
{
    Ui_AlarmsDialog *f = w->form();
    // The limit follows the combo's entry: 100 at the start, 0 for the first entry and 1000 for
    // the fourth.
    QCOMPARE(w->getRowLimit(), 100);
    f->comboBoxLimitArch->setCurrentIndex(0);
    QCOMPARE(w->getRowLimit(), 0);
    f->comboBoxLimitArch->setCurrentIndex(3);
    QCOMPARE(w->getRowLimit(), 1000);

    // The archive filters are set while the current tab is open, so that the getters can be shown
    // to ignore them there and to return them after the change of tab.
    f->comboBoxDeviceArchive->setCurrentIndex(f->comboBoxDeviceArchive->findData(11));
    f->comboBoxEventArchive->setCurrentIndex(1);
    f->comboBoxUserArch->setCurrentIndex(f->comboBoxUserArch->findData(5));
    f->lineEditDescArchive->setText(QStringLiteral("door"));
    w->initArchiveFilter();
    f->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_CURRENT);
    // The current tab: only the device of the current tab counts.
    QCOMPARE(w->getDeviceIdFilter(), -1);
    QCOMPARE(w->getEventIdFilter(), -1);
    QCOMPARE(w->getUserIdFilter(), -1);
    QVERIFY(w->getDescFilter().isEmpty());
    QVERIFY(w->getFromDateFilter().isEmpty());

    // Has to exist before the tab changes, because the change itself sends the request for archive
    // alarms.
    QSignalSpy archive(w.get(), &AlarmsDialog::sgnGetFilterArchAlarms);
    f->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_ARCHIVE);
    QCOMPARE(archive.count(), 1);
    QCOMPARE(w->getDeviceIdFilter(), 11);
    QCOMPARE(w->getEventIdFilter(), f->comboBoxEventArchive->itemData(1).toInt());
    QCOMPARE(w->getUserIdFilter(), 5);
    QCOMPARE(w->getDescFilter(), QStringLiteral("door"));
    // The day is taken from the dialog's own answer and then checked against the clock readings
    // before and after. Comparing with the clock directly could fail around midnight.
    const QDate today = dayOf(w->getToDateFilter());
    QVERIFY(isDayBetween(today, dayBefore, QDate::currentDate()));
    // The preset range spans three calendar days, both ends included. If today is 2026-12-14, it
    // runs from 2026-12-12T00:00:00 to 2026-12-14T23:59:59.
    QCOMPARE(w->getFromDateFilter(), today.addDays(-2).toString("yyyy-MM-dd") + "T00:00:00");
    QCOMPARE(w->getToDateFilter(), today.toString("yyyy-MM-dd") + "T23:59:59");
}

void TestAlarmsDialog::eventCombosFollowTheDeviceType_data()
{
    QTest::addColumn<int>("devId");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("all") << -1 << QStringList{"All", "Loop alarm", "E1 down", "Lost", "Temp (high"};
    // The gateway gets the kinds with log 4 and 0, leaving out the two with log 6; an Xol device
    // gets those with 6 and 0, leaving out "E1 down".
    QTest::newRow("gateway") << 11 << QStringList{"All", "E1 down", "Lost"};
    QTest::newRow("xol") << 10 << QStringList{"All", "Loop alarm", "Lost", "Temp (high"};
}

void TestAlarmsDialog::eventCombosFollowTheDeviceType()
{
    QFETCH(int, devId);
    QFETCH(QStringList, entries);
    // The main window answers these requests; here they are answered by hand.
    QList<GatewayDesc *> list;
    for (auto &d : descs)
        list << d.get();
    QList<EventDesc *> evs;
    for (auto &e : events)
        evs << e.get();
    // Connected before the tab and the combo are touched, so that requests sent by those changes
    // are answered. The lambdas refer to the local lists by reference and are therefore usable
    // only while this function runs.
    connect(w.get(), &AlarmsDialog::sgnGatSync, this, [&] { w->replaceDevices(list); });
    connect(w.get(), &AlarmsDialog::sgnGetEvents, this, [&] { w->setEvents(evs); });
    w->form()->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_ARCHIVE);
    QComboBox *device = w->form()->comboBoxDeviceArchive;
    device->setCurrentIndex(device->findData(devId));
    QStringList shown;
    for (int i = 0; i < w->form()->comboBoxEventArchive->count(); ++i)
        shown << w->form()->comboBoxEventArchive->itemText(i);
    QCOMPARE(shown, entries);
    // Folders and ping hosts are no choice.
    QCOMPARE(device->findData(13), -1);
}

void TestAlarmsDialog::alarmIdsAndNames()
{
    w->addRowView(QJsonArray{row(1, 20, 10, 5, "x", "E"), row(2, 20, 10, 0, "x", "E")}, ALARM_TAB_ARCHIVE);
    // In the archive, -2 says that somebody already controls the alarm, and a positive number is
    // the id of one that nobody controls. A row outside the table gives 0, and a tab that does not
    // exist gives -1.
    QCOMPARE(w->getAlarmId(ALARM_TAB_ARCHIVE, 0), -2);
    QCOMPARE(w->getAlarmId(ALARM_TAB_ARCHIVE, 1), 2);
    QCOMPARE(w->getAlarmId(ALARM_TAB_ARCHIVE, 7), 0);
    QCOMPARE(w->getAlarmId(alarm_tab_t(5), 0), -1);
    QCOMPARE(w->getUserName(5), QStringLiteral("night"));
    QCOMPARE(w->getUserName(99), QStringLiteral("<undef>"));
    // Nothing is selected yet: filling the archive must not select rows by itself.
    QVERIFY(w->getSelectedArchRows().isEmpty());
    w->archiveTable()->selectAll();
    QCOMPARE(w->getSelectedArchRows().size(), 2);

    // A key on an empty current table invents no alarm.
    w->addRowView(QJsonArray(), ALARM_TAB_CURRENT);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // With no rows there is no valid index to pass. Making up a record for it would yield user 0,
    // which would then count as an uncontrolled alarm.
    w->sltKeyPressed(&enter, QModelIndex());
    QVERIFY(!w->hasUncontrolledAlarms());
}

void TestAlarmsDialog::showKeepsThePauseInForce()
{
    // Listens for the whole test. Choosing an entry by hand should be the one thing that emits, so
    // the count stays at 1 to the end.
    QSignalSpy pause(w.get(), &AlarmsDialog::sgnDisAlarm);
    QComboBox *combo = w->form()->comboBox_DisTimer;
    combo->setCurrentIndex(3);
    QCOMPARE(pause.count(), 1);
    QCOMPARE(pause.at(0).at(0).toInt(), 3);
    QVERIFY(w->isNotifDisabled());
    w->show();
    QCOMPARE(combo->currentIndex(), 3);
    w->hide();

    // The pause ran out: the combo says so, and nothing is chosen again.
    w->setNotifDisabled(false);
    // The combo goes back to its first entry without sending the signal; the count at the end of
    // the test would show it otherwise.
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(!w->isNotifDisabled());
    // Leaves the archive open so that the next show has to bring the current tab back to the
    // front.
    w->form()->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_ARCHIVE);
    w->show();
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(w->form()->tabWidgetAlarms->currentIndex(), int(ALARM_TAB_CURRENT));
    w->hide();

    // A pause chosen elsewhere is shown, and showing the window keeps it.
    w->showPause(2);
    QCOMPARE(combo->currentIndex(), 2);
    QVERIFY(w->isNotifDisabled());
    w->show();
    QCOMPARE(combo->currentIndex(), 2);
    // Still the single choice made by hand: neither the end of the pause, nor showPause, nor
    // showing the window may send a request of its own.
    QCOMPARE(pause.count(), 1);
}

void TestAlarmsDialog::filtersSurviveARebuild()
{
    // Device 10 has alarms 1 and 4, and "door" occurs in 1 and 3, so both filters together leave
    // one row and the device filter alone leaves two.
    const QJsonArray rows{row(1, 20, 10, 5, "door open"), row(2, 21, 11, 0, "E1 lost"),
                          row(3, 20, 12, 2, "door open"), row(4, 20, 10, 0, "window")};
    w->addRowView(rows, ALARM_TAB_CURRENT);
    QComboBox *device = w->form()->comboBoxDeviceAlarms;
    device->setCurrentIndex(device->findData(10));
    w->form()->lineEditDescAlarms->setText(QStringLiteral("door"));
    QCOMPARE(w->currentTable()->model()->rowCount(), 1);

    // A reload (as after taking control) keeps what the combos show.
    w->addRowView(rows, ALARM_TAB_CURRENT);
    QCOMPARE(device->currentText(), QStringLiteral("Hall [10.0.0.10]"));
    QAbstractItemModel *shown = w->currentTable()->model();
    // The filters have to be put on the new rows as well. Combos that showed a filter no longer
    // applied would give four rows here.
    QCOMPARE(shown->rowCount(), 1);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("Hall"));
    QCOMPARE(w->currentFilter()->colFilter(1).caseSensitivity(), Qt::CaseInsensitive);
    w->form()->lineEditDescAlarms->clear();
    // Clearing the text must release the description filter alone; the device filter still holds
    // back alarms 2 and 3.
    QCOMPARE(shown->rowCount(), 2);
    w->resetFilterAlarms();
    QCOMPARE(shown->rowCount(), 4);
}

void TestAlarmsDialog::clearAlarmsEmptiesBothTables()
{
    w->addRowView(QJsonArray{row(1, 20, 10, 0)}, ALARM_TAB_CURRENT);
    // The archive is filled last, since rebuilding the current table would end the blinking that
    // is checked below.
    w->addRowView(QJsonArray{row(5, 20, 10, 0, QString(), "E")}, ALARM_TAB_ARCHIVE);
    w->currentTable()->setCurrentIndex(w->currentTable()->model()->index(0, 0));
    // Setting the current index does not emit clicked, and the window is not shown for a real
    // mouse click, so the signal is sent by hand to reach the selection code.
    emit w->currentTable()->clicked(w->currentTable()->model()->index(0, 0));
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 1);
    QVERIFY(w->form()->tabWidgetAlarms->isBlinking());
    w->clearAlarms();
    QCOMPARE(w->currentModel()->rowCount(), 0);
    QCOMPARE(w->archiveModel()->rowCount(), 0);
    QVERIFY(!w->hasUncontrolledAlarms());
    QVERIFY(!w->form()->tabWidgetAlarms->isBlinking());
    // No selection is reported as alarm 0 and row -1, since 0 would be a real row.
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 0);
    QCOMPARE(w->selectedRow(ALARM_TAB_CURRENT), -1);
}

void TestAlarmsDialog::devicesOutliveTheirDescriptors()
{
    // The tree is reloaded (or the user logs out) and the descriptors go
    // before the window hears of the new list: names and types still read.
    descs.clear();
    // The pointers given to setDevices are dead from here on. The dialog has to answer from its
    // own copies of names and types, as reading a descriptor now would touch freed memory.
    w->addRowView(QJsonArray{row(1, 20, 11, 0)}, ALARM_TAB_CURRENT);
    QCOMPARE(cell(0, 0, 1), QStringLiteral("Hall2"));
    QCOMPARE(w->getDeviceName(12), QStringLiteral("Pump+1"));
    QCOMPARE(w->getDeviceName(99), QStringLiteral("<undef>"));
    w->form()->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_ARCHIVE);
    QComboBox *device = w->form()->comboBoxDeviceArchive;
    device->setCurrentIndex(device->findData(10));
    // The type is what picks the events to offer, so it has to outlive the descriptor just as the
    // name does.
    QCOMPARE(w->selectedDeviceType(), int(DeviceTypeXol2));
}

void TestAlarmsDialog::rowHeightsAsTheViewMeasures_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("styled");
    const QStringList plain{"door open", "", "x", "Loop 3 open"};
    // Near the width of a column: some fit on one line, some wrap.
    QStringList numbers;
    // Builds lengths that grow by about one character per step, so the series crosses the wrapping
    // point whatever the column width. For n = 3 the text is "111 21-0", for n = 4 it is "1111
    // 28-a".
    for (int n = 1; n < 40; ++n)
        numbers << QStringLiteral("%1 %2-%3").arg(QString(n, QLatin1Char('1'))).arg(n * 7).arg(n % 3 ? QStringLiteral("a") : QStringLiteral("0"));
    // Three ways to wrap: one word of 300 letters without any place to break, many short words,
    // and a few wide ones.
    const QStringList long_{QString(300, QLatin1Char('w')), QStringLiteral("many short words ").repeated(12),
                            QStringLiteral("WWWWWWWWWW WWWWWWWWWWWW WWWW")};
    // Explicit breaks add lines without the text being wide. U+2028 is a line separator that is
    // not a newline character, and a tab has a width that depends on where it stands.
    const QStringList breaks{QStringLiteral("first\nsecond"), QStringLiteral("a\nb\nc"),
                             QString::fromUtf8("one\u2028two"), QStringLiteral("tab\there")};
    // Covers Cyrillic, Chinese, right-to-left Arabic, combining accents, symbols and a character
    // outside the basic plane. Such texts may use fallback fonts with heights and widths of their
    // own.
    const QStringList scripts{QString::fromUtf8("Двері відкриті"), QString::fromUtf8("警报 设备 断开"),
                              QString::fromUtf8("إنذار الباب"), QString::fromUtf8("e\u0301te\u0301"),
                              QString::fromUtf8("Ω ≥ 10 °C ✓"), QString::fromUtf8("😀 alarm")};
    QTest::newRow("current, plain") << plain << 0 << QString() << false;
    QTest::newRow("current, numbers") << numbers << 0 << QString() << false;
    QTest::newRow("current, styled numbers") << numbers << 0 << QString() << true;
    QTest::newRow("current, long texts") << long_ << 0 << QString() << false;
    QTest::newRow("current, line breaks") << breaks << 0 << QString() << false;
    QTest::newRow("current, other scripts") << scripts << 0 << QString() << true;
    // "1" as a whole word occurs just in the text for n = 1, so 3 of the 135 rows remain. Their
    // view rows differ from their model rows, which shows whether heights are given to the right
    // ones.
    QTest::newRow("current, filtered") << (numbers + scripts) << 0 << QStringLiteral("1") << false;
    QTest::newRow("archive, numbers") << numbers << 1 << QString() << false;
    QTest::newRow("archive, mixed") << (plain + long_ + breaks + scripts) << 1 << QString() << true;
}

// Every row is as high as the view itself makes it when it measures the
// rows cell by cell, whatever the texts hold.
void TestAlarmsDialog::rowHeightsAsTheViewMeasures()
{
    QFETCH(QStringList, texts);
    QFETCH(int, tab);
    QFETCH(QString, filter);
    QFETCH(bool, styled);
    // The sheet names a font of its own, so the heights must agree with the view under a style
    // sheet as well as under the default look.
    if (styled)
        w->setStyleSheet(QStringLiteral("#AlarmsDialog {background-color: rgb(255, 0, 0);\nfont: 11pt \"MS Shell Dlg 2\";}"));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QJsonArray rows;
    // Three rows per text, while the remainders vary what surrounds it: event 20 or unknown, a
    // known device or the unknown 14, and nobody in control in every third row, which makes it
    // bold.
    for (int i = 0; i < 3 * texts.size(); ++i) {
        const QString &text = texts.at(i % texts.size());
        // Every text in every column: dates, names and descriptions, bold
        // (nobody in control) and not.
        QJsonObject r = row(100 + i, i % 2 ? 20 : 99, 10 + i % 5, i % 3 ? 5 : 0, text, tab ? text : QString());
        r.insert("start_date", i % 2 ? text : QStringLiteral("2026-12-%1 1%2:0%3:00").arg(10 + i % 20).arg(i % 10).arg(i % 7));
        if (i % 3)
            r.insert("user_date", text);
        rows.append(r);
    }
    // The tab is opened before the rows arrive, so that the table under test is the visible one
    // when its rows are fitted.
    w->form()->tabWidgetAlarms->setCurrentIndex(tab);
    w->addRowView(rows, tab);
    // Once the view has laid out its columns anew (the stretched last
    // one follows the width of the row numbers), the rows are fitted again
    // as after any filter.
    QCoreApplication::processEvents();
    // Either branch makes the current table fit its rows again at the final column widths; the
    // archive keeps the heights it got from addRowView.
    if (!filter.isEmpty())
        w->form()->lineEditDescAlarms->setText(filter);
    else if (tab == ALARM_TAB_CURRENT)
        w->resetFilterAlarms();
    myTableView *view = tab ? w->archiveTable() : w->currentTable();
    const int shown = view->model()->rowCount();
    // With no row left, the comparison below would pass without having compared anything.
    QVERIFY(shown > 0);
    // The dialog's own heights have to be noted first, since resizeRowsToContents overwrites them
    // with what the view measures.
    QVector<int> heights;
    for (int r = 0; r < shown; ++r)
        heights << view->rowHeight(r);
    view->resizeRowsToContents();
    for (int r = 0; r < shown; ++r)
        QVERIFY2(view->rowHeight(r) == heights.at(r),
                 qPrintable(QStringLiteral("row %1: %2, measured %3").arg(r).arg(heights.at(r)).arg(view->rowHeight(r))));
}

// A reply of thousands of rows fills the same cells as a small one, in
// reply order, and keeps the filters in force and the chosen alarm.
void TestAlarmsDialog::manyRowsKeepCellsFiltersAndSelection()
{
    constexpr int Rows = 3000;
    // The remainders plant known exceptions: row i has unknown event 77 if i divides by 7, unknown
    // device 55 if by 11, and user 0 if by 5. Otherwise the device is 10 + i % 4, and the user is
    // 2 for an even i and 5 for an odd one.
    auto reply = [](int first) {
        QJsonArray rows;
        for (int i = 0; i < Rows; ++i) {
            const int id = first + i;
            rows.append(row(id, i % 7 ? 20 : 77, i % 11 ? 10 + i % 4 : 55, i % 5 ? 2 + 3 * (i % 2) : 0,
                            QStringLiteral("text %1").arg(id)));
        }
        return rows;
    };
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->addRowView(reply(1), ALARM_TAB_CURRENT);
    QCOMPARE(w->currentModel()->rowCount(), Rows);
    QCOMPARE(w->currentRows().size(), Rows);
    QCOMPARE(w->currentModel()->headerData(Rows - 1, Qt::Vertical).toString(), QString::number(Rows));
    // Row 1234: alarm 1235, device 10 + 1234 % 4 = 12, event 20, user 2.
    QCOMPARE(cell(0, 1234, 1), QStringLiteral("Pump+1"));
    QCOMPARE(cell(0, 1234, 2), QStringLiteral("Loop alarm"));
    QCOMPARE(cell(0, 1234, 3), QStringLiteral("admin"));
    QCOMPARE(cell(0, 1234, 5), QStringLiteral("text 1235"));
    // Row 11 divides by 11 and so has device 55; row 7 divides by 7 and has event 77. Neither id
    // is in the lists.
    QCOMPARE(cell(0, 11, 1), QStringLiteral("<undef>"));
    QCOMPARE(cell(0, 7, 2), QStringLiteral("<undef>"));
    auto look = [this](int r, int c, int role) { return w->currentModel()->index(r, c).data(role); };
    // 1235 divides by 5, so nobody controls this alarm, while its neighbour 1234 belongs to user
    // 2. Checking both shows that the look does not spill over to the next row.
    QCOMPARE(look(1235, 0, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    QVERIFY(look(1235, 0, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(look(1234, 5, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::black));
    QVERIFY(!look(1234, 5, Qt::FontRole).value<QFont>().bold());
    QCOMPARE(look(1234, 5, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // The operator filters by device and picks an alarm of that device.
    QComboBox *device = w->form()->comboBoxDeviceAlarms;
    device->setCurrentIndex(device->findData(12));
    QAbstractItemModel *shown = w->currentTable()->model();
    int expected = 0;
    // Counts the rows of device 12: 750 rows have i % 4 == 2, and 68 of them divide by 11 and
    // carry device 55 instead, which leaves 682.
    for (int i = 0; i < Rows; ++i)
        expected += (i % 11 && i % 4 == 2) ? 1 : 0;
    QCOMPARE(shown->rowCount(), expected);
    const QModelIndex pick = shown->index(100, 0);
    // View row 100 has to be mapped to its model row before the record is looked up, because the
    // records follow the reply and not the filter.
    const int alarmId = w->currentRows().value(w->currentFilter()->mapToSource(pick).row()).alarm_id;
    emit w->currentTable()->clicked(pick);
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), alarmId);

    // Ten new alarms on top: the filter stays, the chosen alarm stays
    // chosen ten rows further down.
    QJsonArray again = reply(1);
    // Each prepend goes above the one before, so alarm 90009 ends up first. All ten are on device
    // 12 and pass the filter, which is why view row 100 becomes 110.
    for (int i = 0; i < 10; ++i)
        again.prepend(row(90000 + i, 20, 12, 2));
    w->addRowView(again, ALARM_TAB_CURRENT);
    QCOMPARE(device->currentText(), QStringLiteral("Pump+1 [10.0.0.12]"));
    QCOMPARE(w->currentTable()->model()->rowCount(), expected + 10);
    QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), alarmId);
    const QModelIndex chosen = w->currentTable()->currentIndex();
    QCOMPARE(chosen.row(), 110);
    // The view's current index is a filtered row, while selectedRow is a model row. The two have
    // to point at the same alarm after the rebuild.
    QCOMPARE(w->currentFilter()->mapToSource(chosen).row(), w->selectedRow(ALARM_TAB_CURRENT));

    // The archive: its rows in order, and the tab blinks for the rows
    // nobody controls.
    w->addRowView(reply(50000), ALARM_TAB_ARCHIVE);
    QCOMPARE(w->archiveModel()->rowCount(), Rows);
    // Every fifth row has user 0, which makes 600 of 3000. Row 0 is one of them, so the list
    // starts with the first id, 50000.
    QCOMPARE(w->uncontrolledArchiveIds().size(), Rows / 5);
    QCOMPARE(w->uncontrolledArchiveIds().first(), 50000);
    QVERIFY(w->form()->tabWidgetAlarms->isBlinking());
    // The description is in column 5 and not 6, because these rows have no end date and their
    // cells move one column to the left.
    QCOMPARE(cell(1, Rows - 1, 5), QStringLiteral("text %1").arg(50000 + Rows - 1));
}

// A list that names an id twice shows the first entry, as the single
// look-ups do.
void TestAlarmsDialog::namesOfTheFirstEntryOfAnId()
{
    // Appended after "Hall" with the same id 10, so the order of the list decides which name is
    // shown.
    addDevice(10, "Shadow", DeviceTypeXol2);
    QList<GatewayDesc *> list;
    for (auto &d : descs)
        list << d.get();
    w->replaceDevices(list);
    auto twin = std::make_unique<EventDesc>();
    twin->id = 20;
    twin->typeLog = 6;
    twin->descr = QStringLiteral("Twin");
    QList<EventDesc *> evs;
    for (auto &e : events)
        evs << e.get();
    evs << twin.get();
    w->setEvents(evs);
    // The second row names device 0, which means no device, as opposed to an id that is missing
    // from the list and shows "<undef>".
    w->addRowView(QJsonArray{row(1, 20, 10, 5), row(2, 20, 0, 0)}, ALARM_TAB_CURRENT);
    QCOMPARE(cell(0, 0, 1), w->getDeviceName(10));
    QCOMPARE(cell(0, 0, 1), QStringLiteral("Hall"));
    QCOMPARE(cell(0, 0, 2), QStringLiteral("Loop alarm"));
    QCOMPARE(cell(0, 0, 3), QStringLiteral("night"));
    // Device 0 leaves the cell empty.
    QCOMPARE(cell(0, 1, 1), QString());
    // The twin is freed when this function returns, while the dialog lives on until cleanup, so
    // its event list is emptied first.
    w->setEvents({});
}

// Each row shows the look of its own alarm in every cell, also in the cells
// a short row leaves empty; the table is read-only and a cell outside it
// is empty.
void TestAlarmsDialog::rowsKeepTheirOwnLook()
{
    // Uncontrolled and controlled alarms alternate, so a look taken from a neighbouring row would
    // show at once. User 7 is not in the list, yet the alarm counts as controlled: the id decides,
    // not whether a name is found.
    w->addRowView(QJsonArray{row(1, 20, 10, 0), row(2, 20, 10, 5), row(3, 20, 10, 0), row(4, 20, 10, 7)},
                  ALARM_TAB_ARCHIVE);
    const AlarmTableModel *m = w->archiveModel();
    QCOMPARE(m->rowCount(), 4);
    for (int r = 0; r < 4; ++r) {
        const bool uncontrolled = r % 2 == 0;
        QCOMPARE(m->isUncontrolled(r), uncontrolled);
        // Runs over the last column as well, which holds no text in these rows but still has to
        // carry the row's colour, font and alignment.
        for (int c = 0; c < m->columnCount(); ++c) {
            const QModelIndex cell = m->index(r, c);
            QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(),
                     uncontrolled ? QColor(Qt::red) : QColor(Qt::black));
            QCOMPARE(cell.data(Qt::FontRole).value<QFont>().bold(), uncontrolled);
            QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            QVERIFY(!(m->flags(cell) & Qt::ItemIsEditable));
        }
    }
    // Without an end date the row's cells move one column to the left; the
    // last one stays empty.
    QCOMPARE(m->text(1, 0), QStringLiteral("2026-12-14 10:00:00"));
    // The control date would be in column 5 and the description in column 6 if the rows had an end
    // date.
    QCOMPARE(m->text(1, 4), QStringLiteral("2026-12-14 10:05:00"));
    QCOMPARE(m->text(1, 5), QStringLiteral("text"));
    QCOMPARE(m->text(1, 6), QString());
    // Row 4 is one past the end, as is the column in the next check. Both must give an empty text,
    // and a row outside the table must not count as uncontrolled.
    QCOMPARE(m->text(4, 0), QString());
    QCOMPARE(m->text(0, m->columnCount()), QString());
    QVERIFY(!m->isUncontrolled(4));
}

void TestAlarmsDialog::unreadableNumbersAreNeverZero_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    const auto hostile = HostileNumbers::cases();
    // Combines the four number fields with each hostile value, so a failure names both the field
    // and the value.
    for (const char *key : {"alarm_id", "event_id", "device_id", "user_id"})
        for (const auto &h : hostile)
            QTest::addRow("%s %s", key, h.first) << QString::fromLatin1(key) << h.second;
}

// A number of an alarm row that cannot be read is never taken for 0, a
// real value of every field here (an event kind 0 exists; user 0 is
// "nobody"). A row naming no alarm is left out, so "Control" can never
// take alarm 0; any other such number shows as unknown, and the alarm
// stays red and asks for attention. One log line per reply.
void TestAlarmsDialog::unreadableNumbersAreNeverZero()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    // Gives event id 0 a name. Should an unreadable event number be taken for 0, the cell would
    // read "Kind zero" instead of "<undef>" and the test would notice.
    auto zero = std::make_unique<EventDesc>();
    zero->id = 0;
    zero->typeLog = 6;
    zero->descr = QStringLiteral("Kind zero");
    QList<EventDesc *> evs;
    for (auto &e : events)
        evs << e.get();
    evs << zero.get();
    w->setEvents(evs);

    // The hostile row stands between two readable ones, so the test also sees whether the rows
    // after it keep their cells and their numbering.
    QJsonObject bad = row(2, 20, 10, 5, "hostile");
    bad.insert(key, value);                     // Undefined takes the key out
    const QJsonArray rows{row(1, 20, 10, 5, "first"), bad, row(3, 21, 11, 2, "last")};
    const bool leftOut = key == QLatin1String("alarm_id");

    for (const int tab : {int(ALARM_TAB_CURRENT), int(ALARM_TAB_ARCHIVE)}) {
        // Made anew for each tab, so the count covers one reply and not the sum of both.
        LogCapture log;
        w->addRowView(rows, tab);
        const AlarmTableModel *m = tab == ALARM_TAB_CURRENT ? w->currentModel() : w->archiveModel();
        const QMap<int, alarmRec> records = tab == ALARM_TAB_CURRENT ? w->currentRows() : w->archiveRows();
        QCOMPARE(m->rowCount(), leftOut ? 2 : 3);
        QCOMPARE(m->text(m->rowCount() - 1, 5), QStringLiteral("last"));
        for (const alarmRec &rec : records)
            QVERIFY(rec.alarm_id > 0);
        // One line for the reply, whatever could not be read.
        const int lines = log.count(QStringLiteral("without a readable alarm_id"));
        if (leftOut) {
            // Row numbers stay without a gap when a row is left out: alarm 3 moves up to key 1, in
            // step with the model.
            QCOMPARE(records.value(1).alarm_id, 3);
            // Alarm 3 is controlled by user 2. The current tab still gives its id, whereas the
            // archive answers -2 for a controlled alarm.
            QCOMPARE(w->getAlarmId(alarm_tab_t(tab), 1), tab == ALARM_TAB_CURRENT ? 3 : -2);
            QCOMPARE(lines, 1);
            continue;
        }
        QCOMPARE(records.value(1).alarm_id, 2);
        QCOMPARE(m->text(1, 5), QStringLiteral("hostile"));
        // The same column numbers serve both tabs, because the archive rows have no end date and
        // so start with the device in column 1. Device 0 would leave this cell empty, so "<undef>"
        // also rules out a silent zero.
        QCOMPARE(m->text(1, 1), key == QLatin1String("device_id") ? QStringLiteral("<undef>") : QStringLiteral("Hall"));
        QCOMPARE(m->text(1, 2),
                 key == QLatin1String("event_id") ? QStringLiteral("<undef>") : QStringLiteral("Loop alarm"));
        const bool holderUnknown = key == QLatin1String("user_id");
        QCOMPARE(m->text(1, 3), holderUnknown ? QStringLiteral("<undef>") : QStringLiteral("night"));
        // An unreadable user counts as nobody in control, although the cell shows "<undef>" rather
        // than staying empty.
        QCOMPARE(m->isUncontrolled(1), holderUnknown);
        if (tab == ALARM_TAB_CURRENT) {
            QCOMPARE(w->hasUncontrolledAlarms(), holderUnknown);
            // "Goto" on the row opens its device, or none when it is unknown.
            QSignalSpy gotos(w.get(), &AlarmsDialog::sgnGotoDevice);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            w->sltKeyPressed(&enter, w->currentTable()->model()->index(1, 0));
            QCOMPARE(w->selectedAlarm(ALARM_TAB_CURRENT), 2);
            // The signal is sent even when the device is unknown; a negative id then tells the
            // receiver that there is none to open.
            QCOMPARE(gotos.count(), 1);
            const int device = gotos.at(0).at(0).toInt();
            if (key == QLatin1String("device_id"))
                QVERIFY2(device < 0, qPrintable(QString::number(device)));
            else
                QCOMPARE(device, 10);
        } else {
            QCOMPARE(w->uncontrolledArchiveIds(), holderUnknown ? QVector<int>{2} : QVector<int>());
            // With the user unreadable, the alarm can still be taken, so its id 2 is returned
            // instead of -2.
            QCOMPARE(w->getAlarmId(ALARM_TAB_ARCHIVE, 1), holderUnknown ? 2 : -2);
        }
        QCOMPARE(lines, 1);
    }
    // The extra event kind is a local that ends with this function, so the dialog must let go of
    // it first.
    w->setEvents({});
}

// Supplies a main with a QApplication, which the widgets need. The moc output is included here
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAlarmsDialog)
#include "tst_alarmsdialog.moc"
