/*
 * Checks that fillRoundedRect gives the same pixels as a plain antialiased rounded rectangle,
 * whether or not the painter allows a kept copy to be used. Each setup prepares two painters alike
 * over equal backgrounds: one draws the reference through filledShape, the other calls
 * fillRoundedRect. The images are then compared exactly. exactCopyPosition is checked along the
 * way, as it tells whether a copy can be placed under that painter.
 */
#include "invoicerender/ExactCopy.h"
#include "invoicerender/RoundedFill.h"
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <functional>
#include <gtest/gtest.h>

namespace tessary {
namespace {

// A background of every shade, so that any difference in blending shows.
QImage background(QImage::Format format)
{
    // Alpha runs from 255 down to 107 at the far corner, since x + y reaches 148, so blending onto
    // partly transparent pixels is covered too. The RGB32 format keeps no alpha.
    QImage image(90, 60, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256, 255 - (x + y) % 200));
    return image;
}

// The box as it is drawn without a kept copy.
void filledShape(QPainter& painter, const QRect& box, double radius, const QColor& fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(box), radius, radius);
    painter.restore();
}

TEST(RoundedFill, BoxesDrawAsTheFilledShapeUnderEveryPainter)
{
    struct Setup {
        const char* name;
        QImage::Format format;
        // Whether exactCopyPosition should return a position under this painter. The pixels have
        // to match in either case.
        bool copies;
        std::function<void(QPainter&)> prepare;
    };
    // Whole-pixel offsets and clips of either kind still allow a copy. A part-pixel offset,
    // scaling, opacity, another composition mode or the non-premultiplied ARGB32 format rule it
    // out.
    const Setup setups[] = {
        {"plain", QImage::Format_ARGB32_Premultiplied, true, [](QPainter&) {}},
        {"opaque target", QImage::Format_RGB32, true, [](QPainter& p) { p.translate(3, -2); }},
        {"whole-pixel offset", QImage::Format_ARGB32_Premultiplied, true, [](QPainter& p) { p.translate(7, 5); }},
        {"clipped to a rectangle", QImage::Format_ARGB32_Premultiplied, true,
         [](QPainter& p) { p.setClipRect(QRect(12, 9, 40, 17)); }},
        {"clipped to a region", QImage::Format_ARGB32_Premultiplied, true,
         [](QPainter& p) { p.setClipRegion(QRegion(5, 5, 30, 30) + QRegion(20, 20, 50, 12, QRegion::Ellipse)); }},
        {"part-pixel offset", QImage::Format_ARGB32_Premultiplied, false, [](QPainter& p) { p.translate(0.5, 0.25); }},
        {"scaled", QImage::Format_ARGB32_Premultiplied, false, [](QPainter& p) { p.scale(1.5, 1.5); }},
        {"half opaque", QImage::Format_ARGB32_Premultiplied, false, [](QPainter& p) { p.setOpacity(0.5); }},
        {"multiplied", QImage::Format_ARGB32_Premultiplied, false,
         [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
        {"other format", QImage::Format_ARGB32, false, [](QPainter&) {}},
    };
    struct Box {
        QRect rect;
        double radius;
        QColor fill;
    };
    // The last two are edge cases: a fully transparent fill on a box that runs past the right edge
    // of the image (20 + 80 > 90), and a box of zero width.
    const Box boxes[] = {
        {QRect(4, 6, 60, 16), 2.55, QColor(0, 0, 0, 25)},
        {QRect(11, 3, 37, 21), 3.3, QColor(200, 20, 90, 25)},
        {QRect(30, 30, 41, 13), 2.1, QColor(48, 140, 198)},
        {QRect(2, 40, 9, 11), 1.8, QColor(255, 255, 255, 128)},
        {QRect(20, 10, 80, 30), 6, QColor(0, 0, 0, 0)},
        {QRect(20, 10, 0, 30), 6, QColor(0, 0, 0, 255)},
    };
    for (const Setup& setup : setups) {
        for (const Box& box : boxes) {
            // Twice: the second draw meets the copy kept by the first.
            for (int round = 0; round < 2; ++round) {
                // Both images start from the same pixels. QImage shares its data until one copy is
                // painted on, so drawing on one leaves the other as it was.
                QImage expected = background(setup.format);
                QImage drawn = expected;
                {
                    // The inner blocks end each painter before the images are compared.
                    QPainter painter(&expected);
                    setup.prepare(painter);
                    filledShape(painter, box.rect, box.radius, box.fill);
                }
                {
                    QPainter painter(&drawn);
                    // A striking brush and pen, so that a change left behind by fillRoundedRect is
                    // noticed below.
                    painter.setBrush(Qt::red);
                    painter.setPen(QPen(Qt::green, 3));
                    setup.prepare(painter);
                    EXPECT_EQ(exactCopyPosition(painter, box.rect.topLeft()).has_value(), setup.copies) << setup.name;
                    fillRoundedRect(painter, QRectF(box.rect), box.radius, box.fill);
                    // The painter is left as it was found.
                    EXPECT_EQ(painter.brush(), QBrush(Qt::red)) << setup.name;
                    EXPECT_EQ(painter.pen(), QPen(Qt::green, 3)) << setup.name;
                    // Antialiasing is off in a new painter, and fillRoundedRect must not leave it
                    // on.
                    EXPECT_FALSE(painter.testRenderHint(QPainter::Antialiasing)) << setup.name;
                }
                // The comparison allows no tolerance: one differing pixel fails it.
                EXPECT_TRUE(drawn == expected) << setup.name << " box at " << box.rect.x() << "," << box.rect.y()
                                               << " round " << round;
            }
        }
    }
}

} // namespace
} // namespace tessary
