#pragma once

#include <QTreeWidget>

// The object tree of the main window. Rows change only through the main
// window's tree operations; the form switches drag and drop off.
class MTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit MTreeWidget(QWidget *parent = nullptr);
};
