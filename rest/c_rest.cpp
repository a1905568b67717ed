#include "c_rest.h"
#include "clientlog.h"

#include "dialogrunner.h"
#include "login.h"
#include "constants.h"
#include "replystatus.h"
#include "servicetext.h"
#include "signin.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {
int g_getAllowance = c_rest::GetAllowance;
} // namespace

int c_rest::getAllowance()
{
    return g_getAllowance;
}

void c_rest::resetGetAllowance()
{
    g_getAllowance = GetAllowance;
}

c_rest::c_rest(QObject *parent)
    : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
}

c_rest::~c_rest()
{
    delete m_signIn;
    m_awaited.clear();
    // Replies still in flight die with the manager; release what they carried.
    const QSet<ObjREST *> held = m_held;
    m_held.clear();
    for (ObjREST *req : held) {
        QObject::disconnect(req->connection);
        req->held = false;
        if (req->fl_remove || !req->owner)
            delete req;
        // Otherwise it stays in its owner's pending list, which releases it.
    }
}

void c_rest::setServer(const QString &base, const QString &name, bool remember)
{
    m_base = base;
    m_name = remember ? name : QString();
    m_remember = remember;
}

QUrl c_rest::requestUrl(const QString &path) const
{
    QString base = m_base.trimmed();
    if (!base.isEmpty() && !base.contains(QLatin1String("://")))
        base.prepend(QLatin1String("http://"));
    QUrl url(base, QUrl::TolerantMode);
    url.setPath(path, QUrl::DecodedMode);
    return url;
}

void c_rest::get(ObjREST *request)
{
    if (!request) {
        qCDebug(lcXolClient) << "get" << "rest = 0";
        return;
    }
    send(Op::Get, request, nullptr);
}

void c_rest::post(ObjREST *request, const QJsonDocument &body)
{
    if (!request) {
        qCDebug(lcXolClient) << "post" << "rest = 0";
        return;
    }
    const QByteArray data = body.toJson(QJsonDocument::Indented);
    send(Op::Post, request, &data);
}

void c_rest::put(ObjREST *request, const QJsonDocument &body)
{
    if (!request) {
        qCDebug(lcXolClient) << "put" << "rest = 0";
        return;
    }
    const QByteArray data = body.toJson(QJsonDocument::Indented);
    send(Op::Put, request, &data);
}

void c_rest::delt(ObjREST *request)
{
    if (!request) {
        qCDebug(lcXolClient) << "delt" << "rest = 0";
        return;
    }
    send(Op::Delete, request, nullptr);
}

void c_rest::send(Op op, ObjREST *request, const QByteArray *body)
{
    const QUrl url = requestUrl(request->path());
    QNetworkRequest netRequest(url);
    netRequest.setTransferTimeout(m_transferTimeoutMs);
    // The jar takes a reply's cookies only once its request is known to be
    // still awaited (onReply()).
    netRequest.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (op == Op::Post || op == Op::Put)
        netRequest.setHeader(QNetworkRequest::ContentTypeHeader, Rest::ContentTypeJson);
    if (op == Op::Post)
        qCDebug(lcXolClient) << "post" << url;
    else if (op == Op::Delete)
        qCDebug(lcXolClient) << "delt" << url;

    if (request->owner && !request->owner->listObjRest.contains(request))
        request->owner->listObjRest.append(request);
    request->held = true;
    request->session = m_session;
    m_held.insert(request);

    QNetworkReply *reply = nullptr;
    switch (op) {
    case Op::Get: reply = m_manager->get(netRequest); break;
    case Op::Post: reply = m_manager->post(netRequest, *body); break;
    case Op::Put: reply = m_manager->put(netRequest, *body); break;
    case Op::Delete: reply = m_manager->deleteResource(netRequest); break;
    }
    request->transfer = reply;
    m_awaited.insert(reply, Awaited{op, request});
    // Queued: the reply is handled once the network layer's own call has
    // returned. Its handler may run a box; run inside finished(), which
    // abort() (the deadline below, the transfer time-out) emits before it
    // stops the transfer, the box would keep the transfer alive in the
    // network thread while it is open, and the network layer would send
    // the request again should its connection close meanwhile. The call
    // goes with the reply.
    request->connection = connect(
        reply, &QNetworkReply::finished, reply, [this, reply] { handleReply(reply); }, Qt::QueuedConnection);
    // The transfer time-out only ends a transfer that stops moving; a reply
    // that trickles is ended by its deadline, through the same failure.
    // The timer calls nothing once the reply is gone.
    const int deadlineMs = deadline(*request);
    QTimer::singleShot(deadlineMs, reply, [reply, deadlineMs] {
        if (!reply->isRunning())
            return;
        qWarning() << "send" << "no whole reply within" << deadlineMs << "ms, ended:"
                   << reply->request().url().path();
        reply->abort();
    });
}

void c_rest::handleReply(QNetworkReply *reply)
{
    const auto awaited = m_awaited.find(reply);
    if (awaited == m_awaited.end())
        return;
    const Awaited what = awaited.value();
    m_awaited.erase(awaited);
    onReply(what.op, reply, what.request);
}

void c_rest::onReply(Op op, QNetworkReply *reply, ObjREST *request)
{
    reply->deleteLater();
    QObject::disconnect(request->connection);
    request->transfer = nullptr;
    const bool failed = reply->error() != QNetworkReply::NoError;
    request->httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (failed && request->failure.isEmpty()) {
        // (A transfer stopped at the end of its sign-in says so already.)
        if (request->httpStatus != 0)
            request->failure = QStringLiteral("HTTP %1: %2").arg(request->httpStatus).arg(reply->errorString());
        else if (reply->error() == QNetworkReply::OperationCanceledError)
            request->failure = QStringLiteral("no answer in time (%1)").arg(reply->errorString());
        else
            request->failure = reply->errorString();
    }
    // Each reply belongs to the session it was sent in.
    const bool ended = ofEndedSession(*request);
    // A reply whose request was let go, or whose session has ended since,
    // leaves no cookie: the late answer to a login that a logout or a newer
    // login ended, or to the logout of an operator who has left, must not
    // put its session under the requests that follow, nor take theirs away.
    if (!request->fl_remove && !ended) {
        const auto cookies = reply->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
        if (!cookies.isEmpty())
            m_manager->cookieJar()->setCookiesFromUrl(cookies, reply->url());
    }

    if (op == Op::Post)
        qCDebug(lcXolClient) << "post reply";
    if (request->fl_remove) {
        if (op == Op::Post)
            qCDebug(lcXolClient) << "fl_remove";
        if (!request->change.isEmpty())
            letGoAnswered(*reply, *request, failed, ended);
        release(request);
        return;
    }

    if (failed) {
        switch (op) {
        case Op::Get:
            // The GET allowance is the session's that holds now.
            if (ended)
                complete(request, QByteArray());
            else
                onGetFailed(request);
            return;
        case Op::Post:
            qCDebug(lcXolClient) << "post timeout";
            if (!ended) {
                setStatus(tr("XOL Zevaved, Server not reply"), true);
                enableLoginOk();
            }
            break;
        case Op::Put:
            qCDebug(lcXolClient) << "put timeout";
            break;
        case Op::Delete:
            qCDebug(lcXolClient) << "del timeout";
            break;
        }
        if (request->failHandler) {
            request->body.clear();
            request->invokeFailHandler();
            if (!request->fl_remove)
                removeFromOwner(request);
            release(request);
            return;
        }
        leavePending(request);
        return;
    }

    const QByteArray body = reply->readAll();
    if (ended ? body != Rest::LogoutBody : checkReply(body)) {
        if (op == Op::Get && !ended)
            g_getAllowance = GetAllowance;
        complete(request, body);
        return;
    }
    if (op == Op::Get)
        qCDebug(lcXolClient) << "1 verify login";
    else if (op == Op::Post)
        qCDebug(lcXolClient) << "2 verify login";
    if (!ended)
        emit sgnRefused(request);
    const bool dropped = ofDroppedSession(*request);
    const bool answered = sessionEnded(request);
    if (dropped) {
        // Of a session that has ended for good: it tells nothing of the
        // one that holds now, nor is anything of it offered.
    } else if (ended) {
        // Of a session that a logout or a later login has ended: that
        // session is not restored. What it did not carry out is told now,
        // or once its operator has signed in again.
        if (answered)
            emit sgnUnstoredOfEarlierSession();
    } else if (ofEndedSession(*request)) {
        // Its expired handler ran a box, and the sign-in ended while it
        // was open: there is nothing to restore.
    } else if (op == Op::Get || request->owner != static_cast<par_rest_interf *>(m_login.data())) {
        // A write shows the end of the session as a GET does; the login
        // the dialog sent is refused by this body instead.
        emit sgnResendlogin();
    }
    if (!answered) {
        leavePending(request);
        return;
    }
    if (!request->fl_remove)
        removeFromOwner(request);
    release(request);
}

void c_rest::letGoAnswered(QNetworkReply &reply, const ObjREST &request, bool failed, bool ended)
{
    // Its owner let it go (the tree was loaded again, the sign-in ended).
    // A change the ended session did not carry out is told all the same,
    // at once when a later login has already replaced that session.
    const QByteArray body = failed ? QByteArray() : reply.readAll();
    if (!failed && body == Rest::LogoutBody) {
        if (ofDroppedSession(request)) {
            qWarning() << "onReply" << "not carried out, of a session whose entries were dropped; dropped too:"
                       << request.path();
            return;
        }
        noteUnstored(request);
        if (ended)
            emit sgnUnstoredOfEarlierSession();
        return;
    }
    // A change is told by what its answer says, whether its session has
    // ended since or its owner let it go while the session holds (the tree
    // was loaded again, its device removed); a query tells nothing.
    if (request.query)
        return;
    const ChangeOutcome outcome = changeOutcome(failed, request.httpStatus, body, request.refusedUnlessOk);
    if (outcome.kind == ChangeOutcome::Done) {
        // Carried out: the tree or the window shows it, but for a change
        // nothing else shows.
        if (ended && !request.doneAfterEnd.isEmpty() && !ofDroppedSession(request)) {
            m_unstored.noteDoneAfterEnd(request.doneAfterEnd);
            emit sgnUnstoredOfEarlierSession();
        }
        return;
    }
    const bool refused = outcome.kind == ChangeOutcome::Refused;
    if (ofDroppedSession(request)) {
        qWarning() << "onReply" << (refused ? "not carried out" : "outcome not known")
                   << "of a session whose entries were dropped; dropped too:" << request.path();
        return;
    }
    if (!ended) {
        // The operator who made it is signed in: told now.
        m_letGo.append(LetGo{request.change, outcome.why, refused});
        if (!m_signIn) {
            keepLetGo();
            return;
        }
        if (!m_tellingLetGo)
            QTimer::singleShot(0, m_signIn, [this] { tellLetGo(); });
        return;
    }
    if (refused)
        m_unstored.noteRefused(request.change, outcome.why);
    else
        m_unstored.noteUnanswered(request.change, outcome.why);
    emit sgnUnstoredOfEarlierSession();
}

c_rest::ChangeOutcome c_rest::changeOutcome(bool failed, int httpStatus, const QByteArray &body,
                                            bool refusedUnlessOk)
{
    // Only the service's refusal (a refusal word, or any word but "ok" to a
    // write that only "ok" carries out; an error it names; an HTTP error
    // status but a gateway's 502 or 504) says that it was not carried out;
    // the reason is the service's own words where it gave some, else the
    // HTTP status.
    // Without an answer that says either way (none came, it broke off
    // after a good status, or it holds no refusal) nobody knows.
    using Kind = ChangeOutcome::Kind;
    if (!failed) {
        const ReplyStatus::Reply answer = ReplyStatus::classify(body);
        if (answer.ok())
            return {Kind::Done, QString()};
        const QJsonValue error = answer.object.value(QLatin1String("error"));
        if (error.isString() && !error.toString().trimmed().isEmpty())
            return {Kind::Refused, ServiceText::bounded(error.toString().trimmed(), RefusalReasonShown)};
        if (ReplyStatus::isRefusalWord(answer.word) || (refusedUnlessOk && !answer.word.isEmpty()))
            return {Kind::Refused, ServiceText::bounded(answer.word, RefusalReasonShown)};
        if (!answer.word.isEmpty())
            return {Kind::Unknown, ServiceText::bounded(answer.word, RefusalReasonShown)};
        return {Kind::Unknown, tr("the answer holds no status")};
    }
    if (httpStatus == 0)
        return {Kind::Unknown, tr("no answer")};
    if (httpStatus == 502 || httpStatus == 504) {
        // A gateway on the way answered for the service, which may have
        // carried the change out or never seen it.
        return {Kind::Unknown, QStringLiteral("HTTP %1").arg(httpStatus)};
    }
    if (httpStatus >= 400)
        return {Kind::Refused, QStringLiteral("HTTP %1").arg(httpStatus)};
    return {Kind::Unknown, tr("the answer broke off")};
}

void c_rest::tellLetGo()
{
    // One box at a time: what comes while it is open is told after it.
    if (m_tellingLetGo)
        return;
    m_tellingLetGo = true;
    const QPointer<c_rest> self(this);
    while (m_signIn && !m_letGo.isEmpty()) {
        QStringList refused;
        QStringList unknown;
        for (const LetGo &change : qAsConst(m_letGo)) {
            const QString line = QStringLiteral("%1 (%2)").arg(change.change, change.why);
            QStringList &lines = change.refused ? refused : unknown;
            if (!lines.contains(line))
                lines.append(line);
        }
        m_letGo.clear();
        qWarning().nospace() << "tellLetGo: told at once: " << refused.size() << " change(s) refused, "
                             << unknown.size() << " change(s) of unknown outcome";
        QStringList told;
        if (!refused.isEmpty()) {
            told << tr("The service did not carry out these changes; it refused them or answered with an error:\n%1")
                        .arg(UnstoredWrites::shown(refused));
        }
        if (!unknown.isEmpty()) {
            told << tr("Whether the service carried out these changes is not known:\n%1")
                        .arg(UnstoredWrites::shown(unknown));
        }
        // Closed by the end of the sign-in: told again at its operator's next.
        SignIn::tellOutcome(QMessageBox::Critical, QObject::tr("Error"), told.join(QStringLiteral("\n\n")));
        if (!self)
            return;
    }
    m_tellingLetGo = false;
}

void c_rest::keepLetGo()
{
    // Its sign-in ends before they were told: told with what it left.
    for (const LetGo &change : qAsConst(m_letGo)) {
        if (change.refused)
            m_unstored.noteRefused(change.change, change.why);
        else
            m_unstored.noteUnanswered(change.change, change.why);
    }
    m_letGo.clear();
}

bool c_rest::sessionEnded(ObjREST *request)
{
    if (request->fl_remove || !request->owner || (request->change.isEmpty() && !request->expiredHandler))
        return false;
    request->body = Rest::LogoutBody;
    if (!ofDroppedSession(*request)) {
        noteUnstored(*request);
        request->invokeExpiredHandler();
        return true;
    }
    // Its owner learns that it was not carried out; what it would offer
    // again is dropped with the session.
    qWarning() << "sessionEnded" << "not carried out, of a session whose entries were dropped; dropped too:"
               << request->path();
    m_unstored.setDropping(true);
    request->invokeExpiredHandler();
    m_unstored.setDropping(false);
    return true;
}

void c_rest::sessionBegun(const QString &name)
{
    ++m_session;
    m_inSession = true;
    // Whom the service knows: the name, at the address requests go to.
    const QString who = name + QLatin1Char('\n') + requestUrl(QString()).toString();
    if (!m_operator.isEmpty() && who != m_operator) {
        m_keptFrom = m_session;
        dropUnstored("another operator signed in");
    }
    m_operator = who;
}

void c_rest::beginSignIn()
{
    endSignIn();
    m_signIn = new SignIn(*this, m_operator);
}

void c_rest::endSignIn()
{
    if (!m_signIn)
        return;
    // From here on nothing acts for it: what it posted is dropped, its
    // runs return to callers that act no more.
    SignIn *signIn = m_signIn;
    m_signIn = nullptr;
    keepLetGo();
    signIn->end();
    delete signIn;
}

void c_rest::endSession(const ObjREST *logout)
{
    // The logout has gone out under the session's cookie: from here on
    // nothing carries it, and nothing answered in that session sets one.
    ++m_session;
    m_inSession = false;
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager));
    // Whoever sent them, the requests of the sign-in still under way, of
    // this session and of those it replaced, are let go: their answers
    // reach no handler. Their transfers stop too; left running, the
    // network layer would send one again by itself when its connection
    // closes before any answer, under its session's cookie. A change whose
    // answer has begun (its status and headers have come) is no longer
    // sent again: it is read to its end and told as its answer says.
    QList<QPointer<QNetworkReply>> transfers;
    const QSet<ObjREST *> held = m_held;
    for (ObjREST *request : held) {
        if (request == logout)
            continue;
        if (!request->fl_remove) {
            removeFromOwner(request);
            request->fl_remove = true;
            request->owner = nullptr;
        }
        if (!request->transfer)
            continue;
        // Its reply is in and waits to be handled: it is read as it came.
        if (request->transfer->isFinished()) {
            transfers.append(request->transfer);
            continue;
        }
        if (!request->change.isEmpty() && !request->query
            && request->transfer->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
            qWarning() << "endSession" << "its answer has begun; read to its end:" << request->path();
            continue;
        }
        request->failure = QStringLiteral("stopped: the sign-in ended");
        transfers.append(request->transfer);
    }
    // Each stopped reply is handled once its stop has returned (a write is
    // noted as one whose answer never came), and those that had come with
    // them.
    for (const QPointer<QNetworkReply> &transfer : qAsConst(transfers))
        if (transfer && transfer->isRunning())
            transfer->abort();
    for (const QPointer<QNetworkReply> &transfer : qAsConst(transfers))
        if (transfer)
            handleReply(transfer);
    // Another name or service signing in next drops them (sessionBegun()).
    logUnstored(QStringLiteral("endSession: the sign-in ended; kept for the same operator "
                               "signing in again to the same service"));
}

void c_rest::dropUnstored(const char *why)
{
    logUnstored(QStringLiteral("dropUnstored: %1; dropped, not offered to whoever signs in next")
                    .arg(QLatin1String(why)));
    m_unstored.drop();
}

void c_rest::logUnstored(const QString &what) const
{
    // A write still under way may yet come back not carried out: it is
    // counted, not taken for none. One whose answer is being handled (its
    // box open, say) is under way no more.
    int underWay = 0;
    for (const ObjREST *request : m_held)
        if (!request->change.isEmpty() && request->transfer)
            ++underWay;
    qWarning().nospace().noquote() << what << ": " << m_unstored.lines().size() << " change(s) not carried out, "
                                   << m_unstored.offers().size() << " window(s) to show again, " << underWay
                                   << " change(s) still under way, " << m_unstored.unanswered().size()
                                   << " change(s) never answered, " << m_unstored.refused().size()
                                   << " change(s) refused";
}

void c_rest::noteUnstored(const ObjREST &request)
{
    if (!request.change.isEmpty())
        m_unstored.note(request.change);
    m_unstored.offerAgain(request.shownAgain);
}

void c_rest::onGetFailed(ObjREST *request)
{
    const int before = g_getAllowance;
    --g_getAllowance;
    if (before > 0) {
        qCDebug(lcXolClient) << "operator()" << "try:" << g_getAllowance;
        complete(request, QByteArray());
        return;
    }
    enableLoginOk();
    if (m_reconnectBox) {
        if (reconnectOvertaken()) {
            // The sign-in that came since gives the service up too: it
            // ends as any sign-in given up ends, and the box already
            // asking whether to reconnect answers for it now.
            emit sgnConnectError(true);
            emit sgnRelogin(false);
            m_reconnectSession = m_session;
        }
        leavePending(request);
        return;
    }
    askReconnect(request);
}

void c_rest::askReconnect(ObjREST *request)
{
    emit sgnConnectError(true);
    emit sgnRelogin(false);

    auto *box = new QMessageBox(QMessageBox::Critical, tr("XOL Zevaved"),
                                tr("Server unavailable!\r\n Try reconnect?"),
                                QMessageBox::Retry | QMessageBox::Cancel, m_login);
    // Above the program's boxes that stay on top (the exit question, the
    // sign-in dialog), which it keeps from being answered while it is open.
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    m_reconnectBox = box;
    // The box stays open whoever signs in meanwhile (the sign-in dialog
    // may open while it is up): a newer login makes it moot.
    m_reconnectSession = m_session;
    const int result = DialogRunner::exec(box, DialogRunner::Owner::Program);
    const bool closedByLogout = m_reconnectBox != box;
    const bool overtaken = reconnectOvertaken();
    const bool retry = !closedByLogout && box->clickedButton() == box->button(QMessageBox::Retry)
                       && result == QMessageBox::Retry;
    delete box;
    if (closedByLogout) {
        // A logout reply closed the box and already told the main window.
        leavePending(request);
        return;
    }
    m_reconnectBox = nullptr;
    if (overtaken) {
        // Answered after a sign-in that came since: that sign-in holds,
        // and the answer changes nothing of it.
        qWarning() << "askReconnect" << "answered after a newer sign-in; nothing done";
        leavePending(request);
        return;
    }
    emit sgnConnectError(false);
    if (retry) {
        emit sgnRelogin(true);
        leavePending(request);
    } else {
        emit sgnLogin(false);
        removeFromOwner(request);
        release(request);
    }
}

void c_rest::complete(ObjREST *request, const QByteArray &body)
{
    request->body = body;
    request->invokeHandler();
    // The handler may have made its owner drop its requests (and the owner
    // may be gone): a removed request no longer belongs to any list.
    if (!request->fl_remove)
        removeFromOwner(request);
    release(request);
}

void c_rest::leavePending(ObjREST *request)
{
    if (request->fl_remove || !request->owner) {
        release(request);
        return;
    }
    request->held = false;
    m_held.remove(request);
}

void c_rest::removeFromOwner(ObjREST *request)
{
    if (request->owner && !request->fl_remove)
        request->owner->listObjRest.removeOne(request);
}

void c_rest::release(ObjREST *request)
{
    m_held.remove(request);
    delete request;
}

bool c_rest::checkReply(const QByteArray &body)
{
    if (body == Rest::LogoutBody) {
        // The box of a sign-in given up earlier is not this session's: the
        // session is restored, or ended, as with no box open.
        if (m_reconnectBox && !reconnectOvertaken()) {
            QMessageBox *box = m_reconnectBox;
            m_reconnectBox = nullptr;     // the run that opened it deletes it
            box->done(QDialog::Rejected);
            emit sgnConnectError(false);
            emit sgnRelogin(true);
        }
        loginRefused();
        return false;
    }
    setStatus(QStringLiteral("XOL Zevaved"));
    return true;
}

void c_rest::loginRefused()
{
    setStatus(tr("XOL Zevaved. Bad login or password"), true);
    enableLoginOk();
}

void c_rest::setStatus(const QString &text, bool problem)
{
    m_status = text;
    if (m_login)
        m_login->showStatus(text, problem);
}

void c_rest::enableLoginOk()
{
    if (m_login)
        m_login->setOkEnabled(true);
}

void c_rest::ShowLogin(ObjREST *pending)
{
    qCDebug(lcXolClient) << "ShowLogin" << static_cast<void *>(pending);
    if (!m_login) {
        delete pending;
        return;
    }
    m_login->initLogin(m_base, m_name, m_remember);
    if (pending)
        m_login->setPending(pending);
    if (!m_signalsConnected) {
        connect(m_login, &Login::sgnLoginName, this, &c_rest::sltLoginName);
        connect(m_login, &Login::sgnLoginSetFocus, this, &c_rest::sltLoginSetFocus);
        m_signalsConnected = true;
    }
    m_login->setWindowFlags(m_login->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setStatus(QStringLiteral("XOL Zevaved"));

    if (m_loginRunning) {
        // The dialog is already running further up: a nested run is refused.
        emit sgnOkCancel(-1);
        return;
    }
    m_loginRunning = true;
    QPointer<Login> dialog(m_login);
    const int signIns = dialog->signIns();
    const int result = DialogRunner::exec(dialog, DialogRunner::Owner::Program);
    m_loginRunning = false;
    // Ended without signing in, however it was closed: what the dialog
    // sent ends with it.
    if (dialog && dialog->signIns() == signIns)
        dialog->cancelSignIn();
    if (result == 1)
        qCDebug(lcXolClient) << "ShowLogin" << "Ok";
    else if (result == 0)
        qCDebug(lcXolClient) << "ShowLogin" << "Cancel";
    emit sgnOkCancel(result);
}

void c_rest::sltLoginName(QString name)
{
    qCDebug(lcXolClient) << "sltLoginName" << name;
    emit sgnLoginName(name);
}

void c_rest::sltLoginSetFocus(QString base, QString name, bool remember)
{
    qCDebug(lcXolClient) << "c_rest" << "sltLoginSetFocus";
    m_base = base;
    m_name = remember ? name : QString();
    emit sgnSetFocus(base, name, remember);
}
