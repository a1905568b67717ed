#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QtGlobal>

// The reference tables of the gateway subscribers: six maps from a
// numeric id to a text, each kept in ascending id order. The program-wide
// instance fills the first four (codecs, fax modes, DTMF modes, V5.2
// CIDs); the instance of a gateway page fills the last two (its V5.2
// interfaces and dial plans). A new instance has six empty maps.
class GatewayRefTables
{
public:
    using Table = QMap<qint32, QString>;

    GatewayRefTables();

    // The text shown for a dial plan or V5.2 interface id below 0.
    static QString notSet() { return QCoreApplication::translate("GatewayRefTables", "not set"); }
    // The text shown for a number the service sent that could not be read.
    static QString unknown() { return QCoreApplication::translate("GatewayRefTables", "unknown"); }
    // The text of `id` in one map of `tables`; empty when there is no
    // instance or no such entry. The look-up never adds an entry.
    static QString textOf(const GatewayRefTables *tables, Table GatewayRefTables::*map, qint32 id)
    {
        return tables ? (tables->*map).value(id) : QString();
    }

    Table codecs;           // "/api/allowedcodec": "allowed_codec_id" -> "codec"
    Table faxModes;         // "/api/faxmode": "fax_mode_id" -> "mode"
    Table dtmfModes;        // "/api/dtfmmode": "dtmf_mode_id" -> "mode"
    Table v52Cids;          // "/api/v52cid": "v52cid_id" -> "cid"
    Table v52Interfaces;    // per gateway: "id" -> "interf"
    Table dialPlans;        // per gateway: "id" -> "own_dialp"
};
