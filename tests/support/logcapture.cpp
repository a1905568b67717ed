/*
 * Installs a process-wide message handler that appends each message to the innermost living
 * capture. Captures nest through m_outer and must end in reverse order. One mutex covers both the
 * active pointer and the entries, since messages may arrive from other threads.
 */
#include "logcapture.h"

#include "clientlog.h"

#include <QMutex>

namespace {
LogCapture *g_active = nullptr;

// Guards g_active and every capture's entries: messages come from any
// thread, also while a capture ends.
QMutex &captureMutex()
{
    static QMutex mutex;
    return mutex;
}
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&captureMutex());
    m_outer = g_active;
    g_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
    // The program's debug lines, as with the log switch on.
    m_debugWasOn = lcXolClient().isDebugEnabled();
    setClientDebugLog(true);
}

LogCapture::~LogCapture()
{
    setClientDebugLog(m_debugWasOn);
    // The handler goes back before g_active changes, so new messages already take the previous
    // route.
    qInstallMessageHandler(m_previous);
    QMutexLocker lock(&captureMutex());
    g_active = m_outer;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    QMutexLocker lock(&captureMutex());
    // Another thread may have entered the handler just before the last capture ended; its message
    // is dropped.
    if (!g_active)
        return;
    g_active->m_entries.append({type, msg, QString::fromUtf8(ctx.file ? ctx.file : ""), ctx.line,
                                QString::fromUtf8(ctx.function ? ctx.function : "")});
}

bool LogCapture::contains(const QString &fragment) const
{
    // Takes no lock itself: count() does, and the mutex is not recursive.
    return count(fragment) > 0;
}

int LogCapture::count(const QString &fragment) const
{
    QMutexLocker lock(&captureMutex());
    int n = 0;
    for (const Entry &e : m_entries)
        if (e.text.contains(fragment))
            ++n;
    return n;
}

QString LogCapture::all() const
{
    QMutexLocker lock(&captureMutex());
    QString out;
    for (const Entry &e : m_entries)
        out += e.text + QLatin1Char('\n');
    return out;
}

QList<LogCapture::Entry> LogCapture::entries() const
{
    QMutexLocker lock(&captureMutex());
    return m_entries;
}

void LogCapture::clear()
{
    QMutexLocker lock(&captureMutex());
    m_entries.clear();
}
