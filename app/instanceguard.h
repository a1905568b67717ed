#pragma once

#include <QObject>
#include <QString>

class QSharedMemory;

// Keeps a named shared-memory segment for as long as this process runs, so
// that a second process with the same key can tell that one runs already.
//
// On Unix a segment outlives a process that crashed. Beside the segment the
// guard therefore holds an advisory lock on a file named after the key in
// the temporary directory; the kernel drops that lock when the process ends
// in any way. A segment that exists while nobody holds the lock was left by
// a crashed process and is taken over.
class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    explicit InstanceGuard(const QString &key, QObject *parent = nullptr);
    ~InstanceGuard() override;

    // True when this process now holds the segment; false when another
    // process holds it or it cannot be created.
    bool lock();

    // The advisory lock file of a key.
    static QString lockFilePath(const QString &key);

private:
    enum class FileLock { Held, Busy, Unavailable };
    FileLock takeFileLock();
    void releaseFileLock();

    QSharedMemory *m_segment;
    QString m_key;
    int m_lockFd = -1;
    bool m_locked = false;
};
