#include "windowstack.h"

#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace WindowStack {

QWidget *raise(QWidget *window)
{
    if (!window)
        return nullptr;
    window->raise();
    QWidget *top = window;
    // The dialogs of this window: windows on show among its descendants
    // whose nearest owning window is this one (those of its dialogs come
    // with them).
    QList<QWidget *> dialogs;
    const QList<QWidget *> descendants = window->findChildren<QWidget *>();
    for (QWidget *child : descendants) {
        if (!child->isWindow() || !child->isVisible())
            continue;
        QWidget *owner = child->parentWidget();
        if (owner && owner->window() == window)
            dialogs.append(child);
    }
    // A modal one ends on top: it is the one that takes the keyboard.
    std::stable_partition(dialogs.begin(), dialogs.end(),
                          [](const QWidget *w) { return !w->isModal(); });
    for (QWidget *dialog : qAsConst(dialogs))
        top = raise(dialog);
    return top;
}

void bringForward(QWidget *window)
{
    QWidget *top = raise(window);
    if (top)
        top->activateWindow();
}

QWidget *rootOwner(QWidget *window)
{
    while (window && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

bool setOwner(QWidget *window, QWidget *owner)
{
    if (!window || window->parentWidget() || owner == window)
        return false;
    QWindow *ownerHandle = nullptr;
    if (owner) {
        owner->winId();
        ownerHandle = owner->windowHandle();
    }
    // The window system names the owner of a dialog only: the window is
    // one while it has an owner.
    const Qt::WindowType type = ownerHandle ? Qt::Dialog : Qt::Window;
    window->winId();
    if (window->windowType() == type && window->windowHandle()->transientParent() == ownerHandle)
        return false;
    const bool shown = window->isVisible();
    if (shown)
        window->hide();
    if (window->windowType() != type)
        window->setWindowFlags((window->windowFlags() & ~Qt::WindowType_Mask) | type);
    window->winId();
    window->windowHandle()->setTransientParent(ownerHandle);
    return shown;
}

void showWithoutActivating(QWidget *window)
{
    if (!window)
        return;
    // The widget attribute reaches the native window only when that is
    // made, and stays on it: a window made before (or again for a change
    // of its owner or flags) is told for this one show, through what the
    // platform reads when it maps the window.
    static const char *const Property = "_q_showWithoutActivating";
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->winId();
    QWindow *handle = window->windowHandle();
    handle->setProperty(Property, true);
    window->show();
    handle->setProperty(Property, QVariant());
    window->setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void stackBeneath(QWidget *window, QWidget *top)
{
    // The window manager takes the requests in this order: `window` goes
    // to the top, then `top` above it.
    raise(window);
    bringForward(top);
}

} // namespace WindowStack
