#include "login.h"
#include "clientlog.h"

#include "c_rest.h"
#include "constants.h"
#include "replystatus.h"
#include "servicetext.h"
#include "ui_Login.h"

#include <QApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTimer>

namespace {
const char *const DownArrow = ":/resource/noun-down-arrow.png";
const char *const UpArrow = ":/resource/noun-up-arrow.png";
} // namespace

Login::Login(c_rest *rest, QWidget *parent)
    : QDialog(parent), par_rest_interf(rest), ui(new Ui::Login)
{
    ui->setupUi(this);
    connect(ui->comboBox_srv_ip->lineEdit(), &QLineEdit::editingFinished, this,
            &Login::slt_acceptLogin);
    ui->label_reason->setTextFormat(Qt::PlainText);
    ui->label_reason->hide();
    if (rest)
        connect(rest, &c_rest::sgnRefused, this, &Login::onRefused);
}

Login::~Login()
{
    delete m_pending;   // never sent: nobody else refers to it
    delete ui;
}

QString Login::programVersion()
{
    return QStringLiteral("%1.%2.%3").arg(3).arg(15).arg(1);
}

QJsonDocument Login::loginBody(const QString &name, const QString &password, int language)
{
    QJsonObject body;
    body.insert(QStringLiteral("name"), name);
    body.insert(QStringLiteral("password"), password);
    body.insert(QStringLiteral("vers"), programVersion());
    body.insert(QStringLiteral("leng"), language);
    return QJsonDocument(body);
}

int Login::readLanguage()
{
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    settings.beginGroup(QStringLiteral("MainWindow"));
    const int language = settings.value(QStringLiteral("language"), 0).toInt();
    settings.endGroup();
    return language;
}

void Login::initLogin(const QString &server, const QString &name, bool remember)
{
    setWindowTitle(QStringLiteral("XOL Zevaved"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    ui->lineEdit_password->clear();
    ui->comboBox_srv_ip->setEditText(server);
    if (!name.isEmpty()) {
        ui->lineEdit_name->setText(name);
        ui->lineEdit_name->selectAll();
        ui->checkBox_remembe->setChecked(remember);
    }
    setServerRowShown(false);
}

void Login::setPending(ObjREST *request)
{
    if (m_pending == request)
        return;
    delete m_pending;
    m_pending = request;
}

void Login::setReason(const QString &text)
{
    m_reason = text;
    updateMessage();
}

void Login::showStatus(const QString &text, bool problem)
{
    setWindowTitle(text);
    m_problem = problem ? text : QString();
    updateMessage();
}

QString Login::shownMessage() const
{
    return ui->label_reason->isVisibleTo(const_cast<Login *>(this)) ? ui->label_reason->text() : QString();
}

void Login::updateMessage()
{
    // The reason stays in view above a later refusal of the dialog's own
    // login only until the operator sends one.
    QStringList lines;
    if (!m_reason.isEmpty())
        lines << m_reason;
    if (!m_problem.isEmpty())
        lines << m_problem;
    ui->label_reason->setText(lines.join(QLatin1Char('\n')));
    ui->label_reason->setVisible(!lines.isEmpty());
    // Room for the lines within the dialog's limits, also while the dialog
    // is closed (a lost session gives the reason before it opens): the
    // group's layout takes the new text now, not at the layout request
    // that a closed dialog leaves undone, and the dialog's size follows.
    ui->gridLayout_2->activate();
    adjustSize();
}

void Login::onRefused(ObjREST *request)
{
    if (!request || request->owner != this || request != m_reloginRequest)
        return;
    m_reloginRequest = nullptr;
    qWarning() << "slt_resendLogin" << "the background login was refused";
    emit sgnReloginRefused();
}

bool Login::isRefusal(const ReplyStatus::Reply &answer)
{
    // Services answer a good login in many ways ("OK", "success", an
    // "error" of null, no body at all): only the words the service refuses
    // with elsewhere, or an error it names, refuse it. A refusal missed
    // here still signs nobody in: the service refuses the tree request
    // that follows, and the operator is asked again.
    if (answer.ok())
        return false;
    if (ReplyStatus::isRefusalWord(answer.word))
        return true;
    const QJsonValue error = answer.object.value(QLatin1String("error"));
    return error.isString() && !error.toString().trimmed().isEmpty();
}

void Login::loginRefused(ObjREST *request, const ReplyStatus::Reply &answer)
{
    const QString error = answer.object.value(QLatin1String("error")).toString();
    qWarning() << "recvLoginRespnd" << "the service refused the login;"
               << (answer.word.isEmpty() ? QStringLiteral("no status") : QStringLiteral("status: ") + answer.word)
               << "error:" << ServiceText::logged(error);
    // The waiting request stays for the next login; the dialog stays open.
    if (m_rest)
        m_rest->loginRefused();
    if (!error.isEmpty()) {
        m_problem += QLatin1Char('\n') + ServiceText::bounded(error);
        updateMessage();
    }
    onRefused(request);
}

void Login::setOkEnabled(bool enabled)
{
    if (QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(enabled);
}

void Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    activateWindow();
    ui->lineEdit_password->setFocus();
    setOkEnabled(true);
}

void Login::setServerRowShown(bool shown)
{
    m_serverRowShown = shown;
    ui->label_srv_ip->setVisible(shown);
    ui->comboBox_srv_ip->setVisible(shown);
    m_arrowIcon = QIcon(QString::fromLatin1(shown ? UpArrow : DownArrow));
    ui->pushButtonHide->setIcon(m_arrowIcon);
}

void Login::on_pushButtonHide_clicked()
{
    setServerRowShown(!m_serverRowShown);
}

void Login::slt_enterLogin()
{
    ui->lineEdit_password->setFocus();
}

void Login::slt_acceptLogin()
{
    const int language = readLanguage();
    QWidget *focus = QApplication::focusWidget();
    bool send = false;
    if (focus == ui->lineEdit_password)
        send = !ui->lineEdit_password->text().isEmpty();
    else
        send = focus && (focus == ui->buttonBox || ui->buttonBox->isAncestorOf(focus)
                         || focus == ui->comboBox_srv_ip
                         || ui->comboBox_srv_ip->isAncestorOf(focus));
    if (!send)
        return;

    setOkEnabled(false);
    setReason(QString());
    m_reloginRequest = nullptr;
    const bool remember = ui->checkBox_remembe->isChecked();
    ObjREST *req = ObjREST::create(this, Rest::PathLogin, &Login::recvLoginRespnd);
    m_rest->setServer(ui->comboBox_srv_ip->currentText(),
                      remember ? ui->lineEdit_name->text() : QString(), remember);
    postLogin(req, language);
}

void Login::postLogin(ObjREST *request, int language)
{
    // Only the answer to the last login is taken: one sent before it and
    // still under way (a background login, an earlier try) is let go. Its
    // answer signs nobody in and leaves no session cookie behind.
    dropPendingRequests();
    m_rest->post(request, loginBody(ui->lineEdit_name->text(), ui->lineEdit_password->text(), language));
}

void Login::endBackgroundLogin()
{
    m_relogin = Relogin::None;
    if (!m_reloginRequest)
        return;
    // Its answer, should it still come, is of nobody's session.
    const ObjREST *request = m_reloginRequest;
    m_reloginRequest = nullptr;
    qCDebug(lcXolClient) << "endBackgroundLogin" << "the background login under way is let go";
    dropPendingRequests([request](const ObjREST *pending) { return pending == request; });
}

void Login::cancelSignIn()
{
    // Its answer, should it still come, reaches no handler and leaves no
    // cookie: nothing is signed in, stored or shown.
    qCDebug(lcXolClient) << "cancelSignIn" << listObjRest.size() << "login(s) under way let go";
    m_relogin = Relogin::None;
    m_reloginRequest = nullptr;
    setPending(nullptr);
    dropPendingRequests();
}

void Login::slt_resendLogin()
{
    qCDebug(lcXolClient) << "slt_resendLogin";
    m_relogin = Relogin::Sent;
    m_reloginFailures = 0;
    setPending(nullptr);
    sendRelogin();
}

void Login::sendRelogin()
{
    ObjREST *req = ObjREST::create(this, Rest::PathLogin, &Login::recvLoginRespnd);
    req->setFailHandler(&Login::reloginFailed);
    m_reloginRequest = req;
    postLogin(req, readLanguage());
}

void Login::reloginFailed(ObjREST *request)
{
    // Only the background login has this handler; one the operator sent
    // since then has taken over.
    if (request != m_reloginRequest)
        return;
    m_reloginRequest = nullptr;
    ++m_reloginFailures;
    if (m_reloginFailures < ReloginTries) {
        qWarning() << "slt_resendLogin" << "the background login failed in transfer, try"
                   << m_reloginFailures << "of" << ReloginTries << "; sent again";
        QTimer::singleShot(ReloginPauseMs, this, [this] {
            // A tree load, a logout or a lost session meanwhile ends the
            // background login; so does a login of the operator's own.
            if (m_relogin == Relogin::Sent && !m_reloginRequest && !isVisible())
                sendRelogin();
        });
        return;
    }
    qWarning() << "slt_resendLogin" << "the background login failed in transfer" << ReloginTries
               << "times; given up";
    emit sgnReloginFailed();
}

void Login::recvLoginRespnd(ObjREST *request)
{
    qCDebug(lcXolClient) << "recvLoginRespnd" << "rest:" << static_cast<void *>(request);
    qCDebug(lcXolClient) << QJsonDocument::fromJson(request->body).object();
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    if (isRefusal(answer)) {
        loginRefused(request, answer);
        return;
    }
    if (!answer.ok()) {
        qCDebug(lcXolClient).noquote() << "recvLoginRespnd" << "taken as a login, the reply holds no refusal:"
                                       << ServiceText::logged(QString::fromUtf8(request->body));
    }
    m_rest->sessionBegun(ui->lineEdit_name->text());
    if (request == m_reloginRequest) {
        m_reloginRequest = nullptr;
        if (m_relogin == Relogin::Sent)
            m_relogin = Relogin::Accepted;
    }
    if (m_pending) {
        ObjREST *pending = m_pending;
        m_pending = nullptr;
        ++m_signIns;
        m_rest->get(pending);
        setReason(QString());
        m_problem.clear();
        updateMessage();
        emit sgnLoginName(ui->lineEdit_name->text());
        emit sgnLoginSetFocus(ui->comboBox_srv_ip->currentText(), ui->lineEdit_name->text(),
                              ui->checkBox_remembe->isChecked());
        close();
    } else {
        emit sgnReloadObj();
    }
}
