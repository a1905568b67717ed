// The main window's side of alarm notifications: the e-mail text of a
// device's raised causes, handed to the mail queue, what the operator is
// told of the queue's troubles, and the alarm window's pause choice passed
// on to the settings dialog.

#include "mainwindow.h"
#include "clientlog.h"

#include "alarmtext.h"
#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "settingdialog.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QDebug>
#include <QStatusBar>
#include <QTime>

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

// The mail text of `flags` raised on an XOL page, a loop named by `loop`.
QString xolText(const BaseDevice *page, quint32 flags, int loop, const ModemWorkSettings &settings)
{
    std::array<QString, XolInfo::StubCount> stubNames;
    if (auto *xol = qobject_cast<const XolForm *>(page); xol && xol->xolInfo)
        stubNames = xol->xolInfo->stubNames;
    return AlarmText::xol(page->title, flags, loop, stubNames, settings);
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
    queueMail(desc, AlarmText::gateway(page->title, quint32(page->getAlarmFlags()), m_modemWork));
}

void MainWindow::notificationEmailXOL(GatewayDesc *desc)
{
    BaseDevice *page = pageOf(desc, "notificationEmailXOL");
    if (!page || page->getAlarmFlags() == 0)
        return;
    auto *xol = qobject_cast<XolForm *>(page);
    queueMail(desc, xolText(page, quint32(page->getAlarmFlags()), xol ? xol->lastAlarmLoop : -1, m_modemWork));
}

void MainWindow::mailFoldedRaises(GatewayDesc *desc, quint32 causeFlag, int loop, int count, bool standing)
{
    auto *xol = qobject_cast<XolForm *>(pageOf(desc, "mailFoldedRaises"));
    if (!xol || !m_emailActive)
        return;   // the page's own log line tells it
    const int seconds = qMax(1, (xol->alarmRepeatMs + 999) / 1000);
    queueMail(desc, AlarmText::folded(xolText(xol, causeFlag, loop, m_modemWork), count, seconds,
                                      QTime::currentTime(), standing));
}

void MainWindow::queueMail(GatewayDesc *desc, const QString &text)
{
    if (text.isEmpty())
        return;
    // The device by its tree id, the causes by the text that names them.
    m_mails->enqueue(QString::number(desc->tree_id) + QLatin1Char(' ') + text, text);
}

void MainWindow::mailDelivered()
{
    // The way is clear again: the next failure is news.
    m_lastMailNotice.invalidate();
    if (!m_mailStatusText.isEmpty() && statusBar()->currentMessage() == m_mailStatusText)
        statusBar()->clearMessage();
    m_mailStatusText.clear();
}

void MainWindow::mailTryFailed(const QString &detail, int queued, int nextTryMs)
{
    const QString next = QTime::currentTime().addMSecs(nextTryMs).toString(QStringLiteral("HH:mm:ss"));
    noticeMail(tr("Alarm e-mail not sent: %1. Mails waiting: %2, next try at %3.").arg(detail).arg(queued).arg(next),
               false);
}

void MainWindow::mailsGivenUp(int count, const QString &detail)
{
    noticeMail(tr("Alarm e-mails given up after %1 tries: %2. Mails lost: %3.")
                   .arg(m_mails->maxTries())
                   .arg(detail)
                   .arg(count),
               true);
}

void MainWindow::mailQueueOverflowed(int capacity)
{
    noticeMail(tr("Too many alarm e-mails wait for the mail server: the oldest are dropped, "
                  "the latest %1 are kept.")
                   .arg(capacity),
               true);
}

void MainWindow::noticeMail(const QString &text, bool always)
{
    qWarning() << "noticeMail" << text;
    // The status text always shows the latest problem; the tray message
    // for a failed try comes at most once per interval, so that a wrong
    // password does not greet every alarm with a message of its own.
    // Neither waits for the operator.
    m_mailStatusText = text;
    const bool tray = always || !m_lastMailNotice.isValid() || m_lastMailNotice.elapsed() >= MailNoticeIntervalMs;
    showNotice(tr("E-mail notification"), text, tray);
    if (!tray)
        return;
    m_lastMailNotice.start();
    emit mailFailureNotice(text);
}

void MainWindow::showNotice(const QString &title, const QString &text, bool tray)
{
    statusBar()->showMessage(text);
    if (!tray)
        return;
    if (m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        m_trayIcon->showMessage(title, text, QSystemTrayIcon::Warning);
    emit trayNoticeGiven(title, text);
}

void MainWindow::sltDisAlarm(int index)
{
    qCDebug(lcXolClient) << "sltDisAlarm" << "index:" << index;
    m_settingDialog->DisAlarms(index);
}
