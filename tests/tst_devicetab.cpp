/*
 * Qt Test suite that drives a DeviceTab through its public calls and signals and checks the tabs,
 * the icons and the pages' own records of what was done to them. A test builds descriptors with
 * device(), opens them through openTabDevice() or openAll(), then compares tab state with the
 * calls, tabIndex and polling members of the DeviceTestPage objects. The fixture owns the pages,
 * and the tab widget only borrows them while they have a tab. init() and cleanup() rebuild that
 * shared state around each test, and teardown has to go from widgets to pages to descriptors.
 */
#include "devicetestpage.h"

#include "devicecodes.h"
#include "devicetab.h"
#include "dialogscript.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "pingform.h"
#include "urlopener.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QtTest>
#include <list>
#include <memory>

using OpenResult = DeviceTab::OpenResult;
using StateIcon = DeviceTab::StateIcon;
// Needed so that the enum values can travel through QVariant, which is how addColumn() and QFETCH
// store and return test data.
Q_DECLARE_METATYPE(DeviceTab::OpenResult)
Q_DECLARE_METATYPE(DeviceTab::StateIcon)

class TestDeviceTab : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this pair around each test function, and again for every row of a data-driven
    // one, so no tab or descriptor carries over between rows.
    void init();
    void cleanup();

    void openRefused_data();
    void openRefused();
    void openingSwitchesWhichPagePolls();
    void closingTabsFromIndexZero();
    void removePageLooksTheTabUp();
    void pagesOutliveTheTabWidget();
    void xolPageShowsItsLostViewFirst();
    void iconByState_data();
    void iconByState();
    void iconByPageFlags_data();
    void iconByPageFlags();
    void pageWithoutTabIsLeftAlone();
    void renameFollowsTheName();
    void contextMenuOnlyOnTheTabBar();
    void webEntryOnlyForUserTwo_data();
    void webEntryOnlyForUserTwo();
    void webEntryOpensTheDevicesAddress();
    void detachAndReattach();
    void detachedPingPageKeepsItsWindow();
    void treeCommands_data();
    void treeCommands();

private:
    GatewayDesc *device(const QString &name, quint8 type, const QString &ip = QStringLiteral("10.0.0.1"));
    // An unchecked cast: valid for devices whose form is a DeviceTestPage, but not for
    // DeviceTypePing, whose form is a PingForm. Tests with ping devices go through d->form
    // instead.
    DeviceTestPage *page(GatewayDesc *d) const { return static_cast<DeviceTestPage *>(d->form); }
    bool onlyCurrentPolls() const;
    QPoint onTab(int index) const;
    void openAll(std::initializer_list<GatewayDesc *> list);

    // Parent of the tab widget, so resetting it also deletes the tab unless a test has already
    // done so.
    std::unique_ptr<QWidget> host;
    DeviceTab *tab = nullptr;
    GatewayDesc root;
    GatewayDesc site;
    // A std::list because device() hands out pointers to its elements, and these stay valid when
    // more descriptors are added.
    std::list<GatewayDesc> descs;
    // Owns the pages. A page must therefore have no parent left when the tab widget dies, or it
    // would be deleted twice.
    std::list<std::unique_ptr<BaseDevice>> pages;
    // Descriptors received through sgnlSwitchTree, in order of emission.
    QList<GatewayDesc *> switched;
};

void TestDeviceTab::init()
{
    root.name = QStringLiteral("Root");
    site.name = QStringLiteral("Site");
    site.parent = &root;
    host = std::make_unique<QWidget>();
    host->resize(1100, 600);
    tab = new DeviceTab(host.get());
    // An offset other than the origin, so that detachAndReattach() can tell a window placed at the
    // tab's position from one left at 0,0.
    tab->move(30, 40);
    tab->resize(1003, 480);
    switched.clear();
    connect(tab, &DeviceTab::sgnlSwitchTree, this, [this](GatewayDesc *d) { switched << d; });
}

// Order matters: the host goes first, taking the tab widget with it while the pages still exist,
// then the pages, then the descriptors the pages were constructed with. The URL hook is cleared
// because a test may have installed one that captures a local variable by reference.
void TestDeviceTab::cleanup()
{
    UrlOpener::setHook({});
    host.reset();
    pages.clear();
    descs.clear();
}

// Builds a descriptor that openTabDevice() accepts: normal status, a non-zero device_id, a page
// and role 1. Tests for refusals then spoil one of these at a time. A folder gets no page, a ping
// device gets a real PingForm, and other types get a recording DeviceTestPage.
GatewayDesc *TestDeviceTab::device(const QString &name, quint8 type, const QString &ip)
{
    descs.emplace_back();
    GatewayDesc *d = &descs.back();
    d->name = name;
    d->type = type;
    d->parent = &site;
    d->ip = QHostAddress(ip);
    d->status = DeviceStatusNormal;
    // The size is read after the element was added, so the first device gets 101, the second 102,
    // and none gets 0, which stands for a missing record in openRefused().
    d->device_id = 100 + int(descs.size());
    if (type == DeviceTypePing)
        pages.emplace_back(std::make_unique<PingForm>(d, nullptr));
    else if (type != DeviceTypeFolder)
        pages.emplace_back(std::make_unique<DeviceTestPage>(d));
    // For a folder nothing was appended, so pages.back() would be another device's page or, on an
    // empty list, undefined.
    if (type != DeviceTypeFolder) {
        d->form = pages.back().get();
        d->form->dev_role = 1;
    }
    return d;
}

// True when each test page polls exactly if it is the current widget. Closed and detached pages
// must therefore be idle, and with no tabs every test page must be. PingForm pages fail the
// qobject_cast and are skipped.
bool TestDeviceTab::onlyCurrentPolls() const
{
    for (const auto &p : pages) {
        auto *t = qobject_cast<DeviceTestPage *>(p.get());
        if (t && t->polling != (tab->currentWidget() == t))
            return false;
    }
    return true;
}

// tabRect() is in tab bar coordinates, while customContextMenuRequested carries a position
// relative to the widget that emits it, hence the mapping to the tab widget.
QPoint TestDeviceTab::onTab(int index) const
{
    return tab->tabBar()->mapTo(tab, tab->tabBar()->tabRect(index).center());
}

// Opens the devices in list order, so with no tabs beforehand the list position equals the tab
// index and the last device ends up current. The second argument, 2, is the user id for which the
// web entry is enabled.
void TestDeviceTab::openAll(std::initializer_list<GatewayDesc *> list)
{
    for (GatewayDesc *d : list)
        QCOMPARE(tab->openTabDevice(d, 2, 4), OpenResult::NewTab);
}

// The kind column selects the branch in openRefused() that spoils the descriptor, and boxes is the
// number of message boxes expected. Only the last two rows warn the user; the others are refused
// silently.
void TestDeviceTab::openRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<OpenResult>("result");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no descriptor") << 0 << OpenResult::NoDevice << 0 << QString();
    QTest::newRow("folder") << 1 << OpenResult::Folder << 0 << QString();
    QTest::newRow("device without page") << 2 << OpenResult::NoPage << 0 << QString();
    QTest::newRow("role 0") << 3 << OpenResult::NoPermission << 1 << "No permission to view this device!";
    QTest::newRow("device without a device record") << 4 << OpenResult::NoRecord << 1 << DeviceTab::noRecordText();
}

void TestDeviceTab::openRefused()
{
    QFETCH(int, kind);
    QFETCH(OpenResult, result);
    QFETCH(int, boxes);
    QFETCH(QString, warning);
    GatewayDesc *d = nullptr;
    if (kind == 1)
        d = device(QStringLiteral("F"), DeviceTypeFolder);
    if (kind == 2) {
        d = device(QStringLiteral("G"), DeviceTypeGateway);
        // Only the descriptor's pointer is cleared; the page itself stays owned by the fixture's
        // list.
        d->form = nullptr;
    }
    if (kind == 3) {
        d = device(QStringLiteral("G"), DeviceTypeGateway);
        d->form->dev_role = 0;
    }
    if (kind == 4) {
        d = device(QStringLiteral("G"), DeviceTypeGateway);
        d->device_id = 0;
    }
    DialogScript script;
    // The answer is queued before the call because the box appears while openTabDevice() is
    // running.
    script.push(DialogScript::button(QMessageBox::Ok));
    QCOMPARE(tab->openTabDevice(d, 2, 4), result);
    QCOMPARE(tab->count(), 0);
    QCOMPARE(script.seen.size(), boxes);
    if (boxes) {
        QCOMPARE(script.seen.first().title, QStringLiteral("Warning"));
        QCOMPARE(script.seen.first().text, warning);
        QCOMPARE(script.seen.first().icon, int(QMessageBox::Warning));
    }
}

void TestDeviceTab::openingSwitchesWhichPagePolls()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeSfp);

    QCOMPARE(tab->openTabDevice(a, 2, 4), OpenResult::NewTab);
    QCOMPARE(tab->count(), 1);
    QCOMPARE(tab->tabText(0), QStringLiteral("A"));
    QCOMPARE(page(a)->tabIndex, 0);
    QCOMPARE(page(a)->title, QStringLiteral("Site\\A"));
    QVERIFY(page(a)->calls.contains(QStringLiteral("setCurrentPage:0")));
    // The page must learn which inner page is selected before it is activated.
    QVERIFY(page(a)->calls.indexOf(QStringLiteral("tabSelected:0")) < page(a)->calls.indexOf(QStringLiteral("activatePage")));
    QVERIFY(onlyCurrentPolls());

    QCOMPARE(tab->openTabDevice(b, 2, 4), OpenResult::NewTab);
    QCOMPARE(tab->currentWidget(), page(b));
    QCOMPARE(page(b)->tabIndex, 1);
    QVERIFY(onlyCurrentPolls());

    // Moves the page to another inner page, so that reopening it has to report tabSelected:2
    // rather than the 0 of the first opening.
    page(a)->inner = 2;
    QCOMPARE(tab->openTabDevice(a, 2, 4), OpenResult::ExistingTab);
    QCOMPARE(tab->count(), 2);
    QCOMPARE(tab->currentWidget(), page(a));
    QCOMPARE(page(a)->calls.last(), QStringLiteral("activatePage"));
    QVERIFY(page(a)->calls.contains(QStringLiteral("tabSelected:2")));
    QVERIFY(onlyCurrentPolls());
    // Returning to an existing tab also moves the tree selection, hence a appears twice.
    QCOMPARE(switched, (QList<GatewayDesc *>{a, b, a}));
}

// Closes tabs by index while the indexes shift. With a, b, c at 0, 1, 2, closing 0 leaves b at 0
// and c at 1, with c still current. Closing 1 then removes c and makes b current, and closing 0
// removes b.
void TestDeviceTab::closingTabsFromIndexZero()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway);
    GatewayDesc *c = device(QStringLiteral("C"), DeviceTypeGateway);
    openAll({a, b, c});
    QCOMPARE(tab->currentIndex(), 2);

    emit tab->tabCloseRequested(0);
    QCOMPARE(tab->count(), 2);
    QCOMPARE(tab->indexOfPage(page(a)), -1);
    QCOMPARE(page(a)->tabIndex, -1);
    // A closed page loses its parent, which hands it back to the fixture's list alive.
    QCOMPARE(page(a)->parent(), nullptr);
    QVERIFY(!page(a)->polling);
    QCOMPARE(tab->currentWidget(), page(c));
    QVERIFY(onlyCurrentPolls());

    emit tab->tabCloseRequested(1);             // the current one: its neighbour takes over
    QCOMPARE(tab->currentWidget(), page(b));
    QVERIFY(page(b)->polling);
    QVERIFY(onlyCurrentPolls());

    emit tab->tabCloseRequested(0);             // the last one
    QCOMPARE(tab->count(), 0);
    for (GatewayDesc *d : {a, b, c})
        QVERIFY(!page(d)->polling);

    // Closing did not destroy the page, so the same one can get a new tab and poll again.
    QCOMPARE(tab->openTabDevice(a, 2, 4), OpenResult::NewTab);
    QCOMPARE(tab->currentWidget(), page(a));
    QVERIFY(page(a)->polling);
}

// removePage() takes a page rather than an index. After a is removed b has moved from 1 to 0, so a
// lookup at call time is needed to find it. A page without a tab and a null pointer change
// nothing.
void TestDeviceTab::removePageLooksTheTabUp()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway);
    GatewayDesc *c = device(QStringLiteral("C"), DeviceTypeGateway);
    openAll({a, b});
    tab->removePage(page(a));
    QCOMPARE(tab->count(), 1);
    QCOMPARE(tab->pageAt(0), page(b));
    QCOMPARE(page(a)->tabIndex, -1);
    tab->removePage(page(c));                   // never had a tab
    tab->removePage(nullptr);
    QCOMPARE(tab->count(), 1);
    tab->removePage(page(b));
    QCOMPARE(tab->count(), 0);

    // Deleting a page that has a tab takes the tab with it.
    openAll({c});
    pages.remove_if([&](const std::unique_ptr<BaseDevice> &p) { return p.get() == c->form; });
    // Cleared after the removal, because the predicate compares against c->form; from here on the
    // pointer would refer to a deleted page.
    c->form = nullptr;
    QCOMPARE(tab->count(), 0);
}

// A QTabWidget normally deletes its pages as children, so DeviceTab has to release them on
// destruction. The QPointer becomes null if the page was deleted after all.
void TestDeviceTab::pagesOutliveTheTabWidget()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    openAll({a});
    QPointer<BaseDevice> alive = a->form;
    delete tab;
    tab = nullptr;
    QVERIFY(alive);
    QCOMPARE(alive->parent(), nullptr);
    QCOMPARE(alive->tabIndex, -1);
}

void TestDeviceTab::xolPageShowsItsLostViewFirst()
{
    GatewayDesc *x = device(QStringLiteral("X"), DeviceTypeXol3);
    // Set before opening, since the choice of view is made while the tab is being opened. With the
    // connection lost the page is still selected in the tree, but activatePage must not be called.
    page(x)->statusFlags = DeviceFlagConnectionLost;
    openAll({x});
    const QStringList &calls = page(x)->calls;
    QVERIFY(calls.contains(QStringLiteral("setViewLostConnXOL")));
    QVERIFY(calls.indexOf(QStringLiteral("setViewLostConnXOL")) < calls.indexOf(QStringLiteral("tabSelected:0")));
    QVERIFY(!calls.contains(QStringLiteral("activatePage")));
    QCOMPARE(switched, QList<GatewayDesc *>{x});
}

void TestDeviceTab::iconByState_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<StateIcon>("icon");
    QTest::newRow("alarm") << 0 << StateIcon::Red;
    QTest::newRow("normal") << 1 << StateIcon::Green;
    QTest::newRow("no connection") << 2 << StateIcon::Grey;
    QTest::newRow("not polled") << 3 << StateIcon::Grey;
    QTest::newRow("bad login") << 4 << StateIcon::Grey;
    // The test opens the tab in the alarm state, so its icon is red beforehand; red here means the
    // status left the icon as it was.
    QTest::newRow("wrong type keeps") << 5 << StateIcon::Red;
    QTest::newRow("update needed keeps") << 6 << StateIcon::Red;
}

void TestDeviceTab::iconByState()
{
    QFETCH(int, status);
    QFETCH(StateIcon, icon);
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeXol2);
    a->status = DeviceStatusAlarm;
    openAll({a});
    // QIcon has no equality operator. Equal cache keys show that two icons share the same data.
    QCOMPARE(tab->tabIcon(0).cacheKey(), tab->stateIcon(StateIcon::Red).cacheKey());
    a->status = status;
    tab->setTabIconByState(a);
    QCOMPARE(tab->tabIcon(0).cacheKey(), tab->stateIcon(icon).cacheKey());
    // Null icons all have the same cache key, so the comparison above would also pass if no image
    // had loaded; this check rules that out.
    QVERIFY(!tab->stateIcon(icon).pixmap(16).isNull());
}

void TestDeviceTab::iconByPageFlags_data()
{
    QTest::addColumn<bool>("polled");
    QTest::addColumn<int>("flags");
    QTest::addColumn<StateIcon>("icon");
    // Being not polled takes precedence: non-zero flags still give grey. Flags decide between red
    // and green only for a polled device.
    QTest::newRow("not polled, flags") << false << 0x41 << StateIcon::Grey;
    QTest::newRow("not polled, quiet") << false << 0 << StateIcon::Grey;
    QTest::newRow("flags") << true << 0x10 << StateIcon::Red;
    QTest::newRow("quiet") << true << 0 << StateIcon::Green;
}

void TestDeviceTab::iconByPageFlags()
{
    QFETCH(bool, polled);
    QFETCH(int, flags);
    QFETCH(StateIcon, icon);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway);
    // The device under test is opened second, at index 1, so that an icon set on the wrong tab
    // would show up on index 0, which must stay green.
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeXol3);
    openAll({b, a});
    a->polled = polled;
    page(a)->statusFlags = quint32(flags);
    tab->updateTabIcon(a);
    QCOMPARE(tab->tabIcon(1).cacheKey(), tab->stateIcon(icon).cacheKey());
    QCOMPARE(tab->tabIcon(0).cacheKey(), tab->stateIcon(StateIcon::Green).cacheKey());
}

void TestDeviceTab::pageWithoutTabIsLeftAlone()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway);
    openAll({a});
    // An alarm would turn an icon red, so the green check on a's tab proves that the failed lookup
    // of b did not touch another tab.
    b->status = DeviceStatusAlarm;
    tab->setTabIconByState(b);
    tab->updateTabIcon(b);
    tab->renameListDev(b);
    QCOMPARE(tab->count(), 1);
    QCOMPARE(tab->tabIcon(0).cacheKey(), tab->stateIcon(StateIcon::Green).cacheKey());
    QCOMPARE(tab->indexOfPage(page(b)), -1);
}

// The tab text is updated by renameListDev(), and only for the tab of the given device. A null
// descriptor is reported in the log, so the capture has to exist before that call.
void TestDeviceTab::renameFollowsTheName()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway);
    openAll({a, b});
    a->name = QStringLiteral("Alpha");
    tab->renameListDev(a);
    QCOMPARE(tab->tabText(0), QStringLiteral("Alpha"));
    QCOMPARE(tab->tabText(1), QStringLiteral("B"));
    LogCapture log;
    tab->renameListDev(nullptr);
    QVERIFY(log.contains(QStringLiteral("desc = 0")));
}

void TestDeviceTab::contextMenuOnlyOnTheTabBar()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypePing);
    openAll({a, b});
    // The tab widget needs its real geometry before positions inside it are computed.
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));

    const QPoint pageArea = tab->currentWidget()->mapTo(tab, tab->currentWidget()->rect().center());
    emit tab->customContextMenuRequested(pageArea);
    QVERIFY(!tab->contextMenu());

    emit tab->customContextMenuRequested(onTab(1));
    QMenu *menu = tab->contextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions(), (QList<QAction *>{tab->newWindowAction(), tab->webAction()}));
    QCOMPARE(tab->newWindowAction()->text(), QStringLiteral("Open on the new window"));
    QCOMPARE(tab->webAction()->text(), QStringLiteral("WEB interface"));
    menu->close();
}

void TestDeviceTab::webEntryOnlyForUserTwo_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("administrator") << 2 << true;
    QTest::newRow("operator") << 5 << false;
}

// The user id passed on opening decides the state of the web entry, which is checked without
// showing the menu: 2 enables it, 5 disables it.
void TestDeviceTab::webEntryOnlyForUserTwo()
{
    QFETCH(int, userId);
    QFETCH(bool, enabled);
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    QCOMPARE(tab->openTabDevice(a, userId, 4), OpenResult::NewTab);
    QCOMPARE(tab->webAction()->isEnabled(), enabled);
}

void TestDeviceTab::webEntryOpensTheDevicesAddress()
{
    QList<QUrl> opened;
    // Records the address instead of starting a browser.
    UrlOpener::setHook([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway, QStringLiteral("10.0.0.9"));
    // An IPv6 address contains colons, which a URL would confuse with the port separator, so the
    // expected address puts it in brackets.
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway, QStringLiteral("::1"));
    openAll({a, b});
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    emit tab->customContextMenuRequested(onTab(1));
    tab->webAction()->trigger();
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("http://[::1]/"))});
}

void TestDeviceTab::detachAndReattach()
{
    GatewayDesc *a = device(QStringLiteral("A"), DeviceTypeGateway);
    GatewayDesc *b = device(QStringLiteral("B"), DeviceTypeGateway);
    openAll({a, b});
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));

    // The menu is requested on tab 0 while b at index 1 is current, so the action must apply to
    // the clicked tab and not to the current one.
    emit tab->customContextMenuRequested(onTab(0));
    // Emptied so that the stopRequests found below can only come from detaching.
    page(a)->calls.clear();
    tab->newWindowAction()->trigger();
    QCOMPARE(tab->count(), 1);
    QCOMPARE(tab->indexOfPage(page(a)), -1);
    QVERIFY(page(a)->isWindow());
    QVERIFY(page(a)->isVisible());
    QVERIFY(page(a)->detached);
    QCOMPARE(page(a)->tabIndex, -1);
    QCOMPARE(page(a)->windowTitle(), QStringLiteral("Site\\A : 10.0.0.1"));
    QCOMPARE(page(a)->pos(), tab->pos());
    QVERIFY(page(a)->calls.contains(QStringLiteral("stopRequests")));
    // The detached page is no longer the current widget, so its polling flag must be off while b's
    // stays on.
    QVERIFY(onlyCurrentPolls());

    // Opening the device again raises its window.
    QCOMPARE(tab->openTabDevice(a, 2, 4), OpenResult::RaisedWindow);
    QCOMPARE(tab->count(), 1);

    // Closing the window brings the page back to a tab on the next opening.
    page(a)->close();
    QVERIFY(!page(a)->detached);
    QCOMPARE(tab->openTabDevice(a, 2, 4), OpenResult::NewTab);
    QCOMPARE(tab->count(), 2);
    QVERIFY(!page(a)->isWindow());
    QCOMPARE(tab->currentWidget(), page(a));
    QVERIFY(onlyCurrentPolls());
}

// Unlike the page in detachAndReattach(), a ping page stays marked as detached when its window is
// closed. Opening the device again therefore shows that window and adds no tab.
void TestDeviceTab::detachedPingPageKeepsItsWindow()
{
    GatewayDesc *p = device(QStringLiteral("P"), DeviceTypePing);
    openAll({p});
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));
    emit tab->customContextMenuRequested(onTab(0));
    tab->newWindowAction()->trigger();
    QVERIFY(p->form->detached);
    QCOMPARE(p->form->windowTitle(), QStringLiteral("Site\\P : 10.0.0.1"));
    p->form->close();
    QVERIFY(p->form->detached);
    QCOMPARE(tab->openTabDevice(p, 2, 4), OpenResult::RaisedWindow);
    QVERIFY(p->form->isVisible());
    QCOMPARE(tab->count(), 0);
}

// Expected results of the two static commands by device type: both XOL types accept roles but not
// subscribers, and without a page neither command works.
void TestDeviceTab::treeCommands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withPage");
    QTest::addColumn<bool>("roles");
    QTest::addColumn<bool>("subscribers");
    QTest::newRow("folder") << int(DeviceTypeFolder) << false << false << false;
    QTest::newRow("gateway") << int(DeviceTypeGateway) << true << true << true;
    QTest::newRow("SFP converter") << int(DeviceTypeSfp) << true << true << true;
    QTest::newRow("XOL rev. 2") << int(DeviceTypeXol2) << true << true << false;
    QTest::newRow("XOL rev. 3") << int(DeviceTypeXol3) << true << true << false;
    QTest::newRow("gateway without page") << int(DeviceTypeGateway) << false << false << false;
}

void TestDeviceTab::treeCommands()
{
    QFETCH(int, type);
    QFETCH(bool, withPage);
    QFETCH(bool, roles);
    QFETCH(bool, subscribers);
    GatewayDesc *d = device(QStringLiteral("D"), quint8(type));
    // Taken before the form is cleared, so that the row without a page can still check that the
    // page received no call.
    DeviceTestPage *p = type == DeviceTypeFolder ? nullptr : page(d);
    if (!withPage)
        d->form = nullptr;
    QCOMPARE(DeviceTab::openRoles(d), roles);
    QCOMPARE(DeviceTab::openSubscribers(d), subscribers);
    if (p) {
        QCOMPARE(p->count(QStringLiteral("sltAdminRole")), roles ? 1 : 0);
        QCOMPARE(p->count(QStringLiteral("sltSIPSubscriber")), subscribers ? 1 : 0);
    }
    QVERIFY(!DeviceTab::openRoles(nullptr));
    QVERIFY(!DeviceTab::openSubscribers(nullptr));
}

// Q_OBJECT is used in a class defined in this source, so its moc output has to be included after
// the class.
QTEST_MAIN(TestDeviceTab)
#include "tst_devicetab.moc"
#include "moc_devicetestpage.cpp"
