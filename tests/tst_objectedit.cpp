#include "addeditgat.h"
#include "basedevice.h"
#include "cl_addnode.h"
#include "constants.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "mainwindowfixture.h"
#include "ui_MainWindow.h"
#include "xolform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTreeWidgetItem>
#include <QtTest>

namespace {

QJsonObject json(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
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
    void editWhosePutFailsSaysSo();
    void removeFolderTakesItsBranch();
    void removeCancelledSendsNothing();
    void editorsLetGoWhenTheTreeGoes();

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
    QVERIFY(fx->loadTree(R"({"userId":2,"array":[
      {"tree_id":1,"name":"Network","type":0},
      {"tree_id":2,"name":"Site","type":0,"parent":1,"preceding":0},
      {"tree_id":3,"name":"Sub","type":0,"parent":2,"preceding":0},
      {"tree_id":4,"name":"Xol","type":2,"parent":3,"preceding":0,
       "<device>":{"device_id":40,"ipaddr":"10.0.0.4","descrpt":"d","stop_comm":1,"dev_role":7}},
      {"tree_id":5,"name":"Host","type":5,"parent":2,"preceding":3,
       "<device>":{"device_id":50,"ipaddr":"10.0.0.5","descrpt":"h","stop_comm":1,"dev_role":7}}]})"));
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
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), Rest::PathObjects + "/100") == 1; }));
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
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), rolePath) == 1; }));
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
    QTest::newRow("refused") << false;
    QTest::newRow("no reply") << true;
}

void TestObjectEdit::refusedOrFailedCreationAddsNothing()
{
    QFETCH(bool, dropped);
    FakeRestServer::Response r;
    r.body = "{\"status\":\"error\",\"error\":\"no\"}";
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
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }));
    QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
    QCOMPARE(script.seen.first().text, QStringLiteral("Error create object!"));
    QTest::qWait(50);
    QCOMPARE(w->descriptors().size(), before);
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
    QCOMPARE(xol->item->toolTip(0), QStringLiteral("new text"));
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), Rest::PathDevices + "/40") == 1; }));
    const QJsonObject dev = json(server->requests(QStringLiteral("PUT"), Rest::PathDevices + "/40").first().body);
    QCOMPARE(dev.value("descrpt").toString(), QStringLiteral("new text"));
    // A folder sends only the object.
    server->clearRequests();
    server->route(QStringLiteral("PUT"), Rest::PathObjects + "/3", 200, "{\"status\":\"ok\",\"tree_id\":3,\"type\":0}");
    w->editNode(node(3));
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("PUT"), Rest::PathObjects + "/3") == 1; }));
    QTest::qWait(50);
    for (const FakeRestServer::Request &r : server->requests())
        QVERIFY(r.method == QLatin1String("GET") || r.path == Rest::PathObjects + "/3");
}

void TestObjectEdit::editWhosePutFailsSaysSo()
{
    FakeRestServer::Response drop;
    drop.drop = true;
    server->route(QStringLiteral("PUT"), Rest::PathObjects + "/4", drop);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    w->editNode(node(4));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }));
    QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
}

void TestObjectEdit::removeFolderTakesItsBranch()
{
    GatewayDesc *site = node(2);
    QPointer<BaseDevice> xolPage = node(4)->form;
    site->alarm_count = 1;
    w->form()->treeWidget->setCurrentItem(site->item);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().text, QStringLiteral("Delete this object and all associated devices: Site?"));
    QVERIFY(QTest::qWaitFor([&] { return !w->searchDesc(2); }));
    QCOMPARE(server->count(QStringLiteral("DELETE"), Rest::PathObjects + "/2"), 1);
    QVERIFY(!xolPage);
    QCOMPARE(w->descriptors().size(), 1);
    QCOMPARE(w->rootTreeItem()->childCount(), 0);
    QVERIFY(!w->searchDesc(1)->first_child);
    QCOMPARE(w->currentItem(), w->rootTreeItem());
    QVERIFY(!w->form()->actionDelete->isEnabled());
}

void TestObjectEdit::removeCancelledSendsNothing()
{
    w->form()->treeWidget->setCurrentItem(node(5)->item);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Cancel));
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(script.seen.first().text.startsWith(QLatin1String("Delete the device and all related data in the database")));
    QTest::qWait(50);
    for (const FakeRestServer::Request &r : server->requests())
        QCOMPARE(r.method, QStringLiteral("GET"));   // the status poll only
    // The top node is never removed, even if asked.
    w->form()->treeWidget->setCurrentItem(w->rootTreeItem());
    w->removeDevice();
    QCOMPARE(script.seen.size(), 1);
}

void TestObjectEdit::editorsLetGoWhenTheTreeGoes()
{
    w->form()->treeWidget->setCurrentItem(node(4)->item);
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

QTEST_MAIN(TestObjectEdit)
#include "tst_objectedit.moc"
