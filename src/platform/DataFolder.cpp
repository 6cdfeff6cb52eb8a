#include "DataFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessary {

namespace {
// The data folder this process has made or made private, so that asking for it again costs no
// file system calls; empty until then.
QString& checkedFolder()
{
    static QString folder;
    return folder;
}

bool liesInside(const QString& path, const QString& folder)
{
    return !folder.isEmpty()
        && QDir::cleanPath(QDir(path).absolutePath()).startsWith(QDir(folder).absolutePath() + u'/');
}
} // namespace

QString DataFolder::path()
{
    QString folder = qEnvironmentVariable(environmentVariable);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share");
        folder += QStringLiteral("/Tessary");
    }
    folder = QDir::cleanPath(folder);
    if (folder != checkedFolder() && ensurePrivateFolder(folder))
        checkedFolder() = folder;
    return folder;
}

QString DataFolder::pathForWriting()
{
    const QString folder = path();
    if (QFileInfo::exists(folder))
        return folder;
    checkedFolder().clear();
    return path();
}

QString DataFolder::subfolder(const QString& name)
{
    const QString folder = path() + u'/' + name;
    ensurePrivateFolder(folder);
    return folder;
}

bool DataFolder::ensurePrivateFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists()) {
        // A data folder removed since it was checked is made private again before anything
        // inside it, as mkpath would make it with the umask's permissions.
        const QString data = checkedFolder();
        if (liesInside(folder, data) && !QFileInfo::exists(data)) {
            checkedFolder().clear();
            if (!ensurePrivateFolder(data))
                return false;
        }
        if (!QDir().mkpath(folder))
            return false;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

QString DataFolder::writeProblem(const QString& folder)
{
    QString existing = QDir::cleanPath(QDir(folder).absolutePath());
    while (!QFileInfo(existing).isDir() && existing != QLatin1String("/"))
        existing = QFileInfo(existing).path();
    // access() answers for this process's user and also sees a read-only mount.
    if (::access(QFile::encodeName(existing).constData(), W_OK | X_OK) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
}

void DataFolder::makePrivateFile(const QString& file)
{
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace tessary
