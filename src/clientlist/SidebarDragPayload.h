#pragma once
#include <QLatin1StringView>
#include <QString>
#include <optional>

class QMimeData;

namespace tessary {

// Reads the id a dragged sidebar row or job-items entry carries under its type.
class SidebarDragPayload {
public:
    // None when the type is missing or its bytes are not a canonical UUID in UTF-8.
    static std::optional<QString> idOf(const QMimeData& data, QLatin1StringView type);
};

} // namespace tessary
