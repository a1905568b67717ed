/*
 * Generates a device tree as compact JSON and passes reply bodies straight to a main window
 * handler, with no request sent. The tree is flat: one folder, then the devices as its children,
 * linked into an order by the id of the node before each. The bench cases feed it first, because
 * their later rows name devices by the ids assigned here.
 */
#include "benchtree.h"

#include "devicecodes.h"
#include "mainwindow.h"
#include "objrest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray deviceTreeReply(const std::vector<int> &types, const char *namePrefix)
{
    QJsonArray array;
    array.append(QJsonObject{{QStringLiteral("tree_id"), 1},
                             {QStringLiteral("name"), QStringLiteral("Network")},
                             {QStringLiteral("type"), int(DeviceTypeFolder)},
                             {QStringLiteral("parent"), 0},
                             {QStringLiteral("preceding"), 0}});
    for (int i = 0; i < int(types.size()); ++i) {
        const int type = types[size_t(i)];
        QJsonObject device{{QStringLiteral("device_id"), 1000 + i},
                           {QStringLiteral("ipaddr"), QStringLiteral("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1)},
                           {QStringLiteral("descrpt"), QStringLiteral("device %1").arg(i)},
                           {QStringLiteral("stop_comm"), 1},
                           {QStringLiteral("dev_role"),
                            int(DeviceRoleConfig | DeviceRoleManage | DeviceRoleView)}};
        if (type == DeviceTypeGateway || type == DeviceTypeSfp)
            device.insert(QStringLiteral("admin_name"), QStringLiteral("admin"));
        // The first device has no predecessor (0); each later one names the tree id before its
        // own, so index 3 has tree id 13 and preceding 12.
        array.append(QJsonObject{{QStringLiteral("tree_id"), 10 + i},
                                 {QStringLiteral("name"), QString::fromLatin1(namePrefix) + QString::number(i)},
                                 {QStringLiteral("type"), type},
                                 {QStringLiteral("parent"), 1},
                                 {QStringLiteral("preceding"), i == 0 ? 0 : 9 + i},
                                 {QStringLiteral("<device>"), device}});
    }
    QJsonObject reply{{QStringLiteral("userId"), 2}, {QStringLiteral("array"), array}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The request lives on the stack and ends with this call, so a handler must not keep the pointer.
// Only the body is set.
void feed(MainWindow *window, void (MainWindow::*handler)(ObjREST *), const QByteArray &body)
{
    ObjREST request;
    request.body = body;
    (window->*handler)(&request);
}
