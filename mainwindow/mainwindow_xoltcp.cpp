// Older XOL controllers over TCP, the main window's side: every accepted
// connection is a light connection object that asks the controller who it
// is; once a valid INFO reply has come, the connection goes to the page
// that already serves that controller, or the controller joins the tree
// with a page of its own. A connection that does not identify itself in
// time is closed, and only so many may wait at once: idle or hostile peers
// cost a socket and a few bytes each, never a page.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "xolform.h"
#include "xolinfo.h"
#include "xollink.h"

#include <QDebug>
#include <QSet>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QTreeWidgetItem>

MainWindow::LegacyXols::~LegacyXols()
{
    qDeleteAll(unidentified);
    qDeleteAll(listedInfos);
}

void MainWindow::acceptXolConnection(QTcpSocket *socket)
{
    if (!socket)
        return;
    qCDebug(lcXolClient) << "newConnection" << "acceptConnection" << socket->peerAddress().toString()
             << socket->peerPort();
    if (m_legacyXols.unidentified.size() >= xolUnidentifiedCap) {
        qWarning() << "newConnection" << "refused: already" << m_legacyXols.unidentified.size()
                   << "connections wait for their identity";
        socket->abort();
        socket->deleteLater();
        return;
    }
    releaseUnusedXolInfos();

    auto *link = new XolLink(socket, xolIdentifyTimeoutMs, this);
    link->treeId = treeIdCounter++;
    m_legacyXols.unidentified.append(link);
    connect(link, &XolLink::identified, this, &MainWindow::xolIdentified);
    connect(link, &XolLink::ended, this, &MainWindow::xolLinkEnded);
    link->start();
}

void MainWindow::xolIdentified(XolLink *link)
{
    if (!link || !m_legacyXols.unidentified.contains(link))
        return;
    const qint32 id32 = link->ident32();
    const quint16 id16 = link->ident16();

    // (0, 0) is no identity and matches nothing.
    XolForm *known = nullptr;
    if (id32 != 0 || id16 != 0) {
        for (GatewayDesc *d : gatList) {
            if (d->type != DeviceTypeXol2 && d->type != DeviceTypeXol3)
                continue;
            if (d->ident32 != id32 || d->ident16 != id16)
                continue;
            known = qobject_cast<XolForm *>(d->form);
            if (known)
                break;
        }
    }

    XolForm *page = known;
    if (known)
        qCDebug(lcXolClient) << "newFormReceive" << "find exist XOL" << known->deviceName();
    else
        page = addIdentifiedXol(link);

    // From now on only the page reads the connection.
    const QByteArray unread = link->takeUnread();
    QTcpSocket *socket = link->takeSocket();
    discardXolLink(link);
    if (socket)
        page->setTcpConnection(socket, unread);
    if (known)
        known->removeStatSetTabs();
}

XolForm *MainWindow::addIdentifiedXol(XolLink *link)
{
    auto *desc = new GatewayDesc;
    desc->type = DeviceTypeXol2;
    desc->tree_id = link->treeId;
    desc->xol_info = new XolInfo;
    desc->ident32 = link->ident32();
    desc->ident16 = link->ident16();
    desc->name = link->name();
    m_legacyXols.listedInfos.append(desc->xol_info);
    qCDebug(lcXolClient) << "newFormReceive" << "Create new XOL" << desc->name << desc->ident32 << desc->ident16;

    auto *page = new XolForm(desc, &m_rest, nullptr);
    page->applySettings(m_settingDialog);
    desc->form = page;
    page->savedPos = pos();
    page->tcpIdent32 = desc->ident32;
    page->tcpIdent16 = desc->ident16;
    page->setDeviceDesc(desc);
    connectFormAlarms(page);
    // The service grants no role on a controller it does not know; without
    // one the page could never be opened. Its page only shows what the
    // controller reports.
    if (page->dev_role == DeviceRoleNone)
        page->dev_role = DeviceRoleView;
    const ProgramSettings &s = m_settingDialog->settings();
    page->pollInterval = BaseDevice::chosenInterval(s, s.xolInterval);
    mnItem = rootItem;
    addItm(desc);
    if (desc->item) {
        ui->treeWidget->setCurrentItem(desc->item);
        ui->treeWidget->resizeColumnToContents(0);
    }
    appendDesc(desc);
    page->removeStatSetTabs();
    page->showDevIP();
    page->clearWaitReply();
    return page;
}

void MainWindow::xolLinkEnded(XolLink *link)
{
    if (m_legacyXols.unidentified.contains(link))
        discardXolLink(link);
}

void MainWindow::discardXolLink(XolLink *link)
{
    // The link is still handling its own signal: it goes once that is over.
    m_legacyXols.unidentified.removeOne(link);
    link->deleteLater();
}

void MainWindow::releaseUnusedXolInfos()
{
    QSet<const XolInfo *> used;
    for (const GatewayDesc *d : gatList)
        if (d->xol_info)
            used.insert(d->xol_info);
    for (auto it = m_legacyXols.listedInfos.begin(); it != m_legacyXols.listedInfos.end();) {
        if (used.contains(*it)) {
            ++it;
        } else {
            delete *it;
            it = m_legacyXols.listedInfos.erase(it);
        }
    }
}
