#include "addeditgat.h"
#include "addobjwizard.h"
#include "basedevice.h"
#include "cl_addnode.h"
#include "constants.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "settled.h"
#include "showntext.h"
#include "ui_MainWindow.h"
#include "ui_cl_addNode.h"
#include "waitlimits.h"
#include "xolform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWizard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTreeWidgetItem>
#include <QtTest>
#include <memory>

namespace {

QJsonObject json(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// The sample tree for a user and the role of its devices.
QByteArray sampleTree(int userId = 2, int role = 7, const QString &hostName = QStringLiteral("Host"))
{
    return QStringLiteral(R"({"userId":%1,"array":[
      {"tree_id":1,"name":"Network","type":0},
      {"tree_id":2,"name":"Site","type":0,"parent":1,"preceding":0},
      {"tree_id":3,"name":"Sub","type":0,"parent":2,"preceding":0},
      {"tree_id":4,"name":"Xol","type":2,"parent":3,"preceding":0,
       "<device>":{"device_id":40,"ipaddr":"10.0.0.4","descrpt":"d","stop_comm":1,"dev_role":%2}},
      {"tree_id":5,"name":"%3","type":5,"parent":2,"preceding":3,
       "<device>":{"device_id":50,"ipaddr":"10.0.0.5","descrpt":"h","stop_comm":1,"dev_role":%2}}]})")
        .arg(userId).arg(role).arg(hostName).toUtf8();
}

} // namespace

class TestObjectEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addFolderPostsThenPutsItsParent();
    void addXolControllerFullChain();
    void refusedOrFailedCreationAddsNothing_data();
    void refusedOrFailedCreationAddsNothing();
    void editDeviceSendsObjectThenDevice();
    void editWhosePutFailsSaysSo_data();
    void editWhosePutFailsSaysSo();
    void removeFolderTakesItsBranch();
    void removeCancelledSendsNothing();
    void pagesNamedFromTheTree();
    void editorsLetGoWhenTheTreeGoes();
    void removeFolderWhileRequestsBelowAreInFlight();
    void treeChangesWhileTheQuestionIsOpen_data();
    void treeChangesWhileTheQuestionIsOpen();
    void deleteFollowsTheRoleTable_data();
    void deleteFollowsTheRoleTable();
    void editAndDeleteFollowTheCurrentRow_data();
    void editAndDeleteFollowTheCurrentRow();
    void newNodeGoesWhereTheOperatorChose_data();
    void newNodeGoesWhereTheOperatorChose();
    void commandsActOnTheAlarmedRow_data();
    void commandsActOnTheAlarmedRow();
    void reloadLeavesNoRowToEditOrDelete_data();
    void reloadLeavesNoRowToEditOrDelete();
    void deviceRecordDeletedOnlyWhenRefused_data();
    void deviceRecordDeletedOnlyWhenRefused();
    void withdrawnDeviceMovesOnlyItsOwnRows_data();
    void withdrawnDeviceMovesOnlyItsOwnRows();

private:
    GatewayDesc *node(int treeId) { return w->searchDesc(treeId); }

    std::unique_ptr<MainWindowFixture> fx;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
    int nextTreeId = 100;
};

void TestObjectEdit::init()
{
    nextTreeId = 100;
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    server->route(QStringLiteral("POST"), Rest::PathObjects, [this](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = QJsonDocument(QJsonObject{{"status", "ok"}, {"tree_id", nextTreeId++}}).toJson();
        return r;
    });
    server->route(QStringLiteral("POST"), Rest::PathDevices, 200, "{\"status\":\"ok\",\"dev_id\":555}");
    w = &fx->create();
    QVERIFY(fx->loadTree(sampleTree()));
    server->clearRequests();
}

void TestObjectEdit::cleanup()
{
    fx.reset();
    server = nullptr;
}

void TestObjectEdit::addFolderPostsThenPutsItsParent()
{
    w->setCurrentRow(node(5)->item);   // a device: the folder goes into its folder
    auto *folder = new GatewayDesc;
    folder->name = QStringLiteral("New");
    w->addFuncSlotNode(folder);
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), Rest::PathObjects + "/100") == 1; },
                            TransferWaitMs));
    const QJsonObject post = json(server->requests(QStringLiteral("POST"), Rest::PathObjects).first().body);
    QCOMPARE(post.value("parent").toInt(-1), 0);
    QCOMPARE(post.value("preceding").toInt(), 1);
    const QJsonObject put = json(server->requests(QStringLiteral("PUT"), Rest::PathObjects + "/100").first().body);
    QCOMPARE(put.value("parent").toInt(), 2);
    QCOMPARE(put.value("tree_id").toInt(), 100);
    QCOMPARE(folder->parent, node(2));
    QCOMPARE(node(3)->next, folder);          // after the last folder, before the devices
    QCOMPARE(folder->next, node(5));
    QVERIFY(w->descriptors().contains(folder));
}

void TestObjectEdit::addXolControllerFullChain()
{
    w->setCurrentRow(node(2)->item);
    auto *dev = new GatewayDesc;
    dev->name = QStringLiteral("NewXol");
    dev->type = DeviceTypeXol3;
    dev->ip = QHostAddress(QStringLiteral("10.0.0.9"));
    w->addXol(dev);
    const QString rolePath = Rest::rolePath(Rest::DeviceWordXol, 555) + QStringLiteral("/0");
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), rolePath) == 1; }, TransferWaitMs));
    QCOMPARE(json(server->requests(QStringLiteral("PUT"), rolePath).first().body).value("device_id").toInt(), 555);
    const QJsonObject devBody = json(server->requests(QStringLiteral("POST"), Rest::PathDevices).first().body);
    QCOMPARE(devBody.value("ipaddr").toString(), QStringLiteral("10.0.0.9"));
    QCOMPARE(devBody.value("tree_id").toInt(), 100);
    QCOMPARE(dev->device_id, 555);
    QVERIFY(qobject_cast<XolForm *>(dev->form));
    QCOMPARE(dev->form->device_id, 555);
    QCOMPARE(dev->parent, node(2));
    QCOMPARE(node(5)->next, dev);             // appended as the folder's last child
    QCOMPARE(w->searchDescByDevId(555), dev);
}

void TestObjectEdit::refusedOrFailedCreationAddsNothing_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QByteArray>("reply");
    const QByteArray refused = R"({"status":"error","error":"no"})";
    QTest::newRow("refused") << false << refused;
    QTest::newRow("no reply") << true << refused;
    // Made, but no usable id of the new object: no node keyed 0 (or keyed
    // by a number the id was cut to).
    QTest::newRow("ok without tree_id") << false << QByteArray(R"({"status":"ok"})");
    QTest::newRow("ok, tree_id a text") << false << QByteArray(R"({"status":"ok","tree_id":"100"})");
    QTest::newRow("ok, tree_id a fraction") << false << QByteArray(R"({"status":"ok","tree_id":100.5})");
    QTest::newRow("ok, tree_id above the int range") << false << QByteArray(R"({"status":"ok","tree_id":1e10})");
    QTest::newRow("ok, tree_id below the int range") << false << QByteArray(R"({"status":"ok","tree_id":-4294967296})");
    QTest::newRow("ok, tree_id null") << false << QByteArray(R"({"status":"ok","tree_id":null})");
    QTest::newRow("ok, tree_id 0") << false << QByteArray(R"({"status":"ok","tree_id":0})");
}

void TestObjectEdit::refusedOrFailedCreationAddsNothing()
{
    QFETCH(bool, dropped);
    QFETCH(QByteArray, reply);
    FakeRestServer::Response r;
    r.body = reply;
    r.drop = dropped;
    server->route(QStringLiteral("POST"), Rest::PathObjects, r);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    const int before = w->descriptors().size();
    w->setCurrentRow(node(2)->item);
    auto *dev = new GatewayDesc;
    dev->type = DeviceTypeXol2;
    dev->name = QStringLiteral("Nope");
    w->addXol(dev);
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }, TransferWaitMs));
    QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
    QCOMPARE(script.seen.first().text, QStringLiteral("Error create object!"));
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(w->descriptors().size(), before);
    QVERIFY(!w->searchDesc(0));
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathDevices), 0);
    QCOMPARE(node(2)->item->childCount(), 2);
}

void TestObjectEdit::editDeviceSendsObjectThenDevice()
{
    server->route(QStringLiteral("PUT"), Rest::PathObjects + "/4", 200, "{\"status\":\"ok\",\"tree_id\":4,\"type\":2}");
    GatewayDesc *xol = node(4);
    xol->name = QStringLiteral("Renamed");
    xol->descrpt = QStringLiteral("new text");
    w->editNode(xol);
    QCOMPARE(xol->item->text(0), QStringLiteral("Renamed"));
    QCOMPARE(shownText(xol->item->toolTip(0)), QStringLiteral("new text"));
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), Rest::PathDevices + "/40") == 1; },
                            TransferWaitMs));
    const QJsonObject dev = json(server->requests(QStringLiteral("PUT"), Rest::PathDevices + "/40").first().body);
    QCOMPARE(dev.value("descrpt").toString(), QStringLiteral("new text"));
    // A folder sends only the object.
    server->clearRequests();
    server->route(QStringLiteral("PUT"), Rest::PathObjects + "/3", 200, "{\"status\":\"ok\",\"tree_id\":3,\"type\":0}");
    w->editNode(node(3));
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), Rest::PathObjects + "/3") == 1; },
                            TransferWaitMs));
    QVERIFY(allReplied(w->rest().networkManager()));
    for (const FakeRestServer::Request &r : server->requests())
        QVERIFY(r.method == QLatin1String("GET") || r.path == Rest::PathObjects + "/3");
}

void TestObjectEdit::editWhosePutFailsSaysSo_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("no reply") << true << QByteArray();
    // Stored, but the reply names no object or no type: the device's own
    // part of the change would be left unsent without a word.
    for (const char *member : {"tree_id", "type"}) {
        const QList<QPair<const char *, const char *>> values{
            {"missing", nullptr}, {"a text", R"("4")"}, {"a fraction", "4.5"}, {"above the int range", "1e10"},
            {"below the int range", "-4294967296"}, {"null", "null"}};
        for (const auto &v : values) {
            QJsonObject o = json(R"({"status":"ok","tree_id":4,"type":2})");
            if (v.second)
                o.insert(member, QJsonDocument::fromJson(QByteArray("[") + v.second + "]").array().first());
            else
                o.remove(member);
            QTest::addRow("ok, %s %s", member, v.first) << false << QJsonDocument(o).toJson();
        }
    }
}

void TestObjectEdit::editWhosePutFailsSaysSo()
{
    QFETCH(bool, dropped);
    QFETCH(QByteArray, reply);
    FakeRestServer::Response r;
    r.drop = dropped;
    r.body = reply;
    server->route(QStringLiteral("PUT"), Rest::PathObjects + "/4", r);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    w->editNode(node(4));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }, TransferWaitMs));
    QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
    QCOMPARE(script.seen.first().text, QStringLiteral("Error create object!"));
    QCOMPARE(server->count(QStringLiteral("PUT"), Rest::PathDevices + "/40"), 0);
}

void TestObjectEdit::removeFolderTakesItsBranch()
{
    GatewayDesc *site = node(2);
    QPointer<BaseDevice> xolPage = node(4)->form;
    site->alarm_count = 1;
    w->setCurrentRow(site->item);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().text, QStringLiteral("Delete this object and all associated devices: Site?"));
    QVERIFY(QTest::qWaitFor([&] { return !w->searchDesc(2); }, TransferWaitMs));
    QCOMPARE(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/2"), 1);
    QVERIFY(!xolPage);
    QCOMPARE(w->descriptors().size(), 1);
    QCOMPARE(w->rootTreeItem()->childCount(), 0);
    QVERIFY(!w->searchDesc(1)->first_child);
    QCOMPARE(w->operatorRow(), w->rootTreeItem());
    QVERIFY(!w->form()->actionDelete->isEnabled());
}

void TestObjectEdit::removeCancelledSendsNothing()
{
    w->setCurrentRow(node(5)->item);
    DialogScript script;
    QString acceptText;
    script.push([&acceptText](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog); box && box->button(QMessageBox::Ok))
            acceptText = box->button(QMessageBox::Ok)->text();
        return DialogScript::button(QMessageBox::Cancel)(dialog);
    });
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
    // The host's page was never opened: the question names it all the same.
    QCOMPARE(script.seen.first().text,
             QStringLiteral("Delete the device and all related data in the database Site\\Host?"));
    // The button that deletes says so.
    QCOMPARE(acceptText, QStringLiteral("Delete"));
    QVERIFY(allReplied(w->rest().networkManager()));
    for (const FakeRestServer::Request &r : server->requests())
        QCOMPARE(r.method, QStringLiteral("GET"));   // the status poll only
    // The top node is never removed, even if asked.
    w->setCurrentRow(w->rootTreeItem());
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
}

// A page takes its name from the tree when it is made, not when it is first
// shown, and follows renames of its own and of the folders above it.
void TestObjectEdit::pagesNamedFromTheTree()
{
    BaseDevice *xol = node(4)->form;
    BaseDevice *host = node(5)->form;
    QVERIFY(xol && host);
    QVERIFY(!xol->formBuilt() && !host->formBuilt());
    QCOMPARE(xol->title, QStringLiteral("Site\\Sub\\Xol"));
    QCOMPARE(host->title, QStringLiteral("Site\\Host"));

    node(2)->name = QStringLiteral("Area");
    w->editNode(node(2));
    QCOMPARE(xol->title, QStringLiteral("Area\\Sub\\Xol"));
    QCOMPARE(host->title, QStringLiteral("Area\\Host"));
    node(4)->name = QStringLiteral("North");
    w->editNode(node(4));
    QCOMPARE(xol->title, QStringLiteral("Area\\Sub\\North"));
    QVERIFY(!xol->formBuilt());

    // The question of a device never shown names it as the tree does now.
    w->setCurrentRow(node(4)->item);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Cancel));
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().text,
             QStringLiteral("Delete the device and all related data in the database Area\\Sub\\North?"));
}

void TestObjectEdit::editorsLetGoWhenTheTreeGoes()
{
    w->setCurrentRow(node(4)->item);
    w->configureDevice();
    QPointer<editGat> editor = w->deviceEditor();
    QVERIFY(editor);
    QCOMPARE(editor->desc(), node(4));
    QSignalSpy returned(editor.data(), &editGat::returnDev);
    w->sltReloadObjects();   // the tree and its descriptors are gone
    QVERIFY(!editor || editor->desc() == nullptr);
    if (editor) {
        QMetaObject::invokeMethod(editor, "doOkk");
        QCOMPARE(returned.count(), 0);
    }
}

// A device added to Site still waits for its device reply when Site is
// removed: the late reply must find nothing (run under AddressSanitizer).
void TestObjectEdit::removeFolderWhileRequestsBelowAreInFlight()
{
    FakeRestServer::Response slow;
    slow.body = "{\"status\":\"ok\",\"dev_id\":555}";
    slow.held = true;
    server->route(QStringLiteral("POST"), Rest::PathDevices, slow);
    auto handled = std::make_shared<bool>(false);
    const bool &deviceReplyHandled = *handled;
    connect(w->rest().networkManager(), &QNetworkAccessManager::finished, this, [this, handled](QNetworkReply *r) {
        // Set as the reply comes: the client's own call for it is posted
        // after this one, so allReplied() waits for the client to handle it.
        if (r->url().path() == Rest::PathDevices && r->operation() == QNetworkAccessManager::PostOperation)
            QMetaObject::invokeMethod(this, [handled] { *handled = true; }, Qt::QueuedConnection);
    });
    w->setCurrentRow(node(2)->item);
    auto *dev = new GatewayDesc;
    dev->name = QStringLiteral("NewXol");
    dev->type = DeviceTypeXol3;
    w->addXol(dev);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("POST"), Rest::PathDevices), 1, TransferWaitMs);
    QVERIFY(w->descriptors().contains(dev));

    w->setCurrentRow(node(2)->item);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    w->removeDevice();
    QTRY_VERIFY_WITH_TIMEOUT(!w->searchDesc(2), TransferWaitMs);
    QVERIFY(!deviceReplyHandled);   // the removal came first
    QCOMPARE(server->heldCount(), 1);
    server->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(deviceReplyHandled, TransferWaitMs);
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(w->descriptors().size(), 1);
    // Nothing was done for the removed device: no role request for it.
    const QString rolePath = Rest::rolePath(Rest::DeviceWordXol, 555) + QStringLiteral("/0");
    QCOMPARE(server->count(QStringLiteral("PUT"), rolePath), 0);
    QCOMPARE(script.unexpected, 0);
}

void TestObjectEdit::treeChangesWhileTheQuestionIsOpen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("deletes");
    QTest::newRow("logged out") << "logout" << 0;
    QTest::newRow("reloaded, another object under that id") << "other" << 0;
    QTest::newRow("reloaded, the same object") << "same" << 1;
}

// While "Delete ...?" is open the tree may go or come back: only the object
// asked about, found again, is deleted (run under AddressSanitizer).
void TestObjectEdit::treeChangesWhileTheQuestionIsOpen()
{
    QFETCH(QString, change);
    QFETCH(int, deletes);
    w->setCurrentRow(node(5)->item);
    DialogScript script;
    script.push(DialogScript::during(
        [&](QDialog *) {
            if (change == QLatin1String("logout")) {
                w->sltLogInOut(false);
                QVERIFY(!w->rootTreeItem());
            } else {
                QVERIFY(fx->loadTree(sampleTree(2, 7, change == QLatin1String("other") ? "Other" : "Host")));
            }
        },
        DialogScript::button(QMessageBox::Ok)));
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
    if (deletes) {
        QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/5"), 1, TransferWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w->searchDesc(5), TransferWaitMs);
    } else {
        QVERIFY(allReplied(w->rest().networkManager()));
        QCOMPARE(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/5"), 0);
    }
}

void TestObjectEdit::deleteFollowsTheRoleTable_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("rights");
    QTest::newRow("administrator") << 2 << 0 << true;
    QTest::newRow("configuration role") << 5 << 4 << true;
    QTest::newRow("management role") << 5 << 3 << false;
    QTest::newRow("view only") << 5 << 1 << false;
}

// Delete (menu, tool bar, key) is enabled by the role table only, each
// time it is updated, and the removal itself refuses without the right.
void TestObjectEdit::deleteFollowsTheRoleTable()
{
    QFETCH(int, userId);
    QFETCH(int, role);
    QFETCH(bool, rights);
    QAction *del = w->form()->actionDelete;
    QVERIFY(fx->loadTree(sampleTree(userId, role)));
    QCOMPARE(w->operatorRow(), w->rootTreeItem());
    QVERIFY(!del->isEnabled());                      // the top row is current
    clickRow(*w, node(2)->item);                     // a folder
    QCOMPARE(del->isEnabled(), rights);
    clickRow(*w, w->rootTreeItem());
    QVERIFY(!del->isEnabled());
    clickRow(*w, node(2)->item);                     // a folder after the top row
    QCOMPARE(del->isEnabled(), rights);
    clickRow(*w, node(5)->item);                     // a device
    QCOMPARE(del->isEnabled(), rights);
    w->playAlarm(node(4));                           // every alarm updates Delete
    QCOMPARE(del->isEnabled(), rights);
    delete w->buildContextMenu(node(3)->item);
    QCOMPARE(del->isEnabled(), rights);

    // The removal itself: without the right nothing is asked or sent.
    server->clearRequests();
    w->setCurrentRow(node(5)->item);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    w->removeDevice();
    QCOMPARE(script.seen.size(), rights ? 1 : 0);
    if (rights)
        QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/5"), 1, TransferWaitMs);
    else
        QVERIFY(w->searchDesc(5));
    QCOMPARE(del->isEnabled(), rights);
}

void TestObjectEdit::editAndDeleteFollowTheCurrentRow_data()
{
    QTest::addColumn<int>("treeId");   // the current row's node; 0: the tree failed to load
    QTest::addColumn<bool>("edits");
    QTest::addColumn<bool>("deletes");
    QTest::addColumn<bool>("byKeys");   // made current from a device's row without a click
    QTest::newRow("no tree after a failed load") << 0 << false << false << false;
    QTest::newRow("top node") << 1 << true << false << false;
    QTest::newRow("folder") << 2 << true << true << false;
    QTest::newRow("device") << 5 << true << true << false;
    QTest::newRow("device without a device record") << 6 << false << true << false;
    QTest::newRow("top node, by the keys") << 1 << true << false << true;
    QTest::newRow("device without a device record, by the keys") << 6 << false << true << true;
}

// Edit and Delete are enabled only for a current row they can act on, and
// then do so: Edit opens the editor of the row's node, Delete asks about it.
void TestObjectEdit::editAndDeleteFollowTheCurrentRow()
{
    QFETCH(int, treeId);
    QFETCH(bool, edits);
    QFETCH(bool, deletes);
    QFETCH(bool, byKeys);
    QJsonObject tree = json(sampleTree());
    QJsonArray nodes = tree.value("array").toArray();
    nodes.append(QJsonObject{{"tree_id", 6}, {"name", "Unmade"}, {"type", DeviceTypePing}, {"parent", 2},
                             {"preceding", 5}, {"<device>", QJsonObject{{"ipaddr", "10.0.0.6"}, {"dev_role", 7}}}});
    tree.insert("array", nodes);
    QVERIFY(fx->loadTree(QJsonDocument(tree).toJson()));
    QAction *edit = w->form()->actionEdit;
    QAction *del = w->form()->actionDelete;
    DialogScript script;
    LogCapture log;
    if (treeId == 0) {
        server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, R"({"error":"busy"})");
        script.push(DialogScript::button(QMessageBox::Ok));
        w->form()->actionReloadObjects->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
        QVERIFY(!w->rootTreeItem());
        QVERIFY(w->form()->actionReloadObjects->isEnabled());
    } else {
        GatewayDesc *target = node(treeId);
        QVERIFY2(target && target->item, "the row's node is in the tree");
        QTreeWidgetItem *row = target->item;
        if (byKeys) {
            GatewayDesc *device = node(5);
            QVERIFY(device && device->item);
            clickRow(*w, device->item);
            QVERIFY(edit->isEnabled() && del->isEnabled());
            // The keys: Home goes to the top row, Down to the row below.
            QTest::keyClick(w->form()->treeWidget, treeId == 1 ? Qt::Key_Home : Qt::Key_Down);
            QCOMPARE(w->form()->treeWidget->currentItem(), row);
            QCOMPARE(w->operatorRow(), row);
        } else {
            clickRow(*w, row);
        }
    }
    QTRY_COMPARE(edit->isEnabled(), edits);
    QTRY_COMPARE(del->isEnabled(), deletes);
    if (edits) {
        GatewayDesc *target = node(treeId);
        QVERIFY(target);
        edit->trigger();
        const QWidget *editor = target->type == DeviceTypeFolder ? static_cast<QWidget *>(w->folderEditor())
                                                                 : w->deviceEditor();
        QVERIFY2(editor, "Edit opened an editor");
        GatewayDesc *editing = target->type == DeviceTypeFolder ? w->folderEditor()->desc()
                                                                : w->deviceEditor()->desc();
        QCOMPARE(editing, target);
    }
    if (deletes) {
        const int boxes = script.seen.size();
        script.push(DialogScript::button(QMessageBox::Cancel));
        del->trigger();
        QCOMPARE(script.seen.size(), boxes + 1);
        QCOMPARE(script.seen.last().icon, int(QMessageBox::Question));
    }
    QVERIFY2(!log.contains(QStringLiteral("desc = 0")), qPrintable(log.all()));
}

void TestObjectEdit::newNodeGoesWhereTheOperatorChose_data()
{
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("alarmBeforeTheReply");   // else while the dialog is open
    QTest::newRow("folder, alarm while the dialog is open") << false << false;
    QTest::newRow("folder, alarm before the object's reply") << false << true;
    QTest::newRow("device, alarm while the wizard is open") << true << false;
    QTest::newRow("device, alarm before the object's reply") << true << true;
}

// The operator picks the folder "Sub" and adds a node to it; meanwhile an
// alarm of the device "Host" in the folder "Site" makes that device's row
// the tree's current one. The new node goes into "Sub" all the same, also
// after Edit has opened the editor of the alarmed device.
void TestObjectEdit::newNodeGoesWhereTheOperatorChose()
{
    QFETCH(bool, device);
    QFETCH(bool, alarmBeforeTheReply);
    GatewayDesc *sub = node(3);
    GatewayDesc *host = node(5);
    QVERIFY(sub && sub->item && host && host->item && host->form);
    clickRow(*w, sub->item);
    if (alarmBeforeTheReply) {
        server->route(QStringLiteral("POST"), Rest::PathObjects, [this](const FakeRestServer::Request &) {
            FakeRestServer::Response r;
            r.body = QJsonDocument(QJsonObject{{"status", "ok"}, {"tree_id", nextTreeId++}}).toJson();
            r.held = true;
            return r;
        });
    }
    const auto alarm = [&] {
        emit host->form->enableAlarm(host);
        QCOMPARE(w->form()->treeWidget->currentItem(), host->item);   // the alarm shows its device
        QCoreApplication::processEvents();
    };
    if (device) {
        w->form()->actionAddDevice->trigger();
        AddObjWizard *wizard = w->deviceWizard();
        QVERIFY(wizard && wizard->isVisible());
        GatewayDesc typed;
        typed.type = DeviceTypeGateway;
        typed.name = QStringLiteral("NewGW");
        typed.ip = QHostAddress(QStringLiteral("10.0.0.9"));
        QVERIFY(wizard->showTyped(typed));
        if (!alarmBeforeTheReply)
            alarm();
        wizard->button(QWizard::FinishButton)->click();
    } else {
        w->form()->actionAddObject->trigger();
        cl_addNode *dialog = w->folderDialog();
        QVERIFY(dialog && dialog->isVisible());
        dialog->form()->lineEdit->setText(QStringLiteral("NewFolder"));
        if (!alarmBeforeTheReply) {
            alarm();
            // Edit acts on the highlighted row and leaves the operator's.
            QCOMPARE(w->operatorRow(), sub->item);
            QVERIFY(w->form()->actionEdit->isEnabled());
            w->form()->actionEdit->trigger();
            QVERIFY(w->deviceEditor() && w->deviceEditor()->desc() == host);
            QVERIFY(!w->folderEditor());
            w->deviceEditor()->hide();
            QCOMPARE(w->operatorRow(), sub->item);
        }
        dialog->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
    }
    if (alarmBeforeTheReply) {
        QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
        alarm();
        QCOMPARE(w->operatorRow(), sub->item);
        server->releaseHeld();
    }
    QTRY_VERIFY_WITH_TIMEOUT(node(100) && node(100)->item, TransferWaitMs);
    GatewayDesc *made = node(100);
    QCOMPARE(made->parent, sub);
    QCOMPARE(made->item->parent(), sub->item);
    QCOMPARE(sub->item->indexOfChild(made->item), device ? 1 : 0);   // a device after "Xol", a folder first
    QCOMPARE(host->next, nullptr);
    QCOMPARE(host->parent, node(2));
    if (device)
        QTRY_COMPARE_WITH_TIMEOUT(made->device_id, 555, TransferWaitMs);
}

namespace {

enum TreeCommand { StopStart, Edit, Delete, SipSubscribers, UserRoles };

// Visible top-level windows whose title starts with `prefix`.
QStringList windowTitles(const QString &prefix)
{
    QStringList titles;
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle().startsWith(prefix))
            titles << top->windowTitle();
    return titles;
}

} // namespace

void TestObjectEdit::commandsActOnTheAlarmedRow_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("takesTheOperatorsRow");
    QTest::addColumn<bool>("fromTheMenu");
    const struct {
        const char *name;
        TreeCommand command;
        bool takesTheOperatorsRow;
    } commands[] = {
        {"Stop/Start communicating", StopStart, true},
        {"Edit", Edit, false},
        {"Delete", Delete, false},
        {"SIP Subscribers", SipSubscribers, true},
        {"Edit User Roles", UserRoles, true},
    };
    for (const auto &c : commands) {
        QTest::newRow(c.name) << int(c.command) << c.takesTheOperatorsRow << false;
        QTest::addRow("%s, from the menu opened before another alarm", c.name)
            << int(c.command) << c.takesTheOperatorsRow << true;
    }
}

// The operator's row is the ping host "Host"; an alarm of the gateway
// "Gate" makes its row the tree's current one. Each of the tree's commands
// is enabled for the alarmed gateway and acts on it; Stop/Start, SIP
// Subscribers and Edit User Roles make it the operator's row too, Edit and
// Delete leave the operator's row where it was.
// From the context menu, the commands act on the menu's row: here the
// operator opens it on the alarmed gateway, and an alarm of "Host" makes
// that row current before an entry is chosen.
void TestObjectEdit::commandsActOnTheAlarmedRow()
{
    QFETCH(int, command);
    QFETCH(bool, takesTheOperatorsRow);
    QFETCH(bool, fromTheMenu);
    QJsonObject tree = json(sampleTree());
    QJsonArray nodes = tree.value("array").toArray();
    nodes.append(QJsonObject{{"tree_id", 6}, {"name", "Gate"}, {"type", DeviceTypeGateway}, {"parent", 2},
                             {"preceding", 5},
                             {"<device>", QJsonObject{{"device_id", 60}, {"ipaddr", "10.0.0.6"}, {"stop_comm", 1},
                                                      {"dev_role", 7}}}});
    tree.insert("array", nodes);
    QVERIFY(fx->loadTree(QJsonDocument(tree).toJson()));
    GatewayDesc *host = node(5);
    GatewayDesc *gate = node(6);
    QVERIFY(host && host->item && host->form && gate && gate->item && gate->form);
    auto *gatePage = qobject_cast<gatewayForm *>(gate->form);
    QVERIFY(gatePage);
    gatePage->setAccessible(true);
    QTreeWidget *treeWidget = w->form()->treeWidget;
    clickRow(*w, host->item);
    QCOMPARE(w->operatorRow(), host->item);

    emit gate->form->enableAlarm(gate);
    QCOMPARE(treeWidget->currentItem(), gate->item);
    QCoreApplication::processEvents();   // the update queued on the change of the current row
    QCOMPARE(w->operatorRow(), host->item);

    QAction *action = nullptr;
    switch (command) {
    case StopStart: action = w->form()->actionstop_communicating; break;
    case Edit: action = w->form()->actionEdit; break;
    case Delete: action = w->form()->actionDelete; break;
    case SipSubscribers: action = w->actionSipSubscribers(); break;
    case UserRoles: action = w->actionUserRoles(); break;
    }
    QVERIFY(action);
    QPointer<QMenu> menu;
    if (fromTheMenu) {
        emit treeWidget->customContextMenuRequested(treeWidget->visualItemRect(gate->item).center());
        menu = w->contextMenu();
        QVERIFY(menu && menu->actions().contains(action));
        QCOMPARE(w->operatorRow(), gate->item);
        emit host->form->enableAlarm(host);
        QCOMPARE(treeWidget->currentItem(), host->item);
        QCoreApplication::processEvents();
    }
    QVERIFY2(action->isEnabled(), "enabled for the alarmed gateway");
    DialogScript script;
    script.push(DialogScript::button(command == Delete ? QMessageBox::Cancel : QMessageBox::Ok));
    server->clearRequests();
    if (menu)
        menu->hide();   // a chosen entry hides the menu, then runs
    action->trigger();
    switch (command) {
    case StopStart:
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.first().text, QStringLiteral("Site\\Gate - Stop communication"));
        QCOMPARE(gate->polled, quint8(0));
        QCOMPARE(host->polled, quint8(1));
        break;
    case Edit:
        QVERIFY(script.seen.isEmpty());
        QVERIFY(w->deviceEditor() && w->deviceEditor()->isVisible());
        QCOMPARE(w->deviceEditor()->desc(), gate);
        break;
    case Delete:
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.first().text,
                 QStringLiteral("Delete the device and all related data in the database Site\\Gate?"));
        break;
    case SipSubscribers:
        QVERIFY(script.seen.isEmpty());
        QCOMPARE(windowTitles(QStringLiteral("SIP Subscribers on ")),
                 QStringList{QStringLiteral("SIP Subscribers on ") + gatePage->deviceName()});
        break;
    case UserRoles:
        QVERIFY(script.seen.isEmpty());
        QCOMPARE(windowTitles(QStringLiteral("User Roles on ")),
                 QStringList{QStringLiteral("User Roles on ") + gatePage->deviceName()});
        break;
    }
    QCOMPARE(w->operatorRow(), takesTheOperatorsRow || fromTheMenu ? gate->item : host->item);
    QCOMPARE(treeWidget->currentItem(), gate->item);
}

void TestObjectEdit::reloadLeavesNoRowToEditOrDelete_data()
{
    QTest::addColumn<int>("treeId");   // the operator's row before the reload
    QTest::newRow("device in a subfolder") << 4;
    QTest::newRow("device in a folder") << 5;
    QTest::newRow("folder") << 3;
    QTest::newRow("top node") << 1;
}

// From Reload until the tree is back the tree is empty: Edit, Delete and
// Stop/Start communicating are off, whatever row the operator had and
// while an alarm stands; adding stays available.
void TestObjectEdit::reloadLeavesNoRowToEditOrDelete()
{
    QFETCH(int, treeId);
    QAction *edit = w->form()->actionEdit;
    QAction *del = w->form()->actionDelete;
    QAction *stop = w->form()->actionstop_communicating;
    GatewayDesc *chosen = node(treeId);
    GatewayDesc *alarmed = node(5);
    QVERIFY(chosen && chosen->item && alarmed && alarmed->form);
    emit alarmed->form->enableAlarm(alarmed);   // an alarm stands
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTreeWidget *tree = w->form()->treeWidget;
    tree->scrollToItem(chosen->item);
    const QRect rect = tree->visualItemRect(chosen->item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, QPoint(rect.left() + 10, rect.center().y()));
    QCOMPARE(w->operatorRow(), chosen->item);
    QTRY_VERIFY(edit->isEnabled());
    FakeRestServer::Response held{200, sampleTree()};
    held.held = true;
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, held);
    LogCapture log;
    w->form()->actionReloadObjects->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    QCoreApplication::processEvents();
    QVERIFY(!w->rootTreeItem());
    QVERIFY(!w->operatorRow());
    QVERIFY(!edit->isEnabled());
    QVERIFY(!del->isEnabled());
    QVERIFY(!stop->isEnabled());
    QVERIFY(w->form()->actionAddObject->isEnabled() && w->form()->actionAddDevice->isEnabled());
    server->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(w->rootTreeItem(), TransferWaitMs);
    QTRY_VERIFY(edit->isEnabled());   // the top row
    QVERIFY(!del->isEnabled());
    QVERIFY2(!log.contains(QStringLiteral("desc = 0")), qPrintable(log.all()));
}

void TestObjectEdit::deviceRecordDeletedOnlyWhenRefused_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("refused");
    // A refusal word, or "ok" without the new device's id: the service
    // made no device, and the object made for it is deleted again.
    QTest::newRow("refusal word") << QByteArray(R"({"status":"error","error":"exists"})") << true;
    QTest::newRow("access denied") << QByteArray(R"({"status":"denied"})") << true;
    QTest::newRow("no role") << QByteArray(R"({"status":"norole"})") << true;
    QTest::newRow("failed") << QByteArray(R"({"status":"fail"})") << true;
    QTest::newRow("ok without dev_id") << QByteArray(R"({"status":"ok"})") << true;
    QTest::newRow("ok, dev_id 0") << QByteArray(R"({"status":"ok","dev_id":0})") << true;
    QTest::newRow("ok, dev_id a text") << QByteArray(R"({"status":"ok","dev_id":"555"})") << true;
    // An answer that says neither: the service may have made the device.
    QTest::newRow("error object without status") << QByteArray(R"({"error":"not allowed"})") << false;
    QTest::newRow("status not a word") << QByteArray(R"({"status":1,"dev_id":555})") << false;
    QTest::newRow("busy, wait") << QByteArray(R"({"status":"wait"})") << false;
    QTest::newRow("retry") << QByteArray(R"({"status":"retry"})") << false;
    QTest::newRow("a word of no refusal") << QByteArray(R"({"status":"queued"})") << false;
    QTest::newRow("not JSON") << QByteArray("<html>Gateway Timeout</html>") << false;
    QTest::newRow("empty body") << QByteArray() << false;
}

// The object of a new device is deleted again only when the service refused
// its device record; on an answer that cannot be read the node leaves the
// view, the operator is told, and the tree, loaded again, shows what the
// service holds (here: it did make the device).
void TestObjectEdit::deviceRecordDeletedOnlyWhenRefused()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, refused);
    server->route(QStringLiteral("POST"), Rest::PathDevices, 200, reply);
    QJsonObject made = json(sampleTree());
    QJsonArray nodes = made.value("array").toArray();
    nodes.append(QJsonObject{{"tree_id", 100}, {"name", "NewXol"}, {"type", DeviceTypeXol3}, {"parent", 2},
                             {"preceding", 5}, {"<device>", QJsonObject{{"device_id", 555}, {"dev_role", 7}}}});
    made.insert("array", nodes);
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, QJsonDocument(made).toJson());
    bool inViewWhileTold = true;
    DialogScript script;
    script.push(DialogScript::during(
        [&](QDialog *) {
            inViewWhileTold = false;
            for (const GatewayDesc *d : w->descriptors())
                inViewWhileTold = inViewWhileTold || (d->name == QLatin1String("NewXol") && d->item);
        },
        DialogScript::button(QMessageBox::Ok)));
    w->setCurrentRow(node(2)->item);
    auto *dev = new GatewayDesc;
    dev->name = QStringLiteral("NewXol");
    dev->type = DeviceTypeXol3;
    w->addXol(dev);
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QVERIFY(!inViewWhileTold);
    if (refused) {
        QCOMPARE(script.seen.first().text, QStringLiteral("Error create object!"));
        QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/100"), 1,
                                  TransferWaitMs);
        QVERIFY(!node(100));
    } else {
        QCOMPARE(script.seen.first().text,
                 QStringLiteral("The service did not confirm the new device NewXol.\n"
                                "The object tree is loaded again to show what the service holds."));
        QTRY_VERIFY_WITH_TIMEOUT(node(100) && node(100)->item, TransferWaitMs);
        QCOMPARE(node(100)->device_id, 555);
        QCOMPARE(node(100)->parent, node(2));
    }
    QVERIFY(allReplied(w->rest().networkManager()));
    QCOMPARE(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/100"), refused ? 1 : 0);
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), refused ? 0 : 1);
    QCOMPARE(script.seen.size(), 1);
}

void TestObjectEdit::withdrawnDeviceMovesOnlyItsOwnRows_data()
{
    QTest::addColumn<bool>("operatorMovesOn");   // the operator chooses "Sub" before the refusal
    QTest::newRow("operator's row on the new device") << false;
    QTest::newRow("operator's row elsewhere") << true;
}

// A new device whose record the service refuses leaves the tree. The
// operator's row and the tree's current row move to its folder only when
// they were on it; a row the operator chose meanwhile stays.
void TestObjectEdit::withdrawnDeviceMovesOnlyItsOwnRows()
{
    QFETCH(bool, operatorMovesOn);
    FakeRestServer::Response refused{200, R"({"status":"error","error":"exists"})"};
    refused.held = true;
    server->route(QStringLiteral("POST"), Rest::PathDevices, refused);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    GatewayDesc *site = node(2);
    GatewayDesc *sub = node(3);
    w->setCurrentRow(site->item);
    auto *dev = new GatewayDesc;
    dev->name = QStringLiteral("NewXol");
    dev->type = DeviceTypeXol3;
    w->addXol(dev);
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    GatewayDesc *made = node(100);
    QVERIFY(made && made->item);
    QCOMPARE(w->operatorRow(), made->item);   // the node last added
    QTreeWidget *tree = w->form()->treeWidget;
    QCOMPARE(tree->currentItem(), made->item);
    if (operatorMovesOn) {
        clickRow(*w, sub->item);
    }
    server->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen.first().text, QStringLiteral("Error create object!"));
    QVERIFY(!node(100));
    QTreeWidgetItem *expected = operatorMovesOn ? sub->item : site->item;
    QCOMPARE(w->operatorRow(), expected);
    QCOMPARE(tree->currentItem(), expected);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/100"), 1, TransferWaitMs);
}

QTEST_MAIN(TestObjectEdit)
#include "tst_objectedit.moc"
