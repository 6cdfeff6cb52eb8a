#pragma once
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

namespace tessary {

// Decoding stops at this many megabytes of image memory, so a hostile file cannot exhaust memory.
constexpr int imageAllocationLimitMegabytes = 256;

// The image's size in points: pixels at its resolution, 72 dots per inch when it carries none.
QSizeF imagePointSize(const QImage& image);
// The size in points of the first page of a PDF document; none when it is no readable PDF.
std::optional<QSizeF> pdfPointSize(const QString& path);
// The widest frame of an image file (the first of equally wide ones), in the sRGB colour space;
// the first page of a PDF document drawn at its size in points. Null when the file cannot be read.
QImage readImage(const QString& path);
// The image itself when it is smaller than the size in both directions, else redrawn to fit it
// with its aspect ratio kept. None when the redrawing fails.
std::optional<QImage> scaledImage(const QImage& image, QSizeF maxSize);
// The image redrawn to fill ⌊width⌋ × ⌊height⌋ pixels; none when that bitmap cannot be made.
std::optional<QImage> drawnImage(const QImage& image, QSizeF size);
// The image encoded in the file type, at the size when one is given; none when that fails, with
// the failure written to the console.
std::optional<QByteArray> encodedImage(const QImage& image, const char* fileType, std::optional<QSizeF> size = {});
// Encodes the image (at the size when one is given) and writes it atomically with mode 0600,
// creating the folder. Failures are written to the console; false then.
bool writeImage(const QImage& image, const QString& path, const char* fileType, std::optional<QSizeF> size = {});
// Draws the image as large as fits into the rectangle, centred, keeping its aspect ratio.
void drawImageFitted(QPainter& painter, const QImage& image, const QRectF& rect);

} // namespace tessary
