/*
 * Carries program and notification settings between a QSettings store and plain records, and the
 * SMTP password between its record and the credential store. One visitor for each record names the
 * keys, and the Reader or Writer handed to it sets the direction, so a key added there is both
 * loaded and saved. Loads fill a fresh local record and assign it to the caller's at the end.
 * Notification settings must be loaded before they are saved: the load sets smtpPasswordKnown and
 * smtpPasswordStored, by which the save decides whether to touch the credential store and whether
 * a failure lost a change.
 */
#include "settingsio.h"
#include "clientlog.h"

#include "credentialstore.h"
#include "modemworksettings.h"
#include "programsettings.h"

#include <QDebug>
#include <QSettings>

namespace SettingsIo {

namespace {

// Reads each key into its field; the field's value on entry is the default
// for a missing key. Values that do not convert become 0, false or empty,
// as the toolkit converts them.
struct Reader
{
    // Keys are relative to the group entered at the time of the call; the visitors, or their
    // callers, enter it.
    QSettings &settings;

    QVariant value(const char *key, const QVariant &fallback)
    {
        return settings.value(QLatin1String(key), fallback);
    }
    // A non-const reference binds only to its exact type, so a field of a new type needs an
    // overload of its own here, although Writer's template may already accept it.
    void item(const char *key, int &field) { field = value(key, field).toInt(); }
    void item(const char *key, bool &field) { field = value(key, field).toBool(); }
    void item(const char *key, QString &field) { field = value(key, field).toString(); }
    void item(const char *key, QTime &field) { field = value(key, field).toTime(); }
    void item(const char *key, QRect &field) { field = value(key, field).toRect(); }
    void item(const char *key, quint8 &mask)
    {
        // The mask is applied to the int before it is narrowed, so stray bits in the store never
        // reach the field.
        mask = quint8(value(key, int(mask)).toInt() & ProgramSettings::StoreWeekMask);
    }
};

// The counterpart of Reader with the same item() calls; it takes fields by const reference, so the
// visitors also work on a const record.
struct Writer
{
    QSettings &settings;

    template <class T>
    void item(const char *key, const T &field)
    {
        settings.setValue(QLatin1String(key), field);
    }
    // Being no template, this overload is preferred for a quint8 field, which is stored as the
    // plain number that Reader expects.
    void item(const char *key, const quint8 &mask) { settings.setValue(QLatin1String(key), int(mask)); }
};

// The keys of "MainWindow" (but language) and "Alarms", in the order in
// which they are read and written.
template <class Io, class Values>
void visitProgram(QSettings &settings, Io &&io, Values &v)
{
    // The alarm keys are nested: their group is entered inside the main window's. Each
    // beginGroup() needs its endGroup(), or whatever uses the same settings object next would read
    // and write under the wrong prefix.
    settings.beginGroup(GroupMainWindow);
    io.item("treeIconSize", v.treeIconSize);
    io.item("fontSize", v.fontSize);
    io.item("storeWeek", v.storeWeek);
    io.item("makeCopy", v.makeCopy);
    io.item("removeCopy", v.removeCopy);
    io.item("makeClean", v.makeClean);
    io.item("copySipPassName", v.copySipPassName);
    io.item("modeCopy", v.modeCopy);
    io.item("modeClean", v.modeClean);
    io.item("timeMakeCopy", v.timeMakeCopy);
    io.item("flagInterval", v.flagInterval);
    io.item("commonInterval", v.commonInterval);
    io.item("gatInterval", v.gatInterval);
    io.item("xolInterval", v.xolInterval);
    io.item("sfpInterval", v.sfpInterval);
    io.item("NumberOfRepetitions", v.NumberOfRepetitions);
    io.item("TimeOut", v.TimeOut);
    io.item("servAddr", v.servAddr);
    io.item("userName", v.userName);
    io.item("rememberMe", v.rememberMe);
    settings.beginGroup(GroupAlarms);
    io.item("AlwaysOnTop", v.AlwaysOnTop);
    io.item("FormSize", v.FormSize);
    io.item("AlarmsDisabled", v.AlarmsDisabled);
    settings.endGroup();
    settings.endGroup();
}

// The keys of "ModemWork" but the SMTP password, in store order. The
// caller has entered the group.
template <class Io, class Record>
void visitNotification(Io &&io, Record &r)
{
    // The IMEI lives in a separate object behind a pointer. Without one the key is neither read
    // nor written, and a stored IMEI stays as it is.
    if (r.modem)
        io.item("IMEI", r.modem->IMEI);
    io.item("phone_1", r.phone_1);
    io.item("phone_2", r.phone_2);
    io.item("phone_3", r.phone_3);
    io.item("enbl_email", r.enbl_email);
    io.item("smtp_server", r.smtp_server);
    io.item("smtp_port", r.smtp_port);
    io.item("smtp_username", r.smtp_username);
    io.item("smtp_recipient", r.smtp_recipient);
    io.item("tp_phone_not1", r.tp_phone_not1);
    io.item("tp_phone_not2", r.tp_phone_not2);
    io.item("tp_phone_not3", r.tp_phone_not3);
    io.item("e1_port_not", r.e1_port_not);
    io.item("D_chn_not", r.D_chn_not);
    io.item("Eth_not", r.Eth_not);
    io.item("lost_conn_not", r.lost_conn_not);
    io.item("stub1_not", r.stub1_not);
    io.item("stub2_not", r.stub2_not);
    io.item("stub3_not", r.stub3_not);
    io.item("stub4_not", r.stub4_not);
    io.item("humid_not", r.humid_not);
    io.item("extern_temp_not", r.extern_temp_not);
    io.item("batter_not", r.batter_not);
    io.item("ac220_1", r.ac220_1);
    io.item("ac220_2", r.ac220_2);
    io.item("kdt_not", r.kdt_not);
}

// Puts the SMTP password into the credential store; an empty password
// leaves no entry. True once the store has confirmed it.
bool storeSmtpPassword(CredentialStore &credentials, const QString &password, QString *error)
{
    // Only Ok counts as success, for the removal as well; with any other result the caller must
    // assume that the store has not taken the change.
    const CredentialStore::Result result = password.isEmpty()
        ? credentials.remove(SmtpPasswordEntry, error)
        : credentials.write(SmtpPasswordEntry, password, error);
    return result == CredentialStore::Result::Ok;
}

// Inside "ModemWork": the password of the credential store; a clear one
// left in the settings store is taken over only when the credential store
// holds none, and goes once the credential store holds the password.
void loadSmtpPassword(QSettings &settings, CredentialStore &credentials, ModemWorkSettings &record)
{
    // Starts as "not known": if the read fails and no clear copy exists, this is what later keeps
    // a save from replacing an unread password with an empty one.
    record.smtp_password.clear();
    record.smtpPasswordKnown = false;
    record.smtpPasswordStored.clear();
    const bool hasClear = settings.contains(KeySmtpPassword);

    QString secret;
    QString error;
    switch (credentials.read(SmtpPasswordEntry, &secret, &error)) {
    case CredentialStore::Result::Ok:
        record.smtp_password = secret;
        record.smtpPasswordKnown = true;
        record.smtpPasswordStored = secret;
        if (hasClear) {
            // An older copy would only shadow the current password.
            settings.remove(KeySmtpPassword);
            qCDebug(lcXolClient) << "loadNotificationSettings"
                     << "clear smtp_password removed; the credential store holds the password";
        }
        return;
    case CredentialStore::Result::NotFound:
        // No entry is an answer too: the password is known to be empty, so a later save may write
        // to the credential store.
        record.smtpPasswordKnown = true;
        break;
    case CredentialStore::Result::Failed:
        // A failed read does not end the function: a clear copy in the settings store can still
        // supply the password below.
        qWarning() << "loadNotificationSettings"
                   << "SMTP password not read from the credential store; error:" << error;
        break;
    }
    // Without a clear copy the password is empty either way, but known after NotFound and unknown
    // after Failed.
    if (!hasClear)
        return;

    const QString clear = settings.value(KeySmtpPassword).toString();
    if (clear.isEmpty()) {
        settings.remove(KeySmtpPassword);   // holds no secret
        return;
    }
    record.smtp_password = clear;
    record.smtpPasswordKnown = true;
    // Moved or not, the next start finds it (in the settings store while
    // the credential store cannot take it).
    record.smtpPasswordStored = clear;
    // After a failed read this still holds that error, which must not be reported as the one of
    // the write.
    error.clear();
    // The clear copy goes only after the confirmed write. If the program stops in between, both
    // copies exist, and the next start uses the credential store's and removes the clear one.
    if (storeSmtpPassword(credentials, clear, &error)) {
        settings.remove(KeySmtpPassword);
        qCDebug(lcXolClient) << "loadNotificationSettings"
                 << "smtp_password moved from the settings store to the credential store";
    } else {
        qWarning() << "loadNotificationSettings"
                   << "credential store not available, smtp_password stays in the settings store;"
                   << "error:" << error;
    }
}

// A value outside what the program can use takes its default, with a log line; it is written back so at exit.
void keepInRange(int &field, int low, int high, int fallback, const char *key)
{
    // Both bounds are inclusive.
    if (field >= low && field <= high)
        return;
    qWarning() << "loadProgramSettings" << key << field << "out of range" << low << "to" << high
               << "; the default" << fallback << "is used";
    field = fallback;
}

} // namespace

std::unique_ptr<QSettings> openStore()
{
    // A new object for each call, owned by the caller.
    return std::make_unique<QSettings>(Organisation, Application);
}

void loadProgramSettings(QSettings &settings, ProgramSettings &values)
{
    // A fresh record, so a missing key yields the program's default and not what the caller's
    // record held before.
    ProgramSettings loaded;
    // Not among the visited keys; without this line a load would reset it.
    loaded.paused = values.paused;
    visitProgram(settings, Reader{settings}, loaded);
    // Intervals that are too short are raised to the minimum without a log line, before the range
    // checks. Stored text such as "abc" converts to 0 and so becomes MinPollInterval, not the
    // default; of the checks below, only the upper bound can still replace an interval.
    for (int *interval : {&loaded.commonInterval, &loaded.gatInterval, &loaded.xolInterval,
                          &loaded.sfpInterval})
        *interval = qMax(*interval, ProgramSettings::MinPollInterval);
    const ProgramSettings defaults;
    using PS = ProgramSettings;
    // An index, so the highest usable value is one less than the count.
    keepInRange(loaded.treeIconSize, 0, PS::IconSizeCount - 1, defaults.treeIconSize, "treeIconSize");
    keepInRange(loaded.fontSize, PS::MinFontSize, PS::MaxFontSize, defaults.fontSize, "fontSize");
    keepInRange(loaded.commonInterval, PS::MinPollInterval, PS::MaxPollInterval, defaults.commonInterval,
                "commonInterval");
    keepInRange(loaded.gatInterval, PS::MinPollInterval, PS::MaxPollInterval, defaults.gatInterval,
                "gatInterval");
    keepInRange(loaded.xolInterval, PS::MinPollInterval, PS::MaxPollInterval, defaults.xolInterval,
                "xolInterval");
    keepInRange(loaded.sfpInterval, PS::MinPollInterval, PS::MaxPollInterval, defaults.sfpInterval,
                "sfpInterval");
    keepInRange(loaded.NumberOfRepetitions, PS::MinRepetitions, PS::MaxRepetitions,
                defaults.NumberOfRepetitions, "NumberOfRepetitions");
    keepInRange(loaded.TimeOut, PS::MinTimeOut, PS::MaxTimeOut, defaults.TimeOut, "TimeOut");
    // The caller's record changes only here, once all values have been checked.
    values = loaded;
}

void saveProgramSettings(QSettings &settings, const ProgramSettings &values)
{
    // Values are written as they stand; ranges are checked on loading only.
    visitProgram(settings, Writer{settings}, values);
}

void loadNotificationSettings(QSettings &settings, CredentialStore &credentials,
                              ModemWorkSettings &record, ModemInfo &modem)
{
    ModemWorkSettings loaded;
    // Reset first, so that a store without an IMEI does not leave the previous one in place.
    modem = ModemInfo();
    // Must be set before the visit, which otherwise skips the IMEI. It points to the caller's
    // object, which therefore has to live as long as the pointer is used.
    loaded.modem = &modem;
    settings.beginGroup(GroupMainWindow);
    settings.beginGroup(GroupModemWork);
    visitNotification(Reader{settings}, loaded);
    // Called inside both groups, since it looks up the clear password by a key relative to them.
    loadSmtpPassword(settings, credentials, loaded);
    settings.endGroup();
    settings.endGroup();
    record = loaded;
}

bool saveNotificationSettings(QSettings &settings, CredentialStore &credentials,
                              const ModemWorkSettings &record, QString *passwordError)
{
    bool passwordKept = true;
    settings.beginGroup(GroupMainWindow);
    settings.beginGroup(GroupModemWork);
    visitNotification(Writer{settings}, record);
    // An unknown password is left alone: the record's empty string would otherwise remove an entry
    // that merely could not be read.
    if (record.smtpPasswordKnown) {
        QString error;
        if (storeSmtpPassword(credentials, record.smtp_password, &error)) {
            // The credential store holds the current password now; a clear
            // copy left over from an earlier run would only shadow it.
            if (settings.contains(KeySmtpPassword))
                settings.remove(KeySmtpPassword);
        } else {
            qWarning() << "saveNotificationSettings"
                       << "SMTP password not saved, credential store not available; error:" << error;
            // A failed save leaves the stores as the start found them: only
            // a changed password is lost.
            passwordKept = record.smtp_password == record.smtpPasswordStored;
            // Filled on every failed save, even when the function returns true because the
            // password had not changed; the return value alone tells whether a change was lost.
            if (passwordError)
                *passwordError = error;
        }
    } else {
        qCDebug(lcXolClient) << "saveNotificationSettings"
                 << "SMTP password was not read at start; credential store left unchanged";
    }
    settings.endGroup();
    settings.endGroup();
    return passwordKept;
}

bool takeLateSmtpPassword(ModemWorkSettings &record, const QString &secret)
{
    // A difference means the password was changed after loading. After a failed load both are
    // empty, so the late secret is taken; had the user entered "x" meanwhile, "x" differs from the
    // empty stored value and is kept.
    if (record.smtp_password != record.smtpPasswordStored) {
        qWarning() << "takeLateSmtpPassword"
                   << "SMTP password read from the credential store late; the password changed since is kept";
        return false;
    }
    // All three are set together, so that the next save sees a known and unchanged password.
    record.smtp_password = secret;
    record.smtpPasswordKnown = true;
    record.smtpPasswordStored = secret;
    qWarning() << "takeLateSmtpPassword"
               << "SMTP password read from the credential store late; alarm e-mails use it from now on";
    return true;
}

void loadAll(QSettings &settings, CredentialStore &credentials, ProgramSettings &values,
             ModemWorkSettings &record, ModemInfo &modem)
{
    loadProgramSettings(settings, values);
    loadNotificationSettings(settings, credentials, record, modem);
}

bool saveAll(QSettings &settings, CredentialStore &credentials, const ProgramSettings &values,
             const ModemWorkSettings &record, QString *passwordError)
{
    // The program settings are written whatever becomes of the password; the result speaks only of
    // the latter.
    saveProgramSettings(settings, values);
    return saveNotificationSettings(settings, credentials, record, passwordError);
}

void saveLogin(QSettings &settings, const ProgramSettings &values)
{
    // Writes just the three login values and leaves the other keys untouched, so a login can be
    // stored without saving the whole record.
    settings.beginGroup(GroupMainWindow);
    settings.setValue(KeyServAddr, values.servAddr);
    settings.setValue(KeyUserName, values.userName);
    settings.setValue(KeyRememberMe, values.rememberMe);
    settings.endGroup();
}

int readLanguage(QSettings &settings)
{
    settings.beginGroup(GroupMainWindow);
    // A missing key or a value that is no number gives 0.
    const int language = settings.value(KeyLanguage, 0).toInt();
    settings.endGroup();
    return language;
}

void writeLanguage(QSettings &settings, int language)
{
    // The language is in no record and visitProgram() leaves it out, so saveAll() does not write
    // it; a change has to be stored through this call.
    settings.beginGroup(GroupMainWindow);
    settings.setValue(KeyLanguage, language);
    settings.endGroup();
}

} // namespace SettingsIo
