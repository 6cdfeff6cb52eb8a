/*
 * Paints the same rounded rectangles on two copies of one picture, once through QPainter's
 * antialiased drawRoundedRect and once through fillRoundedRect, and requires the two images to be
 * equal. Both painters get the same offset, opacity and clip beforehand, so a difference has to
 * come from the fill itself.
 */
#include "invoicerender/RoundedFill.h"
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

// A rounded fill copied from its picture has the pixels of the smoothed fill, on opaque and
// translucent pages, under a clip, and wherever a copy would blend otherwise.
TEST(RoundedFill, CopiedFillsHaveTheSmoothedFillsPixels)
{
    struct Case {
        QImage::Format format;
        QPointF offset;
        double opacity;
    };
    // Beside the plain case stand a whole-pixel shift, a half-pixel one that changes how far the
    // edges cover their pixels, half opacity, and a format whose colours are not premultiplied.
    const Case cases[] = {{QImage::Format_RGB32, {0, 0}, 1},
                          {QImage::Format_ARGB32_Premultiplied, {3, -2}, 1},
                          {QImage::Format_ARGB32_Premultiplied, {0.5, 0}, 1},
                          {QImage::Format_RGB32, {0, 0}, 0.5},
                          {QImage::Format_ARGB32, {0, 0}, 1}};
    const QColor colors[] = {QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.9f), QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.8f),
                             QColor::fromRgbF(0.2f, 0.3f, 0.4f, 0.06f)};
    for (const Case& c : cases)
        for (const QColor& color : colors)
            for (const double radius : {8.0, 4.0}) {
                QImage plain(300, 200, c.format);
                // Each pixel is set because a new QImage starts uninitialised; the varied colours
                // and alphas let a difference in blending show.
                for (int y = 0; y < plain.height(); ++y)
                    for (int x = 0; x < plain.width(); ++x)
                        plain.setPixelColor(x, y, QColor((x * 7) % 256, (y * 11) % 256, (x * y) % 256, (x + y) % 256));
                QImage drawn = plain;
                for (QImage* image : {&plain, &drawn}) {
                    QPainter painter(image);
                    painter.translate(c.offset);
                    painter.setOpacity(c.opacity);
                    painter.setClipRect(QRect(0, 0, 250, 170));
                    // With radius 8 the 16-point-high rectangles end in half circles, and the 16
                    // by 16 one is a full circle. The one at 230, 160 runs to 270, 176, so the
                    // clip at 250, 170 cuts it on two sides. Two others have an edge on half a
                    // pixel.
                    for (const QRectF rect : {QRectF(10, 10, 57, 16), QRectF(100, 40, 16, 16), QRectF(230, 160, 40, 16),
                                              QRectF(20, 80.5, 57, 16), QRectF(20, 120, 57.5, 16), QRectF(120, 90, 110, 31)}) {
                        if (image == &plain) {
                            painter.save();
                            painter.setRenderHint(QPainter::Antialiasing, true);
                            painter.setPen(Qt::NoPen);
                            painter.setBrush(color);
                            painter.drawRoundedRect(rect, radius, radius);
                            painter.restore();
                        } else {
                            fillRoundedRect(painter, rect, radius, color);
                        }
                    }
                }
                EXPECT_TRUE(drawn == plain) << c.format << " by " << c.offset.x() << " at " << c.opacity << " radius "
                                            << radius << " alpha " << color.alphaF();
            }
}

} // namespace
} // namespace tessary::test
