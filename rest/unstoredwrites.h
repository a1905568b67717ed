#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class BaseDevice;

// What the service did not carry out because the login had ended: the
// requests it answered with the logout body. The client notes the change
// each of them asked for (ObjREST::change), in the operator's words; a
// requester whose window held the operator's entry adds how to show it
// again, and one whose list went stale how to ask for it again. The main
// window tells the lines in one box once the session is back (after the
// tree load that follows signing in again), then runs what was added.
class UnstoredWrites
{
public:
    // Runs once the session is back. For a device page's window,
    // `deviceId` names the device and the page that serves it then (the
    // tree was loaded again) is handed over; it is not run when no page
    // serves the device any more. For the main window's own windows,
    // `deviceId` is 0 and the page null.
    using Again = std::function<void(BaseDevice *page)>;
    struct Offer {
        int deviceId = 0;
        Again again;
    };

    void note(const QString &change);
    // A change of a session that has ended whose answer never came, or
    // said nothing either way (`why`): whether the service carried it out
    // is not known. Told with the others, apart from them.
    void noteUnanswered(const QString &change, const QString &why);
    // A change that the service refused or answered with an error after
    // its session had ended: not carried out, for `reason` (the service's
    // words, or the HTTP status). Told with the others, apart from them.
    void noteRefused(const QString &change, const QString &reason);
    // A box of the operator's that the end of their sign-in closed before
    // they answered it: told again with the others, apart from them.
    void noteTold(const QString &text);
    // The same for a box that told them their change was carried out: told
    // again as information, in a box of its own.
    void noteDone(const QString &text);
    // A change of the operator's that nothing else shows once carried out
    // (ObjREST::doneAfterEnd), whose "ok" came after their sign-in had
    // ended: told as information, under a heading of its own.
    void noteDoneAfterEnd(const QString &text);
    // A notice of the operator's that was to open once its caller had
    // returned (SignIn::tellLater) and never did before their sign-in
    // ended: told with the others, apart from them.
    void noteUnshown(const QString &text);
    void offerAgain(Again again, int deviceId = 0);
    // An entry the operator still had open when the session ended: it
    // comes back before the changes not carried out, which the box names
    // whether or not their windows can open again.
    void offerFirst(Again again);

    // Forgets what was noted without telling it: what one operator's
    // session left is never offered to another.
    void drop();
    // While set, what is noted or offered is dropped as it comes (the
    // answers of a session whose entries were dropped).
    void setDropping(bool dropping) { m_dropping = dropping; }

    bool isEmpty() const
    {
        return m_lines.isEmpty() && m_offers.isEmpty() && m_unanswered.isEmpty() && m_refused.isEmpty()
               && m_told.isEmpty() && m_done.isEmpty() && m_doneAfterEnd.isEmpty() && m_unshown.isEmpty();
    }
    const QStringList &lines() const { return m_lines; }
    // Each line of these two names the change and, in brackets, why.
    const QStringList &unanswered() const { return m_unanswered; }
    const QStringList &refused() const { return m_refused; }
    const QList<Offer> &offers() const { return m_offers; }
    const QStringList &told() const { return m_told; }
    const QStringList &unshown() const { return m_unshown; }

    // Hands over what was noted and forgets it.
    QStringList takeLines();
    QStringList takeUnanswered();
    QStringList takeRefused();
    QList<Offer> takeOffers();
    QStringList takeTold();
    QStringList takeDone();
    QStringList takeDoneAfterEnd();
    QStringList takeUnshown();
    // What was taken to be told and could not be (the sign-in ended while
    // it was being told): back in front of what was noted since.
    void giveBack(const QStringList &lines, const QStringList &unanswered, const QStringList &refused,
                  const QStringList &told, const QStringList &done, const QStringList &doneAfterEnd,
                  const QStringList &unshown, const QList<Offer> &offers);

    // A list of these lines as a box shows it under its heading: one a
    // line, cut to a length a box can hold.
    static QString shown(const QStringList &lines);
    static constexpr int LinesShown = 3000;

private:
    void noteIn(QStringList &lines, const QString &change, const char *what);

    QStringList m_lines;
    QStringList m_unanswered;
    QStringList m_refused;
    QList<Offer> m_offers;
    QStringList m_told;
    QStringList m_done;
    QStringList m_doneAfterEnd;
    QStringList m_unshown;
    bool m_dropping = false;
};
