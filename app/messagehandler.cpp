#include "messagehandler.h"

#include "clientlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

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
    return QString::fromLatin1(format).arg(stamp, message,
                                           QString::fromUtf8(context.file),
                                           QString::number(context.line),
                                           QString::fromUtf8(context.function));
}

void pruneLogFiles(const QString &directory, int keep)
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
    for (int i = 0; i < files.size() - qMax(0, keep); ++i)
        dir.remove(files.at(i));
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
    QFile file(directory + QLatin1Char('/') + logFileName(now()));
    const bool newHour = !file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    if (newHour)
        pruneLogFiles(directory, MaxLogFiles);
    {
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        stream << formatLogLine(type, now(), context, message);
        stream.flush();
    }
    file.flush();
    file.close();

    if (type == QtFatalMsg)
        std::abort();
}
