#pragma once

#include "rest/constants.h"

#include <QRect>
#include <QString>
#include <QTime>
#include <QtGlobal>

// The program-wide settings values. The settings dialog holds them for the
// whole run; the main window fills them from the settings store at start
// (group "MainWindow" and its sub-group "Alarms") and writes them back at
// the confirmed exit. The member initialisers are the defaults of a store
// that lacks the key.
struct ProgramSettings
{
    // Poll intervals read from the store are raised to this many seconds.
    static constexpr int MinPollInterval = 4;
    // What the program can use; a stored value outside takes its default.
    static constexpr int MaxPollInterval = 3600;     // seconds
    static constexpr int IconSizeCount = 6;
    static constexpr int MinFontSize = 6;            // points, still legible
    static constexpr int MaxFontSize = 72;
    static constexpr int MinRepetitions = 1;
    static constexpr int MaxRepetitions = 100;
    static constexpr int MinTimeOut = 1;             // seconds
    static constexpr int MaxTimeOut = 3600;
    // storeWeek keeps only its low seven bits (one per weekday).
    static constexpr int StoreWeekMask = 0x7F;

    int treeIconSize = 4;            // index into 16, 18, 20, 24, 28, 32 pixels
    int fontSize = 10;               // points
    quint8 storeWeek = 127;          // carried from start to exit
    bool makeCopy = false;           // carried
    bool makeClean = false;          // carried
    bool removeCopy = false;         // carried
    bool AlwaysOnTop = false;        // "Alarms": alarm window stays on top
    bool AlarmsDisabled = false;     // "Alarms": alarm window not shown by itself
    bool paused = false;             // alarm window paused; never stored
    bool rememberMe = false;         // the login remembers the user name
    bool copySipPassName = false;    // new subscribers take their number as SIP name and password
    QRect FormSize{QPoint(0, 0), QPoint(959, 609)}; // "Alarms": alarm window geometry
    int modeCopy = 0;                // carried
    int modeClean = 0;               // carried
    QTime timeMakeCopy{0, 0, 0};     // carried
    bool flagInterval = false;       // one poll interval (commonInterval) for every page
    int commonInterval = 4;          // seconds
    int gatInterval = 4;             // seconds, gateway and SFP converter pages
    int xolInterval = 4;             // seconds, XOL controller pages
    int sfpInterval = 4;             // seconds, handed to the ping page
    int NumberOfRepetitions = 3;     // missed replies before an XOL controller counts as lost
    int TimeOut = 3;                 // seconds, XOL controller pages
    QString servAddr = Rest::DefaultServer; // base address of the REST service
    QString userName;                // user name remembered by the login
};
