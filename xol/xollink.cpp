/*
 * Turns the byte stream of a controller's TCP connection into frames and looks after the
 * connection until the controller has identified itself. XolLink sends the requests and passes
 * each read to XolFrameReader, which keeps an incomplete frame until more bytes come or a timer
 * gives it up. The first INFO frame stops the deadline and raises identified; takeSocket and
 * takeUnread then hand over the socket and the bytes still to be read. Bytes outside frames are
 * counted by the reader, collected with takeSkipped and passed to XolJunkWatch, which logs them
 * through CountedLog and tells when the connection should end.
 */
#include "xollink.h"
#include "clientlog.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTimer>
#include <QVector>

#include <algorithm>

// --- a line per window ---------------------------------------------------------------------

CountedLog::CountedLog(Writer writer, int windowMs) : m_write(std::move(writer)), m_windowMs(qMax(1, windowMs))
{
}

CountedLog::~CountedLog() = default;

void CountedLog::setWindow(int ms)
{
    ms = qMax(1, ms);
    if (ms == m_windowMs)
        return;
    m_windowMs = ms;
    // A running window is measured from its opening, not from now: opened 300 ms ago and set to
    // 500, it ends in 200 ms; set to 200, it ends at the next pass of the event loop.
    if (m_timer && m_timer->isActive())
        m_timer->start(int(qMax<qint64>(0, m_windowMs - m_opened.elapsed())));
}

// The first amount is written at once and opens a window; later ones are summed for its end.
// Amounts 10, 5 and 7 in one window give a line with 10 now and one with 12 later.
void CountedLog::add(qint64 amount)
{
    if (m_timer && m_timer->isActive()) {
        m_pending += amount;
        return;
    }
    m_write(amount);
    startWindow();
}

// Lets the caller write its own line while the window's quota lasts. Each refusal adds 1 to the
// pending sum, so the writer reports the number of refused events when the window ends.
bool CountedLog::admit()
{
    if (!m_timer || !m_timer->isActive())
        startWindow();
    if (m_admitted < m_quota) {
        ++m_admitted;
        return true;
    }
    ++m_pending;
    return false;
}

void CountedLog::startWindow()
{
    if (!m_timer) {
        // Made at the first event: most connections never log anything.
        m_timer = std::make_unique<QTimer>();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer.get(), &QTimer::timeout, m_timer.get(), [this] { windowEnded(); });
    }
    m_admitted = 0;
    m_opened.start();
    m_timer->start(m_windowMs);
}

void CountedLog::windowEnded()
{
    // A window without pending amounts is not followed by another, so the next add writes
    // immediately.
    if (m_pending == 0)
        return;
    const qint64 amount = m_pending;
    m_pending = 0;
    m_write(amount);
    startWindow();   // the next line again a window later at the earliest
}

// --- junk on a connection --------------------------------------------------------------------

XolJunkWatch::XolJunkWatch(std::function<QString()> who)
    : m_log([who](qint64 bytes) { qWarning() << "updateTcpProgress" << who() << "dropped" << bytes
                                             << "bytes that are no frame"; })
{
}

// The clock starts at the first junk, and more junk does not restart it. A call without bytes
// answers false whatever the clock says, so a caller that wants the verdict then has to ask
// hopeless() itself.
bool XolJunkWatch::junk(int bytes)
{
    if (bytes <= 0)
        return false;
    m_log.add(bytes);
    if (!m_junkSince.isValid())
        m_junkSince.start();
    return hopeless();
}

// --- the frame reader ----------------------------------------------------------------------

bool XolFrameReader::feed(const QByteArray &bytes, const std::function<bool(const Frame &)> &onFrame)
{
    const QByteArray buf = m_held + bytes;
    m_held.clear();
    const int size = buf.size();
    int pos = 0;
    while (pos < size) {
        // The three skipping states come before the search for a start byte: the rest of a frame
        // that was given up may contain 0xFE, which must not be taken for a new frame.
        if (m_codeOfCut) {
            // The frame given up was its start byte alone: this is its code.
            m_codeOfCut = false;
            const char code = buf.at(pos);
            ++m_skipped;
            ++pos;
            if (code == CodeData) {
                m_tailLeft = DataLength - 2;
            } else if (code == CodeInfo) {
                m_tailLeft = InfoHeader - 2;
                m_nameAfterTail = true;
            }
            continue;
        }
        if (m_tailLeft > 0) {
            // The tail may be spread over several reads; what this one lacks stays in m_tailLeft.
            const int n = std::min(m_tailLeft, size - pos);
            m_skipped += n;
            pos += n;
            m_tailLeft -= n;
            if (m_tailLeft == 0 && m_nameAfterTail) {
                m_nameAfterTail = false;
                m_skipNameTail = true;
            }
            continue;
        }
        if (m_skipNameTail) {
            // The rest of a name beyond NameLimit: up to its zero byte or
            // the next frame.
            int i = pos;
            while (i < size && buf.at(i) != '\0' && buf.at(i) != Start)
                ++i;
            m_skipped += i - pos;
            // The name has not ended yet, so m_skipNameTail stays set for the next read.
            if (i == size) {
                pos = i;
                break;
            }
            if (buf.at(i) == '\0') {
                ++m_skipped;
                ++i;
            }
            m_skipNameTail = false;
            pos = i;
            continue;
        }
        if (buf.at(pos) != Start) {
            int next = buf.indexOf(Start, pos);
            if (next < 0)
                next = size;
            m_skipped += next - pos;
            pos = next;
            continue;
        }
        // Each break leaves pos on the start byte, so the incomplete frame is held and parsed
        // again from its beginning with the next bytes.
        if (size - pos < 2)
            break;
        const char code = buf.at(pos + 1);
        Frame frame;
        if (code == CodeData) {
            if (size - pos < DataLength)
                break;
            // Cut by length alone, because 0xFE is a valid value inside: a temperature of -2 is
            // sent as that byte.
            frame = {Data, buf.mid(pos, DataLength)};
            pos += DataLength;
        } else if (code == CodeInfo) {
            if (size - pos < InfoHeader)
                break;
            const int nameStart = pos + InfoHeader;
            const int limit = std::min(size, nameStart + NameLimit);
            int end = nameStart;
            while (end < limit && buf.at(end) != '\0' && buf.at(end) != Start)
                ++end;
            // The byte just past the limit is looked at too, so a name of exactly NameLimit bytes
            // still takes its zero byte with it. If that byte has not arrived, the limit branch
            // below reports the name and the zero is skipped later.
            if (end < size && buf.at(end) == '\0') {
                frame = {Info, buf.mid(pos, end - pos)};
                pos = end + 1;
            } else if (end < size && buf.at(end) == Start) {
                // UTF-8 never holds 0xFE: the next frame ends the name.
                frame = {Info, buf.mid(pos, end - pos)};
                pos = end;
            } else if (end - nameStart >= NameLimit) {
                frame = {Info, buf.mid(pos, end - pos)};
                pos = end;
                m_skipNameTail = true;
            } else {
                break;   // the name goes on in the next read
            }
        } else {
            // No frame of this protocol: resynchronise on the next 0xFE.
            ++m_skipped;
            // Only the start byte is dropped; the byte after it may itself be 0xFE and start a
            // real frame.
            ++pos;
            continue;
        }
        // The bytes after the frame are stored before the callback, so that takeHeld() called from
        // inside it finds them. The callback may also destroy the reader: after false no member
        // may be touched.
        m_held = buf.mid(pos);
        if (!onFrame(frame))
            return false;
        m_held.clear();
    }
    m_held = buf.mid(pos);
    return true;
}

// Called when the rest of a frame fails to come. An INFO frame with its whole header is returned
// with the name received so far; anything else counts as skipped, and the state set here makes
// feed drop the remainder if it arrives late.
XolFrameReader::Frame XolFrameReader::flush()
{
    Frame frame;
    const int held = m_held.size();
    if (held >= InfoHeader && m_held.at(0) == Start && m_held.at(1) == CodeInfo) {
        frame = {Info, m_held};
        m_skipNameTail = true;   // the rest of its name, up to its zero byte
    } else if (held > 0) {
        m_skipped += held;
        // The held bytes always start a frame (feed keeps nothing else).
        if (held == 1) {
            m_codeOfCut = true;
        } else if (m_held.at(1) == CodeData) {
            m_tailLeft = DataLength - held;
        } else if (m_held.at(1) == CodeInfo) {
            m_tailLeft = InfoHeader - held;
            m_nameAfterTail = true;
        }
    }
    m_held.clear();
    return frame;
}

QByteArray XolFrameReader::takeHeld()
{
    QByteArray held = m_held;
    m_held.clear();
    m_skipNameTail = false;
    m_codeOfCut = false;
    m_tailLeft = 0;
    m_nameAfterTail = false;
    return held;
}

int XolFrameReader::takeSkipped()
{
    const int skipped = m_skipped;
    m_skipped = 0;
    return skipped;
}

// Counts code points, not UTF-16 units, so the limit never splits a surrogate pair. Dropped
// characters do not use up the limit, and trimming comes last, so the result can be shorter.
QString XolFrameReader::controllerName(const QByteArray &nameBytes)
{
    const QVector<uint> points = QString::fromUtf8(nameBytes).toUcs4();
    QVector<uint> kept;
    kept.reserve(std::min(points.size(), NameChars));
    for (uint point : points) {
        if (kept.size() >= NameChars)
            break;
        switch (QChar::category(point)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_NotAssigned:
        case QChar::Other_PrivateUse:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            // Goes on with the next code point, while the break below leaves only the switch.
            continue;
        default:
            break;
        }
        if (point == 0xFFFD)   // a byte sequence that was no UTF-8
            continue;
        kept.append(point);
    }
    return QString::fromUcs4(kept.constData(), kept.size()).trimmed();
}

// Bytes 2 to 5, lowest first: 78 56 34 12 gives 0x12345678, and a top byte of 0x80 or more gives a
// negative number. A short frame gives 0, which the page treats as an unknown identity.
qint32 XolFrameReader::infoIdent32(const QByteArray &frame)
{
    if (frame.size() < InfoHeader)
        return 0;
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(frame.at(2 + i))) << (8 * i);
    return qint32(value);
}

quint16 XolFrameReader::infoIdent16(const QByteArray &frame)
{
    if (frame.size() < InfoHeader)
        return 0;
    return quint16(quint8(frame.at(6)) | quint16(quint8(frame.at(7))) << 8);
}

// --- the connection before INFO --------------------------------------------------------------

XolLink::XolLink(QTcpSocket *socket, int identifyTimeoutMs, QObject *parent)
    : QObject(parent),
      m_socket(socket),
      m_junk([this] { return QStringLiteral("connection from ") + source; }),
      m_identifyTimer(new QTimer(this))
{
    m_identifyTimer->setSingleShot(true);
    m_identifyTimer->setInterval(identifyTimeoutMs);
    connect(m_identifyTimer, &QTimer::timeout, this, [this] { end(QStringLiteral("no valid INFO reply in time")); });
    if (m_socket) {
        connect(m_socket, &QTcpSocket::readyRead, this, &XolLink::readSocket);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            end(QStringLiteral("connection broken (socket error %1)").arg(int(error)));
        });
    }
}

XolLink::~XolLink()
{
    // Taking the socket first disconnects it, so signals raised by abort cannot reach a link under
    // destruction. A socket already taken over is left alone.
    if (QTcpSocket *socket = takeSocket()) {
        socket->abort();
        socket->deleteLater();
    }
}

void XolLink::start()
{
    if (!m_socket)
        return;
    const char requests[4] = {XolFrameReader::Start, XolFrameReader::CodeInfo, XolFrameReader::Start,
                              XolFrameReader::CodeData};
    m_socket->write(requests, sizeof requests);
    m_socket->flush();
    m_asked.start();
    m_identifyTimer->start();
}

void XolLink::setIdentifyTimeout(int ms)
{
    const bool running = m_identifyTimer->isActive();
    m_identifyTimer->setInterval(ms);
    // The deadline still counts from the request: asked 2000 ms ago and set to 5000, 3000 ms
    // remain.
    if (running)
        m_identifyTimer->start(int(qMax<qint64>(0, ms - m_asked.elapsed())));
}

QTcpSocket *XolLink::takeSocket()
{
    QTcpSocket *socket = m_socket;
    if (socket)
        socket->disconnect(this);
    m_socket = nullptr;
    m_identifyTimer->stop();
    if (m_partialTimer)
        m_partialTimer->stop();
    return socket;
}

QByteArray XolLink::takeUnread()
{
    // The DATA frame goes first and is whole, and held bytes begin at a frame start, so another
    // reader can parse the result as one stream.
    QByteArray unread = m_lastData + m_frames.takeHeld();
    m_lastData.clear();
    return unread;
}

void XolLink::readSocket()
{
    // Read in bounded pieces: a peer that floods the connection never
    // makes the link hold more than one piece and one incomplete frame.
    const QPointer<XolLink> self(this);
    // Once identified, the loop stops and leaves further bytes in the socket for its next owner.
    while (self && m_socket && !m_identified && !m_ended && m_socket->bytesAvailable() > 0)
        takeFrames(m_socket->read(4096));
}

void XolLink::takeFrames(const QByteArray &bytes)
{
    const QPointer<XolLink> self(this);
    const bool all = m_frames.feed(bytes, [this](const XolFrameReader::Frame &frame) { return takeFrame(frame); });
    // False means that identified was raised, and the link may be gone.
    if (!self || !all)
        return;
    if (m_junk.junk(m_frames.takeSkipped())) {
        end(QStringLiteral("nothing but bytes that are no frame"));
        return;
    }
    if (!m_frames.holdsPartial()) {
        if (m_partialTimer)
            m_partialTimer->stop();
        return;
    }
    if (!m_partialTimer) {
        // Made only for a connection that sends something.
        m_partialTimer = new QTimer(this);
        m_partialTimer->setSingleShot(true);
        m_partialTimer->setInterval(PartialFrameMs);
        connect(m_partialTimer, &QTimer::timeout, this, &XolLink::giveUpPartial);
    }
    // Restarted by each read that leaves a partial frame, so it measures silence and not the age
    // of the frame.
    m_partialTimer->start();
}

bool XolLink::takeFrame(const XolFrameReader::Frame &frame)
{
    m_junk.frame();
    if (frame.kind == XolFrameReader::Data) {
        // Only the newest reading is kept for takeUnread.
        m_lastData = frame.bytes;
        return true;
    }
    if (frame.kind != XolFrameReader::Info || m_identified || m_ended)
        return true;
    m_ident32 = XolFrameReader::infoIdent32(frame.bytes);
    m_ident16 = XolFrameReader::infoIdent16(frame.bytes);
    m_name = XolFrameReader::controllerName(frame.bytes.mid(XolFrameReader::InfoHeader));
    // Set before the signal, so that end() does nothing from here on, even if the socket fails
    // while the receiver runs.
    m_identified = true;
    m_identifyTimer->stop();
    if (m_partialTimer)
        m_partialTimer->stop();
    qCDebug(lcXolClient) << "XolLink" << "INFO ident:" << m_ident32 << m_ident16;
    // The receiver takes the connection over and may delete the link.
    emit identified(this);
    return false;
}

void XolLink::giveUpPartial()
{
    const XolFrameReader::Frame frame = m_frames.flush();
    if (m_junk.junk(m_frames.takeSkipped())) {
        end(QStringLiteral("nothing but bytes that are no frame"));
        return;
    }
    if (frame.kind != XolFrameReader::None)
        takeFrame(frame);
}

// The deadline, a socket error and junk can all lead here, but ended is raised at most once and
// never after identified. The socket stays with the link until it is taken or the link is
// destroyed.
void XolLink::end(const QString &why)
{
    if (m_ended || m_identified)
        return;
    m_ended = true;
    m_endReason = why;
    m_identifyTimer->stop();
    if (m_partialTimer)
        m_partialTimer->stop();
    emit ended(this);
}
