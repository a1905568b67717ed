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
#include "jsonnumber.h"
#include "replylog.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fills one table from a reply array; the last element with an id wins.
// An element whose id cannot be read is left out (taken as 0 it would name
// a text for an id the service never gave), with one line for the reply.
// A reply that is no array (a refusal, an error object, a failed transfer)
// leaves the table as it is and returns false.
bool fillTable(GatewayRefTables::Table &table, const QByteArray &body, const char *idKey,
               const char *textKey)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isArray())
        return false;
    table.clear();
    const QJsonArray array = doc.array();
    int unread = 0;
    QString firstUnread;
    for (const QJsonValue &v : array) {
        const QJsonObject o = v.toObject();
        const QJsonValue idValue = o.value(QLatin1String(idKey));
        const std::optional<int> id = JsonNumber::toInt(idValue);
        if (!id) {
            if (unread++ == 0)
                firstUnread = jsonForLog(idValue);
            continue;
        }
        const QString text = o.value(QLatin1String(textKey)).toString();
        qCDebug(lcXolClient) << "id:" << *id << "text:" << text;
        table.insert(*id, text);
    }
    if (unread > 0) {
        qWarning().noquote() << "the gateway reference table" << idKey << "-" << unread
                             << "entries left out, their id cannot be read:" << firstUnread
                             << (unread > 1 ? QStringLiteral("and others") : QString());
    }
    return true;
}

} // namespace

void MainWindow::releaseRefTables()
{
    delete constTables;
    constTables = nullptr;
    constTablesReady = nullptr;
}

// A step of the chain: the table is filled from a good reply, and keeps what
// the last good reply of an earlier load gave when this one failed.
void MainWindow::takeRefTable(GatewayRefTables::Table GatewayRefTables::*table, const ObjREST *request,
                              const char *idKey, const char *textKey, const QString &what)
{
    // Tables of another service mean nothing here.
    if (m_lastRefTablesServer != m_rest.serverAddress()) {
        m_lastRefTables = GatewayRefTables();
        m_lastRefTablesServer = m_rest.serverAddress();
    }
    if (fillTable(constTables->*table, request->body, idKey, textKey)) {
        m_lastRefTables.*table = constTables->*table;
        return;
    }
    qWarning() << "the gateway reference table" << request->path() << "was not loaded;"
               << (m_lastRefTables.*table).size() << "entries of the last load are kept";
    constTables->*table = m_lastRefTables.*table;
    m_refTablesMissing << what;
}

void MainWindow::getRESTallowedcodec(ObjREST *request)
{
    if (!constTables)
        return;
    m_refTablesMissing.clear();
    takeRefTable(&GatewayRefTables::codecs, request, "allowed_codec_id", "codec", tr("codecs"));
    m_rest.get(ObjREST::create(this, Rest::PathFaxMode, &MainWindow::getRESTfaxmode));
}

void MainWindow::getRESTfaxmode(ObjREST *request)
{
    if (!constTables)
        return;
    takeRefTable(&GatewayRefTables::faxModes, request, "fax_mode_id", "mode", tr("fax modes"));
    m_rest.get(ObjREST::create(this, Rest::PathDtmfMode, &MainWindow::getRESTdtmfmode));
}

void MainWindow::getRESTdtmfmode(ObjREST *request)
{
    if (!constTables)
        return;
    takeRefTable(&GatewayRefTables::dtmfModes, request, "dtmf_mode_id", "mode", tr("DTMF modes"));
    m_rest.get(ObjREST::create(this, Rest::PathV52Cid, &MainWindow::getRESTv52cid));
}

void MainWindow::getRESTv52cid(ObjREST *request)
{
    if (!constTables)
        return;
    takeRefTable(&GatewayRefTables::v52Cids, request, "v52cid_id", "cid", tr("V5.2 CIDs"));
    for (GatewayDesc *d : gatList) {
        if (d && d->type == DeviceTypeGateway && d->form) {
            DevicePages::setConstTables(d->form, constTables);
            qCDebug(lcXolClient) << "add const table dev_id:" << d->device_id;
        }
    }
    constTablesReady = constTables;
    ui->actionReloadObjects->setEnabled(true);
    setActionEnable(true);
    if (!m_refTablesMissing.isEmpty()) {
        // One box for the whole chain; the next tree load (login, Reload)
        // asks for every table again.
        const QString missing = m_refTablesMissing.join(QStringLiteral(", "));
        m_refTablesMissing.clear();
        m_listErrors.tell(tr("The gateway reference tables could not be loaded: %1.\n"
                             "The subscriber lists keep what they showed before; "
                             "log in again or press Reload Objects to load them again.")
                              .arg(missing));
    }
}
