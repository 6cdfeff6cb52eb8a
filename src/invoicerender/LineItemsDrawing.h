#pragma once
#include "model/AttributedText.h"
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace tessary {

class InvoiceMetrics;
class InvoiceTemplateElement;

// The table of a page's invoice lines inside the template's line-items element: the description
// on the left, the shown columns right-aligned after it, each followed by a 10-point gap.
class LineItemsDrawing {
public:
    // Clipped to the element's frame. Without metrics (a template shown without an invoice) the
    // sample table, of which only what can reach dirty is drawn (all of it when dirty is null).
    static void drawJobItems(QPainter& painter, InvoiceTemplateElement& element, const InvoiceMetrics* metrics,
                             int64_t pageNumber, const QRectF& dirty = QRectF());
    // Lays the text into the rectangle's size, or takes it as laid out before, and draws it at its origin.
    static void drawString(QPainter& painter, const QString& text, const TextAttributes& style, const QRectF& rect);

private:
    static void drawInvoiceLines(QPainter& painter, InvoiceTemplateElement& element, const InvoiceMetrics& metrics,
                                 int64_t pageNumber);
};

} // namespace tessary
