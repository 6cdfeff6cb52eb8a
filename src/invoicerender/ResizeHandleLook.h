#pragma once
#include <QRectF>

class QPainter;

namespace tessary {

// The resize handle of an editable template's selected item: a ring and a face, two discs each
// filled with its gradient. A raster painter that only moves by whole pixels gets both copied
// from pictures drawn once: copying a disc drawn on nothing blends each pixel as filling it
// there does, and filling the two paths cost a fifth of a resize step.
class ResizeHandleLook {
public:
    static void draw(QPainter& painter, const QRectF& rect);
    // Both discs filled as paths, as on a printer or at a scale.
    static void fill(QPainter& painter, const QRectF& rect);
};

} // namespace tessary
