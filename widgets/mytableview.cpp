/*
 * Lets the table handle a key first, with Tab remapped, and then signals certain keys to the
 * owner; also measures single cells through their delegate, with the options the view would use.
 */
#include "mytableview.h"

#include "tabkeyremap.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>

myTableView::myTableView(QWidget *parent)
    : QTableView(parent)
{
}

int myTableView::cellHeightHint(const QModelIndex &index) const
{
    ensurePolished();
    QStyleOptionViewItem option = viewOptions();
    // The cell's own width bounds the wrapped text, as when the view
    // measures the row itself.
    if (wordWrap()) {
        const int row = index.row();
        const int column = index.column();
        // setY() and setX() move only the top and left edges, so height and width are set after
        // them.
        option.rect.setY(rowViewportPosition(row));
        option.rect.setHeight(qMax(1, rowHeight(row)));
        option.rect.setX(columnViewportPosition(column));
        option.rect.setWidth(columnWidth(column) - (showGrid() ? 1 : 0));
    }
    return itemDelegate(index)->sizeHint(option, index).height();
}

void myTableView::keyPressEvent(QKeyEvent *event)
{
    if (std::unique_ptr<QKeyEvent> moved = remapTabKey(event)) {
        event->accept();
        QTableView::keyPressEvent(moved.get());
    } else {
        QTableView::keyPressEvent(event);
    }

    // Tests the original key, so a Tab moved down is not reported as Down.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit sgnKeyPressed(event, currentIndex());
        break;
    default:
        break;
    }
}
