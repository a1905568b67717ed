#pragma once

#include <QRegExp>
#include <QSortFilterProxyModel>
#include <array>

// Sort/filter proxy with one regular expression per column: a row passes
// when, in each of the leading columns set by setFilterColumnCount(), the
// display text contains a match of that column's pattern. An empty pattern matches
// everything; a pattern that is no valid expression matches nothing.
class multipleFilterProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    static constexpr int MaxColumns = 10;

    explicit multipleFilterProxyModel(QObject *parent = nullptr);

    // Number of leading source columns that are filtered (0 to MaxColumns).
    void setFilterColumnCount(int count);

    // Case sensitivity and syntax of one column's pattern; setColFilter()
    // keeps them.
    void setColPatternOptions(int col, Qt::CaseSensitivity cs,
                              QRegExp::PatternSyntax syntax = QRegExp::RegExp);
    QRegExp colFilter(int col) const;

public slots:
    // Sets the pattern of column col (0 to 9) and re-evaluates the filter.
    void setColFilter(QString regExp, int col);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    static bool validColumn(int col);

    int m_columnCount = 0;
    std::array<QRegExp, MaxColumns> m_patterns;
};
