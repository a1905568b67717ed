/*
 * Keeps a table of subscribers for each gateway and turns each request into a JSON reply. answer()
 * tests path and method in order: the fixed replies come first, and the rest work on the table
 * from subscribersOf(), which fills it on first use. Ids come from one counter shared by the
 * gateways, while numbers need to be unique only within one gateway. Refusals are ordinary replies
 * with status "error", and the change record is written only when a table was modified.
 */
#include "demosubscribers.h"

namespace {

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}};
}

QJsonObject refused(const QString &error)
{
    return QJsonObject{{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("error"), error}};
}

// The keys a client may set; the service keeps its own id and state.
const char *const EditableKeys[] = {"sub_number", "dialplan",  "binded_ip", "sip_port",  "v52_interf",
                                    "v52_port",   "v52_cid",   "sip_name",  "sip_pass",  "dtmf_mode",
                                    "dtmf_payl",  "fax_mode",  "voice_codec"};

// A subscriber id from a path part or a reply field; 0 when there is none.
qint64 idOf(const QString &text)
{
    // Empty text or text that is not a whole number gives 0.
    return text.toLongLong();
}

qint64 idOf(const QJsonValue &value)
{
    // A value that is not a number gives 0. A double holds whole numbers exactly only up to 2^53,
    // so larger ids would be rounded here.
    return qint64(value.toDouble());
}

} // namespace

bool DemoSubscribers::handles(const QString &what)
{
    // Matching is exact and case-sensitive. answer() compares against the same names, so a new
    // path has to be added in both places.
    static const QStringList paths{QStringLiteral("v52interface"), QStringLiteral("dialplan"),
                                   QStringLiteral("subscrib"),     QStringLiteral("save-subscrib"),
                                   QStringLiteral("subscrib-reg"), QStringLiteral("read-subscrib")};
    return paths.contains(what);
}

QMap<qint64, QJsonObject> &DemoSubscribers::subscribersOf(int deviceId)
{
    // Looking up with find() tells a gateway not seen before from one whose subscribers were all
    // deleted; the latter keeps its empty table and is not filled again.
    auto it = m_subscribers.find(deviceId);
    if (it != m_subscribers.end())
        return it.value();
    QMap<qint64, QJsonObject> &made = m_subscribers[deviceId];
    for (int i = 0; i < 6; ++i) {
        const qint64 id = m_nextId++;
        // Device 103 gets 2100 + 3 * 100 + i, so 2400 to 2405. Devices whose ids differ by 10 get
        // the same numbers, which is allowed between gateways.
        const QString number = QString::number(2100 + deviceId % 10 * 100 + i);
        // Entries 0 and 3 start unregistered with no address; on device 103 entry 1 is registered
        // from 10.20.103.11. The v52_interf values 0 and 1 match the ids answered for
        // "v52interface".
        made.insert(id, QJsonObject{{"phones_id", id},
                                    {"sub_number", number},
                                    {"reg", i % 3 == 0 ? 0 : 1},
                                    {"dialplan", i % 2 == 0 ? -1 : 1},
                                    {"binded_ip", "0.0.0.0"},
                                    {"reg_ip", i % 3 == 0 ? "" : QStringLiteral("10.20.%1.%2").arg(deviceId % 250).arg(10 + i)},
                                    {"sip_port", 5060},
                                    {"v52_interf", i < 4 ? 0 : 1},
                                    {"v52_port", i + 1},
                                    {"v52_cid", 1},
                                    {"sip_name", number},
                                    {"sip_pass", "demo-" + number},
                                    {"dtmf_mode", "RFC2833"},
                                    {"dtmf_payl", 101},
                                    {"fax_mode", "T.38"},
                                    {"voice_codec", "G.711A,G.729"}});
    }
    return made;
}

QJsonArray DemoSubscribers::listOf(int deviceId)
{
    QJsonArray list;
    // QMap iterates by key, so the list is in id order, oldest subscriber first.
    for (const QJsonObject &s : subscribersOf(deviceId))
        list.append(s);
    return list;
}

QJsonValue DemoSubscribers::answer(const QString &method, int deviceId, const QString &what, const QString &key,
                                   const QJsonObject &body, Change *change)
{
    // Lets the code below write the change without testing for null. Reads and refusals leave the
    // caller's record untouched, so it should be passed in fresh.
    Change ignored;
    if (!change)
        change = &ignored;
    const bool get = method == QLatin1String("GET");
    if (what == QLatin1String("v52interface") && get)
        return QJsonArray{QJsonObject{{"id", 0}, {"interf", "V5.2 link A"}},
                          QJsonObject{{"id", 1}, {"interf", "V5.2 link B"}}};
    if (what == QLatin1String("dialplan") && get)
        return QJsonArray{QJsonObject{{"id", 1}, {"own_dialp", "Local 2xxx"}},
                          QJsonObject{{"id", 2}, {"own_dialp", "Trunk 9xxx"}}};
    if (what == QLatin1String("read-subscrib") && get)
        return ok();
    if (what == QLatin1String("subscrib-reg") && get) {
        QJsonArray regs;
        for (const QJsonObject &s : subscribersOf(deviceId))
            regs.append(QJsonObject{{"ph_id", s.value("phones_id")}, {"reg", s.value("reg")},
                                    {"reg_ip", s.value("reg_ip")}});
        return regs;
    }

    // This must stay a reference: the edits below go straight into the stored table.
    QMap<qint64, QJsonObject> &subscribers = subscribersOf(deviceId);
    if (what == QLatin1String("subscrib") && get) {
        // Here the key is a subscriber number, while DELETE and PUT take it as an id. An unknown
        // number gives an empty array, not a refusal.
        if (key.isEmpty())
            return listOf(deviceId);
        QJsonArray found;
        for (const QJsonObject &s : subscribers) {
            if (s.value("sub_number").toString() == key)
                found.append(s);
        }
        return found;
    }
    if ((what == QLatin1String("subscrib") || what == QLatin1String("save-subscrib"))
        && method == QLatin1String("DELETE")) {
        // take() returns an empty object for an unknown id. Stored subscribers always hold
        // phones_id, so empty can only mean not found.
        const QJsonObject removed = subscribers.take(idOf(key));
        QJsonObject reply = removed.isEmpty() ? refused(QStringLiteral("no such subscriber")) : ok();
        if (!removed.isEmpty())
            *change = {Change::Deleted, removed.value("sub_number").toString()};
        // Added to refusals as well as to successful deletes.
        if (what == QLatin1String("save-subscrib"))
            reply.insert(QStringLiteral("last"), QStringLiteral("yes"));
        return reply;
    }
    // Known paths with an unsupported method also end here, such as a POST to "dialplan".
    if (what != QLatin1String("subscrib"))
        return refused(QStringLiteral("unknown path"));

    // New and changed subscribers: a number is used once per gateway.
    const QString number = body.value("sub_number").toString();
    // A PUT leaves its own entry out of the check, so it may send its number unchanged. Changing
    // 2401 to 2402 is refused while another entry holds 2402.
    const qint64 id = method == QLatin1String("PUT") ? idOf(key) : 0;
    for (const QJsonObject &s : subscribers) {
        if (s.value("sub_number").toString() == number && idOf(s.value("phones_id")) != id)
            return refused(QStringLiteral("number in use"));
    }
    if (method == QLatin1String("POST")) {
        QJsonObject made{{"phones_id", m_nextId}, {"reg", 0}, {"reg_ip", ""}};
        // Other keys in the body are ignored, so a client cannot set the id or registration.
        // Inserting an undefined value stores nothing, so keys missing from the body stay missing.
        for (const char *k : EditableKeys)
            made.insert(QLatin1String(k), body.value(QLatin1String(k)));
        // The counter moves on only here, after phones_id was set from the same value; a refused
        // POST uses up no id.
        subscribers.insert(m_nextId++, made);
        *change = {Change::Added, number};
        return ok();
    }
    if (method == QLatin1String("PUT")) {
        auto it = subscribers.find(id);
        if (it == subscribers.end())
            return refused(QStringLiteral("no such subscriber"));
        // Only what the request names changes.
        for (const char *k : EditableKeys)
            if (body.contains(QLatin1String(k)))
                it->insert(QLatin1String(k), body.value(QLatin1String(k)));
        *change = {Change::Changed, it->value("sub_number").toString()};
        // The change was recorded after the edit, so a renumbered subscriber is reported under its
        // new number.
        return ok();
    }
    return refused(QStringLiteral("unknown request"));
}
