#pragma once

#include <QHostAddress>
#include <QStringList>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// The object names of a tab widget's pages, in their order.
inline QStringList pageNames(const QTabWidget *tabs)
{
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->widget(i)->objectName();
    return names;
}

// The INFO reply of an older XOL controller: its identity and its name,
// the name ended by a zero byte unless `terminated` is false.
inline QByteArray infoFrame(qint32 id32, quint16 id16, const QByteArray &name, bool terminated = true)
{
    QByteArray f("\xFE\x10", 2);
    for (int i = 0; i < 4; ++i)
        f.append(char((quint32(id32) >> (8 * i)) & 0xFF));
    f.append(char(id16 & 0xFF)).append(char(id16 >> 8));
    f += name;
    if (terminated)
        f.append('\0');
    return f;
}

// A controller of the older revision on the other end of a loopback
// connection: the page gets the server's side of it.
struct Link
{
    QTcpServer server;
    QTcpSocket controller;
    QTcpSocket *pageSide = nullptr;

    bool open()
    {
        if (!server.listen(QHostAddress::LocalHost, 0))
            return false;
        controller.connectToHost(QHostAddress::LocalHost, server.serverPort());
        if (!server.waitForNewConnection(5000))
            return false;
        pageSide = server.nextPendingConnection();
        return pageSide && controller.waitForConnected(5000);
    }

    // Everything the controller received until `count` bytes are there.
    QByteArray receive(int count)
    {
        QByteArray got;
        const bool complete = QTest::qWaitFor([&] {
            got += controller.readAll();
            return got.size() >= count;
        }, 5000);
        if (!complete)
            qWarning() << "receive: only" << got.size() << "of" << count << "bytes";
        return got;
    }

    // Everything the page side has written by now that the controller has
    // not read: a marker written after it on the page's socket arrives
    // after all of it, so an empty result means the page sent nothing.
    QByteArray sentByPage()
    {
        const QByteArray marker("\x7f<end of what the page sent>\x7f");
        pageSide->write(marker);
        QByteArray got;
        const bool complete = QTest::qWaitFor([&] {
            got += controller.readAll();
            return got.endsWith(marker);
        }, 5000);
        if (!complete) {
            qWarning() << "sentByPage: the marker did not come back";
            return got + QByteArray("<incomplete>");
        }
        got.chop(marker.size());
        return got;
    }
};
