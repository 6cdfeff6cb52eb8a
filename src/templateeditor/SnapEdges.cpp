/*
 * Gathers the lines of a page's items into two sorted sets and finds the line nearest to a dragged
 * point, x against the vertical set and y against the horizontal one. collect has to run first:
 * until then both sets are absent, include adds nothing and snapping gives none.
 */
#include "templateeditor/SnapEdges.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <cmath>

namespace tessary {

namespace {
// Centre lines only for items this large.
constexpr int64_t centreLineMinimum = 7;

void insertEdges(SnapEdges::Positions& positions, int64_t origin, int64_t length, int64_t page)
{
    if (origin >= 0)
        positions.insert(origin);
    const int64_t end = origin + length;
    if (end >= 0 && end <= page)
        positions.insert(end);
    // Origin 10 and length 7 on a large enough page give 10, 17 and, by integer division, 13. An
    // item hanging over either end of the page gets no centre line.
    if (origin >= 0 && end <= page && length >= centreLineMinimum)
        positions.insert(origin + length / 2);
}
} // namespace

void SnapEdges::collect(const InvoiceTemplate* invoiceTemplate, const InvoiceTemplateElement* excluded, QSizeF page)
{
    // Old positions are dropped even without a usable template, which leaves the sets present but
    // empty.
    m_vertical.emplace();
    m_horizontal.emplace();
    if (!invoiceTemplate || invoiceTemplate->isInvalidated())
        return;
    for (const auto& element : invoiceTemplate->elements())
        if (element.get() != excluded && !element->isInvalidated())
            include(*element, page);
}

void SnapEdges::include(const InvoiceTemplateElement& element, QSizeF page)
{
    if (!m_vertical || !m_horizontal)
        return;
    insertEdges(*m_vertical, element.x(), element.w(), static_cast<int64_t>(page.width()));
    insertEdges(*m_horizontal, element.y(), element.h(), static_cast<int64_t>(page.height()));
}

int64_t SnapEdges::snapCoordinate(int64_t c, const std::optional<Positions>& positions)
{
    if (!positions || c < 0)
        return none;
    const auto above = positions->lower_bound(c);
    if (above != positions->end() && *above == c)
        return c;
    int64_t result = none;
    const bool hasBelow = above != positions->begin();
    const int64_t below = hasBelow ? *std::prev(above) : 0;
    if (hasBelow && c - below <= 2)
        result = below;
    // The line above must be strictly nearer to win: with lines at 10 and 14, 12 gives 10, while
    // 13 gives 14, as 10 is then 3 away.
    if (above != positions->end() && *above - c <= 2 && (!hasBelow || *above - c < c - below))
        result = *above;
    return result;
}

QPointF SnapEdges::snapPoint(QPointF point) const
{
    if (!m_vertical || !m_horizontal)
        return QPointF(none, none);
    const auto x = snapCoordinate(static_cast<int64_t>(std::round(point.x())), m_vertical);
    const auto y = snapCoordinate(static_cast<int64_t>(std::round(point.y())), m_horizontal);
    return QPointF(static_cast<double>(x), static_cast<double>(y));
}

} // namespace tessary
