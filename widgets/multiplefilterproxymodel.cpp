/*
 * Filters rows by a set of column patterns that must all match. The setters change one pattern or
 * the number of columns considered and then call invalidateFilter(), which makes the base class
 * ask filterAcceptsRow() again. Until setFilterColumnCount() is called the count is 0 and each row
 * passes.
 */
#include "multiplefilterproxymodel.h"

#include <QDebug>

multipleFilterProxyModel::multipleFilterProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool multipleFilterProxyModel::validColumn(int col)
{
    if (col >= 0 && col < MaxColumns)
        return true;
    qWarning() << "multipleFilterProxyModel" << "column out of range:" << col;
    return false;
}

void multipleFilterProxyModel::setFilterColumnCount(int count)
{
    // 12 becomes 10 and -1 becomes 0, so the loop in filterAcceptsRow() stays inside m_patterns.
    m_columnCount = qBound(0, count, int(MaxColumns));
    invalidateFilter();
}

void multipleFilterProxyModel::setColPatternOptions(int col, Qt::CaseSensitivity cs,
                                                    QRegExp::PatternSyntax syntax)
{
    if (!validColumn(col))
        return;
    m_patterns[size_t(col)].setCaseSensitivity(cs);
    m_patterns[size_t(col)].setPatternSyntax(syntax);
    invalidateFilter();
}

QRegExp multipleFilterProxyModel::colFilter(int col) const
{
    return (col >= 0 && col < MaxColumns) ? m_patterns[size_t(col)] : QRegExp();
}

void multipleFilterProxyModel::setColFilter(QString regExp, int col)
{
    if (!validColumn(col))
        return;
    m_patterns[size_t(col)].setPattern(regExp);
    invalidateFilter();
}

bool multipleFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return true;
    for (int col = 0; col < m_columnCount; ++col) {
        const QRegExp &pattern = m_patterns[size_t(col)];
        if (pattern.isEmpty())
            continue;
        const QString text = source->index(sourceRow, col, sourceParent).data(Qt::DisplayRole).toString();
        // indexIn() searches the whole text: the pattern 12 passes 3124, found at 1, and -1 means
        // no match.
        if (pattern.indexIn(text) < 0)
            return false;
    }
    return true;
}
