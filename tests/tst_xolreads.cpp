// Every read of a revision-3 XOL page against every kind of answer the
// service (or the network) can give: only a record of the device changes
// what the operator sees.

#include "waitlimits.h"
#include "xoloutcomefixture.h"

#include <QSignalSpy>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>

using namespace xoloutcome;

class TestXolReads : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void reads_data();
    void reads();

private:
    XolOutcomeFixture f;
};

void TestXolReads::init()
{
    QVERIFY(f.setUpShown());
}

void TestXolReads::cleanup()
{
    QCOMPARE(f.tearDown(), 0);
}

void TestXolReads::reads_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("outcome");
    for (int read : {ParamsGet, BoardGet, ModuleListGet})
        for (int outcome = 0; outcome < OutcomeCount; ++outcome)
            QTest::addRow("%s / %s", ReadNames[read], OutcomeNames[outcome]) << read << outcome;
}

// Only a record of the device changes what the page shows; a refusal, an
// error object, a failed transfer or a missing answer leaves everything
// as it was, without a box (the poll asks again). The logout body leaves
// the read unanswered while the client signs in again; the tree loaded
// then gives the device a page of its own, which reads afresh.
void TestXolReads::reads()
{
    QFETCH(int, read);
    QFETCH(int, outcome);
    XolForm &p = *f.page;
    const QPointer<XolForm> alive(&p);
    f.showRecord();
    f.showBoard();
    f.showModules();
    QVERIFY(f.settled());   // the board GET that the record sent
    const bool shown = outcome == Ok;
    QSignalSpy resend(f.rest.get(), &c_rest::sgnResendlogin);
    const auto answered = [&] { return outcome == SessionExpired ? resend.wait(TransferWaitMs) : f.settled(); };

    switch (read) {
    case ParamsGet:
        f.server->route(Get, ParamsAll,
                        answer(outcome, XolR3Fixture::json(settingsRecord("XOL3-NEW", "10.0.0.99", 0))));
        p.getDeviceParams();
        QVERIFY(answered());
        QCOMPARE(p.ui->lineEditSettingsSerialNumber_R3->text(), QLatin1String(shown ? "XOL3-NEW" : "XOL3-OLD"));
        QCOMPARE(p.ui->lineEdit_uptime_R3->text(), QLatin1String(shown ? "XOL3-NEW up" : "XOL3-OLD up"));
        QCOMPARE(p.ui->lineEditNetIP_R3->text(), QLatin1String(shown ? "10.0.0.99" : "10.0.0.9"));
        QCOMPARE(p.ui->lineEditTrapSrv_2->text(), QStringLiteral("10.0.0.6"));
        QCOMPARE(p.ui->comboBox_AuxPowerMode->currentIndex(), shown ? 0 : 1);
        QCOMPARE(p.ui->spinBoxTim_AuxOffDelay->value(), 7);
        break;
    case BoardGet:
        f.server->route(Get, Board1, answer(outcome, XolR3Fixture::json(boardRecord("back door"))));
        p.getDeviceParamsModule(1);
        QVERIFY(answered());
        QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QLatin1String(shown ? "back door" : "door"));
        QVERIFY(!p.ui->loopRows[0].container->isHidden());
        QVERIFY(!p.ui->groupBox_Loops->isHidden());
        QVERIFY(!p.ui->groupBox_DOs->isHidden());
        QCOMPARE(p.ui->doRows[0].nameEdit->text(), QStringLiteral("siren"));
        QVERIFY(p.ui->radioButton_InputPU->isChecked());
        QVERIFY(p.ui->ButtonDisconPower_1->isEnabled());
        QCOMPARE(p.stubsPower, 3);
        QCOMPARE(p.cursor().shape(), Qt::ArrowCursor);
        break;
    case ModuleListGet:
        f.server->route(Get, ModulesAll, answer(outcome, compact(moduleList("relay 2"))));
        p.getDeviceModules();
        QVERIFY(answered());
        QCOMPARE(p.canModel->rowCount(), 4);
        QCOMPARE(p.canModel->item(1, 2)->text(), QLatin1String(shown ? "relay 2" : "relay"));
        QCOMPARE(p.canModules.size(), 4);
        break;
    default:
        QFAIL("no such read");
    }
    QVERIFY(alive);
    QVERIFY(f.dialogs->seen.isEmpty());
    QVERIFY(f.rest->unstored().isEmpty());
}

QTEST_MAIN(TestXolReads)
#include "tst_xolreads.moc"
