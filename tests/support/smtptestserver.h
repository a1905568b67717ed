#pragma once

// An SMTP server for tests on 127.0.0.1: TLS from the first byte, AUTH
// LOGIN, scripted refusals, and a record of what each client sent. Its
// certificate is made at test time with the openssl command. Also the
// certificates of a test case and the mail account that points at such a
// server, as the mail tests set them up.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include "modemworksettings.h"

#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A self-signed certificate for the address 127.0.0.1 and its key.
struct TestCertificate
{
    QSslCertificate certificate;
    QSslKey key;

    // Runs openssl in dir; on failure *error says why.
    static bool make(const QString &dir, const QString &name, TestCertificate *out, QString *error)
    {
        const QString keyPath = QDir(dir).filePath(name + QStringLiteral(".key"));
        const QString certPath = QDir(dir).filePath(name + QStringLiteral(".crt"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                       keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
                       QStringLiteral("2"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1")});
        if (!openssl.waitForStarted(10000)) {
            *error = QStringLiteral("the openssl command is needed to make a test certificate: ")
                     + openssl.errorString();
            return false;
        }
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll());
            return false;
        }
        QFile keyFile(keyPath);
        QFile certFile(certPath);
        if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("openssl wrote no key or certificate");
            return false;
        }
        out->key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        out->certificate = QSslCertificate(certFile.readAll());
        if (out->key.isNull() || out->certificate.isNull()) {
            *error = QStringLiteral("the test key or certificate could not be read");
            return false;
        }
        return true;
    }

    // Adds the certificate to the authorities that sockets made from now
    // on trust.
    void trust() const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> authorities = config.caCertificates();
        authorities << certificate;
        config.setCaCertificates(authorities);
        QSslConfiguration::setDefaultConfiguration(config);
    }
};

// The certificates of one test case, made in a directory of their own.
// The first one named is trusted by every socket made from then on; the
// others are certificates no client trusts.
class TestCertificates
{
public:
    // On failure *error says why.
    bool make(const QStringList &names, QString *error)
    {
        if (!m_dir.isValid()) {
            *error = QStringLiteral("no temporary directory for the test certificates");
            return false;
        }
        for (const QString &name : names) {
            TestCertificate made;
            if (!TestCertificate::make(m_dir.path(), name, &made, error))
                return false;
            m_made.insert(name, made);
        }
        if (!names.isEmpty())
            m_made.value(names.first()).trust();
        return true;
    }
    TestCertificate get(const QString &name) const { return m_made.value(name); }

private:
    QTemporaryDir m_dir;
    QHash<QString, TestCertificate> m_made;
};

// Points the mail settings at a test server on 127.0.0.1 with its account
// and recipient; the password is left as it is.
inline void useLocalSmtp(ModemWorkSettings &m, int port)
{
    m.smtp_server = QStringLiteral("127.0.0.1");
    m.smtp_port = QString::number(port);
    m.smtp_username = QStringLiteral("monitor@example.org");
    m.smtp_recipient = QStringLiteral("duty@example.org");
}

class SmtpTestServer : public QTcpServer
{
public:
    // What one client did on its connection.
    struct Session
    {
        QStringList commands;       // every line outside DATA, without CR LF
        QByteArray data;            // between DATA and the dot line, as received
        bool encrypted = false;
        bool dataDone = false;
        bool closed = false;
        QString sslError;           // the server's handshake error, if any
        bool silent = false;        // taken while the server was silent: never answered
    };

    // Behaviour for the next connections.
    bool splitMultiLine = false;    // multi-line replies go out in two pieces
    bool refuseAuth = false;        // "535" after the password
    bool answerQuit = true;         // "221" to QUIT, else the server just closes
    bool silent = false;            // connections are taken and never answered

    explicit SmtpTestServer(const TestCertificate &certificate) : m_certificate(certificate) {}

    // On a free port, or on `port` (to come back where a client failed).
    bool listenLocal(quint16 port = 0) { return listen(QHostAddress::LocalHost, port); }
    int port() const { return serverPort(); }

    QList<std::shared_ptr<Session>> sessions;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        auto session = std::make_shared<Session>();
        sessions << session;
        auto conn = std::make_shared<Conn>();
        conn->session = session;
        if (!socket->setSocketDescriptor(descriptor)) {
            session->sslError = socket->errorString();
            delete socket;
            return;
        }
        if (silent) {
            // No TLS handshake, no greeting: the client waits in vain.
            session->silent = true;
            connect(socket, &QAbstractSocket::disconnected, socket, [socket, session] {
                session->closed = true;
                socket->deleteLater();
            });
            return;
        }
        socket->setLocalCertificate(m_certificate.certificate);
        socket->setPrivateKey(m_certificate.key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        connect(socket, &QSslSocket::encrypted, socket, [this, socket, session] {
            session->encrypted = true;
            reply(socket, "220 127.0.0.1 ESMTP test\r\n");
        });
        connect(socket, &QAbstractSocket::errorOccurred, socket, [socket, session] {
            if (session->sslError.isEmpty())
                session->sslError = socket->errorString();
        });
        connect(socket, &QAbstractSocket::disconnected, socket, [socket, session] {
            session->closed = true;
            socket->deleteLater();
        });
        connect(socket, &QIODevice::readyRead, socket, [this, socket, conn] {
            while (socket->canReadLine())
                line(socket, *conn, socket->readLine());
        });
        socket->startServerEncryption();
    }

private:
    struct Conn
    {
        std::shared_ptr<Session> session;
        enum { Commands, User, Pass, Data } phase = Commands;
    };

    void reply(QSslSocket *socket, const QByteArray &text)
    {
        socket->write(text);
        socket->flush();
    }

    // A reply of several lines, at once or in two pieces.
    void multiLine(QSslSocket *socket, const QByteArray &first, const QByteArray &rest)
    {
        if (!splitMultiLine) {
            reply(socket, first + rest);
            return;
        }
        reply(socket, first);
        QPointer<QSslSocket> alive(socket);
        QTimer::singleShot(30, socket, [this, alive, rest] {
            if (alive)
                reply(alive, rest);
        });
    }

    void line(QSslSocket *socket, Conn &conn, const QByteArray &raw)
    {
        Session &s = *conn.session;
        if (conn.phase == Conn::Data) {
            if (raw == ".\r\n") {
                s.dataDone = true;
                conn.phase = Conn::Commands;
                reply(socket, "250 2.0.0 queued\r\n");
            } else {
                s.data += raw;
            }
            return;
        }
        const QString text = QString::fromUtf8(raw).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        s.commands << text;
        if (conn.phase == Conn::User) {
            conn.phase = Conn::Pass;
            reply(socket, "334 UGFzc3dvcmQ6\r\n");
            return;
        }
        if (conn.phase == Conn::Pass) {
            conn.phase = Conn::Commands;
            reply(socket, refuseAuth ? "535 5.7.8 Authentication credentials invalid\r\n"
                                     : "235 2.7.0 Authentication successful\r\n");
            return;
        }
        const QString verb = text.section(QLatin1Char(' '), 0, 0).toUpper();
        if (verb == QLatin1String("EHLO")) {
            multiLine(socket, "250-127.0.0.1 greets you\r\n", "250-AUTH LOGIN PLAIN\r\n250 8BITMIME\r\n");
        } else if (text == QLatin1String("AUTH LOGIN")) {
            conn.phase = Conn::User;
            reply(socket, "334 VXNlcm5hbWU6\r\n");
        } else if (verb == QLatin1String("MAIL") || verb == QLatin1String("RCPT")) {
            reply(socket, "250 2.1.0 Ok\r\n");
        } else if (verb == QLatin1String("DATA")) {
            conn.phase = Conn::Data;
            reply(socket, "354 End data with <CR><LF>.<CR><LF>\r\n");
        } else if (verb == QLatin1String("QUIT")) {
            if (answerQuit)
                reply(socket, "221 2.0.0 Bye\r\n");
            socket->disconnectFromHost();
        } else {
            reply(socket, "500 5.5.2 unknown command\r\n");
        }
    }

    TestCertificate m_certificate;
};

// A port on 127.0.0.1 that never answers a connection attempt, as a mail
// host behind a firewall that drops them: a listening socket whose accept
// queue is full, so that the kernel drops every further SYN and the
// client's connect stays pending.
class DroppingHost
{
public:
    DroppingHost() = default;
    DroppingHost(const DroppingHost &) = delete;
    DroppingHost &operator=(const DroppingHost &) = delete;
    ~DroppingHost()
    {
        m_fillers.clear();
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // False (with *error) when no such port could be made.
    bool open(QString *error)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
            || ::listen(m_fd, 0) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
            *error = QStringLiteral("no listening socket");
            return false;
        }
        m_port = ntohs(addr.sin_port);
        // Connections that are never accepted fill the queue; the first
        // one that does not get through shows it is full.
        for (int i = 0; i < 8; ++i) {
            auto filler = std::make_unique<QTcpSocket>();
            filler->connectToHost(QHostAddress::LocalHost, m_port);
            const bool through = filler->waitForConnected(300);
            m_fillers.push_back(std::move(filler));
            if (!through)
                return true;
        }
        *error = QStringLiteral("the accept queue never filled");
        return false;
    }

    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};
