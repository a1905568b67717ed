// The main window's side of alarms, notifications, history and users: the
// alarm counters and colours of the tree, the alarm sound, the alarm
// window, and the windows of the user administration.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "accntuser.h"
#include "alarmsdialog.h"
#include "basedevice.h"
#include "changepasswd.h"
#include "constants.h"
#include "dialogrunner.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "logdialog.h"
#include "messageboxes.h"
#include "passwduser.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "usersdialog.h"
#include "windowstack.h"
#include "xolform.h"

#include <QApplication>
#include <QDebug>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidgetItem>

namespace {

// Keeps the device tree, the alarm sound and the windows in step with the alarm state of each
// device. playAlarm raises an alarm on a descriptor and its parents, notAlarm counts it down
// again, and stopAlarm clears the mark and ends the sound once no device is left in alarm. The
// three share alarm_count, alarm and polled of GatewayDesc, while the cause icons are redrawn from
// the status flags of the device's page. sltStopCommun switches polling of the current row off or
// on and goes through stopAlarm when switching off. The rest opens the history, user and password
// windows and reloads the user lists on request.
constexpr int FirstCauseColumn = 2;
constexpr int LastColumn = 10;
const QColor AlarmRowColor(255, 255, 128);
const QColor StoppedRowColor(223, 223, 223);

// A null row is accepted, so callers may pass desc->item unchecked. All columns from 0 to 10 get
// the brush, those without an icon too, so the row shows one unbroken colour.
void paintRow(QTreeWidgetItem *row, const QBrush &brush)
{
    if (!row)
        return;
    for (int c = 0; c <= LastColumn; ++c)
        row->setBackground(c, brush);
}

// Icon and tooltip go together, since a column may show another cause at the next redraw. Starting
// at column 2 leaves the device's own icon in column 0 alone.
void clearCauseIcons(QTreeWidgetItem *row)
{
    for (int c = FirstCauseColumn; c <= LastColumn; ++c) {
        row->setIcon(c, QIcon());
        row->setToolTip(c, QString());
    }
}

// Short date, a blank, the time (hh:mm:ss), a blank.
QString timePrefix()
{
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + now.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ');
}

} // namespace

// --- device alarms in the tree ---------------------------------------------------

void MainWindow::playAlarm(GatewayDesc *desc)
{
    if (!desc) {
        qCritical() << "playAlarm" << "desc = 0";
        return;
    }
    // Folders have no alarm of their own; their counters change only through the walk up from a
    // device.
    if (desc->type == DeviceTypeFolder)
        return;
    ++desc->alarm_count;
    desc->alarm = 1;
    incAlarmUpTree(desc->parent);
    if (desc->item) {
        // A lost connection is raised as an alarm too, but with its own icon. Without a page the
        // connection state is unknown and the plain alarm icon is used.
        const bool lost = desc->form && desc->form->isLostConnection();
        desc->item->setIcon(0, icon(QString::fromLatin1(lost ? "noConnectionXol" : "deviceAlarm")));
    }
    iconToTree(desc);
    if (desc->item) {
        paintRow(desc->item, AlarmRowColor);
        // Making the row current matters beyond display: sltStopCommun acts on the tree's current
        // row, so the operator can stop the alarming device without selecting it.
        ui->treeWidget->setCurrentItem(desc->item);
    }
    updateDeleteAction();
    soundAlarm("playAlarm", true);
    m_devTab->updateTabIcon(desc);
    // The operator sees and hears the alarm first; the mail goes out in
    // the background.
    notificationSlot(desc);
    // While a question box is open the main window is not brought forward. Counters, icons, sound
    // and mail are already done by then, so only the raising is skipped.
    if (questionBoxOpen)
        return;
    // Back from the tray; a window that is only minimised stays so and
    // only its taskbar entry asks for attention.
    if (isHidden()) {
        // A hidden window still remembers that it was maximised; calling showNormal regardless
        // would lose that size.
        if (windowState() & Qt::WindowMaximized)
            showMaximized();
        else
            showNormal();
        qCDebug(lcXolClient) << "playAlarm" << "activateWindow()";
        WindowStack::bringForward(this);
        setFocus(Qt::ActiveWindowFocusReason);
    }
}

// Takes one alarm off the device and one off each folder above it. The alarm mark, the row colour
// and the sound are left as they are; those belong to stopAlarm.
void MainWindow::notAlarm(GatewayDesc *desc)
{
    if (!desc) {
        qCritical() << "notAlarm" << "desc = 0";
        return;
    }
    if (desc->type == DeviceTypeFolder)
        return;
    BaseDevice *page = desc->form;
    if (!page) {
        qCritical() << "notAlarm" << "gatForm = 0";
        return;
    }
    if (page->restoredMark == 3)
        page->restoredMark = 0;
    // With status flags still set, only one alarm is taken off and the device keeps an alarm icon.
    // With none left the count goes straight to 0, so 3 becomes 2 in the first case and 0 in the
    // second.
    if (page->getStatusFlags() != 0) {
        if (desc->item && !page->isLostConnection())
            desc->item->setIcon(0, icon(QStringLiteral("deviceAlarm")));
        if (desc->alarm_count > 0)
            --desc->alarm_count;
    } else {
        if (desc->item) {
            desc->item->setIcon(0, icon(QStringLiteral("deviceNormal")));
            clearCauseIcons(desc->item);
        }
        desc->alarm_count = 0;
    }
    // The causes are drawn before clearAlarmFlags runs on the page, so they show the flags as they
    // stood when this call began.
    iconToTree(desc);
    decAlarmUpTree(desc->parent);
    page->clearAlarmFlags();
    m_devTab->updateTabIcon(desc);
}

// Redraws the icons from the page's present flags without touching counters, row colour or sound,
// so it can be called repeatedly for the same state.
void MainWindow::showCauses(GatewayDesc *desc)
{
    if (!desc || desc->type == DeviceTypeFolder || !desc->form)
        return;
    BaseDevice *page = desc->form;
    // A device whose communication is stopped keeps the icon of that.
    if (desc->item && desc->polled) {
        const char *role = page->getStatusFlags() == 0 ? "deviceNormal"
                           : page->isLostConnection()  ? "noConnectionXol"
                                                       : "deviceAlarm";
        desc->item->setIcon(0, icon(QLatin1String(role)));
    }
    iconToTree(desc);
    m_devTab->updateTabIcon(desc);
}

// Walks from the given node to the root, taking one off each counter and expanding each row.
// Counters of 1 and 3 on the way up become 0 and 2, and only the first node gets the plain folder
// icon back. A counter already at 0 stays there.
void MainWindow::decAlarmUpTree(GatewayDesc *node)
{
    for (GatewayDesc *n = node; n; n = n->parent) {
        if (n->alarm_count == 1) {
            n->alarm_count = 0;
            if (n->item)
                n->item->setIcon(0, icon(QStringLiteral("folder")));
        } else if (n->alarm_count != 0) {
            --n->alarm_count;
        }
        if (n->item)
            n->item->setExpanded(true);
    }
}

void MainWindow::stopAlarm(GatewayDesc *desc)
{
    if (!desc) {
        qCritical() << "stopAlarm" << "desc = 0";
        return;
    }
    if (desc->type == DeviceTypeFolder)
        return;
    // Only a polled device turns white; a stopped one keeps its grey row.
    if (desc->polled)
        paintRow(desc->item, QBrush(Qt::white));
    // The mark must be cleared before anyDeviceInAlarm is asked, or this device could itself keep
    // the sound going.
    desc->alarm = 0;
    const bool left = anyDeviceInAlarm();
    iconToTree(desc);
    if (!left)
        silenceAlarm("stopAlarm");
}

void MainWindow::iconToTree(GatewayDesc *desc)
{
    if (!desc) {
        qCDebug(lcXolClient) << "iconToTree" << "desc = NULL";
        return;
    }
    BaseDevice *page = desc->form;
    if (!page) {
        qCDebug(lcXolClient) << "iconToTree" << "form = NULL";
        return;
    }
    if (!desc->item)
        return;
    // The cause columns are emptied first because the icons are packed from the left: with one
    // cause fewer, the last icon would otherwise remain.
    clearCauseIcons(desc->item);
    const quint32 flags = quint32(page->getStatusFlags());
    // The next free column, shared by both loops below. Four loop slots and five other causes fill
    // columns 2 to 10 exactly; a further cause needs a larger LastColumn.
    int column = FirstCauseColumn;
    if (flags & DeviceFlagLoop) {
        if (auto *xol = qobject_cast<XolForm *>(page)) {
            for (int slot = 0; slot < 4 && column <= LastColumn; ++slot) {
                // Each set bit stands for one slot. With loopAlarmBits 5, slots 0 and 2 take
                // columns 2 and 3, and a battery cause then lands in column 4. The column is used
                // up even if setIcons draws nothing for the slot's kind.
                if (xol->loopAlarmBits & (1u << slot))
                    setIcons(desc, xol->loopKinds[size_t(slot)], column++);
            }
        }
    }
    struct Cause {
        quint32 bit;
        const char *icon;
        const char *tip;
    };
    // The tips are only marked for translation here; tr() translates them when the tooltip is set.
    static const Cause causes[] = {
        {DeviceFlagHumidity, "humidity", QT_TR_NOOP("Humidity")},
        {DeviceFlagTemperature, "temperature", QT_TR_NOOP("Temperature")},
        {DeviceFlagBattery, "battery", QT_TR_NOOP("Battery")},
        {DeviceFlagAc220First, "mains", QT_TR_NOOP("Input 220_1")},
        {DeviceFlagAc220Second, "mains", QT_TR_NOOP("Input 220_2")},
    };
    for (const Cause &cause : causes) {
        if (!(flags & cause.bit) || column > LastColumn)
            continue;
        desc->item->setIcon(column, icon(QLatin1String(cause.icon)));
        desc->item->setToolTip(column, tr(cause.tip));
        ++column;
    }
}

// Draws one loop kind into column num. Kinds count from 1, so state 2 picks entry 1, the
// firefighter icon; anything outside 1 to 4 would read past the table and is ignored.
void MainWindow::setIcons(GatewayDesc *desc, int state, int num)
{
    static const struct {
        const char *icon;
        const char *tip;
    } kinds[] = {
        {"security", QT_TR_NOOP("Security")},
        {"firefighter", QT_TR_NOOP("Firefighter")},
        {"flooding", QT_TR_NOOP("Flooding")},
        {"custom", QT_TR_NOOP("Custom")},
    };
    if (!desc || !desc->item || state < 1 || state > 4)
        return;
    desc->item->setIcon(num, icon(QLatin1String(kinds[state - 1].icon)));
    desc->item->setToolTip(num, tr(kinds[state - 1].tip));
}

// True silences. False starts the sound again only if some device is still in alarm and nothing is
// playing, so it never restarts a running sound.
void MainWindow::muteSound(bool on)
{
    if (on) {
        silenceAlarm("muteSound");
        return;
    }
    if (anyDeviceInAlarm() && !isAlarmSoundPlaying())
        startAlarmSound("muteSound");
}

void MainWindow::sltflgDisConfirm(bool flg)
{
    if (m_alarmsDialog)
        m_alarmsDialog->setNotifDisabled(flg);
}

void MainWindow::sltEnableMail(bool on)
{
    m_modemWork.enbl_email = on;
    if (on) {
        ui->actionNotification->setIcon(icon(QStringLiteral("notifyActive")));
        m_emailActive = true;
    } else {
        // The icon stands for mail and modem together: switching mail off leaves it active while
        // the modem is ready.
        if (!m_modemReady)
            ui->actionNotification->setIcon(icon(QStringLiteral("notifyInactive")));
        m_emailActive = false;
    }
}

// --- stopping and resuming the communication with a device ------------------------

void MainWindow::sltStopCommun()
{
    // Taken before the confirmation box opens, so the logged text carries the time of the command
    // and not that of the answer.
    const QString prefix = timePrefix();
    // The tree's current row (an alarm makes its device's row current),
    // remembered as the operator's row.
    QTreeWidgetItem *row = takeCommandRow();
    GatewayDesc *desc = row ? searchDescByItem(row) : nullptr;
    if (!desc || desc->type == DeviceTypeFolder)
        return;
    BaseDevice *page = desc->form;
    if (page) {
        page->eventTime = QDateTime::currentDateTime();
        page->eventParam = DeviceEventNoParameter;
    }
    // The command is a toggle: a stopped device resumes at once, while a polled one is stopped
    // only after confirmation.
    if (!desc->polled) {
        if (desc->item) {
            if (page && page->getStatusFlags() != 0) {
                desc->item->setIcon(0, icon(QStringLiteral("deviceAlarm")));
            } else {
                desc->item->setIcon(0, icon(QStringLiteral("deviceNormal")));
                desc->alarm_count = 0;
            }
        }
        desc->polled = 1;
        paintRow(desc->item, QBrush(Qt::white));
        if (page) {
            page->eventCode = DeviceEventCommResumed;
            page->eventText = prefix;
            page->logEvent();
        }
    } else {
        const bool confirmed = warnStopCommun(desc);
        // The box runs its own event loop, in which the tree may have been
        // reloaded and the descriptor and its page deleted.
        if (!gatList.contains(desc))
            return;
        // Read again after the box, because the pointer taken before it may be out of date even if
        // the descriptor is still listed.
        page = desc->form;
        if (confirmed) {
            // Runs while polled is still 1 and so paints the row white; the grey colour and the
            // noConnection icon must therefore come after it.
            stopAlarm(desc);
            if (desc->item)
                desc->item->setIcon(0, icon(QStringLiteral("noConnection")));
            paintRow(desc->item, StoppedRowColor);
            desc->polled = 0;
            if (page) {
                page->eventCode = DeviceEventCommStopped;
                page->eventText = prefix;
                page->logEvent();
            }
        }
    }
    m_devTab->updateTabIcon(desc);
    updateDeleteAction();
}

// Returns true only for Ok, which is also the default button, so Enter confirms the stop.
bool MainWindow::warnStopCommun(GatewayDesc *desc)
{
    QString text = ServiceText::bounded(getLongName(desc));
    qCDebug(lcXolClient) << __FILE__ << __LINE__ << text;
    text += tr(" - Stop communication");
    qCDebug(lcXolClient) << __FILE__ << __LINE__ << text;
    QMessageBox box(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);   // the name comes from the service or the controller
    box.setWindowIcon(QIcon(QStringLiteral(":/resource/info.png")));
    box.setDefaultButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setFocus();
    return DialogRunner::exec(&box) == QMessageBox::Ok;
}

void MainWindow::viewHistory()
{
    // The window is created and connected once and then reused; connecting on every call would
    // send each query several times. These connections go by name, so a misspelt signal or slot
    // shows only as a warning at run time.
    if (!m_logDialog) {
        m_logDialog = new LogDialog;
        connect(m_logDialog, SIGNAL(sgnGetUsers()), this, SLOT(sltReloadUsers()));
        connect(m_logDialog, SIGNAL(sgnGetEvents()), this, SLOT(sltGetEvents()));
        connect(m_logDialog, SIGNAL(sgnGetDevices()), this, SLOT(sltGetDevices()));
        connect(m_logDialog, SIGNAL(sgnGetFilterLogUsers()), this, SLOT(sltGetFilterLogUsers()));
        connect(m_logDialog, SIGNAL(sgnGetFilterLogDevices()), this, SLOT(sltGetFilterLogDevices()));
        connect(m_logDialog, SIGNAL(sgnGetFilterLogSubscr()), this, SLOT(sltGetFilterLogSubscr()));
        connect(m_logDialog, SIGNAL(sgnGetFilterLogCallStat()), this, SLOT(sltGetFilterLogCallStat()));
    }
    restoreWindow(m_logDialog);
    m_logDialog->show();
}

void MainWindow::sltTableUsers()
{
    qCDebug(lcXolClient) << "sltTableUsers" << "dev_role:" << m_devRole;
    // Administrators get the users window, everybody else the change of
    // the own password; each window is made once and kept.
    QDialog *window = nullptr;
    if (m_devRole & DeviceRoleConfig) {
        if (!m_usersDialog) {
            m_usersDialog = new UsersDialog(this);
            // Set once, before the window is first shown: changing window flags hides a window
            // that is already visible.
            m_usersDialog->setWindowFlags(m_usersDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
            connect(m_usersDialog, &UsersDialog::sgnAddAcntUser, this, &MainWindow::sltAddAcntUser);
            connect(m_usersDialog, &UsersDialog::sgnDelUser, this, &MainWindow::sltDelUser);
            connect(m_usersDialog, &UsersDialog::sgnReloadUsers, this, &MainWindow::sltReloadUsers);
            connect(m_usersDialog, &UsersDialog::sgnReloadUsersSess, this, &MainWindow::sltReloadUsersSess);
        }
        window = m_usersDialog;
    } else {
        window = passwdWindow();
    }
    DialogRunner::exec(window);
}

// Reloads only the list whose tab is active. State 3 reports both lists changed, yet with the
// sessions tab in front just the sessions are fetched. Without a users window tab stays -1.
void MainWindow::getRESTUserState(ObjREST *request)
{
    int tab = -1;
    if (m_usersDialog)
        m_usersDialog->getActiveTab(&tab);
    // Bits of what changed; a state that cannot be read reloads nothing.
    const int state =
        JsonNumber::toInt(QJsonDocument::fromJson(request->body).object().value(QStringLiteral("state")), 0).value_or(0);
    if ((state & 1) && tab == UsersDialog::TabUsers)
        sltReloadUsers();
    if ((state & 2) && tab == UsersDialog::TabSessions)
        sltReloadUsersSess();
}
