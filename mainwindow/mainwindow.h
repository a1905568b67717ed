#pragma once

#include "accntuser.h"
#include "addeditgat.h"
#include "addobjwizard.h"
#include "alarmsdialog.h"   // alarms
#include "c_rest.h"
#include "cl_addnode.h"
#include "errorboxes.h"
#include "eventdesc.h"   // history
#include "gatewaylist.h"
#include "gatewayreftables.h"   // the last good program-wide tables
#include "mailqueue.h"   // notify
#include "modemworksettings.h"
#include "objrest.h"
#include "xollink.h"   // legacy XOL

#include <QElapsedTimer>   // notify
#include <QHostAddress>
#include <QIcon>
#include <QJsonDocument>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>   // notify
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <functional>
#include <memory>

namespace Ui {
class MainWindow;
}

class About;
class AlarmSound;
class AlarmsDialog;
class ModalWatch;
class BaseDevice;
class ChangePasswd;
class CredentialStore;
class DeviceTab;
class GatewayRefTables;
class LogDialog;
class Login;
class QAction;
class QMenu;
class QSettings;
class QTimer;
class QTreeWidgetItem;
class SettingDialog;
class UsersDialog;
// users
struct accntUser;
struct passwdUser;
struct GatewayDesc;
// legacy XOL
class QTcpSocket;
class XolForm;
class XolLink;
struct XolInfo;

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
        // Stands for the audio back end when set: whether a sound output
        // opens now (asked on the sound's thread at start, by each start
        // of the sound that finds none playing, and every few seconds while
        // the sound is on without one). Null uses the back end.
        std::function<bool()> soundOutput;
    };

    // Listens for controllers on the port that XOL_CONTROLLER_PORT names
    // (for a second client on one machine, such as a measurement), else
    // on XolPort.
    explicit MainWindow(QWidget *parent = nullptr);
    // The port a setting names: a whole number from 1 to 65535, digits
    // only; anything else gives XolPort.
    static quint16 xolPortFrom(const QByteArray &setting);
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
    // The looping alarm sound.
    AlarmSound *alarmSound() const { return m_player; }
    // What the operator is told when an alarm finds no sound output; or,
    // when `lostUntilRestart`, that no sound is heard before a restart.
    static QString noSoundText(bool lostUntilRestart = false);
    ModemWorkSettings &notificationSettings() { return m_modemWork; }
    const GatewayList &descriptors() const { return gatList; }
    // The row the operator last chose (a click, a right-click, the keys, a
    // tab switch, or the node last added): new nodes go beside it. The
    // tree's commands act on the tree's current row instead, which an
    // alarm moves to its device.
    QTreeWidgetItem *operatorRow() const { return mnItem; }
    QTreeWidgetItem *rootTreeItem() const { return rootItem; }
    GatewayRefTables *refTables() const { return constTables; }
    GatewayRefTables *refTablesReady() const { return constTablesReady; }
    bool isLoggedIn() const { return m_loggedIn; }
    bool isPolling() const { return m_polling; }
    // "Goto" from the alarm window has brought a device page forward: the
    // alarm window stays away until new alarms come.
    bool alarmsLeftForDevice() const { return m_alarmsLeftForDevice; }
    int userId() const { return m_userId; }
    int deviceRole() const { return m_devRole; }
    QAction *actionSipSubscribers() const { return m_actSubscr; }
    QMenu *contextMenu() const;
    QAction *actionUserRoles() const { return m_actRoles; }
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
    // The tool bar's actions that depend on the row they act on, the
    // tree's current row: Delete, Edit, Stop/Start communicating and Edit
    // User Roles.
    void updateDeleteAction();
    // The row the tree's commands act on (the tree's current row, which an
    // alarm moves to its device), made the operator's row too.
    QTreeWidgetItem *takeCommandRow();
    // The row the tree's commands act on: the tree's current row, or, while
    // the context menu is open or one of its entries runs, the menu's row
    // (none when its node is gone).
    QTreeWidgetItem *commandRow() const;
    // The row the commands act on, made the tree's current row.
    QTreeWidgetItem *takeCurrentCommandRow();
    // Tree id of the context menu's node while the menu is open, else 0.
    int m_menuTreeId = 0;
    bool m_actionsUpdateQueued = false;
    // The pages of `node` and of every device below it take their names
    // (title, long name) from the tree: a page is named from the moment
    // it is made, not only once it is shown, and again after a rename.
    void namePages(GatewayDesc *node);
    // The role table's right to delete objects (administrator, or the
    // configuration bit of the device role).
    bool mayDelete() const;
    // Takes a descriptor into the list (the tree load and the add operations).
    void appendDesc(GatewayDesc *desc);
    // The row that new nodes are placed relative to, made the tree's current
    // row (the row the tree's commands act on).
    void setCurrentRow(QTreeWidgetItem *row);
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
    // Tree loads that brought no tree since the window was made (each one
    // told to the operator).
    int treeLoadFailures() const { return m_treeLoadFailures; }
    BaseDevice *createXolPage(GatewayDesc *desc);
    // Releases the program-wide reference tables (tree load, reload, logout).
    void releaseRefTables();
    // The session is gone and cannot be restored in the background: the
    // window leaves the logged-in state, stops polling, takes the tree
    // down as a logout does and asks for a login with `reason` in view.
    void sessionLost(const QString &reason);
    // Releases the pending requests that the client let go of unanswered.
    void releaseUnanswered();
    // What the service did not carry out because the session had ended
    // (UnstoredWrites) is told in one box, and the windows that held the
    // operator's entries open again. Runs after each tree load, which
    // follows signing in again.
    void tellUnstoredWrites();
    void tellUnstoredOnce();
    // A write of a session that a later login replaced was not carried
    // out: told now when the tree is there and no login is under way
    // (otherwise the tree load that ends it tells it).
    void unstoredOfEarlierSession();

    // --- adding, editing and removing objects -----------------------------
    QJsonDocument prepJSONObject(const GatewayDesc *desc) const;
    QJsonDocument prepJSONDevice(const GatewayDesc *desc) const;
    void addDev(GatewayDesc *desc);
    void addXol(GatewayDesc *desc);
    void postRESTDevice(GatewayDesc *desc);
    // `edited`: the operator's edit, whose dialog opens again when the
    // session had ended before it was stored.
    void updateREST_DescObject(GatewayDesc *desc, bool edited = false);
    bool confirmRemove(const QString &text);
    editGat *deviceEditor() const { return m_deviceEditor; }
    cl_addNode *folderEditor() const { return m_folderEditor; }
    // The new-folder dialog and the add-device wizard, while they exist.
    cl_addNode *folderDialog() const { return m_folderDialog; }
    AddObjWizard *deviceWizard() const { return addObjectForm; }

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
    void deleteRESTObjects_failed(ObjREST *request);
    void postRESTDevice_failed(ObjREST *request);
    void postRESTDevice_expired(ObjREST *request);
    void getRESTObj_devices(ObjREST *request);
    void getRESTLogout(ObjREST *request);
    void getRESTallowedcodec(ObjREST *request);
    void getRESTfaxmode(ObjREST *request);
    void getRESTdtmfmode(ObjREST *request);
    void getRESTv52cid(ObjREST *request);
    void getRESTStatusAll(ObjREST *request);
    void putRESTSubsLock(ObjREST *request);
    void getRESTUserState(ObjREST *request);

    // --- users: accounts, connected users, own password -------------------
    void getRESTUsers(ObjREST *request);
    void postRESTUsers(ObjREST *request);
    void postRESTUsers_failed(ObjREST *request);
    void putRESTUsers(ObjREST *request);
    void putRESTUsers_failed(ObjREST *request);
    void delRESTUser(ObjREST *request);
    void delRESTUser_failed(ObjREST *request);
    void getRESTUsersSess(ObjREST *request);
    void putRESTPasswd(ObjREST *request);
    void putRESTPasswd_failed(ObjREST *request);
    // An add, edit or delete of an account, or one of the two lists of the
    // users window, that the service answered with the logout body.
    void userWriteExpired(ObjREST *request);
    void usersListExpired(ObjREST *request);
    // An add, edit or delete that the service did not store: logs
    // `detail`, tells `text` in the users window's error box about
    // `change` (the request's), shows the operator's add or edit (`typed`,
    // may be null) again and reloads the accounts.
    void userChangeFailed(const QString &detail, const QString &text, const QString &change,
                          const accntUser *typed = nullptr);
    QJsonDocument prepJSONUser(const accntUser *user) const;
    QJsonDocument prepJSONPasswd(const passwdUser *change) const;
    accntUser *findUserByRow(int row) const;
    void shiftUserRows(int row);
    // The account records in the order of the last list reply.
    QList<accntUser *> userList() const;
    // The adds, edits and deletes of accounts waiting for their answer,
    // with what was typed for them.
    int accountChangesHeld() const
    {
        return int(m_pendingUserAdds.size() + m_pendingUserEdits.size() + m_pendingUserDeletes.size());
    }
    UsersDialog *usersDialog() const;
    ChangePasswd *passwdDialog() const;
    // The own password's change that the service answered with the logout
    // body: the dialog opens again, empty, once the session is back.
    void passwdExpired(ObjREST *request);
    void passwdAgain();
    // --- end users ---------------------------------------------------------

    // --- history: event kinds and the four log queries ---------------------
    void getRESTEvents(ObjREST *request);
    void postRESTLogUsers(ObjREST *request);
    void postRESTLogDeveces(ObjREST *request);
    void postRESTLogSubscr(ObjREST *request);
    void postRESTLogCallStat(ObjREST *request);
    void postRESTLog_failed(ObjREST *request);
    void postRESTLog_expired(ObjREST *request);
    // The status check of a users-log reply; true when it has been dealt with.
    bool logUsers(const QJsonDocument &reply);
    // A log reply of `kind`: a list fills its table; anything else keeps
    // the rows shown and is told.
    void logRows(ObjREST *request, int kind, const char *handler);
    // A log query that brought no list: the window ends its busy state,
    // keeps its rows and tells the operator.
    void logQueryFailed(const char *handler, const QString &detail);
    QJsonDocument prepJSONLogUsers() const;
    QJsonDocument prepJSONLogDevices() const;
    QJsonDocument prepJSONLogSubscr() const;
    QJsonDocument prepJSONLogCallStat() const;
    LogDialog *logDialog() const;
    const QList<EventDesc *> &eventList() const { return m_events.items(); }
    // A list of event kinds has arrived since the last logout.
    bool eventsLoaded() const { return m_eventKindsLoaded; }
    // The status poll's alarm-hash check is armed: a reply to the event-kinds
    // request has been handled since the last logout, with a list or not.
    bool alarmCheckArmed() const { return m_hashArmed; }
    // --- end history -------------------------------------------------------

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
    // The device row and tab icons from the page's status word, without
    // counting: a change the page's flood guard folded.
    void showCauses(GatewayDesc *desc);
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

    // users
    void sltReloadUsers();
    void sltReloadUsersSess();
    void sltAddAcntUser(accntUser *p_user);
    void sltDelUser();
    void sltChangePasswd(passwdUser *p);

    // history
    void sltGetEvents();
    void sltGetFilterLogUsers();
    void sltGetFilterLogDevices();
    void sltGetFilterLogSubscr();
    void sltGetFilterLogCallStat();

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
    // The tree request (sent now or after the login): its reply may be
    // large and gets the long deadline.
    ObjREST *treeRequest();
    static bool isTreeLoad(const ObjREST *request);
    // How a sign-in ends.
    enum class SignInEnd {
        Logout,     // the operator's Logout, the exit, a change of server: the service is told
        GivenUp,    // the client gave the service up (the reconnect box)
        Lost,       // the session was lost and could not be restored
    };
    // The one end of a sign-in, whichever way it ends: from here on nobody
    // is signed in, whatever the service answers and whenever. Nothing
    // sent in it acts any more, nothing of it goes out again, and nothing
    // the operator opened or typed stays in view (their windows close,
    // modal ones included). A Logout tells the service; an end the
    // operator did not choose keeps the object dialogs they had open for
    // their next sign-in. Nothing happens when no sign-in holds.
    void endSignIn(SignInEnd how);
    // The former operator's windows close and forget what they hold.
    void closeOperatorWindows();
    void loadIcons();
    void createContextActions();
    void connectFormActions();
    void createTray();
    void readSettings();
    // Writes every setting; false (the operator has been told) when the
    // store could not be written or a changed SMTP password was lost.
    bool writeSettings();
    bool settingsSaved(QSettings &store);
    // The tree and the tool bar take the icon size of the setting.
    void applyIconSize();
    void applyFontSize();
    void createStatusTimer();
    void takeTreeDown();
    // Drops the pending requests `which` selects: their replies are
    // ignored, and a new node that only such a request held goes with it.
    void dropRequests(const std::function<bool(const ObjREST *)> &which);
    void onRefused(ObjREST *request);
    void applyGatewayStatus(GatewayDesc *desc, int shown);
    void applyXolStatus(GatewayDesc *desc, int shown);
    void sendSubsLock(GatewayDesc *desc);
    void removeDevicePage(GatewayDesc *desc);
    void setBranchExpanded(QTreeWidgetItem *row, bool expanded);
    // A tree row shows a name or a tool tip from the service literally and
    // bounded; `note` is the program's own text after the service's. A tool
    // tip that is already the one shown is left alone (the status poll
    // repeats it every time).
    static void showRowName(QTreeWidgetItem *row, const QString &name);
    static void showRowToolTip(QTreeWidgetItem *row, const QString &text, const QString &note = QString());
    // The open object dialogs let go of the nodes they were opened on.
    void forgetOpenEditors(const GatewayDesc *gone = nullptr);
    // The password dialog, made once and kept.
    ChangePasswd *passwdWindow();
    // The operator's error box about the outcome of their own change:
    // false when their sign-in ended while it was open. Closed by that end
    // before it was answered, it is told again at their next sign-in,
    // after `about`, the change it is about (as ObjREST::change names it;
    // the text alone when it names that itself).
    bool showError(const QString &text, const QString &about = QString());
    // The box of a load that failed this time: not told again after the
    // end of the sign-in (the next sign-in loads anew, and tells its own
    // failure). False when the sign-in ended while it was open.
    bool showLoadFailure(const QString &text);
    void releaseUnplaced(ObjREST *request);
    // The creation request of a new node: it holds the node and the tree id
    // of the row it is placed beside (ObjREST::number), and names it as not
    // created when the session had ended.
    void noteCreation(ObjREST *request, GatewayDesc *desc);
    // A creation lost with the session: the node, held only by its
    // request, goes (its entry is offered again, ObjREST::shownAgain).
    void creationExpired(ObjREST *request);
    // The new-folder dialog or the add-device wizard opens again once the
    // session is back, showing what was typed, beside the row of the tree
    // id `anchorTreeId` (when the tree still holds it and no dialog of its
    // kind is open). `openDialog` is empty for a lost creation, which the
    // box of lost changes names; for a dialog that was open when the tree
    // went it names the row, and a box of its own says when that row is
    // gone. `propertiesTyped`: the wizard had reached its properties page.
    void createAgain(const GatewayDesc &typed, int anchorTreeId, const QString &openDialog = QString(),
                     bool propertiesTyped = true);
    // The new-folder dialog, the add-device wizard and the editors that
    // are open when the tree is taken down to sign in again: they come
    // back, with what was typed in them, once the tree is back.
    void offerOpenDialogsAgain();
    // A node as the operator's messages name it: its folders and its name,
    // bounded.
    static QString nodeName(const GatewayDesc *desc);
    // The editor of the node of typed's tree id opens again, showing what
    // was typed, unless an editor of its kind is open. `openDialog` as for
    // createAgain: it names the node of an editor that was open.
    void editAgain(const GatewayDesc &typed, const QString &openDialog = QString());
    // Opens the editor of a node (replacing an editor of its kind); false
    // for a node that has none to edit.
    bool openEditor(GatewayDesc *desc);
    // Takes a node, everything below it, their pages and their requests
    // out of the tree, without a request to the service.
    void removeNodeFromView(GatewayDesc *desc);
    void withdrawNewDevice(GatewayDesc *desc, const char *why);
    void deviceRecordUnknown(GatewayDesc *desc, const char *why);
    // Marks (in ObjREST::index) the creation request of a node whose folder
    // was deleted before the creation was answered.
    static constexpr int RequestFolderGone = -1;
    GatewayDesc *placeCreated(ObjREST *request, const char *operation);
    void requestDeviceObject(GatewayDesc *desc, const char *operation, quint8 typeA, quint8 typeB,
                             ObjREST::Handler handler);
    QString serverAddress() const;
    QString titleText() const;
    // The title and the login action say whether, and as whom, the window
    // is logged in to the service.
    void showLoginState();
    // A tree reply that holds no tree: told, with Reload left enabled.
    void treeLoadFailed(const char *why);

    c_rest m_rest;
    QTcpServer m_tcpServer;
    Ui::MainWindow *ui;
    Login *m_login = nullptr;
    SettingDialog *m_settingDialog = nullptr;
    AlarmsDialog *m_alarmsDialog = nullptr;
    // The modal windows the alarm window was placed for (beneath them,
    // belonging to their owner, without the stays-on-top hint).
    ModalWatch *m_alarmsModalWatch = nullptr;
    DeviceTab *m_devTab = nullptr;
    GatewayList gatList;
    GatewayRefTables *constTables = nullptr;
    GatewayRefTables *constTablesReady = nullptr;
    // What the last good reply of each program-wide table gave: a table
    // whose reply fails keeps it. The names of the tables the running chain
    // failed to load.
    GatewayRefTables m_lastRefTables;
    QString m_lastRefTablesServer;      // the service they came from
    QStringList m_refTablesMissing;
    void takeRefTable(GatewayRefTables::Table GatewayRefTables::*table, const ObjREST *request,
                      const char *idKey, const char *textKey, const QString &what);
    AlarmSound *m_player = nullptr;
    bool m_soundMissing = false;            // the last look for an output found none
    bool m_soundLostTold = false;           // told that it is lost until a restart
    QTimer *m_statusTimer = nullptr;
    bool m_polling = true;
    bool m_loggedIn = false;
    QString m_loginName;                    // as whom, while logged in
    int m_treeLoadFailures = 0;
    bool m_connectError = false;
    // The exit question is open; the sign-in dialog asked for meanwhile
    // opens once it is answered (full_quit()).
    bool m_exitQuestionOpen = false;
    bool m_signInAfterExitQuestion = false;
    int m_userId = 0;
    int m_devRole = 0;
    unsigned m_alarmHash = 0;
    // The last list of current alarms did not arrive: the next status
    // reply asks for it again.
    bool m_alarmListStale = false;
    bool m_hashArmed = false;
    // A list of event kinds came; until it does, every status reply asks
    // for it again.
    bool m_eventKindsLoaded = false;
    // The operator was told that the event kinds did not arrive; told again
    // only after a list has come.
    bool m_eventKindsFailureTold = false;
    // The operator went from the alarm window to a device ("Goto"): the
    // main window stays in front, the status replies no longer bring the
    // alarm window back over it, until a new alarm comes.
    bool m_alarmsLeftForDevice = false;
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
    // tellUnstoredWrites: its box is open; more came meanwhile.
    bool m_tellingUnstored = false;
    bool m_tellUnstoredAgain = false;
    QPointer<LogDialog> m_logDialog;
    // history: the event kinds of the last reply (shared with the history
    // and alarm windows as plain pointers)
    EventDescList m_events;
    // A log query of the history window's page `kind`.
    void sendLogQuery(int kind, const QString &path, void (MainWindow::*handler)(ObjREST *),
                      const QJsonDocument &body);
    QPointer<UsersDialog> m_usersDialog;
    QPointer<ChangePasswd> m_passwdDialog;
    // users: the account list (records shared with the windows that show
    // them), the list the windows received last (kept alive for them), and
    // the records of adds waiting for their reply, by request number
    QList<std::shared_ptr<accntUser>> m_userList;
    QList<std::shared_ptr<accntUser>> m_usersHandedOut;
    QHash<int, std::shared_ptr<accntUser>> m_pendingUserAdds;
    int m_nextUserAdd = 0;
    // What the operator typed for each edit waiting for its reply, and the
    // account of each delete with its place in the list, by request number:
    // a write the service does not store is shown again.
    QHash<int, accntUser> m_pendingUserEdits;
    struct PendingUserDelete {
        std::shared_ptr<accntUser> record;
        int index = 0;
    };
    QHash<int, PendingUserDelete> m_pendingUserDeletes;
    // Puts the account of a delete that was not carried out back in the list.
    void listUserAgain(const PendingUserDelete &pending);
    // The users window's and the history window's error boxes, each one
    // at a time.
    // A box told with the change it is about tells its outcome; the
    // others tell a load that failed.
    ErrorBoxes m_userErrors{[this](const QString &text, const QString &about) {
        if (about.isEmpty())
            showLoadFailure(text);
        else
            showError(text, about);
    }};
    ErrorBoxes m_historyErrors{[this](const QString &text) { showLoadFailure(text); }};
    // The boxes about the service's lists the main window keeps: the gateway
    // reference tables, the event kinds.
    ErrorBoxes m_listErrors{[this](const QString &text) { showLoadFailure(text); }};
    void handOutUsers();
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

    // --- alarms: the alarm window's exchange and the tree's alarm display ---
public:
    // Reply handlers of the alarm lists and of taking control.
    void getRESTAlarms(ObjREST *request);
    void postRESTAlarmsArchive(ObjREST *request);
    void putRESTControl(ObjREST *request);
    // The current alarms (or today's archive after them) did not come
    // because the session had ended: asked for again after signing in.
    void alarmListExpired(ObjREST *request);
    // Body of the archive query: today's dates for a "today" query, else
    // the alarm window's filters.
    QJsonDocument prepJSONAlarmsArch(bool today) const;
    // The cause icons of a device row (columns 2 to 10) from its page.
    void iconToTree(GatewayDesc *desc);
    // Loop kind `state` (1 to 4) as icon and tool tip in column `num`.
    void setIcons(GatewayDesc *desc, int state, int num);
    // One alarmed device less on `node` and every folder above it.
    void decAlarmUpTree(GatewayDesc *node);
    // The confirmation box of a stop of communication; true for Ok.
    bool warnStopCommun(GatewayDesc *desc);
    // What the status poll does with the alarm window after each reply:
    // new alarms reload it, uncontrolled alarms bring it up and loop the
    // sound, no uncontrolled alarm stops the sound.
    void alarmsAfterStatus(bool newAlarms);
    bool isAlarmSoundPlaying() const;
    // The alarm window's style sheet (red background) for a font size.
    static QString alarmsStyleSheet(int fontSize);
    // True while some device (not a folder) has its alarm flag set.
    bool anyDeviceInAlarm() const;
public slots:
    void sltGetFilterArchAlarms(bool today = false);
    void sltGetControl(alarm_tab_t tab);
    void sltGatSync();
    void sltGotoDevice(int device_id);
private:
    // Starts the looping sound with an attention request, unless it plays
    // or mute is on; `caller` names the operation in the diagnostic. When
    // `alarmStarts` (a device raised an alarm, the service reported new
    // ones) and the sound is on, the player looks for an output again when
    // none plays, or when the stream of the one that plays has stalled.
    void soundAlarm(const char *caller, bool alarmStarts = false);
    void silenceAlarm(const char *caller);
    // Starts the looping sound, unconditionally; without an output the
    // player looks for one first.
    void startAlarmSound(const char *caller);
    // The player's answers to a start or a later look: an output plays
    // (the notice of a missing one goes), or none was found (told to the
    // operator once each time the sound goes from heard to unheard, and
    // at the first such answer of the run; once more when the sound is
    // lost until a restart).
    void soundHeard();
    void soundUnheard();
    // Un-minimises a window and, when it is visible, brings it forward
    // (raised with its own dialogs above it, and active), unless a modal
    // dialog is open: the dialog keeps the keyboard.
    static void restoreWindow(QWidget *window);
    // Brings the alarm window back (restoreWindow) and shows it, above every
    // window when AlwaysOnTop is set, but never above an open modal dialog:
    // while one is open the window comes back directly beneath it, above
    // every other window of the program, without the stays-on-top hint, and
    // the dialog keeps the keyboard. Once no modal dialog is open it is a
    // window of its own again (placeAlarms).
    void reshowAlarms();
    // The alarm window belongs, for the window manager, to the window the
    // open modal window `modal` belongs to, or (null) to none; true when it
    // was hidden for the change. An open modal window is watched: when it
    // closes, the alarm window is placed again (placeAlarms).
    bool ownAlarms(QWidget *modal);
    // Fits the alarm window to the modal window open now (null: none): the
    // stays-on-top hint as AlwaysOnTop says while no modal window is open,
    // never while one is; its owner as ownAlarms() says. True when it was
    // on show and hidden for the change.
    bool fitAlarmsToModal(QWidget *modal);
    // Fits the alarm window to the modal windows open now: after one has
    // closed, and after the settings changed. A window on show stays on
    // show where it was, above the main window (beneath the modal window
    // still open), and takes neither the keyboard nor the activation.
    void placeAlarms();
    // --- end alarms -------------------------------------------------------

    // --- notify: alarm e-mails and the notification pause ----------------
public:
    // The longest one try of an alarm mail may take (name look-up,
    // connection, TLS and the whole dialogue); the tests make it shorter.
    static constexpr int SmtpTimeLimitMs = MailQueue::DefaultTimeLimitMs;
    void setMailTimeLimit(int ms) { m_mails->setTimeLimit(ms); }
    // A failed try is told to the operator (tray message) at most this
    // often; the status text always shows the latest failure. Mails given
    // up and mails dropped from a full queue are always told.
    static constexpr int MailNoticeIntervalMs = 10 * 60 * 1000;
    // Mails the causes the page has raised and not yet announced, when
    // e-mail is switched on and chosen for them; then clears them.
    void notificationSlot(GatewayDesc *desc);
    void notificationEmailGateway(GatewayDesc *desc);
    void notificationEmailXOL(GatewayDesc *desc);
    // Mails the report of an XOL page's flood guard: the cause, how many
    // raises were folded into this mail, and whether it still stands.
    void mailFoldedRaises(GatewayDesc *desc, quint32 causeFlag, int loop, int count, bool standing);
    // The alarm mails on their way: kept until delivered or given up, one
    // under way at a time, without blocking the GUI thread.
    MailQueue *mailQueue() const { return m_mails; }
    QStringList pendingMails() const { return m_mails->waitingTexts(); }
    bool isMailUnderWay() const { return m_mails->isUnderWay(); }
    bool isEmailActive() const { return m_emailActive; }
    // Tells the operator in the window without waiting for an answer: the
    // status bar shows `text`, and (unless `tray` is false) the tray a
    // message titled `title`.
    void showNotice(const QString &title, const QString &text, bool tray = true);
signals:
    // A mail problem was told to the operator in the tray: a failed try
    // (rate-limited), mails given up, or mails dropped from a full queue.
    void mailFailureNotice(const QString &text);
    // A message was given in the tray (or would have been: there may be
    // no tray to show it).
    void trayNoticeGiven(const QString &title, const QString &text);
public slots:
    // The alarm window's pause choice, passed on to the settings dialog.
    void sltDisAlarm(int index);
private:
    // The mail of a device's causes; a queued mail of the same device and
    // causes stands for it.
    void queueMail(GatewayDesc *desc, const QString &text);
    void mailDelivered();
    void mailTryFailed(const QString &detail, int queued, int nextTryMs);
    void mailsGivenUp(int count, const QString &detail);
    void mailQueueOverflowed(int capacity);
    // The status text, and the tray message unless one went within
    // MailNoticeIntervalMs and `always` is false.
    void noticeMail(const QString &text, bool always);
    MailQueue *m_mails = nullptr;
    QElapsedTimer m_lastMailNotice;       // since the last tray notice; invalid = none yet
    QString m_mailStatusText;             // the status bar text of the last failure
    // --- end notify ---------------------------------------------------------

    // --- legacy XOL: older controllers that connect over TCP ---------------
public:
    // Tree id of the next accepted connection; far above the service's ids
    // so that the two never meet.
    int treeIdCounter = 0x40000000;
    // Accepted connections whose controller has not reported a valid
    // identity yet, in the order accepted. Each is a light connection
    // object: no descriptor and no page exist before INFO.
    const QList<XolLink *> &unidentifiedXols() const { return m_legacyXols.unidentified; }
    // At most this many connections wait for their INFO reply at a time,
    // and at most xolUnidentifiedPerSource of them from one source (peer
    // address). A new connection always gets a slot: the oldest waiting
    // one of its source makes way when the source has its share, else,
    // with every slot taken, the oldest one of the source that holds the
    // most. The slots are many (an idle connection costs a socket and a
    // few KB), so that peers that reconnect as soon as they are dropped
    // wait out their time-out instead of driving each other through the
    // slots, which would keep the system's queue of new connections full
    // and new controllers out; beyond the slots they take turns among
    // those of their own source.
    int xolUnidentifiedCap = 512;
    int xolUnidentifiedPerSource = 512;
    // Milliseconds a connection may take to send a valid INFO reply.
    int xolIdentifyTimeoutMs = 10000;
    // Changes it for the connections waiting now as well: a time-out that
    // has passed ends at once.
    void setXolIdentifyTimeout(int ms);
    // At most this many controllers registered over TCP stand in the tree,
    // and at most xolNewPerWindow new identities join within
    // xolLimitWindow(); the others are refused (their connection closed).
    // A controller already in the tree always gets its connection back.
    // The row of a controller whose connection is down can be removed by
    // the operator: it frees its place, and the controller joins again as
    // a new one when it connects.
    int xolRegisteredCap = 64;
    int xolNewPerWindow = 20;
    // Connections accepted, and connections that ended before INFO, with a
    // diagnostic line of their own per xolLimitWindow(); the others of each
    // are counted in one line.
    static constexpr int XolWaitingLinesPerWindow = 50;
    // The window of these limits and of the lines about refusals. A window
    // open when the length changes ends at the new length from its start.
    int xolLimitWindow() const { return m_xolLimitWindowMs; }
    void setXolLimitWindow(int ms);
    // A refused controller (identity and address) is told to the operator
    // (log, status bar and tray) at its first refusal, and not again while
    // it keeps being refused: its further refusals are counted in the log,
    // one line a window for all such controllers. It is told again when it
    // is refused after xolRefusalQuietMs without a refusal. When it joins,
    // the status bar line that names it goes.
    int xolRefusalQuietMs = 60 * 60 * 1000;
    // Controllers told one by one per window and kind of refusal; the
    // others of the window are told as one count when it ends.
    static constexpr int XolRefusalNoticesPerWindow = 3;
    // Refused controllers remembered at most; beyond, the one refused
    // longest ago is forgotten (told again if it comes back).
    static constexpr int XolRefusedRemembered = 256;
    // True while a controller registered over TCP has its connection.
    static bool xolConnected(const GatewayDesc *desc);
    // The source a connection counts for; null: its peer address. Tests,
    // whose peers all share one address, tell them apart with it.
    std::function<QString(const QTcpSocket &)> xolSourceOf;
    // Takes one accepted connection: it asks the controller who it is.
    void acceptXolConnection(QTcpSocket *socket);
private:
    // The controller reported its identity: hand the connection to the
    // page that serves that controller, or add the controller.
    void xolIdentified(XolLink *link);
    // The connection ended before a valid INFO reply.
    void xolLinkEnded(XolLink *link);
    // Takes the link out of the waiting ones; it is deleted once the
    // event loop is back (it may be on the stack).
    void discardXolLink(XolLink *link);
    // Closes the connection at once.
    void closeXolLink(XolLink *link);
    // Builds the descriptor and page of a newly identified controller and
    // adds it to the tree.
    XolForm *addIdentifiedXol(XolLink *link);
    // The waiting connection that makes way for a new one from `source`;
    // null while there is room.
    XolLink *xolLinkToDrop(const QString &source) const;
    // Why a new controller may not join the tree now.
    enum class XolRefusal { None, Full, Rate };
    // Whether one more controller may join the tree now (counted when it may).
    XolRefusal admitNewXol();
    // The identified controller of `link` may not join: its connection is
    // closed, and the refusal told or counted.
    void refuseXol(XolLink *link, XolRefusal why);
    // The operator's words for why a controller was refused.
    QString xolRefusalReason(XolRefusal why) const;
    // Tells the operator of `count` new controllers refused in the window
    // beyond those told one by one; the last one is named.
    void xolRefusalsCounted(XolRefusal why, qint64 count);
    // Writes the refusals of controllers already told, with their counts.
    void xolRefusedAgainLogged(qint64 count);
    // The controller joined the tree: it is no longer refused, and the
    // status bar line that names it goes.
    void xolLetIn(qint32 ident32, quint16 ident16);
    // The operator removes the row of a controller registered over TCP:
    // asked first, only while its connection is down, and without a
    // request to the service.
    void removeTcpController(GatewayDesc *desc);
    // A controller reported another name: tree row, tab, page and mails
    // take it, so that one controller has one name everywhere.
    void renameXol(GatewayDesc *desc, const QString &name);
    // The XolInfo records of registered controllers whose descriptors have
    // left the list.
    void releaseUnusedXolInfos();
    struct LegacyXols {
        explicit LegacyXols(MainWindow *window);
        ~LegacyXols();   // deletes what is still held
        QList<XolLink *> unidentified;  // owned
        QList<XolInfo *> listedInfos;   // owned: the records of listed descriptors
        QElapsedTimer clock;
        QList<qint64> joined;           // when the controllers of the last window joined
        QHash<QString, int> waitingBySource;  // unidentified connections per source
        CountedLog dropped;             // waiting connections dropped for newer ones
        CountedLog acceptedLines;       // lines about accepted connections, bounded
        CountedLog endedLines;          // lines about connections that ended before INFO, bounded
        // A controller refused and told, until it joins or is forgotten.
        struct Refused {
            qint32 ident32 = 0;
            quint16 ident16 = 0;
            QString who;                // as the operator is told: name or identity, and address
            XolRefusal why = XolRefusal::None;
            qint64 firstAt = 0;         // clock of its first refusal told
            qint64 lastAt = 0;          // clock of its last refusal
            qint64 again = 0;           // refusals since told, not written yet
            QString toldText;           // the status bar line that names it
        };
        QHash<QString, Refused> refused;   // by identity and address
        CountedLog refusedFull;         // new controllers told: as many rows as may be
        CountedLog refusedRate;         // new controllers told: too many joined in the window
        CountedLog refusedAgain;        // refusals of controllers already told
        // Per kind of refusal (full, rate): the last controller of the
        // window told only as a count.
        struct Counted {
            QString key;
            QString who;
        } lastCounted[2];
    };
    LegacyXols m_legacyXols{this};
    int m_xolLimitWindowMs = 60000;
    // --- end legacy XOL -----------------------------------------------------
};
