// Tree load and status poll of the main window on a generated network:
// N devices in 50 site folders, 20 % digital gateways, 10 % SFP converters,
// 20 % XOL rev. 2, 20 % XOL rev. 3 and 30 % ping hosts. It prints first
// the size of each kind of page object and the heap such a page takes
// while it was never shown, then for each N the time from the
// tree reply's arrival to an idle event loop, the time to handle one
// status reply in which a tenth of the devices change, the resident memory
// after the load and after opening one page of each kind, and the time of
// each first opening. Then the shapes a service sends once other
// operators have changed the network since this client's load: status
// replies that also name 100 and 1,000 device ids the tree does not hold,
// and a tree with 1,000 more nodes whose folder or previous sibling is not
// in the reply; and one folder of N ping hosts whose "preceding" chain the
// reply lists in order and in reverse. Last, what the diagnostic log gets
// from one status reply with every log switch on (-DA) while a tenth of
// the devices has no connection.
//
//   bench_treeload [N ...]        default: 100 1000 5000
//
// Every N runs in a fresh main window; the REST service is a small local
// responder on 127.0.0.1 that answers "[]" to every request.

#include "credentialstore.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "c_rest.h"
#include "devicetab.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewaylist.h"
#include "mainwindow.h"
#include "messagehandler.h"
#include "clientlog.h"
#include "objrest.h"
#include "pingform.h"
#include "xolform.h"

#include "../benchutil.h"
#include "../benchwindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int PagesMeasured = 1000;

// The heap a device page of `type` takes while it was never shown: the
// mean over PagesMeasured pages made as the tree load makes them.
double heapPerPage(quint8 type)
{
    c_rest rest;
    std::vector<std::unique_ptr<GatewayDesc>> descs;
    for (int i = 0; i < PagesMeasured; ++i) {
        descs.push_back(std::make_unique<GatewayDesc>());
        descs.back()->type = type;
        descs.back()->device_id = i + 1;
    }
    std::vector<BaseDevice *> pages;
    pages.reserve(PagesMeasured);
    const size_t before = heapInUse();
    for (auto &d : descs)
        pages.push_back(DevicePages::create(d.get(), &rest));
    const size_t after = heapInUse();
    for (BaseDevice *page : pages)
        delete page;
    return double(after - before) / PagesMeasured;
}

struct Node {
    int treeId;
    quint8 type;
    int deviceId;
};

quint8 deviceType(int i)
{
    // Per ten devices: 2 gateways, 1 SFP, 2 XOL rev. 2, 2 XOL rev. 3, 3 ping hosts.
    static const quint8 mix[10] = {DeviceTypeGateway, DeviceTypeGateway, DeviceTypeSfp,
                                   DeviceTypeXol2,    DeviceTypeXol2,    DeviceTypeXol3,
                                   DeviceTypeXol3,    DeviceTypePing,    DeviceTypePing,
                                   DeviceTypePing};
    return mix[i % 10];
}

QJsonObject pingNode(int treeId, int parent, int preceding, int deviceId)
{
    QJsonObject device;
    device.insert(QStringLiteral("device_id"), deviceId);
    device.insert(QStringLiteral("ipaddr"), QStringLiteral("192.168.%1.%2").arg(deviceId / 256 % 256).arg(deviceId % 256));
    device.insert(QStringLiteral("descrpt"), QStringLiteral("host %1").arg(deviceId));
    device.insert(QStringLiteral("stop_comm"), 1);
    device.insert(QStringLiteral("dev_role"), int(DeviceRoleConfig | DeviceRoleManage | DeviceRoleView));
    QJsonObject node;
    node.insert(QStringLiteral("tree_id"), treeId);
    node.insert(QStringLiteral("name"), QStringLiteral("host-%1").arg(treeId));
    node.insert(QStringLiteral("type"), int(DeviceTypePing));
    node.insert(QStringLiteral("parent"), parent);
    node.insert(QStringLiteral("preceding"), preceding);
    node.insert(QStringLiteral("<device>"), device);
    return node;
}

QJsonObject topNode()
{
    QJsonObject root;
    root.insert(QStringLiteral("tree_id"), 1);
    root.insert(QStringLiteral("name"), QStringLiteral("Network"));
    root.insert(QStringLiteral("type"), int(DeviceTypeFolder));
    root.insert(QStringLiteral("parent"), 0);
    root.insert(QStringLiteral("preceding"), 0);
    return root;
}

QByteArray replyOf(const QJsonArray &array)
{
    QJsonObject reply;
    reply.insert(QStringLiteral("userId"), 2);
    reply.insert(QStringLiteral("array"), array);
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// The generated network, with `unplaced` more ping hosts at its end: the
// even ones in folders the reply does not hold, the odd ones after
// siblings it does not hold (tree ids from 900,000 on name nothing).
QByteArray treeReply(int count, std::vector<Node> *devices, int unplaced = 0)
{
    const int folders = 50;
    QJsonArray array;
    array.append(topNode());
    for (int f = 0; f < folders; ++f) {
        QJsonObject folder;
        folder.insert(QStringLiteral("tree_id"), 2 + f);
        folder.insert(QStringLiteral("name"), QStringLiteral("Site %1").arg(f + 1));
        folder.insert(QStringLiteral("type"), int(DeviceTypeFolder));
        folder.insert(QStringLiteral("parent"), 1);
        folder.insert(QStringLiteral("preceding"), f == 0 ? 0 : 1 + f);
        array.append(folder);
    }
    std::vector<int> lastInFolder(folders, 0);
    for (int i = 0; i < count; ++i) {
        const int treeId = 100 + i;
        const int folder = i % folders;
        const quint8 type = deviceType(i / folders + i % folders);
        QJsonObject device;
        device.insert(QStringLiteral("device_id"), 1000 + i);
        device.insert(QStringLiteral("ipaddr"),
                      QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg((i / 256) % 256).arg(i % 256));
        device.insert(QStringLiteral("descrpt"), QStringLiteral("device %1").arg(i));
        device.insert(QStringLiteral("stop_comm"), 1);
        device.insert(QStringLiteral("dev_role"), int(DeviceRoleConfig | DeviceRoleManage | DeviceRoleView));
        if (type == DeviceTypeGateway || type == DeviceTypeSfp)
            device.insert(QStringLiteral("admin_name"), QStringLiteral("admin"));
        QJsonObject node;
        node.insert(QStringLiteral("tree_id"), treeId);
        node.insert(QStringLiteral("name"), QStringLiteral("dev-%1").arg(i));
        node.insert(QStringLiteral("type"), int(type));
        node.insert(QStringLiteral("parent"), 2 + folder);
        node.insert(QStringLiteral("preceding"), lastInFolder[size_t(folder)]);
        node.insert(QStringLiteral("<device>"), device);
        lastInFolder[size_t(folder)] = treeId;
        array.append(node);
        devices->push_back({treeId, type, 1000 + i});
    }
    for (int i = 0; i < unplaced; ++i) {
        const int treeId = 100 + count + i;
        const bool noFolder = i % 2 == 0;
        array.append(pingNode(treeId, noFolder ? 900000 + i : 2 + i % folders,
                              noFolder ? 0 : 900000 + i, 1000 + count + i));
    }
    return replyOf(array);
}

// One folder of `count` ping hosts, each naming the one before it as its
// previous sibling, listed first to last or last to first.
QByteArray oneFolderReply(int count, bool reversed)
{
    QJsonArray array;
    array.append(topNode());
    QJsonObject folder = topNode();
    folder.insert(QStringLiteral("tree_id"), 2);
    folder.insert(QStringLiteral("name"), QStringLiteral("Hosts"));
    folder.insert(QStringLiteral("parent"), 1);
    array.append(folder);
    for (int k = 0; k < count; ++k) {
        const int i = reversed ? count - 1 - k : k;
        array.append(pingNode(100 + i, 2, i == 0 ? 0 : 99 + i, 1000 + i));
    }
    return replyOf(array);
}

// Status reply `round`: the tenth of the devices with i % 10 == round % 10
// changes between normal and no connection.
QByteArray statusReply(const std::vector<Node> &devices, std::vector<int> *states, int round,
                       int unknownIds = 0)
{
    QJsonArray array;
    // Devices added on the service since the load: ids the tree does not
    // hold, spread over the reply.
    const size_t every = unknownIds ? qMax<size_t>(1, devices.size() / size_t(unknownIds)) : 0;
    int unknown = 0;
    for (size_t i = 0; i < devices.size(); ++i) {
        int &state = (*states)[i];
        if (int(i % 10) == round % 10)
            state = state == DeviceStatusNormal ? DeviceStatusNoConnection : DeviceStatusNormal;
        QJsonObject element;
        element.insert(QStringLiteral("dev_id"), devices[i].deviceId);
        element.insert(QStringLiteral("status"), state);
        array.append(element);
        if (unknown < unknownIds && i % every == 0) {
            array.append(QJsonObject{{QStringLiteral("dev_id"), 5000000 + unknown},
                                     {QStringLiteral("status"), int(DeviceStatusNormal)}});
            ++unknown;
        }
    }
    for (; unknown < unknownIds; ++unknown)
        array.append(QJsonObject{{QStringLiteral("dev_id"), 5000000 + unknown},
                                 {QStringLiteral("status"), int(DeviceStatusNormal)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

double mib(qint64 bytes)
{
    return bytes / 1048576.0;
}

struct Cost {
    double ms;      // time passed
    double cpu;     // CPU time used
};

// A tree reply into a fresh main window: the time from the handler call to
// an idle event loop, and the rows the tree shows then.
Cost loadOnly(const QString &server, const QByteArray &body, int *rows)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(server, dir, &credentials);
    ObjREST tree;
    tree.body = body;
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    window->getRESTObj_devices(&tree);
    settle();
    const Cost cost{timer.nsecsElapsed() / 1e6, cpuMs() - cpu};
    *rows = 0;
    for (GatewayDesc *d : window->descriptors())
        if (d && d->item)
            ++*rows;
    window.reset();
    settle();
    return cost;
}

// The best of three status replies with `unknownIds` ids the tree does
// not hold.
Cost statusWithUnknownIds(MainWindow *window, const std::vector<Node> &devices,
                          std::vector<int> *states, int unknownIds)
{
    Cost best{1e12, 1e12};
    for (int round = 0; round < 3; ++round) {
        ObjREST status;
        status.body = statusReply(devices, states, round, unknownIds);
        QElapsedTimer timer;
        timer.start();
        const double cpu = cpuMs();
        window->getRESTStatusAll(&status);
        settle();
        best.ms = qMin(best.ms, timer.nsecsElapsed() / 1e6);
        best.cpu = qMin(best.cpu, cpuMs() - cpu);
    }
    return best;
}

void runOne(int count, const QString &server)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(server, dir, &credentials);

    std::vector<Node> devices;
    ObjREST tree;
    tree.body = treeReply(count, &devices);
    const qint64 rssBefore = residentBytes();

    QElapsedTimer timer;
    timer.start();
    const double loadCpu = cpuMs();
    window->getRESTObj_devices(&tree);
    settle();
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const double loadCpuMs = cpuMs() - loadCpu;
    const qint64 rssLoaded = residentBytes();

    // The requests the load sent (reference tables, event kinds, users)
    // are answered before the first poll, as they are in two seconds.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // Status replies: the first one sets every device, the others change a
    // tenth each. The best of the later rounds is one reply's cost.
    std::vector<int> states(devices.size(), DeviceStatusNormal);
    // One status reply handled to an idle event loop (round -1: no change).
    auto replyStates = [&](int round) {
        ObjREST status;
        status.body = statusReply(devices, &states, round);
        window->getRESTStatusAll(&status);
        settle();
    };
    replyStates(-1);
    double bestStatusMs = 1e12;
    double bestHandlerMs = 0;
    double sumStatusMs = 0;
    const int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        ObjREST status;
        status.body = statusReply(devices, &states, round);
        timer.restart();
        window->getRESTStatusAll(&status);
        const double handlerMs = timer.nsecsElapsed() / 1e6;
        settle();
        const double ms = timer.nsecsElapsed() / 1e6;
        if (ms < bestStatusMs) {
            bestStatusMs = ms;
            bestHandlerMs = handlerMs;
        }
        sumStatusMs += ms;
    }

    // One page of each kind, opened for the first time.
    struct Opened {
        const char *kind;
        double ms;
    };
    std::vector<Opened> opened;
    const std::pair<quint8, const char *> kinds[] = {{DeviceTypeGateway, "gateway"},
                                                     {DeviceTypeSfp, "SFP converter"},
                                                     {DeviceTypeXol2, "XOL rev. 2"},
                                                     {DeviceTypeXol3, "XOL rev. 3"},
                                                     {DeviceTypePing, "ping host"}};
    for (const auto &kind : kinds) {
        auto it = std::find_if(devices.begin(), devices.end(),
                               [&kind](const Node &n) { return n.type == kind.first; });
        if (it == devices.end())
            continue;
        GatewayDesc *desc = window->searchDesc(it->treeId);
        if (!desc)
            continue;
        timer.restart();
        window->deviceTab()->openTabDevice(desc, window->userId(), window->deviceRole());
        settle();
        opened.push_back({kind.second, timer.nsecsElapsed() / 1e6});
    }
    const qint64 rssOpened = residentBytes();
    const Cost unknown100 = statusWithUnknownIds(window.get(), devices, &states, 100);
    const Cost unknown1000 = statusWithUnknownIds(window.get(), devices, &states, 1000);

    // Replies with every log switch on (-DA): what the log gets while a
    // tenth of the devices has no connection (the same tenth each time).
    for (size_t i = 0; i < states.size(); ++i)
        states[i] = i / 10 % 10 == 0 ? DeviceStatusNoConnection : DeviceStatusNormal;   // all kinds alike
    replyStates(-1);
    qint64 loggedBytes = 0;
    int loggedLines = 0;
    const int loggedRounds = 3;
    {
        QTemporaryDir logDir;
        setLogDirectory(logDir.path());
        logSwitches.debug = logSwitches.warning = logSwitches.critical = logSwitches.fatal = true;
        setClientDebugLog(true);
        qInstallMessageHandler(messageHandler);
        for (int round = 0; round < loggedRounds; ++round)
            replyStates(-1);
        qInstallMessageHandler(dropMessages);
        setClientDebugLog(false);
        resetLogSwitches();
        setLogDirectory(QString());
        for (const QFileInfo &file : QDir(logDir.path()).entryInfoList(QDir::Files)) {
            QFile log(file.filePath());
            if (!log.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = log.readAll();
            loggedBytes += text.size();
            loggedLines += text.count('\n');
        }
    }

    std::printf("N = %d devices (%d nodes)\n", count, int(window->descriptors().size()));
    std::printf("  tree load, reply to idle:          %8.1f ms (CPU %.1f ms)\n", loadMs, loadCpuMs);
    std::printf("  one status reply (10 %% change):    %8.2f ms best (handler %.2f ms, then layout"
                " and paint), %.2f ms mean of %d\n",
                bestStatusMs, bestHandlerMs, sumStatusMs / rounds, rounds);
    std::printf("  -DA, a tenth without connection:   %8.0f lines, %.1f KiB a reply (%.2f MiB a minute at one"
                " reply every 2 s)\n",
                double(loggedLines) / loggedRounds, loggedBytes / 1024.0 / loggedRounds,
                mib(loggedBytes * 30 / loggedRounds));
    std::printf("  resident memory after load:        %8.1f MiB (load added %.1f MiB)\n",
                mib(rssLoaded), mib(rssLoaded - rssBefore));
    std::printf("  resident memory, one page of each: %8.1f MiB\n", mib(rssOpened));
    for (const Opened &o : opened)
        std::printf("  first opening, %-18s  %8.1f ms\n", (QByteArray(o.kind) + ':').constData(), o.ms);
    std::printf("  status reply + 100 unknown ids:    %8.2f ms best of 3 (CPU %.2f ms)\n", unknown100.ms,
                unknown100.cpu);
    std::printf("  status reply + 1,000 unknown ids:  %8.2f ms best of 3 (CPU %.2f ms)\n", unknown1000.ms,
                unknown1000.cpu);
    std::fflush(stdout);

    window.reset();
    settle();

    // The other shapes, each into a fresh window.
    std::vector<Node> ignored;
    int rows = 0;
    const Cost unplaced = loadOnly(server, treeReply(count, &ignored, 1000), &rows);
    std::printf("  tree load + 1,000 unplaced nodes:  %8.1f ms (CPU %.1f ms, %d rows)\n", unplaced.ms,
                unplaced.cpu, rows);
    std::fflush(stdout);
    const Cost inOrder = loadOnly(server, oneFolderReply(count, false), &rows);
    std::printf("  one folder of N, in order:         %8.1f ms (CPU %.1f ms, %d rows)\n", inOrder.ms, inOrder.cpu,
                rows);
    std::fflush(stdout);
    const Cost reversed = loadOnly(server, oneFolderReply(count, true), &rows);
    std::printf("  one folder of N, reversed:         %8.1f ms (CPU %.1f ms, %d rows)\n", reversed.ms,
                reversed.cpu, rows);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);

    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        bool ok = false;
        const int n = QByteArray(argv[i]).toInt(&ok);
        if (!ok || n < 1) {
            std::fprintf(stderr, "usage: %s [N ...]   (N >= 1 devices)\n", argv[0]);
            return 2;
        }
        sizes.push_back(n);
    }
    if (sizes.empty())
        sizes = {100, 1000, 5000};

    // What a page object holds before its form is built (its widgets and
    // their private data come on first show), and what such a page costs
    // in all on the heap: the object with what it allocates at once.
    std::printf("page objects: gateway %zu bytes, XOL %zu bytes, ping host %zu bytes\n", sizeof(gatewayForm),
                sizeof(XolForm), sizeof(PingForm));
    std::printf("heap per page never shown (mean of %d): gateway %.0f bytes, XOL %.0f bytes, ping host %.0f bytes\n",
                PagesMeasured, heapPerPage(DeviceTypeGateway), heapPerPage(DeviceTypeXol3),
                heapPerPage(DeviceTypePing));

    Responder responder;
    for (int n : sizes)
        runOne(n, responder.url());
    return 0;
}
