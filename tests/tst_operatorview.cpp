// The main window as the operator sees it: texts of the service and of
// controllers shown literally and bounded, windows brought forward with
// their own dialogs above them, tree rows high enough for their icons, the
// tool bar's row actions, the end of a yellow alarm row, and a quiet
// clearing of the tree.

#include "alarmsdialog.h"
#include "basedevice.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "gatewaydesc.h"
#include "dialogscript.h"
#include "gatewayform.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "programsettings.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "showntext.h"
#include "ui_MainWindow.h"
#include "windowstack.h"
#include "xolform.h"
#include "xoltestkit.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Every text of the service in the markup test carries this marker; shown
// literally, the marker reads as it was sent.
const QString Mark = QStringLiteral("<b>Q7</b>");

// A tree of a folder below the top with a gateway, an XOL controller of
// each revision and a ping host: `name` and `descrpt` make every name and
// description.
QByteArray treeReply(const std::function<QString(const QString &)> &name,
                     const std::function<QString(const QString &)> &descrpt)
{
    QJsonArray nodes{QJsonObject{{"tree_id", 1}, {"name", name("Network")}, {"type", 0}},
                     QJsonObject{{"tree_id", 2}, {"name", name("Site")}, {"type", 0}, {"parent", 1}, {"preceding", 0}}};
    const struct {
        int treeId;
        const char *name;
        int type;
    } devices[] = {{3, "Gate", DeviceTypeGateway}, {4, "Xol", DeviceTypeXol2}, {5, "Xol3", DeviceTypeXol3},
                   {6, "Ping", DeviceTypePing}};
    int preceding = 0;
    for (const auto &d : devices) {
        nodes.append(QJsonObject{
            {"tree_id", d.treeId}, {"name", name(QLatin1String(d.name))}, {"type", d.type}, {"parent", 2},
            {"preceding", preceding},
            {"<device>", QJsonObject{{"device_id", d.treeId * 10}, {"ipaddr", QStringLiteral("10.0.0.%1").arg(d.treeId)},
                                     {"descrpt", descrpt(QLatin1String(d.name))}, {"stop_comm", 1}, {"dev_role", 7}}}});
        preceding = d.treeId;
    }
    return QJsonDocument(QJsonObject{{"userId", 2}, {"array", nodes}}).toJson();
}

QByteArray statusReply(const QList<QPair<int, int>> &states)
{
    QJsonArray array;
    for (const auto &s : states)
        array.append(QJsonObject{{"dev_id", s.first}, {"status", s.second}});
    return QJsonDocument(array).toJson();
}

void feed(MainWindow &w, void (MainWindow::*handler)(ObjREST *), const QByteArray &body)
{
    ObjREST request;
    request.body = body;
    (w.*handler)(&request);
}

// Records the order in which windows are raised.
class RaiseLog : public QObject
{
public:
    QList<QWidget *> raised;
    void watch(QWidget *w) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ZOrderChange)
            if (auto *w = qobject_cast<QWidget *>(watched))
                if (w->isWindow())
                    raised << w;
        return false;
    }
};

} // namespace

class TestOperatorView : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowFixture> fx;
    MainWindow *w = nullptr;

    GatewayDesc *node(int treeId) const { return w->searchDesc(treeId); }
    MainWindow &loaded(const QByteArray &tree)
    {
        fx = std::make_unique<MainWindowFixture>();
        fx->useFakeServer();
        w = &fx->create();
        if (!fx->loadTree(tree))
            qWarning() << "the tree did not load";
        w->statusTimer()->stop();
        return *w;
    }
    // An older controller dials in and names itself; its descriptor.
    GatewayDesc *dialIn(QTcpSocket &controller, const QByteArray &name)
    {
        const int before = w->descriptors().size();
        controller.connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
        if (!controller.waitForConnected(5000))
            return nullptr;
        controller.write(infoFrame(77, 7, name));
        if (!QTest::qWaitFor([&] { return w->descriptors().size() > before; }, 5000))
            return nullptr;
        for (GatewayDesc *d : w->descriptors())
            if (d->registeredOverTcp())
                return d;
        return nullptr;
    }

private slots:
    void cleanup()
    {
        fx.reset();
        w = nullptr;
    }

    void serviceTextsShowLiterally();
    void longTextsAreBounded();
    void unchangedStatusCostsNoRowUpdate();
    void treeRowsFitTheirIcons_data();
    void treeRowsFitTheirIcons();
    void rowActionsFollowTheRow();
    void yellowRowEndsWithTheStop();
    void windowComesForwardWithItsDialogs();
    void alarmAndGotoBringWindowsForward();
    void clearingTheTreeIsQuiet();
};

// Every name and description of the service, and the name a controller
// reports over TCP, hold markup: no label, tool tip, tab or box of the main
// window and its pages lays it out.
void TestOperatorView::serviceTextsShowLiterally()
{
    const auto marked = [](const QString &text) { return text + Mark; };
    MainWindow &win = loaded(treeReply(marked, marked));
    win.show();
    QTcpSocket controller;
    GatewayDesc *tcp = dialIn(controller, QByteArray("Tcp") + Mark.toLatin1());
    QVERIFY(tcp);

    // Tool tips of every state the poll words with the description.
    feed(win, &MainWindow::getRESTStatusAll,
         statusReply({{30, DeviceStatusBadLogin}, {40, DeviceStatusWrongType}, {50, DeviceStatusNeedUpdate}}));
    for (int id : {3, 4, 5, 6})
        win.openTabDevice(node(id));
    win.openTabDevice(tcp);
    auto *gateway = qobject_cast<gatewayForm *>(node(3)->form);
    QVERIFY(gateway);
    ObjREST params;
    params.body = QJsonDocument(QJsonObject{{"cpu_load", Mark}, {"uptime", Mark}, {"total_mem", Mark},
                                            {"hw_address", Mark}, {"fw_vers", Mark},
                                            {"link_name", QJsonArray{Mark}}}).toJson();
    gateway->getRESTdevparams(&params);

    QStringList shown;   // what the operator reads, place by place
    for (const QLabel *label : win.findChildren<QLabel *>())
        shown << shownText(label->text(), label->textFormat());
    for (const QWidget *widget : win.findChildren<QWidget *>())
        shown << shownText(widget->toolTip(), Qt::AutoText);
    for (QTreeWidgetItemIterator it(win.form()->treeWidget); *it; ++it)
        for (int c = 0; c < (*it)->columnCount(); ++c)
            shown << (*it)->text(c) << shownText((*it)->toolTip(c), Qt::AutoText);
    for (int i = 0; i < win.deviceTab()->count(); ++i)
        shown << win.deviceTab()->tabText(i);

    // Both removal questions and the stop of communication with the
    // controller that dialled in.
    DialogScript script;
    const auto read = [&shown](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            shown << shownText(box->text(), box->textFormat());
        return int(QMessageBox::Cancel);
    };
    for (int i = 0; i < 3; ++i)
        script.push(read);
    for (int id : {3, 2}) {
        win.setCurrentRow(node(id)->item);
        win.removeDevice();
    }
    win.setCurrentRow(tcp->item);
    win.sltStopCommun();
    QCOMPARE(script.seen.size(), 3);
    QVERIFY(shown.last().contains(QStringLiteral("Tcp") + Mark));

    int marks = 0;
    for (const QString &text : qAsConst(shown)) {
        QVERIFY2(text.count(QStringLiteral("Q7")) == text.count(Mark), qPrintable(text));
        marks += text.count(Mark);
    }
    // Names, descriptions, status tool tips, page labels, tabs and boxes.
    QVERIFY2(marks >= 30, qPrintable(QString::number(marks)));
}

// One huge name or description of the service reaches no widget, tool tip,
// tab or box whole: each shows a few hundred characters, and the log keeps
// a bounded part.
void TestOperatorView::longTextsAreBounded()
{
    const QString huge(1 << 20, QLatin1Char('n'));
    const int bound = ServiceText::MaxShown + 40;   // the program's own words after it
    LogCapture log;
    MainWindow &win = loaded(treeReply([&](const QString &) { return huge; },
                                       [&](const QString &) { return huge; }));
    feed(win, &MainWindow::getRESTStatusAll, statusReply({{30, DeviceStatusBadLogin}, {40, DeviceStatusWrongType}}));
    win.openTabDevice(node(3));
    auto *gateway = qobject_cast<gatewayForm *>(node(3)->form);
    QVERIFY(gateway);
    ObjREST params;
    params.body = QJsonDocument(QJsonObject{{"cpu_load", huge}, {"uptime", huge}, {"hw_address", huge},
                                            {"link_name", QJsonArray{huge}}}).toJson();
    gateway->getRESTdevparams(&params);

    for (QTreeWidgetItemIterator it(win.form()->treeWidget); *it; ++it) {
        QVERIFY((*it)->text(0).size() <= ServiceText::MaxShown);
        QVERIFY(shownText((*it)->toolTip(0), Qt::AutoText).size() <= bound);
    }
    QVERIFY(shownText(node(3)->item->toolTip(0), Qt::AutoText).endsWith(QStringLiteral(" Bad login or password!")));
    QVERIFY(win.deviceTab()->tabText(0).size() <= ServiceText::MaxShown);
    for (const QLabel *label : win.findChildren<QLabel *>())
        QVERIFY2(label->text().size() <= bound, qPrintable(label->objectName()));
    QVERIFY(win.alarmsDialog());
    win.sltGetDevices();

    DialogScript script;
    QString question;
    script.push([&question](QDialog *dialog) {
        question = qobject_cast<QMessageBox *>(dialog)->text();
        return int(QMessageBox::Cancel);
    });
    win.form()->treeWidget->setCurrentItem(node(4)->item);
    win.removeDevice();
    QVERIFY(!question.isEmpty() && question.size() <= bound + 60);

    // The log keeps a bounded part of each text, never the whole of one.
    const QString logged(ServiceText::MaxLogged - 1, QLatin1Char('n'));
    const QString whole(ServiceText::MaxLogged, QLatin1Char('n'));
    QVERIFY(log.contains(logged));
    QVERIFY(!log.contains(whole));
}

// The poll repeats every state each 2 s: a row whose icon and tool tip are
// already shown costs no update of the tree, however long its description.
void TestOperatorView::unchangedStatusCostsNoRowUpdate()
{
    const QString huge(1 << 20, QLatin1Char('d'));
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [&](const QString &) { return huge; }));
    const QByteArray reply = statusReply({{30, DeviceStatusBadLogin}, {40, DeviceStatusNeedUpdate},
                                          {50, DeviceStatusWrongType}, {60, DeviceStatusNoConnection}});
    feed(win, &MainWindow::getRESTStatusAll, reply);
    QSignalSpy changes(win.form()->treeWidget->model(), &QAbstractItemModel::dataChanged);
    for (int i = 0; i < 3; ++i)
        feed(win, &MainWindow::getRESTStatusAll, reply);
    QCOMPARE(changes.count(), 0);
}

// Every row is as high as an icon of the chosen size needs, also when the
// top row (the one a view of uniform rows measures) carries none.
void TestOperatorView::treeRowsFitTheirIcons_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("side");
    const int sides[] = {16, 18, 20, 24, 28, 32};
    for (int i = 0; i < 6; ++i)
        QTest::newRow(qPrintable(QStringLiteral("%1 px").arg(sides[i]))) << i << sides[i];
}

void TestOperatorView::treeRowsFitTheirIcons()
{
    QFETCH(int, index);
    QFETCH(int, side);
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [](const QString &n) { return n; }));
    win.settingDialog()->settings().treeIconSize = index;
    win.sltGlbSttChng();
    win.show();
    QTreeWidget *tree = win.form()->treeWidget;
    QCOMPARE(tree->iconSize(), QSize(side, side));
    QVERIFY(tree->uniformRowHeights());
    QVERIFY(win.rootTreeItem()->icon(0).isNull());
    QTRY_VERIFY(tree->visualItemRect(node(3)->item).height() >= side);
    QCOMPARE(tree->visualItemRect(win.rootTreeItem()).height(), tree->visualItemRect(node(3)->item).height());
}

// Delete and Edit do nothing for a controller that dialled in over TCP: they
// are off while its row is current, also when its tab is chosen, and back
// for a device of the service.
void TestOperatorView::rowActionsFollowTheRow()
{
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [](const QString &n) { return n; }));
    QTcpSocket controller;
    GatewayDesc *tcp = dialIn(controller, "Pump");
    QVERIFY(tcp);
    QAction *edit = win.form()->actionEdit;
    QAction *del = win.form()->actionDelete;

    clickRow(win, tcp->item);
    QVERIFY(!edit->isEnabled() && !del->isEnabled());
    clickRow(win, node(3)->item);
    QVERIFY(edit->isEnabled() && del->isEnabled());
    // A menu on the controller's row leaves them off, too.
    std::unique_ptr<QMenu> menu(win.buildContextMenu(tcp->item));
    QVERIFY(!edit->isEnabled() && !del->isEnabled());

    win.openTabDevice(node(3));
    win.openTabDevice(tcp);
    DeviceTab *tabs = win.deviceTab();
    const int gatewayTab = tabs->indexOfPage(node(3)->form);
    const int tcpTab = tabs->indexOfPage(tcp->form);
    QVERIFY(gatewayTab >= 0 && tcpTab >= 0);
    tabs->setCurrentIndex(gatewayTab);
    QVERIFY(edit->isEnabled() && del->isEnabled());
    tabs->setCurrentIndex(tcpTab);
    QVERIFY(!edit->isEnabled() && !del->isEnabled());
}

// A device in alarm keeps its yellow row until the operator stops the
// communication with it: that action is offered for it (and for a stopped
// device, to resume), not for a quiet device or a folder.
void TestOperatorView::yellowRowEndsWithTheStop()
{
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [](const QString &n) { return n; }));
    QAction *stop = win.form()->actionstop_communicating;
    GatewayDesc *xol = node(4);
    const QColor yellow(255, 255, 128);

    for (int id : {2, 4}) {
        clickRow(win, node(id)->item);
        QVERIFY(!stop->isEnabled());
    }
    xol->form->statusFlags |= DeviceFlagHumidity;
    emit xol->form->enableAlarm(xol);
    QCOMPARE(xol->item->background(0).color(), yellow);
    // The causes go; the row stays yellow.
    xol->form->statusFlags = 0;
    emit xol->form->ntAlarm(xol);
    QCOMPARE(xol->item->background(0).color(), yellow);

    clickRow(win, node(3)->item);
    QVERIFY(!stop->isEnabled());
    clickRow(win, xol->item);
    QVERIFY(stop->isEnabled());

    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    stop->trigger();
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(xol->item->background(0).color() != yellow);
    QCOMPARE(xol->polled, quint8(0));
    // Stopped: the same action resumes it, to a white row.
    QVERIFY(stop->isEnabled());
    stop->trigger();
    QCOMPARE(xol->polled, quint8(1));
    QCOMPARE(xol->item->background(0).color(), QColor(Qt::white));
    QVERIFY(!stop->isEnabled());
}

// While an alarm waits, the alarm window comes back with every status
// reply, directly beneath the open modal window: raised above the other
// windows first, then the modal window is put back on top of it; its own
// dialogs go up with it, above it, and the top-most one keeps the keyboard.
void TestOperatorView::windowComesForwardWithItsDialogs()
{
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [](const QString &n) { return n; }));
    win.show();
    // Even a window kept on top comes beneath the modal window.
    win.settingDialog()->settings().AlwaysOnTop = true;
    QDialog users(&win);
    users.setWindowModality(Qt::ApplicationModal);
    users.show();
    QDialog edit(&users);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QCOMPARE(QApplication::activeModalWidget(), &users);

    RaiseLog log;
    for (QWidget *window : {static_cast<QWidget *>(&win), static_cast<QWidget *>(&users),
                            static_cast<QWidget *>(&edit), static_cast<QWidget *>(win.alarmsDialog())})
        log.watch(window);
    QWidget *alarms = win.alarmsDialog();
    // A new window, then one on show (each status reply re-shows it).
    for (const char *round : {"shown", "re-shown"}) {
        log.raised.clear();
        win.sltAlarms(true);
        QVERIFY2(alarms->isVisible(), round);
        // The alarm window, then the modal window and then its dialog, the
        // last one raised; the main window stays beneath the alarm window.
        const int alarmsAt = log.raised.indexOf(alarms);
        QVERIFY2(alarmsAt >= 0, round);
        QVERIFY2(alarmsAt < log.raised.indexOf(&users), round);
        QVERIFY2(!log.raised.mid(alarmsAt).contains(&win), round);
        QCOMPARE(log.raised.last(), &edit);
        QVERIFY(log.raised.indexOf(&users) < log.raised.lastIndexOf(&edit));
        QTRY_COMPARE(QApplication::activeWindow(), &edit);
        QVERIFY(!(alarms->windowFlags() & Qt::WindowStaysOnTopHint));
        // A dialog of the main window, as the modal one is, for the window
        // manager, which raises both with the main window.
        QCOMPARE(alarms->windowType(), Qt::Dialog);
        QCOMPARE(alarms->windowHandle()->transientParent(), win.windowHandle());
    }

    // The stack of one window: dialogs above their owner, a modal box on top.
    QDialog box(&edit);
    box.setWindowModality(Qt::WindowModal);
    box.show();
    QDialog other(&users);
    other.show();
    log.watch(&box);
    log.watch(&other);
    log.raised.clear();
    QCOMPARE(WindowStack::raise(&users), &other);
    QCOMPARE(log.raised, (QList<QWidget *>{&users, &edit, &box, &other}));
}

// A new alarm raises the alarm window left behind the main window, and
// "Goto" brings the main window in front of the alarm window; each becomes
// the active window.
void TestOperatorView::alarmAndGotoBringWindowsForward()
{
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [](const QString &n) { return n; }));
    win.show();
    AlarmsDialog *alarms = win.alarmsDialog();
    win.sltAlarms(true);
    QVERIFY(QTest::qWaitForWindowExposed(alarms));
    win.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&win));

    RaiseLog log;
    log.watch(&win);
    log.watch(alarms);
    win.sltAlarms(true);
    QCOMPARE(log.raised, QList<QWidget *>{alarms});
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(alarms));

    log.raised.clear();
    win.sltGotoDevice(30);
    QCOMPARE(log.raised, QList<QWidget *>{&win});
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&win));
    QCOMPARE(win.deviceTab()->currentWidget(), node(3)->form);
}

// Taking the tree down when the server is lost (open tabs, a controller
// that dialled in, a current row deep in the tree) removes every row in an
// order the view accepts: no complaint of the item model.
void TestOperatorView::clearingTheTreeIsQuiet()
{
    MainWindow &win = loaded(treeReply([](const QString &n) { return n; }, [](const QString &n) { return n; }));
    win.show();
    for (int id : {3, 4, 5, 6})
        win.openTabDevice(node(id));
    win.deviceTab()->setCurrentIndex(0);
    QTcpSocket controller;
    GatewayDesc *tcp = dialIn(controller, "Pump");
    QVERIFY(tcp);
    win.openTabDevice(tcp);
    win.form()->treeWidget->setCurrentItem(node(6)->item);
    FakeRestServer *server = fx->server();
    server->route(QStringLiteral("GET"), Rest::PathDevicesStatus, 500, QByteArray());
    LogCapture log;
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Cancel));
    // The status poll fails until the client gives up on the server and
    // the operator cancels the reconnect.
    win.statusTimer()->start(50);
    QTRY_VERIFY_WITH_TIMEOUT(!script.seen.isEmpty(), 20000);
    QCOMPARE(script.seen.first().text, QStringLiteral("Server unavailable!\r\n Try reconnect?"));
    QTRY_VERIFY(!win.rootTreeItem());
    QCOMPARE(win.form()->treeWidget->topLevelItemCount(), 0);
    QVERIFY2(!log.contains(QStringLiteral("Invalid index")), qPrintable(log.all()));
}

QTEST_MAIN(TestOperatorView)
#include "tst_operatorview.moc"
