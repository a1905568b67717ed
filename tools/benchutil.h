#pragma once

// Small helpers shared by the benchmark programs.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>
#include <ctime>
#include <malloc.h>
#include <unistd.h>

// The offscreen platform unless the caller chose one; before the
// application object is made.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A message handler that writes nothing: the program writes no
// diagnostics without a log switch.
inline void dropMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

// Resident set size of this process in bytes, from /proc/self/statm
// (second field, in pages); -1 when it cannot be read.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    if (fields.size() < 2)
        return -1;
    return fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// CPU time this process has used, all threads, in milliseconds: on a
// machine others share, a steadier measure than the time passed.
inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Bytes the allocator has handed out and not had back (glibc): the heap a
// piece of work keeps, whatever the resident size shows.
inline size_t heapInUse()
{
    return mallinfo2().uordblks;
}
