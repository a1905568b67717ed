// One long text of the service: `rows` x 10 characters (10 KB to 1 MB at
// the default sizes) in a gateway parameter, a PCM link name, and a tree
// node's name and description followed by the status replies that repeat
// its state. Each is shown bounded: the time must not grow with the text.

#include "pagereply.h"
#include "benchtree.h"

#include "devicecodes.h"
#include "gatewayform.h"
#include "mainwindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>

namespace {

QString longText(int rows)
{
    return QString(rows * 10, QLatin1Char('x'));
}

double gatewayReply(const QJsonObject &reply, void (gatewayForm::*handler)(ObjREST *))
{
    return shownPageReply<gatewayForm>(DeviceTypeGateway, QJsonDocument(reply),
                                       [handler](gatewayForm &page, ObjREST &request) { (page.*handler)(&request); });
}

// A tree whose one gateway has the long name and description, shown; the
// time of three status replies that give it a state with a tool tip.
double statusAfterLongName(int rows)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(benchServerUrl(), dir, &credentials);
    QJsonDocument tree = QJsonDocument::fromJson(deviceTreeReply({DeviceTypeGateway}, "gw-"));
    QJsonObject root = tree.object();
    QJsonArray array = root.value(QStringLiteral("array")).toArray();
    QJsonObject gateway = array.at(1).toObject();
    QJsonObject device = gateway.value(QStringLiteral("<device>")).toObject();
    gateway.insert(QStringLiteral("name"), longText(rows));
    device.insert(QStringLiteral("descrpt"), longText(rows));
    gateway.insert(QStringLiteral("<device>"), device);
    array.replace(1, gateway);
    root.insert(QStringLiteral("array"), array);
    feed(window.get(), &MainWindow::getRESTObj_devices, QJsonDocument(root).toJson(QJsonDocument::Compact));
    settle();

    const QByteArray status = QJsonDocument(QJsonArray{QJsonObject{
        {QStringLiteral("dev_id"), 1000}, {QStringLiteral("status"), int(DeviceStatusBadLogin)}}}).toJson();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i) {
        feed(window.get(), &MainWindow::getRESTStatusAll, status);
        settle();
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

REPLY_CASE("long text (rows x 10 chars): gateway cpu_load", [](int rows) {
    return gatewayReply(QJsonObject{{"cpu_load", longText(rows)}}, &gatewayForm::getRESTdevparams);
});
REPLY_CASE("long text (rows x 10 chars): gateway PCM link name", [](int rows) {
    return gatewayReply(QJsonObject{{"link_name", QJsonArray{longText(rows)}}}, &gatewayForm::getRESTtdmlname);
});
REPLY_CASE("long text (rows x 10 chars): tree name and description, three status replies", statusAfterLongName);
