/*
 * Sends HTTP requests to a DemoNetwork behind a FakeRestServer and checks the JSON that comes
 * back: login and sessions, the object tree, device statuses and pages, alarms, logs and written
 * changes. Requests go through send(), on which call(), login() and the tree and status helpers
 * are built. The session is held as a cookie in the manager nam, so a test logs in before it asks
 * for anything else, while anon stands for a client without a session. Server, network and
 * managers are made anew before a test function and dropped after it. Time in the network is moved
 * on by calling tick() from the test, without waiting for a timer.
 */
#include "demonetwork.h"
#include "fakerestserver.h"
#include "waitlimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// The account handed to the DemoNetwork in init(); the login rows derive their wrong variants from
// it.
const QString User = QStringLiteral("operator");
const QString Password = QStringLiteral("demo-Pa55word");
// The whole body of a refusal. Tests compare it byte by byte, so a space added to the JSON by the
// service would already fail them.
const QByteArray Logout = QByteArrayLiteral("{\"error\":\"logout\"}");

// What is kept of an answer once its QNetworkReply is gone. The HTTP status code is not among it,
// so the tests judge an answer by its body. A body that is not JSON, or is of the other kind,
// reads as an empty object or array and as an empty status(), which equals neither "ok" nor
// "error".
struct Reply {
    QByteArray body;
    QByteArray setCookie;
    // Stays false when the wait in send() ran out; body then holds whatever had arrived by that
    // time.
    bool finished = false;

    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    QString status() const { return object().value(QLatin1String("status")).toString(); }
};

} // namespace

class TestDemoService : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init() before and cleanup() after a test function, and does so for each row of
    // a _data function too, so rows do not see each other's sessions or edits.
    void init();
    void cleanup();

    // Qt Test finds the rows of a test by this name: the test function's own name with _data
    // added. Renaming one of the pair means renaming the other.
    void loginIsCheckedAgainstTheGivenAccount_data();
    void loginIsCheckedAgainstTheGivenAccount();
    void requestsWithoutAValidSessionAreRefused_data();
    void requestsWithoutAValidSessionAreRefused();
    void logoutEndsTheSession();
    void treeHoldsEveryKindOfNodeInOneChain();
    void statusCoversEveryDeviceAndCarriesTheHash();
    void objectsAndDevicesAreKeptForTheNextTree();
    void changesThatWouldBreakTheTreeAreRefused();
    void listsHaveTheirKeys_data();
    void listsHaveTheirKeys();
    void devicePagesHaveTheirShapes();
    void networkChangesOverACycle();
    void writesAreKeptAndRecordedInTheHistory();
    void passwordChangeNeedsTheOldPassword();
    void requestLogHasNoBodies();

private:
    Reply send(QNetworkAccessManager &nam, const QByteArray &verb, const QString &path,
               const QJsonValue &body = QJsonValue(), const QByteArray &cookie = QByteArray());
    // Requests of the logged-in client: nam adds the session cookie by itself once login() has
    // succeeded.
    Reply call(const QByteArray &verb, const QString &path, const QJsonValue &body = QJsonValue())
    {
        return send(*nam, verb, path, body);
    }
    Reply login(const QString &name, const QString &password);
    QJsonArray treeArray();
    QJsonObject nodeByName(const QString &name);
    // Returns device id to status. The alarm hash goes to the pointer when one is given and is
    // left untouched when the reply has none.
    QMap<int, int> statuses(quint32 *hash = nullptr);
    int deviceIdOfType(int type);

    // The network holds on to the server through a raw pointer given to attach(), so the server
    // has to outlive it. Members are destroyed in reverse order, which keeps to that even without
    // cleanup().
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<DemoNetwork> network;
    std::unique_ptr<QNetworkAccessManager> nam;     // keeps the session cookie
    std::unique_ptr<QNetworkAccessManager> anon;    // never logs in
};

// The network is attached before the server listens, so it is in place when the first request
// comes. baseUrl() is used by send() only after listen() has succeeded; if that check fails, Qt
// Test does not run the test function. New managers start with empty cookie jars, which is why no
// session is carried over from the test before.
void TestDemoService::init()
{
    server = std::make_unique<FakeRestServer>();
    network = std::make_unique<DemoNetwork>(User, Password);
    network->attach(server.get());
    QVERIFY(server->listen());
    nam = std::make_unique<QNetworkAccessManager>();
    anon = std::make_unique<QNetworkAccessManager>();
}

// Clients go first, then the network, and the server last, as the network was given a raw pointer
// to it.
void TestDemoService::cleanup()
{
    nam.reset();
    anon.reset();
    network.reset();
    server.reset();
}

// Sends one request and blocks until it is finished or TransferWaitMs has passed. The verb is
// passed on as it is, so the same path serves GET, POST, PUT and DELETE. It reports a time-out in
// Reply::finished instead of failing the test itself.
Reply TestDemoService::send(QNetworkAccessManager &manager, const QByteArray &verb,
                            const QString &path, const QJsonValue &body, const QByteArray &cookie)
{
    QNetworkRequest request(QUrl(server->baseUrl() + path));
    QByteArray data;
    // The default argument is a null QJsonValue, so a request without a body gets neither data nor
    // a content type. An empty object is not null and would be sent as {}.
    if (!body.isUndefined() && !body.isNull()) {
        // An array has to be sent as an array: toObject() on it would give an empty object, and
        // the test that posts [1,2] where an object is expected would no longer test that.
        data = body.isArray() ? QJsonDocument(body.toArray()).toJson()
                              : QJsonDocument(body.toObject()).toJson();
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    }
    // A cookie set by hand is used with anon, which has no session cookie of its own from a login,
    // so the server sees just the value under test.
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    // The reply belongs to this function and is deleted when it returns, so body and header are
    // copied into the result before that.
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, verb, data));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    Reply r;
    // isFinished() is asked first because a signal emitted before wait() would not wake it and the
    // whole time limit would pass. The wait runs the event loop, which the network access manager
    // needs to deliver the reply.
    r.finished = reply->isFinished() || finished.wait(TransferWaitMs);
    r.body = reply->readAll();
    // Read for the tests only; the manager puts the cookie into its jar on its own.
    r.setCookie = reply->rawHeader("Set-Cookie");
    return r;
}

// Logs in through nam, so a success leaves the session cookie there for later call()s. It does not
// check the outcome: callers compare status() with "ok", or the body with Logout when a refusal is
// expected.
Reply TestDemoService::login(const QString &name, const QString &password)
{
    return call("POST", QStringLiteral("/api/login"),
                QJsonObject{{QStringLiteral("name"), name},
                            {QStringLiteral("password"), password},
                            {QStringLiteral("vers"), QStringLiteral("3.15.1")},
                            {QStringLiteral("leng"), 0}});
}

// Asks the service afresh on each use, so a test sees the tree as its last write left it. A
// refusal has no "array" key and gives an empty array.
QJsonArray TestDemoService::treeArray()
{
    return call("GET", QStringLiteral("/api/obj_device")).object().value(QLatin1String("array")).toArray();
}

// Returns the first node with this name, or an empty object when there is none. A tree_id read
// from the empty object is 0, which is why callers check the id before they build a path from it.
// After a rename the old name finds nothing.
QJsonObject TestDemoService::nodeByName(const QString &name)
{
    for (const QJsonValue &v : treeArray())
        if (v.toObject().value(QLatin1String("name")).toString() == name)
            return v.toObject();
    return {};
}

// Parts the one reply into its two kinds of element. For example
// [{"dev_id":4,"status":2},{"alarm_id_hash":"17"}] gives the map {4: 2} and writes 17 to hash. As
// a QMap is sorted by key, two results can be compared whole, whatever order the service lists the
// devices in.
QMap<int, int> TestDemoService::statuses(quint32 *hash)
{
    QMap<int, int> out;
    // array() returns by value, so the loop keeps its own array although the Reply it came from is
    // destroyed before the first turn.
    for (const QJsonValue &v : call("GET", QStringLiteral("/api/devices/status")).array()) {
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("alarm_id_hash"))) {
            if (hash)
                *hash = o.value(QLatin1String("alarm_id_hash")).toString().toUInt();
            continue;
        }
        out.insert(o.value(QLatin1String("dev_id")).toInt(), o.value(QLatin1String("status")).toInt());
    }
    return out;
}

// Gives the device_id of the first node of this type, or 0 when the tree has none. 0 can serve as
// "not found" because real device ids are above 0, which the tree test checks. The tests depend on
// which device comes first only in that they keep using the id they got.
int TestDemoService::deviceIdOfType(int type)
{
    for (const QJsonValue &v : treeArray()) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("type")).toInt() == type)
            return o.value(QLatin1String("<device>")).toObject().value(QLatin1String("device_id")).toInt();
    }
    return 0;
}

void TestDemoService::loginIsCheckedAgainstTheGivenAccount_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << User << Password << true;
    QTest::newRow("wrong password") << User << QStringLiteral("guess") << false;
    // left(4) gives "demo", and the next row appends an "x". Together they catch a comparison that
    // stops at the end of the shorter of the two strings.
    QTest::newRow("password prefix") << User << Password.left(4) << false;
    QTest::newRow("password longer") << User << Password + QLatin1Char('x') << false;
    QTest::newRow("wrong user") << QStringLiteral("admin") << Password << false;
    QTest::newRow("empty") << QString() << QString() << false;
}

void TestDemoService::loginIsCheckedAgainstTheGivenAccount()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(bool, accepted);

    const Reply r = login(name, password);
    QVERIFY(r.finished);
    // A refusal has to hold in three ways: the body says so, no cookie is handed out, and the next
    // request of the same client is refused as well.
    if (!accepted) {
        QCOMPARE(r.body, Logout);
        QVERIFY(r.setCookie.isEmpty());
        QCOMPARE(call("GET", QStringLiteral("/api/obj_device")).body, Logout);
        return;
    }
    QVERIFY(r.body != Logout);
    QCOMPARE(r.status(), QStringLiteral("ok"));
    // The "=" is part of the comparison, so a cookie whose name merely begins with the expected
    // one does not pass.
    QVERIFY(r.setCookie.startsWith(DemoNetwork::SessionCookie + '='));
    QVERIFY(call("GET", QStringLiteral("/api/obj_device")).object().contains(QLatin1String("array")));
}

void TestDemoService::requestsWithoutAValidSessionAreRefused_data()
{
    QTest::addColumn<QByteArray>("verb");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("cookie");
    // Has the right cookie name and a value of 32 hex digits that no login handed out, so only a
    // look-up of the value can turn it down.
    const QByteArray forged = DemoNetwork::SessionCookie + "=00112233445566778899aabbccddeeff";
    QTest::newRow("tree") << QByteArray("GET") << QStringLiteral("/api/obj_device") << QByteArray();
    QTest::newRow("status") << QByteArray("GET") << QStringLiteral("/api/devices/status") << QByteArray();
    QTest::newRow("create object") << QByteArray("POST") << QStringLiteral("/api/objects") << QByteArray();
    QTest::newRow("delete object") << QByteArray("DELETE") << QStringLiteral("/api/objects/2") << QByteArray();
    QTest::newRow("users") << QByteArray("GET") << QStringLiteral("/api/users") << QByteArray();
    QTest::newRow("logout") << QByteArray("GET") << QStringLiteral("/api/logout") << QByteArray();
    // The expected answer is the same logout body as for known paths: the session is checked
    // before the path is looked up, so a client without one does not learn which paths exist.
    QTest::newRow("unknown path") << QByteArray("GET") << QStringLiteral("/api/nothing") << QByteArray();
    QTest::newRow("forged cookie") << QByteArray("GET") << QStringLiteral("/api/obj_device") << forged;
    // The cookie is there by name but its value is empty, which must not count as a session.
    QTest::newRow("empty cookie") << QByteArray("GET") << QStringLiteral("/api/alarms/")
                                  << QByteArray(DemoNetwork::SessionCookie + '=');
}

void TestDemoService::requestsWithoutAValidSessionAreRefused()
{
    QFETCH(QByteArray, verb);
    QFETCH(QString, path);
    QFETCH(QByteArray, cookie);

    // With a session open on nam, a service that only remembered that somebody is logged in would
    // let anon through and fail here. The same session is needed to count the nodes before and
    // after.
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));   // another client's session
    const int nodes = treeArray().size();
    // The POST row carries a name and a type, so that the missing session and not an empty body is
    // the reason for the refusal. Both arms are wrapped in QJsonValue because the conditional
    // operator needs one common type; the null one makes send() leave the body out.
    const Reply r = send(*anon, verb, path,
                         verb == "POST" ? QJsonValue(QJsonObject{{QStringLiteral("name"), QStringLiteral("x")},
                                                                 {QStringLiteral("type"), 0}})
                                        : QJsonValue(),
                         cookie);
    QVERIFY(r.finished);
    QCOMPARE(r.body, Logout);
    // The refused POST and DELETE must not have taken effect behind the logout answer. An added
    // node would make the count one higher, a removed one lower.
    QCOMPARE(treeArray().size(), nodes);
}

// The same client asks for the tree right after the logout and must get the logout body, as though
// it had never logged in.
void TestDemoService::logoutEndsTheSession()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    QCOMPARE(call("GET", QStringLiteral("/api/logout")).status(), QStringLiteral("ok"));
    QCOMPARE(call("GET", QStringLiteral("/api/obj_device")).body, Logout);
}

// The tree comes as a flat list in which each node names its parent and the sibling before it. The
// test indexes the nodes by tree_id and then checks that these links fit together and that the
// device records match the node types.
void TestDemoService::treeHoldsEveryKindOfNodeInOneChain()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const QJsonObject reply = call("GET", QStringLiteral("/api/obj_device")).object();
    // The logged-in account is user 2; the alarm, role and password tests use this id for it.
    QCOMPARE(reply.value(QLatin1String("userId")).toInt(), 2);
    const QJsonArray array = reply.value(QLatin1String("array")).toArray();
    QVERIFY(!array.isEmpty());

    QMap<int, QJsonObject> byId;
    for (const QJsonValue &v : array)
        byId.insert(v.toObject().value(QLatin1String("tree_id")).toInt(), v.toObject());
    // Nodes sharing a tree_id overwrite each other in the map, so equal sizes prove that the ids
    // are unique. Two nodes with id 5 would leave the map one short of the array.
    QCOMPARE(byId.size(), array.size());
    QVERIFY(byId.contains(1));
    QCOMPARE(byId.value(1).value(QLatin1String("type")).toInt(), 0);

    QSet<int> types;
    QSet<QPair<int, int>> places;      // (parent, preceding) must be unique
    QSet<int> deviceIds;
    for (const QJsonObject &node : byId) {
        const int id = node.value(QLatin1String("tree_id")).toInt();
        const int type = node.value(QLatin1String("type")).toInt();
        types.insert(type);
        // The root, id 1, has no parent or sibling to check. Its type was checked above.
        if (id == 1)
            continue;
        const int parent = node.value(QLatin1String("parent")).toInt();
        const int preceding = node.value(QLatin1String("preceding")).toInt();
        QVERIFY2(byId.contains(parent), qPrintable(QString::number(id)));
        // Only a node of type 0 may have children, so a device is never a parent.
        QCOMPARE(byId.value(parent).value(QLatin1String("type")).toInt(), 0);
        // A preceding of 0 marks the first child and has no sibling to look up. Otherwise the
        // sibling must sit under the same parent; an id missing from the tree gives an empty
        // object whose parent reads 0, so that fails too.
        if (preceding)
            QCOMPARE(byId.value(preceding).value(QLatin1String("parent")).toInt(), parent);
        // Children of node 1 placed at (1,0), (1,7) and (1,9) follow one another. A second (1,7)
        // would make two nodes follow node 7, and their order would be undefined.
        QVERIFY(!places.contains({parent, preceding}));
        places.insert({parent, preceding});
        if (type == 0)
            continue;
        const QJsonObject dev = node.value(QLatin1String("<device>")).toObject();
        const int deviceId = dev.value(QLatin1String("device_id")).toInt();
        // A missing device record reads as 0, so this also checks that the node has one.
        QVERIFY(deviceId > 0);
        QVERIFY(!deviceIds.contains(deviceId));
        deviceIds.insert(deviceId);
        QCOMPARE(dev.value(QLatin1String("dev_role")).toInt(), 7);
        QVERIFY(!dev.value(QLatin1String("ipaddr")).toString().isEmpty());
        QVERIFY(dev.contains(QLatin1String("stop_comm")));
        // The key has to be present for types 1 and 3 and absent for the other device types; both
        // directions are covered by comparing the two booleans.
        QCOMPARE(dev.contains(QLatin1String("admin_passwd")), type == 1 || type == 3);
    }
    // Compared as a whole set: a type that is missing from the tree fails the test just as an
    // unknown one does.
    QCOMPARE(types, (QSet<int>{0, 1, 2, 3, 4, 5}));
}

void TestDemoService::statusCoversEveryDeviceAndCarriesTheHash()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    QSet<int> treeDevices;
    for (const QJsonValue &v : treeArray()) {
        const int id = v.toObject().value(QLatin1String("<device>")).toObject().value(QLatin1String("device_id")).toInt();
        if (id)
            treeDevices.insert(id);
    }
    const QJsonArray reply = call("GET", QStringLiteral("/api/devices/status")).array();
    int hashElements = 0;
    QSet<int> statusDevices;
    for (const QJsonValue &v : reply) {
        const QJsonObject o = v.toObject();
        if (o.contains(QLatin1String("alarm_id_hash"))) {
            ++hashElements;
            // The hash is sent as a JSON string, not a number, and statuses() reads it with
            // toString(), which would give an empty string for a number.
            QVERIFY(o.value(QLatin1String("alarm_id_hash")).isString());
            bool ok = false;
            o.value(QLatin1String("alarm_id_hash")).toString().toUInt(&ok);
            QVERIFY(ok);
            continue;
        }
        QVERIFY(o.value(QLatin1String("dev_id")).isDouble());
        // The default of -1 makes a missing status fail the range check. Without it a missing
        // value would read as 0, which is a valid status.
        const int status = o.value(QLatin1String("status")).toInt(-1);
        QVERIFY(status >= 0 && status <= 6);
        statusDevices.insert(o.value(QLatin1String("dev_id")).toInt());
    }
    QCOMPARE(hashElements, 1);
    // Equal sets mean that no device of the tree lacks a status and that no status is given for a
    // device outside the tree.
    QCOMPARE(statusDevices, treeDevices);
}

void TestDemoService::objectsAndDevicesAreKeptForTheNextTree()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const int lviv = nodeByName(QStringLiteral("Lviv, Node 2")).value(QLatin1String("tree_id")).toInt();
    // 0 would mean that the name was not found and 1 is the root, so the new folder is known to go
    // below an ordinary node.
    QVERIFY(lviv > 1);

    // A folder arrives without parent, as the client sends it, and is then placed.
    Reply r = call("POST", QStringLiteral("/api/objects"),
                   QJsonObject{{QStringLiteral("tree_id"), 0}, {QStringLiteral("name"), QStringLiteral("Depot")},
                               {QStringLiteral("type"), 0}, {QStringLiteral("parent"), 0},
                               {QStringLiteral("preceding"), 1}});
    QCOMPARE(r.status(), QStringLiteral("ok"));
    // The client sends tree_id 0 for a new object and takes the real id from the answer; the
    // following requests are addressed with it.
    const int folder = r.object().value(QLatin1String("tree_id")).toInt();
    QVERIFY(folder > 1);
    r = call("PUT", QStringLiteral("/api/objects/%1").arg(folder),
             QJsonObject{{QStringLiteral("tree_id"), folder}, {QStringLiteral("name"), QStringLiteral("Depot 7")},
                         {QStringLiteral("type"), 0}, {QStringLiteral("parent"), lviv},
                         {QStringLiteral("preceding"), 1}});
    QCOMPARE(r.status(), QStringLiteral("ok"));
    QCOMPARE(r.object().value(QLatin1String("tree_id")).toInt(), folder);
    QCOMPARE(r.object().value(QLatin1String("type")).toInt(), 0);

    // A ping host inside it: object, device record, role.
    r = call("POST", QStringLiteral("/api/objects"),
             QJsonObject{{QStringLiteral("tree_id"), 0}, {QStringLiteral("name"), QStringLiteral("Depot gate")},
                         {QStringLiteral("type"), 5}, {QStringLiteral("parent"), folder},
                         {QStringLiteral("preceding"), 1}});
    QCOMPARE(r.status(), QStringLiteral("ok"));
    // A device takes two steps. The object comes first, since its tree_id is what the device
    // record refers to; the record's answer then gives the dev_id used for roles, updates and
    // statuses.
    const int host = r.object().value(QLatin1String("tree_id")).toInt();
    r = call("POST", QStringLiteral("/api/devices"),
             QJsonObject{{QStringLiteral("tree_id"), host}, {QStringLiteral("ipaddr"), QStringLiteral("192.0.2.7")},
                         {QStringLiteral("stop_comm"), 1}, {QStringLiteral("descrpt"), QStringLiteral("Gate")},
                         {QStringLiteral("admin_name"), QString()}, {QStringLiteral("admin_passwd"), QString()}});
    QCOMPARE(r.status(), QStringLiteral("ok"));
    const int dev = r.object().value(QLatin1String("dev_id")).toInt();
    QVERIFY(dev > 0);
    QCOMPARE(call("PUT", QStringLiteral("/api/devices/xol/%1/user/roles/0").arg(dev),
                  QJsonObject{{QStringLiteral("device_id"), dev}}).status(),
             QStringLiteral("ok"));
    // Address and description differ from those sent when the record was created, so the check
    // further down can tell an applied update from the first values.
    QCOMPARE(call("PUT", QStringLiteral("/api/devices/%1").arg(dev),
                  QJsonObject{{QStringLiteral("tree_id"), host}, {QStringLiteral("ipaddr"), QStringLiteral("192.0.2.8")},
                              {QStringLiteral("stop_comm"), 1}, {QStringLiteral("descrpt"), QStringLiteral("Gate 2")},
                              {QStringLiteral("admin_name"), QString()}, {QStringLiteral("admin_passwd"), QString()}})
                 .status(),
             QStringLiteral("ok"));

    const QJsonObject placed = nodeByName(QStringLiteral("Depot 7"));
    QCOMPARE(placed.value(QLatin1String("tree_id")).toInt(), folder);
    QCOMPARE(placed.value(QLatin1String("parent")).toInt(), lviv);
    const QJsonObject gate = nodeByName(QStringLiteral("Depot gate"));
    QCOMPARE(gate.value(QLatin1String("parent")).toInt(), folder);
    // The host was sent with a preceding of 1, which is the root and not a sibling in the new
    // folder. As the folder's first child it comes back with 0, the value that the tree test
    // requires for the head of a chain.
    QCOMPARE(gate.value(QLatin1String("preceding")).toInt(), 0);
    const QJsonObject gateDevice = gate.value(QLatin1String("<device>")).toObject();
    QCOMPARE(gateDevice.value(QLatin1String("device_id")).toInt(), dev);
    QCOMPARE(gateDevice.value(QLatin1String("ipaddr")).toString(), QStringLiteral("192.0.2.8"));
    QCOMPARE(gateDevice.value(QLatin1String("descrpt")).toString(), QStringLiteral("Gate 2"));
    QVERIFY(statuses().contains(dev));

    // Removing the folder takes the host with it.
    QCOMPARE(call("DELETE", QStringLiteral("/api/objects/%1").arg(folder)).status(), QStringLiteral("ok"));
    QVERIFY(nodeByName(QStringLiteral("Depot 7")).isEmpty());
    QVERIFY(nodeByName(QStringLiteral("Depot gate")).isEmpty());
    // The host's device must go from the statuses too. Otherwise the status list would name a
    // device that is no longer in the tree.
    QVERIFY(!statuses().contains(dev));
}

void TestDemoService::changesThatWouldBreakTheTreeAreRefused()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const int odesa = nodeByName(QStringLiteral("Odesa, Port site")).value(QLatin1String("tree_id")).toInt();
    const int container = nodeByName(QStringLiteral("Container A")).value(QLatin1String("tree_id")).toInt();
    const int host = nodeByName(QStringLiteral("Odesa DNS host")).value(QLatin1String("tree_id")).toInt();
    // An id of 0 from a failed look-up would get the requests below refused for being unknown, and
    // the test would pass for the wrong reason.
    QVERIFY(odesa && container && host);
    const int nodes = treeArray().size();

    QCOMPARE(call("DELETE", QStringLiteral("/api/objects/1")).status(), QStringLiteral("error"));
    QCOMPARE(call("DELETE", QStringLiteral("/api/objects/99999")).status(), QStringLiteral("error"));
    QCOMPARE(call("PUT", QStringLiteral("/api/objects/%1").arg(odesa),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Odesa")}, {QStringLiteral("parent"), container}})
                 .status(),
             QStringLiteral("error"));
    // A host cannot be a parent, in line with the tree test, where parents are of type 0.
    QCOMPARE(call("POST", QStringLiteral("/api/objects"),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Below a host")}, {QStringLiteral("type"), 0},
                              {QStringLiteral("parent"), host}})
                 .status(),
             QStringLiteral("error"));
    // The node exists, so the refusal is about putting a device record on this node and not about
    // an unknown id.
    QCOMPARE(call("POST", QStringLiteral("/api/devices"), QJsonObject{{QStringLiteral("tree_id"), container}}).status(),
             QStringLiteral("error"));
    // The explicit QJsonValue keeps this an array up to send(), which then posts it as one.
    QCOMPARE(call("POST", QStringLiteral("/api/objects"), QJsonValue(QJsonArray{1, 2})).status(),
             QStringLiteral("error"));

    // An error status alone would not show that nothing was done, so the size of the tree is
    // compared as well.
    QCOMPARE(treeArray().size(), nodes);
    // A move leaves the node count as it is, so the parent is checked too. The refused request
    // also carried the shorter name "Odesa"; had that been kept, this look-up would find nothing
    // and the parent would read 0 instead of 1.
    QCOMPARE(nodeByName(QStringLiteral("Odesa, Port site")).value(QLatin1String("parent")).toInt(), 1);
}

void TestDemoService::listsHaveTheirKeys_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("codecs") << QStringLiteral("/api/allowedcodec")
                            << QStringList{QStringLiteral("allowed_codec_id"), QStringLiteral("codec")};
    QTest::newRow("fax modes") << QStringLiteral("/api/faxmode")
                               << QStringList{QStringLiteral("fax_mode_id"), QStringLiteral("mode")};
    QTest::newRow("dtmf modes") << QStringLiteral("/api/dtfmmode")
                                << QStringList{QStringLiteral("dtmf_mode_id"), QStringLiteral("mode")};
    QTest::newRow("v52 cids") << QStringLiteral("/api/v52cid")
                              << QStringList{QStringLiteral("v52cid_id"), QStringLiteral("cid")};
    QTest::newRow("users") << QStringLiteral("/api/users")
                           << QStringList{QStringLiteral("user_id"), QStringLiteral("username"),
                                          QStringLiteral("password"), QStringLiteral("description")};
    QTest::newRow("connected users") << QStringLiteral("/api/act_users")
                                     << QStringList{QStringLiteral("date_conn"), QStringLiteral("ip_users"),
                                                    QStringLiteral("vers"), QStringLiteral("name")};
    QTest::newRow("event kinds") << QStringLiteral("/api/log/events")
                                 << QStringList{QStringLiteral("id"), QStringLiteral("type_log"),
                                                QStringLiteral("descr")};
}

void TestDemoService::listsHaveTheirKeys()
{
    QFETCH(QString, path);
    QFETCH(QStringList, keys);
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const QJsonArray list = call("GET", path).array();
    // An empty list would let the loops below pass without checking a single key.
    QVERIFY(!list.isEmpty());
    for (const QJsonValue &v : list)
        for (const QString &key : keys)
            QVERIFY2(v.toObject().contains(key), qPrintable(key));
    // The accounts list never hands out a password.
    for (const QJsonValue &v : list)
        QVERIFY(v.toObject().value(QLatin1String("password")).toString().isEmpty());
}

void TestDemoService::devicePagesHaveTheirShapes()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const int gateway = deviceIdOfType(1);
    const int xol2 = deviceIdOfType(2);
    const int xol3 = deviceIdOfType(4);
    // An id of 0 would go into the paths below and make the failures there hard to read.
    QVERIFY(gateway && xol2 && xol3);

    const QJsonObject params = call("GET", QStringLiteral("/api/devices/rk24/%1/params").arg(gateway)).object();
    for (const char *key : {"uptime", "cpu_load", "succs_calls", "mc0_temp", "hw_address", "fw_vers", "eth1", "ac0"})
        QVERIFY2(params.contains(QLatin1String(key)), key);
    // The number of link names, 16, matches the E1 and DC arrays and is the upper limit for the
    // rows of channels; the tdm_lname page serves a list of the same length by itself.
    QCOMPARE(params.value(QLatin1String("link_name")).toArray().size(), 16);
    const QJsonObject e1 = call("GET", QStringLiteral("/api/devices/rk24/%1/e1_ports").arg(gateway)).object();
    QCOMPARE(e1.value(QLatin1String("E1")).toArray().size(), 16);
    QCOMPARE(e1.value(QLatin1String("DC")).toArray().size(), 16);
    const QJsonArray tdm = call("GET", QStringLiteral("/api/devices/rk24/%1/tdm_chans").arg(gateway)).array();
    QVERIFY(!tdm.isEmpty() && tdm.size() <= 16);
    // The number of rows may vary, but their width is fixed: 32 entries in a tdm row and 39 in a
    // sip row.
    for (const QJsonValue &row : tdm)
        QCOMPARE(row.toArray().size(), 32);
    const QJsonArray sip = call("GET", QStringLiteral("/api/devices/rk24/%1/sip_chans").arg(gateway)).array();
    QVERIFY(!sip.isEmpty() && sip.size() <= 12);
    for (const QJsonValue &row : sip)
        QCOMPARE(row.toArray().size(), 39);
    QCOMPARE(call("GET", QStringLiteral("/api/devices/rk24/%1/tdm_lname").arg(gateway))
                 .object().value(QLatin1String("link_name")).toArray().size(),
             16);

    const QJsonObject rev2 = call("GET", QStringLiteral("/api/devices/xol/%1/params/all").arg(xol2)).object();
    QVERIFY(!rev2.value(QLatin1String("dev")).toObject().value(QLatin1String("sn")).toString().isEmpty());
    QVERIFY(rev2.value(QLatin1String("dev")).toObject().value(QLatin1String("adminPass")).toString().isEmpty());
    QCOMPARE(rev2.value(QLatin1String("stubs")).toArray().size(), 4);
    // Loop kinds (0 inactive, 1 security, 2 fire, 3 flooding): a loop in
    // service has a kind, an inactive one is out of service, and the loop
    // that raises the scripted "Loop alarm: Door" is a security loop.
    for (const QJsonValue &v : rev2.value(QLatin1String("stubs")).toArray()) {
        const QJsonObject loop = v.toObject();
        const int kind = loop.value(QLatin1String("type")).toInt();
        QVERIFY(kind >= 0 && kind <= 3);
        // Compares two yes-or-no values: enbl is non-zero exactly when the kind is non-zero. A
        // loop with kind 0 and enbl 1 fails, and so does one with kind 2 and enbl 0.
        QCOMPARE(loop.value(QLatin1String("enbl")).toInt() != 0, kind != 0);
        if (loop.value(QLatin1String("name")).toString() == QLatin1String("Door"))
            QCOMPARE(kind, 1);
        if (loop.value(QLatin1String("name")).toString() == QLatin1String("Smoke"))
            QCOMPARE(kind, 2);
        if (loop.value(QLatin1String("name")).toString() == QLatin1String("Flood"))
            QCOMPARE(kind, 3);
    }
    QCOMPARE(rev2.value(QLatin1String("ac220sn")).toArray().size(), 2);
    QVERIFY(rev2.value(QLatin1String("temp")).isArray());
    QVERIFY(rev2.value(QLatin1String("volt")).toObject().contains(QLatin1String("current")));

    const QJsonObject rev3 = call("GET", QStringLiteral("/api/devices/xol/%1/params/all").arg(xol3)).object();
    const QJsonArray boards = rev3.value(QLatin1String("brd")).toArray();
    QVERIFY(!boards.isEmpty());
    // The id of a listed board takes the place of "all" in the path and gets the rows of that
    // board alone.
    const int board = boards.first().toObject().value(QLatin1String("id")).toInt();
    const QJsonObject rows = call("GET", QStringLiteral("/api/devices/xol/%1/params/%2").arg(xol3).arg(board)).object();
    QVERIFY(!rows.value(QLatin1String("stubs")).toArray().isEmpty());
    const QJsonArray modules = call("GET", QStringLiteral("/api/devices/xol/%1/module/all").arg(xol3)).array();
    QVERIFY(!modules.isEmpty());
    for (const char *key : {"Index", "Id", "Name", "CanAddr", "Type", "State", "Mode"})
        QVERIFY2(modules.first().toObject().contains(QLatin1String(key)), key);

    // Renaming a module and switching a relay are kept.
    const int index = modules.last().toObject().value(QLatin1String("Index")).toInt();
    QCOMPARE(call("PUT", QStringLiteral("/api/devices/xol/%1/module/%2").arg(xol3).arg(index),
                  QJsonObject{{QStringLiteral("modName"), QStringLiteral("Renamed")}}).status(),
             QStringLiteral("ok"));
    QCOMPARE(call("GET", QStringLiteral("/api/devices/xol/%1/module/all").arg(xol3)).array()
                 .last().toObject().value(QLatin1String("Name")).toString(),
             QStringLiteral("Renamed"));

    const QJsonArray roles = call("GET", QStringLiteral("/api/devices/rk24/%1/user/roles").arg(gateway)).array();
    QVERIFY(!roles.isEmpty());
    // The role is checked inside the loop, which would pass unnoticed if user 2 were not listed at
    // all. The flag rules that out.
    bool adminListed = false;
    for (const QJsonValue &v : roles) {
        const QJsonObject o = v.toObject();
        QVERIFY(o.contains(QLatin1String("name")));
        if (o.value(QLatin1String("user_id")).toInt() == 2) {
            adminListed = true;
            QCOMPARE(o.value(QLatin1String("role")).toInt(), 7);
        }
    }
    QVERIFY(adminListed);
    QCOMPARE(call("PUT", QStringLiteral("/api/devices/rk24/%1/user/roles/5").arg(gateway),
                  QJsonObject{{QStringLiteral("device_id"), gateway}, {QStringLiteral("role"), 5}}).status(),
             QStringLiteral("ok"));
    // The role is looked for by user and value together, so another user who has role 5 does not
    // count.
    bool changed = false;
    for (const QJsonValue &v : call("GET", QStringLiteral("/api/devices/rk24/%1/user/roles").arg(gateway)).array())
        changed |= v.toObject().value(QLatin1String("user_id")).toInt() == 5
                   && v.toObject().value(QLatin1String("role")).toInt() == 5;
    QVERIFY(changed);

    // The module edit and the role change are device events of their own.
    auto deviceLog = [this](int device) {
        return call("POST", QStringLiteral("/api/log/devices/rk24/%1/events/").arg(device),
                    QJsonObject{{QStringLiteral("from_date_time"), QString()},
                                {QStringLiteral("to_date_time"), QString()}})
            .array();
    };
    auto rowsOf = [](const QJsonArray &rows, int eventId) {
        QStringList out;
        for (const QJsonValue &v : rows)
            if (v.toObject().value(QLatin1String("event_id")).toInt() == eventId)
                out << v.toObject().value(QLatin1String("desc")).toString();
        return out;
    };
    // Comparing whole lists also fixes the number of rows: the rename and the role change must
    // each be logged once, and the log must hold no other row of that kind for the device.
    QCOMPARE(rowsOf(deviceLog(xol3), 28), QStringList{QStringLiteral("CAN module changed: Renamed")});
    QCOMPARE(rowsOf(deviceLog(gateway), 27), QStringList{QStringLiteral("Role of auditor set to 5")});
}

// Runs the network through one full cycle and watches it as a polling client would: statuses and
// hash at each tick, then the alarm list. Snapshots taken before the cycle are compared with the
// state after it, since the cycle must end where it began while logs and archive have grown.
void TestDemoService::networkChangesOverACycle()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const int gateway = deviceIdOfType(1);
    const QByteArray tdmBefore = call("GET", QStringLiteral("/api/devices/rk24/%1/tdm_chans").arg(gateway)).body;
    quint32 hash = 0;
    const QMap<int, int> before = statuses(&hash);
    QVERIFY(call("GET", QStringLiteral("/api/alarms/")).array().isEmpty());

    // The device events log before the cycle, by kind.
    auto eventsByKind = [this] {
        QMap<int, QStringList> byKind;
        const QJsonArray rows = call("POST", QStringLiteral("/api/log/devices/rk24/events/"),
                                     QJsonObject{{QStringLiteral("from_date_time"), QString()},
                                                 {QStringLiteral("to_date_time"), QString()}})
                                    .array();
        for (const QJsonValue &v : rows)
            byKind[v.toObject().value(QLatin1String("event_id")).toInt()]
                << v.toObject().value(QLatin1String("desc")).toString();
        return byKind;
    };
    const QMap<int, QStringList> logBefore = eventsByKind();

    QSet<int> lost;
    QSet<quint32> hashes{hash};
    QSet<int> controlled;
    QSet<int> current;
    QSet<int> raised;
    for (int i = 0; i < DemoNetwork::CycleTicks; ++i) {
        network->tick();
        // Has to be copied before statuses() overwrites hash; otherwise the comparison below would
        // be of one value with itself.
        const quint32 lastHash = hash;
        const QMap<int, int> now = statuses(&hash);
        // Devices may change their status during the cycle but may not appear or vanish.
        QCOMPARE(now.keys(), before.keys());
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (it.value() == 2)
                lost.insert(it.key());
        hashes.insert(hash);
        // Every change of the current alarms, a new one or one that ended,
        // changes the hash, so that a client reloads the list.
        const QJsonArray alarms = call("GET", QStringLiteral("/api/alarms/")).array();
        QSet<int> ids;
        for (const QJsonValue &v : alarms)
            ids.insert(v.toObject().value(QLatin1String("alarm_id")).toInt());
        // Works in one direction only. When the ids go from {5} to none, or from {5} to {5, 6},
        // the hash must differ from that of the last tick; with the ids unchanged it may stay or
        // change. The first turn compares with an empty set, which fits the empty alarm list
        // checked before the loop.
        if (ids != current)
            QVERIFY2(hash != lastHash, qPrintable(QStringLiteral("tick %1").arg(i)));
        current = ids;
        raised += ids;
        // Take control of every new alarm; a second user's request is refused.
        for (const QJsonValue &v : alarms) {
            const QJsonObject alarm = v.toObject();
            // A user_id of 0 means that nobody has taken the alarm yet. Skipping the others keeps
            // it to one request per alarm, on which the later count of events of kind 22 relies.
            if (alarm.value(QLatin1String("user_id")).toInt() != 0)
                continue;
            const int id = alarm.value(QLatin1String("alarm_id")).toInt();
            QCOMPARE(call("PUT", QStringLiteral("/api/alarms/%1").arg(id),
                          QJsonObject{{QStringLiteral("user_id"), 2}}).status(),
                     QStringLiteral("ok"));
            controlled.insert(id);
        }
    }
    QVERIFY(!lost.isEmpty());
    // A pace an operator can follow: a few alarms a cycle of several minutes.
    QVERIFY(raised.size() >= 1 && raised.size() <= 3);
    // 3 seconds a tick means that a cycle must have at least 100 ticks to reach 300 seconds.
    QVERIFY(DemoNetwork::CycleTicks * 3 >= 300);   // seconds at the default tick
    QCOMPARE(statuses(), before);                  // every outage is over
    QVERIFY(hashes.size() >= 2);                   // new alarms changed the hash
    QVERIFY(!controlled.isEmpty());
    QVERIFY(call("GET", QStringLiteral("/api/alarms/")).array().isEmpty());
    QVERIFY(call("GET", QStringLiteral("/api/devices/rk24/%1/tdm_chans").arg(gateway)).body != tdmBefore);

    // The ended alarms are in the archive, with their controlling user.
    const QJsonArray archive = call("POST", QStringLiteral("/api/arch_alarms/"),
                                    QJsonObject{{QStringLiteral("from_date_time"), QString()},
                                                {QStringLiteral("to_date_time"), QString()},
                                                {QStringLiteral("count"), 0}}).array();
    // An alarm counts as archived here only if it has an end date and user 2 as its controller, so
    // one that ended without keeping its user would be missed below.
    QSet<int> archived;
    for (const QJsonValue &v : archive)
        if (v.toObject().value(QLatin1String("user_id")).toInt() == 2
            && !v.toObject().value(QLatin1String("end_date")).toString().isEmpty())
            archived.insert(v.toObject().value(QLatin1String("alarm_id")).toInt());
    // QSet::contains() with a set asks for a superset, so the archive may hold further alarms of
    // user 2. The count of 0 sent above did not cut the list to nothing, while the count of 2
    // below must give exactly two rows.
    QVERIFY(archived.contains(controlled));
    QCOMPARE(call("POST", QStringLiteral("/api/arch_alarms/"), QJsonObject{{QStringLiteral("count"), 2}})
                 .array().size(),
             2);

    // The device events log tells the cycle: each alarm raised, taken under
    // control and ended, the converter's connection lost and restored, and
    // the E1 port down and up again.
    const QMap<int, QStringList> logAfter = eventsByKind();
    // New rows of one kind since the snapshot. A kind that the log does not have gives an empty
    // list and so counts 0.
    auto added = [&](int kind) { return logAfter.value(kind).size() - logBefore.value(kind).size(); };
    QCOMPARE(added(10), 1);                             // connection lost
    QCOMPARE(added(11), 1);                             // connection restored
    QCOMPARE(added(12), 1);                             // E1 port down
    QCOMPARE(added(13), 1);                             // E1 port up
    QCOMPARE(added(22), controlled.size());             // taken under control
    for (int kind : {14, 17}) {                         // loop alarm, host unreachable: raised and ended
        // Two new rows make one alarm: raised and ended. The filter runs over the whole log and
        // not only the new rows, so the log must not have held an ended alarm of this kind before
        // the cycle.
        QCOMPARE(added(kind), 2);
        QCOMPARE(logAfter.value(kind).filter(QStringLiteral(" - ended")).size(), 1);
    }
    // Every event kind the log holds is one the service offers.
    QSet<int> offered;
    for (const QJsonValue &v : call("GET", QStringLiteral("/api/log/events")).array())
        offered.insert(v.toObject().value(QLatin1String("id")).toInt());
    for (auto it = logAfter.cbegin(); it != logAfter.cend(); ++it)
        QVERIFY2(offered.contains(it.key()), qPrintable(QString::number(it.key())));
}

void TestDemoService::writesAreKeptAndRecordedInTheHistory()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    auto log = [this](const QString &path) {
        return call("POST", path, QJsonObject{{QStringLiteral("from_date_time"), QString()},
                                              {QStringLiteral("to_date_time"), QString()}})
            .array();
    };
    // The key is a parameter because the logs differ: device and user events have their text under
    // "desc", subscriber events are found by "number". A part of the text is enough for a match.
    auto hasRow = [](const QJsonArray &rows, int eventId, const QString &text, const char *key) {
        for (const QJsonValue &v : rows)
            if (v.toObject().value(QLatin1String("event_id")).toInt() == eventId
                && v.toObject().value(QLatin1String(key)).toString().contains(text))
                return true;
        return false;
    };

    // SNMP communities written to a controller are served back; its
    // passwords are not. The change is a device event.
    const int xol = deviceIdOfType(2);
    const QString params = QStringLiteral("/api/devices/xol/%1/params/all").arg(xol);
    QCOMPARE(call("PUT", params,
                  QJsonObject{{QStringLiteral("snmp_commRd"), QStringLiteral("ops-read")},
                              {QStringLiteral("snmp_commTr"), QStringLiteral("ops-trap")},
                              {QStringLiteral("adminPass"), QStringLiteral("s3cret")}})
                 .status(),
             QStringLiteral("ok"));
    const QJsonObject dev = call("GET", params).object().value(QLatin1String("dev")).toObject();
    QCOMPARE(dev.value(QLatin1String("snmp_commRd")).toString(), QStringLiteral("ops-read"));
    QCOMPARE(dev.value(QLatin1String("snmp_commTr")).toString(), QStringLiteral("ops-trap"));
    // QString() equals an empty string as well as a missing value, so either form of withholding
    // the password passes.
    QCOMPARE(dev.value(QLatin1String("adminPass")).toString(), QString());
    QVERIFY(hasRow(log(QStringLiteral("/api/log/devices/rk24/%1/events/").arg(xol)), 21,
                   QStringLiteral("Settings changed"), "desc"));

    // A subscriber added, changed and deleted: kept, and each change is in
    // the gateway's subscribers log under the number.
    const int gateway = deviceIdOfType(1);
    // The last part of the path means different things: GET takes the subscriber's number, while
    // PUT and DELETE take the phones_id found in that answer. For 4711 the id therefore has to be
    // read before the entry can be changed.
    const QString subscrib = QStringLiteral("/api/devices/rk24/%1/subscrib/").arg(gateway);
    QCOMPARE(call("POST", subscrib,
                  QJsonObject{{QStringLiteral("sub_number"), QStringLiteral("4711")},
                              {QStringLiteral("sip_port"), 5060}})
                 .status(),
             QStringLiteral("ok"));
    const QJsonArray found = call("GET", subscrib + QStringLiteral("4711")).array();
    // Exactly one match is needed before at(0) is read. It also shows that the number was not in
    // use before, so the empty result after the deletion is meaningful.
    QCOMPARE(found.size(), 1);
    const int id = found.at(0).toObject().value(QLatin1String("phones_id")).toInt();
    QCOMPARE(call("PUT", subscrib + QString::number(id), QJsonObject{{QStringLiteral("sip_port"), 5070}}).status(),
             QStringLiteral("ok"));
    const QJsonObject edited = call("GET", subscrib + QStringLiteral("4711")).array().at(0).toObject();
    QCOMPARE(edited.value(QLatin1String("sip_port")).toInt(), 5070);      // what was sent changed
    QCOMPARE(edited.value(QLatin1String("sub_number")).toString(), QStringLiteral("4711"));   // the rest stayed
    QCOMPARE(call("DELETE", subscrib + QString::number(id)).status(), QStringLiteral("ok"));
    QVERIFY(call("GET", subscrib + QStringLiteral("4711")).array().isEmpty());
    const QJsonArray subscriberLog = log(QStringLiteral("/api/log/devices/rk24/%1/subscribers/").arg(gateway));
    // Three changes, three kinds of event. The log must still give the number 4711 after the
    // subscriber itself has been deleted.
    for (int event : {6, 7, 8})
        QVERIFY2(hasRow(subscriberLog, event, QStringLiteral("4711"), "number"), qPrintable(QString::number(event)));
    // The log belongs to one gateway: the device of type 3 must not show the subscriber changes
    // made on the other.
    QVERIFY(log(QStringLiteral("/api/log/devices/rk24/%1/subscribers/").arg(deviceIdOfType(3))).isEmpty());

    // An object renamed and a user added show in their logs.
    const int treeId = nodeByName(QStringLiteral("Lviv, Node 2")).value(QLatin1String("tree_id")).toInt();
    QCOMPARE(call("PUT", QStringLiteral("/api/objects/%1").arg(treeId),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("Renamed site")}})
                 .status(),
             QStringLiteral("ok"));
    QVERIFY(hasRow(log(QStringLiteral("/api/log/devices/rk24/events/")), 19, QStringLiteral("Renamed site"), "desc"));
    QCOMPARE(call("POST", QStringLiteral("/api/users"),
                  QJsonObject{{QStringLiteral("username"), QStringLiteral("night-shift")},
                              {QStringLiteral("description"), QStringLiteral("Night shift")}})
                 .status(),
             QStringLiteral("ok"));
    QVERIFY(hasRow(log(QStringLiteral("/api/log/users")), 3, QStringLiteral("night-shift"), "desc"));
}

void TestDemoService::passwordChangeNeedsTheOldPassword()
{
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    const QString fresh = QStringLiteral("n3w-secret");
    // A wrong old password has a status of its own, "oldpasswd", which lets a client tell it from
    // other errors. The next request succeeds with the real old password, so the failed one
    // changed nothing.
    QCOMPARE(call("PUT", QStringLiteral("/api/users/2"),
                  QJsonObject{{QStringLiteral("oldpasswd"), QStringLiteral("wrong")},
                              {QStringLiteral("newpasswd"), fresh}, {QStringLiteral("retpasswd"), fresh}})
                 .status(),
             QStringLiteral("oldpasswd"));
    QCOMPARE(call("PUT", QStringLiteral("/api/users/2"),
                  QJsonObject{{QStringLiteral("oldpasswd"), Password},
                              {QStringLiteral("newpasswd"), fresh}, {QStringLiteral("retpasswd"), fresh}})
                 .status(),
             QStringLiteral("ok"));
    // Checked both ways: the old password no longer logs in and the new one does. Testing only the
    // new one would miss a service that accepts both.
    QCOMPARE(login(User, Password).body, Logout);
    QCOMPARE(login(User, fresh).status(), QStringLiteral("ok"));
}

void TestDemoService::requestLogHasNoBodies()
{
    // Connected before the first request, so that the refused login is counted too.
    QSignalSpy spy(network.get(), &DemoNetwork::requestLogged);
    QCOMPARE(login(User, QStringLiteral("wrong-one")).body, Logout);
    QCOMPARE(login(User, Password).status(), QStringLiteral("ok"));
    call("GET", QStringLiteral("/api/obj_device"));
    // One line per request. The check also makes at(0) to at(2) below valid.
    QCOMPARE(spy.count(), 3);
    QStringList lines;
    for (const QList<QVariant> &args : spy)
        lines << args.at(0).toString();
    QCOMPARE(lines.at(0), QStringLiteral("POST /api/login login refused"));
    QCOMPARE(lines.at(1), QStringLiteral("POST /api/login login accepted"));
    QCOMPARE(lines.at(2), QStringLiteral("GET /api/obj_device ok"));
    // The accepted and the refused password are both looked for, since a log line could give away
    // either.
    for (const QString &line : lines) {
        QVERIFY(!line.contains(Password));
        QVERIFY(!line.contains(QLatin1String("wrong-one")));
    }
}

// Supplies main() and runs the private slots. The .moc file is included after it because the class
// with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TestDemoService)
#include "tst_demoservice.moc"
