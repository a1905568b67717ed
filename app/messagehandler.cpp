#include "messagehandler.h"

#include "clientlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdlib>

LogSwitches logSwitches;

Q_LOGGING_CATEGORY(lcXolClient, "xol.client", QtWarningMsg)

void setClientDebugLog(bool on)
{
    const_cast<QLoggingCategory &>(lcXolClient()).setEnabled(QtDebugMsg, on);
}

namespace {

LogClock &logClock()
{
    static LogClock clock;
    return clock;
}

QString &logDirectory()
{
    static QString directory;
    return directory;
}

// What the handler knows of the log directory between messages: the
// current hour's file, the bytes the log files hold together, and whether
// the current hour's lines are left out for want of room; and the bound
// of those bytes.
struct LogDirectoryState {
    QString directory;
    QString file;
    qint64 bytes = 0;
    bool full = false;
    qint64 bound = MaxLogDirectoryBytes;
};

LogDirectoryState &directoryState()
{
    static LogDirectoryState state;
    return state;
}

// Messages may come from any thread; a message written while a line is
// being written (a warning from the file system code) comes from the same.
QRecursiveMutex &logMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

bool appendToFile(const QString &path, const QByteArray &line)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const bool written = file.write(line) == line.size();
    file.close();
    return written;
}

QDateTime now()
{
    return logClock() ? logClock()() : QDateTime::currentDateTime();
}

// The switch of a message kind, or nullptr for a kind that is never written.
const bool *switchFor(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return &logSwitches.debug;
    case QtWarningMsg:
        return &logSwitches.warning;
    case QtCriticalMsg:
        return &logSwitches.critical;
    case QtFatalMsg:
        return &logSwitches.fatal;
    default:
        return nullptr;
    }
}

} // namespace

void resetLogSwitches()
{
    logSwitches = LogSwitches();
    setClientDebugLog(false);
}

bool applyLogSwitches(const QStringList &arguments)
{
    struct Entry {
        const char *upper;
        const char *lower;
        bool LogSwitches::*kind;    // nullptr: every kind
    };
    static const Entry table[] = {
        {"-DA", "-da", nullptr},
        {"-D", "-d", &LogSwitches::debug},
        {"-C", "-c", &LogSwitches::critical},
        {"-W", "-w", &LogSwitches::warning},
        {"-F", "-f", &LogSwitches::fatal},
    };

    bool matched = false;
    for (const QString &argument : arguments) {
        for (const Entry &entry : table) {
            if (argument != QLatin1String(entry.upper) && argument != QLatin1String(entry.lower))
                continue;
            if (entry.kind) {
                logSwitches.*entry.kind = true;
            } else {
                logSwitches.debug = logSwitches.warning = true;
                logSwitches.critical = logSwitches.fatal = true;
            }
            matched = true;
        }
    }
    setClientDebugLog(logSwitches.debug);
    return matched;
}

QString logFileName(const QDateTime &localTime)
{
    return QLatin1String("log") + localTime.toString(QStringLiteral("yyyyMMddhh"))
           + QLatin1String(".txt");
}

QString formatLogLine(QtMsgType type, const QDateTime &localTime,
                      const QMessageLogContext &context, const QString &message)
{
    const char *format = nullptr;
    switch (type) {
    case QtDebugMsg:
        format = "%1 Debug - %2 (%3:%4, %5)\n";
        break;
    case QtWarningMsg:
        format = "%1 Warning - %2 (%3:%4, %5)\n";
        break;
    case QtCriticalMsg:
        format = "%1 Critical - %2 (%3:%4, %5)\n";
        break;
    case QtFatalMsg:
        format = "%1 Fatal - %2 (%3:%4, %5)\n";
        break;
    default:
        return QString();
    }
    const QString stamp = QLatin1Char('[')
                          + localTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"))
                          + QLatin1Char(']');
    // One multi-argument call, so that a "%n" inside the message or the
    // context is written as it stands and never filled in.
    return QString::fromLatin1(format).arg(stamp, boundedLogMessage(message),
                                           QString::fromUtf8(context.file),
                                           QString::number(context.line),
                                           QString::fromUtf8(context.function));
}

QString boundedLogMessage(const QString &message, int max)
{
    if (message.size() <= max)
        return message;
    int cut = qMax(0, max);
    if (cut > 0 && message.at(cut - 1).isHighSurrogate())
        --cut;
    return message.left(cut) + QLatin1String(" [... cut: ") + QString::number(message.size())
           + QLatin1String(" characters in all]");
}

qint64 pruneLogFiles(const QString &directory, int keep, qint64 maxBytes, const QString &current)
{
    QDir dir(directory);
    // The names sort as their hours do.
    QStringList files = dir.entryList({QStringLiteral("log??????????.txt")}, QDir::Files, QDir::Name);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [](const QString &name) {
                                   for (int i = 3; i < 13; ++i)
                                       if (!name.at(i).isDigit())
                                           return true;
                                   return false;
                               }),
                files.end());
    // The current file is kept whatever its place, and counts as kept.
    qint64 currentBytes = 0;
    int kept = qMax(0, keep);
    if (!current.isEmpty()) {
        kept = qMax(0, kept - 1);
        const int at = files.indexOf(current);
        if (at >= 0) {
            currentBytes = QFileInfo(dir.filePath(current)).size();
            files.removeAt(at);
        }
    }
    int first = 0;
    for (; first < files.size() - kept; ++first)
        dir.remove(files.at(first));
    qint64 total = currentBytes;
    QVector<qint64> sizes;
    sizes.reserve(files.size() - first);
    for (int i = first; i < files.size(); ++i) {
        sizes.append(QFileInfo(dir.filePath(files.at(i))).size());
        total += sizes.last();
    }
    for (int i = first; maxBytes >= 0 && total > maxBytes && i < files.size(); ++i) {
        if (dir.remove(files.at(i)))
            total -= sizes.at(i - first);
    }
    return total;
}

void setLogDirectoryLimit(qint64 bytes)
{
    QMutexLocker lock(&logMutex());
    directoryState() = LogDirectoryState();
    directoryState().bound = bytes > 0 ? bytes : MaxLogDirectoryBytes;
}

void setLogClock(LogClock clock)
{
    logClock() = std::move(clock);
}

void setLogDirectory(const QString &directory)
{
    logDirectory() = directory;
}

void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool *enabled = switchFor(type);
    if (!enabled || !*enabled)
        return;

    QString directory = logDirectory();
    if (directory.isEmpty() && QCoreApplication::instance())
        directory = QCoreApplication::applicationDirPath();
    if (directory.isEmpty())
        return;
    {
        QMutexLocker lock(&logMutex());
        LogDirectoryState &state = directoryState();
        const QDateTime at = now();
        const QString name = logFileName(at);
        const QString path = directory + QLatin1Char('/') + name;
        const qint64 bound = state.bound;
        // A new hour's file (or the first line of this run): the oldest
        // files go by count and by size, and the bytes are counted anew.
        if (state.directory != directory || state.file != name) {
            state.full = false;
            state.bytes = pruneLogFiles(directory, MaxLogFiles, bound, name);
            state.directory = directory;
            state.file = name;
        }
        const QByteArray line = formatLogLine(type, at, context, message).toUtf8();
        if (!state.full && state.bytes + line.size() > bound) {
            // Room made by older hours' files, if there are any left.
            state.bytes = pruneLogFiles(directory, MaxLogFiles, qMax<qint64>(0, bound - line.size()), name);
            if (state.bytes + line.size() > bound) {
                state.full = true;
                const QByteArray notice =
                    formatLogLine(QtWarningMsg, at, QMessageLogContext(),
                                  QStringLiteral("log files hold %1 bytes, as many as they may: the further "
                                                 "lines of this hour are left out")
                                      .arg(state.bytes))
                        .toUtf8();
                if (appendToFile(path, notice))
                    state.bytes += notice.size();
            }
        }
        if (!state.full && appendToFile(path, line))
            state.bytes += line.size();
    }

    if (type == QtFatalMsg)
        std::abort();
}
