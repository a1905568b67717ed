/*
 * Stages sign-in, service failure and session end for tests that pair a fake REST service with a
 * main window. serve comes first, as it stores the address and installs the default routes;
 * aliceSignsIn then opens the first session. The other functions replace routes or queue dialog
 * answers to steer what happens next, keeping their counters in shared pointers because the
 * handlers run after the function has returned.
 */
#include "signinroads.h"

#include "c_rest.h"
#include "constants.h"
#include "loginscript.h"
#include "mainwindowfixture.h"
#include "settled.h"
#include "waitlimits.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QSettings>
#include <QtTest>
#include <memory>

bool SignInRoads::serve(FakeRestServer &server)
{
    if (!server.listen())
        return false;
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    settings.setValue(QStringLiteral("MainWindow/servAddr"), server.baseUrl());
    server.route(QStringLiteral("GET"), Rest::PathObjDevice, 200, SiteTree);
    server.route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
    server.route(QStringLiteral("GET"), Rest::PathLogout, 200, "{\"status\":\"ok\"}");
    server.setFallback([](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.body = "[]";
        return r;
    });
    return true;
}

MainWindow &SignInRoads::aliceSignsIn(MainWindowFixture &fx, DialogScript &script)
{
    MainWindow &w = fx.create();
    script.push(typeLogin(QStringLiteral("alice"), QStringLiteral("pw-a")));
    w.slotLogin(false);
    // A failed check leaves only this lambda, so the caller still gets the window back.
    [&] {
        QTRY_VERIFY_WITH_TIMEOUT(w.rootTreeItem() && w.isLoggedIn(), TransferWaitMs);
        QVERIFY(allReplied(w.rest().networkManager()));
    }();
    return w;
}

void SignInRoads::routeLogins(FakeRestServer &server, const FakeRestServer::Response &relogin)
{
    // One counter serves all names. For logins by alice, bob and alice, the first two open
    // sessions "alice-1" and "bob-2", and the third, with n at 3, gets relogin instead of a new
    // cookie.
    auto logins = std::make_shared<int>(0);
    server.route(QStringLiteral("POST"), Rest::PathLogin, [logins, relogin](const FakeRestServer::Request &request) {
        const QString name = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("name")).toString();
        const int n = ++*logins;
        FakeRestServer::Response r{200, "{\"status\":\"ok\"}"};
        if (name == QLatin1String("alice") && n > 1)
            r = relogin;
        else
            r.setCookies.append(qMakePair(QByteArray("xolsession"), QStringLiteral("%1-%2").arg(name).arg(n).toUtf8()));
        return r;
    });
}

void SignInRoads::serviceDown(FakeRestServer &server, bool down)
{
    server.route(QStringLiteral("GET"), Rest::PathDevicesStatus, down ? 500 : 200, "[]");
    server.setFallback([down](const FakeRestServer::Request &) {
        return FakeRestServer::Response{down ? 500 : 200, "[]"};
    });
}

void SignInRoads::giveUpTheService(FakeRestServer &server, MainWindow &w, DialogScript &script,
                                   const DialogScript::Answer &next)
{
    serviceDown(server, true);
    FakeRestServer *service = &server;
    // Both answers are queued before the polls that bring the dialogs up. The service is restored
    // while the box is still open, so that whatever Retry starts meets working replies. The lambda
    // holds a plain pointer, so the server must outlive the script's use of it.
    script.push(DialogScript::during([service](QDialog *) { serviceDown(*service, false); },
                                     DialogScript::button(QMessageBox::Retry)));
    script.push(next);
    // The bound is inclusive: an allowance of 3 would give four polls, one more than allowed.
    for (int i = 0; i <= c_rest::GetAllowance; ++i)
        w.slotTimerStatusAll();
}

void SignInRoads::nextPollEndsTheSession(FakeRestServer &server)
{
    auto polls = std::make_shared<int>(0);
    // Replaces the status route, including a failing one left by serviceDown. The count is 1 on
    // the first poll, which gets the logout body; from 2 on, polls get an empty list.
    server.route(QStringLiteral("GET"), Rest::PathDevicesStatus, [polls](const FakeRestServer::Request &) {
        return FakeRestServer::Response{200, ++*polls == 1 ? Rest::LogoutBody : QByteArray("[]")};
    });
}

DialogScript::Answer SignInRoads::signsInNoting(MainWindow &w, const QString &name, QStringList *shown,
                                                const DialogScript *script)
{
    // The window, the list and the script are held by reference or pointer and must live until the
    // dialog is answered. Noting comes before typing, since the sign-in itself may change what is
    // open. For the name "bob" the password typed is "pw-bob".
    return [&w, name, shown, script](QDialog *dialog) {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != &w && window != dialog)
                *shown << window->metaObject()->className() + QStringLiteral(" ") + window->windowTitle();
        if (script) {
            for (const QString &run : script->openOperatorRuns())
                *shown << QStringLiteral("open run: ") + run;
        }
        return typeLogin(name, QStringLiteral("pw-") + name)(dialog);
    };
}
