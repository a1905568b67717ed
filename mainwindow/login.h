#pragma once

#include "objrest.h"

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

    bool resendDone() const { return m_resendDone; }
    void setResendDone(bool done) { m_resendDone = done; }
    bool serverRowShown() const { return m_serverRowShown; }

    // The login body: the operator's name and password, the program
    // version and the language setting.
    static QJsonDocument loginBody(const QString &name, const QString &password, int language);
    static QString programVersion();

    Ui::Login *form() const { return ui; }

signals:
    void sgnLoginName(QString name);
    void sgnLoginSetFocus(QString server, QString name, bool remember);
    void sgnReloadObj();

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

    bool m_resendDone = false;
    Ui::Login *ui;
    ObjREST *m_pending = nullptr;
    bool m_serverRowShown = false;
    QIcon m_arrowIcon;
};
