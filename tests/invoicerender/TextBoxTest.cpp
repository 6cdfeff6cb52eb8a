/*
 * Compares TextBox's own drawing on images with that of the lines of its QTextLayout, pixel by
 * pixel, over a background that makes blending visible. On a device that is not an image, it
 * checks that the text arrives at the paint engine as characters. The box keeps its layout
 * accessible, and the reference drawing uses it, so both pictures share the same line breaks.
 */
#include "invoicerender/TextBox.h"
#include "support/RecordingDevice.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tessary {
namespace {

// A background of many shades under the text, so that any difference in blending shows.
QImage background(QImage::Format format)
{
    QImage image(220, 90, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256, 255 - (x + y) % 200));
    return image.convertToFormat(format);
}

QImage drawn(const TextBox& box, QImage::Format format, QPointF offset, bool throughLines)
{
    QImage image = background(format);
    QPainter painter(&image);
    painter.translate(offset);
    if (throughLines) {
        // Lines take their colour from the painter's pen, so it has to equal the foreground colour
        // the test gives its boxes.
        painter.setPen(QColor(20, 90, 160));
        for (int i = 0; i < box.lineCount(); ++i)
            box.layout().lineAt(i).draw(&painter, QPointF(4, 3));
    } else {
        box.draw(painter, QPointF(4, 3));
    }
    return image;
}

TEST(TextBox, GlyphsDrawnOnImagesAreWhatItsLinesDraw)
{
    struct Case {
        const char* name;
        QString text;
        QFont font;
        int64_t alignment;
        double lineSpacing;
    };
    QFont italic(QStringLiteral("Times"), 17);
    italic.setItalic(true);
    QFont bold(QStringLiteral("Helvetica"), 11);
    bold.setBold(true);
    QFont underlined(QStringLiteral("Helvetica"), 11);
    underlined.setUnderline(true);
    const QString words = QStringLiteral("Invoice number 1042 of the first of May, due in thirty days");
    const Case cases[] = {
        {"one line", QStringLiteral("Item 99"), QFont(QStringLiteral("Helvetica"), 12), 0, 0},
        {"wrapped and spaced", words, bold, 0, 3},
        {"right aligned", words, QFont(QStringLiteral("Courier"), 9), 1, 0},
        {"centred italic", words, italic, 2, 1.5},
        {"broken lines", QStringLiteral("Client Name\nStreet 1\nTown"), bold, 0, 0},
        {"right to left", QStringLiteral("\u05D7\u05E9\u05D1\u05D5\u05DF 12 total"), bold, 1, 0},
        {"underlined", words, underlined, 0, 0},
    };
    // Two whole-pixel offsets and two fractional ones, because glyphs that fall between pixels are
    // covered differently.
    const QPointF offsets[] = {QPointF(0, 0), QPointF(7, 5), QPointF(2.3, 1.6), QPointF(-0.45, 0.5)};
    for (const Case& c : cases) {
        const TextBox box(c.text, TextAttributes{c.font, QColor(20, 90, 160), c.alignment, c.lineSpacing},
                          QSizeF(150, 70));
        // A box without lines would leave two equal backgrounds and pass without testing anything.
        ASSERT_GT(box.lineCount(), 0) << c.name;
        for (QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
            for (const QPointF& offset : offsets)
                EXPECT_TRUE(drawn(box, format, offset, false) == drawn(box, format, offset, true))
                    << c.name << " at " << offset.x() << "," << offset.y();
    }
}

TEST(TextBox, ElsewhereItsLinesDrawTheirCharacters)
{
    const TextBox box(QStringLiteral("Due Date"), TextAttributes{QFont(QStringLiteral("Helvetica"), 12), Qt::black, 0, 0},
                      QSizeF(200, 40));
    test::RecordingDevice device;
    {
        QPainter painter(&device);
        box.draw(painter, QPointF(10, 20));
    }
    ASSERT_EQ(device.engine().texts.size(), 1u);
    EXPECT_EQ(device.engine().texts.front().text, QStringLiteral("Due Date"));
}

} // namespace
} // namespace tessary
