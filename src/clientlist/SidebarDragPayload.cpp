#include "clientlist/SidebarDragPayload.h"
#include "platform/Uuid.h"
#include <QMimeData>

namespace tessary {

std::optional<QString> SidebarDragPayload::idOf(const QMimeData& data, QLatin1StringView type)
{
    const QString format(type);
    if (!data.hasFormat(format))
        return std::nullopt;
    const QByteArray bytes = data.data(format);
    if (bytes.size() != 36)
        return std::nullopt;
    const QString id = QString::fromUtf8(bytes);
    return isCanonicalUuid(id) ? std::optional<QString>(id) : std::nullopt;
}

} // namespace tessary
