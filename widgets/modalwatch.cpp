/*
 * Brings each watched window to one exit: a Hide event seen by the event filter, or its destroyed
 * signal, leads to gone(), which forgets the window and queues a single closed() for the event
 * loop.
 */
#include "modalwatch.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

ModalWatch::ModalWatch(QObject *parent)
    : QObject(parent)
{
}

void ModalWatch::watch(QWidget *modal)
{
    if (!modal || m_modals.contains(modal))
        return;
    m_modals.append(modal);
    modal->installEventFilter(this);
    connect(modal, &QObject::destroyed, this, &ModalWatch::gone);
}

bool ModalWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide)
        gone(watched);
    // False lets the window handle the event itself.
    return false;
}

void ModalWatch::gone(QObject *window)
{
    // A destroyed window's pointer is null already.
    const auto left = std::remove_if(m_modals.begin(), m_modals.end(), [window](const QPointer<QWidget> &m) {
        return m.isNull() || m.data() == window;
    });
    if (left == m_modals.end())
        return;
    m_modals.erase(left, m_modals.end());
    if (window) {
        window->removeEventFilter(this);
        disconnect(window, &QObject::destroyed, this, &ModalWatch::gone);
    }
    if (m_due)
        return;
    m_due = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the emit, so that a window going while a receiver runs queues another
            // closed().
            m_due = false;
            emit closed();
        },
        Qt::QueuedConnection);
}
