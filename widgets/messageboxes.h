#pragma once

#include <QString>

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
// text, unchanged) and one Ok button; stays on top.
void showInfoBox(const QString &title, const QString &text);

// Modal question box titled "XOL Zevaved" asking question number index,
// with Ok (default) and Cancel; stays on top. *flag is true while the box
// is open. Returns true when the operator pressed Ok. An index outside the
// table shows nothing and answers false.
bool askQuestion(bool *flag, unsigned index);
