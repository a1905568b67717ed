#pragma once

// A revision-3 XOL page showing a device record, a board and a CAN module
// list, and every kind of answer the service (or the network) can give to
// its reads and writes.

#include "xolr3fixture.h"

#include "constants.h"
#include "logcapture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>

namespace xoloutcome {

using xolr3::Get;
using xolr3::ModulesAll;
using xolr3::modulePath;
using xolr3::ParamsAll;
using xolr3::Post;
using xolr3::Put;
const QString Board1 = xolr3::boardPath(1);

// How the service answers.
enum Outcome {
    Ok,             // the record of a read; {"status":"ok"} to a write
    StatusError,    // {"status":"error"}
    StatusNorole,
    StatusDeny,
    StatusDenied,
    StatusFail,
    ErrorObject,    // {"error":"busy"}: no "status" at all
    Http500,
    Dropped,        // the connection closed without an answer
    NoAnswer,       // the connection kept open, nothing sent
    SessionExpired, // the logout body: the session had ended
    Http502,        // a gateway on the way answered for the service
    Http504,
    BrokenOff,      // a good status line, then not the body it announces
    NoStatus,       // {}: an object that says nothing
    OutcomeCount
};

const char *const OutcomeNames[OutcomeCount] = {"ok",       "error",        "norole",   "deny",
                                                "denied",   "fail",         "error object", "HTTP 500",
                                                "dropped",  "no answer",    "session expired (logout body)",
                                                "HTTP 502", "HTTP 504",     "broken off", "no status"};

bool isDenial(int outcome)
{
    return outcome == StatusNorole || outcome == StatusDeny || outcome == StatusDenied;
}

// The answer says neither way whether a write was carried out.
bool isUnknown(int outcome)
{
    return outcome == Dropped || outcome == NoAnswer || outcome == Http502 || outcome == Http504
           || outcome == BrokenOff || outcome == NoStatus;
}

FakeRestServer::Response answer(int outcome, const QByteArray &okBody)
{
    FakeRestServer::Response r;
    switch (outcome) {
    case Ok: r.body = okBody; break;
    case StatusError: r.body = R"({"status":"error"})"; break;
    case StatusNorole: r.body = R"({"status":"norole"})"; break;
    case StatusDeny: r.body = R"({"status":"deny"})"; break;
    case StatusDenied: r.body = R"({"status":"denied"})"; break;
    case StatusFail: r.body = R"({"status":"fail"})"; break;
    case ErrorObject: r.body = R"({"error":"busy"})"; break;
    case Http500: r.status = 500; r.body = R"({"status":"error"})"; break;
    case Dropped: r.drop = true; break;
    case NoAnswer: r.hang = true; break;
    case SessionExpired: r.body = Rest::LogoutBody; break;
    case Http502: r.status = 502; break;
    case Http504: r.status = 504; break;
    case BrokenOff:
        // Ended by the client's transfer time-out.
        r.body = okBody;
        r.held = true;
        r.headFirst = true;
        break;
    case NoStatus: r.body = "{}"; break;
    default: break;
    }
    return r;
}

QJsonObject settingsRecord(const char *serial, const char *address, int auxMode)
{
    return {{"dev", QJsonObject{{"sn", serial}, {"vers", "3.4.2"}, {"uptime", QString::fromLatin1(serial) + " up"},
                                {"systime", "10:00"}, {"ipaddr", address}, {"snmp_traps2", "10.0.0.6"},
                                {"name", "Shelter"}}},
            {"AuxPowerMode", auxMode},
            {"AuxPowerOffDelay", 7}};
}

QJsonObject boardRecord(const char *loopName)
{
    return {{"stubs", QJsonArray{QJsonObject{{"type", 1}, {"id", 1}, {"name", loopName}, {"mode", 1},
                                             {"enbl", 1}, {"trap", 0}, {"do", 0}, {"state", 2}}}},
            {"do", QJsonArray{QJsonObject{{"type", 1}, {"id", 4}, {"name", "siren"}, {"mode", 1}, {"state", 2}}}},
            {"DIpullup", 1},
            {"StubsPower", 3}};
}

QJsonArray moduleList(const char *secondName)
{
    auto module = [](int index, int id, const char *name) {
        return QJsonObject{{"Index", index}, {"Id", id},    {"Name", name},
                           {"CanAddr", 0},   {"Type", 0},   {"State", 1}, {"Mode", 2}};
    };
    return {module(11, 0x100, "head"), module(12, 0x101, secondName), module(13, 0x102, "inputs"),
            module(14, 0x103, "tail")};
}

QByteArray compact(const QJsonArray &list)
{
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

enum Read { ParamsGet, BoardGet, ModuleListGet };
enum Write { SettingsPut, BoardPut, LoopPower, OutputSwitch, ModulePut, ModuleMove, ModuleEditMode };

const char *const ReadNames[] = {"params GET", "board GET", "CAN list GET"};
const char *const WriteNames[] = {"settings PUT",  "board PUT",    "loop power", "output switch",
                                  "CAN module PUT", "CAN move POST", "CAN edit mode POST"};

const QString SettingsNotSaved =
    QStringLiteral("The device settings were not saved. The changes are kept for another Save.");
const QString ModuleNotSaved = QStringLiteral("The module settings were not saved.");
const QString ActionNotDone = QStringLiteral("The module action was not carried out.");
const QString SettingsUnknown = QStringLiteral(
    "Whether the device settings were saved is not known. The changes are kept for another Save.");
const QString ModuleUnknown = QStringLiteral("Whether the module settings were saved is not known.");
const QString ActionUnknown = QStringLiteral("Whether the service carried out the module action is not known.");

// What each write asks, as the box after signing in again names it when
// the session had ended.
const char *const WriteChanges[] = {"\"shelter\": device settings",  "\"shelter\": board 1 settings",
                                    "\"shelter\": board 1 settings",  "\"shelter\": board 1 settings",
                                    "\"shelter\": CAN module 13 settings", "\"shelter\": CAN module action",
                                    "\"shelter\": CAN module action"};

} // namespace xoloutcome

// The page with its record, board 1 and module list shown.
struct XolOutcomeFixture : XolR3Fixture {
    bool setUpShown()
    {
        if (!setUp())
            return false;
        page->currentBoard = 1;
        page->canMoveReleaseMs = 600000;
        return true;
    }

    void showRecord()
    {
        ObjREST request;
        request.body = json(xoloutcome::settingsRecord("XOL3-OLD", "10.0.0.9", 1));
        request.usrPtr = &xol;
        page->getRESTdevparams(&request);
    }

    void showBoard()
    {
        ObjREST request;
        request.body = json(xoloutcome::boardRecord("door"));
        request.usrPtr = &xol;
        request.index = 1;
        page->getRESTdevparamsmodule(&request);
    }

    void showModules()
    {
        ObjREST request;
        request.body = xoloutcome::compact(xoloutcome::moduleList("relay"));
        request.usrPtr = &xol;
        page->getRESTdevmodules(&request);
    }

    void choose(int row)
    {
        page->ui->tableViewCanDevs->selectRow(row);
        page->on_tableViewCanDevs_clicked(page->canModel->index(row, 0));
    }

    // Waits until every request of the page has been answered or given up.
    bool settled(int timeoutMs = 20000)
    {
        return QTest::qWaitFor([this] { return page->listObjRest.isEmpty(); }, timeoutMs);
    }
};

