// The device tabs' commands of the main window, the TCP acceptance of older
// XOL controllers, and the object editing commands.

#include "mainwindow.h"
#include "ui_MainWindow.h"

#include "basedevice.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "gatewaydesc.h"

#include <QDebug>
#include <QTcpSocket>
#include <QTreeWidgetItem>

void MainWindow::openTabDevice(GatewayDesc *desc)
{
    m_devTab->openTabDevice(desc, m_userId, m_devRole);
}

void MainWindow::sltMainOpenSubscr()
{
    mnItem = ui->treeWidget->currentItem();
    m_devTab->openSubscribers(searchDescByItem(mnItem));
}

void MainWindow::sltMainOpenRole()
{
    mnItem = ui->treeWidget->currentItem();
    m_devTab->openRoles(searchDescByItem(mnItem));
}

void MainWindow::newConnection()
{
    // Older XOL controllers are not accepted by this client yet: refuse
    // them cleanly instead of leaving them connected and unanswered.
    while (QTcpSocket *socket = m_tcpServer.nextPendingConnection()) {
        qDebug() << "newConnection" << socket->peerAddress().toString();
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

void MainWindow::addDevice()
{
}

void MainWindow::addNode_menu()
{
}

void MainWindow::configureDevice()
{
}

void MainWindow::removeDevice()
{
}
