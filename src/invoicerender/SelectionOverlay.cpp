/*
 * Paints the marks of a selected template element: outline, name badge, resize handles and, for
 * line items, the lines and badges of the header and footer spaces. drawSelection runs the other
 * steps in painting order, so the handles lie over the badges. nameBadgeRect and resizeHandleRect
 * give the places without painting, and the badge's sideways limits travel on the element itself.
 * Text widths and laid-out badge texts are kept between paints and dropped when the badge font
 * changes. A null dirty rectangle intersects nothing, so nothing is drawn for one.
 */
#include "invoicerender/SelectionOverlay.h"
#include "controls/PixelFrame.h"
#include "invoicerender/ExactCopy.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/ResizeHandleLook.h"
#include "invoicerender/RoundedFill.h"
#include "invoicerender/TextBox.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>
#include <memory>

namespace tessary {

namespace {
constexpr double badgeHeight = 16;
constexpr double handleSize = 10;
const QString headerSpaceText = QStringLiteral("First Page Header Space");
const QString footerSpaceText = QStringLiteral("Last Page Footer Space");

const QColor selectionColor = QColor::fromRgbF(0, 0, 0, 0.4f);
const QColor nameBadgeFill = QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.9f);
const QColor spaceBadgeFill = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.8f);

QFont badgeFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(true);
    font.setPointSizeF(11);
    return font;
}

double textWidthOf(const QString& text)
{
    // Every paint and every redraw area asks for the badge's width; laying its name out each
    // time cost more than drawing the selection.
    static QFont measuredFont;
    static QHash<QString, double> widths;
    const QFont font = badgeFont();
    // A width holds only for the font it was measured with, so a changed system font empties the
    // table, as does growth past 4096 texts.
    if (font != measuredFont || widths.size() > 4096) {
        widths.clear();
        measuredFont = font;
    }
    if (const auto found = widths.constFind(text); found != widths.constEnd())
        return *found;
    TextAttributes style;
    style.font = font;
    return *widths.insert(text, TextBox(text, style, QSizeF(1e6, std::numeric_limits<double>::max())).usedWidth());
}

double textHeightOf(const QString& text)
{
    return static_cast<double>(InvoiceText::height(text, badgeFont(), 1e6));
}

// A badge's text as it shows in a badge of that text width, the last line that shows ending
// in an ellipsis when the text is longer. The selected item's badges are drawn on every paint,
// the same few texts, so they are elided and laid out once per badge font.
const TextBox& laidBadgeText(const QString& text, double width)
{
    // Found again by the full text and the width, not by the elided text. The box sits behind a
    // pointer so that it stays in place when the list grows. Clearing the list still destroys it,
    // so a returned reference must be used before the next text is asked for.
    struct Laid {
        QString text;
        double width;
        std::unique_ptr<TextBox> box;
    };
    // Kept for the program's life, so that no font outlives the application.
    static auto* const laidFont = new QFont;
    static auto* const laid = new std::vector<Laid>;
    const QFont font = badgeFont();
    if (font != *laidFont || laid->size() >= 16) {
        laid->clear();
        *laidFont = font;
    }
    for (const Laid& entry : *laid)
        if (entry.width == width && entry.text == text)
            return *entry.box;
    TextAttributes style;
    style.font = font;
    style.foregroundColor = Qt::white;
    const QFontMetricsF metrics(InvoiceText::referenceFont(style.font), &InvoiceText::referenceDevice());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    laid->push_back(Laid{text, width, std::make_unique<TextBox>(shown, style, QSizeF(width, badgeHeight))});
    return *laid->back().box;
}

// The radius of 8 is half the badge's height, which makes its ends round. The text starts 6 points
// in and gets the width less 10: a text 40.3 wide makes a badge of 41 + 12 = 53 and has 43 points
// to stand in.
void drawBadge(QPainter& painter, const QRectF& rect, const QColor& fill, const QString& text)
{
    fillRoundedRect(painter, rect, 8, fill);
    const QRectF textRect(rect.x() + 6, rect.y() + 1, rect.width() - 10, badgeHeight);
    laidBadgeText(text, textRect.width()).draw(painter, textRect.topLeft());
}

bool isLineItems(const InvoiceTemplateElement& element)
{
    return element.type() == InvoiceElementType::jobItems;
}

bool onWholePixels(const QRectF& rect)
{
    return std::floor(rect.x()) == rect.x() && std::floor(rect.y()) == rect.y()
           && std::floor(rect.width()) == rect.width() && std::floor(rect.height()) == rect.height();
}
} // namespace

double SelectionOverlay::badgeWidth(double textWidth)
{
    // An empty text would give 12; the least width of 16 equals the height and makes a circle.
    return std::max(16.0, std::floor(std::ceil(textWidth) + 12));
}

QRectF SelectionOverlay::nameBadgeRect(const InvoiceTemplateElement& element)
{
    const double width = badgeWidth(textWidthOf(element.name()));
    // The badge starts at the element's left edge, moved to stay a point inside the label limits.
    // The right limit is applied last and wins: with limits of 0 and 100 and a badge 120 wide, x
    // is 100 - 1 - 120 = -21.
    const double lowest = static_cast<double>(element.minLabelX()) + 1;
    const double highest = static_cast<double>(element.maxLabelX()) - 1 - width;
    const double x = std::min(std::max(static_cast<double>(element.x()), lowest), highest);
    const double above = static_cast<double>(element.y()) - 23;
    // The badge ends 7 points above the element. With the element at y 23 or less it would start
    // at or above 0, so it goes 6 points below the element instead.
    const double y = above > 0 ? above : static_cast<double>(element.y() + element.h()) + 6;
    return QRectF(x, y, width, badgeHeight);
}

// Unsmoothed on whole device pixels, around a frame of some size and inside the device, fills
// give the stroke's pixels at less cost.
void SelectionOverlay::drawOutline(QPainter& painter, const QRectF& frame, const QColor& color)
{
    const QTransform device = painter.deviceTransform();
    const QRectF shown = frame.adjusted(-1, -1, 1, 1).translated(device.dx(), device.dy());
    // A widget paints into its window's buffer, where the device transform places it.
    const QPaintDevice* target = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
    // Rows of a larger image above this device count as inside. Without a target the rectangle is
    // null and contains nothing, which leads to the stroke.
    const QRectF bounds =
        target ? QRectF(0, 0, target->width(), target->height()).adjusted(0, -rowsAboveDevice(painter), 0, 0) : QRectF();
    if (painter.testRenderHint(QPainter::Antialiasing) || device.type() > QTransform::TxTranslate
        || frame.width() < 1 || frame.height() < 1 || !onWholePixels(shown) || !bounds.contains(shown)) {
        // Moved out by half a point, a pen of 1 covers the ring just outside the frame, as the
        // fill below does. The pen and brush stay changed, so the caller has to save the painter.
        painter.setPen(QPen(color, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(frame.adjusted(-0.5, -0.5, 0.5, 0.5));
        return;
    }
    fillPixelFrame(painter, frame.adjusted(-1, -1, 1, 1), color);
}

// Corner handles are centred on the frame's corners, space handles on the inner edge of their
// space. A space kind on another type of element, or an unknown kind, leaves the centre at (0, 0),
// so drawSelection asks for space handles only on line items.
QRectF SelectionOverlay::resizeHandleRect(const InvoiceTemplateElement& element, int kind)
{
    const QRectF frame = element.frame();
    QPointF centre(0, 0);
    switch (kind) {
    case topLeft:
        centre = frame.topLeft();
        break;
    case topRight:
        centre = frame.topRight();
        break;
    case bottomLeft:
        centre = frame.bottomLeft();
        break;
    case bottomRight:
        centre = frame.bottomRight();
        break;
    case headerSpace:
        if (isLineItems(element))
            centre = QPointF(frame.center().x(), frame.top() + static_cast<double>(element.headerHeight()));
        break;
    case footerSpace:
        if (isLineItems(element))
            centre = QPointF(frame.center().x(), frame.bottom() - static_cast<double>(element.footerHeight()));
        break;
    default:
        break;
    }
    return QRectF(centre.x() - handleSize / 2, centre.y() - handleSize / 2, handleSize, handleSize);
}

void SelectionOverlay::drawResizeHandle(QPainter& painter, const InvoiceTemplateElement& element, int kind,
                                        const QRectF& dirty)
{
    const QRectF rect = resizeHandleRect(element, kind);
    if (!rect.intersects(dirty))
        return;
    auto invoiceTemplate = aliveOrNone(element.invoiceTemplate());
    if (invoiceTemplate && invoiceTemplate->isEditable()) {
        ResizeHandleLook::draw(painter, rect);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(selectionColor, 1));
    painter.setBrush(Qt::NoBrush);
    // Drawn in by half a point so that the stroke stays inside the rectangle tested against dirty.
    painter.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.restore();
}

void SelectionOverlay::drawPageSpaceBadges(QPainter& painter, const InvoiceTemplateElement& element, const QRectF& dirty)
{
    const QRectF name = nameBadgeRect(element);
    if (name.intersects(dirty))
        drawBadge(painter, name, nameBadgeFill, element.name());
    if (!isLineItems(element))
        return;
    const double x = static_cast<double>(element.x());
    const double w = static_cast<double>(element.w());
    auto spaceBadge = [&](const QString& text, int64_t space, bool header) {
        // A space no taller than a badge gets none.
        if (space <= 16)
            return;
        const double width = badgeWidth(textWidthOf(text));
        if (width > w)
            return;
        const double th = textHeightOf(text);
        const double left = x + std::round((w - width) * 0.5);
        // The text is centred rather than the badge: drawBadge sets it a point down, which the -1
        // takes back. With y 100, a space of 40 and a text 14 high, the badge starts at 100 + 13 -
        // 1 = 112 and the text spans 113 to 127, 13 points from either end.
        const double top = header ? static_cast<double>(element.y()) + std::round((static_cast<double>(space) - th) * 0.5) - 1
                                  : static_cast<double>(element.y() + element.h())
                                        - std::round((static_cast<double>(space) + th) * 0.5) - 1;
        const QRectF rect(left, top, width, badgeHeight);
        if (rect.intersects(dirty))
            drawBadge(painter, rect, spaceBadgeFill, text);
    };
    spaceBadge(headerSpaceText, element.headerHeight(), true);
    spaceBadge(footerSpaceText, element.footerHeight(), false);
}

void SelectionOverlay::drawSelection(QPainter& painter, InvoiceTemplateElement& element, const QRectF& dirty,
                                     int64_t minLabelX, int64_t maxLabelX)
{
    const double grow = std::round(element.effectiveLineWidth() + 5);
    const QRectF bounds = element.frame().adjusted(-grow, -grow, grow, grow).united(nameBadgeRect(element));
    if (!bounds.intersects(dirty))
        return;
    painter.save();
    drawOutline(painter, element.frame(), selectionColor);
    painter.setPen(QPen(selectionColor, 1));
    if (isLineItems(element)) {
        const double x = static_cast<double>(element.x());
        const double right = static_cast<double>(element.x() + element.w());
        // Each line covers the one point of its space next to the table's body: with y 100 and a
        // header of 40, from 139 to 140. Both run a point past the frame to meet the outline.
        const double headerY = static_cast<double>(element.y() + element.headerHeight()) - 0.5;
        const double footerY = static_cast<double>(element.y() + element.h() - element.footerHeight()) + 0.5;
        painter.drawLine(QPointF(x - 1, headerY), QPointF(right + 1, headerY));
        painter.drawLine(QPointF(x - 1, footerY), QPointF(right + 1, footerY));
    }
    painter.restore();
    // Stored before the badges are drawn, because nameBadgeRect reads the limits from the element.
    element.setMinLabelX(minLabelX);
    element.setMaxLabelX(maxLabelX);
    drawPageSpaceBadges(painter, element, dirty);
    // Later handles cover earlier ones, so on a very small element the top left one stays
    // uppermost of the corners.
    for (int kind : {bottomRight, bottomLeft, topRight, topLeft})
        drawResizeHandle(painter, element, kind, dirty);
    if (isLineItems(element))
        for (int kind : {footerSpace, headerSpace})
            drawResizeHandle(painter, element, kind, dirty);
}

} // namespace tessary
