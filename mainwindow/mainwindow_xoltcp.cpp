// Older XOL controllers over TCP, the main window's side: every accepted
// connection gets a descriptor and an XOL page that asks the controller
// who it is; once it has answered, the connection goes to the page that
// already serves that controller, or the controller joins the tree.

#include "mainwindow.h"
#include "ui_MainWindow.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QDebug>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

void destroyXolDescriptor(GatewayDesc *desc)
{
    if (!desc)
        return;
    if (BaseDevice *page = desc->form) {
        page->removeObjRest();
        desc->form = nullptr;
        delete page;
    }
    delete desc->xol_info;
    delete desc;
}

} // namespace

MainWindow::LegacyXols::~LegacyXols()
{
    for (GatewayDesc *desc : qAsConst(unlisted))
        destroyXolDescriptor(desc);
    qDeleteAll(listedInfos);
}

void MainWindow::acceptXolConnection(QTcpSocket *socket)
{
    if (!socket)
        return;
    qDebug() << "newConnection" << "acceptConnection" << socket->peerAddress().toString()
             << socket->peerPort();
    releaseUnusedXolInfos();

    auto *desc = new GatewayDesc;
    desc->type = DeviceTypeXol2;
    desc->tree_id = treeIdCounter++;
    desc->xol_info = new XolInfo;

    auto *page = new XolForm(desc, &m_rest, nullptr);
    page->applySettings(m_settingDialog);
    desc->form = page;
    page->savedPos = pos();
    m_legacyXols.unlisted.append(desc);

    connect(page, &XolForm::infoReady, this, &MainWindow::newFormReceive);
    // Until the controller is identified, a broken connection only takes
    // the unlisted page and descriptor away.
    connect(page, &BaseDevice::enableAlarm, this, &MainWindow::unlistedXolLost);
    page->setTcpConnection(socket);
}

void MainWindow::newFormReceive(XolForm *page)
{
    if (!page)
        return;
    disconnect(page, &XolForm::infoReady, this, &MainWindow::newFormReceive);
    GatewayDesc *own = page->desc;
    if (!own || !m_legacyXols.unlisted.contains(own)) {
        qWarning() << "newFormReceive" << "report of a page that is not waiting for its identity";
        return;
    }
    disconnect(page, &BaseDevice::enableAlarm, this, &MainWindow::unlistedXolLost);

    // (0, 0) is no identity and matches nothing.
    XolForm *known = nullptr;
    if (page->tcpIdent32 != 0 || page->tcpIdent16 != 0) {
        for (GatewayDesc *d : gatList) {
            if (d == own || (d->type != DeviceTypeXol2 && d->type != DeviceTypeXol3))
                continue;
            if (d->ident32 != page->tcpIdent32 || d->ident16 != page->tcpIdent16)
                continue;
            known = qobject_cast<XolForm *>(d->form);
            if (known)
                break;
        }
    }

    if (known) {
        qDebug() << "newFormReceive" << "find exist XOL" << known->deviceName();
        // From now on only the known page reads the connection.
        if (QTcpSocket *socket = page->takeTcpConnection())
            known->setTcpConnection(socket);
        known->removeStatSetTabs();
        discardUnlistedXol(own);
        return;
    }

    qDebug() << "newFormReceive" << "Create new XOL" << own->name << page->tcpIdent32 << page->tcpIdent16;
    m_legacyXols.unlisted.removeOne(own);
    m_legacyXols.listedInfos.append(own->xol_info);
    connectFormAlarms(page);
    // The service grants no role on a controller it does not know; without
    // one the page could never be opened. Its page only shows what the
    // controller reports.
    if (page->dev_role == DeviceRoleNone)
        page->dev_role = DeviceRoleView;
    const ProgramSettings &s = m_settingDialog->settings();
    page->pollInterval = BaseDevice::chosenInterval(s, s.xolInterval);
    mnItem = rootItem;
    addItm(own);
    if (own->item) {
        ui->treeWidget->setCurrentItem(own->item);
        ui->treeWidget->resizeColumnToContents(0);
    }
    appendDesc(own);
    page->removeStatSetTabs();
    page->showDevIP();
    page->clearWaitReply();
}

void MainWindow::unlistedXolLost(GatewayDesc *desc)
{
    if (!m_legacyXols.unlisted.contains(desc))
        return;
    qDebug() << "unlistedXolLost" << "connection closed before the controller reported its identity";
    discardUnlistedXol(desc);
}

void MainWindow::discardUnlistedXol(GatewayDesc *desc)
{
    // The page is still handling its own signal: it goes once that is over.
    QTimer::singleShot(0, this, [this, desc] {
        if (m_legacyXols.unlisted.removeOne(desc))
            destroyXolDescriptor(desc);
    });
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
