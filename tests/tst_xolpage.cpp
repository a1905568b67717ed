/*
 * Drives one XolForm device page against a fake REST server and checks what the page shows, asks
 * for and sends. Before every test and data row, init starts the service and refills the shared
 * descriptor; the test then usually builds its page with makePage. From there it either hands a
 * reply straight to the page's handler through feed, which takes effect at once, or lets the page
 * poll and save and reads what reached the server. Network effects arrive through the event loop,
 * so those checks wait with the QTRY macros. Afterwards cleanup stops the service together with
 * the page.
 */
#include "adminroledialog.h"
#include "hostilenumbers.h"
#include "c_rest.h"
#include "devicecodes.h"
#include "deviceroles.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "xoltestkit.h"
#include "pageservice.h"
#include "settingdialog.h"
#include "waitlimits.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// These paths carry device id 31, which must match the id that init puts in the descriptor and
// makePage in the page. If they part, requests go to other paths and the request counts in the
// tests stay 0.
const QString ParamsAll = QStringLiteral("/api/devices/xol/31/params/all");
const QString Roles = QStringLiteral("/api/devices/xol/31/user/roles");
const QString ModulesAll = QStringLiteral("/api/devices/xol/31/module/all");
const QString Get = QStringLiteral("GET");
const QString Put = QStringLiteral("PUT");

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Limits and reading as the device sends them, in whole numbers. Voltage is in tenths:
// revision2Reply gives 475, 560 and 512, and the page shows 47.5, 56.0 and 51.2.
QJsonObject range(int low, int high, int current)
{
    return {{"low", low}, {"high", high}, {"current", current}};
}

// A revision-2 reply with every environment value.
QJsonObject revision2Reply()
{
    // The "do" member ends up in the sound check box. The state gives the text of the state field:
    // 0 is Inactive, 1 Normal, 2 Alarm and 5 Damage.
    auto loop = [](const char *name, int type, int enbl, int sound, int state) {
        return QJsonObject{{"name", name}, {"type", type}, {"enbl", enbl}, {"do", sound}, {"state", state}};
    };
    // The four loops and two AC inputs fill the rows that a revision-2 page has, so anything
    // appended to these arrays is surplus. Loops 2 and 4 and input 2 are in alarm, which makes
    // three alarms; tests that count alarms rely on that number.
    return QJsonObject{
        {"dev", QJsonObject{{"sn", "XOL2-1"}, {"vers", "2.11.7"}, {"uptime", "3d 4h"}, {"systime", "12:00:01"}}},
        {"AuxPowerMode", 1},
        {"AuxPowerOffDelay", 7},
        {"stubs", QJsonArray{loop("Door", 1, 1, 1, 1), loop("Smoke", 2, 0, 0, 2), loop("Flood", 3, 1, 0, 0),
                             loop("Spare", 5, 0, 1, 5)}},
        {"temp", QJsonArray{range(5, 40, 21)}},
        {"humid", range(10, 85, 44)},
        {"volt", range(475, 560, 512)},
        {"ac220sn", QJsonArray{QJsonObject{{"name", "Mains"}, {"conf", 3}, {"state", 1}},
                               QJsonObject{{"name", "Generator"}, {"conf", 1}, {"state", 2}}}},
        {"descr", "north cabinet"},
    };
}

// Every revision-3 setting of the device record.
QJsonObject revision3Dev()
{
    // Every password and community string here contains the word "secret", which is what
    // diagnosticsLeaveSecretsOut looks for in the log. A credential added without that word would
    // slip past the check.
    return QJsonObject{
        {"sn", "XOL3-9"},       {"vers", "3.4.2"},          {"uptime", "1h"},
        {"systime", "10:00"},   {"name", "Shelter"},        {"ipaddr", "10.0.0.9"},
        {"mask", "255.255.255.0"}, {"gateway", "10.0.0.1"}, {"dns", "10.0.0.53"},
        {"dhcp", 0},            {"telnet", 1},              {"SNTP_enb", 1},
        {"SNTP_srv", "10.0.0.123"}, {"descr", "rev3 box"},  {"adminLogin", "admin"},
        {"adminPass", "adm-secret"}, {"userLogin", "user"}, {"userPass", "usr-secret"},
        {"can_mode", 2},        {"can_br", 5},              {"useSNMP", 2},
        {"snmp_user", "mon"},   {"snmp_commRd", "rd-secret"}, {"snmp_commWr", "wr-secret"},
        {"snmp_commTr", "tr-secret"}, {"snmp_autProt", 1},  {"snmp_privProt", 2},
        {"snmp_autPswd", "aut-secret"}, {"snmp_privPswd", "priv-secret"},
        {"snmp_traps1", "10.0.0.5"}, {"snmp_traps2", "10.0.0.6"}, {"snmp_traps3", ""},
        {"snmp_traps4", "10.0.0.8"},
    };
}

// `reply` as the device record: with the device's serial number.
QJsonObject record(QJsonObject reply)
{
    // The insert replaces a "dev" that is already there, so a reply with its own device settings
    // loses them. The argument is a copy, and the caller's object stays as it was.
    reply.insert(QStringLiteral("dev"), QJsonObject{{"sn", "XOL3-9"}});
    return reply;
}

} // namespace

// Qt Test runs the private slots one after another, and a slot whose name ends in _data supplies
// the rows for the slot named without that ending. The helpers and the two members below are
// shared by all the tests.
class TestXolPage : public QObject, private PageService
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pageSets_data();
    void pageSets();
    void constructionState();
    void pageWithoutDescriptorNeverPolls();
    void lostConnectionView();
    void lostViewLeavesCanEditMode();
    void settingsApplied_data();
    void settingsApplied();
    void deviceDescription();

    void firstRequestAtOnceThenEveryInterval();
    void hiddenPageSendsNothingUntilShown();
    void stopRequestsEndsPollingAtTheNextTick();
    void closingTheWindowStopsPolling();
    void requestFollowsTheInnerPage_data();
    void requestFollowsTheInnerPage();
    void pageChangeLeavesCanEditModeFirst();

    void settingsEditKeepsTheOperatorOnThePage();
    void boardEditAsksBeforeLeaving();
    void turnedBackSelectionKeepsTheRequest();

    void waitReplyChangesNothing();
    void revision2Environment();
    void temperatureAsPlainObjectIsNoData();
    void revision3Settings();
    void settingsEditKeepsOnlyTheSettings();
    void boardsRefreshWhileSettingsAreEditedOrSaved_data();
    void boardsRefreshWhileSettingsAreEditedOrSaved();
    void boardEditModeKeepsTheRecordAndTheBoardComing();
    void boardButtons_data();
    void boardButtons();
    void longBoardListShowsTheLastEntryOfEachBoard();
    void unreadableNumbersAreNotTakenForZero_data();
    void unreadableNumbersAreNotTakenForZero();
    void boardWithUnreadableStateGetsNoButton_data();
    void boardWithUnreadableStateGetsNoButton();
    void revision2SurplusRowsWriteOneLinePerKind_data();
    void revision2SurplusRowsWriteOneLinePerKind();
    void otherKindFillsOnlyCommonFields();
    void emptyReplyKeepsThePage();
    void replyWithoutTheDevicesIdentityKeepsThePage_data();
    void replyWithoutTheDevicesIdentityKeepsThePage();
    void replyWithoutTheDevicesIdentityWarnedOncePerPage_data();
    void replyWithoutTheDevicesIdentityWarnedOncePerPage();
    void diagnosticsLeaveSecretsOut();
    void pollShowsTheServiceReply();

    void editsOutsideEditModeAreNotSent();
    void changedSettingsAreSentOnce();
    void discardClearsTheMarks();
    void failedSettingsSaveKeepsTheEdits_data();
    void failedSettingsSaveKeepsTheEdits();
    void addressAndNameAreSentToo();
    void dependentSettingsWidgets();

    void roleLevels_data();
    void roleLevels();
    void roleWithoutBitsChangesNothing();
    void rightsEditorOnTheXolPath();

private:
    void makePage(int type);
    void feed(const QJsonObject &reply);
    void feed(const QByteArray &body);
    QList<QJsonObject> putBodies() const;

    // The page keeps working with a pointer to this descriptor, so it must outlive the page. Being
    // declared first, it is destroyed last.
    GatewayDesc xol;
    // The page under test, empty until makePage is called. A test that builds its own XolForm
    // leaves this one empty.
    std::unique_ptr<XolForm> page;
};

// Runs before each test function and again before each data row, so a row does not start from what
// the previous one left behind.
void TestXolPage::init()
{
    // On failure QVERIFY returns from init at once, and the descriptor below is not filled.
    QVERIFY(startService());
    answerWritesOk();
    // A fresh descriptor drops the type and the form pointer that the last makePage stored, which
    // would otherwise point to a page that is gone.
    xol = GatewayDesc();
    xol.name = QStringLiteral("cabinet");
    // The parent folder matters for the title: deviceDescription expects its name in front of the
    // device name.
    xol.parent = &folder;
    xol.device_id = 31;
    xol.ip = QHostAddress(QStringLiteral("192.0.2.30"));
    xol.descrpt = QStringLiteral("rack 2");
}

// Builds the page for a device type, replacing the current one if there is one. A test may call it
// twice to see what a second page does, as the identity warning test does. Polling does not start
// here; that takes a tab selection.
void TestXolPage::makePage(int type)
{
    // The old page drops its requests while it still exists and is destroyed before its successor
    // is built, so two pages do not share the descriptor at the same time.
    if (page)
        page->removeObjRest();
    page.reset();
    // The type has to be set before the page is built, because the page arranges its tabs by it.
    // The cast narrows the value to the eight bits of the descriptor's field.
    xol.type = quint8(type);
    page = std::make_unique<XolForm>(&xol, rest.get());
    page->ensureForm();
    xol.form = page.get();
    page->device_id = 31;
    // Interval times unit gives the timer period, here 1 x 60 = 60 ms, so a test sees several
    // ticks within its wait. Both values must be in place before a tab selection starts the timer.
    page->pollInterval = 1;
    page->pollUnitMs = 60;
}

// Qt Test calls this after a failed test too, so a test may leave early through a QVERIFY without
// stopping the service itself.
void TestXolPage::cleanup()
{
    QCOMPARE(stopService(page), 0);
}

// Convenience overload for replies that are JSON objects. Bodies that are empty or not JSON at all
// go to the overload below.
void TestXolPage::feed(const QJsonObject &reply)
{
    feed(json(reply));
}

// Calls the page's reply handler directly, with no network in between, so widgets can be checked
// on the next line. Requests that the handler itself starts, such as the one for a board, still
// travel to the server and have to be waited for.
void TestXolPage::feed(const QByteArray &body)
{
    // The request lives only for this call. Its usrPtr names the descriptor the reply belongs to,
    // and the handler goes by the type found there.
    ObjREST request;
    request.body = body;
    request.usrPtr = &xol;
    page->getRESTdevparams(&request);
}

// Bodies of the settings PUTs in the order the server recorded them, so at(1) is the second save.
// A body that is no JSON object comes out as an empty object.
QList<QJsonObject> TestXolPage::putBodies() const
{
    QList<QJsonObject> bodies;
    for (const FakeRestServer::Request &r : server->requests(Put, ParamsAll))
        bodies << QJsonDocument::fromJson(r.body).object();
    return bodies;
}

// --- the page ------------------------------------------------------------------

void TestXolPage::pageSets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("pages");
    QTest::newRow("revision 2") << int(DeviceTypeXol2)
                                << QStringList{"tabMon", "tabStatistics", "tabSettings"};
    QTest::newRow("revision 3") << int(DeviceTypeXol3)
                                << QStringList{"tabMonR3", "tabStatusR3", "tabSettingsR3", "tabCAN"};
    // A type that is neither revision gets the pages of both, in the order in which the form holds
    // them, while the two revisions each keep their own subset.
    QTest::newRow("other type") << int(DeviceTypeGateway)
                                << QStringList{"tabMon", "tabMonR3", "tabStatistics", "tabStatusR3",
                                               "tabSettings", "tabSettingsR3", "tabCAN"};
}

void TestXolPage::pageSets()
{
    QFETCH(int, type);
    QFETCH(QStringList, pages);
    makePage(type);
    QCOMPARE(pageNames(page->tabWidget()), pages);
    QVERIFY(page->pagesShown);
    // Arranging the pages is no selection: nothing is polled yet.
    QVERIFY(!page->polling);
    // The timer is created on demand, so a page without a selection has a null pollTimer and must
    // not be asked whether it is active.
    QVERIFY(!page->pollTimer);
    // Zero requests prove something only once the event loop has had its turn; a request just sent
    // would not have reached the server yet.
    QVERIFY(settled());
    QCOMPARE(server->requests().size(), 0);
}

void TestXolPage::constructionState()
{
    makePage(DeviceTypeXol2);
    for (QToolButton *b : {page->ui->toolButton_St1, page->ui->toolButton_St4}) {
        QVERIFY(!b->isEnabled());
        QCOMPARE(b->text(), QStringLiteral("ON"));
    }
    QVERIFY(page->xolInfo);
    QCOMPARE(page->device_id, 31);   // set by the test after construction
    // -1 stands for no board chosen. The first revision-3 reply turns it into 1.
    QCOMPARE(page->currentBoard, -1);
    for (QPushButton *b : page->ui->boardButtons)
        QVERIFY(b && !b->isEnabled());
    // The button array counts from 0 and the boards from 1, so board id n sits at index n - 1. The
    // tests on board lists rely on this.
    QCOMPARE(page->ui->boardButtons[15], page->ui->btn_Brd_16);

    // Row records by name, and their initial state.
    QCOMPARE(page->ui->loopRows[15].typeCombo, page->ui->comboBox_TypeL_16);
    // These spot checks tie the zero-based row records to the one-based widget names: loopRows[0]
    // is loop 1 and doRows[2] is output 3. A row filled with a neighbour's widget would show
    // readings in the wrong place.
    QCOMPARE(page->ui->loopRows[0].container, page->ui->widgetLoop_1);
    QCOMPARE(page->ui->acdiRows[1].do2Check, page->ui->checkBox_DO2ACDI_2);
    QCOMPARE(page->ui->diRows[3].stateEdit, page->ui->lineEdit_StateDI_4);
    QCOMPARE(page->ui->aiRows[4].upperSpin, page->ui->spinBox_UprAI_5);
    QCOMPARE(page->ui->aiRows[0].typeUnitLabel, page->ui->label_TypeUnit_AI_1);
    QCOMPARE(page->ui->doRows[2].switchButton, page->ui->toolButton_btnDO_3);
    QCOMPARE(page->ui->doRows[0].idLabel, page->ui->label_IDDO_1);
    for (const auto &r : page->ui->loopRows) {
        QVERIFY(r.container->isHidden());
        // Mouse and focus are taken away instead of disabling the boxes, so they keep their normal
        // look while the operator cannot change them.
        QVERIFY(r.snmpTrapCheck->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(r.do2Check->focusPolicy(), Qt::NoFocus);
        QVERIFY(!r.changed);
    }
    QVERIFY(page->ui->aiRows[2].container->isHidden());
    // No output row shows before a reply names an output there.
    for (const auto &r : page->ui->doRows)
        QVERIFY(r.container->isHidden());
    QVERIFY(page->ui->checkBox_snd3->testAttribute(Qt::WA_TransparentForMouseEvents));
    // The checks use isHidden because the page itself has not been shown. isVisible would be false
    // for every widget here, while isHidden tells which ones are hidden explicitly.
    QVERIFY(page->ui->widget_Power_1->isHidden() && page->ui->widget_Power_2->isHidden());
    QVERIFY(page->ui->spinBoxTim_Disconn_1->isHidden() && page->ui->spinBoxTim_Disconn_2->isHidden());
    QVERIFY(page->ui->toolButton_confirm->isHidden());
    QVERIFY(page->ui->groupBox_Stat->isHidden() && page->ui->pushButton_StatReset->isHidden());
    QCOMPARE(page->ui->label_Description->styleSheet(), QStringLiteral("QLineEdit {background-color: cyan;}"));

    // Settings in view mode, community fields shown.
    QVERIFY(!page->ui->groupBox_SettingsSNMP_R3->isEnabled());
    QVERIFY(page->ui->pushButton_SettEdit_R3->isEnabled());
    QVERIFY(page->ui->lineEditUserNameV3->isHidden() && page->ui->lineEditPrivPasswd->isHidden());
    QVERIFY(!page->ui->lineEditReadComm->isHidden());

    // The settings table.
    QCOMPARE(page->ui->settings[0].key, QStringLiteral("ipaddr"));
    // Entries of the settings table are checked by position as well as by key. Inserting a setting
    // in the middle shifts the later ones, and these indices must follow.
    QCOMPARE(page->ui->settings[0].widget, page->ui->lineEditNetIP_R3);
    QCOMPARE(page->ui->settings[14].key, QStringLiteral("useSNMP"));
    QCOMPARE(page->ui->settings[14].kind, int(XolForm::SettingEntry::ComboBox));
    QCOMPARE(page->ui->settings[27].widget, page->ui->lineEditSettingsObjectName_R3);

    // The address validator.
    const QValidator *v = page->ui->lineEditNetMask_R3->validator();
    QVERIFY(v);
    // QValidator::validate takes the text and the position by non-const reference, so both need
    // variables of their own and cannot be literals.
    QString good = QStringLiteral("255.255.255.0");
    QString bad = QStringLiteral("256.1.1.1");
    int pos = 0;
    QCOMPARE(v->validate(good, pos), QValidator::Acceptable);
    // The first number is above 255. The check accepts either Invalid or Intermediate, since both
    // keep the text from counting as finished input.
    QVERIFY(v->validate(bad, pos) != QValidator::Acceptable);
    // The address fields of both revisions share one validator object, so a change to it affects
    // both settings pages.
    QCOMPARE(page->ui->lineEditSettingsNetIP->validator(), v);
}

// A page may exist without a descriptor. It is built locally, so it disappears at the end of the
// test and does not pass through the shared page member.
void TestXolPage::pageWithoutDescriptorNeverPolls()
{
    LogCapture log;
    XolForm bare(nullptr, rest.get());
    bare.ensureForm();
    QVERIFY(!bare.xolInfo);
    bare.tabSelected(0);
    QVERIFY(!bare.polling);
    QVERIFY(!bare.pollTimer);
    // There is no timer to fire the slot, so it is called by hand. It has to cope with the null
    // descriptor and write a log line instead of sending a request.
    bare.slotTimerStatus();
    QVERIFY(log.contains(QStringLiteral("desc = 0")));
    QVERIFY(settled());
    QCOMPARE(server->requests().size(), 0);
}

void TestXolPage::lostConnectionView()
{
    makePage(DeviceTypeXol2);
    const QStringList pages{"tabMon", "tabStatistics", "tabSettings"};
    // The loss is reported twice on purpose: a second report must neither add the tab again nor
    // forget which pages have to come back.
    page->clear_devparams(true);
    page->clear_devparams(true);
    QCOMPARE(pageNames(page->tabWidget()), QStringList{"tab_lost_conn"});
    QCOMPARE(page->tabWidget()->currentWidget(), page->ui->tab_lost_conn);
    QCOMPARE(page->tabWidget()->tabIcon(0).isNull(), false);

    // Acknowledging takes the lost-connection tab away without bringing the device pages back, so
    // the tab widget is empty until the next report. A further loss shows the tab again; a
    // restored connection shows the pages.
    page->ui->pushButton_acknowl->click();
    QCOMPARE(pageNames(page->tabWidget()), QStringList());
    QVERIFY(page->lostViewHidden);
    page->clear_devparams(true);
    QCOMPARE(pageNames(page->tabWidget()), QStringList{"tab_lost_conn"});

    page->clear_devparams(false);
    QCOMPARE(pageNames(page->tabWidget()), pages);
    // The same page carries two labels, depending on the way it came back: "Status" after a
    // restored connection and "Statistics" after addStatSetTabs at the end of this test.
    QCOMPARE(page->tabWidget()->tabText(1), QStringLiteral("Status"));
    // Reporting the connection as present twice must not double the pages.
    page->clear_devparams(false);
    QCOMPARE(pageNames(page->tabWidget()), pages);

    // The older controllers' Status and Settings pages.
    page->removeStatSetTabs();
    QCOMPARE(pageNames(page->tabWidget()), QStringList{"tabMon"});
    page->addStatSetTabs();
    QCOMPARE(pageNames(page->tabWidget()), pages);
    QCOMPARE(page->tabWidget()->tabText(1), QStringLiteral("Statistics"));
}

void TestXolPage::lostViewLeavesCanEditMode()
{
    makePage(DeviceTypeXol3);
    // The slot is called directly and the button is not clicked, so the test does not depend on
    // the button being enabled or visible.
    page->on_pushButton_Change_pressed();
    QVERIFY(page->canEditMode);
    QCOMPARE(page->ui->pushButton_Change->text(), QStringLiteral("Save"));
    QVERIFY(page->ui->pushButton_Up->isEnabled());
    QVERIFY(!page->ui->groupBox_CAN_Modul->isEnabled());
    // Losing the connection has to end CAN edit mode, button text included, and must tell the
    // device so. Otherwise the page would come back in a mode the operator can no longer see.
    page->clear_devparams(true);
    QVERIFY(!page->canEditMode);
    QCOMPARE(page->ui->pushButton_Change->text(), QStringLiteral("Edit Mode"));
    page->clear_devparams(false);
    QVERIFY(!page->canEditMode);
    // One POST comes from entering the mode with action 1 and one from leaving it with action 2.
    // Restoring the view must not send a third.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("POST"), ModulesAll), 2, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    // Both requests went out; they may travel on separate connections, so
    // the server can see them in either order.
    const auto posts = server->requests(QStringLiteral("POST"), ModulesAll);
    // A set ignores the order of arrival. Together with the count of two it still proves that each
    // action was sent exactly once.
    QSet<int> actions;
    for (const auto &post : posts)
        actions.insert(QJsonDocument::fromJson(post.body).object().value("action").toInt());
    QCOMPARE(actions, (QSet<int>{1, 2}));
    QCOMPARE(pageNames(page->tabWidget()),
             (QStringList{"tabMonR3", "tabStatusR3", "tabSettingsR3", "tabCAN"}));
    QCOMPARE(page->tabWidget()->tabText(3), QStringLiteral("CAN"));
}

void TestXolPage::settingsApplied_data()
{
    QTest::addColumn<bool>("flagInterval");
    QTest::addColumn<int>("interval");
    // With the flag off the page takes the interval for its own kind of device, 7; with it on, the
    // common one, 9. The two differ so that a mix-up is noticed.
    QTest::newRow("own interval") << false << 7;
    QTest::newRow("common interval") << true << 9;
}

void TestXolPage::settingsApplied()
{
    makePage(DeviceTypeXol2);
    QFETCH(bool, flagInterval);
    QFETCH(int, interval);
    SettingDialog dialog;
    ProgramSettings &s = dialog.settings();
    s.flagInterval = flagInterval;
    s.commonInterval = 9;
    s.xolInterval = 7;
    s.treeIconSize = 3;
    s.fontSize = 13;
    s.NumberOfRepetitions = 6;
    s.TimeOut = 5;
    page->applySettings(&dialog);
    QCOMPARE(page->pollInterval, interval);
    QCOMPARE(page->ui->toolButton_openWeb->iconSize(), QSize(24, 24));
    QCOMPARE(page->ui->toolButton_confirm->iconSize(), QSize(24, 24));
    QCOMPARE(page->font().pointSize(), 13);
    QCOMPARE(page->ui->tableWidget->font().pointSize(), 13);
    QCOMPARE(page->ui->lineEditSettingsFwVersion->font().pointSize(), 13);
    QCOMPARE(page->KP, 6);
    QCOMPARE(page->TimeOut, 5);
}

void TestXolPage::deviceDescription()
{
    makePage(DeviceTypeXol2);
    page->setDeviceDesc(&xol);
    QCOMPARE(page->ui->labelName->text(), QStringLiteral("Site\\cabinet"));
    QCOMPARE(page->title, QStringLiteral("Site\\cabinet"));
    QCOMPARE(page->ui->lineEditSettingsObjectName->text(), QStringLiteral("cabinet"));
    QCOMPARE(page->ui->lineEditSettingsObjectName_R3->text(), QStringLiteral("cabinet"));
    // The window title with the address is checked for a page in a window of its own, so the
    // description is applied again once the flag is set.
    page->detached = true;
    page->setDeviceDesc(&xol);
    QCOMPARE(page->windowTitle(), QStringLiteral("Site\\cabinet : 192.0.2.30"));
    page->setCurrentPage(2);
    QCOMPARE(page->currentPage(), 2);
    QVERIFY(page->logEvent());
}

// --- polling -------------------------------------------------------------------

void TestXolPage::firstRequestAtOnceThenEveryInterval()
{
    makePage(DeviceTypeXol2);
    // A unit ten times longer than usual gives the checks below time to run before the first tick.
    // With 1 x 600 ms, whatever is under way now can only come from the selection itself.
    page->pollUnitMs = 600;
    page->show();
    page->tabSelected(0);
    QVERIFY(page->polling);
    QVERIFY(page->pollTimer->isActive());
    QCOMPARE(page->pollTimer->interval(), 600);
    // The first request is on its way before the timer could have run.
    QCOMPARE(page->listObjRest.size(), 1);
    // The page's own list could hold a request that was never handed on, so the network manager is
    // asked as well.
    QCOMPARE(repliesAwaited(rest->networkManager()), 1);
    // A second GET shows that the timer carries on after the immediate request.
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, ParamsAll) >= 2, TransferWaitMs);
}

void TestXolPage::hiddenPageSendsNothingUntilShown()
{
    makePage(DeviceTypeXol2);
    page->show();
    page->tabSelected(0);
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, ParamsAll) >= 1, TransferWaitMs);
    page->hide();
    // Requests already under way must finish before the count is taken. One arriving later would
    // look as if the hidden page had sent it.
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    const int before = server->count(Get, ParamsAll);
    // A tick of the poll while hidden sends nothing.
    QSignalSpy tick(page->pollTimer, &QTimer::timeout);
    // Waiting for a real tick makes the unchanged count meaningful: the timer fired and the page
    // chose not to send.
    QVERIFY(tick.wait(TransferWaitMs));
    QVERIFY(settled());
    QCOMPARE(server->count(Get, ParamsAll), before);
    // Hiding leaves the timer running, which is why showing the page is enough to resume polling
    // without another tab selection.
    QVERIFY(page->pollTimer->isActive());
    page->show();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, ParamsAll) > before, TransferWaitMs);
}

void TestXolPage::stopRequestsEndsPollingAtTheNextTick()
{
    makePage(DeviceTypeXol2);
    page->show();
    page->tabSelected(0);
    // stopRequests sets no deadline of its own: the timer is still active right afterwards, and
    // the next tick stops it. Callers that need silence must wait for that tick.
    page->stopRequests();
    QVERIFY(page->pollTimer->isActive());
    QTRY_VERIFY(!page->pollTimer->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    // The one GET is the one sent by the selection. The tick that ends polling sends none, and
    // several tests use this to limit a page to a single request.
    QCOMPARE(server->count(Get, ParamsAll), 1);
}

// Closing a detached window stops the timer at once, unlike stopRequests, and clears the detached
// flag in the same call. No waiting is needed before the checks.
void TestXolPage::closingTheWindowStopsPolling()
{
    makePage(DeviceTypeXol2);
    page->detached = true;
    page->show();
    page->tabSelected(0);
    page->move(40, 50);
    page->close();
    QVERIFY(!page->polling);
    QVERIFY(!page->pollTimer->isActive());
    QVERIFY(!page->detached);
}

void TestXolPage::requestFollowsTheInnerPage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("modules");
    QTest::newRow("rev 3, monitoring") << int(DeviceTypeXol3) << 0 << false;
    QTest::newRow("rev 3, settings") << int(DeviceTypeXol3) << 2 << false;
    QTest::newRow("rev 3, CAN") << int(DeviceTypeXol3) << 3 << true;
    // A revision-2 page has tabs 0 to 2, so index 3 exists only while the lost-connection page
    // stands behind them. The row checks that position 3 alone does not select the CAN request.
    QTest::newRow("rev 2, page 3") << int(DeviceTypeXol2) << 3 << false;
}

void TestXolPage::requestFollowsTheInnerPage()
{
    QFETCH(int, type);
    QFETCH(int, index);
    QFETCH(bool, modules);
    makePage(type);
    // Index 3 has to be made to exist before it can be selected; on revision 3 it is simply the
    // CAN tab.
    if (type == DeviceTypeXol2)
        page->setViewLostConnXOL();   // the lost page behind the revision's pages
    else
        page->setCurrentPage(index);
    QCOMPARE(page->currentPage(), index);
    page->tabSelected(index);
    QCOMPARE(page->currentTab, index);
    // The page stores its next request as a pointer to a member function, so the choice can be
    // checked without sending anything. Modules are asked for on the CAN page of revision 3, the
    // device record on the other rows.
    const XolForm::RequestMethod expected =
        modules ? &XolForm::getDeviceModules : &XolForm::getDeviceParams;
    QVERIFY(page->pollRequest == expected);
}

void TestXolPage::pageChangeLeavesCanEditModeFirst()
{
    makePage(DeviceTypeXol3);
    page->show();
    page->setCurrentPage(3);
    QVERIFY(page->pollRequest == &XolForm::getDeviceModules);
    page->on_pushButton_Change_pressed();
    QVERIFY(page->canEditMode);
    // Entering edit mode has sent a POST of its own. It must be finished before the server's list
    // is cleared, or it could arrive afterwards and be counted as the one that leaves the mode.
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    server->clearRequests();
    // The capture starts here, so that the log holds just what the change of page causes.
    LogCapture log;
    page->setCurrentPage(0);
    page->stopRequests();
    QVERIFY(!page->canEditMode);
    // The POST leaving edit mode is sent before the new page's first GET.
    const QString all = log.all();
    // The order is read from the log, since requests on separate connections may reach the server
    // in either order. The check for >= 0 is needed because a missing text gives -1, which would
    // pass the comparison below.
    QVERIFY(all.indexOf(QStringLiteral("postDeviceModules")) >= 0);
    QVERIFY(all.indexOf(QStringLiteral("postDeviceModules")) < all.indexOf(QStringLiteral("getDeviceParams")));
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("POST"), ModulesAll), 1, TransferWaitMs);
    QCOMPARE(QJsonDocument::fromJson(server->requests(QStringLiteral("POST"), ModulesAll).at(0).body).object(),
             (QJsonObject{{"action", 2}}));
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, ParamsAll) >= 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
}

// --- the change guard ----------------------------------------------------------------

void TestXolPage::settingsEditKeepsTheOperatorOnThePage()
{
    makePage(DeviceTypeXol3);
    page->show();
    page->setCurrentPage(2);
    page->on_pushButton_SettEdit_R3_pressed();
    QVERIFY(page->settingsEditMode);

    // Answers are queued before the action that asks. The question is handled inside
    // setCurrentPage, so an answer pushed afterwards would come too late.
    dialogs->push(DialogScript::button(QMessageBox::Cancel));
    page->setCurrentPage(0);
    // Cancel keeps both the tab and the edit mode, so the operator's input is not lost.
    QCOMPARE(page->currentPage(), 2);
    QCOMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.at(0).title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(dialogs->seen.at(0).text, QStringLiteral("<p align='center'>Device parameters changed"));
    QVERIFY(page->settingsEditMode);

    dialogs->push(DialogScript::button(QMessageBox::Save));
    // Save sends the settings and ends the edit, but the operator still stays on page 2. The
    // change of page has to be made again, and then it goes through without a question.
    page->setCurrentPage(1);
    QCOMPARE(page->currentPage(), 2);
    QVERIFY(!page->settingsEditMode);
    QVERIFY(page->ui->pushButton_SettEdit_R3->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);

    page->setCurrentPage(1);   // no question any more
    QCOMPARE(page->currentPage(), 1);
    QCOMPARE(dialogs->seen.size(), 2);
    QCOMPARE(dialogs->pendingAnswers(), 0);
    QVERIFY(settled());
    // The third selection sends no PUT of its own, so the count stays at the one from Save.
    QCOMPARE(server->count(Put, ParamsAll), 1);
}

void TestXolPage::boardEditAsksBeforeLeaving()
{
    makePage(DeviceTypeXol3);
    page->show();
    page->setCurrentPage(0);
    // The flag is set directly, with no board shown, because the guard looks at the mode and not
    // at the rows. Its question differs from the one for settings only in the text.
    page->boardEditMode = true;
    dialogs->push(DialogScript::button(QMessageBox::Cancel));
    page->setCurrentPage(1);
    QCOMPARE(page->currentPage(), 0);
    QCOMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.at(0).text, QStringLiteral("<p align='center'>Module parameters changed"));
    // The last accepted tab is what the page returns to, so a refused change must not overwrite
    // it.
    QCOMPARE(page->lastAcceptedTab, 0);
}

void TestXolPage::turnedBackSelectionKeepsTheRequest()
{
    // The CAN page chosen while the settings are edited: the tab widget goes
    // back to the settings page, which keeps polling the device record.
    makePage(DeviceTypeXol3);
    page->show();
    page->setCurrentPage(2);
    page->on_pushButton_SettEdit_R3_pressed();
    dialogs->push(DialogScript::button(QMessageBox::Cancel));
    page->setCurrentPage(3);
    QCOMPARE(page->currentPage(), 2);
    QCOMPARE(page->currentTab, 2);
    // Choosing tab 3 would normally switch polling to the module list. If that choice survived the
    // way back, the settings page would go on polling the wrong resource.
    QVERIFY(page->pollRequest == &XolForm::getDeviceParams);
}

// --- the device record ----------------------------------------------------------------

void TestXolPage::waitReplyChangesNothing()
{
    makePage(DeviceTypeXol2);
    page->ui->lineEditSettingsSerialNumber->setText(QStringLiteral("kept"));
    page->ui->lineEditSt1->setText(QStringLiteral("kept"));
    QJsonObject reply = revision2Reply();
    // The reply is otherwise a full record, so if the status were overlooked, both marker texts
    // would be overwritten.
    reply.insert(QStringLiteral("status"), QStringLiteral("wait"));
    feed(reply);
    QCOMPARE(page->ui->lineEditSettingsSerialNumber->text(), QStringLiteral("kept"));
    QCOMPARE(page->ui->lineEditSt1->text(), QStringLiteral("kept"));
}

void TestXolPage::revision2Environment()
{
    makePage(DeviceTypeXol2);
    // The spy has to exist before the reply is fed, since the alarms are raised inside that call.
    QSignalSpy raised(page.get(), &BaseDevice::enableAlarm);
    feed(revision2Reply());
    QCOMPARE(page->ui->lineEditSettingsSerialNumber->text(), QStringLiteral("XOL2-1"));
    // Common values go to the widgets of both revisions, whichever pages are in view.
    QCOMPARE(page->ui->lineEditSettingsSerialNumber_R3->text(), QStringLiteral("XOL2-1"));
    QCOMPARE(page->ui->lineEditSettingsFwVersion->text(), QStringLiteral("2.11.7"));
    QCOMPARE(page->ui->lineEdit_uptime_R3->text(), QStringLiteral("3d 4h"));
    QCOMPARE(page->ui->lineEdit_systemTimeXOL->text(), QStringLiteral("12:00:01"));
    QCOMPARE(page->ui->comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(page->ui->spinBoxTim_AuxOffDelay->value(), 7);

    QCOMPARE(page->ui->lineEditNm2->text(), QStringLiteral("Smoke"));
    QCOMPARE(page->ui->comboBox_Tp3->currentIndex(), 3);
    QCOMPARE(page->ui->comboBox_Tp4->currentIndex(), 5);
    QCOMPARE(page->ui->toolButton_St1->text(), QStringLiteral("ON"));
    QCOMPARE(page->ui->toolButton_St2->text(), QStringLiteral("OFF"));
    QVERIFY(!page->ui->toolButton_St1->isChecked());   // only the text follows "enbl"
    QVERIFY(page->ui->checkBox_snd1->isChecked() && !page->ui->checkBox_snd2->isChecked());
    QCOMPARE(page->ui->lineEditSt1->text(), QStringLiteral("Normal"));
    QCOMPARE(page->ui->lineEditSt2->text(), QStringLiteral("Alarm"));
    QCOMPARE(page->ui->lineEditSt3->text(), QStringLiteral("Inactive"));
    QCOMPARE(page->ui->lineEditSt4->text(), QStringLiteral("Damage"));

    QCOMPARE(page->ui->spinBoxTempLwr->value(), 5);
    QCOMPARE(page->ui->spinBoxTempUpr->value(), 40);
    QCOMPARE(page->ui->lineEditTempCrr->text(), QStringLiteral("21"));
    QCOMPARE(page->ui->spinBoxHumUpr->value(), 85);
    QCOMPARE(page->ui->lineEditHumCrr->text(), QStringLiteral("44"));
    // The limits arrive in tenths: 475 / 10 = 47.5 and 560 / 10 = 56.0. The page keeps the lower
    // limit in battLow as well, and the reading 512 becomes the text "51.2".
    QCOMPARE(page->ui->doubleSpinBoxBtrLwr->value(), 47.5);
    QCOMPARE(page->ui->doubleSpinBoxBtrUpr->value(), 56.0);
    QCOMPARE(page->battLow, 47.5);
    QCOMPARE(page->ui->lineEditBtrCrr->text(), QStringLiteral("51.2"));
    QCOMPARE(page->ui->lineEditBtrCrr->palette().color(QPalette::Base), QColor(0, 204, 91));

    QCOMPARE(page->ui->lineEditNm220V2->text(), QStringLiteral("Generator"));
    QCOMPARE(page->ui->comboBox220V1Cnt->currentIndex(), 3);
    QCOMPARE(page->ui->lineEdit220V1St->text(), QStringLiteral("Normal"));
    QCOMPARE(page->ui->lineEdit220V2St->text(), QStringLiteral("Alarm"));
    QCOMPARE(page->ui->label_Description->text(), QStringLiteral("north cabinet"));

    // Two loops and input 2 in alarm.
    QCOMPARE(raised.count(), 3);
    // One flag covers all loops, so three alarms leave just two flags. Which loops are in alarm is
    // told by the bits checked next.
    QCOMPARE(page->statusFlags, quint32(DeviceFlagLoop | DeviceFlagAc220Second));
    // Bit n stands for the loop at index n. Smoke at index 1 and Spare at index 3 give 2 + 8 = 10,
    // or 0x0A; state 5 counts as an alarm just as state 2 does.
    QCOMPARE(page->loopAlarmBits, quint8(0x0A));
    // The last alarm is kept as a zero-based index, so 3 means the fourth loop.
    QCOMPARE(page->lastAlarmLoop, quint8(3));
}

void TestXolPage::temperatureAsPlainObjectIsNoData()
{
    makePage(DeviceTypeXol2);
    QJsonObject reply = revision2Reply();
    // The page expects an array of temperatures. Here the same numbers come as a plain object,
    // which gives limits of 0 and no reading.
    reply.insert(QStringLiteral("temp"), range(5, 40, 21));
    // One loop for four rows: the remaining three have to be cleared and must not keep or invent a
    // state.
    reply.insert(QStringLiteral("stubs"), QJsonArray{QJsonObject{{"name", "only one"}}});
    feed(reply);
    QCOMPARE(page->tempLow, 0);
    QCOMPARE(page->tempHigh, 0);
    // No temperature is no value, not 0 degrees.
    QCOMPARE(page->ui->lineEditTempCrr->text(), QStringLiteral("N/A"));
    // Missing loop elements read as empty objects: no name, no state known.
    QCOMPARE(page->ui->lineEditNm1->text(), QStringLiteral("only one"));
    QCOMPARE(page->ui->lineEditNm2->text(), QString());
    QCOMPARE(page->ui->lineEditSt2->text(), QStringLiteral("N/A"));
}

void TestXolPage::revision3Settings()
{
    makePage(DeviceTypeXol3);
    QJsonObject dev = revision3Dev();
    feed(QJsonObject{{"dev", dev}});
    QCOMPARE(page->ui->lineEditSettingsObjectName_R3->text(), QStringLiteral("Shelter"));
    QCOMPARE(page->ui->lineEditSettingsObjectName->text(), QStringLiteral("Shelter"));
    QCOMPARE(page->ui->lineEditNetIP_R3->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(page->ui->lineEditSettingsNetDNS->text(), QStringLiteral("10.0.0.53"));
    QCOMPARE(page->ui->lineEdit_DescR3->text(), QStringLiteral("rev3 box"));
    QCOMPARE(page->ui->lineEditUserPassword->text(), QStringLiteral("usr-secret"));
    QVERIFY(page->ui->checkBoxNetTelnet_R3->isChecked());
    QVERIFY(!page->ui->checkBoxNetDHCP_R3->isChecked());
    QCOMPARE(page->ui->comboBoxCanMode->currentIndex(), 2);
    QCOMPARE(page->ui->comboBoxCanBaudrate->currentIndex(), 5);
    QCOMPARE(page->ui->comboBoxProtoPriv->currentIndex(), 2);
    QCOMPARE(page->ui->lineEditTrapSrv_4->text(), QStringLiteral("10.0.0.8"));
    QCOMPARE(page->ui->lineEditPrivPasswd->text(), QStringLiteral("priv-secret"));
    // Mode 2 still works with the community fields. The names and passwords of mode 3 arrive in
    // the reply and fill their widgets, but those stay hidden.
    QVERIFY(page->ui->lineEditUserNameV3->isHidden());

    // The dependent widgets follow the values the reply sets.
    dev.insert(QStringLiteral("dhcp"), 1);
    dev.insert(QStringLiteral("SNTP_enb"), 0);
    dev.insert(QStringLiteral("useSNMP"), 3);
    dev.insert(QStringLiteral("can_br"), 12);   // outside the list
    // The second reply flips what the first one set: DHCP on locks the four address fields, time
    // sync off locks its server field, and mode 3 swaps the community fields for the user fields.
    feed(QJsonObject{{"dev", dev}});
    for (QLineEdit *e : {page->ui->lineEditNetIP_R3, page->ui->lineEditNetMask_R3, page->ui->lineEditNetGatewayIP_R3,
                         page->ui->lineEditNetDNS_R3})
        QVERIFY(!e->isEnabled());
    QVERIFY(!page->ui->lineEditSNTPIP_R3->isEnabled());
    QVERIFY(!page->ui->lineEditUserNameV3->isHidden());
    QVERIFY(page->ui->lineEditReadComm->isHidden());
    // A choice outside the list leaves the box without a selection, so the page does not claim a
    // baud rate the device did not report.
    QCOMPARE(page->ui->comboBoxCanBaudrate->currentIndex(), -1);
    // The first revision-3 reply shows board 1.
    QCOMPARE(page->currentBoard, 1);
}

// Edit mode keeps the settings fields as the operator leaves them; the
// identity, the clock and what the settings do not hold are shown as ever.
void TestXolPage::settingsEditKeepsOnlyTheSettings()
{
    makePage(DeviceTypeXol3);
    page->on_pushButton_SettEdit_R3_pressed();
    page->ui->lineEditUserNameV3->setText(QStringLiteral("typed"));
    feed(QJsonObject{{"dev", revision3Dev()}, {"AuxPowerMode", 1}});
    QCOMPARE(page->ui->lineEditSettingsSerialNumber_R3->text(), QStringLiteral("XOL3-9"));
    QCOMPARE(page->ui->lineEdit_uptime_R3->text(), QStringLiteral("1h"));
    QCOMPARE(page->ui->lineEditUserNameV3->text(), QStringLiteral("typed"));
    // Nothing was fed before the edit began, so the field is still empty. It must stay so although
    // the reply brings an address.
    QCOMPARE(page->ui->lineEditNetIP_R3->text(), QString());
    // The auxiliary power mode is outside the settings table and therefore follows the device even
    // during an edit.
    QCOMPARE(page->ui->comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(page->currentBoard, 1);
}

// A settings edit or save touches only the settings: the board rows and the
// alarms of their readings go on with every poll meanwhile.
void TestXolPage::boardsRefreshWhileSettingsAreEditedOrSaved_data()
{
    QTest::addColumn<bool>("saving");
    QTest::newRow("editing") << false;
    QTest::newRow("save without answer yet") << true;
}

void TestXolPage::boardsRefreshWhileSettingsAreEditedOrSaved()
{
    QFETCH(bool, saving);
    makePage(DeviceTypeXol3);
    const QString board1 = QStringLiteral("/api/devices/xol/31/params/1");
    // With state 1 and mode 1 the board is online, and each such record makes the page ask for the
    // parameters of board 1. The changed board reply reaches the rows through that request.
    const QJsonObject brd{{"brd", QJsonArray{QJsonObject{{"id", 1}, {"state", 1}, {"mode", 1}}}}};
    QJsonObject record = brd;
    record.insert(QStringLiteral("dev"), revision3Dev());
    // The limits are 10 to 30, so a temperature of 20 is in range and 45 sets the temperature
    // flag. The loop keeps state 2 in both replies and changes only its name.
    auto boardReply = [](const char *name, int temperature) {
        const QJsonObject loop{{"type", 1}, {"id", 1}, {"name", name}, {"mode", 1}, {"enbl", 1}, {"state", 2}};
        const QJsonObject analog{{"type", 1}, {"id", 1}, {"precision", 0}, {"divider", 1},
                                 {"low", 10}, {"high", 30}, {"current", temperature}};
        return json(QJsonObject{{"stubs", QJsonArray{loop}}, {"ai", QJsonArray{analog}}});
    };
    // The route must be in place before the record is fed, because feeding it starts the request
    // for the board.
    server->route(Get, board1, 200, boardReply("door", 20));
    feed(record);
    QTRY_COMPARE_WITH_TIMEOUT(page->ui->loopRows[0].nameEdit->text(), QStringLiteral("door"), TransferWaitMs);
    QCOMPARE(page->getStatusFlags() & DeviceFlagTemperature, 0);

    FakeRestServer::Response hang;
    // The server takes the PUT but does not answer, which holds the page in the state between
    // sending and knowing the result.
    hang.hang = true;
    server->route(Put, ParamsAll, hang);
    page->on_pushButton_SettEdit_R3_pressed();
    page->ui->lineEditTrapSrv_2->setText(QStringLiteral("10.9.9.9"));
    // QLineEdit sends editingFinished on Return or loss of focus, not on setText. The test sends
    // it by hand, since this signal is what marks the setting as changed.
    emit page->ui->lineEditTrapSrv_2->editingFinished();
    if (saving) {
        page->on_pushButton_SettSave_R3_pressed();
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);
        // While this list has an entry, replies must not overwrite the settings fields, although
        // edit mode is already over.
        QVERIFY(!page->settingsPutsPending.isEmpty());
    }

    // The device reports other settings, a renamed loop and a temperature
    // out of range.
    server->route(Get, board1, 200, boardReply("back door", 45));
    QJsonObject dev = revision3Dev();
    dev.insert(QStringLiteral("snmp_traps2"), QStringLiteral("10.0.0.66"));
    dev.insert(QStringLiteral("uptime"), QStringLiteral("2h"));
    record.insert(QStringLiteral("dev"), dev);
    QSignalSpy raised(page.get(), &BaseDevice::enableAlarm);
    feed(record);
    QCOMPARE(page->ui->lineEdit_uptime_R3->text(), QStringLiteral("2h"));
    QTRY_COMPARE_WITH_TIMEOUT(page->ui->loopRows[0].nameEdit->text(), QStringLiteral("back door"), TransferWaitMs);
    QCOMPARE(page->getStatusFlags() & DeviceFlagTemperature, int(DeviceFlagTemperature));
    // Just one new alarm: the temperature left its range, while the loop's state is the same as
    // before and is not reported again.
    QCOMPARE(raised.size(), 1);
    // The typed value survives the other one that the device reports, both during the edit and
    // while the save is unanswered.
    QCOMPARE(page->ui->lineEditTrapSrv_2->text(), QStringLiteral("10.9.9.9"));
    QCOMPARE(page->settingsEditMode, !saving);
}

// A board edit keeps its rows' settings in the board reply itself: the
// device record is shown in full meanwhile, and the board is still asked
// for its readings.
void TestXolPage::boardEditModeKeepsTheRecordAndTheBoardComing()
{
    makePage(DeviceTypeXol3);
    // Setting the board beforehand matches a real board edit, where a board is already on show.
    page->currentBoard = 1;
    page->boardEditMode = true;
    feed(QJsonObject{{"dev", revision3Dev()},
                     {"AuxPowerMode", 1},
                     {"brd", QJsonArray{QJsonObject{{"id", 1}, {"state", 1}, {"mode", 1}}}}});
    QCOMPARE(page->ui->lineEditNetIP_R3->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(page->ui->comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(page->currentBoard, 1);
    QVERIFY(page->ui->btn_Brd_1->isEnabled());
    // The request for board 1 must still go out: its readings are refreshed during the edit, and
    // only the row settings are held back.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, QStringLiteral("/api/devices/xol/31/params/1")), 1, TransferWaitMs);
    QVERIFY(page->boardEditMode);
}

void TestXolPage::boardButtons_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("style");
    const QString hover = QStringLiteral("QPushButton:hover:!pressed { background-color: lightgrey;}\n");
    // The styles are compared as exact strings, spaces included. Online with alarm has two blanks
    // after the red border colour and offline has one, so a tidied style text breaks the rows.
    QTest::newRow("online, not shown") << 3 << 1 << 1 << true
        << hover + " QPushButton { border: 2px solid rgb(0, 170, 0);  border-radius: 6px; }";
    // The light green background marks the board now on show. That is board 1 here, so rows with
    // another id lack it.
    QTest::newRow("online, shown") << 1 << 1 << 1 << true
        << hover + " QPushButton { border: 2px solid rgb(0, 170, 0);  border-radius: 6px; "
                   "background-color: lightgreen;}";
    QTest::newRow("online with alarm") << 2 << 3 << 1 << true
        << hover + " QPushButton { border: 2px solid rgb(255, 0, 0);  border-radius: 6px; }";
    QTest::newRow("offline") << 2 << 0 << 1 << true
        << hover + " QPushButton { border: 2px solid rgb(255, 0, 0); border-radius: 6px; }";
    QTest::newRow("offline state 2, shown") << 1 << 2 << 1 << true
        << hover + " QPushButton { border: 2px solid rgb(255, 0, 0); border-radius: 6px; "
                   "background-color: lightgreen;}";
    // State 4 sets no look at all, so a button that has not been set before stays disabled with an
    // empty style.
    QTest::newRow("state 4 unchanged") << 2 << 4 << 1 << false << QString();
    QTest::newRow("mode 0 never enables") << 2 << 1 << 0 << false << QString();
}

void TestXolPage::boardButtons()
{
    QFETCH(int, id);
    QFETCH(int, state);
    QFETCH(int, mode);
    QFETCH(bool, enabled);
    QFETCH(QString, style);
    makePage(DeviceTypeXol3);
    // Ids 17 and 0 would lead to indices 16 and -1 of the sixteen buttons, so they must be skipped
    // before the array is touched.
    feed(record({{"brd", QJsonArray{QJsonObject{{"id", id}, {"state", state}, {"mode", mode}},
                                    QJsonObject{{"id", 17}, {"state", 1}, {"mode", 1}},
                                    QJsonObject{{"id", 0}, {"state", 1}, {"mode", 1}}}}}));
    QCOMPARE(page->currentBoard, 1);
    QPushButton *button = page->ui->boardButtons[id - 1];
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->styleSheet(), style);
    // Counting every enabled button shows that the entries without a button did not switch on
    // somebody else's.
    int enabledCount = 0;
    for (QPushButton *b : page->ui->boardButtons)
        enabledCount += b->isEnabled() ? 1 : 0;
    QCOMPARE(enabledCount, enabled ? 1 : 0);
}

// A board list far longer than the row of buttons: a board listed again
// and again looks as its last entry that sets a look says, and the
// entries without a button are written as one line.
void TestXolPage::longBoardListShowsTheLastEntryOfEachBoard()
{
    makePage(DeviceTypeXol3);
    QJsonArray boards;
    // Ids run from 0 to 19, 150 times each. As 20 is even, an id keeps the parity of i, so odd
    // boards are in state 3 and even ones in state 1 on every pass.
    for (int i = 0; i < 3000; ++i)
        boards.append(QJsonObject{{"id", i % 20}, {"state", i % 2 ? 3 : 1}, {"mode", 1}});
    // Board 2 online again, then entries that set no look; board 3 last
    // offline.
    boards.append(QJsonObject{{"id", 2}, {"state", 1}, {"mode", 1}});
    boards.append(QJsonObject{{"id", 2}, {"state", 4}, {"mode", 1}});
    boards.append(QJsonObject{{"id", 2}, {"state", 0}, {"mode", 0}});
    boards.append(QJsonObject{{"id", 3}, {"state", 2}, {"mode", 1}});
    LogCapture log;
    page->currentBoard = 1;
    feed(record({{"brd", boards}}));

    const QString hover = QStringLiteral("QPushButton:hover:!pressed { background-color: lightgrey;}\n");
    // The placeholder takes the background of the board on show, or nothing for the others.
    const QString online = hover + " QPushButton { border: 2px solid rgb(0, 170, 0);  border-radius: 6px; %1}";
    const QString alarm = hover + " QPushButton { border: 2px solid rgb(255, 0, 0);  border-radius: 6px; %1}";
    const QString offline = hover + " QPushButton { border: 2px solid rgb(255, 0, 0); border-radius: 6px; %1}";
    // Else board k looks as entry 2980 + k says: alarm for odd k, online
    // for even k.
    QCOMPARE(page->ui->boardButtons[0]->styleSheet(), alarm.arg(QStringLiteral("background-color: lightgreen;")));
    QCOMPARE(page->ui->boardButtons[1]->styleSheet(), online.arg(QString()));
    QCOMPARE(page->ui->boardButtons[2]->styleSheet(), offline.arg(QString()));
    QCOMPARE(page->ui->boardButtons[3]->styleSheet(), online.arg(QString()));
    QCOMPARE(page->ui->boardButtons[14]->styleSheet(), alarm.arg(QString()));
    QCOMPARE(page->ui->boardButtons[15]->styleSheet(), online.arg(QString()));
    for (QPushButton *button : page->ui->boardButtons)
        QVERIFY(button->isEnabled());

    // Ids 0 and 17..19, a fifth of 3000 entries, have no button.
    QCOMPARE(log.count(QStringLiteral("no button for board")), 1);
    // Four ids without a button times 150 passes make 600 entries. The line names the first, board
    // 0, and counts the other 599, so a long list does not flood the log.
    QVERIFY(log.contains(QStringLiteral("no button for board 0 and 599 more boards of this reply")));
}

void TestXolPage::revision2SurplusRowsWriteOneLinePerKind_data()
{
    QTest::addColumn<int>("extra");   // loops and AC inputs beyond the form's
    QTest::newRow("one") << 1;
    QTest::newRow("two thousand") << 2000;
}

void TestXolPage::revision2SurplusRowsWriteOneLinePerKind()
{
    QFETCH(int, extra);
    makePage(DeviceTypeXol2);
    QJsonObject reply = revision2Reply();
    QJsonArray loops = reply.value(QStringLiteral("stubs")).toArray();
    QJsonArray inputs = reply.value(QStringLiteral("ac220sn")).toArray();
    for (int i = 0; i < extra; ++i) {
        // The surplus goes behind the regular rows, so loop 4 and input 2 must still show their
        // own names afterwards.
        loops.append(QJsonObject{{"name", QStringLiteral("surplus loop %1").arg(i)}, {"type", 1}, {"state", 1}});
        inputs.append(QJsonObject{{"name", QStringLiteral("surplus input %1").arg(i)}, {"conf", 1}});
    }
    reply.insert(QStringLiteral("stubs"), loops);
    reply.insert(QStringLiteral("ac220sn"), inputs);
    LogCapture log;
    feed(reply);
    QCOMPARE(page->ui->lineEditNm4->text(), QStringLiteral("Spare"));
    QCOMPARE(page->ui->lineEditNm220V2->text(), QStringLiteral("Generator"));
    // One line for each kind however many rows are left over, since this could otherwise repeat
    // with every poll. The line names the first surplus element.
    QCOMPARE(log.count(QStringLiteral("no row left for loop")), 1);
    QCOMPARE(log.count(QStringLiteral("no row left for AC input")), 1);
    for (const LogCapture::Entry &entry : log.entries())
        if (entry.text.contains(QStringLiteral("no row left for loop")))
            QVERIFY(entry.text.contains(QStringLiteral("surplus loop 0")));
    // With one surplus row there is no remainder to mention. With 2000 both lines end in a count
    // of 1999, which makes two matches.
    QCOMPARE(log.count(QStringLiteral("more of this reply")), extra > 1 ? 2 : 0);
    if (extra > 1)
        QVERIFY(log.contains(QStringLiteral("and %1 more of this reply").arg(extra - 1)));
}

void TestXolPage::otherKindFillsOnlyCommonFields()
{
    makePage(DeviceTypeXol2);
    // The type changes after the page was built, so the tabs are those of revision 2 while the
    // handler sees another kind. It goes by the descriptor at the time of the reply and fills just
    // the fields common to all.
    xol.type = DeviceTypeGateway;
    QJsonObject reply = revision2Reply();
    reply.insert(QStringLiteral("brd"), QJsonArray{QJsonObject{{"id", 1}, {"state", 1}, {"mode", 1}}});
    feed(reply);
    QCOMPARE(page->ui->lineEditSettingsSerialNumber->text(), QStringLiteral("XOL2-1"));
    QCOMPARE(page->ui->comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(page->ui->lineEditNm1->text(), QString());
    QCOMPARE(page->currentBoard, -1);
    QVERIFY(!page->ui->btn_Brd_1->isEnabled());
}

void TestXolPage::emptyReplyKeepsThePage()
{
    makePage(DeviceTypeXol2);
    feed(revision2Reply());
    const QString serial = page->ui->lineEditSettingsSerialNumber->text();
    const QString uptime = page->ui->lineEdit_uptime->text();
    const int auxMode = page->ui->comboBox_AuxPowerMode->currentIndex();
    const int auxDelay = page->ui->spinBoxTim_AuxOffDelay->value();
    // The record fed above carries no address, so this text is put in by hand. A reply wrongly
    // taken for an empty record would wipe it.
    page->ui->lineEditSettingsNetIP->setText(QStringLiteral("10.1.1.1"));
    // A failed GET (empty body), an unparsable and an empty one say
    // nothing about the device: the page keeps what it showed.
    for (const QByteArray &body : {QByteArray(), QByteArray("not json"), QByteArray("{}")}) {
        feed(body);
        QCOMPARE(page->ui->lineEditSettingsSerialNumber->text(), serial);
        QCOMPARE(page->ui->lineEdit_uptime->text(), uptime);
        QCOMPARE(page->ui->lineEditSettingsNetIP->text(), QStringLiteral("10.1.1.1"));
        QCOMPARE(page->ui->comboBox_AuxPowerMode->currentIndex(), auxMode);
        QCOMPARE(page->ui->spinBoxTim_AuxOffDelay->value(), auxDelay);
        QCOMPARE(page->ui->lineEditNm1->text(), QStringLiteral("Door"));
        QCOMPARE(page->ui->lineEditTempCrr->text(), QStringLiteral("21"));
    }

    // Values of the wrong JSON type read as empty and as 0.
    feed(QJsonObject{{"dev", QJsonObject{{"sn", 42}, {"dhcp", "1"}, {"can_mode", 1.5}}}});
    QCOMPARE(page->ui->lineEditSettingsSerialNumber->text(), QString());
    QVERIFY(!page->ui->checkBoxNetDHCP_R3->isChecked());
    QCOMPARE(page->ui->comboBoxCanMode->currentIndex(), 0);
}

// Only a reply that names the device (its serial number in "dev") is
// its record. Known keys without it, a lone setting, a few settings or
// readings, say nothing of the device shown: the page keeps its
// settings, readings, alarms and board, and asks for no board.
void TestXolPage::replyWithoutTheDevicesIdentityKeepsThePage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("isRecord");
    // Each value differs from what the page shows first, some by being empty, so applying any part
    // of this would be noticed.
    const QJsonObject otherSettings{{"name", "Other"}, {"ipaddr", "10.9.9.9"}, {"snmp_traps2", ""},
                                    {"adminLogin", ""}, {"dhcp", 1}, {"vers", "9.9"}, {"uptime", "0m"}};
    auto loop = [](const char *name, int state) {
        return QJsonObject{{"name", name}, {"type", 1}, {"enbl", 1}, {"do", 0}, {"state", state}};
    };
    // All states are normal and all readings lie inside their limits. Were the reply accepted
    // without its serial number, it would wrongly take back the alarms on show.
    const QJsonObject calmReadings{
        {"stubs", QJsonArray{loop("a", 1), loop("b", 1), loop("c", 1), loop("d", 1)}},
        {"temp", QJsonArray{range(0, 50, 20)}},
        {"humid", range(0, 90, 20)},
        {"ac220sn", QJsonArray{QJsonObject{{"state", 1}}, QJsonObject{{"state", 1}}}},
        {"descr", "other"}};
    // Board 2 is not in the first record, so its button becoming enabled shows that the list was
    // applied.
    const QJsonObject brd{{"id", 2}, {"state", 1}, {"mode", 1}};

    QTest::newRow("rev. 2, one setting alone") << int(DeviceTypeXol2) << QJsonObject{{"AuxPowerMode", 0}} << false;
    QTest::newRow("rev. 3, one setting alone") << int(DeviceTypeXol3) << QJsonObject{{"AuxPowerOffDelay", 2}}
                                               << false;
    QTest::newRow("settings without the serial number")
        << int(DeviceTypeXol3) << QJsonObject{{"dev", otherSettings}, {"AuxPowerMode", 0}} << false;
    QTest::newRow("readings without the serial number") << int(DeviceTypeXol2) << calmReadings << false;
    QTest::newRow("board list without the serial number")
        << int(DeviceTypeXol3) << QJsonObject{{"brd", QJsonArray{brd}}} << false;
    QTest::newRow("serial number outside the device record")
        << int(DeviceTypeXol3) << QJsonObject{{"sn", "XOL3-NEW"}, {"name", "Other"}} << false;
    QTest::newRow("device record that is no object")
        << int(DeviceTypeXol3) << QJsonObject{{"dev", "XOL3-NEW"}, {"AuxPowerMode", 0}} << false;

    // The same settings and readings as in the refused rows, now with a serial number. The serial
    // number is thus the one thing that decides between the outcomes.
    QJsonObject dev = otherSettings;
    dev.insert(QStringLiteral("sn"), QStringLiteral("XOL3-NEW"));
    QJsonObject whole = calmReadings;
    whole.insert(QStringLiteral("dev"), dev);
    QTest::newRow("rev. 2, whole record") << int(DeviceTypeXol2) << whole << true;
    QTest::newRow("rev. 3, whole record")
        << int(DeviceTypeXol3) << QJsonObject{{"dev", dev}, {"brd", QJsonArray{brd}}, {"AuxPowerMode", 0}} << true;
    // The serial number names the record; what it leaves out reads as empty.
    QTest::newRow("serial number alone") << int(DeviceTypeXol3)
                                         << QJsonObject{{"dev", QJsonObject{{"sn", "XOL3-NEW"}}}} << true;
}

void TestXolPage::replyWithoutTheDevicesIdentityKeepsThePage()
{
    QFETCH(int, type);
    QFETCH(QJsonObject, reply);
    QFETCH(bool, isRecord);
    makePage(type);
    // The page shows a whole record first, a loop and an AC input in alarm.
    QJsonObject first = revision2Reply();
    first.insert(QStringLiteral("dev"), revision3Dev());
    first.insert(QStringLiteral("brd"), QJsonArray{QJsonObject{{"id", 1}, {"state", 1}, {"mode", 1}}});
    feed(first);
    // A snapshot of everything a wrong reply might touch: texts of both revisions, a check box,
    // choices, the button of board 2 and the alarm flags. Comparing two snapshots covers them all
    // in one step.
    const auto shown = [this] {
        const Ui::XolForm &u = *page->ui;
        QStringList texts;
        for (const QLineEdit *e : {u.lineEditSettingsSerialNumber, u.lineEditSettingsSerialNumber_R3, u.lineEdit_uptime,
                                   u.lineEditSettingsObjectName_R3, u.lineEditSettingsNetIP, u.lineEditNetIP_R3,
                                   u.lineEditTrapSrv_2, u.lineEditAdminLogin, u.lineEdit_DescR3, u.lineEditNm1,
                                   u.lineEditSt2, u.lineEditTempCrr, u.lineEditHumCrr, u.lineEdit220V2St})
            texts << e->text();
        texts << u.label_Description->text() << QString::number(u.checkBoxNetDHCP_R3->isChecked())
              << QString::number(u.comboBox_AuxPowerMode->currentIndex())
              << QString::number(u.spinBoxTim_AuxOffDelay->value()) << QString::number(u.btn_Brd_2->isEnabled())
              << QString::number(page->statusFlags, 16);
        return texts;
    };
    const QStringList before = shown();
    // The spies start after the first record, so its own alarms are not counted.
    QSignalSpy raised(page.get(), &BaseDevice::enableAlarm);
    QSignalSpy cleared(page.get(), &BaseDevice::ntAlarm);
    // On revision 3 the first record may have left a request for a board open. The event loop does
    // not run before the later comparison, so the count cannot change by itself.
    const int pending = page->listObjRest.size();

    feed(reply);
    if (!isRecord) {
        QCOMPARE(shown(), before);
        QCOMPARE(raised.count() + cleared.count(), 0);
        QCOMPARE(page->listObjRest.size(), pending);   // no board asked for
        return;
    }
    QVERIFY(shown() != before);
    QCOMPARE(page->ui->lineEditSettingsSerialNumber_R3->text(), QStringLiteral("XOL3-NEW"));
    const QJsonObject dev = reply.value(QStringLiteral("dev")).toObject();
    // A member that the record leaves out gives an empty string on both sides, which also covers
    // the row with the serial number alone.
    QCOMPARE(page->ui->lineEditSettingsObjectName_R3->text(), dev.value(QStringLiteral("name")).toString());
    QCOMPARE(page->ui->lineEditNetIP_R3->text(), dev.value(QStringLiteral("ipaddr")).toString());
    if (type == DeviceTypeXol2) {
        // Its calm readings take the alarms of two loops and an input back.
        QCOMPARE(page->statusFlags, 0u);
        // Alarms are taken back one by one: loops 2 and 4 and AC input 2 make three signals.
        QCOMPARE(cleared.count(), 3);
    } else {
        QCOMPARE(page->listObjRest.size(), pending + 1);   // the board shown is asked for
    }
}

// A reply that is not refused but does not name the device is ignored,
// poll after poll: the first one of a page is a warning (a service that
// leaves the serial number out would keep every reading and alarm of the
// controller away), the others, and replies that failed or were refused,
// debug lines. Another page warns on its own.
void TestXolPage::replyWithoutTheDevicesIdentityWarnedOncePerPage_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("warnings");
    QJsonObject readings = revision2Reply();
    // Replacing "dev" keeps the readings but drops the serial number, so the reply looks like a
    // full record except for its identity.
    readings.insert(QStringLiteral("dev"), QJsonObject{{"vers", "2.11.7"}, {"uptime", "3d 4h"}});
    QTest::newRow("rev. 2, readings without the serial number") << int(DeviceTypeXol2) << json(readings) << 1;
    QTest::newRow("rev. 3, settings without the serial number")
        << int(DeviceTypeXol3) << json(QJsonObject{{"dev", QJsonObject{{"name", "Other"}}}, {"brd", QJsonArray()}})
        << 1;
    QTest::newRow("serial number outside the device record")
        << int(DeviceTypeXol2) << json(QJsonObject{{"sn", "XOL2-1"}, {"stubs", QJsonArray()}}) << 1;
    QTest::newRow("failed request (empty body)") << int(DeviceTypeXol2) << QByteArray() << 0;
    QTest::newRow("no JSON object") << int(DeviceTypeXol2) << QByteArray("[1,2]") << 0;
    QTest::newRow("refused") << int(DeviceTypeXol2) << json(QJsonObject{{"status", "norole"}}) << 0;
    QTest::newRow("error member") << int(DeviceTypeXol3)
                                  << json(QJsonObject{{"error", "busy"}, {"dev", QJsonObject()}}) << 0;
}

void TestXolPage::replyWithoutTheDevicesIdentityWarnedOncePerPage()
{
    QFETCH(int, type);
    QFETCH(QByteArray, body);
    QFETCH(int, warnings);
    LogCapture log;
    // Counts the handler's own messages of one severity, so warnings from elsewhere do not disturb
    // the result.
    const auto lines = [&log](QtMsgType kind) {
        int n = 0;
        for (const LogCapture::Entry &e : log.entries())
            n += e.type == kind && e.text.startsWith(QLatin1String("getRESTdevparams")) ? 1 : 0;
        return n;
    };
    makePage(type);
    feed(body);
    feed(body);
    QCOMPARE(lines(QtWarningMsg), warnings);
    // Two replies give two lines in total. If the first is a warning, one debug line is left; if
    // the body failed or was refused, both are debug lines.
    QCOMPARE(log.count(QStringLiteral("no device record in the reply")), 2 - warnings);
    if (warnings)
        QVERIFY(log.contains(QStringLiteral("device 31 reply without the serial number \"dev\".\"sn\" ignored")));
    // A record in between does not make the next such reply a warning.
    feed(json(revision2Reply()));
    feed(body);
    QCOMPARE(lines(QtWarningMsg), warnings);

    makePage(type);
    feed(body);
    // The memory of having warned belongs to the page. A new page warns again, which doubles the
    // total, and rows without a warning stay at 0.
    QCOMPARE(lines(QtWarningMsg), 2 * warnings);
}

void TestXolPage::diagnosticsLeaveSecretsOut()
{
    makePage(DeviceTypeXol3);
    LogCapture log;
    feed(QJsonObject{{"dev", revision3Dev()}});
    // These two checks prove that the record was logged at all. Without them the search for
    // "secret" would also pass on an empty log.
    QVERIFY(log.contains(QStringLiteral("rcv:")));
    QVERIFY(log.contains(QStringLiteral("XOL3-9")));
    QVERIFY(!log.all().contains(QStringLiteral("secret")));

    page->on_pushButton_SettEdit_R3_pressed();
    for (QLineEdit *e : {page->ui->lineEditAdminPassword, page->ui->lineEditReadComm, page->ui->lineEditPrivPasswd}) {
        e->setText(QStringLiteral("new-secret"));
        emit e->editingFinished();
    }
    page->on_pushButton_SettSave_R3_pressed();
    QVERIFY(log.contains(QStringLiteral("send:")));
    QVERIFY(!log.all().contains(QStringLiteral("secret")));
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);
    const QJsonObject body = putBodies().at(0);
    // Secrets are masked in the log and not in the request: the body sent must hold the real
    // value.
    QCOMPARE(body.value(QStringLiteral("adminPass")).toString(), QStringLiteral("new-secret"));
    // Three fields were edited, so three members go out; unchanged settings are left to the
    // device.
    QCOMPARE(body.size(), 3);
}

void TestXolPage::pollShowsTheServiceReply()
{
    makePage(DeviceTypeXol2);
    server->route(Get, ParamsAll, 200, json(revision2Reply()));
    page->show();
    page->tabSelected(0);
    // Called right after the selection, this leaves one GET on its way. Its reply is still shown,
    // since stopping ends the polling and not the open request.
    page->stopRequests();
    QTRY_COMPARE_WITH_TIMEOUT(page->ui->lineEditNm3->text(), QStringLiteral("Flood"), TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    const FakeRestServer::Request r = server->requests(Get, ParamsAll).at(0);
    QCOMPARE(r.path, ParamsAll);
}

// --- revision-3 settings ------------------------------------------------------------

void TestXolPage::editsOutsideEditModeAreNotSent()
{
    makePage(DeviceTypeXol3);
    page->ui->lineEditUserNameV3->setText(QStringLiteral("x"));
    emit page->ui->lineEditUserNameV3->editingFinished();
    // Unlike a line edit, a combo box reports a change made by code. That still must not mark the
    // setting, because edit mode is off.
    page->ui->comboBoxSNMPmode->setCurrentIndex(3);
    page->on_pushButton_SettEdit_R3_pressed();
    QVERIFY(page->ui->groupBox_General->isEnabled());
    QVERIFY(!page->ui->pushButton_SettEdit_R3->isEnabled());
    page->on_pushButton_SettSave_R3_pressed();
    QVERIFY(!page->ui->groupBox_General->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);
    // The save is sent even when nothing is marked, and its body is then an empty object.
    QCOMPARE(putBodies().at(0), QJsonObject());
}

void TestXolPage::changedSettingsAreSentOnce()
{
    makePage(DeviceTypeXol3);
    page->on_pushButton_SettEdit_R3_pressed();
    page->ui->comboBoxSNMPmode->setCurrentIndex(3);
    // The field is edited twice, and one member with the last value goes out. The marks belong to
    // settings and not to single edits.
    page->ui->lineEditUserNameV3->setText(QStringLiteral("first"));
    emit page->ui->lineEditUserNameV3->editingFinished();
    page->ui->lineEditUserNameV3->setText(QStringLiteral("last"));
    emit page->ui->lineEditUserNameV3->editingFinished();
    page->ui->checkBoxNetDHCP_R3->click();
    page->on_pushButton_SettSave_R3_pressed();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);
    const QJsonObject expected{{"useSNMP", 3}, {"snmp_user", "last"}, {"dhcp", 1}};
    QCOMPARE(putBodies().at(0), expected);
    // The device works with 0 and 1 here, so a check box must be sent as a number and not as a
    // JSON true.
    QVERIFY(putBodies().at(0).value(QStringLiteral("dhcp")).isDouble());

    // Sent entries are unmarked: a second Save sends nothing again.
    page->on_pushButton_SettEdit_R3_pressed();
    page->on_pushButton_SettSave_R3_pressed();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 2, TransferWaitMs);
    QCOMPARE(putBodies().at(1), QJsonObject());
}

void TestXolPage::discardClearsTheMarks()
{
    makePage(DeviceTypeXol3);
    page->on_pushButton_SettEdit_R3_pressed();
    // Changing the index marks the CAN mode as edited. Discard has to remove that mark, not just
    // leave edit mode, or the next save would carry it along.
    page->ui->comboBoxCanMode->setCurrentIndex(1);
    page->on_pushButton_SettDiscard_R3_pressed();
    QVERIFY(!page->settingsEditMode);
    QVERIFY(settled());
    QCOMPARE(server->count(Put, ParamsAll), 0);
    feed(QJsonObject{{"dev", revision3Dev()}});   // the device's values again
    page->on_pushButton_SettEdit_R3_pressed();
    page->ui->lineEditTrapSrv_2->setText(QStringLiteral("10.9.9.9"));
    emit page->ui->lineEditTrapSrv_2->editingFinished();
    page->on_pushButton_SettSave_R3_pressed();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);
    // The discarded CAN mode does not go out with the next Save.
    const QJsonObject expected{{"snmp_traps2", "10.9.9.9"}};
    QCOMPARE(putBodies().at(0), expected);
}

// A settings PUT that the service refuses or never answers is told to the
// operator; until its answer the fields keep what was sent, and after a
// failure they are in edit mode again with their marks. A PUT the service
// answers with the logout body was not refused: it is noted for the box
// that comes once signed in again, and no box comes now.
void TestXolPage::failedSettingsSaveKeepsTheEdits_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("told");
    // The HTTP status is fine in this row, so the refusal has to be read from the body. The next
    // row is the reverse, with a harmless body and a failing status.
    QTest::newRow("refused") << 200 << QByteArray(R"({"status":"error","error":"busy"})") << true;
    QTest::newRow("HTTP 503") << 503 << QByteArray("{}") << true;
    QTest::newRow("login expired") << 200 << QByteArray(R"({"error":"logout"})") << false;
}

void TestXolPage::failedSettingsSaveKeepsTheEdits()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, told);
    makePage(DeviceTypeXol3);
    feed(QJsonObject{{"dev", revision3Dev()}});
    FakeRestServer::Response answer;
    answer.status = status;
    answer.body = body;
    server->route(Put, ParamsAll, answer);
    // The answer is queued for every row. In the row with the logout body no box appears and the
    // answer stays unused.
    dialogs->push(DialogScript::button(QMessageBox::Ok));

    page->on_pushButton_SettEdit_R3_pressed();
    page->ui->lineEditTrapSrv_2->setText(QStringLiteral("10.9.9.9"));
    emit page->ui->lineEditTrapSrv_2->editingFinished();
    page->on_pushButton_SettSave_R3_pressed();
    QVERIFY(!page->settingsEditMode);
    // The PUT cannot have been answered yet, as the event loop has not run since the save. This is
    // the window in which an old value could overwrite the edit.
    feed(QJsonObject{{"dev", revision3Dev()}});   // the device's old values meanwhile
    QCOMPARE(page->ui->lineEditTrapSrv_2->text(), QStringLiteral("10.9.9.9"));

    // Edit mode coming back is the sign that the failure has been handled, so it is waited for
    // before anything else is checked.
    QTRY_VERIFY_WITH_TIMEOUT(page->settingsEditMode, TransferWaitMs);
    if (told) {
        QCOMPARE(dialogs->seen.size(), 1);
        QCOMPARE(dialogs->seen.last().title, QStringLiteral("Error"));
        QVERIFY(rest->unstored().isEmpty());
    } else {
        QCOMPARE(dialogs->seen.size(), 0);
        // Instead of a box, the lost save is noted with the device's name and the kind of data.
        QCOMPARE(rest->unstored().lines(), QStringList{QStringLiteral("\"%1\": device settings").arg(xol.name)});
    }
    QVERIFY(page->ui->groupBox_General->isEnabled());
    QCOMPARE(page->ui->lineEditTrapSrv_2->text(), QStringLiteral("10.9.9.9"));
    QVERIFY(page->settingsPutsPending.isEmpty());

    // Sent again with the next Save, and stored this time.
    server->route(Put, ParamsAll, 200, "{\"status\":\"ok\"}");
    // Edit mode is already on and the marks are kept, so Save works without pressing Edit or
    // typing the value again.
    page->on_pushButton_SettSave_R3_pressed();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 2, TransferWaitMs);
    const QJsonObject expected{{"snmp_traps2", "10.9.9.9"}};
    QCOMPARE(putBodies().at(1), expected);
    QTRY_VERIFY_WITH_TIMEOUT(page->settingsPutsPending.isEmpty(), TransferWaitMs);
    QVERIFY(!page->settingsEditMode);
    // The successful save adds no box: the count stays at the one for the failure, or at none.
    QCOMPARE(dialogs->seen.size(), told ? 1 : 0);
}

void TestXolPage::addressAndNameAreSentToo()
{
    makePage(DeviceTypeXol3);
    page->on_pushButton_SettEdit_R3_pressed();
    page->ui->lineEditNetIP_R3->setText(QStringLiteral("10.0.0.77"));
    emit page->ui->lineEditNetIP_R3->editingFinished();
    page->ui->lineEditSettingsObjectName_R3->setText(QStringLiteral("Renamed"));
    emit page->ui->lineEditSettingsObjectName_R3->editingFinished();
    page->on_pushButton_SettSave_R3_pressed();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, ParamsAll), 1, TransferWaitMs);
    // The name goes out as "obj_name", although the device record brings it as "name". The two
    // keys must not be unified on one side alone.
    const QJsonObject expected{{"ipaddr", "10.0.0.77"}, {"obj_name", "Renamed"}};
    QCOMPARE(putBodies().at(0), expected);
}

void TestXolPage::dependentSettingsWidgets()
{
    makePage(DeviceTypeXol3);
    page->on_pushButton_SettEdit_R3_pressed();
    // Changed here by the operator's widget and not by a reply; the dependent fields must follow
    // in both directions and at once.
    page->ui->checkBoxNetDHCP_R3->setChecked(true);
    QVERIFY(!page->ui->lineEditNetGatewayIP_R3->isEnabled());
    page->ui->checkBoxNetDHCP_R3->setChecked(false);
    QVERIFY(page->ui->lineEditNetGatewayIP_R3->isEnabled());
    page->ui->checkBoxNetSNTP_R3->setChecked(true);
    QVERIFY(page->ui->lineEditSNTPIP_R3->isEnabled());
    page->ui->checkBoxNetSNTP_R3->setChecked(false);
    QVERIFY(!page->ui->lineEditSNTPIP_R3->isEnabled());
    page->ui->comboBoxSNMPmode->setCurrentIndex(3);
    QVERIFY(!page->ui->labelAuthPasswd->isHidden() && page->ui->labelTrapComm->isHidden());
    page->ui->comboBoxSNMPmode->setCurrentIndex(1);
    QVERIFY(page->ui->labelAuthPasswd->isHidden() && !page->ui->labelTrapComm->isHidden());
}

// --- roles -------------------------------------------------------------------------------

void TestXolPage::roleLevels_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("level");
    // The role is a set of bits: 1 is view, 2 management and 4 configuration. The level is the
    // highest bit set, so 3 gives 2, and both 5 and 7 give 4.
    QTest::newRow("view") << 1 << 1;
    QTest::newRow("view and management") << 3 << 2;
    QTest::newRow("management") << 2 << 2;
    QTest::newRow("view and configuration") << 5 << 4;
    QTest::newRow("all") << 7 << 4;
}

void TestXolPage::roleLevels()
{
    QFETCH(int, role);
    QFETCH(int, level);
    makePage(DeviceTypeXol3);
    page->dev_role = role;
    // The argument is the same for all rows while the level differs, so the level must come from
    // dev_role.
    page->enToolButton(2);
    QCOMPARE(page->toolLevel(), level);
    // Configuration widgets need the top level. Output buttons and power widgets are open from
    // management upwards, so level 4 includes them.
    const bool config = level == 4;
    const bool manage = level >= 2;
    // Enabled of its own (a disabled frame around it may still hold it back).
    auto enabled = [](const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); };
    QCOMPARE(enabled(page->ui->SettingsBtnR3), config);
    QCOMPARE(enabled(page->ui->modulesBtn), config);
    QCOMPARE(enabled(page->ui->frameCanUpDown), config);
    QCOMPARE(enabled(page->ui->groupBox_CAN_Modul), config);
    QCOMPARE(enabled(page->ui->comboBox1Wire), config);
    QCOMPARE(enabled(page->ui->widget_Power_1), manage);
    QCOMPARE(enabled(page->ui->widget_Power_2), manage);
    QCOMPARE(enabled(page->ui->toolButton_btnDO_1), manage);
    QCOMPARE(enabled(page->ui->toolButton_btnDO_3), manage);
}

void TestXolPage::roleWithoutBitsChangesNothing()
{
    makePage(DeviceTypeXol2);
    // Starting from the highest level makes a wrong change visible: anything the next calls took
    // away would show up as a disabled button.
    page->enableByRole(4);
    page->dev_role = 0;
    page->enToolButton(5);
    QVERIFY(page->ui->SettingsBtnR3->isEnabled());
    // 3 is valid as a role but not as a level. The page ignores it and keeps the previous state.
    page->enableByRole(3);   // not a level
    QVERIFY(page->ui->SettingsBtnR3->isEnabled());
    page->enableByRole(0);   // acts as view
    QVERIFY(!page->ui->SettingsBtnR3->isEnabled());
    QVERIFY(!page->ui->toolButton_btnDO_1->isEnabled());
}

void TestXolPage::rightsEditorOnTheXolPath()
{
    makePage(DeviceTypeXol2);
    // Row 0 belongs to user 2 with role 5 and row 1 to user 9 with role 1. User ids and row
    // numbers differ, so a PUT built from the row number would miss its path.
    server->route(Get, Roles, 200, R"([{"role":5,"user_id":2,"name":"admin"},{"role":1,"user_id":9,"name":"op"}])");
    server->route(QStringLiteral("PUT"), Roles + "/9", 200, R"({"status":"ok"})");
    server->route(QStringLiteral("PUT"), Roles + "/2", 200, R"({"status":"ok"})");
    page->sltAdminRole();
    AdminRoleDialog *editor = page->roleDialog();
    QVERIFY(editor);
    QVERIFY(!editor->parentWidget());
    QCOMPARE(editor->windowTitle(), QStringLiteral("User Roles on cabinet"));
    QTRY_COMPARE_WITH_TIMEOUT(editor->table()->rowCount(), 2, TransferWaitMs);
    QCOMPARE(page->roleUserIds(), (QList<int>{2, 9}));

    // The second row changed first: each PUT carries its own row's user.
    editor->table()->item(1, 2)->setCheckState(Qt::Checked);
    // Column 2 adds the management bit: role 1 of user 9 becomes 3 and role 5 of user 2 becomes 7.
    editor->table()->item(0, 2)->setCheckState(Qt::Checked);
    emit editor->sgnOkAdminRole();
    // The two PUTs may arrive in either order, so their counts are added. The bodies are then
    // looked up by path.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, Roles + "/9") + server->count(Put, Roles + "/2"), 2, TransferWaitMs);
    const QJsonObject second = QJsonDocument::fromJson(server->requests(Put, Roles + "/9").at(0).body).object();
    QCOMPARE(second, (QJsonObject{{"device_id", 31}, {"role", 3}}));
    const QJsonObject first = QJsonDocument::fromJson(server->requests(Put, Roles + "/2").at(0).body).object();
    QCOMPARE(first, (QJsonObject{{"device_id", 31}, {"role", 7}}));

    // Opened again: one editor, loaded afresh.
    QPointer<AdminRoleDialog> old(editor);
    page->sltAdminRole();
    // The pointer clears itself when the dialog is deleted. No event loop runs before this check,
    // so the old editor must be gone by the time sltAdminRole returns.
    QVERIFY(old.isNull());
    QTRY_COMPARE_WITH_TIMEOUT(page->roleDialog()->table()->rowCount(), 2, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
}

namespace {

using HostileNumbers::spoilt;

// Element `index` of array `list` of `reply`, with `key` garbled.
void garbleElement(QJsonObject &reply, const char *list, int index, const QString &key, const QString &name)
{
    // toArray returns a copy, so the changed array has to be put back into the reply. The index
    // must name an existing element.
    QJsonArray elements = reply.value(QLatin1String(list)).toArray();
    elements[index] = spoilt(elements.at(index).toObject(), key, name);
    reply.insert(QLatin1String(list), elements);
}

} // namespace

// A revision-2 reply whose number cannot be read: a setting, limit or
// choice stays as it was, a state is unknown ("N/A") and its alarm stays
// as it was, a reading is no value; none of them is taken for 0.
void TestXolPage::unreadableNumbersAreNotTakenForZero_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("hostile");
    // Each of the eleven places is combined with each kind of unreadable number, and the row name
    // holds both, so a failure points to the exact pair.
    for (const char *site : {"loop state", "loop type", "loop enbl", "loop do", "ac220 state", "ac220 conf",
                             "temp current", "temp low", "volt low", "AuxPowerMode", "AuxPowerOffDelay"})
        for (const QString &name : HostileNumbers::names())
            QTest::addRow("%s %s", site, qPrintable(name)) << site << name;
}

void TestXolPage::unreadableNumbersAreNotTakenForZero()
{
    QFETCH(QString, site);
    QFETCH(QString, hostile);
    makePage(DeviceTypeXol2);
    XolForm &p = *page;
    // A good record goes first, so that "stays as it was" has something to refer to. Its values at
    // the garbled places are not 0, which makes a number read as 0 visible.
    feed(revision2Reply());
    const QString before = p.ui->lineEditTempCrr->text();
    QCOMPARE(p.ui->lineEditSt2->text(), QStringLiteral("Alarm"));
    const quint8 loopAlarms = p.loopAlarmBits;
    const quint32 flags = p.statusFlags;
    QVERIFY(flags & DeviceFlagAc220Second);

    QJsonObject reply = revision2Reply();
    // States are garbled on elements in alarm, loop 2 and input 2, to see whether the alarm
    // survives. Type, enable, sound and input choice are garbled on the first element, where they
    // are 1, 1, 1 and 3.
    if (site == QLatin1String("loop state"))
        garbleElement(reply, "stubs", 1, "state", hostile);
    else if (site == QLatin1String("loop type"))
        garbleElement(reply, "stubs", 0, "type", hostile);
    else if (site == QLatin1String("loop enbl"))
        garbleElement(reply, "stubs", 0, "enbl", hostile);
    else if (site == QLatin1String("loop do"))
        garbleElement(reply, "stubs", 0, "do", hostile);
    else if (site == QLatin1String("ac220 state"))
        garbleElement(reply, "ac220sn", 1, "state", hostile);
    else if (site == QLatin1String("ac220 conf"))
        garbleElement(reply, "ac220sn", 0, "conf", hostile);
    else if (site == QLatin1String("temp current"))
        garbleElement(reply, "temp", 0, "current", hostile);
    else if (site == QLatin1String("temp low"))
        garbleElement(reply, "temp", 0, "low", hostile);
    else if (site == QLatin1String("volt low"))
        reply.insert("volt", spoilt(reply.value("volt").toObject(), "low", hostile));
    else
        reply = spoilt(reply, site, hostile);
    feed(reply);

    // What the reply could not tell is not shown as 0.
    QCOMPARE(p.ui->lineEditSt2->text(), site == QLatin1String("loop state") ? "N/A" : "Alarm");
    QCOMPARE(p.ui->lineEdit220V2St->text(), site == QLatin1String("ac220 state") ? "N/A" : "Alarm");
    QCOMPARE(p.ui->lineEditTempCrr->text(), site == QLatin1String("temp current") ? QStringLiteral("N/A") : before);
    // What it could not tell stays as it was.
    QCOMPARE(p.loopAlarmBits, loopAlarms);
    // The mask limits the comparison to loops and inputs, the flags this test garbles the states
    // of.
    QCOMPARE(p.statusFlags & (DeviceFlagLoop | DeviceFlagAc220Second), flags & (DeviceFlagLoop | DeviceFlagAc220Second));
    QCOMPARE(p.ui->comboBox_Tp1->currentIndex(), 1);
    QCOMPARE(p.ui->toolButton_St1->text(), QStringLiteral("ON"));
    QVERIFY(p.ui->checkBox_snd1->isChecked());
    QCOMPARE(p.ui->comboBox220V1Cnt->currentIndex(), 3);
    // With the lower limit unreadable the old 5 stays in force. Taken as 0, it would let a cold
    // cabinet pass as normal.
    QCOMPARE(p.tempLow, 5);
    QCOMPARE(p.battLow, 47.5);
    QCOMPARE(p.ui->comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(p.ui->spinBoxTim_AuxOffDelay->value(), 7);
}

// A board whose state or mode cannot be read is not offered: its button
// does not show it as a board in state 0.
void TestXolPage::boardWithUnreadableStateGetsNoButton_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("hostile");
    for (const char *key : {"state", "mode", "id"})
        for (const QString &name : HostileNumbers::names())
            QTest::addRow("%s %s", key, qPrintable(name)) << key << name;
}

void TestXolPage::boardWithUnreadableStateGetsNoButton()
{
    QFETCH(QString, key);
    QFETCH(QString, hostile);
    makePage(DeviceTypeXol3);
    page->currentBoard = 1;
    LogCapture log;
    // Board 2 is in state 0 with mode 1, which would otherwise give an enabled button with the
    // offline look. Staying disabled therefore shows that the entry was skipped. Board 1 beside it
    // must still be applied.
    feed(record({{"brd", QJsonArray{QJsonObject{{"id", 1}, {"state", 1}, {"mode", 1}},
                                   spoilt(QJsonObject{{"id", 2}, {"state", 0}, {"mode", 1}}, key, hostile)}}}));
    QVERIFY(page->ui->boardButtons[0]->isEnabled());
    QVERIFY(!page->ui->boardButtons[1]->isEnabled());
    // An id read as 0 would be logged as board 0. The missing line shows that the id was treated
    // as unknown.
    if (key == QLatin1String("id"))
        QVERIFY(!log.contains(QStringLiteral("no button for board 0")));
}

// The macro supplies main with the application object that the widgets need. The moc file has to
// be included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestXolPage)
#include "tst_xolpage.moc"
