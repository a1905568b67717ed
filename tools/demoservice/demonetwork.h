#pragma once

#include "demohistory.h"
#include "demosubscribers.h"
#include "fakerestserver.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector>

class QTimer;

// A believable supervised network held in memory and served over the REST
// exchange the client speaks: one login, the object tree with gateways, SFP
// converters, XOL controllers of both revisions and ping hosts, device
// states that change with every tick, alarms, users, reference tables and
// the per-device data pages. Objects, devices, roles, users, subscribers,
// controller settings with their SNMP communities, CAN modules and alarm
// control changed by a client are kept until the service ends. The history
// logs record every one of these changes, every alarm raised and ended, and
// the scripted connection losses and E1 port failures with their ends.
//
// attach() installs the dispatcher on a FakeRestServer; tick() advances the
// network by one step (start() runs it from a timer). Every handled request
// is reported once through requestLogged() as "METHOD path outcome", never
// with a body.
class DemoNetwork : public QObject
{
    Q_OBJECT
public:
    // Ticks in one cycle of the scripted events (a host outage with an
    // alarm, an E1 port going down, a converter losing its connection, a
    // loop alarm); the states repeat after each cycle.
    static constexpr int CycleTicks = 120;
    // The session cookie set by a successful login.
    static const QByteArray SessionCookie;
    // The body of every refused login and every request without a valid
    // session.
    static const QByteArray LogoutBody;

    DemoNetwork(const QString &user, const QString &password, QObject *parent = nullptr);
    ~DemoNetwork() override;

    void attach(FakeRestServer *server);
    FakeRestServer::Response handle(const FakeRestServer::Request &request);

    void start(int tickMs);
    void tick();
    int ticks() const { return m_tick; }

    QString acceptedUser() const { return m_user; }
    int deviceCount() const { return m_devices.size(); }

signals:
    void requestLogged(const QString &line);

private:
    struct Node {
        int treeId = 0;
        QString name;
        int type = 0;
        int parent = 0;
        QList<int> children;
        int deviceId = 0;
    };

    struct Device {
        int id = 0;
        int treeId = 0;
        int type = 0;
        QString ip;
        QString descr;
        QString adminName;
        QString adminPasswd;
        int stopComm = 1;
        int status = 1;
        QDateTime bootTime;
        QMap<int, int> roles;               // user id -> role mask
        // Gateways and converters.
        QVector<int> e1;
        QVector<int> dc;
        QVector<QVector<int>> tdm;
        QVector<QVector<int>> sip;
        QStringList linkNames;
        qint64 callsOk = 0;
        qint64 callsNormal = 0;
        qint64 callsFailed = 0;
        QString mac;
        // XOL controllers: the record served under "dev", the revision-2
        // environment (loops, 220 V inputs, climate) or the revision-3
        // boards, and the CAN modules.
        QJsonObject dev;
        QJsonObject env;
        QMap<int, QJsonObject> boards;      // board id -> board reply
        QJsonArray modules;
    };

    struct Alarm {
        int id = 0;
        int eventId = 0;
        int deviceId = 0;
        int userId = 0;
        QDateTime start;
        QDateTime end;
        QDateTime userDate;
        QString descr;
    };

    struct User {
        int id = 0;
        QString login;
        QString description;
    };

    struct Session {
        QByteArray token;
        int userId = 0;
        QString name;
        QString version;
        QDateTime since;
        int stateBits = 0;                  // users_state bits not yet read
    };

    using Request = FakeRestServer::Request;
    using Response = FakeRestServer::Response;
    struct Result;

    // Building the network.
    void buildNetwork();
    int addFolder(const QString &name, int parent);
    int addDevice(const QString &name, int type, int parent, const QString &ip,
                  const QString &descr, int stopComm = 1);
    void initDeviceData(Device &device, const QString &name);
    void seedArchive();
    void seedUsers();

    // Dispatch.
    Result dispatch(const Request &request, const QStringList &seg, Session *session);
    Result login(const Request &request);
    Session *sessionOf(const Request &request);
    Result tree() const;
    Result status() const;
    Result postObject(const QJsonObject &body, int userId);
    Result putObject(int treeId, const QJsonObject &body, int userId);
    Result deleteObject(int treeId, int userId);
    Result postDevice(const QJsonObject &body, int userId);
    Result putDevice(int deviceId, const QJsonObject &body, int userId);
    Result roles(const Request &request, const QStringList &seg, const Session &session);
    Result gatewayData(const Device &device, const QString &what) const;
    Result xolParams(const Request &request, Device &device, const QString &which, int userId);
    Result xolModules(const Request &request, Device &device, const QString &which, int userId);
    Result users(const Request &request, const QStringList &seg, const Session &session);
    Result usersState(Session &session);
    Result activeUsers() const;
    Result alarms(const Request &request, const QStringList &seg, const Session &session);
    Result archive(const QJsonObject &filter) const;

    // Model helpers.
    Device *device(int deviceId);
    void appendTree(QJsonArray &out, int treeId, int preceding) const;
    bool isInSubtree(int treeId, int root) const;
    void removeSubtree(int treeId);
    int roleOf(const Device &device, int userId) const;
    QJsonObject alarmRow(const Alarm &alarm) const;
    void raiseAlarm(int deviceId, int eventId, const QString &descr);
    void endAlarms(int deviceId, int eventId);
    void alarmsChanged();
    void recordSubscriberChange(const DemoSubscribers::Change &change, int deviceId, int userId);
    void markUsersChanged(int bit);
    QJsonObject xolParamsReply(const Device &device) const;
    QString uptime(const Device &device) const;

    // Scripted and random changes.
    void toggleChannels(Device &device);
    void driftClimate(Device &device);
    void setLoopAlarm(Device &device, bool alarm);

    QString m_user;
    QString m_password;
    QMap<int, Node> m_nodes;
    QMap<int, Device> m_devices;
    QList<Alarm> m_current;
    QList<Alarm> m_archive;
    QList<User> m_users;
    QList<Session> m_sessions;
    int m_nextTreeId = 1;
    int m_nextDeviceId = 101;
    int m_nextAlarmId = 1;
    int m_nextUserId = 2;
    quint32 m_alarmHash = 0;
    quint32 m_alarmSerial = 0;
    int m_tick = 0;
    QRandomGenerator m_random;
    QTimer *m_timer = nullptr;
    QPointer<FakeRestServer> m_server;
    DemoHistory m_history;                  // the history logs
    DemoSubscribers m_subscribers;          // the gateways' SIP/V5.2 subscribers

    // The devices the scripted events act on.
    int m_flakyHost = 0;
    int m_flakyConverter = 0;
    int m_loopXol = 0;
    int m_e1Gateway = 0;
};
