/*
 * Opens or creates the lock file and takes an exclusive flock without waiting. The descriptor then
 * belongs to the returned object, whose destructor unlocks and closes it.
 */
#include "platform/FileLock.h"
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tessary {

std::unique_ptr<FileLock> FileLock::tryAcquire(const QString& path, QString* error)
{
    const QByteArray encoded = QFile::encodeName(path);
    // O_NOFOLLOW: a link planted in place of the lock file is refused, not followed.
    const int descriptor = ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        if (error)
            *error = QStringLiteral("cannot open the lock file %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    int result;
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK; only a call interrupted
    // by a signal is repeated.
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved before close, which may change errno, since the message is chosen by it.
        const int lockError = errno;
        ::close(descriptor);
        if (error) {
            *error = lockError == EWOULDBLOCK
                ? QStringLiteral("%1 is held by another process").arg(path)
                : QStringLiteral("cannot lock %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(lockError)));
        }
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<FileLock>(new FileLock(path, descriptor));
}

FileLock::~FileLock()
{
    ::flock(m_descriptor, LOCK_UN);
    ::close(m_descriptor);
}

} // namespace tessary
