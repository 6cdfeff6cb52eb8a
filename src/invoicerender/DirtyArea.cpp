/*
 * Tests rectangles against the bounding rectangle first, then against the region if one is kept.
 */
#include "invoicerender/DirtyArea.h"

namespace tessary {

DirtyArea::DirtyArea(const QRegion& region) : m_rect(region.boundingRect())
{
    if (region.rectCount() > 1)
        m_region = region;
}

bool DirtyArea::intersects(const QRectF& r) const
{
    // After translated by (10, 0), an r at x 15 meets the unmoved region at x 5.
    if (!r.intersects(m_rect))
        return false;
    // Every pixel that r touches, even in part.
    return m_region.isEmpty() || m_region.intersects(r.translated(-m_shift).toAlignedRect());
}

DirtyArea DirtyArea::translated(QPointF d) const
{
    DirtyArea moved = *this;
    moved.m_rect.translate(d);
    moved.m_shift += d;
    return moved;
}

} // namespace tessary
