#pragma once

#include <QStatusBar>

// The main window's status bar. A notice (showMessage) is kept whole, as
// currentMessage() returns it, but the bar shows it on one line cut to
// its width with an ellipsis, fitted again whenever the bar is painted at
// a new size: a long notice never runs past the window's edge. The whole
// text is for the tray and the log. The bar holds no widgets of its own.
class NoticeBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit NoticeBar(QWidget *parent = nullptr);

    // The line the bar shows for the current notice at its present width.
    QString shownLine() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Where the notice is written: the bar less its margins and the size grip.
    QRect noticeRect() const;
};
