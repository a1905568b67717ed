#include "outcometable.h"

namespace Outcomes {

const char *name(int outcome)
{
    static const char *const names[Count] = {"ok", "refused word", "error object without status",
                                             "HTTP 500", "dropped connection", "no answer"};
    return outcome >= 0 && outcome < Count ? names[outcome] : "?";
}

FakeRestServer::Response answer(int outcome, const QByteArray &okBody, const QByteArray &refusedBody)
{
    FakeRestServer::Response r;
    switch (outcome) {
    case Ok: r.body = okBody; break;
    case RefusedWord: r.body = refusedBody; break;
    case ErrorObject: r.body = R"({"error":"not allowed"})"; break;
    case Http500:
        r.status = 500;
        r.body = okBody;
        break;
    case Dropped: r.drop = true; break;
    case NoAnswer: r.hang = true; break;
    default: break;
    }
    return r;
}

} // namespace Outcomes
