#pragma once

#include <QHash>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QRegExp>
#include <QSet>
#include <QVector>
#include <QWidget>
#include <array>

class AddSubscibers;
class EditDelegate;
class GatewayRefTables;
class QComboBox;
class QKeyEvent;
class QMenu;
#include <QMessageBox>
class QMouseEvent;
class Ui_SIPSubscrib;
struct sipSbscrb;

// The window in which the operator works on the SIP/V5.2 local subscribers
// of one digital VoIP gateway: the table with its column filters, counters
// and header sort, and Add, Edit, Delete and Reload. It holds no network
// code: each action ends in a signal that the gateway page turns into REST
// requests, and the page's commit takes its work from the lists below one
// row at a time. While a subscriber is edited or deleted its id stands in
// the lock list, which the status poll sends to the service; the answer
// comes back through setWaitLock() and showLockSubscr().
class SIPSubscrib : public QWidget
{
    Q_OBJECT
public:
    static constexpr int Columns = 15;
    static constexpr int Filters = 8;
    static constexpr int IdColumn = 14;         // hidden phones_id: the key to a record
    static constexpr int KeyRole = Qt::UserRole; // the record's key in the id cell
    static constexpr int MaxDelete = 20;        // rows one Delete takes at most
    static constexpr int FilterResetDelayMs = 500;
    // The pause before the filters are reset after the window is shown
    // (FilterResetDelayMs unless a test shortens it).
    void setFilterResetDelayMs(int ms) { m_filterResetDelayMs = ms; }

    explicit SIPSubscrib(QWidget *parent = nullptr);
    ~SIPSubscrib() override;

    // --- window (controls, lock, records) --------------------------------------------
    // Takes effect at the next enableControl().
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly; }
    void enableControl(bool on);
    void setflgLoad(bool on);
    bool isLoaded() const { return flgLoad; }
    void clearSIPSubscrib();
    void resize_table();
    // Hands the record list and both reference tables to the dialog.
    void setAddFormData();
    // Loads a new record into the dialog, without pending lock.
    void addFormSIPSubscrib(sipSbscrb *record);
    void setFlgLast(bool last, qint64 phId);
    bool getFlgLast(qint64 *phId) const;
    void gotoRow();
    void gotoLastRow();
    void setToRow(int row);
    // The record shown in the row (by the key in its id cell); the record
    // takes the row as its table row.
    sipSbscrb *searchSubscrib(int row);
    sipSbscrb *findSubscrPhId(qint64 phId) const;
    sipSbscrb *findSubscrKey(quint64 key) const;
    // The records by phones_id (the first of listSubscr with an id, as
    // findSubscrPhId finds it) and by key: for a reply that looks up many.
    QHash<qint64, sipSbscrb *> recordsByPhId() const;
    QHash<quint64, sipSbscrb *> recordsByKey() const;
    // The table row that shows the record; -1 when none does.
    int rowOfSubscr(const sipSbscrb *record) const;
    // The first row that shows each key: rowOfSubscr() for many records.
    QHash<quint64, int> rowsByKey() const;
    // The oldest queued change; *last tells whether it was the only one
    // left. *record is null when that subscriber has left the list since.
    bool getChange(sipSbscrb **record, bool *last);
    // The newest queued deletion; *record as for getChange().
    bool getDelete(sipSbscrb **record);
    void delRowTable(sipSbscrb *record);
    // The lock reply: false ends the wait of the dialog and of the delete
    // question.
    void setWaitLock(bool wait);
    bool isWaitingLock() const;
    // Another user holds the subscriber with that id.
    void showLockSubscr(qint64 phId);

    // --- table, filters and sorting -----------------------------------------------------
    // While a batch is open (a list, a registration refresh, a sort), the
    // columns are measured and the rows placed once when it ends instead
    // of after every cell. Batches nest; the outermost one counts.
    class Batch
    {
    public:
        explicit Batch(SIPSubscrib *window);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        QPointer<SIPSubscrib> m_window;
    };
    // Appends the record's row; its index, or -1 without record.
    int addColumnSIPSubscrib(sipSbscrb *record);
    // addColumnSIPSubscrib() for every record of a list load, the rows made
    // at once; each record takes its row.
    void addSubscriberRows(const QVector<sipSbscrb *> &records);
    // Writes the record into the cells of an existing row.
    void showSubscrRow(int row, const sipSbscrb *record);
    void ChangeRegSIPSubscrib(sipSbscrb *record);
    void applyFilter();
    void resortTable();
    void resetFilter();
    void resizeFilter();
    // Refills one choice list: 1 dial plans, 2 V5.2 interfaces, 3 V5.2
    // CIDs; without a combo box the one of the filter row.
    void fillComboBox(int kind, QComboBox *combo = nullptr);
    void fillAllCombo();
    // A click on a header section: sort by that column in the header's
    // indicator order.
    void headerSort(int column);

    int subscriberCount() const { return cntSubscr; }
    int registeredCount() const { return cntReg; }
    int unregisteredCount() const { return cntUnreg; }
    int filterBits() const { return filterMask; }
    QString filterPattern(int filter) const;
    int sortedColumn() const { return sortColumn; }
    Ui_SIPSubscrib *form() const { return ui; }
    AddSubscibers *addDialog() const { return addSubscr; }
    QMessageBox *deleteQuestion() const { return msgBoxDel; }
    QMenu *tableMenu() const { return contextMenu; }

    // Read and written directly by the gateway page and the status poll.
    GatewayRefTables *sipSubs = nullptr;    // this gateway's tables, not owned
    GatewayRefTables *constSubs = nullptr;  // the program-wide tables, not owned
    QList<sipSbscrb *> listSubscr;          // the gateway's records, owned by the page
    // The work lists name records by their key, never by table row: rows
    // move with every sort, registration refresh and removal.
    QList<quint64> listChgKey;              // subscribers to send, oldest first
    QList<qint64> listPhId;                 // ids being edited or deleted: the lock list
    QList<quint64> listDelKey;              // subscribers to delete
    bool flgDel = false;                    // deletions are being committed
    bool flgAdd = false;                    // an Add is under way

public slots:
    void sltKeyPressed(QKeyEvent *event, QModelIndex index);
    void sltMousePressed(QMouseEvent *event);
    void sltButtonAdd();
    void detectCellSelection(int curr_row, int curr_col, int prev_row, int prev_col);
    // Asks first when changes or deletions are pending, then asks the
    // gateway page to load the list again.
    void sltButtonReload();
    void sltButtonDel();
    void sltButtonClose();
    void sltButtonEdit();

signals:
    void sgnSaveSnd();
    void sgnSaveDel();
    void sgnSaveAdd(int row);
    void sgnSIPSubscrReload();
    void sgnClose();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void on_lineEditNumber_textChanged(const QString &text);
    void on_comboBoxDialplan_currentIndexChanged(const QString &text);
    void on_checkBoxReg_stateChanged(int state);
    void on_lineEditSIPip_textChanged(const QString &text);
    void on_lineEditSIPport_textChanged(const QString &text);
    void on_comboBoxV52Int_currentIndexChanged(const QString &text);
    void on_lineEditV52Port_textChanged(const QString &text);
    void on_comboBoxV52CID_currentIndexChanged(const QString &text);
    void on_pushButtonFilterReset_clicked();
    void on_tableWidgetSubscr_cellDoubleClicked(int row, int column);

private:
    // Filter i takes `pattern` (regular-expression characters keep their
    // meaning), is marked active and the rows are tested again.
    void setFilter(int filter, const QString &pattern);
    bool rowPasses(int row) const;
    // The selected rows the operator can see, each once, in selection order.
    QList<int> visibleSelectedRows() const;
    // Selects the record's row and gives the table the focus.
    void selectSubscr(quint64 key);
    // Selects the row, gives the table the focus and centres the row; not
    // while the window is hidden or inactive.
    void goToTableRow(int row);
    // Every row's record takes the row it is shown in.
    void renumberRows();
    void beginBatch();
    void endBatch();
    // True when every row shows one line of text in the table's font, so
    // that all of them are as high as one of them: no text of the rows
    // shown since the table was last emptied has a line break, none that
    // could wrap (a blank, a dash) is wider than its column, and no cell
    // has a font of its own.
    bool rowsAreAlike() const;
    // Notes what rowsAreAlike() needs of a text shown in the column.
    void noteCellText(int column, const QString &text);
    void showCounters();
    QList<QWidget *> filterWidgets() const;
    // Puts the filters into a strip that scrolls sideways with the table.
    void makeFilterStrip();
    // True when nothing is pending, or the operator agrees to drop it
    // (and the window still exists).
    bool mayDiscardChanges(const QString &text);

    QPointer<QMessageBox> msgBoxDel;
    QMenu *contextMenu;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    bool flgLoad = false;
    bool flgLast = false;
    qint64 phIdLast = 0;
    int cntSubscr = 0;
    int cntReg = 0;
    int cntUnreg = 0;
    EditDelegate *editDelegate;
    std::array<QRegExp, Filters> rxFilter;
    int filterMask = 0;
    Ui_SIPSubscrib *ui;
    AddSubscibers *addSubscr;
    bool readOnly = true;
    bool m_rowsUneven = false;
    std::array<QSet<QString>, Columns> m_wrappable;
    int m_batchDepth = 0;
    bool m_filterResizePending = false;
    QWidget *m_filterRow = nullptr;         // the filters, in the strip
    int m_filterResetDelayMs = FilterResetDelayMs;
};
