/*
 * Collects, in separate lists by outcome, what an operator has still to be told, together with
 * callbacks that reopen or repeat something. The note functions pass through noteIn(), which
 * applies the dropping switch and removes duplicates. The take functions empty one list each into
 * the caller's hands, and giveBack() merges what could not be told in front of what has gathered
 * since.
 */
#include "unstoredwrites.h"

#include "servicetext.h"

#include <QDebug>

QString UnstoredWrites::shown(const QStringList &lines)
{
    return ServiceText::bounded(lines.join(QLatin1Char('\n')), LinesShown);
}

void UnstoredWrites::noteIn(QStringList &lines, const QString &change, const char *what)
{
    if (m_dropping)
        return;
    // Logged before the duplicate check, so a repeated change shows in the log each time though it
    // is kept once.
    qWarning().noquote() << what << change;
    // The same change asked twice (sent again, say) is told once.
    if (!lines.contains(change))
        lines.append(change);
}

void UnstoredWrites::note(const QString &change)
{
    noteIn(m_lines, change, "not carried out, the session had ended:");
}

void UnstoredWrites::noteUnanswered(const QString &change, const QString &why)
{
    // The reason is part of the stored line, so duplicates are judged on both: "A" with reasons
    // "x" and "y" gives two lines, "A (x)" and "A (y)".
    noteIn(m_unanswered, QStringLiteral("%1 (%2)").arg(change, why),
           "the session had ended, no answer that says whether it was carried out:");
}

void UnstoredWrites::noteRefused(const QString &change, const QString &reason)
{
    noteIn(m_refused, QStringLiteral("%1 (%2)").arg(change, reason),
           "refused or answered with an error after the session had ended, not carried out:");
}

void UnstoredWrites::noteTold(const QString &text)
{
    noteIn(m_told, text, "a box the end of the sign-in closed before it was answered, told again:");
}

void UnstoredWrites::noteDone(const QString &text)
{
    noteIn(m_done, text, "a box of a change carried out, closed by the end of the sign-in, told again:");
}

void UnstoredWrites::noteDoneAfterEnd(const QString &text)
{
    noteIn(m_doneAfterEnd, text, "a change carried out after the end of its sign-in, told at the next:");
}

void UnstoredWrites::noteUnshown(const QString &text)
{
    noteIn(m_unshown, text, "a notice the end of the sign-in kept from opening, told later:");
}

void UnstoredWrites::offerAgain(Again again, int deviceId)
{
    // An empty function is ignored here, so a stored offer can be called without testing it.
    if (again && !m_dropping)
        m_offers.append(Offer{deviceId, std::move(again)});
}

void UnstoredWrites::offerFirst(Again again)
{
    // Each call goes to the very front: offering A and then B leaves B before A.
    if (again && !m_dropping)
        m_offers.prepend(Offer{0, std::move(again)});
}

QStringList UnstoredWrites::takeLines()
{
    QStringList lines;
    // Swapping with an empty list leaves the member ready at once, so lines noted while the caller
    // is still telling these are not lost or mixed in.
    lines.swap(m_lines);
    return lines;
}

QStringList UnstoredWrites::takeUnanswered()
{
    QStringList lines;
    lines.swap(m_unanswered);
    return lines;
}

QStringList UnstoredWrites::takeRefused()
{
    QStringList lines;
    lines.swap(m_refused);
    return lines;
}

QList<UnstoredWrites::Offer> UnstoredWrites::takeOffers()
{
    QList<Offer> offers;
    offers.swap(m_offers);
    return offers;
}

QStringList UnstoredWrites::takeTold()
{
    QStringList lines;
    lines.swap(m_told);
    return lines;
}

QStringList UnstoredWrites::takeDone()
{
    QStringList lines;
    lines.swap(m_done);
    return lines;
}

QStringList UnstoredWrites::takeDoneAfterEnd()
{
    QStringList lines;
    lines.swap(m_doneAfterEnd);
    return lines;
}

QStringList UnstoredWrites::takeUnshown()
{
    QStringList lines;
    lines.swap(m_unshown);
    return lines;
}

void UnstoredWrites::giveBack(const QStringList &lines, const QStringList &unanswered, const QStringList &refused,
                              const QStringList &told, const QStringList &done,
                              const QStringList &doneAfterEnd, const QStringList &unshown,
                              const QList<Offer> &offers)
{
    // Puts the returned lines first and appends those noted since, skipping repeats: [A, B] given
    // back to [B, C] becomes [A, B, C].
    const auto before = [](QStringList &list, const QStringList &back) {
        QStringList all = back;
        for (const QString &line : qAsConst(list))
            if (!all.contains(line))
                all.append(line);
        list.swap(all);
    };
    before(m_lines, lines);
    before(m_unanswered, unanswered);
    before(m_refused, refused);
    before(m_told, told);
    before(m_done, done);
    before(m_doneAfterEnd, doneAfterEnd);
    before(m_unshown, unshown);
    // Offers are joined without a duplicate check, since functions cannot be compared.
    m_offers = offers + m_offers;
}

void UnstoredWrites::drop()
{
    // Leaves m_dropping as it is; setDropping() alone decides about what comes later.
    m_lines.clear();
    m_unanswered.clear();
    m_refused.clear();
    m_offers.clear();
    m_told.clear();
    m_done.clear();
    m_doneAfterEnd.clear();
    m_unshown.clear();
}
