// The four history tables: one item model per log, rebuilt from the JSON
// array of each log reply.

#include "logdialog.h"
#include "jsonnumber.h"
#include "headerfit.h"
#include "logtablemodel.h"
#include "rowheightfitter.h"
#include "servicetext.h"
#include "ui_LogDialog.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QVector>

namespace {

// Column widths in pixels from column 0 on, and the column that stretches
// (-1: none).
struct TableLayout {
    QList<int> widths;
    int stretch;
};

TableLayout tableLayout(int kind)
{
    switch (kind) {
    case LogDialog::KindUsers: return {{160, 100, 200, 100}, 4};
    case LogDialog::KindDevices: return {{160, 200, 100}, 3};
    case LogDialog::KindSubscr: return {{160, 100, 100, 200, 120}, 5};
    default: return {{150, 100, 100, 70, 100, 70, 100, 60, 60, 150, 60, 60, 100, 100}, -1};
    }
}

// The values a row of the users, devices and subscribers logs shows, in
// column order; each log shows its own subset.
enum RowValue { ValDate, ValUser, ValNumber, ValEvent, ValDevice, ValDesc };

const QList<RowValue> &rowValues(int kind)
{
    static const QList<RowValue> users{ValDate, ValUser, ValEvent, ValDevice, ValDesc};
    static const QList<RowValue> devices{ValDate, ValEvent, ValDevice, ValDesc};
    static const QList<RowValue> subscribers{ValDate, ValUser, ValNumber, ValEvent, ValDevice, ValDesc};
    switch (kind) {
    case LogDialog::KindUsers: return users;
    case LogDialog::KindDevices: return devices;
    default: return subscribers;
    }
}

QString number(int value)
{
    // Ports, channels and causes are small: their texts are made once.
    static const QVector<QString> small = [] {
        QVector<QString> texts;
        for (int i = 0; i < 256; ++i)
            texts.append(QString::number(i));
        return texts;
    }();
    if (value < 0)
        return QString();
    return value < small.size() ? small.at(value) : QString::number(value);
}

void applyColours(QTableView *view)
{
    QPalette palette = view->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(QColor(51, 153, 255)));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::white));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Base, QBrush(Qt::white));
        palette.setBrush(group, QPalette::AlternateBase, QBrush(QColor(225, 225, 225)));
    }
    view->setPalette(palette);
}

} // namespace

QStringList LogDialog::columnTitles(int kind)
{
    switch (kind) {
    case KindUsers:
        return {tr("Date"), tr("User"), tr("Event"), tr("Device"), tr("Description")};
    case KindDevices:
        return {tr("Date"), tr("Event"), tr("Device"), tr("Description")};
    case KindSubscr:
        return {tr("Date"), tr("User"), tr("Number"), tr("Event"), tr("Device"), tr("Description")};
    case KindCallStat:
        return {tr("Date Start"), tr("Abon A"), tr("Abon B"), tr("Direction"), tr("Device"),
                tr("Duration"), tr("V52 Interf"), tr("V52 Port"), tr("Cause"), tr("Date End"),
                tr("In Chann"), tr("Out Chann"), tr("SIP name"), tr("SIP ipaddr")};
    default:
        return {};
    }
}

void LogDialog::addCellItem(LogTableModel *model, const QString &text, int row, int &column)
{
    // Texts of the service are shown bounded.
    if (!text.isEmpty())
        model->setText(row, column, ServiceText::bounded(text));
    ++column;
}

QString LogDialog::durationToStr(qint64 seconds)
{
    const qint64 days = seconds / 86400;
    // The time of day the remainder gives, wrapping at midnight (a
    // negative remainder counts back from it).
    const int rest = int((seconds % 86400 + 86400) % 86400);
    // The plural form follows the last two digits, which is all a form
    // depends on, so any count of days chooses it without overflow.
    QString text = days != 0 ? tr("%1 days ", nullptr, int(days % 100)).arg(days) : QString();
    text.reserve(text.size() + 8);
    const int parts[] = {rest / 3600, rest / 60 % 60, rest % 60};
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            text += QLatin1Char(':');
        text += QLatin1Char(char('0' + parts[i] / 10));
        text += QLatin1Char(char('0' + parts[i] % 10));
    }
    return text;
}

void LogDialog::fillRow(LogTableModel *model, const QJsonValue &element, int row, int kind) const
{
    // A value of another type reads as an empty text, and a number that
    // cannot be read (missing, a text, a fraction, out of range) as none,
    // never as 0; so does every value of an element that is not an object.
    const QJsonObject e = element.toObject();
    auto integer = [&e](const char *key) { return JsonNumber::toInt(e.value(QLatin1String(key))); };
    auto count = [&integer](const char *key) {
        const std::optional<int> n = integer(key);
        return n ? number(*n) : QString();
    };
    auto text = [&e](const char *key) { return e.value(QLatin1String(key)).toString(); };
    int column = 0;

    if (kind != KindCallStat) {
        for (RowValue value : rowValues(kind)) {
            QString cell;
            switch (value) {
            case ValDate:
                cell = text("date_time");
                break;
            case ValUser:
                if (integer("user_id").value_or(0) > 0)
                    cell = getUserName(*integer("user_id"));
                break;
            case ValNumber:
                cell = text("number");
                break;
            case ValEvent:
                if (integer("event_id").value_or(0) > 0)
                    cell = getEventName(*integer("event_id"));
                break;
            case ValDevice:
                if (integer("device_id").value_or(-1) >= 0)
                    cell = getDevName(*integer("device_id"));
                break;
            case ValDesc:
                cell = text("desc");
                break;
            }
            addCellItem(model, cell, row, column);
        }
        return;
    }

    // The service numbers call directions 23 below their event kinds; the
    // sum is taken in 64 bits, so that no "dir" can overflow it.
    const std::optional<int> dir = integer("dir");
    const qint64 eventKind = dir ? qint64(*dir) + 23 : 0;
    const int devId = integer("dev_id").value_or(-1);
    const std::optional<int> duration = integer("duration");
    const QString cells[] = {
        text("begin"),
        text("ab_A"),
        text("ab_B"),
        eventKind < 1 ? QString() : getEventName(eventKind),
        devId < 0 ? QString() : getDevName(devId),
        duration ? durationToStr(*duration) : QString(),
        text("v5_iface"),
        count("v5_port"),
        count("cause"),
        text("end"),
        count("InKan"),
        count("OutKan"),
        text("sip_name"),
        text("sip_ip"),
    };
    for (const QString &cell : cells)
        addCellItem(model, cell.isEmpty() ? QStringLiteral("-") : cell, row, column);
}

void LogDialog::setLogTable(const QJsonArray &rows, int kind)
{
    QTableView *view = table(kind);
    if (!view) {
        endBusy();
        return;
    }
    view->reset();
    const int n = rows.size();
    auto *fresh = new LogTableModel(columnTitles(kind), n, this);

    applyColours(view);
    for (int i = 0; i < n; ++i)
        fillRow(fresh, rows.at(i), i, kind);

    QItemSelectionModel *oldSelection = view->selectionModel();
    view->setModel(fresh);
    delete oldSelection;
    delete m_models[kind];
    m_models[kind] = fresh;

    // Every column gets its width here (or stretches), so none is sized to
    // its contents first.
    const TableLayout layout = tableLayout(kind);
    for (int c = 0; c < layout.widths.size(); ++c)
        view->setColumnWidth(c, layout.widths.at(c));
    if (layout.stretch >= 0)
        view->horizontalHeader()->setSectionResizeMode(layout.stretch, QHeaderView::Stretch);
    widenSectionsToTitles(view->horizontalHeader());
    // The rows fit their contents as they come into view.
    m_rowHeights[kind]->refit();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);

    ui->labelRowCnt->setText(tr("Displayed rows: %1").arg(n));
    endBusy();
}
