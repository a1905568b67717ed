// A subscriber commit that the session does not survive, seen from the
// main window: the login expires during an edit (the background login
// succeeds and the tree is loaded again), or the sign-in ends while
// deletions are still going out. Either way the operator is told which
// subscribers the service did not store, at the latest when they sign in
// again.

#include "c_rest.h"
#include "constants.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "loginscript.h"
#include "mainwindowfixture.h"
#include "settled.h"
#include "sipsubscrib.h"
#include "ui_AddSubscibers.h"
#include "ui_MainWindow.h"
#include "ui_SIPSubscrib.h"

#include "addsubscibers.h"
#include "waitlimits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {

const QString Get = QStringLiteral("GET");
const QString Put = QStringLiteral("PUT");
const QString Post = QStringLiteral("POST");
const QString Delete = QStringLiteral("DELETE");
const QString List = QStringLiteral("/api/devices/rk24/40/subscrib");

QByteArray treeReply()
{
    const QJsonObject gateway{{"tree_id", 2},  {"name", "gw-east"}, {"type", DeviceTypeGateway},
                              {"parent", 1},   {"preceding", 0},
                              {"<device>", QJsonObject{{"device_id", 40}, {"ipaddr", "127.0.0.1"},
                                                       {"descrpt", "gw-east"}, {"stop_comm", 1}, {"dev_role", 7}}}};
    return QJsonDocument(QJsonObject{
                             {"userId", 2},
                             {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                                                  gateway}}})
        .toJson();
}

QJsonObject subscriber(int id, const QString &number)
{
    return QJsonObject{{"phones_id", id},      {"sub_number", number}, {"reg", 0},       {"dialplan", -1},
                       {"binded_ip", "10.0.0.1"}, {"reg_ip", ""},         {"sip_port", 5060}, {"v52_interf", 0},
                       {"v52_port", id},       {"v52_cid", 1},         {"sip_name", number}, {"sip_pass", "pw"},
                       {"dtmf_mode", "RFC2833"}, {"dtmf_payl", 101},    {"fax_mode", "T.38"}, {"voice_codec", ""}};
}

// Answers the error box with its one button, whichever the box offers.
int closeBox(QDialog *dialog)
{
    auto *box = qobject_cast<QMessageBox *>(dialog);
    if (!box)
        return QDialog::Rejected;
    for (QMessageBox::StandardButton which : {QMessageBox::Ok, QMessageBox::Discard}) {
        if (QAbstractButton *button = box->button(which)) {
            button->click();
            return which;
        }
    }
    return QDialog::Rejected;
}

} // namespace

class TestSubscribersSession : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sessionExpiresDuringAnEdit();
    void endDuringDeletionsIsToldToItsOperatorOnly_data();
    void endDuringDeletionsIsToldToItsOperatorOnly();
    void outcomeBoxOpenAtTheEndIsToldToItsOperatorOnly_data();
    void outcomeBoxOpenAtTheEndIsToldToItsOperatorOnly();
    void changeOutWhenAReloadTakesThePageIsToldOnce();

private:
    QList<DialogScript::Seen> errorBoxes() const;
    gatewayForm *gatewayPage() const;
    // Opens the subscriber list of the gateway: 101, 102 and 103.
    void loadSubscribers();
    // The operator edits the first subscriber's number, 101, to 111.
    void editFirstTo111(SIPSubscrib *window);

    std::unique_ptr<MainWindowFixture> fx;
    std::unique_ptr<DialogScript> dialogs;
    FakeRestServer *server = nullptr;
    MainWindow *w = nullptr;
    // The background login is refused (the logout body).
    bool refuseBackgroundLogin = false;
};

void TestSubscribersSession::init()
{
    fx = std::make_unique<MainWindowFixture>();
    server = &fx->useFakeServer();
    server->route(Get, Rest::PathObjDevice, 200, treeReply());
    // Each login opens a session of its own; the operator signs in
    // through the dialog.
    refuseBackgroundLogin = false;
    auto logins = std::make_shared<int>(0);
    server->route(Post, Rest::PathLogin, [this, logins](const FakeRestServer::Request &request) {
        FakeRestServer::Response r{200, R"({"status":"ok"})"};
        if (refuseBackgroundLogin) {
            refuseBackgroundLogin = false;
            r.body = Rest::LogoutBody;
            return r;
        }
        const QString name = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("name")).toString();
        r.setCookies.append(qMakePair(QByteArray("xolsession"), QStringLiteral("%1-%2").arg(name).arg(++*logins).toUtf8()));
        return r;
    });
    w = &fx->create();
    dialogs = std::make_unique<DialogScript>();
    dialogs->push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    w->slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(w->rootTreeItem() && w->isLoggedIn(), TransferWaitMs);
    QVERIFY(allReplied(w->rest().networkManager()));
}

void TestSubscribersSession::cleanup()
{
    fx.reset();
    server = nullptr;
    const int unexpected = dialogs->unexpected;
    dialogs.reset();
    QCOMPARE(unexpected, 0);
}

QList<DialogScript::Seen> TestSubscribersSession::errorBoxes() const
{
    QList<DialogScript::Seen> boxes;
    for (const DialogScript::Seen &seen : dialogs->seen) {
        if (seen.icon == int(QMessageBox::Critical) || seen.icon == int(QMessageBox::Warning))
            boxes << seen;
    }
    return boxes;
}

gatewayForm *TestSubscribersSession::gatewayPage() const
{
    GatewayDesc *desc = w->searchDesc(2);
    return desc ? qobject_cast<gatewayForm *>(desc->form) : nullptr;
}

void TestSubscribersSession::loadSubscribers()
{
    gatewayForm *page = gatewayPage();
    QVERIFY(page);
    server->route(Get, QStringLiteral("/api/devices/rk24/40/v52interface"), 200, "[]");
    server->route(Get, QStringLiteral("/api/devices/rk24/40/dialplan"), 200, "[]");
    server->route(Get, List, 200,
                  QJsonDocument(QJsonArray{subscriber(1, "101"), subscriber(2, "102"), subscriber(3, "103")})
                      .toJson());
    page->sltSIPSubscrReload();
    SIPSubscrib *window = page->subscriberWindow();
    QTRY_COMPARE_WITH_TIMEOUT(window->form()->tableWidgetSubscr->rowCount(), 3, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(window->form()->pushButton_edit->isEnabled(), TransferWaitMs);
}

void TestSubscribersSession::editFirstTo111(SIPSubscrib *window)
{
    window->form()->tableWidgetSubscr->selectRow(0);
    window->form()->tableWidgetSubscr->setCurrentCell(0, 0);
    dialogs->push([window](QDialog *d) {
        window->setWaitLock(false);
        window->addDialog()->form()->lineEditSubsNum->setText(QStringLiteral("111"));
        d->accept();
        return d->result();
    });
    window->sltButtonEdit();
}

void TestSubscribersSession::sessionExpiresDuringAnEdit()
{
    loadSubscribers();
    QPointer<gatewayForm> page = gatewayPage();
    SIPSubscrib *window = page->subscriberWindow();

    // The login has expired when the change arrives; the service asks for
    // a login from then on, and takes the background login.
    bool expired = false;
    server->route(Put, List + "/1", [&](const FakeRestServer::Request &) {
        expired = true;
        FakeRestServer::Response r;
        r.body = Rest::LogoutBody;
        return r;
    });
    server->route(Get, Rest::PathDevicesStatus, [&](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = expired ? Rest::LogoutBody : QByteArray("[]");
        return r;
    });
    server->route(Post, Rest::PathLogin, [&](const FakeRestServer::Request &) {
        expired = false;
        FakeRestServer::Response r;
        r.body = R"({"status":"ok"})";
        return r;
    });

    editFirstTo111(window);
    dialogs->push(closeBox);
    // Answered with the logout body: the background login may already have
    // set `expired` back, so the request count is awaited instead.
    QTRY_COMPARE_WITH_TIMEOUT(server->count(Put, List + "/1"), 1, TransferWaitMs);
    w->slotTimerStatusAll();        // a poll before that login finds it gone

    // The background login reloads the tree: a new page replaces the old.
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(gatewayPage(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes().size(), 1, TransferWaitMs);
    const QString text = errorBoxes().first().text;
    QVERIFY2(text.contains(QStringLiteral("111: the session had ended")), qPrintable(text));
    QCOMPARE(server->count(Put, List + "/1"), 1);
}

void TestSubscribersSession::endDuringDeletionsIsToldToItsOperatorOnly_data()
{
    QTest::addColumn<bool>("lost");         // the session is lost; else the operator logs out
    QTest::addColumn<QString>("next");      // who signs in next
    QTest::newRow("logout, the same operator next") << false << "operator";
    QTest::newRow("logout, another operator next") << false << "bob";
    QTest::newRow("session lost, the same operator next") << true << "operator";
    QTest::newRow("session lost, another operator next") << true << "bob";
}

// The sign-in ends while deletions are still going out: the operator logs
// out, or the service ends the session and refuses the background login.
// Nothing is shown then, nor to another operator signing in next; the
// same operator is told at their next sign-in which subscribers the
// service did not confirm.
void TestSubscribersSession::endDuringDeletionsIsToldToItsOperatorOnly()
{
    QFETCH(bool, lost);
    QFETCH(QString, next);
    loadSubscribers();
    gatewayForm *page = gatewayPage();
    SIPSubscrib *window = page->subscriberWindow();
    FakeRestServer::Response hang;
    hang.hang = true;
    server->setFallback([hang](const FakeRestServer::Request &r) {
        if (r.method == QLatin1String("DELETE"))
            return hang;
        FakeRestServer::Response resp;
        resp.body = r.method == QLatin1String("GET") ? "[]" : "{\"status\":\"ok\"}";
        return resp;
    });
    QTableWidget *table = window->form()->tableWidgetSubscr;
    table->setRangeSelected(QTableWidgetSelectionRange(0, 0, 2, SIPSubscrib::Columns - 1), true);
    dialogs->push(DialogScript::during(
        [window](QDialog *d) {
            d->show();
            window->setWaitLock(false);     // the lock reply "ok"
        },
        DialogScript::button(QMessageBox::Yes)));
    window->sltButtonDel();
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(server->requests().cbegin(), server->requests().cend(),
                                         [](const FakeRestServer::Request &r) { return r.method == QLatin1String("DELETE"); }),
                             TransferWaitMs);

    // The sign-in ends; the sign-in dialog that opens then (or the Login
    // that follows a Logout) signs `next` in.
    server->route(Get, Rest::PathLogout, 200, R"({"status":"ok"})");
    const QPointer<SignIn> ending = w->rest().signIn();
    QVERIFY(ending);
    dialogs->push(typeLogin(next, QStringLiteral("pw")));
    const bool same = next == QLatin1String("operator");
    if (same)
        dialogs->push(closeBox);
    if (lost) {
        refuseBackgroundLogin = true;
        server->route(Get, Rest::PathDevicesStatus, 200, Rest::LogoutBody);
        w->slotTimerStatusAll();
        QTRY_VERIFY_WITH_TIMEOUT(!ending, TransferWaitMs);
        server->route(Get, Rest::PathDevicesStatus, 200, "[]");
    } else {
        w->sltLogInOut(false);          // the operator logs out
        QVERIFY(!w->isLoggedIn());
        QVERIFY(timersDueWithin(0));
        QCOMPARE(errorBoxes().size(), 0);
        w->slotLogin(false);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!ending && w->rest().signIn() && w->isLoggedIn() && gatewayPage()
                             && w->form()->actionLogin->text() == QStringLiteral("Login: %1").arg(next),
                             TransferWaitMs);
    QVERIFY(allReplied(w->rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    if (!same) {
        QCOMPARE(errorBoxes().size(), 0);
        QVERIFY(w->rest().unstored().isEmpty());
        return;
    }
    QCOMPARE(errorBoxes().size(), 1);
    const QString text = errorBoxes().first().text;
    // Never shown before the end: not among the boxes left unanswered.
    QVERIFY2(text.startsWith(QStringLiteral("These messages of your earlier sign-in could not be shown before it ended:")),
             qPrintable(text));
    for (const char *number : {"101", "102", "103"})
        QVERIFY2(text.contains(QLatin1String(number)), qPrintable(text));
    QCOMPARE(text.count(QStringLiteral("deletion not sent")), 2);
    QCOMPARE(text.count(QStringLiteral("deletion sent, not confirmed")), 1);
    QVERIFY(text.contains(QStringLiteral("gw-east")));
}

void TestSubscribersSession::outcomeBoxOpenAtTheEndIsToldToItsOperatorOnly_data()
{
    // The box open at the end: the operator's change of the first
    // subscriber that brings it ("edit", "add" or "delete"), how the box
    // begins, the subscriber it names, and what of it the same operator is
    // told at their next sign-in.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("toldAgain");
    QTest::addColumn<bool>("lost");         // the session is lost; else the operator logs out
    QTest::addColumn<QString>("next");      // who signs in next
    struct Box {
        const char *name;
        const char *change;
        const char *opens;
        const char *number;
        const char *toldAgain;
    };
    const Box boxes[] = {
        {"not stored", "edit", "The service did not store these subscribers:", "111",
         "did not store these subscribers on gw-east"},
        {"deletion not confirmed", "delete", "The gateway did not confirm the deletion", "101",
         "did not confirm the deletion of these subscribers on gw-east"},
        {"not read back", "add", "The new subscriber could not be read back", "111",
         "The new subscriber 111 on gw-east could not be read back from the service; "
         "whether it was stored is not known"},
    };
    for (const Box &box : boxes) {
        const auto row = [&box](const char *road, const char *who, bool lost, const char *next) {
            QTest::addRow("%s, %s, %s next", box.name, road, who)
                << box.change << box.opens << box.number << box.toldAgain << lost << next;
        };
        row("logout", "the same operator", false, "operator");
        row("logout", "another operator", false, "bob");
        row("session lost", "the same operator", true, "operator");
        row("session lost", "another operator", true, "bob");
    }
}

// The box that tells which subscribers the service did not store (Retry,
// Discard), whose deletion the gateway did not confirm, or that a new one
// could not be read back (the service answered the add "wait"), is open
// when the sign-in ends; the next operator signs in before it returns. Another
// operator is told nothing; the same operator is told once, at their next
// sign-in, what the box reported, naming the gateway.
void TestSubscribersSession::outcomeBoxOpenAtTheEndIsToldToItsOperatorOnly()
{
    QFETCH(QString, change);
    QFETCH(QString, opens);
    QFETCH(QString, number);
    QFETCH(QString, toldAgain);
    QFETCH(bool, lost);
    QFETCH(QString, next);
    const bool adding = change == QLatin1String("add");
    loadSubscribers();
    gatewayForm *page = gatewayPage();
    SIPSubscrib *window = page->subscriberWindow();
    server->route(Put, List + "/1", 200, R"({"status":"error"})");
    server->setFallback([](const FakeRestServer::Request &r) {
        FakeRestServer::Response resp;
        resp.body = r.method == QLatin1String("GET") ? "[]" : R"({"status":"error"})";
        return resp;
    });
    server->route(Get, Rest::PathLogout, 200, R"({"status":"ok"})");
    const QPointer<SignIn> ending = w->rest().signIn();
    QVERIFY(ending);
    const bool same = next == QLatin1String("operator");
    int boxesAtTheEnd = -1;
    const auto theEnd = [&](QDialog *) {
        boxesAtTheEnd = dialogs->seen.size();
        dialogs->push(typeLogin(next, QStringLiteral("pw")));
        if (same)
            dialogs->push(closeBox);
        if (lost) {
            refuseBackgroundLogin = true;
            server->route(Get, Rest::PathDevicesStatus, 200, Rest::LogoutBody);
            w->slotTimerStatusAll();
            QTRY_VERIFY_WITH_TIMEOUT(!ending, TransferWaitMs);
            server->route(Get, Rest::PathDevicesStatus, 200, "[]");
        } else {
            w->sltLogInOut(false);
            QVERIFY(!w->isLoggedIn());
            w->slotLogin(false);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!ending && w->rest().signIn() && w->isLoggedIn() && gatewayPage()
                                 && w->form()->actionLogin->text() == QStringLiteral("Login: %1").arg(next),
                                 TransferWaitMs);
        QVERIFY(allReplied(w->rest().networkManager()));
    };
    window->form()->tableWidgetSubscr->selectRow(0);
    window->form()->tableWidgetSubscr->setCurrentCell(0, 0);
    if (change != QLatin1String("delete")) {
        if (adding) {
            // The box tells what the window on screen shows.
            window->show();
            server->route(Post, List, 200, R"({"status":"wait"})");
            server->route(Get, List + "/111", 200, R"({"status":"error"})");
        }
        dialogs->push([window](QDialog *d) {
            window->setWaitLock(false);
            window->addDialog()->form()->lineEditSubsNum->setText(QStringLiteral("111"));
            d->accept();
            return d->result();
        });
        // The box answers nothing: the end closes it.
        dialogs->push(DialogScript::during(theEnd, DialogScript::reject()));
        if (adding)
            window->sltButtonAdd();
        else
            window->sltButtonEdit();
    } else {
        dialogs->push(DialogScript::during(
            [window](QDialog *d) {
                d->show();
                window->setWaitLock(false);     // the lock reply "ok"
            },
            DialogScript::button(QMessageBox::Yes)));
        dialogs->push(DialogScript::during(theEnd, DialogScript::reject()));
        window->sltButtonDel();
    }
    QTRY_VERIFY_WITH_TIMEOUT(boxesAtTheEnd >= 0, TransferWaitMs);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(timersDueWithin(0));
    QVERIFY(allReplied(w->rest().networkManager()));
    const DialogScript::Seen open = dialogs->seen.at(boxesAtTheEnd - 1);
    QVERIFY2(open.text.startsWith(opens), qPrintable(open.text));
    QStringList after;
    for (int i = boxesAtTheEnd; i < dialogs->seen.size(); ++i) {
        if (dialogs->seen.at(i).className == QLatin1String("QMessageBox"))
            after << dialogs->seen.at(i).text;
    }
    QVERIFY(w->rest().unstored().isEmpty());
    if (!same) {
        QCOMPARE(after, QStringList());
        return;
    }
    QCOMPARE(after.size(), 1);
    const QString text = after.first();
    QVERIFY2(text.startsWith(QStringLiteral("Your earlier sign-in ended before you had answered these messages:")),
             qPrintable(text));
    // What the box reported, once, naming the gateway; not the question.
    QCOMPARE(text.count(number), 1);
    QVERIFY2(text.contains(toldAgain), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Retry")), qPrintable(text));
}

QTEST_MAIN(TestSubscribersSession)
// A subscriber change is out when the operator presses Reload: the page
// goes, and tells as it goes what the service has not confirmed. The
// service then refuses the change: that is not told a second time.
void TestSubscribersSession::changeOutWhenAReloadTakesThePageIsToldOnce()
{
    loadSubscribers();
    QPointer<gatewayForm> page = gatewayPage();
    SIPSubscrib *window = page->subscriberWindow();
    FakeRestServer::Response refused{200, R"({"status":"error","error":"number in use"})"};
    refused.held = true;
    server->route(Put, List + "/1", refused);
    editFirstTo111(window);
    QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);

    dialogs->push(closeBox);
    QVERIFY(w->form()->actionReloadObjects->isEnabled());
    w->form()->actionReloadObjects->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull() && gatewayPage(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(errorBoxes().size(), 1, TransferWaitMs);
    const QString text = errorBoxes().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("The service has not confirmed these subscriber changes on gw-east:")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("111: change sent, not confirmed")), qPrintable(text));

    server->releaseHeld();
    QVERIFY(allReplied(w->rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    QCOMPARE(errorBoxes().size(), 1);
    QVERIFY(w->isLoggedIn());
    QVERIFY(w->rest().unstored().isEmpty());
}

#include "tst_subscribers_session.moc"
