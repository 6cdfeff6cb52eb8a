#pragma once
#include <QColor>
#include <QRectF>

class QPainter;

namespace tessary {

// A smoothed rounded rectangle filled with one colour and no outline, as the selection's badges
// and the sample table's bars are. Where a copy gives the same pixels it is copied from a picture
// of that size, radius and colour drawn once: the same few are filled on every paint, and
// filling the smoothed path cost more than the text drawn over it.
void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color);

} // namespace tessary
