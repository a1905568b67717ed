#include "dialogscript.h"
#include "logcapture.h"
#include "mailqueue.h"
#include "modemworksettings.h"
#include "smtptestserver.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <functional>

namespace {

// A port on 127.0.0.1 where nobody listens: connections are refused.
quint16 closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

// What the queue told, in order.
struct Record
{
    QStringList delivered;
    QList<int> failedQueued;        // tryFailed: mails still queued
    QList<int> failedNext;          // tryFailed: ms to the next try
    QStringList failedDetails;
    QList<int> givenUp;             // counts
    QStringList givenUpDetails;
    int overflows = 0;

    void watch(MailQueue &queue)
    {
        QObject::connect(&queue, &MailQueue::delivered, &queue,
                         [this](const QString &text) { delivered << text; });
        QObject::connect(&queue, &MailQueue::tryFailed, &queue,
                         [this](const QString &detail, int queued, int next) {
                             failedDetails << detail;
                             failedQueued << queued;
                             failedNext << next;
                         });
        QObject::connect(&queue, &MailQueue::givenUp, &queue, [this](int count, const QString &detail) {
            givenUp << count;
            givenUpDetails << detail;
        });
        QObject::connect(&queue, &MailQueue::overflowed, &queue, [this](int) { ++overflows; });
    }
    int lost() const
    {
        int sum = 0;
        for (int n : givenUp)
            sum += n;
        return sum;
    }
};

} // namespace

class TestMailQueue : public QObject
{
    Q_OBJECT

    // Long enough for the queue's own time limit on a delivery to act
    // first, on a machine however busy.
    static constexpr int DeliveriesWaitMs = 2 * MailQueue::DefaultTimeLimitMs;

    TestCertificates m_certificates;
    TestCertificate m_certificate;

    static ModemWorkSettings account(quint16 port)
    {
        ModemWorkSettings m;
        useLocalSmtp(m, port);
        m.smtp_password = QStringLiteral("pw");
        return m;
    }
    // The bodies the server took, in the order it took them.
    static QStringList bodiesTaken(const SmtpTestServer &server)
    {
        QStringList bodies;
        for (const auto &s : server.sessions) {
            if (!s->dataDone)
                continue;
            const int blank = s->data.indexOf("\r\n\r\n");
            bodies << QString::fromUtf8(s->data.mid(blank + 4)).remove(QStringLiteral("\r\n"));
        }
        return bodies;
    }
    static int sessionsWhere(const SmtpTestServer &server,
                             const std::function<bool(const SmtpTestServer::Session &)> &test)
    {
        int n = 0;
        for (const auto &s : server.sessions)
            n += test(*s) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_certificates.make({QStringLiteral("smtp")}, &error), qPrintable(error));
        m_certificate = m_certificates.get(QStringLiteral("smtp"));
    }

    // By default a mail gets 3 tries over 10 minutes.
    void defaultTries()
    {
        ModemWorkSettings m;
        MailQueue queue(&m);
        QCOMPARE(queue.maxTries(), 3);
        int total = 0;
        for (int ms : queue.retryPauses())
            total += ms;
        QCOMPARE(total, 10 * 60 * 1000);
        QVERIFY(queue.retryPauses().first() < queue.retryPauses().last());
    }

    // The server fails the first try (nobody listens, the login is
    // refused, or it takes the connection and never answers) and is back
    // before the next: every mail is kept and delivered, in order. The
    // failure costs one try for all four mails, not one try (and one time
    // limit) per mail in turn.
    void serverBackDeliversEveryMail_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("connection refused") << "refused";
        QTest::newRow("login refused") << "login";
        QTest::newRow("silent server") << "silent";
    }
    void serverBackDeliversEveryMail()
    {
        QFETCH(QString, failure);
        SmtpTestServer server(m_certificate);
        quint16 port = 0;
        if (failure == QLatin1String("refused")) {
            port = closedPort();
            QVERIFY(port != 0);
        } else {
            QVERIFY(server.listenLocal());
            port = quint16(server.port());
            server.refuseAuth = failure == QLatin1String("login");
            server.silent = failure == QLatin1String("silent");
        }
        const ModemWorkSettings m = account(port);
        MailQueue queue(&m);
        // Short for the failing try (a silent server is given up by it);
        // the good try after it has the usual limit, however slow the
        // machine makes a delivery.
        queue.setTimeLimit(1000);
        queue.setRetryPauses({1, 60 * 60 * 1000});
        Record record;
        record.watch(queue);
        // The server comes back as soon as the try has failed, before the
        // next one can start.
        connect(&queue, &MailQueue::tryFailed, this, [&] {
            queue.setTimeLimit(MailQueue::DefaultTimeLimitMs);
            if (failure == QLatin1String("refused") && !server.isListening())
                QVERIFY(server.listenLocal(port));
            server.refuseAuth = false;
            server.silent = false;
        });
        DialogScript dialogs;

        const QStringList texts = {"ALARM A:  Humidity went beyond;", "ALARM B:  Humidity went beyond;",
                                   "ALARM C:  Connection to device lost;", "ALARM D:  E1 FAILED;"};
        for (const QString &t : texts)
            QVERIFY(queue.enqueue(t, t));
        QVERIFY(queue.isUnderWay());
        QCOMPARE(queue.waitingTexts(), texts.mid(1));

        QTRY_VERIFY_WITH_TIMEOUT(record.delivered.size() == texts.size(), DeliveriesWaitMs);
        QCOMPARE(record.delivered, texts);
        QCOMPARE(bodiesTaken(server), texts);
        QCOMPARE(record.failedQueued, QList<int>{4});
        QVERIFY(record.givenUp.isEmpty());
        QCOMPARE(queue.size(), 0);
        QVERIFY(!queue.isUnderWay());
        // One failed try at the server at most, whatever the number of mails.
        const int failed = sessionsWhere(server, [](const SmtpTestServer::Session &s) { return !s.dataDone; });
        QCOMPARE(failed, failure == QLatin1String("refused") ? 0 : 1);
        if (failure == QLatin1String("silent"))
            QVERIFY2(record.failedDetails.first().contains(QStringLiteral("within 1 s")),
                     qPrintable(record.failedDetails.first()));
        QCOMPARE(dialogs.seen.size(), 0);
    }

    // A server that keeps failing: the mail is tried as often as the
    // pauses allow, each pause as set, then given up and told once.
    void givenUpAfterTheLastTry_data()
    {
        QTest::addColumn<QList<int>>("pauses");
        QTest::newRow("3 tries") << QList<int>{3, 7};
        QTest::newRow("2 tries") << QList<int>{5};
        QTest::newRow("1 try") << QList<int>{};
    }
    void givenUpAfterTheLastTry()
    {
        QFETCH(QList<int>, pauses);
        SmtpTestServer server(m_certificate);
        server.refuseAuth = true;
        QVERIFY(server.listenLocal());
        const ModemWorkSettings m = account(quint16(server.port()));
        MailQueue queue(&m);
        queue.setRetryPauses(pauses);
        Record record;
        record.watch(queue);
        QSignalSpy givenUp(&queue, &MailQueue::givenUp);

        QVERIFY(queue.enqueue(QStringLiteral("A"), QStringLiteral("ALARM A:  Humidity went beyond;")));
        QVERIFY(givenUp.wait(DeliveriesWaitMs));
        QCOMPARE(record.givenUp, QList<int>{1});
        QVERIFY2(record.givenUpDetails.first().contains(QStringLiteral("535")),
                 qPrintable(record.givenUpDetails.first()));
        // A try after each pause, and the pause told as set.
        QCOMPARE(record.failedNext, pauses);
        QCOMPARE(server.sessions.size(), pauses.size() + 1);
        QVERIFY(record.delivered.isEmpty());
        QCOMPARE(queue.size(), 0);
        QVERIFY(!queue.isUnderWay());
        for (const auto &s : server.sessions)
            QTRY_VERIFY(s->closed);
    }

    // Mails of one device and cause are one mail while it is queued; a
    // full queue drops its oldest mail not under way and tells it once
    // until it has emptied.
    void boundAndCoalescing()
    {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        SmtpTestServer server(m_certificate);
        const ModemWorkSettings m = account(port);
        MailQueue queue(&m);
        queue.setCapacity(3);
        queue.setRetryPauses({1, 60 * 60 * 1000});
        Record record;
        record.watch(queue);
        connect(&queue, &MailQueue::tryFailed, this, [&] {
            if (!server.isListening())
                QVERIFY(server.listenLocal(port));
        });
        LogCapture log;

        QVERIFY(queue.enqueue(QStringLiteral("1 A"), QStringLiteral("A")));   // under way
        QVERIFY(queue.enqueue(QStringLiteral("2 B"), QStringLiteral("B")));
        QVERIFY(!queue.enqueue(QStringLiteral("1 A"), QStringLiteral("A")));  // one with the first
        QVERIFY(!queue.enqueue(QStringLiteral("2 B"), QStringLiteral("B")));
        QVERIFY(queue.enqueue(QStringLiteral("3 C"), QStringLiteral("C")));
        QCOMPARE(queue.size(), 3);
        QCOMPARE(record.overflows, 0);
        QVERIFY(queue.enqueue(QStringLiteral("4 D"), QStringLiteral("D")));   // B makes way
        QVERIFY(queue.enqueue(QStringLiteral("5 E"), QStringLiteral("E")));   // C makes way
        QCOMPARE(record.overflows, 1);
        QCOMPARE(queue.size(), 3);
        QVERIFY(queue.isUnderWay());
        QCOMPARE(queue.waitingTexts(), (QStringList{"D", "E"}));
        // Another mail of a device and cause that made way is queued again.
        QVERIFY(queue.enqueue(QStringLiteral("2 B"), QStringLiteral("B")));
        QCOMPARE(queue.waitingTexts(), (QStringList{"E", "B"}));
        QCOMPARE(record.overflows, 1);
        QCOMPARE(log.count("dropped"), 3);

        QTRY_VERIFY_WITH_TIMEOUT(queue.size() == 0, DeliveriesWaitMs);
        QCOMPARE(record.delivered, (QStringList{"A", "E", "B"}));
        QCOMPARE(bodiesTaken(server), (QStringList{"A", "E", "B"}));
        QCOMPARE(record.failedQueued, QList<int>{3});

        // Emptied, a full queue is told again; a delivered mail's device
        // and cause are queued anew.
        QVERIFY(queue.enqueue(QStringLiteral("1 A"), QStringLiteral("A")));
        for (const char *key : {"6 F", "7 G", "8 H"})
            QVERIFY(queue.enqueue(QString::fromLatin1(key), QString::fromLatin1(key).mid(2)));
        QCOMPARE(record.overflows, 2);
        QTRY_VERIFY_WITH_TIMEOUT(queue.size() == 0, DeliveriesWaitMs);
        QCOMPARE(record.delivered.mid(3), (QStringList{"A", "G", "H"}));
    }

    // A mail under way when the queue goes is given up without a word,
    // and nothing reaches the gone queue.
    void queueGoesWithAMailUnderWay()
    {
        SmtpTestServer server(m_certificate);
        server.silent = true;
        QVERIFY(server.listenLocal());
        const ModemWorkSettings m = account(quint16(server.port()));
        auto queue = std::make_unique<MailQueue>(&m);
        Record record;
        record.watch(*queue);
        QVERIFY(queue->enqueue(QStringLiteral("A"), QStringLiteral("A")));
        QTRY_VERIFY(!server.sessions.isEmpty());
        queue.reset();
        QTRY_VERIFY(server.sessions.first()->closed);
        QVERIFY(record.failedDetails.isEmpty() && record.givenUp.isEmpty());
    }
};

QTEST_MAIN(TestMailQueue)
#include "tst_mailqueue.moc"
