#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <functional>
#include <memory>

#include <QTcpSocket>

// A diagnostic line about events of one kind, written at most once per
// window: the first event after a quiet window at once, the events that
// follow it within the window as one line with their sum when the window
// ends. A flood of refusals or junk bytes costs a count, not a line each.
// Events that have lines of their own (admit) are written by the caller
// while the window's quota lasts; the writer sums up the others.
class CountedLog
{
public:
    using Writer = std::function<void(qint64 amount)>;
    explicit CountedLog(Writer writer, int windowMs = 60000);
    ~CountedLog();
    CountedLog(const CountedLog &) = delete;
    CountedLog &operator=(const CountedLog &) = delete;

    // A window open when its length changes ends at the new length from
    // its start (at once when that has passed).
    void setWindow(int ms);
    void add(qint64 amount = 1);
    // The sum counted since the last line.
    qint64 pending() const { return m_pending; }

    // Own lines per window for admit.
    void setQuota(int lines) { m_quota = qMax(0, lines); }
    // One event: true while the window's quota lasts (the caller writes
    // its line); otherwise it is counted and the writer gets the sum when
    // the window ends.
    bool admit();

private:
    void startWindow();
    void windowEnded();

    Writer m_write;
    int m_windowMs;
    std::unique_ptr<QTimer> m_timer;   // runs while a window is open
    QElapsedTimer m_opened;            // since the open window started
    qint64 m_pending = 0;
    int m_quota = 0;
    int m_admitted = 0;                // own lines in this window
};

// Cuts the byte stream of an older XOL controller into frames. TCP may
// split a frame over several reads or join several frames in one, and the
// protocol has no length field: a DATA reply is 22 bytes, an INFO reply is
// an 8-byte header and a name that ends at a zero byte. Bytes that start
// no known frame are skipped up to the next 0xFE; what is held between
// reads is one incomplete frame at most, so the buffer stays small.
class XolFrameReader
{
public:
    enum Kind { None, Info, Data };
    struct Frame {
        Kind kind = None;
        QByteArray bytes;       // the whole frame; an INFO reply without its terminator
    };

    static constexpr char Start = char(0xFE);
    static constexpr char CodeInfo = char(0x10);
    static constexpr char CodeData = char(0x11);
    static constexpr int InfoHeader = 8;
    static constexpr int DataLength = 22;
    // Name bytes of an INFO reply read at most; the rest is skipped.
    static constexpr int NameLimit = 128;
    // The most bytes held between reads (one incomplete INFO reply).
    static constexpr int HeldLimit = InfoHeader + NameLimit;

    // Feeds received bytes: `onFrame` gets every complete frame in order;
    // when it returns false, feeding stops at once and nothing of the
    // reader is touched any more (the receiver may have deleted it). The
    // bytes after that frame stay held. True when all bytes were fed.
    bool feed(const QByteArray &bytes, const std::function<bool(const Frame &)> &onFrame);
    // The held bytes of an incomplete frame are given up: an INFO reply
    // whose header is complete counts with the name received so far
    // (a controller may leave out the terminator); anything else is
    // dropped. Returns the INFO frame or a frame of kind None. The rest of
    // a frame given up is skipped when it arrives: TCP keeps the order of
    // the bytes, so what follows the cut is that frame's tail, never the
    // start of a new frame, however much it looks like one.
    Frame flush();
    bool holdsPartial() const { return !m_held.isEmpty(); }
    // Takes the held bytes (the connection moves to another reader).
    QByteArray takeHeld();
    // Bytes skipped since the last call (no frame, unknown code, an
    // over-long name, an incomplete frame given up).
    int takeSkipped();

    // The controller's name from the name bytes of an INFO reply: UTF-8,
    // control and format characters dropped, at most NameChars characters.
    static QString controllerName(const QByteArray &nameBytes);
    // The identity pair of a whole INFO frame (little-endian at 2 and 6).
    static qint32 infoIdent32(const QByteArray &frame);
    static quint16 infoIdent16(const QByteArray &frame);
    static constexpr int NameChars = 32;   // as the name fields of the page hold

private:
    QByteArray m_held;
    int m_skipped = 0;
    bool m_skipNameTail = false;    // within the rest of an over-long name
    bool m_codeOfCut = false;       // a frame given up after its start byte: its code comes next
    int m_tailLeft = 0;             // bytes of a frame given up still to come
    bool m_nameAfterTail = false;   // that frame was an INFO reply: its name follows
};

// What a connection sends that is no frame: one diagnostic line per
// window with the number of bytes, and the verdict that the connection is
// useless once it has sent nothing but such bytes for a while.
class XolJunkWatch
{
public:
    // `who` names the connection in the diagnostic line.
    explicit XolJunkWatch(std::function<QString()> who);

    static constexpr int DefaultCloseAfterMs = 10000;
    void setLogWindow(int ms) { m_log.setWindow(ms); }
    void setCloseAfter(int ms) { m_closeAfterMs = ms; }

    // A whole frame arrived: the connection is of use.
    void frame() { m_junkSince.invalidate(); }
    // `bytes` were no frame. True when nothing but such bytes came for
    // the close-after time: the connection is to be closed.
    bool junk(int bytes);
    bool hopeless() const { return m_junkSince.isValid() && m_junkSince.elapsed() >= m_closeAfterMs; }
    int closeAfter() const { return m_closeAfterMs; }
    // A new connection: nothing of the last one counts.
    void restart() { m_junkSince.invalidate(); }

private:
    CountedLog m_log;
    QElapsedTimer m_junkSince;      // invalid while no junk came since the last frame
    int m_closeAfterMs = DefaultCloseAfterMs;
};

// The connection of an older controller until it has told who it is: no
// page, no descriptor, only the socket, the frame reader and two timers.
// It asks for INFO and DATA at once, keeps the last DATA reply for the
// page that will take the connection over, and ends the connection when no
// valid INFO reply arrives within the time-out or the socket breaks. It
// writes no line of its own for that: peers that never answer come in
// floods, and their lines are bounded by the receiver.
class XolLink : public QObject
{
    Q_OBJECT
public:
    // Takes the socket (it is deleted with the link unless taken back).
    XolLink(QTcpSocket *socket, int identifyTimeoutMs, QObject *parent = nullptr);
    ~XolLink() override;

    // GET INFO, GET DATA, and the identification time-out starts.
    void start();
    // A time-out running when it is changed ends at the new length from
    // the start (at once when that has passed).
    void setIdentifyTimeout(int ms);

    QTcpSocket *socket() const { return m_socket; }
    qint32 ident32() const { return m_ident32; }
    quint16 ident16() const { return m_ident16; }
    QString name() const { return m_name; }
    // The tree id reserved for the controller when it was accepted.
    int treeId = 0;
    // The source the connection counts for (its peer address).
    QString source;
    // How long junk may come before the connection is closed, and the
    // window of its diagnostic line (tests shorten them).
    XolJunkWatch &junkWatch() { return m_junk; }
    // Why the connection ended before INFO (after `ended`).
    QString endReason() const { return m_endReason; }

    // Hands the connection over: the socket no longer reaches the link.
    QTcpSocket *takeSocket();
    // What was received but not read yet: the last DATA reply that came
    // before INFO, then the bytes after the INFO reply.
    QByteArray takeUnread();

    // Milliseconds an incomplete frame may wait for its rest.
    static constexpr int PartialFrameMs = 2000;

signals:
    // A valid INFO reply arrived; the receiver takes the socket over.
    void identified(XolLink *link);
    // The connection ended before a valid INFO: time-out or socket error.
    void ended(XolLink *link);

private:
    void readSocket();
    void takeFrames(const QByteArray &bytes);
    bool takeFrame(const XolFrameReader::Frame &frame);
    void giveUpPartial();
    void end(const QString &why);

    QPointer<QTcpSocket> m_socket;
    XolFrameReader m_frames;
    XolJunkWatch m_junk;
    QTimer *m_identifyTimer = nullptr;
    QElapsedTimer m_asked;          // since GET INFO was sent
    QTimer *m_partialTimer = nullptr;
    QByteArray m_lastData;
    bool m_identified = false;
    bool m_ended = false;
    qint32 m_ident32 = 0;
    quint16 m_ident16 = 0;
    QString m_name;
    QString m_endReason;
};
