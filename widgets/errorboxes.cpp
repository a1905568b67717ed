#include "errorboxes.h"

#include <QRegularExpression>

#include <utility>

ErrorBoxes::ErrorBoxes(Show show)
    : m_show([show = std::move(show)](const QString &text, const QString &) { show(text); })
{
}

ErrorBoxes::ErrorBoxes(ShowAbout show)
    : m_show(std::move(show))
{
}

ErrorBoxes::~ErrorBoxes()
{
    *m_alive = false;
}

void ErrorBoxes::tell(const QString &text, const QString &about)
{
    const Box box{text, about};
    if (m_waiting.contains(box))
        return;
    m_waiting.append(box);
    if (m_showing)
        return;
    m_showing = true;
    const std::shared_ptr<bool> alive = m_alive;
    while (!m_waiting.isEmpty()) {
        const ShowAbout show = m_show;
        const int drops = m_drops;
        // A copy: drop() may empty the list while the box is open.
        const Box shown = m_waiting.first();
        show(shown.text, shown.about);
        if (!*alive)
            return;
        // Dropped while it was open: it went with the others.
        if (drops == m_drops)
            m_waiting.removeFirst();
    }
    m_showing = false;
}

QStringList ErrorBoxes::drop()
{
    QStringList unshown;
    for (int i = m_showing ? 1 : 0; i < m_waiting.size(); ++i)
        if (!m_waiting.at(i).about.isEmpty())
            unshown << aboutText(m_waiting.at(i).text, m_waiting.at(i).about);
    ++m_drops;
    m_waiting.clear();
    return unshown;
}

QString ErrorBoxes::aboutText(const QString &text, const QString &about)
{
    if (about.isEmpty())
        return text;
    // One line, as the other entries of the list it goes to: a box of
    // several paragraphs tells them one after the other.
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*\\n\\s*"));
    return QStringLiteral("%1 (%2)").arg(about, text.trimmed().replace(lineBreaks, QStringLiteral(" ")));
}
