// The generated setupUi() is one very long function: the sanitizer build
// leaves it uninstrumented (the widgets it creates are still checked).
#define setupUi __attribute__((no_sanitize("address", "undefined"))) setupUi
#include "ui_XolForm.h"
#undef setupUi

#include "logcapture.h"
#include "mytableview.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTranslator>
#include <QtTest>

// Stands in for the XOL controller page: it holds the form and has a slot of
// every name the form connects or binds, each recording its call in order.
class ProbePage : public QWidget, public Ui::XolForm
{
    Q_OBJECT
public:
    // The name is set before setupUi() runs, because the form gives its own name to a page that
    // has none at that moment.
    explicit ProbePage(const QString &presetName = QString())
    {
        if (!presetName.isEmpty())
            setObjectName(presetName);
        // setupUi() makes the connections written in the form and then binds slots named
        // on_<object>_<signal> to their widgets. Both find the slots by name at run time, so a
        // slot misspelt in this class still compiles and shows up as a logged warning or a missing
        // call.
        setupUi(this);
        // The real page connects this itself, after the build.
        connect(tabWidgetXOL, SIGNAL(currentChanged(int)), this, SLOT(tabSelected(int)));
    }

    // calls and args grow together: entry i of one belongs to entry i of the other.
    QStringList calls;  // slots run, in order
    QVariantList args;  // their arguments, invalid for none

    // Forgets what was recorded while a test was being prepared. The widgets keep their state.
    void reset()
    {
        calls.clear();
        args.clear();
    }

public slots:
    // Device page base.
    void on_acknowledgeClicked() { hit("on_acknowledgeClicked()"); }
    // This name begins with on_ but has no second underscore, so it names no object and signal.
    // The binding by name passes over it, and the form connects it by signature.
    void on_formOpenWeb() { hit("on_formOpenWeb()"); }
    // Connected by signature.
    void sltAcknowlageLostConnXOL() { hit("sltAcknowlageLostConnXOL()"); }
    void syncTime() { hit("syncTime()"); }
    void sltChangeSetting() { hit("sltChangeSetting()"); }
    void sltCancelData() { hit("sltCancelData()"); }
    // Connected by signature and/or bound by name.
    void on_pushButton_3_clicked() { hit("on_pushButton_3_clicked()"); }
    // A click reaches this slot twice, once through the form's connection and once through the
    // binding by name. The same holds for the other three St buttons.
    void on_toolButton_St1_clicked(bool c) { hit("on_toolButton_St1_clicked(bool)", c); }
    void on_toolButton_St2_clicked(bool c) { hit("on_toolButton_St2_clicked(bool)", c); }
    void on_toolButton_St3_clicked(bool c) { hit("on_toolButton_St3_clicked(bool)", c); }
    void on_toolButton_St4_clicked(bool c) { hit("on_toolButton_St4_clicked(bool)", c); }
    // Bound to pressed(), so it runs when the button goes down, before the release that completes
    // a click.
    void on_pushButton_Edit_pressed() { hit("on_pushButton_Edit_pressed()"); }
    void on_pushButton_Save_pressed() { hit("on_pushButton_Save_pressed()"); }
    void on_pushButton_Discard_pressed() { hit("on_pushButton_Discard_pressed()"); }
    void on_ButtonDisconPower_1_pressed() { hit("on_ButtonDisconPower_1_pressed()"); }
    void on_ButtonDisconPower_2_pressed() { hit("on_ButtonDisconPower_2_pressed()"); }
    void on_radioButton_InputPU_toggled(bool c) { hit("on_radioButton_InputPU_toggled(bool)", c); }
    void on_comboBox1Wire_currentIndexChanged(int i) { hit("on_comboBox1Wire_currentIndexChanged(int)", i); }
    // Runs on toggled(), which also fires on changes from code. The clicked() signal of the same
    // check box goes to sltChangeSetting(), so a click by the operator leads to both slots.
    void on_checkBoxSettingsProtocolsMonitorEthernet_toggled(bool c)
    {
        hit("on_checkBoxSettingsProtocolsMonitorEthernet_toggled(bool)", c);
    }
    void on_checkBoxSettingsProtocolsMonitorGPRS_toggled(bool c)
    {
        hit("on_checkBoxSettingsProtocolsMonitorGPRS_toggled(bool)", c);
    }
    void on_checkBoxSettingsProtocolsSNMP_toggled(bool c) { hit("on_checkBoxSettingsProtocolsSNMP_toggled(bool)", c); }
    void on_checkBoxSettingsProtocolsSMTP_toggled(bool c) { hit("on_checkBoxSettingsProtocolsSMTP_toggled(bool)", c); }
    void on_checkBoxSettingsProtocolsTelnet_toggled(bool c)
    {
        hit("on_checkBoxSettingsProtocolsTelnet_toggled(bool)", c);
    }
    void on_checkBoxSettingsProtocolsSMS_toggled(bool c) { hit("on_checkBoxSettingsProtocolsSMS_toggled(bool)", c); }
    void on_toolButtonSettingsProtocolsMonitorEthernet_clicked()
    {
        hit("on_toolButtonSettingsProtocolsMonitorEthernet_clicked()");
    }
    void on_toolButtonSettingsProtocolsMonitorGPRS_clicked() { hit("on_toolButtonSettingsProtocolsMonitorGPRS_clicked()"); }
    void on_toolButtonSettingsProtocolsSNMP_clicked() { hit("on_toolButtonSettingsProtocolsSNMP_clicked()"); }
    void on_toolButtonSettingsProtocolsSMTP_clicked() { hit("on_toolButtonSettingsProtocolsSMTP_clicked()"); }
    void on_toolButtonSettingsProtocolsTelnetCOM_clicked() { hit("on_toolButtonSettingsProtocolsTelnetCOM_clicked()"); }
    void on_toolButtonSettingsProtocolsSMS_clicked() { hit("on_toolButtonSettingsProtocolsSMS_clicked()"); }
    void on_comboBoxSNMPmode_currentIndexChanged(int i) { hit("on_comboBoxSNMPmode_currentIndexChanged(int)", i); }
    void on_pushButton_SettEdit_R3_pressed() { hit("on_pushButton_SettEdit_R3_pressed()"); }
    void on_pushButton_SettSave_R3_pressed() { hit("on_pushButton_SettSave_R3_pressed()"); }
    void on_pushButton_SettDiscard_R3_pressed() { hit("on_pushButton_SettDiscard_R3_pressed()"); }
    void on_checkBoxNetDHCP_R3_toggled(bool c) { hit("on_checkBoxNetDHCP_R3_toggled(bool)", c); }
    void on_checkBoxNetSNTP_R3_toggled(bool c) { hit("on_checkBoxNetSNTP_R3_toggled(bool)", c); }
    // Taking the index by value still matches the signal, as Qt normalizes a const reference to
    // the plain type. The index itself is not recorded, so the entry in args stays invalid.
    void on_tableViewCanDevs_clicked(QModelIndex) { hit("on_tableViewCanDevs_clicked(QModelIndex)"); }
    void on_pushButton_Change_pressed() { hit("on_pushButton_Change_pressed()"); }
    void on_pushButton_Up_pressed() { hit("on_pushButton_Up_pressed()"); }
    void on_pushButton_Down_pressed() { hit("on_pushButton_Down_pressed()"); }
    void on_lineEdit_CAN_Name_textChanged(QString s) { hit("on_lineEdit_CAN_Name_textChanged(QString)", s); }
    void on_comboBox_CAN_Mode_currentIndexChanged(int i) { hit("on_comboBox_CAN_Mode_currentIndexChanged(int)", i); }
    void on_pushButton_CAN_Save_pressed() { hit("on_pushButton_CAN_Save_pressed()"); }
    void on_pushButton_CAN_Reset_pressed() { hit("on_pushButton_CAN_Reset_pressed()"); }
    void on_pushButton_Reboot_2_pressed() { hit("on_pushButton_Reboot_2_pressed()"); }
    void on_spinBoxKDT_valueChanged(int v) { hit("on_spinBoxKDT_valueChanged(int)", v); }
    void on_buttonSaveCTS_clicked() { hit("on_buttonSaveCTS_clicked()"); }
    void on_tabWidgetXOL_currentChanged(int i) { hit("on_tabWidgetXOL_currentChanged(int)", i); }
    // Connected by the page after the build.
    void tabSelected(int i) { hit("tabSelected(int)", i); }

private:
    // The slots hand in their own normalized signature as text, which the tables of the tests
    // compare word for word. Renaming a slot therefore means changing its string too. A slot
    // without an argument adds an invalid QVariant, which keeps the two lists in step.
    void hit(const char *slot, const QVariant &arg = QVariant())
    {
        calls << QString::fromLatin1(slot);
        args << arg;
    }
};

// Marks every text it is asked for in the form's context, so a test can tell
// the texts that pass the translation function from the fixed ones.
class MarkingTranslator : public QTranslator
{
public:
    // With no file loaded the base class reports itself as empty. This translator makes its texts
    // itself and so has to say otherwise.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string means "no translation here", and Qt falls back to the source text. Texts
        // of other contexts therefore stay as they are.
        if (qstrcmp(context, "XolForm") != 0)
            return QString();
        // The source is decoded as UTF-8 because the form has texts beyond ASCII, such as the
        // degree sign in the headers of the CTS table.
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
};

namespace {

// Both ends count: names("checkBox_snd%1", 1, 4) gives checkBox_snd1 to checkBox_snd4. The list is
// empty when last is below first.
QStringList names(const QString &pattern, int first, int last)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << pattern.arg(n);
    return out;
}

// Emits `signature` of `sender` with a fixed argument of the signal's type.
bool emitSignal(QObject *sender, const QByteArray &signature)
{
    // The signal is found by its text in the meta-object of the sender's real class, so signals of
    // derived and base classes are both found.
    const QMetaObject *mo = sender->metaObject();
    // Normalizing drops spaces and const references, so a table may write a signature as it stands
    // in the code. An index of -1 means that the sender has no such signal.
    const int index = mo->indexOfSignal(QMetaObject::normalizedSignature(signature.constData()));
    if (index < 0)
        return false;
    const QMetaMethod signal = mo->method(index);
    // Fixed values that the caller does not choose. Raising a signal this way does not change the
    // sender: toggled(true) leaves the box itself unchecked.
    bool flag = true;
    int number = 3;
    QString text = QStringLiteral("abc");
    QModelIndex modelIndex;
    // The item is null. In these tests the signal ends in sltChangeSetting(), which takes no
    // argument, so nothing follows the pointer.
    QTableWidgetItem *item = nullptr;
    // clicked() stands in the meta-object as a second form of clicked(bool) without its defaulted
    // argument, so a row may name either of them. The direct connection runs the slots before
    // invoke() returns, and the caller can compare the record at once.
    if (signal.parameterCount() == 0)
        return signal.invoke(sender, Qt::DirectConnection);
    switch (signal.parameterType(0)) {
    case QMetaType::Bool:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(bool, flag));
    case QMetaType::Int:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(int, number));
    case QMetaType::QString:
        return signal.invoke(sender, Qt::DirectConnection, Q_ARG(QString, text));
    default:
        // These types are told apart by name, which works even for a type that has no registered
        // meta-type id, as may be the case for the item pointer.
        if (signal.parameterTypes().at(0) == "QModelIndex")
            return signal.invoke(sender, Qt::DirectConnection, Q_ARG(QModelIndex, modelIndex));
        if (signal.parameterTypes().at(0) == "QTableWidgetItem*")
            return signal.invoke(sender, Qt::DirectConnection, Q_ARG(QTableWidgetItem *, item));
        // An argument type without a branch here gives the same false as a missing signal. A new
        // row with another type needs a branch of its own.
        return false;
    }
}

// Searches the whole subtree below page, not just its direct children. The result is null when no
// object has both this name and the type T, so callers check it before use.
template<class T = QWidget>
T *child(QObject *page, const QString &name)
{
    return page->findChild<T *>(name);
}

// The position in this list is the index of the tab: tabMonR3 is 1, tabSettingsR3 is 5 and
// tab_lost_conn is 9. pageSet() compares the form with it, and other tests use these numbers
// directly.
const QStringList kPageNames = {
    QStringLiteral("tabMon"), QStringLiteral("tabMonR3"), QStringLiteral("tabStatistics"),
    QStringLiteral("tabStatusR3"), QStringLiteral("tabSettings"), QStringLiteral("tabSettingsR3"),
    QStringLiteral("tabCAN"), QStringLiteral("tabCTS"), QStringLiteral("tab_EM"),
    QStringLiteral("tab_lost_conn")};

} // namespace

// Tests that change widgets or look at the effects of the build make a page of their own. The two
// tests with long tables, signalsReachTheirSlots() and initialState(), take the common page from
// shared() instead.
class TestXolForm : public QObject
{
    Q_OBJECT

private slots:
    // Destroys the common page while the application object still exists, as widgets must not
    // outlive it.
    void cleanupTestCase() { m_shared.reset(); }
    void generatorReproducesCommittedForm();

    void buildIsSilentAndRunsNoSlot();
    void objectNameIsKeptOrSet_data();
    void objectNameIsKeptOrSet();
    void signalsReachTheirSlots_data();
    void signalsReachTheirSlots();
    void operatorActionsRunSlotsInOrder();
    void changesFromCodeReportNoChange();

    void pageSet();
    void removedPageLivesOn();
    void translatedTexts();
    void initialState_data();
    void initialState();
    void comboBoxItems();
    void fieldsAndPasswords();
    void r3RowsFollowTheNamingRule();
    void r3LoopCreationOrderAndGrid();
    void layoutsAndSizes();
    void canAndCtsPages();
    void explicitTabOrder();
    void tabMovesFocusAlongTheChain();

private:
    // One page for the table-driven tests that only emit signals or read
    // properties; building a page per row would dominate the run time.
    ProbePage &shared()
    {
        // Built when a test first asks for it and then kept for later rows. Just the record of
        // calls is cleared between rows. The state of the widgets is not restored, so a test that
        // changes a widget must not use this page.
        if (!m_shared)
            m_shared.reset(new ProbePage);
        m_shared->reset();
        return *m_shared;
    }
    QScopedPointer<ProbePage> m_shared;
};

void TestXolForm::generatorReproducesCommittedForm()
{
    // The test needs the top of the source tree in this variable. Without it the test fails and is
    // not skipped, so a missing setup does not pass unnoticed.
    const QString source = qEnvironmentVariable("XOL_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "XOL_SOURCE_DIR is not set");
    QProcess gen;
    gen.start(QStringLiteral("/usr/bin/python3"),
              {source + QStringLiteral("/tools/xolform/gen_xolform.py"), QStringLiteral("-o"),
               QStringLiteral("-")});
    // False both after a minute without an end and when the program could not be started;
    // errorString() then tells which it was.
    QVERIFY2(gen.waitForFinished(60000), qPrintable(gen.errorString()));
    QCOMPARE(gen.exitStatus(), QProcess::NormalExit);
    QVERIFY2(gen.exitCode() == 0, gen.readAllStandardError().constData());
    QFile committed(source + QStringLiteral("/forms/XolForm.ui"));
    // Opened without text mode, so the comparison is byte for byte and covers line ends too. The
    // generator writes to its standard output here, and the committed file is read and not
    // replaced.
    QVERIFY(committed.open(QIODevice::ReadOnly));
    QVERIFY2(gen.readAllStandardOutput() == committed.readAll(),
             "forms/XolForm.ui differs from the generator's output; run tools/xolform/gen_xolform.py");
}

void TestXolForm::buildIsSilentAndRunsNoSlot()
{
    // Has to exist before the page, as a connection that fails is reported while the constructor
    // runs.
    LogCapture log;
    ProbePage page;
    // Every connection found its slot and every by-name slot its widget.
    QVERIFY2(log.entries().isEmpty(), qPrintable(log.all()));
    // Selecting page 1 precedes the binding by name, so no slot ran.
    QVERIFY2(page.calls.isEmpty(), qPrintable(page.calls.join(QLatin1Char(' '))));
    // The constructor connects tabSelected() after setupUi() has returned, so that slot misses the
    // change to page 1 as well. The index has moved although no call was recorded.
    QCOMPARE(page.tabWidgetXOL->currentIndex(), 1);
}

void TestXolForm::objectNameIsKeptOrSet_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<QString>("expected");
    // An empty preset makes ProbePage skip setObjectName(), so the form meets a page without a
    // name.
    QTest::newRow("unnamed") << QString() << QStringLiteral("XolForm");
    QTest::newRow("named") << QStringLiteral("xolPage42") << QStringLiteral("xolPage42");
}

void TestXolForm::objectNameIsKeptOrSet()
{
    QFETCH(QString, preset);
    QFETCH(QString, expected);
    ProbePage page(preset);
    QCOMPARE(page.objectName(), expected);
}

void TestXolForm::signalsReachTheirSlots_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QByteArray>("signal");
    QTest::addColumn<QStringList>("reached");

    // A row names the sender, its signal and the complete list of slots in the order they have to
    // run. A widget may have several rows, one per signal: checkBoxSettingsProtocolsSNMP is listed
    // with clicked() and again with toggled(bool).
    auto row = [](const QString &sender, const char *signal, const QStringList &reached) {
        QTest::addRow("%s %s", qPrintable(sender), signal) << sender << QByteArray(signal) << reached;
    };
    // Connected by signature.
    row(QStringLiteral("toolButton_confirm"), "clicked()", {QStringLiteral("on_acknowledgeClicked()")});
    row(QStringLiteral("toolButton_openWeb"), "clicked()", {QStringLiteral("on_formOpenWeb()")});
    row(QStringLiteral("pushButton_acknowl"), "clicked()", {QStringLiteral("sltAcknowlageLostConnXOL()")});
    row(QStringLiteral("pushButton_TimeSync"), "clicked()", {QStringLiteral("syncTime()")});
    // pushButton_5 has no slot named after it. The form connects it to the slot of pushButton_3,
    // which pushButton_3 itself reaches by name.
    row(QStringLiteral("pushButton_5"), "clicked()", {QStringLiteral("on_pushButton_3_clicked()")});
    for (const char *reset : {"pushButton_2", "pushButton_6", "pushButton_8"})
        row(QLatin1String(reset), "clicked()", {QStringLiteral("sltCancelData()")});
    // This slot hangs on signals raised by the operator's input, such as activated(), clicked(),
    // textEdited() and editingFinished(). changesFromCodeReportNoChange() relies on that choice:
    // with textChanged() in place of textEdited(), filling the form would report a change.
    const QStringList change{QStringLiteral("sltChangeSetting()")};
    for (const QString &s : names(QStringLiteral("comboBox_Tp%1"), 1, 4)
                                + QStringList{QStringLiteral("comboBox220V1Cnt"), QStringLiteral("comboBox220V2Cnt")})
        row(s, "activated(QString)", change);
    for (const QString &s : names(QStringLiteral("checkBox_snd%1"), 1, 4)
                                + QStringList{QStringLiteral("checkBoxSettingsProtocolsMonitorEthernet"),
                                              QStringLiteral("checkBoxSettingsProtocolsMonitorGPRS"),
                                              QStringLiteral("checkBoxSettingsProtocolsSNMP"),
                                              QStringLiteral("checkBoxSettingsProtocolsSMTP"),
                                              QStringLiteral("checkBoxSettingsProtocolsTelnet"),
                                              QStringLiteral("checkBoxSettingsProtocolsSMS")})
        row(s, "clicked()", change);
    for (const QString &s : names(QStringLiteral("lineEditNm%1"), 1, 4)
                                + QStringList{QStringLiteral("lineEditNm220V1"), QStringLiteral("lineEditNm220V2"),
                                              QStringLiteral("lineEditSettingsObjectName"),
                                              QStringLiteral("lineEditSettingsAuthenticationLogin"),
                                              QStringLiteral("lineEditSettingsAuthenticationPassword"),
                                              QStringLiteral("lineEditSettingsAuthenticationLogin_2"),
                                              QStringLiteral("lineEditSettingsAuthenticationPassword_2")})
        row(s, "textEdited(QString)", change);
    for (const char *s : {"spinBoxTempLwr", "spinBoxTempUpr", "spinBoxHumLwr", "spinBoxHumUpr",
                          "doubleSpinBoxBtrLwr", "doubleSpinBoxBtrUpr"})
        row(QLatin1String(s), "editingFinished()", change);
    row(QStringLiteral("tableWidget"), "itemDoubleClicked(QTableWidgetItem*)", change);

    // Connected by signature and bound by name to the same slot: runs twice.
    for (int n = 1; n <= 4; ++n) {
        // Qt does not merge a connection by signature with a binding by name, so one signal gives
        // two calls. A page built on this form has to cope with its St slots running twice per
        // click.
        const QString slot = QStringLiteral("on_toolButton_St%1_clicked(bool)").arg(n);
        row(QStringLiteral("toolButton_St%1").arg(n), "clicked(bool)", {slot, slot});
    }
    // Connected by signature, then bound by name.
    row(QStringLiteral("buttonSaveCTS"), "clicked()",
        {QStringLiteral("on_pushButton_3_clicked()"), QStringLiteral("on_buttonSaveCTS_clicked()")});

    // Bound by name only.
    struct ByName
    {
        const char *sender;
        const char *signal;
    };
    // The name of the slot follows from the object and the signal, so a row needs no more than
    // these two. Widgets that are also connected by signature for another signal appear in the
    // rows above as well.
    const ByName byName[] = {
        {"pushButton_3", "clicked()"},
        {"pushButton_Edit", "pressed()"},
        {"pushButton_Save", "pressed()"},
        {"pushButton_Discard", "pressed()"},
        {"ButtonDisconPower_1", "pressed()"},
        {"ButtonDisconPower_2", "pressed()"},
        {"radioButton_InputPU", "toggled(bool)"},
        {"comboBox1Wire", "currentIndexChanged(int)"},
        {"checkBoxSettingsProtocolsMonitorEthernet", "toggled(bool)"},
        {"checkBoxSettingsProtocolsMonitorGPRS", "toggled(bool)"},
        {"checkBoxSettingsProtocolsSNMP", "toggled(bool)"},
        {"checkBoxSettingsProtocolsSMTP", "toggled(bool)"},
        {"checkBoxSettingsProtocolsTelnet", "toggled(bool)"},
        {"checkBoxSettingsProtocolsSMS", "toggled(bool)"},
        {"toolButtonSettingsProtocolsMonitorEthernet", "clicked()"},
        {"toolButtonSettingsProtocolsMonitorGPRS", "clicked()"},
        {"toolButtonSettingsProtocolsSNMP", "clicked()"},
        {"toolButtonSettingsProtocolsSMTP", "clicked()"},
        {"toolButtonSettingsProtocolsTelnetCOM", "clicked()"},
        {"toolButtonSettingsProtocolsSMS", "clicked()"},
        {"comboBoxSNMPmode", "currentIndexChanged(int)"},
        {"pushButton_SettEdit_R3", "pressed()"},
        {"pushButton_SettSave_R3", "pressed()"},
        {"pushButton_SettDiscard_R3", "pressed()"},
        {"checkBoxNetDHCP_R3", "toggled(bool)"},
        {"checkBoxNetSNTP_R3", "toggled(bool)"},
        {"tableViewCanDevs", "clicked(QModelIndex)"},
        {"pushButton_Change", "pressed()"},
        {"pushButton_Up", "pressed()"},
        {"pushButton_Down", "pressed()"},
        {"lineEdit_CAN_Name", "textChanged(QString)"},
        {"comboBox_CAN_Mode", "currentIndexChanged(int)"},
        {"pushButton_CAN_Save", "pressed()"},
        {"pushButton_CAN_Reset", "pressed()"},
        {"pushButton_Reboot_2", "pressed()"},
        {"spinBoxKDT", "valueChanged(int)"},
    };
    for (const ByName &b : byName) {
        const QString signal = QLatin1String(b.signal);
        // arg() fills both places in one pass: pushButton_3 and clicked() give
        // on_pushButton_3_clicked().
        const QString slot = QStringLiteral("on_%1_%2").arg(QLatin1String(b.sender), signal);
        row(QLatin1String(b.sender), b.signal, {slot});
    }
    // The tab widget's own signal: the by-name slot, then the page's own.
    row(QStringLiteral("tabWidgetXOL"), "currentChanged(int)",
        {QStringLiteral("on_tabWidgetXOL_currentChanged(int)"), QStringLiteral("tabSelected(int)")});
}

void TestXolForm::signalsReachTheirSlots()
{
    QFETCH(QString, sender);
    QFETCH(QByteArray, signal);
    QFETCH(QStringList, reached);
    // Comes with an empty record, so the comparison below sees the calls of this row alone.
    ProbePage &page = shared();
    QObject *object = child<QObject>(&page, sender);
    // Stops a row with a misspelt object name here, before the null pointer reaches emitSignal().
    QVERIFY2(object, qPrintable(sender));
    QVERIFY2(emitSignal(object, signal), "no such signal");
    // Exactly these slots, in this order, and nothing else.
    QCOMPARE(page.calls, reached);
}

void TestXolForm::operatorActionsRunSlotsInOrder()
{
    ProbePage page;
    // The events of this test are real mouse and key events, so the window has to be shown,
    // exposed and large enough for the widgets to be hit.
    page.resize(1100, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    // An in-service button reaches its slot twice with its new state.
    page.tabWidgetXOL->setCurrentIndex(0);
    // The change to page 0 has just run two slots, so the record is cleared before the click.
    page.reset();
    // A disabled button ignores mouse clicks.
    page.toolButton_St2->setEnabled(true);
    QTest::mouseClick(page.toolButton_St2, Qt::LeftButton);
    QCOMPARE(page.calls, QStringList() << QStringLiteral("on_toolButton_St2_clicked(bool)")
                                       << QStringLiteral("on_toolButton_St2_clicked(bool)"));
    // Both calls carry the same new state: the button was toggled once and reported twice.
    QCOMPARE(page.args, QVariantList({true, true}));

    // The Save buttons of revision 2 and CTS share one save slot.
    page.pushButton_3->setEnabled(true);
    page.pushButton_5->setEnabled(true);
    page.reset();
    // click() does nothing on a disabled button, hence the two setEnabled() calls before. Three
    // buttons give four calls, because the CTS button runs the common slot first and then its own.
    page.pushButton_3->click();
    page.pushButton_5->click();
    page.buttonSaveCTS->click();
    QCOMPARE(page.calls, QStringList({QStringLiteral("on_pushButton_3_clicked()"),
                                      QStringLiteral("on_pushButton_3_clicked()"),
                                      QStringLiteral("on_pushButton_3_clicked()"),
                                      QStringLiteral("on_buttonSaveCTS_clicked()")}));

    // Typing into a 220 V name reports one change per edit.
    page.reset();
    page.lineEditNm220V1->setFocus();
    QTest::keyClicks(page.lineEditNm220V1, QStringLiteral("abc"));
    // Three letters mean three textEdited() signals and so three calls.
    QCOMPARE(page.calls, QStringList() << QStringLiteral("sltChangeSetting()") << QStringLiteral("sltChangeSetting()")
                                       << QStringLiteral("sltChangeSetting()"));

    // A double click on a CTS sensor reports a change.
    page.tabWidgetXOL->setCurrentWidget(page.tabCTS);
    // The table starts without rows, so the test makes one. The cell is filled from code, and the
    // table takes ownership of the item.
    page.tableWidget->setRowCount(1);
    page.tableWidget->setItem(0, 0, new QTableWidgetItem(QStringLiteral("s1")));
    // The cell's rectangle is of use for a click once the table is really on screen, which may
    // take a moment after the change of page.
    QTRY_VERIFY(page.tableWidget->viewport()->isVisible());
    page.reset();
    const QRect cell = page.tableWidget->visualItemRect(page.tableWidget->item(0, 0));
    // A double click reaches the view as press, release, double click.
    QTest::mouseClick(page.tableWidget->viewport(), Qt::LeftButton, {}, cell.center());
    // A single click on a sensor is no change of the settings. Just the double click that follows
    // may report one.
    QVERIFY(page.calls.isEmpty());
    QTest::mouseDClick(page.tableWidget->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(page.calls, QStringList{QStringLiteral("sltChangeSetting()")});

    // Changing the page runs the by-name slot before the page's own.
    page.reset();
    page.tabWidgetXOL->setCurrentIndex(5);
    // Qt runs slots in the order in which they were connected. setupUi() binds the first, and the
    // constructor of ProbePage connects the second after it.
    QCOMPARE(page.calls, QStringList({QStringLiteral("on_tabWidgetXOL_currentChanged(int)"),
                                      QStringLiteral("tabSelected(int)")}));
    // Both slots get the index of the new page, 5 for tabSettingsR3.
    QCOMPARE(page.args, QVariantList({5, 5}));
}

void TestXolForm::changesFromCodeReportNoChange()
{
    ProbePage page;
    // Setters do not raise the signals that lead to sltChangeSetting(): setText() gives no
    // textEdited(), setCurrentIndex() no activated(), setChecked() no clicked() and setValue() no
    // editingFinished(). A page can therefore fill the form with device data without marking it as
    // changed.
    page.lineEditNm220V1->setText(QStringLiteral("from code"));
    page.lineEditSettingsObjectName->setText(QStringLiteral("from code"));
    page.comboBox_Tp1->setCurrentIndex(3);
    page.checkBox_snd1->setChecked(true);
    page.spinBoxTempLwr->setValue(-20);
    QVERIFY2(!page.calls.contains(QStringLiteral("sltChangeSetting()")), qPrintable(page.calls.join(QLatin1Char(' '))));
    // State signals bound by name do fire on changes from code.
    page.reset();
    // Each new value differs from the present one, as setting the same value again raises no
    // signal: index 0 becomes 3, unchecked becomes checked, and 0 becomes 4.
    page.comboBoxSNMPmode->setCurrentIndex(3);
    page.checkBoxNetDHCP_R3->setChecked(true);
    page.spinBoxKDT->setValue(4);
    QCOMPARE(page.calls, QStringList({QStringLiteral("on_comboBoxSNMPmode_currentIndexChanged(int)"),
                                      QStringLiteral("on_checkBoxNetDHCP_R3_toggled(bool)"),
                                      QStringLiteral("on_spinBoxKDT_valueChanged(int)")}));
}

void TestXolForm::pageSet()
{
    ProbePage page;
    QTabWidget *tabs = page.tabWidgetXOL;
    // A wrong number of pages ends the test here, so the loop below does not ask for a page that
    // does not exist.
    QCOMPARE(tabs->count(), kPageNames.size());
    // The pages of both revisions carry the same titles, so a title does not tell which page is
    // meant; the object name does. The last page has no title at all.
    const QStringList titles = {QStringLiteral("Monitoring"), QStringLiteral("Monitoring"), QStringLiteral("Status"),
                                QStringLiteral("Status"),     QStringLiteral("Settings"),   QStringLiteral("Settings"),
                                QStringLiteral("CAN"),        QStringLiteral("CTS"),        QStringLiteral("Electricity meter"),
                                QString()};
    for (int i = 0; i < kPageNames.size(); ++i) {
        QCOMPARE(tabs->widget(i)->objectName(), kPageNames.at(i));
        QCOMPARE(tabs->tabText(i), titles.at(i));
        // Even the page without a title has an icon.
        QVERIFY2(!tabs->tabIcon(i).isNull(), qPrintable(kPageNames.at(i)));
    }
    QCOMPARE(tabs->currentWidget(), page.tabMonR3);
    QVERIFY(tabs->usesScrollButtons());
    QVERIFY(!tabs->tabsClosable());
    QVERIFY(!tabs->documentMode());
    QCOMPARE(tabs->minimumSize(), QSize(800, 450));
    QCOMPARE(page.tabCTS->accessibleName(), QStringLiteral("CTS"));
    QVERIFY(page.tabMon->accessibleName().isEmpty());
    QCOMPARE(page.windowTitle(), QStringLiteral("Fill in the device settings"));
    // Read before the page is shown, so this is the size that the form sets and not one given by
    // the window system.
    QCOMPARE(page.size(), QSize(1011, 709));
    QCOMPARE(page.minimumSize(), QSize(260, 107));
    QCOMPARE(page.baseSize(), QSize(988, 630));
    QCOMPARE(page.font().pointSize(), 8);
    QCOMPARE(page.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(page.splitter->orientation(), Qt::Vertical);
    QCOMPARE(page.splitter->count(), 1);

    // Header row: status label, bold device name, two tool buttons.
    QCOMPARE(page.horizontalLayout->spacing(), 10);
    // Item 1 takes the spare width, which keeps the widgets after it at the right end of the row.
    QCOMPARE(page.horizontalLayout->stretch(1), 1);
    QCOMPARE(page.horizontalLayout->itemAt(0)->widget(), page.label_ST);
    QCOMPARE(page.horizontalLayout->itemAt(3)->widget(), page.toolButton_openWeb);
    QVERIFY(page.label_ST->text().isEmpty());
    QVERIFY(page.label_ST->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(page.labelName->text(), QStringLiteral("Device"));
    QVERIFY(page.labelName->font().bold());
    // The colour is set per colour group. The name is black while active and a mid grey of 120,
    // 120, 120 when disabled; the message on the lost-connection page turns from red to the same
    // grey.
    const QPalette name = page.labelName->palette();
    QCOMPARE(name.color(QPalette::Active, QPalette::WindowText), QColor(0, 0, 0));
    QCOMPARE(name.color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    QCOMPARE(page.toolButton_confirm->toolTip(), QStringLiteral("Take control"));
    QCOMPARE(page.toolButton_openWeb->statusTip(), QStringLiteral("Device Web interface"));

    // Lost-connection page: red bold message above the Ok button.
    const QPalette lost = page.label_33->palette();
    QCOMPARE(lost.color(QPalette::Inactive, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(lost.color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    QVERIFY(page.label_33->font().bold());
    // getItemPosition() reports through these in the order row, column, row span, column span. The
    // points below are built as column first, so QPoint(1, 2) means column 1, row 2.
    int row, column, rows, columns;
    page.gridLayout_6->getItemPosition(page.gridLayout_6->indexOf(page.label_33), &row, &column, &rows, &columns);
    QCOMPARE(QPoint(column, row), QPoint(1, 1));
    page.gridLayout_6->getItemPosition(page.gridLayout_6->indexOf(page.pushButton_acknowl), &row, &column, &rows,
                                       &columns);
    QCOMPARE(QPoint(column, row), QPoint(1, 2));
    // The stretch lies in the row below the button, so spare height is added there and not between
    // message and button.
    QCOMPARE(page.gridLayout_6->rowStretch(3), 1);
}

void TestXolForm::removedPageLivesOn()
{
    ProbePage page;
    // Turns null by itself if the page is deleted, so the check after removeTab() is a real test
    // of life.
    QPointer<QWidget> lost = page.tab_lost_conn;
    // removeTab() takes the page out of the tab widget without deleting it. The caller still holds
    // it and can add it again.
    page.tabWidgetXOL->removeTab(page.tabWidgetXOL->indexOf(page.tab_lost_conn));
    QCOMPARE(page.tabWidgetXOL->count(), 9);
    QVERIFY(lost);
    // The button is still a child of the removed page, so it lives on with it.
    QCOMPARE(page.pushButton_acknowl->parentWidget()->objectName(), QStringLiteral("tab_lost_conn"));
    page.tabWidgetXOL->addTab(page.tab_lost_conn, QString());
    // Adding and removing tabs may run the slots for a page change, so the record is cleared
    // before the click.
    page.reset();
    page.pushButton_acknowl->click();
    // The connection was made in setupUi() between objects that still exist, so it works again
    // without being renewed.
    QCOMPARE(page.calls, QStringList{QStringLiteral("sltAcknowlageLostConnXOL()")});
}

void TestXolForm::translatedTexts()
{
    // Every text of the form but the initial values of the meter's phase
    // fields goes through the translation function of the form's context.
    MarkingTranslator marking;
    // The texts are fetched while setupUi() runs, so the translator has to be installed before the
    // page is built.
    QCoreApplication::installTranslator(&marking);
    ProbePage page;
    // ProbePage does not fetch its texts again on a change of language, so they keep the mark
    // after the translator is gone.
    QCoreApplication::removeTranslator(&marking);

    // The eight fields whose first number is written into the form without translation. They are
    // checked the other way round below: they need a text, and it must not carry the mark.
    const QSet<QString> fixed = {QStringLiteral("lineEdit_EnergyP"), QStringLiteral("lineEdit__EnergyQ"),
                                 QStringLiteral("lineEdit_PowerP"),  QStringLiteral("lineEdit_PowerQ"),
                                 QStringLiteral("lineEdit_Voltage"), QStringLiteral("lineEdit_Current"),
                                 QStringLiteral("lineEdit_Frequency"), QStringLiteral("lineEdit_PowerFactor")};
    // An empty text counts as marked, since there is nothing to translate in it. It is left out of
    // the count of texts.
    auto marked = [](const QString &t) { return t.isEmpty() || t.startsWith(QLatin1String("T:")); };
    int texts = 0;
    const QList<QWidget *> widgets = page.findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // The toolkit's own parts (spin box editors and the like).
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Collects the texts a widget shows: its tips first, then the text that belongs to its
        // class. The classes asked for do not derive from one another, so at most one branch
        // applies and their order does not matter.
        QStringList shown = {w->toolTip(), w->statusTip()};
        if (auto *l = qobject_cast<QLabel *>(w))
            shown << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            shown << b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            shown << g->title();
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                shown << c->itemText(i);
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // The continue leaves out the common check for the whole widget, its tips included.
            if (fixed.contains(w->objectName())) {
                QVERIFY2(!e->text().isEmpty() && !marked(e->text()), qPrintable(w->objectName()));
                continue;
            }
            shown << e->text();
        }
        for (const QString &t : qAsConst(shown)) {
            QVERIFY2(marked(t), qPrintable(w->objectName() + QLatin1String(": ") + t));
            texts += t.isEmpty() ? 0 : 1;
        }
    }
    // Guards the loop itself: if it found no widgets or skipped too many, the checks inside would
    // pass without having looked at anything.
    QVERIFY(texts > 400);
    // Tab titles are kept by the tab widget and not by the pages, so the loop over the widgets
    // does not see them. The last tab is left out because it has no title.
    for (int i = 0; i < page.tabWidgetXOL->count() - 1; ++i)
        QVERIFY(page.tabWidgetXOL->tabText(i).startsWith(QLatin1String("T:")));
    QVERIFY(page.tabWidgetXOL->tabText(9).isEmpty());
    // The letter after the degree sign is U+0421, a Cyrillic capital that looks like a Latin C. A
    // Latin letter in its place would fail the comparison. The text of a header item is also out
    // of reach of the loop above.
    QCOMPARE(page.tableWidget->horizontalHeaderItem(3)->text(), QStringLiteral("T:Upper threshold,\u00b0\u0421"));
    QCOMPARE(page.tabCTS->accessibleName(), QStringLiteral("T:CTS"));
    QCOMPARE(page.windowTitle(), QStringLiteral("T:Fill in the device settings"));
    // Looks like the fixed numbers but goes through the translation, while lineEdit_Current below
    // does not.
    QCOMPARE(page.history_EnergyP->text(), QStringLiteral("T:0.000"));
    QCOMPARE(page.lineEdit_Current->text(), QStringLiteral("0,000"));
}

void TestXolForm::initialState_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("expected");
    // Expected values are given as plain numbers, flags or strings. The type of the value matters
    // as well, because initialState() converts the property to it before comparing.
    auto row = [](const char *object, const char *property, const QVariant &expected) {
        QTest::addRow("%s.%s", object, property) << QString::fromLatin1(object) << QByteArray(property) << expected;
    };
    // Revision 2 Monitoring.
    row("spinBoxTempLwr", "minimum", -99);
    // The temperature limits run from -99 to 99 and the humidity limits from 0 to 99; the lower
    // end is checked on one box of the pair and the upper end on the other.
    row("spinBoxTempUpr", "maximum", 99);
    row("spinBoxHumLwr", "minimum", 0);
    row("spinBoxHumUpr", "maximum", 99);
    row("spinBoxHumUpr", "enabled", false);
    row("doubleSpinBoxBtrLwr", "decimals", 1);
    row("doubleSpinBoxBtrUpr", "singleStep", 0.1);
    row("doubleSpinBoxBtrUpr", "value", 0.0);
    // The range 2 to 15 is the one that label_7 announces as [2..15] seconds, and the box starts
    // at its lower end.
    row("spinBoxTim_AuxOffDelay", "minimum", 2);
    row("spinBoxTim_AuxOffDelay", "maximum", 15);
    row("spinBoxTim_AuxOffDelay", "value", 2);
    row("lineEditNm220V2", "maxLength", 32);
    row("lineEditNm220V2", "readOnly", false);
    row("lineEditNm220V2", "enabled", true);
    row("lineEditNm3", "maxLength", 32);
    // The names of the loops are read-only here, while the two 220 V names above can be edited
    // from the start.
    row("lineEditNm3", "readOnly", true);
    row("lineEditSt4", "readOnly", true);
    // A text field in spite of its name: a QLabel has no readOnly property, and the lookup in
    // initialState() would fail on it.
    row("label_Description", "readOnly", true);
    row("label_Description", "placeholderText", QString());
    row("comboBox220V1Cnt", "maxVisibleItems", 2);
    row("comboBox220V2Cnt", "enabled", false);
    row("comboBox_Tp4", "enabled", false);
    row("toolButton_St3", "checkable", true);
    row("toolButton_St3", "checked", false);
    row("toolButton_St3", "enabled", false);
    row("toolButton_St3", "text", QString());
    row("checkBox_snd2", "enabled", true);
    row("pushButton_3", "enabled", false);
    row("pushButton_2", "text", QStringLiteral("Reset"));
    row("ButtonDisPower", "enabled", false);
    row("label_7", "text", QStringLiteral("Disconnect power supply of loops for  [2..15] seconds "));
    // This title has a Latin C after the degree sign, unlike the headers of the CTS table, which
    // use the Cyrillic letter.
    row("groupBox_6", "title", QStringLiteral("%, \u00b0C, V"));
    row("label_18", "text", QStringLiteral("Lower \nthreshold:"));
    // Revision 3 Monitoring.
    row("pushButton_Edit", "enabled", true);
    row("pushButton_Save", "enabled", false);
    row("pushButton_Discard", "enabled", false);
    row("btn_Brd_1", "text", QStringLiteral("1"));
    row("btn_Brd_16", "text", QStringLiteral("16"));
    row("btn_Brd_9", "enabled", true);
    row("btn_Brd_9", "flat", false);
    row("label_Name", "text", QStringLiteral("Modules"));
    row("lineEdit_DescR3", "readOnly", true);
    row("label_48", "margin", 5);
    // The first text does not follow the number in the object name: label 16 starts as "#1", and
    // so does label_IDDI_4 further down.
    row("label_IDL_16", "text", QStringLiteral("#1"));
    row("label_SNMP_trap", "text", QStringLiteral("SNMP\ntrap"));
    row("lineEdit_NameL_9", "maxLength", 32);
    row("toolButton_EnL_12", "toolTip", QStringLiteral("In service"));
    row("toolButton_EnL_12", "enabled", false);
    // The line break at the end belongs to the style sheet text of the form, and the comparison
    // needs it.
    row("checkBox_SnmpTrapL_2", "styleSheet", QStringLiteral("padding-left: 10px\n"));
    row("checkBox_DO2L_2", "enabled", true);
    row("label_PowerLoop_2", "text", QStringLiteral("Power: On"));
    row("label_Disconn_2", "text", QStringLiteral("Disconnect power supply of loops 7..12"));
    row("label_DisconSec_1", "text", QStringLiteral("for 10 seconds"));
    row("ButtonDisconPower_1", "enabled", true);
    row("spinBoxTim_Disconn_2", "value", 2);
    row("spinBoxTim_Disconn_2", "maximum", 15);
    row("spinBoxTim_Disconn_2", "enabled", false);
    row("label_IDDI_4", "text", QStringLiteral("#1"));
    row("lineEdit_NameACDI_2", "maxLength", 32);
    row("label_72", "enabled", false);
    // One of the two pull directions is chosen from the start, although neither can be changed
    // until the page enables them.
    row("radioButton_InputPU", "checked", true);
    row("radioButton_InputPU", "enabled", false);
    row("radioButton_InputPD", "checked", false);
    row("radioButton_InputPD", "text", QStringLiteral("Pull Down"));
    row("frame1wire", "enabled", false);
    row("label_1wire", "text", QStringLiteral("Operating mode 1-Wire:"));
    row("label_TypeUnit_AI_3", "text", QStringLiteral("-    , -"));
    row("label_TypeUnit_AI_6", "text", QString());
    row("lineEdit_CurrAI_5", "text", QStringLiteral("---"));
    row("lineEdit_CurrAI_5", "readOnly", true);
    row("spinBox_LwrAI_2", "minimum", -99);
    row("spinBox_UprAI_2", "maximum", 99);
    row("spinBox_UprAI_2", "enabled", false);
    row("comboBox_ModeAI_4", "enabled", false);
    row("toolButton_EnAI_1", "checkable", true);
    row("label_IDDO_1", "text", QStringLiteral("DO#1"));
    // The output labels differ in kind: DO_1 carries a number and DO_3 a word, so the text cannot
    // be derived from the object name.
    row("label_IDDO_3", "text", QStringLiteral("Relay"));
    row("toolButton_btnDO_2", "enabled", true);
    row("toolButton_btnDO_2", "checkable", true);
    row("comboBox_ModeDO_1", "enabled", false);
    // Revision 2 Status.
    row("lineEditStatStub1", "text", QStringLiteral("---"));
    row("lineEditStatusMonEther", "text", QStringLiteral("Stopped"));
    row("lineEdit_statusSMTP", "text", QStringLiteral("Stopped"));
    row("lineEdit_statusMonGPRS", "text", QStringLiteral("Not supported"));
    row("lineEdit_statusSPI", "text", QStringLiteral("Not supported"));
    // The gap between the two parts is made of spaces, and their number counts in the comparison.
    row("lineEdit_statusSNMP", "text", QStringLiteral("In progress:      OK - 0          Errors - 0"));
    row("pushButton_TimeSync", "enabled", false);
    row("pushButton_StatReset", "enabled", true);
    // The text ends with a space, which has to be kept for an exact match.
    row("pushButton_StatReset", "text", QStringLiteral("Reset statistics "));
    // Revision 3 Status.
    row("lineEditSettingsSerialNumber_R3", "text", QStringLiteral("00:NO:__:IN:FO:00"));
    row("lineEditSettingsSerialNumber_R3", "maxLength", 20);
    row("lineEditSettingsFwVersion_R3", "text", QStringLiteral("_NOT_RECEIVED_"));
    row("lineEditSettingsFwVersion_R3", "maxLength", 50);
    row("pushButton_TimeSync_3", "enabled", false);
    row("groupBox_Power_3", "title", QStringLiteral("Info"));
    // Revision 2 Settings.
    row("groupBox_SettingsNet", "enabled", false);
    row("groupBox_SettingsAuthentication", "enabled", false);
    row("groupBox_SettingsProtocols", "enabled", false);
    row("pushButton_Reboot", "enabled", false);
    row("pushButton_5", "enabled", false);
    row("pushButton_6", "enabled", false);
    row("groupBox_3", "enabled", true);
    row("lineEditSettingsObjectName", "maxLength", 32);
    row("lineEditSettingsObjectName", "readOnly", false);
    row("lineEditSettingsSerialNumber", "maxLength", 20);
    row("lineEditSettingsFwVersion", "maxLength", 50);
    row("lineEditSettingsFwVersion", "text", QStringLiteral("_NOT_RECEIVED_"));
    row("labelSettingsAuthenticationLogin_2", "text", QStringLiteral("User  login:"));
    row("toolButtonSettingsProtocolsTelnetCOM", "text", QStringLiteral("..."));
    // The property holds an enum value. It is given as int so that initialState() converts the
    // value it reads to int too. The SMS button below runs the other way.
    row("toolButtonSettingsProtocolsSNMP", "layoutDirection", int(Qt::RightToLeft));
    row("toolButtonSettingsProtocolsSMS", "layoutDirection", int(Qt::LeftToRight));
    row("checkBoxSettingsProtocolsSMS", "checked", false);
    row("checkBoxSettingsNetDHCP", "text", QString());
    // Revision 3 Settings.
    row("groupBox_General", "enabled", true);
    row("groupBox_SettingsNet_R3", "enabled", true);
    row("groupBox_SettingsSNMP_R3", "enabled", true);
    row("pushButton_Reboot_R3", "enabled", false);
    row("pushButton_SettEdit_R3", "enabled", true);
    row("pushButton_SettDiscard_R3", "text", QStringLiteral("Cancel"));
    // The object names do not tell what these labels say: the one named after DHCP reads
    // "Telnet:", the one after the mask "IP address:" and the one after the IP "SNTP server
    // address:". Look at the text before using such a name.
    row("labelSettingsNetDHCP_4", "enabled", false);
    row("labelSettingsNetDHCP_4", "text", QStringLiteral("Telnet:"));
    row("labelSettingsNetMask_4", "text", QStringLiteral("IP address:"));
    row("labelSettingsNetIP_4", "text", QStringLiteral("SNTP server address:"));
    row("checkBoxNetTelnet_R3", "enabled", false);
    row("lineEditSNTPIP_R3", "enabled", false);
    row("lineEditSettingsObjectName_R3", "maxLength", 32);
    // This is the limit a QLineEdit has by default, so the form sets none of its own here.
    row("lineEditNetIP_R3", "maxLength", 32767);
    row("labelTrapSrv_3", "text", QStringLiteral("Trap Server IP3:"));
    row("comboBoxCanBaudrate", "editable", false);
    // CAN.
    row("pushButton_Up", "enabled", false);
    row("pushButton_Down", "enabled", false);
    row("pushButton_Change", "text", QStringLiteral("Edit Mode"));
    row("comboBox_CAN_Mode", "enabled", false);
    row("lineEdit_CAN_ID", "enabled", false);
    row("lineEdit_CAN_Type", "readOnly", true);
    row("lineEdit_CAN_Addr", "enabled", false);
    row("lineEdit_CAN_Name", "enabled", true);
    row("lineEdit_CAN_Name", "readOnly", false);
    // "Satus" is the real spelling of the object name. The lookup goes by this text, so it has to
    // match the form.
    row("lineEdit_CAN_Satus", "readOnly", true);
    row("lineEdit_CAN_Satus", "enabled", true);
    // CTS.
    row("spinBoxKDT", "maximum", 25);
    row("spinBoxKDT", "minimum", 0);
    row("spinBoxKDT", "value", 0);
    row("tableWidget", "columnCount", 4);
    row("tableWidget", "rowCount", 0);
    row("label_6Sens", "text", QStringLiteral("Sensors number "));
    // Electricity meter.
    row("radioButton_3", "checked", true);
    row("radioButton_1", "checked", false);
    row("progressBar", "maximum", 12);
    // A QProgressBar reads -1, one below its default minimum of 0, as long as no progress has been
    // set.
    row("progressBar", "value", -1);
    row("progressBar", "textVisible", false);
    row("dateEdit", "calendarPopup", true);
    row("dateEdit_2", "calendarPopup", true);
    // Compared as text, not as a number: the energy fields have a point and three decimals, the
    // power and voltage fields a comma and two.
    row("lineEdit_EnergyP", "text", QStringLiteral("0.000"));
    row("lineEdit__EnergyQ", "text", QStringLiteral("0.000"));
    row("lineEdit_PowerP", "text", QStringLiteral("0,00"));
    row("lineEdit_PowerQ", "readOnly", false);
    row("lineEdit_Voltage", "text", QStringLiteral("0,00"));
    row("lineEdit_Current", "text", QStringLiteral("0,000"));
    row("lineEdit_Frequency", "readOnly", true);
    row("lineEdit_PowerFactor", "text", QStringLiteral("0,0000"));
    row("history_EnergyP", "text", QStringLiteral("0.000"));
    row("history_EnergyQ", "readOnly", true);
    row("history_info", "text", QString());
    row("lineEdit_Number", "readOnly", true);
    row("lineEdit_DateTime", "readOnly", false);
    row("pushButton", "text", QStringLiteral("Get"));
    row("label_13", "text", QStringLiteral("Date & time: "));
    // Lost connection.
    row("label_33", "text", QStringLiteral("Connection to device lost!"));
    row("pushButton_acknowl", "text", QStringLiteral("Ok"));
}

void TestXolForm::initialState()
{
    QFETCH(QString, object);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    // This test reads properties and changes nothing, so the common page can serve its many rows.
    ProbePage &page = shared();
    QWidget *w = child(&page, object);
    QVERIFY2(w, qPrintable(object));
    QVariant actual = w->property(property.constData());
    // property() gives an invalid value for a name the widget does not have. Without this check a
    // misspelt property could be converted to a default and pass.
    QVERIFY2(actual.isValid(), "no such property");
    // Brings the value to the type given in the table before comparing, so an enum such as
    // layoutDirection can be compared with an int.
    QVERIFY(actual.convert(expected.userType()));
    QCOMPARE(actual, expected);
}

void TestXolForm::comboBoxItems()
{
    // Every combo box of the form with its items in index order.
    QMap<QString, QStringList> expected;
    // The place in the list is the index of the item. The dashes stand at index 5, so "Dry contact
    // 1" is 6 and "AC 220" is 8.
    const QStringList r2Loop = {QStringLiteral("Inactive"),      QStringLiteral("Security"),
                                QStringLiteral("Firefighter"),   QStringLiteral("Flooding"),
                                QStringLiteral("Custom"),        QStringLiteral("-----"),
                                QStringLiteral("Dry contact 1"), QStringLiteral("Dry contact 0"),
                                QStringLiteral("AC 220")};
    for (const QString &n : names(QStringLiteral("comboBox_Tp%1"), 2, 4))
        expected[n] = r2Loop;
    // The first loop's box differs from the other three in one item, which has six dashes and not
    // five. replaceInStrings() changes the list it is called on, so a copy of r2Loop is made for
    // it.
    expected[QStringLiteral("comboBox_Tp1")] = QStringList(r2Loop).replaceInStrings(
        QStringLiteral("-----"), QStringLiteral("------"));
    const QStringList r2Mode = {QStringLiteral("Inactive"), QStringLiteral("Dry contact 1"),
                                QStringLiteral("Dry contact 0"), QStringLiteral("AC 220")};
    expected[QStringLiteral("comboBox220V1Cnt")] = r2Mode;
    expected[QStringLiteral("comboBox220V2Cnt")] = r2Mode;
    expected[QStringLiteral("comboBox_AuxPowerMode")] = QStringList{QStringLiteral("Sound alarm"),
                                                         QStringLiteral("Loop power supply ")};
    // The revision 3 loops share the first five items with revision 2 but differ from index 5 on,
    // so an index cannot be carried over from one revision to the other.
    for (const QString &n : names(QStringLiteral("comboBox_TypeL_%1"), 1, 16))
        expected[n] = QStringList{QStringLiteral("Inactive"),     QStringLiteral("Security"),     QStringLiteral("Firefighter"),
                       QStringLiteral("Flooding"),     QStringLiteral("Custom"),       QStringLiteral("Firefighter2"),
                       QStringLiteral("DryCont+(NO)"), QStringLiteral("DryCont-(NC)")};
    // These inputs add "AC 220V" at index 3 to the three items of the plain digital inputs below.
    for (const QString &n : names(QStringLiteral("comboBox_TypeACDI_%1"), 1, 2))
        expected[n] = QStringList{QStringLiteral("Inactive"), QStringLiteral("DI+"), QStringLiteral("DI-"), QStringLiteral("AC 220V")};
    for (const QString &n : names(QStringLiteral("comboBox_TypeDI_%1"), 1, 4))
        expected[n] = QStringList{QStringLiteral("Inactive"), QStringLiteral("DI+"), QStringLiteral("DI-")};
    expected[QStringLiteral("comboBox1Wire")] = QStringList{QStringLiteral("Disabled"), QStringLiteral("1-Wire DS18B20"),
                                                 QStringLiteral("AM2301 (DHT22)")};
    for (const QString &n : names(QStringLiteral("comboBox_ModeAI_%1"), 1, 5))
        expected[n] = QStringList{QStringLiteral("OFF"), QStringLiteral("ON")};
    for (const QString &n : names(QStringLiteral("comboBox_ModeDO_%1"), 1, 3))
        expected[n] = QStringList{QStringLiteral("Disabled"), QStringLiteral("Manual"), QStringLiteral("Alarm"),
                       QStringLiteral("Ping")};
    expected[QStringLiteral("comboBoxCanMode")] = QStringList{QStringLiteral("Off"), QStringLiteral("Master"),
                                                   QStringLiteral("Slave")};
    expected[QStringLiteral("comboBoxCanBaudrate")] = QStringList{
        QStringLiteral("12.5KBit/s"), QStringLiteral("25KBit/s"),  QStringLiteral("50KBit/s"),
        QStringLiteral("100KBit/s"),  QStringLiteral("250KBit/s"), QStringLiteral("500KBit/s"),
        QStringLiteral("800KBit/s"),  QStringLiteral("1MBit/s")};
    expected[QStringLiteral("comboBoxSNMPmode")] = QStringList{QStringLiteral("Off"), QStringLiteral("On v1"),
                                                    QStringLiteral("On v2"), QStringLiteral("On v3")};
    expected[QStringLiteral("comboBoxProtoAuth")] = QStringList{QStringLiteral("none"), QStringLiteral("MD5"),
                                                     QStringLiteral("SHA")};
    expected[QStringLiteral("comboBoxProtoPriv")] = QStringList{QStringLiteral("none"), QStringLiteral("DES"),
                                                     QStringLiteral("AES")};
    expected[QStringLiteral("comboBox_CAN_Mode")] = QStringList{QStringLiteral("Free"), QStringLiteral("Assigned"),
                                                     QStringLiteral("InService")};

    ProbePage page;
    // Filled from every combo box found in the form, so the final comparison also fails for a box
    // that is missing or one that is not described above.
    QMap<QString, QStringList> actual;
    const QList<QComboBox *> combos = page.findChildren<QComboBox *>();
    for (QComboBox *c : combos) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i) {
            items << c->itemText(i);
            // The items carry no data of their own, so an index or a text is what code can go by.
            // Reordering the items would change what a given index means.
            QVERIFY(!c->itemData(i).isValid());
        }
        actual[c->objectName()] = items;
        // Each box starts at its first item, whatever that item says.
        QCOMPARE(c->currentIndex(), 0);
        QVERIFY2(!c->isEditable(), qPrintable(c->objectName()));
    }
    QCOMPARE(actual, expected);
    // The dash item is an ordinary, selectable item.
    page.comboBox_Tp1->setCurrentIndex(5);
    QCOMPARE(page.comboBox_Tp1->currentText(), QStringLiteral("------"));
}

void TestXolForm::fieldsAndPasswords()
{
    ProbePage page;
    const QString yellow = QStringLiteral("background-color: rgb(255, 255, 219);");
    // Every field of both Status pages shows device data: read-only, yellow.
    int fields = 0;
    // The list in the loop needs one common type, hence the casts of both pages to QWidget.
    for (QWidget *statusPage : {static_cast<QWidget *>(page.tabStatistics), static_cast<QWidget *>(page.tabStatusR3)}) {
        const QList<QLineEdit *> edits = statusPage->findChildren<QLineEdit *>();
        for (QLineEdit *e : edits) {
            QVERIFY2(e->isReadOnly(), qPrintable(e->objectName()));
            QCOMPARE(e->styleSheet(), yellow);
            ++fields;
        }
    }
    // The total over both pages. It catches a field that has moved elsewhere, and a loop that
    // found no fields to check.
    QCOMPARE(fields, 19 + 5);
    // These two stand on the revision 2 Settings page, outside the loop above, but show device
    // data in the same colour.
    QCOMPARE(page.lineEditSettingsSerialNumber->styleSheet(), yellow);
    QCOMPARE(page.lineEditSettingsFwVersion->styleSheet(), yellow);
    // Statistics fields are plain, the other groups' fields bold.
    QVERIFY(!page.lineEditStatTemp->font().bold());
    QVERIFY(page.lineEdit_statusPowerMain->font().bold());
    QVERIFY(page.lineEdit_uptime->font().bold());
    QCOMPARE(page.lineEdit_statusSPI->maximumHeight(), 20);
    // The form shows every group; hiding some is the page's business.
    QVERIFY(!page.groupBox_Stat->isHidden());
    QVERIFY(!page.pushButton_StatReset->isHidden());
    // The two neighbours differ in their size policy: both can grow, but MinimumExpanding does not
    // let the first one shrink below its size hint.
    QCOMPARE(page.lineEditStatStub1->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    QCOMPARE(page.lineEditStatStub2->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // Password edits mask their text; no other edit does.
    QStringList masked;
    // Finds the editors inside spin boxes as well; those have to show their text normally too.
    const QList<QLineEdit *> edits = page.findChildren<QLineEdit *>();
    for (QLineEdit *e : edits) {
        if (e->echoMode() == QLineEdit::Password)
            masked << e->objectName();
        else
            QCOMPARE(e->echoMode(), QLineEdit::Normal);
    }
    // findChildren() follows the object tree, while the expected names are in alphabetical order.
    masked.sort();
    QCOMPARE(masked, QStringList({QStringLiteral("lineEditAdminPassword"), QStringLiteral("lineEditAuthPasswd"),
                                  QStringLiteral("lineEditPrivPasswd"),
                                  QStringLiteral("lineEditSettingsAuthenticationPassword"),
                                  QStringLiteral("lineEditSettingsAuthenticationPassword_2"),
                                  QStringLiteral("lineEditUserPassword")}));

    // A longer text is cut to the field's length.
    page.lineEditSettingsSerialNumber_R3->setText(QString(25, QLatin1Char('x')));
    // setText() keeps the first 20 of the 25 letters and reports nothing, so a longer serial
    // number would be shown cut.
    QCOMPARE(page.lineEditSettingsSerialNumber_R3->text().size(), 20);
    // The same for a name, where 32 of 40 letters remain.
    page.lineEdit_NameAI_3->setText(QString(40, QLatin1Char('n')));
    QCOMPARE(page.lineEdit_NameAI_3->text().size(), 32);
}

void TestXolForm::r3RowsFollowTheNamingRule()
{
    ProbePage page;
    // Describes one kind of input or output row: the code in its object names, the pattern for the
    // name of the row's container, how many rows exist, and how many widgets stand in one row.
    struct Kind
    {
        const char *code;
        QString container;
        int rows;
        int members;
    };
    const Kind kinds[] = {
        {"L", QStringLiteral("widgetLoop_%1"), 16, 8}, {"ACDI", QStringLiteral("widget_ACDI_%1"), 2, 8},
        {"DI", QStringLiteral("widget_DI_%1"), 4, 8},  {"AI", QStringLiteral("widget_AI_%1"), 5, 10},
        {"DO", QStringLiteral("widget_DO_%1"), 3, 5},
    };
    // The order matters because "ACDI_" contains "DI_". Looking for "DI_" first would take
    // lineEdit_NameACDI_2 for digital input 2; in this order it is found as ACDI_ with number 2. A
    // new code has to be placed before any code that it contains.
    const QStringList searchOrder = {QStringLiteral("L_"), QStringLiteral("ACDI_"), QStringLiteral("DI_"),
                                     QStringLiteral("AI_"), QStringLiteral("DO_")};
    int rowsSeen = 0;
    for (const Kind &kind : kinds) {
        for (int n = 1; n <= kind.rows; ++n) {
            // Rows are numbered from 1, as in the object names. The search is limited to the
            // contents of the scroll area, so a row placed elsewhere in the form is not found.
            QWidget *row = child(page.scrollAreaWidgetContents, kind.container.arg(n));
            QVERIFY2(row, qPrintable(kind.container.arg(n)));
            QVERIFY(qobject_cast<QHBoxLayout *>(row->layout()));
            // A widget added to a row or taken from it changes this count, and the table of kinds
            // has to follow.
            QCOMPARE(row->layout()->count(), kind.members);
            const QString own = QLatin1String(kind.code) + QLatin1Char('_');
            for (int i = 0; i < kind.members; ++i) {
                // A row holds widgets and nothing else: a spacer or a nested layout has no widget
                // to ask for its name.
                const QString name = row->layout()->itemAt(i)->widget()->objectName();
                QVERIFY2(name.endsWith(own + QString::number(n)), qPrintable(name));
                // The page's search finds this row's kind first, and the
                // number that follows it.
                QString found;
                for (const QString &code : searchOrder)
                    if (name.contains(code)) {
                        found = code;
                        break;
                    }
                QCOMPARE(found, own);
                // Takes what follows the code: in comboBox_TypeL_16 "L_" stands at 13, so the rest
                // from 15 on is "16". toInt() gives 0 for a rest that is not a plain number, which
                // fails for names with anything after it.
                QCOMPARE(name.mid(name.indexOf(found) + found.size()).toInt(), n);
            }
            ++rowsSeen;
        }
    }
    // The sum of the rows in the table: 16 + 2 + 4 + 5 + 3.
    QCOMPARE(rowsSeen, 30);
    // The order of the row groups in the scroll column.
    QStringList column;
    // A layout item without a widget is entered as "spacer", so the list also shows where the free
    // space lies.
    for (int i = 0; i < page.verticalLayout_16->count(); ++i)
        column << (page.verticalLayout_16->itemAt(i)->widget() ? page.verticalLayout_16->itemAt(i)->widget()->objectName()
                                                              : QStringLiteral("spacer"));
    QCOMPARE(column, QStringList({QStringLiteral("widget_desc"), QStringLiteral("groupBox_Loops"),
                                  QStringLiteral("groupBox_ACDIs"), QStringLiteral("groupBox_DIs"),
                                  QStringLiteral("frame1wire"), QStringLiteral("groupBox_ASIs"),
                                  QStringLiteral("groupBox_DOs"), QStringLiteral("spacer")}));
    // The pull-up choice closes the digital input group.
    QCOMPARE(page.verticalLayout_8->itemAt(4)->widget(), page.widget_3);
    // The pull-up button is checked at the start, and checking the other one has to clear it.
    page.radioButton_InputPD->setChecked(true);
    QVERIFY(!page.radioButton_InputPU->isChecked());
    QCOMPARE(page.gridLayout_27->itemAtPosition(2, 0)->widget(), page.widget_DO_3);
}

void TestXolForm::r3LoopCreationOrderAndGrid()
{
    ProbePage page;
    QStringList created;
    // children() lists the objects in the order in which they were created, as long as none is
    // raised or lowered. The form does not create the loops in numeric order, and the focus chain
    // checked below depends on that. The layout is a child too, and the loop leaves it out as it
    // is no widget.
    const QObjectList children = page.groupBox_Loops->children();
    for (QObject *o : children)
        if (o->isWidgetType())
            created << o->objectName();
    QCOMPARE(created, QStringList({QStringLiteral("widgetLoop_3"),  QStringLiteral("widgetLoop_10"),
                                   QStringLiteral("widgetLoop_1"),  QStringLiteral("widgetLoop_5"),
                                   QStringLiteral("widgetLoop_4"),  QStringLiteral("widgetLoop_16"),
                                   QStringLiteral("widgetLoop_7"),  QStringLiteral("widgetLoop_15"),
                                   QStringLiteral("widget_Power_2"), QStringLiteral("widgetLoop_6"),
                                   QStringLiteral("widgetLoop_9"),  QStringLiteral("widgetLoop_12"),
                                   QStringLiteral("widget"),        QStringLiteral("widgetLoop_8"),
                                   QStringLiteral("widgetLoop_2"),  QStringLiteral("widgetLoop_13"),
                                   QStringLiteral("widgetLoop_14"), QStringLiteral("widgetLoop_11"),
                                   QStringLiteral("widget_Power_1")}));
    // Grid rows top to bottom; rows 10 and 19 stay empty.
    const QStringList byRow = {QStringLiteral("widget"),        QStringLiteral("widgetLoop_1"),
                               QStringLiteral("widgetLoop_2"),  QStringLiteral("widgetLoop_3"),
                               QStringLiteral("widgetLoop_4"),  QStringLiteral("widgetLoop_5"),
                               QStringLiteral("widgetLoop_6"),  QStringLiteral("widget_Power_1"),
                               QStringLiteral("widgetLoop_7"),  QStringLiteral("widgetLoop_8"),
                               QString(),                       QStringLiteral("widgetLoop_9"),
                               QStringLiteral("widgetLoop_10"), QStringLiteral("widgetLoop_11"),
                               QStringLiteral("widgetLoop_12"), QStringLiteral("widgetLoop_13"),
                               QStringLiteral("widgetLoop_14"), QStringLiteral("widgetLoop_15"),
                               QStringLiteral("widgetLoop_16"), QString(),
                               QStringLiteral("widget_Power_2")};
    // byRow has 21 entries, one per grid row, with an empty string where the grid has no widget.
    QCOMPARE(page.gridLayout_24->rowCount(), byRow.size());
    QCOMPARE(page.gridLayout_24->columnCount(), 1);
    for (int r = 0; r < byRow.size(); ++r) {
        // Null for a cell without an item, so it is tested before its widget is asked for.
        QLayoutItem *item = page.gridLayout_24->itemAtPosition(r, 0);
        QCOMPARE(item && item->widget() ? item->widget()->objectName() : QString(), byRow.at(r));
    }
    // Within the group the default focus chain follows the creation order.
    QStringList focus;
    // The focus chain is a ring, so the walk ends when it is back at the page it started from.
    // "lineEdit_NameL_" has 15 letters, and mid(15) leaves the number.
    for (QWidget *w = page.tabMonR3->nextInFocusChain(); w != page.tabMonR3; w = w->nextInFocusChain())
        if (w->objectName().startsWith(QLatin1String("lineEdit_NameL_")))
            focus << w->objectName().mid(15);
    // The same order as that of the widgetLoop_ entries in the list above: 3, 10, 1 and so on.
    // Creating the rows in another order would change where the Tab key goes.
    QCOMPARE(focus.join(QLatin1Char(',')), QStringLiteral("3,10,1,5,4,16,7,15,6,9,12,8,2,13,14,11"));
}

void TestXolForm::layoutsAndSizes()
{
    ProbePage page;
    // Board selector: a fixed 70 column (room for its "Modules" caption) of fixed 42 x 23 buttons.
    QCOMPARE(page.frame_brd->minimumWidth(), 70);
    QCOMPARE(page.frame_brd->maximumWidth(), 70);
    QCOMPARE(page.frame_brd->frameShape(), QFrame::StyledPanel);
    QCOMPARE(page.gridLayout_29->contentsMargins(), QMargins(9, 6, 0, 0));
    // Minimum and maximum are equal, which fixes the size of a button. Button n stands in grid row
    // n, so row 0 is left for something else.
    for (int n = 1; n <= 16; ++n) {
        auto *b = child<QPushButton>(page.frame_brd, QStringLiteral("btn_Brd_%1").arg(n));
        QVERIFY(b);
        QCOMPARE(b->minimumSize(), QSize(42, 23));
        QCOMPARE(b->maximumSize(), QSize(42, 23));
        QVERIFY(b->font().bold());
        QCOMPARE(page.gridLayout_29->itemAtPosition(n, 0)->widget(), b);
    }
    // Edit row spans both columns; the scroll column holds the rows.
    int row, column, rows, columns;
    // The rectangle is built as column, row, columns, rows: the edit row starts at column 0 of row
    // 1 and is two columns wide and one row high.
    page.gridLayout_26->getItemPosition(page.gridLayout_26->indexOf(page.modulesBtn), &row, &column, &rows, &columns);
    QCOMPARE(QRect(column, row, columns, rows), QRect(0, 1, 2, 1));
    QCOMPARE(page.gridLayout_26->itemAtPosition(0, 1)->widget(), page.scrollArea);
    QCOMPARE(page.scrollArea->widget(), page.scrollAreaWidgetContents);
    QVERIFY(page.scrollArea->widgetResizable());
    QCOMPARE(page.widget_desc->minimumHeight(), 30);
    QCOMPARE(page.widget_desc->maximumHeight(), 30);
    QCOMPARE(page.horizontalLayout_40->contentsMargins(), QMargins(1, 1, 1, 1));
    // Plain containers keep the style's margins where none is given.
    const int styleMargin = page.style()->pixelMetric(QStyle::PM_LayoutTopMargin, nullptr, page.widget_4);
    // With a margin of 0 the checks below could not tell a margin left to the style from one set
    // to nothing.
    QVERIFY(styleMargin > 0);
    // Just the left margin is given in the form; the other three come from the style. The layout
    // after it leaves all four to the style, and the third gives all four itself.
    QCOMPARE(page.horizontalLayout_39->contentsMargins(), QMargins(3, styleMargin, styleMargin, styleMargin));
    QCOMPARE(page.horizontalLayout_17->contentsMargins(), QMargins(styleMargin, styleMargin, styleMargin, styleMargin));
    QCOMPARE(page.horizontalLayout_27->contentsMargins(), QMargins(3, 3, 3, 3));
    // Loop rows: fonts and fixed widths.
    QVERIFY(page.checkBox_DO1L_4->font().bold());
    QVERIFY(!page.checkBox_SnmpTrapL_4->font().bold());
    QVERIFY(!page.checkBox_DO2L_4->font().bold());
    // Fonts differ within one row: the mode box is bold, the threshold beside it is not.
    QVERIFY(page.comboBox_ModeAI_2->font().bold());
    QVERIFY(!page.spinBox_LwrAI_2->font().bold());
    QCOMPARE(page.spinBox_LwrAI_2->sizePolicy().horizontalStretch(), 52);
    QCOMPARE(page.label_TypeUnit_AI_2->font().pointSize(), 10);
    QCOMPARE(page.toolButton_EnACDI_1->maximumSize(), QSize(50, 20));
    QCOMPARE(page.comboBox_TypeL_3->maximumSize(), QSize(100, 20));
    QCOMPARE(page.comboBox_ModeDO_2->maximumSize(), QSize(150, 20));
    QCOMPARE(page.lineEdit_StateDO_1->maximumWidth(), 80);
    // The form's own value, 7 below the maximum of 16777215 that a widget has by default. A
    // comparison with the default would fail.
    QCOMPARE(page.label_Disconn_1->maximumHeight(), 16777208);
    QCOMPARE(page.groupBox_Loops->minimumWidth(), 700);
    QCOMPARE(page.groupBox_Loops->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    // Revision 2 Monitoring.
    QCOMPARE(page.spinBoxTempLwr->minimumWidth(), 53);
    QCOMPARE(page.spinBoxTempLwr->maximumWidth(), 53);
    QCOMPARE(page.spinBoxTempLwr->sizePolicy().horizontalStretch(), 50);
    QCOMPARE(page.comboBox_AuxPowerMode->maximumWidth(), 170);
    QCOMPARE(page.horizontalLayout_8->spacing(), 20);
    // The cell holds a nested layout and not a widget, so it has to be asked for its layout().
    QCOMPARE(page.gridLayout_17->itemAtPosition(3, 0)->layout(), page.horizontalLayout_6);
    QCOMPARE(page.horizontalLayout_6->itemAt(0)->widget(), page.toolButton_St3);
    QCOMPARE(page.verticalLayout_2->itemAt(4)->widget(), page.lineEditSt4);
    QCOMPARE(page.gridLayout_18->itemAtPosition(0, 0)->layout(), page.verticalLayout);
    QCOMPARE(page.groupBox_6->minimumSize(), QSize(450, 132));
    // Settings pages.
    // Narrow enough to leave the protocol check boxes room for their texts.
    QCOMPARE(page.gridLayout->horizontalSpacing(), 24);
    QCOMPARE(page.groupBox_SettingsProtocols->maximumHeight(), 128);
    QCOMPARE(page.groupBox_SettingsNet_R3->maximumWidth(), 310);
    QCOMPARE(page.lineEditNetDNS_R3->maximumWidth(), 150);
    QCOMPARE(page.verticalLayout_25->spacing(), 12);
    QCOMPARE(page.horizontalLayout_91->contentsMargins().top(), 15);
    // Written as a sum to show the place of server 3: grid row 20.
    QCOMPARE(page.gridLayout_64->itemAtPosition(17 + 3, 2)->widget(), page.lineEditTrapSrv_3);
    QCOMPARE(page.gridLayout_64->itemAtPosition(15, 0)->widget(), page.labelPrivPasswd);
    QCOMPARE(page.gridLayout_64->itemAtPosition(15, 0)->alignment(), Qt::Alignment(Qt::AlignRight));
    // A form layout is addressed by row and role, not by column: LabelRole is the caption and
    // FieldRole the widget beside it.
    QCOMPARE(page.formLayout_3->itemAt(0, QFormLayout::LabelRole)->widget(), page.labelSettingsGeneralNaumber_3);
    QCOMPARE(page.formLayout->itemAt(1, QFormLayout::FieldRole)->widget(), page.lineEdit_statusPowerAcc);
}

void TestXolForm::canAndCtsPages()
{
    ProbePage page;
    // CAN: the module list and the button group.
    QVERIFY(qobject_cast<myTableView *>(page.tableViewCanDevs));
    QCOMPARE(page.tableViewCanDevs->parentWidget(), page.groupBox_CAN_System);
    // The form leaves the view without a model, so the page has to set one before there are rows
    // to choose.
    QVERIFY(!page.tableViewCanDevs->model());
    QVERIFY(page.tableViewCanDevs->horizontalHeader()->isHidden());
    QVERIFY(page.tableViewCanDevs->verticalHeader()->isHidden());
    QVERIFY(!page.tableViewCanDevs->showGrid());
    QVERIFY(!page.tableViewCanDevs->showDropIndicator());
    // A click anywhere in a row selects the whole of it, and just one row at a time. Code that
    // asks for the selected row depends on both settings.
    QCOMPARE(page.tableViewCanDevs->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(page.tableViewCanDevs->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(page.buttonGroup->parent(), &page);
    // The group lists its buttons in the order they were added, and the comparison includes that
    // order.
    QCOMPARE(page.buttonGroup->buttons(),
             QList<QAbstractButton *>({page.pushButton_CAN_Reset, page.pushButton_Reboot_2, page.pushButton_CAN_Save}));
    // A button group keeps one of its checkable buttons checked. As Save is not checkable, it does
    // not stay down after a press.
    QVERIFY(!page.pushButton_CAN_Save->isCheckable());
    // Module fields stand Name to Status although Connect Mode comes first.
    const QList<QWidget *> top = {page.lineEdit_CAN_Name, page.lineEdit_CAN_ID,   page.lineEdit_CAN_Type,
                                  page.lineEdit_CAN_Addr, page.comboBox_CAN_Mode, page.lineEdit_CAN_Satus};
    // Each grid row holds a layout of its own, with the field as its second item.
    for (int r = 0; r < top.size(); ++r)
        QCOMPARE(page.gridLayout_30->itemAtPosition(r, 0)->layout()->itemAt(1)->widget(), top.at(r));
    // itemAt() counts in the order of adding, itemAtPosition() goes by the cell. The layout added
    // first is therefore not bound to stand in the top row.
    QCOMPARE(page.gridLayout_30->itemAt(0)->layout(), page.horizontalLayout_51);
    QCOMPARE(page.label_38->maximumWidth(), 120);

    // CTS: four bold header items over a double-click-only table.
    QTableWidget *t = page.tableWidget;
    // Editing starts with a double click, the same act that is connected to sltChangeSetting().
    // Keys and single clicks do not open an editor.
    QCOMPARE(t->editTriggers(), QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked));
    QCOMPARE(t->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(t->horizontalHeader()->minimumSectionSize(), 40);
    QCOMPARE(t->horizontalHeader()->defaultSectionSize(), 238);
    QVERIFY(t->horizontalHeader()->stretchLastSection());
    const QStringList headers = {QStringLiteral("Name"), QStringLiteral("Lower threshold,\u00b0\u0421"),
                                 QStringLiteral("Current value,\u00b0\u0421"),
                                 QStringLiteral("Upper threshold,\u00b0\u0421")};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(t->horizontalHeaderItem(c)->text(), headers.at(c));
        QVERIFY(t->horizontalHeaderItem(c)->font().bold());
    }
    // The bold font belongs to the header items alone, so the sensors listed in the table are
    // shown in plain type.
    QVERIFY(!t->font().bold());
    // A value above the maximum is brought down to it and not refused.
    page.spinBoxKDT->setValue(30);
    QCOMPARE(page.spinBoxKDT->value(), 25);
}

void TestXolForm::explicitTabOrder()
{
    // The widgets in the order of the Tab key, as far as the form sets it explicitly. The revision
    // 3 loop fields are not among them; they follow their order of creation, which
    // r3LoopCreationOrderAndGrid() checks.
    const QStringList chain = {
        "toolButton_confirm", "lineEditNm1", "toolButton_St1", "comboBox_Tp1", "checkBox_snd1", "lineEditNm2",
        "toolButton_St2", "comboBox_Tp2", "checkBox_snd2", "lineEditNm3", "toolButton_St3", "comboBox_Tp3",
        "checkBox_snd3", "lineEditNm4", "toolButton_St4", "comboBox_Tp4", "checkBox_snd4", "comboBox_AuxPowerMode",
        "spinBoxTim_AuxOffDelay", "ButtonDisPower", "spinBoxTempLwr", "spinBoxTempUpr", "spinBoxHumLwr",
        "spinBoxHumUpr", "doubleSpinBoxBtrLwr", "doubleSpinBoxBtrUpr", "lineEditNm220V1", "comboBox220V1Cnt",
        "lineEditNm220V2", "comboBox220V2Cnt", "label_Description", "pushButton_3", "pushButton_2", "tabWidgetXOL",
        "pushButton_TimeSync", "pushButton_StatReset", "lineEditSettingsObjectName",
        "lineEditSettingsAuthenticationLogin", "lineEditSettingsAuthenticationPassword",
        "lineEditSettingsAuthenticationLogin_2", "lineEditSettingsAuthenticationPassword_2",
        "checkBoxSettingsProtocolsMonitorEthernet", "toolButtonSettingsProtocolsMonitorEthernet",
        "checkBoxSettingsProtocolsMonitorGPRS", "toolButtonSettingsProtocolsMonitorGPRS",
        "checkBoxSettingsProtocolsSNMP", "toolButtonSettingsProtocolsSNMP", "checkBoxSettingsProtocolsSMTP",
        "toolButtonSettingsProtocolsSMTP", "checkBoxSettingsProtocolsTelnet", "toolButtonSettingsProtocolsTelnetCOM",
        "checkBoxSettingsProtocolsSMS", "toolButtonSettingsProtocolsSMS", "pushButton_6", "tableWidget",
        "spinBoxKDT", "buttonSaveCTS", "pushButton_8", "radioButton_1", "radioButton_2", "radioButton_3",
        "radioButton_4", "radioButton_5", "radioButton_6", "radioButton_7", "radioButton_8", "dateEdit",
        "dateEdit_2", "pushButton", "lineEditBtrCrr", "lineEditTempCrr", "lineEditStatHumid", "lineEditStatStub1",
        "lineEdit_systemTimeXOL", "lineEdit_TimePC", "lineEdit_StatAC220_1", "lineEdit_StatAC220_2",
        "lineEditHumCrr", "lineEdit_statusPowerMain", "lineEditStatStub3", "lineEditStatStub4",
        "lineEdit_statusPowerAcc", "lineEditStatTemp", "lineEditStatStub2", "lineEditStatBatt",
        "lineEditStatusMonEther", "lineEdit_statusSMTP", "lineEdit_statusMonGPRS", "lineEdit_statusSPI",
        "lineEdit_Number", "lineEdit_DateTime", "lineEdit_EnergyP", "lineEdit__EnergyQ", "lineEdit_PowerP",
        "lineEdit_PowerQ", "lineEdit_Voltage", "lineEdit_Current", "lineEdit_Frequency", "lineEdit_PowerFactor",
        "lineEdit_statusSNMP", "lineEditSt1", "lineEditSt4", "lineEditSettingsSerialNumber",
        "lineEditSettingsFwVersion", "toolButton_openWeb", "lineEditSt2", "lineEditSt3", "lineEdit220V2St",
        "lineEdit_uptime", "lineEdit220V1St", "history_EnergyP", "history_EnergyQ", "history_info"};
    // Catches a name lost from the list above, which the walk below could not notice by its order
    // alone.
    QCOMPARE(chain.size(), 113);
    ProbePage page;
    const QSet<QString> listed(chain.begin(), chain.end());
    QStringList seen;
    QWidget *w = &page;
    // Goes once round the ring of all widgets. The step comes before the test because the walk
    // starts at the page itself and would otherwise end at once. Widgets that are not listed are
    // passed over, so the test fixes the relative order of the listed ones.
    do {
        w = w->nextInFocusChain();
        if (listed.contains(w->objectName()))
            seen << w->objectName();
    } while (w != &page);
    // The chain runs in this order, starting right after the page's first
    // widget, and every widget of it is met once.
    const int start = seen.indexOf(QStringLiteral("toolButton_confirm"));
    // Without the first name there is no place to turn the list around, and a start of -1 would
    // give a wrong order.
    QVERIFY(start >= 0);
    // Turns the ring so that it starts with toolButton_confirm: of x, y, confirm, a with start 2
    // it makes confirm, a, x, y.
    seen = seen.mid(start) + seen.mid(0, start);
    // Fails for a missing name and for one met twice, as well as for a wrong order.
    QCOMPARE(seen, chain);
}

void TestXolForm::tabMovesFocusAlongTheChain()
{
    ProbePage page;
    page.show();
    // Focus is given to widgets of the active window, so without this focusWidget() could stay
    // null. The wait then lets the activation take effect.
    QApplication::setActiveWindow(&page);
    QVERIFY(QTest::qWaitForWindowActive(&page));

    // Tab passes over widgets that are hidden, so the page with the next field has to be the
    // current one.
    page.tabWidgetXOL->setCurrentWidget(page.tabMon);
    page.toolButton_confirm->setFocus(Qt::TabFocusReason);
    // Repeats the check while events run, in case the focus does not arrive at once.
    QTRY_COMPARE(QApplication::focusWidget(), page.toolButton_confirm);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page.lineEditNm1);

    // The second step goes the other way, from a field inside a page out to the header of the
    // form. It shows that the chain crosses the border of the tab widget in both directions.
    page.tabWidgetXOL->setCurrentWidget(page.tabSettings);
    page.lineEditSettingsFwVersion->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), page.lineEditSettingsFwVersion);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page.toolButton_openWeb);
}

// Supplies main() with a QApplication and runs the slots of the class. As the classes with
// Q_OBJECT are defined in this source, their moc output is included after them.
QTEST_MAIN(TestXolForm)
#include "tst_xolform.moc"
