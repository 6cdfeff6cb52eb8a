/*
 * Replaces a file by writing the bytes to a hidden temporary sibling, flushing that and renaming
 * it over the target. A failure at any step up to the rename returns false and leaves the target
 * untouched. After the rename the result is true, even if flushing the folder fails.
 */
#include "platform/DurableFile.h"
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {
// What the umask leaves of read and write for everyone; read without changing it for good.
mode_t userFilePermissions()
{
    // The umask can only be read by setting it, hence two calls; 0077 keeps group and others out
    // of files another thread creates in between.
    const mode_t mask = ::umask(0077);
    ::umask(mask);
    // A umask of 0022 turns 0666 into 0644.
    return (S_IRUSR | S_IWUSR | S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH) & ~mask;
}
} // namespace

bool DurableFile::write(const QString& path, const QByteArray& bytes, QString* error, Mode mode)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // A rename cannot cross file systems, so the temporary file sits beside the target. mkostemp
    // fills in the X's in place, so this buffer then holds the real name that unlink and rename
    // use.
    QByteArray temporary = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const auto fail = [error](const char* step) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(step), qt_error_string(errno));
        return false;
    };

    const int file = mkostemp(temporary.data(), O_CLOEXEC);
    if (file < 0)
        return fail("cannot create a temporary file");
    const auto discard = [&](const char* step) {
        // Reports first, because close and unlink may change errno.
        fail(step);
        ::close(file);
        ::unlink(temporary.constData());
        return false;
    };
    const mode_t permissions = mode == Mode::userFile ? userFilePermissions() : mode_t(S_IRUSR | S_IWUSR);
    if (::fchmod(file, permissions) != 0)
        return discard("cannot set the temporary file's permissions");
    // A write may take fewer bytes than asked, so each pass resumes at done; empty input skips the
    // loop and yields an empty file.
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t count = ::write(file, bytes.constData() + done, size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return discard("cannot write the temporary file");
        done += count;
    }
    if (::fsync(file) != 0)
        return discard("cannot flush the temporary file");
    if (::close(file) != 0) {
        // Not discard, which would close the descriptor a second time.
        fail("cannot close the temporary file");
        ::unlink(temporary.constData());
        return false;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        fail("cannot replace the file");
        ::unlink(temporary.constData());
        return false;
    }
    // The new file is in place; a folder that cannot be flushed only leaves its name less durable.
    const int directory = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0 || ::fsync(directory) != 0)
        qWarning("Tessary could not flush the folder of %s: %s", target.constData(), qPrintable(qt_error_string(errno)));
    if (directory >= 0)
        ::close(directory);
    return true;
}

} // namespace tessary
