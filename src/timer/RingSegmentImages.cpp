/*
 * Draws each ring segment once at every opacity level and then blends the stored pixels into a
 * target image without a painter. reset has to come first, since it supplies the paths, colour,
 * ratio and device bounds. The first visible blend of a segment makes levels draw its stack of
 * images and note the covered columns per row; later blends reuse both until the next reset or
 * clear.
 */
#include "timer/RingSegmentImages.h"
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace tessary {

void RingSegmentImages::reset(const std::array<QPainterPath, kSegments>& segments, QColor color, qreal ratio)
{
    // levels redraws only null images, so without this the segments would keep their former colour
    // and ratio.
    clear();
    m_segments = segments;
    m_color = color;
    m_ratio = ratio;
    // At ratio 2, a segment from x 5.2 to 10.3 maps to 10.4 to 20.6, aligns outwards to 10 to 21
    // and is widened to 9 to 22.
    const QTransform toDevice = QTransform::fromScale(ratio, ratio);
    // A pixel more each way for the antialiased edge.
    for (int i = 0; i < kSegments; ++i)
        m_deviceBounds[i] = toDevice.mapRect(segments[i].boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void RingSegmentImages::clear()
{
    std::fill(m_levels.begin(), m_levels.end(), QImage());
    std::fill(m_spans.begin(), m_spans.end(), std::vector<Span>());
    m_color = QColor();
    m_ratio = 0;
}

namespace {

// The raster engine's source-over of a premultiplied pixel: x * a / 255 per channel, rounded as
// its blend functions do.
inline QRgb byteMultiply(QRgb x, uint a)
{
    // Spreads the four channels into 16-bit lanes so that one multiplication serves them all. For
    // a channel of 200 and a of 128, 25600 + 100 + 128 shifted right by 8 gives 100.
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return QRgb(t) | QRgb(t >> 24);
}

} // namespace

// The target must hold 32-bit premultiplied pixels, and clip is in its pixel coordinates. Opacity
// 0.5 selects level 128 and opacity 1 level 256, so kLevels must be at least 257.
void RingSegmentImages::blend(QImage& target, QPoint deviceOffset, const QRect& clip, int segment, double opacity)
{
    // The raster engine's own rounding of the painter's opacity.
    const int level = static_cast<int>(std::clamp(opacity, 0.0, 1.0) * 256);
    const QRect& bounds = m_deviceBounds[segment];
    // Intersecting with the target's own rectangle keeps every write below inside the image.
    const QRect to = bounds.translated(deviceOffset) & clip & target.rect();
    if (to.isEmpty())
        return;
    // Has to run before the spans are read, because it fills them on first use.
    const QImage& image = levels(segment);
    const std::vector<Span>& spans = m_spans[segment];
    // Where the clipped rectangle starts inside the segment's bounds.
    const QPoint inside = to.topLeft() - deviceOffset - bounds.topLeft();
    // Levels are stacked vertically: with bounds 40 rows high, level 128 starts at row 5120.
    const uchar* sourceBits = image.constBits() + qsizetype(level) * bounds.height() * image.bytesPerLine();
    const qsizetype sourceStride = image.bytesPerLine();
    uchar* targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    for (int row = 0; row < to.height(); ++row) {
        const Span& span = spans[inside.y() + row];
        const int first = std::max(span.first, inside.x());
        const int end = std::min(span.end, inside.x() + to.width());
        const auto* source = reinterpret_cast<const QRgb*>(sourceBits + (inside.y() + row) * sourceStride);
        // Shifted back by inside.x() so that one column index serves source and target: with
        // to.left() 100 and inside.x() 3, column 3 is target pixel 100.
        auto* pixel = reinterpret_cast<QRgb*>(targetBits + (to.top() + row) * targetStride) + to.left() - inside.x();
        for (int column = first; column < end; ++column) {
            const QRgb s = source[column];
            const uint alpha = qAlpha(s);
            if (alpha == 255)
                pixel[column] = s;
            else if (alpha != 0)
                pixel[column] = s + byteMultiply(pixel[column], 255 - alpha);
        }
    }
}

const QImage& RingSegmentImages::levels(int segment)
{
    QImage& image = m_levels[segment];
    if (!image.isNull())
        return image;
    const QRect& bounds = m_deviceBounds[segment];
    image = QImage(bounds.width(), bounds.height() * kLevels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    for (int level = 0; level < kLevels; ++level) {
        // Moves the segment's bounds to the top of its level's block: with height 40 and top -5,
        // level 2 shifts by 85, so the top lands on row 80.
        painter.setTransform(QTransform(m_ratio, 0, 0, m_ratio, -bounds.left(), level * bounds.height() - bounds.top()));
        painter.setOpacity(level / 256.0);
        painter.drawPath(m_segments[segment]);
    }
    painter.end();
    // Set only after painting: a painter scales by the image's ratio itself, and the transform
    // above already contains it.
    image.setDevicePixelRatio(m_ratio);
    // The columns any level covers in each row; a blend leaves the rest alone.
    std::vector<Span>& spans = m_spans[segment];
    // Starts as an empty span, first at the width and end at 0, so a row that no level covers
    // gives blend nothing to loop over.
    spans.assign(bounds.height(), Span{bounds.width(), 0});
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        Span& span = spans[y % bounds.height()];
        for (int x = 0; x < bounds.width(); ++x) {
            if (qAlpha(pixels[x]) != 0) {
                span.first = std::min(span.first, x);
                span.end = std::max(span.end, x + 1);
            }
        }
    }
    return image;
}

} // namespace tessary
