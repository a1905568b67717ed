// The main window's side of the history window: the list of event kinds
// (shared with the alarm window; its reply, list or not, arms the status
// poll's alarm-hash check), and the four log queries built from the history
// window's filters, whose replies fill its tables.

#include "mainwindow.h"
#include "clientlog.h"

#include "alarmsdialog.h"
#include "constants.h"
#include "dialogrunner.h"
#include "jsonnumber.h"
#include "logdialog.h"
#include "ui_LogDialog.h"
#include "replylog.h"
#include "servicetext.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

namespace {
// Call directions are numbered 23 below the event kinds of the call report.
constexpr int CallDirectionOffset = 23;

QString logPath(int deviceId, const QString &perDevice, const QString &all)
{
    return deviceId > 0 ? perDevice.arg(deviceId) : all;
}

// The filters the logs share, read from the tab of `kind`: the event kind
// (the call report numbers its directions there instead), the user, the
// text and the dates. A tab without a user choice or a text gives -1 or ""
// for it, so nothing is sent for that filter.
QJsonObject logFilter(const LogDialog &log, int kind)
{
    QJsonObject body;
    if (kind != LogDialog::KindCallStat && log.getEventId(kind) > 0)
        body.insert(QStringLiteral("event_id"), log.getEventId(kind));
    if (log.getUserId(kind) > 0)
        body.insert(QStringLiteral("user_id"), log.getUserId(kind));
    if (!log.getDescr(kind).isEmpty())
        body.insert(QStringLiteral("descr"), log.getDescr(kind));
    body.insert(QStringLiteral("from_date_time"), log.getDateFrom(kind));
    body.insert(QStringLiteral("to_date_time"), log.getDateTo(kind));
    return body;
}
} // namespace

LogDialog *MainWindow::logDialog() const
{
    return m_logDialog;
}

// ---------------------------------------------------------------------------
// Event kinds

void MainWindow::sltGetEvents()
{
    // The status poll asks every 2 s while the kinds are missing: one
    // request on its way is enough, its reply feeds every window.
    for (const ObjREST *r : qAsConst(listObjRest))
        if (r->path() == Rest::PathLogEvents && r->heldByClient() && !r->fl_remove)
            return;
    m_rest.get(ObjREST::create(this, Rest::PathLogEvents, &MainWindow::getRESTEvents));
}

void MainWindow::getRESTEvents(ObjREST *request)
{
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    qCDebug(lcXolClient) << "getRESTEvents";
    // Whatever the reply holds, the alarm check is armed now: a new alarm
    // never waits for the names of the kinds.
    m_hashArmed = true;
    if (!doc.isArray()) {
        // A refusal, an error object or a failed transfer says nothing about
        // the kinds: the windows keep the list they have. Without one, an
        // alarm's kind reads "<undef>" until the list comes; every status
        // reply asks again meanwhile.
        if (m_eventKindsLoaded) {
            qWarning() << "getRESTEvents" << "no list of event kinds in the reply; the last list is kept";
            return;
        }
        qWarning() << "getRESTEvents" << "no list of event kinds in the reply; alarms are shown without "
                                          "the names of their kinds until it comes";
        if (!m_eventKindsFailureTold) {
            m_eventKindsFailureTold = true;
            // The box may wait for the operator: whatever it tells is set
            // before it opens.
            m_listErrors.tell(tr("The event kinds could not be loaded from the service.\n"
                                 "Alarms are shown with the kind \"<undef>\" until they are; the client "
                                 "asks for them again with every status poll."));
        }
        return;
    }
    m_eventKindsFailureTold = false;
    m_eventKindsLoaded = true;
    // A kind whose id or log type cannot be read is left out: taken as 0 it
    // would be kind 0, or offered on every page of both windows.
    QJsonArray array;
    int unread = 0;
    QString firstUnread;
    for (const QJsonValue &value : doc.array()) {
        const QJsonObject kind = value.toObject();
        const QJsonValue id = kind.value(QStringLiteral("id"));
        const QJsonValue typeLog = kind.value(QStringLiteral("type_log"));
        if (!JsonNumber::toInt(id, 1) || !JsonNumber::toInt(typeLog)) {
            if (unread++ == 0)
                firstUnread = QStringLiteral("id %1 type_log %2").arg(jsonForLog(id), jsonForLog(typeLog));
            continue;
        }
        array.append(value);
    }
    if (unread > 0) {
        qWarning().noquote() << "getRESTEvents" << unread << "event kinds left out, their id or type_log cannot be read:"
                             << firstUnread << (unread > 1 ? QStringLiteral("and others") : QString());
    }

    // The old records stay alive until both windows hold the new list.
    EventDescList fresh;
    fresh.replace(array);
    m_events.swap(fresh);

    if (m_logDialog) {
        m_logDialog->setEvents(m_events.items());
        // Only a window the operator has open asks for its log: one hidden
        // at the end of an earlier sign-in sends nothing.
        if (m_logDialog->isVisible())
            sltGetFilterLogUsers();
    }
    if (m_alarmsDialog)
        m_alarmsDialog->setEvents(m_events.items());
}

// ---------------------------------------------------------------------------
// Filter bodies. Each log reads the choices of its own tab.

QJsonDocument MainWindow::prepJSONLogUsers() const
{
    return QJsonDocument(m_logDialog ? logFilter(*m_logDialog, LogDialog::KindUsers) : QJsonObject());
}

QJsonDocument MainWindow::prepJSONLogDevices() const
{
    return QJsonDocument(m_logDialog ? logFilter(*m_logDialog, LogDialog::KindDevices) : QJsonObject());
}

QJsonDocument MainWindow::prepJSONLogSubscr() const
{
    if (!m_logDialog)
        return QJsonDocument(QJsonObject());
    QJsonObject body = logFilter(*m_logDialog, LogDialog::KindSubscr);
    if (!m_logDialog->getNumber().isEmpty())
        body.insert(QStringLiteral("number"), m_logDialog->getNumber());
    return QJsonDocument(body);
}

QJsonDocument MainWindow::prepJSONLogCallStat() const
{
    if (!m_logDialog)
        return QJsonDocument(QJsonObject());
    const LogDialog &log = *m_logDialog;
    const int kind = LogDialog::KindCallStat;
    QJsonObject body = logFilter(log, kind);
    const int direction = log.getEventId(kind);
    if (direction > 0)
        body.insert(QStringLiteral("dir"), direction - CallDirectionOffset);
    if (!log.getAbonA().isEmpty())
        body.insert(QStringLiteral("ab_A"), log.getAbonA());
    if (!log.getAbonB().isEmpty())
        body.insert(QStringLiteral("ab_B"), log.getAbonB());
    if (log.getDurFrom() > 0)
        body.insert(QStringLiteral("dur_min"), log.getDurFrom());
    if (log.getDurTo() > 0)
        body.insert(QStringLiteral("dur_max"), log.getDurTo());
    if (!log.getV52Interf().isEmpty())
        body.insert(QStringLiteral("v5_iface"), log.getV52Interf());
    if (log.getV52Port() >= 0)
        body.insert(QStringLiteral("v5_port"), log.getV52Port());
    return QJsonDocument(body);
}

// ---------------------------------------------------------------------------
// Queries

void MainWindow::sendLogQuery(int kind, const QString &path, void (MainWindow::*handler)(ObjREST *),
                              const QJsonDocument &body)
{
    ObjREST *request = ObjREST::create(this, path, handler);
    request->setFailHandler(&MainWindow::postRESTLog_failed);
    request->setExpiredHandler(&MainWindow::postRESTLog_expired);
    request->largeReply = true;   // a log over weeks may run to many thousands of rows
    if (m_logDialog)
        request->change = tr("History, %1: query").arg(m_logDialog->form()->tabWidgetLog->tabText(kind));
    request->query = true;
    m_rest.post(request, body);
}

void MainWindow::sltGetFilterLogUsers()
{
    if (!m_logDialog)
        return;
    sendLogQuery(LogDialog::KindUsers, Rest::PathLogUsers, &MainWindow::postRESTLogUsers, prepJSONLogUsers());
}

void MainWindow::sltGetFilterLogDevices()
{
    if (!m_logDialog)
        return;
    sendLogQuery(LogDialog::KindDevices,
                 logPath(m_logDialog->getDevId(LogDialog::KindDevices), Rest::PathLogDeviceEvents,
                         Rest::PathLogAllDeviceEvents),
                 &MainWindow::postRESTLogDeveces, prepJSONLogDevices());
}

void MainWindow::sltGetFilterLogSubscr()
{
    if (!m_logDialog)
        return;
    sendLogQuery(LogDialog::KindSubscr,
                 logPath(m_logDialog->getDevId(LogDialog::KindSubscr), Rest::PathLogDeviceSubscribers,
                         Rest::PathLogAllDeviceSubscribers),
                 &MainWindow::postRESTLogSubscr, prepJSONLogSubscr());
}

void MainWindow::sltGetFilterLogCallStat()
{
    if (!m_logDialog)
        return;
    sendLogQuery(LogDialog::KindCallStat,
                 logPath(m_logDialog->getDevId(LogDialog::KindCallStat), Rest::PathLogDeviceCallStat,
                         Rest::PathLogAllDeviceCallStat),
                 &MainWindow::postRESTLogCallStat, prepJSONLogCallStat());
}

// ---------------------------------------------------------------------------
// Replies

bool MainWindow::logUsers(const QJsonDocument &reply)
{
    const QString status = reply.object().value(QStringLiteral("status")).toString();
    if (status == QLatin1String("error")) {
        if (m_logDialog)
            m_logDialog->endBusy();
        m_historyErrors.tell(tr("Error!"));
        return true;
    }
    if (status != QLatin1String("denied")) {
        // Only a list shows that the users log may be read.
        if (m_logDialog && reply.isArray())
            m_logDialog->setEnableLogUsers(true);
        return false;
    }
    if (m_logDialog) {
        if (m_logDialog->enableLogUsers) {
            m_logDialog->setEnableLogUsers(false);
            qCDebug(lcXolClient) << "logUsers Access denied!";
        }
        m_logDialog->endBusy();
    }
    return true;
}

void MainWindow::logRows(ObjREST *request, int kind, const char *handler)
{
    const QJsonDocument reply = QJsonDocument::fromJson(request->body);
    if (kind == LogDialog::KindUsers && logUsers(reply))
        return;
    if (!reply.isArray()) {
        // An empty, cut or foreign reply says nothing about the log: the
        // rows shown stay.
        logQueryFailed(handler, QStringLiteral("the reply is no list: ")
                                    + ServiceText::logged(QString::fromUtf8(request->body.left(200))));
        return;
    }
    const QJsonArray array = reply.array();
    if (kind == LogDialog::KindUsers)
        qCDebug(lcXolClient) << handler << array;
    else
        qCDebug(lcXolClient) << handler;
    if (m_logDialog)
        m_logDialog->setLogTable(array, kind);
}

void MainWindow::logQueryFailed(const char *handler, const QString &detail)
{
    qWarning() << "ERROR" << handler << detail << "- the rows shown are kept";
    if (m_logDialog)
        m_logDialog->endBusy();
    m_historyErrors.tell(tr("Error loading the history! The rows shown are kept."));
}

void MainWindow::postRESTLogUsers(ObjREST *request)
{
    logRows(request, LogDialog::KindUsers, "postRESTLogUsers");
}

void MainWindow::postRESTLogDeveces(ObjREST *request)
{
    logRows(request, LogDialog::KindDevices, "postRESTLogDeveces");
}

void MainWindow::postRESTLogSubscr(ObjREST *request)
{
    logRows(request, LogDialog::KindSubscr, "postRESTLogSubscr");
}

void MainWindow::postRESTLogCallStat(ObjREST *request)
{
    logRows(request, LogDialog::KindCallStat, "postRESTLogCallStat");
}

void MainWindow::postRESTLog_expired(ObjREST *request)
{
    // No table comes, and no error either: the session had ended. The
    // window is usable at once; the query is told once signed in again.
    qWarning() << "postRESTLog_expired" << "the session had ended; no answer to" << request->path();
    if (m_logDialog)
        m_logDialog->endBusy();
}

void MainWindow::postRESTLog_failed(ObjREST *request)
{
    // No table comes: the window must not stay busy, and the operator
    // learns that the rows shown are not the answer.
    logQueryFailed("postRESTLog_failed", QStringLiteral("no answer to ") + request->path());
}
