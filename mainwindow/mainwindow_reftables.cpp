// The program-wide gateway reference tables: codecs, fax modes, DTMF modes
// and V5.2 CIDs, loaded after the tree in a chain of four GETs.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "constants.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "gatewaydesc.h"
#include "gatewayreftables.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fills one table from a reply array; the last element with an id wins.
void fillTable(GatewayRefTables::Table &table, const QByteArray &body, const char *idKey,
               const char *textKey)
{
    table.clear();
    const QJsonArray array = QJsonDocument::fromJson(body).array();
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        const qint32 id = o.value(QLatin1String(idKey)).toInt();
        const QString text = o.value(QLatin1String(textKey)).toString();
        qCDebug(lcXolClient) << "id:" << id << "text:" << text;
        table.insert(id, text);
    }
}

} // namespace

void MainWindow::releaseRefTables()
{
    delete constTables;
    constTables = nullptr;
    constTablesReady = nullptr;
}

void MainWindow::getRESTallowedcodec(ObjREST *request)
{
    if (!constTables)
        return;
    fillTable(constTables->codecs, request->body, "allowed_codec_id", "codec");
    m_rest.get(ObjREST::create(this, Rest::PathFaxMode, &MainWindow::getRESTfaxmode));
}

void MainWindow::getRESTfaxmode(ObjREST *request)
{
    if (!constTables)
        return;
    fillTable(constTables->faxModes, request->body, "fax_mode_id", "mode");
    m_rest.get(ObjREST::create(this, Rest::PathDtmfMode, &MainWindow::getRESTdtmfmode));
}

void MainWindow::getRESTdtmfmode(ObjREST *request)
{
    if (!constTables)
        return;
    fillTable(constTables->dtmfModes, request->body, "dtmf_mode_id", "mode");
    m_rest.get(ObjREST::create(this, Rest::PathV52Cid, &MainWindow::getRESTv52cid));
}

void MainWindow::getRESTv52cid(ObjREST *request)
{
    if (!constTables)
        return;
    fillTable(constTables->v52Cids, request->body, "v52cid_id", "cid");
    for (GatewayDesc *d : gatList) {
        if (d && d->type == DeviceTypeGateway && d->form) {
            DevicePages::setConstTables(d->form, constTables);
            qCDebug(lcXolClient) << "add const table dev_id:" << d->device_id;
        }
    }
    constTablesReady = constTables;
    ui->actionReloadObjects->setEnabled(true);
    setActionEnable(true);
}
