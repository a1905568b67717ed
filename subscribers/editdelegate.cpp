/*
 * Leaves painting to the styled delegate and changes two details: an index that supplies no
 * alignment is drawn centred, and an editor gets the cell's exact rectangle.
 */
#include "editdelegate.h"

#include <QWidget>

EditDelegate::EditDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void EditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

void EditDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                        const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void EditDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the option from the index, so a centring set before it would be
    // overwritten.
    QStyledItemDelegate::initStyleOption(option, index);
    if (!index.data(Qt::TextAlignmentRole).isValid())
        option->displayAlignment = Qt::AlignCenter;
}
