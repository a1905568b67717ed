#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QTcpServer;
class QTcpSocket;

// A REST service inside the process: a QTcpServer on 127.0.0.1 (port 0 by
// default) speaking enough HTTP/1.1 for the client. Routes are keyed by
// method and path; each gives a status, a body, a delay or a dropped
// connection. Every request is recorded.
class FakeRestServer : public QObject
{
    Q_OBJECT
public:
    struct Request {
        QString method;                         // "GET", "POST", ...
        QString path;                           // path without query
        QString query;                          // raw query, may be empty
        QMap<QByteArray, QByteArray> headers;   // names in lower case
        QMap<QByteArray, QByteArray> cookies;   // from the Cookie header
        QByteArray body;
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;                        // answer after this long
        bool drop = false;                      // close without answering
        bool hang = false;                      // never answer, keep open
        bool held = false;                      // answer (or drop) when releaseHeld() is called
        // With held: the status line and the headers at once, the body (or
        // the dropped connection) when releaseHeld() is called.
        bool headFirst = false;
        int trickleMs = 0;                      // send the body one byte at a time, this far apart
        QList<QPair<QByteArray, QByteArray>> setCookies{};   // name, value
        QList<QPair<QByteArray, QByteArray>> extraHeaders{};
    };

    using Handler = std::function<Response(const Request &)>;

    explicit FakeRestServer(QObject *parent = nullptr);
    ~FakeRestServer() override;

    // Listens on address:port (port 0 picks a free one). Returns false when
    // the port cannot be bound.
    bool listen(const QString &address = QStringLiteral("127.0.0.1"), quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const;                    // "http://127.0.0.1:<port>"

    // Fixed answer for one method and exact path.
    void route(const QString &method, const QString &path, const Response &response);
    void route(const QString &method, const QString &path, int status, const QByteArray &body);
    // Computed answer for one method and exact path.
    void route(const QString &method, const QString &path, Handler handler);
    // Computed answer for every request that no exact route matches; the
    // default answers 404 with an empty JSON object.
    void setFallback(Handler handler);
    void clearRoutes();

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requests(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // Waits (running the event loop) until `n` requests in all have been
    // received; false on time-out. By default as long as a test waits for
    // what the client's transfers bring (TransferWaitMs, waitlimits.h):
    // the demo service, built without the client, shares this server.
    static constexpr int RequestWaitMs = 120000;
    bool waitForRequests(int n, int timeoutMs = RequestWaitMs);

    // Held answers not given yet; releaseHeld() sends them all, in the
    // order their requests came.
    int heldCount() const { return m_held.size(); }
    // Of those, the ones whose connection the client has not closed.
    int heldOpen() const;
    void releaseHeld();
    // Only the held answers to `method` `path`, in the order their
    // requests came; the others stay held.
    void releaseHeld(const QString &method, const QString &path);

signals:
    void requestReceived(const FakeRestServer::Request &request);

private:
    struct Connection;
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Request &request);
    struct Held {
        QPointer<QTcpSocket> socket;
        Response response;
        QString route;                          // "METHOD path" of its request
    };
    void release(const QList<Held> &held);
    static QByteArray head(const Response &response);
    void write(QTcpSocket *socket, const Response &response);
    void writeBody(QTcpSocket *socket, const Response &response);

    QTcpServer *m_server = nullptr;
    QHash<QString, Handler> m_routes;           // "METHOD path"
    Handler m_fallback;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Held> m_held;
};
