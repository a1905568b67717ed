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
// Removes the oldest log files of the directory (by the hour in their
// names) beyond `keep`; other files are left alone.
void pruneLogFiles(const QString &directory, int keep);

// The log line of one message, or an empty string for a kind that has no
// line (informational messages).
QString formatLogLine(QtMsgType type, const QDateTime &localTime,
                      const QMessageLogContext &context, const QString &message);

// The clock the log reads; an empty function restores the local clock.
using LogClock = std::function<QDateTime()>;
void setLogClock(LogClock clock);

// The directory of the log files; an empty path restores the directory of
// the executable.
void setLogDirectory(const QString &directory);
