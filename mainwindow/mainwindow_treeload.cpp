// Tree load and device-page creation, the reload, and the windows that go
// with a logout.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "alarmsdialog.h"
#include "basedevice.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "logdialog.h"
#include "login.h"
#include "servicetext.h"
#include "settingdialog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <deque>

namespace {

// The tree ids a node names before placement turns them into links.
struct PendingLinks {
    int parent = 0;
    int preceding = 0;
};

// The tree reply as the log shows it: no passwords, and every text of a
// node bounded (the log keeps a part of a huge name, not all of it).
QJsonArray forTheLog(QJsonArray array)
{
    const auto bound = [](QJsonObject &object) {
        bool changed = false;
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it.value().isString() && it.value().toString().size() > ServiceText::MaxLogged) {
                it.value() = ServiceText::logged(it.value().toString());
                changed = true;
            }
        }
        return changed;
    };
    for (int i = 0; i < array.size(); ++i) {
        QJsonObject node = array.at(i).toObject();
        QJsonObject device = node.value(QStringLiteral("<device>")).toObject();
        bool changed = bound(node);
        if (device.contains(QStringLiteral("admin_passwd"))) {
            device.remove(QStringLiteral("admin_passwd"));
            changed = true;
        }
        if (bound(device) || changed) {
            if (node.contains(QStringLiteral("<device>")))
                node.insert(QStringLiteral("<device>"), device);
            array.replace(i, node);
        }
    }
    return array;
}

} // namespace

void MainWindow::connectFormAlarms(BaseDevice *page)
{
    if (!page)
        return;
    connect(page, &BaseDevice::enableAlarm, this, &MainWindow::playAlarm, Qt::UniqueConnection);
    connect(page, &BaseDevice::stpAlarm, this, &MainWindow::stopAlarm, Qt::UniqueConnection);
    connect(page, &BaseDevice::ntAlarm, this, &MainWindow::notAlarm, Qt::UniqueConnection);
}

void MainWindow::getRESTObj_devices(ObjREST *request)
{
    qCDebug(lcXolClient) << "getRESTObj_devices";
    if (!m_loggedIn) {
        qCDebug(lcXolClient) << "no login user";
        return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    m_userId = reply.value(QStringLiteral("userId")).toInt();
    setUsersToolTip(m_userId);
    const QJsonArray array = reply.value(QStringLiteral("array")).toArray();
    qCDebug(lcXolClient) << "get" << forTheLog(array);

    // A reply that arrives without a reload or logout before it (a second
    // login answer, say) must not leave the earlier tree behind. Its pages
    // go before the reference tables they point to.
    if (rootItem || !gatList.isEmpty())
        takeTreeDown();
    gatList.clear();
    releaseRefTables();

    ui->actionLogin->setChecked(true);
    slotTimerStatusAll();

    QHash<GatewayDesc *, PendingLinks> links;
    links.reserve(array.size());
    for (const QJsonValue &value : array) {
        const QJsonObject node = value.toObject();
        // A type the client does not know is refused, never wrapped into one.
        const int type = node.value(QStringLiteral("type")).toInt();
        if (type < DeviceTypeFolder || type > DeviceTypePing) {
            qWarning() << "getRESTObj_devices" << "node of unknown type left out:" << type
                       << "tree_id:" << node.value(QStringLiteral("tree_id")).toInt();
            continue;
        }
        auto *desc = new GatewayDesc;
        desc->tree_id = node.value(QStringLiteral("tree_id")).toInt();
        desc->name = node.value(QStringLiteral("name")).toString();
        desc->type = quint8(type);
        links.insert(desc, {node.value(QStringLiteral("parent")).toInt(),
                            node.value(QStringLiteral("preceding")).toInt()});

        if (BaseDevice *page = DevicePages::create(desc, &m_rest)) {
            const QJsonObject dev = node.value(QStringLiteral("<device>")).toObject();
            desc->form = page;
            desc->device_id = dev.value(QStringLiteral("device_id")).toInt();
            page->device_id = desc->device_id;
            desc->ip = QHostAddress(dev.value(QStringLiteral("ipaddr")).toString());
            desc->descrpt = dev.value(QStringLiteral("descrpt")).toString();
            desc->polled = dev.value(QStringLiteral("stop_comm")).toInt() != 0 ? 1 : 0;
            if (desc->type == DeviceTypeGateway || desc->type == DeviceTypeSfp) {
                desc->admin_name = dev.value(QStringLiteral("admin_name")).toString();
                desc->admin_passwd = dev.value(QStringLiteral("admin_passwd")).toString();
            }
            m_devRole = dev.value(QStringLiteral("dev_role")).toInt();
            page->dev_role = m_devRole;
            DevicePages::prepare(page, desc, m_userId, m_settingDialog);
            connectFormAlarms(page);
        }
        gatList.append(desc);
        qCDebug(lcXolClient) << "getRESTObj_devices" << "ADD name:" << ServiceText::logged(desc->name) << "dev_id:" << desc->device_id
                 << "ip:" << desc->ip << "type:" << desc->type;

        if (constTables || desc->type != DeviceTypeGateway) {
            ui->actionReloadObjects->setEnabled(true);
            setActionEnable(true);
        } else {
            constTables = new GatewayRefTables;
            m_rest.get(ObjREST::create(this, Rest::PathAllowedCodec, &MainWindow::getRESTallowedcodec));
        }
    }
    SetMenuRoles();

    GatewayDesc *top = searchDesc(1);
    if (!top) {
        qCDebug(lcXolClient) << "searchDesc desc == NULL";
        return;
    }
    // The rows are put together off the view and handed to it in one step:
    // a row inserted into a shown tree costs a view update of its own.
    rootItem = new QTreeWidgetItem;
    QFont bold = rootItem->font(0);
    bold.setWeight(75);
    rootItem->setFont(0, bold);
    showRowName(rootItem, top->name);
    mnItem = rootItem;
    top->item = rootItem;
    top->parent = nullptr;
    top->preceding = nullptr;
    gatList.markChanged();

    auto label = [this](GatewayDesc *d, QTreeWidgetItem *row) {
        if (!d->name.isEmpty())
            showRowName(row, d->name);
        if (d->type == DeviceTypeFolder) {
            row->setIcon(0, icon(QStringLiteral("folder")));
        } else {
            row->setIcon(0, icon(QStringLiteral("deviceNormal")));
            showRowToolTip(row, d->descrpt);
        }
        row->setFlags(Qt::ItemFlags(0x2d));
        d->item = row;
    };

    // Placement: a node is placed once its folder and its previous sibling
    // have rows; others are deferred to the end of the list. A pass over
    // the deferred nodes that places none of them ends the placement: their
    // folder or sibling never gets a row (a missing folder, a cycle).
    // The list ends in the order in which the nodes were taken up, deferred
    // ones after those that came before them.
    const QList<GatewayDesc *> incoming = gatList.items();
    std::deque<GatewayDesc *> queue(incoming.cbegin(), incoming.cend());
    QList<GatewayDesc *> ordered;
    ordered.reserve(incoming.size());
    const int n = int(queue.size());
    int k = 0;
    int deferredInARow = 0;
    while (!queue.empty()) {
        GatewayDesc *e = queue.front();
        if (!e) {
            qCDebug(lcXolClient) << "getRESTObj_devices" << "gatList desc == NULL";
            break;
        }
        queue.pop_front();
        auto take = [&] {
            ordered.append(e);
            ++k;
            deferredInARow = 0;
        };
        if (e->tree_id == 1 && e == top) {
            take();
            continue;
        }
        const PendingLinks pl = links.value(e);
        GatewayDesc *f = pl.parent ? searchDesc(pl.parent) : nullptr;
        bool stop = false;
        auto defer = [&] {
            queue.push_back(e);
            if (++deferredInARow > n - k) {
                qWarning() << "getRESTObj_devices" << "nodes without a placed folder or sibling:"
                           << n - k;
                stop = true;
            }
        };
        if (f && !f->item) {
            defer();
            if (stop)
                break;
            continue;
        }
        if (f && pl.preceding == 0) {
            e->parent = f;
            auto *row = new QTreeWidgetItem;
            f->item->insertChild(0, row);
            label(e, row);
            take();
            continue;
        }
        GatewayDesc *s = pl.preceding ? searchDesc(pl.preceding) : nullptr;
        if (s && !s->item) {
            defer();
            if (stop)
                break;
            continue;
        }
        e->parent = f;
        e->preceding = s;
        if (f && (s || pl.preceding)) {
            // A sibling id that names no node cannot order this one: it
            // still shows, at the end of its folder.
            if (!s)
                qWarning() << "getRESTObj_devices" << "tree_id" << e->tree_id
                           << "follows an unknown node" << pl.preceding << "; shown at the end of its folder";
            auto *row = new QTreeWidgetItem;
            f->item->addChild(row);
            label(e, row);
        }
        take();
    }
    // What was never taken up (a broken chain, a null entry) keeps its place
    // behind the rest.
    for (GatewayDesc *e : queue)
        ordered.append(e);
    gatList.clear();
    for (GatewayDesc *e : qAsConst(ordered))
        gatList.append(e);
    // Nodes whose sibling never got a row (a chain that loops, say): shown
    // at the end of their folder when that folder has a row.
    QList<int> unordered;
    for (bool placed = true; placed;) {
        placed = false;
        for (GatewayDesc *e : gatList) {
            if (!e || e->item || e == top)
                continue;
            GatewayDesc *f = searchDesc(links.value(e).parent);
            if (!f || !f->item || f == e)
                continue;
            e->parent = f;
            auto *row = new QTreeWidgetItem;
            f->item->addChild(row);
            label(e, row);
            gatList.markChanged();
            unordered << e->tree_id;
            placed = true;
        }
    }
    if (!unordered.isEmpty())
        qWarning() << "getRESTObj_devices" << "nodes that cannot be ordered, shown at the end of their folder:"
                   << unordered;
    gatList.markChanged();
    ui->treeWidget->addTopLevelItem(rootItem);

    // Links by rows: next, preceding and first_child follow the rows.
    std::function<void(QTreeWidgetItem *)> linkRows = [&](QTreeWidgetItem *row) {
        GatewayDesc *d = searchDescByItem(row);
        if (d) {
            d->first_child = row->childCount() ? searchDescByItem(row->child(0)) : nullptr;
        }
        GatewayDesc *before = nullptr;
        const int children = row->childCount();
        for (int i = 0; i < children; ++i) {
            QTreeWidgetItem *child = row->child(i);
            GatewayDesc *c = searchDescByItem(child);
            if (c) {
                c->preceding = before;
                c->next = nullptr;
                if (before)
                    before->next = c;
            }
            before = c;
            linkRows(child);
        }
    };
    linkRows(rootItem);
    // Every page is named now that the folders are linked: its alarms and
    // questions name the device before the operator ever opens it.
    namePages(top);
    // Every row open, and the columns measured, once for the whole tree
    // (not once per opened folder).
    {
        const QSignalBlocker quiet(ui->treeWidget);
        ui->treeWidget->expandAll();
    }
    ui->treeWidget->resizeColumnToContents(0);
    ui->treeWidget->resizeColumnToContents(1);

    ui->treeWidget->setCurrentItem(rootItem);
    rootItem->setSelected(true);
    updateDeleteAction();
    ui->treeWidget->setFocus();
    if (m_login)
        m_login->setResendDone(false);
    sltGetDevices();
}

void MainWindow::getObjDevice()
{
    qCDebug(lcXolClient) << "getObjDevice";
    m_rest.get(ObjREST::create(this, Rest::PathObjDevice, &MainWindow::getRESTObj_devices));
}

void MainWindow::sltReloadObjects()
{
    qCDebug(lcXolClient) << "sltReloadObjects";
    ui->actionReloadObjects->setEnabled(false);
    takeTreeDown();
    releaseRefTables();
    getObjDevice();
}

void MainWindow::closeAllForm()
{
    if (m_logDialog && m_logDialog->isVisible())
        m_logDialog->close();
    if (m_alarmsDialog && m_alarmsDialog->isVisible())
        m_alarmsDialog->close();
    // The alarms belong to the session: the next login must neither show
    // nor sound the previous one's, also not from a list still on its way.
    dropPendingRequests([](const ObjREST *req) {
        return req->path().startsWith(Rest::PathAlarms) || req->path().startsWith(Rest::PathArchAlarms);
    });
    if (m_alarmsDialog)
        m_alarmsDialog->clearAlarms();
    silenceAlarm("closeAllForm");
    m_alarmHash = 0;
    m_alarmListStale = false;
    m_hashArmed = false;
}

BaseDevice *MainWindow::createXolPage(GatewayDesc *desc)
{
    if (!desc)
        return nullptr;
    BaseDevice *page = DevicePages::createXol(desc, &m_rest);
    page->applySettings(m_settingDialog);
    desc->form = page;
    gatList.markChanged();
    page->savedPos = pos();
    connectFormAlarms(page);
    const ProgramSettings &s = m_settingDialog->settings();
    page->pollInterval = s.flagInterval ? s.commonInterval : s.xolInterval;
    return page;
}
