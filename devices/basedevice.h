#pragma once

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <QtGlobal>

class DeviceRoles;
class QCloseEvent;
class QTimer;
struct GatewayDesc;
class SettingDialog;
struct ProgramSettings;

// The abstract base of every device page (gateway and SFP converter, XOL
// controller, ping host). It holds what the main window, the device tabs
// and the alarm handling need to know of any page, counts failed exchanges
// up to a threshold and turns the crossing into a lost-connection event
// with alarm signals, and declares the operations through which a page is
// driven without knowing its class. It sends no request of its own.
class BaseDevice : public QWidget
{
    Q_OBJECT
public:
    // Square icon sizes of the pages' tool buttons, indexed by treeIconSize.
    static constexpr int ToolIconSizes[6] = {16, 18, 20, 24, 28, 32};
    // Loss threshold of pages that do not configure one.
    static constexpr int DefaultLossThreshold = 3;

    BaseDevice(GatewayDesc *desc, QWidget *parent = nullptr);
    ~BaseDevice() override;

    // --- the page's state; the main window, the tabs and the alarm
    //     handling read and write these directly ---------------------------
    int device_id = -1;             // the server's id of the device
    int pollInterval = 4;           // seconds between the page's own polls
    bool lostViewHidden = true;     // the lost-connection view is not on show
    int dev_role = 0;               // DeviceRole of the logged-in user; 0: may not be opened
    int lostCount = 0;              // consecutive failed exchanges while connected
    QPoint savedPos;                // where the page last stood as a window of its own
    int tabIndex = -1;              // -1 while the page has no tab
    quint32 statusFlags = 0;        // DeviceFlag bits that hold now
    quint32 alarmFlags = 0;         // raised DeviceFlag bits not yet notified
    int rq_id = 0;                  // request id for the time-out diagnostic
    GatewayDesc *desc;              // the page's descriptor; not owned
    bool detached = false;          // shown as a window of its own
    bool lostConn = false;          // the connection counts as lost
    quint8 restoredMark = 0;        // 3 after a restore, until notAlarm resets it
    bool waitReply = true;          // a request of the page's own is outstanding
    QString title;                  // the device's long name
    int pr_type = 0;                // request kind for the time-out diagnostic
    int KP = DefaultLossThreshold;  // failures in a row that make the connection lost
    int TimeOut = 3;                // shown in the time-out diagnostic only
    QDateTime eventTime;            // when the current event was posted
    int eventCode = 0;              // DeviceEvent of the current event
    int eventParam = 0;             // 0xFFFF: none; else the element concerned
    QString eventText;              // time stamp followed by a description
    int pollCountdown = 0;          // poll ticks left, for pages with a tick of their own

    // --- the operations every page provides, in this order ---------------
    // Shows the device's description.
    virtual void descriptionWork(const QString &text) = 0;
    // Takes name, address and title from the descriptor; a detached page
    // also sets its window title.
    virtual void setDeviceDesc(GatewayDesc *desc) = 0;
    // Selects the page's inner tab `index`.
    virtual void setCurrentPage(int index) = 0;
    // Index of the inner tab on show.
    virtual int currentPage() = 0;
    // Takes font, icon size, poll interval and thresholds from the program
    // settings.
    virtual void applySettings(SettingDialog *settings) = 0;
    // Stops the page's periodic polling.
    virtual void stopRequests() = 0;
    // Hook after a counted time-out.
    virtual void requestTimedOut() = 0;
    // Hook when the page's tab becomes current.
    virtual void activatePage() = 0;
    // Switches the page to its lost-connection view.
    virtual void connectionLost() = 0;
    // Acknowledges a lost connection.
    virtual void acknowledgeLost() = 0;
    // Records the current event in the page; true when done.
    virtual bool logEvent() = 0;
    // Before the page is destroyed: closes the windows it opened and drops
    // its pending REST requests so that their replies are ignored.
    virtual void removeObjRest() = 0;

    // --- what the device tabs and the tree commands ask of a page; called
    //     through the base, so that a page that lacks one fails to build
    //     instead of ignoring the call ------------------------------------
    // The page's tab became current: the page polls inner page `index`.
    virtual void tabSelected(int index) = 0;
    // Opens the rights editor of the device.
    virtual void sltAdminRole() = 0;
    // What reads and saves the rights on the device; null for none.
    virtual DeviceRoles *roles() const { return nullptr; }
    // Opens the subscriber list of the device; pages without one do nothing.
    virtual void sltSIPSubscriber() {}
    // Puts up the lost-connection page once until it is acknowledged;
    // pages without one do nothing.
    virtual void setViewLostConnXOL() {}

    // The reply timer of pages that wait for answers (made on first use:
    // most pages of a large tree never wait for one).
    QTimer *requestTimer();

    // Counts one exchange result: false for a good reply, true for a failure.
    void setConnectionFailed(bool failed);
    // Posts the current event (the caller fills code, parameter and text):
    // stamps it, records it through logEvent() and emits msgToMain.
    bool sendEventToMain();
    // Turns the page from a hidden parentless widget into its own window
    // (or hides that window), titled with windowCaption().
    void toggleDetached();
    // Clears waitReply, but only for a descriptor with an address.
    void clearWaitReply();

    // The page's form (its widget tree) is built the first time the page
    // is shown or something needs its widgets, not with the page: a tree
    // holds thousands of pages and the operator looks at a few. Until then
    // the page keeps what it is told as state of its own and shows it when
    // the form is built. A built form stays until the page goes.
    void ensureForm();
    bool formBuilt() const { return m_formBuilt; }
    // Showing the page builds its form first.
    void setVisible(bool visible) override;

    bool isLostConnection() const { return statusFlags & 0x1; }
    int getStatusFlags() const { return int(statusFlags); }
    int getAlarmFlags() const { return int(alarmFlags); }
    void clearAlarmFlags() { alarmFlags = 0; }

    // The title of the page's own window: title, " : " and the address.
    QString windowCaption() const;
    // The descriptor's name (empty without a descriptor).
    QString deviceName() const;
    // The square icon size for a treeIconSize index; an index outside the
    // table takes the nearest end.
    static int toolIconSize(int index);
    // commonInterval when one interval serves every page, else `own`.
    static int chosenInterval(const ProgramSettings &settings, int own);

public slots:
    void timerRequestTimeout();
    // The operator confirmed the page's alarms.
    void on_acknowledgeClicked();
    // Opens the device's web interface in the default browser; nothing
    // for a descriptor without an address.
    void on_formOpenWeb();

signals:
    void msgToMain(GatewayDesc *desc);
    void enableAlarm(GatewayDesc *desc);
    void stpAlarm(GatewayDesc *desc);
    void ntAlarm(GatewayDesc *desc);

protected:
    // Closing the page's own window stores its position and stops its
    // polling; when reattachOnClose is set the page is no longer detached,
    // so that opening the device gives it a tab again.
    void closeEvent(QCloseEvent *event) override;

    bool reattachOnClose = true;

    // Builds the form and shows on it the state kept so far; called once.
    virtual void buildForm() {}

private:
    bool m_formBuilt = false;
    QTimer *m_requestTimer = nullptr;

    // Short date, a blank, the time (hh:mm:ss), a blank.
    static QString eventStamp();
};
