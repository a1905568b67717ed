// Device pages build their forms on first show. A page whose form is built
// late must show what a page built at the tree load shows after the same
// status replies, lost views and controller readings.

#include "basedevice.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "devicetab.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "xolform.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Two devices of each kind with the same name, address and description in
// one folder: twins whose pages must look alike.
QJsonObject twinNode(int treeId, int kind, int preceding, int deviceId)
{
    const QString name = QStringLiteral("Twin %1").arg(kind);
    return QJsonObject{{"tree_id", treeId}, {"name", name}, {"type", kind}, {"parent", 2},
                       {"preceding", preceding},
                       {"<device>", QJsonObject{{"device_id", deviceId}, {"ipaddr", "127.0.0.1"},
                                                {"descrpt", "Shelter by the mast"}, {"stop_comm", 1},
                                                {"dev_role", 7}}}};
}

const int Kinds[] = {DeviceTypeGateway, DeviceTypeSfp, DeviceTypeXol2, DeviceTypeXol3, DeviceTypePing};

// Tree ids: the eagerly built twin of kind k is 10 + 2k, the other 11 + 2k;
// device ids 100 + the tree id.
int eagerId(int kind) { return 10 + 2 * kind; }
int lazyId(int kind) { return 11 + 2 * kind; }

QByteArray twinTree()
{
    QJsonArray nodes{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                     QJsonObject{{"tree_id", 2}, {"name", "Site"}, {"type", 0}, {"parent", 1}}};
    int preceding = 0;
    for (int kind : Kinds) {
        nodes.append(twinNode(eagerId(kind), kind, preceding, 100 + eagerId(kind)));
        nodes.append(twinNode(lazyId(kind), kind, eagerId(kind), 100 + lazyId(kind)));
        preceding = lazyId(kind);
    }
    return QJsonDocument(QJsonObject{{"userId", 2}, {"array", nodes}}).toJson();
}

QByteArray statusReply(int kind, int status)
{
    return QJsonDocument(QJsonArray{QJsonObject{{"dev_id", 100 + eagerId(kind)}, {"status", status}},
                                    QJsonObject{{"dev_id", 100 + lazyId(kind)}, {"status", status}}})
        .toJson();
}

// A legacy DATA frame: loops, humidity, temperature, battery and mains,
// with loop 2 and the temperature in alarm.
QByteArray dataFrame()
{
    QByteArray f(XolForm::DataLength, '\0');
    f[0] = XolForm::FrameStart;
    f[1] = XolForm::FrameData;
    f[2] = 0x11;
    f[3] = 0x12;    // loop 2: alarm
    f[4] = 0x10;
    f[5] = 0x15;
    f[6] = 10;
    f[7] = 90;
    f[8] = 55;      // humidity in range
    f[9] = 5;
    f[10] = 30;
    f[11] = 41;     // temperature above its range
    f[12] = 0;
    f[13] = 100;    // battery 10.0 .. 14.0 V, reading 12.5 V
    f[14] = 0;
    f[15] = char(140);
    f[16] = 0;
    f[17] = 125;
    f[18] = 1;
    f[19] = 2;      // second mains input in alarm
    return f;
}

// Everything of a page's widgets an operator can see, one line per
// widget, sorted: the text, colours and state of labels, fields, buttons,
// combo boxes and tab widgets.
QStringList snapshot(QWidget *page)
{
    QStringList lines;
    const QList<QWidget *> widgets = page->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // The scroll buttons of a tab bar are placed when it is laid out
        // on screen.
        if (qobject_cast<QTabBar *>(w->parentWidget()))
            continue;
        QString line = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
                       + QStringLiteral(" hidden=%1 enabled=%2 font=%3")
                             .arg(w->isHidden())
                             .arg(w->isEnabled())
                             .arg(w->font().pointSize());
        if (auto *label = qobject_cast<QLabel *>(w))
            line += QStringLiteral(" text=") + label->text();
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            line += QStringLiteral(" text=%1 base=%2 ink=%3")
                        .arg(edit->text(), edit->palette().color(QPalette::Base).name(),
                             edit->palette().color(QPalette::Text).name());
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            line += QStringLiteral(" text=%1 checked=%2").arg(button->text()).arg(button->isChecked());
        if (auto *tool = qobject_cast<QToolButton *>(w))
            line += QStringLiteral(" icon=%1").arg(tool->iconSize().width());
        if (auto *combo = qobject_cast<QComboBox *>(w))
            line += QStringLiteral(" index=%1").arg(combo->currentIndex());
        if (auto *spin = qobject_cast<QSpinBox *>(w))
            line += QStringLiteral(" value=%1").arg(spin->value());
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            line += QStringLiteral(" current=%1 tabs=").arg(tabs->currentIndex());
            for (int i = 0; i < tabs->count(); ++i)
                line += tabs->widget(i)->objectName() + QLatin1Char('|') + tabs->tabText(i) + QLatin1Char(';');
        }
        lines.append(line);
    }
    lines.sort();
    return lines;
}

} // namespace

class TestLazyPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void treeLoadBuildsNoForm();
    void lateFormShowsWhatAnEarlyOneShows_data();
    void lateFormShowsWhatAnEarlyOneShows();
    void openingATabBuildsTheForm();
    void pagesWithoutFormGoWithTheTree();

private:
    BaseDevice *page(int treeId) const;

    std::unique_ptr<MainWindowFixture> fx;
    MainWindow *w = nullptr;
};

void TestLazyPages::init()
{
    fx = std::make_unique<MainWindowFixture>();
    fx->useFakeServer();
    w = &fx->create();
    QVERIFY(fx->loadTree(twinTree()));
}

void TestLazyPages::cleanup()
{
    fx.reset();
    w = nullptr;
}

BaseDevice *TestLazyPages::page(int treeId) const
{
    GatewayDesc *desc = w->searchDesc(treeId);
    return desc ? desc->form : nullptr;
}

void TestLazyPages::treeLoadBuildsNoForm()
{
    int pages = 0;
    for (GatewayDesc *desc : w->descriptors()) {
        if (!desc->form)
            continue;
        ++pages;
        QVERIFY2(!desc->form->formBuilt(), qPrintable(desc->name));
        // Nothing of the form, no timer, no item model: a page never shown
        // costs only what it holds itself.
        const QList<QObject *> children = desc->form->findChildren<QObject *>();
        QVERIFY2(children.isEmpty(), children.isEmpty() ? "" : children.first()->metaObject()->className());
        if (auto *gateway = qobject_cast<gatewayForm *>(desc->form))
            QVERIFY(!gateway->ui);
        if (auto *xol = qobject_cast<XolForm *>(desc->form)) {
            QVERIFY(!xol->ui);
            QVERIFY(!xol->canModel);
        }
    }
    QCOMPARE(pages, 2 * int(sizeof Kinds / sizeof Kinds[0]));
}

void TestLazyPages::lateFormShowsWhatAnEarlyOneShows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("statuses");
    QTest::addColumn<bool>("legacyReading");

    const QList<QPair<const char *, QList<int>>> sequences = {
        {"no status", {}},
        {"no connection", {DeviceStatusNoConnection}},
        {"no connection, then normal", {DeviceStatusNoConnection, DeviceStatusNormal}},
        {"alarm", {DeviceStatusAlarm}},
        {"bad login", {DeviceStatusBadLogin}},
        {"need update, then no connection", {DeviceStatusNeedUpdate, DeviceStatusNoConnection}},
        {"wrong type", {DeviceStatusWrongType}},
        {"not polled", {DeviceStatusNotPolled}},
    };
    const QList<QPair<int, const char *>> kinds = {{DeviceTypeGateway, "gateway"},
                                                   {DeviceTypeSfp, "SFP"},
                                                   {DeviceTypeXol2, "XOL rev. 2"},
                                                   {DeviceTypeXol3, "XOL rev. 3"},
                                                   {DeviceTypePing, "ping"}};
    for (const auto &kind : kinds)
        for (const auto &sequence : sequences)
            QTest::addRow("%s, %s", kind.second, sequence.first) << kind.first << sequence.second << false;
    QTest::newRow("XOL rev. 2, legacy reading") << int(DeviceTypeXol2) << QList<int>() << true;
    QTest::newRow("XOL rev. 2, legacy reading, no connection")
        << int(DeviceTypeXol2) << QList<int>{DeviceStatusNoConnection} << true;
    QTest::newRow("XOL rev. 2, lost view, then legacy reading")
        << int(DeviceTypeXol2) << QList<int>{DeviceStatusBadLogin, DeviceStatusNormal} << true;
}

void TestLazyPages::lateFormShowsWhatAnEarlyOneShows()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, statuses);
    QFETCH(bool, legacyReading);

    BaseDevice *early = page(eagerId(kind));
    BaseDevice *late = page(lazyId(kind));
    QVERIFY(early && late);
    // The early twin gets its form, and then what the tree load tells a
    // page, on its widgets: as a page built at the load had it.
    early->ensureForm();
    QVERIFY(early->formBuilt());
    DevicePages::prepare(early, early->desc, w->userId(), w->settingDialog());
    QVERIFY(!late->formBuilt());

    qRegisterMetaType<GatewayDesc *>("GatewayDesc*");
    QSignalSpy earlyAlarms(early, &BaseDevice::enableAlarm);
    QSignalSpy lateAlarms(late, &BaseDevice::enableAlarm);
    for (int status : statuses) {
        ObjREST reply;
        reply.body = statusReply(kind, status);
        w->getRESTStatusAll(&reply);
    }
    if (legacyReading) {
        for (BaseDevice *p : {early, late})
            static_cast<XolForm *>(p)->handleTcpRead(dataFrame());
        QVERIFY(earlyAlarms.count() > 0);
    }
    QVERIFY(!late->formBuilt());
    QCOMPARE(lateAlarms.count(), earlyAlarms.count());
    QCOMPARE(late->statusFlags, early->statusFlags);
    QCOMPARE(late->lostViewHidden, early->lostViewHidden);

    late->ensureForm();
    QCOMPARE(lateAlarms.count(), earlyAlarms.count());   // showing raises nothing again
    QCOMPARE(late->currentPage(), early->currentPage());
    const QStringList want = snapshot(early);
    const QStringList got = snapshot(late);
    QCOMPARE(got.size(), want.size());
    for (int i = 0; i < want.size(); ++i)
        QCOMPARE(got.at(i), want.at(i));
}

void TestLazyPages::openingATabBuildsTheForm()
{
    // Building the forms binds every slot named after a widget to that
    // widget's signal, and the binding has nothing to complain about.
    LogCapture log;
    for (int kind : Kinds) {
        GatewayDesc *desc = w->searchDesc(lazyId(kind));
        QVERIFY(desc && desc->form);
        QVERIFY(!desc->form->formBuilt());
        QCOMPARE(w->deviceTab()->openTabDevice(desc, w->userId(), w->deviceRole()),
                 DeviceTab::OpenResult::NewTab);
        QVERIFY(desc->form->formBuilt());
        // Its twin stays without a form.
        QVERIFY(!page(eagerId(kind))->formBuilt());
    }
    QVERIFY2(!log.contains(QStringLiteral("connectSlotsByName")), qPrintable(log.all()));
    if (auto *xol = qobject_cast<XolForm *>(page(lazyId(DeviceTypeXol3))))
        QCOMPARE(xol->ui->lineEditSettingsObjectName_R3->text(), QStringLiteral("Twin %1").arg(DeviceTypeXol3));
    else
        QFAIL("no XOL page");
}

void TestLazyPages::pagesWithoutFormGoWithTheTree()
{
    QList<QPointer<BaseDevice>> pages;
    for (GatewayDesc *desc : w->descriptors())
        if (desc->form)
            pages.append(desc->form);
    page(eagerId(DeviceTypeGateway))->ensureForm();
    QVERIFY(!pages.isEmpty());

    // A reload takes every page down, with or without a form.
    QVERIFY(fx->loadTree(twinTree()));
    for (const QPointer<BaseDevice> &p : qAsConst(pages))
        QVERIFY(p.isNull());
    fx->destroy();
}

QTEST_MAIN(TestLazyPages)
#include "tst_lazypages.moc"
