/*
 * Qt Test suite for how settings survive a restart and how the settings dialog changes them. The
 * storage tests write an INI file at a fresh path, pass it through SettingsIo into
 * ProgramSettings, ModemWorkSettings and ModemInfo, and check the values, the file, the log and an
 * in-memory credential store that takes the SMTP password. The dialog tests queue scripted answers
 * before opening a SettingDialog, then check its values, signals and pause timer. Those tests and
 * the native store test share one redirected native store, so what one leaves there is what the
 * next one finds.
 */
#include "dialogscript.h"
#include "logcapture.h"
#include "memorycredentialstore.h"
#include "modemworksettings.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "settingsfiles.h"
#include "settingsio.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Plain ASCII with no character that an INI value quotes or escapes, so a search of raw file bytes
// or of log text finds it wherever it was written in clear.
const QString Secret = QStringLiteral("S3cret-Pw!");

// Every key the program keeps in the settings store, by group.
const QStringList ProgramKeys = {
    "MainWindow/treeIconSize", "MainWindow/fontSize", "MainWindow/storeWeek",
    "MainWindow/makeCopy", "MainWindow/removeCopy", "MainWindow/makeClean",
    "MainWindow/copySipPassName", "MainWindow/modeCopy", "MainWindow/modeClean",
    "MainWindow/timeMakeCopy", "MainWindow/flagInterval", "MainWindow/commonInterval",
    "MainWindow/gatInterval", "MainWindow/xolInterval", "MainWindow/sfpInterval",
    "MainWindow/NumberOfRepetitions", "MainWindow/TimeOut", "MainWindow/servAddr",
    "MainWindow/userName", "MainWindow/rememberMe", "MainWindow/Alarms/AlwaysOnTop",
    "MainWindow/Alarms/FormSize", "MainWindow/Alarms/AlarmsDisabled",
};
// Names relative to MainWindow/ModemWork. The password key is left out on purpose:
// roundTripOfEveryKey compares the full key list, so a save that wrote the password to the file
// would fail there.
const QStringList NotificationKeys = {
    "IMEI", "phone_1", "phone_2", "phone_3", "enbl_email", "smtp_server", "smtp_port",
    "smtp_username", "smtp_recipient", "tp_phone_not1", "tp_phone_not2", "tp_phone_not3",
    "e1_port_not", "D_chn_not", "Eth_not", "lost_conn_not", "stub1_not", "stub2_not",
    "stub3_not", "stub4_not", "humid_not", "extern_temp_not", "batter_not", "ac220_1",
    "ac220_2", "kdt_not",
};

// Full path of the clear-text password key. Loading moves its value to the credential store when
// that store works; the tests plant it to act as a leftover and then check whether it is still
// there.
const QString ClearKey = QStringLiteral("MainWindow/ModemWork/smtp_password");

// Looks a child up by object name and by type, so the right name on another widget class counts as
// missing.
template <class T>
T *widget(QWidget *dialog, const char *name)
{
    // The name is the object name set in the form; renaming a widget there breaks these tests at
    // run time, not at compile time.
    T *w = dialog->findChild<T *>(QLatin1String(name));
    // qFatal ends the whole run, because callers use the pointer at once and a QVERIFY here could
    // only leave this helper, not the test.
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Runs the dialog as the operator would: work on the open form, then Ok
// (through the button box) or Cancel.
DialogScript::Answer operate(SettingDialog &dialog, std::function<void()> work, bool ok)
{
    // Nothing runs yet: the returned answer is queued and plays once the dialog is open. The
    // dialog is captured by reference and must outlive the script's use of it, while the work
    // function is copied. The answer's value is the result the dialog holds after the click.
    return DialogScript::during(
        [&dialog, work, ok](QDialog *) {
            work();
            widget<QDialogButtonBox>(&dialog, "buttonBox")
                ->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)
                ->click();
        },
        [](QDialog *d) { return d->result(); });
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named with the suffix
// _data supplies the rows for the slot it is named after. Moving a test that uses the native store
// changes the state it starts from; the INI tests are independent because each takes its own path.
class TestSettings : public QObject, protected SettingsFiles
{
    Q_OBJECT

    QTemporaryDir m_native;
    // Loads everything from the store at path.
    static void load(const QString &path, CredentialStore &credentials, ProgramSettings &p,
                     ModemWorkSettings &m, ModemInfo &modem)
    {
        // A settings object of its own for each load, so the values come from the store at path
        // and not from an object a test still holds.
        auto s = ini(path);
        SettingsIo::loadAll(*s, credentials, p, m, modem);
    }
    // Drops the result of saveAll. A test that needs to know whether a password change was lost
    // calls saveAll itself, as lostPasswordChangeIsReported does.
    static void save(const QString &path, CredentialStore &credentials, const ProgramSettings &p,
                     const ModemWorkSettings &m)
    {
        auto s = ini(path);
        SettingsIo::saveAll(*s, credentials, p, m);
    }

private slots:
    // Qt Test calls this slot before the others, and a failure here stops the run, so no test
    // works without its temporary directories.
    void initTestCase()
    {
        QVERIFY(settingsDirValid());
        QVERIFY(m_native.isValid());
        // Must come before the first SettingsIo::openStore, since setPath does not affect
        // QSettings objects that already exist. It keeps the run out of the user's own settings
        // where the native format is a file.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_native.path());
    }

    void emptyStoreGivesDefaults()
    {
        // A path with nothing written to it yet stands for the first start of the program.
        const QString path = newPath();
        MemoryCredentialStore credentials;
        ProgramSettings p;
        p.fontSize = 99; // overwritten by the default
        ModemWorkSettings m;
        ModemInfo modem;
        // A value left in the caller's object must be replaced even when the store has no such
        // key; otherwise an old IMEI would look like a loaded one.
        modem.IMEI = QStringLiteral("stale");
        LogCapture log;
        load(path, credentials, p, m, modem);

        QCOMPARE(p.treeIconSize, 4);
        QCOMPARE(p.fontSize, 10);
        // 127 is 0x7f, the seven low bits all set; the storeWeek rows in conversions_data show
        // that higher bits are cut off.
        QCOMPARE(int(p.storeWeek), 127);
        QVERIFY(!p.makeCopy && !p.removeCopy && !p.makeClean && !p.copySipPassName);
        QVERIFY(!p.flagInterval && !p.rememberMe && !p.AlwaysOnTop && !p.AlarmsDisabled);
        QCOMPARE(p.modeCopy, 0);
        QCOMPARE(p.modeClean, 0);
        QCOMPARE(p.timeMakeCopy, QTime(0, 0, 0));
        for (int interval : {p.commonInterval, p.gatInterval, p.xolInterval, p.sfpInterval})
            QCOMPARE(interval, 4);
        QCOMPARE(p.NumberOfRepetitions, 3);
        QCOMPARE(p.TimeOut, 3);
        // Taken apart as a URL so that either spelling of the local host passes while scheme and
        // port stay exact.
        const QUrl server(p.servAddr);
        QCOMPARE(server.scheme(), QStringLiteral("http"));
        QVERIFY2(server.host() == "localhost" || server.host() == "127.0.0.1", qPrintable(p.servAddr));
        QCOMPARE(server.port(), 3000);
        QVERIFY(p.userName.isEmpty());
        QCOMPARE(p.FormSize, QRect(0, 0, 960, 610));
        // QRect takes a width and a height here, so the corner is 0 + 960 - 1 = 959 and 0 + 610 -
        // 1 = 609. The line guards against reading the stored numbers as corner coordinates.
        QCOMPARE(p.FormSize.bottomRight(), QPoint(959, 609));

        // Loading makes m point at the caller's ModemInfo and copies nothing, so that object must
        // live as long as m is used. Saving reaches the IMEI through this pointer.
        QCOMPARE(m.modem, &modem);
        QVERIFY(modem.IMEI.isEmpty());
        for (const QString *text : {&m.phone_1, &m.phone_2, &m.phone_3, &m.smtp_server, &m.smtp_port,
                                    &m.smtp_username, &m.smtp_password, &m.smtp_recipient})
            QVERIFY(text->isEmpty());
        QVERIFY(!m.enbl_email);
        for (NotifyChannelBits word :
             {m.tp_phone_not1, m.tp_phone_not2, m.tp_phone_not3, m.lost_conn_not, m.e1_port_not,
              m.D_chn_not, m.Eth_not, m.stub1_not, m.stub2_not, m.stub3_not, m.stub4_not,
              m.humid_not, m.extern_temp_not, m.batter_not, m.ac220_1, m.ac220_2, m.kdt_not})
            QCOMPARE(word, 0);
        // An empty password still counts as known when the credential store answered that it has
        // no entry. Compare unreadablePasswordIsNotOverwritten, where the store gives no answer
        // and the flag is false.
        QVERIFY(m.smtpPasswordKnown);

        // Reading changes neither store.
        QVERIFY(ini(path)->allKeys().isEmpty());
        // Looking for a password that does not exist must not create or remove an entry, and the
        // empty log shows that a first start is no cause for a warning.
        QCOMPARE(credentials.changeCount(), 0);
        QCOMPARE(log.entries().size(), 0);
    }

    // A stored value, read at start and written back at exit, as the store
    // then holds it.
    void conversions_data()
    {
        // The expected result is text because an INI file holds text: numbers come back as digits
        // and booleans as true or false.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("written");

        // Intervals from 4 to 3600 are kept. Below 4 the result is 4, which is both the lower
        // limit and the default; the 3601 row further down tells the two apart, since it gives 4
        // and not 3600.
        QTest::newRow("interval 1") << "MainWindow/commonInterval" << QVariant(1) << "4";
        QTest::newRow("interval 7") << "MainWindow/commonInterval" << QVariant(7) << "7";
        QTest::newRow("interval -5") << "MainWindow/commonInterval" << QVariant(-5) << "4";
        // Text that is no number is handled like a number out of range and gives the default, not
        // 0.
        QTest::newRow("interval text") << "MainWindow/commonInterval" << QVariant("abc") << "4";
        QTest::newRow("gat 2") << "MainWindow/gatInterval" << QVariant(2) << "4";
        QTest::newRow("xol 0") << "MainWindow/xolInterval" << QVariant(0) << "4";
        QTest::newRow("sfp 3") << "MainWindow/sfpInterval" << QVariant(3) << "4";
        QTest::newRow("sfp 10") << "MainWindow/sfpInterval" << QVariant(10) << "10";
        // Only the low seven bits are kept: 255 is 0xff and gives 0x7f = 127, 0x185 gives 0x05 =
        // 5, and -1, with every bit set, gives 127 again. Zero is a valid value and does not fall
        // back to the default.
        QTest::newRow("storeWeek 255") << "MainWindow/storeWeek" << QVariant(255) << "127";
        QTest::newRow("storeWeek 0x185") << "MainWindow/storeWeek" << QVariant(0x185) << "5";
        QTest::newRow("storeWeek 0") << "MainWindow/storeWeek" << QVariant(0) << "0";
        QTest::newRow("storeWeek -1") << "MainWindow/storeWeek" << QVariant(-1) << "127";
        // Values read from an INI file arrive as strings, so text with a valid number must work
        // like the number itself.
        QTest::newRow("font as text") << "MainWindow/fontSize" << QVariant("12") << "12";
        // Out of what the program can use: the default.
        QTest::newRow("font 100000") << "MainWindow/fontSize" << QVariant(100000) << "10";
        QTest::newRow("font 0") << "MainWindow/fontSize" << QVariant(0) << "10";
        QTest::newRow("font as bad text") << "MainWindow/fontSize" << QVariant("big") << "10";
        QTest::newRow("interval 3600") << "MainWindow/gatInterval" << QVariant(3600) << "3600";
        QTest::newRow("interval 3601") << "MainWindow/gatInterval" << QVariant(3601) << "4";
        QTest::newRow("repetitions bad") << "MainWindow/NumberOfRepetitions" << QVariant("x") << "3";
        QTest::newRow("repetitions 10") << "MainWindow/NumberOfRepetitions" << QVariant(10) << "10";
        // One above the largest repetition row, so the pair shows that 11 is still a usable
        // time-out. Zero and negative counts give the default 3.
        QTest::newRow("time-out 11") << "MainWindow/TimeOut" << QVariant(11) << "11";
        QTest::newRow("repetitions -2") << "MainWindow/NumberOfRepetitions" << QVariant(-2) << "3";
        QTest::newRow("time-out 0") << "MainWindow/TimeOut" << QVariant(0) << "3";
        QTest::newRow("interval 1 million") << "MainWindow/xolInterval" << QVariant(1000000) << "4";
        // These rows follow QVariant's conversion of strings: false in any letter case, 0 and the
        // empty string are false, and other text such as yes is true.
        QTest::newRow("bool FALSE") << "MainWindow/rememberMe" << QVariant("FALSE") << "false";
        QTest::newRow("bool 0") << "MainWindow/Alarms/AlwaysOnTop" << QVariant("0") << "false";
        QTest::newRow("bool yes") << "MainWindow/makeCopy" << QVariant("yes") << "true";
        // 5 is accepted and 9 is not; -1, which a combo box reports when nothing is selected, must
        // also end as the default 4.
        QTest::newRow("icon size out of range") << "MainWindow/treeIconSize" << QVariant(9) << "4";
        QTest::newRow("icon size -1") << "MainWindow/treeIconSize" << QVariant(-1) << "4";
        QTest::newRow("icon size 5") << "MainWindow/treeIconSize" << QVariant(5) << "5";
        // 0x7ff5 is 32757. Unlike storeWeek, this word is not masked, so bits without a box in the
        // program survive a load and a save.
        QTest::newRow("high bits kept") << "MainWindow/ModemWork/kdt_not" << QVariant(0x7ff5) << "32757";
        QTest::newRow("D channel") << "MainWindow/ModemWork/D_chn_not" << QVariant(4) << "4";
        QTest::newRow("word text") << "MainWindow/ModemWork/tp_phone_not1" << QVariant("abc") << "0";
        QTest::newRow("email 0") << "MainWindow/ModemWork/enbl_email" << QVariant("0") << "false";
        // Fifteen digits do not fit in a 32-bit integer, so this row would show an IMEI handled as
        // an int.
        QTest::newRow("IMEI") << "MainWindow/ModemWork/IMEI" << QVariant("356938035643809")
                              << "356938035643809";
    }
    void conversions()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, written);

        // Input and output are separate files. With one file, a key that the save failed to write
        // would still hold the stored text, and the rows where both are equal would pass without
        // proof.
        const QString in = newPath();
        ini(in)->setValue(key, stored);
        MemoryCredentialStore credentials;
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        load(in, credentials, p, m, modem);

        const QString out = newPath();
        // modem must still be alive here, because m holds only a pointer to it and the IMEI row is
        // written through that pointer.
        save(out, credentials, p, m);
        QCOMPARE(ini(out)->value(key).toString(), written);
    }

    // Every key written at exit comes back unchanged at the next start.
    void roundTripOfEveryKey()
    {
        // The values below lie inside the ranges the load accepts; one outside would come back as
        // a default and look like a lost key.
        ModemInfo modem;
        modem.IMEI = QStringLiteral("356938035643809");
        ProgramSettings p;
        p.treeIconSize = 2;
        p.fontSize = 14;
        // 0x55 is 1010101 in binary: it alternates within the seven bits that are kept, so a
        // shifted or inverted mask would change it.
        p.storeWeek = 0x55;
        p.makeCopy = true;
        p.makeClean = true;
        p.removeCopy = true;
        p.AlwaysOnTop = true;
        p.AlarmsDisabled = true;
        p.rememberMe = true;
        p.copySipPassName = true;
        p.FormSize = QRect(10, 20, 300, 400);
        p.modeCopy = 2;
        p.modeClean = 3;
        p.timeMakeCopy = QTime(13, 45, 30);
        p.flagInterval = true;
        // Four neighbouring but different numbers, so that a load and a save which disagree about
        // the key of an interval show up.
        p.commonInterval = 5;
        p.gatInterval = 6;
        p.xolInterval = 7;
        p.sfpInterval = 8;
        p.NumberOfRepetitions = 9;
        p.TimeOut = 11;
        p.servAddr = QStringLiteral("http://10.1.2.3:3100");
        // Letters outside ASCII check that the name passes through the file's escaping or encoding
        // unharmed.
        p.userName = QStringLiteral("оператор");
        p.paused = true; // never stored

        ModemWorkSettings m;
        m.modem = &modem;
        m.phone_1 = QStringLiteral("+380441111111");
        m.phone_2 = QStringLiteral("+380442222222");
        m.phone_3 = QStringLiteral("+380443333333");
        m.smtp_server = QStringLiteral("smtp.example.org");
        m.smtp_port = QStringLiteral("465");
        m.smtp_username = QStringLiteral("monitor@example.org");
        m.smtp_password = Secret;
        // Set by hand because this object was filled without a load; the flag tells the save that
        // the password is a real value and not one it failed to read.
        m.smtpPasswordKnown = true;
        m.smtp_recipient = QStringLiteral("duty@example.org");
        m.enbl_email = true;
        // Gives each word its own value: the counter runs from 1 to 17 and 0x100 adds a higher
        // bit, so the first is 0x101 and kdt_not, the last in the list, is 0x111. The check of
        // kdt_not after the load depends on this order.
        int word = 1;
        for (NotifyChannelBits *w :
             {&m.tp_phone_not1, &m.tp_phone_not2, &m.tp_phone_not3, &m.lost_conn_not, &m.e1_port_not,
              &m.D_chn_not, &m.Eth_not, &m.stub1_not, &m.stub2_not, &m.stub3_not, &m.stub4_not,
              &m.humid_not, &m.extern_temp_not, &m.batter_not, &m.ac220_1, &m.ac220_2, &m.kdt_not})
            *w = word++ | 0x100;

        MemoryCredentialStore credentials;
        const QString first = newPath();
        save(first, credentials, p, m);

        // Exactly the program's keys: no language, no clear password.
        QStringList expected = ProgramKeys;
        for (const QString &key : NotificationKeys)
            expected << QStringLiteral("MainWindow/ModemWork/") + key;
        QStringList keys = ini(first)->allKeys();
        // Both lists are sorted because only the set of keys matters, not the order in which the
        // store reports them.
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
        // Reads the raw bytes and not the keys, so the password would be found under any name.
        QVERIFY(!fileBytes(first).contains(Secret.toUtf8()));
        QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), Secret);

        ProgramSettings p2;
        ModemWorkSettings m2;
        ModemInfo modem2;
        load(first, credentials, p2, m2, modem2);
        // These direct comparisons are needed besides the two-store comparison below, which looks
        // only at stored values and could not show that a field of the loaded object is wrong in
        // itself.
        QCOMPARE(p2.timeMakeCopy, p.timeMakeCopy);
        QCOMPARE(p2.FormSize, p.FormSize);
        QCOMPARE(p2.userName, p.userName);
        QCOMPARE(int(p2.storeWeek), 0x55);
        QVERIFY(!p2.paused);
        QCOMPARE(modem2.IMEI, modem.IMEI);
        QCOMPARE(m2.smtp_password, Secret);
        // 17 | 0x100 is 273, the value the numbering loop gave to the last word.
        QCOMPARE(m2.kdt_not, 17 | 0x100);

        // Written again, the loaded values give the same store, key by key;
        // every value differs from its default, so a key lost on either
        // way would show.
        const QString second = newPath();
        save(second, credentials, p2, m2);
        auto a = ini(first);
        auto b = ini(second);
        // Two absent keys would compare equal as well; that cannot hide a loss in the first store,
        // whose key list was already matched against expected.
        for (const QString &key : expected)
            QVERIFY2(a->value(key) == b->value(key), qPrintable(key));
    }

    void clearPasswordMovesToCredentialStore_data()
    {
        // The same steps run with a working and a failing credential store, because the clear key
        // may go only once its value is kept elsewhere.
        QTest::addColumn<bool>("available");
        QTest::newRow("credential store works") << true;
        QTest::newRow("no credential store") << false;
    }
    void clearPasswordMovesToCredentialStore()
    {
        QFETCH(bool, available);
        const QString path = newPath();
        ini(path)->setValue(ClearKey, Secret);
        MemoryCredentialStore credentials;
        // Set before the load, since the move from the clear key to the credential store happens
        // while loading.
        credentials.setAvailable(available);

        LogCapture log;
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        load(path, credentials, p, m, modem);

        // The password is in use either way.
        QCOMPARE(m.smtp_password, Secret);
        if (available) {
            // Both halves matter: the entry must exist and the clear key must be gone, or the
            // password would be lost or kept twice.
            QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), Secret);
            QVERIFY(!ini(path)->contains(ClearKey));
        } else {
            // The clear key is now the only lasting copy, so the load must leave it in place and
            // say so in a warning.
            QVERIFY(credentials.entries().isEmpty());
            QCOMPARE(ini(path)->value(ClearKey).toString(), Secret);
            bool warned = false;
            // The warning must name the key, so that the operator can find it; the end of the test
            // checks that the log holds neither password itself.
            for (const LogCapture::Entry &e : log.entries())
                warned |= e.type == QtWarningMsg && e.text.contains("smtp_password");
            QVERIFY2(warned, qPrintable(log.all()));
        }

        // At exit a changed password goes to the credential store only; a
        // clear key that could not be moved is left exactly as it was.
        const QString changed = QStringLiteral("N3w-Pw?");
        m.smtp_password = changed;
        save(path, credentials, p, m);
        const QByteArray bytes = fileBytes(path);
        // Checked for both rows: a save with no credential store must not fall back to writing the
        // new password in clear.
        QVERIFY(!bytes.contains(changed.toUtf8()));
        if (available) {
            QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), changed);
            QVERIFY(!bytes.contains(Secret.toUtf8()));
        } else {
            QVERIFY(credentials.entries().isEmpty());
            QCOMPARE(ini(path)->value(ClearKey).toString(), Secret);
            QVERIFY(log.count("saveNotificationSettings") > 0);

            // Once a credential store is there, the next start moves it.
            credentials.setAvailable(true);
            // The start reads the stored state again, so m loses the changed password and gets the
            // old one from the clear key, which is then moved.
            load(path, credentials, p, m, modem);
            QCOMPARE(m.smtp_password, Secret);
            QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), Secret);
            QVERIFY(!ini(path)->contains(ClearKey));
        }
        // The log covers both loads and the save, including the failure messages, which are the
        // likeliest place for a password to slip out.
        QVERIFY(!log.all().contains(Secret));
        QVERIFY(!log.all().contains(changed));
    }

    // The save at exit says when a password change is lost: the credential
    // store did not take a password that differs from the one the start
    // found. Whatever it says, the next start finds the current password
    // exactly when nothing was lost.
    void lostPasswordChangeIsReported_data()
    {
        // clearAtStart says where the password lies at first: in the clear key or in the
        // credential store. kept is both the expected result of saveAll and whether the next start
        // finds the current password.
        QTest::addColumn<bool>("clearAtStart");
        QTest::addColumn<bool>("storeAtStart");
        QTest::addColumn<bool>("storeAtExit");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("kept");
        QTest::newRow("stored, changed, saved") << false << true << true << true << true;
        // A failing store alone is no loss: the password equals the one found at start, so the
        // existing copy is still right and the save reports success.
        QTest::newRow("stored, unchanged, store fails") << false << true << false << false << true;
        QTest::newRow("stored, changed, store fails") << false << true << false << true << false;
        QTest::newRow("clear kept, unchanged, store fails") << true << false << false << false << true;
        QTest::newRow("clear kept, changed, store fails") << true << false << false << true << false;
        QTest::newRow("clear kept, changed, saved") << true << false << true << true << true;
    }
    void lostPasswordChangeIsReported()
    {
        QFETCH(bool, clearAtStart);
        QFETCH(bool, storeAtStart);
        QFETCH(bool, storeAtExit);
        QFETCH(bool, changed);
        QFETCH(bool, kept);
        const QString path = newPath();
        MemoryCredentialStore credentials;
        if (clearAtStart)
            ini(path)->setValue(ClearKey, Secret);
        else
            credentials.write(SettingsIo::SmtpPasswordEntry, Secret);
        // Comes after the entry is written, since the store must accept that write whatever state
        // the row asks for next.
        credentials.setAvailable(storeAtStart);
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        LogCapture log;
        load(path, credentials, p, m, modem);
        // Both places must give the same password at start, or the changed column would not mean a
        // change against what was loaded.
        QCOMPARE(m.smtp_password, Secret);

        const QString current = changed ? QStringLiteral("N3w-Pw?") : Secret;
        m.smtp_password = current;
        // Switched between load and save, so that a store can work at start and fail at exit, or
        // the other way round.
        credentials.setAvailable(storeAtExit);
        QString error;
        {
            auto s = ini(path);
            // Called directly and not through save, because the result and the error text are what
            // is tested.
            QCOMPARE(SettingsIo::saveAll(*s, credentials, p, m, &error), kept);
        }
        if (!kept)
            QVERIFY2(error.contains(QStringLiteral("not available")), qPrintable(error));

        // The next start gets a working store, so what it finds depends only on what the save left
        // behind.
        credentials.setAvailable(true);
        load(path, credentials, p, m, modem);
        // Works in both directions. With a changed password and a failed store, the load gives
        // Secret, which differs from current, so the comparison is false and must match kept =
        // false.
        QCOMPARE(m.smtp_password == current, kept);
        QVERIFY(!log.all().contains(Secret));
        QVERIFY(!log.all().contains(QStringLiteral("N3w-Pw?")));
    }

    // The credential store's password is the current one: a clear copy
    // left over from an older version loses to it and goes.
    void credentialStoreWinsOverAClearLeftover()
    {
        const QString path = newPath();
        // Differs from Secret, so the password in use shows which of the two sources won.
        ini(path)->setValue(ClearKey, QStringLiteral("old-clear"));
        MemoryCredentialStore credentials;
        credentials.write(SettingsIo::SmtpPasswordEntry, Secret);
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        load(path, credentials, p, m, modem);
        QCOMPARE(m.smtp_password, Secret);
        QVERIFY(m.smtpPasswordKnown);
        QVERIFY(!ini(path)->contains(ClearKey));
        QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), Secret);
    }

    // A credential store that cannot be read at start keeps its password:
    // the exit does not overwrite it with the empty one it never saw.
    void unreadablePasswordIsNotOverwritten()
    {
        const QString path = newPath();
        MemoryCredentialStore credentials;
        // Written while the store still works, then made unreachable, so there is an entry that
        // could be overwritten.
        credentials.write(SettingsIo::SmtpPasswordEntry, Secret);
        credentials.setAvailable(false);

        LogCapture log;
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        load(path, credentials, p, m, modem);
        QVERIFY(m.smtp_password.isEmpty());
        // This flag is what separates a password that could not be read from one that is really
        // empty; both look the same in smtp_password.
        QVERIFY(!m.smtpPasswordKnown);
        QVERIFY(log.contains("loadNotificationSettings"));

        // The store works again before the save. A write would now succeed, so an unchanged count
        // shows that the save held back and was not merely refused.
        credentials.setAvailable(true);
        const int changes = credentials.changeCount();
        save(path, credentials, p, m);
        QCOMPARE(credentials.changeCount(), changes);
        QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), Secret);
        QVERIFY(!ini(path)->contains(ClearKey));
    }

    void emptyPasswordHandling()
    {
        // An empty clear key holds nothing to move: the stored password stands.
        const QString path = newPath();
        // The key exists but its value is empty, which differs from no key at all: it must be
        // removed and must not replace the entry.
        ini(path)->setValue(ClearKey, QString());
        MemoryCredentialStore credentials;
        credentials.write(SettingsIo::SmtpPasswordEntry, Secret);
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        load(path, credentials, p, m, modem);
        QCOMPARE(m.smtp_password, Secret);
        QVERIFY(!ini(path)->contains(ClearKey));

        // Clearing the password removes its entry; it reads back empty.
        m.smtp_password.clear();
        // The load succeeded, so the empty password is the operator's choice here and the save
        // acts on it, unlike in the test above.
        save(path, credentials, p, m);
        // The entry is removed and not stored as an empty string, so the next load meets the same
        // state as on a first start.
        QVERIFY(!credentials.entries().contains(SettingsIo::SmtpPasswordEntry));
        load(path, credentials, p, m, modem);
        QVERIFY(m.smtp_password.isEmpty());
        QVERIFY(m.smtpPasswordKnown);
    }

    // The README's example of the e-mail settings, read as the program
    // reads its settings file: each line arrives where the README says, and
    // the lines the file had before (language, server, user) stay read.
    void readmeEmailExampleIsRead()
    {
        // The test fails without this variable instead of skipping, so a build set up without the
        // source path does not pass unnoticed.
        const QString source = qEnvironmentVariable("XOL_SOURCE_DIR");
        QVERIFY2(!source.isEmpty(), "XOL_SOURCE_DIR is not set");
        QFile readme(source + QStringLiteral("/README.md"));
        QVERIFY2(readme.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(readme.fileName()));
        // The indented block that begins with the section line.
        const QString indent(4, QLatin1Char(' '));
        QStringList block;
        // An empty block means the start has not been reached. Copying starts at the exact section
        // line and ends at the first line without the four-space indent, so a blank line inside
        // the example would cut it short. The line "    [MainWindow]" is stored as "[MainWindow]".
        for (const QString &line : QString::fromUtf8(readme.readAll()).split(QLatin1Char('\n'))) {
            if (block.isEmpty() && line != indent + QStringLiteral("[MainWindow]"))
                continue;
            if (!line.startsWith(indent))
                break;
            block << line.mid(indent.size());
        }
        // The section line alone is not enough, because then the checks below would fail on
        // defaults without saying why.
        QVERIFY2(block.size() > 1, "no example block beginning with [MainWindow] in the README");

        const QString path = newPath();
        {
            // The inner block closes the file, which flushes it, before the settings are read from
            // the same path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Text));
            file.write(block.join(QLatin1Char('\n')).toUtf8() + '\n');
        }
        MemoryCredentialStore credentials;
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        load(path, credentials, p, m, modem);
        QCOMPARE(SettingsIo::readLanguage(*ini(path)), 0);
        QCOMPARE(p.servAddr, QStringLiteral("http://127.0.0.1:3000"));
        QCOMPARE(p.userName, QStringLiteral("operator"));
        QVERIFY(p.rememberMe);
        QVERIFY(m.enbl_email);
        QCOMPARE(m.smtp_server, QStringLiteral("smtp.example.com"));
        QCOMPARE(m.smtp_port, QStringLiteral("465"));
        QCOMPARE(m.smtp_username, QStringLiteral("alarms@example.com"));
        QCOMPARE(m.smtp_recipient, QStringLiteral("duty@example.com"));
        QCOMPARE(m.lost_conn_not, 4);
        QCOMPARE(m.smtp_password, QStringLiteral("app-password"));
        // Moved, as the README says.
        QCOMPARE(credentials.entries().value(SettingsIo::SmtpPasswordEntry), QStringLiteral("app-password"));
        QVERIFY(!ini(path)->contains(ClearKey));
    }

    // The native store under the program's organisation and name, with the
    // keys that the login and the settings dialog write themselves.
    void nativeStoreAndOwnWriters()
    {
        {
            // The redirected directory must hold no language yet, so this test has to run before
            // the others that open the native store.
            auto store = SettingsIo::openStore();
            QCOMPARE(SettingsIo::readLanguage(*store), 0);
            SettingsIo::writeLanguage(*store, 1);
            ProgramSettings p;
            p.servAddr = QStringLiteral("http://192.0.2.7:3000");
            p.userName = QStringLiteral("admin");
            p.rememberMe = true;
            SettingsIo::saveLogin(*store, p);
        }
        // On platforms where the native format is a file, QSettings builds this path from the
        // organisation and application names under the directory given to setPath. A change of
        // either name would leave users with their old settings unread.
        const QString file = m_native.filePath(QStringLiteral("Kestrune/XOLClientMonitor.conf"));
        QVERIFY2(QFile::exists(file), qPrintable(file));
        // Opened anew after the first object has gone, so the values are those that were stored.
        auto store = SettingsIo::openStore();
        QCOMPARE(SettingsIo::readLanguage(*store), 1);
        ProgramSettings p;
        SettingsIo::loadProgramSettings(*store, p);
        QCOMPARE(p.servAddr, QStringLiteral("http://192.0.2.7:3000"));
        QCOMPARE(p.userName, QStringLiteral("admin"));
        QVERIFY(p.rememberMe);
        // Loading must close each group it opens; a group left open would put its name before the
        // keys of later calls on the same object.
        QCOMPARE(store->group(), QString());
    }

    // --- the settings dialog ---------------------------------------------

    // The language is read when the dialog is built and written by Ok
    // only; Cancel keeps the choice on show, and every Ok while it differs
    // from the language of the start brings the notice again.
    void dialogLanguage()
    {
        // Opens the store at each call, so it reports what is stored at that moment and not what
        // the dialog shows.
        const auto storedLanguage = [] {
            auto store = SettingsIo::openStore();
            return SettingsIo::readLanguage(*store);
        };
        {
            // The native store test leaves 1 behind, and the dialog reads the language in its
            // constructor, so 0 must be written before the dialog is made.
            auto store = SettingsIo::openStore();
            SettingsIo::writeLanguage(*store, 0);
        }
        SettingDialog dialog;
        auto *language = widget<QComboBox>(&dialog, "comboBox_2");
        QCOMPARE(language->currentIndex(), 0);
        DialogScript script;
        // Answers are queued before showSettings, which runs the dialog and returns only when it
        // has closed.
        script.push(operate(dialog, [&] { language->setCurrentIndex(1); }, false));
        dialog.showSettings();
        QCOMPARE(storedLanguage(), 0);
        QCOMPARE(language->currentIndex(), 1);

        // Two rounds, because after the first Ok the stored language is already 1: the notice must
        // depend on the language at start, which is still 0, and not on the stored one.
        for (int round = 0; round < 2; ++round) {
            script.push(operate(dialog, [] {}, true));
            script.push(DialogScript::button(QMessageBox::Ok));
            dialog.showSettings();
            // One dialog was cancelled, and each round adds the dialog and its notice: 1 + 2 = 3
            // after the first round and 5 after the second.
            QCOMPARE(script.seen.size(), 3 + 2 * round);
            QCOMPARE(script.seen.last().title, QStringLiteral("Changing the language"));
            QCOMPARE(script.seen.last().text,
                     QStringLiteral("Changing the language will take effect \n after the program is restarted!"));
            QCOMPARE(storedLanguage(), 1);
        }
        QCOMPARE(script.unexpected, 0);

        // A new dialog stands for the restarted program, for which language 1 is now the one at
        // start.
        SettingDialog next;
        QCOMPARE(next.languageAtOpen(), 1);
        QCOMPARE(widget<QComboBox>(&next, "comboBox_2")->currentIndex(), 1);
        auto store = SettingsIo::openStore();
        // Puts the language back, since the following tests use the same native store.
        SettingsIo::writeLanguage(*store, 0);
    }

    // The two alarm-window boxes act at once and Cancel does not undo
    // them; the other boxes wait for Ok. The next opening shows the values.
    void dialogImmediateBoxes()
    {
        SettingDialog dialog;
        auto *onTop = widget<QCheckBox>(&dialog, "checkBoxAlarmOnTop");
        auto *noShow = widget<QCheckBox>(&dialog, "checkBoxDisableAlarm");
        auto *copy = widget<QCheckBox>(&dialog, "checkBoxCopySipPassName");
        // The signal belongs to Ok: the count stays 0 after Cancel although two settings have
        // already changed.
        QSignalSpy changed(&dialog, &SettingDialog::sgnGlbSttChng);
        DialogScript script;
        script.push(operate(dialog,
                            [&] {
                                onTop->setChecked(true);
                                noShow->setChecked(true);
                                copy->setChecked(true);
                            },
                            false));
        dialog.showSettings();
        QVERIFY(dialog.settings().AlwaysOnTop);
        QVERIFY(dialog.settings().AlarmsDisabled);
        QVERIFY(!dialog.settings().copySipPassName);
        QCOMPARE(changed.count(), 0);

        bool shown = false;
        // The form is inspected while it is open, because the boxes must be filled from the
        // settings on opening: the copy box ticked before Cancel has to be clear again.
        script.push(DialogScript::during(
            [&](QDialog *) { shown = onTop->isChecked() && noShow->isChecked() && !copy->isChecked(); },
            DialogScript::reject()));
        dialog.showSettings();
        QVERIFY(shown);
        QCOMPARE(script.unexpected, 0);
    }

    // The polling group shows its values but cannot change them, and Ok
    // takes them back unchanged; Ok without a change announces the
    // settings but no reconnection. The debug switch is not stored.
    void dialogOkKeepsValues()
    {
        SettingDialog dialog;
        // A reference to the dialog's own settings, so the values set here fill the form on
        // opening and the checks after Ok read what the dialog took back.
        ProgramSettings &v = dialog.settings();
        v.flagInterval = true;
        v.commonInterval = 7;
        v.gatInterval = 5;
        v.xolInterval = 9;
        v.sfpInterval = 10;
        v.NumberOfRepetitions = 6;
        v.TimeOut = 8;
        v.treeIconSize = 2;
        v.fontSize = 11;
        v.copySipPassName = true;
        v.servAddr = QStringLiteral("http://127.0.0.1:3000");
        QSignalSpy changed(&dialog, &SettingDialog::sgnGlbSttChng);
        QSignalSpy reconnect(&dialog, &SettingDialog::sgnReconnect);

        // The findings are collected in flags and checked after the dialog has closed, as a
        // QVERIFY inside the callback would leave only the callback and not the test.
        bool locked = false;
        bool shown = false;
        DialogScript script;
        script.push(operate(dialog,
                            [&] {
                                // A disabled group box disables its children too, so the spin
                                // boxes report false without being locked one by one.
                                locked = !widget<QGroupBox>(&dialog, "groupBox_3")->isEnabled()
                                         && !widget<QSpinBox>(&dialog, "spinBox_common")->isEnabled()
                                         && !widget<QSpinBox>(&dialog, "spinBox_TimeOut")->isEnabled();
                                shown = widget<QCheckBox>(&dialog, "checkBox_cmmnInterval")->isChecked()
                                        && widget<QSpinBox>(&dialog, "spinBox_common")->value() == 7
                                        && widget<QSpinBox>(&dialog, "spinBox_gat")->value() == 5
                                        && widget<QSpinBox>(&dialog, "spinBox_xol")->value() == 9
                                        && widget<QSpinBox>(&dialog, "spinBox_sfp")->value() == 10
                                        && widget<QSpinBox>(&dialog, "spinBox_NumberOfRepetitions")->value() == 6
                                        && widget<QSpinBox>(&dialog, "spinBox_TimeOut")->value() == 8
                                        && widget<QComboBox>(&dialog, "comboBox")->currentIndex() == 2
                                        && widget<QSpinBox>(&dialog, "spinBox")->value() == 11
                                        && widget<QLineEdit>(&dialog, "lineEdit_IPServ")->text() == v.servAddr;
                                widget<QCheckBox>(&dialog, "checkBoxStatusRead")->setChecked(true);
                            },
                            true));
        dialog.showSettings();
        QVERIFY(locked);
        QVERIFY(shown);
        QVERIFY(v.flagInterval);
        QCOMPARE(v.commonInterval, 7);
        QCOMPARE(v.gatInterval, 5);
        QCOMPARE(v.xolInterval, 9);
        QCOMPARE(v.sfpInterval, 10);
        QCOMPARE(v.NumberOfRepetitions, 6);
        QCOMPARE(v.TimeOut, 8);
        QCOMPARE(v.treeIconSize, 2);
        QCOMPARE(v.fontSize, 11);
        QVERIFY(v.copySipPassName);
        // The server address is the same before and after, so Ok announces the settings once and
        // asks for no new connection.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(reconnect.count(), 0);
        QVERIFY(dialog.isStatusReadDisabled());

        auto store = SettingsIo::openStore();
        // Searches the key names in the native store without regard to case, and the new dialog
        // below confirms that the switch starts off again.
        for (const QString &key : store->allKeys())
            QVERIFY2(!key.contains(QStringLiteral("Status"), Qt::CaseInsensitive), qPrintable(key));
        SettingDialog next;
        QVERIFY(!next.isStatusReadDisabled());
    }

    // The pause chosen in the dialog takes effect with Ok: a length
    // (re)starts the timer with its full length, "none" ends the pause.
    // The timer's expiry ends it too and puts the combo back.
    void dialogPause()
    {
        SettingDialog dialog;
        auto *combo = widget<QComboBox>(&dialog, "comboBox_DisTimer");
        auto *indicator = widget<QCheckBox>(&dialog, "checkBox_DisConfirm");
        // The indicator is for display only: it takes neither mouse clicks nor keyboard focus, so
        // its state changes only through code.
        QVERIFY(indicator->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(indicator->focusPolicy(), Qt::NoFocus);
        QTimer *timer = dialog.pauseTimer();
        QSignalSpy ended(&dialog, &SettingDialog::sgnflgDisConfirm);

        bool waitsForOk = false;
        DialogScript script;
        script.push(operate(dialog,
                            [&] {
                                // Choosing a length ticks the indicator at once, but the pause and
                                // its timer wait for Ok.
                                combo->setCurrentIndex(4);
                                waitsForOk = indicator->isChecked() && !dialog.isPaused()
                                             && !timer->isActive();
                            },
                            true));
        dialog.showSettings();
        QVERIFY(waitsForOk);
        QVERIFY(dialog.isPaused());
        QVERIFY(timer->isActive());
        // 28800000 ms is 8 × 3600 × 1000, eight hours.
        QCOMPARE(timer->interval(), 28800000);
        QCOMPARE(ended.count(), 0);

        // A pause with a minute left: Ok gives it its full length again.
        timer->start(60000);
        script.push(operate(dialog, [] {}, true));
        dialog.showSettings();
        QVERIFY(dialog.isPaused());
        // Starting the timer with 60000 also replaced its interval, so the full length here proves
        // that Ok started it again even though the combo had not been touched.
        QCOMPARE(timer->interval(), 28800000);
        QVERIFY(timer->remainingTime() > 60000);

        script.push(operate(dialog, [&] { combo->setCurrentIndex(0); }, true));
        dialog.showSettings();
        QVERIFY(!dialog.isPaused());
        QVERIFY(!timer->isActive());
        QVERIFY(!indicator->isChecked());
        // Counts only the end of the pause: neither the start nor the restart by Ok emitted this
        // signal.
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.last().first().toBool(), false);

        // The end of a pause by its timer (shortened here).
        dialog.DisAlarms(1);
        // 300000 ms is five minutes, the length of entry 1. The next line starts the same timer
        // with 1 ms, so the real expiry path runs without the wait.
        QCOMPARE(timer->interval(), 300000);
        timer->start(1);
        // wait runs the event loop, which the timer needs in order to fire, and returns at the
        // signal or after five seconds.
        QVERIFY(ended.wait(5000));
        QCOMPARE(ended.last().first().toBool(), false);
        QVERIFY(!dialog.isPaused());
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!indicator->isChecked());
        // One expiry ends one pause: the timer does not run on, so a
        // choice made in the dialog afterwards (not yet confirmed) stays.
        QVERIFY(timer->isSingleShot());
        QVERIFY(!timer->isActive());
        // A choice made outside an Ok does not start the timer, and no late expiry may set the
        // combo back to 0.
        combo->setCurrentIndex(2);
        QVERIFY(!timer->isActive());
        QCOMPARE(combo->currentIndex(), 2);
        // One end by choosing none and one by expiry; a repeating timer would add more.
        QCOMPARE(ended.count(), 2);
        QCOMPARE(script.unexpected, 0);
    }

    // Every pause that begins is announced with its entry, wherever it
    // was chosen; "none" is no pause.
    void pauseStartIsAnnounced()
    {
        SettingDialog dialog;
        QSignalSpy started(&dialog, &SettingDialog::sgnPauseStarted);
        // Started by a direct call with the dialog closed, so the announcement cannot depend on
        // Ok.
        dialog.DisAlarms(3);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.last().first().toInt(), 3);
        // The second way to begin a pause must announce it too, with its own entry number and
        // although a pause is already running.
        dialog.disTimerAlarms(true, 4);
        QCOMPARE(started.last().first().toInt(), 4);
        dialog.DisAlarms(0);
        dialog.disTimerAlarms(true, 0);
        // Still the two from entries 3 and 4: the calls with entry 0 add nothing, and the pause is
        // over after them.
        QCOMPARE(started.count(), 2);
        QVERIFY(!dialog.isPaused());
    }
};

// Supplies main with an application object that can show widgets, which the dialog tests need. The
// moc output is included below because the Q_OBJECT class is declared in a source file and not in
// a header.
QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
