/*
 * Checks the fitting rule as plain rectangle arithmetic, then the installed filter on windows that
 * are really shown. initTestCase runs first: it installs the filter and stores the usable screen
 * area, which shownWindowsFitTheScreen uses to place windows and judge the result. A _data
 * function fills a table, and the test it is named after runs once per row. The arithmetic has its
 * own fixed screen, so its results do not depend on the machine.
 */
#include "screenfit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWidget>
#include <QtTest>

// Windows open fully visible on their screen: the pure fitting rule, and the
// application-wide filter on real windows (offscreen screen).
class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fittedFrame_data();
    void fittedFrame();
    void shownWindowsFitTheScreen_data();
    void shownWindowsFitTheScreen();
    void childWidgetsAreLeftAlone();
    void installedOnce();

private:
    QRect available;
};

void TestScreenFit::initTestCase()
{
    installScreenFit();
    available = QGuiApplication::primaryScreen()->availableGeometry();
    // A failure here makes Qt Test skip the test functions, so none runs on a screen smaller than
    // the 400 x 300 windows used below.
    QVERIFY(available.width() >= 400 && available.height() >= 300);
}

void TestScreenFit::fittedFrame_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QSize>("minimum");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QRect>("expected");
    // A 1400 x 900 screen with a 24 px panel at the top.
    const QRect screen(0, 24, 1400, 876);
    QTest::newRow("fits") << QRect(100, 100, 922, 680) << QSize() << true << QRect(100, 100, 922, 680);
    // The screen ends at y = 24 + 876 = 900, so a 680 high frame moves up to 900 - 680 = 220; the
    // next row likewise gives x = 1400 - 922 = 478.
    QTest::newRow("partly below") << QRect(100, 400, 922, 680) << QSize() << true << QRect(100, 220, 922, 680);
    QTest::newRow("partly right") << QRect(900, 100, 922, 680) << QSize() << true << QRect(478, 100, 922, 680);
    QTest::newRow("above and left") << QRect(-50, 0, 922, 680) << QSize() << true << QRect(0, 24, 922, 680);
    QTest::newRow("taller than the screen")
        << QRect(100, 50, 1051, 1000) << QSize(300, 200) << true << QRect(100, 24, 1051, 876);
    QTest::newRow("wider than the screen")
        << QRect(10, 30, 1600, 500) << QSize() << true << QRect(0, 30, 1400, 500);
    // Shrinking stops at the minimum, so 1500 x 950 overhangs the right and bottom edges.
    QTest::newRow("minimum larger than the screen keeps the top left corner on it")
        << QRect(200, 200, 1500, 950) << QSize(1500, 950) << true << QRect(0, 24, 1500, 950);
    // The height is cut to 876, but y stays 0 although the screen starts at 24: with placed false
    // the position is not corrected.
    QTest::newRow("not yet placed: only the size")
        << QRect(0, 0, 1051, 1000) << QSize() << false << QRect(0, 0, 1051, 876);
    QTest::newRow("on another screen to the right")
        << QRect(1500, 100, 800, 600) << QSize() << true << QRect(600, 100, 800, 600);
}

void TestScreenFit::fittedFrame()
{
    QFETCH(QRect, frame);
    QFETCH(QSize, minimum);
    QFETCH(bool, placed);
    QFETCH(QRect, expected);
    // The leading :: picks the free function, which the test method of the same name hides. The
    // rectangle must match the screen in fittedFrame_data.
    QCOMPARE(::fittedFrame(frame, minimum, QRect(0, 24, 1400, 876), placed), expected);
    // Without a usable screen nothing changes.
    QCOMPARE(::fittedFrame(frame, minimum, QRect(), placed), frame);
}

void TestScreenFit::shownWindowsFitTheScreen_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("window larger than the screen") << false << QPoint(40, 60) << QSize(2000, 1500) << QSize();
    QTest::newRow("window partly off the screen") << false << QPoint(600, 500) << QSize(400, 300) << QSize();
    QTest::newRow("dialog larger than the screen") << true << QPoint(10, 10) << QSize(1200, 1100) << QSize(100, 100);
    QTest::newRow("window above the screen") << false << QPoint(-300, -200) << QSize(400, 300) << QSize();
}

void TestScreenFit::shownWindowsFitTheScreen()
{
    QFETCH(bool, dialog);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QFETCH(QSize, minimum);
    std::unique_ptr<QWidget> window(dialog ? new QDialog : new QWidget);
    if (minimum.isValid())
        window->setMinimumSize(minimum);
    window->resize(size);
    window->move(available.topLeft() + position);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY2(available.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
    // Hidden and shown again, it is fitted again.
    window->hide();
    // Only an 11 x 11 pixel corner would lie inside the area, so the second show has to move the
    // window back.
    window->move(available.bottomRight() - QPoint(10, 10));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(available.contains(window->frameGeometry()));
}

void TestScreenFit::childWidgetsAreLeftAlone()
{
    QWidget window;
    window.resize(300, 200);
    auto *child = new QWidget(&window);
    // Larger than its parent and partly outside it, so fitting the child like a window would
    // change this geometry.
    child->setGeometry(-100, -100, 3000, 3000);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(child->geometry(), QRect(-100, -100, 3000, 3000));
}

void TestScreenFit::installedOnce()
{
    // With the call in initTestCase this makes three installs, yet the application must hold a
    // single ScreenFit.
    installScreenFit();
    installScreenFit();
    QCOMPARE(qApp->findChildren<ScreenFit *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
