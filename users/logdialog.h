#pragma once

#include <QList>
#include <QString>
#include <QWidget>

struct accntUser;
struct EventDesc;
struct GatewayDesc;

// The history window. This version carries its interface towards the main
// window (request signals and fillers) without the four log tables.
class LogDialog : public QWidget
{
    Q_OBJECT
public:
    explicit LogDialog(QWidget *parent = nullptr);
    ~LogDialog() override;

    // One entry of a choice list: an id and its text.
    struct Choice {
        int id = 0;
        QString text;
    };

    // The lists behind the filter choices. Users and devices are copied
    // (id and login, id and name; no password is taken); the event-kind
    // records stay the main window's.
    void setUsers(const QList<accntUser *> &users);
    void setEvents(const QList<EventDesc *> &events);
    void setDevices(const QList<GatewayDesc *> &devices);
    // Empties the four history tables; the users log is enabled again.
    void clearTables();

    void setEnableLogUsers(bool enable) { enableLogUsers = enable; }

    QList<Choice> users() const { return m_users; }
    QList<EventDesc *> events() const { return m_events; }
    QList<Choice> devices() const { return m_devices; }
    int clearCount() const { return m_clearCount; }

    int currentTab = 0;             // the log kind requested last
    bool enableLogUsers = true;

signals:
    void sgnGetUsers();
    void sgnGetEvents();
    void sgnGetFilterLogUsers();
    void sgnGetFilterLogSubscr();
    void sgnGetFilterLogDevices();
    void sgnGetFilterLogCallStat();
    void sgnGetDevices();

private:
    QList<Choice> m_users;
    QList<EventDesc *> m_events;
    QList<Choice> m_devices;
    int m_clearCount = 0;
};
