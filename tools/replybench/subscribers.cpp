// Subscriber replies of a gateway: the list into the open subscriber
// window (first load, and a reload with a sort and a filter in force), the
// registration refresh, registrations for ids the window does not hold,
// reference tables that fill the window's and the dialog's choices, and a
// list in which one subscriber's bound address is a long text.

#include "replybench.h"
#include "benchtree.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "mainwindow.h"
#include "objrest.h"
#include "sipsubscrib.h"
#include "ui_SIPSubscrib.h"

#include "../benchwindow.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

namespace {

QJsonObject subscriber(int id, int number, bool reg)
{
    const QString text = QString::number(number);
    return QJsonObject{{QStringLiteral("phones_id"), id},
                       {QStringLiteral("sub_number"), text},
                       {QStringLiteral("reg"), reg ? 1 : 0},
                       {QStringLiteral("dialplan"), id % 3 - 1},
                       {QStringLiteral("binded_ip"), QStringLiteral("10.%1.%2.%3").arg(id >> 16 & 255).arg(id >> 8 & 255).arg(id & 255)},
                       {QStringLiteral("reg_ip"), reg ? QStringLiteral("192.0.2.%1").arg(id % 250) : QString()},
                       {QStringLiteral("sip_port"), 5060 + id % 7},
                       {QStringLiteral("v52_interf"), id % 5 - 1},
                       {QStringLiteral("v52_port"), id % 32768},
                       {QStringLiteral("v52_cid"), 1 + id % 3},
                       {QStringLiteral("sip_name"), text},
                       {QStringLiteral("sip_pass"), QStringLiteral("secret")},
                       {QStringLiteral("dtmf_mode"), QStringLiteral("RFC2833")},
                       {QStringLiteral("dtmf_payl"), 101},
                       {QStringLiteral("fax_mode"), QStringLiteral("T.38")},
                       {QStringLiteral("voice_codec"), QStringLiteral("G.711A")}};
}

// `rows` subscribers with ids from `firstId`; every third one registered.
QByteArray subscriberList(int rows, int firstId)
{
    QJsonArray array;
    for (int i = 0; i < rows; ++i)
        array.append(subscriber(firstId + i, 700000 + firstId + i, i % 3 == 0));
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A gateway page (no REST client: nothing is sent) with its subscriber
// window on screen and its reference tables.
struct Gateway
{
    GatewayDesc desc;
    GatewayRefTables own;
    GatewayRefTables program;
    std::unique_ptr<gatewayForm> page;
    SIPSubscrib *window = nullptr;

    Gateway()
    {
        desc.name = QStringLiteral("gw-bench");
        desc.type = DeviceTypeGateway;
        own.v52Interfaces = {{0, QStringLiteral("IF-A")}, {1, QStringLiteral("IF-B")},
                             {2, QStringLiteral("IF-C")}, {3, QStringLiteral("IF-D")}};
        own.dialPlans = {{0, QStringLiteral("DP0")}, {1, QStringLiteral("DP1")}};
        program.v52Cids = {{1, QStringLiteral("CID-1")}, {2, QStringLiteral("CID-2")},
                           {3, QStringLiteral("CID-3")}};
        program.dtmfModes = {{1, QStringLiteral("RFC2833")}, {2, QStringLiteral("INFO")}};
        program.faxModes = {{1, QStringLiteral("T.38")}, {2, QStringLiteral("Off")}};
        page = std::make_unique<gatewayForm>(&desc, nullptr);
        page->device_id = 17;
        page->dev_role = DeviceRoleConfig | DeviceRoleManage | DeviceRoleView;
        page->enToolButton(5);
        page->sipSbsrData = nullptr;
        page->setSIPSubscribDATA(&own);
        page->setConstSIPSubscribDATA(&program);
        window = page->subscriberWindow();
        window->resize(1200, 700);
        window->show();
        window->activateWindow();
        settle();
        // The filter reset that follows the window's first show.
        wait(SIPSubscrib::FilterResetDelayMs + 100);
        settle();
    }

    ~Gateway() { page->removeObjRest(); }

    void list(const QByteArray &body)
    {
        ObjREST request;
        request.body = body;
        page->getRESTsubscrib(&request);
    }

    // Sorted by number, descending, showing the registered ones only, on
    // the subscriber in the middle of the table.
    void sortAndFilter()
    {
        QHeaderView *header = window->form()->tableWidgetSubscr->horizontalHeader();
        header->setSortIndicator(0, Qt::DescendingOrder);
        window->headerSort(0);
        window->form()->checkBoxReg->setCheckState(Qt::Checked);
        window->form()->tableWidgetSubscr->selectRow(window->form()->tableWidgetSubscr->rowCount() / 2);
        settle();
    }
};

double timed(const std::function<void()> &handler)
{
    QElapsedTimer timer;
    timer.start();
    handler();
    settle();
    return timer.nsecsElapsed() / 1e6;
}

double firstList(int rows)
{
    Gateway gateway;
    const QByteArray body = subscriberList(rows, 1);
    return timed([&] { gateway.list(body); });
}

// The window holds `rows` subscribers, sorted and filtered; the new list
// has lost every tenth of them and names as many new ones, and every
// subscriber's registration has changed.
double listAgain(int rows)
{
    Gateway gateway;
    gateway.list(subscriberList(rows, 1));
    gateway.sortAndFilter();
    QJsonArray array;
    for (int i = 0; i < rows; ++i) {
        const int id = i % 10 == 9 ? rows + 1 + i : 1 + i;
        array.append(subscriber(id, 700000 + id, i % 3 != 0));
    }
    const QByteArray body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return timed([&] { gateway.list(body); });
}

// Registrations of `rows` entries with ids from `firstId`, every second
// one registered, for a window holding `held` subscribers.
double registrations(int rows, int held, int firstId)
{
    Gateway gateway;
    gateway.list(subscriberList(held, 1));
    gateway.sortAndFilter();
    QJsonArray array;
    for (int i = 0; i < rows; ++i) {
        const int id = firstId + i;
        array.append(QJsonObject{{QStringLiteral("ph_id"), id},
                                 {QStringLiteral("reg"), i % 2},
                                 {QStringLiteral("reg_ip"), QStringLiteral("198.51.100.%1").arg(i % 250)}});
    }
    ObjREST request;
    request.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return timed([&] { gateway.page->getRESTsubscribReg(&request); });
}

// The gateway's interface and dial-plan replies of `rows` entries each,
// then a list of 100 subscribers, whose load fills the choices from them
// (and from program-wide tables of `rows` CIDs, DTMF and fax modes).
double gatewayTables(int rows)
{
    Gateway gateway;
    gateway.page->setSIPSubscribDATA(nullptr);
    for (int i = 0; i < rows; ++i) {
        gateway.program.v52Cids.insert(i, QStringLiteral("CID %1").arg(i));
        gateway.program.dtmfModes.insert(i, QStringLiteral("DTMF %1").arg(i));
        gateway.program.faxModes.insert(i, QStringLiteral("FAX %1").arg(i));
    }
    QJsonArray interfaces;
    QJsonArray plans;
    for (int i = 0; i < rows; ++i) {
        interfaces.append(QJsonObject{{QStringLiteral("id"), i}, {QStringLiteral("interf"), QStringLiteral("IF %1").arg(i)}});
        plans.append(QJsonObject{{QStringLiteral("id"), i % (rows / 2 + 1)},
                                 {QStringLiteral("own_dialp"), QStringLiteral("DP %1").arg(i)}});
    }
    ObjREST interfaceReply;
    interfaceReply.body = QJsonDocument(interfaces).toJson(QJsonDocument::Compact);
    ObjREST planReply;
    planReply.body = QJsonDocument(plans).toJson(QJsonDocument::Compact);
    const QByteArray list = subscriberList(100, 1);
    return timed([&] {
        gateway.page->getRESTv52interf(&interfaceReply);
        gateway.page->getRESTdialplans(&planReply);
        gateway.list(list);
    });
}

// A list of 100 subscribers into the open window, one of them with a
// `binded_ip` of `rows` x 10 characters.
double longBindedIp(int rows)
{
    Gateway gateway;
    QJsonArray array;
    for (int i = 0; i < 100; ++i)
        array.append(subscriber(1 + i, 700001 + i, i % 3 == 0));
    QJsonObject odd = array.at(50).toObject();
    odd.insert(QStringLiteral("binded_ip"), QString(rows * 10, QLatin1Char('x')));
    array.replace(50, odd);
    const QByteArray body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    return timed([&] { gateway.list(body); });
}

// One gateway: the tree load starts the program-wide chain.
QByteArray gatewayTree()
{
    return deviceTreeReply({DeviceTypeGateway}, "gw-");
}

// The program-wide chain's four replies of `rows` entries each.
double programTables(int rows)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(benchServerUrl(), dir, &credentials);
    feed(window.get(), &MainWindow::getRESTObj_devices, gatewayTree());
    settle();
    const auto reply = [rows](const char *idKey, const char *textKey) {
        QJsonArray array;
        for (int i = 0; i < rows; ++i)
            array.append(QJsonObject{{QLatin1String(idKey), i},
                                     {QLatin1String(textKey), QStringLiteral("%1 %2").arg(QLatin1String(textKey)).arg(i)}});
        auto request = std::make_unique<ObjREST>();
        request->body = QJsonDocument(array).toJson(QJsonDocument::Compact);
        return request;
    };
    auto codecs = reply("allowed_codec_id", "codec");
    auto fax = reply("fax_mode_id", "mode");
    auto dtmf = reply("dtmf_mode_id", "mode");
    auto cids = reply("v52cid_id", "cid");
    return timed([&] {
        window->getRESTallowedcodec(codecs.get());
        window->getRESTfaxmode(fax.get());
        window->getRESTdtmfmode(dtmf.get());
        window->getRESTv52cid(cids.get());
    });
}

} // namespace

REPLY_CASE("subscribers: list into the open window", firstList);
REPLY_CASE("subscribers: list again, sorted and filtered", listAgain);
REPLY_CASE("subscribers: registrations", [](int rows) { return registrations(rows, rows, 1); });
REPLY_CASE("subscribers: registrations for unknown ids",
           [](int rows) { return registrations(rows, 10, 1000000); });
REPLY_CASE("subscribers: gateway and program tables, then a list of 100", gatewayTables);
REPLY_CASE("subscribers: program-wide table chain", programTables);
REPLY_CASE("long text (rows x 10 chars): subscriber binded_ip in a list of 100", longBindedIp);
