#pragma once

// Oversized replies: each case builds what it needs, hands one reply of
// `rows` rows to the handler that takes it in the program and returns the
// time from the handler call to an idle event loop, in milliseconds.
// Cases register themselves from their own source file:
//
//   REPLY_CASE("alarms: current list", [](int rows) { ...; return ms; });

#include <functional>

using ReplyCaseRun = std::function<double(int rows)>;

int registerReplyCase(const char *name, ReplyCaseRun run);

#define REPLY_CASE_CAT2(a, b) a##b
#define REPLY_CASE_CAT(a, b) REPLY_CASE_CAT2(a, b)
#define REPLY_CASE(name, run) \
    static const int REPLY_CASE_CAT(replyCase_, __LINE__) = registerReplyCase(name, run)

// A case may also tell the CPU time its reply took (see cpuMs()); it is
// printed beside the time passed.
void reportCpuMs(double ms);

// The REST service every case may point a main window at (answers "[]").
class QString;
const QString &benchServerUrl();
