#pragma once
#include <QPointF>
#include <QRectF>
#include <QRegion>

namespace tessary {

// The part of a page a paint must draw: a rectangle and, when the paint came for a region of
// several rectangles, that region, so that items inside the rectangle that bounds them but
// outside all of them are not drawn at all.
class DirtyArea {
public:
    explicit DirtyArea(const QRectF& rect) : m_rect(rect) {}
    explicit DirtyArea(const QRegion& region);

    const QRectF& rect() const { return m_rect; }
    // Whether anything drawn inside r can land in the area.
    bool intersects(const QRectF& r) const;
    // The same area in coordinates shifted by d.
    DirtyArea translated(QPointF d) const;

private:
    QRectF m_rect;
    QRegion m_region; // empty: the rectangle alone
    QPointF m_shift;  // of these coordinates against the region's
};

} // namespace tessary
