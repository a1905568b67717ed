/*
 * Plays a whole monitoring network behind a REST server: it keeps a tree of folders and devices in
 * memory, changes it on a timer and answers JSON requests about it. The constructor seeds users,
 * nodes, devices, old alarms and calls; attach() then connects the server and start() runs the
 * ticks. A request passes through handle(), which finds the session by its cookie, to dispatch(),
 * which picks a handler by path and method and gets back a Result holding the body and the word
 * for the log. Handlers and ticks work on the same members, and many of their changes are also
 * noted in m_history.
 */
#include "demonetwork.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QTimer>
#include <algorithm>
#include <functional>

// The same name is read in sessionOf() and set in handle(), so a client that sends the cookie back
// is found again.
const QByteArray DemoNetwork::SessionCookie = QByteArrayLiteral("xolsession");
// Sent for a refused login, for a request without a session and by the fallback that the
// destructor leaves behind.
const QByteArray DemoNetwork::LogoutBody = QByteArrayLiteral("{\"error\":\"logout\"}");

namespace {

// login() gives this id to every session it opens, and roleOf() ties the highest role to it. The
// other seeded accounts start at 3.
constexpr int AdminUserId = 2;
// Has all three bits set that roles() keeps when it masks a role with 7.
constexpr int AdminRole = 7;
// Applies to a user who has no entry in the roles of a device, so a new account needs no entry per
// device.
constexpr int DefaultRole = 1;
// Checked in postObject(). It bounds the devices as well, because postDevice() puts at most one
// device on a node.
constexpr int MaxNodes = 2000;
// When a login exceeds this, the oldest session is dropped and its client has to sign in again.
constexpr int MaxSessions = 32;
constexpr int MaxUsers = 200;
// endAlarms() cuts the archive to this length from the tail, where the oldest rows are.
constexpr int MaxArchive = 500;
// Counted in characters. text() and mergeById() cut to this length, so strings that come in
// through them cannot grow the stored state without bound.
constexpr int MaxText = 128;

// Event kinds; the ids are the "event_id" of the alarms below.
enum Event {
    // These numbers reach the clients in alarm rows and in the kinds table of dispatch(), so a new
    // kind needs a row there too. That table already uses 24 to 26 for calls, which is why the
    // values here jump from 22 to 27.
    EvConnectionLost = 10,
    EvConnectionRestored = 11,
    EvE1Down = 12,
    EvE1Up = 13,
    EvLoopAlarm = 14,
    EvTemperature = 15,
    EvMainsLost = 16,
    EvHostUnreachable = 17,
    EvObjectAdded = 18,
    EvObjectChanged = 19,
    EvObjectDeleted = 20,
    EvSettingsChanged = 21,
    EvAlarmControlled = 22,
    EvRoleChanged = 27,
    EvModuleChanged = 28,
};

// Users log and subscribers log kinds.
enum LogEvent {
    // Kinds 1 and 2, login and logout, are written as plain numbers in login() and dispatch(), so
    // they are taken although they are not listed here.
    EvUserAdded = 3,
    EvUserChanged = 4,
    EvUserDeleted = 5,
    EvSubscriberAdded = 6,
    EvSubscriberChanged = 7,
    EvSubscriberDeleted = 8,
};

const QString DateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// Format of the time bounds in the archive filter. Text that does not match it gives an invalid
// QDateTime, which archive() treats as no bound.
const QString FilterDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// A missing key or a value that is not a string gives an empty string, so callers that must tell
// "absent" from "empty" ask contains() first.
QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString().left(MaxText);
}

// A missing key, a string such as "5" or a fraction gives 0. Zero therefore means "not given" for
// ids and filters, and callers that accept a real 0 check contains() first.
int number(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toInt();
}

// A value that is neither an array nor an object is written as an empty object, since toObject()
// finds nothing in it.
QByteArray compact(const QJsonValue &value)
{
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// A body that is not valid JSON, or whose top level is an array, becomes an empty object. Handlers
// then see every key as missing and need no parse error of their own.
QJsonObject bodyObject(const FakeRestServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// Keeps a line of the request log printable and short.
QString printable(const QString &s)
{
    // The cut comes first, so the loop looks at no more than 200 characters however long the path
    // is.
    QString out = s.left(200);
    for (QChar &c : out)
        if (!c.isPrint())
            c = QLatin1Char('?');
    return out;
}

// Compares a given secret with the expected one in a time that does not
// depend on where they differ.
bool sameSecret(const QString &given, const QString &expected)
{
    // The loop runs over the whole given text without an early exit and collects every difference
    // in one variable, so its length follows the given text and not the position of the first
    // mismatch.
    const QByteArray x = given.toUtf8();
    const QByteArray y = expected.toUtf8();
    // An empty expected secret matches nothing, not even an empty given one. The check also keeps
    // the modulo below from dividing by zero.
    if (y.isEmpty())
        return false;
    // The lengths must go into the result because the index into y wraps around. With "abab" given
    // and "ab" expected, every byte pair is equal, and only 4 ^ 2 = 6 makes the result differ from
    // zero.
    unsigned diff = unsigned(x.size() ^ y.size());
    for (int i = 0; i < x.size(); ++i)
        diff |= unsigned(uchar(x.at(i)) ^ uchar(y.at(i % y.size())));
    return diff == 0;
}

// Gives 32 hex digits from 16 random bytes. The bytes come from the system generator and not from
// m_random, whose fixed seed would produce the same tokens on every run.
QByteArray newToken()
{
    QByteArray raw(16, Qt::Uninitialized);
    for (char &c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return raw.toHex();
}

// Splits seconds into days and a clock time: 93784 is one day plus 7384 seconds, which gives "1d
// 02:03:04".
QString uptimeText(qint64 secs)
{
    return QStringLiteral("%1d %2:%3:%4")
        .arg(secs / 86400)
        .arg((secs / 3600) % 24, 2, 10, QLatin1Char('0'))
        .arg((secs / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secs % 60, 2, 10, QLatin1Char('0'));
}

QJsonArray toArray(const QVector<int> &v)
{
    QJsonArray a;
    for (int x : v)
        a.append(x);
    return a;
}

// Replaces the element of `list` with the same "id" (and "type" when the
// element names one) by `change` merged over it; unknown ids are ignored.
void mergeById(QJsonArray &list, const QJsonArray &changes, const QStringList &keys)
{
    // Fields that are not in `keys` are passed over, so the caller decides what a client may
    // overwrite. The list never gains or loses an element here.
    for (const QJsonValue &v : changes) {
        const QJsonObject change = v.toObject();
        for (int i = 0; i < list.size(); ++i) {
            QJsonObject item = list.at(i).toObject();
            if (item.value(QLatin1String("id")) != change.value(QLatin1String("id")))
                continue;
            // An id is unique only within its type. On the main board id 1 belongs to "Door" (type
            // 1), "Mains" (type 2) and "Cabinet lock" (type 3). A change with id 1 and type 2
            // reaches "Mains"; without a type it lands on the first match, "Door".
            if (change.contains(QLatin1String("type"))
                && item.value(QLatin1String("type")) != change.value(QLatin1String("type")))
                continue;
            for (const QString &k : keys)
                if (change.contains(k))
                    item.insert(k, change.value(k).isString()
                                       ? QJsonValue(change.value(k).toString().left(MaxText))
                                       : change.value(k));
            // list.at() handed out a copy, so the merged element has to be put back. The break
            // then limits a change to the first element that fits.
            list.replace(i, item);
            break;
        }
    }
}

QJsonObject withKey(QJsonObject o, const QString &key, const QJsonValue &value)
{
    o.insert(key, value);
    return o;
}

} // namespace

// One answer of the dispatcher: the JSON body and the word for the log.
struct DemoNetwork::Result {
    QByteArray body;
    // Goes to the request log and not to the client, which sees only the body and the cookie.
    QString outcome = QStringLiteral("ok");
    // Stays empty except after an accepted login; handle() sets a cookie only when there is
    // something in it.
    QByteArray cookie;

    static Result json(const QJsonValue &value)
    {
        Result r;
        r.body = compact(value);
        return r;
    }
    // `extra` is a copy, and the status is inserted last, so it replaces a "status" the caller
    // might have passed.
    static Result ok(QJsonObject extra = {})
    {
        extra.insert(QStringLiteral("status"), QStringLiteral("ok"));
        return json(extra);
    }
    // A refusal is told by the body alone, as status "error" with the reason; the same reason goes
    // to the log behind "refused: ".
    static Result fail(const QString &error)
    {
        Result r = json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                    {QStringLiteral("error"), error}});
        r.outcome = QStringLiteral("refused: ") + error;
        return r;
    }
    // The reason stays in the log. The client gets the same body whether its login was refused or
    // its session is unknown.
    static Result logout(const QString &why)
    {
        Result r;
        r.body = LogoutBody;
        r.outcome = why;
        return r;
    }
};

// m_random starts from a fixed seed, so the seeded channel states come out the same on every
// start. Values based on the clock, such as boot times and alarm dates, still differ.
DemoNetwork::DemoNetwork(const QString &user, const QString &password, QObject *parent)
    : QObject(parent), m_user(user), m_password(password), m_random(20240611u)
{
    // The order matters: the first account takes its login from m_user, and seedArchive() needs
    // the device ids that buildNetwork() stores in m_loopXol, m_e1Gateway and the two m_flaky
    // members.
    seedUsers();
    buildNetwork();
    // The archive is newest first, so the loop that follows walks it backwards and the history
    // receives the oldest alarm first. Only the start of each seeded alarm is recorded there, not
    // its end.
    seedArchive();
    // history: the seeded alarms as device events, made-up calls
    for (auto it = m_archive.crbegin(); it != m_archive.crend(); ++it)
        m_history.recordDevice(it->eventId, it->deviceId, it->descr, it->start);
    // Types 1 and 3 are the devices with E1 and SIP channels, so only these get made-up calls.
    QList<int> gateways;
    for (const Device &d : qAsConst(m_devices))
        if (d.type == 1 || d.type == 3)
            gateways << d.id;
    m_history.seedCalls(gateways, QDateTime::currentDateTime());
}

// The fallback set by attach() holds a pointer to this object. It is replaced by one that captures
// nothing, so that a later request does not call into a destroyed network.
DemoNetwork::~DemoNetwork()
{
    // A server that outlives the network answers like an empty service.
    if (m_server)
        m_server->setFallback([](const Request &) {
            Response r;
            r.body = LogoutBody;
            return r;
        });
}

// Remembers the server so that the destructor can take the handler back. Nothing here is locked,
// so the server has to call handle() in the thread that also runs the ticks.
void DemoNetwork::attach(FakeRestServer *server)
{
    m_server = server;
    server->setFallback([this](const Request &request) { return handle(request); });
}

// The timer is created and connected on the first call only. A later call restarts it with the new
// period and does not make tick() run twice per timeout.
void DemoNetwork::start(int tickMs)
{
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &DemoNetwork::tick);
    }
    m_timer->start(tickMs);
}

// ---------------------------------------------------------------------------
// The network

void DemoNetwork::seedUsers()
{
    // The first account is the one that can sign in, and its login is the name given to the
    // constructor. Zero is not used as a user id, because it stands for "nobody" in alarms and for
    // "myself" in roles().
    m_users = {{AdminUserId, m_user, QStringLiteral("Administrator")},
               {3, QStringLiteral("duty_kyiv"), QStringLiteral("Duty engineer, Kyiv")},
               {4, QStringLiteral("duty_lviv"), QStringLiteral("Duty engineer, Lviv")},
               {5, QStringLiteral("auditor"), QStringLiteral("Read-only access")}};
    // Must stay above the ids seeded above. It only counts up, so the id of a deleted account is
    // not given out again.
    m_nextUserId = 6;
}

// A folder has to exist before its children are added, since addFolder() links a node only to a
// parent it finds. The top folder comes first because tree(), postObject(), putObject() and
// deleteObject() take tree id 1 for it.
void DemoNetwork::buildNetwork()
{
    const int top = addFolder(QStringLiteral("XOL Demo Network"), 0);

    const int kyiv = addFolder(QStringLiteral("Kyiv, Central Exchange"), top);
    addDevice(QStringLiteral("Kyiv GW-1"), 1, kyiv, QStringLiteral("10.10.1.10"),
              QStringLiteral("Digital VoIP gateway, 4 x E1 to the city PBX"));
    addDevice(QStringLiteral("Kyiv SFP-1"), 3, kyiv, QStringLiteral("10.10.1.20"),
              QStringLiteral("SFP VoIP converter on the MSC link"));
    addDevice(QStringLiteral("Kyiv XOL shelter"), 4, kyiv, QStringLiteral("10.10.1.30"),
              QStringLiteral("Environment controller rev. 3, equipment shelter"));
    addDevice(QStringLiteral("Kyiv core router"), 5, kyiv, QStringLiteral("10.10.1.1"),
              QStringLiteral("Core router"));

    const int lviv = addFolder(QStringLiteral("Lviv, Node 2"), top);
    // The ids of four devices are kept because tick() plays its scripted events on them and
    // seedArchive() gives them their past alarms.
    m_e1Gateway = addDevice(QStringLiteral("Lviv GW-2"), 1, lviv, QStringLiteral("10.20.1.10"),
                            QStringLiteral("Digital VoIP gateway, regional trunk"));
    m_loopXol = addDevice(QStringLiteral("Lviv XOL cabinet"), 2, lviv,
                          QStringLiteral("10.20.1.30"),
                          QStringLiteral("Environment controller rev. 2, street cabinet"));
    m_flakyHost = addDevice(QStringLiteral("Lviv backup router"), 5, lviv,
                            QStringLiteral("10.20.1.1"), QStringLiteral("Backup radio link"));

    const int odesa = addFolder(QStringLiteral("Odesa, Port site"), top);
    const int container = addFolder(QStringLiteral("Container A"), odesa);
    m_flakyConverter = addDevice(QStringLiteral("Odesa SFP-2"), 3, container,
                                 QStringLiteral("10.30.1.20"),
                                 QStringLiteral("SFP VoIP converter, port exchange"));
    addDevice(QStringLiteral("Odesa XOL container"), 2, container, QStringLiteral("10.30.1.30"),
              QStringLiteral("Environment controller rev. 2, container A"));
    // The last argument sets stopComm to 0. Despite its name, a non-zero stopComm means that the
    // device is polled, and 0 means that polling is stopped.
    addDevice(QStringLiteral("Odesa DNS host"), 5, odesa, QStringLiteral("10.30.1.53"),
              QStringLiteral("Resolver; polling stopped for maintenance"), 0);
}

// Creates the node for folders and devices alike; addDevice() and postObject() set the type
// afterwards. The new id is returned because callers need it as a parent or to reach the node.
int DemoNetwork::addFolder(const QString &name, int parent)
{
    Node node;
    node.treeId = m_nextTreeId++;
    node.name = name;
    node.parent = parent;
    m_nodes.insert(node.treeId, node);
    // The link is kept on both sides, as the parent of the child and in the children of the
    // parent. The top folder has parent 0, which is no node, so it is linked nowhere.
    if (m_nodes.contains(parent))
        m_nodes[parent].children.append(node.treeId);
    return node.treeId;
}

// Builds the device in a local variable and copies it into m_devices at the end, so everything has
// to be filled in before the insert. The node and the device then refer to each other by id.
int DemoNetwork::addDevice(const QString &name, int type, int parent, const QString &ip,
                           const QString &descr, int stopComm)
{
    const int treeId = addFolder(name, parent);
    m_nodes[treeId].type = type;
    Device d;
    d.id = m_nextDeviceId++;
    d.treeId = treeId;
    d.type = type;
    d.ip = ip;
    d.descr = descr;
    d.stopComm = stopComm;
    if (type == 1 || type == 3)
        d.adminName = QStringLiteral("admin");   // the password stays empty
    initDeviceData(d, name);
    m_nodes[treeId].deviceId = d.id;
    m_devices.insert(d.id, d);
    return d.id;
}

// Fills in the made-up data for one device, for seeded and for client-made ones alike. The caller
// must have set id, treeId, type, ip, descr and stopComm, because the values below are derived
// from them. Types 1 and 3 get channels, types 2 and 4 controller settings, and other types stop
// after status and address.
void DemoNetwork::initDeviceData(Device &d, const QString &name)
{
    // Status 1 is the normal state of a polled device. Status 3 is what status() reports for any
    // device whose polling is stopped.
    d.status = d.stopComm ? 1 : 3;
    // Spreads the boot times by id so that uptimes differ. Device 7 booted 27 hours and 7 * 977 =
    // 6839 seconds ago, 104039 seconds in all, which uptimeText() shows as "1d 04:53:59".
    d.bootTime = QDateTime::currentDateTime().addSecs(-qint64(3600) * (20 + d.id % 50)
                                                     - 977 * (d.id % 13));
    // The last three bytes come from the device id, high byte first, and the tree id. Device 300
    // on node 10 ends in 01:2C:0A, since 300 = 1 * 256 + 44.
    d.mac = QStringLiteral("00:1E:58:%1:%2:%3")
                .arg(d.id / 256 % 256, 2, 16, QLatin1Char('0'))
                .arg(d.id % 256, 2, 16, QLatin1Char('0'))
                .arg(d.treeId % 256, 2, 16, QLatin1Char('0'))
                .toUpper();

    // Draws one of `codes` with the chance given by the weight at the same index, so both lists
    // need the same length. With weights 60, 25, 10, 5 a draw of 70 fails the first test, leaves
    // 70 - 60 = 10, which is below 25, and picks the second code.
    auto weighted = [this](const QVector<int> &codes, const QVector<int> &weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = int(m_random.bounded(total));
        for (int i = 0; i < codes.size(); ++i) {
            if (r < weights.at(i))
                return codes.at(i);
            r -= weights.at(i);
        }
        return codes.constFirst();
    };

    if (d.type == 1 || d.type == 3) {
        const bool gateway = d.type == 1;
        const int links = gateway ? 4 : 1;
        // The arrays have one place per port, 16 on a gateway and 2 on a converter, and e1 and dc
        // are read side by side. Port 3 starts with 10 and 2, the pair that tick() restores when
        // the port comes up.
        d.e1 = gateway ? QVector<int>{10, 10, 10, 10, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}
                       : QVector<int>{10, 1};
        d.dc = gateway ? QVector<int>{2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}
                       : QVector<int>{2, 1};
        // One row of 32 timeslots per link. Slots 0 and 16 carry framing and signalling on an E1
        // line, so they get fixed codes that toggleChannels() leaves alone; the other slots get a
        // weighted random state.
        for (int l = 0; l < links; ++l) {
            QVector<int> row(32);
            for (int ts = 0; ts < 32; ++ts)
                row[ts] = ts == 0 ? 4 : ts == 16 ? 5 : weighted({0, 1, 3, 2}, {60, 25, 10, 5});
            d.tdm.append(row);
        }
        // A gateway has 6 rows of 39 channels, a converter one row of 32. In the last two gateway
        // rows the channels from 32 on get code 6, which toggleChannels() does not move.
        const int cores = gateway ? 6 : 1;
        const int chans = gateway ? 39 : 32;
        for (int c = 0; c < cores; ++c) {
            QVector<int> row(chans);
            for (int ch = 0; ch < chans; ++ch)
                row[ch] = ch >= 32 && c >= 4 ? 6 : weighted({0, 1, 2, 4, 3}, {55, 20, 12, 10, 3});
            d.sip.append(row);
        }
        d.linkNames = gateway ? QStringList{QStringLiteral("City PBX 1"), QStringLiteral("City PBX 2"),
                                            QStringLiteral("MSC A"), QStringLiteral("MSC B")}
                              : QStringList{QStringLiteral("MSC uplink")};
        // Padded with empty names to 16 entries, so the list has the same length for gateways and
        // converters.
        while (d.linkNames.size() < 16)
            d.linkNames.append(QString());
        // Starting totals that differ by device: id 1 begins with 1237, 1009 and 12.
        // toggleChannels() counts on from here.
        d.callsOk = 1200 + 37 * d.id;
        d.callsNormal = 980 + 29 * d.id;
        d.callsFailed = 11 + d.id % 7;
        return;
    }

    // Types other than the controllers have nothing more to fill in; their boards, settings and
    // modules stay empty.
    if (d.type != 2 && d.type != 4)
        return;

    const QString gatewayIp = d.ip.section(QLatin1Char('.'), 0, 2) + QStringLiteral(".1");
    // The keys listed here are also the ones a client may write: xolParams() ignores a setting
    // that is not already in this object. A new setting must therefore be added here before it can
    // be changed.
    d.dev = QJsonObject{
        {QStringLiteral("sn"), QStringLiteral("XOL%1-%2").arg(d.type == 4 ? 3 : 2).arg(40000 + d.id)},
        {QStringLiteral("vers"), d.type == 4 ? QStringLiteral("3.4.2") : QStringLiteral("2.11.7")},
        {QStringLiteral("name"), name.left(MaxText)},
        {QStringLiteral("ipaddr"), d.ip},
        {QStringLiteral("mask"), QStringLiteral("255.255.255.0")},
        {QStringLiteral("gateway"), gatewayIp},
        {QStringLiteral("dns"), QStringLiteral("10.0.0.53")},
        {QStringLiteral("dhcp"), 0},
        {QStringLiteral("telnet"), 0},
        {QStringLiteral("SNTP_enb"), 1},
        {QStringLiteral("SNTP_srv"), QStringLiteral("10.0.0.123")},
        {QStringLiteral("descr"), d.descr},
        {QStringLiteral("adminLogin"), QStringLiteral("admin")},
        {QStringLiteral("adminPass"), QString()},
        {QStringLiteral("userLogin"), QStringLiteral("user")},
        {QStringLiteral("userPass"), QString()},
        {QStringLiteral("can_mode"), d.type == 4 ? 1 : 0},
        {QStringLiteral("can_br"), 4},
        {QStringLiteral("useSNMP"), 2},
        {QStringLiteral("snmp_user"), QStringLiteral("monitor")},
        {QStringLiteral("snmp_commRd"), QStringLiteral("public")},
        {QStringLiteral("snmp_commWr"), QString()},
        {QStringLiteral("snmp_commTr"), QStringLiteral("public")},
        {QStringLiteral("snmp_autProt"), 0},
        {QStringLiteral("snmp_privProt"), 0},
        {QStringLiteral("snmp_autPswd"), QString()},
        {QStringLiteral("snmp_privPswd"), QString()},
        {QStringLiteral("snmp_traps1"), QStringLiteral("10.0.0.5")},
        {QStringLiteral("snmp_traps2"), QString()},
        {QStringLiteral("snmp_traps3"), QString()},
        {QStringLiteral("snmp_traps4"), QString()},
    };

    if (d.type == 2) {
        // A loop of a revision 2 controller. The key "do" holds whether the loop sounds, while on
        // the boards of revision 3 a list of outputs has the same key.
        auto loop = [](const char *loopName, int type, int enbl, int sound, int state) {
            return QJsonObject{{QStringLiteral("name"), QLatin1String(loopName)},
                               {QStringLiteral("type"), type},
                               {QStringLiteral("enbl"), enbl},
                               {QStringLiteral("do"), sound},
                               {QStringLiteral("state"), state}};
        };
        // The limits and the reading share one unit here, so driftClimate() can use these objects
        // without scaling.
        auto range = [](int low, int high, int current) {
            return QJsonObject{{QStringLiteral("low"), low},
                               {QStringLiteral("high"), high},
                               {QStringLiteral("current"), current}};
        };
        // "Door" must stay the first loop, because setLoopAlarm() changes the element at index 0
        // and the scripted alarm names that loop. The readings depend on the id, such as 21 to 25
        // for the temperature, and start well inside their limits.
        d.env = QJsonObject{
            {QStringLiteral("AuxPowerMode"), 0},
            {QStringLiteral("AuxPowerOffDelay"), 10},
            // Loop kinds: 0 inactive, 1 security, 2 fire, 3 flooding; a
            // loop out of service stays inactive.
            {QStringLiteral("stubs"), QJsonArray{loop("Door", 1, 1, 1, 1), loop("Smoke", 2, 1, 1, 1),
                                                 loop("Flood", 3, 1, 0, 1), loop("Spare", 0, 0, 0, 0)}},
            {QStringLiteral("temp"), QJsonArray{range(5, 40, 21 + d.id % 5)}},
            {QStringLiteral("humid"), range(10, 85, 44 + d.id % 9)},
            {QStringLiteral("volt"), range(475, 560, 530 + d.id % 8)},
            {QStringLiteral("ac220sn"),
             QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Mains")},
                                    {QStringLiteral("conf"), 1},
                                    {QStringLiteral("state"), 1}},
                        QJsonObject{{QStringLiteral("name"), QStringLiteral("Generator")},
                                    {QStringLiteral("conf"), 1},
                                    {QStringLiteral("state"), 0}}}},
            {QStringLiteral("descr"), d.descr},
        };
        return;
    }

    // Revision 3: a main board and one loop extension board, three CAN modules.
    d.env = QJsonObject{{QStringLiteral("AuxPowerMode"), 1}, {QStringLiteral("AuxPowerOffDelay"), 5}};
    // The argument for "enbl" also sets "trap", so an enabled point starts with its traps on and a
    // spare one with both off.
    auto stub = [](int type, int id, const char *pointName, int mode, int enbl, int state) {
        return QJsonObject{{QStringLiteral("type"), type},          {QStringLiteral("id"), id},
                           {QStringLiteral("name"), QLatin1String(pointName)},
                           {QStringLiteral("mode"), mode},          {QStringLiteral("state"), state},
                           {QStringLiteral("enbl"), enbl},          {QStringLiteral("trap"), enbl},
                           {QStringLiteral("do"), 0}};
    };
    // For temperature and humidity the limits are multiplied by the divider while the reading is
    // in whole units: 50 and 400 with divider 10 mean 5 to 40 against a reading of 23. The battery
    // has limits and reading in tenths, 475 to 560 against 534.
    auto analog = [](int type, int id, const char *pointName, int precision, int divider, int unit,
                     int low, int high, int current) {
        return QJsonObject{{QStringLiteral("type"), type},        {QStringLiteral("id"), id},
                           {QStringLiteral("name"), QLatin1String(pointName)},
                           {QStringLiteral("mode"), 1},           {QStringLiteral("state"), 2},
                           {QStringLiteral("precision"), precision},
                           {QStringLiteral("divider"), divider},  {QStringLiteral("Unit"), unit},
                           {QStringLiteral("low"), low},          {QStringLiteral("high"), high},
                           {QStringLiteral("current"), current},  {QStringLiteral("none"), 0},
                           {QStringLiteral("enbl"), 1},           {QStringLiteral("trap"), 1},
                           {QStringLiteral("do"), 0}};
    };
    auto output = [](int type, int id, const char *pointName, int mode, int state) {
        return QJsonObject{{QStringLiteral("type"), type},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("name"), QLatin1String(pointName)},
                           {QStringLiteral("mode"), mode},
                           {QStringLiteral("state"), state}};
    };
    // Boards are kept by number. Key 1 must be the main board, since driftClimate() looks for the
    // analog points there, and the number is also the last path part that xolParams() accepts.
    d.boards.insert(1, QJsonObject{
        {QStringLiteral("DIpullup"), 1},
        {QStringLiteral("StubsPower"), 3},
        {QStringLiteral("OneWireSensorsCnt"), 0},
        {QStringLiteral("OneWireMode"), 0},
        {QStringLiteral("stubs"),
         QJsonArray{stub(1, 1, "Door", 1, 1, 2), stub(1, 2, "Window", 1, 1, 2),
                    stub(1, 3, "Smoke 1", 2, 1, 2), stub(1, 4, "Smoke 2", 2, 1, 2),
                    stub(1, 5, "Flood", 3, 1, 2), stub(1, 6, "Motion", 1, 1, 2),
                    stub(1, 7, "Loop 7", 0, 0, 0), stub(1, 8, "Loop 8", 0, 0, 0),
                    stub(2, 1, "Mains", 53, 1, 2), stub(2, 2, "Spare input", 50, 0, 0),
                    stub(3, 1, "Cabinet lock", 101, 1, 2), stub(3, 2, "DI 2", 100, 0, 0),
                    stub(3, 3, "DI 3", 100, 0, 0), stub(3, 4, "DI 4", 100, 0, 0)}},
        {QStringLiteral("do"),
         QJsonArray{output(1, 1, "Siren", 2, 2), output(1, 2, "Fan", 1, 3),
                    output(2, 3, "Router reset", 3, 2)}},
        {QStringLiteral("ai"),
         QJsonArray{analog(1, 1, "Shelter temperature", 0, 10, 2, 50, 400, 23),
                    analog(2, 2, "Humidity", 0, 1, 4, 10, 85, 41),
                    analog(3, 3, "Battery", 1, 10, 1, 475, 560, 534)}},
    });
    // The extension board has loops only. Its empty output and analog lists stay empty, because
    // merging a change never adds an element.
    d.boards.insert(2, QJsonObject{
        {QStringLiteral("DIpullup"), 0},
        {QStringLiteral("StubsPower"), 1},
        {QStringLiteral("OneWireSensorsCnt"), 0},
        {QStringLiteral("OneWireMode"), 0},
        {QStringLiteral("stubs"),
         QJsonArray{stub(1, 1, "Rack 1 door", 1, 1, 2), stub(1, 2, "Rack 2 door", 1, 1, 2),
                    stub(1, 3, "Rack 3 door", 1, 1, 2), stub(1, 4, "Cable duct", 3, 1, 2),
                    stub(1, 5, "Loop 5", 0, 0, 0), stub(1, 6, "Loop 6", 0, 0, 0)}},
        {QStringLiteral("do"), QJsonArray()},
        {QStringLiteral("ai"), QJsonArray()},
    });
    // "Index" is the place in the list and the number a client names the module by, while "Id"
    // belongs to the module itself and stays with it when it moves.
    auto module = [](int index, qint64 id, const char *moduleName, int addr, int type, int state,
                     int mode) {
        return QJsonObject{{QStringLiteral("Index"), index},
                           {QStringLiteral("Id"), id},
                           {QStringLiteral("Name"), QLatin1String(moduleName)},
                           {QStringLiteral("CanAddr"), addr},
                           {QStringLiteral("Type"), type},
                           {QStringLiteral("State"), state},
                           {QStringLiteral("Mode"), mode}};
    };
    // The indexes start at 0 and equal the positions in the array. The move in xolModules() keeps
    // it that way.
    d.modules = QJsonArray{module(0, 0x1A2B0001, "Main board", 0x010, 0, 1, 2),
                           module(1, 0x1A2B00C4, "Relay unit", 0x011, 1, 1, 1),
                           module(2, 0x1A2B0107, "Zone inputs", 0x012, 2, 0, 1)};
}

void DemoNetwork::seedArchive()
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Seed {
        int minutesAgo;
        int duration;
        int event;
        int device;
        int user;
        const char *descr;
    };
    // Listed from the oldest to the newest, because each one is prepended below. User 0 means that
    // nobody took control. The first entry began 26 * 60 = 1560 minutes ago and lasted 14, so it
    // ended 1546 minutes ago.
    const QList<Seed> seeds = {
        {26 * 60, 14, EvConnectionLost, m_flakyConverter, AdminUserId, "Connection lost"},
        {20 * 60, 3, EvHostUnreachable, m_flakyHost, 3, "Ping host unreachable"},
        {5 * 60, 42, EvMainsLost, m_loopXol, 4, "220 V input lost: Mains"},
        {3 * 60, 6, EvE1Down, m_e1Gateway, AdminUserId, "E1 port 3 down (LOSS)"},
        {110, 9, EvTemperature, m_loopXol, 0, "Temperature above threshold"},
        {40, 2, EvLoopAlarm, m_loopXol, AdminUserId, "Loop alarm: Door"},
    };
    // Ids come from the counter that raiseAlarm() also uses, so live alarms continue the numbering
    // and an id stays the same when its alarm moves to the archive.
    for (const Seed &s : seeds) {
        Alarm a;
        a.id = m_nextAlarmId++;
        a.eventId = s.event;
        a.deviceId = s.device;
        a.userId = s.user;
        a.start = now.addSecs(-60 * qint64(s.minutesAgo));
        a.end = a.start.addSecs(60 * qint64(s.duration));
        // An alarm that somebody took gets a control time 45 seconds after its start. For user 0
        // the date stays invalid, which alarmRow() writes as an empty string.
        if (a.userId)
            a.userDate = a.start.addSecs(45);
        a.descr = QLatin1String(s.descr);
        m_archive.prepend(a);
    }
}

// ---------------------------------------------------------------------------
// Ticks

void DemoNetwork::tick()
{
    // Counted once per timer call, and the scripted events below follow from this number alone. A
    // tick missed while the timer stands still shifts the script but skips no step.
    ++m_tick;
    // Channels and climate move on every device of a fitting type, whether it is polled or not;
    // only most of the scripted steps ask for polling.
    for (Device &d : m_devices) {
        if (d.type == 1 || d.type == 3)
            toggleChannels(d);
        else if (d.type == 2 || d.type == 4)
            driftClimate(d);
    }

    // The scripted events act only on devices that still exist and are
    // polled.
    auto polled = [this](int deviceId) {
        // Gives a null pointer for a deleted device and for one with stopComm 0, so each step can
        // test both with one condition.
        Device *d = device(deviceId);
        return d && d->stopComm ? d : nullptr;
    };
    const QDateTime now = QDateTime::currentDateTime();
    // The port state and its DC state change together: 11 and 3 while the port is down, 10 and 2
    // when it is up, as initDeviceData() seeds them. The size test guards the index.
    auto setE1Port = [this, &now](bool up) {
        if (Device *d = device(m_e1Gateway); d && d->e1.size() > 3) {
            d->e1[3] = up ? 10 : 11;
            d->dc[3] = up ? 2 : 3;
            m_history.recordDevice(up ? EvE1Up : EvE1Down, d->id,
                                   up ? QStringLiteral("E1 port 3 up") : QStringLiteral("E1 port 3 down (LOSS)"), now);
        }
    };
    // Writes the status and a history entry but raises no alarm, so the list of current alarms and
    // its hash stay as they are. The pointer must not be null.
    auto setConnected = [this, &now](Device *d, bool connected) {
        d->status = connected ? 1 : 2;
        m_history.recordDevice(connected ? EvConnectionRestored : EvConnectionLost, d->id,
                               connected ? QStringLiteral("Connection restored") : QStringLiteral("Connection lost"),
                               now);
    };

    // One cycle takes six minutes at the default tick: two alarms an
    // operator can follow, each lasting a minute or more, and between them
    // an E1 port that goes down and a converter that loses its connection.
    switch (m_tick % CycleTicks) {
    // Tick 10 of the cycle starts an alarm that tick 30 ends. The status is set first, so a client
    // that sees the new alarm hash also finds the host already marked as lost.
    case 10:
        if (Device *d = polled(m_flakyHost)) {
            d->status = 2;
            raiseAlarm(d->id, EvHostUnreachable, QStringLiteral("Ping host unreachable"));
        }
        break;
    // The alarm is ended even if the host was deleted or its polling was stopped meanwhile.
    // endAlarms() needs just the id, and an alarm without an end would stay in the current list.
    case 30:
        if (Device *d = polled(m_flakyHost))
            d->status = 1;
        endAlarms(m_flakyHost, EvHostUnreachable);
        break;
    case 40:
        setE1Port(false);
        break;
    case 50:
        if (Device *d = polled(m_flakyConverter))
            setConnected(d, false);
        break;
    case 52:
        setE1Port(true);
        break;
    case 58:
        // Restores only a connection that is really marked as lost. If polling was off at tick 50
        // the status never became 2, and no "restored" entry appears without its "lost".
        if (Device *d = polled(m_flakyConverter); d && d->status == 2)
            setConnected(d, true);
        break;
    case 70:
        // The loop state, the device status and the alarm are set in one step, so a client reading
        // any of them sees the same picture.
        if (Device *d = polled(m_loopXol)) {
            setLoopAlarm(*d, true);
            d->status = 0;
            raiseAlarm(d->id, EvLoopAlarm, QStringLiteral("Loop alarm: Door"));
        }
        break;
    case 100:
        // Uses device() and not polled(), so that the loop returns to normal even if polling was
        // stopped during the alarm. The status is touched only when the device is polled.
        if (Device *d = device(m_loopXol)) {
            setLoopAlarm(*d, false);
            if (d->stopComm)
                d->status = 1;
        }
        endAlarms(m_loopXol, EvLoopAlarm);
        break;
    default:
        break;
    }
}

// Each tick makes up to three moves on the TDM side and three on the SIP side, each on a random
// row and channel, so the picture changes slowly. Codes outside the idle, busy and active cycle
// are returned unchanged, which keeps reserved and faulty channels as seeded.
void DemoNetwork::toggleChannels(Device &d)
{
    // Idle -> busy -> active -> idle on a few timeslots and SIP channels.
    auto next = [](int code, int busy, int active) {
        if (code == 0)
            return busy;
        if (code == busy)
            return active;
        if (code == active)
            return 0;
        return code;
    };
    for (int n = 0; n < 3; ++n) {
        if (!d.tdm.isEmpty()) {
            QVector<int> &row = d.tdm[int(m_random.bounded(d.tdm.size()))];
            // Draws 1 to 31, so slot 0 is never hit; a draw of 16 is skipped. Both would otherwise
            // be at risk of losing their fixed codes.
            const int ts = 1 + int(m_random.bounded(31));
            if (ts != 16)
                row[ts] = next(row[ts], 3, 1);
        }
        if (!d.sip.isEmpty()) {
            QVector<int> &row = d.sip[int(m_random.bounded(d.sip.size()))];
            int &ch = row[int(m_random.bounded(row.size()))];
            // The active code is drawn anew on each call, 1 or 2. A channel in state 1 goes idle
            // only when 1 is drawn again; with 2 it stays as it is until a later move.
            ch = next(ch, 4, m_random.bounded(2) ? 1 : 2);
        }
    }
    // Adds 0 to 3 and 0 to 2 calls per tick, and a failed one in about every twentieth tick. The
    // totals only go up.
    d.callsOk += m_random.bounded(4);
    d.callsNormal += m_random.bounded(3);
    if (m_random.bounded(20) == 0)
        ++d.callsFailed;
}

// Moves the readings of one controller by small random steps. Type 2 keeps them in env, type 4 in
// the analog points of board 1, and both go through the same inner function.
void DemoNetwork::driftClimate(Device &d)
{
    auto drift = [this](QJsonObject range, int step) {
        const int low = range.value(QLatin1String("low")).toInt();
        const int high = range.value(QLatin1String("high")).toInt();
        int current = range.value(QLatin1String("current")).toInt();
        // bounded() excludes its limit, so a step of 2 draws 0 to 4 and changes the reading by -2
        // to 2.
        current += int(m_random.bounded(2 * step + 1)) - step;
        // Keeps the reading two steps away from both limits, so the drift alone does not cross a
        // threshold. For 5 to 40 with step 1 it stays within 7 to 38.
        current = std::clamp(current, low + step * 2, high - step * 2);
        range.insert(QStringLiteral("current"), current);
        return range;
    };
    if (d.type == 2) {
        QJsonArray temp = d.env.value(QLatin1String("temp")).toArray();
        if (!temp.isEmpty())
            temp.replace(0, drift(temp.at(0).toObject(), 1));
        d.env.insert(QStringLiteral("temp"), temp);
        d.env.insert(QStringLiteral("humid"), drift(d.env.value(QLatin1String("humid")).toObject(), 1));
        d.env.insert(QStringLiteral("volt"), drift(d.env.value(QLatin1String("volt")).toObject(), 2));
        return;
    }
    // The board and its list are copies, so each changed point goes back into the list, the list
    // into the board and the board into the map. Leaving out one of these would lose the change.
    QJsonObject board = d.boards.value(1);
    QJsonArray ai = board.value(QLatin1String("ai")).toArray();
    for (int i = 0; i < ai.size(); ++i) {
        QJsonObject point = ai.at(i).toObject();
        // At least 1, so a point without a divider or with 0 does not divide by zero. Temperature
        // limits of 50 and 400 become 5 and 40, while the battery limits 475 and 560 are used as
        // they stand and keep the reading within 479 to 556.
        const int divider = qMax(1, point.value(QLatin1String("divider")).toInt());
        const int type = point.value(QLatin1String("type")).toInt();
        // Temperature and humidity are read in whole units, the battery
        // voltage in tenths; the thresholds are scaled by the divider.
        QJsonObject range{{QStringLiteral("low"), point.value(QLatin1String("low")).toInt() / (type == 3 ? 1 : divider)},
                          {QStringLiteral("high"), point.value(QLatin1String("high")).toInt() / (type == 3 ? 1 : divider)},
                          {QStringLiteral("current"), point.value(QLatin1String("current"))}};
        range = drift(range, type == 3 ? 2 : 1);
        // Only the reading goes back. The limits in `range` may be scaled down, and writing them
        // to the point would shrink its thresholds on each tick.
        point.insert(QStringLiteral("current"), range.value(QLatin1String("current")));
        ai.replace(i, point);
    }
    board.insert(QStringLiteral("ai"), ai);
    d.boards.insert(1, board);
}

// Switches the first loop in env between 2 for alarm and 1 for normal. Only revision 2 controllers
// keep loops there, so for any other device the list is empty and nothing happens.
void DemoNetwork::setLoopAlarm(Device &d, bool alarm)
{
    QJsonArray stubs = d.env.value(QLatin1String("stubs")).toArray();
    if (stubs.isEmpty())
        return;
    stubs.replace(0, withKey(stubs.at(0).toObject(), QStringLiteral("state"), alarm ? 2 : 1));
    d.env.insert(QStringLiteral("stubs"), stubs);
}

// Starts an alarm that runs until endAlarms() finds it by device and event. It does not look for
// one already running, so each call needs its matching end. The end and control dates stay invalid
// for now.
void DemoNetwork::raiseAlarm(int deviceId, int eventId, const QString &descr)
{
    Alarm a;
    a.id = m_nextAlarmId++;
    a.eventId = eventId;
    a.deviceId = deviceId;
    a.start = QDateTime::currentDateTime();
    a.descr = descr;
    m_current.append(a);
    m_history.recordDevice(eventId, deviceId, descr, a.start);
    alarmsChanged();
}

void DemoNetwork::recordSubscriberChange(const DemoSubscribers::Change &change, int deviceId, int userId)
{
    // Turns the kind of a change into the log event and its text. A kind that is not in the map,
    // as after a plain read, writes no entry, so the caller can pass on every result without a
    // test.
    static const QMap<int, QPair<int, const char *>> kinds{
        {DemoSubscribers::Change::Added, {EvSubscriberAdded, "Subscriber added"}},
        {DemoSubscribers::Change::Changed, {EvSubscriberChanged, "Subscriber changed"}},
        {DemoSubscribers::Change::Deleted, {EvSubscriberDeleted, "Subscriber deleted"}}};
    const auto kind = kinds.find(change.kind);
    if (kind == kinds.end())
        return;
    m_history.recordSubscriber(kind->first, userId, deviceId, change.number, QLatin1String(kind->second));
}

void DemoNetwork::alarmsChanged()
{
    // Every change of the current alarms gives the hash a new non-zero
    // value, so that clients load the list again.
    quint32 h = ++m_alarmSerial * 2654435761u;
    // The odd multiplier and this shift can both be reversed, so different serial numbers give
    // different values within the 32-bit range. Serial 1 gives 0x9E3779B1, and after the shift
    // 0x9E3645DF.
    h ^= h >> 15;
    m_alarmHash = h ? h : 1;
}

// Moves the matching alarms from the current list to the archive. An eventId of 0 matches every
// kind, which removeSubtree() uses when a device goes away.
void DemoNetwork::endAlarms(int deviceId, int eventId)
{
    const QDateTime now = QDateTime::currentDateTime();
    bool ended = false;
    // Runs from the end to the start because removeAt() shifts the later elements down; going
    // forward would skip the one after each removal.
    for (int i = m_current.size() - 1; i >= 0; --i) {
        // A copy, since the element is removed before it is archived. It keeps its id and the user
        // who took control.
        Alarm a = m_current.at(i);
        if (a.deviceId != deviceId || (eventId && a.eventId != eventId))
            continue;
        m_current.removeAt(i);
        a.end = now;
        m_history.recordDevice(a.eventId, a.deviceId, a.descr + QStringLiteral(" - ended"), now);
        m_archive.prepend(a);
        ended = true;
    }
    // The hash changes once per call, however many alarms ended, and not at all when none matched,
    // so clients do not reload the list for nothing.
    if (ended)
        alarmsChanged();
    // New rows go in at the front, so the ones dropped at the back are those that ended longest
    // ago.
    while (m_archive.size() > MaxArchive)
        m_archive.removeLast();
}

// ---------------------------------------------------------------------------
// Dispatch

FakeRestServer::Response DemoNetwork::handle(const Request &request)
{
    Result result;
    const QStringList seg = request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Login is the one request answered without a session, so it is tested before the cookie is
    // looked at.
    if (request.method == QLatin1String("POST") && request.path == QLatin1String("/api/login")) {
        result = login(request);
    } else if (Session *session = sessionOf(request)) {
        // The session pointer leads into m_sessions and is valid only while that list keeps its
        // elements in place. The logout branch, which removes one, copies what it needs first.
        result = dispatch(request, seg, session);
    } else {
        result = Result::logout(QStringLiteral("refused: no session"));
    }

    // Logged after the handler has run, because the outcome is its result. The line has the
    // method, the path and the outcome, but not the body or the cookie.
    emit requestLogged(QStringLiteral("%1 %2 %3")
                           .arg(printable(request.method), printable(request.path), result.outcome));

    Response response;
    response.body = result.body;
    if (!result.cookie.isEmpty())
        response.setCookies.append({SessionCookie, result.cookie});
    return response;
}

// Returns a pointer into m_sessions, or null without a matching token. There is no time limit: a
// session lasts until its logout or until newer logins push it out.
DemoNetwork::Session *DemoNetwork::sessionOf(const Request &request)
{
    const QByteArray token = request.cookies.value(SessionCookie);
    // A request without the cookie ends here and is never compared with the stored tokens.
    if (token.isEmpty())
        return nullptr;
    for (Session &s : m_sessions)
        if (s.token == token)
            return &s;
    return nullptr;
}

DemoNetwork::Result DemoNetwork::login(const Request &request)
{
    const QJsonObject body = bodyObject(request);
    const QString name = body.value(QLatin1String("name")).toString();
    const QString password = body.value(QLatin1String("password")).toString();
    // Both are compared in full so that a wrong name and a wrong password
    // take the same path.
    const bool nameOk = sameSecret(name, m_user);
    // Both results are worked out before the test. Calling the second comparison inside the
    // condition would skip it after a wrong name.
    const bool passwordOk = sameSecret(password, m_password);
    if (!nameOk || !passwordOk)
        return Result::logout(QStringLiteral("login refused"));

    Session s;
    s.token = newToken();
    // Only one name and password are checked, so the session always belongs to this account,
    // whatever other accounts exist.
    s.userId = AdminUserId;
    s.name = m_user;
    s.version = text(body, "vers");
    s.since = QDateTime::currentDateTime();
    m_sessions.append(s);
    // The list is in login order, so the first element is the oldest. The session just added is at
    // the end and stays.
    while (m_sessions.size() > MaxSessions)
        m_sessions.removeFirst();
    // Called after the append, so the new session is told about the changed list of active users
    // as well. Bit 2 stands for sessions, bit 1 for accounts.
    markUsersChanged(2);
    m_history.recordUser(1, AdminUserId, QStringLiteral("Login"));

    Result r = Result::ok({{QStringLiteral("userId"), AdminUserId}});
    r.outcome = QStringLiteral("login accepted");
    r.cookie = s.token;
    return r;
}

// Tests the paths from the special to the general. A branch that does not fit the method or the
// number of parts usually falls through to the last line, which answers reads with an empty array
// and refuses changes.
DemoNetwork::Result DemoNetwork::dispatch(const Request &request, const QStringList &seg,
                                          Session *session)
{
    const QString &m = request.method;
    const bool get = m == QLatin1String("GET");
    const bool post = m == QLatin1String("POST");
    const bool put = m == QLatin1String("PUT");
    const bool del = m == QLatin1String("DELETE");
    const int n = seg.size();
    // Lets the tests below ask for a path part without checking the length; a missing part
    // compares as an empty string.
    auto at = [&seg](int i) { return i < seg.size() ? seg.at(i) : QString(); };
    // A missing part or one that is not a whole number, such as "12x", gives -1. The counters do
    // not hand out that id, so the handlers answer with "no such object" or "no such device".
    auto idAt = [&seg](int i) {
        bool ok = false;
        const int id = i < seg.size() ? seg.at(i).toInt(&ok) : 0;
        return ok ? id : -1;
    };

    if (at(0) != QLatin1String("api"))
        return get ? Result::json(QJsonArray()) : Result::fail(QStringLiteral("unknown path"));
    const QString what = at(1);

    if (what == QLatin1String("logout") && get) {
        m_history.recordUser(2, session->userId, QStringLiteral("Logout"));
        // Copied because `session` points into the list that is changed next. remove_if moves
        // elements over each other, so a token read through the pointer could change halfway.
        const QByteArray token = session->token;
        m_sessions.erase(std::remove_if(m_sessions.begin(), m_sessions.end(),
                                        [&token](const Session &s) { return s.token == token; }),
                         m_sessions.end());
        // The session that logged out is already gone, so the mark reaches the remaining ones,
        // which then show one active user less.
        markUsersChanged(2);
        return Result::ok();
    }
    if (what == QLatin1String("obj_device") && get)
        return tree();

    if (what == QLatin1String("objects")) {
        if (post && n == 2)
            return postObject(bodyObject(request), session->userId);
        if (put && n == 3)
            return putObject(idAt(2), bodyObject(request), session->userId);
        if (del && n == 3)
            return deleteObject(idAt(2), session->userId);
    }

    if (what == QLatin1String("devices")) {
        // "status" stands where an id would be. It is told apart by the GET method and the word,
        // while PUT with three parts changes a device.
        if (n == 3 && at(2) == QLatin1String("status") && get)
            return status();
        if (n == 2 && post)
            return postDevice(bodyObject(request), session->userId);
        if (n == 3 && put)
            return putDevice(idAt(2), bodyObject(request), session->userId);
        // Comes before the device lookup because roles() does its own and gives its own answers
        // for an unknown device or word.
        if (n >= 6 && at(4) == QLatin1String("user") && at(5) == QLatin1String("roles"))
            return roles(request, seg, *session);
        // May be null, so each branch below tests it: reads of an unknown device give an empty
        // reply, changes a refusal.
        Device *d = device(idAt(3));
        // The subscriber edit lock is granted at once: the demo keeps no
        // subscribers that two operators could edit together.
        if (n == 5 && at(2) == QLatin1String("rk24") && at(4) == QLatin1String("subslock") && put)
            return d ? Result::ok() : Result::fail(QStringLiteral("no such device"));
        // Gateway subscribers and their V5.2 interfaces and dial plans.
        if ((n == 5 || n == 6) && at(2) == QLatin1String("rk24") && d && (d->type == 1 || d->type == 3)
            && DemoSubscribers::handles(at(4))) {
            // answer() reports through this object what it did, and recordSubscriberChange()
            // writes a log entry only for a kind it knows. The call works for reads and changes
            // alike.
            DemoSubscribers::Change change;
            const QJsonValue reply = m_subscribers.answer(m, d->id, at(4), at(5), bodyObject(request), &change);
            recordSubscriberChange(change, d->id, session->userId);
            return Result::json(reply);
        }
        if (n == 5 && at(2) == QLatin1String("rk24") && get)
            return d ? gatewayData(*d, at(4)) : Result::json(QJsonObject());
        // The reply for a missing device has the shape a reader expects, an object here and an
        // array for the modules below, so clients can parse it as usual.
        if (n == 6 && at(2) == QLatin1String("xol") && at(4) == QLatin1String("params"))
            return d ? xolParams(request, *d, at(5), session->userId) : (get ? Result::json(QJsonObject())
                                                           : Result::fail(QStringLiteral("no such device")));
        if (n == 6 && at(2) == QLatin1String("xol") && at(4) == QLatin1String("module"))
            return d ? xolModules(request, *d, at(5), session->userId) : (get ? Result::json(QJsonArray())
                                                            : Result::fail(QStringLiteral("no such device")));
    }

    if (get && n == 2) {
        // The id is the position in the list plus one: "G.711A" becomes 1 and "G.729" becomes 3.
        // Putting a new text anywhere but at the end would change the ids of those behind it.
        auto table = [](const char *idKey, const char *textKey, const QStringList &texts) {
            QJsonArray a;
            for (int i = 0; i < texts.size(); ++i)
                a.append(QJsonObject{{QLatin1String(idKey), i + 1}, {QLatin1String(textKey), texts.at(i)}});
            return Result::json(a);
        };
        if (what == QLatin1String("allowedcodec"))
            return table("allowed_codec_id", "codec",
                         {QStringLiteral("G.711A"), QStringLiteral("G.711U"), QStringLiteral("G.729"),
                          QStringLiteral("G.723"), QStringLiteral("G.726")});
        if (what == QLatin1String("faxmode"))
            return table("fax_mode_id", "mode",
                         {QStringLiteral("T.38"), QStringLiteral("G.711 pass-through"),
                          QStringLiteral("Disabled")});
        if (what == QLatin1String("dtfmmode"))
            return table("dtmf_mode_id", "mode",
                         {QStringLiteral("RFC2833"), QStringLiteral("SIP INFO"), QStringLiteral("Inband")});
        if (what == QLatin1String("v52cid"))
            return table("v52cid_id", "cid",
                         {QStringLiteral("None"), QStringLiteral("FSK Bellcore"),
                          QStringLiteral("FSK ETSI"), QStringLiteral("DTMF")});
        if (what == QLatin1String("act_users"))
            return activeUsers();
        if (what == QLatin1String("users_state"))
            return usersState(*session);
    }

    // Takes over every method on this path, so users() has to answer unknown ones itself.
    if (what == QLatin1String("users"))
        return users(request, seg, *session);

    if (what == QLatin1String("log")) {
        if (get && n == 3 && at(2) == QLatin1String("events")) {
            struct Kind {
                int id;
                int log;
                const char *descr;
            };
            // Each row is the event id, the log it belongs to and its text. The ids must equal
            // those passed to m_history, or a client finds no name for a row. The call kinds 24 to
            // 26 are the stored directions 1 to 3 plus CallDirectionOffset.
            static const Kind kinds[] = {
                {1, 1, "User logged in"},        {2, 1, "User logged out"},
                {EvUserAdded, 1, "User added"},  {EvUserChanged, 1, "User changed"},
                {EvUserDeleted, 1, "User deleted"},
                {EvSubscriberAdded, 2, "Subscriber added"},
                {EvSubscriberChanged, 2, "Subscriber changed"},
                {EvSubscriberDeleted, 2, "Subscriber deleted"},
                {EvConnectionLost, 3, "Connection lost"},
                {EvConnectionRestored, 3, "Connection restored"},
                {EvE1Down, 3, "E1 port down"},   {EvE1Up, 3, "E1 port up"},
                {EvLoopAlarm, 6, "Loop alarm"},  {EvTemperature, 6, "Temperature out of range"},
                {EvMainsLost, 6, "220 V input lost"},
                {EvHostUnreachable, 6, "Ping host unreachable"},
                {EvObjectAdded, 3, "Object added"},
                {EvObjectChanged, 3, "Object changed"},
                {EvObjectDeleted, 3, "Object deleted"},
                {EvSettingsChanged, 3, "Settings changed"},
                {EvAlarmControlled, 3, "Alarm taken under control"},
                {EvRoleChanged, 3, "User role changed"},
                {EvModuleChanged, 3, "CAN module changed"},
                {24, 5, "Incoming call"},        {25, 5, "Outgoing call"},
                {26, 5, "Transit call"},
            };
            QJsonArray a;
            for (const Kind &k : kinds)
                a.append(QJsonObject{{QStringLiteral("id"), k.id},
                                     {QStringLiteral("type_log"), k.log},
                                     {QStringLiteral("descr"), QLatin1String(k.descr)}});
            return Result::json(a);
        }
        // The history picks the log from the path parts itself, so new logs need no branch here. A
        // GET on a log other than "events" falls through to the empty array.
        if (post)
            return Result::json(m_history.query(seg, bodyObject(request)));
    }

    // Both lists share one handler, which tells them apart by the second path part.
    if (what == QLatin1String("alarms") || what == QLatin1String("arch_alarms"))
        return alarms(request, seg, *session);

    // Anything else: an empty reply for reads, a refusal for changes.
    return get ? Result::json(QJsonArray()) : Result::fail(QStringLiteral("not available in the demo"));
}

// ---------------------------------------------------------------------------
// Tree and objects

DemoNetwork::Device *DemoNetwork::device(int deviceId)
{
    // Returns a pointer into m_devices, or null for an unknown id, including the -1 of idAt(). It
    // must not be used after the device has been removed.
    auto it = m_devices.find(deviceId);
    return it == m_devices.end() ? nullptr : &it.value();
}

// The administrator has the full role on every device, whatever is stored. Others get their stored
// role or the default one.
int DemoNetwork::roleOf(const Device &device, int userId) const
{
    if (userId == AdminUserId)
        return AdminRole;
    return device.roles.value(userId, DefaultRole);
}

// Writes the node first and then its children, so a parent always stands before its subtree in the
// flat array. "preceding" is the id of the sibling before it: children 3, 4 and 5 get 0, 3 and 4.
void DemoNetwork::appendTree(QJsonArray &out, int treeId, int preceding) const
{
    const Node &node = m_nodes[treeId];
    QJsonObject o{{QStringLiteral("tree_id"), node.treeId},
                  {QStringLiteral("name"), node.name},
                  {QStringLiteral("type"), node.type},
                  {QStringLiteral("parent"), node.parent},
                  {QStringLiteral("preceding"), preceding}};
    // A node made by postObject() has a device type but no device until postDevice() follows.
    // Until then it is listed without the "<device>" part.
    if (node.deviceId && m_devices.contains(node.deviceId)) {
        const Device &d = m_devices[node.deviceId];
        QJsonObject dev{{QStringLiteral("device_id"), d.id},
                        {QStringLiteral("ipaddr"), d.ip},
                        {QStringLiteral("descrpt"), d.descr},
                        {QStringLiteral("stop_comm"), d.stopComm},
                        {QStringLiteral("dev_role"), roleOf(d, AdminUserId)}};
        if (d.type == 1 || d.type == 3) {
            dev.insert(QStringLiteral("admin_name"), d.adminName);
            dev.insert(QStringLiteral("admin_passwd"), d.adminPasswd);
        }
        o.insert(QStringLiteral("<device>"), dev);
    }
    out.append(o);
    int previous = 0;
    for (int child : node.children) {
        appendTree(out, child, previous);
        previous = child;
    }
}

DemoNetwork::Result DemoNetwork::tree() const
{
    QJsonArray array;
    if (m_nodes.contains(1))
        appendTree(array, 1, 0);
    return Result::json(QJsonObject{{QStringLiteral("userId"), AdminUserId},
                                    {QStringLiteral("array"), array}});
}

DemoNetwork::Result DemoNetwork::status() const
{
    QJsonArray array;
    // A device with polling stopped is reported as 3 while its stored status is kept, so it is not
    // lost when polling starts again.
    for (const Device &d : m_devices)
        array.append(QJsonObject{{QStringLiteral("dev_id"), d.id},
                                 {QStringLiteral("status"), d.stopComm ? d.status : 3}});
    // The last element has no "dev_id" and carries the alarm hash as decimal text. A client that
    // polls the status sees from it when the current alarms have changed.
    array.append(QJsonObject{{QStringLiteral("alarm_id_hash"), QString::number(m_alarmHash)}});
    return Result::json(array);
}

// Climbs from treeId through the parents until it meets root or runs out of nodes at parent 0. A
// node counts as part of its own subtree. The climb ends because putObject() refuses moves that
// would close a circle.
bool DemoNetwork::isInSubtree(int treeId, int root) const
{
    for (int id = treeId; id && m_nodes.contains(id); id = m_nodes[id].parent)
        if (id == root)
            return true;
    return false;
}

DemoNetwork::Result DemoNetwork::postObject(const QJsonObject &body, int userId)
{
    const QString name = text(body, "name");
    const int type = number(body, "type");
    int parent = number(body, "parent");
    // Spaces are trimmed for this test only; a name with letters is stored with the spaces it came
    // with.
    if (name.trimmed().isEmpty())
        return Result::fail(QStringLiteral("empty name"));
    // 0 is a folder and 1 to 5 are the kinds of device. For these the client sends the device data
    // in a second request, which postDevice() handles.
    if (type < 0 || type > 5)
        return Result::fail(QStringLiteral("unknown type"));
    if (m_nodes.size() >= MaxNodes)
        return Result::fail(QStringLiteral("too many objects"));
    // A new folder comes without parent and is placed by the update that
    // follows; until then it hangs below the top folder.
    if (parent == 0)
        parent = 1;
    if (!m_nodes.contains(parent) || m_nodes[parent].type != 0)
        return Result::fail(QStringLiteral("parent is not a folder"));
    // addFolder() inserts into m_nodes, so the reference is taken from the finished map by the id
    // it returns.
    Node &created = m_nodes[addFolder(name, parent)];
    created.type = type;
    // The device id is 0 because the new node has no device yet.
    m_history.recordDevice(EvObjectAdded, 0, QStringLiteral("Object added: %1").arg(name),
                           QDateTime::currentDateTime(), userId);
    return Result::ok({{QStringLiteral("tree_id"), created.treeId}});
}

DemoNetwork::Result DemoNetwork::putObject(int treeId, const QJsonObject &body, int userId)
{
    if (!m_nodes.contains(treeId))
        return Result::fail(QStringLiteral("no such object"));
    Node &node = m_nodes[treeId];
    const QString name = text(body, "name");
    const int parent = number(body, "parent");
    // Parent 0, also when the key is missing, means that the node stays where it is, so a rename
    // can be sent alone. The top folder ignores a new parent.
    if (parent && parent != node.parent && treeId != 1) {
        if (!m_nodes.contains(parent) || m_nodes[parent].type != 0)
            return Result::fail(QStringLiteral("parent is not a folder"));
        // Moving Odesa below its own Container A would cut both off from the top folder: they
        // would be each other's ancestors, and appendTree() would no longer reach them. The test
        // also catches a node named as its own parent.
        if (isInSubtree(parent, treeId))
            return Result::fail(QStringLiteral("a folder cannot move into itself"));
        if (m_nodes.contains(node.parent))
            m_nodes[node.parent].children.removeAll(treeId);
        // The removal above, this line and the append below belong together. If the children lists
        // and the parent ids disagreed, the tree would show a node twice or not at all.
        node.parent = parent;
        m_nodes[parent].children.append(treeId);
    }
    if (!name.trimmed().isEmpty() && name != node.name) {
        // Recorded before the assignment below, because the entry shows the old name next to the
        // new one.
        m_history.recordDevice(EvObjectChanged, node.deviceId,
                               QStringLiteral("Object renamed: %1 -> %2").arg(node.name, name),
                               QDateTime::currentDateTime(), userId);
        node.name = name;
    }
    return Result::ok({{QStringLiteral("tree_id"), treeId}, {QStringLiteral("type"), node.type}});
}

void DemoNetwork::removeSubtree(int treeId)
{
    // take() removes the node and hands over a copy, so its list of children stays usable while
    // the recursion changes the map. The link from the parent above is not touched; deleteObject()
    // cuts it first.
    const Node node = m_nodes.take(treeId);
    for (int child : node.children)
        removeSubtree(child);
    if (node.deviceId) {
        // Ends the alarms of every kind before the device goes, so they move to the archive and do
        // not stay in the current list for a device that no longer exists.
        endAlarms(node.deviceId, 0);
        m_devices.remove(node.deviceId);
    }
}

DemoNetwork::Result DemoNetwork::deleteObject(int treeId, int userId)
{
    if (treeId == 1)
        return Result::fail(QStringLiteral("the top folder stays"));
    if (!m_nodes.contains(treeId))
        return Result::fail(QStringLiteral("no such object"));
    const int parent = m_nodes[treeId].parent;
    if (m_nodes.contains(parent))
        m_nodes[parent].children.removeAll(treeId);
    // Has to come before the removal, which takes the name and the device id away. Deleting a
    // folder gives one such entry, not one per child.
    m_history.recordDevice(EvObjectDeleted, m_nodes[treeId].deviceId,
                           QStringLiteral("Object deleted: %1").arg(m_nodes[treeId].name),
                           QDateTime::currentDateTime(), userId);
    removeSubtree(treeId);
    return Result::ok();
}

DemoNetwork::Result DemoNetwork::postDevice(const QJsonObject &body, int userId)
{
    const int treeId = number(body, "tree_id");
    if (!m_nodes.contains(treeId))
        return Result::fail(QStringLiteral("no such object"));
    Node &node = m_nodes[treeId];
    // The type comes from the node, so the client cannot give a device a type that differs from
    // its object.
    if (node.type < 1 || node.type > 5)
        return Result::fail(QStringLiteral("the object is a folder"));
    // One device per node. A second one would take over the link, and the first would stay in
    // m_devices with no node leading to it.
    if (node.deviceId)
        return Result::fail(QStringLiteral("the object has a device"));
    Device d;
    d.id = m_nextDeviceId++;
    d.treeId = treeId;
    d.type = node.type;
    d.ip = text(body, "ipaddr");
    d.descr = text(body, "descrpt");
    d.stopComm = number(body, "stop_comm") ? 1 : 0;
    d.adminName = text(body, "admin_name");
    d.adminPasswd = text(body, "admin_passwd");
    // The last step before the device is copied into the map, since the made-up data depends on
    // the fields set above.
    initDeviceData(d, node.name);
    node.deviceId = d.id;
    m_devices.insert(d.id, d);
    m_history.recordDevice(EvObjectAdded, d.id, QStringLiteral("Device added: %1 (%2)").arg(node.name, d.ip),
                           QDateTime::currentDateTime(), userId);
    return Result::ok({{QStringLiteral("dev_id"), d.id}});
}

DemoNetwork::Result DemoNetwork::putDevice(int deviceId, const QJsonObject &body, int userId)
{
    Device *d = device(deviceId);
    if (!d)
        return Result::fail(QStringLiteral("no such device"));
    // Each field is taken only when the body has it, so a client can change one without sending
    // the rest. An empty string that was sent is stored.
    if (body.contains(QLatin1String("ipaddr")))
        d->ip = text(body, "ipaddr");
    if (body.contains(QLatin1String("descrpt")))
        d->descr = text(body, "descrpt");
    if (body.contains(QLatin1String("stop_comm"))) {
        d->stopComm = number(body, "stop_comm") ? 1 : 0;
        // Status 3 belongs to a device that was created with polling stopped. When polling starts
        // it becomes 1; another stored status, such as a lost connection, stays.
        if (d->stopComm && d->status == 3)
            d->status = 1;
    }
    if (body.contains(QLatin1String("admin_name")))
        d->adminName = text(body, "admin_name");
    if (body.contains(QLatin1String("admin_passwd")))
        d->adminPasswd = text(body, "admin_passwd");
    m_history.recordDevice(EvObjectChanged, deviceId, QStringLiteral("Device changed"), QDateTime::currentDateTime(),
                           userId);
    return Result::ok();
}

DemoNetwork::Result DemoNetwork::roles(const Request &request, const QStringList &seg,
                                       const Session &session)
{
    // seg: api devices <word> <id> user roles [<user id>]
    const QString word = seg.at(2);
    // dispatch() calls this method only with six or more path parts, so the fixed indexes 2 and 3
    // exist.
    Device *d = device(seg.at(3).toInt());
    const bool get = request.method == QLatin1String("GET");
    if (word != QLatin1String("rk24") && word != QLatin1String("xol"))
        return get ? Result::json(QJsonArray()) : Result::fail(QStringLiteral("unknown device word"));
    if (!d)
        return get ? Result::json(QJsonArray()) : Result::fail(QStringLiteral("no such device"));
    if (get && seg.size() == 6) {
        QJsonArray a;
        // Lists every account, also those without an entry of their own, for which roleOf() fills
        // in the default.
        for (const User &u : m_users)
            a.append(QJsonObject{{QStringLiteral("role"), roleOf(*d, u.id)},
                                 {QStringLiteral("user_id"), u.id},
                                 {QStringLiteral("name"), u.login}});
        return Result::json(a);
    }
    if (request.method == QLatin1String("PUT") && seg.size() == 7) {
        bool ok = false;
        int userId = seg.at(6).toInt(&ok);
        if (!ok)
            return Result::fail(QStringLiteral("bad user id"));
        if (userId == 0)
            userId = session.userId;   // a new device: the creator's own role
        const QJsonObject body = bodyObject(request);
        if (!std::any_of(m_users.cbegin(), m_users.cend(), [userId](const User &u) { return u.id == userId; }))
            return Result::fail(QStringLiteral("no such user"));
        // The administrator's role is fixed by roleOf(), so a change to it is answered with ok but
        // stores nothing.
        if (body.contains(QLatin1String("role")) && userId != AdminUserId) {
            // Keeps the lowest three bits, so a role is always 0 to 7; 12, for example, becomes 4.
            const int role = number(body, "role") & 7;
            d->roles.insert(userId, role);
            // The any_of test above has already found this id, so the result can be used without
            // comparing it with the end.
            const auto user = std::find_if(m_users.cbegin(), m_users.cend(),
                                           [userId](const User &u) { return u.id == userId; });
            m_history.recordDevice(EvRoleChanged, d->id,
                                   QStringLiteral("Role of %1 set to %2").arg(user->login).arg(role),
                                   QDateTime::currentDateTime(), session.userId);
        }
        return Result::ok();
    }
    return get ? Result::json(QJsonArray()) : Result::fail(QStringLiteral("not available in the demo"));
}

// ---------------------------------------------------------------------------
// Device data

QString DemoNetwork::uptime(const Device &device) const
{
    return uptimeText(device.bootTime.secsTo(QDateTime::currentDateTime()));
}

DemoNetwork::Result DemoNetwork::gatewayData(const Device &d, const QString &what) const
{
    if (d.type != 1 && d.type != 3)
        return Result::json(QJsonObject());
    if (what == QLatin1String("e1_ports"))
        return Result::json(QJsonObject{{QStringLiteral("E1"), toArray(d.e1)},
                                        {QStringLiteral("DC"), toArray(d.dc)}});
    // One inner array per row, in the order of the links or cores, with the channel number as the
    // position.
    auto grid = [](const QVector<QVector<int>> &rows) {
        QJsonArray a;
        for (const QVector<int> &row : rows)
            a.append(toArray(row));
        return Result::json(a);
    };
    if (what == QLatin1String("tdm_chans"))
        return grid(d.tdm);
    if (what == QLatin1String("sip_chans"))
        return grid(d.sip);
    const QJsonArray names = QJsonArray::fromStringList(d.linkNames);
    if (what == QLatin1String("tdm_lname"))
        return Result::json(QJsonObject{{QStringLiteral("link_name"), names}});
    // From here on only "params" is left; an unknown word gets an empty array.
    if (what != QLatin1String("params"))
        return Result::json(QJsonArray());

    // Counts the SIP channels in states 1 and 2, and the load, memory and temperatures follow from
    // it, so they move with the traffic. With 50 active channels the load is 4 + 50 % 30 = 24 and
    // the first temperature 44 + 50 % 9 = 49.
    int active = 0;
    for (const QVector<int> &row : d.sip)
        active += int(std::count_if(row.begin(), row.end(), [](int c) { return c == 1 || c == 2; }));
    const int load = 4 + active % 30;
    const int temp = 44 + active % 9;
    return Result::json(QJsonObject{
        {QStringLiteral("uptime"), uptime(d)},
        {QStringLiteral("cpu_load"), QStringLiteral("%1%").arg(load)},
        {QStringLiteral("succs_calls"), double(d.callsOk)},
        {QStringLiteral("norm_calls"), double(d.callsNormal)},
        {QStringLiteral("fail_calls"), double(d.callsFailed)},
        {QStringLiteral("total_mem"), QStringLiteral("512 MB")},
        {QStringLiteral("used_mem"), QStringLiteral("%1 MB").arg(180 + active % 40)},
        {QStringLiteral("total_mem_sd"), QStringLiteral("7.4 GB")},
        {QStringLiteral("used_mem_sd"), QStringLiteral("1.3 GB")},
        {QStringLiteral("mc0_temp"), QStringLiteral("%1C").arg(temp)},
        {QStringLiteral("mc1_temp"), d.type == 1 ? QStringLiteral("%1C").arg(temp - 2) : QString()},
        {QStringLiteral("input_air"), QStringLiteral("%1C").arg(27 + active % 3)},
        {QStringLiteral("cpu_temp"), QStringLiteral("%1C").arg(temp + 3)},
        {QStringLiteral("hw_address"), d.mac},
        {QStringLiteral("fw_vers"), d.type == 1 ? QStringLiteral("4.2.17") : QStringLiteral("1.9.3")},
        {QStringLiteral("eth1"), 1},
        {QStringLiteral("eth2"), d.type == 1 ? 1 : 0},
        {QStringLiteral("ac0"), 3},
        {QStringLiteral("ac1"), d.type == 1 ? 3 : 0},
        {QStringLiteral("link_name"), names},
    });
}

QJsonObject DemoNetwork::xolParamsReply(const Device &d) const
{
    // A copy, so the uptime and the system time go into the reply only. In d.dev they would also
    // become settings that a client may write.
    QJsonObject dev = d.dev;
    dev.insert(QStringLiteral("uptime"), uptime(d));
    dev.insert(QStringLiteral("systime"),
               QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    QJsonObject reply = d.env;
    reply.insert(QStringLiteral("dev"), dev);
    if (d.type == 4) {
        QJsonArray brd;
        for (auto it = d.boards.cbegin(); it != d.boards.cend(); ++it) {
            // Bit 1 is always set, and bit 2 is added when a loop or input of the board is in
            // state 3 or 10 to 13. The seeded boards have only states 0 and 2, so they start with
            // 1.
            int state = 1;
            for (const QJsonValue &v : it.value().value(QLatin1String("stubs")).toArray()) {
                const int s = v.toObject().value(QLatin1String("state")).toInt();
                if (s == 3 || (s >= 10 && s <= 13))
                    state |= 2;
            }
            brd.append(QJsonObject{{QStringLiteral("id"), it.key()},
                                   {QStringLiteral("state"), state},
                                   {QStringLiteral("mode"), 1}});
        }
        reply.insert(QStringLiteral("brd"), brd);
    }
    return reply;
}

DemoNetwork::Result DemoNetwork::xolParams(const Request &request, Device &d, const QString &which, int userId)
{
    if (d.type != 2 && d.type != 4)
        return request.method == QLatin1String("GET") ? Result::json(QJsonObject())
                                                      : Result::fail(QStringLiteral("not an XOL controller"));
    const bool all = which == QLatin1String("all");
    bool isBoard = false;
    const int board = which.toInt(&isBoard);
    // Apart from "all", the path part must be the number of an existing board. Revision 2
    // controllers have no boards, so for them only "all" is answered.
    if (!all && (!isBoard || !d.boards.contains(board)))
        return request.method == QLatin1String("GET") ? Result::json(QJsonObject())
                                                      : Result::fail(QStringLiteral("no such board"));

    if (request.method == QLatin1String("GET"))
        return Result::json(all ? xolParamsReply(d) : d.boards.value(board));
    if (request.method != QLatin1String("PUT"))
        return Result::fail(QStringLiteral("not available in the demo"));

    const QJsonObject body = bodyObject(request);
    const QDateTime now = QDateTime::currentDateTime();
    if (all) {
        // Settings and SNMP communities are taken over; the device's own
        // passwords are not kept by the demo.
        static const QStringList secret = {QStringLiteral("adminPass"), QStringLiteral("userPass"),
                                           QStringLiteral("snmp_autPswd"), QStringLiteral("snmp_privPswd")};
        for (auto it = body.begin(); it != body.end(); ++it) {
            // Clients send the device name as "obj_name", while it is stored under "name".
            const QString key = it.key() == QLatin1String("obj_name") ? QStringLiteral("name") : it.key();
            if (!d.dev.contains(key) || secret.contains(key))
                continue;
            // Strings are cut to MaxText and numbers taken as whole ones. Values of another type,
            // such as a list or null, leave the setting as it was.
            if (it.value().isString())
                d.dev.insert(key, it.value().toString().left(MaxText));
            else if (it.value().isDouble())
                d.dev.insert(key, it.value().toInt());
        }
        if (body.contains(QLatin1String("AuxPowerMode")))
            d.env.insert(QStringLiteral("AuxPowerMode"), number(body, "AuxPowerMode"));
        if (body.contains(QLatin1String("AuxPowerOffDelay")))
            d.env.insert(QStringLiteral("AuxPowerOffDelay"), number(body, "AuxPowerOffDelay"));
        m_history.recordDevice(EvSettingsChanged, d.id, QStringLiteral("Settings changed"), now, userId);
        return Result::ok();
    }

    // Works on a copy of the board that is written back once at the end, after the single values
    // and the three lists are merged.
    QJsonObject reply = d.boards.value(board);
    for (const char *key : {"DIpullup", "StubsPower", "OneWireMode"})
        if (body.contains(QLatin1String(key)))
            reply.insert(QLatin1String(key), number(body, key));
    // Merges one list of the body into the list of the same name. If the body does not have it,
    // there are no changes to go through and the list goes back as it was.
    auto merge = [&reply, &body](const char *key, const QStringList &fields) {
        QJsonArray list = reply.value(QLatin1String(key)).toArray();
        mergeById(list, body.value(QLatin1String(key)).toArray(), fields);
        reply.insert(QLatin1String(key), list);
    };
    // "state" is not in this list, nor "current" in the one for the analog points, so a client
    // cannot overwrite a reading. Outputs do take "state", because a client switches them.
    merge("stubs", {QStringLiteral("name"), QStringLiteral("mode"), QStringLiteral("enbl"),
                    QStringLiteral("trap"), QStringLiteral("do")});
    merge("ai", {QStringLiteral("name"), QStringLiteral("mode"), QStringLiteral("enbl"),
                 QStringLiteral("trap"), QStringLiteral("do"), QStringLiteral("low"),
                 QStringLiteral("high")});
    merge("do", {QStringLiteral("name"), QStringLiteral("mode"), QStringLiteral("state")});
    d.boards.insert(board, reply);
    m_history.recordDevice(EvSettingsChanged, d.id, QStringLiteral("Board %1 settings changed").arg(board), now,
                           userId);
    return Result::ok();
}

DemoNetwork::Result DemoNetwork::xolModules(const Request &request, Device &d, const QString &which, int userId)
{
    // Notes the change and gives the ok answer in one step, so a branch that returns through it
    // cannot forget the log entry.
    auto recorded = [this, &d, userId](const QString &what) {
        m_history.recordDevice(EvModuleChanged, d.id, what, QDateTime::currentDateTime(), userId);
        return Result::ok();
    };
    const QString &m = request.method;
    if (m == QLatin1String("GET"))
        return Result::json(d.type == 4 && which == QLatin1String("all") ? d.modules : QJsonArray());
    if (d.type != 4)
        return Result::fail(QStringLiteral("no CAN bus"));

    const QJsonObject body = bodyObject(request);
    // A negative index means all modules. The function receives the old state and returns the new
    // one, so a caller can change single bits and keep the others.
    auto setState = [&d](int index, const std::function<int(int)> &change) {
        for (int i = 0; i < d.modules.size(); ++i) {
            QJsonObject mod = d.modules.at(i).toObject();
            if (index >= 0 && mod.value(QLatin1String("Index")).toInt() != index)
                continue;
            mod.insert(QStringLiteral("State"), change(mod.value(QLatin1String("State")).toInt()));
            d.modules.replace(i, mod);
        }
    };

    if (which == QLatin1String("all") && m == QLatin1String("POST")) {
        const int action = number(body, "action");
        // Action 1 sets bit 0x80 and action 2 clears it. State 1 becomes 0x81 and then 1 again, so
        // the state below the bit survives the edit mode.
        if (action == 1)
            setState(-1, [](int s) { return s | 0x80; });
        else if (action == 2)
            setState(-1, [](int s) { return s & ~0x80; });
        else
            return Result::fail(QStringLiteral("unknown action"));
        return Result::ok();   // the edit mode of the list is no change of a module
    }

    bool ok = false;
    const int index = which.toInt(&ok);
    // Looks for the module by its "Index" and keeps its position. A path part that is not a number
    // never enters the loop and ends in the refusal.
    int pos = -1;
    for (int i = 0; ok && i < d.modules.size(); ++i)
        if (d.modules.at(i).toObject().value(QLatin1String("Index")).toInt() == index)
            pos = i;
    if (pos < 0)
        return Result::fail(QStringLiteral("no such module"));

    if (m == QLatin1String("POST")) {
        const int action = number(body, "actCan");
        const QString name = d.modules.at(pos).toObject().value(QLatin1String("Name")).toString();
        if (action == 3)
            return recorded(QStringLiteral("CAN module reset: %1").arg(name));   // nothing the list shows changes
        if (action != 4 && action != 5)
            return Result::fail(QStringLiteral("unknown action"));
        // Action 4 moves the module one place up and 5 one place down. At either end there is no
        // neighbour, and the move is refused.
        const int other = action == 4 ? pos - 1 : pos + 1;
        if (other < 0 || other >= d.modules.size())
            return Result::fail(QStringLiteral("cannot move further"));
        QJsonObject a = d.modules.at(pos).toObject();
        QJsonObject b = d.modules.at(other).toObject();
        const QJsonValue ia = a.value(QLatin1String("Index"));
        // The two modules swap both their places and their "Index" values, so the index still
        // equals the position. Moving the module at 1 up gives it index 0 and place 0, and the
        // former first one gets 1 and 1.
        a.insert(QStringLiteral("Index"), b.value(QLatin1String("Index")));
        b.insert(QStringLiteral("Index"), ia);
        d.modules.replace(other, a);
        d.modules.replace(pos, b);
        return recorded(QStringLiteral("CAN module moved %1: %2").arg(action == 4 ? QStringLiteral("up")
                                                                                  : QStringLiteral("down"),
                                                                      name));
    }
    if (m == QLatin1String("PUT")) {
        QJsonObject mod = d.modules.at(pos).toObject();
        if (body.contains(QLatin1String("modName")))
            mod.insert(QStringLiteral("Name"), text(body, "modName"));
        // Limited to the modes 0 to 2, so 9 is stored as 2 and -1 as 0.
        if (body.contains(QLatin1String("modMode")))
            mod.insert(QStringLiteral("Mode"), std::clamp(number(body, "modMode"), 0, 2));
        d.modules.replace(pos, mod);
        return recorded(QStringLiteral("CAN module changed: %1").arg(mod.value(QLatin1String("Name")).toString()));
    }
    return Result::fail(QStringLiteral("not available in the demo"));
}

// ---------------------------------------------------------------------------
// Users

void DemoNetwork::markUsersChanged(int bit)
{
    // Each session collects its own bits until its client asks. They are combined with OR, so a
    // change of accounts (1) and one of sessions (2) are both kept, as 3.
    for (Session &s : m_sessions)
        s.stateBits |= bit;
}

DemoNetwork::Result DemoNetwork::usersState(Session &session)
{
    // Read and cleared together, so each change is reported once to this session. Other sessions
    // keep their bits, and one client's question does not take the news from another.
    const int state = session.stateBits;
    session.stateBits = 0;
    return Result::json(QJsonObject{{QStringLiteral("state"), state}});
}

DemoNetwork::Result DemoNetwork::activeUsers() const
{
    QJsonArray a;
    for (const Session &s : m_sessions)
        a.append(QJsonObject{{QStringLiteral("date_conn"), s.since.toString(DateFormat)},
                             {QStringLiteral("ip_users"), QStringLiteral("n/a")},
                             {QStringLiteral("vers"), s.version},
                             {QStringLiteral("name"), s.name}});
    return Result::json(a);
}

DemoNetwork::Result DemoNetwork::users(const Request &request, const QStringList &seg,
                                       const Session &session)
{
    const QString &m = request.method;
    if (m == QLatin1String("GET") && seg.size() == 2) {
        QJsonArray a;
        for (const User &u : m_users)
            a.append(QJsonObject{{QStringLiteral("user_id"), u.id},
                                 {QStringLiteral("username"), u.login},
                                 {QStringLiteral("password"), QString()},   // never handed out
                                 {QStringLiteral("description"), u.description}});
        return Result::json(a);
    }

    const QJsonObject body = bodyObject(request);
    if (m == QLatin1String("POST") && seg.size() == 2) {
        const QString login = text(body, "username");
        if (login.trimmed().isEmpty())
            return Result::fail(QStringLiteral("empty login"));
        if (m_users.size() >= MaxUsers)
            return Result::fail(QStringLiteral("too many users"));
        // Logins have to stay unique; the comparison is exact, so a difference in case makes
        // another login.
        if (std::any_of(m_users.cbegin(), m_users.cend(), [&login](const User &u) { return u.login == login; }))
            return Result::fail(QStringLiteral("login in use"));
        // The demo signs in one user only; other accounts keep no password.
        m_users.append({m_nextUserId++, login, text(body, "description")});
        m_history.recordUser(EvUserAdded, session.userId, QStringLiteral("User added: %1").arg(login));
        markUsersChanged(1);
        // The account appended above is still the last element, so its id can be read from there.
        return Result::ok({{QStringLiteral("id"), m_users.constLast().id}});
    }

    bool ok = false;
    // `ok` stays false when the path does not have exactly three parts, so every other form ends
    // in the refusal below and the iterator is not used.
    const int userId = seg.size() == 3 ? seg.at(2).toInt(&ok) : 0;
    auto it = std::find_if(m_users.begin(), m_users.end(), [userId](const User &u) { return u.id == userId; });
    if (!ok || it == m_users.end())
        return Result::fail(QStringLiteral("no such user"));

    if (m == QLatin1String("DELETE")) {
        // Sessions belong to the administrator account, so this test also keeps the one account
        // that can sign in.
        if (userId == session.userId)
            return Result::fail(QStringLiteral("the signed-in user stays"));
        // Recorded before the erase, which makes the iterator invalid and takes the login with it.
        m_history.recordUser(EvUserDeleted, session.userId, QStringLiteral("User deleted: %1").arg(it->login));
        m_users.erase(it);
        // Removes the user's entries from all devices, so no roles are left for an id that no
        // account has.
        for (Device &d : m_devices)
            d.roles.remove(userId);
        markUsersChanged(1);
        return Result::ok();
    }
    if (m != QLatin1String("PUT"))
        return Result::fail(QStringLiteral("not available in the demo"));

    // A body with this key is a password change and nothing else: the branch returns in each case
    // and leaves the other fields unread.
    if (body.contains(QLatin1String("oldpasswd"))) {
        // Password change of the signed-in user.
        if (userId != session.userId)
            return Result::fail(QStringLiteral("not your account"));
        // A wrong old password is answered with its own status word, so the client can tell it
        // from the other refusals.
        if (!sameSecret(body.value(QLatin1String("oldpasswd")).toString(), m_password))
            return Result::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("oldpasswd")}});
        const QString fresh = body.value(QLatin1String("newpasswd")).toString();
        // An empty password is refused because sameSecret() never accepts an empty expected value,
        // and nobody could sign in any more.
        if (fresh.isEmpty() || fresh != body.value(QLatin1String("retpasswd")).toString())
            return Result::fail(QStringLiteral("new passwords differ"));
        m_password = fresh;
        return Result::ok();
    }

    const QString login = text(body, "username");
    // A blank login means no change. The comparison with the current one lets a client send its
    // form back unchanged; otherwise the account would find its own login in use.
    if (!login.trimmed().isEmpty() && login != it->login) {
        if (std::any_of(m_users.cbegin(), m_users.cend(), [&login](const User &u) { return u.login == login; }))
            return Result::fail(QStringLiteral("login in use"));
        it->login = login;
        // This login is also the name that login() checks, so m_user has to follow. The open
        // sessions carry a copy of it for the list of active users.
        if (userId == AdminUserId) {
            m_user = login;
            for (Session &s : m_sessions)
                s.name = login;
        }
    }
    if (body.contains(QLatin1String("description")))
        it->description = text(body, "description");
    // An empty or missing password leaves the old one in place. For the other accounts it is
    // ignored, as they cannot sign in.
    if (userId == AdminUserId && !body.value(QLatin1String("password")).toString().isEmpty())
        m_password = body.value(QLatin1String("password")).toString();
    m_history.recordUser(EvUserChanged, session.userId, QStringLiteral("User changed: %1").arg(it->login));
    markUsersChanged(1);
    return Result::ok();
}

// ---------------------------------------------------------------------------
// Alarms

QJsonObject DemoNetwork::alarmRow(const Alarm &a) const
{
    // An invalid date becomes an empty string, so a running alarm has an empty "end_date" and one
    // that nobody took an empty "user_date".
    auto date = [](const QDateTime &t) { return t.isValid() ? t.toString(DateFormat) : QString(); };
    return QJsonObject{{QStringLiteral("alarm_id"), a.id},
                       {QStringLiteral("event_id"), a.eventId},
                       {QStringLiteral("device_id"), a.deviceId},
                       {QStringLiteral("user_id"), a.userId},
                       {QStringLiteral("start_date"), date(a.start)},
                       {QStringLiteral("end_date"), date(a.end)},
                       {QStringLiteral("user_date"), date(a.userDate)},
                       {QStringLiteral("descr"), a.descr},
                       {QStringLiteral("numb"), QString()}};
}

// Filters the archive, where a missing or zero field filters nothing. The time bounds are compared
// with the start of the alarm and include both ends, and the text is searched without regard to
// case.
DemoNetwork::Result DemoNetwork::archive(const QJsonObject &filter) const
{
    const QDateTime from = QDateTime::fromString(text(filter, "from_date_time"), FilterDateFormat);
    const QDateTime to = QDateTime::fromString(text(filter, "to_date_time"), FilterDateFormat);
    const int eventId = number(filter, "event_id");
    const int deviceId = number(filter, "device_id");
    const int userId = number(filter, "user_id");
    const QString descr = text(filter, "descr");
    const int count = number(filter, "count");
    QJsonArray rows;
    for (const Alarm &a : m_archive) {
        if ((from.isValid() && a.start < from) || (to.isValid() && a.start > to)
            || (eventId > 0 && a.eventId != eventId) || (deviceId > 0 && a.deviceId != deviceId)
            || (userId > 0 && a.userId != userId)
            || (!descr.isEmpty() && !a.descr.contains(descr, Qt::CaseInsensitive)))
            continue;
        rows.append(alarmRow(a));
        // Counts the rows that passed the filter. As the archive is newest first, a count of 10
        // gives the ten latest matching alarms and not ten of the first rows.
        if (count > 0 && rows.size() >= count)
            break;
    }
    return Result::json(rows);
}

DemoNetwork::Result DemoNetwork::alarms(const Request &request, const QStringList &seg,
                                        const Session &session)
{
    const bool current = seg.at(1) == QLatin1String("alarms");
    const QString &m = request.method;
    if (current && m == QLatin1String("GET") && seg.size() == 2) {
        QJsonArray rows;
        for (const Alarm &a : m_current)
            rows.append(alarmRow(a));
        return Result::json(rows);
    }
    if (!current && m == QLatin1String("POST") && seg.size() == 2)
        return archive(bodyObject(request));
    // What remains is taking control, which needs PUT and an id or word as the third part.
    // Everything else is answered like an unknown path.
    if (m != QLatin1String("PUT") || seg.size() != 3)
        return m == QLatin1String("GET") ? Result::json(QJsonArray())
                                         : Result::fail(QStringLiteral("not available in the demo"));

    // Taking control: the alarm goes to the signed-in user unless another
    // user holds it already.
    const QDateTime now = QDateTime::currentDateTime();
    // Gives the alarm to the signed-in user and returns the reply. If another user holds it,
    // nothing changes and the reply names the holder. If the same user asks again, the answer is
    // ok and the first control time stays.
    auto take = [this, &session, &now](Alarm &a) -> QJsonObject {
        if (a.userId > 0 && a.userId != session.userId)
            return {{QStringLiteral("status"), QStringLiteral("error")}, {QStringLiteral("user_id"), a.userId}};
        if (a.userId == 0) {
            a.userId = session.userId;
            a.userDate = now;
            m_history.recordDevice(EvAlarmControlled, a.deviceId,
                                   QStringLiteral("Alarm taken under control: %1").arg(a.descr), now, session.userId);
        }
        return {{QStringLiteral("status"), QStringLiteral("ok")}};
    };
    const QJsonObject body = bodyObject(request);
    if (current) {
        const int id = seg.at(2).toInt();
        // Goes by reference, because take() changes the stored alarm itself.
        for (Alarm &a : m_current)
            if (a.id == id)
                return Result::json(take(a));
        return Result::fail(QStringLiteral("no such alarm"));
    }
    // For the archive the ids come as a list in the body, and the third path part is not read.
    // Alarms already held and ids that are not found are passed over, so the answer is ok in any
    // case.
    const QJsonArray range = body.value(QLatin1String("range")).toArray();
    for (const QJsonValue &v : range)
        for (Alarm &a : m_archive)
            if (a.id == v.toInt() && a.userId == 0)
                take(a);
    return Result::ok();
}
