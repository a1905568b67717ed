/*
 * Runs the history window, with one tab each for users, devices, subscribers and calls. It fetches
 * nothing itself: signals ask the owner for the lists and the log rows, the fillers take the lists
 * in, and the getters hand out the filter values of a tab. The kind constants serve both as tab
 * index and as index into the model and row height arrays. A tab change makes the window busy
 * until endBusy is called. The id-to-name maps filled with the choices also serve the name
 * lookups.
 */
#include "logdialog.h"
#include "clientlog.h"
#include "ui_LogDialog.h"

#include "accntuser.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "logtablemodel.h"
#include "rowheightfitter.h"

#include <QDebug>
#include <QIcon>
#include <QJsonArray>

namespace {
// Local wall time with seconds; the text carries no zone or offset.
const char DateFormat[] = "yyyy-MM-ddTHH:mm:ss";
// Stands for "no restriction", both as the data of the "All" entry and as the answer for a tab
// that lacks such a choice.
const int AllId = -1;

// The first item added to an empty combo box becomes current, so each refill puts the choice back
// to "All" and drops the operator's selection.
void resetChoice(QComboBox *choice)
{
    choice->clear();
    choice->addItem(LogDialog::tr("All"), AllId);
}

// The id of the current item: -1 for "All", 0 while the choice is empty.
int choiceId(const QComboBox *choice)
{
    // An empty combo box has no current data, and an invalid QVariant converts to 0.
    return choice->currentData().toInt();
}

// What a lookup gives for an id that no list carries.
QString undefined()
{
    return LogDialog::tr("<undef>");
}
} // namespace

LogDialog::LogDialog(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_LogDialog)
{
    ui->setupUi(this);
    // All the fitters are made before the first setLogTable call, so each kind has its fitter by
    // the time its table is set.
    for (int kind = 0; kind < KindCount; ++kind)
        m_rowHeights[kind] = new RowHeightFitter(table(kind));
    for (int kind = 0; kind < KindCount; ++kind)
        setLogTable(QJsonArray(), kind);
    ui->tabWidgetLog->setCurrentIndex(KindUsers);
    setWindowIcon(QIcon(QStringLiteral(":/resource/icons8-history_1-40.png")));
    setWindowTitle(tr("History"));
    enableLogUsers = true;
}

LogDialog::~LogDialog()
{
    delete ui;
}

// Gives null for an index outside the four kinds, such as the -1 of a tab widget without a current
// tab; callers that pass a raw index test for it.
QWidget *LogDialog::page(int kind) const
{
    switch (kind) {
    case KindUsers: return ui->tabUsers;
    case KindDevices: return ui->tabDevices;
    case KindSubscr: return ui->tabSubscribers;
    case KindCallStat: return ui->tabCallStat;
    default: return nullptr;
    }
}

QTableView *LogDialog::table(int kind) const
{
    switch (kind) {
    case KindUsers: return ui->tableViewLogUsers;
    case KindDevices: return ui->tableViewDevices;
    case KindSubscr: return ui->tableViewSubscr;
    case KindCallStat: return ui->tableViewCallStat;
    default: return nullptr;
    }
}

RowHeightFitter *LogDialog::rowHeights(int kind) const
{
    // The range is checked because the kind indexes a plain array.
    return kind >= 0 && kind < KindCount ? m_rowHeights[kind] : nullptr;
}

LogTableModel *LogDialog::model(int kind) const
{
    return kind >= 0 && kind < KindCount ? m_models[kind] : nullptr;
}

QComboBox *LogDialog::eventChoice(int tab) const
{
    switch (tab) {
    case KindUsers: return ui->comboBoxEventUsers;
    case KindDevices: return ui->comboBoxEventDevices;
    case KindSubscr: return ui->comboBoxEventSubscr;
    case KindCallStat: return ui->comboBoxEventCallStat;
    default: return nullptr;
    }
}

QDateTimeEdit *LogDialog::fromEdit(int tab) const
{
    switch (tab) {
    case KindUsers: return ui->dateEditFromUsers;
    case KindDevices: return ui->dateEditFromDevices;
    case KindSubscr: return ui->dateEditFromSubscr;
    case KindCallStat: return ui->dateTimeEditFromCallStat;
    default: return nullptr;
    }
}

QDateTimeEdit *LogDialog::toEdit(int tab) const
{
    switch (tab) {
    case KindUsers: return ui->dateEditToUsers;
    case KindDevices: return ui->dateEditToDevices;
    case KindSubscr: return ui->dateEditToSubscr;
    case KindCallStat: return ui->dateTimeEditToCallStat;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Showing, tabs, filter, close

void LogDialog::showEvent(QShowEvent *event)
{
    qCDebug(lcXolClient) << "showEvent" << this;
    QWidget::showEvent(event);
    // Each showing resets every tab to the whole of today, 00:00:00 to 23:59:59. This comes before
    // the signals, so a receiver that reads getDateFrom or getDateTo while handling them gets the
    // new range.
    const QDate today = QDate::currentDate();
    for (int tab = 0; tab < KindCount; ++tab) {
        fromEdit(tab)->setDateTime(QDateTime(today, QTime(0, 0, 0)));
        toEdit(tab)->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    }
    // The lists are asked for before the log rows, whose ids are turned into names through them.
    emit sgnGetUsers();
    emit sgnGetEvents();
    emit sgnGetDevices();
    emit sgnGetFilterLogUsers();
    ui->tabWidgetLog->setCurrentIndex(KindUsers);
}

void LogDialog::on_btnClose_clicked()
{
    // The window is only hidden, so its tables and text filters are still there when it is shown
    // again; the date ranges are not kept.
    hide();
}

void LogDialog::on_tabWidgetLog_currentChanged(int index)
{
    // A report for the tab whose rows were asked for last starts no second request.
    if (index == currentTab)
        return;
    // Busy is set before the request goes out. A receiver may answer inside the emit, and its
    // endBusy would otherwise be overridden by a setBusy that comes after it.
    setBusy();
    currentTab = index;
    if (QWidget *p = page(index))
        p->setEnabled(false);
    emitFilter(index);
}

void LogDialog::setBusy()
{
    m_busy = true;
    setCursor(Qt::WaitCursor);
    ui->btnFilter->setEnabled(false);
    ui->btnPrint->setEnabled(false);
}

void LogDialog::endBusy()
{
    m_busy = false;
    setCursor(Qt::ArrowCursor);
    ui->btnFilter->setEnabled(true);
    ui->btnPrint->setEnabled(true);
    // All four pages are enabled, not just the current one: going through two tabs before an
    // answer arrives leaves both of them disabled.
    ui->tabCallStat->setEnabled(true);
    ui->tabDevices->setEnabled(true);
    ui->tabUsers->setEnabled(true);
    ui->tabSubscribers->setEnabled(true);
}

// A kind outside the four asks for nothing.
void LogDialog::emitFilter(int kind)
{
    switch (kind) {
    case KindUsers: emit sgnGetFilterLogUsers(); break;
    case KindDevices: emit sgnGetFilterLogDevices(); break;
    case KindSubscr: emit sgnGetFilterLogSubscr(); break;
    case KindCallStat: emit sgnGetFilterLogCallStat(); break;
    default: break;
    }
}

void LogDialog::on_btnFilter_clicked()
{
    // The tab is read from the widget, so currentTab names the page this request is for and the
    // next tab change is compared with it.
    currentTab = ui->tabWidgetLog->currentIndex();
    emitFilter(currentTab);
}

// Return in a filter field takes the same way as the button, so the request covers the whole tab
// and not just that field.
void LogDialog::on_lineEditDescUsers_returnPressed()
{
    on_btnFilter_clicked();
}

void LogDialog::on_lineEditDescDevices_returnPressed()
{
    on_btnFilter_clicked();
}

void LogDialog::on_lineEditNumSubscr_returnPressed()
{
    on_btnFilter_clicked();
}

void LogDialog::on_lineEditDescSubscr_returnPressed()
{
    on_btnFilter_clicked();
}

// ---------------------------------------------------------------------------
// Fillers

void LogDialog::setUsers(const QList<accntUser *> &users)
{
    // Both choices and both stores are emptied first, so a reload replaces the users and does not
    // add to them.
    resetChoice(ui->comboBoxNameUsers);
    resetChoice(ui->comboBoxNameUserSubscr);
    m_users.clear();
    m_userNames.clear();
    for (const accntUser *user : users) {
        if (!user)
            continue;
        ui->comboBoxNameUsers->addItem(user->login, user->userId);
        ui->comboBoxNameUserSubscr->addItem(user->login, user->userId);
        m_users.append({user->userId, user->login});
        // The first record of an id wins in the lookup. With id 7 listed as "ann" and then "bob",
        // both appear in the choices, but getUserName(7) gives "ann".
        if (!m_userNames.contains(user->userId))
            m_userNames.insert(user->userId, user->login);
    }
}

void LogDialog::setEvents(const QList<EventDesc *> &events)
{
    for (QComboBox *choice : {ui->comboBoxEventUsers, ui->comboBoxEventSubscr, ui->comboBoxEventDevices,
                              ui->comboBoxEventCallStat})
        resetChoice(choice);
    m_events.clear();
    m_eventNames.clear();
    for (const EventDesc *event : events) {
        if (!event)
            continue;
        QComboBox *choice = nullptr;
        // The log type decides which tab offers the event; types 3 and 6 share the device tab. Any
        // other type, 4 for example, is offered nowhere.
        switch (event->typeLog) {
        case 1: choice = ui->comboBoxEventUsers; break;
        case 2: choice = ui->comboBoxEventSubscr; break;
        case 3:
        case 6: choice = ui->comboBoxEventDevices; break;
        case 5: choice = ui->comboBoxEventCallStat; break;
        default: break;
        }
        if (choice)
            choice->addItem(event->descr, event->id);
        // Kept even when no tab offers the event, so log rows can still show its name. The record
        // itself is stored and not the pointer, which is valid only until the owner's list is
        // replaced.
        m_events.append(*event);
        if (!m_eventNames.contains(event->id))
            m_eventNames.insert(event->id, event->descr);
    }
}

void LogDialog::setDevices(const QList<GatewayDesc *> &devices)
{
    for (QComboBox *choice : {ui->comboBoxNameDevices, ui->comboBoxDevSubscr, ui->comboBoxDevCallStat})
        resetChoice(choice);
    m_devices.clear();
    m_deviceNames.clear();
    QStringList names;
    for (const GatewayDesc *desc : devices) {
        if (!desc)
            continue;
        // The address is added for the choices only, to tell devices of the same name apart; the
        // lookup below keeps the bare name.
        const QString text = QStringLiteral("%1 [%2]").arg(desc->name, desc->ip.toString());
        // Gateways and SFP devices can be chosen on the device, subscriber and call tabs, the XOL
        // types on the device tab alone.
        switch (desc->type) {
        case DeviceTypeGateway:
        case DeviceTypeSfp:
            ui->comboBoxNameDevices->addItem(text, desc->device_id);
            ui->comboBoxDevSubscr->addItem(text, desc->device_id);
            ui->comboBoxDevCallStat->addItem(text, desc->device_id);
            break;
        case DeviceTypeXol2:
        case DeviceTypeXol3:
            ui->comboBoxNameDevices->addItem(text, desc->device_id);
            break;
        default:
            break;
        }
        // Devices of every type are stored, those without a choice included, so getDevName knows
        // them as well.
        m_devices.append({desc->device_id, desc->name});
        if (!m_deviceNames.contains(desc->device_id))
            m_deviceNames.insert(desc->device_id, desc->name);
        names << desc->name;
    }
    qCDebug(lcXolClient) << "Log" << "setDevices" << names;
}

void LogDialog::clearTables()
{
    for (int kind = 0; kind < KindCount; ++kind) {
        // A kind may have no model yet. Where there is one it stays in place and only loses its
        // rows.
        if (m_models[kind])
            m_models[kind]->removeRows(0, m_models[kind]->rowCount());
    }
    enableLogUsers = true;
}

void LogDialog::setEnableLogUsers(bool on)
{
    enableLogUsers = on;
    // This disables the table itself, not its page. Qt keeps a child that was disabled explicitly
    // in that state when its parent is enabled, so endBusy does not undo it.
    ui->tableViewLogUsers->setEnabled(on);
}

// ---------------------------------------------------------------------------
// Getters

int LogDialog::getDevId(int tab) const
{
    switch (tab) {
    case KindDevices: return choiceId(ui->comboBoxNameDevices);
    case KindSubscr: return choiceId(ui->comboBoxDevSubscr);
    case KindCallStat: return choiceId(ui->comboBoxDevCallStat);
    // The users tab has no device choice, so its filter is not narrowed by device.
    default: return AllId;
    }
}

int LogDialog::getUserId(int tab) const
{
    switch (tab) {
    case KindUsers: return choiceId(ui->comboBoxNameUsers);
    case KindSubscr: return choiceId(ui->comboBoxNameUserSubscr);
    // Devices and calls have no user choice and give the value of "All".
    default: return AllId;
    }
}

int LogDialog::getEventId(int tab) const
{
    const QComboBox *choice = eventChoice(tab);
    return choice ? choiceId(choice) : AllId;
}

QString LogDialog::getDescr(int tab) const
{
    switch (tab) {
    case KindUsers: return ui->lineEditDescUsers->text();
    case KindDevices: return ui->lineEditDescDevices->text();
    case KindSubscr: return ui->lineEditDescSubscr->text();
    // The call tab has no description field, so its text is empty.
    default: return QString();
    }
}

QString LogDialog::getNumber() const
{
    return ui->lineEditNumSubscr->text();
}

QString LogDialog::getAbonA() const
{
    return ui->lineEditAbonA->text();
}

QString LogDialog::getAbonB() const
{
    return ui->lineEditAbonB->text();
}

QString LogDialog::getV52Interf() const
{
    return ui->lineEditV52Int->text();
}

int LogDialog::getDurFrom() const
{
    return ui->spinBoxDurFrom->value();
}

int LogDialog::getDurTo() const
{
    return ui->spinBoxDurTo->value();
}

int LogDialog::getV52Port() const
{
    return ui->spinBoxV52Port->value();
}

QString LogDialog::getDateFrom(int tab) const
{
    const QDateTimeEdit *edit = fromEdit(tab);
    // Right after a showing this ends in "T00:00:00", and the matching getDateTo in "T23:59:59".
    // An unknown tab gives an empty text.
    return edit ? edit->dateTime().toString(QLatin1String(DateFormat)) : QString();
}

QString LogDialog::getDateTo(int tab) const
{
    const QDateTimeEdit *edit = toEdit(tab);
    return edit ? edit->dateTime().toString(QLatin1String(DateFormat)) : QString();
}

// ---------------------------------------------------------------------------
// Lookups

QString LogDialog::getUserName(int id) const
{
    // Searching by iterator tells an unknown id from a known one with an empty login: the first
    // gives "<undef>", the second the empty text.
    const auto it = m_userNames.constFind(id);
    return it != m_userNames.cend() ? *it : undefined();
}

QString LogDialog::getEventName(qint64 id) const
{
    const auto it = m_eventNames.constFind(id);
    return it != m_eventNames.cend() ? *it : undefined();
}

QString LogDialog::getDevName(int id) const
{
    // Id 0 means that no device is involved, so the cell stays blank; only a nonzero id that is
    // not in the list gives "<undef>".
    if (id == 0)
        return QString();
    const auto it = m_deviceNames.constFind(id);
    return it != m_deviceNames.cend() ? *it : undefined();
}
