#pragma once

#include "programsettings.h"

#include <QDialog>

namespace Ui {
class SettingDialog;
}
class QTimer;

// The program settings dialog. The one instance, created by the main
// window, also holds the program-wide settings values for the whole run
// (settings()): the main window fills them from the settings store at
// start and writes them back at exit, the device pages read them in
// applySettings. The dialog itself reads and writes only `language`.
// It also holds the pause of the alarm window's automatic showing.
class SettingDialog : public QDialog
{
    Q_OBJECT
public:
    // Pause lengths of comboBox_DisTimer, by index; index 0 means no pause.
    static constexpr int PauseCount = 5;
    static int pauseLengthMs(int index);

    explicit SettingDialog(QWidget *parent = nullptr);
    ~SettingDialog() override;

    ProgramSettings &settings() { return m_values; }
    const ProgramSettings &settings() const { return m_values; }

    // The language index found in the store when the dialog was built.
    int languageAtOpen() const { return m_languageAtOpen; }

    // Copies the values into the widgets (not the language, the pause
    // combo, its indicator or checkBoxStatusRead).
    void setFormValues();
    // setFormValues(), then runs the dialog modally.
    void showSettings();
    // The debug switch "Disable read status (debug)"; never stored.
    bool isStatusReadDisabled() const;

    // Starts (index 1 to 4) or ends (0) a pause chosen in the alarm window.
    void DisAlarms(int index);
    // Starts (flg) or ends the pause with the length of entry index.
    void disTimerAlarms(bool flg, int index);
    bool isPaused() const { return m_values.paused; }
    QTimer *pauseTimer() const { return m_pauseTimer; }

    Ui::SettingDialog *form() const { return ui; }

public slots:
    // Ends the pause; also on every expiry of the pause timer.
    void EnableAlarms();

signals:
    void sgnGlbSttChng();
    void sgnReconnect();
    void sgnflgDisConfirm(bool paused);
    // A pause of entry index (1 to 4) has begun, from either combo.
    void sgnPauseStarted(int index);

private slots:
    void on_buttonBox_accepted();
    void on_checkBoxAlarmOnTop_stateChanged(int state);
    void on_comboBox_DisTimer_currentIndexChanged(int index);
    void on_checkBoxDisableAlarm_stateChanged(int state);

private:
    Ui::SettingDialog *ui;
    ProgramSettings m_values;
    int m_languageAtOpen = 0;
    QString m_addressShown;     // the server address setFormValues() showed
    QTimer *m_pauseTimer;
};
