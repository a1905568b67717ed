#include "accntuser.h"
#include "addedetuserdialog.h"
#include "changepasswd.h"
#include "constants.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "login.h"
#include "logdialog.h"
#include "loginscript.h"
#include "mainwindowfixture.h"
#include "outcometable.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "passwduser.h"
#include "settled.h"
#include "signinroads.h"
#include "ui_AddEdetUserDialog.h"
#include "ui_LogDialog.h"
#include "ui_Login.h"
#include "ui_MainWindow.h"
#include "usersdialog.h"
#include "waitlimits.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>

namespace {

const QByteArray &TreeReply = SignInRoads::SiteTree;

} // namespace

class TestLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullLogin();
    void everyLoginAnswerIsShownOrTold_data();
    void everyLoginAnswerIsShownOrTold();
    void cancelAfterARefusedLogin();
    void returnKeyRule();
    void addressWithoutScheme_data();
    void addressWithoutScheme();
    void oneBackgroundReloginPerTreeLoad();
    void lostSessionStopsMonitoringAndAsks_data();
    void lostSessionStopsMonitoringAndAsks();
    void backgroundLoginTakesWhatRefusesNothing_data();
    void backgroundLoginTakesWhatRefusesNothing();
    void unansweredRequestsDoNotPileUp();
    void lateBackgroundLoginSignsNobodyIn_data();
    void lateBackgroundLoginSignsNobodyIn();
    void replacedLoginAnswerSignsNobodyIn_data();
    void replacedLoginAnswerSignsNobodyIn();
    void logoutIsFinal_data();
    void logoutIsFinal();
    void cancelEndsTheSignIn_data();
    void cancelEndsTheSignIn();
    void replacedTreeLoadActsNoMore_data();
    void replacedTreeLoadActsNoMore();
    void logoutOnlyWhenLoggedIn();
    void passwordNeverLogged();
    void nothingOfAnEndedSignInReachesTheNext_data();
    void nothingOfAnEndedSignInReachesTheNext();
    void modalWindowsOfAnEndedSignInClose_data();
    void modalWindowsOfAnEndedSignInClose();
    void lateReplyLeavesTheSignInDialogAsItWas();
    void nothingGoesOutAfterTheEnd_data();
    void nothingGoesOutAfterTheEnd();
    void logoutDuringTheTreeLoadOfASignIn();
    void failedLogoutIsToldAboveTheSignInDialog();

private:
    void routeLogin(const QByteArray &reply = "{\"status\":\"ok\"}");
    MainWindow &loggedIn();
    // Each login the service takes opens a session of its own, named
    // "<name>-<n>" in its cookie. While `hold` is set the answers are held;
    // the login of `releasedBy` then lets them all go together.
    struct Sessions {
        int logins = 0;
        bool hold = false;
        QString releasedBy;
    };
    void routeSessions(Sessions &sessions);
    // No request from the `from`th on carried `session`, nor does the jar
    // hold it.
    void neverCarried(MainWindow &w, int from, const QByteArray &session);
    // `name` signs in through the dialog (its answer held when `held`;
    // empty: nobody), then the answers still held come. Everything they
    // set going has been handled on return.
    // alice signs in through the dialog; what the sign-in set going has
    // been answered on return.
    MainWindow &aliceSignedIn(Sessions &sessions, DialogScript &script);
    void signInThenReleaseHeld(MainWindow &w, DialogScript &script, Sessions &sessions, const QString &name,
                               bool held);
    // Signed in as `name` under `session` alone, after `trees` tree loads
    // in all.
    void signedInOnlyAs(MainWindow &w, const QString &name, const QByteArray &session, int trees);

    std::unique_ptr<MainWindowFixture> fx;
    std::unique_ptr<FakeRestServer> server;
};

void TestLogin::init()
{
    c_rest::resetGetAllowance();
    fx = std::make_unique<MainWindowFixture>();
    server = std::make_unique<FakeRestServer>();
    QVERIFY(SignInRoads::serve(*server));
}

void TestLogin::cleanup()
{
    fx.reset();
    server.reset();
}

void TestLogin::routeLogin(const QByteArray &reply)
{
    FakeRestServer::Response r;
    r.body = reply;
    r.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray("abc123")));
    server->route(QStringLiteral("POST"), Rest::PathLogin, r);
}

MainWindow &TestLogin::loggedIn()
{
    routeLogin();
    MainWindow &w = fx->create();
    DialogScript script;
    script.push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    w.slotLogin(false);
    [&] { QVERIFY(QTest::qWaitFor([&] { return w.rootTreeItem() != nullptr; }, TransferWaitMs)); }();
    return w;
}

void TestLogin::fullLogin()
{
    routeLogin();
    MainWindow &w = fx->create();
    DialogScript script;
    script.push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    QSignalSpy okCancel(&w.rest(), &c_rest::sgnOkCancel);
    w.slotLogin(false);
    QCOMPARE(okCancel.count(), 1);
    QCOMPARE(okCancel.first().first().toInt(), 0);   // the dialog closes itself

    const auto posts = server->requests(QStringLiteral("POST"), Rest::PathLogin);
    QCOMPARE(posts.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(posts.first().body).object();
    QCOMPARE(body.value("name").toString(), QStringLiteral("operator"));
    QCOMPARE(body.value("password").toString(), QStringLiteral("pw"));
    QCOMPARE(body.value("vers").toString(), QStringLiteral("3.15.1"));
    QCOMPARE(body.value("leng").toInt(-1), 0);

    // The tree request waits for the login, then goes out with the cookie.
    QVERIFY(QTest::qWaitFor([&] { return w.rootTreeItem() != nullptr; }, TransferWaitMs));
    const auto trees = server->requests(QStringLiteral("GET"), Rest::PathObjDevice);
    QCOMPARE(trees.size(), 1);
    QCOMPARE(trees.first().cookies.value("xolsession"), QByteArray("abc123"));
    QVERIFY(w.isLoggedIn());
    QVERIFY(w.form()->actionLogin->isChecked());
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login: operator"));
    QCOMPARE(w.windowTitle(), QStringLiteral("XOL Zevaved connected to [%1]").arg(server->baseUrl()));
    QVERIFY(w.statusTimer()->isActive());

    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    QCOMPARE(settings.value(QStringLiteral("MainWindow/servAddr")).toString(), server->baseUrl());
    QCOMPARE(settings.value(QStringLiteral("MainWindow/userName")).toString(), QStringLiteral("operator"));
    QCOMPARE(settings.value(QStringLiteral("MainWindow/rememberMe")).toBool(), false);
    QVERIFY(!settings.allKeys().join(' ').contains(QLatin1String("password"), Qt::CaseInsensitive));
}

void TestLogin::everyLoginAnswerIsShownOrTold_data()
{
    using namespace Outcomes;
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("body");   // the service's answer, when it answers
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("reason");   // the service's words, shown as they are
    const QString refused = QStringLiteral("XOL Zevaved. Bad login or password");
    const QString noReply = QStringLiteral("XOL Zevaved, Server not reply");
    const QByteArray okBody = R"({"status":"ok","userId":2})";
    // A service may answer a good login in any way but its words of
    // refusal: each of these signs in.
    const char *const logins[][2] = {
        {"ok", R"({"status":"ok","userId":2})"},
        {"OK in capitals", R"({"status":"OK"})"},
        {"success", R"({"status":"success"})"},
        {"error member null", R"({"userId":2,"error":null})"},
        {"error member false", R"({"error":false})"},
        {"error member 0", R"({"error":0})"},
        {"error member an object", R"({"error":{}})"},
        {"error member an empty text", R"({"status":"done","error":""})"},
        {"empty object", "{}"},
        {"empty array", "[]"},
        {"empty body", ""},
        // The service writes its words in lower case; another case is no
        // word of its own, and a refusal so missed still signs nobody in
        // (the tree request that follows is refused).
        {"refusal word in capitals", R"({"status":"DENY"})"},
        {"refusal word capitalised", R"({"status":"Error"})"},
    };
    for (const auto &login : logins)
        QTest::newRow(login[0]) << int(Ok) << QByteArray(login[1]) << QString() << QString();
    QTest::newRow("logout body") << int(RefusedWord) << Rest::LogoutBody << refused << QString();
    QTest::newRow("refused word") << int(RefusedWord) << QByteArray(R"({"status":"error","error":"<b>not allowed</b>"})")
                                  << refused << "<b>not allowed</b>";
    for (const char *word : {"deny", "denied", "norole", "fail"}) {
        QTest::addRow("refusal word %s", word)
            << int(RefusedWord) << QStringLiteral(R"({"status":"%1"})").arg(QLatin1String(word)).toUtf8()
            << refused << QString();
    }
    QTest::newRow("error object without status") << int(ErrorObject) << QByteArray() << refused
                                                 << "not allowed";
    QTest::newRow("error text beside a user id") << int(RefusedWord)
                                                 << QByteArray(R"({"userId":2,"error":"Account locked"})")
                                                 << refused << "Account locked";
    QTest::newRow("HTTP 500") << int(Http500) << okBody << noReply << QString();
    QTest::newRow("dropped connection") << int(Dropped) << okBody << noReply << QString();
    QTest::newRow("no answer") << int(NoAnswer) << okBody << noReply << QString();
}

// The operator's own login, answered every way a service can answer it:
// only a login the service took closes the dialog. Any other answer keeps
// it open with what went wrong in its title and message line, sends no
// tree request, and the next login from the same dialog still loads the
// tree.
void TestLogin::everyLoginAnswerIsShownOrTold()
{
    QFETCH(int, outcome);
    QFETCH(QByteArray, body);
    QFETCH(QString, title);
    QFETCH(QString, reason);
    FakeRestServer::Response r = Outcomes::answer(outcome, body, body);
    r.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray("abc123")));
    server->route(QStringLiteral("POST"), Rest::PathLogin, r);
    MainWindow &w = fx->create();
    if (outcome == Outcomes::NoAnswer)
        w.rest().setTransferTimeout(300);
    DialogScript script;
    bool stillOpen = false;
    bool okEnabledAgain = false;
    QString shownTitle;
    QString message;
    Qt::TextFormat messageFormat = Qt::AutoText;
    int treesWhileOpen = -1;
    script.push([&](QDialog *dialog) {
        Login *login = sendLogin(dialog, QStringLiteral("operator"), QStringLiteral("pw"));
        if (!login)
            return int(QDialog::Rejected);
        Ui::Login *ui = login->form();
        [&] {
            QVERIFY(QTest::qWaitFor([&] {
                return server->count(QStringLiteral("POST"), Rest::PathLogin) >= 1
                       && repliesAwaited(w.rest().networkManager()) == 0;
            }, 4 * c_rest::TransferTimeoutMs));
        }();
        stillOpen = login->isVisible();
        shownTitle = login->windowTitle();
        message = login->shownMessage();
        messageFormat = ui->label_reason->textFormat();
        okEnabledAgain = ui->buttonBox->button(QDialogButtonBox::Ok)->isEnabled();
        treesWhileOpen = server->count(QStringLiteral("GET"), Rest::PathObjDevice);
        if (!stillOpen)
            return login->result();
        // The service takes the next login: the same dialog sends it and
        // the tree request that was waiting goes out.
        w.rest().setTransferTimeout(c_rest::TransferTimeoutMs);
        routeLogin();
        QTest::keyClicks(ui->lineEdit_password, QStringLiteral("pw"));
        QTest::keyClick(ui->lineEdit_password, Qt::Key_Return);
        [&] { QVERIFY(QTest::qWaitFor([&] { return !login->isVisible(); }, 4 * c_rest::TransferTimeoutMs)); }();
        return login->result();
    });
    w.slotLogin(false);
    QVERIFY(!QTest::currentTestFailed());

    if (outcome == Outcomes::Ok) {
        QVERIFY(!stillOpen);
        QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() != nullptr, TransferWaitMs);
        QVERIFY(w.isLoggedIn());
        QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
        QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), 1);
        return;
    }
    QVERIFY(stillOpen);
    QCOMPARE(shownTitle, title);
    QVERIFY2(message.contains(title), qPrintable(message));
    if (!reason.isEmpty())
        QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(messageFormat, Qt::PlainText);
    QVERIFY(okEnabledAgain);
    QCOMPARE(treesWhileOpen, 0);
    // Signed in at the second try: one tree request, and no problem left
    // in the dialog.
    QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() != nullptr, TransferWaitMs);
    QVERIFY(w.isLoggedIn());
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), 1);
    QVERIFY(w.loginDialog()->shownMessage().isEmpty());
}

// Cancelling the dialog after a refused login leaves everything that needs
// a login off.
void TestLogin::cancelAfterARefusedLogin()
{
    FakeRestServer::Response r;
    r.body = Rest::LogoutBody;
    server->route(QStringLiteral("POST"), Rest::PathLogin, r);
    MainWindow &w = fx->create();
    DialogScript script;
    script.push(typeLogin(QStringLiteral("operator"), QStringLiteral("wrong"), QString(),
                          QStringLiteral("XOL Zevaved. Bad login or password")));
    w.slotLogin(false);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!w.isLoggedIn());
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), 0);
    QVERIFY(!w.form()->actionLogin->isChecked());
    QVERIFY(!w.form()->actionReloadObjects->isEnabled());
}

void TestLogin::returnKeyRule()
{
    routeLogin();
    MainWindow &w = fx->create();
    DialogScript script;
    script.push([&](QDialog *dialog) {
        auto *login = qobject_cast<Login *>(dialog);
        Ui::Login *ui = login->form();
        login->show();
        [&] { QVERIFY(QTest::qWaitForWindowActive(login)); }();
        // Return in the name field moves on to the password field.
        ui->lineEdit_name->setFocus();
        QTest::keyClicks(ui->lineEdit_name, QStringLiteral("operator"));
        QTest::keyClick(ui->lineEdit_name, Qt::Key_Return);
        [&] { QCOMPARE(QApplication::focusWidget(), ui->lineEdit_password); }();
        // Return in the empty password field sends nothing.
        QTest::keyClick(ui->lineEdit_password, Qt::Key_Return);
        [&] { QVERIFY(allReplied(w.rest().networkManager())); }();
        [&] { QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 0); }();
        // Leaving the server field for the password field sends nothing either.
        ui->pushButtonHide->click();
        ui->comboBox_srv_ip->setFocus();
        ui->lineEdit_password->setFocus();
        [&] { QVERIFY(allReplied(w.rest().networkManager())); }();
        [&] { QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 0); }();
        QTest::keyClicks(ui->lineEdit_password, QStringLiteral("pw"));
        QTest::keyClick(ui->lineEdit_password, Qt::Key_Return);
        [&] { QVERIFY(QTest::qWaitFor([&] { return !login->isVisible(); }, TransferWaitMs)); }();
        return login->result();
    });
    w.slotLogin(false);
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
}

void TestLogin::addressWithoutScheme_data()
{
    QTest::addColumn<bool>("withScheme");
    QTest::newRow("typed without scheme") << false;
    QTest::newRow("typed with scheme") << true;
}

void TestLogin::addressWithoutScheme()
{
    QFETCH(bool, withScheme);
    routeLogin();
    MainWindow &w = fx->create();
    const QString typed = withScheme ? server->baseUrl()
                                     : QStringLiteral("127.0.0.1:%1").arg(server->port());
    DialogScript script;
    script.push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw"), typed));
    w.slotLogin(false);
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
    QCOMPARE(w.settingDialog()->settings().servAddr, server->baseUrl());
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("GET"), Rest::PathObjDevice) == 1; },
                            TransferWaitMs));
}

void TestLogin::oneBackgroundReloginPerTreeLoad()
{
    MainWindow &w = loggedIn();
    server->clearRequests();
    // The service forgets the login: every GET now answers the logout body,
    // and the background login stays unanswered.
    FakeRestServer::Response logout;
    logout.body = Rest::LogoutBody;
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, logout);
    FakeRestServer::Response hang;
    hang.hang = true;
    server->route(QStringLiteral("POST"), Rest::PathLogin, hang);
    for (int i = 0; i < 3; ++i)
        w.slotTimerStatusAll();
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("GET"), Rest::PathDevicesStatus) >= 3; },
                            TransferWaitMs));
    // Every status reply has been handled: what is still awaited is the
    // unanswered background login.
    QVERIFY(QTest::qWaitFor([&] {
        const int logins = server->count(QStringLiteral("POST"), Rest::PathLogin);
        return logins >= 1 && repliesAwaited(w.rest().networkManager()) == logins;
    }, TransferWaitMs));
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
    const QJsonObject body = QJsonDocument::fromJson(
        server->requests(QStringLiteral("POST"), Rest::PathLogin).first().body).object();
    QCOMPARE(body.value("password").toString(), QStringLiteral("pw"));
    QVERIFY(w.loginDialog()->resendDone());
}

void TestLogin::lostSessionStopsMonitoringAndAsks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("background login refused") << "refused";
    QTest::newRow("background login refused by a status word") << "refused word";
    QTest::newRow("background login refused by an error object") << "refused object";
    QTest::newRow("tree refused after the background login") << "tree";
    QTest::newRow("login reply without a session cookie") << "cookie";
}

// The service drops the session and cannot be signed in to again in the
// background: monitoring must not go on silently.
void TestLogin::lostSessionStopsMonitoringAndAsks()
{
    QFETCH(QString, kind);
    FakeRestServer::Response logout;
    logout.body = Rest::LogoutBody;
    DialogScript script;
    MainWindow *w = nullptr;
    if (kind == QLatin1String("cookie")) {
        // Logins are answered, but no session cookie ever comes: every
        // request is then refused.
        server->route(QStringLiteral("POST"), Rest::PathLogin, 200, "{\"status\":\"ok\"}");
        server->setFallback([](const FakeRestServer::Request &) {
            FakeRestServer::Response r;
            r.body = Rest::LogoutBody;
            return r;
        });
        server->route(QStringLiteral("GET"), Rest::PathObjDevice, logout);
        server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, logout);
        w = &fx->create();
        script.push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    } else {
        w = &loggedIn();
        QVERIFY(w->isLoggedIn());
        server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, logout);
        if (kind == QLatin1String("refused")) {
            server->route(QStringLiteral("POST"), Rest::PathLogin, logout);
        } else if (kind == QLatin1String("refused word")) {
            server->route(QStringLiteral("POST"), Rest::PathLogin, 200,
                          R"({"status":"error","error":"not allowed"})");
        } else if (kind == QLatin1String("refused object")) {
            server->route(QStringLiteral("POST"), Rest::PathLogin, 200, R"({"error":"not allowed"})");
        } else {
            routeLogin();
            server->route(QStringLiteral("GET"), Rest::PathObjDevice, logout);
        }
    }
    QString shown;
    bool asked = false;
    script.push([&](QDialog *dialog) {
        auto *login = qobject_cast<Login *>(dialog);
        asked = login != nullptr;
        if (login)
            shown = login->shownMessage();
        return int(QDialog::Rejected);
    });
    if (kind == QLatin1String("cookie"))
        w->slotLogin(false);
    else
        w->slotTimerStatusAll();
    QTRY_VERIFY_WITH_TIMEOUT(asked, TransferWaitMs);

    QVERIFY(!shown.isEmpty());   // the reason is in the dialog, not only its title
    QVERIFY(!w->isLoggedIn());
    QVERIFY(!w->isPolling());
    QVERIFY(!w->statusTimer()->isActive());
    QVERIFY(!w->rootTreeItem());
    QVERIFY(w->descriptors().isEmpty());
    QVERIFY(!w->form()->actionLogin->isChecked());
    QVERIFY(!w->form()->actionReloadObjects->isEnabled());
    QCOMPARE(w->form()->actionLogin->text(), QStringLiteral("Login"));
    // One background login only (after the first one), and no logout
    // request for a lost session.
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 2);
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathLogout), 0);
    // A later tick sends nothing.
    const int polls = server->count(QStringLiteral("GET"), Rest::PathDevicesStatus);
    w->slotTimerStatusAll();
    QVERIFY(!w->statusTimer()->isActive());
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathDevicesStatus), polls);
    QVERIFY(w->listObjRest.size() <= 2);

    // Signing in again brings the tree and the poll back; the reason goes.
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
    server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, TreeReply);
    server->setFallback([](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = "[]";
        return r;
    });
    routeLogin();
    script.push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    w->slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(w->rootTreeItem() != nullptr, TransferWaitMs);
    QVERIFY(w->isLoggedIn());
    QVERIFY(w->statusTimer()->isActive());
    QVERIFY(w->loginDialog()->shownMessage().isEmpty());
}

void TestLogin::backgroundLoginTakesWhatRefusesNothing_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("success") << QByteArray(R"({"status":"success"})");
    QTest::newRow("error member null") << QByteArray(R"({"userId":2,"error":null})");
    QTest::newRow("empty body") << QByteArray();
}

// The service drops the session and takes the background login with an
// answer that refuses nothing: monitoring goes on without asking.
void TestLogin::backgroundLoginTakesWhatRefusesNothing()
{
    QFETCH(QByteArray, body);
    MainWindow &w = loggedIn();
    QVERIFY(w.isLoggedIn());
    bool lost = true;
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, [&lost](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = lost ? Rest::LogoutBody : QByteArray("[]");
        return r;
    });
    server->route(QStringLiteral("POST"), Rest::PathLogin, [&lost, body](const FakeRestServer::Request &) {
        lost = false;
        FakeRestServer::Response r;
        r.body = body;
        r.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray("def456")));
        return r;
    });
    DialogScript script;
    w.slotTimerStatusAll();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("GET"), Rest::PathObjDevice) == 2 && w.rootTreeItem(),
                             TransferWaitMs);
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!w.loginDialog()->resendDone(), TransferWaitMs);
    QVERIFY(w.isLoggedIn());
    QVERIFY(w.isPolling());
    QVERIFY(w.statusTimer()->isActive());
    QVERIFY(script.seen.isEmpty());
    QCOMPARE(script.unexpected, 0);
}

// Requests the client gives up on unanswered (here: every status reply is
// the logout body and the background login is spent) are released.
void TestLogin::unansweredRequestsDoNotPileUp()
{
    MainWindow &w = loggedIn();
    w.loginDialog()->setResendDone(true);
    FakeRestServer::Response logout;
    logout.body = Rest::LogoutBody;
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, logout);
    int statusReplies = 0;
    connect(w.rest().networkManager(), &QNetworkAccessManager::finished, this, [&](QNetworkReply *r) {
        if (r->url().path() == Rest::PathDevicesStatus)
            ++statusReplies;
    });
    // What the login started (its first status round among it) has been
    // answered: each round below starts with nothing on its way.
    QVERIFY(allReplied(w.rest().networkManager()));
    const int before = statusReplies;
    for (int i = 1; i <= 6; ++i) {
        // Only these rounds ask for the status: a round of the window's
        // own timer, were it due meanwhile, would be one more at the count.
        w.slotTimerStatusAll();
        w.statusTimer()->stop();
        QVERIFY(allReplied(w.rest().networkManager()));
        QCOMPARE(statusReplies, before + i);
    }
    QVERIFY(w.isLoggedIn());
    QVERIFY2(w.listObjRest.size() <= 1, qPrintable(QString::number(w.listObjRest.size())));
}

void TestLogin::routeSessions(Sessions &sessions)
{
    server->route(QStringLiteral("POST"), Rest::PathLogin, [this, &sessions](const FakeRestServer::Request &request) {
        const QString name = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("name")).toString();
        FakeRestServer::Response r;
        r.body = "{\"status\":\"ok\"}";
        r.setCookies.append(qMakePair(QByteArray("xolsession"),
                                      QStringLiteral("%1-%2").arg(name).arg(++sessions.logins).toUtf8()));
        r.held = sessions.hold;
        if (sessions.hold && name == sessions.releasedBy)
            QTimer::singleShot(0, server.get(), [this] { server->releaseHeld(); });
        return r;
    });
}

MainWindow &TestLogin::aliceSignedIn(Sessions &sessions, DialogScript &script)
{
    routeSessions(sessions);
    return SignInRoads::aliceSignsIn(*fx, script);
}

void TestLogin::neverCarried(MainWindow &w, int from, const QByteArray &session)
{
    const QList<FakeRestServer::Request> all = server->requests();
    QVERIFY(all.size() > from);
    for (int i = from; i < all.size(); ++i) {
        // The logout goes under the session it ends (the network layer may
        // send it once more when its connection closes unanswered).
        if (all.at(i).path == Rest::PathLogout)
            continue;
        QVERIFY2(all.at(i).cookies.value("xolsession") != session, qPrintable(all.at(i).method + ' ' + all.at(i).path));
    }
    for (const QNetworkCookie &cookie : w.rest().networkManager()->cookieJar()->cookiesForUrl(QUrl(server->baseUrl())))
        QVERIFY2(cookie.value() != session, cookie.toRawForm().constData());
}

void TestLogin::signInThenReleaseHeld(MainWindow &w, DialogScript &script, Sessions &sessions, const QString &name,
                                      bool held)
{
    if (!name.isEmpty()) {
        sessions.hold = held;
        script.push(typeLogin(name, QStringLiteral("pw-") + name));
        w.slotLogin(false);
        QVERIFY(!QTest::currentTestFailed());
        QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() && w.isLoggedIn(), TransferWaitMs);
    }
    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QCOMPARE(script.unexpected, 0);
}

void TestLogin::signedInOnlyAs(MainWindow &w, const QString &name, const QByteArray &session, int trees)
{
    // A request made now goes under the same session as the tree load.
    w.slotTimerStatusAll();
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(w.isLoggedIn());
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login: %1").arg(name));
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), trees);
    QCOMPARE(server->requests(QStringLiteral("GET"), Rest::PathObjDevice).last().cookies.value("xolsession"), session);
    QCOMPARE(server->requests(QStringLiteral("GET"), Rest::PathDevicesStatus).last().cookies.value("xolsession"),
             session);
}

void TestLogin::lateBackgroundLoginSignsNobodyIn_data()
{
    QTest::addColumn<QString>("next");      // who signs in after the logout; empty: nobody
    QTest::addColumn<bool>("nextHeld");     // that operator's answer is held too, both come together
    QTest::newRow("nobody signs in next") << QString() << false;
    QTest::newRow("another operator signs in before it comes") << "bob" << false;
    QTest::newRow("the other operator's answer comes with it") << "bob" << true;
}

// The service has ended alice's session and is slow to answer the
// background login; alice logs out meanwhile. That answer, when it comes,
// signs nobody in, takes no sign-in dialog and loads nothing, and the
// session the service opened for it is never used: no request after the
// logout carries its cookie, nor is it left in the jar.
void TestLogin::lateBackgroundLoginSignsNobodyIn()
{
    QFETCH(QString, next);
    QFETCH(bool, nextHeld);
    Sessions sessions;
    sessions.releasedBy = next;
    DialogScript script;
    MainWindow &w = aliceSignedIn(sessions, script);
    QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), 1);

    // The service forgets alice's session; the background login is held.
    sessions.hold = true;
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, Rest::LogoutBody);
    w.slotTimerStatusAll();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
    const QByteArray late = "alice-2";   // the session the held answer opens

    // alice logs out.
    const int atLogout = server->requests().size();
    QVERIFY(w.form()->actionLogin->isChecked());
    w.form()->actionLogin->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("GET"), Rest::PathLogout) == 1 && !w.isLoggedIn(),
                             TransferWaitMs);

    signInThenReleaseHeld(w, script, sessions, next, nextHeld);
    QCOMPARE(script.seen.size(), next.isEmpty() ? 1 : 2);
    if (next.isEmpty()) {
        QVERIFY(!w.isLoggedIn());
        QVERIFY(!w.rootTreeItem());
        QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
        QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathObjDevice), 1);
    } else {
        signedInOnlyAs(w, next, QStringLiteral("%1-3").arg(next).toUtf8(), 2);
    }
    neverCarried(w, atLogout, late);
}

void TestLogin::replacedLoginAnswerSignsNobodyIn_data()
{
    QTest::addColumn<bool>("nextHeld");     // the newer login's answer is held too, both come together
    QTest::newRow("it comes after the newer login is taken") << false;
    QTest::newRow("both come together") << true;
}

// alice's try in the sign-in dialog is slow to be answered; the operator
// cancels and signs in as bob. Only bob's answer signs in, and alice's
// session, when it comes, is never used.
void TestLogin::replacedLoginAnswerSignsNobodyIn()
{
    QFETCH(bool, nextHeld);
    Sessions sessions;
    sessions.hold = true;
    sessions.releasedBy = QStringLiteral("bob");
    routeSessions(sessions);
    MainWindow &w = fx->create();
    DialogScript script;
    // Cancelled as soon as the login is sent (the title is already the
    // one waited for).
    script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), QString(), QStringLiteral("XOL Zevaved")));
    w.slotLogin(false);
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    QVERIFY(!w.isLoggedIn());

    signInThenReleaseHeld(w, script, sessions, QStringLiteral("bob"), nextHeld);
    QCOMPARE(script.seen.size(), 2);
    signedInOnlyAs(w, QStringLiteral("bob"), "bob-2", 1);
    neverCarried(w, 0, "alice-1");
}

void TestLogin::logoutIsFinal_data()
{
    using namespace Outcomes;
    QTest::addColumn<int>("outcome");           // how the logout is answered, late
    QTest::addColumn<bool>("logoutCookie");     // that answer sets a cookie of no session
    QTest::addColumn<QString>("next");          // signs in before that answer comes; empty: nobody
    QTest::newRow("ok, nobody signs in before it") << int(Ok) << false << QString();
    QTest::newRow("HTTP 500, nobody signs in before it") << int(Http500) << false << QString();
    QTest::newRow("dropped, nobody signs in before it") << int(Dropped) << false << QString();
    QTest::newRow("ok, another operator signs in before it") << int(Ok) << false << "bob";
    QTest::newRow("ok with a cookie of no session, another operator signs in before it")
        << int(Ok) << true << "bob";
    QTest::newRow("HTTP 500, another operator signs in before it") << int(Http500) << false << "bob";
    QTest::newRow("dropped, another operator signs in before it") << int(Dropped) << false << "bob";
}

// alice logs out while two status polls and a tree load are under way.
// The service has ended her session already: one poll finds it so, the
// other poll and the tree come all the same, and the logout is answered
// late. From the Logout on nobody is signed in, whatever and whenever the
// service answers: the Login action opens the dialog at once, nothing
// that comes later signs anyone in, loads or shows a tree, or touches the
// session of whoever signed in meanwhile, and a failed logout is told only
// while nobody has.
void TestLogin::logoutIsFinal()
{
    QFETCH(int, outcome);
    QFETCH(bool, logoutCookie);
    QFETCH(QString, next);
    const QString get = QStringLiteral("GET");
    Sessions sessions;
    DialogScript script;
    MainWindow &w = aliceSignedIn(sessions, script);

    auto polls = std::make_shared<int>(0);
    server->route(get, Rest::PathDevicesStatus, [polls](const FakeRestServer::Request &) {
        // The pinged host is down, says the second.
        FakeRestServer::Response r{200, ++*polls == 1 ? Rest::LogoutBody : QByteArray(R"([{"dev_id":31,"status":2}])")};
        r.held = true;
        return r;
    });
    FakeRestServer::Response tree{200, TreeReply};
    tree.held = true;
    server->route(get, Rest::PathObjDevice, tree);
    w.slotTimerStatusAll();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    w.slotTimerStatusAll();
    w.statusTimer()->stop();    // no poll but these come before the logout
    w.sltReloadObjects();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 3, TransferWaitMs);
    server->route(get, Rest::PathDevicesStatus, 200, "[]");
    server->route(get, Rest::PathObjDevice, 200, TreeReply);
    FakeRestServer::Response logout = Outcomes::answer(outcome, R"({"status":"ok"})");
    logout.held = true;
    if (logoutCookie)
        logout.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray("none")));
    auto logouts = std::make_shared<int>(0);
    server->route(get, Rest::PathLogout, [logout, logouts](const FakeRestServer::Request &) {
        // A GET whose connection closed unanswered is sent once more by
        // the network layer: that one is answered (or dropped) at once.
        FakeRestServer::Response r = logout;
        r.held = ++*logouts == 1;
        return r;
    });

    w.form()->actionLogin->trigger();
    QVERIFY(!w.isLoggedIn());
    QVERIFY(!w.form()->actionLogin->isChecked());
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
    QCOMPARE(w.windowTitle(), QStringLiteral("XOL Zevaved"));
    QVERIFY(!w.rootTreeItem());
    QVERIFY(!w.statusTimer()->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 4, TransferWaitMs);
    const int afterLogout = server->requests().size();
    QCOMPARE(server->requests().last().path, Rest::PathLogout);
    // The logout names the session it ends.
    QCOMPARE(server->requests().last().cookies.value("xolsession"), QByteArray("alice-1"));

    // The Login action opens the dialog at once.
    const int dialogs = script.seen.size();
    if (next.isEmpty())
        script.push(DialogScript::reject());
    else
        script.push(typeLogin(next, QStringLiteral("pw-") + next));
    w.form()->actionLogin->trigger();
    QCOMPARE(script.seen.size(), dialogs + 1);
    QCOMPARE(script.seen.last().className, QStringLiteral("Login"));
    if (!next.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() && w.isLoggedIn(), TransferWaitMs);
    const QTreeWidgetItem *shownTree = w.rootTreeItem();

    // The answers come: the polls', the tree's, the logout's. A failed
    // logout is told while nobody has signed in since.
    const bool told = outcome != Outcomes::Ok && next.isEmpty();
    if (told)
        script.push(DialogScript::button(QMessageBox::Ok));
    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(Login::ReloginPauseMs));
    QVERIFY(allReplied(w.rest().networkManager()));
    QStringList boxes;
    for (int i = dialogs + 1; i < script.seen.size(); ++i)
        boxes << script.seen.at(i).text;
    QCOMPARE(boxes, told ? QStringList{QStringLiteral("Error logout!")} : QStringList());
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(w.rootTreeItem(), shownTree);

    if (next.isEmpty()) {
        // Nobody signed in, nothing loaded, nothing asked in the ended session.
        QVERIFY(!w.isLoggedIn());
        QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
        QCOMPARE(w.windowTitle(), QStringLiteral("XOL Zevaved"));
        QVERIFY(!w.statusTimer()->isActive());
        for (int i = afterLogout; i < server->requests().size(); ++i)
            QCOMPARE(server->requests().at(i).path, Rest::PathLogout);
        QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
        // Only the dialog signs in again, and the Login action still opens it.
        script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a")));
        w.form()->actionLogin->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() && w.isLoggedIn(), TransferWaitMs);
        signedInOnlyAs(w, QStringLiteral("alice"), "alice-2", 3);
    } else {
        // The next operator stays signed in and polled, under their own
        // session, and sees what their own polls say.
        QVERIFY(w.statusTimer()->isActive());
        const GatewayDesc *host = w.descriptors().byDeviceId(31);
        QVERIFY(host && host->item);
        QVERIFY(host->item->icon(0).cacheKey() != w.icon(QStringLiteral("pingFail")).cacheKey());
        signedInOnlyAs(w, next, QStringLiteral("%1-2").arg(next).toUtf8(), 3);
        QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 2);
    }
    neverCarried(w, afterLogout, "alice-1");
    QCOMPARE(script.unexpected, 0);
}

void TestLogin::cancelEndsTheSignIn_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("taken");        // the late answer takes the login
    QTest::addColumn<bool>("otherServer");  // the operator typed another server address first
    QTest::newRow("Cancel, the answer takes it") << "Cancel" << true << false;
    QTest::newRow("Escape, the answer takes it") << "Escape" << true << false;
    QTest::newRow("closed, the answer takes it") << "close" << true << false;
    QTest::newRow("Escape after changing the server, the answer takes it") << "Escape" << true << true;
    QTest::newRow("Cancel, the answer refuses it") << "Cancel" << false << false;
}

// The operator sends a login, its answer is slow, and they cancel the
// dialog. Whatever the answer, it signs nobody in, sends no tree request,
// stores nothing, leaves no cookie and shows nothing; the next sign-in
// through the dialog works as ever.
void TestLogin::cancelEndsTheSignIn()
{
    QFETCH(QString, how);
    QFETCH(bool, taken);
    QFETCH(bool, otherServer);
    {
        QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
        settings.setValue(QStringLiteral("MainWindow/userName"), QStringLiteral("carol"));
        settings.setValue(QStringLiteral("MainWindow/rememberMe"), true);
    }
    Sessions sessions;
    sessions.hold = true;
    routeSessions(sessions);
    if (!taken) {
        FakeRestServer::Response refused{200, Rest::LogoutBody};
        refused.held = true;
        server->route(QStringLiteral("POST"), Rest::PathLogin, refused);
    }
    MainWindow &w = fx->create();
    const QString typedServer = QStringLiteral("http://localhost:%1").arg(server->port());
    DialogScript script;
    script.push([&](QDialog *dialog) {
        Login *login = sendLogin(dialog, QStringLiteral("alice"), QStringLiteral("pw-a"),
                                 otherServer ? typedServer : QString());
        if (!login)
            return int(QDialog::Rejected);
        Ui::Login *ui = login->form();
        [&] { QVERIFY(QTest::qWaitFor([&] { return server->heldCount() == 1; }, TransferWaitMs)); }();
        if (otherServer) {
            ui->pushButtonHide->click();
            ui->comboBox_srv_ip->setFocus();
        }
        if (how == QLatin1String("Cancel"))
            ui->buttonBox->button(QDialogButtonBox::Cancel)->click();
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            login->close();
        [&] { QVERIFY(!login->isVisible()); }();
        return login->result();
    });
    w.slotLogin(false);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(server->count(QStringLiteral("POST"), Rest::PathLogin), 1);

    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QCoreApplication::processEvents();
    QVERIFY(!w.isLoggedIn());
    QVERIFY(!w.rootTreeItem());
    QVERIFY(!w.statusTimer()->isActive());
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
    QCOMPARE(server->requests().size(), 1);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(w.loginDialog()->windowTitle(), QStringLiteral("XOL Zevaved"));
    QVERIFY(w.loginDialog()->shownMessage().isEmpty());
    QVERIFY(w.rest().networkManager()->cookieJar()->cookiesForUrl(QUrl(server->baseUrl())).isEmpty());
    QCOMPARE(w.settingDialog()->settings().servAddr, server->baseUrl());
    {
        QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
        QCOMPARE(settings.value(QStringLiteral("MainWindow/userName")).toString(), QStringLiteral("carol"));
        QCOMPARE(settings.value(QStringLiteral("MainWindow/servAddr")).toString(), server->baseUrl());
    }

    sessions.hold = false;
    routeSessions(sessions);
    script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a"), server->baseUrl()));
    w.slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() && w.isLoggedIn(), TransferWaitMs);
    signedInOnlyAs(w, QStringLiteral("alice"), taken ? "alice-2" : "alice-1", 1);
}

void TestLogin::replacedTreeLoadActsNoMore_data()
{
    QTest::addColumn<bool>("givenUp");  // replaced at a sign-in after the service was given up, not by a background login
    QTest::addColumn<bool>("fails");    // the replaced load fails; else it brings an older tree, late
    QTest::newRow("background login, the replaced load fails") << false << true;
    QTest::newRow("background login, the replaced load answers late") << false << false;
    QTest::newRow("sign-in after the service was given up, the replaced load fails") << true << true;
    QTest::newRow("sign-in after the service was given up, the replaced load answers late") << true << false;
}

// alice's tree load is slow; before it is answered a newer load replaces
// it: the one after a background login, or the one of a sign-in after the
// service was given up. Whatever the replaced load's answer, the tree the
// newer one built stays, polled, and nothing is told.
void TestLogin::replacedTreeLoadActsNoMore()
{
    QFETCH(bool, givenUp);
    QFETCH(bool, fails);
    const QString get = QStringLiteral("GET");
    Sessions sessions;
    DialogScript script;
    MainWindow &w = aliceSignedIn(sessions, script);
    w.statusTimer()->stop();

    const QByteArray olderTree = QByteArray(TreeReply).replace("Site A", "Older site");
    FakeRestServer::Response slow{fails ? 500 : 200, olderTree};
    slow.held = true;
    server->route(get, Rest::PathObjDevice, slow);
    w.sltReloadObjects();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    server->route(get, Rest::PathObjDevice, 200, TreeReply);

    if (givenUp) {
        // Every poll fails until the service is given up; Retry brings the
        // sign-in dialog.
        server->route(get, Rest::PathDevicesStatus, 500, "[]");
        script.push(DialogScript::during(
            [this](QDialog *) { server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]"); },
            DialogScript::button(QMessageBox::Retry)));
        script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a")));
        for (int i = 0; i <= c_rest::GetAllowance; ++i)
            w.slotTimerStatusAll();
    } else {
        // The service ends the session; the background login is taken.
        server->route(get, Rest::PathDevicesStatus, [&sessions](const FakeRestServer::Request &) {
            FakeRestServer::Response r;
            r.body = sessions.logins < 2 ? Rest::LogoutBody : QByteArray("[]");
            return r;
        });
        w.slotTimerStatusAll();
    }
    QTRY_VERIFY_WITH_TIMEOUT(server->count(get, Rest::PathObjDevice) == 3 && w.rootTreeItem() && w.isLoggedIn()
                                 && !w.loginDialog()->resendDone(),
                             TransferWaitMs);
    QCOMPARE(sessions.logins, 2);
    const QTreeWidgetItem *built = w.rootTreeItem();
    const int nodes = w.descriptors().size();

    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QCoreApplication::processEvents();
    QCOMPARE(w.rootTreeItem(), built);
    QCOMPARE(w.descriptors().size(), nodes);
    QVERIFY(w.form()->treeWidget->findItems(QStringLiteral("Older site"), Qt::MatchRecursive).isEmpty());
    QVERIFY(w.isLoggedIn());
    QVERIFY(w.statusTimer()->isActive());
    QCOMPARE(script.seen.size(), givenUp ? 3 : 1);
    QCOMPARE(script.unexpected, 0);
    signedInOnlyAs(w, QStringLiteral("alice"), "alice-2", 3);
}

void TestLogin::logoutOnlyWhenLoggedIn()
{
    {
        MainWindow &w = fx->create();
        w.sltLogInOut(false);   // no tree, nobody logged in
        QCOMPARE(server->count(QStringLiteral("GET"), Rest::PathLogout), 0);
        QVERIFY(!w.form()->actionMute->isChecked());
    }
    MainWindow &w = loggedIn();
    w.form()->actionLogin->setChecked(false);
    w.sltLogInOut(false);
    QVERIFY(!w.rootTreeItem());
    QCOMPARE(w.descriptors().size(), 0);
    QVERIFY(QTest::qWaitFor([&] { return server->count(QStringLiteral("GET"), Rest::PathLogout) == 1; },
                            TransferWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return !w.isLoggedIn(); }, TransferWaitMs));
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
    // Logged out: no longer "connected".
    QCOMPARE(w.windowTitle(), QStringLiteral("XOL Zevaved"));
}

void TestLogin::passwordNeverLogged()
{
    LogCapture log;
    loggedIn();
    QVERIFY(!log.all().contains(QLatin1String("\"pw\"")));
    for (const LogCapture::Entry &e : log.entries())
        QVERIFY2(!e.text.contains(QLatin1String("password")), qPrintable(e.text));
}

void TestLogin::nothingOfAnEndedSignInReachesTheNext_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("underWay");
    const char *const roads[] = {"service given up", "service given up without a tree", "background login refused",
                                 "background login failing"};
    const char *const work[] = {"password change answered ok", "password change refused", "users list",
                                "history query", "event kinds", "user edit answered with an error",
                                "background login"};
    for (const char *road : roads) {
        for (const char *what : work) {
            // On the last two roads the background login is the road itself.
            if (QByteArray(what) == "background login" && QByteArray(road).startsWith("background"))
                continue;
            QTest::addRow("%s, %s", road, what) << QString::fromLatin1(road) << QString::fromLatin1(what);
        }
    }
}

// alice has a request under way when her sign-in ends without a Logout:
// the client gives the service up (with or without a tree shown), or the
// service ends her session and the background login is refused or fails.
// bob signs in next, and only then does the service answer alice's
// request. Nothing of alice's reaches bob: no box, nothing in his tables
// or windows, no cookie of hers on his requests; he stays signed in and
// polled under his own session.
void TestLogin::nothingOfAnEndedSignInReachesTheNext()
{
    QFETCH(QString, road);
    QFETCH(QString, underWay);
    const QString get = QStringLiteral("GET");
    const QString post = QStringLiteral("POST");
    const QString put = QStringLiteral("PUT");
    const bool givenUp = road.startsWith(QLatin1String("service given up"));
    FakeRestServer::Response relogin{200, "{\"status\":\"ok\"}"};
    relogin.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray("alice-again")));
    if (road == QLatin1String("background login refused"))
        relogin = FakeRestServer::Response{200, Rest::LogoutBody};
    else if (road == QLatin1String("background login failing"))
        relogin = FakeRestServer::Response{500, ""};
    relogin.held = underWay == QLatin1String("background login");
    SignInRoads::routeLogins(*server, relogin);
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    // Her request waits for the test, however slow the machine: the road
    // of the failing background login alone takes its tries and their
    // pauses before bob can sign in, and the client's own transfer
    // time-out would end the request first on a loaded machine.
    w.rest().setTransferTimeout(60000);
    w.rest().setDeadlines(60000, 60000);

    // What alice has under way; its answer is held until bob has signed in.
    const auto held = [](const QByteArray &body) {
        FakeRestServer::Response r{200, body};
        r.held = true;
        return r;
    };
    if (underWay.startsWith(QLatin1String("password change"))) {
        server->route(put, Rest::PathUsers + QStringLiteral("/2"),
                      held(underWay.endsWith(QLatin1String("ok")) ? "{\"status\":\"ok\"}"
                                                                  : "{\"status\":\"error\",\"error\":\"wrong\"}"));
        w.sltChangePasswd(new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
    } else if (underWay == QLatin1String("users list")) {
        server->route(get, Rest::PathUsers, held("{\"status\":\"error\"}"));
        w.sltReloadUsers();
    } else if (underWay == QLatin1String("history query")) {
        w.viewHistory();
        QVERIFY(allReplied(w.rest().networkManager()));
        server->route(post, Rest::PathLogUsers,
                      held(R"([{"date_time":"2026-12-16 10:00:00","user":"alice","descr":"alice's row"}])"));
        w.sltGetFilterLogUsers();
    } else if (underWay == QLatin1String("event kinds")) {
        server->route(get, Rest::PathLogEvents, held("{\"status\":\"error\"}"));
        w.sltGetEvents();
    } else if (underWay == QLatin1String("user edit answered with an error")) {
        server->route(get, Rest::PathUsers, 200, R"([{"user_id":7,"username":"carol","description":"desk"}])");
        script.push(DialogScript::accept());
        w.sltTableUsers();
        w.usersDialog()->show();
        QVERIFY(allReplied(w.rest().networkManager()));
        QCOMPARE(w.usersDialog()->usersTable()->rowCount(), 1);
        server->route(put, Rest::PathUsers + QStringLiteral("/7"), held(R"({"status":"error","error":"not allowed"})"));
        auto *edit = new accntUser;
        edit->login = QStringLiteral("carol");
        edit->password = QStringLiteral("alice-typed");
        edit->description = QStringLiteral("alice's words");
        edit->row = 0;
        edit->isNew = false;
        w.sltAddAcntUser(edit);
        // ... and starts on a new account meanwhile.
        QMetaObject::invokeMethod(w.usersDialog(), "sltAddUser");
        w.usersDialog()->userDialog()->setPassword(QStringLiteral("alice-secret"));
    } else {
        SignInRoads::nextPollEndsTheSession(*server);
        w.slotTimerStatusAll();
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    server->route(get, Rest::PathUsers, 200, "[]");
    server->route(post, Rest::PathLogUsers, 200, "[]");
    server->route(get, Rest::PathLogEvents, 200, "[]");

    // The sign-in ends, and bob signs in.
    QStringList shown;
    QStringList expected{QStringLiteral("Login")};
    if (road == QLatin1String("service given up without a tree")) {
        server->route(get, Rest::PathObjDevice, 500, "");
        script.push(DialogScript::button(QMessageBox::Ok));
        w.sltReloadObjects();
        QTRY_VERIFY_WITH_TIMEOUT(w.treeLoadFailures() == 1, TransferWaitMs);
        QVERIFY(!w.rootTreeItem());
        server->route(get, Rest::PathObjDevice, 200, TreeReply);
        expected << QStringLiteral("no tree");
    }
    if (givenUp) {
        SignInRoads::giveUpTheService(*server, w, script, SignInRoads::signsInNoting(w, QStringLiteral("bob"), &shown, &script));
        expected << QStringLiteral("reconnect");
    } else {
        script.push(SignInRoads::signsInNoting(w, QStringLiteral("bob"), &shown, &script));
        if (underWay != QLatin1String("background login")) {
            SignInRoads::nextPollEndsTheSession(*server);
            w.slotTimerStatusAll();
        }
    }
    expected << QStringLiteral("Login");
    QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() && w.isLoggedIn()
                                 && w.form()->actionLogin->text() == QLatin1String("Login: bob"),
                             TransferWaitMs);
    int bobLogin = -1;
    for (int i = 0; i < server->requests().size(); ++i)
        if (server->requests().at(i).path == Rest::PathLogin && server->requests().at(i).body.contains("\"bob\""))
            bobLogin = i;
    QVERIFY(bobLogin >= 0);
    // What alice typed for her account change went with her sign-in.
    QCOMPARE(w.accountChangesHeld(), 0);

    // alice's answer comes now, and whatever it sets going.
    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(Login::ReloginPauseMs));
    QVERIFY(allReplied(w.rest().networkManager()));

    // The road's own boxes and the sign-in dialogs, nothing of alice's.
    QStringList seen;
    for (const DialogScript::Seen &box : script.seen) {
        if (box.className == QLatin1String("Login"))
            seen << QStringLiteral("Login");
        else if (box.text.startsWith(QLatin1String("Server unavailable!")))
            seen << QStringLiteral("reconnect");
        else if (box.text.startsWith(QLatin1String("The object tree could not be loaded")))
            seen << QStringLiteral("no tree");
        else if (box.className != QLatin1String("UsersDialog"))
            seen << box.text;
    }
    QCOMPARE(seen, expected);
    QCOMPARE(script.unexpected, 0);
    // alice's windows were gone when bob's dialog came, and stay gone.
    QCOMPARE(shown, QStringList());
    if (UsersDialog *users = w.usersDialog()) {
        QVERIFY(!users->isVisible());
        QVERIFY(!users->userDialog());
        QCOMPARE(users->usersTable()->rowCount(), 0);
    }
    if (ChangePasswd *passwd = w.passwdDialog())
        QVERIFY(!passwd->isVisible());
    if (LogDialog *history = w.logDialog()) {
        QVERIFY(!history->isVisible());
        QCOMPARE(history->form()->tableViewLogUsers->model()->rowCount(), 0);
    }
    // bob's sign-in carries no cookie; nothing of his, alice's.
    QVERIFY(server->requests().at(bobLogin).cookies.isEmpty());
    for (int i = bobLogin; i < server->requests().size(); ++i) {
        const FakeRestServer::Request &r = server->requests().at(i);
        QVERIFY2(!r.cookies.value("xolsession").startsWith("alice"), qPrintable(r.method + ' ' + r.path));
        // A window of alice's that is only hidden asks nothing for bob.
        QVERIFY2(r.path != Rest::PathLogUsers, qPrintable(r.method + ' ' + r.path));
    }
    // bob asks for the event kinds himself: none of alice's holds his back.
    if (underWay == QLatin1String("event kinds")) {
        bool asked = false;
        for (int i = bobLogin; i < server->requests().size(); ++i)
            asked = asked || server->requests().at(i).path == Rest::PathLogEvents;
        QVERIFY(asked);
    }
    QVERIFY(w.isLoggedIn());
    QVERIFY(w.statusTimer()->isActive());
    w.slotTimerStatusAll();
    QVERIFY(allReplied(w.rest().networkManager()));
    const QByteArray bobSession = server->requests(get, Rest::PathDevicesStatus).last().cookies.value("xolsession");
    QVERIFY2(bobSession.startsWith("bob-"), bobSession.constData());
    QCOMPARE(server->requests(get, Rest::PathObjDevice).last().cookies.value("xolsession"), bobSession);
}

void TestLogin::modalWindowsOfAnEndedSignInClose_data()
{
    QTest::addColumn<bool>("givenUp");      // else the session is lost (the background login refused)
    QTest::newRow("service given up") << true;
    QTest::newRow("session lost") << false;
}

// alice's Users window (modal) is open, with a new account half typed in
// its user dialog and an edit of hers under way, when her sign-in ends.
// The window closes, and the user dialog with what she typed; when her
// edit is refused after bob has signed in, bob is shown nothing of it.
void TestLogin::modalWindowsOfAnEndedSignInClose()
{
    QFETCH(bool, givenUp);
    const QString get = QStringLiteral("GET");
    SignInRoads::routeLogins(*server, FakeRestServer::Response{200, Rest::LogoutBody});
    server->route(get, Rest::PathUsers, 200, R"([{"user_id":7,"username":"carol","description":"desk"}])");
    FakeRestServer::Response refused{200, R"({"status":"error","error":"not allowed"})"};
    refused.held = true;
    server->route(QStringLiteral("PUT"), Rest::PathUsers + QStringLiteral("/7"), refused);
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());

    QStringList shown;
    QPointer<AddEdetUserDialog> typed;
    int rowsAtBob = -1;
    const DialogScript::Answer bob = SignInRoads::signsInNoting(w, QStringLiteral("bob"), &shown, &script);
    const DialogScript::Answer bobAfterAlice = [&](QDialog *dialog) {
        rowsAtBob = w.usersDialog()->usersTable()->rowCount();
        return bob(dialog);
    };
    script.push(DialogScript::during(
        [&](QDialog *users) {
            users->show();
            QVERIFY(allReplied(w.rest().networkManager()));
            QCOMPARE(w.usersDialog()->usersTable()->rowCount(), 1);
            server->route(QStringLiteral("GET"), Rest::PathUsers, 200, "[]");
            auto *edit = new accntUser;
            edit->login = QStringLiteral("carol");
            edit->password = QStringLiteral("alice-typed");
            edit->row = 0;
            edit->isNew = false;
            w.sltAddAcntUser(edit);
            QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
            QMetaObject::invokeMethod(w.usersDialog(), "sltAddUser");
            typed = w.usersDialog()->userDialog();
            QVERIFY(typed && typed->isVisible());
            typed->setPassword(QStringLiteral("alice-secret"));
            if (givenUp) {
                SignInRoads::giveUpTheService(*server, w, script, bobAfterAlice);
            } else {
                script.push(bobAfterAlice);
                SignInRoads::nextPollEndsTheSession(*server);
                w.slotTimerStatusAll();
            }
            // bob signs in while alice's window's run has not returned yet.
            QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && w.form()->actionLogin->text() == QLatin1String("Login: bob"),
                                     TransferWaitMs);
            QVERIFY(!users->isVisible());
            server->releaseHeld();
            QVERIFY(allReplied(w.rest().networkManager()));
        },
        DialogScript::reject()));
    w.sltTableUsers();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(timersDueWithin(0));

    QCOMPARE(shown, QStringList());
    QCOMPARE(rowsAtBob, 0);
    QVERIFY(!typed || !typed->isVisible());
    QVERIFY(!w.usersDialog()->isVisible());
    QVERIFY(!w.usersDialog()->userDialog());
    QCOMPARE(w.usersDialog()->usersTable()->rowCount(), 0);
    QStringList boxes;
    for (const DialogScript::Seen &box : script.seen)
        if (box.className == QLatin1String("QMessageBox") && !box.text.startsWith(QLatin1String("Server unavailable!")))
            boxes << box.text;
    QCOMPARE(boxes, QStringList());
    QCOMPARE(script.unexpected, 0);
    QVERIFY(w.isLoggedIn());
}

// The service ends alice's session and refuses the background login: the
// sign-in dialog opens with the reason. A late answer of alice's session
// (her users list, answered with the logout body) leaves the dialog as it
// was: its title, its message line, its Ok button.
void TestLogin::lateReplyLeavesTheSignInDialogAsItWas()
{
    SignInRoads::routeLogins(*server, FakeRestServer::Response{200, Rest::LogoutBody});
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    FakeRestServer::Response late{200, Rest::LogoutBody};
    late.held = true;
    server->route(QStringLiteral("GET"), Rest::PathUsers, late);
    w.sltReloadUsers();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);

    QString title;
    QString message;
    bool okEnabled = false;
    script.push(DialogScript::during(
        [&](QDialog *dialog) {
            auto *login = qobject_cast<Login *>(dialog);
            QVERIFY(login);
            login->show();
            title = login->windowTitle();
            message = login->shownMessage();
            okEnabled = login->form()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled();
            QVERIFY(message.contains(QLatin1String("signing in again was refused")));
            server->releaseHeld();
            QVERIFY(allReplied(w.rest().networkManager()));
            QCOMPARE(login->windowTitle(), title);
            QCOMPARE(login->shownMessage(), message);
            QCOMPARE(login->form()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled(), okEnabled);
        },
        DialogScript::reject()));
    SignInRoads::nextPollEndsTheSession(*server);
    w.slotTimerStatusAll();
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 2, TransferWaitMs);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(script.unexpected, 0);
    QVERIFY(!w.isLoggedIn());
}

void TestLogin::nothingGoesOutAfterTheEnd_data()
{
    QTest::addColumn<QString>("request");   // under way at the end
    QTest::addColumn<bool>("givenUp");      // the service is given up; else the operator logs out
    QTest::newRow("a status poll, logout") << "poll" << false;
    QTest::newRow("a rename, logout") << "rename" << false;
    QTest::newRow("a rename, service given up") << "rename" << true;
}

// A request under way when the sign-in ends, whose connection the service
// then closes before any byte of the answer: the network layer would send
// it again by itself, under the ended session's cookie. Nothing goes out
// after the end but the logout.
void TestLogin::nothingGoesOutAfterTheEnd()
{
    QFETCH(QString, request);
    QFETCH(bool, givenUp);
    const QString get = QStringLiteral("GET");
    Sessions sessions;
    DialogScript script;
    MainWindow &w = aliceSignedIn(sessions, script);
    FakeRestServer::Response dropped;
    dropped.drop = true;
    dropped.held = true;
    const QString path = request == QLatin1String("poll") ? Rest::PathDevicesStatus : Rest::PathObjects + "/3";
    const QString method = request == QLatin1String("poll") ? get : QStringLiteral("PUT");
    server->route(method, path, dropped);
    if (request == QLatin1String("poll")) {
        w.slotTimerStatusAll();
    } else {
        GatewayDesc *host = w.descriptors().byDeviceId(31);
        QVERIFY(host);
        host->name = QStringLiteral("Host-renamed");
        w.editNode(host);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    w.statusTimer()->stop();
    // The held one among them.
    const int sentBeforeTheEnd = server->count(method, path);

    int atEnd = 0;
    if (givenUp) {
        SignInRoads::serviceDown(*server, true);
        script.push(DialogScript::during([&](QDialog *) { atEnd = server->requests().size(); },
                                         DialogScript::button(QMessageBox::Cancel)));
        script.push(DialogScript::reject());
        for (int i = 0; i <= c_rest::GetAllowance; ++i)
            w.slotTimerStatusAll();
        QTRY_VERIFY_WITH_TIMEOUT(atEnd > 0 && !w.isLoggedIn(), TransferWaitMs);
    } else {
        w.form()->actionLogin->trigger();
        QVERIFY(!w.isLoggedIn());
        QTRY_COMPARE_WITH_TIMEOUT(server->count(get, Rest::PathLogout), 1, TransferWaitMs);
        atEnd = server->requests().size();
    }
    // The service closes the held connection unanswered.
    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(1500));
    QVERIFY(allReplied(w.rest().networkManager()));
    for (int i = atEnd; i < server->requests().size(); ++i)
        QCOMPARE(server->requests().at(i).path, Rest::PathLogout);
    // The held request went out once, and nothing of its kind after it.
    QCOMPARE(server->count(method, path), sentBeforeTheEnd);
    QCOMPARE(script.unexpected, 0);
}

// alice signs in and clicks Logout while the tree is still on its way:
// the click logs her out. Nothing that comes later signs her in again.
void TestLogin::logoutDuringTheTreeLoadOfASignIn()
{
    const QString get = QStringLiteral("GET");
    Sessions sessions;
    routeSessions(sessions);
    FakeRestServer::Response tree{200, TreeReply};
    tree.held = true;
    server->route(get, Rest::PathObjDevice, tree);
    MainWindow &w = fx->create();
    DialogScript script;
    script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a")));
    w.slotLogin(false);
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    QVERIFY(w.isLoggedIn());
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login: alice"));
    // The Login action shows that it logs out.
    QVERIFY(w.form()->actionLogin->isChecked());

    w.form()->actionLogin->trigger();
    QVERIFY(!w.isLoggedIn());
    QTRY_COMPARE_WITH_TIMEOUT(server->count(get, Rest::PathLogout), 1, TransferWaitMs);
    QCOMPARE(server->requests(get, Rest::PathLogout).last().cookies.value("xolsession"), QByteArray("alice-1"));
    const int afterLogout = server->requests().size();
    server->releaseHeld();
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(2000));
    QVERIFY(!w.isLoggedIn());
    QVERIFY(!w.rootTreeItem());
    QVERIFY(!w.statusTimer()->isActive());
    QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
    QVERIFY(!w.form()->actionLogin->isChecked());
    QCOMPARE(server->requests().size(), afterLogout);
    QCOMPARE(script.unexpected, 0);
}

// alice logs out; the logout's answer is slow, and the Login action opens
// the sign-in dialog meanwhile. When the logout fails, "Error logout!" is
// told above the dialog, where it can be seen and answered, and the log
// says why it failed.
void TestLogin::failedLogoutIsToldAboveTheSignInDialog()
{
    const QString get = QStringLiteral("GET");
    Sessions sessions;
    DialogScript script;
    MainWindow &w = aliceSignedIn(sessions, script);
    FakeRestServer::Response logout{500, "{}"};
    logout.held = true;
    server->route(get, Rest::PathLogout, logout);
    w.form()->actionLogin->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);

    LogCapture log;
    bool above = false;
    QString aboveWhat;
    script.push(DialogScript::during(
        [&](QDialog *dialog) {
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            script.push([&, dialog](QDialog *box) {
                box->show();
                [&] { QVERIFY(QTest::qWaitForWindowExposed(box)); }();
                // A window of the dialog's own, modal, on top, and the
                // one that takes the keyboard.
                above = box->parentWidget() == dialog && box->windowHandle()
                        && box->windowHandle()->transientParent() == dialog->windowHandle()
                        && (box->windowFlags() & Qt::WindowStaysOnTopHint)
                        && QApplication::activeModalWidget() == box;
                aboveWhat = QStringLiteral("parent %1, modal %2")
                                .arg(box->parentWidget() ? box->parentWidget()->metaObject()->className() : "none",
                                     QApplication::activeModalWidget()
                                         ? QApplication::activeModalWidget()->metaObject()->className()
                                         : "none");
                return int(QMessageBox::Ok);
            });
            server->releaseHeld();
            QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 3, TransferWaitMs);
        },
        DialogScript::reject()));
    w.form()->actionLogin->trigger();
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(script.seen.size(), 3);
    QCOMPARE(script.seen.last().text, QStringLiteral("Error logout!"));
    QVERIFY2(above, qPrintable(aboveWhat));
    QVERIFY2(log.contains(QStringLiteral("the logout failed: HTTP 500")), qPrintable(log.all()));
    QCOMPARE(script.unexpected, 0);
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
