/*
 * Paints the notice in place of QStatusBar: paintEvent() draws the panel, then the text of
 * shownLine() inside noticeRect(), both worked out anew at each paint.
 */
#include "noticebar.h"

#include <QPainter>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>

NoticeBar::NoticeBar(QWidget *parent) : QStatusBar(parent)
{
}

QRect NoticeBar::noticeRect() const
{
    // The margins QStatusBar leaves around its own message.
    int left = 6;
    int right = width() - 12;
    // A visible size grip takes the place of one margin: the left one in a right-to-left layout,
    // else the right.
    const auto *grip = findChild<const QSizeGrip *>(QString(), Qt::FindDirectChildrenOnly);
    if (grip && grip->isVisible()) {
        if (layoutDirection() == Qt::RightToLeft)
            left = grip->x() + grip->width();
        else
            right = grip->x();
    }
    // A bar 200 wide without a grip gives 188 - 6 = 182; one narrower than its margins gives 0,
    // not a negative width.
    return QRect(left, 0, qMax(0, right - left), height());
}

QString NoticeBar::shownLine() const
{
    QString line = currentMessage();
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return fontMetrics().elidedText(line, Qt::ElideRight, noticeRect().width());
}

void NoticeBar::paintEvent(QPaintEvent *event)
{
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    // As QStatusBar paints a message, with the line cut to fit.
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().windowText().color());
    painter.drawText(noticeRect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, shownLine());
}
