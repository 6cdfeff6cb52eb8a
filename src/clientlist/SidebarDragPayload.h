#pragma once
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class QMimeData;

namespace tessary {

// Reads and writes the ids dragged sidebar rows and job-items entries carry: each type holds
// the first dragged row's id of its kind, and the row list holds every dragged row in order.
class SidebarDragPayload {
public:
    // A row list longer than this is not read at all.
    static constexpr qsizetype maxListBytes = 1024 * 1024;

    using Row = std::pair<QLatin1StringView, QString>;
    // Each row is a type and an id.
    static QMimeData* mimeData(const std::vector<Row>& rows);

    // None when the type is missing or its bytes are not a canonical UUID in UTF-8.
    static std::optional<QString> idOf(const QMimeData& data, QLatin1StringView type);
    // Every dragged id of the type in drag order: from the row list when the drag has one, else
    // the type's one id. Only canonical UUIDs; a list over the size cap reads as none.
    static QStringList idsOf(const QMimeData& data, QLatin1StringView type);
};

} // namespace tessary
