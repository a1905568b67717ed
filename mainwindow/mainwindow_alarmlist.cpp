// The main window's side of the alarm window: creating and showing it,
// answering its requests (current alarms, archive, taking control, the
// device lists), opening the device of an alarm, and what the status poll
// does with the window and the alarm sound after each reply.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "alarmsdialog.h"
#include "alarmsound.h"
#include "constants.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "logdialog.h"
#include "messageboxes.h"
#include "modalwatch.h"
#include "programsettings.h"
#include "replystatus.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "signin.h"
#include "windowstack.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QStatusBar>

namespace {

const char *const ArchiveDateFormat = "yyyy-MM-ddTHH:mm:ss";

// The alarm rows of a list reply. Only a JSON array (also "[]") is a
// list; an empty body (what a failed request leaves) or anything else is
// none, and says nothing about the alarms.
bool alarmList(const QByteArray &body, QJsonArray *rows)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return false;
    *rows = doc.array();
    return true;
}

// The text may carry names from the service: never read as markup.
void showControlBox(QMessageBox::Icon icon, const QString &text)
{
    showPlainTextBox(icon, QObject::tr("Error"), text);
}

// The outcome of the operator's own request for control of `change` (the
// alarms it names): should the end of the sign-in close the box
// unanswered, it is told at their next sign-in, naming the alarms.
void showControlOutcome(QMessageBox::Icon icon, const QString &change, const QString &text)
{
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    SignIn::tellOutcome(icon, QObject::tr("Error"), text, QMessageBox::Ok, nullptr,
                        MainWindow::tr("%1: %2").arg(change, flat));
}

} // namespace

// --- the window -----------------------------------------------------------------

QString MainWindow::alarmsStyleSheet(int fontSize)
{
    return QStringLiteral("#AlarmsDialog {background-color: rgb(255, 0, 0);\nfont: %1pt \"MS Shell Dlg 2\";}")
        .arg(fontSize);
}

void MainWindow::sltAlarms(bool fl_show)
{
    qCDebug(lcXolClient) << "sltAlarms";
    const ProgramSettings &s = m_settingDialog->settings();
    if (!m_alarmsDialog) {
        m_alarmsDialog = new AlarmsDialog;
        m_alarmsDialog->setGeometry(s.FormSize);
        m_alarmsDialog->hide();
        AlarmsDialog *w = m_alarmsDialog;
        connect(w, &AlarmsDialog::sgnGetUsers, this, &MainWindow::sltReloadUsers);
        connect(w, &AlarmsDialog::sgnGetEvents, this, &MainWindow::sltGetEvents);
        connect(w, &AlarmsDialog::sgnGetDevices, this, &MainWindow::sltGetDevices);
        connect(w, &AlarmsDialog::sgnGetFilterArchAlarms, this, [this] { sltGetFilterArchAlarms(false); });
        connect(w, &AlarmsDialog::sgnGetControl, this, &MainWindow::sltGetControl);
        connect(w, &AlarmsDialog::sgnGotoDevice, this, &MainWindow::sltGotoDevice);
        connect(w, &AlarmsDialog::sgnResizeForm, this, &MainWindow::sltResizeAlarms);
        connect(w, &AlarmsDialog::sgnDisAlarm, this, &MainWindow::sltDisAlarm);
        connect(w, &AlarmsDialog::sgnGatSync, this, &MainWindow::sltGatSync);
        m_alarmsDialog->setStyleSheet(alarmsStyleSheet(s.fontSize));
        m_alarmsModalWatch = new ModalWatch(this);
        connect(m_alarmsModalWatch, &ModalWatch::closed, this, &MainWindow::placeAlarms);
        qCDebug(lcXolClient) << "alarmsDialog create done";
    }
    if (!fl_show)
        return;
    reshowAlarms();
}

void MainWindow::reshowAlarms()
{
    QWidget *modal = QApplication::activeModalWidget();
    restoreWindow(m_alarmsDialog);
    fitAlarmsToModal(modal);
    if (!modal) {
        m_alarmsDialog->show();
        return;
    }
    // A window mapped without the focus may be put beneath every window of
    // the program: it goes directly beneath the open modal window instead,
    // above the main window and the others, and the modal window (with the
    // dialogs it opened) stays on top with the keyboard.
    WindowStack::showWithoutActivating(m_alarmsDialog);
    WindowStack::stackBeneath(m_alarmsDialog, modal);
}

bool MainWindow::ownAlarms(QWidget *modal)
{
    // The window manager raises a modal window together with the window it
    // belongs to (the main window, as a rule): the alarm window belongs to
    // that one too while the modal window is open, so that it stays above
    // it, beneath the modal one. A modal window of its own owns nothing
    // (the alarm window would cover it); without one the alarm window is
    // a window of its own again, which "Goto" puts beneath the main window.
    QWidget *owner = modal ? WindowStack::rootOwner(modal) : nullptr;
    // Until it closes: then the alarm window is placed again.
    m_alarmsModalWatch->watch(modal);
    return WindowStack::setOwner(m_alarmsDialog, owner == modal ? nullptr : owner);
}

bool MainWindow::fitAlarmsToModal(QWidget *modal)
{
    AlarmsDialog *alarms = m_alarmsDialog;
    const bool shown = alarms->isVisible();
    // Above a modal window it would cover the window that holds the keyboard.
    const bool onTop = m_settingDialog->settings().AlwaysOnTop && !modal;
    if (alarms->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        alarms->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    ownAlarms(modal);
    return shown && !alarms->isVisible();
}

void MainWindow::placeAlarms()
{
    if (!m_alarmsDialog)
        return;
    AlarmsDialog *alarms = m_alarmsDialog;
    QWidget *modal = QApplication::activeModalWidget();
    if (!fitAlarmsToModal(modal))
        return;
    // On show again where it was, without the activation: the keyboard
    // stays in the window the operator is back in. Raised, as a window
    // mapped without the focus may be put beneath that one.
    WindowStack::showWithoutActivating(alarms);
    if (modal)
        WindowStack::stackBeneath(alarms, modal);
    else
        WindowStack::raise(alarms);
}

void MainWindow::restoreWindow(QWidget *window)
{
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    if (window->isVisible() && !QApplication::activeModalWidget()) {
        window->setWindowState(window->windowState() | Qt::WindowActive);
        WindowStack::bringForward(window);
    }
}

void MainWindow::sltResizeAlarms(QRect rect)
{
    m_settingDialog->settings().FormSize = rect;
}

void MainWindow::sltGatSync()
{
    if (m_alarmsDialog)
        m_alarmsDialog->replaceDevices(gatList.items());
}

void MainWindow::sltGetDevices()
{
    if (!m_logDialog && !m_alarmsDialog)
        return;
    // A device without a device id (no device record, or a controller
    // registered over TCP) is none the windows could name or ask about:
    // id 0 would ask about every device.
    QList<GatewayDesc *> known;
    known.reserve(gatList.size());
    for (GatewayDesc *d : gatList)
        if (d && !d->lacksDeviceId())
            known.append(d);
    if (m_logDialog)
        m_logDialog->setDevices(known);
    if (m_alarmsDialog)
        m_alarmsDialog->setDevices(known);
}

void MainWindow::sltGotoDevice(int device_id)
{
    qCDebug(lcXolClient) << "sltGotoDevice" << device_id;
    GatewayDesc *desc = searchDescByDevId(device_id);
    if (!desc)
        return;
    // Its warning box may outlast the sign-in.
    const SignIn::Hold signIn = SignIn::hold();
    openTabDevice(desc);
    if (signIn.ended())
        return;
    // The alarm window may still belong to the main window, above it, from
    // a modal window closed since.
    if (ownAlarms(QApplication::activeModalWidget()))
        m_alarmsDialog->show();
    show();
    // In front of the alarm window the operator came from, and there it
    // stays while the alarms are still uncontrolled (alarmsAfterStatus).
    WindowStack::bringForward(this);
    m_alarmsLeftForDevice = true;
}

// --- the lists -------------------------------------------------------------------

void MainWindow::sltGetFilterCurrAlarms()
{
    ObjREST *req = ObjREST::create(this, Rest::PathAlarms, &MainWindow::getRESTAlarms);
    req->setExpiredHandler(&MainWindow::alarmListExpired);
    req->largeReply = true;   // a whole network in alarm is a long list
    m_rest.get(req);
}

void MainWindow::alarmListExpired(ObjREST *)
{
    // The list did not come: the first status reply after signing in
    // again asks for it.
    m_alarmListStale = true;
}

void MainWindow::getRESTAlarms(ObjREST *request)
{
    // Only a list is a list: an empty body (a failed or timed-out request)
    // or anything that is no JSON array says nothing about the alarms. The
    // table and the sound stay as they are, and the next status reply
    // loads the list again.
    QJsonArray rows;
    if (!alarmList(request->body, &rows)) {
        qWarning() << "getRESTAlarms" << "no alarm list in the reply; the table is kept";
        m_alarmListStale = true;
        return;
    }
    qCDebug(lcXolClient) << "getRESTAlarms" << "rows:" << rows.size();
    m_alarmsDialog->addRowView(rows, ALARM_TAB_CURRENT);
    sltGetFilterArchAlarms(true);
}

void MainWindow::sltGetFilterArchAlarms(bool today)
{
    ObjREST *req = ObjREST::create(this, Rest::PathArchAlarms, &MainWindow::postRESTAlarmsArchive);
    req->setFailHandler(&MainWindow::postRESTAlarmsArchive);
    req->largeReply = true;
    // The operator's own query (not today's list that follows the current
    // alarms) is answered in any case.
    req->number = today ? 0 : 1;
    if (today)
        req->setExpiredHandler(&MainWindow::alarmListExpired);
    else
        req->change = tr("Alarm archive: query");
    req->query = true;
    m_rest.post(req, prepJSONAlarmsArch(today));
}

void MainWindow::postRESTAlarmsArchive(ObjREST *request)
{
    QJsonArray rows;
    if (!alarmList(request->body, &rows)) {
        qWarning() << "postRESTAlarmsArchive" << "no alarm list in the reply; the table is kept";
        if (request->number == 1)
            showControlBox(QMessageBox::Warning, tr("The alarm archive could not be loaded.\n"
                                                    "The table shows the last list."));
        return;
    }
    qCDebug(lcXolClient) << "postRESTAlarmsArchive" << "rows:" << rows.size();
    m_alarmsDialog->addRowView(rows, ALARM_TAB_ARCHIVE);
}

QJsonDocument MainWindow::prepJSONAlarmsArch(bool today) const
{
    const AlarmsDialog *w = m_alarmsDialog;
    QJsonObject body;
    if (w->getEventIdFilter() > 0)
        body.insert(QStringLiteral("event_id"), w->getEventIdFilter());
    if (w->getDeviceIdFilter() > 0)
        body.insert(QStringLiteral("device_id"), w->getDeviceIdFilter());
    if (!w->getDescFilter().isEmpty())
        body.insert(QStringLiteral("descr"), w->getDescFilter());
    if (w->getUserIdFilter() > 0)
        body.insert(QStringLiteral("user_id"), w->getUserIdFilter());
    if (today) {
        const QDate date = QDate::currentDate();
        body.insert(QStringLiteral("from_date_time"),
                    QDateTime(date, QTime(0, 0, 0)).toString(QLatin1String(ArchiveDateFormat)));
        body.insert(QStringLiteral("to_date_time"),
                    QDateTime(date, QTime(23, 59, 59)).toString(QLatin1String(ArchiveDateFormat)));
    } else {
        body.insert(QStringLiteral("from_date_time"), w->getFromDateFilter());
        body.insert(QStringLiteral("to_date_time"), w->getToDateFilter());
    }
    body.insert(QStringLiteral("count"), w->getRowLimit());
    const QJsonDocument doc(body);
    qCDebug(lcXolClient) << "prepJSONAlarmsArch" << doc;
    return doc;
}

// --- taking control ----------------------------------------------------------------

void MainWindow::sltGetControl(alarm_tab_t tab)
{
    // "Control" acts on a chosen alarm: with none, nothing is sent; nor for
    // one that has ended or that a filter hides from the operator.
    int id = tab == ALARM_TAB_CURRENT ? m_alarmsDialog->shownSelectedAlarm()
                                      : m_alarmsDialog->selectedAlarm(tab);
    if (tab == ALARM_TAB_CURRENT && id <= 0) {
        qCDebug(lcXolClient) << "sltGetControl" << "no alarm shown selected; nothing sent";
        return;
    }
    if (id < 0)
        return;
    QJsonObject body{{QStringLiteral("user_id"), m_userId}};
    if (tab == ALARM_TAB_ARCHIVE) {
        QJsonArray range;
        const QModelIndexList rows = m_alarmsDialog->getSelectedArchRows();
        for (const QModelIndex &row : rows) {
            const int alarmId = m_alarmsDialog->getAlarmId(ALARM_TAB_ARCHIVE, row.row());
            qCDebug(lcXolClient) << "alarm_id:" << alarmId;
            // Alarms under control already (-2) and rows without a record (0) stay out.
            if (alarmId > 0)
                range.append(alarmId);
        }
        if (range.isEmpty())
            return;
        body.insert(QStringLiteral("range"), range);
        id = 0;
    }
    const QString base = tab == ALARM_TAB_ARCHIVE ? Rest::PathArchAlarms : Rest::PathAlarms;
    ObjREST *req = ObjREST::create(this, base + QString::number(id), &MainWindow::putRESTControl);
    req->setFailHandler(&MainWindow::putRESTControl);
    req->index = tab;
    QStringList ids;
    for (const QJsonValue &alarmId : body.value(QStringLiteral("range")).toArray())
        ids << QString::number(alarmId.toInt());
    req->change = ids.isEmpty()    ? tr("Alarm %1: control").arg(id)
                  : ids.size() == 1 ? tr("Alarm %1: control").arg(ids.first())
                                    : ServiceText::bounded(tr("Alarms %1: control").arg(ids.join(QStringLiteral(", "))));
    const QJsonDocument doc(body);
    qCDebug(lcXolClient) << "doc:" << doc;
    m_rest.put(req, doc);
}

void MainWindow::putRESTControl(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTControl";
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    const QJsonObject &reply = answer.object;
    if (answer.ok()) {
        if (request->index == ALARM_TAB_CURRENT)
            sltGetFilterCurrAlarms();
        else if (request->index == ALARM_TAB_ARCHIVE)
            sltGetFilterArchAlarms(false);
        return;
    }
    qWarning() << "putRESTControl" << "control not taken:" << request->path() << "status:" << answer.word;
    // Only a user id names a holder; anything else is told as a refusal.
    const std::optional<int> holder = JsonNumber::toInt(reply.value(QStringLiteral("user_id")), 1);
    if (answer.is("error") && holder) {
        showControlOutcome(QMessageBox::Warning, request->change,
                           tr("'%1' took control of this alarm.").arg(m_alarmsDialog->getUserName(*holder)));
    } else if (answer.denied()) {
        showControlOutcome(QMessageBox::Critical, request->change, tr("Access denied"));
    } else {
        // Refused, not understood or not answered: the alarm is still
        // nobody's, as its row shows.
        showControlOutcome(QMessageBox::Warning, request->change,
                           tr("Control of the alarm was not taken.\n"
                              "The service did not confirm it; try again."));
    }
}

// --- after each status reply -----------------------------------------------------------

void MainWindow::alarmsAfterStatus(bool newAlarms)
{
    const ProgramSettings &s = m_settingDialog->settings();
    if (newAlarms) {
        m_alarmListStale = false;
        m_alarmsLeftForDevice = false;
        sltAlarms(!s.paused && !s.AlarmsDisabled);
        sltGetFilterCurrAlarms();
        m_alarmsDialog->resetFilterAlarms();
        qCDebug(lcXolClient) << "New Alarms!";
    } else if (m_alarmListStale) {
        // The alarms the operator was shown already: only the list is due,
        // without bringing the window up or resetting its filters again.
        m_alarmListStale = false;
        sltGetFilterCurrAlarms();
    }
    if (!m_hashArmed)
        m_alarmsDialog->initArchiveFilter();
    else if (!m_eventKindsLoaded)
        sltGetEvents();   // the alarms already show; their kinds are still missing

    if (!m_alarmsDialog->hasUncontrolledAlarms()) {
        silenceAlarm("getRESTStatusAll");
        return;
    }
    // After "Goto" the device's page stays in front: the sound goes on
    // looping, the alarm window comes back with the next new alarm.
    if (!m_alarmsDialog->isConfirmChecked() && !s.paused && !m_alarmsLeftForDevice) {
        if (s.AlarmsDisabled)
            restoreWindow(m_alarmsDialog);
        else
            reshowAlarms();
    }
    soundAlarm("getRESTStatusAll", newAlarms);
}

// --- the alarm sound -----------------------------------------------------------------------

bool MainWindow::isAlarmSoundPlaying() const
{
    return m_player->isPlaying();
}

void MainWindow::startAlarmSound(const char *caller)
{
    qCDebug(lcXolClient) << caller << "player->play();";
    m_player->play();
}

void MainWindow::soundHeard()
{
    if (!m_soundMissing)
        return;
    m_soundMissing = false;
    qWarning() << "soundHeard" << "a sound output was found: the alarm sound is heard from now on";
    if (statusBar()->currentMessage() == noSoundText())
        statusBar()->clearMessage();
}

void MainWindow::soundUnheard()
{
    // Told once a loss, not at each alarm or look that finds none again;
    // told again when the loss turns out to last until a restart.
    const bool lost = AlarmSound::lostUntilRestart();
    if (m_soundMissing && (m_soundLostTold || !lost))
        return;
    if (!m_soundMissing)
        qWarning() << "soundUnheard" << "an alarm without sound: no sound output found";
    m_soundMissing = true;
    m_soundLostTold = lost;
    showNotice(tr("Alarm sound"), noSoundText(lost));
}

QString MainWindow::noSoundText(bool lostUntilRestart)
{
    if (lostUntilRestart)
        return tr("Alarms have no sound: the sound server hung for over 30 s, and the alarm sound is lost "
                  "until the client is restarted. Installing libasound2-plugins or pipewire-alsa avoids this.");
    return tr("Alarms have no sound: no sound output was found. While an alarm sounds, the client "
              "looks for one again every few seconds: a sound server that starts or restarts later "
              "is heard once it is found.");
}

void MainWindow::soundAlarm(const char *caller, bool alarmStarts)
{
    if (ui->actionMute->isChecked())
        return;
    if (isAlarmSoundPlaying()) {
        // On already, heard or not: a new alarm (not every status reply)
        // looks again for the output it lacks, or opens one again when the
        // stream of the one it has stalled (its sound server went away).
        if (alarmStarts)
            m_player->play();
        return;
    }
    startAlarmSound(caller);
    QApplication::alert(this, 0);
}

void MainWindow::silenceAlarm(const char *caller)
{
    if (!isAlarmSoundPlaying())
        return;
    qCDebug(lcXolClient) << caller << "player->stop();";
    m_player->stop();
}

bool MainWindow::anyDeviceInAlarm() const
{
    for (const GatewayDesc *d : gatList)
        if (d && d->type != DeviceTypeFolder && d->alarm)
            return true;
    return false;
}
