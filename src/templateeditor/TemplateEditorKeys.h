#pragma once
#include <QString>

namespace tessary {

// The canvas's confirmation before the Delete key removes a layout item.
inline QString deleteElementMessageText(const QString& typeName)
{
    return QStringLiteral("Delete \"%1 element\"?").arg(typeName);
}
inline QString deleteElementInformativeText(const QString& name)
{
    return QStringLiteral("Are you sure you want to delete the invoice template element\"%1\"?").arg(name);
}
inline const QString kDeleteButtonTitle = QStringLiteral("Delete");
inline const QString kCancelButtonTitle = QStringLiteral("Cancel");
inline const QString kDeleteMenuTitle = QStringLiteral("Delete");

} // namespace tessary
