/*
 * Tests single-instance locking, the program's start-up boxes and locale, and the helpers that
 * choose locale, plug-in paths and translators. Since a lock has to be tried from another process,
 * the binary starts itself again: main() reads a mode and a key from the command line and hands
 * them to a function in child, which answers by exit code and lines on standard output. The
 * helpers of the test class start such children and turn their answers into return values. Keys
 * link the two sides, so a child competes for exactly the lock its test is using.
 */
#include "application.h"
#include "dialogrunner.h"
#include "instanceguard.h"
#include "screenfit.h"
#include "startup.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSharedMemory>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cstdio>

// The test binary doubles as the second program instance: started with one
// of the modes below it runs an Application of its own in a child process.
namespace child {

// Returns 42 when the lock is refused, otherwise stays alive as its owner. The app object lives
// until the return, so the lock spans the whole wait for input.
int hold(int argc, char **argv, const QString &key)
{
    Application app(argc, argv, key);
    if (!app.lock())
        return 42;
    std::fputs("locked\n", stdout);
    // Standard output to a pipe is block buffered; without the flush the parent would not see the
    // line while this process sits in the loop below.
    std::fflush(stdout);
    char line[64];
    // What arrives is thrown away; the loop ends at end of file, which the parent causes by
    // closing its write channel. The process then leaves by a normal return, with destructors run,
    // unlike when it is killed.
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}

// Makes one attempt and exits at once: 0 means the lock was free, 42 that another owner holds it.
int tryLock(int argc, char **argv, const QString &key)
{
    Application app(argc, argv, key);
    return app.lock() ? 0 : 42;
}

// Runs the program; each box it shows is printed as "BOX|title|text", with
// `report` followed by "|fit=<1 when the screen fit is installed>|<the
// program's locale>".
int start(int argc, char **argv, const QString &key, bool report)
{
    // Set before runClient() so that the first box is already caught. The handler answers by
    // itself, as no user is there to close a box in the child.
    DialogRunner::setHandler([report](QDialog *dialog) {
        QString text;
        // A dialog that is not a message box is still reported, with an empty text part.
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            text = box->text();
        QString line = QStringLiteral("BOX|%1|%2").arg(dialog->windowTitle(), text);
        // qApp is looked up when a box appears, not when the handler is set; at that earlier point
        // this process has no application object yet.
        if (report)
            line += QStringLiteral("|fit=%1|%2")
                        .arg(qApp->findChild<ScreenFit *>(QString(), Qt::FindDirectChildrenOnly) ? 1 : 0)
                        .arg(QLocale().name());
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
        dialog->accept();
        return int(QDialog::Accepted);
    });
    // The result travels through main() and becomes the exit code that startProgram() hands to the
    // test.
    return runClient(argc, argv, key);
}

} // namespace child

class TestApplication : public QObject
{
    Q_OBJECT

    QStringList m_keys;

    // The process id keeps parallel runs of the binary apart, the counter keeps tests within one
    // run apart: in process 1234 the first key ends in 1234x1, the second in 1234x2. Keys are
    // remembered for cleanupTestCase().
    QString uniqueKey()
    {
        m_keys.append(QStringLiteral("XolTestInstance%1x%2")
                          .arg(QCoreApplication::applicationPid())
                          .arg(m_keys.size() + 1));
        return m_keys.last();
    }

    static QString self() { return QCoreApplication::applicationFilePath(); }

    // Runs a child that takes the lock and keeps it until its input closes.
    static bool startHolder(QProcess &holder, const QString &key)
    {
        holder.start(self(), {QStringLiteral("--hold"), key});
        if (!holder.waitForStarted())
            return false;
        // Waiting also stops when the child ends early, for example with 42 after a refused lock.
        // Then there is no line to read and the comparison below gives false, without using up the
        // 30 seconds.
        if (!QTest::qWaitFor([&] { return holder.canReadLine() || holder.state() != QProcess::Running; }, 30000))
            return false;
        return holder.readLine() == "locked\n";
    }

    // Gives the child's 0 or 42, or -1 when it hung or crashed, so a broken child is never
    // mistaken for a refusal.
    static int tryLockInChild(const QString &key)
    {
        QProcess p;
        p.start(self(), {QStringLiteral("--try"), key});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }

    // Starts the program in a child process; returns its exit code and the
    // boxes it showed.
    static int startProgram(const QString &key, const QStringList &extra, QString *boxes, int language = -1,
                            const char *mode = "--start")
    {
        // A fresh configuration directory for each start keeps the developer's own settings out of
        // the result. It has to outlive the child, and is removed on return.
        QTemporaryDir config;
        // A negative language writes no file at all, so the child starts as if nothing had been
        // stored. The inner scope matters otherwise: the QSettings destructor writes the value to
        // disk before the child is started.
        if (language >= 0) {
            QSettings stored(config.filePath(QStringLiteral("Kestrune/XOLClientMonitor.conf")), QSettings::IniFormat);
            stored.setValue(QStringLiteral("MainWindow/language"), language);
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(self(), QStringList{QLatin1String(mode), key} + extra);
        // On a time-out or crash the child is killed and waited for before its directory goes
        // away. The result -1000 lies outside the 0 to 255 of a Unix exit status, and *boxes stays
        // untouched.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) {
            p.kill();
            p.waitForFinished();
            return -1000;
        }
        *boxes = QString::fromUtf8(p.readAllStandardOutput());
        return p.exitCode();
    }

private slots:
    // Runs once after the last test, when the guards, being locals of the tests, are gone and
    // their lock files can be deleted.
    void cleanupTestCase()
    {
        for (const QString &key : qAsConst(m_keys))
            QFile::remove(InstanceGuard::lockFilePath(key));
    }

    void secondLockIsRefused()
    {
        const QString key = uniqueKey();
        {
            // The first guard is tried against a guard in the same process and one in another
            // process, as a lock could hold in one case and fail in the other. The scope ends its
            // life before the retry.
            InstanceGuard first(key);
            QVERIFY(first.lock());
            InstanceGuard second(key);
            QVERIFY(!second.lock());
            QCOMPARE(tryLockInChild(key), 42);
        }
        // Released with the first guard.
        InstanceGuard again(key);
        QVERIFY(again.lock());
    }

    void secondApplicationIsRefusedWhileTheFirstRuns()
    {
        const QString key = uniqueKey();
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        QCOMPARE(tryLockInChild(key), 42);
        InstanceGuard local(key);
        QVERIFY(!local.lock());

        // End of file lets the holder leave in an orderly way, so the last attempt meets a
        // released lock rather than an abandoned one.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(tryLockInChild(key), 0);
    }

    void staleSegmentOfAKilledInstanceIsTakenOver()
    {
        const QString key = uniqueKey();
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        // A killed process runs no destructors, so whatever the lock leaves in the system stays
        // behind. The CrashExit check confirms that this was no normal exit.
        holder.kill();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitStatus(), QProcess::CrashExit);

        InstanceGuard guard(key);
        QVERIFY(guard.lock());
        QCOMPARE(tryLockInChild(key), 42);
    }

    void staleSegmentStillAttachedIsTakenOver()
    {
        const QString key = uniqueKey();
        QProcess holder;
        QVERIFY(startHolder(holder, key));
        holder.kill();
        QVERIFY(holder.waitForFinished(30000));

        // Keep the orphaned segment alive so that it cannot simply vanish.
        QSharedMemory probe(key);
        // Attaching succeeds only while a segment under this key exists, which also proves that
        // the killed holder left one.
        QVERIFY(probe.attach(QSharedMemory::ReadOnly));
        {
            InstanceGuard guard(key);
            QVERIFY(guard.lock());
            InstanceGuard second(key);
            QVERIFY(!second.lock());
        }
        probe.detach();
        InstanceGuard again(key);
        QVERIFY(again.lock());
    }

    void secondStartShowsInfoBoxAndExits()
    {
        const QString key = uniqueKey();
        InstanceGuard running(key);
        QVERIFY(running.lock());
        QString boxes;
        // Unix keeps the low eight bits of an exit code, so -42 arrives as 256 - 42 = 214.
        QCOMPARE(startProgram(key, {QStringLiteral("-DA")}, &boxes), int(quint8(-42)));
        // Comparing the whole output also proves that no second box followed.
        QCOMPARE(boxes, QStringLiteral("BOX|Info|Program is already runing!\n"));
    }

    void startWithoutTrayShowsSystrayBox()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a system tray");
        QString boxes;
        QCOMPARE(startProgram(uniqueKey(), {}, &boxes), 1);
        QCOMPARE(boxes, QStringLiteral("BOX|Systray|I couldn't detect any system tray on this system.\n"));
    }

    // The program's own start-up installs the screen fit before its first
    // box, and takes the locale of the stored language.
    void startUpFitsTheScreen()
    {
        const QString key = uniqueKey();
        InstanceGuard running(key);
        QVERIFY(running.lock());
        QString boxes;
        // With no stored language the child falls back to the system locale. It inherits this
        // process's environment apart from the configuration path, so both sides see the same one.
        // The held lock makes the child show a box and quit.
        QCOMPARE(startProgram(key, {}, &boxes, -1, "--start-report"), int(quint8(-42)));
        QCOMPARE(boxes, QStringLiteral("BOX|Info|Program is already runing!|fit=1|%1\n").arg(QLocale::system().name()));
    }

    void startUpTakesTheStoredLanguage()
    {
        if (QSystemTrayIcon::isSystemTrayAvailable())
            QSKIP("this desktop has a system tray: the program would run on");
        QString boxes;
        QCOMPARE(startProgram(uniqueKey(), {}, &boxes, 1, "--start-report"), 1);
        QCOMPARE(boxes, QStringLiteral("BOX|Область сповіщень|Не знайдено області сповіщень (системного трею).|fit=1|uk_UA\n"));
    }

    void programLocaleFollowsTheLanguage_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ukrainian") << 1 << int(QLocale::Ukrainian);
        QTest::newRow("English") << 0 << int(QLocale::English);
        QTest::newRow("two is English") << 2 << int(QLocale::English);
        QTest::newRow("negative is English") << -1 << int(QLocale::English);
    }
    void programLocaleFollowsTheLanguage()
    {
        QFETCH(int, language);
        QFETCH(int, expected);
        const QLocale locale = programLocale(language);
        QCOMPARE(int(locale.language()), expected);
        // Ukrainian month names in Ukrainian, English ones otherwise.
        QCOMPARE(locale.monthName(12, QLocale::ShortFormat).at(0).script() == QChar::Script_Cyrillic,
                 expected == int(QLocale::Ukrainian));
    }

    void pluginPathsAreAbsolute_data()
    {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<QStringList>("appended");
        QTest::newRow("absolute") << QStringLiteral("/opt/xol/bin")
                                  << QStringList{QStringLiteral("/opt/xol/bin"),
                                                 QStringLiteral("/opt/xol/bin/imageformats"),
                                                 QStringLiteral("/opt/xol/bin/platforms"),
                                                 QStringLiteral("/opt/xol/bin/sqldrivers")};
        // Without an absolute directory nothing is appended, so no search path depends on the
        // current directory.
        QTest::newRow("unknown") << QString() << QStringList();
        QTest::newRow("relative") << QStringLiteral("bin") << QStringList();
    }
    void pluginPathsAreAbsolute()
    {
        QFETCH(QString, appDir);
        QFETCH(QStringList, appended);
        const QStringList current{QStringLiteral("/usr/lib/qt5/plugins")};
        // Existing paths keep their place in front; the program's own come after them.
        QCOMPARE(pluginSearchPaths(current, appDir), current + appended);
    }

    void executableDirectoryIsTheBinarysOwn()
    {
        // The bare name holds no directory, so the expected answer cannot be cut out of the
        // argument.
        QCOMPARE(executableDirectory("tst_application"), QCoreApplication::applicationDirPath());
    }

    void onlyLanguageOneInstallsTranslators_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<bool>("programExists");
        QTest::addColumn<bool>("toolkitExists");
        QTest::addColumn<bool>("installed");
        QTest::newRow("english") << 0 << true << true << false;
        QTest::newRow("two is english") << 2 << true << true << false;
        QTest::newRow("negative") << -1 << true << true << false;
        QTest::newRow("ukrainian") << 1 << true << true << true;
        // The two catalogues are not equal: without the toolkit's neither translator is installed,
        // while a missing program catalogue still lets both in.
        QTest::newRow("no toolkit catalogue") << 1 << true << false << false;
        QTest::newRow("no program catalogue") << 1 << false << true << true;
    }
    void onlyLanguageOneInstallsTranslators()
    {
        QFETCH(int, language);
        QFETCH(bool, programExists);
        QFETCH(bool, toolkitExists);
        QFETCH(bool, installed);

        // An empty catalogue: the magic number of a .qm file and nothing else.
        static const unsigned char magic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                                0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("program.qm"));
        const QString toolkit = dir.filePath(QStringLiteral("toolkit.qm"));
        for (const auto &[path, exists] : {std::pair<QString, bool>{program, programExists},
                                           std::pair<QString, bool>{toolkit, toolkitExists}}) {
            // A catalogue that should be missing is simply not created; its path is passed on all
            // the same.
            if (!exists)
                continue;
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(magic), sizeof magic);
        }

        QTranslator first, second;
        QCOMPARE(installTranslators(language, &first, &second, program, toolkit), installed);
        // removeTranslator() tells whether it was installed.
        QCOMPARE(QCoreApplication::removeTranslator(&first), installed);
        QCOMPARE(QCoreApplication::removeTranslator(&second), installed);
    }
};

int main(int argc, char **argv)
{
    // The modes are handled before the QApplication below is built, because each child function
    // creates its own and a process may have just one. Ordinary Qt Test arguments match no mode
    // and fall through to the test run.
    if (argc >= 3) {
        const QByteArray mode(argv[1]);
        const QString key = QString::fromLatin1(argv[2]);
        if (mode == "--hold")
            return child::hold(argc, argv, key);
        if (mode == "--try")
            return child::tryLock(argc, argv, key);
        if (mode == "--start")
            return child::start(argc, argv, key, false);
        if (mode == "--start-report")
            return child::start(argc, argv, key, true);
    }
    QApplication app(argc, argv);
    // QTEST_MAIN sets this too; it is repeated here because a hand-written main() takes the
    // macro's place.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application.moc"
