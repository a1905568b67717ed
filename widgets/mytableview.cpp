#include "mytableview.h"

#include "tabkeyremap.h"

#include <QKeyEvent>

myTableView::myTableView(QWidget *parent)
    : QTableView(parent)
{
}

void myTableView::keyPressEvent(QKeyEvent *event)
{
    if (std::unique_ptr<QKeyEvent> moved = remapTabKey(event)) {
        event->accept();
        QTableView::keyPressEvent(moved.get());
    } else {
        QTableView::keyPressEvent(event);
    }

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
