/*
 * Paints the tab bar itself, tab by tab, while a marked tab exists, and leaves the painting to
 * QTabBar otherwise; the setters store values, which show at the next paint.
 */
#include "tabbaralert.h"

#include <QStyleOptionTab>
#include <QStylePainter>

TabBarAlert::TabBarAlert(QWidget *parent)
    : QTabBar(parent)
{
}

void TabBarAlert::paintEvent(QPaintEvent *event)
{
    if (m_alertIndex < 0 || m_alertIndex >= count()) {
        QTabBar::paintEvent(event);
        return;
    }

    QStylePainter painter(this);
    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab option;
        initStyleOption(&option, i);
        if (i == m_alertIndex)
            option.palette.setBrush(QPalette::Button, QBrush(m_alertColor, Qt::SolidPattern));
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);

        // Paint the marked tab over after every tab, so that a neighbour
        // drawn later never covers it.
        const QRect full = tabRect(m_alertIndex);
        // A tab of 100 by 30 pixels gets a block of 100 by 29, moved left by one, when it is
        // current, and one of 96 by 26 otherwise.
        QRect block = full;
        if (m_alertIndex == currentIndex())
            block.adjust(-1, 1, -1, 0);
        else
            block.adjust(1, 3, -3, -1);
        painter.fillRect(block, Qt::darkRed);
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(full, Qt::AlignCenter, tabText(m_alertIndex));
    }
}
