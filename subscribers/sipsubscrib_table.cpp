// The table half of the subscriber window: one row per record, the eight
// column filters with the counters, the sort by header click and the
// choice lists filled from the reference tables.

#include "sipsubscrib.h"
#include "clientlog.h"
#include "ui_SIPSubscrib.h"

#include "addsubscibers.h"
#include "gatewayreftables.h"
#include "servicetext.h"
#include "sipsbscrb.h"
#include "sortableitems.h"
#include "ui_AddSubscibers.h"

#include <QDebug>
#include <QHeaderView>
#include <QSignalBlocker>

namespace {

enum FilterBit { FilterNumber, FilterReg, FilterV52Int, FilterV52Port, FilterV52Cid, FilterDialplan,
                 FilterSipIp, FilterSipPort };

// The filters match the typed or chosen text literally: a "." or "(" in
// it is no pattern character. An empty text lets every row pass.
QString startsWith(const QString &text)
{
    return QStringLiteral("^") + QRegExp::escape(text);
}

// A choice-list filter: the cell shows exactly the chosen item's text.
QString sameText(const QString &text)
{
    return text.isEmpty() ? QString() : QStringLiteral("^%1$").arg(QRegExp::escape(text));
}

QString wholeWord(const QString &text)
{
    return QStringLiteral("\\b%1\\b").arg(text);
}

// A cell that the operator cannot edit; the table's delegate centres it.
QTableWidgetItem *fixedCell(QTableWidgetItem *item)
{
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QTableWidgetItem *plainCell(const QString &text)
{
    return fixedCell(new QTableWidgetItem(text));
}

QTableWidgetItem *numberCell(const QString &text)
{
    return fixedCell(new numberTableWidgetItem(text));
}

} // namespace

int SIPSubscrib::addColumnSIPSubscrib(sipSbscrb *record)
{
    if (!record) {
        qCritical() << "addColumnSIPSubscrib" << "p_sbscrb = 0";
        return -1;
    }
    MyTableWidget *table = ui->tableWidgetSubscr;
    const int row = table->rowCount();
    table->insertRow(row);
    showSubscrRow(row, record);
    // A subscriber of the operator's (not yet on the service) comes with
    // no list load that measures the rows: its row is measured here.
    if (record->phones_id == 0)
        table->resizeRowToContents(row);
    return row;
}

void SIPSubscrib::addSubscriberRows(const QVector<sipSbscrb *> &records)
{
    MyTableWidget *table = ui->tableWidgetSubscr;
    const int first = table->rowCount();
    table->setRowCount(first + records.size());
    for (int i = 0; i < records.size(); ++i) {
        showSubscrRow(first + i, records.at(i));
        records.at(i)->row = first + i;
    }
}

void SIPSubscrib::showSubscrRow(int row, const sipSbscrb *record)
{
    MyTableWidget *table = ui->tableWidgetSubscr;
    if (!record || row < 0 || row >= table->rowCount())
        return;
    const QString hidden = QStringLiteral("*****");
    // A number the client could not read shows as unknown.
    const auto number = [record](qint32 sipSbscrb::*field) {
        return record->isUnread(field) ? GatewayRefTables::unknown() : QString::number(record->*field);
    };
    const auto reference = [record](qint32 sipSbscrb::*field, const GatewayRefTables *tables,
                                    GatewayRefTables::Table GatewayRefTables::*map, bool withNotSet) {
        if (record->isUnread(field))
            return GatewayRefTables::unknown();
        if (withNotSet && record->*field < 0)
            return GatewayRefTables::notSet();
        return GatewayRefTables::textOf(tables, map, record->*field);
    };
    // Texts of the service are shown bounded; the record keeps them whole.
    std::array<QString, Columns> texts{
        {record->sub_number, record->reg_ip,
         reference(&sipSbscrb::v52_interf, sipSubs, &GatewayRefTables::v52Interfaces, true),
         number(&sipSbscrb::v52_port), reference(&sipSbscrb::v52_cid, constSubs, &GatewayRefTables::v52Cids, false),
         reference(&sipSbscrb::dialplan, sipSubs, &GatewayRefTables::dialPlans, true), record->binded_ip,
         number(&sipSbscrb::sip_port), hidden, hidden, record->dtmf_mode, number(&sipSbscrb::dtmf_payl),
         record->fax_mode, record->voice_codec, QString::number(record->phones_id)}};
    for (int c = 0; c < Columns; ++c) {
        texts[std::size_t(c)] = ServiceText::bounded(texts[std::size_t(c)]);
        noteCellText(c, texts[std::size_t(c)]);
    }

    auto *reg = new boolTableWidgetItem(texts[1]);
    reg->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    reg->setCheckState(record->reg ? Qt::Checked : Qt::Unchecked);
    for (int c = 0; c < IdColumn; ++c) {
        const QString &text = texts[std::size_t(c)];
        if (c == 1)
            table->setItem(row, c, reg);
        else
            table->setItem(row, c, c == 0 || c == 3 || c == 7 ? numberCell(text) : plainCell(text));
    }
    QTableWidgetItem *id = numberCell(texts[IdColumn]);
    id->setData(KeyRole, QVariant::fromValue<qulonglong>(record->key));
    table->setItem(row, IdColumn, id);
}

void SIPSubscrib::noteCellText(int column, const QString &text)
{
    bool wraps = false;
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '.')
            continue;
        if (u == '\n' || u == '\r' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator) {
            m_rowsUneven = true;
            return;
        }
        wraps = wraps || !ch.isLetterOrNumber();
    }
    if (wraps)
        m_wrappable[std::size_t(column)].insert(text);
}

void SIPSubscrib::ChangeRegSIPSubscrib(sipSbscrb *record)
{
    if (!record) {
        qCritical() << "ChangeRegSIPSubscrib" << "p_sbscrb = 0";
        return;
    }
    // Changed out of the table and put back: a cell changed in place is
    // looked for through the whole table once the table has been sorted.
    MyTableWidget *table = ui->tableWidgetSubscr;
    if (QTableWidgetItem *reg = table->takeItem(record->row, 1)) {
        const QString shown = ServiceText::bounded(record->reg_ip);
        noteCellText(1, shown);
        reg->setCheckState(record->reg ? Qt::Checked : Qt::Unchecked);
        reg->setText(shown);
        table->setItem(record->row, 1, reg);
    }
}

QString SIPSubscrib::filterPattern(int filter) const
{
    return filter >= 0 && filter < Filters ? rxFilter[std::size_t(filter)].pattern() : QString();
}

void SIPSubscrib::setFilter(int filter, const QString &pattern)
{
    rxFilter[std::size_t(filter)] = QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp);
    filterMask |= 1 << filter;
    applyFilter();
}

bool SIPSubscrib::rowPasses(int row) const
{
    const MyTableWidget *table = ui->tableWidgetSubscr;
    for (int i = 0; i < Filters; ++i) {
        if (!(filterMask & (1 << i)))
            continue;
        const QTableWidgetItem *cell = table->item(row, i);
        QString text;
        if (cell)
            text = i == FilterReg ? QString::number(int(cell->checkState())) : cell->text();
        if (rxFilter[std::size_t(i)].indexIn(text) < 0)
            return false;
    }
    return true;
}

void SIPSubscrib::applyFilter()
{
    const Batch batch(this);
    cntSubscr = cntReg = cntUnreg = 0;
    MyTableWidget *table = ui->tableWidgetSubscr;
    for (int row = 0; row < table->rowCount(); ++row) {
        const bool pass = rowPasses(row);
        table->setRowHidden(row, !pass);
        if (!pass)
            continue;
        ++cntSubscr;
        const QTableWidgetItem *reg = table->item(row, 1);
        if (reg && reg->checkState() == Qt::Checked)
            ++cntReg;
        else
            ++cntUnreg;
    }
    showCounters();
}

void SIPSubscrib::on_lineEditNumber_textChanged(const QString &text)
{
    setFilter(FilterNumber, startsWith(text));
}

void SIPSubscrib::on_checkBoxReg_stateChanged(int state)
{
    QString pattern;
    switch (state) {
    case Qt::Checked:
        pattern = wholeWord(QString::number(int(Qt::Checked)));
        ui->checkBoxReg->setToolTip(tr("Show Reg."));
        break;
    case Qt::PartiallyChecked:
        ui->checkBoxReg->setToolTip(tr("Show All"));
        break;
    default:
        pattern = wholeWord(QString::number(int(Qt::Unchecked)));
        ui->checkBoxReg->setToolTip(tr("Show Unreg."));
        break;
    }
    setFilter(FilterReg, pattern);
}

void SIPSubscrib::on_comboBoxV52Int_currentIndexChanged(const QString &text)
{
    setFilter(FilterV52Int, sameText(text));
}

void SIPSubscrib::on_lineEditV52Port_textChanged(const QString &text)
{
    setFilter(FilterV52Port, startsWith(text));
}

void SIPSubscrib::on_comboBoxV52CID_currentIndexChanged(const QString &text)
{
    setFilter(FilterV52Cid, sameText(text));
}

void SIPSubscrib::on_comboBoxDialplan_currentIndexChanged(const QString &text)
{
    setFilter(FilterDialplan, sameText(text));
}

void SIPSubscrib::on_lineEditSIPip_textChanged(const QString &text)
{
    setFilter(FilterSipIp, startsWith(text));
}

void SIPSubscrib::on_lineEditSIPport_textChanged(const QString &text)
{
    setFilter(FilterSipPort, startsWith(text));
}

void SIPSubscrib::on_pushButtonFilterReset_clicked()
{
    resetFilter();
}

void SIPSubscrib::resetFilter()
{
    ui->lineEditNumber->clear();
    ui->lineEditV52Port->clear();
    ui->lineEditSIPip->clear();
    ui->lineEditSIPport->clear();
    ui->checkBoxReg->setCheckState(Qt::PartiallyChecked);
    ui->comboBoxV52Int->setCurrentIndex(-1);
    ui->comboBoxV52CID->setCurrentIndex(-1);
    ui->comboBoxDialplan->setCurrentIndex(-1);
    for (QRegExp &rx : rxFilter)
        rx = QRegExp(QString(), Qt::CaseSensitive, QRegExp::RegExp);
    filterMask = (1 << Filters) - 1;
    applyFilter();
    filterMask = 0;
}

QList<QWidget *> SIPSubscrib::filterWidgets() const
{
    return {ui->lineEditNumber, ui->checkBoxReg,      ui->comboBoxV52Int, ui->lineEditV52Port,
            ui->comboBoxV52CID, ui->comboBoxDialplan, ui->lineEditSIPip,  ui->lineEditSIPport};
}

void SIPSubscrib::resizeFilter()
{
    // The columns take their widths when the batch ends.
    if (m_batchDepth > 0) {
        m_filterResizePending = true;
        return;
    }
    const QList<QWidget *> widgets = filterWidgets();
    for (int i = 0; i < widgets.size(); ++i) {
        const int width = ui->tableWidgetSubscr->columnWidth(i);
        widgets.at(i)->setMinimumWidth(width);
        widgets.at(i)->setMaximumWidth(width);
    }
    // As wide as all the columns, so that the strip scrolls as far as the table.
    if (m_filterRow)
        m_filterRow->setMinimumWidth(ui->tableWidgetSubscr->horizontalHeader()->length());
}

void SIPSubscrib::renumberRows()
{
    // As searchSubscrib() row by row, with one look-up per row; its
    // complaints come once per kind for the whole table.
    const MyTableWidget *table = ui->tableWidgetSubscr;
    const QHash<quint64, sipSbscrb *> byKey = recordsByKey();
    QHash<qint64, sipSbscrb *> byPhId;
    bool byPhIdMade = false;
    int badIds = 0;
    qint64 firstBadId = 0;
    int notFound = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QTableWidgetItem *idCell = table->item(row, IdColumn);
        if (!idCell) {
            ++notFound;
            continue;
        }
        const qint64 id = idCell->text().toLongLong();
        if (id < 1 && badIds++ == 0)
            firstBadId = id;
        const QVariant key = idCell->data(KeyRole);
        sipSbscrb *record = nullptr;
        if (key.isValid()) {
            record = byKey.value(key.toULongLong());
        } else {
            if (!byPhIdMade) {
                byPhId = recordsByPhId();
                byPhIdMade = true;
            }
            record = byPhId.value(id);
        }
        if (!record) {
            ++notFound;
            continue;
        }
        record->row = row;
    }
    if (badIds == 1)
        qCDebug(lcXolClient) << "searchSubscrib" << "error ph_id:" << firstBadId;
    else if (badIds > 1)
        qCDebug(lcXolClient) << "searchSubscrib" << "error ph_id:" << firstBadId << "and" << badIds - 1
                             << "more rows";
    if (notFound == 1)
        qCDebug(lcXolClient) << "searchSubscrib" << "not found!";
    else if (notFound > 1)
        qCDebug(lcXolClient) << "searchSubscrib" << "not found!" << "and" << notFound - 1 << "more rows";
}

SIPSubscrib::Batch::Batch(SIPSubscrib *window)
    : m_window(window)
{
    if (window)
        window->beginBatch();
}

SIPSubscrib::Batch::~Batch()
{
    if (m_window)
        m_window->endBatch();
}

void SIPSubscrib::beginBatch()
{
    if (m_batchDepth++ > 0)
        return;
    // A column sized to its contents measures its rows again after every
    // changed cell, and each row shown or hidden moves the rows below it.
    MyTableWidget *table = ui->tableWidgetSubscr;
    for (int c = 0; c < IdColumn; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
    table->verticalHeader()->setUpdatesEnabled(false);
}

void SIPSubscrib::endBatch()
{
    if (m_batchDepth == 0 || --m_batchDepth > 0)
        return;
    MyTableWidget *table = ui->tableWidgetSubscr;
    table->verticalHeader()->setUpdatesEnabled(true);
    for (int c = 0; c < IdColumn; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    table->viewport()->update();
    if (m_filterResizePending) {
        m_filterResizePending = false;
        resizeFilter();
    }
}

void SIPSubscrib::headerSort(int column)
{
    MyTableWidget *table = ui->tableWidgetSubscr;
    {
        const Batch batch(this);
        sortOrder = table->horizontalHeader()->sortIndicatorOrder();
        table->sortItems(column, sortOrder);
        sortColumn = column;
        table->horizontalHeader()->setSortIndicatorShown(true);
        resizeFilter();
        renumberRows();
    }
    gotoRow();
}

void SIPSubscrib::resortTable()
{
    const Batch batch(this);
    MyTableWidget *table = ui->tableWidgetSubscr;
    // Without a column chosen the rows keep their order: only the header
    // loses its indicator, as a sort by no column leaves it.
    if (sortColumn >= 0)
        table->sortItems(sortColumn, sortOrder);
    else
        table->horizontalHeader()->setSortIndicator(-1, sortOrder);
    resizeFilter();
    renumberRows();
    applyFilter();
}

void SIPSubscrib::fillComboBox(int kind, QComboBox *combo)
{
    if (!sipSubs) {
        qCDebug(lcXolClient) << "sipSubs = NULL";
        return;
    }
    const GatewayRefTables::Table empty;
    const GatewayRefTables::Table *table = nullptr;
    QComboBox *filterCombo = nullptr;
    bool withNotSet = true;
    switch (kind) {
    case 1:
        table = &sipSubs->dialPlans;
        filterCombo = ui->comboBoxDialplan;
        break;
    case 2:
        table = &sipSubs->v52Interfaces;
        filterCombo = ui->comboBoxV52Int;
        break;
    case 3:
        table = constSubs ? &constSubs->v52Cids : &empty;
        filterCombo = ui->comboBoxV52CID;
        withNotSet = false;
        break;
    default:
        return;
    }
    const bool filterRow = !combo;
    if (filterRow)
        combo = filterCombo;
    // Refilling is no choice of the operator: a filter-row combo keeps its
    // filter as it was instead of arming it with whatever item the refill
    // passes through (an armed empty item would hide every row with an
    // empty cell in that column).
    const QSignalBlocker quiet(filterRow ? combo : nullptr);
    const int current = combo->currentIndex();
    const QVariant chosen = combo->currentData();
    combo->clear();
    if (filterRow)
        combo->addItem(QString());
    if (withNotSet)
        combo->addItem(GatewayRefTables::notSet(), -1);
    // Shown as the table's cells show them, so that a filter finds its rows.
    for (auto it = table->cbegin(); it != table->cend(); ++it)
        combo->addItem(ServiceText::bounded(it.value()), it.key());
    // The dialog's list keeps the id it showed (which may now stand at
    // another place, or be gone), so a refill while a subscriber is open
    // changes none of its values.
    combo->setCurrentIndex(filterRow || current < 0 ? current : combo->findData(chosen));
}

void SIPSubscrib::fillAllCombo()
{
    for (int kind = 1; kind <= 3; ++kind)
        fillComboBox(kind);
    for (int kind = 1; kind <= 3; ++kind) {
        if (QComboBox *combo = addSubscr->fillCombo(kind))
            fillComboBox(kind, combo);
    }
    // The dialog's mode lists keep the mode they showed, as above.
    QComboBox *dtmf = addSubscr->form()->comboBox_dtmfmode;
    QComboBox *fax = addSubscr->form()->comboBox_faxmode;
    const int dtmfIndex = dtmf->currentIndex();
    const int faxIndex = fax->currentIndex();
    const QString dtmfMode = dtmf->currentText();
    const QString faxMode = fax->currentText();
    addSubscr->clearDtmfModes();
    addSubscr->clearFaxModes();
    if (constSubs) {
        for (const QString &mode : qAsConst(constSubs->dtmfModes))
            addSubscr->addDtmfMode(mode);
        for (const QString &mode : qAsConst(constSubs->faxModes))
            addSubscr->addFaxMode(mode);
    }
    const bool inUse = addSubscr->currentSubscriber() != nullptr;
    const auto restore = [inUse](QComboBox *combo, int index, const QString &text) {
        if (index >= 0)
            combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        else if (inUse)
            combo->setCurrentIndex(-1);
    };
    restore(dtmf, dtmfIndex, dtmfMode);
    restore(fax, faxIndex, faxMode);
}
