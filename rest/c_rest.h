#pragma once

#include "objrest.h"
#include "signin.h"
#include "unstoredwrites.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>

#include "login.h"
class QJsonDocument;
class QMessageBox;
class QNetworkAccessManager;
class QNetworkReply;

// The one REST client of the program. Sends every request with a 5000 ms
// transfer time-out and an overall deadline, keeps the login cookie,
// recognises a lost login, counts failed GETs against a program-wide
// allowance and asks the operator whether to reconnect when it is used up.
class c_rest : public QObject
{
    Q_OBJECT
public:
    static constexpr int TransferTimeoutMs = 5000;
    // However the bytes come, a reply not complete within its deadline
    // fails as a transfer time-out does (ObjREST::largeReply: the long one).
    static constexpr int DeadlineMs = 15000;
    static constexpr int LargeReplyDeadlineMs = 60000;
    static constexpr int GetAllowance = 3;

    explicit c_rest(QObject *parent = nullptr);
    ~c_rest() override;

    void get(ObjREST *request);
    void post(ObjREST *request, const QJsonDocument &body);
    void put(ObjREST *request, const QJsonDocument &body);
    void delt(ObjREST *request);

    void setServer(const QString &base, const QString &name, bool remember);
    void ShowLogin(ObjREST *pending);
    bool checkReply(const QByteArray &body);
    // The service answered a login with a refusal of its own words (a
    // refusal word as "status", or an "error" text) rather than the logout
    // body: the login dialog says so as it does for the logout body.
    void loginRefused();

    void setLoginDialog(Login *dialog) { m_login = dialog; }
    Login *loginDialog() const { return m_login; }
    QMessageBox *reconnectBox() const { return m_reconnectBox; }

    // How long a transfer may take before it counts as failed; tests
    // shorten it.
    void setTransferTimeout(int ms) { m_transferTimeoutMs = ms; }
    int transferTimeout() const { return m_transferTimeoutMs; }
    // The deadlines of the requests sent from now on; tests shorten them.
    void setDeadlines(int ms, int largeReplyMs)
    {
        m_deadlineMs = ms;
        m_largeReplyDeadlineMs = largeReplyMs;
    }
    int deadline(const ObjREST &request) const
    {
        return request.largeReply ? m_largeReplyDeadlineMs : m_deadlineMs;
    }

    QString serverAddress() const { return m_base; }
    QString userName() const { return m_name; }
    bool rememberMe() const { return m_remember; }
    QString statusText() const { return m_status; }
    QNetworkAccessManager *networkManager() const { return m_manager; }
    // Requests whose reply has not come yet, or has come and not been
    // handled yet.
    int repliesUnhandled() const { return m_awaited.size(); }
    // The requests the service answered with the logout body and whose
    // owner wanted to know (ObjREST::change, ObjREST::expiredHandler).
    UnstoredWrites &unstored() { return m_unstored; }
    // A login of `name` to the current service was accepted: the requests
    // sent before it belong to the session it replaced. What an earlier
    // session left untold (unstored()) is kept for the same name signing
    // in again to the same service; another name or service drops it, and
    // the writes of the earlier sessions still under way are dropped when
    // they come back not carried out.
    void sessionBegun(const QString &name);
    // The sign-in ends here, however it ends (a logout, the service given
    // up, the session lost), whatever the service answers and whenever.
    // The requests sent in it belong to an ended session from now on
    // (ofEndedSession()), and its cookie goes: the next operator's
    // requests never carry it. Every request still under way, of this
    // session and of the earlier ones it replaced, is let go, whoever sent
    // it, and its transfer stopped: nothing of the sign-in goes out after
    // this but `logout`, sent just before under its cookie, which is left
    // to run. A write so stopped is told as one whose answer never came;
    // one whose answer has begun, which the network layer never sends
    // again, is read to its end and told as its answer says. What the
    // session left untold stays for the same name signing in again to the
    // same service, as above.
    void endSession(const ObjREST *logout = nullptr);
    // A session holds: from a login taken until endSession().
    bool inSession() const { return m_inSession; }
    // The operator's sign-in (SignIn): begun when the login the sign-in
    // dialog sent is taken, ended first thing at the end of the sign-in,
    // before anything of it is closed or taken down. Null between the two.
    SignIn *signIn() const { return m_signIn; }
    void beginSignIn();
    void endSignIn();
    // Who signed in last, name and service: the one whose entries
    // unstored() holds.
    const QString &lastOperator() const { return m_operator; }
    // Something was put back in unstored() for the operator signed in now
    // or next: told when their tree is there.
    void untoldKept() { emit sgnUnstoredOfEarlierSession(); }
    // The session requests go out under now: it changes at every login
    // taken and at every end of a sign-in.
    int session() const { return m_session; }
    // Sent in a session that has ended since (a logout, another login):
    // its answer changes nothing of the session that holds now. It sets no
    // cookie, neither counts against the GET allowance nor restores it,
    // signs nobody in or out, asks nothing and shows nothing in the login
    // dialog; its owner still gets it.
    bool ofEndedSession(const ObjREST &request) const { return request.session != m_session; }

    // What the answer to a change says of it: carried out; refused, `why`
    // the service's reason (its error text or refusal word, else the HTTP
    // status); or of unknown outcome, `why` saying why (no answer came, it
    // broke off after a good status, a gateway on the way answered, or it
    // says neither). `failed`: the transfer failed (ObjREST::failure).
    struct ChangeOutcome {
        enum Kind { Done, Refused, Unknown };
        Kind kind = Unknown;
        QString why;
    };
    static ChangeOutcome changeOutcome(bool failed, int httpStatus, const QByteArray &body, bool refusedUnlessOk);

    // The URL a request path goes to: the base address with its path
    // replaced by the request's. A base typed without a scheme is plain HTTP.
    QUrl requestUrl(const QString &path) const;

    // The program-wide allowance of consecutive failed GETs.
    static int getAllowance();
    static void resetGetAllowance();

public slots:
    void sltLoginName(QString name);
    void sltLoginSetFocus(QString base, QString name, bool remember);

signals:
    void sgnLoginName(QString name);
    void sgnSetFocus(QString base, QString name, bool remember);
    void sgnOkCancel(int result);
    void sgnConnectError(bool flg);
    void sgnRelogin(bool flg);
    void sgnLogin(bool flg = false);
    // A reply carried the logout body: the session has to be restored. Not
    // for a login the dialog sent, which that body refuses.
    void sgnResendlogin();
    // A reply carried the logout body; the request stays in its owner's
    // pending list (receivers must neither delete nor keep it) unless its
    // owner wanted to know (sessionEnded()). Emitted for every method,
    // before sgnResendlogin().
    void sgnRefused(ObjREST *request);
    // A write sent before the last accepted login was answered with the
    // logout body: the session it was sent in had ended, the one that
    // replaced it holds. What it did not carry out has been noted
    // (unstored()) and is told now, not at a later end of the session.
    void sgnUnstoredOfEarlierSession();

private:
    enum class Op { Get, Post, Put, Delete };

    void send(Op op, ObjREST *request, const QByteArray *body);
    // A reply has come (or its transfer was stopped): handled once, by a
    // call posted when it came or, for the transfers endSession() stops,
    // right after the stop.
    void handleReply(QNetworkReply *reply);
    void onReply(Op op, QNetworkReply *reply, ObjREST *request);
    void onGetFailed(ObjREST *request);
    void askReconnect(ObjREST *request);
    // A request answered with the logout body whose owner wants to know:
    // its change is noted and its expired handler runs.
    bool sessionEnded(ObjREST *request);
    // Notes the change a request asked for and offers its entry again.
    void noteUnstored(const ObjREST &request);
    // A write that its owner had let go was answered, or its transfer
    // failed: told to its operator as its answer says, at once while its
    // session holds, else as that session's untold changes are.
    void letGoAnswered(QNetworkReply &reply, const ObjREST &request, bool failed, bool ended);
    // How much of the service's reason for a refusal is told.
    static constexpr int RefusalReasonShown = 300;
    // Tells the operator signed in the changes of theirs that letGoAnswered()
    // noted in m_letGo, in one box.
    void tellLetGo();
    // Those not told yet go to the untold list (unstored()), as an ended
    // session's are.
    void keepLetGo();
    // Sent in a session whose entries were dropped (see sessionBegun()).
    bool ofDroppedSession(const ObjREST &request) const { return request.session < m_keptFrom; }
    void dropUnstored(const char *why);
    // Writes what unstored() holds and how many writes are still under way.
    void logUnstored(const QString &what) const;
    // The request was answered: the handler runs, then it leaves its
    // owner's pending list and is deleted.
    void complete(ObjREST *request, const QByteArray &body);
    // The request stays in its owner's pending list, unanswered.
    void leavePending(ObjREST *request);
    void removeFromOwner(ObjREST *request);
    void release(ObjREST *request);
    void setStatus(const QString &text, bool problem = false);
    void enableLoginOk();

    QPointer<Login> m_login;
    QMessageBox *m_reconnectBox = nullptr;
    // The session the box asks for: the one its sign-in gave up. A newer
    // sign-in overtakes the box; should that sign-in give the service up
    // too, the box asks for it instead (onGetFailed()).
    int m_reconnectSession = 0;
    // The box is open and a sign-in that came since it opened holds.
    bool reconnectOvertaken() const { return m_reconnectBox && m_reconnectSession != m_session; }
    QString m_status;
    QNetworkAccessManager *m_manager;
    QString m_base;
    QString m_name;
    bool m_remember = false;
    int m_transferTimeoutMs = TransferTimeoutMs;
    int m_deadlineMs = DeadlineMs;
    int m_largeReplyDeadlineMs = LargeReplyDeadlineMs;
    bool m_loginRunning = false;
    bool m_signalsConnected = false;
    QSet<ObjREST *> m_held;     // requests the client still refers to
    struct Awaited {
        Op op;
        ObjREST *request;
    };
    QHash<QNetworkReply *, Awaited> m_awaited;  // replies not handled yet
    UnstoredWrites m_unstored;
    int m_session = 0;          // logins taken and logouts, see session()
    int m_keptFrom = 0;         // the first session whose entries are kept
    bool m_inSession = false;   // see inSession()
    QString m_operator;         // who signed in last: name and service
    QPointer<SignIn> m_signIn;  // see signIn()
    // Changes of the sign-in that holds, let go by their owner and answered
    // since with a refusal or with no word either way: told at once.
    struct LetGo {
        QString change;
        QString why;
        bool refused = false;
    };
    QList<LetGo> m_letGo;
    bool m_tellingLetGo = false;
};
