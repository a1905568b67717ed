#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "about.h"
#include "alarmsdialog.h"
#include "alarmsound.h"
#include "basedevice.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "dialogrunner.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "keychaincredentialstore.h"
#include "logdialog.h"
#include "login.h"
#include "messageboxes.h"
#include "noticebar.h"
#include "programsettings.h"
#include "replystatus.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "settingsio.h"
#include "signin.h"
#include "changepasswd.h"
#include "usersdialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDebug>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {

// Square icon sizes by the setting treeIconSize.
constexpr int IconSizes[] = {16, 18, 20, 24, 28, 32};
constexpr int IconSizeCount = int(sizeof(IconSizes) / sizeof(IconSizes[0]));

struct IconEntry {
    const char *role;
    const char *path;
};

const IconEntry IconTable[] = {
    {"folder", ":/resource/icons8-folder-40.png"},
    {"folderAlarm", ":/resource/icons8-folder-alarm-40.png"},
    {"configure", ":/resource/icons8-edit-property-40.png"},
    {"deviceNormal", ":/resource/icons8-monitor_green-40.png"},
    {"deviceAlarm", ":/resource/icons8-monitor_red-40.png"},
    {"noConnection", ":/resource/icons8-monitor_red-X.png"},
    {"noConnectionXol", ":/resource/icons8-monitor_red-X.png"},
    {"notPolled", ":/resource/icons8-monitor_black-40.png"},
    {"badLogin", ":/resource/icons8-monitor_grey_badpass.png"},
    {"needUpdate", ":/resource/update.png"},
    {"unknown", ":/resource/unknown.png"},
    {"pingOk", ":/resource/icons8-rozetka_green.png"},
    {"pingFail", ":/resource/icons8-rozetka_red.png"},
    {"notifyActive", ":/resource/icons8-tel-green-40.png"},
    {"notifyInactive", ":/resource/icons8-tel-blue-40.png"},
    {"subscribers", ":/resource/icons8-subscribers.png"},
    {"roles", ":/resource/icons8-roles.png"},
    {"security", ":/resource/shield16.png"},
    {"firefighter", ":/resource/extinguisher16.png"},
    {"flooding", ":/resource/flood16.png"},
    {"custom", ":/resource/user16.png"},
    {"temperature", ":/resource/icons8-temp-inside-16.png"},
    {"humidity", ":/resource/icons8-humid-16.png"},
    {"battery", ":/resource/icons8-auto-akum-16.png"},
    {"mains", ":/resource/icons8-electro-16.png"},
};

} // namespace

namespace {

MainWindow::Options optionsFromEnvironment()
{
    MainWindow::Options options;
    options.listenPort = MainWindow::xolPortFrom(qgetenv("XOL_CONTROLLER_PORT"));
    return options;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : MainWindow(optionsFromEnvironment(), parent)
{
}

quint16 MainWindow::xolPortFrom(const QByteArray &setting)
{
    if (setting.isEmpty() || setting.size() > 5)
        return XolPort;
    for (const char c : setting)
        if (c < '0' || c > '9')
            return XolPort;
    const int port = setting.toInt();
    return port >= 1 && port <= 65535 ? quint16(port) : XolPort;
}

MainWindow::MainWindow(const Options &options, QWidget *parent)
    : QMainWindow(parent), par_rest_interf(&m_rest), ui(new Ui::MainWindow)
{
    construct(options);
}

MainWindow::~MainWindow()
{
    if (m_credentials)
        m_credentials->setLateRead(nullptr);
    if (m_statusTimer)
        m_statusTimer->stop();
    // Pages hold pointers into the descriptors: take them down first.
    takeTreeDown();
    closeAllForm();
    delete m_alarmsDialog;
    // A mail still under way is given up without telling anybody.
    m_mails->disconnect(this);
    delete m_mails;
    m_mails = nullptr;
    releaseRefTables();
    delete m_statusTimer;
    delete m_player;
    delete m_logDialog;
    dropPendingRequests();
    m_login = nullptr;
    delete ui;
}

const QIcon &MainWindow::icon(const QString &role) const
{
    static const QIcon none;
    auto it = m_icons.constFind(role);
    return it == m_icons.constEnd() ? none : it.value();
}

void MainWindow::construct(const Options &options)
{
    m_credentials = options.credentials;
    if (!m_credentials) {
        m_ownCredentials = std::make_unique<KeychainCredentialStore>(SettingsIo::CredentialService);
        m_credentials = m_ownCredentials.get();
    }
    // A keyring unlocked after the start stopped waiting for it still gives
    // the SMTP password to this run's mails.
    m_credentials->setLateRead([this](const QString &name, const QString &secret) {
        if (name == SettingsIo::SmtpPasswordEntry)
            SettingsIo::takeLateSmtpPassword(m_modemWork, secret);
    });
    m_mails = new MailQueue(&m_modemWork, this);
    connect(m_mails, &MailQueue::delivered, this, &MainWindow::mailDelivered);
    connect(m_mails, &MailQueue::tryFailed, this, &MainWindow::mailTryFailed);
    connect(m_mails, &MailQueue::givenUp, this, &MainWindow::mailsGivenUp);
    connect(m_mails, &MailQueue::overflowed, this, &MainWindow::mailQueueOverflowed);

    ui->setupUi(this);
    ui->retranslateUi(this);
    ui->treeWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every row is one line of icon and text: the view need not measure
    // the rows above one to place it (thousands of rows in a large network).
    ui->treeWidget->setUniformRowHeights(true);
    // The row new nodes go beside follows the operator: a click, a
    // right-click, a drag, a tab switch, an insertion, and the keys that
    // move the tree's current row. The rows the program makes current (an
    // alarm shows its device) do not move it; the tree's commands act on
    // the tree's current row all the same.
    connect(ui->treeWidget, &MTreeWidget::currentChosen, this, [this](QTreeWidgetItem *row) {
        mnItem = row;
        updateDeleteAction();
    });
    // The actions are checked again once a change of the tree's rows is
    // over (a row may become current while the tree is being taken down
    // or built, and the row they act on may have gone with it).
    connect(ui->treeWidget, &QTreeWidget::currentItemChanged, this, [this] {
        if (m_actionsUpdateQueued)
            return;
        m_actionsUpdateQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            m_actionsUpdateQueued = false;
            updateDeleteAction();
        }, Qt::QueuedConnection);
    });
    // The name column is measured when names come or change (tree load,
    // adding, editing, opening and closing a folder), not on every change
    // of a row: measuring looks at up to a thousand rows.
    ui->treeWidget->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    ui->treeWidget->header()->setSectionResizeMode(1, QHeaderView::Interactive);

    // Without a sound output the alarms are shown but not sounded; while
    // the sound is on, it looks for one again every few seconds and at
    // each new alarm (a sound server may come later), and the operator is
    // told when none is found. The sound's answers come
    // later, from a thread of its own.
    m_player = new AlarmSound(QStringLiteral(":/resource/alarm.wav"), nullptr, options.soundOutput);
    auto firstAnswer = std::make_shared<QMetaObject::Connection>();
    *firstAnswer = connect(m_player, &AlarmSound::probed, this, [firstAnswer](bool found) {
        QObject::disconnect(*firstAnswer);
        if (!found)
            qWarning() << "MainWindow" << "no sound output found: alarms are shown without the alarm sound";
    });
    connect(m_player, &AlarmSound::heard, this, &MainWindow::soundHeard);
    connect(m_player, &AlarmSound::unheard, this, &MainWindow::soundUnheard);
    m_player->probe();

    loadIcons();

    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeWidget, &QWidget::customContextMenuRequested, this,
            &MainWindow::respConextMenuRequest);

    createContextActions();
    connectFormActions();

    connect(&m_rest, &c_rest::sgnRelogin, this, &MainWindow::sltLogInOut);
    connect(&m_rest, qOverload<bool>(&c_rest::sgnLogin), this, &MainWindow::slotLogin);
    connect(&m_rest, &c_rest::sgnResendlogin, this, &MainWindow::slotResendLogin);
    connect(&m_rest, &c_rest::sgnUnstoredOfEarlierSession, this, &MainWindow::unstoredOfEarlierSession);
    connect(&m_rest, &c_rest::sgnConnectError, this, &MainWindow::sltConnectError);

    m_login = new Login(&m_rest, this);
    m_rest.setLoginDialog(m_login);
    connect(m_login, &Login::sgnReloadObj, this, [this] {
        // Signed in again in the background: the dialogs open on the tree
        // come back on the tree loaded now.
        offerOpenDialogsAgain();
        sltReloadObjects();
    });
    connect(m_login, &Login::sgnReloginRefused, this, [this] {
        // The account was removed or its password changed, say.
        sessionLost(tr("Session ended; signing in again was refused.\n"
                       "Monitoring is stopped until you sign in."));
    });
    connect(m_login, &Login::sgnReloginFailed, this, [this] {
        sessionLost(tr("Session ended; the service did not answer signing in again.\n"
                       "Monitoring is stopped until you sign in."));
    });
    connect(&m_rest, &c_rest::sgnRefused, this, &MainWindow::onRefused);

    createTray();
    // The notices that wait for nobody (mail troubles, alarms without
    // sound) show in the status bar: it is there from the start, not only
    // once the first notice has come. A long notice is shown cut to the
    // window's width; the tray and the log have it whole.
    setStatusBar(new NoticeBar(this));

    m_settingDialog = new SettingDialog(this);
    connect(m_settingDialog, &SettingDialog::sgnGlbSttChng, this, &MainWindow::sltGlbSttChng);
    connect(m_settingDialog, &SettingDialog::sgnReconnect, this, &MainWindow::sltLogOut);
    connect(m_settingDialog, &SettingDialog::sgnflgDisConfirm, this, &MainWindow::sltflgDisConfirm);
    // The alarm window's combo shows the pause in force, wherever it was chosen.
    connect(m_settingDialog, &SettingDialog::sgnPauseStarted, this, [this](int index) {
        if (m_alarmsDialog)
            m_alarmsDialog->showPause(index);
    });
    m_settingDialog->setWindowFlags(m_settingDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);

    readSettings();
    const ProgramSettings &s = m_settingDialog->settings();
    m_settingDialog->setFormValues();
    m_rest.setServer(s.servAddr, s.userName, s.rememberMe);

    questionBoxOpen = false;

    applyIconSize();
    QFont appFont = QApplication::font();
    appFont.setPointSize(s.fontSize);
    QApplication::setFont(appFont);

    m_devTab = ui->widgetDevTab;
    connect(m_devTab, &DeviceTab::sgnlSwitchTree, this, &MainWindow::slotSwitchTree);
    QFont tabFont = m_devTab->font();
    tabFont.setPointSize(s.fontSize);
    m_devTab->setFont(tabFont);

    QList<int> sizes = ui->splitter->sizes();
    if (sizes.size() == 2) {
        sizes[0] += 2;
        sizes[1] -= 2;
        ui->splitter->setSizes(sizes);
    }

    QHeaderView *header = ui->treeWidget->header();
    for (int section = 2; section <= 10; ++section) {
        header->resizeSection(section, 24);
        header->setSectionResizeMode(section, QHeaderView::Fixed);
    }
    header->setIconSize(QSize(24, 24));

    m_tcpServer.listen(options.listenAddress, options.listenPort);
    connect(&m_tcpServer, &QTcpServer::newConnection, this, &MainWindow::newConnection);

    connect(ui->MINMAX, &QPushButton::clicked, this, &MainWindow::SlotMINMAX);

    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);

    m_connectError = false;
    connect(&m_rest, &c_rest::sgnLoginName, this, &MainWindow::sltSetLoginName);
    showLoginState();
    connect(&m_rest, &c_rest::sgnSetFocus, this, &MainWindow::sltSetFocus);
    connect(&m_rest, &c_rest::sgnOkCancel, this, &MainWindow::sltOkCancel);

    m_polling = true;
    createStatusTimer();
    constTables = nullptr;
    m_loggedIn = false;

    sltAlarms(false);

    m_hashArmed = false;
    m_alarmsLeftForDevice = false;
    // Nobody is signed in: no rights until a tree gives them.
    m_userId = 0;
}

void MainWindow::loadIcons()
{
    for (const IconEntry &e : IconTable) {
        QIcon icon;
        icon.addFile(QString::fromUtf8(e.path), QSize(), QIcon::Normal, QIcon::Off);
        m_icons.insert(QString::fromLatin1(e.role), icon);
    }
}

void MainWindow::createContextActions()
{
    m_actSubscr = new QAction(icon(QStringLiteral("subscribers")), tr("SIP Subscribers"), this);
    m_actRoles = new QAction(icon(QStringLiteral("roles")), tr("Edit User Roles"), this);
    m_actExpand = new QAction(tr("Expand this branch"), this);
    connect(m_actExpand, &QAction::triggered, this, &MainWindow::expandThBranch);
}

void MainWindow::connectFormActions()
{
    connect(ui->actionReloadObjects, &QAction::triggered, this, &MainWindow::sltReloadObjects);
    connect(ui->actionAddDevice, &QAction::triggered, this, &MainWindow::addDevice);
    connect(ui->actionAddObject, &QAction::triggered, this, &MainWindow::addNode_menu);
    connect(ui->actionEdit, &QAction::triggered, this, &MainWindow::configureDevice);
    connect(ui->actionDelete, &QAction::triggered, this, &MainWindow::removeDevice);

    connect(ui->actionstop_communicating, &QAction::triggered, this, &MainWindow::sltStopCommun);
    connect(ui->actionCollapse, &QAction::triggered, this, &MainWindow::collapseTree);
    ui->actionConfirmAlarm->setEnabled(false);
    ui->actionConfirmAlarm->setVisible(false);
    connect(ui->actionHistory, &QAction::triggered, this, &MainWindow::viewHistory);
    connect(ui->actionAlarms, &QAction::triggered, this, [this] { sltAlarms(true); });
    ui->actionNotification->setIcon(icon(QStringLiteral("notifyInactive")));
    ui->actionNotification->setEnabled(false);
    connect(ui->actionSettings, &QAction::triggered, this, &MainWindow::viewSetting);
    connect(ui->actionUsers, &QAction::triggered, this, &MainWindow::sltTableUsers);
    connect(ui->actionMute, &QAction::triggered, this, &MainWindow::muteSound);
    connect(ui->actionInfo, &QAction::triggered, this, &MainWindow::dialogAbout);
    connect(ui->actionExit, &QAction::triggered, this, &MainWindow::full_quit);
    connect(ui->actionLogin, &QAction::triggered, this, &MainWindow::sltLogInOut);
    connect(m_actSubscr, &QAction::triggered, this, &MainWindow::sltMainOpenSubscr);
    connect(m_actRoles, &QAction::triggered, this, &MainWindow::sltMainOpenRole);
}

void MainWindow::createTray()
{
    const QIcon trayIcon(QStringLiteral(":/resource/monitor-icon.png"));
    auto *hide = new QAction(tr("&Hide"), this);
    auto *expand = new QAction(tr("&Expand"), this);
    auto *exit = new QAction(tr("&Exit"), this);
    connect(hide, &QAction::triggered, this, &QWidget::hide);
    connect(expand, &QAction::triggered, this, &QWidget::showNormal);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(exit, &QAction::triggered, this, &MainWindow::full_quit);

    m_trayMenu = new QMenu(this);
    m_trayMenu->addAction(hide);
    m_trayMenu->addAction(expand);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(exit);

    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setIcon(trayIcon);
    setWindowIcon(trayIcon);
    m_trayIcon->setVisible(true);
    m_trayIcon->setContextMenu(m_trayMenu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainWindow::iconActivated);
}

// --- settings ---------------------------------------------------------------

void MainWindow::readSettings()
{
    m_modemInfo = std::make_unique<ModemInfo>();
    std::unique_ptr<QSettings> store = SettingsIo::openStore();
    SettingsIo::loadAll(*store, *m_credentials, m_settingDialog->settings(), m_modemWork,
                        *m_modemInfo);
    sltEnableMail(m_modemWork.enbl_email);
}

bool MainWindow::writeSettings()
{
    std::unique_ptr<QSettings> store = SettingsIo::openStore();
    QString passwordError;
    const bool passwordKept = SettingsIo::saveAll(*store, *m_credentials, m_settingDialog->settings(),
                                                  m_modemWork, &passwordError);
    const bool saved = settingsSaved(*store);
    if (!passwordKept) {
        // Nothing else keeps it: the operator learns it before the window goes.
        showPlainTextBox(QMessageBox::Warning, tr("XOL Zevaved"),
                         tr("The changed SMTP password could not be saved to the credential store: %1\n"
                            "At the next start alarm e-mails go with the password saved before.")
                             .arg(passwordError.isEmpty() ? tr("no reason given") : passwordError),
                         QMessageBox::Ok, nullptr, DialogRunner::Owner::Program);
    }
    return saved && passwordKept;
}

bool MainWindow::settingsSaved(QSettings &store)
{
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    // A full disk or a read-only file: the operator learns that the
    // settings will not be there at the next start.
    qWarning() << "settings not saved to" << store.fileName() << "status:" << store.status();
    showPlainTextBox(QMessageBox::Warning, tr("XOL Zevaved"),
                     tr("The settings could not be saved to %1.\n"
                        "Check that the disk has space and the file may be written.")
                         .arg(QDir::toNativeSeparators(store.fileName())),
                     QMessageBox::Ok, nullptr, DialogRunner::Owner::Program);
    return false;
}

void MainWindow::applyIconSize()
{
    const int index = m_settingDialog->settings().treeIconSize;
    if (index < 0 || index >= IconSizeCount)
        return;
    const QSize size(IconSizes[index], IconSizes[index]);
    ui->treeWidget->setIconSize(size);
    ui->mainToolBar->setIconSize(size);
}

void MainWindow::applyFontSize()
{
    const int points = m_settingDialog->settings().fontSize;
    QFont appFont = QApplication::font();
    appFont.setPointSize(points);
    QApplication::setFont(appFont);
}

void MainWindow::sltGlbSttChng()
{
    const ProgramSettings &s = m_settingDialog->settings();
    applyIconSize();
    applyFontSize();
    if (m_alarmsDialog) {
        m_alarmsDialog->setStyleSheet(alarmsStyleSheet(s.fontSize));
        // The stays-on-top hint as set now; an alarm window on show stays on
        // show.
        placeAlarms();
    }
    const QList<GatewayDesc *> copy = gatList.items();
    for (GatewayDesc *desc : copy) {
        if (!desc || desc->type == DeviceTypeFolder)
            continue;
        if (desc->form)
            desc->form->applySettings(m_settingDialog);
        else
            qCDebug(lcXolClient) << "sltGlbSttChng" << "desc->gatForm = NULL";
    }
    QFont tabFont = m_devTab->font();
    tabFont.setPointSize(s.fontSize);
    m_devTab->setFont(tabFont);
    m_rest.setServer(s.servAddr, s.userName, s.rememberMe);
}

void MainWindow::viewSetting()
{
    m_settingDialog->showSettings();
}

void MainWindow::full_quit()
{
    qCDebug(lcXolClient) << "full_quit";
    m_exitQuestionOpen = true;
    const bool leave = askQuestion(&questionBoxOpen, QuestionExit);
    m_exitQuestionOpen = false;
    if (!leave) {
        if (m_signInAfterExitQuestion) {
            m_signInAfterExitQuestion = false;
            slotLogin(false);
        }
        return;
    }
    m_signInAfterExitQuestion = false;
    sltLogInOut(false);
    writeSettings();
    QApplication::quit();
}

QString MainWindow::serverAddress() const
{
    return m_settingDialog ? m_settingDialog->settings().servAddr : QString();
}

QString MainWindow::titleText() const
{
    // "Connected" only while somebody is logged in to the service.
    if (!m_loggedIn)
        return QStringLiteral("XOL Zevaved");
    return tr("XOL Zevaved connected to [%1]").arg(serverAddress());
}

void MainWindow::showLoginState()
{
    setWindowTitle(titleText());
    ui->actionLogin->setText(m_loggedIn ? tr("Login: %1").arg(m_loginName) : tr("Login"));
}

// --- window behaviour -------------------------------------------------------

void MainWindow::SlotMINMAX()
{
    if (ui->MINMAX->text() == QLatin1String("<")) {
        ui->MINMAX->setText(QStringLiteral(">"));
        m_devTab->hide();
        m_savedWidth = geometry().width();
        setFixedWidth(308);
    } else {
        ui->MINMAX->setText(QStringLiteral("<"));
        m_devTab->show();
        setFixedWidth(m_savedWidth);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setMinimumWidth(1300);
    }
}

void MainWindow::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::DoubleClick && reason != QSystemTrayIcon::Trigger)
        return;
    if (isVisible())
        hide();
    else
        showNormal();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (isVisible()) {
        hide();
        event->ignore();
    } else {
        event->accept();
    }
}

void MainWindow::dialogAbout()
{
    delete m_about;
    m_about = new About();
    m_about->setAttribute(Qt::WA_DeleteOnClose, false);
    m_about->setWindowFlags((m_about->windowFlags() & ~Qt::WindowContextHelpButtonHint)
                            | Qt::WindowStaysOnTopHint);
    m_about->show();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    QTimer::singleShot(1000, this, [this] { slotLogin(false); });
}

// --- login and logout -------------------------------------------------------

void MainWindow::slotLogin(bool flg)
{
    qCDebug(lcXolClient) << __FILE__ << __LINE__ << "slotLogin";
    if (m_loggedIn && !flg)
        return;
    if (m_exitQuestionOpen) {
        // The question stays on top of every window of the program: the
        // dialog would open under it and take the answers meant for it.
        // It opens once the question is answered, but for an exit.
        m_signInAfterExitQuestion = true;
        return;
    }
    m_rest.ShowLogin(treeRequest());
}

void MainWindow::slotResendLogin()
{
    qCDebug(lcXolClient) << __FILE__ << __LINE__ << "slotResendLogin";
    // Without a session there is nothing to restore in the background.
    if (!m_loggedIn)
        return;
    if (m_login && !m_login->resendDone())
        m_login->slt_resendLogin();
}

void MainWindow::onRefused(ObjREST *request)
{
    // The background login was accepted, yet the tree request that follows
    // it is refused too: the service keeps no session for this client (no
    // session cookie, say). Another background login would end the same.
    if (!request || request->owner != this || !m_loggedIn || !m_login)
        return;
    if (isTreeLoad(request) && m_login->reloginAccepted())
        sessionLost(tr("Session ended and could not be restored.\n"
                       "Monitoring is stopped until you sign in."));
}

void MainWindow::sessionLost(const QString &reason)
{
    qWarning() << "sessionLost" << reason;
    // No logout request goes out: the service has ended the session.
    endSignIn(SignInEnd::Lost);
    if (!m_login)
        return;
    m_login->setResendDone(false);
    m_login->setReason(reason);
    // The dialog runs modally: not inside the reply that told of the loss.
    QTimer::singleShot(0, this, [this] { slotLogin(false); });
}

void MainWindow::unstoredOfEarlierSession()
{
    // Not inside the reply; dropped when the sign-in ends first.
    if (m_loggedIn && rootItem && !(m_login && m_login->resendDone()) && m_rest.signIn())
        QTimer::singleShot(0, m_rest.signIn(), [this] { tellUnstoredWrites(); });
}

void MainWindow::tellUnstoredWrites()
{
    // What comes while the box is open is told right after it, once the
    // windows of what it told have opened.
    if (m_tellingUnstored) {
        m_tellUnstoredAgain = true;
        return;
    }
    const QPointer<MainWindow> self(this);
    do {
        m_tellUnstoredAgain = false;
        m_tellingUnstored = true;
        tellUnstoredOnce();
        if (!self)
            return;
        m_tellingUnstored = false;
    } while (m_tellUnstoredAgain);
}

void MainWindow::tellUnstoredOnce()
{
    // A logout or a lost session meanwhile: told after the next login.
    if (!m_loggedIn || !rootItem)
        return;
    UnstoredWrites &unstored = m_rest.unstored();
    QStringList lines = unstored.takeLines();
    QStringList unanswered = unstored.takeUnanswered();
    QStringList refused = unstored.takeRefused();
    QStringList boxes = unstored.takeTold();
    QStringList done = unstored.takeDone();
    QStringList doneAfterEnd = unstored.takeDoneAfterEnd();
    QStringList unshown = unstored.takeUnshown();
    QList<UnstoredWrites::Offer> offers = unstored.takeOffers();
    qCDebug(lcXolClient) << "tellUnstoredOnce" << lines.size() << "change(s) not carried out," << offers.size()
                         << "window(s) to show again;" << unanswered.size() << "change(s) never answered,"
                         << refused.size() << "refused;" << boxes.size() << "box(es) told again,"
                         << done.size() << "box(es) of changes carried out told again," << doneAfterEnd.size()
                         << "change(s) carried out after the end," << unshown.size() << "never shown";
    const QPointer<MainWindow> self(this);
    // Should the sign-in end while it is being told, what is left goes
    // back to its operator's list, and nothing more is told.
    const SignIn::Hold signIn = SignIn::hold();
    const auto endedGivingBack = [&] {
        if (!signIn.ended())
            return false;
        if (UnstoredWrites *back = signIn.untold()) {
            back->giveBack(lines, unanswered, refused, boxes, done, doneAfterEnd, unshown, offers);
            signIn.kept();
        }
        return true;
    };
    QStringList told;
    if (!boxes.isEmpty()) {
        told << tr("Your earlier sign-in ended before you had answered these messages:\n%1")
                    .arg(UnstoredWrites::shown(boxes));
    }
    if (!unshown.isEmpty()) {
        told << tr("These messages of your earlier sign-in could not be shown before it ended:\n%1")
                    .arg(UnstoredWrites::shown(unshown));
    }
    if (!lines.isEmpty()) {
        told << tr("The session with the service had ended; you are signed in again. "
                   "The service did not carry out these requests made meanwhile:\n%1")
                    .arg(UnstoredWrites::shown(lines));
    }
    if (!unanswered.isEmpty()) {
        told << tr("Whether the service carried out these requests of your earlier session is not known:\n%1")
                    .arg(UnstoredWrites::shown(unanswered));
    }
    if (!refused.isEmpty()) {
        told << tr("The service did not carry out these requests of your earlier session; it refused them "
                   "or answered with an error:\n%1")
                    .arg(UnstoredWrites::shown(refused));
    }
    if (!told.isEmpty()) {
        showPlainTextBox(QMessageBox::Critical, QObject::tr("Error"), told.join(QStringLiteral("\n\n")));
        if (endedGivingBack())
            return;
        lines.clear();
        unanswered.clear();
        refused.clear();
        boxes.clear();
        unshown.clear();
    }
    // What was carried out is no error: told apart, as information.
    QStringList carriedOut;
    if (!done.isEmpty()) {
        carriedOut << tr("Your earlier sign-in ended before you had answered these messages:\n%1")
                          .arg(UnstoredWrites::shown(done));
    }
    if (!doneAfterEnd.isEmpty()) {
        carriedOut << tr("The service carried out these changes of your earlier sign-in; its answer came after the "
                            "sign-in had ended:\n%1")
                          .arg(UnstoredWrites::shown(doneAfterEnd));
    }
    if (!carriedOut.isEmpty()) {
        showPlainTextBox(QMessageBox::Information, tr("Information"), carriedOut.join(QStringLiteral("\n\n")));
        if (endedGivingBack())
            return;
        done.clear();
        doneAfterEnd.clear();
    }
    // Then the windows that held the operator's entries show them again,
    // on the pages of this tree.
    while (!offers.isEmpty()) {
        if (!self || endedGivingBack())
            return;
        const UnstoredWrites::Offer offer = offers.takeFirst();
        BaseDevice *page = nullptr;
        if (offer.deviceId > 0) {
            const GatewayDesc *desc = gatList.byDeviceId(offer.deviceId);
            page = desc ? desc->form : nullptr;
            if (!page)
                continue;
        }
        offer.again(page);
    }
}

void MainWindow::releaseUnanswered()
{
    dropRequests([](const ObjREST *req) { return !req->heldByClient(); });
}

void MainWindow::dropRequests(const std::function<bool(const ObjREST *)> &which)
{
    // A node still being created belongs to its request: it goes with it.
    QSet<const ObjREST *> chosen;
    QSet<GatewayDesc *> unplaced;
    for (ObjREST *req : qAsConst(listObjRest)) {
        if (!which(req))
            continue;
        chosen.insert(req);
        if (req->device && !gatList.contains(req->device))
            unplaced.insert(req->device);
        req->device = nullptr;
    }
    if (chosen.isEmpty())
        return;
    dropPendingRequests([&chosen](const ObjREST *req) { return chosen.contains(req); });
    for (GatewayDesc *d : qAsConst(unplaced)) {
        delete d->form;
        delete d;
    }
}

void MainWindow::sltOkCancel(int result)
{
    if (result != 0)
        return;
    setActionEnable(false);
    // Signed in, the Login action logs out from now on, also while the
    // tree is still on its way.
    ui->actionLogin->setChecked(m_loggedIn);
}

void MainWindow::sltSetLoginName(QString name)
{
    // The tree load of this login has just gone out: one still under way
    // from an ended session builds nothing.
    dropRequests([this](const ObjREST *req) { return isTreeLoad(req) && m_rest.ofEndedSession(*req); });
    m_loginName = name;
    m_loggedIn = true;
    // A reconnect box of the service given up earlier may still be open:
    // whatever it is answered, this sign-in holds (c_rest::askReconnect).
    m_connectError = false;
    m_rest.beginSignIn();
    showLoginState();
    if (m_logDialog)
        m_logDialog->clearTables();
    m_polling = true;
    setFocus();
}

void MainWindow::sltSetFocus(QString server, QString name, bool remember)
{
    qCDebug(lcXolClient) << "MainWindows" << "sltSetFocus" << server << name;
    ProgramSettings &s = m_settingDialog->settings();
    // An address typed with any scheme keeps it; one without gets plain HTTP.
    s.servAddr = server.contains(QLatin1String("://")) ? server : QStringLiteral("http://") + server;
    s.userName = name;
    s.rememberMe = remember;
    {
        std::unique_ptr<QSettings> store = SettingsIo::openStore();
        SettingsIo::saveLogin(*store, s);
        settingsSaved(*store);
    }
    m_rest.setServer(s.servAddr, name, remember);
    m_loginName = name;
    showLoginState();
    qCDebug(lcXolClient) << "sltSetFocus" << "activateWindow";
    activateWindow();
}

void MainWindow::sltConnectError(bool flg)
{
    // The service is given up: the sign-in ends here. The box's close
    // (false) ends nothing: it belongs to a sign-in that has ended, and a
    // newer one is left as it is.
    if (flg) {
        endSignIn(SignInEnd::GivenUp);
        m_polling = false;
    }
    m_connectError = flg;
    showLoginState();
}

void MainWindow::sltLogInOut(bool login)
{
    qCDebug(lcXolClient) << "sltLogInOut" << (login ? "true" : "false");
    if (login) {
        if (!m_connectError)
            slotLogin(false);
    } else {
        endSignIn(SignInEnd::Logout);
    }
    // The actions come with the tree of the sign-in that holds, by its
    // role (the tree load): signed in or not, nothing is switched on here.
    if (!ui->actionLogin->isChecked()) {
        setActionEnable(false);
        muteSound(true);
        ui->actionMute->setChecked(false);
    }
}

void MainWindow::sltLogOut()
{
    sltLogInOut(false);
}

void MainWindow::endSignIn(SignInEnd how)
{
    // Signed in without a tree (its load failed) is signed in all the same.
    if (!m_loggedIn && !rootItem && !m_rest.inSession())
        return;
    static const char *const Hows[] = {"logout", "service given up", "session lost"};
    qWarning() << "endSignIn" << Hows[int(how)];
    // Nothing of it acts from here on, whatever returns or fires later.
    m_rest.endSignIn();
    const bool tellService = how == SignInEnd::Logout && m_loggedIn;
    // Not the operator's choice: what they had open comes back at their
    // next sign-in.
    if (how != SignInEnd::Logout)
        offerOpenDialogsAgain();
    m_loggedIn = false;
    m_polling = false;
    if (m_statusTimer)
        m_statusTimer->stop();
    ui->actionLogin->setChecked(false);
    // The next operator's rights come with their own tree.
    setUserAndRole(0, DeviceRoleNone);
    // Nothing sent in this sign-in acts any more: its answers are let go
    // (what the service did not carry out is still told, c_rest).
    dropRequests([](const ObjREST *) { return true; });
    if (m_login)
        m_login->endBackgroundLogin();
    closeOperatorWindows();
    {
        // A page taken down makes another one the current tab, which would
        // set it going (its poll, a controller's CAN list leaving its edit
        // mode): nothing is sent for a sign-in that has ended.
        const QSignalBlocker quiet(m_devTab);
        takeTreeDown();
    }
    releaseRefTables();
    closeAllForm();
    ObjREST *logout = nullptr;
    if (tellService) {
        logout = ObjREST::create(this, Rest::PathLogout, &MainWindow::getRESTLogout);
        // A session that had ended already is logged out as well.
        logout->setExpiredHandler(&MainWindow::getRESTLogout);
        m_rest.get(logout);
    }
    // The session ends here; of its requests only the logout, sent under
    // its cookie, goes on. What the service did not carry out waits for
    // this operator only: the next one of another name drops it.
    m_rest.endSession(logout);
    if (logout)
        logout->number = m_rest.session();
    showLoginState();
    setActionEnable(false);
    muteSound(true);
    ui->actionMute->setChecked(false);
}

void MainWindow::closeOperatorWindows()
{
    // The operator's modal runs end as if cancelled, innermost first; the
    // program's (the sign-in dialog, the settings, the exit question) stay.
    const QList<QPointer<QDialog>> running = DialogRunner::running(DialogRunner::Owner::Operator);
    for (int i = running.size() - 1; i >= 0; --i) {
        if (QDialog *dialog = running.at(i))
            dialog->done(QDialog::Rejected);
    }
    // What waits to be told of this sign-in goes with it, and what the
    // operator typed for the account changes under way.
    m_pendingUserAdds.clear();
    m_pendingUserEdits.clear();
    m_pendingUserDeletes.clear();
    // An outcome of the operator's own change that waited behind the open
    // box was never shown: their next sign-in tells it.
    for (const QString &unshown : m_userErrors.drop())
        m_rest.unstored().noteUnshown(unshown);
    m_historyErrors.drop();
    m_listErrors.drop();
    if (m_usersDialog) {
        m_usersDialog->forgetSignIn();
        m_usersDialog->close();
    }
    if (m_passwdDialog) {
        m_passwdDialog->clearFields();
        m_passwdDialog->close();
    }
    if (m_logDialog) {
        m_logDialog->close();
        m_logDialog->clearTables();
    }
    // The object dialogs; those of an end the operator did not choose were
    // offered again first.
    const QList<QWidget *> objectDialogs{addObjectForm, m_folderDialog, m_deviceEditor, m_folderEditor};
    for (QWidget *dialog : objectDialogs)
        if (dialog)
            dialog->close();
}

void MainWindow::getRESTLogout(ObjREST *request)
{
    // Nobody is signed in from the logout on (endSignIn()): the answer only
    // tells whether the service took it.
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    const QJsonObject &reply = answer.object;
    if (answer.ok() || answer.sessionEnded()) {
        qCDebug(lcXolClient) << "Logout done ok!";
        return;
    }
    // Why, in the network layer's words or the service's.
    QString why = request->failure;
    if (why.isEmpty()) {
        const QString error = reply.value(QStringLiteral("error")).toString();
        why = QStringLiteral("status: %1, error: %2")
                  .arg(answer.word.isEmpty() ? QStringLiteral("none") : ServiceText::logged(answer.word),
                       ServiceText::logged(error));
    }
    qWarning().noquote() << "getRESTLogout" << "ERROR the logout failed:" << why;
    if (request->number != m_rest.session()) {
        // Somebody has signed in since: it is not theirs to hear.
        qWarning() << "getRESTLogout" << "the logout of an earlier session failed; not shown to the one signed in since";
        return;
    }
    // While the sign-in dialog is open (it stays on top), the box goes
    // above it, where it can be seen and answered.
    QWidget *above = m_login && m_login->isVisible() ? m_login : nullptr;
    QMessageBox box(QMessageBox::Critical, QObject::tr("Error"), tr("Error logout!"), QMessageBox::Ok, above);
    if (above)
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    // Of no sign-in: nobody is signed in while it is open.
    DialogRunner::exec(&box, DialogRunner::Owner::Program);
}

// Takes the whole tree down without a request to the service: every node
// below the top row, then the top node itself.
void MainWindow::takeTreeDown()
{
    // Requests about nodes stay in flight; their replies must find nothing.
    dropRequests([](const ObjREST *req) { return req->device != nullptr; });
    // The open object dialogs let go of the nodes, too.
    forgetOpenEditors();
    if (rootItem)
        rmItem(rootItem);
    if (GatewayDesc *top = searchDesc(1)) {
        gatList.removeOne(top);
        delete top;
    }
    // Anything left without a row (never placed) goes too.
    const QList<GatewayDesc *> rest = gatList.items();
    for (GatewayDesc *d : rest) {
        removeDevicePage(d);
        gatList.removeOne(d);
        delete d;
    }
    if (rootItem) {
        ui->treeWidget->removeItemWidget(rootItem, 0);
        qCDebug(lcXolClient) << "sltLogInOut" << static_cast<void *>(rootItem);
        delete rootItem;
        rootItem = nullptr;
    }
    // No row left to edit or delete until the tree is back.
    mnItem = nullptr;
    updateDeleteAction();
}

// --- role-dependent actions ---------------------------------------------------

void MainWindow::setActionEnable(bool enable)
{
    qCDebug(lcXolClient) << "setActionEnable" << (enable ? "true" : "false");
    ui->actionReloadObjects->setEnabled(enable);
    ui->actionAddDevice->setEnabled(false);
    ui->actionAddObject->setEnabled(false);
    ui->actionEdit->setEnabled(false);
    ui->actionDelete->setEnabled(false);
    ui->actionCollapse->setEnabled(enable);
    ui->actionConfirmAlarm->setEnabled(false);
    ui->actionHistory->setEnabled(enable);
    ui->actionAlarms->setEnabled(enable);
    ui->actionNotification->setEnabled(false);
    ui->actionSettings->setEnabled(true);
    ui->actionUsers->setEnabled(enable);
    ui->actionMute->setEnabled(enable);
    ui->actionInfo->setEnabled(true);
    ui->actionExit->setEnabled(true);
    ui->actionLogin->setEnabled(true);
    SetMenuRoles();
}

void MainWindow::SetMenuRoles()
{
    qCDebug(lcXolClient) << "SetMenuRoles" << "dev_role:" << m_devRole << "user_id:" << m_userId;
    ui->actionAddDevice->setEnabled(false);
    ui->actionAddObject->setEnabled(false);
    ui->actionEdit->setEnabled(false);
    ui->actionDelete->setEnabled(false);
    m_actSubscr->setEnabled(true);
    m_actRoles->setEnabled(false);
    ui->actionstop_communicating->setEnabled(false);
    if (m_userId == 2) {
        ui->actionAddDevice->setEnabled(true);
        ui->actionAddObject->setEnabled(true);
        ui->actionEdit->setEnabled(true);
        ui->actionDelete->setEnabled(true);
        m_actRoles->setEnabled(true);
    }
    if (m_devRole & DeviceRoleConfig) {
        ui->actionAddDevice->setEnabled(true);
        ui->actionAddObject->setEnabled(true);
        ui->actionEdit->setEnabled(true);
    }
    updateDeleteAction();
}

bool MainWindow::mayDelete() const
{
    return m_userId == 2 || (m_devRole & DeviceRoleConfig);
}

void MainWindow::setUsersToolTip(int userId)
{
    ui->actionUsers->setToolTip(userId == 2 ? tr("Availables Users")
                                            : tr("Change password"));
}

void MainWindow::setUserAndRole(int userId, int devRole)
{
    m_userId = userId;
    m_devRole = devRole;
}
