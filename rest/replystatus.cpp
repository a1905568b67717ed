/*
 * Sorts a reply body into an Outcome: classify() settles empty, logout and malformed bodies first,
 * then outcomeOfWord() judges the status word.
 */
#include "replystatus.h"

#include "constants.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace ReplyStatus {

Outcome outcomeOfWord(const QString &word)
{
    if (word == QLatin1String("ok"))
        return Outcome::Ok;
    if (word == QLatin1String("deny") || word == QLatin1String("denied") || word == QLatin1String("norole"))
        return Outcome::Denied;
    return Outcome::Refused;
}

bool isRefusalWord(const QString &word)
{
    // Narrower than outcomeOfWord(): "wait" is Refused there but gives false here.
    return outcomeOfWord(word) == Outcome::Denied || word == QLatin1String("error")
           || word == QLatin1String("fail");
}

Reply classify(const QByteArray &body)
{
    Reply reply;
    // Whitespace alone counts as empty and keeps the default NoAnswer.
    if (body.trimmed().isEmpty())
        return reply;
    // Compared byte for byte: with a space after the colon, the same object has no status and
    // becomes Malformed.
    if (body == Rest::LogoutBody) {
        reply.outcome = Outcome::SessionEnded;
        reply.object = QJsonDocument::fromJson(body).object();
        return reply;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        reply.outcome = Outcome::Malformed;
        return reply;
    }
    reply.object = doc.object();
    const QJsonValue status = reply.object.value(QLatin1String("status"));
    // A numeric or empty status is Malformed too, but object stays filled for the caller.
    if (!status.isString() || status.toString().isEmpty()) {
        reply.outcome = Outcome::Malformed;
        return reply;
    }
    reply.word = status.toString();
    reply.outcome = outcomeOfWord(reply.word);
    return reply;
}

} // namespace ReplyStatus
