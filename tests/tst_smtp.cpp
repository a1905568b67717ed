#include "dialogscript.h"
#include "logcapture.h"
#include "smtp.h"
#include "smtptestserver.h"

#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslSocket>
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

    TestCertificates m_certificates;
    TestCertificate m_trusted;
    TestCertificate m_stranger;

    // Sends one mail to the server and waits until the client has gone.
    struct Run
    {
        QStringList statuses;
        QList<bool> outcomes;       // done(): sent or not, once
        QString detail;             // done(): why not
        bool decidedInCall = false; // the outcome came before sendMail returned
        bool deleted = false;
    };
    Run send(int port, const QString &body, const QString &host = QStringLiteral("127.0.0.1"),
             int limitMs = Smtp::DefaultTimeLimitMs)
    {
        Run run;
        auto *smtp = new Smtp(User, Password, host, port, limitMs);
        QPointer<Smtp> alive(smtp);
        connect(smtp, &Smtp::status, this, [&run](const QString &s) { run.statuses << s; });
        connect(smtp, &Smtp::done, this, [&run](bool sent, const QString &detail) {
            run.outcomes << sent;
            run.detail = detail;
        });
        smtp->sendMail(From, To, QStringLiteral("Trellisview"), body);
        run.decidedInCall = !run.outcomes.isEmpty();
        run.deleted = QTest::qWaitFor([&] { return alive.isNull(); }, 10000);
        if (!run.deleted)
            delete smtp;
        return run;
    }
    Run send(SmtpTestServer &server, const QString &body, const QString &host = QStringLiteral("127.0.0.1"))
    {
        return send(server.port(), body, host);
    }
    // The message as the server received it: headers and body.
    static QPair<QByteArray, QByteArray> headersAndBody(const QByteArray &data)
    {
        const int blank = data.indexOf("\r\n\r\n");
        if (blank < 0)
            return {data, QByteArray()};
        return {data.left(blank + 2), data.mid(blank + 4)};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QSslSocket::supportsSsl());
        QString error;
        QVERIFY2(m_certificates.make({QStringLiteral("trusted"), QStringLiteral("stranger")}, &error),
                 qPrintable(error));
        m_trusted = m_certificates.get(QStringLiteral("trusted"));
        m_stranger = m_certificates.get(QStringLiteral("stranger"));
    }

    void messageLayout_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("alarm text ends with CR") << "ALARM A:  Humidity went beyond;\r"
                                                 << "ALARM A:  Humidity went beyond;\r\n";
        QTest::newRow("no line end") << "text" << "text\r\n";
        QTest::newRow("line feeds") << "one\ntwo\n" << "one\r\ntwo\r\n";
        QTest::newRow("lone CRs") << "one\rtwo\r\rthree" << "one\r\ntwo\r\n\r\nthree\r\n";
        QTest::newRow("CR LF stays one line end") << "one\r\ntwo\n\rthree"
                                                  << "one\r\ntwo\r\n\r\nthree\r\n";
        QTest::newRow("dot line") << "a\n.\nb" << "a\r\n..\r\nb\r\n";
        QTest::newRow("two dot lines") << "a\n.\n.\nb" << "a\r\n..\r\n..\r\nb\r\n";
        QTest::newRow("dot starts a line") << ".x\n..y" << "..x\r\n...y\r\n";
        QTest::newRow("dot inside a line") << "a.b\n" << "a.b\r\n";
        // A name with a lone CR before a dot: unstuffed, "CR . CR LF" would
        // end the message on a lenient server and the rest would run as
        // commands of the session.
        QTest::newRow("CR dot CR LF") << "ALARM x\r.\r\nRSET\r\nMAIL FROM:<a@x>\r"
                                      << "ALARM x\r\n..\r\nRSET\r\nMAIL FROM:<a@x>\r\n";
        QTest::newRow("LF dot LF") << "x\n.\nQUIT\n" << "x\r\n..\r\nQUIT\r\n";
        QTest::newRow("dot alone at the end") << "x\r." << "x\r\n..\r\n";
        QTest::newRow("other control characters go")
            << QStringLiteral("A\tB") + QChar(0) + QStringLiteral("C\x1b[1mD\x7f") + QChar(0x85) + "E"
            << "ABC[1mDE\r\n";
        QTest::newRow("UTF-8 text stays") << QStringLiteral("Котельня №1") << QStringLiteral("Котельня №1\r\n");
    }
    // The message as it goes after DATA: the headers of a UTF-8 text mail,
    // an empty line, the body with CR LF line ends only, ending with CR LF,
    // and every line that starts with a dot stuffed, so that no text can
    // end the message early.
    void messageLayout()
    {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        const QDateTime date(QDate(2026, 12, 14), QTime(3, 4, 5), Qt::OffsetFromUTC, 7200);
        const QString message = Smtp::buildMessage(QStringLiteral("a@x"), QStringLiteral("b@x"),
                                                   QStringLiteral("S"), body, date,
                                                   QStringLiteral("<id-1@x>"));
        const QString head = QStringLiteral(
            "To: b@x\r\nFrom: a@x\r\nSubject: S\r\nDate: 14 Dec 2026 03:04:05 +0200\r\n"
            "Message-ID: <id-1@x>\r\nMIME-Version: 1.0\r\n"
            "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n");
        QCOMPARE(message, head + expected);
        // No CR or LF outside a CR LF pair, and no line that is a single dot.
        const QString bare = QString(message).replace(QStringLiteral("\r\n"), QString());
        QVERIFY(!bare.contains(QLatin1Char('\r')) && !bare.contains(QLatin1Char('\n')));
        QVERIFY(!message.contains(QStringLiteral("\r\n.\r\n")));
    }

    // Header values and the envelope cannot be broken into further lines.
    void headersTakeNoLineBreaks()
    {
        const QString message = Smtp::buildMessage(
            QStringLiteral("a@x\r\nBcc: c@y"), QStringLiteral("b@x\nX: 1"), QStringLiteral("S\rT"),
            QStringLiteral("body"), QDateTime::currentDateTime(), QStringLiteral("<id@x>"));
        QVERIFY(message.startsWith(QStringLiteral("To: b@xX: 1\r\nFrom: a@xBcc: c@y\r\nSubject: ST\r\n")));
        QCOMPARE(message.count(QStringLiteral("\r\n\r\n")), 1);
        const QString id = Smtp::makeMessageId(QStringLiteral("monitor@example.org"));
        QVERIFY2(QRegularExpression(QStringLiteral("^<[0-9a-f-]{36}@example\\.org>$")).match(id).hasMatch(),
                 qPrintable(id));
        QVERIFY(Smtp::makeMessageId(QStringLiteral("no address")).endsWith(QStringLiteral("@localhost>")));
        QVERIFY(Smtp::makeMessageId(QStringLiteral("a@b>\r\nX")).endsWith(QStringLiteral("@localhost>")));
        QVERIFY(Smtp::makeMessageId(QStringLiteral("a@x")) != Smtp::makeMessageId(QStringLiteral("a@x")));
    }

    // The bytes on the wire for device names with line breaks and dots:
    // what the server reads between DATA and the dot line.
    void wireBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("CR") << "Hall\rB" << QByteArray("ALARM Hall\r\nB:  Humidity went beyond;\r\n");
        QTest::newRow("LF") << "Hall\nB" << QByteArray("ALARM Hall\r\nB:  Humidity went beyond;\r\n");
        QTest::newRow("CR LF") << "Hall\r\nB" << QByteArray("ALARM Hall\r\nB:  Humidity went beyond;\r\n");
        QTest::newRow("CR dot CR LF") << "Hall\r.\r\nQUIT"
                                      << QByteArray("ALARM Hall\r\n..\r\nQUIT:  Humidity went beyond;\r\n");
        QTest::newRow("leading dots") << "x\n.\n..y" << QByteArray("ALARM x\r\n..\r\n...y:  Humidity went beyond;\r\n");
    }
    void wireBytes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, wire);
        SmtpTestServer server(m_trusted);
        QVERIFY(server.listenLocal());
        const Run run = send(server, QStringLiteral("ALARM ") + name + QStringLiteral(":  Humidity went beyond;\r"));
        QCOMPARE(run.outcomes, QList<bool>{true});
        QCOMPARE(server.sessions.size(), 1);
        const SmtpTestServer::Session &s = *server.sessions.first();
        QVERIFY(s.dataDone);
        QCOMPARE(headersAndBody(s.data).second, wire);
        // The whole message went as data: the server saw no other command.
        QCOMPARE(s.commands.last(), QStringLiteral("QUIT"));
        QCOMPARE(s.commands.count(QStringLiteral("QUIT")), 1);
        QCOMPARE(s.commands.size(), 9);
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
        QCOMPARE(run.outcomes, QList<bool>{true});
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
        const auto message = headersAndBody(s.data);
        QVERIFY(message.first.startsWith("To: " + To.toUtf8() + "\r\nFrom: " + From.toUtf8()
                                         + "\r\nSubject: Trellisview\r\nDate: "));
        QVERIFY(message.first.contains("\r\nMessage-ID: <"));
        QVERIFY(message.first.endsWith("\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                                       "Content-Transfer-Encoding: 8bit\r\n"));
        QCOMPARE(message.second, QByteArray("ALARM North:  Humidity went beyond;\r\n..\r\n..x\r\n"));
        QCOMPARE(dialogs.seen.size(), 0);
        QVERIFY(!log.all().contains(Password));
        QVERIFY(!log.all().contains(s.commands.at(4)));
    }

    // A refused login ends the session politely (QUIT) and is reported
    // once with the server's reply; no box waits for the operator, and
    // the object goes away.
    void authRefused()
    {
        SmtpTestServer server(m_trusted);
        server.refuseAuth = true;
        QVERIFY(server.listenLocal());
        DialogScript dialogs;
        const Run run = send(server, QStringLiteral("text"));
        QCOMPARE(run.statuses, QStringList{QStringLiteral("Failed to send message")});
        QCOMPARE(run.outcomes, QList<bool>{false});
        QVERIFY2(run.detail.contains(QStringLiteral("535 5.7.8 Authentication credentials invalid")),
                 qPrintable(run.detail));
        QVERIFY(!run.detail.contains(QLatin1Char('\n')) && !run.detail.contains(QLatin1Char('\r')));
        QVERIFY(run.deleted);
        QCOMPARE(dialogs.seen.size(), 0);
        const SmtpTestServer::Session &s = *server.sessions.first();
        QCOMPARE(s.commands.size(), 6);
        QCOMPARE(s.commands.at(4), QString::fromLatin1(Password.toLatin1().toBase64()));
        QCOMPARE(s.commands.last(), QStringLiteral("QUIT"));
        QTRY_VERIFY(s.closed);
    }

    // No mail goes to a server whose certificate does not verify (not
    // trusted, or not made out to the address): the failure is reported,
    // the server sees no command, and the object does not stay behind.
    void certificateChecked()
    {
        SmtpTestServer server(m_stranger);
        QVERIFY(server.listenLocal());
        LogCapture log;
        DialogScript dialogs;
        const Run run = send(server, QStringLiteral("text"));
        QCOMPARE(run.outcomes, QList<bool>{false});
        QVERIFY(!run.detail.isEmpty());
        QVERIFY(run.deleted);
        QVERIFY(!server.sessions.isEmpty());
        QVERIFY(server.sessions.first()->commands.isEmpty());
        QVERIFY(log.contains("sslErrors"));
        QCOMPARE(dialogs.seen.size(), 0);

        SmtpTestServer named(m_trusted);
        QVERIFY(named.listenLocal());
        const Run byName = send(named, QStringLiteral("text"), QStringLiteral("localhost"));
        QCOMPARE(byName.outcomes, QList<bool>{false});
        QVERIFY(byName.deleted);
        for (const auto &session : named.sessions)
            QVERIFY(session->commands.isEmpty());
    }

    // A mail that cannot be sent at all (nobody listening, no port, a port
    // out of range, no server) is reported as failed, from the event loop,
    // and the object goes away.
    void noConnection_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("detail");
        QTest::newRow("closed port") << "127.0.0.1" << -1 << "refused";
        QTest::newRow("port 0") << "127.0.0.1" << 0 << "not a port number";
        QTest::newRow("port beyond 65535") << "127.0.0.1" << 65536 + 25 << "not a port number";
        QTest::newRow("negative port") << "127.0.0.1" << -25 << "not a port number";
        QTest::newRow("no server") << " " << 465 << "no SMTP server";
    }
    void noConnection()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, detail);
        if (port == -1) {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        LogCapture log;
        const Run run = send(port, QStringLiteral("text"), host);
        QVERIFY(!run.decidedInCall);
        QCOMPARE(run.outcomes, QList<bool>{false});
        QCOMPARE(run.statuses, QStringList{QStringLiteral("Failed to send message")});
        QVERIFY2(run.detail.contains(detail, Qt::CaseInsensitive), qPrintable(run.detail));
        QVERIFY(run.deleted);
    }

    // A server that takes the connection and then never answers (no TLS
    // handshake, no greeting), or a host that never answers the connection
    // attempt: sendMail returns at once, the event loop runs on, and the
    // time limit ends the mail with a report.
    void timeLimit_data()
    {
        QTest::addColumn<bool>("dropping");
        QTest::newRow("silent server") << false;
        QTest::newRow("connection attempts dropped") << true;
    }
    void timeLimit()
    {
        QFETCH(bool, dropping);
        QTcpServer silent;
        DroppingHost dropper;
        int port = 0;
        if (dropping) {
            QString error;
            QVERIFY2(dropper.open(&error), qPrintable(error));
            port = dropper.port();
        } else {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            port = silent.serverPort();
        }
        auto *smtp = new Smtp(User, Password, QStringLiteral("127.0.0.1"), port, 700);
        QPointer<Smtp> alive(smtp);
        QSignalSpy done(smtp, &Smtp::done);
        smtp->sendMail(From, To, QStringLiteral("Trellisview"), QStringLiteral("text"));
        // Back from the call with the connection still under way.
        QCOMPARE(done.count(), 0);
        QVERIFY(smtp->socket()->state() != QAbstractSocket::UnconnectedState);
        QVERIFY(!smtp->socket()->isEncrypted());
        // The event loop is not held: a timer of this thread fires meanwhile.
        bool ticked = false;
        QTimer::singleShot(0, [&] { ticked = true; });
        QVERIFY(done.wait(10000));
        QVERIFY(ticked);
        QCOMPARE(done.first().at(0).toBool(), false);
        QVERIFY2(done.first().at(1).toString().contains(QStringLiteral("within 1 s")),
                 qPrintable(done.first().at(1).toString()));
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(done.count(), 1);
    }

    // sendMail returns while the server still holds its greeting, however
    // long the time limit: only the server's hanging up, which the test
    // does after the call, ends the mail. A call that waited for the
    // server would never come back.
    void returnsWhileTheServerHolds()
    {
        QTcpServer holding;
        QVERIFY(holding.listen(QHostAddress::LocalHost, 0));
        auto *smtp = new Smtp(User, Password, QStringLiteral("127.0.0.1"), holding.serverPort(),
                              24 * 3600 * 1000);
        QPointer<Smtp> alive(smtp);
        QSignalSpy done(smtp, &Smtp::done);
        smtp->sendMail(From, To, QStringLiteral("Trellisview"), QStringLiteral("text"));
        QCOMPARE(done.count(), 0);
        QVERIFY(holding.waitForNewConnection(10000));
        QTcpSocket *peer = holding.nextPendingConnection();
        QVERIFY(peer);
        QCOMPARE(done.count(), 0);
        peer->abort();
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().at(0).toBool(), false);
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(done.count(), 1);
    }
};

QTEST_MAIN(TestSmtp)
#include "tst_smtp.moc"
