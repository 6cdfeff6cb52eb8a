#include "DataFolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace tessary {

QString DataFolder::path()
{
    QString folder = qEnvironmentVariable(environmentVariable);
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (folder.isEmpty())
            folder = QDir::homePath() + QStringLiteral("/.local/share");
        folder += QStringLiteral("/Tessary");
    }
    ensurePrivateFolder(folder);
    return QDir::cleanPath(folder);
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
    if (!dir.exists() && !QDir().mkpath(folder))
        return false;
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
