// The form builds over a thousand widgets in one generated function. Under
// the sanitizer build, instrumenting that function alone costs the compiler
// ten minutes and gigabytes of memory while it checks nothing but generated
// calls, so it is compiled without instrumentation (the widgets it calls
// into stay instrumented).
#define setupUi __attribute__((no_sanitize("address", "undefined"))) setupUi
#include "ui_gatewayForm.h"
#undef setupUi

#include "indicator.h"
#include "logcapture.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

// Stands in for the gateway page: it has the slots the form connects to and
// records every call, in order.
class PageProbe : public QWidget
{
    Q_OBJECT
public:
    // Tests compare this list as a whole, so a slot reached twice or a stray call fails them too.
    // Building the form already adds one entry, which buttonsReachPageSlots() clears before it
    // acts.
    QStringList calls;

public slots:
    void on_acknowledgeClicked() { calls << QStringLiteral("on_acknowledgeClicked"); }
    void on_formOpenWeb() { calls << QStringLiteral("on_formOpenWeb"); }
    void sltSIPSubscriber() { calls << QStringLiteral("sltSIPSubscriber"); }
    void sltAdminRole() { calls << QStringLiteral("sltAdminRole"); }
    void sltReloadSIPsubscrib() { calls << QStringLiteral("sltReloadSIPsubscrib"); }
    void sltAcknowlageLostConnGateway() { calls << QStringLiteral("sltAcknowlageLostConnGateway"); }
    void tabSelected(int index) { calls << QStringLiteral("tabSelected(%1)").arg(index); }
};

// Marks every text it is asked for in the form's context, so a test can tell
// the texts that pass the translation function from the fixed ones.
class MarkingTranslator : public QTranslator
{
public:
    // QTranslator counts as empty until a file is loaded, and installTranslator() returns false
    // for an empty one. Saying no here lets the QVERIFY around the installation pass although
    // there is no translation file.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string means "no translation" to Qt, which then shows the source text. So texts
        // from other contexts stay as they are, while "Role" asked for in the context gatewayForm
        // comes back as "T:Role".
        if (qstrcmp(context, "gatewayForm") != 0)
            return QString();
        return QStringLiteral("T:") + QString::fromUtf8(sourceText);
    }
};

namespace {

// Finds the widget covering a grid cell and casts it to T. The result is null for an empty cell,
// for a spacer or nested layout, and for a widget of another class, so one null check covers all
// these cases.
template<class T>
T *cell(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    return item ? qobject_cast<T *>(item->widget()) : nullptr;
}

struct Form
{
    // setupUi() makes the widgets children of page, which deletes them; ui holds plain pointers to
    // them, good for as long as page lives. After the build page.calls already holds
    // tabSelected(2).
    PageProbe page;
    Ui_gatewayForm ui;
    Form() { ui.setupUi(&page); }
};

} // namespace

// Functions ending in _data fill a table, and Qt Test runs the function of the same name once per
// row. Each such run builds its own Form, so a change made for one row, such as enabling a button,
// cannot reach the next.
class TestGatewayForm : public QObject
{
    Q_OBJECT

private slots:
    void generatorReproducesCommittedForm();

    void setupConnectsWithoutWarnings();
    void missingPageSlotsAreReported();
    void existingObjectNameIsKept();
    void buttonsReachPageSlots_data();
    void buttonsReachPageSlots();

    void pagesInOrder();
    void topRow();
    void deviceParameterGroups_data();
    void deviceParameterGroups();
    void lostConnectionPage();

    void e1Grid();
    void tdmGrid();
    void tdmLampNames_data();
    void tdmLampNames();
    void tdmHeadersAndCaptions_data();
    void tdmHeadersAndCaptions();
    void sipGrid();
    void legends();
    void everyLampStartsWhiteAndPlain();

    void translatableAndFixedTexts();
};

// Runs the Python generator into a scratch directory and compares the result byte for byte with
// the committed form, so a hand edit of forms/gatewayForm.ui or a generator change without a
// rebuild fails here. Needs the environment variable XOL_SOURCE_DIR and /usr/bin/python3.
void TestGatewayForm::generatorReproducesCommittedForm()
{
    const QString source = qEnvironmentVariable("XOL_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "XOL_SOURCE_DIR is not set");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("gatewayForm.ui"));

    QProcess gen;
    gen.start(QStringLiteral("/usr/bin/python3"),
              {source + QStringLiteral("/tools/gatewayform/gen_gatewayform.py"),
               QStringLiteral("-o"), out});
    // Also false when the interpreter could not be started, in which case errorString() says why.
    // The limit is 60000 ms, one minute.
    QVERIFY2(gen.waitForFinished(60000), qPrintable(gen.errorString()));
    // exitCode() means something after a normal exit alone, so a crash is ruled out first. On
    // failure the generator's own error output becomes the test's message.
    QVERIFY2(gen.exitStatus() == QProcess::NormalExit && gen.exitCode() == 0,
             gen.readAllStandardError().constData());

    QFile generated(out);
    QFile committed(source + QStringLiteral("/forms/gatewayForm.ui"));
    QVERIFY(generated.open(QIODevice::ReadOnly));
    QVERIFY(committed.open(QIODevice::ReadOnly));
    const QByteArray a = generated.readAll();
    const QByteArray b = committed.readAll();
    QVERIFY2(a == b, "forms/gatewayForm.ui differs from the generator's output; "
                     "rebuild the target gatewayform_ui");
}

void TestGatewayForm::setupConnectsWithoutWarnings()
{
    // The capture must stand before setupUi() runs: Qt reports a connection to a missing slot or
    // signal as a warning while connecting, and setupUi() goes on regardless.
    LogCapture log;
    PageProbe page;
    Ui_gatewayForm ui;
    ui.setupUi(&page);

    QVERIFY2(!log.contains(QStringLiteral("No such slot")), qPrintable(log.all()));
    QVERIFY2(!log.contains(QStringLiteral("No such signal")), qPrintable(log.all()));
    // Covers Qt's connecting by name, which inspects slots that begin with on_, as
    // on_acknowledgeClicked and on_formOpenWeb do. Neither name has the form on_object_signal, so
    // both have to be reached by explicit connections.
    QVERIFY2(!log.contains(QStringLiteral("connectSlotsByName")), qPrintable(log.all()));
    // Page 2 becomes current after the tab connection exists, so the page
    // hears of it while the form is still being built.
    QCOMPARE(page.calls, QStringList{QStringLiteral("tabSelected(2)")});
    QCOMPARE(page.objectName(), QStringLiteral("gatewayForm"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    QCOMPARE(page.size(), QSize(987, 590));
    QCOMPARE(page.minimumSize(), QSize(0, 0));
    QCOMPARE(page.maximumSize(), QSize(10000, 10000));
    QCOMPARE(page.sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(page.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    QCOMPARE(page.font().pointSize(), 10);
}

// Guards the check above: on a widget without the page's slots the same
// capture must see the toolkit's complaints.
void TestGatewayForm::missingPageSlotsAreReported()
{
    LogCapture log;
    QWidget plain;
    Ui_gatewayForm ui;
    ui.setupUi(&plain);
    // Seven is the number of slots PageProbe declares: one for each of the six buttons in
    // buttonsReachPageSlots_data() and tabSelected() for the tab widget. A connection to a further
    // page slot raises this number.
    QCOMPARE(log.count(QStringLiteral("No such slot")), 7);
}

void TestGatewayForm::existingObjectNameIsKept()
{
    PageProbe page;
    // The name has to be set before setupUi(), which fills in gatewayForm for a page without a
    // name, as setupConnectsWithoutWarnings() shows, and must leave an existing one.
    page.setObjectName(QStringLiteral("gateway 17"));
    Ui_gatewayForm ui;
    ui.setupUi(&page);
    QCOMPARE(page.objectName(), QStringLiteral("gateway 17"));
    // The connections do not depend on the name.
    ui.toolButton_role->click();
    QCOMPARE(page.calls.last(), QStringLiteral("sltAdminRole"));
}

void TestGatewayForm::buttonsReachPageSlots_data()
{
    // Each row pairs a button's object name with the entry PageProbe writes for its slot. Both are
    // compared as strings, so the spelling must be that of the form and of the slot,
    // sltAcknowlageLostConnGateway included.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("slot");
    QTest::newRow("confirm") << "toolButton_confirm" << "on_acknowledgeClicked";
    QTest::newRow("web") << "toolButton_WEB" << "on_formOpenWeb";
    QTest::newRow("subscribe") << "toolButton_subscribe" << "sltSIPSubscriber";
    QTest::newRow("role") << "toolButton_role" << "sltAdminRole";
    QTest::newRow("reload") << "toolButton_reloadSIP" << "sltReloadSIPsubscrib";
    QTest::newRow("lost ok") << "pushButton_AckLostConn" << "sltAcknowlageLostConnGateway";
}

void TestGatewayForm::buttonsReachPageSlots()
{
    QFETCH(QString, button);
    QFETCH(QString, slot);
    Form f;
    auto *b = f.page.findChild<QAbstractButton *>(button);
    QVERIFY(b);
    // Drops the tabSelected(2) of the build. What follows must be exactly one entry, so a button
    // connected twice would fail as well as one connected to the wrong slot.
    f.page.calls.clear();
    b->setEnabled(true); // the confirm button starts disabled
    b->click();
    QCOMPARE(f.page.calls, QStringList{slot});

    f.page.calls.clear();
    // The form starts on page 2, so going to page 1 is a real change; setting the index it already
    // has would emit no signal.
    f.ui.tabDeviceWidget->setCurrentIndex(1);
    QCOMPARE(f.page.calls, QStringList{QStringLiteral("tabSelected(1)")});
}

void TestGatewayForm::pagesInOrder()
{
    Form f;
    QTabWidget *tabs = f.ui.tabDeviceWidget;
    // The form itself carries all five pages, tab_lost_conn with its empty title last. The page
    // class takes that one out: tst_gatewayform_page.cpp expects four tabs after ensureForm().
    QCOMPARE(tabs->count(), 5);
    const QList<QWidget *> pages{f.ui.tab, f.ui.tabCTS, f.ui.tabWidgetPage3,
                                 f.ui.tabWidgetPage4, f.ui.tab_lost_conn};
    const QStringList names{"tab", "tabCTS", "tabWidgetPage3", "tabWidgetPage4", "tab_lost_conn"};
    const QStringList titles{"Device Parameters", "E1 Interface", "TDM Interface",
                             "SIP Interface", ""};
    const QList<QLayout *> layouts{f.ui.verticalLayout_3, f.ui.verticalLayout_4,
                                   f.ui.verticalLayout_6, f.ui.verticalLayout_7,
                                   f.ui.gridLayout_11};
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(tabs->widget(i), pages.at(i));
        QCOMPARE(pages.at(i)->objectName(), names.at(i));
        QCOMPARE(tabs->tabText(i), titles.at(i));
        QCOMPARE(pages.at(i)->layout(), layouts.at(i));
    }
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(tabs->elideMode(), Qt::ElideLeft);
    QVERIFY(!tabs->font().bold());
    QCOMPARE(tabs->font().pointSize(), 10);
    for (QWidget *p : {f.ui.tabCTS, f.ui.tabWidgetPage3, f.ui.tabWidgetPage4}) {
        QCOMPARE(p->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(p->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(p->sizePolicy().horizontalStretch(), 1);
        QCOMPARE(p->sizePolicy().verticalStretch(), 1);
    }
    QCOMPARE(f.ui.verticalLayout_3->spacing(), 10);
    QCOMPARE(f.ui.gridLayout_9->spacing(), 3);
    QCOMPARE(f.ui.gridLayout_10->spacing(), 3);
    // The tab widget sits alone in its row below the top row.
    QCOMPARE(f.ui.verticalLayout_5->count(), 2);
    QCOMPARE(f.ui.verticalLayout_5->itemAt(0)->layout(), f.ui.horizontalLayout_10);
    QCOMPARE(f.ui.verticalLayout_5->itemAt(1)->layout(), f.ui.horizontalLayout_9);
    QCOMPARE(f.ui.horizontalLayout_9->count(), 1);
    QCOMPARE(f.ui.horizontalLayout_9->itemAt(0)->widget(), tabs);
}

void TestGatewayForm::topRow()
{
    Form f;
    QHBoxLayout *row = f.ui.horizontalLayout_10;
    const QList<QWidget *> order{f.ui.label, f.ui.toolButton_role, f.ui.toolButton_subscribe,
                                 f.ui.toolButton_reloadSIP, f.ui.toolButton_confirm,
                                 f.ui.toolButton_WEB};
    // Counting the items as well as naming them rules out a spacer or a further widget in the row.
    // Stretch 1 on the label, item 0, gives it the spare width and leaves the five buttons
    // together at the end.
    QCOMPARE(row->count(), order.size());
    for (int i = 0; i < order.size(); ++i) {
        QCOMPARE(row->itemAt(i)->widget(), order.at(i));
        QCOMPARE(row->stretch(i), i == 0 ? 1 : 0);
    }
    QCOMPARE(f.ui.label->text(), QStringLiteral("Device"));
    QVERIFY(f.ui.label->font().bold());

    struct Button { QToolButton *b; const char *text, *tip, *status; };
    const Button buttons[] = {
        {f.ui.toolButton_role, "Role", "User Roles", "Role"},
        {f.ui.toolButton_subscribe, "Subs", "SIP Subscribers", "Subscribers"},
        {f.ui.toolButton_reloadSIP, "Reload SIP Subscrib", "Reload SIP subscribers", "Reload SIP subscribers"},
        {f.ui.toolButton_confirm, "...", "Confirm all notification events", "Confirm all notification events"},
        {f.ui.toolButton_WEB, "...", "WEB interface", "WEB interface"},
    };
    for (const Button &b : buttons) {
        QCOMPARE(b.b->parentWidget(), &f.page);
        QCOMPARE(b.b->text(), QString::fromLatin1(b.text));
        QCOMPARE(b.b->toolTip(), QString::fromLatin1(b.tip));
        QCOMPARE(b.b->statusTip(), QString::fromLatin1(b.status));
        QCOMPARE(b.b->whatsThis(), QString::fromLatin1(b.status));
        QCOMPARE(b.b->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
        QCOMPARE(b.b->isEnabled(), b.b != f.ui.toolButton_confirm);
    }
}

void TestGatewayForm::deviceParameterGroups_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("captionText");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("valueText");
    QTest::addColumn<int>("valueBold"); // 1 bold, 0 normal; both from the label's own font or the group's

    // Caption and value stand in columns 0 and 1 of the given row. Texts are compared exactly, so
    // the blank after the dash in "- " counts: the CPU load row has "-" without it.
    QTest::newRow("success") << "gridLayout_3" << 0 << "label50_t" << "Success calls:" << "label50_d" << "- " << 1;
    QTest::newRow("fail") << "gridLayout_3" << 2 << "label52_t" << "Fail calls:" << "label52_d" << "- " << 1;
    QTest::newRow("uptime") << "gridLayout_3" << 3 << "labelUpTime_t" << "Up Time:" << "labelUpTime_d" << "--:--:--" << 1;
    QTest::newRow("cpu load") << "gridLayout_3" << 5 << "labelCpuLoad_t" << "CPU load:" << "labelCpuLoad_d" << "-" << 1;
    QTest::newRow("sd used") << "gridLayout_4" << 3 << "label511_t" << "Used Memory on SD:" << "label511_d" << "- " << 0;
    QTest::newRow("mediacore 1") << "gridLayout_5" << 1 << "label513_t" << "Media Core 1:" << "label513_d" << "-" << 1;
    QTest::newRow("input air") << "gridLayout_6" << 2 << "label516_t" << "Input Air:" << "label516_d" << "- " << 0;
    QTest::newRow("lan 1") << "gridLayout_7" << 1 << "label519_t" << "LAN 1:" << "label519_d" << "- " << 1;
}

void TestGatewayForm::deviceParameterGroups()
{
    QFETCH(QString, grid);
    QFETCH(int, row);
    QFETCH(QString, caption);
    QFETCH(QString, captionText);
    QFETCH(QString, value);
    QFETCH(QString, valueText);
    QFETCH(int, valueBold);
    Form f;
    auto *g = f.page.findChild<QGridLayout *>(grid);
    QVERIFY(g);
    auto *c = cell<QLabel>(g, row, 0);
    auto *v = cell<QLabel>(g, row, 1);
    QVERIFY(c && v);
    QCOMPARE(c->objectName(), caption);
    QCOMPARE(c->text(), captionText);
    // The group box is bold and its children inherit that, so a caption that is not bold must have
    // a font of its own.
    QVERIFY(!c->font().bold());
    QCOMPARE(v->objectName(), value);
    QCOMPARE(v->text(), valueText);
    QCOMPARE(v->alignment(), Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    QCOMPARE(int(v->font().bold()), valueBold);
    auto *box = qobject_cast<QGroupBox *>(v->parentWidget());
    QVERIFY(box);
    QVERIFY(box->font().bold());
    QCOMPARE(box->font().pointSize(), 10);
    // Mediacore and Ethernet values show the group's font, having none of their own.
    const bool ownFont = grid != QLatin1String("gridLayout_5") && grid != QLatin1String("gridLayout_7");
    // Qt sets WA_SetFont when a widget gets a font of its own. It tells apart two bold values that
    // look alike: "success" is bold by its own font, "mediacore 1" by inheriting the box's.
    QCOMPARE(v->testAttribute(Qt::WA_SetFont), ownFont);
    if (grid == QLatin1String("gridLayout_3")) {
        QCOMPARE(c->maximumHeight(), 20);
        QCOMPARE(v->maximumHeight(), 20);
        // The first group skips row 4, so up time is in row 3 and CPU load in row 5, and row 6
        // holds a spacer.
        QVERIFY(!g->itemAtPosition(4, 0) && !g->itemAtPosition(4, 1));
        QVERIFY(g->itemAtPosition(6, 0) && g->itemAtPosition(6, 0)->spacerItem());
    }
}

void TestGatewayForm::lostConnectionPage()
{
    Form f;
    QGridLayout *g = f.ui.gridLayout_11;
    QCOMPARE(cell<QLabel>(g, 1, 1), f.ui.label_87);
    QCOMPARE(cell<QPushButton>(g, 2, 1), f.ui.pushButton_AckLostConn);
    int r, c, rs, cs;
    g->getItemPosition(g->indexOf(f.ui.label_87), &r, &c, &rs, &cs);
    QCOMPARE(cs, 2);
    QCOMPARE(g->rowStretch(3), 1);
    QCOMPARE(f.ui.label_87->text(), QStringLiteral("Connection to device lost!"));
    QCOMPARE(f.ui.pushButton_AckLostConn->text(), QStringLiteral("Ok"));
    const QPalette pal = f.ui.label_87->palette();
    // A palette holds a colour per state and role. WindowText, which a label draws with, is red
    // when active and grey when disabled, while the Text role is black here.
    QCOMPARE(pal.color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(pal.color(QPalette::Inactive, QPalette::Text), QColor(0, 0, 0));
    QCOMPARE(pal.color(QPalette::Disabled, QPalette::WindowText), QColor(120, 120, 120));
    // family() gives the family that was asked for, not the one the system found, so this holds on
    // a platform without that font.
    QCOMPARE(f.ui.label_87->font().family(), QStringLiteral("MS Shell Dlg 2"));
    QVERIFY(f.ui.label_87->font().bold());
}

void TestGatewayForm::e1Grid()
{
    Form f;
    QGridLayout *g = f.ui.gridLayout_8;
    // One header row plus two lamp rows make 3, one caption column plus 16 ports make 17. Port p
    // therefore sits in column p + 1, and the corner cell is empty.
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(g->columnCount(), 17);
    QVERIFY(!g->itemAtPosition(0, 0));
    QCOMPARE(cell<QLabel>(g, 1, 0), f.ui.label_169);
    QCOMPARE(cell<QLabel>(g, 2, 0), f.ui.label_170);
    QCOMPARE(f.ui.label_169->text(), QStringLiteral("E1 status:"));
    QCOMPARE(f.ui.label_170->text(), QStringLiteral("D-channel status:"));
    // Header labels by port. Their numbers follow no order, so the list is the record of which
    // label stands where: port 0 is label_79, port 15 label_72.
    const QStringList headers{"label_79", "label_77", "label_78", "label_80", "label_73", "label_76",
                              "label_75", "label_74", "label_85", "label_86", "label_84", "label_71",
                              "label_83", "label_81", "label_82", "label_72"};
    // A set counts a lamp once however many cells return it. 16 ports with an E1 and a D-channel
    // lamp must give 32 different ones; fewer would mean that some lamp covers two cells.
    QSet<Indicator *> lamps;
    for (int p = 0; p < 16; ++p) {
        auto *h = cell<QLabel>(g, 0, p + 1);
        QVERIFY(h);
        QCOMPARE(h->objectName(), headers.at(p));
        QCOMPARE(h->text(), QString::number(p));
        QCOMPARE(h->alignment(), Qt::AlignCenter);
        for (int row = 1; row <= 2; ++row) {
            auto *lamp = cell<Indicator>(g, row, p + 1);
            QVERIFY(lamp);
            QCOMPARE(lamp->objectName(),
                     (row == 1 ? QStringLiteral("chnE1_%1") : QStringLiteral("chnD_%1")).arg(p));
            QCOMPARE(lamp->minimumSize(), QSize(18, 18));
            QCOMPARE(lamp->maximumSize(), QSize(18, 18));
            QCOMPARE(lamp->parentWidget(), f.ui.tabCTS);
            lamps.insert(lamp);
        }
    }
    QCOMPARE(lamps.size(), 32);
    QCOMPARE(cell<Indicator>(g, 1, 1), f.ui.chnE1_0);
    QCOMPARE(cell<Indicator>(g, 2, 16), f.ui.chnD_15);
}

void TestGatewayForm::tdmGrid()
{
    Form f;
    QGridLayout *g = f.ui.gridLayout_9;
    // 16 links and 32 slots, plus a header row and a caption column: link r, slot t is found at
    // cell (r + 1, t + 1), which gives the 16 x 32 = 512 lamps counted below.
    QCOMPARE(g->rowCount(), 17);
    QCOMPARE(g->columnCount(), 33);
    QVERIFY(!g->itemAtPosition(0, 0));
    QSet<Indicator *> lamps;
    for (int r = 0; r < 16; ++r) {
        for (int t = 0; t < 32; ++t) {
            auto *lamp = cell<Indicator>(g, r + 1, t + 1);
            QVERIFY2(lamp, qPrintable(QStringLiteral("link %1 slot %2").arg(r).arg(t)));
            QCOMPARE(lamp->parentWidget(), f.ui.tabWidgetPage3);
            QCOMPARE(lamp->minimumSize(), QSize(18, 18));
            QCOMPARE(lamp->maximumSize(), QSize(200, 200));
            QCOMPARE(lamp->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
            QCOMPARE(lamp->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
            lamps.insert(lamp);
        }
    }
    QCOMPARE(lamps.size(), 512);
    // The form's own starting text, in lower case and with two blanks between the parts. The page
    // writes its counters with capitals, as in "Free: 10  Busy: 4".
    QCOMPARE(f.ui.label_TDMcnt->text(), QStringLiteral("free: 0  busy: 0  active: 0  block: 0"));
    QCOMPARE(f.ui.label_TDMcnt->margin(), 10);
}

void TestGatewayForm::tdmLampNames_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    // The names follow no single rule, so the rows sample the places where they jump: on link 0,
    // slot 15 is chn1_43 but slot 16 is chn1_93. In the samples of higher links the slot appears
    // in the name, after link + 3 for links 5 and 11 (chn8, chn14) and link + 4 for links 12 and
    // 15 (chn16, chn19). Code that needs a lamp should go by its position.
    QTest::newRow("0/0") << 0 << 0 << "chn1_28";
    QTest::newRow("0/15") << 0 << 15 << "chn1_43";
    QTest::newRow("0/16") << 0 << 16 << "chn1_93";
    QTest::newRow("0/17") << 0 << 17 << "chn1_102";
    QTest::newRow("0/20") << 0 << 20 << "chn1_88";
    QTest::newRow("0/21") << 0 << 21 << "chn1_87";
    QTest::newRow("0/31") << 0 << 31 << "chn1_97";
    QTest::newRow("1/15") << 1 << 15 << "chn1_59";
    QTest::newRow("1/16") << 1 << 16 << "chn1_103";
    QTest::newRow("2/31") << 2 << 31 << "chn1_134";
    QTest::newRow("3/10") << 3 << 10 << "chn1_86";
    QTest::newRow("3/11") << 3 << 11 << "chn1_135";
    QTest::newRow("4/0") << 4 << 0 << "chn1_156";
    QTest::newRow("4/31") << 4 << 31 << "chn1_187";
    QTest::newRow("5/0") << 5 << 0 << "chn8_0";
    QTest::newRow("11/31") << 11 << 31 << "chn14_31";
    QTest::newRow("12/0") << 12 << 0 << "chn16_0";
    QTest::newRow("15/31") << 15 << 31 << "chn19_31";
}

void TestGatewayForm::tdmLampNames()
{
    QFETCH(int, link);
    QFETCH(int, slot);
    QFETCH(QString, name);
    Form f;
    auto *lamp = cell<Indicator>(f.ui.gridLayout_9, link + 1, slot + 1);
    QVERIFY(lamp);
    QCOMPARE(lamp->objectName(), name);
    QCOMPARE(f.page.findChild<Indicator *>(name), lamp);
}

void TestGatewayForm::tdmHeadersAndCaptions_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Row and column are grid cells here, one more than slot or link: slot 15 is column 16, PCM-11
    // is row 12. The label numbers jump as well, so the rows take both sides of a jump, slots 15
    // and 16 or links 11 and 12.
    QTest::newRow("slot 0") << 0 << 1 << "label_29" << "0";
    QTest::newRow("slot 15") << 0 << 16 << "label_44" << "15";
    QTest::newRow("slot 16") << 0 << 17 << "label_90" << "16";
    QTest::newRow("slot 19") << 0 << 20 << "label_100" << "19";
    QTest::newRow("slot 27") << 0 << 28 << "label_104" << "27";
    QTest::newRow("slot 31") << 0 << 32 << "label_89" << "31";
    QTest::newRow("PCM-0") << 1 << 0 << "label_28" << "PCM-0";
    QTest::newRow("PCM-1") << 2 << 0 << "label_46" << "PCM-1";
    QTest::newRow("PCM-11") << 12 << 0 << "label_56" << "PCM-11";
    QTest::newRow("PCM-12") << 13 << 0 << "label_58" << "PCM-12";
    QTest::newRow("PCM-15") << 16 << 0 << "label_61" << "PCM-15";
}

void TestGatewayForm::tdmHeadersAndCaptions()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, name);
    QFETCH(QString, text);
    Form f;
    auto *l = cell<QLabel>(f.ui.gridLayout_9, row, column);
    QVERIFY(l);
    QCOMPARE(l->objectName(), name);
    QCOMPARE(l->text(), text);
    if (row == 0) {
        QCOMPARE(l->alignment(), Qt::AlignCenter);
        QCOMPARE(l->maximumSize(), QSize(200, 200));
    } else {
        QCOMPARE(l->maximumSize(), QSize(300, 300));
    }
}

void TestGatewayForm::sipGrid()
{
    Form f;
    QGridLayout *g = f.ui.gridLayout_10;
    // 12 cores and 39 channels with a header row and a caption column give 13 x 40 cells and 12 x
    // 39 = 468 lamps, the same 468 that the starting text reports as free.
    QCOMPARE(g->rowCount(), 13);
    QCOMPARE(g->columnCount(), 40);
    QVERIFY(!g->itemAtPosition(0, 0));
    QSet<Indicator *> lamps;
    for (int c = 0; c < 39; ++c) {
        auto *h = cell<QLabel>(g, 0, c + 1);
        QVERIFY(h);
        QCOMPARE(h->objectName(), QStringLiteral("label4_%1").arg(c));
        QCOMPARE(h->text(), QString::number(c));
    }
    for (int k = 0; k < 12; ++k) {
        auto *caption = cell<QLabel>(g, k + 1, 0);
        QVERIFY(caption);
        // The core number follows the 4 directly, and the part after the underscore is separate.
        // So the caption of core 0 is label40_0 while the header of channel 0 is label4_0, and
        // core 11 has label411_0.
        QCOMPARE(caption->objectName(), QStringLiteral("label4%1_0").arg(k));
        QCOMPARE(caption->text(), QStringLiteral("DSP core-%1").arg(k));
        for (int c = 0; c < 39; ++c) {
            auto *lamp = cell<Indicator>(g, k + 1, c + 1);
            QVERIFY(lamp);
            QCOMPARE(lamp->objectName(), QStringLiteral("chn4%1_%2").arg(k).arg(c));
            QCOMPARE(lamp->parentWidget(), f.ui.tabWidgetPage4);
            QCOMPARE(lamp->minimumSize(), QSize(18, 18));
            QCOMPARE(lamp->maximumSize(), QSize(200, 200));
            lamps.insert(lamp);
        }
    }
    QCOMPARE(lamps.size(), 468);
    QCOMPARE(cell<Indicator>(g, 11, 1), f.ui.chn410_0);
    QCOMPARE(cell<QLabel>(g, 12, 0), f.ui.label411_0);
    QCOMPARE(f.ui.label_SIPcnt->text(), QStringLiteral("free: 468  busy: 0    active: 0    block: 0"));
}

void TestGatewayForm::legends()
{
    Form f;
    // E1 legend: lamp in the even column, its text beside it.
    struct Pair { int row, column; const char *lamp, *label, *text; };
    const Pair e1[] = {
        {0, 0, "chn1_407", "label_45", "E1 Up"},
        {0, 2, "chn1_197", "label_68", "E1 Down (LOSS)"},
        {0, 4, "chn1_198", "label_167", "D-Channel Up"},
        {0, 6, "chn1_405", "label_168", "Not Used"},
        {1, 0, "chn1_408", "label_70", "E1 Reset"},
        {1, 2, "chn1_196", "label_69", "E1 Down (AISS|RAIS)"},
        {1, 4, "chn1_195", "label_166", "D-Channel Down"},
        {1, 6, "chn1_406", "label_165", "Not Installed"},
    };
    for (const Pair &p : e1) {
        auto *lamp = cell<Indicator>(f.ui.gridLayout_2, p.row, p.column);
        auto *text = cell<QLabel>(f.ui.gridLayout_2, p.row, p.column + 1);
        QVERIFY(lamp && text);
        QCOMPARE(lamp->objectName(), QString::fromLatin1(p.lamp));
        QCOMPARE(lamp->parentWidget(), f.ui.groupBox_2);
        QCOMPARE(lamp->minimumSize(), QSize(18, 18));
        QCOMPARE(lamp->maximumSize(), QSize(18, 18));
        QCOMPARE(text->objectName(), QString::fromLatin1(p.label));
        QCOMPARE(text->text(), QString::fromLatin1(p.text));
        QVERIFY(!text->font().bold());
    }

    // TDM and SIP legends: lamp, text, spacer, ..., lamp, text.
    struct Row { QHBoxLayout *layout; QGroupBox *box; QStringList lamps, labels, texts; };
    const Row rows[] = {
        {f.ui.horizontalLayout, f.ui.groupBox_3,
         {"chn1_21", "chn1_22", "chn1_23", "chn1_24", "chn1_25", "chn1_26", "chn1_27"},
         {"label_21", "label_22", "label_23", "label_24", "label_25", "label_26", "label_27"},
         {"Idle", "Active", "Block", "Busy", "Sync", "Signal", "Not Used"}},
        {f.ui.horizontalLayout_4, f.ui.groupBox_4,
         {"chn1_188", "chn1_189", "chn1_190", "chn1_191", "chn1_192", "chn1_193", "chn1_194"},
         {"label_57", "label_62", "label_63", "label_64", "label_65", "label_66", "label_67"},
         {"Idle", "Active G.711", "Active G.729", "Block", "Busy", "Test", "Not Used"}},
    };
    for (const Row &r : rows) {
        QCOMPARE(r.box->title(), QStringLiteral("Legend"));
        QVERIFY(r.box->font().bold());
        // Seven groups of lamp, text and spacer, less the spacer after the last, make 20 items.
        // Group i starts at item 3i: for i = 6 the lamp is item 18 and the text item 19, and
        // nothing follows.
        QCOMPARE(r.layout->count(), 7 * 3 - 1);
        for (int i = 0; i < 7; ++i) {
            auto *lamp = qobject_cast<Indicator *>(r.layout->itemAt(i * 3)->widget());
            auto *text = qobject_cast<QLabel *>(r.layout->itemAt(i * 3 + 1)->widget());
            QVERIFY(lamp && text);
            QCOMPARE(lamp->objectName(), r.lamps.at(i));
            QCOMPARE(lamp->parentWidget(), r.box);
            QCOMPARE(lamp->maximumSize(), QSize(18, 18));
            QCOMPARE(text->objectName(), r.labels.at(i));
            QCOMPARE(text->text(), r.texts.at(i));
            if (i < 6)
                QVERIFY(r.layout->itemAt(i * 3 + 2)->spacerItem());
        }
    }
    QCOMPARE(f.ui.groupBox_2->title(), QStringLiteral("Legend"));
}

void TestGatewayForm::everyLampStartsWhiteAndPlain()
{
    Form f;
    const QList<Indicator *> lamps = f.page.findChildren<Indicator *>();
    // 512 TDM lamps, 468 SIP lamps, 32 on the E1 page and 8 + 7 + 7 in the legends make 1034. A
    // lamp added to the form has to be added to this sum.
    QCOMPARE(lamps.size(), 1034);
    for (Indicator *lamp : lamps) {
        // Legend lamps are white here too, as the form sets no colour. legendColours() in
        // tst_gatewayform_page.cpp checks the ones the page gives them.
        QCOMPARE(lamp->color(), QColor(Qt::white));
        QVERIFY(lamp->styleSheet().isEmpty());
    }
    QCOMPARE(f.page.findChildren<QLabel *>().size(), 186);
    QCOMPARE(f.page.findChildren<QGroupBox *>().size(), 9);
}

void TestGatewayForm::translatableAndFixedTexts()
{
    MarkingTranslator translator;
    // Has to be in place before Form is built, because setupUi() asks for the translations while
    // it sets the texts. The widgets keep the strings they were given, so it can be removed before
    // the checks.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    Form f;
    QCoreApplication::removeTranslator(&translator);

    const QString mark = QStringLiteral("T:");
    // Translated.
    QCOMPARE(f.page.windowTitle(), QStringLiteral("T:Form"));
    QCOMPARE(f.ui.tabDeviceWidget->tabText(0), QStringLiteral("T:Device Parameters"));
    QCOMPARE(f.ui.tabDeviceWidget->tabText(3), QStringLiteral("T:SIP Interface"));
    // An empty title is set without asking for a translation; otherwise the mark alone would
    // appear here.
    QCOMPARE(f.ui.tabDeviceWidget->tabText(4), QString());
    QCOMPARE(f.ui.toolButton_role->toolTip(), QStringLiteral("T:User Roles"));
    QCOMPARE(f.ui.toolButton_WEB->whatsThis(), QStringLiteral("T:WEB interface"));
    QCOMPARE(f.ui.groupBox_Mediacore->title(), QStringLiteral("T:Mediacore"));
    QCOMPARE(f.ui.label518_d->text(), QStringLiteral("T:- "));
    QCOMPARE(f.ui.label_168->text(), QStringLiteral("T:Not Used"));
    QCOMPARE(f.ui.label_165->text(), QStringLiteral("T:Not Installed"));
    QCOMPARE(f.ui.label_169->text(), QStringLiteral("T:E1 status:"));
    QCOMPARE(f.ui.label_66->text(), QStringLiteral("T:Test"));
    QCOMPARE(f.ui.label_TDMcnt->text(), mark + QStringLiteral("free: 0  busy: 0  active: 0  block: 0"));
    QCOMPARE(f.ui.groupBox_4->title(), QStringLiteral("T:Legend"));
    QCOMPARE(f.ui.pushButton_AckLostConn->text(), QStringLiteral("T:Ok"));
    // Fixed.
    QCOMPARE(f.ui.label512_d->text(), QStringLiteral("-"));
    QCOMPARE(f.ui.label513_d->text(), QStringLiteral("-"));
    // Numbers, captions and part of the E1 legend are fixed. That legend is mixed: label_168 and
    // label_165 above are translated, label_45 is not. On failure the message names the label.
    for (QLabel *l : {f.ui.label_45, f.ui.label_68, f.ui.label_167, f.ui.label_70, f.ui.label_69,
                      f.ui.label_166, f.ui.label_79, f.ui.label_89, f.ui.label_61, f.ui.label4_38,
                      f.ui.label411_0})
        QVERIFY2(!l->text().startsWith(mark), qPrintable(l->objectName()));
}

QTEST_MAIN(TestGatewayForm)
#include "tst_gatewayform.moc"
