/*
 * Moves the settings between m_values and the form's widgets and runs the timed pause of the
 * alarms. showSettings() fills the widgets; accepting the dialog copies them back and then
 * announces the change by signals. DisAlarms() and acceptance both go through disTimerAlarms(),
 * which either starts the single-shot timer or calls EnableAlarms(), the slot that the timer's
 * expiry also runs. The language bypasses m_values and passes directly between its combo and the
 * store.
 */
#include "settingdialog.h"
#include "clientlog.h"

#include "messageboxes.h"
#include "settingsio.h"
#include "dialogrunner.h"
#include "ui_SettingDialog.h"

#include <QDebug>
#include <QSettings>
#include <QTimer>

int SettingDialog::pauseLengthMs(int index)
{
    // Index 2 gives 1800000 ms (30 minutes); 0, 5 or the -1 of a combo without a selection gives
    // 0, so no index reads outside the table.
    static const int lengths[PauseCount] = {0, 300000, 1800000, 3600000, 28800000};
    return (index > 0 && index < PauseCount) ? lengths[index] : 0;
}

SettingDialog::SettingDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SettingDialog)
    , m_pauseTimer(new QTimer(this))
{
    // setupUi() also connects the on_ slots by object name, so widget changes made in code run
    // them too.
    ui->setupUi(this);

    {
        auto store = SettingsIo::openStore();
        m_languageAtOpen = SettingsIo::readLanguage(*store);
    }
    ui->comboBox_2->setCurrentIndex(m_languageAtOpen);

    ui->tabSettings->setCurrentIndex(0);
    m_values.paused = false;
    // The box only mirrors the pause combo; without mouse and focus the operator cannot set it
    // apart from the index.
    ui->checkBox_DisConfirm->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->checkBox_DisConfirm->setFocusPolicy(Qt::NoFocus);

    // One expiry ends one pause; a choice the operator has made in the
    // combo since then (not yet confirmed) is left alone.
    m_pauseTimer->setSingleShot(true);
    connect(m_pauseTimer, &QTimer::timeout, this, &SettingDialog::EnableAlarms);
}

SettingDialog::~SettingDialog()
{
    delete ui;
}

void SettingDialog::setFormValues()
{
    ui->comboBox->setCurrentIndex(m_values.treeIconSize);
    ui->spinBox->setValue(m_values.fontSize);
    ui->checkBox_cmmnInterval->setChecked(m_values.flagInterval);
    ui->spinBox_common->setValue(m_values.commonInterval);
    ui->spinBox_gat->setValue(m_values.gatInterval);
    ui->spinBox_xol->setValue(m_values.xolInterval);
    ui->spinBox_sfp->setValue(m_values.sfpInterval);
    ui->spinBox_NumberOfRepetitions->setValue(m_values.NumberOfRepetitions);
    ui->spinBox_TimeOut->setValue(m_values.TimeOut);
    ui->lineEdit_IPServ->setText(m_values.servAddr);
    m_addressShown = m_values.servAddr;
    ui->checkBoxAlarmOnTop->setChecked(m_values.AlwaysOnTop);
    ui->checkBoxCopySipPassName->setChecked(m_values.copySipPassName);
    ui->checkBoxDisableAlarm->setChecked(m_values.AlarmsDisabled);
}

void SettingDialog::showSettings()
{
    setFormValues();
    DialogRunner::exec(this, DialogRunner::Owner::Program);
}

bool SettingDialog::isStatusReadDisabled() const
{
    return ui->checkBoxStatusRead->isChecked();
}

void SettingDialog::on_buttonBox_accepted()
{
    const int language = ui->comboBox_2->currentIndex();
    {
        auto store = SettingsIo::openStore();
        SettingsIo::writeLanguage(*store, language);
    }

    m_values.treeIconSize = ui->comboBox->currentIndex();
    m_values.fontSize = ui->spinBox->value();
    m_values.AlwaysOnTop = ui->checkBoxAlarmOnTop->isChecked();
    m_values.paused = ui->checkBox_DisConfirm->isChecked();
    m_values.AlarmsDisabled = ui->checkBoxDisableAlarm->isChecked();

    // Accepting restarts a running pause at its full length: with index 2 still selected, the
    // timer begins again at 1800000 ms.
    disTimerAlarms(m_values.paused, ui->comboBox_DisTimer->currentIndex());

    m_values.flagInterval = ui->checkBox_cmmnInterval->isChecked();
    m_values.commonInterval = ui->spinBox_common->value();
    m_values.gatInterval = ui->spinBox_gat->value();
    m_values.xolInterval = ui->spinBox_xol->value();
    m_values.sfpInterval = ui->spinBox_sfp->value();
    m_values.NumberOfRepetitions = ui->spinBox_NumberOfRepetitions->value();
    m_values.TimeOut = ui->spinBox_TimeOut->value();
    m_values.copySipPassName = ui->checkBoxCopySipPassName->isChecked();

    // Only an address changed here moves the client: one that a sign-in
    // took while the dialog was open (signing in to another service)
    // stands when the operator left the field as it was shown.
    const QString address = ui->lineEdit_IPServ->text();
    // The second test covers an operator who typed the address a sign-in has already put into
    // servAddr: no reconnect is needed.
    if (address != m_addressShown && address != m_values.servAddr) {
        // The main window logs out first, still through the old address.
        emit sgnReconnect();
        m_values.servAddr = address;
        qCDebug(lcXolClient) << "on_buttonBox_accepted" << "sgnReconnect";
    }

    // Emitted once m_values is complete, so that directly connected slots read the new settings.
    emit sgnGlbSttChng();

    // Compared with the language at construction, not the last one accepted: after a change from 0
    // to 1, accepting again with 1 repeats the notice, and going back to 0 shows none.
    if (language != m_languageAtOpen) {
        showInfoBox(tr("Changing the language"),
                    tr("Changing the language will take effect \n after the program is restarted!"),
                    DialogRunner::Owner::Program);
    }
}

void SettingDialog::on_checkBoxAlarmOnTop_stateChanged(int state)
{
    // Takes effect on the toggle, before acceptance. setFormValues() can also lead here, which
    // just writes the same value back.
    m_values.AlwaysOnTop = state != 0;
}

void SettingDialog::on_checkBoxDisableAlarm_stateChanged(int state)
{
    m_values.AlarmsDisabled = state != 0;
}

void SettingDialog::DisAlarms(int index)
{
    qCDebug(lcXolClient) << "DisAlarms";
    // An index past the table, such as 7, sets the flag only briefly: its length is 0, so
    // disTimerAlarms() calls EnableAlarms(), which clears it.
    m_values.paused = index > 0;
    ui->comboBox_DisTimer->setCurrentIndex(index);
    disTimerAlarms(m_values.paused, index);
}

void SettingDialog::disTimerAlarms(bool flg, int index)
{
    qCDebug(lcXolClient) << "disTimerAlarms" << "flg:" << (flg ? "true" : "false") << "index:" << index;
    m_pauseTimer->stop();
    const int length = pauseLengthMs(index);
    // A pause without length ends at once: a repeating timer of 0 ms
    // would end it again on every turn of the event loop.
    if (flg && length > 0) {
        m_pauseTimer->start(length);
        emit sgnPauseStarted(index);
    } else {
        EnableAlarms();
    }
}

void SettingDialog::EnableAlarms()
{
    qCDebug(lcXolClient) << "EnableAlarms";
    m_pauseTimer->stop();
    m_values.paused = false;
    ui->comboBox_DisTimer->setCurrentIndex(0);
    // Emitted even when no pause was running, for example on each acceptance with index 0, so
    // receivers have to cope with repeats.
    emit sgnflgDisConfirm(false);
}

void SettingDialog::on_comboBox_DisTimer_currentIndexChanged(int index)
{
    qCDebug(lcXolClient) << "SettingDialog" << "on_comboBox_DisTimer_currentIndexChanged" << "index:" << index
             << "flg:" << (m_values.paused ? "true" : "false");
    ui->checkBox_DisConfirm->setChecked(index != 0);
}
