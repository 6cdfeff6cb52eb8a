#pragma once
#include <QPointF>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <set>

namespace tessary {

class InvoiceTemplate;
class InvoiceTemplateElement;

// The whole-point positions that dragged edges snap to: the left, right and centre lines of the
// other items (vertical) and their top, bottom and centre lines (horizontal). Absent until first
// gathered; never negative.
class SnapEdges {
public:
    using Positions = std::set<int64_t>;
    static constexpr int64_t none = -1;

    // Refills both sets from the template's items other than the excluded one, on a page of
    // that size.
    void collect(const InvoiceTemplate* invoiceTemplate, const InvoiceTemplateElement* excluded, QSizeF page);
    // Adds the lines of the item the sets were gathered without, on a page of that size.
    void include(const InvoiceTemplateElement& element, QSizeF page);
    // Sets given as they are, for measuring the snapping alone.
    static SnapEdges fromPositions(Positions vertical, Positions horizontal)
    {
        SnapEdges edges;
        edges.m_vertical = std::move(vertical);
        edges.m_horizontal = std::move(horizontal);
        return edges;
    }
    const std::optional<Positions>& verticalEdges() const { return m_vertical; }
    const std::optional<Positions>& horizontalEdges() const { return m_horizontal; }

    // The position of the set nearest to c and at most 2 points away (the lower one on a tie),
    // else none.
    static int64_t snapCoordinate(int64_t c, const std::optional<Positions>& positions);
    // Each coordinate rounded, then snapped against its set; (none, none) before the first gathering.
    QPointF snapPoint(QPointF point) const;

private:
    std::optional<Positions> m_vertical;
    std::optional<Positions> m_horizontal;
};

} // namespace tessary
