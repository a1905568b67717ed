#include "screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The frame a window manager draws around `window`: known once the window
// was mapped; before that, the frame of another visible window of the
// program (they share the decoration), else none.
QMargins frameMargins(const QWidget *window)
{
    if (window->windowHandle() && !window->windowHandle()->frameMargins().isNull())
        return window->windowHandle()->frameMargins();
    if (window->windowFlags() & Qt::FramelessWindowHint)
        return QMargins();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *other : windows) {
        if (other == window || !other->isVisible() || !other->windowHandle())
            continue;
        const QMargins margins = other->windowHandle()->frameMargins();
        if (!margins.isNull())
            return margins;
    }
    return QMargins();
}

QScreen *screenOf(const QWidget *window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window->geometry().center()))
        return screen;
    if (window->screen())
        return window->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

QRect fittedFrame(const QRect &frame, const QSize &minimumFrame, const QRect &available, bool placed)
{
    if (!available.isValid())
        return frame;
    QRect fitted = frame;
    fitted.setWidth(std::max(std::min(frame.width(), available.width()), minimumFrame.width()));
    fitted.setHeight(std::max(std::min(frame.height(), available.height()), minimumFrame.height()));
    if (!placed)
        return fitted;
    // Right and bottom edges first, so that a window larger than the area
    // keeps its top left corner (title bar and menu) on the screen.
    if (fitted.right() > available.right())
        fitted.moveRight(available.right());
    if (fitted.bottom() > available.bottom())
        fitted.moveBottom(available.bottom());
    if (fitted.left() < available.left())
        fitted.moveLeft(available.left());
    if (fitted.top() < available.top())
        fitted.moveTop(available.top());
    return fitted;
}

void fitToScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || type == Qt::SplashScreen
        || type == Qt::SubWindow)
        return;
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QMargins margins = frameMargins(window);
    const QRect client = window->geometry();
    const QRect frame = client.marginsAdded(margins);
    const QSize minimum = window->minimumSize().grownBy(margins);
    // A window that nobody placed yet gets its place from the window
    // manager, which keeps it on the screen: only its size is fitted.
    const bool placed = window->testAttribute(Qt::WA_Moved);
    const QRect fitted = fittedFrame(frame, minimum, screen->availableGeometry(), placed);
    if (fitted == frame)
        return;
    // The window's own rectangle, without the frame: move() would take the
    // frame's corner only once the window manager has told the frame.
    const QRect target = fitted.marginsRemoved(margins);
    if (placed)
        window->setGeometry(target);
    else
        window->resize(target.size());
}

bool ScreenFit::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the window is mapped.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow())
            fitToScreen(widget);
    }
    return QObject::eventFilter(watched, event);
}

void installScreenFit()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<ScreenFit *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ScreenFit(app));
}
