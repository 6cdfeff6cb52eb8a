#include "timer/RingSegmentImages.h"
#include <QPainter>
#include <QTransform>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

// Eight wedges of an annulus around a centre off the pixel grid, so every edge is antialiased.
std::array<QPainterPath, RingSegmentImages::kSegments> wedges()
{
    std::array<QPainterPath, RingSegmentImages::kSegments> paths;
    const QPointF centre(30.3, 29.6);
    const QRectF outer(centre - QPointF(27.75, 27.75), QSizeF(55.5, 55.5));
    const QRectF inner(centre - QPointF(20, 20), QSizeF(40, 40));
    for (int i = 0; i < RingSegmentImages::kSegments; ++i) {
        QPainterPath path;
        const double start = 70.0 - 45.0 * i;
        path.arcMoveTo(outer, start);
        path.arcTo(outer, start, 40);
        path.arcTo(inner, start + 40, -40);
        path.closeSubpath();
        paths[i] = path;
    }
    return paths;
}

// A background whose every pixel differs; translucent in places where the format has alpha.
QImage background(QImage::Format format, QSize size, qreal ratio)
{
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int alpha = format == QImage::Format_RGB32 ? 255 : (40 + 7 * x + 3 * y) % 256;
            image.setPixel(x, y, qPremultiply(qRgba((11 * x) % 256, (13 * y) % 256, (x * y) % 256, alpha)));
        }
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

// Each segment blended at every opacity the raster engine tells apart, and at opacities between
// them, against its path filled at that opacity over the same pixels: both window formats, whole
// ratios, the face away from the buffer's corner.
TEST(RingSegmentImagesTest, ABlendedSegmentLooksAsItsPathFilledAtThatOpacity)
{
    const auto paths = wedges();
    const QColor accent(40, 120, 230);
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        for (int ratio : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " ratio " << ratio);
            RingSegmentImages images;
            images.reset(paths, accent, ratio);
            const QPoint offset(7 * ratio, 5 * ratio);
            const QImage under = background(format, QSize(75, 70) * ratio, ratio);
            for (int segment = 0; segment < RingSegmentImages::kSegments; ++segment) {
                for (int step = 0; step <= 2 * 256; ++step) {
                    const double opacity = step / 512.0;
                    QImage filled = under;
                    {
                        QPainter painter(&filled);
                        painter.setRenderHint(QPainter::Antialiasing);
                        painter.translate(QPointF(offset) / ratio);
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(accent);
                        painter.setOpacity(opacity);
                        painter.drawPath(paths[segment]);
                    }
                    QImage blended = under;
                    images.blend(blended, offset, blended.rect(), segment, opacity);
                    ASSERT_TRUE(blended == filled) << "segment " << segment << " opacity " << opacity;
                }
            }
        }
    }
}

// Nothing outside the clip changes, so a frame touches only the ring's rectangle.
TEST(RingSegmentImagesTest, ABlendLeavesEverythingOutsideItsClipAlone)
{
    RingSegmentImages images;
    images.reset(wedges(), QColor(40, 120, 230), 1);
    const QImage under = background(QImage::Format_RGB32, QSize(70, 70), 1);
    QImage blended = under;
    const QRect clip(10, 12, 30, 25);
    for (int segment = 0; segment < RingSegmentImages::kSegments; ++segment)
        images.blend(blended, QPoint(3, 2), clip, segment, 0.8);
    EXPECT_NE(blended.copy(clip), under.copy(clip));
    for (int y = 0; y < under.height(); ++y) {
        for (int x = 0; x < under.width(); ++x) {
            if (!clip.contains(x, y)) {
                ASSERT_EQ(blended.pixel(x, y), under.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

} // namespace
} // namespace tessary::test
