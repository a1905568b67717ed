// What the end of an operator's sign-in leaves behind: the modal runs it
// closes return later, as a real exec() does, perhaps in the next
// operator's sign-in, and must act no more; what they were to tell or
// offer is kept for the same operator only; the next operator starts with
// none of the former's rights; the program's own boxes stay open.

#include "accntuser.h"
#include "adminroledialog.h"
#include "alarmsdialog.h"
#include "basedevice.h"
#include "devicecodes.h"
#include "deviceroles.h"
#include "logdialog.h"
#include "mytableview.h"
#include "ui_AlarmsDialog.h"
#include "ui_LogDialog.h"
#include "changepasswd.h"
#include "constants.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "logcapture.h"
#include "loginscript.h"
#include "mainwindowfixture.h"
#include "passwduser.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "settled.h"
#include "signinroads.h"
#include "ui_MainWindow.h"
#include "usersdialog.h"
#include "addedetuserdialog.h"
#include "cl_addnode.h"
#include "gatewaydesc.h"
#include "ui_cl_addNode.h"
#include "waitlimits.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSpinBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QLineEdit>
#include <QPointer>
#include <QMessageBox>
#include <QSettings>
#include <QTableWidget>
#include <QtTest>
#include <memory>

namespace {

const QByteArray &TreeReply = SignInRoads::SiteTree;

// The tree of an operator who is no administrator and may only look.
const QByteArray ViewerTreeReply = R"({"userId":5,"array":[
  {"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0},
  {"tree_id":2,"name":"Site A","type":0,"parent":1,"preceding":0},
  {"tree_id":3,"name":"Host","type":5,"parent":2,"preceding":0,
   "<device>":{"device_id":31,"ipaddr":"127.0.0.1","descrpt":"pinged","stop_comm":1,"dev_role":1}}
]})";

// The operator adds the account `login` in the users window.
void addAccount(MainWindow &w, const QString &login, const QString &password)
{
    auto *added = new accntUser;
    added->login = login;
    added->password = password;
    added->isNew = true;
    w.sltAddAcntUser(added);
}

// The heading under which an operator is told again, at their next
// sign-in, the error boxes of theirs that the end of their sign-in closed.
const QString ToldAgainHeading = QStringLiteral("Your earlier sign-in ended before you had answered these messages:\n");

const QString Get = QStringLiteral("GET");
const QString Put = QStringLiteral("PUT");
const QString Post = QStringLiteral("POST");

} // namespace

class TestSignInEnd : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void runClosedByTheEndActsNoMore_data();
    void runClosedByTheEndActsNoMore();
    void neverShownMessagesOutlastAnEndWhileTold_data();
    void neverShownMessagesOutlastAnEndWhileTold();
    void keptMessageOutlastsAServiceGivenUpForItsOperatorOnly_data();
    void keptMessageOutlastsAServiceGivenUpForItsOperatorOnly();
    void nextOperatorStartsWithoutTheFormerRights_data();
    void nextOperatorStartsWithoutTheFormerRights();
    void noRightsWithoutASignIn();
    void objectDialogComesBackToItsOperatorOnly_data();
    void objectDialogComesBackToItsOperatorOnly();
    void settingsDialogOutlastsTheEnd_data();
    void settingsDialogOutlastsTheEnd();
    void reconnectBoxOvertakenByASignInChangesNothing_data();
    void reconnectBoxOvertakenByASignInChangesNothing();
    void gotoWarningOfAnEndedSignInDoesNothingAfter_data();
    void gotoWarningOfAnEndedSignInDoesNothingAfter();
    void settingsNotSavedBoxOutlastsTheEnd();
    void takingThePagesDownSendsNothing_data();
    void takingThePagesDownSendsNothing();
    // Last: it quits the application, after which no event loop runs.
    void exitQuestionOutlastsTheEnd_data();
    void exitQuestionOutlastsTheEnd();

private:
    // alice's logins after her first are answered in turn by `answers`
    // (taken, in a session "alice-<n>", once they run out); the others'
    // are taken.
    void routeAliceLogins(const QList<QByteArray> &answers);
    // As routeAliceLogins(), for the end of her sign-in on `road`: on a
    // lost session her background login is refused.
    void routeAliceLoginsFor(const QString &road);
    // The column "road" with a row for each road that ends a sign-in.
    static void addRoadRows();
    // Rows of `column` (its values `kinds`) × road × who signs in next
    // ("bob" or "alice"), named "<kind>, <road>, <next> next".
    static void addRoadAndNextRows(const char *column, std::initializer_list<const char *> kinds);
    // The windows the script saw after the last sign-in dialog, as
    // "<class> <text>"; `at`, when given, is set to that dialog's place
    // among them all (-1: none).
    static QStringList seenAfterTheLastSignIn(const DialogScript &script, int *at = nullptr);
    // The same, as the script saw them.
    static QList<DialogScript::Seen> boxesAfterTheLastSignIn(const DialogScript &script);
    // When `next` signed in last, no run of the former sign-in was left
    // open (`shown`), no box came unscripted, and nothing is kept; bob is
    // told nothing at all.
    static void nothingLeftAtTheLastSignIn(MainWindow &w, const DialogScript &script,
                                           const QStringList &shown, const QString &next);
    // The end of alice's sign-in on `road`, begun while one of her modal
    // runs is open; `next` signs in right after it, and their tree has
    // come on return. The windows on screen when their dialog opened are
    // noted in `shown`.
    // `afterSignIn`, when set, answers the first box after their dialog.
    void endAndSignIn(MainWindow &w, DialogScript &script, const QString &road, const QString &next,
                      QStringList *shown, const DialogScript::Answer &afterSignIn = {});

    std::unique_ptr<MainWindowFixture> fx;
    std::unique_ptr<FakeRestServer> server;
};

void TestSignInEnd::init()
{
    c_rest::resetGetAllowance();
    fx = std::make_unique<MainWindowFixture>();
    server = std::make_unique<FakeRestServer>();
    QVERIFY(SignInRoads::serve(*server));
}

void TestSignInEnd::cleanup()
{
    fx.reset();
    server.reset();
}

void TestSignInEnd::routeAliceLogins(const QList<QByteArray> &answers)
{
    auto logins = std::make_shared<int>(0);
    auto alice = std::make_shared<QList<QByteArray>>(answers);
    server->route(Post, Rest::PathLogin, [logins, alice](const FakeRestServer::Request &request) {
        const QString name = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("name")).toString();
        const int n = ++*logins;
        const bool later = name == QLatin1String("alice") && n > 1;
        if (later && !alice->isEmpty() && !alice->first().isEmpty())
            return FakeRestServer::Response{200, alice->takeFirst()};
        if (later && !alice->isEmpty())
            alice->removeFirst();
        FakeRestServer::Response r{200, "{\"status\":\"ok\"}"};
        r.setCookies.append(qMakePair(QByteArray("xolsession"), QStringLiteral("%1-%2").arg(name).arg(n).toUtf8()));
        return r;
    });
}

void TestSignInEnd::routeAliceLoginsFor(const QString &road)
{
    routeAliceLogins(road == QLatin1String("session lost") ? QList<QByteArray>{Rest::LogoutBody}
                                                           : QList<QByteArray>{});
}

void TestSignInEnd::addRoadRows()
{
    QTest::addColumn<QString>("road");
    for (const char *road : {"service given up", "session lost", "logout"})
        QTest::newRow(road) << road;
}

void TestSignInEnd::addRoadAndNextRows(const char *column, std::initializer_list<const char *> kinds)
{
    QTest::addColumn<QString>(column);
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("next");
    for (const char *kind : kinds)
        for (const char *road : {"service given up", "session lost", "logout"})
            for (const char *next : {"bob", "alice"})
                QTest::addRow("%s, %s, %s next", kind, road, next) << kind << road << next;
}

QStringList TestSignInEnd::seenAfterTheLastSignIn(const DialogScript &script, int *at)
{
    int signedInAt = -1;
    for (int i = 0; i < script.seen.size(); ++i)
        if (script.seen.at(i).className == QLatin1String("Login"))
            signedInAt = i;
    if (at)
        *at = signedInAt;
    QStringList after;
    if (signedInAt < 0)
        return after;
    for (int i = signedInAt + 1; i < script.seen.size(); ++i)
        after << script.seen.at(i).className + QLatin1Char(' ') + script.seen.at(i).text;
    return after;
}

void TestSignInEnd::nothingLeftAtTheLastSignIn(MainWindow &w, const DialogScript &script,
                                               const QStringList &shown, const QString &next)
{
    QCOMPARE(shown, QStringList());
    const QStringList after = seenAfterTheLastSignIn(script);
    QVERIFY2(script.unexpected == 0, qPrintable(after.join(QLatin1String(" || "))));
    QVERIFY(w.rest().unstored().isEmpty());
    if (next == QLatin1String("bob"))
        QCOMPARE(after, QStringList());
}

QList<DialogScript::Seen> TestSignInEnd::boxesAfterTheLastSignIn(const DialogScript &script)
{
    int signedInAt = -1;
    seenAfterTheLastSignIn(script, &signedInAt);
    return signedInAt < 0 ? QList<DialogScript::Seen>() : script.seen.mid(signedInAt + 1);
}

void TestSignInEnd::endAndSignIn(MainWindow &w, DialogScript &script, const QString &road, const QString &next,
                                 QStringList *shown, const DialogScript::Answer &afterSignIn)
{
    const DialogScript::Answer signIn = SignInRoads::signsInNoting(w, next, shown, &script);
    // alice's sign-in, which ends now; `next` may be alice again.
    const QPointer<SignIn> ending = w.rest().signIn();
    QVERIFY(ending);
    if (road == QLatin1String("service given up")) {
        SignInRoads::giveUpTheService(*server, w, script, signIn);
    } else if (road == QLatin1String("session lost")) {
        // The background login is refused (routeAliceLogins).
        script.push(signIn);
        SignInRoads::nextPollEndsTheSession(*server);
        w.slotTimerStatusAll();
    } else {
        // Logout, then Login, from the tool bar.
        w.form()->actionLogin->trigger();
        QVERIFY(!w.isLoggedIn());
        script.push(signIn);
        w.form()->actionLogin->trigger();
    }
    // Whatever the road, the dialog's answer is taken before anything the
    // sign-in brings opens.
    if (afterSignIn)
        script.push(afterSignIn);
    QTRY_VERIFY_WITH_TIMEOUT(!ending && w.rest().signIn() && w.isLoggedIn() && w.rootTreeItem()
                                 && w.form()->actionLogin->text() == QStringLiteral("Login: %1").arg(next),
                             TransferWaitMs);
    QVERIFY(allReplied(w.rest().networkManager()));
}

void TestSignInEnd::runClosedByTheEndActsNoMore_data()
{
    // alice's modal run open at the end, the road of the end, and who
    // signs in next.
    addRoadAndNextRows("run", {"untold changes box", "offered password dialog", "error box",
                               "changes let go box", "password changed box", "users list failure box",
                               "users window, an error box over it, another queued",
                               "users window, an error box over it, an outcome queued",
                               "users window, deleting the administrator and another", "users window",
                               "role save error box", "role editor load failure box, a refusal queued",
                               "alarm control box", "alarm archive load box", "PDF error box",
                               "object deletion error box", "device edit error box", "tree reload failure box",
                               "history load failure box"});
}

// One of alice's modal runs is open when her sign-in ends; the next
// operator signs in before the run returns (it returns only when the event
// loop unwinds to it, as a real exec() does). Its caller then acts no
// more: bob is shown nothing of alice's, and nothing of hers goes out in
// his session. What the run was to tell or offer is kept for alice: told
// at her next sign-in, dropped when bob signs in.
void TestSignInEnd::runClosedByTheEndActsNoMore()
{
    QFETCH(QString, run);
    QFETCH(QString, road);
    QFETCH(QString, next);
    const bool untoldBox = run == QLatin1String("untold changes box");
    const bool offered = run == QLatin1String("offered password dialog");
    // A password change answered, its box open at the end: the end's log
    // counts it among none of the changes still under way.
    std::unique_ptr<LogCapture> log;
    if (run == QLatin1String("error box") || run == QLatin1String("password changed box"))
        log = std::make_unique<LogCapture>();
    // alice's password change is answered with the logout body, and the
    // background login that follows is taken: the box of what was not
    // carried out opens, with the password dialog behind it.
    QList<QByteArray> aliceAnswers;
    if (untoldBox || offered)
        aliceAnswers << QByteArray();
    if (road == QLatin1String("session lost"))
        aliceAnswers << Rest::LogoutBody;
    routeAliceLogins(aliceAnswers);
    server->route(Get, Rest::PathUsers, 200,
                  R"([{"user_id":1,"username":"admin","description":"root"},
                      {"user_id":7,"username":"carol","description":"desk"}])");
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());

    QStringList shown;
    // What alice is told at her next sign-in (empty: nothing), and whether
    // the password dialog asks her again.
    QString toldAgain;
    QString toldUnshown;    // under the heading of messages never shown
    // The told-again box is an error box, but where it tells what was done.
    int toldIcon = QMessageBox::Critical;
    QString toldTitle = QStringLiteral("Error");
    // toldAgain is all the box tells, under its heading.
    bool toldWhole = false;
    bool dialogAgain = false;
    int endedAt = -1;       // requests before the end
    bool signedInNext = false;  // the next one's tree has come
    const auto theEnd = [&](QDialog *) {
        endedAt = server->requests().size();
        endAndSignIn(w, script, road, next, &shown,
                     next == QLatin1String("alice") && !toldUnshown.isEmpty()
                         ? DialogScript::button(QMessageBox::Ok)
                         : DialogScript::Answer());
        signedInNext = true;
        // alice at her next sign-in, once her run has returned: the box
        // that tells her again, then the password dialog that asks again.
        if (next == QLatin1String("alice")) {
            // (What was never shown was told with her tree.) The box told
            // again once its run has returned.
            if (!toldAgain.isEmpty())
                script.push(DialogScript::button(QMessageBox::Ok));
            if (dialogAgain)
                script.push(DialogScript::reject());
        }
    };
    if (untoldBox || offered) {
        server->route(Put, Rest::PathUsers + QStringLiteral("/2"), 200, Rest::LogoutBody);
        if (untoldBox) {
            script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
            toldAgain = QStringLiteral("Your password: change");
        } else {
            script.push(DialogScript::button(QMessageBox::Ok));
            script.push(DialogScript::during(theEnd, DialogScript::reject()));
        }
        dialogAgain = true;
        w.sltChangePasswd(new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
    } else if (run == QLatin1String("error box")) {
        server->route(Put, Rest::PathUsers + QStringLiteral("/2"), 200, R"({"status":"error"})");
        script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
        toldAgain = QStringLiteral("Your password: change (Password not changed!)");
        w.sltChangePasswd(new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
    } else if (run == QLatin1String("changes let go box")) {
        // alice renames the host and presses Reload while the rename is
        // out, which lets it go; the service refuses it then. The box that
        // tells her so at once is open at the end.
        FakeRestServer::Response refused{200, R"({"status":"error","error":"not allowed"})"};
        refused.held = true;
        server->route(Put, Rest::PathObjects + QStringLiteral("/3"), refused);
        GatewayDesc *host = w.searchDesc(3);
        QVERIFY(host);
        host->name = QStringLiteral("Host-renamed");
        w.editNode(host);
        QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
        const int loads = server->count(Get, Rest::PathObjDevice);
        w.form()->actionReloadObjects->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(server->count(Get, Rest::PathObjDevice) == loads + 1 && w.rootTreeItem(),
                                 TransferWaitMs);
        toldAgain = QStringLiteral("The service did not carry out these changes; it refused them or answered with an "
                                   "error:\n\"Site A\\Host-renamed\": name and place in the tree (not allowed)");
        toldWhole = true;
        script.push(DialogScript::during(
            [&](QDialog *box) {
                const DialogScript::Seen shown = script.seen.last();
                theEnd(box);
                QCOMPARE(shown.text, toldAgain);
                QCOMPARE(shown.title, QStringLiteral("Error"));
                QCOMPARE(shown.icon, int(QMessageBox::Critical));
            },
            DialogScript::button(QMessageBox::Ok)));
        server->releaseHeld();
    } else if (run == QLatin1String("password changed box")) {
        server->route(Put, Rest::PathUsers + QStringLiteral("/2"), 200, R"({"status":"ok"})");
        script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
        toldAgain = QStringLiteral("Your password was changed.");
        toldIcon = QMessageBox::Information;
        toldTitle = QStringLiteral("Information");
        w.sltChangePasswd(new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
    } else if (run == QLatin1String("users list failure box")) {
        // A load that failed in her sign-in: hers loads anew, and is not
        // told the failure again.
        server->route(Get, Rest::PathUsers, 200, R"({"status":"error"})");
        script.push(DialogScript::during(
            [&](QDialog *box) {
                server->route(Get, Rest::PathUsers, 200, "[]");
                theEnd(box);
            },
            DialogScript::button(QMessageBox::Ok)));
        w.sltReloadUsers();
    } else if (run.startsWith(QLatin1String("users window, an error box"))) {
        // In the users window, a new account is refused, and the list
        // loaded again meanwhile fails: its box waits behind the first.
        // The next operator has the users window on screen when alice's
        // runs return. Or another new account is refused meanwhile: the
        // outcome of her own change, which she has not seen, is told at
        // her next sign-in.
        const bool outcomeQueued = run.endsWith(QLatin1String("an outcome queued"));
        toldAgain = QStringLiteral("User \"dave\": creation (Error create object!)");
        if (outcomeQueued)
            toldUnshown = QStringLiteral("User \"erin\": creation (Error create object!)");
        script.push(DialogScript::during(
            [&](QDialog *users) {
                users->show();
                QVERIFY(allReplied(w.rest().networkManager()));
                server->route(Post, Rest::PathUsers, 200, R"({"status":"error","error":"not allowed"})");
                server->route(Get, Rest::PathUsers, 200, outcomeQueued ? QByteArray("[]") : R"({"status":"error"})");
                const int listsBefore = server->count(Get, Rest::PathUsers);
                script.push(DialogScript::during(
                    [&, listsBefore, outcomeQueued](QDialog *box) {
                        QVERIFY(allReplied(w.rest().networkManager()));
                        QCOMPARE(server->count(Get, Rest::PathUsers), listsBefore + 1);
                        if (outcomeQueued) {
                            addAccount(w, QStringLiteral("erin"), QStringLiteral("alice-typed-too"));
                            QVERIFY(allReplied(w.rest().networkManager()));
                        }
                        server->route(Get, Rest::PathUsers, 200, "[]");
                        theEnd(box);
                        w.usersDialog()->show();
                    },
                    DialogScript::button(QMessageBox::Ok)));
                addAccount(w, QStringLiteral("dave"), QStringLiteral("alice-typed"));
                QTRY_VERIFY_WITH_TIMEOUT(signedInNext, TransferWaitMs);
            },
            DialogScript::reject()));
        w.sltTableUsers();
    } else if (run.startsWith(QLatin1String("users window, deleting"))) {
        // alice chooses the administrator and carol, and says Yes; the end
        // comes while the box that refuses the administrator is open.
        script.push(DialogScript::during(
            [&](QDialog *users) {
                users->show();
                QVERIFY(allReplied(w.rest().networkManager()));
                QTableWidget *table = w.usersDialog()->usersTable();
                QCOMPARE(table->rowCount(), 2);
                table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 1, table->columnCount() - 1), true);
                script.push(DialogScript::button(QMessageBox::Yes));
                script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
                QMetaObject::invokeMethod(w.usersDialog(), "sltDelUserDialog");
            },
            DialogScript::reject()));
        w.sltTableUsers();
    } else if (run.startsWith(QLatin1String("role"))) {
        // alice gives carol the right to configure the host; the service
        // refuses it. Or the change is still out when she opens the editor
        // again; the rights cannot be loaded, and while that box is open
        // the change is refused: its box waits behind. A load that failed
        // is not told again; the refusal, which she has not seen, is.
        const bool queued = run != QLatin1String("role save error box");
        const QString roles = Rest::pingRolePath(31);
        server->route(Get, roles, 200, R"([{"role":1,"user_id":7,"name":"carol"}])");
        FakeRestServer::Response refused{200, R"({"status":"error"})"};
        refused.held = queued;
        server->route(Put, roles + QStringLiteral("/7"), refused);
        GatewayDesc *host = w.searchDescByDevId(31);
        QVERIFY(host && host->form && host->form->roles());
        DeviceRoles *editor = host->form->roles();
        host->form->sltAdminRole();
        QTRY_COMPARE_WITH_TIMEOUT(editor->userIds(), QList<int>{7}, TransferWaitMs);
        editor->window()->setRowRole(0, DeviceRoleView | DeviceRoleConfig);
        const QString told = QStringLiteral("\"Host\": user rights (Error edit user role!)");
        if (!queued) {
            script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
            toldAgain = told;
            editor->save();
        } else {
            editor->save();
            QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
            server->route(Get, roles, 200, R"({"status":"error"})");
            toldUnshown = told;
            script.push(DialogScript::during(
                [&](QDialog *box) {
                    server->releaseHeld();
                    QVERIFY(allReplied(w.rest().networkManager()));
                    theEnd(box);
                },
                DialogScript::button(QMessageBox::Ok)));
            host->form->sltAdminRole();
        }
    } else if (run.startsWith(QLatin1String("alarm"))) {
        // alice asks for control of alarm 7, or for the archive; the
        // service refuses either.
        const bool control = run == QLatin1String("alarm control box");
        server->route(Get, Rest::PathAlarms, 200,
                      R"([{"alarm_id":7,"event_id":20,"device_id":31,"user_id":0,
                           "start_date":"2026-12-14 10:00:00","user_date":"","descr":"door open"}])");
        server->route(Put, Rest::PathAlarms + QStringLiteral("7"), 200, R"({"status":"error"})");
        server->route(Post, Rest::PathArchAlarms, 200, R"({"status":"error"})");
        w.sltAlarms(false);
        AlarmsDialog *alarms = w.alarmsDialog();
        QVERIFY(alarms);
        w.sltGetFilterCurrAlarms();
        QTRY_COMPARE_WITH_TIMEOUT(alarms->currentRows().size(), 1, TransferWaitMs);
        QVERIFY(allReplied(w.rest().networkManager()));
        script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
        if (control) {
            toldAgain = QStringLiteral("Alarm 7: control: Control of the alarm was not taken. "
                                       "The service did not confirm it; try again.");
            emit alarms->currentTable()->clicked(alarms->currentTable()->model()->index(0, 0));
            QCOMPARE(alarms->selectedAlarm(ALARM_TAB_CURRENT), 7);
            alarms->form()->btnAcceptAlarms->click();
        } else {
            // A load that failed: alice's next sign-in loads afresh.
            w.sltGetFilterArchAlarms(false);
        }
    } else if (run == QLatin1String("PDF error box")) {
        // alice saves the history as a PDF file where none can be written.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString blocked = dir.filePath(QStringLiteral("no/such/folder/history.pdf"));
        w.viewHistory();
        LogDialog *history = w.logDialog();
        QVERIFY(history);
        QTRY_VERIFY(allReplied(w.rest().networkManager()));
        history->form()->tabWidgetLog->setCurrentIndex(0);
        const QString log = history->form()->tabWidgetLog->tabText(0);
        script.push([&toldAgain, blocked, log](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(blocked);
            dialog->done(QDialog::Accepted);
            toldAgain = QStringLiteral("History, %1: the PDF file %2 could not be written: ")
                            .arg(log, QDir::toNativeSeparators(files->selectedFiles().value(0)));
            return dialog->result();
        });
        script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
        history->printPdf(0);
        QVERIFY(!toldAgain.isEmpty());
    } else if (run == QLatin1String("object deletion error box")) {
        // alice deletes the host from the tree; the service refuses it.
        server->route(QStringLiteral("DELETE"), Rest::PathObjects + QStringLiteral("/3"), 200,
                      R"({"status":"error"})");
        GatewayDesc *host = w.searchDesc(3);
        QVERIFY(host && host->item);
        w.setCurrentRow(host->item);
        QTRY_VERIFY(w.form()->actionDelete->isEnabled());
        script.push(DialogScript::button(QMessageBox::Ok));     // the question
        script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
        toldAgain = QStringLiteral("\"Site A\\Host\": deletion (Error delete object!)");
        w.form()->actionDelete->trigger();
    } else if (run == QLatin1String("device edit error box")) {
        // alice changes the host's description; the service takes its
        // object and refuses its device record.
        server->route(Put, Rest::PathObjects + QStringLiteral("/3"), 200, R"({"status":"ok","tree_id":3,"type":5})");
        server->route(Put, Rest::PathDevices + QStringLiteral("/31"), 200, R"({"status":"error"})");
        GatewayDesc *host = w.searchDesc(3);
        QVERIFY(host);
        host->descrpt = QStringLiteral("moved");
        script.push(DialogScript::during(theEnd, DialogScript::button(QMessageBox::Ok)));
        toldAgain = QStringLiteral("\"Site A\\Host\": address, description and login (Error edit device!)");
        w.editNode(host);
    } else if (run == QLatin1String("tree reload failure box")) {
        // alice reloads the tree, and the service answers with an error;
        // the next sign-in loads its own tree.
        server->route(Get, Rest::PathObjDevice, 200, R"({"status":"error"})");
        script.push(DialogScript::during(
            [&](QDialog *box) {
                const QString text = qobject_cast<QMessageBox *>(box)->text();
                server->route(Get, Rest::PathObjDevice, 200, TreeReply);
                theEnd(box);
                QVERIFY2(text.startsWith(QLatin1String("The object tree could not be loaded")), qPrintable(text));
            },
            DialogScript::button(QMessageBox::Ok)));
        w.form()->actionReloadObjects->trigger();
    } else if (run == QLatin1String("history load failure box")) {
        // alice opens the history; the service answers its query with an
        // error.
        server->route(Post, Rest::PathLogUsers, 200, R"({"status":"error"})");
        script.push(DialogScript::during(
            [&](QDialog *box) {
                const QString text = qobject_cast<QMessageBox *>(box)->text();
                server->route(Post, Rest::PathLogUsers, 200, "[]");
                theEnd(box);
                QCOMPARE(text, QStringLiteral("Error!"));
            },
            DialogScript::button(QMessageBox::Ok)));
        w.viewHistory();
    } else {
        // The users window, a new account half typed in its user dialog.
        script.push(DialogScript::during(
            [&](QDialog *users) {
                users->show();
                QVERIFY(allReplied(w.rest().networkManager()));
                QMetaObject::invokeMethod(w.usersDialog(), "sltAddUser");
                QVERIFY(w.usersDialog()->userDialog());
                w.usersDialog()->userDialog()->setPassword(QStringLiteral("alice-secret"));
                theEnd(users);
            },
            DialogScript::reject()));
        w.sltTableUsers();
    }
    QTRY_VERIFY_WITH_TIMEOUT(endedAt >= 0 && signedInNext, TransferWaitMs);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    QVERIFY(allReplied(w.rest().networkManager()));

    // The end closed every run of alice's before the next one's dialog
    // opened (shown lists the runs left open); they have all returned.
    QCOMPARE(shown, QStringList());
    if (log) {
        QStringList ends;
        for (const LogCapture::Entry &entry : log->entries())
            if (entry.text.contains(QLatin1String("endSession: the sign-in ended")))
                ends << entry.text;
        QCOMPARE(ends.size(), 1);
        QVERIFY2(ends.first().contains(QLatin1String(" 0 change(s) still under way")), qPrintable(ends.first()));
    }
    int signedInAt = -1;
    QStringList after = seenAfterTheLastSignIn(script, &signedInAt);
    QVERIFY(signedInAt > 0);
    QVERIFY2(script.unexpected == 0, qPrintable(after.join(QLatin1String(" || "))));
    QVERIFY(w.isLoggedIn());
    QVERIFY(w.rest().unstored().isEmpty());
    if (next == QLatin1String("bob")) {
        QCOMPARE(after, QStringList());
    } else {
        QStringList expected;
        if (!toldUnshown.isEmpty()) {
            const QString unshown = after.value(0);
            const int heading = unshown.indexOf(QLatin1String("could not be shown before it ended"));
            QVERIFY2(heading > 0 && unshown.indexOf(toldUnshown) > heading, qPrintable(unshown));
            QVERIFY2(toldAgain.isEmpty() || !unshown.contains(toldAgain), qPrintable(unshown));
            // A refusal: an error box.
            const DialogScript::Seen &box = script.seen.at(signedInAt + 1);
            QCOMPARE(box.icon, int(QMessageBox::Critical));
            QCOMPARE(box.title, QStringLiteral("Error"));
            after.removeFirst();
        }
        if (!toldAgain.isEmpty())
            expected << QStringLiteral("QMessageBox");
        if (dialogAgain)
            expected << QStringLiteral("ChangePasswd");
        QCOMPARE(after.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(after.at(i).startsWith(expected.at(i)), qPrintable(after.join('\n')));
        if (!toldAgain.isEmpty()) {
            QVERIFY2(after.first().contains(toldAgain), qPrintable(after.first() + QLatin1String("\n-- not found: ") + toldAgain));
            const DialogScript::Seen &box = script.seen.at(script.seen.size() - after.size());
            QCOMPARE(box.icon, toldIcon);
            QCOMPARE(box.title, toldTitle);
            if (toldWhole)
                QCOMPARE(box.text, ToldAgainHeading + toldAgain);
            QVERIFY2(toldUnshown.isEmpty() || !after.first().contains(toldUnshown), qPrintable(after.first()));
            // The box that waited behind the one told again went with the sign-in.
            QVERIFY2(!after.first().contains(QLatin1String("Error loading users")), qPrintable(after.first()));
        }
    }
    // Nothing of alice's went out in the next session: no password change,
    // no account change.
    for (int i = endedAt; i < server->requests().size(); ++i) {
        const FakeRestServer::Request &r = server->requests().at(i);
        QVERIFY2(r.method != Put && r.method != QLatin1String("DELETE")
                     && !(r.method == Post && r.path == Rest::PathUsers),
                 qPrintable(r.method + ' ' + r.path));
    }
    if (UsersDialog *users = w.usersDialog()) {
        // Nothing of alice's in it.
        QVERIFY(!users->userDialog());
        users->hide();
    }
    if (ChangePasswd *passwd = w.passwdDialog()) {
        for (const QLineEdit *field : passwd->findChildren<QLineEdit *>())
            QVERIFY2(field->text().isEmpty(), qPrintable(field->objectName()));
    }
}

void TestSignInEnd::neverShownMessagesOutlastAnEndWhileTold_data()
{
    // What her second sign-in tells (with both, the box open at its end);
    // the road of its end, and who signs in after it.
    addRoadAndNextRows("message", {"never shown", "password changed",
                                   "never shown and password changed, the error box open",
                                   "never shown and password changed, the information box open"});
}

// alice logs out while the box of the users list's failure is open, the
// refusal of her new account waiting behind it: never shown, it is told
// at her next sign-in. That sign-in ends too while the box telling it is
// open, and `next` signs in before the box returns. The message is kept
// for alice once more, under the same heading; bob is told nothing. The
// same for "Password change successfully!", closed by her logout: told
// again, as information, in a box of its own. Both at once (her password
// changed while the failure's box is open, its box over it): her second
// sign-in tells the error box, then the information box, and ends while
// one of them is open. What she had not answered yet is told again, each
// message once, in the same order; what she had answered is not.
void TestSignInEnd::neverShownMessagesOutlastAnEndWhileTold()
{
    QFETCH(QString, message);
    QFETCH(QString, road);
    QFETCH(QString, next);
    // Her sign-in after the logout is taken; on a lost session her
    // background login is refused.
    routeAliceLogins(road == QLatin1String("session lost") ? QList<QByteArray>{QByteArray(), Rest::LogoutBody}
                                                           : QList<QByteArray>{});
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    server->route(Get, Rest::PathUsers, 200, R"({"status":"error"})");
    server->route(Post, Rest::PathUsers, 200, R"({"status":"error","error":"not allowed"})");
    server->route(Put, Rest::PathUsers + QStringLiteral("/2"), 200, R"({"status":"ok"})");
    const bool unshown = message != QLatin1String("password changed");
    const bool done = message != QLatin1String("never shown");
    // The boxes her second sign-in tells, in turn.
    struct Told {
        QString heading;
        QString text;
        int icon;
        QString title;
    };
    QList<Told> told;
    if (unshown) {
        told << Told{QStringLiteral("could not be shown before it ended"),
                     QStringLiteral("User \"erin\": creation (Error create object!)"), QMessageBox::Critical,
                     QStringLiteral("Error")};
    }
    if (done) {
        told << Told{QStringLiteral("ended before you had answered these messages"),
                     QStringLiteral("Your password was changed."), QMessageBox::Information,
                     QStringLiteral("Information")};
    }
    // The one of them open at the end of that sign-in; those before it
    // are answered.
    const int openAtTheEnd = message.endsWith(QLatin1String("the information box open")) ? 1 : 0;
    // `boxes` are the `count` boxes of `told` from `first` on, each with
    // its own message once and none of the others'.
    const auto tells = [&told](const QList<DialogScript::Seen> &boxes, int first, int count) {
        QCOMPARE(boxes.size(), count);
        for (int i = 0; i < count; ++i) {
            const DialogScript::Seen &box = boxes.at(i);
            const Told &expected = told.at(first + i);
            QCOMPARE(box.className, QStringLiteral("QMessageBox"));
            const int heading = box.text.indexOf(expected.heading);
            QVERIFY2(heading > 0 && box.text.indexOf(expected.text) > heading, qPrintable(box.text));
            for (const Told &other : qAsConst(told))
                QVERIFY2(box.text.count(other.text) == (&other == &expected ? 1 : 0), qPrintable(box.text));
            QCOMPARE(box.icon, expected.icon);
            QCOMPARE(box.title, expected.title);
        }
    };

    QStringList shown;
    QList<DialogScript::Seen> toldFirst;    // by her second sign-in, up to the box open at its end
    bool ended = false;
    const DialogScript::Answer tellingEnds = DialogScript::during(
        [&](QDialog *) {
            toldFirst = boxesAfterTheLastSignIn(script);
            // The box opens once her tree has come, before the rest the
            // sign-in set going (the event kinds, the reference tables):
            // that is answered first. Failed by the service given up, its
            // box would take the answer meant for the reconnect box.
            QVERIFY(allReplied(w.rest().networkManager()));
            endAndSignIn(w, script, road, next, &shown);
            // What she had not answered, told again once the box has
            // returned.
            if (next == QLatin1String("alice")) {
                for (int i = openAtTheEnd; i < told.size(); ++i)
                    script.push(DialogScript::button(QMessageBox::Ok));
            }
            ended = true;
        },
        DialogScript::button(QMessageBox::Ok));
    // Logout, then Login, from the tool bar: her second sign-in.
    const auto signInAgain = [&] {
        server->route(Get, Rest::PathUsers, 200, "[]");
        w.form()->actionLogin->trigger();
        QVERIFY(!w.isLoggedIn());
        script.push(SignInRoads::signsInNoting(w, QStringLiteral("alice"), &shown, &script));
        for (int i = 0; i < openAtTheEnd; ++i)
            script.push(DialogScript::button(QMessageBox::Ok));
        script.push(tellingEnds);
        w.form()->actionLogin->trigger();
    };
    const auto changePassword = [&w] {
        w.sltChangePasswd(new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
    };
    script.push(DialogScript::during(
        [&](QDialog *) {
            if (unshown) {
                addAccount(w, QStringLiteral("erin"), QStringLiteral("alice-typed"));
                QVERIFY(allReplied(w.rest().networkManager()));
            }
            if (!(unshown && done)) {
                signInAgain();
                return;
            }
            // Her password is changed meanwhile: its box opens over this
            // one, and her logout closes both.
            bool loggedOut = false;
            script.push(DialogScript::during(
                [&](QDialog *) {
                    signInAgain();
                    loggedOut = true;
                },
                DialogScript::button(QMessageBox::Ok)));
            changePassword();
            QTRY_VERIFY_WITH_TIMEOUT(loggedOut, TransferWaitMs);
        },
        DialogScript::button(QMessageBox::Ok)));
    if (unshown)
        w.sltReloadUsers();
    else
        changePassword();
    QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    QVERIFY(allReplied(w.rest().networkManager()));

    tells(toldFirst, 0, openAtTheEnd + 1);
    QVERIFY(!QTest::currentTestFailed());
    nothingLeftAtTheLastSignIn(w, script, shown, next);
    if (QTest::currentTestFailed() || next == QLatin1String("bob"))
        return;
    tells(boxesAfterTheLastSignIn(script), openAtTheEnd, told.size() - openAtTheEnd);
}

void TestSignInEnd::keptMessageOutlastsAServiceGivenUpForItsOperatorOnly_data()
{
    // The outcome of her password change, and who signs in next.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("next");
    for (const char *message : {"password changed", "password refused"})
        for (const char *next : {"bob", "alice"})
            QTest::addRow("%s, %s next", message, next) << message << next;
}

// The box that tells alice the outcome of her password change is open
// when the client gives the service up; she answers the reconnect box
// Cancel, and cancels the sign-in dialog that follows. The box has
// returned, closed by the end, before anyone signs in again: what it told
// is kept for her. bob signing in next is told nothing; alice is told it,
// once.
void TestSignInEnd::keptMessageOutlastsAServiceGivenUpForItsOperatorOnly()
{
    QFETCH(QString, message);
    QFETCH(QString, next);
    const bool changed = message == QLatin1String("password changed");
    routeAliceLogins({});
    server->route(Put, Rest::PathUsers + QStringLiteral("/2"), 200,
                  changed ? QByteArray(R"({"status":"ok"})") : QByteArray(R"({"status":"error"})"));
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    const QPointer<SignIn> ending = w.rest().signIn();
    QVERIFY(ending);
    bool givenUp = false;
    script.push(DialogScript::during(
        [&](QDialog *) {
            SignInRoads::serviceDown(*server, true);
            FakeRestServer *service = server.get();
            script.push(DialogScript::during([service](QDialog *) { SignInRoads::serviceDown(*service, false); },
                                             DialogScript::button(QMessageBox::Cancel)));
            script.push(DialogScript::reject());
            for (int i = 0; i <= c_rest::GetAllowance; ++i)
                w.slotTimerStatusAll();
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!ending && script.pendingAnswers() == 0, 20000); }();
            QVERIFY(allReplied(w.rest().networkManager()));
            givenUp = true;
        },
        DialogScript::button(QMessageBox::Ok)));
    w.sltChangePasswd(new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
    QTRY_VERIFY_WITH_TIMEOUT(givenUp, 30000);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    QVERIFY(!w.isLoggedIn());
    // Her dialog, the outcome's box, the reconnect box, the dialog cancelled.
    QCOMPARE(script.seen.size(), 4);
    QVERIFY(!w.rest().unstored().isEmpty());

    QStringList shown;
    script.push(SignInRoads::signsInNoting(w, next, &shown, &script));
    if (next == QLatin1String("alice"))
        script.push(DialogScript::button(QMessageBox::Ok));
    w.form()->actionLogin->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && w.rootTreeItem()
                                 && w.form()->actionLogin->text() == QStringLiteral("Login: %1").arg(next),
                             TransferWaitMs);
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    QVERIFY(allReplied(w.rest().networkManager()));
    nothingLeftAtTheLastSignIn(w, script, shown, next);
    if (QTest::currentTestFailed() || next == QLatin1String("bob"))
        return;
    const QList<DialogScript::Seen> boxes = boxesAfterTheLastSignIn(script);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().text, QStringLiteral("Your earlier sign-in ended before you had answered these messages:\n")
                                     + (changed ? QStringLiteral("Your password was changed.")
                                                : QStringLiteral("Your password: change (Password not changed!)")));
    QCOMPARE(boxes.first().icon, int(changed ? QMessageBox::Information : QMessageBox::Critical));
    QCOMPARE(boxes.first().title, changed ? QStringLiteral("Information") : QStringLiteral("Error"));
}

void TestSignInEnd::nextOperatorStartsWithoutTheFormerRights_data()
{
    QTest::addColumn<QString>("road");
    QTest::newRow("service given up, Retry") << "service given up";
    QTest::newRow("Logout, then Login") << "logout";
}

// alice, an administrator, signs out by either road, and bob signs in. Until
// bob's tree has come, none of the actions that need a role is on, and
// none of alice's rights is left; then they come by bob's own role.
void TestSignInEnd::nextOperatorStartsWithoutTheFormerRights()
{
    QFETCH(QString, road);
    routeAliceLogins({});
    // bob's tree is held until the test lets it go.
    server->route(Get, Rest::PathObjDevice, [](const FakeRestServer::Request &request) {
        FakeRestServer::Response r{200, TreeReply};
        if (request.cookies.value("xolsession").startsWith("bob")) {
            r.body = ViewerTreeReply;
            r.held = true;
        }
        return r;
    });
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    Ui::MainWindow *ui = w.form();
    QVERIFY(ui->actionAddDevice->isEnabled());
    QVERIFY(w.actionUserRoles()->isEnabled());
    QCOMPARE(w.userId(), 2);

    QStringList shown;
    const DialogScript::Answer bob = SignInRoads::signsInNoting(w, QStringLiteral("bob"), &shown, &script);
    if (road == QLatin1String("service given up")) {
        SignInRoads::giveUpTheService(*server, w, script, bob);
    } else {
        ui->actionLogin->trigger();
        QVERIFY(!w.isLoggedIn());
        script.push(bob);
        ui->actionLogin->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && server->heldCount() == 1, 20000);
    QVERIFY(!w.rootTreeItem());
    const QList<QAction *> roleActions{ui->actionReloadObjects, ui->actionHistory,   ui->actionAlarms,
                                       ui->actionUsers,         ui->actionMute,      ui->actionAddDevice,
                                       ui->actionAddObject,     ui->actionEdit,      ui->actionDelete,
                                       w.actionUserRoles(),     ui->actionCollapse};
    for (QAction *action : roleActions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QCOMPARE(w.userId(), 0);
    QCOMPARE(w.deviceRole(), 0);
    // The Login action logs bob out, also while his tree is on its way.
    QVERIFY(ui->actionLogin->isChecked());
    QVERIFY(ui->actionLogin->isEnabled());

    server->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem(), TransferWaitMs);
    QVERIFY(allReplied(w.rest().networkManager()));
    QCOMPARE(w.userId(), 5);
    QVERIFY(ui->actionReloadObjects->isEnabled());
    QVERIFY(ui->actionUsers->isEnabled());      // his own password
    QVERIFY(!ui->actionAddDevice->isEnabled());
    QVERIFY(!ui->actionAddObject->isEnabled());
    QVERIFY(!ui->actionDelete->isEnabled());
    QVERIFY(!w.actionUserRoles()->isEnabled());
    QCOMPARE(script.unexpected, 0);
}

// The first sign-in dialog of the program is cancelled: nobody has signed
// in, and no action that needs a role is on, the administrator's least
// of all.
void TestSignInEnd::noRightsWithoutASignIn()
{
    MainWindow &w = fx->create();
    DialogScript script;
    script.push(DialogScript::reject());
    w.slotLogin(false);
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(!w.isLoggedIn());
    Ui::MainWindow *ui = w.form();
    for (QAction *action : {ui->actionReloadObjects, ui->actionAddDevice, ui->actionAddObject, ui->actionEdit,
                            ui->actionDelete, ui->actionUsers, w.actionUserRoles()})
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    QVERIFY(ui->actionLogin->isEnabled());
}

void TestSignInEnd::exitQuestionOutlastsTheEnd_data()
{
    QTest::addColumn<bool>("exits");
    // Cancel first: the row that exits quits the application.
    QTest::newRow("Cancel") << false;
    QTest::newRow("Ok") << true;
}

// The exit question is open when the client gives the service up: the
// end of the sign-in leaves it open (it is the program's), and it stays
// the window that answers: the reconnect box goes above it, and the
// sign-in dialog, which would open under it (it stays on top of every
// window of the program) and take its answers, waits until it is
// answered. Ok still exits, the settings written; Cancel brings the
// sign-in dialog.
void TestSignInEnd::exitQuestionOutlastsTheEnd()
{
    QFETCH(bool, exits);
    routeAliceLogins({});
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    w.settingDialog()->settings().fontSize = 11;
    bool ended = false;
    bool closed = false;
    bool reconnectOnTop = false;
    int runsWhileOpen = -1;
    script.push(DialogScript::during(
        [&](QDialog *question) {
            QSignalSpy finished(question, &QDialog::finished);
            SignInRoads::serviceDown(*server, true);
            // The reconnect box, above the question.
            script.push([&reconnectOnTop](QDialog *box) {
                reconnectOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                return DialogScript::button(QMessageBox::Cancel)(box);
            });
            for (int i = 0; i <= c_rest::GetAllowance; ++i)
                w.slotTimerStatusAll();
            QTRY_VERIFY_WITH_TIMEOUT(!w.isLoggedIn() && script.seen.size() == 3, TransferWaitMs);
            QVERIFY(timersDueWithin(0));
            runsWhileOpen = script.seen.size();
            ended = !w.rootTreeItem();
            closed = !finished.isEmpty();
            if (!exits)
                script.push(DialogScript::reject());        // the sign-in dialog, after the question
        },
        DialogScript::button(exits ? QMessageBox::Ok : QMessageBox::Cancel)));
    QMetaObject::invokeMethod(&w, "full_quit");
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(ended);
    QVERIFY(!closed);
    QVERIFY(reconnectOnTop);
    // Nothing opened over the question but the reconnect box.
    QCOMPARE(runsWhileOpen, 3);
    QCOMPARE(script.seen.at(1).text, QStringLiteral("Exit the application?"));
    QCOMPARE(script.unexpected, 0);
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    if (exits) {
        // Ok went on to the exit: the settings are written.
        QCOMPARE(script.seen.size(), 3);
        QCOMPARE(settings.value(QStringLiteral("MainWindow/fontSize")).toInt(), 11);
        return;
    }
    QCOMPARE(script.seen.size(), 4);
    QCOMPARE(script.seen.at(3).className, QStringLiteral("Login"));
    QVERIFY(!settings.contains(QStringLiteral("MainWindow/fontSize")));
}

void TestSignInEnd::objectDialogComesBackToItsOperatorOnly_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("back");         // the editor opens again, with what was typed
    for (const char *road : {"service given up", "session lost", "logout"}) {
        const bool chosen = QByteArray(road) == "logout";
        QTest::addRow("%s, alice next", road) << road << "alice" << !chosen;
        QTest::addRow("%s, bob next", road) << road << "bob" << false;
    }
}

// alice has the editor of a folder open, a new name typed, when her
// sign-in ends. An end she did not choose brings it back, with her name,
// at her next sign-in; a Logout closes it for good; bob never sees it.
void TestSignInEnd::objectDialogComesBackToItsOperatorOnly()
{
    QFETCH(QString, road);
    QFETCH(QString, next);
    QFETCH(bool, back);
    routeAliceLoginsFor(road);
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    GatewayDesc *site = w.searchDesc(2);
    QVERIFY(site);
    w.setCurrentRow(site->item);
    w.configureDevice();
    QVERIFY(w.folderEditor() && w.folderEditor()->isVisible());
    w.folderEditor()->form()->lineEdit->setText(QStringLiteral("Depot"));

    QStringList shown;
    endAndSignIn(w, script, road, next, &shown);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(timersDueWithin(0));
    QCOMPARE(shown, QStringList());
    QCOMPARE(script.unexpected, 0);
    const bool open = w.folderEditor() && w.folderEditor()->isVisible();
    QCOMPARE(open, back);
    if (back) {
        QCOMPARE(w.folderEditor()->desc(), w.searchDesc(2));
        QCOMPARE(w.folderEditor()->typedName(), QStringLiteral("Depot"));
    }
    QVERIFY(w.rest().unstored().isEmpty());
}

void TestSignInEnd::settingsDialogOutlastsTheEnd_data()
{
    QTest::addColumn<bool>("otherService");     // bob signs in to another service
    QTest::newRow("bob signs in to the same service") << false;
    QTest::newRow("bob signs in to another service") << true;
}

// The settings dialog (the program's) is open, a font size typed, when
// alice's session is lost; bob signs in meanwhile, perhaps to another
// service. The end leaves the dialog open with what was typed, and its Ok
// afterwards applies it, without moving bob back to the address the
// dialog showed when it opened: Ok with the address as shown reconnects
// nothing.
void TestSignInEnd::settingsDialogOutlastsTheEnd()
{
    QFETCH(bool, otherService);
    routeAliceLogins({Rest::LogoutBody});
    FakeRestServer other;
    QVERIFY(other.listen());
    other.route(Post, Rest::PathLogin, [](const FakeRestServer::Request &) {
        FakeRestServer::Response r{200, "{\"status\":\"ok\"}"};
        r.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray("bob-other")));
        return r;
    });
    other.route(Get, Rest::PathObjDevice, 200, TreeReply);
    other.route(Get, Rest::PathDevicesStatus, 200, "[]");
    other.route(Get, Rest::PathLogout, 200, "{\"status\":\"ok\"}");
    other.setFallback([](const FakeRestServer::Request &) { return FakeRestServer::Response{200, "[]"}; });
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    const QString aliceService = w.rest().serverAddress();
    const QString bobService = otherService ? other.baseUrl() : aliceService;

    bool closedByTheEnd = true;
    script.push(DialogScript::during(
        [&](QDialog *dialog) {
            QSignalSpy finished(dialog, &QDialog::finished);
            dialog->findChild<QSpinBox *>(QStringLiteral("spinBox"))->setValue(8);
            script.push(typeLogin(QStringLiteral("bob"), QStringLiteral("pw-bob"),
                                  otherService ? other.baseUrl() : QString()));
            SignInRoads::nextPollEndsTheSession(*server);
            w.slotTimerStatusAll();
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && w.rootTreeItem()
                                             && w.form()->actionLogin->text() == QStringLiteral("Login: bob"),
                                         TransferWaitMs);
            }();
            QVERIFY(allReplied(w.rest().networkManager()));
            closedByTheEnd = !finished.isEmpty();
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        },
        [](QDialog *dialog) { return dialog->result(); }));
    w.viewSetting();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!closedByTheEnd);
    QVERIFY(allReplied(w.rest().networkManager()));
    QCOMPARE(w.settingDialog()->settings().fontSize, 8);
    // bob stays signed in where he signed in; nobody was logged out.
    QVERIFY(w.isLoggedIn());
    QCOMPARE(w.rest().serverAddress(), bobService);
    QCOMPARE(w.settingDialog()->settings().servAddr, bobService);
    QCOMPARE(other.count(Get, Rest::PathLogout) + server->count(Get, Rest::PathLogout), 0);
    QCOMPARE(script.unexpected, 0);
}

void TestSignInEnd::reconnectBoxOvertakenByASignInChangesNothing_data()
{
    // What happens to bob's sign-in while the old box is still open, and
    // how that box is answered afterwards.
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("answer");
    for (const char *then : {"nothing", "session lost, background login taken",
                             "session lost, background login refused", "first tree load fails"}) {
        QTest::addRow("%s, Retry", then) << QString::fromLatin1(then) << int(QMessageBox::Retry);
        QTest::addRow("%s, Cancel", then) << QString::fromLatin1(then) << int(QMessageBox::Cancel);
    }
}

// The client gives the service up and asks whether to reconnect; while the
// box is up, the sign-in dialog opens (the main window shown again) and
// bob signs in. The box belongs to alice's sign-in, which has ended: it
// acts on bob's in no way.
// - Nothing more: bob stays signed in with his tree, polled, whatever the
//   box is answered, and no other sign-in dialog opens.
// - The service forgets bob's session: his background login restores it,
//   and the box stays open until answered; or, refused, his sign-in ends
//   as a lost one ends, and the sign-in dialog opens.
// - The service fails bob's first tree load: his sign-in gives the service
//   up and ends; the box already asking answers for it, and either answer
//   brings the sign-in dialog.
// Nobody is ever shown signed in without a tree, a box or a poll, and
// afterwards Login opens the sign-in dialog at once.
void TestSignInEnd::reconnectBoxOvertakenByASignInChangesNothing()
{
    QFETCH(QString, then);
    QFETCH(int, answer);
    const bool lost = then.startsWith(QLatin1String("session lost"));
    const bool refused = then == QLatin1String("session lost, background login refused");
    const bool treeFails = then == QLatin1String("first tree load fails");
    // Every login is taken, in a session "<name>-<n>", but bob's second
    // (his background login) on the road where it is refused.
    auto logins = std::make_shared<int>(0);
    server->route(Post, Rest::PathLogin, [logins, refused](const FakeRestServer::Request &request) {
        const QString name = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("name")).toString();
        const int n = ++*logins;
        if (refused && name == QLatin1String("bob") && n > 2)
            return FakeRestServer::Response{200, Rest::LogoutBody};
        FakeRestServer::Response r{200, "{\"status\":\"ok\"}"};
        r.setCookies.append(qMakePair(QByteArray("xolsession"), QStringLiteral("%1-%2").arg(name).arg(n).toUtf8()));
        return r;
    });
    LogCapture log;
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    SignInRoads::serviceDown(*server, true);
    QStringList shown;
    QPointer<QMessageBox> box;
    script.push(DialogScript::during(
        [&](QDialog *dialog) {
            box = qobject_cast<QMessageBox *>(dialog);
            // While it asks, Login opens no sign-in dialog under it.
            w.form()->actionLogin->trigger();
            QCOMPARE(script.seen.size(), 2);
            SignInRoads::serviceDown(*server, false);
            if (treeFails) {
                // Once, the tree load of bob's sign-in.
                auto loads = std::make_shared<int>(0);
                server->route(Get, Rest::PathObjDevice, [loads](const FakeRestServer::Request &) {
                    return ++*loads == 1 ? FakeRestServer::Response{500, "[]"}
                                         : FakeRestServer::Response{200, TreeReply};
                });
            }
            script.push(SignInRoads::signsInNoting(w, QStringLiteral("bob"), &shown, &script));
            w.slotLogin(false);
            if (treeFails) {
                // bob's sign-in has given the service up and ended; the box
                // asks for it now.
                [&] {
                    QTRY_VERIFY_WITH_TIMEOUT(log.count(QStringLiteral("endSignIn service given up")) == 2, 20000);
                }();
                QVERIFY(allReplied(w.rest().networkManager()));
                QVERIFY(!w.isLoggedIn());
                QVERIFY(!w.rest().signIn());
                QCOMPARE(w.windowTitle(), QStringLiteral("XOL Zevaved"));
                QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
                QCOMPARE(w.rest().reconnectBox(), box.data());
                // Either answer brings the sign-in dialog: carol signs in.
                script.push(SignInRoads::signsInNoting(w, QStringLiteral("carol"), &shown, &script));
                return;
            }
            [&] {
                QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && w.rootTreeItem()
                                             && w.form()->actionLogin->text() == QStringLiteral("Login: bob"),
                                         TransferWaitMs);
            }();
            QVERIFY(allReplied(w.rest().networkManager()));
            if (!lost)
                return;
            const QPointer<SignIn> bobs = w.rest().signIn();
            if (refused)
                script.push(DialogScript::reject());
            SignInRoads::nextPollEndsTheSession(*server);
            w.slotTimerStatusAll();
            if (refused) {
                // His sign-in ends as a lost one ends; the dialog that
                // opens for it is closed.
                [&] { QTRY_VERIFY_WITH_TIMEOUT(!bobs && script.pendingAnswers() == 0, 20000); }();
                QVERIFY(!w.isLoggedIn());
            } else {
                [&] {
                    QTRY_VERIFY_WITH_TIMEOUT(server->count(Post, Rest::PathLogin) == 3 && w.rootTreeItem()
                                                 && !w.loginDialog()->resendDone(),
                                             TransferWaitMs);
                }();
                QVERIFY(bobs);
                QVERIFY(w.isLoggedIn());
            }
            QVERIFY(allReplied(w.rest().networkManager()));
            // The old box is still asking.
            QVERIFY(box);
            QCOMPARE(w.rest().reconnectBox(), box.data());
        },
        DialogScript::button(QMessageBox::StandardButton(answer))));
    for (int i = 0; i <= c_rest::GetAllowance; ++i)
        w.slotTimerStatusAll();
    QTRY_VERIFY_WITH_TIMEOUT(script.pendingAnswers() == 0, 20000);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    QVERIFY(!w.rest().reconnectBox());
    // alice's dialog, the box, bob's dialog, and then: the dialog of bob's
    // lost sign-in, or carol's after bob's was given up.
    QCOMPARE(script.seen.size(), refused || treeFails ? 4 : 3);
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(log.count(QStringLiteral("endSignIn service given up")), treeFails ? 2 : 1);
    QCOMPARE(log.count(QStringLiteral("endSignIn session lost")), refused ? 1 : 0);
    QString next = QStringLiteral("carol");
    if (refused) {
        QVERIFY(!w.isLoggedIn());
        QVERIFY(!w.isPolling());
        QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login"));
    } else {
        const QString who = treeFails ? QStringLiteral("carol") : QStringLiteral("bob");
        QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && w.rootTreeItem(), TransferWaitMs);
        QCOMPARE(w.form()->actionLogin->text(), QStringLiteral("Login: %1").arg(who));
        QVERIFY(w.isPolling());
        QVERIFY(w.rest().signIn());
        // The poll goes on, under the session of the sign-in that holds.
        // (Its own timer goes on too: it may add a poll while this one is
        // answered.)
        const int polls = server->count(Get, Rest::PathDevicesStatus);
        w.slotTimerStatusAll();
        QVERIFY(allReplied(w.rest().networkManager()));
        QVERIFY(server->count(Get, Rest::PathDevicesStatus) > polls);
        QVERIFY(server->requests().last().cookies.value("xolsession").startsWith(who.toUtf8() + '-'));
        // Nothing of the service given up outlives the sign-in: it logs
        // out from the tool bar.
        w.form()->actionLogin->trigger();
        QVERIFY(!w.isLoggedIn());
        QVERIFY(allReplied(w.rest().networkManager()));
        next = treeFails ? QStringLiteral("dave") : QStringLiteral("carol");
    }
    // Login opens the sign-in dialog at once.
    const int seen = script.seen.size();
    script.push(SignInRoads::signsInNoting(w, next, &shown, &script));
    w.form()->actionLogin->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.isLoggedIn() && w.rootTreeItem()
                                 && w.form()->actionLogin->text() == QStringLiteral("Login: %1").arg(next),
                             TransferWaitMs);
    QCOMPARE(script.seen.size(), seen + 1);
    QCOMPARE(script.seen.last().className, QStringLiteral("Login"));
    QVERIFY(w.isPolling());
    QCOMPARE(shown, QStringList());
    QCOMPARE(script.unexpected, 0);
}

void TestSignInEnd::gotoWarningOfAnEndedSignInDoesNothingAfter_data()
{
    addRoadRows();
}

// alice chooses "Goto" in the alarm window for a device she may not view;
// its warning is open when her sign-in ends, and bob signs in before it
// returns. Nothing of her "Goto" acts then: the main window is not brought
// forward for bob, and his alarm window is not kept away.
void TestSignInEnd::gotoWarningOfAnEndedSignInDoesNothingAfter()
{
    QFETCH(QString, road);
    routeAliceLoginsFor(road);
    QByteArray tree = TreeReply;
    tree.replace("\"dev_role\":7", "\"dev_role\":0");
    server->route(Get, Rest::PathObjDevice, 200, tree);
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!w.isVisible());
    QStringList shown;
    QString warning;
    script.push(DialogScript::during(
        [&](QDialog *box) {
            warning = qobject_cast<QMessageBox *>(box)->text();
            endAndSignIn(w, script, road, QStringLiteral("bob"), &shown);
        },
        DialogScript::button(QMessageBox::Ok)));
    w.sltGotoDevice(31);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(warning, QStringLiteral("No permission to view this device!"));
    QVERIFY(w.isLoggedIn());
    QVERIFY(!w.alarmsLeftForDevice());
    QVERIFY(!w.isVisible());
    QCOMPARE(shown, QStringList());
    QCOMPARE(script.unexpected, 0);
}

// The settings file cannot be written when alice signs in: the program's
// box "The settings could not be saved" is open when she logs out. The
// end leaves it open; she answers it herself.
void TestSignInEnd::settingsNotSavedBoxOutlastsTheEnd()
{
    routeAliceLogins({});
    MainWindow &w = fx->create();
    // A directory stands where the settings file would be written.
    const QString file = QSettings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor")).fileName();
    QFile::remove(file);
    QVERIFY(QDir().mkpath(file));
    DialogScript script;
    QString text;
    bool ended = false;
    bool closedByTheEnd = true;
    script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a")));
    script.push(DialogScript::during(
        [&](QDialog *box) {
            text = qobject_cast<QMessageBox *>(box)->text();
            QSignalSpy finished(box, &QDialog::finished);
            QVERIFY(w.rest().signIn());
            w.sltLogInOut(false);
            ended = !w.rest().signIn() && !w.isLoggedIn();
            closedByTheEnd = !finished.isEmpty();
        },
        DialogScript::button(QMessageBox::Ok)));
    w.slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(script.pendingAnswers() == 0, TransferWaitMs);
    QVERIFY(allReplied(w.rest().networkManager()));
    QDir(file).removeRecursively();
    QVERIFY2(text.contains(QLatin1String("could not be saved")), qPrintable(text));
    QVERIFY(ended);
    QVERIFY(!closedByTheEnd);
    QCOMPARE(script.unexpected, 0);
}

void TestSignInEnd::takingThePagesDownSendsNothing_data()
{
    addRoadRows();
}

// Two controllers' pages are open in tabs when alice's sign-in ends; the
// second has its CAN module list in edit mode, and becomes the current
// tab when the end takes the first one down. Nothing goes out for it
// (neither its module list nor leaving the edit mode): of alice's sign-in
// only the logout goes out after its end.
void TestSignInEnd::takingThePagesDownSendsNothing()
{
    QFETCH(QString, road);
    routeAliceLoginsFor(road);
    server->route(Get, Rest::PathObjDevice, 200, R"({"userId":2,"array":[
      {"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0},
      {"tree_id":2,"name":"Site A","type":0,"parent":1,"preceding":0},
      {"tree_id":3,"name":"Boiler","type":4,"parent":2,"preceding":0,
       "<device>":{"device_id":41,"ipaddr":"127.0.0.1","descrpt":"first","stop_comm":1,"dev_role":7}},
      {"tree_id":4,"name":"Pump","type":4,"parent":2,"preceding":3,
       "<device>":{"device_id":42,"ipaddr":"127.0.0.1","descrpt":"second","stop_comm":1,"dev_role":7}}
    ]})");
    const QString modules = Rest::PathXolModule.arg(42).arg(QStringLiteral("all"));
    server->route(Post, modules, 200, R"({"status":"ok"})");
    server->route(Get, modules, 200, "[]");
    DialogScript script;
    MainWindow &w = SignInRoads::aliceSignsIn(*fx, script);
    QVERIFY(!QTest::currentTestFailed());
    GatewayDesc *first = w.searchDesc(3);
    GatewayDesc *second = w.searchDesc(4);
    QVERIFY(first && second && first->form && second->form);
    w.openTabDevice(second);
    w.openTabDevice(first);
    QCOMPARE(w.deviceTab()->currentWidget(), static_cast<QWidget *>(first->form));
    QMetaObject::invokeMethod(second->form, "on_pushButton_Change_pressed");
    QVERIFY(allReplied(w.rest().networkManager()));
    QCOMPARE(server->count(Post, modules), 1);      // into the edit mode

    // Every request the client makes from here on, stopped or not.
    QStringList sent;
    connect(w.rest().networkManager(), &QNetworkAccessManager::finished, this, [&sent](QNetworkReply *reply) {
        sent << reply->url().path();
    });
    const int seenBefore = script.seen.size();
    QStringList shown;
    endAndSignIn(w, script, road, QStringLiteral("bob"), &shown);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(allReplied(w.rest().networkManager()));
    QVERIFY2(!sent.contains(modules), qPrintable(sent.join(' ')));
    QCOMPARE(server->count(Post, modules), 1);
    QCOMPARE(shown, QStringList());
    QVERIFY(script.seen.size() > seenBefore);
    QCOMPARE(script.unexpected, 0);
}

QTEST_MAIN(TestSignInEnd)
#include "tst_signinend.moc"
