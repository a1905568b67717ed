#pragma once

#include "objrest.h"
#include "replystatus.h"

#include <QDialog>
#include <QIcon>
#include <QJsonDocument>

namespace Ui {
class Login;
}

// The login dialog: posts the operator's name and password to the REST
// service and, once the login succeeded, sends the request that was
// waiting for it (the tree load).
class Login : public QDialog, public par_rest_interf
{
    Q_OBJECT
public:
    Login(c_rest *rest, QWidget *parent = nullptr);
    ~Login() override;

    void initLogin(const QString &server, const QString &name, bool remember);
    // Stores the request to send after a successful login; a request that
    // was waiting before and never went out is released.
    void setPending(ObjREST *request);
    ObjREST *pending() const { return m_pending; }
    void setOkEnabled(bool enabled);
    void recvLoginRespnd(ObjREST *request);

    // A background re-login that fails in transfer is sent again after a
    // pause, up to this many tries in all.
    static constexpr int ReloginTries = 3;
    static constexpr int ReloginPauseMs = 1000;

    // The one background re-login per tree load: sent (and maybe already
    // accepted) while resendDone() is true; the tree load clears it.
    bool resendDone() const { return m_relogin != Relogin::None; }
    void setResendDone(bool done) { m_relogin = done ? Relogin::Sent : Relogin::None; }
    // The background re-login was answered as a good login.
    bool reloginAccepted() const { return m_relogin == Relogin::Accepted; }
    // The operator logged out: no background re-login is sent any more,
    // and the answer to one under way is let go (c_rest: a reply whose
    // request was let go reaches no handler and keeps no cookie).
    void endBackgroundLogin();
    // Logins this dialog has signed in with (its waiting request sent).
    int signIns() const { return m_signIns; }
    // The operator ended the dialog without signing in (Cancel, Escape,
    // closing it): the login under way signs nobody in, the request that
    // waited for it is never sent, and no background login follows.
    void cancelSignIn();

    // Why the operator has to sign in again, shown in the dialog (not only
    // in its title) until the next login is sent; empty hides it.
    void setReason(const QString &text);
    // The client's status text for the dialog: the title and, when it
    // reports a problem, the dialog's message line.
    void showStatus(const QString &text, bool problem);
    QString shownMessage() const;

    // The login body: the operator's name and password, the program
    // version and the language setting.
    static QJsonDocument loginBody(const QString &name, const QString &password, int language);
    static QString programVersion();

    Ui::Login *form() const { return ui; }

signals:
    void sgnLoginName(QString name);
    void sgnLoginSetFocus(QString server, QString name, bool remember);
    void sgnReloadObj();
    // The service refused the background re-login (the account was
    // removed or its password changed meanwhile).
    void sgnReloginRefused();
    // The background re-login failed in transfer (no connection, an HTTP
    // error, no answer in time) ReloginTries times in a row.
    void sgnReloginFailed();

public slots:
    void slt_acceptLogin();
    void slt_enterLogin();
    void slt_resendLogin();
    void on_pushButtonHide_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    static int readLanguage();
    void setServerRowShown(bool shown);
    void onRefused(ObjREST *request);
    // A login answered with the service's own refusal rather than the
    // logout body: a refusal word as "status", or an "error" naming what
    // went wrong. Any other answer is a login.
    static bool isRefusal(const ReplyStatus::Reply &answer);
    void loginRefused(ObjREST *request, const ReplyStatus::Reply &answer);
    void updateMessage();
    void sendRelogin();
    // Posts a login and lets go of every one sent before it.
    void postLogin(ObjREST *request, int language);
    void reloginFailed(ObjREST *request);

    enum class Relogin { None, Sent, Accepted };
    Relogin m_relogin = Relogin::None;
    const ObjREST *m_reloginRequest = nullptr;   // compared only, never used
    int m_reloginFailures = 0;                    // of the re-login under way
    QString m_reason;
    QString m_problem;
    Ui::Login *ui;
    ObjREST *m_pending = nullptr;
    int m_signIns = 0;
    bool m_serverRowShown = false;
    QIcon m_arrowIcon;
};
