// The status poll: every 2000 ms the state of every device, spread over the
// descriptors, the tree, the device tabs, the pages, the alarm window and
// the users and subscriber windows.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "alarmsdialog.h"
#include "basedevice.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "devicetab.h"
#include "mtreewidget.h"
#include "replylog.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "settingdialog.h"
#include "usersdialog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTimer>
#include <QTreeWidgetItem>

namespace {
constexpr int StatusIntervalMs = 2000;

// Every poll repeats the state of every device; a row whose icon or tool
// tip is already the one shown is left alone, so that only the rows that
// changed cost a view update.
void showRowIcon(QTreeWidgetItem *row, const QIcon &icon)
{
    if (row->icon(0).cacheKey() != icon.cacheKey())
        row->setIcon(0, icon);
}
} // namespace

void MainWindow::createStatusTimer()
{
    if (m_statusTimer)
        return;
    m_statusTimer = new QTimer;
    connect(m_statusTimer, &QTimer::timeout, this, &MainWindow::slotTimerStatusAll);
}

void MainWindow::slotTimerStatusAll()
{
    if (!m_polling) {
        m_statusTimer->stop();
        qCDebug(lcXolClient) << __FILE__ << __LINE__ << "slotTimerStatusAll" << "stop";
        return;
    }
    // Requests the client let go of unanswered would pile up otherwise.
    releaseUnanswered();
    if (!m_settingDialog->isStatusReadDisabled() && m_loggedIn)
        m_rest.get(ObjREST::create(this, Rest::PathDevicesStatus, &MainWindow::getRESTStatusAll));
    if (!m_statusTimer->isActive())
        m_statusTimer->start(StatusIntervalMs);
}

void MainWindow::applyGatewayStatus(GatewayDesc *desc, int shown)
{
    if (!desc->item)
        return;
    if (shown < DeviceStatusAlarm || shown > DeviceStatusBadLogin) {
        qCDebug(lcXolClient) << __FILE__ << __LINE__ << "Unknown dev status" << shown;
        return;
    }
    static const char *const icons[] = {"deviceAlarm", "deviceNormal", "noConnection", "notPolled",
                                        "badLogin"};
    const bool accessible = shown != DeviceStatusNoConnection && shown != DeviceStatusBadLogin;
    if (desc->form) {
        DevicePages::setAccessible(desc->form, accessible);
        if (!accessible)
            DevicePages::clearDevParams(desc->form);
    }
    showRowIcon(desc->item, icon(QLatin1String(icons[shown])));
    if (shown == DeviceStatusBadLogin)
        showRowToolTip(desc->item, desc->descrpt, tr(" Bad login or password!"));
}

void MainWindow::applyXolStatus(GatewayDesc *desc, int shown)
{
    if (!desc->item)
        return;
    if (shown < DeviceStatusAlarm || shown > DeviceStatusNeedUpdate) {
        qCDebug(lcXolClient) << __FILE__ << __LINE__ << "Unknown dev status" << shown;
        return;
    }
    BaseDevice *page = desc->form;
    auto normalView = [page] { DevicePages::setXolLostView(page, false); };
    auto lostView = [page] { DevicePages::setXolLostView(page, true); };
    switch (shown) {
    case DeviceStatusAlarm:
        normalView();
        if (page)
            page->statusFlags = 0;
        showRowIcon(desc->item, icon(QStringLiteral("deviceAlarm")));
        break;
    case DeviceStatusNormal:
        normalView();
        if (page)
            page->statusFlags &= ~quint32(DeviceFlagConnectionLost);   // connected again
        showRowIcon(desc->item, icon(QStringLiteral("deviceNormal")));
        break;
    case DeviceStatusNoConnection:
        if (page) {
            page->statusFlags |= DeviceFlagConnectionLost;
            DevicePages::showXolLostAgain(page);
        }
        showRowIcon(desc->item, icon(QStringLiteral("noConnectionXol")));
        break;
    case DeviceStatusNotPolled:
        normalView();
        if (page)
            page->statusFlags &= ~quint32(DeviceFlagConnectionLost);
        showRowIcon(desc->item, icon(QStringLiteral("notPolled")));
        break;
    case DeviceStatusBadLogin:
        lostView();
        showRowIcon(desc->item, icon(QStringLiteral("badLogin")));
        showRowToolTip(desc->item, desc->descrpt, tr(" Bad login or password!"));
        break;
    case DeviceStatusWrongType:
        showRowIcon(desc->item, icon(QStringLiteral("unknown")));
        showRowToolTip(desc->item, desc->descrpt, tr(" Wrong Type or Unknown device"));
        break;
    case DeviceStatusNeedUpdate:
        lostView();
        showRowIcon(desc->item, icon(QStringLiteral("needUpdate")));
        showRowToolTip(desc->item, desc->descrpt, tr(" Need update"));
        break;
    default:
        break;
    }
}

void MainWindow::getRESTStatusAll(ObjREST *request)
{
    const QJsonArray array = QJsonDocument::fromJson(request->body).array();
    qCDebug(lcXolClient) << "getRESTStatusAll" << array;
    bool newAlarms = false;
    // A reply may change rows all over the tree.
    if (!array.isEmpty())
        ui->treeWidget->deferLayout();
    // Ids the tree does not hold, and states that cannot be read, are
    // reported once per reply.
    int unknownIds = 0;
    QString firstUnknown;
    int unreadStates = 0;
    QString firstUnread;
    // An open subscriber window's lock is renewed once per reply, however
    // often the reply names its gateway.
    QSet<const GatewayDesc *> locksRenewed;

    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        if (element.contains(QStringLiteral("alarm_id_hash"))) {
            // The alarm element is never a device element, armed or not.
            bool ok = false;
            const uint hash = element.value(QStringLiteral("alarm_id_hash")).toString().toUInt(&ok);
            if (ok && hash != 0 && m_hashArmed && hash != m_alarmHash) {
                m_alarmHash = hash;
                newAlarms = true;
            }
            continue;
        }
        // An element that names no device is about none (not device 0).
        const QJsonValue idValue = element.value(QStringLiteral("dev_id"));
        if (!idValue.isDouble()) {
            qCDebug(lcXolClient) << __FILE__ << __LINE__ << "getRESTStatusAll" << "element without dev_id";
            continue;
        }
        // A fraction or a number out of range names no device either; nor
        // does 0, the id of a device the service has not given one yet.
        const int devId = jsonDeviceId(idValue);
        GatewayDesc *desc = devId > 0 ? searchDescByDevId(devId) : nullptr;
        if (!desc) {
            if (unknownIds++ == 0)
                firstUnknown = idValue.toVariant().toString();
            continue;
        }
        // A state that cannot be read says nothing about the device: taken
        // as 0 it would show the device in alarm. The row stays as it is.
        const QJsonValue statusValue = element.value(QStringLiteral("status"));
        const std::optional<int> status = JsonNumber::toInt(statusValue);
        if (!status) {
            if (unreadStates++ == 0)
                firstUnread = QStringLiteral("dev_id %1 status %2").arg(devId).arg(jsonForLog(statusValue));
            continue;
        }
        desc->status = *status;
        const int shown = desc->polled ? desc->status : int(DeviceStatusNotPolled);
        m_devTab->setTabIconByState(desc);
        switch (desc->type) {
        case DeviceTypeGateway:
        case DeviceTypeSfp:
            applyGatewayStatus(desc, shown);
            if (m_loggedIn && desc->subs_open && desc->form && !locksRenewed.contains(desc)) {
                locksRenewed.insert(desc);
                sendSubsLock(desc);
            }
            break;
        case DeviceTypeXol2:
        case DeviceTypeXol3:
            applyXolStatus(desc, shown);
            break;
        case DeviceTypePing:
            if (desc->item && shown == DeviceStatusNormal)
                showRowIcon(desc->item, icon(QStringLiteral("pingOk")));
            else if (desc->item && shown == DeviceStatusNoConnection)
                showRowIcon(desc->item, icon(QStringLiteral("pingFail")));
            else if (shown < DeviceStatusAlarm || shown > DeviceStatusNeedUpdate)
                qCDebug(lcXolClient) << __FILE__ << __LINE__ << "Unknown dev status" << shown;
            break;
        default:
            break;
        }
    }

    if (unknownIds == 1) {
        qCDebug(lcXolClient) << __FILE__ << __LINE__ << "getRESTStatusAll" << "desc = 0, dev_id:"
                             << qPrintable(firstUnknown);
    } else if (unknownIds > 1) {
        qCDebug(lcXolClient) << __FILE__ << __LINE__ << "getRESTStatusAll" << "desc = 0, dev_id:"
                             << qPrintable(firstUnknown) << "and" << unknownIds - 1 << "more ids of this reply";
    }

    if (unreadStates == 1) {
        qWarning().noquote() << "getRESTStatusAll" << "a state that cannot be read, element skipped:" << firstUnread;
    } else if (unreadStates > 1) {
        qWarning().noquote() << "getRESTStatusAll" << "states that cannot be read, elements skipped:" << firstUnread
                             << "and" << unreadStates - 1 << "more of this reply";
    }

    int tab = 0;
    if (m_loggedIn && m_usersDialog && m_usersDialog->getActiveTab(&tab)) {
        qCDebug(lcXolClient) << "=> send getRESTUserState";
        m_rest.get(ObjREST::create(this, Rest::PathUsersState, &MainWindow::getRESTUserState));
    }

    // New alarms, the event-kind chain, uncontrolled alarms and the sound.
    alarmsAfterStatus(newAlarms);
}

void MainWindow::sendSubsLock(GatewayDesc *desc)
{
    QJsonObject body;
    body.insert(QStringLiteral("list_ph_id"), DevicePages::lockedSubscribers(desc->form));
    ObjREST *req = ObjREST::create(this, Rest::PathSubsLock.arg(uint(desc->device_id)),
                                   &MainWindow::putRESTSubsLock);
    req->device = desc;
    // A renewal lost in transfer or to an ended session leaves the request:
    // the next status reply renews the lock again, and none are kept
    // waiting meanwhile.
    req->setFailHandler(&MainWindow::putRESTSubsLock);
    req->setExpiredHandler(&MainWindow::putRESTSubsLock);
    m_rest.put(req, QJsonDocument(body));
}

void MainWindow::putRESTSubsLock(ObjREST *request)
{
    if (request->body.isEmpty())
        qWarning() << "putRESTSubsLock" << "the lock renewal failed in transfer:" << request->path();
    GatewayDesc *desc = request->device;
    if (!desc || !gatList.contains(desc)) {
        qCDebug(lcXolClient) << "desc=NULL";
        return;
    }
    if (!desc->form) {
        qCDebug(lcXolClient) << "form=NULL";
        return;
    }
    DevicePages::handleSubsLockReply(desc->form, QJsonDocument::fromJson(request->body).object());
}
