#pragma once
#include "model/AttributedText.h"
#include <QGlyphRun>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QTextLayout>
#include <memory>
#include <optional>

class QPainter;

namespace tessary {

// A text laid into a box of a given size, origin at its top left, with no inner padding: it
// wraps at word boundaries (inside a word too long for a line), breaks at "\n", and the lines
// that do not fit the box's height are dropped whole. Measuring and drawing both go through here.
class TextBox {
public:
    TextBox(const QString& text, const TextAttributes& style, QSizeF size);
    TextBox(const AttributedText& text, QSizeF size);
    ~TextBox();
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    // The lines that fit.
    int lineCount() const { return m_lineCount; }
    // The advance box of a line in box coordinates: alignment puts its edge at the box's edge,
    // while an italic overhang may reach past it.
    QRectF lineRect(int index) const;
    // The bottom of the last line that fits.
    double usedHeight() const { return m_usedHeight; }
    // The widest line.
    double usedWidth() const;
    const QTextLayout& layout() const { return m_layout; }

    void draw(QPainter& painter, QPointF origin) const;

private:
    void lay(QSizeF size);
    // The glyphs of the lines that fit, taken at the first draw on an image; none when the font
    // draws lines of its own, which glyph runs leave out.
    const QList<QGlyphRun>& glyphRuns() const;

    TextAttributes m_style;
    QTextLayout m_layout;
    int m_lineCount = 0;
    double m_usedHeight = 0;
    mutable std::optional<QList<QGlyphRun>> m_glyphRuns;
};

} // namespace tessary
