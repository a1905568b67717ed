#pragma once

#include "eventdesc.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractItemModel;
class QComboBox;
class QDateTimeEdit;
class QJsonArray;
class LogTableModel;
class QTableView;
class RowHeightFitter;
class Ui_LogDialog;
struct accntUser;
struct GatewayDesc;

// The history window: four logs of the REST service (users, devices,
// subscribers, call report), each on a tab with a filter panel above its
// table. It holds no network code: it asks for data with its signals, the
// main window answers through the fillers and reads the filters through
// the getters. Log kinds are the tab indexes: 0 users, 1 devices,
// 2 subscribers, 3 call report.
class LogDialog : public QWidget
{
    Q_OBJECT
public:
    enum LogKind { KindUsers = 0, KindDevices = 1, KindSubscr = 2, KindCallStat = 3, KindCount = 4 };

    explicit LogDialog(QWidget *parent = nullptr);
    ~LogDialog() override;

    // One entry of a choice list: an id and its text.
    struct Choice {
        int id = 0;
        QString text;
    };

    int currentTab = 0;             // the log kind requested last
    bool enableLogUsers = true;     // the users log may be shown

    // --- fillers ----------------------------------------------------------
    // The lists behind the filter choices. Users and devices are copied
    // (id and login, id and name; no password is taken), and so are the
    // event kinds, so the window never refers to the caller's records.
    void setUsers(const QList<accntUser *> &users);
    void setEvents(const QList<EventDesc *> &events);
    void setDevices(const QList<GatewayDesc *> &devices);
    // Fills the table of one log kind from a reply array; any kind ends the
    // busy state of the window.
    void setLogTable(const QJsonArray &rows, int kind);
    // Empties the four tables (titles stay); the users log is enabled again.
    void clearTables();
    void setEnableLogUsers(bool on);
    // Ends the busy state of a tab change without filling a table (the
    // request came back without rows).
    void endBusy();

    // --- filter getters ---------------------------------------------------
    // The id getters give the current item's id: -1 for "All", 0 while the
    // choice holds no item, -1 for a log that has no such choice. Without a
    // tab they read the log requested last (currentTab).
    int getDevId() const { return getDevId(currentTab); }
    int getUserId() const { return getUserId(currentTab); }
    int getEventId() const { return getEventId(currentTab); }
    int getDevId(int tab) const;
    int getUserId(int tab) const;
    int getEventId(int tab) const;
    QString getDescr(int tab) const;
    QString getNumber() const;
    QString getAbonA() const;
    QString getAbonB() const;
    QString getV52Interf() const;
    int getDurFrom() const;
    int getDurTo() const;
    int getV52Port() const;
    // "yyyy-MM-ddTHH:mm:ss"; empty for a tab without dates.
    QString getDateFrom(int tab) const;
    QString getDateTo(int tab) const;

    // --- lookups for the tables -------------------------------------------
    QString getUserName(int id) const;
    // 64-bit, so that an id computed from a reply number never wraps.
    QString getEventName(qint64 id) const;
    QString getDevName(int id) const;

    // --- table building ---------------------------------------------------
    // Places `text` centred at (row, column) unless it is empty; the column
    // counter moves on in either case, so every value keeps its column.
    static void addCellItem(LogTableModel *model, const QString &text, int row, int &column);
    // "[N days ]hh:mm:ss"
    static QString durationToStr(qint64 seconds);
    static QStringList columnTitles(int kind);

    // --- PDF export -------------------------------------------------------
    // Asks for the file name, then prints the table of log `kind` into a
    // PDF (A1 for the call report, A2 for the others).
    void printPdf(int kind);
    // The HTML text printed for a model.
    static QString pdfDocumentText(const QAbstractItemModel *model, const QString &name, const QString &from,
                                   const QString &to, const QDateTime &printTime);
    // Prints `html` to a PDF file; false when the file could not be
    // written, with the reason in *error.
    static bool writePdf(const QString &html, const QString &fileName, QPageSize::PageSizeId pageSize,
                         QString *error = nullptr);

    // --- read by the main window and by tests -----------------------------
    Ui_LogDialog *form() const { return ui; }
    QTableView *table(int kind) const;
    // Fits the rows of a table to their contents as they come into view.
    RowHeightFitter *rowHeights(int kind) const;
    LogTableModel *model(int kind) const;
    QList<Choice> users() const { return m_users; }
    QList<EventDesc> events() const { return m_events; }
    QList<Choice> devices() const { return m_devices; }
    bool isBusy() const { return m_busy; }

signals:
    void sgnGetUsers();
    void sgnGetEvents();
    void sgnGetFilterLogUsers();
    void sgnGetFilterLogSubscr();
    void sgnGetFilterLogDevices();
    void sgnGetFilterLogCallStat();
    void sgnGetDevices();

private slots:
    void on_btnClose_clicked();
    void on_tabWidgetLog_currentChanged(int index);
    void on_lineEditDescUsers_returnPressed();
    void on_lineEditDescDevices_returnPressed();
    void on_lineEditNumSubscr_returnPressed();
    void on_lineEditDescSubscr_returnPressed();
    void on_btnFilter_clicked();
    void on_btnPrint_clicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void emitFilter(int kind);
    void setBusy();
    void fillRow(LogTableModel *model, const QJsonValue &element, int row, int kind) const;
    QComboBox *eventChoice(int tab) const;
    QDateTimeEdit *fromEdit(int tab) const;
    QDateTimeEdit *toEdit(int tab) const;
    QWidget *page(int kind) const;

    Ui_LogDialog *ui = nullptr;
    QList<EventDesc> m_events;
    QList<Choice> m_devices;
    QList<Choice> m_users;
    // The lookups of the tables: the first entry of each id.
    QHash<int, QString> m_userNames;
    QHash<qint64, QString> m_eventNames;
    QHash<int, QString> m_deviceNames;
    LogTableModel *m_models[KindCount] = {};
    RowHeightFitter *m_rowHeights[KindCount] = {};
    bool m_busy = false;
};
