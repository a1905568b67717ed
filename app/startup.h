#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;
class QWidget;

// Catalogues of the Ukrainian user interface, in the embedded resources.
extern const char *const ProgramCatalog;
extern const char *const ToolkitCatalog;

// The directory of the running executable, found before the application
// object exists; empty when it cannot be told.
QString executableDirectory(const char *argv0);

// The plug-in search path with the program's own plug-in folders appended:
// the executable's directory and its "imageformats", "platforms" and
// "sqldrivers" subfolders, as absolute paths. Without a usable (absolute)
// directory nothing is appended, so that no plug-in is ever looked up
// relative to the current directory.
QStringList pluginSearchPaths(const QStringList &current, const QString &applicationDirectory);

// Loads and installs the translators for the stored language: 1 is
// Ukrainian, every other value English (nothing loaded or installed). Both
// are installed only when the toolkit's catalogue loaded. Returns whether
// they were installed.
bool installTranslators(int language, QTranslator *program, QTranslator *toolkit,
                        const QString &programCatalog = QLatin1String(ProgramCatalog),
                        const QString &toolkitCatalog = QLatin1String(ToolkitCatalog));

// The locale of the program for the stored language: dates, numbers and
// month names follow the language the operator chose, not the system's.
// 1 is Ukrainian (Ukraine); every other value English: the system locale
// when that is an English one, else English (United Kingdom).
QLocale programLocale(int language);

// Creates the main window (without parent); the caller owns it.
QWidget *createMainWindow();

// The program: start-up, event loop, exit code.
int runClient(int argc, char **argv);
// The same with another single-instance key (for tests).
int runClient(int argc, char **argv, const QString &instanceKey);

// What main returns once the application object has gone: `exitCode`.
// When the sound thread was left behind, held up in the audio back end (a
// sound server that hangs), the process ends here instead, with
// `exitCode`, without the destructors of static objects: the back end's
// would free what that thread still waits in and abort the program. What
// the exit writes (settings, the credential store, the log) is written by
// then; the standard streams are flushed first.
int endOfProcess(int exitCode);
