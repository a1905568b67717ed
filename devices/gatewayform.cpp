#include "gatewayform.h"
#include "clientlog.h"

#include "c_rest.h"
#include "signin.h"
#include "constants.h"
#include "devicecodes.h"
#include "deviceroles.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "indicator.h"
#include "jsonnumber.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "sipsubscrib.h"

#include <QCloseEvent>
#include <QDebug>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// How a channel state counts in the counter line under a grid.
enum Counter { CountFree, CountBusy, CountActive, CountBlock, CountNone, Counters = CountNone };

struct ChannelState
{
    QColor color;
    Counter counter;
};

// TDM timeslot states by code; the first seven are the legend in its order.
const std::array<ChannelState, 7> &tdmStates()
{
    static const std::array<ChannelState, 7> table = {{
        {QColor(198, 255, 198), CountFree},     // Idle
        {Rest::ColorTdmActive, CountActive},    // Active
        {Rest::ColorTdmBlocked, CountBlock},    // Block
        {QColor(255, 243, 115), CountBusy},     // Busy
        {QColor(156, 0, 255), CountNone},       // Sync
        {QColor(0, 255, 255), CountNone},       // Signal
        {QColor(206, 206, 206), CountNone},     // Not Used
    }};
    return table;
}

// SIP channel states by code; the first seven are the legend in its order.
const std::array<ChannelState, 8> &sipStates()
{
    static const std::array<ChannelState, 8> table = {{
        {QColor(198, 255, 198), CountFree},     // Idle
        {Rest::ColorSipActive, CountActive},    // Active G.711
        {QColor(0, 144, 0), CountActive},       // Active G.729
        {Rest::ColorSipBlocked, CountBlock},    // Block
        {QColor(255, 243, 115), CountBusy},     // Busy
        {QColor(0, 255, 255), CountNone},       // Test
        {QColor(206, 206, 206), CountNone},     // Not Used
        {QColor(206, 206, 206), CountNone},     // Not Used
    }};
    return table;
}

// The colour of an E1 port state; false for the codes that leave the lamp
// as it is (3 to 9, and everything outside 0 to 14).
bool e1Color(int code, QColor *color)
{
    switch (code) {
    case 0: *color = QColor(255, 255, 255); return true;    // Not Installed
    case 1: *color = QColor(206, 206, 206); return true;    // Not Used
    case 2: *color = QColor(148, 0, 0); return true;        // E1 Reset
    case 10: *color = QColor(0, 255, 0); return true;       // E1 Up
    case 11: *color = QColor(255, 0, 0); return true;       // E1 Down (LOSS)
    case 12:
    case 13:
    case 14: *color = QColor(255, 97, 99); return true;     // E1 Down (AISS|RAIS)
    default: return false;
    }
}

QColor e1LegendColor(int code)
{
    QColor color;
    e1Color(code, &color);
    return color;
}

void paint(Indicator *lamp, const QColor &color)
{
    if (lamp)
        lamp->setColor(color);
}

void setShown(QWidget *widget, bool visible)
{
    if (widget)
        widget->setVisible(visible);
}

// A number the device reports (a count, a link or core state): a whole
// JSON number, or none. A value that cannot be read is shown as unknown,
// never as 0, which is a real count or state.
std::optional<qint64> jsonInteger(const QJsonValue &value)
{
    return JsonNumber::whole(value, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

// A state code of a lamp, or none when it cannot be read. Unread codes
// leave their lamps as they are (never coloured as code 0) and are told in
// one line per reply.
class LampCodes
{
public:
    explicit LampCodes(const char *reply) : m_reply(reply) {}
    ~LampCodes()
    {
        if (m_unread > 0)
            qWarning() << m_reply << m_unread << "state code(s) that could not be read; their lamps left as they were";
    }
    LampCodes(const LampCodes &) = delete;
    LampCodes &operator=(const LampCodes &) = delete;

    std::optional<int> read(const QJsonValue &value)
    {
        const std::optional<int> code = JsonNumber::toInt(value);
        if (!code)
            ++m_unread;
        return code;
    }

private:
    const char *m_reply;
    int m_unread = 0;
};

template<class T>
T *cellAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid ? grid->itemAtPosition(row, column) : nullptr;
    T *widget = item ? qobject_cast<T *>(item->widget()) : nullptr;
    if (!widget)
        qCritical() << "gatewayForm" << "no widget in grid cell" << row << column;
    return widget;
}

// Lays the rows of a channel reply into a row-major lamp grid, cell after
// cell across the rows, colours each lamp by its state and counts it. A
// code without a state leaves its lamp alone and is not counted; cells
// beyond the grid are ignored. A code that cannot be read is a code
// without a state: it keeps its cell. `rowDone` runs after each row.
template<std::size_t Lamps, std::size_t States>
std::array<int, Counters> layChannels(const char *reply, const QJsonArray &rows,
                                      const std::array<Indicator *, Lamps> &lamps,
                                      const std::array<ChannelState, States> &states,
                                      const std::function<void(int)> &rowDone)
{
    LampCodes codes(reply);
    std::array<int, Counters> counts{};
    std::size_t cell = 0;
    bool overflow = false;
    for (int j = 0; j < rows.size(); ++j) {
        const QJsonArray row = rows.at(j).toArray();
        if (cell >= Lamps) {
            // A row beyond the grid is only counted.
            overflow = overflow || !row.isEmpty();
            cell += std::size_t(row.size());
            rowDone(j);
            continue;
        }
        for (const QJsonValue &value : row) {
            const std::optional<int> code = codes.read(value);
            if (cell >= Lamps) {
                overflow = true;
            } else if (code && *code >= 0 && std::size_t(*code) < States) {
                const ChannelState &state = states[std::size_t(*code)];
                paint(lamps[cell], state.color);
                if (state.counter != CountNone)
                    ++counts[state.counter];
            }
            ++cell;
        }
        rowDone(j);
    }
    if (overflow)
        qWarning() << "layChannels" << "cells beyond the grid ignored:" << cell - Lamps;
    return counts;
}

// A text from the service or the device as the page shows it: bounded,
// the whole of a longer one (itself bounded) in the log.
QString shownText(const QString &text, const char *key)
{
    if (text.size() <= ServiceText::MaxShown)
        return text;
    qCDebug(lcXolClient) << "gatewayForm" << key << "shown cut to" << ServiceText::MaxShown
                         << "of" << text.size() << "characters:" << ServiceText::logged(text);
    return ServiceText::bounded(text);
}

// A text from the service or the device, shown as it stands: never taken
// as markup, whatever it holds, and bounded.
void setPlainText(QLabel *label, const QString &text)
{
    label->setTextFormat(Qt::PlainText);
    label->setText(ServiceText::bounded(text));
}

} // namespace

gatewayForm::gatewayForm(GatewayDesc *desc, c_rest *rest, QWidget *parent)
    : GatewayBaseFunc(desc, parent),
      par_rest_interf(rest),
      m_roles(new DeviceRoles(this, &gatewayForm::getRESTRoles, &gatewayForm::putRESTAddRole,
                              &gatewayForm::sltOkAdminRole))
{
    qCDebug(lcXolClient) << "\tConstructor" << "gatewayForm";

    pr_type = PrType;
    m_polling = false;
    device_id = -1;
    flgDelReady = true;

    m_sfpView = false;
    m_sipFirstBlock = true;
    m_sipSecondBlock = true;
    dev_role = DeviceRoleNone;
    m_waitAllowance.fill(true);
}

void gatewayForm::buildForm()
{
    ui = std::make_unique<Widgets>();
    ui->setupUi(this);
    paintLegends();
    gatherWidgets();

    ui->toolButton_confirm->hide();

    // The page never shows the lost-connection page of its form.
    const int lost = ui->tabDeviceWidget->indexOf(ui->tab_lost_conn);
    if (lost >= 0)
        ui->tabDeviceWidget->removeTab(lost);

    // What the page was told before its form existed. The form's own font
    // gives way to the one of the settings.
    if (m_fontSize > 0 && font().pointSize() != m_fontSize) {
        QFont f = font();
        f.setPointSize(m_fontSize);
        setFont(f);
    }
    ui->label_3->setText(desc ? desc->ip.toString() : QString());
    if (!title.isEmpty())
        setPlainText(ui->label, title);
    if (m_hasDescription)
        descriptionWork(m_description);
    if (m_iconSide > 0)
        applyIconSize();
    if (m_toolsSet)
        enableToolButtons();
    if (m_sfpView)
        setViewSFP();
    if (m_paramsCleared)
        clearDevParams();
    ui->tabDeviceWidget->setCurrentIndex(m_pendingPage);
}

gatewayForm::~gatewayForm()
{
    // The role and subscriber windows are windows of their own; they go
    // with the page, and so do the replies still on their way.
    delete m_roles;
    delete m_subscrib.data();
    dropPendingRequests();
    delete sipSbsrData;
}

void gatewayForm::paintLegends()
{
    paint(ui->chn1_407, e1LegendColor(10));
    paint(ui->chn1_408, e1LegendColor(2));
    paint(ui->chn1_197, e1LegendColor(11));
    paint(ui->chn1_196, e1LegendColor(12));
    paint(ui->chn1_198, Rest::DChannelColors[2]);
    paint(ui->chn1_195, Rest::DChannelColors[3]);
    paint(ui->chn1_405, e1LegendColor(1));
    paint(ui->chn1_406, e1LegendColor(0));

    const std::array<Indicator *, 7> tdmLegend = {ui->chn1_21, ui->chn1_22, ui->chn1_23, ui->chn1_24,
                                                  ui->chn1_25, ui->chn1_26, ui->chn1_27};
    for (std::size_t i = 0; i < tdmLegend.size(); ++i)
        paint(tdmLegend[i], tdmStates()[i].color);

    const std::array<Indicator *, 7> sipLegend = {ui->chn1_188, ui->chn1_189, ui->chn1_190, ui->chn1_191,
                                                  ui->chn1_192, ui->chn1_193, ui->chn1_194};
    for (std::size_t i = 0; i < sipLegend.size(); ++i)
        paint(sipLegend[i], sipStates()[i].color);
}

void gatewayForm::gatherWidgets()
{
    for (int p = 0; p < E1Ports; ++p) {
        ui->e1Headers[p] = cellAt<QLabel>(ui->gridLayout_8, 0, p + 1);
        ui->e1Lamps[p] = cellAt<Indicator>(ui->gridLayout_8, 1, p + 1);
        ui->dLamps[p] = cellAt<Indicator>(ui->gridLayout_8, 2, p + 1);
    }
    for (int r = 0; r < TdmLinks; ++r) {
        ui->pcmCaptions[r] = cellAt<QLabel>(ui->gridLayout_9, r + 1, 0);
        for (int c = 0; c < TdmSlots; ++c)
            ui->tdmLamps[r * TdmSlots + c] = cellAt<Indicator>(ui->gridLayout_9, r + 1, c + 1);
    }
    for (int c = 0; c < SipChannels; ++c)
        ui->sipHeaders[c] = cellAt<QLabel>(ui->gridLayout_10, 0, c + 1);
    for (int r = 0; r < SipCores; ++r) {
        ui->sipCaptions[r] = cellAt<QLabel>(ui->gridLayout_10, r + 1, 0);
        for (int c = 0; c < SipChannels; ++c)
            ui->sipLamps[r * SipChannels + c] = cellAt<Indicator>(ui->gridLayout_10, r + 1, c + 1);
    }
}

Indicator *gatewayForm::tdmLamp(int link, int slot) const
{
    if (!ui || link < 0 || link >= TdmLinks || slot < 0 || slot >= TdmSlots)
        return nullptr;
    return ui->tdmLamps[link * TdmSlots + slot];
}

Indicator *gatewayForm::sipLamp(int core, int channel) const
{
    if (!ui || core < 0 || core >= SipCores || channel < 0 || channel >= SipChannels)
        return nullptr;
    return ui->sipLamps[core * SipChannels + channel];
}

// --- page operations -------------------------------------------------------

void gatewayForm::descriptionWork(const QString &text)
{
    m_description = text;
    m_hasDescription = true;
    if (!formBuilt())
        return;
    if (text.isEmpty()) {
        ui->groupBox_Descrpt->hide();
        ui->label_Descrpt->hide();
        return;
    }
    ui->groupBox_Descrpt->show();
    ui->label_Descrpt->show();
    setPlainText(ui->label_Descrpt, text);
}

void gatewayForm::setDeviceDesc(GatewayDesc *d)
{
    if (!d)
        return;
    desc = d;
    const QString address = d->ip.toString();
    title = getLongName(d);
    if (formBuilt()) {
        setPlainText(ui->label, title);
        ui->label_3->setText(address);
    }
    if (detached)
        setWindowTitle(windowCaption());
}

void gatewayForm::setCurrentPage(int index)
{
    if (!formBuilt()) {
        // Kept as the tab widget would keep it: an index it has.
        if (index >= 0 && index < InnerPages)
            m_pendingPage = index;
        return;
    }
    ui->tabDeviceWidget->setCurrentIndex(index);
}

int gatewayForm::currentPage()
{
    return formBuilt() ? ui->tabDeviceWidget->currentIndex() : m_pendingPage;
}

void gatewayForm::applySettings(SettingDialog *settings)
{
    if (!settings)
        return;
    const ProgramSettings &values = settings->settings();
    // Setting a font reaches every one of the page's widgets: only when it
    // changes.
    if (values.fontSize > 0)
        m_fontSize = values.fontSize;
    if (values.fontSize > 0 && font().pointSize() != values.fontSize) {
        QFont f = font();
        f.setPointSize(values.fontSize);
        setFont(f);
    }
    m_iconSide = toolIconSize(values.treeIconSize);
    if (formBuilt())
        applyIconSize();
    copySipPassName = values.copySipPassName;
    pollInterval = chosenInterval(values, values.gatInterval);
}

void gatewayForm::applyIconSize()
{
    const QSize iconSize(m_iconSide, m_iconSide);
    for (QToolButton *button : {ui->toolButton_confirm, ui->toolButton_WEB, ui->toolButton_role,
                                ui->toolButton_reloadSIP, ui->toolButton_subscribe})
        button->setIconSize(iconSize);
}

void gatewayForm::stopRequests()
{
    m_polling = false;
}

void gatewayForm::connectionLost()
{
}

void gatewayForm::acknowledgeLost()
{
}

bool gatewayForm::logEvent()
{
    return true;
}

void gatewayForm::closeEvent(QCloseEvent *event)
{
    qCDebug(lcXolClient) << "closeEvent";
    savedPos = pos();
    stopRequests();
    detached = false;
    QWidget::closeEvent(event);
}

void gatewayForm::removeObjRest()
{
    qCDebug(lcXolClient) << "removeObjRest";
    // The device leaves the tree: nothing more goes out for it.
    m_removed = true;
    m_polling = false;
    if (m_pollTimer)
        m_pollTimer->stop();
    // A subscriber commit under way ends here (the end of the sign-in, a
    // tree reload after the session ended): the operator learns what the
    // service did not confirm, each line saying how far it went (a change
    // sent and not answered may have been stored). The notice outlives the
    // page and its window; at the end of the sign-in it waits for the
    // same operator's next one.
    const QStringList unsent = unsentSubscriberWork();
    if (!unsent.isEmpty() && m_rest) {
        const QString text = tr("The service has not confirmed these subscriber changes on %1:\n%2")
                                 .arg(ServiceText::bounded(deviceName()), unsent.join(QLatin1Char('\n')));
        qWarning() << "removeObjRest" << "subscriber changes not confirmed:" << unsent.size();
        SignIn::tellLater(*m_rest, text);
    }
    m_writesOut.clear();
    m_notStored.clear();
    m_notDeleted.clear();
    m_delOut = nullptr;
    listDelSubscr.clear();
    closeAdminRoleSubs();
    for (const ObjREST *request : qAsConst(listObjRest))
        qCDebug(lcXolClient) << "remove:" << static_cast<const void *>(request);
    dropPendingRequests();
}

void gatewayForm::closeAdminRoleSubs()
{
    qCDebug(lcXolClient) << "closeAdminRoleSubs";
    m_roles->close();
    m_subscribClosed = true;
    if (m_subscrib) {
        m_subscrib->hide();
        delete m_subscrib.data();
        m_subscrib = nullptr;
    }
}

void gatewayForm::sltAcknowlageLostConnGateway()
{
    qCDebug(lcXolClient) << "sltAcknowlageLostConnGateway";
    ensureForm();
    const int lost = ui->tabDeviceWidget->indexOf(ui->tab_lost_conn);
    if (lost >= 0)
        ui->tabDeviceWidget->removeTab(lost);
    ui->tabDeviceWidget->setCurrentWidget(ui->tab);
    if (!isLostConnection())
        ui->tabDeviceWidget->setEnabled(true);
}

void gatewayForm::enToolButton(int userId)
{
    qCDebug(lcXolClient) << "enToolButton" << "dev_role:" << dev_role << "user_id:" << userId;
    m_subscribReadOnly = !(dev_role & (DeviceRoleConfig | DeviceRoleManage));
    if (m_subscrib)
        m_subscrib->setReadOnly(m_subscribReadOnly);
    // The buttons show the role and user of this call, also when the form
    // is built later.
    m_toolRole = dev_role;
    m_toolUserId = userId;
    m_toolsSet = true;
    if (formBuilt())
        enableToolButtons();
}

void gatewayForm::enableToolButtons()
{
    const int userId = m_toolUserId;
    ui->toolButton_role->setEnabled(false);
    ui->toolButton_reloadSIP->setEnabled(false);
    ui->toolButton_subscribe->setEnabled(false);
    ui->toolButton_WEB->setEnabled(false);

    if (m_toolRole & DeviceRoleConfig) {
        if (userId == 2) {
            ui->toolButton_role->setEnabled(true);
            ui->toolButton_WEB->setEnabled(true);
            ui->toolButton_reloadSIP->setEnabled(true);
        }
        ui->toolButton_subscribe->setEnabled(true);
        ui->toolButton_reloadSIP->setEnabled(true);
    } else if (m_toolRole & DeviceRoleManage) {
        ui->toolButton_subscribe->setEnabled(true);
        ui->toolButton_reloadSIP->setEnabled(true);
    } else if (m_toolRole & DeviceRoleView) {
        ui->toolButton_subscribe->setEnabled(true);
    }
}

void gatewayForm::setViewSFP()
{
    m_sfpView = true;
    if (!formBuilt())
        return;
    ui->label_9->setText(tr("SFP VoIP converter"));
    ui->groupBox_Mediacore->hide();
    // A converter has no media cores, no input air, no second LAN and no SD
    // card: those rows go, values included (they would stand without a
    // caption when the parameters come).
    for (QLabel *row : {ui->label514_t, ui->label514_d, ui->label515_t, ui->label515_d, ui->label516_t, ui->label516_d,
                        ui->label519_t, ui->label519_d, ui->label510_t, ui->label510_d, ui->label511_t, ui->label511_d})
        row->hide();
}

void gatewayForm::clearDevParams()
{
    // Parameters that arrive later overwrite the placeholders; a form
    // built later starts with them.
    m_paramsCleared = true;
    if (!formBuilt())
        return;
    const QString dash = QStringLiteral("-");
    ui->labelUpTime_d->setText(QStringLiteral("--:--:--"));
    for (QLabel *value : {ui->labelCpuLoad_d, ui->label50_d, ui->label51_d, ui->label52_d, ui->label58_d, ui->label59_d,
                          ui->label510_d, ui->label511_d, ui->label514_d, ui->label515_d, ui->label516_d,
                          ui->label517_d, ui->label518_d, ui->label519_d, ui->label512_d, ui->label513_d})
        value->setText(dash);
    ui->label_5->setText(QStringLiteral("XX:XX:XX:XX:XX:XX"));
    ui->label_7->setText(QStringLiteral("X.X"));
}

// --- polling ---------------------------------------------------------------

void gatewayForm::tabSelected(int index)
{
    qCDebug(lcXolClient) << metaObject()->className() << "tabSelected" << index;
    if (!isVisible()) {
        qCDebug(lcXolClient) << "tabSelected" << "tab not ready!";
        return;
    }
    stopRequests();
    initTimerStatus();
    m_selectedTab = index;
    switch (index) {
    case PageParams:
        descriptionWork(desc ? desc->descrpt : QString());
        m_pollOp = &gatewayForm::getDeviceParams;
        break;
    case PageE1:
        m_pollOp = &gatewayForm::sendE1status;
        break;
    case PageTdm:
        m_pollOp = &gatewayForm::sendTDMstatus;
        break;
    case PageSip:
        m_pollOp = &gatewayForm::sendSIPstatus;
        break;
    default:
        return;
    }
    m_polling = true;
    slotTimerStatus();
}

void gatewayForm::initTimerStatus()
{
    if (m_pollTimer)
        return;
    m_pollTimer = new QTimer(this);
    connect(m_pollTimer, &QTimer::timeout, this, &gatewayForm::slotTimerStatus);
    m_pollOp = nullptr;
}

void gatewayForm::slotTimerStatus()
{
    qCDebug(lcXolClient) << "slotTimerStatus" << (m_polling ? "true" : "false") << "tab:" << m_selectedTab
             << "dev_id:" << device_id;
    if (!m_polling) {
        if (m_pollTimer)
            m_pollTimer->stop();
        return;
    }
    if (m_pollOp)
        (this->*m_pollOp)();
    if (m_pollTimer) {
        // A zero or negative interval from a damaged setting must not spin.
        const int interval = qMax(1, pollInterval);
        m_pollTimer->start(interval * pollUnitMs);
        qCDebug(lcXolClient) << "slotTimerStatus" << "timeout" << interval << "sec";
    }
}

void gatewayForm::sendGet(const QString &path, void (gatewayForm::*handler)(ObjREST *), const QString &change)
{
    if (m_removed || !m_rest)
        return;
    ObjREST *request = ObjREST::create(this, path.arg(device_id), handler);
    request->change = change;
    // A gateway's subscribers and their registrations may run to many
    // thousands of rows.
    request->largeReply = path == Rest::PathGwSubscrib || path == Rest::PathGwSubscribReg;
    m_rest->get(request);
}

void gatewayForm::getDeviceParams()
{
    qCDebug(lcXolClient) << "getDeviceParams" << "gw";
    sendGet(Rest::PathGwParams, &gatewayForm::getRESTdevparams);
}

void gatewayForm::sendE1status()
{
    qCDebug(lcXolClient) << "sendE1status";
    sendGet(Rest::PathGwE1Ports, &gatewayForm::getRESTe1status);
}

void gatewayForm::sendTDMstatus()
{
    qCDebug(lcXolClient) << "sendTDMstatus";
    sendGet(Rest::PathGwTdmChans, &gatewayForm::getRESTtdmstatus);
    QTimer::singleShot(m_delays.linkNameMs, this, &gatewayForm::getTdmLinkName);
}

void gatewayForm::getTdmLinkName()
{
    qCDebug(lcXolClient) << "getTdmLinkName";
    sendGet(Rest::PathGwTdmLinkNames, &gatewayForm::getRESTtdmlname);
}

void gatewayForm::sendSIPstatus()
{
    qCDebug(lcXolClient) << "sendSIPstatus";
    sendGet(Rest::PathGwSipChans, &gatewayForm::getRESTsipstatus);
}

bool gatewayForm::handleWait(const QJsonObject &reply, WaitKind kind, Operation resend)
{
    if (reply.value(QStringLiteral("status")).toString() != QLatin1String("wait"))
        return false;
    if (m_waitAllowance[kind]) {
        m_waitAllowance[kind] = false;
        QTimer::singleShot(m_delays.waitResendMs, this, [this, resend] { (this->*resend)(); });
    }
    return true;
}

// --- replies -----------------------------------------------------------------

void gatewayForm::applyLinkNames(const QJsonArray &names)
{
    const int count = qMin(names.size(), TdmLinks);
    if (names.size() > TdmLinks)
        qWarning() << "link_name" << "names beyond the last PCM link ignored:" << names.size() - TdmLinks;
    for (int i = 0; i < count; ++i) {
        const QString name = shownText(names.at(i).toString(), "link_name");
        if (QLabel *caption = ui->pcmCaptions[i])
            setPlainText(caption, name.isEmpty() ? QStringLiteral("PCM-%1").arg(i) : name);
    }
}

void gatewayForm::getRESTdevparams(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "getRESTdevparams" << "gw";
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    if (handleWait(reply, WaitParams, &gatewayForm::getDeviceParams))
        return;
    if (reply.isEmpty())
        return;
    // A reply that holds no parameter at all (a refusal, an error object)
    // says nothing about the device: the page keeps what the last good
    // reply showed rather than blanks and zeros.
    static const char *const ParamKeys[] = {
        "uptime", "cpu_load", "succs_calls", "norm_calls", "fail_calls", "total_mem", "used_mem",
        "total_mem_sd", "used_mem_sd", "mc0_temp", "mc1_temp", "input_air", "cpu_temp", "hw_address",
        "fw_vers", "eth1", "eth2", "ac0", "ac1", "link_name"};
    if (std::none_of(std::begin(ParamKeys), std::end(ParamKeys),
                     [&reply](const char *key) { return reply.contains(QLatin1String(key)); })) {
        qWarning() << "getRESTdevparams" << "no parameters in the reply; the page keeps the last ones:"
                   << ServiceText::logged(reply.value(QStringLiteral("status")).toString())
                   << ServiceText::logged(reply.value(QStringLiteral("error")).toString());
        return;
    }

    applyLinkNames(reply.value(QStringLiteral("link_name")).toArray());

    // Texts from the device go into rich-text formats: bounded and
    // escaped, so that they show as sent and one huge value cannot stall
    // the layout of the page.
    const auto text = [&reply](const char *key) {
        return shownText(reply.value(QLatin1String(key)).toString(), key);
    };
    const auto bold = [](const QString &value) { return QStringLiteral("<b>%1</b>").arg(value.toHtmlEscaped()); };
    // A number that cannot be read leaves its label empty: unknown, not 0
    // calls, "Down" or "None".
    QStringList unread;
    const auto known = [&reply, &unread](const char *key) {
        const std::optional<qint64> value = jsonInteger(reply.value(QLatin1String(key)));
        if (!value)
            unread << QLatin1String(key);
        return value;
    };
    const auto boldNumber = [&known](const char *key) {
        const std::optional<qint64> value = known(key);
        return value ? QStringLiteral("<b>%1</b>").arg(*value) : QString();
    };
    const auto temperature = [&text](const char *key, const QString &none) {
        const QString value = text(key);
        return QStringLiteral("<b>%1</b>\u00B0C").arg(value.isEmpty() ? none : value.chopped(1).toHtmlEscaped());
    };
    const auto link = [&known](const char *key) {
        const std::optional<qint64> state = known(key);
        return state ? QStringLiteral("<b>%1</b>").arg(*state != 0 ? tr("Up") : tr("Down")) : QString();
    };
    const auto core = [&known](const char *key) {
        const std::optional<qint64> value = known(key);
        if (!value)
            return QString();
        const qint64 state = *value;
        switch (state) {
        case 0: return tr("None");
        case 1: return tr("Present");
        case 2: return QString();
        case 3: return tr("Started");
        default: return QString::number(state);
        }
    };

    setPlainText(ui->labelUpTime_d, text("uptime"));
    ui->labelCpuLoad_d->setText(bold(text("cpu_load")));
    ui->label50_d->setText(boldNumber("succs_calls"));
    ui->label51_d->setText(boldNumber("norm_calls"));
    ui->label52_d->setText(boldNumber("fail_calls"));
    ui->label58_d->setText(bold(text("total_mem")));
    ui->label59_d->setText(bold(text("used_mem")));
    ui->label510_d->setText(bold(text("total_mem_sd")));
    ui->label511_d->setText(bold(text("used_mem_sd")));
    ui->label514_d->setText(temperature("mc0_temp", QStringLiteral("-    ")));
    ui->label515_d->setText(temperature("mc1_temp", QStringLiteral("-    ")));
    ui->label516_d->setText(temperature("input_air", QStringLiteral("-    ")));
    ui->label517_d->setText(temperature("cpu_temp", QStringLiteral("-.-  ")));
    setPlainText(ui->label_5, text("hw_address"));
    setPlainText(ui->label_7, text("fw_vers"));
    ui->label518_d->setText(link("eth1"));
    ui->label519_d->setText(link("eth2"));
    ui->label512_d->setText(core("ac0"));
    ui->label513_d->setText(core("ac1"));
    if (!unread.isEmpty())
        qWarning() << "getRESTdevparams" << "numbers that could not be read, shown empty:"
                   << unread.join(QLatin1Char(' '));
}

void gatewayForm::showE1Port(int port, bool visible)
{
    if (port < 0 || port >= E1Ports) {
        qCritical() << "bad port " << port;
        return;
    }
    setShown(ui->e1Lamps[port], visible);
    setShown(ui->dLamps[port], visible);
    setShown(ui->e1Headers[port], visible);
}

void gatewayForm::getRESTe1status(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "getRESTe1status";
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    if (handleWait(reply, WaitE1, &gatewayForm::sendE1status))
        return;
    // A failed or empty reply says nothing about the ports: the lamps keep
    // what the last good reply showed. A reply with D-channel states but no
    // "E1" list has no E1 ports: all of them are hidden.
    const QJsonValue e1Value = reply.value(QStringLiteral("E1"));
    const QJsonValue dcValue = reply.value(QStringLiteral("DC"));
    if (!e1Value.isArray() && !dcValue.isArray()) {
        qCDebug(lcXolClient) << "getRESTe1status" << "no port states in the reply; lamps left as they were";
        return;
    }
    const QJsonArray dc = dcValue.toArray();

    LampCodes codes("getRESTe1status");
    const QJsonArray e1 = e1Value.toArray();
    const int ports = qMin(e1.size(), int(E1Ports));
    for (int i = 0; i < ports; ++i) {
        QColor color;
        const std::optional<int> code = codes.read(e1.at(i));
        if (code && e1Color(*code, &color))
            paint(ui->e1Lamps[i], color);
        showE1Port(i, true);
    }
    for (int p = e1.size(); p < E1Ports; ++p)
        showE1Port(p, false);
    // Ports beyond the grid: one line for the whole reply.
    if (e1.size() > E1Ports)
        qCritical() << "bad port " << int(E1Ports) << "and" << e1.size() - E1Ports - 1
                    << "more ports of this reply";

    // Codes outside the table, and codes that cannot be read, are skipped:
    // the next valid code takes the lamp.
    int position = 0;
    for (const QJsonValue &value : dc) {
        const std::optional<int> code = codes.read(value);
        if (!code || *code < 0 || std::size_t(*code) >= Rest::DChannelColors.size())
            continue;
        if (position < E1Ports)
            paint(ui->dLamps[position], Rest::DChannelColors[std::size_t(*code)]);
        ++position;
    }
}

void gatewayForm::showTdmRow(int link, bool visible)
{
    if (link < 0 || link >= TdmLinks) {
        qCritical() << "bad channel " << link;
        return;
    }
    for (int c = 0; c < TdmSlots; ++c)
        setShown(ui->tdmLamps[link * TdmSlots + c], visible);
    setShown(ui->pcmCaptions[link], visible);
}

void gatewayForm::getRESTtdmstatus(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "getRESTtdmstatus";
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    if (handleWait(doc.object(), WaitTdm, &gatewayForm::sendTDMstatus))
        return;
    if (!doc.isArray()) {
        qCDebug(lcXolClient) << "getRESTtdmstatus" << "no channel states in the reply; lamps left as they were";
        return;
    }
    const QJsonArray rows = doc.array();
    const auto counts = layChannels("getRESTtdmstatus", rows, ui->tdmLamps, tdmStates(), [this](int row) {
        if (row < TdmLinks)
            showTdmRow(row, true);
    });
    // Rows beyond the grid: one line for the whole reply.
    if (rows.size() > TdmLinks)
        qCritical() << "bad channel " << int(TdmLinks) << "and" << rows.size() - TdmLinks - 1
                    << "more rows of this reply";
    ui->label_TDMcnt->setText(tr("Free: %1  Busy: %2  Active: %3  Block: %4")
                              .arg(counts[CountFree])
                              .arg(counts[CountBusy])
                              .arg(counts[CountActive])
                              .arg(counts[CountBlock]));
    for (int r = rows.size(); r < TdmLinks; ++r)
        showTdmRow(r, false);
}

void gatewayForm::getRESTsipstatus(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "getRESTsipstatus";
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    if (handleWait(doc.object(), WaitSip, &gatewayForm::sendSIPstatus))
        return;
    if (!doc.isArray()) {
        qCDebug(lcXolClient) << "getRESTsipstatus" << "no channel states in the reply; lamps left as they were";
        return;
    }
    const QJsonArray rows = doc.array();
    const auto counts = layChannels("getRESTsipstatus", rows, ui->sipLamps, sipStates(), [this](int row) {
        if (row < SipCores)
            removeSIPstatus(row, true);
    });
    if (rows.size() > SipCores)
        qCDebug(lcXolClient) << "removeSIPstatus" << "Undefine" << rows.size() - SipCores
                             << "rows beyond the last core of this reply";
    ui->label_SIPcnt->setText(tr("Free: %1  Busy: %2  Active: %3  Block: %4")
                              .arg(counts[CountFree])
                              .arg(counts[CountBusy])
                              .arg(counts[CountActive])
                              .arg(counts[CountBlock]));
    for (int r = rows.size(); r < SipCores; ++r)
        removeSIPstatus(r, false);
}

void gatewayForm::getRESTtdmlname(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "getRESTtdmlname";
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    if (reply.isEmpty())
        return;
    applyLinkNames(reply.value(QStringLiteral("link_name")).toArray());
}

void gatewayForm::setSipCells(int core, int firstChannel, int lastChannel, bool visible)
{
    for (int c = firstChannel; c <= lastChannel; ++c)
        setShown(ui->sipLamps[core * SipChannels + c], visible);
}

void gatewayForm::sipHeaderRule(bool visible, bool otherBlock)
{
    if (visible) {
        for (int c = 0; c < SipChannels; ++c)
            if (c < 32 || !m_sfpView)
                setShown(ui->sipHeaders[c], true);
        return;
    }
    if (otherBlock)
        return;
    for (QLabel *header : ui->sipHeaders)
        setShown(header, false);
}

void gatewayForm::removeSIPstatus(int part, bool visible)
{
    ensureForm();
    const auto middleSet = [this, visible] {
        setSipCells(0, 32, SipChannels - 1, visible);
        for (int core = 1; core <= 5; ++core) {
            setSipCells(core, 0, SipChannels - 1, visible);
            setShown(ui->sipCaptions[core], visible);
        }
    };
    switch (part) {
    case 0:
        setSipCells(0, 0, 31, visible);
        setShown(ui->sipCaptions[0], visible);
        middleSet();
        sipHeaderRule(visible, m_sipSecondBlock);
        m_sipFirstBlock = visible;
        break;
    case 6:
        for (int core = 6; core < SipCores; ++core) {
            setSipCells(core, 0, SipChannels - 1, visible);
            setShown(ui->sipCaptions[core], visible);
        }
        sipHeaderRule(visible, m_sipFirstBlock);
        m_sipSecondBlock = visible;
        break;
    case 1:
        middleSet();
        removeSIPstatus(6, visible);
        for (int c = 32; c < SipChannels; ++c)
            setShown(ui->sipHeaders[c], visible);
        break;
    default:
        qCDebug(lcXolClient) << "removeSIPstatus" << "Undefine";
        break;
    }
}

// --- roles -------------------------------------------------------------------

void gatewayForm::sltAdminRole()
{
    m_roles->open(deviceName(), Rest::rolePath(Rest::DeviceWordGateway, device_id), device_id,
                  RoleCaptionKind);
}

void gatewayForm::sltOkAdminRole()
{
    m_roles->save();
}

void gatewayForm::getRESTRoles(ObjREST *request)
{
    m_roles->rolesReceived(request);
}

void gatewayForm::putRESTAddRole(ObjREST *request)
{
    m_roles->saveAnswered(request);
}
