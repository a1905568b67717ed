#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QRect>
#include <QString>
#include <QVector>
#include <QWidget>

struct accntUser;
struct EventDesc;
struct GatewayDesc;
class QCheckBox;
class QKeyEvent;
class AlarmTableModel;
class multipleFilterProxyModel;
class myTableView;
class Ui_AlarmsDialog;

// Which alarm table an operator action refers to.
enum alarm_tab_t { ALARM_TAB_CURRENT = 0, ALARM_TAB_ARCHIVE = 1 };

// The record kept per row of an alarm table.
struct alarmRec
{
    qint32 alarm_id = 0;
    qint32 user_id = 0;     // the user in control of the alarm, 0 when nobody is
    qint32 device_id = 0;
};

// The operator's alarm window: a top-level widget without parent with the
// tabs "Current" (the alarms the service reports as current, filtered by
// column) and "Archive" (a filtered query of past alarms). It holds no
// network code: every request is a signal that the main window answers,
// and the main window hands the replies back (addRowView, setUsers,
// setEvents, setDevices).
class AlarmsDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AlarmsDialog(QWidget *parent = nullptr);
    ~AlarmsDialog() override;

    // Rebuilds the current (0) or archive (1) table from a JSON array of
    // alarm rows; any other tab does nothing.
    void addRowView(const QJsonArray &rows, int tab);
    // Refill the combos of both tabs and keep the lists (not owned).
    void setUsers(const QList<accntUser *> &users);
    // Alarm cells shown as "<undef>" take the names of kinds the new list holds.
    void setEvents(const QList<EventDesc *> &events);
    // The devices are copied (id, name, type): no descriptor is kept, so a
    // tree reload or logout cannot leave the window with dangling nodes.
    void setDevices(const QList<GatewayDesc *> &devices);
    // Takes the copy again without touching the combos. Device cells shown
    // as "<undef>" take the names of devices the new list holds.
    void replaceDevices(const QList<GatewayDesc *> &devices);

    // Archive dates to two days ago 00:00:00 .. today 23:59:59, then asks
    // for users, event kinds and devices.
    void initArchiveFilter();
    // Current-tab filters back to "All", description emptied, the confirm
    // box unticked.
    void resetFilterAlarms();
    // True when a current alarm has nobody in control (user id 0).
    bool hasUncontrolledAlarms() const;
    bool isConfirmChecked() const;

    // The notifications-paused flag (the pause ended or was set elsewhere);
    // at the end of a pause the combo goes back to "none".
    void setNotifDisabled(bool disabled);
    // Shows the pause in force (index of the pause combo, 0 for none)
    // without choosing it again.
    void showPause(int index);
    // Empties both tables and forgets the chosen alarms (at logout).
    void clearAlarms();
    bool isNotifDisabled() const { return m_paused; }

    // The archive query's filter values; they depend on the tab the
    // filters refer to (the tab last selected or filtered).
    int getEventIdFilter() const;
    int getDeviceIdFilter() const;
    int getUserIdFilter() const;
    int getRowLimit() const;
    QString getFromDateFilter() const;
    QString getToDateFilter() const;
    QString getDescFilter() const;

    // Column 0 of each selected archive row; empty when none is selected.
    QModelIndexList getSelectedArchRows() const;
    // Current tab: the row's alarm id. Archive: -2 when somebody controls
    // the row's alarm, else its alarm id. -1 for any other tab. A row
    // without a record reads as an all-zero record.
    int getAlarmId(alarm_tab_t tab, int row) const;
    // The alarm that "Control" acts on: the one last selected in that table.
    int selectedAlarm(alarm_tab_t tab) const;
    int selectedRow(alarm_tab_t tab) const;
    // The selected current alarm while its row is in the table and shown
    // through the filters; 0 when it has ended or a filter hides it.
    int shownSelectedAlarm() const;
    // Login of the user, "<undef>" when unknown.
    QString getUserName(int id) const;
    // Name of the device with that device id, empty for 0, "<undef>" when unknown.
    QString getDeviceName(int id) const;
    // Description of the event kind, "<undef>" when unknown.
    QString getEventName(int id) const;

    // For the main window and the tests.
    Ui_AlarmsDialog *form() const { return ui; }
    myTableView *currentTable() const;
    myTableView *archiveTable() const;
    multipleFilterProxyModel *currentFilter() const { return m_filter; }
    AlarmTableModel *currentModel() const { return m_currentModel; }
    AlarmTableModel *archiveModel() const { return m_archiveModel; }
    QDateTime archiveFrom() const;
    QDateTime archiveTo() const;
    QMap<int, alarmRec> currentRows() const { return m_currentRows; }
    QMap<int, alarmRec> archiveRows() const { return m_archiveRows; }
    QVector<int> uncontrolledArchiveIds() const { return m_uncontrolledArch; }
    QCheckBox *checkBoxConfirm() const;
    int selectedDeviceType() const { return m_devType; }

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

public slots:
    void sltKeyPressed(QKeyEvent *event, QModelIndex index);

private slots:
    // Bound to the form by name.
    void on_btnResetFilterAlarms_clicked();
    void on_btnAcceptAlarms_clicked();
    void on_btnControlArchive_clicked();
    void on_tableViewAlarms_clicked(const QModelIndex &index);
    void on_tableViewArchive_clicked(const QModelIndex &index);
    void on_tableViewAlarms_doubleClicked(const QModelIndex &index);
    void on_btnGoto_pressed();
    void on_comboBoxEventAlarms_currentIndexChanged(const QString &text);
    void on_comboBoxUserCurr_currentIndexChanged(const QString &text);
    void on_lineEditDescAlarms_textChanged(const QString &text);
    void on_lineEditDescAlarms_returnPressed();
    void on_comboBoxDeviceAlarms_currentIndexChanged(const QString &text);
    void on_comboBoxDeviceArchive_currentIndexChanged(const QString &text);
    void on_tabWidgetAlarms_currentChanged(int index);
    void on_btnFilterArchive_clicked();
    void on_comboBox_DisTimer_currentIndexChanged(int index);

protected:
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Filtered columns of the current table.
    enum FilterColumn { ColDevice = 1, ColEvent = 2, ColUser = 3, ColDesc = 5 };
    static constexpr int FilteredColumns = 6;

    // The current-table filter of one column: "All" (and an empty text)
    // clears it. A combo's text (literal) keeps the rows whose cell holds
    // exactly that text; the typed description keeps rows holding it as a
    // whole word, with the meaning of regular-expression characters.
    void applyFilters(int col, const QString &text, bool literal = true);
    void onDeviceComboChanged(const QString &text);
    // DeviceType of the device with that id (-1 when none), after the main
    // window has synchronised the device list.
    int getDeviceType(int id);
    // The model row behind an index of the current table's view.
    int currentModelRow(const QModelIndex &viewIndex) const;
    // Makes a model row of the current table the one "Control" and "Goto"
    // act on.
    void selectCurrentRow(int row);
    // After a rebuild: the selected alarm's row becomes the current one.
    void restoreCurrentSelection(int builtRows);
    alarmRec recordAt(const QMap<int, alarmRec> &rows, int row) const;
    // The names of device, event kind and user ids while a reply is built:
    // the lists are read once, each id is then a hash look-up.
    class NameLookup;
    void fillEventCombos();
    // A device or alarm cell that reads "<undef>" because its device or
    // kind was not in the window's list when the table was built (the
    // tree not loaded yet, the kinds not come): it is named when a list
    // that holds it comes, without a reload of the alarm lists.
    enum class NamedBy { Device, Event };
    struct UnnamedCell
    {
        int row;
        int column;
        int id;
        NamedBy list;
    };
    QVector<UnnamedCell> m_unnamedCells[2];   // by table (alarm_tab_t)
    void nameUnnamedCells();
    void resizeCurrentRows();

    int m_selCurrAlarm = 0;
    int m_selCurrRow = -1;
    int m_selArchAlarm = 0;
    int m_selArchRow = -1;
    QVector<int> m_uncontrolledArch;
    multipleFilterProxyModel *m_filter = nullptr;
    bool m_paused = false;
    Ui_AlarmsDialog *ui;
    int m_filterTab = 0;
    int m_devType = -1;
    QList<EventDesc *> m_events;
    // What the look-ups need of each device.
    struct DeviceEntry
    {
        int id;
        int type;
        QString name;
    };
    QVector<DeviceEntry> m_devices;
    QList<accntUser *> m_users;
    QMap<int, alarmRec> m_currentRows;
    QMap<int, alarmRec> m_archiveRows;

    AlarmTableModel *m_currentModel = nullptr;
    AlarmTableModel *m_archiveModel = nullptr;
    bool m_shownOnce = false;
    int m_formMinimumWidth = 0;             // the form's own minimum width
    // The window's minimum width: the form's, or what both filter rows
    // need when that is more.
    void fitWidthToFilters();
};
