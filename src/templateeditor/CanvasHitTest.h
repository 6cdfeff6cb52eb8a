#pragma once
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessary {

class InvoiceTemplate;
class InvoiceTemplateElement;

// Which layout items lie under a point of the page: the line-items item first, whatever its
// page, then the items of the page from the front to the back.
class CanvasHitTest {
public:
    // Half-open: the left and top edges belong to the rectangle, the right and bottom ones not.
    static bool contains(const QRectF& rect, QPointF point);
    // The frame grown by half the item's drawn line width.
    static QRectF hitArea(const InvoiceTemplateElement& element);

    CanvasHitTest(const InvoiceTemplate* invoiceTemplate, int64_t pageNumber, int64_t totalPages);
    // Every item whose hit area holds the point, in the order above.
    std::vector<std::shared_ptr<InvoiceTemplateElement>> hits(QPointF point) const;
    std::shared_ptr<InvoiceTemplateElement> elementAt(QPointF point) const;

private:
    const InvoiceTemplate* m_template;
    int64_t m_pageNumber;
    int64_t m_totalPages;
};

// Repeated clicks at one spot pick the stacked items there one after the other, from the front
// to the back, then the front one again.
class ClickCycle {
public:
    static constexpr QPointF nowhere{-1, -1};

    std::shared_ptr<InvoiceTemplateElement> elementForClick(const CanvasHitTest& hitTest, QPointF point);
    QPointF lastClickedPoint() const { return m_lastClickedPoint; }
    void setLastClickedPoint(QPointF point) { m_lastClickedPoint = point; }

private:
    QPointF m_lastClickedPoint = nowhere;
    QStringList m_clickedItemIDs;
};

} // namespace tessary
