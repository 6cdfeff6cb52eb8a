#pragma once
#include <QColor>
#include <QPainter>
#include <QRectF>

namespace tessary {

// A one-pixel frame just inside `outer`, on whole pixels, as four fills: the same pixels as a
// stroked rectangle, without the stroke's span blending, which Qt hands to its thread pool.
inline void fillPixelFrame(QPainter& painter, const QRectF& outer, const QColor& color)
{
    painter.fillRect(QRectF(outer.left(), outer.top(), outer.width(), 1), color);
    painter.fillRect(QRectF(outer.left(), outer.bottom() - 1, outer.width(), 1), color);
    const QRectF side(outer.left(), outer.top() + 1, 1, outer.height() - 2);
    painter.fillRect(side, color);
    painter.fillRect(side.translated(outer.width() - 1, 0), color);
}

} // namespace tessary
