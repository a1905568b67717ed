#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// What the service said to a write (POST, PUT, DELETE) or to any request
// whose reply is an object with a "status" word. Only "ok" is success;
// "deny", "denied" and "norole" refuse access; any other word refuses the
// request; a reply that is no JSON object, or an object without a "status"
// word, and an empty body (a transfer that failed) are failures too, never
// taken for success.
namespace ReplyStatus {

enum class Outcome {
    Ok,             // "ok"
    Denied,         // "deny", "denied" or "norole"
    Refused,        // any other "status" word (see word)
    Malformed,      // not a JSON object, or no "status" text in it
    NoAnswer,       // empty body: the transfer failed or nothing came
    SessionEnded,   // the logout body: the login had ended, nothing was done
};

struct Reply {
    Outcome outcome = Outcome::NoAnswer;
    QString word;           // the "status" word as sent, empty when none
    QJsonObject object;     // the reply object, empty when none

    bool ok() const { return outcome == Outcome::Ok; }
    bool denied() const { return outcome == Outcome::Denied; }
    bool sessionEnded() const { return outcome == Outcome::SessionEnded; }
    // True for the given "status" word (e.g. "wait", "retry").
    bool is(const char *w) const { return word == QLatin1String(w); }
};

Reply classify(const QByteArray &body);
Outcome outcomeOfWord(const QString &word);
// The words the service refuses a request with: "error", "fail" and the
// three that refuse access. Matched as the service writes them, in lower
// case; any other word is not taken for a refusal.
bool isRefusalWord(const QString &word);

} // namespace ReplyStatus
