#pragma once
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <optional>

class QImage;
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

// The pixels of from inside source, copied row by row to to with their top left at target, both
// sides clipped to their image. False, copying nothing, where the two differ in format or a
// pixel is not whole bytes.
bool copyPixelRows(const QImage& from, const QRect& source, QImage& to, QPoint target);

// What drawImage draws of the image under area, one pixel for each of the device's, with the
// source composition: a copy of rows where the painter paints on an image of the same format at
// the image's whole pixels per point, clips nothing itself and keeps full opacity. Its system
// clip is not seen: the caller's area lies inside what it may paint.
void drawPixelsOneForOne(QPainter& painter, const QRect& area, const QImage& image);

} // namespace tessary
