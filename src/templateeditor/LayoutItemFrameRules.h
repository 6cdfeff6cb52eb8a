#pragma once
#include <QSizeF>
#include <cstdint>
#include <optional>

namespace tessary {

class InvoiceTemplateElement;

// How a typed width or height and an image's natural size change a layout item's frame. Each
// runs inside the caller's write.
class LayoutItemFrameRules {
public:
    // The new width; an image keeps its aspect ratio (unless its old width is 0, which leaves its
    // height) and keeps a piece of itself on the page.
    static void applyWidth(InvoiceTemplateElement& element, int64_t width);
    // The new height; an image keeps its aspect ratio the same way, and the line-items element
    // shrinks its header and footer spaces in proportion when they no longer fit.
    static void applyHeight(InvoiceTemplateElement& element, int64_t height);
    // A natural size a frame can take: positive and finite.
    static bool isUsableSize(double width, double height);
    // The image's natural size about the old centre, pulled back onto the page when the new frame
    // would lie outside it. False, with nothing changed, for a size that is not usable.
    static bool resetToNaturalSize(InvoiceTemplateElement& element, double width, double height,
                                   std::optional<QSizeF> page);
};

} // namespace tessary
