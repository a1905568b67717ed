#include "messagehandler.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime FixedTime(QDate(2024, 11, 19), QTime(14, 5, 6, 7));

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
    return 0;   // not reached when the handler aborts
}

} // namespace

class TestMessageHandler : public QObject
{
    Q_OBJECT

    QScopedPointer<QTemporaryDir> m_dir;
    QDateTime m_now;

    QString fileAt(const QDateTime &t) const { return m_dir->filePath(logFileName(t)); }

private slots:
    void init()
    {
        resetLogSwitches();
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        setLogDirectory(m_dir->path());
        m_now = FixedTime;
        setLogClock([this] { return m_now; });
    }
    void cleanup()
    {
        resetLogSwitches();
        setLogDirectory(QString());
        setLogClock(nullptr);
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
        QCOMPARE(logSwitches.debug, kinds.contains('d'));
        QCOMPARE(logSwitches.warning, kinds.contains('w'));
        QCOMPARE(logSwitches.critical, kinds.contains('c'));
        QCOMPARE(logSwitches.fatal, kinds.contains('f'));
    }

    void lineFormats_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("line");
        const QString tail = QStringLiteral(" - text %2 %3 100% (src/foo.cpp:42, void Foo::bar())\n");
        QTest::newRow("debug") << int(QtDebugMsg) << "[19.11.2024 14:05:06.007] Debug" + tail;
        QTest::newRow("warning") << int(QtWarningMsg) << "[19.11.2024 14:05:06.007] Warning" + tail;
        QTest::newRow("critical") << int(QtCriticalMsg) << "[19.11.2024 14:05:06.007] Critical" + tail;
        QTest::newRow("fatal") << int(QtFatalMsg) << "[19.11.2024 14:05:06.007] Fatal" + tail;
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

    void fileNameFollowsTheClockHour()
    {
        QCOMPARE(logFileName(FixedTime), QStringLiteral("log2024111914.txt"));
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
        qInstallMessageHandler(previous);

        const QStringList lines = readFile(fileAt(FixedTime)).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].startsWith(QStringLiteral("[19.11.2024 14:05:06.007] Warning - warning line (")));
        QVERIFY(lines[1].startsWith(QStringLiteral("[19.11.2024 14:05:06.007] Critical - critical line (")));
    }

    void noSwitchWritesNoFile()
    {
        QVERIFY(!applyLogSwitches({QStringLiteral("-Da"), QStringLiteral("/w")}));
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg, QtFatalMsg})
            messageHandler(type, QMessageLogContext(), QStringLiteral("dropped"));
        QVERIFY(QDir(m_dir->path()).entryList(QDir::Files).isEmpty());
    }

    void newFileWithEveryHour()
    {
        applyLogSwitches({QStringLiteral("-d")});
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
        QVERIFY(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void fatalMessageIsWrittenThenAborts()
    {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fatal-child"), m_dir->path()});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readFile(fileAt(FixedTime)),
                 QStringLiteral("[19.11.2024 14:05:06.007] Fatal - boom (f.cpp:1, void f())\n"));
    }
};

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
