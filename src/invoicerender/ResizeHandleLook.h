#pragma once
#include <QRectF>

class QPainter;

namespace tessary {

// The resize handle of an editable template's selected item: a ring and a face, two discs each
// filled with its gradient. Where a copy gives the same pixels both are copied from pictures
// drawn once: filling the two paths cost a fifth of a resize step.
class ResizeHandleLook {
public:
    static void draw(QPainter& painter, const QRectF& rect);
    // Both discs filled as paths, as on a printer or at a scale.
    static void fill(QPainter& painter, const QRectF& rect);
};

} // namespace tessary
