#include "instanceguard.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSharedMemory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

InstanceGuard::InstanceGuard(const QString &key, QObject *parent)
    : QObject(parent), m_segment(new QSharedMemory(key, this)), m_key(key)
{
}

InstanceGuard::~InstanceGuard()
{
    if (m_segment->isAttached())
        m_segment->detach();
    releaseFileLock();
}

QString InstanceGuard::lockFilePath(const QString &key)
{
    return QDir::tempPath() + QLatin1Char('/') + key + QLatin1String(".lock");
}

InstanceGuard::FileLock InstanceGuard::takeFileLock()
{
#ifdef Q_OS_UNIX
    if (m_lockFd >= 0)
        return FileLock::Held;
    const QByteArray path = QFile::encodeName(lockFilePath(m_key));
    // Read-only is enough for flock; O_NOFOLLOW keeps a planted link from
    // redirecting the open.
    const int fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        qWarning() << "InstanceGuard::takeFileLock: cannot open" << path << "errno" << errno;
        return FileLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return FileLock::Busy;
        qWarning() << "InstanceGuard::takeFileLock: cannot lock" << path << "errno" << error;
        return FileLock::Unavailable;
    }
    m_lockFd = fd;
    return FileLock::Held;
#else
    // Elsewhere the segment goes away with the last process that has it.
    return FileLock::Unavailable;
#endif
}

void InstanceGuard::releaseFileLock()
{
#ifdef Q_OS_UNIX
    if (m_lockFd >= 0) {
        // The file stays: removing it could let two processes lock two
        // different files of the same name.
        ::close(m_lockFd);
        m_lockFd = -1;
    }
#endif
}

bool InstanceGuard::lock()
{
    if (m_locked)
        return true;

    const FileLock fileLock = takeFileLock();
    if (fileLock == FileLock::Busy)
        return false;

    if (m_segment->attach(QSharedMemory::ReadOnly)) {
        // Detaching the last attachment removes a segment on Unix.
        m_segment->detach();
        if (fileLock != FileLock::Held) {
            // Nothing tells whether its owner still runs: another instance.
            return false;
        }
        qWarning() << "InstanceGuard::lock: taking over the segment of an instance that ended"
                   << "key" << m_key;
    }

    if (m_segment->create(1, QSharedMemory::ReadWrite)) {
        m_locked = true;
    } else if (fileLock == FileLock::Held && m_segment->error() == QSharedMemory::AlreadyExists) {
        // The stale segment is still attached elsewhere (or this platform
        // keeps it): nobody holds the lock, so keep it as ours.
        m_locked = m_segment->attach(QSharedMemory::ReadWrite);
    }

    if (!m_locked)
        releaseFileLock();
    return m_locked;
}
