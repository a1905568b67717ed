#include "smtp.h"
#include "clientlog.h"

#include <QDebug>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>
#include <QUuid>

namespace {

const QString CrLf = QStringLiteral("\r\n");
// The longest part of a server reply that goes into a failure detail.
constexpr int DetailLength = 200;

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// A header value or envelope address: no control character at all, so it
// can neither end its line nor start another header or command.
QString headerValue(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!isControl(c))
            out += c;
    return out;
}

// Every CR, LF and CR LF becomes CR LF; other control characters go.
QString bodyLines(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r')) {
            out += CrLf;
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += CrLf;
        } else if (!isControl(c)) {
            out += c;
        }
    }
    return out;
}

// One line of plain text for the operator.
QString detailText(const QString &text)
{
    return headerValue(text.simplified()).left(DetailLength);
}

} // namespace

Smtp::Smtp(const QString &user, const QString &pass, const QString &host, int port, int timeLimitMs)
    : QObject(nullptr)
    , m_timeLimit(timeLimitMs)
    , m_socket(new QSslSocket(this))
    , m_limitTimer(new QTimer(this))
    , m_user(user)
    , m_pass(pass)
    , m_host(host)
    , m_port(port)
{
    m_limitTimer->setSingleShot(true);
    connect(m_limitTimer, &QTimer::timeout, this, &Smtp::timeLimitReached);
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
                    qCDebug(lcXolClient) << "sslErrors" << e.errorString();
            });
}

Smtp::~Smtp()
{
    // A connection cut short here reports nothing any more.
    disconnect(m_socket, nullptr, this, nullptr);
    delete m_socket;
}

QString Smtp::makeMessageId(const QString &from)
{
    QString domain = headerValue(from).section(QLatin1Char('@'), -1);
    bool plain = from.contains(QLatin1Char('@')) && !domain.isEmpty();
    for (const QChar c : domain)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('.')
            && c != QLatin1Char('-'))
            plain = false;
    if (!plain)
        domain = QStringLiteral("localhost");
    return QLatin1Char('<') + QUuid::createUuid().toString(QUuid::WithoutBraces)
           + QLatin1Char('@') + domain + QLatin1Char('>');
}

QString Smtp::buildMessage(const QString &from, const QString &to, const QString &subject,
                           const QString &body, const QDateTime &date, const QString &messageId)
{
    QString message = QStringLiteral("To: ") + headerValue(to) + CrLf
                      + QStringLiteral("From: ") + headerValue(from) + CrLf
                      + QStringLiteral("Subject: ") + headerValue(subject) + CrLf
                      + QStringLiteral("Date: ") + date.toString(Qt::RFC2822Date) + CrLf
                      + QStringLiteral("Message-ID: ") + headerValue(messageId) + CrLf
                      + QStringLiteral("MIME-Version: 1.0") + CrLf
                      + QStringLiteral("Content-Type: text/plain; charset=UTF-8") + CrLf
                      + QStringLiteral("Content-Transfer-Encoding: 8bit") + CrLf
                      + CrLf + bodyLines(body);
    if (!message.endsWith(CrLf))
        message += CrLf;
    // A line that starts with a dot gets a second one, which the server
    // takes away again; otherwise a line holding only a dot would end the
    // message early and the rest would reach the server as commands.
    message.replace(QStringLiteral("\r\n."), QStringLiteral("\r\n.."));
    if (message.startsWith(QLatin1Char('.')))
        message.prepend(QLatin1Char('.'));
    return message;
}

void Smtp::sendMail(const QString &from, const QString &to, const QString &subject,
                    const QString &body)
{
    m_from = headerValue(from);
    m_rcpt = headerValue(to);
    m_message = buildMessage(from, to, subject, body, QDateTime::currentDateTime(),
                             makeMessageId(from));
    m_state = Init;
    m_limitTimer->start(m_timeLimit);
    // The outcome of a mail that cannot even start is reported from the
    // event loop, like every other outcome.
    QString refused;
    if (m_host.trimmed().isEmpty())
        refused = tr("no SMTP server is set");
    else if (m_port < 1 || m_port > 65535)
        refused = tr("the SMTP port %1 is not a port number (1 to 65535)").arg(m_port);
    if (!refused.isEmpty()) {
        qCDebug(lcXolClient) << "sendMail" << refused;
        QTimer::singleShot(0, this, [this, refused] {
            report(false, refused);
            finish();
        });
        return;
    }
    // Name look-up, connection and TLS handshake all run in the background.
    m_socket->connectToHostEncrypted(m_host, quint16(m_port), QIODevice::ReadWrite,
                                     QAbstractSocket::AnyIPProtocol);
}

void Smtp::send(const QString &line)
{
    m_socket->write(line.toUtf8());
    m_socket->flush();
}

void Smtp::readyRead()
{
    qCDebug(lcXolClient) << "readyRead";
    if (m_finished)
        return;
    // Only whole lines are read; a reply counts once its last line (a
    // blank, not a hyphen, after the code) is in. A reply that arrives in
    // pieces is collected over several calls.
    while (m_socket->canReadLine()) {
        const QString line = QString::fromUtf8(m_socket->readLine());
        m_response += line;
        if (line.size() >= 4 && line.at(3) == QLatin1Char('-'))
            continue;
        const QString code = line.left(3);
        qCDebug(lcXolClient) << "Server response code:" << code;
        qCDebug(lcXolClient) << "Server response: " << m_response;
        if (!handleReply(code))
            return;
        m_response.clear();
    }
}

bool Smtp::handleReply(const QString &code)
{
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
            // The connection is encrypted from its start (the socket hands
            // out no reply before its handshake is done); a connection that
            // is not carries nothing further.
            if (!m_socket->isEncrypted()) {
                report(false, tr("the connection to the SMTP server is not encrypted"));
                m_state = Close;
                finish();
                return false;
            }
            send(QStringLiteral("EHLO localhost") + CrLf);
            m_state = Auth;
            return true;
        }
        break;
    case Auth:
        if (code == QLatin1String("250")) {
            qCDebug(lcXolClient) << "Auth";
            send(QStringLiteral("AUTH LOGIN") + CrLf);
            m_state = User;
            return true;
        }
        break;
    case User:
        if (code == QLatin1String("334")) {
            qCDebug(lcXolClient) << "Username";
            send(QString::fromLatin1(m_user.toLatin1().toBase64()) + CrLf);
            m_state = Pass;
            return true;
        }
        break;
    case Pass:
        if (code == QLatin1String("334")) {
            qCDebug(lcXolClient) << "Pass";
            send(QString::fromLatin1(m_pass.toLatin1().toBase64()) + CrLf);
            m_state = Mail;
            return true;
        }
        break;
    case Mail:
        if (code == QLatin1String("235")) {
            qCDebug(lcXolClient) << "MAIL FROM:<" << m_from << ">";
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
            // The message ends with CR LF: the dot line follows directly.
            send(m_message + QStringLiteral(".") + CrLf);
            m_state = Quit;
            return true;
        }
        break;
    case Quit:
        if (code == QLatin1String("250")) {
            send(QStringLiteral("QUIT") + CrLf);
            m_state = Close;
            report(true, QString());
            return true;
        }
        break;
    case Close:
        finish();
        return false;
    }
    failUnexpected();
    return true;
}

void Smtp::failUnexpected()
{
    qCDebug(lcXolClient) << "Unexpected reply from SMTP server:" << m_response;
    report(false, tr("unexpected reply from the SMTP server: %1").arg(detailText(m_response)));
    // The session ends politely; the server's answer to QUIT (or its
    // closing the connection) lets the object go.
    send(QStringLiteral("QUIT") + CrLf);
    m_state = Close;
}

void Smtp::report(bool sent, const QString &detail)
{
    if (m_reported)
        return;
    m_reported = true;
    emit status(sent ? tr("Message sent") : tr("Failed to send message"));
    emit done(sent, detail);
}

void Smtp::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    m_limitTimer->stop();
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
    deleteLater();
}

void Smtp::timeLimitReached()
{
    qCDebug(lcXolClient) << "Smtp" << "time limit reached in state" << m_state;
    report(false, tr("the SMTP server did not complete the mail within %1 s")
                      .arg((m_timeLimit + 999) / 1000));
    finish();
}

void Smtp::connected()
{
    qCDebug(lcXolClient) << "Connected ";
}

void Smtp::disconnected()
{
    qCDebug(lcXolClient) << "disconneted";
    qCDebug(lcXolClient) << "error " << m_socket->errorString();
    // Nothing can follow on this connection.
    if (!m_reported)
        report(false, tr("the SMTP server closed the connection"));
    finish();
}

void Smtp::errorReceived(QAbstractSocket::SocketError socketError)
{
    qCDebug(lcXolClient) << "error " << socketError;
    if (m_finished)
        return;
    // Once the outcome is known, the server closing the connection (after
    // QUIT) is the normal end.
    if (!m_reported)
        report(false, detailText(m_socket->errorString()));
    // A connection that could not be made (or was refused during the TLS
    // handshake) leaves nothing to wait for.
    if (m_socket->state() == QAbstractSocket::UnconnectedState || m_state != Close)
        finish();
}

void Smtp::stateChanged(QAbstractSocket::SocketState socketState)
{
    qCDebug(lcXolClient) << "stateChanged " << socketState;
}
