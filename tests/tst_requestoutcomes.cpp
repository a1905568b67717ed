// Every request the main window, the gateway page and the alarm window send,
// each answered in every way a service can fail: what the operator then sees
// (a box, the sign-in dialog with its reason, the view kept as it was) and
// that no node or edit is silently lost or kept as if it had been stored.

#include "accntuser.h"
#include "addeditgat.h"
#include "addobjwizard.h"
#include "alarmsdialog.h"
#include "basedevice.h"
#include "adminroledialog.h"
#include "constants.h"
#include "deviceroles.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "indicator.h"
#include "logcapture.h"
#include "loginscript.h"
#include "outcometable.h"
#include "login.h"
#include "mainwindowfixture.h"
#include "passwduser.h"
#include "settled.h"
#include "ui_AlarmsDialog.h"
#include "ui_Login.h"
#include "ui_addEditGat.h"
#include "ui_cl_addNode.h"
#include "ui_MainWindow.h"
#include "waitlimits.h"


#include <QJsonArray>
#include <QJsonDocument>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <functional>

namespace {

const QByteArray TreeReply = R"({"userId":2,"array":[
  {"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0},
  {"tree_id":2,"name":"Site","type":0,"parent":1,"preceding":0},
  {"tree_id":3,"name":"GW","type":1,"parent":2,"preceding":0,
   "<device>":{"device_id":31,"ipaddr":"10.0.0.3","descrpt":"gw","stop_comm":1,"dev_role":7}},
  {"tree_id":4,"name":"Host","type":5,"parent":2,"preceding":3,
   "<device>":{"device_id":41,"ipaddr":"10.0.0.4","descrpt":"ping","stop_comm":1,"dev_role":7}}
]})";

using namespace Outcomes;

// The service's answers that make a new folder (tree id 50) and a new
// gateway (tree id 60, device id 61).
const QByteArray NewFolderMade = R"({"status":"ok","tree_id":50})";
const QByteArray NewObjectMade = R"({"status":"ok","tree_id":60})";
const QByteArray NewDeviceMade = R"({"status":"ok","dev_id":61})";

// The change whose answer has begun when the operator logs out.
enum class BegunWrite {
    Rename,       // PUT of the node "Host" as "Host-renamed"
    Password,     // the operator's own password
    NewUser,      // the account "dave"
    AlarmControl, // control of the current alarm 7
    UserEdit,     // the account "carol" (id 5), listed in the users window
    Deletion,     // the node "Host", from the tree
    DeviceEdit,   // the description of "Host", its device 41 (its object is stored)
    NewObject,    // the folder "NewFolder" under "Site"
};

// What loads the tree again, letting a change under way go.
enum class LetGoRoad {
    SessionEnd, // the service ended the session; the background login replaced it
    Reload,     // the operator pressed Reload while the session holds
};

// Other changes under way that the same Reload lets go, and when they are
// answered, relative to the box that tells the rename.
enum class AlsoLetGo {
    Nothing,
    // "GW" renamed "GW-renamed", refused once the rename's box has closed
    RefusedAfterTheBox,
    // the same, refused while the rename's box is open
    RefusedWhileTheBoxIsOpen,
    // that, and "Site" renamed "Depot", answered with a proxy's HTTP 502,
    // both while the rename's box is open
    RefusedAndUnknownWhileTheBoxIsOpen,
};

// What the operator is shown when the request does not succeed.
enum class Shown {
    Box,        // a box with the case's text
    SignIn,     // monitoring stops and the sign-in dialog asks, with a reason
    Kept,       // the view keeps what the last good reply showed
};

struct Fixture
{
    MainWindow *w = nullptr;
    FakeRestServer *server = nullptr;
    DialogScript *script = nullptr;
    int outcome = Ok;       // the outcome of the row under test

    GatewayDesc *node(int treeId) const { return w->searchDesc(treeId); }
    int rows() const { return int(w->descriptors().size()); }
    gatewayForm *gateway() const { return qobject_cast<gatewayForm *>(node(3)->form); }
    QColor lampBefore;      // a lamp of the gateway page as a good reply left it
    bool pageShows(const QString &text) const
    {
        for (const QLabel *label : gateway()->findChildren<QLabel *>())
            if (label->text().contains(text))
                return true;
        return false;
    }
    QJsonArray alarm(int id, const QString &end = QString()) const
    {
        QJsonObject o{{"alarm_id", id}, {"event_id", 20}, {"device_id", 41}, {"user_id", 0},
                      {"start_date", "2026-12-14 10:00:00"}, {"user_date", ""}, {"descr", "door open"}};
        if (!end.isEmpty())
            o.insert("end_date", end);
        return QJsonArray{o};
    }
};

// A change of BegunWrite: its request, the answer that carries it out,
// and the operator's action that sends it.
struct BegunWriteCase
{
    QString method = QStringLiteral("PUT");
    QString path;
    QByteArray ok = R"({"status":"ok"})";
    std::function<void(Fixture &)> make;
};

BegunWriteCase begunWrite(BegunWrite write)
{
    BegunWriteCase c;
    switch (write) {
    case BegunWrite::Rename:
        c.path = Rest::PathObjects + QStringLiteral("/4");
        c.ok = R"({"status":"ok","tree_id":4,"type":5})";
        c.make = [](Fixture &f) {
            f.node(4)->name = QStringLiteral("Host-renamed");
            f.w->editNode(f.node(4));
        };
        break;
    case BegunWrite::Password:
        c.path = Rest::PathUsers + QStringLiteral("/2");
        c.make = [](Fixture &f) {
            f.w->sltChangePasswd(
                new passwdUser{QStringLiteral("old-a"), QStringLiteral("new-a"), QStringLiteral("new-a")});
        };
        break;
    case BegunWrite::NewUser:
        c.method = QStringLiteral("POST");
        c.path = Rest::PathUsers;
        c.ok = R"({"status":"ok","id":17})";
        c.make = [](Fixture &f) {
            auto *added = new accntUser;
            added->login = QStringLiteral("dave");
            added->password = QStringLiteral("typed");
            added->isNew = true;
            f.w->sltAddAcntUser(added);
        };
        break;
    case BegunWrite::AlarmControl:
        c.path = Rest::PathAlarms + QStringLiteral("7");
        c.make = [](Fixture &f) {
            AlarmsDialog *alarms = f.w->alarmsDialog();
            alarms->addRowView(f.alarm(7), ALARM_TAB_CURRENT);
            emit alarms->currentTable()->clicked(alarms->currentTable()->model()->index(0, 0));
            alarms->form()->btnAcceptAlarms->click();
        };
        break;
    case BegunWrite::UserEdit:
        c.path = Rest::PathUsers + QStringLiteral("/5");
        c.make = [](Fixture &f) {
            // The account is edited on its row of the users window. That
            // window is answered by a script of its own: the boxes the test
            // counts are the sign-ins' and the one that tells.
            f.server->route(QStringLiteral("GET"), Rest::PathUsers, 200,
                            R"([{"user_id":5,"username":"carol","description":"desk"}])");
            {
                DialogScript window;
                window.push(DialogScript::reject());
                f.w->sltTableUsers();
            }
            f.w->sltReloadUsers();
            QVERIFY(allReplied(f.w->rest().networkManager()));
            auto *edited = new accntUser;
            edited->login = QStringLiteral("carol");
            edited->description = QStringLiteral("night desk");
            edited->row = 0;
            edited->isNew = false;
            f.w->sltAddAcntUser(edited);
        };
        break;
    case BegunWrite::Deletion:
        c.method = QStringLiteral("DELETE");
        c.path = Rest::PathObjects + QStringLiteral("/4");
        c.make = [](Fixture &f) {
            // The question before it is answered by a script of its own.
            DialogScript question;
            question.push(DialogScript::button(QMessageBox::Ok));
            f.w->setCurrentRow(f.node(4)->item);
            f.w->removeDevice();
        };
        break;
    case BegunWrite::DeviceEdit:
        c.path = Rest::PathDevices + QStringLiteral("/41");
        c.make = [](Fixture &f) {
            // Its object is stored first.
            f.server->route(QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/4"), 200,
                            R"({"status":"ok","tree_id":4,"type":5})");
            f.node(4)->descrpt = QStringLiteral("moved");
            f.w->editNode(f.node(4));
        };
        break;
    case BegunWrite::NewObject:
        c.method = QStringLiteral("POST");
        c.path = Rest::PathObjects;
        c.ok = NewFolderMade;
        c.make = [](Fixture &f) {
            f.w->setCurrentRow(f.node(2)->item);
            auto *desc = new GatewayDesc;
            desc->name = QStringLiteral("NewFolder");
            desc->type = DeviceTypeFolder;
            f.w->addFuncSlotNode(desc);
        };
        break;
    }
    return c;
}

// One request of the table: how it is set going, what it is answered with
// when it succeeds, and what success and failure leave behind.
struct RequestCase
{
    QString name;
    QString method;
    QString path;
    QByteArray okBody;
    QByteArray refusedBody = R"({"status":"error"})";
    Shown shown = Shown::Box;
    QString boxText;
    // The box of a failure that leaves unknown whether the service stored
    // the request (no answer, or one without a status word), when it
    // differs from boxText.
    QString unsureBoxText;
    // The box when no answer came at all (the connection dropped, or the
    // client's time-out), when it differs from those.
    QString noAnswerBoxText;
    // A box the request's own success does not spare (the failure that
    // made the client send it).
    QString alsoShown;
    // Routes and state the request needs (the other requests are answered
    // as a working service does).
    std::function<void(Fixture &)> arrange = [](Fixture &) {};
    std::function<void(Fixture &)> send;
    // Waits for the client's own sign that the reply's work is done, when
    // that goes on past the reply (further requests it sends).
    std::function<void(Fixture &)> settle = [](Fixture &) {};
    std::function<void(Fixture &)> checkDone;
    // After a failure: nothing lost, nothing kept as if stored.
    std::function<void(Fixture &)> checkNotLost = [](Fixture &) {};
    // The session had ended (the logout body): the client signs in again
    // in the background and loads the tree again (unless the request ends
    // the session itself). The box after that names the request by
    // `unstored`; a read names none, and no box comes for it.
    bool expiredSignsIn = true;
    QString unstored;
    // Then: what the operator finds (the edit shown again, the read asked
    // again).
    std::function<void(Fixture &)> checkExpired = [](Fixture &) {};
};

// A row of the table: its request, the answer that succeeds, and what a
// failure shows (a box with `boxText`, or `shown`).
RequestCase request(const char *name, const char *method, const QString &path, const QByteArray &okBody,
                    Shown shown, const char *boxText = "")
{
    RequestCase c;
    c.name = QString::fromUtf8(name);
    c.method = QString::fromLatin1(method);
    c.path = path;
    c.okBody = okBody;
    c.shown = shown;
    c.boxText = QString::fromUtf8(boxText);
    return c;
}

RequestCase request(const char *name, const char *method, const QString &path, const QByteArray &okBody,
                    const char *boxText)
{
    return request(name, method, path, okBody, Shown::Box, boxText);
}

FakeRestServer::Response answer(int outcome, const RequestCase &c)
{
    return Outcomes::answer(outcome, c.okBody, c.refusedBody);
}

QString addedRowName(const Fixture &f, const QString &name)
{
    for (const GatewayDesc *d : f.w->descriptors())
        if (d && d->name == name)
            return d->item ? d->name : QStringLiteral("(no row)");
    return QString();
}

QList<RequestCase> requestCases()
{
    QList<RequestCase> cases;
    const auto newFolder = [](Fixture &f) {
        f.w->setCurrentRow(f.node(2)->item);
        auto *desc = new GatewayDesc;
        desc->name = QStringLiteral("NewFolder");
        desc->type = DeviceTypeFolder;
        f.w->addFuncSlotNode(desc);
    };
    const auto newGateway = [](Fixture &f) {
        f.w->setCurrentRow(f.node(2)->item);
        auto *desc = new GatewayDesc;
        desc->name = QStringLiteral("NewGW");
        desc->type = DeviceTypeGateway;
        desc->ip = QHostAddress(QStringLiteral("10.0.0.9"));
        desc->descrpt = QStringLiteral("rack 4");
        desc->admin_name = QStringLiteral("svc");
        desc->admin_passwd = QStringLiteral("pw-4");
        f.w->addDev(desc);
    };
    // A creation lost with the session: once the session is back its
    // dialog is open again beside the same row (the folder "Site"), with
    // what was typed; confirmed, the creation is made and stored.
    const auto folderAgain = [](Fixture &f) {
        cl_addNode *dialog = f.w->folderDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->form()->lineEdit->text(), QStringLiteral("NewFolder"));
        QCOMPARE(f.w->operatorRow(), f.node(2)->item);
        QVERIFY(!f.node(50));
        dialog->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.node(50) && f.node(50)->item, TransferWaitMs);
        QCOMPARE(f.node(50)->name, QStringLiteral("NewFolder"));
        QCOMPARE(f.node(50)->parent, f.node(2));
        QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/50")), 1,
                                  TransferWaitMs);
    };
    const auto wizardAgain = [](Fixture &f) {
        AddObjWizard *wizard = f.w->deviceWizard();
        QVERIFY(wizard && wizard->isVisible());
        QCOMPARE(wizard->currentId(), int(AddObjWizard::PropertiesPage));
        QCOMPARE(wizard->deviceClass, int(DeviceClassGateway));
        const addEditGat *editor = wizard->propertiesPage()->editor();
        QVERIFY(editor);
        QCOMPARE(editor->form()->lineEditName->text(), QStringLiteral("NewGW"));
        QCOMPARE(editor->form()->lineEditIpAddr->text(), QStringLiteral("10.0.0.9"));
        QCOMPARE(editor->form()->lineEditDescrpt->text(), QStringLiteral("rack 4"));
        QCOMPARE(editor->form()->lineEditAdminName->text(), QStringLiteral("svc"));
        QCOMPARE(editor->form()->lineEditAdminPasswd->text(), QStringLiteral("pw-4"));
        QCOMPARE(f.w->operatorRow(), f.node(2)->item);
        QVERIFY(!f.node(60));
        wizard->button(QWizard::FinishButton)->click();
        QTRY_VERIFY_WITH_TIMEOUT(f.node(60) && f.node(60)->item, TransferWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(f.node(60)->device_id, 61, TransferWaitMs);
        const GatewayDesc *made = f.node(60);
        QCOMPARE(made->parent, f.node(2));
        QCOMPARE(made->type, quint8(DeviceTypeGateway));
        QCOMPARE(made->name, QStringLiteral("NewGW"));
        QCOMPARE(made->ip, QHostAddress(QStringLiteral("10.0.0.9")));
        QCOMPARE(made->descrpt, QStringLiteral("rack 4"));
        const QList<FakeRestServer::Request> records = f.server->requests(QStringLiteral("POST"), Rest::PathDevices);
        QVERIFY(!records.isEmpty());
        const QJsonObject record = QJsonDocument::fromJson(records.last().body).object();
        QCOMPARE(record.value(QStringLiteral("admin_name")).toString(), QStringLiteral("svc"));
        QCOMPARE(record.value(QStringLiteral("admin_passwd")).toString(), QStringLiteral("pw-4"));
    };

    {
        RequestCase c = request("tree GET", "GET", Rest::PathObjDevice,
                                TreeReply, "The object tree could not be loaded");
        c.send = [](Fixture &f) { f.w->form()->actionReloadObjects->trigger(); };
        c.checkDone = [](Fixture &f) {
            QVERIFY(f.w->rootTreeItem());
            QCOMPARE(f.rows(), 4);
        };
        c.checkNotLost = [](Fixture &f) {
            // Still signed in, and Reload is there to try again.
            QVERIFY(!f.w->rootTreeItem());
            QVERIFY(f.w->isLoggedIn());
            QCOMPARE(f.w->form()->actionLogin->text(), QStringLiteral("Login: operator"));
            QVERIFY(f.w->form()->actionReloadObjects->isEnabled());
        };
        c.checkExpired = [](Fixture &f) {
            QVERIFY(f.w->rootTreeItem());
            QCOMPARE(f.rows(), 4);
        };
        cases << c;
    }
    {
        RequestCase c = request("background re-login POST", "POST", Rest::PathLogin,
                                R"({"status":"ok"})", Shown::SignIn);
        c.refusedBody = Rest::LogoutBody;   // how the service refuses a login
        c.arrange = [](Fixture &f) {
            f.w->loginDialog()->form()->lineEdit_name->setText(QStringLiteral("operator"));
            f.w->loginDialog()->form()->lineEdit_password->setText(QStringLiteral("pw"));
            // The service has forgotten the session: until a login it takes
            // (see the test) every GET is refused.
            f.server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, Rest::LogoutBody);
            f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, Rest::LogoutBody);
        };
        c.send = [](Fixture &f) { f.w->slotTimerStatusAll(); };
        c.checkDone = [](Fixture &f) {
            QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("GET"), Rest::PathObjDevice) >= 1, TransferWaitMs);
            QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem() != nullptr, TransferWaitMs);
            QVERIFY(f.w->isLoggedIn());
            QVERIFY(f.w->isPolling());
        };
        cases << c;
    }
    {
        RequestCase c = request("status GET", "GET", Rest::PathDevicesStatus,
                                R"([{"dev_id":41,"status":2}])", Shown::Kept);
        c.send = [](Fixture &f) {
            f.w->slotTimerStatusAll();
            f.w->statusTimer()->stop();
        };
        c.checkDone = [](Fixture &f) {
            QCOMPARE(f.node(4)->item->icon(0).cacheKey(), f.w->icon(QStringLiteral("pingFail")).cacheKey());
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.node(4)->item->icon(0).cacheKey(), f.w->icon(QStringLiteral("deviceNormal")).cacheKey());
            QVERIFY(f.w->isLoggedIn());
            QCOMPARE(f.rows(), 4);
        };
        c.checkExpired = [](Fixture &f) {
            QVERIFY(f.w->isPolling());
            QVERIFY(f.w->statusTimer()->isActive());
        };
        cases << c;
    }
    {
        RequestCase c = request("logout GET", "GET", Rest::PathLogout, R"({"status":"ok"})", "Error logout!");
        c.send = [](Fixture &f) {
            f.w->form()->actionLogin->setChecked(false);
            f.w->sltLogInOut(false);
        };
        c.checkDone = [](Fixture &f) {
            QVERIFY(!f.w->isLoggedIn());
            QCOMPARE(f.w->form()->actionLogin->text(), QStringLiteral("Login"));
            QCOMPARE(f.w->windowTitle(), QStringLiteral("XOL Zevaved"));
        };
        // The session had ended already: logged out all the same.
        c.expiredSignsIn = false;
        c.checkExpired = [](Fixture &f) {
            QVERIFY(!f.w->isLoggedIn());
            QCOMPARE(f.w->form()->actionLogin->text(), QStringLiteral("Login"));
        };
        cases << c;
    }
    {
        RequestCase c = request("folder object POST", "POST", Rest::PathObjects,
                                NewFolderMade, "Error create object!");
        c.send = newFolder;
        c.checkDone = [](Fixture &f) {
            QVERIFY(f.node(50) && f.node(50)->item);
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/50")), 1,
                                      TransferWaitMs);
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(addedRowName(f, QStringLiteral("NewFolder")), QString());
            QCOMPARE(f.rows(), 4);
        };
        c.unstored = QStringLiteral("\"NewFolder\": creation");
        c.checkExpired = folderAgain;
        cases << c;
    }
    {
        RequestCase c = request("new folder's parent PUT", "PUT", Rest::PathObjects + QStringLiteral("/50"),
                                R"({"status":"ok","tree_id":50,"type":0})", "Error create object!");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathObjects, 200, NewFolderMade);
        };
        c.send = newFolder;
        c.checkDone = [](Fixture &f) { QVERIFY(f.node(50) && f.node(50)->item); };
        c.unstored = QStringLiteral("\"Site\\NewFolder\": name and place in the tree");
        cases << c;
    }
    {
        RequestCase c = request("device object POST", "POST", Rest::PathObjects,
                                NewObjectMade, "Error create object!");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathDevices, 200, NewDeviceMade);
        };
        c.send = newGateway;
        c.checkDone = [](Fixture &f) {
            QVERIFY(f.node(60) && f.node(60)->item);
            QTRY_COMPARE_WITH_TIMEOUT(f.node(60)->device_id, 61, TransferWaitMs);
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(addedRowName(f, QStringLiteral("NewGW")), QString());
            QCOMPARE(f.rows(), 4);
            QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathDevices), 0);
        };
        c.unstored = QStringLiteral("\"Site\\NewGW\": creation");
        c.checkExpired = wizardAgain;
        cases << c;
    }
    {
        RequestCase c = request("device record POST", "POST", Rest::PathDevices,
                                NewDeviceMade, "Error create object!");
        c.unsureBoxText = QStringLiteral("The service did not confirm the new device NewGW.");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathObjects, 200, NewObjectMade);
            f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, TreeReply);
        };
        c.send = newGateway;
        c.checkDone = [](Fixture &f) {
            QVERIFY(f.node(60) && f.node(60)->item);
            QCOMPARE(f.node(60)->device_id, 61);
            QCOMPARE(f.node(60)->form->device_id, 61);
        };
        c.checkNotLost = [](Fixture &f) {
            const QString object = Rest::PathObjects + QStringLiteral("/60");
            if (f.outcome == RefusedWord) {
                // Refused: its object, made a step before, is deleted again.
                QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("DELETE"), object), 1, TransferWaitMs);
                QCOMPARE(f.server->count(QStringLiteral("GET"), Rest::PathObjDevice), 0);
            } else {
                // The service may have made it all the same: nothing is
                // deleted, and the tree, loaded again, shows what the
                // service holds.
                QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("GET"), Rest::PathObjDevice), 1,
                                          TransferWaitMs);
                QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem(), TransferWaitMs);
                QVERIFY(allReplied(f.w->rest().networkManager()));
                QCOMPARE(f.server->count(QStringLiteral("DELETE"), object), 0);
            }
            // No device without an id in view.
            QVERIFY(!f.node(60));
            QCOMPARE(addedRowName(f, QStringLiteral("NewGW")), QString());
            QCOMPARE(f.rows(), 4);
            for (const GatewayDesc *d : f.w->descriptors())
                QVERIFY(d->type == DeviceTypeFolder || d->device_id > 0);
        };
        c.unstored = QStringLiteral("\"Site\\NewGW\": device record; the object stands in the tree without a "
                                    "device record: delete it and add the device again");
        c.checkExpired = [](Fixture &f) {
            // Nothing refused the object: it is not deleted. Nor is a second
            // object made for the device: no wizard comes back for it.
            QCOMPARE(f.server->count(QStringLiteral("DELETE"), Rest::PathObjects + QStringLiteral("/60")), 0);
            QVERIFY(!f.w->deviceWizard() || !f.w->deviceWizard()->isVisible());
            QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathObjects), 1);
        };
        cases << c;
    }
    {
        // The device record was refused: the object made a step before is
        // deleted again, and a failure of that is told too.
        RequestCase c = request("withdrawn device's object DELETE", "DELETE", Rest::PathObjects + QStringLiteral("/60"),
                                R"({"status":"ok"})", "Error delete object!");
        c.alsoShown = QStringLiteral("Error create object!");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathObjects, 200, NewObjectMade);
            f.server->route(QStringLiteral("POST"), Rest::PathDevices, 200, R"({"status":"error"})");
        };
        c.send = newGateway;
        c.checkDone = [](Fixture &f) {
            QVERIFY(!f.node(60));
            QCOMPARE(f.rows(), 4);
        };
        c.checkNotLost = [](Fixture &f) {
            // Told as not created, and no device without an id in view.
            QVERIFY(!f.node(60));
            QCOMPARE(f.rows(), 4);
            int told = 0;
            for (const DialogScript::Seen &seen : f.script->seen)
                told += seen.text == QLatin1String("Error create object!");
            QCOMPARE(told, 1);
        };
        c.unstored = QStringLiteral("\"Site\\NewGW\": deletion");
        cases << c;
    }
    {
        RequestCase c = request("new device's role PUT", "PUT",
                                Rest::rolePath(Rest::DeviceWordGateway, 61) + QStringLiteral("/0"), R"({"status":"ok"})",
                                "Error edit device!");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathObjects, 200, NewObjectMade);
            f.server->route(QStringLiteral("POST"), Rest::PathDevices, 200, NewDeviceMade);
        };
        c.send = newGateway;
        c.checkDone = [](Fixture &f) { QCOMPARE(f.node(60)->device_id, 61); };
        c.checkNotLost = [](Fixture &f) { QCOMPARE(f.node(60)->device_id, 61); };
        c.unstored = QStringLiteral("\"Site\\NewGW\": access rights on the new device");
        cases << c;
    }
    {
        RequestCase c = request("object edit PUT", "PUT", Rest::PathObjects + QStringLiteral("/4"),
                                R"({"status":"ok","tree_id":4,"type":5})", "Error create object!");
        c.send = [](Fixture &f) {
            f.node(4)->name = QStringLiteral("Renamed");
            f.w->editNode(f.node(4));
        };
        c.checkDone = [](Fixture &f) {
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("PUT"), Rest::PathDevices + QStringLiteral("/41")), 1,
                                      TransferWaitMs);
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.server->count(QStringLiteral("PUT"), Rest::PathDevices + QStringLiteral("/41")), 0);
        };
        c.unstored = QStringLiteral("\"Site\\Renamed\": name and place in the tree");
        c.checkExpired = [](Fixture &f) {
            // The device's dialog is open again, on the node loaded again,
            // with the name the operator typed.
            QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->isVisible());
            QCOMPARE(f.w->deviceEditor()->desc(), f.node(4));
            QCOMPARE(f.node(4)->name, QStringLiteral("Host"));
            QCOMPARE(f.w->deviceEditor()->deviceEditor()->form()->lineEditName->text(), QStringLiteral("Renamed"));
            QCOMPARE(f.server->count(QStringLiteral("PUT"), Rest::PathDevices + QStringLiteral("/41")), 0);
        };
        cases << c;
    }
    {
        RequestCase c = request("folder edit PUT", "PUT", Rest::PathObjects + QStringLiteral("/2"),
                                R"({"status":"ok","tree_id":2,"type":0})", "Error create object!");
        c.send = [](Fixture &f) {
            f.node(2)->name = QStringLiteral("Depot");
            f.w->editNode(f.node(2));
        };
        c.checkDone = [](Fixture &) {};
        c.unstored = QStringLiteral("\"Depot\": name and place in the tree");
        c.checkExpired = [](Fixture &f) {
            // The folder's dialog is open again with the name typed.
            QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());
            QCOMPARE(f.w->folderEditor()->desc(), f.node(2));
            QCOMPARE(f.node(2)->name, QStringLiteral("Site"));
            QCOMPARE(f.w->folderEditor()->form()->lineEdit->text(), QStringLiteral("Depot"));
        };
        cases << c;
    }
    {
        RequestCase c = request("device edit PUT", "PUT", Rest::PathDevices + QStringLiteral("/41"),
                                R"({"status":"ok"})", "Error edit device!");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/4"), 200,
                            R"({"status":"ok","tree_id":4,"type":5})");
        };
        c.send = [](Fixture &f) {
            f.node(4)->descrpt = QStringLiteral("moved");
            f.w->editNode(f.node(4));
        };
        c.checkDone = [](Fixture &) {};
        c.unstored = QStringLiteral("\"Site\\Host\": address, description and login");
        c.checkExpired = [](Fixture &f) {
            QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->isVisible());
            QCOMPARE(f.w->deviceEditor()->desc(), f.node(4));
            QCOMPARE(f.w->deviceEditor()->deviceEditor()->form()->lineEditDescrpt->text(), QStringLiteral("moved"));
        };
        cases << c;
    }
    {
        RequestCase c = request("object DELETE", "DELETE", Rest::PathObjects + QStringLiteral("/4"),
                                R"({"status":"ok"})", "Error delete object!");
        c.send = [](Fixture &f) {
            f.script->push(DialogScript::button(QMessageBox::Ok));   // the question
            f.w->form()->treeWidget->setCurrentItem(f.node(4)->item);
            f.w->setCurrentRow(f.node(4)->item);
            f.w->removeDevice();
        };
        c.checkDone = [](Fixture &f) {
            QVERIFY(!f.node(4));
            QCOMPARE(f.rows(), 3);
        };
        c.checkNotLost = [](Fixture &f) {
            QVERIFY(f.node(4) && f.node(4)->item);
            QCOMPARE(f.rows(), 4);
        };
        c.unstored = QStringLiteral("\"Site\\Host\": deletion");
        c.checkExpired = [](Fixture &f) { QVERIFY(f.node(4) && f.node(4)->item); };
        cases << c;
    }
    {
        RequestCase c = request(
            "current alarms GET", "GET", Rest::PathAlarms,
            R"([{"alarm_id":7,"event_id":20,"device_id":41,"user_id":0,"start_date":"2026-12-14 10:00:00","descr":"a"},
                {"alarm_id":8,"event_id":20,"device_id":41,"user_id":0,"start_date":"2026-12-14 10:01:00","descr":"b"}])",
            Shown::Kept);
        c.arrange = [](Fixture &f) { f.w->alarmsDialog()->addRowView(f.alarm(7), ALARM_TAB_CURRENT); };
        c.send = [](Fixture &f) { f.w->sltGetFilterCurrAlarms(); };
        c.checkDone = [](Fixture &f) { QCOMPARE(f.w->alarmsDialog()->currentRows().size(), 2); };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.w->alarmsDialog()->currentRows().size(), 1);
            // The next status reply asks for the list again.
            const int gets = f.server->count(QStringLiteral("GET"), Rest::PathAlarms);
            f.server->route(QStringLiteral("GET"), Rest::PathAlarms, 200, "[]");
            ObjREST status;
            status.body = "[]";
            f.w->getRESTStatusAll(&status);
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("GET"), Rest::PathAlarms), gets + 1,
                                      TransferWaitMs);
        };
        c.checkExpired = [](Fixture &f) {
            // The first status reply after signing in asks for it again.
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("GET"), Rest::PathAlarms), 2, TransferWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(f.w->alarmsDialog()->currentRows().size(), 2, TransferWaitMs);
        };
        cases << c;
    }
    {
        RequestCase c = request(
            "alarm archive POST", "POST", Rest::PathArchAlarms,
            R"([{"alarm_id":9,"event_id":20,"device_id":41,"user_id":2,"start_date":"2026-12-14 10:00:00","end_date":"2026-12-14 11:00:00","descr":"a"},
                {"alarm_id":10,"event_id":20,"device_id":41,"user_id":2,"start_date":"2026-12-14 10:00:00","end_date":"2026-12-14 11:00:00","descr":"b"}])",
            "The alarm archive could not be loaded");
        c.arrange = [](Fixture &f) {
            f.w->alarmsDialog()->addRowView(f.alarm(9, QStringLiteral("2026-12-14 11:00:00")), ALARM_TAB_ARCHIVE);
        };
        c.send = [](Fixture &f) { f.w->sltGetFilterArchAlarms(false); };
        c.checkDone = [](Fixture &f) { QCOMPARE(f.w->alarmsDialog()->archiveRows().size(), 2); };
        c.checkNotLost = [](Fixture &f) { QCOMPARE(f.w->alarmsDialog()->archiveRows().size(), 1); };
        c.unstored = QStringLiteral("Alarm archive: query");
        cases << c;
    }
    {
        RequestCase c = request("alarm control PUT", "PUT", Rest::PathAlarms + QStringLiteral("7"),
                                R"({"status":"ok"})", "Control of the alarm was not taken.");
        c.arrange = [](Fixture &f) {
            AlarmsDialog *dlg = f.w->alarmsDialog();
            dlg->addRowView(f.alarm(7), ALARM_TAB_CURRENT);
            emit dlg->currentTable()->clicked(dlg->currentTable()->model()->index(0, 0));
        };
        c.send = [](Fixture &f) { f.w->alarmsDialog()->form()->btnAcceptAlarms->click(); };
        c.checkDone = [](Fixture &f) {
            // The list is read again to show who controls the alarm now.
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("GET"), Rest::PathAlarms), 1, TransferWaitMs);
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.w->alarmsDialog()->currentRows().value(0).user_id, 0);
            QVERIFY(f.w->alarmsDialog()->hasUncontrolledAlarms());
        };
        c.unstored = QStringLiteral("Alarm 7: control");
        c.checkExpired = [](Fixture &f) { QVERIFY(f.w->alarmsDialog()->hasUncontrolledAlarms()); };
        cases << c;
    }
    {
        RequestCase c = request("archive alarms control PUT", "PUT", Rest::PathArchAlarms + QStringLiteral("0"),
                                R"({"status":"ok"})", "Control of the alarm was not taken.");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathArchAlarms, 200, "[]");
            AlarmsDialog *dlg = f.w->alarmsDialog();
            dlg->addRowView(f.alarm(9, QStringLiteral("2026-12-14 11:00:00")), ALARM_TAB_ARCHIVE);
            dlg->archiveTable()->selectRow(0);
            QCOMPARE(dlg->getSelectedArchRows().size(), 1);
        };
        c.send = [](Fixture &f) { f.w->alarmsDialog()->form()->btnControlArchive->click(); };
        c.checkDone = [](Fixture &f) {
            // The archive is read again to show who controls the alarms now.
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathArchAlarms), 1, TransferWaitMs);
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.w->alarmsDialog()->archiveRows().value(0).user_id, 0);
        };
        c.unstored = QStringLiteral("Alarm 9: control");
        cases << c;
    }
    {
        // Two alarms of the archive in one request: its change names both.
        RequestCase c = request("archive alarms control PUT, two alarms", "PUT",
                                Rest::PathArchAlarms + QStringLiteral("0"), R"({"status":"ok"})",
                                "Control of the alarm was not taken.");
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("POST"), Rest::PathArchAlarms, 200, "[]");
            AlarmsDialog *dlg = f.w->alarmsDialog();
            const QString ended = QStringLiteral("2026-12-14 11:00:00");
            QJsonArray rows = f.alarm(11, ended);
            rows.append(f.alarm(13, ended).first());
            dlg->addRowView(rows, ALARM_TAB_ARCHIVE);
            dlg->archiveTable()->selectAll();
            QCOMPARE(dlg->getSelectedArchRows().size(), 2);
        };
        c.send = [](Fixture &f) { f.w->alarmsDialog()->form()->btnControlArchive->click(); };
        c.checkDone = [](Fixture &f) {
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathArchAlarms), 1, TransferWaitMs);
            // Both went in the one request.
            const QList<FakeRestServer::Request> sent = f.server->requests(QStringLiteral("PUT"),
                                                                          Rest::PathArchAlarms + QStringLiteral("0"));
            QCOMPARE(sent.size(), 1);
            QCOMPARE(QJsonDocument::fromJson(sent.first().body).object().value(QStringLiteral("range")).toArray(),
                     (QJsonArray{11, 13}));
        };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.w->alarmsDialog()->archiveRows().value(0).user_id, 0);
            QCOMPARE(f.w->alarmsDialog()->archiveRows().value(1).user_id, 0);
        };
        c.unstored = QStringLiteral("Alarms 11, 13: control");
        cases << c;
    }
    {
        // The rights on the gateway, saved from its role window.
        const QString roles = Rest::rolePath(Rest::DeviceWordGateway, 31);
        RequestCase c = request("gateway role save PUT", "PUT", roles + QStringLiteral("/12"), R"({"status":"ok"})",
                                "Error edit user role!");
        c.arrange = [roles](Fixture &f) {
            f.server->route(QStringLiteral("GET"), roles, 200,
                            R"([{"role":1,"user_id":12,"name":"anna"},{"role":1,"user_id":13,"name":"bob"}])");
            f.gateway()->sltAdminRole();
            QTRY_COMPARE_WITH_TIMEOUT(f.gateway()->roles()->userIds(), (QList<int>{12, 13}), TransferWaitMs);
            f.gateway()->roles()->window()->setRowRole(0, 3);    // anna may manage the gateway
        };
        c.noAnswerBoxText = QStringLiteral("Whether the service changed the user rights is not known.");
        c.send = [](Fixture &f) { f.gateway()->roles()->save(); };
        c.checkDone = [](Fixture &f) { QCOMPARE(f.gateway()->roles()->pendingSaves(), 0); };
        c.checkNotLost = [roles](Fixture &f) {
            // The window shows the service's rights again.
            QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("GET"), roles), 1, TransferWaitMs);
            QTRY_COMPARE_WITH_TIMEOUT(f.gateway()->roles()->userIds().size(), 2, TransferWaitMs);
            QCOMPARE(f.gateway()->roles()->window()->getRowRole(0), 1);
        };
        c.unstored = QStringLiteral("\"GW\": rights of user \"anna\"");
        c.checkExpired = [](Fixture &f) {
            // The role window of the gateway loaded again opens with the
            // operator's ticks, marked for Apply.
            DeviceRoles *again = f.gateway()->roles();
            QVERIFY(again->window() && again->window()->isVisible());
            QTRY_COMPARE_WITH_TIMEOUT(again->userIds(), (QList<int>{12, 13}), TransferWaitMs);
            QCOMPARE(again->window()->getRowRole(0), 3);
            QCOMPARE(again->window()->getRowRole(1), 1);
            int row = -1;
            QVERIFY(again->window()->getChangeRow(&row));
            QCOMPARE(row, 0);
            QVERIFY(!again->window()->getChangeRow(&row));
        };
        cases << c;
    }
    {
        RequestCase c = request("gateway parameters GET", "GET", Rest::PathGwParams.arg(31),
                                R"({"uptime":"9d 09:09:09","cpu_load":"7%","fw_vers":"4.2.17"})", Shown::Kept);
        c.arrange = [](Fixture &f) {
            // A good reply first: a failure must not blank what it showed.
            f.server->route(QStringLiteral("GET"), Rest::PathGwParams.arg(31), 200,
                            R"({"uptime":"1d 01:01:01","cpu_load":"3%","fw_vers":"4.2.16"})");
            f.gateway()->getDeviceParams();
            QTRY_VERIFY_WITH_TIMEOUT(f.pageShows(QStringLiteral("1d 01:01:01")), TransferWaitMs);
        };
        c.send = [](Fixture &f) { f.gateway()->getDeviceParams(); };
        c.checkDone = [](Fixture &f) { QVERIFY(f.pageShows(QStringLiteral("9d 09:09:09"))); };
        c.checkNotLost = [](Fixture &f) {
            QVERIFY(f.pageShows(QStringLiteral("1d 01:01:01")));
            QVERIFY(f.pageShows(QStringLiteral("4.2.16")));
        };
        cases << c;
    }
    {
        RequestCase c = request("gateway link names GET", "GET", Rest::PathGwTdmLinkNames.arg(31),
                                R"({"link_name":["North"]})", Shown::Kept);
        c.arrange = [](Fixture &f) {
            f.server->route(QStringLiteral("GET"), Rest::PathGwTdmLinkNames.arg(31), 200,
                            R"({"link_name":["South"]})");
            f.gateway()->getTdmLinkName();
            QTRY_VERIFY_WITH_TIMEOUT(f.gateway()->pcmCaption(0)
                                     && f.gateway()->pcmCaption(0)->text() == QLatin1String("South"),
                                     TransferWaitMs);
        };
        c.send = [](Fixture &f) { f.gateway()->getTdmLinkName(); };
        c.checkDone = [](Fixture &f) { QCOMPARE(f.gateway()->pcmCaption(0)->text(), QStringLiteral("North")); };
        c.checkNotLost = [](Fixture &f) {
            QCOMPARE(f.gateway()->pcmCaption(0)->text(), QStringLiteral("South"));
        };
        cases << c;
    }
    // The gateway page's lamps: a reply that holds no states leaves every
    // lamp as the last good reply painted it.
    struct LampCase {
        const char *name;
        QString path;
        void (gatewayForm::*send)();
        QByteArray before, after;
        QColor shownBefore;
        std::function<Indicator *(gatewayForm *)> lamp;
    };
    const LampCase lamps[] = {
        {"gateway E1 ports GET", Rest::PathGwE1Ports.arg(31), &gatewayForm::sendE1status,
         R"({"E1":[10],"DC":[1]})", R"({"E1":[11],"DC":[1]})", QColor(0, 255, 0),
         [](gatewayForm *g) { return g->e1Lamp(0); }},
        {"gateway TDM channels GET", Rest::PathGwTdmChans.arg(31), &gatewayForm::sendTDMstatus,
         "[[4,4]]", "[[3,3]]", QColor(156, 0, 255), [](gatewayForm *g) { return g->tdmLamp(0, 0); }},
        {"gateway SIP channels GET", Rest::PathGwSipChans.arg(31), &gatewayForm::sendSIPstatus,
         "[[5,5]]", "[[4,4]]", QColor(0, 255, 255), [](gatewayForm *g) { return g->sipLamp(0, 0); }},
    };
    for (const LampCase &l : lamps) {
        RequestCase c = request(l.name, "GET", l.path, l.after, Shown::Kept);
        c.arrange = [l](Fixture &f) {
            f.server->route(QStringLiteral("GET"), l.path, 200, l.before);
            (f.gateway()->*l.send)();
            QTRY_VERIFY_WITH_TIMEOUT(l.lamp(f.gateway()) && l.lamp(f.gateway())->color() == l.shownBefore,
                                     TransferWaitMs);
            f.lampBefore = l.shownBefore;
        };
        c.send = [l](Fixture &f) { (f.gateway()->*l.send)(); };
        c.checkDone = [l](Fixture &f) { QVERIFY(l.lamp(f.gateway())->color() != f.lampBefore); };
        c.checkNotLost = [l](Fixture &f) { QCOMPARE(l.lamp(f.gateway())->color(), f.lampBefore); };
        cases << c;
    }
    // The program-wide reference tables of the gateways, loaded in a chain
    // after each tree load: a table whose reply fails keeps what the last
    // good reply gave, the chain goes on, and one box tells which tables
    // are missing. The next tree load asks for all of them again.
    struct RefTableCase {
        const char *name;
        QString path;
        GatewayRefTables::Table GatewayRefTables::*table;
        const char *idKey;
        const char *textKey;
    };
    static const RefTableCase refTables[] = {
        {"codec table GET", Rest::PathAllowedCodec, &GatewayRefTables::codecs, "allowed_codec_id", "codec"},
        {"fax mode table GET", Rest::PathFaxMode, &GatewayRefTables::faxModes, "fax_mode_id", "mode"},
        {"DTMF mode table GET", Rest::PathDtmfMode, &GatewayRefTables::dtmfModes, "dtmf_mode_id", "mode"},
        {"V5.2 CID table GET", Rest::PathV52Cid, &GatewayRefTables::v52Cids, "v52cid_id", "cid"},
    };
    // One entry, id 3, in a table's own keys.
    const auto body = [](const RefTableCase &t, const char *text) {
        return QJsonDocument(QJsonArray{QJsonObject{{QLatin1String(t.idKey), 3},
                                                    {QLatin1String(t.textKey), QLatin1String(text)}}})
            .toJson(QJsonDocument::Compact);
    };
    for (const RefTableCase &t : refTables) {
        // The tree is loaded again, and the chain behind it has ended.
        const auto reload = [](Fixture &f) {
            f.w->sltReloadObjects();
            QTRY_VERIFY_WITH_TIMEOUT(f.w->refTablesReady() != nullptr, TransferWaitMs);
        };
        RequestCase c = request(t.name, "GET", t.path, body(t, "new"),
                                "The gateway reference tables could not be loaded");
        c.arrange = [t, body, reload](Fixture &f) {
            f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, TreeReply);
            for (const RefTableCase &other : refTables)
                f.server->route(QStringLiteral("GET"), other.path, 200, body(other, "shown"));
            reload(f);
            QCOMPARE((f.w->refTables()->*t.table).value(3), QStringLiteral("shown"));
        };
        c.send = [](Fixture &f) { f.w->sltReloadObjects(); };
        c.settle = [](Fixture &f) { QTRY_VERIFY_WITH_TIMEOUT(f.w->refTablesReady() != nullptr, TransferWaitMs); };
        c.checkDone = [t](Fixture &f) {
            QCOMPARE((f.w->refTables()->*t.table).value(3), QStringLiteral("new"));
        };
        // Asked again with the tree loaded after signing in.
        c.checkExpired = [t](Fixture &f) {
            QTRY_VERIFY_WITH_TIMEOUT(f.w->refTablesReady() != nullptr, TransferWaitMs);
            QCOMPARE((f.w->refTables()->*t.table).value(3), QStringLiteral("new"));
        };
        c.checkNotLost = [t, body, reload](Fixture &f) {
            // What was shown stays, the other tables are loaded, and the
            // gateway page has them all.
            for (const RefTableCase &other : refTables)
                QCOMPARE((f.w->refTables()->*other.table).value(3), QStringLiteral("shown"));
            QCOMPARE(f.w->refTablesReady(), f.w->refTables());
            QVERIFY(f.w->form()->actionReloadObjects->isEnabled());
            // Reload asks again.
            f.server->route(QStringLiteral("GET"), t.path, 200, body(t, "new"));
            reload(f);
            QCOMPARE((f.w->refTables()->*t.table).value(3), QStringLiteral("new"));
        };
        cases << c;
    }
    return cases;
}

} // namespace

class TestRequestOutcomes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyRequestEveryOutcome_data();
    void everyRequestEveryOutcome();
    void reloginFailingInTransferThenTheServiceComesBack();
    void treeGetFailsOnceThenReload_data();
    void treeGetFailsOnceThenReload();
    void titleAndLoginActionTellTheTruth();
    void newNodeInAFolderDeletedMeanwhileIsNotShown();
    void changesLostToOneSessionEndAreToldOnceTogether();
    void creationLostBesideARowGoneOpensNoDialog_data();
    void creationLostBesideARowGoneOpensNoDialog();
    void lostChangeNeverReplacesAnOpenDialog_data();
    void lostChangeNeverReplacesAnOpenDialog();
    void changeLostAfterTheReloginIsToldAtOnce_data();
    void changeLostAfterTheReloginIsToldAtOnce();
    void dialogOpenAcrossAReloginComesBack_data();
    void dialogOpenAcrossAReloginComesBack();
    void oneOperatorsEntriesAreNeverOfferedToAnother_data();
    void oneOperatorsEntriesAreNeverOfferedToAnother();
    void renameLetGoByAReloadIsToldAsItsAnswerSays_data();
    void renameLetGoByAReloadIsToldAsItsAnswerSays();
    void writeWhoseAnswerHasBegunIsReadToItsEnd_data();
    void writeWhoseAnswerHasBegunIsReadToItsEnd();
    void writeOfAReplacedSessionIsStoppedAtTheEnd();
    void queryStoppedAtALogoutIsNotTold_data();
    void queryStoppedAtALogoutIsNotTold();

private:
    // Counts the finished replies to `method` `path` (see watch(): the
    // client may not have handled the last of them yet).
    int answered(const QString &method, const QString &path) const;
    int sent(const RequestCase &c, int) const { return f.server->count(c.method, c.path); }
    // The network layer sends a request once more by itself when a kept-open
    // connection is closed without an answer.
    static int resends(int outcome) { return outcome == Dropped ? 2 : 1; }
    void expiredSession(const RequestCase &c, int boxesBefore);
    void watch(MainWindow &w);
    // Signs `operator` in through the dialog; every login is taken and
    // sets the cookie "xolsession" to its count; the logout and the polls
    // are answered as a working service does. Then as settle(0).
    void signInCountingSessions();
    // The polls stop and the reference tables' chain of the tree ends:
    // `underWay` requests only are still awaited, and a request that
    // reaches the service after an end was sent after it.
    void settle(int underWay);
    // The status line and the headers of the answer to `method` `path`
    // have come.
    bool answerBegun(const QString &method, const QString &path) const;

    std::unique_ptr<MainWindowFixture> fx;
    std::unique_ptr<DialogScript> script;
    Fixture f;
    QList<QPair<QString, QString>> m_finished;   // operation, path
};

int TestRequestOutcomes::answered(const QString &method, const QString &path) const
{
    int n = 0;
    for (const auto &done : m_finished)
        if (done.first == method && done.second == path)
            ++n;
    return n;
}

void TestRequestOutcomes::watch(MainWindow &w)
{
    m_finished.clear();
    connect(w.rest().networkManager(), &QNetworkAccessManager::finished, this, [this](QNetworkReply *r) {
        static const char *const ops[] = {"", "HEAD", "GET", "PUT", "POST", "DELETE", "CUSTOM"};
        const auto done = qMakePair(QString::fromLatin1(ops[r->operation()]), r->url().path());
        // Counted when this call runs, which is before the client has
        // handled the reply: the client's own call is posted after this
        // one (its queued connection to the reply's finished() was made
        // after the network manager's). That the client has handled its
        // replies is known from its count of those it has not
        // (allReplied()).
        QMetaObject::invokeMethod(this, [this, done] { m_finished.append(done); }, Qt::QueuedConnection);
    });
}

void TestRequestOutcomes::init()
{
    fx = std::make_unique<MainWindowFixture>();
    f.server = &fx->useFakeServer();
    script = std::make_unique<DialogScript>();
    f.script = script.get();
    f.w = &fx->create();
    watch(*f.w);
    QVERIFY(fx->loadTree(TreeReply));
    // What the service answers to a reload (signing in again included).
    f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, TreeReply);
    f.w->statusTimer()->stop();
    // The first status poll and the reference tables' chain of the loaded
    // gateway end before a case starts.
    QTRY_VERIFY_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathDevicesStatus) == 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->refTablesReady() != nullptr, TransferWaitMs);
    f.server->clearRequests();
    m_finished.clear();
}

void TestRequestOutcomes::cleanup()
{
    fx.reset();
    script.reset();
    f = Fixture();
}

void TestRequestOutcomes::everyRequestEveryOutcome_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("outcome");
    const QList<RequestCase> cases = requestCases();
    for (int i = 0; i < cases.size(); ++i)
        for (int o = 0; o < Outcomes::Count; ++o)
            QTest::addRow("%s: %s", qPrintable(cases.at(i).name), Outcomes::name(o)) << i << o;
}

void TestRequestOutcomes::everyRequestEveryOutcome()
{
    QFETCH(int, index);
    QFETCH(int, outcome);
    const RequestCase c = requestCases().at(index);
    f.outcome = outcome;
    c.arrange(f);
    if (QTest::currentTestFailed())
        return;
    f.server->clearRequests();
    m_finished.clear();
    const int boxesBefore = script->seen.size();

    if (c.shown == Shown::SignIn) {
        // The background re-login: one transfer failure is tried again, a
        // refusal is not. The service gives a session to a login it takes.
        FakeRestServer *server = f.server;
        const FakeRestServer::Response reply = answer(outcome, c);
        server->route(c.method, c.path, [server, reply, outcome](const FakeRestServer::Request &) {
            if (outcome == Ok) {
                server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
                server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, TreeReply);
            }
            return reply;
        });
        c.send(f);
        if (outcome == Ok) {
            c.checkDone(f);
            QCOMPARE(f.server->count(c.method, c.path), 1);
            QCOMPARE(script->seen.size(), boxesBefore);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!script->seen.isEmpty()
                                     && script->seen.last().className == QLatin1String("Login"),
                                 40000);
        QVERIFY(!f.w->isLoggedIn());
        QVERIFY(!f.w->isPolling());
        QVERIFY(!f.w->statusTimer()->isActive());
        QVERIFY(!f.w->loginDialog()->shownMessage().isEmpty());
        QCOMPARE(f.w->form()->actionLogin->text(), QStringLiteral("Login"));
        QCOMPARE(f.w->windowTitle(), QStringLiteral("XOL Zevaved"));
        const int tries = transferFailed(outcome) ? int(Login::ReloginTries) : 1;
        QVERIFY(sent(c, outcome) >= tries && sent(c, outcome) <= tries * resends(outcome));
        return;
    }

    if (outcome == SessionExpired) {
        expiredSession(c, boxesBefore);
        return;
    }
    f.server->route(c.method, c.path, answer(outcome, c));
    c.send(f);
    QTRY_VERIFY_WITH_TIMEOUT(answered(c.method, c.path) >= 1, 20000);
    QVERIFY(sent(c, outcome) >= 1 && sent(c, outcome) <= resends(outcome));
    c.settle(f);
    if (QTest::currentTestFailed())
        return;

    if (outcome == Ok) {
        c.checkDone(f);
        if (QTest::currentTestFailed())
            return;
        // Success shows no box (the question before a delete aside).
        for (int i = boxesBefore; i < script->seen.size(); ++i) {
            if (c.alsoShown.isEmpty() || script->seen.at(i).text != c.alsoShown)
                QCOMPARE(script->seen.at(i).icon, int(QMessageBox::Question));
        }
        return;
    }
    switch (c.shown) {
    case Shown::Box: {
        QStringList texts;
        for (int i = boxesBefore; i < script->seen.size(); ++i)
            texts << script->seen.at(i).text;
        const bool unsure = transferFailed(outcome) || outcome == ErrorObject;
        QString boxText = unsure && !c.unsureBoxText.isEmpty() ? c.unsureBoxText : c.boxText;
        if ((outcome == Dropped || outcome == NoAnswer) && !c.noAnswerBoxText.isEmpty())
            boxText = c.noAnswerBoxText;
        QVERIFY2(texts.filter(boxText).size() == 1, qPrintable(texts.join(QLatin1String(" | "))));
        break;
    }
    case Shown::Kept:
        QCOMPARE(script->seen.size(), boxesBefore);
        break;
    case Shown::SignIn:
        break;
    }
    c.checkNotLost(f);
}

void TestRequestOutcomes::expiredSession(const RequestCase &c, int boxesBefore)
{
    // The service has ended the session: it answers the request with the
    // logout body until the client has signed in again in the background,
    // and the tree is loaded again.
    Outcomes::route(*f.server, c.method, c.path, SessionExpired, c.okBody);
    c.send(f);
    QTRY_VERIFY_WITH_TIMEOUT(answered(c.method, c.path) >= 1, 20000);
    if (!c.expiredSignsIn) {
        QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathLogin), 0);
        c.checkExpired(f);
        QCOMPARE(script->seen.size(), boxesBefore);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    QVERIFY(f.w->isLoggedIn());
    QCOMPARE(f.rows(), 4);
    // The box comes once the tree is there (not inside its reply).
    QCoreApplication::processEvents();
    QList<DialogScript::Seen> told;
    QStringList others;
    for (int i = boxesBefore; i < script->seen.size(); ++i) {
        const DialogScript::Seen &seen = script->seen.at(i);
        if (seen.text.contains(QLatin1String("did not carry out")))
            told << seen;
        else if (seen.text != c.alsoShown && seen.icon != int(QMessageBox::Question))
            others << seen.text;
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QLatin1String(" | "))));
    if (c.unstored.isEmpty()) {
        QCOMPARE(told.size(), 0);
    } else {
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().title, QStringLiteral("Error"));
        QCOMPARE(told.first().icon, int(QMessageBox::Critical));
        QVERIFY2(told.first().text.split(QLatin1Char('\n')).contains(c.unstored), qPrintable(told.first().text));
    }
    c.checkExpired(f);
}

void TestRequestOutcomes::reloginFailingInTransferThenTheServiceComesBack()
{
    f.w->loginDialog()->form()->lineEdit_name->setText(QStringLiteral("operator"));
    f.w->loginDialog()->form()->lineEdit_password->setText(QStringLiteral("pw"));
    FakeRestServer *server = f.server;
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, Rest::LogoutBody);
    int logins = 0;
    server->route(QStringLiteral("POST"), Rest::PathLogin, [&logins, server](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        if (++logins == 1) {
            r.status = 500;   // the service is restarting
            return r;
        }
        server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
        server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, TreeReply);
        r.body = R"({"status":"ok"})";
        return r;
    });
    LogCapture log;
    f.w->slotTimerStatusAll();
    QTRY_VERIFY_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice) == 1, TransferWaitMs);
    QCOMPARE(logins, 2);
    QVERIFY(log.contains(QStringLiteral("the background login failed in transfer")));
    QVERIFY(f.w->rootTreeItem());
    QCOMPARE(f.rows(), 4);
    QVERIFY(f.w->isLoggedIn());
    QVERIFY(f.w->isPolling());
    QVERIFY(f.w->statusTimer()->isActive());
    QVERIFY(!f.w->loginDialog()->resendDone());
    QCOMPARE(script->seen.size(), 0);
}

void TestRequestOutcomes::treeGetFailsOnceThenReload_data()
{
    QTest::addColumn<bool>("trickles");
    QTest::newRow("dropped connection") << false;
    // A byte at a time, never pausing long enough for the transfer
    // time-out; once back, the service sends the tree as slowly, but
    // within the deadline.
    QTest::newRow("trickling reply") << true;
}

void TestRequestOutcomes::treeGetFailsOnceThenReload()
{
    QFETCH(bool, trickles);
    // The service fails the tree until it is back.
    bool back = false;
    f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, [&back, trickles](const FakeRestServer::Request &) {
        FakeRestServer::Response r;
        r.drop = !back && !trickles;
        r.body = TreeReply;
        if (trickles)
            r.trickleMs = back ? 2 : 100;
        return r;
    });
    // The tree's deadline, shortened, ends the trickle.
    if (trickles)
        f.w->rest().setDeadlines(c_rest::DeadlineMs, 500);
    f.w->sltReloadObjects();
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 1, TransferWaitMs);
    QCOMPARE(f.w->treeLoadFailures(), 1);
    QCOMPARE(script->seen.size(), 1);
    QVERIFY(script->seen.first().text.startsWith(QLatin1String("The object tree could not be loaded")));
    QVERIFY(!f.w->rootTreeItem());
    QVERIFY(f.w->descriptors().isEmpty());
    QVERIFY(f.w->form()->actionReloadObjects->isEnabled());
    QVERIFY(f.w->form()->actionLogin->isChecked());

    // The operator presses Reload: the tree is back, whole.
    back = true;
    f.w->rest().setDeadlines(c_rest::DeadlineMs, c_rest::LargeReplyDeadlineMs);
    f.w->form()->actionReloadObjects->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 2,
                              c_rest::LargeReplyDeadlineMs);
    QVERIFY(f.w->rootTreeItem());
    QCOMPARE(f.rows(), 4);
    QCOMPARE(f.w->treeLoadFailures(), 1);
    QCOMPARE(script->seen.size(), 1);
}

void TestRequestOutcomes::titleAndLoginActionTellTheTruth()
{
    // Before any login.
    MainWindow &fresh = fx->create();
    f.w = &fresh;
    watch(fresh);
    QCOMPARE(fresh.windowTitle(), QStringLiteral("XOL Zevaved"));
    QCOMPARE(fresh.form()->actionLogin->text(), QStringLiteral("Login"));
    // Logged in.
    QVERIFY(fx->loadTree(TreeReply));
    fresh.statusTimer()->stop();
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathDevicesStatus), 1, TransferWaitMs);
    // The replies that follow a tree load are in before the service goes.
    QTRY_VERIFY_WITH_TIMEOUT(fresh.refTablesReady() != nullptr, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(fresh.eventsLoaded(), TransferWaitMs);
    QCOMPARE(fresh.windowTitle(), QStringLiteral("XOL Zevaved connected to [%1]").arg(f.server->baseUrl()));
    QCOMPARE(fresh.form()->actionLogin->text(), QStringLiteral("Login: operator"));
    // The server is lost and the operator cancels the reconnect box (and
    // then the sign-in dialog it brings).
    FakeRestServer::Response broken;
    broken.status = 500;
    f.server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, broken);
    script->push(DialogScript::button(QMessageBox::Cancel));
    // The allowance of failed GETs is used up, then the box comes.
    for (int i = 0; i <= c_rest::GetAllowance && script->seen.isEmpty(); ++i) {
        const int before = answered(QStringLiteral("GET"), Rest::PathDevicesStatus);
        fresh.slotTimerStatusAll();
        fresh.statusTimer()->stop();
        QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathDevicesStatus), before + 1, TransferWaitMs);
    }
    QVERIFY(script->seen.size() >= 1);
    QVERIFY(script->seen.first().text.contains(QLatin1String("Server unavailable")));
    QVERIFY(!fresh.isLoggedIn());
    QCOMPARE(fresh.windowTitle(), QStringLiteral("XOL Zevaved"));
    QCOMPARE(fresh.form()->actionLogin->text(), QStringLiteral("Login"));
}

void TestRequestOutcomes::newNodeInAFolderDeletedMeanwhileIsNotShown()
{
    // The device's creation is not answered yet when its folder is deleted.
    FakeRestServer::Response held;
    held.hang = true;
    f.server->route(QStringLiteral("POST"), Rest::PathObjects, held);
    f.w->setCurrentRow(f.node(2)->item);
    auto *desc = new GatewayDesc;
    desc->name = QStringLiteral("NewGW");
    desc->type = DeviceTypeGateway;
    f.w->addDev(desc);
    QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathObjects), 1, TransferWaitMs);

    script->push(DialogScript::button(QMessageBox::Ok));   // the delete question
    f.w->form()->treeWidget->setCurrentItem(f.node(2)->item);
    f.w->setCurrentRow(f.node(2)->item);
    f.w->removeDevice();
    QTRY_VERIFY_WITH_TIMEOUT(!f.node(2), TransferWaitMs);
    QCOMPARE(f.rows(), 1);

    // Now the creation is answered: the client hands the reply to its handler.
    ObjREST *creation = nullptr;
    for (ObjREST *r : qAsConst(f.w->listObjRest))
        if (r->path() == Rest::PathObjects && r->device)
            creation = r;
    QVERIFY(creation);
    LogCapture log;
    creation->body = NewObjectMade;
    f.w->postRESTObjects_addDevice(creation);
    QCOMPARE(log.count(QStringLiteral("the folder of the new node was deleted")), 1);
    QVERIFY(!f.node(60));
    QCOMPARE(f.rows(), 1);
    QCOMPARE(f.w->rootTreeItem()->childCount(), 0);
    QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathDevices), 0);
    QCOMPARE(script->seen.size(), 1);   // the question only
}

void TestRequestOutcomes::changesLostToOneSessionEndAreToldOnceTogether()
{
    // The service has ended the session: a delete and a rename both get
    // the logout body, at once.
    const QString deletion = Rest::PathObjects + QStringLiteral("/4");
    const QString rename = Rest::PathObjects + QStringLiteral("/2");
    FakeRestServer::Response expired{200, Rest::LogoutBody};
    expired.held = true;
    f.server->route(QStringLiteral("DELETE"), deletion, expired);
    f.server->route(QStringLiteral("PUT"), rename, expired);
    script->push(DialogScript::button(QMessageBox::Ok));   // the delete question
    f.w->form()->treeWidget->setCurrentItem(f.node(4)->item);
    f.w->setCurrentRow(f.node(4)->item);
    f.w->removeDevice();
    f.node(2)->name = QStringLiteral("Depot");
    f.w->editNode(f.node(2));
    QTRY_COMPARE_WITH_TIMEOUT(f.server->heldCount(), 2, TransferWaitMs);
    f.server->releaseHeld();
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(script->seen.size(), 2);
    const QStringList lines = script->seen.last().text.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("\"Site\\Host\": deletion"))
                 && lines.contains(QStringLiteral("\"Depot\": name and place in the tree")),
             qPrintable(script->seen.last().text));
    QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());

    // Told once: the next tree load tells nothing again.
    const int loads = answered(QStringLiteral("GET"), Rest::PathObjDevice);
    f.w->sltReloadObjects();
    QTRY_VERIFY_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice) == loads + 1 && f.w->rootTreeItem(),
                             TransferWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(script->seen.size(), 2);
    // One background login for both.
    QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
}

void TestRequestOutcomes::creationLostBesideARowGoneOpensNoDialog_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("told");
    // A new folder takes its place only when made; a device is placed in
    // its folder when it is sent.
    QTest::newRow("folder") << int(DeviceTypeFolder) << QStringLiteral("\"Beside\": creation");
    QTest::newRow("gateway") << int(DeviceTypeGateway) << QStringLiteral("\"Site\\Beside\": creation");
}

void TestRequestOutcomes::creationLostBesideARowGoneOpensNoDialog()
{
    QFETCH(int, type);
    QFETCH(QString, told);
    // A node is added beside the row "Host"; the session had ended, and the
    // tree loaded after signing in again no longer holds that row.
    Outcomes::route(*f.server, QStringLiteral("POST"), Rest::PathObjects, SessionExpired, NewObjectMade);
    f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, R"({"userId":2,"array":[
  {"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0},
  {"tree_id":2,"name":"Site","type":0,"parent":1,"preceding":0},
  {"tree_id":3,"name":"GW","type":1,"parent":2,"preceding":0,
   "<device>":{"device_id":31,"ipaddr":"10.0.0.3","descrpt":"gw","stop_comm":1,"dev_role":7}}
]})");
    f.w->setCurrentRow(f.node(4)->item);
    auto *desc = new GatewayDesc;
    desc->name = QStringLiteral("Beside");
    desc->type = quint8(type);
    desc->ip = QHostAddress(QStringLiteral("10.0.0.9"));
    if (type == DeviceTypeFolder)
        f.w->addFuncSlotNode(desc);
    else
        f.w->addDev(desc);
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    QCOMPARE(f.rows(), 3);
    QCoreApplication::processEvents();
    // The box names the creation, and that is all.
    QCOMPARE(script->seen.size(), 1);
    QVERIFY2(script->seen.first().text.split(QLatin1Char('\n')).contains(told), qPrintable(script->seen.first().text));
    QVERIFY(!f.w->folderDialog() || !f.w->folderDialog()->isVisible());
    QVERIFY(!f.w->deviceWizard() || !f.w->deviceWizard()->isVisible());
    QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathObjects), 1);
}

void TestRequestOutcomes::lostChangeNeverReplacesAnOpenDialog_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("two new folders") << QStringLiteral("folders");
    QTest::newRow("two new devices") << QStringLiteral("devices");
    QTest::newRow("two device edits") << QStringLiteral("edits");
    QTest::newRow("two folder edits") << QStringLiteral("folderedits");
    QTest::newRow("the edited device came back without a record") << QStringLiteral("norecord");
}

// Changes lost to one end of the session come back in dialogs only where
// no dialog of their kind is open: of two of one kind, the one whose logout
// answer the client handled first gets the dialog and keeps what was typed
// for it, the box names both; and only the dialog made for the node takes
// its values. The two writes go out on two connections at once, so the
// service may take and answer them in either order.
void TestRequestOutcomes::lostChangeNeverReplacesAnOpenDialog()
{
    QFETCH(QString, kind);
    // A change lost: its line in the box, and what its dialog shows (the
    // node edited, the name and address typed).
    struct Lost {
        QString line;
        int treeId = 0;
        QString name;
        QString ip;
    };
    QList<Lost> lost;
    const auto noteLost = [&lost](const QString &line, int treeId, const QString &name,
                                  const QString &ip = QString()) {
        lost << Lost{line, treeId, name, ip};
    };
    QPointer<editGat> olderEditor;
    // The changes in the order the client handled their logout answers.
    QStringList handled;
    QObject watching;
    connect(&f.w->rest(), &c_rest::sgnRefused, &watching, [&handled](ObjREST *request) {
        if (!request->change.isEmpty())
            handled << request->change;
    });
    if (kind == QLatin1String("folders") || kind == QLatin1String("devices")) {
        const bool folders = kind == QLatin1String("folders");
        Outcomes::route(*f.server, QStringLiteral("POST"), Rest::PathObjects, SessionExpired, NewObjectMade);
        for (const QString &name : {QStringLiteral("First"), QStringLiteral("Second")}) {
            f.w->setCurrentRow(f.node(2)->item);
            auto *desc = new GatewayDesc;
            desc->name = name;
            if (folders) {
                desc->type = DeviceTypeFolder;
                f.w->addFuncSlotNode(desc);
                noteLost(QStringLiteral("\"%1\": creation").arg(name), 0, name);
            } else {
                desc->type = DeviceTypeGateway;
                const QString ip = name == QLatin1String("First") ? QStringLiteral("10.0.0.8")
                                                                  : QStringLiteral("10.0.0.9");
                desc->ip = QHostAddress(ip);
                f.w->addDev(desc);
                noteLost(QStringLiteral("\"Site\\%1\": creation").arg(name), 0, name, ip);
            }
        }
    } else if (kind == QLatin1String("folderedits")) {
        for (int id : {2, 1}) {
            Outcomes::route(*f.server, QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/%1").arg(id),
                            SessionExpired, QStringLiteral(R"({"status":"ok","tree_id":%1,"type":0})").arg(id).toUtf8());
            const QString name = id == 2 ? QStringLiteral("Depot") : QStringLiteral("Top");
            f.node(id)->name = name;
            f.w->editNode(f.node(id));
            noteLost(QStringLiteral("\"%1\": name and place in the tree").arg(name), id, name);
        }
    } else {
        Outcomes::route(*f.server, QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/4"), SessionExpired,
                        R"({"status":"ok","tree_id":4,"type":5})");
        if (kind == QLatin1String("edits")) {
            Outcomes::route(*f.server, QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/3"), SessionExpired,
                            R"({"status":"ok","tree_id":3,"type":1})");
            f.node(3)->name = QStringLiteral("GW-renamed");
            f.w->editNode(f.node(3));
            noteLost(QStringLiteral("\"Site\\GW-renamed\": name and place in the tree"), 3,
                     QStringLiteral("GW-renamed"));
        } else {
            // The operator edits the gateway and closes its editor; the
            // edited device comes back without a device record, and has no
            // editor.
            f.w->setCurrentRow(f.node(3)->item);
            f.w->configureDevice();
            QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->desc() == f.node(3));
            f.w->deviceEditor()->deviceEditor()->form()->lineEditName->setText(QStringLiteral("Typing"));
            olderEditor = f.w->deviceEditor();
            olderEditor->hide();
            f.server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200,
                            QByteArray(TreeReply).replace(R"("device_id":41,)", ""));
        }
        f.node(4)->name = QStringLiteral("Host-renamed");
        f.w->editNode(f.node(4));
        noteLost(QStringLiteral("\"Site\\Host-renamed\": name and place in the tree"), 4,
                 QStringLiteral("Host-renamed"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(script->seen.size(), 1);
    const QStringList lines = script->seen.first().text.split(QLatin1Char('\n'));
    for (const Lost &change : qAsConst(lost))
        QVERIFY2(lines.contains(change.line), qPrintable(script->seen.first().text));
    QCOMPARE(handled.size(), lost.size());
    const auto first = std::find_if(lost.cbegin(), lost.cend(),
                                    [&handled](const Lost &change) { return change.line == handled.first(); });
    QVERIFY2(first != lost.cend(), qPrintable(handled.join(QLatin1String(" | "))));

    if (kind == QLatin1String("folders")) {
        QVERIFY(f.w->folderDialog() && f.w->folderDialog()->isVisible());
        QCOMPARE(f.w->folderDialog()->form()->lineEdit->text(), first->name);
    } else if (kind == QLatin1String("devices")) {
        QVERIFY(f.w->deviceWizard() && f.w->deviceWizard()->isVisible());
        const addEditGat *editor = f.w->deviceWizard()->propertiesPage()->editor();
        QVERIFY(editor);
        QCOMPARE(editor->form()->lineEditName->text(), first->name);
        QCOMPARE(editor->form()->lineEditIpAddr->text(), first->ip);
    } else if (kind == QLatin1String("edits")) {
        QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->isVisible());
        QCOMPARE(f.w->deviceEditor()->desc(), f.node(first->treeId));
        QCOMPARE(f.w->deviceEditor()->deviceEditor()->form()->lineEditName->text(), first->name);
    } else if (kind == QLatin1String("folderedits")) {
        QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());
        QCOMPARE(f.w->folderEditor()->desc(), f.node(first->treeId));
        QCOMPARE(f.w->folderEditor()->form()->lineEdit->text(), first->name);
    } else {
        QVERIFY(f.node(4) && f.node(4)->lacksDeviceRecord());
        QVERIFY(!f.w->deviceEditor() || !f.w->deviceEditor()->isVisible());
        QVERIFY(olderEditor);
        QCOMPARE(olderEditor->deviceEditor()->form()->lineEditName->text(), QStringLiteral("Typing"));
    }
    // Nothing was sent again without the operator.
    QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathObjects), kind == QLatin1String("folders")
                 || kind == QLatin1String("devices") ? 2 : 0);
}

void TestRequestOutcomes::changeLostAfterTheReloginIsToldAtOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("duringFirstBox");
    for (const char *kind : {"folder renames", "device edits", "new folders"}) {
        // The operator has closed the first change's dialog when the
        // second answer comes.
        QTest::addRow("%s, the first dialog closed", kind) << QString::fromLatin1(kind) << false;
        // The second answer comes while the box of the first is open.
        QTest::addRow("%s, during the first box", kind) << QString::fromLatin1(kind) << true;
    }
}

// Two changes of one kind, both sent before the session ended: the first
// answer (the logout body) brings the background login and the reload; the
// second comes only after both have finished. It is told at once, in a box
// of its own, and its dialog comes back, without another login or reload.
void TestRequestOutcomes::changeLostAfterTheReloginIsToldAtOnce()
{
    QFETCH(QString, kind);
    QFETCH(bool, duringFirstBox);
    const bool folders = kind == QLatin1String("new folders");
    const bool devices = kind == QLatin1String("device edits");
    const QString firstPath = folders ? Rest::PathObjects : Rest::PathObjects + (devices ? "/3" : "/2");
    const QString secondPath = folders ? Rest::PathObjects : Rest::PathObjects + (devices ? "/4" : "/1");
    const QString method = folders ? QStringLiteral("POST") : QStringLiteral("PUT");
    // The service has ended the session: both changes get the logout body.
    // The change answered second is sent first (so both are sent before
    // any answer) and held until the test lets it go. Sent again later,
    // they are carried out.
    auto answers = std::make_shared<int>(0);
    const auto expired = [answers](const QByteArray &ok) {
        return [answers, ok](const FakeRestServer::Request &) {
            FakeRestServer::Response r{200, Rest::LogoutBody};
            const int n = ++*answers;
            r.held = n == 1;
            if (n > 2)
                r.body = ok;
            return r;
        };
    };
    if (folders) {
        f.server->route(method, firstPath, expired(NewFolderMade));
    } else {
        for (const QString &path : {firstPath, secondPath}) {
            f.server->route(method, path,
                            expired(QStringLiteral(R"({"status":"ok","tree_id":%1,"type":%2})")
                                        .arg(path.section(QLatin1Char('/'), -1), devices ? "1" : "0")
                                        .toUtf8()));
        }
    }
    // The two changes: the one answered second, then the one answered
    // first.
    std::function<void()> secondChange;
    std::function<void()> firstChange;
    QString firstLine;
    QString secondLine;
    if (folders) {
        const auto newFolder = [this](const QString &name) {
            f.w->setCurrentRow(f.node(2)->item);
            auto *desc = new GatewayDesc;
            desc->name = name;
            desc->type = DeviceTypeFolder;
            f.w->addFuncSlotNode(desc);
        };
        secondChange = [newFolder] { newFolder(QStringLiteral("Second")); };
        firstChange = [newFolder] { newFolder(QStringLiteral("First")); };
        firstLine = QStringLiteral("\"First\": creation");
        secondLine = QStringLiteral("\"Second\": creation");
    } else if (devices) {
        secondChange = [this] {
            f.node(4)->name = QStringLiteral("Host-renamed");
            f.node(4)->descrpt = QStringLiteral("moved to rack 2");
            f.w->editNode(f.node(4));
        };
        firstChange = [this] {
            f.node(3)->name = QStringLiteral("GW-renamed");
            f.w->editNode(f.node(3));
        };
        firstLine = QStringLiteral("\"Site\\GW-renamed\": name and place in the tree");
        secondLine = QStringLiteral("\"Site\\Host-renamed\": name and place in the tree");
    } else {
        secondChange = [this] {
            f.node(1)->name = QStringLiteral("Top");
            f.w->editNode(f.node(1));
        };
        firstChange = [this] {
            f.node(2)->name = QStringLiteral("Depot");
            f.w->editNode(f.node(2));
        };
        firstLine = QStringLiteral("\"Depot\": name and place in the tree");
        secondLine = QStringLiteral("\"Top\": name and place in the tree");
    }
    secondChange();
    QTRY_COMPARE_WITH_TIMEOUT(f.server->heldCount(), 1, TransferWaitMs);
    firstChange();

    // The first change's dialog, back with what was typed for it.
    const auto firstShown = [&] {
        if (folders)
            return f.w->folderDialog() && f.w->folderDialog()->isVisible()
                && f.w->folderDialog()->typedName() == QLatin1String("First");
        if (devices)
            return f.w->deviceEditor() && f.w->deviceEditor()->isVisible()
                && f.w->deviceEditor()->desc() == f.node(3)
                && f.w->deviceEditor()->deviceEditor()->form()->lineEditName->text() == QLatin1String("GW-renamed");
        return f.w->folderEditor() && f.w->folderEditor()->isVisible()
            && f.w->folderEditor()->desc() == f.node(2) && f.w->folderEditor()->typedName() == QLatin1String("Depot");
    };
    int loads = 0;
    const auto secondAnswered = [&] { return answered(method, secondPath) == (folders ? 2 : 1); };
    if (duringFirstBox) {
        script->push(DialogScript::during(
            [&](QDialog *) {
                loads = answered(QStringLiteral("GET"), Rest::PathObjDevice);
                f.server->releaseHeld();
                QTRY_VERIFY_WITH_TIMEOUT(secondAnswered(), TransferWaitMs);
                QCoreApplication::processEvents();
                // Not a box over the box.
                QCOMPARE(script->seen.size(), 1);
            },
            DialogScript::button(QMessageBox::Ok)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!script->seen.isEmpty(), TransferWaitMs);
    QVERIFY2(script->seen.first().text.split(QLatin1Char('\n')).contains(firstLine),
             qPrintable(script->seen.first().text));
    QVERIFY(firstShown());
    if (!duringFirstBox) {
        QVERIFY(!secondAnswered());
        QCOMPARE(script->seen.size(), 1);
        // The operator closes the first change's dialog; the second answer
        // comes.
        if (folders)
            f.w->folderDialog()->reject();
        else if (devices)
            f.w->deviceEditor()->reject();
        else
            f.w->folderEditor()->reject();
        loads = answered(QStringLiteral("GET"), Rest::PathObjDevice);
        f.server->releaseHeld();
        QTRY_VERIFY_WITH_TIMEOUT(secondAnswered(), TransferWaitMs);
    }
    // Told at once: no other login, no other tree load first.
    QTRY_COMPARE_WITH_TIMEOUT(script->seen.size(), 2, TransferWaitMs);
    QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathLogin), 1);
    QCOMPARE(answered(QStringLiteral("GET"), Rest::PathObjDevice), loads);
    const DialogScript::Seen &second = script->seen.at(1);
    QCOMPARE(second.icon, int(QMessageBox::Critical));
    QVERIFY2(second.text.contains(QLatin1String("did not carry out")), qPrintable(second.text));
    const QStringList lines = second.text.split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(secondLine) && !lines.contains(firstLine), qPrintable(second.text));
    if (duringFirstBox) {
        // The first change's dialog is open: it keeps what was typed in it.
        QVERIFY(firstShown());
    } else if (folders) {
        QVERIFY(f.w->folderDialog() && f.w->folderDialog()->isVisible());
        QCOMPARE(f.w->folderDialog()->typedName(), QStringLiteral("Second"));
        QCOMPARE(f.w->operatorRow(), f.node(2)->item);
    } else if (devices) {
        QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->isVisible());
        QCOMPARE(f.w->deviceEditor()->desc(), f.node(4));
        const auto *form = f.w->deviceEditor()->deviceEditor()->form();
        QCOMPARE(form->lineEditName->text(), QStringLiteral("Host-renamed"));
        QCOMPARE(form->lineEditDescrpt->text(), QStringLiteral("moved to rack 2"));
    } else {
        QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());
        QCOMPARE(f.w->folderEditor()->desc(), f.node(1));
        QCOMPARE(f.w->folderEditor()->typedName(), QStringLiteral("Top"));
    }
    // Told once.
    f.w->sltReloadObjects();
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem(), TransferWaitMs);
    QCoreApplication::processEvents();
    QCOMPARE(script->seen.size(), 2);
}

void TestRequestOutcomes::dialogOpenAcrossAReloginComesBack_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("nodeStays");
    for (const char *dialog : {"folder editor", "device editor", "new folder dialog", "wizard"}) {
        QTest::addRow("%s, its node still there", dialog) << QString::fromLatin1(dialog) << true;
        QTest::addRow("%s, its node gone", dialog) << QString::fromLatin1(dialog) << false;
    }
}

// A dialog of the tree is open, with what the operator typed, when the
// status poll meets the logout body: the tree is taken down to sign in
// again in the background. Once it is back, so is the dialog, on the node
// of the same tree id (an editor) or beside that row (a new node); a box
// names the node when the tree no longer holds it.
void TestRequestOutcomes::dialogOpenAcrossAReloginComesBack()
{
    QFETCH(QString, dialog);
    QFETCH(bool, nodeStays);
    const bool folderEditor = dialog == QLatin1String("folder editor");
    const bool deviceEditor = dialog == QLatin1String("device editor");
    const bool folderDialog = dialog == QLatin1String("new folder dialog");
    GatewayDesc typed;
    typed.name = QStringLiteral("Typed name");
    typed.ip = QHostAddress(QStringLiteral("10.0.0.33"));
    typed.descrpt = QStringLiteral("rack 9");
    typed.admin_name = QStringLiteral("adm");
    typed.admin_passwd = QStringLiteral("pw-9");
    const auto fill = [&typed](addEditGat *editor) {
        editor->form()->lineEditName->setText(typed.name);
        editor->form()->lineEditIpAddr->setText(typed.ip.toString());
        editor->form()->lineEditDescrpt->setText(typed.descrpt);
        editor->form()->lineEditAdminName->setText(typed.admin_name);
        editor->form()->lineEditAdminPasswd->setText(typed.admin_passwd);
    };
    const auto shows = [&typed](const addEditGat *editor) {
        return editor && editor->form()->lineEditName->text() == typed.name
            && editor->form()->lineEditIpAddr->text() == typed.ip.toString()
            && editor->form()->lineEditDescrpt->text() == typed.descrpt
            && editor->form()->lineEditAdminName->text() == typed.admin_name
            && editor->form()->lineEditAdminPasswd->text() == typed.admin_passwd;
    };
    // The node the dialog is about: the gateway for its editor, the folder
    // "Site" otherwise (the one edited, or the row a new node goes beside).
    const int treeId = deviceEditor ? 3 : 2;
    f.w->setCurrentRow(f.node(treeId)->item);
    if (folderEditor) {
        f.w->configureDevice();
        QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());
        f.w->folderEditor()->form()->lineEdit->setText(typed.name);
    } else if (deviceEditor) {
        f.w->configureDevice();
        QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->isVisible());
        fill(f.w->deviceEditor()->deviceEditor());
    } else if (folderDialog) {
        f.w->addNode_menu();
        QVERIFY(f.w->folderDialog() && f.w->folderDialog()->isVisible());
        f.w->folderDialog()->form()->lineEdit->setText(typed.name);
    } else {
        f.w->addDevice();
        AddObjWizard *wizard = f.w->deviceWizard();
        QVERIFY(wizard && wizard->isVisible());
        wizard->next();   // a gateway, the first kind
        QCOMPARE(wizard->currentId(), int(AddObjWizard::PropertiesPage));
        fill(wizard->propertiesPage()->editor());
    }

    // The service has forgotten the session: the status poll meets the
    // logout body; the background login is taken, and the tree loaded then
    // holds the node or not.
    FakeRestServer *server = f.server;
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, Rest::LogoutBody);
    const QByteArray tree = nodeStays ? TreeReply : QByteArray(R"({"userId":2,"array":[
  {"tree_id":1,"name":"Network","type":0,"parent":0,"preceding":0}]})");
    server->route(QStringLiteral("POST"), Rest::PathLogin, [server, tree](const FakeRestServer::Request &) {
        server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
        server->route(QStringLiteral("GET"), Rest::PathObjDevice, 200, tree);
        return FakeRestServer::Response{200, R"({"status":"ok"})"};
    });
    const QString gone = deviceEditor ? QStringLiteral("Site\\GW") : QStringLiteral("Site");
    f.w->slotTimerStatusAll();
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    QCOMPARE(f.rows(), nodeStays ? 4 : 1);
    QCoreApplication::processEvents();

    // Nothing was sent for the dialog meanwhile.
    QCOMPARE(f.server->count(QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/%1").arg(treeId)), 0);
    QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathObjects), 0);
    if (!nodeStays) {
        QCOMPARE(script->seen.size(), 1);
        const QString text = script->seen.first().text;
        QVERIFY2(text.contains(QStringLiteral("\"%1\" is no longer in the object tree").arg(gone)), qPrintable(text));
        QVERIFY(!f.w->folderEditor() || !f.w->folderEditor()->isVisible());
        QVERIFY(!f.w->deviceEditor() || !f.w->deviceEditor()->isVisible());
        QVERIFY(!f.w->folderDialog() || !f.w->folderDialog()->isVisible());
        QVERIFY(!f.w->deviceWizard() || !f.w->deviceWizard()->isVisible());
        return;
    }
    QCOMPARE(script->seen.size(), 0);
    if (folderEditor) {
        QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());
        QCOMPARE(f.w->folderEditor()->desc(), f.node(2));
        QCOMPARE(f.w->folderEditor()->typedName(), typed.name);
        // Confirmed, it renames the node of the tree loaded now.
        f.w->folderEditor()->form()->buttonBox->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(f.node(2)->name, typed.name);
        QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("PUT"), Rest::PathObjects + QStringLiteral("/2")), 1,
                                  TransferWaitMs);
    } else if (deviceEditor) {
        QVERIFY(f.w->deviceEditor() && f.w->deviceEditor()->isVisible());
        QCOMPARE(f.w->deviceEditor()->desc(), f.node(3));
        QVERIFY(shows(f.w->deviceEditor()->deviceEditor()));
    } else if (folderDialog) {
        QVERIFY(f.w->folderDialog() && f.w->folderDialog()->isVisible());
        QCOMPARE(f.w->folderDialog()->typedName(), typed.name);
        QCOMPARE(f.w->operatorRow(), f.node(2)->item);
    } else {
        AddObjWizard *wizard = f.w->deviceWizard();
        QVERIFY(wizard && wizard->isVisible());
        QCOMPARE(wizard->currentId(), int(AddObjWizard::PropertiesPage));
        QCOMPARE(wizard->deviceClass, int(DeviceClassGateway));
        QVERIFY(shows(wizard->propertiesPage()->editor()));
        QCOMPARE(f.w->operatorRow(), f.node(2)->item);
    }
}

void TestRequestOutcomes::oneOperatorsEntriesAreNeverOfferedToAnother_data()
{
    QTest::addColumn<bool>("loggedOut");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("otherService");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("answeredLater");   // after the next sign-in, not before it
    QTest::addColumn<int>("renameAnswer");     // Outcomes::SessionExpired, or a failure: no answer at all
    const int expired = SessionExpired;
    // The session ends and cannot be restored: the sign-in dialog comes.
    QTest::addRow("not restored, the same operator signs in") << false << "operator" << false << true << false
                                                              << expired;
    QTest::addRow("not restored, another name signs in") << false << "bob" << false << false << false << expired;
    QTest::addRow("not restored, the same name at another address") << false << "operator" << true << false << false
                                                                    << expired;
    // The operator logs out with a rename under way: the logout stops it,
    // so whether the service carried it out is not known, whatever it
    // would have answered, and however late.
    QTest::addRow("logged out, the same operator signs in, the logout body comes after")
        << true << "operator" << false << true << true << expired;
    QTest::addRow("logged out, another name signs in, the logout body comes after")
        << true << "bob" << false << false << true << expired;
    QTest::addRow("logged out, the same operator signs in, an HTTP 500 comes before")
        << true << "operator" << false << true << false << int(Http500);
    QTest::addRow("logged out, another name signs in, an HTTP 500 comes before")
        << true << "bob" << false << false << false << int(Http500);
}

// What one operator typed, and the changes of theirs the service did not
// carry out, come back only to the same name signing in again to the same
// service, after a session that could not be restored as after the
// operator's own logout. Another name or address signing in drops them:
// the log tells, the next operator is shown nothing of them.
void TestRequestOutcomes::oneOperatorsEntriesAreNeverOfferedToAnother()
{
    QFETCH(bool, loggedOut);
    QFETCH(QString, name);
    QFETCH(bool, otherService);
    QFETCH(bool, offered);
    QFETCH(bool, answeredLater);
    QFETCH(int, renameAnswer);
    // A rename under way at the logout is stopped there: no answer comes.
    const bool unanswered = loggedOut || renameAnswer != SessionExpired;
    FakeRestServer *server = f.server;
    const QString address = otherService ? server->baseUrl().replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"))
                                         : QString();
    // Signed in through the dialog, as at the start of a run. Every login
    // but the background one is taken.
    auto logins = std::make_shared<int>(0);
    server->route(QStringLiteral("POST"), Rest::PathLogin, [logins, loggedOut](const FakeRestServer::Request &) {
        const bool background = ++*logins == 2 && !loggedOut;
        return FakeRestServer::Response{200, background ? Rest::LogoutBody : QByteArray(R"({"status":"ok"})")};
    });
    server->route(QStringLiteral("GET"), Rest::PathLogout, 200, R"({"status":"ok"})");
    // Each tree load ends by telling what waits for the operator signed in.
    LogCapture log;
    const QString toldNothing = QStringLiteral("tellUnstoredOnce 0 change(s) not carried out, 0 window(s) to show again");
    script->push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    f.w->slotLogin(true);
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem(), TransferWaitMs);
    QCOMPARE(script->seen.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(toldNothing), 1, TransferWaitMs);

    // The gateway's rename is answered with the logout body, or fails.
    const QString renamePath = Rest::PathObjects + QStringLiteral("/3");
    FakeRestServer::Response expired = Outcomes::answer(renameAnswer, R"({"status":"ok"})");
    expired.held = loggedOut;
    server->route(QStringLiteral("PUT"), renamePath, expired);
    if (loggedOut) {
        f.node(3)->name = QStringLiteral("GW-renamed");
        f.w->editNode(f.node(3));
        QTRY_COMPARE_WITH_TIMEOUT(server->heldCount(), 1, TransferWaitMs);
        QVERIFY(f.w->form()->actionLogin->isChecked());
        f.w->form()->actionLogin->trigger();
        // The logout stops the rename and notes it, and drops nothing.
        QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("PUT"), renamePath), 1, TransferWaitMs);
        QVERIFY2(log.contains(QStringLiteral("the sign-in ended; kept for the same operator signing in again "
                                             "to the same service: 0 change(s) not carried out, 0 window(s) to "
                                             "show again, 0 change(s) still under way, 1 change(s) never answered")),
                 qPrintable(log.all()));
        QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathLogout), 1, TransferWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!f.w->isLoggedIn(), TransferWaitMs);
        if (!answeredLater)
            server->releaseHeld();
        script->push(typeLogin(name, QStringLiteral("pw"), address));
        f.w->slotLogin(false);
    } else {
        // The folder editor is open with what the operator typed.
        clickRow(*f.w, f.node(2)->item);
        f.w->configureDevice();
        QVERIFY(f.w->folderEditor() && f.w->folderEditor()->isVisible());
        f.w->folderEditor()->form()->lineEdit->setText(QStringLiteral("Typed name"));
        script->push(typeLogin(name, QStringLiteral("pw"), address));
        f.node(3)->name = QStringLiteral("GW-renamed");
        f.w->editNode(f.node(3));
    }
    QTRY_COMPARE_WITH_TIMEOUT(*logins, loggedOut ? 2 : 3, TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 2, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem() && f.w->isLoggedIn(), TransferWaitMs);
    QCOMPARE(f.w->form()->actionLogin->text(), QStringLiteral("Login: %1").arg(name));
    if (loggedOut && answeredLater) {
        // The service answers the stopped rename now: nobody hears it.
        server->releaseHeld();
        QVERIFY(allReplied(f.w->rest().networkManager()));
    }
    // Stopped, the rename never went out again.
    QCOMPARE(server->count(QStringLiteral("PUT"), renamePath), 1);

    const auto folderEditorBack = [this] {
        return f.w->folderEditor() && f.w->folderEditor()->isVisible() && f.w->folderEditor()->desc() == f.node(2)
            && f.w->folderEditor()->typedName() == QLatin1String("Typed name");
    };
    const auto deviceEditorBack = [this] { return f.w->deviceEditor() && f.w->deviceEditor()->isVisible(); };
    if (offered) {
        QTRY_COMPARE_WITH_TIMEOUT(script->seen.size(), 3, TransferWaitMs);
        const QString text = script->seen.last().text;
        const QLatin1String told(unanswered ? "requests of your earlier session is not known"
                                            : "did not carry out");
        QVERIFY2(text.contains(told) && text.contains(QLatin1String("GW-renamed")), qPrintable(text));
        // The folder editor was open when the session ended; the renamed
        // gateway's editor comes back with what was typed, unless the
        // rename may have been carried out.
        QCOMPARE(folderEditorBack(), !loggedOut);
        QCOMPARE(deviceEditorBack(), !unanswered);
        QVERIFY(!log.contains(QStringLiteral("dropped")));
        return;
    }
    // First the program's word that it dropped them: at the sign-in, and
    // for the rename still under way then, when its answer came. Then the
    // tree loaded at the sign-in has told what waits for this operator:
    // nothing.
    if (loggedOut) {
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("another operator signed in; dropped, not offered to whoever signs "
                                                              "in next: 0 change(s) not carried out, 0 window(s) to show again, "
                                                              "0 change(s) still under way, 1 change(s) never answered")),
                                  qPrintable(log.all()),
                                  TransferWaitMs);
    } else {
        QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("another operator signed in; dropped, not offered to whoever signs "
                                                              "in next: 1 change(s) not carried out, 2 window(s) to show again")),
                                  qPrintable(log.all()),
                                  TransferWaitMs);
    }
    QTRY_COMPARE_WITH_TIMEOUT(log.count(toldNothing), 2, TransferWaitMs);
    // The sign-in dialogs only: no box, no window of the earlier session.
    QCOMPARE(script->seen.size(), 2);
    QCOMPARE(script->seen.last().className, QStringLiteral("Login"));
    QVERIFY(!folderEditorBack());
    QVERIFY(!deviceEditorBack());
    QVERIFY(f.w->rest().unstored().isEmpty());
    // Nothing of it comes back later either: the next tree load tells
    // nothing.
    f.w->sltReloadObjects();
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 3, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(log.count(toldNothing), 3, TransferWaitMs);
    QCOMPARE(script->seen.size(), 2);
    QVERIFY(!folderEditorBack());
    QVERIFY(!deviceEditorBack());
}

void TestRequestOutcomes::renameLetGoByAReloadIsToldAsItsAnswerSays_data()
{
    QTest::addColumn<int>("road");          // what lets the rename go (LetGoRoad)
    QTest::addColumn<int>("also");          // the other changes it lets go (AlsoLetGo)
    QTest::addColumn<QString>("toldNext");  // the whole text of the box after the rename's; empty: none
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("body");   // the answer of Ok, RefusedWord and Http500
    QTest::addColumn<QString>("told");      // the box's heading|the line of the change; empty: no box
    QTest::addColumn<int>("status");        // of Http500: the HTTP status sent instead of 500, or 0
    const QString line = QStringLiteral("\"Site\\Host-renamed\": name and place in the tree");
    const QByteArray ok = R"({"status":"ok","tree_id":4,"type":5})";
    // The headings: of an ended session's requests, told once the
    // background login has replaced it; of changes let go while their
    // sign-in holds, told at once.
    struct Headings {
        LetGoRoad road;
        const char *prefix;
        QString refused, unknown;
    };
    const Headings roads[] = {
        {LetGoRoad::SessionEnd, "",
         QStringLiteral("did not carry out these requests of your earlier session"),
         QStringLiteral("is not known:")},
        {LetGoRoad::Reload, "reload, ",
         QStringLiteral("The service did not carry out these changes; it refused them or answered with an error:"),
         QStringLiteral("Whether the service carried out these changes is not known:")},
    };
    for (const Headings &h : roads) {
        const auto row = [&h](const char *name) -> QTestData & {
            return QTest::addRow("%s%s", h.prefix, name) << int(h.road) << int(AlsoLetGo::Nothing) << QString();
        };
        const QString refused = h.refused + "|" + line;
        const QString unknown = h.unknown + "|" + line;
        row("ok") << int(Ok) << ok << QString() << 0;
        row("refused word") << int(RefusedWord) << RefusedBody << refused + " (not allowed)" << 0;
        row("error object without status") << int(ErrorObject) << ok << refused + " (not allowed)" << 0;
        row("HTTP 500") << int(Http500) << ok << refused + " (HTTP 500)" << 0;
        // Only an ended session's request is answered with the logout body.
        if (h.road == LetGoRoad::SessionEnd)
            row("logout body") << int(SessionExpired) << ok
                               << QStringLiteral("The service did not carry out these requests made meanwhile|")
                                      + line << 0;
        row("dropped connection") << int(Dropped) << ok << unknown + " (no answer)" << 0;
        row("no answer") << int(NoAnswer) << ok << unknown + " (no answer)" << 0;
        // An answer that neither takes nor refuses it says nothing either way.
        row("an object without a status") << int(Ok) << QByteArray("{}")
                                          << unknown + " (the answer holds no status)" << 0;
        row("an empty answer") << int(Ok) << QByteArray() << unknown + " (the answer holds no status)" << 0;
        // A gateway on the way answers for the service, which may or may not
        // have carried the change out.
        row("HTTP 502 from a proxy") << int(Http500) << ok << unknown + " (HTTP 502)" << 502;
        row("HTTP 504 from a proxy") << int(Http500) << ok << unknown + " (HTTP 504)" << 504;
        // The service carries a rename out only with "ok": any other word
        // refuses it, and the error it names, when it names one, says why.
        row("a status word but ok") << int(Ok) << QByteArray(R"({"status":"queued"})")
                                    << refused + " (queued)" << 0;
        row("a status word but ok, with an error") << int(Ok)
            << QByteArray(R"({"status":"queued","error":"disk full"})") << refused + " (disk full)" << 0;
    }
    // The same Reload lets other changes go, answered after the rename: a
    // box tells what had come when it opened, one box at a time, and what
    // comes while it is open is told in the next, once it has closed.
    const Headings &atOnce = roads[1];
    const QString gatewayRefused = atOnce.refused + "\n\"Site\\GW-renamed\": name and place in the tree (not allowed)";
    const auto alsoRow = [&](const char *name, AlsoLetGo also, const QString &toldNext) {
        QTest::addRow("reload, refused, %s", name)
            << int(LetGoRoad::Reload) << int(also) << toldNext << int(RefusedWord) << RefusedBody
            << atOnce.refused + "|" + line + " (not allowed)" << 0;
    };
    alsoRow("then the gateway's rename refused after its box", AlsoLetGo::RefusedAfterTheBox, gatewayRefused);
    alsoRow("the gateway's rename refused while its box is open", AlsoLetGo::RefusedWhileTheBoxIsOpen,
            gatewayRefused);
    alsoRow("the gateway's rename refused and the folder's unknown while its box is open",
            AlsoLetGo::RefusedAndUnknownWhileTheBoxIsOpen,
            gatewayRefused + "\n\n" + atOnce.unknown + "\n\"Depot\": name and place in the tree (HTTP 502)");
}

// A rename is under way when the tree is loaded again, which lets it go,
// and it is answered only then. Either the service has ended the session
// (a poll says so, the background login replaces it, and the tree is
// loaded again), or the operator presses Reload while the session holds.
// The operator is told what the answer says, in one error box, at once:
// nothing of one the service carried out, the service's reason for one it
// refused or failed, and that nobody knows for one that got no answer or
// one that says neither. Other changes the same Reload let go are told
// in boxes of their own, one after the other, none over another.
void TestRequestOutcomes::renameLetGoByAReloadIsToldAsItsAnswerSays()
{
    QFETCH(int, road);
    QFETCH(int, also);
    QFETCH(QString, toldNext);
    QFETCH(int, outcome);
    QFETCH(QByteArray, body);
    QFETCH(QString, told);
    QFETCH(int, status);
    const QString renamePath = Rest::PathObjects + QStringLiteral("/4");
    FakeRestServer::Response rename = Outcomes::answer(outcome, body, body);
    if (status)
        rename.status = status;
    rename.held = true;
    // The network layer sends it once more when its connection closes
    // unanswered: the same answer then, at once.
    auto renames = std::make_shared<int>(0);
    f.server->route(QStringLiteral("PUT"), renamePath, [rename, renames](const FakeRestServer::Request &) {
        FakeRestServer::Response r = rename;
        r.held = ++*renames == 1;
        return r;
    });
    // The rename waits for the test, however slow the machine; the one
    // that gets no answer waits for its deadline, which comes long after
    // the reload that lets it go (well under a second alone, a few seconds
    // on a loaded machine), and bounds the reload's own requests as well.
    const int noAnswerDeadlineMs = 15000;
    f.w->rest().setTransferTimeout(60000);
    if (outcome == NoAnswer)
        f.w->rest().setDeadlines(noAnswerDeadlineMs, noAnswerDeadlineMs);
    else
        f.w->rest().setDeadlines(60000, 60000);
    LogCapture log;
    f.node(4)->name = QStringLiteral("Host-renamed");
    f.w->editNode(f.node(4));
    if (outcome == NoAnswer)
        QTRY_COMPARE_WITH_TIMEOUT(f.server->count(QStringLiteral("PUT"), renamePath), 1, TransferWaitMs);
    else
        QTRY_COMPARE_WITH_TIMEOUT(f.server->heldCount(), 1, TransferWaitMs);
    // The other changes, under way too: the gateway's rename, refused, and
    // the folder's, answered by a proxy.
    QStringList others;
    if (also != int(AlsoLetGo::Nothing)) {
        const QString gateway = Rest::PathObjects + QStringLiteral("/3");
        FakeRestServer::Response refused{200, RefusedBody};
        refused.held = true;
        f.server->route(QStringLiteral("PUT"), gateway, refused);
        others << gateway;
        f.node(3)->name = QStringLiteral("GW-renamed");
        f.w->editNode(f.node(3));
    }
    if (also == int(AlsoLetGo::RefusedAndUnknownWhileTheBoxIsOpen)) {
        const QString folder = Rest::PathObjects + QStringLiteral("/2");
        FakeRestServer::Response proxy{502, QByteArray()};
        proxy.held = true;
        f.server->route(QStringLiteral("PUT"), folder, proxy);
        others << folder;
        f.node(2)->name = QStringLiteral("Depot");
        f.w->editNode(f.node(2));
    }
    if (!others.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(f.server->heldCount(), 1 + others.size(), TransferWaitMs);

    if (road == int(LetGoRoad::SessionEnd)) {
        // The service has ended the session: a poll says so, the background
        // login is taken, and the tree is loaded again.
        Outcomes::route(*f.server, QStringLiteral("GET"), Rest::PathDevicesStatus, SessionExpired, "[]");
        f.w->slotTimerStatusAll();
        QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 1 && f.w->rootTreeItem()
                                 && !f.w->loginDialog()->resendDone(),
                                 TransferWaitMs);
    } else {
        // The session holds: the operator presses Reload.
        f.w->form()->actionReloadObjects->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice) == 1 && f.w->rootTreeItem(),
                                 TransferWaitMs);
        QVERIFY(f.w->isLoggedIn());
        QCOMPARE(f.server->count(QStringLiteral("POST"), Rest::PathLogin), 0);
        QCOMPARE(f.rows(), 4);
    }
    QVERIFY(timersDueWithin(0));
    QCOMPARE(script->seen.size(), 0);
    QCOMPARE(answered(QStringLiteral("PUT"), renamePath), 0);
    for (const QString &path : qAsConst(others))
        QCOMPARE(answered(QStringLiteral("PUT"), path), 0);

    // The other changes are answered, each once, and the client is done
    // with their answers.
    const auto answerTheOthers = [&] {
        for (const QString &path : qAsConst(others))
            f.server->releaseHeld(QStringLiteral("PUT"), path);
        for (const QString &path : qAsConst(others))
            QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("PUT"), path), 1, TransferWaitMs);
        QVERIFY(allReplied(f.w->rest().networkManager()));
        QVERIFY(timersDueWithin(0));
    };
    const bool whileTheBoxIsOpen = also == int(AlsoLetGo::RefusedWhileTheBoxIsOpen)
                                   || also == int(AlsoLetGo::RefusedAndUnknownWhileTheBoxIsOpen);
    if (whileTheBoxIsOpen) {
        script->push(DialogScript::during(
            [&](QDialog *) {
                answerTheOthers();
                // Not a box over the box.
                QCOMPARE(script->seen.size(), 1);
            },
            DialogScript::button(QMessageBox::Ok)));
    } else if (!told.isEmpty()) {
        script->push(DialogScript::button(QMessageBox::Ok));
    }
    if (!toldNext.isEmpty())
        script->push(DialogScript::button(QMessageBox::Ok));
    f.server->releaseHeld(QStringLiteral("PUT"), renamePath);
    if (outcome == NoAnswer) {
        // The answer never comes: the client's own deadline ends it.
        QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("PUT"), renamePath), 1, noAnswerDeadlineMs + 30000);
        QVERIFY2(log.contains(QStringLiteral("no whole reply within %1 ms, ended:").arg(noAnswerDeadlineMs)),
                 qPrintable(log.all()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("PUT"), renamePath), 1, TransferWaitMs);
    if (also == int(AlsoLetGo::RefusedAfterTheBox)) {
        // The rename's box comes and is answered; once it has closed, the
        // gateway's rename is answered.
        QTRY_COMPARE_WITH_TIMEOUT(script->seen.size(), 1, TransferWaitMs);
        answerTheOthers();
    }
    QVERIFY(allReplied(f.w->rest().networkManager()));
    QVERIFY(timersDueWithin(0));
    if (told.isEmpty()) {
        QCOMPARE(script->seen.size(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(script->seen.size(), toldNext.isEmpty() ? 1 : 2, TransferWaitMs);
        // Told at once, each box has its line in the log.
        if (road == int(LetGoRoad::Reload))
            QCOMPARE(log.count(QStringLiteral("tellLetGo: told at once")), script->seen.size());
        // The heading, then the change on a line of its own.
        const DialogScript::Seen &box = script->seen.first();
        const QString text = box.text;
        const QStringList parts = told.split(QLatin1Char('|'));
        QVERIFY2(text.startsWith(parts.first()) || text.contains(QStringLiteral(" ") + parts.first()),
                 qPrintable(text));
        QVERIFY2(text.split(QLatin1Char('\n')).contains(parts.last()), qPrintable(text));
        // Told at once, it tells that change alone.
        if (road == int(LetGoRoad::Reload))
            QCOMPARE(text, parts.join(QLatin1Char('\n')));
        QCOMPARE(box.title, QStringLiteral("Error"));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        if (!toldNext.isEmpty()) {
            const DialogScript::Seen &next = script->seen.at(1);
            QCOMPARE(next.text, toldNext);
            QCOMPARE(next.title, QStringLiteral("Error"));
            QCOMPARE(next.icon, int(QMessageBox::Critical));
        }
    }
    // Each change went out once.
    for (const QString &path : qAsConst(others))
        QCOMPARE(f.server->count(QStringLiteral("PUT"), path), 1);
    QCOMPARE(script->unexpected, 0);
    QVERIFY(f.w->rest().unstored().isEmpty());
}

void TestRequestOutcomes::signInCountingSessions()
{
    auto logins = std::make_shared<int>(0);
    f.server->route(QStringLiteral("POST"), Rest::PathLogin, [logins](const FakeRestServer::Request &) {
        FakeRestServer::Response r{200, R"({"status":"ok"})"};
        r.setCookies.append(qMakePair(QByteArray("xolsession"), QByteArray::number(++*logins)));
        return r;
    });
    f.server->route(QStringLiteral("GET"), Rest::PathLogout, 200, R"({"status":"ok"})");
    f.server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 200, "[]");
    script->push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    f.w->slotLogin(true);
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 1, TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem() && f.w->isLoggedIn(), TransferWaitMs);
    QCOMPARE(script->seen.size(), 1);
    settle(0);
}

void TestRequestOutcomes::settle(int underWay)
{
    f.w->statusTimer()->stop();
    QTRY_VERIFY_WITH_TIMEOUT(f.w->refTablesReady() != nullptr
                             && repliesAwaited(f.w->rest().networkManager()) == underWay,
                             TransferWaitMs);
}

bool TestRequestOutcomes::answerBegun(const QString &method, const QString &path) const
{
    static const char *const ops[] = {"", "HEAD", "GET", "PUT", "POST", "DELETE", "CUSTOM"};
    const auto replies = f.w->rest().networkManager()->findChildren<QNetworkReply *>();
    for (const QNetworkReply *reply : replies)
        if (reply->isRunning() && QLatin1String(ops[reply->operation()]) == method && reply->url().path() == path
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return true;
    return false;
}

void TestRequestOutcomes::writeWhoseAnswerHasBegunIsReadToItsEnd_data()
{
    QTest::addColumn<int>("outcome");           // Dropped: the connection closes after a good status
    QTest::addColumn<QString>("name");          // who signs in next
    QTest::addColumn<bool>("bodyAfterSignIn");  // the rest of the answer comes after the next sign-in
    QTest::addColumn<QString>("told");          // the box's heading|the line of the change; empty: no box
    QTest::addColumn<int>("write");             // the operator's change (BegunWrite)
    QTest::addColumn<QByteArray>("refusal");    // the RefusedWord answer; empty: the usual refusal
    QTest::addColumn<int>("httpError");         // the status of Http500; 0: 500
    QTest::addColumn<int>("icon");              // the box's QMessageBox::Icon (its title follows); 0: no box
    const QString refused = QStringLiteral("did not carry out these requests of your earlier session|");
    const QString unknown = QStringLiteral("is not known:|");
    const QString line = QStringLiteral("\"Site\\Host-renamed\": name and place in the tree");
    const QString same = QStringLiteral("operator");
    const QString other = QStringLiteral("bob");
    const int rename = int(BegunWrite::Rename);
    const int error = int(QMessageBox::Critical);
    const int none = 0;
    QTest::newRow("ok") << int(Ok) << same << false << QString() << rename << QByteArray() << 0 << none;
    QTest::newRow("ok, after the sign-in") << int(Ok) << same << true << QString() << rename << QByteArray() << 0
                                           << none;
    QTest::newRow("refused") << int(RefusedWord) << same << false << refused + line + " (not allowed)" << rename
                             << QByteArray() << 0 << error;
    QTest::newRow("refused, after the sign-in") << int(RefusedWord) << same << true
                                                << refused + line + " (not allowed)" << rename << QByteArray() << 0
                                                << error;
    QTest::newRow("HTTP 500") << int(Http500) << same << false << refused + line + " (HTTP 500)" << rename
                              << QByteArray() << 0 << error;
    // The statuses the service refuses a request with: malformed,
    // forbidden, not found, in conflict.
    for (const int status : {400, 403, 404, 409})
        QTest::addRow("HTTP %d", status) << int(Http500) << same << false
                                         << refused + line + QStringLiteral(" (HTTP %1)").arg(status) << rename
                                         << QByteArray() << status << error;
    QTest::newRow("broken off after a good status") << int(Dropped) << same << false
                                                    << unknown + line + " (the answer broke off)" << rename
                                                    << QByteArray() << 0 << error;
    // Writes that every word but "ok" refuses: a word of their own, or
    // one the service has newly taken up, says they were not carried out.
    QTest::newRow("password change, old password wrong")
        << int(RefusedWord) << same << false << refused + "Your password: change (oldpasswd)"
        << int(BegunWrite::Password) << QByteArray(R"({"status":"oldpasswd"})") << 0 << error;
    QTest::newRow("password change, old password wrong, after the sign-in")
        << int(RefusedWord) << same << true << refused + "Your password: change (oldpasswd)"
        << int(BegunWrite::Password) << QByteArray(R"({"status":"oldpasswd"})") << 0 << error;
    QTest::newRow("rename, a word of its own")
        << int(RefusedWord) << same << false << refused + line + " (exists)" << rename
        << QByteArray(R"({"status":"exists"})") << 0 << error;
    QTest::newRow("new user, a word of its own")
        << int(RefusedWord) << same << false << refused + "User \"dave\": creation (exists)"
        << int(BegunWrite::NewUser) << QByteArray(R"({"status":"exists"})") << 0 << error;
    QTest::newRow("account change, a word of its own")
        << int(RefusedWord) << same << false << refused + "User \"carol\": change (exists)"
        << int(BegunWrite::UserEdit) << QByteArray(R"({"status":"exists"})") << 0 << error;
    QTest::newRow("deletion, a word of its own")
        << int(RefusedWord) << same << false << refused + "\"Site\\Host\": deletion (queued)"
        << int(BegunWrite::Deletion) << QByteArray(R"({"status":"queued"})") << 0 << error;
    QTest::newRow("device's address, a word of its own")
        << int(RefusedWord) << same << false
        << refused + "\"Site\\Host\": address, description and login (exists)" << int(BegunWrite::DeviceEdit)
        << QByteArray(R"({"status":"exists"})") << 0 << error;
    QTest::newRow("new object, a word of its own")
        << int(RefusedWord) << same << false << refused + "\"NewFolder\": creation (exists)"
        << int(BegunWrite::NewObject) << QByteArray(R"({"status":"exists"})") << 0 << error;
    // Taking control of an alarm is refused only with the refusal words:
    // any other word leaves open whether it was taken.
    QTest::newRow("alarm control, a word that refuses nothing")
        << int(RefusedWord) << same << false << unknown + "Alarm 7: control (queued)"
        << int(BegunWrite::AlarmControl) << QByteArray(R"({"status":"queued"})") << 0 << error;
    QTest::newRow("refused, another operator") << int(RefusedWord) << other << false << QString() << rename
                                               << QByteArray() << 0 << none;
    QTest::newRow("refused, another operator, after the sign-in") << int(RefusedWord) << other << true << QString()
                                                                  << rename << QByteArray() << 0 << none;
    QTest::newRow("HTTP 500, another operator, after the sign-in") << int(Http500) << other << true << QString()
                                                                   << rename << QByteArray() << 0 << none;
    QTest::newRow("broken off, another operator") << int(Dropped) << other << false << QString() << rename
                                                  << QByteArray() << 0 << none;
    // The operator's own password, changed after the end: told as done at
    // their next sign-in, under a heading that says so, and to nobody else.
    const QString passwordChanged = QStringLiteral(
        "The service carried out these changes of your earlier sign-in; its answer came after the sign-in had "
        "ended:|Your password was changed.");
    const int information = int(QMessageBox::Information);
    QTest::newRow("password change, ok") << int(Ok) << same << false << passwordChanged
                                         << int(BegunWrite::Password) << QByteArray() << 0 << information;
    QTest::newRow("password change, ok, after the sign-in") << int(Ok) << same << true << passwordChanged
                                                            << int(BegunWrite::Password) << QByteArray() << 0
                                                            << information;
    QTest::newRow("password change, ok, another operator") << int(Ok) << other << false << QString()
                                                           << int(BegunWrite::Password) << QByteArray() << 0 << none;
    // Her "ok" comes once bob has signed in: he is not told of her
    // password, and nothing is kept for her either.
    QTest::newRow("password change, ok, another operator, after the sign-in")
        << int(Ok) << other << true << QString() << int(BegunWrite::Password) << QByteArray() << 0 << none;
}

// The operator logs out while the answer to their change (a rename, their
// password, an account, a deletion, a new object) is coming: its status
// line and headers have come, its body is slow. The network layer
// never sends such a request again, so it is not stopped: it is read to
// its end and told as it says, to the same operator at their next sign-in
// (at once when it ends after that), and to nobody else: a change not
// carried out, or not known to be, in an error box; their password changed,
// in an information box. Nothing of the sign-in goes out after its end but
// the logout.
void TestRequestOutcomes::writeWhoseAnswerHasBegunIsReadToItsEnd()
{
    QFETCH(int, outcome);
    QFETCH(QString, name);
    QFETCH(bool, bodyAfterSignIn);
    QFETCH(QString, told);
    QFETCH(int, write);
    QFETCH(QByteArray, refusal);
    QFETCH(int, httpError);
    QFETCH(int, icon);
    LogCapture log;
    const QString toldNothing = QStringLiteral("tellUnstoredOnce 0 change(s) not carried out, 0 window(s) to show again");
    signInCountingSessions();
    QTRY_COMPARE_WITH_TIMEOUT(log.count(toldNothing), 1, TransferWaitMs);

    const BegunWriteCase change = begunWrite(BegunWrite(write));
    const QString &method = change.method;
    const QString &writePath = change.path;
    FakeRestServer::Response reply = Outcomes::answer(outcome == Dropped ? Ok : outcome, change.ok,
                                                       refusal.isEmpty() ? Outcomes::RefusedBody : refusal);
    if (outcome == Http500 && httpError)
        reply.status = httpError;
    reply.drop = outcome == Dropped;
    reply.held = true;
    reply.headFirst = true;
    f.server->route(method, writePath, reply);
    // The answer waits for the test, however slow the machine.
    f.w->rest().setTransferTimeout(60000);
    f.w->rest().setDeadlines(60000, 60000);
    change.make(f);
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(answerBegun(method, writePath), TransferWaitMs);

    f.w->form()->actionLogin->trigger();
    QVERIFY(!f.w->isLoggedIn());
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathLogout), 1, TransferWaitMs);
    QCOMPARE(answered(method, writePath), 0);
    const int sentBeforeTheEnd = f.server->requests().size();
    QCOMPARE(f.server->requests().last().path, Rest::PathLogout);

    if (!bodyAfterSignIn) {
        f.server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(answered(method, writePath), 1, TransferWaitMs);
    }
    script->push(typeLogin(name, QStringLiteral("pw")));
    if (!told.isEmpty())
        script->push(DialogScript::button(QMessageBox::Ok));
    f.w->slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem() && f.w->isLoggedIn(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathObjDevice), 2, TransferWaitMs);
    if (bodyAfterSignIn) {
        QTRY_COMPARE_WITH_TIMEOUT(log.count(toldNothing), 2, TransferWaitMs);
        f.server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(answered(method, writePath), 1, TransferWaitMs);
        QVERIFY(allReplied(f.w->rest().networkManager()));
    }
    QVERIFY(timersDueWithin(0));
    if (told.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(log.count(toldNothing), 2, TransferWaitMs);
        QCOMPARE(script->seen.size(), 2);
        QCOMPARE(script->seen.last().className, QStringLiteral("Login"));
        // Another operator: what was told of the change was dropped.
        if (outcome != Ok)
            QVERIFY2(log.contains(QStringLiteral("dropped")), qPrintable(log.all()));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(script->seen.size(), 3, TransferWaitMs);
        const QString text = script->seen.last().text;
        const QStringList parts = told.split(QLatin1Char('|'));
        QVERIFY2(text.contains(parts.first()), qPrintable(text));
        QVERIFY2(text.split(QLatin1Char('\n')).contains(parts.last()), qPrintable(text));
        // What was not carried out, or may not have been, is an error; what
        // was, an information.
        QCOMPARE(script->seen.last().icon, icon);
        QCOMPARE(script->seen.last().title, icon == int(QMessageBox::Information) ? QStringLiteral("Information")
                                                                                  : QStringLiteral("Error"));
    }
    QCOMPARE(script->unexpected, 0);
    QVERIFY(f.w->rest().unstored().isEmpty());
    // Nothing of the first sign-in went out after its end: the change went
    // out once, and no request since carries its cookie.
    QCOMPARE(f.server->count(method, writePath), 1);
    const QList<FakeRestServer::Request> all = f.server->requests();
    for (int i = sentBeforeTheEnd; i < all.size(); ++i)
        QVERIFY2(all.at(i).cookies.value("xolsession") != "1", qPrintable(all.at(i).method + ' ' + all.at(i).path));
}

// A rename waits for its answer, no byte of which has come, when the
// service ends the session; the background login replaces it, and the
// reload lets the rename go. Then the operator logs out: the rename is
// stopped with the sign-in. Left running, the network layer would send it
// again by itself, under the first session's cookie, when its connection
// closes. The same operator is told at their next sign-in that nobody
// knows whether it was carried out.
void TestRequestOutcomes::writeOfAReplacedSessionIsStoppedAtTheEnd()
{
    signInCountingSessions();
    // Sent again, it would be answered at once.
    const QString renamePath = Rest::PathObjects + QStringLiteral("/4");
    auto renames = std::make_shared<int>(0);
    f.server->route(QStringLiteral("PUT"), renamePath, [renames](const FakeRestServer::Request &) {
        FakeRestServer::Response r{200, R"({"status":"ok","tree_id":4,"type":5})"};
        r.held = r.drop = ++*renames == 1;
        return r;
    });
    f.w->rest().setTransferTimeout(60000);
    f.w->rest().setDeadlines(60000, 60000);
    f.node(4)->name = QStringLiteral("Host-renamed");
    f.w->editNode(f.node(4));
    QTRY_COMPARE_WITH_TIMEOUT(f.server->heldCount(), 1, TransferWaitMs);

    Outcomes::route(*f.server, QStringLiteral("GET"), Rest::PathDevicesStatus, SessionExpired, "[]");
    f.w->slotTimerStatusAll();
    QTRY_VERIFY_WITH_TIMEOUT(f.server->count(QStringLiteral("POST"), Rest::PathLogin) == 2
                             && answered(QStringLiteral("GET"), Rest::PathObjDevice) == 2 && f.w->rootTreeItem()
                             && !f.w->loginDialog()->resendDone(),
                             TransferWaitMs);
    settle(1);
    QCOMPARE(answered(QStringLiteral("PUT"), renamePath), 0);

    f.w->form()->actionLogin->trigger();
    QVERIFY(!f.w->isLoggedIn());
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("GET"), Rest::PathLogout), 1, TransferWaitMs);
    const int sentBeforeTheEnd = f.server->requests().size();
    QCOMPARE(f.server->requests().last().path, Rest::PathLogout);
    // Its connection closes now: sent again, the rename would be answered,
    // so once it has ended the network layer has done what it would.
    f.server->releaseHeld();
    QTRY_COMPARE_WITH_TIMEOUT(answered(QStringLiteral("PUT"), renamePath), 1, TransferWaitMs);
    QVERIFY(allReplied(f.w->rest().networkManager()));
    QCOMPARE(f.server->count(QStringLiteral("PUT"), renamePath), 1);
    QCOMPARE(f.server->requests().size(), sentBeforeTheEnd);

    script->push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    script->push(DialogScript::button(QMessageBox::Ok));
    f.w->slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem() && f.w->isLoggedIn(), TransferWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(script->seen.size(), 3, TransferWaitMs);
    const QString text = script->seen.last().text;
    QVERIFY2(text.contains(QLatin1String("is not known:")), qPrintable(text));
    QVERIFY2(text.split(QLatin1Char('\n'))
                 .contains(QStringLiteral("\"Site\\Host-renamed\": name and place in the tree (no answer)")),
             qPrintable(text));
    QCOMPARE(script->unexpected, 0);
    // Nothing of the first sign-in went out after its end.
    QCOMPARE(f.server->count(QStringLiteral("PUT"), renamePath), 1);
    const QList<FakeRestServer::Request> all = f.server->requests();
    for (int i = sentBeforeTheEnd; i < all.size(); ++i) {
        const QByteArray session = all.at(i).cookies.value("xolsession");
        QVERIFY2(session != "1" && session != "2", qPrintable(all.at(i).method + ' ' + all.at(i).path));
    }
}

void TestRequestOutcomes::queryStoppedAtALogoutIsNotTold_data()
{
    QTest::addColumn<QString>("query");
    QTest::newRow("history, users log") << Rest::PathLogUsers;
    QTest::newRow("alarm archive") << Rest::PathArchAlarms;
}

// A query under way when the operator logs out is stopped with the
// sign-in; that it never got an answer tells the operator nothing when
// they sign in again.
void TestRequestOutcomes::queryStoppedAtALogoutIsNotTold()
{
    QFETCH(QString, query);
    f.server->route(QStringLiteral("POST"), Rest::PathLogin, 200, R"({"status":"ok"})");
    f.server->route(QStringLiteral("GET"), Rest::PathLogout, 200, R"({"status":"ok"})");
    FakeRestServer::Response held{200, "[]"};
    held.held = true;
    f.server->route(QStringLiteral("POST"), query, held);
    if (query == Rest::PathLogUsers) {
        f.w->viewHistory();
        f.w->sltGetFilterLogUsers();
    } else {
        f.w->sltAlarms(true);
        emit f.w->alarmsDialog()->sgnGetFilterArchAlarms();
    }
    QTRY_VERIFY_WITH_TIMEOUT(f.server->heldCount() >= 1, TransferWaitMs);
    LogCapture log;
    f.w->form()->actionLogin->trigger();
    QVERIFY(!f.w->isLoggedIn());
    f.server->releaseHeld();
    QVERIFY(allReplied(f.w->rest().networkManager()));
    QVERIFY(f.w->rest().unstored().isEmpty());

    script->push(typeLogin(QStringLiteral("operator"), QStringLiteral("pw")));
    f.w->slotLogin(false);
    QTRY_VERIFY_WITH_TIMEOUT(f.w->rootTreeItem() && f.w->isLoggedIn(), TransferWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("tellUnstoredOnce 0 change(s) not carried out")),
                             TransferWaitMs);
    QVERIFY(timersDueWithin(0));
    QCOMPARE(script->seen.size(), 1);
    QCOMPARE(script->seen.first().className, QStringLiteral("Login"));
}

QTEST_MAIN(TestRequestOutcomes)
#include "tst_requestoutcomes.moc"
