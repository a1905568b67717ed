#pragma once

#include <QKeyEvent>
#include <memory>

// The tables of the program walk their rows with Tab and Backtab: Tab acts
// as Down and Backtab as Up. Returns the replacement event for Tab and
// Backtab (a copy of the received one with only the key changed), or null
// for any other key.
inline std::unique_ptr<QKeyEvent> remapTabKey(const QKeyEvent *event)
{
    int key;
    switch (event->key()) {
    case Qt::Key_Tab:
        key = Qt::Key_Down;
        break;
    case Qt::Key_Backtab:
        key = Qt::Key_Up;
        break;
    default:
        return nullptr;
    }
    return std::make_unique<QKeyEvent>(event->type(), key, event->modifiers(),
                                       event->nativeScanCode(), event->nativeVirtualKey(),
                                       event->nativeModifiers(), event->text(),
                                       event->isAutoRepeat(), event->count());
}

// The editing keys of the program's record tables: Return and Enter edit
// the current record, Insert adds one, Delete removes it. Other keys do
// nothing.
template<typename Edit, typename Add, typename Remove>
void dispatchRecordKey(const QKeyEvent *event, Edit edit, Add add, Remove remove)
{
    if (!event)
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        edit();
        break;
    case Qt::Key_Insert:
        add();
        break;
    case Qt::Key_Delete:
        remove();
        break;
    default:
        break;
    }
}
