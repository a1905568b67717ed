#pragma once

#include <QTableWidgetItem>

// Table cell that sorts by its text read as a decimal integer (2 before
// 10); a text that is no number counts as 0. The number is read once per
// text, not at every comparison of a sort.
class numberTableWidgetItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;

    bool operator<(const QTableWidgetItem &other) const override;
    void setData(int role, const QVariant &value) override;

private:
    qlonglong number() const;

    mutable qlonglong m_number = 0;
    mutable bool m_numberRead = false;
};

// Table cell that sorts by its check state: unticked, partially ticked,
// ticked.
class boolTableWidgetItem : public QTableWidgetItem
{
public:
    using QTableWidgetItem::QTableWidgetItem;

    bool operator<(const QTableWidgetItem &other) const override;
};
