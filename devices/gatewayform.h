#pragma once

#include "gatewaybasefunc.h"
#include "objrest.h"
// The generated setupUi() builds over a thousand lamps in one function;
// instrumenting it makes the sanitizer build spend minutes on this file
// alone. The widgets it creates are still checked.
#define setupUi __attribute__((no_sanitize("address", "undefined"))) setupUi
#include "ui_gatewayForm.h"
#undef setupUi

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

// --- subscribers (SUB) ---
#include "sipsbscrb.h"
#include <QJsonDocument>

class DeviceRoles;
class GatewayRefTables;
class Indicator;
class QJsonObject;
class QLabel;
class QTimer;
class SIPSubscrib;
class c_rest;

// The device page of a digital VoIP gateway, also serving SFP VoIP
// converters (switched to their converter view). While on screen it polls
// the inner page the operator looks at: device parameters, E1 ports with
// their D channels, TDM timeslots with the PCM link names, or SIP channels,
// and shows them as labels and lamp grids. It owns the gateway's subscriber
// window and its role window.
//
// The form and the lamps and captions of its grids, gathered once by their
// grid position, live in `ui`, made when the form is built; every later
// change goes through those arrays. A page never shown holds none of it.
class gatewayForm : public GatewayBaseFunc, public par_rest_interf
{
    Q_OBJECT
public:
    static constexpr int E1Ports = 16;
    static constexpr int TdmLinks = 16;
    static constexpr int TdmSlots = 32;
    static constexpr int SipCores = 12;
    static constexpr int SipChannels = 39;
    static constexpr int V52PortSets = 17;      // V5.2 interface ids -1 to 15
    static constexpr int WaitResendMs = 500;    // resend after a "wait" answer
    static constexpr int LinkNameDelayMs = 500; // link names after a TDM request
    static constexpr int ReloadSipLockMs = 10000;
    static constexpr int RoleCaptionKind = 1;
    static constexpr int PrType = 44;

    // Inner pages of tabDeviceWidget.
    enum InnerPage { PageParams = 0, PageE1 = 1, PageTdm = 2, PageSip = 3, InnerPages = 4 };

    gatewayForm(GatewayDesc *desc, c_rest *rest, QWidget *parent = nullptr);
    ~gatewayForm() override;

    // The form's widgets and the grids' lamps and captions by position.
    struct Widgets : Ui::gatewayForm {
        std::array<Indicator *, E1Ports> e1Lamps{};
        std::array<Indicator *, E1Ports> dLamps{};
        std::array<QLabel *, E1Ports> e1Headers{};
        std::array<Indicator *, TdmLinks * TdmSlots> tdmLamps{};
        std::array<QLabel *, TdmLinks> pcmCaptions{};
        std::array<Indicator *, SipCores * SipChannels> sipLamps{};
        std::array<QLabel *, SipCores> sipCaptions{};
        std::array<QLabel *, SipChannels> sipHeaders{};
    };
    // Null until the form is built (first show, or ensureForm()).
    std::unique_ptr<Widgets> ui;

    // --- page operations -------------------------------------------------
    void descriptionWork(const QString &text) override;
    void setDeviceDesc(GatewayDesc *desc) override;
    void setCurrentPage(int index) override;
    int currentPage() override;
    void applySettings(SettingDialog *settings) override;
    void stopRequests() override;
    void connectionLost() override;
    void acknowledgeLost() override;
    bool logEvent() override;
    void removeObjRest() override;

    // Enables the tool buttons and the subscriber window's editing by
    // dev_role; user 2 also gets the role and web buttons.
    void enToolButton(int userId);
    // The SFP converter view: no media cores, no input air, no second LAN
    // and no SD memory.
    void setViewSFP();
    bool isSfpView() const { return m_sfpView; }
    // Placeholders in every parameter label (the device is not accessible).
    void clearDevParams();

    // The status poll's verdict: the device can be worked with.
    void setAccessible(bool accessible) { m_accessible = accessible; }
    bool isAccessible() const { return m_accessible; }

    // --- polling -----------------------------------------------------------
    // Creates the poll timer once; no poll operation after creation.
    void initTimerStatus();
    // The request operations of the inner pages.
    void getDeviceParams();
    void sendE1status();
    void sendTDMstatus();
    void getTdmLinkName();
    void sendSIPstatus();
    bool isPolling() const { return m_polling; }
    QTimer *pollTimer() const { return m_pollTimer; }
    // Milliseconds per unit of pollInterval (seconds); tests shorten it.
    int pollUnitMs = 1000;

    // --- reply handlers ------------------------------------------------------
    void getRESTdevparams(ObjREST *request);
    void getRESTe1status(ObjREST *request);
    void getRESTtdmstatus(ObjREST *request);
    void getRESTsipstatus(ObjREST *request);
    void getRESTtdmlname(ObjREST *request);
    void getRESTRoles(ObjREST *request);
    void putRESTAddRole(ObjREST *request);
    void getRESTsubscribReg(ObjREST *request);
    void getRESTsubscribRead(ObjREST *request);

    // Shows or hides one block of the SIP grid: 0 core 0 with cores 1 to
    // 5, 1 cores 1 to 5 with cores 6 to 11, 6 cores 6 to 11.
    void removeSIPstatus(int part, bool visible);

    // --- subscribers -----------------------------------------------------------
    // The ids of the subscribers the window holds under edit or deletion.
    QJsonArray getLockSubs() const;
    // The program-wide reference tables for the subscriber window (not a copy).
    void setConstSIPSubscribDATA(GatewayRefTables *tables);
    // This gateway's own tables for the subscriber window.
    void setSIPSubscribDATA(GatewayRefTables *tables);
    SIPSubscrib *subscriberWindow() const;
    DeviceRoles *roles() const override { return m_roles; }

    // The gateway's V5.2 interfaces and dial plans; owned by the page, made
    // by the page's creator or by the first reply that needs it.
    GatewayRefTables *sipSbsrData = nullptr;
    QSet<QString> setSubscribNum;                       // subscriber numbers in use
    std::array<QSet<qint32>, V52PortSets> setv52Port;   // used V5.2 ports per interface id + 1
    bool flgDelReady = true;                            // ready to send the next change
    bool copySipPassName = false;                       // new subscribers take their number as SIP name

    // --- subscribers: load, registrations and commit (SUB) ---------------------
    static constexpr int SubscrRetryMs = 100;   // list asked again after "retry"
    static constexpr int SubscrStepMs = 200;    // next commit step after a reply
    static constexpr int SubscrReloadMs = 1000; // reload after the last change / a refusal
    static constexpr int SubscrResends = 3;     // a change answered "retry" goes again this often
    // The pauses before the page's own follow-up steps: the constants above
    // unless a test shortens them.
    struct Delays {
        int waitResendMs = WaitResendMs;
        int linkNameMs = LinkNameDelayMs;
        int reloadSipLockMs = ReloadSipLockMs;
        int subscrRetryMs = SubscrRetryMs;
        int subscrStepMs = SubscrStepMs;
        int subscrReloadMs = SubscrReloadMs;
    };
    void setDelays(const Delays &delays) { m_delays = delays; }
    const Delays &delays() const { return m_delays; }
    // Enters a record into the indexes, the window's table and its list.
    void insertSubscrIndex(sipSbscrb *record, bool addMode);
    // The body of a changed or new subscriber; "nosave" false for the last.
    QJsonDocument prepJSONSubscrib(const sipSbscrb *record, bool last) const;
    // After table row `row` was removed, the rows below move up by one.
    void shiftSubscrRows(int row);
    void getRESTv52interf(ObjREST *request);
    void getRESTdialplans(ObjREST *request);
    void getRESTsubscrib(ObjREST *request);
    // The read-back of one subscriber by number: updates that subscriber.
    void getRESTsubscribOne(ObjREST *request);
    void delRESTSubscrib(ObjREST *request);
    void putRESTSubscrib(ObjREST *request);
    void postRESTSubscrib(ObjREST *request);
    // A DELETE whose transfer failed: the commit goes on without it.
    void failRESTdelSubscrib(ObjREST *request);
    // A PUT or POST whose transfer failed (no answer, an HTTP error, a
    // dropped connection): the change counts as not stored.
    void failRESTputSubscrib(ObjREST *request);
    // Changes of this commit still waiting for their answer.
    int subscrWritesOut() const { return m_writesOut.size(); }
    // Records whose deletion is still to be sent, oldest first.
    QList<sipSbscrb *> listDelSubscr;
    // True while the page still holds the record (not freed).
    bool ownsSubscriber(const sipSbscrb *record) const;
    int subscriberRecordCount() const { return int(m_subscrRecords.size()); }

    // --- the gathered widgets ---------------------------------------------------
    // Null before the form is built.
    Indicator *e1Lamp(int port) const { return ui ? at(ui->e1Lamps, port) : nullptr; }
    Indicator *dChannelLamp(int port) const { return ui ? at(ui->dLamps, port) : nullptr; }
    QLabel *e1Header(int port) const { return ui ? at(ui->e1Headers, port) : nullptr; }
    Indicator *tdmLamp(int link, int slot) const;
    QLabel *pcmCaption(int link) const { return ui ? at(ui->pcmCaptions, link) : nullptr; }
    Indicator *sipLamp(int core, int channel) const;
    QLabel *sipCaption(int core) const { return ui ? at(ui->sipCaptions, core) : nullptr; }
    QLabel *sipHeader(int channel) const { return ui ? at(ui->sipHeaders, channel) : nullptr; }
    bool sipFirstBlockShown() const { return m_sipFirstBlock; }
    bool sipSecondBlockShown() const { return m_sipSecondBlock; }

public slots:
    // An inner page was selected (or the page's device tab was).
    void tabSelected(int index) override;
    // The poll timer's tick.
    void slotTimerStatus();
    // Hides and deletes the role and subscriber windows.
    void closeAdminRoleSubs();
    void sltAcknowlageLostConnGateway();

    void sltAdminRole() override;
    void sltOkAdminRole();

    void sltSIPSubscriber() override;
    void sltReloadSIPsubscrib();
    void sltSIPSubscrReg();
    void sltSIPSubscrbChg();
    void sltSIPSubscrbDel();
    void sltSIPSubscrReload();
    void sltSIPSubscrbAdd(int row);
    void sltSIPSubscrbItmChng(int row);
    void sltCloseSIPSubscr();

protected:
    void closeEvent(QCloseEvent *event) override;
    void buildForm() override;

private:
    using Operation = void (gatewayForm::*)();
    // The four kinds of request that a "wait" answer may repeat once.
    enum WaitKind { WaitParams, WaitE1, WaitTdm, WaitSip, WaitKinds };

    template<class T, std::size_t N>
    static T *at(const std::array<T *, N> &items, int i)
    {
        return i >= 0 && std::size_t(i) < N ? items[std::size_t(i)] : nullptr;
    }

    void gatherWidgets();
    void paintLegends();
    void applyIconSize();
    void enableToolButtons();
    // Sends a GET of the page on `path` (device id filled in); `change`
    // names what it asks the device to do, when it is a command.
    void sendGet(const QString &path, void (gatewayForm::*handler)(ObjREST *), const QString &change = QString());
    // True when the body is {"status":"wait"}: then the request of that kind
    // goes out once more after 500 ms, the first time only.
    bool handleWait(const QJsonObject &reply, WaitKind kind, Operation resend);
    void applyLinkNames(const QJsonArray &names);
    void showE1Port(int port, bool visible);
    void showTdmRow(int link, bool visible);
    void sipHeaderRule(bool visible, bool otherBlock);
    void setSipCells(int core, int firstChannel, int lastChannel, bool visible);

    // What the page was told before its form was built, shown by buildForm().
    QString m_description;
    bool m_hasDescription = false;
    int m_pendingPage = PageParams;
    int m_iconSide = 0;
    int m_fontSize = 0;
    bool m_toolsSet = false;
    int m_toolRole = 0;
    int m_toolUserId = 0;
    bool m_paramsCleared = false;

    bool m_accessible = false;
    bool m_polling = false;
    bool m_sfpView = false;
    bool m_sipFirstBlock = true;
    bool m_sipSecondBlock = true;
    bool m_removed = false;         // the device left the tree: send nothing more
    std::array<bool, WaitKinds> m_waitAllowance{{true, true, true, true}};
    QTimer *m_pollTimer = nullptr;
    Operation m_pollOp = nullptr;
    int m_selectedTab = -1;

    // The subscriber window, made on first use (ensureSubscriberWindow),
    // and what it is to get when made.
    QPointer<SIPSubscrib> m_subscrib;
    bool m_subscribClosed = false;
    bool m_subscribReadOnly = true;
    GatewayRefTables *m_subscribConstTables = nullptr;
    GatewayRefTables *m_subscribOwnTables = nullptr;
    SIPSubscrib *ensureSubscriberWindow();

    // --- subscribers (SUB) ---
    sipSbscrb *newSubscriber();
    void freeSubscriber(sipSbscrb *record);
    void freeSubscribers(const QSet<const sipSbscrb *> &records);
    // insertSubscrIndex() in load mode; `listed`: the record is in the
    // window's record list already.
    void indexSubscriber(sipSbscrb *record, bool listed);
    // The service refused a change or deletion: drop the queued work, reload.
    void refuseSubscrCommit();
    // A request about `record` on `path` (device id filled in, "/key"
    // appended unless empty); null when nothing may go out any more.
    ObjREST *subscrRequest(const QString &path, const QString &key,
                           void (gatewayForm::*handler)(ObjREST *), sipSbscrb *record);
    // Frees the record of an answered or failed DELETE.
    void releaseDeleted(ObjREST *request);
    // "retry" and "deny" of a list reply; true when handled.
    bool handleListStatus(const QJsonObject &reply);
    // Records a list no longer names leave the window's list and are freed.
    void dropStaleSubscribers(const QSet<const sipSbscrb *> &named);
    // Notes a deletion the service did not confirm, by the record's number.
    void noteNotDeleted(const ObjREST *request);
    // Tells the operator which deletions of the commit were not confirmed.
    void reportNotDeleted();
    bool m_delCommit = false;       // the commit under way has sent deletions
    QStringList m_notDeleted;       // numbers whose deletion was not confirmed
    const sipSbscrb *m_delOut = nullptr;    // the deletion waiting for its answer

    // A change sent and not yet answered: what went out, so that a change
    // the service did not store can be told and sent again as it was.
    struct SentChange {
        sipSbscrb values;
        bool last = false;
        int resends = 0;
    };
    // A change the service did not store, and why.
    struct NotStored {
        sipSbscrb values;
        QString reason;
    };
    // Sends the change of `values` (a PUT, or a POST for a new subscriber).
    void sendChange(const sipSbscrb &values, bool last, int resends);
    // The answer of a PUT or POST, however it ended; the request's number
    // names its entry in m_writesOut.
    void changeAnswered(ObjREST *request);
    // Reads a new subscriber back by its number after a "wait".
    void readBackNew(ObjREST *request);
    void changeNotStored(const SentChange &sent, const QString &reason);
    // True while the commit has something queued or unanswered.
    bool commitUnderWay() const;
    // The reload that ends a commit, once nothing of it is unanswered.
    void reloadAfterCommit();
    void scheduleCommitReload();
    QTimer *m_commitReload = nullptr;
    // Tells which changes were not stored; offers to send them again.
    void reportNotStored();
    void resendNotStored(const QList<NotStored> &failed);
    // What of the commit under way will not reach the service when the
    // page goes now: one line a subscriber.
    QStringList unsentSubscriberWork() const;
    QHash<int, SentChange> m_writesOut;     // by the request's number
    int m_nextWrite = 0;
    QList<NotStored> m_notStored;
    bool m_reloadWhenDone = false;          // the commit's reload waits for its answers
    // Every subscriber record of the page; a record lives until its deletion
    // is answered (or fails) or the page goes.
    std::vector<std::unique_ptr<sipSbscrb>> m_subscrRecords;
    DeviceRoles *m_roles;
    Delays m_delays;
};
