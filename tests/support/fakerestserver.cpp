/*
 * Serves scripted HTTP answers from the test's own event loop. Bytes collect per socket in
 * m_buffers until onReadyRead() can cut out a whole request, which is recorded, announced by
 * signal and passed to answer(). There a route or the fallback yields a Response, whose flags
 * decide whether it is written now, later, in part or not at all. Held answers wait in m_held
 * until a release. An entry in m_buffers marks a connection as still in use, so code that ends one
 * removes the entry.
 */
#include "fakerestserver.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Registration, lookup and held answers share this key, so "get" and "GET" name the same route.
// The path is compared as it stands, case included.
QString routeKey(const QString &method, const QString &path)
{
    return method.toUpper() + QLatin1Char(' ') + path;
}

} // namespace

FakeRestServer::FakeRestServer(QObject *parent)
    : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeRestServer::onNewConnection);
    m_fallback = [](const Request &) {
        Response r;
        r.status = 404;
        r.body = "{}";
        return r;
    };
}

FakeRestServer::~FakeRestServer() = default;

bool FakeRestServer::listen(const QString &address, quint16 port)
{
    return m_server->listen(QHostAddress(address), port);
}

quint16 FakeRestServer::port() const
{
    return m_server->serverPort();
}

QString FakeRestServer::baseUrl() const
{
    // The host is fixed, whatever address listen() was given; the port is 0 until listening has
    // begun.
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeRestServer::route(const QString &method, const QString &path, const Response &response)
{
    // A later route for the same method and path replaces the earlier one.
    m_routes.insert(routeKey(method, path), [response](const Request &) { return response; });
}

void FakeRestServer::route(const QString &method, const QString &path, int status,
                           const QByteArray &body)
{
    Response r;
    r.status = status;
    r.body = body;
    route(method, path, r);
}

void FakeRestServer::route(const QString &method, const QString &path, Handler handler)
{
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void FakeRestServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeRestServer::clearRoutes()
{
    m_routes.clear();
}

QList<FakeRestServer::Request> FakeRestServer::requests(const QString &method,
                                                        const QString &path) const
{
    QList<Request> out;
    // Compared with the decoded path without its query, so ask for "/a b", not "/a%20b".
    for (const Request &r : m_requests)
        if (r.method == method.toUpper() && r.path == path)
            out.append(r);
    return out;
}

int FakeRestServer::count(const QString &method, const QString &path) const
{
    return requests(method, path).size();
}

bool FakeRestServer::waitForRequests(int n, int timeoutMs)
{
    // Counts the recorded list, so requests removed by clearRequests() no longer help to reach n.
    return QTest::qWaitFor([&] { return m_requests.size() >= n; }, timeoutMs);
}

int FakeRestServer::heldOpen() const
{
    int open = 0;
    for (const Held &answer : m_held)
        if (answer.socket && answer.socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

void FakeRestServer::releaseHeld()
{
    const QList<Held> held = m_held;
    // Emptied before anything is sent: abort() emits disconnected at once, and an answer held from
    // now on belongs to the next release.
    m_held.clear();
    release(held);
}

void FakeRestServer::releaseHeld(const QString &method, const QString &path)
{
    const QString key = routeKey(method, path);
    QList<Held> chosen;
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->route == key) {
            chosen.append(*it);
            it = m_held.erase(it);
        } else {
            ++it;
        }
    }
    release(chosen);
}

void FakeRestServer::release(const QList<Held> &held)
{
    for (const Held &answer : held) {
        QTcpSocket *socket = answer.socket;
        // The client's connection is gone and its socket deleted, so this answer is discarded.
        if (!socket)
            continue;
        if (answer.response.drop) {
            m_buffers.remove(socket);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // With headFirst the header went out when the request came; sending it again would put it
        // inside the body.
        if (answer.response.headFirst)
            writeBody(socket, answer.response);
        else
            write(socket, answer.response);
    }
}

void FakeRestServer::onNewConnection()
{
    // One newConnection signal may stand for several waiting connections, so take them until none
    // is left.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeRestServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once; the loop answers each complete one
    // and leaves the remainder for the next readyRead.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed()
        // removes below.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        if (lines.isEmpty())
            return;
        Request request;
        const QList<QByteArray> first = lines.first().trimmed().split(' ');
        if (first.size() < 2) {
            socket->abort();
            return;
        }
        request.method = QString::fromLatin1(first.at(0)).toUpper();
        const QByteArray target = first.at(1);
        const int q = target.indexOf('?');
        // For "/a%20b?x=%31" the path becomes "/a b", while the query stays raw as "x=%31".
        request.path = QUrl::fromPercentEncoding(q < 0 ? target : target.left(q));
        request.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const int colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            // A repeated header keeps its last value, whereas cookies from several Cookie lines
            // add up.
            request.headers.insert(name, value);
            if (name == "cookie") {
                for (const QByteArray &pair : value.split(';')) {
                    // Only the first equals sign separates, so "a=b=c" gives the cookie a the
                    // value "b=c".
                    const int eq = pair.indexOf('=');
                    if (eq > 0)
                        request.cookies.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
                }
            }
        }
        // A missing or unreadable length counts as 0. With headerEnd at 50 and a length of 10, the
        // request is complete at 64 bytes, the blank line's 4 included.
        const int length = request.headers.value("content-length", "0").toInt();
        if (buffer.size() < headerEnd + 4 + length)
            return;   // wait for the rest of the body
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before the handler runs, so a handler that counts requests finds its own among
        // them.
        m_requests.append(request);
        emit requestReceived(request);
        answer(socket, request);
        // buffer refers to the entry in m_buffers. If answering dropped the connection, that entry
        // is gone and must not be touched again.
        if (!m_buffers.contains(socket))
            return;
    }
}

void FakeRestServer::answer(QTcpSocket *socket, const Request &request)
{
    // The handler is a copy, so it may change the routes or the fallback while it runs.
    const Handler handler = m_routes.value(routeKey(request.method, request.path), m_fallback);
    const Response response = handler(request);
    // The flags are tested in order of precedence: hang beats everything, drop acts at once unless
    // held, and held makes delayMs irrelevant.
    if (response.hang)
        return;
    if (response.drop && !response.held) {
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (response.held) {
        if (response.headFirst) {
            socket->write(head(response));
            // Flushed so that the client can see the header while the body is still held back.
            socket->flush();
        }
        m_held.append({QPointer<QTcpSocket>(socket), response, routeKey(request.method, request.path)});
        return;
    }
    if (response.delayMs > 0) {
        // The client may disconnect during the delay; the guard then turns null and nothing is
        // written.
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(response.delayMs, this, [this, guard, response] {
            if (guard)
                write(guard, response);
        });
        return;
    }
    write(socket, response);
}

QByteArray FakeRestServer::head(const Response &response)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                     + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // Taken from the full body even when that is held or trickled, so the client knows how much is
    // still to come.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    for (const auto &c : response.setCookies)
        out += "Set-Cookie: " + c.first + '=' + c.second + "; Path=/\r\n";
    for (const auto &h : response.extraHeaders)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n";
    return out;
}

void FakeRestServer::write(QTcpSocket *socket, const Response &response)
{
    socket->write(head(response));
    writeBody(socket, response);
}

void FakeRestServer::writeBody(QTcpSocket *socket, const Response &response)
{
    if (response.trickleMs <= 0 || response.body.isEmpty()) {
        socket->write(response.body);
        socket->flush();
        return;
    }
    // The header at once, then the body byte by byte; the timer goes with
    // the connection.
    socket->flush();
    auto *timer = new QTimer(socket);
    // Shared because the slot's own captures are constant. For a 3-byte body the ticks send
    // offsets 0, 1 and 2, and the third raises the count to 3 and stops the timer.
    auto sent = std::make_shared<int>(0);
    const QByteArray body = response.body;
    connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body] {
        socket->write(body.mid(*sent, 1));
        socket->flush();
        if (++*sent >= body.size())
            timer->stop();
    });
    timer->start(response.trickleMs);
}
