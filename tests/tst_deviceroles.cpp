#include "adminroledialog.h"
#include "hostilenumbers.h"
#include "c_rest.h"
#include "constants.h"
#include "deviceroles.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "logcapture.h"
#include "outcometable.h"
#include "settled.h"
#include "signin.h"
#include "waitlimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTableWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// What the window tells of an Apply: the service refused a save, or did
// not say whether it carried one out.
const QString Refused = QStringLiteral("Error edit user role!");
const QString Unknown = QStringLiteral("Whether the service changed the user rights is not known.");

const QByteArray Users = R"([{"role":5,"user_id":12,"name":"anna"},
                             {"role":1,"user_id":13,"name":"bob"},
                             {"role":0,"user_id":14,"name":"carl"}])";

// The boxes shown: one error box that tells `told`, or none when it is
// empty.
void toldInOneErrorBox(const DialogScript &script, const QString &told)
{
    QCOMPARE(script.seen.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
        QCOMPARE(script.seen.first().icon, int(QMessageBox::Critical));
        QCOMPARE(script.seen.first().text, told);
    }
    QCOMPARE(script.unexpected, 0);
}

} // namespace

// A page that edits the rights on a gateway, as the gateway page does:
// device word "rk24", caption kind 1.
class GatewayRolePage : public QObject, public par_rest_interf
{
    Q_OBJECT
public:
    explicit GatewayRolePage(c_rest *rest)
        : par_rest_interf(rest),
          roles(this, &GatewayRolePage::getRESTRoles, &GatewayRolePage::putRESTAddRole,
                &GatewayRolePage::sltOkAdminRole)
    {
    }
    void getRESTRoles(ObjREST *r) { roles.rolesReceived(r); }
    void putRESTAddRole(ObjREST *r) { roles.saveAnswered(r); }
    void sltAdminRole() { roles.open(QStringLiteral("gw1"), Rest::rolePath(Rest::DeviceWordGateway, 7), 7, 1); }

    DeviceRoles roles;

public slots:
    void sltOkAdminRole() { roles.save(); }
};

class TestDeviceRoles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void openLoadsOneRowPerUser();
    void longReplyFillsEveryRowWithOneLogLine();
    void replyThatIsNoArrayAddsNoRows_data();
    void replyThatIsNoArrayAddsNoRows();
    void applySendsOnePutPerChangedRow();
    void failedSaveShowsErrorAndReloads_data();
    void failedSaveShowsErrorAndReloads();
    void slowSaveIsToldOnceByItsOutcome_data();
    void slowSaveIsToldOnceByItsOutcome();
    void replacedWindowIgnoresTheOldReply();
    void closeForgetsWindowAndPendingSaves();
    void reopenedWindowKeepsItsTicksWhenAnOldSaveEnds_data();
    void reopenedWindowKeepsItsTicksWhenAnOldSaveEnds();
    void everySaveIsStoredOrTold_data();
    void everySaveIsStoredOrTold();
    void everyLoadIsShownOrTold_data();
    void everyLoadIsShownOrTold();
    void unreadableNumbersGiveNoUserAndNoRight_data();
    void unreadableNumbersGiveNoUserAndNoRight();
    void pageGoneWhileTheSaveBoxIsOpen();
    void refusalWaitingWhenThePageGoesIsTold_data();
    void refusalWaitingWhenThePageGoesIsTold();
    void saveOutWhenThePageGoesIsToldAtOnce_data();
    void saveOutWhenThePageGoesIsToldAtOnce();
    void applyEndingApartIsToldWhateverBecomesOfItsWindow_data();
    void applyEndingApartIsToldWhateverBecomesOfItsWindow();
    void boxClosedByTheEndIsToldAgainOnOneLine();
    void earlierSaveLoadsTheWindowOnceItsOwnApplyIsAnswered();

private:
    static const QString RolesPath;
    AdminRoleDialog *loadedWindow();
    // Loads the window and applies two changes: anna 5 -> 7, carl 0 -> 1.
    // Null when the window did not load.
    AdminRoleDialog *applyAnnaAndCarl();
    void routePuts(const FakeRestServer::Response &response);

    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;
    std::unique_ptr<GatewayRolePage> page;
};

const QString TestDeviceRoles::RolesPath = QStringLiteral("/api/devices/rk24/7/user/roles");

void TestDeviceRoles::init()
{
    c_rest::resetGetAllowance();
    server = std::make_unique<FakeRestServer>();
    QVERIFY(server->listen());
    server->route(QStringLiteral("GET"), RolesPath, 200, Users);
    routePuts(FakeRestServer::Response{200, R"({"status":"ok"})"});
    rest = std::make_unique<c_rest>();
    rest->setServer(server->baseUrl(), QString(), false);
    page = std::make_unique<GatewayRolePage>(rest.get());
}

void TestDeviceRoles::cleanup()
{
    page.reset();
    rest.reset();
    server.reset();
}

void TestDeviceRoles::routePuts(const FakeRestServer::Response &response)
{
    for (const int user : {12, 13, 14})
        server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/%1").arg(user), response);
}

AdminRoleDialog *TestDeviceRoles::loadedWindow()
{
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles.window();
    if (w && !QTest::qWaitFor([w] { return w->table()->rowCount() == 3; }, TransferWaitMs))
        return nullptr;
    return w;
}

AdminRoleDialog *TestDeviceRoles::applyAnnaAndCarl()
{
    AdminRoleDialog *w = loadedWindow();
    if (!w)
        return nullptr;
    w->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    w->table()->item(2, 1)->setCheckState(Qt::Checked);     // carl 0 -> 1
    page->sltOkAdminRole();
    return w;
}

void TestDeviceRoles::openLoadsOneRowPerUser()
{
    AdminRoleDialog *w = loadedWindow();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("User Roles on gw1"));
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QVERIFY(!(w->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), 1);
    QCOMPARE(page->roles.userIds(), (QList<int>{12, 13, 14}));
    QCOMPARE(w->table()->item(0, 0)->text(), QStringLiteral("anna"));
    QCOMPARE(w->table()->item(0, 1)->text(), QStringLiteral("View Subscr."));
    QCOMPARE(w->table()->item(0, 1)->checkState(), Qt::Checked);
    QCOMPARE(w->table()->item(0, 2)->checkState(), Qt::Unchecked);
    QCOMPARE(w->table()->item(0, 3)->checkState(), Qt::Checked);
    QCOMPARE(w->getRowRole(0), 5);
    QCOMPARE(w->getRowRole(1), 1);
    QCOMPARE(w->getRowRole(2), 0);
}

// A long user list is shown whole, in reply order, and traced in one line.
void TestDeviceRoles::longReplyFillsEveryRowWithOneLogLine()
{
    const int users = 2000;
    QJsonArray array;
    for (int i = 0; i < users; ++i)
        array.append(QJsonObject{{"user_id", 100 + i}, {"name", QStringLiteral("u%1").arg(i)}, {"role", i % 8}});
    server->route(QStringLiteral("GET"), RolesPath, 200, QJsonDocument(array).toJson());
    LogCapture log;
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles.window();
    QTRY_COMPARE_WITH_TIMEOUT(w->table()->rowCount(), users, TransferWaitMs);
    QCOMPARE(page->roles.userIds().size(), users);
    for (const int row : {0, 1, 977, users - 1}) {
        QCOMPARE(page->roles.userIds().at(row), 100 + row);
        QCOMPARE(w->table()->item(row, 0)->text(), QStringLiteral("u%1").arg(row));
        QCOMPARE(w->getRowRole(row), row % 8);
    }
    QCOMPARE(log.count(QStringLiteral("addRowRole")), 1);
}

void TestDeviceRoles::replyThatIsNoArrayAddsNoRows_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("error object") << 200 << QByteArray(R"({"status":"norole"})");
    QTest::newRow("empty body") << 200 << QByteArray();
    QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    QTest::newRow("failed transfer") << 500 << QByteArray();
}

void TestDeviceRoles::replyThatIsNoArrayAddsNoRows()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    server->route(QStringLiteral("GET"), RolesPath, status, body);
    DialogScript script;
    LogCapture log;
    page->sltAdminRole();
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("getRESTRoles")), TransferWaitMs);
    QCOMPARE(page->roles.window()->table()->rowCount(), 0);
    QVERIFY(page->roles.userIds().isEmpty());
    // Not shown empty, as if nobody had a right: told instead.
    QVERIFY(!page->roles.window()->isVisible());
    QCOMPARE(script.seen.size(), 1);
}

void TestDeviceRoles::applySendsOnePutPerChangedRow()
{
    DialogScript script;
    AdminRoleDialog *w = loadedWindow();
    QVERIFY(w);
    w->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    w->table()->item(1, 1)->setCheckState(Qt::Unchecked);   // bob 1 -> 0 -> 1
    w->table()->item(1, 1)->setCheckState(Qt::Checked);

    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("pushButton_apply")), Qt::LeftButton);
    QCOMPARE(page->roles.pendingSaves(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(page->roles.pendingSaves(), 0, TransferWaitMs);

    QCOMPARE(server->count(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12")), 1);
    QCOMPARE(server->count(QStringLiteral("PUT"), RolesPath + QStringLiteral("/13")), 1);
    QCOMPARE(server->count(QStringLiteral("PUT"), RolesPath + QStringLiteral("/14")), 0);
    const auto body = [this](int user) {
        return QJsonDocument::fromJson(
                   server->requests(QStringLiteral("PUT"), RolesPath + QStringLiteral("/%1").arg(user)).first().body)
            .object();
    };
    QCOMPARE(body(12), (QJsonObject{{"device_id", 7}, {"role", 7}}));
    QCOMPARE(body(13), (QJsonObject{{"device_id", 7}, {"role", 1}}));

    // Saved: the window stays as it is, no box, no reload.
    QVERIFY(script.seen.isEmpty());
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), 1);
    QCOMPARE(w->getRowRole(0), 7);

    // Nothing changed since: Apply sends nothing.
    page->sltOkAdminRole();
    QCOMPARE(page->roles.pendingSaves(), 0);
}

// Of two saves, one is refused and the other, the last to come back, is
// answered with the logout body: the box of the refusal opens, and the
// page goes while it is open (a tree reload, or the end of the sign-in,
// takes the tree down). The box stays open until it is answered: it tells
// the outcome of the operator's own change. The expired save is still
// offered again; nothing touches the page once it is gone.
void TestDeviceRoles::pageGoneWhileTheSaveBoxIsOpen()
{
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12"),
                  FakeRestServer::Response{200, R"({"status":"deny","error":"denied"})"});
    // Held back until the refusal has been taken in.
    FakeRestServer::Response expired{200, Rest::LogoutBody};
    expired.held = true;
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/14"), expired);
    DialogScript script;
    bool outlived = false;
    script.push(DialogScript::during(
        [this, &outlived](QDialog *box) {
            const QPointer<QDialog> open(box);
            page.reset();
            outlived = !open.isNull();
        },
        DialogScript::button(QMessageBox::Ok)));
    AdminRoleDialog *w = applyAnnaAndCarl();
    QVERIFY(w);
    QCOMPARE(page->roles.pendingSaves(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(page->roles.pendingSaves(), 1, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    QVERIFY(script.seen.isEmpty());
    server->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(!page, TransferWaitMs);
    QVERIFY(allReplied(rest->networkManager()));
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.first().text, QStringLiteral("Error edit user role!"));
    QVERIFY(outlived);
    QCOMPARE(rest->unstored().offers().size(), 1);
}

void TestDeviceRoles::refusalWaitingWhenThePageGoesIsTold_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("the sign-in holds: told at once") << true;
    QTest::newRow("the sign-in has ended: kept for the next") << false;
}

// An Apply's save is still out when the operator opens the window again;
// the rights cannot be loaded, and while that box is open the save is
// refused: its box waits behind. Then the page goes: a tree reload while
// the sign-in holds, or the end of the sign-in, which ends it first. The
// refusal is told all the same, naming the device: at once, or at the
// operator's next sign-in.
void TestDeviceRoles::refusalWaitingWhenThePageGoesIsTold()
{
    QFETCH(bool, signedIn);
    rest->beginSignIn();
    FakeRestServer::Response refused{200, R"({"status":"deny","error":"denied"})"};
    refused.held = true;
    routePuts(refused);
    DialogScript script;
    AdminRoleDialog *w = loadedWindow();
    QVERIFY(w);
    w->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    page->sltOkAdminRole();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);

    server->route(QStringLiteral("GET"), RolesPath, 200, R"({"status":"error"})");
    script.push(DialogScript::during(
        [&](QDialog *) {
            server->releaseHeld();
            QVERIFY(allReplied(rest->networkManager()));
            QCOMPARE(page->roles.pendingSaves(), 0);
            if (!signedIn)
                rest->endSignIn();
            page.reset();
        },
        DialogScript::button(QMessageBox::Ok)));
    if (signedIn)
        script.push(DialogScript::button(QMessageBox::Ok));
    page->sltAdminRole();
    QTRY_VERIFY_WITH_TIMEOUT(!page, TransferWaitMs);
    QVERIFY(timersDueWithin(0));
    QVERIFY(!QTest::currentTestFailed());

    const QString told = QStringLiteral("\"gw1\": user rights (Error edit user role!)");
    QVERIFY(!script.seen.isEmpty());
    QVERIFY(script.seen.first().text.startsWith(QLatin1String("The user roles could not be loaded")));
    if (signedIn) {
        QCOMPARE(script.seen.size(), 2);
        QCOMPARE(script.seen.last().text, told);
        QCOMPARE(script.seen.last().icon, int(QMessageBox::Critical));
        QVERIFY(rest->unstored().isEmpty());
    } else {
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(rest->unstored().unshown(), QStringList{told});
    }
    QCOMPARE(script.unexpected, 0);
}

void TestDeviceRoles::saveOutWhenThePageGoesIsToldAtOnce_data()
{
    const QString refused =
        QStringLiteral("The service did not carry out these changes; it refused them or answered with an error:\n");
    const QString unknown = QStringLiteral("Whether the service carried out these changes is not known:\n");
    const QString change = QStringLiteral("\"gw1\": rights of user \"anna\"");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("told");      // empty: no box
    // The sign-in ends once the answer is in, before the box opens: the
    // line is kept for the operator's next sign-in instead.
    QTest::addColumn<bool>("endsFirst");
    QTest::newRow("deny") << 200 << QByteArray(R"({"status":"deny","error":"denied"})")
                          << refused + change + QStringLiteral(" (denied)") << false;
    QTest::newRow("error") << 200 << QByteArray(R"({"status":"error"})") << refused + change + QStringLiteral(" (error)")
                           << false;
    QTest::newRow("no status") << 200 << QByteArray("{}")
                               << unknown + change + QStringLiteral(" (the answer holds no status)") << false;
    QTest::newRow("HTTP 502") << 502 << QByteArray() << unknown + change + QStringLiteral(" (HTTP 502)") << false;
    QTest::newRow("ok") << 200 << QByteArray(R"({"status":"ok"})") << QString() << false;
    QTest::newRow("deny, the sign-in ends first") << 200 << QByteArray(R"({"status":"deny","error":"denied"})")
                                                  << refused + change + QStringLiteral(" (denied)") << true;
    QTest::newRow("no status, the sign-in ends first")
        << 200 << QByteArray("{}") << unknown + change + QStringLiteral(" (the answer holds no status)") << true;
}

// An Apply's save is out when the page goes with a tree reload, the
// sign-in holding; then the service answers. The operator who made the
// change is told at once whether it was refused or its outcome is not
// known; a save carried out tells nothing.
void TestDeviceRoles::saveOutWhenThePageGoesIsToldAtOnce()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, told);
    QFETCH(bool, endsFirst);
    rest->beginSignIn();
    FakeRestServer::Response answer{status, body};
    answer.held = true;
    routePuts(answer);
    DialogScript script;
    if (!told.isEmpty() && !endsFirst)
        script.push(DialogScript::button(QMessageBox::Ok));
    AdminRoleDialog *w = loadedWindow();
    QVERIFY(w);
    w->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    page->sltOkAdminRole();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    // As gatewayForm::removeObjRest() does, then the page is deleted.
    page->roles.close();
    page.reset();
    if (endsFirst) {
        // Queued after the client's own call on the answer, before the
        // box that call posts.
        const auto replies = rest->networkManager()->findChildren<QNetworkReply *>();
        QCOMPARE(replies.size(), 1);
        connect(replies.first(), &QNetworkReply::finished, this, [this] { rest->endSignIn(); }, Qt::QueuedConnection);
    }
    server->releaseHeld();
    QVERIFY(allReplied(rest->networkManager()));
    QVERIFY(timersDueWithin(0));
    if (endsFirst) {
        QVERIFY(!rest->signIn());
        QCOMPARE(script.seen.size(), 0);
        // Kept as an ended session's change, under the same heading.
        const bool notCarriedOut = told.startsWith(QLatin1String("The service did not carry out"));
        const QString line = told.section(QLatin1Char('\n'), 1);
        QCOMPARE(rest->unstored().refused(), notCarriedOut ? QStringList{line} : QStringList());
        QCOMPARE(rest->unstored().unanswered(), notCarriedOut ? QStringList() : QStringList{line});
        QCOMPARE(script.unexpected, 0);
        return;
    }
    QVERIFY(rest->signIn());

    toldInOneErrorBox(script, told);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(rest->unstored().isEmpty());
}

namespace {
// What becomes of the role window while a save of its Apply is out.
enum class Meanwhile { Nothing, Reopened, PageGone, SignInEnded };
const QByteArray Denied = R"({"status":"deny","error":"denied"})";
} // namespace

void TestDeviceRoles::applyEndingApartIsToldWhateverBecomesOfItsWindow_data()
{
    // How anna's save is answered.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("meanwhile");
    QTest::addColumn<QString>("told");
    const QString about = QStringLiteral("\"gw1\": user rights (%1)");
    QTest::newRow("refused, then ok, the window kept") << 200 << Denied << int(Meanwhile::Nothing) << Refused;
    QTest::newRow("unknown, then ok, the window kept") << 502 << QByteArray() << int(Meanwhile::Nothing) << Unknown;
    QTest::newRow("refused, the window opened again, then ok")
        << 200 << Denied << int(Meanwhile::Reopened) << about.arg(Refused);
    QTest::newRow("unknown, the window opened again, then ok")
        << 502 << QByteArray() << int(Meanwhile::Reopened) << about.arg(Unknown);
    QTest::newRow("refused, the page gone with a Reload, then ok")
        << 200 << Denied << int(Meanwhile::PageGone) << about.arg(Refused);
    QTest::newRow("unknown, the page gone with a Reload, then ok")
        << 502 << QByteArray() << int(Meanwhile::PageGone) << about.arg(Unknown);
    QTest::newRow("refused, the sign-in ended, then ok")
        << 200 << Denied << int(Meanwhile::SignInEnded) << about.arg(Refused);
    QTest::newRow("unknown, the sign-in ended, then ok")
        << 502 << QByteArray() << int(Meanwhile::SignInEnded) << about.arg(Unknown);
}

// One Apply, two saves: anna's ends first (refused, or of unknown
// outcome), carl's is still out, and is carried out later. Whatever
// becomes of the window meanwhile, anna's outcome is told once, to the
// operator who made it: in the Apply's one box when the window stays; at
// once, naming the device, when it is opened again or its page goes; at
// the same operator's next sign-in when theirs has ended. Carl's save,
// carried out, is never told.
void TestDeviceRoles::applyEndingApartIsToldWhateverBecomesOfItsWindow()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, meanwhile);
    QFETCH(QString, told);
    const auto what = Meanwhile(meanwhile);
    rest->beginSignIn();
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12"), FakeRestServer::Response{status, body});
    FakeRestServer::Response ok{200, R"({"status":"ok"})"};
    ok.held = true;
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/14"), ok);
    DialogScript script;
    if (what != Meanwhile::SignInEnded)
        script.push(DialogScript::button(QMessageBox::Ok));
    AdminRoleDialog *w = applyAnnaAndCarl();
    QVERIFY(w);
    QCOMPARE(page->roles.pendingSaves(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(page->roles.pendingSaves(), 1, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
    // Nothing is told before the Apply is all answered, or its window goes.
    QVERIFY(timersDueWithin(0));
    QCOMPARE(script.seen.size(), 0);

    switch (what) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::Reopened:
        QVERIFY(loadedWindow());
        break;
    case Meanwhile::SignInEnded:
        // As the main window ends a sign-in: the sign-in first, then the
        // tree with its pages.
        rest->endSignIn();
        Q_FALLTHROUGH();
    case Meanwhile::PageGone:
        // As gatewayForm::removeObjRest() does, then the page is deleted.
        page->roles.close();
        page->dropPendingRequests();
        page.reset();
        break;
    }
    server->releaseHeld();
    QVERIFY(allReplied(rest->networkManager()));
    QVERIFY(timersDueWithin(0));
    if (page)
        QCOMPARE(page->roles.pendingSaves(), 0);

    if (what == Meanwhile::SignInEnded) {
        QCOMPARE(script.seen.size(), 0);
        QCOMPARE(rest->unstored().unshown(), QStringList{told});
        QVERIFY(rest->unstored().refused().isEmpty());
        QVERIFY(rest->unstored().unanswered().isEmpty());
        QCOMPARE(script.unexpected, 0);
        return;
    }
    toldInOneErrorBox(script, told);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(rest->unstored().isEmpty());
    if (what == Meanwhile::PageGone)
        return;
    // The window shown shows what the service holds: loaded again after
    // the Apply, or after carl's save of the window it replaced.
    const int loads = what == Meanwhile::Reopened ? 3 : 2;
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), loads, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(page->roles.window()->table()->rowCount(), 3, TransferWaitMs);
    QVERIFY(allReplied(rest->networkManager()));
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), loads);
    QCOMPARE(script.seen.size(), 1);
}

// An Apply with a save refused and one of unknown outcome is told in one
// box. Closed by the end of the sign-in before it was answered, it is
// kept for the operator's next sign-in as one entry of one line.
void TestDeviceRoles::boxClosedByTheEndIsToldAgainOnOneLine()
{
    rest->beginSignIn();
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12"),
                  FakeRestServer::Response{200, R"({"status":"deny","error":"denied"})"});
    server->route(QStringLiteral("PUT"), RolesPath + QStringLiteral("/14"),
                  FakeRestServer::Response{504, QByteArray()});
    DialogScript script;
    script.push(DialogScript::during([this](QDialog *) { rest->endSignIn(); }, DialogScript::reject()));
    AdminRoleDialog *w = applyAnnaAndCarl();
    QVERIFY(w);
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen.first().text, Refused + QStringLiteral("\n\n") + Unknown);
    QCOMPARE(rest->unstored().told(),
             QStringList{QStringLiteral("\"gw1\": user rights (") + Refused + QLatin1Char(' ') + Unknown
                         + QLatin1Char(')')});
    QCOMPARE(script.unexpected, 0);
}

// A save of the first window is carried out while the window opened in
// its place has an Apply of its own out: loaded at once, the window could
// get the rights before that Apply is stored and go on showing them. It
// is loaded again once that Apply is answered.
void TestDeviceRoles::earlierSaveLoadsTheWindowOnceItsOwnApplyIsAnswered()
{
    FakeRestServer::Response ok{200, R"({"status":"ok"})"};
    ok.held = true;
    routePuts(ok);
    DialogScript script;
    AdminRoleDialog *first = loadedWindow();
    QVERIFY(first);
    first->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    page->sltOkAdminRole();
    AdminRoleDialog *second = loadedWindow();
    QVERIFY(second);
    second->table()->item(2, 1)->setCheckState(Qt::Checked);    // carl 0 -> 1
    page->sltOkAdminRole();
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 2, TransferWaitMs);

    LogCapture log;
    server->releaseHeld(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12"));
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("putRESTAddRole")), TransferWaitMs);
    QVERIFY(timersDueWithin(0));
    // Neither emptied nor loaded yet.
    QCOMPARE(second->table()->rowCount(), 3);
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), 2);
    QCOMPARE(page->roles.pendingSaves(), 1);

    server->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(page->roles.pendingSaves(), 0, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), 3, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->table()->rowCount(), 3, TransferWaitMs);
    QCOMPARE(page->roles.window(), second);
    QVERIFY(script.seen.isEmpty());
}

void TestDeviceRoles::failedSaveShowsErrorAndReloads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("told");
    QTest::newRow("deny") << 200 << QByteArray(R"({"status":"deny","error":"denied"})") << false << Refused;
    QTest::newRow("norole") << 200 << QByteArray(R"({"status":"norole"})") << false << Refused;
    QTest::newRow("HTTP error") << 500 << QByteArray(R"({"status":"ok"})") << false << Refused;
    QTest::newRow("no status") << 200 << QByteArray("{}") << false << Unknown;
    QTest::newRow("a gateway's HTTP 502") << 502 << QByteArray() << false << Unknown;
    QTest::newRow("connection dropped") << 200 << QByteArray() << true << Unknown;
}

void TestDeviceRoles::failedSaveShowsErrorAndReloads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    QFETCH(QString, told);
    FakeRestServer::Response refused{status, body};
    refused.drop = drop;
    routePuts(refused);

    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    AdminRoleDialog *w = applyAnnaAndCarl();
    QVERIFY(w);

    // One box for the whole Apply, then the service's rights come back.
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
    QCOMPARE(script.seen.first().icon, int(QMessageBox::Critical));
    QCOMPARE(script.seen.first().text, told);
    QCOMPARE(script.unexpected, 0);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), 2, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(w->table()->rowCount(), 3, TransferWaitMs);
    QCOMPARE(page->roles.window(), w);
    QCOMPARE(w->getRowRole(0), 5);
    QCOMPARE(w->getRowRole(2), 0);
    QCOMPARE(page->roles.userIds(), (QList<int>{12, 13, 14}));
    int row = -1;
    QVERIFY(!w->getChangeRow(&row));
    QCOMPARE(script.seen.size(), 1);
}

void TestDeviceRoles::slowSaveIsToldOnceByItsOutcome_data()
{
    QTest::addColumn<QByteArray>("body");
    // Its status line comes, its body never: the client's transfer time-out
    // ends it.
    QTest::addColumn<bool>("breaksOff");
    QTest::addColumn<bool>("pageGoes");
    QTest::addColumn<QString>("told");          // empty: no box
    const QString change = QStringLiteral("\"gw1\": rights of user \"anna\"");
    const QByteArray ok = R"({"status":"ok"})";
    const QByteArray deny = R"({"status":"deny"})";
    QTest::newRow("carried out, the window shown") << ok << false << false << QString();
    QTest::newRow("refused, the window shown") << deny << false << false << Refused;
    QTest::newRow("broken off, the window shown") << ok << true << false << Unknown;
    QTest::newRow("carried out, the page gone meanwhile") << ok << false << true << QString();
    QTest::newRow("refused, the page gone meanwhile")
        << deny << false << true
        << QStringLiteral("The service did not carry out these changes; it refused them or answered with an error:\n")
               + change + QStringLiteral(" (deny)");
}

// A save whose answer takes longer than the client's usual time-out to
// come whole (its status line at once, the body a byte at a time, the
// client waiting for it): the role window tells nothing before the client
// has the outcome, and then tells it once as it is. Carried out, nothing
// is told and the window keeps the operator's ticks; refused, the window
// tells it, or, its page gone with a Reload meanwhile, the client does;
// an answer that breaks off at the client's time-out is of unknown outcome.
void TestDeviceRoles::slowSaveIsToldOnceByItsOutcome()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, breaksOff);
    QFETCH(bool, pageGoes);
    QFETCH(QString, told);
    rest->beginSignIn();
    // Past the client's usual transfer time-out, with room for a loaded
    // machine before its deadline.
    constexpr int SlowMs = 2 * c_rest::TransferTimeoutMs;
    rest->setDeadlines(10 * SlowMs, 10 * SlowMs);
    FakeRestServer::Response slow{200, body};
    if (breaksOff) {
        // The status line and nothing more: the client's transfer time-out,
        // made as long as the others' answers take, ends it.
        rest->setTransferTimeout(SlowMs);
        slow.held = true;
        slow.headFirst = true;
    } else {
        slow.trickleMs = SlowMs / body.size();
    }
    routePuts(slow);
    DialogScript script;
    if (!told.isEmpty())
        script.push(DialogScript::button(QMessageBox::Ok));
    AdminRoleDialog *w = loadedWindow();
    QVERIFY(w);
    w->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    page->sltOkAdminRole();
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12")), 1,
                              TransferWaitMs);
    const auto replies = rest->networkManager()->findChildren<QNetworkReply *>();
    QCOMPARE(replies.size(), 1);
    QPointer<QNetworkReply> save = replies.first();
    if (pageGoes) {
        // A Reload takes the page once all but the last byte have come.
        connect(save, &QNetworkReply::downloadProgress, this, [this, &body](qint64 received, qint64) {
            if (page && received >= body.size() - 1) {
                page->roles.close();
                page.reset();
            }
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(!save, 20 * SlowMs);
    QVERIFY(allReplied(rest->networkManager()));
    QVERIFY(timersDueWithin(0));

    toldInOneErrorBox(script, told);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(rest->unstored().isEmpty());
    if (pageGoes) {
        QVERIFY(!page);
        return;
    }
    QCOMPARE(page->roles.pendingSaves(), 0);
    if (told.isEmpty()) {
        // Saved: the window stays as it is, no reload.
        QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), 1);
        QCOMPARE(w->getRowRole(0), 7);
    } else {
        // The window shows what the service holds.
        QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), 2, TransferWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(w->table()->rowCount(), 3, TransferWaitMs);
        QCOMPARE(w->getRowRole(0), 5);
    }
}

void TestDeviceRoles::replacedWindowIgnoresTheOldReply()
{
    int gets = 0;
    server->route(QStringLiteral("GET"), RolesPath, [&gets](const FakeRestServer::Request &) {
        FakeRestServer::Response r{200, Users};
        if (gets++ == 0)
            r.delayMs = 400;    // the first window's reply comes last
        return r;
    });
    LogCapture log;
    page->sltAdminRole();
    QPointer<AdminRoleDialog> first = page->roles.window();
    QVERIFY(server->waitForRequests(1));
    page->sltAdminRole();
    AdminRoleDialog *second = page->roles.window();
    QVERIFY(first.isNull());
    QVERIFY(second);

    // Both replies have come: the second window's, and the first one's,
    // which was dropped.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("no longer shown")) && log.contains(QStringLiteral("addRowRole")),
                             TransferWaitMs);
    QVERIFY(allReplied(rest->networkManager()));
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), 2);
    QCOMPARE(second->table()->rowCount(), 3);
    QCOMPARE(page->roles.userIds(), (QList<int>{12, 13, 14}));
}

void TestDeviceRoles::closeForgetsWindowAndPendingSaves()
{
    FakeRestServer::Response hang{200, QByteArray()};
    hang.hang = true;
    routePuts(hang);
    DialogScript script;
    AdminRoleDialog *w = loadedWindow();
    QVERIFY(w);
    w->table()->item(0, 2)->setCheckState(Qt::Checked);
    page->sltOkAdminRole();
    QCOMPARE(page->roles.pendingSaves(), 1);

    QPointer<AdminRoleDialog> gone = w;
    LogCapture log;
    page->roles.close();
    QVERIFY(gone.isNull());
    QCOMPARE(page->roles.pendingSaves(), 0);
    // Past the client's time-out: the save of a window closed with its
    // device is forgotten, not reported.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("save of a closed window, forgotten")),
                             4 * c_rest::TransferTimeoutMs);
    QVERIFY(script.seen.isEmpty());
}

void TestDeviceRoles::reopenedWindowKeepsItsTicksWhenAnOldSaveEnds_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("hang");
    QTest::addColumn<QString>("told");      // empty: no box
    // The old save may have changed what the window shown holds: it is
    // loaded again.
    QTest::addColumn<bool>("reloaded");
    QTest::newRow("never answered") << QByteArray() << true << Unknown << true;
    QTest::newRow("refused late") << QByteArray(R"({"status":"deny"})") << false << Refused << false;
    QTest::newRow("saved late") << QByteArray(R"({"status":"ok"})") << false << QString() << true;
}

// The operator opens the role window again while a save of the first one
// is out, and ticks a box in the new one. When the old save ends, the
// window shown keeps that tick, marked for the next Apply; if the service
// carried the old save out, or may have, the window is loaded again and
// shows what the service holds now.
void TestDeviceRoles::reopenedWindowKeepsItsTicksWhenAnOldSaveEnds()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, hang);
    QFETCH(QString, told);
    QFETCH(bool, reloaded);
    // Once the old save is stored, the service lists anna with it.
    bool stored = false;
    server->route(QStringLiteral("GET"), RolesPath, [&stored](const FakeRestServer::Request &) {
        QByteArray users = Users;
        if (stored)
            users.replace(R"("role":5)", R"("role":7)");
        return FakeRestServer::Response{200, users};
    });
    FakeRestServer::Response late{200, body};
    late.hang = hang;
    late.held = !hang;      // answered only once the second window is shown
    routePuts(late);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    AdminRoleDialog *first = loadedWindow();
    QVERIFY(first);
    first->table()->item(0, 2)->setCheckState(Qt::Checked);
    page->sltOkAdminRole();

    // The operator opens the window again before the save has ended and
    // ticks a box there.
    LogCapture log;
    AdminRoleDialog *second = loadedWindow();
    QVERIFY(second);
    second->table()->item(2, 1)->setCheckState(Qt::Checked);     // carl 0 -> 1
    if (!hang) {
        QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
        stored = body.contains("ok");
        server->releaseHeld();
    }

    // The old save ends: answered late, or given up by the client's time-out.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("putRESTAddRole")), 4 * c_rest::TransferTimeoutMs);
    QCOMPARE(script.seen.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QCOMPARE(script.seen.first().text, told);
    QCOMPARE(page->roles.window(), second);
    QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), reloaded ? 3 : 2, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->table()->rowCount(), 3, TransferWaitMs);
    QVERIFY(allReplied(rest->networkManager()));
    QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), reloaded ? 3 : 2);
    QCOMPARE(second->table()->rowCount(), 3);
    QCOMPARE(second->getRowRole(0), stored ? 7 : 5);
    // The tick made in the second window stays, marked.
    QCOMPARE(second->getRowRole(2), 1);
    int row = -1;
    QVERIFY(second->getChangeRow(&row));
    QCOMPARE(row, 2);
    QVERIFY(!second->getChangeRow(&row));
}

// Every way a role save can end, from the window shown and from a window
// that was opened again meanwhile: only "ok" stores it, and every other end
// is told, once. The window the save came from shows the service's rights
// again; a window opened in its place keeps the operator's ticks, and is
// loaded again when the service carried the save out or may have. The end
// of the session is no refusal: nothing is told now, the save is noted for
// the box that comes once signed in again, with the device's role window
// to open again then, and the window shown keeps the operator's ticks.
void TestDeviceRoles::everySaveIsStoredOrTold_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("reopened");
    for (const bool reopened : {false, true}) {
        for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
            QTest::addRow("%s, %s", reopened ? "reopened window" : "same window", Outcomes::name(outcome))
                << outcome << reopened;
    }
}

void TestDeviceRoles::everySaveIsStoredOrTold()
{
    QFETCH(int, outcome);
    QFETCH(bool, reopened);
    const bool stored = Outcomes::stored(outcome);
    const bool expired = outcome == Outcomes::SessionExpired;
    routePuts(Outcomes::answer(outcome, R"({"status":"ok"})"));
    DialogScript script;
    if (!stored)
        script.push(DialogScript::button(QMessageBox::Ok));
    AdminRoleDialog *first = loadedWindow();
    QVERIFY(first);
    first->table()->item(0, 2)->setCheckState(Qt::Checked);     // anna 5 -> 7
    LogCapture log;
    page->sltOkAdminRole();
    QCOMPARE(page->roles.pendingSaves(), 1);
    AdminRoleDialog *shown = first;
    if (reopened) {
        // Opened again at once: the reply can only come after.
        shown = loadedWindow();
        QVERIFY(shown);
        shown->table()->item(2, 1)->setCheckState(Qt::Checked);  // carl 0 -> 1
    }
    // (The network layer may itself send a request again on a dropped connection.)
    QTRY_VERIFY_WITH_TIMEOUT(server->count(QStringLiteral("PUT"), RolesPath + QStringLiteral("/12")) >= 1,
                             TransferWaitMs);

    if (expired) {
        QTRY_VERIFY_WITH_TIMEOUT(!rest->unstored().isEmpty(), TransferWaitMs);
        QCOMPARE(page->roles.pendingSaves(), 0);
        QCOMPARE(rest->unstored().lines(), QStringList{QStringLiteral("\"gw1\": rights of user \"anna\"")});
        QCOMPARE(rest->unstored().offers().size(), 1);
        QCOMPARE(rest->unstored().offers().first().deviceId, 7);
        QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), reopened ? 2 : 1);
        QCOMPARE(shown->getRowRole(0), reopened ? 5 : 7);
    } else if (stored) {
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("putRESTAddRole")), TransferWaitMs);
        QCOMPARE(page->roles.pendingSaves(), 0);
        QCOMPARE(script.seen.size(), 0);
        QCOMPARE(script.unexpected, 0);
        if (reopened) {
            QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), 3, TransferWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(shown->table()->rowCount(), 3, TransferWaitMs);
        }
        QCOMPARE(shown->getRowRole(0), reopened ? 5 : 7);
    } else {
        // No answer ends with the client's transfer time-out.
        QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, 4 * c_rest::TransferTimeoutMs);
        QCOMPARE(script.seen.first().title, QStringLiteral("Error"));
        QCOMPARE(script.seen.first().icon, int(QMessageBox::Critical));
        // No answer leaves it open whether the service carried it out.
        const bool noAnswer = outcome == Outcomes::Dropped || outcome == Outcomes::NoAnswer;
        QCOMPARE(script.seen.first().text, noAnswer ? Unknown : Refused);
        bool warned = false;
        for (const LogCapture::Entry &e : log.entries())
            warned = warned || (e.type == QtWarningMsg && e.text.contains("ERROR"));
        QVERIFY(warned);
        if (!reopened) {
            // The window shows what the service holds.
            QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), 2, TransferWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(shown->table()->rowCount(), 3, TransferWaitMs);
            QCOMPARE(shown->getRowRole(0), 5);
        }
    }
    QCOMPARE(page->roles.window(), shown);
    if (reopened) {
        // The window opened meanwhile keeps the operator's ticks. A save the
        // service carried out, or may have, loads it again.
        const bool mayHaveChanged = stored || outcome == Outcomes::Dropped || outcome == Outcomes::NoAnswer;
        QTRY_COMPARE_WITH_TIMEOUT(server->count(QStringLiteral("GET"), RolesPath), mayHaveChanged ? 3 : 2,
                                  TransferWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(shown->table()->rowCount(), 3, TransferWaitMs);
        QVERIFY(allReplied(rest->networkManager()));
        QCOMPARE(server->count(QStringLiteral("GET"), RolesPath), mayHaveChanged ? 3 : 2);
        QCOMPARE(shown->getRowRole(2), 1);
        int row = -1;
        QVERIFY(shown->getChangeRow(&row));
        QCOMPARE(row, 2);
    }
    QCOMPARE(script.seen.size(), stored || expired ? 0 : 1);
}

// The GET that loads the window, against every way it can end: a list
// fills the window; anything else is told once (the end of the session is
// not: the window is to open again once signed in again), no empty window
// stays on screen, and opening the window again asks again.
void TestDeviceRoles::everyLoadIsShownOrTold_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
        QTest::addRow("%s", Outcomes::name(outcome)) << outcome;
}

void TestDeviceRoles::everyLoadIsShownOrTold()
{
    QFETCH(int, outcome);
    server->route(QStringLiteral("GET"), RolesPath, Outcomes::answer(outcome, Users, R"({"status":"norole"})"));
    DialogScript script;
    LogCapture log;
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles.window();
    QVERIFY(w);
    const bool expired = outcome == Outcomes::SessionExpired;
    // No answer ends with the client's transfer time-out.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("addRowRole")) || !script.seen.isEmpty()
                                 || !rest->unstored().isEmpty(),
                             4 * c_rest::TransferTimeoutMs);
    if (outcome == Outcomes::Ok) {
        QCOMPARE(w->table()->rowCount(), 3);
        QVERIFY(w->isVisible());
        QCOMPARE(script.seen.size(), 0);
        return;
    }
    if (expired) {
        QCOMPARE(script.seen.size(), 0);
        QVERIFY(rest->unstored().lines().isEmpty());
        QCOMPARE(rest->unstored().offers().size(), 1);
        QCOMPARE(rest->unstored().offers().first().deviceId, 7);
    } else {
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
        QCOMPARE(script.seen[0].icon, int(QMessageBox::Critical));
        QVERIFY(script.seen[0].text.startsWith(QLatin1String("The user roles could not be loaded")));
    }
    QVERIFY(!w->isVisible());
    QCOMPARE(w->table()->rowCount(), 0);
    QVERIFY(page->roles.userIds().isEmpty());

    server->route(QStringLiteral("GET"), RolesPath, 200, Users);
    AdminRoleDialog *again = loadedWindow();
    QVERIFY(again);
    QVERIFY(again->isVisible());
    QCOMPARE(page->roles.userIds(), (QList<int>{12, 13, 14}));
    QCOMPARE(script.seen.size(), expired ? 0 : 1);
}

void TestDeviceRoles::unreadableNumbersGiveNoUserAndNoRight_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    const auto hostile = HostileNumbers::cases();
    for (const char *key : {"user_id", "role"})
        for (const auto &h : hostile)
            QTest::addRow("%s %s", key, h.first) << QString::fromLatin1(key) << h.second;
    // Masks beyond the three rights: -1 would tick every box.
    QTest::newRow("role -1") << QStringLiteral("role") << QJsonValue(-1);
    QTest::newRow("role 15") << QStringLiteral("role") << QJsonValue(15);
    QTest::newRow("user_id 0") << QStringLiteral("user_id") << QJsonValue(0);
}

// A user whose id cannot be read is left out: a save would go to user 0
// or to a wrong user. A mask that cannot be read gives no right, so the
// window never shows a right the service did not give. One log line.
void TestDeviceRoles::unreadableNumbersGiveNoUserAndNoRight()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QJsonObject bob{{"role", 3}, {"user_id", 13}, {"name", "bob"}};
    bob.insert(key, value);
    const QJsonArray users{QJsonObject{{"role", 5}, {"user_id", 12}, {"name", "anna"}}, bob,
                           QJsonObject{{"role", 1}, {"user_id", 14}, {"name", "carl"}}};
    server->route(QStringLiteral("GET"), RolesPath, 200, QJsonDocument(users).toJson());
    LogCapture log;
    page->sltAdminRole();
    AdminRoleDialog *w = page->roles.window();
    QVERIFY(w);
    QTRY_VERIFY_WITH_TIMEOUT(w->table()->rowCount() > 0, TransferWaitMs);     // the rows of a reply come at once
    QStringList names;
    for (int r = 0; r < w->table()->rowCount(); ++r)
        names << w->table()->item(r, 0)->text();
    if (key == QLatin1String("user_id")) {
        QCOMPARE(names, (QStringList{"anna", "carl"}));
        QCOMPARE(page->roles.userIds(), (QList<int>{12, 14}));
        QCOMPARE(w->getRowRole(1), 1);
    } else {
        QCOMPARE(names, (QStringList{"anna", "bob", "carl"}));
        QCOMPARE(page->roles.userIds(), (QList<int>{12, 13, 14}));
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(w->table()->item(1, c)->checkState(), Qt::Unchecked);
    }
    QCOMPARE(w->getRowRole(0), 5);
    QCOMPARE(log.count(QStringLiteral("could not be read")), 1);
}

QTEST_MAIN(TestDeviceRoles)
#include "tst_deviceroles.moc"
