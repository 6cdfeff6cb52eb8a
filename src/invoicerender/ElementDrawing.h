#pragma once
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <map>
#include <memory>

class QPainter;

namespace tessary {

class DecodedPicture;
class Invoice;
class InvoiceTemplateElement;
class PreparedTextCache;

// Pictures already drawn on screen: a layout item's under its id, the background under its
// record's id.
using ImageCache = std::map<QString, QImage>;

// How a layout item draws itself on a page, in page points with the origin at the top left.
class ElementDrawing {
public:
    // Screen drawing keeps scaled copies; PDF and printing draw pictures at full resolution.
    static bool isPrinting(const QPainter& painter);

    // With a live invoice, the text with its tokens' values; without, the tokens as placeholders.
    // The layout is kept in texts for the next paint.
    static void drawText(QPainter& painter, InvoiceTemplateElement& element, const std::shared_ptr<Invoice>& invoice,
                         int64_t pageNumber, int64_t totalPages, PreparedTextCache& texts);
    static QPainterPath shapePath(const InvoiceTemplateElement& element, double inset);
    static void drawShape(QPainter& painter, const InvoiceTemplateElement& element);
    // A picture handed over as decoded is used, and let go, instead of reading its file again.
    static void drawImage(QPainter& painter, const InvoiceTemplateElement& element,
                          const std::shared_ptr<Invoice>& invoice, ImageCache& imageCache,
                          DecodedPicture* handed = nullptr);
    // The whole image as large as fits, centred, at its nominal size's proportions.
    static void drawAspectFit(QPainter& painter, const QImage& image, QSizeF nominalSize, const QRectF& rect);
    // The frame grown by half the item's outline, on which drawing is tested against a dirty area.
    static QRectF drawingFrame(const InvoiceTemplateElement& element);
};

} // namespace tessary
