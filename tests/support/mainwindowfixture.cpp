/*
 * Builds a main window on a throwaway settings store, optionally pointed at a fake REST service,
 * and feeds it a tree without a login exchange. The constructor redirects the settings first,
 * useFakeServer writes the service's address into them, and create builds the window afterwards.
 * loadTree and clickRow then call the window's own handlers directly, so neither needs a request
 * or a mouse event.
 */
#include "mainwindowfixture.h"

#include "constants.h"
#include "ui_MainWindow.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

MainWindowFixture::MainWindowFixture()
{
    // setPath works for the whole process and only on QSettings objects made afterwards, so it
    // must run before anything opens the store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

MainWindowFixture::~MainWindowFixture()
{
    destroy();
    m_server.reset();
}

MainWindow &MainWindowFixture::create()
{
    // Without this, make_unique would construct the second window while the first was still alive.
    destroy();
    MainWindow::Options options;
    options.listenAddress = QHostAddress::LocalHost;
    options.listenPort = 0;
    options.credentials = platformCredentials ? nullptr : &m_credentials;
    options.soundOutput = soundOutput;
    m_window = std::make_unique<MainWindow>(options);
    return *m_window;
}

void MainWindowFixture::destroy()
{
    m_window.reset();
}

FakeRestServer &MainWindowFixture::useFakeServer()
{
    c_rest::resetGetAllowance();
    m_server = std::make_unique<FakeRestServer>();
    m_server->listen();
    m_server->setFallback([](const FakeRestServer::Request &r) {
        FakeRestServer::Response resp;
        // Reads and the history's log queries get an empty list, writes "ok".
        const bool list = r.method == QLatin1String("GET") || r.path.startsWith(QLatin1String("/api/log/"));
        resp.body = list ? "[]" : "{\"status\":\"ok\"}";
        // A stored object change names the object and its type, as the
        // service's does.
        if (r.method == QLatin1String("PUT") && r.path.startsWith(Rest::PathObjects + QLatin1Char('/'))) {
            // A body with tree_id 3 and type 5 is answered with status "ok", tree_id 3 and type 5.
            // A field missing from the request is missing from the reply too, since inserting an
            // undefined value adds no key.
            const QJsonObject sent = QJsonDocument::fromJson(r.body).object();
            resp.body = QJsonDocument(QJsonObject{{"status", "ok"},
                                                  {"tree_id", sent.value(QStringLiteral("tree_id"))},
                                                  {"type", sent.value(QStringLiteral("type"))}})
                            .toJson();
        }
        return resp;
    });
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    settings.setValue(QStringLiteral("MainWindow/servAddr"), m_server->baseUrl());
    return *m_server;
}

bool MainWindowFixture::loadTree(const QByteArray &reply)
{
    if (!m_window)
        return false;
    m_window->sltSetLoginName(QStringLiteral("operator"));
    ObjREST request;
    request.body = reply;
    m_window->getRESTObj_devices(&request);
    return m_window->rootTreeItem() != nullptr;
}

void clickRow(MainWindow &window, QTreeWidgetItem *row)
{
    window.form()->treeWidget->setCurrentItem(row);
    window.respItemEnter(row);
}
