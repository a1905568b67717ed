/*
 * Keeps one colour and fills the whole widget with it: setColor() stores the colour and requests a
 * repaint, and paintEvent() reads whatever colour is stored when the paint comes.
 */
#include "indicator.h"

#include <QPainter>
#include <QPen>

Indicator::Indicator(QWidget *parent)
    : QWidget(parent)
{
}

void Indicator::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();   // coalesced by the toolkit: several changes, one paint
}

void Indicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(QBrush(m_color, Qt::SolidPattern));
    painter.setPen(QPen(QBrush(Qt::darkGray), 0.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(0, 0, width(), height());
}
