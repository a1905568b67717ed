#pragma once

#include "c_rest.h"
#include "waitlimits.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// Signs that the program has finished with what was under way, for checks
// that something did NOT happen: such a check is sound only once the late
// reply or the due timer has actually come and been handled, however slow
// the machine.

// Requests of `manager` whose reply has not come yet, or has come and not
// been handled: the client handles a reply in a call it posts when the
// reply has come.
inline int repliesAwaited(const QNetworkAccessManager *manager)
{
    if (const auto *rest = qobject_cast<const c_rest *>(manager->parent()))
        return rest->repliesUnhandled();
    int awaited = 0;
    const auto replies = manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies)
        if (!reply->isFinished())
            ++awaited;
    return awaited;
}

// Runs the event loop until every request of `manager` has had its reply
// and the reply was handled (a request sent meanwhile is waited for too).
// False on time-out, which only a hung reply gives: the client ends a
// transfer at its deadline.
inline bool allReplied(const QNetworkAccessManager *manager, int timeoutMs = TransferWaitMs)
{
    QCoreApplication::processEvents();      // what is already due goes out first
    return QTest::qWaitFor([manager] { return repliesAwaited(manager) == 0; }, timeoutMs);
}

// Runs the event loop until a timer of `ms` started now has fired. Timers
// of this thread fire in the order they fall due, so every timer of the
// program that falls due within `ms` from now (a watch, a resend, a delayed
// step) has fired and been handled before this returns, on any machine.
inline bool timersDueWithin(int ms)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&marker, &QTimer::timeout);
    marker.start(ms);
    return fired.wait(ms + 60000);
}
