#pragma once

#include "dialogrunner.h"

#include <QMessageBox>
#include <QString>

class QWidget;

// True while a question box of askQuestion is open; the alarm handling
// leaves the main window where it is meanwhile.
extern bool questionBoxOpen;

// Number of the fixed questions of askQuestion.
enum QuestionIndex : unsigned {
    QuestionDeleteObject = 0,       // "Delete this object and all associated devices?"
    QuestionDeleteDevice = 1,       // "Delete the device and all related data in the database?"
    QuestionConfirmAlarms = 2,      // "Confirm all alarms?"
    QuestionDuplicateIp = 3,        // "A device with such an IP address already exists, continue?"
    QuestionExit = 4,               // "Exit the application?"
    QuestionReboot = 5,             // "Reboot device?"
    QuestionDiscardChanges = 6,     // "The changes you made will be lost, continue?"
    QuestionCount = 7
};

// Modal information box with the caller's title and text (shown as plain
// text, unchanged) and one Ok button; stays on top. `owner` as for
// DialogRunner::exec.
void showInfoBox(const QString &title, const QString &text,
                 DialogRunner::Owner owner = DialogRunner::Owner::Operator);

// Modal box with the icon, title, text and standard buttons; the text is
// shown as plain text, unchanged (it may carry names, values or errors
// that came from the service or the system). With a parent the box is
// centred over it, and may go with it while open. Returns the button the
// operator pressed, NoButton when the box was closed otherwise. `owner` as
// for DialogRunner::exec.
QMessageBox::StandardButton showPlainTextBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                             QWidget *parent = nullptr,
                                             DialogRunner::Owner owner = DialogRunner::Owner::Operator);

// Modal question box titled "XOL Zevaved" asking question number index,
// with Ok (default) and Cancel; stays on top. *flag is true while the box
// is open. Returns true when the operator pressed Ok. An index outside the
// table shows nothing and answers false. The exit question is the
// program's (DialogRunner::Owner), the others the operator's.
bool askQuestion(bool *flag, unsigned index);
