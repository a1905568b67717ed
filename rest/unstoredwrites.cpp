#include "unstoredwrites.h"

#include <QDebug>

void UnstoredWrites::note(const QString &change)
{
    if (m_dropping)
        return;
    qWarning().noquote() << "not carried out, the session had ended:" << change;
    // The same change asked twice (sent again, say) is told once.
    if (!m_lines.contains(change))
        m_lines.append(change);
}

void UnstoredWrites::noteUnanswered(const QString &change)
{
    if (m_dropping)
        return;
    qWarning().noquote() << "no answer, the session had ended; whether it was carried out is not known:" << change;
    if (!m_unanswered.contains(change))
        m_unanswered.append(change);
}

void UnstoredWrites::offerAgain(Again again, int deviceId)
{
    if (again && !m_dropping)
        m_offers.append(Offer{deviceId, std::move(again)});
}

void UnstoredWrites::offerFirst(Again again)
{
    if (again && !m_dropping)
        m_offers.prepend(Offer{0, std::move(again)});
}

QStringList UnstoredWrites::takeLines()
{
    QStringList lines;
    lines.swap(m_lines);
    return lines;
}

QStringList UnstoredWrites::takeUnanswered()
{
    QStringList lines;
    lines.swap(m_unanswered);
    return lines;
}

QList<UnstoredWrites::Offer> UnstoredWrites::takeOffers()
{
    QList<Offer> offers;
    offers.swap(m_offers);
    return offers;
}

void UnstoredWrites::drop()
{
    m_lines.clear();
    m_unanswered.clear();
    m_offers.clear();
}
