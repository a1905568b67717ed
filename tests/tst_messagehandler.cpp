/*
 * Drives messageHandler with chosen switches, a temporary directory and a replaced clock, then
 * reads the log files back and compares them with literal text. The switches, directory, clock and
 * size limit are global to the handler, so init() sets up a fresh state before a test and
 * cleanup() undoes it afterwards. Formatting and naming are also checked directly through
 * formatLogLine and logFileName. A fatal message ends its process, so that case starts this same
 * executable again as a child, and main() sends the child to fatalChild instead of the tests.
 */
#include "messagehandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The one-digit minute, second and millisecond values show up missing zero padding: they must
// print as 05:06.007.
const QDateTime FixedTime(QDate(2024, 11, 19), QTime(14, 5, 6, 7));

// A file that can't be opened gives a marker text with its path, so a failing QCOMPARE shows which
// file was missing. Text mode turns CRLF into LF, which lets the expected strings use a plain \n
// on any platform.
QString readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(f.readAll());
}

// Child mode: writes one fatal message with the fatal switch on; the
// handler must abort the process after writing it.
int fatalChild(const QString &directory)
{
    resetLogSwitches();
    applyLogSwitches({QStringLiteral("-F")});
    setLogDirectory(directory);
    setLogClock([] { return FixedTime; });
    messageHandler(QtFatalMsg, QMessageLogContext("f.cpp", 1, "void f()", "default"),
                   QStringLiteral("boom"));
    // Returning 0 would be a normal exit, which the parent test tells apart from the expected
    // crash exit.
    return 0;   // not reached when the handler aborts
}

} // namespace

class TestMessageHandler : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_dir;
    // The clock installed by init() reads this member at each call, so a test moves time by
    // assigning to it.
    QDateTime m_now;

    // Relies on logFileName itself; fileNameFollowsTheClockHour checks that function against
    // literal names.
    QString fileAt(const QDateTime &t) const { return m_dir->filePath(logFileName(t)); }

    // True only when the file opened and took the full count of bytes. The file is closed on
    // return, so its size on disk is final by then.
    bool writeFile(const QString &path, int bytes) const
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(bytes, 'o')) == bytes;
    }

    QStringList logFiles() const
    {
        // Ten wildcards stand for year, month, day and hour, so "logbook.txt" with four characters
        // there does not match. The fields have fixed widths, so order by name is also order by
        // time, oldest first.
        return QDir(m_dir->path()).entryList({QStringLiteral("log??????????.txt")}, QDir::Files, QDir::Name);
    }

    qint64 logBytes() const
    {
        qint64 total = 0;
        for (const QString &name : logFiles())
            total += QFileInfo(m_dir->filePath(name)).size();
        return total;
    }

private slots:
    void init()
    {
        resetLogSwitches();
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        setLogDirectory(m_dir->path());
        m_now = FixedTime;
        // Captures this, so cleanup() has to take the clock away again before the test object
        // goes.
        setLogClock([this] { return m_now; });
    }
    void cleanup()
    {
        // Qt Test runs this after a failed test too, so one failure leaves no switches or limit
        // behind for the next. The handler is turned away from the directory before the directory
        // is deleted.
        resetLogSwitches();
        setLogDirectory(QString());
        setLogClock(nullptr);
        setLogDirectoryLimit(0);
        m_dir.reset();
    }

    void switchTable_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("matched");
        QTest::addColumn<QString>("kinds");     // d w c f turned on
        QTest::newRow("-DA") << QStringList{"-DA"} << true << "dwcf";
        QTest::newRow("-da") << QStringList{"-da"} << true << "dwcf";
        QTest::newRow("-D") << QStringList{"-D"} << true << "d";
        QTest::newRow("-d") << QStringList{"-d"} << true << "d";
        QTest::newRow("-W") << QStringList{"-W"} << true << "w";
        QTest::newRow("-w") << QStringList{"-w"} << true << "w";
        QTest::newRow("-C") << QStringList{"-C"} << true << "c";
        QTest::newRow("-c") << QStringList{"-c"} << true << "c";
        QTest::newRow("-F") << QStringList{"-F"} << true << "f";
        QTest::newRow("-f") << QStringList{"-f"} << true << "f";
        QTest::newRow("-W -c") << QStringList{"-W", "-c"} << true << "wc";
        QTest::newRow("switch among others") << QStringList{"file.txt", "-f", "x"} << true << "f";
        // From here on nothing may match: the comparison is exact, so mixed case, a second dash, a
        // slash or a trailing space each make a different argument.
        QTest::newRow("-Da") << QStringList{"-Da"} << false << "";
        QTest::newRow("-dA") << QStringList{"-dA"} << false << "";
        QTest::newRow("--d") << QStringList{"--d"} << false << "";
        QTest::newRow("/d") << QStringList{"/d"} << false << "";
        QTest::newRow("-d with space") << QStringList{"-d "} << false << "";
        QTest::newRow("none") << QStringList{} << false << "";
    }
    void switchTable()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, matched);
        QFETCH(QString, kinds);
        QCOMPARE(applyLogSwitches(arguments), matched);
        // Kinds missing from the string must be off: "wc" expects warning and critical on, debug
        // and fatal off. This holds because init() has reset the switches.
        QCOMPARE(logSwitches.debug, kinds.contains('d'));
        QCOMPARE(logSwitches.warning, kinds.contains('w'));
        QCOMPARE(logSwitches.critical, kinds.contains('c'));
        QCOMPARE(logSwitches.fatal, kinds.contains('f'));
    }

    void lineFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        // If the line were built with chained arg() calls after the message was inserted, %2 and
        // %3 would be replaced by later values.
        const QString tail = QStringLiteral(" - text %2 %3 100% (src/foo.cpp:42, void Foo::bar())\n");
        QTest::newRow("debug") << int(QtDebugMsg) << "[19.11.2024 14:05:06.007] Debug" + tail;
        QTest::newRow("warning") << int(QtWarningMsg) << "[19.11.2024 14:05:06.007] Warning" + tail;
        QTest::newRow("critical") << int(QtCriticalMsg) << "[19.11.2024 14:05:06.007] Critical" + tail;
        QTest::newRow("fatal") << int(QtFatalMsg) << "[19.11.2024 14:05:06.007] Fatal" + tail;
        // Info messages have no line format; the result is an empty string.
        QTest::newRow("info") << int(QtInfoMsg) << QString();
    }
    void lineFormats()
    {
        QFETCH(int, type);
        QFETCH(QString, line);
        // Placeholders inside the message stay as they are.
        const QMessageLogContext context("src/foo.cpp", 42, "void Foo::bar()", "default");
        QCOMPARE(formatLogLine(QtMsgType(type), FixedTime, context, QStringLiteral("text %2 %3 100%")),
                 line);
    }

    void longMessagesAreCut_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("written");
        const QString a4096(MaxLogMessageChars, QLatin1Char('a'));
        const QString pair = QString::fromUtf8("\xF0\x9F\x94\x94");   // one character, two UTF-16 units
        QTest::newRow("at the bound") << a4096 << a4096;
        QTest::newRow("one over") << a4096 + "b" << a4096 + " [... cut: 4097 characters in all]";
        QTest::newRow("a reply of 3 MB") << QString(3000000, QLatin1Char('x'))
                                       << QString(MaxLogMessageChars, QLatin1Char('x'))
                                              + " [... cut: 3000000 characters in all]";
        // 4095 letters, a pair of two units and "z" make 4098. A cut at 4096 would keep half of
        // the pair, so the cut falls one unit earlier and 4095 letters remain.
        const QString split = QString(MaxLogMessageChars - 1, QLatin1Char('a')) + pair + "z";
        QTest::newRow("a pair across the bound")
            << split << QString(MaxLogMessageChars - 1, QLatin1Char('a')) + " [... cut: 4098 characters in all]";
    }
    void longMessagesAreCut()
    {
        QFETCH(QString, message);
        QFETCH(QString, written);
        const QString line = formatLogLine(QtDebugMsg, FixedTime, QMessageLogContext("a.cpp", 3, "f", "c"), message);
        QCOMPARE(line, "[19.11.2024 14:05:06.007] Debug - " + written + " (a.cpp:3, f)\n");
    }

    void oldestFilesGoBeyondTheCount()
    {
        // 80 earlier hours, and a file of another name that stays.
        for (int h = 0; h < 80; ++h)
            QVERIFY(writeFile(fileAt(FixedTime.addSecs(-3600 * (80 - h))), 10));
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("logbook.txt")), 10));
        applyLogSwitches({QStringLiteral("-w")});
        messageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("now"));
        const QStringList left = logFiles();
        // The 80 old files and the new one make 81, so the test shows a removal only while
        // MaxLogFiles is below 81.
        QCOMPARE(left.size(), MaxLogFiles);
        QCOMPARE(left.last(), logFileName(FixedTime));
        // The hours have no gaps, so with the current hour counted the oldest file kept lies
        // MaxLogFiles - 1 hours back.
        QCOMPARE(left.first(), logFileName(FixedTime.addSecs(-3600 * (MaxLogFiles - 1))));
        QVERIFY(QFile::exists(m_dir->filePath(QStringLiteral("logbook.txt"))));
    }

    void directoryStaysWithinItsBound()
    {
        const qint64 bound = 2000;
        setLogDirectoryLimit(bound);
        // Four files of 600 bytes make 2400, over the bound of 2000. Without the oldest, 1800
        // remain, and the short first line still fits beside them.
        for (int h = 1; h <= 4; ++h)
            QVERIFY(writeFile(fileAt(FixedTime.addSecs(-3600 * h)), 600));
        QVERIFY(writeFile(m_dir->filePath(QStringLiteral("notes.txt")), 5000));
        applyLogSwitches({QStringLiteral("-d")});

        // A new hour: the oldest files go until the rest fits.
        messageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("first"));
        QCOMPARE(logFiles(), (QStringList{logFileName(FixedTime.addSecs(-3 * 3600)),
                                          logFileName(FixedTime.addSecs(-2 * 3600)),
                                          logFileName(FixedTime.addSecs(-3600)), logFileName(FixedTime)}));
        QVERIFY(logBytes() <= bound);

        // A busy hour: older files make room, then its lines stop, after
        // one line that says so.
        const QString text(60, QLatin1Char('m'));
        // Each line takes a little over 100 bytes, so a hundred of them come to more than 10000
        // and can't fit even with the older files gone.
        for (int i = 0; i < 100; ++i)
            messageHandler(QtDebugMsg, QMessageLogContext(), text + QString::number(i));
        QCOMPARE(logFiles(), QStringList{logFileName(FixedTime)});
        const QString current = readFile(fileAt(FixedTime));
        QCOMPARE(current.count(QStringLiteral("as many as they may")), 1);
        QVERIFY(current.endsWith(QStringLiteral("lines of this hour are left out (:0, )\n")));
        // The total may pass the bound by no more than the closing notice. The text ends in a
        // newline, so split() gives an empty last piece and the notice is the piece before it; the
        // 1 is its newline.
        QVERIFY(logBytes() <= bound + current.split('\n').at(current.count('\n') - 1).toUtf8().size() + 1);
        // The space ends the number, so this finds message 0 and not a longer number.
        QVERIFY(current.contains(text + "0 "));
        QVERIFY(!current.contains(text + "99 "));
        QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("notes.txt"))).size(), qint64(5000));

        // The next hour writes again; the full hour's file makes room.
        m_now = FixedTime.addSecs(3600);
        messageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("next hour"));
        QVERIFY(readFile(fileAt(m_now)).contains(QStringLiteral("next hour")));
        QVERIFY(logBytes() <= bound);
    }

    void fileNameFollowsTheClockHour()
    {
        QCOMPARE(logFileName(FixedTime), QStringLiteral("log2024111914.txt"));
        // Month, day and hour are padded to two digits, and 3:59 stays in hour 03 without
        // rounding.
        QCOMPARE(logFileName(QDateTime(QDate(2024, 1, 2), QTime(3, 59))), QStringLiteral("log2024010203.txt"));
    }

    void messageWithoutContextIsWritten()
    {
        applyLogSwitches({QStringLiteral("-DA")});
        messageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("Привіт"));
        QCOMPARE(readFile(fileAt(FixedTime)),
                 QStringLiteral("[19.11.2024 14:05:06.007] Debug - Привіт (:0, )\n"));
    }

    void onlyEnabledKindsAreWritten()
    {
        QVERIFY(applyLogSwitches({QStringLiteral("-W"), QStringLiteral("-c")}));
        const QtMessageHandler previous = qInstallMessageHandler(messageHandler);
        qDebug("debug line");
        qInfo("info line");
        qWarning("warning line");
        qCritical("critical line");
        // Put back before the checks, because a failing check returns from the function and would
        // leave the handler installed.
        qInstallMessageHandler(previous);

        const QStringList lines = readFile(fileAt(FixedTime)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        // Compared only up to the bracket, since the file and line that Qt's macros pass on depend
        // on the build settings.
        QVERIFY(lines[0].startsWith(QStringLiteral("[19.11.2024 14:05:06.007] Warning - warning line (")));
        QVERIFY(lines[1].startsWith(QStringLiteral("[19.11.2024 14:05:06.007] Critical - critical line (")));
    }

    void noSwitchWritesNoFile()
    {
        QVERIFY(!applyLogSwitches({QStringLiteral("-Da"), QStringLiteral("/w")}));
        // The list includes QtFatalMsg: with its switch off the handler must return, as an abort
        // here would end the whole test run.
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg, QtFatalMsg})
            messageHandler(type, QMessageLogContext(), QStringLiteral("dropped"));
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    void newFileWithEveryHour()
    {
        applyLogSwitches({QStringLiteral("-d")});
        // One millisecond before the hour changes, so the two messages must land in different
        // files.
        const QDateTime before(QDate(2024, 11, 19), QTime(14, 59, 59, 999));
        const QDateTime after(QDate(2024, 11, 19), QTime(15, 0, 0, 0));
        m_now = before;
        messageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("first"));
        QVERIFY(!QFile::exists(fileAt(after)));
        m_now = after;
        messageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("second"));

        QCOMPARE(readFile(m_dir->filePath(QStringLiteral("log2024111914.txt"))),
                 QStringLiteral("[19.11.2024 14:59:59.999] Debug - first (:0, )\n"));
        QCOMPARE(readFile(m_dir->filePath(QStringLiteral("log2024111915.txt"))),
                 QStringLiteral("[19.11.2024 15:00:00.000] Debug - second (:0, )\n"));
    }

    void fileIsOpenedForEveryMessage()
    {
        applyLogSwitches({QStringLiteral("-w")});
        messageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("one"));
        messageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("two"));
        QCOMPARE(readFile(fileAt(FixedTime)).count('\n'), 2);
        // Nothing holds the file between messages: a removed file comes back.
        QVERIFY(QFile::remove(fileAt(FixedTime)));
        messageHandler(QtWarningMsg, QMessageLogContext(), QStringLiteral("three"));
        QCOMPARE(readFile(fileAt(FixedTime)),
                 QStringLiteral("[19.11.2024 14:05:06.007] Warning - three (:0, )\n"));
    }

    void unwritableDirectoryDropsTheMessage()
    {
        applyLogSwitches({QStringLiteral("-DA")});
        setLogDirectory(m_dir->filePath(QStringLiteral("missing")));
        messageHandler(QtCriticalMsg, QMessageLogContext(), QStringLiteral("lost"));
        // Subdirectories are listed too, so this also shows that the handler did not create the
        // missing directory.
        QVERIFY(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void fatalMessageIsWrittenThenAborts()
    {
        QProcess p;
        // The option and the directory give the child an argc of 3, the form main() looks for.
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fatal-child"), m_dir->path()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        // The line in the file proves that it was written and reached the disk file before the
        // process ended.
        QCOMPARE(readFile(fileAt(FixedTime)),
                 QStringLiteral("[19.11.2024 14:05:06.007] Fatal - boom (f.cpp:1, void f())\n"));
    }
};

// The child branch comes first, so the child never starts the test run and can't start further
// children. In the parent, the application object must exist before the tests, as
// applicationFilePath() depends on it.
int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--fatal-child")
        return fatalChild(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestMessageHandler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_messagehandler.moc"
