/*
 * Draws an invoice's line items into their template element, or hands over to the sample table
 * when there are no metrics. drawJobItems guards the painter's state and clip; drawInvoiceLines
 * then turns the column widths into positions once and walks metrics.items from top to bottom,
 * adding each line's height to y. Every text goes through drawString, which takes its layout from
 * LaidStrings, so equal cells share one. Widths and heights come ready from the metrics and
 * nothing is measured here.
 */
#include "invoicerender/LineItemsDrawing.h"
#include "invoicerender/ElementColor.h"
#include "invoicerender/InvoiceMetrics.h"
#include "invoicerender/LaidStrings.h"
#include "invoicerender/SampleLineItemsDrawing.h"
#include "invoicerender/TextBox.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <QPainter>
#include <array>
#include <vector>

namespace tessary {

namespace {
constexpr double columnGap = 10;
constexpr double noteIndent = 20;

// One shown column: its left edge and width in the painter's coordinates, and the member of a line
// item that supplies its text.
struct Column {
    double left = 0;
    double width = 0;
    QString InvoiceLineItem::*text = nullptr;
};

// The rule of a line type: its thickness, and whether it lies below the line; none for 0.
struct Rule {
    double thickness = 0;
    bool below = false;
};

// Notes fall to the default, whose zero thickness makes drawInvoiceLines skip the rule.
Rule ruleOf(InvoiceLineType type)
{
    switch (type) {
    case InvoiceLineType::header:
        return {1.0, true};
    case InvoiceLineType::jobItem:
        return {0.5, false};
    case InvoiceLineType::subTotal:
    case InvoiceLineType::total:
        return {1.0, false};
    default:
        return {};
    }
}

TextAttributes styleOf(const QFont& font, const QColor& color, int64_t alignment)
{
    TextAttributes style;
    style.font = font;
    style.foregroundColor = color;
    style.alignment = alignment;
    return style;
}
} // namespace

void LineItemsDrawing::drawString(QPainter& painter, const QString& text, const TextAttributes& style, const QRectF& rect)
{
    // An empty cell is neither laid out nor given a place among the kept texts. The layout is used
    // within this one expression because the next call to laid() may drop it.
    if (!text.isEmpty())
        LaidStrings::laid(text, style, rect.size()).draw(painter, rect.topLeft());
}

void LineItemsDrawing::drawJobItems(QPainter& painter, InvoiceTemplateElement& element, const InvoiceMetrics* metrics,
                                    int64_t pageNumber, const QRectF& dirty)
{
    painter.save();
    // Intersecting keeps the clip the caller already set. The restore below undoes both this clip
    // and the pen that drawInvoiceLines sets.
    painter.setClipRect(element.frame(), Qt::IntersectClip);
    if (metrics)
        drawInvoiceLines(painter, element, *metrics, pageNumber);
    else
        SampleLineItemsDrawing::drawSampleJobItems(painter, element, dirty);
    painter.restore();
}

void LineItemsDrawing::drawInvoiceLines(QPainter& painter, InvoiceTemplateElement& element,
                                        const InvoiceMetrics& metrics, int64_t pageNumber)
{
    auto invoiceTemplate = aliveOrNone(element.invoiceTemplate());
    if (!invoiceTemplate)
        return;
    const QRectF frame = element.frame();
    const double x = frame.x();
    const double descriptionWidth = static_cast<double>(metrics.descriptionWidth);

    std::vector<Column> columns;
    // Left edge of the next shown column: with x 50 and a description width of 200 the first
    // starts at 260, and if that one is 60 wide the next starts at 330.
    double running = x + descriptionWidth + columnGap;
    const std::array<std::pair<int64_t, QString InvoiceLineItem::*>, 6> order{{
        {metrics.dateWidth, &InvoiceLineItem::date},
        {metrics.startDateWidth, &InvoiceLineItem::startDate},
        {metrics.endDateWidth, &InvoiceLineItem::endDate},
        {metrics.hoursWidth, &InvoiceLineItem::hours},
        {metrics.costWidth, &InvoiceLineItem::cost},
        {metrics.taxWidth, &InvoiceLineItem::tax},
    }};
    for (const auto& [width, text] : order) {
        // A hidden column takes no gap either, so the later ones close up.
        if (width <= 0)
            continue;
        columns.push_back({running, static_cast<double>(width), text});
        running += static_cast<double>(width) + columnGap;
    }

    const QColor color = elementColor(element.colorData());
    const TextAttributes regularLeft = styleOf(element.font(), color, 0);
    const TextAttributes noteLeft = styleOf(element.noteFont(), color, 0);
    const TextAttributes boldLeft = styleOf(element.boldFont(), color, 0);
    const TextAttributes regularRight = styleOf(element.font(), color, 1);
    const TextAttributes boldRight = styleOf(element.boldFont(), color, 1);
    const bool rules = invoiceTemplate->showHorizontalLines();
    const QColor ruleColor = rules ? elementColor(invoiceTemplate->horizontalLineColorData()) : QColor();
    const double halfSpacing = static_cast<double>(element.lineSpacing()) / 2;

    // Every cell's pen, set once inside the caller's save: each cell then finds it set, and a PDF
    // gets no pen change per cell.
    painter.setPen(color);
    // The page number only decides whether the header height is left free at the top; which lines
    // are drawn depends on metrics.items alone.
    double y = static_cast<double>(element.y()) + (pageNumber < 2 ? static_cast<double>(element.headerHeight()) : 0);
    for (const auto& line : metrics.items) {
        const double height = static_cast<double>(line->height);
        const Rule rule = ruleOf(line->type);
        if (rules && rule.thickness > 0) {
            // With a line spacing of 4, a header at y 100 that is 20 high gets its rule at 120 - 5
            // - 2 = 113. A job item following at y 120 puts its own rule at 113 too, so the two
            // coincide instead of doubling.
            const double top = (rule.below ? y + height : y) - 5 - halfSpacing;
            painter.fillRect(QRectF(frame.left(), top, frame.width(), rule.thickness), ruleColor);
        }
        // A note has no column cells; its text is indented and its width cut by the same amount,
        // so it ends at the description's right edge.
        if (line->type == InvoiceLineType::note) {
            drawString(painter, line->description, noteLeft,
                       QRectF(x + noteIndent, y - 2, descriptionWidth - noteIndent, height));
        } else {
            const bool regular = line->type == InvoiceLineType::jobItem;
            drawString(painter, line->description, regular ? regularLeft : boldLeft,
                       QRectF(x, y, descriptionWidth, height));
            for (const Column& column : columns)
                drawString(painter, (*line).*(column.text), regular ? regularRight : boldRight,
                           QRectF(column.left, y, column.width, height));
        }
        y += height;
    }
}

} // namespace tessary
