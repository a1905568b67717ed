#pragma once

#include <QHostAddress>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

class BaseDevice;
class QTreeWidgetItem;
struct XolInfo;

// The descriptor of one tree node, object folder or device. The main
// window owns every descriptor in its list; pages, tabs and dialogs keep
// plain pointers to them.
struct GatewayDesc
{
    GatewayDesc();

    qint32 ident32 = 0;             // identity reported by a controller over TCP
    quint16 ident16 = 0;
    QString name;
    quint8 type = 0;                // DeviceType
    QTreeWidgetItem *item = nullptr;
    int tree_id = 0;
    int device_id = 0;
    QString admin_name;
    QString admin_passwd;
    GatewayDesc *parent = nullptr;
    GatewayDesc *next = nullptr;
    GatewayDesc *preceding = nullptr;
    GatewayDesc *first_child = nullptr;
    QHostAddress ip;
    BaseDevice *form = nullptr;
    quint8 polled = 1;
    int status = -1;                // DeviceStatus; none reported yet
    quint8 alarm = 0;
    int alarm_count = 0;
    QString descrpt;
    XolInfo *xol_info = nullptr;
    quint8 subs_open = 0;
    quint8 changed = 0;

    // An older XOL controller that registered over TCP: no object of the
    // REST service, which can neither edit nor delete it.
    bool registeredOverTcp() const { return xol_info != nullptr; }
    // A device without a device id (type 0 is a folder): one of the
    // service that has no device record, or a controller registered over
    // TCP. No device id names it, so none can be asked about or chosen.
    bool lacksDeviceId() const { return type != 0 && device_id <= 0; }
    // A device of the service without a device id: the tree named none
    // for it, or its device record is not made yet. It is shown and can be
    // deleted (as an object), but it answers to no device id, and nothing
    // is asked of the service about it by one.
    bool lacksDeviceRecord() const { return lacksDeviceId() && !registeredOverTcp(); }
};

// The names of the node's enclosing folders below the top node, outermost
// first, then its own name, joined by one backslash.
QString getLongName(const GatewayDesc *desc);

// The device id a JSON value of the service names: a whole number from 1
// to the largest int. Anything else (a fraction, a number out of range, 0,
// a text) names no device and gives 0.
int jsonDeviceId(const QJsonValue &value);

// The administrator credentials a new descriptor starts with: a setting
// of the program, not a literal of the code.
QString defaultDeviceAdminName();
QString defaultDeviceAdminPassword();
