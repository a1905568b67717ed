#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Every window of the program opens fully visible on the screen it appears
// on: a window larger than the screen's available area (without panels and
// task bars) is shrunk to it, as far as its minimum size allows, and a
// window placed partly off that area is moved onto it.

// The frame rectangle a window gets: `frame` (the window with its frame)
// shrunk to `available`, but not below `minimumFrame`, and moved inside
// `available`; `placed` false keeps the position of a window that the
// window manager will still place (only its size is fitted).
QRect fittedFrame(const QRect &frame, const QSize &minimumFrame, const QRect &available, bool placed = true);

// Fits the top-level `window` to the available geometry of its screen (the
// screen under its centre, else its own screen). Maximised, full-screen and
// minimised windows, pop-ups and child widgets are left alone.
void fitToScreen(QWidget *window);

// Fits every top-level window of the application as it is shown. One is
// installed on the application object at start-up (installScreenFit).
class ScreenFit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Installs a ScreenFit on the application (once).
void installScreenFit();
