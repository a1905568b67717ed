// The main window's side of alarm notifications: the e-mail text of a
// device's raised causes, the mail queue and its hand-over to Smtp, and the
// alarm window's pause choice passed on to the settings dialog.

#include "mainwindow.h"

#include "alarmtext.h"
#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "settingdialog.h"
#include "smtp.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QDebug>

#include <array>

namespace {

// The page of a device, or null with the diagnostic of the operation.
BaseDevice *pageOf(GatewayDesc *desc, const char *operation)
{
    if (!desc) {
        qDebug() << operation << "desc = NULL";
        return nullptr;
    }
    if (!desc->form) {
        qDebug() << operation << "form = NULL";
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
    if (mailQueue.isEmpty())
        return;
    const int port = m_modemWork.smtp_port.toInt();   // 0 when it is no number
    auto *smtp = new Smtp(m_modemWork.smtp_username, m_modemWork.smtp_password,
                          m_modemWork.smtp_server, port, SmtpTimeoutMs);
    connect(smtp, &Smtp::status, this, &MainWindow::sltMailStatus);
    const QString text = mailQueue.takeFirst();
    smtp->sendMail(m_modemWork.smtp_username, m_modemWork.smtp_recipient,
                   QStringLiteral("Trellisview"), text);
}

void MainWindow::sltMailStatus(const QString &text)
{
    Q_UNUSED(text)
}

void MainWindow::sltDisAlarm(int index)
{
    qDebug() << "sltDisAlarm" << "index:" << index;
    m_settingDialog->DisAlarms(index);
}
