#include "deviceroles.h"
#include "clientlog.h"

#include "basedevice.h"
#include "c_rest.h"
#include "constants.h"
#include "devicecodes.h"
#include "dialogrunner.h"
#include "jsonnumber.h"
#include "replystatus.h"
#include "servicetext.h"
#include "signin.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QStringList>
#include <QTableWidget>

#include <optional>

DeviceRoles::DeviceRoles(par_rest_interf *requester, ObjREST::Handler rolesHandler,
                         ObjREST::Handler saveHandler, ConnectApply connectApply)
    : m_requester(requester),
      m_rolesHandler(rolesHandler),
      m_saveHandler(saveHandler),
      m_connectApply(std::move(connectApply)),
      m_errors([this](const QString &text, const QString &about) { showErrorBox(text, about); })
{
}

DeviceRoles::~DeviceRoles()
{
    // The page goes (its device left the tree, the tree was loaded again,
    // the sign-in ended): the outcomes waiting behind an open box are told
    // all the same, at once or at the operator's next sign-in, and so are
    // the failed saves of an Apply whose other saves are still out.
    tellOpenApply();
    const QStringList waiting = m_errors.drop();
    if (c_rest *client = m_requester->restClient()) {
        for (const QString &text : waiting)
            SignIn::tellLater(*client, text);
    }
    delete m_window.data();
}

void DeviceRoles::open(const QString &deviceName, const QString &rolesPath, int deviceId,
                       int captionKind)
{
    qCDebug(lcXolClient) << "sltAdminRole";
    delete m_window.data();
    ++m_generation;
    // The saves of the old window and their reload belong to that window:
    // none of them may touch the new one.
    forgetSaves();

    m_window = new AdminRoleDialog(nullptr);
    m_window->setWindowFlags(m_window->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_connectApply(m_window);
    m_userIds.clear();
    m_window->show();
    m_window->setWindowTitle(tr("User Roles on ") + ServiceText::bounded(deviceName));

    m_rolesPath = rolesPath;
    m_deviceName = deviceName;
    m_deviceId = deviceId;
    m_captionKind = captionKind;
    requestRoles();
}

void DeviceRoles::requestRoles()
{
    c_rest *client = m_requester->restClient();
    if (!client) {
        qWarning() << "sltAdminRole" << "no REST client";
        return;
    }
    auto *request = new ObjREST;
    request->setOwner(m_requester);
    request->handler = m_rolesHandler;
    request->expiredHandler = m_rolesHandler;
    request->setPath(m_rolesPath);
    request->number = m_generation;
    client->get(request);
}

void DeviceRoles::rolesReceived(ObjREST *request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    qCDebug(lcXolClient) << "getRESTRoles" << doc.object();
    if (!m_window || request->number != m_generation) {
        qCDebug(lcXolClient) << "getRESTRoles" << "reply for a window no longer shown, ignored";
        return;
    }
    if (ReplyStatus::classify(request->body).sessionEnded()) {
        loadExpired();
        return;
    }
    if (!doc.isArray()) {
        // A refusal, an error object or a failed transfer says nothing
        // about the rights: an empty table would read as "nobody has any".
        // The window goes, and the operator learns why.
        qWarning() << "getRESTRoles" << "no list of users in the reply; the role window is closed";
        m_window->clearRows();
        m_userIds.clear();
        m_window->hide();
        m_errors.tell(tr("The user roles could not be loaded from the service.\n"
                         "Open the window again to try once more."));
        return;
    }
    const QJsonArray users = doc.array();
    // One line per reply, not one per row.
    qCDebug(lcXolClient) << "addRowRole" << "dev_type:" << m_captionKind << "rows:" << users.size();
    int kind = m_captionKind;
    if (kind < 0 || kind >= int(Rest::RoleCaptions.size())) {
        qWarning() << "addRowRole" << "unknown device kind" << kind;
        kind = 0;
    }
    // A row whose user id cannot be read names no user a save could go to
    // (0 is nobody): it is left out. A rights mask that cannot be read, or
    // holds more than the three rights, gives no right. Both are told in
    // one line per reply.
    int noUser = 0;
    int noMask = 0;
    for (const QJsonValue &value : users) {
        const QJsonObject user = value.toObject();
        const std::optional<int> userId = JsonNumber::toInt(user.value(QStringLiteral("user_id")), 1);
        if (!userId) {
            ++noUser;
            continue;
        }
        const std::optional<int> role = JsonNumber::toInt(user.value(QStringLiteral("role")), DeviceRoleNone,
                                                          DeviceRoleView | DeviceRoleManage | DeviceRoleConfig);
        if (!role)
            ++noMask;
        const int row = m_window->addRowRole(user.value(QStringLiteral("name")).toString(),
                                             role.value_or(DeviceRoleNone), kind);
        m_userIds.insert(qBound(0, row, m_userIds.size()), *userId);
    }
    if (noUser > 0 || noMask > 0)
        qWarning() << "addRowRole" << noUser << "user(s) without a readable user_id left out," << noMask
                   << "user(s) whose role could not be read shown without rights";
    applyTakenBack();
}

void DeviceRoles::takeBack(int userId, int role)
{
    if (!m_window)
        return;
    m_takenBack.insert(userId, role);
    if (!m_userIds.isEmpty())
        applyTakenBack();
}

void DeviceRoles::applyTakenBack()
{
    for (auto it = m_takenBack.cbegin(); it != m_takenBack.cend(); ++it) {
        const int row = m_userIds.indexOf(it.key());
        if (row >= 0)
            m_window->setRowRole(row, it.value());
        else
            qWarning() << "sltAdminRole" << "the user whose rights were not saved is no longer listed:" << it.key();
    }
    m_takenBack.clear();
}

void DeviceRoles::loadExpired()
{
    // The rights did not come because the session had ended: no empty
    // window stays, and the window opens again once the session is back.
    qWarning() << "getRESTRoles" << "the session had ended; the role window opens again after signing in";
    m_window->clearRows();
    m_userIds.clear();
    m_window->hide();
    if (c_rest *client = m_requester->restClient()) {
        client->unstored().offerAgain([](BaseDevice *page) { page->sltAdminRole(); }, m_deviceId);
    }
}

void DeviceRoles::saveExpired(ObjREST *request, int userId, int role)
{
    // Neither stored nor refused: the session had ended. Once it is back,
    // the device's role window opens again with the operator's ticks.
    // Noted first: the box of the last save may outlast the page.
    c_rest *client = m_requester->restClient();
    if (client && userId > 0) {
        client->unstored().offerAgain(
            [userId, role](BaseDevice *page) {
                DeviceRoles *roles = page->roles();
                if (!roles)
                    return;
                // One window for every save of the device that expired.
                if (!roles->window() || !roles->window()->isVisible())
                    page->sltAdminRole();
                roles->takeBack(userId, role);
            },
            m_deviceId);
    }
    if (request->index == m_windowSerial && m_pendingSaves.remove(request->number) && m_pendingSaves.isEmpty())
        finishSaves();
}

void DeviceRoles::save()
{
    qCDebug(lcXolClient) << "sltOkAdminRole";
    if (!m_window)
        return;
    c_rest *client = m_requester->restClient();
    int row = 0;
    while (m_window->getChangeRow(&row)) {
        if (row < 0 || row >= m_userIds.size()) {
            qWarning() << "sltOkAdminRole" << "no user for row" << row;
            continue;
        }
        if (!client) {
            qWarning() << "sltOkAdminRole" << "no REST client";
            continue;
        }
        const int userId = m_userIds.at(row);
        const int role = m_window->getRowRole(row);
        auto *request = new ObjREST;
        request->setOwner(m_requester);
        request->handler = m_saveHandler;
        // A failed transfer (no answer, HTTP error, dropped connection)
        // comes to the same handler with an empty body, the end of the
        // session with the logout body.
        request->failHandler = m_saveHandler;
        request->expiredHandler = m_saveHandler;
        const QTableWidgetItem *user = m_window->table()->item(row, 0);
        request->change = tr("\"%1\": rights of user \"%2\"")
                              .arg(ServiceText::bounded(m_deviceName, 120),
                                   ServiceText::bounded(user ? user->text() : QString(), 80));
        request->setPath(m_rolesPath + QLatin1Char('/') + QString::number(userId));
        request->number = ++m_saveSerial;
        request->index = m_windowSerial;
        const QJsonObject body{{QStringLiteral("device_id"), m_deviceId}, {QStringLiteral("role"), role}};
        m_pendingSaves.insert(request->number);
        m_sentRoles.insert(request->number, qMakePair(userId, role));
        client->put(request, QJsonDocument(body));
    }
}

void DeviceRoles::saveAnswered(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTAddRole";
    const QPair<int, int> sent = m_sentRoles.take(request->number);
    if (ReplyStatus::classify(request->body).sessionEnded()) {
        saveExpired(request, sent.first, sent.second);
        return;
    }
    if (request->index < m_openSerial) {
        // A save of a window closed with its device: nobody waits for it.
        qCDebug(lcXolClient) << "putRESTAddRole" << "save of a closed window, forgotten";
        return;
    }
    // Known once the client has it: the answer, or the transfer's end.
    const c_rest::ChangeOutcome outcome = c_rest::changeOutcome(!request->failure.isEmpty(), request->httpStatus,
                                                                request->body, request->refusedUnlessOk);
    const bool refused = outcome.kind == c_rest::ChangeOutcome::Refused;
    const bool unknown = outcome.kind == c_rest::ChangeOutcome::Unknown;
    if (refused || unknown) {
        qWarning() << "ERROR" << "putRESTAddRole" << (refused ? "refused:" : "outcome not known:")
                   << ServiceText::logged(outcome.why)
                   << (request->index != m_windowSerial ? "(earlier window)" : "");
    }
    if (request->index != m_windowSerial) {
        // A save of a window since replaced. Its outcome is still told. One
        // the service may have carried out may have changed what the window
        // shown now holds: it is loaded again (once its own Apply is
        // answered), with the operator's ticks not yet applied.
        if (!refused) {
            if (m_pendingSaves.isEmpty())
                reload();
            else
                m_reloadOwed = true;
        }
        if (refused || unknown)
            showSaveError(refused, unknown);
        return;
    }
    m_pendingSaves.remove(request->number);
    m_saveRefused = m_saveRefused || refused;
    m_saveUnknown = m_saveUnknown || unknown;
    if (m_pendingSaves.isEmpty())
        finishSaves();
}

void DeviceRoles::finishSaves()
{
    const bool refused = m_saveRefused;
    const bool unknown = m_saveUnknown;
    const bool owed = m_reloadOwed;
    m_saveRefused = false;
    m_saveUnknown = false;
    m_reloadOwed = false;
    // Load first: the box runs a nested event loop, and the window should
    // show the service's rights while the operator reads it.
    if (refused || unknown || owed)
        reload();
    if (refused || unknown)
        showSaveError(refused, unknown);
}

QString DeviceRoles::saveErrorText(bool refused, bool unknown)
{
    QStringList told;
    if (refused)
        told << tr("Error edit user role!");
    if (unknown)
        told << tr("Whether the service changed the user rights is not known.");
    return told.join(QStringLiteral("\n\n"));
}

QString DeviceRoles::savesAbout() const
{
    return tr("\"%1\": user rights").arg(ServiceText::bounded(m_deviceName, 120));
}

void DeviceRoles::showSaveError(bool refused, bool unknown)
{
    m_errors.tell(saveErrorText(refused, unknown), savesAbout());
}

void DeviceRoles::tellOpenApply()
{
    if (!m_saveRefused && !m_saveUnknown)
        return;
    const QString text = ErrorBoxes::aboutText(saveErrorText(m_saveRefused, m_saveUnknown), savesAbout());
    m_saveRefused = false;
    m_saveUnknown = false;
    // Once the caller has returned, or at the same operator's next sign-in
    // when theirs has ended.
    if (c_rest *client = m_requester->restClient())
        SignIn::tellLater(*client, text);
}

void DeviceRoles::showErrorBox(const QString &text, const QString &about)
{
    if (!about.isEmpty()) {
        // The outcome of the operator's own change, as the other pages
        // tell theirs: the box outlives the page (a tree reload), and
        // should the end of the sign-in close it unanswered, it is told at
        // their next sign-in, naming the device.
        SignIn::tellOutcome(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, nullptr,
                            ErrorBoxes::aboutText(text, about));
        return;
    }
    // A load that failed is not told again: the next sign-in loads afresh.
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Critical, QObject::tr("Error"), text,
                                                QMessageBox::Ok, m_window.data());
    DialogRunner::exec(box);
    delete box.data();
}

void DeviceRoles::reload()
{
    if (!m_window)
        return;
    // The ticks the operator has made and not applied stay, marked for the
    // next Apply.
    int row = 0;
    while (m_window->getChangeRow(&row)) {
        if (row >= 0 && row < m_userIds.size())
            m_takenBack.insert(m_userIds.at(row), m_window->getRowRole(row));
    }
    ++m_generation;
    m_window->clearRows();
    m_userIds.clear();
    requestRoles();
}

void DeviceRoles::close()
{
    ++m_generation;
    if (m_window) {
        m_window->hide();
        delete m_window.data();
    }
    m_userIds.clear();
    forgetSaves();
    m_openSerial = m_windowSerial;
}

void DeviceRoles::forgetSaves()
{
    if (!m_pendingSaves.isEmpty())
        qCDebug(lcXolClient) << "sltAdminRole" << m_pendingSaves.size() << "role change(s) of the closed window unanswered";
    // What its Apply has learnt so far is told now: the saves still out are
    // told by their own answers.
    tellOpenApply();
    ++m_windowSerial;
    m_pendingSaves.clear();
    m_takenBack.clear();
    m_reloadOwed = false;
}
