#pragma once

#include "dialogscript.h"
#include "fakerestserver.h"

#include <QString>
#include <QStringList>

class MainWindow;
class MainWindowFixture;

// The roads on which an operator's sign-in ends, against the fake REST
// service, shared by the tests of signing in and out.
namespace SignInRoads {

// A site with a pinged host, as an administrator (user id 2) sees it.
inline const QByteArray SiteTree = R"({"userId":2,"array":[
  {"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0},
  {"tree_id":2,"name":"Site A","type":0,"parent":1,"preceding":0},
  {"tree_id":3,"name":"Host","type":5,"parent":2,"preceding":0,
   "<device>":{"device_id":31,"ipaddr":"127.0.0.1","descrpt":"pinged","stop_comm":1,"dev_role":7}}
]})";

// The service the client is pointed at (in the settings store): it serves
// SiteTree, the polls, the logout, and "[]" to anything else. False when it
// cannot listen.
bool serve(FakeRestServer &server);

// alice signs in through the dialog; what the sign-in set going has been
// answered on return.
MainWindow &aliceSignsIn(MainWindowFixture &fx, DialogScript &script);
// alice's logins open sessions "alice-<n>"; her later ones (the background
// login, and signing in again) are answered with `relogin` (held when
// asked), the other operators' are taken, in sessions "<name>-<n>".
void routeLogins(FakeRestServer &server, const FakeRestServer::Response &relogin);
// Every GET fails while the service is down (polls, and what a poll sets
// going), so that the client gives it up; back up, the polls and the rest
// are answered as usual.
void serviceDown(FakeRestServer &server, bool down);
// The service goes down until the client gives it up; the box is answered
// with Retry, once the service is back; `next` answers the sign-in dialog
// that follows.
void giveUpTheService(FakeRestServer &server, MainWindow &w, DialogScript &script, const DialogScript::Answer &next);
// The service ends the session: the next poll is answered with the logout
// body, the ones after it as usual.
void nextPollEndsTheSession(FakeRestServer &server);
// `name` signs in through the dialog; the windows other than the main
// window and the dialog that are on screen then are noted in `shown`, and
// so are the operator's runs of `script` that nothing has closed by then
// (a scripted run is never on screen).
DialogScript::Answer signsInNoting(MainWindow &w, const QString &name, QStringList *shown,
                                   const DialogScript *script = nullptr);

} // namespace SignInRoads
