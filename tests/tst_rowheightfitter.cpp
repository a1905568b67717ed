// Fitting the rows of a table view to their contents as they come into
// view.

#include "rowheightfitter.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// `rows` rows of two columns; the rows in `tall` hold three lines.
void fill(QStandardItemModel *model, int rows, const QList<int> &tall)
{
    model->clear();
    model->setColumnCount(2);
    model->setRowCount(rows);
    for (int row = 0; row < rows; ++row) {
        model->setItem(row, 0, new QStandardItem(QStringLiteral("row %1").arg(row)));
        model->setItem(row, 1, new QStandardItem(tall.contains(row) ? QStringLiteral("a\nb\nc") : QStringLiteral("x")));
    }
}

// sizeHintForRow is protected in QTableView; the using declaration makes it public so that
// contentHeight can call it.
class View : public QTableView
{
public:
    using QTableView::sizeHintForRow;
};

// What measuring the row gives (as resizeRowsToContents does).
int contentHeight(View *view, int row)
{
    return qMax(view->sizeHintForRow(row), view->verticalHeader()->sectionSizeHint(row));
}

// Shows `view` at the given size, then gives it `model`.
bool showWith(QTableView *view, QAbstractItemModel *model, int width, int height)
{
    view->resize(width, height);
    view->show();
    if (!QTest::qWaitForWindowExposed(view))
        return false;
    // The model is set once the window is exposed, so the viewport already has its real size.
    // Callers pass the result to QVERIFY, which cannot be used in a function returning bool.
    view->setModel(model);
    return true;
}

} // namespace

class TestRowHeightFitter : public QObject
{
    Q_OBJECT
private slots:
    void tableInViewIsMeasuredWhole();
    void longTableMeasuresRowsComingIntoView();
    void hiddenTableMeasuresWhenShown();
};

void TestRowHeightFitter::tableInViewIsMeasuredWhole()
{
    QStandardItemModel model;
    fill(&model, 6, {2, 5});
    QTableView view;
    QVERIFY(showWith(&view, &model, 400, 400));
    RowHeightFitter fitter(&view);
    fitter.refit();

    // A second view of the same model, sized by Qt, supplies the expected heights whatever the
    // font or style.
    QTableView reference;
    QVERIFY(showWith(&reference, &model, 400, 400));
    reference.resizeRowsToContents();
    for (int row = 0; row < 6; ++row) {
        QVERIFY(fitter.isMeasured(row));
        QCOMPARE(view.rowHeight(row), reference.rowHeight(row));
    }
    QVERIFY(view.rowHeight(2) > view.rowHeight(1));
}

void TestRowHeightFitter::longTableMeasuresRowsComingIntoView()
{
    QStandardItemModel model;
    fill(&model, 3000, {0, 2500});
    View view;
    QVERIFY(showWith(&view, &model, 400, 300));
    auto *fitter = new RowHeightFitter(&view);
    fitter->refit();

    // Viewport coordinates start at 0, so height - 1 is the lowest visible pixel. visualIndexAt
    // gives -1 when no row is there, which would leave the loop below empty; the check on last
    // rules that out.
    const int last = view.verticalHeader()->visualIndexAt(view.viewport()->height() - 1);
    QVERIFY(last > 3);
    for (int row = 0; row <= last; ++row) {
        QVERIFY(fitter->isMeasured(row));
        QCOMPARE(view.rowHeight(row), contentHeight(&view, row));
    }
    QVERIFY(view.rowHeight(0) > view.rowHeight(1));
    // The rows not seen take the height of most rows seen.
    QVERIFY(!fitter->isMeasured(2500));
    // Row 2500 holds three lines, yet until it is seen it stands at the height of the one-line row
    // 1.
    QCOMPARE(view.rowHeight(2500), view.rowHeight(1));
    QCOMPARE(view.rowHeight(2999), view.rowHeight(1));

    view.scrollTo(model.index(2500, 0), QAbstractItemView::PositionAtTop);
    // Neither a refit call nor an event loop run comes between scrolling and this check, so the
    // row must be measured within scrollTo itself.
    QVERIFY(fitter->isMeasured(2500));
    QCOMPARE(view.rowHeight(2500), contentHeight(&view, 2500));
    QVERIFY(view.rowHeight(2500) > view.rowHeight(2501));
    QVERIFY(fitter->isMeasured(2501));

    // A higher viewport measures the rows it brings in.
    view.scrollToTop();
    view.resize(400, 600);
    // QTRY_VERIFY runs the event loop and evaluates the whole expression again, so the last row is
    // looked up anew as the resize takes effect.
    QTRY_VERIFY(fitter->isMeasured(view.verticalHeader()->visualIndexAt(view.viewport()->height() - 1)));

    // Fewer rows: the marks start over.
    model.removeRows(10, model.rowCount() - 10);
    // Rows 0 to 9 remain of 3000, so row 10 is past the end and must read as not measured.
    fitter->refit();
    QVERIFY(fitter->isMeasured(9));
    QVERIFY(!fitter->isMeasured(10));
    model.removeRows(0, model.rowCount());
    fitter->refit();
    QVERIFY(!fitter->isMeasured(0));
}

void TestRowHeightFitter::hiddenTableMeasuresWhenShown()
{
    QStandardItemModel model;
    fill(&model, 500, {300});
    QTableView view;
    view.resize(400, 300);
    view.setModel(&model);
    RowHeightFitter fitter(&view);
    // Called while hidden and not repeated after show(): the fitter has to catch up by itself,
    // hence the retries in the loop below.
    fitter.refit();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int last = view.verticalHeader()->visualIndexAt(view.viewport()->height() - 1);
    QVERIFY(last > 3);
    for (int row = 0; row <= last; ++row)
        QTRY_VERIFY(fitter.isMeasured(row));
    QVERIFY(!fitter.isMeasured(300));
}

QTEST_MAIN(TestRowHeightFitter)
#include "tst_rowheightfitter.moc"
