#pragma once

// A main window for the benchmark programs: no credential store, settings
// in a temporary directory and a REST service on 127.0.0.1 that answers
// "[]" to every request.

#include "credentialstore.h"
#include "mainwindow.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

class NoCredentials : public CredentialStore
{
public:
    Result read(const QString &, QString *, QString *) override { return Result::NotFound; }
    Result write(const QString &, const QString &, QString *) override { return Result::Ok; }
    Result remove(const QString &, QString *) override { return Result::Ok; }
};

// Answers every HTTP request with 200 and "[]".
class Responder : public QTcpServer
{
public:
    Responder()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer] {
                    buffer->append(socket->readAll());
                    for (;;) {
                        const int end = buffer->indexOf("\r\n\r\n");
                        if (end < 0)
                            return;
                        int length = 0;
                        const QList<QByteArray> lines = buffer->left(end).split('\n');
                        for (const QByteArray &line : lines)
                            if (line.toLower().startsWith("content-length:"))
                                length = line.mid(15).trimmed().toInt();
                        if (buffer->size() < end + 4 + length)
                            return;
                        buffer->remove(0, end + 4 + length);
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                      "Content-Length: 2\r\n\r\n[]");
                    }
                });
            }
        });
    }

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
};

// Runs the event loop until nothing is left to do: posted events, the
// zero timers of the views' delayed layouts, the repaints.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// A shown main window talking to `server`, its settings in `dir`, signed
// in as "operator" (no tree yet).
inline std::unique_ptr<MainWindow> benchWindow(const QString &server, const QTemporaryDir &dir,
                                               CredentialStore *credentials)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    {
        QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
        settings.setValue(QStringLiteral("MainWindow/servAddr"), server);
    }
    MainWindow::Options options;
    options.listenAddress = QHostAddress::LocalHost;
    options.listenPort = 0;
    options.credentials = credentials;
    auto window = std::make_unique<MainWindow>(options);
    window->show();
    settle();
    window->sltSetLoginName(QStringLiteral("operator"));
    settle();
    return window;
}
