/*
 * Compares two ways of drawing a capsule's label, and checks what reaches a paint device that is
 * not an image. Each test builds a character format holding the label, colour and object type,
 * asks CapsuleLook::of for the look belonging to it, and draws through drawLabel. On images the
 * result must equal the look's own text layout pixel for pixel; on the recording device the label
 * must arrive as one piece of text.
 */
#include "invoicerender/CapsuleLook.h"
#include "invoicerender/InvoiceText.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "support/RecordingDevice.h"
#include <QImage>
#include <QPainter>
#include <QTextFormat>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace tessary {
namespace {

QTextCharFormat capsuleFormat(const QFont& font, const QString& label)
{
    QTextCharFormat format;
    format.setFont(InvoiceText::referenceFont(font));
    format.setObjectType(PlaceholderCapsules::objectType);
    format.setProperty(PlaceholderCapsules::textProperty, label);
    format.setProperty(PlaceholderCapsules::colorProperty, QColor(Qt::darkBlue));
    return format;
}

// A background of many shades under the label, so that any difference in blending shows.
QImage background()
{
    // At 160 by 40, x + y is at most 159 + 39 = 198, so alpha runs from 255 down to 57. The
    // background is thus partly see-through but nowhere empty, and blending over both opaque and
    // translucent pixels is compared.
    QImage image(160, 40, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256, 255 - (x + y) % 200));
    return image;
}

// Draws the label over a fresh background, through drawLabel when kept is true and straight from
// the layout otherwise. Pen, offset and position are the same on both paths, so a differing pixel
// can only come from the way of drawing.
QImage drawn(const CapsuleLook& look, const QPointF& offset, bool kept)
{
    QImage image = background();
    QPainter painter(&image);
    painter.translate(offset);
    painter.setPen(look.labelPen);
    if (kept)
        look.drawLabel(painter, QPointF(4, 3));
    else
        look.layout->draw(&painter, QPointF(4, 3));
    return image;
}

TEST(CapsuleLook, KeptLabelsDrawAsTheirLayoutOnImages)
{
    struct Case {
        const char* name;
        QFont font;
    };
    QFont underlined(QStringLiteral("Helvetica"), 11);
    underlined.setUnderline(true);
    QFont struck(QStringLiteral("Courier"), 13);
    struck.setStrikeOut(true);
    QFont italic(QStringLiteral("Times"), 17);
    italic.setItalic(true);
    const Case cases[] = {
        {"plain", QFont(QStringLiteral("Helvetica"), 12)},
        {"italic", italic},
        {"underlined", underlined},
        {"struck out", struck},
    };
    // Whole offsets put the label on the pixel grid; the fractional ones, one of them negative,
    // put it between pixels, where rounding and antialiasing could tell the two ways apart.
    const QPointF offsets[] = {QPointF(0, 0), QPointF(7, 5), QPointF(2.3, 1.6), QPointF(-0.45, 0.5)};
    for (const Case& c : cases) {
        const CapsuleLook& look = CapsuleLook::of(capsuleFormat(c.font, QStringLiteral("Invoice Number")),
                                                  &InvoiceText::referenceDevice());
        for (const QPointF& offset : offsets)
            EXPECT_TRUE(drawn(look, offset, true) == drawn(look, offset, false))
                << c.name << " at " << offset.x() << "," << offset.y();
    }
}

TEST(CapsuleLook, ElsewhereTheLabelIsDrawnAsText)
{
    const CapsuleLook& look = CapsuleLook::of(capsuleFormat(QFont(QStringLiteral("Helvetica"), 12), QStringLiteral("Due Date")),
                                              &InvoiceText::referenceDevice());
    test::RecordingDevice device;
    {
        // The inner block ends the painter before the recorded texts are read.
        QPainter painter(&device);
        look.drawLabel(painter, QPointF(10, 20));
    }
    ASSERT_EQ(device.engine().texts.size(), 1u);
    EXPECT_EQ(device.engine().texts.front().text, QStringLiteral("Due Date"));
}

} // namespace
} // namespace tessary
