#pragma once

#include <QTableWidgetItem>

// Table cell that sorts by its text read as a decimal integer (2 before
// 10); a text that is no number counts as 0.
class numberTableWidgetItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;

    bool operator<(const QTableWidgetItem &other) const override;
};

// Table cell that sorts by its check state: unticked, partially ticked,
// ticked.
class boolTableWidgetItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;

    bool operator<(const QTableWidgetItem &other) const override;
};
