#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QString>

class QSslSocket;
class QTextStream;

// Sends one e-mail to an SMTP server over implicit TLS (encrypted from the
// first byte) with AUTH LOGIN. Created without a parent for one mail: after
// sendMail() the dialogue runs from the socket's signals, and the object
// deletes itself once the dialogue is over or the connection has ended.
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

    // timeout: milliseconds for each blocking wait (connect, TLS).
    Smtp(const QString &user, const QString &pass, const QString &host, int port = 465,
         int timeout = 30000);
    ~Smtp() override;

    // Starts the dialogue: connects (waiting up to the time-out on the
    // calling thread) and returns; the server's greeting carries on.
    void sendMail(const QString &from, const QString &to, const QString &subject,
                  const QString &body);

    // The message as sent after DATA, without the closing dot line:
    // To, From and Subject lines, the body, CR LF line ends, and every
    // line that starts with a dot given a second one.
    static QString buildMessage(const QString &from, const QString &to, const QString &subject,
                                const QString &body);

    SmtpState state() const { return m_state; }
    QSslSocket *socket() const { return m_socket; }

signals:
    // tr("Message sent") or tr("Failed to send message").
    void status(const QString &text);

private slots:
    void readyRead();
    void connected();
    void disconnected();
    void errorReceived(QAbstractSocket::SocketError socketError);
    void stateChanged(QAbstractSocket::SocketState socketState);

private:
    // Acts on one complete reply; false once the object is going away.
    bool handleReply(const QString &code);
    void send(const QString &line);
    void failUnexpected();
    // Schedules the object's deletion, or marks it for after the warning box.
    void finish();

    int m_timeout;
    QString m_message;
    QTextStream *m_stream = nullptr;
    QSslSocket *m_socket;
    QString m_from;
    QString m_rcpt;
    QString m_response;
    QString m_user;
    QString m_pass;
    QString m_host;
    int m_port;
    SmtpState m_state = Init;
    // The warning box is open: socket signals wait until it closes.
    bool m_busy = false;
    bool m_finishPending = false;
    bool m_finished = false;
};
