/*
 * Drives the CAN page of a form against a scripted server and scripted dialogs, and checks what
 * the widgets show as well as which requests go out. A test usually hands a module list straight
 * to the page with list(), picks a row with choose(), presses a button and then waits for the
 * request or its reply. The route set in init() answers the page's own GETs with the same four
 * modules, so a read during a test brings that order back. The tests share one fixture, which
 * init() sets up and cleanup() tears down around each run.
 */
#include "xolr3fixture.h"

#include "logcapture.h"
#include "mytableview.h"
#include "hostilenumbers.h"
#include "waitlimits.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

using xolr3::Get;
using xolr3::ModulesAll;
using xolr3::modulePath;
using xolr3::Post;
using xolr3::Put;

// Builds one entry of a module list. The defaults describe an online module: state 1 is shown as
// "Online", type 0 as "XOL-08", and mode 2 selects the third item of the mode box.
QJsonObject module(int index, qint64 id, const char *name, int state = 1, int mode = 2, int type = 0,
                   int address = 0)
{
    return {{"Index", index}, {"Id", id},     {"Name", name},        {"CanAddr", address},
            {"Type", type},   {"State", state}, {"Mode", mode}};
}

using HostileNumbers::spoilt;

// Four modules with Index 11.. and Id 0x100..
QJsonArray fourModules()
{
    // Index and row differ on purpose of the checks: row r holds Index 11 + r, so row 2 is module
    // 13. A request that used the row number in place of the Index would miss the expected path.
    return {module(11, 0x100, "head"), module(12, 0x101, "relay"), module(13, 0x102, "inputs"),
            module(14, 0x103, "tail")};
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and once per data row where
// a _data slot exists. The tests read and set members of the page directly, so a renamed member of
// the page or its ui has to be renamed here too.
class TestXolCan : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void firstListFillsTableAndModule();
    void laterListsUpdateTheTableOnly();
    void notAnArrayKeepsTheList();
    void emptyFirstListShowsAnEmptyModule();
    void longListFillsEveryRow();
    void rowsFitTheirNamesInView();
    void deviceInEditModeIsFollowed();
    void leavingARenamedModule_data();
    void leavingARenamedModule();
    void leavingTheCanPageCancelled();
    void hiddenPageNeverAsks();
    void moveButtonsFollowTheRow_data();
    void moveButtonsFollowTheRow();
    void moveWaitsForTheModule();
    void moveReleasedAfterTheReply();
    void earlierMoveReleasesNotTheNext_data();
    void earlierMoveReleasesNotTheNext();
    void moduleButtons();
    void failedMoveReleasesTheList_data();
    void failedMoveReleasesTheList();
    void failedModuleSaveKeepsTheMarks();

    // Numbers of a module list that cannot be read.
    void moduleWithoutIndexIsLeftOut_data();
    void moduleWithoutIndexIsLeftOut();
    void unreadableModuleNumbersShowNoValue_data();
    void unreadableModuleNumbersShowNoValue();

private:
    // Both overloads hand a reply to the page without going through the server, so the test
    // decides which list arrives and when. The byte version also carries bodies that are no JSON
    // array.
    void list(const QJsonArray &modules);
    void list(const QByteArray &body);
    void choose(int row);
    int selectedRow() const;
    XolR3Fixture f;
};

void TestXolCan::init()
{
    // When this check fails, Qt Test skips the test function, so no test runs on a fixture that is
    // half set up.
    QVERIFY(f.setUp());
    // The list the page reads whenever it asks.
    f.server->route(Get, ModulesAll, 200, QJsonDocument(fourModules()).toJson(QJsonDocument::Compact));
}

void TestXolCan::cleanup()
{
    // Any result but 0 fails the test that has just run, even when its own checks passed.
    QCOMPARE(f.tearDown(), 0);
}

void TestXolCan::list(const QJsonArray &modules)
{
    list(QJsonDocument(modules).toJson(QJsonDocument::Compact));
}

void TestXolCan::list(const QByteArray &body)
{
    // The reply lives on the stack and is gone when list() returns, so the handler may use it
    // during this call and not later.
    ObjREST request;
    request.body = body;
    request.usrPtr = &f.xol;
    f.page->getRESTdevmodules(&request);
}

void TestXolCan::choose(int row)
{
    // selectRow() does not emit clicked(), so the slot is called by hand. The selection comes
    // first, as with a real click: the slot then finds the new row selected and can set it back,
    // which the "cancel" row of leavingARenamedModule() expects.
    f.page->ui->tableViewCanDevs->selectRow(row);
    f.page->on_tableViewCanDevs_clicked(f.page->canModel->index(row, 0));
}

int TestXolCan::selectedRow() const
{
    // Gives -1 for no selected row and for more than one, so a comparison with an expected row
    // also fails when the selection is lost or has grown.
    const QModelIndexList rows = f.page->ui->tableViewCanDevs->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

void TestXolCan::firstListFillsTableAndModule()
{
    XolForm &p = *f.page;
    // The three modules differ in state, mode and type. State 1 is green, 2 red and 4 black; mode
    // 1 puts a "*" before the Id; type 9 has no name. Id 255 is FF in hex and is padded to eight
    // digits, address 127 is 7F and is padded to three.
    list(QJsonArray{module(1, 255, "head", 1, 2, 0, 127), module(2, 0x1a2b, "relay", 2, 1, 1),
                    module(3, 3, "spare", 4, 0, 9)});
    QStandardItemModel *model = p.canModel.get();
    QCOMPARE(p.ui->tableViewCanDevs->model(), model);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->item(0, 0)->text(), QStringLiteral("1"));
    QCOMPARE(model->item(0, 1)->text(), QStringLiteral(" [000000FF]"));
    QCOMPARE(model->item(1, 1)->text(), QStringLiteral("*[00001A2B]"));
    QCOMPARE(model->item(2, 2)->text(), QStringLiteral("spare"));
    QCOMPARE(model->item(0, 1)->textAlignment(), Qt::AlignCenter);
    QCOMPARE(model->item(0, 2)->foreground().color(), QColor(Qt::darkGreen));
    QCOMPARE(model->item(1, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(model->item(2, 1)->foreground().color(), QColor(Qt::black));
    QCOMPARE(p.ui->tableViewCanDevs->columnWidth(0), 30);
    QVERIFY(!p.ui->tableViewCanDevs->showGrid());
    // No row has been chosen by the test yet: the first list selects row 0 by itself and fills the
    // module group from it.
    QCOMPARE(selectedRow(), 0);

    QCOMPARE(p.ui->lineEdit_CAN_ID->text(), QStringLiteral("0x000000FF"));
    QCOMPARE(p.ui->lineEdit_CAN_Addr->text(), QStringLiteral("0x07F"));
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("head"));
    QCOMPARE(p.ui->lineEdit_CAN_Type->text(), QStringLiteral("XOL-08"));
    QCOMPARE(p.ui->lineEdit_CAN_Satus->text(), QStringLiteral("Online"));
    QCOMPARE(p.ui->lineEdit_CAN_Satus->styleSheet(), QStringLiteral("background-color: #00CC5B; color: white;"));
    QCOMPARE(p.ui->comboBox_CAN_Mode->currentIndex(), 2);
    QVERIFY(!p.ui->comboBox_CAN_Mode->isEnabled());
    QVERIFY(!p.ui->pushButton_Up->isEnabled() && !p.ui->pushButton_Down->isEnabled());
    // Filling the name and mode widgets raises their change signals too. The page has to end with
    // both marks clear, or the next change of row would ask about an edit that nobody made.
    QVERIFY(!p.canNameChanged && !p.canModeChanged);
    QVERIFY(!p.canEditMode);

    // An offline module, and one of an unknown type.
    choose(1);
    QCOMPARE(p.ui->lineEdit_CAN_Type->text(), QStringLiteral("RE-1"));
    QCOMPARE(p.ui->lineEdit_CAN_Satus->text(), QStringLiteral("Offline"));
    QCOMPARE(p.ui->lineEdit_CAN_Satus->styleSheet(), QStringLiteral("background-color: #FA8072; color: white;"));
    QVERIFY(p.ui->comboBox_CAN_Mode->isEnabled());
    choose(2);
    QCOMPARE(p.ui->lineEdit_CAN_Type->text(), QStringLiteral("Unknown (9)"));
    QCOMPARE(p.ui->lineEdit_CAN_ID->text(), QStringLiteral("0x00000003"));
}

void TestXolCan::laterListsUpdateTheTableOnly()
{
    // The module group may hold an edit in progress, so a repeated list must leave it alone. The
    // table takes the new name while the name field keeps "head".
    XolForm &p = *f.page;
    list(fourModules());
    QJsonArray renamed = fourModules();
    renamed[0] = module(11, 0x100, "renamed on the device");
    list(renamed);
    QCOMPARE(p.canModel->item(0, 2)->text(), QStringLiteral("renamed on the device"));
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("head"));
    // The stored array follows each accepted list, even while the module group still shows the
    // earlier name.
    QCOMPARE(p.canModules, renamed);

    // After an empty list the next one fills the module group again.
    list(QJsonArray());
    QCOMPARE(p.canModel->rowCount(), 0);
    list(renamed);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("renamed on the device"));
}

// A failed GET (empty body), a refusal or a broken body is no module list:
// the list and the module shown stay; only a list, even an empty one,
// replaces them.
void TestXolCan::notAnArrayKeepsTheList()
{
    XolForm &p = *f.page;
    list(fourModules());
    choose(1);
    // The bodies are an empty one, three objects in place of an array, and a text that does not
    // parse. Row 1 is chosen beforehand, so a page that fell back to row 0 would be caught by the
    // name "head".
    for (const QByteArray &body : {QByteArray(), QByteArray("{\"status\":\"ok\"}"),
                                   QByteArray("{\"status\":\"norole\"}"), QByteArray("{\"error\":\"busy\"}"),
                                   QByteArray("[broken")}) {
        list(body);
        QCOMPARE(p.canModel->rowCount(), 4);
        QCOMPARE(p.canModules.size(), 4);
        QCOMPARE(p.canModel->item(1, 2)->text(), QStringLiteral("relay"));
        QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("relay"));
    }
    list(QJsonArray());
    QCOMPARE(p.canModel->rowCount(), 0);
    QVERIFY(p.canModules.isEmpty());
}

// With no module at all the group shows an empty one: no number of it is
// shown, as none is known.
void TestXolCan::emptyFirstListShowsAnEmptyModule()
{
    XolForm &p = *f.page;
    list(QJsonArray());
    QCOMPARE(p.canModel->rowCount(), 0);
    QCOMPARE(p.ui->lineEdit_CAN_ID->text(), QStringLiteral("-"));
    QCOMPARE(p.ui->lineEdit_CAN_Addr->text(), QStringLiteral("-"));
    QCOMPARE(p.ui->lineEdit_CAN_Type->text(), QStringLiteral("-"));
    QCOMPARE(p.ui->lineEdit_CAN_Satus->text(), QStringLiteral("-"));
    // Index -1 selects no item. Index 0 would show "Free", which is a real mode.
    QCOMPARE(p.ui->comboBox_CAN_Mode->currentIndex(), -1);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QString());
}

// A list of thousands of modules: every row as with a short list, and a
// moved module deep in the list is found.
void TestXolCan::longListFillsEveryRow()
{
    XolForm &p = *f.page;
    list(fourModules());
    const int count = 3000;
    QJsonArray modules;
    for (int i = 0; i < count; ++i) {
        // The byte array has to outlive the call, as constData() points into it.
        const QByteArray name = "module " + QByteArray::number(i);
        modules.append(module(i, 0x1000 + i, name.constData(), i % 4, i % 3));
    }
    // Puts the page by hand into the state of a move under way: target row 2600, the Id awaited
    // there, and the group disabled. The list that follows has Id 0x1000 + 2600 in row 2600, so
    // the move counts as arrived.
    p.canPendingRow = 2600;
    p.canPendingId = 0x1000 + 2600;
    p.ui->groupBox_CAN_System->setEnabled(false);
    list(modules);

    QStandardItemModel *model = p.canModel.get();
    QCOMPARE(p.ui->tableViewCanDevs->model(), model);
    QCOMPARE(model->rowCount(), count);
    const QColor colours[] = {QColor(Qt::black), QColor(Qt::darkGreen), QColor(Qt::red), QColor(Qt::red)};
    // These rows cover the states 0 to 3, one deep row and the last one. For row 1234, 1234 % 4 =
    // 2 gives red and 1234 % 3 = 1 gives the "*" mark; the Id 0x1000 + 1234 is shown as
    // *[000014D2].
    for (int i : {0, 1, 2, 3, 1234, count - 1}) {
        QCOMPARE(model->item(i, 0)->text(), QString::number(i));
        const QString mark = i % 3 == 1 ? QStringLiteral("*") : QStringLiteral(" ");
        QCOMPARE(model->item(i, 1)->text(),
                 QStringLiteral("%1[%2]").arg(mark).arg(0x1000 + i, 8, 16, QLatin1Char('0')).toUpper());
        QCOMPARE(model->item(i, 2)->text(), QStringLiteral("module %1").arg(i));
        for (int c = 0; c < 3; ++c)
            QCOMPARE(model->item(i, c)->foreground().color(), colours[i % 4]);
    }
    // The moved module has arrived: its row is chosen, the list usable.
    QCOMPARE(selectedRow(), 2600);
    QVERIFY(p.ui->groupBox_CAN_System->isEnabled());
    QCOMPARE(p.canPendingRow, -1);

    // A shorter list after it leaves only its rows.
    list(fourModules());
    // Read through the pointer taken before this list came: the page has to refill its model, not
    // replace it.
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(model->item(3, 2)->text(), QStringLiteral("tail"));
}

// The rows fit their names as they come into view: a name of two lines
// makes its row taller, in view at once, further down when scrolled to.
void TestXolCan::rowsFitTheirNamesInView()
{
    XolForm &p = *f.page;
    // Heights are fitted for the rows in view, so the window needs a size, has to be exposed and
    // must show the CAN tab before the list arrives.
    p.resize(800, 600);
    p.show();
    p.ui->tabWidgetXOL->setCurrentWidget(p.ui->tabCAN);
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QJsonArray modules;
    // Rows 1 and 500 get the names of two lines: the first is in view from the start, the other
    // far below the lower edge.
    for (int i = 0; i < 600; ++i)
        modules.append(module(i, 0x1000 + i, i == 1 || i == 500 ? "two\nlines" : "module"));
    list(modules);
    myTableView *view = p.ui->tableViewCanDevs;
    QVERIFY(view->rowHeight(1) > view->rowHeight(0));
    // Row 500 still has the plain height here, as it has not come into view. After scrolling the
    // check is repeated while events run, so the fitting may happen a little later.
    QCOMPARE(view->rowHeight(500), view->rowHeight(0));
    view->scrollTo(p.canModel->index(500, 0));
    QTRY_VERIFY(view->rowHeight(500) > view->rowHeight(499));
}

void TestXolCan::deviceInEditModeIsFollowed()
{
    XolForm &p = *f.page;
    // State 0x81 is state 1 with the bit 0x80 added. The module is still shown as online and
    // green, and the bit makes the page enter edit mode without a button press.
    list(QJsonArray{module(1, 7, "head", 0x81), module(2, 8, "tail")});
    QVERIFY(p.canEditMode);
    QCOMPARE(p.ui->pushButton_Change->text(), QStringLiteral("Save"));
    QCOMPARE(p.canModel->item(0, 0)->foreground().color(), QColor(Qt::darkGreen));
    QCOMPARE(p.ui->lineEdit_CAN_Satus->text(), QStringLiteral("Online"));
    QVERIFY(p.ui->pushButton_Up->isEnabled() && p.ui->pushButton_Down->isEnabled());
    QVERIFY(!p.ui->groupBox_CAN_Modul->isEnabled());
    QVERIFY(f.waitFor(Post, ModulesAll));
    // The page answers with the action for edit mode, 1 to enter and 2 to leave, and then reads
    // the list.
    QCOMPARE(f.lastBody(Post, ModulesAll), (QJsonObject{{"action", 1}}));
    QVERIFY(f.waitFor(Get, ModulesAll));

    // Leaving edit mode again.
    p.on_pushButton_Change_pressed();
    QVERIFY(f.waitFor(Post, ModulesAll, 2));
    QCOMPARE(f.lastBody(Post, ModulesAll), (QJsonObject{{"action", 2}}));
    QCOMPARE(p.ui->pushButton_Change->text(), QStringLiteral("Edit Mode"));
}

void TestXolCan::leavingARenamedModule_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("puts");
    // Each row starts from an edited row 1 with a click on row 2. Save goes on to row 2 and sends
    // one PUT. Discard and Cancel both stay on row 1: Discard brings the stored name back, Cancel
    // keeps the edit and its mark.
    QTest::newRow("save") << int(QMessageBox::Save) << 2 << "inputs" << false << 1;
    QTest::newRow("discard") << int(QMessageBox::Discard) << 1 << "relay" << false << 0;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 1 << "renamed" << true << 0;
}

void TestXolCan::leavingARenamedModule()
{
    QFETCH(int, answer);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(bool, marked);
    QFETCH(int, puts);
    XolForm &p = *f.page;
    // The question comes up on a page that is shown; hiddenPageNeverAsks() holds the other half of
    // the rule.
    p.show();
    list(fourModules());
    choose(1);
    p.ui->lineEdit_CAN_Name->setText(QStringLiteral("renamed"));
    QVERIFY(p.canNameChanged);
    // The answer has to be queued before choose(), because the dialog opens and is answered inside
    // that call.
    f.dialogs->push(DialogScript::button(QMessageBox::StandardButton(answer)));
    choose(2);
    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(f.dialogs->seen.at(0).title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(f.dialogs->seen.at(0).text, QStringLiteral("<p align='center'>Module parameters changed"));
    QCOMPARE(p.canSelectedRow, row);
    QCOMPARE(selectedRow(), row);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), name);
    QCOMPARE(p.canNameChanged, marked);
    if (puts) {
        // The module that was edited is renamed, not the one now chosen.
        QVERIFY(f.waitFor(Put, modulePath(12)));
        QCOMPARE(f.lastBody(Put, modulePath(12)), (QJsonObject{{"modName", "renamed"}}));
    }
    // The counts are read after the traffic has settled, so a PUT still on its way cannot slip
    // past the checks for zero.
    QVERIFY(f.settled());
    QCOMPARE(f.server->count(Put, modulePath(12)), puts);
    QCOMPARE(f.server->count(Put, modulePath(13)), 0);
}

void TestXolCan::leavingTheCanPageCancelled()
{
    XolForm &p = *f.page;
    p.show();
    // Page 3 is the one that makes the module list the polled request.
    p.setCurrentPage(3);
    QVERIFY(p.pollRequest == &XolForm::getDeviceModules);
    list(fourModules());
    p.ui->lineEdit_CAN_Name->setText(QStringLiteral("renamed"));
    f.dialogs->push(DialogScript::button(QMessageBox::Cancel));
    // Cancel has to undo the change of page inside this call. The mark stays set, which is why the
    // next try asks again.
    p.setCurrentPage(0);
    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(p.currentPage(), 3);
    QVERIFY(p.canNameChanged);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("renamed"));

    // Discard on the next try restores the stored name and lets the page go.
    f.dialogs->push(DialogScript::button(QMessageBox::Discard));
    p.setCurrentPage(0);
    QCOMPARE(f.dialogs->seen.size(), 2);
    QCOMPARE(p.currentPage(), 0);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("head"));
    QVERIFY(!p.canNameChanged);
}

void TestXolCan::hiddenPageNeverAsks()
{
    // The page is not shown in this test and no answer is queued. The edit and its mark survive
    // the change of page, and choosing another row goes through without a question.
    XolForm &p = *f.page;
    list(fourModules());
    QVERIFY(!p.CanDevsChanged(2));   // uses up the guard of the first call
    p.ui->lineEdit_CAN_Name->setText(QStringLiteral("renamed"));
    p.setCurrentPage(1);
    QCOMPARE(f.dialogs->seen.size(), 0);
    QVERIFY(p.canNameChanged);
    choose(2);
    QCOMPARE(f.dialogs->seen.size(), 0);
    QCOMPARE(p.canSelectedRow, 2);
}

void TestXolCan::moveButtonsFollowTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("down");
    // Row 0 is fixed: it moves neither way, and row 1 may not move up into its place. The last row
    // has nothing below it to change places with.
    QTest::newRow("first") << 0 << false << false;
    QTest::newRow("second") << 1 << false << true;
    QTest::newRow("third") << 2 << true << true;
    QTest::newRow("last") << 3 << true << false;
}

void TestXolCan::moveButtonsFollowTheRow()
{
    QFETCH(int, row);
    QFETCH(bool, up);
    QFETCH(bool, down);
    XolForm &p = *f.page;
    list(fourModules());
    p.on_pushButton_Change_pressed();
    // Switching edit mode on enables both buttons although row 0 is the chosen one. They follow
    // the row from the next click on.
    QVERIFY(p.ui->pushButton_Up->isEnabled() && p.ui->pushButton_Down->isEnabled());
    // Another row is chosen first so that choosing the tested row is a real change: row 2 is
    // reached from row 1, the others from row 2.
    choose(row == 2 ? 1 : 2);
    choose(row);
    QCOMPARE(p.ui->pushButton_Up->isEnabled(), up);
    QCOMPARE(p.ui->pushButton_Down->isEnabled(), down);
    // isEnabledTo() leaves out the state of the module group itself, which edit mode disables.
    // With plain isEnabled() the box would be off for every row, and row 0 could not be told from
    // the rest.
    QCOMPARE(p.ui->comboBox_CAN_Mode->isEnabledTo(p.ui->groupBox_CAN_Modul), row != 0);
    // Outside edit mode the move buttons stay off.
    p.on_pushButton_Change_pressed();
    choose(row == 2 ? 1 : 2);
    QVERIFY(!p.ui->pushButton_Up->isEnabled() && !p.ui->pushButton_Down->isEnabled());
}

void TestXolCan::moveWaitsForTheModule()
{
    XolForm &p = *f.page;
    list(fourModules());
    p.on_pushButton_Change_pressed();
    // Moving the tail up takes it from row 3 to row 2. The request goes to module 14, the Index it
    // has before the move, and the page waits for it in row 2.
    choose(3);
    emit p.ui->pushButton_Up->pressed();
    QVERIFY(!p.ui->groupBox_CAN_System->isEnabled());
    QVERIFY(p.canMovePending);
    QVERIFY(f.waitFor(Post, modulePath(14)));
    QCOMPARE(f.lastBody(Post, modulePath(14)), (QJsonObject{{"actCan", 4}}));
    QCOMPARE(p.canPendingRow, 2);

    // A list without the module at its new place keeps the group disabled.
    list(fourModules());
    // Row 2 of this list still holds Id 0x102, not the awaited 0x103, so the group stays disabled
    // and the old row stays chosen.
    QVERIFY(!p.ui->groupBox_CAN_System->isEnabled());
    QCOMPARE(p.canSelectedRow, 3);

    // Index belongs to the place and Id to the module: after the move the tail has Index 13 but
    // keeps Id 0x103. The page can therefore recognise it by its Id and not by its Index.
    const QJsonArray moved{module(11, 0x100, "head"), module(12, 0x101, "relay"), module(13, 0x103, "tail"),
                           module(14, 0x102, "inputs")};
    list(moved);
    QVERIFY(p.ui->groupBox_CAN_System->isEnabled());
    QCOMPARE(p.canSelectedRow, 2);
    QCOMPARE(selectedRow(), 2);
    QCOMPARE(p.canPendingRow, -1);
    QCOMPARE(p.canPendingId, 0);
}

void TestXolCan::moveReleasedAfterTheReply()
{
    XolForm &p = *f.page;
    // No list with the moved module arrives in this test, so the group has to be enabled by the
    // release that follows the reply. canMovePending falls with the reply, the group opens later.
    p.canMoveReleaseMs = 50;
    list(fourModules());
    p.on_pushButton_Change_pressed();
    choose(1);
    emit p.ui->pushButton_Down->pressed();
    QVERIFY(f.waitFor(Post, modulePath(12)));
    QCOMPARE(f.lastBody(Post, modulePath(12)), (QJsonObject{{"actCan", 5}}));
    QCOMPARE(p.canPendingRow, 2);
    QVERIFY(!p.ui->groupBox_CAN_System->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!p.canMovePending, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(p.ui->groupBox_CAN_System->isEnabled(), TransferWaitMs);
}

void TestXolCan::earlierMoveReleasesNotTheNext_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("told");      // empty: no box
    QTest::newRow("carried out") << 200 << QByteArray(R"({"status":"ok"})") << QString();
    // A 502 without a body leaves open whether the move took place. The operator is told so in one
    // box, and the list still waits as it does after a successful reply.
    QTest::newRow("a gateway's 502") << 502 << QByteArray()
                                     << QStringLiteral("Whether the service carried out the module action is not known.");
}

// The tail module is moved up, arrives, and is moved up again before the
// first move's release has come; the service's lists still show it where
// the first move put it. The first move's release must not make the list
// usable for a move of the module it shows in the wrong place: the list
// waits for the second move's module, or its own release.
void TestXolCan::earlierMoveReleasesNotTheNext()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, told);
    XolForm &p = *f.page;
    // Long enough for the second move to be started before the first release falls due.
    constexpr int FirstReleaseMs = 3000;
    p.canMoveReleaseMs = FirstReleaseMs;
    list(fourModules());
    p.on_pushButton_Change_pressed();
    choose(3);
    emit p.ui->pushButton_Up->pressed();
    QVERIFY(f.waitFor(Post, modulePath(14)));
    QTRY_VERIFY_WITH_TIMEOUT(!p.canMovePending, TransferWaitMs);
    const QJsonArray once{module(11, 0x100, "head"), module(12, 0x101, "relay"), module(13, 0x103, "tail"),
                          module(14, 0x102, "inputs")};
    list(once);
    QVERIFY(p.ui->groupBox_CAN_System->isEnabled());
    QCOMPARE(p.canSelectedRow, 2);

    // Set after the first reply has been handled, so the first release keeps its 3000 ms and this
    // value applies to the second move.
    p.canMoveReleaseMs = 10 * TransferWaitMs;
    f.server->route(Post, modulePath(13), status, body);
    if (!told.isEmpty())
        f.dialogs->push(DialogScript::button(QMessageBox::Ok));
    emit p.ui->pushButton_Up->pressed();
    QVERIFY(f.waitFor(Post, modulePath(13)));
    QTRY_VERIFY_WITH_TIMEOUT(!p.canMovePending, TransferWaitMs);
    // The tail is still in row 2 here, while the second move awaits it in row 1. This list
    // therefore may not open the group.
    list(once);
    // A release timer that long is a coarse one, which may fire 5 % late.
    QVERIFY(timersDueWithin(FirstReleaseMs + FirstReleaseMs / 10));
    QVERIFY(!p.ui->groupBox_CAN_System->isEnabled());
    QCOMPARE(f.dialogs->seen.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QCOMPARE(f.dialogs->seen.last().text, told);

    const QJsonArray twice{module(11, 0x100, "head"), module(12, 0x103, "tail"), module(13, 0x101, "relay"),
                           module(14, 0x102, "inputs")};
    list(twice);
    QVERIFY(p.ui->groupBox_CAN_System->isEnabled());
    QCOMPARE(p.canSelectedRow, 1);
}

void TestXolCan::moduleButtons()
{
    XolForm &p = *f.page;
    list(fourModules());
    choose(2);

    // Save with nothing changed.
    emit p.ui->pushButton_CAN_Save->pressed();
    QVERIFY(f.waitFor(Put, modulePath(13)));
    // The body carries what is marked as changed. Without a mark the PUT still goes out, with an
    // empty object.
    QCOMPARE(f.lastBody(Put, modulePath(13)), QJsonObject());

    // Name and mode changed.
    p.ui->lineEdit_CAN_Name->setText(QStringLiteral("inputs 2"));
    // Changes made from code set the marks as well, as the page listens to textChanged() and
    // currentIndexChanged(), which do not ask who made the change.
    p.ui->comboBox_CAN_Mode->setCurrentIndex(1);
    emit p.ui->pushButton_CAN_Save->pressed();
    QVERIFY(f.waitFor(Put, modulePath(13), 2));
    QCOMPARE(f.lastBody(Put, modulePath(13)), (QJsonObject{{"modName", "inputs 2"}, {"modMode", 1}}));
    // The reply clears the marks.
    QTRY_VERIFY_WITH_TIMEOUT(!p.canNameChanged && !p.canModeChanged, TransferWaitMs);

    emit p.ui->pushButton_CAN_Reset->pressed();
    QVERIFY(f.waitFor(Post, modulePath(13)));
    QCOMPARE(f.lastBody(Post, modulePath(13)), (QJsonObject{{"actCan", 3}}));
}

// A move that the service refuses, in its words or with an HTTP error: the
// operator is told and the list is usable again at once, not after leaving
// the page.
void TestXolCan::failedMoveReleasesTheList_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("refused") << 200 << QByteArray(R"({"status":"error","error":"bus busy"})");
    QTest::newRow("HTTP 500") << 500 << QByteArray("{}");
}

void TestXolCan::failedMoveReleasesTheList()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    XolForm &p = *f.page;
    // The release is put a minute away, so the group has to be enabled by the failed reply itself.
    p.canMoveReleaseMs = 60000;
    f.server->route(Post, modulePath(12), status, body);
    f.dialogs->push(DialogScript::button(QMessageBox::Ok));
    list(fourModules());
    p.on_pushButton_Change_pressed();
    choose(1);
    emit p.ui->pushButton_Down->pressed();
    QVERIFY(!p.ui->groupBox_CAN_System->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(p.ui->groupBox_CAN_System->isEnabled(), TransferWaitMs);
    QVERIFY(!p.canMovePending);
    QCOMPARE(p.canPendingRow, -1);
    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(f.dialogs->seen.last().title, QStringLiteral("Error"));
    QCOMPARE(f.dialogs->seen.last().text, QStringLiteral("The module action was not carried out."));
}

void TestXolCan::failedModuleSaveKeepsTheMarks()
{
    XolForm &p = *f.page;
    // The HTTP status is 200 and the error stands in the body, so the page has to read the body
    // before it counts the settings as saved.
    f.server->route(Put, modulePath(13), 200, R"({"status":"error"})");
    f.dialogs->push(DialogScript::button(QMessageBox::Ok));
    list(fourModules());
    choose(2);
    p.ui->lineEdit_CAN_Name->setText(QStringLiteral("inputs 2"));
    emit p.ui->pushButton_CAN_Save->pressed();
    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs->seen.size(), 1, TransferWaitMs);
    QCOMPARE(f.dialogs->seen.last().text, QStringLiteral("The module settings were not saved."));
    // The mark has to stay: clearing it would make the unsaved name look stored.
    QVERIFY(p.canNameChanged);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("inputs 2"));
}

// A module whose index cannot be read names no module: it is not listed,
// and no action or write goes to module 0 on its behalf, wherever it stands.
void TestXolCan::moduleWithoutIndexIsLeftOut_data()
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<int>("at");
    // Position 0 puts the unreadable module where the first list selects its row, position 2 puts
    // it among the readable ones.
    for (const QString &name : HostileNumbers::names())
        for (int at : {0, 2})
            QTest::addRow("%s at row %d", qPrintable(name), at) << name << at;
}

void TestXolCan::moduleWithoutIndexIsLeftOut()
{
    QFETCH(QString, hostile);
    QFETCH(int, at);
    XolForm &p = *f.page;
    QJsonArray modules = fourModules();
    // Just the Index is spoilt. The other numbers of the entry can be read, so nothing else can be
    // the reason for leaving it out.
    modules.insert(at, spoilt(module(0, 0x1ff, "ghost", 1, 1, 1), QStringLiteral("Index"), hostile));
    LogCapture log;
    list(modules);
    QCOMPARE(log.count(QStringLiteral("without a readable index left out")), 1);
    QCOMPARE(p.canModel->rowCount(), 4);
    for (int row = 0; row < 4; ++row) {
        QCOMPARE(p.canModel->item(row, 0)->text(), QString::number(11 + row));
        QVERIFY(p.canModel->item(row, 2)->text() != QLatin1String("ghost"));
    }
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("head"));

    // Every action goes to a listed module.
    emit p.ui->pushButton_CAN_Save->pressed();
    QVERIFY(f.waitFor(Put, modulePath(11)));
    emit p.ui->pushButton_CAN_Reset->pressed();
    QVERIFY(f.waitFor(Post, modulePath(11)));
    p.on_pushButton_Change_pressed();
    // Rows have to be counted without the module left out. With it at position 0, entry 2 of the
    // received array is module 12; with it at position 2, entry 2 is that module itself. Row 2 of
    // the table is module 13 in both cases.
    choose(2);
    emit p.ui->pushButton_Up->pressed();
    QVERIFY(f.waitFor(Post, modulePath(13)));
    QCOMPARE(f.server->count(Put, modulePath(0)), 0);
    QCOMPARE(f.server->count(Post, modulePath(0)), 0);
}

// Id, address, type, state and mode that cannot be read show no value:
// not the Id 0, the type "XOL-08", "Offline" or the mode "Free", that 0
// stands for; a Save that does not choose a mode sends none.
void TestXolCan::unreadableModuleNumbersShowNoValue_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hostile");
    for (const char *key : {"Id", "CanAddr", "Type", "State", "Mode"})
        for (const QString &name : HostileNumbers::names())
            QTest::addRow("%s %s", key, qPrintable(name)) << key << name;
}

void TestXolCan::unreadableModuleNumbersShowNoValue()
{
    QFETCH(QString, key);
    QFETCH(QString, hostile);
    XolForm &p = *f.page;
    // One key is spoilt per data row, and the other four have to come through unchanged. None of
    // these numbers is 0, so a value that was read cannot be mistaken for a fallback to 0.
    const QJsonObject good = module(11, 0x100, "head", 1, 2, 1, 5);
    list(QJsonArray{spoilt(good, key, hostile), module(12, 0x101, "relay")});
    QCOMPARE(p.canModel->rowCount(), 2);
    const QString id = p.ui->lineEdit_CAN_ID->text();
    const QString address = p.ui->lineEdit_CAN_Addr->text();
    const QString type = p.ui->lineEdit_CAN_Type->text();
    const QString state = p.ui->lineEdit_CAN_Satus->text();
    const int mode = p.ui->comboBox_CAN_Mode->currentIndex();
    QCOMPARE(id, key == QLatin1String("Id") ? QStringLiteral("-") : QStringLiteral("0x00000100"));
    QCOMPARE(p.canModel->item(0, 1)->text(),
             key == QLatin1String("Id") ? QStringLiteral(" [-]") : QStringLiteral(" [00000100]"));
    QCOMPARE(address, key == QLatin1String("CanAddr") ? QStringLiteral("-") : QStringLiteral("0x005"));
    QCOMPARE(type, key == QLatin1String("Type") ? QStringLiteral("-") : QStringLiteral("RE-1"));
    QCOMPARE(state, key == QLatin1String("State") ? QStringLiteral("-") : QStringLiteral("Online"));
    QCOMPARE(p.canModel->item(0, 0)->foreground().color(),
             key == QLatin1String("State") ? QColor(Qt::black) : QColor(Qt::darkGreen));
    QCOMPARE(mode, key == QLatin1String("Mode") ? -1 : 2);
    // A State that cannot be read must not be taken for one with the edit mode bit set.
    QVERIFY(!p.canEditMode);

    // Saved as it is shown: nothing of what could not be read goes out.
    emit p.ui->pushButton_CAN_Save->pressed();
    QVERIFY(f.waitFor(Put, modulePath(11)));
    QCOMPARE(f.lastBody(Put, modulePath(11)), QJsonObject());
}

QTEST_MAIN(TestXolCan)
#include "tst_xolcan.moc"
