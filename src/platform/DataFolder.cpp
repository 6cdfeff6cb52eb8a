#include "DataFolder.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>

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

void DataFolder::makePrivateFile(const QString& file)
{
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace tessary
