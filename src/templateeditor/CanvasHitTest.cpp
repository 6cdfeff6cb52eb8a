/*
 * Finds which items of an invoice template lie under a point, and which of them a click should
 * pick. hits gathers the live, visible items front to back, testing each against hitArea;
 * elementAt takes the first of them. ClickCycle calls hits on each click and keeps the ids already
 * handed out at that spot, so stacked items come up in turn.
 */
#include "templateeditor/CanvasHitTest.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <cmath>

namespace tessary {

bool CanvasHitTest::contains(const QRectF& rect, QPointF point)
{
    return rect.left() <= point.x() && point.x() < rect.right() && rect.top() <= point.y() && point.y() < rect.bottom();
}

QRectF CanvasHitTest::hitArea(const InvoiceTemplateElement& element)
{
    // Rounded to whole units, halves upwards: a line width of 3 grows each side by 2, a width of 1
    // by 1.
    const double grow = std::round(element.effectiveLineWidth() / 2);
    return element.frame().adjusted(-grow, -grow, grow, grow);
}

CanvasHitTest::CanvasHitTest(const InvoiceTemplate* invoiceTemplate, int64_t pageNumber, int64_t totalPages)
    : m_template(invoiceTemplate), m_pageNumber(pageNumber), m_totalPages(totalPages)
{
}

std::vector<std::shared_ptr<InvoiceTemplateElement>> CanvasHitTest::hits(QPointF point) const
{
    std::vector<std::shared_ptr<InvoiceTemplateElement>> found;
    if (!m_template || m_template->isInvalidated())
        return found;
    const auto jobItems = aliveOrNone(m_template->jobItemsElement());
    if (jobItems && contains(hitArea(*jobItems), point))
        found.push_back(jobItems);
    const auto elements = m_template->elements().toVector();
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) {
        // The job items element was tested above without regard to its page, so it is passed over
        // here or it could be found twice.
        if ((*element)->isInvalidated() || *element == jobItems || !(*element)->isVisible(m_pageNumber, m_totalPages))
            continue;
        if (contains(hitArea(**element), point))
            found.push_back(*element);
    }
    return found;
}

std::shared_ptr<InvoiceTemplateElement> CanvasHitTest::elementAt(QPointF point) const
{
    const auto found = hits(point);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<InvoiceTemplateElement> ClickCycle::elementForClick(const CanvasHitTest& hitTest, QPointF point)
{
    // Exactly the same spot: QPointF's own comparison is fuzzy.
    if (point.x() != m_lastClickedPoint.x() || point.y() != m_lastClickedPoint.y()) {
        m_lastClickedPoint = point;
        m_clickedItemIDs.clear();
    }
    const auto found = hitTest.hits(point);
    if (found.empty())
        return nullptr;
    for (const auto& element : found)
        if (!m_clickedItemIDs.contains(element->id())) {
            m_clickedItemIDs << element->id();
            return element;
        }
    // All items here have had their turn. With A in front of B the clicks give A, B, A, B: the
    // list restarts holding A, so the next click goes on to B.
    m_clickedItemIDs = QStringList{found.front()->id()};
    return found.front();
}

} // namespace tessary
