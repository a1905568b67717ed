/*
 * Qt Test cases that drive a main window's object tree and check that its descriptors, their
 * parent and sibling links and their tree rows stay in step. Most cases start from one small
 * sample tree, grow it through the same insert path the window uses, then look nodes up by tree id
 * and compare the results. Alarm counters, icons, delete rights, names, context menus and expand
 * state are checked on that tree. The last case needs no tree and only checks the defaults of a
 * new descriptor.
 */
#include "basedevice.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "pingform.h"
#include "ui_MainWindow.h"

#include <QMenu>
#include <QSettings>
#include <QTreeWidgetItem>
#include <QtTest>

namespace {

// The result is a loose descriptor with no row or links; add() puts it in the tree. The tree id
// must be unused there, because the tests fetch nodes with searchDesc(id): the sample takes 1 to
// 5, so further nodes start at 6.
GatewayDesc *folder(const QString &name, int treeId)
{
    auto *d = new GatewayDesc;
    d->name = name;
    d->tree_id = treeId;
    d->type = DeviceTypeFolder;
    return d;
}

GatewayDesc *device(const QString &name, int treeId, quint8 type = DeviceTypePing)
{
    auto *d = new GatewayDesc;
    d->name = name;
    d->tree_id = treeId;
    d->type = type;
    return d;
}

// Reads the order from the visible rows, so it can be compared with linkNames(), which reads the
// same order from the descriptors.
QStringList childNames(QTreeWidgetItem *row)
{
    QStringList names;
    for (int i = 0; i < row->childCount(); ++i)
        names << row->child(i)->text(0);
    return names;
}

// The children of a folder by its links, checked against the back links.
QStringList linkNames(const GatewayDesc *f)
{
    QStringList names;
    // Starts at null because the first child must have no preceding sibling.
    const GatewayDesc *prev = nullptr;
    for (const GatewayDesc *c = f->first_child; c; c = c->next) {
        // A bad back link adds an extra entry instead of stopping, so the list comparison fails
        // and its output names the node, such as "<broken at Y>" before "Y".
        if (c->preceding != prev || c->parent != f)
            names << QStringLiteral("<broken at %1>").arg(c->name);
        names << c->name;
        prev = c;
    }
    return names;
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so no case sees
// the nodes or rights left by another. A slot ending in _data supplies the rows for the slot of
// the same name.
class TestObjectTree : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void insertion_data();
    void insertion();
    void folderAlarmCountersStopBelowTheTop();
    void newDeviceWithLostConnectionCountsUpTheTree();
    void removingTheTopRowLeavesOnlyTheTopNode();
    void topNodeCanNeverBeDeleted();
    void uniqueNameAndLongName();
    void contextMenu_data();
    void contextMenu();
    void collapseToggleAndReturnKey();
    void lookupsFollowChangesInPlace();
    void newDescriptorTakesTheShippedDefaults();

private:
    // Top (1) with folder A (2) holding device X (3) and device Y (4), and
    // folder B (5) below the top.
    void buildSample();
    GatewayDesc *add(GatewayDesc *d, GatewayDesc *at);

    // Owns the window; w only borrows it and is valid from init() to cleanup().
    std::unique_ptr<MainWindowFixture> fx;
    MainWindow *w = nullptr;
};

void TestObjectTree::init()
{
    fx = std::make_unique<MainWindowFixture>();
    w = &fx->create();
}

void TestObjectTree::cleanup()
{
    fx.reset();
    // The window went with the fixture, so the borrowed pointer must not outlive it.
    w = nullptr;
}

// Inserts d relative to the row of at, which must already be in the tree because its item is used.
// The current row decides the place, so it is set first; the descriptor then joins the list before
// its row is made. Folders and devices take different insert calls.
GatewayDesc *TestObjectTree::add(GatewayDesc *d, GatewayDesc *at)
{
    w->setCurrentRow(at->item);
    w->appendDesc(d);
    if (d->type == DeviceTypeFolder)
        w->addFuncNode(d);
    else
        w->addItm(d);
    return d;
}

void TestObjectTree::buildSample()
{
    GatewayDesc *top = w->createRootNode(QStringLiteral("Network"));
    GatewayDesc *a = add(folder(QStringLiteral("A"), 2), top);
    GatewayDesc *x = add(device(QStringLiteral("X"), 3), a);
    // With X as the current row, Y lands behind it in A rather than inside X.
    add(device(QStringLiteral("Y"), 4), x);
    add(folder(QStringLiteral("B"), 5), top);
}

void TestObjectTree::insertion_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("newIsFolder");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("children");
    // Each row gives the current node, the kind of the new node N, the folder it must land in and
    // that folder's children afterwards. With X current, a new device goes right behind it: X, N,
    // Y. With folder A current it goes to the end: X, Y, N.
    QTest::newRow("device after the current device") << "X" << false << "A" << QStringList{"X", "N", "Y"};
    QTest::newRow("device appended to the current folder") << "A" << false << "A" << QStringList{"X", "Y", "N"};
    // A device cannot hold the new folder, so it goes to the device's parent, ahead of the devices
    // there.
    QTest::newRow("folder in a device's folder, before its devices") << "Y" << true << "A" << QStringList{"N", "X", "Y"};
    QTest::newRow("folder after the last folder") << "Network" << true << "Network" << QStringList{"A", "B", "N"};
    QTest::newRow("device into an empty folder") << "B" << false << "B" << QStringList{"N"};
    QTest::newRow("folder into an empty folder") << "B" << true << "B" << QStringList{"N"};
}

void TestObjectTree::insertion()
{
    QFETCH(QString, current);
    QFETCH(bool, newIsFolder);
    QFETCH(QString, where);
    QFETCH(QStringList, children);
    buildSample();
    GatewayDesc *at = nullptr;
    GatewayDesc *parent = nullptr;
    for (GatewayDesc *d : w->descriptors()) {
        if (d->name == current)
            at = d;
        if (d->name == where)
            parent = d;
    }
    // QVERIFY leaves the function on failure, so a mistyped name in the table cannot lead to a
    // null dereference below.
    QVERIFY(at && parent);
    GatewayDesc *n = add(newIsFolder ? folder(QStringLiteral("N"), 9) : device(QStringLiteral("N"), 9), at);
    // The same expected list is held against the rows and the links, so an insert that updates
    // only one of them fails.
    QCOMPARE(childNames(parent->item), children);
    QCOMPARE(linkNames(parent), children);
    QCOMPARE(n->parent, parent);
    QCOMPARE(w->operatorRow(), n->item);
    QCOMPARE(w->searchDescByItem(n->item), n);
    // 0x2d is 1 + 4 + 8 + 32: selectable, draggable, a drop target and enabled, but not editable
    // (2) or checkable (16).
    QCOMPARE(n->item->flags(), Qt::ItemFlags(0x2d));
}

void TestObjectTree::folderAlarmCountersStopBelowTheTop()
{
    buildSample();
    GatewayDesc *top = w->searchDesc(1);
    GatewayDesc *a = w->searchDesc(2);
    GatewayDesc *sub = add(folder(QStringLiteral("Sub"), 6), a);
    // The count rises from Sub to A and stops there; the top stays at 0, even when it is the
    // starting node as below.
    w->incAlarmUpTree(sub);
    QCOMPARE(sub->alarm_count, 1);
    QCOMPARE(a->alarm_count, 1);
    QCOMPARE(top->alarm_count, 0);
    QVERIFY(a->item->isExpanded());
    w->incAlarmUpTree(top);
    QCOMPARE(top->alarm_count, 0);
    // Never below zero, and the folder icon comes back.
    w->subAlarmUpTree(sub, 5);
    QCOMPARE(sub->alarm_count, 0);
    QCOMPARE(a->alarm_count, 0);
    // QIcon has no equality operator; equal cache keys show that both share the same icon data.
    QCOMPARE(sub->item->icon(0).cacheKey(), w->icon(QStringLiteral("folder")).cacheKey());
}

void TestObjectTree::newDeviceWithLostConnectionCountsUpTheTree()
{
    buildSample();
    GatewayDesc *a = w->searchDesc(2);
    GatewayDesc *d = device(QStringLiteral("Lost"), 7);
    d->form = new PingForm(d, &w->rest());
    // The flag must be set before add(), since the insert itself is expected to count the alarm;
    // the test never calls incAlarmUpTree().
    d->form->statusFlags = DeviceFlagConnectionLost;
    add(d, a);
    QCOMPARE(a->alarm_count, 1);
    QCOMPARE(d->item->icon(0).cacheKey(), w->icon(QStringLiteral("noConnectionXol")).cacheKey());
    QCOMPARE(a->item->icon(0).cacheKey(), w->icon(QStringLiteral("folderAlarm")).cacheKey());
}

void TestObjectTree::removingTheTopRowLeavesOnlyTheTopNode()
{
    buildSample();
    GatewayDesc *x = w->searchDesc(3);
    // QPointer turns null when the page is destroyed, which lets the test see the deletion without
    // touching freed memory.
    QPointer<BaseDevice> page = new PingForm(x, &w->rest());
    x->form = page;
    w->rmItem(w->rootTreeItem());
    QCOMPARE(w->descriptors().size(), 1);
    QCOMPARE(w->rootTreeItem()->childCount(), 0);
    QVERIFY(!page);                       // pages go with their nodes
    QVERIFY(!w->searchDesc(1)->first_child);
}

void TestObjectTree::topNodeCanNeverBeDeleted()
{
    buildSample();
    // These rights do allow deleting, as the check on folder A at the end shows, so the disabled
    // action above it is due to the top node and not to missing rights.
    w->setUserAndRole(2, 7);
    w->setCurrentRow(w->rootTreeItem());
    w->SetMenuRoles();
    QVERIFY(!w->form()->actionDelete->isEnabled());
    clickRow(*w, w->rootTreeItem());
    QVERIFY(!w->form()->actionDelete->isEnabled());
    w->updateDeleteAction();
    QVERIFY(!w->form()->actionDelete->isEnabled());
    clickRow(*w, w->searchDesc(2)->item);
    w->updateDeleteAction();
    QVERIFY(w->form()->actionDelete->isEnabled());
}

void TestObjectTree::uniqueNameAndLongName()
{
    buildSample();
    GatewayDesc *a = w->searchDesc(2);
    add(folder(QStringLiteral("Point_1"), 20), a);
    add(folder(QStringLiteral("Point_3"), 21), a);
    // Differs from Point_2 only in case, so it does not occupy that name: 1 and 3 are taken and
    // the lowest free number is still 2.
    add(folder(QStringLiteral("point_2"), 22), a);
    QCOMPARE(w->uniqueName(QStringLiteral("Point_")), QStringLiteral("Point_2"));
    QVERIFY(w->isNameInTree(QStringLiteral("Point_3")));
    QVERIFY(!w->isNameInTree(QStringLiteral("POINT_3")));

    GatewayDesc *b = w->searchDesc(5);
    GatewayDesc *inner = add(folder(QStringLiteral("Inner"), 30), b);
    GatewayDesc *dev = add(device(QStringLiteral("Dev"), 31), inner);
    // The path joins the names with backslashes and leaves out the top node, which shows its own
    // name only when asked for directly.
    QCOMPARE(getLongName(dev), QStringLiteral("B\\Inner\\Dev"));
    QCOMPARE(getLongName(b), QStringLiteral("B"));
    QCOMPARE(getLongName(w->searchDesc(1)), QStringLiteral("Network"));
    GatewayDesc orphan;
    orphan.name = QStringLiteral("Alone");
    QCOMPARE(getLongName(&orphan), QStringLiteral("Alone"));
    // Must exist before the call with null, so that the message it logs is captured.
    LogCapture log;
    QCOMPARE(getLongName(nullptr), QString());
    QVERIFY(log.contains(QStringLiteral("desc = NULL")));

    // Takes F1 to F100, with ids 101 to 200. uniqueName() then gives up with an empty string
    // instead of offering F101.
    for (int i = 1; i <= 100; ++i) {
        auto *d = folder(QStringLiteral("F%1").arg(i), 100 + i);
        add(d, w->searchDesc(1));
    }
    QCOMPARE(w->uniqueName(QStringLiteral("F")), QString());
}

void TestObjectTree::contextMenu_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("node");
    QTest::addColumn<QStringList>("entries");
    const QString expand = QStringLiteral("Expand this branch");
    // The user id and the role add up separately. User 2 gets Delete on devices even with role 0,
    // and role 4 adds the Add, Edit and Stop/Start entries. The top row never lists Delete, and
    // only the top and folders start with the expand entry and a separator.
    QTest::newRow("top, admin") << 2 << 0 << "Network" << QStringList{expand, "|", "Add Object", "Add Device", "Edit"};
    QTest::newRow("top, no rights") << 5 << 1 << "Network" << QStringList{expand, "|"};
    QTest::newRow("folder, config") << 5 << 4 << "A" << QStringList{expand, "|", "Add Object", "Add Device", "Edit", "Delete"};
    QTest::newRow("gateway, admin with config") << 2 << 4 << "GW"
        << QStringList{"Add Object", "Add Device", "Stop/Start communicating", "Edit", "Delete", "Edit User Roles", "SIP Subscribers"};
    QTest::newRow("gateway, admin") << 2 << 0 << "GW" << QStringList{"Delete", "Edit User Roles", "SIP Subscribers"};
    QTest::newRow("sfp, admin") << 2 << 0 << "SFP" << QStringList{"Delete"};
    QTest::newRow("ping, admin") << 2 << 0 << "X" << QStringList{"Delete", "Edit User Roles"};
    QTest::newRow("gateway, viewer") << 5 << 1 << "GW" << QStringList{"SIP Subscribers"};
    // No entries still means a menu object: the test requires a non-null, empty menu here.
    QTest::newRow("ping, no role") << 5 << 0 << "X" << QStringList{};
}

void TestObjectTree::contextMenu()
{
    QFETCH(int, userId);
    QFETCH(int, role);
    QFETCH(QString, node);
    QFETCH(QStringList, entries);
    buildSample();
    add(device(QStringLiteral("GW"), 40, DeviceTypeGateway), w->searchDesc(5));
    add(device(QStringLiteral("SFP"), 41, DeviceTypeSfp), w->searchDesc(5));
    w->setUserAndRole(userId, role);
    QTreeWidgetItem *row = nullptr;
    for (GatewayDesc *d : w->descriptors())
        if (d->name == node)
            row = d->item;
    QVERIFY(row);
    // The caller owns the menu, so it is freed here while the window still exists.
    std::unique_ptr<QMenu> menu(w->buildContextMenu(row));
    QVERIFY(menu);
    QStringList got;
    for (QAction *a : menu->actions())
        got << (a->isSeparator() ? QStringLiteral("|") : a->text());
    QCOMPARE(got, entries);
    // Building the menu for the top must also leave the shared Delete action disabled.
    if (row == w->rootTreeItem())
        QVERIFY(!w->form()->actionDelete->isEnabled());
}

void TestObjectTree::collapseToggleAndReturnKey()
{
    buildSample();
    GatewayDesc *a = w->searchDesc(2);
    GatewayDesc *sub = add(folder(QStringLiteral("Sub"), 6), a);
    add(device(QStringLiteral("Deep"), 7), sub);
    w->setCurrentRow(w->rootTreeItem());
    // Called on the top row, it must open nested folders too, which gives collapseTree() two open
    // levels to close.
    w->expandThBranch();
    QVERIFY(sub->item->isExpanded());
    w->setCurrentRow(a->item);
    w->collapseTree();
    QVERIFY(!a->item->isExpanded());
    QVERIFY(!sub->item->isExpanded());
    // The second call on the same row reverses the first, reopening A together with Sub.
    w->collapseTree();
    QVERIFY(a->item->isExpanded());
    QVERIFY(sub->item->isExpanded());

    // Return on a folder toggles it.
    w->form()->treeWidget->setCurrentItem(a->item);
    // The key is sent to the window, not the tree widget. A is open at this point, so the first
    // press closes it and the second opens it again.
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(!a->item->isExpanded());
    QTest::keyClick(w, Qt::Key_Return);
    QVERIFY(a->item->isExpanded());
}

void TestObjectTree::lookupsFollowChangesInPlace()
{
    // A listed node's device id comes with the reply to its device record:
    // the look-ups find it under that id at once, and the page knows it.
    buildSample();
    GatewayDesc *x = w->searchDesc(3);
    x->form = new PingForm(x, &w->rest());
    // Shows that the id is unknown beforehand, so the later hit can only come from the reply.
    QVERIFY(!w->searchDescByDevId(77));
    ObjREST reply;
    // The reply carries its node as a pointer; the body brings only the new id. The node is
    // changed in place, so both look-ups must return the same object.
    reply.device = x;
    reply.body = R"({"status":"ok","dev_id":77})";
    w->postRESTDevice_resp(&reply);
    QCOMPARE(w->searchDescByDevId(77), x);
    QCOMPARE(w->searchDesc(3), x);
    QCOMPARE(x->form->device_id, 77);
}

void TestObjectTree::newDescriptorTakesTheShippedDefaults()
{
    QSettings shipped(QStringLiteral(":/defaults/devices.ini"), QSettings::IniFormat);
    const QString password = shipped.value(QStringLiteral("Devices/defaultAdminPassword")).toString();
    // Without this, a missing resource and an unset field would compare as two equal empty
    // strings.
    QVERIFY(!password.isEmpty());
    GatewayDesc d;
    QCOMPARE(d.admin_name, QStringLiteral("admin"));
    QCOMPARE(d.admin_passwd, password);
    QCOMPARE(d.polled, quint8(1));
    QVERIFY(d.status != DeviceStatusWrongType && d.status != DeviceStatusNeedUpdate);
}

// Supplies main(). The .moc include after it is needed because a Q_OBJECT class is defined in a
// .cpp file.
QTEST_MAIN(TestObjectTree)
#include "tst_objecttree.moc"
