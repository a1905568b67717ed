#pragma once

#include "addeditgat.h"
#include "addobjwizard.h"
#include "c_rest.h"
#include "cl_addnode.h"
#include "gatewaylist.h"
#include "modemworksettings.h"
#include "objrest.h"

#include <QHostAddress>
#include <QIcon>
#include <QJsonDocument>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <memory>

namespace Ui {
class MainWindow;
}

class About;
class AlarmsDialog;
class BaseDevice;
class ChangePasswd;
class CredentialStore;
class DeviceTab;
class GatewayRefTables;
class LogDialog;
class Login;
class QAction;
class QMenu;
class QSound;
class QTimer;
class QTreeWidgetItem;
class SettingDialog;
class UsersDialog;
struct GatewayDesc;

// The client's one main window: the REST client and its login, the object
// tree with its descriptors, the device tabs, the settings, the alarm
// sound, the status timer, the tray icon and the TCP server of older XOL
// controllers.
class MainWindow : public QMainWindow, public par_rest_interf
{
    Q_OBJECT
public:
    // Where the TCP server of older XOL controllers listens.
    static constexpr quint16 XolPort = 7500;

    struct Options {
        QHostAddress listenAddress = QHostAddress::Any;
        quint16 listenPort = XolPort;
        // Credential store for the SMTP password; null uses the platform's.
        CredentialStore *credentials = nullptr;
    };

    explicit MainWindow(QWidget *parent = nullptr);
    MainWindow(const Options &options, QWidget *parent = nullptr);
    ~MainWindow() override;

    // --- state read by the other parts of the program and by tests -------
    Ui::MainWindow *form() const { return ui; }
    c_rest &rest() { return m_rest; }
    Login *loginDialog() const { return m_login; }
    SettingDialog *settingDialog() const { return m_settingDialog; }
    AlarmsDialog *alarmsDialog() const { return m_alarmsDialog; }
    DeviceTab *deviceTab() const { return m_devTab; }
    QTcpServer &tcpServer() { return m_tcpServer; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *trayMenu() const { return m_trayMenu; }
    QTimer *statusTimer() const { return m_statusTimer; }
    QSound *alarmSound() const { return m_player; }
    ModemWorkSettings &notificationSettings() { return m_modemWork; }
    const GatewayList &descriptors() const { return gatList; }
    QTreeWidgetItem *currentItem() const { return mnItem; }
    QTreeWidgetItem *rootTreeItem() const { return rootItem; }
    GatewayRefTables *refTables() const { return constTables; }
    GatewayRefTables *refTablesReady() const { return constTablesReady; }
    bool isLoggedIn() const { return m_loggedIn; }
    bool isPolling() const { return m_polling; }
    bool connectionError() const { return m_connectError; }
    int userId() const { return m_userId; }
    int deviceRole() const { return m_devRole; }
    QAction *actionSipSubscribers() const { return m_actSubscr; }
    QAction *actionUserRoles() const { return m_actRoles; }
    QAction *actionExpandBranch() const { return m_actExpand; }
    const QIcon &icon(const QString &role) const;

    // --- object tree ----------------------------------------------------
    GatewayDesc *searchDescByItem(QTreeWidgetItem *row) const;
    GatewayDesc *searchDesc(int treeId) const;
    bool searchDescByIp(const QHostAddress &address) const;
    GatewayDesc *searchDescByDevId(int deviceId) const;
    bool isNameInTree(const QString &name) const;
    QString uniqueName(const QString &prefix) const;
    void addItm_pred(GatewayDesc *desc);
    void addItm(GatewayDesc *desc);
    void addFuncNode(GatewayDesc *desc);
    void rmItem(QTreeWidgetItem *row);
    void incAlarmUpTree(GatewayDesc *folder);
    void subAlarmUpTree(GatewayDesc *folder, int n);
    void updateDeleteAction();
    // Takes a descriptor into the list (the tree load and the add operations).
    void appendDesc(GatewayDesc *desc);
    // The row that new nodes are placed relative to.
    void setCurrentRow(QTreeWidgetItem *row) { mnItem = row; }
    // Builds the top node (tree id 1) and its row; used by the tree load.
    GatewayDesc *createRootNode(const QString &name, int treeId = 1);
    // Builds the context menu of the current row without showing it.
    QMenu *buildContextMenu(QTreeWidgetItem *row);

    // --- role-dependent actions -----------------------------------------
    void setActionEnable(bool enable);
    void SetMenuRoles();
    void setUsersToolTip(int userId);
    void setUserAndRole(int userId, int devRole);

    // --- device pages -----------------------------------------------------
    void openTabDevice(GatewayDesc *desc);
    void connectFormAlarms(BaseDevice *page);
    void closeAllForm();

    void getObjDevice();
    BaseDevice *createXolPage(GatewayDesc *desc);
    // Releases the program-wide reference tables (tree load, reload, logout).
    void releaseRefTables();

    // --- adding, editing and removing objects -----------------------------
    QJsonDocument prepJSONObject(const GatewayDesc *desc) const;
    QJsonDocument prepJSONDevice(const GatewayDesc *desc) const;
    void addDev(GatewayDesc *desc);
    void addXol(GatewayDesc *desc);
    void postRESTDevice(GatewayDesc *desc);
    void updateREST_DescObject(GatewayDesc *desc);
    bool confirmRemove(const QString &text);
    AddObjWizard *addObjectWizard() const { return addObjectForm; }
    cl_addNode *folderDialog() const { return m_folderDialog; }
    editGat *deviceEditor() const { return m_deviceEditor; }
    cl_addNode *folderEditor() const { return m_folderEditor; }

    // REST reply handlers
    bool postRESTObjects(ObjREST *request);
    void postRESTObjects_addNode(ObjREST *request);
    void postRESTObjects_addDevice(ObjREST *request);
    void postRESTObjects_addXol(ObjREST *request);
    void postRESTObjects_failed(ObjREST *request);
    void postRESTDevice_resp(ObjREST *request);
    void putRESTObjects(ObjREST *request);
    void putRESTObjects_failed(ObjREST *request);
    void putRESTDevice(ObjREST *request);
    void putRESTDevice_failed(ObjREST *request);
    void putRESTAddRole(ObjREST *request);
    void deleteRESTObjects(ObjREST *request);
    void getRESTObj_devices(ObjREST *request);
    void getRESTLogout(ObjREST *request);
    void getRESTallowedcodec(ObjREST *request);
    void getRESTfaxmode(ObjREST *request);
    void getRESTdtmfmode(ObjREST *request);
    void getRESTv52cid(ObjREST *request);
    void getRESTStatusAll(ObjREST *request);
    void putRESTSubsLock(ObjREST *request);
    void getRESTUserState(ObjREST *request);

public slots:
    void slotLogin(bool flg = false);
    void slotResendLogin();
    void sltOkCancel(int result);
    void sltSetLoginName(QString name);
    void sltSetFocus(QString server, QString name, bool remember);
    void sltConnectError(bool flg);
    void sltLogInOut(bool login);
    void sltLogOut();
    void sltReloadObjects();
    void viewSetting();
    void sltGlbSttChng();
    void iconActivated(QSystemTrayIcon::ActivationReason reason);

    // object tree
    void respItemEnter(QTreeWidgetItem *row);
    void respItemClick(QTreeWidgetItem *row);
    void respConextMenuRequest(const QPoint &pos);
    void expandThBranch();
    void collapseTree();
    void on_treeWidget_collapsed(const QModelIndex &index);
    void on_treeWidget_expanded(const QModelIndex &index);
    void slotSwitchTree(GatewayDesc *desc);

    // editing the tree (adding, editing, removing)
    void addDevice();
    void addNode_menu();
    void addFuncSlotNode(GatewayDesc *desc);
    void addObjectSlot(GatewayDesc *desc);
    void configureDevice();
    void editNode(GatewayDesc *desc);
    void removeDevice();

    // alarms, history, users, status
    void playAlarm(GatewayDesc *desc);
    void notAlarm(GatewayDesc *desc);
    void stopAlarm(GatewayDesc *desc);
    void muteSound(bool on);
    void sltAlarms(bool fl_show = true);
    void sltflgDisConfirm(bool flg);
    void sltEnableMail(bool on);
    void sltStopCommun();
    void sltResizeAlarms(QRect rect);
    void sltGetDevices();
    void sltGetFilterCurrAlarms();
    void viewHistory();
    void sltTableUsers();
    void sltMainOpenSubscr();
    void sltMainOpenRole();
    void slotTimerStatusAll();
    void newConnection();

private slots:
    void SlotMINMAX();
    void dialogAbout();
    void full_quit();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void construct(const Options &options);
    void loadIcons();
    void createContextActions();
    void connectFormActions();
    void createTray();
    void readSettings();
    void writeSettings();
    void applyTreeIconSize(bool toolBarToo);
    void applyFontSize();
    void createStatusTimer();
    void takeTreeDown();
    void applyGatewayStatus(GatewayDesc *desc, int shown);
    void applyXolStatus(GatewayDesc *desc, int shown);
    void sendSubsLock(GatewayDesc *desc);
    void removeDevicePage(GatewayDesc *desc);
    void setBranchExpanded(QTreeWidgetItem *row, bool expanded);
    // The open object dialogs let go of the nodes they were opened on.
    void forgetOpenEditors(const GatewayDesc *gone = nullptr);
    void showError(const QString &text);
    void releaseUnplaced(ObjREST *request);
    GatewayDesc *placeCreated(ObjREST *request, const char *operation);
    void requestDeviceObject(GatewayDesc *desc, const char *operation, quint8 typeA, quint8 typeB,
                             ObjREST::Handler handler);
    QString serverAddress() const;
    QString titleText() const;

    c_rest m_rest;
    QTcpServer m_tcpServer;
    Ui::MainWindow *ui;
    Login *m_login = nullptr;
    SettingDialog *m_settingDialog = nullptr;
    AlarmsDialog *m_alarmsDialog = nullptr;
    DeviceTab *m_devTab = nullptr;
    GatewayList gatList;
    GatewayRefTables *constTables = nullptr;
    GatewayRefTables *constTablesReady = nullptr;
    QSound *m_player = nullptr;
    QTimer *m_statusTimer = nullptr;
    bool m_polling = true;
    bool m_loggedIn = false;
    bool m_connectError = false;
    int m_userId = 2;
    int m_devRole = 0;
    unsigned m_alarmHash = 0;
    bool m_hashArmed = false;
    ModemWorkSettings m_modemWork;
    std::unique_ptr<ModemInfo> m_modemInfo;
    CredentialStore *m_credentials = nullptr;
    std::unique_ptr<CredentialStore> m_ownCredentials;
    bool m_emailActive = false;
    bool m_modemReady = false;
    QPointer<About> m_about;
    QPointer<AddObjWizard> addObjectForm;
    QPointer<cl_addNode> m_folderDialog;
    QPointer<editGat> m_deviceEditor;
    QPointer<cl_addNode> m_folderEditor;
    QPointer<LogDialog> m_logDialog;
    QPointer<UsersDialog> m_usersDialog;
    QPointer<ChangePasswd> m_passwdDialog;
    QHash<QString, QIcon> m_icons;
    QAction *m_actSubscr = nullptr;
    QAction *m_actRoles = nullptr;
    QAction *m_actExpand = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    QMenu *m_trayMenu = nullptr;
    QPointer<QMenu> m_contextMenu;
    int m_savedWidth = 0;
    QTreeWidgetItem *mnItem = nullptr;
    QTreeWidgetItem *rootItem = nullptr;
};
