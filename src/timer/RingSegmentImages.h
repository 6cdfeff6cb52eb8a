#pragma once
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <array>
#include <vector>

namespace tessary {

// The timer ring's eight segments, each drawn once at every opacity the raster engine tells apart
// (it keeps a 256th), so that a frame of the ring is eight blended copies instead of eight filled
// paths. Drawn into transparent images placed on whole device pixels, a segment blends over the
// face exactly as its path filled there would. A segment's levels are stacked in one image, all
// drawn when the segment is first needed.
class RingSegmentImages {
public:
    static constexpr int kSegments = 8;

    // Whether the images were made for this colour at this pixel ratio.
    bool fits(QColor color, qreal ratio) const { return m_color == color && m_ratio == ratio; }
    // Forgets every image; the next draws make them again from these paths (widget coordinates).
    void reset(const std::array<QPainterPath, kSegments>& segments, QColor color, qreal ratio);
    void clear();
    // Blends segment i into a 32-bit premultiplied image (RGB32 or ARGB32_Premultiplied) whose
    // pixel deviceOffset is the widget's origin, inside clip, as filling its path in the colour at
    // that painter opacity would. No painter: a frame's few thousand pixels cost less than one.
    void blend(QImage& target, QPoint deviceOffset, const QRect& clip, int segment, double opacity);

private:
    static constexpr int kLevels = 257;
    // Columns [first, end) of a row of a segment's bounds.
    struct Span {
        int first;
        int end;
    };
    const QImage& levels(int segment);

    std::array<QPainterPath, kSegments> m_segments;
    std::array<QRect, kSegments> m_deviceBounds;
    QColor m_color;
    qreal m_ratio = 0;
    std::array<QImage, kSegments> m_levels;
    std::array<std::vector<Span>, kSegments> m_spans;
};

} // namespace tessary
