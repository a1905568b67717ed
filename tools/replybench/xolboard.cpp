// XOL controller page replies with 100,000 rows: the board rows of a
// revision-3 controller, the device record's board list and loops, and
// the CAN module list. The page is built and shown, as the operator has it.

#include "pagereply.h"

#include "devicecodes.h"
#include "xolform.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Fixes the page class to XolForm for the three builders below. The document is complete when it
// gets here, so the loops that fill the arrays fall outside anything shownPageReply does.
double pageReply(quint8 type, const QJsonDocument &body,
                 const std::function<void(XolForm &, ObjREST &)> &handle)
{
    return shownPageReply<XolForm>(type, body, handle);
}

// Type and mode move together: rows 0, 1 and 2 give types 1, 2 and 3 with modes 1, 51 and 101. Ids
// repeat after 250 rows, so row 250 has id 0 again, while the name stays unique.
QJsonObject stub(int i)
{
    return {{"type", 1 + i % 3}, {"id", i % 250}, {"name", QStringLiteral("point %1").arg(i)},
            {"mode", (i % 3) * 50 + 1}, {"enbl", i % 2}, {"trap", 1}, {"do", i % 4}, {"state", i % 4}};
}

// boardReply passes odd rows only, so here type is 2 and state 3 in each entry, and mode is 1 or
// 3.
QJsonObject output(int i)
{
    return {{"type", 1 + i % 2}, {"id", i % 250}, {"name", QStringLiteral("relay %1").arg(i)},
            {"mode", i % 4}, {"state", 2 + i % 2}};
}

// The reading passes the upper limit in part of the rows: row 190 gives exactly 400, row 192 gives
// 402, and row 300 starts again at 210.
QJsonObject analogue(int i)
{
    return {{"type", 1 + i % 3}, {"id", i % 250}, {"name", QStringLiteral("sensor %1").arg(i)},
            {"mode", 1}, {"divider", 10}, {"precision", 1}, {"Unit", 2}, {"low", 50},
            {"high", 400}, {"current", 210 + i % 300}, {"enbl", 1}, {"trap", 0}, {"do", 0}, {"state", 2}};
}

// With inputs set, all rows become stubs. Otherwise they alternate between the two other lists,
// starting with an analogue point: 5 rows give 3 analogue points and 2 outputs. Lists left
// unfilled are still sent, as empty arrays.
double boardReply(int rows, bool inputs)
{
    QJsonArray stubs, outputs, analog;
    for (int i = 0; i < rows; ++i) {
        if (inputs)
            stubs.append(stub(i));
        else if (i % 2)
            outputs.append(output(i));
        else
            analog.append(analogue(i));
    }
    const QJsonObject reply{{"DIpullup", 1}, {"StubsPower", 3}, {"OneWireSensorsCnt", 0},
                            {"OneWireMode", 0}, {"stubs", stubs}, {"do", outputs}, {"ai", analog}};
    return pageReply(DeviceTypeXol3, QJsonDocument(reply), [](XolForm &page, ObjREST &request) {
        // The page's current board and the request's index must be set before the handler call,
        // and both name board 1.
        page.currentBoard = 1;
        request.index = 1;
        page.getRESTdevparamsmodule(&request);
    });
}

// The device record with `rows` entries in each of its lists.
double deviceRecord(int rows, quint8 type)
{
    QJsonArray boards, stubs, inputs;
    for (int i = 0; i < rows; ++i) {
        // Board ids run from 1 to 40 and then repeat: row 40 has id 1 again.
        boards.append(QJsonObject{{"id", 1 + i % 40}, {"state", i % 4}, {"mode", 1}});
        stubs.append(QJsonObject{{"name", QStringLiteral("loop %1").arg(i)}, {"type", 1},
                                 {"enbl", 1}, {"do", 0}, {"state", 2}});
        inputs.append(QJsonObject{{"name", QStringLiteral("input %1").arg(i)}, {"conf", 1}, {"state", 1}});
    }
    const QJsonObject dev{{"sn", "X1"}, {"vers", "3.1"}, {"uptime", "1d"}, {"systime", "12:00"},
                          {"name", "shelter"}, {"ipaddr", "10.0.0.9"}};
    // Both revisions get this same record, with boards and loops alike; only the type passed on
    // differs.
    const QJsonObject reply{{"dev", dev},
                            {"brd", boards},
                            {"stubs", stubs},
                            {"ac220sn", inputs},
                            {"temp", QJsonArray{QJsonObject{{"low", 5}, {"high", 40}, {"current", 21}}}},
                            {"humid", QJsonObject{{"low", 10}, {"high", 80}, {"current", 40}}},
                            {"volt", QJsonObject{{"low", 100}, {"high", 300}, {"current", 240}}}};
    return pageReply(type, QJsonDocument(reply), [](XolForm &page, ObjREST &request) {
        page.getRESTdevparams(&request);
    });
}

// Module names of the form `name`, "%1" the row.
double canModules(int rows, const QString &name)
{
    // Index and Id are unique per row, but CanAddr wraps: rows 0 and 4096 both have address 0. The
    // name needs its "%1", or arg() has nothing to replace.
    QJsonArray modules;
    for (int i = 0; i < rows; ++i)
        modules.append(QJsonObject{{"Index", i}, {"Id", 0x10000000 + i}, {"Mode", i % 2},
                                   {"Name", name.arg(i)}, {"State", i % 4},
                                   {"Type", i % 6}, {"CanAddr", i % 4096}});
    return pageReply(DeviceTypeXol3, QJsonDocument(modules), [](XolForm &page, ObjREST &request) {
        page.getRESTdevmodules(&request);
    });
}

} // namespace

REPLY_CASE("xol: board input points", [](int rows) { return boardReply(rows, true); });
REPLY_CASE("xol: board outputs and analogue points", [](int rows) { return boardReply(rows, false); });
REPLY_CASE("xol: device record, rev. 3 board list", [](int rows) { return deviceRecord(rows, DeviceTypeXol3); });
REPLY_CASE("xol: device record, rev. 2 loops", [](int rows) { return deviceRecord(rows, DeviceTypeXol2); });
REPLY_CASE("xol: CAN module list", [](int rows) { return canModules(rows, QStringLiteral("module %1")); });
// Only the name pattern differs from the case above, so the two times can be compared directly.
REPLY_CASE("xol: CAN module list, Cyrillic names", [](int rows) {
    return canModules(rows, QStringLiteral("\u043c\u043e\u0434\u0443\u043b\u044c %1"));
});
// Letters of other scripts than the Latin one.
REPLY_CASE("xol: CAN module list, Chinese names", [](int rows) {
    return canModules(rows, QStringLiteral("\u6a21\u5757 %1"));
});
