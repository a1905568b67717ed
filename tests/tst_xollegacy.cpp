// Older XOL controllers on TCP: the frames the page reads, its poll step,
// time-outs and loss, the configuration values it shows, and the main
// window's acceptance and identity matching with a fake controller on
// 127.0.0.1.

#include "basedevice.h"
#include "devicetab.h"
#include "c_rest.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "logcapture.h"
#include "xoltestkit.h"
#include "mainwindowfixture.h"
#include "ui_MainWindow.h"
#include "xolform.h"
#include "xolinfo.h"
#include "xollink.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTreeWidgetItem>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

Q_DECLARE_METATYPE(GatewayDesc *)

namespace {

QByteArray infoFrame(qint32 id32, quint16 id16, const QByteArray &name, bool terminated = true)
{
    QByteArray f("\xFE\x10", 2);
    for (int i = 0; i < 4; ++i)
        f.append(char((quint32(id32) >> (8 * i)) & 0xFF));
    f.append(char(id16 & 0xFF)).append(char(id16 >> 8));
    f += name;
    if (terminated)
        f.append('\0');
    return f;
}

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
    for (const QLineEdit *field : {page.lineEditSt1, page.lineEditSt2, page.lineEditSt3, page.lineEditSt4,
                                   page.lineEditHumCrr, page.lineEditTempCrr, page.lineEditBtrCrr,
                                   page.lineEdit220V1St, page.lineEdit220V2St})
        texts << field->text() << field->palette().color(QPalette::Active, QPalette::Base).name();
    texts << QString::number(page.humLow) << QString::number(page.humHigh) << QString::number(page.tempLow)
          << QString::number(page.tempHigh) << QString::number(page.battLow) << QString::number(page.battHigh)
          << QString::number(page.auxPowerMode) << QString::number(page.auxPowerOffDelay)
          << QString::number(page.loopKinds[0]) << QString::number(page.loopKinds[3])
          << QString::number(page.spinBoxTempUpr->value()) << QString::number(page.fillOnNextData)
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
    void pollStepSendsNothing_data();
    void pollStepSendsNothing();
    void lossEndsTheConnection_data();
    void lossEndsTheConnection();
    void timeOutRefillsConfig();
    // --- the main window --------------------------------------------------
    void controllersJoinTheTree();
    void reconnectContinuesOnTheOldPage();
    void otherKindsNeverMatch_data();
    void otherKindsNeverMatch();
    void secondInfoAddsNothing();
    void connectionBrokenBeforeIdentity();
    void alarmFirstDataThenInfoJoinsTheTree();
    void idleConnectionsAreDroppedAfterTheTimeOut();
    void unidentifiedConnectionsAreCapped();
    void registeredControllerCannotBeEditedOrDeleted();
    void pageFormBuiltOnDemand();
    void cleanup();

private:
    void initMain();
    // A fake controller connected to the main window's server; returns
    // once the window has given it a page.
    std::unique_ptr<QTcpSocket> connectController();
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
    QTEST(page.lineEditSt1->text(), "loop1");
    QCOMPARE(page.lineEditSt2->text(), QStringLiteral("Normal"));
    QTEST(page.lineEditHumCrr->text(), "humidity");
    QTEST(page.lineEditTempCrr->text(), "temperature");
    QTEST(page.lineEditBtrCrr->text(), "battery");
    QTEST(page.lineEdit220V1St->text(), "ac1");
    QTEST(page.lineEdit220V2St->text(), "ac2");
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
// (only an INFO reply whose header is complete counts then). Bytes that
// start no frame are skipped with one log line. None of them changes the
// page.
void TestXolLegacy::brokenReads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("loggedAtOnce");
    QTest::addColumn<bool>("partial");

    const QByteArray data = Data().frame();
    QTest::newRow("DATA cut to 10 bytes") << data.left(10) << QString() << true;
    QTest::newRow("DATA cut to 21 bytes") << data.left(21) << QString() << true;
    QTest::newRow("INFO cut to 7 bytes") << ::infoFrame(1, 2, "x").left(7) << QString() << true;
    QTest::newRow("frame start alone") << QByteArray("\xFE", 1) << QString() << true;
    QTest::newRow("unknown code") << QByteArray("\xFE\x42\x01\x02", 4) << "4 bytes that are no frame" << false;
    QTest::newRow("no frame start") << QByteArray("\x11\xFE\x11", 3) << "1 bytes that are no frame" << true;
    QTest::newRow("text") << QByteArray("GET / HTTP/1.0\r\n\r\n") << "18 bytes that are no frame" << false;
}

void TestXolLegacy::brokenReads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, loggedAtOnce);
    QFETCH(bool, partial);

    GatewayDesc desc;
    desc.type = DeviceTypeXol2;
    desc.name = QStringLiteral("Old");
    XolForm page(&desc, &rest);
    page.ensureForm();
    QSignalSpy ready(&page, &XolForm::infoReady);
    page.requestTimer->start(60000);
    page.waitReply = true;
    page.lostCount = 2;
    const QString loopBefore = page.lineEditSt1->text();

    LogCapture log;
    page.handleTcpRead(bytes);
    if (!loggedAtOnce.isEmpty())
        QVERIFY2(log.contains(loggedAtOnce), qPrintable(log.all()));
    if (partial) {
        page.flushTcpFrames();
        QVERIFY2(log.contains(QStringLiteral("bytes of an incomplete frame")), qPrintable(log.all()));
    }

    QVERIFY(page.requestTimer->isActive());
    QVERIFY(page.waitReply);
    QCOMPARE(page.lostCount, 2);
    QCOMPARE(page.lineEditSt1->text(), loopBefore);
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
    QCOMPARE(page.lineEditSettingsObjectName->text(), name);
    QCOMPARE(page.labelName->textFormat(), Qt::PlainText);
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
    QVERIFY(expectedSignals.contains(QStringLiteral("info Depot B")));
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
    QVERIFY(page.requestTimer->isActive());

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
    QCOMPARE(page.lineEditNm1->text(), QStringLiteral("Door"));
    QCOMPARE(page.lineEditNm4->text(), QStringLiteral("Water"));
    QCOMPARE(page.lineEditNm220V2->text(), QStringLiteral("Generator"));
    QCOMPARE(page.comboBox_Tp2->currentIndex(), 2);
    QCOMPARE(page.spinBoxTempLwr->value(), -10);
    QCOMPARE(page.spinBoxHumUpr->value(), 80);
    QCOMPARE(page.doubleSpinBoxBtrUpr->value(), 14.0);
    QCOMPARE(page.comboBox_AuxPowerMode->currentIndex(), 1);
    QCOMPARE(page.spinBoxTim_AuxOffDelay->value(), 5);

    d.loops[1] = 0x11;
    d.tempLow = -20;
    d.humHigh = 90;
    d.temp = 30;
    link.controller.write(d.frame());
    QTRY_COMPARE(page.lineEditTempCrr->text(), QStringLiteral("30"));
    QCOMPARE(page.tempLow, -20);
    QCOMPARE(page.comboBox_Tp2->currentIndex(), 2);
    QCOMPARE(page.spinBoxTempLwr->value(), -10);
    QCOMPARE(page.spinBoxHumUpr->value(), 80);

    // A page that knows its controller asks only for DATA, and fills again.
    Link second;
    QVERIFY(second.open());
    page.tcpIdent32 = 4;
    page.setTcpConnection(second.pageSide);
    QCOMPARE(receive(second.controller, 2), GetData);
    QVERIFY(page.fillOnNextData);
    second.controller.write(d.frame());
    QTRY_COMPARE(page.spinBoxTempLwr->value(), -20);
    QCOMPARE(page.comboBox_Tp2->currentIndex(), 1);
    QCOMPARE(page.spinBoxHumUpr->value(), 90);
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

    QCOMPARE(page.doubleSpinBoxBtrLwr->value(), battLow / 10.0);
    QCOMPARE(page.doubleSpinBoxBtrUpr->value(), shownUpper);
    QVERIFY(qFuzzyCompare(page.battHigh, shownUpper));
    QTEST(page.comboBox_Tp1->currentIndex(), "kindIndex");
    QCOMPARE(page.loopKinds[0], loopByte >> 4);
    // The 220 V configurations never change: "Inactive".
    QCOMPARE(page.comboBox220V1Cnt->currentIndex(), 0);
    QCOMPARE(page.comboBox220V2Cnt->currentIndex(), 0);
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
    QVERIFY(!page.lineEdit_TimePC->text().isEmpty());
    QCOMPARE(page.lineEdit_TimePC_R3->text(), page.lineEdit_TimePC->text());
    QVERIFY(!page.requestTimer->isActive());
    page.pollStep();
    QCOMPARE(receive(link.controller, 2), GetData);
    QVERIFY(page.waitReply);
    QVERIFY(page.requestTimer->isActive());
    QCOMPARE(page.pollCountdown, 3);

    // While the reply is pending, the step sends nothing.
    for (int i = 0; i < 3; ++i)
        page.pollStep();
    QTest::qWait(30);
    QCOMPARE(link.controller.bytesAvailable(), qint64(0));

    link.controller.write(Data().frame());
    QTRY_VERIFY(!page.waitReply);
    QVERIFY(!page.requestTimer->isActive());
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
    QTest::qWait(30);
    QCOMPARE(link.controller.bytesAvailable(), qint64(0));
    QVERIFY(!page.requestTimer->isActive());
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
    QCOMPARE(page.tabWidget()->currentWidget(), page.tab_lost_conn);
    QVERIFY(page.tabWidget()->indexOf(page.tabStatistics) >= 0);
    QVERIFY(page.tabWidget()->indexOf(page.tabSettings) >= 0);
    QCOMPARE(page.lineEditSt1->text(), QStringLiteral("--"));

    // Without a socket, nothing more goes out and nothing times out.
    page.pollStep();
    QVERIFY(!page.requestTimer->isActive());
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
    QCOMPARE(page.spinBoxTempUpr->value(), 40);

    page.pollStep();
    QCOMPARE(receive(link.controller, 2), GetData);
    QTRY_VERIFY(!page.waitReply);
    QCOMPARE(page.lostCount, 1);
    QCOMPARE(page.spinBoxTempUpr->value(), 35);
    QCOMPARE(page.spinBoxTim_AuxOffDelay->value(), 9);
    QVERIFY(!page.isLostConnection());
    QVERIFY(page.tcpConnection());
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
    const int before = w->unidentifiedXols().size();
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
    if (!QTest::qWaitFor([&] { return w->unidentifiedXols().size() > before; }, 5000))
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
    QCOMPARE(w->currentItem(), firstDesc->item);
    QCOMPARE(w->form()->treeWidget->currentItem(), firstDesc->item);
    QCOMPARE(firstDesc->parent, w->searchDescByItem(w->rootTreeItem()));

    XolForm *page = pageOf(firstDesc);
    QVERIFY(page);
    page->ensureForm();   // not shown yet: its form is built for the checks
    QCOMPARE(page->tabWidget()->count(), 1);
    QCOMPARE(page->tabWidget()->widget(0), page->tabMon);
    QVERIFY(page->lineEditSettingsNetIP->text().isEmpty());
    QCOMPARE(page->labelName->text(), QStringLiteral("First"));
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
    QTRY_COMPARE(page->lineEditSt1->text(), QStringLiteral("Alarm"));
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
    QCOMPARE(page->tabWidget()->indexOf(page->tabStatistics), -1);
    QCOMPARE(page->tabWidget()->indexOf(page->tabSettings), -1);

    again->write(Data().frame());
    QTRY_VERIFY(!page->isLostConnection());
    QCOMPARE(restored.count(), 1);
    QCOMPARE(page->eventCode, int(DeviceEventConnectionRestored));
    QCOMPARE(page->lineEditTempCrr->text(), QStringLiteral("25"));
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

// A second INFO reply on a listed page updates name and identity, and
// nothing in the window reacts to it.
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
    controller->write(::infoFrame(3, 4, "Cabinet B"));
    QVERIFY(ready.wait(5000));
    QTest::qWait(20);
    QCOMPARE(w->descriptors().size(), size);
    QCOMPARE(rootChildren(), rows);
    QCOMPARE(desc->ident16, quint16(4));
    QCOMPARE(desc->name, QStringLiteral("Cabinet B"));
    pageOf(desc)->ensureForm();   // not shown yet: built for the check
    QCOMPARE(pageOf(desc)->labelName->text(), QStringLiteral("Cabinet B"));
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
    QTest::qWait(50);
    QCOMPARE(rootChildren(), rows);
    QCOMPARE(QApplication::allWidgets().size(), widgetsBefore);

    controller->disconnectFromHost();
    QTRY_VERIFY(link.isNull());
    QVERIFY(w->unidentifiedXols().isEmpty());
    QCOMPARE(rootChildren(), rows);
}

// A controller in alarm that answers DATA before INFO joins the tree all
// the same, and its alarm reaches the tree once it is there.
void TestXolLegacy::alarmFirstDataThenInfoJoinsTheTree()
{
    initMain();
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    Data d;
    d.loops[1] = 0x22;
    d.temp = 60;
    controller->write(d.frame());
    controller->flush();
    QTest::qWait(50);
    QCOMPARE(w->unidentifiedXols().size(), 1);
    controller->write(::infoFrame(404, 4, "Boiler room"));
    QTRY_VERIFY(listed(404, 4));
    GatewayDesc *desc = listed(404, 4);
    XolForm *page = pageOf(desc);
    QVERIFY(page);
    QVERIFY(page->getStatusFlags() & DeviceFlagLoop);
    // The DATA reply that came first shows on the form when it is built.
    page->ensureForm();
    QCOMPARE(page->lineEditSt2->text(), QStringLiteral("Alarm"));
    QCOMPARE(page->lineEditTempCrr->text(), QStringLiteral("60"));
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
    w->xolIdentifyTimeoutMs = 3000;
    w->xolUnidentifiedCap = 1000;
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

// Only so many connections may wait for their identity; the rest are
// refused at once. A refused controller that tries again later is served.
void TestXolLegacy::unidentifiedConnectionsAreCapped()
{
    initMain();
    w->xolUnidentifiedCap = 5;
    LogCapture log;
    std::vector<std::unique_ptr<QTcpSocket>> waiting;
    for (int i = 0; i < 5; ++i)
        waiting.push_back(connectController());
    QCOMPARE(w->unidentifiedXols().size(), 5);

    auto refused = std::make_unique<QTcpSocket>();
    refused->connectToHost(QHostAddress::LocalHost, w->tcpServer().serverPort());
    QTRY_COMPARE(refused->state(), QAbstractSocket::UnconnectedState);
    QCOMPARE(refused->readAll(), QByteArray());
    QVERIFY(log.contains(QStringLiteral("refused")));
    QCOMPARE(w->unidentifiedXols().size(), 5);

    // One identifies itself: room for the next.
    QCOMPARE(receive(*waiting[0], 4), GetInfo + GetData);
    waiting[0]->write(::infoFrame(8, 8, "Kiosk"));
    QTRY_COMPARE(w->unidentifiedXols().size(), 4);
    auto later = connectController();
    QCOMPARE(receive(*later, 4), GetInfo + GetData);
    QCOMPARE(w->unidentifiedXols().size(), 5);
}

// A controller registered over TCP is no object of the service: Edit and
// Delete offer nothing for it and send nothing.
void TestXolLegacy::registeredControllerCannotBeEditedOrDeleted()
{
    initMain();
    auto controller = connectController();
    QCOMPARE(receive(*controller, 4), GetInfo + GetData);
    controller->write(::infoFrame(12, 12, "Pump"));
    QTRY_VERIFY(listed(12, 12));
    GatewayDesc *desc = listed(12, 12);
    w->form()->treeWidget->setCurrentItem(desc->item);

    std::unique_ptr<QMenu> menu(w->buildContextMenu(desc->item));
    QVERIFY(menu);
    QVERIFY(!menu->actions().contains(w->form()->actionEdit));
    QVERIFY(!menu->actions().contains(w->form()->actionDelete));

    const int pending = w->listObjRest.size();
    w->removeDevice();
    w->configureDevice();
    QCOMPARE(w->listObjRest.size(), pending);
    QVERIFY(w->descriptors().contains(desc));
    QVERIFY(!w->form()->actionDelete->isEnabled());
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
    QCOMPARE(page->labelName->text(), QStringLiteral("Tower"));
    QCOMPARE(page->lineEditSt1->text(), QStringLiteral("Alarm"));
    QCOMPARE(page->tabWidget()->count(), 1);
}

QTEST_MAIN(TestXolLegacy)
#include "tst_xollegacy.moc"
