#pragma once

#include <QModelIndex>
#include <QTableWidget>

class QKeyEvent;
class QMouseEvent;

// Table widget whose owner handles the editing keys and the context click.
// Return, Enter, Insert and Delete are reported instead of being handled
// (so Return never opens a cell editor); the right button is reported on
// release; the middle button is ignored.
class MyTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    explicit MyTableWidget(QWidget *parent = nullptr);

signals:
    void sgnMousePressed(QMouseEvent *event);
    void sgnKeyPressed(QKeyEvent *event, QModelIndex index);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
