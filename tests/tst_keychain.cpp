#include "keychaincredentialstore.h"

#include <QProcess>
#include <QtTest>

// Runs against the desktop's real Secret Service. The test command starts
// a private D-Bus session with an unlocked gnome-keyring and announces it
// with XOL_KEYRING_AVAILABLE; without it there is nothing to test against.
class TestKeychain : public QObject
{
    Q_OBJECT

    const QString m_service = QStringLiteral("XOLClientMonitor-test");
    const QString m_entry = QStringLiteral("smtp_password");

private slots:
    void initTestCase()
    {
        if (!qEnvironmentVariableIsSet("XOL_KEYRING_AVAILABLE"))
            QSKIP("no Secret Service session (run the suite through scripts/test.sh)");
        // Outside a KDE session the keychain library goes to the Secret
        // Service; make sure no desktop hint of the caller sends it to KWallet.
        for (const char *name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "KDE_SESSION_VERSION"})
            qunsetenv(name);
    }

    void writeReadRemove()
    {
        KeychainCredentialStore store(m_service);
        QString error;
        QString secret;
        store.remove(m_entry);

        const QString first = QStringLiteral("pässwörd: 1 \"x\"");
        QCOMPARE(store.write(m_entry, first, &error), CredentialStore::Result::Ok);
        QCOMPARE(store.read(m_entry, &secret, &error), CredentialStore::Result::Ok);
        QCOMPARE(secret, first);

        // The Secret Service itself holds the entry, not some fallback file.
        QProcess lookup;
        lookup.start(QStringLiteral("secret-tool"),
                     {QStringLiteral("lookup"), QStringLiteral("server"), m_service,
                      QStringLiteral("user"), m_entry});
        QVERIFY(lookup.waitForFinished(20000));
        QCOMPARE(QString::fromUtf8(lookup.readAllStandardOutput()), first);

        const QString second = QStringLiteral("second");
        QCOMPARE(store.write(m_entry, second, &error), CredentialStore::Result::Ok);
        QCOMPARE(store.read(m_entry, &secret, &error), CredentialStore::Result::Ok);
        QCOMPARE(secret, second);

        QCOMPARE(store.remove(m_entry, &error), CredentialStore::Result::Ok);
        secret = QStringLiteral("untouched");
        QCOMPARE(store.read(m_entry, &secret, &error), CredentialStore::Result::NotFound);
        QCOMPARE(secret, QStringLiteral("untouched"));
        QCOMPARE(store.remove(m_entry, &error), CredentialStore::Result::Ok);
    }
};

QTEST_MAIN(TestKeychain)
#include "tst_keychain.moc"
