#include "dialogscript.h"
#include "logcapture.h"
#include "smtp.h"
#include "smtptestserver.h"

#include <QPointer>
#include <QSignalSpy>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString From = QStringLiteral("monitor@example.org");
const QString To = QStringLiteral("duty@example.org");
// Latin-1 beyond ASCII, and lengths that need Base64 padding.
const QString User = QStringLiteral("monitor@example.org");
const QString Password = QStringLiteral("Pässwörd-1");

} // namespace

class TestSmtp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    TestCertificate m_trusted;
    TestCertificate m_stranger;

    // Sends one mail to the server and waits until the client has gone.
    struct Run
    {
        QStringList statuses;
        bool deleted = false;
    };
    Run send(SmtpTestServer &server, const QString &body, const QString &host = QStringLiteral("127.0.0.1"))
    {
        Run run;
        auto *smtp = new Smtp(User, Password, host, server.port(), 30000);
        QPointer<Smtp> alive(smtp);
        connect(smtp, &Smtp::status, this, [&run](const QString &s) { run.statuses << s; });
        smtp->sendMail(From, To, QStringLiteral("Trellisview"), body);
        run.deleted = QTest::qWaitFor([&] { return alive.isNull(); }, 10000);
        if (!run.deleted)
            delete smtp;
        return run;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(TestCertificate::make(m_dir.path(), QStringLiteral("trusted"), &m_trusted, &error),
                 qPrintable(error));
        QVERIFY2(TestCertificate::make(m_dir.path(), QStringLiteral("stranger"), &m_stranger, &error),
                 qPrintable(error));
        m_trusted.trust();
    }

    void messageLayout_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        const QString head = QStringLiteral("To: b@x\r\nFrom: a@x\r\nSubject: S\r\n");
        QTest::newRow("body follows the subject") << "ALARM A:  Humidity went beyond;\r"
                                                  << head + "ALARM A:  Humidity went beyond;\r";
        QTest::newRow("line feeds") << "one\ntwo\n" << head + "one\r\ntwo\r\n";
        QTest::newRow("dot line") << "a\n.\nb" << head + "a\r\n..\r\nb";
        QTest::newRow("two dot lines") << "a\n.\n.\nb" << head + "a\r\n..\r\n..\r\nb";
        QTest::newRow("dot starts a line") << ".x\n..y" << head + "..x\r\n...y";
        QTest::newRow("dot inside a line") << "a.b\n" << head + "a.b\r\n";
    }
    // The message as it goes after DATA: headers without an empty line,
    // CR LF line ends, and every line that starts with a dot stuffed, so
    // that no text can end the message early.
    void messageLayout()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QCOMPARE(Smtp::buildMessage(QStringLiteral("a@x"), QStringLiteral("b@x"), QStringLiteral("S"), body),
                 expected);
    }

    void dialogue_data()
    {
        QTest::addColumn<bool>("split");
        QTest::addColumn<bool>("answerQuit");
        QTest::newRow("replies whole") << false << true;
        QTest::newRow("multi-line replies in pieces") << true << true;
        QTest::newRow("server closes without 221") << false << false;
    }
    // The whole dialogue over TLS with a verified certificate: greeting,
    // EHLO twice, AUTH LOGIN with Base64 of the Latin-1 user name and
    // password, envelope, the message, QUIT; the object goes away when the
    // dialogue is over, and the password never reaches the log.
    void dialogue()
    {
        QFETCH(bool, split);
        QFETCH(bool, answerQuit);
        SmtpTestServer server(m_trusted);
        server.splitMultiLine = split;
        server.answerQuit = answerQuit;
        QVERIFY(server.listenLocal());
        LogCapture log;
        DialogScript dialogs;

        const QString body = QStringLiteral("ALARM North:  Humidity went beyond;\r\n.\n.x\r");
        const Run run = send(server, body);

        QCOMPARE(run.statuses, QStringList{QStringLiteral("Message sent")});
        QVERIFY(run.deleted);
        QCOMPARE(server.sessions.size(), 1);
        const SmtpTestServer::Session &s = *server.sessions.first();
        QVERIFY(s.encrypted);
        const QStringList expected = {
            QStringLiteral("EHLO localhost"),
            QStringLiteral("EHLO localhost"),
            QStringLiteral("AUTH LOGIN"),
            QString::fromLatin1(User.toLatin1().toBase64()),
            QString::fromLatin1(Password.toLatin1().toBase64()),
            QStringLiteral("MAIL FROM:<") + From + QStringLiteral(">"),
            QStringLiteral("RCPT TO:<") + To + QStringLiteral(">"),
            QStringLiteral("DATA"),
            QStringLiteral("QUIT"),
        };
        QCOMPARE(s.commands, expected);
        QVERIFY(s.commands.at(3).endsWith(QLatin1Char('=')));
        QVERIFY(s.dataDone);
        QCOMPARE(s.data, (Smtp::buildMessage(From, To, QStringLiteral("Trellisview"), body)
                          + QStringLiteral("\r\n")).toUtf8());
        QCOMPARE(dialogs.seen.size(), 0);
        QVERIFY(!log.all().contains(Password));
        QVERIFY(!log.all().contains(s.commands.at(4)));
    }

    // A refused login: the warning box shows the server's reply, the
    // failure is reported, and nothing more is sent.
    void authRefused()
    {
        SmtpTestServer server(m_trusted);
        server.refuseAuth = true;
        QVERIFY(server.listenLocal());
        DialogScript dialogs;
        dialogs.push(DialogScript::button(QMessageBox::Ok));

        auto *smtp = new Smtp(User, Password, QStringLiteral("127.0.0.1"), server.port(), 30000);
        QSignalSpy status(smtp, &Smtp::status);
        smtp->sendMail(From, To, QStringLiteral("Trellisview"), QStringLiteral("text"));
        QVERIFY(status.wait(10000));
        QCOMPARE(status.first().first().toString(), QStringLiteral("Failed to send message"));
        QCOMPARE(smtp->state(), Smtp::Close);
        QCOMPARE(dialogs.seen.size(), 1);
        QCOMPARE(dialogs.seen.first().title, QStringLiteral("Qt Simple SMTP client"));
        QCOMPARE(dialogs.seen.first().icon, int(QMessageBox::Warning));
        QVERIFY(dialogs.seen.first().text.startsWith(QStringLiteral("Unexpected reply from SMTP server:\n\n535 ")));
        const QStringList commands = server.sessions.first()->commands;
        QCOMPARE(commands.size(), 5);
        QCOMPARE(commands.last(), QString::fromLatin1(Password.toLatin1().toBase64()));
        delete smtp;
    }

    // No mail goes to a server whose certificate does not verify (not
    // trusted, or not made out to the address): nothing is reported, the
    // server sees no command, and the object does not stay behind.
    void certificateChecked()
    {
        SmtpTestServer server(m_stranger);
        QVERIFY(server.listenLocal());
        LogCapture log;
        DialogScript dialogs;
        const Run run = send(server, QStringLiteral("text"));
        QVERIFY(run.statuses.isEmpty());
        QVERIFY(run.deleted);
        QVERIFY(!server.sessions.isEmpty());
        QVERIFY(server.sessions.first()->commands.isEmpty());
        QVERIFY(log.contains("sslErrors"));
        QCOMPARE(dialogs.seen.size(), 0);

        SmtpTestServer named(m_trusted);
        QVERIFY(named.listenLocal());
        const Run byName = send(named, QStringLiteral("text"), QStringLiteral("localhost"));
        QVERIFY(byName.statuses.isEmpty());
        QVERIFY(byName.deleted);
        for (const auto &session : named.sessions)
            QVERIFY(session->commands.isEmpty());
    }

    // A connection that cannot be made (nobody listening, port 0 from an
    // empty port setting) ends at once with a diagnostic and no report.
    void noConnection_data()
    {
        QTest::addColumn<bool>("portZero");
        QTest::newRow("closed port") << false;
        QTest::newRow("port 0") << true;
    }
    void noConnection()
    {
        QFETCH(bool, portZero);
        quint16 port = 0;
        if (!portZero) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        auto *smtp = new Smtp(User, Password, QStringLiteral("127.0.0.1"), port, 30000);
        QPointer<Smtp> alive(smtp);
        QSignalSpy status(smtp, &Smtp::status);
        smtp->sendMail(From, To, QStringLiteral("Trellisview"), QStringLiteral("text"));
        QVERIFY(clock.elapsed() < 10000);
        QTRY_VERIFY_WITH_TIMEOUT(alive.isNull(), 5000);
        QCOMPARE(status.count(), 0);
        QVERIFY(log.contains("error "));
    }
};

QTEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
