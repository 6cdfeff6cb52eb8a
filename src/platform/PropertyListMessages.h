#pragma once
#include <QString>

namespace tessary::plist {

// Why a property list is refused, the same words for its binary and XML forms.
inline QString damagedMessage() { return QStringLiteral("The property list is damaged."); }
inline QString tooDeepMessage(int maxDepth)
{
    return QStringLiteral("The property list is nested deeper than %1 levels.").arg(maxDepth);
}
inline QString tooLargeMessage(qint64 maxNodes)
{
    return QStringLiteral("The property list holds more than %1 values.").arg(maxNodes);
}
inline QString tooManyBytesMessage(quint64 maxBytes)
{
    return QStringLiteral("The property list expands to more than %1 bytes.").arg(maxBytes);
}

} // namespace tessary::plist
