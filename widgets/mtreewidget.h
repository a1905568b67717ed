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
    // The operator made another row current: with the keyboard (arrow
    // keys, Home, End, Page Up and Down, typing a name), by pressing a
    // mouse button on it, or by dragging the pressed mouse onto it. Rows
    // the program makes current do not count.
    void currentChosen(QTreeWidgetItem *row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Runs the operator's input and tells when it changed the current row.
    template <class Input>
    void tellChosen(Input input);
};
