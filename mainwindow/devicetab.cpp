/*
 * Puts device pages into tabs, takes them out again and keeps tab text and icons in step with the
 * descriptors. openTabDevice() reaches a page through desc->form and makes its tab current; that
 * change runs tabSelect(), which stops the other pages and wakes the chosen one. Closing, removing
 * and detaching a tab all go through takeOutPage(), which leaves the page without a parent. The
 * context menu hands its page to the menu actions through m_clickedPage.
 */
#include "devicetab.h"
#include "clientlog.h"

#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "messageboxes.h"
#include "servicetext.h"
#include "windowstack.h"
#include "ui_devTab.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QTabBar>

namespace {

// A warning box of the device tabs; its parent may go while it is open.
void warn(const QString &text, QWidget *parent)
{
    // The title is looked up in the "MainWindow" translation context, not in DeviceTab's, so its
    // translation must stay under that name.
    showPlainTextBox(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Warning"), text,
                     QMessageBox::Ok, parent);
}

} // namespace

DeviceTab::DeviceTab(QWidget *parent)
    : QTabWidget(parent), ui(new Ui_devTab)
{
    ui->setupUi(this);
    connect(this, &QTabWidget::tabCloseRequested, this, &DeviceTab::removeRootTab);
    connect(this, &QTabWidget::currentChanged, this, &DeviceTab::tabSelect);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &DeviceTab::respConextMenu);

    m_actNewWindow = new QAction(tr("Open on the new window"), this);
    connect(m_actNewWindow, &QAction::triggered, this, &DeviceTab::createForm);
    m_actWeb = new QAction(tr("WEB interface"), this);
    connect(m_actWeb, &QAction::triggered, this, &DeviceTab::sltOpenWEB);

    // The array is indexed by StateIcon. The slot of None is not filled and stays an empty icon; a
    // new enum value needs a larger array.
    m_icons[size_t(StateIcon::Grey)] = QIcon(QStringLiteral(":/resource/icons8-circle-grey-40.png"));
    m_icons[size_t(StateIcon::Red)] = QIcon(QStringLiteral(":/resource/icons8-circle-red-40.png"));
    m_icons[size_t(StateIcon::Green)] = QIcon(QStringLiteral(":/resource/icons8-circle-green-40.png"));
}

DeviceTab::~DeviceTab()
{
    // The pages belong to their descriptors: hand them back without a
    // parent instead of letting them die with the tab widget.
    blockSignals(true);
    // The remaining tabs move down after each removal, so index 0 is taken until none is left.
    // With signals blocked, the changes of current tab do not run tabSelect() on pages that are
    // being handed back.
    while (count() > 0) {
        QWidget *w = widget(0);
        removeTab(0);
        if (auto *page = qobject_cast<BaseDevice *>(w))
            page->tabIndex = -1;
        // removeTab() leaves the widget a child of the tab widget's inner stack, which would
        // delete it along with itself.
        if (w)
            w->setParent(nullptr);
    }
    delete ui;
}

// The cast is there only because QTabWidget::indexOf() takes a non-const pointer; the page is not
// changed.
int DeviceTab::indexOfPage(const BaseDevice *page) const
{
    return page ? indexOf(const_cast<BaseDevice *>(page)) : -1;
}

// Null for an index out of range, such as -1, and for a widget that is not a device page.
BaseDevice *DeviceTab::pageAt(int index) const
{
    return qobject_cast<BaseDevice *>(widget(index));
}

// A null page gives None, so callers can pass the result of pageAt() unchecked. Any other kind
// also guarantees that page->desc is set.
DeviceTab::PageKind DeviceTab::pageKind(const BaseDevice *page)
{
    if (!page || !page->desc)
        return PageKind::None;
    switch (page->desc->type) {
    case DeviceTypeGateway:
    case DeviceTypeSfp:
        return PageKind::Gateway;
    case DeviceTypeXol2:
    case DeviceTypeXol3:
        return PageKind::Xol;
    case DeviceTypePing:
        return PageKind::Ping;
    default:
        return PageKind::None;
    }
}

DeviceTab::OpenResult DeviceTab::openTabDevice(GatewayDesc *desc, int userId, int role)
{
    if (!desc) {
        qCDebug(lcXolClient) << "openTabDevice" << "desc = NULL";
        return OpenResult::NoDevice;
    }
    if (desc->type == DeviceTypeFolder)
        return OpenResult::Folder;
    BaseDevice *page = desc->form;
    if (!page) {
        qCDebug(lcXolClient) << "openTabDevice" << "gatForm = NULL";
        return OpenResult::NoPage;
    }
    // Both refusals come before the page is shown or given a tab, so a refused device does not
    // raise a detached window either. A missing record is reported ahead of a missing permission.
    if (refusedWithoutRecord(desc, window()))
        return OpenResult::NoRecord;
    if (page->dev_role == DeviceRoleNone) {
        warn(QCoreApplication::translate("MainWindow", "No permission to view this device!"), window());
        return OpenResult::NoPermission;
    }
    if (page->detached) {
        page->showNormal();
        WindowStack::bringForward(page);
        return OpenResult::RaisedWindow;
    }

    OpenResult result = OpenResult::ExistingTab;
    int index = indexOfPage(page);
    if (index < 0) {
        // A page opened in a tab is on show: its form is needed now.
        page->ensureForm();
        page->setDeviceDesc(desc);
        page->setWindowFlags(Qt::Widget);
        // The first tab added to an empty tab widget becomes current at once, so tabSelect() can
        // run inside addTab(). The form and the descriptor must therefore be in place before this
        // line.
        index = addTab(page, ServiceText::bounded(desc->name));
        setWebEnabled(userId, role);
        // addTab() appends, so this equals index.
        page->tabIndex = count() - 1;
        setCurrentIndex(index);
        page->setCurrentPage(0);
        result = OpenResult::NewTab;
    } else {
        setCurrentIndex(index);
    }
    // A new tab has no icon yet, and the icon of an existing tab may be out of date. Both take it
    // from desc->status here.
    setTabIconByState(desc);
    return result;
}

void DeviceTab::takeOutPage(BaseDevice *page)
{
    page->tabIndex = -1;
    // Stopped here because tabSelect() visits only pages that have a tab and no longer reaches
    // this one once it is out.
    page->stopRequests();
    const int index = indexOfPage(page);
    if (index >= 0)
        removeTab(index);
    page->setParent(nullptr);
}

void DeviceTab::removePage(BaseDevice *page)
{
    if (indexOfPage(page) >= 0)
        takeOutPage(page);
}

void DeviceTab::removeRootTab(int index)
{
    if (BaseDevice *page = pageAt(index))
        takeOutPage(page);
}

// Visits every tab, not just the previous one, so that no background page keeps requesting. When
// the last tab goes, count() is 0 and nothing happens. A widget that is not a device page ends the
// pass.
void DeviceTab::tabSelect(int index)
{
    for (int i = 0; i < count(); ++i) {
        BaseDevice *page = pageAt(i);
        if (!page) {
            qCDebug(lcXolClient) << "tabSelect" << "wid = 0";
            return;
        }
        if (i != index) {
            page->stopRequests();
            continue;
        }
        const PageKind kind = pageKind(page);
        if (kind == PageKind::None)
            continue;
        // The lost-connection view is set before tabSelected() runs, and for Xol pages only.
        if (kind == PageKind::Xol && page->isLostConnection())
            page->setViewLostConnXOL();
        page->tabSelected(page->currentPage());
        if (kind == PageKind::Gateway)
            page->activatePage();
        // pageKind() was not None, so the descriptor sent here is not null.
        emit sgnlSwitchTree(page->desc);
    }
}

void DeviceTab::respConextMenu(QPoint pos)
{
    // Only a click on the tab bar itself opens the menu; one inside a page is ignored.
    if (childAt(pos) != tabBar())
        return;
    // pos is in the tab widget's coordinates, while tabAt() expects the tab bar's. Beside the tabs
    // it answers -1, which becomes a null page and ends the call below.
    const int index = tabBar()->tabAt(tabBar()->mapFrom(this, pos));
    BaseDevice *page = pageAt(index);
    if (pageKind(page) == PageKind::None)
        return;
    m_clickedPage = page;

    // popup() returns while the menu is still open, so a menu is deleted only when the next one is
    // built. The two actions belong to the tab widget and outlive it.
    delete m_menu.data();
    m_menu = new QMenu(this);
    m_menu->addAction(m_actNewWindow);
    m_menu->addAction(m_actWeb);
    m_menu->popup(QCursor::pos());
}

void DeviceTab::createForm()
{
    BaseDevice *page = m_clickedPage;
    m_clickedPage = nullptr;
    // The tab may have been closed while the menu was open; only a page that still has one is
    // detached.
    if (!page || indexOfPage(page) < 0)
        return;
    // Taken out first: the page must have lost its tab and parent before it becomes a window.
    takeOutPage(page);
    page->setWindowFlags(Qt::Window);
    page->toggleDetached();
    page->move(pos());
    // From now on openTabDevice() raises this window instead of adding a tab.
    page->detached = true;
}

void DeviceTab::sltOpenWEB()
{
    // The page is held in a QPointer, so it reads as null if it was deleted while the menu was
    // open.
    if (m_clickedPage)
        m_clickedPage->on_formOpenWeb();
}

void DeviceTab::setWebEnabled(int userId, int role)
{
    Q_UNUSED(role)
    m_actWeb->setEnabled(false);
    if (userId == 2)
        m_actWeb->setEnabled(true);
}

void DeviceTab::renameListDev(GatewayDesc *desc)
{
    if (!desc) {
        qCritical() << "renameListDev" << "desc = 0";
        return;
    }
    if (!desc->form) {
        qCritical() << "renameListDev" << "gatForm = 0";
        return;
    }
    // A page without a tab needs nothing here: openTabDevice() takes the name from the descriptor
    // when it adds one.
    const int index = indexOfPage(desc->form);
    if (index >= 0)
        setTabText(index, ServiceText::bounded(desc->name));
}

// Does nothing for a page without a tab. Copies of a QIcon share their cacheKey, so a tab already
// showing this state's icon compares equal.
void DeviceTab::setPageIcon(BaseDevice *page, StateIcon which)
{
    const int index = indexOfPage(page);
    // Setting an icon lays the tab bar out again: only when it changes.
    if (index >= 0 && tabIcon(index).cacheKey() != m_icons[size_t(which)].cacheKey())
        setTabIcon(index, m_icons[size_t(which)]);
}

void DeviceTab::updateTabIcon(GatewayDesc *desc)
{
    if (!desc || !desc->form)
        return;
    // Flags count only while the device is polled: with statusFlags set but polled false, the icon
    // is grey, not red.
    if (!desc->polled)
        setPageIcon(desc->form, StateIcon::Grey);
    else
        setPageIcon(desc->form, desc->form->statusFlags ? StateIcon::Red : StateIcon::Green);
}

void DeviceTab::setTabIconByState(GatewayDesc *desc)
{
    if (!desc || !desc->form)
        return;
    switch (desc->status) {
    case DeviceStatusAlarm:
        setPageIcon(desc->form, StateIcon::Red);
        break;
    case DeviceStatusNormal:
        setPageIcon(desc->form, StateIcon::Green);
        break;
    case DeviceStatusNoConnection:
    case DeviceStatusNotPolled:
    case DeviceStatusBadLogin:
        setPageIcon(desc->form, StateIcon::Grey);
        break;
    default:
        break;
    }
}

// Calls the page directly, so the device needs no open tab. Folders and unknown types are turned
// away before the page is looked at.
bool DeviceTab::openRoles(GatewayDesc *desc)
{
    if (!desc)
        return false;
    switch (desc->type) {
    case DeviceTypeGateway:
    case DeviceTypeSfp:
    case DeviceTypeXol2:
    case DeviceTypeXol3:
    case DeviceTypePing:
        break;
    default:
        return false;
    }
    if (!desc->form) {
        qCDebug(lcXolClient) << "sltMainOpenRole" << "form = NULL";
        return false;
    }
    // A static method has no window of its own to offer, so the warning gets no parent.
    if (refusedWithoutRecord(desc, nullptr))
        return false;
    desc->form->sltAdminRole();
    return true;
}

bool DeviceTab::openSubscribers(GatewayDesc *desc)
{
    // Narrower than openRoles(): Xol and ping devices have no subscriber command.
    if (!desc || (desc->type != DeviceTypeGateway && desc->type != DeviceTypeSfp))
        return false;
    if (!desc->form) {
        qCDebug(lcXolClient) << "sltMainOpenSubscr" << "form = NULL";
        return false;
    }
    if (refusedWithoutRecord(desc, nullptr))
        return false;
    desc->form->sltSIPSubscriber();
    return true;
}

QString DeviceTab::noRecordText()
{
    return QCoreApplication::translate("MainWindow", "No device record on the service: the device can only be deleted.");
}

bool DeviceTab::refusedWithoutRecord(const GatewayDesc *desc, QWidget *parent)
{
    // Reads desc unchecked, so callers must rule out null first. desc is not read again once the
    // box has been opened.
    if (!desc->lacksDeviceRecord())
        return false;
    qWarning() << "DeviceTab" << "a device without a device record is not opened, tree_id:" << desc->tree_id;
    warn(noRecordText(), parent);
    return true;
}
