#pragma once

#include <QRectF>

class QPainter;

namespace tessary {

class InvoiceTemplateElement;

// The sample table a line-items element shows without an invoice: the template's captions,
// translucent bars where values would stand, a note, subtotals with a section heading and the
// totals, following the template's switches. Parts that cannot reach dirty are left out; a null
// dirty draws everything.
class SampleLineItemsDrawing {
public:
    static void drawSampleJobItems(QPainter& painter, InvoiceTemplateElement& element, const QRectF& dirty = QRectF());
};

} // namespace tessary
