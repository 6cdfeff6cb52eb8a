#pragma once
#include <QPoint>
#include <QPointF>
#include <optional>

class QPainter;

namespace tessary {

// Where a picture drawn once on a transparent image, copied with source-over, blends every pixel
// as drawing it there does: a raster image of a 32-bit premultiplied or opaque format, plain
// source-over at full opacity, and a painter that moves by whole pixels only. The device pixel
// topLeft lands on, or none.
std::optional<QPoint> exactCopyPosition(const QPainter& painter, QPointF topLeft);

// The device rows above the painter's, when it paints on rows of a larger image whose offset
// tells where they start; 0 otherwise.
int rowsAboveDevice(const QPainter& painter);

} // namespace tessary
