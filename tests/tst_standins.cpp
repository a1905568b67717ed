/*
 * Drives the settings dialog, the Xol page, the alarm window and the subscriber window directly,
 * with no main window around them, and checks that two plain records start out empty. Dialogs that
 * wait for the user are answered by a DialogScript filled beforehand, and signals are gathered by
 * spies or in a string list so that their order can be compared. The Xol tests speak to the page
 * over a Link whose other end plays the controller. The settings tests share one store in a
 * temporary directory, so each writes the language it starts from.
 */
#include "alarmsdialog.h"
#include "programday.h"
#include "c_rest.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "logcapture.h"
#include "xoltestkit.h"
#include "settingdialog.h"
#include "settingsio.h"
#include "sipsubscrib.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The address settingsOk() puts into the record before showing the dialog. A row expects a
// reconnect exactly when its own address differs from this one.
const QString OldServer = QStringLiteral("http://127.0.0.1:3000");

// Looks through all descendants for a widget of type T with this object name. findChild() gives
// null when either does not match, and the callers use the result at once, so the names here must
// follow the names in the forms.
template<class T>
T *child(QWidget *parent, const char *name)
{
    return parent->findChild<T *>(QString::fromLatin1(name));
}

} // namespace

class TestStandins : public QObject
{
    Q_OBJECT

    QTemporaryDir m_native;

private slots:
    // Qt Test runs this before the other slots, and a failure here keeps them from running. The
    // path has to be set before the first store is opened, because QSettings objects that already
    // exist keep their old location.
    void initTestCase()
    {
        QVERIFY(m_native.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_native.path());
    }

    // Ok takes the form into the record; a changed server address is
    // announced before the record takes it and before the global change;
    // the language goes to the store and a changed one is noticed.
    void settingsOk_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("language");
        QTest::newRow("nothing changed") << OldServer << 0;
        QTest::newRow("address changed") << QStringLiteral("http://127.0.0.1:3001") << 0;
        // This row leaves language 1 in the shared store, which is why the tests that follow reset
        // it themselves.
        QTest::newRow("language changed") << OldServer << 1;
    }
    void settingsOk()
    {
        QFETCH(QString, address);
        QFETCH(int, language);
        {
            // The inner scope lets go of the store before the dialog is built, so the dialog opens
            // with language 0 whatever an earlier row wrote.
            auto store = SettingsIo::openStore();
            SettingsIo::writeLanguage(*store, 0);
        }
        SettingDialog dialog;
        QCOMPARE(dialog.languageAtOpen(), 0);
        // The record is filled before the dialog is shown because the form takes its values from
        // it then; the scripted step checks this by finding OldServer in the address field.
        dialog.settings().servAddr = OldServer;
        dialog.settings().fontSize = 10;

        QStringList order;
        // Each entry notes the address the record holds at the moment of the signal. For the
        // changed address the list reads "reconnect" with port 3000, then "changed" with port
        // 3001, which proves both the order of the signals and when the record was updated.
        connect(&dialog, &SettingDialog::sgnReconnect, this,
                [&] { order << QStringLiteral("reconnect ") + dialog.settings().servAddr; });
        connect(&dialog, &SettingDialog::sgnGlbSttChng, this,
                [&] { order << QStringLiteral("changed ") + dialog.settings().servAddr; });

        DialogScript script;
        // The script is filled before showSettings(), as the checks after that call already expect
        // a finished dialog. Clicking Ok inside the first function sets the result, and the second
        // function merely hands that result back.
        script.push(DialogScript::during(
            [&](QDialog *) {
                auto *server = child<QLineEdit>(&dialog, "lineEdit_IPServ");
                QCOMPARE(server->text(), OldServer);
                server->setText(address);
                child<QComboBox>(&dialog, "comboBox_2")->setCurrentIndex(language);
                child<QSpinBox>(&dialog, "spinBox")->setValue(8);
                child<QDialogButtonBox>(&dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
            },
            [](QDialog *d) { return d->result(); }));
        // A changed language brings up a message box of its own after Ok, so its answer is queued
        // second. For the other rows nothing is queued, and a box shown anyway would have no
        // answer waiting.
        if (language != 0)
            script.push(DialogScript::button(QMessageBox::Ok));
        dialog.showSettings();

        QStringList expected;
        if (address != OldServer)
            expected << QStringLiteral("reconnect ") + OldServer;
        expected << QStringLiteral("changed ") + address;
        QCOMPARE(order, expected);
        QCOMPARE(dialog.settings().servAddr, address);
        QCOMPARE(dialog.settings().fontSize, 8);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(script.unexpected, 0);
        QCOMPARE(script.pendingAnswers(), 0);
        // The test for an empty list has to come first, since last() may not be called on one.
        const bool noticed = !script.seen.isEmpty() && script.seen.last().title == "Changing the language";
        QCOMPARE(noticed, language != 0);
        // Opens the store afresh, so the comparison sees what was really written and not what the
        // dialog remembers.
        auto store = SettingsIo::openStore();
        QCOMPARE(SettingsIo::readLanguage(*store), language);
    }

    // Cancel writes no language; the debug switch is read from its box.
    void settingsCancel()
    {
        {
            auto store = SettingsIo::openStore();
            SettingsIo::writeLanguage(*store, 0);
        }
        SettingDialog dialog;
        QVERIFY(!dialog.isStatusReadDisabled());
        QSignalSpy changed(&dialog, &SettingDialog::sgnGlbSttChng);
        DialogScript script;
        script.push(DialogScript::during(
            [&](QDialog *) {
                // The language is moved to 1 so that a write on Cancel would show up as 1 in the
                // store below.
                child<QComboBox>(&dialog, "comboBox_2")->setCurrentIndex(1);
                child<QCheckBox>(&dialog, "checkBoxStatusRead")->setChecked(true);
            },
            DialogScript::reject()));
        dialog.showSettings();
        QCOMPARE(changed.count(), 0);
        // The switch holds although the dialog was rejected, because it follows the box and not
        // the record that Ok fills.
        QVERIFY(dialog.isStatusReadDisabled());
        auto store = SettingsIo::openStore();
        QCOMPARE(SettingsIo::readLanguage(*store), 0);
    }

    // The pause of the alarm window: chosen elsewhere, ended, and a pause
    // without length that ends at once instead of spinning.
    void settingsPause()
    {
        SettingDialog dialog;
        QSignalSpy ended(&dialog, &SettingDialog::sgnflgDisConfirm);
        auto *combo = child<QComboBox>(&dialog, "comboBox_DisTimer");
        auto *indicator = child<QCheckBox>(&dialog, "checkBox_DisConfirm");
        // The argument is the index in the combo box: entry 3 stands for 3600000 ms, that is 60 *
        // 60 * 1000, or one hour. Starting a pause emits no end signal.
        dialog.DisAlarms(3);
        QVERIFY(dialog.isPaused());
        QCOMPARE(combo->currentIndex(), 3);
        QVERIFY(indicator->isChecked());
        QVERIFY(dialog.pauseTimer()->isActive());
        QCOMPARE(dialog.pauseTimer()->interval(), 3600000);
        QCOMPARE(ended.count(), 0);

        // Index 0 ends a running pause: the timer stops, the indicator is cleared and the signal
        // goes out once, carrying false.
        dialog.DisAlarms(0);
        QVERIFY(!dialog.isPaused());
        QVERIFY(!dialog.pauseTimer()->isActive());
        QVERIFY(!indicator->isChecked());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.at(0).at(0).toBool(), false);

        // There is no entry -1 to take a length from, so no timer may be started. The pause is
        // reported as ended straight away, which brings the running count of signals to 2.
        dialog.disTimerAlarms(true, -1);
        QVERIFY(!dialog.pauseTimer()->isActive());
        QVERIFY(!dialog.isPaused());
        QCOMPARE(ended.count(), 2);
    }

    // A new connection with an unknown identity asks for INFO, then DATA;
    // the INFO reply fills page and descriptor and is reported; a page
    // that knows its controller asks only for DATA.
    void xolTcpIdentity()
    {
        LogCapture log;
        c_rest rest;
        GatewayDesc desc;
        desc.type = DeviceTypeXol2;
        // The page is made on the heap because the receiver below deletes it. The descriptor and
        // c_rest stay on the stack and outlive it, so the descriptor can still be read afterwards.
        auto *page = new XolForm(&desc, &rest);
        page->ensureForm();
        QPointer<XolForm> alive(page);

        Link link;
        QVERIFY(link.open());
        page->setTcpConnection(link.pageSide);
        // Two requests of two bytes each: FE 10 asks for INFO and FE 11 for DATA.
        QCOMPARE(link.receive(4), QByteArray("\xFE\x10\xFE\x11", 4));

        // The spy is connected ahead of the deleting receiver, so it records the signal while the
        // page still exists. The page must not touch its own members once it has emitted
        // infoReady.
        QSignalSpy ready(page, &XolForm::infoReady);
        // The receiver may delete the page while handling the report.
        connect(page, &XolForm::infoReady, this, [](XolForm *p) { delete p; });
        // The values test the signs: the first identity is negative, and 0xBEEF is 48879, above
        // the 32767 a signed 16-bit number can hold.
        link.controller.write(infoFrame(-123456, 0xBEEF, "Shelter 7"));
        QVERIFY(ready.wait(5000));
        QVERIFY(alive.isNull());
        QCOMPARE(desc.ident32, -123456);
        QCOMPARE(desc.ident16, quint16(0xBEEF));
        QCOMPARE(desc.name, QStringLiteral("Shelter 7"));

        XolForm known(&desc, &rest);
        known.ensureForm();
        // The identity must be in place before setTcpConnection(), which chooses the requests to
        // send. With it known, FE 10 is left out, and the second read finds nothing after FE 11.
        known.tcpIdent32 = desc.ident32;
        known.tcpIdent16 = desc.ident16;
        Link second;
        QVERIFY(second.open());
        known.setTcpConnection(second.pageSide);
        QCOMPARE(second.receive(2), QByteArray("\xFE\x11", 2));
        QCOMPARE(second.sentByPage(), QByteArray());
    }

    // A broken connection makes the page lost at once, whatever the loss
    // threshold: alarm raised, lost page shown, socket let go.
    void xolTcpBroken()
    {
        c_rest rest;
        GatewayDesc desc;
        desc.type = DeviceTypeXol2;
        XolForm page(&desc, &rest);
        page.ensureForm();
        page.KP = 10;
        QSignalSpy alarm(&page, &BaseDevice::enableAlarm);

        Link link;
        QVERIFY(link.open());
        page.setTcpConnection(link.pageSide);
        // Waits for the page's opening requests, so the connection is in use before the controller
        // hangs up.
        link.receive(4);
        link.controller.disconnectFromHost();
        QVERIFY(alarm.wait(5000));
        QCOMPARE(page.tcpConnection(), nullptr);
        // Only this bit is tested, since the flags word can carry others as well.
        QVERIFY(page.statusFlags & DeviceFlagConnectionLost);
        QCOMPARE(page.tabWidget()->currentWidget()->objectName(), QStringLiteral("tab_lost_conn"));
    }

    // The status poll swaps the revision's pages and the lost page.
    void xolPageSets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("revision 2") << int(DeviceTypeXol2)
                                    << QStringList{"tabMon", "tabStatistics", "tabSettings"};
        QTest::newRow("revision 3") << int(DeviceTypeXol3)
                                    << QStringList{"tabMonR3", "tabStatusR3", "tabSettingsR3", "tabCAN"};
    }
    void xolPageSets()
    {
        QFETCH(int, type);
        QFETCH(QStringList, pages);
        c_rest rest;
        GatewayDesc desc;
        desc.type = quint8(type);
        XolForm page(&desc, &rest);
        page.ensureForm();
        QVERIFY(page.pagesShown);
        // The lists are compared in order, so a page put back at the wrong position fails too.
        QCOMPARE(pageNames(page.tabWidget()), pages);

        // Reports the loss twice, so that a repeated one is seen to leave a single lost page. The
        // call with false must then bring back the same pages in the same order.
        page.clear_devparams(true);
        page.clear_devparams(true);
        QCOMPARE(pageNames(page.tabWidget()), QStringList{"tab_lost_conn"});
        page.clear_devparams(false);
        QCOMPARE(pageNames(page.tabWidget()), pages);
        QVERIFY(page.lostViewHidden == false);   // shown once, not yet acknowledged
    }

    // The record is a local variable, so a plain member without an initial value could hold
    // anything. Numbers, flags and array elements are therefore sampled along with the strings.
    void xolInfoStartsEmpty()
    {
        XolInfo info;
        QVERIFY(info.newIpAddress.isNull());
        QVERIFY(info.stubNames[0].isEmpty() && info.ac220Names[1].isEmpty());
        QCOMPARE(info.ethMonitorPort, quint16(0));
        QCOMPARE(info.serialSpeed, quint8(0));
        QVERIFY(!info.smsEvents[8] && !info.stubOff[3]);
        QCOMPARE(info.stubAlarmMask, quint8(0));
    }

    // Freshly made tables must hold no entries before anything has been loaded into them.
    void refTablesStartEmpty()
    {
        GatewayRefTables t;
        QVERIFY(t.codecs.isEmpty() && t.faxModes.isEmpty() && t.dtmfModes.isEmpty());
        QVERIFY(t.v52Cids.isEmpty() && t.v52Interfaces.isEmpty() && t.dialPlans.isEmpty());
    }

    // Only user id 0 counts as uncontrolled; rows may carry numbered keys.
    void alarmsUncontrolled_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("uncontrolled");
        QTest::newRow("empty") << QByteArray("[]") << false;
        QTest::newRow("controlled") << QByteArray(R"([{"alarm_id":1,"user_id":5}])") << false;
        // One row without a user is enough: user 5 controls the first alarm, but the second has
        // user 0, so the answer is true.
        QTest::newRow("nobody") << QByteArray(R"([{"alarm_id":1,"user_id":5},{"alarm_id":2,"user_id":0}])") << true;
        QTest::newRow("negative user") << QByteArray(R"([{"alarm_id":1,"user_id":-1}])") << false;
        // Key "6" stands in for "user_id" here, and its 0 makes the alarm uncontrolled.
        QTest::newRow("numbered keys") << QByteArray(R"([{"1":4,"6":0}])") << true;
    }
    void alarmsUncontrolled()
    {
        QFETCH(QByteArray, rows);
        QFETCH(bool, uncontrolled);
        AlarmsDialog alarms;
        QCOMPARE(alarms.objectName(), QStringLiteral("AlarmsDialog"));
        alarms.addRowView(QJsonDocument::fromJson(rows).array(), ALARM_TAB_CURRENT);
        QCOMPARE(alarms.hasUncontrolledAlarms(), uncontrolled);
    }

    void alarmsArchiveFilter()
    {
        AlarmsDialog alarms;
        QStringList order;
        connect(&alarms, &AlarmsDialog::sgnGetUsers, this, [&] { order << "users"; });
        connect(&alarms, &AlarmsDialog::sgnGetEvents, this, [&] { order << "events"; });
        connect(&alarms, &AlarmsDialog::sgnGetDevices, this, [&] { order << "devices"; });
        // The date is taken on both sides of the call, because midnight may pass during it. The
        // filter's own day then counts as today, so the later comparisons do not depend on the
        // clock.
        const QDate dayBefore = QDate::currentDate();
        alarms.initArchiveFilter();
        const QDate dayAfter = QDate::currentDate();
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(order, (QStringList{"users", "events", "devices"}));
        const QDate today = alarms.archiveTo().date();
        QVERIFY(isDayBetween(today, dayBefore, dayAfter));
        // The range covers three calendar days: on the 10th it runs from the 8th at 00:00:00 to
        // the 10th at 23:59:59.
        QCOMPARE(alarms.archiveFrom(), QDateTime(today.addDays(-2), QTime(0, 0)));
        QCOMPARE(alarms.archiveTo(), QDateTime(today, QTime(23, 59, 59)));
        alarms.checkBoxConfirm()->setChecked(true);
        QVERIFY(alarms.isConfirmChecked());
        alarms.resetFilterAlarms();
        QVERIFY(!alarms.isConfirmChecked());
    }

    // Reload asks first while changes are pending; No keeps them.
    void subscribersReload_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("reloads");
        // No question is asked in this row, so its answer 0 is never used.
        QTest::newRow("nothing pending") << false << 0 << 1;
        QTest::newRow("pending, yes") << true << int(QMessageBox::Yes) << 1;
        QTest::newRow("pending, no") << true << int(QMessageBox::No) << 0;
    }
    void subscribersReload()
    {
        QFETCH(bool, pending);
        QFETCH(int, answer);
        QFETCH(int, reloads);
        SIPSubscrib window;
        QSignalSpy reload(&window, &SIPSubscrib::sgnSIPSubscrReload);
        // One key in the list is enough to count as a pending change.
        if (pending)
            window.listChgKey << 3;
        DialogScript script;
        // An answer is queued only where a question is due; a question in the other row would be
        // counted as unexpected.
        if (pending)
            script.push(DialogScript::button(QMessageBox::StandardButton(answer)));
        window.sltButtonReload();
        QCOMPARE(reload.count(), reloads);
        QCOMPARE(script.unexpected, 0);
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestStandins)
#include "tst_standins.moc"
