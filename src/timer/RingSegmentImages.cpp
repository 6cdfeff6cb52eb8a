#include "timer/RingSegmentImages.h"
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace tessary {

void RingSegmentImages::reset(const std::array<QPainterPath, kSegments>& segments, QColor color, qreal ratio)
{
    clear();
    m_segments = segments;
    m_color = color;
    m_ratio = ratio;
    const QTransform toDevice = QTransform::fromScale(ratio, ratio);
    // A pixel more each way for the antialiased edge.
    for (int i = 0; i < kSegments; ++i)
        m_deviceBounds[i] = toDevice.mapRect(segments[i].boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void RingSegmentImages::clear()
{
    std::fill(m_levels.begin(), m_levels.end(), QImage());
    m_color = QColor();
    m_ratio = 0;
}

void RingSegmentImages::draw(QPainter& painter, int segment, double opacity)
{
    // The raster engine's own rounding of the painter's opacity.
    const int level = static_cast<int>(std::clamp(opacity, 0.0, 1.0) * 256);
    const QRect& bounds = m_deviceBounds[segment];
    const QRectF source(0, level * bounds.height(), bounds.width(), bounds.height());
    painter.drawImage(QPointF(bounds.topLeft()) / m_ratio, levels(segment), source);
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
        painter.setTransform(QTransform(m_ratio, 0, 0, m_ratio, -bounds.left(), level * bounds.height() - bounds.top()));
        painter.setOpacity(level / 256.0);
        painter.drawPath(m_segments[segment]);
    }
    painter.end();
    image.setDevicePixelRatio(m_ratio);
    return image;
}

} // namespace tessary
