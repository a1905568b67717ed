// The object tree of the main window: descriptors, rows, links, look-ups,
// folder alarm counters and the operator's interaction with the tree.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "basedevice.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "dialogrunner.h"
#include "gatewaydesc.h"
#include "servicetext.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {
constexpr Qt::ItemFlags RowFlags = Qt::ItemFlags(0x2d);

GatewayDesc *lastChild(GatewayDesc *folder)
{
    GatewayDesc *c = folder ? folder->first_child : nullptr;
    while (c && c->next)
        c = c->next;
    return c;
}
} // namespace

void MainWindow::appendDesc(GatewayDesc *desc)
{
    if (desc)
        gatList.append(desc);
}

GatewayDesc *MainWindow::searchDescByItem(QTreeWidgetItem *row) const
{
    return gatList.byItem(row);
}

GatewayDesc *MainWindow::searchDesc(int treeId) const
{
    return gatList.byTreeId(treeId);
}

bool MainWindow::searchDescByIp(const QHostAddress &address) const
{
    for (const GatewayDesc *d : gatList)
        if (d && d->ip == address)
            return true;
    return false;
}

GatewayDesc *MainWindow::searchDescByDevId(int deviceId) const
{
    GatewayDesc *d = gatList.byDeviceId(deviceId);
    if (d)
        d->form->device_id = deviceId;
    return d;
}

bool MainWindow::isNameInTree(const QString &name) const
{
    for (QTreeWidgetItemIterator it(ui->treeWidget); *it; ++it)
        if ((*it)->text(0) == name)
            return true;
    return false;
}

QString MainWindow::uniqueName(const QString &prefix) const
{
    // One pass over the rows instead of one per candidate.
    QSet<QString> names;
    for (QTreeWidgetItemIterator it(ui->treeWidget); *it; ++it)
        names.insert((*it)->text(0));
    for (int n = 1; n <= 100; ++n) {
        const QString candidate = prefix + QString::number(n);
        if (!names.contains(candidate))
            return candidate;
    }
    return QString();
}

void MainWindow::showRowName(QTreeWidgetItem *row, const QString &name)
{
    row->setText(0, ServiceText::bounded(name));
}

void MainWindow::showRowToolTip(QTreeWidgetItem *row, const QString &text, const QString &note)
{
    // The service's part is cut before the note is added: the note stays.
    const QString shown = ServiceText::bounded(text) + note;
    const QString tip = ServiceText::toolTip(shown, shown.size());
    if (row->toolTip(0) != tip)
        row->setToolTip(0, tip);
}

GatewayDesc *MainWindow::createRootNode(const QString &name, int treeId)
{
    auto *top = new GatewayDesc;
    top->name = name;
    top->tree_id = treeId;
    top->type = DeviceTypeFolder;
    rootItem = new QTreeWidgetItem(ui->treeWidget);
    showRowName(rootItem, name);
    QFont bold = rootItem->font(0);
    bold.setWeight(75);
    rootItem->setFont(0, bold);
    top->item = rootItem;
    gatList.append(top);
    mnItem = rootItem;
    return top;
}

void MainWindow::addItm_pred(GatewayDesc *desc)
{
    if (!desc)
        return;
    GatewayDesc *p = searchDescByItem(mnItem);
    if (!p || !mnItem) {
        qCritical() << "addItm_pred" << "ds = 0";
        return;
    }
    if (p->type != DeviceTypeFolder) {
        desc->preceding = p;
        desc->parent = p->parent;
    } else {
        desc->parent = p;
        if (GatewayDesc *last = lastChild(p))
            desc->preceding = last;
    }
}

void MainWindow::addItm(GatewayDesc *desc)
{
    if (!desc)
        return;
    GatewayDesc *p = mnItem ? searchDescByItem(mnItem) : nullptr;
    if (!p) {
        qCritical() << "addItm" << "ds = 0";
        return;
    }
    QTreeWidgetItem *row = nullptr;
    if (p->type != DeviceTypeFolder) {
        GatewayDesc *folder = p->parent;
        if (!folder || !folder->item || !p->item)
            return;
        desc->next = p->next;
        desc->preceding = p;
        desc->parent = folder;
        if (p->next)
            p->next->preceding = desc;
        p->next = desc;
        row = new QTreeWidgetItem;
        folder->item->insertChild(folder->item->indexOfChild(p->item) + 1, row);
    } else {
        desc->parent = p;
        if (!p->item)
            return;
        if (GatewayDesc *last = lastChild(p)) {
            last->next = desc;
            desc->next = nullptr;
            desc->preceding = last;
        } else {
            p->first_child = desc;
            desc->next = nullptr;
            desc->preceding = nullptr;
        }
        row = new QTreeWidgetItem;
        p->item->addChild(row);
    }

    if (!desc->name.isEmpty())
        showRowName(row, desc->name);
    const quint32 flags = desc->form ? desc->form->statusFlags : 0;
    if (flags != 0) {
        incAlarmUpTree(desc->parent);
        row->setIcon(0, icon(QString::fromLatin1((flags & DeviceFlagConnectionLost) ? "noConnectionXol"
                                                                                : "deviceAlarm")));
    } else {
        row->setIcon(0, icon(QStringLiteral("deviceNormal")));
    }
    row->setFlags(RowFlags);
    showRowToolTip(row, desc->descrpt);
    desc->item = row;
    gatList.rekey(desc);
    mnItem = row;
}

void MainWindow::addFuncNode(GatewayDesc *desc)
{
    if (!desc) {
        qCritical() << "addFuncNode" << ": desc = 0";
        return;
    }
    GatewayDesc *q = mnItem ? searchDescByItem(mnItem) : nullptr;
    if (!q) {
        qCritical() << "addFuncNode" << ": ds = 0";
        return;
    }
    if (q->type != DeviceTypeFolder && q->parent)
        q = q->parent;
    if (!q->item)
        return;
    desc->parent = q;
    auto *row = new QTreeWidgetItem;
    GatewayDesc *k = q->first_child;
    if (!k) {
        q->first_child = desc;
        q->item->addChild(row);
    } else if (k->type != DeviceTypeFolder) {
        desc->next = k;
        k->preceding = desc;
        q->first_child = desc;
        q->item->insertChild(0, row);
    } else {
        GatewayDesc *l = k;
        while (l->next && l->next->type == DeviceTypeFolder)
            l = l->next;
        desc->preceding = l;
        desc->next = l->next;
        l->next = desc;
        if (desc->next)
            desc->next->preceding = desc;
        q->item->insertChild(q->item->indexOfChild(l->item) + 1, row);
    }
    showRowName(row, desc->name);
    row->setIcon(0, icon(QStringLiteral("folder")));
    row->setFlags(RowFlags);
    mnItem = row;
    ui->treeWidget->setCurrentItem(row);
    ui->treeWidget->resizeColumnToContents(0);
    desc->item = row;
    gatList.rekey(desc);
}

void MainWindow::removeDevicePage(GatewayDesc *desc)
{
    if (!desc || desc->type == DeviceTypeFolder)
        return;
    BaseDevice *page = desc->form;
    if (!page) {
        qCDebug(lcXolClient) << "form = NULL";
        return;
    }
    page->close();
    page->removeObjRest();
    m_devTab->removePage(page);
    desc->form = nullptr;
    gatList.rekey(desc);
    delete page;
}

void MainWindow::rmItem(QTreeWidgetItem *row)
{
    qCDebug(lcXolClient) << "rmItem" << "p_item:" << static_cast<void *>(row) << "false";
    if (!row)
        return;
    const QList<QTreeWidgetItem *> children = row->takeChildren();
    for (QTreeWidgetItem *w : children) {
        rmItem(w);
        GatewayDesc *d = searchDescByItem(w);
        if (!d) {
            qCDebug(lcXolClient) << "rmItem" << "ds = 0";
            if (mnItem == w)
                mnItem = nullptr;
            delete w;
            continue;
        }
        removeDevicePage(d);
        // Keep the links of what stays consistent.
        if (d->parent && d->parent->item == row)
            d->parent->first_child = nullptr;
        gatList.removeOne(d);
        delete d;
        if (mnItem == w)
            mnItem = nullptr;
        delete w;
    }
}

void MainWindow::incAlarmUpTree(GatewayDesc *folder)
{
    for (GatewayDesc *f = folder; f && f->item && f->item != rootItem; f = f->parent) {
        ++f->alarm_count;
        f->item->setIcon(0, icon(QStringLiteral("folderAlarm")));
        f->item->setExpanded(true);
    }
}

void MainWindow::subAlarmUpTree(GatewayDesc *folder, int n)
{
    for (GatewayDesc *f = folder; f && f->item && f->item != rootItem; f = f->parent) {
        f->alarm_count -= n;
        if (f->alarm_count <= 0) {
            f->alarm_count = 0;
            f->item->setIcon(0, icon(QStringLiteral("folder")));
        }
    }
}

void MainWindow::updateDeleteAction()
{
    // The row the commands act on, the tree's current row (none while the
    // tree is taken down), and the role table's rights: the top node can be
    // edited but never deleted; a controller that dialled in over TCP is no
    // object of the service and cannot be edited, and its row can be
    // removed only while it is not connected; a device without a device
    // record can only be deleted (there is no record to edit). Without a
    // current row, or with one whose node is gone (a failed tree load),
    // Edit, Delete and Stop/Start are off.
    QTreeWidgetItem *row = commandRow();
    const GatewayDesc *node = row ? searchDescByItem(row) : nullptr;
    const bool top = node && row == rootItem;
    const bool tcp = node && node->registeredOverTcp();
    const bool noRecord = node && node->lacksDeviceRecord();
    ui->actionDelete->setEnabled(mayDelete() && node && !top && !(tcp && xolConnected(node)));
    ui->actionEdit->setEnabled(mayDelete() && node && !tcp && !noRecord);
    // Nor have such devices rights of users in the service.
    m_actRoles->setEnabled(m_userId == 2 && !tcp && !noRecord);
    // A device in alarm keeps its yellow row until communication with it is
    // stopped; a stopped one is resumed by the same action.
    const bool device = node && node->type != DeviceTypeFolder;
    ui->actionstop_communicating->setEnabled(mayDelete() && device && (node->alarm || !node->polled));
}

QTreeWidgetItem *MainWindow::commandRow() const
{
    if (m_menuTreeId == 0)
        return ui->treeWidget->currentItem();
    const GatewayDesc *node = searchDesc(m_menuTreeId);
    return node ? node->item : nullptr;
}

QTreeWidgetItem *MainWindow::takeCurrentCommandRow()
{
    QTreeWidgetItem *row = commandRow();
    if (row && row != ui->treeWidget->currentItem())
        ui->treeWidget->setCurrentItem(row);
    return row;
}

QTreeWidgetItem *MainWindow::takeCommandRow()
{
    mnItem = takeCurrentCommandRow();
    return mnItem;
}

void MainWindow::setCurrentRow(QTreeWidgetItem *row)
{
    mnItem = row;
    ui->treeWidget->setCurrentItem(row);
}

void MainWindow::namePages(GatewayDesc *node)
{
    if (!node)
        return;
    if (node->type != DeviceTypeFolder) {
        if (node->form)
            node->form->setDeviceDesc(node);
        return;
    }
    // A folder's name is part of the long name of every device below it.
    for (GatewayDesc *d : gatList) {
        if (!d || !d->form || d->type == DeviceTypeFolder)
            continue;
        for (const GatewayDesc *p = d->parent; p; p = p->parent) {
            if (p == node) {
                d->form->setDeviceDesc(d);
                break;
            }
        }
    }
}

// --- interaction --------------------------------------------------------------

void MainWindow::respItemEnter(QTreeWidgetItem *row)
{
    if (!row) {
        qCDebug(lcXolClient) << "respItemEnter" << "pitem = NULL";
        return;
    }
    mnItem = row;
    updateDeleteAction();
    GatewayDesc *d = searchDescByItem(row);
    if (!d) {
        qCDebug(lcXolClient) << "respItemEnter" << "desc = NULL";
        return;
    }
    if (d->type == DeviceTypeFolder)
        return;
    qCDebug(lcXolClient) << "respItemEnter" << d->status;
    if (d->status == DeviceStatusWrongType || d->status == DeviceStatusNeedUpdate)
        return;
    if (!d->form) {
        qCDebug(lcXolClient) << "respItemEnter" << "gatForm = NULL";
        return;
    }
    row->setSelected(true);
}

void MainWindow::respItemClick(QTreeWidgetItem *row)
{
    if (ui->MINMAX->text() == QLatin1String(">")) {
        ui->MINMAX->setText(QStringLiteral("<"));
        m_devTab->show();
        setFixedWidth(1300);
    }
    GatewayDesc *d = searchDescByItem(row);
    if (!row || !d) {
        qCDebug(lcXolClient) << "respItemClick" << "desc = NULL";
        return;
    }
    auto warn = [](const QString &text) {
        QMessageBox box(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok);
        DialogRunner::exec(&box);
    };
    if (d->status == DeviceStatusWrongType) {
        warn(tr("Wrong device type or Unknown device!"));
        return;
    }
    if (d->status == DeviceStatusNeedUpdate) {
        warn(tr("XOL08-rev2 need firmware update!"));
        return;
    }
    openTabDevice(d);
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QTreeWidgetItem *row = ui->treeWidget->currentItem();
        GatewayDesc *d = searchDescByItem(row);
        if (!row || !d) {
            qCDebug(lcXolClient) << "keyPressEvent" << "desc = NULL";
            return;
        }
        if (d->type != DeviceTypeFolder)
            respItemClick(row);
        else
            row->setExpanded(!row->isExpanded());
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::slotSwitchTree(GatewayDesc *desc)
{
    // While the tree is taken down, a page's tab may come forward after its
    // row has left the tree: such a row is no current row of the view.
    if (!desc || !desc->item || desc->item->treeWidget() != ui->treeWidget)
        return;
    ui->treeWidget->setCurrentItem(desc->item);
    mnItem = desc->item;
    updateDeleteAction();
}

void MainWindow::setBranchExpanded(QTreeWidgetItem *row, bool expanded)
{
    for (int i = 0; i < row->childCount(); ++i)
        setBranchExpanded(row->child(i), expanded);
    row->setExpanded(expanded);
}

void MainWindow::expandThBranch()
{
    if (mnItem)
        setBranchExpanded(mnItem, true);
}

void MainWindow::collapseTree()
{
    if (!mnItem)
        return;
    const bool expand = !mnItem->isExpanded();
    setBranchExpanded(mnItem, expand);
    for (int i = 0; i < mnItem->childCount(); ++i)
        setBranchExpanded(mnItem->child(i), expand);
}

void MainWindow::on_treeWidget_collapsed(const QModelIndex &index)
{
    ui->treeWidget->resizeColumnToContents(index.column());
}

void MainWindow::on_treeWidget_expanded(const QModelIndex &index)
{
    ui->treeWidget->resizeColumnToContents(index.column());
}

QMenu *MainWindow::buildContextMenu(QTreeWidgetItem *row)
{
    GatewayDesc *d = searchDescByItem(row);
    if (!row || !d) {
        qCDebug(lcXolClient) << "respConextMenuRequest" << "desc = NULL";
        return nullptr;
    }
    const bool config = m_devRole & DeviceRoleConfig;
    const bool rights = config || m_userId == 2;
    auto *menu = new QMenu(this);
    // The menu's commands, like the tool bar's, act on the tree's current
    // row: the row of the menu becomes it, and the operator's row.
    setCurrentRow(row);
    updateDeleteAction();
    if (row == rootItem) {
        menu->addAction(m_actExpand);
        menu->addSeparator();
        if (rights) {
            menu->addAction(ui->actionAddObject);
            menu->addAction(ui->actionAddDevice);
            menu->addAction(ui->actionEdit);
        }
    } else if (d->type == DeviceTypeFolder) {
        menu->addAction(m_actExpand);
        menu->addSeparator();
        if (rights) {
            menu->addAction(ui->actionAddObject);
            menu->addAction(ui->actionAddDevice);
            menu->addAction(ui->actionEdit);
            menu->addAction(ui->actionDelete);
        }
    } else {
        if (config) {
            menu->addAction(ui->actionAddObject);
            menu->addAction(ui->actionAddDevice);
            menu->addAction(ui->actionstop_communicating);
            menu->addAction(ui->actionEdit);
            menu->addAction(ui->actionDelete);
        }
        if (m_userId == 2) {
            menu->removeAction(ui->actionDelete);
            menu->addAction(ui->actionDelete);
            if (d->type == DeviceTypeGateway) {
                menu->addAction(m_actRoles);
                menu->addAction(m_actSubscr);
            } else if ((d->type == DeviceTypeXol2 || d->type == DeviceTypeXol3 || d->type == DeviceTypePing)
                       && !d->registeredOverTcp()) {
                menu->addAction(m_actRoles);
            }
        } else if ((m_devRole & (DeviceRoleView | DeviceRoleManage | DeviceRoleConfig))
                   && d->type == DeviceTypeGateway) {
            menu->addAction(m_actSubscr);
        }
        if (d->registeredOverTcp()) {
            // No object of the service: nothing there to edit; its row is
            // removed only while it is not connected.
            menu->removeAction(ui->actionEdit);
            if (xolConnected(d))
                menu->removeAction(ui->actionDelete);
        }
    }
    return menu;
}

void MainWindow::respConextMenuRequest(const QPoint &pos)
{
    mnItem = ui->treeWidget->itemAt(pos);
    if (!mnItem) {
        qCDebug(lcXolClient) << "respConextMenuRequest" << "desc = NULL";
        return;
    }
    QMenu *menu = buildContextMenu(mnItem);
    if (!menu)
        return;
    delete m_contextMenu;       // the previous menu goes when the next one comes
    m_contextMenu = menu;
    // The menu's entries act on its row, also when an alarm made another
    // row current while it was open. An entry runs right after the menu
    // hides, so the menu's row is let go only once the event loop is back.
    m_menuTreeId = searchDescByItem(mnItem)->tree_id;
    connect(menu, &QMenu::aboutToHide, this, [this, menu] {
        QTimer::singleShot(0, this, [this, menu] {
            if (m_contextMenu == menu && !menu->isVisible()) {
                m_menuTreeId = 0;
                updateDeleteAction();
            }
        });
    });
    menu->popup(QCursor::pos());
}

QMenu *MainWindow::contextMenu() const
{
    return m_contextMenu;
}
