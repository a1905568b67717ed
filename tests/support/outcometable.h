#pragma once

#include "fakerestserver.h"

#include <QByteArray>
#include <QString>

// The ways one request can end, as every request table of the tests walks
// them, and how the fake service gives each: the answer the client waits
// for, a "status" word other than "ok", an object without any "status", an
// HTTP error, a connection closed without an answer, no answer at all (the
// client's transfer time-out ends it), and the logout body of a session
// that has ended (the client signs in again in the background and loads
// the tree again).
namespace Outcomes {

enum Outcome { Ok, RefusedWord, ErrorObject, Http500, Dropped, NoAnswer, SessionExpired };
constexpr int Count = SessionExpired + 1;

// The row name of an outcome ("ok", "refused word", ...).
const char *name(int outcome);

// The refusal a write gets unless its table names another.
inline const QByteArray RefusedBody = R"({"status":"error","error":"not allowed"})";

// How the fake service answers: `okBody` for Ok and, under an HTTP 500,
// to show that the status alone fails the request; `refusedBody` for
// RefusedWord; the logout body for SessionExpired.
FakeRestServer::Response answer(int outcome, const QByteArray &okBody,
                                const QByteArray &refusedBody = RefusedBody);

// Routes `method path` to answer as `outcome` says. For SessionExpired the
// service answers the logout body until the client has signed in again,
// and `okBody` from then on: the session is back.
void route(FakeRestServer &server, const QString &method, const QString &path, int outcome,
           const QByteArray &okBody, const QByteArray &refusedBody = RefusedBody);

// Only the answer the client waits for stores a write.
inline bool stored(int outcome) { return outcome == Ok; }
// The transfer itself failed: the client's reply handler gets no body.
inline bool transferFailed(int outcome) { return outcome == Http500 || outcome == Dropped || outcome == NoAnswer; }

} // namespace Outcomes
