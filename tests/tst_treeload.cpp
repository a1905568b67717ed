/*
 * Loads made-up object-tree replies into a real main window and checks the rows, links, icons, log
 * lines and requests that come of them. The free functions at the top build reply nodes as JSON
 * and flatten the shown tree into indented strings, so that a whole tree is compared in one step.
 * QtTest calls init() before each test function or data row and cleanup() after it, so no test
 * sees the window of another. A test sets its server routes and starts its log capture before
 * load(), because the load itself writes the lines and starts the requests under test.
 */
#include "basedevice.h"
#include "devicetab.h"
#include "hostilenumbers.h"
#include "constants.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "settled.h"
#include "showntext.h"
#include "ui_MainWindow.h"
#include "waitlimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QRandomGenerator>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

// The members that folders and devices share in a reply. In these tests type 0 is a folder, and a
// "preceding" of 0 marks the first row of its folder; otherwise "preceding" is the tree_id of the
// sibling just above.
QJsonObject node(int id, const QString &name, int type, int parent, int preceding)
{
    return QJsonObject{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", parent},
                       {"preceding", preceding}};
}

// Adds the nested "<device>" record to a plain node. The tree_id and the device_id are separate
// numbers, which lets a test tell which one was used. The stop_comm default of 1 means the device
// is polled, and 0 means it is not.
QJsonObject deviceNode(int id, const QString &name, int type, int parent, int preceding, int devId,
                       int role = 7, int stopComm = 1)
{
    // QJsonObject has value semantics, so the record goes into this function's own copy of the
    // node.
    QJsonObject n = node(id, name, type, parent, preceding);
    n.insert("<device>", QJsonObject{{"device_id", devId}, {"ipaddr", "127.0.0.1"},
                                     {"descrpt", name + " desc"}, {"stop_comm", stopComm},
                                     {"admin_name", "admin"}, {"admin_passwd", "topsecret"},
                                     {"dev_role", role}});
    return n;
}

// Lists a row, then its children from top to bottom, each level one space deeper. A device in a
// site under the top row "Network" thus comes out as two spaces and its name, and a wrong parent
// shows up as clearly as a wrong order.
QStringList rows(QTreeWidgetItem *row, int depth = 0)
{
    QStringList out;
    out << QString(depth, QLatin1Char(' ')) + row->text(0);
    for (int i = 0; i < row->childCount(); ++i)
        out << rows(row->child(i), depth + 1);
    return out;
}

} // namespace

// Each function whose name ends in _data fills the table for the test of the same name, which then
// runs once a row. A new test needs its declaration among the private slots, since QtTest finds
// the tests through them.
class TestTreeLoad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placementFollowsThePrecedingChain();
    void siblingsInAnyOrderFollowTheChain_data();
    void siblingsInAnyOrderFollowTheChain();
    void nodesOutsideTheChainAreStillShown();
    void nodesWithoutAKnownFolderGoUnderTheTop();
    void replyFieldsAndRoles();
    void referenceTableChain();
    void passwordsNeverReachTheLog();
    void replyWithoutLoginIsIgnored();
    void reloadTakesTheTreeDownAndAsksAgain();
    void numbersThatCannotBeRead_data();
    void numbersThatCannotBeRead();
    void devicesWithoutARecordAskNothing_data();
    void devicesWithoutARecordAskNothing();
    void unreadableNodesAreOneLinePerReply();
    void referenceTableIdsThatCannotBeRead_data();
    void referenceTableIdsThatCannotBeRead();

private:
    // Feeds the nodes to the window as a complete reply of the service, with a user id that can be
    // read.
    void load(const QJsonArray &array, int userId = 2);

    // Keeps the fixture for one test. The two plain pointers below refer to objects obtained from
    // it and must not be used after it is reset.
    std::unique_ptr<MainWindowFixture> fx;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
};

// The fake server is set up before the window is created. The login name is needed as well,
// because a tree reply that arrives with no login user is ignored, as replyWithoutLoginIsIgnored()
// checks.
void TestTreeLoad::init()
{
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    w = &fx->create();
    w->sltSetLoginName(QStringLiteral("operator"));
}

void TestTreeLoad::cleanup()
{
    fx.reset();
    server = nullptr;
}

// Wraps the nodes in the object the service sends, with "userId" beside "array". A test that has
// to garble the user id itself builds this object on its own and calls the fixture directly.
void TestTreeLoad::load(const QJsonArray &array, int userId)
{
    fx->loadTree(QJsonDocument(QJsonObject{{"userId", userId}, {"array", array}}).toJson());
}

// Node 12 names 11 as its preceding sibling and 11 names 0, so D1 comes before D2 although D2
// arrives first. The top node gives parent 99 and preceding 55, neither of them in the reply, and
// must still become the root.
void TestTreeLoad::placementFollowsThePrecedingChain()
{
    // Children before their folders, siblings in reverse, top node last.
    load({deviceNode(12, "D2", DeviceTypePing, 10, 11, 102), deviceNode(11, "D1", DeviceTypePing, 10, 0, 101),
          node(10, "Site", 0, 1, 0), node(20, "Other", 0, 1, 10), node(1, "Network", 0, 99, 55)});
    QVERIFY(w->rootTreeItem());
    QCOMPARE(rows(w->rootTreeItem()), (QStringList{"Network", " Site", "  D1", "  D2", " Other"}));
    // The rows alone do not prove the descriptors right: their parent, sibling and first-child
    // pointers are kept separately and have to describe the same order.
    GatewayDesc *site = w->searchDesc(10);
    GatewayDesc *d1 = w->searchDesc(11);
    GatewayDesc *d2 = w->searchDesc(12);
    QCOMPARE(site->first_child, d1);
    QCOMPARE(d1->next, d2);
    QCOMPARE(d2->preceding, d1);
    QCOMPARE(site->next, w->searchDesc(20));
    QCOMPARE(w->searchDesc(1)->first_child, site);
    QVERIFY(!w->searchDesc(1)->parent);
    QVERIFY(w->rootTreeItem()->isExpanded());
    QCOMPARE(w->operatorRow(), w->rootTreeItem());
    // 75 is QFont::Bold on the weight scale of Qt 5.
    QCOMPARE(w->rootTreeItem()->font(0).weight(), 75);
}

// A network of folders inside folders, each folder's rows a chain of
// "preceding" ids: the top, three sites, each with `perFolder` devices and
// a sub-folder of `perFolder` devices after them. The rows are returned in
// the order the tree must show them.
QJsonArray chainedNetwork(int perFolder, QStringList *expected)
{
    // With perFolder = 40 the array holds 247 nodes: the top, and three sites of 1 + 40 + 1 + 40
    // nodes each.
    QJsonArray array{node(1, "Network", 0, 0, 0)};
    *expected = QStringList{"Network"};
    // The ids run on in display order: with 40 devices a folder, the first site is 100, its
    // devices 101 to 140, its sub-folder 141, that one's devices 142 to 181, and the second site
    // 182. For a device the same number serves as tree_id and device_id.
    int nextId = 100;
    // A std::function rather than auto, because the lambda calls itself by name and captures by
    // reference the variable that holds it.
    std::function<void(int, int, int)> fill = [&](int folderId, int depth, int sites) {
        // Local to each call, so filling a sub-folder does not disturb the chain of the folder
        // around it. Each folder's chain starts again at 0.
        int before = 0;
        const QString indent(depth, QLatin1Char(' '));
        for (int s = 0; s < sites; ++s) {
            const int id = nextId++;
            array.append(node(id, QStringLiteral("Site %1").arg(id), 0, folderId, before));
            *expected << indent + QStringLiteral("Site %1").arg(id);
            before = id;
            // Called right after the site's own row is added, so that the expected list stays in
            // display order. With sites = 0 the call goes on to the devices.
            fill(id, depth + 1, 0);
        }
        // The top folder holds sites only; devices start one level down.
        if (sites)
            return;
        for (int d = 0; d < perFolder; ++d) {
            const int id = nextId++;
            array.append(deviceNode(id, QStringLiteral("Dev %1").arg(id), DeviceTypePing, folderId, before, id));
            *expected << indent + QStringLiteral("Dev %1").arg(id);
            before = id;
        }
        // Ends the recursion: a site's contents are at depth 2 and get a sub-folder, while the
        // contents of that sub-folder are at depth 3 and get none.
        if (depth < 3) {
            const int id = nextId++;
            array.append(node(id, QStringLiteral("Sub %1").arg(id), 0, folderId, before));
            *expected << indent + QStringLiteral("Sub %1").arg(id);
            fill(id, depth + 1, 0);
        }
    };
    // Depth 1 because the rows directly under the top are indented by one space, as rows() does
    // it.
    fill(1, 1, 3);
    return array;
}

void TestTreeLoad::siblingsInAnyOrderFollowTheChain_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("as the chain runs") << "forward";
    QTest::newRow("reversed") << "reverse";
    QTest::newRow("shuffled") << "shuffle";
    QTest::newRow("every folder after its contents") << "foldersLast";
}

// The same network is sent in four orders and must give the same rows each time, since the place
// of a row comes from the parent and preceding ids and not from the position in the array.
void TestTreeLoad::siblingsInAnyOrderFollowTheChain()
{
    QFETCH(QString, order);
    QStringList expected;
    const QJsonArray chain = chainedNetwork(40, &expected);
    // A QList of the values, because the reordering below works on its iterators and on
    // swapItemsAt().
    QList<QJsonValue> nodes(chain.begin(), chain.end());
    if (order == "reverse") {
        std::reverse(nodes.begin(), nodes.end());
    } else if (order == "shuffle") {
        // The fixed seed gives the same order on every run, so a failure can be repeated. The loop
        // walks down from the last index and swaps each entry with one at 0 to i, as bounded()
        // leaves out its upper limit.
        QRandomGenerator random(20240611);
        for (int i = nodes.size() - 1; i > 0; --i)
            nodes.swapItemsAt(i, int(random.bounded(i + 1)));
    } else if (order == "foldersLast") {
        // Moves the devices to the front and the folders behind them; being stable, it keeps the
        // order inside both groups. The devices then arrive before the folders they belong to.
        std::stable_partition(nodes.begin(), nodes.end(),
                              [](const QJsonValue &v) { return v.toObject().value("type").toInt() != 0; });
    }
    QJsonArray array;
    for (const QJsonValue &v : nodes)
        array.append(v);

    LogCapture log;
    // The count is cumulative, so the value before the load is taken off below to get the filings
    // of this load alone.
    const quint64 filedBefore = w->descriptors().filings();
    load(array);
    QCOMPARE(rows(w->rootTreeItem()), expected);
    // Nothing was out of place, and the indexes filed each node no more
    // than when it was added and when it got its row.
    for (const LogCapture::Entry &e : log.entries())
        QVERIFY2(e.type == QtDebugMsg || !e.text.contains("getRESTObj_devices"), qPrintable(e.text));
    // For the 247 nodes here the limit is 494. It grows with the number of nodes, so refiling
    // whole folders on each insertion would exceed it.
    QVERIFY(w->descriptors().filings() - filedBefore <= quint64(2 * array.size()));

    // The links follow the rows.
    for (QTreeWidgetItemIterator it(w->rootTreeItem()->treeWidget()); *it; ++it) {
        QTreeWidgetItem *row = *it;
        GatewayDesc *d = w->searchDescByItem(row);
        // Also proves that the index by row finds a descriptor for every row in the tree.
        QVERIFY(d);
        QTreeWidgetItem *up = row->parent();
        QCOMPARE(d->parent, up ? w->searchDescByItem(up) : nullptr);
        QCOMPARE(d->first_child, row->childCount() ? w->searchDescByItem(row->child(0)) : nullptr);
        if (up) {
            const int at = up->indexOfChild(row);
            // The first row of a folder must have no preceding link and the last one no next link;
            // stale pointers left from an earlier placement would fail here.
            QCOMPARE(d->preceding, at > 0 ? w->searchDescByItem(up->child(at - 1)) : nullptr);
            QCOMPARE(d->next, at + 1 < up->childCount() ? w->searchDescByItem(up->child(at + 1)) : nullptr);
        }
    }
}

void TestTreeLoad::nodesOutsideTheChainAreStillShown()
{
    // Nodes that cannot be ordered (a sibling id that names no node, a
    // chain of siblings that loops) are still shown, at the end of their
    // folder, with one line for each kind; a type the client does not know
    // is refused, never wrapped.
    LogCapture log;
    // Nodes 5 and 13 name the absent siblings 77 and 78, and 14 names itself. Node 9 follows 5,
    // which is in the reply, so it must stay right behind 5 at the end of the folder. Types 257
    // and -1 are out of range; cut to eight bits they would become 1 and 255.
    load({node(1, "Network", 0, 0, 0), deviceNode(5, "Lost sibling", DeviceTypePing, 1, 77, 105),
          deviceNode(9, "After lost", DeviceTypePing, 1, 5, 109), deviceNode(13, "Also lost", DeviceTypePing, 1, 78, 113),
          node(6, "Cycle A", 0, 1, 7), node(7, "Cycle B", 0, 1, 6), deviceNode(8, "Fine", DeviceTypePing, 1, 0, 108),
          deviceNode(14, "Own sibling", DeviceTypePing, 1, 14, 114),
          deviceNode(10, "Type 257", 257, 1, 8, 110), deviceNode(11, "Type -1", -1, 1, 8, 111)});
    const QStringList shown = rows(w->rootTreeItem());
    QCOMPARE(shown.mid(0, 6),
             (QStringList{"Network", " Fine", " Lost sibling", " After lost", " Also lost", " Own sibling"}));
    // Compared as a set, because two nodes that each name the other as preceding have no order of
    // their own.
    QCOMPARE(QSet<QString>(shown.begin() + 6, shown.end()), (QSet<QString>{" Cycle A", " Cycle B"}));
    QCOMPARE(log.count(QStringLiteral("follow an unknown node")), 1);
    // The three are 5, 13 and 14. Node 9 is not counted, since its sibling is known.
    QVERIFY(log.contains(QStringLiteral("follow an unknown node, shown at the end of their folder: 3")));
    QCOMPARE(log.count(QStringLiteral("cannot be ordered")), 1);
    QCOMPARE(log.count(QStringLiteral("node of unknown type left out")), 2);
    QVERIFY(!w->searchDesc(10));
    QVERIFY(!w->searchDesc(11));
    QVERIFY(!w->searchDescByDevId(110));
    // Ten nodes were sent and the two of unknown type refused. The checks above make sure that
    // neither index kept them.
    QCOMPARE(w->descriptors().size(), 8);
    QVERIFY(w->searchDesc(5)->form);
    QCOMPARE(w->searchDesc(5)->parent, w->searchDesc(1));
    QCOMPARE(w->searchDesc(9)->preceding, w->searchDesc(5));
}

void TestTreeLoad::nodesWithoutAKnownFolderGoUnderTheTop()
{
    // A node whose folder the reply does not hold (an unknown id, none, or
    // itself) is shown under the top folder, after the top's own rows, and
    // what it holds comes with it in its own order. Folders that enclose
    // each other are shown there, too. One line per kind for the reply.
    LogCapture log;
    // Nodes 20, 21, 30 and 40 have no usable folder: 99, 0, 98 and their own id. Node 21 still
    // follows 20 by its preceding id, and 32 and 31 arrive before their folder 30. Nodes 50 and 51
    // name each other as parent.
    load({node(1, "Network", 0, 0, 0), node(10, "Site", 0, 1, 0), deviceNode(11, "D", DeviceTypePing, 10, 0, 111),
          deviceNode(20, "Stray", DeviceTypePing, 99, 0, 120), deviceNode(21, "No folder", DeviceTypePing, 0, 20, 121),
          deviceNode(32, "Inside 2", DeviceTypePing, 30, 31, 132), deviceNode(31, "Inside 1", DeviceTypePing, 30, 0, 131),
          node(30, "Lost folder", 0, 98, 0), deviceNode(40, "Own folder", DeviceTypePing, 40, 0, 140),
          node(50, "Circle A", 0, 51, 0), node(51, "Circle B", 0, 50, 0),
          deviceNode(52, "In circle", DeviceTypePing, 50, 0, 152), node(12, "Site 2", 0, 1, 10)});
    // The circle is opened at Circle A, which goes under the top, while Circle B stays inside it.
    // Circle B and In circle both claim the first place in node 50, and the one later in the reply
    // is expected ahead.
    QCOMPARE(rows(w->rootTreeItem()),
             (QStringList{"Network", " Site", "  D", " Site 2", " Stray", " No folder", " Lost folder", "  Inside 1",
                          "  Inside 2", " Own folder", " Circle A", "  In circle", "  Circle B"}));
    GatewayDesc *top = w->searchDesc(1);
    QCOMPARE(w->searchDesc(20)->parent, top);
    QCOMPARE(w->searchDesc(40)->parent, top);
    QCOMPARE(w->searchDesc(31)->parent, w->searchDesc(30));
    QCOMPARE(w->searchDesc(12)->preceding, w->searchDesc(10));
    QCOMPARE(log.count(QStringLiteral("folder is unknown")), 1);
    QVERIFY(log.contains(QStringLiteral("folder is unknown, shown under the top folder: 4 tree_id: QVector(20, 21, 30, 40)")));
    QCOMPARE(log.count(QStringLiteral("enclose each other")), 1);
    // Every node has its row, and a status reply reaches each device.
    for (GatewayDesc *d : w->descriptors())
        QVERIFY(d->item);
    QCOMPARE(w->searchDescByDevId(152), w->searchDesc(52));
}

void TestTreeLoad::replyFieldsAndRoles()
{
    // The two devices differ in role and in stop_comm, so a value taken from the wrong device
    // would be noticed: 2 has role 1 and is not polled, 3 has role 4 and is.
    load({node(1, "Network", 0, 0, 0), deviceNode(2, "Stopped", DeviceTypeXol2, 1, 0, 202, 1, 0),
          deviceNode(3, "Ping", DeviceTypePing, 1, 2, 203, 4)},
         5);
    GatewayDesc *stopped = w->searchDesc(2);
    QCOMPARE(stopped->polled, quint8(0));
    QCOMPARE(stopped->device_id, 202);
    QCOMPARE(stopped->form->device_id, 202);
    QCOMPARE(stopped->form->dev_role, 1);
    QCOMPARE(stopped->ip, QHostAddress(QStringLiteral("127.0.0.1")));
    QCOMPARE(stopped->descrpt, QStringLiteral("Stopped desc"));
    QCOMPARE(shownText(stopped->item->toolTip(0)), QStringLiteral("Stopped desc"));
    // Admin credentials are read for gateways and converters only.
    QCOMPARE(stopped->admin_passwd, defaultDeviceAdminPassword());
    QCOMPARE(w->userId(), 5);
    QCOMPARE(w->deviceRole(), 4);   // the last device's role
    QVERIFY(w->form()->actionAddDevice->isEnabled());
    QVERIFY(w->form()->actionLogin->isChecked());
    QCOMPARE(w->form()->actionUsers->toolTip(), QStringLiteral("Change password"));
    QVERIFY(w->statusTimer()->isActive());
    // The reply holds no gateway, so there is no need for the reference tables.
    QVERIFY(!w->refTables());
    // Folders only: the role of the previous load stays.
    w->sltReloadObjects();
    // With no device in the reply there is no last device to take a role from.
    load({node(1, "Network", 0, 0, 0)}, 5);
    QCOMPARE(w->deviceRole(), 4);
}

void TestTreeLoad::referenceTableChain()
{
    // The routes must stand before load(), because a gateway in the reply starts the chain of
    // table requests.
    server->route(QStringLiteral("GET"), Rest::PathAllowedCodec, 200,
                  R"([{"allowed_codec_id":1,"codec":"G.711"},{"allowed_codec_id":2,"codec":"G.729"}])");
    // Both entries have id 1; the later one is expected to win, so "T.30" replaces "T.38".
    server->route(QStringLiteral("GET"), Rest::PathFaxMode, 200,
                  R"([{"fax_mode_id":1,"mode":"T.38"},{"fax_mode_id":1,"mode":"T.30"}])");
    server->route(QStringLiteral("GET"), Rest::PathDtmfMode, 500, "{}");   // fails once: empty table
    server->route(QStringLiteral("GET"), Rest::PathV52Cid, 200, R"([{"v52cid_id":3,"cid":"cid3"}])");
    load({node(1, "Network", 0, 0, 0), deviceNode(2, "Ping", DeviceTypePing, 1, 0, 9),
          deviceNode(3, "GW1", DeviceTypeGateway, 1, 2, 10), deviceNode(4, "GW2", DeviceTypeGateway, 1, 3, 11)});
    // The tables object exists as soon as the tree is loaded, but refTablesReady() gives null
    // until the chain has ended, so the contents are read only after the wait.
    QVERIFY(w->refTables());
    QVERIFY(QTest::qWaitFor([&] { return w->refTablesReady() != nullptr; }, TransferWaitMs));
    // Two gateways share one set of tables, so the codec list is asked for once and not once a
    // device.
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathAllowedCodec), 1);
    GatewayRefTables *t = w->refTables();
    QCOMPARE(t->codecs.value(2), QStringLiteral("G.729"));
    QCOMPARE(t->faxModes.value(1), QStringLiteral("T.30"));
    // The 500 reply leaves this table empty without ending the chain: the next check finds the CID
    // table filled.
    QVERIFY(t->dtmfModes.isEmpty());
    QCOMPARE(t->v52Cids.value(3), QStringLiteral("cid3"));
    QVERIFY(w->form()->actionReloadObjects->isEnabled());
    // A reload releases them; a late chain reply finds none and stops.
    w->sltReloadObjects();
    QVERIFY(!w->refTables());
    QVERIFY(!w->refTablesReady());
}

void TestTreeLoad::passwordsNeverReachTheLog()
{
    LogCapture log;
    load({node(1, "Network", 0, 0, 0), deviceNode(3, "GW1", DeviceTypeSfp, 1, 0, 10)});
    // Shows that the capture did receive the lines of the load; without this the absence of the
    // password would prove nothing. The last check shows that the password was in the reply and
    // was read.
    QVERIFY(log.contains(QStringLiteral("getRESTObj_devices")));
    QVERIFY(!log.all().contains(QLatin1String("topsecret")));
    QCOMPARE(w->searchDesc(3)->admin_passwd, QStringLiteral("topsecret"));
}

void TestTreeLoad::replyWithoutLoginIsIgnored()
{
    // A second window that is given no login name, unlike the one init() prepares. The reply
    // handed to its handler would make a tree in a window with a login.
    MainWindow &fresh = fx->create();
    ObjREST req;
    req.body = QJsonDocument(QJsonObject{{"userId", 2}, {"array", QJsonArray{node(1, "Network", 0, 0, 0)}}}).toJson();
    LogCapture log;
    fresh.getRESTObj_devices(&req);
    QVERIFY(log.contains(QStringLiteral("no login user")));
    QVERIFY(!fresh.rootTreeItem());
    w = &fresh;
}

void TestTreeLoad::reloadTakesTheTreeDownAndAsksAgain()
{
    load({node(1, "Network", 0, 0, 0), deviceNode(2, "Ping", DeviceTypePing, 1, 0, 9)});
    // QPointer becomes null when its object is destroyed, so the check after the reload shows that
    // the page was deleted and not just taken out of the tab. The page is opened first so that the
    // reload has to deal with one in use.
    QPointer<BaseDevice> page = w->searchDesc(2)->form;
    w->openTabDevice(w->searchDesc(2));
    w->sltReloadObjects();
    QVERIFY(!page);
    QVERIFY(!w->rootTreeItem());
    QVERIFY(w->descriptors().isEmpty());
    QVERIFY(!w->form()->actionReloadObjects->isEnabled());
    // load() hands its reply over without a counted request for the tree, so the one GET here is
    // the reload's.
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("GET"), Rest::PathObjDevice) == 1; },
                            TransferWaitMs));
    // An empty (failed) reply leaves an empty tree, no crash; the operator
    // is told and may press Reload again.
    DialogScript script;
    // The body is empty, as after a failed transfer. The script is set up before the handler runs,
    // because the handler shows a message box.
    ObjREST empty;
    w->getRESTObj_devices(&empty);
    QVERIFY(!w->rootTreeItem());
    QCOMPARE(w->userId(), 0);
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(script.seen.first().text.startsWith(QLatin1String("The object tree could not be loaded")));
    QVERIFY(w->form()->actionReloadObjects->isEnabled());
}

void TestTreeLoad::numbersThatCannotBeRead_data()
{
    // Each row puts one unreadable value in one member, and every other member of the reply stays
    // good. The cases come from a shared list; the rows after the loop add numbers that are well
    // formed but have no meaning for that member.
    QTest::addColumn<QString>("member");
    QTest::addColumn<QJsonValue>("value");
    for (const char *member : {"type", "tree_id", "device_id", "stop_comm", "dev_role", "preceding", "parent", "userId"}) {
        for (const auto &hostile : HostileNumbers::cases())
            QTest::addRow("%s %s", member, hostile.first) << QString::fromLatin1(member) << hostile.second;
    }
    // A role is a set of rights: no negative number is one (-1 would be
    // every right).
    QTest::newRow("dev_role -1") << QStringLiteral("dev_role") << QJsonValue(-1);
    // No device has the id 0 or a negative one.
    QTest::newRow("device_id 0") << QStringLiteral("device_id") << QJsonValue(0);
    QTest::newRow("device_id -7") << QStringLiteral("device_id") << QJsonValue(-7);
}

void TestTreeLoad::numbersThatCannotBeRead()
{
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    // Network > Site > D1, D3, Odd (in this order by their "preceding"); the
    // member under test garbled in Odd (or in the reply, for the user id).
    QJsonObject odd = deviceNode(12, "Odd", DeviceTypeXol2, 10, 13, 112, 7);
    // A copy of the nested record; changes to it reach the node only when it is inserted again
    // below.
    QJsonObject device = odd.value("<device>").toObject();
    QJsonObject reply{{"userId", 2}};
    // Picks the object that holds the member: the reply for "userId", the device record for
    // device_id, stop_comm and dev_role, and the node for type, tree_id, preceding and parent.
    QJsonObject *holder = member == "userId" ? &reply : device.contains(member) ? &device : &odd;
    // An undefined value stands for a member that is missing altogether, so the member is removed.
    if (value.isUndefined())
        holder->remove(member);
    else
        holder->insert(member, value);
    odd.insert("<device>", device);
    // Odd is at index 3 of the array counted from 0, which is the "node 3" of the log lines. It is
    // sent before D3, the sibling it follows, and no node depends on it, so leaving it out does
    // not move the others.
    reply.insert("array", QJsonArray{node(1, "Network", 0, 0, 0), node(10, "Site", 0, 1, 0),
                                     deviceNode(11, "D1", DeviceTypeXol2, 10, 0, 111, 7), odd,
                                     deviceNode(13, "D3", DeviceTypeXol2, 10, 11, 113, 7)});
    LogCapture log;
    QVERIFY(fx->loadTree(QJsonDocument(reply).toJson()));
    const QStringList shown = rows(w->rootTreeItem());

    // Nothing is keyed 0, and no node is a folder by accident.
    QVERIFY(!w->searchDesc(0));
    QVERIFY(!w->searchDescByDevId(0));
    // A type that cannot be read must not fall back to 0, which would turn the device into a
    // folder.
    for (GatewayDesc *d : w->descriptors())
        QVERIFY2(d->type != DeviceTypeFolder || d->tree_id == 1 || d->tree_id == 10, qPrintable(d->name));

    if (member == "type" || member == "tree_id") {
        // The node is left out, with one line for the reply; the others stay.
        QCOMPARE(shown, (QStringList{"Network", " Site", "  D1", "  D3"}));
        QCOMPARE(w->descriptors().size(), 4);
        QCOMPARE(log.count(QStringLiteral("nodes left out")), 1);
        QVERIFY2(log.contains(QStringLiteral("left out, their type or tree_id cannot be read: 1 - node 3 ") + member),
                 qPrintable(log.all()));
        // There is no descriptor for the node in these cases, so the checks below have nothing to
        // look at.
        return;
    }
    GatewayDesc *desc = w->searchDesc(12);
    QVERIFY(desc && desc->item);
    // 0 is the mark of a node without a device record, and the index by device id must not hold
    // it.
    QCOMPARE(desc->device_id, member == "device_id" ? 0 : 112);
    if (member == "device_id") {
        // Shown without a device record, with one line for the reply; the
        // tool tip says what can be done with it.
        QCOMPARE(log.count(QStringLiteral("nodes left out")), 0);
        QVERIFY2(log.contains(QStringLiteral("shown without a device record: 1 - node 3 device_id")), qPrintable(log.all()));
        QCOMPARE(shownText(desc->item->toolTip(0)), QStringLiteral("Odd desc\n") + DeviceTab::noRecordText());
        // A status element with id 0 names no device, this one included.
        ObjREST status;
        // Device 111 is in the same reply and does turn to the alarm icon, which shows that the
        // reply was processed and that only the element with id 0 was passed over.
        status.body = R"([{"dev_id":0,"status":0},{"dev_id":111,"status":0}])";
        w->getRESTStatusAll(&status);
        QCOMPARE(desc->item->icon(0).cacheKey(), w->icon("deviceNormal").cacheKey());
        QCOMPARE(w->searchDesc(11)->item->icon(0).cacheKey(), w->icon("deviceAlarm").cacheKey());
        // Deleted, not edited.
        clickRow(*w, desc->item);
        QVERIFY(w->form()->actionDelete->isEnabled());
        QVERIFY(!w->form()->actionEdit->isEnabled());
        QVERIFY(!w->actionUserRoles()->isEnabled());
        // Its page, roles and subscribers: the operator is told, and
        // nothing is asked for device 0.
        DialogScript script;
        // One answer for each of the three calls below. Only two message boxes appear for this
        // controller, so one answer is left in the script.
        for (int i = 0; i < 3; ++i)
            script.push(DialogScript::button(QMessageBox::Ok));
        w->openTabDevice(desc);
        QVERIFY(!DeviceTab::openRoles(desc));
        QVERIFY(!DeviceTab::openSubscribers(desc));
        QCOMPARE(script.seen.size(), 2);   // a controller has no subscribers
        for (const DialogScript::Seen &seen : script.seen)
            QCOMPARE(seen.text, DeviceTab::noRecordText());
        QCOMPARE(w->deviceTab()->indexOfPage(desc->form), -1);
        // Refusing has to come before the page builds its form, not only before the tab is shown.
        QVERIFY(!desc->form->formBuilt());
        // Clears the unused answer, so that the delete question gets the one pushed for it next.
        script.dropAnswers();
        script.push(DialogScript::button(QMessageBox::Ok));   // the question
        w->form()->treeWidget->setCurrentItem(desc->item);
        w->removeDevice();
        QTRY_VERIFY_WITH_TIMEOUT(!w->searchDesc(12), TransferWaitMs);
        // A node is deleted by its tree_id, 12, which is why one without a device record can still
        // be removed.
        QCOMPARE(server->count(QStringLiteral("DELETE"), Rest::PathObjects + QStringLiteral("/12")), 1);
        // Waits until the requests under way are answered, so that the list read next is complete.
        QVERIFY(allReplied(w->rest().networkManager()));
        // The pattern finds a path segment that is exactly 0: "/0" at the end or "/0/" within, but
        // not the 0 of "/10".
        for (const FakeRestServer::Request &r : server->requests())
            QVERIFY2(!QRegularExpression(QStringLiteral("/0(/|$)")).match(r.path).hasMatch(), qPrintable(r.path));
    } else if (member == "preceding") {
        // Not taken for the first of its folder: shown at its end, with
        // one line.
        QVERIFY2(log.contains(QStringLiteral("follow an unknown node, shown at the end of their folder: 1 tree_id: QVector(12)")),
                 qPrintable(log.all()));
    } else if (member == "parent") {
        QCOMPARE(shown, (QStringList{"Network", " Site", "  D1", "  D3", " Odd"}));
        QVERIFY2(log.contains(QStringLiteral("folder is unknown, shown under the top folder: 1 tree_id: QVector(12)")),
                 qPrintable(log.all()));
    } else if (member == "stop_comm") {
        // Polled, so that the device's state shows as the service reports
        // it: an alarm is not hidden behind "not polled".
        QCOMPARE(desc->polled, quint8(1));
        // Status 0 is an alarm in these replies, so the alarm icon appears only if the device
        // counts as polled.
        ObjREST status;
        status.body = R"([{"dev_id":112,"status":0}])";
        w->getRESTStatusAll(&status);
        QCOMPARE(desc->item->icon(0).cacheKey(), w->icon("deviceAlarm").cacheKey());
        QCOMPARE(log.count(QStringLiteral("device values that cannot be read")), 1);
        QVERIFY(log.contains(QStringLiteral("tree_id 12 stop_comm")));
    } else if (member == "dev_role") {
        // No rights on it, and the window's role (the last device's) none.
        QCOMPARE(desc->form->dev_role, 0);
        // D3 comes after Odd in the reply and keeps its own role, so the unreadable one affects a
        // single device.
        QCOMPARE(w->searchDesc(13)->form->dev_role, 7);
        QCOMPARE(log.count(QStringLiteral("device values that cannot be read")), 1);
        QVERIFY(log.contains(QStringLiteral("tree_id 12 dev_role")));
    } else if (member == "userId") {
        // No user id: no administrator's rights.
        QCOMPARE(w->userId(), 0);
        QCOMPARE(w->form()->actionUsers->toolTip(), QStringLiteral("Change password"));
        QCOMPARE(log.count(QStringLiteral("no usable user id")), 1);
    }
    // Odd belongs at the end of Site by its chain anyway. A garbled "preceding" therefore gives
    // the same rows, and only the log line checked above tells the two cases apart.
    if (member != "parent")
        QCOMPARE(shown, (QStringList{"Network", " Site", "  D1", "  D3", "  Odd"}));
}

void TestTreeLoad::devicesWithoutARecordAskNothing_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("gateway") << int(DeviceTypeGateway);
    QTest::newRow("SFP converter") << int(DeviceTypeSfp);
    QTest::newRow("XOL rev. 2") << int(DeviceTypeXol2);
    QTest::newRow("XOL rev. 3") << int(DeviceTypeXol3);
    QTest::newRow("ping host") << int(DeviceTypePing);
}

// A device without a device record, of every kind: opening it, its roles
// and its subscribers tell the operator so, and nothing is asked of the
// service by device id; its twin with a record is asked at once.
void TestTreeLoad::devicesWithoutARecordAskNothing()
{
    QFETCH(int, type);
    QJsonObject unmade = deviceNode(3, "Unmade", type, 1, 2, 0);
    QJsonObject device = unmade.value("<device>").toObject();
    // The record itself stays and only its id is missing, so the node is still a device with a
    // form.
    device.remove("device_id");
    unmade.insert("<device>", device);
    load({node(1, "Network", 0, 0, 0), deviceNode(2, "Twin", type, 1, 0, 42), unmade});
    GatewayDesc *twin = w->searchDesc(2);
    GatewayDesc *none = w->searchDesc(3);
    QVERIFY(twin && none && none->item && none->form);
    // Loading a gateway starts the requests for the reference tables. They have to finish before
    // the list is cleared, or they would be mixed with the requests of the steps below.
    QVERIFY(allReplied(w->rest().networkManager()));
    server->clearRequests();

    DialogScript script;
    for (int i = 0; i < 3; ++i)
        script.push(DialogScript::button(QMessageBox::Ok));
    w->respItemClick(none->item);
    QVERIFY(!DeviceTab::openRoles(none));
    QVERIFY(!DeviceTab::openSubscribers(none));
    // Only gateways and SFP converters have subscribers. For the other types openSubscribers()
    // refuses without a message, which leaves two boxes instead of three.
    const bool subscribers = type == DeviceTypeGateway || type == DeviceTypeSfp;
    QCOMPARE(script.seen.size(), subscribers ? 3 : 2);
    for (const DialogScript::Seen &seen : script.seen)
        QCOMPARE(seen.text, DeviceTab::noRecordText());
    QCOMPARE(w->deviceTab()->count(), 0);

    // The twin has the same type and differs in having a device_id, so the refusals above come
    // from the missing id and not from the type.
    QVERIFY(DeviceTab::openRoles(twin));
    // Looks for the part anywhere in the paths received so far. It is polled below, because the
    // request reaches the server only once the event loop runs.
    const auto asked = [this](const QString &part) {
        for (const FakeRestServer::Request &r : server->requests())
            if (r.path.contains(part))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(asked(QStringLiteral("/42/")), TransferWaitMs);
    QVERIFY(allReplied(w->rest().networkManager()));
    for (const FakeRestServer::Request &r : server->requests())
        QVERIFY2(!QRegularExpression(QStringLiteral("/0(/|$)")).match(r.path).hasMatch(), qPrintable(r.path));
    // No message box appeared beyond those the script had answers for.
    QCOMPARE(script.unexpected, 0);
}

void TestTreeLoad::unreadableNodesAreOneLinePerReply()
{
    LogCapture log;
    // Two nodes are left out, one without a type and one whose tree_id is the text "3", which is
    // not converted to a number. Another has device_id 0, and two have negative roles. The log
    // numbers the first three by position in the array and names the last two by tree_id.
    load({node(1, "Network", 0, 0, 0), QJsonObject{{"tree_id", 2}, {"name", "No type"}, {"parent", 1}, {"preceding", 0}},
          QJsonObject{{"tree_id", "3"}, {"name", "Text id"}, {"type", 0}, {"parent", 1}, {"preceding", 0}},
          deviceNode(4, "Device 0", DeviceTypePing, 1, 0, 0), deviceNode(5, "Fine", DeviceTypePing, 1, 0, 105),
          deviceNode(6, "Role", DeviceTypePing, 1, 5, 106, -2), deviceNode(7, "Role 2", DeviceTypePing, 1, 6, 107, -3)});
    // Device 0 and Fine both claim the first place, and the later one in the reply, Fine, is
    // expected on top.
    QCOMPARE(rows(w->rootTreeItem()), (QStringList{"Network", " Fine", " Device 0", " Role", " Role 2"}));
    QCOMPARE(log.count(QStringLiteral("nodes left out")), 1);
    QVERIFY2(log.contains(QStringLiteral("cannot be read: 2 - node 1 type: missing, node 2 tree_id: \"3\"")),
             qPrintable(log.all()));
    QCOMPARE(log.count(QStringLiteral("without a usable device_id")), 1);
    QVERIFY2(log.contains(QStringLiteral("shown without a device record: 1 - node 3 device_id: 0")), qPrintable(log.all()));
    QCOMPARE(log.count(QStringLiteral("device values that cannot be read")), 1);
    QVERIFY2(log.contains(QStringLiteral("polled and no role assumed: 2 - tree_id 6 dev_role: -2, tree_id 7 dev_role: -3")),
             qPrintable(log.all()));
    // The last device's role cannot be read, so the window gets no rights rather than keeping the
    // 7 of an earlier device.
    QCOMPARE(w->deviceRole(), 0);
}

void TestTreeLoad::referenceTableIdsThatCannotBeRead_data()
{
    QTest::addColumn<QJsonValue>("value");
    for (const auto &hostile : HostileNumbers::cases())
        QTest::newRow(hostile.first) << hostile.second;
}

void TestTreeLoad::referenceTableIdsThatCannotBeRead()
{
    // An entry without a usable id is left out: it must not give a text
    // to id 0, which the service never named.
    QFETCH(QJsonValue, value);
    // Built without the id and inserted into the array twice, which gives the "2 entries" of the
    // single log line below.
    QJsonObject odd{{"codec", "odd"}};
    if (!value.isUndefined())
        odd.insert("allowed_codec_id", value);
    const QJsonArray codecs{QJsonObject{{"allowed_codec_id", 2}, {"codec", "G.729"}}, odd, odd};
    server->route(QStringLiteral("GET"), Rest::PathAllowedCodec, 200, QJsonDocument(codecs).toJson());
    // The other three tables answer with an empty list, so the chain reaches its end and
    // refTablesReady() can become non-null.
    for (const QString &path : {Rest::PathFaxMode, Rest::PathDtmfMode, Rest::PathV52Cid})
        server->route(QStringLiteral("GET"), path, 200, "[]");
    LogCapture log;
    load({node(1, "Network", 0, 0, 0), deviceNode(3, "GW1", DeviceTypeGateway, 1, 0, 10)});
    QVERIFY(QTest::qWaitFor([&] { return w->refTablesReady() != nullptr; }, TransferWaitMs));
    // The whole table is compared, so an entry filed under 0 or any other made-up id would fail
    // the test.
    const GatewayRefTables::Table expected{{2, QStringLiteral("G.729")}};
    QCOMPARE(w->refTables()->codecs, expected);
    QCOMPARE(log.count(QStringLiteral("allowed_codec_id - 2 entries left out, their id cannot be read")), 1);
}

// Makes the application object with its event loop, which the window and the waits for network
// replies need.
QTEST_MAIN(TestTreeLoad)
#include "tst_treeload.moc"
