// Alarm list replies of 100,000 rows: the current list and the archive,
// each with the alarm window shown.

#include "replybench.h"
#include "benchtree.h"

#include "alarmsdialog.h"
#include "alarmtablemodel.h"
#include "devicecodes.h"
#include "mainwindow.h"
#include "objrest.h"

#include "../benchutil.h"
#include "../benchwindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Rows cycle through these counts by index, so event ids stay within 100 to 139 and user ids
// within 1 to 20, however many rows are asked for.
constexpr int Devices = 200;
constexpr int Events = 40;
constexpr int Users = 20;

// Devices gateways and XOL controllers (device ids 1000 on).
QByteArray tree()
{
    // Even indexes become gateways and odd ones XOL controllers: device 1000 is a gateway, device
    // 1001 a controller.
    std::vector<int> types;
    for (int i = 0; i < Devices; ++i)
        types.push_back(i % 2 ? DeviceTypeXol3 : DeviceTypeGateway);
    return deviceTreeReply(types, "site-");
}

QByteArray events()
{
    QJsonArray array;
    for (int i = 0; i < Events; ++i)
        array.append(QJsonObject{{QStringLiteral("id"), 100 + i},
                                 {QStringLiteral("type_log"), i % 2 ? 4 : 6},
                                 {QStringLiteral("descr"), QStringLiteral("Alarm kind %1").arg(i)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Ids start at 1, which leaves 0 free for the rows of alarms() that nobody controls.
QByteArray users()
{
    QJsonArray array;
    for (int i = 0; i < Users; ++i)
        array.append(QJsonObject{{QStringLiteral("user_id"), 1 + i},
                                 {QStringLiteral("username"), QStringLiteral("operator%1").arg(i)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Rows as the service sends them: a fifth nobody controls, one in fifty
// from a device the tree does not hold.
QByteArray alarms(int rows, bool archive)
{
    QJsonArray array;
    const QDateTime start(QDate(2026, 12, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < rows; ++i) {
        const QString at = start.addSecs(i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Row 7 gets user 8; row 10 gets 0 and with it an empty user_date. Users is a multiple of
        // 5, so ids 1, 6, 11 and 16 never occur in a row.
        const int user = i % 5 ? 1 + i % Users : 0;
        // Row 51 names device 1051 of the tree, while row 50 names 9050, above the tree's last id
        // of 1199. No two rows share an unknown id.
        QJsonObject row{{QStringLiteral("alarm_id"), 1 + i},
                        {QStringLiteral("event_id"), 100 + i % Events},
                        {QStringLiteral("device_id"), i % 50 ? 1000 + i % Devices : 9000 + i},
                        {QStringLiteral("start_date"), at},
                        {QStringLiteral("user_id"), user},
                        {QStringLiteral("user_date"), user ? at : QString()},
                        {QStringLiteral("descr"), QStringLiteral("Loop %1 open").arg(i % 8)}};
        if (archive)
            row.insert(QStringLiteral("end_date"), at);
        array.append(row);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

double alarmReply(int rows, bool archive)
{
    // The directory and the credentials are declared ahead of the window, so they are destroyed
    // after it.
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = benchWindow(benchServerUrl(), dir, &credentials);
    feed(window.get(), &MainWindow::getRESTObj_devices, tree());
    window->sltAlarms(true);
    feed(window.get(), &MainWindow::getRESTEvents, events());
    feed(window.get(), &MainWindow::getRESTUsers, users());
    window->sltGetDevices();
    settle();

    ObjREST reply;
    // The body is complete before the timer starts, so generating the rows is not measured.
    reply.body = alarms(rows, archive);
    QElapsedTimer timer;
    timer.start();
    const double cpu = cpuMs();
    if (archive)
        window->postRESTAlarmsArchive(&reply);
    else
        window->getRESTAlarms(&reply);
    // Inside the timed span, so that work the handler leaves to the event loop is counted too.
    settle();
    const double ms = timer.nsecsElapsed() / 1e6;
    reportCpuMs(cpuMs() - cpu);
    // The sum serves both cases, whichever model the rows went to. Without this stop, a handler
    // that dropped rows would pass for a fast one.
    if (window->alarmsDialog()->currentModel()->rowCount() + window->alarmsDialog()->archiveModel()->rowCount() < rows)
        qFatal("alarm bench: the rows did not arrive");
    return ms;
}

} // namespace

REPLY_CASE("alarms: current list", [](int rows) { return alarmReply(rows, false); });
REPLY_CASE("alarms: archive list", [](int rows) { return alarmReply(rows, true); });
