/*
 * Stores dropped pictures as files in a Drops folder that only the user can enter, and deletes
 * them again. Saving and removing both go through open(), which makes the folder if needed, checks
 * its owner and permissions and hands back a descriptor. Files are then created or unlinked
 * relative to that descriptor, so replacing the folder's path in the meantime does not redirect
 * them.
 */
#include "templateeditor/DropsFolder.h"
#include "platform/DataFolder.h"
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessary {

namespace {
QString reason(const char* what)
{
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// A slash or a dot entry could lead out of the folder, and a null character would cut the name
// short once it is a C string.
bool isOneComponent(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/')
           && !name.contains(QChar(0));
}

// Owns a descriptor and closes it at the end of the scope. It may hold a negative one from a
// failed open; copying is barred because two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

QString dropsIn(const QString& dataFolder) { return dataFolder + QStringLiteral("/Drops"); }
} // namespace

QString DropsFolder::path()
{
    return dropsIn(DataFolder::path());
}

// On success the caller owns the descriptor and must close it; on failure the result is -1.
int DropsFolder::open(QString* error)
{
    const QByteArray folder = QFile::encodeName(dropsIn(DataFolder::pathForWriting()));
    // An existing entry is accepted here because the checks below judge it.
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = reason("Cannot make the Drops folder");
        return -1;
    }
    // O_NOFOLLOW: a link planted in its place is refused, not followed.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (error)
            *error = reason("The Drops folder is no folder of its own");
        return -1;
    }
    // Asks about the folder actually opened, not whatever its path names by now.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        if (error)
            *error = QStringLiteral("The Drops folder belongs to another user");
        return -1;
    }
    // Any bit for group or others counts: 0755 is tightened to 0700.
    if ((status.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        ::close(fd);
        if (error)
            *error = reason("Cannot make the Drops folder private");
        return -1;
    }
    return fd;
}

std::optional<QString> DropsFolder::save(const QString& name, const QByteArray& bytes, QString* error)
{
    if (!isOneComponent(name)) {
        if (error)
            *error = QStringLiteral("Not a file name: ") + name;
        return std::nullopt;
    }
    const Descriptor folder(open(error));
    if (folder.get() < 0)
        return std::nullopt;
    // O_EXCL makes a name already in use fail, so an existing file is not overwritten.
    const Descriptor file(::openat(folder.get(), QFile::encodeName(name).constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.get() < 0) {
        if (error)
            *error = reason("Cannot save the dropped picture");
        return std::nullopt;
    }
    qsizetype written = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    while (written < bytes.size()) {
        const ssize_t n = ::write(file.get(), bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The message is built before unlinkat, which could change errno; the partial file is
            // then removed.
            if (error)
                *error = reason("Cannot save the dropped picture");
            ::unlinkat(folder.get(), QFile::encodeName(name).constData(), 0);
            return std::nullopt;
        }
        written += n;
    }
    return path() + u'/' + name;
}

void DropsFolder::remove(const QString& file)
{
    const QFileInfo info(file);
    // Files outside the folder are ignored silently; the comparison is on the path's text.
    if (info.path() != path() || !isOneComponent(info.fileName()))
        return;
    const Descriptor folder(open(nullptr));
    if (folder.get() >= 0)
        ::unlinkat(folder.get(), QFile::encodeName(info.fileName()).constData(), 0);
}

} // namespace tessary
