// The gateway page's side of its subscriber window: opening and closing the
// window, the edit-lock list for the status poll, the reference tables and
// the read from the gateway. The loading of the list, the registration
// refresh and the commit of changes are in gatewayform_subscr.cpp.

#include "gatewayform.h"
#include "clientlog.h"

#include "constants.h"
#include "dialogrunner.h"
#include "gatewaydesc.h"
#include "replystatus.h"
#include "servicetext.h"
#include "signin.h"
#include "sipsubscrib.h"
#include "windowstack.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

SIPSubscrib *gatewayForm::subscriberWindow() const
{
    return const_cast<gatewayForm *>(this)->ensureSubscriberWindow();
}

SIPSubscrib *gatewayForm::ensureSubscriberWindow()
{
    // Made when first needed, with what the page was told for it; never
    // again once the page closed it for good.
    if (m_subscrib || m_subscribClosed)
        return m_subscrib.data();
    m_subscrib = new SIPSubscrib(nullptr);
    m_subscrib->setWindowFlags(m_subscrib->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_subscrib, &SIPSubscrib::sgnSaveSnd, this, &gatewayForm::sltSIPSubscrbChg);
    connect(m_subscrib, &SIPSubscrib::sgnSaveDel, this, &gatewayForm::sltSIPSubscrbDel);
    connect(m_subscrib, &SIPSubscrib::sgnSIPSubscrReload, this, &gatewayForm::sltSIPSubscrReload);
    connect(m_subscrib, &SIPSubscrib::sgnSaveAdd, this, &gatewayForm::sltSIPSubscrbAdd);
    connect(m_subscrib, &SIPSubscrib::sgnClose, this, &gatewayForm::sltCloseSIPSubscr);
    m_subscrib->setReadOnly(m_subscribReadOnly);
    m_subscrib->constSubs = m_subscribConstTables;
    m_subscrib->sipSubs = m_subscribOwnTables;
    return m_subscrib.data();
}

QJsonArray gatewayForm::getLockSubs() const
{
    QJsonArray ids;
    if (!m_subscrib) {
        qCDebug(lcXolClient) << "getLockSubs" << "NULL";
        return ids;
    }
    for (qint64 id : qAsConst(m_subscrib->listPhId))
        ids.append(QJsonValue(id));
    return ids;
}

void gatewayForm::setConstSIPSubscribDATA(GatewayRefTables *tables)
{
    qCDebug(lcXolClient) << "setConstSIPSubscribDATA" << static_cast<void *>(tables);
    m_subscribConstTables = tables;
    if (m_subscrib)
        m_subscrib->constSubs = tables;
}

void gatewayForm::setSIPSubscribDATA(GatewayRefTables *tables)
{
    qCDebug(lcXolClient) << "setSIPSubscribDATA" << static_cast<void *>(tables);
    m_subscribOwnTables = tables;
    if (m_subscrib)
        m_subscrib->sipSubs = tables;
}

void gatewayForm::sltSIPSubscriber()
{
    if (!m_accessible) {
        // The box runs a nested event loop in which the page may go away.
        QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Warning, tr("Warning"),
                                                    tr("Device not accessible!"), QMessageBox::Ok, this);
        DialogRunner::exec(box);
        delete box.data();
        return;
    }
    if (!ensureSubscriberWindow()) {
        qCDebug(lcXolClient) << "sltSIPSubscriber" << "no subscriber window";
        return;
    }
    sltSIPSubscrReload();
    m_subscrib->setWindowTitle(tr("SIP Subscribers on ") + ServiceText::bounded(deviceName()));
    if (m_subscrib->isMinimized())
        m_subscrib->setWindowState((m_subscrib->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    else if (m_subscrib->isVisible())
        m_subscrib->setWindowState(m_subscrib->windowState() | Qt::WindowActive);
    else
        m_subscrib->show();
    WindowStack::bringForward(m_subscrib);
}

void gatewayForm::sltCloseSIPSubscr()
{
    if (!desc) {
        qCDebug(lcXolClient) << "sltCloseSIPSubscr" << "desc = 0";
        return;
    }
    desc->subs_open = 0;
}

void gatewayForm::sltReloadSIPsubscrib()
{
    qCDebug(lcXolClient) << "sltReloadSIPsubscrib";
    ensureForm();
    ui->toolButton_reloadSIP->setEnabled(false);
    sendGet(Rest::PathGwReadSubscrib, &gatewayForm::getRESTsubscribRead,
            tr("\"%1\": reading the subscribers from the gateway").arg(ServiceText::bounded(deviceName(), 120)));
    QTimer::singleShot(m_delays.reloadSipLockMs, this, [this] { ui->toolButton_reloadSIP->setEnabled(true); });
}

void gatewayForm::getRESTsubscribRead(ObjREST *request)
{
    qCDebug(lcXolClient) << "gatewayForm::" << "getRESTsubscribRead" << request->body.size();
    // The reply carries nothing to show; a refusal, a named error or a
    // failed transfer means the gateway was not asked, and the operator
    // would wait in vain.
    const ReplyStatus::Reply reply = ReplyStatus::classify(request->body);
    const bool notAsked = reply.outcome == ReplyStatus::Outcome::Refused
                          || reply.outcome == ReplyStatus::Outcome::Denied
                          || reply.outcome == ReplyStatus::Outcome::NoAnswer
                          || reply.object.contains(QStringLiteral("error"));
    if (!notAsked)
        return;
    qWarning() << "getRESTsubscribRead" << "the read from the gateway was not started:"
               << (reply.word.isEmpty() ? QStringLiteral("no answer") : reply.word);
    // Told again, after the request it is about, when the end of the
    // sign-in closes it unanswered.
    const QString text = tr("The gateway could not be asked to read its subscribers again.");
    SignIn::tellOutcome(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, nullptr,
                        QStringLiteral("%1 (%2)").arg(request->change, text));
}

void gatewayForm::sltSIPSubscrbItmChng(int row)
{
    qCDebug(lcXolClient) << "sltSIPSubscrbItmChng" << row;
}
