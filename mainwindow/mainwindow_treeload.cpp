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
#include "devicetab.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "jsonnumber.h"
#include "logdialog.h"
#include "login.h"
#include "replylog.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "xolform.h"

#include <QDebug>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalBlocker>
#include <QTreeWidgetItem>

#include <deque>

namespace {

// The tree ids a node names before placement turns them into links. A
// value that cannot be read is kept as NoTreeId, which names no node: the
// node is then shown as one whose folder or sibling is unknown (never as a
// first child, which "preceding" 0 means).
constexpr int NoTreeId = -1;
struct PendingLinks {
    int parent = 0;
    int preceding = 0;
};

PendingLinks readLinks(const QJsonObject &node)
{
    return {JsonNumber::toInt(node.value(QStringLiteral("parent")), 0).value_or(NoTreeId),
            JsonNumber::toInt(node.value(QStringLiteral("preceding")), 0).value_or(NoTreeId)};
}

// What one tree reply did to some of its nodes, for one reason: written
// as one line for the whole reply, with the first items and how many more.
// The items are tree ids, or texts naming a node and its value.
void writeItems(QDebug &line, const QVector<int> &treeIds)
{
    line << "tree_id:" << treeIds;
}

void writeItems(QDebug &line, const QVector<QString> &where)
{
    line << "-" << QStringList(where.toList()).join(QStringLiteral(", "));
}

template <typename Item>
class ReplyNote
{
public:
    explicit ReplyNote(const char *what)
        : m_what(what)
    {
    }

    void add(const Item &item)
    {
        if (m_items.size() < Shown)
            m_items.append(item);
        ++m_count;
    }

    void write() const
    {
        if (m_count == 0)
            return;
        QDebug line = qWarning().noquote();
        line << "getRESTObj_devices" << m_what << m_count;
        writeItems(line, m_items);
        if (m_count > m_items.size())
            line << "and" << m_count - m_items.size() << "more";
    }

private:
    static constexpr int Shown = 20;
    const char *m_what;
    QVector<Item> m_items;
    int m_count = 0;
};

// The values of one tree reply that could not be read.
using UnreadNote = ReplyNote<QString>;

// Where an unreadable value of a node stands: the node's place in the
// array, the member and the value as the reply gave it.
QString unreadAt(int position, const char *key, const QJsonValue &value)
{
    return QStringLiteral("node %1 %2: %3").arg(position).arg(QLatin1String(key), jsonForLog(value));
}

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

// The nodes of one reply that were shown elsewhere than the reply puts
// them.
using PlacementNote = ReplyNote<int>;

// Gives every node of a tree reply its row, in time linear in the nodes
// whatever the order of the array. A node goes under its folder once the
// folder has a row: the first child in front of the folder's rows, any
// other once its previous sibling has a row, after the rows already there,
// so that a folder's rows follow the "preceding" chain. A node whose folder
// or sibling has no row yet waits on that node and is placed when it gets
// one. What the chain cannot place is still shown, each kind with one log
// line: a node after a sibling the reply does not hold at the end of its
// folder; a node whose folder the reply does not hold under the top folder;
// nodes whose siblings name each other in a circle at the end of their
// folder; folders that enclose each other in a circle under the top folder.
class TreePlacement
{
public:
    using Label = std::function<void(GatewayDesc *, QTreeWidgetItem *)>;

    TreePlacement(const GatewayList &list, const QVector<PendingLinks> &links, GatewayDesc *top,
                  const Label &label)
        : m_nodes(list.items())
        , m_top(top)
        , m_label(label)
    {
        const int n = m_nodes.size();
        QHash<const GatewayDesc *, int> position;
        position.reserve(n);
        for (int i = n - 1; i >= 0; --i)
            position.insert(m_nodes.at(i), i);
        m_folder.assign(size_t(n), -1);
        m_sibling.assign(size_t(n), -1);
        m_firstChild.assign(size_t(n), false);
        m_siblingUnknown.assign(size_t(n), false);
        m_firstWaiter.assign(size_t(n), -1);
        m_lastWaiter.assign(size_t(n), -1);
        m_nextWaiter.assign(size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            GatewayDesc *e = m_nodes.at(i);
            if (!e || e == top || i >= links.size())
                continue;
            const PendingLinks &pl = links.at(i);
            const GatewayDesc *f = pl.parent ? list.byTreeId(pl.parent) : nullptr;
            const GatewayDesc *s = pl.preceding ? list.byTreeId(pl.preceding) : nullptr;
            if (f && f != e)
                m_folder[size_t(i)] = position.value(f);
            m_firstChild[size_t(i)] = pl.preceding == 0;
            if (s && s != e)
                m_sibling[size_t(i)] = position.value(s);
            else
                m_siblingUnknown[size_t(i)] = pl.preceding != 0;
        }
    }

    // Places every node; returns the nodes in the order they were placed,
    // the top node where the array has it.
    QList<GatewayDesc *> run()
    {
        const int n = m_nodes.size();
        m_order.reserve(n);
        for (int i = 0; i < n; ++i) {
            if (m_nodes.at(i) == m_top)
                m_order.append(m_top);
            else
                attempt(i);
            drain();
        }
        // Nodes the chain cannot place, and the nodes waiting on them.
        for (size_t a = 0, b = 0; a < m_afterUnknown.size() || b < m_inUnknownFolder.size();) {
            if (a < m_afterUnknown.size()) {
                const int i = m_afterUnknown[a++];
                place(i, m_nodes.at(m_folder[size_t(i)]), false, &m_afterUnknownNote);
            } else {
                place(m_inUnknownFolder[b++], m_top, false, &m_unknownFolderNote);
            }
            drain();
        }
        // Circles: siblings are no longer waited for, and a folder that
        // still has no row goes under the top folder.
        m_lenient = true;
        std::fill(m_firstWaiter.begin(), m_firstWaiter.end(), -1);
        std::fill(m_lastWaiter.begin(), m_lastWaiter.end(), -1);
        for (int i = 0; i < n; ++i) {
            attempt(i);
            drain();
        }
        for (int i = 0; i < n; ++i) {
            if (m_nodes.at(i) && !m_nodes.at(i)->item)
                place(i, m_top, false, &m_foldersInCircleNote);
            drain();
        }
        m_afterUnknownNote.write();
        m_unknownFolderNote.write();
        m_unorderedNote.write();
        m_foldersInCircleNote.write();
        return m_order;
    }

private:
    void attempt(int i)
    {
        GatewayDesc *e = m_nodes.at(i);
        if (!e || e->item || e == m_top)
            return;
        const int f = m_folder[size_t(i)];
        if (f < 0) {
            if (!m_lenient)
                m_inUnknownFolder.push_back(i);
            return;
        }
        GatewayDesc *folder = m_nodes.at(f);
        if (!folder->item) {
            wait(f, i);
            return;
        }
        if (m_firstChild[size_t(i)]) {
            place(i, folder, true, m_lenient ? &m_unorderedNote : nullptr);
            return;
        }
        if (!m_lenient) {
            const int s = m_sibling[size_t(i)];
            if (s >= 0 && !m_nodes.at(s)->item) {
                wait(s, i);
                return;
            }
            if (m_siblingUnknown[size_t(i)]) {
                m_afterUnknown.push_back(i);
                return;
            }
        }
        place(i, folder, false, m_lenient ? &m_unorderedNote : nullptr);
    }

    void wait(int on, int i)
    {
        m_nextWaiter[size_t(i)] = -1;
        if (m_lastWaiter[size_t(on)] < 0)
            m_firstWaiter[size_t(on)] = i;
        else
            m_nextWaiter[size_t(m_lastWaiter[size_t(on)])] = i;
        m_lastWaiter[size_t(on)] = i;
    }

    void place(int i, GatewayDesc *folder, bool first, PlacementNote *note)
    {
        GatewayDesc *e = m_nodes.at(i);
        if (e->item)
            return;
        auto *row = new QTreeWidgetItem;
        if (first)
            folder->item->insertChild(0, row);
        else
            folder->item->addChild(row);
        e->parent = folder;
        m_label(e, row);
        m_order.append(e);
        if (note)
            note->add(e->tree_id);
        // Whatever waited on this node is tried again, in the order it came.
        for (int w = m_firstWaiter[size_t(i)]; w >= 0; w = m_nextWaiter[size_t(w)])
            m_ready.push_back(w);
        m_firstWaiter[size_t(i)] = m_lastWaiter[size_t(i)] = -1;
    }

    void drain()
    {
        while (!m_ready.empty()) {
            const int i = m_ready.front();
            m_ready.pop_front();
            attempt(i);
        }
    }

    const QList<GatewayDesc *> m_nodes;
    GatewayDesc *const m_top;
    const Label m_label;
    std::vector<int> m_folder, m_sibling;     // positions in m_nodes, -1 for none
    std::vector<bool> m_firstChild, m_siblingUnknown;
    std::vector<int> m_firstWaiter, m_lastWaiter, m_nextWaiter;
    std::deque<int> m_ready;
    std::vector<int> m_afterUnknown, m_inUnknownFolder;
    bool m_lenient = false;
    QList<GatewayDesc *> m_order;
    PlacementNote m_afterUnknownNote{"nodes that follow an unknown node, shown at the end of their folder:"};
    PlacementNote m_unknownFolderNote{"nodes whose folder is unknown, shown under the top folder:"};
    PlacementNote m_unorderedNote{"nodes that cannot be ordered, shown at the end of their folder:"};
    PlacementNote m_foldersInCircleNote{"folders that enclose each other, shown under the top folder:"};
};

} // namespace

void MainWindow::connectFormAlarms(BaseDevice *page)
{
    if (!page)
        return;
    connect(page, &BaseDevice::enableAlarm, this, &MainWindow::playAlarm, Qt::UniqueConnection);
    connect(page, &BaseDevice::stpAlarm, this, &MainWindow::stopAlarm, Qt::UniqueConnection);
    connect(page, &BaseDevice::ntAlarm, this, &MainWindow::notAlarm, Qt::UniqueConnection);
    if (auto *xol = qobject_cast<XolForm *>(page)) {
        connect(xol, &XolForm::raisesFolded, this, &MainWindow::mailFoldedRaises, Qt::UniqueConnection);
        connect(xol, &XolForm::causesChanged, this, &MainWindow::showCauses, Qt::UniqueConnection);
    }
}

void MainWindow::getRESTObj_devices(ObjREST *request)
{
    qCDebug(lcXolClient) << "getRESTObj_devices";
    if (!m_loggedIn) {
        qCDebug(lcXolClient) << "no login user";
        return;
    }
    // Only an object with a node list is a tree. An empty body (the GET
    // failed), a page of markup, an error object or anything else is no
    // tree: the operator is told and may load it again.
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    const QJsonObject reply = doc.object();
    // The logged-in user's id: a reply without a usable one gives no id
    // (0), and with it no administrator's rights.
    const QJsonValue userValue = reply.value(QStringLiteral("userId"));
    const std::optional<int> userId = JsonNumber::toInt(userValue, 1);
    m_userId = userId.value_or(0);
    setUsersToolTip(m_userId);
    if (!doc.isObject() || !reply.value(QStringLiteral("array")).isArray()) {
        treeLoadFailed(request->body.trimmed().isEmpty() ? "no reply" : "no node list in the reply");
        return;
    }
    if (!userId) {
        qWarning().noquote() << "getRESTObj_devices" << "the reply gives no usable user id, taken as none (no rights):"
                             << jsonForLog(userValue);
    }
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

    // A node whose type or tree id cannot be read is left out: taken as 0
    // it would be a folder or a node keyed 0. A device whose device id
    // cannot be read (or is 0) has no device record the client knows of:
    // it is shown, so that it can be seen and deleted, but it answers to
    // no device id. A device flag that cannot be read keeps its safe
    // default: polled (its state as the service reports it) and no role.
    UnreadNote leftOut("nodes left out, their type or tree_id cannot be read:");
    UnreadNote noRecord("devices without a usable device_id, shown without a device record:");
    UnreadNote defaulted("device values that cannot be read, polled and no role assumed:");

    // The links of each node, at its place in the list.
    QVector<PendingLinks> links;
    links.reserve(array.size());
    bool actionsEnabled = false;    // a node that is no first gateway enables the actions
    for (int position = 0; position < array.size(); ++position) {
        const QJsonObject node = array.at(position).toObject();
        const QJsonValue typeValue = node.value(QStringLiteral("type"));
        const QJsonValue treeIdValue = node.value(QStringLiteral("tree_id"));
        const std::optional<int> type = JsonNumber::toInt(typeValue);
        const std::optional<int> treeId = JsonNumber::toInt(treeIdValue, 1);
        if (!type) {
            leftOut.add(unreadAt(position, "type", typeValue));
            continue;
        }
        if (!treeId) {
            leftOut.add(unreadAt(position, "tree_id", treeIdValue));
            continue;
        }
        // A type the client does not know is refused, never wrapped into one.
        if (*type < DeviceTypeFolder || *type > DeviceTypePing) {
            qWarning() << "getRESTObj_devices" << "node of unknown type left out:" << *type << "tree_id:" << *treeId;
            continue;
        }
        const QJsonObject dev = node.value(QStringLiteral("<device>")).toObject();
        std::optional<int> deviceId;
        if (*type != DeviceTypeFolder) {
            const QJsonValue idValue = dev.value(QStringLiteral("device_id"));
            deviceId = JsonNumber::toInt(idValue, 1);
            if (!deviceId)
                noRecord.add(unreadAt(position, "device_id", idValue));
        }
        auto *desc = new GatewayDesc;
        desc->tree_id = *treeId;
        desc->name = node.value(QStringLiteral("name")).toString();
        desc->type = quint8(*type);

        if (BaseDevice *page = DevicePages::create(desc, &m_rest)) {
            desc->form = page;
            desc->device_id = deviceId.value_or(0);
            page->device_id = desc->device_id;
            desc->ip = QHostAddress(dev.value(QStringLiteral("ipaddr")).toString());
            desc->descrpt = dev.value(QStringLiteral("descrpt")).toString();
            const QJsonValue stopValue = dev.value(QStringLiteral("stop_comm"));
            if (const std::optional<int> stopComm = JsonNumber::toInt(stopValue))
                desc->polled = *stopComm != 0 ? 1 : 0;
            else
                defaulted.add(QStringLiteral("tree_id %1 stop_comm: %2").arg(desc->tree_id).arg(jsonForLog(stopValue)));
            if (desc->type == DeviceTypeGateway || desc->type == DeviceTypeSfp) {
                desc->admin_name = dev.value(QStringLiteral("admin_name")).toString();
                desc->admin_passwd = dev.value(QStringLiteral("admin_passwd")).toString();
            }
            const QJsonValue roleValue = dev.value(QStringLiteral("dev_role"));
            const std::optional<int> role = JsonNumber::toInt(roleValue, 0);
            if (!role)
                defaulted.add(QStringLiteral("tree_id %1 dev_role: %2").arg(desc->tree_id).arg(jsonForLog(roleValue)));
            m_devRole = role.value_or(DeviceRoleNone);
            page->dev_role = m_devRole;
            DevicePages::prepare(page, desc, m_userId, m_settingDialog);
            connectFormAlarms(page);
        }
        gatList.append(desc);
        links.append(readLinks(node));
        qCDebug(lcXolClient) << "getRESTObj_devices" << "ADD name:" << ServiceText::logged(desc->name) << "dev_id:" << desc->device_id
                 << "ip:" << desc->ip << "type:" << desc->type;

        if (constTables || desc->type != DeviceTypeGateway) {
            actionsEnabled = true;
        } else {
            constTables = new GatewayRefTables;
            m_rest.get(ObjREST::create(this, Rest::PathAllowedCodec, &MainWindow::getRESTallowedcodec));
        }
    }
    leftOut.write();
    noRecord.write();
    defaulted.write();
    // Once for the whole reply, not once a node.
    if (actionsEnabled)
        setActionEnable(true);
    SetMenuRoles();

    GatewayDesc *top = searchDesc(1);
    if (!top) {
        qCDebug(lcXolClient) << "searchDesc desc == NULL";
        // The nodes read so far have no place without the top folder.
        treeLoadFailed("no top folder (tree_id 1) in the reply");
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

    auto label = [this](GatewayDesc *d, QTreeWidgetItem *row) {
        if (!d->name.isEmpty())
            showRowName(row, d->name);
        if (d->type == DeviceTypeFolder) {
            row->setIcon(0, icon(QStringLiteral("folder")));
        } else {
            row->setIcon(0, icon(QStringLiteral("deviceNormal")));
            // The note on a line of its own below the service's description.
            const QString noRecord = d->descrpt.isEmpty() ? DeviceTab::noRecordText()
                                                          : QLatin1Char('\n') + DeviceTab::noRecordText();
            showRowToolTip(row, d->descrpt, d->lacksDeviceRecord() ? noRecord : QString());
        }
        row->setFlags(Qt::ItemFlags(0x2d));
        d->item = row;
    };
    // The list ends in the order in which the nodes got their rows; its
    // indexes are filed anew with the rows.
    const QList<GatewayDesc *> placed = TreePlacement(gatList, links, top, label).run();
    gatList.clear();
    for (GatewayDesc *e : placed)
        gatList.append(e);
    ui->treeWidget->addTopLevelItem(rootItem);

    // Links by rows: next, preceding and first_child follow the rows (a
    // list of rows to visit rather than a call per level: folders may nest
    // deep).
    QVector<QTreeWidgetItem *> toLink{rootItem};
    while (!toLink.isEmpty()) {
        QTreeWidgetItem *row = toLink.takeLast();
        GatewayDesc *d = searchDescByItem(row);
        const int children = row->childCount();
        if (d)
            d->first_child = children ? searchDescByItem(row->child(0)) : nullptr;
        GatewayDesc *before = nullptr;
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
            if (child->childCount())
                toLink.append(child);
        }
    }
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
    // Not inside the reply: the box runs a nested event loop. Dropped when
    // the sign-in ends first.
    if (m_rest.signIn())
        QTimer::singleShot(0, m_rest.signIn(), [this] { tellUnstoredWrites(); });
}

void MainWindow::treeLoadFailed(const char *why)
{
    qWarning() << "getRESTObj_devices" << "the tree was not loaded:" << why;
    // Whatever the reply left half made goes; the session stays, and so
    // do the actions that need no tree, Reload among them.
    takeTreeDown();
    releaseRefTables();
    ui->actionLogin->setChecked(true);
    setActionEnable(true);
    ui->actionAddDevice->setEnabled(false);
    ui->actionAddObject->setEnabled(false);
    // A later lost login may be restored in the background again.
    if (m_login)
        m_login->setResendDone(false);
    ++m_treeLoadFailures;
    showLoadFailure(tr("The object tree could not be loaded from the service.\n"
                 "Press Reload to try again."));
}

ObjREST *MainWindow::treeRequest()
{
    ObjREST *request = ObjREST::create(this, Rest::PathObjDevice, &MainWindow::getRESTObj_devices);
    request->largeReply = true;
    return request;
}

bool MainWindow::isTreeLoad(const ObjREST *request)
{
    return request->handler == static_cast<ObjREST::Handler>(&MainWindow::getRESTObj_devices);
}

void MainWindow::getObjDevice()
{
    qCDebug(lcXolClient) << "getObjDevice";
    // The newer load replaces one still under way: whatever that one's
    // answer, it changes nothing.
    dropRequests(isTreeLoad);
    m_rest.get(treeRequest());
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
    m_eventKindsLoaded = false;
    m_eventKindsFailureTold = false;
}

BaseDevice *MainWindow::createXolPage(GatewayDesc *desc)
{
    if (!desc)
        return nullptr;
    BaseDevice *page = DevicePages::createXol(desc, &m_rest);
    page->applySettings(m_settingDialog);
    desc->form = page;
    gatList.rekey(desc);
    page->savedPos = pos();
    connectFormAlarms(page);
    const ProgramSettings &s = m_settingDialog->settings();
    page->pollInterval = s.flagInterval ? s.commonInterval : s.xolInterval;
    return page;
}
