#pragma once

// Small helpers shared by the benchmark programs.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <unistd.h>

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
