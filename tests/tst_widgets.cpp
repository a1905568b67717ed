/*
 * Tests small widgets and helpers one by one, by sending them keys, clicks or calls and comparing
 * signals, item order, texts or rendered pixels. Expected looks mostly come from a plain Qt widget
 * set up in the same way and rendered beside the tested one, while repaints are counted by an
 * event filter. Data-driven tests come in pairs: the slot ending in _data declares columns and
 * rows, and the slot of the same name fetches them once per row. Keyboard and mouse tests need the
 * widget shown and focused first. Blink tests mostly fire the blink timer by hand, so their
 * sequences do not depend on real time.
 */
#include "errorboxes.h"
#include "indicator.h"
#include "mtreewidget.h"
#include "multiplefilterproxymodel.h"
#include "mytablewidget.h"
#include "mytableview.h"
#include "noticebar.h"
#include "servicetext.h"
#include "sortableitems.h"
#include "tabbaralert.h"
#include "tabwidgetalert.h"

#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>
#include <memory>

using ColumnFilters = QList<QPair<int, QString>>;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Counting starts here, so paints from the first exposure are left out when the counter is
    // made after it. Qt drops the filter by itself when the counter is destroyed.
    explicit PaintCounter(QWidget *watched)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

struct KeyRecord {
    int key = 0;
    // Also what row() returns for an invalid index.
    int row = -1;
};

// Records (key, row of the index) of every sgnKeyPressed.
template<typename Table>
QList<KeyRecord> *recordKeys(Table *table)
{
    // On the heap because the connected lambda outlives this function. The list is deleted with
    // the table, so the pointer must not be used once the table is gone.
    auto *records = new QList<KeyRecord>;
    QObject::connect(table, &Table::sgnKeyPressed, table,
                     [records](QKeyEvent *event, QModelIndex index) {
                         // Only plain numbers are kept, because the key event is gone once its
                         // delivery ends.
                         records->append({event->key(), index.row()});
                     });
    QObject::connect(table, &QObject::destroyed, [records] { delete records; });
    return records;
}

// Each text names its place: row 2, column 1 holds "r2c1". The model owns the items.
void fillModel(QStandardItemModel *model, int rows, int cols)
{
    model->setRowCount(rows);
    model->setColumnCount(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            model->setItem(r, c, new QStandardItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
}

void fillTable(QTableWidget *table, int rows, int cols)
{
    table->setRowCount(rows);
    table->setColumnCount(cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("r%1c%2").arg(r).arg(c)));
}

void showAndFocus(QWidget *widget)
{
    widget->resize(400, 300);
    widget->show();
    // Activation and focus need a window that is really on screen, hence the wait before them. A
    // failure here returns from this helper only, and the calling test goes on.
    QVERIFY(QTest::qWaitForWindowExposed(widget));
    widget->activateWindow();
    widget->setFocus();
}

// Also works on a widget that was never shown, since grab() paints it on demand. The fixed format
// lets two images be compared directly. Image pixels match widget coordinates only at a device
// pixel ratio of 1.
QImage render(QWidget *widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

Q_DECLARE_METATYPE(QMouseEvent *)

class TestWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // QSignalSpy stores signal arguments by their meta-type, so the pointer type has to be
        // registered before a spy meets it. initTestCase runs before the first test.
        qRegisterMetaType<QMouseEvent *>();
    }

    // ---------------------------------------------------------- Indicator
    void indicatorPaintsItsColourWithGreyOutline()
    {
        Indicator lamp;
        // At this size the pixel (10, 7) is the centre of the lamp and (0, 7) lies on its left
        // edge.
        lamp.resize(20, 14);
        QCOMPARE(lamp.color(), QColor(Qt::white));
        QImage image = render(&lamp);
        QCOMPARE(QColor(image.pixel(10, 7)), QColor(Qt::white));

        lamp.setColor(QColor(0, 170, 0));
        image = render(&lamp);
        QCOMPARE(QColor(image.pixel(10, 7)), QColor(0, 170, 0));
        // The outline runs along the widget's edge in dark grey.
        const QColor edge(image.pixel(0, 7));
        QVERIFY2(edge != QColor(0, 170, 0), qPrintable(edge.name()));
        // Grey means that red and blue are close; the exact shade is left open. The fill colour
        // would pass this check too, with 0 for both, so the comparison above has to rule it out
        // first.
        QVERIFY(qAbs(edge.red() - edge.blue()) < 60);
    }

    void indicatorRepaintsOnlyOnChange()
    {
        QWidget page;
        auto *layout = new QHBoxLayout(&page);
        // Both lamps sit in one window, so they are repainted in the same cycles.
        auto *lamp = new Indicator;
        auto *sentinel = new Indicator;
        layout->addWidget(lamp);
        layout->addWidget(sentinel);
        page.resize(200, 40);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        PaintCounter lampPaints(lamp);
        PaintCounter sentinelPaints(sentinel);

        // Same colour (white, however it is spelt): nothing scheduled. The
        // sentinel's repaint proves a paint cycle has run in between.
        lamp->setColor(Qt::white);
        lamp->setColor(QColor(255, 255, 255));
        sentinel->setColor(Qt::red);
        QTRY_COMPARE(sentinelPaints.count, 1);
        QCOMPARE(lampPaints.count, 0);

        // Several changes before the next cycle: one repaint, last colour.
        lamp->setColor(Qt::red);
        lamp->setColor(Qt::blue);
        lamp->setColor(Qt::green);
        QTRY_COMPARE(lampPaints.count, 1);
        // The sentinel needs a colour it does not have yet, or it would not repaint either: it
        // goes red, blue, then yellow.
        sentinel->setColor(Qt::blue);
        QTRY_COMPARE(sentinelPaints.count, 2);
        QCOMPARE(lampPaints.count, 1);
        QCOMPARE(lamp->color(), QColor(Qt::green));

        // A status reply that repeats the colours changes nothing.
        lamp->setColor(Qt::green);
        sentinel->setColor(Qt::yellow);
        QTRY_COMPARE(sentinelPaints.count, 3);
        QCOMPARE(lampPaints.count, 1);
    }

    // -------------------------------------------------------- myTableView
    void tableViewKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<bool>("emits");
        // Checked along with the row, so that a key that only moves sideways is told apart from
        // one that does nothing.
        QTest::addColumn<int>("expectedColumn");
        // The view starts on row 2 of 5, column 0.
        QTest::newRow("Tab moves down silently") << int(Qt::Key_Tab) << 3 << false << 0;
        QTest::newRow("Backtab moves up silently") << int(Qt::Key_Backtab) << 1 << false << 0;
        QTest::newRow("Down emits the new row") << int(Qt::Key_Down) << 3 << true << 0;
        QTest::newRow("Up emits the new row") << int(Qt::Key_Up) << 1 << true << 0;
        QTest::newRow("Escape emits unchanged") << int(Qt::Key_Escape) << 2 << true << 0;
        QTest::newRow("Return emits") << int(Qt::Key_Return) << 2 << true << 0;
        QTest::newRow("keypad Enter emits") << int(Qt::Key_Enter) << 2 << true << 0;
        QTest::newRow("Right is only navigation") << int(Qt::Key_Right) << 2 << false << 1;
        QTest::newRow("Delete is ignored") << int(Qt::Key_Delete) << 2 << false << 0;
    }

    void tableViewKeys()
    {
        QFETCH(int, key);
        QFETCH(int, expectedRow);
        QFETCH(bool, emits);
        QFETCH(int, expectedColumn);

        QStandardItemModel model;
        fillModel(&model, 5, 3);
        myTableView view;
        view.setModel(&model);
        showAndFocus(&view);
        // Row 2 has a row above and below it, and column 0 has a neighbour on the right, so each
        // navigation key in the data has somewhere to go.
        view.setCurrentIndex(model.index(2, 0));
        QList<KeyRecord> *records = recordKeys(&view);

        QTest::keyClick(&view, Qt::Key(key));

        QCOMPARE(view.currentIndex().row(), expectedRow);
        QCOMPARE(view.currentIndex().column(), expectedColumn);
        QCOMPARE(records->size(), emits ? 1 : 0);
        // Silent keys leave the list empty, and first() needs an element.
        if (emits) {
            QCOMPARE(records->first().key, key);
            QCOMPARE(records->first().row, expectedRow);   // index after the move
        }
    }

    void tableViewTabAtLastRowStays()
    {
        QStandardItemModel model;
        fillModel(&model, 3, 2);
        myTableView view;
        view.setModel(&model);
        showAndFocus(&view);
        // The last cell of the table, where an ordinary table view would let Tab wrap round to the
        // first cell. Here the current cell has to stay.
        view.setCurrentIndex(model.index(2, 1));
        QTest::keyClick(&view, Qt::Key_Tab);
        QCOMPARE(view.currentIndex(), model.index(2, 1));
        QVERIFY(view.hasFocus());   // Tab did not leave the table
    }

    // ------------------------------------------------------ MyTableWidget
    void tableWidgetKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expectedRow");
        QTest::addColumn<bool>("emits");
        // The test starts on row 1. Unlike myTableView, this table reports Insert and Delete, and
        // it stays silent on Escape and Down.
        QTest::newRow("Return") << int(Qt::Key_Return) << 1 << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << 1 << true;
        QTest::newRow("Insert") << int(Qt::Key_Insert) << 1 << true;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 1 << true;
        QTest::newRow("Escape goes to the table") << int(Qt::Key_Escape) << 1 << false;
        QTest::newRow("Down goes to the table") << int(Qt::Key_Down) << 2 << false;
        QTest::newRow("Tab moves down") << int(Qt::Key_Tab) << 2 << false;
        QTest::newRow("Backtab moves up") << int(Qt::Key_Backtab) << 0 << false;
    }

    void tableWidgetKeys()
    {
        QFETCH(int, key);
        QFETCH(int, expectedRow);
        QFETCH(bool, emits);

        MyTableWidget table;
        fillTable(&table, 4, 3);
        // Every key-driven way into a cell editor is open.
        table.setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                              | QAbstractItemView::DoubleClicked);
        showAndFocus(&table);
        table.setCurrentCell(1, 1);
        QList<KeyRecord> *records = recordKeys(&table);
        // The base class emits activated when it handles Return or Enter itself on some platforms,
        // so a count of 0 shows that the key was not passed on.
        QSignalSpy activated(&table, &QAbstractItemView::activated);

        QTest::keyClick(&table, Qt::Key(key));

        QCOMPARE(table.currentRow(), expectedRow);
        QCOMPARE(records->size(), emits ? 1 : 0);
        if (emits) {
            QCOMPARE(records->first().key, key);
            QCOMPARE(records->first().row, 1);
            // The table itself did not act on the key: no editor, no activation.
            QCOMPARE(activated.count(), 0);
            // findChild searches all levels, so it would also find an editor placed inside the
            // viewport.
            QVERIFY(!table.findChild<QLineEdit *>());
        }
    }

    void treeTellsTheRowsTheMouseChose_data()
    {
        QTest::addColumn<int>("pressRow");     // -1: empty space below the rows
        QTest::addColumn<int>("releaseRow");   // the mouse is moved there with the button held
        QTest::addColumn<QList<int>>("told");  // the rows reported, in order
        // The row that is current at the end. Row 0 is made current by the program before the
        // mouse is used.
        QTest::addColumn<int>("current");
        // Reported once: the press makes the row current, and the release on the same row adds
        // nothing.
        QTest::newRow("press and release on another row") << 2 << 2 << QList<int>{2} << 2;
        QTest::newRow("press and release on the current row") << 0 << 0 << QList<int>{} << 0;
        // The press makes row 1 current at once and the drag then moves on to row 2, so both are
        // told in that order.
        QTest::newRow("drag from one row to another") << 1 << 2 << QList<int>{1, 2} << 2;
        QTest::newRow("drag from the current row to another") << 0 << 1 << QList<int>{1} << 1;
        // Nothing is told and row 0 stays current: a press beside the rows does not clear the
        // current item.
        QTest::newRow("press on empty space") << -1 << -1 << QList<int>{} << 0;
    }

    // The tree reports each row the operator makes current with the mouse:
    // the row pressed on, and the row a drag with the button held ends on.
    // The row the program makes current is not reported.
    void treeTellsTheRowsTheMouseChose()
    {
        QFETCH(int, pressRow);
        QFETCH(int, releaseRow);
        QFETCH(QList<int>, told);
        QFETCH(int, current);
        MTreeWidget tree;
        tree.setSelectionMode(QAbstractItemView::SingleSelection);
        // With dragging enabled, a move with the button held could start a drag and drop instead
        // of making another row current.
        tree.setDragDropMode(QAbstractItemView::NoDragDrop);
        tree.setHeaderHidden(true);
        for (int i = 0; i < 4; ++i)
            new QTreeWidgetItem(&tree, QStringList{QStringLiteral("row %1").arg(i)});
        showAndFocus(&tree);
        QList<int> rows;
        connect(&tree, &MTreeWidget::currentChosen, &tree,
                [&](QTreeWidgetItem *row) { rows << tree.indexOfTopLevelItem(row); });
        // Done with the connection already in place, so the empty list below proves that a change
        // made by the program is silent.
        tree.setCurrentItem(tree.topLevelItem(0));
        QVERIFY(rows.isEmpty());

        // Window coordinates of a row, or of the space below the last one.
        const auto at = [&tree](int row) {
            const QRect last = tree.visualItemRect(tree.topLevelItem(tree.topLevelItemCount() - 1));
            // The empty spot lies two row heights below the last row: if that row ends at y = 79
            // and is 20 high, the point is at y = 119.
            const QPoint inView = row < 0 ? QPoint(last.center().x(), last.bottom() + 2 * last.height())
                                          : tree.visualItemRect(tree.topLevelItem(row)).center();
            // Item rectangles are in viewport coordinates. The tree is a top-level window, so its
            // own coordinates are those of the window the events go to.
            return tree.viewport()->mapTo(&tree, inView);
        };
        // Events are sent to the window, and Qt picks the widget under the mouse and keeps track
        // of the held button. The handle exists only after the tree was shown.
        QWindow *window = tree.windowHandle();
        QVERIFY(window);
        // Makes sure the spot meant to be empty really has no item; otherwise the empty-space row
        // would test a normal click.
        QVERIFY(!tree.itemAt(tree.viewport()->mapFrom(&tree, at(-1))));
        QTest::mousePress(window, Qt::LeftButton, {}, at(pressRow));
        if (releaseRow != pressRow)
            QTest::mouseMove(window, at(releaseRow));   // the button held
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(releaseRow));

        QCOMPARE(rows, told);
        QCOMPARE(tree.indexOfTopLevelItem(tree.currentItem()), current);
    }

    void tableWidgetRightClickEmitsOnRelease()
    {
        MyTableWidget table;
        fillTable(&table, 4, 3);
        showAndFocus(&table);
        QSignalSpy spy(&table, &MyTableWidget::sgnMousePressed);
        // The rectangle is in viewport coordinates, and item views take their mouse events on the
        // viewport, so the clicks below go there and not to the table.
        const QPoint cell = table.visualItemRect(table.item(2, 1)).center();

        QTest::mousePress(table.viewport(), Qt::RightButton, Qt::NoModifier, cell);
        QCOMPARE(spy.count(), 0);
        QTest::mouseRelease(table.viewport(), Qt::RightButton, Qt::NoModifier, cell);
        // The signal comes with the release, whatever its name suggests; the press before it left
        // the count at 0.
        QCOMPARE(spy.count(), 1);

        // A left click neither emits.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(table.currentRow(), 2);
    }

    void tableWidgetMiddleClickIsIgnored()
    {
        MyTableWidget table;
        fillTable(&table, 4, 3);
        showAndFocus(&table);
        // Gives the table a current and selected cell that the middle click could disturb.
        table.setCurrentCell(0, 0);
        QSignalSpy spy(&table, &MyTableWidget::sgnMousePressed);
        QSignalSpy pressed(&table, &QAbstractItemView::pressed);
        const QPoint cell = table.visualItemRect(table.item(3, 2)).center();

        QTest::mouseClick(table.viewport(), Qt::MiddleButton, Qt::NoModifier, cell);

        QCOMPARE(spy.count(), 0);
        // The base class would emit pressed if it saw the click, so 0 means the event was held
        // back before it.
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(table.currentRow(), 0);
        QCOMPARE(table.selectedItems(), QList<QTableWidgetItem *>() << table.item(0, 0));
    }

    // ------------------------------------------------------ sortable items
    void numberItemsSortAsNumbers()
    {
        QTableWidget table(0, 1);
        // The last number but one does not fit in 32 bits, so the sort has to work with a wider
        // type. As plain text, "10" would come before "2".
        const QStringList texts{QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("abc"),
                                QStringLiteral("-5"), QStringLiteral("380441234567"),
                                QStringLiteral("")};
        table.setRowCount(texts.size());
        for (int i = 0; i < texts.size(); ++i)
            table.setItem(i, 0, new numberTableWidgetItem(texts[i]));

        table.sortItems(0, Qt::AscendingOrder);
        QStringList order;
        for (int i = 0; i < table.rowCount(); ++i)
            order << table.item(i, 0)->text();
        // "abc" and "" count as 0; their relative order is the sort's.
        QCOMPARE(order.first(), QStringLiteral("-5"));
        // Position 0 is -5, and positions 1 and 2 hold the two texts that count as 0, so the fixed
        // order starts at 3.
        QCOMPARE(order.mid(3), (QStringList{QStringLiteral("2"), QStringLiteral("10"),
                                            QStringLiteral("380441234567")}));

        table.sortItems(0, Qt::DescendingOrder);
        QCOMPARE(table.item(0, 0)->text(), QStringLiteral("380441234567"));
        QCOMPARE(table.item(1, 0)->text(), QStringLiteral("10"));
        QCOMPARE(table.item(2, 0)->text(), QStringLiteral("2"));
        // Descending order is the long number, 10, 2, the two zeros, then -5 in the last row.
        QCOMPARE(table.item(5, 0)->text(), QStringLiteral("-5"));

        // A changed text sorts by its new number.
        table.item(5, 0)->setText(QStringLiteral("11"));
        table.sortItems(0, Qt::DescendingOrder);
        QCOMPARE(table.item(1, 0)->text(), QStringLiteral("11"));
        // The same change through the edit role, the way a cell editor commits its text: the sort
        // has to follow this path as well as setText.
        table.item(1, 0)->setData(Qt::EditRole, QStringLiteral("1"));
        table.sortItems(0, Qt::AscendingOrder);
        QCOMPARE(table.item(2, 0)->text(), QStringLiteral("1"));     // after the two that count as 0
    }

    void boolItemsSortByCheckState()
    {
        QTableWidget table(3, 1);
        const Qt::CheckState states[] = {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked};
        for (int i = 0; i < 3; ++i) {
            // The texts end in 9, 8 and 7, so sorting by text would put the partially checked item
            // first. The expected order can only come from the check state.
            auto *item = new boolTableWidgetItem(QStringLiteral("10.0.0.%1").arg(9 - i));
            item->setCheckState(states[i]);
            table.setItem(i, 0, item);
        }
        table.sortItems(0, Qt::AscendingOrder);
        QCOMPARE(table.item(0, 0)->checkState(), Qt::Unchecked);
        QCOMPARE(table.item(1, 0)->checkState(), Qt::PartiallyChecked);
        QCOMPARE(table.item(2, 0)->checkState(), Qt::Checked);
        table.sortItems(0, Qt::DescendingOrder);
        QCOMPARE(table.item(0, 0)->checkState(), Qt::Checked);
        QCOMPARE(table.item(2, 0)->checkState(), Qt::Unchecked);
    }

    // ------------------------------------------------ multi-column filter
    void filterProxy_data()
    {
        QTest::addColumn<int>("columnCount");
        QTest::addColumn<ColumnFilters>("filters");
        QTest::addColumn<QStringList>("expectedIds");

        using F = ColumnFilters;
        const QStringList all{"0", "1", "2", "3", "4"};
        QTest::newRow("no patterns") << 6 << F{} << all;
        // The word boundary after the 1 rejects "Gate10" and "Gate1x", while "GATE1" passes
        // because case is ignored.
        QTest::newRow("whole word anywhere, any case")
            << 6 << F{{1, QStringLiteral("\\bGate1\\b")}} << QStringList{"0", "3"};
        // The first pattern leaves rows 0 and 3; of these only row 3 has the word "Loop" in column
        // 2, as row 0 reads "Loss of connection".
        QTest::newRow("two columns must both match")
            << 6 << F{{1, QStringLiteral("\\bGate1\\b")}, {2, QStringLiteral("\\bLoop\\b")}}
            << QStringList{"3"};
        QTest::newRow("substring search, not whole text")
            << 6 << F{{2, QStringLiteral("oss")}} << QStringList{"0", "1"};
        // Row 2 has an empty description, and "." needs at least one character.
        QTest::newRow("non-empty pattern rejects an empty cell")
            << 6 << F{{5, QStringLiteral(".")}} << QStringList{"0", "1", "3", "4"};
        QTest::newRow("invalid expression matches nothing")
            << 6 << F{{1, QStringLiteral("(")}} << QStringList{};
        // Row 0 does hold "nomatch" in column 7, so a filter applied there would keep that row
        // alone. All five rows show that columns from 6 on are left out.
        QTest::newRow("column beyond the count is not filtered")
            << 6 << F{{7, QStringLiteral("nomatch")}} << all;
        // With a count of 0 even a pattern on column 1 has no effect.
        QTest::newRow("count 0 accepts every row")
            << 0 << F{{1, QStringLiteral("nomatch")}} << all;
        QTest::newRow("out-of-range column is ignored")
            << 6 << F{{10, QStringLiteral("nomatch")}, {-1, QStringLiteral("nomatch")}} << all;
        // The same column is set twice: the later empty pattern replaces the first and lets every
        // row through.
        QTest::newRow("cleared pattern matches again")
            << 6 << F{{1, QStringLiteral("nomatch")}, {1, QString()}} << all;
    }

    void filterProxy()
    {
        QFETCH(int, columnCount);
        // The alias is needed because the comma in QPair<int, QString> would split the macro's
        // arguments.
        QFETCH(ColumnFilters, filters);
        QFETCH(QStringList, expectedIds);

        // id, device, event, user, time, description, (unfiltered) column 6 and 7
        const QStringList rows[] = {
            {"0", "Gate1 (10.0.0.1)", "Loss of connection", "admin", "10:00", "north", "x", "nomatch"},
            {"1", "Gate10 (10.0.0.2)", "Loss of signal", "", "10:01", "south", "x", "x"},
            {"2", "Gate1x (10.0.0.3)", "Temperature", "bob", "10:02", "", "x", "x"},
            {"3", "GATE1 (10.0.0.4)", "Loop 1", "admin", "10:03", "east", "x", "x"},
            {"4", "Xol2", "Humidity", "", "10:04", "west", "x", "x"},
        };
        QStandardItemModel model(0, 8);
        for (const QStringList &row : rows) {
            QList<QStandardItem *> items;
            for (const QString &text : row)
                items << new QStandardItem(text);
            model.appendRow(items);
        }

        multipleFilterProxyModel proxy;
        // Six of the eight model columns take part, so columns 6 and 7 stay outside the filter.
        proxy.setFilterColumnCount(6);
        for (int c = 0; c < 6; ++c)
            proxy.setColPatternOptions(c, Qt::CaseInsensitive, QRegExp::RegExp);
        proxy.setSourceModel(&model);
        QCOMPARE(proxy.rowCount(), 5);

        // Changes the count after the options were set and before the patterns come, so a row with
        // count 0 tests a shrink from six.
        proxy.setFilterColumnCount(columnCount);
        // setColFilter takes the pattern first and the column second, the reverse of the order in
        // the pair.
        for (const auto &f : filters)
            proxy.setColFilter(f.second, f.first);

        QStringList ids;
        // Comparing the ids in sequence also checks that the proxy keeps the order of the source
        // rows.
        for (int r = 0; r < proxy.rowCount(); ++r)
            ids << proxy.index(r, 0).data().toString();
        QCOMPARE(ids, expectedIds);
    }

    void filterProxyKeepsCaseSensitivityAcrossPatterns()
    {
        QStandardItemModel model(0, 1);
        model.appendRow(new QStandardItem(QStringLiteral("Alarm")));
        multipleFilterProxyModel proxy;
        proxy.setFilterColumnCount(1);
        proxy.setSourceModel(&model);
        // Default: case sensitive.
        proxy.setColFilter(QStringLiteral("alarm"), 0);
        QCOMPARE(proxy.rowCount(), 0);
        // Changing only the options has to filter again at once: the pattern "alarm" is unchanged,
        // yet "Alarm" now appears.
        proxy.setColPatternOptions(0, Qt::CaseInsensitive);
        QCOMPARE(proxy.rowCount(), 1);
        // A new pattern must not reset the column to its case-sensitive default, or "ALARM" would
        // hide the row again.
        proxy.setColFilter(QStringLiteral("ALARM"), 0);
        QCOMPARE(proxy.rowCount(), 1);
        QCOMPARE(proxy.colFilter(0).caseSensitivity(), Qt::CaseInsensitive);
    }

    // -------------------------------------------------------- TabBarAlert
    void tabBarWithoutValidAlertLooksPlain_data()
    {
        QTest::addColumn<int>("alertIndex");
        QTest::newRow("none") << -1;
        // With three tabs the valid indexes are 0 to 2, so 3 is the first one past the end.
        QTest::newRow("equal to count") << 3;
        QTest::newRow("beyond count") << 7;
        QTest::newRow("very negative") << -5;
    }

    void tabBarWithoutValidAlertLooksPlain()
    {
        QFETCH(int, alertIndex);
        QTabBar plain;
        TabBarAlert bar;
        // Both bars get the same titles, current tab and size, so a difference in the images can
        // come only from the alert painting. The cast gives the list one common pointer type.
        for (QTabBar *b : {&plain, static_cast<QTabBar *>(&bar)}) {
            for (const char *title : {"Current", "Archive", "Third"})
                b->addTab(QString::fromLatin1(title));
            b->setCurrentIndex(1);
            b->resize(b->sizeHint());
        }
        bar.setAlertIndex(alertIndex);
        QCOMPARE(render(&bar), render(&plain));
    }

    void tabBarPaintsAlertTabDarkRed_data()
    {
        QTest::addColumn<int>("current");
        QTest::newRow("alert tab not current") << 0;
        QTest::newRow("alert tab current") << 1;
    }

    void tabBarPaintsAlertTabDarkRed()
    {
        QFETCH(int, current);
        QTabBar plain;
        TabBarAlert bar;
        for (QTabBar *b : {&plain, static_cast<QTabBar *>(&bar)}) {
            b->addTab(QStringLiteral("Current"));
            b->addTab(QStringLiteral("Archive"));
            b->setCurrentIndex(current);
            b->resize(b->sizeHint());
        }
        // The alert colour is black here, and the block expected below is still dark red.
        bar.setAlertColor(Qt::black);
        bar.setAlertIndex(1);
        const QImage image = render(&bar);
        QVERIFY(image != render(&plain));

        const QRect tab = bar.tabRect(1);
        // Inside the block, left of the centred text: dark red.
        const QPoint block(tab.left() + 4, tab.center().y());
        QCOMPARE(QColor(image.pixel(block)), QColor(0x80, 0, 0));
        // The text is white on the block.
        bool white = false;
        // One pure white pixel is enough, since smoothed glyph edges blend with the block. Both
        // loops stop at the first hit.
        for (int x = tab.left(); x <= tab.right() && !white; ++x)
            for (int y = tab.top(); y <= tab.bottom() && !white; ++y)
                white = QColor(image.pixel(x, y)) == QColor(Qt::white);
        QVERIFY(white);
        // The other tab is not painted over.
        const QRect other = bar.tabRect(0);
        // Same offset as in the alert tab, so the two samples are comparable.
        QVERIFY(QColor(image.pixel(other.left() + 4, other.center().y())) != QColor(0x80, 0, 0));
    }

    // ----------------------------------------------------- TabWidgetAlert
    void tabWidgetConstruction()
    {
        TabWidgetAlert tabs;
        QVERIFY(tabs.alertBar());
        // Both calls must give the same object: the alert bar has to be the one the tab widget
        // really shows, not a spare.
        QCOMPARE(static_cast<QTabBar *>(tabs.alertBar()), tabs.tabBar());
        QCOMPARE(tabs.alertBar()->alertColor(), QColor(Qt::black));
        QCOMPARE(tabs.alertBar()->alertIndex(), -1);
        QVERIFY(!tabs.isBlinking());
    }

    void blinkAlternatesPlainAndPainted()
    {
        TabWidgetAlert tabs;
        addTwoTabs(&tabs);
        tabs.startBlink(1);
        QVERIFY(tabs.isBlinking());
        QCOMPARE(blinkTimer(&tabs)->interval(), 1000);
        // Starting alone paints nothing; the mark can only come from a later timeout.
        QCOMPARE(tabs.alertBar()->alertIndex(), -1);
        // The first timeout keeps the bar plain and the second one marks the tab, so tab 1 shows
        // on every second step.
        QCOMPARE(steps(&tabs, 4), (QList<int>{-1, 1, -1, 1}));

        // A new start while running only changes the tab.
        tabs.startBlink(0, 50);
        // The 50 passed above is ignored because the timer is already running.
        QCOMPARE(blinkTimer(&tabs)->interval(), 1000);
        // The last step had tab 1 marked, so the cycle goes on with a plain step and then marks
        // the new tab 0.
        QCOMPARE(steps(&tabs, 2), (QList<int>{-1, 0}));

        tabs.stopBlink();
        QVERIFY(!tabs.isBlinking());
        QCOMPARE(tabs.alertBar()->alertIndex(), -1);
        // After a stop the cycle starts plain again.
        tabs.startBlink(1);
        QCOMPARE(steps(&tabs, 2), (QList<int>{-1, 1}));
    }

    void startThenStopNeverPaints()
    {
        TabWidgetAlert tabs;
        addTwoTabs(&tabs);
        tabs.startBlink(1, 5);
        // No event loop runs between the two calls, so even a 5 ms timer cannot fire in between.
        tabs.stopBlink();
        QVERIFY(!tabs.isBlinking());
        QCOMPARE(tabs.alertBar()->alertIndex(), -1);
        tabs.stopBlink();   // stopping twice is harmless
        QCOMPARE(tabs.alertBar()->alertIndex(), -1);
    }

    void blinkRunsOnItsTimer()
    {
        TabWidgetAlert tabs;
        addTwoTabs(&tabs);
        tabs.startBlink(1, 10);
        // Here the real timer drives the change: QTRY_COMPARE runs the event loop until the mark
        // is seen, then until it is gone again.
        QTRY_COMPARE(tabs.alertBar()->alertIndex(), 1);
        QTRY_COMPARE(tabs.alertBar()->alertIndex(), -1);
        tabs.stopBlink();
    }

    void selectingPaintedTabStopsTheBlink()
    {
        TabWidgetAlert tabs;
        addTwoTabs(&tabs);
        tabs.startBlink(1);
        // Two steps are needed to reach the painted phase, which is what makes the selection below
        // stop the blink.
        QCOMPARE(steps(&tabs, 2), (QList<int>{-1, 1}));
        tabs.setCurrentIndex(1);
        QVERIFY(!tabs.isBlinking());
        QCOMPARE(tabs.alertBar()->alertIndex(), -1);
    }

    void selectingPlainTabKeepsTheBlink()
    {
        TabWidgetAlert tabs;
        addTwoTabs(&tabs);
        tabs.startBlink(1);
        // One step leaves the bar in its plain phase, so the same selection does not stop the
        // blink. The next steps mark tab 1 although it is now the current one.
        QCOMPARE(steps(&tabs, 1), (QList<int>{-1}));
        tabs.setCurrentIndex(1);
        QVERIFY(tabs.isBlinking());
        QCOMPARE(steps(&tabs, 2), (QList<int>{1, -1}));
    }

    void paintedTabRepaintsTheBar()
    {
        TabWidgetAlert tabs;
        addTwoTabs(&tabs);
        tabs.resize(300, 200);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        // Made after the exposure, so the paints of the first show are not counted.
        PaintCounter paints(tabs.alertBar());
        tabs.startBlink(1);
        steps(&tabs, 1);   // plain -> plain: no change, no repaint needed
        steps(&tabs, 1);   // painted
        // Only a lower bound, as the window system may ask for further paints.
        QTRY_VERIFY(paints.count >= 1);
        const QImage image = render(tabs.alertBar());
        const QRect tab = tabs.alertBar()->tabRect(1);
        QCOMPARE(QColor(image.pixel(tab.left() + 4, tab.center().y())), QColor(0x80, 0, 0));
    }

    // ---------------------------------------------------------- NoticeBar
    // A notice is kept whole, but the bar shows it on one line that fits:
    // cut with an ellipsis when the bar is narrow, fitted again as the bar
    // grows and shrinks. What it paints is that line, as a status bar
    // paints a message that fits.
    void noticeBarShowsALineThatFits_data()
    {
        QTest::addColumn<QString>("text");
        // Tells whether the text is too long for the 320 pixels used as the narrow width.
        QTest::addColumn<bool>("cutWhenNarrow");
        QTest::newRow("short") << QStringLiteral("E-mail sent.") << false;
        QTest::newRow("long English")
            << QStringLiteral("XOL controller \"Peer 3\" (127.0.0.1) refused: the tree holds 64 controllers connected "
                              "over TCP, as many as it may; removing the row of one that is not connected makes room.")
            << true;
        QTest::newRow("long Ukrainian")
            << QStringLiteral("Не прийнято ще 5 нових контролерів XOL, останній \"Peer 8\" (127.0.0.1): у дереві "
                              "стільки контролерів, підключених через TCP, скільки дозволено (64); місце звільнить "
                              "видалення рядка контролера, який не підключений.")
            << true;
    }

    void noticeBarShowsALineThatFits()
    {
        QFETCH(QString, text);
        QFETCH(bool, cutWhenNarrow);
        NoticeBar bar;
        QStatusBar plain;   // shows the line the notice bar should show
        // A size grip would take room at the right end and be painted too, so it is switched off
        // on both bars.
        bar.setSizeGripEnabled(false);
        plain.setSizeGripEnabled(false);
        bar.showMessage(text);
        const int narrow = 320;
        // The extra 100 pixels leave room for the margins, so the whole text is sure to fit.
        const int wide = bar.fontMetrics().horizontalAdvance(text) + 100;
        // The second narrow pass shows that a line shown whole after growing is cut again when the
        // bar shrinks.
        for (const int width : {narrow, wide, narrow}) {
            bar.resize(width, 24);
            plain.resize(width, 24);
            const QString line = bar.shownLine();
            if (cutWhenNarrow && width == narrow) {
                // Without its last character, the ellipsis, the line has to be an exact beginning
                // of the text.
                QVERIFY2(line.endsWith(QChar(0x2026)) && text.startsWith(line.chopped(1)), qPrintable(line));
                QVERIFY(bar.fontMetrics().horizontalAdvance(line) < width);
            } else {
                QCOMPARE(line, text);
            }
            // The cut affects only what is painted; the message itself stays complete at each
            // width.
            QCOMPARE(bar.currentMessage(), text);
            // The plain bar gets the line already cut, so equal images mean that the notice bar
            // paints just that line.
            plain.showMessage(line);
            QCOMPARE(render(&bar), render(&plain));
        }
    }

    void serviceTextIsBoundedAndShownLiterally_data()
    {
        QTest::addColumn<QString>("text");
        // Counts QChar units and includes the ellipsis: 11 characters with a maximum of 10 give 9
        // characters and the ellipsis. In the surrogate row a maximum of 6 leaves 5 units, which
        // would end inside the pair after "abcd", so only those 4 are kept.
        QTest::addColumn<int>("max");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << QStringLiteral("Site A") << 10 << QStringLiteral("Site A");
        QTest::newRow("exactly max") << QStringLiteral("0123456789") << 10 << QStringLiteral("0123456789");
        QTest::newRow("one over") << QStringLiteral("0123456789A") << 10 << QStringLiteral("012345678") + QChar(0x2026);
        QTest::newRow("markup kept as text") << QStringLiteral("<b>x</b>") << 300 << QStringLiteral("<b>x</b>");
        // A cut that would split a surrogate pair keeps the pair whole out.
        QTest::newRow("surrogate pair") << QStringLiteral("abcd") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("zz")
                                        << 6 << QStringLiteral("abcd") + QChar(0x2026);
        // 299 characters and the ellipsis make exactly 300.
        QTest::newRow("huge") << QString(1000000, QLatin1Char('x')) << 300 << QString(299, QLatin1Char('x')) + QChar(0x2026);
    }

    void serviceTextIsBoundedAndShownLiterally()
    {
        QFETCH(QString, text);
        QFETCH(int, max);
        QFETCH(QString, shown);
        QCOMPARE(ServiceText::bounded(text, max), shown);
        // A tool tip made from it renders the text itself, markup included.
        const QString tip = ServiceText::toolTip(text, max);
        QTextDocument doc;
        // Parsing the tip as HTML and reading back plain text undoes the escaping. Unescaped,
        // "<b>x</b>" would come back as "x" and fail.
        doc.setHtml(tip);
        QCOMPARE(doc.toPlainText(), shown);
        QLabel label;
        label.setText(ServiceText::escaped(text, max));
        // Rich text is forced, so the label treats its text as markup even when it has no tags;
        // only the escaping keeps it literal.
        label.setTextFormat(Qt::RichText);
        QTextDocument labelDoc;
        labelDoc.setHtml(label.text());
        QCOMPARE(labelDoc.toPlainText(), shown);
    }


    // Failures told while a box is open wait for it to close, each text
    // once; a text told again after its box was closed gets a new box.
    void errorBoxesComeOneAtATime_data()
    {
        QTest::addColumn<QStringList>("toldWhileOpen");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("nothing more") << QStringList() << QStringList{"A"};
        QTest::newRow("the same text") << QStringList{"A"} << QStringList{"A"};
        QTest::newRow("another text") << QStringList{"B"} << QStringList{"A", "B"};
        // While A is open, B is queued once, the second B and the repeated A are dropped, and C is
        // queued, which gives A, B, C.
        QTest::newRow("another text twice, then the first")
            << QStringList{"B", "B", "A", "C"} << QStringList{"A", "B", "C"};
    }
    void errorBoxesComeOneAtATime()
    {
        QFETCH(QStringList, toldWhileOpen);
        QFETCH(QStringList, shown);
        QStringList seen;
        int open = 0;
        int mostOpen = 0;
        // Declared before it is filled, because the callback given to the constructor calls tell()
        // on this same object.
        std::unique_ptr<ErrorBoxes> boxes;
        boxes = std::make_unique<ErrorBoxes>([&](const QString &text) {
            // The callback stands for a box that is open until it returns. If a nested tell()
            // opened a box directly, open would reach 2 and mostOpen would keep that value.
            ++open;
            mostOpen = qMax(mostOpen, open);
            seen << text;
            // Only the first box tells more, so the queued ones do not add texts again.
            if (seen.size() == 1) {
                for (const QString &more : toldWhileOpen)
                    boxes->tell(more);
            }
            --open;
        });
        boxes->tell(QStringLiteral("A"));
        // No event loop is run: by the time tell() returns, the queued boxes have been shown as
        // well.
        QCOMPARE(seen, shown);
        QCOMPARE(mostOpen, 1);
        QVERIFY(!boxes->showing());
        // The earlier A is closed by now, so it counts as new. As seen is no longer at size 1 in
        // the callback, exactly one box is added.
        boxes->tell(QStringLiteral("A"));
        QCOMPARE(seen.size(), shown.size() + 1);
    }

    // The owner of the boxes may go while one is open.
    void errorBoxesOwnerGoneWhileOpen()
    {
        int shown = 0;
        std::unique_ptr<ErrorBoxes> boxes;
        boxes = std::make_unique<ErrorBoxes>([&](const QString &) {
            ++shown;
            // Queued behind the open box and then lost with its owner, so the count has to stay at
            // 1.
            boxes->tell(QStringLiteral("waiting"));
            // Destroys the object whose tell() is still running further up the stack; that call
            // has to return without using its members again.
            boxes.reset();
        });
        boxes->tell(QStringLiteral("first"));
        QCOMPARE(shown, 1);
        QVERIFY(!boxes);
    }

private:
    // Tab 0 is current afterwards, so tab 1 can be the alert tab without being selected. The tab
    // widget takes over both pages.
    static void addTwoTabs(TabWidgetAlert *tabs)
    {
        tabs->addTab(new QWidget, QStringLiteral("Current"));
        tabs->addTab(new QWidget, QStringLiteral("Archive"));
        tabs->setCurrentIndex(0);
    }

    // Finds the timer by its object name, and findChild gives null when nothing matches. The
    // callers use the result unchecked, so the name must stay "blinkTimer".
    static QTimer *blinkTimer(TabWidgetAlert *tabs)
    {
        return tabs->findChild<QTimer *>(QStringLiteral("blinkTimer"));
    }

    // Fires the blink timer n times and returns the marked tab after each.
    static QList<int> steps(TabWidgetAlert *tabs, int n)
    {
        QList<int> seen;
        QTimer *timer = blinkTimer(tabs);
        for (int i = 0; i < n; ++i) {
            // timeout is a private signal that a test cannot emit itself, but it can be invoked by
            // name. Within one thread the call is direct, so connected slots have finished before
            // the index is read.
            QMetaObject::invokeMethod(timer, "timeout");
            seen << tabs->alertBar()->alertIndex();
        }
        return seen;
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
