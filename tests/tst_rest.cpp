/*
 * Drives a c_rest client against a local FakeRestServer and checks how each kind of answer reaches
 * the owner of a request: through its reply, fail or expired handler, through a signal or a box,
 * or not at all. init() gives every test row a new server and client and resets the GET allowance,
 * which is kept outside any one client. A network test sets routes, sends requests made by a
 * Requester, waits in the event loop and then checks the recorded bodies, the pending list and the
 * allowance. The last two tests check parsing alone and send nothing.
 */
#include "c_rest.h"
#include "constants.h"
#include "dialogrunner.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "logcapture.h"
#include "settled.h"
#include "replystatus.h"
#include "jsonnumber.h"
#include "login.h"
#include "ui_Login.h"
#include "waitlimits.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// A requester that records what its handler received.
class Requester : public QObject, public par_rest_interf
{
public:
    // Only hands the client to par_rest_interf, whose listObjRest the tests read as the list of
    // requests not yet answered.
    explicit Requester(c_rest *rest) : par_rest_interf(rest) {}
    // Copies body and path out instead of keeping req, because an answered request is expected to
    // be gone from listObjRest afterwards.
    void onReply(ObjREST *req)
    {
        bodies.append(req->body);
        paths.append(req->path());
    }
    // The request carries no HTTP method. That is chosen by the c_rest function it is passed to,
    // so one helper serves all four.
    ObjREST *request(const QString &path) { return ObjREST::create(this, path, &Requester::onReply); }
    // One entry per handler call, in the order the answers came. An empty entry stands for a
    // failed GET or for a reply without a body.
    QList<QByteArray> bodies;
    QStringList paths;
};

} // namespace

// Qt Test runs the tests in the order they are declared here, with init() and cleanup() around
// every data row. A slot whose name ends in _data only fills the table for its namesake.
class TestRest : public QObject
{
    Q_OBJECT
private slots:
    void replyStatus_data();
    void replyStatus();
    void wholeNumbersOnly_data();
    void wholeNumbersOnly();
    void init();
    void cleanup();

    void urlReplacesThePathOfTheBase_data();
    void urlReplacesThePathOfTheBase();
    void logoutBodyIsRecognisedByteForByte_data();
    void logoutBodyIsRecognisedByteForByte();
    void logoutBodyAsksForBackgroundLoginButNotToALogin();
    void logoutBodyAnswersTheOwnersThatWantToKnow_data();
    void logoutBodyAnswersTheOwnersThatWantToKnow();
    void changeOfADroppedRequestIsStillNoted();
    void httpErrorStatusIsAFailure_data();
    void httpErrorStatusIsAFailure();
    void allowanceThenReconnectBoxCancel();
    void reconnectRetryKeepsTheRequestPendingUntilDropped();
    void goodGetRestoresTheAllowanceOthersDoNot();
    void failedPostSetsTheLoginTitle();
    void failedPutAndDeleteAreOnlyLogged();
    void contentTypeOnlyOnPostAndPut();
    void loginCookieIsSentBack();
    void droppedRequestOfADeletedOwnerIsIgnored();
    void ownerDroppedDuringReconnectBox();
    void logoutReplyClosesTheReconnectBox();
    void nullRequestIsRefused();
    void failHandlerAnswersAFailedWrite();
    void deadlineEndsATricklingReplyAsATimeOut_data();
    void deadlineEndsATricklingReplyAsATimeOut();
    void boxOfAnEndedTransferOpensOnceItHasStopped_data();
    void boxOfAnEndedTransferOpensOnceItHasStopped();

private:
    // Members are destroyed in reverse order, so rest goes before the server it talks to, the same
    // order cleanup() uses.
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;
};

void TestRest::init()
{
    c_rest::resetGetAllowance();
    server = std::make_unique<FakeRestServer>();
    // If this fails, init() returns before rest is built, and Qt Test does not run the test
    // function that would use it.
    QVERIFY(server->listen());
    rest = std::make_unique<c_rest>();
    rest->setServer(server->baseUrl(), QString(), false);
}

void TestRest::cleanup()
{
    // The client is destroyed first, so no transfer of its own is left running against a server
    // that is gone.
    rest.reset();
    server.reset();
}

void TestRest::urlReplacesThePathOfTheBase_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << "http://127.0.0.1:3000" << "http://127.0.0.1:3000/api/obj_device";
    // Only scheme, host and port are taken from the base; the request path replaces /old/path
    // instead of being appended to it.
    QTest::newRow("base path replaced") << "http://host:3000/old/path" << "http://host:3000/api/obj_device";
    QTest::newRow("https kept") << "https://host" << "https://host/api/obj_device";
    // Read strictly as a URL, localhost:3000 has the scheme "localhost". The row expects http to
    // be put in front instead, and the next row expects the same for a numeric address.
    QTest::newRow("no scheme") << "localhost:3000" << "http://localhost:3000/api/obj_device";
    QTest::newRow("bare address") << "10.0.0.5:3000" << "http://10.0.0.5:3000/api/obj_device";
}

void TestRest::urlReplacesThePathOfTheBase()
{
    QFETCH(QString, base);
    QFETCH(QString, url);
    // Overrides the address set by init(). The URL is only built and compared, so the hosts in the
    // table need not exist.
    rest->setServer(base, QString(), false);
    QCOMPARE(rest->requestUrl(Rest::PathObjDevice).toString(), url);
}

void TestRest::logoutBodyIsRecognisedByteForByte_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("reachesHandler");
    QTest::newRow("exact") << QByteArray("{\"error\":\"logout\"}") << false;
    // The same JSON in meaning, yet one extra blank makes it an ordinary body that goes to the
    // handler. The newline in the next row does the same at the end.
    QTest::newRow("blank after colon") << QByteArray("{\"error\": \"logout\"}") << true;
    QTest::newRow("trailing newline") << QByteArray("{\"error\":\"logout\"}\n") << true;
    QTest::newRow("empty") << QByteArray() << true;
}

// Sends one body through all four methods, since each has to tell the logout body from an ordinary
// one. An ordinary body, even an empty one, reaches the reply handler and releases the request.
void TestRest::logoutBodyIsRecognisedByteForByte()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, reachesHandler);
    for (const QString &method : {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
                                 QStringLiteral("DELETE")})
        server->route(method, QStringLiteral("/api/x"), 200, body);
    Requester owner(rest.get());
    rest->get(owner.request(QStringLiteral("/api/x")));
    rest->post(owner.request(QStringLiteral("/api/x")), QJsonDocument(QJsonObject()));
    rest->put(owner.request(QStringLiteral("/api/x")), QJsonDocument(QJsonObject()));
    rest->delt(owner.request(QStringLiteral("/api/x")));
    // Makes sure that all four requests really went out; otherwise an empty list of bodies further
    // down could simply mean that nothing was sent.
    QVERIFY(QTest::qWaitFor([&] { return server->requests().size() == 4; }, TransferWaitMs));
    if (reachesHandler) {
        QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 4; }, TransferWaitMs));
        QVERIFY(owner.listObjRest.isEmpty());
        for (const QByteArray &b : owner.bodies)
            QCOMPARE(b, body);
        QCOMPARE(rest->statusText(), QStringLiteral("XOL Zevaved"));
    } else {
        // The replies arrive but reach no handler; the requests stay pending.
        QVERIFY(QTest::qWaitFor([&] {
            return rest->statusText() == QStringLiteral("XOL Zevaved. Bad login or password");
        }, TransferWaitMs));
        // The status text shows only that one logout body has been handled. The others are waited
        // for as well, because an empty list of bodies proves nothing while an answer may still be
        // on its way.
        QVERIFY(allReplied(rest->networkManager()));
        QVERIFY(QTest::qWaitFor([&] { return owner.listObjRest.size() == 4; }, TransferWaitMs));
        QVERIFY(owner.bodies.isEmpty());
    }
}

void TestRest::logoutBodyAsksForBackgroundLoginButNotToALogin()
{
    // A write shows the end of the session as a GET does; the dialog's own
    // login is refused by the body instead.
    for (const QString &method : {QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"),
                                 QStringLiteral("DELETE")})
        server->route(method, QStringLiteral("/api/x"), 200, Rest::LogoutBody);
    server->route(QStringLiteral("POST"), Rest::PathLogin, 200, Rest::LogoutBody);
    Login login(rest.get());
    rest->setLoginDialog(&login);
    Requester owner(rest.get());
    QSignalSpy resend(rest.get(), &c_rest::sgnResendlogin);
    QSignalSpy refused(rest.get(), &c_rest::sgnRefused);
    // This request belongs to the login dialog itself, which is what makes the client treat its
    // logout body as a refused login and not as the end of a session.
    rest->post(ObjREST::create(&login, Rest::PathLogin, &Login::recvLoginRespnd), QJsonDocument(QJsonObject()));
    QVERIFY(refused.wait(TransferWaitMs));
    // Checked before the other requests go out, so the zero can only speak of the login's own
    // request.
    QCOMPARE(resend.count(), 0);
    rest->get(owner.request(QStringLiteral("/api/x")));
    rest->post(owner.request(QStringLiteral("/api/x")), QJsonDocument(QJsonObject()));
    rest->put(owner.request(QStringLiteral("/api/x")), QJsonDocument(QJsonObject()));
    rest->delt(owner.request(QStringLiteral("/api/x")));
    // The four requests each ask for a new login; the signals are not merged into one.
    QTRY_COMPARE_WITH_TIMEOUT(resend.count(), 4, TransferWaitMs);
    QVERIFY(allReplied(rest->networkManager()));
    // One refusal for the login and one for each of the four requests after it: 1 + 4 = 5.
    QCOMPARE(refused.count(), 5);
    // Nobody asked to know: the requests stay unanswered, nothing is noted.
    QCOMPARE(owner.listObjRest.size(), 4);
    QVERIFY(owner.bodies.isEmpty());
    QVERIFY(rest->unstored().isEmpty());
}

// A request whose owner wants to know of the end of the session (an
// expired handler, a change to note, or both) is answered with the logout
// body and released; its reply handler never runs.
void TestRest::logoutBodyAnswersTheOwnersThatWantToKnow_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("change");
    // Four methods by three cases give 12 rows. The fourth case, neither a handler nor a change,
    // is covered by the test before this one.
    for (const char *method : {"GET", "POST", "PUT", "DELETE"}) {
        QTest::addRow("%s, handler", method) << method << true << QString();
        QTest::addRow("%s, change", method) << method << false << QStringLiteral("\"x\": deletion");
        QTest::addRow("%s, both", method) << method << true << QStringLiteral("\"x\": rename");
    }
}

void TestRest::logoutBodyAnswersTheOwnersThatWantToKnow()
{
    QFETCH(QString, method);
    QFETCH(bool, handler);
    QFETCH(QString, change);
    server->route(method, QStringLiteral("/api/x"), 200, Rest::LogoutBody);
    struct Told : Requester {
        using Requester::Requester;
        // Kept apart from bodies, so the test can tell which of the two handlers received the
        // logout body.
        QList<QByteArray> expired;
        void onExpired(ObjREST *req) { expired.append(req->body); }
    } owner(rest.get());
    ObjREST *req = owner.request(QStringLiteral("/api/x"));
    if (handler)
        req->setExpiredHandler(&Told::onExpired);
    // Set before sending, like the expired handler. The text is what unstored() has to list if the
    // service did not carry out the request.
    req->change = change;
    // The spy has to exist before the request is sent, as it records only signals emitted after
    // its creation.
    QSignalSpy resend(rest.get(), &c_rest::sgnResendlogin);
    if (method == QLatin1String("GET"))
        rest->get(req);
    else if (method == QLatin1String("DELETE"))
        rest->delt(req);
    else if (method == QLatin1String("PUT"))
        rest->put(req, QJsonDocument(QJsonObject()));
    else
        rest->post(req, QJsonDocument(QJsonObject()));
    // The checks follow without a further wait, so by the time wait() returns the owner must have
    // been answered, the request released and the change noted.
    QVERIFY(resend.wait(TransferWaitMs));
    QVERIFY(owner.listObjRest.isEmpty());
    QVERIFY(owner.bodies.isEmpty());
    QCOMPARE(owner.expired, handler ? QList<QByteArray>{Rest::LogoutBody} : QList<QByteArray>());
    // The change is noted with or without an expired handler; telling the owner does not replace
    // the note.
    QCOMPARE(rest->unstored().lines(), change.isEmpty() ? QStringList() : QStringList{change});
    // A logout body is an answer, not a failed transfer, so even the GET rows leave the allowance
    // at its full 3.
    QCOMPARE(c_rest::getAllowance(), 3);
}

void TestRest::changeOfADroppedRequestIsStillNoted()
{
    // The owner lets its requests go before the answers come (the tree is
    // loaded again): the change the logout body did not carry out is told
    // all the same; one that was carried out is not.
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/x"), 200, Rest::LogoutBody);
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/y"), 200, R"({"status":"ok"})");
    // Held by pointer so that it can be destroyed while both requests are still under way.
    auto owner = std::make_unique<Requester>(rest.get());
    for (const char *path : {"/api/x", "/api/y"}) {
        ObjREST *req = owner->request(QString::fromLatin1(path));
        // The path doubles as the text of the change, so the line noted at the end tells which
        // request it came from.
        req->change = QString::fromLatin1(path);
        rest->put(req, QJsonDocument(QJsonObject()));
    }
    // The owner goes right after sending, with no wait in between, so the answers find it gone.
    owner.reset();
    QVERIFY(QTest::qWaitFor([&] { return allReplied(rest->networkManager()); }));
    QCOMPARE(rest->unstored().lines(), QStringList{QStringLiteral("/api/x")});
    QVERIFY(rest->unstored().offers().isEmpty());
}

void TestRest::httpErrorStatusIsAFailure_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("404") << 404;
    QTest::newRow("500") << 500;
}

void TestRest::httpErrorStatusIsAFailure()
{
    QFETCH(int, status);
    // The body says ok on purpose: only the HTTP status can turn this reply into a failure.
    server->route(QStringLiteral("GET"), QStringLiteral("/api/x"), status, "{\"status\":\"ok\"}");
    Requester owner(rest.get());
    rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 1; }, TransferWaitMs));
    QVERIFY(owner.bodies.first().isEmpty());   // its body is not read
    // One failed GET takes one from the full allowance: 3 - 1 = 2.
    QCOMPARE(c_rest::getAllowance(), 2);
}

// Follows the allowance down to zero and past it. The first three failed GETs are answered quietly
// with an empty body; from the fourth on, the operator is asked in a box.
void TestRest::allowanceThenReconnectBoxCancel()
{
    server->route(QStringLiteral("GET"), QStringLiteral("/api/x"), 500, "{}");
    Requester owner(rest.get());
    DialogScript script;
    QSignalSpy connectError(rest.get(), &c_rest::sgnConnectError);
    QSignalSpy relogin(rest.get(), &c_rest::sgnRelogin);
    QSignalSpy login(rest.get(), qOverload<bool>(&c_rest::sgnLogin));

    // One request at a time, so that the allowance can be checked after each failure: 2, then 1,
    // then 0.
    for (int i = 1; i <= 3; ++i) {
        rest->get(owner.request(QStringLiteral("/api/x")));
        QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == i; }, TransferWaitMs));
        QVERIFY(owner.bodies.last().isEmpty());
        QCOMPARE(c_rest::getAllowance(), 3 - i);
    }
    QVERIFY(script.seen.isEmpty());

    // The fourth failure opens the box; Cancel drops the request unanswered.
    QList<QString> order;
    // The three signals write into one list, because separate spies would not show their order
    // relative to each other. The flag appears as 1 or 0.
    connect(rest.get(), &c_rest::sgnConnectError, this, [&](bool f) { order << QStringLiteral("err:%1").arg(f); });
    connect(rest.get(), &c_rest::sgnRelogin, this, [&](bool f) { order << QStringLiteral("relogin:%1").arg(f); });
    connect(rest.get(), qOverload<bool>(&c_rest::sgnLogin), this, [&](bool f) { order << QStringLiteral("login:%1").arg(f); });
    // The answer has to be queued before the request is sent, since the box opens while the wait
    // below runs the event loop.
    script.push(DialogScript::button(QMessageBox::Cancel));
    rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }, TransferWaitMs));
    QCOMPARE(script.seen.first().title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(script.seen.first().text, QStringLiteral("Server unavailable!\r\n Try reconnect?"));
    QCOMPARE(script.seen.first().icon, int(QMessageBox::Critical));
    // Cancel ends with login:0 and gives no relogin:1. Retry, in the next test, is the case that
    // does give it.
    QCOMPARE(order, (QList<QString>{"err:1", "relogin:0", "err:0", "login:0"}));
    QCOMPARE(owner.bodies.size(), 3);
    QVERIFY(owner.listObjRest.isEmpty());
    QVERIFY(!rest->reconnectBox());

    // The next failure opens the box again at once.
    script.push(DialogScript::button(QMessageBox::Cancel));
    // Cancel gave nothing back to the allowance, so a single failure is enough this time.
    rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 2; }, TransferWaitMs));
    QCOMPARE(script.unexpected, 0);
}

void TestRest::reconnectRetryKeepsTheRequestPendingUntilDropped()
{
    server->route(QStringLiteral("GET"), QStringLiteral("/api/x"), 500, "{}");
    Requester owner(rest.get());
    DialogScript script;
    // Uses up the allowance, so that the next failure opens the box. The three can go out together
    // here, as nothing is checked between them.
    for (int i = 0; i < 3; ++i)
        rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 3; }, TransferWaitMs));

    QSignalSpy relogin(rest.get(), &c_rest::sgnRelogin);
    script.push(DialogScript::button(QMessageBox::Retry));
    rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }, TransferWaitMs));
    // The first signal carries false; the second, with true, is what Retry adds.
    QCOMPARE(relogin.count(), 2);
    QCOMPARE(relogin.at(0).at(0).toBool(), false);
    QCOMPARE(relogin.at(1).at(0).toBool(), true);
    QCOMPARE(owner.listObjRest.size(), 1);   // unanswered, still pending
    // The count does not stop at zero: three failures bring it from 3 to 0 and the fourth to -1.
    QCOMPARE(c_rest::getAllowance(), -1);    // Retry does not restore it
    owner.dropPendingRequests();             // released without a leak or a dangling entry
    QVERIFY(owner.listObjRest.isEmpty());
}

// Mixes good and bad requests to show that only GETs move the allowance: a failed one lowers it
// and a good one restores it.
void TestRest::goodGetRestoresTheAllowanceOthersDoNot()
{
    server->route(QStringLiteral("GET"), QStringLiteral("/api/bad"), 500, "{}");
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/bad"), 500, "{}");
    server->route(QStringLiteral("GET"), QStringLiteral("/api/good"), 200, "{\"a\":1}");
    server->route(QStringLiteral("POST"), QStringLiteral("/api/good"), 200, "{\"status\":\"ok\"}");
    Requester owner(rest.get());
    rest->get(owner.request(QStringLiteral("/api/bad")));
    rest->get(owner.request(QStringLiteral("/api/bad")));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 2; }, TransferWaitMs));
    QCOMPARE(c_rest::getAllowance(), 1);

    // A failed PUT must not lower the allowance and a good POST must not raise it, so the value
    // has to stay at 1 through both.
    rest->put(owner.request(QStringLiteral("/api/bad")), QJsonDocument(QJsonObject()));
    rest->post(owner.request(QStringLiteral("/api/good")), QJsonDocument(QJsonObject()));
    // The good POST brings the bodies to 2 + 1 = 3, while the failed PUT adds none. That is why
    // the requests at the server are counted as well.
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 3 && server->requests().size() == 4; },
                            TransferWaitMs));
    // The server having received the PUT does not mean that its failure has reached the client
    // yet, so this comes before the allowance is read.
    QVERIFY(allReplied(rest->networkManager()));
    QCOMPARE(c_rest::getAllowance(), 1);

    rest->get(owner.request(QStringLiteral("/api/good")));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 4; }, TransferWaitMs));
    QCOMPARE(owner.bodies.last(), QByteArray("{\"a\":1}"));
    // A single good GET sets the allowance back to the full 3; it does not merely add one to the 1
    // that was left.
    QCOMPARE(c_rest::getAllowance(), 3);
}

void TestRest::failedPostSetsTheLoginTitle()
{
    // The server gives no answer at all here, unlike the routes above that answer with an error
    // status.
    FakeRestServer::Response drop;
    drop.drop = true;
    server->route(QStringLiteral("POST"), Rest::PathLogin, drop);
    Login dialog(rest.get());
    rest->setLoginDialog(&dialog);
    // Switched off by hand, so that finding the button enabled later proves that the failure
    // switched it back on.
    dialog.setOkEnabled(false);
    Requester owner(rest.get());
    // The request belongs to owner, not to the dialog. The title changes all the same, because the
    // client knows the dialog from setLoginDialog().
    rest->post(owner.request(Rest::PathLogin), QJsonDocument(QJsonObject()));
    QVERIFY(QTest::qWaitFor([&] { return dialog.windowTitle() == QStringLiteral("XOL Zevaved, Server not reply"); },
                            TransferWaitMs));
    QCOMPARE(rest->statusText(), QStringLiteral("XOL Zevaved, Server not reply"));
    QVERIFY(dialog.form()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY(owner.bodies.isEmpty());
    // No fail handler is set, so the failed POST reaches no one and stays in its owner's list. The
    // allowance, checked next, counts failed GETs and is left alone.
    QCOMPARE(owner.listObjRest.size(), 1);
    QCOMPARE(c_rest::getAllowance(), 3);
}

void TestRest::failedPutAndDeleteAreOnlyLogged()
{
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/x"), 500, "{}");
    server->route(QStringLiteral("DELETE"), QStringLiteral("/api/x"), 404, "{}");
    Requester owner(rest.get());
    LogCapture log;
    rest->put(owner.request(QStringLiteral("/api/x")), QJsonDocument(QJsonObject()));
    rest->delt(owner.request(QStringLiteral("/api/x")));
    // The log is the sign to wait for, as neither failure calls a handler here. It says "timeout"
    // for both, although the server did answer, with 500 and 404.
    QVERIFY(QTest::qWaitFor([&] { return log.contains("put timeout") && log.contains("del timeout"); },
                            TransferWaitMs));
    QVERIFY(owner.bodies.isEmpty());
    // Both writes stay pending because they have no fail handler; failHandlerAnswersAFailedWrite()
    // shows the other case.
    QCOMPARE(owner.listObjRest.size(), 2);
    QCOMPARE(c_rest::getAllowance(), 3);
}

void TestRest::contentTypeOnlyOnPostAndPut()
{
    // Answers whatever path is asked for, so each method can use a path of its own without a
    // route.
    server->setFallback([](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = "{}";
        return r;
    });
    Requester owner(rest.get());
    QJsonObject o;
    o.insert(QStringLiteral("k"), 1);
    rest->get(owner.request(QStringLiteral("/api/g")));
    rest->post(owner.request(QStringLiteral("/api/p")), QJsonDocument(o));
    rest->put(owner.request(QStringLiteral("/api/u")), QJsonDocument(o));
    rest->delt(owner.request(QStringLiteral("/api/d")));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 4; }, TransferWaitMs));
    // What is expected follows from the method of each recorded request, so the order in which the
    // four arrived does not matter.
    for (const FakeRestServer::Request &r : server->requests()) {
        const bool withBody = r.method == QLatin1String("POST") || r.method == QLatin1String("PUT");
        QCOMPARE(r.headers.contains("content-type"), withBody);
        if (withBody) {
            QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
            // Compared byte for byte with the indented form, so sending the same object as compact
            // JSON would fail here.
            QCOMPARE(r.body, QJsonDocument(o).toJson(QJsonDocument::Indented));
        }
    }
}

void TestRest::loginCookieIsSentBack()
{
    FakeRestServer::Response loginReply;
    loginReply.body = "{\"status\":\"ok\"}";
    // The value holds %3A, an escaped colon. It has to come back exactly so, neither decoded nor
    // escaped a second time.
    loginReply.setCookies.append(qMakePair(QByteArray("connect.sid"), QByteArray("s%3Aabc")));
    server->route(QStringLiteral("POST"), Rest::PathLogin, loginReply);
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, "{}");
    Requester owner(rest.get());
    rest->post(owner.request(Rest::PathLogin), QJsonDocument(QJsonObject()));
    // The GET may go out only after the login has been answered, since the cookie comes with that
    // answer.
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 1; }, TransferWaitMs));
    rest->get(owner.request(Rest::PathObjDevice));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 2; }, TransferWaitMs));
    const auto gets = server->requests(QStringLiteral("GET"), Rest::PathObjDevice);
    QCOMPARE(gets.size(), 1);
    QCOMPARE(gets.first().cookies.value("connect.sid"), QByteArray("s%3Aabc"));
}

void TestRest::droppedRequestOfADeletedOwnerIsIgnored()
{
    FakeRestServer::Response slow;
    slow.body = "{\"a\":1}";
    // The server keeps these replies back until releaseHeld(), which fixes the order: the owner is
    // gone before any answer arrives.
    slow.held = true;
    server->route(QStringLiteral("GET"), QStringLiteral("/api/slow"), slow);
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/slow"), slow);
    server->route(QStringLiteral("POST"), QStringLiteral("/api/slow"), slow);
    auto owner = std::make_unique<Requester>(rest.get());
    rest->get(owner->request(QStringLiteral("/api/slow")));
    rest->put(owner->request(QStringLiteral("/api/slow")), QJsonDocument(QJsonObject()));
    rest->post(owner->request(QStringLiteral("/api/slow")), QJsonDocument(QJsonObject()));
    // All three must have reached the server before the owner lets them go; otherwise there might
    // be no late reply to test.
    QVERIFY(server->waitForRequests(3));
    owner->dropPendingRequests();
    owner.reset();   // the page is gone; its replies arrive later
    LogCapture log;
    // Confirms that no answer slipped out before the owner was deleted.
    QCOMPARE(server->heldCount(), 3);
    server->releaseHeld();
    // The late replies still arrive at the client, which logs this word when it finds that the
    // request was dropped.
    QVERIFY(QTest::qWaitFor([&] { return log.contains("fl_remove"); }, TransferWaitMs));
    QVERIFY(allReplied(rest->networkManager()));
    // Nothing touched the freed owner (AddressSanitizer would have stopped here).
    QCOMPARE(c_rest::getAllowance(), 3);
}

void TestRest::ownerDroppedDuringReconnectBox()
{
    server->route(QStringLiteral("GET"), QStringLiteral("/api/x"), 500, "{}");
    auto owner = std::make_unique<Requester>(rest.get());
    // Saves writing owner-> in the captures, but points to a living object only until the scripted
    // step resets owner while the box is open.
    Requester *raw = owner.get();
    for (int i = 0; i < 3; ++i)
        rest->get(raw->request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return raw->bodies.size() == 3; }, TransferWaitMs));

    DialogScript script;
    // While the box is open the tree is taken down: the page drops its
    // requests and is deleted. Then the operator cancels.
    script.push(DialogScript::during([&](QDialog *) { owner.reset(); },
                                     DialogScript::button(QMessageBox::Cancel)));
    // The box opens inside the wait that follows, so the owner is destroyed in the middle of the
    // client's handling of this very request.
    rest->get(raw->request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1; }, TransferWaitMs));
    QVERIFY(!owner);
    // And with Retry: the request would stay pending, but its owner is gone.
    auto owner2 = std::make_unique<Requester>(rest.get());
    // No failures are needed first this time: the allowance is still used up from the first half,
    // so the first failed GET of owner2 opens the box.
    script.push(DialogScript::during([&](QDialog *) { owner2.reset(); },
                                     DialogScript::button(QMessageBox::Retry)));
    rest->get(owner2->request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 2; }, TransferWaitMs));
    QVERIFY(!owner2);
}

// While the reconnect box asks about a failed GET, a PUT comes back with the logout body. The
// client has to close the box by itself, without a button being pressed.
void TestRest::logoutReplyClosesTheReconnectBox()
{
    server->route(QStringLiteral("GET"), QStringLiteral("/api/x"), 500, "{}");
    FakeRestServer::Response logout;
    logout.body = Rest::LogoutBody;
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/y"), logout);
    Requester owner(rest.get());
    for (int i = 0; i < 3; ++i)
        rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == 3; }, TransferWaitMs));

    QSignalSpy relogin(rest.get(), &c_rest::sgnRelogin);
    QSignalSpy login(rest.get(), qOverload<bool>(&c_rest::sgnLogin));
    DialogScript script;
    // The first function runs while the box is open. The second presses nothing and only passes on
    // the result the box already has.
    script.push(DialogScript::during(
        [&](QDialog *box) {
            // While the box is open, a reply carries the logout body.
            rest->put(owner.request(QStringLiteral("/api/y")), QJsonDocument(QJsonObject()));
            // Runs the event loop inside the open box until the client has let go of it. A failed
            // QVERIFY in here leaves only the lambda, not the whole test.
            QVERIFY(QTest::qWaitFor([&] { return !rest->reconnectBox(); }, TransferWaitMs));
            QVERIFY(!box->isVisible());
        },
        [](QDialog *d) { return d->result(); }));
    rest->get(owner.request(QStringLiteral("/api/x")));
    QVERIFY(QTest::qWaitFor([&] { return script.seen.size() == 1 && script.pendingAnswers() == 0; }, TransferWaitMs));
    QVERIFY(allReplied(rest->networkManager()));
    // Closed this way, the box counts like Retry: sgnRelogin gives false and then true, and
    // sgnLogin, which Cancel would send, stays silent.
    QCOMPARE(relogin.count(), 2);
    QCOMPARE(relogin.at(1).at(0).toBool(), true);
    QCOMPARE(login.count(), 0);
    QCOMPARE(rest->statusText(), QStringLiteral("XOL Zevaved. Bad login or password"));
}

void TestRest::nullRequestIsRefused()
{
    // A null request has no owner that could be told, so the refusal shows only in the log, with
    // one line for each of the four calls.
    LogCapture log;
    rest->get(nullptr);
    rest->post(nullptr, QJsonDocument());
    rest->put(nullptr, QJsonDocument());
    rest->delt(nullptr);
    QCOMPARE(log.count("rest = 0"), 4);
    QVERIFY(server->requests().isEmpty());
}

void TestRest::failHandlerAnswersAFailedWrite()
{
    FakeRestServer::Response drop;
    drop.drop = true;
    server->route(QStringLiteral("PUT"), QStringLiteral("/api/x"), drop);
    server->route(QStringLiteral("POST"), QStringLiteral("/api/x"), 500, "{}");
    Requester owner(rest.get());
    int failures = 0;
    struct Failing : Requester {
        using Requester::Requester;
        // Points to the counter in the test and has to be set before the first request, because
        // onFail() writes through it.
        int *count = nullptr;
        void onFail(ObjREST *req) { ++*count; QVERIFY(req->body.isEmpty()); }
    } failing(rest.get());
    failing.count = &failures;
    // The PUT is dropped without an answer and the POST gets status 500, so both kinds of failure
    // are shown to end in the same handler.
    for (bool put : {true, false}) {
        ObjREST *req = failing.request(QStringLiteral("/api/x"));
        req->setFailHandler(&Failing::onFail);
        if (put)
            rest->put(req, QJsonDocument(QJsonObject()));
        else
            rest->post(req, QJsonDocument(QJsonObject()));
    }
    QVERIFY(QTest::qWaitFor([&] { return failures == 2; }, TransferWaitMs));
    // Having a fail handler makes the difference: without one, a failed write stays in this list.
    QVERIFY(failing.listObjRest.isEmpty());   // answered, released
    QVERIFY(failing.bodies.isEmpty());        // the reply handler never ran
    QCOMPARE(c_rest::getAllowance(), 3);
}

void TestRest::deadlineEndsATricklingReplyAsATimeOut_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<bool>("largeReply");
    // Decides both the length of the reply and which limit is the generous one, so a row that
    // completes and a row that is cut differ in nothing else.
    QTest::addColumn<bool>("completes");     // within its deadline
    QTest::addColumn<bool>("ownerGone");     // before the deadline
    for (const char *method : {"GET", "POST", "PUT", "DELETE"})
        QTest::addRow("%s trickling", method) << QString::fromLatin1(method) << false << false << false;
    QTest::newRow("GET of a large reply trickling") << "GET" << true << false << false;
    QTest::newRow("GET slow but complete") << "GET" << false << true << false;
    QTest::newRow("PUT slow but complete") << "PUT" << false << true << false;
    QTest::newRow("GET of a large reply slow but complete") << "GET" << true << true << false;
    QTest::newRow("GET trickling, its owner gone first") << "GET" << false << false << true;
    QTest::newRow("POST trickling, its owner gone first") << "POST" << false << false << true;
}

// A reply whose bytes keep coming, never stopping long enough for the
// transfer time-out, is ended by its deadline exactly as a time-out ends
// a transfer: a GET's handler gets no body and the allowance goes down,
// a write's fail handler runs (a POST also tells the login dialog). A slow
// reply that completes within the deadline is taken whole.
void TestRest::deadlineEndsATricklingReplyAsATimeOut()
{
    QFETCH(QString, method);
    QFETCH(bool, largeReply);
    QFETCH(bool, completes);
    QFETCH(bool, ownerGone);
    const QByteArray okBody = R"({"status":"ok"})";
    // A byte every 100 ms: never a pause the transfer time-out ends, and
    // the complete reply takes several times the short deadline.
    FakeRestServer::Response trickle;
    // The short body has 15 bytes, about 1.5 s at one byte per 100 ms: past the 400 ms limit but
    // well within 30 s. With 2000 blanks added it would take over 200 s, longer than either limit.
    trickle.body = completes ? okBody : okBody + QByteArray(2000, ' ');
    trickle.trickleMs = 100;
    server->route(method, QStringLiteral("/api/x"), trickle);
    // The request's own deadline cuts the endless reply and lets the
    // complete one through; the other deadline would do the opposite.
    const int cut = 400;
    const int roomy = 30000;
    const int own = completes ? roomy : cut;
    const int other = completes ? cut : roomy;
    // The ordinary deadline comes first, the one for large replies second. A large reply that is
    // to be cut gives (30000, 400), so applying the wrong one would let it run on.
    rest->setDeadlines(largeReply ? other : own, largeReply ? own : other);

    Login dialog(rest.get());
    rest->setLoginDialog(&dialog);
    struct Failing : Requester {
        using Requester::Requester;
        int failures = 0;
        void onFail(ObjREST *req) { ++failures; QVERIFY(req->body.isEmpty()); }
    };
    auto owner = std::make_unique<Failing>(rest.get());
    ObjREST *req = owner->request(QStringLiteral("/api/x"));
    // Set before sending, as it decides which of the two deadlines applies to this request.
    req->largeReply = largeReply;
    // A GET needs no fail handler here: its failure reaches the ordinary reply handler as an empty
    // body.
    if (method != QLatin1String("GET"))
        req->setFailHandler(&Failing::onFail);
    LogCapture log;
    if (method == QLatin1String("GET"))
        rest->get(req);
    else if (method == QLatin1String("POST"))
        rest->post(req, QJsonDocument(QJsonObject()));
    else if (method == QLatin1String("PUT"))
        rest->put(req, QJsonDocument(QJsonObject()));
    else
        rest->delt(req);
    // The transfer has to be under way before the owner may go, or nothing would be left for the
    // deadline to end.
    QVERIFY(server->waitForRequests(1));
    if (ownerGone) {
        // The page goes while the reply trickles (ASan watches the rest).
        owner->dropPendingRequests();
        owner.reset();
        // The deadline still has to end the transfer with nobody left to tell, which the log line
        // confirms.
        QVERIFY(allReplied(rest->networkManager()));
        QVERIFY(log.contains(QStringLiteral("no whole reply within")));
        // A failed GET whose owner has gone is not counted; with the owner still there, the same
        // failure costs one, as checked further down.
        QCOMPARE(c_rest::getAllowance(), c_rest::GetAllowance);
        return;
    }
    QVERIFY(allReplied(rest->networkManager()));
    QVERIFY(owner->listObjRest.isEmpty());
    if (completes) {
        // Exactly one call with the whole body: the pieces that trickled in are not handed on one
        // by one.
        QCOMPARE(owner->bodies, QList<QByteArray>{okBody});
        QCOMPARE(owner->failures, 0);
        QVERIFY(!log.contains(QStringLiteral("no whole reply within")));
        QCOMPARE(c_rest::getAllowance(), c_rest::GetAllowance);
        return;
    }
    QVERIFY(log.contains(QStringLiteral("no whole reply within")));
    if (method == QLatin1String("GET")) {
        // One call with an empty body. What had arrived before the cut is thrown away, not passed
        // on as if it were an answer.
        QCOMPARE(owner->bodies, QList<QByteArray>{QByteArray()});
        QCOMPARE(c_rest::getAllowance(), c_rest::GetAllowance - 1);
        return;
    }
    QVERIFY(owner->bodies.isEmpty());
    QCOMPARE(owner->failures, 1);
    QCOMPARE(c_rest::getAllowance(), c_rest::GetAllowance);
    const char *const logged = method == QLatin1String("POST") ? "post timeout"
                               : method == QLatin1String("PUT") ? "put timeout" : "del timeout";
    QVERIFY(log.contains(QLatin1String(logged)));
    // Only a POST changes the dialog's title; PUT and DELETE leave it alone.
    if (method == QLatin1String("POST"))
        QCOMPARE(dialog.windowTitle(), QStringLiteral("XOL Zevaved, Server not reply"));
}

void TestRest::boxOfAnEndedTransferOpensOnceItHasStopped_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("endedBy");   // "deadline" or "transfer time-out"
    // Says who opens the box: the owner's fail handler after a write, its reply handler after a
    // GET, or the client itself once the allowance is used up.
    QTest::addColumn<QString>("box");       // "fail handler", "handler" or "reconnect"
    QTest::newRow("POST, its deadline, the fail handler's box") << "POST" << "deadline" << "fail handler";
    QTest::newRow("PUT, the transfer time-out, the fail handler's box") << "PUT" << "transfer time-out"
                                                                         << "fail handler";
    QTest::newRow("DELETE, its deadline, the fail handler's box") << "DELETE" << "deadline" << "fail handler";
    QTest::newRow("GET, its deadline, the handler's box") << "GET" << "deadline" << "handler";
    QTest::newRow("GET, the transfer time-out, the reconnect box") << "GET" << "transfer time-out" << "reconnect";
}

// A request that gets no answer is ended by the client (its deadline or
// the transfer time-out) and its failure is told in a box. The box opens
// only once the transfer has stopped: while the operator reads it, the
// request is not alive in the network layer, which would send it again by
// itself should its connection close meanwhile (and the service would
// carry out a change the box calls failed).
void TestRest::boxOfAnEndedTransferOpensOnceItHasStopped()
{
    QFETCH(QString, method);
    QFETCH(QString, endedBy);
    QFETCH(QString, box);
    const QString path = QStringLiteral("/api/objects");
    // Never answered; the connection is closed when the test lets it go.
    FakeRestServer::Response held;
    // Held and drop together: the request gets no answer, and releaseHeld() later closes its
    // connection instead of sending one.
    held.held = true;
    held.drop = true;
    server->route(method, path, held);
    server->route(QStringLiteral("GET"), QStringLiteral("/api/bad"), 500, "{}");
    server->route(QStringLiteral("GET"), QStringLiteral("/api/after"), 200, "[]");

    struct Telling : Requester {
        using Requester::Requester;
        // Serves as fail handler or as reply handler, depending on the row. The box runs inside
        // the call, so the client does not get control back from its handler until the box is
        // answered.
        void tell(ObjREST *)
        {
            QMessageBox told(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("Error create object!"));
            DialogRunner::exec(&told);
        }
    } owner(rest.get());
    DialogScript script;
    if (box == QLatin1String("reconnect")) {
        // The allowance is used up first.
        for (int i = 1; i <= c_rest::GetAllowance; ++i) {
            // Sent one by one, each waited for, so that the count is exactly zero and the request
            // under test is the first to open the box.
            rest->get(owner.request(QStringLiteral("/api/bad")));
            QVERIFY(QTest::qWaitFor([&] { return owner.bodies.size() == i; }, TransferWaitMs));
        }
    }
    bool stoppedWhileOpen = false;
    script.push(DialogScript::during(
        [&](QDialog *) {
            // A nested loop, as the box's own: what the loops outside it
            // deleted later stays until they run again.
            QEventLoop open;
            QElapsedTimer clock;
            clock.start();
            QTimer poll;
            // Looks every 10 ms whether the server still has the held connection open. The limit
            // of 10 s turns a transfer that never stops into a failed check instead of a hang.
            connect(&poll, &QTimer::timeout, &open, [&] {
                if (server->heldOpen() == 0 || clock.elapsed() > 10000)
                    open.quit();
            });
            poll.start(10);
            open.exec();
            // Read before releaseHeld(), which closes the connection from the server's side and
            // would make the count zero in any case.
            stoppedWhileOpen = server->heldOpen() == 0;
            // The service closes whatever is left of the connection.
            server->releaseHeld();
        },
        DialogScript::button(box == QLatin1String("reconnect") ? QMessageBox::Cancel : QMessageBox::Ok)));
    ObjREST *request = owner.request(path);
    // In the reconnect row neither handler is replaced, as the box there is the client's own.
    if (box == QLatin1String("fail handler"))
        request->setFailHandler(&Telling::tell);
    else if (box == QLatin1String("handler"))
        request->setHandler(&Telling::tell);
    // The short limit is the unanswered request's alone: the requests
    // before and after it are answered, however slow the machine.
    if (endedBy == QLatin1String("deadline"))
        rest->setDeadlines(300, 300);
    else
        rest->setTransferTimeout(300);
    if (method == QLatin1String("GET"))
        rest->get(request);
    else if (method == QLatin1String("POST"))
        rest->post(request, QJsonDocument(QJsonObject()));
    else if (method == QLatin1String("PUT"))
        rest->put(request, QJsonDocument(QJsonObject()));
    else
        rest->delt(request);
    // Put back right after sending. The test relies on a request taking its limits when it is
    // sent, so the pending one keeps its 300 ms.
    rest->setDeadlines(c_rest::DeadlineMs, c_rest::LargeReplyDeadlineMs);
    rest->setTransferTimeout(c_rest::TransferTimeoutMs);
    // Longer than the 10 s the scripted step may poll, so that step can finish and report before
    // this wait gives up.
    QVERIFY(QTest::qWaitFor([&] { return !script.seen.isEmpty() && script.pendingAnswers() == 0; }, 20000));
    QVERIFY(stoppedWhileOpen);
    // Sent once: a request made after the box is answered before anything
    // sent again could be.
    rest->get(owner.request(QStringLiteral("/api/after")));
    QVERIFY(allReplied(rest->networkManager()));
    // A second request with this method and path would mean that the network layer had sent it
    // again while the box was open.
    QCOMPARE(server->count(method, path), 1);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.unexpected, 0);
}

void TestRest::replyStatus_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("word");
    using O = ReplyStatus::Outcome;
    QTest::newRow("ok") << QByteArray(R"({"status":"ok"})") << int(O::Ok) << "ok";
    QTest::newRow("ok with data") << QByteArray(R"({"status":"ok","id":7})") << int(O::Ok) << "ok";
    QTest::newRow("deny") << QByteArray(R"({"status":"deny"})") << int(O::Denied) << "deny";
    // The words deny, denied and norole all count as Denied. The word itself is kept, so a caller
    // can still tell them apart.
    QTest::newRow("denied") << QByteArray(R"({"status":"denied"})") << int(O::Denied) << "denied";
    QTest::newRow("norole") << QByteArray(R"({"status":"norole"})") << int(O::Denied) << "norole";
    QTest::newRow("error") << QByteArray(R"({"status":"error"})") << int(O::Refused) << "error";
    QTest::newRow("fail") << QByteArray(R"({"status":"fail"})") << int(O::Refused) << "fail";
    QTest::newRow("retry") << QByteArray(R"({"status":"retry"})") << int(O::Refused) << "retry";
    // Words are compared with their case: only a small "ok" is Ok, and capitals land in Refused
    // like error, fail and retry.
    QTest::newRow("OK in capitals") << QByteArray(R"({"status":"OK"})") << int(O::Refused) << "OK";
    QTest::newRow("no status") << QByteArray(R"({"error":"not allowed"})") << int(O::Malformed) << "";
    // A status that is missing, empty or not text gives Malformed with an empty word, so a number
    // is not turned into one.
    QTest::newRow("status not text") << QByteArray(R"({"status":1})") << int(O::Malformed) << "";
    QTest::newRow("empty status") << QByteArray(R"({"status":""})") << int(O::Malformed) << "";
    QTest::newRow("array") << QByteArray(R"([{"status":"ok"}])") << int(O::Malformed) << "";
    QTest::newRow("html") << QByteArray("<html>ok</html>") << int(O::Malformed) << "";
    QTest::newRow("truncated") << QByteArray(R"({"status":"o)") << int(O::Malformed) << "";
    // Nothing, or nothing but white space, counts as no answer, which is kept apart from text that
    // arrived but is not JSON.
    QTest::newRow("empty") << QByteArray() << int(O::NoAnswer) << "";
    QTest::newRow("blank") << QByteArray(" \r\n") << int(O::NoAnswer) << "";
    QTest::newRow("logout body") << Rest::LogoutBody << int(O::SessionEnded) << "";
    // One blank and the body is no longer the logout body but an object without a status, hence
    // Malformed and not SessionEnded.
    QTest::newRow("logout body with a blank") << QByteArray(R"({"error": "logout"})") << int(O::Malformed) << "";
}

void TestRest::replyStatus()
{
    QFETCH(QByteArray, body);
    QFETCH(int, outcome);
    QFETCH(QString, word);
    const ReplyStatus::Reply reply = ReplyStatus::classify(body);
    // The outcome goes through the table as an int, so the enum need not be registered as a
    // metatype.
    QCOMPARE(int(reply.outcome), outcome);
    QCOMPARE(reply.word, word);
    // Holds ok() to the single outcome Ok in every row, so a denied or malformed reply cannot pass
    // as success.
    QCOMPARE(reply.ok(), outcome == int(ReplyStatus::Outcome::Ok));
}

void TestRest::wholeNumbersOnly_data()
{
    // Left empty, it stands for a member that is not there at all; the test then parses an empty
    // object.
    QTest::addColumn<QByteArray>("value");   // the member's JSON text
    QTest::addColumn<qint64>("min");
    QTest::addColumn<qint64>("max");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("expected");
    const qint64 i32 = INT_MAX;
    QTest::newRow("whole") << QByteArray("7") << qint64(0) << i32 << true << qint64(7);
    QTest::newRow("zero at the low end") << QByteArray("0") << qint64(0) << i32 << true << qint64(0);
    QTest::newRow("below") << QByteArray("0") << qint64(1) << i32 << false << qint64(0);
    QTest::newRow("above") << QByteArray("7") << qint64(0) << qint64(6) << false << qint64(0);
    QTest::newRow("largest int") << QByteArray("2147483647") << qint64(1) << i32 << true << i32;
    QTest::newRow("past int") << QByteArray("2147483648") << qint64(1) << i32 << false << qint64(0);
    // This is -2^32. Cut to 32 bits it would become 0 and pass the range check, so the check has
    // to use the full value.
    QTest::newRow("negative past 32 bits") << QByteArray("-4294967296") << qint64(INT_MIN) << i32 << false
                                           << qint64(0);
    QTest::newRow("fraction") << QByteArray("0.5") << qint64(0) << i32 << false << qint64(0);
    // A whole number, but 10000000000 lies above INT_MAX, so it is the range that refuses it and
    // not the way it is written. 2e3 in the next row is read as 2000.
    QTest::newRow("exponent") << QByteArray("1e10") << qint64(0) << i32 << false << qint64(0);
    QTest::newRow("whole in exponent form") << QByteArray("2e3") << qint64(0) << i32 << true << qint64(2000);
    QTest::newRow("64-bit") << QByteArray("4294967296") << qint64(1) << qint64(1) << false << qint64(0);
    // The upper limit is 2^53, up to which a double holds each whole number exactly.
    QTest::newRow("64-bit in range") << QByteArray("4294967296") << qint64(1) << qint64(1LL << 53) << true
                                     << qint64(4294967296LL);
    // Far outside 64 bits. Converting such a double to qint64 is undefined in C++, so the range
    // has to be checked before the conversion, even with the widest limits.
    QTest::newRow("huge against the 64-bit limit") << QByteArray("1e300") << qint64(LLONG_MIN)
                                                   << qint64(LLONG_MAX) << false << qint64(0);
    // Text is not converted, even if it spells a number; null and true are refused in the same
    // way.
    QTest::newRow("text") << QByteArray("\"7\"") << qint64(0) << i32 << false << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0) << i32 << false << qint64(0);
    QTest::newRow("true") << QByteArray("true") << qint64(0) << i32 << false << qint64(0);
    QTest::newRow("missing") << QByteArray() << qint64(0) << i32 << false << qint64(0);
}

void TestRest::wholeNumbersOnly()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, min);
    QFETCH(qint64, max);
    QFETCH(bool, read);
    QFETCH(qint64, expected);
    const QByteArray body = value.isEmpty() ? QByteArray("{}") : "{\"n\":" + value + "}";
    // For an absent member value() gives an undefined QJsonValue, which whole() has to refuse just
    // as it refuses a wrong type.
    const QJsonValue member = QJsonDocument::fromJson(body).object().value(QStringLiteral("n"));
    const std::optional<qint64> n = JsonNumber::whole(member, min, max);
    // Returns from the test on a mismatch, so n is known to hold a value where it is dereferenced
    // below.
    QCOMPARE(n.has_value(), read);
    if (read)
        QCOMPARE(*n, expected);
}

// The login dialog and the message boxes are widgets and need a QApplication, which this macro
// creates when the widgets module is in use.
QTEST_MAIN(TestRest)
#include "tst_rest.moc"
