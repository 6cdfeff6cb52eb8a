/*
 * Checks drawPixelsOneForOne against QPainter::drawImage, pixel for pixel. Each setup paints the
 * same patterned image twice onto equal patterned devices, once with each call, and the two
 * results must be identical. The setups vary the painter's state, the formats and the pixel ratio.
 */
#include "invoicerender/ExactCopy.h"
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>

namespace tessary {
namespace {

// Every pixel different, alpha too, so that a copy shifted, clipped or blended shows.
QImage shades(QSize size, QImage::Format format, double ratio)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256, 255 - (x + 2 * y) % 200));
    image = image.convertToFormat(format);
    image.setDevicePixelRatio(ratio);
    return image;
}

TEST(PixelRows, OneForOneCopiesDrawWhatDrawingTheImageDraws)
{
    struct Setup {
        const char* name;
        QImage::Format format;
        QImage::Format imageFormat;
        double ratio;
        QRect area;
        std::function<void(QPainter&)> prepare;
    };
    // Moves and edges are chosen to cut the copy: the area at (40, 30), moved by (-45, 10), starts
    // at x -5 and ends at y 70 on a device 50 high. The part-pixel, half-opaque and other-format
    // setups are those where the result need not be the image's pixels unchanged.
    const Setup setups[] = {
        {"plain", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1, QRect(5, 7, 30, 20),
         [](QPainter&) {}},
        {"opaque", QImage::Format_RGB32, QImage::Format_RGB32, 1, QRect(5, 7, 30, 20), [](QPainter&) {}},
        {"moved by whole pixels", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1,
         QRect(5, 7, 30, 20), [](QPainter& p) { p.translate(11, -3); }},
        {"two pixels a point", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 2,
         QRect(3, 4, 15, 10), [](QPainter& p) { p.translate(4, 2); }},
        {"past the device's edges", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1,
         QRect(40, 30, 40, 30), [](QPainter& p) { p.translate(-45, 10); }},
        {"past the image's edges", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1,
         QRect(60, 40, 30, 30), [](QPainter&) {}},
        {"clipped", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1, QRect(5, 7, 30, 20),
         [](QPainter& p) { p.setClipRect(QRect(10, 10, 8, 30)); }},
        {"part-pixel offset", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1,
         QRect(5, 7, 30, 20), [](QPainter& p) { p.translate(0.5, 0.25); }},
        {"half opaque", QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32_Premultiplied, 1, QRect(5, 7, 30, 20),
         [](QPainter& p) { p.setOpacity(0.5); }},
        {"other format", QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, 1, QRect(5, 7, 30, 20),
         [](QPainter&) {}},
    };
    for (const Setup& setup : setups) {
        const QImage image = shades(QSize(80, 60) * setup.ratio, setup.imageFormat, setup.ratio);
        auto paint = [&](const std::function<void(QPainter&)>& copy) {
            QImage device = shades(QSize(70, 50) * setup.ratio, setup.format, setup.ratio);
            // The device starts with the image's own pattern. Left as it is, a copy to the same
            // place would match even if it wrote nothing.
            device.invertPixels();
            QPainter painter(&device);
            setup.prepare(painter);
            // Source mode replaces the device's pixels, alpha included, so a copy that blends
            // instead shows up.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            copy(painter);
            painter.end();
            return device;
        };
        const QRect& area = setup.area;
        // The target is in points but the source in image pixels, hence the ratio: at 2, the area
        // (3, 4, 15, 10) reads (6, 8, 30, 20).
        const QImage drawn = paint([&](QPainter& p) {
            p.drawImage(area, image, QRectF(QPointF(area.topLeft()) * setup.ratio, QSizeF(area.size()) * setup.ratio));
        });
        const QImage copied = paint([&](QPainter& p) { drawPixelsOneForOne(p, area, image); });
        EXPECT_TRUE(copied == drawn) << setup.name;
    }
}

} // namespace
} // namespace tessary
