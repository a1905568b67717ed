#include "keychaincredentialstore.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "modemworksettings.h"
#include "programsettings.h"
#include "settingsfiles.h"
#include "settingsio.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The SMTP password's credential store when the Secret Service does not
// answer in time: the program must not wait for it longer than the bound,
// and takes a password that it gives later. The service here is a
// stand-in on a private D-Bus bus of the test's own, reached through the
// real keychain library.
namespace {

const QString Secret = QStringLiteral("S3cret-Pw!");
const QString Changed = QStringLiteral("N3w-Pw?");
const QString Older = QStringLiteral("0lder-Pw");
const QString ClearKey = QStringLiteral("MainWindow/ModemWork/smtp_password");
// What the log says of a password that the credential store gave late.
const QString CameLate = QStringLiteral("read from the credential store late");
const QString ServiceName = QStringLiteral("org.freedesktop.secrets");
const QString PromptPath = QStringLiteral("/org/freedesktop/secrets/prompt/p1");
const QString SessionPath = QStringLiteral("/org/freedesktop/secrets/session/s1");
const QString ItemPath = QStringLiteral("/org/freedesktop/secrets/collection/login/1");
const int AnswerWaitMs = 2000;
// The longest the login dialog waits for the credential store at start.
const int LoginWaitMs = 3000;

// A secret as the Secret Service passes it: its session, parameters,
// value and content type.
struct SecretValue
{
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument &operator<<(QDBusArgument &out, const SecretValue &s)
{
    out.beginStructure();
    out << s.session << s.parameters << s.value << s.contentType;
    out.endStructure();
    return out;
}

const QDBusArgument &operator>>(const QDBusArgument &in, SecretValue &s)
{
    in.beginStructure();
    in >> s.session >> s.parameters >> s.value >> s.contentType;
    in.endStructure();
    return in;
}

} // namespace

Q_DECLARE_METATYPE(SecretValue)

namespace {

// A Secret Service that does not answer in time. "hung" leaves every call
// without a reply; "prompting" answers what a read needs (no such entry)
// and, like a desktop without a keyring yet, asks the user for a new
// keyring's password on a write: the prompt is shown and never completed.
// A hung service can be unlocked later: then it answers what it holds.
class SecretServiceStandIn : public QDBusVirtualObject
{
public:
    enum class Mode { Hung, Prompting };

    explicit SecretServiceStandIn(QDBusConnection bus) : m_bus(bus) {}

    void setMode(Mode mode) { m_mode = mode; }
    // Requests that reached the service and are still unanswered: calls
    // without a reply, or a prompt shown and not completed.
    int unanswered() const { return m_held.size() + (m_promptOpen ? 1 : 0); }
    bool promptOpen() const { return m_promptOpen; }

    // Answers what is open with a refusal (the prompt as dismissed), and
    // every later call too, until the mode is set again.
    void release()
    {
        m_released = true;
        for (const QDBusMessage &call : qAsConst(m_held))
            m_bus.send(call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("released")));
        m_held.clear();
        if (m_promptOpen) {
            QDBusMessage completed = QDBusMessage::createSignal(
                PromptPath, QStringLiteral("org.freedesktop.Secret.Prompt"), QStringLiteral("Completed"));
            completed << true
                      << QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))));
            m_bus.send(completed);
            m_promptOpen = false;
        }
    }
    void rearm()
    {
        m_released = false;
        m_unlocked = false;
        m_secret.clear();
        m_written.clear();
    }

    // The keyring unlocked: what is held, and every later call, is answered
    // as by a service whose one entry holds `secret` (none when empty).
    void unlock(const QString &secret)
    {
        m_unlocked = true;
        m_secret = secret;
        const QList<QDBusMessage> held = m_held;
        m_held.clear();
        for (const QDBusMessage &call : held)
            answerOrRefuse(call);
    }
    // The secrets stored since the keyring was unlocked.
    const QStringList &written() const { return m_written; }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &call, const QDBusConnection &) override
    {
        if (m_released) {
            m_bus.send(call.createErrorReply(QDBusError::AccessDenied, QStringLiteral("released")));
            return true;
        }
        if (m_unlocked) {
            answerOrRefuse(call);
            return true;
        }
        if (m_mode == Mode::Hung || !answer(call))
            m_held << call;
        return true;
    }

private:
    void answerOrRefuse(const QDBusMessage &call)
    {
        if (!answer(call))
            m_bus.send(call.createErrorReply(QDBusError::UnknownMethod, call.member()));
    }

    SecretValue secret() const
    {
        return {QDBusObjectPath(SessionPath), QByteArray(), m_secret.toUtf8(),
                QStringLiteral("text/plain")};
    }

    bool answer(const QDBusMessage &call)
    {
        const QString member = call.member();
        QList<QVariant> out;
        if (m_unlocked && member == QLatin1String("SearchItems")) {
            QList<QDBusObjectPath> found;
            if (!m_secret.isEmpty())
                found << QDBusObjectPath(ItemPath);
            out << QVariant::fromValue(found) << QVariant::fromValue(QList<QDBusObjectPath>());
        } else if (m_unlocked && member == QLatin1String("GetSecrets")) {
            QMap<QDBusObjectPath, SecretValue> secrets;
            secrets.insert(QDBusObjectPath(ItemPath), secret());
            out << QVariant::fromValue(secrets);
        } else if (m_unlocked && member == QLatin1String("GetSecret")) {
            out << QVariant::fromValue(secret());
        } else if (m_unlocked && member == QLatin1String("CreateItem")) {
            SecretValue stored;
            call.arguments().value(1).value<QDBusArgument>() >> stored;
            m_secret = QString::fromUtf8(stored.value);
            m_written << m_secret;
            out << QVariant::fromValue(QDBusObjectPath(ItemPath))
                << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")));
        } else if (member == QLatin1String("GetAll")) {
            out << QVariantMap();
        } else if (member == QLatin1String("OpenSession")) {
            // Only the plain session: the client falls back to it.
            if (call.arguments().value(0).toString() != QLatin1String("plain")) {
                m_bus.send(call.createErrorReply(QDBusError::NotSupported, QStringLiteral("plain only")));
                return true;
            }
            out << QVariant::fromValue(QDBusVariant(QString()))
                << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/session/s1")));
        } else if (member == QLatin1String("SearchItems")) {
            out << QVariant::fromValue(QList<QDBusObjectPath>())
                << QVariant::fromValue(QList<QDBusObjectPath>());
        } else if (member == QLatin1String("CreateItem")) {
            // No keyring yet: the client is to make one.
            m_bus.send(call.createErrorReply(QStringLiteral("org.freedesktop.Secret.Error.NoSuchObject"),
                                             QStringLiteral("no such collection")));
            return true;
        } else if (member == QLatin1String("CreateCollection")) {
            out << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))
                << QVariant::fromValue(QDBusObjectPath(PromptPath));
        } else if (member == QLatin1String("Prompt")) {
            m_promptOpen = true;    // the user is asked; nobody answers
        } else {
            return false;
        }
        m_bus.send(call.createReply(out));
        return true;
    }

    QDBusConnection m_bus;
    Mode m_mode = Mode::Hung;
    QList<QDBusMessage> m_held;
    bool m_promptOpen = false;
    bool m_released = false;
    bool m_unlocked = false;
    QString m_secret;
    QStringList m_written;
};

// Empty when a call came back once its bound had passed, and before the
// bound had passed a second time; else what was wrong. A coarse timer may
// fire 5 % early. A loaded machine holds a call up far less than a bound
// more (seen: at most 0.25 s past a bound of 2 s with twelve busy loops on
// each core, 0.1 s with four, 0.3 s with twelve on eight cores), while a
// store that waits several times its bound, let alone for the bus's own
// time-out (25 s), comes back later.
QString outsideBound(const QElapsedTimer &call, int boundMs)
{
    const qint64 ms = call.elapsed();
    if (ms >= boundMs - boundMs / 20 && ms < 2 * boundMs)
        return QString();
    return QStringLiteral("came back after %1 ms; the bound is %2 ms").arg(ms).arg(boundMs);
}

bool warned(const LogCapture &log, const QString &fragment)
{
    for (const LogCapture::Entry &e : log.entries())
        if (e.type == QtWarningMsg && e.text.contains(fragment))
            return true;
    return false;
}

} // namespace

class TestCredentialWait : public QObject, protected SettingsFiles
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    std::unique_ptr<SecretServiceStandIn> m_service;

    void setMode(const QString &mode)
    {
        m_service->rearm();
        m_service->setMode(mode == QLatin1String("hung") ? SecretServiceStandIn::Mode::Hung
                                                         : SecretServiceStandIn::Mode::Prompting);
    }
    // The request given up on reached the service and is still open there:
    // the call came back while the service had not answered.
    void expectLeftOpen(const QString &mode)
    {
        QTRY_VERIFY(m_service->unanswered() > 0);
        if (mode == QLatin1String("prompting"))
            QVERIFY(m_service->promptOpen());
    }
    // Answers what is open, so that the next row's requests are not queued
    // behind it in the keychain library.
    void releaseService(KeychainCredentialStore &store)
    {
        m_service->release();
        QTRY_VERIFY(!store.awaitingAnswer());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("no dbus-daemon for a private bus");
        // A bus of this test alone, before anything in the process has
        // connected to a session bus: nothing can be started on it.
        const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
        {
            QFile f(config);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                                   "<auth>EXTERNAL</auth><policy context=\"default\">"
                                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                                   "<allow own=\"*\"/></policy>"
                                   "</busconfig>")
                        .arg(m_dir.path())
                        .toUtf8());
        }
        m_bus.start(daemon, {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                             QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 30000);
        const QByteArray address = m_bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        // Outside a KDE session the keychain library goes to the Secret
        // Service; no desktop hint of the caller may send it to KWallet.
        for (const char *name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"})
            qunsetenv(name);

        qDBusRegisterMetaType<SecretValue>();
        qDBusRegisterMetaType<QMap<QDBusObjectPath, SecretValue>>();
        QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLatin1(address),
                                                            QStringLiteral("secret-service-stand-in"));
        QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
        m_service = std::make_unique<SecretServiceStandIn>(bus);
        QVERIFY(bus.registerVirtualObject(QStringLiteral("/"), m_service.get(),
                                          QDBusConnection::SubPath));
        QVERIFY(bus.registerService(ServiceName));
    }

    void cleanupTestCase()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    // At start (the login dialog waits for it): the read, and the move of a
    // clear password out of the settings file. The call comes back while
    // the service has still not answered; what was not stored stays where
    // it was, told in the log as for a credential store that is not there.
    void startDoesNotWaitForTheStore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("clearInFile");
        QTest::newRow("read, service hung") << "hung" << false;
        QTest::newRow("read and move, service hung") << "hung" << true;
        QTest::newRow("move, new keyring prompt") << "prompting" << true;
    }
    void startDoesNotWaitForTheStore()
    {
        QFETCH(QString, mode);
        QFETCH(bool, clearInFile);
        setMode(mode);
        const QString path = newPath();
        if (clearInFile)
            ini(path)->setValue(ClearKey, Secret);
        KeychainCredentialStore store(QStringLiteral("XOLClientMonitor-test"), AnswerWaitMs);

        LogCapture log;
        ProgramSettings p;
        ModemWorkSettings m;
        ModemInfo modem;
        QElapsedTimer call;
        {
            auto s = ini(path);
            call.start();
            SettingsIo::loadAll(*s, store, p, m, modem);
        }
        const QString late = outsideBound(call, AnswerWaitMs);
        QVERIFY2(late.isEmpty(), qPrintable(late));
        expectLeftOpen(mode);
        QVERIFY(store.awaitingAnswer());

        if (clearInFile) {
            // In use, and still in the file for the next start to move.
            QCOMPARE(m.smtp_password, Secret);
            QVERIFY(m.smtpPasswordKnown);
            QCOMPARE(ini(path)->value(ClearKey).toString(), Secret);
            QVERIFY2(warned(log, QStringLiteral("smtp_password stays in the settings store")),
                     qPrintable(log.all()));
        } else {
            // Not read: the exit leaves the credential store alone.
            QVERIFY(m.smtp_password.isEmpty());
            QVERIFY(!m.smtpPasswordKnown);
            QVERIFY(!ini(path)->contains(ClearKey));
        }
        if (mode == QLatin1String("hung"))
            QVERIFY2(warned(log, QStringLiteral("SMTP password not read from the credential store")),
                     qPrintable(log.all()));
        QVERIFY2(log.contains(QStringLiteral("did not answer")), qPrintable(log.all()));
        QVERIFY(!log.all().contains(Secret));
        releaseService(store);
    }

    // At exit: the write of the password. The call comes back while the
    // service has still not answered; the clear password the start left in
    // the file stays there, and only a changed password is told as lost.
    void exitDoesNotWaitForTheStore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("changed");
        QTest::newRow("service hung, unchanged") << "hung" << false;
        QTest::newRow("service hung, changed") << "hung" << true;
        QTest::newRow("new keyring prompt, unchanged") << "prompting" << false;
        QTest::newRow("new keyring prompt, changed") << "prompting" << true;
    }
    void exitDoesNotWaitForTheStore()
    {
        QFETCH(QString, mode);
        QFETCH(bool, changed);
        setMode(mode);
        const QString path = newPath();
        ini(path)->setValue(ClearKey, Secret);
        KeychainCredentialStore store(QStringLiteral("XOLClientMonitor-test"), AnswerWaitMs);

        ProgramSettings p;
        ModemWorkSettings m;
        m.smtp_password = changed ? Changed : Secret;
        m.smtpPasswordKnown = true;
        m.smtpPasswordStored = Secret;
        LogCapture log;
        QString error;
        bool kept = false;
        QElapsedTimer call;
        {
            auto s = ini(path);
            call.start();
            kept = SettingsIo::saveAll(*s, store, p, m, &error);
        }
        const QString late = outsideBound(call, AnswerWaitMs);
        QVERIFY2(late.isEmpty(), qPrintable(late));
        expectLeftOpen(mode);
        QCOMPARE(kept, !changed);
        if (changed)
            QVERIFY2(error.contains(QStringLiteral("did not answer")), qPrintable(error));
        QCOMPARE(ini(path)->value(ClearKey).toString(), Secret);
        QVERIFY(!fileBytes(path).contains(Changed.toUtf8()));
        QVERIFY2(warned(log, QStringLiteral("SMTP password not saved")), qPrintable(log.all()));
        QVERIFY(!log.all().contains(Secret));
        QVERIFY(!log.all().contains(Changed));

        // Until that request is answered, a further one is not even queued.
        QString again;
        QCOMPARE(store.remove(SettingsIo::SmtpPasswordEntry, &again), CredentialStore::Result::Failed);
        QVERIFY2(again.contains(QStringLiteral("earlier request")), qPrintable(again));
        releaseService(store);
    }

    // A read given up on and answered afterwards: the entry's secret goes
    // to the store's handler once; a missing entry or a refusal does not.
    void lateReadIsHandedOver_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("entry") << "entry";
        QTest::newRow("no entry") << "no entry";
        QTest::newRow("refused") << "refused";
    }
    void lateReadIsHandedOver()
    {
        QFETCH(QString, answer);
        setMode(QStringLiteral("hung"));
        KeychainCredentialStore store(QStringLiteral("XOLClientMonitor-test"), AnswerWaitMs);
        QStringList handed;
        store.setLateRead([&handed](const QString &name, const QString &secret) {
            handed << name << secret;
        });
        QString secret;
        QCOMPARE(store.read(SettingsIo::SmtpPasswordEntry, &secret), CredentialStore::Result::Failed);
        QVERIFY(handed.isEmpty());

        if (answer == QLatin1String("refused"))
            m_service->release();
        else
            m_service->unlock(answer == QLatin1String("entry") ? Secret : QString());
        QTRY_VERIFY(!store.awaitingAnswer());
        QStringList expected;
        if (answer == QLatin1String("entry"))
            expected << SettingsIo::SmtpPasswordEntry << Secret;
        QCOMPARE(handed, expected);
    }

    // The keyring unlocked only after the login dialog has come, with the
    // store as the program builds it: the password it gives reaches the
    // mails all the same, in place of a clear copy of the settings file,
    // unless the password was changed meanwhile. The exit stores the
    // password in use and removes the clear copy.
    void lateSmtpPasswordReachesTheMails_data()
    {
        QTest::addColumn<QString>("clear");     // in the settings file
        QTest::addColumn<QString>("changed");   // set before the keyring answers
        QTest::addColumn<QString>("used");
        QTest::newRow("password") << "" << "" << Secret;
        QTest::newRow("clear copy in the file") << Older << "" << Secret;
        QTest::newRow("changed meanwhile") << "" << Changed << Changed;
    }
    void lateSmtpPasswordReachesTheMails()
    {
        QFETCH(QString, clear);
        QFETCH(QString, changed);
        QFETCH(QString, used);
        setMode(QStringLiteral("hung"));
        MainWindowFixture fx;
        fx.platformCredentials = true;
        if (!clear.isEmpty())
            QSettings(SettingsIo::Organisation, SettingsIo::Application).setValue(ClearKey, clear);

        // The start gives up on the keyring once the login dialog's bound
        // has passed, as the program counts it, not sooner, and waits for
        // it once: each wait given up on is one warning naming the wait,
        // so a second wait shows as a second warning and twice the bound
        // in all. How long building the window takes besides is the
        // machine's.
        QElapsedTimer start;
        MainWindow *window = nullptr;
        {
            LogCapture log;
            start.start();
            window = &fx.create();
            const QRegularExpression gaveUp(QStringLiteral("did not answer within ([0-9.]+) s"));
            QStringList waits;
            int waitedMs = 0;
            for (const LogCapture::Entry &e : log.entries()) {
                const QRegularExpressionMatch wait = gaveUp.match(e.text);
                if (e.type != QtWarningMsg || !wait.hasMatch())
                    continue;
                waits << e.text;
                waitedMs += qRound(wait.captured(1).toDouble() * 1000);
            }
            QVERIFY2(waits.size() == 1,
                     qPrintable(waits.isEmpty() ? log.all() : waits.join(QLatin1Char('\n'))));
            QCOMPARE(waitedMs, LoginWaitMs);
        }
        QVERIFY2(start.elapsed() >= LoginWaitMs - LoginWaitMs / 20,
                 qPrintable(QStringLiteral("the window came after %1 ms").arg(start.elapsed())));
        MainWindow &w = *window;
        QTRY_VERIFY(m_service->unanswered() > 0);
        ModemWorkSettings &m = w.notificationSettings();
        QCOMPARE(m.smtp_password, clear);
        if (!changed.isEmpty()) {
            m.smtp_password = changed;
            m.smtpPasswordKnown = true;
        }

        LogCapture log;
        m_service->unlock(Secret);
        QTRY_VERIFY2(log.contains(CameLate), qPrintable(log.all()));
        QCOMPARE(m.smtp_password, used);
        QVERIFY(m.smtpPasswordKnown);

        // What the exit saves of it (the exit itself would leave the test's
        // later event loops quitting at once).
        {
            KeychainCredentialStore exitStore(SettingsIo::CredentialService);
            QSettings s(SettingsIo::Organisation, SettingsIo::Application);
            QVERIFY(SettingsIo::saveNotificationSettings(s, exitStore, m));
        }
        QCOMPARE(m_service->written(), QStringList{used});
        QVERIFY(!QSettings(SettingsIo::Organisation, SettingsIo::Application).contains(ClearKey));
        for (const QString &password : {Secret, Older, Changed})
            QVERIFY(!log.all().contains(password));
    }
};

QTEST_MAIN(TestCredentialWait)
#include "tst_credentialwait.moc"
