#pragma once

#include "fakerestserver.h"

#include <QByteArray>

// The ways one request can end, as every request table of the tests walks
// them, and how the fake service gives each: the answer the client waits
// for, a "status" word other than "ok", an object without any "status", an
// HTTP error, a connection closed without an answer, and no answer at all
// (the client's transfer time-out ends it).
namespace Outcomes {

enum Outcome { Ok, RefusedWord, ErrorObject, Http500, Dropped, NoAnswer };
constexpr int Count = NoAnswer + 1;

// The row name of an outcome ("ok", "refused word", ...).
const char *name(int outcome);

// The refusal a write gets unless its table names another.
inline const QByteArray RefusedBody = R"({"status":"error","error":"not allowed"})";

// How the fake service answers: `okBody` for Ok and, under an HTTP 500,
// to show that the status alone fails the request; `refusedBody` for
// RefusedWord.
FakeRestServer::Response answer(int outcome, const QByteArray &okBody,
                                const QByteArray &refusedBody = RefusedBody);

// Only the answer the client waits for stores a write.
inline bool stored(int outcome) { return outcome == Ok; }
// The transfer itself failed: the client's reply handler gets no body.
inline bool transferFailed(int outcome) { return outcome == Http500 || outcome == Dropped || outcome == NoAnswer; }

} // namespace Outcomes
