#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTimer;
class Smtp;
struct ModemWorkSettings;

// The alarm mails on their way to the SMTP server of the notification
// settings. A mail stays queued until the server has taken it or it has
// failed its last try; the pause before each further try grows (by
// default 3 tries over 10 minutes). One mail is under way at a time, and
// no call waits for the server.
//
// A failed try counts for every mail whose turn had come when it began:
// the server failed them all alike, so a server that is down or silent
// costs one time limit per round of tries instead of one per mail in
// turn, and every mail is given up after the same bounded time. Mails
// queued while a try fails wait for the first pause. Once a mail goes
// through, every mail waiting for its next try goes at once.
//
// A device and cause whose mail is still queued is not queued twice. When
// the queue is full the oldest mail not under way makes way for the new
// one; the first such drop is told, the next ones only logged until the
// queue has emptied.
class MailQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultCapacity = 50;
    static constexpr int DefaultTimeLimitMs = 60000;
    // The pauses before the second and the third try.
    static const QList<int> DefaultRetryPausesMs;

    // The account, server and recipient are read from settings at each try.
    explicit MailQueue(const ModemWorkSettings *settings, QObject *parent = nullptr);
    // A mail under way is given up without a report.
    ~MailQueue() override;

    // Queues text as the mail of key (a device and its causes) and starts
    // it when its turn comes. False when a queued mail of key stands for
    // it already and nothing was queued.
    bool enqueue(const QString &key, const QString &text);

    // The longest one try may take, the connection included.
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    int timeLimit() const { return m_timeLimitMs; }
    // The pauses before the second, third, ... try; a mail gets one try
    // more than there are pauses. Applies to tries that fail from now on.
    void setRetryPauses(const QList<int> &pausesMs);
    QList<int> retryPauses() const { return m_pausesMs; }
    int maxTries() const { return m_pausesMs.size() + 1; }
    // At least 1; a smaller queue keeps its mails until they leave.
    void setCapacity(int mails) { m_capacity = qMax(1, mails); }
    int capacity() const { return m_capacity; }

    // Texts of the queued mails not under way, oldest first.
    QStringList waitingTexts() const;
    // Every queued mail, the one under way included.
    int size() const { return m_entries.size(); }
    bool isUnderWay() const { return !m_smtp.isNull(); }

signals:
    // The server took the mail.
    void delivered(const QString &text);
    // A try failed (detail: why, one line of plain text); `queued` mails
    // stay, and the next try starts in `nextTryMs` at the earliest.
    void tryFailed(const QString &detail, int queued, int nextTryMs);
    // `count` mails failed their last try and left the queue.
    void givenUp(int count, const QString &detail);
    // The queue was full and its oldest mail was dropped; told once until
    // the queue has emptied.
    void overflowed(int capacity);

private:
    struct Entry
    {
        quint64 id = 0;
        QString key;
        QString text;
        int tries = 0;          // failed tries
        qint64 dueMs = 0;       // on m_clock: the next try may start
        bool inRound = false;   // its turn had come when the try under way began
    };

    // Starts the first mail whose turn has come, or waits for the earliest.
    void schedule();
    void startTry(int index);
    void tryDone(bool sent, const QString &detail);
    int indexOf(quint64 id) const;
    int pauseAfter(int tries) const;

    const ModemWorkSettings *m_settings;
    QList<Entry> m_entries;
    QPointer<Smtp> m_smtp;
    quint64 m_underWay = 0;     // id of the mail under way; 0: none
    quint64 m_nextId = 1;
    QTimer *m_timer;
    QElapsedTimer m_clock;
    int m_timeLimitMs = DefaultTimeLimitMs;
    QList<int> m_pausesMs;
    int m_capacity = DefaultCapacity;
    bool m_overflowTold = false;
    int m_dropped = 0;          // since the queue was last empty
};
