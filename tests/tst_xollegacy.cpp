// Older XOL controllers on TCP: the frames the page reads, its poll step,
// time-outs and loss, the configuration values it shows, and the main
// window's acceptance and identity matching with a fake controller on
// 127.0.0.1.

#include "basedevice.h"
#include "devicetab.h"
#include "c_rest.h"
#include "constants.h"
#include "fakerestserver.h"
#include "objrest.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "modemworksettings.h"
#include "xoltestkit.h"
#include "mainwindowfixture.h"
#include "noticebar.h"
#include "ui_MainWindow.h"
#include "startup.h"
#include "xolform.h"
#include "xolinfo.h"
#include "xollink.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>
#include <QTreeWidgetItem>
#include <QtTest>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(GatewayDesc *)

namespace {

// The fields of a DATA reply; the defaults are a controller in good order.
struct Data
{
    quint8 loops[4] = {0x11, 0x21, 0x31, 0x41};
    quint8 humLow = 20, humHigh = 80, hum = 50;
    qint8 tempLow = -10, tempHigh = 40, temp = 25;
    qint16 battLow = 110, battHigh = 140, batt = 125;
    quint8 ac1 = 1, ac2 = 1;
    qint8 auxMode = 1, auxDelay = 5;

    QByteArray frame() const
    {
        QByteArray f("\xFE\x11", 2);
        for (quint8 l : loops)
            f.append(char(l));
        f.append(char(humLow)).append(char(humHigh)).append(char(hum));
        f.append(char(tempLow)).append(char(tempHigh)).append(char(temp));
        for (qint16 v : {battLow, battHigh, batt})
            f.append(char(quint16(v) & 0xFF)).append(char(quint16(v) >> 8));
        f.append(char(ac1)).append(char(ac2)).append(char(auxMode)).append(char(auxDelay));
        return f;
    }
};

// The page with its poll step within reach; its own poll timer is slowed
// down so that the test counts the steps itself.
class LegacyPage : public XolForm
{
public:
    LegacyPage(GatewayDesc *desc, c_rest *rest) : XolForm(desc, rest) { legacyPollMs = 1 << 30; }
    void pollStep() { timerEvent(nullptr); }
};

// What the page shows of a controller: indicators, thresholds, identity.
QStringList shown(const XolForm &page, const GatewayDesc &desc)
{
    QStringList texts;
    for (const QLineEdit *field : {page.ui->lineEditSt1, page.ui->lineEditSt2, page.ui->lineEditSt3,
                                   page.ui->lineEditSt4, page.ui->lineEditHumCrr, page.ui->lineEditTempCrr,
                                   page.ui->lineEditBtrCrr, page.ui->lineEdit220V1St, page.ui->lineEdit220V2St})
        texts << field->text() << field->palette().color(QPalette::Active, QPalette::Base).name();
    texts << QString::number(page.humLow) << QString::number(page.humHigh) << QString::number(page.tempLow)
          << QString::number(page.tempHigh) << QString::number(page.battLow) << QString::number(page.battHigh)
          << QString::number(page.auxPowerMode) << QString::number(page.auxPowerOffDelay)
          << QString::number(page.loopKinds[0]) << QString::number(page.loopKinds[3])
          << QString::number(page.ui->spinBoxTempUpr->value()) << QString::number(page.fillOnNextData)
          << QString::number(page.tcpIdent32) << QString::number(page.tcpIdent16) << desc.name
          << QString::number(page.getStatusFlags());
    return texts;
}

// Reads what a controller socket received until `count` bytes are there.
QByteArray receive(QTcpSocket &socket, int count)
{
    QByteArray got;
    if (!QTest::qWaitFor([&] {
            got += socket.readAll();
            return got.size() >= count;
        }, 5000))
        qWarning() << "receive: only" << got.size() << "of" << count << "bytes";
    return got;
}

const QByteArray GetInfo("\xFE\x10", 2);
const QByteArray GetData("\xFE\x11", 2);

QJsonObject deviceNode(int id, const QString &name, int type, int preceding, int devId)
{
    return QJsonObject{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", 1},
                       {"preceding", preceding},
                       {"<device>", QJsonObject{{"device_id", devId}, {"ipaddr", "127.0.0.1"},
                                                {"descrpt", name}, {"stop_comm", 1}, {"dev_role", 7}}}};
}

} // namespace

Q_DECLARE_METATYPE(Data)

class TestXolLegacy : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { qRegisterMetaType<GatewayDesc *>("GatewayDesc*"); }
    // --- the page ---------------------------------------------------------
    void dataFrame_data();
    void dataFrame();
    void brokenReads_data();
    void brokenReads();
    void infoFrame_data();
    void infoFrame();
    void randomReadsAreSafe();
    void splitDataAtEveryByte();
    void randomChunkingOfARecordedStream();
    void connectedPagePollsByItself();
    void configFilledOnceAfterHandOver();
    void configValues_data();
    void configValues();
    void pollStepSendsEveryIntervalThStep();
    void computerTimeFollowsTheProgramLocale_data();
    void computerTimeFollowsTheProgramLocale();
    void pollStepSendsNothing_data();
    void pollStepSendsNothing();
    void lossEndsTheConnection_data();
    void lossEndsTheConnection();
    void timeOutRefillsConfig();
    void stalledDataTailIsNoInfo_data();
    void stalledDataTailIsNoInfo();
    void countedLogWritesOncePerWindow();
    void junkClosesOnlyAUselessConnection_data();
    void junkClosesOnlyAUselessConnection();
    void raisesAnnouncedAtOnce_data();
    void raisesAnnouncedAtOnce();
    void flappingInputIsFolded_data();
    void flappingInputIsFolded();
    void foldedRaisesReportedWhenTheWindowEnds_data();
    void foldedRaisesReportedWhenTheWindowEnds();
    void batteryLimitsAgreeShownOrNot();
    void lateShownPageShowsWhatAnEarlyOneShows_data();
    void lateShownPageShowsWhatAnEarlyOneShows();
    // --- the main window --------------------------------------------------
    void controllersJoinTheTree();
    void reconnectContinuesOnTheOldPage();
    void otherKindsNeverMatch_data();
    void otherKindsNeverMatch();
    void secondInfoAddsNothing();
    void connectionBrokenBeforeIdentity();
    void alarmFirstDataThenInfoJoinsTheTree();
    void idleConnectionsAreDroppedAfterTheTimeOut();
    void waitingConnectionsShareTheSlots();
    void reconnectingIdlePeersDoNotLockControllersOut_data();
    void reconnectingIdlePeersDoNotLockControllersOut();
    void oneShotPeersLeaveABoundedTree_data();
    void oneShotPeersLeaveABoundedTree();
    void newControllersJoinAgainAfterTheWindow();
    void portSetting_data();
    void portSetting();
    void refusalToldOncePerController_data();
    void refusalToldOncePerController();
    void manyNewControllersRefusedAtOnceAreCounted();
    void refusalNoticeFitsTheStatusBar_data();
    void refusalNoticeFitsTheStatusBar();
    void stalledTailKeepsTheRegisteredIdentity();
    void stalledTailBeforeInfoIsNoIdentity();
    void flappingPeerIsFoldedIntoMailsThatCountIt_data();
    void flappingPeerIsFoldedIntoMailsThatCountIt();
    void reconnectWithANewNameRenamesEverywhere();
    void registeredControllerRowRemovedOnlyWhileNotConnected_data();
    void registeredControllerRowRemovedOnlyWhileNotConnected();
    void registeredControllerHasNoUserRights();
    void pageFormBuiltOnDemand();
    void cleanup();

private:
    void initMain();
    // A fake controller connected to the main window's server; returns
    // once the window has given it a page.
    std::unique_ptr<QTcpSocket> connectController();
    // A controller that connects and answers GET INFO with `info`; returns
    // once the window has listed it (its connection stays) or closed it.
    std::unique_ptr<QTcpSocket> identify(const QByteArray &info);
    // Controllers registered over TCP in the window's list.
    int registeredCount() const;
    XolForm *pageOf(GatewayDesc *desc) const { return qobject_cast<XolForm *>(desc->form); }
    GatewayDesc *listed(qint32 id32, quint16 id16) const;
    QStringList rootChildren() const;

    c_rest rest;
    std::unique_ptr<MainWindowFixture> fx;
    MainWindow *w = nullptr;
};

// --- the page ------------------------------------------------------------------------------------

void TestXolLegacy::dataFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("kind1");
    QTest::addColumn<QString>("loop1");
    QTest::addColumn<QString>("humidity");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("battery");
    QTest::addColumn<QString>("ac1");
    QTest::addColumn<QString>("ac2");

    Data d;
    QTest::newRow("in order") << d.frame() << 1 << "Normal" << "50" << "25" << "12.5" << "Normal" << "Normal";
    d = Data();
    d.loops[0] = 0x23;
    QTest::newRow("loop 0x23: kind 2, firefighter") << d.frame() << 2 << "Firefighter" << "50" << "25"
                                                     << "12.5" << "Normal" << "Normal";
    d = Data();
    d.loops[0] = 0xF9;
    QTest::newRow("loop state 9 undefined") << d.frame() << 15 << "Undefined 9" << "50" << "25" << "12.5"
                                            << "Normal" << "Normal";
    d = Data();
    d.hum = 254;
    QTest::newRow("humidity 254 no value") << d.frame() << 1 << "Normal" << "N/A" << "25" << "12.5" << "Normal"
                                           << "Normal";
    d = Data();
    d.hum = 255;
    QTest::newRow("humidity 255 off") << d.frame() << 1 << "Normal" << "OFF" << "25" << "12.5" << "Normal"
                                      << "Normal";
    d = Data();
    d.temp = qint8(0x9C);
    QTest::newRow("temperature 0x9C no value") << d.frame() << 1 << "Normal" << "50" << "N/A" << "12.5"
                                               << "Normal" << "Normal";
    d = Data();
    d.temp = -5;
    QTest::newRow("negative temperature") << d.frame() << 1 << "Normal" << "50" << "-5" << "12.5" << "Normal"
                                          << "Normal";
    d = Data();
    d.batt = -1;
    QTest::newRow("battery 0xFFFF no value") << d.frame() << 1 << "Normal" << "50" << "25" << "N/A" << "Normal"
                                             << "Normal";
    d = Data();
    d.ac1 = 0xF2;   // the high nibble is not used
    d.ac2 = 0x07;
    QTest::newRow("220 V nibbles") << d.frame() << 1 << "Normal" << "50" << "25" << "12.5" << "Alarm"
                                   << "Inactive";
    d = Data();
    QTest::newRow("trailing partial frame held") << d.frame() + QByteArray("\xFE\x11\x22\x22", 4) << 1
                                                 << "Normal" << "50" << "25" << "12.5" << "Normal" << "Normal";
    d = Data();
    d.loops[0] = 0x23;
    QTest::newRow("garbage, then the frame") << QByteArray("\x00\x42GARBAGE\xFE\x42", 11) + d.frame() << 2
                                             << "Firefighter" << "50" << "25" << "12.5" << "Normal" << "Normal";
}

void TestXolLegacy::dataFrame()
{
    QFETCH(QByteArray, frame);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.handleTcpRead(frame);

    QTEST(int(page.loopKinds[0]), "kind1");
    QCOMPARE(page.loopKinds[1], 2);
    QCOMPARE(page.loopKinds[3], 4);
    QTEST(page.ui->lineEditSt1->text(), "loop1");
    QCOMPARE(page.ui->lineEditSt2->text(), QStringLiteral("Normal"));
    QTEST(page.ui->lineEditHumCrr->text(), "humidity");
    QTEST(page.ui->lineEditTempCrr->text(), "temperature");
    QTEST(page.ui->lineEditBtrCrr->text(), "battery");
    QTEST(page.ui->lineEdit220V1St->text(), "ac1");
    QTEST(page.ui->lineEdit220V2St->text(), "ac2");
    QCOMPARE(page.humLow, 20);
    QCOMPARE(page.humHigh, 80);
    QCOMPARE(page.tempLow, -10);
    QCOMPARE(page.tempHigh, 40);
    QCOMPARE(page.battLow, 11.0);
    QCOMPARE(page.battHigh, 14.0);
    QCOMPARE(page.auxPowerMode, 1);
    QCOMPARE(page.auxPowerOffDelay, 5);
    QVERIFY(!page.fillOnNextData);
}

// Reads that are not a whole frame: an incomplete frame waits for its
// rest and is no answer yet; once given up it is dropped with a log line
// (only an INFO reply whose header is complete counts then), and its rest
// is skipped when it comes. Bytes that start no frame are skipped with one
// log line. None of them changes the page.
void TestXolLegacy::brokenReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("loggedAtOnce");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<QByteArray>("tail");   // what completes the frame given up

    const QByteArray data = Data().frame();
    const QByteArray info = ::infoFrame(1, 2, "x");
    QTest::newRow("DATA cut to 10 bytes") << data.left(10) << QString() << true << data.mid(10);
    QTest::newRow("DATA cut to 21 bytes") << data.left(21) << QString() << true << data.mid(21);
    QTest::newRow("INFO cut to 7 bytes") << info.left(7) << QString() << true << info.mid(7);
    QTest::newRow("frame start alone") << QByteArray("\xFE", 1) << QString() << true << data.mid(1);
    QTest::newRow("unknown code") << QByteArray("\xFE\x42\x01\x02", 4) << "4 bytes that are no frame" << false
                                  << QByteArray();
    QTest::newRow("no frame start") << QByteArray("\x11\xFE\x11", 3) << "1 bytes that are no frame" << true
                                    << data.mid(2);
    QTest::newRow("text") << QByteArray("GET / HTTP/1.0\r\n\r\n") << "18 bytes that are no frame" << false
                          << QByteArray();
}

void TestXolLegacy::brokenReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loggedAtOnce);
    QFETCH(bool, partial);
    QFETCH(QByteArray, tail);

    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("Old");
    XolForm page(&desc, &rest);
    page.ensureForm();
    QSignalSpy ready(&page, &XolForm::infoReady);
    page.requestTimer()->start(60000);
    page.waitReply = true;
    page.lostCount = 2;
    const QString loopBefore = page.ui->lineEditSt1->text();

    LogCapture log;
    page.handleTcpRead(bytes);
    if (!loggedAtOnce.isEmpty())
        QVERIFY2(log.contains(loggedAtOnce), qPrintable(log.all()));
    if (partial) {
        page.flushTcpFrames();
        QVERIFY2(log.contains(QStringLiteral("bytes that are no frame")), qPrintable(log.all()));
        page.handleTcpRead(tail);
    }

    QVERIFY(page.requestTimer()->isActive());
    QVERIFY(page.waitReply);
    QCOMPARE(page.lostCount, 2);
    QCOMPARE(page.ui->lineEditSt1->text(), loopBefore);
    QCOMPARE(page.loopKinds[0], 0);
    QVERIFY(page.fillOnNextData);
    QCOMPARE(ready.count(), 0);
    QCOMPARE(desc.name, QStringLiteral("Old"));

    // The next whole frame is read as usual.
    page.handleTcpRead(Data().frame());
    QVERIFY(!page.waitReply);
    QCOMPARE(page.lostCount, 0);
    QCOMPARE(page.loopKinds[0], 1);
}

void TestXolLegacy::infoFrame_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("id32");
    QTest::addColumn<int>("id16");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("waits");     // no terminator: taken once given up
    QTest::addColumn<bool>("dataToo");   // a DATA reply follows in the same read

    QTest::newRow("terminated") << ::infoFrame(-123456, 0xBEEF, "Shelter 7") << -123456 << 0xBEEF
                                << "Shelter 7" << false << false;
    QTest::newRow("no terminating zero") << ::infoFrame(7, 1, "Mast", false) << 7 << 1 << "Mast" << true << false;
    QTest::newRow("empty name, 8 bytes") << ::infoFrame(0x01020304, 0x0506, "", false) << 0x01020304 << 0x0506
                                         << "" << true << false;
    QTest::newRow("UTF-8 name") << ::infoFrame(9, 9, "Вежа 2") << 9 << 9 << QStringLiteral("Вежа 2") << false
                                << false;
    // Both frames of a read count.
    QTest::newRow("INFO and DATA in one read") << ::infoFrame(5, 6, "Hut") + Data().frame() << 5 << 6 << "Hut"
                                               << false << true;
    QTest::newRow("name ended by the next frame") << ::infoFrame(5, 6, "Hut", false) + Data().frame() << 5 << 6
                                                  << "Hut" << false << true;
    // The name is untrusted: no control or format characters, bounded.
    QTest::newRow("control characters") << ::infoFrame(1, 1, "Ab\x01\x1b[31mC\r\nD\xe2\x80\xae")
                                        << 1 << 1 << "Ab[31mCD" << false << false;
    QTest::newRow("markup stays text") << ::infoFrame(1, 2, "<b>Hut</b>") << 1 << 2 << "<b>Hut</b>" << false
                                       << false;
    QTest::newRow("over-long name") << ::infoFrame(3, 3, QByteArray(1000, 'x')) + Data().frame() << 3 << 3
                                    << QString(XolFrameReader::NameChars, QLatin1Char('x')) << false << true;
}

void TestXolLegacy::infoFrame()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, id32);
    QFETCH(int, id16);
    QFETCH(QString, name);
    QFETCH(bool, waits);
    QFETCH(bool, dataToo);

    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.tcpPartialFrameMs = 30;
    page.ensureForm();
    QSignalSpy ready(&page, &XolForm::infoReady);
    page.handleTcpRead(bytes);
    if (waits) {
        QCOMPARE(ready.count(), 0);
        QVERIFY(ready.wait(5000));   // given up after tcpPartialFrameMs
    }

    QCOMPARE(ready.count(), 1);
    QCOMPARE(ready.at(0).at(0).value<XolForm *>(), &page);
    QCOMPARE(page.tcpIdent32, qint32(id32));
    QCOMPARE(page.tcpIdent16, quint16(id16));
    QCOMPARE(desc.ident32, qint32(id32));
    QCOMPARE(desc.ident16, quint16(id16));
    QCOMPARE(desc.name, name);
    QCOMPARE(page.ui->lineEditSettingsObjectName->text(), name);
    QCOMPARE(page.ui->labelName->textFormat(), Qt::PlainText);
    QCOMPARE(page.fillOnNextData, !dataToo);
    QCOMPARE(page.loopKinds[0], dataToo ? 1 : 0);
}

// Whatever a peer sends, the page reads nothing beyond the bytes it got,
// also on a page built without a descriptor.
void TestXolLegacy::randomReadsAreSafe()
{
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    XolForm page(&desc, &rest);
    page.ensureForm();
    XolForm bare(nullptr, &rest);
    bare.ensureForm();
    QRandomGenerator random(7500);
    const char codes[] = {'\x10', '\x11', '\x00', '\xFE'};
    LogCapture log;
    for (int i = 0; i < 400; ++i) {
        QByteArray bytes(int(random.bounded(30)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        if (bytes.size() > 0 && random.bounded(4) != 0)
            bytes[0] = '\xFE';
        if (bytes.size() > 1)
            bytes[1] = codes[random.bounded(4)];
        page.handleTcpRead(bytes);
        bare.handleTcpRead(bytes);
    }
    QVERIFY(log.contains(QStringLiteral("no frame")));
}

// A DATA reply split by TCP at any byte gives the page the same as the
// whole frame.
void TestXolLegacy::splitDataAtEveryByte()
{
    Data d;
    d.loops[2] = 0x32;   // an alarm too
    d.temp = 45;
    const QByteArray frame = d.frame();
    GatewayDesc wholeDesc;
    wholeDesc.type = DeviceTypeXol2;
    XolForm whole(&wholeDesc, &rest);
    whole.ensureForm();
    whole.handleTcpRead(frame);
    const QStringList expected = shown(whole, wholeDesc);

    for (int cut = 1; cut < frame.size(); ++cut) {
        GatewayDesc desc;
        desc.type = DeviceTypeXol2;
        XolForm page(&desc, &rest);
        page.ensureForm();
        QSignalSpy alarms(&page, &BaseDevice::enableAlarm);
        page.handleTcpRead(frame.left(cut));
        QCOMPARE(page.loopKinds[0], 0);
        page.handleTcpRead(frame.mid(cut));
        QCOMPARE(shown(page, desc), expected);
        QCOMPARE(alarms.count(), 2);   // loop and temperature
    }
}

// A recorded stream (INFO, DATA replies, noise, a second INFO) delivered in
// random pieces gives the same page and the same signals as in one piece.
void TestXolLegacy::randomChunkingOfARecordedStream()
{
    Data calm;
    Data alarm;
    alarm.loops[0] = 0x12;
    alarm.hum = 95;
    alarm.batt = 100;
    // The second INFO is none the page asked for: it keeps its identity.
    const QByteArray stream = ::infoFrame(31, 7, "Depot") + calm.frame() + alarm.frame()
                              + QByteArray("\x13\x37noise", 7) + calm.frame() + ::infoFrame(31, 8, "Depot B")
                              + alarm.frame() + calm.frame() + alarm.frame();

    auto play = [&](const QList<int> &cuts, QStringList *signalsSeen) {
        GatewayDesc desc;
        desc.type = DeviceTypeXol2;
        XolForm page(&desc, &rest);
        page.ensureForm();
        QStringList seen;
        connect(&page, &BaseDevice::enableAlarm, &page, [&seen] { seen << "alarm"; });
        connect(&page, &BaseDevice::ntAlarm, &page, [&seen] { seen << "clear"; });
        connect(&page, &XolForm::infoReady, &page, [&seen, &desc] { seen << "info " + desc.name; });
        int from = 0;
        for (int cut : cuts) {
            page.handleTcpRead(stream.mid(from, cut - from));
            from = cut;
        }
        page.handleTcpRead(stream.mid(from));
        *signalsSeen = seen;
        return shown(page, desc);
    };

    QStringList expectedSignals;
    const QStringList expected = play({}, &expectedSignals);
    QCOMPARE(expectedSignals.count(QStringLiteral("info Depot")), 1);
    QVERIFY(!expectedSignals.contains(QStringLiteral("info Depot B")));
    QRandomGenerator random(7500);
    for (int round = 0; round < 20; ++round) {
        QList<int> cuts;
        for (int at = 1 + int(random.bounded(8)); at < stream.size(); at += 1 + int(random.bounded(12)))
            cuts << at;
        QStringList signalsSeen;
        QCOMPARE(play(cuts, &signalsSeen), expected);
        QCOMPARE(signalsSeen, expectedSignals);
    }
}

// A page with a connection polls the controller with its own timer, also
// while hidden and without any REST reply, and never asks the service.
void TestXolLegacy::connectedPagePollsByItself()
{
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.device_id = 0;
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.legacyPollMs = 20;
    page.pollInterval = 2;
    page.tcpIdent16 = 1;
    QVERIFY(!page.isVisible());
    Link link;
    QVERIFY(link.open());
    page.setTcpConnection(link.pageSide);
    QCOMPARE(receive(link.controller, 2), GetData);
    link.controller.write(Data().frame());
    // The next GET DATA comes from the page's own poll, supervised.
    QCOMPARE(receive(link.controller, 2), GetData);
    QVERIFY(page.waitReply);
    QVERIFY(page.requestTimer()->isActive());

    const int before = page.listObjRest.size();
    page.getDeviceParams();
    QCOMPARE(page.listObjRest.size(), before);
}

// The first DATA reply after a hand-over fills the configuration widgets;
// later replies move the indicators only. A new hand-over fills again.
void TestXolLegacy::configFilledOnceAfterHandOver()
{
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.xolInfo->stubNames = {QStringLiteral("Door"), QStringLiteral("Window"), QStringLiteral("Smoke"),
                               QStringLiteral("Water")};
    page.xolInfo->ac220Names = {QStringLiteral("Mains"), QStringLiteral("Generator")};
    Link link;
    QVERIFY(link.open());
    page.setTcpConnection(link.pageSide);
    QCOMPARE(receive(link.controller, 4), GetInfo + GetData);

    Data d;
    link.controller.write(d.frame());
    QTRY_VERIFY(!page.fillOnNextData);
    QCOMPARE(page.ui->lineEditNm1->text(), QStringLiteral("Door"));
    QCOMPARE(page.ui->lineEditNm4->text(), QStringLiteral("Water"));
    QCOMPARE(page.ui->lineEditNm220V2->text(), QStringLiteral("Generator"));
    QCOMPARE(page.ui->comboBox_Tp2->currentIndex(), 2);
    QCOMPARE(page.ui->spinBoxTempLwr->value(), -10);
    QCOMPARE(page.ui->spinBoxHumUpr->value(), 80);
    QCOMPARE(page.ui->doubleSpinBoxBtrUpr->value(), 14.0);
    QCOMPARE(page.ui->comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(page.ui->spinBoxTim_AuxOffDelay->value(), 5);

    d.loops[1] = 0x11;
    d.tempLow = -20;
    d.humHigh = 90;
    d.temp = 30;
    link.controller.write(d.frame());
    QTRY_COMPARE(page.ui->lineEditTempCrr->text(), QStringLiteral("30"));
    QCOMPARE(page.tempLow, -20);
    QCOMPARE(page.ui->comboBox_Tp2->currentIndex(), 2);
    QCOMPARE(page.ui->spinBoxTempLwr->value(), -10);
    QCOMPARE(page.ui->spinBoxHumUpr->value(), 80);

    // A page that knows its controller asks only for DATA, and fills again.
    Link second;
    QVERIFY(second.open());
    page.tcpIdent32 = 4;
    page.setTcpConnection(second.pageSide);
    QCOMPARE(receive(second.controller, 2), GetData);
    QVERIFY(page.fillOnNextData);
    second.controller.write(d.frame());
    QTRY_COMPARE(page.ui->spinBoxTempLwr->value(), -20);
    QCOMPARE(page.ui->comboBox_Tp2->currentIndex(), 1);
    QCOMPARE(page.ui->spinBoxHumUpr->value(), 90);
    // The first connection was let go and closes.
    QTRY_COMPARE(link.controller.state(), QAbstractSocket::UnconnectedState);
}

void TestXolLegacy::configValues_data()
{
    QTest::addColumn<int>("battLow");
    QTest::addColumn<int>("battHigh");
    QTest::addColumn<double>("shownUpper");
    QTest::addColumn<int>("loopByte");
    QTest::addColumn<int>("kindIndex");

    QTest::newRow("upper below lower is raised") << 120 << 110 << 12.2 << 0x11 << 1;
    QTest::newRow("upper 0.1 above lower is raised") << 120 << 121 << 12.2 << 0x41 << 4;
    QTest::newRow("upper far enough stays") << 110 << 140 << 14.0 << 0x01 << 0;
    // The form's kind lists have nine items, the last "AC 220".
    QTest::newRow("kind 7 is item 7") << 110 << 140 << 14.0 << 0x71 << 7;
    QTest::newRow("kind 12 shows no item") << 110 << 140 << 14.0 << 0xC1 << -1;
}

void TestXolLegacy::configValues()
{
    QFETCH(int, battLow);
    QFETCH(int, battHigh);
    QFETCH(double, shownUpper);
    QFETCH(int, loopByte);

    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    XolForm page(&desc, &rest);
    page.ensureForm();
    Data d;
    d.battLow = qint16(battLow);
    d.battHigh = qint16(battHigh);
    d.batt = 115;
    d.loops[0] = quint8(loopByte);
    page.handleTcpRead(d.frame());

    QCOMPARE(page.ui->doubleSpinBoxBtrLwr->value(), battLow / 10.0);
    QCOMPARE(page.ui->doubleSpinBoxBtrUpr->value(), shownUpper);
    QVERIFY(qFuzzyCompare(page.battHigh, shownUpper));
    QTEST(page.ui->comboBox_Tp1->currentIndex(), "kindIndex");
    QCOMPARE(page.loopKinds[0], loopByte >> 4);
    // The 220 V configurations never change: "Inactive".
    QCOMPARE(page.ui->comboBox220V1Cnt->currentIndex(), 0);
    QCOMPARE(page.ui->comboBox220V2Cnt->currentIndex(), 0);
}

// One GET DATA every poll-interval-th step, each supervised by the reply
// timer; a reply ends the wait.
void TestXolLegacy::pollStepSendsEveryIntervalThStep()
{
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    LegacyPage page(&desc, &rest);
    page.ensureForm();
    page.pollInterval = 3;
    page.pollCountdown = 3;
    Link link;
    QVERIFY(link.open());
    page.tcpIdent16 = 1;
    page.setTcpConnection(link.pageSide);
    QCOMPARE(receive(link.controller, 2), GetData);
    link.controller.write(Data().frame());
    QTRY_VERIFY(!page.waitReply);

    page.pollStep();
    page.pollStep();
    QVERIFY(!page.ui->lineEdit_TimePC->text().isEmpty());
    QCOMPARE(page.ui->lineEdit_TimePC_R3->text(), page.ui->lineEdit_TimePC->text());
    QVERIFY(!page.requestTimer()->isActive());
    page.pollStep();
    QCOMPARE(receive(link.controller, 2), GetData);
    QVERIFY(page.waitReply);
    QVERIFY(page.requestTimer()->isActive());
    QCOMPARE(page.pollCountdown, 3);

    // While the reply is pending, the step sends nothing.
    for (int i = 0; i < 3; ++i)
        page.pollStep();
    QCOMPARE(link.sentByPage(), QByteArray());

    link.controller.write(Data().frame());
    QTRY_VERIFY(!page.waitReply);
    QVERIFY(!page.requestTimer()->isActive());
}

void TestXolLegacy::computerTimeFollowsTheProgramLocale_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Ukrainian") << 1;
}

// The computer's date beside the time is written as the chosen language
// writes dates, not as the system does.
void TestXolLegacy::computerTimeFollowsTheProgramLocale()
{
    QFETCH(int, language);
    const QLocale locale = programLocale(language);
    struct RestoreLocale {
        QLocale saved;
        ~RestoreLocale() { QLocale::setDefault(saved); }
    } restore{QLocale()};
    QLocale::setDefault(locale);

    GatewayDesc desc;
    desc.type = DeviceTypeXol3;
    LegacyPage page(&desc, &rest);
    page.ensureForm();
    const QDate first = QDate::currentDate();
    page.pollStep();
    const QDate last = QDate::currentDate();
    const QString shown = page.ui->lineEdit_TimePC_R3->text();
    const QString date = shown.section(QStringLiteral(" ("), 1).section(QStringLiteral(") "), 0, 0);
    QVERIFY2(date == locale.toString(first, QLocale::ShortFormat) || date == locale.toString(last, QLocale::ShortFormat),
             qPrintable(shown));
}

void TestXolLegacy::pollStepSendsNothing_data()
{
    QTest::addColumn<bool>("polled");
    QTest::addColumn<bool>("socket");
    QTest::newRow("communication stopped") << false << true;
    QTest::newRow("no socket") << true << false;
}

void TestXolLegacy::pollStepSendsNothing()
{
    QFETCH(bool, polled);
    QFETCH(bool, socket);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.polled = polled ? 1 : 0;
    LegacyPage page(&desc, &rest);
    page.ensureForm();
    page.pollInterval = 1;
    Link link;
    QVERIFY(link.open());
    page.tcpIdent16 = 1;
    if (socket) {
        page.setTcpConnection(link.pageSide);
        QCOMPARE(receive(link.controller, 2), GetData);
    }
    page.waitReply = false;
    for (int i = 0; i < 5; ++i)
        page.pollStep();
    QCOMPARE(link.sentByPage(), QByteArray());
    QVERIFY(!page.requestTimer()->isActive());
    QVERIFY(!page.waitReply);
}

// KP unanswered GET DATA requests in a row, or one socket error whatever
// KP is, make the page lost: alarm once, lost page on show, Status and
// Settings back, the connection closed.
void TestXolLegacy::lossEndsTheConnection_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<bool>("socketError");
    QTest::newRow("three time-outs, threshold 3") << 3 << false;
    QTest::newRow("socket error, threshold 10") << 10 << true;
}

void TestXolLegacy::lossEndsTheConnection()
{
    QFETCH(int, threshold);
    QFETCH(bool, socketError);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("Old");
    LegacyPage page(&desc, &rest);
    page.ensureForm();
    page.KP = threshold;
    page.pollInterval = 1;
    page.pollCountdown = 1;
    page.tcpReplyTimeoutMs = 20;
    page.removeStatSetTabs();
    QSignalSpy alarm(&page, &BaseDevice::enableAlarm);
    QSignalSpy events(&page, &BaseDevice::msgToMain);
    Link link;
    QVERIFY(link.open());
    page.tcpIdent16 = 1;
    page.setTcpConnection(link.pageSide);
    QCOMPARE(receive(link.controller, 2), GetData);
    link.controller.write(Data().frame());
    QTRY_VERIFY(!page.waitReply);

    if (socketError) {
        link.controller.disconnectFromHost();
        QVERIFY(alarm.wait(5000));
    } else {
        for (int i = 0; i < threshold; ++i) {
            QCOMPARE(alarm.count(), 0);
            page.pollStep();
            QCOMPARE(receive(link.controller, 2), GetData);
            QTRY_VERIFY(!page.waitReply);
        }
        QTRY_COMPARE(link.controller.state(), QAbstractSocket::UnconnectedState);
    }
    QCOMPARE(alarm.count(), 1);
    QCOMPARE(page.tcpConnection(), nullptr);
    QVERIFY(page.isLostConnection());
    QCOMPARE(page.eventCode, int(DeviceEventConnectionLost));
    QCOMPARE(events.count(), 1);
    page.ensureForm();   // never shown: its form shows what it was told
    QCOMPARE(page.tabWidget()->currentWidget(), page.ui->tab_lost_conn);
    QVERIFY(page.tabWidget()->indexOf(page.ui->tabStatistics) >= 0);
    QVERIFY(page.tabWidget()->indexOf(page.ui->tabSettings) >= 0);
    QCOMPARE(page.ui->lineEditSt1->text(), QStringLiteral("--"));

    // Without a socket, nothing more goes out and nothing times out.
    page.pollStep();
    QVERIFY(!page.requestTimer()->isActive());
}

// A GET DATA without a reply refills the widgets from the stored values.
void TestXolLegacy::timeOutRefillsConfig()
{
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    LegacyPage page(&desc, &rest);
    page.ensureForm();
    page.pollInterval = 1;
    page.pollCountdown = 1;
    page.tcpReplyTimeoutMs = 20;
    Link link;
    QVERIFY(link.open());
    page.tcpIdent16 = 1;
    page.setTcpConnection(link.pageSide);
    QCOMPARE(receive(link.controller, 2), GetData);
    Data d;
    link.controller.write(d.frame());
    QTRY_VERIFY(!page.fillOnNextData);
    d.tempHigh = 35;
    d.auxDelay = 9;
    link.controller.write(d.frame());
    QTRY_COMPARE(page.tempHigh, 35);
    QCOMPARE(page.ui->spinBoxTempUpr->value(), 40);

    page.pollStep();
    QCOMPARE(receive(link.controller, 2), GetData);
    QTRY_VERIFY(!page.waitReply);
    QCOMPARE(page.lostCount, 1);
    QCOMPARE(page.ui->spinBoxTempUpr->value(), 35);
    QCOMPARE(page.ui->spinBoxTim_AuxOffDelay->value(), 9);
    QVERIFY(!page.isLostConnection());
    QVERIFY(page.tcpConnection());
}

// A DATA reply that stalls at a point where its rest starts FE 10 looks
// like an INFO reply once its start was given up. The rest is skipped as
// the tail it is: no identity or name comes of it, whether the page knows
// its controller or still waits for INFO, and the next frame is read.
void TestXolLegacy::stalledDataTailIsNoInfo_data()
{
    QTest::addColumn<bool>("identified");
    QTest::newRow("identified page") << true;
    QTest::newRow("page waiting for INFO") << false;
}

void TestXolLegacy::stalledDataTailIsNoInfo()
{
    QFETCH(bool, identified);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("Tower");
    XolForm page(&desc, &rest);
    page.ensureForm();
    if (identified) {
        page.tcpIdent32 = desc.ident32 = 77;
        page.tcpIdent16 = desc.ident16 = 7;
    }
    QSignalSpy ready(&page, &XolForm::infoReady);
    Data d;
    d.loops[0] = 0xFE;   // kind 15, state 14
    d.loops[1] = 0x10;
    const QByteArray frame = d.frame();
    QCOMPARE(frame.mid(2, 2), GetInfo);

    page.handleTcpRead(frame.left(2));
    page.flushTcpFrames();   // waited too long: given up
    page.handleTcpRead(frame.mid(2));
    QCOMPARE(ready.count(), 0);
    QCOMPARE(desc.name, QStringLiteral("Tower"));
    QCOMPARE(page.tcpIdent32, identified ? 77 : 0);
    QCOMPARE(page.tcpIdent16, quint16(identified ? 7 : 0));

    Data next;
    next.loops[3] = 0x71;
    page.handleTcpRead(next.frame());
    QCOMPARE(page.loopKinds[3], 7);
    if (!identified) {
        // The INFO reply the page asked for is taken as ever.
        page.handleTcpRead(::infoFrame(12, 34, "Mast"));
        QCOMPARE(ready.count(), 1);
        QCOMPARE(desc.name, QStringLiteral("Mast"));
        QCOMPARE(page.tcpIdent16, quint16(34));
    }
}

// Events of one kind make one line at once and one line with their sum
// per window after it.
void TestXolLegacy::countedLogWritesOncePerWindow()
{
    QList<qint64> lines;
    CountedLog *counted = nullptr;
    CountedLog log([&lines, &counted](qint64 amount) {
        lines << amount;
        // The window after the line with the sum is made longer than the
        // test can take to look, however slow the machine.
        if (lines.size() == 2)
            counted->setWindow(60 * 60 * 1000);
    }, 100);
    counted = &log;
    log.add(5);
    log.add(3);
    log.add(4);
    QCOMPARE(lines, QList<qint64>{5});
    QCOMPARE(log.pending(), qint64(7));
    QTRY_COMPARE(lines, (QList<qint64>{5, 7}));
    // The window after a line with a sum is a window too.
    log.add(2);
    QCOMPARE(lines.size(), 2);
    log.setWindow(100);     // it ends 100 ms after its start
    QTRY_COMPARE(lines, (QList<qint64>{5, 7, 2}));
    QCOMPARE(log.pending(), qint64(0));

    // Events with lines of their own: the quota of a window, then a sum.
    QList<qint64> summed;
    CountedLog quota([&summed](qint64 amount) { summed << amount; }, 100);
    quota.setQuota(2);
    QList<bool> own;
    for (int i = 0; i < 5; ++i)
        own << quota.admit();
    QCOMPARE(own, (QList<bool>{true, true, false, false, false}));
    QVERIFY(summed.isEmpty());
    QTRY_COMPARE(summed, QList<qint64>{3});
    // The window after the sum has its own quota.
    QVERIFY(quota.admit());
    QVERIFY(quota.admit());
    QVERIFY(!quota.admit());
    QTRY_COMPARE(summed, (QList<qint64>{3, 1}));
}

// Bytes that are no frame are logged once per window with a count; a
// connection that sends nothing but such bytes for the close-after time is
// closed and the page is lost at once. A controller that sends frames
// among junk keeps its connection.
void TestXolLegacy::junkClosesOnlyAUselessConnection_data()
{
    QTest::addColumn<bool>("framesAmong");
    QTest::newRow("junk alone") << false;
    QTest::newRow("frames among the junk") << true;
}

void TestXolLegacy::junkClosesOnlyAUselessConnection()
{
    QFETCH(bool, framesAmong);
    constexpr int CloseAfterMs = 300;
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("Noisy");
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.KP = 10;
    page.junkWatch().setCloseAfter(CloseAfterMs);
    Link link;
    QVERIFY(link.open());
    page.tcpIdent16 = 1;
    page.setTcpConnection(link.pageSide);
    QCOMPARE(receive(link.controller, 2), GetData);
    link.controller.write(Data().frame());
    QTRY_VERIFY(!page.fillOnNextData);

    LogCapture log;
    const QByteArray junk(4096, 'A');
    if (!framesAmong) {
        const auto junkUntilClosed = [&] {
            link.controller.write(junk);
            return link.controller.state() == QAbstractSocket::UnconnectedState;
        };
        QTRY_VERIFY_WITH_TIMEOUT(junkUntilClosed(), 20000);
        QTRY_VERIFY(page.isLostConnection());
        QCOMPARE(page.tcpConnection(), nullptr);
        QVERIFY(log.contains(QStringLiteral("nothing but bytes that are no frame")));
    } else {
        // Junk, then a reading, for three times the close-after time.
        QElapsedTimer running;
        running.start();
        Data d;
        for (int round = 0; running.elapsed() < 3 * CloseAfterMs; ++round) {
            d.temp = qint8(round % 40);
            link.controller.write(junk + d.frame());
            QTRY_COMPARE(page.ui->lineEditTempCrr->text(), QString::number(round % 40));
        }
        QCOMPARE(link.controller.state(), QAbstractSocket::ConnectedState);
        QVERIFY(page.tcpConnection());
        QVERIFY(!page.isLostConnection());
    }
    // Many reads of junk, one line: the window is a minute.
    QCOMPARE(log.count(QStringLiteral("dropped")), 1);
}

// Real changes are announced as they come, however close together: every
// raise of a page polled over REST, and every raise of a controller on TCP
// up to the flood guard's limit within its window. The page shows each
// reading at once, and each announced raise is taken back once.
void TestXolLegacy::raisesAnnouncedAtOnce_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<int>("raises");
    QTest::addColumn<int>("announced");
    const int limit = XolForm::FlapRaiseLimit;
    QTest::newRow("REST, a door opened twice") << false << 2 << 2;
    QTest::newRow("REST, far more often") << false << 3 * limit << 3 * limit;
    QTest::newRow("TCP, a door opened twice") << true << 2 << 2;
    QTest::newRow("TCP, up to the limit") << true << limit << limit;
    QTest::newRow("TCP, one more than the limit") << true << limit + 1 << limit;
    // The limit itself: four raises of one cause within a minute are
    // announced, a fifth is folded.
    QTest::newRow("TCP, four within a minute") << true << 4 << 4;
    QTest::newRow("TCP, a fifth within the minute") << true << 5 << 4;
}

void TestXolLegacy::raisesAnnouncedAtOnce()
{
    QFETCH(bool, tcp);
    QFETCH(int, raises);
    QFETCH(int, announced);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.device_id = 7;
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.tcpServed = tcp;
    QSignalSpy raised(&page, &BaseDevice::enableAlarm);
    QSignalSpy cleared(&page, &BaseDevice::ntAlarm);
    QSignalSpy folded(&page, &XolForm::raisesFolded);
    // Loop 1 as the controller reports it, over TCP or through the service.
    const auto reading = [&](int state) {
        if (tcp) {
            Data d;
            d.loops[0] = quint8(0x10 | state);
            page.handleTcpRead(d.frame());
            return;
        }
        QJsonArray loops;
        for (int n = 0; n < 4; ++n)
            loops.append(QJsonObject{{"name", "Door"}, {"type", 1}, {"enbl", 1}, {"do", 0}, {"state", n ? 1 : state}});
        ObjREST request;
        request.body = QJsonDocument(QJsonObject{{"dev", QJsonObject{{"sn", "XOL2-7"}}}, {"stubs", loops}})
                           .toJson(QJsonDocument::Compact);
        request.usrPtr = &desc;
        page.getRESTdevparams(&request);
    };
    for (int i = 1; i <= raises; ++i) {
        reading(2);
        QCOMPARE(page.ui->lineEditSt1->text(), QStringLiteral("Alarm"));
        QVERIFY(page.statusFlags & DeviceFlagLoop);
        QCOMPARE(raised.count(), qMin(i, announced));
        reading(1);
        QCOMPARE(page.ui->lineEditSt1->text(), QStringLiteral("Normal"));
        QCOMPARE(page.statusFlags, 0u);
        QCOMPARE(cleared.count(), qMin(i, announced));
    }
    QCOMPARE(folded.count(), 0);   // a window ends after a minute
}

// An input that flaps far faster than any real change is announced up to
// the limit, whatever kind it is; its further raises are folded, yet every
// reading is shown as sent and the tree row is told of them once a pass.
void TestXolLegacy::flappingInputIsFolded_data()
{
    QTest::addColumn<Data>("calm");
    QTest::addColumn<Data>("alarm");
    QTest::addColumn<uint>("flag");

    const Data calm;
    Data d;
    d.loops[0] = 0x12;
    QTest::newRow("loop 1") << calm << d << uint(DeviceFlagLoop);
    d = Data();
    d.loops[3] = 0x43;
    QTest::newRow("loop 4") << calm << d << uint(DeviceFlagLoop);
    d = Data();
    d.hum = 95;
    QTest::newRow("humidity") << calm << d << uint(DeviceFlagHumidity);
    d = Data();
    d.temp = 60;
    QTest::newRow("temperature") << calm << d << uint(DeviceFlagTemperature);
    d = Data();
    d.batt = 100;
    QTest::newRow("battery") << calm << d << uint(DeviceFlagBattery);
    d = Data();
    d.ac1 = 2;
    QTest::newRow("220 V input 1") << calm << d << uint(DeviceFlagAc220First);
    d = Data();
    d.ac2 = 2;
    QTest::newRow("220 V input 2") << calm << d << uint(DeviceFlagAc220Second);
}

void TestXolLegacy::flappingInputIsFolded()
{
    QFETCH(Data, calm);
    QFETCH(Data, alarm);
    QFETCH(uint, flag);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    XolForm page(&desc, &rest);
    page.ensureForm();
    page.tcpServed = true;
    QSignalSpy raised(&page, &BaseDevice::enableAlarm);
    QSignalSpy cleared(&page, &BaseDevice::ntAlarm);
    QSignalSpy changed(&page, &XolForm::causesChanged);
    page.handleTcpRead(calm.frame());

    const int limit = XolForm::FlapRaiseLimit;
    for (int i = 1; i <= 200; ++i) {
        page.handleTcpRead(alarm.frame());
        QVERIFY(page.statusFlags & flag);
        QCOMPARE(raised.count(), qMin(i, limit));
        page.handleTcpRead(calm.frame());
        QVERIFY(!(page.statusFlags & flag));
        QCOMPARE(cleared.count(), qMin(i, limit));
    }
    // Still taken as sent: the last reading shows, in alarm or not.
    page.handleTcpRead(alarm.frame());
    QVERIFY(page.statusFlags & flag);
    const QStringList inAlarm = shown(page, desc);
    page.handleTcpRead(calm.frame());
    QVERIFY(shown(page, desc) != inAlarm);
    QCOMPARE(raised.count(), limit);
    QCOMPARE(cleared.count(), limit);
    // Hundreds of folded changes, one call on the tree row.
    QVERIFY(changed.wait(5000));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().value<GatewayDesc *>(), &desc);
}

// When the window of a flapping cause ends, its folded raises are
// reported with their number: a cause that still stands is announced once
// more (the report's mail stands for its own), one cleared again only
// reported. Every announced raise is taken back once, and the next window
// announces at once again.
void TestXolLegacy::foldedRaisesReportedWhenTheWindowEnds_data()
{
    QTest::addColumn<bool>("stillRaised");
    QTest::newRow("still raised") << true;
    QTest::newRow("cleared again") << false;
}

void TestXolLegacy::foldedRaisesReportedWhenTheWindowEnds()
{
    QFETCH(bool, stillRaised);
    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("Hut");
    XolForm page(&desc, &rest);
    page.tcpServed = true;
    page.alarmRepeatMs = 1000;
    QSignalSpy raised(&page, &BaseDevice::enableAlarm);
    QSignalSpy cleared(&page, &BaseDevice::ntAlarm);
    QSignalSpy folded(&page, &XolForm::raisesFolded);
    LogCapture log;
    Data calm;
    Data hot;
    hot.temp = 60;
    const int limit = XolForm::FlapRaiseLimit;
    const int raises = limit + 3 + (stillRaised ? 1 : 0);
    QByteArray flaps = calm.frame();
    for (int i = 0; i < limit + 3; ++i)
        flaps += hot.frame() + calm.frame();
    if (stillRaised)
        flaps += hot.frame();
    page.handleTcpRead(flaps);
    QCOMPARE(raised.count(), limit);
    QCOMPARE(cleared.count(), limit);
    page.clearAlarmFlags();   // as the main window does once it has mailed

    QVERIFY(folded.wait(10000));
    QCOMPARE(folded.count(), 1);
    const QList<QVariant> report = folded.first();
    QCOMPARE(report.at(0).value<GatewayDesc *>(), &desc);
    QCOMPARE(report.at(1).toUInt(), uint(DeviceFlagTemperature));
    QCOMPARE(report.at(2).toInt(), -1);
    QCOMPARE(report.at(3).toInt(), raises - limit);
    QCOMPARE(report.at(4).toBool(), stillRaised);
    QVERIFY(log.contains(QStringLiteral("raised %1 more times within 1000 ms").arg(raises - limit)));
    QCOMPARE(raised.count(), limit + (stillRaised ? 1 : 0));
    QVERIFY(!(page.alarmFlags & DeviceFlagTemperature));

    page.handleTcpRead(calm.frame());
    QCOMPARE(cleared.count(), raised.count());
    page.handleTcpRead(hot.frame());
    QCOMPARE(raised.count(), limit + (stillRaised ? 2 : 1));
    QCOMPARE(folded.count(), 1);
}

// A page not shown yet and a shown one raise the same battery alarms: a
// reading on a limit is in range on both, whatever the limits are.
void TestXolLegacy::batteryLimitsAgreeShownOrNot()
{
    GatewayDesc shownDesc;
    shownDesc.type = DeviceTypeXol2;
    XolForm shownPage(&shownDesc, &rest);
    shownPage.ensureForm();
    GatewayDesc hiddenDesc;
    hiddenDesc.type = DeviceTypeXol2;
    XolForm hiddenPage(&hiddenDesc, &rest);

    for (int limit = 1; limit <= 600; ++limit) {
        struct Case {
            int low, high, reading;
            bool alarm;
        };
        const Case cases[] = {{limit, limit + 20, limit, false},   // on the lower limit
                              {limit - 20, limit, limit, false},   // on the upper limit
                              {limit - 20, limit, limit + 1, true},
                              {limit, limit + 20, limit - 1, true}};
        for (const Case &c : cases) {
            Data d;
            d.battLow = qint16(c.low);
            d.battHigh = qint16(c.high);
            d.batt = qint16(c.reading);
            shownPage.handleTcpRead(d.frame());
            hiddenPage.handleTcpRead(d.frame());
            QVERIFY2(shownPage.batteryAlarm == c.alarm, qPrintable(QString::number(c.reading)));
            QVERIFY2(hiddenPage.batteryAlarm == c.alarm, qPrintable(QString::number(c.reading)));
            QCOMPARE(hiddenPage.statusFlags & DeviceFlagBattery, shownPage.statusFlags & DeviceFlagBattery);
        }
    }
    QVERIFY(!hiddenPage.formBuilt());
}

// A page shown for the first time late shows in its configuration widgets
// and page titles exactly what a page shown from the start shows after the
// same readings, time-outs, hang-ups and hand-overs: the first reading after
// each hand-over, refilled with the latest at a time-out.
void TestXolLegacy::lateShownPageShowsWhatAnEarlyOneShows_data()
{
    QTest::addColumn<QString>("steps");   // A, B readings; T time-out; H hang-up; C new connection
    QTest::addColumn<int>("tempLow");     // what the widgets then show
    QTest::newRow("two readings") << "AB" << -10;
    QTest::newRow("hung up before the first show") << "AH" << -10;
    QTest::newRow("time-out after a later reading") << "ABT" << -20;
    QTest::newRow("reading after a new connection") << "AHCB" << -20;
    QTest::newRow("new connection, no reading yet") << "ABC" << -10;
    QTest::newRow("no reading at all") << "H" << 0;
}

void TestXolLegacy::lateShownPageShowsWhatAnEarlyOneShows()
{
    QFETCH(QString, steps);
    QFETCH(int, tempLow);
    Data a;
    Data b;
    b.tempLow = -20;
    b.humHigh = 90;
    b.battHigh = 150;
    b.loops[1] = 0x31;
    b.auxDelay = 9;

    struct Side {
        GatewayDesc desc;
        std::unique_ptr<XolForm> page;
        std::vector<std::unique_ptr<Link>> links;
    };
    Side early;
    Side late;
    const auto handOver = [](Side &side) {
        side.links.push_back(std::make_unique<Link>());
        QVERIFY(side.links.back()->open());
        side.page->setTcpConnection(side.links.back()->pageSide);
    };
    for (Side *side : {&early, &late}) {
        side->desc.type = DeviceTypeXol2;
        side->desc.name = QStringLiteral("Depot");
        side->page = std::make_unique<XolForm>(&side->desc, &rest);
        side->page->tcpIdent16 = 1;
        side->page->removeStatSetTabs();   // as the window does at registration
        handOver(*side);
    }
    early.page->ensureForm();
    for (const QChar step : steps) {
        for (Side *side : {&early, &late}) {
            switch (step.toLatin1()) {
            case 'A':
                side->page->handleTcpRead(a.frame());
                break;
            case 'B':
                side->page->handleTcpRead(b.frame());
                break;
            case 'T':
                side->page->requestTimedOut();
                break;
            case 'H':
                side->page->updateTcpError(QAbstractSocket::RemoteHostClosedError);
                break;
            case 'C':
                handOver(*side);
                break;
            }
        }
    }
    QVERIFY(!late.page->formBuilt());
    late.page->ensureForm();

    const auto config = [](const XolForm &p) {
        QStringList values;
        for (const QComboBox *combo : {p.ui->comboBox_Tp1, p.ui->comboBox_Tp2, p.ui->comboBox_Tp3, p.ui->comboBox_Tp4,
                                       p.ui->comboBox_AuxPowerMode})
            values << QString::number(combo->currentIndex());
        for (const QSpinBox *spin : {p.ui->spinBoxTempLwr, p.ui->spinBoxTempUpr, p.ui->spinBoxHumLwr,
                                     p.ui->spinBoxHumUpr, p.ui->spinBoxTim_AuxOffDelay})
            values << QString::number(spin->value());
        values << QString::number(p.ui->doubleSpinBoxBtrLwr->value())
               << QString::number(p.ui->doubleSpinBoxBtrUpr->value());
        return values;
    };
    const auto titles = [](const XolForm &p) {
        QStringList texts;
        for (int i = 0; i < p.tabWidget()->count(); ++i)
            texts << p.tabWidget()->widget(i)->objectName() + QLatin1Char('=') + p.tabWidget()->tabText(i);
        return texts;
    };
    QCOMPARE(early.page->ui->spinBoxTempLwr->value(), tempLow);
    QCOMPARE(config(*late.page), config(*early.page));
    QCOMPARE(titles(*late.page), titles(*early.page));
    if (steps.contains(QLatin1Char('H')))
        QVERIFY(titles(*late.page).contains(QStringLiteral("tabStatistics=Statistics")));
}

// --- the main window -----------------------------------------------------------------------------

void TestXolLegacy::cleanup()
{
    w = nullptr;
    fx.reset();
}

void TestXolLegacy::initMain()
{
    // Builds the window with a tree of a folder, an XOL controller and a
    // gateway loaded from the service (identities 0, 0).
    fx = std::make_unique<MainWindowFixture>();
    fx->useFakeServer();
    w = &fx->create();
    QVERIFY(w->tcpServer().isListening());
    QVERIFY(fx->loadTree(QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
                             deviceNode(2, "Xol", DeviceTypeXol2, 0, 20),
                             deviceNode(3, "Gate", DeviceTypeGateway, 2, 30),
                             deviceNode(4, "Host", DeviceTypePing, 3, 40)}}}).toJson()));
}

std::unique_ptr<QTcpSocket> TestXolLegacy::connectController()
{
    // Each accepted connection takes the next tree id.
    const int before = w->treeIdCounter;
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
    if (!QTest::qWaitFor([&] { return w->treeIdCounter > before; }, 5000))
        qWarning() << "connectController: the window accepted no connection";
    return socket;
}

GatewayDesc *TestXolLegacy::listed(qint32 id32, quint16 id16) const
{
    for (GatewayDesc *d : w->descriptors())
        if (d->ident32 == id32 && d->ident16 == id16)
            return d;
    return nullptr;
}

QStringList TestXolLegacy::rootChildren() const
{
    QStringList names;
    QTreeWidgetItem *root = w->rootTreeItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        names << root->child(i)->text(0);
    return names;
}

// Two controllers: each connection asks INFO then DATA; they join the tree
// under the top folder in the order of their INFO replies, with tree ids in
// the order of their connections, showing Monitoring only. Before INFO
// there is no descriptor and no page, only a light connection object.
void TestXolLegacy::controllersJoinTheTree()
{
    initMain();
    LogCapture log;
    const int listBefore = w->descriptors().size();
    const int widgetsBefore = QApplication::allWidgets().size();
    auto first = connectController();
    auto second = connectController();
    QCOMPARE(w->unidentifiedXols().size(), 2);
    const int firstId = w->unidentifiedXols().at(0)->treeId;
    QCOMPARE(w->unidentifiedXols().at(1)->treeId, firstId + 1);
    QCOMPARE(receive(*first, 4), GetInfo + GetData);
    QCOMPARE(receive(*second, 4), GetInfo + GetData);
    // Not identified yet: not listed, not in the tree, no page built.
    QCOMPARE(w->descriptors().size(), listBefore);
    QCOMPARE(rootChildren(), QStringList({"Xol", "Gate", "Host"}));
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);

    second->write(::infoFrame(22, 2, "Second"));
    QTRY_VERIFY(listed(22, 2));
    first->write(::infoFrame(11, 1, "First"));
    QTRY_VERIFY(listed(11, 1));
    QVERIFY(log.contains(QStringLiteral("Create new XOL")));

    QCOMPARE(rootChildren(), QStringList({"Xol", "Gate", "Host", "Second", "First"}));
    QCOMPARE(w->descriptors().size(), listBefore + 2);
    QVERIFY(w->unidentifiedXols().isEmpty());
    GatewayDesc *firstDesc = listed(11, 1);
    GatewayDesc *secondDesc = listed(22, 2);
    QCOMPARE(firstDesc->tree_id, firstId);
    QCOMPARE(secondDesc->tree_id, firstId + 1);
    QCOMPARE(firstDesc->type, quint8(DeviceTypeXol2));
    QVERIFY(firstDesc->xol_info);
    QVERIFY(firstDesc->registeredOverTcp());
    QCOMPARE(w->operatorRow(), firstDesc->item);
    QCOMPARE(w->form()->treeWidget->currentItem(), firstDesc->item);
    QCOMPARE(firstDesc->parent, w->searchDescByItem(w->rootTreeItem()));

    XolForm *page = pageOf(firstDesc);
    QVERIFY(page);
    page->ensureForm();   // not shown yet: its form is built for the checks
    QCOMPARE(page->tabWidget()->count(), 1);
    QCOMPARE(page->tabWidget()->widget(0), page->ui->tabMon);
    QVERIFY(page->ui->lineEditSettingsNetIP->text().isEmpty());
    QCOMPARE(page->ui->labelName->text(), QStringLiteral("First"));
    QCOMPARE(page->tcpIdent32, 11);
    QCOMPARE(page->tcpConnection()->state(), QAbstractSocket::ConnectedState);
    // The page knows its controller: it asks only for DATA.
    QCOMPARE(receive(*first, 2), GetData);
    // Like any device of the tree, it opens in a tab.
    w->openTabDevice(firstDesc);
    QVERIFY(w->deviceTab()->indexOfPage(page) >= 0);

    // The listed page's alarms reach the window: a loop alarm counts up the tree.
    Data d;
    d.loops[0] = 0x12;
    first->write(d.frame());
    QTRY_COMPARE(page->ui->lineEditSt1->text(), QStringLiteral("Alarm"));
    QTRY_COMPARE(firstDesc->alarm, quint8(1));
}

// The same controller connects again: its old page continues on the new
// connection (no second tree row), the light connection object is gone,
// and the first reply restores the lost page.
void TestXolLegacy::reconnectContinuesOnTheOldPage()
{
    initMain();
    auto first = connectController();
    QCOMPARE(receive(*first, 4), GetInfo + GetData);
    first->write(::infoFrame(77, 7, "Tower"));
    QTRY_VERIFY(listed(77, 7));
    GatewayDesc *desc = listed(77, 7);
    XolForm *page = pageOf(desc);
    QSignalSpy restored(page, &BaseDevice::ntAlarm);

    first->disconnectFromHost();
    QTRY_VERIFY(page->isLostConnection());
    QCOMPARE(page->tcpConnection(), nullptr);
    const QStringList rowsBefore = rootChildren();
    const int listBefore = w->descriptors().size();

    LogCapture log;
    auto again = connectController();
    QPointer<XolLink> link(w->unidentifiedXols().at(0));
    QCOMPARE(receive(*again, 4), GetInfo + GetData);
    again->write(::infoFrame(77, 7, "Tower"));
    // The old page asks only for DATA on the new connection.
    QCOMPARE(receive(*again, 2), GetData);
    QVERIFY(log.contains(QStringLiteral("find exist XOL")));
    QTRY_VERIFY(link.isNull());
    QVERIFY(w->unidentifiedXols().isEmpty());
    QCOMPARE(rootChildren(), rowsBefore);
    QCOMPARE(w->descriptors().size(), listBefore);
    QVERIFY(page->tcpConnection());
    page->ensureForm();   // not shown yet: built for the checks
    QCOMPARE(page->tabWidget()->indexOf(page->ui->tabStatistics), -1);
    QCOMPARE(page->tabWidget()->indexOf(page->ui->tabSettings), -1);

    again->write(Data().frame());
    QTRY_VERIFY(!page->isLostConnection());
    QCOMPARE(restored.count(), 1);
    QCOMPARE(page->eventCode, int(DeviceEventConnectionRestored));
    QCOMPARE(page->ui->lineEditTempCrr->text(), QStringLiteral("25"));
}

// Only XOL controllers that registered with the same identity match: a
// gateway, ping host or folder carrying the identity, or a controller from
// the service with (0, 0), never takes the connection.
void TestXolLegacy::otherKindsNeverMatch_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("id32");
    QTest::newRow("gateway") << "Gate" << 5;
    QTest::newRow("ping host") << "Host" << 5;
    QTest::newRow("folder") << "Network" << 5;
    QTest::newRow("identity 0, 0") << "Xol" << 0;
}

void TestXolLegacy::otherKindsNeverMatch()
{
    QFETCH(QString, holder);
    QFETCH(int, id32);
    initMain();
    for (GatewayDesc *d : w->descriptors())
        if (d->name == holder) {
            d->ident32 = id32;
            d->ident16 = 0;
        }
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    controller->write(::infoFrame(id32, 0, "Newcomer"));
    QTRY_VERIFY(w->unidentifiedXols().isEmpty());
    QCOMPARE(rootChildren().last(), QStringLiteral("Newcomer"));
    GatewayDesc *desc = nullptr;
    for (GatewayDesc *d : w->descriptors())
        if (d->name == QLatin1String("Newcomer"))
            desc = d;
    QVERIFY(desc);
    QVERIFY(pageOf(desc)->tcpConnection());
}

// A second INFO reply on a listed page is none it asked for: identity and
// name stay, and nothing in the window reacts to it.
void TestXolLegacy::secondInfoAddsNothing()
{
    initMain();
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    controller->write(::infoFrame(3, 3, "Cabinet"));
    QTRY_VERIFY(listed(3, 3));
    GatewayDesc *desc = listed(3, 3);
    const QStringList rows = rootChildren();
    const int size = w->descriptors().size();

    QSignalSpy ready(pageOf(desc), &XolForm::infoReady);
    LogCapture log;
    controller->write(::infoFrame(3, 4, "Cabinet B"));
    // Dropped as bytes that are no answer.
    QTRY_VERIFY(log.contains(QStringLiteral("bytes that are no frame")));
    QCOMPARE(ready.count(), 0);
    QCOMPARE(w->descriptors().size(), size);
    QCOMPARE(rootChildren(), rows);
    QCOMPARE(desc->ident16, quint16(3));
    QCOMPARE(desc->name, QStringLiteral("Cabinet"));
    pageOf(desc)->ensureForm();   // not shown yet: built for the check
    QCOMPARE(pageOf(desc)->ui->labelName->text(), QStringLiteral("Cabinet"));
    QCOMPARE(pageOf(desc)->tcpIdent16, quint16(3));
}

// A controller that never reports its identity stays out of the tree, and
// no page is built for what it sends; when its connection breaks, the
// connection object goes.
void TestXolLegacy::connectionBrokenBeforeIdentity()
{
    initMain();
    const QStringList rows = rootChildren();
    const int widgetsBefore = QApplication::allWidgets().size();
    auto controller = connectController();
    QPointer<XolLink> link(w->unidentifiedXols().at(0));
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    controller->write(Data().frame());
    // The connection ends after the DATA reply: once the link is gone, the
    // reply has been read and handled before.
    controller->disconnectFromHost();
    QTRY_VERIFY(link.isNull());
    QVERIFY(w->unidentifiedXols().isEmpty());
    QCOMPARE(rootChildren(), rows);
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
}

// A controller in alarm that answers DATA before INFO joins the tree all
// the same, and its alarm reaches the tree once it is there.
void TestXolLegacy::alarmFirstDataThenInfoJoinsTheTree()
{
    initMain();
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    QSignalSpy identified(w->unidentifiedXols().at(0), &XolLink::identified);
    Data d;
    d.loops[1] = 0x22;
    d.temp = 60;
    controller->write(d.frame());
    controller->write(::infoFrame(404, 4, "Boiler room"));
    QTRY_VERIFY(listed(404, 4));
    // The DATA reply, read before the INFO reply, identified nothing.
    QCOMPARE(identified.count(), 1);
    GatewayDesc *desc = listed(404, 4);
    XolForm *page = pageOf(desc);
    QVERIFY(page);
    QVERIFY(page->getStatusFlags() & DeviceFlagLoop);
    // The DATA reply that came first shows on the form when it is built.
    page->ensureForm();
    QCOMPARE(page->ui->lineEditSt2->text(), QStringLiteral("Alarm"));
    QCOMPARE(page->ui->lineEditTempCrr->text(), QStringLiteral("60"));
    QVERIFY(page->getStatusFlags() & DeviceFlagLoop);
    QTRY_COMPARE(desc->alarm, quint8(1));
    QCOMPARE(rootChildren().last(), QStringLiteral("Boiler room"));
}

// Connections that never identify themselves are closed after the
// time-out; each costs a socket and a light object until then, never a
// page, and everything they held is gone afterwards.
void TestXolLegacy::idleConnectionsAreDroppedAfterTheTimeOut()
{
    initMain();
    // No connection times out before the test has counted them all,
    // however slowly the machine makes them; then the time-out is short.
    w->setXolIdentifyTimeout(60 * 60 * 1000);
    w->xolUnidentifiedCap = 1000;
    w->xolUnidentifiedPerSource = 1000;
    const int widgetsBefore = QApplication::allWidgets().size();
    const int objectsBefore = w->findChildren<QObject *>().size();
    const int socketsBefore = w->tcpServer().findChildren<QTcpSocket *>().size();
    LogCapture log;

    // In batches, so that the listen backlog of the system never overflows.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int batch = 0; batch < 8; ++batch) {
        for (int i = 0; i < 25; ++i) {
            idle.push_back(std::make_unique<QTcpSocket>());
            idle.back()->connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
        }
        QTRY_COMPARE(w->unidentifiedXols().size(), int(idle.size()));
    }
    // 200 connections wait, and not one widget was built for them.
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
    w->setXolIdentifyTimeout(3000);

    // Every one is asked who it is, then closed by the window.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(idle.begin(), idle.end(), [](const std::unique_ptr<QTcpSocket> &s) {
        return s->state() == QAbstractSocket::UnconnectedState;
    }), 20000);
    for (const auto &socket : idle)
        QCOMPARE(socket->readAll(), GetInfo + GetData);
    QVERIFY(log.contains(QStringLiteral("no valid INFO reply in time")));

    QVERIFY(w->unidentifiedXols().isEmpty());
    QTRY_COMPARE(w->tcpServer().findChildren<QTcpSocket *>().size(), socketsBefore);
    QTRY_COMPARE(w->findChildren<QObject *>().size(), objectsBefore);
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);
    QCOMPARE(w->descriptors().size(), 4);
}

std::unique_ptr<QTcpSocket> TestXolLegacy::identify(const QByteArray &info)
{
    auto socket = connectController();
    if (receive(*socket, 4) != GetInfo + GetData)
        qWarning() << "identify: not asked for INFO";
    XolLink *link = w->unidentifiedXols().isEmpty() ? nullptr : w->unidentifiedXols().last();
    const QPointer<XolLink> waiting(link);
    socket->write(info);
    // Listed or refused, the connection object is gone.
    if (!QTest::qWaitFor([&] { return waiting.isNull(); }, 5000))
        qWarning() << "identify: the window did not take the INFO reply";
    return socket;
}

int TestXolLegacy::registeredCount() const
{
    int count = 0;
    for (const GatewayDesc *d : w->descriptors())
        count += d->registeredOverTcp() ? 1 : 0;
    return count;
}

// The waiting slots are shared between sources: a source at its share
// makes way with its own oldest connection; with every slot taken, the
// source that holds the most gives up its oldest. The newest connection
// always gets in; the drops make one log line a window.
void TestXolLegacy::waitingConnectionsShareTheSlots()
{
    initMain();
    w->xolUnidentifiedCap = 6;
    w->xolUnidentifiedPerSource = 3;
    QString source;
    w->xolSourceOf = [&source](const QTcpSocket &) { return source; };
    LogCapture log;
    std::map<QString, std::unique_ptr<QTcpSocket>> peers;
    const auto arrive = [&](const QString &name) {
        source = name.left(1);
        peers[name] = connectController();
        return receive(*peers[name], 4) == GetInfo + GetData;
    };
    // Exactly the named peers were closed by the window.
    const auto onlyClosed = [&](const QStringList &names) {
        return QTest::qWaitFor([&] {
            for (const auto &peer : peers)
                if ((peer.second->state() == QAbstractSocket::UnconnectedState) != names.contains(peer.first))
                    return false;
            return w->unidentifiedXols().size() == int(peers.size()) - names.size();
        }, 5000);
    };

    for (const char *name : {"a1", "a2", "a3", "b1", "b2"})
        QVERIFY(arrive(QLatin1String(name)));
    QVERIFY(onlyClosed({}));
    QVERIFY(arrive(QStringLiteral("a4")));   // A has its share: its own oldest goes
    QVERIFY(onlyClosed({"a1"}));
    QVERIFY(arrive(QStringLiteral("c1")));   // room left
    QVERIFY(onlyClosed({"a1"}));
    QVERIFY(arrive(QStringLiteral("b3")));   // every slot taken: A holds the most
    QVERIFY(onlyClosed({"a1", "a2"}));
    QVERIFY(arrive(QStringLiteral("b4")));   // B has its share
    QVERIFY(onlyClosed({"a1", "a2", "b1"}));
    QVERIFY(arrive(QStringLiteral("c2")));   // every slot taken: B holds the most
    QVERIFY(onlyClosed({"a1", "a2", "b1", "b2"}));
    QVERIFY(arrive(QStringLiteral("a5")));   // all hold two: A's waits longest
    QVERIFY(onlyClosed({"a1", "a2", "b1", "b2", "a3"}));
    QCOMPARE(log.count(QStringLiteral("waiting connections for newer ones")), 1);

    // A controller among them that answers joins the tree.
    peers["c1"]->write(::infoFrame(8, 8, "Kiosk"));
    QTRY_VERIFY(listed(8, 8));
    QCOMPARE(w->unidentifiedXols().size(), 5);
    w->xolSourceOf = nullptr;
}

// Peers that never answer and reconnect as soon as they are dropped: as
// many as the slots hold wait out their time-out, so that they do not
// drive each other through the slots; more than the slots take turns
// among the slots of their source. Either way a controller that connects
// now and then gets in, and the drops make one log line.
void TestXolLegacy::reconnectingIdlePeersDoNotLockControllersOut_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("perSource");
    QTest::addColumn<bool>("held");
    QTest::newRow("within the slots: held") << 0 << 0 << true;
    QTest::newRow("beyond the slots: taking turns") << 32 << 4 << false;
}

void TestXolLegacy::reconnectingIdlePeersDoNotLockControllersOut()
{
    QFETCH(int, cap);
    QFETCH(int, perSource);
    QFETCH(bool, held);
    initMain();
    if (cap > 0) {
        w->xolUnidentifiedCap = cap;
        w->xolUnidentifiedPerSource = perSource;
    } else {
        w->xolIdentifyTimeoutMs = 10 * 60 * 1000;   // not under test here
    }
    w->setXolLimitWindow(10 * 60 * 1000);   // one line for the whole test
    QSet<quint16> controllerPorts;
    w->xolSourceOf = [&controllerPorts](const QTcpSocket &s) {
        return controllerPorts.contains(s.peerPort()) ? QStringLiteral("controller") : QStringLiteral("flood");
    };
    LogCapture log;

    // 200 idle peers, each connecting again at once when dropped.
    const quint16 port = w->tcpServer().serverPort();
    bool flooding = true;
    int floodConnections = 0;
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < 200; ++i) {
        flood.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket *peer = flood.back().get();
        connect(peer, &QAbstractSocket::stateChanged, peer, [&, peer](QAbstractSocket::SocketState state) {
            if (state == QAbstractSocket::ConnectedState)
                ++floodConnections;
            if (state == QAbstractSocket::UnconnectedState && flooding)
                QTimer::singleShot(0, peer, [&, peer] {
                    if (flooding && peer->state() == QAbstractSocket::UnconnectedState)
                        peer->connectToHost(QHostAddress::LocalHost, port);
                });
        });
        peer->connectToHost(QHostAddress::LocalHost, port);
        // In batches, so that the listen backlog of the system does not
        // overflow into the retries of the first connections.
        if (i % 25 == 24)
            QTRY_VERIFY(floodConnections > i);
    }
    if (held)
        QTRY_COMPARE_WITH_TIMEOUT(w->unidentifiedXols().size(), 200, 30000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(floodConnections >= 1000, 30000);

    // The controller tries every so often until it is in the tree.
    std::unique_ptr<QTcpSocket> controller;
    const auto tryController = [&] {
        if (listed(9001, 1))
            return true;
        if (!controller || controller->state() == QAbstractSocket::UnconnectedState) {
            controller = std::make_unique<QTcpSocket>();
            controller->bind(QHostAddress(QHostAddress::LocalHost), 0);
            controllerPorts.insert(controller->localPort());
            QTcpSocket *socket = controller.get();
            connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (socket->readAll().startsWith(GetInfo))
                    socket->write(::infoFrame(9001, 1, "Real one"));
            });
            socket->connectToHost(QHostAddress::LocalHost, port);
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(tryController(), 30000);
    flooding = false;
    if (held) {
        // Nobody was dropped: every peer still waits on its first connection.
        QCOMPARE(floodConnections, 200);
        QCOMPARE(w->unidentifiedXols().size(), 200);
        QCOMPARE(log.count(QStringLiteral("waiting connections for newer ones")), 0);
    } else {
        QVERIFY(floodConnections >= 1000);
        QVERIFY(w->unidentifiedXols().size() <= w->xolUnidentifiedPerSource);
        QCOMPARE(log.count(QStringLiteral("waiting connections for newer ones")), 1);
    }
    QCOMPARE(pageOf(listed(9001, 1))->tcpConnection()->state(), QAbstractSocket::ConnectedState);
    flood.clear();
    w->xolSourceOf = nullptr;
}

// Peers that identify themselves with ever new identities and hang up
// leave a bounded tree: at most so many controllers registered over TCP,
// and so many new ones within the window; the rest are refused, the first
// three with a log line each, the others counted. Those in the tree keep
// their rows when their connection is lost, and get their connection back
// whatever the bounds.
void TestXolLegacy::oneShotPeersLeaveABoundedTree_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("perWindow");
    QTest::addColumn<int>("joined");
    QTest::newRow("20 new ones a window") << 64 << 20 << 20;
    QTest::newRow("64 in all") << 64 << 1000 << 64;
}

void TestXolLegacy::oneShotPeersLeaveABoundedTree()
{
    QFETCH(int, cap);
    QFETCH(int, perWindow);
    QFETCH(int, joined);
    initMain();
    QCOMPARE(w->xolRegisteredCap, 64);
    QCOMPARE(w->xolNewPerWindow, 20);
    w->xolRegisteredCap = cap;
    w->xolNewPerWindow = perWindow;
    // One window for the whole test, however slowly the machine runs it.
    QCOMPARE(w->xolLimitWindow(), 60000);
    w->setXolLimitWindow(60 * 60 * 1000);
    w->xolUnidentifiedPerSource = 1000;
    w->statusBar();   // where the refusals are told
    const int listBefore = w->descriptors().size();
    const int widgetsBefore = QApplication::allWidgets().size();
    LogCapture log;

    // In batches, so that the listen backlog of the system never overflows.
    std::vector<std::unique_ptr<QTcpSocket>> refused;
    for (int batch = 0; batch < 8; ++batch) {
        std::vector<std::unique_ptr<QTcpSocket>> peers;
        std::vector<QByteArray> asked(25);
        for (int i = 0; i < 25; ++i) {
            peers.push_back(std::make_unique<QTcpSocket>());
            peers.back()->connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
        }
        QTRY_VERIFY(std::all_of(peers.begin(), peers.end(), [&, i = 0](const auto &peer) mutable {
            asked[size_t(i)] += peer->readAll();
            return asked[size_t(i++)] == GetInfo + GetData;
        }));
        for (int i = 0; i < 25; ++i) {
            const int n = batch * 25 + i + 1;
            peers[size_t(i)]->write(::infoFrame(1000 + n, 1, "Peer " + QByteArray::number(n)));
        }
        QTRY_VERIFY(w->unidentifiedXols().isEmpty());
        for (int i = 0; i < 25; ++i) {
            if (listed(1000 + batch * 25 + i + 1, 1))
                peers[size_t(i)]->disconnectFromHost();   // one shot
            else
                refused.push_back(std::move(peers[size_t(i)]));
        }
    }
    // The refused ones were closed by the window.
    QTRY_VERIFY(std::all_of(refused.begin(), refused.end(), [](const std::unique_ptr<QTcpSocket> &peer) {
        return peer->state() == QAbstractSocket::UnconnectedState;
    }));
    QCOMPARE(registeredCount(), joined);
    QCOMPARE(int(refused.size()), 200 - joined);
    QCOMPARE(w->descriptors().size(), listBefore + joined);
    QCOMPARE(rootChildren().size(), 3 + joined);
    // One page each, none of them built.
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore + joined);
    QCOMPARE(log.count(QStringLiteral("newFormReceive refused")), 3);
    QVERIFY(w->unidentifiedXols().isEmpty());

    // Their connections lost, they keep their rows; one comes back.
    GatewayDesc *first = listed(1001, 1);
    QVERIFY(first);
    QTRY_VERIFY(pageOf(first)->isLostConnection());
    auto again = identify(::infoFrame(1001, 1, "Peer 1"));
    QCOMPARE(receive(*again, 2), GetData);
    QCOMPARE(pageOf(first)->tcpConnection()->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(registeredCount(), joined);
    QCOMPARE(rootChildren().size(), 3 + joined);
}

// A new controller refused for the window joins once the window has
// passed. The window is an hour, however slowly the machine runs the
// test, and it passes when the test shortens it.
void TestXolLegacy::newControllersJoinAgainAfterTheWindow()
{
    initMain();
    w->xolNewPerWindow = 2;
    w->setXolLimitWindow(60 * 60 * 1000);
    auto one = identify(::infoFrame(1, 1, "One"));
    auto two = identify(::infoFrame(2, 2, "Two"));
    QVERIFY(listed(1, 1) && listed(2, 2));
    auto third = identify(::infoFrame(3, 3, "Three"));
    QVERIFY(!listed(3, 3));
    QTRY_COMPARE(third->state(), QAbstractSocket::UnconnectedState);
    third = identify(::infoFrame(3, 3, "Three"));
    QVERIFY(!listed(3, 3));   // still within the window

    w->setXolLimitWindow(1);
    third = identify(::infoFrame(3, 3, "Three"));
    QVERIFY(listed(3, 3));
    QCOMPARE(third->state(), QAbstractSocket::ConnectedState);
    QCOMPARE(registeredCount(), 3);
}

// The port of a second client on the machine: digits naming a port, or
// the usual one.
void TestXolLegacy::portSetting_data()
{
    QTest::addColumn<QByteArray>("setting");
    QTest::addColumn<int>("port");
    QTest::newRow("unset") << QByteArray() << 7500;
    QTest::newRow("a port") << QByteArray("7600") << 7600;
    QTest::newRow("the highest") << QByteArray("65535") << 65535;
    QTest::newRow("0") << QByteArray("0") << 7500;
    QTest::newRow("too high") << QByteArray("65536") << 7500;
    QTest::newRow("not only digits") << QByteArray(" 7600") << 7500;
    QTest::newRow("negative") << QByteArray("-7600") << 7500;
    QTest::newRow("a wrapping number") << QByteArray("4294974796") << 7500;
}

void TestXolLegacy::portSetting()
{
    QFETCH(QByteArray, setting);
    QFETCH(int, port);
    QCOMPARE(int(MainWindow::xolPortFrom(setting)), port);
}

// A refused controller (identity and address) is told to the operator
// (status bar and tray) with the reason once, however often it tries again
// and however many windows pass: its further refusals are counted in the
// log. Another controller, or the same identity from another address, is
// told on its own, and a controller not refused for a while is told again.
// When a controller joins, the status bar line that names it goes.
void TestXolLegacy::refusalToldOncePerController_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("perWindow");
    QTest::addColumn<QString>("reason");
    // Bounds that stay closed over the windows of the test.
    QTest::newRow("rate bound") << 64 << 0 << "at most 0 new controllers join within 1 s";
    QTest::newRow("row bound") << 0 << 20 << "the tree holds 0 controllers connected over TCP";
}

void TestXolLegacy::refusalToldOncePerController()
{
    QFETCH(int, cap);
    QFETCH(int, perWindow);
    QFETCH(QString, reason);
    initMain();
    w->xolRegisteredCap = cap;
    w->xolNewPerWindow = perWindow;
    w->setXolLimitWindow(200);
    QString source = QStringLiteral("127.0.0.1");
    w->xolSourceOf = [&source](const QTcpSocket &) { return source; };
    QSignalSpy told(w, &MainWindow::trayNoticeGiven);
    LogCapture log;
    const auto refused = [&](qint32 id32, const QByteArray &name) {
        auto peer = identify(::infoFrame(id32, 1, name));
        return !listed(id32, 1)
            && QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 5000);
    };
    // The refusals counted in the log lines so far.
    const auto countedAgain = [&log] {
        static const QRegularExpression line(QStringLiteral("refused again (\\d+) times"));
        int sum = 0;
        for (const LogCapture::Entry &e : log.entries())
            sum += line.match(e.text).captured(1).toInt();
        return sum;
    };

    // Tried again and again until three lines of the log have counted it:
    // several windows.
    int tries = 0;
    while (log.count(QStringLiteral("refused again")) < 3) {
        QVERIFY(refused(103, "Peer 3"));
        QCOMPARE(told.count(), 1);   // at the first refusal only
        QVERIFY2(++tries < 2000, "the windows of the log do not end");
    }
    QCOMPARE(told.at(0).at(0).toString(), QStringLiteral("XOL controller refused"));
    const QString first = told.at(0).at(1).toString();
    QVERIFY2(first.startsWith("XOL controller \"Peer 3\" (127.0.0.1) refused: " + reason), qPrintable(first));
    QCOMPARE(w->statusBar()->currentMessage(), first);
    QCOMPARE(log.count(QStringLiteral("refused XOL controller")), 1);
    QTRY_COMPARE(countedAgain(), tries - 1);
    // Each line names it with its count.
    static const QRegularExpression named(
        QStringLiteral("refused again (\\d+) times, .*\"Peer 3\" \\(127\\.0\\.0\\.1\\) \\1 times"));
    for (const LogCapture::Entry &e : log.entries())
        if (e.text.contains(QLatin1String("refused again")))
            QVERIFY2(named.match(e.text).hasMatch(), qPrintable(e.text));

    // The same identity from another address, and another controller:
    // each told once.
    source = QStringLiteral("192.0.2.7");
    QVERIFY(refused(103, "Peer 3"));
    QVERIFY(refused(104, "Peer 4"));
    QVERIFY(refused(104, "Peer 4"));
    QCOMPARE(told.count(), 3);
    QVERIFY2(told.at(1).at(1).toString().startsWith("XOL controller \"Peer 3\" (192.0.2.7) refused: " + reason),
             qPrintable(told.at(1).at(1).toString()));
    QVERIFY2(told.at(2).at(1).toString().startsWith("XOL controller \"Peer 4\" (192.0.2.7) refused: " + reason),
             qPrintable(told.at(2).at(1).toString()));
    // Not refused for as long as the quiet span (none here, so that no
    // test waits for time to pass): told again.
    w->xolRefusalQuietMs = 0;
    QVERIFY(refused(104, "Peer 4"));
    QCOMPARE(told.count(), 4);
    const QString fourth = told.at(3).at(1).toString();
    QCOMPARE(fourth, told.at(2).at(1).toString());
    QCOMPARE(w->statusBar()->currentMessage(), fourth);

    // Peer 3 joins: the line names Peer 4 and stays. Peer 4 joins: it goes.
    w->xolRegisteredCap = 64;
    w->xolNewPerWindow = 20;
    auto three = identify(::infoFrame(103, 1, "Peer 3"));
    QVERIFY(listed(103, 1));
    QCOMPARE(w->statusBar()->currentMessage(), fourth);
    auto four = identify(::infoFrame(104, 1, "Peer 4"));
    QVERIFY(listed(104, 1));
    QCOMPARE(w->statusBar()->currentMessage(), QString());
    QCOMPARE(told.count(), 4);
    w->xolSourceOf = nullptr;
}

// Many new controllers refused within one window: the first three are
// told one by one, the others as one count when the window ends, naming
// the last; their retries make one log line at once and one with the rest
// when the window ends.
void TestXolLegacy::manyNewControllersRefusedAtOnceAreCounted()
{
    initMain();
    w->xolRegisteredCap = 0;
    // The window lasts until the test ends it, however slowly the machine
    // makes the twelve refusals.
    w->setXolLimitWindow(60 * 60 * 1000);
    QSignalSpy told(w, &MainWindow::trayNoticeGiven);
    LogCapture log;
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int round = 0; round < 2; ++round)
        for (int n = 1; n <= 6; ++n)
            peers.push_back(identify(::infoFrame(200 + n, 1, "Peer " + QByteArray::number(n))));
    QVERIFY(!listed(201, 1) && !listed(206, 1));
    QCOMPARE(told.count(), 3);
    for (int n = 0; n < 3; ++n)
        QVERIFY(told.at(n).at(1).toString().startsWith(QStringLiteral("XOL controller \"Peer %1\"").arg(n + 1)));
    QCOMPARE(log.count(QStringLiteral("refused again")), 1);
    QVERIFY(log.contains(QStringLiteral("refused again 1 times")));

    // The window ends.
    w->setXolLimitWindow(1);
    QTRY_COMPARE(told.count(), 4);
    const QString rest = told.at(3).at(1).toString();
    QVERIFY2(rest.startsWith("3 more new XOL controllers refused, the last \"Peer 6\" (127.0.0.1): the tree holds 0"),
             qPrintable(rest));
    QCOMPARE(w->statusBar()->currentMessage(), rest);
    QTRY_COMPARE(log.count(QStringLiteral("refused again")), 2);
    QVERIFY(log.contains(QStringLiteral("refused again 5 times")));
    QCOMPARE(told.count(), 4);
}

// A refusal told in a narrow window, in each language: the status bar
// shows a line cut to its width, fitted again as the window is resized;
// the tray notice and the log have the whole text.
void TestXolLegacy::refusalNoticeFitsTheStatusBar_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("start");
    QTest::newRow("English") << 0 << "XOL controller \"Peer 5\" (127.0.0.1) refused: the tree holds 0 controllers";
    QTest::newRow("Ukrainian") << 1
                               << QStringLiteral("Контролер XOL \"Peer 5\" (127.0.0.1) не прийнято: у дереві стільки "
                                                 "контролерів, підключених через TCP, скільки дозволено (0)");
}

void TestXolLegacy::refusalNoticeFitsTheStatusBar()
{
    QFETCH(int, language);
    QFETCH(QString, start);
    QTranslator program;
    QTranslator toolkit;
    if (language != 0)
        QVERIFY(installTranslators(language, &program, &toolkit));
    const auto english = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&program);
        QCoreApplication::removeTranslator(&toolkit);
    });
    initMain();
    w->xolRegisteredCap = 0;
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *bar = qobject_cast<NoticeBar *>(w->statusBar());
    QVERIFY(bar);
    QSignalSpy told(w, &MainWindow::trayNoticeGiven);
    LogCapture log;

    auto peer = identify(::infoFrame(205, 1, "Peer 5"));
    QVERIFY(!listed(205, 1));
    QCOMPARE(told.count(), 1);
    const QString whole = told.at(0).at(1).toString();
    QVERIFY2(whole.startsWith(start) && whole.endsWith(QLatin1Char('.')), qPrintable(whole));
    QCOMPARE(bar->currentMessage(), whole);
    const QString reason = whole.section(QStringLiteral(": "), 1).chopped(1);
    QVERIFY(log.contains(QStringLiteral("refused XOL controller \"Peer 5\" (127.0.0.1): ") + reason));

    // The window narrowed to its tree, as its "<" button does, and back
    // wide enough for the whole text.
    const auto cutToFit = [&] {
        const QString line = bar->shownLine();
        return line.endsWith(QChar(0x2026)) && whole.startsWith(line.chopped(1))
            && bar->fontMetrics().horizontalAdvance(line) < bar->width();
    };
    w->form()->MINMAX->click();
    QTRY_VERIFY2(cutToFit(), qPrintable(bar->shownLine()));
    w->form()->MINMAX->click();
    w->resize(qMax(w->width(), bar->fontMetrics().horizontalAdvance(whole) + 100), w->height());
    QTRY_COMPARE(bar->shownLine(), whole);
    w->form()->MINMAX->click();
    QTRY_VERIFY2(cutToFit(), qPrintable(bar->shownLine()));
    QCOMPARE(bar->currentMessage(), whole);
    QCOMPARE(told.count(), 1);
    QCOMPARE(told.at(0).at(1).toString(), whole);
}

// A registered controller's DATA reply stalls where its rest starts FE 10:
// the page keeps its identity and name, and the controller's next
// connection continues on the same row.
void TestXolLegacy::stalledTailKeepsTheRegisteredIdentity()
{
    initMain();
    auto controller = identify(::infoFrame(77, 7, "Tower"));
    GatewayDesc *desc = listed(77, 7);
    QVERIFY(desc);
    XolForm *page = pageOf(desc);
    page->tcpPartialFrameMs = 30;
    QCOMPARE(receive(*controller, 2), GetData);
    const QStringList rows = rootChildren();

    Data d;
    d.loops[0] = 0xFE;
    d.loops[1] = 0x10;
    const QByteArray frame = d.frame();
    LogCapture log;
    controller->write(frame.left(2));
    QTRY_VERIFY(log.contains(QStringLiteral("dropped 2 bytes that are no frame")));
    Data next;
    next.loops[3] = 0x71;
    controller->write(frame.mid(2) + next.frame());
    QTRY_COMPARE(page->loopKinds[3], 7);
    QCOMPARE(desc->ident32, 77);
    QCOMPARE(desc->ident16, quint16(7));
    QCOMPARE(desc->name, QStringLiteral("Tower"));

    controller->disconnectFromHost();
    QTRY_VERIFY(page->isLostConnection());
    auto again = identify(::infoFrame(77, 7, "Tower"));
    QCOMPARE(receive(*again, 2), GetData);
    QCOMPARE(rootChildren(), rows);
    QVERIFY(page->tcpConnection());
}

// Before INFO, the same: the stalled tail gives no identity; the INFO
// reply that follows does.
void TestXolLegacy::stalledTailBeforeInfoIsNoIdentity()
{
    initMain();
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    Data d;
    d.loops[0] = 0xFE;
    d.loops[1] = 0x10;
    const QByteArray frame = d.frame();
    LogCapture log;
    controller->write(frame.left(2));
    // The connection gives up an incomplete frame after its own time.
    QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("dropped 2 bytes that are no frame")), 10000);
    controller->write(frame.mid(2));
    controller->write(::infoFrame(55, 5, "Cellar"));
    QTRY_VERIFY(listed(55, 5));
    QCOMPARE(registeredCount(), 1);
    QCOMPARE(rootChildren().last(), QStringLiteral("Cellar"));
}

// A peer that flips a loop between normal and alarm 2,000 times is read
// frame by frame. No raise is lost: each is announced or counted in the
// report of its window, and each report comes in a mail of its own that
// names the count (the first alarm's mail stands for the announcements
// after it while it is under way). The row shows the last reading at once,
// and every announced raise but one still standing is taken back once.
void TestXolLegacy::flappingPeerIsFoldedIntoMailsThatCountIt_data()
{
    QTest::addColumn<bool>("endsInAlarm");
    QTest::newRow("ends in alarm") << true;
    QTest::newRow("ends calm") << false;
}

void TestXolLegacy::flappingPeerIsFoldedIntoMailsThatCountIt()
{
    QFETCH(bool, endsInAlarm);
    initMain();
    QTcpServer silentSmtp;   // takes the mail's connection and never answers
    QVERIFY(silentSmtp.listen(QHostAddress::LocalHost, 0));
    ModemWorkSettings &mail = w->notificationSettings();
    mail.smtp_server = QStringLiteral("127.0.0.1");
    mail.smtp_port = QString::number(silentSmtp.serverPort());
    mail.smtp_username = QStringLiteral("monitor@example.org");
    mail.smtp_recipient = QStringLiteral("duty@example.org");
    mail.stub1_not = mail.lost_conn_not = 4;
    w->sltEnableMail(true);

    auto controller = identify(::infoFrame(66, 6, "Flapper"));
    GatewayDesc *desc = listed(66, 6);
    QVERIFY(desc);
    XolForm *page = pageOf(desc);
    // The window stays open while the stream is read, however slowly the
    // machine reads it; then it is 5 s.
    page->setAlarmRepeat(60 * 60 * 1000);
    QSignalSpy raised(page, &BaseDevice::enableAlarm);
    QSignalSpy cleared(page, &BaseDevice::ntAlarm);
    QSignalSpy folded(page, &XolForm::raisesFolded);
    Data calm;
    Data alarm;
    alarm.loops[0] = 0x12;
    const int flaps = 2000;
    QByteArray stream;
    for (int i = 0; i < flaps; ++i)
        stream += alarm.frame() + calm.frame();
    Data last = endsInAlarm ? alarm : calm;
    last.loops[3] = 0x71;   // marks the end of the stream
    controller->write(stream + last.frame());
    QTRY_COMPARE_WITH_TIMEOUT(page->loopKinds[3], 7, 30000);
    QCOMPARE(bool(page->statusFlags & DeviceFlagLoop), endsInAlarm);
    QTRY_COMPARE(desc->item->toolTip(2), endsInAlarm ? QStringLiteral("Security") : QString());
    QVERIFY(folded.isEmpty());   // at once, not at the window's end
    page->setAlarmRepeat(5000);

    const int raises = flaps + (endsInAlarm ? 1 : 0);
    const auto accounted = [&] {
        int count = raised.count();
        for (const QList<QVariant> &report : folded)
            count += report.at(3).toInt() - (report.at(4).toBool() ? 1 : 0);
        return count;
    };
    QTRY_COMPARE_WITH_TIMEOUT(accounted(), raises, 30000);
    QVERIFY(!folded.isEmpty());
    QVERIFY(raised.count() < raises / 10);
    QCOMPARE(cleared.count(), raised.count() - (endsInAlarm ? 1 : 0));
    QCOMPARE(desc->alarm_count, endsInAlarm ? 1 : 0);
    QCOMPARE(desc->item->toolTip(2), endsInAlarm ? QStringLiteral("Security") : QString());

    QVERIFY(w->isMailUnderWay());
    const QStringList mails = w->pendingMails();
    QCOMPARE(mails.size(), folded.count());
    for (const QList<QVariant> &report : folded) {
        const QRegularExpression note(
            QStringLiteral(" Raised %1 more times within the 5 s before \\d\\d:\\d\\d:\\d\\d, %2;\\r$")
                .arg(report.at(3).toInt())
                .arg(report.at(4).toBool() ? QStringLiteral("still in alarm") : QStringLiteral("cleared again")));
        QVERIFY2(std::any_of(mails.cbegin(), mails.cend(), [&](const QString &m) { return note.match(m).hasMatch(); }),
                 qPrintable(mails.join(QLatin1Char('|'))));
    }
}

// The controller reports another name when it connects again: the tree
// row, the tab, the page and the mails all take it.
void TestXolLegacy::reconnectWithANewNameRenamesEverywhere()
{
    initMain();
    auto controller = identify(::infoFrame(21, 2, "Tower"));
    GatewayDesc *desc = listed(21, 2);
    QVERIFY(desc);
    XolForm *page = pageOf(desc);
    w->openTabDevice(desc);
    controller->disconnectFromHost();
    QTRY_VERIFY(page->isLostConnection());

    auto again = identify(::infoFrame(21, 2, "Tower B"));
    QCOMPARE(receive(*again, 2), GetData);
    const auto names = [&] {
        return QStringList{desc->name, desc->item->text(0), page->title, page->ui->labelName->text(),
                           page->ui->lineEditSettingsObjectName->text(),
                           w->deviceTab()->tabText(w->deviceTab()->indexOfPage(page))};
    };
    const QStringList renamed = QVector<QString>(6, QStringLiteral("Tower B")).toList();
    QCOMPARE(names(), renamed);

    // No name reported: the one it has stays.
    again->disconnectFromHost();
    QTRY_VERIFY(page->isLostConnection());
    auto nameless = identify(::infoFrame(21, 2, ""));
    QCOMPARE(receive(*nameless, 2), GetData);
    QCOMPARE(names(), renamed);
    QCOMPARE(rootChildren().count(QStringLiteral("Tower B")), 1);
}

// A controller registered over TCP is no object of the service: Edit
// offers nothing for it, and neither does Delete while it is connected.
// The row of one whose connection is down can be removed after the
// question: nothing is sent, the row, page, tab and alarm go, and its
// place is free for a new controller. One that connects again while the
// question is open keeps its row.
void TestXolLegacy::registeredControllerRowRemovedOnlyWhileNotConnected_data()
{
    QTest::addColumn<bool>("lost");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("backWhileAsked");
    QTest::addColumn<bool>("removed");
    QTest::newRow("connected") << false << int(QMessageBox::Ok) << false << false;
    QTest::newRow("not connected, Delete") << true << int(QMessageBox::Ok) << false << true;
    QTest::newRow("not connected, Cancel") << true << int(QMessageBox::Cancel) << false << false;
    QTest::newRow("connects again while asked") << true << int(QMessageBox::Ok) << true << false;
}

void TestXolLegacy::registeredControllerRowRemovedOnlyWhileNotConnected()
{
    QFETCH(bool, lost);
    QFETCH(int, answer);
    QFETCH(bool, backWhileAsked);
    QFETCH(bool, removed);
    initMain();
    w->xolRegisteredCap = 1;
    auto controller = identify(::infoFrame(12, 12, "Pump"));
    GatewayDesc *desc = listed(12, 12);
    QVERIFY(desc);
    QPointer<XolForm> page = pageOf(desc);
    w->openTabDevice(desc);
    QVERIFY(w->deviceTab()->indexOfPage(page) >= 0);
    clickRow(*w, desc->item);
    QVERIFY(!w->form()->actionDelete->isEnabled());
    const QStringList rowsBefore = rootChildren();

    if (lost) {
        // The connection goes: the row is in alarm, and Delete follows.
        controller->disconnectFromHost();
        QTRY_VERIFY(page->isLostConnection());
        QTRY_VERIFY(w->form()->actionDelete->isEnabled());
        QCOMPARE(desc->alarm, quint8(1));
        QVERIFY(w->anyDeviceInAlarm());
        // The place stays taken meanwhile: a new controller is refused.
        auto other = identify(::infoFrame(13, 13, "Fan"));
        QVERIFY(!listed(13, 13));
        QTRY_COMPARE(other->state(), QAbstractSocket::UnconnectedState);
    }
    std::unique_ptr<QMenu> menu(w->buildContextMenu(desc->item));
    QVERIFY(menu);
    QVERIFY(!menu->actions().contains(w->form()->actionEdit));
    QCOMPARE(menu->actions().contains(w->form()->actionDelete), lost);
    QCOMPARE(w->form()->actionDelete->isEnabled(), lost);
    menu.reset();

    std::unique_ptr<QTcpSocket> again;
    DialogScript script;
    script.push(DialogScript::during(
        [&](QDialog *) {
            if (backWhileAsked)
                again = identify(::infoFrame(12, 12, "Pump"));
        },
        DialogScript::button(QMessageBox::StandardButton(answer))));
    fx->server()->clearRequests();
    w->removeDevice();
    w->configureDevice();
    // Asked only about a row that is not connected; nothing goes to the
    // service (a status poll may).
    QCOMPARE(script.seen.size(), lost ? 1 : 0);
    for (const ObjREST *r : qAsConst(w->listObjRest))
        QVERIFY2(!r->path().startsWith(Rest::PathObjects), qPrintable(r->path()));
    for (const FakeRestServer::Request &r : fx->server()->requests())
        QCOMPARE(r.method, QStringLiteral("GET"));
    if (!removed) {
        script.dropAnswers();
        QVERIFY(w->descriptors().contains(desc));
        QCOMPARE(rootChildren(), rowsBefore);
        QVERIFY(page && w->deviceTab()->indexOfPage(page) >= 0);
        QCOMPARE(page->tcpConnection() != nullptr, !lost || backWhileAsked);
        return;
    }
    QVERIFY(script.seen.first().text.contains(QStringLiteral("Pump")));
    QVERIFY(!w->descriptors().contains(desc));
    QCOMPARE(rootChildren(), QStringList({"Xol", "Gate", "Host"}));
    QVERIFY(page.isNull());
    QCOMPARE(w->deviceTab()->count(), 0);
    QVERIFY(!w->anyDeviceInAlarm());
    QCOMPARE(w->searchDescByItem(w->rootTreeItem())->alarm_count, 0);
    QCOMPARE(registeredCount(), 0);
    // Its place is free: a new controller joins, and so would the removed
    // one, as a new controller.
    auto other = identify(::infoFrame(13, 13, "Fan"));
    QVERIFY(listed(13, 13));
    QCOMPARE(registeredCount(), 1);
}

// A controller that dialled in over TCP is no device of the service: the
// administrator is offered no rights editor for it, and neither the action
// nor the page asks the service about it; the service's own XOL keeps both.
void TestXolLegacy::registeredControllerHasNoUserRights()
{
    initMain();
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    controller->write(::infoFrame(14, 14, "Well"));
    QTRY_VERIFY(listed(14, 14));
    GatewayDesc *desc = listed(14, 14);
    XolForm *page = pageOf(desc);
    QVERIFY(page);

    GatewayDesc *served = nullptr;
    for (GatewayDesc *d : w->descriptors())
        if (d && d->name == QLatin1String("Xol"))
            served = d;
    QVERIFY(served && served->item);
    {
        std::unique_ptr<QMenu> menu(w->buildContextMenu(served->item));
        QVERIFY(menu && menu->actions().contains(w->actionUserRoles()));
        QVERIFY(w->actionUserRoles()->isEnabled());
    }

    w->form()->treeWidget->setCurrentItem(desc->item);
    std::unique_ptr<QMenu> menu(w->buildContextMenu(desc->item));
    QVERIFY(menu);
    QVERIFY(!menu->actions().contains(w->actionUserRoles()));
    QVERIFY(!w->actionUserRoles()->isEnabled());

    // Asked all the same (the action, the device tab): nothing goes out.
    w->sltMainOpenRole();
    page->sltAdminRole();
    QVERIFY(page->listObjRest.isEmpty());
    QVERIFY(!page->roleDialog());
}

// A controller's page gets its form when it is opened: readings that come
// before raise their alarms and show on the form once it is built.
void TestXolLegacy::pageFormBuiltOnDemand()
{
    initMain();
    auto controller = connectController();
    controller->write(::infoFrame(31, 3, "Tower"));
    QTRY_VERIFY(listed(31, 3));
    XolForm *page = pageOf(listed(31, 3));
    QVERIFY(page);
    QVERIFY(!page->formBuilt());
    QSignalSpy alarms(page, &BaseDevice::enableAlarm);
    Data d;
    d.loops[0] = 0x12;
    controller->write(d.frame());
    QTRY_VERIFY(page->statusFlags & DeviceFlagLoop);
    QVERIFY(alarms.count() > 0);
    QVERIFY(!page->formBuilt());

    w->openTabDevice(listed(31, 3));
    QVERIFY(page->formBuilt());
    QCOMPARE(page->ui->labelName->text(), QStringLiteral("Tower"));
    QCOMPARE(page->ui->lineEditSt1->text(), QStringLiteral("Alarm"));
    QCOMPARE(page->tabWidget()->count(), 1);
}

QTEST_MAIN(TestXolLegacy)
#include "tst_xollegacy.moc"
