// The rows of a revision-3 controller's module boards on the Monitoring
// page, and their editing.

#include "xolform.h"
#include "clientlog.h"

#include "c_rest.h"
#include "constants.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Row kinds in the order in which their tags are looked for in a widget's
// object name: "ACDI_" must come before "DI_", which it contains.
enum RowKind { KindLoop, KindAcdi, KindDi, KindAi, KindDo, KindCount };

struct RowTag {
    const char *tag;
    int rows;
};
const RowTag RowTags[KindCount] = {
    {"L_", XolForm::LoopRows}, {"ACDI_", XolForm::AcdiRows}, {"DI_", XolForm::DiRows},
    {"AI_", XolForm::AiRows},  {"DO_", XolForm::DoRows},
};

// The row (0-based) of the widget called `name`, searching the tags from
// kind `first` to kind `last`. The search ends at the first tag found: its
// rest must be a row number of that kind, or the name belongs to no row.
struct RowRef {
    int kind = -1;
    int row = -1;
    bool valid() const { return kind >= 0; }
};
RowRef rowOfName(const QString &name, int first, int last)
{
    for (int kind = first; kind <= last; ++kind) {
        const QString tag = QLatin1String(RowTags[kind].tag);
        const int at = name.indexOf(tag);
        if (at < 0)
            continue;
        bool ok = false;
        const int number = name.mid(at + tag.size()).toInt(&ok, 10);
        if (ok && number >= 1 && number <= RowTags[kind].rows)
            return {kind, number - 1};
        return {};
    }
    return {};
}

// Input rows of kinds L, ACDI and DI: the "type" of their "stubs" elements
// and the offset of their mode codes on the wire.
struct InputKind {
    int type;
    int modeOffset;
    const char *debugName;
};
const InputKind InputKinds[3] = {
    {1, 0, "ui_mass_loop.changed"}, {2, 50, "ui_mass_acdi.changed"}, {3, 100, "ui_mass_di.changed"}};

// How a state code is shown: text, translation and palette.
enum class Translation { Generic, Page };
struct StateLook {
    int code;
    const char *text;
    Translation translation;
    QPalette (*palette)();
};

const StateLook StubStates[] = {
    {-1, QT_TRANSLATE_NOOP("XolForm", "N/A"), Translation::Page, &XolForm::paletteSteelBlue},
    {0, QT_TRANSLATE_NOOP("QObject", "Inactive"), Translation::Generic, &XolForm::paletteSteelBlue},
    {1, QT_TRANSLATE_NOOP("QObject", "Waiting"), Translation::Generic, &XolForm::paletteGreen},
    {2, QT_TRANSLATE_NOOP("QObject", "Normal"), Translation::Generic, &XolForm::paletteGreen},
    {3, QT_TRANSLATE_NOOP("QObject", "Alarm"), Translation::Generic, &XolForm::paletteSalmon},
    {10, QT_TRANSLATE_NOOP("QObject", "Alarm"), Translation::Generic, &XolForm::paletteSalmon},
    {11, QT_TRANSLATE_NOOP("QObject", "Firefighter"), Translation::Generic, &XolForm::paletteSalmon},
    {13, QT_TRANSLATE_NOOP("QObject", "Firefighter"), Translation::Generic, &XolForm::paletteSalmon},
    {12, QT_TRANSLATE_NOOP("QObject", "Flooding"), Translation::Generic, &XolForm::paletteSalmon},
    {14, QT_TRANSLATE_NOOP("XolForm", "HiThres"), Translation::Page, &XolForm::paletteLightYellow},
    {15, QT_TRANSLATE_NOOP("XolForm", "LoThres"), Translation::Page, &XolForm::paletteLightYellow},
    {200, QT_TRANSLATE_NOOP("XolForm", "ShortCircuit"), Translation::Page, &XolForm::paletteSteelBlue},
    {201, QT_TRANSLATE_NOOP("XolForm", "OpenCircuit"), Translation::Page, &XolForm::paletteGreen},
    {202, QT_TRANSLATE_NOOP("XolForm", "Damage"), Translation::Page, &XolForm::paletteSalmon},
    {203, QT_TRANSLATE_NOOP("XolForm", "Absent"), Translation::Page, &XolForm::paletteSalmon},
    {204, QT_TRANSLATE_NOOP("XolForm", "Error"), Translation::Page, &XolForm::paletteSalmon},
};

const StateLook DoStates[] = {
    {-1, QT_TRANSLATE_NOOP("XolForm", "N/A"), Translation::Page, &XolForm::paletteSteelBlue},
    {0, QT_TRANSLATE_NOOP("QObject", "Inactive"), Translation::Generic, &XolForm::paletteSteelBlue},
    {1, QT_TRANSLATE_NOOP("QObject", "Waiting"), Translation::Generic, &XolForm::paletteSteelBlue},
    {2, QT_TRANSLATE_NOOP("QObject", "OFF"), Translation::Generic, &XolForm::paletteSteelBlue},
    {3, QT_TRANSLATE_NOOP("QObject", "ON"), Translation::Generic, &XolForm::paletteGreen},
    {200, QT_TRANSLATE_NOOP("XolForm", "ShortCircuit"), Translation::Page, &XolForm::paletteYellow},
    {201, QT_TRANSLATE_NOOP("XolForm", "OpenCircuit"), Translation::Page, &XolForm::paletteYellow},
    {202, QT_TRANSLATE_NOOP("XolForm", "Damage"), Translation::Page, &XolForm::paletteYellow},
    {203, QT_TRANSLATE_NOOP("XolForm", "Absent"), Translation::Page, &XolForm::paletteRed},
    {204, QT_TRANSLATE_NOOP("XolForm", "Error"), Translation::Page, &XolForm::paletteRed},
};

template<std::size_t N>
void showState(QLineEdit *field, const StateLook (&looks)[N], int code)
{
    if (!field)
        return;
    QPalette palette = field->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Text, Qt::black);
    for (const StateLook &look : looks) {
        if (look.code != code)
            continue;
        switch (look.translation) {
        case Translation::Generic:
            field->setText(QObject::tr(look.text));
            break;
        case Translation::Page:
            field->setText(XolForm::tr(look.text));
            break;
        }
        field->setPalette(look.palette());
        return;
    }
    field->setText(QStringLiteral("%1 %2").arg(XolForm::tr("Undefined")).arg(code));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, Qt::white);
    field->setPalette(palette);
}

// Modes of an output row: the combo's items and the item of each mode
// code 0..3, by the output's "type". Other types keep the combo's items and
// select item 0 whatever the code.
struct OutputModes {
    int type;
    const char *items[3];
    int itemOfCode[4];
};
const OutputModes OutputModeTable[] = {
    {1, {QT_TRANSLATE_NOOP("XolForm", "Disabled"), QT_TRANSLATE_NOOP("XolForm", "Manual"),
         QT_TRANSLATE_NOOP("XolForm", "Alarm")},
     {0, 1, 2, 0}},
    {2, {QT_TRANSLATE_NOOP("XolForm", "Disabled"), QT_TRANSLATE_NOOP("XolForm", "Manual"),
         QT_TRANSLATE_NOOP("XolForm", "Ping")},
     {0, 1, 0, 2}},
};

const OutputModes *outputModes(int type)
{
    for (const OutputModes &modes : OutputModeTable)
        if (modes.type == type)
            return &modes;
    return nullptr;
}

// The device's mode code of the item `item` of an output of type `type`:
// the inverse of the table above ("Ping" of type 2 is 3).
int outputModeCode(int type, int item)
{
    if (const OutputModes *modes = outputModes(type)) {
        for (int code = 0; code < 4; ++code)
            if (modes->itemOfCode[code] == item)
                return code;
    }
    return item;
}

const char *const AnalogUnits[] = {"", QT_TRANSLATE_NOOP("XolForm", "Volt., V"),
                                   QT_TRANSLATE_NOOP("XolForm", "Temp., °C"), "",
                                   QT_TRANSLATE_NOOP("XolForm", "Humid., %")};

QString analogUnit(int unit)
{
    if (unit < 0 || unit >= int(sizeof(AnalogUnits) / sizeof(AnalogUnits[0])) || !*AnalogUnits[unit])
        return QString();
    return XolForm::tr(AnalogUnits[unit]);
}

// A number of a board reply; nothing when it is missing or cannot be read.
std::optional<int> number(const QJsonObject &object, const char *key)
{
    return JsonNumber::toInt(object.value(QLatin1String(key)));
}

// A point's id (one byte); nothing when it is missing or cannot be read.
std::optional<quint8> pointId(const QJsonObject &point)
{
    const std::optional<int> id = JsonNumber::toInt(point.value(QLatin1String("id")), 0, 255);
    return id ? std::optional<quint8>(quint8(*id)) : std::nullopt;
}

// A setting the reply may leave out (then 0, as the device means it) but
// that, when it is there, must be a number the page can read.
int setting(const QJsonObject &object, const char *key)
{
    return number(object, key).value_or(0);
}

// A point the page can show and write back: its id can be read, and each
// of its settings `keys` is either left out or a number that can be read.
// Any other point names nothing, and Save would write what the page
// guessed: it is left out.
bool pointReadable(const QJsonObject &point, std::initializer_list<const char *> keys)
{
    if (!pointId(point))
        return false;
    for (const char *key : keys)
        if (point.contains(QLatin1String(key)) && !number(point, key))
            return false;
    return true;
}

const std::initializer_list<const char *> InputSettings = {"enbl", "trap", "do"};
const std::initializer_list<const char *> AnalogSettings = {"enbl", "trap", "do", "low", "high", "divider", "precision"};

// A state; -1 (unknown) when it is missing or cannot be read.
int pointState(const QJsonObject &point)
{
    return number(point, "state").value_or(-1);
}

// A quotient of two reply numbers within the range of int.
int quotient(qint64 value, int divider)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value / divider,
                              std::numeric_limits<int>::max()));
}

// Decimals a limit is shown and entered with: none for a row of precision
// 0, else as many as the divider resolves (at least one).
int limitDecimals(int precision, int divider)
{
    if (precision == 0)
        return 0;
    int digits = 0;
    for (qint64 step = 1; step < qAbs(qint64(divider)) && digits < 6; step *= 10)
        ++digits;
    return qMax(1, digits);
}

// Shows a limit: the box takes the row's decimals and the range its raw
// value can have, so any limit the device holds shows as it is.
void showLimit(QDoubleSpinBox *spin, int decimals, int divider, double value)
{
    const double range = double(std::numeric_limits<int>::max()) / qAbs(double(divider));
    spin->setDecimals(decimals);
    spin->setRange(-range, range);
    spin->setSingleStep(decimals == 0 ? 1.0 : std::pow(10.0, -decimals));
    spin->setValue(value);
}

// The raw value a limit goes back with: as it was read while the box still
// shows what it showed then, else the value entered, scaled.
qint64 rawLimit(const QDoubleSpinBox *spin, double shown, qint64 raw, int divider)
{
    if (spin->value() == shown)
        return raw;
    return qBound<qint64>(std::numeric_limits<int>::min(), std::llround(spin->value() * divider),
                          std::numeric_limits<int>::max());
}

// One alarm code per kind over all rows of a reply: out of range (1) wins
// over in range (2), which wins over no value (0); -1 while no row seen.
int mergedAlarm(int merged, int code)
{
    if (merged == 1 || code == 1)
        return 1;
    if (merged == 2 || code == 2)
        return 2;
    return 0;
}

// The scale of an analogue point's raw values; a point that reports no
// divider (or 0) is shown and sent unscaled.
int effectiveDivider(int divider)
{
    return divider == 0 ? 1 : divider;
}

void sendBoardPut(XolForm *page, int board, const QJsonObject &body, XolForm::SentBoardRows sent)
{
    qCDebug(lcXolClient) << "send:" << body;
    if (!page->desc || !page->m_rest)
        return;
    if (board < 1 || board > XolForm::BoardCount) {
        qWarning() << "putDeviceParamsModule" << "no board shown, nothing sent; board:" << board;
        return;
    }
    ObjREST *request = page->writeRequest(Rest::PathXolParams.arg(quint32(page->desc->device_id)).arg(board),
                                          &XolForm::putRESTdevparamsmodule, &XolForm::putRESTdevparamsmoduleFailed,
                                          XolForm::tr("board %1 settings").arg(board));
    const int put = ++page->nextBoardPut;
    request->number = put;
    sent.board = board;
    page->boardPutsPending.insert(put, sent);
    page->m_rest->put(request, QJsonDocument(body));
}

// Rows of one kind that a reply holds beyond the form's rows: skipped, and
// written as one line per reply, the first of them and how many more.
template<typename Value>
struct SurplusRows {
    Value first;
    int count = 0;

    void add(const Value &value, int more = 0)
    {
        if (count == 0)
            first = value;
        count += 1 + more;
    }
    void log(const char *what, const char *more) const
    {
        if (count == 1)
            qCDebug(lcXolClient) << "getRESTdevparamsmodule" << what << first;
        else if (count > 1)
            qCDebug(lcXolClient) << "getRESTdevparamsmodule" << what << first << "and" << count - 1 << more;
    }
};

int checkedBits(const QCheckBox *do1, const QCheckBox *do2)
{
    return (do1->isChecked() ? 2 : 0) + (do2->isChecked() ? 1 : 0);
}

} // namespace

// --- the board shown ----------------------------------------------------------------

void XolForm::on_pushButton_Brd_clicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    if (boardEditMode) {
        int answer = QMessageBox::NoButton;
        if (!askUnsavedChanges(tr("<p align='center'>Module parameters changed"), &answer))
            return;
        if (answer == QMessageBox::Save)
            on_pushButton_Save_pressed();
        else if (answer == QMessageBox::Discard)
            on_pushButton_Discard_pressed();
        else
            return;
    }
    bool ok = false;
    const int board = button->text().toInt(&ok, 10);
    if (ok && board >= 1 && board <= BoardCount && board != currentBoard) {
        forgetBoard();
        currentBoard = board;
        setCursor(Qt::WaitCursor);
    }
    qCDebug(lcXolClient) << "press brd:" << button->text();
}

void XolForm::forgetBoard()
{
    // Until the new board's reply arrives nothing of the old one may reach
    // it: its rows, outputs, power and board values go out of sight, the
    // controls that write at once are locked and the marks are dropped.
    hideBoardRows();
    for (QWidget *group : {static_cast<QWidget *>(ui->groupBox_Loops), static_cast<QWidget *>(ui->groupBox_ACDIs),
                           static_cast<QWidget *>(ui->groupBox_DIs), static_cast<QWidget *>(ui->groupBox_DOs),
                           static_cast<QWidget *>(ui->groupBox_ASIs), static_cast<QWidget *>(ui->widget_Power_1),
                           static_cast<QWidget *>(ui->widget_Power_2), static_cast<QWidget *>(ui->frame1wire)})
        group->hide();
    stubsPower = 0;
    ui->ButtonDisconPower_1->setEnabled(false);
    ui->ButtonDisconPower_2->setEnabled(false);
    ui->pushButton_Edit->setEnabled(false);
    clearBoardMarks();
    powerOff1Pending = false;
    powerOff2Pending = false;
    boardAwaited = true;
}

void XolForm::clearBoardMarks()
{
    diPullupChanged = false;
    oneWireChanged = false;
    if (!ui)
        return;
    for (InputRow &r : ui->loopRows)
        r.changed = false;
    for (InputRow &r : ui->acdiRows)
        r.changed = false;
    for (InputRow &r : ui->diRows)
        r.changed = false;
    for (AnalogRow &r : ui->aiRows)
        r.changed = false;
    for (OutputRow &r : ui->doRows)
        r.changed = false;
}

bool XolForm::boardWritePending(int board) const
{
    for (const SentBoardRows &sent : boardPutsPending)
        if (sent.board == board)
            return true;
    return false;
}

void XolForm::getDeviceParamsModule(int board)
{
    const QString path = Rest::PathXolParams.arg(quint32(desc ? desc->device_id : device_id)).arg(board);
    qCDebug(lcXolClient) << "getDeviceParamsModule" << path;
    // Also while the rows are edited or a write to the board is on its
    // way: the reply then brings the readings (see getRESTdevparamsmodule).
    if (!desc || !m_rest)
        return;
    ObjREST *request = deviceRequest(path, &XolForm::getRESTdevparamsmodule);
    request->index = board;
    m_rest->get(request);
}

void XolForm::getRESTdevparamsmodule(ObjREST *request)
{
    ensureForm();
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    if (reply.value(QStringLiteral("status")).toString() == QLatin1String("wait"))
        return;
    if (const auto *owner = static_cast<GatewayDesc *>(request->usrPtr))
        qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "dev_id:" << owner->device_id;
    else
        qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "desc == NULL type:" << -1;
    if (!isDeviceRecord(reply, {{"stubs", QJsonValue::Array},
                                {"ai", QJsonValue::Array},
                                {"do", QJsonValue::Array},
                                {"DIpullup", QJsonValue::Double},
                                {"StubsPower", QJsonValue::Double},
                                {"OneWireSensorsCnt", QJsonValue::Double},
                                {"OneWireMode", QJsonValue::Double}})) {
        // A failed, empty or refused reply says nothing about the board:
        // the rows keep what they show.
        qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "no board record in the reply; the rows are left as they were";
        setCursor(Qt::ArrowCursor);
        return;
    }
    // A reply about another board than the one shown (the operator chose
    // another while it was on its way) is not this board's.
    if (request->index != currentBoard) {
        qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "reply for board" << request->index << "dropped; shown:"
                 << currentBoard;
        return;
    }
    // While the rows are edited, or a write to the board has no answer yet,
    // the settings keep what the operator entered or sent (a reading taken
    // before the write would put the device's old values over it, and a
    // failed write must find the edits still shown); only the readings of
    // the points shown are taken: states, values, their alarms and the
    // loop power.
    const bool writePending = boardWritePending(currentBoard);
    const bool readingsOnly = boardEditMode || writePending;
    if (readingsOnly)
        qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "board" << currentBoard
                             << "being edited or written: readings only";
    if (boardAwaited && !readingsOnly) {
        boardAwaited = false;
        ui->pushButton_Edit->setEnabled(true);
    }
    // The relay and loop power buttons act at once: they follow the device,
    // except while a write of theirs may be on its way.
    const bool buttonsFollow = !writePending && !boardAwaited;
    // A reading belongs to the row that shows its point.
    const auto showsPoint = [](const QWidget *container, quint8 rowId, const QJsonObject &point) {
        return !container->isHidden() && pointId(point) == rowId;
    };
    // Points that name nothing, left out: one line per reply.
    SurplusRows<QJsonObject> unreadable;

    // Board values. Their change handlers mark nothing outside edit mode,
    // so what the device reports is never taken for an edit.
    if (!readingsOnly) {
        // A value that cannot be read leaves its widget as it was.
        const std::optional<int> pullup = number(reply, "DIpullup");
        if (pullup == 1)
            ui->radioButton_InputPU->setChecked(true);
        else if (pullup == 0)
            ui->radioButton_InputPD->setChecked(true);
        if (const std::optional<int> sensors = number(reply, "OneWireSensorsCnt"))
            ui->frame1wire->setVisible(*sensors > 0);
        if (const std::optional<int> oneWire = number(reply, "OneWireMode"))
            ui->comboBox1Wire->setCurrentIndex(*oneWire);
    }
    // Loop power that cannot be read is not known: its buttons, which write
    // the other loop's power with it, are locked and its labels say N/A.
    const std::optional<int> power = number(reply, "StubsPower");
    if (power)
        stubsPower = *power;
    else
        qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "loop power cannot be read:"
                             << reply.value(QStringLiteral("StubsPower"));
    if (buttonsFollow) {
        ui->ButtonDisconPower_1->setEnabled(power && (stubsPower & 0x1));
        ui->ButtonDisconPower_2->setEnabled(power && (stubsPower & 0x2));
    }

    // Loops, AC 220 V / digital inputs and digital inputs, each kind filling
    // its own rows in its own order.
    std::array<InputRow *, 3> rowsOf = {ui->loopRows.data(), ui->acdiRows.data(), ui->diRows.data()};
    const std::array<int, 3> capacity = {LoopRows, AcdiRows, DiRows};
    std::array<int, 3> filled = {0, 0, 0};
    std::array<SurplusRows<QJsonObject>, 3> surplusPoints;
    bool stateSeen = false;
    for (const QJsonValue &value : reply.value(QStringLiteral("stubs")).toArray()) {
        const QJsonObject stub = value.toObject();
        if (number(stub, "state"))
            stateSeen = true;
        const int type = number(stub, "type").value_or(0);
        if (type < 1 || type > 3)
            continue;
        if (!pointReadable(stub, InputSettings)) {
            unreadable.add(stub);
            continue;
        }
        const int k = type - 1;
        if (filled[k] >= capacity[k]) {
            surplusPoints[k].add(stub);
            continue;
        }
        InputRow &r = rowsOf[k][filled[k]++];
        const int state = pointState(stub);
        if (readingsOnly) {
            if (showsPoint(r.container, r.id, stub))
                showStubState(r.stateEdit, filled[k] - 1, state);
            continue;
        }
        r.id = *pointId(stub);
        r.idLabel->setText(QStringLiteral("#%1").arg(r.id));
        r.nameEdit->setText(stub.value(QStringLiteral("name")).toString());
        // A code outside the list shows no item and goes back unchanged; a
        // code that cannot be read shows no item and goes back not at all.
        const std::optional<int> mode = number(stub, "mode");
        r.modeKnown = mode.has_value();
        r.mode = mode.value_or(0);
        const qint64 item = mode ? qint64(*mode) - InputKinds[k].modeOffset : -1;
        r.typeCombo->setCurrentIndex(item >= 0 && item < r.typeCombo->count() ? int(item) : -1);
        const bool enabled = setting(stub, "enbl") != 0;
        r.enableButton->setText(enabled ? tr("ON") : tr("OFF"));
        r.enableButton->setChecked(enabled);
        r.snmpTrapCheck->setChecked(setting(stub, "trap") != 0);
        const int outputs = setting(stub, "do");
        r.do1Check->setChecked(outputs & 0x2);
        r.do2Check->setChecked(outputs & 0x1);
        showStubState(r.stateEdit, filled[k] - 1, state);
        r.container->show();
    }
    for (const SurplusRows<QJsonObject> &surplus : surplusPoints)
        surplus.log("no row left for point", "more points of this kind of this reply");
    if (!readingsOnly) {
        ui->groupBox_Loops->setVisible(filled[0] > 0);
        ui->widget_Power_1->setVisible(filled[0] > 0);
        ui->widget_Power_2->setVisible(filled[0] > 7);
        ui->groupBox_ACDIs->setVisible(filled[1] > 0);
        ui->groupBox_DIs->setVisible(filled[2] > 0);
    }

    // Outputs.
    const QJsonArray outputs = reply.value(QStringLiteral("do")).toArray();
    for (int i = 0; i < qMin(outputs.size(), int(DoRows)); ++i) {
        const QJsonObject out = outputs.at(i).toObject();
        OutputRow &r = ui->doRows[i];
        const int state = pointState(out);
        if (!pointId(out)) {
            // Its row shows no output until a reply names one there.
            unreadable.add(out);
            if (!readingsOnly)
                r.container->hide();
            continue;
        }
        if (readingsOnly) {
            if (ui->groupBox_DOs->isHidden() || !showsPoint(r.container, r.id, out))
                continue;
            if (buttonsFollow) {
                r.switchButton->setText(state == 3 ? tr("ON") : tr("OFF"));
                r.switchButton->setChecked(state == 3);
            }
            showDoState(r.stateEdit, i, state);
            continue;
        }
        const std::optional<int> type = number(out, "type");
        r.typeKnown = type.has_value();
        r.type = type.value_or(0);
        const OutputModes *modes = type ? outputModes(r.type) : nullptr;
        if (modes) {
            r.modeCombo->clear();
            for (const char *item : modes->items)
                r.modeCombo->addItem(tr(item));
        }
        r.id = *pointId(out);
        r.idLabel->setText(QStringLiteral("#%1").arg(r.id));
        r.nameEdit->setText(out.value(QStringLiteral("name")).toString());
        // A type or mode that cannot be read selects no mode, and none goes
        // back unless the operator chooses one.
        const std::optional<int> mode = number(out, "mode");
        r.modeKnown = mode.has_value();
        r.mode = mode.value_or(0);
        if (!type || !mode)
            r.modeCombo->setCurrentIndex(-1);
        else
            r.modeCombo->setCurrentIndex(modes && r.mode >= 0 && r.mode <= 3 ? modes->itemOfCode[r.mode] : 0);
        r.container->show();
        r.switchButton->setText(state == 3 ? tr("ON") : tr("OFF"));
        r.switchButton->setChecked(state == 3);
        showDoState(r.stateEdit, i, state);
    }
    if (outputs.size() > DoRows) {
        SurplusRows<QJsonValue> surplus;
        surplus.add(outputs.at(DoRows), outputs.size() - DoRows - 1);
        surplus.log("no row left for output", "more outputs of this reply");
    }
    if (!readingsOnly) {
        // A row this reply names no output for shows none: it would keep an
        // earlier board's output (or none at all), and a Save would write
        // to that id on this board.
        for (int i = int(outputs.size()); i < DoRows; ++i)
            ui->doRows[i].container->hide();
        ui->groupBox_DOs->setVisible(!outputs.isEmpty());
    }

    // Analogue points.
    const bool powerShown = stateSeen && power;
    const QString power1 = !powerShown ? tr("Loop Power1: N/A")
                           : (stubsPower & 0x1) ? tr("Loop Power1: <b><font color=\"green\">On</font></b>")
                                                : tr("Loop Power1: <b><font color=\"red\">Off</font></b>");
    const QString power2 = !powerShown ? tr("Loop Power2: N/A")
                           : (stubsPower & 0x2) ? tr("Loop Power2: <b><font color=\"green\">On</font></b>")
                                                : tr("Loop Power2: <b><font color=\"red\">Off</font></b>");
    const QJsonArray analog = reply.value(QStringLiteral("ai")).toArray();
    // Each kind's alarm is decided once over all its rows.
    int temperatureCode = -1;
    int humidityCode = -1;
    int batteryCode = -1;
    for (int i = 0; i < qMin(analog.size(), int(AiRows)); ++i) {
        const QJsonObject ai = analog.at(i).toObject();
        AnalogRow &r = ui->aiRows[i];
        ui->label_PowerLoop_1->setText(power1);
        ui->label_PowerLoop_2->setText(power2);
        if (!pointReadable(ai, AnalogSettings)) {
            // Its row shows no point until a reply names one there, and
            // its value neither raises nor clears an alarm.
            unreadable.add(ai);
            if (!readingsOnly)
                r.container->hide();
            continue;
        }
        if (readingsOnly && !showsPoint(r.container, r.id, ai))
            continue;
        const int replyDivider = setting(ai, "divider");
        if (!readingsOnly) {
            // A mode that cannot be read selects none, and none goes back
            // unless the operator chooses one.
            const std::optional<int> mode = number(ai, "mode");
            r.modeKnown = mode.has_value();
            r.modeCombo->setCurrentIndex(mode.value_or(-1));
            r.id = *pointId(ai);
            r.divider = replyDivider;
            r.typeUnitLabel->setText(analogUnit(number(ai, "Unit").value_or(-1)));
            r.nameEdit->setText(ai.value(QStringLiteral("name")).toString());
        }

        // The value is judged against the limits the device holds; the
        // limit boxes show them unless the operator's are there.
        const int divider = effectiveDivider(replyDivider);
        const int low = setting(ai, "low");
        const int high = setting(ai, "high");
        if (replyDivider == 0)
            qCDebug(lcXolClient) << "getRESTdevparamsmodule" << "analogue point without divider, shown unscaled:" << r.id;
        const int precision = setting(ai, "precision");
        if (precision == 0) {
            tempLow = quotient(low, divider);
            tempHigh = quotient(high, divider);
        } else {
            battLow = double(low) / divider;
            battHigh = double(high) / divider;
        }
        if (!readingsOnly) {
            const int decimals = limitDecimals(precision, divider);
            r.rawLow = low;
            r.rawHigh = high;
            showLimit(r.lowerSpin, decimals, divider, precision == 0 ? double(tempLow) : battLow);
            showLimit(r.upperSpin, decimals, divider, precision == 0 ? double(tempHigh) : battHigh);
            r.shownLow = r.lowerSpin->value();
            r.shownHigh = r.upperSpin->value();
        }

        const int state = pointState(ai);
        // A value that cannot be read is shown as no value.
        const std::optional<int> reading = number(ai, state == 203 ? "none" : "current");
        const bool hasValue = reading.has_value();
        const int v = reading.value_or(0);
        // A value that goes missing locks the limit boxes, but not under the
        // operator's hands.
        QAbstractSpinBox *upper = readingsOnly ? nullptr : r.upperSpin;
        QAbstractSpinBox *lower = readingsOnly ? nullptr : r.lowerSpin;
        int code = 0;
        switch (number(ai, "type").value_or(0)) {
        case 1:
            showTemperature(r.currentEdit, upper, lower, r.typeUnitLabel, hasValue ? v : -100, &code);
            temperatureCode = mergedAlarm(temperatureCode, code);
            break;
        case 2:
            // A humidity point is judged against its own limits: no
            // revision-3 reply carries humidity thresholds of the page.
            humLow = quotient(low, divider);
            humHigh = quotient(high, divider);
            showHumidity(r.currentEdit, upper, lower, r.typeUnitLabel, hasValue ? v : 254, &code);
            humidityCode = mergedAlarm(humidityCode, code);
            break;
        case 3:
            showBatteryVoltage(r.currentEdit, hasValue ? v : -1, &code);
            batteryCode = mergedAlarm(batteryCode, code);
            break;
        default:
            break;
        }
        if (readingsOnly)
            continue;

        const bool enabled = setting(ai, "enbl") != 0;
        r.enableButton->setText(enabled ? tr("ON") : tr("OFF"));
        r.enableButton->setChecked(enabled);
        r.snmpTrapCheck->setChecked(setting(ai, "trap") != 0);
        const int bits = setting(ai, "do");
        r.do1Check->setChecked(bits & 0x2);
        r.do2Check->setChecked(bits & 0x1);
        r.container->show();
    }
    if (analog.size() > AiRows) {
        SurplusRows<QJsonValue> surplus;
        surplus.add(analog.at(AiRows), analog.size() - AiRows - 1);
        surplus.log("no row left for analogue point", "more analogue points of this reply");
    }
    unreadable.log("point without a readable id or setting left out:", "more such points of this reply");
    if (temperatureCode >= 0)
        setTemperatureAlarm(temperatureCode);
    if (humidityCode >= 0)
        setHumidityAlarm(humidityCode);
    if (batteryCode > 0)   // a voltage without value leaves the alarm as it is
        setBatteryAlarm(batteryCode == 1);
    if (!readingsOnly)
        ui->groupBox_ASIs->setVisible(!analog.isEmpty());
    setCursor(Qt::ArrowCursor);
}

void XolForm::showStubState(QLineEdit *field, int row, int state)
{
    Q_UNUSED(row)
    showState(field, StubStates, state);
}

void XolForm::showDoState(QLineEdit *field, int row, int state)
{
    Q_UNUSED(row)
    showState(field, DoStates, state);
}

// --- editing ----------------------------------------------------------------------------

void XolForm::setBoardReadOnly(bool readOnly)
{
    auto inputRow = [readOnly](auto &r) {
        r.nameEdit->setReadOnly(readOnly);
        r.enableButton->setEnabled(!readOnly);
        for (QCheckBox *box : {r.snmpTrapCheck, r.do1Check, r.do2Check})
            setWidgetReadOnly(box, readOnly);
    };
    for (InputRow &r : ui->loopRows) {
        inputRow(r);
        r.typeCombo->setEnabled(!readOnly);
    }
    for (InputRow &r : ui->acdiRows) {
        inputRow(r);
        r.typeCombo->setEnabled(!readOnly);
    }
    for (InputRow &r : ui->diRows) {
        inputRow(r);
        r.typeCombo->setEnabled(!readOnly);
    }
    for (AnalogRow &r : ui->aiRows) {
        inputRow(r);
        r.modeCombo->setEnabled(!readOnly);
        r.lowerSpin->setEnabled(!readOnly);
        r.upperSpin->setEnabled(!readOnly);
    }
    for (OutputRow &r : ui->doRows) {
        r.nameEdit->setReadOnly(readOnly);
        r.modeCombo->setEnabled(!readOnly);
    }
    ui->radioButton_InputPU->setEnabled(!readOnly);
    ui->radioButton_InputPD->setEnabled(!readOnly);
    ui->frame1wire->setEnabled(!readOnly);
}

void XolForm::on_pushButton_Edit_pressed()
{
    if (boardAwaited)
        return;   // nothing of the board chosen is shown yet
    ui->pushButton_Save->setEnabled(true);
    ui->pushButton_Discard->setEnabled(true);
    ui->pushButton_Edit->setEnabled(false);
    boardEditMode = true;
    setBoardReadOnly(false);
}

namespace {

// Leaves board edit mode: the rows are locked again, Edit is offered.
void leaveBoardEditMode(XolForm &page)
{
    page.ui->pushButton_Save->setEnabled(false);
    page.ui->pushButton_Discard->setEnabled(false);
    page.ui->pushButton_Edit->setEnabled(!page.boardAwaited);
    page.boardEditMode = false;
    page.setBoardReadOnly(true);
}

} // namespace

void XolForm::on_pushButton_Discard_pressed()
{
    leaveBoardEditMode(*this);
    // Discarded edits are never sent: without their marks no later board
    // PUT (a loop power button, the next Save) carries them. The rows show
    // the device's values again with the next board reply.
    clearBoardMarks();
}

void XolForm::on_pushButton_Save_pressed()
{
    leaveBoardEditMode(*this);
    putDeviceParamsModule(currentBoard);
}

void XolForm::on_changeParametr()
{
    if (!boardEditMode)
        return;
    const QString name = sender() ? sender()->objectName() : QString();
    qCDebug(lcXolClient) << "on_changeParametr" << "sens_id =" << name;
    const RowRef ref = rowOfName(name, KindLoop, KindDo);
    switch (ref.kind) {
    case KindLoop:
        ui->loopRows[ref.row].changed = true;
        break;
    case KindAcdi:
        ui->acdiRows[ref.row].changed = true;
        break;
    case KindDi:
        ui->diRows[ref.row].changed = true;
        break;
    case KindAi:
        ui->aiRows[ref.row].changed = true;
        break;
    case KindDo:
        ui->doRows[ref.row].changed = true;
        break;
    default:
        break;
    }
}

void XolForm::on_changeEnableParametr(bool checked)
{
    if (!boardEditMode)
        return;
    const QString name = sender() ? sender()->objectName() : QString();
    qCDebug(lcXolClient) << "on_changeEnableParametr" << "sens_id =" << name;
    const RowRef ref = rowOfName(name, KindLoop, KindAi);
    QToolButton *button = nullptr;
    switch (ref.kind) {
    case KindLoop:
        ui->loopRows[ref.row].changed = true;
        button = ui->loopRows[ref.row].enableButton;
        break;
    case KindAcdi:
        ui->acdiRows[ref.row].changed = true;
        button = ui->acdiRows[ref.row].enableButton;
        break;
    case KindDi:
        ui->diRows[ref.row].changed = true;
        button = ui->diRows[ref.row].enableButton;
        break;
    case KindAi:
        ui->aiRows[ref.row].changed = true;
        button = ui->aiRows[ref.row].enableButton;
        qCDebug(lcXolClient) << "on_changeEnableParametr" << "sensor for AI num_sens =" << ref.row;
        break;
    default:
        return;
    }
    button->setText(checked ? tr("ON") : tr("OFF"));
}

void XolForm::on_changeDoState(bool checked)
{
    const QString name = sender() ? sender()->objectName() : QString();
    qCDebug(lcXolClient) << "on_changeDoState" << "do_id =" << name;
    const RowRef ref = rowOfName(name, KindDo, KindDo);
    if (!ref.valid())
        return;
    OutputRow &r = ui->doRows[ref.row];
    if (boardAwaited) {
        // The row is still the previous board's output.
        r.switchButton->setChecked(!checked);
        return;
    }
    r.changed = true;
    r.switchButton->setText(checked ? tr("ON") : tr("OFF"));
    putDeviceDoState(currentBoard, ref.row);
}

// Only the operator's changes count: a board reply fills these widgets
// outside edit mode, and what it shows is not written back.
void XolForm::on_radioButton_InputPU_toggled(bool checked)
{
    Q_UNUSED(checked)
    if (boardEditMode)
        diPullupChanged = true;
}

void XolForm::on_comboBox1Wire_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    if (boardEditMode)
        oneWireChanged = true;
}

void XolForm::on_ButtonDisconPower_1_pressed()
{
    if (boardAwaited)
        return;   // the power state shown is not the board's
    powerOff1Pending = true;
    putDeviceParamsModule(currentBoard);
    ui->ButtonDisconPower_1->setEnabled(false);
}

void XolForm::on_ButtonDisconPower_2_pressed()
{
    if (boardAwaited)
        return;
    powerOff2Pending = true;
    putDeviceParamsModule(currentBoard);
    ui->ButtonDisconPower_2->setEnabled(false);
}

// --- the two board PUTs -------------------------------------------------------------------

void XolForm::putDeviceParamsModule(int board)
{
    if (boardAwaited) {
        qCDebug(lcXolClient) << "putDeviceParamsModule" << "board" << board << "not shown yet, nothing sent";
        return;
    }
    const QString on = tr("ON");
    SentBoardRows sent;
    QJsonArray stubs;
    const std::array<InputRow *, 3> rowsOf = {ui->loopRows.data(), ui->acdiRows.data(), ui->diRows.data()};
    const std::array<int, 3> counts = {LoopRows, AcdiRows, DiRows};
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < counts[k]; ++i) {
            InputRow &r = rowsOf[k][i];
            if (r.container->isHidden() || !r.changed)
                continue;
            qCDebug(lcXolClient) << i << InputKinds[k].debugName;
            const int item = r.typeCombo->currentIndex();
            sent.rows.append({k, i});
            QJsonObject point{
                {"id", int(r.id)},
                {"type", InputKinds[k].type},
                {"name", r.nameEdit->text()},
                {"do", checkedBits(r.do1Check, r.do2Check)},
                {"enbl", r.enableButton->text() == on ? 1 : 0},
                {"trap", r.snmpTrapCheck->isChecked() ? 1 : 0},
            };
            if (item >= 0 || r.modeKnown)
                point.insert(QStringLiteral("mode"), item >= 0 ? item + InputKinds[k].modeOffset : r.mode);
            stubs.append(point);
            r.changed = false;
        }
    }

    QJsonObject body;
    if (diPullupChanged) {
        sent.diPullup = true;
        body.insert(QStringLiteral("DIpullup"), ui->radioButton_InputPU->isChecked() ? 1 : 0);
        diPullupChanged = false;
    }
    if (powerOff1Pending || powerOff2Pending) {
        sent.powerOff1 = powerOff1Pending;
        sent.powerOff2 = powerOff2Pending;
        int power = stubsPower;
        if (powerOff1Pending)
            power &= ~0x1;
        if (powerOff2Pending)
            power &= ~0x2;
        body.insert(QStringLiteral("StubsPower"), power);
        powerOff1Pending = false;
        powerOff2Pending = false;
    }
    if (oneWireChanged) {
        sent.oneWire = true;
        body.insert(QStringLiteral("OneWireMode"), ui->comboBox1Wire->currentIndex());
        oneWireChanged = false;
    }

    QJsonArray analog;
    for (int i = 0; i < AiRows; ++i) {
        AnalogRow &r = ui->aiRows[i];
        if (r.container->isHidden() || !r.changed)
            continue;
        qCDebug(lcXolClient) << i << "ui_mass_ai.changed";
        const int divider = effectiveDivider(r.divider);
        sent.rows.append({KindAi, i});
        QJsonObject point{
            {"id", int(r.id)},
            {"name", r.nameEdit->text()},
            {"low", rawLimit(r.lowerSpin, r.shownLow, r.rawLow, divider)},
            {"high", rawLimit(r.upperSpin, r.shownHigh, r.rawHigh, divider)},
            {"divider", r.divider},
            {"do", checkedBits(r.do1Check, r.do2Check)},
            {"enbl", r.enableButton->text() == on ? 1 : 0},
            {"trap", r.snmpTrapCheck->isChecked() ? 1 : 0},
        };
        if (r.modeCombo->currentIndex() >= 0 || r.modeKnown)
            point.insert(QStringLiteral("mode"), r.modeCombo->currentIndex());
        analog.append(point);
        r.changed = false;
    }

    QJsonArray outputs;
    for (int i = 0; i < DoRows; ++i) {
        OutputRow &r = ui->doRows[i];
        if (r.container->isHidden() || !r.changed)
            continue;
        qCDebug(lcXolClient) << i << "ui_mass_do.changed";
        sent.rows.append({KindDo, i});
        QJsonObject point{
            {"id", int(r.id)},
            {"name", r.nameEdit->text()},
            {"state", r.switchButton->text() == on ? 3 : 2},
        };
        if (r.modeCombo->currentIndex() >= 0 || (r.modeKnown && r.typeKnown))
            point.insert(QStringLiteral("mode"), outputModeCode(r.type, r.modeCombo->currentIndex()));
        outputs.append(point);
        r.changed = false;
    }

    body.insert(QStringLiteral("stubs"), stubs);
    body.insert(QStringLiteral("ai"), analog);
    body.insert(QStringLiteral("do"), outputs);
    sendBoardPut(this, board, body, sent);
}

void XolForm::putDeviceDoState(int board, int row)
{
    if (row < 0 || row >= DoRows)
        return;
    OutputRow &r = ui->doRows[row];
    QJsonArray outputs;
    SentBoardRows sent;
    if (r.changed) {
        sent.output = row;
        sent.outputWasOn = r.switchButton->text() != tr("ON");
        qCDebug(lcXolClient) << row << "ui_mass_do.changed";
        // A mode or type that could not be read is not sent back.
        QJsonObject point{
            {"id", int(r.id)},
            {"state", r.switchButton->text() == tr("ON") ? 3 : 2},
        };
        if (r.modeKnown)
            point.insert(QStringLiteral("mode"), r.mode);
        if (r.typeKnown)
            point.insert(QStringLiteral("type"), r.type);
        outputs.append(point);
        r.changed = false;
    }
    sendBoardPut(this, board, QJsonObject{{"do", outputs}}, sent);
}

// --- the answers to the board PUTs ------------------------------------------------------------

void XolForm::putRESTdevparamsmodule(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTdevparamsmodule" << "rest:";
    if (writeAnswer(*request) != WriteAnswer::Saved) {
        putRESTdevparamsmoduleFailed(request);
        return;
    }
    boardPutsPending.remove(request->number);
}

void XolForm::putRESTdevparamsmoduleFailed(ObjREST *request)
{
    if (boardPutsPending.contains(request->number))
        boardSaveFailed(request->number, writeAnswer(*request));
}

void XolForm::boardSaveFailed(int put, WriteAnswer answer)
{
    const SentBoardRows sent = boardPutsPending.take(put);
    qWarning() << "putRESTdevparamsmodule" << "board" << sent.board << "settings:" << loggedAnswer(answer);
    if (sent.board == currentBoard && !boardAwaited) {
        // The rows still show what was sent: edit mode again, with the
        // marks, so that the operator can send them again or discard them.
        for (const QPair<int, int> &row : sent.rows) {
            switch (row.first) {
            case KindLoop: ui->loopRows[row.second].changed = true; break;
            case KindAcdi: ui->acdiRows[row.second].changed = true; break;
            case KindDi: ui->diRows[row.second].changed = true; break;
            case KindAi: ui->aiRows[row.second].changed = true; break;
            case KindDo: ui->doRows[row.second].changed = true; break;
            default: break;
            }
        }
        if (sent.diPullup)
            diPullupChanged = true;
        if (sent.oneWire)
            oneWireChanged = true;
        if ((!sent.rows.isEmpty() || sent.diPullup || sent.oneWire) && !boardEditMode)
            on_pushButton_Edit_pressed();
        // A loop power or an output that may have switched is not shown as
        // it was before: the next board reply shows what the device holds.
        const bool notSwitched = answer != WriteAnswer::Unknown;
        if (sent.powerOff1 && notSwitched)
            ui->ButtonDisconPower_1->setEnabled(stubsPower & 0x1);
        if (sent.powerOff2 && notSwitched)
            ui->ButtonDisconPower_2->setEnabled(stubsPower & 0x2);
        if (sent.output >= 0 && sent.output < DoRows && notSwitched) {
            // The output did not switch: its button shows the device's
            // state again.
            QToolButton *button = ui->doRows[std::size_t(sent.output)].switchButton;
            button->setChecked(sent.outputWasOn);
            button->setText(sent.outputWasOn ? tr("ON") : tr("OFF"));
        }
    }
    showWriteFailure(answer, tr("The module settings were not saved."),
                     tr("Whether the module settings were saved is not known."),
                     tr("board %1 settings").arg(sent.board));
}
