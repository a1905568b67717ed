#pragma once

#include <QDate>
#include <QString>

// The program reads the clock itself. The day it read is the one the test's
// clock showed just before, or the one it shows just after (the two differ
// only across midnight): a test compares with that day, not with a later
// reading of its own.
inline bool isDayBetween(const QDate &day, const QDate &before, const QDate &after)
{
    return day.isValid() && (day == before || day == after);
}

// The day of an ISO date-time text ("yyyy-MM-ddThh:mm:ss").
inline QDate dayOf(const QString &dateTime)
{
    return QDate::fromString(dateTime.left(10), QStringLiteral("yyyy-MM-dd"));
}
