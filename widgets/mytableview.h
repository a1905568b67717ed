#pragma once

#include <QModelIndex>
#include <QTableView>

class QKeyEvent;

// Table view that reports the operator's navigation keys to its owner.
// Tab and Backtab move the current cell down and up instead of across.
class myTableView : public QTableView
{
    Q_OBJECT

public:
    explicit myTableView(QWidget *parent = nullptr);

    // The height sizeHintForRow() measures for one cell, grid line excluded.
    int cellHeightHint(const QModelIndex &index) const;

signals:
    // Escape, Return, Enter, Up and Down, after the view has handled the
    // key; index is the current index after that handling.
    void sgnKeyPressed(QKeyEvent *event, QModelIndex index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
