#pragma once

#include <QTreeWidget>

// The object tree of the main window. Rows change only through the main
// window's tree operations; the form switches drag and drop off. Every row
// is measured as one with an icon of the view's icon size.
class MTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MTreeWidget(QWidget *parent = nullptr);

    // Lays the rows out once, when the event loop comes back, instead of
    // finding each changed row among all the rows as it changes: for a
    // batch of changes to rows all over a large tree.
    void deferLayout() { scheduleDelayedItemsLayout(); }

signals:
    // The operator moved the current row with the keyboard (arrow keys,
    // Home, End, Page Up and Down, typing a name). Rows the program makes
    // current do not count.
    void currentMovedByKey(QTreeWidgetItem *row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
