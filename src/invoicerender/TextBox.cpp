#include "invoicerender/TextBox.h"
#include "invoicerender/InvoiceText.h"
#include <QPaintEngine>
#include <QPainter>
#include <QTextOption>
#include <algorithm>

namespace tessary {

namespace {
Qt::Alignment alignmentOf(int64_t code)
{
    // Absolute, so that a right-to-left name keeps the column's side.
    switch (code) {
    case 1:
        return Qt::AlignRight | Qt::AlignAbsolute;
    case 2:
        return Qt::AlignHCenter;
    default:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    }
}
} // namespace

TextBox::TextBox(const QString& text, const TextAttributes& style, QSizeF size)
    : m_style(style), m_layout(InvoiceText::withLineSeparators(text), InvoiceText::referenceFont(style.font),
                               &InvoiceText::referenceDevice())
{
    lay(size);
}

TextBox::TextBox(const AttributedText& text, QSizeF size) : TextBox(text.text(), text.attributes(), size) {}

TextBox::~TextBox() = default;

void TextBox::lay(QSizeF size)
{
    QTextOption option(alignmentOf(m_style.alignment));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);

    const double width = std::max(0.0, size.width());
    const double height = size.height();
    double y = 0;
    m_layout.beginLayout();
    for (;;) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The font's own line spacing, a negative leading included: metric clones of the
        // template fonts are taller than the originals, and texts sized for those must still fit.
        const double lineHeight = std::max(0.0, line.ascent() + line.descent() + line.leading());
        if (y + lineHeight > height)
            break;
        line.setPosition(QPointF(0, y));
        ++m_lineCount;
        m_usedHeight = y + lineHeight;
        y = m_usedHeight + m_style.lineSpacing;
    }
    m_layout.endLayout();
}

QRectF TextBox::lineRect(int index) const
{
    const QTextLine line = m_layout.lineAt(index);
    const QRectF natural = line.naturalTextRect(); // its left edge carries the alignment
    return QRectF(natural.x(), natural.y(), line.horizontalAdvance(), natural.height());
}

double TextBox::usedWidth() const
{
    double widest = 0;
    for (int i = 0; i < m_lineCount; ++i)
        widest = std::max(widest, m_layout.lineAt(i).naturalTextWidth());
    return widest;
}

void TextBox::draw(QPainter& painter, QPointF origin) const
{
    if (m_lineCount == 0)
        return;
    // Only the pen changes: restoring the painter's whole state for every cell costs a PDF more
    // than drawing the cell.
    const QPen previous = painter.pen();
    painter.setPen(m_style.foregroundColor);
    // On an image the glyphs are drawn straight, as the lines draw them: the lines work out their
    // runs again at every draw. Elsewhere, on a PDF above all, they draw text with its characters.
    const QPaintEngine* engine = painter.paintEngine();
    const QList<QGlyphRun>* runs = engine && engine->type() == QPaintEngine::Raster
                                           && painter.deviceTransform().type() <= QTransform::TxTranslate
                                       ? &glyphRuns()
                                       : nullptr;
    if (runs && !runs->isEmpty()) {
        for (const QGlyphRun& run : *runs)
            painter.drawGlyphRun(origin, run);
    } else {
        for (int i = 0; i < m_lineCount; ++i)
            m_layout.lineAt(i).draw(&painter, origin);
    }
    painter.setPen(previous);
}

const QList<QGlyphRun>& TextBox::glyphRuns() const
{
    if (!m_glyphRuns) {
        m_glyphRuns.emplace();
        const QFont& font = m_layout.font();
        if (!font.underline() && !font.overline() && !font.strikeOut())
            for (int i = 0; i < m_lineCount; ++i)
                *m_glyphRuns += m_layout.lineAt(i).glyphRuns();
    }
    return *m_glyphRuns;
}

} // namespace tessary
