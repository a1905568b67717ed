// The history window on its own: form, fillers, getters, busy state, the
// four tables and the PDF export.

#include "accntuser.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "eventdesc.h"
#include "gatewaydesc.h"
#include "hostilenumbers.h"
#include "logcapture.h"
#include "logdialog.h"
#include "logtablemodel.h"
#include "programday.h"
#include "rowheightfitter.h"
#include "startup.h"
#include "ui_LogDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

namespace {

QStringList items(const QComboBox *choice)
{
    QStringList out;
    for (int i = 0; i < choice->count(); ++i)
        out << QStringLiteral("%1=%2").arg(choice->itemText(i)).arg(choice->itemData(i).toInt());
    return out;
}

// Every cell of one model row, empty cells as "".
QStringList rowTexts(const QAbstractItemModel *model, int row)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->index(row, c).data().toString();
    return out;
}

QStringList headers(const QAbstractItemModel *model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

QJsonArray rows(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).array();
}

// Answers the save dialog with a file name, as the operator would.
DialogScript::Answer saveAs(const QString &fileName)
{
    return DialogScript::during(
        [fileName](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            files->selectFile(fileName);
        },
        DialogScript::accept());
}

// Answers the save dialog with a file that exists, as the operator would
// after confirming that it is to be replaced.
DialogScript::Answer replace(const QString &fileName)
{
    return [fileName](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(fileName);
        static_cast<QDialog *>(files)->done(QDialog::Accepted);
        return files->result();
    };
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDF's bytes as text (its compressed streams hold NUL bytes).
QString pdfText(QByteArray pdf)
{
    return QString::fromLatin1(pdf.replace('\0', ' '));
}

// The width and height of the first page box of a PDF, in points.
QSizeF mediaBox(const QByteArray &pdf)
{
    const QRegularExpression re(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    const QRegularExpressionMatch m = re.match(pdfText(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

int pageCount(const QByteArray &pdf)
{
    return pdfText(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b")));
}

// For as long as it lives, no file of the process may grow past `bytes`,
// as on a full disk. A write past the limit raises a signal that would end
// the process: it is ignored, so that the write fails instead.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_saved;
        limited.rlim_cur = rlim_t(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &limited) == 0;
        m_signalIgnored = true;
    }
    ~FileSizeLimit()
    {
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_saved);
        if (m_signalIgnored)
            std::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool isSet() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = SIG_DFL;
    bool m_set = false;
    bool m_signalIgnored = false;
};

// Rows of the devices log, as the service sends them.
QJsonArray deviceRows(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(QJsonObject{{"date_time", QStringLiteral("2024-05-01 10:00:%1").arg(i % 60)},
                               {"desc", QStringLiteral("row %1 of the new report").arg(i)}});
    return out;
}

// The bytes a report saved earlier holds.
const QByteArray EarlierReport = "%PDF earlier report, kept until a new one is whole";

bool writeEarlierReport(const QString &file)
{
    QFile old(file);
    return old.open(QIODevice::WriteOnly) && old.write(EarlierReport) == EarlierReport.size();
}

} // namespace

class TestHistoryWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void formAndStart();
    void firstShowAsksOnceForEverything();
    void showAgainFromAnotherPage();
    void tabChangeIsBusyUntilAnyFill_data();
    void tabChangeIsBusyUntilAnyFill();
    void filterAndReturnAskForTheShownPage();
    void choicesByKind();
    void gettersByTab();
    void dateGettersCoverWholeDays();
    void dateFieldsFollowTheProgramLocale_data();
    void dateFieldsFollowTheProgramLocale();
    void closeHides();

    void usersDevicesSubscrRows_data();
    void usersDevicesSubscrRows();
    void callReportRows();
    void callReportNumbersThatCannotBeRead_data();
    void callReportNumbersThatCannotBeRead();
    void manyRowsFillAsOneRowEach_data();
    void manyRowsFillAsOneRowEach();
    void lookupsTakeTheFirstEntryOfAnId();
    void shownTableFitsTheRowsInView();
    void tableLayoutAndCount();
    void clearTablesKeepsTitles();
    void durationText_data();
    void durationText();

    void recordsReadNumbersStrictly_data();
    void recordsReadNumbersStrictly();

    void pdfDocumentText();
    void pdfPageSizeByLog_data();
    void pdfPageSizeByLog();
    void pdfLongTableSpreadsOverPages();
    void pdfCancelOrUnwritableWritesNothing();
    void pdfWriteCutShortKeepsTheEarlierReport_data();
    void pdfWriteCutShortKeepsTheEarlierReport();
    void pdfFailedWriteKeepsTheEarlierReport_data();
    void pdfFailedWriteKeepsTheEarlierReport();
    void pdfPrintsTheTableAsItIsWhenTheFileIsChosen();
    void pdfShowsServiceTextsLiterally_data();
    void pdfShowsServiceTextsLiterally();

private:
    void fillLists();

    std::unique_ptr<LogDialog> dlg;
    QList<std::shared_ptr<GatewayDesc>> descs;
    QTemporaryDir dir;
};

void TestHistoryWindow::init()
{
    dlg = std::make_unique<LogDialog>();
}

void TestHistoryWindow::cleanup()
{
    dlg.reset();
    descs.clear();
}

void TestHistoryWindow::fillLists()
{
    auto desc = [this](int id, const QString &name, int type, const char *ip) {
        auto d = std::make_shared<GatewayDesc>();
        d->device_id = id;
        d->name = name;
        d->type = quint8(type);
        d->ip = QHostAddress(QString::fromLatin1(ip));
        descs << d;
        return d.get();
    };
    dlg->setDevices({desc(0, "Top", DeviceTypeFolder, ""), desc(12, "Gw", DeviceTypeGateway, "10.0.0.12"),
                     desc(13, "Sfp", DeviceTypeSfp, "10.0.0.13"), desc(14, "Xol", DeviceTypeXol3, "10.0.0.14"),
                     desc(15, "Host", DeviceTypePing, "10.0.0.15")});
    accntUser admin;
    admin.userId = 2;
    admin.login = QStringLiteral("admin");
    admin.password = QStringLiteral("secret");
    accntUser op;
    op.userId = 7;
    op.login = QStringLiteral("operator");
    dlg->setUsers({&admin, &op});
    EventDescList events;
    events.replace(rows(R"([{"id":1,"type_log":1,"descr":"Login"},{"id":6,"type_log":2,"descr":"Subscriber added"},
        {"id":10,"type_log":3,"descr":"Link lost"},{"id":16,"type_log":6,"descr":"Loop alarm"},
        {"id":24,"type_log":5,"descr":"Incoming"},{"id":25,"type_log":5,"descr":"Outgoing"},
        {"id":40,"type_log":4,"descr":"Hidden four"},{"id":41,"type_log":7,"descr":"Hidden seven"}])"));
    dlg->setEvents(events.items());
}

void TestHistoryWindow::formAndStart()
{
    Ui_LogDialog *ui = dlg->form();
    QCOMPARE(dlg->windowTitle(), QStringLiteral("History"));
    QVERIFY(!dlg->windowIcon().isNull());
    QVERIFY(!dlg->parent());
    QCOMPARE(dlg->minimumWidth(), 1000);
    QCOMPARE(ui->tabWidgetLog->count(), 4);
    QCOMPARE(ui->tabWidgetLog->currentIndex(), 0);
    QCOMPARE(ui->tabWidgetLog->tabText(3), QStringLiteral("Call Report"));
    QCOMPARE(dlg->currentTab, 0);
    QVERIFY(dlg->enableLogUsers);
    QVERIFY(!dlg->isBusy());
    QCOMPARE(ui->btnPrint->text(), QStringLiteral("Save PDF"));
    QCOMPARE(ui->btnPrint->focusPolicy(), Qt::TabFocus);
    // Ranges of the call report's number fields.
    QCOMPARE(ui->spinBoxDurFrom->maximum(), 99);
    QCOMPARE(ui->spinBoxDurTo->maximum(), 3600);
    QCOMPARE(ui->spinBoxV52Port->value(), -1);
    QCOMPARE(ui->comboBoxNameUsers->maximumHeight(), 22);
    QVERIFY(ui->comboBoxNameUserSubscr->maximumHeight() > 22);
    QVERIFY(ui->dateEditFromUsers->calendarPopup());
    // Every table starts with its titles and no rows; tables are read-only.
    for (int kind = 0; kind < LogDialog::KindCount; ++kind) {
        LogTableModel *model = dlg->model(kind);
        QVERIFY(model);
        QCOMPARE(dlg->table(kind)->model(), model);
        QCOMPARE(model->rowCount(), 0);
        QCOMPARE(headers(model), LogDialog::columnTitles(kind));
        QCOMPARE(dlg->table(kind)->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(dlg->table(kind)->alternatingRowColors());
    }
    // Nothing is requested before the window is shown; the id getters of
    // empty choices give 0.
    QCOMPARE(dlg->getEventId(), 0);
    QCOMPARE(dlg->getUserId(), 0);
}

void TestHistoryWindow::firstShowAsksOnceForEverything()
{
    QStringList order;
    auto record = [&](const char *name) { return [&order, name] { order << QString::fromLatin1(name); }; };
    connect(dlg.get(), &LogDialog::sgnGetUsers, this, record("users"));
    connect(dlg.get(), &LogDialog::sgnGetEvents, this, record("events"));
    connect(dlg.get(), &LogDialog::sgnGetDevices, this, record("devices"));
    connect(dlg.get(), &LogDialog::sgnGetFilterLogUsers, this, record("logUsers"));
    connect(dlg.get(), &LogDialog::sgnGetFilterLogDevices, this, record("logDevices"));
    connect(dlg.get(), &LogDialog::sgnGetFilterLogSubscr, this, record("logSubscr"));
    connect(dlg.get(), &LogDialog::sgnGetFilterLogCallStat, this, record("logCallStat"));
    dlg->show();
    QCOMPARE(order, (QStringList{"users", "events", "devices", "logUsers"}));
    QCOMPARE(dlg->currentTab, 0);
}

void TestHistoryWindow::showAgainFromAnotherPage()
{
    dlg->show();
    dlg->form()->tabWidgetLog->setCurrentIndex(2);
    QCOMPARE(dlg->currentTab, 2);
    dlg->setLogTable(QJsonArray(), 2);
    dlg->hide();

    QSignalSpy users(dlg.get(), &LogDialog::sgnGetFilterLogUsers);
    QList<int> tabAtRequest;
    connect(dlg.get(), &LogDialog::sgnGetFilterLogUsers, this, [&] { tabAtRequest << dlg->currentTab; });
    dlg->show();
    // Once from the show, once from selecting the users page again.
    QCOMPARE(users.count(), 2);
    QCOMPARE(tabAtRequest, (QList<int>{2, 0}));
    QCOMPARE(dlg->form()->tabWidgetLog->currentIndex(), 0);
}

void TestHistoryWindow::tabChangeIsBusyUntilAnyFill_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("signal");
    QTest::newRow("devices") << 1 << "sgnGetFilterLogDevices";
    QTest::newRow("subscribers") << 2 << "sgnGetFilterLogSubscr";
    QTest::newRow("call report") << 3 << "sgnGetFilterLogCallStat";
}

void TestHistoryWindow::tabChangeIsBusyUntilAnyFill()
{
    QFETCH(int, index);
    QFETCH(QString, signal);
    Ui_LogDialog *ui = dlg->form();
    QSignalSpy spy(dlg.get(), QByteArray("2" + signal.toLatin1() + "()").constData());
    ui->tabWidgetLog->setCurrentIndex(index);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(dlg->currentTab, index);
    QVERIFY(dlg->isBusy());
    QCOMPARE(dlg->cursor().shape(), Qt::WaitCursor);
    QVERIFY(!ui->btnFilter->isEnabled());
    QVERIFY(!ui->btnPrint->isEnabled());
    QVERIFY(!ui->tabWidgetLog->widget(index)->isEnabled());

    // A fill of any table ends the busy state for every page.
    dlg->setLogTable(QJsonArray(), (index + 1) % 4);
    QVERIFY(!dlg->isBusy());
    QCOMPARE(dlg->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(ui->btnFilter->isEnabled());
    QVERIFY(ui->btnPrint->isEnabled());
    for (int i = 0; i < 4; ++i)
        QVERIFY(ui->tabWidgetLog->widget(i)->isEnabled());

    // So does a fill of an unknown kind, which fills nothing.
    ui->tabWidgetLog->setCurrentIndex(0);
    QVERIFY(dlg->isBusy());
    dlg->setLogTable(QJsonArray{QJsonObject{{"desc", "x"}}}, 7);
    QVERIFY(!dlg->isBusy());
    QCOMPARE(dlg->model(0)->rowCount(), 0);
}

void TestHistoryWindow::filterAndReturnAskForTheShownPage()
{
    Ui_LogDialog *ui = dlg->form();
    ui->tabWidgetLog->setCurrentIndex(2);
    dlg->setLogTable(QJsonArray(), 2);
    QSignalSpy subscr(dlg.get(), &LogDialog::sgnGetFilterLogSubscr);
    QSignalSpy users(dlg.get(), &LogDialog::sgnGetFilterLogUsers);
    QSignalSpy devices(dlg.get(), &LogDialog::sgnGetFilterLogDevices);
    QSignalSpy calls(dlg.get(), &LogDialog::sgnGetFilterLogCallStat);
    ui->btnFilter->click();
    emit ui->lineEditNumSubscr->returnPressed();
    emit ui->lineEditDescSubscr->returnPressed();
    QCOMPARE(subscr.count(), 3);
    QVERIFY(!dlg->isBusy());   // the filter leaves cursor and widgets as they are

    // Return in a field of a page that is not shown asks for the shown page.
    emit ui->lineEditDescUsers->returnPressed();
    QCOMPARE(subscr.count(), 4);
    // The call report has no Return action.
    ui->tabWidgetLog->setCurrentIndex(3);
    calls.clear();
    emit ui->lineEditAbonA->returnPressed();
    QCOMPARE(calls.count(), 0);
    QCOMPARE(users.count() + devices.count(), 0);
}

void TestHistoryWindow::choicesByKind()
{
    fillLists();
    Ui_LogDialog *ui = dlg->form();
    const QStringList gateways{"All=-1", "Gw [10.0.0.12]=12", "Sfp [10.0.0.13]=13"};
    QCOMPARE(items(ui->comboBoxNameDevices), gateways + QStringList{"Xol [10.0.0.14]=14"});
    QCOMPARE(items(ui->comboBoxDevSubscr), gateways);
    QCOMPARE(items(ui->comboBoxDevCallStat), gateways);
    QCOMPARE(items(ui->comboBoxNameUsers), (QStringList{"All=-1", "admin=2", "operator=7"}));
    QCOMPARE(items(ui->comboBoxNameUserSubscr), items(ui->comboBoxNameUsers));
    QCOMPARE(items(ui->comboBoxEventUsers), (QStringList{"All=-1", "Login=1"}));
    QCOMPARE(items(ui->comboBoxEventSubscr), (QStringList{"All=-1", "Subscriber added=6"}));
    QCOMPARE(items(ui->comboBoxEventDevices), (QStringList{"All=-1", "Link lost=10", "Loop alarm=16"}));
    QCOMPARE(items(ui->comboBoxEventCallStat), (QStringList{"All=-1", "Incoming=24", "Outgoing=25"}));

    // Every device is found by name, whatever its type; id 0 is no device.
    QCOMPARE(dlg->getDevName(15), QStringLiteral("Host"));
    QCOMPARE(dlg->getDevName(14), QStringLiteral("Xol"));
    QCOMPARE(dlg->getDevName(0), QString());
    QCOMPARE(dlg->getDevName(99), QStringLiteral("<undef>"));
    // Kinds of a log type no choice lists are still named.
    QCOMPARE(dlg->getEventName(40), QStringLiteral("Hidden four"));
    QCOMPARE(dlg->getEventName(41), QStringLiteral("Hidden seven"));
    QCOMPARE(dlg->getEventName(3), QStringLiteral("<undef>"));
    QCOMPARE(dlg->getUserName(7), QStringLiteral("operator"));
    QCOMPARE(dlg->getUserName(8), QStringLiteral("<undef>"));

    // The window keeps copies: the caller's records may go.
    descs.clear();
    QCOMPARE(dlg->getDevName(12), QStringLiteral("Gw"));
    QCOMPARE(dlg->getEventName(24), QStringLiteral("Incoming"));

    // The device list does not touch the device events' choice.
    dlg->setDevices({});
    QCOMPARE(items(ui->comboBoxNameDevices), QStringList{"All=-1"});
    QCOMPARE(items(ui->comboBoxEventDevices).size(), 3);
}

void TestHistoryWindow::gettersByTab()
{
    fillLists();
    Ui_LogDialog *ui = dlg->form();
    ui->comboBoxNameUsers->setCurrentIndex(2);
    ui->comboBoxEventUsers->setCurrentIndex(1);
    ui->comboBoxNameDevices->setCurrentIndex(1);
    ui->comboBoxEventDevices->setCurrentIndex(2);
    ui->comboBoxDevSubscr->setCurrentIndex(2);
    ui->comboBoxNameUserSubscr->setCurrentIndex(1);
    ui->comboBoxEventSubscr->setCurrentIndex(1);
    ui->comboBoxEventCallStat->setCurrentIndex(2);
    ui->lineEditDescUsers->setText(QStringLiteral("u"));
    ui->lineEditDescDevices->setText(QStringLiteral("d"));
    ui->lineEditDescSubscr->setText(QStringLiteral("s"));

    QCOMPARE(dlg->getUserId(0), 7);
    QCOMPARE(dlg->getEventId(0), 1);
    QCOMPARE(dlg->getDevId(0), -1);          // the users log has no device choice
    QCOMPARE(dlg->getDevId(1), 12);
    QCOMPARE(dlg->getUserId(1), -1);         // ... and the devices log no user choice
    QCOMPARE(dlg->getEventId(1), 16);
    QCOMPARE(dlg->getDevId(2), 13);
    QCOMPARE(dlg->getUserId(2), 2);
    QCOMPARE(dlg->getEventId(2), 6);
    QCOMPARE(dlg->getEventId(3), 25);
    QCOMPARE(dlg->getUserId(3), -1);
    QCOMPARE(dlg->getDescr(0), QStringLiteral("u"));
    QCOMPARE(dlg->getDescr(1), QStringLiteral("d"));
    QCOMPARE(dlg->getDescr(2), QStringLiteral("s"));
    QCOMPARE(dlg->getDescr(3), QString());
    QCOMPARE(dlg->getDateFrom(4), QString());

    // Without a tab the getters read the log requested last.
    dlg->currentTab = 2;
    QCOMPARE(dlg->getUserId(), 2);
    QCOMPARE(dlg->getDevId(), 13);
    dlg->currentTab = 0;
    QCOMPARE(dlg->getDevId(), -1);
    QCOMPARE(dlg->getUserId(), 7);
}

void TestHistoryWindow::dateGettersCoverWholeDays()
{
    const QDate dayBefore = QDate::currentDate();
    dlg->show();
    const QDate shown = dayOf(dlg->getDateTo(0));
    QVERIFY(isDayBetween(shown, dayBefore, QDate::currentDate()));
    const QString today = shown.toString(QStringLiteral("yyyy-MM-dd"));
    for (int tab = 0; tab < 4; ++tab) {
        QCOMPARE(dlg->getDateFrom(tab), today + QStringLiteral("T00:00:00"));
        QCOMPARE(dlg->getDateTo(tab), today + QStringLiteral("T23:59:59"));
    }
    // Another date picked in a date-only editor keeps the day's bounds.
    Ui_LogDialog *ui = dlg->form();
    ui->dateEditFromDevices->setDate(QDate(2024, 2, 29));
    ui->dateEditToDevices->setDate(QDate(2024, 3, 1));
    QCOMPARE(dlg->getDateFrom(1), QStringLiteral("2024-02-29T00:00:00"));
    QCOMPARE(dlg->getDateTo(1), QStringLiteral("2024-03-01T23:59:59"));
    // The call report's editors carry their times.
    ui->dateTimeEditToCallStat->setDateTime(QDateTime(QDate(2024, 3, 1), QTime(12, 30, 5)));
    QCOMPARE(dlg->getDateTo(3), QStringLiteral("2024-03-01T12:30:05"));
}

void TestHistoryWindow::dateFieldsFollowTheProgramLocale_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateTime");
    QTest::addColumn<QString>("month");
    QTest::newRow("Ukrainian") << 1 << "14.12.26" << "14.12.26 09:05" << QString::fromUtf8("грудень");
    QTest::newRow("English (UK)") << -1 << "14/12/2026" << "14/12/2026 09:05" << "December";
}

// The date fields write dates, and their calendars name the months, in the
// language the program runs in, whatever the system's locale.
void TestHistoryWindow::dateFieldsFollowTheProgramLocale()
{
    QFETCH(int, language);
    QFETCH(QString, date);
    QFETCH(QString, dateTime);
    QFETCH(QString, month);
    struct RestoreLocale {
        QLocale saved;
        ~RestoreLocale() { QLocale::setDefault(saved); }
    } restore{QLocale()};
    QLocale::setDefault(language == 1 ? programLocale(1) : QLocale(QLocale::English, QLocale::UnitedKingdom));

    LogDialog window;
    Ui_LogDialog *ui = window.form();
    ui->dateEditFromDevices->setDate(QDate(2026, 12, 14));
    QCOMPARE(ui->dateEditFromDevices->text(), date);
    ui->dateTimeEditFromCallStat->setDateTime(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
    QCOMPARE(ui->dateTimeEditFromCallStat->text(), dateTime);
    QCOMPARE(ui->dateTimeEditFromCallStat->locale().standaloneMonthName(12), month);
}

void TestHistoryWindow::closeHides()
{
    dlg->show();
    QVERIFY(dlg->isVisible());
    dlg->form()->btnClose->click();
    QVERIFY(!dlg->isVisible());
}

void TestHistoryWindow::usersDevicesSubscrRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QStringList>("cells");

    const QByteArray full = R"({"date_time":"2024-05-01 10:00:00","user_id":7,"number":"2001","event_id":6,
                               "device_id":12,"desc":"added"})";
    QTest::newRow("users log")
        << 0 << QByteArray(R"({"date_time":"d","user_id":2,"event_id":1,"device_id":14,"desc":"x"})")
        << QStringList{"d", "admin", "Login", "Xol", "x"};
    // Values that are absent leave their own cell empty; the others keep
    // their columns.
    QTest::newRow("users log without device")
        << 0 << QByteArray(R"({"date_time":"d","user_id":2,"event_id":1,"device_id":0,"desc":"x"})")
        << QStringList{"d", "admin", "Login", "", "x"};
    QTest::newRow("users log, negative device and no user")
        << 0 << QByteArray(R"({"date_time":"d","user_id":0,"event_id":1,"device_id":-1,"desc":"x"})")
        << QStringList{"d", "", "Login", "", "x"};
    QTest::newRow("users log ignores a number") << 0 << full
                                                << QStringList{"2024-05-01 10:00:00", "operator", "Subscriber added",
                                                               "Gw", "added"};
    QTest::newRow("devices log")
        << 1 << QByteArray(R"({"date_time":"d","event_id":10,"device_id":13,"desc":"down"})")
        << QStringList{"d", "Link lost", "Sfp", "down"};
    QTest::newRow("devices log with unknown ids")
        << 1 << QByteArray(R"({"date_time":"d","event_id":99,"device_id":98,"desc":"?"})")
        << QStringList{"d", "<undef>", "<undef>", "?"};
    QTest::newRow("subscribers log, every value")
        << 2 << full << QStringList{"2024-05-01 10:00:00", "operator", "2001", "Subscriber added", "Gw", "added"};
    QTest::newRow("wrong types read as empty")
        << 2 << QByteArray(R"({"date_time":5,"user_id":"7","number":2001,"event_id":"6","device_id":"12","desc":[]})")
        << QStringList{"", "", "", "", "", ""};
    QTest::newRow("not an object") << 1 << QByteArray("\"text\"") << QStringList{"", "", "", ""};
}

void TestHistoryWindow::usersDevicesSubscrRows()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, element);
    QFETCH(QStringList, cells);
    fillLists();
    const QJsonArray array = rows("[" + element + "]");
    QCOMPARE(array.size(), 1);
    dlg->setLogTable(array, kind);
    LogTableModel *model = dlg->model(kind);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(headers(model), LogDialog::columnTitles(kind));
    QCOMPARE(rowTexts(model, 0), cells);
    // A filled cell is centred; an empty one holds nothing.
    for (int c = 0; c < model->columnCount(); ++c) {
        const QVariant alignment = model->index(0, c).data(Qt::TextAlignmentRole);
        if (cells.at(c).isEmpty())
            QVERIFY(!alignment.isValid());
        else
            QCOMPARE(alignment.toInt(), int(Qt::AlignCenter));
    }
}

void TestHistoryWindow::callReportRows()
{
    fillLists();
    dlg->setLogTable(rows(R"([
        {"begin":"2024-05-01 10:00:00","ab_A":"2001","ab_B":"2002","dir":1,"dev_id":12,"duration":3661,
         "v5_iface":"if1","v5_port":0,"cause":0,"end":"2024-05-01 11:01:01","InKan":0,"OutKan":5,
         "sip_name":"alice","sip_ip":"10.1.1.1"},
        {"dir":-22,"dev_id":-1,"duration":90061,"v5_port":-1,"cause":-1,"InKan":-1,"OutKan":-1},
        {"dir":-23,"dev_id":0},
        {"dir":3,"dev_id":77},
        42,
        {"dir":2147483647,"dev_id":-1},
        {"dir":-2147483648,"dev_id":-1}
    ])"), 3);
    LogTableModel *model = dlg->model(3);
    QCOMPARE(model->rowCount(), 7);
    QCOMPARE(model->columnCount(), 14);
    QCOMPARE(rowTexts(model, 0),
             (QStringList{"2024-05-01 10:00:00", "2001", "2002", "Incoming", "Gw", "01:01:01", "if1", "0", "0",
                          "2024-05-01 11:01:01", "0", "5", "alice", "10.1.1.1"}));
    // dir -22 is event kind 1; negative numbers and absent texts show "-".
    QCOMPARE(rowTexts(model, 1), (QStringList{"-", "-", "-", "Login", "-", "1 days 01:01:01", "-", "-", "-", "-",
                                              "-", "-", "-", "-"}));
    // dir -23 is no direction; device 0 is no device, and keeps its column;
    // no duration is no time.
    QCOMPARE(rowTexts(model, 2).mid(3, 3), (QStringList{"-", "-", "-"}));
    // Ids that no list carries.
    QCOMPARE(rowTexts(model, 3).mid(3, 2), (QStringList{"<undef>", "<undef>"}));
    // An element that is not an object has no value at all.
    QCOMPARE(rowTexts(model, 4), QVector<QString>(14, QStringLiteral("-")).toList());
    // The largest and smallest directions do not wrap around the offset.
    QCOMPARE(rowTexts(model, 5).at(3), QStringLiteral("<undef>"));
    QCOMPARE(rowTexts(model, 6).at(3), QStringLiteral("-"));
}

void TestHistoryWindow::callReportNumbersThatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("text") << QByteArray(R"("7")");
    QTest::newRow("fraction") << QByteArray("1.5");
    QTest::newRow("out of range") << QByteArray("1e10");
    QTest::newRow("below 32 bits") << QByteArray("-4294967296");
    QTest::newRow("null") << QByteArray("null");
}

// A number of a call that cannot be read shows "-" in its own cell, never
// the direction, duration, port, cause or channel 0 stands for.
void TestHistoryWindow::callReportNumbersThatCannotBeRead()
{
    QFETCH(QByteArray, value);
    fillLists();
    const char *const keys[] = {"dir", "dev_id", "duration", "v5_port", "cause", "InKan", "OutKan"};
    const int columns[] = {3, 4, 5, 7, 8, 10, 11};
    // Each key in turn spoilt, the others as in a good row.
    const QStringList good{"2024-05-01 10:00:00", "2001", "2002", "Incoming", "Gw", "01:01:01", "if1", "2", "16",
                           "2024-05-01 11:01:01", "3", "5", "alice", "10.1.1.1"};
    for (int k = 0; k < 7; ++k) {
        QJsonObject o{{"begin", "2024-05-01 10:00:00"}, {"ab_A", "2001"}, {"ab_B", "2002"}, {"dir", 1},
                      {"dev_id", 12}, {"duration", 3661}, {"v5_iface", "if1"}, {"v5_port", 2}, {"cause", 16},
                      {"end", "2024-05-01 11:01:01"}, {"InKan", 3}, {"OutKan", 5}, {"sip_name", "alice"},
                      {"sip_ip", "10.1.1.1"}};
        o.remove(QLatin1String(keys[k]));
        QByteArray element = QJsonDocument(o).toJson(QJsonDocument::Compact);
        if (!value.isEmpty())
            element.insert(1, "\"" + QByteArray(keys[k]) + "\":" + value + ",");
        dlg->setLogTable(rows("[" + element + "]"), 3);
        QStringList expected = good;
        expected[columns[k]] = QStringLiteral("-");
        QCOMPARE(rowTexts(dlg->model(3), 0), expected);
    }
}

void TestHistoryWindow::manyRowsFillAsOneRowEach_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("elements");

    const QByteArray logElements = R"([
        {"date_time":"2024-05-01 10:00:00","user_id":7,"number":"2001","event_id":6,"device_id":12,"desc":"added"},
        {"date_time":"d","user_id":2,"event_id":1,"device_id":0,"desc":"x"},
        {"date_time":"d","user_id":0,"event_id":1,"device_id":-1,"desc":"two\nlines"},
        {"date_time":"d","user_id":99,"event_id":99,"device_id":98,"desc":"?"},
        {"date_time":5,"user_id":"7","number":2001,"event_id":"6","device_id":"12","desc":[]},
        "text", null, 42])";
    QTest::newRow("users log") << 0 << logElements;
    QTest::newRow("devices log") << 1 << logElements;
    QTest::newRow("subscribers log") << 2 << logElements;
    QTest::newRow("call report") << 3 << QByteArray(R"([
        {"begin":"2024-05-01 10:00:00","ab_A":"2001","ab_B":"2002","dir":1,"dev_id":12,"duration":3661,
         "v5_iface":"if1","v5_port":0,"cause":0,"end":"2024-05-01 11:01:01","InKan":0,"OutKan":5,
         "sip_name":"alice","sip_ip":"10.1.1.1"},
        {"dir":-22,"dev_id":-1,"duration":90061,"v5_port":-1,"cause":-1,"InKan":-1,"OutKan":-1},
        {"dir":-23,"dev_id":0}, {"dir":3,"dev_id":77}, 42,
        {"dir":2147483647,"dev_id":-1}, {"dir":-2147483648,"dev_id":-1}])");
}

// A reply of a few thousand rows fills every row as a reply of that one
// element would, in reply order, numbered from 1.
void TestHistoryWindow::manyRowsFillAsOneRowEach()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, elements);
    fillLists();
    const QJsonArray single = rows(elements);
    QList<QStringList> expected;
    for (const QJsonValue &element : single) {
        dlg->setLogTable(QJsonArray{element}, kind);
        expected << rowTexts(dlg->model(kind), 0);
    }

    const int n = 3000;
    QJsonArray many;
    for (int i = 0; i < n; ++i)
        many.append(single.at(i % single.size()));
    dlg->setLogTable(many, kind);
    LogTableModel *model = dlg->model(kind);
    QCOMPARE(model->rowCount(), n);
    QCOMPARE(headers(model), LogDialog::columnTitles(kind));
    for (int i = 0; i < n; ++i) {
        if (rowTexts(model, i) != expected.at(i % single.size()))
            QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(rowTexts(model, i).join(QLatin1Char('|')))));
    }
    for (int i : {0, 1, n / 2, n - 1})
        QCOMPARE(model->headerData(i, Qt::Vertical).toString(), QString::number(i + 1));
    QVERIFY(!model->headerData(n, Qt::Vertical).isValid());
    QCOMPARE(dlg->form()->labelRowCnt->text(), QStringLiteral("Displayed rows: %1").arg(n));
    QVERIFY(!dlg->isBusy());

    // The export takes every row.
    const QString html = LogDialog::pdfDocumentText(model, QStringLiteral("Log"), QString(), QString(),
                                                    QDateTime::currentDateTime());
    QCOMPARE(html.count(QStringLiteral("<tr ")), n + 1);
}

void TestHistoryWindow::lookupsTakeTheFirstEntryOfAnId()
{
    accntUser first;
    first.userId = 3;
    first.login = QStringLiteral("first");
    accntUser second;
    second.userId = 3;
    second.login = QStringLiteral("second");
    dlg->setUsers({&first, nullptr, &second});
    QCOMPARE(dlg->getUserName(3), QStringLiteral("first"));
    EventDescList events;
    events.replace(rows(R"([{"id":5,"type_log":1,"descr":"one"},{"id":5,"type_log":2,"descr":"two"}])"));
    dlg->setEvents(events.items());
    QCOMPARE(dlg->getEventName(5), QStringLiteral("one"));
    QCOMPARE(dlg->getEventName(5 + (qint64(1) << 32)), QStringLiteral("<undef>"));
    auto a = std::make_shared<GatewayDesc>();
    a->device_id = 8;
    a->name = QStringLiteral("a");
    auto b = std::make_shared<GatewayDesc>();
    b->device_id = 8;
    b->name = QStringLiteral("b");
    descs << a << b;
    dlg->setDevices({a.get(), b.get()});
    QCOMPARE(dlg->getDevName(8), QStringLiteral("a"));
    QCOMPARE(dlg->getDevName(0), QString());
    // A new list replaces the old one's names.
    dlg->setUsers({&second});
    QCOMPARE(dlg->getUserName(3), QStringLiteral("second"));
    dlg->setUsers({});
    QCOMPARE(dlg->getUserName(3), QStringLiteral("<undef>"));
}

// The rows in view fit their contents as a measure of every row would
// make them; a row further down fits when it comes into view.
void TestHistoryWindow::shownTableFitsTheRowsInView()
{
    dlg->resize(900, 600);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const int n = 2000;
    QJsonArray many;
    for (int i = 0; i < n; ++i) {
        const QString desc = i == 0 || i == 1500 ? QStringLiteral("one\ntwo\nthree") : QStringLiteral("plain");
        many.append(QJsonObject{{"date_time", "d"}, {"desc", desc}});
    }
    dlg->form()->tabWidgetLog->setCurrentIndex(1);
    dlg->setLogTable(many, 1);
    QTableView *view = dlg->table(1);

    // The same table, each row measured on its own.
    QTableView reference;
    reference.setFont(view->font());
    reference.setModel(view->model());
    reference.resize(view->size());
    reference.show();
    QVERIFY(QTest::qWaitForWindowExposed(&reference));
    for (int c = 0; c < view->model()->columnCount(); ++c)
        reference.setColumnWidth(c, view->columnWidth(c));
    auto contentHeight = [&reference](int row) {
        reference.resizeRowToContents(row);
        return reference.rowHeight(row);
    };

    QVERIFY(dlg->rowHeights(1)->isMeasured(0));
    QCOMPARE(view->rowHeight(0), contentHeight(0));
    QVERIFY(view->rowHeight(0) > view->rowHeight(1));
    const int last = view->verticalHeader()->visualIndexAt(view->viewport()->height() - 1);
    QVERIFY(last > 5);
    for (int row = 1; row <= last; ++row) {
        QVERIFY(dlg->rowHeights(1)->isMeasured(row));
        QCOMPARE(view->rowHeight(row), contentHeight(row));
    }
    // Not yet seen: as high as the rows seen.
    QVERIFY(!dlg->rowHeights(1)->isMeasured(1500));
    QCOMPARE(view->rowHeight(1500), view->rowHeight(1));
    QCOMPARE(view->rowHeight(n - 1), view->rowHeight(1));

    view->scrollTo(view->model()->index(1500, 0));
    QVERIFY(dlg->rowHeights(1)->isMeasured(1500));
    QCOMPARE(view->rowHeight(1500), contentHeight(1500));
    QVERIFY(view->rowHeight(1500) > view->rowHeight(1499));

    // A new fill measures again, once the view has taken its rows.
    dlg->setLogTable(rows(R"([{"desc":"a"}, {"desc":"b"}])"), 1);
    QTRY_VERIFY(dlg->rowHeights(1)->isMeasured(0));
    QVERIFY(dlg->rowHeights(1)->isMeasured(1));
    QVERIFY(!dlg->rowHeights(1)->isMeasured(2));
}

void TestHistoryWindow::tableLayoutAndCount()
{
    dlg->setLogTable(rows(R"([{"desc":"a"}, 1, null, {"date_time":"d"}])"), 1);
    QTableView *view = dlg->table(1);
    LogTableModel *model = dlg->model(1);
    QCOMPARE(model->rowCount(), 4);   // every element counts, also those without cells
    QCOMPARE(model->headerData(3, Qt::Vertical).toString(), QStringLiteral("4"));
    QCOMPARE(dlg->form()->labelRowCnt->text(), QStringLiteral("Displayed rows: 4"));
    QCOMPARE(view->columnWidth(0), 160);
    QCOMPARE(view->columnWidth(1), 200);
    QCOMPARE(view->columnWidth(2), 100);
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(3), QHeaderView::Stretch);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    const QPalette palette = view->palette();
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), QColor(51, 153, 255));
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::HighlightedText), QColor(Qt::white));
    QCOMPARE(palette.color(QPalette::Disabled, QPalette::AlternateBase), QColor(225, 225, 225));
    QCOMPARE(palette.color(QPalette::Active, QPalette::Base), QColor(Qt::white));

    dlg->setLogTable(QJsonArray(), 3);
    QCOMPARE(dlg->table(3)->columnWidth(9), 150);
    QCOMPARE(dlg->form()->labelRowCnt->text(), QStringLiteral("Displayed rows: 0"));

    // A new fill replaces the model; the old one is released.
    QPointer<LogTableModel> old = dlg->model(1);
    dlg->setLogTable(rows("[{}]"), 1);
    QVERIFY(old.isNull());
    QCOMPARE(dlg->table(1)->model(), dlg->model(1));
    QCOMPARE(dlg->model(1)->rowCount(), 1);
}

void TestHistoryWindow::clearTablesKeepsTitles()
{
    for (int kind = 0; kind < 4; ++kind)
        dlg->setLogTable(rows("[{},{}]"), kind);
    dlg->setEnableLogUsers(false);
    QVERIFY(!dlg->table(0)->isEnabled());
    dlg->clearTables();
    for (int kind = 0; kind < 4; ++kind) {
        QCOMPARE(dlg->model(kind)->rowCount(), 0);
        QCOMPARE(headers(dlg->model(kind)), LogDialog::columnTitles(kind));
    }
    QVERIFY(dlg->enableLogUsers);
    QVERIFY(!dlg->table(0)->isEnabled());   // only setEnableLogUsers(true) enables the table again
    QCOMPARE(dlg->form()->labelRowCnt->text(), QStringLiteral("Displayed rows: 2"));
    dlg->setEnableLogUsers(true);
    QVERIFY(dlg->table(0)->isEnabled());
}

void TestHistoryWindow::durationText_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "00:00:00";
    QTest::newRow("h m s") << qint64(3661) << "01:01:01";
    QTest::newRow("a day and more") << qint64(90061) << "1 days 01:01:01";
    QTest::newRow("two days") << qint64(172800) << "2 days 00:00:00";
    QTest::newRow("negative") << qint64(-5) << "23:59:55";
    QTest::newRow("last second of a day") << qint64(86399) << "23:59:59";
    QTest::newRow("a day and a second back") << qint64(-86401) << "-1 days 23:59:59";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "106751991167300 days 15:30:07";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-106751991167300 days 08:29:52";
}

void TestHistoryWindow::durationText()
{
    QFETCH(qint64, seconds);
    QFETCH(QString, text);
    QCOMPARE(LogDialog::durationToStr(seconds), text);
}

void TestHistoryWindow::pdfDocumentText()
{
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("A  b"), QStringLiteral("<i>C</i>")});
    model.setItem(0, 0, new QStandardItem(QStringLiteral("  one\n two   three ")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("<b>x</b> &amp;")));
    const QDateTime at(QDate(2024, 5, 1), QTime(9, 8, 7));
    const QString border = QStringLiteral("border: 1px solid black; border-collapse: collapse;");
    const QString spacing = QStringLiteral("padding: 5px 15px 5px 15px;");
    const QString tr = QStringLiteral("<tr style=\"") + border + spacing + QStringLiteral("\">");
    const QString th = QStringLiteral("<th style=\"") + border + spacing + QStringLiteral("\">");
    const QString td = QStringLiteral("<td style=\"") + border + spacing + QStringLiteral("text-align: center;\">");
    const QString expected = QStringLiteral("LogUsers date from: 1/5/24 to: 2/5/24<br>") + QStringLiteral("<table style=\"")
                             + border + QStringLiteral("margin: 10px 20px 10px 20px;\"><thead>") + tr + th
                             + QStringLiteral("A  b</th>") + th + QStringLiteral("&lt;i&gt;C&lt;/i&gt;</th></tr></thead><tbody>")
                             + tr + td + QStringLiteral("one two three</td>") + td
                             + QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp;amp;</td></tr>")
                             + QStringLiteral("</tbody></table>Print date: 2024-05-01  09:08:07]");
    QCOMPARE(LogDialog::pdfDocumentText(&model, QStringLiteral("LogUsers"), QStringLiteral("1/5/24"),
                                        QStringLiteral("2/5/24"), at),
             expected);

    // An empty table still has its one title row.
    QStandardItemModel empty;
    empty.setHorizontalHeaderLabels({QStringLiteral("Date")});
    const QString text = LogDialog::pdfDocumentText(&empty, QStringLiteral("LogDevices"), QString(), QString(), at);
    QCOMPARE(text.count(QStringLiteral("<tr ")), 1);
    QVERIFY(text.contains(QStringLiteral("<tbody></tbody>")));
}

void TestHistoryWindow::pdfPageSizeByLog_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSizeF>("points");   // portrait
    const QSizeF a2 = QPageSize(QPageSize::A2).size(QPageSize::Point);
    const QSizeF a1 = QPageSize(QPageSize::A1).size(QPageSize::Point);
    QTest::newRow("users") << 0 << "LogUsers" << a2;
    QTest::newRow("devices") << 1 << "LogDevices" << a2;
    QTest::newRow("subscribers") << 2 << "LogSubscibers" << a2;
    QTest::newRow("call report") << 3 << "LogCallReport" << a1;
}

void TestHistoryWindow::pdfPageSizeByLog()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(QSizeF, points);
    QVERIFY(dir.isValid());
    fillLists();
    dlg->show();
    dlg->form()->tabWidgetLog->setCurrentIndex(tab);
    dlg->setLogTable(rows(R"([{"date_time":"d","desc":"first row","begin":"b"}])"), tab);
    const QString file = dir.filePath(name + QStringLiteral(".pdf"));
    QFile::remove(file);

    DialogScript script;
    QString proposed;
    script.push(DialogScript::during(
        [&proposed](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            proposed = files ? files->selectedFiles().value(0) : QString();
        },
        saveAs(file)));
    LogCapture log;
    dlg->form()->btnPrint->click();
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(QFileInfo(proposed).fileName(), name);
    QCOMPARE(script.seen.value(0).title, QStringLiteral("Save File"));

    const QByteArray pdf = readFile(file);
    QVERIFY(pdf.startsWith("%PDF"));
    const QSizeF box = mediaBox(pdf);
    QVERIFY2(qAbs(box.width() - points.width()) < 2 && qAbs(box.height() - points.height()) < 2,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    QCOMPARE(pageCount(pdf), 1);
    // The heading names the log and the dates as the editors show them.
    Ui_LogDialog *ui = dlg->form();
    const QList<QDateTimeEdit *> from{ui->dateEditFromUsers, ui->dateEditFromDevices, ui->dateEditFromSubscr,
                                      ui->dateTimeEditFromCallStat};
    const QList<QDateTimeEdit *> to{ui->dateEditToUsers, ui->dateEditToDevices, ui->dateEditToSubscr,
                                    ui->dateTimeEditToCallStat};
    const QString heading = QStringLiteral("%1 date from: %2 to: %3<br>")
                                .arg(name, from.at(tab)->text(), to.at(tab)->text());
    QVERIFY2(log.contains(heading), qPrintable(log.all().left(300)));
}

void TestHistoryWindow::pdfLongTableSpreadsOverPages()
{
    QVERIFY(dir.isValid());
    QJsonArray many;
    for (int i = 0; i < 400; ++i)
        many.append(QJsonObject{{"date_time", QStringLiteral("2024-05-01 10:00:%1").arg(i % 60)},
                                {"desc", QStringLiteral("row %1").arg(i)}});
    dlg->setLogTable(many, 1);
    const QString html = LogDialog::pdfDocumentText(dlg->model(1), QStringLiteral("LogDevices"), QString(),
                                                    QString(), QDateTime::currentDateTime());
    const QString file = dir.filePath(QStringLiteral("long.pdf"));
    QVERIFY(LogDialog::writePdf(html, file, QPageSize::A2));
    QVERIFY(pageCount(readFile(file)) > 1);
}

void TestHistoryWindow::pdfCancelOrUnwritableWritesNothing()
{
    QVERIFY(dir.isValid());
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    DialogScript script;
    script.push(DialogScript::during([&](QDialog *dialog) {
        qobject_cast<QFileDialog *>(dialog)->selectFile(cancelled); }, DialogScript::reject()));
    dlg->form()->btnPrint->click();
    QVERIFY(!QFile::exists(cancelled));

    // A file that cannot be written: no file, and the reason for the
    // operator's box.
    const QString blocked = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    QString error;
    QVERIFY(!LogDialog::writePdf(QStringLiteral("x"), blocked, QPageSize::A2, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(blocked));
    QCOMPARE(script.seen.size(), 1);
}

void TestHistoryWindow::recordsReadNumbersStrictly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("read");
    for (const char *key : {"user_id", "id", "type_log"}) {
        QTest::addRow("%s 7", key) << key << QJsonValue(7) << 7;
        for (const auto &hostile : HostileNumbers::cases())
            QTest::addRow("%s %s", key, hostile.first) << key << hostile.second << 0;
    }
    // Ids count from 1; a log type is any whole number.
    QTest::newRow("user_id -3") << "user_id" << QJsonValue(-3) << 0;
    QTest::newRow("id 0") << "id" << QJsonValue(0) << 0;
    QTest::newRow("type_log -3") << "type_log" << QJsonValue(-3) << -3;
}

// The account and event-kind records the window is handed read their
// numbers as whole JSON numbers only: a garbled one is none (0), never a
// number cut from it.
void TestHistoryWindow::recordsReadNumbersStrictly()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(int, read);
    QJsonObject element = key == QLatin1String("user_id")
                              ? QJsonObject{{"user_id", 5}, {"username", "op"}}
                              : QJsonObject{{"id", 5}, {"type_log", 5}, {"descr", "Login"}};
    if (value.isUndefined())
        element.remove(key);
    else
        element.insert(key, value);
    if (key == QLatin1String("user_id")) {
        const accntUser account = accntUser::fromJson(element);
        QCOMPARE(account.userId, read);
        QCOMPARE(account.login, QStringLiteral("op"));
    } else {
        const EventDesc event = EventDesc::fromJson(element);
        QCOMPARE(key == QLatin1String("id") ? event.id : event.typeLog, read);
        QCOMPARE(key == QLatin1String("id") ? event.typeLog : event.id, 5);
        QCOMPARE(event.descr, QStringLiteral("Login"));
    }
}

void TestHistoryWindow::pdfWriteCutShortKeepsTheEarlierReport_data()
{
    QTest::addColumn<int>("rows");      // of the table saved; 0 for a report of one line
    QTest::addColumn<qint64>("limit");  // bytes a file may hold; below 0, that many short of the whole report
    for (const int rows : {0, 400}) {
        const char *report = rows == 0 ? "one-line report" : "long report";
        for (const qint64 limit : {64, 1024})
            QTest::addRow("%s, %lld bytes", report, limit) << rows << limit;
        QTest::addRow("%s, its last bytes refused", report) << rows << qint64(-200);
    }
}

// A report that meets a full disk (here a limit on the size of any file
// of the process) is not written: wherever the write is cut short, also in
// the last bytes that are written only as the file is closed, the export
// fails with the reason, leaves a report saved earlier under the name as
// it was and nothing beside it.
void TestHistoryWindow::pdfWriteCutShortKeepsTheEarlierReport()
{
    QFETCH(int, rows);
    QFETCH(qint64, limit);
    QVERIFY(dir.isValid());
    QString html = QStringLiteral("LogDevices date from: 01.05.24 to: 02.05.24<br>Print date: 2024-05-01  10:00:00]");
    if (rows > 0) {
        dlg->setLogTable(deviceRows(rows), 1);
        html = LogDialog::pdfDocumentText(dlg->model(1), QStringLiteral("LogDevices"), QStringLiteral("01.05.24"),
                                          QStringLiteral("02.05.24"), QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    }
    // Written where nothing limits it: a report of one line is smaller
    // than the file's write buffer (16 KiB) and so written out only as the
    // file is closed; a long one is written out while it is printed too.
    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    QVERIFY(LogDialog::writePdf(html, whole, QPageSize::A2));
    const qint64 size = QFileInfo(whole).size();
    QVERIFY2((size < 16 * 1024) == (rows == 0), qPrintable(QString::number(size)));
    if (limit < 0)
        limit += size;

    const QString folder = dir.filePath(QStringLiteral("cut"));
    QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("LogDevices.pdf"));
    QVERIFY(writeEarlierReport(file));
    bool written = true;
    QString error;
    {
        FileSizeLimit limited(limit);
        QVERIFY(limited.isSet());
        written = LogDialog::writePdf(html, file, QPageSize::A2, &error);
    }
    QVERIFY(!written);
    QCOMPARE(error, qt_error_string(EFBIG));
    QCOMPARE(readFile(file), EarlierReport);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LogDevices.pdf")});
}

void TestHistoryWindow::pdfFailedWriteKeepsTheEarlierReport_data()
{
    QTest::addColumn<qint64>("limit");  // bytes a file may hold; below 0, that many short of the whole report
    QTest::newRow("64 bytes") << qint64(64);
    QTest::newRow("1 KiB") << qint64(1024);
    QTest::newRow("its last bytes refused") << qint64(-200);
}

// A write that fails part way (here the process may not write more than a
// few bytes to any file, as on a full disk) leaves a report saved earlier
// under the name as it was, and leaves nothing else beside it; the
// operator is told, in plain text, with the file's name and the reason.
// The next export that can be written replaces the report.
void TestHistoryWindow::pdfFailedWriteKeepsTheEarlierReport()
{
    QFETCH(qint64, limit);
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("reports <b>"));
    QVERIFY(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("LogDevices.pdf"));
    QVERIFY(writeEarlierReport(file));
    dlg->show();
    dlg->form()->tabWidgetLog->setCurrentIndex(1);
    dlg->setLogTable(rows(R"([{"date_time":"d","desc":"row of the new report"}])"), 1);
    if (limit < 0) {
        // The same report, written where nothing limits it. The export
        // prints its own time, whose digits decide which glyphs the file
        // embeds: the size is taken at the time now and at one of few
        // digits, and the smaller counts, so that the export (a moment
        // later, maybe with other digits) is never smaller than the limit.
        const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
        qint64 smallest = std::numeric_limits<qint64>::max();
        for (const QDateTime &printed : {QDateTime::currentDateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0))}) {
            QVERIFY(LogDialog::writePdf(LogDialog::pdfDocumentText(dlg->model(1), QStringLiteral("LogDevices"),
                                                                   dlg->form()->dateEditFromDevices->text(),
                                                                   dlg->form()->dateEditToDevices->text(), printed),
                                        whole, QPageSize::A2));
            smallest = qMin(smallest, QFileInfo(whole).size());
        }
        limit += smallest;
    }

    DialogScript script;
    Qt::TextFormat boxFormat = Qt::AutoText;
    script.push(replace(file));
    script.push([&boxFormat](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            boxFormat = box->textFormat();
        dialog->accept();
        return int(QMessageBox::Ok);
    });
    {
        FileSizeLimit limited(limit);
        QVERIFY(limited.isSet());
        dlg->form()->btnPrint->click();
    }
    QCOMPARE(script.unexpected, 0);
    QCOMPARE(script.seen.size(), 2);
    const DialogScript::Seen &told = script.seen.at(1);
    QCOMPARE(told.icon, int(QMessageBox::Critical));
    QVERIFY2(told.text.contains(QDir::toNativeSeparators(file)), qPrintable(told.text));
    QVERIFY2(told.text.endsWith(qt_error_string(EFBIG)), qPrintable(told.text));
    QCOMPARE(boxFormat, Qt::PlainText);
    QCOMPARE(readFile(file), EarlierReport);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LogDevices.pdf")});

    script.push(replace(file));
    dlg->form()->btnPrint->click();
    QCOMPARE(script.seen.size(), 3);
    const QByteArray report = readFile(file);
    QVERIFY(report.startsWith("%PDF") && report != EarlierReport);
    QVERIFY(pageCount(report) == 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("LogDevices.pdf")});
}

void TestHistoryWindow::pdfPrintsTheTableAsItIsWhenTheFileIsChosen()
{
    QVERIFY(dir.isValid());
    dlg->show();
    dlg->form()->tabWidgetLog->setCurrentIndex(1);
    dlg->setLogTable(rows(R"([{"date_time":"d","desc":"old row"}])"), 1);
    const QString file = dir.filePath(QStringLiteral("late.pdf"));

    // A reply lands while the save dialog is open and replaces the table.
    DialogScript script;
    script.push(DialogScript::during(
        [&](QDialog *dialog) {
            dlg->setLogTable(rows(R"([{"date_time":"d","desc":"late row"}])"), 1);
            qobject_cast<QFileDialog *>(dialog)->selectFile(file);
        },
        DialogScript::accept()));
    LogCapture log;
    dlg->form()->btnPrint->click();
    QCOMPARE(script.seen.size(), 1);
    QVERIFY(readFile(file).startsWith("%PDF"));
    QVERIFY(log.contains(QStringLiteral("late row")));
    QVERIFY(!log.contains(QStringLiteral("old row")));
}

void TestHistoryWindow::pdfShowsServiceTextsLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("tag") << QStringLiteral("Call <John> back");
    QTest::newRow("lone opener") << QStringLiteral("a<b then c");
    QTest::newRow("entities") << QStringLiteral("&amp; &lt;b&gt; &#65;");
    QTest::newRow("comment opener") << QStringLiteral("note <!-- the rest");
    QTest::newRow("table break") << QStringLiteral("x</td></tr></tbody></table><h1>Injected</h1><table><tr><td>");
    QTest::newRow("image") << QStringLiteral("<img src=\"%1\">");
}

void TestHistoryWindow::pdfShowsServiceTextsLiterally()
{
    QFETCH(QString, text);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the PDF back");
    QVERIFY(dir.isValid());
    // A picture of the operator's that a hostile text points at.
    const QString picture = dir.filePath(QStringLiteral("local.png"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(picture));
    text = text.arg(picture);

    dlg->show();
    dlg->form()->tabWidgetLog->setCurrentIndex(1);
    dlg->setLogTable(QJsonArray{QJsonObject{{"date_time", "d1"}, {"desc", text}},
                                QJsonObject{{"date_time", "d2"}, {"desc", "after"}}},
                     1);
    const QString file = dir.filePath(QStringLiteral("hostile.pdf"));
    QFile::remove(file);
    DialogScript script;
    script.push(saveAs(file));
    dlg->form()->btnPrint->click();
    QCOMPARE(script.unexpected, 0);
    const QByteArray pdf = readFile(file);
    QVERIFY(pdf.startsWith("%PDF"));
    const QRegularExpression embedded(QStringLiteral("/Subtype\\s*/Image"));
    QVERIFY2(!pdfText(pdf).contains(embedded), "a picture was embedded");
    // The check does see a picture where the markup asks for one.
    const QString control = dir.filePath(QStringLiteral("control.pdf"));
    QVERIFY(LogDialog::writePdf(QStringLiteral("<img src=\"%1\">").arg(picture), control, QPageSize::A2));
    QVERIFY(pdfText(readFile(control)).contains(embedded));

    QProcess reader;
    reader.start(pdftotext, {file, QStringLiteral("-")});
    QVERIFY(reader.waitForFinished(30000));
    QCOMPARE(reader.exitCode(), 0);
    // The report shows the text as the table does, and everything after it
    // is still there. Line breaks and spacing are the layout's, and so are
    // ligatures (the "ff" a temporary folder's name may hold is read back
    // as one letter).
    const auto squeezed = [](QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString printed = squeezed(
        QString::fromUtf8(reader.readAllStandardOutput()).normalized(QString::NormalizationForm_KC));
    QVERIFY2(printed.contains(squeezed(text)), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("d2after")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("Printdate:")), qPrintable(printed));
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_historywindow.moc"
