// The subscriber add/edit dialog: the number, V5.2 pair and bound-IP
// checks with their marks, the busy state, the lock notice, the keys and
// the write-back into the record on Ok.

#include "addsubscibers.h"
#include "dialogscript.h"
#include "gatewayreftables.h"
#include "sipsbscrb.h"
#include "sipsubscrib.h"
#include "ui_AddSubscibers.h"

#include <QPushButton>
#include <QtTest>
#include <memory>
#include <vector>

// Drives the add/edit dialog through its own widgets and compares the mark text, the label
// colours, the Ok button and the fields of the record. A fresh window is built before each test on
// two reference tables the fixture owns; addRecord fills the list of subscribers the dialog
// compares against, and load puts one of them into the dialog. Marks are recomputed as the fields
// change, while the record is written when the dialog finishes as accepted. Message boxes get
// their answers from a script, so answers are pushed before the call that opens the box. The
// window goes before the records it points to.
class TestSubscribersDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void numberFieldTakesTwelveDigits();
    void duplicateNumber_data();
    void duplicateNumber();
    void duplicatePairWithoutInterface();
    void interfaceChangeMarksAPairInUse();
    void returnInThePortFieldChecksAgain();
    void returnElsewhereDoesNothing();
    void boundAddress_data();
    void boundAddress();
    void marksInTheirOrder();
    void writeBack_data();
    void writeBack();
    void combosKeepTheirItemWhenNothingMatches();
    void busyKeepsCancelUsable();
    void lockNoticeClosesTheDialogOnce();

private:
    sipSbscrb *addRecord(int phId, const QString &number, int interf = -1, int port = 1);
    // The second argument of setSubscriber says whether a lock is still pending; with false,
    // followed by setBusy(false), the fields are open for typing at once.
    void load(sipSbscrb *record) { dialog()->setSubscriber(record, false); dialog()->setBusy(false); }
    AddSubscibers *dialog() const { return window->addDialog(); }
    Ui_AddSubscibers *ui() const { return dialog()->form(); }
    QString marks() const { return ui()->labelDuplicate->text(); }
    bool okEnabled() const { return ui()->buttonBox->button(QDialogButtonBox::Ok)->isEnabled(); }
    // Looks for the literal text in the style sheet, so a rule written with a space after the
    // colon would count as not red.
    static bool red(const QLabel *label) { return label->styleSheet().contains(QStringLiteral("color:red")); }

    // The window keeps the addresses of these two tables. They are declared before it, so they are
    // also destroyed after it.
    GatewayRefTables gwTables;
    GatewayRefTables progTables;
    std::vector<std::unique_ptr<sipSbscrb>> records;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<SIPSubscrib> window;
};

void TestSubscribersDialog::init()
{
    gwTables = GatewayRefTables();
    // Ids 0 and 2 carry the same name on purpose: a lookup by text would find 0 for both, so a
    // test can tell whether the dialog works by id.
    gwTables.v52Interfaces = {{0, "IF-A"}, {1, "IF-B"}, {2, "IF-A"}};
    gwTables.dialPlans = {{1, "DP-one"}};
    progTables = GatewayRefTables();
    progTables.v52Cids = {{1, "CID-1"}, {2, "CID-2"}};
    progTables.dtmfModes = {{1, "RFC2833"}, {2, "INFO"}};
    progTables.faxModes = {{1, "T.38"}, {2, "Off"}};
    dialogs = std::make_unique<DialogScript>();
    window = std::make_unique<SIPSubscrib>();
    // Both pointers are set before the combos are filled, since the items come from these tables.
    window->sipSubs = &gwTables;
    window->constSubs = &progTables;
    window->setAddFormData();
    window->fillAllCombo();
}

void TestSubscribersDialog::cleanup()
{
    // The window's list holds plain pointers into records, so the window has to go first.
    window.reset();
    records.clear();
    // The count is copied and compared last: QCOMPARE returns from the function when it fails, and
    // by then everything must have been torn down for the next test.
    const int unexpected = dialogs->unexpected;
    dialogs.reset();
    QCOMPARE(unexpected, 0);
}

// Makes a record owned by the fixture and appends it to the window's list, which the duplicate
// checks read. The returned pointer stays good when more records are added, because the vector
// holds unique_ptr and only those move.
sipSbscrb *TestSubscribersDialog::addRecord(int phId, const QString &number, int interf, int port)
{
    records.push_back(std::make_unique<sipSbscrb>());
    sipSbscrb *r = records.back().get();
    r->phones_id = phId;
    r->sub_number = number;
    r->v52_interf = interf;
    r->v52_port = port;
    r->binded_ip = QStringLiteral("10.0.0.1");
    r->dtmf_mode = QStringLiteral("INFO");
    r->fax_mode = QStringLiteral("Off");
    r->row = phId;
    window->listSubscr.append(r);
    return r;
}

void TestSubscribersDialog::numberFieldTakesTwelveDigits()
{
    load(addRecord(1, "100"));
    QLineEdit *number = ui()->lineEditSubsNum;
    number->clear();
    // Fourteen keys: the letter is refused, which leaves the thirteen digits 1234567890123, and
    // the field stops after twelve of them.
    QTest::keyClicks(number, QStringLiteral("12a34567890123"));
    QCOMPARE(number->text(), QStringLiteral("123456789012"));
    number->clear();
    QCOMPARE(marks(), QStringLiteral(" [No Subs.Num.]"));   // Ok waits for a number
    QVERIFY(!okEnabled());
    QTest::keyClicks(number, QStringLiteral("7"));
    QCOMPARE(marks(), QString());
    QVERIFY(okEnabled());
}

void TestSubscribersDialog::duplicateNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("marked");
    QTest::newRow("another record's number") << "200" << true;
    QTest::newRow("its own stored number, though shared") << "100" << false;
    QTest::newRow("leading zero differs") << "0200" << false;
    QTest::newRow("free number") << "300" << false;
}

void TestSubscribersDialog::duplicateNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, marked);
    sipSbscrb *loaded = addRecord(1, "100");
    addRecord(2, "200");
    addRecord(3, "100");
    load(loaded);
    // Typing the taken number first makes the next setText a real change even in the row that
    // returns to "100", and shows that an old mark is cleared again.
    ui()->lineEditSubsNum->setText(QStringLiteral("200"));
    ui()->lineEditSubsNum->setText(typed);
    QCOMPARE(marks(), marked ? QStringLiteral(" [Dupl.Subs.Num.]") : QString());
    QCOMPARE(red(ui()->label_SubsNum), marked);
    QCOMPARE(okEnabled(), !marked);
}

void TestSubscribersDialog::duplicatePairWithoutInterface()
{
    // No interface (-1) counts as a value of the pair like any other: -1 with port 5 is in use
    // here, so port 5 is marked for another record without interface and port 6 is not.
    addRecord(2, "200", -1, 5);
    sipSbscrb *loaded = addRecord(1, "100", -1, 1);
    load(loaded);
    QCOMPARE(ui()->comboBoxV52Interf->currentText(), QStringLiteral("not set"));
    ui()->lineEditV52Port->setValue(5);
    QCOMPARE(marks(), QStringLiteral(" [Dupl.V52Interf+V52Port]"));
    QVERIFY(red(ui()->label_v52Interf));
    QVERIFY(red(ui()->label_V52Port));
    ui()->lineEditV52Port->setValue(6);
    QCOMPARE(marks(), QString());
    QVERIFY(!red(ui()->label_V52Port));
}

void TestSubscribersDialog::interfaceChangeMarksAPairInUse()
{
    addRecord(2, "200", 1, 5);
    // The loaded pair (0, 5) differs from the used pair (1, 5) in the interface alone. Choosing
    // IF-B makes them equal, and "not set" gives (-1, 5), which is free again.
    sipSbscrb *loaded = addRecord(1, "100", 0, 5);
    load(loaded);
    QCOMPARE(marks(), QString());
    ui()->comboBoxV52Interf->setCurrentIndex(ui()->comboBoxV52Interf->findText(QStringLiteral("IF-B")));
    QCOMPARE(marks(), QStringLiteral(" [Dupl.V52Interf+V52Port]"));
    ui()->comboBoxV52Interf->setCurrentIndex(0);       // "not set"
    QCOMPARE(marks(), QString());
}

void TestSubscribersDialog::returnInThePortFieldChecksAgain()
{
    addRecord(2, "200", -1, 5);
    sipSbscrb *loaded = addRecord(1, "100", -1, 5);   // loaded onto a pair in use
    dialog()->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog()));
    load(loaded);
    // Loading does not run the pair check, so the shared pair shows no mark until Return is
    // pressed in the port field.
    QCOMPARE(marks(), QString());
    ui()->lineEditV52Port->setFocus();
    QTRY_VERIFY(ui()->lineEditV52Port->hasFocus());
    QTest::keyClick(ui()->lineEditV52Port, Qt::Key_Return);
    QCOMPARE(marks(), QStringLiteral(" [Dupl.V52Interf+V52Port]"));
    QVERIFY(dialog()->isVisible());
    dialog()->hide();
}

void TestSubscribersDialog::returnElsewhereDoesNothing()
{
    sipSbscrb *loaded = addRecord(1, "100");
    dialog()->show();
    load(loaded);
    // Escape at the end proves that the spy does see a finish, so the count of 0 after Return and
    // Enter means something.
    QSignalSpy finished(dialog(), &QDialog::finished);
    QTest::keyClick(ui()->lineEdit_name, Qt::Key_Return);
    QTest::keyClick(ui()->lineEdit_name, Qt::Key_Enter);
    QCOMPARE(finished.count(), 0);
    QVERIFY(dialog()->isVisible());
    QTest::keyClick(ui()->lineEdit_name, Qt::Key_Escape);   // other keys as usual
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog()->result(), int(QDialog::Rejected));
}

void TestSubscribersDialog::boundAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bad");
    QTest::newRow("complete") << "192.168.1.20" << "192.168.1.20" << false;
    QTest::newRow("ends with a dot") << "192.168.1." << "192.168.1." << true;
    // The field judges each key: in 256 the last digit would pass 255 and is refused, leaving 25.
    // In the next row the fourth dot is refused, so the 5 joins the 4 and gives 45.
    QTest::newRow("octet above 255") << "192.168.1.256" << "192.168.1.25" << false;
    QTest::newRow("fifth octet") << "1.2.3.4.5" << "1.2.3.45" << false;
    QTest::newRow("three octets") << "10.0.0" << "10.0.0" << true;
}

void TestSubscribersDialog::boundAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(bool, bad);
    load(addRecord(1, "100"));
    QLineEdit *ip = ui()->lineEdit_BindedIP;
    ip->clear();
    QCOMPARE(marks(), QStringLiteral(" [Bad IP]"));     // emptied by hand
    QTest::keyClicks(ip, typed);
    QCOMPARE(ip->text(), text);
    QCOMPARE(marks(), bad ? QStringLiteral(" [Bad IP]") : QString());
    QCOMPARE(red(ui()->label_BindedIP), bad);
    QCOMPARE(okEnabled(), !bad);
}

void TestSubscribersDialog::marksInTheirOrder()
{
    addRecord(2, "200", -1, 5);
    load(addRecord(1, "100", -1, 1));
    // The fields are spoilt in the reverse of the order in which the marks are expected, so the
    // text cannot simply follow the order of the edits.
    ui()->lineEdit_BindedIP->setText(QStringLiteral("1.2."));
    ui()->lineEditV52Port->setValue(5);
    ui()->lineEditSubsNum->setText(QStringLiteral("200"));
    QCOMPARE(marks(), QStringLiteral(" [Dupl.Subs.Num.] [Dupl.V52Interf+V52Port] [Bad IP]"));
    QVERIFY(!okEnabled());
    QFont font = ui()->labelDuplicate->font();
    QCOMPARE(font.weight(), 75);
}

void TestSubscribersDialog::writeBack_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("storedNumber");
    QTest::addColumn<int>("storedPayload");
    QTest::addColumn<QString>("storedIp");
    QTest::newRow("plain") << "555" << "96" << "10.1.1.1" << "555" << 96 << "10.1.1.1";
    QTest::newRow("above 32 bits") << "2147483648" << "101" << "10.1.1.1" << "2147483648" << 101 << "10.1.1.1";
    QTest::newRow("twelve digits") << "999999999999" << "101" << "10.1.1.1" << "999999999999" << 101 << "10.1.1.1";
    // Neither text can be stored: the empty number leaves 100 in the record, and "9a" is no
    // integer, so the payload stays 77.
    QTest::newRow("empty number, letter in payload") << "" << "9a" << "10.1.1.1" << "100" << 77 << "10.1.1.1";
    QTest::newRow("empty address") << "555" << "-5" << "" << "555" << -5 << "0.0.0.0";
}

void TestSubscribersDialog::writeBack()
{
    QFETCH(QString, number);
    QFETCH(QString, payload);
    QFETCH(QString, ip);
    QFETCH(QString, storedNumber);
    QFETCH(int, storedPayload);
    QFETCH(QString, storedIp);
    sipSbscrb *r = addRecord(1, "100", 0, 4);
    r->dtmf_payl = 77;
    r->reg_ip = QStringLiteral("10.9.9.9");
    load(r);
    ui()->lineEditSubsNum->setText(number);
    ui()->lineEdit_dtmfpayload->setText(payload);
    ui()->lineEdit_BindedIP->setText(ip);
    ui()->lineEdit_name->setText(QStringLiteral(" alice "));
    ui()->comboBoxDialplan->setCurrentIndex(ui()->comboBoxDialplan->findText(QStringLiteral("DP-one")));
    // Index 1 is the second CID entry, whose id is 2: the record stores the id and not the
    // position.
    ui()->comboBoxV52CID->setCurrentIndex(1);
    ui()->lineEdit_SIPport->setValue(65536);     // beyond the field: it stops at 65535
    // Finishes the dialog directly and not through the Ok button, which is disabled for some of
    // these rows; the write-back still has to cope with their values.
    dialog()->done(QDialog::Accepted);
    QCOMPARE(r->sub_number, storedNumber);
    QCOMPARE(r->dtmf_payl, storedPayload);
    QCOMPARE(r->binded_ip, storedIp);
    QCOMPARE(r->sip_name, QStringLiteral(" alice "));
    QCOMPARE(r->dialplan, 1);
    QCOMPARE(r->v52_cid, 2);
    QCOMPARE(r->v52_interf, 0);
    QCOMPARE(r->v52_port, 4);
    QCOMPARE(r->sip_port, 65535);
    QCOMPARE(r->phones_id, 1);
    QCOMPARE(r->reg_ip, QStringLiteral("10.9.9.9"));
    QVERIFY(!dialog()->currentSubscriber());

    // A finish without a loaded record writes nothing.
    r->sip_name = QStringLiteral("kept");
    dialog()->done(QDialog::Accepted);
    QCOMPARE(r->sip_name, QStringLiteral("kept"));
}

void TestSubscribersDialog::combosKeepTheirItemWhenNothingMatches()
{
    sipSbscrb *first = addRecord(1, "100", 2, 4);   // interface 2 shares its text with 0
    first->v52_cid = 9;                             // not in the CID table
    first->dialplan = 5;                            // nor in the dial plans
    // The combos are first moved to a real item, so the -1 seen after loading must come from the
    // load itself and not from an untouched combo.
    ui()->comboBoxV52CID->setCurrentIndex(1);
    ui()->comboBoxDialplan->setCurrentIndex(1);
    load(first);
    QCOMPARE(ui()->comboBoxV52Interf->currentData().toInt(), 2);    // by id, not by text
    QCOMPARE(ui()->comboBoxV52CID->currentIndex(), -1);             // nothing it could show
    QCOMPARE(ui()->comboBoxDialplan->currentIndex(), -1);
    QCOMPARE(ui()->comboBox_dtmfmode->currentText(), QStringLiteral("INFO"));
    dialog()->done(QDialog::Accepted);
    QCOMPARE(first->v52_interf, 2);                 // untouched: as read
    QCOMPARE(first->v52_cid, 9);
    QCOMPARE(first->dialplan, 5);
    QCOMPARE(first->dtmf_mode, QStringLiteral("INFO"));

    // Picking an item stores it.
    load(first);
    ui()->comboBoxV52CID->setCurrentIndex(0);
    dialog()->done(QDialog::Accepted);
    QCOMPARE(first->v52_cid, 1);

    // A new subscriber's placeholder modes match no item: it takes the
    // items shown, as the operator sees them.
    sipSbscrb *fresh = addRecord(0, "300");
    fresh->dtmf_mode = sipSbscrb::placeholderMode();
    fresh->fax_mode = sipSbscrb::placeholderMode();
    load(fresh);
    QCOMPARE(ui()->comboBox_dtmfmode->currentText(), QStringLiteral("INFO"));
    dialog()->done(QDialog::Accepted);
    QCOMPARE(fresh->dtmf_mode, QStringLiteral("INFO"));
    QCOMPARE(fresh->fax_mode, QStringLiteral("Off"));
    // Looking up ids the tables lack must not add entries to them, as operator[] on a non-const
    // QMap would.
    QCOMPARE(gwTables.v52Interfaces.size(), 3);
    QCOMPARE(progTables.v52Cids.size(), 2);
}

void TestSubscribersDialog::busyKeepsCancelUsable()
{
    load(addRecord(1, "100"));
    dialog()->setBusy(true);
    QVERIFY(!ui()->groupBox_V52->isEnabled());
    QVERIFY(!ui()->groupBox_SIP->isEnabled());
    QVERIFY(!okEnabled());
    QCOMPARE(dialog()->cursor().shape(), Qt::WaitCursor);
    QPushButton *cancel = ui()->buttonBox->button(QDialogButtonBox::Cancel);
    QVERIFY(cancel->isEnabled());
    // A child widget without a cursor of its own shows its parent's, so Cancel needs its own arrow
    // while the dialog shows the wait cursor.
    QCOMPARE(cancel->cursor().shape(), Qt::ArrowCursor);
    dialog()->setBusy(false);
    QVERIFY(ui()->groupBox_SIP->isEnabled());
    QVERIFY(okEnabled());
    QCOMPARE(dialog()->cursor().shape(), Qt::ArrowCursor);

    // Loading with the lock pending disables the fields as well.
    dialog()->setSubscriber(records.front().get(), true);
    QVERIFY(!ui()->groupBox_V52->isEnabled());
    QVERIFY(!okEnabled());
}

void TestSubscribersDialog::lockNoticeClosesTheDialogOnce()
{
    load(addRecord(1, "100"));
    dialog()->show();
    // Stays -1 if the code scripted for the open box never runs, so the later comparison with 1
    // also proves that it did.
    int nestedSeen = -1;
    // The first function runs while the notice is open, then Ok closes it. The nested call for 777
    // must add no second box, so the script has still seen just one.
    dialogs->push(DialogScript::during(
        [&](QDialog *) {
            dialog()->showLockMsg(QStringLiteral("777"), nullptr);    // dropped: one is open
            nestedSeen = dialogs->seen.size();
        },
        DialogScript::button(QMessageBox::Ok)));
    dialog()->showLockMsg(QStringLiteral("100"), nullptr);
    QCOMPARE(nestedSeen, 1);
    QCOMPARE(dialogs->seen.size(), 1);
    QCOMPARE(dialogs->seen.first().title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(dialogs->seen.first().icon, int(QMessageBox::Information));
    QCOMPARE(dialogs->seen.first().text,
             QStringLiteral("<p align='center'>Another user has taken this<br>Subscr.Number: '100'</p>"));
    QVERIFY(!dialog()->isVisible());
    QCOMPARE(dialog()->result(), int(QDialog::Rejected));
    QVERIFY(!dialog()->isLockMsgOpen());
}

QTEST_MAIN(TestSubscribersDialog)
#include "tst_subscribers_dialog.moc"
