#include "devicepages.h"

#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "pingform.h"
#include "xolform.h"

#include <QJsonArray>

namespace DevicePages {

BaseDevice *create(GatewayDesc *desc, c_rest *rest)
{
    if (!desc)
        return nullptr;
    switch (desc->type) {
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
    if (auto *xol = qobject_cast<XolForm *>(page))
        xol->enToolButton(userId);
    page->applySettings(settings);
}

void setConstTables(BaseDevice *page, GatewayRefTables *tables)
{
    Q_UNUSED(page)
    Q_UNUSED(tables)
}

void setAccessible(BaseDevice *page, bool accessible)
{
    Q_UNUSED(page)
    Q_UNUSED(accessible)
}

void clearDevParams(BaseDevice *page)
{
    Q_UNUSED(page)
}

QJsonArray lockedSubscribers(BaseDevice *page)
{
    Q_UNUSED(page)
    return QJsonArray();
}

void handleSubsLockReply(BaseDevice *page, const QJsonObject &reply)
{
    Q_UNUSED(page)
    Q_UNUSED(reply)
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
