/*
 * Checks how the XOL page turns raw readings into text, colour and alarms, for loops, temperature,
 * humidity, battery voltage and the AC220 inputs. Each case hands values straight to one of the
 * page's show functions, then reads back the field, the stored states, the flag words and two
 * signal spies that count alarms raised and cleared. Most cases are tables of rows, and a row may
 * hold several values in sequence, because whether an alarm is signalled depends on the value
 * shown before. All of them share one page, so they rely on init() restoring the stored states and
 * emptying the spies before each row.
 */
#include "c_rest.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "startup.h"
#include "xolform.h"

#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

const QColor LightYellow(255, 255, 128);
const QColor Green(0, 204, 91);
const QColor Salmon(250, 128, 114);
const QColor SteelBlue(176, 196, 222);
const QColor White(Qt::white);

// Reads the Active group explicitly, so the answer does not depend on which window has the focus
// or on the field being enabled. The "sensor off" rows need this: they expect steel blue on a
// field that has just been disabled.
QColor base(const QLineEdit *field)
{
    return field->palette().color(QPalette::Active, QPalette::Base);
}

QColor textColor(const QLineEdit *field)
{
    return field->palette().color(QPalette::Active, QPalette::Text);
}

} // namespace

// The environment displays of the XOL page: texts, colours and the alarm
// bookkeeping behind them. One page serves every case; init() puts its
// stored states back to those of a new page.
class TestXolPageIndicators : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this before every data row, not just once per test function, so no row
    // inherits the alarm left by the one before it.
    void init();
    void cleanupTestCase();

    // A slot ending in _data only fills the table; Qt Test then runs the slot of the same name
    // once per row.
    void palettes_data();
    void palettes();

    void loopStates_data();
    void loopStates();
    void loopAlarmEndsWithTheLastLoop();
    void loopSlotOutsideTheBookkeeping();

    void temperature_data();
    void temperature();
    void humidity_data();
    void humidity();
    void battery_data();
    void battery();
    void ac220Inputs_data();
    void ac220Inputs();

    void noValueIsShownInTheLanguage();
    void resetIndicatorsLeavesTheStates();
    void connectionLostShowsTheLostPage();

private:
    // The page is given the address of this record and a plain pointer to the client below. Both
    // are declared before the page, so they are destroyed after it.
    GatewayDesc desc;
    std::unique_ptr<c_rest> rest;
    std::unique_ptr<XolForm> page;
    // Counts enableAlarm signals, one for each alarm that begins.
    std::unique_ptr<QSignalSpy> raised;
    // Counts ntAlarm signals, one for each alarm that ends.
    std::unique_ptr<QSignalSpy> cleared;
};

// The order matters: the type is set before the page is built from the record, ensureForm() runs
// before any case touches the widgets, and the spies come last because they need a live page to
// connect to.
void TestXolPageIndicators::initTestCase()
{
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("cabinet");
    rest = std::make_unique<c_rest>();
    page = std::make_unique<XolForm>(&desc, rest.get());
    page->ensureForm();
    raised = std::make_unique<QSignalSpy>(page.get(), &BaseDevice::enableAlarm);
    cleared = std::make_unique<QSignalSpy>(page.get(), &BaseDevice::ntAlarm);
}

void TestXolPageIndicators::init()
{
    // State 1 is "Normal" for a loop, so showing state 1 next is no change, while showing 2 starts
    // an alarm.
    page->loopStates = {{1, 1, 1, 1}};
    page->ac220States = {{1, 1}};
    page->humidityAlarmState = 2;
    page->temperatureAlarmState = 2;
    page->batteryAlarm = false;
    page->lastAlarmLoop = 0;
    page->loopAlarmBits = 0;
    page->statusFlags = 0;
    page->alarmFlags = 0;
    // The temperature, humidity and battery tables are written against these limits. Changing one
    // here moves the rows that sit exactly on a threshold, such as 10 and 40 degrees or 475 for
    // 47.5 V.
    page->tempLow = 10;
    page->tempHigh = 40;
    page->humLow = 10;
    page->humHigh = 80;
    page->battLow = 47.5;
    page->battHigh = 56.0;
    // A "sensor off" row leaves its field and label disabled, and the page is shared, so they are
    // enabled again here. The spin boxes are not; temperature() enables the one it checks by
    // itself.
    for (QWidget *w : {static_cast<QWidget *>(page->ui->lineEditTempCrr), static_cast<QWidget *>(page->ui->label_22),
                       static_cast<QWidget *>(page->ui->lineEditHumCrr), static_cast<QWidget *>(page->ui->label_21)})
        w->setEnabled(true);
    // Emptied last, so that the counts in a test start from zero with the states above already in
    // place.
    raised->clear();
    cleared->clear();
}

// The spies go before the page they watch, and the page goes before the client it points to, which
// lives until the test object is destroyed.
void TestXolPageIndicators::cleanupTestCase()
{
    raised.reset();
    cleared.reset();
    page.reset();
}

void TestXolPageIndicators::palettes_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("base");
    QTest::addColumn<QColor>("text");
    QTest::newRow("light yellow") << XolForm::paletteLightYellow() << LightYellow << QColor(Qt::black);
    QTest::newRow("green") << XolForm::paletteGreen() << Green << QColor(Qt::black);
    QTest::newRow("salmon") << XolForm::paletteSalmon() << Salmon << QColor(Qt::white);
    QTest::newRow("steel blue") << XolForm::paletteSteelBlue() << SteelBlue << QColor(Qt::black);
    QTest::newRow("red") << XolForm::paletteRed() << QColor(Qt::red) << QColor(Qt::black);
    QTest::newRow("yellow") << XolForm::paletteYellow() << QColor(Qt::yellow) << QColor(Qt::black);
}

void TestXolPageIndicators::palettes()
{
    QFETCH(QPalette, palette);
    QFETCH(QColor, base);
    QFETCH(QColor, text);
    // The colours must hold in both groups, or an indicator would change its look when its window
    // loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(palette.color(group, QPalette::Base), base);
        QCOMPARE(palette.color(group, QPalette::Text), text);
    }
    // A disabled indicator keeps the toolkit's disabled look.
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::Base),
             QGuiApplication::palette().color(QPalette::Disabled, QPalette::Base));
}

void TestXolPageIndicators::loopStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("alarm");
    QTest::newRow("0 inactive") << 0 << "Inactive" << SteelBlue << false;
    // The row before leaves "Inactive" in the shared field while init() stores state 1 again. The
    // text therefore has to be written even when the new state equals the stored one.
    QTest::newRow("1 normal") << 1 << "Normal" << Green << false;
    QTest::newRow("2 alarm") << 2 << "Alarm" << Salmon << true;
    QTest::newRow("3 firefighter") << 3 << "Firefighter" << Salmon << true;
    QTest::newRow("4 flooding") << 4 << "Flooding" << Salmon << true;
    QTest::newRow("5 damage") << 5 << "Damage" << LightYellow << true;
    // Shows the same text and colour as state 0 but counts as an alarm: of the states listed, only
    // 0 and 1 are free of one.
    QTest::newRow("100 inactive") << 100 << "Inactive" << SteelBlue << true;
    QTest::newRow("101 normal 0") << 101 << "Normal 0" << Green << true;
    QTest::newRow("102 normal 1") << 102 << "Normal 1" << Salmon << true;
    QTest::newRow("103 AC220") << 103 << "AC220" << Salmon << true;
    QTest::newRow("-1 no value") << -1 << "N/A" << SteelBlue << true;
    // An unlisted number is shown with its value, on white, and still raises an alarm.
    QTest::newRow("42 undefined") << 42 << "Undefined 42" << White << true;
}

void TestXolPageIndicators::loopStates()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(bool, alarm);
    page->showLoopState(page->ui->lineEditSt3, 2, state);
    QCOMPARE(page->ui->lineEditSt3->text(), text);
    QCOMPARE(base(page->ui->lineEditSt3), color);
    // Salmon is the one background here that takes white text; the others keep black.
    QCOMPARE(textColor(page->ui->lineEditSt3), color == Salmon ? QColor(Qt::white) : QColor(Qt::black));
    QCOMPARE(raised->count(), alarm ? 1 : 0);
    QCOMPARE(bool(page->statusFlags & DeviceFlagLoop), alarm);
    QCOMPARE(bool(page->alarmFlags & DeviceFlagLoop), alarm);
    // Each loop owns the bit of its slot number: slot 2 gives 1 << 2 = 0x4.
    QCOMPARE(page->loopAlarmBits, quint8(alarm ? 0x4 : 0));
    // Without an alarm this stays at the 0 set by init(), which is also the number of the first
    // slot, so the value alone does not tell that slot 0 had an alarm.
    QCOMPARE(page->lastAlarmLoop, quint8(alarm ? 2 : 0));
    // The same state again changes nothing.
    page->showLoopState(page->ui->lineEditSt3, 2, state);
    QCOMPARE(raised->count(), alarm ? 1 : 0);
    QCOMPARE(cleared->count(), 0);
}

// The loops share one flag, DeviceFlagLoop, while each has its own bit in loopAlarmBits. Every
// loop that recovers sends its own ntAlarm, but the flag falls only when the last bit is gone.
void TestXolPageIndicators::loopAlarmEndsWithTheLastLoop()
{
    page->showLoopState(page->ui->lineEditSt1, 0, 2);
    page->showLoopState(page->ui->lineEditSt4, 3, 3);
    QCOMPARE(raised->count(), 2);
    QCOMPARE(page->lastAlarmLoop, quint8(3));
    // Slots 0 and 3 are in alarm: 0x1 + 0x8 = 0x9.
    QCOMPARE(page->loopAlarmBits, quint8(0x9));

    page->showLoopState(page->ui->lineEditSt1, 0, 1);
    QCOMPARE(cleared->count(), 1);
    QVERIFY(page->statusFlags & DeviceFlagLoop);
    // Slot 0 is back to normal, so 0x9 loses 0x1 and 0x8 remains; slot 3 still holds the shared
    // flag up.
    QCOMPARE(page->loopAlarmBits, quint8(0x8));

    page->showLoopState(page->ui->lineEditSt4, 3, 0);
    QCOMPARE(cleared->count(), 2);
    QVERIFY(!(page->statusFlags & DeviceFlagLoop));
    QVERIFY(page->alarmFlags & DeviceFlagLoop);   // until the main window has notified
    QCOMPARE(page->loopAlarmBits, quint8(0));

    // Between inactive and normal nothing is raised or cleared.
    page->showLoopState(page->ui->lineEditSt4, 3, 1);
    QCOMPARE(raised->count(), 2);
    QCOMPARE(cleared->count(), 2);
}

// The bookkeeping has four slots, 0 to 3. Slot 4 still gets its text, but raises no signal and
// sets no flag.
void TestXolPageIndicators::loopSlotOutsideTheBookkeeping()
{
    page->showLoopState(page->ui->lineEditSt1, 4, 2);
    QCOMPARE(page->ui->lineEditSt1->text(), QStringLiteral("Alarm"));
    QCOMPARE(raised->count(), 0);
    QCOMPARE(page->statusFlags, 0u);
}

void TestXolPageIndicators::temperature_data()
{
    // The values are shown in order. Text, colour and flag describe the page after the last one,
    // while raises and clears count the signals over the whole sequence.
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("fieldEnabled");
    QTest::addColumn<int>("raises");
    QTest::addColumn<int>("clears");
    QTest::addColumn<bool>("flag");
    // A value equal to a limit is a warning by colour only: light yellow, with no signal and no
    // flag.
    QTest::newRow("on the lower threshold") << QList<int>{10} << "10" << LightYellow << true << 0 << 0 << false;
    QTest::newRow("on the upper threshold") << QList<int>{40} << "40" << LightYellow << true << 0 << 0 << false;
    QTest::newRow("inside") << QList<int>{25} << "25" << Green << true << 0 << 0 << false;
    QTest::newRow("below") << QList<int>{9} << "9" << Salmon << true << 1 << 0 << true;
    // 41 starts the alarm; 45 is still outside the limits, so the text follows but no second
    // signal is sent.
    QTest::newRow("above, twice") << QList<int>{41, 45} << "45" << Salmon << true << 1 << 0 << true;
    QTest::newRow("back inside") << QList<int>{9, 25} << "25" << Green << true << 1 << 1 << false;
    QTest::newRow("lowest value shown") << QList<int>{-49} << "-49" << Salmon << true << 1 << 0 << true;
    // The 9 raises an alarm first, so that the row can show that losing the reading ends it. Off
    // also disables the field, unlike "N/A" in the next row.
    QTest::newRow("sensor off") << QList<int>{9, -60} << "OFF" << SteelBlue << false << 1 << 1 << false;
    QTest::newRow("no value") << QList<int>{9, -100} << "N/A" << SteelBlue << true << 1 << 1 << false;
}

void TestXolPageIndicators::temperature()
{
    QFETCH(QList<int>, values);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(bool, fieldEnabled);
    QFETCH(int, raises);
    QFETCH(int, clears);
    QFETCH(bool, flag);
    // Enabled here because init() does not do it; otherwise the last check could pass on a spin
    // box that an earlier row had left disabled.
    page->ui->spinBoxTempUpr->setEnabled(true);
    for (int v : values)
        page->showTemperature(page->ui->lineEditTempCrr, page->ui->spinBoxTempUpr, page->ui->spinBoxTempLwr,
                              page->ui->label_22, v);
    QCOMPARE(page->ui->lineEditTempCrr->text(), text);
    QCOMPARE(base(page->ui->lineEditTempCrr), color);
    QCOMPARE(page->ui->lineEditTempCrr->isEnabled(), fieldEnabled);
    QCOMPARE(raised->count(), raises);
    QCOMPARE(cleared->count(), clears);
    QCOMPARE(bool(page->statusFlags & DeviceFlagTemperature), flag);
    // Once set, the bit in alarmFlags outlasts the end of the alarm, so it depends on raises
    // alone, whereas statusFlags follows the current state.
    QCOMPARE(bool(page->alarmFlags & DeviceFlagTemperature), raises > 0);
    // In this table steel blue stands for both "OFF" and "N/A", the two cases without a reading.
    const bool noValue = color == SteelBlue;
    QCOMPARE(page->ui->label_22->isEnabled(), !noValue);
    if (noValue)
        QVERIFY(!page->ui->spinBoxTempUpr->isEnabled());
}

void TestXolPageIndicators::humidity_data()
{
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("fieldEnabled");
    QTest::addColumn<int>("raises");
    QTest::addColumn<int>("clears");
    QTest::newRow("inside") << QList<int>{44} << "44" << Green << true << 0 << 0;
    QTest::newRow("upper threshold") << QList<int>{80} << "80" << LightYellow << true << 0 << 0;
    // Unlike temperature, humidity has its special values at the top, 254 and 255. So -5 is an
    // ordinary number, below the limit of 10, and raises an alarm.
    QTest::newRow("negative is a number") << QList<int>{-5} << "-5" << Salmon << true << 1 << 0;
    QTest::newRow("highest value shown") << QList<int>{253} << "253" << Salmon << true << 1 << 0;
    QTest::newRow("no value") << QList<int>{90, 254} << "N/A" << SteelBlue << true << 1 << 1;
    QTest::newRow("sensor off") << QList<int>{90, 255} << "OFF" << SteelBlue << false << 1 << 1;
}

void TestXolPageIndicators::humidity()
{
    QFETCH(QList<int>, values);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(bool, fieldEnabled);
    QFETCH(int, raises);
    QFETCH(int, clears);
    for (int v : values)
        page->showHumidity(page->ui->lineEditHumCrr, page->ui->spinBoxHumUpr, page->ui->spinBoxHumLwr,
                           page->ui->label_21, v);
    QCOMPARE(page->ui->lineEditHumCrr->text(), text);
    QCOMPARE(base(page->ui->lineEditHumCrr), color);
    QCOMPARE(page->ui->lineEditHumCrr->isEnabled(), fieldEnabled);
    QCOMPARE(raised->count(), raises);
    QCOMPARE(cleared->count(), clears);
    // With at most one alarm per row, more raises than clears means that it is still on.
    QCOMPARE(bool(page->statusFlags & DeviceFlagHumidity), raises > clears);
}

void TestXolPageIndicators::battery_data()
{
    // Readings are in tenths of a volt: 512 is shown as "51.2", and 480 as "48" without a decimal.
    QTest::addColumn<QList<int>>("values");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("raises");
    QTest::addColumn<int>("clears");
    QTest::newRow("inside") << QList<int>{512} << "51.2" << Green << 0 << 0;
    QTest::newRow("whole volts") << QList<int>{480} << "48" << Green << 0 << 0;
    QTest::newRow("on the lower threshold") << QList<int>{475} << "47.5" << LightYellow << 0 << 0;
    QTest::newRow("above") << QList<int>{600} << "60" << Salmon << 1 << 0;
    QTest::newRow("above, twice") << QList<int>{600, 610} << "61" << Salmon << 1 << 0;
    QTest::newRow("back inside") << QList<int>{600, 512} << "51.2" << Green << 1 << 1;
    // 400 is 40 V, below 47.5, and raises the alarm. Unlike the temperature and humidity sensors,
    // a missing voltage does not end it, so clears stays 0 and batteryAlarm stays true.
    QTest::newRow("no value keeps the alarm") << QList<int>{400, -1} << "N/A" << SteelBlue << 1 << 0;
}

void TestXolPageIndicators::battery()
{
    QFETCH(QList<int>, values);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(int, raises);
    QFETCH(int, clears);
    for (int v : values)
        page->showBatteryVoltage(page->ui->lineEditBtrCrr, v);
    QCOMPARE(page->ui->lineEditBtrCrr->text(), text);
    QCOMPARE(base(page->ui->lineEditBtrCrr), color);
    QCOMPARE(raised->count(), raises);
    QCOMPARE(cleared->count(), clears);
    QCOMPARE(page->batteryAlarm, raises > clears);
    QCOMPARE(bool(page->statusFlags & DeviceFlagBattery), raises > clears);
}

void TestXolPageIndicators::ac220Inputs_data()
{
    QTest::addColumn<QList<int>>("states");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("raises");
    QTest::addColumn<int>("clears");
    QTest::newRow("normal") << QList<int>{1} << "Normal" << Green << 0 << 0;
    QTest::newRow("alarm") << QList<int>{2} << "Alarm" << Salmon << 1 << 0;
    QTest::newRow("alarm ends as inactive") << QList<int>{2, 0} << "Inactive" << SteelBlue << 1 << 1;
    // Neither value is an alarm: going from 0 to 3 sends no signal, and the field ends as
    // "Inactive".
    QTest::newRow("inactive to other") << QList<int>{0, 3} << "Inactive" << SteelBlue << 0 << 0;
}

void TestXolPageIndicators::ac220Inputs()
{
    QFETCH(QList<int>, states);
    QFETCH(QString, text);
    QFETCH(QColor, color);
    QFETCH(int, raises);
    QFETCH(int, clears);
    for (int s : states)
        page->showAc220State(page->ui->lineEdit220V2St, 1, s);
    QCOMPARE(page->ui->lineEdit220V2St->text(), text);
    QCOMPARE(base(page->ui->lineEdit220V2St), color);
    QCOMPARE(raised->count(), raises);
    QCOMPARE(cleared->count(), clears);
    QCOMPARE(bool(page->statusFlags & DeviceFlagAc220Second), raises > clears);
    QCOMPARE(bool(page->alarmFlags & DeviceFlagAc220Second), raises > 0);
    QVERIFY(!(page->statusFlags & DeviceFlagAc220First));
}

// "N/A" of a loop, a sensor and the battery, in Ukrainian.
void TestXolPageIndicators::noValueIsShownInTheLanguage()
{
    QTranslator program;
    QTranslator toolkit;
    QVERIFY(installTranslators(1, &program, &toolkit));
    const QString none = QString::fromUtf8("н/д");
    page->showLoopState(page->ui->lineEditSt1, 0, -1);
    QCOMPARE(page->ui->lineEditSt1->text(), none);
    page->showHumidity(page->ui->lineEditHumCrr, page->ui->spinBoxHumUpr, page->ui->spinBoxHumLwr, page->ui->label_21,
                       254);
    QCOMPARE(page->ui->lineEditHumCrr->text(), none);
    page->showBatteryVoltage(page->ui->lineEditBtrCrr, -1);
    QCOMPARE(page->ui->lineEditBtrCrr->text(), none);
    // The translators are locals and the page is shared, so they are taken out before they go out
    // of scope and the following tests run without them.
    QCoreApplication::removeTranslator(&program);
    QCoreApplication::removeTranslator(&toolkit);
}

void TestXolPageIndicators::resetIndicatorsLeavesTheStates()
{
    // Loop slot 1 and the temperature (50, above the limit of 40) are both put in alarm, so that
    // the reset has stored states it could wrongly wipe.
    page->showLoopState(page->ui->lineEditSt2, 1, 2);
    page->showTemperature(page->ui->lineEditTempCrr, page->ui->spinBoxTempUpr, page->ui->spinBoxTempLwr,
                          page->ui->label_22, 50);
    page->resetIndicators();
    const QList<QLineEdit *> fields = {page->ui->lineEditSt1, page->ui->lineEditSt2, page->ui->lineEditSt3,
                                       page->ui->lineEditSt4, page->ui->lineEditTempCrr, page->ui->lineEditHumCrr,
                                       page->ui->lineEditBtrCrr, page->ui->lineEdit220V1St, page->ui->lineEdit220V2St,
                                       page->ui->lineEdit_uptime, page->ui->lineEdit_systemTimeXOL,
                                       page->ui->lineEdit_TimePC, page->ui->lineEditStatStub1,
                                       page->ui->lineEditStatStub2, page->ui->lineEditStatStub3,
                                       page->ui->lineEditStatStub4, page->ui->lineEditStatusMonEther,
                                       page->ui->lineEdit_statusMonGPRS, page->ui->lineEdit_statusSNMP,
                                       page->ui->lineEditStatHumid, page->ui->lineEditStatTemp,
                                       page->ui->lineEditStatBatt, page->ui->lineEdit_statusPowerMain,
                                       page->ui->lineEdit_statusPowerAcc, page->ui->lineEdit_StatAC220_1,
                                       page->ui->lineEdit_StatAC220_2, page->ui->lineEdit_statusSMTP,
                                       page->ui->lineEdit_statusSPI};
    // Pins the size of the list, so that a field dropped from it by accident does not go
    // unnoticed.
    QCOMPARE(fields.size(), 28);
    for (QLineEdit *f : fields) {
        QCOMPARE(f->text(), QStringLiteral("--"));
        QCOMPARE(base(f), White);
        QCOMPARE(textColor(f), QColor(Qt::black));
    }
    // The stored states stay: the next values compare with those shown before.
    QCOMPARE(page->loopStates[1], 2);
    QCOMPARE(page->temperatureAlarmState, 1);
    // The loop returns to normal after the reset and its alarm is cleared once. Had the reset put
    // the stored state back to 1, this would look like no change and the alarm would never be
    // ended.
    page->showLoopState(page->ui->lineEditSt2, 1, 1);
    QCOMPARE(cleared->count(), 1);
}

// Losing the connection blanks the fields and brings the lost-connection tab to the front, but
// keeps the stored loop state. Acknowledging takes the tab out of the tab widget, hence the index
// of -1.
void TestXolPageIndicators::connectionLostShowsTheLostPage()
{
    page->showLoopState(page->ui->lineEditSt1, 0, 2);
    page->connectionLost();
    QCOMPARE(page->ui->lineEditSt1->text(), QStringLiteral("--"));
    QCOMPARE(page->tabWidget()->currentWidget(), page->ui->tab_lost_conn);
    QCOMPARE(page->loopStates[0], 2);
    page->sltAcknowlageLostConnXOL();
    QCOMPARE(page->tabWidget()->indexOf(page->ui->tab_lost_conn), -1);
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file rather than in a header.
QTEST_MAIN(TestXolPageIndicators)
#include "tst_xolpage_indicators.moc"
