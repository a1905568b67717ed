#pragma once

#include <QStyledItemDelegate>

// The item delegate of the subscriber table: it paints as the styled
// delegate does, with a cell that has no alignment of its own centred (a
// table of many rows then keeps no alignment in each of its cells), and
// gives an editor exactly the cell's rectangle. The table's cells are not
// editable, so it opens no editor of its own.
class EditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit EditDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
