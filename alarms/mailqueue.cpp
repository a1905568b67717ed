/*
 * Keeps alarm mails in arrival order and hands them to an Smtp object one at a time. enqueue()
 * adds an entry that is due at once and calls schedule(), which starts the first due entry or sets
 * the timer for the earliest one. startTry() marks the entries that share the outcome, and
 * tryDone() removes or postpones them, reports, and calls schedule() again. A set m_smtp means
 * that a try is running, and schedule() then does nothing until tryDone() has cleared it.
 */
#include "mailqueue.h"
#include "clientlog.h"

#include "modemworksettings.h"
#include "smtp.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <limits>

const QList<int> MailQueue::DefaultRetryPausesMs = {2 * 60 * 1000, 8 * 60 * 1000};

MailQueue::MailQueue(const ModemWorkSettings *settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_timer(new QTimer(this))
    , m_pausesMs(DefaultRetryPausesMs)
{
    m_clock.start();
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MailQueue::schedule);
}

MailQueue::~MailQueue()
{
    // Disconnected first, so that nothing the Smtp object emits while it is deleted reaches a
    // queue already being destroyed.
    if (m_smtp) {
        m_smtp->disconnect(this);
        delete m_smtp.data();
    }
}

void MailQueue::setRetryPauses(const QList<int> &pausesMs)
{
    m_pausesMs.clear();
    for (int ms : pausesMs)
        m_pausesMs << qMax(0, ms);
}

int MailQueue::pauseAfter(int tries) const
{
    if (m_pausesMs.isEmpty())
        return 0;
    // With the default pauses, one failed try gives entry 0 (120000 ms) and two give entry 1
    // (480000 ms). The bounds keep the index inside the list for other counts.
    return m_pausesMs.at(qBound(0, tries - 1, m_pausesMs.size() - 1));
}

int MailQueue::indexOf(quint64 id) const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).id == id)
            return i;
    return -1;
}

QStringList MailQueue::waitingTexts() const
{
    QStringList texts;
    for (const Entry &e : m_entries)
        if (e.id != m_underWay)
            texts << e.text;
    return texts;
}

bool MailQueue::enqueue(const QString &key, const QString &text)
{
    // The mail under way is still in the list, so it too stands for a new one with the same key.
    for (const Entry &e : m_entries) {
        if (e.key == key) {
            qCDebug(lcXolClient) << "MailQueue" << "the queued mail of" << key << "stands for the new one";
            return false;
        }
    }
    if (m_entries.size() >= m_capacity) {
        // Entries are appended, so the first match is the oldest. The mail under way is passed
        // over because its try is already running. With a capacity of 1 and that mail under way
        // nothing can be removed, and the new mail is refused below.
        const auto oldest = std::find_if(m_entries.begin(), m_entries.end(),
                                         [this](const Entry &e) { return e.id != m_underWay; });
        ++m_dropped;
        if (oldest == m_entries.end()) {
            qWarning() << "MailQueue" << "queue full (" << m_capacity << "mails ): new alarm mail dropped;"
                       << m_dropped << "dropped so far";
        } else {
            qWarning() << "MailQueue" << "queue full (" << m_capacity << "mails ): oldest alarm mail of"
                       << oldest->key << "dropped;" << m_dropped << "dropped so far";
            m_entries.erase(oldest);
        }
        if (!m_overflowTold) {
            m_overflowTold = true;
            emit overflowed(m_capacity);
        }
        if (m_entries.size() >= m_capacity)
            return false;
    }
    Entry entry;
    entry.id = m_nextId++;
    entry.key = key;
    entry.text = text;
    entry.dueMs = m_clock.elapsed();
    m_entries.append(entry);
    schedule();
    return true;
}

void MailQueue::schedule()
{
    if (m_smtp)
        return;
    if (m_entries.isEmpty()) {
        m_timer->stop();
        return;
    }
    const qint64 now = m_clock.elapsed();
    // Complete only when the loop finds no due entry, which is the one case that uses it.
    qint64 earliest = m_entries.first().dueMs;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).dueMs <= now) {
            startTry(i);
            return;
        }
        earliest = qMin(earliest, m_entries.at(i).dueMs);
    }
    // The wait is capped to what the timer's int can hold. A timeout that comes too early does no
    // harm, as schedule() compares the times again and waits for the rest.
    m_timer->start(int(qMin<qint64>(earliest - now, std::numeric_limits<int>::max())));
}

void MailQueue::startTry(int index)
{
    m_timer->stop();
    const qint64 now = m_clock.elapsed();
    // Marked before the try begins: a mail queued while it runs keeps inRound false, and a failure
    // then does not count as one of its tries.
    for (Entry &e : m_entries)
        e.inRound = e.dueMs <= now;
    const Entry &entry = m_entries.at(index);
    // The id is kept rather than the index, because enqueue() may erase an earlier entry during
    // the try and shift the rest.
    m_underWay = entry.id;
    // A port that is no number, or none at all, is refused by Smtp like
    // any other failure.
    bool ok = false;
    const int port = m_settings->smtp_port.trimmed().toInt(&ok);
    auto *smtp = new Smtp(m_settings->smtp_username, m_settings->smtp_password, m_settings->smtp_server,
                          ok ? port : 0, m_timeLimitMs);
    m_smtp = smtp;
    connect(smtp, &Smtp::status, this, [](const QString &text) {
        qCDebug(lcXolClient) << "MailQueue" << "status" << text;
    });
    connect(smtp, &Smtp::done, this, &MailQueue::tryDone);
    qCDebug(lcXolClient) << "MailQueue" << "try" << entry.tries + 1 << "of" << maxTries() << "for" << entry.key
                         << ";" << m_entries.size() << "queued";
    smtp->sendMail(m_settings->smtp_username, m_settings->smtp_recipient, QStringLiteral("Trellisview"),
                   entry.text);
}

void MailQueue::tryDone(bool sent, const QString &detail)
{
    // Only the current Smtp object may end the try; a late signal from an earlier one is ignored.
    if (sender() != m_smtp)
        return;
    m_smtp.clear();
    const int index = indexOf(m_underWay);
    m_underWay = 0;
    const qint64 now = m_clock.elapsed();

    if (sent) {
        QString text;
        if (index >= 0)
            text = m_entries.takeAt(index).text;
        // The server works: every mail waiting for a later try goes now.
        for (Entry &e : m_entries) {
            e.dueMs = qMin(e.dueMs, now);
            e.inRound = false;
        }
        if (m_entries.isEmpty()) {
            m_overflowTold = false;
            m_dropped = 0;
        }
        emit delivered(text);
        schedule();
        return;
    }

    int givenUpCount = 0;
    qint64 nextDue = -1;
    // The index moves on only past entries that stay, since removeAt() shifts the next one into
    // place.
    for (int i = 0; i < m_entries.size();) {
        Entry &e = m_entries[i];
        if (e.inRound) {
            e.inRound = false;
            ++e.tries;
            // With the default pauses maxTries() is 3: the first failure postpones the mail by 2
            // minutes, the second by 8, and the third removes it.
            if (e.tries >= maxTries()) {
                qWarning() << "MailQueue" << "alarm mail of" << e.key << "given up after" << e.tries << "tries:"
                           << detail;
                m_entries.removeAt(i);
                ++givenUpCount;
                continue;
            }
            e.dueMs = now + pauseAfter(e.tries);
        } else if (e.dueMs <= now) {
            // Queued while the server failed: it waits as after a first try.
            e.dueMs = now + pauseAfter(1);
        }
        // -1 stands for no entry seen yet, so the first one kept sets the value.
        nextDue = nextDue < 0 ? e.dueMs : qMin(nextDue, e.dueMs);
        ++i;
    }
    if (m_entries.isEmpty()) {
        m_overflowTold = false;
        m_dropped = 0;
    }
    qWarning() << "MailQueue" << "try failed:" << detail << ";" << m_entries.size() << "queued,"
               << givenUpCount << "given up";
    // A slot connected to these signals may delete the queue, so the pointer is checked before
    // members are used again.
    const QPointer<MailQueue> self(this);
    if (!m_entries.isEmpty())
        emit tryFailed(detail, m_entries.size(), int(qMax<qint64>(0, nextDue - now)));
    if (self && givenUpCount > 0)
        emit givenUp(givenUpCount, detail);
    if (self)
        schedule();
}
