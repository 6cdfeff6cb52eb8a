#include "import/PreviousImagePath.h"
#include <QDir>
#include <QFileInfo>

namespace tessary::import {

QString previousImagePath(const QString& folder, const QString& fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0)))
        return {};
    const QFileInfo images(QDir(folder).filePath(QStringLiteral("images")));
    const QFileInfo file(QDir(images.filePath()).filePath(fileName));
    if (images.isSymLink() || !images.isDir() || file.isSymLink() || !file.isFile())
        return {};
    const QString canonicalImages = images.canonicalFilePath();
    const QString canonicalFile = file.canonicalFilePath();
    if (canonicalImages.isEmpty() || QFileInfo(canonicalFile).path() != canonicalImages)
        return {};
    return canonicalFile;
}

} // namespace tessary::import
