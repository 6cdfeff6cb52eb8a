/*
 * Turns a name and extension into a Qt resource path, refusing slashes and returning empty for
 * absent files.
 */
#include "resources/Resources.h"
#include <QFile>

namespace tessary {

QString Resources::url(const QString& name, const QString& extension)
{
    if (name.isEmpty() || name.contains(u'/') || extension.contains(u'/'))
        return {};
    const QString path = QStringLiteral(":/tessary/") + name + u'.' + extension;
    return QFile::exists(path) ? path : QString();
}

} // namespace tessary
