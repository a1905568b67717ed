#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// Which kinds of message the diagnostic log writes. Set once at start from
// the command line; messageHandler only reads them.
struct LogSwitches {
    bool debug = false;
    bool warning = false;
    bool critical = false;
    bool fatal = false;
};
extern LogSwitches logSwitches;

// Turns every switch off.
void resetLogSwitches();

// Applies the log switches among the arguments that follow the program
// name ("-DA"/"-da" all kinds, "-D"/"-d" debug, "-W"/"-w" warning,
// "-C"/"-c" critical, "-F"/"-f" fatal; case-sensitive, anything else is
// ignored). Returns whether at least one argument was a switch.
bool applyLogSwitches(const QStringList &arguments);

// Writes a debug, warning, critical or fatal message of an enabled kind as
// one line to the log file of the current clock hour; aborts after a fatal
// message. Installed with qInstallMessageHandler.
void messageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// "log" + local time as yyyyMMddhh + ".txt".
QString logFileName(const QDateTime &localTime);

// Hourly log files kept in the log directory: when the log starts a new
// hour's file, the oldest beyond this number are removed.
constexpr int MaxLogFiles = 72;
// Bytes the log files of the directory may hold together: older hours'
// files go first; when the current hour's file alone reaches the bound,
// its further lines are left out, after one line that says so.
constexpr qint64 MaxLogDirectoryBytes = 256 * 1024 * 1024;
// Characters of one message a log line holds: a longer message (a whole
// reply dumped, say) is cut there and its length is written after it.
constexpr int MaxLogMessageChars = 4096;

// Removes the oldest log files of the directory (by the hour in their
// names) beyond `keep`, then, while the files hold more than `maxBytes`
// together (a negative bound: no bound), the oldest of the others; the
// file named `current` counts as one of those kept and is never removed,
// whether or not it exists yet. Other files are left alone. Returns the
// bytes the remaining log files hold.
qint64 pruneLogFiles(const QString &directory, int keep, qint64 maxBytes = -1,
                     const QString &current = QString());

// The message as a log line holds it: up to `max` characters, and for a
// longer one, its first `max` characters (never half a surrogate pair)
// followed by its length.
QString boundedLogMessage(const QString &message, int max = MaxLogMessageChars);

// The bound of the log directory's size; zero or less restores
// MaxLogDirectoryBytes. For tests.
void setLogDirectoryLimit(qint64 bytes);

// The log line of one message (bounded as boundedLogMessage does), or an
// empty string for a kind that has no line (informational messages).
QString formatLogLine(QtMsgType type, const QDateTime &localTime,
                      const QMessageLogContext &context, const QString &message);

// The clock the log reads; an empty function restores the local clock.
using LogClock = std::function<QDateTime()>;
void setLogClock(LogClock clock);

// The directory of the log files; an empty path restores the directory of
// the executable.
void setLogDirectory(const QString &directory);
