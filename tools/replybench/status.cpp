// Status replies with 100,000 entries: all for one device, and all for
// ids the tree does not hold.

#include "replybench.h"
#include "benchtree.h"

#include "devicecodes.h"
#include "mainwindow.h"
#include "objrest.h"

#include "../benchwindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A gateway (device 1000), an XOL rev. 2 (1001) and a ping host (1002).
QByteArray smallTree()
{
    return deviceTreeReply({DeviceTypeGateway, DeviceTypeXol2, DeviceTypePing}, "dev-");
}

double statusReply(int rows, int firstId, int idStep)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(benchServerUrl(), dir, &credentials);
    feed(window.get(), &MainWindow::getRESTObj_devices, smallTree());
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
