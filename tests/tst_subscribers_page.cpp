// The gateway page's side of its subscribers: records from the list reply,
// the load chain, registrations, new records from a template, and the
// commit of deletions and changes against an in-process REST service.

#include "addsubscibers.h"
#include "c_rest.h"
#include "devicepages.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "hostilenumbers.h"
#include "logcapture.h"
#include "outcometable.h"
#include "screenfit.h"
#include "settled.h"
#include "sipsbscrb.h"
#include "sipsubscrib.h"
#include "ui_AddSubscibers.h"
#include "ui_SIPSubscrib.h"
#include "waitlimits.h"

#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>
#include <memory>

namespace {

// Runs a gateway page and its subscriber window against a REST server in the same process, and
// checks both what reaches that server and what the table, the records and the message boxes show.
// A test sets replies as fixed routes or through ServiceList, a small store that changes with the
// writes it gets. A reload asks for interfaces, dial plans and then the list; Add, Edit and Delete
// queue records that the commit sends one at a time, ending with a reload. Replies come through
// the event loop, so tests wait on conditions, and dialog answers are scripted before the slot
// that opens the dialog.
const QString Get = QStringLiteral("GET");
// The pauses of the commit (retry, next step, reload) in these tests.
constexpr int ShortDelayMs = 10;
const QString Put = QStringLiteral("PUT");
const QString Post = QStringLiteral("POST");
const QString Delete = QStringLiteral("DELETE");
// The 17 in these paths is the device_id that init gives the page; changing one without the other
// leaves every route unmatched.
const QString Interfaces = QStringLiteral("/api/devices/rk24/17/v52interface");
const QString DialPlans = QStringLiteral("/api/devices/rk24/17/dialplan");
const QString List = QStringLiteral("/api/devices/rk24/17/subscrib");
// The last deletion of a commit goes here instead of to the list path.
const QString SaveList = QStringLiteral("/api/devices/rk24/17/save-subscrib");
const QString Registrations = QStringLiteral("/api/devices/rk24/17/subscrib-reg");

// One element of the list reply. The id is 64 bits wide because some tests use ids above the
// 32-bit range, and -1 as interface means that none is set. The password starts with a fixed
// prefix so that a test can search the log for it.
QJsonObject subscriber(qint64 id, const QString &number, int interf = -1, int port = 1)
{
    return QJsonObject{{"phones_id", id},   {"sub_number", number}, {"reg", 0},
                       {"dialplan", -1},    {"binded_ip", "10.0.0.1"}, {"reg_ip", ""},
                       {"sip_port", 5060},  {"v52_interf", interf}, {"v52_port", port},
                       {"v52_cid", 1},      {"sip_name", number},   {"sip_pass", "secret-" + number},
                       {"dtmf_mode", "RFC2833"}, {"dtmf_payl", 101}, {"fax_mode", "T.38"},
                       {"voice_codec", "G.711A"}};
}

QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A body that is not a JSON object gives an empty one, so a check on a member then fails by value
// and nothing crashes.
QJsonObject bodyOf(const FakeRestServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The gateway's subscribers as the service keeps them, answering the list,
// a read-back by number, DELETE, PUT and POST. A DELETE of an id with a
// reply in deleteReply gets that reply ("drop": the connection closes
// unanswered) and the subscriber stays; any other is deleted and answered
// "ok", with "last":"yes" on the save path.
struct ServiceList
{
    // A QMap, so the list reply names the subscribers in the order of their ids.
    QMap<int, QJsonObject> subscribers;         // by phones_id
    QMap<int, QByteArray> deleteReply;
    // Answers given, in turn, to the next writes of a method instead of
    // the service's own (nothing is stored or deleted by them).
    QHash<QString, QList<FakeRestServer::Response>> scripted;
    QByteArray postReply = R"({"status":"ok"})";
    // Lets a test replace the reply to a read by number, for example with an empty list or
    // "retry", while the stored subscribers stay as they are.
    QByteArray readBackReply;                   // empty: the stored subscriber
    // When false, a POST is answered as usual but nothing is kept, as if the new subscriber had
    // been removed again straight away.
    bool storePosts = true;
    // The id the first stored POST gets; tests that read a new subscriber back expect 500.
    int nextId = 500;

    void add(int id, const QString &number, int interf = 0, int port = 1)
    {
        subscribers.insert(id, subscriber(id, number, interf, port));
    }

    // Tests take this map before they delete, because a deleted id can no longer be turned into
    // its number afterwards.
    QMap<int, QString> byId() const
    {
        QMap<int, QString> numbers;
        for (auto it = subscribers.cbegin(); it != subscribers.cend(); ++it)
            numbers.insert(it.key(), it.value().value("sub_number").toString());
        return numbers;
    }

    // Sorted as text, the same way as tableNumbers, so that the two lists can be compared whatever
    // the order of the rows.
    QStringList numbers() const
    {
        QStringList result;
        for (const QJsonObject &s : subscribers)
            result << s.value("sub_number").toString();
        std::sort(result.begin(), result.end());
        return result;
    }

    ServiceList() = default;
    // Not copyable: the handler given to the server captures this object's address, and a copy
    // would not be the list the server answers from.
    ServiceList(const ServiceList &) = delete;
    ServiceList &operator=(const ServiceList &) = delete;
    // The server outlives the test function that made this list (a failed
    // check returns early, and cleanup still lets late requests in): they
    // get the plain "[]" again rather than a list that is gone.
    ~ServiceList()
    {
        // Without a call to install there is no server to reset.
        if (m_server) {
            m_server->setFallback([](const FakeRestServer::Request &) {
                FakeRestServer::Response r;
                r.body = "[]";
                return r;
            });
        }
    }

    // Makes this list answer whatever the test has not given a route of its own, such as the
    // routes for interfaces or registrations. The handler works on the live map, so a write it
    // accepts shows in the next list reply, and a test may change the members between requests.
    void install(FakeRestServer *server)
    {
        m_server = server;
        server->setFallback([this](const FakeRestServer::Request &request) {
            // GETs are never scripted, so the reload after a failed write still shows the real
            // list. The check uses value(), which adds no entry for a method that has none;
            // operator[] is reached once a reply is known to be there.
            if (request.method != Get && !scripted.value(request.method).isEmpty())
                return scripted[request.method].takeFirst();
            FakeRestServer::Response r;
            r.body = "[]";
            // The last part of the path: an id for PUT and DELETE, a number for a read-back.
            const QString key = request.path.section(QLatin1Char('/'), -1);
            // The slash matters: the registrations path begins with the list path too and would
            // otherwise be taken for a request on the list.
            const bool onList = request.path == List || request.path.startsWith(List + "/");
            const bool onSave = request.path.startsWith(SaveList + "/");
            if (request.method == Get && request.path == List) {
                QJsonArray all;
                for (const QJsonObject &s : qAsConst(subscribers))
                    all.append(s);
                r.body = json(all);
            } else if (request.method == Get && onList) {
                // A read-back is answered with an array as well, empty when no subscriber has that
                // number.
                QJsonArray found;
                for (const QJsonObject &s : qAsConst(subscribers)) {
                    if (s.value("sub_number").toString() == key)
                        found.append(s);
                }
                r.body = readBackReply.isEmpty() ? json(found) : readBackReply;
            } else if (request.method == Delete && (onList || onSave)) {
                const int id = key.toInt();
                // A prepared reply leaves the subscriber in the map, so the reload after the
                // commit brings it back on screen.
                if (deleteReply.contains(id)) {
                    r.body = deleteReply.value(id);
                    r.drop = r.body == "drop";
                } else {
                    subscribers.remove(id);
                    r.body = onSave ? R"({"status":"ok","last":"yes"})" : R"({"status":"ok"})";
                }
            } else if (request.method == Put && onList) {
                // The body replaces the stored subscriber as a whole, so a member the page leaves
                // out of its PUT is missing from the next list too. The three names removed below
                // belong to the request and not to the subscriber.
                QJsonObject stored = bodyOf(request);
                for (const char *bookkeeping : {"device_id", "gateway_IP", "nosave"})
                    stored.remove(bookkeeping);
                subscribers.insert(key.toInt(), stored);
                r.body = R"({"status":"ok"})";
            } else if (request.method == Post && request.path == List) {
                QJsonObject stored = bodyOf(request);
                for (const char *bookkeeping : {"device_id", "gateway_IP", "nosave"})
                    stored.remove(bookkeeping);
                // A new subscriber arrives with id 0; the service's own id replaces it before it
                // is stored.
                stored.insert("phones_id", nextId);
                // The next id is used up only when the subscriber is stored. The reply is the same
                // in either case.
                if (storePosts)
                    subscribers.insert(nextId++, stored);
                r.body = postReply;
            }
            return r;
        });
    }

private:
    // Stays null until install; the destructor then uses it to put the plain handler back.
    FakeRestServer *m_server = nullptr;
};

} // namespace

// Holds one page with its client, server and dialog script, all made anew for each test and each
// data row. The helpers below act as the operator (edit, selectNumber, answerDeleteYes) or read
// the screen back (rowOf, tableNumbers, notices).
class TestSubscribersPage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void recordReadsTheListReply_data();
    void recordReadsTheListReply();
    void loadChainFillsTablesAndRecords();
    void tableIdsThatCannotBeReadAreLeftOut_data();
    void tableIdsThatCannotBeReadAreLeftOut();
    void lockWithoutAReadableIdKeepsTheAdd_data();
    void lockWithoutAReadableIdKeepsTheAdd();
    void emptyListAndNoList_data();
    void emptyListAndNoList();
    void everyListLoadIsShownOrTold_data();
    void everyListLoadIsShownOrTold();
    void everySubscriberReadIsShownOrTold_data();
    void everySubscriberReadIsShownOrTold();
    void readFromGatewayIsToldWhenNotAsked_data();
    void readFromGatewayIsToldWhenNotAsked();
    void retryAsksAgainAfterAPause_data();
    void retryAsksAgainAfterAPause();
    void denyShowsTheUserAndClosesTheWindow();
    void registrationsUpdateOnlyTheirRows();
    void registrationThatCannotBeReadKeepsTheRow_data();
    void registrationThatCannotBeReadKeepsTheRow();
    void portSetsFollowTheInterfaceRange();
    void addTakesTheNextFreeNumberAndPort_data();
    void addTakesTheNextFreeNumberAndPort();
    void addWithoutTemplateKeepsTheDefaults();
    void deletionsGoOneAfterAnother();
    void rowsNeverSentNeedNoRequest();
    void changesCarryNosaveUntilTheLast();
    void commitWaitsItsPauses_data();
    void commitWaitsItsPauses();
    void deletionAnsweredRetryGoesOn();
    void refusalDropsTheQueueAndReloads_data();
    void refusalDropsTheQueueAndReloads();
    void postWaitReadsTheNumberBack();
    void postErrorShowsTheBox();
    void stepWhileADeleteIsOutstandingSendsNothing();
    void addAcceptedEndToEnd();
    void addCancelledSendsNothing();
    void editEndedByAnotherUsersLock();
    void reloadReturnsToTheRememberedSubscriber();

    // The operator's edits reach the subscriber chosen, and every commit
    // ends with the service's list on screen.
    void deleteTakesTheVisibleSelection_data();
    void deleteTakesTheVisibleSelection();
    void deleteQueuesTheChosenSubscribers_data();
    void deleteQueuesTheChosenSubscribers();
    void dialogSurvivesAResort_data();
    void dialogSurvivesAResort();
    void untouchedEditSendsWhatWasRead_data();
    void untouchedEditSendsWhatWasRead();
    void unreadNumbersGoBackAsTheServiceSentThem_data();
    void unreadNumbersGoBackAsTheServiceSentThem();
    void longTextsAreShownBoundedAndKeptWhole_data();
    void longTextsAreShownBoundedAndKeptWhole();
    void firstSubscriberOfAnEmptyGateway_data();
    void firstSubscriberOfAnEmptyGateway();
    void commitEndsWithTheServicesList_data();
    void commitEndsWithTheServicesList();
    void numbersBeyond32Bits_data();
    void numbersBeyond32Bits();
    void staleSubscribersBlockNothing_data();
    void staleSubscribersBlockNothing();
    void lockReadReloadsWhenNothingIsOpen_data();
    void lockReadReloadsWhenNothingIsOpen();
    void filtersAreLiteral_data();
    void filtersAreLiteral();
    void sipPortRange_data();
    void sipPortRange();
    void readBackUpdatesOneSubscriber_data();
    void readBackUpdatesOneSubscriber();

    // Only "ok" stores a change: every other end of a write is told, and
    // the operator's edit can be sent again as it was.
    void everyWriteIsToldUnlessStored_data();
    void everyWriteIsToldUnlessStored();
    void idsBeyond31Bits_data();
    void idsBeyond31Bits();
    void badIdsAreLeftOutOncePerReply();
    void sessionEndDuringACommitIsTold_data();
    void sessionEndDuringACommitIsTold();
    void pageGoingDuringACommitTellsWhatWasNotStored_data();
    void pageGoingDuringACommitTellsWhatWasNotStored();
    void noticeOfAnEndedSignInWaitsForItsOperator_data();
    void pageGoneWhileATableFailureIsToldAsksNoMore_data();
    void pageGoneWhileATableFailureIsToldAsksNoMore();
    void noticeOfAnEndedSignInWaitsForItsOperator();
    void noticeShownInItsSignInIsNotKeptAsUnshown_data();
    void noticeShownInItsSignInIsNotKeptAsUnshown();

private:
    using Change = std::function<void(Ui_AddSubscibers *)>;
    // Loads the service's list through the whole chain.
    void reloadFromService();
    // Subscriber 101 is renumbered 111 on the page; the service never
    // answers the change.
    void changeLeftUnanswered(ServiceList &service);
    int rowOf(const QString &number) const;
    QStringList tableNumbers() const;
    QList<FakeRestServer::Request> deletes() const;
    // The numbers of the DELETEs sent, sorted.
    QStringList deletedNumbers(const QMap<int, QString> &byId) const;
    // Answers the next delete question Yes once the lock is granted.
    void answerDeleteYes();
    // Runs Edit on the subscriber with that number: the lock is granted,
    // `change` edits the fields, then Ok (when enabled and `accept`) or Cancel.
    void edit(const QString &number, const Change &change, bool accept = true);
    void selectNumber(const QString &number);
    // The error and warning boxes shown so far (not the dialogs and questions).
    QList<DialogScript::Seen> notices() const;
    // Interfaces IF-A (0) and IF-B (1), dial plan DP1 (1) and, when asked,
    // the program-wide tables (an SFP converter page never gets those).
    void useTables(bool programTables);

    // The page is given this object's address and not a copy by useTables, so a test can change
    // the entries before it hands them over.
    GatewayRefTables progTables;
    // Loads `list` through the chain and waits until it has been handled.
    void load(const QJsonArray &list, const QByteArray &interfaces = "[]",
              const QByteArray &dialPlans = "[]");
    void waitIdle();
    // A read the service answers with the logout body: the client asks for
    // the background login, and nothing is told. The read stays unanswered
    // until the tree loaded after signing in again takes the page away
    // (removeObjRest, which the caller runs once it has looked at the rows).
    void expiredReadIsNotTold(const std::function<void()> &send);
    // Every request has had its reply and every step due within a few of
    // the page's pauses has run: what was not sent by now is not sent.
    bool settled();
    // Gives null when no record has the id, which tests use both to wait for a record and to check
    // that one is gone.
    sipSbscrb *record(qint64 phId) const { return window()->findSubscrPhId(phId); }
    SIPSubscrib *window() const { return page->subscriberWindow(); }

    // The page is built on a pointer to this description, so tests can set or read subs_open here
    // while the page works.
    GatewayDesc gw;
    std::unique_ptr<DialogScript> dialogs;
    // The members are declared in the order of their dependence: the client talks to the server
    // and the page uses the client, so the default destruction runs the safe way round as well.
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;
    std::unique_ptr<gatewayForm> page;
};

void TestSubscribersPage::init()
{
    // A static call made before any client exists: what it resets is kept outside the client
    // objects and would otherwise carry over from the test before.
    c_rest::resetGetAllowance();
    gw = GatewayDesc();
    gw.name = QStringLiteral("gw-north");
    gw.type = DeviceTypeGateway;
    gw.ip = QHostAddress(QStringLiteral("192.0.2.10"));
    dialogs = std::make_unique<DialogScript>();
    server = std::make_unique<FakeRestServer>();
    // QtTest skips the test function when a check in init fails, so no test runs against a server
    // that does not listen.
    QVERIFY(server->listen());
    // Any request without a route gets an empty list, so a test has to prepare just the replies it
    // looks at.
    server->setFallback([](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = "[]";
        return r;
    });
    rest = std::make_unique<c_rest>();
    rest->setServer(server->baseUrl(), QString(), false);
    // The page serves an operator's sign-in.
    rest->beginSignIn();
    progTables = GatewayRefTables();
    progTables.v52Cids = {{2, "CID-2"}, {3, "CID-3"}};
    progTables.dtmfModes = {{1, "RFC2833"}, {2, "INFO"}};
    progTables.faxModes = {{1, "T.38"}, {2, "Off"}};
    page = std::make_unique<gatewayForm>(&gw, rest.get());
    page->ensureForm();
    // Appears in the request paths and is sent as device_id in the body of each change.
    page->device_id = 17;
    page->dev_role = 4;
    page->enToolButton(5);
    // The commit's pauses after a reply, short: the tests do not wait them
    // out. The reload keeps its pause: it is timed from the sending of the
    // last change, and must not overtake that change's own reply.
    gatewayForm::Delays delays;
    // The two pauses that come after a handled reply are cut to 10 ms; settled waits for a
    // multiple of the same constant, so both have to change together.
    delays.subscrRetryMs = ShortDelayMs;
    delays.subscrStepMs = ShortDelayMs;
    page->setDelays(delays);
}

void TestSubscribersPage::cleanup()
{
    // Answers left over by a failed test are dropped first, so that none of them is used up by a
    // box the teardown itself opens.
    dialogs->dropAnswers();
    // One test destroys the page while a box is open, so it may be gone already.
    if (page)
        page->removeObjRest();
    // A notice of work the page left undone is this test's.
    QCoreApplication::processEvents();
    // The page uses the client and the client uses the server, so they go in this order.
    page.reset();
    rest.reset();
    server.reset();
    // As the comparison may return early, it waits until all objects are gone; a box nobody
    // expected then fails the test without spoiling the next one.
    const int unexpected = dialogs->unexpected;
    dialogs.reset();
    QCOMPARE(unexpected, 0);
}

// listObjRest holds the page's requests until their replies have been handled, so an empty list
// means the handlers have run and not merely that the server has answered. A time-out returns from
// this helper alone: the test is marked as failed but its next line still runs.
void TestSubscribersPage::waitIdle()
{
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), TransferWaitMs);
}

void TestSubscribersPage::expiredReadIsNotTold(const std::function<void()> &send)
{
    const int boxes = notices().size();
    // The spy is set up before sending, so a signal that comes early is not missed.
    QSignalSpy resend(rest.get(), &c_rest::sgnResendlogin);
    send();
    QVERIFY(resend.wait(TransferWaitMs));
    QCOMPARE(notices().size(), boxes);
    QVERIFY(rest->unstored().isEmpty());
    // The read is still pending here; the caller ends it with removeObjRest after its own checks.
    QVERIFY(!page->listObjRest.isEmpty());
}

// Checks the replies twice because a timer that runs during the wait may send a new request. The
// wait is 4 x 10 = 40 ms, so a pause of a day set by a test is not among the timers due, which is
// how tests prove that a step waits.
bool TestSubscribersPage::settled()
{
    return allReplied(rest->networkManager()) && timersDueWithin(4 * ShortDelayMs)
           && allReplied(rest->networkManager());
}

// Sets the three replies and runs one whole reload. The routes stay in force afterwards, so a
// later reload gets the same list unless the test sets another.
void TestSubscribersPage::load(const QJsonArray &list, const QByteArray &interfaces,
                               const QByteArray &dialPlans)
{
    server->route(Get, Interfaces, 200, interfaces);
    server->route(Get, DialPlans, 200, dialPlans);
    server->route(Get, List, 200, json(list));
    // Counted before the call because a test may load several times. The list GET is the last of
    // the three requests, so once the count has grown, an idle page means the whole chain is
    // through.
    const int before = server->count(Get, List);
    page->sltSIPSubscrReload();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, List) > before, TransferWaitMs);
    waitIdle();
}

// --- records and loading --------------------------------------------------------------------

void TestSubscribersPage::recordReadsTheListReply_data()
{
    QTest::addColumn<QJsonObject>("element");
    QTest::addColumn<bool>("reg");
    QTest::addColumn<int>("interf");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::newRow("registered") << QJsonObject{{"reg", 1}, {"v52_interf", 3}, {"binded_ip", "1.2.3.4"}, {"v52_port", 9}}
                                << true << 3 << "1.2.3.4" << 9;
    // Types are not converted: a JSON true is not the number 1, so the subscriber is not
    // registered, and the text "3" reads as 0. An empty address becomes the all-zero one.
    QTest::newRow("reg true, interface text, empty ip")
        << QJsonObject{{"reg", true}, {"v52_interf", "3"}, {"binded_ip", ""}} << false << 0 << "0.0.0.0" << 0;
    // A state other than 1 is not registered, and an interface below -1 is taken as -1, which
    // stands for none.
    QTest::newRow("negative interface") << QJsonObject{{"reg", 2}, {"v52_interf", -7}} << false << -1 << "0.0.0.0"
                                        << 0;
    // Neither 2.5 nor 1e12 fits a 32-bit integer exactly, so both fields read 0 and are not
    // rounded or cut.
    QTest::newRow("fraction and huge number") << QJsonObject{{"v52_port", 2.5}, {"v52_interf", 1e12}} << false << 0
                                              << "0.0.0.0" << 0;
}

void TestSubscribersPage::recordReadsTheListReply()
{
    QFETCH(QJsonObject, element);
    QFETCH(bool, reg);
    QFETCH(int, interf);
    QFETCH(QString, ip);
    QFETCH(int, port);
    // A new record has defaults of its own, a number and a one-character placeholder as mode.
    // Filling it from JSON replaces them even where a member is missing, so no default can pass
    // for something the service sent.
    sipSbscrb r;
    QCOMPARE(r.sub_number, QStringLiteral("736"));
    QCOMPARE(r.dtmf_mode, QString(QChar(1)));
    r.fillFromJson(element);
    QCOMPARE(r.reg, reg);
    QCOMPARE(r.v52_interf, interf);
    QCOMPARE(r.binded_ip, ip);
    QCOMPARE(r.v52_port, port);
    QCOMPARE(r.sub_number, QString());     // a missing text reads empty
    QCOMPARE(r.dtmf_payl, 0);              // a missing number reads 0
}

void TestSubscribersPage::tableIdsThatCannotBeReadAreLeftOut_data()
{
    // The ids are kept as raw bytes and pasted into the reply, so each reaches the parser exactly
    // as written.
    QTest::addColumn<QByteArray>("id");         // as sent; empty: no "id"
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("text") << QByteArray(R"("7")");
    QTest::newRow("fraction") << QByteArray("1.5");
    QTest::newRow("1e10") << QByteArray("1e10");
    QTest::newRow("-2^32") << QByteArray("-4294967296");
    QTest::newRow("null") << QByteArray("null");
}

// Interface 0 and dial plan 0 are real: an entry whose id cannot be read
// must not take their names (the first entry of an id wins), nor show up
// as a choice of its own. One log line per reply.
void TestSubscribersPage::tableIdsThatCannotBeReadAreLeftOut()
{
    QFETCH(QByteArray, id);
    const QByteArray member = id.isEmpty() ? QByteArray() : R"("id":)" + id + ",";
    LogCapture log;
    // The entry with the bad id stands first in both tables. If its id were read as 0 its name
    // would take the place of IF-A or DP0, because a later entry with the same id does not replace
    // an earlier one.
    load({subscriber(7, "101", 0, 5)},
         "[{" + member + R"("interf":"IF-bad"},{"id":0,"interf":"IF-A"},{"id":2,"interf":"IF-C"}])",
         "[{" + member + R"("own_dialp":"DP-bad"},{"id":0,"own_dialp":"DP0"}])");
    const GatewayRefTables *tables = page->sipSbsrData;
    QVERIFY(tables);
    QCOMPARE(tables->v52Interfaces.size(), 2);
    QCOMPARE(tables->v52Interfaces.value(0), QStringLiteral("IF-A"));
    QCOMPARE(tables->v52Interfaces.value(2), QStringLiteral("IF-C"));
    QCOMPARE(tables->dialPlans.size(), 1);
    QCOMPARE(tables->dialPlans.value(0), QStringLiteral("DP0"));
    // Two lines, as two replies each hold one such entry.
    QCOMPARE(log.count(QStringLiteral("without a readable id left out")), 2);
}

void TestSubscribersPage::lockWithoutAReadableIdKeepsTheAdd_data()
{
    QTest::addColumn<QByteArray>("id");         // as sent; empty: no "ph_id"
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("text") << QByteArray(R"("7")");
    QTest::newRow("fraction") << QByteArray("7.5");
    QTest::newRow("2^60") << QByteArray("1152921504606846976");
    QTest::newRow("-2^32") << QByteArray("-4294967296");
    QTest::newRow("null") << QByteArray("null");
}

// The subscriber being added has no id yet (0). A "lock" whose id cannot
// be read names no subscriber: the operator's Add is neither told as
// taken by another user nor closed, and goes out when accepted.
void TestSubscribersPage::lockWithoutAReadableIdKeepsTheAdd()
{
    QFETCH(QByteArray, id);
    // The page first knows subscriber 7 alone. The list route set further down already holds the
    // new subscriber 30, so that the reload after the commit finds it.
    load({subscriber(7, "101", 0, 1)});
    window()->show();
    server->route(Post, List, 200, R"({"status":"ok"})");
    server->route(Get, List, 200, json({subscriber(7, "101", 0, 1), subscriber(30, "102", 0, 2)}));
    server->clearRequests();
    // The selected row is the template of the Add: after 101 on port 1 the new subscriber is 102
    // on port 2.
    window()->form()->tableWidgetSubscr->selectRow(0);
    const QByteArray reply = R"({"status":"lock")" + (id.isEmpty() ? QByteArray() : R"(,"ph_id":)" + id) + "}";
    LogCapture log;
    bool openAfterLock = false;
    dialogs->push(DialogScript::during(
        [&](QDialog *d) {
            // The dialog is shown here by hand, because isVisible after the reply is what tells
            // whether the lock closed it.
            d->show();
            // Hands the lock reply straight to its handler while the Add is open, without a
            // request for it.
            DevicePages::handleSubsLockReply(page.get(), QJsonDocument::fromJson(reply).object());
            openAfterLock = d->isVisible();
        },
        DialogScript::accept()));
    window()->sltButtonAdd();
    QCOMPARE(dialogs->seen.size(), 1);          // the Add dialog, no notice
    QVERIFY(openAfterLock);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Post, List), 1, TransferWaitMs);
    // Subscriber 30 can only come from the list reply, so this waits for the reload after the
    // POST.
    QTRY_VERIFY_WITH_TIMEOUT(record(30), TransferWaitMs);
    waitIdle();
    QVERIFY(log.contains(QStringLiteral("without a readable ph_id")));
}

void TestSubscribersPage::loadChainFillsTablesAndRecords()
{
    // Id 0 appears twice in the interface reply; the check below expects the name of the first
    // entry.
    load({subscriber(7, "101", 0, 5)},
         R"([{"id":0,"interf":"IF-A"},{"id":0,"interf":"IF-dup"},{"id":2,"interf":"IF-C"}])",
         R"([{"id":1,"own_dialp":"DP1"}])");
    // Interfaces, dial plans and list, in this order.
    QStringList order;
    for (const FakeRestServer::Request &r : server->requests())
        order << r.path;
    QCOMPARE(order, (QStringList{Interfaces, DialPlans, List}));
    QVERIFY(page->sipSbsrData);
    QCOMPARE(page->sipSbsrData->v52Interfaces.value(0), QStringLiteral("IF-A"));   // first wins
    QCOMPARE(page->sipSbsrData->dialPlans.value(1), QStringLiteral("DP1"));
    QCOMPARE(window()->sipSubs, page->sipSbsrData);
    QCOMPARE(gw.subs_open, quint8(1));

    sipSbscrb *held = record(7);
    QVERIFY(held);
    QCOMPARE(held->device_id, 17);
    // Both lists are filled by hand as if an edit were pending, to show that the next reload
    // empties them.
    window()->listPhId = {7};
    window()->listChgKey = {held->key};

    QJsonObject changed = subscriber(7, "111", 0, 5);
    // The reply names 7 with another number and adds 8. The default dial plan reply is used here,
    // an empty list.
    load({changed, subscriber(8, "102", 2, 6)}, R"([{"id":0,"interf":"IF-A"},{"id":2,"interf":"IF-C"}])");
    // The same pointer as before the reload: a subscriber with a known id keeps its record, so
    // whoever holds the pointer or the key still has the right subscriber.
    QCOMPARE(record(7), held);                              // updated in place
    QCOMPARE(held->sub_number, QStringLiteral("111"));
    QCOMPARE(window()->listSubscr.size(), 2);
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 2);
    QCOMPARE(page->setSubscribNum, (QSet<QString>{"111", "102"}));
    // The port sets are indexed by interface + 1, so that -1 has index 0: interface 0 is found at
    // 1 and interface 2 at 3.
    QCOMPARE(page->setv52Port[1], QSet<qint32>{5});
    QCOMPARE(page->setv52Port[3], QSet<qint32>{6});
    QVERIFY(window()->listPhId.isEmpty());
    QVERIFY(window()->listChgKey.isEmpty());
    QVERIFY(window()->isLoaded());
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());

    // Deleted on the service by someone else: the record goes with its row.
    load({subscriber(8, "102", 2, 6)});
    QCOMPARE(window()->listSubscr.size(), 1);
    QVERIFY(!record(7));
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
    // The number leaves the set with the record; if it stayed, an Add would skip a number that is
    // free again.
    QVERIFY(!page->setSubscribNum.contains(QStringLiteral("111")));
}

void TestSubscribersPage::emptyListAndNoList_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    // A gateway without subscribers shows none; a reply that is no list
    // (a failed request reaches the handler empty) keeps what was shown.
    QTest::newRow("empty list") << QByteArray("[]") << 0;
    QTest::newRow("no list") << QByteArray("{}") << 2;
    QTest::newRow("empty body") << QByteArray() << 2;
}

void TestSubscribersPage::emptyListAndNoList()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    load({subscriber(7, "101"), subscriber(8, "102")});
    // Set to 0 so that the last check shows whether the reply raised it; the load before has set
    // it to 1.
    gw.subs_open = 0;
    // The controls are switched off first, so a table that is enabled afterwards was enabled by
    // the handling of this reply, even when the reply was no list.
    window()->enableControl(false);
    LogCapture log;
    server->route(Get, List, 200, reply);
    page->sltSIPSubscrReload();
    // One list GET from the load above and one from this reload.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), rows);
    QCOMPARE(window()->listSubscr.size(), rows);
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());
    QVERIFY(log.contains(QStringLiteral("NO data!")));
    QCOMPARE(gw.subs_open, quint8(0));      // an empty list starts no lock requests
}

// The three GETs of a reload against every way each can end, with the
// window on screen: the gateway's V5.2 interfaces, its dial plans and the
// subscriber list. A good reply replaces what is shown; anything else keeps
// it, is told once, and the reload goes on. The end of the session is not
// told: the client signs in again, and the tree loaded then replaces the
// page (and its window), whose next reload asks again.
void TestSubscribersPage::everyListLoadIsShownOrTold_data()
{
    QTest::addColumn<int>("load");
    QTest::addColumn<int>("outcome");
    // The order is that of the enum in the test function, whose three arrays are indexed with the
    // same number.
    const char *const loads[] = {"subscriber list GET", "V5.2 interfaces GET", "dial plans GET"};
    for (int load = 0; load < 3; ++load) {
        for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
            QTest::addRow("%s, %s", loads[load], Outcomes::name(outcome)) << load << outcome;
    }
}

void TestSubscribersPage::everyListLoadIsShownOrTold()
{
    QFETCH(int, load);
    QFETCH(int, outcome);
    enum { ListLoad, InterfacesLoad, DialPlansLoad };
    const QByteArray interfaces = R"([{"id":0,"interf":"IF-A"}])";
    const QByteArray dialPlans = R"([{"id":1,"own_dialp":"DP1"}])";
    // The local variable load hides the method of that name, hence this->.
    this->load({subscriber(7, "101"), subscriber(8, "102")}, interfaces, dialPlans);
    window()->show();
    const QString paths[] = {List, Interfaces, DialPlans};
    // Each good reply differs from what was loaded in one visible thing: a third subscriber, IF-B
    // or DP2. The checks below can therefore tell a reply that was used from values that were
    // kept.
    const QByteArray goodReplies[] = {json({subscriber(7, "101"), subscriber(8, "102"), subscriber(9, "103")}),
                                      R"([{"id":0,"interf":"IF-B"}])", R"([{"id":1,"own_dialp":"DP2"}])"};
    // Replaces just the route under test; the other two go on answering as in the first load.
    server->route(Get, paths[load], Outcomes::answer(outcome, goodReplies[load], R"({"status":"error"})"));
    const int boxes = dialogs->seen.size();
    // An ended session is a case of its own: the read stays pending while the client signs in
    // again, so waiting for an idle page here would run into the time-out.
    if (outcome == Outcomes::SessionExpired) {
        expiredReadIsNotTold([this] { page->sltSIPSubscrReload(); });
        QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 2);
        QCOMPARE(page->sipSbsrData->v52Interfaces.value(0), "IF-A");
        QCOMPARE(page->sipSbsrData->dialPlans.value(1), "DP1");
        page->removeObjRest();
        QVERIFY(page->listObjRest.isEmpty());
        return;
    }
    // Pushed before the reload because the box opens from inside the reply handler and needs its
    // answer at once.
    if (outcome != Outcomes::Ok)
        dialogs->push(DialogScript::button(QMessageBox::Ok));
    page->sltSIPSubscrReload();
    // No answer ends with the client's transfer time-out; the reload goes on
    // after it.
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, List) >= 2, 4 * c_rest::TransferTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), 4 * c_rest::TransferTimeoutMs);
    const bool ok = outcome == Outcomes::Ok;
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    // Three rows only if the list itself was the good reply. A failure of any table or of the list
    // leaves the two rows that were loaded first.
    QCOMPARE(table->rowCount(), ok && load == ListLoad ? 3 : 2);
    QCOMPARE(window()->listSubscr.size(), table->rowCount());
    QCOMPARE(page->sipSbsrData->v52Interfaces.value(0), ok && load == InterfacesLoad ? "IF-B" : "IF-A");
    QCOMPARE(page->sipSbsrData->dialPlans.value(1), ok && load == DialPlansLoad ? "DP2" : "DP1");
    QVERIFY(table->isEnabled());
    if (ok) {
        QCOMPARE(dialogs->seen.size(), boxes);
        return;
    }
    // Exactly one more than before: the failure is told once, though the rest of the chain still
    // ran.
    QCOMPARE(dialogs->seen.size(), boxes + 1);
    QCOMPARE(dialogs->seen.last().icon, int(QMessageBox::Critical));
    const char *const told[] = {"The subscriber list could not be loaded",
                                "A table of the gateway could not be loaded: V5.2 interfaces",
                                "A table of the gateway could not be loaded: dial plans"};
    QVERIFY2(dialogs->seen.last().text.startsWith(QLatin1String(told[load])), qPrintable(dialogs->seen.last().text));
}

// The two reads that update rows already shown, against every way each can
// end, with the window on screen: the registrations and the read-back of a
// new subscriber stored under "wait". A good reply updates the rows;
// anything else keeps them as they were and is told once (the end of the
// session as for the reload).
void TestSubscribersPage::everySubscriberReadIsShownOrTold_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("outcome");
    const char *const reads[] = {"registrations GET", "read-back GET"};
    for (int read = 0; read < 2; ++read) {
        for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
            QTest::addRow("%s, %s", reads[read], Outcomes::name(outcome)) << read << outcome;
    }
}

void TestSubscribersPage::everySubscriberReadIsShownOrTold()
{
    QFETCH(int, read);
    QFETCH(int, outcome);
    enum { RegistrationsRead, ReadBack };
    const bool ok = outcome == Outcomes::Ok;
    ServiceList service;
    service.add(1, "101", 0, 1);
    service.add(2, "102", 0, 2);
    // "wait" as the answer to the POST makes the page read the new number back, which is the
    // second read under test.
    service.postReply = R"({"status":"wait"})";
    service.install(server.get());
    reloadFromService();
    window()->show();
    // The commit's own reload comes late, so the read-back is what is seen.
    gatewayForm::Delays delays = page->delays();
    delays.subscrReloadMs = 24 * 3600 * 1000;
    page->setDelays(delays);
    // 103 is the number an Add takes with 102 as its template, so the read-back path is known
    // before the dialog opens.
    const QString path = read == RegistrationsRead ? Registrations : List + "/103";
    // A good read-back is the service's stored subscriber.
    if (read == RegistrationsRead || !ok)
        server->route(Get, path,
                      Outcomes::answer(outcome, R"([{"ph_id":1,"reg":1,"reg_ip":"10.1.1.1"}])",
                                       R"({"status":"error"})"));
    if (read == ReadBack) {
        selectNumber("102");
        dialogs->push(DialogScript::accept());
    }
    // Both ways of starting the read sit in one function, because the expired session has to send
    // it inside expiredReadIsNotTold, between setting up its spy and its checks.
    const auto send = [this, read] {
        if (read == RegistrationsRead)
            page->sltSIPSubscrReg();
        else
            window()->sltButtonAdd();
    };
    if (outcome == Outcomes::SessionExpired) {
        expiredReadIsNotTold(send);
        if (read == RegistrationsRead)
            QVERIFY(!record(1)->reg);
        else
            QCOMPARE(window()->form()->tableWidgetSubscr->item(rowOf("103"), SIPSubscrib::IdColumn)->text().toInt(), 0);
        page->removeObjRest();
        QVERIFY(page->listObjRest.isEmpty());
        return;
    }
    if (!ok)
        dialogs->push(DialogScript::button(QMessageBox::Ok));
    send();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, path) >= 1, TransferWaitMs);
    // No answer ends with the client's transfer time-out.
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), 4 * c_rest::TransferTimeoutMs);
    // Gives a second box or a further request the time to appear before the counts are taken.
    QVERIFY(settled());
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    if (read == RegistrationsRead) {
        QVERIFY(table->isEnabled());
        QCOMPARE(tableNumbers(), (QStringList{"101", "102"}));
        QCOMPARE(record(1)->reg, ok);
        QCOMPARE(table->item(rowOf("101"), 1)->text(), ok ? QStringLiteral("10.1.1.1") : QString());
    } else {
        QCOMPARE(tableNumbers(), (QStringList{"101", "102", "103"}));
        // 500 is the id the service gave the POST; 0 means that the row never learned its id.
        QCOMPARE(table->item(rowOf("103"), SIPSubscrib::IdColumn)->text().toInt(), ok ? 500 : 0);
    }
    const QList<DialogScript::Seen> boxes = notices();
    if (ok) {
        QVERIFY(boxes.isEmpty());
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.last().icon, int(QMessageBox::Critical));
    const char *const told[] = {"The subscriber registrations could not be loaded",
                                "The new subscriber could not be read back from the service"};
    QVERIFY2(boxes.last().text.startsWith(QLatin1String(told[read])), qPrintable(boxes.last().text));
}

// Asking the gateway to read its subscribers again, against every way the
// GET can end: anything but its answer is told once, since the operator
// would otherwise wait for a list that does not change; the end of the
// session once signed in again.
void TestSubscribersPage::readFromGatewayIsToldWhenNotAsked_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
        QTest::addRow("%s", Outcomes::name(outcome)) << outcome;
}

void TestSubscribersPage::readFromGatewayIsToldWhenNotAsked()
{
    QFETCH(int, outcome);
    const QString path = QStringLiteral("/api/devices/rk24/17/read-subscrib");
    server->route(Get, path, Outcomes::answer(outcome, R"({"status":"ok"})", R"({"status":"error"})"));
    // The expired case is left out of the pushed answers below, since no box may open for it.
    const bool expired = outcome == Outcomes::SessionExpired;
    if (outcome != Outcomes::Ok && !expired)
        dialogs->push(DialogScript::button(QMessageBox::Ok));
    const int boxes = dialogs->seen.size();
    page->sltReloadSIPsubscrib();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, path) >= 1, TransferWaitMs);
    // No answer ends with the client's transfer time-out.
    QTRY_VERIFY_WITH_TIMEOUT(page->listObjRest.isEmpty(), 4 * c_rest::TransferTimeoutMs);
    if (expired) {
        QCOMPARE(dialogs->seen.size(), boxes);
        // With an ended session the reading is noted in the client's list of work not done, under
        // the name of the gateway, and no box opens.
        QCOMPARE(rest->unstored().lines(),
                 QStringList{QStringLiteral("\"gw-north\": reading the subscribers from the gateway")});
        return;
    }
    if (outcome == Outcomes::Ok) {
        QCOMPARE(dialogs->seen.size(), boxes);
        return;
    }
    QCOMPARE(dialogs->seen.size(), boxes + 1);
    QCOMPARE(dialogs->seen.last().icon, int(QMessageBox::Critical));
    QCOMPARE(dialogs->seen.last().text, QStringLiteral("The gateway could not be asked to read its subscribers again."));
}

void TestSubscribersPage::retryAsksAgainAfterAPause_data()
{
    QTest::addColumn<bool>("longPause");
    QTest::newRow("after the pause") << false;
    QTest::newRow("not before it") << true;
}

// "retry" asks for the list again after the page's pause, not at once: with
// a pause longer than any test nothing follows the handled reply.
void TestSubscribersPage::retryAsksAgainAfterAPause()
{
    QFETCH(bool, longPause);
    server->route(Get, List, [this](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        // The request is already counted when its reply is made, so the count is 1 for the first
        // GET. That one gets "retry" and later ones get the list.
        r.body = server->count(Get, List) == 1 ? QByteArray(R"({"status":"retry"})") : json(QJsonArray{subscriber(7, "101")});
        return r;
    });
    if (longPause) {
        gatewayForm::Delays delays = page->delays();
        // A day in milliseconds, 86400000, still fits an int.
        delays.subscrRetryMs = 24 * 3600 * 1000;
        page->setDelays(delays);
    }
    page->sltSIPSubscrReload();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, List) >= 1, TransferWaitMs);
    if (longPause) {
        // Once everything is settled, the retry can only be waiting for its long pause: one GET
        // has gone and no record has arrived.
        QVERIFY(settled());
        QCOMPARE(server->count(Get, List), 1);
        QVERIFY(!record(7));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(record(7), TransferWaitMs);
    waitIdle();
}

void TestSubscribersPage::denyShowsTheUserAndClosesTheWindow()
{
    window()->show();
    // Starts at 1, so the 0 checked at the end is the work of the refusal.
    gw.subs_open = 1;
    // The box text ends with the user named in the reply and not with its "error" text.
    server->route(Get, List, 200, R"({"status":"deny","error":"no rights","user":"bob"})");
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    page->sltSIPSubscrReload();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->seen.size(), 1, TransferWaitMs);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("Error"));
    QCOMPARE(dialogs->seen.first().text, QStringLiteral("Access deny! bob"));
    QTRY_VERIFY(!window()->isVisible());
    QCOMPARE(gw.subs_open, quint8(0));
}

void TestSubscribersPage::registrationThatCannotBeReadKeepsTheRow_data()
{
    QTest::addColumn<QByteArray>("reg");        // as sent; empty: no "reg"
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("text") << QByteArray(R"("1")");
    QTest::newRow("fraction") << QByteArray("0.5");
    QTest::newRow("true") << QByteArray("true");
    QTest::newRow("null") << QByteArray("null");
}

// A registration state that cannot be read is not taken for "not
// registered": the row keeps its last state and address; the other
// elements of the reply still count. One log line.
void TestSubscribersPage::registrationThatCannotBeReadKeepsTheRow()
{
    QFETCH(QByteArray, reg);
    load({subscriber(7, "101"), subscriber(8, "102")});
    server->route(Get, Registrations, 200,
                  R"([{"ph_id":7,"reg":1,"reg_ip":"10.1.1.1"},{"ph_id":8,"reg":1,"reg_ip":"10.1.1.2"}])");
    page->sltSIPSubscrReg();
    // Subscriber 8 stands last in the reply, so once it is registered, 7 has been handled too. The
    // null check comes first because the condition is tried many times.
    QTRY_VERIFY_WITH_TIMEOUT(record(8) && record(8)->reg, TransferWaitMs);
    waitIdle();
    // The member is pasted in with its leading comma, so that an empty value leaves valid JSON
    // without "reg".
    const QByteArray member = reg.isEmpty() ? QByteArray() : R"(,"reg":)" + reg;
    server->route(Get, Registrations, 200,
                  R"([{"ph_id":7)" + member + R"(,"reg_ip":"10.9.9.9"},{"ph_id":8,"reg":0}])");
    LogCapture log;
    page->sltSIPSubscrReg();
    // Subscriber 8 changes to not registered in the same reply. That is the sign that the reply
    // was handled, as nothing may change for 7.
    QTRY_VERIFY_WITH_TIMEOUT(!record(8)->reg, TransferWaitMs);
    waitIdle();
    QVERIFY(record(7)->reg);
    // The unreadable element also brings a new address, which must be dropped with it: state and
    // address are kept or replaced together.
    QCOMPARE(record(7)->reg_ip, QStringLiteral("10.1.1.1"));
    const QTableWidgetItem *cell = window()->form()->tableWidgetSubscr->item(record(7)->row, 1);
    QCOMPARE(cell->checkState(), Qt::Checked);
    QCOMPARE(cell->text(), QStringLiteral("10.1.1.1"));
    QCOMPARE(window()->registeredCount(), 1);
    QCOMPARE(log.count(QStringLiteral("could not be read")), 1);
}

void TestSubscribersPage::registrationsUpdateOnlyTheirRows()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    // Id 99 is in no row. It has to be logged and passed over without touching the subscribers
    // shown.
    server->route(Get, Registrations, 200, R"([{"ph_id":7,"reg":1,"reg_ip":"10.1.1.1"},{"ph_id":99,"reg":1}])");
    LogCapture log;
    page->sltSIPSubscrReg();
    QTRY_VERIFY_WITH_TIMEOUT(record(7)->reg, TransferWaitMs);
    waitIdle();
    QCOMPARE(record(7)->reg_ip, QStringLiteral("10.1.1.1"));
    QVERIFY(!record(8)->reg);
    const QTableWidgetItem *cell = window()->form()->tableWidgetSubscr->item(record(7)->row, 1);
    QCOMPARE(cell->checkState(), Qt::Checked);
    QCOMPARE(cell->text(), QStringLiteral("10.1.1.1"));
    QCOMPARE(window()->registeredCount(), 1);
    QCOMPARE(window()->unregisteredCount(), 1);
    QVERIFY(log.contains(QStringLiteral("subsciber add not found phone_id: 99")));

    // A subscriber the list no longer names has no row to tick.
    load({subscriber(8, "102")});
    server->route(Get, Registrations, 200, R"([{"ph_id":7,"reg":1,"reg_ip":"9.9.9.9"}])");
    page->sltSIPSubscrReg();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, Registrations), 2, TransferWaitMs);
    waitIdle();
    QVERIFY(!record(7));
    QCOMPARE(window()->form()->tableWidgetSubscr->item(0, 0)->text(), QStringLiteral("102"));
    QCOMPARE(window()->form()->tableWidgetSubscr->item(0, 1)->checkState(), Qt::Unchecked);
    QCOMPARE(window()->form()->tableWidgetSubscr->item(0, 1)->text(), QString());
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
}

void TestSubscribersPage::portSetsFollowTheInterfaceRange()
{
    // The index is interface + 1, so -1 goes to set 0 and 15 to set 16. Interface 16 would need
    // index 17 and has no set: its port 4 is kept nowhere, while its number still counts among the
    // three.
    load({subscriber(7, "101", 16, 4), subscriber(8, "102", -1, 3), subscriber(9, "103", 15, 2)});
    QCOMPARE(page->setv52Port[0], QSet<qint32>{3});
    QCOMPARE(page->setv52Port[16], QSet<qint32>{2});
    for (std::size_t i = 1; i < 16; ++i)
        QVERIFY(page->setv52Port[i].isEmpty());
    QCOMPARE(page->setSubscribNum.size(), 3);
}

// --- new records --------------------------------------------------------------------------------

void TestSubscribersPage::addTakesTheNextFreeNumberAndPort_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<int>("interf");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("allPortsUsed");
    QTest::addColumn<QString>("newNumber");
    QTest::addColumn<int>("newPort");
    QTest::newRow("99") << "99" << QStringList{} << 0 << 4 << false << "100" << 5;
    // The width is kept: 0099 + 1 is 0100, which is taken, so the result is 0101 with its leading
    // zero.
    QTest::newRow("0099, next taken") << "0099" << QStringList{"0100"} << 0 << 4 << false << "0101" << 5;
    // A template that is not a number gives a count from 1, padded to the three characters of the
    // template.
    QTest::newRow("not a number") << "12a" << QStringList{} << 0 << 4 << false << "001" << 5;
    // 32767 is the highest port, so the search goes on from 0.
    QTest::newRow("port wraps") << "5" << QStringList{} << 1 << 32767 << false << "6" << 0;
    // There is no port set for interface 16, so nothing can be found in use; the port still moves
    // on and wraps.
    QTest::newRow("interface without set") << "5" << QStringList{} << 16 << 32767 << false << "6" << 0;
    // When the search comes round without a free port, the new subscriber keeps the template's
    // port 40.
    QTest::newRow("every port used") << "5" << QStringList{} << 2 << 40 << true << "6" << 40;
}

void TestSubscribersPage::addTakesTheNextFreeNumberAndPort()
{
    QFETCH(QString, number);
    QFETCH(QStringList, taken);
    QFETCH(int, interf);
    QFETCH(int, port);
    QFETCH(bool, allPortsUsed);
    QFETCH(QString, newNumber);
    QFETCH(int, newPort);
    QJsonArray list{subscriber(7, number, interf, port)};
    int id = 20;
    for (const QString &t : taken) {
        // The taken numbers sit on ports from 120 up, so they use up a number without disturbing
        // the expected port 5.
        list.append(subscriber(id, t, 0, 100 + id));
        ++id;
    }
    load(list);
    if (allPortsUsed) {
        // Fills the set with the ports 0 to 32767 (0x8000 = 32768 values), the whole range
        // searched.
        for (int p = 0; p < 0x8000; ++p)
            page->setv52Port[std::size_t(interf + 1)].insert(p);
    }
    // With this set, name and password of the new subscriber are its number; they are not copied
    // from the template.
    page->copySipPassName = true;
    const int rows = window()->form()->tableWidgetSubscr->rowCount();
    page->sltSIPSubscrbAdd(record(7)->row);

    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), rows + 1);
    sipSbscrb *made = window()->listSubscr.last();
    // Id 0 marks a subscriber the service does not know yet. The commit sends such a record as a
    // POST, and deleting it needs no request.
    QCOMPARE(made->phones_id, 0);
    QCOMPARE(made->device_id, 0);
    QCOMPARE(made->sub_number, newNumber);
    QCOMPARE(made->v52_port, newPort);
    QCOMPARE(made->v52_interf, interf);
    QCOMPARE(made->sip_name, newNumber);
    QCOMPARE(made->sip_pass, newNumber);
    QCOMPARE(made->dtmf_mode, QStringLiteral("RFC2833"));
    QCOMPARE(made->row, rows);
    // Number and port are reserved at once, so a second Add before the commit would not take the
    // same ones.
    QVERIFY(page->setSubscribNum.contains(newNumber));
    // Interfaces outside -1 to 15 have no set to look into, and the index would run past the
    // array.
    if (interf >= -1 && interf <= 15)
        QVERIFY(page->setv52Port[std::size_t(interf + 1)].contains(newPort));
    QCOMPARE(window()->addDialog()->currentSubscriber(), made);
    QCOMPARE(window()->form()->tableWidgetSubscr->currentRow(), rows);
}

void TestSubscribersPage::addWithoutTemplateKeepsTheDefaults()
{
    load({subscriber(7, "736")});
    page->copySipPassName = false;
    window()->form()->tableWidgetSubscr->clearSelection();
    // Row 5 does not exist in a table of one row, so there is no template and the record keeps its
    // defaults. The loaded subscriber has the default number already: without a template no free
    // number is looked for.
    page->sltSIPSubscrbAdd(5);      // no record in that row
    sipSbscrb *made = window()->listSubscr.last();
    QCOMPARE(made->sub_number, QStringLiteral("736"));   // even though taken
    QCOMPARE(made->sip_name, QStringLiteral("736"));
    QCOMPARE(made->dtmf_mode, QString(QChar(1)));
    QCOMPARE(made->v52_port, 1);
}

// --- commit ----------------------------------------------------------------------------------------

void TestSubscribersPage::deletionsGoOneAfterAnother()
{
    load({subscriber(7, "101", 0, 1), subscriber(8, "102", 0, 2), subscriber(9, "103", 0, 3)});
    // Each id gets a route on both paths, so the order of the deletions and the choice of path are
    // the page's own and not forced by the replies.
    for (int id : {7, 8, 9}) {
        server->route(Delete, List + "/" + QString::number(id), 200, R"({"status":"ok"})");
        server->route(Delete, SaveList + "/" + QString::number(id), 200, R"({"status":"ok","last":"yes"})");
    }
    server->clearRequests();
    SIPSubscrib *w = window();
    w->enableControl(false);
    // The queue holds record keys and not rows, because rows move when the table is sorted or
    // reloaded.
    w->listDelKey = {record(7)->key, record(8)->key, record(9)->key};
    w->flgDel = true;
    // Takes the rows, numbers and ports away at once and moves the records to listDelSubscr.
    // Nothing is sent until sltSIPSubscrbChg runs.
    page->sltSIPSubscrbDel();
    QCOMPARE(page->listDelSubscr.size(), 3);
    QVERIFY(w->listSubscr.isEmpty());
    QCOMPARE(w->form()->tableWidgetSubscr->rowCount(), 0);
    QVERIFY(page->setSubscribNum.isEmpty());
    QVERIFY(page->setv52Port[1].isEmpty());
    // The records still count here although their rows are gone; they are freed when the service
    // has confirmed them.
    const int records = page->subscriberRecordCount();
    server->route(Get, List, 200, "[]");            // the service has them no more

    page->sltSIPSubscrbChg();
    // Three DELETEs and the three GETs of the reload make six.
    QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), 6, TransferWaitMs);     // and the reload that ends the commit
    waitIdle();
    QStringList paths;
    for (const FakeRestServer::Request &r : server->requests().mid(0, 3))
        paths << r.method + " " + r.path;
    // Newest row first; the last of the queue goes to save-subscrib.
    QCOMPARE(paths, (QStringList{"DELETE " + List + "/9", "DELETE " + List + "/8", "DELETE " + SaveList + "/7"}));
    QCOMPARE(page->subscriberRecordCount(), records - 3);    // freed once confirmed
    QVERIFY(!w->flgDel);
    // True means no deletion is awaiting its reply, so the next commit may send one.
    QVERIFY(page->flgDelReady);
    QCOMPARE(server->requests().at(3).path, Interfaces);     // deletions alone end with a reload
    QVERIFY(w->form()->tableWidgetSubscr->isEnabled());
}

void TestSubscribersPage::rowsNeverSentNeedNoRequest()
{
    load({subscriber(7, "101")});
    page->sltSIPSubscrbAdd(0);
    server->clearRequests();
    // Counts the record just added as well, so one less afterwards shows that the deletion freed
    // it at once.
    const int records = page->subscriberRecordCount();
    window()->listDelKey = {window()->listSubscr.last()->key};
    page->sltSIPSubscrbDel();
    // A record that was never sent has nothing to delete on the service, so it does not enter the
    // queue, and the commit below finds no work.
    QVERIFY(page->listDelSubscr.isEmpty());
    QCOMPARE(page->subscriberRecordCount(), records - 1);
    page->sltSIPSubscrbChg();
    QVERIFY(settled());
    QVERIFY(server->requests().isEmpty());
}

void TestSubscribersPage::changesCarryNosaveUntilTheLast()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    server->route(Put, List + "/7", 200, R"({"status":"ok"})");
    server->route(Put, List + "/8", 200, R"({"status":"ok"})");
    server->route(Post, List, 200, R"({"status":"ok"})");
    page->sltSIPSubscrbAdd(0);
    sipSbscrb *made = window()->listSubscr.last();
    // A password that occurs nowhere else, so the search of the whole log below cannot hit
    // anything by chance.
    made->sip_pass = QStringLiteral("hush-hush");
    server->clearRequests();
    SIPSubscrib *w = window();
    // The new record is last, so one commit covers changes that wait behind others and a POST that
    // ends it.
    w->listChgKey = {record(8)->key, record(7)->key, made->key};
    w->listPhId = {8, 7};
    LogCapture log;
    page->sltSIPSubscrbChg();
    // The list of ids being edited is emptied when the commit starts and does not wait for the
    // replies.
    QVERIFY(w->listPhId.isEmpty());
    // The changes, in the order they went (the reload that follows the
    // last may arrive before it).
    const auto changes = [this] {
        QList<FakeRestServer::Request> sent;
        for (const FakeRestServer::Request &r : server->requests())
            if (r.method != Get)
                sent << r;
        return sent;
    };
    QTRY_COMPARE_WITH_TIMEOUT(changes().size(), 3, TransferWaitMs);
    QCOMPARE(changes().at(0).method + changes().at(0).path, Put + List + "/8");
    QCOMPARE(changes().at(1).method + changes().at(1).path, Put + List + "/7");
    QCOMPARE(changes().at(2).method + changes().at(2).path, Post + List);
    // The first two bodies carry nosave true and the last false, so of the three changes the last
    // alone is sent without the mark.
    QCOMPARE(bodyOf(changes().at(0)).value("nosave").toBool(), true);
    QCOMPARE(bodyOf(changes().at(1)).value("nosave").toBool(), true);
    const QJsonObject last = bodyOf(changes().at(2));
    QCOMPARE(last.value("nosave").toBool(), false);
    // Seventeen: thirteen fields of the subscriber, its phones_id, and device_id, gateway_IP and
    // nosave. The registration state and its address are not sent, as they are not the operator's
    // to change.
    QCOMPARE(last.size(), 17);
    QCOMPARE(last.value("device_id").toInt(), 17);
    QCOMPARE(last.value("phones_id").toInt(), 0);
    QCOMPARE(last.value("gateway_IP").toString(), QStringLiteral("192.0.2.10"));
    QCOMPARE(last.value("sip_pass").toString(), QStringLiteral("hush-hush"));
    QVERIFY(!last.contains("reg_ip"));
    QVERIFY(!log.all().contains(QStringLiteral("hush-hush")));
    QVERIFY(log.contains(QStringLiteral("prepJSONSubscrib")));

    // The list reloads after the last change left.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, Interfaces), 1, TransferWaitMs);
    waitIdle();
}

void TestSubscribersPage::commitWaitsItsPauses_data()
{
    QTest::addColumn<bool>("longStep");
    QTest::addColumn<int>("sent");          // requests by the time all is answered
    QTest::newRow("the next change after the step pause") << true << 1;
    QTest::newRow("the reload after the reload pause") << false << 2;
}

// The changes of a commit go out one pause apart, and the reload a pause
// after the last: with a pause longer than any test, nothing follows the
// handled reply it waits after.
void TestSubscribersPage::commitWaitsItsPauses()
{
    QFETCH(bool, longStep);
    QFETCH(int, sent);
    load({subscriber(7, "101"), subscriber(8, "102")});
    server->route(Put, List + "/7", 200, R"({"status":"ok"})");
    server->route(Put, List + "/8", 200, R"({"status":"ok"})");
    // One of the two pauses becomes a day. The request count then shows where the commit stops:
    // after one PUT with a long step pause, after two PUTs with a long reload pause.
    gatewayForm::Delays delays = page->delays();
    (longStep ? delays.subscrStepMs : delays.subscrReloadMs) = 24 * 3600 * 1000;
    page->setDelays(delays);
    server->clearRequests();
    // 102 is first in the queue, so with the long step pause it is stored and 101 is the change
    // left waiting.
    window()->listChgKey = {record(8)->key, record(7)->key};
    window()->listPhId = {8, 7};
    page->sltSIPSubscrbChg();
    QTRY_COMPARE_WITH_TIMEOUT(server->requests().size(), sent, TransferWaitMs);
    QVERIFY(settled());
    QCOMPARE(server->requests().size(), sent);
    // The interfaces are the first GET of a reload, so none of them means that no reload has
    // started.
    QCOMPARE(server->count(Get, Interfaces), 0);
    if (!longStep)
        return;
    // The change still waiting for its pause is told when the page goes;
    // the one stored is not.
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    // Taking the page down gives up the waiting change; the notice opens afterwards through the
    // event loop.
    page->removeObjRest();
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, TransferWaitMs);
    const QString text = notices().first().text;
    QVERIFY2(text.contains(QStringLiteral("101: change not sent")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("102")), qPrintable(text));
}

void TestSubscribersPage::deletionAnsweredRetryGoesOn()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    // The newest row goes first, so 8 is the one answered "retry" and 7 follows as the last, on
    // the save path.
    server->route(Delete, List + "/8", 200, R"({"status":"retry"})");
    server->route(Delete, SaveList + "/7", 200, R"({"status":"ok","last":"yes"})");
    server->clearRequests();
    // Set after the earlier requests were cleared: the list count starts at 0, and the reload
    // finds 8 still on the service.
    server->route(Get, List, 200, json(QJsonArray{subscriber(8, "102")}));     // 8 is still there
    window()->listDelKey = {record(7)->key, record(8)->key};
    page->sltSIPSubscrbDel();
    dialogs->push(DialogScript::button(QMessageBox::Ok));   // 102 was not deleted
    page->sltSIPSubscrbChg();
    QTRY_VERIFY_WITH_TIMEOUT(server->requests().size() >= 2, TransferWaitMs);
    QCOMPARE(server->requests().at(1).path, SaveList + "/7");
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->seen.size(), 1, TransferWaitMs);
    QVERIFY(dialogs->seen.first().text.contains(QStringLiteral("102")));
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 1, TransferWaitMs);              // the reload
    waitIdle();
    // Not repeated; the reload shows the service's list again.
    QCOMPARE(server->count(Delete, List + "/8"), 1);
    // The confirmed record 7 is freed and the reload brings 8 back, which leaves one record.
    QCOMPARE(page->subscriberRecordCount(), 1);
    QVERIFY(record(8));
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
}

void TestSubscribersPage::refusalDropsTheQueueAndReloads_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("PUT denied") << Put << QByteArray(R"({"status":"denied"})");
    // A refusal can also come as status "error" with "denied" as its text; both forms must end the
    // commit alike.
    QTest::newRow("POST denied") << Post << QByteArray(R"({"status":"error","error":"denied"})");
    QTest::newRow("DELETE denied") << Delete << QByteArray(R"({"status":"denied"})");
    QTest::newRow("DELETE norole") << Delete << QByteArray(R"({"status":"norole"})");
}

void TestSubscribersPage::refusalDropsTheQueueAndReloads()
{
    QFETCH(QString, method);
    QFETCH(QByteArray, reply);
    load({subscriber(7, "101"), subscriber(8, "102"), subscriber(9, "103")});
    server->route(Put, List + "/7", 200, reply);
    server->route(Post, List, 200, reply);
    server->route(Delete, List + "/9", 200, reply);
    SIPSubscrib *w = window();
    if (method == Delete) {
        // A second entry is queued behind the refused one in all branches. The request count at
        // the end shows that it was dropped and not sent.
        w->listDelKey = {record(8)->key, record(9)->key};     // 9 goes first, 8 waits behind it
        w->flgDel = true;
        page->sltSIPSubscrbDel();
    } else if (method == Post) {
        page->sltSIPSubscrbAdd(0);
        w->listChgKey = {w->listSubscr.last()->key, record(8)->key};
    } else {
        w->listChgKey = {record(7)->key, record(8)->key};
    }
    // Filled by hand to show that the refusal clears the edited ids too.
    w->listPhId = {7, 8};
    server->clearRequests();
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    page->sltSIPSubscrbChg();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->seen.size(), 1, TransferWaitMs);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("Error"));
    QCOMPARE(dialogs->seen.first().text, QStringLiteral("Access denied"));
    QVERIFY(page->listDelSubscr.isEmpty());
    QVERIFY(w->listChgKey.isEmpty());
    QVERIFY(w->listPhId.isEmpty());
    QVERIFY(!w->flgDel);
    QVERIFY(page->flgDelReady);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, Interfaces), 1, TransferWaitMs);     // the reload
    waitIdle();
    // One refused write plus interfaces, dial plans and list make four.
    QCOMPARE(server->requests().size(), 4);              // the refused one and the load chain
}

void TestSubscribersPage::postWaitReadsTheNumberBack()
{
    load({subscriber(7, "101")});
    server->route(Post, List, 200, R"({"status":"wait"})");
    // The read-back reply holds a known subscriber besides the new one, and the new record must
    // still come to have id 8.
    server->route(Get, List + "/102", 200, json(QJsonArray{subscriber(7, "101"), subscriber(8, "102")}));
    server->route(Put, List + "/7", 200, R"({"status":"ok"})");
    page->sltSIPSubscrbAdd(0);
    // The new subscriber goes first, with a change to 101 behind it: the read-back must not end
    // the commit before that change is sent.
    window()->listChgKey = {window()->listSubscr.last()->key, record(7)->key};
    page->sltSIPSubscrbChg();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List + "/102"), 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(record(8), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/7"), 1, TransferWaitMs);    // the change behind it goes on
    waitIdle();
}

void TestSubscribersPage::postErrorShowsTheBox()
{
    // A refused new subscriber does not hold back the change queued behind
    // it; it is told, with the service's reason, once the commit is through.
    load({subscriber(7, "101")});
    server->route(Post, List, 200, R"({"status":"error","error":"duplicate"})");
    server->route(Put, List + "/7", 200, R"({"status":"ok"})");
    page->sltSIPSubscrbAdd(0);
    window()->listChgKey = {window()->listSubscr.last()->key, record(7)->key};
    // Discard gives up the refused change and lets the service's list replace what is shown.
    dialogs->push(DialogScript::button(QMessageBox::Discard));
    LogCapture log;
    page->sltSIPSubscrbChg();
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->seen.size(), 1, TransferWaitMs);
    // The PUT has already gone when the box is seen, so the error did not stop the queue.
    QCOMPARE(server->count(Put, List + "/7"), 1);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("Error"));
    QVERIFY2(dialogs->seen.first().text.contains(QStringLiteral("102 (new): refused (error: duplicate)")),
             qPrintable(dialogs->seen.first().text));
    QVERIFY(log.contains(QStringLiteral("ERROR \"duplicate\"")));
    QVERIFY(window()->listChgKey.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);      // Discard: the service's list
    waitIdle();
    QCOMPARE(dialogs->seen.size(), 1);
}

void TestSubscribersPage::stepWhileADeleteIsOutstandingSendsNothing()
{
    load({subscriber(7, "101"), subscriber(8, "102")});
    FakeRestServer::Response slow;
    slow.body = R"({"status":"ok"})";
    // 300 ms keeps the first DELETE unanswered while the calls below are made.
    slow.delayMs = 300;
    server->route(Delete, List + "/8", slow);
    server->route(Delete, SaveList + "/7", 200, R"({"status":"ok","last":"yes"})");
    window()->listDelKey = {record(7)->key, record(8)->key};
    page->sltSIPSubscrbDel();
    server->clearRequests();
    page->sltSIPSubscrbChg();
    // False while a DELETE waits for its reply. This flag is what keeps the two extra calls from
    // sending the next deletion too early or twice.
    QVERIFY(!page->flgDelReady);
    page->sltSIPSubscrbChg();
    page->sltSIPSubscrbChg();
    // The calls made while the first reply is awaited sent nothing.
    QCOMPARE(repliesAwaited(rest->networkManager()), 1);
    QTRY_VERIFY_WITH_TIMEOUT(server->requests().size() >= 2, TransferWaitMs);         // the next one after the reply
    QCOMPARE(server->requests().at(1).path, SaveList + "/7");
    waitIdle();
}

void TestSubscribersPage::addAcceptedEndToEnd()
{
    load({subscriber(7, "101", 0, 1)});
    window()->show();
    // A route with a function as its reply; its answer is the same for each POST.
    server->route(Post, List, [](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = R"({"status":"ok"})";
        return r;
    });
    // The service now has the new subscriber.
    QJsonArray after{subscriber(7, "101", 0, 1), subscriber(30, "102", 0, 2)};
    // Changed after the first load, so that the page starts with one subscriber and the reload
    // that ends the commit finds two.
    server->route(Get, List, 200, json(after));
    window()->form()->tableWidgetSubscr->selectRow(0);
    dialogs->push([](QDialog *d) {
        d->accept();
        return d->result();
    });
    window()->sltButtonAdd();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Post, List), 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests(Post, List).first());
    QCOMPARE(body.value("sub_number").toString(), QStringLiteral("102"));
    // The template uses port 1 of the same interface, so the next free one is 2.
    QCOMPARE(body.value("v52_port").toInt(), 2);
    QCOMPARE(body.value("nosave").toBool(), false);
    // The table is locked while the commit runs and opens again with the reload, which is checked
    // below.
    QVERIFY(!window()->form()->tableWidgetSubscr->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(record(30), TransferWaitMs);
    waitIdle();
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 2);
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());
    QVERIFY(!window()->flgAdd);
}

void TestSubscribersPage::addCancelledSendsNothing()
{
    load({subscriber(7, "101", 0, 1)});
    window()->form()->tableWidgetSubscr->clearSelection();
    server->clearRequests();
    dialogs->push(DialogScript::reject());
    window()->sltButtonAdd();
    // The Add had put in a row and a record before the dialog opened; cancelling takes both out
    // again, along with anything it reserved.
    QCOMPARE(window()->form()->tableWidgetSubscr->rowCount(), 1);
    QCOMPARE(window()->listSubscr.size(), 1);
    QVERIFY(!page->setSubscribNum.contains(QStringLiteral("102")));
    QVERIFY(!page->setv52Port[1].contains(2));
    QVERIFY(!window()->flgDel);           // nothing is being committed
    QVERIFY(!window()->flgAdd);
    // Nothing may follow later either, so the pauses are waited out before the request list is
    // judged.
    QVERIFY(settled());
    QVERIFY(server->requests().isEmpty());
}

void TestSubscribersPage::editEndedByAnotherUsersLock()
{
    load({subscriber(7, "101"), subscriber(12, "112")});
    window()->form()->tableWidgetSubscr->setCurrentCell(record(12)->row, 0);
    QStringList lockList;
    // The answers are used in the order they were pushed: this one is for the edit dialog, the
    // next for the notice that opens while the edit is still running.
    dialogs->push(DialogScript::during(
        [&](QDialog *d) {
            d->show();
            // While the edit is open, the lock request names the id being edited, here the single
            // 12.
            lockList << QString::fromUtf8(QJsonDocument(page->getLockSubs()).toJson(QJsonDocument::Compact));
            window()->showLockSubscr(12);   // the lock reply "lock"
        },
        [](QDialog *d) { return d->result(); }));
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    window()->sltButtonEdit();
    QCOMPARE(lockList, QStringList{"[12]"});
    QCOMPARE(dialogs->seen.size(), 2);
    QVERIFY(dialogs->seen.at(1).text.contains(QStringLiteral("'112'")));
    // An edit ended by a lock leaves nothing queued, so a later commit would not send it.
    QVERIFY(window()->listPhId.isEmpty());
    QVERIFY(window()->listChgKey.isEmpty());
}

void TestSubscribersPage::reloadReturnsToTheRememberedSubscriber()
{
    window()->show();
    // The window has to be the active one before the current row is moved and compared.
    QVERIFY(QTest::qWaitForWindowActive(window()));
    load({subscriber(7, "101"), subscriber(8, "102"), subscriber(9, "103")});
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    table->setCurrentCell(record(9)->row, 0);
    // Remembers the current subscriber and starts the reload; afterwards its row is looked up
    // again.
    window()->sltButtonReload();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    QCOMPARE(table->currentRow(), record(9)->row);
    // The remembered subscriber is gone: back to the first row.
    table->setCurrentCell(record(8)->row, 0);
    load({subscriber(7, "101"), subscriber(9, "103")});
    window()->sltButtonReload();
    // Four list GETs: one for each of the two loads and one for each press of the button.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 4, TransferWaitMs);
    waitIdle();
    QCOMPARE(table->currentRow(), 0);
}

// --- the subscriber the operator chose --------------------------------------------------------------

void TestSubscribersPage::reloadFromService()
{
    const int before = server->count(Get, List);
    page->sltSIPSubscrReload();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, List) > before, TransferWaitMs);
    waitIdle();
}

// Looks the number up in column 0 and gives -1 if no row has it. Tests call it anew after each
// reload or sort, as a row found earlier may belong to another subscriber by then.
int TestSubscribersPage::rowOf(const QString &number) const
{
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == number)
            return r;
    }
    return -1;
}

QStringList TestSubscribersPage::tableNumbers() const
{
    QStringList numbers;
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    // Rows hidden by a filter are read as well, so the result is the content of the table and not
    // what is visible.
    for (int r = 0; r < table->rowCount(); ++r)
        numbers << table->item(r, 0)->text();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// In the order of arrival, so that last() gives the DELETE expected on the save path.
QList<FakeRestServer::Request> TestSubscribersPage::deletes() const
{
    QList<FakeRestServer::Request> out;
    for (const FakeRestServer::Request &r : server->requests()) {
        if (r.method == Delete)
            out << r;
    }
    return out;
}

QStringList TestSubscribersPage::deletedNumbers(const QMap<int, QString> &byId) const
{
    QStringList numbers;
    // An id missing from the map gives an empty text, which makes the comparison fail instead of
    // hiding a stray deletion.
    for (const FakeRestServer::Request &r : deletes())
        numbers << byId.value(r.path.section(QLatin1Char('/'), -1).toInt());
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void TestSubscribersPage::answerDeleteYes()
{
    // Only queues the answer: it has to be called before sltButtonDel, which opens the question
    // and returns after it has been answered.
    dialogs->push(DialogScript::during(
        [this](QDialog *d) {
            d->show();
            window()->setWaitLock(false);       // the lock reply "ok"
        },
        DialogScript::button(QMessageBox::Yes)));
}

void TestSubscribersPage::selectNumber(const QString &number)
{
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    const int row = rowOf(number);
    // If the number is not shown, this returns from the helper with nothing selected, and the test
    // is marked as failed.
    QVERIFY(row >= 0);
    // Sets both the current cell and the selection, so a slot finds the same subscriber whichever
    // of the two it reads.
    table->setCurrentCell(row, 0);
    table->selectRow(row);
}

void TestSubscribersPage::useTables(bool programTables)
{
    // The program-wide tables are handed over at once, whereas the gateway's tables are just
    // routes here and arrive with the next reload. So this is called before the first one.
    if (programTables)
        page->setConstSIPSubscribDATA(&progTables);
    server->route(Get, Interfaces, 200, R"([{"id":0,"interf":"IF-A"},{"id":1,"interf":"IF-B"}])");
    server->route(Get, DialPlans, 200, R"([{"id":1,"own_dialp":"DP1"}])");
}

void TestSubscribersPage::edit(const QString &number, const Change &change, bool accept)
{
    selectNumber(number);
    // The answer keeps its own copies of the function and the flag. It runs inside sltButtonEdit:
    // lock granted, fields changed, then the Ok button is asked whether the result may be
    // accepted.
    dialogs->push([this, change, accept](QDialog *d) {
        window()->setWaitLock(false);
        change(window()->addDialog()->form());
        // Read after the change on purpose. If the dialog has disabled Ok, the edit is cancelled
        // as an operator would have to do, and tests check that nothing was sent.
        const bool ok = window()->addDialog()->form()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled();
        if (accept && ok)
            d->accept();
        else
            d->reject();
        return d->result();
    });
    window()->sltButtonEdit();
}

void TestSubscribersPage::deleteTakesTheVisibleSelection_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QStringList>("deleted");
    QStringList tens;
    for (int n = 520; n <= 529; ++n)
        tens << QString::number(n);
    QStringList twenty;
    for (int n = 500; n < 520; ++n)
        twenty << QString::number(n);
    // All thirty rows are selected while the filter shows ten; just those ten may go.
    QTest::newRow("filter 52, all selected") << "52" << 0 << 29 << tens;
    // The filter shows 500 to 509. Rows 3 to 12 hold 503 to 512, and since 510 to 512 are hidden,
    // seven subscribers are left.
    QTest::newRow("filter 50, rows 3 to 12") << "50" << 3 << 12
                                             << QStringList{"503", "504", "505", "506", "507", "508", "509"};
    // Twenty-five rows are selected but the first twenty are deleted: one deletion takes at most
    // twenty.
    QTest::newRow("no filter, 25 selected") << "" << 0 << 24 << twenty;
}

void TestSubscribersPage::deleteTakesTheVisibleSelection()
{
    QFETCH(QString, filter);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QStringList, deleted);
    ServiceList service;
    // Ids start at 100 and numbers at 500, so an id taken for a number would show up at once.
    for (int i = 0; i < 30; ++i)
        service.add(100 + i, QString::number(500 + i), 0, i + 1);
    service.install(server.get());
    reloadFromService();
    const QStringList before = service.numbers();
    const QMap<int, QString> byId = service.byId();
    window()->form()->lineEditNumber->setText(filter);
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    table->setRangeSelected(QTableWidgetSelectionRange(first, 0, last, SIPSubscrib::Columns - 1), true);
    server->clearRequests();

    answerDeleteYes();
    window()->sltButtonDel();
    QCOMPARE(dialogs->seen.size(), 1);
    // The question names exactly what goes...
    QStringList asked;
    // Picks the three-digit numbers starting with 5 out of the question text; the word boundaries
    // keep it from matching inside longer digits.
    QRegularExpressionMatchIterator it = QRegularExpression("\\b5\\d\\d\\b").globalMatch(dialogs->seen.first().text);
    while (it.hasNext())
        asked << it.next().captured();
    std::sort(asked.begin(), asked.end());
    QCOMPARE(asked, deleted);
    QStringList kept = before;
    for (const QString &n : deleted)
        kept.removeAll(n);
    // The rows are gone before a DELETE has been answered. The comparison after the reload shows
    // that the service agrees.
    QCOMPARE(tableNumbers(), kept);
    // ...and exactly that reaches the service, the last on the save path.
    QTRY_COMPARE_WITH_TIMEOUT(deletes().size(), deleted.size(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 1, TransferWaitMs);       // the reload that ends the commit
    waitIdle();
    QCOMPARE(deletedNumbers(byId), deleted);
    QVERIFY(deletes().last().path.startsWith(SaveList));
    QCOMPARE(service.numbers(), kept);
    QCOMPARE(tableNumbers(), kept);
    QVERIFY(table->isEnabled());
}

void TestSubscribersPage::deleteQueuesTheChosenSubscribers_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("descending");
    // The row names give the ids, 106 and 103, and the data the numbers, 506 and 503. The order of
    // the clicks varies because a selection need not be in row order.
    QTest::newRow("106, then Ctrl 103") << QStringList{"506", "503"} << false;
    QTest::newRow("103, then Ctrl 106") << QStringList{"503", "506"} << false;
    QTest::newRow("101, Ctrl 104, Ctrl 108") << QStringList{"501", "504", "508"} << false;
    QTest::newRow("sorted descending: 106, then Ctrl 103") << QStringList{"506", "503"} << true;
}

void TestSubscribersPage::deleteQueuesTheChosenSubscribers()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, descending);
    ServiceList service;
    for (int i = 1; i <= 8; ++i)
        service.add(100 + i, QString::number(500 + i), 0, i);
    service.install(server.get());
    reloadFromService();
    const QStringList before = service.numbers();
    const QMap<int, QString> byId = service.byId();
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    if (descending) {
        // Sets the indicator and then calls the header slot, which does the sorting; row and id
        // order run opposite ways afterwards.
        table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
        window()->headerSort(0);
    }
    table->clearSelection();
    for (const QString &number : clicks) {      // each click adds one row, as Ctrl-click does
        const int row = rowOf(number);
        table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, SIPSubscrib::Columns - 1), true);
    }
    server->clearRequests();
    answerDeleteYes();
    window()->sltButtonDel();

    // The clicks are sorted to compare with deletedNumbers: which subscribers went matters here,
    // and not in which order.
    QStringList deleted = clicks;
    std::sort(deleted.begin(), deleted.end());
    QStringList kept = before;
    for (const QString &n : deleted)
        kept.removeAll(n);
    QCOMPARE(tableNumbers(), kept);
    QTRY_COMPARE_WITH_TIMEOUT(deletes().size(), clicks.size(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 1, TransferWaitMs);
    waitIdle();
    QCOMPARE(deletedNumbers(byId), deleted);
    QCOMPARE(service.numbers(), kept);
    QCOMPARE(tableNumbers(), kept);
}

void TestSubscribersPage::dialogSurvivesAResort_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("method");        // empty: nothing is sent
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("number");
    QTest::newRow("edit accepted") << false << true << Put << List + "/1" << "101";
    QTest::newRow("edit cancelled") << false << false << QString() << QString() << QString();
    QTest::newRow("add accepted") << true << true << Post << List << "104";
    QTest::newRow("add cancelled") << true << false << QString() << QString() << QString();
}

void TestSubscribersPage::dialogSurvivesAResort()
{
    QFETCH(bool, add);
    QFETCH(bool, accept);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, number);
    ServiceList service;
    service.add(1, "101", 0, 1);
    service.add(2, "102", 0, 2);
    service.add(3, "103", 0, 3);
    service.install(server.get());
    reloadFromService();
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    // Sorted by registration, so a subscriber that registers changes its place while the others
    // stay unregistered.
    table->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);     // "Reg., IP Addr"
    window()->headerSort(1);
    selectNumber("101");
    const int rowBefore = rowOf("101");
    // While the dialog is open, 101 registers and the table resorts.
    server->route(Get, Registrations, 200, R"([{"ph_id":1,"reg":1,"reg_ip":"10.1.1.1"}])");
    int rowDuring = -1;
    bool registered = false;
    // Runs while the dialog is open: it asks for the registrations and lets the event loop turn
    // until 101 is registered, so the table is sorted again beneath the dialog.
    dialogs->push([&](QDialog *d) {
        window()->setWaitLock(false);
        page->sltSIPSubscrReg();
        registered = QTest::qWaitFor([this] { return record(1)->reg; }, TransferWaitMs);
        rowDuring = rowOf("101");
        window()->addDialog()->form()->lineEdit_name->setText(QStringLiteral("after resort"));
        if (accept)
            d->accept();
        else
            d->reject();
        return d->result();
    });
    // Done before the slot, so the counts below cover the requests of this edit or Add alone.
    server->clearRequests();
    if (add)
        window()->sltButtonAdd();
    else
        window()->sltButtonEdit();
    QVERIFY(registered);
    // Proves that the row really moved; otherwise the test would pass without having tried the
    // case.
    QVERIFY(rowDuring != rowBefore);

    QVERIFY(deletes().isEmpty());
    if (method.isEmpty()) {
        // For a cancelled dialog the requests seen may be reads, but no write may follow, not even
        // after the pauses.
        QVERIFY(settled());
        for (const FakeRestServer::Request &r : server->requests())
            QCOMPARE(r.method, Get);
        QCOMPARE(tableNumbers(), (QStringList{"101", "102", "103"}));
        QCOMPARE(window()->listSubscr.size(), 3);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->count(method, path), 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests(method, path).first());
    QCOMPARE(body.value("sub_number").toString(), number);
    // The name typed after the sorting must arrive with the right subscriber, which it would not
    // if the dialog worked by row number.
    QCOMPARE(body.value("sip_name").toString(), QStringLiteral("after resort"));
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 1, TransferWaitMs);
    waitIdle();
    QCOMPARE(service.subscribers.size(), add ? 4 : 3);
    QCOMPARE(tableNumbers(), service.numbers());
}

void TestSubscribersPage::untouchedEditSendsWhatWasRead_data()
{
    QTest::addColumn<bool>("programTables");
    QTest::addColumn<QJsonObject>("read");
    QTest::addColumn<bool>("editAnotherFirst");
    QTest::newRow("no program tables (SFP converter)") << false << QJsonObject() << false;
    QTest::newRow("no program tables, after another edit") << false << QJsonObject() << true;
    QTest::newRow("ids missing from their tables, after another edit")
        << true
        << QJsonObject{{"dialplan", 7}, {"v52_interf", 9}, {"v52_cid", 9}, {"dtmf_mode", "X-mode"}, {"fax_mode", "X-fax"}}
        << true;
    // Both ports lie outside what their spin boxes take. An untouched field must send the 0 and
    // the 40000 back and not the nearest value it can show.
    QTest::newRow("ports outside their fields") << true << QJsonObject{{"sip_port", 0}, {"v52_port", 40000}} << false;
    QTest::newRow("everything in its table") << true << QJsonObject{{"v52_cid", 3}, {"dialplan", 1}} << true;
}

void TestSubscribersPage::untouchedEditSendsWhatWasRead()
{
    QFETCH(bool, programTables);
    QFETCH(QJsonObject, read);
    QFETCH(bool, editAnotherFirst);
    useTables(programTables);
    ServiceList service;
    QJsonObject element = subscriber(1, "101", 0, 1);
    // Lays the row's members over the usual subscriber; the result is both what the service sends
    // and what the PUT is compared with.
    for (auto it = read.begin(); it != read.end(); ++it)
        element.insert(it.key(), it.value());
    service.subscribers.insert(1, element);
    service.add(2, "102", 0, 2);
    service.install(server.get());
    reloadFromService();

    if (editAnotherFirst) {
        // The dialog's lists stand on other items afterwards.
        edit("102", [](Ui_AddSubscibers *ui) {
            ui->comboBoxV52Interf->setCurrentIndex(ui->comboBoxV52Interf->findText("IF-B"));
            ui->comboBoxDialplan->setCurrentIndex(ui->comboBoxDialplan->findText("DP1"));
            // The last item, or -1 when the combo is empty, as it is without the program tables.
            ui->comboBoxV52CID->setCurrentIndex(ui->comboBoxV52CID->count() - 1);
            ui->comboBox_dtmfmode->setCurrentIndex(ui->comboBox_dtmfmode->count() - 1);
            ui->comboBox_faxmode->setCurrentIndex(ui->comboBox_faxmode->count() - 1);
        });
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/2"), 1, TransferWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
        waitIdle();
    }
    // Changes nothing and accepts, so any difference in the PUT comes from the dialog itself.
    edit("101", [](Ui_AddSubscibers *) {});
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests(Put, List + "/1").first());
    // The thirteen fields a change carries for the subscriber; value() compares the JSON type as
    // well, so a number sent back as text would fail.
    for (const char *key : {"sub_number", "dialplan", "binded_ip", "sip_port", "v52_interf", "v52_port", "v52_cid",
                            "sip_name", "sip_pass", "dtmf_mode", "dtmf_payl", "fax_mode", "voice_codec"})
        QCOMPARE(body.value(key), element.value(key));
    // One list GET for the first load and one after each commit.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), editAnotherFirst ? 3 : 2, TransferWaitMs);
    waitIdle();
    // Takes the pointer to the fixture's tables away from the page before the test ends.
    page->setConstSIPSubscribDATA(nullptr);
}

namespace {

// A number field of a subscriber as the window and the dialog show it, and
// how the operator sets it.
struct NumberField
{
    const char *key;
    int column;                                         // of the table
    std::function<bool(Ui_AddSubscibers *)> unknown;    // the dialog shows it as unknown
    std::function<void(Ui_AddSubscibers *)> set;        // the operator sets it...
    int value;                                          // ...to this
};

bool comboUnknown(const QComboBox *combo)
{
    // Needs both: no current item, and the placeholder that is shown in its place. An index of -1
    // alone would also fit an id that was read but is in no table.
    return combo->currentIndex() == -1 && combo->placeholderText() == QLatin1String("unknown");
}

const QList<NumberField> &numberFields()
{
    // Built once and kept for the whole run. The data function stores positions in this list, and
    // the test function looks them up again by index.
    static const QList<NumberField> fields{
        {"dialplan", 5, [](Ui_AddSubscibers *ui) { return comboUnknown(ui->comboBoxDialplan); },
         [](Ui_AddSubscibers *ui) { ui->comboBoxDialplan->setCurrentIndex(ui->comboBoxDialplan->findText("DP1")); }, 1},
        {"sip_port", 7, [](Ui_AddSubscibers *ui) { return ui->lineEdit_SIPport->text() == QLatin1String("unknown"); },
         [](Ui_AddSubscibers *ui) { ui->lineEdit_SIPport->setValue(5070); }, 5070},
        {"v52_interf", 2, [](Ui_AddSubscibers *ui) { return comboUnknown(ui->comboBoxV52Interf); },
         [](Ui_AddSubscibers *ui) { ui->comboBoxV52Interf->setCurrentIndex(ui->comboBoxV52Interf->findText("IF-B")); },
         1},
        {"v52_port", 3, [](Ui_AddSubscibers *ui) { return ui->lineEditV52Port->text() == QLatin1String("unknown"); },
         [](Ui_AddSubscibers *ui) { ui->lineEditV52Port->setValue(0); }, 0},
        {"v52_cid", 4, [](Ui_AddSubscibers *ui) { return comboUnknown(ui->comboBoxV52CID); },
         [](Ui_AddSubscibers *ui) { ui->comboBoxV52CID->setCurrentIndex(ui->comboBoxV52CID->findText("CID-3")); }, 3},
        {"dtmf_payl", 11,
         [](Ui_AddSubscibers *ui) {
             // A text field has no special value of its own, so unknown is shown as an empty field
             // with a placeholder.
             return ui->lineEdit_dtmfpayload->text().isEmpty()
                    && ui->lineEdit_dtmfpayload->placeholderText() == QLatin1String("unknown");
         },
         [](Ui_AddSubscibers *ui) { ui->lineEdit_dtmfpayload->setText("96"); }, 96},
    };
    return fields;
}

} // namespace

void TestSubscribersPage::unreadNumbersGoBackAsTheServiceSentThem_data()
{
    QTest::addColumn<int>("field");         // of numberFields()
    QTest::addColumn<QString>("garbled");   // a HostileNumbers name
    QTest::addColumn<bool>("setByOperator");
    for (int f = 0; f < numberFields().size(); ++f) {
        const char *key = numberFields().at(f).key;
        // Each field meets each kind of unreadable number. The two rows after the loop repeat the
        // test with a value set by the operator, once for a member that came as text and once for
        // one that was missing.
        for (const QString &name : HostileNumbers::names())
            QTest::addRow("%s %s", key, qPrintable(name)) << f << name << false;
        QTest::addRow("%s text, set by the operator", key) << f << QStringLiteral("text") << true;
        QTest::addRow("%s missing, set by the operator", key) << f << QStringLiteral("missing") << true;
    }
}

// A number of a subscriber that the client could not read stays the
// service's: the table and the dialog show it as unknown, and the PUT that
// an edit of another field sends carries it back as it came (a member the
// service left out stays out). Set by the operator, it is sent as set.
void TestSubscribersPage::unreadNumbersGoBackAsTheServiceSentThem()
{
    QFETCH(int, field);
    QFETCH(QString, garbled);
    QFETCH(bool, setByOperator);
    const NumberField &number = numberFields().at(field);
    const QString key = QLatin1String(number.key);
    useTables(true);
    ServiceList service;
    // The same element goes into the service and into the comparison below, so sent back as it
    // came is checked against the very value the list held.
    const QJsonObject element = HostileNumbers::spoilt(subscriber(1, "101", 0, 1), key, garbled);
    service.subscribers.insert(1, element);
    service.add(2, "102", 0, 2);
    service.install(server.get());
    reloadFromService();
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    QCOMPARE(table->item(rowOf("101"), number.column)->text(), QStringLiteral("unknown"));
    // The neighbour with good numbers must not be shown as unknown, so the state belongs to one
    // cell and not to the column.
    QVERIFY(table->item(rowOf("102"), number.column)->text() != QLatin1String("unknown"));

    bool shownUnknown = false;
    edit("101", [&](Ui_AddSubscibers *ui) {
        shownUnknown = number.unknown(ui);
        // Another field is always changed, so there is a reason for the PUT apart from the number
        // under test.
        ui->lineEdit_name->setText("renamed");
        if (setByOperator)
            number.set(ui);
    });
    QVERIFY(shownUnknown);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests(Put, List + "/1").first());
    QCOMPARE(body.value("sip_name").toString(), QStringLiteral("renamed"));
    if (setByOperator)
        QCOMPARE(body.value(key), QJsonValue(number.value));
    else
        QCOMPARE(body.value(key), element.value(key));      // undefined for a missing member
    // Tells a missing member from one sent as null or 0: left out by the service and not set by
    // the operator, it must be absent from the body.
    QCOMPARE(body.contains(key), setByOperator || element.contains(key));
    for (const NumberField &other : numberFields()) {
        // Compares the pointers, which works because both entries come from the one static list:
        // the same entry has the same address, and different names have different ones.
        if (other.key != number.key)
            QCOMPARE(body.value(other.key), element.value(other.key));
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    // After the reload the service still holds the unreadable value unless the operator set a good
    // one, so the cell changes in that case alone.
    QCOMPARE(table->item(rowOf("101"), number.column)->text() == QLatin1String("unknown"), !setByOperator);
    page->setConstSIPSubscribDATA(nullptr);
}

void TestSubscribersPage::longTextsAreShownBoundedAndKeptWhole_data()
{
    QTest::addColumn<QString>("key");       // of the subscriber, or the table whose name is long
    QTest::addColumn<int>("column");
    QTest::newRow("sub_number") << "sub_number" << 0;
    QTest::newRow("reg_ip") << "reg_ip" << 1;
    QTest::newRow("interface name") << "interf" << 2;
    QTest::newRow("CID name") << "cid" << 4;
    QTest::newRow("dial plan name") << "own_dialp" << 5;
    QTest::newRow("binded_ip") << "binded_ip" << 6;
    QTest::newRow("dtmf_mode") << "dtmf_mode" << 10;
    QTest::newRow("fax_mode") << "fax_mode" << 12;
    QTest::newRow("voice_codec") << "voice_codec" << 13;
}

// One long text of the service in any column is shown cut, on one line,
// in a window no wider than the screen; the record keeps the whole text,
// and an edit of another field sends it back whole.
void TestSubscribersPage::longTextsAreShownBoundedAndKeptWhole()
{
    QFETCH(QString, key);
    QFETCH(int, column);
    QString longText;
    // Builds "0 - 1 - 2 - " and so on up to at least 300000 characters. The spaces give a view
    // places to wrap, so the row height below would show a text that is not kept on one line.
    for (int i = 0; longText.size() < 300000; ++i)
        longText += QStringLiteral("%1 - ").arg(i);
    // Digits only for the number; a number field takes no other.
    if (key == QLatin1String("sub_number"))
        longText = QString(300000, QLatin1Char('7'));
    // The subscribers use CID 1, which the tables of init lack, so it is added here, with the long
    // name when the CID column is under test.
    progTables.v52Cids.insert(1, key == QLatin1String("cid") ? longText : QStringLiteral("CID-1"));
    useTables(true);
    // Replaces the interface reply set by useTables; subscriber 1 has interface 0, so this name
    // appears in its row.
    server->route(Get, Interfaces, 200,
                  json({QJsonObject{{"id", 0}, {"interf", key == QLatin1String("interf") ? longText : "IF-A"}}}));
    server->route(Get, DialPlans, 200,
                  json({QJsonObject{{"id", 1}, {"own_dialp", key == QLatin1String("own_dialp") ? longText : "DP1"}}}));
    ServiceList service;
    QJsonObject element = subscriber(1, "101", 0, 1);
    // Dial plan 1 is needed for the plan's name to show; the usual subscriber has none.
    element.insert("dialplan", 1);
    element.insert("reg", 1);
    // The names of the tables (interf, cid, own_dialp) are no members of a subscriber and must not
    // be added to it.
    if (element.contains(key))
        element.insert(key, longText);
    service.subscribers.insert(1, element);
    QJsonObject other = subscriber(2, "102", 0, 2);
    other.insert("dialplan", 1);
    service.subscribers.insert(2, other);
    service.install(server.get());
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    reloadFromService();

    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    sipSbscrb *held = record(1);
    QVERIFY(held);
    const QString shown = table->item(held->row, column)->text();
    // A cut text ends with the ellipsis character U+2026 and has at most 300 characters with it.
    // The next check takes that one character off and expects the rest to be the true beginning.
    QVERIFY2(shown.size() <= 300 && shown.endsWith(QChar(0x2026)), qPrintable(shown.left(80)));
    QVERIFY(longText.startsWith(shown.left(shown.size() - 1)));
    // The second subscriber has short texts, so equal heights mean that the long one did not wrap.
    QCOMPARE(table->rowHeight(held->row), table->rowHeight(record(2)->row));
    const QRect screen = window()->screen()->availableGeometry();
    // The smallest width the window asks for is checked before it is fitted, since a layout that
    // needs more than the screen could not be made to fit.
    QVERIFY2(window()->minimumSizeHint().width() <= screen.width(),
             qPrintable(QString::number(window()->minimumSizeHint().width())));
    fitToScreen(window());
    QVERIFY(window()->frameGeometry().width() <= screen.width());
    const QHash<QString, QString> kept{{"sub_number", held->sub_number},   {"reg_ip", held->reg_ip},
                                       {"binded_ip", held->binded_ip},     {"dtmf_mode", held->dtmf_mode},
                                       {"fax_mode", held->fax_mode},       {"voice_codec", held->voice_codec}};
    // For the three table names there is no field in the record to compare, so these rows end with
    // the checks on the screen.
    if (kept.contains(key))
        QCOMPARE(kept.value(key), longText);

    // The dialog shows the text cut as well; what the operator did not
    // change goes back as the service sent it.
    edit(table->item(held->row, 0)->text(), [](Ui_AddSubscibers *ui) { ui->lineEdit_name->setText("renamed"); });
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests(Put, List + "/1").first());
    QCOMPARE(body.value("sip_name").toString(), QStringLiteral("renamed"));
    for (const char *sent : {"sub_number", "binded_ip", "dtmf_mode", "fax_mode", "voice_codec", "v52_interf", "v52_cid",
                             "dialplan"})
        QCOMPARE(body.value(sent), element.value(sent));
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    page->setConstSIPSubscribDATA(nullptr);
}

void TestSubscribersPage::firstSubscriberOfAnEmptyGateway_data()
{
    QTest::addColumn<bool>("programTables");
    QTest::addColumn<QString>("interface");
    QTest::addColumn<QString>("dialPlan");
    QTest::addColumn<QJsonObject>("sent");
    // With nothing picked, interface and dial plan go out as -1, for none. The CID and the modes
    // are the first items of their tables, as the dialog shows them.
    QTest::newRow("nothing picked") << true << QString() << QString()
                                    << QJsonObject{{"v52_interf", -1}, {"dialplan", -1}, {"v52_cid", 2},
                                                   {"dtmf_mode", "RFC2833"}, {"fax_mode", "T.38"}};
    QTest::newRow("interface and dial plan picked") << true << "IF-B" << "DP1"
                                                    << QJsonObject{{"v52_interf", 1}, {"dialplan", 1}, {"v52_cid", 2},
                                                                   {"dtmf_mode", "RFC2833"}, {"fax_mode", "T.38"}};
    QTest::newRow("no program tables (SFP converter)")
        << false << "IF-A" << QString()
        << QJsonObject{{"v52_interf", 0}, {"dialplan", -1}, {"v52_cid", 1}, {"dtmf_mode", ""}, {"fax_mode", ""}};
}

void TestSubscribersPage::firstSubscriberOfAnEmptyGateway()
{
    QFETCH(bool, programTables);
    QFETCH(QString, interface);
    QFETCH(QString, dialPlan);
    QFETCH(QJsonObject, sent);
    useTables(programTables);
    ServiceList service;
    service.install(server.get());
    // Locked first, so the enabled Add button below shows that an empty list opens the window for
    // work.
    window()->enableControl(false);
    reloadFromService();
    QVERIFY(window()->form()->pushButton_add->isEnabled());
    Ui_AddSubscibers *ui = window()->addDialog()->form();
    // Two interfaces and the entry for none make three; one dial plan and its entry for none make
    // two.
    QCOMPARE(ui->comboBoxV52Interf->count(), 3);
    QCOMPARE(ui->comboBoxDialplan->count(), 2);

    QStringList shown;
    dialogs->push([&](QDialog *d) {
        if (!interface.isEmpty())
            ui->comboBoxV52Interf->setCurrentIndex(ui->comboBoxV52Interf->findText(interface));
        if (!dialPlan.isEmpty())
            ui->comboBoxDialplan->setCurrentIndex(ui->comboBoxDialplan->findText(dialPlan));
        // Noted while the dialog is open, to be compared later with what was sent.
        shown << ui->comboBoxV52CID->currentText() << ui->comboBox_dtmfmode->currentText();
        d->accept();
        return d->result();
    });
    window()->sltButtonAdd();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Post, List), 1, TransferWaitMs);
    const QJsonObject body = bodyOf(server->requests(Post, List).first());
    for (auto it = sent.begin(); it != sent.end(); ++it)
        QCOMPARE(body.value(it.key()), it.value());
    // What goes out is what the operator saw.
    if (programTables)
        QCOMPARE(shown, (QStringList{"CID-2", "RFC2833"}));
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    // There was no template row, so the first subscriber has the record's default number.
    QCOMPARE(tableNumbers(), QStringList{"736"});
    page->setConstSIPSubscribDATA(nullptr);
}

void TestSubscribersPage::commitEndsWithTheServicesList_data()
{
    QTest::addColumn<QByteArray>("firstReply");     // DELETE of 103, with 102 queued behind it
    QTest::addColumn<QByteArray>("lastReply");      // DELETE of 102 on the save path
    QTest::addColumn<QStringList>("notDeleted");
    QTest::newRow("both confirmed") << QByteArray() << QByteArray() << QStringList{};
    QTest::newRow("last answered retry") << QByteArray() << QByteArray(R"({"status":"retry"})") << QStringList{"102"};
    QTest::newRow("last never answered") << QByteArray() << QByteArray("drop") << QStringList{"102"};
    QTest::newRow("first answered retry") << QByteArray(R"({"status":"retry"})") << QByteArray() << QStringList{"103"};
    // The save path normally answers with "last"; a plain "ok" also confirms the deletion and must
    // end the commit just the same.
    QTest::newRow("last ok without \"last\"") << QByteArray() << QByteArray(R"({"status":"ok"})") << QStringList{};
}

void TestSubscribersPage::commitEndsWithTheServicesList()
{
    QFETCH(QByteArray, firstReply);
    QFETCH(QByteArray, lastReply);
    QFETCH(QStringList, notDeleted);
    ServiceList service;
    for (int i = 1; i <= 4; ++i)
        service.add(i, QString::number(100 + i), 0, i);
    // 103 stands lower in the table and goes first; 102 is the last one and goes to the save path,
    // so ids 3 and 2 get the two replies in this order.
    if (!firstReply.isEmpty())
        service.deleteReply.insert(3, firstReply);
    if (!lastReply.isEmpty())
        service.deleteReply.insert(2, lastReply);
    service.install(server.get());
    reloadFromService();
    QTableWidget *table = window()->form()->tableWidgetSubscr;
    table->clearSelection();
    table->setRangeSelected(QTableWidgetSelectionRange(rowOf("102"), 0, rowOf("103"), SIPSubscrib::Columns - 1),
                            true);
    answerDeleteYes();
    // A second answer, for the warning that follows the question when something was not deleted.
    if (!notDeleted.isEmpty())
        dialogs->push(DialogScript::button(QMessageBox::Ok));
    window()->sltButtonDel();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    // The question is always one; the warning makes it two.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs->seen.size(), notDeleted.isEmpty() ? 1 : 2, TransferWaitMs);
    waitIdle();
    QCOMPARE(deletes().last().path, SaveList + "/2");
    // The operator sees the service's list in a usable window...
    QCOMPARE(tableNumbers(), service.numbers());
    QVERIFY(table->isEnabled());
    QVERIFY(window()->form()->pushButton_reload->isEnabled());
    QVERIFY(window()->form()->pushButton_close->isEnabled());
    QVERIFY(window()->form()->pushButton_del->isEnabled());
    QVERIFY(!window()->flgDel);
    QVERIFY(window()->listPhId.isEmpty());
    // ...and is told what was not deleted.
    if (!notDeleted.isEmpty()) {
        const DialogScript::Seen &message = dialogs->seen.at(1);
        QCOMPARE(message.icon, int(QMessageBox::Warning));
        for (const QString &number : notDeleted)
            QVERIFY(message.text.contains(number));
        QVERIFY(tableNumbers().contains(notDeleted.first()));
    }
}

void TestSubscribersPage::numbersBeyond32Bits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");      // empty: Ok stays disabled
    QTest::newRow("2147483648") << "2147483648" << "2147483648";
    QTest::newRow("twelve digits") << "999999999999" << "999999999999";
    QTest::newRow("leading zeros") << "000000000042" << "000000000042";
    // The thirteenth digit is refused by the field, so the number sent has twelve.
    QTest::newRow("thirteen digits typed") << "1234567890123" << "123456789012";
    QTest::newRow("empty") << "" << "";
}

void TestSubscribersPage::numbersBeyond32Bits()
{
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    ServiceList service;
    service.add(1, "101");
    service.install(server.get());
    reloadFromService();
    QString marks;
    edit("101", [&](Ui_AddSubscibers *ui) {
        ui->lineEditSubsNum->clear();
        // Typed key by key and not set as a text, so the limits of the field are at work.
        QTest::keyClicks(ui->lineEditSubsNum, typed);
        marks = ui->labelDuplicate->text();
    });
    // An empty number disables Ok, so edit cancels and no PUT may leave.
    if (sent.isEmpty()) {
        QCOMPARE(marks, QStringLiteral(" [No Subs.Num.]"));
        QVERIFY(settled());
        QCOMPARE(server->count(Put, List + "/1"), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
    QCOMPARE(bodyOf(server->requests(Put, List + "/1").first()).value("sub_number").toString(), sent);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    QCOMPARE(tableNumbers(), QStringList{sent});
}

void TestSubscribersPage::staleSubscribersBlockNothing_data()
{
    QTest::addColumn<bool>("viaAdd");
    QTest::newRow("deleted by another operator") << false;
    QTest::newRow("left behind by an accepted add") << true;
}

void TestSubscribersPage::staleSubscribersBlockNothing()
{
    QFETCH(bool, viaAdd);
    ServiceList service;
    service.add(1, "101", 0, 1);
    if (!viaAdd)
        service.add(2, "102", 0, 2);
    service.install(server.get());
    reloadFromService();
    if (viaAdd) {
        // 102 on port 2 is sent, but another operator removes it at once.
        service.storePosts = false;
        selectNumber("101");
        dialogs->push(DialogScript::accept());
        window()->sltButtonAdd();
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Post, List), 1, TransferWaitMs);
        QCOMPARE(bodyOf(server->requests(Post, List).first()).value("sub_number").toString(), QStringLiteral("102"));
        // The list GET of the reload that ends the commit, after the one at the start.
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    } else {
        service.subscribers.remove(2);
        reloadFromService();
    }
    waitIdle();
    QCOMPARE(tableNumbers(), QStringList{"101"});
    QCOMPARE(window()->listSubscr.size(), 1);
    QVERIFY(!page->setSubscribNum.contains(QStringLiteral("102")));

    // A value no check produces, so the empty text expected at the end also proves that the edit
    // ran.
    QString marks = QStringLiteral("unset");
    // The edit types the number and port the vanished subscriber had. It is cancelled, as just the
    // marks matter: a record, number or port left behind would show as a duplicate.
    edit("101", [&](Ui_AddSubscibers *ui) {
        ui->lineEditSubsNum->setText(QStringLiteral("102"));
        ui->lineEditV52Port->setValue(2);
        marks = ui->labelDuplicate->text();
    }, false);
    QCOMPARE(marks, QString());
}

void TestSubscribersPage::lockReadReloadsWhenNothingIsOpen_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("after a cancelled add") << "cancelled add" << true;
    QTest::newRow("while an edit is open") << "edit" << false;
    QTest::newRow("while an add is open") << "add" << false;
}

void TestSubscribersPage::lockReadReloadsWhenNothingIsOpen()
{
    QFETCH(QString, situation);
    QFETCH(bool, reloaded);
    ServiceList service;
    service.add(1, "101");
    service.install(server.get());
    reloadFromService();
    selectNumber("101");
    // The lock reply "read" asks for a new list. With a dialog open it has to be ignored, because
    // a reload would replace the records under the dialog.
    const QJsonObject read{{"status", "read"}};
    QSignalSpy reload(window(), &SIPSubscrib::sgnSIPSubscrReload);
    if (situation == QLatin1String("cancelled add")) {
        dialogs->push(DialogScript::reject());
        window()->sltButtonAdd();
        DevicePages::handleSubsLockReply(page.get(), read);
    } else {
        // In both open cases the reply comes while the dialog is up, and the dialog is then
        // cancelled so that no commit adds a reload of its own.
        dialogs->push([&](QDialog *d) {
            window()->setWaitLock(false);
            DevicePages::handleSubsLockReply(page.get(), read);
            d->reject();
            return d->result();
        });
        if (situation == QLatin1String("add"))
            window()->sltButtonAdd();
        else
            window()->sltButtonEdit();
    }
    QCOMPARE(reload.count(), reloaded ? 1 : 0);
    // One GET from the start, plus one if the reply caused a reload.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), reloaded ? 2 : 1, TransferWaitMs);
    waitIdle();
    QCOMPARE(tableNumbers(), QStringList{"101"});
}

void TestSubscribersPage::filtersAreLiteral_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // Read as a regular expression, the brackets would form a group and match "IF A" instead of
    // this name.
    QTest::newRow("interface with brackets") << "comboBoxV52Int" << "IF (A)" << QStringList{"1034", "1234"};
    // As a pattern the dot would fit IFxB too and wrongly show 1300.
    QTest::newRow("a dot in an interface") << "comboBoxV52Int" << "IF.B" << QStringList{"1200"};
    QTest::newRow("empty first item") << "comboBoxV52Int" << ""
                                      << QStringList{"1034", "1200", "1234", "1300", "1400"};
    QTest::newRow("not set") << "comboBoxV52Int" << "not set" << QStringList{"1400"};
    // As a pattern, 1.3 would match the beginning of 1034 and of 1234; taken literally it matches
    // nothing.
    QTest::newRow("a dot in a number") << "lineEditNumber" << "1.3" << QStringList{};
    QTest::newRow("number prefix") << "lineEditNumber" << "12" << QStringList{"1200", "1234"};
    QTest::newRow("a bracket in a number") << "lineEditNumber" << "(" << QStringList{};
}

void TestSubscribersPage::filtersAreLiteral()
{
    QFETCH(QString, widget);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    // The raw string has a delimiter of its own because the name IF (A) is followed by a quote,
    // which would end a plain raw string there.
    server->route(Get, Interfaces, 200,
                  R"json([{"id":0,"interf":"IF (A)"},{"id":1,"interf":"IF.B"},{"id":2,"interf":"IFxB"}])json");
    ServiceList service;
    service.add(1, "1234", 0);
    service.add(2, "1034", 0);
    service.add(3, "1200", 1);
    service.add(4, "1300", 2);
    service.add(5, "1400", -1);
    service.install(server.get());
    reloadFromService();
    // The column under test names either a line edit or a combo box, and findChild gives null for
    // the wrong type.
    if (auto *edit = window()->findChild<QLineEdit *>(widget)) {
        // Another text first, so that setting the wanted one is a change and the filter runs; the
        // combo below is moved to its last item for the same reason.
        edit->setText(QStringLiteral("x"));
        edit->setText(text);
    } else {
        auto *combo = window()->findChild<QComboBox *>(widget);
        QVERIFY(combo);
        combo->setCurrentIndex(combo->count() - 1);
        const int index = combo->findText(text);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
    }
    // Filtering hides rows and does not remove them, so the visible ones are collected by hand.
    QStringList visible;
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    for (int r = 0; r < table->rowCount(); ++r) {
        if (!table->isRowHidden(r))
            visible << table->item(r, 0)->text();
    }
    std::sort(visible.begin(), visible.end());
    QCOMPARE(visible, shown);
    // The window's own count follows the filter and not the size of the whole list.
    QCOMPARE(window()->subscriberCount(), shown.size());
}

void TestSubscribersPage::sipPortRange_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("typed");     // -1: untouched
    QTest::addColumn<int>("sent");
    QTest::newRow("65535") << 5060 << 65535 << 65535;
    // The field limits the value, so 65536 is sent as 65535 and, in the next row, 0 as 1.
    QTest::newRow("65536 stops at 65535") << 5060 << 65536 << 65535;
    QTest::newRow("0 stops at 1") << 5060 << 0 << 1;
    // A stored 0 lies outside the field but is kept when nobody touches it. Typed by the operator,
    // the same 0 becomes 1.
    QTest::newRow("read 0, untouched") << 0 << -1 << 0;
    QTest::newRow("read 0, then 5061") << 0 << 5061 << 5061;
    QTest::newRow("read 70000, untouched") << 70000 << -1 << 70000;
}

void TestSubscribersPage::sipPortRange()
{
    QFETCH(int, read);
    QFETCH(int, typed);
    QFETCH(int, sent);
    ServiceList service;
    QJsonObject element = subscriber(1, "101");
    element.insert("sip_port", read);
    service.subscribers.insert(1, element);
    service.install(server.get());
    reloadFromService();
    QString shown;
    int minimum = -1;
    edit("101", [&](Ui_AddSubscibers *ui) {
        shown = ui->lineEdit_SIPport->text();
        // Rows with -1 leave the field alone, which is how a value outside the range goes back as
        // it was read.
        if (typed >= 0)
            ui->lineEdit_SIPport->setValue(typed);
        minimum = ui->lineEdit_SIPport->minimum();
        QCOMPARE(ui->lineEdit_SIPport->maximum(), 65535);
    });
    // A port the field can hold is shown as it is, any other as "not set".
    QCOMPARE(shown, read >= 1 && read <= 65535 ? QString::number(read) : QStringLiteral("not set"));
    // Looked at just for rows where a port was typed: from then on the field must not go below 1.
    if (typed >= 0)
        QCOMPARE(minimum, 1);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
    QCOMPARE(bodyOf(server->requests(Put, List + "/1").first()).value("sip_port").toInt(), sent);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
}

void TestSubscribersPage::readBackUpdatesOneSubscriber_data()
{
    QTest::addColumn<QByteArray>("readBack");       // empty: the stored subscriber
    QTest::addColumn<int>("newId");                 // the new row's id after the read-back
    QTest::addColumn<int>("listGets");              // whole-list GETs by then
    QTest::newRow("read back") << QByteArray() << 500 << 1;
    // An empty array names no subscriber, so the new row stays with id 0 and no whole list is
    // asked for.
    QTest::newRow("nothing read back") << QByteArray("[]") << 0 << 1;
    // The retry is answered with a whole-list GET, which brings the new subscriber with id 500.
    QTest::newRow("retry asks for the whole list") << QByteArray(R"({"status":"retry"})") << 500 << 2;
}

void TestSubscribersPage::readBackUpdatesOneSubscriber()
{
    QFETCH(QByteArray, readBack);
    QFETCH(int, newId);
    QFETCH(int, listGets);
    ServiceList service;
    service.add(1, "101", 0, 1);
    service.add(2, "102", 0, 2);
    service.postReply = R"({"status":"wait"})";
    service.readBackReply = readBack;
    service.install(server.get());
    reloadFromService();
    // The commit's own reload comes late, so the read-back is what is seen.
    gatewayForm::Delays delays = page->delays();
    delays.subscrReloadMs = 24 * 3600 * 1000;
    page->setDelays(delays);
    // Compared at the end: even the retry asks for the list alone and does not run the chain from
    // the interfaces again.
    const int interfaceGets = server->count(Get, Interfaces);
    selectNumber("102");
    dialogs->push(DialogScript::accept());
    window()->sltButtonAdd();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List + "/103"), 1, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), listGets, TransferWaitMs);
    // With an expected id of 0 there is no record to wait for, as the new row is found by its
    // number below.
    QTRY_VERIFY_WITH_TIMEOUT(newId == 0 || record(newId), TransferWaitMs);
    QVERIFY(settled());
    QCOMPARE(tableNumbers(), (QStringList{"101", "102", "103"}));
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    QCOMPARE(table->item(rowOf("103"), SIPSubscrib::IdColumn)->text().toInt(), newId);
    QCOMPARE(table->item(rowOf("101"), SIPSubscrib::IdColumn)->text().toInt(), 1);
    QCOMPARE(server->count(Get, List), listGets);
    QCOMPARE(server->count(Get, Interfaces), interfaceGets);
    waitIdle();
}

// --- every write and how it ends ------------------------------------------------------------------

QList<DialogScript::Seen> TestSubscribersPage::notices() const
{
    QList<DialogScript::Seen> boxes;
    for (const DialogScript::Seen &seen : dialogs->seen) {
        // Tells boxes apart by icon; the dialogs and the delete question have neither of these
        // two.
        if (seen.icon == int(QMessageBox::Critical) || seen.icon == int(QMessageBox::Warning))
            boxes << seen;
    }
    return boxes;
}

void TestSubscribersPage::everyWriteIsToldUnlessStored_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("outcome");
    const QStringList outcomes{"ok", "refused word", "error object without status", "HTTP 500",
                               "dropped", "no answer", "retry every time", "retry once"};
    // Each method meets each outcome, so 3 x 8 = 24 rows.
    for (const QString &method : {Put, Post, Delete}) {
        for (const QString &outcome : outcomes)
            QTest::newRow(qPrintable(method + ", " + outcome)) << method << outcome;
    }
}

void TestSubscribersPage::everyWriteIsToldUnlessStored()
{
    QFETCH(QString, method);
    QFETCH(QString, outcome);
    ServiceList service;
    service.add(1, "101", 0, 1);
    service.add(5, "105", 0, 5);
    service.install(server.get());
    reloadFromService();

    // Its defaults are the base for the prepared answer. In the "ok" case the list of answers
    // stays empty, and ServiceList stores the change as usual.
    FakeRestServer::Response answer;
    QList<FakeRestServer::Response> answers;
    if (outcome == QLatin1String("refused word")) {
        answer.body = R"({"status":"error","error":"busy"})";
    } else if (outcome == QLatin1String("error object without status")) {
        answer.body = R"({"error":"not allowed"})";
    } else if (outcome == QLatin1String("HTTP 500")) {
        answer.status = 500;
        answer.body = R"({"status":"ok"})";     // the HTTP error counts, not the body
    } else if (outcome == QLatin1String("dropped")) {
        // The network layer tries a dropped write again by itself: every
        // try is dropped until the box is up.
        answer.drop = true;
    } else if (outcome == QLatin1String("no answer")) {
        answer.hang = true;
        // Shortened so that a request without an answer ends soon; the box handler below puts the
        // normal time back before the change is sent again.
        rest->setTransferTimeout(300);
    } else if (outcome.startsWith(QLatin1String("retry"))) {
        answer.body = R"({"status":"retry"})";
    }
    if (outcome == QLatin1String("retry every time")) {
        // The first attempt and all its resends need an answer, hence <= and one reply more than
        // the number of resends.
        for (int i = 0; i <= gatewayForm::SubscrResends; ++i)
            answers << answer;
    } else if (outcome == QLatin1String("dropped")) {
        for (int i = 0; i < 10; ++i)
            answers << answer;
    } else if (outcome != QLatin1String("ok")) {
        answers << answer;
    }
    service.scripted.insert(method, answers);
    // A deletion is not repeated; a change answered "retry" goes again
    // until it has had its resends.
    const bool stored = outcome == QLatin1String("ok") || (outcome == QLatin1String("retry once") && method != Delete);
    int attempts = 1;
    if (method != Delete && outcome == QLatin1String("retry every time"))
        attempts = gatewayForm::SubscrResends + 1;
    else if (method != Delete && outcome == QLatin1String("retry once"))
        attempts = 2;

    // 101 becomes 111; a new subscriber takes 102 after 101; 101 is deleted.
    const QString number = method == Put ? QStringLiteral("111") : method == Post ? QStringLiteral("102")
                                                                                  : QStringLiteral("101");
    // A single deletion is also the last of its commit, so it goes to the save path.
    const QString path = method == Put ? List + "/1" : method == Post ? List : SaveList + "/1";
    if (method == Put) {
        edit("101", [](Ui_AddSubscibers *ui) { ui->lineEditSubsNum->setText(QStringLiteral("111")); });
    } else if (method == Post) {
        selectNumber("101");
        dialogs->push(DialogScript::accept());
        window()->sltButtonAdd();
    } else {
        selectNumber("101");
        answerDeleteYes();
        window()->sltButtonDel();
    }
    // The box may come as soon as the events run: its answer is ready
    // before the first write has even left. One box names the subscriber;
    // a change is sent again as the operator made it (the service stores
    // it this time).
    int sentBeforeBox = 0;
    if (!stored) {
        dialogs->push(DialogScript::during(
            [&](QDialog *) {
                // Counted at the moment the box opens, before Retry can add another attempt.
                // Removing the scripted replies then lets the next attempt reach the store.
                sentBeforeBox = server->count(method, path);
                service.scripted.remove(method);
                rest->setTransferTimeout(c_rest::TransferTimeoutMs);
            },
            DialogScript::button(method == Delete ? QMessageBox::Ok : QMessageBox::Retry)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(server->count(method, path) >= 1, TransferWaitMs);

    if (stored) {
        // The commit's reload shows the service's list; no box at all.
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
        waitIdle();
        // No more attempts than needed: two for a change answered "retry" once, one for the rest.
        QCOMPARE(server->count(method, path), attempts);
        QVERIFY(notices().isEmpty());
        QCOMPARE(tableNumbers(), service.numbers());
        // After a deletion the number must be gone, after a change or an Add it must be there.
        QCOMPARE(tableNumbers().contains(number), method != Delete);
        return;
    }

    // A deletion not confirmed leaves the subscriber in the service's list
    // on screen.
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, TransferWaitMs);
    const DialogScript::Seen box = notices().first();
    QVERIFY2(box.text.contains(number), qPrintable(box.text));
    // The network layer's own repeats make the exact number uncertain for a dropped connection, so
    // only a lower bound can be checked.
    if (outcome == QLatin1String("dropped"))
        QVERIFY(sentBeforeBox >= attempts);
    else
        QCOMPARE(sentBeforeBox, attempts);
    if (method == Delete) {
        QCOMPARE(box.icon, int(QMessageBox::Warning));
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
        waitIdle();
        QCOMPARE(service.numbers(), (QStringList{"101", "105"}));
    } else {
        QCOMPARE(box.title, QStringLiteral("Error"));
        // Retry sends the change just once more, and its body must still hold the operator's
        // number.
        QTRY_COMPARE_WITH_TIMEOUT(server->count(method, path), sentBeforeBox + 1, TransferWaitMs);
        QCOMPARE(bodyOf(server->requests(method, path).last()).value("sub_number").toString(), number);
        QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2,
                                  TransferWaitMs);     // the one reload that ends the commit
        waitIdle();
        QVERIFY(service.numbers().contains(number));
        QVERIFY(tableNumbers().contains(number));
    }
    QCOMPARE(tableNumbers(), service.numbers());
    // Checked once more at the end, so a second box for the same failure would be noticed.
    QCOMPARE(notices().size(), 1);
    QVERIFY(window()->form()->tableWidgetSubscr->isEnabled());
}

void TestSubscribersPage::idsBeyond31Bits_data()
{
    QTest::addColumn<qint64>("id");
    // One more than the largest signed 32-bit number; cut to 32 bits it would turn negative.
    QTest::newRow("2^31") << Q_INT64_C(2147483648);
    // Cut to 32 bits this id would become 1, a valid but different subscriber.
    QTest::newRow("2^32+1") << Q_INT64_C(4294967297);
    QTest::newRow("999999999999") << Q_INT64_C(999999999999);
}

void TestSubscribersPage::idsBeyond31Bits()
{
    QFETCH(qint64, id);
    // The neighbouring id catches a rounding that makes two large ids equal, which would leave a
    // single record.
    const qint64 next = id + 1;
    const QString idText = QString::number(id);
    const QString nextText = QString::number(next);
    load({subscriber(id, "201", 0, 1), subscriber(next, "202", 0, 2)});
    // Two subscribers, each with its own record and row.
    QCOMPARE(window()->listSubscr.size(), 2);
    // Both records must exist and be different objects before their fields are read.
    QVERIFY(record(id) && record(next) && record(id) != record(next));
    QCOMPARE(record(id)->sub_number, QStringLiteral("201"));
    QCOMPARE(record(next)->sub_number, QStringLiteral("202"));
    const QTableWidget *table = window()->form()->tableWidgetSubscr;
    QCOMPARE(table->item(rowOf("201"), SIPSubscrib::IdColumn)->text(), idText);
    QCOMPARE(table->item(rowOf("202"), SIPSubscrib::IdColumn)->text(), nextText);

    // Registrations reach the subscriber with that id only.
    server->route(Get, Registrations, 200,
                  json(QJsonArray{QJsonObject{{"ph_id", next}, {"reg", 1}, {"reg_ip", "10.1.1.1"}}}));
    page->sltSIPSubscrReg();
    QTRY_VERIFY_WITH_TIMEOUT(record(next)->reg, TransferWaitMs);
    QVERIFY(!record(id)->reg);

    // Another user's lock on 202 names it.
    selectNumber("202");
    dialogs->push(DialogScript::during(
        [this, next](QDialog *d) {
            d->show();
            DevicePages::handleSubsLockReply(page.get(), QJsonObject{{"status", "lock"}, {"ph_id", next}});
        },
        [](QDialog *d) { return d->result(); }));
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    window()->sltButtonEdit();
    QCOMPARE(dialogs->seen.size(), 2);
    QVERIFY(dialogs->seen.at(1).text.contains(QStringLiteral("'202'")));

    // An edit: the lock list and the PUT carry the id as it is.
    server->route(Put, List + "/" + idText, 200, R"({"status":"ok"})");
    // The list after the edit is prepared before the edit, because the reload follows the PUT
    // without further help from the test.
    server->route(Get, List, 200, json(QJsonArray{subscriber(id, "211", 0, 1), subscriber(next, "202", 0, 2)}));
    QString lockList;
    edit("201", [&](Ui_AddSubscibers *ui) {
        lockList = QString::fromUtf8(QJsonDocument(page->getLockSubs()).toJson(QJsonDocument::Compact));
        ui->lineEditSubsNum->setText(QStringLiteral("211"));
    });
    QCOMPARE(lockList, "[" + idText + "]");
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/" + idText), 1, TransferWaitMs);
    const FakeRestServer::Request put = server->requests(Put, List + "/" + idText).first();
    // Searches the raw bytes: parsing would turn a value such as 1e+12 into the same number and
    // hide that the id was not written in full.
    QVERIFY2(put.body.contains("\"phones_id\": " + idText.toUtf8()), put.body.constData());
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);
    waitIdle();
    QCOMPARE(tableNumbers(), (QStringList{"202", "211"}));
    QCOMPARE(record(id)->sub_number, QStringLiteral("211"));

    // A deletion goes to that id and takes that subscriber only.
    server->route(Delete, SaveList + "/" + nextText, 200, R"({"status":"ok","last":"yes"})");
    // Without 202, as the list stands after the deletion; the reload then has to drop its record
    // as well.
    server->route(Get, List, 200, json(QJsonArray{subscriber(id, "211", 0, 1)}));
    selectNumber("202");
    answerDeleteYes();
    window()->sltButtonDel();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Delete, SaveList + "/" + nextText), 1, TransferWaitMs);
    // The first load, the reload after the edit and the one after the deletion.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 3, TransferWaitMs);
    waitIdle();
    QCOMPARE(tableNumbers(), QStringList{"211"});
    QVERIFY(!record(next));
    QVERIFY(notices().isEmpty());
}

void TestSubscribersPage::badIdsAreLeftOutOncePerReply()
{
    QJsonArray list{subscriber(7, "101")};
    // Zero, negative, fraction, text, missing and far too large: six elements, which is the count
    // expected in the log line.
    const QList<QJsonValue> bad{0, -3, 1.5, QStringLiteral("8"), QJsonValue(), 1e300};
    int n = 0;
    for (const QJsonValue &id : bad) {
        // The numbers run from 300 to 305, so an element that slipped through could be told by its
        // number in the table.
        QJsonObject element = subscriber(1, QString::number(300 + n++));
        // The null value stands for a missing member and is taken out instead of being sent as
        // null.
        if (id.isNull())
            element.remove("phones_id");
        else
            element.insert("phones_id", id);
        list.append(element);
    }
    LogCapture log;
    load(list);
    QCOMPARE(tableNumbers(), QStringList{"101"});
    QCOMPARE(window()->listSubscr.size(), 1);
    QCOMPARE(log.count(QStringLiteral("without a valid phones_id")), 1);
    QVERIFY(log.contains(QStringLiteral("left out 6 elements")));
    // The elements left out contain passwords with this prefix, so the log line may not quote
    // them.
    QVERIFY(!log.all().contains(QStringLiteral("secret-")));

    // A registration without a valid id names no subscriber, not even a
    // new one that has no id yet.
    page->sltSIPSubscrbAdd(0);
    sipSbscrb *made = window()->listSubscr.last();
    QCOMPARE(made->phones_id, 0);
    // The new subscriber has id 0 as well, so a registration for 0 would match it if the id were
    // not rejected first. Subscriber 7 comes last and shows when the whole reply has been handled.
    server->route(Get, Registrations, 200, R"([{"ph_id":"x","reg":1},{"ph_id":0,"reg":1},{"ph_id":7,"reg":1}])");
    page->sltSIPSubscrReg();
    QTRY_VERIFY_WITH_TIMEOUT(record(7)->reg, TransferWaitMs);
    QVERIFY(!made->reg);
    waitIdle();
}

void TestSubscribersPage::sessionEndDuringACommitIsTold_data()
{
    QTest::addColumn<bool>("pageGoes");
    QTest::newRow("the page stays") << false;
    QTest::newRow("the tree reload takes the page") << true;
}

void TestSubscribersPage::sessionEndDuringACommitIsTold()
{
    QFETCH(bool, pageGoes);
    ServiceList service;
    service.add(1, "101", 0, 1);
    service.add(2, "102", 0, 2);
    FakeRestServer::Response logout;
    logout.body = R"({"error":"logout"})";
    // The one PUT is answered with the logout body; the reload after it gets the normal list.
    service.scripted.insert(Put, {logout});
    service.install(server.get());
    reloadFromService();
    if (pageGoes) {
        // As the tree reload after the background login does.
        connect(rest.get(), &c_rest::sgnRefused, page.get(), [this] { page->removeObjRest(); },
                Qt::QueuedConnection);
    }
    edit("101", [](Ui_AddSubscibers *ui) { ui->lineEditSubsNum->setText(QStringLiteral("111")); });
    // With the page gone there is nothing left to send the change from, so the notice has just Ok;
    // otherwise the change can be discarded.
    dialogs->push(DialogScript::button(pageGoes ? QMessageBox::Ok : QMessageBox::Discard));
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, TransferWaitMs);
    const QString text = notices().first().text;
    QVERIFY2(text.contains(QStringLiteral("111: the session had ended")), qPrintable(text));
    // The change is not sent again by itself after the new sign-in; that is left to the operator.
    QCOMPARE(server->count(Put, List + "/1"), 1);
    if (pageGoes) {
        QVERIFY(text.contains(QStringLiteral("gw-north")));
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Get, List), 2, TransferWaitMs);      // Discard: the service's list
    waitIdle();
    QCOMPARE(tableNumbers(), (QStringList{"101", "102"}));
}

void TestSubscribersPage::pageGoingDuringACommitTellsWhatWasNotStored_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("three deletions, the first unanswered")
        << Delete << QStringList{"deletion sent, not confirmed", "deletion not sent", "deletion not sent"};
    QTest::newRow("a change unanswered") << Put << QStringList{"111: change sent, not confirmed"};
}

void TestSubscribersPage::pageGoingDuringACommitTellsWhatWasNotStored()
{
    QFETCH(QString, method);
    QFETCH(QStringList, lines);
    ServiceList service;
    for (int i = 1; i <= 3; ++i)
        service.add(i, QString::number(100 + i), 0, i);
    FakeRestServer::Response hang;
    hang.hang = true;
    // One reply that never comes; the deletions behind it are not sent while the first one is
    // awaited.
    service.scripted.insert(method, {hang});
    service.install(server.get());
    reloadFromService();
    if (method == Delete) {
        QTableWidget *table = window()->form()->tableWidgetSubscr;
        table->clearSelection();
        table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, SIPSubscrib::Columns - 1), true);
        answerDeleteYes();
        window()->sltButtonDel();
    } else {
        edit("101", [](Ui_AddSubscibers *ui) { ui->lineEditSubsNum->setText(QStringLiteral("111")); });
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(server->requests().cbegin(), server->requests().cend(),
                                         [&](const FakeRestServer::Request &r) { return r.method == method; }),
                             TransferWaitMs);
    // The operator logs out: the tree goes, and the page with it.
    dialogs->push(DialogScript::button(QMessageBox::Ok));
    // Started just before the page is taken down, so the count at the end covers both calls of
    // removeObjRest.
    LogCapture log;
    page->removeObjRest();
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, TransferWaitMs);
    const QString text = notices().first().text;
    // Sent and unanswered, a change may have been stored: the heading
    // claims only what is known, each line how far its change went.
    QVERIFY2(text.startsWith(QStringLiteral("The service has not confirmed these subscriber changes on ")),
             qPrintable(text));
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(text));
    // Counts the repeated line: two deletions were never sent. For the change both counts are 0.
    QCOMPARE(text.count(QStringLiteral("deletion not sent")), lines.count(QStringLiteral("deletion not sent")));
    if (method == Delete) {
        for (const char *number : {"101", "102", "103"})
            QVERIFY2(text.contains(QLatin1String(number)), qPrintable(text));
    }
    // Told once, even when the page is taken down again.
    page->removeObjRest();
    QCOMPARE(log.count(QStringLiteral("subscriber changes not confirmed")), 1);
}

// The store belongs to the caller, because it has to go on answering after this helper returns. On
// success one PUT is with the server and its reply will not come.
void TestSubscribersPage::changeLeftUnanswered(ServiceList &service)
{
    service.add(1, "101", 0, 1);
    FakeRestServer::Response hang;
    hang.hang = true;
    service.scripted.insert(Put, {hang});
    service.install(server.get());
    reloadFromService();
    // The edit starts the commit; the wait below makes sure the PUT has really been sent, so that
    // the notice says "sent, not confirmed" and not "not sent".
    edit("101", [](Ui_AddSubscibers *ui) { ui->lineEditSubsNum->setText(QStringLiteral("111")); });
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
}

void TestSubscribersPage::noticeOfAnEndedSignInWaitsForItsOperator_data()
{
    QTest::addColumn<bool>("endFirst");     // the end takes the page down; else it ends before the notice opens
    QTest::newRow("the page taken down by the end") << true;
    QTest::newRow("the end before the notice opens") << false;
}

// A change is under way when the page goes with its operator's sign-in,
// or the sign-in ends right after the page went (a reload) and before its
// notice opened: no box opens, now or later; the notice waits in the
// sign-in's untold list, for the same operator's next sign-in.
void TestSubscribersPage::noticeOfAnEndedSignInWaitsForItsOperator()
{
    QFETCH(bool, endFirst);
    ServiceList service;
    changeLeftUnanswered(service);
    // A failed check in the helper returns from the helper alone, so the test has to stop itself
    // here.
    if (QTest::currentTestFailed())
        return;
    if (endFirst)
        rest->endSignIn();
    // In the first row the sign-in has already ended at this point; in the second it ends right
    // after, while the notice is still waiting for the event loop.
    page->removeObjRest();
    if (!endFirst)
        rest->endSignIn();
    // Lets everything that is due run, so a notice meant to open would have opened by now.
    QVERIFY(timersDueWithin(0));
    QCOMPARE(notices().size(), 0);
    // Never shown: not among the boxes the operator had not answered.
    QCOMPARE(rest->unstored().told(), QStringList());
    // The client keeps two lists: told for boxes that were open when the sign-in ended, unshown
    // for notices that never opened. This one belongs in the second.
    QCOMPARE(rest->unstored().unshown().size(), 1);
    const QString text = rest->unstored().unshown().first();
    QVERIFY2(text.startsWith(QStringLiteral("The service has not confirmed these subscriber changes on gw-north")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("111: change sent, not confirmed")), qPrintable(text));
}

void TestSubscribersPage::noticeShownInItsSignInIsNotKeptAsUnshown_data()
{
    QTest::addColumn<bool>("answered");     // else the end of the sign-in closes it
    QTest::newRow("answered, then the sign-in ends") << true;
    QTest::newRow("closed by the end of the sign-in") << false;
}

// The page goes while its operator is signed in (a tree reload): its
// notice opens once the page has gone. Answered, it is not told again
// when that sign-in ends and the operator signs in anew; closed by the
// end before it was answered, it is told again as such.
void TestSubscribersPage::noticeShownInItsSignInIsNotKeptAsUnshown()
{
    QFETCH(bool, answered);
    ServiceList service;
    changeLeftUnanswered(service);
    // As above, a failure inside the helper has to end the test here.
    if (QTest::currentTestFailed())
        return;
    if (answered)
        dialogs->push(DialogScript::button(QMessageBox::Ok));
    else
        dialogs->push(DialogScript::during([this](QDialog *) { rest->endSignIn(); }, DialogScript::reject()));
    page->removeObjRest();
    QTRY_COMPARE_WITH_TIMEOUT(notices().size(), 1, TransferWaitMs);
    const QString text = notices().first().text;
    QVERIFY2(text.contains(QStringLiteral("111: change sent, not confirmed")), qPrintable(text));
    // Ends the sign-in in the answered case; in the other it has ended already. A new sign-in
    // follows at once, to see whether the notice comes again.
    rest->endSignIn();
    rest->beginSignIn();
    QVERIFY(timersDueWithin(0));
    QCOMPARE(notices().size(), 1);
    QCOMPARE(rest->unstored().unshown(), QStringList());
    // An answered notice is done with. One closed by the end of the sign-in is kept with its full
    // text, so that the operator learns of it again.
    QCOMPARE(rest->unstored().told(), answered ? QStringList() : QStringList{text});
}

void TestSubscribersPage::pageGoneWhileATableFailureIsToldAsksNoMore_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("V5.2 interfaces") << Interfaces;
    QTest::newRow("dial plans") << DialPlans;
}

// A table of the gateway fails during the reload, with the subscriber
// window on screen, and the page goes while its box is open (the end of
// the sign-in takes the tree down): the reload asks nothing more.
void TestSubscribersPage::pageGoneWhileATableFailureIsToldAsksNoMore()
{
    QFETCH(QString, table);
    load({subscriber(7, "101")}, R"([{"id":0,"interf":"IF-A"}])", R"([{"id":1,"own_dialp":"DP1"}])");
    window()->show();
    // Set after the good load, so just the reload below fails, at the table of this row.
    server->route(Get, table, 200, R"({"status":"error"})");
    // Stays -1 until the box is open, which is what the wait further down looks for.
    int requests = -1;
    dialogs->push(DialogScript::during(
        [&](QDialog *) {
            // Taken before the page is destroyed, so any request the interrupted reload still sent
            // would make the final count larger.
            requests = server->requests().size();
            // Destroys the page from inside its own message box. When the box returns, the reload
            // must notice this and not touch the page or ask for the next table.
            page.reset();
        },
        DialogScript::button(QMessageBox::Ok)));
    page->sltSIPSubscrReload();
    QTRY_VERIFY_WITH_TIMEOUT(requests >= 0, TransferWaitMs);
    // The client outlives the page, so its replies can still be checked here.
    QVERIFY(allReplied(rest->networkManager()));
    QCOMPARE(server->requests().size(), requests);
}

QTEST_MAIN(TestSubscribersPage)
#include "tst_subscribers_page.moc"
