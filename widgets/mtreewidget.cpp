#include "mtreewidget.h"

MTreeWidget::MTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
}
