/*
 * Brings the program up, runs its event loop and decides how the process ends. runClient goes from
 * the library paths, which must precede the application object, through the instance lock,
 * logging, locale and translators to the main window, and leaves early with a code of its own when
 * the lock or the system tray is not to be had. The helpers it calls for paths and language take
 * their inputs as parameters and keep nothing between calls. endOfProcess belongs after runClient
 * has returned and its locals are destroyed.
 */
#include "startup.h"

#include "mainwindow.h"

#include "alarmsound.h"

#include "application.h"
#include "dialogfont.h"
#include "dialogrunner.h"
#include "messagehandler.h"
#include "screenfit.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTextCodec>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The extern declarations in the header give these external linkage; a const at namespace scope
// would otherwise be local to its file.
const char *const ProgramCatalog = "://resource/vnoTrellisview_uk.qm";
const char *const ToolkitCatalog = "://resource/qt_uk.qm";

namespace {

// A box of the start-up, before any window exists.
void showStartupBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok);
    DialogRunner::exec(&box, DialogRunner::Owner::Program);
}

} // namespace

QString executableDirectory(const char *argv0)
{
#if defined(Q_OS_WIN)
    Q_UNUSED(argv0)
    wchar_t buffer[32768];
    // The call returns 0 on failure and the full buffer size when the path was cut short, so only
    // a length strictly between the two is a whole path.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(sizeof buffer / sizeof *buffer));
    if (length > 0 && length < sizeof buffer / sizeof *buffer)
        return QFileInfo(QString::fromWCharArray(buffer, int(length))).absolutePath();
    return QString();
#else
#if defined(Q_OS_LINUX)
    // The kernel's link names the real file however the program was started; when it cannot be
    // read the target is empty and argv0 decides.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!self.isEmpty())
        return QFileInfo(self).absolutePath();
#endif
    // A bare name was found on the search path, not in the current directory.
    if (!argv0 || !std::strchr(argv0, '/'))
        return QString();
    // A relative name is resolved against the current directory: "./bin/client" started in /opt
    // gives /opt/bin.
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
#endif
}

QStringList pluginSearchPaths(const QStringList &current, const QString &applicationDirectory)
{
    QStringList paths = current;
    if (applicationDirectory.isEmpty() || QDir::isRelativePath(applicationDirectory))
        return paths;
    const QDir dir(applicationDirectory);
    // Appended behind the current paths, which are therefore searched first. cleanPath drops the
    // dot of the first entry: "/opt/x/." becomes "/opt/x".
    for (const char *sub : {".", "imageformats", "platforms", "sqldrivers"})
        paths.append(QDir::cleanPath(dir.absoluteFilePath(QLatin1String(sub))));
    return paths;
}

bool installTranslators(int language, QTranslator *program, QTranslator *toolkit,
                        const QString &programCatalog, const QString &toolkitCatalog)
{
    if (language != 1)
        return false;
    program->load(programCatalog);
    if (!toolkit->load(toolkitCatalog))
        return false;
    // Qt asks the translator installed last first, so the toolkit's catalogue is searched before
    // the program's.
    QCoreApplication::installTranslator(program);
    QCoreApplication::installTranslator(toolkit);
    return true;
}

QLocale programLocale(int language)
{
    if (language == 1)
        return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    // A system set to en_US keeps its own formats, while one set to de_DE gets en_GB.
    const QLocale system = QLocale::system();
    if (system.language() == QLocale::English)
        return system;
    return QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// The main window of the program is created here.
QWidget *createMainWindow()
{
    return new MainWindow;
}

int runClient(int argc, char **argv)
{
    return runClient(argc, argv, QLatin1String(Application::InstanceKey));
}

int runClient(int argc, char **argv, const QString &instanceKey)
{
    // The switches are global, so a second run in the same process would otherwise inherit those
    // of the first.
    resetLogSwitches();

    // Must come before the application object, whose constructor already loads the platform
    // plug-in from these paths.
    QCoreApplication::setLibraryPaths(pluginSearchPaths(
        QCoreApplication::libraryPaths(), executableDirectory(argc > 0 ? argv[0] : nullptr)));

    Application app(argc, argv, instanceKey);
    // Every window of the program opens on the screen, its boxes too.
    installScreenFit();
    if (!app.lock()) {
        // No translator is installed yet, so the text is a plain literal.
        showStartupBox(QMessageBox::Information, QStringLiteral("Info"),
                       QStringLiteral("Program is already runing!"));
        // On Unix only the low eight bits reach the parent process, which sees 214.
        return -42;
    }

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromUtf8(argv[i]));
    // Without a switch Qt's default handler stays in place. With "-w" alone, warnings go to the
    // log file and the other kinds are dropped by the handler.
    if (applyLogSwitches(arguments))
        qInstallMessageHandler(messageHandler);

    // Destroyed in reverse order: main window, translators, settings store,
    // then the application.
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    settings.beginGroup(QStringLiteral("MainWindow"));
    // A missing or non-numeric value reads as 0, which means English.
    const int language = settings.value(QStringLiteral("language"), 0).toInt();
    settings.endGroup();

    // Only locales constructed by default after this call follow it, so it precedes the main
    // window.
    QLocale::setDefault(programLocale(language));
    QTranslator programTranslator;
    QTranslator toolkitTranslator;
    installTranslators(language, &programTranslator, &toolkitTranslator);

    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        showStartupBox(QMessageBox::Critical, QObject::tr("Systray"),
                       QObject::tr("I couldn't detect any system tray on this system."));
        return 1;
    }

    // The forms are laid out for the Windows dialog font.
    applyProgramFont(10);
    // Closing the last window no longer ends the event loop; exec returns only on an explicit quit
    // or exit.
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<QWidget> mainWindow(createMainWindow());
    mainWindow->show();
    const int result = app.exec();
    // The window is destroyed while the application object and the translators still exist.
    mainWindow.reset();
    return result;
}

int endOfProcess(int exitCode)
{
    if (!AlarmSound::soundThreadLeftBehind())
        return exitCode;
    // _Exit does not flush the stdio buffers, so text still in them would be lost.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
