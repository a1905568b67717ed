/*
 * Answers a view's queries from the base class's texts and one flag per row, which picks one of
 * two fonts and brushes built at construction. Setting a flag signals nothing, while changing a
 * text through changeText tells the views.
 */
#include "alarmtablemodel.h"

#include <QBrush>

AlarmTableModel::AlarmTableModel(const QStringList &titles, int rows, const QFont &font, QObject *parent)
    : LogTableModel(titles, rows, parent)
    , m_uncontrolled(qMax(0, rows), false)
{
    // The flag itself is the array index: false fills slot 0 and true slot 1, as data() reads
    // them.
    for (const bool uncontrolled : {false, true}) {
        QFont look = font;
        look.setWeight(uncontrolled ? QFont::Bold : QFont::Normal);
        m_fonts[uncontrolled] = look;
        m_colours[uncontrolled] = QBrush(uncontrolled ? Qt::red : Qt::black);
    }
}

void AlarmTableModel::setUncontrolled(int row, bool uncontrolled)
{
    if (row >= 0 && row < m_uncontrolled.size())
        m_uncontrolled[row] = uncontrolled;
}

void AlarmTableModel::changeText(int row, int column, const QString &text)
{
    setText(row, column, text);
    const QModelIndex cell = index(row, column);
    if (cell.isValid())
        emit dataChanged(cell, cell);
}

bool AlarmTableModel::isUncontrolled(int row) const
{
    return row >= 0 && row < m_uncontrolled.size() && m_uncontrolled.at(row);
}

QVariant AlarmTableModel::data(const QModelIndex &index, int role) const
{
    // An index of another model, such as a proxy's, may number its rows differently and would pick
    // the wrong cell here.
    if (!index.isValid() || index.model() != this)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        return m_colours[isUncontrolled(index.row())];
    case Qt::FontRole:
        return m_fonts[isUncontrolled(index.row())];
    default:
        return QVariant();
    }
}
