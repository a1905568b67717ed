#include "smtp.h"

#include "dialogrunner.h"

#include <QDebug>
#include <QMessageBox>
#include <QSslError>
#include <QSslSocket>
#include <QTextStream>

Smtp::Smtp(const QString &user, const QString &pass, const QString &host, int port, int timeout)
    : QObject(nullptr)
    , m_timeout(timeout)
    , m_socket(new QSslSocket(this))
    , m_user(user)
    , m_pass(pass)
    , m_host(host)
    , m_port(port)
{
    connect(m_socket, &QIODevice::readyRead, this, &Smtp::readyRead);
    connect(m_socket, &QAbstractSocket::connected, this, &Smtp::connected);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &Smtp::errorReceived);
    connect(m_socket, &QAbstractSocket::stateChanged, this, &Smtp::stateChanged);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Smtp::disconnected);
    // Certificate problems are not ignored; they are only reported here,
    // and the socket then drops the connection.
    connect(m_socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), this,
            [](const QList<QSslError> &errors) {
                for (const QSslError &e : errors)
                    qDebug() << "sslErrors" << e.errorString();
            });
}

Smtp::~Smtp()
{
    delete m_stream;
    delete m_socket;
}

QString Smtp::buildMessage(const QString &from, const QString &to, const QString &subject,
                           const QString &body)
{
    QString message = QStringLiteral("To: ") + to + QLatin1Char('\n')
                      + QStringLiteral("From: ") + from + QLatin1Char('\n')
                      + QStringLiteral("Subject: ") + subject + QLatin1Char('\n') + body;
    message.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    // A line that starts with a dot gets a second one, which the server
    // takes away again; otherwise a line holding only a dot would end the
    // message early and the rest would reach the server as commands.
    message.replace(QLatin1String("\r\n."), QLatin1String("\r\n.."));
    if (message.startsWith(QLatin1Char('.')))
        message.prepend(QLatin1Char('.'));
    return message;
}

void Smtp::sendMail(const QString &from, const QString &to, const QString &subject,
                    const QString &body)
{
    m_message = buildMessage(from, to, subject, body);
    m_from = from;
    m_rcpt = to;
    m_state = Init;
    m_socket->connectToHostEncrypted(m_host, quint16(m_port), QIODevice::ReadWrite,
                                     QAbstractSocket::AnyIPProtocol);
    if (!m_socket->waitForConnected(m_timeout))
        qDebug() << m_socket->errorString();
    if (!m_stream) {
        m_stream = new QTextStream(m_socket);
        m_stream->setCodec("UTF-8");
    }
}

void Smtp::send(const QString &line)
{
    if (!m_stream)
        return;   // sendMail() has not run
    *m_stream << line;
    m_stream->flush();
}

void Smtp::readyRead()
{
    qDebug() << "readyRead";
    if (m_busy || m_finished)
        return;   // taken up once the warning box has closed
    // Only whole lines are read; a reply counts once its last line (a
    // blank, not a hyphen, after the code) is in. A reply that arrives in
    // pieces is collected over several calls.
    while (m_socket->canReadLine()) {
        const QString line = QString::fromUtf8(m_socket->readLine());
        m_response += line;
        if (line.size() >= 4 && line.at(3) == QLatin1Char('-'))
            continue;
        const QString code = line.left(3);
        qDebug() << "Server response code:" << code;
        qDebug() << "Server response: " << m_response;
        if (!handleReply(code))
            return;
        m_response.clear();
    }
}

bool Smtp::handleReply(const QString &code)
{
    static const QString CrLf = QStringLiteral("\r\n");
    switch (m_state) {
    case Init:
        if (code == QLatin1String("220")) {
            send(QStringLiteral("EHLO localhost") + CrLf);
            m_state = HandShake;
            return true;
        }
        break;
    case HandShake:
        if (code == QLatin1String("250")) {
            // The connection is encrypted from its start (a reply can only
            // have been read after the handshake), so normally there is
            // nothing to wait for.
            if (m_socket->mode() == QSslSocket::UnencryptedMode)
                m_socket->startClientEncryption();
            if (!m_socket->isEncrypted() && !m_socket->waitForEncrypted(m_timeout)) {
                qDebug() << m_socket->errorString();
                m_state = Close;
                return true;
            }
            send(QStringLiteral("EHLO localhost") + CrLf);
            m_state = Auth;
            return true;
        }
        break;
    case Auth:
        if (code == QLatin1String("250")) {
            qDebug() << "Auth";
            send(QStringLiteral("AUTH LOGIN") + CrLf);
            m_state = User;
            return true;
        }
        break;
    case User:
        if (code == QLatin1String("334")) {
            qDebug() << "Username";
            send(QString::fromLatin1(m_user.toLatin1().toBase64()) + CrLf);
            m_state = Pass;
            return true;
        }
        break;
    case Pass:
        if (code == QLatin1String("334")) {
            qDebug() << "Pass";
            send(QString::fromLatin1(m_pass.toLatin1().toBase64()) + CrLf);
            m_state = Mail;
            return true;
        }
        break;
    case Mail:
        if (code == QLatin1String("235")) {
            qDebug() << "MAIL FROM:<" << m_from << ">";
            send(QStringLiteral("MAIL FROM:<") + m_from + QStringLiteral(">") + CrLf);
            m_state = Rcpt;
            return true;
        }
        break;
    case Rcpt:
        if (code == QLatin1String("250")) {
            send(QStringLiteral("RCPT TO:<") + m_rcpt + QStringLiteral(">") + CrLf);
            m_state = Data;
            return true;
        }
        break;
    case Data:
        if (code == QLatin1String("250")) {
            send(QStringLiteral("DATA") + CrLf);
            m_state = Body;
            return true;
        }
        break;
    case Body:
        if (code == QLatin1String("354")) {
            send(m_message + QStringLiteral("\r\n.\r\n"));
            m_state = Quit;
            return true;
        }
        break;
    case Quit:
        if (code == QLatin1String("250")) {
            send(QStringLiteral("QUIT") + CrLf);
            m_state = Close;
            emit status(tr("Message sent"));
            return true;
        }
        break;
    case Close:
        finish();
        return false;
    }
    failUnexpected();
    return !m_finished;
}

void Smtp::failUnexpected()
{
    m_busy = true;
    QMessageBox box(QMessageBox::Warning, tr("Qt Simple SMTP client"),
                    tr("Unexpected reply from SMTP server:\n\n") + m_response, QMessageBox::Ok);
    DialogRunner::exec(&box);
    m_busy = false;
    m_state = Close;
    emit status(tr("Failed to send message"));
    if (m_finishPending)
        finish();
}

void Smtp::finish()
{
    if (m_finished)
        return;
    if (m_busy) {
        m_finishPending = true;
        return;
    }
    m_finished = true;
    deleteLater();
}

void Smtp::connected()
{
    qDebug() << "Connected ";
}

void Smtp::disconnected()
{
    qDebug() << "disconneted";
    qDebug() << "error " << m_socket->errorString();
    // Nothing can follow on this connection.
    finish();
}

void Smtp::errorReceived(QAbstractSocket::SocketError socketError)
{
    qDebug() << "error " << socketError;
    // A connection that could not be made (or was refused during the TLS
    // handshake) leaves nothing to wait for.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        finish();
}

void Smtp::stateChanged(QAbstractSocket::SocketState socketState)
{
    qDebug() << "stateChanged " << socketState;
}
