// The main window's side of alarms, notifications, history and users: the
// alarm counters and colours of the tree, the alarm sound, the alarm
// window, and the windows of the user administration.

#include "mainwindow.h"
#include "ui_MainWindow.h"

#include "alarmsdialog.h"
#include "basedevice.h"
#include "changepasswd.h"
#include "constants.h"
#include "dialogrunner.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "gatewaydesc.h"
#include "logdialog.h"
#include "messageboxes.h"
#include "settingdialog.h"
#include "usersdialog.h"

#include <QApplication>
#include <QDebug>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSound>
#include <QTreeWidgetItem>

namespace {
const QColor AlarmRowColor(255, 255, 128);

void paintRow(QTreeWidgetItem *row, const QBrush &brush)
{
    if (!row)
        return;
    for (int c = 0; c <= 10; ++c)
        row->setBackground(c, brush);
}
} // namespace

void MainWindow::playAlarm(GatewayDesc *desc)
{
    if (!desc || desc->type == DeviceTypeFolder)
        return;
    ++desc->alarm_count;
    desc->alarm = 1;
    incAlarmUpTree(desc->parent);
    if (desc->form)
        desc->form->alarmFlags = 0;   // notifications are not sent by this client yet
    if (desc->item) {
        const bool lost = desc->form && (desc->form->statusFlags & DeviceFlagConnectionLost);
        desc->item->setIcon(0, icon(QString::fromLatin1(lost ? "noConnectionXol" : "deviceAlarm")));
        paintRow(desc->item, AlarmRowColor);
    }
    if (m_player->isFinished() && !ui->actionMute->isChecked()) {
        m_player->play();
        QApplication::alert(this, 0);
    }
    m_devTab->updateTabIcon(desc);
    if (isMinimized() && !questionBoxOpen) {
        showNormal();
        raise();
    }
}

void MainWindow::notAlarm(GatewayDesc *desc)
{
    if (!desc || desc->type == DeviceTypeFolder)
        return;
    BaseDevice *page = desc->form;
    if (page && page->restoredMark == 3)
        page->restoredMark = 0;
    const int before = desc->alarm_count;
    desc->alarm_count = (page && page->statusFlags) ? qMax(0, before - 1) : 0;
    if (before > desc->alarm_count)
        subAlarmUpTree(desc->parent, before - desc->alarm_count);
    if (desc->item && desc->alarm_count == 0)
        desc->item->setIcon(0, icon(QStringLiteral("deviceNormal")));
    if (page)
        page->alarmFlags = 0;
    m_devTab->updateTabIcon(desc);
}

void MainWindow::stopAlarm(GatewayDesc *desc)
{
    if (!desc)
        return;
    if (desc->polled && desc->item)
        paintRow(desc->item, QBrush());
    desc->alarm = 0;
    for (const GatewayDesc *d : gatList)
        if (d && d->type != DeviceTypeFolder && d->alarm)
            return;
    m_player->stop();
}

void MainWindow::muteSound(bool on)
{
    if (on) {
        if (!m_player->isFinished()) {
            qDebug() << "muteSound" << "player->stop();";
            m_player->stop();
        }
        return;
    }
    for (const GatewayDesc *d : gatList) {
        if (d && d->type != DeviceTypeFolder && d->alarm) {
            if (m_player->isFinished()) {
                qDebug() << "muteSound" << "player->play();";
                m_player->play();
            }
            return;
        }
    }
}

void MainWindow::sltAlarms(bool fl_show)
{
    const ProgramSettings &s = m_settingDialog->settings();
    if (!m_alarmsDialog) {
        m_alarmsDialog = new AlarmsDialog;
        m_alarmsDialog->setGeometry(s.FormSize);
        m_alarmsDialog->setStyleSheet(
            QStringLiteral("#AlarmsDialog {background-color: rgb(255, 0, 0);\nfont: %1pt \"MS Shell Dlg 2\";}")
                .arg(s.fontSize));
        connect(m_alarmsDialog, &AlarmsDialog::sgnResizeForm, this, &MainWindow::sltResizeAlarms);
        connect(m_alarmsDialog, &AlarmsDialog::sgnGetDevices, this, &MainWindow::sltGetDevices);
    }
    if (!fl_show)
        return;
    m_alarmsDialog->setWindowState(m_alarmsDialog->windowState() & ~Qt::WindowMinimized);
    if (m_alarmsDialog->isVisible())
        m_alarmsDialog->activateWindow();
    m_alarmsDialog->setWindowFlag(Qt::WindowStaysOnTopHint, s.AlwaysOnTop);
    m_alarmsDialog->show();
}

void MainWindow::sltGetFilterCurrAlarms()
{
    // The current-alarm list arrives with the alarm window's own exchange.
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
        if (!m_modemReady)
            ui->actionNotification->setIcon(icon(QStringLiteral("notifyInactive")));
        m_emailActive = false;
    }
}

void MainWindow::sltStopCommun()
{
    GatewayDesc *desc = searchDescByItem(ui->treeWidget->currentItem());
    if (!desc || !ui->treeWidget->currentItem() || desc->type == DeviceTypeFolder)
        return;
    desc->polled = desc->polled ? 0 : 1;
    if (desc->item)
        desc->item->setIcon(0, icon(QString::fromLatin1(desc->polled ? "deviceNormal" : "notPolled")));
    if (BaseDevice *page = desc->form) {
        const QDateTime now = QDateTime::currentDateTime();
        page->eventTime = now;
        page->eventParam = 0xFFFF;
        page->eventCode = desc->polled ? 73 : 72;
        page->eventText = QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                          + now.time().toString() + QLatin1Char(' ')
                          + (desc->polled ? tr("Communication resumed") : tr("Communication stopped"));
        page->logEvent();
    }
    if (!desc->polled) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"),
                        getLongName(desc) + QStringLiteral(" - Stop communication"), QMessageBox::Ok);
        DialogRunner::exec(&box);
    }
    m_devTab->updateTabIcon(desc);
}

void MainWindow::sltResizeAlarms(QRect rect)
{
    m_settingDialog->settings().FormSize = rect;
}

void MainWindow::sltGetDevices()
{
    if (m_logDialog)
        m_logDialog->setDevices(gatList.items());
}

void MainWindow::viewHistory()
{
    if (!m_logDialog)
        m_logDialog = new LogDialog;
    m_logDialog->setWindowState(m_logDialog->windowState() & ~Qt::WindowMinimized);
    m_logDialog->activateWindow();
    m_logDialog->show();
}

void MainWindow::sltTableUsers()
{
    if (m_devRole & DeviceRoleConfig) {
        if (!m_usersDialog)
            m_usersDialog = new UsersDialog(this);
        DialogRunner::exec(m_usersDialog);
    } else {
        if (!m_passwdDialog)
            m_passwdDialog = new ChangePasswd(this);
        DialogRunner::exec(m_passwdDialog);
    }
}

void MainWindow::getRESTUserState(ObjREST *request)
{
    Q_UNUSED(request)
    // The users window reloads its lists itself in this client.
}
