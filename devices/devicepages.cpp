#include "devicepages.h"

#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "pingform.h"
#include "sipsubscrib.h"
#include "xolform.h"

#include <QDebug>
#include <QJsonArray>

namespace DevicePages {

BaseDevice *create(GatewayDesc *desc, c_rest *rest)
{
    if (!desc)
        return nullptr;
    switch (desc->type) {
    case DeviceTypeGateway:
    case DeviceTypeSfp: {
        auto *page = new gatewayForm(desc, rest);
        // Every gateway page has its own reference tables, filled when its
        // subscribers are loaded.
        if (!page->sipSbsrData)
            page->sipSbsrData = new GatewayRefTables;
        return page;
    }
    case DeviceTypeXol2:
    case DeviceTypeXol3:
        return createXol(desc, rest);
    case DeviceTypePing:
        return new PingForm(desc, rest);
    default:
        return nullptr;
    }
}

BaseDevice *createXol(GatewayDesc *desc, c_rest *rest)
{
    return new XolForm(desc, rest);
}

void prepare(BaseDevice *page, GatewayDesc *desc, int userId, SettingDialog *settings)
{
    if (!page || !desc)
        return;
    if (auto *gateway = qobject_cast<gatewayForm *>(page)) {
        gateway->enToolButton(userId);
        gateway->applySettings(settings);
        if (desc->type == DeviceTypeSfp)
            gateway->setViewSFP();
        return;
    }
    if (auto *xol = qobject_cast<XolForm *>(page))
        xol->enToolButton(userId);
    page->applySettings(settings);
}

void setConstTables(BaseDevice *page, GatewayRefTables *tables)
{
    if (auto *gateway = qobject_cast<gatewayForm *>(page))
        gateway->setConstSIPSubscribDATA(tables);
}

void setAccessible(BaseDevice *page, bool accessible)
{
    if (auto *gateway = qobject_cast<gatewayForm *>(page))
        gateway->setAccessible(accessible);
}

void clearDevParams(BaseDevice *page)
{
    if (auto *gateway = qobject_cast<gatewayForm *>(page))
        gateway->clearDevParams();
}

QJsonArray lockedSubscribers(BaseDevice *page)
{
    auto *gateway = qobject_cast<gatewayForm *>(page);
    return gateway ? gateway->getLockSubs() : QJsonArray();
}

void handleSubsLockReply(BaseDevice *page, const QJsonObject &reply)
{
    auto *gateway = qobject_cast<gatewayForm *>(page);
    if (!gateway)
        return;
    if (reply.value(QStringLiteral("reg")).toString() == QLatin1String("read"))
        gateway->sltSIPSubscrReg();
    SIPSubscrib *window = gateway->subscriberWindow();
    if (!window)
        return;
    const QString status = reply.value(QStringLiteral("status")).toString();
    if (status == QLatin1String("ok")) {
        window->setWaitLock(false);
    } else if (status == QLatin1String("lock")) {
        // A new subscriber has no id yet (0): a lock whose id cannot be
        // read names none of the window's subscribers, and must not end
        // the operator's Add as if it named the new one.
        const qint64 id = SubscrJson::id(reply, QStringLiteral("ph_id"));
        if (id > 0)
            window->showLockSubscr(id);
        else
            qWarning() << "lock" << "reply without a readable ph_id; no subscriber is told as taken";
    } else if (status == QLatin1String("read")) {
        // The list changed on the service: reload it, unless that would
        // throw away what the operator is editing, deleting or adding (a
        // deletion keeps its ids in the lock list until it is committed).
        if (window->listPhId.isEmpty() && !window->flgAdd)
            window->sltButtonReload();
    }
}

void setXolLostView(BaseDevice *page, bool lost)
{
    auto *xol = qobject_cast<XolForm *>(page);
    if (!xol || xol->pagesShown != lost)
        return;
    xol->clear_devparams(lost);
    xol->pagesShown = !lost;
}

void showXolLostAgain(BaseDevice *page)
{
    auto *xol = qobject_cast<XolForm *>(page);
    if (!xol)
        return;
    if (xol->pagesShown) {
        xol->pagesShown = false;
        xol->lostViewHidden = true;
    }
    xol->clear_devparams(true);
}

} // namespace DevicePages
