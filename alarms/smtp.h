#pragma once

#include <QAbstractSocket>
#include <QDateTime>
#include <QObject>
#include <QString>

class QSslSocket;
class QTimer;

// Sends one e-mail to an SMTP server over implicit TLS (encrypted from the
// first byte) with AUTH LOGIN. Created without a parent for one mail: after
// sendMail() the dialogue runs from the socket's signals, without ever
// waiting on the calling thread, and the object deletes itself once the
// dialogue is over or the connection has ended. The whole dialogue, the
// name look-up and the connection included, has one time limit.
// The server's certificate is verified as the platform's TLS settings say;
// a certificate that does not verify ends the attempt.
class Smtp : public QObject
{
    Q_OBJECT
public:
    enum SmtpState {
        HandShake = 1,
        Auth = 2,
        User = 3,
        Pass = 4,
        Rcpt = 5,
        Mail = 6,
        Data = 7,
        Init = 8,
        Body = 9,
        Quit = 10,
        Close = 11
    };
    Q_ENUM(SmtpState)

    static constexpr int DefaultTimeLimitMs = 60000;

    // timeLimitMs: the longest the whole mail may take, from sendMail() to
    // the server's acceptance of the message.
    Smtp(const QString &user, const QString &pass, const QString &host, int port = 465,
         int timeLimitMs = DefaultTimeLimitMs);
    ~Smtp() override;

    // Starts the dialogue and returns at once. The outcome comes as done()
    // (and status()), exactly once, never from within this call.
    void sendMail(const QString &from, const QString &to, const QString &subject,
                  const QString &body);

    // The message as sent after DATA, without the closing dot line: the
    // headers (To, From, Subject, Date, Message-ID, MIME headers declaring
    // UTF-8 text), an empty line and the body. Every CR, LF and CR LF of
    // the body becomes CR LF, other control characters are dropped, the
    // message ends with CR LF, and every line that starts with a dot is
    // given a second one. Header values lose every control character.
    static QString buildMessage(const QString &from, const QString &to, const QString &subject,
                                const QString &body, const QDateTime &date,
                                const QString &messageId);
    // "<unique@domain of from>", the domain being "localhost" when from has none.
    static QString makeMessageId(const QString &from);

    SmtpState state() const { return m_state; }
    QSslSocket *socket() const { return m_socket; }

signals:
    // tr("Message sent") or tr("Failed to send message").
    void status(const QString &text);
    // The outcome: sent, or why not (plain text, one line).
    void done(bool sent, const QString &detail);

private slots:
    void readyRead();
    void connected();
    void disconnected();
    void errorReceived(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);
    void timeLimitReached();

private:
    // Acts on one complete reply; false once nothing more is to be read.
    bool handleReply(const QString &code);
    void send(const QString &line);
    // Reports the outcome once.
    void report(bool sent, const QString &detail);
    // A reply that does not fit the dialogue: QUIT, then the connection closes.
    void failUnexpected();
    // Lets the connection go and schedules the object's deletion.
    void finish();

    int m_timeLimit;
    QString m_message;
    QSslSocket *m_socket;
    QTimer *m_limitTimer;
    QString m_from;
    QString m_rcpt;
    QString m_response;
    QString m_user;
    QString m_pass;
    QString m_host;
    int m_port;
    SmtpState m_state = Init;
    bool m_reported = false;
    bool m_finished = false;
};
