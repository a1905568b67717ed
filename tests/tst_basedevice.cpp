/*
 * Drives one device page through connection results, a request time-out and user actions, and
 * checks the state and signals that follow. For each test init() builds a new page on a small tree
 * of descriptors. Signals are written into the same call list as the page's own operations, so a
 * test can compare the order of both. URLs the page wants to open end up in a list through a hook,
 * which cleanup() takes out again.
 */
#include "devicetestpage.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "urlopener.h"

#include <QTimer>
#include <QtTest>
#include <memory>

class TestBaseDevice : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void lossCounting_data();
    void lossCounting();
    void lossRaisesTheLostEvent();
    void restoreClearsStatusButNotAlarmWord();
    void presetCountMakesTheLossImmediate();
    void timeOutCountsBeforeItsHook();
    void clearWaitReplyNeedsAnAddress_data();
    void clearWaitReplyNeedsAnAddress();
    void webInterfaceUrl_data();
    void webInterfaceUrl();
    void acknowledgeEmitsStopAlarm();
    void toggleDetachedShowsAndHidesTheWindow();
    void closingTheWindowReattaches();
    void toolIconSizeTakesTheNearestEnd();

private:
    void record(DeviceTestPage *p);

    GatewayDesc folder;
    GatewayDesc root;
    GatewayDesc dev;
    // Declared after the descriptors and so destroyed before them, as the page is built on a
    // pointer to dev.
    std::unique_ptr<DeviceTestPage> page;
    QList<QUrl> opened;
};

void TestBaseDevice::init()
{
    root.name = QStringLiteral("Root");
    folder.name = QStringLiteral("Site");
    folder.parent = &root;
    dev.name = QStringLiteral("Dev");
    dev.type = DeviceTypeXol3;
    dev.parent = &folder;
    // Set anew for each test, since the address tests overwrite it and the descriptors outlive a
    // single test.
    dev.ip = QHostAddress(QStringLiteral("10.0.0.1"));
    page = std::make_unique<DeviceTestPage>(&dev);
    record(page.get());
    opened.clear();
    // Returning true without opening anything keeps a browser from starting during the tests.
    UrlOpener::setHook([this](const QUrl &url) {
        opened << url;
        return true;
    });
}

void TestBaseDevice::cleanup()
{
    // The hook captures this test object and is not tied to its lifetime, so it must not stay
    // installed.
    UrlOpener::setHook({});
    page.reset();
}

// Signals go into the page's call record, so that their order against the
// page operations shows.
void TestBaseDevice::record(DeviceTestPage *p)
{
    // The page is its own context object, so the connections end with it. Sender and receiver
    // share a thread, so each entry is made during the emit, in true order.
    connect(p, &BaseDevice::enableAlarm, p, [p](GatewayDesc *) { p->calls << QStringLiteral("enableAlarm"); });
    connect(p, &BaseDevice::ntAlarm, p, [p](GatewayDesc *) { p->calls << QStringLiteral("ntAlarm"); });
    connect(p, &BaseDevice::msgToMain, p, [p](GatewayDesc *) { p->calls << QStringLiteral("msgToMain"); });
}

void TestBaseDevice::lossCounting_data()
{
    // Results in order: F a failure, S a success.
    QTest::addColumn<int>("threshold");
    // Each letter becomes one setConnectionFailed() call. With threshold 3, "FFSFF" counts 1, 2,
    // 0, 1, 2: the success starts the run again, so the loss is never declared.
    QTest::addColumn<QString>("results");
    QTest::addColumn<bool>("lost");
    QTest::addColumn<int>("lostCount");
    QTest::addColumn<int>("lostEvents");
    QTest::addColumn<int>("restoredEvents");

    QTest::newRow("two failures then success") << 3 << "FFS" << false << 0 << 0 << 0;
    QTest::newRow("third failure in a row") << 3 << "FFF" << true << 3 << 1 << 0;
    QTest::newRow("interrupted run") << 3 << "FFSFF" << false << 2 << 0 << 0;
    QTest::newRow("threshold one") << 1 << "F" << true << 1 << 1 << 0;
    // The count stops at the threshold: the fourth and fifth failures leave it at 3 and raise no
    // second event.
    QTest::newRow("failures while lost change nothing") << 3 << "FFFFF" << true << 3 << 1 << 0;
    QTest::newRow("restored") << 3 << "FFFS" << false << 0 << 1 << 1;
    QTest::newRow("success while connected") << 3 << "SS" << false << 0 << 0 << 0;
    // A restore arms the detection again. With threshold 2 the first FF is one loss, S the
    // restore, and the second FF another loss.
    QTest::newRow("lost again after restore") << 2 << "FFSFF" << true << 2 << 2 << 1;
}

void TestBaseDevice::lossCounting()
{
    QFETCH(int, threshold);
    QFETCH(QString, results);
    QFETCH(bool, lost);
    QFETCH(int, lostCount);
    QFETCH(int, lostEvents);
    QFETCH(int, restoredEvents);

    page->KP = threshold;
    for (const QChar c : results)
        page->setConnectionFailed(c == QLatin1Char('F'));

    QCOMPARE(page->lostConn, lost);
    QCOMPARE(page->isLostConnection(), lost);
    QCOMPARE(page->lostCount, lostCount);
    QCOMPARE(page->count(QStringLiteral("enableAlarm")), lostEvents);
    QCOMPARE(page->count(QStringLiteral("connectionLost")), lostEvents);
    QCOMPARE(page->count(QStringLiteral("ntAlarm")), restoredEvents);
    // A loss and a restore both notify the main window, so the last row expects 2 + 1 = 3
    // messages.
    QCOMPARE(page->count(QStringLiteral("msgToMain")), lostEvents + restoredEvents);
    // A result of either kind ends the wait for a reply, which is on in a new page.
    QCOMPARE(page->waitReply, false);
}

void TestBaseDevice::lossRaisesTheLostEvent()
{
    QList<GatewayDesc *> alarmed;
    connect(page.get(), &BaseDevice::enableAlarm, this, [&alarmed](GatewayDesc *d) { alarmed << d; });
    // The threshold is left at the page's default here, which the checks show to be three: two
    // failures leave no trace and the third does everything at once.
    page->setConnectionFailed(true);
    page->setConnectionFailed(true);
    QVERIFY(page->calls.isEmpty());
    page->setConnectionFailed(true);

    // The order is part of the check: the page's own hook and the log entry come before the
    // signals, so receivers find the event already recorded.
    QCOMPARE(page->calls, (QStringList{QStringLiteral("connectionLost"), QStringLiteral("logEvent"),
                                       QStringLiteral("msgToMain"), QStringLiteral("enableAlarm")}));
    QCOMPARE(alarmed, QList<GatewayDesc *>{&dev});
    QCOMPARE(page->statusFlags, quint32(DeviceFlagConnectionLost));
    QCOMPARE(page->alarmFlags, quint32(DeviceFlagConnectionLost));
    QCOMPARE(page->eventCode, int(DeviceEventConnectionLost));
    QCOMPARE(page->eventParam, 0xFFFF);
    QVERIFY(page->eventTime.isValid());
    // Stamp: short date, blank, hh:mm:ss, blank; then the text with its own blank.
    const QRegularExpression stamp(QStringLiteral("^\\S.* \\d\\d:\\d\\d:\\d\\d  - Connection to device lost$"));
    // The date part is matched loosely because its form depends on the locale. On failure the
    // actual text is printed.
    QVERIFY2(stamp.match(page->eventText).hasMatch(), qPrintable(page->eventText));
}

void TestBaseDevice::restoreClearsStatusButNotAlarmWord()
{
    page->KP = 1;
    page->setConnectionFailed(true);
    // Drops the entries of the loss, so that the list below holds the restore alone.
    page->calls.clear();
    page->setConnectionFailed(false);

    QCOMPARE(page->calls, (QStringList{QStringLiteral("logEvent"), QStringLiteral("msgToMain"),
                                       QStringLiteral("ntAlarm")}));
    // The two words part here: the status word follows the present state, while the alarm word
    // remembers the loss until clearAlarmFlags() is called.
    QCOMPARE(page->statusFlags, 0u);
    QCOMPARE(page->alarmFlags, quint32(DeviceFlagConnectionLost));
    QCOMPARE(page->restoredMark, quint8(3));
    QCOMPARE(page->eventCode, int(DeviceEventConnectionRestored));
    QCOMPARE(page->eventParam, 0xFFFF);
    QVERIFY(page->eventText.endsWith(QLatin1String("  - Connection to device restored")));
    page->clearAlarmFlags();
    QCOMPARE(page->getAlarmFlags(), 0);
}

void TestBaseDevice::presetCountMakesTheLossImmediate()
{
    // A count that already stands at the limit makes a single failure enough, where a new page
    // would need three.
    page->lostCount = page->KP;
    page->setConnectionFailed(true);
    QVERIFY(page->lostConn);
    QCOMPARE(page->count(QStringLiteral("enableAlarm")), 1);
}

void TestBaseDevice::timeOutCountsBeforeItsHook()
{
    page->KP = 1;
    page->rq_id = 17;
    // A zero interval fires on the next pass of the event loop, which QTRY_COMPARE keeps running
    // until the hook has been recorded.
    page->requestTimer()->start(0);
    QTRY_COMPARE(page->count(QStringLiteral("requestTimedOut")), 1);

    QCOMPARE(page->calls.indexOf(QStringLiteral("enableAlarm")) < page->calls.indexOf(QStringLiteral("requestTimedOut")),
             true);
    // indexOf() gives -1 for a missing entry, which would pass the "less than" check above; this
    // line rules that out.
    QVERIFY(page->calls.contains(QStringLiteral("enableAlarm")));
    QVERIFY(!page->requestTimer()->isActive());
    // The request id was set to a non-zero value beforehand, so the zero shows that the time-out
    // dropped the pending request.
    QCOMPARE(page->rq_id, 0);
    QCOMPARE(page->waitReply, false);
}

void TestBaseDevice::clearWaitReplyNeedsAnAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("waitAfter");
    QTest::newRow("address") << "10.0.0.1" << false;
    // With a null address the call has no effect and the page goes on waiting.
    QTest::newRow("null address") << QString() << true;
}

void TestBaseDevice::clearWaitReplyNeedsAnAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, waitAfter);
    dev.ip = address.isEmpty() ? QHostAddress() : QHostAddress(address);
    QCOMPARE(page->waitReply, true);
    page->clearWaitReply();
    QCOMPARE(page->waitReply, waitAfter);
}

void TestBaseDevice::webInterfaceUrl_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("url");
    QTest::newRow("IPv4") << "10.0.0.1" << "http://10.0.0.1/";
    // IPv6 addresses need square brackets in a URL, because their colons would otherwise read as
    // the start of a port number.
    QTest::newRow("IPv6 loopback") << "::1" << "http://[::1]/";
    QTest::newRow("IPv6") << "2001:db8::5" << "http://[2001:db8::5]/";
    QTest::newRow("null address") << QString() << QString();
}

void TestBaseDevice::webInterfaceUrl()
{
    QFETCH(QString, address);
    QFETCH(QString, url);
    dev.ip = address.isEmpty() ? QHostAddress() : QHostAddress(address);
    page->on_formOpenWeb();
    // For a null address success means that nothing was opened, so the checks on the first entry
    // are skipped.
    if (url.isEmpty()) {
        QVERIFY(opened.isEmpty());
        return;
    }
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().toString(), url);
}

void TestBaseDevice::acknowledgeEmitsStopAlarm()
{
    QList<GatewayDesc *> stopped;
    connect(page.get(), &BaseDevice::stpAlarm, this, [&stopped](GatewayDesc *d) { stopped << d; });
    page->on_acknowledgeClicked();
    QCOMPARE(stopped, QList<GatewayDesc *>{&dev});
}

void TestBaseDevice::toggleDetachedShowsAndHidesTheWindow()
{
    page->title = getLongName(&dev);
    page->toggleDetached();
    QVERIFY(page->isVisible());
    // The long name joins folder and device and leaves the top of the tree out: "Root" does not
    // appear.
    QCOMPARE(page->windowTitle(), QStringLiteral("Site\\Dev : 10.0.0.1"));

    page->move(120, 90);
    // Read back instead of assuming 120, 90, since the window system may place the window
    // differently.
    const QPoint where = page->pos();
    page->toggleDetached();
    QVERIFY(!page->isVisible());
    QCOMPARE(page->savedPos, where);

    // Moved while hidden, so that the last check can pass only if showing the window brings back
    // the saved position.
    page->move(0, 0);
    page->toggleDetached();
    QVERIFY(page->isVisible());
    QCOMPARE(page->pos(), where);
}

void TestBaseDevice::closingTheWindowReattaches()
{
    // The flag is set directly, which tests the close path without going through toggleDetached().
    // Closing has to save the position, clear the flag and stop requests once.
    page->detached = true;
    page->show();
    page->move(50, 60);
    const QPoint where = page->pos();
    page->close();
    QVERIFY(!page->detached);
    QCOMPARE(page->savedPos, where);
    QCOMPARE(page->count(QStringLiteral("stopRequests")), 1);
}

void TestBaseDevice::toolIconSizeTakesTheNearestEnd()
{
    QCOMPARE(BaseDevice::toolIconSize(0), 16);
    QCOMPARE(BaseDevice::toolIconSize(3), 24);
    QCOMPARE(BaseDevice::toolIconSize(5), 32);
    // Values outside the range take the result of the nearest end: -1 gives the 16 of index 0, and
    // 9 gives 32 like index 5.
    QCOMPARE(BaseDevice::toolIconSize(-1), 16);
    QCOMPARE(BaseDevice::toolIconSize(9), 32);
}

QTEST_MAIN(TestBaseDevice)
#include "tst_basedevice.moc"
#include "moc_devicetestpage.cpp"
