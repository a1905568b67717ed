// The main window's side of alarm notifications: the e-mail text of a
// device's raised causes, the mail queue and its hand-over to Smtp, and the
// alarm window's pause choice passed on to the settings dialog.

#include "mainwindow.h"
#include "clientlog.h"

#include "alarmtext.h"
#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "settingdialog.h"
#include "smtp.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QDebug>
#include <QStatusBar>

#include <array>

namespace {

// The page of a device, or null with the diagnostic of the operation.
BaseDevice *pageOf(GatewayDesc *desc, const char *operation)
{
    if (!desc) {
        qCDebug(lcXolClient) << operation << "desc = NULL";
        return nullptr;
    }
    if (!desc->form) {
        qCDebug(lcXolClient) << operation << "form = NULL";
        return nullptr;
    }
    return desc->form;
}

} // namespace

void MainWindow::notificationSlot(GatewayDesc *desc)
{
    BaseDevice *page = pageOf(desc, "notificationSlot");
    if (!page)
        return;
    if (m_emailActive) {
        switch (desc->type) {
        case DeviceTypeGateway:
        case DeviceTypeSfp:
            notificationEmailGateway(desc);
            break;
        case DeviceTypeXol2:
        case DeviceTypeXol3:
            notificationEmailXOL(desc);
            break;
        default:
            break;
        }
    }
    page->clearAlarmFlags();
}

void MainWindow::notificationEmailGateway(GatewayDesc *desc)
{
    BaseDevice *page = pageOf(desc, "notificationEmailGateway");
    if (!page || page->getAlarmFlags() == 0)
        return;
    queueMail(AlarmText::gateway(page->title, quint32(page->getAlarmFlags()), m_modemWork));
}

void MainWindow::notificationEmailXOL(GatewayDesc *desc)
{
    BaseDevice *page = pageOf(desc, "notificationEmailXOL");
    if (!page || page->getAlarmFlags() == 0)
        return;
    int lastLoop = -1;
    std::array<QString, XolInfo::StubCount> stubNames;
    if (auto *xol = qobject_cast<XolForm *>(page)) {
        lastLoop = xol->lastAlarmLoop;
        if (xol->xolInfo)
            stubNames = xol->xolInfo->stubNames;
    }
    queueMail(AlarmText::xol(page->title, quint32(page->getAlarmFlags()), lastLoop, stubNames,
                             m_modemWork));
}

void MainWindow::queueMail(const QString &text)
{
    if (text.isEmpty())
        return;
    mailQueue.append(text);
    sendEmail();
}

void MainWindow::sendEmail()
{
    if (mailQueue.isEmpty() || m_mailUnderWay)
        return;
    // A port that is no number, or none at all, is refused by Smtp with a
    // notice like any other failure.
    bool ok = false;
    const int port = m_modemWork.smtp_port.trimmed().toInt(&ok);
    auto *smtp = new Smtp(m_modemWork.smtp_username, m_modemWork.smtp_password,
                          m_modemWork.smtp_server, ok ? port : 0, m_mailTimeLimitMs);
    m_mailUnderWay = smtp;
    connect(smtp, &Smtp::status, this, &MainWindow::sltMailStatus);
    connect(smtp, &Smtp::done, this, &MainWindow::sltMailDone);
    const QString text = mailQueue.takeFirst();
    smtp->sendMail(m_modemWork.smtp_username, m_modemWork.smtp_recipient,
                   QStringLiteral("Trellisview"), text);
}

void MainWindow::sltMailStatus(const QString &text)
{
    qCDebug(lcXolClient) << "sltMailStatus" << text;
}

void MainWindow::sltMailDone(bool sent, const QString &detail)
{
    if (sender() == m_mailUnderWay)
        m_mailUnderWay.clear();
    if (sent) {
        // The way is clear again: the next failure is news.
        m_lastMailNotice.invalidate();
        if (!m_mailStatusText.isEmpty() && statusBar()->currentMessage() == m_mailStatusText)
            statusBar()->clearMessage();
        m_mailStatusText.clear();
    } else {
        noticeMailFailure(detail);
    }
    sendEmail();
}

void MainWindow::noticeMailFailure(const QString &detail)
{
    const QString text = tr("Alarm e-mail not sent: %1").arg(detail);
    qWarning() << "noticeMailFailure" << text;
    // The status text always shows the latest failure; the tray message
    // comes at most once per interval, so that a wrong password does not
    // greet every alarm with a message of its own. Neither waits for the
    // operator.
    m_mailStatusText = text;
    statusBar()->showMessage(text);
    if (m_lastMailNotice.isValid() && m_lastMailNotice.elapsed() < MailNoticeIntervalMs)
        return;
    m_lastMailNotice.start();
    if (m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->showMessage(tr("E-mail notification"), text, QSystemTrayIcon::Warning);
    emit mailFailureNotice(text);
}

void MainWindow::sltDisAlarm(int index)
{
    qCDebug(lcXolClient) << "sltDisAlarm" << "index:" << index;
    m_settingDialog->DisAlarms(index);
}
