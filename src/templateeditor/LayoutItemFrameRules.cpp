/*
 * Decides what else changes when an item's size does. applyWidth() and applyHeight() store the
 * side typed, then scale the other side of an image or the header and footer of a jobItems
 * element. resetToNaturalSize() instead replaces the whole frame around its old centre. In images
 * a frame that ends off the left or top is moved so that 10 points show.
 */
#include "templateeditor/LayoutItemFrameRules.h"
#include "model/Clamped.h"
#include "model/InvoiceTemplateElement.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include <cmath>

namespace tessary {

namespace {

// Halves away from zero; a derived side stays a side the fields accept.
int64_t derivedSide(double value)
{
    // A result of 0.3 rounds to 0 and is raised to 1, the smallest side.
    return clamped(static_cast<int64_t>(std::llround(value)), LayoutItemFieldInput::sideRange);
}

// At least 10 points of a frame that ends left of or above the page come back onto it.
void keepPieceOnPage(InvoiceTemplateElement& element)
{
    // With x -150 and width 100 the frame ends at -50; x becomes -90, and the frame then ends at
    // 10.
    if (element.x() + element.w() < 0)
        element.setX(10 - element.w());
    if (element.y() + element.h() < 0)
        element.setY(10 - element.h());
}

} // namespace

void LayoutItemFrameRules::applyWidth(InvoiceTemplateElement& element, int64_t width)
{
    // Both old sides are read before setW(), as the ratio depends on them. An image of 200 by 100
    // given width 300 gets height 300 * (100 / 200) = 150.
    const double oldHeight = static_cast<double>(element.h());
    const double oldWidth = static_cast<double>(element.w());
    element.setW(width);
    if (element.type() != InvoiceElementType::image)
        return;
    // A stored width of 0 has no ratio to keep, so the height stays as it is.
    if (oldWidth != 0)
        element.setH(derivedSide(static_cast<double>(width) * (oldHeight / oldWidth)));
    keepPieceOnPage(element);
}

void LayoutItemFrameRules::applyHeight(InvoiceTemplateElement& element, int64_t height)
{
    const double oldWidth = static_cast<double>(element.w());
    const double oldHeight = static_cast<double>(element.h());
    element.setH(height);
    if (element.type() == InvoiceElementType::jobItems) {
        const int64_t spaces = element.headerHeight() + element.footerHeight();
        // Header and footer shrink in proportion when they no longer fit: 40 and 20 in a height of
        // 30 give a scale of 0.5, so 20 and 10. A larger height leaves them alone.
        if (height < spaces && spaces > 0) {
            const double scale = static_cast<double>(height) / static_cast<double>(spaces);
            element.setHeaderHeight(std::llround(static_cast<double>(element.headerHeight()) * scale));
            element.setFooterHeight(std::llround(static_cast<double>(element.footerHeight()) * scale));
        }
        return;
    }
    if (element.type() != InvoiceElementType::image)
        return;
    if (oldHeight != 0)
        element.setW(derivedSide(static_cast<double>(height) * (oldWidth / oldHeight)));
    keepPieceOnPage(element);
}

bool LayoutItemFrameRules::isUsableSize(double width, double height)
{
    // Beyond a billion points no whole number of points is stored safely.
    constexpr double largest = 1e9;
    // NaN fails these comparisons as well, so it counts as unusable.
    return width > 0 && width <= largest && height > 0 && height <= largest;
}

bool LayoutItemFrameRules::resetToNaturalSize(InvoiceTemplateElement& element, double width, double height,
                                              std::optional<QSizeF> page)
{
    // Checked before anything is written: on false the element keeps its frame.
    if (!isUsableSize(width, height))
        return false;
    // Whole points, each half dropped toward zero.
    const int64_t centreX = element.x() + element.w() / 2;
    const int64_t centreY = element.y() + element.h() / 2;
    double x = static_cast<double>(centreX) - width * 0.5;
    double y = static_cast<double>(centreY) - height * 0.5;
    // Without a page size the frame stays centred wherever that puts it. With a page 600 wide, an
    // x of 620 becomes 590, leaving 10 points in view.
    if (page) {
        if (x + width < 0)
            x = 10 - width;
        if (y + height < 0)
            y = 10 - height;
        if (x > page->width())
            x = page->width() - 10;
        if (y > page->height())
            y = page->height() - 10;
    }
    element.setFrame(QRectF(x, y, width, height));
    return true;
}

} // namespace tessary
