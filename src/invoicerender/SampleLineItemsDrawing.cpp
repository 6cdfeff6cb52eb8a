/*
 * Lays out and paints a sample table inside a line-items element's frame. drawSampleJobItems finds
 * the template and runs one Sample, whose draw() settles the row height and the columns that fit,
 * paints the captions, then shares out the whole rows left below them. The totals take the last of
 * those rows, and lines, a note and subtotals fill the ones above. Strings, rules and bars pass
 * through helpers that skip what cannot reach the dirty area, so the layout is the same whatever
 * is repainted.
 */
#include "invoicerender/SampleLineItemsDrawing.h"
#include "invoicerender/ElementColor.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/LineItemsDrawing.h"
#include "invoicerender/RoundedFill.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tessary {

namespace {
constexpr double gap = 10;
const QString sampleJobName = QStringLiteral("Job Name");
const QString sampleTax = QStringLiteral("Tax");
const QString sampleSection = QStringLiteral("Section");

struct Column {
    bool chosen = false;
    double left = 0;
    double width = 0; // its 10-point gap on the left included
};

// Holds references to the painter, the element and the template, so it must not outlive the call
// that made it. The row height is 0 until draw() sets it, and columnBar depends on it.
class Sample {
public:
    Sample(QPainter& painter, InvoiceTemplateElement& element, const InvoiceTemplate& t, const QRectF& dirty)
        : m_painter(painter), m_element(element), m_template(t), m_dirty(dirty), m_frame(element.frame()),
          m_color(elementColor(element.colorData())),
          m_spacing(static_cast<double>(element.lineSpacing()))
    {
    }

    void draw();

private:
    // Whether anything drawn inside r, or up to margin outside it, can land in the dirty area.
    bool reaches(const QRectF& r, double margin) const
    {
        return m_dirty.isNull() || r.adjusted(-margin, -margin, margin, margin).intersects(m_dirty);
    }
    // Glyphs may stand out of their line's box by up to about a line.
    void drawString(const QString& text, const TextAttributes& style, const QRectF& rect)
    {
        if (reaches(rect, rect.height()))
            LineItemsDrawing::drawString(m_painter, text, style, rect);
    }
    void rule(double y, double thickness)
    {
        if (m_template.showHorizontalLines() && reaches(QRectF(m_frame.left(), y, m_frame.width(), thickness), 1))
            m_painter.fillRect(QRectF(m_frame.left(), y, m_frame.width(), thickness),
                               elementColor(m_template.horizontalLineColorData()));
    }
    // The bar starts half the line spacing below the cell's top. With a spacing of 4 and captions
    // 14 high a row is 28 high: inset is 4, and the bar starts 2 down and is 28 - 8 - 5 = 15 high.
    void bar(const QRectF& cell)
    {
        const double inset = m_spacing / 2 + 2;
        const QRectF r(cell.x(), cell.y() + inset - 2, cell.width(), cell.height() - 2 * inset - 5);
        if (!reaches(r, 1))
            return;
        QColor fill = m_color;
        fill.setAlphaF(fill.alphaF() * 0.06f);
        fillRoundedRect(m_painter, r, 4, fill);
    }
    void columnBar(const Column& column, double y, double rows = 1)
    {
        // Leaves 6 of the column's 10-point gap empty, so the bar is 4 points wider than the
        // caption.
        if (column.chosen)
            bar(QRectF(column.left + 6, y, column.width - 6, m_rowHeight * rows));
    }
    double widthOf(const QString& caption) const
    {
        return static_cast<double>(InvoiceText::width(caption, m_element.boldFont()));
    }

    QPainter& m_painter;
    InvoiceTemplateElement& m_element;
    const InvoiceTemplate& m_template;
    QRectF m_dirty;
    QRectF m_frame;
    QColor m_color;
    double m_spacing;
    double m_rowHeight = 0;
};

void Sample::draw()
{
    const InvoiceTemplate& t = m_template;
    const QFont& bold = m_element.boldFont();
    TextAttributes left{bold, m_color, 0, 0};
    TextAttributes right{bold, m_color, 1, m_spacing};
    const QString description = t.showSectionHeadings() ? sampleJobName : t.columnTranslationDescription();
    const double captionHeight = static_cast<double>(
        InvoiceText::height(description, bold, std::numeric_limits<double>::max()));
    m_rowHeight = m_spacing + captionHeight + 10;
    const double labelWidth = std::max({widthOf(description), widthOf(t.translationTotalBeforeTax()),
                                        widthOf(t.translationSubTotal()), widthOf(t.translationTotal())});
    // The description keeps room for the widest left-hand caption and a gap, but asks for no more
    // than the frame has.
    const double minimum = std::min(labelWidth + 10, std::floor(m_frame.width()));
    const double headerHeight = static_cast<double>(m_element.headerHeight());
    const double footerHeight = static_cast<double>(m_element.footerHeight());
    // If even the caption row does not fit between the header and footer spaces, nothing is drawn.
    // Past this test the row count below cannot be negative.
    if (m_rowHeight > m_frame.height() - (headerHeight + footerHeight))
        return;

    double remaining = static_cast<double>(m_element.w());
    // Takes a column's room from remaining only if the test leaves the description its minimum.
    // With 100 remaining, a minimum of 60 and a caption of 35, counting the gap leaves 55 and
    // refuses the column. Tax is tested without its gap: 65 passes, and remaining still drops to
    // 55.
    auto choose = [&](Column& column, const QString& caption, bool ownGapInTest) {
        const double w = widthOf(caption);
        if (remaining - w - (ownGapInTest ? gap : 0) < minimum)
            return false;
        column.chosen = true;
        column.width = w + gap;
        remaining -= w + gap;
        return true;
    };
    Column cost, hours, single, start, end, tax;
    // The order of these calls is the order of precedence: an earlier column takes its room first.
    if (t.showCostColumn())
        choose(cost, t.columnTranslationCost(), true);
    if (t.showHoursColumn())
        choose(hours, t.columnTranslationHours(), true);
    // One date alone goes under the single-date caption. If that does not fit, a start date is
    // tried under its own caption, while an end date is dropped. With both dates on, the end is
    // tried only once the start has fitted.
    if (t.showStartDate() != t.showEndDate() && choose(single, t.columnTranslationSingleDate(), true)) {
    } else if (t.showStartDate() && choose(start, t.columnTranslationStartDate(), true)) {
        if (t.showEndDate())
            choose(end, t.columnTranslationEndDate(), true);
    }
    if (cost.chosen && t.showPerLineTax())
        choose(tax, t.columnTranslationTax(), false);
    const double descriptionWidth = remaining;
    // From the right edge leftwards, so the order reads as in the real table.
    double edge = m_frame.right();
    for (Column* column : {&tax, &cost, &hours, &end, &start, &single})
        if (column->chosen) {
            edge -= column->width;
            column->left = edge;
        }

    const double top = m_frame.top() + headerHeight;
    drawString(description, left, QRectF(m_frame.left(), top + 3, labelWidth, captionHeight));
    const std::pair<Column*, QString> captions[] = {
        {&single, t.columnTranslationSingleDate()}, {&start, t.columnTranslationStartDate()},
        {&end, t.columnTranslationEndDate()},       {&hours, t.columnTranslationHours()},
        {&cost, t.columnTranslationCost()},         {&tax, t.columnTranslationTax()}};
    for (const auto& [column, caption] : captions)
        if (column->chosen)
            drawString(caption, right,
                                         QRectF(column->left, top + 3, column->width, captionHeight));
    double y = top + m_rowHeight;
    rule(y - 5, 1.0);

    const int rows = static_cast<int>(std::floor((m_frame.bottom() - y - footerHeight) / m_rowHeight));
    const bool subTotals = t.showSubTotals() && rows >= 11;
    const int subTotalReserve = subTotals ? 1 : 0;
    const bool notes = t.showNotes() && rows - subTotalReserve >= 8 && descriptionWidth >= 41;
    // Counts passes of the loop below, not rows: the note and the first subtotal each fill two
    // rows in one pass, so a row is set aside for each. With 12 rows, subtotals, a note and tax,
    // 12 - 1 - 1 - 3 = 7 passes fill 1 + 2 + 1 + 2 + 1 + 1 + 1 = 9 rows above three totals.
    int body = rows - subTotalReserve - (notes ? 1 : 0);
    auto totalsRow = [&](double rowTop, const QString& caption, bool withRule, bool withHours) {
        if (withRule)
            rule(rowTop - 5, 1.0);
        drawString(caption, left, QRectF(m_frame.left(), rowTop, descriptionWidth, m_rowHeight));
        columnBar(cost, rowTop);
        if (withHours)
            columnBar(hours, rowTop);
    };
    if (rows >= 2) {
        const double last = y + (rows - 1) * m_rowHeight;
        totalsRow(last, t.translationTotal(), true, t.showHoursTotal());
        --body;
        // Tax needs two more rows above the total; with two or three rows only the total shows.
        if (t.showTax() && rows >= 4) {
            totalsRow(last - m_rowHeight, sampleTax, false, false);
            totalsRow(last - 2 * m_rowHeight, t.translationTotalBeforeTax(), true, t.showHoursTotal());
            body -= 2;
        }
    }
    for (int i = 0; i < body; ++i) {
        if (i == 1 && notes) {
            bar(QRectF(m_frame.left() + 20, y, descriptionWidth - 20, 2 * m_rowHeight));
            y += 2 * m_rowHeight;
            rule(y - 5, 0.5);
        } else if (subTotals && (i == 3 || i == body - 1)) {
            // Lies over the thin rule the line before has drawn at the same height, so totalsRow
            // is told to draw none.
            rule(y - 5, 1.0);
            totalsRow(y, t.translationSubTotal(), false, t.showHoursTotal());
            y += m_rowHeight;
            if (i == 3) {
                drawString(sampleSection, left,
                                             QRectF(m_frame.left(), y + 3, labelWidth, captionHeight));
                y += m_rowHeight;
                rule(y - 5, 1.0);
            }
        } else {
            bar(QRectF(m_frame.left(), y, descriptionWidth, m_rowHeight));
            for (const Column* column : {&single, &start, &end, &hours, &cost, &tax})
                columnBar(*column, y);
            y += m_rowHeight;
            // The last line draws no rule below itself, as the first totals row draws a full one
            // at that height.
            if (i != body - 1)
                rule(y - 5, 0.5);
        }
    }
}
} // namespace

void SampleLineItemsDrawing::drawSampleJobItems(QPainter& painter, InvoiceTemplateElement& element, const QRectF& dirty)
{
    auto invoiceTemplate = aliveOrNone(element.invoiceTemplate());
    if (!invoiceTemplate)
        return;
    Sample(painter, element, *invoiceTemplate, dirty).draw();
}

} // namespace tessary
