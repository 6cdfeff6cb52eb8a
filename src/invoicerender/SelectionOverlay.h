#pragma once
#include <QColor>
#include <QRectF>
#include <QString>
#include <cstdint>

class QPainter;

namespace tessary {

class InvoiceTemplateElement;

// The template editor's overlay over the selected layout item: its frame, a badge with its name,
// its resize handles and, for the line-items item, the marks and badges of the space kept free
// on the first and last page.
class SelectionOverlay {
public:
    enum HandleKind : int { topLeft = 0, topRight = 1, bottomLeft = 2, bottomRight = 3, headerSpace = 8, footerSpace = 9 };

    // A capsule as wide as its text (measured unrounded as textWidth) and its margins, 16 at least.
    static double badgeWidth(double textWidth);
    static QRectF nameBadgeRect(const InvoiceTemplateElement& element);
    static QRectF resizeHandleRect(const InvoiceTemplateElement& element, int kind);
    static void drawResizeHandle(QPainter& painter, const InvoiceTemplateElement& element, int kind, const QRectF& dirty);
    // A one-pixel outline of the colour just outside the frame, as a stroke of the frame grown by
    // half a pixel draws it.
    static void drawOutline(QPainter& painter, const QRectF& frame, const QColor& color);
    static void drawPageSpaceBadges(QPainter& painter, const InvoiceTemplateElement& element, const QRectF& dirty);
    // The name badge stays between minLabelX and maxLabelX, which the element keeps for its
    // later hit tests.
    static void drawSelection(QPainter& painter, InvoiceTemplateElement& element, const QRectF& dirty,
                              int64_t minLabelX, int64_t maxLabelX);
};

} // namespace tessary
