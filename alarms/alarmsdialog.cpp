#include "alarmsdialog.h"
#include "screenfit.h"
#include "clientlog.h"
#include "ui_AlarmsDialog.h"

#include "accntuser.h"
#include "alarmtablemodel.h"
#include "devicecodes.h"
#include "eventdesc.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "multiplefilterproxymodel.h"
#include "mytableview.h"
#include "rowheightfit.h"
#include "servicetext.h"
#include "tabbaralert.h"
#include "tabwidgetalert.h"

#include <QDebug>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QKeyEvent>
#include <QRegExp>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr int BlinkIntervalMs = 1000;
const QColor InactiveHighlight(51, 153, 255);
const QColor AlternateBase(225, 225, 225);
const char *const DateFormat = "yyyy-MM-ddTHH:mm:ss";

// Column widths after each fill; the current table's last column stretches.
const int CurrentWidths[] = {150, 220, 180, 80, 150};
const int ArchiveWidths[] = {150, 150, 220, 180, 80, 150, 200};

// One alarm row of a list reply. A row without "alarm_id" carries its
// fields under the keys "1" to "9" instead, in the order below.
//
// The numbers are read strictly: a missing value, a text, null, a fraction
// or a number out of range is never taken for 0, which is a real value
// here (a user id 0 means nobody holds control). A row whose alarm id
// cannot be read names no alarm that "Control" could take: it is left
// out. Any other number that cannot be read leaves the alarm shown, with
// that cell unknown: the device and the alarm kind read "<undef>" (and
// "Goto" finds no device), and a holder that cannot be read is unknown, so
// the alarm keeps asking for attention as one nobody controls.
struct AlarmRow
{
    alarmRec rec;
    int eventId = 0;
    bool eventKnown = true;
    bool deviceKnown = true;
    bool userKnown = true;
    QString startDate, endDate, userDate, descr, numb;

    bool readable() const { return eventKnown && deviceKnown && userKnown; }

    // No value when the row names no alarm.
    static std::optional<AlarmRow> fromJson(const QJsonObject &row)
    {
        const bool named = !row.value(QLatin1String("alarm_id")).isUndefined();
        auto value = [&](const char *name, const char *number) {
            return row.value(QLatin1String(named ? name : number));
        };
        auto number = [&](const char *name, const char *key, int min = INT_MIN) {
            return JsonNumber::toInt(value(name, key), min);
        };
        auto text = [&](const char *name, const char *key) { return value(name, key).toString(); };
        const std::optional<int> alarmId = number("alarm_id", "1", 1);
        if (!alarmId)
            return std::nullopt;
        AlarmRow r;
        r.rec.alarm_id = *alarmId;
        const std::optional<int> eventId = number("event_id", "2");
        r.eventKnown = eventId.has_value();
        r.eventId = eventId.value_or(0);
        // Unknown: -1 is no device "Goto" could open. The cell still shows.
        const std::optional<int> deviceId = number("device_id", "3");
        r.deviceKnown = deviceId.has_value();
        r.rec.device_id = deviceId.value_or(-1);
        r.startDate = text("start_date", "4");
        r.endDate = text("end_date", "5");
        const std::optional<int> userId = number("user_id", "6");
        r.userKnown = userId.has_value();
        r.rec.user_id = userId.value_or(0);
        r.userDate = text("user_date", "7");
        // Texts of the service go into cells bounded.
        r.descr = ServiceText::bounded(text("descr", "8"));
        r.numb = ServiceText::bounded(text("numb", "9"));
        return r;
    }
};

// The rows of one reply that could not be read whole, told in one line
// when the reply has been read.
class UnreadRows
{
public:
    explicit UnreadRows(bool current) : m_current(current) {}
    ~UnreadRows()
    {
        if (m_leftOut == 0 && m_unknownCells == 0)
            return;
        qWarning() << "addRowView" << (m_current ? "current:" : "archive:") << m_leftOut
                   << "row(s) without a readable alarm_id left out," << m_unknownCells
                   << "row(s) shown with a device, alarm kind or holder that could not be read";
    }
    UnreadRows(const UnreadRows &) = delete;
    UnreadRows &operator=(const UnreadRows &) = delete;
    void leftOut() { ++m_leftOut; }
    void unknownCells() { ++m_unknownCells; }

private:
    bool m_current;
    int m_leftOut = 0;
    int m_unknownCells = 0;
};

// A combo entry names one whole device, event or user: its filter keeps the
// rows whose cell holds exactly that text ("Site A" keeps neither "Site B"
// nor "Site A east"), whatever characters the name holds.
QString wholeCellPattern(const QString &text)
{
    return QLatin1Char('^') + QRegExp::escape(text) + QLatin1Char('$');
}

} // namespace

AlarmsDialog::AlarmsDialog(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_AlarmsDialog)
{
    ui->setupUi(this);
    m_formMinimumWidth = minimumWidth();
    // The filter captions never shrink below their text: with wider fonts
    // than the form was drawn with, or longer texts in another language,
    // the window grows instead of clipping "Device:" or "Disable
    // Notification:" (fitWidthToFilters).
    for (QLabel *caption : findChildren<QLabel *>())
        if (caption->minimumWidth() < caption->minimumSizeHint().width())
            caption->setMinimumWidth(0);    // the layout then keeps the text's width
    addRowView(QJsonArray(), ALARM_TAB_CURRENT);
    addRowView(QJsonArray(), ALARM_TAB_ARCHIVE);
    ui->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_CURRENT);
    setWindowIcon(QIcon(QStringLiteral(":/resource/noun-alert.png")));
    setWindowTitle(tr("Alarms"));
    m_selCurrAlarm = 0;
    m_selCurrRow = -1;
    m_selArchAlarm = 0;
    m_selArchRow = -1;
    m_paused = false;
    m_filterTab = ALARM_TAB_CURRENT;
    m_devType = -1;
    ui->comboBoxLimitArch->setCurrentIndex(1);
    connect(ui->tableViewAlarms, &myTableView::sgnKeyPressed, this, &AlarmsDialog::sltKeyPressed);
}

AlarmsDialog::~AlarmsDialog()
{
    delete ui;
}

myTableView *AlarmsDialog::currentTable() const
{
    return ui->tableViewAlarms;
}

myTableView *AlarmsDialog::archiveTable() const
{
    return ui->tableViewArchive;
}

QCheckBox *AlarmsDialog::checkBoxConfirm() const
{
    return ui->checkBoxConfirm;
}

QDateTime AlarmsDialog::archiveFrom() const
{
    return ui->dateEditFromArchive->dateTime();
}

QDateTime AlarmsDialog::archiveTo() const
{
    return ui->dateEditToArchive->dateTime();
}

// --- building the tables ----------------------------------------------------

class AlarmsDialog::NameLookup
{
public:
    explicit NameLookup(const AlarmsDialog *dialog)
        : m_undef(tr("<undef>"))
    {
        // The first entry of an id is the one the single look-ups find.
        m_devices.reserve(dialog->m_devices.size());
        for (const DeviceEntry &device : dialog->m_devices)
            if (!m_devices.contains(device.id))
                m_devices.insert(device.id, device.name);
        for (const EventDesc *event : dialog->m_events)
            if (event && !m_events.contains(event->id))
                m_events.insert(event->id, ServiceText::bounded(event->descr));
        for (const accntUser *user : dialog->m_users)
            if (user && !m_users.contains(user->userId))
                m_users.insert(user->userId, ServiceText::bounded(user->login));
    }

    // As getDeviceName(), getEventName() and getUserName().
    QString device(int id) const { return id == 0 ? QString() : m_devices.value(id, m_undef); }
    QString event(int id) const { return m_events.value(id, m_undef); }
    QString user(int id) const { return m_users.value(id, m_undef); }
    // Whether a cell of that id reads a name rather than "<undef>".
    bool knowsDevice(int id) const { return id == 0 || m_devices.contains(id); }
    bool knowsEvent(int id) const { return m_events.contains(id); }
    bool knows(NamedBy list, int id) const { return list == NamedBy::Device ? knowsDevice(id) : knowsEvent(id); }
    QString name(NamedBy list, int id) const { return list == NamedBy::Device ? device(id) : event(id); }
    // The text of an id that is not known, or could not be read.
    QString unknown() const { return m_undef; }

private:
    static QString tr(const char *text) { return AlarmsDialog::tr(text); }

    QString m_undef;
    QHash<int, QString> m_devices;
    QHash<int, QString> m_events;
    QHash<int, QString> m_users;
};

void AlarmsDialog::addRowView(const QJsonArray &rows, int tab)
{
    if (tab != ALARM_TAB_CURRENT && tab != ALARM_TAB_ARCHIVE)
        return;
    qCDebug(lcXolClient) << "addRowView" << "row:" << rows.size();
    // The table is built anew: its cells still unnamed are none to name.
    QVector<UnnamedCell> &unnamed = m_unnamedCells[tab];
    unnamed.clear();
    // Device names come from the main window's list as it is now: the copy
    // taken at the last setDevices may be out of date.
    emit sgnGatSync();
    const bool current = tab == ALARM_TAB_CURRENT;
    myTableView *view = current ? ui->tableViewAlarms : ui->tableViewArchive;
    QMap<int, alarmRec> &records = current ? m_currentRows : m_archiveRows;

    QStringList headers;
    if (current)
        headers << tr("DateTime");
    else
        headers << tr("Start DateTime") << tr("End DateTime");
    headers << tr("Device") << tr("Alarm") << tr("Control ") << tr("Control DateTime") << tr("Description");
    records.clear();

    // Rows that name no alarm are left out: the table may be shorter
    // than the reply.
    QVector<AlarmRow> readRows;
    readRows.reserve(rows.size());
    {
        UnreadRows unread(current);
        for (const QJsonValue &value : rows) {
            std::optional<AlarmRow> row = AlarmRow::fromJson(value.toObject());
            if (!row) {
                unread.leftOut();
                continue;
            }
            if (!row->readable())
                unread.unknownCells();
            readRows.append(std::move(*row));
        }
    }

    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->reset();
    // The rows are numbered by the model's own vertical header (1, 2, ...);
    // the cells of a row take the look of its alarm.
    auto *model = new AlarmTableModel(headers, readRows.size(), view->font(), this);

    // Selected rows keep their colours when the window loses the focus.
    QPalette palette = view->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, InactiveHighlight);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::All, QPalette::Base, Qt::white);
    palette.setColor(QPalette::All, QPalette::AlternateBase, AlternateBase);
    view->setPalette(palette);

    m_uncontrolledArch.clear();

    // The names of this reply's ids, looked up once each.
    const NameLookup names(this);

    for (int i = 0; i < readRows.size(); ++i) {
        const AlarmRow &row = readRows.at(i);
        const bool uncontrolled = row.rec.user_id < 1;
        if (uncontrolled && !current)
            m_uncontrolledArch.append(row.rec.alarm_id);
        model->setUncontrolled(i, uncontrolled);

        int col = 0;
        auto put = [&](const QString &text) { model->setText(i, col++, text); };
        put(row.startDate);
        if (!row.endDate.isEmpty())
            put(row.endDate);
        // A cell whose id was read but is not in the list yet is named
        // when the list brings it.
        auto putNamed = [&](NamedBy list, int id) {
            if (!names.knows(list, id))
                unnamed.append({i, col, id, list});
            put(names.name(list, id));
        };
        if (!row.deviceKnown)
            put(names.unknown());
        else if (row.rec.device_id >= 0)
            putNamed(NamedBy::Device, row.rec.device_id);
        if (row.eventKnown)
            putNamed(NamedBy::Event, row.eventId);
        else
            put(names.unknown());
        records.insert(records.cend(), i, row.rec);
        if (!row.numb.isEmpty())
            put(row.numb);
        if (!row.userKnown)
            put(names.unknown());
        else
            put(row.rec.user_id > 0 ? names.user(row.rec.user_id) : QString());
        put(row.userDate);
        put(row.descr);
    }

    // The "Archive" tab blinks while the archive holds alarms nobody controls.
    if (!m_uncontrolledArch.isEmpty() && !ui->tabWidgetAlarms->isBlinking())
        ui->tabWidgetAlarms->startBlink(ALARM_TAB_ARCHIVE, BlinkIntervalMs);
    else if (m_uncontrolledArch.isEmpty() && ui->tabWidgetAlarms->isBlinking())
        ui->tabWidgetAlarms->stopBlink();

    QItemSelectionModel *oldSelection = view->selectionModel();
    QAbstractItemModel *oldModel = view->model();
    if (current) {
        auto *filter = new multipleFilterProxyModel(this);
        filter->setFilterColumnCount(FilteredColumns);
        for (int c = 0; c < FilteredColumns; ++c)
            filter->setColPatternOptions(c, Qt::CaseInsensitive, QRegExp::RegExp);
        // The filters the window shows stay in force over the rebuild.
        if (m_filter)
            for (int c = 0; c < FilteredColumns; ++c)
                filter->setColFilter(m_filter->colFilter(c).pattern(), c);
        filter->setSourceModel(model);
        view->setModel(filter);
        delete m_filter;
        m_filter = filter;
        delete m_currentModel;
        m_currentModel = model;
        for (int c = 0; c < int(sizeof(CurrentWidths) / sizeof(CurrentWidths[0])); ++c)
            view->setColumnWidth(c, CurrentWidths[c]);
        view->horizontalHeader()->setSectionResizeMode(5, QHeaderView::Stretch);
    } else {
        view->setModel(model);
        delete oldModel;
        m_archiveModel = model;
        for (int c = 0; c < int(sizeof(ArchiveWidths) / sizeof(ArchiveWidths[0])); ++c)
            view->setColumnWidth(c, ArchiveWidths[c]);
    }
    delete oldSelection;
    fitRowsToContents(view);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);

    if (!readRows.isEmpty()) {
        restoreCurrentSelection(readRows.size());
        ui->tableViewAlarms->setFocus();
    }
}

void AlarmsDialog::restoreCurrentSelection(int builtRows)
{
    if (m_selCurrRow < 0)
        return;
    // The alarm the operator selected keeps its highlight where it moved to;
    // when it is gone, the row of the same number (or the first) is selected.
    for (auto it = m_currentRows.cbegin(); it != m_currentRows.cend(); ++it) {
        if (m_selCurrAlarm != 0 && it.value().alarm_id == m_selCurrAlarm) {
            selectCurrentRow(it.key());
            return;
        }
    }
    const int row = m_selCurrRow < builtRows ? m_selCurrRow : 0;
    if (m_currentRows.contains(row))
        selectCurrentRow(row);
}

// --- filling the combos -------------------------------------------------------

void AlarmsDialog::setUsers(const QList<accntUser *> &users)
{
    m_users = users;
    for (QComboBox *combo : {ui->comboBoxUserCurr, ui->comboBoxUserArch}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(tr("All"), -1);
        for (const accntUser *user : users)
            if (user)
                combo->addItem(ServiceText::bounded(user->login), user->userId);   // as in the cells
    }
    applyFilters(ColUser, ui->comboBoxUserCurr->currentText());
}

void AlarmsDialog::setEvents(const QList<EventDesc *> &events)
{
    m_events = events;
    fillEventCombos();
    nameUnnamedCells();
}

void AlarmsDialog::nameUnnamedCells()
{
    if (m_unnamedCells[ALARM_TAB_CURRENT].isEmpty() && m_unnamedCells[ALARM_TAB_ARCHIVE].isEmpty())
        return;
    const NameLookup names(this);
    for (const int tab : {ALARM_TAB_CURRENT, ALARM_TAB_ARCHIVE}) {
        AlarmTableModel *model = tab == ALARM_TAB_CURRENT ? m_currentModel : m_archiveModel;
        QVector<UnnamedCell> &unnamed = m_unnamedCells[tab];
        const auto named = std::remove_if(unnamed.begin(), unnamed.end(), [&](const UnnamedCell &cell) {
            if (!names.knows(cell.list, cell.id))
                return false;
            model->changeText(cell.row, cell.column, names.name(cell.list, cell.id));
            return true;
        });
        if (named == unnamed.end())
            continue;
        unnamed.erase(named, unnamed.end());
        // A name may take more lines than "<undef>" did.
        fitRowsToContents(tab == ALARM_TAB_CURRENT ? ui->tableViewAlarms : ui->tableViewArchive);
    }
}

void AlarmsDialog::fillEventCombos()
{
    // Which history kinds ("type_log") are alarms of the chosen device type.
    auto fits = [this](int typeLog) {
        switch (m_devType) {
        case DeviceTypeGateway:
        case DeviceTypeSfp:
            return typeLog == 0 || typeLog == 4;
        case DeviceTypeXol2:
        case DeviceTypeXol3:
            return typeLog == 0 || typeLog == 6;
        case -1:
            return typeLog == 0 || typeLog == 4 || typeLog == 6;
        default:
            return false;
        }
    };
    for (QComboBox *combo : {ui->comboBoxEventAlarms, ui->comboBoxEventArchive}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(tr("All"), -1);
        for (const EventDesc *event : qAsConst(m_events))
            if (event && fits(event->typeLog))
                combo->addItem(ServiceText::bounded(event->descr), event->id);
    }
    applyFilters(ColEvent, ui->comboBoxEventAlarms->currentText());
}

void AlarmsDialog::setDevices(const QList<GatewayDesc *> &devices)
{
    qCDebug(lcXolClient) << "Alarms" << "setDevices" << devices;
    replaceDevices(devices);
    for (QComboBox *combo : {ui->comboBoxDeviceAlarms, ui->comboBoxDeviceArchive}) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(tr("All"), -1);
        for (const GatewayDesc *desc : devices) {
            if (!desc)
                continue;
            switch (desc->type) {
            case DeviceTypeGateway:
            case DeviceTypeXol2:
            case DeviceTypeSfp:
            case DeviceTypeXol3:
                combo->addItem(QStringLiteral("%1 [%2]").arg(ServiceText::bounded(desc->name), desc->ip.toString()),
                               desc->device_id);
                break;
            default:
                break;
            }
        }
    }
    // Both combos stand on "All" again: when a device was chosen before,
    // its filter and event kinds go, as after the operator's choice of "All".
    if (m_devType != -1 || (m_filter && !m_filter->colFilter(ColDevice).isEmpty()))
        onDeviceComboChanged(ui->comboBoxDeviceAlarms->currentText());
}

void AlarmsDialog::replaceDevices(const QList<GatewayDesc *> &devices)
{
    m_devices.clear();
    m_devices.reserve(devices.size());
    for (const GatewayDesc *desc : devices)
        if (desc)
            m_devices.append({int(desc->device_id), int(desc->type), ServiceText::bounded(desc->name)});
    nameUnnamedCells();
}

// --- look-ups -------------------------------------------------------------------

QString AlarmsDialog::getDeviceName(int id) const
{
    if (id == 0)
        return QString();
    for (const DeviceEntry &device : m_devices)
        if (device.id == id)
            return device.name;
    return tr("<undef>");
}

QString AlarmsDialog::getEventName(int id) const
{
    for (const EventDesc *event : m_events)
        if (event && event->id == id)
            return event->descr;
    return tr("<undef>");
}

QString AlarmsDialog::getUserName(int id) const
{
    for (const accntUser *user : m_users)
        if (user && user->userId == id)
            return user->login;
    return tr("<undef>");
}

int AlarmsDialog::getDeviceType(int id)
{
    emit sgnGatSync();
    for (const DeviceEntry &device : qAsConst(m_devices))
        if (device.id == id)
            return device.type;
    return -1;
}

alarmRec AlarmsDialog::recordAt(const QMap<int, alarmRec> &rows, int row) const
{
    return rows.value(row);
}

int AlarmsDialog::getAlarmId(alarm_tab_t tab, int row) const
{
    if (tab == ALARM_TAB_CURRENT)
        return recordAt(m_currentRows, row).alarm_id;
    if (tab == ALARM_TAB_ARCHIVE) {
        const alarmRec rec = recordAt(m_archiveRows, row);
        return rec.user_id != 0 ? -2 : rec.alarm_id;
    }
    return -1;
}

int AlarmsDialog::selectedAlarm(alarm_tab_t tab) const
{
    return tab == ALARM_TAB_ARCHIVE ? m_selArchAlarm : m_selCurrAlarm;
}

int AlarmsDialog::selectedRow(alarm_tab_t tab) const
{
    return tab == ALARM_TAB_ARCHIVE ? m_selArchRow : m_selCurrRow;
}

int AlarmsDialog::shownSelectedAlarm() const
{
    if (m_selCurrAlarm == 0)
        return 0;
    for (auto it = m_currentRows.cbegin(); it != m_currentRows.cend(); ++it) {
        if (it.value().alarm_id != m_selCurrAlarm)
            continue;
        if (!m_currentModel)
            return 0;
        const QModelIndex source = m_currentModel->index(it.key(), 0);
        if (m_filter && !m_filter->mapFromSource(source).isValid())
            return 0;
        return m_selCurrAlarm;
    }
    return 0;
}

QModelIndexList AlarmsDialog::getSelectedArchRows() const
{
    const QItemSelectionModel *selection = ui->tableViewArchive->selectionModel();
    return selection ? selection->selectedRows(0) : QModelIndexList();
}

// --- state the main window reads ---------------------------------------------------

bool AlarmsDialog::hasUncontrolledAlarms() const
{
    for (const alarmRec &rec : m_currentRows)
        if (rec.user_id == 0)
            return true;
    return false;
}

bool AlarmsDialog::isConfirmChecked() const
{
    return ui->checkBoxConfirm->isChecked();
}

void AlarmsDialog::setNotifDisabled(bool disabled)
{
    m_paused = disabled;
    // The pause has ended: the combo shows that no pause is in force.
    if (!disabled)
        showPause(0);
}

void AlarmsDialog::showPause(int index)
{
    const QSignalBlocker blocker(ui->comboBox_DisTimer);
    ui->comboBox_DisTimer->setCurrentIndex(index);
    m_paused = index > 0;
}

void AlarmsDialog::clearAlarms()
{
    addRowView(QJsonArray(), ALARM_TAB_CURRENT);
    addRowView(QJsonArray(), ALARM_TAB_ARCHIVE);
    m_selCurrAlarm = 0;
    m_selCurrRow = -1;
    m_selArchAlarm = 0;
    m_selArchRow = -1;
}

void AlarmsDialog::initArchiveFilter()
{
    const QDate today = QDate::currentDate();
    ui->dateEditFromArchive->setDateTime(QDateTime(today.addDays(-2), QTime(0, 0, 0)));
    ui->dateEditToArchive->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    emit sgnGetUsers();
    emit sgnGetEvents();
    emit sgnGetDevices();
}

void AlarmsDialog::resetFilterAlarms()
{
    ui->comboBoxDeviceAlarms->setCurrentIndex(0);
    ui->comboBoxEventAlarms->setCurrentIndex(0);
    ui->comboBoxUserCurr->setCurrentIndex(0);
    ui->lineEditDescAlarms->clear();
    resizeCurrentRows();
    ui->checkBoxConfirm->setChecked(false);
}

// --- filters ------------------------------------------------------------------------

int AlarmsDialog::getDeviceIdFilter() const
{
    if (m_filterTab == ALARM_TAB_CURRENT)
        return ui->comboBoxDeviceAlarms->currentData().toInt();
    if (m_filterTab == ALARM_TAB_ARCHIVE)
        return ui->comboBoxDeviceArchive->currentData().toInt();
    return -1;
}

int AlarmsDialog::getEventIdFilter() const
{
    return m_filterTab == ALARM_TAB_ARCHIVE ? ui->comboBoxEventArchive->currentData().toInt() : -1;
}

int AlarmsDialog::getUserIdFilter() const
{
    return m_filterTab == ALARM_TAB_ARCHIVE ? ui->comboBoxUserArch->currentData().toInt() : -1;
}

QString AlarmsDialog::getDescFilter() const
{
    return m_filterTab == ALARM_TAB_ARCHIVE ? ui->lineEditDescArchive->text() : QString();
}

QString AlarmsDialog::getFromDateFilter() const
{
    return m_filterTab == ALARM_TAB_ARCHIVE
               ? ui->dateEditFromArchive->dateTime().toString(QLatin1String(DateFormat))
               : QString();
}

QString AlarmsDialog::getToDateFilter() const
{
    return m_filterTab == ALARM_TAB_ARCHIVE
               ? ui->dateEditToArchive->dateTime().toString(QLatin1String(DateFormat))
               : QString();
}

int AlarmsDialog::getRowLimit() const
{
    if (m_filterTab != ALARM_TAB_CURRENT && m_filterTab != ALARM_TAB_ARCHIVE)
        return -1;
    const QString text = ui->comboBoxLimitArch->currentText();
    return text == QLatin1String("ALL") ? 0 : text.toInt();
}

void AlarmsDialog::applyFilters(int col, const QString &text, bool literal)
{
    if (!m_filter)
        return;
    QString pattern;
    // An emptied text filters nothing: a row with an empty cell stays.
    if (!text.isEmpty() && text != tr("All"))
        pattern = literal ? wholeCellPattern(text) : QStringLiteral("\\b%1\\b").arg(text);
    m_filter->setColFilter(pattern, col);
    resizeCurrentRows();
}

void AlarmsDialog::onDeviceComboChanged(const QString &text)
{
    m_filterTab = ui->tabWidgetAlarms->currentIndex();
    // The entries read "name [address]": the device cell holds the name,
    // blanks and all.
    const int address = text.lastIndexOf(QLatin1String(" ["));
    applyFilters(ColDevice, address < 0 ? text : text.left(address));
    m_devType = getDeviceType(getDeviceIdFilter());
    emit sgnGetEvents();
}

void AlarmsDialog::resizeCurrentRows()
{
    fitRowsToContents(ui->tableViewAlarms);
}

// --- rows -------------------------------------------------------------------------------

int AlarmsDialog::currentModelRow(const QModelIndex &viewIndex) const
{
    if (!viewIndex.isValid())
        return -1;
    if (m_filter && viewIndex.model() == m_filter)
        return m_filter->mapToSource(viewIndex).row();
    return viewIndex.row();
}

void AlarmsDialog::selectCurrentRow(int row)
{
    m_selCurrRow = row;
    if (row < 0)
        return;
    m_selCurrAlarm = recordAt(m_currentRows, row).alarm_id;
    if (!m_filter || !m_currentModel)
        return;
    const QModelIndex shown = m_filter->mapFromSource(m_currentModel->index(row, 0));
    if (shown.isValid())
        ui->tableViewAlarms->setCurrentIndex(shown);
}

// --- slots --------------------------------------------------------------------------------

void AlarmsDialog::on_btnResetFilterAlarms_clicked()
{
    resetFilterAlarms();
}

void AlarmsDialog::on_btnAcceptAlarms_clicked()
{
    emit sgnGetControl(ALARM_TAB_CURRENT);
}

void AlarmsDialog::on_btnControlArchive_clicked()
{
    emit sgnGetControl(ALARM_TAB_ARCHIVE);
}

void AlarmsDialog::on_tableViewAlarms_clicked(const QModelIndex &index)
{
    const int row = currentModelRow(index);
    qCDebug(lcXolClient) << "alarmsdialog" << "row:" << row << "col:" << index.column();
    m_selCurrRow = row;
    m_selCurrAlarm = recordAt(m_currentRows, row).alarm_id;
}

void AlarmsDialog::on_tableViewArchive_clicked(const QModelIndex &index)
{
    m_selArchRow = index.row();
    m_selArchAlarm = recordAt(m_archiveRows, m_selArchRow).alarm_id;
    qCDebug(lcXolClient) << "row:" << m_selArchRow << "col:" << index.column() << "arch_alarm_id:" << m_selArchAlarm;
}

void AlarmsDialog::on_tableViewAlarms_doubleClicked(const QModelIndex &index)
{
    m_selCurrRow = currentModelRow(index);
    emit sgnGotoDevice(recordAt(m_currentRows, m_selCurrRow).device_id);
}

void AlarmsDialog::on_btnGoto_pressed()
{
    if (m_selCurrRow >= 0)
        emit sgnGotoDevice(recordAt(m_currentRows, m_selCurrRow).device_id);
}

void AlarmsDialog::sltKeyPressed(QKeyEvent *event, QModelIndex index)
{
    const int row = currentModelRow(index);
    qCDebug(lcXolClient) << "sltKeyPressed" << "row:" << row;
    // The row the keys reach is the one "Control" acts on, as after a click.
    m_selCurrRow = row;
    if (row >= 0)
        m_selCurrAlarm = recordAt(m_currentRows, row).alarm_id;
    if (event && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        emit sgnGotoDevice(recordAt(m_currentRows, row).device_id);
}

void AlarmsDialog::on_comboBoxEventAlarms_currentIndexChanged(const QString &text)
{
    applyFilters(ColEvent, text);
}

void AlarmsDialog::on_comboBoxUserCurr_currentIndexChanged(const QString &text)
{
    applyFilters(ColUser, text);
}

void AlarmsDialog::on_lineEditDescAlarms_textChanged(const QString &text)
{
    applyFilters(ColDesc, text, false);
}

void AlarmsDialog::on_lineEditDescAlarms_returnPressed()
{
    applyFilters(ColDesc, ui->lineEditDescAlarms->text(), false);
}

void AlarmsDialog::on_comboBoxDeviceAlarms_currentIndexChanged(const QString &text)
{
    onDeviceComboChanged(text);
}

void AlarmsDialog::on_comboBoxDeviceArchive_currentIndexChanged(const QString &text)
{
    onDeviceComboChanged(text);
}

void AlarmsDialog::on_tabWidgetAlarms_currentChanged(int index)
{
    m_filterTab = index;
    if (index == ALARM_TAB_ARCHIVE)
        emit sgnGetFilterArchAlarms();
    const int devId = getDeviceIdFilter();
    m_devType = getDeviceType(devId);
    qCDebug(lcXolClient) << "on_tabWidgetAlarms_currentChanged" << "dev_id:" << devId << "dev_type:" << m_devType;
    emit sgnGetEvents();
}

void AlarmsDialog::on_btnFilterArchive_clicked()
{
    m_filterTab = ui->tabWidgetAlarms->currentIndex();
    emit sgnGetFilterArchAlarms();
}

void AlarmsDialog::on_comboBox_DisTimer_currentIndexChanged(int index)
{
    qCDebug(lcXolClient) << "AlarmsDialog" << "on_comboBox_DisTimer_currentIndexChanged" << "index:" << index
             << "flg:" << (m_paused ? "true" : "false");
    m_paused = index > 0;
    emit sgnDisAlarm(index);
}

// --- window events ----------------------------------------------------------------------------

void AlarmsDialog::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit sgnResizeForm(geometry());
}

void AlarmsDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit sgnResizeForm(geometry());
}

void AlarmsDialog::fitWidthToFilters()
{
    // Both filter rows (the tab widget asks both pages) fit side by side;
    // a window that grows stays on its screen.
    const int needed = qMax(m_formMinimumWidth, layout()->totalMinimumSize().width());
    if (needed == minimumWidth())
        return;
    setMinimumWidth(needed);
    if (isVisible())
        fitToScreen(this);
}

void AlarmsDialog::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A new style sheet or font (the settings' font size) changes what the
    // filters need.
    if (isVisible() && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        fitWidthToFilters();
}

void AlarmsDialog::showEvent(QShowEvent *event)
{
    fitWidthToFilters();
    QWidget::showEvent(event);
    qCDebug(lcXolClient) << "showEvent";
    ui->tabWidgetAlarms->setCurrentIndex(ALARM_TAB_CURRENT);
    // The pause combo keeps showing the pause in force (showPause); only
    // the operator's own choice changes it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        resizeCurrentRows();
    }
}
