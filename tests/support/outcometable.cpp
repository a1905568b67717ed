/*
 * Turns an outcome number into a behaviour of the fake service, so that a test table can loop from
 * 0 to Count - 1. answer builds a fixed response for each outcome and route installs it; an
 * expired session is the exception, because its reply changes once a login request is seen.
 */
#include "outcometable.h"

#include "constants.h"

#include <memory>

namespace Outcomes {

const char *name(int outcome)
{
    // Indexed by Outcome, so the order must follow the enum.
    static const char *const names[Count] = {"ok", "refused word", "error object without status",
                                             "HTTP 500", "dropped connection", "no answer",
                                             "session expired (logout body)"};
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
    case SessionExpired: r.body = Rest::LogoutBody; break;
    default: break;
    }
    return r;
}

void route(FakeRestServer &server, const QString &method, const QString &path, int outcome,
           const QByteArray &okBody, const QByteArray &refusedBody)
{
    if (outcome != SessionExpired) {
        server.route(method, path, answer(outcome, okBody, refusedBody));
        return;
    }
    // Both lambdas share this flag and outlive the call, hence the shared pointer. Requests get
    // the logout body until a POST to the login path sets it; later ones get okBody, and nothing
    // resets it.
    auto signedIn = std::make_shared<bool>(false);
    QObject::connect(&server, &FakeRestServer::requestReceived, &server,
                     [signedIn](const FakeRestServer::Request &r) {
                         if (r.method == QLatin1String("POST") && r.path == Rest::PathLogin)
                             *signedIn = true;
                     });
    server.route(method, path, [signedIn, okBody](const FakeRestServer::Request &) {
        return answer(*signedIn ? Ok : SessionExpired, okBody);
    });
}

} // namespace Outcomes
