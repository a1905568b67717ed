#include "xolform.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "xolinfo.h"

#include <algorithm>

#include <QDebug>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const IconMonitoring = ":/resource/ico-monitoring.png";
const char *const IconStatistic = ":/resource/ico-statistic.png";
const char *const IconSetup = ":/resource/ico-setup.png";
const char *const IconCan = ":/resource/ico-can.png";
const char *const IconLost = ":/resource/icons8-monitor_red-X.png";

} // namespace

XolForm::XolForm(GatewayDesc *desc, c_rest *rest, QWidget *parent)
    : BaseDevice(desc, parent)
    , par_rest_interf(rest)
    , labelName(new QLabel(this))
    , toolButton_confirm(new QToolButton(this))
    , toolButton_openWeb(new QToolButton(this))
    , tabWidgetXOL(new QTabWidget(this))
{
    setObjectName(QStringLiteral("XolForm"));
    labelName->setObjectName(QStringLiteral("labelName"));
    toolButton_confirm->setObjectName(QStringLiteral("toolButton_confirm"));
    toolButton_confirm->setIcon(QIcon(QStringLiteral(":/resource/icons8-confirm-40.png")));
    toolButton_openWeb->setObjectName(QStringLiteral("toolButton_openWeb"));
    toolButton_openWeb->setIcon(QIcon(QStringLiteral(":/resource/icons8-www-40.png")));
    tabWidgetXOL->setObjectName(QStringLiteral("tabWidgetXOL"));

    // The inner pages in the order of the full page form; the page set of
    // the revision is what stays after the others are taken out.
    tabMon = addPage("tabMon", tr("Monitoring"), IconMonitoring);
    tabMonR3 = addPage("tabMonR3", tr("Monitoring"), IconMonitoring);
    tabStatistics = addPage("tabStatistics", tr("Status"), IconStatistic);
    tabStatusR3 = addPage("tabStatusR3", tr("Status"), IconStatistic);
    tabSettings = addPage("tabSettings", tr("Settings"), IconSetup);
    tabSettingsR3 = addPage("tabSettingsR3", tr("Settings"), IconSetup);
    tabCAN = addPage("tabCAN", QStringLiteral("CAN"), IconCan);
    tab_lost_conn = addPage("tab_lost_conn", QString(), IconLost);

    lineEditSettingsNetIP = new QLineEdit(tabSettings);
    lineEditSettingsNetIP->setObjectName(QStringLiteral("lineEditSettingsNetIP"));
    (new QVBoxLayout(tabSettings))->addWidget(lineEditSettingsNetIP);
    lineEditNetIP_R3 = new QLineEdit(tabSettingsR3);
    lineEditNetIP_R3->setObjectName(QStringLiteral("lineEditNetIP_R3"));
    (new QVBoxLayout(tabSettingsR3))->addWidget(lineEditNetIP_R3);
    pushButton_acknowl = new QPushButton(tr("Ok"), tab_lost_conn);
    pushButton_acknowl->setObjectName(QStringLiteral("pushButton_acknowl"));
    auto *lostLayout = new QVBoxLayout(tab_lost_conn);
    auto *lostLabel = new QLabel(tab_lost_conn);
    lostLabel->setPixmap(QIcon(QString::fromLatin1(IconLost)).pixmap(40, 40));
    lostLabel->setAlignment(Qt::AlignCenter);
    lostLayout->addWidget(lostLabel);
    lostLayout->addWidget(pushButton_acknowl, 0, Qt::AlignCenter);

    auto *head = new QHBoxLayout;
    head->addWidget(labelName, 1);
    head->addWidget(toolButton_confirm);
    head->addWidget(toolButton_openWeb);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(tabWidgetXOL);

    connect(toolButton_confirm, &QToolButton::clicked, this, &BaseDevice::on_acknowledgeClicked);
    connect(toolButton_openWeb, &QToolButton::clicked, this, &BaseDevice::on_formOpenWeb);
    connect(pushButton_acknowl, &QPushButton::clicked, this, &XolForm::sltAcknowlageLostConnXOL);
    qDebug() << "\tConstructor" << "XolForm";

    if (desc) {
        xolInfo = std::make_unique<XolInfo>();
        pollInterval = 4;
        pollCountdown = 4;
    }

    // Keep the revision's page set; the lost-connection page only shows on
    // demand.
    const QList<PageEntry> keep = revisionPages();
    for (QWidget *page : {tabMon, tabMonR3, tabStatistics, tabStatusR3, tabSettings,
                          tabSettingsR3, tabCAN}) {
        const bool kept = keep.isEmpty()
                          || std::any_of(keep.cbegin(), keep.cend(),
                                         [page](const PageEntry &e) { return e.page == page; });
        if (!kept)
            tabWidgetXOL->removeTab(tabWidgetXOL->indexOf(page));
    }
    tabWidgetXOL->removeTab(tabWidgetXOL->indexOf(tab_lost_conn));
    toolButton_confirm->hide();
    if (desc)
        connect(tabWidgetXOL, &QTabWidget::currentChanged, this, &XolForm::tabSelected);
}

XolForm::~XolForm()
{
    // The socket belongs to the main window's TCP server.
    if (tcpSocket)
        tcpSocket->disconnect(this);
}

QWidget *XolForm::addPage(const char *objectName, const QString &text, const char *icon)
{
    auto *page = new QWidget(tabWidgetXOL);
    page->setObjectName(QString::fromLatin1(objectName));
    tabWidgetXOL->addTab(page, QIcon(QString::fromLatin1(icon)), text);
    return page;
}

QList<XolForm::PageEntry> XolForm::revisionPages() const
{
    const quint8 type = desc ? desc->type : 0;
    if (type == DeviceTypeXol2) {
        return {{tabMon, QT_TR_NOOP("Monitoring"), IconMonitoring},
                {tabStatistics, QT_TR_NOOP("Status"), IconStatistic},
                {tabSettings, QT_TR_NOOP("Settings"), IconSetup}};
    }
    if (type == DeviceTypeXol3) {
        return {{tabMonR3, QT_TR_NOOP("Monitoring"), IconMonitoring},
                {tabStatusR3, QT_TR_NOOP("Status"), IconStatistic},
                {tabSettingsR3, QT_TR_NOOP("Settings"), IconSetup},
                {tabCAN, nullptr, IconCan}};
    }
    return {};
}

void XolForm::descriptionWork(const QString &text)
{
    qDebug() << "descriptionWork" << text;
}

void XolForm::setDeviceDesc(GatewayDesc *d)
{
    if (!d)
        return;
    title = getLongName(d);
    labelName->setText(title);
    if (detached)
        setWindowTitle(windowCaption());
}

void XolForm::setCurrentPage(int index)
{
    tabWidgetXOL->setCurrentIndex(index);
}

int XolForm::currentPage()
{
    return tabWidgetXOL->currentIndex();
}

void XolForm::applySettings(SettingDialog *dialog)
{
    if (!dialog)
        return;
    const ProgramSettings &settings = dialog->settings();
    QFont f = font();
    f.setPointSize(settings.fontSize);
    setFont(f);
    const int side = toolIconSize(settings.treeIconSize);
    toolButton_confirm->setIconSize(QSize(side, side));
    toolButton_openWeb->setIconSize(QSize(side, side));
    pollInterval = chosenInterval(settings, settings.xolInterval);
    KP = settings.NumberOfRepetitions;
    TimeOut = settings.TimeOut;
}

void XolForm::stopRequests()
{
    polling = false;
}

void XolForm::requestTimedOut()
{
    // The configuration widgets of older controllers are not shown yet.
}

void XolForm::activatePage()
{
}

void XolForm::connectionLost()
{
    if (tcpSocket) {
        addStatSetTabs();
        releaseSocket();
    }
    setViewLostConnXOL();
}

void XolForm::acknowledgeLost()
{
}

bool XolForm::logEvent()
{
    return true;
}

void XolForm::removeObjRest()
{
    dropPendingRequests();
}

void XolForm::enToolButton(int userId)
{
    qDebug() << "enToolButton" << "dev_role:" << dev_role << "user_id:" << userId;
    if (dev_role & DeviceRoleConfig)
        m_toolLevel = DeviceRoleConfig;
    else if (dev_role & DeviceRoleManage)
        m_toolLevel = DeviceRoleManage;
    else if (dev_role & DeviceRoleView)
        m_toolLevel = DeviceRoleView;
}

void XolForm::putRESTAddRole(ObjREST *request)
{
    qDebug() << "putRESTAddRole" << "rest:" << static_cast<void *>(request);
}

void XolForm::sltAdminRole()
{
    // The role editor comes with the complete page.
    qDebug() << "sltAdminRole" << "dev_id:" << device_id;
}

void XolForm::tabSelected(int index)
{
    if (!desc || !xolInfo)
        return;
    currentTab = index;
    polling = true;
}

void XolForm::setViewLostConnXOL()
{
    if (!lostViewHidden)
        return;
    lostViewHidden = false;
    tabWidgetXOL->addTab(tab_lost_conn, QIcon(QString::fromLatin1(IconLost)), QString());
    tabWidgetXOL->setCurrentWidget(tab_lost_conn);
}

void XolForm::sltAcknowlageLostConnXOL()
{
    lostViewHidden = true;
    const int index = tabWidgetXOL->indexOf(tab_lost_conn);
    if (index >= 0)
        tabWidgetXOL->removeTab(index);
}

void XolForm::clear_devparams(bool lost)
{
    qDebug() << "clear_devparams" << "XOL dev_id:" << device_id << (lost ? "true" : "false");
    const QList<PageEntry> pages = revisionPages();
    if (lost) {
        for (const PageEntry &e : pages) {
            const int index = tabWidgetXOL->indexOf(e.page);
            if (index >= 0)
                tabWidgetXOL->removeTab(index);
        }
        setViewLostConnXOL();
        return;
    }
    for (const PageEntry &e : pages) {
        const int index = tabWidgetXOL->indexOf(e.page);
        if (index >= 0)
            tabWidgetXOL->removeTab(index);   // appended again below: keeps the order
        const QString text = e.title ? tr(e.title) : QStringLiteral("CAN");
        tabWidgetXOL->addTab(e.page, QIcon(QString::fromLatin1(e.icon)), text);
    }
    const int lostIndex = tabWidgetXOL->indexOf(tab_lost_conn);
    if (lostIndex >= 0)
        tabWidgetXOL->removeTab(lostIndex);
}

void XolForm::removeStatSetTabs()
{
    for (QWidget *page : {tabStatistics, tabSettings}) {
        const int index = tabWidgetXOL->indexOf(page);
        if (index >= 0)
            tabWidgetXOL->removeTab(index);
    }
}

void XolForm::addStatSetTabs()
{
    tabWidgetXOL->addTab(tabStatistics, QIcon(QString::fromLatin1(IconStatistic)), tr("Statistics"));
    tabWidgetXOL->addTab(tabSettings, QIcon(QString::fromLatin1(IconSetup)), tr("Settings"));
}

void XolForm::showDevIP()
{
    if (!desc)
        return;
    if (desc->type == DeviceTypeXol2)
        lineEditSettingsNetIP->setText(desc->ip.toString());
    else if (desc->type == DeviceTypeXol3)
        lineEditNetIP_R3->setText(desc->ip.toString());
}

QString XolForm::shownAddress() const
{
    if (desc && desc->type == DeviceTypeXol3)
        return lineEditNetIP_R3->text();
    return lineEditSettingsNetIP->text();
}

void XolForm::setTcpConnection(QTcpSocket *socket)
{
    if (tcpSocket && tcpSocket != socket) {
        tcpSocket->disconnect(this);
        tcpSocket->deleteLater();
    }
    tcpSocket = socket;
    if (!tcpSocket)
        return;
    connect(tcpSocket, &QTcpSocket::readyRead, this, &XolForm::updateTcpProgress, Qt::UniqueConnection);
    connect(tcpSocket, &QAbstractSocket::errorOccurred, this, &XolForm::updateTcpError,
            Qt::UniqueConnection);
    if (tcpIdent32 == 0 && tcpIdent16 == 0) {
        writeFrame(FrameInfo);
        qDebug() << "send GET INFO";
    }
    writeFrame(FrameData);
    tcpSocket->flush();
    qDebug() << "send GET 0xFE 11";
}

void XolForm::writeFrame(char code)
{
    const char frame[2] = {FrameStart, code};
    tcpSocket->write(frame, sizeof frame);
}

void XolForm::releaseSocket()
{
    if (!tcpSocket)
        return;
    tcpSocket->disconnect(this);
    tcpSocket->deleteLater();
    tcpSocket = nullptr;
}

void XolForm::updateTcpProgress()
{
    if (!tcpSocket)
        return;
    const QByteArray data = tcpSocket->readAll();
    if (data.isEmpty() || data.at(0) != FrameStart)
        return;

    requestTimer->stop();
    waitReply = false;
    setConnectionFailed(false);

    if (data.size() < 2 || data.at(1) != FrameInfo || data.size() < InfoMinLength)
        return;   // DATA replies are not shown yet
    const auto byte = [&data](int i) { return quint32(quint8(data.at(i))); };
    tcpIdent32 = qint32(byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24);
    tcpIdent16 = quint16(byte(6) | byte(7) << 8);
    QByteArray name = data.mid(InfoMinLength);
    const int end = name.indexOf('\0');
    if (end >= 0)
        name.truncate(end);
    if (desc) {
        desc->ident32 = tcpIdent32;
        desc->ident16 = tcpIdent16;
        desc->name = QString::fromUtf8(name);
        setDeviceDesc(desc);
    }
    // The receiver may delete this page: nothing of it is touched after.
    emit infoReady(this);
}

void XolForm::updateTcpError(QAbstractSocket::SocketError error)
{
    qDebug() << "tcpConnection error\r\n" << error;
    addStatSetTabs();
    releaseSocket();
    // A broken connection counts as lost at once, whatever the threshold.
    lostCount = qMax(0, KP - 1);
    setConnectionFailed(true);
}
