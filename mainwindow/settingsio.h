#pragma once

#include <QString>

#include <memory>

class QSettings;
class CredentialStore;
struct ProgramSettings;
struct ModemWorkSettings;
struct ModemInfo;

// Reading and writing the program's settings store: the program settings
// (group "MainWindow" and its sub-group "Alarms") and the notification
// settings (sub-group "ModemWork"), whose SMTP password goes to the
// credential store instead. Every function takes the store at its root
// group and leaves it there.
namespace SettingsIo {

inline const QString Organisation = QStringLiteral("Kestrune");
inline const QString Application = QStringLiteral("XOLClientMonitor");
// Service name and entry of the SMTP password in the credential store.
inline const QString CredentialService = QStringLiteral("XOLClientMonitor");
inline const QString SmtpPasswordEntry = QStringLiteral("smtp_password");

inline const QString GroupMainWindow = QStringLiteral("MainWindow");
inline const QString GroupAlarms = QStringLiteral("Alarms");
inline const QString GroupModemWork = QStringLiteral("ModemWork");
inline const QString KeyLanguage = QStringLiteral("language");
inline const QString KeyServAddr = QStringLiteral("servAddr");
inline const QString KeyUserName = QStringLiteral("userName");
inline const QString KeyRememberMe = QStringLiteral("rememberMe");
// Where older versions kept the SMTP password in the clear.
inline const QString KeySmtpPassword = QStringLiteral("smtp_password");

// The platform's native settings store of the current user.
std::unique_ptr<QSettings> openStore();

// Every key of "MainWindow" but language, and "MainWindow/Alarms". Missing
// keys give the defaults of ProgramSettings; poll intervals below 4 become 4;
// storeWeek keeps its low 7 bits; a number outside what the program can
// use (ProgramSettings' ranges) takes its default. `paused` is left as it is.
void loadProgramSettings(QSettings &settings, ProgramSettings &values);
void saveProgramSettings(QSettings &settings, const ProgramSettings &values);

// "MainWindow/ModemWork" into the record and its modem (record.modem is
// set to &modem). The SMTP password comes from the credential store, and a
// clear smtp_password left over is then removed; only when the credential
// store holds none is a clear password taken, moved into the credential
// store, and the clear key removed once the credential store has confirmed
// it. Diagnostics never show the password.
void loadNotificationSettings(QSettings &settings, CredentialStore &credentials,
                              ModemWorkSettings &record, ModemInfo &modem);
// Writes every key but smtp_password; the password goes to the credential
// store only (an empty one removes the entry), and a clear smtp_password
// left over from an earlier run is removed once that has succeeded. A
// password that could not be read at start (smtpPasswordKnown false) is
// left in the credential store as it is. False when the password differs
// from the one the start found (smtpPasswordStored) and the credential
// store did not take it: the change is lost, *passwordError says why.
bool saveNotificationSettings(QSettings &settings, CredentialStore &credentials,
                              const ModemWorkSettings &record, QString *passwordError = nullptr);

// Both of the above, in the order of the start and of the exit.
void loadAll(QSettings &settings, CredentialStore &credentials, ProgramSettings &values,
             ModemWorkSettings &record, ModemInfo &modem);
bool saveAll(QSettings &settings, CredentialStore &credentials, const ProgramSettings &values,
             const ModemWorkSettings &record, QString *passwordError = nullptr);

// The SMTP password that the credential store gave only after
// loadNotificationSettings had stopped waiting for it. It takes the place
// of what the start left in the record (no password, or a clear one of the
// settings store, which the exit removes once the credential store has
// confirmed the password), unless the password was changed since: then
// the change stays. True when taken. The log says which, never the secret.
bool takeLateSmtpPassword(ModemWorkSettings &record, const QString &secret);

// The three login keys, written as soon as a login has succeeded.
void saveLogin(QSettings &settings, const ProgramSettings &values);

// The interface language (0 English, 1 Ukrainian), read at start-up and by
// the settings dialog and written by the settings dialog only.
int readLanguage(QSettings &settings);
void writeLanguage(QSettings &settings, int language);

} // namespace SettingsIo
