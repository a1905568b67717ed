#include "errorboxes.h"

#include <utility>

ErrorBoxes::ErrorBoxes(Show show)
    : m_show(std::move(show))
{
}

ErrorBoxes::~ErrorBoxes()
{
    *m_alive = false;
}

void ErrorBoxes::tell(const QString &text)
{
    if (m_waiting.contains(text))
        return;
    m_waiting.append(text);
    if (m_showing)
        return;
    m_showing = true;
    const std::shared_ptr<bool> alive = m_alive;
    while (!m_waiting.isEmpty()) {
        const Show show = m_show;
        const int drops = m_drops;
        // A copy: drop() may empty the list while the box is open.
        const QString shown = m_waiting.first();
        show(shown);
        if (!*alive)
            return;
        // Dropped while it was open: it went with the others.
        if (drops == m_drops)
            m_waiting.removeFirst();
    }
    m_showing = false;
}

void ErrorBoxes::drop()
{
    ++m_drops;
    m_waiting.clear();
}
