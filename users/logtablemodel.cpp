/*
 * Keeps the texts of one log table in a single flat list, row after row, and serves them to a
 * view. The size is fixed by the titles and row count at construction, then cells are filled by
 * position and read back through the item model calls.
 */
#include "logtablemodel.h"

LogTableModel::LogTableModel(const QStringList &titles, int rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_titles(titles)
    , m_rows(qMax(0, rows))
{
    m_cells.resize(m_rows * m_titles.size());
}

// Sends no change signal, so cells are filled before a view gets the model, as
// LogDialog::setLogTable does.
void LogTableModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_titles.size())
        return;
    // With 5 columns, row 2, column 3 is entry 2 * 5 + 3 = 13.
    m_cells[row * m_titles.size() + column] = text;
}

QString LogTableModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_titles.size())
        return QString();
    return m_cells.at(row * m_titles.size() + column);
}

int LogTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int LogTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant LogTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    const QString &cell = m_cells.at(index.row() * m_titles.size() + index.column());
    // An empty cell gives no value for alignment either.
    if (cell.isEmpty())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

QVariant LogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_titles.size() ? QVariant(m_titles.at(section)) : QVariant();
    // Numbers follow the position, so rows left after a removal count from 1 again.
    return section < m_rows ? QVariant(QString::number(section + 1)) : QVariant();
}

Qt::ItemFlags LogTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool LogTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_rows)
        return false;
    // The last row is inclusive. Cells and row count must both change before endRemoveRows().
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    const int columns = m_titles.size();
    // With 5 columns, removing 2 rows from row 1 drops entries 5 to 14.
    m_cells.remove(row * columns, count * columns);
    m_rows -= count;
    endRemoveRows();
    return true;
}
