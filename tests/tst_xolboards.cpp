/*
 * Runs the XOL page's board view against a fake REST server and checks what it shows, what it
 * writes and what it leaves alone. A test feeds a board reply to the page, either directly through
 * reply() or over a routed GET, then works the widgets and compares the body of the PUT that
 * reaches the server. The page, server and scripted dialogs belong to one fixture that is set up
 * and torn down around each test. Both directions share the page's current board number: a reply
 * for another board is dropped, and writes go to that board's path. Many tests first put a widget
 * in a wrong state, so that a pass shows the reply set it.
 */
#include "xolr3fixture.h"
#include "hostilenumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QSpinBox>
#include <QToolButton>

#include "logcapture.h"
#include "waitlimits.h"

#include <limits>

namespace {

// Requests are counted and looked up by path, so a write that went to the wrong board shows up as
// a count on the other path. Both constants are built during static initialisation, before main()
// creates the application object.
const QString Board1 = xolr3::boardPath(1);
const QString Board3 = xolr3::boardPath(3);
using xolr3::Get;
using xolr3::Put;

// Builds one input point. The type decides which group of rows it fills: 1 for loops, 2 for ACDI,
// 3 for DI. The defaults give an enabled point without trap or outputs, and the fixed state 2 is
// shown as "Normal"; a test that needs another state replaces or removes the key afterwards.
QJsonObject stub(int type, int id, const char *name, int mode, int enbl = 1, int trap = 0, int outputs = 0)
{
    return {{"type", type}, {"id", id}, {"name", name}, {"mode", mode},
            {"enbl", enbl}, {"trap", trap}, {"do", outputs}, {"state", 2}};
}

// The ids run from 1 to count, so the point in row i has id i + 1. A count of 0 gives an empty
// list, which is a reply that has the key but no points.
QJsonArray loops(int count)
{
    QJsonArray list;
    for (int i = 1; i <= count; ++i)
        list.append(stub(1, i, "loop", 1));
    return list;
}

// The tests compare field colours as one colour role of one group, because comparing whole
// palettes would also compare roles that have nothing to do with the state.
QColor baseOf(const QLineEdit *edit)
{
    return edit->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace

// Qt Test finds the tests through the meta-object, so a test runs only if it is declared under
// private slots. A slot ending in _data runs before the slot of the same name and fills its table;
// init() and cleanup() then run around every row of that table, so no row sees the page another
// row has left.
class TestXolBoards : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // rows from the board reply
    void inputRowsFillInTheirOwnOrder();
    void loopPowerRows_data();
    void loopPowerRows();
    void inputStates_data();
    void inputStates();
    void outputRows_data();
    void outputRows();
    void analogScaling();
    void analogWithoutDivider();
    void analogRowsOfOneKindShareTheAlarm();
    void batteryOnItsLimitIsInRange_data();
    void batteryOnItsLimitIsInRange();
    void extremeCodesShowAsUnknown();
    void thresholdRoundTrip_data();
    void thresholdRoundTrip();
    void staleBoardReplyIsDropped();
    void failedBoardSaveKeepsTheEdits_data();
    void failedBoardSaveKeepsTheEdits();
    void boardValues();
    void loopPowerLabels_data();
    void loopPowerLabels();
    void waitAndEmptyReplies();
    void surplusPointsAreIgnored();
    void outputRowsNamedByNoReplyShowNone();
    void surplusRowsWriteOneLinePerKind_data();
    void surplusRowsWriteOneLinePerKind();

    // board choice and request
    void boardRequestFollowsTheDeviceRecord();
    void choosingABoard();
    void choosingABoardWhileEditing_data();
    void choosingABoardWhileEditing();
    void nothingOfTheOldBoardIsWrittenToTheNew_data();
    void nothingOfTheOldBoardIsWrittenToTheNew();

    // editing
    void editModeLocksAndUnlocks();
    void senderMarksItsRow_data();
    void senderMarksItsRow();
    void outsideEditModeNothingIsMarked();
    void saveWithNothingMarked();
    void savedRowBodies();
    void relaySwitchesAtOnce();
    void loopPowerButton();
    void discardedEditsAreNeverSent();
    void onlyBoardValuesTheOperatorChangedAreSent_data();
    void onlyBoardValuesTheOperatorChangedAreSent();
    void leavingThePageWhileEditing();
    void pageDeletedWhileAsking_data();
    void pageDeletedWhileAsking();
    void readingsLiveWhileTheBoardIsEditedOrWritten_data();
    void readingsLiveWhileTheBoardIsEditedOrWritten();

    // Numbers of a reply that cannot be read.
    void pointsThatNameNothingAreLeftOut_data();
    void pointsThatNameNothingAreLeftOut();
    void unreadableStateIsUnknown_data();
    void unreadableStateIsUnknown();
    void unreadableModeSelectsNoneAndIsNotWritten_data();
    void unreadableModeSelectsNoneAndIsNotWritten();
    void unreadableBoardValuesStayAsTheyWere_data();
    void unreadableBoardValuesStayAsTheyWere();

private:
    // Delivers a board reply without the network, for the board the page is on.
    void reply(const QJsonObject &body);
    // Triggers a PUT and waits for it, so each call counts as one more request to board 1.
    QJsonObject savedBody();
    // Lives as long as the test object. init() and cleanup() renew its contents, so pointers into
    // the page or the server must not be kept from one test to the next.
    XolR3Fixture f;
};

// A failed setup ends the test here, before its body can use a page that is not there.
void TestXolBoards::init()
{
    QVERIFY(f.setUp());
    // The board is set by hand because most tests send no device record that would choose one.
    // reply() stamps this number on its request, and savedBody() looks for the PUT on board 1's
    // path.
    f.page->currentBoard = 1;
}

// The comparison runs after each row, so a result other than 0 is reported against the test that
// has just run and not against a later one.
void TestXolBoards::cleanup()
{
    QCOMPARE(f.tearDown(), 0);
}

// Calls the page's reply handler directly, so the widgets can be checked on the next line without
// waiting. A test of the real round trip has to route a GET on the server and use the QTRY macros
// instead, since that reply arrives through the event loop.
void TestXolBoards::reply(const QJsonObject &body)
{
    ObjREST request;
    request.body = XolR3Fixture::json(body);
    request.usrPtr = &f.xol;
    request.index = f.page->currentBoard;   // the board it was asked for
    f.page->getRESTdevparamsmodule(&request);
}

// Save in edit mode and return the body of the board PUT it sends.
QJsonObject TestXolBoards::savedBody()
{
    // The count is taken before the Save, so that a PUT from an earlier step cannot pass for this
    // one. If none arrives in time, the returned object holds only "missing", which equals no
    // expected body; QVERIFY cannot be used for this, as it returns without a value. The function
    // comes back when the request has reached the server, not when it has been answered, so
    // callers that need the answer wait for boardPutsPending to empty.
    const int before = f.server->count(Put, Board1);
    f.page->on_pushButton_Save_pressed();
    if (!f.waitFor(Put, Board1, before + 1))
        return QJsonObject{{"missing", true}};
    return f.lastBody(Put, Board1);
}

// --- rows from the board reply ------------------------------------------------------------

void TestXolBoards::inputRowsFillInTheirOwnOrder()
{
    // The points arrive with their kinds mixed, and each kind counts its rows by itself. In this
    // reply 21 goes to ACDI row 1, 1 to loop row 1, 31 to DI row 1, 22 to ACDI row 2 and 2 to loop
    // row 2. Point 99 has an unknown type: it takes no row and does not shift the others.
    XolForm &p = *f.page;
    reply({{"stubs", QJsonArray{stub(2, 21, "mains", 50), stub(1, 1, "door", 3, 1, 1, 2),
                                stub(3, 31, "switch", 101, 0, 0, 1), stub(9, 99, "other", 0),
                                stub(2, 22, "generator", 53), stub(1, 2, "smoke", 7)}}});
    QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("door"));
    QCOMPARE(p.ui->loopRows[0].typeCombo->currentText(), QStringLiteral("Flooding"));
    QCOMPARE(p.ui->loopRows[0].idLabel->text(), QStringLiteral("#1"));
    QCOMPARE(p.ui->loopRows[0].enableButton->text(), QStringLiteral("ON"));
    QVERIFY(p.ui->loopRows[0].enableButton->isChecked());
    QVERIFY(p.ui->loopRows[0].snmpTrapCheck->isChecked());
    // The bits of "do" run against the box numbers: value 2 ticks the first box and value 1 the
    // second. The door has 2, so only its first box is ticked; the switch below has 1 and shows
    // the opposite. Swapping the two would redirect an input to the wrong output.
    QVERIFY(p.ui->loopRows[0].do1Check->isChecked() && !p.ui->loopRows[0].do2Check->isChecked());
    QCOMPARE(p.ui->loopRows[1].typeCombo->currentText(), QStringLiteral("DryCont-(NC)"));
    QVERIFY(!p.ui->loopRows[1].container->isHidden());
    QVERIFY(p.ui->loopRows[2].container->isHidden());

    // The second type-2 element fills ACDI row 2 wherever it stands.
    QCOMPARE(p.ui->acdiRows[0].nameEdit->text(), QStringLiteral("mains"));
    QCOMPARE(p.ui->acdiRows[1].nameEdit->text(), QStringLiteral("generator"));
    QCOMPARE(p.ui->acdiRows[1].typeCombo->currentText(), QStringLiteral("AC 220V"));
    QCOMPARE(p.ui->acdiRows[1].idLabel->text(), QStringLiteral("#22"));

    QCOMPARE(p.ui->diRows[0].typeCombo->currentText(), QStringLiteral("DI+"));
    QCOMPARE(p.ui->diRows[0].enableButton->text(), QStringLiteral("OFF"));
    QVERIFY(!p.ui->diRows[0].do1Check->isChecked() && p.ui->diRows[0].do2Check->isChecked());
    QVERIFY(p.ui->diRows[1].container->isHidden());

    QVERIFY(!p.ui->groupBox_Loops->isHidden() && !p.ui->groupBox_ACDIs->isHidden() && !p.ui->groupBox_DIs->isHidden());
    // Two loops need the first power group only; the second one belongs to the eighth loop and
    // those after it, as loopPowerRows() checks.
    QVERIFY(!p.ui->widget_Power_1->isHidden() && p.ui->widget_Power_2->isHidden());

    // Groups follow the latest reply; rows it does not mention keep their content.
    reply({{"stubs", QJsonArray{stub(1, 1, "door", 1)}}});
    QVERIFY(p.ui->groupBox_ACDIs->isHidden() && p.ui->groupBox_DIs->isHidden());
    // Only the group box was hidden. The widgets inside keep their old text, so code that reads a
    // row has to know whether the current reply named it.
    QCOMPARE(p.ui->acdiRows[1].nameEdit->text(), QStringLiteral("generator"));
    QCOMPARE(p.ui->loopRows[1].nameEdit->text(), QStringLiteral("smoke"));
}

// The rows stand around the limit where the second power group appears: with 7 loops it is hidden,
// with 8 it is shown. With no loop at all the whole loop group and its first power widget are
// hidden too.
void TestXolBoards::loopPowerRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("loopsShown");
    QTest::addColumn<bool>("power2Shown");
    QTest::newRow("none") << 0 << false << false;
    QTest::newRow("seven") << 7 << true << false;
    QTest::newRow("eight") << 8 << true << true;
    QTest::newRow("ten") << 10 << true << true;
}

void TestXolBoards::loopPowerRows()
{
    QFETCH(int, count);
    QFETCH(bool, loopsShown);
    QFETCH(bool, power2Shown);
    reply({{"stubs", loops(count)}});
    // The checks use isHidden() and not isVisible(), because the page itself is not shown here.
    // isVisible() would be false for every child then, while isHidden() tells whether the page has
    // hidden this one.
    QCOMPARE(!f.page->ui->groupBox_Loops->isHidden(), loopsShown);
    QCOMPARE(!f.page->ui->widget_Power_1->isHidden(), loopsShown);
    QCOMPARE(!f.page->ui->widget_Power_2->isHidden(), power2Shown);
    // Goes over every loop row, not just the filled ones. With a count of 10, rows 0 to 9 must be
    // shown and those from 10 on hidden.
    for (int i = 0; i < XolForm::LoopRows; ++i)
        QCOMPARE(!f.page->ui->loopRows[i].container->isHidden(), i < count);
}

// Maps each state code to its text and field colour. The colour does not follow from the size of
// the code: 200 is steel blue, 201 green and 204 salmon, so each code needs its own entry.
void TestXolBoards::inputStates_data()
{
    QTest::addColumn<QJsonValue>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("base");
    const QColor steelBlue = XolForm::paletteSteelBlue().color(QPalette::Active, QPalette::Base);
    const QColor green = XolForm::paletteGreen().color(QPalette::Active, QPalette::Base);
    const QColor salmon = XolForm::paletteSalmon().color(QPalette::Active, QPalette::Base);
    const QColor yellow = XolForm::paletteLightYellow().color(QPalette::Active, QPalette::Base);
    // A null value stands for a point without the key. The test body removes the key in that case
    // and does not send a null.
    QTest::newRow("no state") << QJsonValue() << "N/A" << steelBlue;
    QTest::newRow("0") << QJsonValue(0) << "Inactive" << steelBlue;
    QTest::newRow("2") << QJsonValue(2) << "Normal" << green;
    QTest::newRow("10") << QJsonValue(10) << "Alarm" << salmon;
    QTest::newRow("13") << QJsonValue(13) << "Firefighter" << salmon;
    QTest::newRow("14") << QJsonValue(14) << "HiThres" << yellow;
    QTest::newRow("200") << QJsonValue(200) << "ShortCircuit" << steelBlue;
    QTest::newRow("201") << QJsonValue(201) << "OpenCircuit" << green;
    QTest::newRow("204") << QJsonValue(204) << "Error" << salmon;
    // A code without an entry shows its number, so that the operator can report it, on a white
    // field that none of the known states above uses.
    QTest::newRow("57") << QJsonValue(57) << "Undefined 57" << QColor(Qt::white);
}

void TestXolBoards::inputStates()
{
    QFETCH(QJsonValue, state);
    QFETCH(QString, text);
    QFETCH(QColor, base);
    // The edit starts salmon, so "white" must come from the undefined code.
    QLineEdit *edit = f.page->ui->loopRows[0].stateEdit;
    edit->setPalette(XolForm::paletteSalmon());
    QJsonObject element = stub(1, 1, "door", 1);
    // stub() puts state 2 in each point. It has to go first, or the row without a state would be
    // tested as "Normal".
    element.remove(QStringLiteral("state"));
    if (!state.isNull())
        element.insert(QStringLiteral("state"), state);
    reply({{"stubs", QJsonArray{element}}});
    QCOMPARE(edit->text(), text);
    QCOMPARE(baseOf(edit), base);
    // An undefined code must also bring its own text colour. The Inactive group is the one Qt
    // paints with while the window has no focus, so it is checked along with the Active
    // background.
    if (base == QColor(Qt::white))
        QCOMPARE(edit->palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::black));
}

// The output's type decides which items the mode box offers, and an item's position is not the
// mode code. For type 2 the item "Ping" has index 2 but mode 3, while mode 2 has no item. A mode
// that the type does not offer falls back to "Disabled". The relay button is on for state 3 alone;
// state 99 and a missing state leave it off.
void TestXolBoards::outputRows_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("stateText");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<bool>("relayOn");
    const QColor steelBlue = XolForm::paletteSteelBlue().color(QPalette::Active, QPalette::Base);
    const QColor green = XolForm::paletteGreen().color(QPalette::Active, QPalette::Base);
    const QColor red = XolForm::paletteRed().color(QPalette::Active, QPalette::Base);
    const QColor yellow = XolForm::paletteYellow().color(QPalette::Active, QPalette::Base);
    const QStringList alarm{"Disabled", "Manual", "Alarm"};
    const QStringList ping{"Disabled", "Manual", "Ping"};
    const QStringList form{"Disabled", "Manual", "Alarm", "Ping"};
    QTest::newRow("type 1 alarm, on") << QJsonObject{{"type", 1}, {"mode", 2}, {"state", 3}} << alarm << "Alarm"
                                      << "ON" << green << true;
    QTest::newRow("type 1 mode 3") << QJsonObject{{"type", 1}, {"mode", 3}, {"state", 2}} << alarm << "Disabled"
                                   << "OFF" << steelBlue << false;
    QTest::newRow("type 2 ping") << QJsonObject{{"type", 2}, {"mode", 3}, {"state", 203}} << ping << "Ping"
                                 << "Absent" << red << false;
    QTest::newRow("type 2 mode 2") << QJsonObject{{"type", 2}, {"mode", 2}, {"state", 200}} << ping << "Disabled"
                                   << "ShortCircuit" << yellow << false;
    QTest::newRow("other type") << QJsonObject{{"type", 7}, {"mode", 1}} << form << "Disabled" << "N/A"
                                << steelBlue << false;
    QTest::newRow("undefined state") << QJsonObject{{"type", 1}, {"mode", 1}, {"state", 99}} << alarm << "Manual"
                                     << "Undefined 99" << QColor(Qt::white) << false;
}

void TestXolBoards::outputRows()
{
    QFETCH(QJsonObject, element);
    QFETCH(QStringList, items);
    QFETCH(QString, selected);
    QFETCH(QString, stateText);
    QFETCH(QColor, base);
    QFETCH(bool, relayOn);
    element.insert(QStringLiteral("id"), 7);
    element.insert(QStringLiteral("name"), QStringLiteral("siren"));
    // The button starts checked and the field salmon, so an "OFF" or another colour can only come
    // from the reply. The tested element is sent second, after a plain output, which also shows
    // that it lands in row 2 and not in the first one.
    f.page->ui->doRows[1].switchButton->setChecked(true);
    f.page->ui->doRows[1].stateEdit->setPalette(XolForm::paletteSalmon());
    reply({{"do", QJsonArray{QJsonObject{{"type", 1}, {"id", 1}}, element}}});
    const XolForm::OutputRow &r = f.page->ui->doRows[1];
    QStringList shown;
    for (int i = 0; i < r.modeCombo->count(); ++i)
        shown << r.modeCombo->itemText(i);
    QCOMPARE(shown, items);
    QCOMPARE(r.modeCombo->currentText(), selected);
    QCOMPARE(r.stateEdit->text(), stateText);
    QCOMPARE(baseOf(r.stateEdit), base);
    QCOMPARE(r.switchButton->isChecked(), relayOn);
    QCOMPARE(r.switchButton->text(), relayOn ? QStringLiteral("ON") : QStringLiteral("OFF"));
    QCOMPARE(r.idLabel->text(), QStringLiteral("#7"));
    QCOMPARE(r.nameEdit->text(), QStringLiteral("siren"));
    // The row keeps the code as it was received, even when the box shows something else: type 1
    // with mode 3 selects "Disabled", yet the row's mode stays 3. A relay switch sends this stored
    // mode, so it does not turn the fallback into a setting.
    QCOMPARE(r.mode, element.value("mode").toInt());
    QCOMPARE(r.type, element.value("type").toInt());
    QVERIFY(!f.page->ui->groupBox_DOs->isHidden());
    reply({{"do", QJsonArray{}}});
    QVERIFY(f.page->ui->groupBox_DOs->isHidden());
}

// Limits are divided by the divider and then shown with the row's precision. With precision 0 the
// fraction is cut, not rounded: 105 / 10 is 10.5 and shows 10, and 355 / 10 is 35.5 and shows 35.
// The reading of this row is not divided, so 21 shows as "21", whereas the voltage row below turns
// 126 into "12.6".
void TestXolBoards::analogScaling()
{
    XolForm &p = *f.page;
    const QJsonObject temperature{{"type", 1}, {"id", 1}, {"name", "room"}, {"mode", 1}, {"precision", 0},
                                  {"divider", 10}, {"Unit", 2}, {"low", 105}, {"high", 355}, {"current", 21},
                                  {"enbl", 1}, {"trap", 1}, {"do", 3}, {"state", 2}};
    reply({{"ai", QJsonArray{temperature}}});
    const XolForm::AnalogRow &t = p.ui->aiRows[0];
    QCOMPARE(t.lowerSpin->value(), 10.0);
    QCOMPARE(t.upperSpin->value(), 35.0);
    QCOMPARE(t.lowerSpin->decimals(), 0);
    // The page holds the alarm limits of temperature and battery apart from the spin boxes. The
    // ones for temperature are whole numbers, so they are compared with 10 and 35, not with 10.5
    // and 35.5.
    QCOMPARE(p.tempLow, 10);
    QCOMPARE(p.tempHigh, 35);
    QCOMPARE(t.currentEdit->text(), QStringLiteral("21"));
    QCOMPARE(t.typeUnitLabel->text(), QStringLiteral("Temp., °C"));
    QCOMPARE(t.modeCombo->currentText(), QStringLiteral("ON"));
    QCOMPARE(t.divider, 10);
    QVERIFY(t.do1Check->isChecked() && t.do2Check->isChecked() && t.snmpTrapCheck->isChecked());
    QVERIFY(!t.container->isHidden() && !p.ui->groupBox_ASIs->isHidden());

    // The same row is now filled by a voltage with precision 1. Its limits must keep their tenths,
    // and nothing of the temperature row, such as its unit label or its number of decimals, may
    // stay behind.
    const QJsonObject voltage{{"type", 3}, {"id", 2}, {"precision", 1}, {"divider", 10}, {"Unit", 1},
                              {"low", 105}, {"high", 142}, {"current", 126}};
    reply({{"ai", QJsonArray{voltage}}});
    const XolForm::AnalogRow &v = p.ui->aiRows[0];
    QCOMPARE(p.battLow, 10.5);
    QCOMPARE(p.battHigh, 14.2);
    // Shown with the row's precision, not cut to whole volts.
    QCOMPARE(v.lowerSpin->value(), 10.5);
    QCOMPARE(v.upperSpin->value(), 14.2);
    QCOMPARE(v.lowerSpin->decimals(), 1);
    QCOMPARE(v.currentEdit->text(), QStringLiteral("12.6"));
    QCOMPARE(v.typeUnitLabel->text(), QStringLiteral("Volt., V"));

    // An absent sensor shows the value of "none".
    QJsonObject absent = temperature;
    absent.insert(QStringLiteral("state"), 203);
    absent.insert(QStringLiteral("none"), -100);
    reply({{"ai", QJsonArray{absent}}});
    QCOMPARE(p.ui->aiRows[0].currentEdit->text(), QStringLiteral("N/A"));
}

void TestXolBoards::analogWithoutDivider()
{
    // No divider: the raw limits are shown and sent back unchanged.
    XolForm &p = *f.page;
    reply({{"ai", QJsonArray{QJsonObject{{"type", 1}, {"id", 4}, {"precision", 0}, {"low", -20}, {"high", 60},
                                         {"current", 20}}}}});
    QCOMPARE(p.ui->aiRows[0].lowerSpin->value(), -20.0);
    QCOMPARE(p.ui->aiRows[0].upperSpin->value(), 60.0);
    p.on_pushButton_Edit_pressed();
    // Setting the spin box is enough to mark the row in edit mode, because its value signal fires.
    // A line edit behaves differently: setText() marks nothing until editingFinished is emitted.
    p.ui->aiRows[0].upperSpin->setValue(61);
    const QJsonArray ai = savedBody().value("ai").toArray();
    QCOMPARE(ai.size(), 1);
    QCOMPARE(ai.at(0).toObject().value("high").toInt(), 61);
    QCOMPARE(ai.at(0).toObject().value("low").toInt(), -20);
    // The reply had no divider and the row sends 0, so the device gets no invented scale back. The
    // limits are neither divided nor multiplied on the way: 61 is entered and 61 is sent.
    QCOMPARE(ai.at(0).toObject().value("divider").toInt(), 0);
}

void TestXolBoards::analogRowsOfOneKindShareTheAlarm()
{
    // Divider 1 and limits 10 to 30 let the readings be compared by eye: 45 is out of range, 20
    // and 25 are within it.
    auto temperature = [](int id, int current) {
        return QJsonObject{{"type", 1}, {"id", id}, {"precision", 0}, {"divider", 1},
                           {"low", 10}, {"high", 30}, {"current", current}};
    };
    // Decided once per reply over all rows of the kind: one row out of
    // range keeps the alarm up, without flapping.
    QSignalSpy raised(f.page.get(), &BaseDevice::enableAlarm);
    QSignalSpy cleared(f.page.get(), &BaseDevice::ntAlarm);
    const QJsonObject body{{"ai", QJsonArray{temperature(1, 45), temperature(2, 20)}}};
    // The same reply goes in twice. The first one raises the alarm; the second finds it already up
    // and must not signal again. Row 2 with its 20 is handled after row 1, so deciding row by row
    // would clear the alarm each time and raise it again with the next reply.
    reply(body);
    reply(body);
    QCOMPARE(raised.size(), 1);
    QCOMPARE(cleared.size(), 0);
    // The status flag lasts while the signals mark only the change, so both are checked: a
    // listener that comes late depends on the flag.
    QCOMPARE(f.page->getStatusFlags() & DeviceFlagTemperature, int(DeviceFlagTemperature));
    // Each row is still coloured by its own value.
    QCOMPARE(baseOf(f.page->ui->aiRows[0].currentEdit), XolForm::paletteSalmon().color(QPalette::Base));
    QCOMPARE(baseOf(f.page->ui->aiRows[1].currentEdit), XolForm::paletteGreen().color(QPalette::Base));

    // Both in range: cleared once.
    reply({{"ai", QJsonArray{temperature(1, 25), temperature(2, 20)}}});
    QCOMPARE(raised.size(), 1);
    QCOMPARE(cleared.size(), 1);
    QCOMPARE(f.page->getStatusFlags() & DeviceFlagTemperature, 0);
}

// A battery reading exactly on a limit is in range (light yellow, no
// alarm), also where the limit in volts has no exact binary form.
void TestXolBoards::batteryOnItsLimitIsInRange_data()
{
    // The limits are 126 and 143 with divider 10, so 12.6 V and 14.3 V. The readings lie on a
    // limit or one tenth of a volt outside it: 12.5 and 14.4 raise the alarm, 12.6 and 14.3 do
    // not. If limit and reading were scaled in different ways, a rounding difference would be
    // enough to make the two middle cases fail.
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("on the lower limit") << 126 << false;
    QTest::newRow("on the upper limit") << 143 << false;
    QTest::newRow("just below") << 125 << true;
    QTest::newRow("just above") << 144 << true;
}

void TestXolBoards::batteryOnItsLimitIsInRange()
{
    QFETCH(int, current);
    QFETCH(bool, alarm);
    reply({{"ai", QJsonArray{QJsonObject{{"type", 3}, {"id", 1}, {"precision", 1}, {"divider", 10},
                                         {"low", 126}, {"high", 143}, {"current", current}}}}});
    QCOMPARE(bool(f.page->getStatusFlags() & DeviceFlagBattery), alarm);
    if (!alarm)
        QCOMPARE(baseOf(f.page->ui->aiRows[0].currentEdit), XolForm::paletteLightYellow().color(QPalette::Base));
}

// Extreme codes in a reply neither overflow nor show as a valid choice; an
// unchanged code goes back as it came.
void TestXolBoards::extremeCodesShowAsUnknown()
{
    XolForm &p = *f.page;
    // The smallest int divided by -1 has no int result, and in C++ that division is undefined, so
    // the analogue point shows whether the scaling copes with it. The two modes are the ends of
    // the int range, where subtracting or adding an offset to find an item would overflow.
    reply({{"stubs", QJsonArray{stub(1, 1, "door", std::numeric_limits<int>::min()),
                                stub(2, 21, "mains", std::numeric_limits<int>::max())}},
           {"ai", QJsonArray{QJsonObject{{"type", 1}, {"id", 1}, {"divider", -1},
                                         {"low", std::numeric_limits<int>::min()}, {"high", 5}, {"current", 1}}}}});
    QCOMPARE(p.ui->loopRows[0].typeCombo->currentIndex(), -1);
    QCOMPARE(p.ui->acdiRows[0].typeCombo->currentIndex(), -1);
    p.on_pushButton_Edit_pressed();
    // setText() does not emit editingFinished, which Qt sends when the user leaves the field or
    // presses Enter. It is that signal which marks the row, so the test emits it by hand. Without
    // it the Save would send no loop at all.
    p.ui->loopRows[0].nameEdit->setText(QStringLiteral("front door"));
    emit p.ui->loopRows[0].nameEdit->editingFinished();
    const QJsonObject body = savedBody();
    const QJsonObject sent = body.value("stubs").toArray().at(0).toObject();
    QCOMPARE(sent.value("name").toString(), QStringLiteral("front door"));
    // The box shows no selection, yet the mode is sent with the value it came with. A rename must
    // not alter a setting the page could not interpret. The comparison is exact, as a double holds
    // every 32-bit integer.
    QCOMPARE(sent.value("mode").toDouble(), double(std::numeric_limits<int>::min()));
}

// Limits that are no multiples of the divider, or beyond two digits, go
// back exactly as they were read when the operator leaves them; a changed
// limit is taken with the row's precision.
void TestXolBoards::thresholdRoundTrip_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<int>("divider");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<double>("newHigh");
    QTest::addColumn<int>("sentHigh");
    QTest::newRow("volts 10.5 / 14.2, high to 13.7") << 1 << 10 << 105 << 142 << 13.7 << 137;
    // The hardest case of the table: at precision 0 the limits 105 and 142 are shown as 10 and 14.
    // Sending back what is shown would write 100 and 140, so an untouched limit has to be sent
    // from the value that was read. The high limit is then changed to 15, which is sent as 15 * 10
    // = 150.
    QTest::newRow("whole degrees 105 / 142, high to 15") << 0 << 10 << 105 << 142 << 15.0 << 150;
    QTest::newRow("humidity 0 / 100, high to 100.5") << 1 << 10 << 0 << 1000 << 100.5 << 1005;
    // Here the upper limit is 567.89, so the box needs a range of three digits. The new value
    // 600.01 has no exact binary form, but its product with 100 must still be sent as the whole
    // number 60001 and not as 60000.
    QTest::newRow("hundredths 1234 / 56789, high to 600.01") << 2 << 100 << 1234 << 56789 << 600.01 << 60001;
    QTest::newRow("humidity without scale 20 / 100, high to 120") << 0 << 1 << 20 << 100 << 120.0 << 120;
}

void TestXolBoards::thresholdRoundTrip()
{
    QFETCH(int, precision);
    QFETCH(int, divider);
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(double, newHigh);
    QFETCH(int, sentHigh);
    XolForm &p = *f.page;
    const QJsonObject row{{"type", 2}, {"id", 7}, {"name", "hum"}, {"precision", precision},
                          {"divider", divider}, {"low", low}, {"high", high}, {"current", 50}};
    reply({{"ai", QJsonArray{row}}});

    // A rename leaves both limits as they were read.
    p.on_pushButton_Edit_pressed();
    // Only the name is edited, but the row is written as a whole, so both limits travel with it.
    // This is where a limit cut for display would reach the device unnoticed.
    p.ui->aiRows[0].nameEdit->setText(QStringLiteral("humidity"));
    emit p.ui->aiRows[0].nameEdit->editingFinished();
    QJsonObject sent = savedBody().value("ai").toArray().at(0).toObject();
    QCOMPARE(sent.value("name").toString(), QStringLiteral("humidity"));
    QCOMPARE(sent.value("low").toInt(), low);
    QCOMPARE(sent.value("high").toInt(), high);

    // A changed limit is entered with the row's precision and range.
    reply({{"ai", QJsonArray{row}}});
    p.on_pushButton_Edit_pressed();
    p.ui->aiRows[0].upperSpin->setValue(newHigh);
    // A spin box silently clamps a value beyond its range and rounds one with too many decimals.
    // Reading it back shows which of the two sides failed: the box, or the conversion checked
    // below.
    QCOMPARE(p.ui->aiRows[0].upperSpin->value(), newHigh);
    sent = savedBody().value("ai").toArray().at(0).toObject();
    QCOMPARE(sent.value("low").toInt(), low);
    QCOMPARE(sent.value("high").toInt(), sentHigh);
}

// A board reply that was on its way while the operator chose another board
// fills nothing, so that Edit and Save cannot send its rows to the new one.
void TestXolBoards::staleBoardReplyIsDropped()
{
    XolForm &p = *f.page;
    reply({{"stubs", QJsonArray{stub(1, 1, "board one loop", 1)}}});
    // The board is changed through the field and the rows are hidden directly, which leaves out
    // the buttons and any request of their own. The late reply below is then the only thing that
    // could fill the rows.
    p.currentBoard = 3;
    p.hideBoardRows();
    ObjREST request;
    request.body = XolR3Fixture::json({{"stubs", QJsonArray{stub(1, 1, "stale", 2)}}});
    request.usrPtr = &f.xol;
    // The request names board 1 while the page is on board 3. This number is the only thing that
    // tells the reply apart, because its body looks the same for every board.
    request.index = 1;
    LogCapture log;
    p.getRESTdevparamsmodule(&request);
    QVERIFY(log.contains(QStringLiteral("dropped")));
    QVERIFY(p.ui->loopRows[0].container->isHidden());
    // The old text shows that the reply stopped before it reached the rows. A reply that had
    // filled them and then hidden them again would leave "stale" here.
    QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("board one loop"));

    // The request carries its board: the real round trip fills board 3.
    f.server->route(Get, Board3, 200, XolR3Fixture::json({{"stubs", QJsonArray{stub(1, 9, "board three", 1)}}}));
    p.getDeviceParamsModule(3);
    QTRY_COMPARE_WITH_TIMEOUT(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("board three"), TransferWaitMs);
}

// A board PUT that the service refuses, in its words or with an HTTP
// error, is told to the operator; the rows go back into edit mode with
// their marks.
void TestXolBoards::failedBoardSaveKeepsTheEdits_data()
{
    // The service can refuse in two ways: with HTTP 200 and an error status in the body, or with
    // an HTTP error. The first would pass as a success if only the HTTP code were looked at.
    QTest::addColumn<bool>("refused");
    QTest::newRow("refused") << true;
    QTest::newRow("HTTP 500") << false;
}

void TestXolBoards::failedBoardSaveKeepsTheEdits()
{
    QFETCH(bool, refused);
    XolForm &p = *f.page;
    const QJsonObject deviceSays{{"stubs", QJsonArray{stub(1, 1, "door", 1)}}, {"OneWireSensorsCnt", 1},
                                 {"OneWireMode", 0}};
    reply(deviceSays);
    if (refused)
        f.server->route(Put, Board1, 200, XolR3Fixture::json({{"status", "error"}, {"error", "busy"}}));
    else
        f.server->route(Put, Board1, 500, "{}");
    // The answer is queued before the Save, because the error box waits for a button when it opens
    // and the test has no later chance to press it.
    f.dialogs->push(DialogScript::button(QMessageBox::Ok));
    p.on_pushButton_Edit_pressed();
    p.ui->loopRows[0].nameEdit->setText(QStringLiteral("front door"));
    emit p.ui->loopRows[0].nameEdit->editingFinished();
    p.ui->comboBox1Wire->setCurrentIndex(2);
    p.on_pushButton_Save_pressed();
    // Edit mode ends as soon as the write is sent. From here until the answer the board is neither
    // edited nor saved, and that is when a reply could overwrite the rows with the old settings.
    QVERIFY(!p.boardEditMode);
    // Until the answer, no board reply overwrites what was sent: neither a
    // reading asked for before the Save and answered now, nor a new one,
    // which shows only the loop's new state.
    reply(deviceSays);
    // The reply was handed over directly after the Save, with no return to the event loop in the
    // test, so the write is still unanswered. The old name and 1-Wire mode in it must not replace
    // what was just sent, or the edits would be lost if the write then failed.
    QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("front door"));
    QCOMPARE(p.ui->comboBox1Wire->currentIndex(), 2);
    QJsonObject alarmed = deviceSays;
    // The reading differs from the first reply and the name does not. State 3 must appear as
    // "Alarm" although "door" is kept out, so the two checks together show that settings and
    // readings of one reply are handled apart.
    QJsonObject loop = stub(1, 1, "door", 1);
    loop.insert(QStringLiteral("state"), 3);
    alarmed.insert(QStringLiteral("stubs"), QJsonArray{loop});
    f.server->route(Get, Board1, 200, XolR3Fixture::json(alarmed));
    p.getDeviceParamsModule(1);
    QTRY_VERIFY_WITH_TIMEOUT(p.boardEditMode, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(p.ui->loopRows[0].stateEdit->text(), QStringLiteral("Alarm"), TransferWaitMs);
    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(f.dialogs->seen.last().title, QStringLiteral("Error"));
    QCOMPARE(f.dialogs->seen.last().text, QStringLiteral("The module settings were not saved."));
    // The mark was taken off when the row was sent, so the failure has to put it back. A row with
    // the new text but without its mark would look edited and be left out of the next Save.
    QVERIFY(p.ui->loopRows[0].changed);
    QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("front door"));
    QCOMPARE(p.ui->comboBox1Wire->currentIndex(), 2);
    QVERIFY(p.boardPutsPending.isEmpty());

    // The next Save sends the kept edits.
    f.server->route(Put, Board1, 200, XolR3Fixture::json({{"status", "ok"}}));
    const QJsonObject body = savedBody();
    QCOMPARE(body.value("stubs").toArray().size(), 1);
    QCOMPARE(body.value("stubs").toArray().at(0).toObject().value("name").toString(), QStringLiteral("front door"));
    // The default of -1 tells a missing key from a real 0, which is itself a valid 1-Wire mode.
    QCOMPARE(body.value("OneWireMode").toInt(-1), 2);
    QTRY_VERIFY_WITH_TIMEOUT(p.boardPutsPending.isEmpty(), TransferWaitMs);
    QCOMPARE(f.dialogs->seen.size(), 1);
}

// StubsPower is a set of bits: 1 stands for the first power group and 2 for the second, and a
// button is enabled only while its group is on. A sensor count of 0 hides the 1-Wire frame but
// does not stop the mode from being taken over.
void TestXolBoards::boardValues()
{
    XolForm &p = *f.page;
    reply({{"DIpullup", 0}, {"StubsPower", 2}, {"OneWireSensorsCnt", 0}, {"OneWireMode", 2}});
    QVERIFY(p.ui->radioButton_InputPD->isChecked());
    QCOMPARE(p.stubsPower, 2);
    QVERIFY(!p.ui->ButtonDisconPower_1->isEnabled() && p.ui->ButtonDisconPower_2->isEnabled());
    QVERIFY(p.ui->frame1wire->isHidden());
    QCOMPARE(p.ui->comboBox1Wire->currentIndex(), 2);
    // What the device reports is no change of the operator's.
    QVERIFY(!p.diPullupChanged && !p.oneWireChanged);

    reply({{"DIpullup", 1}, {"StubsPower", 1}, {"OneWireSensorsCnt", 2}, {"OneWireMode", 1}});
    QVERIFY(p.ui->radioButton_InputPU->isChecked());
    QVERIFY(p.ui->ButtonDisconPower_1->isEnabled() && !p.ui->ButtonDisconPower_2->isEnabled());
    QVERIFY(!p.ui->frame1wire->isHidden());
}

// A loop without a state gives "N/A" for both groups, whatever the power bits say: the first row
// has both bits set and still shows no "On".
void TestXolBoards::loopPowerLabels_data()
{
    QTest::addColumn<bool>("withState");
    QTest::addColumn<int>("power");
    QTest::addColumn<QString>("label1");
    QTest::addColumn<QString>("label2");
    QTest::newRow("no state") << false << 3 << "Loop Power1: N/A" << "Loop Power2: N/A";
    QTest::newRow("group 1 on") << true << 1 << "Loop Power1: <b><font color=\"green\">On</font></b>"
                                << "Loop Power2: <b><font color=\"red\">Off</font></b>";
    QTest::newRow("group 2 on") << true << 2 << "Loop Power1: <b><font color=\"red\">Off</font></b>"
                                << "Loop Power2: <b><font color=\"green\">On</font></b>";
}

void TestXolBoards::loopPowerLabels()
{
    QFETCH(bool, withState);
    QFETCH(int, power);
    QFETCH(QString, label1);
    QFETCH(QString, label2);
    QJsonObject loop = stub(1, 1, "door", 1);
    if (!withState)
        loop.remove(QStringLiteral("state"));
    const QJsonObject analog{{"type", 1}, {"id", 1}, {"divider", 1}, {"current", 20}};
    // The analogue point is part of the setup, because the labels are refreshed only by a reply
    // that has analogue points.
    reply({{"StubsPower", power}, {"stubs", QJsonArray{loop}}, {"ai", QJsonArray{analog}}});
    QCOMPARE(f.page->ui->label_PowerLoop_1->text(), label1);
    QCOMPARE(f.page->ui->label_PowerLoop_2->text(), label2);

    // Without analogue points the labels stay and the group hides.
    reply({{"StubsPower", power ^ 3}, {"stubs", QJsonArray{stub(1, 1, "door", 1)}}});
    // The second reply flipped both power bits with power ^ 3, so 1 became 2, 2 became 1 and 3
    // became 0. Labels that followed it would have changed, so equal text shows that they were
    // left alone.
    QCOMPARE(f.page->ui->label_PowerLoop_1->text(), label1);
    QCOMPARE(f.page->ui->label_PowerLoop_2->text(), label2);
    QVERIFY(f.page->ui->groupBox_ASIs->isHidden());
}

// A "wait" status means the answer is still to come: its points are ignored and the wait cursor
// stays. An empty or unparsable body is an end without data, so the cursor goes back to the arrow,
// but the rows shown before remain.
void TestXolBoards::waitAndEmptyReplies()
{
    XolForm &p = *f.page;
    reply({{"stubs", loops(2)}});
    p.setCursor(Qt::WaitCursor);
    reply({{"status", "wait"}, {"stubs", loops(5)}});
    QCOMPARE(p.cursor().shape(), Qt::WaitCursor);
    // The waiting reply carried five loops and the real one before it two. Row 5 would be visible
    // if its points had been taken.
    QVERIFY(p.ui->loopRows[4].container->isHidden());

    // A failed GET (empty body) and an unparsable one only reset the cursor.
    for (const QByteArray &body : {QByteArray(), QByteArray("not json")}) {
        p.setCursor(Qt::WaitCursor);
        ObjREST request;
        request.body = body;
        request.usrPtr = &f.xol;
        p.getRESTdevparamsmodule(&request);
        QCOMPARE(p.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!p.ui->loopRows[1].container->isHidden());
        QVERIFY(!p.ui->groupBox_Loops->isHidden());
    }
}

void TestXolBoards::surplusPointsAreIgnored()
{
    QJsonArray outputs;
    QJsonArray analog;
    // Twenty loops and eight points of each other kind are more than the form has rows for. The
    // last rows must hold the points at their own positions, so that the surplus neither wraps
    // around nor overwrites them.
    for (int i = 1; i <= 8; ++i) {
        outputs.append(QJsonObject{{"type", 1}, {"id", i}});
        analog.append(QJsonObject{{"type", 1}, {"id", i}, {"divider", 1}, {"current", 1}});
    }
    reply({{"stubs", loops(20)}, {"do", outputs}, {"ai", analog}});
    QCOMPARE(f.page->ui->loopRows[15].idLabel->text(), QStringLiteral("#16"));
    QCOMPARE(f.page->ui->doRows[2].idLabel->text(), QStringLiteral("#3"));
    // QCOMPARE takes two values of the same type, hence the cast of the row's id.
    QCOMPARE(int(f.page->ui->aiRows[4].id), 5);
}

// A later reply with fewer outputs (the same board changed, or another
// board): the rows it names no output for show none, and a Save sends
// nothing for them, never an earlier output's id.
void TestXolBoards::outputRowsNamedByNoReplyShowNone()
{
    XolForm &p = *f.page;
    const auto output = [](int id, const char *name) {
        return QJsonObject{{"type", 1}, {"id", id}, {"name", name}, {"mode", 1}, {"state", 2}};
    };
    reply({{"do", QJsonArray{output(1, "siren"), output(2, "fan"), output(3, "lamp")}}});
    for (const auto &r : p.ui->doRows)
        QVERIFY(!r.container->isHidden());
    reply({{"do", QJsonArray{output(4, "horn")}}});
    QVERIFY(!p.ui->doRows[0].container->isHidden());
    QCOMPARE(p.ui->doRows[0].idLabel->text(), QStringLiteral("#4"));
    QVERIFY(p.ui->doRows[1].container->isHidden());
    QVERIFY(p.ui->doRows[2].container->isHidden());

    p.on_pushButton_Edit_pressed();
    for (auto &r : p.ui->doRows) {
        // The rows are edited and marked directly, the hidden ones included. This is stricter than
        // the form allows, since an operator cannot reach a hidden row: Save itself must leave out
        // the two rows that no output of the last reply fills, or ids 2 and 3 would be written
        // again.
        r.nameEdit->setText(QStringLiteral("renamed"));
        r.changed = true;
    }
    const QJsonArray sent = savedBody().value(QStringLiteral("do")).toArray();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.at(0).toObject().value(QStringLiteral("id")).toInt(), 4);

    // Another board's page starts with no output row shown.
    p.forgetBoard();
    for (const auto &r : p.ui->doRows)
        QVERIFY(r.container->isHidden());
}

// A reply far longer than the board: the rows show its first points of
// each kind, the alarm of each kind is decided over the rows shown, and
// the points left over are written as one line per kind.
void TestXolBoards::surplusRowsWriteOneLinePerKind_data()
{
    // One point too many gives a single line for that point; with more, a second line with the
    // number of the rest is added. The 2000 shows that the log does not grow with the length of
    // the reply.
    QTest::addColumn<int>("extra");   // points of each kind beyond its rows
    QTest::newRow("one beyond") << 1;
    QTest::newRow("two thousand beyond") << 2000;
}

void TestXolBoards::surplusRowsWriteOneLinePerKind()
{
    QFETCH(int, extra);
    // Indexed by type - 1, so the loop below can tell for each kind when it has its rows plus the
    // extra points.
    const std::array<int, 3> capacity = {XolForm::LoopRows, XolForm::AcdiRows, XolForm::DiRows};
    QJsonArray stubs;
    // Runs to the largest of the three capacities plus the extra; the smaller kinds stop earlier.
    // The ids start at 50, 100 and 150, so an id shows its kind, and the remainder of 256 keeps
    // them in the range a point id may have, with repeats in the long reply. The modes 1, 50 and
    // 100 are spread in a similar way by type.
    for (int i = 0; i < XolForm::LoopRows + extra; ++i) {
        // The kinds interleaved, each in its own order.
        for (int type = 1; type <= 3; ++type)
            if (i < capacity[std::size_t(type - 1)] + extra)
                stubs.append(stub(type, (type * 50 + i) % 256, "point", type == 1 ? 1 : type * 50 - 50));
    }
    QJsonArray outputs;
    for (int i = 0; i < XolForm::DoRows + extra; ++i)
        outputs.append(QJsonObject{{"type", 1}, {"id", i + 1}, {"state", 3}});
    // Points that get a row read 20, within the limits of 10 and 30, and the ones after them read
    // 99. An alarm could therefore come only from a point that is not shown.
    QJsonArray analog;
    for (int i = 0; i < XolForm::AiRows + extra; ++i)
        analog.append(QJsonObject{{"type", 1}, {"id", i + 1}, {"divider", 1}, {"precision", 0},
                                  {"low", 10}, {"high", 30}, {"current", i < XolForm::AiRows ? 20 : 99}});

    QSignalSpy raised(f.page.get(), &BaseDevice::enableAlarm);
    LogCapture log;
    reply({{"stubs", stubs}, {"do", outputs}, {"ai", analog}});

    XolForm &p = *f.page;
    for (int i = 0; i < XolForm::LoopRows; ++i)
        QCOMPARE(p.ui->loopRows[i].idLabel->text(), QStringLiteral("#%1").arg(50 + i));
    QCOMPARE(p.ui->acdiRows[1].idLabel->text(), QStringLiteral("#101"));
    QCOMPARE(p.ui->diRows[3].idLabel->text(), QStringLiteral("#153"));
    QCOMPARE(p.ui->doRows[2].idLabel->text(), QStringLiteral("#3"));
    QCOMPARE(p.ui->doRows[2].switchButton->text(), QStringLiteral("ON"));
    QCOMPARE(int(p.ui->aiRows[4].id), 5);
    QVERIFY(!p.ui->groupBox_Loops->isHidden() && !p.ui->widget_Power_2->isHidden());
    // The readings beyond the rows are out of range; the rows shown are not.
    QCOMPARE(raised.size(), 0);
    QCOMPARE(p.getStatusFlags() & DeviceFlagTemperature, 0);

    // With extra = 2000 each kind logs the first surplus point and then "and 1999 more", so two
    // lines. With extra = 1 nothing is left to sum up and the second line must be missing. The
    // count of 3 stands for the three input types, which are counted apart.
    const bool summed = extra > 1;
    QCOMPARE(log.count(QStringLiteral("no row left for point")), 3);
    QCOMPARE(log.count(QStringLiteral("more points of this kind of this reply")), summed ? 3 : 0);
    QCOMPARE(log.count(QStringLiteral("no row left for output")), 1);
    QCOMPARE(log.count(QStringLiteral("more outputs of this reply")), summed ? 1 : 0);
    QCOMPARE(log.count(QStringLiteral("no row left for analogue point")), 1);
    QCOMPARE(log.count(QStringLiteral("more analogue points of this reply")), summed ? 1 : 0);
    if (summed) {
        QVERIFY(log.contains(QStringLiteral("and %1 more points").arg(extra - 1)));
        QVERIFY(log.contains(QStringLiteral("and %1 more outputs").arg(extra - 1)));
    }
    // The first point left over is the one written.
    QVERIFY(log.contains(QStringLiteral("\"id\":%1").arg(50 + XolForm::LoopRows)));
}

// --- board choice and request -----------------------------------------------------------------

void TestXolBoards::boardRequestFollowsTheDeviceRecord()
{
    XolForm &p = *f.page;
    // No board is chosen yet, so the device record has to choose one. The result is board 1,
    // although the record lists only an entry with id 3.
    p.currentBoard = -1;
    f.server->route(Get, Board1, 200,
                    XolR3Fixture::json({{"stubs", loops(1)}, {"StubsPower", 1},
                                        {"do", QJsonArray{QJsonObject{{"type", 1}, {"id", 1}}}}}));
    // The device record goes to getRESTdevparams(), a different handler from the board replies. It
    // chooses the board and also asks for it, so the test makes no request of its own for board 1.
    ObjREST record;
    record.body = XolR3Fixture::json({{"dev", QJsonObject{{"sn", "XOL3-1"}}},
                                      {"brd", QJsonArray{QJsonObject{{"id", 3}, {"state", 1}, {"mode", 1}}}}});
    record.usrPtr = &f.xol;
    p.getRESTdevparams(&record);
    QCOMPARE(p.currentBoard, 1);

    // Until board 1's reply is shown, what the form holds is no board's:
    // no relay, power button or Edit acts on it.
    QVERIFY(p.ui->groupBox_DOs->isHidden());
    p.ui->doRows[0].switchButton->click();
    emit p.ui->ButtonDisconPower_1->pressed();
    p.on_pushButton_Edit_pressed();
    QVERIFY(!p.boardEditMode);
    // The counter stands at 0 if no board write has been started, so this catches a wrong PUT at
    // once, without waiting for the server. The pressed signal was emitted directly, which works
    // on a disabled button too, so the handler has to refuse by itself.
    QCOMPARE(p.nextBoardPut, 0);
    QVERIFY(f.waitFor(Get, Board1));
    // Edit becomes available only once the board's reply is shown. From then on the rows belong to
    // the current board and can be written back to it.
    QTRY_VERIFY_WITH_TIMEOUT(p.ui->pushButton_Edit->isEnabled(), TransferWaitMs);
    QVERIFY(!p.ui->groupBox_DOs->isHidden() && p.ui->ButtonDisconPower_1->isEnabled());

    // The board is asked for while its rows are edited too (the reply then
    // brings only the readings), and after.
    f.server->route(Get, Board3, 200, XolR3Fixture::json({{"stubs", loops(1)}}));
    p.on_pushButton_Edit_pressed();
    p.getDeviceParamsModule(3);
    QVERIFY(f.waitFor(Get, Board3));
    p.on_pushButton_Discard_pressed();
    p.getDeviceParamsModule(3);
    QVERIFY(f.waitFor(Get, Board3, 2));
}

void TestXolBoards::choosingABoard()
{
    XolForm &p = *f.page;
    reply({{"stubs", loops(3)}, {"ai", QJsonArray{QJsonObject{{"type", 1}, {"divider", 1}}}},
           {"do", QJsonArray{QJsonObject{{"type", 1}}}}});
    // A disabled button ignores click(), and no device record has enabled the board buttons in
    // this test.
    p.ui->btn_Brd_1->setEnabled(true);
    p.ui->btn_Brd_3->setEnabled(true);

    // The board already shown: nothing changes.
    p.ui->btn_Brd_1->click();
    QCOMPARE(p.currentBoard, 1);
    QVERIFY(!p.ui->loopRows[0].container->isHidden());
    QVERIFY(p.cursor().shape() != Qt::WaitCursor);

    p.ui->btn_Brd_3->click();
    QCOMPARE(p.currentBoard, 3);
    QVERIFY(p.ui->loopRows[0].container->isHidden());
    // Choosing a board hides the old rows at once and sets the wait cursor. Until the reply comes,
    // nothing on the page can be taken for the new board's data.
    QVERIFY(p.ui->aiRows[0].container->isHidden());
    // The outputs shown are the previous board's: out of sight until the
    // new board's reply.
    QVERIFY(p.ui->groupBox_DOs->isHidden());
    QCOMPARE(p.cursor().shape(), Qt::WaitCursor);
    QCOMPARE(f.dialogs->seen.size(), 0);

    f.server->route(Get, Board3, 200,
                    XolR3Fixture::json({{"stubs", loops(1)}, {"do", QJsonArray{QJsonObject{{"type", 1}}}}}));
    p.getDeviceParamsModule(3);
    QTRY_VERIFY_WITH_TIMEOUT(!p.ui->loopRows[0].container->isHidden(), TransferWaitMs);
    QVERIFY(!p.ui->groupBox_DOs->isHidden());
    QVERIFY(p.cursor().shape() != Qt::WaitCursor);
}

// Save and Discard both move to board 3 and end edit mode, but only Save writes, and it writes to
// the board that is being left. Cancel keeps the board and the edits.
void TestXolBoards::choosingABoardWhileEditing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("board");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("puts");
    QTest::newRow("save") << int(QMessageBox::Save) << 3 << false << 1;
    QTest::newRow("discard") << int(QMessageBox::Discard) << 3 << false << 0;
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 1 << true << 0;
}

void TestXolBoards::choosingABoardWhileEditing()
{
    QFETCH(int, answer);
    QFETCH(int, board);
    QFETCH(bool, editing);
    QFETCH(int, puts);
    XolForm &p = *f.page;
    reply({{"stubs", loops(3)}});
    p.ui->btn_Brd_3->setEnabled(true);
    p.on_pushButton_Edit_pressed();
    p.ui->loopRows[1].nameEdit->setText(QStringLiteral("renamed"));
    emit p.ui->loopRows[1].nameEdit->editingFinished();
    // The question opens and closes inside the click below, so its answer has to be queued first.
    // For the same reason the number of dialogs seen can be checked right after the click.
    f.dialogs->push(DialogScript::button(QMessageBox::StandardButton(answer)));
    p.ui->btn_Brd_3->click();

    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(f.dialogs->seen.at(0).title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(f.dialogs->seen.at(0).text, QStringLiteral("<p align='center'>Module parameters changed"));
    QCOMPARE(f.dialogs->seen.at(0).icon, int(QMessageBox::Question));
    QCOMPARE(p.currentBoard, board);
    QCOMPARE(p.boardEditMode, editing);
    // Still editing, or another board chosen whose rows are not there yet:
    // either way Edit waits.
    QVERIFY(!p.ui->pushButton_Edit->isEnabled());
    if (puts) {
        // The rows of the board still shown go to that board.
        QVERIFY(f.waitFor(Put, Board1));
        const QJsonArray stubs = f.lastBody(Put, Board1).value("stubs").toArray();
        QCOMPARE(stubs.size(), 1);
        QCOMPARE(stubs.at(0).toObject().value("name").toString(), QStringLiteral("renamed"));
    }
    // Waits until traffic has come to rest before counting. A count of 0 taken straight away would
    // pass even if a PUT were still on its way.
    QVERIFY(f.settled());
    QCOMPARE(f.server->count(Put, Board1), puts);
}

// Right after another board is chosen the page still holds the previous
// board's power bits, outputs, pull-up and 1-Wire values: none of them may
// be written to the new board before its own reply is shown.
void TestXolBoards::nothingOfTheOldBoardIsWrittenToTheNew_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("loop power 1") << "power1";
    QTest::newRow("loop power 2") << "power2";
    QTest::newRow("relay") << "relay";
    QTest::newRow("edit and save") << "save";
}

void TestXolBoards::nothingOfTheOldBoardIsWrittenToTheNew()
{
    QFETCH(QString, action);
    XolForm &p = *f.page;
    // Both power bits are set, there are eight loops and an output, and every board value is
    // present. Each action below would therefore have something of board 1 to send if it were not
    // held back.
    reply({{"stubs", loops(8)}, {"StubsPower", 3}, {"DIpullup", 1}, {"OneWireSensorsCnt", 1}, {"OneWireMode", 2},
           {"do", QJsonArray{QJsonObject{{"type", 1}, {"id", 7}, {"mode", 1}, {"state", 2}}}}});
    p.ui->btn_Brd_3->setEnabled(true);
    p.ui->btn_Brd_3->click();
    QCOMPARE(p.currentBoard, 3);
    QVERIFY(!p.ui->ButtonDisconPower_1->isEnabled() && !p.ui->ButtonDisconPower_2->isEnabled());
    QVERIFY(!p.ui->pushButton_Edit->isEnabled());

    // The counter is compared before and after, as it moves when a write is started. Looking at
    // the server instead would need a wait in each of the five cases.
    const int putsBefore = p.nextBoardPut;
    if (action == QLatin1String("power1")) {
        // Emitting the signal reaches the handler even though the button is disabled. A stray
        // signal must not get through either, so the handler may not rely on the button's state.
        emit p.ui->ButtonDisconPower_1->pressed();
    } else if (action == QLatin1String("power2")) {
        emit p.ui->ButtonDisconPower_2->pressed();
    } else if (action == QLatin1String("relay")) {
        p.ui->doRows[0].switchButton->click();
        // The button must not stay switched on when nothing was sent, or the form would show a
        // relay state that no device has.
        QVERIFY(!p.ui->doRows[0].switchButton->isChecked());
    } else {
        p.on_pushButton_Edit_pressed();
        QVERIFY(!p.boardEditMode);
        // Changes both board values and saves while edit mode was refused. The flags checked below
        // must stay clear, or the choices would go out later with the first write to board 3.
        p.ui->radioButton_InputPD->setChecked(true);
        p.ui->comboBox1Wire->setCurrentIndex(1);
        p.on_pushButton_Save_pressed();
    }
    // Nothing went out, nothing is waiting to.
    QCOMPARE(p.nextBoardPut, putsBefore);
    QVERIFY(p.boardPutsPending.isEmpty());
    QVERIFY(!p.powerOff1Pending && !p.powerOff2Pending && !p.diPullupChanged && !p.oneWireChanged);

    // The new board's reply: its own power bits count, and a button writes
    // only those.
    f.server->route(Get, Board3, 200,
                    XolR3Fixture::json({{"stubs", loops(8)}, {"StubsPower", 1}, {"DIpullup", 0}}));
    p.getDeviceParamsModule(3);
    QTRY_VERIFY_WITH_TIMEOUT(p.ui->ButtonDisconPower_1->isEnabled(), TransferWaitMs);
    QVERIFY(!p.ui->ButtonDisconPower_2->isEnabled());
    QVERIFY(p.ui->pushButton_Edit->isEnabled());
    emit p.ui->ButtonDisconPower_1->pressed();
    QVERIFY(f.waitFor(Put, Board3));
    QCOMPARE(f.server->count(Put, Board3), 1);
    // The new board reported 1, so switching the first group off gives 0. Board 1's value of 3
    // would have given 2 here. The three empty lists and the absence of a pull-up or 1-Wire key
    // show that nothing else was carried over.
    QCOMPARE(f.lastBody(Put, Board3),
             (QJsonObject{{"StubsPower", 0}, {"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}}));
    QCOMPARE(f.server->count(Put, Board1), 0);
}

// --- editing -------------------------------------------------------------------------------------

void TestXolBoards::editModeLocksAndUnlocks()
{
    XolForm &p = *f.page;
    // The page starts locked, and Edit is the only one of the three buttons that can be used. Save
    // and Discard make sense only while there are edits.
    QVERIFY(!p.ui->pushButton_Save->isEnabled() && !p.ui->pushButton_Discard->isEnabled()
            && p.ui->pushButton_Edit->isEnabled());
    QVERIFY(p.ui->loopRows[0].nameEdit->isReadOnly());
    QVERIFY(!p.ui->aiRows[4].lowerSpin->isEnabled());

    p.on_pushButton_Edit_pressed();
    QVERIFY(p.boardEditMode);
    QVERIFY(p.ui->pushButton_Save->isEnabled() && p.ui->pushButton_Discard->isEnabled()
            && !p.ui->pushButton_Edit->isEnabled());
    for (const auto &r : p.ui->diRows) {
        QVERIFY(!r.nameEdit->isReadOnly());
        QVERIFY(r.typeCombo->isEnabled() && r.enableButton->isEnabled());
        // The check boxes are locked through mouse transparency and focus policy and not through
        // isEnabled(), so a test or a new box has to look at these two. Both must change together,
        // otherwise a box could still be reached by keyboard or stay dead to the mouse.
        QVERIFY(!r.do1Check->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(r.snmpTrapCheck->focusPolicy(), Qt::StrongFocus);
    }
    QVERIFY(p.ui->aiRows[4].lowerSpin->isEnabled() && p.ui->aiRows[4].upperSpin->isEnabled());
    QVERIFY(!p.ui->doRows[2].nameEdit->isReadOnly() && p.ui->doRows[2].modeCombo->isEnabled());
    QVERIFY(p.ui->radioButton_InputPU->isEnabled() && p.ui->radioButton_InputPD->isEnabled()
            && p.ui->frame1wire->isEnabled());

    p.on_pushButton_Discard_pressed();
    QVERIFY(!p.boardEditMode);
    QVERIFY(p.ui->doRows[2].nameEdit->isReadOnly() && !p.ui->doRows[2].modeCombo->isEnabled());
    QVERIFY(p.ui->acdiRows[1].do2Check->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(!p.ui->frame1wire->isEnabled());
    // The relay buttons act outside edit mode too.
    QVERIFY(p.ui->doRows[0].switchButton->isEnabled());
}

// The number at the end of a widget's name starts at 1 and the row index at 0, so
// comboBox_TypeL_16 belongs to row 15. First and last rows are among the cases, because a handler
// that works out its row from the sender is most likely to fail there.
void TestXolBoards::senderMarksItsRow_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    QTest::newRow("loop type") << "comboBox_TypeL_16" << "L" << 15;
    QTest::newRow("loop name") << "lineEdit_NameL_3" << "L" << 2;
    QTest::newRow("loop enable") << "toolButton_EnL_1" << "L" << 0;
    QTest::newRow("ACDI output box") << "checkBox_DO2ACDI_2" << "ACDI" << 1;
    QTest::newRow("DI trap") << "checkBox_SnmpTrapDI_4" << "DI" << 3;
    QTest::newRow("DI enable") << "toolButton_EnDI_2" << "DI" << 1;
    QTest::newRow("AI upper") << "spinBox_UprAI_5" << "AI" << 4;
    QTest::newRow("AI lower") << "spinBox_LwrAI_1" << "AI" << 0;
    QTest::newRow("AI enable") << "toolButton_EnAI_3" << "AI" << 2;
    QTest::newRow("DO mode") << "comboBox_ModeDO_3" << "DO" << 2;
    QTest::newRow("DO name") << "lineEdit_NameDO_1" << "DO" << 0;
}

void TestXolBoards::senderMarksItsRow()
{
    QFETCH(QString, widget);
    QFETCH(QString, kind);
    QFETCH(int, row);
    XolForm &p = *f.page;
    QWidget *w = p.findChild<QWidget *>(widget);
    QVERIFY(w);
    p.on_pushButton_Edit_pressed();
    // Each kind of widget needs its own way to fire the signal that marks a row. Qt sends no
    // change signal when a box is set to the index it already has, so the combo box goes to 2 if
    // it stands at 1 and to 1 otherwise.
    if (auto *combo = qobject_cast<QComboBox *>(w))
        combo->setCurrentIndex(combo->currentIndex() == 1 ? 2 : 1);
    else if (auto *spin = qobject_cast<QDoubleSpinBox *>(w))
        spin->setValue(spin->value() + 1);
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        emit edit->editingFinished();
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->click();

    // Collects marks from all five groups. A mark in a group other than the expected one is
    // entered as -1000 - i, so a mark on DI row 1 cannot pass for ACDI row 1. Comparing with a
    // list of one element also fails if a second row was marked.
    QList<int> marked;
    auto collect = [&](const auto &rows, const QString &name) {
        for (int i = 0; i < int(rows.size()); ++i)
            if (rows[i].changed)
                marked << (name == kind ? i : -1000 - i);
    };
    collect(p.ui->loopRows, QStringLiteral("L"));
    collect(p.ui->acdiRows, QStringLiteral("ACDI"));
    collect(p.ui->diRows, QStringLiteral("DI"));
    collect(p.ui->aiRows, QStringLiteral("AI"));
    collect(p.ui->doRows, QStringLiteral("DO"));
    QCOMPARE(marked, QList<int>{row});
    if (widget.startsWith(QLatin1String("toolButton_En"))) {
        auto *button = static_cast<QToolButton *>(w);
        QCOMPARE(button->text(), button->isChecked() ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
}

// The signals still fire here: values set from code and click() on a check box do not pass through
// the mouse lock. The handlers have to check edit mode themselves, because filling the rows from a
// reply uses the same signals.
void TestXolBoards::outsideEditModeNothingIsMarked()
{
    XolForm &p = *f.page;
    p.ui->loopRows[2].typeCombo->setCurrentIndex(3);
    emit p.ui->loopRows[2].nameEdit->editingFinished();
    p.ui->aiRows[0].upperSpin->setValue(40);
    p.ui->acdiRows[0].enableButton->click();
    p.ui->diRows[0].snmpTrapCheck->click();
    for (const auto &r : p.ui->loopRows)
        QVERIFY(!r.changed);
    QVERIFY(!p.ui->aiRows[0].changed && !p.ui->acdiRows[0].changed && !p.ui->diRows[0].changed);
}

// A Save without marks still sends a PUT, with three empty lists and no board values. The expected
// object stands in extra parentheses because the macro would otherwise split it at its commas.
void TestXolBoards::saveWithNothingMarked()
{
    XolForm &p = *f.page;
    p.diPullupChanged = false;
    p.oneWireChanged = false;
    p.on_pushButton_Edit_pressed();
    QCOMPARE(savedBody(), (QJsonObject{{"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}}));

    // A 1-Wire choice goes out once, with the Save after it.
    p.on_pushButton_Edit_pressed();
    p.ui->comboBox1Wire->setCurrentIndex(1);
    QJsonObject expected{{"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}, {"OneWireMode", 1}};
    QCOMPARE(savedBody(), expected);
    p.on_pushButton_Edit_pressed();
    expected.remove(QStringLiteral("OneWireMode"));
    // The 1-Wire choice was cleared when it was sent, so this Save carries the three empty lists
    // again although the box still shows item 1.
    QCOMPARE(savedBody(), expected);
    QVERIFY(!p.boardEditMode);
}

void TestXolBoards::savedRowBodies()
{
    XolForm &p = *f.page;
    // Loops 1 and 2 stay unmarked, so the body must begin with the third one, id 9. Points with
    // different ids and row numbers are used so that a row index sent in place of an id would be
    // noticed.
    reply({{"stubs", QJsonArray{stub(1, 1, "a", 1), stub(1, 2, "b", 1), stub(1, 9, "door", 3, 1, 0, 2),
                                stub(3, 31, "switch", 101, 0, 1, 0)}},
           {"ai", QJsonArray{QJsonObject{{"type", 1}, {"id", 6}, {"name", "room"}, {"mode", 1},
                                         {"divider", 10}, {"low", 100}, {"high", 300}, {"current", 20}}}},
           {"do", QJsonArray{QJsonObject{{"type", 2}, {"id", 4}, {"name", "ping"}, {"mode", 1}, {"state", 3}}}}});
    p.diPullupChanged = false;
    p.oneWireChanged = false;
    p.on_pushButton_Edit_pressed();

    // Loop 3: a name typed back to its old value still counts.
    emit p.ui->loopRows[2].nameEdit->editingFinished();
    // DI 1: both output boxes.
    p.ui->diRows[0].do1Check->click();
    // The boxes stand for the bits 2 and 1, so both together are sent as "do" 3.
    p.ui->diRows[0].do2Check->click();
    // AI 1: lower limit -5 with divider 10.
    p.ui->aiRows[0].lowerSpin->setValue(-5);
    // DO 1 (type 2): "Ping".
    p.ui->doRows[0].modeCombo->setCurrentIndex(2);

    const QJsonObject body = savedBody();
    // A marked row is sent whole, not just the field that changed, and the loop and the DI share
    // one list told apart by type. For the analogue row -5 * 10 gives -50, and the untouched high
    // limit stays 300; the keys its reply left out are sent as 0. For the output, item 2 of a type
    // 2 box is "Ping", which is sent as mode 3.
    QCOMPARE(body.value("stubs").toArray(),
             (QJsonArray{QJsonObject{{"id", 9}, {"type", 1}, {"name", "door"}, {"mode", 3}, {"do", 2},
                                     {"enbl", 1}, {"trap", 0}},
                         QJsonObject{{"id", 31}, {"type", 3}, {"name", "switch"}, {"mode", 101}, {"do", 3},
                                     {"enbl", 0}, {"trap", 1}}}));
    QCOMPARE(body.value("ai").toArray(),
             (QJsonArray{QJsonObject{{"id", 6}, {"name", "room"}, {"mode", 1}, {"low", -50}, {"high", 300},
                                     {"divider", 10}, {"do", 0}, {"enbl", 0}, {"trap", 0}}}));
    QCOMPARE(body.value("do").toArray(),
             (QJsonArray{QJsonObject{{"id", 4}, {"name", "ping"}, {"mode", 3}, {"state", 3}}}));
    QVERIFY(!body.contains("DIpullup") && !body.contains("StubsPower") && !body.contains("OneWireMode"));
    // The marks went with the PUT.
    QVERIFY(!p.ui->loopRows[2].changed && !p.ui->diRows[0].changed && !p.ui->aiRows[0].changed
            && !p.ui->doRows[0].changed);
}

// A relay click does not wait for a Save: it sends a body of its own that holds only the output
// list. The entry carries id, mode, type and the new state, 3 for on and 2 for off, and no name.
// The row is not marked, so a later Save does not send the switching again.
void TestXolBoards::relaySwitchesAtOnce()
{
    XolForm &p = *f.page;
    reply({{"do", QJsonArray{QJsonObject{{"type", 1}, {"id", 1}},
                             QJsonObject{{"type", 2}, {"id", 5}, {"name", "fan"}, {"mode", 3}, {"state", 2}}}}});
    QVERIFY(!p.boardEditMode);
    p.ui->doRows[1].switchButton->click();
    QVERIFY(f.waitFor(Put, Board1));
    QCOMPARE(f.lastBody(Put, Board1),
             (QJsonObject{{"do", QJsonArray{QJsonObject{{"id", 5}, {"mode", 3}, {"type", 2}, {"state", 3}}}}}));
    QCOMPARE(p.ui->doRows[1].switchButton->text(), QStringLiteral("ON"));
    QVERIFY(!p.ui->doRows[1].changed);

    p.ui->doRows[1].switchButton->click();
    QVERIFY(f.waitFor(Put, Board1, 2));
    QCOMPARE(f.lastBody(Put, Board1).value("do").toArray().at(0).toObject().value("state").toInt(), 2);
    QCOMPARE(p.ui->doRows[1].switchButton->text(), QStringLiteral("OFF"));
}

void TestXolBoards::loopPowerButton()
{
    XolForm &p = *f.page;
    reply({{"StubsPower", 3}});
    p.diPullupChanged = false;
    p.oneWireChanged = false;
    QVERIFY(p.ui->ButtonDisconPower_2->isEnabled());
    // The device reported 3. Taking away the bit of the second group leaves 1, which keeps the
    // first group powered. The button locks at once, so a second press cannot start the same write
    // again.
    emit p.ui->ButtonDisconPower_2->pressed();
    QVERIFY(!p.ui->ButtonDisconPower_2->isEnabled());
    QVERIFY(f.waitFor(Put, Board1));
    QCOMPARE(f.lastBody(Put, Board1).value("StubsPower").toInt(), 1);
    QVERIFY(!p.powerOff2Pending);

    emit p.ui->ButtonDisconPower_1->pressed();
    QVERIFY(f.waitFor(Put, Board1, 2));
    QCOMPARE(f.lastBody(Put, Board1).value("StubsPower").toInt(), 2);
    QVERIFY(!p.ui->ButtonDisconPower_1->isEnabled());

    // The next board reply, once the writes are answered, enables a button
    // whose power group is on.
    QTRY_VERIFY_WITH_TIMEOUT(p.boardPutsPending.isEmpty(), TransferWaitMs);
    reply({{"StubsPower", 3}});
    QVERIFY(p.ui->ButtonDisconPower_1->isEnabled() && p.ui->ButtonDisconPower_2->isEnabled());
}

void TestXolBoards::discardedEditsAreNeverSent()
{
    // One edit of each kind is made: a name, a limit, the 1-Wire mode and the pull-up. Discard has
    // to forget them all, and not just leave edit mode.
    XolForm &p = *f.page;
    reply({{"stubs", loops(2)}, {"StubsPower", 1}, {"OneWireMode", 0}});
    p.on_pushButton_Edit_pressed();
    p.ui->loopRows[1].nameEdit->setText(QStringLiteral("edited"));
    emit p.ui->loopRows[1].nameEdit->editingFinished();
    p.ui->aiRows[0].lowerSpin->setValue(5);
    p.ui->comboBox1Wire->setCurrentIndex(2);
    p.ui->radioButton_InputPU->setChecked(true);
    p.on_pushButton_Discard_pressed();
    QVERIFY(!p.boardEditMode);
    // Only after the traffic has come to rest does a count of 0 prove that Discard sent nothing.
    QVERIFY(f.settled());
    QCOMPARE(f.server->count(Put, Board1), 0);

    // A loop power button right after: only the power goes out.
    emit p.ui->ButtonDisconPower_1->pressed();
    QVERIFY(f.waitFor(Put, Board1));
    // The power write is built with the same lists and optional keys as a Save, so edits that were
    // kept by mistake would ride along here. The comparison of the whole body shows that none did.
    QCOMPARE(f.lastBody(Put, Board1),
             (QJsonObject{{"StubsPower", 0}, {"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}}));
}

// The pull-up and 1-Wire choices go to the board only when the operator
// changed them on it, and once; what a reply put there is not written back.
void TestXolBoards::onlyBoardValuesTheOperatorChangedAreSent_data()
{
    QTest::addColumn<bool>("pullup");
    QTest::addColumn<bool>("oneWire");
    QTest::newRow("untouched") << false << false;
    QTest::newRow("pull-up") << true << false;
    QTest::newRow("1-Wire") << false << true;
    QTest::newRow("both") << true << true;
}

void TestXolBoards::onlyBoardValuesTheOperatorChangedAreSent()
{
    QFETCH(bool, pullup);
    QFETCH(bool, oneWire);
    XolForm &p = *f.page;
    // Replies that change both values, and one without the keys, which
    // leaves them as they were.
    reply({{"stubs", loops(1)}, {"DIpullup", 0}, {"OneWireSensorsCnt", 1}, {"OneWireMode", 0}});
    reply({{"stubs", loops(1)}, {"DIpullup", 1}, {"OneWireSensorsCnt", 1}, {"OneWireMode", 2}});
    // A reply without the keys must not reset the widgets to a default. The pull-up and item 2
    // come from the reply before it.
    reply({{"stubs", loops(1)}, {"OneWireSensorsCnt", 1}});
    QVERIFY(p.ui->radioButton_InputPU->isChecked());
    QCOMPARE(p.ui->comboBox1Wire->currentIndex(), 2);
    p.on_pushButton_Edit_pressed();
    if (pullup)
        p.ui->radioButton_InputPD->click();
    if (oneWire)
        p.ui->comboBox1Wire->setCurrentIndex(1);
    // Starts from an untouched Save and adds only the keys of the values that were changed, so the
    // comparison also fails when the other value is sent along. Choosing pull-down is sent as
    // DIpullup 0.
    QJsonObject expected{{"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}};
    if (pullup)
        expected.insert(QStringLiteral("DIpullup"), 0);
    if (oneWire)
        expected.insert(QStringLiteral("OneWireMode"), 1);
    QCOMPARE(savedBody(), expected);

    // Sent once: the next Save carries neither.
    QTRY_VERIFY_WITH_TIMEOUT(p.boardPutsPending.isEmpty(), TransferWaitMs);
    // The first write is answered by now, so this Save begins from a settled page. A flag that
    // came back with the answer would show up in its body.
    p.on_pushButton_Edit_pressed();
    QCOMPARE(savedBody(), (QJsonObject{{"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}}));
}

void TestXolBoards::leavingThePageWhileEditing()
{
    XolForm &p = *f.page;
    p.show();
    p.setCurrentPage(0);
    reply({{"stubs", loops(1)}});
    p.on_pushButton_Edit_pressed();
    emit p.ui->loopRows[0].nameEdit->editingFinished();
    f.dialogs->push(DialogScript::button(QMessageBox::Save));
    // The question opens inside this call and the scripted Save answers it. When the call returns,
    // the page has changed, edit mode is over and the write to board 1 has been started.
    p.setCurrentPage(1);
    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(f.dialogs->seen.at(0).text, QStringLiteral("<p align='center'>Module parameters changed"));
    QCOMPARE(p.currentPage(), 1);
    QVERIFY(!p.boardEditMode);
    QVERIFY(f.waitFor(Put, Board1));
    QCOMPARE(f.lastBody(Put, Board1).value("stubs").toArray().size(), 1);
}

// A tree reload or logout can run in the event loop of the question box
// and delete the page: once the box closes, nothing of it is touched.
void TestXolBoards::pageDeletedWhileAsking_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("answer");
    QTest::newRow("board choice, discard") << "board" << int(QMessageBox::Discard);
    QTest::newRow("board choice, save") << "board" << int(QMessageBox::Save);
    QTest::newRow("settings page, save") << "settings" << int(QMessageBox::Save);
    QTest::newRow("CAN module, discard") << "can" << int(QMessageBox::Discard);
    QTest::newRow("CAN module, save") << "can" << int(QMessageBox::Save);
}

void TestXolBoards::pageDeletedWhileAsking()
{
    QFETCH(QString, where);
    QFETCH(int, answer);
    XolForm &p = *f.page;
    p.show();
    // The callback runs while the question box is open, and it destroys the page that opened the
    // box. When the chosen button then closes the box, the handler goes on with its object gone.
    // After that the reference p is invalid too, so the checks at the end use the fixture only.
    f.dialogs->push(DialogScript::during(
        [this](QDialog *) {
            f.page->removeObjRest();
            f.page.reset();
        },
        DialogScript::button(QMessageBox::StandardButton(answer))));
    if (where == QLatin1String("board")) {
        reply({{"stubs", loops(1)}});
        p.ui->btn_Brd_3->setEnabled(true);
        p.on_pushButton_Edit_pressed();
        emit p.ui->loopRows[0].nameEdit->editingFinished();
        p.ui->btn_Brd_3->click();
    } else if (where == QLatin1String("settings")) {
        // The settings and CAN questions are reached by setting the page's fields and calling the
        // handlers directly, which avoids building up those tabs. The values are the ones with
        // which the handler asks; without the question, the page would never be deleted and the
        // last check would fail.
        p.settingsEditMode = true;
        p.lastAcceptedTab = 0;
        p.on_tabWidgetXOL_currentChanged(0);
    } else {
        p.canModules = QJsonArray{QJsonObject{{"Index", 0}}, QJsonObject{{"Index", 1}}};
        p.canNameChanged = true;
        p.canQuestionGuard = false;
        QVERIFY(p.CanDevsChanged(1));
    }
    QCOMPARE(f.dialogs->seen.size(), 1);
    QVERIFY(!f.page);
}

// --- numbers of a reply that cannot be read ------------------------------------------------

namespace {

using HostileNumbers::spoilt;

// With divider 10 the limits are 10 and 30. The reading of 21 lies between them, so an unspoilt
// point raises no alarm.
QJsonObject analogPoint(int id)
{
    return {{"type", 1}, {"id", id}, {"name", "room"}, {"mode", 1}, {"precision", 0}, {"divider", 10},
            {"Unit", 2}, {"low", 100}, {"high", 300}, {"current", 21}, {"enbl", 1}, {"trap", 0},
            {"do", 0}, {"state", 2}};
}

// State 2 means the relay is off, so a click on its button is expected to send 3.
QJsonObject outputPoint(int id)
{
    return {{"type", 1}, {"id", id}, {"name", "siren"}, {"mode", 1}, {"state", 2}};
}

} // namespace

// A point whose id cannot be read names nothing, and one whose settings
// cannot be read would have them written back as the page guessed them:
// it takes no row, raises no alarm, and no Save writes anything on its
// behalf (no point 0); the point beside it is shown and written as before.
void TestXolBoards::pointsThatNameNothingAreLeftOut_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hostile");
    // An id is spoilt in each way for all three kinds, the missing key included, because without
    // an id there is nothing to write to.
    for (const QString &name : HostileNumbers::names())
        for (const char *kind : {"loop", "analogue", "output"})
            QTest::addRow("%s id %s", kind, qPrintable(name)) << kind << "id" << name;
    for (const QString &name : HostileNumbers::names()) {
        if (name == QLatin1String("missing"))
            continue;   // a setting left out is the device's 0, as before
        for (const char *key : {"enbl", "trap", "do"})
            QTest::addRow("loop %s %s", key, qPrintable(name)) << "loop" << key << name;
        for (const char *key : {"enbl", "low", "high", "divider", "precision"})
            QTest::addRow("analogue %s %s", key, qPrintable(name)) << "analogue" << key << name;
    }
    // These two are readable whole numbers, but outside the range of a point id. Stored in a byte,
    // 256 would turn into 0 and -1 into 255, and both would then name some other point.
    QTest::newRow("loop id 256") << "loop" << "id" << "256";
    QTest::newRow("analogue id -1") << "analogue" << "id" << "-1";
}

void TestXolBoards::pointsThatNameNothingAreLeftOut()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, hostile);
    XolForm &p = *f.page;
    // A hostile value that parses as a whole number is put in as that number, such as 256 or -1.
    // Any other is the name of a kind of damage and goes to spoilt().
    const auto spoil = [&](const QJsonObject &point) {
        bool whole = false;
        const int number = hostile.toInt(&whole);
        if (whole) {
            QJsonObject out = point;
            out.insert(key, number);
            return out;
        }
        return spoilt(point, key, hostile);
    };
    QJsonObject body;
    // The bad point comes first, where it would take row 1; its value
    // would raise the temperature alarm.
    QJsonObject hot = analogPoint(8);
    hot.insert(QStringLiteral("current"), 99);
    if (kind == QLatin1String("loop"))
        body.insert("stubs", QJsonArray{spoil(stub(1, 8, "bad", 3)), stub(1, 5, "door", 3)});
    else if (kind == QLatin1String("analogue"))
        body.insert("ai", QJsonArray{spoil(hot), analogPoint(5)});
    else
        body.insert("do", QJsonArray{spoil(outputPoint(8)), outputPoint(5)});
    LogCapture log;
    QSignalSpy raised(f.page.get(), &BaseDevice::enableAlarm);
    reply(body);
    QCOMPARE(log.count(QStringLiteral("left out")), 1);

    // The kinds place their points differently. A bad loop takes no row, so the good one moves up
    // to row 1. Analogue points and outputs keep their position in the reply: row 1 stays hidden
    // and the good point is in row 2.
    if (kind == QLatin1String("loop")) {
        QCOMPARE(p.ui->loopRows[0].idLabel->text(), QStringLiteral("#5"));
        QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("door"));
        QVERIFY(p.ui->loopRows[1].container->isHidden());
    } else if (kind == QLatin1String("analogue")) {
        QVERIFY(p.ui->aiRows[0].container->isHidden());
        QVERIFY(!p.ui->aiRows[1].container->isHidden());
        QCOMPARE(raised.size(), 0);
    } else {
        QVERIFY(p.ui->doRows[0].container->isHidden());
        QVERIFY(!p.ui->doRows[1].container->isHidden());
        QCOMPARE(p.ui->doRows[1].idLabel->text(), QStringLiteral("#5"));
    }

    // Both rows of the reply marked as edited: Save writes the good point
    // only.
    p.on_pushButton_Edit_pressed();
    // Rows 1 and 2 are both marked, whichever of them holds the good point. The other one has
    // nothing to write, and Save must leave it out instead of sending a point 0.
    for (int i = 0; i < 2; ++i) {
        if (kind == QLatin1String("loop"))
            p.ui->loopRows[i].changed = true;
        else if (kind == QLatin1String("analogue"))
            p.ui->aiRows[i].changed = true;
        else
            p.ui->doRows[i].changed = true;
    }
    const QJsonObject saved = savedBody();
    // All three lists are put together, so an entry that turned up in a list of another kind would
    // be counted too.
    QJsonArray written;
    for (const char *list : {"stubs", "ai", "do"})
        for (const QJsonValue &point : saved.value(QLatin1String(list)).toArray())
            written.append(point);
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.at(0).toObject().value("id").toInt(-1), 5);

    // A later reply that names the point shows its row again.
    QTRY_VERIFY_WITH_TIMEOUT(p.boardPutsPending.isEmpty(), TransferWaitMs);
    if (kind == QLatin1String("output")) {
        // The same id 8 now comes with readable values and takes the first row again. Hiding the
        // row must last for one reply, not for good.
        reply({{"do", QJsonArray{outputPoint(8), outputPoint(5)}}});
        QVERIFY(!p.ui->doRows[0].container->isHidden());
        QCOMPARE(p.ui->doRows[0].idLabel->text(), QStringLiteral("#8"));
    } else if (kind == QLatin1String("analogue")) {
        reply({{"ai", QJsonArray{analogPoint(8), analogPoint(5)}}});
        QVERIFY(!p.ui->aiRows[0].container->isHidden());
        QCOMPARE(int(p.ui->aiRows[0].id), 8);
    }
}

// A state that cannot be read is unknown ("N/A"), never state 0
// ("Inactive"), on inputs, outputs and analogue points alike, also when
// only the readings are taken; an analogue value that cannot be read is
// no value.
void TestXolBoards::unreadableStateIsUnknown_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<bool>("editing");
    // A missing state or value is covered with the readings above.
    for (const QString &name : HostileNumbers::names().mid(1)) {
        for (const char *kind : {"loop", "output"})
            for (bool editing : {false, true})
                QTest::addRow("%s state %s%s", kind, qPrintable(name), editing ? ", editing" : "")
                    << kind << "state" << name << editing;
        QTest::addRow("analogue current %s", qPrintable(name)) << "analogue" << "current" << name << false;
    }
}

void TestXolBoards::unreadableStateIsUnknown()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, hostile);
    QFETCH(bool, editing);
    XolForm &p = *f.page;
    QJsonObject loop = stub(1, 1, "door", 3);
    QJsonObject analog = analogPoint(1);
    QJsonObject output = outputPoint(1);
    // First the point in a known state other than "N/A".
    loop.insert(QStringLiteral("state"), 3);
    output.insert(QStringLiteral("state"), 3);
    reply({{"stubs", QJsonArray{loop}}, {"ai", QJsonArray{analog}}, {"do", QJsonArray{output}}});
    QLineEdit *edit = kind == QLatin1String("loop")       ? p.ui->loopRows[0].stateEdit
                      : kind == QLatin1String("analogue") ? p.ui->aiRows[0].currentEdit
                                                          : p.ui->doRows[0].stateEdit;
    // Checks the starting point. Without it the test would pass on a page that shows "N/A" all the
    // time.
    QVERIFY(edit->text() != QLatin1String("N/A"));
    // In edit mode a reply brings only the readings and goes a different way through the page. The
    // unreadable state has to be recognised there as well.
    if (editing)
        p.on_pushButton_Edit_pressed();
    if (kind == QLatin1String("loop"))
        loop = spoilt(loop, key, hostile);
    else if (kind == QLatin1String("analogue"))
        analog = spoilt(analog, key, hostile);
    else
        output = spoilt(output, key, hostile);
    reply({{"stubs", QJsonArray{loop}}, {"ai", QJsonArray{analog}}, {"do", QJsonArray{output}}});
    if (kind == QLatin1String("analogue")) {
        // A value that cannot be read shows as none, not as 0.
        QCOMPARE(edit->text(), QStringLiteral("N/A"));
        return;
    }
    QCOMPARE(edit->text(), QStringLiteral("N/A"));
    // Steel blue is also the colour of a point without a state, so an unreadable one looks just
    // like a missing one.
    QCOMPARE(baseOf(edit), XolForm::paletteSteelBlue().color(QPalette::Active, QPalette::Base));
}

// A mode or type that cannot be read selects no item (not item 0, as if
// the device had said so) and is not written back by a Save or a relay
// switch that does not choose one.
void TestXolBoards::unreadableModeSelectsNoneAndIsNotWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hostile");
    // For outputs the type is spoilt as well, as it decides which items the mode box offers.
    // Without a type the mode cannot be matched to an item, even if the mode itself is readable.
    for (const QString &name : HostileNumbers::names()) {
        QTest::addRow("loop mode %s", qPrintable(name)) << "loop" << "mode" << name;
        QTest::addRow("analogue mode %s", qPrintable(name)) << "analogue" << "mode" << name;
        QTest::addRow("output mode %s", qPrintable(name)) << "output" << "mode" << name;
        QTest::addRow("output type %s", qPrintable(name)) << "output" << "type" << name;
    }
}

void TestXolBoards::unreadableModeSelectsNoneAndIsNotWritten()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, hostile);
    XolForm &p = *f.page;
    QComboBox *combo = nullptr;
    QJsonObject body;
    if (kind == QLatin1String("loop")) {
        body.insert("stubs", QJsonArray{spoilt(stub(1, 4, "door", 1), key, hostile)});
        combo = p.ui->loopRows[0].typeCombo;
    } else if (kind == QLatin1String("analogue")) {
        body.insert("ai", QJsonArray{spoilt(analogPoint(4), key, hostile)});
        combo = p.ui->aiRows[0].modeCombo;
    } else {
        body.insert("do", QJsonArray{spoilt(outputPoint(4), key, hostile)});
        combo = p.ui->doRows[0].modeCombo;
    }
    // The box is put on item 1 first, so that the -1 below has to come from the reply. Edit mode
    // is off, so this choice marks nothing.
    combo->setCurrentIndex(1);
    reply(body);
    QCOMPARE(combo->currentIndex(), -1);

    // A Save of the renamed point sends its name and no mode.
    p.on_pushButton_Edit_pressed();
    const char *list = kind == QLatin1String("loop") ? "stubs" : kind == QLatin1String("analogue") ? "ai" : "do";
    // The point's row as an edit marks it.
    const auto markChanged = [&] {
        // The mark is set directly and not through a widget, so that no signal of the mode box can
        // count as a choice of the operator.
        bool &changed = kind == QLatin1String("loop")       ? p.ui->loopRows[0].changed
                        : kind == QLatin1String("analogue") ? p.ui->aiRows[0].changed
                                                            : p.ui->doRows[0].changed;
        changed = true;
    };
    markChanged();
    QJsonObject sent = savedBody().value(QLatin1String(list)).toArray().at(0).toObject();
    QCOMPARE(sent.value("id").toInt(), 4);
    // The key is left out altogether. Sending 0 or the first item would change a setting that the
    // operator has not touched and the page does not know.
    QVERIFY(!sent.contains("mode"));

    if (kind == QLatin1String("output")) {
        // The relay switch sends what it knows of the output, no guess.
        QTRY_VERIFY_WITH_TIMEOUT(p.boardPutsPending.isEmpty(), TransferWaitMs);
        // Counted again, because the Save above has already sent a PUT to the same path.
        const int before = f.server->count(Put, Board1);
        p.ui->doRows[0].switchButton->click();
        QVERIFY(f.waitFor(Put, Board1, before + 1));
        sent = f.lastBody(Put, Board1).value("do").toArray().at(0).toObject();
        QCOMPARE(sent.value("id").toInt(), 4);
        QCOMPARE(sent.value("state").toInt(), 3);
        QVERIFY(!sent.contains(key));
        QCOMPARE(sent.contains("mode") && sent.contains("type"), false);
    }

    // A mode the operator chooses goes out as usual.
    QTRY_VERIFY_WITH_TIMEOUT(p.boardPutsPending.isEmpty(), TransferWaitMs);
    reply(body);
    p.on_pushButton_Edit_pressed();
    if (combo->count() > 1)
        combo->setCurrentIndex(1);
    // Qt emits activated only when a user picks an item, not for setCurrentIndex(), so the test
    // sends it itself. That makes this a choice of the operator, and the mode belongs in the next
    // Save.
    emit combo->activated(1);
    markChanged();
    sent = savedBody().value(QLatin1String(list)).toArray().at(0).toObject();
    QVERIFY(sent.contains("mode"));
}

// The board's pull-up, 1-Wire and loop power values: one that cannot be
// read leaves its widget as it was; loop power that cannot be read shows
// N/A and locks the power buttons, which would write the other loop's
// power with it.
void TestXolBoards::unreadableBoardValuesStayAsTheyWere_data()
{
    // Each value would do harm if it were simply converted. Cut to an int, 0.5 becomes 0, and the
    // lower 32 bits of -4294967296 are 0 as well, which would read as pull-down, no sensors and no
    // loop power.
    QTest::addColumn<QJsonValue>("value");
    // A record's board values are numbers; these are the ones that are
    // no whole number within range.
    QTest::newRow("fraction") << QJsonValue(0.5);
    QTest::newRow("beyond int") << QJsonValue(1e10);
    QTest::newRow("below int") << QJsonValue(-4294967296.0);
}

void TestXolBoards::unreadableBoardValuesStayAsTheyWere()
{
    QFETCH(QJsonValue, value);
    XolForm &p = *f.page;
    QJsonObject loop = stub(1, 1, "door", 1);
    const QJsonObject analog = analogPoint(1);
    // Starts from values that all differ from 0: pull-up on, two sensors, item 2 and both power
    // groups on. A value taken as 0 would then show in every widget checked below.
    reply({{"stubs", QJsonArray{loop}}, {"ai", QJsonArray{analog}}, {"DIpullup", 1}, {"OneWireSensorsCnt", 2},
           {"OneWireMode", 2}, {"StubsPower", 3}});
    QVERIFY(p.ui->radioButton_InputPU->isChecked());
    QVERIFY(!p.ui->frame1wire->isHidden());
    QCOMPARE(p.ui->comboBox1Wire->currentIndex(), 2);
    QVERIFY(p.ui->ButtonDisconPower_1->isEnabled() && p.ui->ButtonDisconPower_2->isEnabled());

    LogCapture log;
    reply({{"stubs", QJsonArray{loop}}, {"ai", QJsonArray{analog}}, {"DIpullup", value},
           {"OneWireSensorsCnt", value}, {"OneWireMode", value}, {"StubsPower", value}});
    QVERIFY(p.ui->radioButton_InputPU->isChecked());
    QVERIFY(!p.ui->frame1wire->isHidden());
    QCOMPARE(p.ui->comboBox1Wire->currentIndex(), 2);
    // Unlike the other values, loop power does not keep its old display. A power button writes the
    // bits of both groups, so pressing one without knowing the other could switch it as well.
    QVERIFY(!p.ui->ButtonDisconPower_1->isEnabled() && !p.ui->ButtonDisconPower_2->isEnabled());
    QCOMPARE(p.ui->label_PowerLoop_1->text(), QStringLiteral("Loop Power1: N/A"));
    QCOMPARE(p.ui->label_PowerLoop_2->text(), QStringLiteral("Loop Power2: N/A"));
    QVERIFY(log.contains(QStringLiteral("loop power cannot be read")));
    // Nothing a reply put there is written back.
    p.on_pushButton_Edit_pressed();
    QCOMPARE(savedBody(), (QJsonObject{{"ai", QJsonArray()}, {"do", QJsonArray()}, {"stubs", QJsonArray()}}));
}

// Creates the application object that widgets need and runs the test slots. The test defined below
// it is included, since the slots are found by their declaration in the class.
QTEST_MAIN(TestXolBoards)
// While the operator edits a board, or the write of the edits has no answer
// yet, the settings keep what the operator entered, but the readings of the
// board's points go on with every poll: a value crossing its limit is seen
// and raises its alarm.
void TestXolBoards::readingsLiveWhileTheBoardIsEditedOrWritten_data()
{
    // Each reading is tried in both situations, so there are two rows per entry. The entries give
    // the text before and after, as the lambda shown() returns it: "0 2" is the item of the aux
    // power box followed by the delay, and "off" and "on" stand for the alarm flag.
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const struct {
        const char *reading;
        const char *before;
        const char *after;
    } readings[] = {
        {"analogue value", "20", "35"},
        {"analogue value lost", "22", "N/A"},
        {"analogue alarm", "off", "on"},
        {"input state", "Normal", "Alarm"},
        {"output state", "OFF", "ON"},
        {"loop power", "Loop Power1: <b><font color=\"green\">On</font></b>",
         "Loop Power1: <b><font color=\"red\">Off</font></b>"},
        {"aux power", "0 2", "1 9"},
    };
    for (bool writing : {false, true}) {
        for (const auto &r : readings)
            QTest::addRow("%s, %s", writing ? "write pending" : "edit mode", r.reading)
                << writing << QString::fromLatin1(r.reading) << QString::fromUtf8(r.before)
                << QString::fromUtf8(r.after);
    }
}

void TestXolBoards::readingsLiveWhileTheBoardIsEditedOrWritten()
{
    QFETCH(bool, writing);
    QFETCH(QString, reading);
    QFETCH(QString, before);
    QFETCH(QString, after);
    XolForm &p = *f.page;
    // The board as the device reports it; only readings differ between
    // the two replies of the test.
    auto board = [](int loopState, int current, int outputState, int power, bool lost) {
        // Builds the whole board reply from the five readings that vary, so a difference in the
        // settings between the two replies cannot slip in. When lost is set, the second sensor
        // comes without its value and has to show "N/A".
        QJsonObject loop = stub(1, 1, "door", 1);
        loop.insert(QStringLiteral("state"), loopState);
        auto temperature = [](int id, int value) {
            return QJsonObject{{"type", 1}, {"id", id}, {"mode", 1}, {"precision", 0}, {"divider", 1},
                               {"low", 10}, {"high", 30}, {"current", value}};
        };
        QJsonObject second = temperature(2, 22);
        if (lost)
            second.remove(QStringLiteral("current"));
        return QJsonObject{
            {"stubs", QJsonArray{loop}}, {"StubsPower", power}, {"DIpullup", 1},
            {"ai", QJsonArray{temperature(1, current), second}},
            {"do", QJsonArray{QJsonObject{{"type", 1}, {"id", 1}, {"name", "siren"}, {"mode", 1},
                                          {"state", outputState}}}}};
    };
    // Looks up the widget again on each call, so the same lambda serves for the first check and
    // for the repeated one that waits for the reply. The last branch is the aux power, which has
    // no test of its own name here.
    const auto shown = [&p, &reading]() -> QString {
        if (reading == QLatin1String("analogue value"))
            return p.ui->aiRows[0].currentEdit->text();
        if (reading == QLatin1String("analogue value lost"))
            return p.ui->aiRows[1].currentEdit->text();
        if (reading == QLatin1String("analogue alarm"))
            return (p.getStatusFlags() & DeviceFlagTemperature) ? QStringLiteral("on") : QStringLiteral("off");
        if (reading == QLatin1String("input state"))
            return p.ui->loopRows[0].stateEdit->text();
        if (reading == QLatin1String("output state"))
            return p.ui->doRows[0].stateEdit->text();
        if (reading == QLatin1String("loop power"))
            return p.ui->label_PowerLoop_1->text();
        return QStringLiteral("%1 %2")
            .arg(p.ui->comboBox_AuxPowerMode->currentIndex())
            .arg(p.ui->spinBoxTim_AuxOffDelay->value());
    };
    reply(board(2, 20, 2, 1, false));
    QCOMPARE(shown(), before);

    // The operator renames the loop, widens the first limit and picks the
    // pull-down mode.
    p.on_pushButton_Edit_pressed();
    p.ui->loopRows[0].nameEdit->setText(QStringLiteral("front door"));
    emit p.ui->loopRows[0].nameEdit->editingFinished();
    // The operator's 40 is higher than the device's limit of 30. The reading of 35 that follows
    // lies between the two, so it shows which limit the alarm uses.
    p.ui->aiRows[0].upperSpin->setValue(40);
    p.ui->radioButton_InputPD->setChecked(true);
    if (writing) {
        // The write stays unanswered however long the machine takes.
        FakeRestServer::Response hang;
        // The server accepts the request and never answers. The time limits are raised to ten
        // minutes before the Save, so the write cannot fail by itself and put the page back into
        // edit mode during the test.
        hang.hang = true;
        f.server->route(Put, Board1, hang);
        f.rest->setTransferTimeout(600000);
        f.rest->setDeadlines(600000, 600000);
        p.on_pushButton_Save_pressed();
        QVERIFY(f.waitFor(Put, Board1));
    }
    QCOMPARE(p.boardEditMode, !writing);
    QCOMPARE(p.boardPutsPending.size(), writing ? 1 : 0);
    // The marks are remembered as they are now: set while editing, cleared once the write is sent.
    // The later checks compare with these, because a reply must neither add a mark nor remove one.
    const bool loopMark = p.ui->loopRows[0].changed;
    const bool analogMark = p.ui->aiRows[0].changed;
    const bool pullupMark = p.diPullupChanged;
    QCOMPARE(loopMark && analogMark && pullupMark, !writing);

    // The device's settings are as before; its readings changed: the loop
    // in alarm, the first value above the device's limit (not above the
    // operator's), the second sensor gone, the relay on, the loop power off.
    f.server->route(Get, Board1, 200, XolR3Fixture::json(board(3, 35, 3, 0, true)));
    QSignalSpy raised(f.page.get(), &BaseDevice::enableAlarm);
    // The device record does two jobs here: it brings the aux power values itself and makes the
    // page ask for the current board. The other readings arrive with the board reply that follows,
    // which is why the route has to be in place first.
    ObjREST record;
    record.body = XolR3Fixture::json({{"dev", QJsonObject{{"sn", "XOL3-1"}}},
                                      {"brd", QJsonArray{QJsonObject{{"id", 1}, {"state", 1}, {"mode", 1}}}},
                                      {"AuxPowerMode", 1},
                                      {"AuxPowerOffDelay", 9}});
    record.usrPtr = &f.xol;
    p.getRESTdevparams(&record);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), after, TransferWaitMs);
    // Every reading comes with the same board reply: its loop state tells it
    // was handled.
    QTRY_COMPARE_WITH_TIMEOUT(p.ui->loopRows[0].stateEdit->text(), QStringLiteral("Alarm"), TransferWaitMs);
    // One alarm for the kind. 35 is above the limit of 30 that the device reported, and the sensor
    // without a value neither raises another alarm nor prevents this one.
    QCOMPARE(raised.size(), 1);

    QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("front door"));
    QCOMPARE(p.ui->aiRows[0].upperSpin->value(), 40.0);
    QVERIFY(p.ui->radioButton_InputPD->isChecked());
    QCOMPARE(p.ui->loopRows[0].changed, loopMark);
    QCOMPARE(p.ui->aiRows[0].changed, analogMark);
    QCOMPARE(p.diPullupChanged, pullupMark);
    QCOMPARE(p.boardEditMode, !writing);
    QCOMPARE(p.boardPutsPending.size(), writing ? 1 : 0);
    // The limit boxes stay as the operator has them while editing, also on
    // the row whose value went missing.
    QCOMPARE(p.ui->aiRows[1].upperSpin->isEnabled(), !writing);
    // The limit boxes are open in edit mode and locked while the write is pending. A lost value
    // must not switch them, or the operator would be locked out in the middle of an edit.
    QCOMPARE(p.ui->aiRows[1].lowerSpin->isEnabled(), !writing);
    // The relay and loop power buttons follow the device, except while a
    // write may be switching them.
    QCOMPARE(p.ui->doRows[0].switchButton->isChecked(), !writing);
    // The device now reports no loop power. In edit mode the button follows and is disabled; while
    // the write is pending it stays enabled as before, just as the relay button above stays off
    // although the reply says on.
    QCOMPARE(p.ui->ButtonDisconPower_1->isEnabled(), writing);
}


#include "tst_xolboards.moc"
