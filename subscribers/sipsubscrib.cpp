// The subscriber window: construction, the operator's actions (Add, Edit,
// Delete, Reload, Close), the lock answers and the row bookkeeping that
// the gateway page's load and commit use.

#include "sipsubscrib.h"
#include "clientlog.h"
#include "tabkeyremap.h"
#include "ui_SIPSubscrib.h"

#include "addsubscibers.h"
#include "dialogrunner.h"
#include "editdelegate.h"
#include "sipsbscrb.h"
#include "subscrbox.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

// Builds the window around one reusable dialog and leaves it disabled and read-only. The controls
// open with setflgLoad(true), and the editing buttons only if setReadOnly(false) came before it.
SIPSubscrib::SIPSubscrib(QWidget *parent)
    : QWidget(parent),
      contextMenu(nullptr),
      editDelegate(nullptr),
      ui(new Ui_SIPSubscrib),
      addSubscr(nullptr)
{
    ui->setupUi(this);

    MyTableWidget *table = ui->tableWidgetSubscr;
    for (int c = 0; c < IdColumn; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->setColumnHidden(8, true);
    table->setColumnHidden(9, true);
    // The hidden cell of this column is the row's identity: its text is the phones_id and its
    // KeyRole data the record's key. Every look-up from a row to a record starts here.
    table->setColumnHidden(IdColumn, true);
    QPalette pal = table->palette();
    // Keeps the selected row clearly coloured while another window, such as the dialog, has the
    // focus.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, QColor(51, 153, 255));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::AlternateBase, QColor(225, 225, 225));
    }
    table->setPalette(pal);

    // Add and Edit share this one dialog, so currentSubscriber and getRow speak of the record
    // loaded last, whichever action loaded it.
    addSubscr = new AddSubscibers(this);
    addSubscr->setWindowFlags(addSubscr->windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, &SIPSubscrib::headerSort);
    connect(table, &QTableWidget::currentCellChanged, this, &SIPSubscrib::detectCellSelection);
    connect(table, &MyTableWidget::sgnMousePressed, this, &SIPSubscrib::sltMousePressed);
    connect(table, &MyTableWidget::sgnKeyPressed, this, &SIPSubscrib::sltKeyPressed);

    makeFilterStrip();

    setflgLoad(false);
    enableControl(false);
    flgDel = false;
    readOnly = true;
    cntSubscr = cntReg = cntUnreg = 0;
    setWindowIcon(QIcon(QStringLiteral(":/resource/icons8-subscribers.png")));

    editDelegate = new EditDelegate(this);
    table->setItemDelegate(editDelegate);

    flgLast = false;
    phIdLast = 0;
    ui->btnLock->hide();
    ui->pushButton_save->hide();

    contextMenu = new QMenu(this);
    // QT_TR_NOOP only marks the texts for translation; tr() in the loop looks them up when each
    // action is made.
    const struct {
        const char *text;
        void (SIPSubscrib::*slot)();
    } entries[] = {{QT_TR_NOOP("Add+"), &SIPSubscrib::sltButtonAdd},
                   {QT_TR_NOOP("Edit"), &SIPSubscrib::sltButtonEdit},
                   {QT_TR_NOOP("Delete"), &SIPSubscrib::sltButtonDel},
                   {QT_TR_NOOP("Reload"), &SIPSubscrib::sltButtonReload}};
    for (const auto &entry : entries) {
        auto *action = new QAction(tr(entry.text), this);
        connect(action, &QAction::triggered, this, entry.slot);
        contextMenu->addAction(action);
    }
}

void SIPSubscrib::makeFilterStrip()
{
    // The filters stand over their columns also while the table is scrolled
    // sideways. Made inside the window, the widgets keep their tab order.
    auto *strip = new QScrollArea(ui->frameFilter);
    strip->setObjectName(QStringLiteral("filterStrip"));
    strip->setFrameShape(QFrame::NoFrame);
    // The strip shows no bars of its own; the connection at the end of this method moves it along
    // with the table.
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setWidgetResizable(true);
    m_filterRow = new QWidget(strip);
    auto *row = new QHBoxLayout(m_filterRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (QWidget *filter : filterWidgets()) {
        ui->horizontalLayout->removeWidget(filter);
        // Adding a filter to this layout also makes m_filterRow its parent, so it scrolls with the
        // row.
        row->addWidget(filter);
    }
    row->addStretch(1);
    strip->setWidget(m_filterRow);
    strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Measured once all filters are in the row; taken earlier, the hint would miss their height.
    strip->setFixedHeight(m_filterRow->sizeHint().height());
    // The strip takes the room between the filters and the reset button.
    ui->horizontalLayout->removeItem(ui->horizontalSpacer);
    // removeItem hands the spacer back to the caller, hence the delete; the pointer is cleared
    // because ui lives on.
    delete ui->horizontalSpacer;
    ui->horizontalSpacer = nullptr;
    ui->horizontalLayout->insertWidget(0, strip, 1);
    // The reset button is as wide as its text in every language.
    QPushButton *reset = ui->pushButtonFilterReset;
    // The 16 pixels leave room around the text: a text 70 pixels wide gives a button of 86, unless
    // the form's minimum width is larger.
    reset->setFixedWidth(qMax(reset->minimumWidth(), reset->fontMetrics().horizontalAdvance(reset->text()) + 16));
    // The table scrolls by whole columns: the strip follows the header's
    // offset in pixels.
    QHeaderView *header = ui->tableWidgetSubscr->horizontalHeader();
    // The strip is the connection's context, so the lambda is dropped with it and never runs on a
    // deleted strip.
    connect(ui->tableWidgetSubscr->horizontalScrollBar(), &QScrollBar::valueChanged, strip,
            [strip, header] { strip->horizontalScrollBar()->setValue(header->offset()); });
}

SIPSubscrib::~SIPSubscrib()
{
    // The records belong to the gateway page; the dialog, the menu and the
    // kept question box go with the window as its children.
    delete ui;
}

// Changes no button by itself: the next enableControl applies it. The add, edit and delete slots
// test readOnly too, which covers the context menu and the keys.
void SIPSubscrib::setReadOnly(bool ro)
{
    qCDebug(lcXolClient) << "setReadOnly" << (ro ? "true" : "false");
    readOnly = ro;
}

void SIPSubscrib::enableControl(bool on)
{
    qCDebug(lcXolClient) << "enableControl" << on;
    ui->tableWidgetSubscr->setEnabled(on);
    ui->frameFilter->setEnabled(on);
    // Read-only turns off just the four buttons that change something; browsing, filters, Reload
    // and Close follow the on state alone.
    const bool edit = on && !readOnly;
    ui->pushButton_add->setEnabled(edit);
    ui->pushButton_edit->setEnabled(edit);
    ui->pushButton_del->setEnabled(edit);
    ui->pushButton_save->setEnabled(edit);
    ui->pushButton_reload->setEnabled(on);
    ui->pushButton_close->setEnabled(on);
    setCursor(on ? Qt::ArrowCursor : Qt::WaitCursor);
}

void SIPSubscrib::setflgLoad(bool on)
{
    qCDebug(lcXolClient) << "setflgLoad" << on;
    flgLoad = on;
    // During a deletion the controls are left as they are; otherwise each row that delRowTable
    // removes would open the window in the middle of the batch.
    if (!flgDel)
        enableControl(on);
    if (on)
        showCounters();
}

void SIPSubscrib::showCounters()
{
    ui->labelSubcrCnt->setText(
        tr("  Subscribers: %1, Reg: %2, Unreg: %3").arg(cntSubscr).arg(cntReg).arg(cntUnreg));
}

// Drops the rows and what rowsAreAlike knows about their fonts and long texts, so the next fill is
// judged afresh. The records stay in listSubscr.
void SIPSubscrib::clearSIPSubscrib()
{
    qCDebug(lcXolClient) << "clearSIPSubscrib";
    ui->tableWidgetSubscr->setRowCount(0);
    cntSubscr = 0;
    m_rowsUneven = false;
    for (QSet<QString> &texts : m_wrappable)
        texts.clear();
}

void SIPSubscrib::resize_table()
{
    qCDebug(lcXolClient) << "resize_table";
    MyTableWidget *table = ui->tableWidgetSubscr;
    if (table->rowCount() == 0)
        return;
    // Measuring every row costs a text layout per cell; rows of one line
    // in the table's font all take the height of one of them.
    int sample = -1;
    for (int row = 0; row < table->rowCount() && sample < 0; ++row) {
        if (!table->isRowHidden(row))
            sample = row;
    }
    // The filters hide every row, so there is nothing to measure.
    if (sample < 0)
        return;
    // A bold row or a wrapped text can be higher than the sample, so then each row has to be
    // measured.
    if (!rowsAreAlike()) {
        table->resizeRowsToContents();
        return;
    }
    table->resizeRowToContents(sample);
    // Every row shown takes it; hidden rows keep theirs, as when measured.
    table->verticalHeader()->setDefaultSectionSize(table->rowHeight(sample));
}

// Tells whether the height of one row fits all. It is false once a row has a font of its own, or
// when a text in m_wrappable is too wide for its column and would wrap.
bool SIPSubscrib::rowsAreAlike() const
{
    if (m_rowsUneven)
        return false;
    const MyTableWidget *table = ui->tableWidgetSubscr;
    const QFontMetrics metrics(table->font());
    // Room on both sides of a cell's text. With a focus margin of 2 this is 2 * (2 + 1) = 6, so a
    // text of 95 pixels does not fit a column of 100.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
    for (int c = 0; c < Columns; ++c) {
        // A hidden column reports a width of 0, so every text in it would seem to wrap though it
        // adds nothing to the height.
        if (table->isColumnHidden(c))
            continue;
        const int width = table->columnWidth(c);
        for (const QString &text : m_wrappable[std::size_t(c)]) {
            if (metrics.horizontalAdvance(text) + margins > width)
                return false;
        }
    }
    return true;
}

void SIPSubscrib::setAddFormData()
{
    if (!addSubscr) {
        qCDebug(lcXolClient) << "addSubscr = NULL";
        return;
    }
    // The dialog gets the address of the list, so it sees records added or removed later; the two
    // table pointers are passed as they are now.
    addSubscr->setLists(&listSubscr, sipSubs, constSubs);
}

void SIPSubscrib::addFormSIPSubscrib(sipSbscrb *record)
{
    if (!record) {
        qCritical() << "addFormSIPSubscrib" << "p_sbscrb = 0";
        return;
    }
    // No lock is pending here, so the fields are usable at once; sltButtonEdit loads its record
    // with the lock pending.
    addSubscr->setSubscriber(record, false);
}

// Notes which row to return to after a commit or reload: true with id 0 after an add, whose id is
// not known yet, or false with the phones_id after an edit or reload. detectCellSelection also
// updates the id as the current row moves.
void SIPSubscrib::setFlgLast(bool last, qint64 phId)
{
    qCDebug(lcXolClient) << "setFlgLast" << last;
    flgLast = last;
    phIdLast = phId;
}

bool SIPSubscrib::getFlgLast(qint64 *phId) const
{
    qCDebug(lcXolClient) << "getFlgLast";
    if (phId)
        *phId = phIdLast;
    return flgLast;
}

void SIPSubscrib::goToTableRow(int row)
{
    // A load that ends while the operator works in another window leaves focus and selection
    // alone.
    if (!isActiveWindow() || isHidden()) {
        qCDebug(lcXolClient) << "\tnot active or hidden row:" << row;
        return;
    }
    MyTableWidget *table = ui->tableWidgetSubscr;
    table->setFocus();
    table->selectRow(row);
    // selectRow has just moved the current index, so the scroll has to come after it.
    table->scrollTo(table->currentIndex(), QAbstractItemView::PositionAtCenter);
    qCDebug(lcXolClient) << "\tsetFocus selectRow:" << row << "scrollTo:" << table->currentRow();
}

void SIPSubscrib::gotoRow()
{
    qCDebug(lcXolClient) << "gotoRow";
    const sipSbscrb *record = findSubscrPhId(phIdLast);
    // A subscriber no longer in the list sends the selection to the first row.
    const int row = record && record->row >= 0 ? record->row : 0;
    if (ui->tableWidgetSubscr->rowCount() == 0)
        return;
    goToTableRow(row);
}

void SIPSubscrib::gotoLastRow()
{
    qCDebug(lcXolClient) << "gotoLastRow";
    const int row = ui->tableWidgetSubscr->rowCount() - 1;
    if (row < 0)
        return;
    goToTableRow(row);
}

// Makes a row stand out in bold blue, except for column 1, then selects it and scrolls it into
// view.
void SIPSubscrib::setToRow(int row)
{
    qCDebug(lcXolClient) << "setToRow";
    MyTableWidget *table = ui->tableWidgetSubscr;
    m_rowsUneven = true;    // a font of its own
    for (int c = 0; c < table->columnCount(); ++c) {
        if (c == 1)
            continue;
        if (QTableWidgetItem *item = table->item(row, c)) {
            QFont font = item->font();
            // 75 is the bold weight on the Qt 5 scale.
            font.setWeight(75);
            item->setFont(font);
            item->setForeground(Qt::blue);
        }
    }
    table->selectRow(row);
    table->setFocus();
    table->scrollTo(table->currentIndex(), QAbstractItemView::EnsureVisible);
}

// Resolves a table row to its record and stores the row in the record, which delRowTable and
// gotoRow read later. A row of -1, as currentRow gives when nothing is current, has no cell and
// yields null.
sipSbscrb *SIPSubscrib::searchSubscrib(int row)
{
    const QTableWidgetItem *idCell = ui->tableWidgetSubscr->item(row, IdColumn);
    if (!idCell) {
        qCDebug(lcXolClient) << "searchSubscrib" << "not found!";
        return nullptr;
    }
    const qint64 id = idCell->text().toLongLong();
    if (id < 1)
        qCDebug(lcXolClient) << "searchSubscrib" << "error ph_id:" << id;
    // Every subscriber not yet on the service has phones_id 0: the key
    // tells them apart.
    const QVariant key = idCell->data(KeyRole);
    // The phones_id serves just for a cell without a key; for an unstored subscriber it would find
    // the first record with id 0, perhaps not the one in this row.
    sipSbscrb *record = key.isValid() ? findSubscrKey(key.toULongLong()) : findSubscrPhId(id);
    if (!record) {
        qCDebug(lcXolClient) << "searchSubscrib" << "not found!";
        return nullptr;
    }
    record->row = row;
    return record;
}

// Id 0 matches the first subscriber not yet stored, so a caller that means one particular record
// has to search by key.
sipSbscrb *SIPSubscrib::findSubscrPhId(qint64 phId) const
{
    for (sipSbscrb *record : listSubscr) {
        if (record->phones_id == phId)
            return record;
    }
    return nullptr;
}

// Keys start at 1, so key 0 finds nothing.
sipSbscrb *SIPSubscrib::findSubscrKey(quint64 key) const
{
    for (sipSbscrb *record : listSubscr) {
        if (record->key == key)
            return record;
    }
    return nullptr;
}

namespace {
// The records by one field; the first of the list with a value wins, as a
// search from the front finds it.
template<class Key>
QHash<Key, sipSbscrb *> recordsBy(const QList<sipSbscrb *> &list, Key sipSbscrb::*field)
{
    QHash<Key, sipSbscrb *> records;
    records.reserve(list.size());
    for (sipSbscrb *record : list) {
        if (!records.contains(record->*field))
            records.insert(record->*field, record);
    }
    return records;
}
} // namespace

// One pass over the list replaces a search for each row. The result is a snapshot and must be
// built again once records come or go.
QHash<qint64, sipSbscrb *> SIPSubscrib::recordsByPhId() const
{
    return recordsBy(listSubscr, &sipSbscrb::phones_id);
}

QHash<quint64, sipSbscrb *> SIPSubscrib::recordsByKey() const
{
    return recordsBy(listSubscr, &sipSbscrb::key);
}

// Looks for the key in the cells rather than using record->row, which goes stale when the table is
// sorted or a row above is removed. Returns -1 when the record has no row.
int SIPSubscrib::rowOfSubscr(const sipSbscrb *record) const
{
    if (!record)
        return -1;
    const MyTableWidget *table = ui->tableWidgetSubscr;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *idCell = table->item(row, IdColumn);
        if (idCell && idCell->data(KeyRole).toULongLong() == record->key)
            return row;
    }
    return -1;
}

// Gives the row of every key in one pass, for work on many records; it holds until rows next move.
// If a key occurs twice, the upper row counts, as in rowOfSubscr.
QHash<quint64, int> SIPSubscrib::rowsByKey() const
{
    const MyTableWidget *table = ui->tableWidgetSubscr;
    QHash<quint64, int> rows;
    rows.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *idCell = table->item(row, IdColumn);
        if (!idCell)
            continue;
        const quint64 key = idCell->data(KeyRole).toULongLong();
        if (!rows.contains(key))
            rows.insert(key, row);
    }
    return rows;
}

// Hands out the queued changes oldest first, one a call. With two keys queued, last is false on
// the first call and true on the second. True with a null record means the record went after it
// was queued; on an empty queue the record pointer is left untouched.
bool SIPSubscrib::getChange(sipSbscrb **record, bool *last)
{
    qCDebug(lcXolClient) << "getChangeRow" << listChgKey;
    if (listChgKey.isEmpty()) {
        *last = false;
        return false;
    }
    *last = listChgKey.size() == 1;
    *record = findSubscrKey(listChgKey.takeFirst());
    qCDebug(lcXolClient) << "getChangeRow" << (*record ? (*record)->row : -1) << *last;
    return true;
}

// Takes from the end of the queue. With rows 2, 5 and 9 queued in that order, 9 goes first, so the
// rows stored in the other two records still hold for delRowTable. The record is null if it has
// gone since.
bool SIPSubscrib::getDelete(sipSbscrb **record)
{
    if (listDelKey.isEmpty())
        return false;
    *record = findSubscrKey(listDelKey.takeLast());
    return true;
}

// Removes the row from the table but leaves the record to its owner. record->row must be the row's
// present position.
void SIPSubscrib::delRowTable(sipSbscrb *record)
{
    qCDebug(lcXolClient) << "delRowTable";
    if (!record) {
        qCritical() << "delRowTable" << "p_sbscrb = 0";
        return;
    }
    setflgLoad(false);
    const QTableWidgetItem *number = ui->tableWidgetSubscr->item(record->row, 0);
    qCDebug(lcXolClient) << "Delete sub_number " << (number ? number->text() : QString()) << "=" << record->sub_number
             << "ph_id:" << record->phones_id;
    // Removing the current row can move the current cell, and detectCellSelection then takes
    // phIdLast from the row it lands on.
    ui->tableWidgetSubscr->removeRow(record->row);
    setflgLoad(true);
}

// One call serves both places that wait for a lock: the dialog follows the wait flag through
// setBusy, and a delete question on screen becomes answerable.
void SIPSubscrib::setWaitLock(bool wait)
{
    addSubscr->setBusy(wait);
    if (msgBoxDel && msgBoxDel->isVisible())
        msgBoxDel->setEnabled(true);
}

bool SIPSubscrib::isWaitingLock() const
{
    return addSubscr->isBusy();
}

void SIPSubscrib::showLockSubscr(qint64 phId)
{
    const sipSbscrb *record = findSubscrPhId(phId);
    if (!record) {
        qCDebug(lcXolClient) << "p_subscr=NULL, ph_id:" << phId;
        return;
    }
    // The notices run modal loops in which the record may go; keep its number.
    const QString number = record->sub_number;
    QPointer<SIPSubscrib> self(this);
    if (addSubscr->isVisible())
        addSubscr->showLockMsg(number, nullptr);
    // The first notice may end with the window gone, so self is tested before any member is read
    // again. Here the question box is what the notice closes.
    if (self && msgBoxDel && msgBoxDel->isVisible())
        addSubscr->showLockMsg(number, msgBoxDel);
}

// True when nothing is queued or the operator answers Yes. Any other end, including the loss of
// the box or the window, counts as No, so callers then return without touching members.
bool SIPSubscrib::mayDiscardChanges(const QString &text)
{
    if (listChgKey.isEmpty() && listDelKey.isEmpty())
        return true;
    // The question runs a nested event loop in which the window may go.
    QPointer<SIPSubscrib> self(this);
    QMessageBox *box = makeSubscrBox(QMessageBox::Question, tr("XOL Zevaved"), text,
                                     QMessageBox::Yes | QMessageBox::No);
    QPointer<QMessageBox> guard(box);
    DialogRunner::exec(box);
    // The guard is tested first because the box may have been deleted during the loop; deleting a
    // null guard afterwards does nothing.
    const bool yes = guard && box->clickedButton() == box->button(QMessageBox::Yes);
    delete guard.data();
    return self && yes;
}

// --- actions ----------------------------------------------------------------------------

void SIPSubscrib::selectSubscr(quint64 key)
{
    const int row = rowOfSubscr(findSubscrKey(key));
    if (row >= 0)
        ui->tableWidgetSubscr->selectRow(row);
    ui->tableWidgetSubscr->setFocus();
}

// The new record exists before the dialog opens, and the dialog edits it in place. Ok queues its
// key as a change and starts the commit; Cancel queues the same key for deletion, so the row goes
// again.
void SIPSubscrib::sltButtonAdd()
{
    if (readOnly)
        return;
    qCDebug(lcXolClient) << "sltButtonAdd";
    addSubscr->setWindowTitle(tr("Add Subscriber"));
    const QList<QTableWidgetSelectionRange> ranges = ui->tableWidgetSubscr->selectedRanges();
    // The topmost row of the first selected range is the template; without a selection it is row
    // 0.
    const int templateRow = ranges.isEmpty() ? 0 : ranges.first().topRow();
    const sipSbscrb *model = searchSubscrib(templateRow);
    const quint64 modelKey = model ? model->key : 0;

    setflgLoad(false);
    flgAdd = true;
    // The gateway page makes the record, its row and loads it into the dialog.
    emit sgnSaveAdd(templateRow);
    // Read straight after the signal, so the connected slot must have finished by now; a queued
    // connection would come too late.
    const sipSbscrb *made = addSubscr->currentSubscriber();
    if (!made) {
        qCDebug(lcXolClient) << "sltButtonAdd" << "no new record";
        flgAdd = false;
        setflgLoad(true);
        return;
    }
    // Rows may move while the dialog is open (a registration refresh
    // resorts the table): the new subscriber is named by its key.
    const quint64 key = made->key;

    QPointer<SIPSubscrib> self(this);
    // The new subscriber has no edit lock to wait for, so the dialog opens ready for input.
    setWaitLock(false);
    const int result = DialogRunner::exec(addSubscr);
    // The window may be destroyed while the dialog runs; past this point members are used again.
    if (!self)
        return;
    if (result == QDialog::Accepted) {
        qCDebug(lcXolClient) << "Save" << addSubscr->getRow();
        listChgKey.append(key);
        enableControl(false);
        setFlgLast(true, 0);
        emit sgnSaveSnd();
    } else {
        // The template row gets the selection back before the new row goes, so the removal does
        // not have to choose another current row.
        selectSubscr(modelKey);
        qCDebug(lcXolClient) << "Cancel" << addSubscr->getRow();
        listDelKey.append(key);
        flgDel = true;
        emit sgnSaveDel();
        // Only the new row went; nothing is committed.
        flgDel = false;
    }
}

// The dialog opens before the edit lock is granted, and the answer arrives while it is open,
// through setWaitLock or showLockSubscr. The id and key are copied first, since the record may go
// in the meantime.
void SIPSubscrib::sltButtonEdit()
{
    if (readOnly)
        return;
    addSubscr->setWindowTitle(tr("Edit Subscriber"));
    const int row = ui->tableWidgetSubscr->currentRow();
    sipSbscrb *record = searchSubscrib(row);
    if (!record) {
        qCDebug(lcXolClient) << "sltButtonEdit" << "p_sbscrb = 0";
        return;
    }
    const qint64 phId = record->phones_id;
    const quint64 key = record->key;
    // A subscriber not yet stored has id 0, which names nothing on the service, so it stays out of
    // the list.
    if (phId > 0)
        listPhId.append(phId);
    // The dialog is made busy before the record is loaded, and the load repeats that the lock is
    // pending, so there is no moment in which Ok could be pressed without it.
    setWaitLock(true);
    addSubscr->setSubscriber(record, true);

    QPointer<SIPSubscrib> self(this);
    const int result = DialogRunner::exec(addSubscr);
    if (!self)
        return;
    // The row may show another subscriber by now: queue the record itself.
    if (result == QDialog::Accepted) {
        qCDebug(lcXolClient) << "Save" << row;
        listChgKey.append(key);
        enableControl(false);
        setFlgLast(false, phId);
        emit sgnSaveSnd();
    } else {
        selectSubscr(key);
        qCDebug(lcXolClient) << "Cancel" << row;
        // A cancelled edit takes its id out of the list again; after Ok it stays.
        listPhId.removeAll(phId);
    }
}

QList<int> SIPSubscrib::visibleSelectedRows() const
{
    const MyTableWidget *table = ui->tableWidgetSubscr;
    QList<int> rows;
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            // A range can span rows the filters hide: with rows 3 to 6 selected and 4 hidden, the
            // result is 3, 5 and 6. Ranges can also share a row, which still counts once.
            if (!table->isRowHidden(row) && !rows.contains(row))
                rows.append(row);
        }
    }
    return rows;
}

// Fills both queues before asking, so that the lock can be settled while the question is open. Yes
// sends the deletion and then the commit; No empties the queues again.
void SIPSubscrib::sltButtonDel()
{
    if (readOnly)
        return;
    qCDebug(lcXolClient) << "sltButtonDel";
    MyTableWidget *table = ui->tableWidgetSubscr;
    // The question and the queue come from the same rows: the selected
    // ones the filters leave visible.
    const QList<int> rows = visibleSelectedRows();
    if (rows.isEmpty())
        return;

    QStringList numbers;
    for (int i = 0; i < rows.size() && i < MaxDelete; ++i) {
        const QTableWidgetItem *number = table->item(rows.at(i), 0);
        // The question is shown as HTML, where a < in a cell would otherwise start a tag.
        numbers << QLatin1Char(' ') + (number ? number->text().toHtmlEscaped() : QString());
    }
    QString numberText = tr("Subscriber Number:") + numbers.join(QLatin1Char(','));
    // The warning spells out its number, so it has to be changed together with MaxDelete, which
    // bounds both loops.
    if (rows.size() > MaxDelete)
        numberText += QStringLiteral("<br><p style='text-align:center;color:red;'>%1</p>").arg(tr("Warning! Only the first 20."));

    enableControl(false);
    for (int i = 0; i < rows.size() && i < MaxDelete; ++i) {
        const int row = rows.at(i);
        qCDebug(lcXolClient) << "del row:" << row;
        // The look-up also stores the row in the record, where delRowTable finds it when the
        // deletion is carried out.
        if (const sipSbscrb *record = searchSubscrib(row)) {
            listDelKey.append(record->key);
            listPhId.append(record->phones_id);
            qCDebug(lcXolClient) << "ph_id:" << record->phones_id;
        }
    }

    // Made at the first deletion and kept for later ones, so its text, enabled state and
    // connection are set up anew on each run.
    if (!msgBoxDel)
        msgBoxDel = makeSubscrBox(QMessageBox::Question, tr("XOL Zevaved"), QString(),
                                  QMessageBox::Yes | QMessageBox::No, this);
    // Answerable only once the service has granted the lock (setWaitLock).
    msgBoxDel->setEnabled(false);
    msgBoxDel->setText(
        tr("<p align='center'>Do you really want to delete the specified subscribers?<br>%1<br></p>")
            .arg(numberText));
    // Stays false when the box closes without a button, for example after a lock notice, so that
    // counts as No.
    bool yes = false;
    QPointer<QMessageBox> box = msgBoxDel;
    const QMetaObject::Connection answered =
        connect(box, &QMessageBox::buttonClicked, this,
                [&yes, box](QAbstractButton *button) { yes = button == box->button(QMessageBox::Yes); });
    QPointer<SIPSubscrib> self(this);
    DialogRunner::exec(box);
    if (!self)
        return;
    // The box outlives this call but the lambda writes to the local variable yes; a connection
    // left in place would write to dead memory at the next answer.
    disconnect(answered);

    if (!yes) {
        listDelKey.clear();
        listPhId.clear();
        enableControl(true);
        table->setFocus();
        return;
    }
    if (!listDelKey.isEmpty()) {
        // Raised before the signal, so that delRowTable's calls to setflgLoad leave the controls
        // off while rows are being removed.
        flgDel = true;
        emit sgnSaveDel();
    }
    emit sgnSaveSnd();
}

void SIPSubscrib::sltButtonReload()
{
    const sipSbscrb *record = searchSubscrib(ui->tableWidgetSubscr->currentRow());
    // Taken before the question, whose event loop may move rows or change the current one.
    const qint64 phId = record ? record->phones_id : 0;
    if (!mayDiscardChanges(tr("<p align='center'>All changed will be lost,<br>reload subscribers?<br>")))
        return;
    setflgLoad(false);
    setFlgLast(false, phId);
    emit sgnSIPSubscrReload();
}

void SIPSubscrib::sltButtonClose()
{
    if (!mayDiscardChanges(tr("<p align='center'>All changed will be lost, close?")))
        return;
    close();
}

void SIPSubscrib::sltKeyPressed(QKeyEvent *event, QModelIndex index)
{
    qCDebug(lcXolClient) << "sltKeyPressed" << "row:" << index.row();
    // dispatchRecordKey picks the action for the key; readOnly needs no test here because each of
    // the three slots makes it.
    dispatchRecordKey(event, [this] { sltButtonEdit(); }, [this] { sltButtonAdd(); }, [this] { sltButtonDel(); });
}

void SIPSubscrib::sltMousePressed(QMouseEvent *)
{
    // Not modal: the menu's entries reach the slots when chosen.
    contextMenu->popup(QCursor::pos());
}

void SIPSubscrib::on_tableWidgetSubscr_cellDoubleClicked(int, int)
{
    if (!readOnly)
        sltButtonEdit();
}

void SIPSubscrib::detectCellSelection(int curr_row, int curr_col, int prev_row, int prev_col)
{
    if (flgLoad)
        qCDebug(lcXolClient) << "detectCellSelection" << "curr row:" << curr_row << "col:" << curr_col
                 << "prev row:" << prev_row << "col:" << prev_col;
    // Keeps phIdLast on the current row so that gotoRow can return to it. When the table is
    // emptied there is no current row and no cell, so the last id survives until the rows are
    // back.
    if (const QTableWidgetItem *idCell = ui->tableWidgetSubscr->item(curr_row, IdColumn)) {
        qCDebug(lcXolClient) << "detectCellSelection" << "ph_id:" << idCell->text();
        phIdLast = idCell->text().toLongLong();
    }
}

// --- window events ------------------------------------------------------------------------

void SIPSubscrib::closeEvent(QCloseEvent *event)
{
    qCDebug(lcXolClient) << "closeEvent" << event;
    QWidget::closeEvent(event);
    enableControl(false);
    resetFilter();
    // Sent last, so a receiver finds the window already disabled and its filters reset.
    emit sgnClose();
}

void SIPSubscrib::showEvent(QShowEvent *event)
{
    qCDebug(lcXolClient) << "showEvent" << event;
    QWidget::showEvent(event);
    // No column has the number -1, so each showing starts with no sort column chosen.
    sortColumn = -1;
    sortOrder = Qt::AscendingOrder;
    // The filters are reset after the delay, once this event has returned; if the window is
    // destroyed first, the call is dropped with it.
    QTimer::singleShot(m_filterResetDelayMs, this, &SIPSubscrib::on_pushButtonFilterReset_clicked);
}

// Makes the header bold and fixes the selection colours when the window itself takes the focus.
// Both settings are absolute, so later focus changes repeat them without adding up.
void SIPSubscrib::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    QHeaderView *header = ui->tableWidgetSubscr->horizontalHeader();
    QFont bold = header->font();
    bold.setWeight(75);
    header->setFont(bold);
    ui->tableWidgetSubscr->setStyleSheet(
        QStringLiteral("QTableView {selection-background-color: #3399FF; selection-color: #FFFFFF;}"));
}
