// The CAN module list of a revision-3 controller.

#include "xolform.h"
#include "clientlog.h"

#include "c_rest.h"
#include "constants.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "mytableview.h"
#include "rowheightfitter.h"
#include "servicetext.h"

#include <QComboBox>
#include <QDebug>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTimer>

namespace {

// Model names, and a translated word for the types without one.
const char *const ModuleTypes[] = {"XOL-08", "RE-1", "ZI-2", "XOL-08 Lite", QT_TRANSLATE_NOOP("XolForm", "Type 4"),
                                   QT_TRANSLATE_NOOP("XolForm", "Type 5")};

// Names of the module actions, for the diagnostics only.
const char *const ModuleActions[] = {"", "anassign", "canremove", "canreset", "moveup", "movedown", "replace"};

enum ModuleAction { ActionReset = 3, ActionMoveUp = 4, ActionMoveDown = 5 };

// A number of a module; nothing when it is missing or cannot be read.
std::optional<int> number(const QJsonObject &object, const char *key)
{
    return JsonNumber::toInt(object.value(QLatin1String(key)));
}

// The index of a module, which every action and write names; -1 when it
// cannot be read. Only modules whose index can be read are kept in the
// list (see GetCanDevsList), so -1 means no module is selected.
int moduleIndex(const QJsonObject &module)
{
    return number(module, "Index").value_or(-1);
}

// An unsigned 32-bit value of a module ("Id", "CanAddr"); the service may
// write it as a negative int or beyond the range of int.
std::optional<quint32> unsignedNumber(const QJsonObject &object, const char *key)
{
    const std::optional<qint64> n = JsonNumber::whole(object.value(QLatin1String(key)), -2147483648LL, 4294967295LL);
    return n ? std::optional<quint32>(quint32(*n)) : std::nullopt;
}

QString hex(quint32 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

// A value that cannot be read shows as a dash, not as a number.
QString hex(std::optional<quint32> value, int digits)
{
    return value ? hex(*value, digits) : QStringLiteral("-");
}

QString prefixedHex(std::optional<quint32> value, int digits)
{
    return value ? QStringLiteral("0x") + hex(*value, digits) : QStringLiteral("-");
}

} // namespace

// --- requests -------------------------------------------------------------------------

void XolForm::getDeviceModules()
{
    qCDebug(lcXolClient) << "getDeviceModules";
    if (!desc || !m_rest)
        return;
    m_rest->get(deviceRequest(Rest::PathXolModule.arg(quint32(desc->device_id)).arg(QStringLiteral("all")),
                              &XolForm::getRESTdevmodules));
}

void XolForm::postDeviceModules(int action)
{
    qCDebug(lcXolClient) << "postDeviceModules";
    if (!desc || !m_rest)
        return;
    ObjREST *request = writeRequest(Rest::PathXolModule.arg(quint32(desc->device_id)).arg(QStringLiteral("all")),
                                    &XolForm::postRESTdevmodules, &XolForm::postRESTdevmodulesFailed,
                                    tr("CAN module action"));
    request->number = action;
    m_rest->post(request, QJsonDocument(QJsonObject{{"action", action}}));
}

void XolForm::postDeviceModules(int action, int index)
{
    const bool named = action >= 0 && action < int(sizeof(ModuleActions) / sizeof(ModuleActions[0]));
    qCDebug(lcXolClient) << "postDeviceModules" << "module index:" << index << "action:"
             << (named ? ModuleActions[action] : "?");
    if (!desc || !m_rest)
        return;
    if (index < 0) {
        qCDebug(lcXolClient) << "postDeviceModules" << "no module selected, nothing sent";
        return;
    }
    ObjREST *request = writeRequest(Rest::PathXolModule.arg(quint32(desc->device_id)).arg(index),
                                    &XolForm::postRESTdevmodules, &XolForm::postRESTdevmodulesFailed,
                                    tr("CAN module action"));
    request->number = action;
    request->index = index;
    m_rest->post(request, QJsonDocument(QJsonObject{{"actCan", action}}));
}

void XolForm::putDeviceModules(int index, const QString &name, int mode)
{
    QJsonObject body;
    if (canNameChanged)
        body.insert(QStringLiteral("modName"), name);
    if (canModeChanged)
        body.insert(QStringLiteral("modMode"), mode);
    qCDebug(lcXolClient) << "putDeviceModules" << "module index:" << index << body;
    if (!desc || !m_rest)
        return;
    if (index < 0) {
        qCDebug(lcXolClient) << "putDeviceModules" << "no module selected, nothing sent";
        return;
    }
    ObjREST *request = writeRequest(Rest::PathXolModule.arg(quint32(desc->device_id)).arg(index),
                                    &XolForm::putRESTdevmodules, &XolForm::putRESTdevmodulesFailed,
                                    tr("CAN module %1 settings").arg(index));
    const int put = ++nextCanPut;
    request->number = put;
    canPutsPending.insert(put, SentModule{index, name, mode, canNameChanged, canModeChanged});
    m_rest->put(request, QJsonDocument(body));
}

// --- replies -------------------------------------------------------------------------------

void XolForm::getRESTdevmodules(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "getRESTdevmodules";
    const QJsonDocument doc = QJsonDocument::fromJson(request->body);
    if (!doc.isArray()) {
        // A failed, empty or refused reply is no module list: the list
        // keeps what it shows.
        qCDebug(lcXolClient) << "getRESTdevmodules" << "no module list in the reply; the list is left as it was";
        return;
    }
    const QJsonArray list = doc.array();
    const auto *owner = static_cast<GatewayDesc *>(request->usrPtr);
    if (owner)
        GetCanDevsList(list);
    qCDebug(lcXolClient) << "rcv:" << list << "type:" << (owner ? int(owner->type) : -1);
}

void XolForm::postRESTdevmodules(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "postRESTdevmodules" << QJsonDocument::fromJson(request->body).object();
    if (writeAnswer(*request) != WriteAnswer::Saved) {
        postRESTdevmodulesFailed(request);
        return;
    }
    moveAnswered();
}

void XolForm::moveAnswered()
{
    if (!canMovePending)
        return;
    canMovePending = false;
    // Releases the list for this move only: a later move waits for its own
    // module, or its own answer.
    const int move = canMoveSerial;
    QTimer::singleShot(canMoveReleaseMs, this, [this, move] {
        if (move == canMoveSerial)
            ui->groupBox_CAN_System->setEnabled(true);
    });
}

void XolForm::putRESTdevmodules(ObjREST *request)
{
    ensureForm();
    qCDebug(lcXolClient) << "putRESTdevmodules" << QJsonDocument::fromJson(request->body).object();
    if (writeAnswer(*request) != WriteAnswer::Saved) {
        putRESTdevmodulesFailed(request);
        return;
    }
    if (!canPutsPending.contains(request->number))
        return;   // already counted as failed
    const SentModule sent = canPutsPending.take(request->number);
    // Saved: the marks go, unless the fields show another module or were
    // edited again since.
    const bool shown = moduleIndex(canModules.at(canSelectedRow).toObject()) == sent.index;
    if (shown && (!sent.nameChanged || ui->lineEdit_CAN_Name->text() == sent.name))
        canNameChanged = false;
    if (shown && (!sent.modeChanged || ui->comboBox_CAN_Mode->currentIndex() == sent.mode))
        canModeChanged = false;
}

void XolForm::postRESTdevmodulesFailed(ObjREST *request)
{
    ensureForm();
    const WriteAnswer answer = writeAnswer(*request);
    const int action = request->number;
    qWarning() << "postRESTdevmodules" << "the module action" << action << loggedAnswer(answer);
    const bool move = action == ActionMoveUp || action == ActionMoveDown;
    if (move && answer == WriteAnswer::Unknown) {
        // The module may have moved: the list is not shown as before the
        // move, ready for another, but waits for the lists that follow to
        // show where the module is.
        moveAnswered();
    } else if (move) {
        // A move that did not happen: the list is usable again at once.
        canMovePending = false;
        canPendingRow = -1;
        canPendingId = 0;
        ui->groupBox_CAN_System->setEnabled(true);
    } else if (action == 1 && canEditMode) {
        // The bus did not go into edit mode, or may not have: neither does
        // the list, and asking again does no harm.
        canEditMode = false;
        ui->pushButton_Change->setText(tr("Edit Mode"));
        ui->pushButton_Up->setEnabled(false);
        ui->pushButton_Down->setEnabled(false);
        ui->groupBox_CAN_Modul->setEnabled(true);
    }
    showWriteFailure(answer, tr("The module action was not carried out."),
                     tr("Whether the service carried out the module action is not known."), tr("CAN module action"));
}

void XolForm::putRESTdevmodulesFailed(ObjREST *request)
{
    if (canPutsPending.contains(request->number))
        moduleSaveFailed(request->number, writeAnswer(*request));
}

void XolForm::moduleSaveFailed(int put, WriteAnswer answer)
{
    ensureForm();
    const SentModule sent = canPutsPending.take(put);
    qWarning() << "putRESTdevmodules" << "module" << sent.index << "settings:" << loggedAnswer(answer);
    int row = -1;
    for (int i = 0; i < canModules.size(); ++i)
        if (moduleIndex(canModules.at(i).toObject()) == sent.index)
            row = i;
    if (row >= 0 && !canEditMode && (row == canSelectedRow || (!canNameChanged && !canModeChanged))) {
        if (row != canSelectedRow) {
            // The fields moved on to another module: the one not saved is
            // selected again.
            canPreviousRow = canSelectedRow;
            canSelectedRow = row;
            ui->tableViewCanDevs->selectRow(row);
            GetCanDevsParams();
            canNameChanged = false;
            canModeChanged = false;
            ui->comboBox_CAN_Mode->setEnabled(row != 0);
        }
        // What the operator typed and did not change since shows again,
        // marked for the next Save.
        if (sent.nameChanged && !canNameChanged)
            ui->lineEdit_CAN_Name->setText(sent.name);
        if (sent.modeChanged && !canModeChanged)
            ui->comboBox_CAN_Mode->setCurrentIndex(sent.mode);
        canNameChanged = canNameChanged || sent.nameChanged;
        canModeChanged = canModeChanged || sent.modeChanged;
    }
    showWriteFailure(answer, tr("The module settings were not saved."),
                     tr("Whether the module settings were saved is not known."),
                     tr("CAN module %1 settings").arg(sent.index));
}

// --- the list and the module shown --------------------------------------------------------

void XolForm::GetCanDevsList(const QJsonArray &reply)
{
    // A module whose index cannot be read names no module the page could
    // act on or write to: it is left out of the list, with one line per
    // reply.
    QJsonArray data;
    int unnamed = 0;
    QJsonValue firstUnnamed;
    for (const QJsonValue &value : reply) {
        if (number(value.toObject(), "Index")) {
            data.append(value);
        } else if (unnamed++ == 0) {
            firstUnnamed = value;
        }
    }
    if (unnamed == 1)
        qCDebug(lcXolClient) << "GetCanDevsList" << "module without a readable index left out:" << firstUnnamed;
    else if (unnamed > 1)
        qCDebug(lcXolClient) << "GetCanDevsList" << "module without a readable index left out:" << firstUnnamed
                             << "and" << unnamed - 1 << "more of this reply";
    // The model is made with the first module list: most controllers of a
    // large tree never show theirs.
    if (!canModel)
        canModel = std::make_unique<QStandardItemModel>();
    canModel->removeRows(0, canModel->rowCount());
    canModel->setRowCount(data.size());
    canModel->setColumnCount(3);
    if (!data.isEmpty() && ui->tableViewCanDevs->model() != canModel.get()) {
        ui->tableViewCanDevs->setModel(canModel.get());
        ui->tableViewCanDevs->setSelectionBehavior(QAbstractItemView::SelectRows);
        ui->tableViewCanDevs->setShowGrid(false);
        ui->tableViewCanDevs->setColumnWidth(0, 30);
        ui->tableViewCanDevs->setColumnWidth(1, 100);
        ui->tableViewCanDevs->horizontalHeader()->setStretchLastSection(true);
    }
    {
        // The rows are filled without a change signal per item (each one
        // made the view go over all rows): the view hears of them once,
        // below.
        const QSignalBlocker quiet(canModel.get());
        for (int i = 0; i < data.size(); ++i) {
            const QJsonObject module = data.at(i).toObject();
            const std::optional<quint32> id = unsignedNumber(module, "Id");
            // A state that cannot be read is shown as no state (black).
            const int state = number(module, "State").value_or(0) & ~0x80;
            const QColor colour = state == 1 ? QColor(Qt::darkGreen)
                                  : (state == 2 || state == 3) ? QColor(Qt::red)
                                                               : QColor(Qt::black);

            auto *index = new QStandardItem(QString::number(moduleIndex(module)));
            index->setTextAlignment(Qt::AlignCenter);
            const QString mark = number(module, "Mode") == std::optional<int>(1) ? QStringLiteral("*") : QStringLiteral(" ");
            auto *ident = new QStandardItem(QStringLiteral("%1[%2]").arg(mark, hex(id, 8)).toUpper());
            ident->setTextAlignment(Qt::AlignCenter);
            auto *name = new QStandardItem(ServiceText::bounded(module.value(QStringLiteral("Name")).toString()));
            for (QStandardItem *item : {index, ident, name})
                item->setForeground(colour);
            canModel->setItem(i, 0, index);
            canModel->setItem(i, 1, ident);
            canModel->setItem(i, 2, name);

            if (id && quint32(canPendingId) == *id && canPendingRow == i) {
                // The moved module has arrived at its new place.
                ui->groupBox_CAN_System->setEnabled(true);
                canSelectedRow = i;
                ui->tableViewCanDevs->setFocus();
                canPendingId = 0;
                canPendingRow = -1;
            }
        }
    }
    if (!data.isEmpty())
        emit canModel->dataChanged(canModel->index(0, 0), canModel->index(data.size() - 1, 2));
    qCDebug(lcXolClient) << "GetCanDevsList" << "modules:" << data.size() << "selected row:" << canSelectedRow;
    if (canRowHeights)
        canRowHeights->refit();
    ui->tableViewCanDevs->selectRow(canSelectedRow);
    if (canModules.isEmpty()) {
        canModules = data;
        GetCanDevsParams();
        canNameChanged = false;
        canModeChanged = false;
    }
    canModules = data;
}

void XolForm::GetCanDevsParams()
{
    const QJsonObject module = canModules.at(canSelectedRow).toObject();
    ui->lineEdit_CAN_ID->setText(prefixedHex(unsignedNumber(module, "Id"), 8));
    ui->lineEdit_CAN_Name->setText(module.value(QStringLiteral("Name")).toString());
    ui->lineEdit_CAN_Addr->setText(prefixedHex(unsignedNumber(module, "CanAddr"), 3));
    const std::optional<int> type = number(module, "Type");
    const int types = int(sizeof(ModuleTypes) / sizeof(ModuleTypes[0]));
    if (!type)
        ui->lineEdit_CAN_Type->setText(QStringLiteral("-"));
    else
        ui->lineEdit_CAN_Type->setText(*type >= 0 && *type < types ? tr(ModuleTypes[*type])
                                                                   : tr("Unknown (%1)").arg(*type));
    const std::optional<int> state = number(module, "State");
    if (state && (*state & 0x80) && !canEditMode)
        on_pushButton_Change_pressed();   // the device's bus is in edit mode: follow it
    if (!state) {
        // Neither online nor offline: the module's state is not known.
        ui->lineEdit_CAN_Satus->setText(QStringLiteral("-"));
        ui->lineEdit_CAN_Satus->setStyleSheet(QString());
    } else if (*state & 0x1) {
        ui->lineEdit_CAN_Satus->setText(tr("Online"));
        ui->lineEdit_CAN_Satus->setStyleSheet(QStringLiteral("background-color: #00CC5B; color: white;"));
    } else {
        ui->lineEdit_CAN_Satus->setText(tr("Offline"));
        ui->lineEdit_CAN_Satus->setStyleSheet(QStringLiteral("background-color: #FA8072; color: white;"));
    }
    showModuleMode(module);
}

void XolForm::showModuleMode(const QJsonObject &module)
{
    // A mode that cannot be read selects no mode rather than the first.
    ui->comboBox_CAN_Mode->setCurrentIndex(number(module, "Mode").value_or(-1));
}

void XolForm::tableViewCanDevs_changed(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const int row = index.row();
    if (row != canSelectedRow) {
        canPreviousRow = canSelectedRow;
        canSelectedRow = row;
        if (CanDevsChanged(1))
            return;
        GetCanDevsParams();
        canNameChanged = false;
        canModeChanged = false;
        const int last = canModules.size() - 1;
        if (canSelectedRow != 0 && canEditMode) {
            if (canSelectedRow == last) {
                ui->pushButton_Up->setEnabled(true);
                ui->pushButton_Down->setEnabled(false);
            } else {
                ui->pushButton_Up->setEnabled(canSelectedRow != 1);
                ui->pushButton_Down->setEnabled(true);
            }
        } else {
            ui->pushButton_Up->setEnabled(false);
            ui->pushButton_Down->setEnabled(false);
        }
    }
    ui->comboBox_CAN_Mode->setEnabled(canSelectedRow != 0);
}

void XolForm::on_tableViewCanDevs_clicked(const QModelIndex &index)
{
    tableViewCanDevs_changed(index);
}

void XolForm::sltKeyPressed(QKeyEvent *event, const QModelIndex &index)
{
    Q_UNUSED(event)
    tableViewCanDevs_changed(index);
}

bool XolForm::CanDevsChanged(int set)
{
    if (!desc || !desc->form)
        return true;
    if (!canNameChanged && !canModeChanged) {
        canQuestionGuard = false;
        return false;
    }
    if (canQuestionGuard) {
        canQuestionGuard = false;
        return false;
    }
    if (!isVisible())
        return false;

    int answer = QMessageBox::NoButton;
    if (!askUnsavedChanges(tr("<p align='center'>Module parameters changed"), &answer))
        return true;   // the page is gone: nothing more of it is done
    if (answer == QMessageBox::Save) {
        const int edited = set == 1 ? canPreviousRow : canSelectedRow;
        putDeviceModules(moduleIndex(canModules.at(edited).toObject()), ui->lineEdit_CAN_Name->text(),
                         ui->comboBox_CAN_Mode->currentIndex());
    } else if (answer == QMessageBox::Discard) {
        if (set == 1) {
            canSelectedRow = canPreviousRow;
            ui->tableViewCanDevs->selectRow(canSelectedRow);
        } else {
            const QJsonObject module = canModules.at(canSelectedRow).toObject();
            showModuleMode(module);
            ui->lineEdit_CAN_Name->setText(module.value(QStringLiteral("Name")).toString());
        }
        canNameChanged = false;
        canModeChanged = false;
    } else if (answer == QMessageBox::Cancel) {
        if (set == 1) {
            canSelectedRow = canPreviousRow;
            ui->tableViewCanDevs->selectRow(canSelectedRow);
        } else {
            canQuestionGuard = true;
            ui->tabWidgetXOL->setCurrentWidget(ui->tabCAN);
        }
        return true;
    }
    canQuestionGuard = false;
    return false;
}

// --- buttons ---------------------------------------------------------------------------------

void XolForm::on_pushButton_Up_pressed()
{
    const QJsonObject module = canModules.at(canSelectedRow).toObject();
    if (moduleIndex(module) < 0)
        return;   // no module selected
    ui->groupBox_CAN_System->setEnabled(false);
    canMovePending = true;
    canPendingRow = canSelectedRow - 1;
    awaitMovedModule(module);
    postDeviceModules(ActionMoveUp, moduleIndex(module));
}

void XolForm::on_pushButton_Down_pressed()
{
    const QJsonObject module = canModules.at(canSelectedRow).toObject();
    if (moduleIndex(module) < 0)
        return;   // no module selected
    ui->groupBox_CAN_System->setEnabled(false);
    canMovePending = true;
    canPendingRow = canSelectedRow + 1;
    awaitMovedModule(module);
    postDeviceModules(ActionMoveDown, moduleIndex(module));
}

void XolForm::awaitMovedModule(const QJsonObject &module)
{
    // A module whose id cannot be read is not recognised at its new place:
    // the list is released by the answer to the move instead.
    const std::optional<quint32> id = unsignedNumber(module, "Id");
    ++canMoveSerial;
    canPendingId = id ? int(*id) : 0;
    if (!id)
        canPendingRow = -1;
}

void XolForm::on_pushButton_CAN_Reset_pressed()
{
    postDeviceModules(ActionReset, moduleIndex(canModules.at(canSelectedRow).toObject()));
}

void XolForm::on_pushButton_CAN_Save_pressed()
{
    putDeviceModules(moduleIndex(canModules.at(canSelectedRow).toObject()), ui->lineEdit_CAN_Name->text(),
                     ui->comboBox_CAN_Mode->currentIndex());
}

void XolForm::on_lineEdit_CAN_Name_textChanged(const QString &text)
{
    Q_UNUSED(text)
    canNameChanged = !canEditMode;
}

void XolForm::on_comboBox_CAN_Mode_currentIndexChanged(int index)
{
    Q_UNUSED(index)
    canModeChanged = !canEditMode;
}

void XolForm::on_pushButton_Reboot_2_pressed()
{
}
