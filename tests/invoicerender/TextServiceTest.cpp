/*
 * Checks that measuring and drawing text agree: InvoiceText's widths and heights against TextBox
 * layouts, and those against a layout made for a PDF writer at 72 dpi. Further tests cover the
 * kept measurements, the painter's state after drawing, the dropping of lines that do not fit, and
 * wrapping. Most of them use a shared list of texts or a box of unlimited height, so that only the
 * property under test limits the layout.
 */
#include "invoicerender/InvoiceText.h"
#include "invoicerender/TextBox.h"
#include "support/RecordingDevice.h"
#include <QBuffer>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextLayout>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace tessary {
namespace {

QFont fontOf(const char* family, double size, bool bold = false, bool italic = false)
{
    QFont font{QString::fromUtf8(family)};
    font.setPointSizeF(size);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct TextCase {
    const char* name;
    QString text;
    QFont font;
};

// Texts that are prone to be measured differently from how they are drawn: no-break spaces, a font
// family that has to be substituted, a character that takes two UTF-16 units, right-to-left text
// and explicit line breaks.
std::vector<TextCase> textCases()
{
    return {
        {"Digits", QStringLiteral("1234567890"), fontOf("Helvetica", 10)},
        {"GermanCurrency", QStringLiteral("1.234,56\u00a0€"), fontOf("Helvetica", 10, true)},
        {"FrenchCurrency", QStringLiteral("1\u202f234,56\u00a0€"), fontOf("Helvetica", 9)},
        {"SwissCurrency", QStringLiteral("CHF\u00a01’234.56"), fontOf("Helvetica", 11)},
        {"BoldTitle", QStringLiteral("Total Before Tax"), fontOf("Helvetica", 12, true)},
        {"ItalicNote", QStringLiteral("called twice, no answer"), fontOf("Helvetica", 9, false, true)},
        {"MissingFamily", QStringLiteral("Consulting, March"), fontOf("No Such Family Anywhere", 10)},
        {"Emoji", QStringLiteral("Coffee \u2615 and cake \U0001F382"), fontOf("Helvetica", 10)},
        {"RightToLeft", QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"), fontOf("Helvetica", 10)},
        {"LineBreaks", QStringLiteral("First line\nA longer second line\nthird"), fontOf("Helvetica", 10)},
    };
}

// Lines a text has when nothing wraps: two breaks give 3, and an empty text gives 1.
int lineCountOf(const QString& text)
{
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

// As a box height, this keeps lines from being dropped for lack of room.
double unlimited()
{
    return std::numeric_limits<double>::max();
}

TEST(TextService, TextInABoxOfItsMeasuredWidthKeepsItsLinesAndEndsAtTheRightEdge)
{
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.name);
        const int64_t width = InvoiceText::width(c.text, c.font);
        ASSERT_GT(width, 0);
        TextAttributes style;
        style.font = c.font;
        // Alignment 1 pushes lines to the right, so the widest one has to end at the box's edge.
        style.alignment = 1;
        const TextBox box(c.text, style, QSizeF(static_cast<double>(width), unlimited()));
        ASSERT_EQ(box.lineCount(), lineCountOf(c.text));
        // Shorter lines may end in the same place, so the largest right edge over all lines is
        // compared with the width.
        double right = 0;
        for (int i = 0; i < box.lineCount(); ++i) {
            EXPECT_LE(box.lineRect(i).right(), static_cast<double>(width) + 1e-6);
            right = std::max(right, box.lineRect(i).right());
        }
        EXPECT_NEAR(right, static_cast<double>(width), 1e-3);
        // Its height is that of its laid-out lines.
        EXPECT_EQ(InvoiceText::height(c.text, c.font, static_cast<double>(width)),
                  static_cast<int64_t>(std::ceil(box.usedHeight())));
        // One point less wraps it.
        const TextBox narrower(c.text, style, QSizeF(static_cast<double>(width) - 1, unlimited()));
        // The width is the natural one rounded up, so one less is too narrow: a line of 47.3
        // measures 48 and no longer fits in 47.
        EXPECT_GT(narrower.lineCount(), box.lineCount());
    }
}

TEST(TextService, WidthsEqualThoseOfAPdfWriterAt72Dpi)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one device unit is one point, so the writer's widths compare directly with the
    // box's.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point, QString(), QPageSize::ExactMatch));
    for (const TextCase& c : textCases()) {
        SCOPED_TRACE(c.name);
        // The font is bound to the writer so that its metrics come from that device, without
        // hinting, which would round the advances.
        QFont pdfFont(c.font, &writer);
        pdfFont.setHintingPreference(QFont::PreferNoHinting);
        pdfFont.setPointSizeF(c.font.pointSizeF());
        // QTextLayout does not break at a newline character, only at a line separator, so the text
        // is converted first.
        QTextLayout layout(InvoiceText::withLineSeparators(c.text), pdfFont, &writer);
        QTextOption option;
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.beginLayout();
        double widest = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The line is far wider than any of the texts, so it ends only at a separator and its
            // natural width is that of the whole line.
            line.setLineWidth(1e6);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        TextAttributes style;
        style.font = c.font;
        const TextBox box(c.text, style, QSizeF(1e6, unlimited()));
        EXPECT_NEAR(box.usedWidth(), widest, 1e-3);
    }
}

TEST(TextService, RepeatedMeasurementsAnswerForTheirOwnFontAndWidth)
{
    // Measured fresh through a text box, then asked again in an order that would mix up kept answers.
    const QString text = QStringLiteral("Design and build of the landing page");
    // These two go through a new TextBox and round up as InvoiceText does, so the expected values
    // do not depend on kept answers.
    const auto freshWidth = [&](const QFont& font) {
        TextAttributes style;
        style.font = font;
        return static_cast<int64_t>(std::ceil(TextBox(text, style, QSizeF(1e6, unlimited())).usedWidth()));
    };
    const auto freshHeight = [&](double width) {
        TextAttributes style;
        style.font = fontOf("Helvetica", 12);
        return static_cast<int64_t>(std::ceil(TextBox(text, style, QSizeF(width, unlimited())).usedHeight()));
    };
    // The first round measures afresh, the second finds the answers kept.
    InvoiceText::forgetMeasurements();
    for (int round = 0; round < 2; ++round) {
        // The fonts differ in weight, size, family and slant while the text stays the same, so an
        // answer kept for the text alone would be wrong for most of them.
        for (const QFont& font : {fontOf("Helvetica", 12), fontOf("Helvetica", 12, true), fontOf("Helvetica", 18),
                                  fontOf("Times", 12, false, true)})
            EXPECT_EQ(InvoiceText::width(text, font), freshWidth(font)) << font.key().toStdString();
        for (double width : {60.0, 120.0, 400.0})
            EXPECT_EQ(InvoiceText::height(text, fontOf("Helvetica", 12), width), freshHeight(width)) << width;
    }
    // The two widths must give different heights, otherwise the loop above could not notice an
    // answer returned for the wrong width.
    EXPECT_NE(InvoiceText::height(text, fontOf("Helvetica", 12), 60.0),
              InvoiceText::height(text, fontOf("Helvetica", 12), 400.0));
}

TEST(TextService, ABoxDrawsInItsColourAndLeavesThePainterAsItFoundIt)
{
    test::RecordingDevice device(QSize(300, 300));
    QPainter painter(&device);
    // Pen, brush, font, opacity, offset and clip all get values unlike the defaults, so a reset to
    // the defaults is noticed as well as a value left behind by the box.
    const QPen pen(QColor(10, 20, 30), 2.5, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(QColor(40, 50, 60));
    painter.setFont(fontOf("Times", 14));
    painter.setOpacity(0.5);
    painter.translate(7, 9);
    painter.setClipRect(QRectF(0, 0, 100, 100));
    TextAttributes style;
    style.font = fontOf("Helvetica", 10);
    style.foregroundColor = QColor(200, 0, 0);
    const TextBox box(QStringLiteral("red\nlines"), style, QSizeF(200, 100));
    box.draw(painter, QPointF(3, 4));
    // The second call draws from the same layout, and its recorded texts must have the box's
    // colour again.
    box.draw(painter, QPointF(3, 40));
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush().color(), QColor(40, 50, 60));
    EXPECT_EQ(painter.font(), fontOf("Times", 14));
    EXPECT_EQ(painter.opacity(), 0.5);
    EXPECT_EQ(painter.transform(), QTransform::fromTranslate(7, 9));
    // The clip was set after the translation, and clipBoundingRect answers in the same moved
    // coordinates, so it starts at 0, 0.
    EXPECT_EQ(painter.clipBoundingRect(), QRectF(0, 0, 100, 100));
    // The colour recorded for this text shows which pen reaches the paint engine after the box has
    // drawn, beyond what the painter reports.
    painter.drawText(QPointF(0, 80), QStringLiteral("after"));
    painter.end();
    std::vector<std::pair<QString, QColor>> drawn;
    for (const auto& text : device.engine().texts)
        drawn.emplace_back(text.text, text.color);
    const std::vector<std::pair<QString, QColor>> expected{{"red", QColor(200, 0, 0)}, {"lines", QColor(200, 0, 0)},
                                                           {"red", QColor(200, 0, 0)}, {"lines", QColor(200, 0, 0)},
                                                           {"after", QColor(10, 20, 30)}};
    EXPECT_EQ(drawn, expected);
}

TEST(TextService, LinesPastTheBoxHeightAreDroppedWhole)
{
    TextAttributes style;
    style.font = fontOf("Helvetica", 10);
    style.lineSpacing = 3;
    const QString text = QStringLiteral("one\ntwo\nthree");
    const TextBox all(text, style, QSizeF(200, unlimited()));
    ASSERT_EQ(all.lineCount(), 3);
    // The distance between two line tops includes the spacing of 3, which is taken off to get the
    // height of the line alone.
    const double lineHeight = all.lineRect(1).top() - all.lineRect(0).top() - 3;
    // The second line lies at one line height plus the spacing, so there is no spacing above the
    // first.
    EXPECT_NEAR(all.layout().lineAt(1).y(), lineHeight + 3, 1e-6);

    // Two lines need twice the height plus one spacing. At a line height of 12 that is 27; the box
    // has 27.5, and a third line would need 42.
    const TextBox two(text, style, QSizeF(200, 2 * lineHeight + 3 + 0.5));
    EXPECT_EQ(two.lineCount(), 2);
    EXPECT_LE(two.usedHeight(), 2 * lineHeight + 3 + 0.5);
    // Half a point less than one line leaves the box empty rather than showing a cut line.
    const TextBox none(text, style, QSizeF(200, lineHeight - 0.5));
    EXPECT_EQ(none.lineCount(), 0);
}

TEST(TextService, WrapsAtWordsAndInsideOverlongWords)
{
    TextAttributes style;
    style.font = fontOf("Helvetica", 10);
    // Five points less than the full width is too narrow for both words on one line.
    const TextBox words(QStringLiteral("alpha beta"), style, QSizeF(InvoiceText::width("alpha beta", style.font) - 5, unlimited()));
    ASSERT_EQ(words.lineCount(), 2);
    // "alpha" and the space after it are 6 characters, so the second line starts at the b and the
    // space stays on the first.
    EXPECT_EQ(words.layout().lineAt(1).textStart(), 6);
    // A single word has no space to wrap at, so it has to be broken inside to keep each line
    // within 30.
    const TextBox word(QStringLiteral("Supercalifragilistic"), style, QSizeF(30, unlimited()));
    EXPECT_GT(word.lineCount(), 1);
    for (int i = 0; i < word.lineCount(); ++i)
        EXPECT_LE(word.lineRect(i).width(), 30 + 1e-6);
}

TEST(TextService, ReferenceFontsAreUnhintedAt72Dpi)
{
    // The reference font keeps the size it was given, and on a device of 72 dpi in both directions
    // measurements come out in points.
    const QFont font = InvoiceText::referenceFont(fontOf("Helvetica", 12));
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.0);
    EXPECT_EQ(InvoiceText::referenceDevice().logicalDpiX(), 72);
    EXPECT_EQ(InvoiceText::referenceDevice().logicalDpiY(), 72);
}

} // namespace
} // namespace tessary
