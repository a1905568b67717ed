#include "accntuser.h"
#include "addedetuserdialog.h"
#include "c_rest.h"
#include "changepasswd.h"
#include "constants.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "outcometable.h"
#include "passwduser.h"
#include "ui_UsersDialog.h"
#include "usersdialog.h"
#include "waitlimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QString Secret = QStringLiteral("Zq9-secret");

QByteArray json(const QJsonValue &v)
{
    return v.isArray() ? QJsonDocument(v.toArray()).toJson() : QJsonDocument(v.toObject()).toJson();
}

// A tree of one folder, as the service gives it to every load.
const QByteArray Tree = R"({"userId":2,"array":[{"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0}]})";

// The first line of the box that tells what the service did not carry
// out while the session had ended.
const QString NotCarriedOut = QStringLiteral("did not carry out");

QJsonObject account(int id, const QString &login, const QString &description = QString())
{
    return QJsonObject{{"user_id", id}, {"username", login}, {"password", Secret + login},
                       {"description", description}};
}

} // namespace

class TestUsersExchange : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void actionOpensWindowByRole_data();
    void actionOpensWindowByRole();
    void listReplyFillsTheUsersWindow();
    void emptyListEmptiesEverything();
    void failedOrBrokenListKeepsTheLastList_data();
    void failedOrBrokenListKeepsTheLastList();
    void addSendsPostAndTakesTheId();
    void addReplyWithoutAUsableIdKeepsNoAccount0_data() { idsThatCannotBeRead(); }
    void addReplyWithoutAUsableIdKeepsNoAccount0();
    void accountsWhoseIdCannotBeReadAreLeftOut_data() { idsThatCannotBeRead(); }
    void accountsWhoseIdCannotBeReadAreLeftOut();
    void refusedAddShowsBoxAndReloads();
    void failedAddTransferIsTold();
    void editSendsPutOnTheAccountOfTheRow();
    void editOfAnUnknownRowSendsNothing();
    void refusedOrLostEditShowsBoxAndReloads_data();
    void refusedOrLostEditShowsBoxAndReloads();
    void editOfTheDescriptionAloneSendsNoPassword();
    void deleteRemovesRowsBottomUp();
    void deleteOfRowsSelectedBottomFirstHitsTheirAccounts();
    void refusedOrFailedDeleteShowsBoxAndReloads_data();
    void refusedOrFailedDeleteShowsBoxAndReloads();
    void lostPasswordChangeShowsBox();
    void userStateReloadsTheCurrentPage_data();
    void userStateReloadsTheCurrentPage();
    void sessionsReplyFillsTheSessionsTable();
    void statusPollAsksForUserStateWhileWindowOnScreen();
    void everyWriteIsStoredOrTold_data();
    void everyWriteIsStoredOrTold();
    void everyListIsShownOrTold_data();
    void everyListIsShownOrTold();
    void everyPasswordChangeIsTold_data();
    void everyPasswordChangeIsTold();
    void everyUserStateIsReadOrLeft_data();
    void everyUserStateIsReadOrLeft();

private:
    // The rows of the ids a reply may garble.
    static void idsThatCannotBeRead();
    // Makes the users window (administrator) and leaves it closed.
    UsersDialog *makeUsersWindow();
    // The list reply handed to the main window directly.
    void listReply(const QJsonArray &array);
    // Signed in with a tree that the service gives again to every load, as
    // the background login after an ended session loads it.
    void signIn();
    // The client has signed in again in the background and loaded the tree.
    bool signedInAgain();
    QStringList pending() const;
    // The session expired row of everyPasswordChangeIsTold.
    void passwordChangeLostToTheSessionIsAskedAgain();

    std::unique_ptr<MainWindowFixture> fx;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
};

void TestUsersExchange::init()
{
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    w = &fx->create();
    w->setUserAndRole(2, 7);
}

void TestUsersExchange::cleanup()
{
    fx.reset();
    server = nullptr;
    w = nullptr;
}

UsersDialog *TestUsersExchange::makeUsersWindow()
{
    DialogScript script;
    script.push(DialogScript::reject());
    w->sltTableUsers();
    return w->usersDialog();
}

void TestUsersExchange::listReply(const QJsonArray &array)
{
    ObjREST req;
    req.body = json(array);
    w->getRESTUsers(&req);
}

void TestUsersExchange::signIn()
{
    server->route("GET", Rest::PathObjDevice, 200, Tree);
    QVERIFY(fx->loadTree(Tree));
    w->setUserAndRole(2, 7);
}

bool TestUsersExchange::signedInAgain()
{
    return QTest::qWaitFor([this] {
        return server->count("POST", Rest::PathLogin) == 1 && w->rootTreeItem() && !w->loginDialog()->resendDone();
    }, TransferWaitMs);
}

QStringList TestUsersExchange::pending() const
{
    QStringList paths;
    for (const ObjREST *r : w->listObjRest)
        paths << r->path();
    return paths;
}

void TestUsersExchange::actionOpensWindowByRole_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("window");
    for (int role = 0; role < 8; ++role) {
        const QString window = role & 4 ? "UsersDialog" : "ChangePasswd";
        QTest::addRow("user 2, role %d", role) << 2 << role << window;
        QTest::addRow("user 5, role %d", role) << 5 << role << window;
    }
}

void TestUsersExchange::actionOpensWindowByRole()
{
    QFETCH(int, userId);
    QFETCH(int, role);
    QFETCH(QString, window);
    w->setUserAndRole(userId, role);
    DialogScript script;
    script.push(DialogScript::reject());
    script.push(DialogScript::reject());
    LogCapture log;
    w->sltTableUsers();
    QVERIFY(log.contains(QStringLiteral("sltTableUsers dev_role: %1").arg(role)));
    QDialog *first = window == "UsersDialog" ? static_cast<QDialog *>(w->usersDialog())
                                             : static_cast<QDialog *>(w->passwdDialog());
    QVERIFY(first);
    QCOMPARE(first->parentWidget(), w);
    QVERIFY(!(first->windowFlags() & Qt::WindowContextHelpButtonHint));
    w->sltTableUsers();
    QCOMPARE(script.seen.size(), 2);
    QCOMPARE(script.seen[0].className, window);
    QCOMPARE(script.seen[1].className, window);
    // Created once, run again on the next pick.
    QCOMPARE(window == "UsersDialog" ? static_cast<QDialog *>(w->usersDialog())
                                     : static_cast<QDialog *>(w->passwdDialog()),
             first);
    QCOMPARE(w->usersDialog() == nullptr, !(role & 4));
    QCOMPARE(w->passwdDialog() == nullptr, bool(role & 4));
}

void TestUsersExchange::listReplyFillsTheUsersWindow()
{
    // An account without an id could be neither changed nor removed: it
    // is left out.
    QJsonObject noId = account(0, "ghost");
    noId.remove("user_id");
    server->route("GET", Rest::PathUsers, 200,
                  json(QJsonArray{account(1, "admin"), account(2, "oper", "shift A\nshift B"), noId,
                                  account(3, "night", "nights")}));
    LogCapture log;
    DialogScript script;
    // Showing the window asks for the accounts; the reply fills the table.
    script.push(DialogScript::during(
        [this](QDialog *dialog) {
            dialog->show();
            auto *users = qobject_cast<UsersDialog *>(dialog);
            QVERIFY(users);
            QTRY_COMPARE_WITH_TIMEOUT(users->usersTable()->rowCount(), 3, TransferWaitMs);
        },
        DialogScript::reject()));
    w->sltTableUsers();
    QCOMPARE(script.unexpected, 0);

    const QList<accntUser *> list = w->userList();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[0]->userId, 1);
    QCOMPARE(list[1]->userId, 2);
    QCOMPARE(list[1]->login, QStringLiteral("oper"));
    QCOMPARE(list[2]->userId, 3);
    QCOMPARE(list[1]->description, QStringLiteral("shift A\nshift B"));
    // The list's passwords are not kept.
    for (const accntUser *record : list)
        QVERIFY(record->password.isEmpty());
    for (int i = 0; i < 3; ++i)
        QCOMPARE(list[i]->row, i);
    QTableWidget *t = w->usersDialog()->usersTable();
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("oper"));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("*******"));
    QVERIFY(log.contains(QStringLiteral("getRESTUsers")));
    QVERIFY(log.contains(QStringLiteral("night")));
    QVERIFY(!log.all().contains(QStringLiteral("secret")));
}

void TestUsersExchange::emptyListEmptiesEverything()
{
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(2, "oper")});
    QCOMPARE(users->usersTable()->rowCount(), 2);
    DialogScript script;
    listReply(QJsonArray());
    QCOMPARE(users->usersTable()->rowCount(), 0);
    QVERIFY(w->userList().isEmpty());
    QCOMPARE(script.seen.size(), 0);
}

void TestUsersExchange::failedOrBrokenListKeepsTheLastList_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("failed GET (empty body)") << QByteArray();
    QTest::newRow("object instead of array") << QByteArray(R"({"user_id":1})");
    QTest::newRow("not JSON") << QByteArray("<html>");
}

void TestUsersExchange::failedOrBrokenListKeepsTheLastList()
{
    QFETCH(QByteArray, body);
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(2, "oper")});
    const QList<accntUser *> before = w->userList();
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    LogCapture log;
    ObjREST req;
    req.body = body;
    w->getRESTUsers(&req);
    // The operator is told, and every window keeps the last good list.
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[0].text, QStringLiteral("Error loading users! The last list is kept."));
    QCOMPARE(script.seen[0].icon, int(QMessageBox::Critical));
    QCOMPARE(users->usersTable()->rowCount(), 2);
    QCOMPARE(users->usersTable()->item(1, 0)->text(), QStringLiteral("oper"));
    QCOMPARE(w->userList(), before);
    QVERIFY(log.contains(QStringLiteral("the last list is kept")));
}

void TestUsersExchange::addSendsPostAndTakesTheId()
{
    server->route("POST", Rest::PathUsers, 200, R"({"status":"ok","id":17})");
    server->route("GET", Rest::PathUsers, 200, json(QJsonArray{account(1, "admin"), account(17, "new")}));
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin")});
    LogCapture log;
    DialogScript script;

    auto *record = new accntUser;
    record->login = QStringLiteral("new");
    record->password = Secret;
    record->description = QStringLiteral("desk 4");
    emit users->sgnAddAcntUser(record);

    QTRY_COMPARE_WITH_TIMEOUT(server->count("POST", Rest::PathUsers), 1, TransferWaitMs);
    const QJsonObject body = QJsonDocument::fromJson(server->requests("POST", Rest::PathUsers)[0].body).object();
    QCOMPARE(body, (QJsonObject{{"username", "new"}, {"password", Secret}, {"description", "desk 4"}}));
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("POST respond user_id =  17")), TransferWaitMs);
    // The list is reloaded and replaces the appended record.
    QTRY_COMPARE_WITH_TIMEOUT(users->usersTable()->rowCount(), 2, TransferWaitMs);
    QCOMPARE(w->userList().size(), 2);
    QCOMPARE(w->userList()[1]->userId, 17);
    QCOMPARE(script.seen.size(), 0);
    QVERIFY(!log.all().contains(QStringLiteral("secret")));
}

// Ids a reply may garble: each would read as account 0.
void TestUsersExchange::idsThatCannotBeRead()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("a text") << QJsonValue(QStringLiteral("17"));
    QTest::newRow("a fraction") << QJsonValue(17.5);
    QTest::newRow("above the int range") << QJsonValue(1e10);
    QTest::newRow("below the int range") << QJsonValue(-4294967296.0);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("0") << QJsonValue(0);
}

void TestUsersExchange::addReplyWithoutAUsableIdKeepsNoAccount0()
{
    QFETCH(QJsonValue, value);
    QJsonObject answer{{"status", "ok"}};
    if (!value.isUndefined())
        answer.insert("id", value);
    server->route("POST", Rest::PathUsers, 200, json(answer));
    server->route("GET", Rest::PathUsers, 200, json(QJsonArray{account(1, "admin")}));
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin")});
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    // The reload that shows the new account is held: until it comes, the
    // list must hold no account 0 that an edit or delete would hit.
    FakeRestServer::Response held;
    held.held = true;
    server->route("GET", Rest::PathUsers, held);
    server->clearRequests();
    LogCapture log;
    DialogScript script;
    auto *record = new accntUser;
    record->login = QStringLiteral("new");
    record->password = Secret;
    emit users->sgnAddAcntUser(record);
    // The reload is asked for once the add reply has been handled.
    QTRY_COMPARE_WITH_TIMEOUT(server->count("GET", Rest::PathUsers), 1, TransferWaitMs);
    QCOMPARE(w->userList().size(), 1);
    QCOMPARE(w->userList()[0]->userId, 1);
    QCOMPARE(log.count(QStringLiteral("no usable id of the new account")), 1);
    QCOMPARE(script.seen.size(), 0);
}

void TestUsersExchange::accountsWhoseIdCannotBeReadAreLeftOut()
{
    QFETCH(QJsonValue, value);
    UsersDialog *users = makeUsersWindow();
    QJsonObject odd = account(0, "odd");
    if (value.isUndefined())
        odd.remove("user_id");
    else
        odd.insert("user_id", value);
    LogCapture log;
    listReply(QJsonArray{account(1, "admin"), odd, odd, account(12, "oper")});
    QCOMPARE(w->userList().size(), 2);
    QCOMPARE(w->userList()[0]->userId, 1);
    QCOMPARE(w->userList()[1]->userId, 12);
    QCOMPARE(users->usersTable()->rowCount(), 2);
    QCOMPARE(log.count(QStringLiteral("accounts left out, their user_id cannot be read")), 1);
    QVERIFY(log.contains(QStringLiteral("getRESTUsers 2 accounts left out")));
}

void TestUsersExchange::refusedAddShowsBoxAndReloads()
{
    server->route("POST", Rest::PathUsers, 200, R"({"status":"error","error":"login in use"})");
    makeUsersWindow();
    LogCapture log;
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    server->clearRequests();
    auto *record = new accntUser;
    record->login = QStringLiteral("admin");
    w->sltAddAcntUser(record);
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[0].text, QStringLiteral("Error create object!"));
    QCOMPARE(script.seen[0].icon, int(QMessageBox::Critical));
    // The reload is on its way, or already answered on a busy machine.
    QVERIFY(pending().contains(Rest::PathUsers) || server->count("GET", Rest::PathUsers) == 1);
    bool warned = false;
    for (const LogCapture::Entry &e : log.entries())
        warned = warned || (e.type == QtWarningMsg && e.text.contains("ERROR") && e.text.contains("login in use"));
    QVERIFY(warned);
    QTRY_COMPARE_WITH_TIMEOUT(server->count("GET", Rest::PathUsers), 1, TransferWaitMs);
}

void TestUsersExchange::failedAddTransferIsTold()
{
    FakeRestServer::Response drop;
    drop.drop = true;
    server->route("POST", Rest::PathUsers, drop);
    makeUsersWindow();
    server->clearRequests();
    LogCapture log;
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    auto *record = new accntUser;
    record->login = QStringLiteral("new");
    w->sltAddAcntUser(record);
    // The operator learns that the account may not exist, and the list
    // shows what the service holds.
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[0].text, QStringLiteral("Error create object!"));
    QVERIFY(log.contains(QStringLiteral("post timeout")));
    QTRY_COMPARE_WITH_TIMEOUT(server->count("GET", Rest::PathUsers), 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
}

void TestUsersExchange::editSendsPutOnTheAccountOfTheRow()
{
    makeUsersWindow();
    // An account without an id is not listed, so no edit can be sent for
    // account 0: row 1 is the account after it.
    QJsonObject noId = account(0, "oper");
    noId.remove("user_id");
    listReply(QJsonArray{account(1, "admin"), noId, account(3, "night")});
    LogCapture log;
    server->clearRequests();
    auto *record = new accntUser;
    record->row = 1;
    record->isNew = false;
    record->login = QStringLiteral("operator");
    record->password = Secret;
    record->description = QStringLiteral("day shift");
    w->sltAddAcntUser(record);

    QCOMPARE(pending(), QStringList{Rest::PathUsers + "/3"});
    accntUser *listed = w->findUserByRow(1);
    QCOMPARE(listed->login, QStringLiteral("operator"));
    // The list keeps no password, not even one just sent.
    QVERIFY(listed->password.isEmpty());
    QCOMPARE(listed->description, QStringLiteral("day shift"));
    QTRY_COMPARE_WITH_TIMEOUT(server->count("PUT", Rest::PathUsers + "/3"), 1, TransferWaitMs);
    const QJsonObject body = QJsonDocument::fromJson(server->requests("PUT", Rest::PathUsers + "/3")[0].body).object();
    QCOMPARE(body, (QJsonObject{{"username", "operator"}, {"password", Secret}, {"description", "day shift"}}));
    // {"status":"ok"} from the fake: the list is reloaded.
    QTRY_COMPARE_WITH_TIMEOUT(server->count("GET", Rest::PathUsers), 1, TransferWaitMs);
    QVERIFY(log.contains(QStringLiteral("putRESTUsers")));
    QVERIFY(!log.all().contains(QStringLiteral("secret")));
}

void TestUsersExchange::editOfAnUnknownRowSendsNothing()
{
    makeUsersWindow();
    listReply(QJsonArray{account(1, "admin")});
    for (int row : {5, -1}) {
        auto *record = new accntUser;
        record->row = row;
        record->isNew = false;
        w->sltAddAcntUser(record);
    }
    QVERIFY(pending().isEmpty());
}

void TestUsersExchange::refusedOrLostEditShowsBoxAndReloads_data()
{
    QTest::addColumn<bool>("drop");
    QTest::newRow("refused") << false;
    QTest::newRow("no answer") << true;
}

void TestUsersExchange::refusedOrLostEditShowsBoxAndReloads()
{
    QFETCH(bool, drop);
    FakeRestServer::Response response{200, R"({"status":"error","error":"nope"})"};
    response.drop = drop;
    server->route("PUT", Rest::PathUsers + "/3", response);
    makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(3, "night")});
    server->clearRequests();
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    auto *record = new accntUser;
    record->row = 1;
    record->isNew = false;
    w->sltAddAcntUser(record);
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[0].text, QStringLiteral("Error edit user!"));
    QTRY_COMPARE_WITH_TIMEOUT(server->count("GET", Rest::PathUsers), 1, TransferWaitMs);
}

void TestUsersExchange::editOfTheDescriptionAloneSendsNoPassword()
{
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(3, "night", "nights")});
    server->clearRequests();
    // The operator opens the account, changes its description only and
    // confirms: the PUT has no "password", so the service keeps it.
    emit users->usersTable()->cellDoubleClicked(1, 0);
    QVERIFY(users->userDialog());
    QVERIFY(users->userDialog()->getPassword().isEmpty());
    users->userDialog()->setDescription(QStringLiteral("weekends"));
    emit users->userDialog()->sgnOkUserDialog();
    QTRY_COMPARE_WITH_TIMEOUT(server->count("PUT", Rest::PathUsers + "/3"), 1, TransferWaitMs);
    const QJsonObject body = QJsonDocument::fromJson(server->requests("PUT", Rest::PathUsers + "/3")[0].body).object();
    QCOMPARE(body, (QJsonObject{{"username", "night"}, {"description", "weekends"}}));
}

void TestUsersExchange::deleteRemovesRowsBottomUp()
{
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(11, "a"), account(12, "b"), account(13, "c"),
                         account(14, "d")});
    QTableWidget *t = users->usersTable();
    // Several rows at once, so that the rows still waiting must keep their numbers.
    t->setSelectionMode(QAbstractItemView::ContiguousSelection);
    t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 3, 2), true);
    server->clearRequests();
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Yes));
    users->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].text,
             QStringLiteral("<p align='center'>Do you really want to delete the specified user?<br>Name: a, b, c<br></p>"));

    QCOMPARE(pending(), (QStringList{Rest::PathUsers + "/13", Rest::PathUsers + "/12", Rest::PathUsers + "/11"}));
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("d"));
    const QList<accntUser *> list = w->userList();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[1]->login, QStringLiteral("d"));
    QCOMPARE(list[1]->row, 1);
    QVERIFY(users->deleteList().isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return server->count("DELETE", Rest::PathUsers + "/11") == 1; }, TransferWaitMs));
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    // Each "ok" ends its delete: no box, nothing reloaded.
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(server->count("GET", Rest::PathUsers), 0);
}

void TestUsersExchange::deleteOfRowsSelectedBottomFirstHitsTheirAccounts()
{
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(11, "a"), account(12, "b"), account(13, "c"),
                         account(14, "d")});
    QTableWidget *t = users->usersTable();
    // Row 3 first, then row 1: the ranges come in the order of selection.
    t->setSelectionMode(QAbstractItemView::MultiSelection);
    t->setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 2), true);
    t->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 2), true);
    server->clearRequests();
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Yes));
    users->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), 1);

    QCOMPARE(pending(), (QStringList{Rest::PathUsers + "/13", Rest::PathUsers + "/11"}));
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("b"));
    QCOMPARE(t->item(2, 0)->text(), QStringLiteral("d"));
    const QList<accntUser *> list = w->userList();
    QCOMPARE(list.size(), 3);
    QCOMPARE(list[1]->login, QStringLiteral("b"));
    QCOMPARE(list[2]->row, 2);
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
}

void TestUsersExchange::refusedOrFailedDeleteShowsBoxAndReloads_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("drop");
    QTest::newRow("refused") << 200 << QByteArray(R"({"status":"error","error":"the signed-in user stays"})")
                             << false;
    QTest::newRow("server error") << 500 << QByteArray() << false;
    QTest::newRow("no answer") << 200 << QByteArray() << true;
}

void TestUsersExchange::refusedOrFailedDeleteShowsBoxAndReloads()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, drop);
    FakeRestServer::Response response{status, body};
    response.drop = drop;
    server->route("DELETE", Rest::PathUsers + "/12", response);
    server->route("GET", Rest::PathUsers, 200, json(QJsonArray{account(1, "admin"), account(12, "b")}));
    UsersDialog *users = makeUsersWindow();
    listReply(QJsonArray{account(1, "admin"), account(12, "b")});
    users->usersTable()->selectRow(1);
    server->clearRequests();
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Yes));
    script.push(DialogScript::button(QMessageBox::Ok));
    users->form()->pushButton_del->click();
    QCOMPARE(users->usersTable()->rowCount(), 1);
    // The operator learns that the account was not deleted, and the reload
    // shows it again.
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 2, TransferWaitMs);
    QCOMPARE(script.seen[1].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[1].text, QStringLiteral("Error delete user!"));
    QTRY_COMPARE_WITH_TIMEOUT(users->usersTable()->rowCount(), 2, TransferWaitMs);
    QCOMPARE(users->usersTable()->item(1, 0)->text(), QStringLiteral("b"));
}

void TestUsersExchange::lostPasswordChangeShowsBox()
{
    FakeRestServer::Response drop;
    drop.drop = true;
    server->route("PUT", Rest::PathUsers + "/2", drop);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    auto *change = new passwdUser;
    change->oldPasswd = Secret;
    change->newPasswd = change->retPasswd = Secret + "2";
    w->sltChangePasswd(change);
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, TransferWaitMs);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[0].text, QStringLiteral("Password not changed!"));
}

void TestUsersExchange::userStateReloadsTheCurrentPage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("sent");
    for (int tab : {0, 1}) {
        for (int state : {0, 1, 2, 3}) {
            QStringList sent;
            if ((state & 1) && tab == 0)
                sent << Rest::PathUsers;
            if ((state & 2) && tab == 1)
                sent << Rest::PathActUsers;
            QTest::addRow("tab %d, state %d", tab, state) << tab << state << sent;
        }
    }
}

void TestUsersExchange::userStateReloadsTheCurrentPage()
{
    QFETCH(int, tab);
    QFETCH(int, state);
    QFETCH(QStringList, sent);
    UsersDialog *users = makeUsersWindow();
    users->tabWidget()->setCurrentIndex(tab);
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    ObjREST req;
    req.body = json(QJsonObject{{"state", state}});
    w->getRESTUserState(&req);
    QCOMPARE(pending(), sent);
}

void TestUsersExchange::sessionsReplyFillsTheSessionsTable()
{
    // Without the users window nothing is asked.
    w->sltReloadUsersSess();
    QVERIFY(pending().isEmpty());

    server->route("GET", Rest::PathActUsers, 200,
                  json(QJsonArray{QJsonObject{{"date_conn", "2026-12-14 09:00"}, {"ip_users", "10.1.1.1"},
                                              {"vers", "1.2"}, {"name", "admin"}},
                                  QJsonObject{{"date_conn", "2026-12-14 09:30"}, {"ip_users", "10.1.1.2"},
                                              {"vers", "1.3"}, {"name", "oper"}}}));
    UsersDialog *users = makeUsersWindow();
    users->tabWidget()->setCurrentIndex(UsersDialog::TabSessions);
    QTableWidget *t = users->sessionsTable();
    QTRY_COMPARE_WITH_TIMEOUT(t->rowCount(), 2, TransferWaitMs);
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("2026-12-14 09:30"));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("10.1.1.2"));
    QCOMPARE(t->item(1, 2)->text(), QStringLiteral("1.3"));
    QCOMPARE(t->item(1, 3)->text(), QStringLiteral("oper"));
    // A failed GET is told and keeps the rows: an empty table would read
    // as "nobody is connected".
    DialogScript script;
    ObjREST req;
    w->getRESTUsersSess(&req);
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].text, QStringLiteral("Error loading the connected users! The rows shown are kept."));
}

void TestUsersExchange::statusPollAsksForUserStateWhileWindowOnScreen()
{
    UsersDialog *users = makeUsersWindow();
    w->sltSetLoginName(QStringLiteral("operator"));
    const auto statusReply = [this] {
        ObjREST req;
        req.body = "[]";
        w->getRESTStatusAll(&req);
        return pending().contains(Rest::PathUsersState);
    };
    QVERIFY(!statusReply());
    users->show();
    QVERIFY(statusReply());
}

// Every write of the users window (add, edit, delete) against every way a
// reply can end: only "ok" stores it. Any other end is told in the window's
// error box, once, and the operator's work is not silently gone: an add or
// edit opens again with what was typed, a deleted account is listed again.
void TestUsersExchange::everyWriteIsStoredOrTold_data()
{
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("outcome");
    for (const char *write : {"add", "edit", "delete"}) {
        for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
            QTest::addRow("%s, %s", write, Outcomes::name(outcome)) << QString::fromLatin1(write) << outcome;
    }
}

void TestUsersExchange::everyWriteIsStoredOrTold()
{
    QFETCH(QString, write);
    QFETCH(int, outcome);
    const bool stored = Outcomes::stored(outcome);
    const bool expired = outcome == Outcomes::SessionExpired;
    const QString method = write == "add" ? "POST" : write == "edit" ? "PUT" : "DELETE";
    const QString path = write == "add" ? Rest::PathUsers : Rest::PathUsers + "/12";
    if (expired)
        signIn();
    Outcomes::route(*server, method, path, outcome, R"({"status":"ok","id":17})");
    // What the service holds: a reload shows the account as it was.
    server->route("GET", Rest::PathUsers, 200,
                  json(QJsonArray{account(1, "admin"), account(12, "oper", "day shift")}));
    UsersDialog *users = makeUsersWindow();
    users->show();
    QTRY_COMPARE_WITH_TIMEOUT(users->usersTable()->rowCount(), 2, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    server->clearRequests();

    LogCapture log;
    DialogScript script;
    int question = 0;
    if (write == "delete") {
        script.push(DialogScript::button(QMessageBox::Yes));
        question = 1;
    }
    if (!stored)
        script.push(DialogScript::button(QMessageBox::Ok));
    if (write == "add") {
        users->form()->pushButton_add->click();
        users->userDialog()->setLogin(QStringLiteral("new"));
        users->userDialog()->setPassword(Secret);
        users->userDialog()->setDescription(QStringLiteral("desk 4"));
        emit users->userDialog()->sgnOkUserDialog();
    } else if (write == "edit") {
        emit users->usersTable()->cellDoubleClicked(1, 0);
        users->userDialog()->setDescription(QStringLiteral("weekends"));
        emit users->userDialog()->sgnOkUserDialog();
    } else {
        users->usersTable()->selectRow(1);
        users->form()->pushButton_del->click();
        QCOMPARE(users->usersTable()->rowCount(), 1);
    }
    QVERIFY(!users->userDialog());
    // (The network layer may itself send a request again on a dropped connection.)
    QTRY_VERIFY_WITH_TIMEOUT(server->count(method, path) >= 1, TransferWaitMs);

    if (stored) {
        // The reply has been handled once the request has left the list.
        QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
        QCOMPARE(script.seen.size(), question);
        QCOMPARE(script.unexpected, 0);
        QVERIFY(!users->userDialog());
        QCOMPARE(users->usersTable()->rowCount(), write == "delete" ? 1 : 2);
        return;
    }

    // No answer ends with the client's transfer time-out. The end of the
    // session is told once the client has signed in again in the background.
    if (expired)
        QVERIFY(signedInAgain());
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), question + 1, 4 * c_rest::TransferTimeoutMs);
    const DialogScript::Seen box = script.seen.last();
    QCOMPARE(box.title, QStringLiteral("Error"));
    QCOMPARE(box.icon, int(QMessageBox::Critical));
    if (expired) {
        QVERIFY2(box.text.contains(NotCarriedOut), qPrintable(box.text));
        const QString line = write == "add"    ? QStringLiteral("User \"new\": creation")
                             : write == "edit" ? QStringLiteral("User \"oper\": change")
                                               : QStringLiteral("User \"oper\": deletion");
        QVERIFY2(box.text.split('\n').contains(line), qPrintable(box.text));
    } else {
        QCOMPARE(box.text, write == "add"    ? QStringLiteral("Error create object!")
                           : write == "edit" ? QStringLiteral("Error edit user!")
                                             : QStringLiteral("Error delete user!"));
        bool warned = false;
        for (const LogCapture::Entry &e : log.entries())
            warned = warned || (e.type == QtWarningMsg && e.text.contains("ERROR"));
        QVERIFY(warned);
    }

    if (write == "delete") {
        // The account is listed again, at once and after the reload.
        QCOMPARE(users->usersTable()->rowCount(), 2);
        QCOMPARE(users->usersTable()->item(1, 0)->text(), QStringLiteral("oper"));
        QCOMPARE(w->findUserByRow(1)->userId, 12);
    } else {
        // The user dialog is open again with what the operator typed.
        AddEdetUserDialog *again = users->userDialog();
        QVERIFY(again);
        QVERIFY(again->isVisible());
        if (write == "add") {
            QCOMPARE(again->getLogin(), QStringLiteral("new"));
            QCOMPARE(again->getPassword(), Secret);
            QCOMPARE(again->getDescription(), QStringLiteral("desk 4"));
            QCOMPARE(users->editRow(), -1);
        } else {
            QCOMPARE(again->getLogin(), QStringLiteral("oper"));
            QVERIFY(again->getPassword().isEmpty());
            QCOMPARE(again->getDescription(), QStringLiteral("weekends"));
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(server->count("GET", Rest::PathUsers) >= 1, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(users->usersTable()->rowCount(), 2, TransferWaitMs);
    if (write == "edit") {
        // Confirmed again, the edit goes to the same account.
        server->route(method, path, 200, R"({"status":"ok"})");
        server->clearRequests();
        emit users->userDialog()->sgnOkUserDialog();
        QTRY_COMPARE_WITH_TIMEOUT(server->count(method, path), 1, TransferWaitMs);
        const QJsonObject sent = QJsonDocument::fromJson(server->requests(method, path).last().body).object();
        QCOMPARE(sent.value("description").toString(), QStringLiteral("weekends"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    QCOMPARE(script.seen.size(), question + 1);
    QCOMPARE(script.unexpected, 0);
    QVERIFY(!log.all().contains(QStringLiteral("secret")));
}

// The two lists of the users window, the accounts and the connected users,
// against every way their GET can end: a list replaces the rows; anything
// else is told once and the rows shown stay, except the end of the session:
// the list is asked for again once the client has signed in again.
void TestUsersExchange::everyListIsShownOrTold_data()
{
    QTest::addColumn<bool>("sessions");
    QTest::addColumn<int>("outcome");
    for (const bool sessions : {false, true}) {
        for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
            QTest::addRow("%s, %s", sessions ? "connected users GET" : "accounts GET", Outcomes::name(outcome))
                << sessions << outcome;
    }
}

void TestUsersExchange::everyListIsShownOrTold()
{
    QFETCH(bool, sessions);
    QFETCH(int, outcome);
    const auto session = [](const char *name) {
        return QJsonObject{{"date_conn", "2026-12-14 09:00"}, {"ip_users", "10.1.1.1"}, {"vers", "1.2"}, {"name", name}};
    };
    const bool expired = outcome == Outcomes::SessionExpired;
    if (expired) {
        signIn();
        // The event kinds are in: no status reply asks for the accounts.
        w->sltGetEvents();
        QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
    }
    UsersDialog *users = makeUsersWindow();
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    QTableWidget *table = sessions ? users->sessionsTable() : users->usersTable();
    ObjREST shown;
    shown.body = sessions ? json(QJsonArray{session("admin"), session("oper")})
                          : json(QJsonArray{account(1, "admin"), account(2, "oper")});
    if (sessions)
        w->getRESTUsersSess(&shown);
    else
        w->getRESTUsers(&shown);
    QCOMPARE(table->rowCount(), 2);

    const QString path = sessions ? Rest::PathActUsers : Rest::PathUsers;
    const QByteArray three = sessions ? json(QJsonArray{session("admin"), session("oper"), session("night")})
                                      : json(QJsonArray{account(1, "admin"), account(2, "oper"), account(3, "night")});
    Outcomes::route(*server, "GET", path, outcome, three);
    const int asked = server->count("GET", path);
    DialogScript script;
    if (sessions)
        w->sltReloadUsersSess();
    else
        w->sltReloadUsers();
    if (expired) {
        QVERIFY(signedInAgain());
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, TransferWaitMs);
        QCOMPARE(server->count("GET", path), asked + 2);
        QCOMPARE(script.seen.size(), 0);
        return;
    }
    // The reply has been handled once the request has left the list; no
    // answer ends with the client's transfer time-out.
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), 4 * c_rest::TransferTimeoutMs);
    if (outcome == Outcomes::Ok) {
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(script.seen.size(), 0);
        return;
    }
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    QCOMPARE(script.seen[0].text, sessions ? QStringLiteral("Error loading the connected users! The rows shown are kept.")
                                           : QStringLiteral("Error loading users! The last list is kept."));
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(1, sessions ? 3 : 0)->text(), QStringLiteral("oper"));
}

// The operator's own password change against every way its PUT can end:
// only "ok" says it was changed, every other end says it was not (the end
// of the session once the client has signed in again).
void TestUsersExchange::everyPasswordChangeIsTold_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
        QTest::addRow("%s", Outcomes::name(outcome)) << outcome;
}

void TestUsersExchange::everyPasswordChangeIsTold()
{
    QFETCH(int, outcome);
    if (outcome == Outcomes::SessionExpired) {
        passwordChangeLostToTheSessionIsAskedAgain();
        return;
    }
    Outcomes::route(*server, "PUT", Rest::PathUsers + "/2", outcome, R"({"status":"ok"})");
    DialogScript script;
    auto *change = new passwdUser;
    change->oldPasswd = Secret;
    change->newPasswd = change->retPasswd = Secret + "2";
    w->sltChangePasswd(change);
    // No answer ends with the client's transfer time-out.
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 1, 4 * c_rest::TransferTimeoutMs);
    if (outcome == Outcomes::Ok) {
        QCOMPARE(script.seen[0].icon, int(QMessageBox::Information));
        QCOMPARE(script.seen[0].text, QStringLiteral("Password change successfully!"));
    } else {
        QCOMPARE(script.seen[0].icon, int(QMessageBox::Critical));
        QCOMPARE(script.seen[0].text, QStringLiteral("Password not changed!"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    QCOMPARE(script.seen.size(), 1);
}

void TestUsersExchange::passwordChangeLostToTheSessionIsAskedAgain()
{
    signIn();
    Outcomes::route(*server, "PUT", Rest::PathUsers + "/2", Outcomes::SessionExpired, R"({"status":"ok"})");
    DialogScript script;
    const auto typeAndConfirm = [](ChangePasswd *d, const QString &fresh) {
        d->show();
        d->oldPasswdEdit()->setText(Secret);
        d->newPasswdEdit()->setText(fresh);
        d->retPasswdEdit()->setFocus();
        d->retPasswdEdit()->setText(fresh);
        d->okButton()->click();
    };
    // Typed in the dialog of a user without the configuration right.
    script.push(DialogScript::during(
        [typeAndConfirm](QDialog *dialog) {
            auto *d = qobject_cast<ChangePasswd *>(dialog);
            QVERIFY(d);
            typeAndConfirm(d, Secret + "2");
        },
        DialogScript::reject()));
    script.push(DialogScript::button(QMessageBox::Ok));   // what was not carried out
    // The dialog opens again (still holding, unshown, what was typed for
    // the lost change): its fields are empty before it is shown, and it
    // says why; typed again and confirmed.
    script.push(DialogScript::during(
        [typeAndConfirm](QDialog *dialog) {
            auto *d = qobject_cast<ChangePasswd *>(dialog);
            QVERIFY(d);
            for (const QLineEdit *field : {d->oldPasswdEdit(), d->newPasswdEdit(), d->retPasswdEdit()})
                QVERIFY(field->text().isEmpty());
            QVERIFY(!d->okButton()->isEnabled());
            QCOMPARE(d->focusWidget(), d->oldPasswdEdit());
            QVERIFY(!d->noticeLabel()->isHidden());
            QVERIFY2(d->noticeLabel()->text().contains("not changed") && d->noticeLabel()->text().contains("again"),
                     qPrintable(d->noticeLabel()->text()));
            typeAndConfirm(d, Secret + "3");
        },
        DialogScript::reject()));
    script.push(DialogScript::button(QMessageBox::Ok));   // changed
    w->setUserAndRole(2, 3);
    w->sltTableUsers();
    QVERIFY(signedInAgain());
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 4, TransferWaitMs);
    QCOMPARE(script.seen[0].className, QStringLiteral("ChangePasswd"));
    QCOMPARE(script.seen[1].icon, int(QMessageBox::Critical));
    QVERIFY2(script.seen[1].text.contains(NotCarriedOut), qPrintable(script.seen[1].text));
    QVERIFY(script.seen[1].text.split('\n').contains(QStringLiteral("Your password: change")));
    QCOMPARE(script.seen[2].className, QStringLiteral("ChangePasswd"));
    // Sent once more, and stored.
    QCOMPARE(script.seen[3].icon, int(QMessageBox::Information));
    QCOMPARE(script.seen[3].text, QStringLiteral("Password change successfully!"));
    const QList<FakeRestServer::Request> puts = server->requests("PUT", Rest::PathUsers + "/2");
    QCOMPARE(puts.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(puts[1].body).object().value("newpasswd").toString(), Secret + "3");
    // Closed, the dialog drops the notice: its next use is an ordinary one.
    QVERIFY(w->passwdDialog()->noticeLabel()->isHidden());
    QCOMPARE(script.unexpected, 0);
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
}

// The status poll's question whether the accounts changed, against every
// way it can end: a state reloads the page shown; anything else shows and
// reloads nothing, and the next status reply asks again (after signing in
// again, when the session had ended).
void TestUsersExchange::everyUserStateIsReadOrLeft_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome = 0; outcome < Outcomes::Count; ++outcome)
        QTest::addRow("%s", Outcomes::name(outcome)) << outcome;
}

void TestUsersExchange::everyUserStateIsReadOrLeft()
{
    QFETCH(int, outcome);
    const bool expired = outcome == Outcomes::SessionExpired;
    if (expired)
        signIn();
    else
        w->sltSetLoginName(QStringLiteral("operator"));
    // The event kinds are in: a status reply asks for nothing else.
    w->sltGetEvents();
    QTRY_VERIFY_WITH_TIMEOUT(w->eventsLoaded(), TransferWaitMs);
    UsersDialog *users = makeUsersWindow();
    users->show();
    if (expired)
        w->statusTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), TransferWaitMs);
    Outcomes::route(*server, "GET", Rest::PathUsersState, outcome, R"({"state":1})");
    server->clearRequests();
    DialogScript script;
    const auto statusReply = [this] {
        ObjREST req;
        req.body = "[]";
        w->getRESTStatusAll(&req);
    };
    statusReply();
    QVERIFY(pending().contains(Rest::PathUsersState));
    if (expired) {
        // Unanswered until the tree loaded after signing in again takes
        // it away; then a status reply asks again.
        QVERIFY(signedInAgain());
        w->statusTimer()->stop();
        // A status request already on its way asks again when it is
        // answered: the count starts once none is left.
        QTRY_VERIFY_WITH_TIMEOUT(!pending().contains(Rest::PathUsersState) && !pending().contains(Rest::PathDevicesStatus),
                                 TransferWaitMs);
        const int asked = server->count("GET", Rest::PathUsersState);
        statusReply();
        QTRY_COMPARE_WITH_TIMEOUT(server->count("GET", Rest::PathUsersState), asked + 1, TransferWaitMs);
        // The state is read now, and reloads the page shown.
        QTRY_VERIFY_WITH_TIMEOUT(server->count("GET", Rest::PathUsers) >= 1, TransferWaitMs);
        QCOMPARE(script.seen.size(), 0);
        return;
    }
    // No answer ends with the client's transfer time-out.
    QTRY_VERIFY_WITH_TIMEOUT(!pending().contains(Rest::PathUsersState), 4 * c_rest::TransferTimeoutMs);
    if (outcome == Outcomes::Ok) {
        QVERIFY(pending().contains(Rest::PathUsers) || server->count("GET", Rest::PathUsers) == 1);
    } else {
        QVERIFY(!pending().contains(Rest::PathUsers));
        QCOMPARE(server->count("GET", Rest::PathUsers), 0);
        statusReply();
        QVERIFY(pending().contains(Rest::PathUsersState));
    }
    // The second request of "no answer" also ends only with the transfer
    // time-out.
    QTRY_VERIFY_WITH_TIMEOUT(pending().isEmpty(), 4 * c_rest::TransferTimeoutMs);
    QCOMPARE(script.seen.size(), 0);
}

QTEST_MAIN(TestUsersExchange)
#include "tst_usersexchange.moc"
