#pragma once

#include <QLoggingCategory>

// The client's diagnostic lines. Debug lines are off unless a log switch
// turns them on (applyLogSwitches), and qCDebug tests that before it
// formats anything: a reply is never turned into text for nobody.
// Warnings and worse stay on.
Q_DECLARE_LOGGING_CATEGORY(lcXolClient)

// Turns the debug lines of the client on or off.
void setClientDebugLog(bool on);
