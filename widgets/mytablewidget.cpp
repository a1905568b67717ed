/*
 * Sorts mouse and key input between the base class and the owner: a remapped Tab goes to the base
 * class as a moved key, while the editing keys go only to the owner, as a signal.
 */
#include "mytablewidget.h"

#include "tabkeyremap.h"

#include <QKeyEvent>
#include <QMouseEvent>

MyTableWidget::MyTableWidget(QWidget *parent)
    : QTableWidget(parent)
{
}

void MyTableWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton)
        return;
    QTableWidget::mousePressEvent(event);
}

void MyTableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::RightButton:
        // The signal goes out before the base class handles the release, which still follows
        // below.
        emit sgnMousePressed(event);
        break;
    case Qt::MiddleButton:
        return;
    default:
        break;
    }
    QTableWidget::mouseReleaseEvent(event);
}

void MyTableWidget::keyPressEvent(QKeyEvent *event)
{
    if (std::unique_ptr<QKeyEvent> moved = remapTabKey(event)) {
        event->accept();
        QTableWidget::keyPressEvent(moved.get());
        return;
    }

    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        emit sgnKeyPressed(event, currentIndex());
        break;
    default:
        QTableWidget::keyPressEvent(event);
        break;
    }
}
