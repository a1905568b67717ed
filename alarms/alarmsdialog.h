#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QRect>
#include <QWidget>

struct accntUser;
struct EventDesc;
struct GatewayDesc;
class QCheckBox;
class QTabWidget;

// Which alarm table an operator action refers to.
enum alarm_tab_t { ALARM_TAB_CURRENT = 0, ALARM_TAB_ARCHIVE = 1 };

// The record kept per row of an alarm table.
struct alarmRec
{
    qint32 alarm_id = 0;
    qint32 user_id = 0;     // the user in control of the alarm, 0 when nobody is
    qint32 device_id = 0;
};

// The alarm window: a top-level widget without parent. This version
// carries its interface towards the main window (request signals, fillers,
// the queries of the status poll, the pause flag and the geometry report)
// and keeps the records of the current alarms without showing tables.
class AlarmsDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AlarmsDialog(QWidget *parent = nullptr);
    ~AlarmsDialog() override;

    // The notifications-paused flag.
    void setNotifDisabled(bool disabled);
    bool isNotifDisabled() const { return m_paused; }

    // Current-tab filters back to "All" and checkBoxConfirm unticked.
    void resetFilterAlarms();
    // Archive dates to two days ago 00:00:00 .. today 23:59:59, then asks
    // for users, event kinds and devices.
    void initArchiveFilter();
    // True when a current alarm has nobody in control (user id 0).
    bool hasUncontrolledAlarms() const;
    bool isConfirmChecked() const;

    // Rebuilds the current (0) or archive (1) rows from a JSON array.
    void addRowView(const QJsonArray &rows, int tab);
    void setUsers(const QList<accntUser *> &users);
    void setEvents(const QList<EventDesc *> &events);
    void setDevices(const QList<GatewayDesc *> &devices);
    void replaceDevices(const QList<GatewayDesc *> &devices);

    QDateTime archiveFrom() const { return m_archiveFrom; }
    QDateTime archiveTo() const { return m_archiveTo; }
    QMap<int, alarmRec> currentRows() const { return m_currentRows; }
    QMap<int, alarmRec> archiveRows() const { return m_archiveRows; }
    QList<GatewayDesc *> devices() const { return m_devices; }
    QCheckBox *checkBoxConfirm() const { return m_confirm; }

signals:
    void sgnGetUsers();
    void sgnGetEvents();
    void sgnGetDevices();
    void sgnGatSync();
    void sgnDisAlarm(int index);
    void sgnGetFilterArchAlarms();
    void sgnGetControl(alarm_tab_t tab);
    void sgnGotoDevice(int deviceId);
    void sgnResizeForm(QRect geometry);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QTabWidget *m_tabs;
    QCheckBox *m_confirm;
    bool m_paused = false;
    QDateTime m_archiveFrom;
    QDateTime m_archiveTo;
    QMap<int, alarmRec> m_currentRows;
    QMap<int, alarmRec> m_archiveRows;
    QList<accntUser *> m_users;
    QList<EventDesc *> m_events;
    QList<GatewayDesc *> m_devices;
};
