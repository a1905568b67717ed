#pragma once

#include "basedevice.h"
#include "objrest.h"
#include "xollink.h"
// The generated setupUi() builds some 800 widgets in one function; the
// sanitizer build leaves it uninstrumented (the widgets it creates are
// still checked).
#define setupUi __attribute__((no_sanitize("address", "undefined"))) setupUi
#include "ui_XolForm.h"
#undef setupUi

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QModelIndex>
#include <QPair>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QtGlobal>

#include <array>
#include <initializer_list>
#include <memory>
#include <optional>

class AdminRoleDialog;
class RowHeightFitter;
class DeviceRoles;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QAbstractSpinBox;
class QDoubleSpinBox;
class QSpinBox;
class QStandardItemModel;
class QTimer;
class QTimerEvent;
class QToolButton;
class c_rest;
struct XolInfo;

// The device page of an XOL environment controller, for both hardware
// revisions (DeviceType 2 and 4). It holds the page form, keeps the inner
// pages of its revision (or the lost-connection view while the service
// reports the device unreachable), polls the controller's record over REST
// for the inner page on show, colours every measured value by state and
// threshold and raises and clears the device's alarms through the
// BaseDevice signals. Revision 3 adds its settings page, the rows of its
// module boards and its CAN module list; older controllers that dial in
// over TCP are read through the binary protocol instead.
//
// The class is written in several files, one per area:
//   xolform.cpp         the page, polling, device record, indicators,
//                       revision-3 settings, roles, revision-2 form slots
//   xolform_boards.cpp  board rows and editing
//   xolform_can.cpp     CAN modules
//   xolform_legacy.cpp  TCP protocol of older controllers and their
//                       configuration values
class XolForm : public BaseDevice, public par_rest_interf
{
    Q_OBJECT
public:
    XolForm(GatewayDesc *desc, c_rest *rest, QWidget *parent = nullptr);
    ~XolForm() override;

    // =====================================================================
    // The page (xolform.cpp)
    // =====================================================================

    // One revision-3 device setting: the widget that shows it, its JSON
    // key and kind, and whether the operator changed it since the last PUT.
    struct SettingEntry {
        enum Kind { LineEdit = 1, CheckBox = 2, ComboBox = 3 };
        QWidget *widget = nullptr;
        QString key;
        int kind = 0;
        bool changed = false;
    };
    static constexpr int SettingCount = 28;

    // One input row of a revision-3 board: a loop (L), an AC 220 V /
    // digital input (ACDI) or a digital input (DI). The widgets belong to
    // the form.
    struct InputRow {
        QWidget *container = nullptr;   // the row's frame, shown or hidden as a whole
        QLabel *idLabel = nullptr;      // "#<id>"
        quint8 id = 0;                  // the point's id from the board reply
        QLineEdit *nameEdit = nullptr;
        QLineEdit *stateEdit = nullptr;
        QToolButton *enableButton = nullptr;
        QComboBox *typeCombo = nullptr;
        QCheckBox *snmpTrapCheck = nullptr;
        QCheckBox *do1Check = nullptr;
        QCheckBox *do2Check = nullptr;
        bool changed = false;           // edited, not yet sent
        int mode = 0;                   // "mode" as the last board reply gave it
        bool modeKnown = true;          // the reply's "mode" could be read
    };
    // One analogue input row (AI).
    struct AnalogRow {
        QWidget *container = nullptr;
        QLabel *typeUnitLabel = nullptr;
        quint8 id = 0;
        QLineEdit *nameEdit = nullptr;
        QComboBox *modeCombo = nullptr;
        QDoubleSpinBox *lowerSpin = nullptr;
        QLineEdit *currentEdit = nullptr;
        QDoubleSpinBox *upperSpin = nullptr;
        int divider = 0;                // scale of the raw values, from the board reply
        // The limits as the board reply gave them (raw) and as the spin
        // boxes showed them then: a limit left as shown goes back raw.
        qint64 rawLow = 0;
        qint64 rawHigh = 0;
        double shownLow = 0.0;
        double shownHigh = 0.0;
        bool modeKnown = true;          // the reply's "mode" could be read
        QToolButton *enableButton = nullptr;
        QCheckBox *snmpTrapCheck = nullptr;
        QCheckBox *do1Check = nullptr;
        QCheckBox *do2Check = nullptr;
        bool changed = false;
    };
    // One digital output row (DO).
    struct OutputRow {
        QWidget *container = nullptr;
        QLabel *idLabel = nullptr;
        quint8 id = 0;
        QLineEdit *nameEdit = nullptr;
        QLineEdit *stateEdit = nullptr;
        QToolButton *switchButton = nullptr;
        QComboBox *modeCombo = nullptr;
        bool changed = false;
        int mode = 0;                   // as the last board reply gave them
        int type = 0;
        bool modeKnown = true;          // ... and whether it could read them
        bool typeKnown = true;
    };
    static constexpr int LoopRows = 16;
    static constexpr int AcdiRows = 2;
    static constexpr int DiRows = 4;
    static constexpr int AiRows = 5;
    static constexpr int DoRows = 3;
    static constexpr int BoardCount = 16;

    // The form's widgets with the records gathered from them: the settings
    // table, the board buttons and the rows of the board shown.
    struct Widgets : Ui::XolForm {
        std::array<SettingEntry, SettingCount> settings{};
        std::array<QPushButton *, BoardCount> boardButtons{};   // btn_Brd_1..16
        std::array<InputRow, LoopRows> loopRows{};
        std::array<InputRow, AcdiRows> acdiRows{};
        std::array<InputRow, DiRows> diRows{};
        std::array<AnalogRow, AiRows> aiRows{};
        std::array<OutputRow, DoRows> doRows{};
    };
    // Null until the form is built (first show, or ensureForm()).
    std::unique_ptr<Widgets> ui;

    using RequestMethod = void (XolForm::*)();

    // --- BaseDevice ------------------------------------------------------
    void descriptionWork(const QString &text) override;
    void setDeviceDesc(GatewayDesc *desc) override;
    void setCurrentPage(int index) override;
    int currentPage() override;
    void applySettings(SettingDialog *settings) override;
    void stopRequests() override;
    void requestTimedOut() override;
    void activatePage() override;
    void connectionLost() override;
    void acknowledgeLost() override;
    bool logEvent() override;
    void removeObjRest() override;

    // With lost true removes the revision's pages and shows the
    // lost-connection page; with false puts the pages back (in their order)
    // and removes it. Either way a CAN list in edit mode leaves it.
    void clear_devparams(bool lost);
    // Removes / appends the revision-2 Status and Settings pages.
    void removeStatSetTabs();
    void addStatSetTabs();
    // Read-only: no mouse events, no focus; otherwise both again.
    static void setWidgetReadOnly(QWidget *widget, bool readOnly);
    // Hides every loop, ACDI, DI and analogue row (not the output rows).
    void hideBoardRows();

    // Question box about unsaved changes ("XOL Zevaved", Save / Discard /
    // Cancel, centred, modal, no parent): the button chosen, or
    // QMessageBox::NoButton when the box was closed another way.
    static int askUnsavedChanges(const QString &text);
    // The same question asked by this page, the button chosen in `answer`.
    // False when the page was deleted while the box was open (a tree
    // reload or logout runs in its event loop): then nothing of the page
    // may be touched any more.
    bool askUnsavedChanges(const QString &text, int *answer);

    // Null before the form is built.
    QTabWidget *tabWidget() const { return ui ? ui->tabWidgetXOL : nullptr; }

    // --- polling and page switching ----------------------------------------
    // Creates the poll timer once (not started).
    void createPollTimer();

    // --- device record over REST -------------------------------------------
    // GET params/all; the reply goes to getRESTdevparams.
    void getDeviceParams();
    void getRESTdevparams(ObjREST *request);
    // A reply that did not name the device ("dev"."sn") was written as a
    // warning; the others like it are debug lines.
    bool unnamedReplyTold = false;

    // --- environment indicators --------------------------------------------
    static QPalette paletteLightYellow();
    static QPalette paletteGreen();
    static QPalette paletteSalmon();
    static QPalette paletteSteelBlue();
    static QPalette paletteRed();
    static QPalette paletteYellow();
    // The neutral look: "--" in black on white.
    static void resetIndicator(QLineEdit *field);
    // The neutral look on the 28 indicators of the revision-2 pages.
    void resetIndicators();
    void showLoopState(QLineEdit *field, quint8 slot, int state);
    void showAc220State(QLineEdit *field, quint8 slot, int state);
    // The displays raise and clear the page's alarm of their kind; given
    // `alarmCode`, they leave the alarm alone and write its code there
    // instead (0 no value, 1 out of range, 2 in range), so that the caller
    // can decide the alarm once over several rows of a kind.
    void showTemperature(QLineEdit *field, QAbstractSpinBox *upper, QAbstractSpinBox *lower, QLabel *label,
                         int value, int *alarmCode = nullptr);
    void showHumidity(QLineEdit *field, QAbstractSpinBox *upper, QAbstractSpinBox *lower, QLabel *label,
                      int value, int *alarmCode = nullptr);
    // `value` in tenths of a volt; compared with the limits in tenths.
    void showBatteryVoltage(QLineEdit *field, int value, int *alarmCode = nullptr);
    void setLoopAlarm(quint8 slot, int state);
    void setAc220Alarm(quint8 slot, int code);
    void setHumidityAlarm(int code);
    void setTemperatureAlarm(int code);
    void setBatteryAlarm(bool outOfRange);

    // --- revision-3 device settings ------------------------------------------
    void setSettingsEditable(bool on);
    // Clears the marks of every setting (discarded edits are never sent).
    void discardSettingMarks();
    void setSnmpV3Visible(bool version3);
    // What the answer to a write says, read as the client reads the answer
    // to any change (c_rest::changeOutcome): only "ok" saves; the service's
    // refusal (a refusal word, an error it names, an HTTP error status but
    // a gateway's) did not carry it out, and "deny", "denied" and "norole"
    // refuse the operator's right; an answer that says neither way (none
    // within the client's limits, a dropped connection, one that broke
    // off, a gateway's 502 or 504, one without a refusal) leaves it
    // unknown whether the service carried the write out. The logout body
    // stored nothing: the session had ended, which the main window tells
    // once signed in again.
    enum class WriteAnswer { Saved, Denied, Refused, Unknown, SessionEnded };
    // PUT params/all with the marked settings; the marks are cleared.
    // Until the reply the settings fields keep what was sent.
    void putDeviceParams();
    // Reply handlers of the settings PUT: a PUT refused or of unknown
    // outcome tells the operator and puts the edits back into edit mode
    // (sending them again does no harm).
    void putRESTdevparams(ObjREST *request);
    void putRESTdevparamsFailed(ObjREST *request);
    // Settings PUTs without an answer: the entries each sent, one bit per
    // entry, by request number. A write is told once the client has its
    // outcome: the answer, or the transfer's end at the client's time-out
    // or deadline.
    QHash<int, quint32> settingsPutsPending;
    int nextSettingsPut = 0;
    void settingsSaveFailed(int put, WriteAnswer answer);
    // Reply handler of the board PUTs; the failure handler tells the
    // operator and marks the rows sent as edited again. A loop power or
    // output switch refused shows the device's state again; one of unknown
    // outcome is not shown as undone: the next board reply shows it.
    void putRESTdevparamsmodule(ObjREST *request);
    void putRESTdevparamsmoduleFailed(ObjREST *request);
    void boardSaveFailed(int put, WriteAnswer answer);
    // The answer to `request`, a write of the page, once the client has
    // it: its body, or the failure of its transfer and its HTTP status.
    static WriteAnswer writeAnswer(const ObjREST &request);
    // How the diagnostics name an answer that did not save.
    static const char *loggedAnswer(WriteAnswer answer);
    // True when the answer to a read is a record of the device: a JSON
    // object that holds at least one of `keys` with its JSON type and no
    // refusal (a "status" other than "ok", or an "error" member). Anything
    // else says nothing about the device, and the page keeps what it shows.
    struct RecordKey {
        const char *key;
        QJsonValue::Type type;
    };
    static bool isDeviceRecord(const QJsonObject &reply, std::initializer_list<RecordKey> keys);
    // A "status" other than "ok", or an "error" member.
    static bool isRefusal(const QJsonObject &reply);
    // The page's "Error" box (critical, Ok). When the end of the sign-in
    // closes it unanswered, `again` is told at the operator's next
    // sign-in. False when the page was deleted while it was open.
    bool showErrorBox(const QString &text, const QString &again);
    // The box of a write that did not go through: "Access denied" when the
    // answer refused the operator's right, `failure` for another refusal,
    // `unknown` when its outcome is not known; none when the session had
    // ended (told after signing in again). `what` names the write as
    // writeRequest() was given it. False when the page was deleted while
    // it was open.
    bool showWriteFailure(WriteAnswer answer, const QString &failure, const QString &unknown, const QString &what);

    // --- roles ---------------------------------------------------------------
    // Enables the controls of the highest role bit (4, else 2, else 1);
    // a role without these bits changes nothing.
    void enToolButton(int userId);
    // The controls of role level 1, 2 or 4 (0 acts as 1; others: nothing).
    void enableByRole(int level);
    void getRESTRoles(ObjREST *request);
    void putRESTAddRole(ObjREST *request);
    // The rights editor opened last (null when none is open).
    AdminRoleDialog *roleDialog() const;
    // The user id of each row of the rights editor.
    QList<int> roleUserIds() const;
    DeviceRoles *roles() const override { return m_roles; }
    // The level enToolButton chose last: 4, 2, 1, or 0 while none was chosen.
    int toolLevel() const { return m_toolLevel; }

    // A request about the page's device: to `path`, answered by `handler`,
    // tagged with the descriptor. The caller has checked desc and sends it.
    ObjREST *deviceRequest(const QString &path, void (XolForm::*handler)(ObjREST *));
    // The same for a write: `failed` takes a failure and the end of the
    // session too, and `what` names the change for the operator.
    ObjREST *writeRequest(const QString &path, void (XolForm::*handler)(ObjREST *),
                          void (XolForm::*failed)(ObjREST *), const QString &what);

    // --- members shared by the XOL areas -------------------------------------
    std::unique_ptr<XolInfo> xolInfo;   // the page's own revision-2 settings record
    int currentBoard = -1;              // the board shown, 1..16; -1: none yet
    bool boardEditMode = false;         // board rows being edited
    bool settingsEditMode = false;      // revision-3 settings being edited
    bool canEditMode = false;           // CAN module list in edit mode
    std::array<qint32, 4> loopKinds{};  // loop kinds from the legacy DATA reply
    bool polling = false;               // the poll timer may send
    int currentTab = 0;                 // inner page last reported by the tab widget
    QTimer *pollTimer = nullptr;        // created at the first page selection
    RequestMethod pollRequest = nullptr;// the GET each poll tick sends
    int lastAcceptedTab = 0;            // inner page the change guard accepted last
    int pollUnitMs = 1000;              // one second of the poll interval (tests shorten it)
    // True while the page shows its revision's pages, false while it shows
    // the lost-connection view; kept by the main window's status poll.
    bool pagesShown = true;
    bool canMovePending = false;        // a CAN module moved; the list waits to be enabled

    // Thresholds the displays compare with (whole degrees and percent; volts).
    qint32 tempLow = 0;
    qint32 tempHigh = 0;
    qint32 humLow = 0;
    qint32 humHigh = 0;
    double battLow = 0.0;
    double battHigh = 0.0;

    // Alarm bookkeeping of the environment displays.
    std::array<qint32, 4> loopStates{{1, 1, 1, 1}};   // compared unsigned
    quint8 lastAlarmLoop = 0;           // slot of the loop that last went into alarm
    quint8 loopAlarmBits = 0;           // bit s: loop slot s in alarm
    std::array<qint32, 2> ac220States{{1, 1}};
    qint32 humidityAlarmState = 2;      // 0 no value, 1 out of range, 2 in range
    qint32 temperatureAlarmState = 2;
    bool batteryAlarm = false;
    float batteryReading = 0.0f;        // volts
    // Every raise of a cause is announced at once (enableAlarm, and so
    // the sound and the mail), and every announced raise is taken back
    // once with ntAlarm. Only a controller on TCP, which may send DATA far
    // faster than any real change, has a flood guard: a cause raised more
    // than FlapRaiseLimit times within alarmRepeatMs of its first raise
    // has its further raises of that window folded. They are shown at
    // once (page, status word, and the tree row through causesChanged),
    // and when the window ends raisesFolded names how many there were,
    // followed by one announcement if the cause still stands then.
    static constexpr int FlapRaiseLimit = 4;
    int alarmRepeatMs = 60000;
    // Changes it for the windows open now as well: one that has passed
    // ends at once (from the event loop).
    void setAlarmRepeat(int ms);

    // =====================================================================
    // Board rows and editing (xolform_boards.cpp)
    // =====================================================================
    int stubsPower = 0;                 // "StubsPower" of the last board reply
    // Rows sent by a board PUT without an answer yet, by request number:
    // a failed PUT marks them as edited again.
    struct SentBoardRows {
        int board = -1;
        QList<QPair<int, int>> rows;    // (kind, row)
        bool powerOff1 = false;
        bool powerOff2 = false;
        bool diPullup = false;
        bool oneWire = false;
        // An output switched on its own: its row (0-based) and whether it
        // was on before, so that a switch that failed shows the device's
        // state again.
        int output = -1;
        bool outputWasOn = false;
    };
    QHash<int, SentBoardRows> boardPutsPending;
    int nextBoardPut = 0;
    // Board values the operator changed in edit mode, not yet sent.
    bool diPullupChanged = false;
    bool powerOff1Pending = false;
    bool powerOff2Pending = false;
    bool oneWireChanged = false;
    // Another board was chosen and its reply has not come yet: the page
    // holds nothing of it that could be written to it (no rows, no power
    // or relay buttons, no edit mode).
    bool boardAwaited = false;
    // True while a board PUT to `board` has no answer yet.
    bool boardWritePending(int board) const;
    // Forgets what the page showed and held of the board shown before.
    void forgetBoard();
    // Drops the edit marks of every row and of the board's pull-up and
    // 1-Wire choice: nothing edited goes out with the next board PUT.
    void clearBoardMarks();

    // GET params/<board>. While the rows are edited or a write to the
    // board has no answer yet, its reply shows only the readings.
    void getDeviceParamsModule(int board);
    void getRESTdevparamsmodule(ObjREST *request);
    // State text and colour of a loop/ACDI/DI row and of an output row.
    void showStubState(QLineEdit *field, int row, int state);
    void showDoState(QLineEdit *field, int row, int state);
    // Locks (true) or unlocks the editable widgets of every row.
    void setBoardReadOnly(bool readOnly);
    // PUT params/<board> with the marked rows and pending board values.
    void putDeviceParamsModule(int board);
    // PUT params/<board> with the one output `row` (0-based).
    void putDeviceDoState(int board, int row);

    // =====================================================================
    // CAN modules (xolform_can.cpp)
    // =====================================================================
    std::unique_ptr<QStandardItemModel> canModel;   // rows of tableViewCanDevs; null before the first list
    QPointer<RowHeightFitter> canRowHeights;        // fits them as they come into view
    QJsonArray canModules;              // the module list of the last reply
    int canSelectedRow = 0;
    int canPreviousRow = 0;
    bool canNameChanged = false;
    bool canModeChanged = false;
    bool canQuestionGuard = true;       // the next CanDevsChanged asks nothing
    int canPendingRow = -1;             // where a moved module is expected
    int canPendingId = 0;               // "Id" of the moved module
    int canMoveReleaseMs = 30000;       // after a move's reply the list is enabled again (tests shorten it)
    int canMoveSerial = 0;              // counts the moves: a move's release acts for it only
    // A module PUT without an answer yet: the module ("Index") and what
    // was sent, so that a PUT that fails puts the operator's edits back.
    struct SentModule {
        int index = -1;
        QString name;
        int mode = 0;
        bool nameChanged = false;
        bool modeChanged = false;
    };
    QHash<int, SentModule> canPutsPending;
    int nextCanPut = 0;
    // The module PUT `put` failed: its edits are shown again with their
    // marks (the module selected again when another one is shown and has
    // no edits of its own), and the operator is told.
    void moduleSaveFailed(int put, WriteAnswer answer);

    void getDeviceModules();
    // POST module/all {"action": action}: 1 enter, 2 leave edit mode.
    void postDeviceModules(int action);
    // POST module/<index> {"actCan": action}: 3 reset, 4 up, 5 down.
    void postDeviceModules(int action, int index);
    void putDeviceModules(int index, const QString &name, int mode);
    void getRESTdevmodules(ObjREST *request);
    void postRESTdevmodules(ObjREST *request);
    void putRESTdevmodules(ObjREST *request);
    // A CAN POST or PUT refused or of unknown outcome: the operator is
    // told, the marks stay, the list is usable again; after a move of
    // unknown outcome it waits for the module as after one carried out.
    void postRESTdevmodulesFailed(ObjREST *request);
    void putRESTdevmodulesFailed(ObjREST *request);
    void GetCanDevsList(const QJsonArray &data);
    void GetCanDevsParams();
    void showModuleMode(const QJsonObject &module);
    void awaitMovedModule(const QJsonObject &module);
    // The move may have been carried out: the list is usable again once
    // the module shows at its new place, at the latest canMoveReleaseMs on.
    void moveAnswered();
    // The question about unsaved module changes; set 1: another row,
    // 2: another inner page. True when the operator cancelled.
    bool CanDevsChanged(int set);
    void tableViewCanDevs_changed(const QModelIndex &index);

    // =====================================================================
    // Legacy TCP protocol and configuration values (xolform_legacy.cpp)
    // =====================================================================
    // Frame bytes of the older controllers' protocol.
    static constexpr char FrameStart = char(0xFE);
    static constexpr char FrameInfo = char(0x10);
    static constexpr char FrameData = char(0x11);
    static constexpr int InfoMinLength = 8;
    static constexpr int DataLength = 22;

    // The controller's identity from its INFO reply; (0, 0) means unknown.
    qint32 tcpIdent32 = 0;
    quint16 tcpIdent16 = 0;
    bool fillOnNextData = true;         // the next DATA reply also runs fillConfig()
    std::array<qint32, 2> ac220Config{};
    qint32 auxPowerMode = 0;
    qint32 auxPowerOffDelay = 0;

    // Takes over the connection of an older controller: GET INFO while the
    // identity is unknown, then GET DATA; `unread` holds bytes already
    // received on the connection, read first. From then on the page polls
    // the controller with its own timer, shown or not, and never asks the
    // REST service about it.
    void setTcpConnection(QTcpSocket *socket, const QByteArray &unread = QByteArray());
    QTcpSocket *tcpConnection() const { return tcpSocket; }
    // Lets go of the connection without closing it (another page takes it
    // over): its signals no longer reach this page. Null when none.
    QTcpSocket *takeTcpConnection();
    // Reads bytes received from the controller: every complete frame in
    // them, with the incomplete frame held from the read before.
    void handleTcpRead(const QByteArray &data);
    // An incomplete frame that waited long enough is given up (an INFO
    // reply without terminator counts with the name it has).
    void flushTcpFrames();
    // Milliseconds a supervised GET DATA waits for its reply.
    int tcpReplyTimeoutMs = 5000;
    // Milliseconds between two legacy poll steps while a connection is attached.
    int legacyPollMs = 1000;
    // Milliseconds an incomplete frame waits for its rest.
    int tcpPartialFrameMs = XolLink::PartialFrameMs;
    // Bytes of the connection that are no frame: logged once a window, and
    // the connection closed when nothing else comes for a while.
    XolJunkWatch &junkWatch() { return tcpJunk; }
    // The page has served an older controller over TCP: its data comes only
    // from the connection, never from the REST service.
    bool tcpServed = false;
    // The stored configuration values into the revision-2 widgets.
    void fillConfig();
    // The descriptor's address in the address field of the revision.
    void showDevIP();

public slots:
    // =====================================================================
    // The page (xolform.cpp)
    // =====================================================================
    // The operator selected inner page `index` (also run by the device tabs).
    void tabSelected(int index) override;
    // One poll tick.
    void slotTimerStatus();
    // Shows the lost-connection page once until it is acknowledged.
    void setViewLostConnXOL() override;
    void sltAcknowlageLostConnXOL();
    // Opens the rights editor of the device.
    void sltAdminRole() override;
    void sltOkAdminRole();

    // Change guard of the inner pages.
    void on_tabWidgetXOL_currentChanged(int index);
    // CAN edit mode on and off.
    void on_pushButton_Change_pressed();

    // Revision-3 settings.
    void on_pushButton_SettEdit_R3_pressed();
    void on_pushButton_SettSave_R3_pressed();
    void on_pushButton_SettDiscard_R3_pressed();
    void on_changeSettings();
    void on_checkBoxNetDHCP_R3_toggled(bool checked);
    void on_checkBoxNetSNTP_R3_toggled(bool checked);
    void on_comboBoxSNMPmode_currentIndexChanged(int index);

    // Revision-2 form controls (the pages' own buttons are disabled: the
    // client changes nothing on these controllers).
    void sltChangeSetting();
    void syncTime();
    void sltCancelData();
    void on_pushButton_3_clicked();
    void on_toolButton_St1_clicked(bool checked);
    void on_toolButton_St2_clicked(bool checked);
    void on_toolButton_St3_clicked(bool checked);
    void on_toolButton_St4_clicked(bool checked);
    void on_checkBoxSettingsProtocolsMonitorEthernet_toggled(bool checked);
    void on_checkBoxSettingsProtocolsMonitorGPRS_toggled(bool checked);
    void on_checkBoxSettingsProtocolsSNMP_toggled(bool checked);
    void on_checkBoxSettingsProtocolsSMTP_toggled(bool checked);
    void on_checkBoxSettingsProtocolsTelnet_toggled(bool checked);
    void on_checkBoxSettingsProtocolsSMS_toggled(bool checked);
    void on_toolButtonSettingsProtocolsMonitorEthernet_clicked();
    void on_toolButtonSettingsProtocolsMonitorGPRS_clicked();
    void on_toolButtonSettingsProtocolsSNMP_clicked();
    void on_toolButtonSettingsProtocolsSMTP_clicked();
    void on_toolButtonSettingsProtocolsTelnetCOM_clicked();
    void on_toolButtonSettingsProtocolsSMS_clicked();
    void on_spinBoxKDT_valueChanged(int value);
    void on_buttonSaveCTS_clicked();

    // =====================================================================
    // Board rows and editing (xolform_boards.cpp)
    // =====================================================================
    void on_changeParametr();
    void on_changeEnableParametr(bool checked);
    void on_changeDoState(bool checked);
    void on_pushButton_Edit_pressed();
    void on_pushButton_Save_pressed();
    void on_pushButton_Discard_pressed();
    void on_radioButton_InputPU_toggled(bool checked);
    void on_comboBox1Wire_currentIndexChanged(int index);
    void on_ButtonDisconPower_1_pressed();
    void on_ButtonDisconPower_2_pressed();

    // =====================================================================
    // CAN modules (xolform_can.cpp)
    // =====================================================================
    void on_tableViewCanDevs_clicked(const QModelIndex &index);
    void sltKeyPressed(QKeyEvent *event, const QModelIndex &index);
    void on_pushButton_Up_pressed();
    void on_pushButton_Down_pressed();
    void on_pushButton_CAN_Reset_pressed();
    void on_pushButton_CAN_Save_pressed();
    void on_lineEdit_CAN_Name_textChanged(const QString &text);
    void on_comboBox_CAN_Mode_currentIndexChanged(int index);
    void on_pushButton_Reboot_2_pressed();

    // =====================================================================
    // Legacy TCP protocol (xolform_legacy.cpp)
    // =====================================================================
    void updateTcpProgress();
    void updateTcpError(QAbstractSocket::SocketError error);

signals:
    // The controller reported its identity and name over TCP; the page and
    // its descriptor hold them. The receiver may delete the page.
    void infoReady(XolForm *page);
    // The flood guard's window of a cause (DeviceFlag `causeFlag`; loop
    // slot `loop` for a loop, else -1) ended with `count` raises folded.
    // With `standing` the cause is still raised and is announced right
    // after, without a mail of its own: the mail of this report stands for
    // it. Without, it was cleared again.
    void raisesFolded(GatewayDesc *desc, quint32 causeFlag, int loop, int count, bool standing);
    // The status word changed without an announcement or a take-back (a
    // folded raise, or the clear of one): the tree row shows it again.
    // Emitted once per pass of the event loop, however many changes.
    void causesChanged(GatewayDesc *desc);

protected:
    void closeEvent(QCloseEvent *event) override;
    void buildForm() override;
    // The page's clock and the legacy poll step (xolform_legacy.cpp); run
    // once without an event for every device-record reply.
    void timerEvent(QTimerEvent *event) override;

private:
    // The board buttons' clicked(), connected by the constructor. No slot:
    // binding slots by name would look for a "pushButton_Brd" and complain.
    void on_pushButton_Brd_clicked();

    // The revision's pages with their titles and icons, in order.
    struct PageEntry {
        QWidget *page;
        const char *title;  // translated; null: "CAN", not translated
        const char *icon;
    };
    QList<PageEntry> revisionPages() const;
    void appendPage(QWidget *page, const QString &text, const char *icon);
    void fillRowRecords();
    void fillSettingsTable();
    void fillDeviceSettings(const QJsonObject &dev);
    void fillRevision2(const QJsonObject &reply);
    void fillBoardButtons(const QJsonArray &boards);
    // Display helper: text, bookkeeping code and palette of a temperature
    // or humidity value.
    void showRangeValue(QLineEdit *field, QAbstractSpinBox *upper, QAbstractSpinBox *lower, QLabel *label,
                        int value, bool shown, bool noValue, int low, int high, void (XolForm::*setAlarm)(int),
                        int *alarmCode);
    // The causes of alarm of the environment displays, each guarded on its
    // own: loops 1 to 4, humidity, temperature, battery, 220 V inputs 1, 2.
    enum AlarmCause {
        CauseLoopFirst = 0,
        CauseHumidity = 4,
        CauseTemperature,
        CauseBattery,
        CauseAc220First,
        CauseCount = CauseAc220First + 2
    };
    struct CausePace {
        qint64 windowStart = -1;        // ms on m_paceClock of the window's first raise; -1: none open
        int raises = 0;                 // raises within the window
        int folded = 0;                 // of them, not announced
        bool announced = false;         // announced with enableAlarm, not taken back yet
    };
    static quint32 causeFlag(int cause);
    bool causeRaised(int cause) const;
    // The cause is raised: its DeviceFlag bit is set in the status word and
    // it is announced, unless the flood guard folds it.
    void raiseCause(int cause);
    // Announces the cause (enableAlarm); with `mailed` its bit goes into
    // the alarm word for the mail.
    void announceCause(int cause, bool mailed = true);
    // The cause is cleared (its status bit too with `clearStatus`); a raise
    // that was announced is taken back with ntAlarm.
    void clearCause(int cause, bool clearStatus = true);
    // Ends the window of the cause: raisesFolded when raises were folded,
    // then the announcement of a cause `standing`. False when the page was
    // deleted meanwhile.
    bool closePaceWindow(int cause, bool standing);
    void schedulePace();
    void paceWindowsEnded();
    void showCausesSoon();
    void setRangeAlarm(qint32 *state, int code, int cause);
    std::array<CausePace, CauseCount> m_pace{};
    QElapsedTimer m_paceClock;
    QTimer *m_paceTimer = nullptr;
    QTimer *m_causesTimer = nullptr;   // emits causesChanged once a pass
    void onToolButtonSt(int loop, bool checked);
    // Enters or leaves CAN edit mode on the device (POST action 1 / 2).
    void setCanEditMode(bool on);
    void protocolToggled(QWidget *button, bool checked);

    // Legacy protocol helpers (xolform_legacy.cpp).
    void releaseSocket();
    void writeFrame(char code);
    void takeTcpFrame(const XolFrameReader::Frame &frame);
    void readInfoFrame(const QByteArray &data);
    void readDataFrame(const QByteArray &data);
    // The connection is gone (broken, or closed by the page): the page is
    // lost at once, whatever the loss threshold.
    void dropConnection();
    void closeJunkConnection();
    // The poll step: clock fields, countdown, supervised GET DATA.
    void legacyPollStep();

    // Belongs to the main window's TCP server, which may delete it first.
    QPointer<QTcpSocket> tcpSocket;
    XolFrameReader tcpFrames;           // the frames of the connection attached
    XolJunkWatch tcpJunk{[this] { return deviceName(); }};
    QTimer *tcpPartialTimer = nullptr;  // gives up an incomplete frame
    QTimer *legacyPollTimer = nullptr;  // drives the poll step while attached
    DeviceRoles *m_roles = nullptr;
    int m_toolLevel = 0;

    // The configuration values of an older controller as fillConfig()
    // puts them into the widgets.
    struct ShownConfig {
        std::array<qint32, 4> loopKinds{};
        std::array<qint32, 2> ac220Config{};
        qint32 tempLow = 0;
        qint32 tempHigh = 0;
        qint32 humLow = 0;
        qint32 humHigh = 0;
        double battLow = 0.0;
        double battHigh = 0.0;
        qint32 auxPowerMode = 0;
        qint32 auxPowerOffDelay = 0;
    };
    void showConfig(const ShownConfig &config);

    // What the page was told before its form was built; buildForm() shows
    // it. The name, font and icon size are also used afterwards.
    struct KeptState {
        QString name;                   // the device name of the settings pages
        bool named = false;
        int fontSize = 0;
        int iconSide = 0;
        int page = 0;                   // inner page chosen
        bool lostTab = false;           // the lost-connection page is on show
        bool revisionPagesRemoved = false;
        bool statSetRemoved = false;    // revision-2 Status and Settings pages taken away
        bool statSetAdded = false;      // ... and put back with their titles
        bool devIp = false;             // the address goes into the settings
        bool indicatorsReset = false;
        std::optional<ShownConfig> config;   // what fillConfig() would have shown
        QByteArray dataFrame;           // the last legacy DATA reply
    };
    KeptState m_shown;
    void applyKeptState();
    void showDeviceName();
    void applyFontAndIcons();
    int revisionPageCount() const;
};
