// Large subscriber replies of a gateway page: a list of a few thousand
// subscribers replacing an earlier one under the sort and filters in
// force, a registration refresh of a sorted table, the log lines of many
// unknown ids, and the heights of the rows. The page has no REST client:
// the replies are handed to its handlers directly.

#include "devicecodes.h"
#include "editdelegate.h"
#include "gatewaydesc.h"
#include "gatewayform.h"
#include "gatewayreftables.h"
#include "logcapture.h"
#include "objrest.h"
#include "sipsbscrb.h"
#include "sipsubscrib.h"
#include "ui_SIPSubscrib.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// Builds subscriber replies as JSON, hands them straight to the page's handlers and then checks
// the table, the records behind it, the counters and the log. A fresh page is made before each
// test row and destroyed after it, so no rows, sort or filters carry over. A typical test loads a
// first list, puts a sort and filters in force, hands in a second reply and compares what the
// table shows with values recomputed from the records. The link between the two is the key in a
// row's id cell, which finds the record, and the record's own row number, which must point back.
constexpr int Held = 1500;

// Subscriber `id` with number 500000 + id (so that the numeric and the
// text order differ from the id order only by the offset).
QJsonObject subscriber(int id, bool reg, const QString &codec = QStringLiteral("G.711A"))
{
    // The fields vary with the id at different periods, so neighbouring rows differ: the dial plan
    // alternates between 1 and -1, and the V5.2 interface runs through -1, 0 and 1. Id 1500 gets
    // number 501500 and address 10.0.6.0. The port equals the id, so unlike the six-digit numbers
    // it varies in length.
    return QJsonObject{{"phones_id", id},
                       {"sub_number", QString::number(500000 + id)},
                       {"reg", reg ? 1 : 0},
                       {"dialplan", id % 2 ? 1 : -1},
                       {"binded_ip", QStringLiteral("10.0.%1.%2").arg(id / 250).arg(id % 250)},
                       {"reg_ip", reg ? QStringLiteral("192.0.2.%1").arg(id % 250) : QString()},
                       {"sip_port", 5060},
                       {"v52_interf", id % 3 - 1},
                       {"v52_port", id},
                       {"v52_cid", 1},
                       {"sip_name", QString::number(id)},
                       {"sip_pass", "secret"},
                       {"dtmf_mode", "RFC2833"},
                       {"dtmf_payl", 101},
                       {"fax_mode", "T.38"},
                       {"voice_codec", codec}};
}

QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Ids 1 .. Held, every third registered.
QJsonArray firstList()
{
    QJsonArray array;
    for (int id = 1; id <= Held; ++id)
        array.append(subscriber(id, id % 3 == 0));
    return array;
}

// The service's list later: every tenth subscriber gone, as many new ones
// (ids from 10001), every registration changed.
QJsonArray laterList(QList<int> *gone)
{
    // The replacement takes the place of the subscriber it replaces, so the list keeps its 1500
    // entries but is not in number order: 510010 stands between 500009 and 500011. An unsorted
    // table can therefore be told from one sorted by number.
    QJsonArray array;
    for (int id = 1; id <= Held; ++id) {
        if (id % 10 == 0) {
            // Appends without clearing, so the caller passes an empty list; it ends with 150 ids,
            // 10 to 1500.
            gone->append(id);
            array.append(subscriber(10000 + id, true));
        } else {
            // The reverse of the condition in firstList(): id 3 goes from registered to
            // unregistered, id 4 the other way.
            array.append(subscriber(id, id % 3 != 0));
        }
    }
    return array;
}

// The using declaration makes initStyleOption public here, so that a test can ask the delegate for
// a cell's style option without painting.
struct ProbeDelegate : EditDelegate
{
    using EditDelegate::initStyleOption;
};

} // namespace

class TestSubscribersReplies : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listReplacesTheHeldOneUnderSortAndFilter_data();
    void listReplacesTheHeldOneUnderSortAndFilter();
    void registrationsReachTheirRowsInASortedTable();
    void unknownIdsAreOneLinePerReply_data();
    void unknownIdsAreOneLinePerReply();
    void rowsTakeTheirContentsHeight_data();
    void rowsTakeTheirContentsHeight();
    void cellsAreCentred();

private:
    void list(const QJsonArray &array);
    // Goes to the handler for registrations, whose entries carry ph_id, reg and reg_ip, not the
    // full record that list() sends.
    void registrations(const QJsonArray &array);
    // Every row shows the record whose key its id cell holds, and that
    // record knows the row.
    void verifyRowsMatchRecords();
    QTableWidget *table() const { return window()->form()->tableWidgetSubscr; }
    SIPSubscrib *window() const { return page->subscriberWindow(); }

    // The page is handed the addresses of these three objects. It is declared after them and so is
    // destroyed before them; keep that order when adding members.
    GatewayDesc desc;
    GatewayRefTables own;
    GatewayRefTables program;
    std::unique_ptr<gatewayForm> page;
};

void TestSubscribersReplies::init()
{
    desc = GatewayDesc();
    desc.name = QStringLiteral("gw-south");
    desc.type = DeviceTypeGateway;
    own = GatewayRefTables();
    // The value -1, which subscriber() gives to some interfaces and dial plans, has no entry in
    // these tables; the other ids it uses do.
    own.v52Interfaces = {{0, "IF-A"}, {1, "IF-B"}};
    own.dialPlans = {{1, "DP1"}};
    program = GatewayRefTables();
    program.v52Cids = {{1, "CID-1"}};
    program.dtmfModes = {{1, "RFC2833"}};
    program.faxModes = {{1, "T.38"}};
    page = std::make_unique<gatewayForm>(&desc, nullptr);
    // This id appears as dev_id in the log line that the test of unknown ids expects.
    page->device_id = 17;
    page->setSIPSubscribDATA(&own);
    page->setConstSIPSubscribDATA(&program);
    QVERIFY(window());
}

void TestSubscribersReplies::cleanup()
{
    if (page)
        page->removeObjRest();
    page.reset();
}

void TestSubscribersReplies::list(const QJsonArray &array)
{
    // The request lives on the stack, so the handler must be finished with it when it returns and
    // must not delete it. The tests check the outcome directly after the call, without waiting.
    ObjREST request;
    request.body = json(array);
    page->getRESTsubscrib(&request);
}

void TestSubscribersReplies::registrations(const QJsonArray &array)
{
    ObjREST request;
    request.body = json(array);
    page->getRESTsubscribReg(&request);
}

void TestSubscribersReplies::verifyRowsMatchRecords()
{
    // Equal counts, together with the check below that each row's record points back to that row,
    // make the match one to one: two rows cannot share a record, and no record is left without a
    // row. A failed check returns from this helper only; the calling test goes on, already marked
    // as failed.
    QCOMPARE(table()->rowCount(), window()->listSubscr.size());
    const QHash<quint64, sipSbscrb *> byKey = window()->recordsByKey();
    for (int row = 0; row < table()->rowCount(); ++row) {
        const QTableWidgetItem *idCell = table()->item(row, SIPSubscrib::IdColumn);
        QVERIFY(idCell);
        // An unknown key yields a null pointer, which the next check catches before the record is
        // read.
        const sipSbscrb *record = byKey.value(idCell->data(SIPSubscrib::KeyRole).toULongLong());
        QVERIFY(record);
        // Sorting moves the cells, so a row number kept from before the sort would show up here.
        QCOMPARE(record->row, row);
        QCOMPARE(idCell->text(), QString::number(record->phones_id));
        QCOMPARE(table()->item(row, 0)->text(), record->sub_number);
        QCOMPARE(table()->item(row, 1)->checkState(), record->reg ? Qt::Checked : Qt::Unchecked);
        QCOMPARE(table()->item(row, 1)->text(), record->reg_ip);
    }
}

void TestSubscribersReplies::listReplacesTheHeldOneUnderSortAndFilter_data()
{
    // Sort column -1 means that no sort is applied, and a partially checked registration filter
    // lets both states through. The port row is the one that tells a numeric sort from a text
    // sort, since the ports run from 1 to 11500 while the numbers all have six digits.
    QTest::addColumn<int>("sortColumn");
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("regFilter");
    QTest::addColumn<QString>("numberFilter");
    QTest::newRow("no sort, no filter") << -1 << int(Qt::AscendingOrder) << int(Qt::PartiallyChecked) << QString();
    QTest::newRow("number descending") << 0 << int(Qt::DescendingOrder) << int(Qt::PartiallyChecked) << QString();
    QTest::newRow("number ascending, registered only")
        << 0 << int(Qt::AscendingOrder) << int(Qt::Checked) << QString();
    QTest::newRow("V5.2 port descending, numbers 5001..")
        << 3 << int(Qt::DescendingOrder) << int(Qt::PartiallyChecked) << QStringLiteral("5001");
}

void TestSubscribersReplies::listReplacesTheHeldOneUnderSortAndFilter()
{
    QFETCH(int, sortColumn);
    QFETCH(int, order);
    QFETCH(int, regFilter);
    QFETCH(QString, numberFilter);

    list(firstList());
    QCOMPARE(table()->rowCount(), Held);
    if (sortColumn >= 0) {
        // headerSort() is given only the column, so the direction is set on the header's indicator
        // first.
        table()->horizontalHeader()->setSortIndicator(sortColumn, Qt::SortOrder(order));
        window()->headerSort(sortColumn);
    }
    // The filters are set before the second list arrives, so that reply has to apply them to its
    // rows without any further action of the operator.
    window()->form()->checkBoxReg->setCheckState(Qt::CheckState(regFilter));
    window()->form()->lineEditNumber->setText(numberFilter);
    verifyRowsMatchRecords();

    QList<int> gone;
    const QJsonArray later = laterList(&gone);
    list(later);

    // The records: the service's, each once; the ones it no longer lists
    // are gone from the window and freed by the page.
    QCOMPARE(window()->listSubscr.size(), later.size());
    QCOMPARE(page->subscriberRecordCount(), later.size());
    const QHash<qint64, sipSbscrb *> byPhId = window()->recordsByPhId();
    // The size checks alone would pass if an old record stayed in place of a new one, so each
    // dropped id is looked up as well.
    for (int id : qAsConst(gone))
        QVERIFY(!byPhId.contains(id));
    QCOMPARE(page->setSubscribNum.size(), later.size());
    verifyRowsMatchRecords();

    // The rows in the order in force, the filters applied to the new rows.
    QList<qint64> shown;
    int visible = 0;
    int registered = 0;
    const QHash<quint64, sipSbscrb *> byKey = window()->recordsByKey();
    for (int row = 0; row < table()->rowCount(); ++row) {
        const sipSbscrb *record =
            byKey.value(table()->item(row, SIPSubscrib::IdColumn)->data(SIPSubscrib::KeyRole).toULongLong());
        // Hidden rows are collected too: the order must hold for the whole table, not just for the
        // rows that pass the filters.
        shown << (sortColumn == 3 ? record->v52_port : record->sub_number.toLongLong());
        // The expected visibility is worked out from the record, independently of the window. With
        // the filter 5001 the numbers 500100 to 500199 match, less the ten that are gone, which
        // leaves 90 rows; the new numbers begin with 510 or 511.
        const bool passes = (regFilter == Qt::PartiallyChecked || record->reg == (regFilter == Qt::Checked))
                            && record->sub_number.startsWith(numberFilter);
        QCOMPARE(table()->isRowHidden(row), !passes);
        visible += passes ? 1 : 0;
        // Groups as (passes && record->reg) ? 1 : 0, so a registered subscriber hidden by the
        // number filter is not counted.
        registered += passes && record->reg ? 1 : 0;
    }
    if (sortColumn >= 0) {
        // The values are distinct, so the sorted copy is the one right order and ties need no
        // rule.
        QList<qint64> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        if (order == Qt::DescendingOrder)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(shown, sorted);
    } else {
        // The reply's order.
        for (int i = 0; i < later.size(); ++i)
            QCOMPARE(shown.at(i), later.at(i).toObject().value("sub_number").toString().toLongLong());
    }
    // Guards against filters that hide everything, where the counter checks below would hold with
    // zeros. With registered only, 1050 rows are visible: 900 of the kept subscribers and the 150
    // new ones.
    QVERIFY(visible > 0);
    QCOMPARE(window()->subscriberCount(), visible);
    QCOMPARE(window()->registeredCount(), registered);
    QCOMPARE(window()->unregisteredCount(), visible - registered);

    // The table is left as it was made: its columns sized to their
    // contents again.
    for (int c = 0; c < SIPSubscrib::IdColumn; ++c)
        QCOMPARE(table()->horizontalHeader()->sectionResizeMode(c), QHeaderView::ResizeToContents);
    QVERIFY(table()->verticalHeader()->updatesEnabled());
}

void TestSubscribersReplies::registrationsReachTheirRowsInASortedTable()
{
    list(firstList());
    table()->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    window()->headerSort(0);
    window()->form()->checkBoxReg->setCheckState(Qt::Checked);
    QCOMPARE(window()->subscriberCount(), Held / 3);

    QJsonArray array;
    // The new state depends on the id being odd, the old one on it being a multiple of 3, so every
    // kind of change occurs: id 1 becomes registered, id 3 stays so, id 6 loses it and id 2 stays
    // without.
    for (int id = 1; id <= Held; ++id)
        array.append(QJsonObject{{"ph_id", id}, {"reg", id % 2}, {"reg_ip", QStringLiteral("198.51.100.%1").arg(id % 250)}});
    registrations(array);

    const QHash<qint64, sipSbscrb *> byPhId = window()->recordsByPhId();
    for (int id = 1; id <= Held; ++id) {
        const sipSbscrb *record = byPhId.value(id);
        QVERIFY(record);
        QCOMPARE(record->reg, id % 2 == 1);
        QCOMPARE(record->reg_ip, QStringLiteral("198.51.100.%1").arg(id % 250));
    }
    verifyRowsMatchRecords();
    // Id 1500 is even and so now unregistered: the top row is hidden by the filter but must still
    // hold the highest number.
    QCOMPARE(table()->item(0, 0)->text(), QString::number(500000 + Held));     // still descending
    QCOMPARE(window()->subscriberCount(), Held / 2);
    QCOMPARE(window()->registeredCount(), Held / 2);
    // The filter has to follow the new states: rows that lost their registration disappear and
    // rows that gained one appear, 750 in all.
    for (int row = 0; row < table()->rowCount(); ++row)
        QCOMPARE(table()->isRowHidden(row), table()->item(row, 1)->checkState() != Qt::Checked);
}

void TestSubscribersReplies::unknownIdsAreOneLinePerReply_data()
{
    QTest::addColumn<int>("unknown");
    QTest::addColumn<QString>("line");
    // The spelling "subsciber" is matched literally, so it must stay the same as in the logged
    // text. The line names the first unknown id and counts the others: 2500 unknown ids give 90001
    // and 2499 more.
    QTest::newRow("one") << 1 << QStringLiteral("subsciber add not found phone_id: 90001 dev_id: 17");
    QTest::newRow("many") << 2500
                          << QStringLiteral("subsciber add not found phone_id: 90001 dev_id: 17 and 2499 more ids of this reply");
}

void TestSubscribersReplies::unknownIdsAreOneLinePerReply()
{
    QFETCH(int, unknown);
    QFETCH(QString, line);
    list(QJsonArray{subscriber(1, false), subscriber(2, false)});
    // One known subscriber leads the reply, to show that the unknown ids after it do not undo or
    // block its update.
    QJsonArray array{QJsonObject{{"ph_id", 2}, {"reg", 1}, {"reg_ip", "10.9.9.9"}}};
    for (int i = 0; i < unknown; ++i)
        array.append(QJsonObject{{"ph_id", 90001 + i}, {"reg", 1}});
    // Created after the list is loaded, so that the capture begins just before the registration
    // reply.
    LogCapture log;
    registrations(array);
    QCOMPARE(log.count(QStringLiteral("subsciber add not found")), 1);
    QVERIFY2(log.contains(line), qPrintable(log.all()));
    QVERIFY(window()->findSubscrPhId(2)->reg);        // the known one is still applied
    // The unknown entries also say registered, yet only subscriber 2 may count.
    QCOMPARE(window()->registeredCount(), 1);
}

void TestSubscribersReplies::rowsTakeTheirContentsHeight_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<bool>("taller");
    QTest::newRow("one line") << QStringLiteral("G.711A") << false;
    QTest::newRow("line break") << QStringLiteral("G.711A\nG.729") << true;
    QTest::newRow("long text that wraps")
        << QStringLiteral("G.711A G.711U G.729 G.723 G.726 iLBC Speex Opus AMR AMR-WB G.722 GSM T.38 Clearmode")
        << true;
}

void TestSubscribersReplies::rowsTakeTheirContentsHeight()
{
    QFETCH(QString, codec);
    QFETCH(bool, taller);
    // The window gets a fixed size and is really shown, so that column widths and wrapping are
    // worked out for a visible table.
    window()->resize(900, 500);
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QJsonArray array;
    for (int id = 1; id <= 200; ++id)
        array.append(subscriber(id, id % 2 == 0));
    // A column is as wide as the texts of the rows it samples (here the
    // first hundred): the long codec text below them wraps.
    table()->horizontalHeader()->setResizeContentsPrecision(100);
    // This row has index 200, well past the sampled hundred, so its text does not widen the
    // column.
    array.append(subscriber(1000, false, codec));
    list(array);
    QCoreApplication::processEvents();

    const int last = table()->rowCount() - 1;
    const int plain = table()->rowHeight(0);
    for (int row = 1; row < last; ++row)
        QCOMPARE(table()->rowHeight(row), plain);
    // Each is the height its contents ask for.
    const int special = table()->rowHeight(last);
    table()->resizeRowToContents(0);
    table()->resizeRowToContents(last);
    QCOMPARE(table()->rowHeight(0), plain);
    QCOMPARE(table()->rowHeight(last), special);
    // Checked in both directions: the one-line codec must give a height no greater than the plain
    // rows, the other two a greater one.
    QCOMPARE(special > plain, taller);
}

void TestSubscribersReplies::cellsAreCentred()
{
    list(QJsonArray{subscriber(1, true)});
    ProbeDelegate probe;
    for (int c = 0; c < SIPSubscrib::Columns; ++c) {
        // A new option for each column, so that an alignment set for one cell cannot pass for that
        // of the next.
        QStyleOptionViewItem option;
        probe.initStyleOption(&option, table()->model()->index(0, c));
        QCOMPARE(option.displayAlignment, Qt::Alignment(Qt::AlignCenter));
    }
    // A cell that carries an alignment of its own keeps it.
    table()->item(0, 6)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QStyleOptionViewItem option;
    probe.initStyleOption(&option, table()->model()->index(0, 6));
    QCOMPARE(option.displayAlignment, Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
}

QTEST_MAIN(TestSubscribersReplies)
#include "tst_subscribers_replies.moc"
