#include "mainwindowfixture.h"

#include <QHostAddress>
#include <QSettings>

MainWindowFixture::MainWindowFixture()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

MainWindowFixture::~MainWindowFixture()
{
    destroy();
}

MainWindow &MainWindowFixture::create()
{
    destroy();
    MainWindow::Options options;
    options.listenAddress = QHostAddress::LocalHost;
    options.listenPort = 0;
    options.credentials = &m_credentials;
    m_window = std::make_unique<MainWindow>(options);
    return *m_window;
}

void MainWindowFixture::destroy()
{
    m_window.reset();
}
