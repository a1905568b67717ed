// History replies with up to 100,000 rows: the four logs of the history
// window (shown, its lists of users, event kinds and devices filled), and
// the account list with the users window and the history window open.

#include "replybench.h"
#include "benchtree.h"

#include "devicecodes.h"
#include "dialogrunner.h"
#include "logdialog.h"
#include "mainwindow.h"
#include "objrest.h"
#include "ui_LogDialog.h"
#include "usersdialog.h"

#include "../benchwindow.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

namespace {

// The sizes of the lists the log rows refer to. Row ids are taken modulo these, so each id in a
// good row has an entry in its list.
constexpr int Users = 20;
constexpr int EventKinds = 60;
constexpr int Devices = 12;

// `Devices` gateways (device ids 1000 on), so that the history window
// lists devices; the signed-in user may configure.
QByteArray deviceTree()
{
    // The parentheses matter: they make Devices copies of the gateway type, where braces would
    // make a list of just two numbers.
    return deviceTreeReply(std::vector<int>(Devices, DeviceTypeGateway), "gw-");
}

// Serves twice: with Users rows it fills the history window's list, and with the full row count it
// is the measured reply of accountList(). Ids start at 1, as logRow() expects.
QByteArray userList(int rows)
{
    QJsonArray array;
    for (int i = 0; i < rows; ++i)
        array.append(QJsonObject{{QStringLiteral("user_id"), i + 1},
                                 {QStringLiteral("username"), QStringLiteral("user%1").arg(i + 1)},
                                 {QStringLiteral("description"), QStringLiteral("account number %1").arg(i + 1)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Event kinds 1 to EventKinds, spread over the log types.
QByteArray eventKinds()
{
    // Picked by id modulo 5, so kind 1 has log type 2, kind 4 has type 6 and kind 5 wraps round to
    // type 1.
    static const int types[] = {1, 2, 3, 5, 6};
    QJsonArray array;
    for (int i = 1; i <= EventKinds; ++i)
        array.append(QJsonObject{{QStringLiteral("id"), i},
                                 {QStringLiteral("type_log"), types[i % 5]},
                                 {QStringLiteral("descr"), QStringLiteral("event kind %1").arg(i)}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Lets the replies to the requests made so far arrive.
void drain(int ms)
{
    // Runs a nested event loop for about the given time, since replies from the local responder
    // arrive only while events are processed. The final settle() handles what they leave queued.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    settle();
}

// A shown main window with its tree, and the history window shown with
// its lists filled (the "[]" answers to its own first requests are in).
std::unique_ptr<MainWindow> historyWindow(const QTemporaryDir &dir, NoCredentials *credentials)
{
    // The order matters. Opening the history window sends requests of its own that are answered
    // with an empty list, so these are drained before the real lists are fed; a late empty answer
    // could otherwise replace them.
    auto window = benchWindow(benchServerUrl(), dir, credentials);
    feed(window.get(), &MainWindow::getRESTObj_devices, deviceTree());
    settle();
    window->viewHistory();
    drain(300);
    feed(window.get(), &MainWindow::getRESTUsers, userList(Users));
    feed(window.get(), &MainWindow::getRESTEvents, eventKinds());
    window->sltGetDevices();
    drain(200);
    return window;
}

// One row per second of a day: row 3661 is stamped 01:01:01, and row 86400 starts again at
// 00:00:00. The date stays the same, so larger replies contain repeated times.
QJsonObject logRow(int i, bool subscriber)
{
    QJsonObject row{{QStringLiteral("date_time"),
                     QStringLiteral("2026-12-14 %1:%2:%3")
                         .arg(i / 3600 % 24, 2, 10, QLatin1Char('0'))
                         .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(i % 60, 2, 10, QLatin1Char('0'))},
                    {QStringLiteral("user_id"), 1 + i % Users},
                    {QStringLiteral("event_id"), 1 + i % EventKinds},
                    {QStringLiteral("device_id"), 1000 + i % Devices},
                    {QStringLiteral("desc"), QStringLiteral("record %1 of the log").arg(i)}};
    if (subscriber)
        row.insert(QStringLiteral("number"), QString::number(200000 + i));
    return row;
}

// Values depend on the index alone, so each run gets the same rows. The direction cycles through
// -22, -21 and -20, and the duration is not derived from the begin and end times. Up to 100,000
// rows, the ab_A numbers stay below 300000 and so never meet those of ab_B.
QJsonObject callRow(int i)
{
    return QJsonObject{{QStringLiteral("begin"), QStringLiteral("2026-12-14 10:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))},
                       {QStringLiteral("end"), QStringLiteral("2026-12-14 11:%1:00").arg(i % 60, 2, 10, QLatin1Char('0'))},
                       {QStringLiteral("ab_A"), QString::number(200000 + i)},
                       {QStringLiteral("ab_B"), QString::number(300000 + i)},
                       {QStringLiteral("dir"), i % 3 - 22},
                       {QStringLiteral("dev_id"), 1000 + i % Devices},
                       {QStringLiteral("duration"), i % 5000},
                       {QStringLiteral("v5_iface"), QStringLiteral("if%1").arg(i % 4)},
                       {QStringLiteral("v5_port"), i % 30},
                       {QStringLiteral("cause"), 16},
                       {QStringLiteral("InKan"), i % 30},
                       {QStringLiteral("OutKan"), (i + 1) % 30},
                       {QStringLiteral("sip_name"), QStringLiteral("sip%1").arg(i % 100)},
                       {QStringLiteral("sip_ip"), QStringLiteral("10.1.%1.%2").arg(i / 256 % 256).arg(i % 256)}};
}

// Bad rows: every fourth row is no object, the others name ids that no
// list carries.
QJsonValue badRow(int i)
{
    // A bare number in place of an object, for rows 0, 4, 8 and so on.
    if (i % 4 == 0)
        return QJsonValue(i);
    // The filled lists end at user 20, event 60 and device 1011, so ids from 5001 and 90001 up
    // find no entry. They also differ from row to row, so no lookup repeats an earlier one.
    return QJsonObject{{QStringLiteral("date_time"), QStringLiteral("2026-12-14 10:00:00")},
                       {QStringLiteral("user_id"), 5000 + i},
                       {QStringLiteral("event_id"), 5000 + i},
                       {QStringLiteral("device_id"), 90000 + i},
                       {QStringLiteral("desc"), QStringLiteral("record %1").arg(i)}};
}

// The kind decides three things that must agree: the shape of the rows, the handler that takes
// them and the index of the tab shown.
double logReply(int rows, int kind, bool bad = false)
{
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = historyWindow(dir, &credentials);

    QJsonArray array;
    for (int i = 0; i < rows; ++i) {
        if (bad)
            array.append(badRow(i));
        else
            array.append(kind == LogDialog::KindCallStat ? callRow(i) : logRow(i, kind == LogDialog::KindSubscr));
    }
    ObjREST request;
    request.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // Releases the rows once they are serialized, so that only the body is held while the handler
    // runs.
    array = QJsonArray();

    void (MainWindow::*handler)(ObjREST *) = nullptr;
    // The call report falls under default, so a kind without a case of its own would also go to
    // that handler.
    switch (kind) {
    case LogDialog::KindUsers: handler = &MainWindow::postRESTLogUsers; break;
    case LogDialog::KindDevices: handler = &MainWindow::postRESTLogDeveces; break;
    case LogDialog::KindSubscr: handler = &MainWindow::postRESTLogSubscr; break;
    default: handler = &MainWindow::postRESTLogCallStat; break;
    }
    // The table of the log is the one shown, as after a tab change.
    window->logDialog()->form()->tabWidgetLog->setCurrentIndex(kind);
    // Lets whatever the tab change set off finish before the timer starts.
    drain(100);

    QElapsedTimer timer;
    timer.start();
    (window.get()->*handler)(&request);
    // Counts the work the handler queued, not just the call itself.
    settle();
    // Read before the window is hidden, which keeps hiding and teardown out of the result.
    const double ms = timer.nsecsElapsed() / 1e6;
    window->logDialog()->hide();
    return ms;
}

// The account list, or with `sessions` the list of connected users.
double accountList(int rows, bool sessions = false)
{
    // Both variants open the same two windows and differ only in the reply body and its handler,
    // so their times can be compared.
    QTemporaryDir dir;
    NoCredentials credentials;
    auto window = historyWindow(dir, &credentials);
    // The users window, shown modeless as the operator has it open.
    DialogRunner::setHandler([](QDialog *dialog) {
        // Shows the dialog and returns at once instead of waiting for it to close, so the bench
        // can go on with the window still open.
        dialog->show();
        return 0;
    });
    window->sltTableUsers();
    // Removed straight after the one call it was set for, so that it does not affect dialogs of
    // later cases.
    DialogRunner::setHandler(nullptr);
    drain(200);

    ObjREST request;
    if (sessions) {
        QJsonArray array;
        for (int i = 0; i < rows; ++i)
            array.append(QJsonObject{{QStringLiteral("date_conn"), QStringLiteral("2026-12-14 03:%1:%2")
                                                                  .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                                                                  .arg(i % 60, 2, 10, QLatin1Char('0'))},
                                     {QStringLiteral("ip_users"), QStringLiteral("10.1.%1.%2").arg(i / 256 % 256).arg(i % 256)},
                                     {QStringLiteral("vers"), QStringLiteral("2.4.%1").arg(i % 10)},
                                     {QStringLiteral("name"), QStringLiteral("user%1").arg(i)}});
        request.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    } else {
        // This list replaces the short one fed by historyWindow() while both windows are open.
        request.body = userList(rows);
    }
    QElapsedTimer timer;
    timer.start();
    if (sessions)
        window->getRESTUsersSess(&request);
    else
        window->getRESTUsers(&request);
    settle();
    const double ms = timer.nsecsElapsed() / 1e6;
    // Checked because the users window may not exist at this point; the history window is used
    // without a check, as historyWindow() has opened it.
    if (window->usersDialog())
        window->usersDialog()->hide();
    window->logDialog()->hide();
    return ms;
}

} // namespace

// Cases register during static initialization and run in registration order, which within this
// file is from top to bottom. The lambdas fix the kind and leave the row count to the caller.
REPLY_CASE("history: users log", [](int rows) { return logReply(rows, LogDialog::KindUsers); });
REPLY_CASE("history: devices log", [](int rows) { return logReply(rows, LogDialog::KindDevices); });
REPLY_CASE("history: subscribers log", [](int rows) { return logReply(rows, LogDialog::KindSubscr); });
REPLY_CASE("history: call report", [](int rows) { return logReply(rows, LogDialog::KindCallStat); });
// Uses the devices log handler again with badRow() input, so its time can be set against the plain
// devices case.
REPLY_CASE("history: devices log, unknown ids and no objects",
           [](int rows) { return logReply(rows, LogDialog::KindDevices, true); });
REPLY_CASE("history: account list", [](int rows) { return accountList(rows); });
REPLY_CASE("history: connected users", [](int rows) { return accountList(rows, true); });
