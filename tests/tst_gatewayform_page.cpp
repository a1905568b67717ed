/*
 * Drives a gateway page against a fake REST server and checks what it shows, what it sends and
 * what it lets go. init() starts the service, builds a page for device 17 with short delays and
 * shows it; cleanup() stops the service. The usual path is answer(): it sets a reply on a route,
 * selects an inner page, stops the polling and waits until no request is outstanding, after which
 * lamps and labels can be read. Tests paint the lamps in a marker colour first to see which ones a
 * reply touches. Polling, resends and deletion are judged by the requests the server counted.
 */
#include "adminroledialog.h"
#include "c_rest.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "deviceroles.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "indicator.h"
#include "logcapture.h"
#include "pageservice.h"
#include "settingdialog.h"
#include "sipsubscrib.h"
#include "waitlimits.h"

#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Colour of a lamp nothing has painted in a test yet.
const QColor Marker(1, 2, 3);

// The 17 in these paths is the device_id that init() gives the page. Routes are set up by these
// paths, so the two must change together.
const QString Params = QStringLiteral("/api/devices/rk24/17/params");
const QString E1Ports = QStringLiteral("/api/devices/rk24/17/e1_ports");
const QString TdmChans = QStringLiteral("/api/devices/rk24/17/tdm_chans");
const QString TdmNames = QStringLiteral("/api/devices/rk24/17/tdm_lname");
const QString SipChans = QStringLiteral("/api/devices/rk24/17/sip_chans");
const QString Roles = QStringLiteral("/api/devices/rk24/17/user/roles");
const QString Get = QStringLiteral("GET");
// The page's own delays (a "wait" resent, the link names after a TDM
// request) in these tests: short, so that no test waits them out long.
constexpr int ShortDelayMs = 40;

// Colours as text, so that data tables can list them as strings and a failed comparison prints
// them readably; pure green gives "0,255,0". The alpha value is left out.
QString rgb(const QColor &c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// A JSON array of rows, each a list of codes.
QByteArray rowsJson(const QList<QList<int>> &rows)
{
    // Rows may differ in length and keep it: {{4, 4}, {5}} gives [[4,4],[5]].
    QJsonArray array;
    for (const QList<int> &row : rows) {
        QJsonArray codes;
        for (int code : row)
            codes.append(code);
        array.append(codes);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<int> repeat(int code, int count)
{
    QList<int> list;
    for (int i = 0; i < count; ++i)
        list << code;
    return list;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every row
// starts with a page just built. QObject comes first among the bases because moc requires it.
class TestGatewayFormPage : public QObject, private PageService
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void constructionGathersTheGridsByPosition();
    void constructionState();
    void legendColours();
    void subscriberWindowSignalsReachThePage();

    void pollsOnlyTheSelectedPageOfAShownPage();
    void hiddenPageDoesNotPoll();
    void stopRequestsEndsPollingAtTheNextTick();

    void parametersFillTheLabels();
    void parameterValueRules_data();
    void parameterValueRules();
    void emptyParametersChangeNothing_data();
    void emptyParametersChangeNothing();
    void linkNames();

    void e1AndDChannelLamps_data();
    void e1AndDChannelLamps();
    void tdmGrid_data();
    void tdmGrid();
    void sipGrid_data();
    void sipGrid();
    void sipRowsKeepTheirColoursWhenFewerArrive();
    void oversizedChannelRepliesWriteOneLinePerKind();
    void unreadableNumbersShowNoRealCode_data();
    void unreadableNumbersShowNoRealCode();

    void sfpView();
    void clearDevParamsAndRefill();
    void toolButtonsByRole_data();
    void toolButtonsByRole();
    void settingsApplied_data();
    void settingsApplied();
    void descriptionAndDeviceDesc();
    void serviceTextsShowLiterally();
    void acknowledgeLostConnection();

    void garbageRepliesAreHarmless_data();
    void garbageRepliesAreHarmless();
    void failedGetLeavesLampsAsTheyWere();
    void waitIsResentOnce_data();
    void waitIsResentOnce();
    void waitResendWaitsForItsDelay_data();
    void waitResendWaitsForItsDelay();

    void removeObjRestDropsRequestsAndWindows();
    void pageDeletedWhileItsGetIsInFlight();
    void pageDeletedWhileAWaitResendIsPending();

    void roleWindowOnTheGatewayPath();
    void subscriberWindowOpensOnlyWhenAccessible();
    void reloadFromGateway();
    void devicePagesMakeAndPrepareGatewayPages();
    void lockReply_data();
    void lockReply();

private:
    // Polls the inner page `tab` once with `body` as the answer on `path`
    // and waits until the reply has been handled.
    void answer(int tab, const QString &path, const QByteArray &body, int status = 200);
    void paintAllLamps(const QColor &color);
    QLabel *labelNamed(const QString &name) const;

    // page is built with the address of gw, so gw has to outlive it; members go in reverse order
    // of declaration, which destroys page first.
    GatewayDesc gw;
    std::unique_ptr<gatewayForm> page;
};

void TestGatewayFormPage::init()
{
    // If this fails, Qt Test skips the test function, so no test runs without the service.
    QVERIFY(startService());
    // Tests change the name, address and subs_open of gw; a fresh value keeps that from the next
    // test.
    gw = GatewayDesc();
    gw.name = QStringLiteral("gw-north");
    gw.type = DeviceTypeGateway;
    gw.parent = &folder;
    gw.ip = QHostAddress(QStringLiteral("192.0.2.10"));
    gw.descrpt = QStringLiteral("rack 4");
    page = std::make_unique<gatewayForm>(&gw, rest.get());
    page->ensureForm();
    page->device_id = 17;
    // The poll period is pollInterval x pollUnitMs, here 1 x 100 = 100 ms.
    page->pollInterval = 1;
    page->pollUnitMs = 100;
    gatewayForm::Delays delays;
    delays.waitResendMs = ShortDelayMs;
    delays.linkNameMs = ShortDelayMs;
    page->setDelays(delays);
    // A hidden page does not poll (see hiddenPageDoesNotPoll), and answer() would then wait in
    // vain for its request.
    page->show();
}

void TestGatewayFormPage::cleanup()
{
    // The tests on deletion have already reset page, so stopService() is also handed an empty
    // pointer.
    QCOMPARE(stopService(page), 0);
}

// Route first, then selection: tabSelected() sends the first request at once, and stopRequests()
// right after it, before the event loop runs again, keeps the poll timer from sending a second. On
// the TDM page the link-name request follows after its own delay, so it may still be to come when
// this returns.
void TestGatewayFormPage::answer(int tab, const QString &path, const QByteArray &body, int status)
{
    server->route(Get, path, status, body);
    // Counted before the request, since earlier calls in the same test may have used this path
    // already.
    const int before = server->count(Get, path);
    page->tabSelected(tab);
    page->stopRequests();
    // These macros leave answer() on failure, not the test that called it; a caller that loops has
    // to look at currentTestFailed() itself.
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, path) > before, TransferWaitMs);
    // The request leaves the list once its reply has been handled, so labels and lamps may be read
    // from here on.
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
}

// Covers the E1, D-channel, TDM and SIP lamps, not those of the legends. With Marker, a colour
// outside the state tables, a test can then tell a lamp that was repainted from one left alone.
void TestGatewayFormPage::paintAllLamps(const QColor &color)
{
    for (int p = 0; p < gatewayForm::E1Ports; ++p) {
        page->e1Lamp(p)->setColor(color);
        page->dChannelLamp(p)->setColor(color);
    }
    for (int r = 0; r < gatewayForm::TdmLinks; ++r)
        for (int c = 0; c < gatewayForm::TdmSlots; ++c)
            page->tdmLamp(r, c)->setColor(color);
    for (int r = 0; r < gatewayForm::SipCores; ++r)
        for (int c = 0; c < gatewayForm::SipChannels; ++c)
            page->sipLamp(r, c)->setColor(color);
}

QLabel *TestGatewayFormPage::labelNamed(const QString &name) const
{
    return page->findChild<QLabel *>(name);
}

// --- construction ------------------------------------------------------------

void TestGatewayFormPage::constructionGathersTheGridsByPosition()
{
    for (int p = 0; p < gatewayForm::E1Ports; ++p) {
        QCOMPARE(page->e1Lamp(p)->objectName(), QStringLiteral("chnE1_%1").arg(p));
        QCOMPARE(page->dChannelLamp(p)->objectName(), QStringLiteral("chnD_%1").arg(p));
        QCOMPARE(page->e1Header(p)->text(), QString::number(p));
    }
    QCOMPARE(page->e1Header(0), page->ui->label_79);
    QCOMPARE(page->e1Header(15), page->ui->label_72);
    // The irregular names of the TDM grid, by position.
    QCOMPARE(page->tdmLamp(0, 0), page->ui->chn1_28);
    // The accessors count links and slots from 0, without the header row and caption column:
    // tdmLamp(0, 16) is the lamp in cell (1, 17) of the form's grid.
    QCOMPARE(page->tdmLamp(0, 16), page->ui->chn1_93);
    QCOMPARE(page->tdmLamp(0, 31), page->ui->chn1_97);
    QCOMPARE(page->tdmLamp(3, 11), page->ui->chn1_135);
    QCOMPARE(page->tdmLamp(11, 0), page->ui->chn14_0);
    QCOMPARE(page->tdmLamp(12, 31), page->ui->chn16_31);
    QCOMPARE(page->tdmLamp(15, 31), page->ui->chn19_31);
    QCOMPARE(page->pcmCaption(0), page->ui->label_28);
    QCOMPARE(page->pcmCaption(11), page->ui->label_56);
    QCOMPARE(page->pcmCaption(12), page->ui->label_58);
    for (int r = 0; r < gatewayForm::TdmLinks; ++r) {
        QCOMPARE(page->pcmCaption(r)->text(), QStringLiteral("PCM-%1").arg(r));
        for (int c = 0; c < gatewayForm::TdmSlots; ++c)
            QVERIFY(page->tdmLamp(r, c));
    }
    for (int r = 0; r < gatewayForm::SipCores; ++r) {
        QCOMPARE(page->sipCaption(r)->text(), QStringLiteral("DSP core-%1").arg(r));
        for (int c = 0; c < gatewayForm::SipChannels; ++c)
            QCOMPARE(page->sipLamp(r, c)->objectName(), QStringLiteral("chn4%1_%2").arg(r).arg(c));
    }
    for (int c = 0; c < gatewayForm::SipChannels; ++c)
        QCOMPARE(page->sipHeader(c)->objectName(), QStringLiteral("label4_%1").arg(c));
    // Outside the grids there is nothing.
    QVERIFY(!page->e1Lamp(16));
    // Ports and links end at 15, slots at 31, channels at 38. An index just past the end or below
    // 0 must give null rather than some other lamp.
    QVERIFY(!page->tdmLamp(16, 0));
    QVERIFY(!page->sipLamp(0, 39));
    QVERIFY(!page->sipLamp(-1, 0));
}

void TestGatewayFormPage::constructionState()
{
    // A second page, because init() has already changed the device id, the poll values and two of
    // the delays on the first.
    gatewayForm fresh(&gw, rest.get());
    fresh.ensureForm();
    QCOMPARE(fresh.device_id, -1);
    QCOMPARE(fresh.pr_type, 44);
    QCOMPARE(fresh.dev_role, 0);
    QVERIFY(!fresh.isAccessible());
    QVERIFY(!fresh.isPolling());
    // The timer is made when polling first starts, so a page on which nothing was selected has
    // none.
    QVERIFY(!fresh.pollTimer());
    // The page's own delays, as the product has them.
    QCOMPARE(fresh.delays().waitResendMs, 500);
    QCOMPARE(fresh.delays().linkNameMs, 500);
    QCOMPARE(fresh.delays().reloadSipLockMs, 10000);
    QCOMPARE(fresh.delays().subscrRetryMs, 100);
    QCOMPARE(fresh.delays().subscrStepMs, 200);
    QCOMPARE(fresh.delays().subscrReloadMs, 1000);
    QVERIFY(!fresh.isSfpView());
    QVERIFY(fresh.sipFirstBlockShown() && fresh.sipSecondBlockShown());
    QVERIFY(!fresh.sipSbsrData);
    QVERIFY(fresh.flgDelReady);
    // The form has five pages; the one for a lost connection is taken out, hence the index -1
    // below.
    QCOMPARE(fresh.ui->tabDeviceWidget->count(), 4);
    QCOMPARE(fresh.ui->tabDeviceWidget->currentIndex(), 0);
    QCOMPARE(fresh.ui->tabDeviceWidget->indexOf(fresh.ui->tab_lost_conn), -1);
    QVERIFY(fresh.ui->toolButton_confirm->isHidden());
    QCOMPARE(fresh.ui->label_3->text(), QStringLiteral("192.0.2.10"));
    SIPSubscrib *window = fresh.subscriberWindow();
    QVERIFY(window);
    // Without a parent it is a window of its own, and Qt does not destroy it as a child of the
    // page.
    QVERIFY(!window->parentWidget());
    QVERIFY(!(window->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!window->isVisible());
    // Building a page sends nothing.
    QVERIFY(fresh.listObjRest.isEmpty());
}

void TestGatewayFormPage::legendColours()
{
    // The legend has to match the lamps it explains. chn1_407 stands beside "E1 Up" and is
    // 0,255,0, the colour e1AndDChannelLamps() expects for code 10; chn1_408, "E1 Reset", is
    // 148,0,0, as for code 2.
    const QList<QPair<const char *, QColor>> legend = {
        {"chn1_407", QColor(0, 255, 0)},     {"chn1_408", QColor(148, 0, 0)},
        {"chn1_197", QColor(255, 0, 0)},     {"chn1_196", QColor(255, 97, 99)},
        {"chn1_198", QColor(198, 255, 198)}, {"chn1_195", QColor(255, 243, 115)},
        {"chn1_405", QColor(206, 206, 206)}, {"chn1_406", QColor(255, 255, 255)},
        {"chn1_21", QColor(198, 255, 198)},  {"chn1_22", QColor(0, 255, 0)},
        {"chn1_23", QColor(255, 0, 0)},      {"chn1_24", QColor(255, 243, 115)},
        {"chn1_25", QColor(156, 0, 255)},    {"chn1_26", QColor(0, 255, 255)},
        {"chn1_27", QColor(206, 206, 206)},  {"chn1_188", QColor(198, 255, 198)},
        {"chn1_189", QColor(0, 255, 0)},     {"chn1_190", QColor(0, 144, 0)},
        {"chn1_191", QColor(255, 0, 0)},     {"chn1_192", QColor(255, 243, 115)},
        {"chn1_193", QColor(0, 255, 255)},   {"chn1_194", QColor(206, 206, 206)},
    };
    for (const auto &entry : legend) {
        auto *indicator = page->findChild<Indicator *>(QLatin1String(entry.first));
        QVERIFY2(indicator, entry.first);
        QVERIFY2(rgb(indicator->color()) == rgb(entry.second), entry.first);
    }
}

void TestGatewayFormPage::subscriberWindowSignalsReachThePage()
{
    LogCapture log;
    SIPSubscrib *window = page->subscriberWindow();
    // Set by hand as if the window were open. The four signals must leave it at 1, while closing
    // the window brings it to 0.
    gw.subs_open = 1;
    emit window->sgnSaveSnd();
    emit window->sgnSaveDel();
    emit window->sgnSIPSubscrReload();
    emit window->sgnSaveAdd(4);
    QVERIFY(log.contains(QStringLiteral("sltSIPSubscrbChg")));
    QVERIFY(log.contains(QStringLiteral("sltSIPSubscrbDel")));
    QVERIFY(log.contains(QStringLiteral("sltSIPSubscrReload")));
    QVERIFY(log.contains(QStringLiteral("sltSIPSubscrbAdd 4")));
    QCOMPARE(gw.subs_open, quint8(1));
    window->show();
    window->close();
    QCOMPARE(gw.subs_open, quint8(0));
}

// --- polling -------------------------------------------------------------------

void TestGatewayFormPage::pollsOnlyTheSelectedPageOfAShownPage()
{
    LogCapture log;
    // Two units of 100 ms, which is the 200 expected of the timer below.
    page->pollInterval = 2;
    page->tabSelected(gatewayForm::PageParams);
    // The first request goes out at once, then one per interval.
    QCOMPARE(log.count(QStringLiteral("getDeviceParams")), 1);
    QVERIFY(page->isPolling());
    QVERIFY(page->pollTimer()->isActive());
    QCOMPARE(page->pollTimer()->interval(), 200);
    // One request at once and two from the timer, so the third proves that the timer repeats.
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, Params) >= 3, TransferWaitMs);
    QCOMPARE(server->count(Get, E1Ports), 0);

    // Switching the inner page: the E1 request at once, no more parameters.
    page->setCurrentPage(gatewayForm::PageE1);
    // Taken from the client's log, not from the server: a parameter request sent before the switch
    // may still reach the server afterwards, while the log shows a new one at the moment it is
    // made.
    const int paramsSent = log.count(QStringLiteral("getDeviceParams"));
    QCOMPARE(log.count(QStringLiteral("sendE1status")), 1);
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, E1Ports) >= 3, TransferWaitMs);
    QCOMPARE(log.count(QStringLiteral("getDeviceParams")), paramsSent);
    QCOMPARE(server->count(Get, SipChans), 0);

    // The TDM page also asks for the link names half a second later.
    page->setCurrentPage(gatewayForm::PageTdm);
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, TdmChans) >= 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, TdmNames) >= 1, TransferWaitMs);
    page->setCurrentPage(gatewayForm::PageSip);
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, SipChans) >= 1, TransferWaitMs);
    QCOMPARE(page->currentPage(), int(gatewayForm::PageSip));
}

void TestGatewayFormPage::hiddenPageDoesNotPoll()
{
    LogCapture log;
    // The page must be hidden before the selection, as tabSelected() looks at this when called: it
    // logs "tab not ready!" and makes neither a timer nor a request.
    page->hide();
    page->tabSelected(gatewayForm::PageE1);
    QVERIFY(log.contains(QStringLiteral("tab not ready!")));
    QVERIFY(!page->pollTimer());
    QVERIFY(!page->isPolling());
    QVERIFY(page->listObjRest.isEmpty());

    // Shown again, selecting the page starts polling.
    page->show();
    page->tabSelected(gatewayForm::PageE1);
    QVERIFY(page->isPolling());
    // Polling ends here, but the first request has gone out with tabSelected(), so the server
    // counts exactly one.
    page->stopRequests();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, E1Ports), 1, TransferWaitMs);
}

void TestGatewayFormPage::stopRequestsEndsPollingAtTheNextTick()
{
    page->tabSelected(gatewayForm::PageSip);
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, SipChans) >= 2, TransferWaitMs);
    page->stopRequests();
    // isPolling() turns false at once, while the timer runs on until its next tick finds polling
    // ended; hence the wait in the next line.
    QVERIFY(!page->isPolling());
    QTRY_VERIFY(!page->pollTimer()->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    // Read once the list is empty, so that no request is still on its way. Two poll periods later,
    // 2 x 1 x 100 = 200 ms, the number must be the same.
    const int sent = server->count(Get, SipChans);
    // Past the next tick the poll would have had.
    QVERIFY(timersDueWithin(2 * page->pollInterval * page->pollUnitMs));
    QVERIFY(settled());
    QCOMPARE(server->count(Get, SipChans), sent);

    // An index that is no inner page stops polling as well.
    page->tabSelected(gatewayForm::PageE1);
    QVERIFY(page->isPolling());
    page->tabSelected(7);
    QVERIFY(!page->isPolling());
    QTRY_VERIFY(!page->pollTimer()->isActive());
}

// --- parameters ----------------------------------------------------------------

void TestGatewayFormPage::parametersFillTheLabels()
{
    const QByteArray body = R"({"uptime":"3d 04:05:06","cpu_load":"17%","succs_calls":120,
        "norm_calls":98,"fail_calls":3,"total_mem":"512M","used_mem":"200M","total_mem_sd":"4G",
        "used_mem_sd":"1G","mc0_temp":"52C","mc1_temp":"49C","input_air":"31C","cpu_temp":"60C",
        "hw_address":"00:11:22:33:44:55","fw_vers":"2.7","eth1":1,"eth2":0,"ac0":1,"ac1":3})";
    answer(gatewayForm::PageParams, Params, body);

    // The fields differ in form. Counts, sizes and load are set in bold, while up time, address
    // and version stay plain. A temperature loses its C and gets a degree sign: "52C" becomes a
    // bold 52 followed by °C. Numbers for links and media cores turn into words: eth2 0 is Down,
    // ac0 1 Present, ac1 3 Started.
    const QList<QPair<QLabel *, QString>> expected = {
        {page->ui->labelUpTime_d, "3d 04:05:06"},
        {page->ui->labelCpuLoad_d, "<b>17%</b>"},
        {page->ui->label50_d, "<b>120</b>"},
        {page->ui->label51_d, "<b>98</b>"},
        {page->ui->label52_d, "<b>3</b>"},
        {page->ui->label58_d, "<b>512M</b>"},
        {page->ui->label59_d, "<b>200M</b>"},
        {page->ui->label510_d, "<b>4G</b>"},
        {page->ui->label511_d, "<b>1G</b>"},
        {page->ui->label514_d, QString::fromUtf8("<b>52</b>\u00B0C")},
        {page->ui->label515_d, QString::fromUtf8("<b>49</b>\u00B0C")},
        {page->ui->label516_d, QString::fromUtf8("<b>31</b>\u00B0C")},
        {page->ui->label517_d, QString::fromUtf8("<b>60</b>\u00B0C")},
        {page->ui->label_5, "00:11:22:33:44:55"},
        {page->ui->label_7, "2.7"},
        {page->ui->label518_d, "<b>Up</b>"},
        {page->ui->label519_d, "<b>Down</b>"},
        {page->ui->label512_d, "Present"},
        {page->ui->label513_d, "Started"},
    };
    for (const auto &e : expected)
        QCOMPARE(e.first->text(), e.second);
    // The description is shown with the parameters page.
    QVERIFY(!page->ui->groupBox_Descrpt->isHidden());
    QCOMPARE(page->ui->label_Descrpt->text(), QStringLiteral("rack 4"));
}

void TestGatewayFormPage::parameterValueRules_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    // An empty or missing temperature shows a dash padded with blanks before the degree sign; the
    // CPU temperature has a placeholder of its own, -.- with two blanks.
    QTest::newRow("empty temperature") << QByteArray(R"({"mc0_temp":""})") << "label514_d"
                                       << QString::fromUtf8("<b>-    </b>\u00B0C");
    QTest::newRow("empty cpu temperature") << QByteArray(R"({"cpu_temp":""})") << "label517_d"
                                           << QString::fromUtf8("<b>-.-  </b>\u00B0C");
    QTest::newRow("missing input air") << QByteArray(R"({"uptime":"1"})") << "label516_d"
                                       << QString::fromUtf8("<b>-    </b>\u00B0C");
    // A missing number gives an empty label, not "Down": that word belongs to a 0 that was really
    // sent, as in the next row.
    QTest::newRow("missing eth2") << QByteArray(R"({"uptime":"1"})") << "label519_d" << "";
    QTest::newRow("eth2 0") << QByteArray(R"({"eth2":0})") << "label519_d" << "<b>Down</b>";
    QTest::newRow("eth1 any non-zero") << QByteArray(R"({"eth1":5})") << "label518_d" << "<b>Up</b>";
    // Code 2 shows nothing, while the 9 of ac0 below, which lies outside the table, is shown as
    // the number itself.
    QTest::newRow("ac1 2") << QByteArray(R"({"ac1":2})") << "label513_d" << "";
    QTest::newRow("ac0 0") << QByteArray(R"({"ac0":0})") << "label512_d" << "None";
    QTest::newRow("ac0 outside the table") << QByteArray(R"({"ac0":9})") << "label512_d" << "9";
    QTest::newRow("string for a number") << QByteArray(R"({"succs_calls":"12"})") << "label50_d" << "";
    // 1e300 fits no 64-bit integer and leaves the label empty. The 5000000000 further down, though
    // past 32 bits, is a count and is shown in full.
    QTest::newRow("huge number") << QByteArray(R"({"fail_calls":1e300})") << "label52_d" << "";
    QTest::newRow("no calls") << QByteArray(R"({"fail_calls":0})") << "label52_d" << "<b>0</b>";
    QTest::newRow("large call count") << QByteArray(R"({"norm_calls":5000000000})") << "label51_d"
                                      << "<b>5000000000</b>";
    QTest::newRow("number for a text") << QByteArray(R"({"uptime":5})") << "labelUpTime_d" << "";
    // The value is put between bold tags, so its own angle brackets have to be escaped or the
    // label would read them as markup.
    QTest::newRow("markup shown as sent") << QByteArray(R"({"cpu_load":"<img src=x>"})")
                                          << "labelCpuLoad_d" << "<b>&lt;img src=x&gt;</b>";
    QTest::newRow("status other than wait") << QByteArray(R"({"status":"busy","fw_vers":"3.1"})")
                                            << "label_7" << "3.1";
}

void TestGatewayFormPage::parameterValueRules()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, label);
    QFETCH(QString, text);
    answer(gatewayForm::PageParams, Params, body);
    QCOMPARE(labelNamed(label)->text(), text);
}

void TestGatewayFormPage::emptyParametersChangeNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty body") << QByteArray();
    QTest::newRow("empty object") << QByteArray("{}");
    // The key is there, but inside an array; the parameters are read from an object at the top
    // level.
    QTest::newRow("array") << QByteArray(R"([{"uptime":"x"}])");
    QTest::newRow("not JSON") << QByteArray("uptime=5");
    // A refusal or an error object names no parameter: nothing is blanked.
    QTest::newRow("refusal") << QByteArray(R"({"status":"error"})");
    QTest::newRow("error object") << QByteArray(R"({"error":"device busy"})");
}

void TestGatewayFormPage::emptyParametersChangeNothing()
{
    QFETCH(QByteArray, body);
    // A good reply first gives the labels known values, so that blanking by the second reply would
    // be seen, and a link name lets the caption be checked too.
    answer(gatewayForm::PageParams, Params, R"({"uptime":"1d","fw_vers":"2.0","link_name":["A"]})");
    answer(gatewayForm::PageParams, Params, body);
    QCOMPARE(page->ui->labelUpTime_d->text(), QStringLiteral("1d"));
    QCOMPARE(page->ui->label_7->text(), QStringLiteral("2.0"));
    QCOMPARE(page->pcmCaption(0)->text(), QStringLiteral("A"));
}

void TestGatewayFormPage::linkNames()
{
    page->pcmCaption(3)->setText(QStringLiteral("keep"));
    page->pcmCaption(1)->setText(QStringLiteral("old"));
    // Three cases by index: a name is taken over, an empty name at 1 brings back the default
    // "PCM-1" in place of "old", and link 3, past the end of the list, keeps its text.
    answer(gatewayForm::PageParams, Params, R"({"link_name":["North","","South"]})");
    QCOMPARE(page->pcmCaption(0)->text(), QStringLiteral("North"));
    QCOMPARE(page->pcmCaption(1)->text(), QStringLiteral("PCM-1"));
    QCOMPARE(page->pcmCaption(2)->text(), QStringLiteral("South"));
    QCOMPARE(page->pcmCaption(3)->text(), QStringLiteral("keep"));

    // The link-name reply after a TDM request names the links the same way;
    // more names than links are ignored.
    QJsonArray names;
    // Twenty names for 16 links: L0 to L15 are used, L16 to L19 have no caption to go to.
    for (int i = 0; i < 20; ++i)
        names.append(QStringLiteral("L%1").arg(i));
    // The route has to stand before the TDM request, since that request starts the timer for the
    // link names.
    server->route(Get, TdmNames, 200,
                  QJsonDocument(QJsonObject{{"link_name", names}}).toJson(QJsonDocument::Compact));
    answer(gatewayForm::PageTdm, TdmChans, rowsJson({repeat(0, 32)}));
    // answer() may return before the names have even been asked for, so the last caption is polled
    // until it changes.
    QTRY_COMPARE_WITH_TIMEOUT(page->pcmCaption(15)->text(), QStringLiteral("L15"), TransferWaitMs);
    QCOMPARE(page->pcmCaption(3)->text(), QStringLiteral("L3"));

    // A "wait" object carries no names and changes nothing.
    server->route(Get, TdmNames, 200, R"({"status":"wait"})");
    const int before = server->count(Get, TdmNames);
    page->getTdmLinkName();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, TdmNames), before + 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    QCOMPARE(page->pcmCaption(0)->text(), QStringLiteral("L0"));
}

// --- lamp grids -------------------------------------------------------------------

void TestGatewayFormPage::e1AndDChannelLamps_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("e1");     // colour per port; "-" left alone
    QTest::addColumn<QStringList>("dc");
    QTest::addColumn<int>("shownPorts");

    const QString white = "255,255,255", grey = "206,206,206", green = "0,255,0", red = "255,0,0",
                  lightRed = "255,97,99", darkRed = "148,0,0", lightGreen = "198,255,198",
                  yellow = "255,243,115", black = "0,0,0", kept = "-";
    // Code by code: 10 green, 11 red, 0 white, 1 grey for E1; 2 light green, 3 yellow, 1 grey for
    // the D channel. The same number can mean different things in the two lists: 2 is dark red for
    // E1 in "down and reset" below.
    QTest::newRow("four ports") << QByteArray(R"({"E1":[10,11,0,1],"DC":[2,3,2,1]})")
                                << QStringList{green, red, white, grey}
                                << QStringList{lightGreen, yellow, lightGreen, grey} << 4;
    // 5, 3, 9, 15 and -1 have no colour, and their lamps keep the old one. They count as ports all
    // the same, so seven are shown.
    QTest::newRow("codes without colour") << QByteArray(R"({"E1":[10,10,5,3,9,15,-1],"DC":[]})")
                                          << QStringList{green, green, kept, kept, kept, kept, kept}
                                          << QStringList{kept, kept} << 7;
    QTest::newRow("down and reset") << QByteArray(R"({"E1":[12,13,14,2],"DC":[0,4]})")
                                    << QStringList{lightRed, lightRed, lightRed, darkRed}
                                    << QStringList{white, black, kept} << 4;
    // A D-channel code outside the table is dropped without taking a lamp: from 2, 9, 3 the 3
    // moves up to lamp 1 and lamp 2 stays unpainted. An unknown E1 code, by contrast, holds its
    // place.
    QTest::newRow("invalid D codes are skipped") << QByteArray(R"({"E1":[10,10,10],"DC":[2,9,3]})")
                                                 << QStringList{green, green, green}
                                                 << QStringList{lightGreen, yellow, kept} << 3;
    QTest::newRow("more than 16 ports") << QByteArray(R"({"E1":[10,10,10,10,10,10,10,10,10,10,10,10,10,10,10,11,11,11]})")
                                        << QStringList{green} << QStringList{kept} << 16;
    // Before each row a good reply showed five ports. D-channel states
    // without an "E1" list: the gateway has no E1 ports, all are hidden.
    QTest::newRow("no E1 key") << QByteArray(R"({"DC":[2]})") << QStringList{kept}
                               << QStringList{lightGreen} << 0;
    // A reply without port states leaves them as they were.
    QTest::newRow("error object") << QByteArray(R"({"status":"error"})") << QStringList{kept}
                                  << QStringList{kept} << 5;
    QTest::newRow("empty object") << QByteArray("{}") << QStringList{kept} << QStringList{kept} << 5;
    QTest::newRow("empty body") << QByteArray() << QStringList{kept} << QStringList{kept} << 5;
    QTest::newRow("not JSON") << QByteArray("E1=10") << QStringList{kept} << QStringList{kept} << 5;
    // Empty lists are an answer: the gateway reports no ports, so all are hidden, unlike the empty
    // object above, which reports nothing.
    QTest::newRow("no ports at all") << QByteArray(R"({"E1":[],"DC":[]})") << QStringList{kept}
                                     << QStringList{kept} << 0;
}

void TestGatewayFormPage::e1AndDChannelLamps()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, e1);
    QFETCH(QStringList, dc);
    QFETCH(int, shownPorts);
    // Five visible ports are the state that a reply without port data must preserve; the expected
    // 5 in the table comes from here.
    answer(gatewayForm::PageE1, E1Ports, R"({"E1":[10,10,10,10,10],"DC":[2,2,2,2,2]})");
    paintAllLamps(Marker);
    LogCapture log;
    answer(gatewayForm::PageE1, E1Ports, body);
    for (int p = 0; p < e1.size(); ++p)
        QCOMPARE(rgb(page->e1Lamp(p)->color()), e1.at(p) == "-" ? rgb(Marker) : e1.at(p));
    for (int p = 0; p < dc.size(); ++p)
        QCOMPARE(rgb(page->dChannelLamp(p)->color()), dc.at(p) == "-" ? rgb(Marker) : dc.at(p));
    for (int p = 0; p < gatewayForm::E1Ports; ++p) {
        const bool shown = p < shownPorts;
        QCOMPARE(!page->e1Lamp(p)->isHidden(), shown);
        QCOMPARE(!page->dChannelLamp(p)->isHidden(), shown);
        QCOMPARE(!page->e1Header(p)->isHidden(), shown);
    }
    // Seventeen commas mean at least 18 codes, which one body in the table has; it alone must log
    // port 16, the first past the grid.
    QCOMPARE(log.contains(QStringLiteral("bad port  16")), body.count(',') >= 17);
}

void TestGatewayFormPage::tdmGrid_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("shownRows");
    QTest::addColumn<QString>("counters");
    QTest::addColumn<QList<int>>("cell");      // link, slot, expected code colour index
    // 10 idle, 5 active, 3 blocked and 4 busy channels make 22; ten of code 6 fill the row to 32.
    // Code 6 enters no counter, so the text adds up to 22 although 64 channels arrive.
    QList<int> example = repeat(0, 10) + repeat(1, 5) + repeat(2, 3) + repeat(3, 4);
    example += repeat(6, 32 - example.size());
    QTest::newRow("two links") << rowsJson({example, repeat(6, 32)}) << 2
                               << "Free: 10  Busy: 4  Active: 5  Block: 3" << QList<int>{0, 10, 1};
    // The codes are laid out in one run of 32 per link, whatever the rows of the reply. The first
    // row has 31, so the 5 that opens the second lands on link 0, slot 31, and the 1 after it on
    // link 1.
    QTest::newRow("short row shifts the next") << rowsJson({repeat(4, 31), {5, 1}}) << 2
                                               << "Free: 0  Busy: 0  Active: 1  Block: 0"
                                               << QList<int>{0, 31, 5};
    QList<QList<int>> many;
    // One row more than the grid has: 16 x 32 = 512 are counted as busy, the seventeenth row is
    // not.
    for (int i = 0; i < 17; ++i)
        many << repeat(3, 32);
    QTest::newRow("seventeen links") << rowsJson(many) << 16
                                     << "Free: 0  Busy: 512  Active: 0  Block: 0" << QList<int>{15, 31, 3};
    QTest::newRow("two thousand links") << rowsJson(QVector<QList<int>>(2000, repeat(3, 32)).toList()) << 16
                                        << "Free: 0  Busy: 512  Active: 0  Block: 0" << QList<int>{15, 31, 3};
    // 7, -1 and 99 are no channel codes: their lamps stay as they were, and just the 0 in the
    // fourth place is counted.
    QTest::newRow("unknown codes") << rowsJson({{7, -1, 99, 0}}) << 1
                                   << "Free: 1  Busy: 0  Active: 0  Block: 0" << QList<int>{0, 0, -1};
    // Before each row a good reply showed three links; a reply without
    // channel states leaves lamps and counters as they were.
    QTest::newRow("object other than wait") << QByteArray(R"({"status":"ok"})") << 3 << "kept"
                                            << QList<int>{0, 0, -1};
    QTest::newRow("empty body") << QByteArray() << 3 << "kept" << QList<int>{0, 0, -1};
    QTest::newRow("no links") << QByteArray("[]") << 0 << "Free: 0  Busy: 0  Active: 0  Block: 0"
                              << QList<int>{0, 0, -1};
}

void TestGatewayFormPage::tdmGrid()
{
    QFETCH(QByteArray, body);
    QFETCH(int, shownRows);
    QFETCH(QString, counters);
    QFETCH(QList<int>, cell);
    // The index is the code: 0 idle, 1 active, 2 blocked, 3 busy, 4 sync, 5 signal, 6 not used, in
    // the colours of the TDM legend. The SIP grid numbers its states differently: there 3 is
    // blocked.
    const QList<QColor> colours = {QColor(198, 255, 198), QColor(0, 255, 0), QColor(255, 0, 0),
                                   QColor(255, 243, 115), QColor(156, 0, 255), QColor(0, 255, 255),
                                   QColor(206, 206, 206)};
    // Three links in code 6 are the earlier state; the rows of the table that expect 3 shown links
    // and "kept" rely on it and on the text set below.
    answer(gatewayForm::PageTdm, TdmChans, rowsJson({repeat(6, 32), repeat(6, 32), repeat(6, 32)}));
    page->ui->label_TDMcnt->setText(QStringLiteral("kept"));
    paintAllLamps(Marker);
    LogCapture log;
    answer(gatewayForm::PageTdm, TdmChans, body);
    QCOMPARE(page->ui->label_TDMcnt->text(), counters);
    const QColor expected = cell.at(2) < 0 ? Marker : colours.at(cell.at(2));
    QCOMPARE(rgb(page->tdmLamp(cell.at(0), cell.at(1))->color()), rgb(expected));
    for (int r = 0; r < gatewayForm::TdmLinks; ++r) {
        const bool shown = r < shownRows;
        QCOMPARE(!page->pcmCaption(r)->isHidden(), shown);
        QCOMPARE(!page->tdmLamp(r, 0)->isHidden(), shown);
        QCOMPARE(!page->tdmLamp(r, 31)->isHidden(), shown);
    }
    // Sixteen links are shown for the oversized replies with 17 and 2000 rows, and in those index
    // 16 is the first without a place.
    QCOMPARE(log.contains(QStringLiteral("bad channel  16")), shownRows == 16);
}

void TestGatewayFormPage::sipGrid_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("sfp");
    QTest::addColumn<int>("shownCores");
    QTest::addColumn<int>("core0Channels");
    QTest::addColumn<int>("headers");
    // Cores appear in blocks: one row shows core 0 with 32 channels, two to six rows show cores 0
    // to 5 with 39, seven and more show all twelve. The table has a case on each side of these
    // limits.
    QTest::newRow("none") << 0 << false << 0 << 0 << 0;
    QTest::newRow("one core") << 1 << false << 1 << 32 << 32;
    QTest::newRow("two cores") << 2 << false << 6 << 39 << 39;
    QTest::newRow("six cores") << 6 << false << 6 << 39 << 39;
    QTest::newRow("seven cores") << 7 << false << 12 << 39 << 39;
    QTest::newRow("twelve cores") << 12 << false << 12 << 39 << 39;
    QTest::newRow("converter, one core") << 1 << true << 1 << 32 << 32;
    // With a second core the middle block brings headers 32 to 38 back,
    // converter view or not.
    QTest::newRow("converter, two cores") << 2 << true << 6 << 39 << 39;
    QTest::newRow("converter, seven cores") << 7 << true << 12 << 39 << 39;
}

void TestGatewayFormPage::sipGrid()
{
    QFETCH(int, rows);
    QFETCH(bool, sfp);
    QFETCH(int, shownCores);
    QFETCH(int, core0Channels);
    QFETCH(int, headers);
    if (sfp)
        page->setViewSFP();
    // Each core reports idle, G.711, G.729, blocked and busy channels once,
    // the rest not used.
    QList<QList<int>> reply;
    // Channels 0 to 5 carry codes 0 to 5, then 26 of code 6 fill up to 32. With more than one
    // core, seven of code 7 follow, for 39 channels.
    for (int k = 0; k < rows; ++k)
        reply << (QList<int>{0, 1, 2, 3, 4, 5} + repeat(6, 32 - 6) + (rows > 1 ? repeat(7, 7) : QList<int>()));
    answer(gatewayForm::PageSip, SipChans, rowsJson(reply));
    // Each core adds one idle, one blocked and one busy channel and two active ones, G.711 and
    // G.729. For two cores that is Free 2, Busy 2, Active 4, Block 2; codes 5 to 7 are not
    // counted.
    QCOMPARE(page->ui->label_SIPcnt->text(), QStringLiteral("Free: %1  Busy: %1  Active: %2  Block: %1")
                                             .arg(rows).arg(2 * rows));
    for (int k = 0; k < gatewayForm::SipCores; ++k) {
        const bool shown = k < shownCores;
        QCOMPARE(!page->sipCaption(k)->isHidden(), shown);
        for (int c = 0; c < gatewayForm::SipChannels; ++c) {
            // The width limit concerns core 0 alone; another core that is shown has all 39 lamps.
            const bool lampShown = shown && (k > 0 || c < core0Channels);
            QCOMPARE(!page->sipLamp(k, c)->isHidden(), lampShown);
        }
    }
    for (int c = 0; c < gatewayForm::SipChannels; ++c)
        QCOMPARE(!page->sipHeader(c)->isHidden(), c < headers);
    if (rows > 0) {
        // Channel 2 holds code 2, the dark green of G.729; it is read on the last core sent, to
        // show that the painting reaches it.
        QCOMPARE(rgb(page->sipLamp(rows - 1, 2)->color()), QStringLiteral("0,144,0"));
        QCOMPARE(rgb(page->sipLamp(0, 5)->color()), QStringLiteral("0,255,255"));
    }
}

// Thousands of rows beyond the grids: one line for the rows and one for
// the cells of each reply.
void TestGatewayFormPage::oversizedChannelRepliesWriteOneLinePerKind()
{
    LogCapture log;
    // 2000 rows less 16 links leave 1984, the first of them row 16, hence "16 and 1983 more".
    // Their cells are 1984 x 32 = 63488.
    answer(gatewayForm::PageTdm, TdmChans, rowsJson(QVector<QList<int>>(2000, repeat(3, 32)).toList()));
    QCOMPARE(log.count(QStringLiteral("bad channel")), 1);
    QVERIFY(log.contains(QStringLiteral("bad channel  16 and 1983 more rows of this reply")));
    QCOMPARE(log.count(QStringLiteral("cells beyond the grid ignored")), 1);
    QVERIFY(log.contains(QStringLiteral("cells beyond the grid ignored: %1").arg(1984 * 32)));

    log.clear();
    // 12 cores x 39 channels are counted as active, 468 in all. 2000 - 12 = 1988 rows are left
    // over, with 1988 x 39 = 77532 cells.
    answer(gatewayForm::PageSip, SipChans, rowsJson(QVector<QList<int>>(2000, repeat(1, 39)).toList()));
    QCOMPARE(page->ui->label_SIPcnt->text(), QStringLiteral("Free: 0  Busy: 0  Active: %1  Block: 0").arg(12 * 39));
    QCOMPARE(log.count(QStringLiteral("rows beyond the last core of this reply")), 1);
    QVERIFY(log.contains(QStringLiteral("Undefine 1988 rows beyond the last core of this reply")));
    QCOMPARE(log.count(QStringLiteral("cells beyond the grid ignored")), 1);
    QVERIFY(log.contains(QStringLiteral("cells beyond the grid ignored: %1").arg(1988 * 39)));
}

void TestGatewayFormPage::unreadableNumbersShowNoRealCode_data()
{
    QTest::addColumn<QString>("site");
    QTest::addColumn<QByteArray>("hostile");       // as sent; empty: the key is missing
    // Fragments of raw JSON, put into the reply as they stand. -4294967296 is minus 2 to the 32nd,
    // which cut to 32 bits would come out as 0, the very code that must not appear.
    const QList<QPair<const char *, QByteArray>> inArrays{
        {"text", R"("7")"}, {"fraction", "1.5"}, {"1e10", "1e10"}, {"-2^32", "-4294967296"}, {"null", "null"}};
    for (const char *site : {"E1", "DC", "TDM", "SIP"})
        for (const auto &h : inArrays)
            QTest::addRow("%s %s", site, h.first) << QString::fromLatin1(site) << h.second;
    // The parameters are 64-bit: 1e10 is a count like any other there.
    const QList<QPair<const char *, QByteArray>> inParams{
        {"missing", ""}, {"text", R"("7")"}, {"fraction", "1.5"}, {"1e300", "1e300"}, {"null", "null"}};
    for (const char *site : {"succs_calls", "eth1", "ac0"})
        for (const auto &h : inParams)
            QTest::addRow("%s %s", site, h.first) << QString::fromLatin1(site) << h.second;
}

// A state code or device number that cannot be read is never shown as the
// real code 0: no lamp is coloured "Not Installed" or "Idle", no counter
// counts it, and no label reads 0 calls, "Down" or "None". One log line.
void TestGatewayFormPage::unreadableNumbersShowNoRealCode()
{
    QFETCH(QString, site);
    QFETCH(QByteArray, hostile);
    const QString green = "0,255,0", lightGreen = "198,255,198", yellow = "255,243,115";
    const QString kept = rgb(Marker);
    paintAllLamps(Marker);
    LogCapture log;
    if (site == QLatin1String("E1")) {
        // An unreadable E1 code keeps its port: lamp 1 is shown with the old colour, the 10 after
        // it goes to lamp 2, and port 3 is hidden because three codes came.
        answer(gatewayForm::PageE1, E1Ports, R"({"E1":[10,)" + hostile + R"(,10],"DC":[2,2,2]})");
        QCOMPARE(rgb(page->e1Lamp(0)->color()), green);
        QCOMPARE(rgb(page->e1Lamp(1)->color()), kept);
        QCOMPARE(rgb(page->e1Lamp(2)->color()), green);
        QVERIFY(!page->e1Lamp(1)->isHidden());
        QVERIFY(page->e1Lamp(3)->isHidden());
    } else if (site == QLatin1String("DC")) {
        answer(gatewayForm::PageE1, E1Ports, R"({"E1":[10,10,10],"DC":[2,)" + hostile + R"(,3]})");
        // Skipped as a code outside the table: the next code takes its lamp.
        QCOMPARE(rgb(page->dChannelLamp(0)->color()), lightGreen);
        QCOMPARE(rgb(page->dChannelLamp(1)->color()), yellow);
        QCOMPARE(rgb(page->dChannelLamp(2)->color()), kept);
    } else if (site == QLatin1String("TDM") || site == QLatin1String("SIP")) {
        const bool tdm = site == QLatin1String("TDM");
        answer(tdm ? gatewayForm::PageTdm : gatewayForm::PageSip, tdm ? TdmChans : SipChans,
               "[[1," + hostile + ",1]]");
        // The two readable codes 1 are counted, the one between them is not, so Free stays 0.
        QCOMPARE((tdm ? page->ui->label_TDMcnt : page->ui->label_SIPcnt)->text(),
                 QStringLiteral("Free: 0  Busy: 0  Active: 2  Block: 0"));
        // A pointer to the accessor lets one set of checks serve both grids. Code 1 is active and
        // green in both.
        Indicator *(gatewayForm::*lamp)(int, int) const = tdm ? &gatewayForm::tdmLamp : &gatewayForm::sipLamp;
        QCOMPARE(rgb((page.get()->*lamp)(0, 0)->color()), green);
        QCOMPARE(rgb((page.get()->*lamp)(0, 1)->color()), kept);
        QCOMPARE(rgb((page.get()->*lamp)(0, 2)->color()), green);
    } else {
        // For the "missing" rows this stays empty. fw_vers is sent beside it to show that one bad
        // number does not spoil the rest of the reply.
        const QByteArray member = hostile.isEmpty() ? QByteArray() : ",\"" + site.toLatin1() + "\":" + hostile;
        answer(gatewayForm::PageParams, Params, R"({"fw_vers":"2.7")" + member + "}");
        QLabel *label = site == QLatin1String("succs_calls") ? page->ui->label50_d
                        : site == QLatin1String("eth1")      ? page->ui->label518_d
                                                             : page->ui->label512_d;
        QCOMPARE(label->text(), QString());
        QCOMPARE(page->ui->label_7->text(), QStringLiteral("2.7"));
    }
    // One line for the reply, not one per number: in the parameter rows the other counters and
    // states are missing as well.
    QCOMPARE(log.count(QStringLiteral("could not be read")), 1);
}

void TestGatewayFormPage::sipRowsKeepTheirColoursWhenFewerArrive()
{
    // Code 3 is blocked and red in the SIP grid; this colour serves as the trace of the first
    // reply through all that follows.
    QList<QList<int>> all;
    for (int k = 0; k < 12; ++k)
        all << repeat(3, 39);
    answer(gatewayForm::PageSip, SipChans, rowsJson(all));
    // A failed or empty reply changes nothing.
    answer(gatewayForm::PageSip, SipChans, QByteArray());
    QVERIFY(!page->sipLamp(11, 38)->isHidden());
    QCOMPARE(rgb(page->sipLamp(11, 38)->color()), QStringLiteral("255,0,0"));
    // An empty list: the gateway reports no channels.
    answer(gatewayForm::PageSip, SipChans, QByteArray("[]"));
    QVERIFY(page->sipLamp(11, 38)->isHidden());
    QVERIFY(page->sipHeader(0)->isHidden());
    QVERIFY(!page->sipFirstBlockShown() && !page->sipSecondBlockShown());

    // Seven cores bring back both blocks, so twelve are visible. Cores 0 to 6 are repainted; 7 to
    // 11 show the red of the first reply, since hiding them did not change their colour.
    QList<QList<int>> seven;
    for (int k = 0; k < 7; ++k)
        seven << repeat(0, 39);
    answer(gatewayForm::PageSip, SipChans, rowsJson(seven));
    for (int k = 0; k < 12; ++k)
        QVERIFY(!page->sipCaption(k)->isHidden());
    QCOMPARE(rgb(page->sipLamp(6, 0)->color()), QStringLiteral("198,255,198"));
    QCOMPARE(rgb(page->sipLamp(7, 0)->color()), QStringLiteral("255,0,0"));
    QCOMPARE(rgb(page->sipLamp(11, 38)->color()), QStringLiteral("255,0,0"));
}

// --- views and buttons -----------------------------------------------------------------

void TestGatewayFormPage::sfpView()
{
    page->setViewSFP();
    QVERIFY(page->isSfpView());
    QCOMPARE(page->ui->label_9->text(), QStringLiteral("SFP VoIP converter"));
    QVERIFY(page->ui->groupBox_Mediacore->isHidden());
    const QList<QLabel *> gone = {page->ui->label514_t, page->ui->label514_d, page->ui->label515_t,
                                  page->ui->label515_d, page->ui->label516_t, page->ui->label516_d,
                                  page->ui->label519_t, page->ui->label519_d, page->ui->label510_t,
                                  page->ui->label510_d, page->ui->label511_t, page->ui->label511_d};
    for (QLabel *row : gone)
        QVERIFY(row->isHidden());
    QVERIFY(!page->ui->label517_t->isHidden());
    // Parameters that carry values for those rows bring none of them back:
    // no value stands without its caption.
    answer(gatewayForm::PageParams, Params,
           R"({"eth1":1,"eth2":1,"total_mem_sd":"8G","used_mem_sd":"2G","mc0_temp":"40C"})");
    for (QLabel *row : gone)
        QVERIFY(row->isHidden());
    QCOMPARE(page->ui->label518_d->text(), QStringLiteral("<b>Up</b>"));
    QVERIFY(!page->ui->label518_d->isHidden());
}

void TestGatewayFormPage::clearDevParamsAndRefill()
{
    answer(gatewayForm::PageParams, Params,
           R"({"uptime":"2h","cpu_load":"5%","hw_address":"aa:bb","fw_vers":"1.0","ac0":1})");
    // Up time, address and version have placeholders of their own; the other values all go back to
    // a plain dash. The reply sent afterwards shows that a cleared page can be filled again.
    page->clearDevParams();
    QCOMPARE(page->ui->labelUpTime_d->text(), QStringLiteral("--:--:--"));
    for (QLabel *value : {page->ui->labelCpuLoad_d, page->ui->label50_d, page->ui->label51_d, page->ui->label52_d,
                          page->ui->label58_d, page->ui->label59_d, page->ui->label510_d, page->ui->label511_d,
                          page->ui->label514_d, page->ui->label515_d, page->ui->label516_d, page->ui->label517_d,
                          page->ui->label518_d, page->ui->label519_d, page->ui->label512_d, page->ui->label513_d})
        QCOMPARE(value->text(), QStringLiteral("-"));
    QCOMPARE(page->ui->label_5->text(), QStringLiteral("XX:XX:XX:XX:XX:XX"));
    QCOMPARE(page->ui->label_7->text(), QStringLiteral("X.X"));
    answer(gatewayForm::PageParams, Params, R"({"uptime":"3h","fw_vers":"1.1"})");
    QCOMPARE(page->ui->labelUpTime_d->text(), QStringLiteral("3h"));
    QCOMPARE(page->ui->label_7->text(), QStringLiteral("1.1"));
}

void TestGatewayFormPage::toolButtonsByRole_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("user");
    QTest::addColumn<QString>("enabled");   // r role, w web, l reload, s subscribers
    QTest::addColumn<bool>("readOnly");
    // The role is read by its highest bit: 4 configuration, 2 management, 1 view. Configuration or
    // management gives reload and subscribers, view gives subscribers read-only, and 0 gives
    // nothing. The role and web buttons need configuration and user 2 together: 7 with user 5 has
    // just "ls", and so has 3 with user 2.
    QTest::newRow("7, user 2") << 7 << 2 << "rwls" << false;
    QTest::newRow("7, user 5") << 7 << 5 << "ls" << false;
    QTest::newRow("4, user 5") << 4 << 5 << "ls" << false;
    QTest::newRow("6, user 2: configuration decides") << 6 << 2 << "rwls" << false;
    QTest::newRow("5, user 5: configuration before view") << 5 << 5 << "ls" << false;
    QTest::newRow("3, user 2: management before view") << 3 << 2 << "ls" << false;
    QTest::newRow("2, user 5") << 2 << 5 << "ls" << false;
    QTest::newRow("1, user 2") << 1 << 2 << "s" << true;
    QTest::newRow("0, user 2") << 0 << 2 << "" << true;
}

void TestGatewayFormPage::toolButtonsByRole()
{
    QFETCH(int, role);
    QFETCH(int, user);
    QFETCH(QString, enabled);
    QFETCH(bool, readOnly);
    // Start from the opposite state, so that every button is really set.
    page->dev_role = 7;
    page->enToolButton(2);
    page->dev_role = role;
    page->enToolButton(user);
    QCOMPARE(page->ui->toolButton_role->isEnabled(), enabled.contains('r'));
    QCOMPARE(page->ui->toolButton_WEB->isEnabled(), enabled.contains('w'));
    QCOMPARE(page->ui->toolButton_reloadSIP->isEnabled(), enabled.contains('l'));
    QCOMPARE(page->ui->toolButton_subscribe->isEnabled(), enabled.contains('s'));
    QCOMPARE(page->subscriberWindow()->isReadOnly(), readOnly);
}

void TestGatewayFormPage::settingsApplied_data()
{
    QTest::addColumn<bool>("common");
    QTest::addColumn<int>("interval");
    QTest::newRow("gateway interval") << false << 6;
    QTest::newRow("common interval") << true << 9;
}

void TestGatewayFormPage::settingsApplied()
{
    QFETCH(bool, common);
    QFETCH(int, interval);
    SettingDialog settings;
    settings.settings().fontSize = 13;
    settings.settings().treeIconSize = 1;
    settings.settings().copySipPassName = true;
    // flagInterval picks between the two: when set, the common 9 is used, otherwise the gateway's
    // own 6. They differ, so the result tells which was taken.
    settings.settings().flagInterval = common;
    settings.settings().commonInterval = 9;
    settings.settings().gatInterval = 6;
    page->applySettings(&settings);
    QCOMPARE(page->font().pointSize(), 13);
    // treeIconSize 1 gives 18 x 18 icons, so it is not a size in pixels.
    for (QToolButton *b : {page->ui->toolButton_confirm, page->ui->toolButton_WEB, page->ui->toolButton_role,
                           page->ui->toolButton_reloadSIP, page->ui->toolButton_subscribe})
        QCOMPARE(b->iconSize(), QSize(18, 18));
    QVERIFY(page->copySipPassName);
    QCOMPARE(page->pollInterval, interval);
    page->applySettings(nullptr);
    QCOMPARE(page->pollInterval, interval);
}

void TestGatewayFormPage::descriptionAndDeviceDesc()
{
    page->descriptionWork(QStringLiteral("first"));
    // An empty description hides the box and the label but leaves the old text in the label, so
    // visibility has to be checked, not the text.
    page->descriptionWork(QString());
    QVERIFY(page->ui->groupBox_Descrpt->isHidden());
    QVERIFY(page->ui->label_Descrpt->isHidden());
    QCOMPARE(page->ui->label_Descrpt->text(), QStringLiteral("first"));
    page->descriptionWork(QStringLiteral("second"));
    QVERIFY(!page->ui->groupBox_Descrpt->isHidden());
    QCOMPARE(page->ui->label_Descrpt->text(), QStringLiteral("second"));

    // setDeviceDesc() touches the window title for a detached page alone; before that, the title
    // read here has to survive the call.
    const QString title = page->windowTitle();
    page->setDeviceDesc(&gw);
    QCOMPARE(page->ui->label->text(), QStringLiteral("Site\\gw-north"));
    QCOMPARE(page->ui->label_3->text(), QStringLiteral("192.0.2.10"));
    QCOMPARE(page->title, QStringLiteral("Site\\gw-north"));
    QCOMPARE(page->windowTitle(), title);
    page->detached = true;
    gw.ip = QHostAddress(QStringLiteral("192.0.2.11"));
    page->setDeviceDesc(&gw);
    QCOMPARE(page->windowTitle(), QStringLiteral("Site\\gw-north : 192.0.2.11"));

    // Closing the page's window stops polling and ends the detached state.
    page->tabSelected(gatewayForm::PageParams);
    page->close();
    QVERIFY(!page->isPolling());
    QVERIFY(!page->detached);
}

void TestGatewayFormPage::serviceTextsShowLiterally()
{
    // Texts of the service and the device with tags, an entity, a link and
    // an image of a local file: every label shows them as they came.
    const QString tags = QStringLiteral("<b>x</b> &amp; <a href=\"http://127.0.0.1/\">y</a><img src=\"/tmp/z.png\">");
    // A different last letter in each field shows up a value that lands in another field's label.
    QJsonObject params{{"uptime", tags + "u"}, {"hw_address", tags + "h"}, {"fw_vers", tags + "f"},
                       {"cpu_load", tags + "c"}, {"link_name", QJsonArray{tags + "l"}}};
    answer(gatewayForm::PageParams, Params, QJsonDocument(params).toJson());
    QCOMPARE(page->ui->labelUpTime_d->text(), tags + "u");
    QCOMPARE(page->ui->label_5->text(), tags + "h");
    QCOMPARE(page->ui->label_7->text(), tags + "f");
    QCOMPARE(page->pcmCaption(0)->text(), tags + "l");
    // text() returns what was set whatever the format, so the comparisons above cannot show how it
    // is drawn; the plain format has to be checked by itself.
    for (QLabel *label : {page->ui->labelUpTime_d, page->ui->label_5, page->ui->label_7, page->pcmCaption(0)})
        QCOMPARE(label->textFormat(), Qt::PlainText);
    // A bold value keeps its bold, the text inside escaped.
    QCOMPARE(page->ui->labelCpuLoad_d->text(), QStringLiteral("<b>%1</b>").arg((tags + "c").toHtmlEscaped()));

    page->descriptionWork(tags + "d");
    QCOMPARE(page->ui->label_Descrpt->text(), tags + "d");
    QCOMPARE(page->ui->label_Descrpt->textFormat(), Qt::PlainText);

    gw.name = tags;
    page->setDeviceDesc(&gw);
    QVERIFY(page->ui->label->text().endsWith(tags));
    QCOMPARE(page->ui->label->textFormat(), Qt::PlainText);
}

void TestGatewayFormPage::acknowledgeLostConnection()
{
    page->setCurrentPage(gatewayForm::PageSip);
    // Disabled by hand, as the state from which the acknowledgement must bring the tabs back, on
    // the first page.
    page->ui->tabDeviceWidget->setEnabled(false);
    page->sltAcknowlageLostConnGateway();
    QCOMPARE(page->ui->tabDeviceWidget->currentWidget(), page->ui->tab);
    QCOMPARE(page->ui->tabDeviceWidget->count(), 4);
    QVERIFY(page->ui->tabDeviceWidget->isEnabled());
    // A page counted as lost stays disabled.
    page->statusFlags |= DeviceFlagConnectionLost;
    page->ui->tabDeviceWidget->setEnabled(false);
    page->sltAcknowlageLostConnGateway();
    QVERIFY(!page->ui->tabDeviceWidget->isEnabled());
    QVERIFY(page->logEvent());
}

// --- bad replies -----------------------------------------------------------------------------

void TestGatewayFormPage::garbageRepliesAreHarmless_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("path");
    QTest::newRow("parameters") << int(gatewayForm::PageParams) << Params;
    QTest::newRow("E1") << int(gatewayForm::PageE1) << E1Ports;
    QTest::newRow("TDM and link names") << int(gatewayForm::PageTdm) << TdmChans;
    QTest::newRow("SIP") << int(gatewayForm::PageSip) << SipChans;
}

void TestGatewayFormPage::garbageRepliesAreHarmless()
{
    QFETCH(int, tab);
    QFETCH(QString, path);
    // Broken JSON, wrong types at the top level, the expected keys with wrong values inside, and
    // numbers that are fractions or far out of range. Each of the four pages gets all eleven
    // bodies, including those shaped for another page.
    const QList<QByteArray> junk = {
        "garbage", "[1,2", "null", "42", "\"text\"", "{\"E1\":\"x\",\"DC\":{}}",
        "{\"E1\":[\"a\",null,{},[],1e300,-1e300,3.5],\"DC\":[1e300,\"2\",-3]}",
        "[[\"x\",null,{}],{},5,\"row\",[1e300,-1e300,2.5,99999999999]]",
        "{\"status\":7,\"link_name\":{\"0\":\"x\"}}", "{\"status\":[\"wait\"]}",
        "{\"link_name\":[1,null,[\"a\"],{}]}",
    };
    const QSet<QString> allowed = {rgb(Marker), "255,255,255", "206,206,206", "148,0,0", "0,255,0",
                                   "255,0,0", "255,97,99", "198,255,198", "255,243,115", "0,0,0",
                                   "156,0,255", "0,255,255", "0,144,0"};
    paintAllLamps(Marker);
    for (const QByteArray &body : junk) {
        server->route(Get, TdmNames, 200, body);
        answer(tab, path, body);
        // A failed wait inside answer() returns from answer() alone, so without this the loop
        // would go on with a page in an unknown state.
        if (QTest::currentTestFailed())
            return;
        if (tab == gatewayForm::PageTdm) {
            // The link-name reply, without waiting for its timer.
            page->getTdmLinkName();
            QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
        }

        // Every lamp shows a colour of its tables or the one it had.
        for (int p = 0; p < gatewayForm::E1Ports; ++p) {
            QVERIFY2(allowed.contains(rgb(page->e1Lamp(p)->color())), body);
            QVERIFY2(allowed.contains(rgb(page->dChannelLamp(p)->color())), body);
        }
        for (int r = 0; r < gatewayForm::TdmLinks; ++r)
            for (int c = 0; c < gatewayForm::TdmSlots; ++c)
                QVERIFY2(allowed.contains(rgb(page->tdmLamp(r, c)->color())), body);
        for (int r = 0; r < gatewayForm::SipCores; ++r)
            for (int c = 0; c < gatewayForm::SipChannels; ++c)
                QVERIFY2(allowed.contains(rgb(page->sipLamp(r, c)->color())), body);
        for (int r = 0; r < gatewayForm::TdmLinks; ++r)
            QVERIFY2(!page->pcmCaption(r)->text().isEmpty(), body);
    }
    // No "wait" among them, so nothing is sent again.
    QVERIFY(timersDueWithin(4 * ShortDelayMs));
    QVERIFY(settled());
    QCOMPARE(server->count(Get, path), junk.size());
    // Two name requests per body: one from the timer that the TDM request starts, one from the
    // direct call above. Eleven bodies make 22.
    if (tab == gatewayForm::PageTdm)
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, TdmNames), 2 * junk.size(), TransferWaitMs);
}

void TestGatewayFormPage::failedGetLeavesLampsAsTheyWere()
{
    // Two visible green ports; the 500 reply that follows carries two codes 11, which would turn
    // them red if its body were used.
    answer(gatewayForm::PageE1, E1Ports, R"({"E1":[10,10],"DC":[2,2]})");
    QVERIFY(!page->e1Lamp(1)->isHidden());
    // A server error: the handler gets an empty body within the allowance.
    // The lamps keep what the last good reply showed.
    answer(gatewayForm::PageE1, E1Ports, R"({"E1":[11,11]})", 500);
    // The one failed GET has taken one from the allowance.
    QCOMPARE(c_rest::getAllowance(), c_rest::GetAllowance - 1);
    QVERIFY(!page->e1Lamp(1)->isHidden());
    QCOMPARE(rgb(page->e1Lamp(0)->color()), QStringLiteral("0,255,0"));
    answer(gatewayForm::PageTdm, TdmChans, rowsJson({repeat(1, 32)}));
    // Its body would read "Free: 32"; the counters must stay at the 32 active channels of the
    // reply before.
    answer(gatewayForm::PageTdm, TdmChans, rowsJson({repeat(0, 32)}), 503);
    QCOMPARE(page->ui->label_TDMcnt->text(), QStringLiteral("Free: 0  Busy: 0  Active: 32  Block: 0"));
    QVERIFY(!page->pcmCaption(0)->isHidden());
}

void TestGatewayFormPage::waitIsResentOnce_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("path");
    QTest::newRow("parameters") << int(gatewayForm::PageParams) << Params;
    QTest::newRow("E1") << int(gatewayForm::PageE1) << E1Ports;
    QTest::newRow("TDM") << int(gatewayForm::PageTdm) << TdmChans;
    QTest::newRow("SIP") << int(gatewayForm::PageSip) << SipChans;
}

void TestGatewayFormPage::waitIsResentOnce()
{
    QFETCH(int, tab);
    QFETCH(QString, path);
    paintAllLamps(Marker);
    page->ui->labelUpTime_d->setText(QStringLiteral("kept"));
    // The route stays the same for the whole test, so the resend is answered with "wait" as well
    // and could set off another if there were no limit.
    server->route(Get, path, 200, R"({"status":"wait"})");
    page->tabSelected(tab);
    page->stopRequests();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, path), 2, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);

    // The next "wait" of the same kind brings no resend.
    page->tabSelected(tab);
    page->stopRequests();
    // Request three comes from the new selection. The pause after it, 4 x 40 = 160 ms, would give
    // a fourth time to go out.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, path), 3, TransferWaitMs);
    QVERIFY(timersDueWithin(4 * ShortDelayMs));
    QVERIFY(settled());
    QCOMPARE(server->count(Get, path), 3);

    // Nothing of a "wait" is shown.
    QCOMPARE(page->ui->labelUpTime_d->text(), QStringLiteral("kept"));
    QVERIFY(!page->e1Lamp(0)->isHidden());
    QVERIFY(!page->tdmLamp(0, 0)->isHidden());
    QVERIFY(!page->sipLamp(11, 38)->isHidden());
    QCOMPARE(rgb(page->sipLamp(0, 0)->color()), rgb(Marker));
    // Every TDM request, the resend too, asks for the link names.
    if (tab == gatewayForm::PageTdm)
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, TdmNames), 3, TransferWaitMs);
}

void TestGatewayFormPage::waitResendWaitsForItsDelay_data()
{
    waitIsResentOnce_data();
}

// A "wait" is resent after the page's delay, not at once: with a delay
// longer than any test, nothing follows the handled "wait" reply (with a
// short one the resend comes, as above).
void TestGatewayFormPage::waitResendWaitsForItsDelay()
{
    QFETCH(int, tab);
    QFETCH(QString, path);
    server->route(Get, path, 200, R"({"status":"wait"})");
    // Starting from the page's own values keeps the short link-name delay and changes the resend
    // alone.
    gatewayForm::Delays delays = page->delays();
    // One day, 86400000 ms, which still fits an int.
    delays.waitResendMs = 24 * 3600 * 1000;
    page->setDelays(delays);
    page->tabSelected(tab);
    page->stopRequests();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, path), 1, TransferWaitMs);
    QVERIFY(settled());
    QVERIFY(timersDueWithin(4 * ShortDelayMs));     // the link names of a TDM request too
    QVERIFY(settled());
    QCOMPARE(server->count(Get, path), 1);
}

// --- leaving the tree ---------------------------------------------------------------------------

void TestGatewayFormPage::removeObjRestDropsRequestsAndWindows()
{
    // A held reply is kept by the server until releaseHeld(), so the requests are still unanswered
    // when the page is told to drop them.
    FakeRestServer::Response slow;
    slow.body = R"({"uptime":"late","E1":[10],"DC":[2]})";
    slow.held = true;
    server->route(Get, Params, slow);
    server->route(Get, E1Ports, slow);
    server->route(Get, SipChans, slow);
    server->route(Get, Roles, slow);
    // Opening the subscriber window starts its load with the V5.2 interfaces.
    server->route(Get, QStringLiteral("/api/devices/rk24/17/v52interface"), slow);
    page->sltAdminRole();
    // QPointer turns null when its window is deleted, which is how the deletion is seen below.
    QPointer<AdminRoleDialog> roleWindow = page->roles()->window();
    QPointer<SIPSubscrib> subscribers = page->subscriberWindow();
    // Without access the slot would show a warning box in place of the window.
    page->setAccessible(true);
    page->sltSIPSubscriber();
    QVERIFY(subscribers->isVisible());
    paintAllLamps(Marker);
    page->getDeviceParams();
    page->sendE1status();
    page->sendSIPstatus();
    // Parameters, E1 and SIP, and with them the two that opening the windows sent: the roles and
    // the V5.2 interfaces.
    QCOMPARE(page->listObjRest.size(), 5);  // the role and subscriber GETs as well
    // A copy, as removeObjRest() empties the page's own list.
    const QList<ObjREST *> pending = page->listObjRest;
    QVERIFY(server->waitForRequests(5));

    LogCapture log;
    page->removeObjRest();
    QVERIFY(page->listObjRest.isEmpty());
    // The client still holds them until their replies come, marked removed.
    for (ObjREST *request : pending) {
        QVERIFY(request->fl_remove);
        // With no owner left, a late reply has no page to be handed to.
        QVERIFY(!request->owner);
    }
    QCOMPARE(log.count(QStringLiteral("remove:")), 5);
    QVERIFY(roleWindow.isNull());
    QVERIFY(subscribers.isNull());
    QVERIFY(!page->subscriberWindow());
    // With the window gone there are no ids to report: the answer is an empty array and a line in
    // the log.
    QCOMPARE(page->getLockSubs(), QJsonArray());
    QVERIFY(log.contains(QStringLiteral("getLockSubs NULL")));

    // The late replies change nothing, and the page asks for nothing more.
    QCOMPARE(server->heldCount(), 5);
    // Lets the five replies go now that the page no longer waits for them. The log must show no
    // handler at work, and the label and lamp keep their values.
    server->releaseHeld();
    QVERIFY(settled());
    QVERIFY(timersDueWithin(4 * ShortDelayMs));
    QVERIFY(settled());
    QVERIFY(!log.contains(QStringLiteral("getRESTdevparams")));
    QVERIFY(!log.contains(QStringLiteral("getRESTe1status")));
    QCOMPARE(page->ui->labelUpTime_d->text(), QStringLiteral("--:--:--"));
    QCOMPARE(rgb(page->e1Lamp(0)->color()), rgb(Marker));
    // The page is shown and the index is valid, yet after removeObjRest() a selection sends
    // nothing.
    page->tabSelected(gatewayForm::PageE1);
    QVERIFY(page->listObjRest.isEmpty());
}

void TestGatewayFormPage::pageDeletedWhileItsGetIsInFlight()
{
    FakeRestServer::Response slow;
    slow.body = R"([[1,1,1]])";
    slow.delayMs = 200;
    server->route(Get, TdmChans, slow);
    server->route(Get, TdmNames, slow);
    LogCapture log;
    page->tabSelected(gatewayForm::PageTdm);
    // Gone before its link-name timer could run, with its GET on the way.
    QCOMPARE(page->listObjRest.size(), 1);
    // In this order: closing stops the polling, removeObjRest() cuts the request loose from the
    // page, and then the page can go.
    page->close();
    page->removeObjRest();
    page.reset();
    // The reply comes to a page that is gone; the link-name timer went
    // with the page.
    QVERIFY(settled());
    QVERIFY(timersDueWithin(4 * ShortDelayMs));
    QVERIFY(settled());
    // The request had already gone out, so the server still counts it; what must not follow is the
    // handler and the request for the names.
    QCOMPARE(server->count(Get, TdmChans), 1);
    QVERIFY(!log.contains(QStringLiteral("getRESTtdmstatus")));
    QCOMPARE(server->count(Get, TdmNames), 0);
}

void TestGatewayFormPage::pageDeletedWhileAWaitResendIsPending()
{
    // The page goes in the very pass of the event loop that handled the
    // "wait" answer, long before its resend is due: polling for the
    // answer could outlast a short resend pause on a loaded machine.
    constexpr int ResendMs = 200;
    gatewayForm::Delays delays = page->delays();
    delays.waitResendMs = ResendMs;
    page->setDelays(delays);
    server->route(Get, E1Ports, 200, R"({"status":"wait"})");
    page->tabSelected(gatewayForm::PageE1);
    page->stopRequests();
    // Ends the loop after ten seconds if the answer does not come; the check after the loop then
    // fails instead of the test hanging.
    QDeadlineTimer hung(10000);
    while (!page->listObjRest.isEmpty() && !hung.hasExpired())
        QCoreApplication::processEvents();
    QVERIFY(page->listObjRest.isEmpty());
    QCOMPARE(server->count(Get, E1Ports), 1);
    // The page itself stays alive until the end, so it is removeObjRest(), not the destructor,
    // that has to cancel the resend. The wait of 2 x 200 = 400 ms goes past its due time.
    page->removeObjRest();
    QVERIFY(timersDueWithin(2 * ResendMs));
    QVERIFY(settled());
    QCOMPARE(server->count(Get, E1Ports), 1);
    page.reset();
}

// --- role and subscriber windows ------------------------------------------------------------------

void TestGatewayFormPage::roleWindowOnTheGatewayPath()
{
    server->route(Get, Roles, 200, R"([{"role":5,"user_id":2,"name":"admin"},{"role":1,"user_id":9,"name":"op"}])");
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles()->window();
    QVERIFY(w);
    QVERIFY(!w->parentWidget());
    QCOMPARE(w->windowTitle(), QStringLiteral("User Roles on gw-north"));
    QTRY_COMPARE_WITH_TIMEOUT(w->table()->rowCount(), 2, TransferWaitMs);
    QCOMPARE(server->count(Get, Roles), 1);
    QCOMPARE(w->table()->item(1, 1)->text(), QStringLiteral("View Subscr."));
    QCOMPARE(page->roles()->userIds(), (QList<int>{2, 9}));
    page->closeAdminRoleSubs();
    QVERIFY(!page->roles()->window());
}

void TestGatewayFormPage::subscriberWindowOpensOnlyWhenAccessible()
{
    SIPSubscrib *window = page->subscriberWindow();
    // The answer has to be waiting before the slot runs, because the box is answered while the
    // slot is still executing.
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    page->sltSIPSubscriber();
    QCOMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("Warning"));
    QCOMPARE(dialogs->seen.first().text, QStringLiteral("Device not accessible!"));
    QVERIFY(!window->isVisible());

    DevicePages::setAccessible(page.get(), true);
    LogCapture log;
    page->sltSIPSubscriber();
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("SIP Subscribers on gw-north"));
    QVERIFY(log.contains(QStringLiteral("sltSIPSubscrReload")));
    // Opening it again keeps it up.
    page->sltSIPSubscriber();
    QVERIFY(window->isVisible());
    QCOMPARE(dialogs->seen.size(), 1);

    // Set directly in the window; the page and DevicePages hand the same ids on as a JSON array.
    window->listPhId = {5, 9};
    QCOMPARE(page->getLockSubs(), (QJsonArray{5, 9}));
    QCOMPARE(DevicePages::lockedSubscribers(page.get()), (QJsonArray{5, 9}));
}

void TestGatewayFormPage::reloadFromGateway()
{
    LogCapture log;
    // Role 4 enables the reload button even for user 5, so its being disabled afterwards comes
    // from the slot.
    page->dev_role = 4;
    page->enToolButton(5);
    page->sltReloadSIPsubscrib();
    QVERIFY(!page->ui->toolButton_reloadSIP->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, QStringLiteral("/api/devices/rk24/17/read-subscrib")), 1,
                              TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("getRESTsubscribRead")), TransferWaitMs);
    // The reply does not release the button: reloadSipLockMs, which init() does not shorten, keeps
    // it locked, for ten seconds by the page's default.
    QVERIFY(!page->ui->toolButton_reloadSIP->isEnabled());
}

void TestGatewayFormPage::devicePagesMakeAndPrepareGatewayPages()
{
    SettingDialog settings;
    settings.settings().fontSize = 12;
    settings.settings().gatInterval = 5;
    for (quint8 type : {quint8(DeviceTypeGateway), quint8(DeviceTypeSfp)}) {
        GatewayDesc d;
        d.type = type;
        d.name = QStringLiteral("made");
        std::unique_ptr<BaseDevice> made(DevicePages::create(&d, rest.get()));
        auto *gateway = qobject_cast<gatewayForm *>(made.get());
        QVERIFY(gateway);
        // Pages made by DevicePages come with sipSbsrData set; one constructed directly has none,
        // as constructionState() shows.
        QVERIFY(gateway->sipSbsrData);
        gateway->dev_role = 1;
        // Role 1 with user 5 is applied before the widgets exist. The page has to keep it, with
        // the view, font and interval, until ensureForm() builds them; subscribers enabled and
        // reload disabled are then the result.
        DevicePages::prepare(made.get(), &d, 5, &settings);
        // Prepared before its form exists: the form shows it when built.
        QVERIFY(!gateway->formBuilt());
        gateway->ensureForm();
        QCOMPARE(gateway->isSfpView(), type == DeviceTypeSfp);
        QCOMPARE(gateway->ui->groupBox_Mediacore->isHidden(), type == DeviceTypeSfp);
        QCOMPARE(gateway->pollInterval, 5);
        QCOMPARE(gateway->font().pointSize(), 12);
        QVERIFY(gateway->ui->toolButton_subscribe->isEnabled());
        QVERIFY(!gateway->ui->toolButton_reloadSIP->isEnabled());

        GatewayRefTables tables;
        DevicePages::setConstTables(made.get(), &tables);
        // The window keeps the address, not a copy, so tables must exist for as long as the window
        // uses it.
        QCOMPARE(gateway->subscriberWindow()->constSubs, &tables);
        DevicePages::setAccessible(made.get(), true);
        QVERIFY(gateway->isAccessible());
        DevicePages::clearDevParams(made.get());
        QCOMPARE(gateway->ui->label_7->text(), QStringLiteral("X.X"));
        // tables was declared after made and is destroyed before it. removeObjRest() deletes the
        // window that points to it while both are still there.
        made->removeObjRest();
    }
}

void TestGatewayFormPage::lockReply_data()
{
    // reply is the message about the lock; locked, deleting and adding set the window up
    // beforehand, and the last three columns are the expected results.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QList<qint64>>("locked");
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("waitLockAfter");
    QTest::addColumn<bool>("reloaded");
    QTest::addColumn<bool>("regAsked");
    QTest::newRow("ok ends the wait") << QByteArray(R"({"status":"ok"})") << QList<qint64>{4} << false
                                      << false << false << false << false;
    QTest::newRow("lock keeps the wait") << QByteArray(R"({"status":"lock","ph_id":4})") << QList<qint64>{4}
                                         << false << false << true << false << false;
    // A "read" reloads the window when nothing is being edited. An id in the lock list or the
    // adding flag stops it, as two of the rows below show; the wait for the lock goes on in either
    // case.
    QTest::newRow("read reloads") << QByteArray(R"({"status":"read"})") << QList<qint64>{} << false << false
                                  << true << true << false;
    QTest::newRow("read while editing") << QByteArray(R"({"status":"read"})") << QList<qint64>{4} << false
                                        << false << true << false << false;
    // A deletion keeps its ids in the lock list; the flag alone (left by a
    // cancelled Add, say) stops no reload.
    QTest::newRow("read with the deletion flag alone") << QByteArray(R"({"status":"read"})") << QList<qint64>{}
                                                       << true << false << true << true << false;
    QTest::newRow("read while adding") << QByteArray(R"({"status":"read"})") << QList<qint64>{} << false
                                       << true << true << false << false;
    // reg and status are handled independently: the first fetches the registrations, the second
    // reloads.
    QTest::newRow("registrations and reload") << QByteArray(R"({"reg":"read","status":"read"})")
                                              << QList<qint64>{} << false << false << true << true << true;
    QTest::newRow("other word") << QByteArray(R"({"status":"what"})") << QList<qint64>{} << false << false
                                << true << false << false;
}

void TestGatewayFormPage::lockReply()
{
    QFETCH(QByteArray, reply);
    QFETCH(QList<qint64>, locked);
    QFETCH(bool, deleting);
    QFETCH(bool, adding);
    QFETCH(bool, waitLockAfter);
    QFETCH(bool, reloaded);
    QFETCH(bool, regAsked);
    SIPSubscrib *window = page->subscriberWindow();
    window->listPhId = locked;
    window->flgDel = deleting;
    window->flgAdd = adding;
    // Starts out waiting, so a false afterwards comes from the reply.
    window->setWaitLock(true);
    QSignalSpy reload(window, &SIPSubscrib::sgnSIPSubscrReload);
    LogCapture log;
    DevicePages::handleSubsLockReply(page.get(), QJsonDocument::fromJson(reply).object());
    QCOMPARE(window->isWaitingLock(), waitLockAfter);
    QCOMPARE(reload.count(), reloaded ? 1 : 0);
    const QString regPath = QStringLiteral("/api/devices/rk24/17/subscrib-reg");
    if (regAsked)
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, regPath), 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
    // Counted after the list has emptied, so a request that should not have been sent would have
    // arrived by now.
    QCOMPARE(server->count(Get, regPath), regAsked ? 1 : 0);
    if (reply.contains("lock"))
        QVERIFY(log.contains(QStringLiteral("ph_id: 4")));

    // A page without its window, or no gateway page at all, takes it calmly.
    page->closeAdminRoleSubs();
    DevicePages::handleSubsLockReply(page.get(), QJsonDocument::fromJson(reply).object());
    DevicePages::handleSubsLockReply(nullptr, QJsonObject{{"status", "ok"}});
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
}

QTEST_MAIN(TestGatewayFormPage)
#include "tst_gatewayform_page.moc"
