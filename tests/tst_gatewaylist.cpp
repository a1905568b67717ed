#include "devicecodes.h"
#include "gatewaydesc.h"
#include "gatewaylist.h"

#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A page stand-in, never dereferenced: the list only looks at whether a
// device has one.
BaseDevice *const SomePage = reinterpret_cast<BaseDevice *>(quintptr(0x1000));

struct Nodes {
    std::vector<std::unique_ptr<GatewayDesc>> owned;
    std::vector<std::unique_ptr<QTreeWidgetItem>> rows;

    GatewayDesc *make(int treeId, int deviceId, quint8 type = DeviceTypePing, bool page = true)
    {
        owned.push_back(std::make_unique<GatewayDesc>());
        GatewayDesc *d = owned.back().get();
        d->tree_id = treeId;
        d->device_id = deviceId;
        d->type = type;
        d->form = page && type != DeviceTypeFolder ? SomePage : nullptr;
        rows.push_back(std::make_unique<QTreeWidgetItem>());
        d->item = rows.back().get();
        return d;
    }
};

} // namespace

class TestGatewayList : public QObject
{
    Q_OBJECT
private slots:
    void lookUpsFollowAddsAndRemovals();
    void rekeyedDescriptorsAreFoundUnderTheirNewKeys();
    void sharedKeysFindTheEarliest();
    void missesDoNoIndexWork();
};

void TestGatewayList::lookUpsFollowAddsAndRemovals()
{
    Nodes n;
    GatewayList list;
    GatewayDesc *folder = n.make(1, 0, DeviceTypeFolder);
    GatewayDesc *a = n.make(10, 100);
    GatewayDesc *noPage = n.make(11, 101, DeviceTypeGateway, false);
    GatewayDesc *noRecord = n.make(12, 0);
    list.append(folder);
    list.append(a);
    list.append(noPage);
    list.append(noRecord);

    QCOMPARE(list.byTreeId(10), a);
    QCOMPARE(list.byDeviceId(100), a);
    QCOMPARE(list.byItem(a->item), a);
    QVERIFY(list.contains(a));
    // Folders, devices without a page and a device without a device id
    // (0) never answer to a device id.
    QVERIFY(!list.byDeviceId(0));
    QVERIFY(!list.byDeviceId(101));
    QCOMPARE(list.byTreeId(11), noPage);
    QCOMPARE(list.byTreeId(12), noRecord);
    // A null row names no node, also while some have no row.
    noPage->item = nullptr;
    list.rekey(noPage);
    QVERIFY(!list.byItem(nullptr));

    QVERIFY(list.removeOne(a));
    QVERIFY(!list.removeOne(a));
    QVERIFY(!list.contains(a));
    QVERIFY(!list.byTreeId(10));
    QVERIFY(!list.byDeviceId(100));
    QCOMPARE(list.size(), 3);

    // A descriptor taken out after its keys changed in place leaves no
    // trace under either key.
    GatewayDesc *b = n.make(20, 200);
    list.append(b);
    b->tree_id = 21;
    b->device_id = 201;
    QVERIFY(list.removeOne(b));
    QVERIFY(!list.byTreeId(20) && !list.byTreeId(21));
    QVERIFY(!list.byDeviceId(200) && !list.byDeviceId(201));

    list.clear();
    QVERIFY(!list.byTreeId(1));
    QVERIFY(!list.contains(folder));
}

void TestGatewayList::rekeyedDescriptorsAreFoundUnderTheirNewKeys()
{
    Nodes n;
    GatewayList list;
    GatewayDesc *d = n.make(30, 0, DeviceTypeXol2, false);
    d->item = nullptr;
    list.append(d);

    // A device record created after the node: its id and page come later.
    d->device_id = 300;
    d->form = SomePage;
    QTreeWidgetItem row;
    d->item = &row;
    list.rekey(d);
    QCOMPARE(list.byDeviceId(300), d);
    QCOMPARE(list.byItem(&row), d);

    // Its page removed: no longer a device to the status poll, even
    // before anyone rekeys it.
    d->form = nullptr;
    QVERIFY(!list.byDeviceId(300));
    d->form = SomePage;
    list.rekey(d);
    QCOMPARE(list.byDeviceId(300), d);

    // A stale key found on a look-up is mended: the old key finds nothing,
    // and after a rekey the new one finds it.
    d->tree_id = 31;
    QVERIFY(!list.byTreeId(30));
    list.rekey(d);
    QCOMPARE(list.byTreeId(31), d);
    // Rekeying a descriptor the list does not hold changes nothing.
    GatewayDesc *stranger = n.make(31, 999);
    list.rekey(stranger);
    QCOMPARE(list.byTreeId(31), d);
    QVERIFY(!list.byDeviceId(999));
}

void TestGatewayList::sharedKeysFindTheEarliest()
{
    Nodes n;
    GatewayList list;
    GatewayDesc *first = n.make(40, 400);
    GatewayDesc *second = n.make(40, 400);
    GatewayDesc *third = n.make(40, 400);
    list.append(first);
    list.append(second);
    list.append(third);
    QCOMPARE(list.byTreeId(40), first);
    QCOMPARE(list.byDeviceId(400), first);

    QVERIFY(list.removeOne(first));
    QCOMPARE(list.byTreeId(40), second);
    QCOMPARE(list.byDeviceId(400), second);
    QCOMPARE(list.items(), (QList<GatewayDesc *>{second, third}));

    // The earliest keeps its place when it is rekeyed.
    second->device_id = 401;
    list.rekey(second);
    QCOMPARE(list.byDeviceId(400), third);
    second->device_id = 400;
    list.rekey(second);
    QCOMPARE(list.byDeviceId(400), second);
}

void TestGatewayList::missesDoNoIndexWork()
{
    Nodes n;
    GatewayList list;
    for (int i = 0; i < 2000; ++i)
        list.append(n.make(1000 + i, 5000 + i));
    const quint64 filed = list.filings();
    QCOMPARE(filed, quint64(2000));

    for (int i = 0; i < 1000; ++i) {
        QVERIFY(!list.byDeviceId(900000 + i));
        QVERIFY(!list.byTreeId(900000 + i));
        QCOMPARE(list.byDeviceId(5000 + i), n.owned[size_t(i)].get());
    }
    QTreeWidgetItem elsewhere;
    QVERIFY(!list.byItem(&elsewhere));
    QCOMPARE(list.filings(), filed);

    // Taking one out and adding it again files just that one.
    GatewayDesc *d = n.owned[7].get();
    list.removeOne(d);
    list.append(d);
    QCOMPARE(list.filings(), filed + 1);
}

QTEST_MAIN(TestGatewayList)
#include "tst_gatewaylist.moc"
