// The subscriber window on its own: the table cells, filters, counters and
// sort, the choice lists, and the operator's Delete, Edit, Reload and Close
// with their lock handling. The records are made here, as the gateway page
// would make them.

#include "addsubscibers.h"
#include "dialogscript.h"
#include "gatewayreftables.h"
#include "logcapture.h"
#include "settled.h"
#include "sipsbscrb.h"
#include "sipsubscrib.h"
#include "ui_AddSubscibers.h"
#include "ui_SIPSubscrib.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <vector>

// The pause before the filters are reset after the window is shown, in
// these tests.
constexpr int ShortDelayMs = 10;

// Each private slot here is a test that Qt Test runs between init and cleanup, so every test gets
// its own tables, dialog script and window. A slot whose name ends in _data fills the rows for the
// test of the same name, which then runs once per row. Tests build records with addRecord, act on
// the window through its slots or its form, and then read back the table, the work lists and the
// signals. A dialog the window will open needs its answer pushed to the script beforehand, because
// the slot that opens it returns only after the dialog has ended.
class TestSubscribersWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void cellsShowTheRecord();
    void filtersKeepMatchingRows_data();
    void filtersKeepMatchingRows();
    void registrationFilterAndCounters();
    void resetCountsEveryRow();
    void headerSortIsNumericAndRenumbers_data();
    void headerSortIsNumericAndRenumbers();
    void choiceListsFromTheTables();
    void refillDoesNotHideRows();
    void deleteListsAtMostTwenty_data();
    void deleteListsAtMostTwenty();
    void deleteWaitsForTheLock();
    void deleteClosedByAnotherUsersLock();
    void deleteWithoutSelectionDoesNothing();
    void editWaitsForTheLockAndCancelUnlocks();
    void editAcceptedQueuesTheRow();
    void readOnlyIgnoresEditingKeysAndMenu();
    void closeAsksOnlyWithPendingWork();
    void workListsHandOutInOrder();
    void showClearsSortAndLaterTheFilters();
    void filtersScrollWithTheTable();

private:
    // The defaults give an unregistered subscriber on no interface, which the table shows as "not
    // set", with port 1.
    sipSbscrb *addRecord(int phId, const QString &number, bool reg = false, int interf = -1, int port = 1);
    void selectRows(int first, int last);
    // The table belongs to the window's form, so this may be called only between init and cleanup.
    QTableWidget *table() const { return w->form()->tableWidgetSubscr; }

    GatewayRefTables gwTables;
    GatewayRefTables progTables;
    // The window keeps plain pointers to these records. Owning each one through a unique_ptr keeps
    // its address fixed when the vector grows.
    std::vector<std::unique_ptr<sipSbscrb>> records;
    std::unique_ptr<DialogScript> dialogs;
    // Declared last so that it is destroyed first: the window points at the tables and records
    // above.
    std::unique_ptr<SIPSubscrib> w;
};

void TestSubscribersWindow::init()
{
    // The tables are members that live on between tests, so they are emptied before being filled.
    // What one test added or changed must not reach the next.
    gwTables = GatewayRefTables();
    gwTables.v52Interfaces = {{0, "IF-A"}, {1, "IF-B"}};
    gwTables.dialPlans = {{1, "DP-one"}};
    progTables = GatewayRefTables();
    progTables.v52Cids = {{1, "CID-1"}, {2, "CID-2"}};
    progTables.dtmfModes = {{1, "RFC2833"}, {2, "INFO"}};
    progTables.faxModes = {{1, "T.38"}};
    dialogs = std::make_unique<DialogScript>();
    w = std::make_unique<SIPSubscrib>();
    // The window is given addresses, not copies. Tests rely on this when they set one of these
    // pointers to null to see how the window does without a table.
    w->sipSubs = &gwTables;
    w->constSubs = &progTables;
    w->setReadOnly(false);
    w->setflgLoad(true);
    w->setFilterResetDelayMs(ShortDelayMs);
}

void TestSubscribersWindow::cleanup()
{
    // The window goes before the records, since its listSubscr still points at them.
    w.reset();
    records.clear();
    // The count is read out before the script is destroyed and compared only at the end. A failing
    // QCOMPARE returns from the function at once, so an earlier check would skip the rest of the
    // clean-up.
    const int unexpected = dialogs->unexpected;
    dialogs.reset();
    QCOMPARE(unexpected, 0);
}

sipSbscrb *TestSubscribersWindow::addRecord(int phId, const QString &number, bool reg, int interf, int port)
{
    records.push_back(std::make_unique<sipSbscrb>());
    sipSbscrb *r = records.back().get();
    r->phones_id = phId;
    r->sub_number = number;
    r->reg = reg;
    r->reg_ip = reg ? QStringLiteral("10.0.0.%1").arg(phId) : QString();
    r->v52_interf = interf;
    r->v52_port = port;
    r->binded_ip = QStringLiteral("192.168.1.%1").arg(phId);
    r->sip_port = 5000 + phId;
    // The fields are filled in before this call because the cells are written from them. The row
    // number has to be kept in the record, as tests find a record's cells through it.
    r->row = w->addColumnSIPSubscrib(r);
    w->listSubscr.append(r);
    return r;
}

// Selects whole rows from first to last, both included, so selectRows(0, 24) takes 25 rows. The
// old selection is dropped first because setRangeSelected would add to it.
void TestSubscribersWindow::selectRows(int first, int last)
{
    table()->clearSelection();
    table()->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, SIPSubscrib::Columns - 1), true);
}

void TestSubscribersWindow::cellsShowTheRecord()
{
    sipSbscrb *r = addRecord(7, "101", true, 1, 9);
    r->v52_cid = 5;                    // not in the CID table
    r->dialplan = 1;
    // The row made by addRecord was written before the two fields above changed. It is thrown away
    // and built again so that the cells show the new values.
    table()->setRowCount(0);
    r->row = w->addColumnSIPSubscrib(r);
    QCOMPARE(r->row, 0);
    // One text per column, in column order. The interface is shown by name, so id 1 gives "IF-B",
    // while CID 5 has no name and leaves column 4 empty. Columns 8 and 9 hold asterisks, and the
    // last column holds the phones_id by which a row is traced back to its record.
    const QStringList expected{"101", "10.0.0.7", "IF-B", "9", "", "DP-one", "192.168.1.7", "5007",
                               "*****", "*****", QString(QChar(1)), "101", QString(QChar(1)), "", "7"};
    for (int c = 0; c < SIPSubscrib::Columns; ++c) {
        QCOMPARE(table()->item(0, c)->text(), expected.at(c));
        QVERIFY(!(table()->item(0, c)->flags() & Qt::ItemIsEditable));
    }
    QCOMPARE(table()->item(0, 1)->checkState(), Qt::Checked);
    QVERIFY(!(table()->item(0, 1)->flags() & Qt::ItemIsUserCheckable));
    // Reading a Qt map with the [] operator inserts a missing key, which would put an empty CID
    // into the shared table.
    QVERIFY(!progTables.v52Cids.contains(5));     // the look-up adds nothing
    for (int hidden : {8, 9, 14})
        QVERIFY(table()->isColumnHidden(hidden));

    sipSbscrb *none = addRecord(8, "102");
    QCOMPARE(table()->item(none->row, 2)->text(), QStringLiteral("not set"));
    QCOMPARE(table()->item(none->row, 5)->text(), QStringLiteral("not set"));
    // A null record is refused with -1, which can't be mistaken for a row number.
    QCOMPARE(w->addColumnSIPSubscrib(nullptr), -1);
}

void TestSubscribersWindow::filtersKeepMatchingRows_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // The text must match from the start: "2100" contains a 1 but is not shown.
    QTest::newRow("number starts with 1") << "lineEditNumber" << "1" << QStringList{"1234", "1500"};
    // Taken as a regular expression, "1.3" would match the start of "1234". No row may appear, so
    // the typed text has to be matched literally.
    QTest::newRow("a dot is a dot") << "lineEditNumber" << "1.3" << QStringList{};
    QTest::newRow("empty text keeps all") << "lineEditNumber" << "" << QStringList{"1234", "1500", "2100", "0999"};
    QTest::newRow("interface by text") << "comboBoxV52Int" << "IF-A" << QStringList{"1500"};
    QTest::newRow("not set") << "comboBoxV52Int" << "not set" << QStringList{"1234", "2100", "0999"};
    QTest::newRow("port") << "lineEditV52Port" << "3" << QStringList{"2100"};
    QTest::newRow("sip address") << "lineEditSIPip" << "192.168.1.1" << QStringList{"1234", "1500"};
}

void TestSubscribersWindow::filtersKeepMatchingRows()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    addRecord(10, "1234");
    addRecord(11, "1500", false, 0, 2);
    addRecord(20, "2100", true, -1, 3);
    addRecord(30, "0999");
    w->fillAllCombo();
    w->resetFilter();
    // The data row names a widget of either kind. findChild also checks the type, so a combo's
    // name gives null here and the test goes on to the combo branch.
    if (auto *edit = w->findChild<QLineEdit *>(widget)) {
        // QLineEdit signals only a real change. After resetFilter the field is already empty, so
        // setting "" directly would start no filtering; going through "x" makes each row of the
        // test a change.
        edit->setText(QStringLiteral("x"));
        edit->setText(text);
    } else {
        auto *combo = w->findChild<QComboBox *>(widget);
        QVERIFY(combo);
        combo->setCurrentIndex(combo->findText(text));
    }
    // Visible rows are gathered from top to bottom. Nothing has been sorted, so the expected lists
    // follow the order in which the records were added.
    QStringList visible;
    for (int r = 0; r < table()->rowCount(); ++r) {
        if (!table()->isRowHidden(r))
            visible << table()->item(r, 0)->text();
    }
    QCOMPARE(visible, shown);
    QCOMPARE(w->subscriberCount(), shown.size());
    QVERIFY(w->form()->labelSubcrCnt->text().startsWith(QStringLiteral("  Subscribers: %1,").arg(shown.size())));
}

void TestSubscribersWindow::registrationFilterAndCounters()
{
    addRecord(1, "100", true);
    addRecord(2, "200", false);
    addRecord(3, "300", true);
    QCheckBox *reg = w->form()->checkBoxReg;
    // The box has three states: checked shows registered subscribers, unchecked shows unregistered
    // ones and partially checked shows both. The counters cover only the rows shown, so with two
    // of three registered, the checked state must give 2, 2 and 0.
    reg->setCheckState(Qt::Checked);
    QCOMPARE(w->subscriberCount(), 2);
    QCOMPARE(w->form()->labelSubcrCnt->text(), QStringLiteral("  Subscribers: 2, Reg: 2, Unreg: 0"));
    QCOMPARE(reg->toolTip(), QStringLiteral("Show Reg."));
    reg->setCheckState(Qt::Unchecked);
    QCOMPARE(w->form()->labelSubcrCnt->text(), QStringLiteral("  Subscribers: 1, Reg: 0, Unreg: 1"));
    // Column 1 is filtered by a pattern for a whole 0, the unregistered state. The word boundaries
    // keep it from matching a 0 inside a longer number such as 10.
    QCOMPARE(w->filterPattern(1), QStringLiteral("\\b0\\b"));
    reg->setCheckState(Qt::PartiallyChecked);
    QCOMPARE(w->subscriberCount(), 3);
    QCOMPARE(reg->toolTip(), QStringLiteral("Show All"));
}

void TestSubscribersWindow::resetCountsEveryRow()
{
    w->constSubs = nullptr;             // no CID texts: that column stays empty
    addRecord(1, "100", true);
    addRecord(2, "200");
    w->fillAllCombo();
    // The empty item of a combo chosen by hand means no filter.
    w->form()->comboBoxV52CID->setCurrentIndex(-1);
    // Index -1 is set first so that choosing item 0 is a change and is signalled.
    w->form()->comboBoxV52CID->setCurrentIndex(0);
    QCOMPARE(w->subscriberCount(), 2);
    // This hides "200", so the count of 2 after the reset proves that hidden rows come back and
    // are counted again.
    w->form()->lineEditNumber->setText(QStringLiteral("1"));
    w->resetFilter();
    QCOMPARE(w->subscriberCount(), 2);
    QCOMPARE(w->filterBits(), 0);
    QCOMPARE(w->form()->lineEditNumber->text(), QString());
    QCOMPARE(w->form()->checkBoxReg->checkState(), Qt::PartiallyChecked);
    QCOMPARE(w->form()->comboBoxV52CID->currentIndex(), -1);
    QCOMPARE(w->form()->labelSubcrCnt->text(), QStringLiteral("  Subscribers: 2, Reg: 1, Unreg: 1"));
}

void TestSubscribersWindow::headerSortIsNumericAndRenumbers_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("numbers");
    // Compared as text, "10" would come before "2". The expected order holds only if the cells are
    // compared as numbers.
    QTest::newRow("number ascending") << 0 << int(Qt::AscendingOrder) << QStringList{"2", "10", "33"};
    QTest::newRow("number descending") << 0 << int(Qt::DescendingOrder) << QStringList{"33", "10", "2"};
    // Rows with equal values keep their former order: 10 and 33 are both unregistered and stay as
    // they were added, ahead of the registered 2.
    QTest::newRow("unregistered first") << 1 << int(Qt::AscendingOrder) << QStringList{"10", "33", "2"};
    // The ports are 9, 20 and 100 for the numbers 33, 2 and 10. As text they would sort the other
    // way round, with 100 first.
    QTest::newRow("port ascending") << 3 << int(Qt::AscendingOrder) << QStringList{"33", "2", "10"};
}

void TestSubscribersWindow::headerSortIsNumericAndRenumbers()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, numbers);
    addRecord(1, "10", false, -1, 100);
    addRecord(2, "2", true, -1, 20);
    addRecord(3, "33", false, -1, 9);
    // headerSort is told only the column, so the direction has to be set in the header before the
    // call.
    table()->horizontalHeader()->setSortIndicator(column, Qt::SortOrder(order));
    w->headerSort(column);
    QCOMPARE(w->sortedColumn(), column);
    QStringList shown;
    for (int r = 0; r < 3; ++r)
        shown << table()->item(r, 0)->text();
    QCOMPARE(shown, numbers);
    // Sorting moves the cells but not the records, so each record's row must be renewed. A stale
    // row would make later work on that subscriber touch another one's cells.
    for (const auto &rec : records)
        QCOMPARE(table()->item(rec->row, SIPSubscrib::IdColumn)->text().toInt(), rec->phones_id);
}

void TestSubscribersWindow::choiceListsFromTheTables()
{
    w->fillAllCombo();
    QComboBox *filter = w->form()->comboBoxV52Int;
    // The four items are the empty one for no filter, "not set", and the two interfaces. The id
    // goes in the item data because the position differs from it: "IF-B" has id 1 but stands at
    // index 3.
    QCOMPARE(filter->count(), 4);
    QCOMPARE(filter->itemText(0), QString());
    QCOMPARE(filter->itemText(1), QStringLiteral("not set"));
    QCOMPARE(filter->itemData(1).toInt(), -1);
    QCOMPARE(filter->itemText(3), QStringLiteral("IF-B"));
    QCOMPARE(filter->itemData(3).toInt(), 1);
    QCOMPARE(w->form()->comboBoxV52CID->itemText(1), QStringLiteral("CID-1"));    // no "not set"
    Ui_AddSubscibers *dialog = w->addDialog()->form();
    // The dialog's lists have no empty item, since there a choice is a value and not a filter.
    // "not set" therefore moves up to index 0.
    QCOMPARE(dialog->comboBoxV52Interf->itemText(0), QStringLiteral("not set"));
    QCOMPARE(dialog->comboBoxV52CID->count(), 2);
    QCOMPARE(dialog->comboBoxDialplan->itemText(1), QStringLiteral("DP-one"));
    QCOMPARE(dialog->comboBox_dtmfmode->count(), 2);
    QCOMPARE(dialog->comboBox_faxmode->itemText(0), QStringLiteral("T.38"));

    w->sipSubs = nullptr;
    LogCapture log;
    // Without its table the refill only logs a message. The list filled earlier must stay, hence
    // the unchanged count of 4.
    w->fillComboBox(2);
    QVERIFY(log.contains(QStringLiteral("sipSubs = NULL")));
    QCOMPARE(filter->count(), 4);
}

void TestSubscribersWindow::refillDoesNotHideRows()
{
    addRecord(1, "100");
    addRecord(2, "200");
    w->resetFilter();
    // A QComboBox selects its first item by itself when it is filled from empty. That change must
    // not count as a filter chosen by the operator, or rows could vanish after a load.
    w->fillAllCombo();      // as at the end of every load
    w->applyFilter();
    QCOMPARE(w->subscriberCount(), 2);
    QCOMPARE(w->filterBits(), 0);
}

void TestSubscribersWindow::deleteListsAtMostTwenty_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("warning");
    QTest::newRow("25 rows") << 25 << true;
    // Twenty is the largest selection listed in full, so it must bring no warning.
    QTest::newRow("20 rows") << 20 << false;
    QTest::newRow("one row") << 1 << false;
}

void TestSubscribersWindow::deleteListsAtMostTwenty()
{
    QFETCH(int, selected);
    QFETCH(bool, warning);
    for (int i = 0; i < 30; ++i)
        addRecord(100 + i, QString::number(500 + i));
    selectRows(0, selected - 1);
    QList<quint64> rowsSeen;
    QList<qint64> idsSeen;
    bool enabled = true;
    // The lists are copied while the question is open, because answering No empties them before
    // sltButtonDel returns.
    dialogs->push([&](QDialog *d) {
        rowsSeen = w->listDelKey;
        idsSeen = w->listPhId;
        enabled = d->isEnabled();
        d->reject();
        return 0;
    });
    QSignalSpy del(w.get(), &SIPSubscrib::sgnSaveDel);
    w->sltButtonDel();
    QCOMPARE(dialogs->seen.size(), 1);
    QVERIFY(!enabled);                  // answerable only once the lock is granted
    const QString text = dialogs->seen.first().text;
    // The numbers run from 500 and the ids from 100. With 25 rows selected, 20 are listed, so the
    // text must contain 519 and must not contain 520.
    const int listed = qMin(selected, 20);
    QCOMPARE(rowsSeen.size(), listed);
    QCOMPARE(idsSeen.size(), listed);
    QCOMPARE(idsSeen.first(), Q_INT64_C(100));
    QCOMPARE(rowsSeen.first(), records.front()->key);
    QVERIFY(text.contains(QStringLiteral("Subscriber Number: 500, 501") + (selected == 1 ? "<br>" : "")) || selected == 1);
    QVERIFY(text.contains(QStringLiteral(" %1").arg(500 + listed - 1)));
    QVERIFY(!text.contains(QStringLiteral(" %1").arg(500 + listed)));
    QCOMPARE(text.contains(QStringLiteral("Warning! Only the first 20.")), warning);
    QVERIFY(!text.contains(QStringLiteral(",<br>")));
    // No: nothing is kept, nothing is sent.
    QVERIFY(w->listDelKey.isEmpty());
    QVERIFY(w->listPhId.isEmpty());
    QCOMPARE(del.count(), 0);
    QVERIFY(table()->isEnabled());
}

void TestSubscribersWindow::deleteWaitsForTheLock()
{
    addRecord(7, "101");
    addRecord(8, "102");
    selectRows(1, 1);
    QSignalSpy del(w.get(), &SIPSubscrib::sgnSaveDel);
    QSignalSpy send(w.get(), &SIPSubscrib::sgnSaveSnd);
    // While the box is disabled a click does nothing: the answer is No.
    dialogs->push(DialogScript::button(QMessageBox::Yes));
    // No lock reply comes during this call, so the box stays disabled and the scripted Yes has no
    // effect.
    w->sltButtonDel();
    QCOMPARE(send.count(), 0);
    QVERIFY(w->listDelKey.isEmpty());

    selectRows(1, 1);
    QList<qint64> locked;
    bool enabled = false;
    // The first function plays the lock reply while the question is open, and only then is Yes
    // clicked. The ids to lock are read before the reply, which shows that they were ready while
    // the window was waiting.
    dialogs->push(DialogScript::during(
        [&](QDialog *d) {
            d->show();
            locked = w->listPhId;
            w->setWaitLock(false);          // the lock reply "ok"
            enabled = d->isEnabled();
        },
        DialogScript::button(QMessageBox::Yes)));
    w->sltButtonDel();
    QCOMPARE(locked, QList<qint64>{8});
    QVERIFY(enabled);
    QCOMPARE(del.count(), 1);
    QCOMPARE(send.count(), 1);
    QVERIFY(w->flgDel);
    // After Yes the row stays queued by its key, in contrast to No, which leaves the list empty.
    QCOMPARE(w->listDelKey, QList<quint64>{records.at(1)->key});
}

void TestSubscribersWindow::deleteClosedByAnotherUsersLock()
{
    addRecord(7, "101");
    selectRows(0, 0);
    QSignalSpy send(w.get(), &SIPSubscrib::sgnSaveSnd);
    // The second function clicks nothing and hands back the result the box already has, so it is
    // the lock reply that ends the question. The window gets only the id 7 and must find the
    // number 101 for the notice itself.
    dialogs->push(DialogScript::during([this](QDialog *d) {
        d->show();
        w->showLockSubscr(7);               // the lock reply "lock"
    }, [](QDialog *d) { return d->result(); }));
    dialogs->push(DialogScript::button(QMessageBox::Ok));   // the notice
    w->sltButtonDel();
    QCOMPARE(dialogs->seen.size(), 2);
    QCOMPARE(dialogs->seen.at(1).text,
             QStringLiteral("<p align='center'>Another user has taken this<br>Subscr.Number: '101'</p>"));
    QCOMPARE(send.count(), 0);
    QVERIFY(w->listPhId.isEmpty());
    QVERIFY(!w->deleteQuestion()->isVisible());
}

void TestSubscribersWindow::deleteWithoutSelectionDoesNothing()
{
    addRecord(7, "101");
    table()->clearSelection();
    w->enableControl(true);
    // No answer was pushed, so any dialog opened here would be recorded in seen. The buttons must
    // also stay usable, since no dialog follows that could enable them again.
    w->sltButtonDel();
    QVERIFY(dialogs->seen.isEmpty());
    QVERIFY(w->form()->pushButton_add->isEnabled());
}

void TestSubscribersWindow::editWaitsForTheLockAndCancelUnlocks()
{
    addRecord(0, "100");
    sipSbscrb *held = addRecord(12, "112");
    table()->setCurrentCell(held->row, 0);
    w->setAddFormData();
    QStringList seen;
    // The states are collected as strings and compared after the edit. QCOMPARE leaves its
    // function with a bare return, which a function returning int does not allow.
    dialogs->push([&](QDialog *d) {
        auto *dialog = qobject_cast<AddSubscibers *>(d);
        QPushButton *ok = dialog->form()->buttonBox->button(QDialogButtonBox::Ok);
        // Before the lock is granted the fields and the OK button are disabled, giving "0", "0";
        // after setWaitLock(false) both read "1". Using value(0) yields 0 for an empty list where
        // at(0) would stop the program.
        seen << dialog->windowTitle() << QString::number(w->listPhId.value(0))
             << QString::number(w->isWaitingLock()) << QString::number(dialog->form()->groupBox_V52->isEnabled())
             << QString::number(ok->isEnabled());
        w->setWaitLock(false);
        seen << QString::number(dialog->form()->groupBox_V52->isEnabled()) << QString::number(ok->isEnabled());
        d->reject();
        return 0;
    });
    w->sltButtonEdit();
    QCOMPARE(seen, (QStringList{"Edit Subscriber", "12", "1", "0", "0", "1", "1"}));
    QVERIFY(w->listPhId.isEmpty());
    QVERIFY(w->listChgKey.isEmpty());

    // A subscriber not yet on the service locks nothing, and still waits.
    table()->setCurrentCell(0, 0);
    bool waiting = false;
    int locks = -1;
    dialogs->push([&](QDialog *d) {
        locks = w->listPhId.size();
        waiting = w->isWaitingLock();
        d->reject();
        return 0;
    });
    w->sltButtonEdit();
    QCOMPARE(locks, 0);
    QVERIFY(waiting);
}

void TestSubscribersWindow::editAcceptedQueuesTheRow()
{
    addRecord(7, "101");
    sipSbscrb *held = addRecord(12, "112");
    w->setAddFormData();
    table()->setCurrentCell(held->row, 0);
    QSignalSpy send(w.get(), &SIPSubscrib::sgnSaveSnd);
    // The lock is granted first, as OK is disabled until then. The name is typed into the dialog
    // and must reach the record only through accept.
    dialogs->push([this](QDialog *d) {
        w->setWaitLock(false);
        w->addDialog()->form()->lineEdit_name->setText(QStringLiteral("alice"));
        d->accept();
        return d->result();
    });
    w->sltButtonEdit();
    QCOMPARE(held->sip_name, QStringLiteral("alice"));
    // The two lists identify the subscriber differently: listChgKey by the record's key, listPhId
    // by its phones_id.
    QCOMPARE(w->listChgKey, QList<quint64>{held->key});
    QCOMPARE(w->listPhId, QList<qint64>{12});      // until the commit empties it
    QCOMPARE(send.count(), 1);
    qint64 phId = 0;
    QVERIFY(!w->getFlgLast(&phId));
    QCOMPARE(phId, 12);
    // The table stays disabled while the change is under way, so no second edit can start on it.
    QVERIFY(!table()->isEnabled());
}

void TestSubscribersWindow::readOnlyIgnoresEditingKeysAndMenu()
{
    addRecord(7, "101");
    table()->setCurrentCell(0, 0);
    // A row is both current and selected, so Edit and Delete would have something to work on. Only
    // the read-only state can be what stops them.
    selectRows(0, 0);
    w->setReadOnly(true);
    w->enableControl(true);
    QVERIFY(!w->form()->pushButton_add->isEnabled());
    QVERIFY(w->form()->pushButton_reload->isEnabled());
    QSignalSpy add(w.get(), &SIPSubscrib::sgnSaveAdd);
    QSignalSpy reload(w.get(), &SIPSubscrib::sgnSIPSubscrReload);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Insert, Qt::Key_Delete}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        w->sltKeyPressed(&event, table()->currentIndex());
    }
    const QList<QAction *> actions = w->tableMenu()->actions();
    QCOMPARE(actions.size(), 4);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Add+"));
    // All four actions are triggered, and the single reload signal shows that only that one got
    // through. An edit or a delete would have shown up as a dialog.
    for (QAction *action : actions)
        action->trigger();
    QCOMPARE(add.count(), 0);
    QVERIFY(dialogs->seen.isEmpty());
    QCOMPARE(reload.count(), 1);            // "Reload" works
}

void TestSubscribersWindow::closeAsksOnlyWithPendingWork()
{
    QSignalSpy closed(w.get(), &SIPSubscrib::sgnClose);
    w->show();
    w->sltButtonClose();
    QVERIFY(!w->isVisible());
    QCOMPARE(closed.count(), 1);

    w->show();
    // Any entry counts as pending work; the key need not belong to a record.
    w->listDelKey = {1};
    dialogs->push(DialogScript::button(QMessageBox::No));
    w->sltButtonClose();
    QVERIFY(w->isVisible());
    QCOMPARE(dialogs->seen.last().text, QStringLiteral("<p align='center'>All changed will be lost, close?"));
    dialogs->push(DialogScript::button(QMessageBox::Yes));
    w->sltButtonClose();
    QVERIFY(!w->isVisible());

    w->show();
    w->close();                             // the title bar never asks
    QCOMPARE(dialogs->seen.size(), 2);
    QCOMPARE(w->listDelKey, QList<quint64>{1}); // the lists keep their entries
    // The signal came once for each real close: the first one, the one answered Yes and the one
    // from the title bar. The close answered No sent none.
    QCOMPARE(closed.count(), 3);
}

void TestSubscribersWindow::workListsHandOutInOrder()
{
    sipSbscrb *a = addRecord(1, "100");
    sipSbscrb *b = addRecord(2, "200");
    sipSbscrb *record = nullptr;
    bool last = true;
    // An empty list returns false and also sets last to false, so a caller must check the return
    // value before relying on last.
    QVERIFY(!w->getChange(&record, &last));
    QVERIFY(!last);
    // Changes are taken from the front: b, then a, with last true only for the final one. Each
    // call removes what it hands out.
    w->listChgKey = {b->key, a->key};
    QVERIFY(w->getChange(&record, &last));
    QCOMPARE(record, b);
    QVERIFY(!last);
    QVERIFY(w->getChange(&record, &last));
    QCOMPARE(record, a);
    QVERIFY(last);
    // A subscriber that left the list meanwhile is handed out as none.
    w->listDelKey = {a->key, b->key, b->key + 1000};
    // Deletions are taken from the back, so the unknown key comes first. The call still returns
    // true with a null record, so a caller must test the pointer and go on; stopping there would
    // leave b and a undone.
    QVERIFY(w->getDelete(&record));
    QVERIFY(!record);
    QVERIFY(w->getDelete(&record));
    QCOMPARE(record, b);
    QVERIFY(w->getDelete(&record));
    QCOMPARE(record, a);
    QVERIFY(!w->getDelete(&record));
}

void TestSubscribersWindow::showClearsSortAndLaterTheFilters()
{
    addRecord(1, "100");
    addRecord(2, "200");
    table()->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    w->headerSort(0);
    w->form()->lineEditNumber->setText(QStringLiteral("1"));
    QCOMPARE(w->subscriberCount(), 1);
    // With a pause longer than any test, the filters stay once the showing
    // is over: they are reset after the pause, not at once.
    w->setFilterResetDelayMs(24 * 3600 * 1000);
    w->show();
    QCOMPARE(w->sortedColumn(), -1);
    QVERIFY(timersDueWithin(4 * ShortDelayMs));
    // The value 1 is the number filter alone, still set because the reset is a day away.
    QCOMPARE(w->filterBits(), 1);
    // Showing a visible window does nothing, so it is hidden first to make the next show count as
    // a new one.
    w->hide();
    w->setFilterResetDelayMs(ShortDelayMs);
    w->show();
    QCOMPARE(w->filterBits(), 1);
    // The reset comes from a timer, so the check has to keep the event loop running until it
    // fires.
    QTRY_COMPARE(w->filterBits(), 0);
    QCOMPARE(w->subscriberCount(), 2);
    QCOMPARE(w->form()->lineEditNumber->text(), QString());
}

// The filter row stands over its columns while the table is scrolled
// sideways, and keeps its place in the tab order.
void TestSubscribersWindow::filtersScrollWithTheTable()
{
    for (int i = 1; i <= 5; ++i)
        addRecord(i, QStringLiteral("20%1").arg(i), i % 2, i % 2);
    // The window is made narrower than the table's columns so that there is something to scroll.
    w->resize(420, 400);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->resortTable();
    QScrollBar *scroll = table()->horizontalScrollBar();
    // A maximum above 1 makes half of it at least 1 and less than the whole, so the two scroll
    // steps below are different positions.
    QTRY_VERIFY(scroll->maximum() > 1);

    Ui_SIPSubscrib *ui = w->form();
    // The order matters twice: the index of a filter is the column it stands over, and the same
    // list is the expected tab order.
    const QList<QWidget *> filters{ui->lineEditNumber, ui->checkBoxReg,      ui->comboBoxV52Int, ui->lineEditV52Port,
                                   ui->comboBoxV52CID, ui->comboBoxDialplan, ui->lineEditSIPip,  ui->lineEditSIPport};
    QHeaderView *header = table()->horizontalHeader();
    // Where each filter starts against its column's title, in window
    // coordinates: one offset for all, whatever the scroll.
    auto offsets = [&] {
        // A set keeps equal offsets once, so a single entry means that all the filters are in
        // line. One misplaced filter adds a second value.
        QSet<int> found;
        for (int c = 0; c < filters.size(); ++c)
            found.insert(filters.at(c)->mapTo(w.get(), QPoint(0, 0)).x()
                         - header->mapTo(w.get(), QPoint(header->sectionViewportPosition(c), 0)).x());
        return found;
    };
    const QSet<int> unscrolled = offsets();
    QCOMPARE(unscrolled.size(), 1);
    scroll->setValue(scroll->maximum() / 2);
    // Comparing with the unscrolled set also catches the whole row being shifted by the same
    // amount, which checking the size alone would miss.
    QTRY_COMPARE(offsets(), unscrolled);
    scroll->setValue(scroll->maximum());
    QTRY_COMPARE(offsets(), unscrolled);

    // The tab order runs through the filters and then the reset button.
    QList<QWidget *> order;
    // The focus chain is a ring, so the walk ends when it is back at the Close button. Other
    // widgets between the filters are passed over; only the relative order counts.
    for (QWidget *next = ui->pushButton_close->nextInFocusChain(); next != ui->pushButton_close;
         next = next->nextInFocusChain())
        if (filters.contains(next) || next == ui->pushButtonFilterReset)
            order << next;
    QCOMPARE(order, filters + QList<QWidget *>{ui->pushButtonFilterReset});
}

// The tests need a QApplication because they create widgets, and this macro sets one up before
// running the slots.
QTEST_MAIN(TestSubscribersWindow)
#include "tst_subscribers_window.moc"
