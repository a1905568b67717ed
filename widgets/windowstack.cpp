#include "windowstack.h"

#include <QWidget>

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

} // namespace WindowStack
