#pragma once

#include "mainwindow.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "memorycredentialstore.h"

#include <QTemporaryDir>
#include <memory>

// A main window as the tests need it: settings in a private folder, the
// SMTP password in memory, the TCP server on a free loopback port.
class MainWindowFixture
{
public:
    MainWindowFixture();
    ~MainWindowFixture();

    // Builds (or rebuilds) the window on the current settings store.
    MainWindow &create();
    // Answers the window's question for a sound output (made by the next
    // create()); null asks the audio back end.
    std::function<bool()> soundOutput;
    // When set, the next create() hands the window no credential store:
    // it builds the platform's, as the program does.
    bool platformCredentials = false;
    // Points the client at a fake REST service on loopback, which answers
    // "[]" to every GET and {"status":"ok"} to anything else unless a test
    // routes it. Call before create().
    FakeRestServer &useFakeServer();
    FakeRestServer *server() const { return m_server.get(); }
    // Marks the window logged in (as a successful login does) and hands it
    // the tree reply; true when the tree got its top row.
    bool loadTree(const QByteArray &reply);
    void destroy();
    MainWindow *window() const { return m_window.get(); }
    MemoryCredentialStore &credentials() { return m_credentials; }
    QString settingsPath() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    DialogScript m_fallbackDialogs;
    MemoryCredentialStore m_credentials;
    std::unique_ptr<FakeRestServer> m_server;
    std::unique_ptr<MainWindow> m_window;
};

// A click on a row of the window's tree, as the tree delivers it: the row
// becomes the tree's current row, then the window hears of the click.
void clickRow(MainWindow &window, QTreeWidgetItem *row);
