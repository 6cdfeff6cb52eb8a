#pragma once
#include <QString>
#include <vector>

class QMimeData;

namespace tessary {

// What a drag of outline rows carries: the dragged sections' and job items' ids in row order.
struct OutlineDragPayload {
    enum class Kind { Section, JobItem };
    struct Row {
        Kind kind;
        QString id;
    };
    std::vector<Row> rows;
    bool hasSections() const;
    bool hasJobItems() const;
    // The first id of the kind, as a pasteboard answers for one type.
    QString firstID(Kind kind) const;
    bool isEmpty() const { return rows.empty(); }

    static QMimeData* mimeData(const std::vector<Row>& rows);
    // Only UUID-shaped ids of the two kinds; anything else reads as no rows.
    static OutlineDragPayload read(const QMimeData& data);
};

} // namespace tessary
