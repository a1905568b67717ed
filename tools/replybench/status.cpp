// Status replies with 100,000 entries: all for one device, and all for
// ids the tree does not hold.

#include "replybench.h"

#include "devicecodes.h"
#include "mainwindow.h"
#include "objrest.h"

#include "../benchwindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A folder with a gateway (device 1000), an XOL rev. 2 (1001) and a ping
// host (1002).
QByteArray smallTree()
{
    QJsonArray array;
    QJsonObject root{{QStringLiteral("tree_id"), 1},
                     {QStringLiteral("name"), QStringLiteral("Network")},
                     {QStringLiteral("type"), int(DeviceTypeFolder)},
                     {QStringLiteral("parent"), 0},
                     {QStringLiteral("preceding"), 0}};
    array.append(root);
    const quint8 types[] = {DeviceTypeGateway, DeviceTypeXol2, DeviceTypePing};
    for (int i = 0; i < 3; ++i) {
        QJsonObject device{{QStringLiteral("device_id"), 1000 + i},
                           {QStringLiteral("ipaddr"), QStringLiteral("10.0.0.%1").arg(i + 1)},
                           {QStringLiteral("descrpt"), QStringLiteral("device %1").arg(i)},
                           {QStringLiteral("stop_comm"), 1},
                           {QStringLiteral("dev_role"),
                            int(DeviceRoleConfig | DeviceRoleManage | DeviceRoleView)}};
        if (types[i] == DeviceTypeGateway)
            device.insert(QStringLiteral("admin_name"), QStringLiteral("admin"));
        QJsonObject node{{QStringLiteral("tree_id"), 10 + i},
                         {QStringLiteral("name"), QStringLiteral("dev-%1").arg(i)},
                         {QStringLiteral("type"), int(types[i])},
                         {QStringLiteral("parent"), 1},
                         {QStringLiteral("preceding"), i == 0 ? 0 : 9 + i},
                         {QStringLiteral("<device>"), device}};
        array.append(node);
    }
    QJsonObject reply{{QStringLiteral("userId"), 2}, {QStringLiteral("array"), array}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

double statusReply(int rows, int firstId, int idStep)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(benchServerUrl(), dir, &credentials);
    ObjREST tree;
    tree.body = smallTree();
    window->getRESTObj_devices(&tree);
    settle();

    QJsonArray array;
    for (int i = 0; i < rows; ++i) {
        const int status = i % 2 ? DeviceStatusNormal : DeviceStatusNoConnection;
        array.append(QJsonObject{{QStringLiteral("dev_id"), firstId + (i * idStep)},
                                 {QStringLiteral("status"), status}});
    }
    ObjREST status;
    status.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    QElapsedTimer timer;
    timer.start();
    window->getRESTStatusAll(&status);
    settle();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

REPLY_CASE("status: every entry for one gateway", [](int rows) { return statusReply(rows, 1000, 0); });
REPLY_CASE("status: every entry for an unknown id", [](int rows) { return statusReply(rows, 5000, 1); });
