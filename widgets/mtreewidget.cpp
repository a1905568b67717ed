#include "mtreewidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

// Rows are measured as if every one carried an icon of the view's icon
// size: with uniform row heights the view measures one row (the top one,
// which has no icon) and gives its height to all, which would crop the
// icons of the others.
class IconRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const auto *view = qobject_cast<const QAbstractItemView *>(parent());
        if (!view || index.column() != 0)
            return size;
        QStyleOptionViewItem withIcon = option;
        initStyleOption(&withIcon, index);
        if (withIcon.features & QStyleOptionViewItem::HasDecoration)
            return size;
        withIcon.features |= QStyleOptionViewItem::HasDecoration;
        withIcon.decorationSize = view->iconSize();
        const QWidget *widget = option.widget;
        const QStyle *style = widget ? widget->style() : QApplication::style();
        const QSize measured = style->sizeFromContents(QStyle::CT_ItemViewItem, &withIcon, QSize(), widget);
        size.setHeight(qMax(size.height(), measured.height()));
        return size;
    }
};

} // namespace

MTreeWidget::MTreeWidget(QWidget *parent)
    : QTreeWidget(parent)
{
    setItemDelegate(new IconRowDelegate(this));
}

template <class Input>
void MTreeWidget::tellChosen(Input input)
{
    QTreeWidgetItem *before = currentItem();
    input();
    QTreeWidgetItem *after = currentItem();
    if (after && after != before)
        emit currentChosen(after);
}

void MTreeWidget::keyPressEvent(QKeyEvent *event)
{
    tellChosen([&] { QTreeWidget::keyPressEvent(event); });
}

void MTreeWidget::mousePressEvent(QMouseEvent *event)
{
    tellChosen([&] { QTreeWidget::mousePressEvent(event); });
}

// With the button held the current row follows the mouse.
void MTreeWidget::mouseMoveEvent(QMouseEvent *event)
{
    tellChosen([&] { QTreeWidget::mouseMoveEvent(event); });
}

void MTreeWidget::mouseReleaseEvent(QMouseEvent *event)
{
    tellChosen([&] { QTreeWidget::mouseReleaseEvent(event); });
}
