// The main window's side of the user administration: the account list
// and its exchange with the REST service, the list of connected users,
// and the change of the own password. The users window and the password
// dialog hold no network code; they raise signals that land here.

#include "mainwindow.h"
#include "clientlog.h"

#include "accntuser.h"
#include "alarmsdialog.h"
#include "changepasswd.h"
#include "constants.h"
#include "dialogrunner.h"
#include "jsonnumber.h"
#include "logdialog.h"
#include "passwduser.h"
#include "replylog.h"
#include "replystatus.h"
#include "servicetext.h"
#include "signin.h"
#include "usersdialog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <algorithm>

namespace {

const QString KeyError = QStringLiteral("error");
const QString KeyPassword = QStringLiteral("password");

QString userPath(int userId)
{
    return Rest::PathUsers + QStringLiteral("/%1").arg(userId);
}

// The words of a write's reply for the diagnostics: the "status" word, or
// what made the reply no answer at all, and the "error" text.
QString replyDetail(const ReplyStatus::Reply &reply)
{
    QString detail;
    switch (reply.outcome) {
    case ReplyStatus::Outcome::NoAnswer: detail = QStringLiteral("no answer"); break;
    case ReplyStatus::Outcome::Malformed: detail = QStringLiteral("no status in the reply"); break;
    default: detail = QStringLiteral("status: ") + reply.word; break;
    }
    const QString error = reply.object.value(KeyError).toString();
    if (!error.isEmpty())
        detail += QStringLiteral(" error: ") + ServiceText::logged(error);
    return detail;
}

// The account list as it may be logged: every password left out.
QJsonArray withoutPasswords(QJsonArray array)
{
    for (int i = 0; i < array.size(); ++i) {
        if (array.at(i).isObject()) {
            QJsonObject element = array.at(i).toObject();
            element.remove(KeyPassword);
            array.replace(i, element);
        }
    }
    return array;
}

} // namespace

UsersDialog *MainWindow::usersDialog() const
{
    return m_usersDialog;
}

ChangePasswd *MainWindow::passwdDialog() const
{
    return m_passwdDialog;
}

ChangePasswd *MainWindow::passwdWindow()
{
    if (!m_passwdDialog) {
        m_passwdDialog = new ChangePasswd(this);
        m_passwdDialog->setWindowFlags(m_passwdDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
        connect(m_passwdDialog, &ChangePasswd::sgnChangePasswd, this, &MainWindow::sltChangePasswd);
    }
    return m_passwdDialog;
}

QList<accntUser *> MainWindow::userList() const
{
    QList<accntUser *> list;
    list.reserve(m_userList.size());
    for (const auto &record : m_userList)
        list.append(record.get());
    return list;
}

accntUser *MainWindow::findUserByRow(int row) const
{
    // Accounts not shown in the users table have row -1; no row names them.
    if (row < 0)
        return nullptr;
    for (const auto &record : m_userList) {
        if (record->row == row)
            return record.get();
    }
    return nullptr;
}

void MainWindow::shiftUserRows(int row)
{
    for (const auto &record : m_userList) {
        if (record->row > row)
            --record->row;
    }
}

QJsonDocument MainWindow::prepJSONUser(const accntUser *user) const
{
    // An edit sends a password only when the operator typed a new one; an
    // empty field leaves the account's password as the service holds it.
    QJsonObject body{{QStringLiteral("username"), user->login},
                     {QStringLiteral("description"), user->description}};
    if (user->isNew || !user->password.isEmpty())
        body.insert(KeyPassword, user->password);
    return QJsonDocument(body);
}

QJsonDocument MainWindow::prepJSONPasswd(const passwdUser *change) const
{
    return QJsonDocument(QJsonObject{{QStringLiteral("oldpasswd"), change->oldPasswd},
                                     {QStringLiteral("newpasswd"), change->newPasswd},
                                     {QStringLiteral("retpasswd"), change->retPasswd}});
}

// --- account list -------------------------------------------------------------

void MainWindow::sltReloadUsers()
{
    ObjREST *request = ObjREST::create(this, Rest::PathUsers, &MainWindow::getRESTUsers);
    request->setExpiredHandler(&MainWindow::usersListExpired);
    m_rest.get(request);
}

void MainWindow::usersListExpired(ObjREST *request)
{
    // The list did not come because the session had ended: it is asked
    // for again once the session is back.
    const bool sessions = request->path() == Rest::PathActUsers;
    m_rest.unstored().offerAgain([this, sessions](BaseDevice *) {
        if (sessions)
            sltReloadUsersSess();
        else
            sltReloadUsers();
    });
}

void MainWindow::getRESTUsers(ObjREST *request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    if (!doc.isArray()) {
        // A failed transfer (empty body) or an answer that is no list says
        // nothing about the accounts: every window keeps the last good list.
        qWarning() << "getRESTUsers" << "no account list in the reply; the last list is kept";
        m_userErrors.tell(tr("Error loading users! The last list is kept."));
        return;
    }
    const QJsonArray array = doc.array();
    qCDebug(lcXolClient) << "getRESTUsers" << withoutPasswords(array);
    m_userList.clear();
    // An account whose id cannot be read could be neither changed nor
    // removed, nor named as an alarm's holder: it is left out.
    int unread = 0;
    QString firstUnread;
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        const QJsonValue idValue = element.value(QStringLiteral("user_id"));
        if (!JsonNumber::toInt(idValue, 1)) {
            if (unread++ == 0)
                firstUnread = jsonForLog(idValue);
            continue;
        }
        m_userList.append(std::make_shared<accntUser>(accntUser::fromJson(element)));
    }
    if (unread > 0) {
        qWarning().noquote() << "getRESTUsers" << unread << "accounts left out, their user_id cannot be read:"
                             << firstUnread << (unread > 1 ? QStringLiteral("and others") : QString());
    }
    handOutUsers();
}

void MainWindow::handOutUsers()
{
    const QList<accntUser *> list = userList();
    if (m_logDialog)
        m_logDialog->setUsers(list);
    if (m_usersDialog)
        m_usersDialog->setUsers(list);
    if (m_alarmsDialog)
        m_alarmsDialog->setUsers(list);
    // The windows may keep the pointers: the records live on with them
    // until the next list replaces theirs.
    m_usersHandedOut = m_userList;
}

// --- add and edit ---------------------------------------------------------------

void MainWindow::sltAddAcntUser(accntUser *p_user)
{
    qCDebug(lcXolClient) << "sltAddAcntUser";
    if (!p_user)
        return;
    std::shared_ptr<accntUser> record(p_user);
    if (record->isNew) {
        // The record waits for the reply that gives it its id.
        ObjREST *request = ObjREST::create(this, Rest::PathUsers, &MainWindow::postRESTUsers);
        request->setFailHandler(&MainWindow::postRESTUsers_failed);
        request->setExpiredHandler(&MainWindow::userWriteExpired);
        request->change = tr("User \"%1\": creation").arg(ServiceText::bounded(record->login, 80));
        request->refusedUnlessOk = true;
        request->number = ++m_nextUserAdd;
        m_pendingUserAdds.insert(request->number, record);
        m_rest.post(request, prepJSONUser(record.get()));
        return;
    }

    accntUser *listed = findUserByRow(record->row);
    if (!listed)
        return;
    record->userId = listed->userId;
    ObjREST *request = ObjREST::create(this, userPath(record->userId), &MainWindow::putRESTUsers);
    request->setFailHandler(&MainWindow::putRESTUsers_failed);
    request->setExpiredHandler(&MainWindow::userWriteExpired);
    request->change = tr("User \"%1\": change").arg(ServiceText::bounded(record->login, 80));
    request->refusedUnlessOk = true;
    request->number = ++m_nextUserAdd;
    // What the operator typed stays until the service has stored it.
    m_pendingUserEdits.insert(request->number, *record);
    m_rest.put(request, prepJSONUser(record.get()));
    // The list keeps no password, not even the one just sent.
    listed->login = record->login;
    listed->description = record->description;
}

void MainWindow::postRESTUsers(ObjREST *request)
{
    const std::shared_ptr<accntUser> record = m_pendingUserAdds.take(request->number);
    const ReplyStatus::Reply reply = ReplyStatus::classify(request->body);
    if (!reply.ok()) {
        userChangeFailed(QStringLiteral("postRESTUsers: ") + replyDetail(reply), tr("Error create object!"),
                         request->change, record.get());
        return;
    }
    // The account was made; without its id the record is not kept (it
    // would stand for account 0): the list asked for below shows it.
    const QJsonValue idValue = reply.object.value(QStringLiteral("id"));
    const std::optional<int> id = JsonNumber::toInt(idValue, 1);
    qCDebug(lcXolClient) << "POST respond user_id = " << id.value_or(0);
    if (!id) {
        qWarning().noquote() << "postRESTUsers" << "the reply gives no usable id of the new account:"
                             << jsonForLog(idValue) << "- it is shown once the list is loaded again";
    } else if (record) {
        record->userId = *id;
        m_userList.append(record);
    }
    sltReloadUsers();
}

void MainWindow::postRESTUsers_failed(ObjREST *request)
{
    // Lost in transfer: the service may or may not have made the account.
    postRESTUsers(request);
}

void MainWindow::putRESTUsers(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTUsers";
    const bool known = m_pendingUserEdits.contains(request->number);
    const accntUser typed = m_pendingUserEdits.take(request->number);
    const ReplyStatus::Reply reply = ReplyStatus::classify(request->body);
    if (!reply.ok()) {
        userChangeFailed(QStringLiteral("putRESTUsers: ") + replyDetail(reply), tr("Error edit user!"),
                         request->change, known ? &typed : nullptr);
        return;
    }
    sltReloadUsers();
}

void MainWindow::putRESTUsers_failed(ObjREST *request)
{
    putRESTUsers(request);
}

void MainWindow::userChangeFailed(const QString &detail, const QString &text, const QString &change,
                                  const accntUser *typed)
{
    qWarning() << "ERROR" << detail;
    // Reload first: the box runs a nested event loop, and the table should
    // show what the service holds while the operator reads it.
    sltReloadUsers();
    const accntUser again = typed ? *typed : accntUser();
    const QPointer<UsersDialog> window = m_usersDialog;
    const SignIn::Hold signIn = SignIn::hold();
    m_userErrors.tell(text, change);
    // Ended while the box was open: what was typed went with the sign-in.
    if (signIn.ended())
        return;
    if (typed && window && !window->showUserDialogAgain(again))
        qCDebug(lcXolClient) << "userChangeFailed" << "the typed account is not shown again";
}

// --- delete ---------------------------------------------------------------------

void MainWindow::sltDelUser()
{
    if (!m_usersDialog)
        return;
    // The window queued its rows top-down; taking them from the end removes
    // them bottom-up, so the rows still waiting keep their numbers.
    int row = -1;
    while (m_usersDialog->getDelUser(&row)) {
        accntUser *record = findUserByRow(row);
        if (!record)
            continue;
        m_usersDialog->delRowUser(row);
        shiftUserRows(row);
        const int userId = record->userId;
        record->row = -1;
        const auto found = std::find_if(m_userList.begin(), m_userList.end(),
                                        [record](const std::shared_ptr<accntUser> &r) { return r.get() == record; });
        ObjREST *request = ObjREST::create(this, userPath(userId), &MainWindow::delRESTUser);
        request->setFailHandler(&MainWindow::delRESTUser_failed);
        request->setExpiredHandler(&MainWindow::userWriteExpired);
        request->change = tr("User \"%1\": deletion").arg(ServiceText::bounded(record->login, 80));
        request->number = ++m_nextUserAdd;
        // The account waits with its request: a delete the service does
        // not confirm puts it back.
        m_pendingUserDeletes.insert(request->number,
                                    PendingUserDelete{*found, int(std::distance(m_userList.begin(), found))});
        m_userList.erase(found);
        m_rest.delt(request);
    }
}

void MainWindow::delRESTUser(ObjREST *request)
{
    qCDebug(lcXolClient) << "delRESTUser";
    const PendingUserDelete pending = m_pendingUserDeletes.take(request->number);
    const ReplyStatus::Reply reply = ReplyStatus::classify(request->body);
    if (reply.ok())
        return;
    // Not deleted: the account is listed again at once, so that it is not
    // missing even when the reload fails, and the reload shows what the
    // service holds.
    listUserAgain(pending);
    userChangeFailed(QStringLiteral("delRESTUser: ") + replyDetail(reply), tr("Error delete user!"),
                     request->change);
}

void MainWindow::listUserAgain(const PendingUserDelete &pending)
{
    if (!pending.record)
        return;
    const bool listed = std::any_of(m_userList.cbegin(), m_userList.cend(), [&pending](const auto &r) {
        return r->userId == pending.record->userId;
    });
    if (!listed) {
        m_userList.insert(qBound(0, pending.index, int(m_userList.size())), pending.record);
        handOutUsers();
    }
}

void MainWindow::userWriteExpired(ObjREST *request)
{
    // Not stored, not refused either: the session had ended. A deleted
    // account is listed again at once; an add or edit opens again with
    // what the operator typed once the session is back, and the list is
    // loaded again then.
    const int number = request->number;
    accntUser typed;
    bool showAgain = true;
    if (const std::shared_ptr<accntUser> added = m_pendingUserAdds.take(number))
        typed = *added;
    else if (m_pendingUserEdits.contains(number))
        typed = m_pendingUserEdits.take(number);
    else
        showAgain = false;
    if (m_pendingUserDeletes.contains(number))
        listUserAgain(m_pendingUserDeletes.take(number));
    m_rest.unstored().offerAgain([this, typed, showAgain](BaseDevice *) {
        sltReloadUsers();
        const QPointer<UsersDialog> window = m_usersDialog;
        if (showAgain && (!window || !window->showUserDialogAgain(typed)))
            qCDebug(lcXolClient) << "userWriteExpired" << "the typed account is not shown again";
    });
}

void MainWindow::delRESTUser_failed(ObjREST *request)
{
    delRESTUser(request);
}

// --- connected users --------------------------------------------------------------

void MainWindow::sltReloadUsersSess()
{
    if (!m_usersDialog)
        return;
    ObjREST *request = ObjREST::create(this, Rest::PathActUsers, &MainWindow::getRESTUsersSess);
    request->setExpiredHandler(&MainWindow::usersListExpired);
    m_rest.get(request);
}

void MainWindow::getRESTUsersSess(ObjREST *request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    if (!m_usersDialog)
        return;
    if (!doc.isArray()) {
        // No list says nothing about who is connected: an emptied table
        // would read as "nobody". The rows shown stay.
        qWarning() << "getRESTUsersSess" << "no list of connected users in the reply; the rows shown are kept";
        m_userErrors.tell(tr("Error loading the connected users! The rows shown are kept."));
        return;
    }
    const QJsonArray array = doc.array();
    qCDebug(lcXolClient) << "getRESTUsersSess" << array;
    m_usersDialog->clearSess();
    for (const QJsonValue &value : array) {
        const QJsonObject session = value.toObject();
        m_usersDialog->addRowSess(session.value(QStringLiteral("date_conn")).toString(),
                                  session.value(QStringLiteral("ip_users")).toString(),
                                  session.value(QStringLiteral("vers")).toString(),
                                  session.value(QStringLiteral("name")).toString());
    }
    m_usersDialog->resizeRows(UsersDialog::TableSessions);
}

// --- own password -----------------------------------------------------------------

void MainWindow::sltChangePasswd(passwdUser *p)
{
    qCDebug(lcXolClient) << "sltChangePasswd";
    const std::unique_ptr<passwdUser> change(p);
    if (!change)
        return;
    ObjREST *request = ObjREST::create(this, userPath(m_userId), &MainWindow::putRESTPasswd);
    request->setFailHandler(&MainWindow::putRESTPasswd_failed);
    request->setExpiredHandler(&MainWindow::passwdExpired);
    request->change = tr("Your password: change");
    request->refusedUnlessOk = true;
    request->doneAfterEnd = tr("Your password was changed.");
    m_rest.put(request, prepJSONPasswd(change.get()));
}

void MainWindow::passwdExpired(ObjREST *)
{
    // Not changed. The typed passwords are not kept for this: once the
    // session is back the dialog asks for them again, saying why.
    m_rest.unstored().offerAgain([this](BaseDevice *) { passwdAgain(); });
}

void MainWindow::passwdAgain()
{
    ChangePasswd *dialog = passwdWindow();
    const QString notice = tr("Your password was not changed: the session with the service had ended. "
                              "Type the passwords again.");
    if (dialog->isVisible()) {
        // Open already (asked again meanwhile): what is being typed stays.
        dialog->setNotice(notice);
        return;
    }
    dialog->askAgain(notice);
    // Closed by the end of the sign-in before it was answered: asked again
    // at the same operator's next one.
    const SignIn::Hold signIn = SignIn::hold();
    DialogRunner::exec(dialog);
    if (signIn.ended() && dialog->result() == QDialog::Rejected) {
        if (UnstoredWrites *untold = signIn.untold()) {
            untold->offerAgain([this](BaseDevice *) { passwdAgain(); });
            signIn.kept();
        }
    }
}

void MainWindow::putRESTPasswd(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTPasswd";
    const QString status = ReplyStatus::classify(request->body).word;
    if (status == QLatin1String("ok")) {
        SignIn::tellOutcome(QMessageBox::Information, tr("Change Password"), tr("Password change successfully!"),
                            QMessageBox::Ok, nullptr, tr("Your password was changed."));
    } else if (status == QLatin1String("oldpasswd")) {
        qWarning() << "Old Password not match!";
        showError(tr("Old Password not match!"), request->change);
    } else {
        qWarning() << "ERROR";
        showError(tr("Password not changed!"), request->change);
    }
}

void MainWindow::putRESTPasswd_failed(ObjREST *request)
{
    qWarning() << "ERROR" << "putRESTPasswd" << "no answer";
    showError(tr("Password not changed!"), request->change);
}
