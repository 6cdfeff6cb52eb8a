/*
 * Finds out when a painter would only move pixels, and then moves them with memcpy instead of
 * drawing. exactCopyPosition answers this for source-over and leaves the copying to its caller.
 * drawPixelsOneForOne has a check of its own for the source mode, copies through copyPixelRows and
 * falls back on QPainter::drawImage when either declines. Both checks rest on the painter's
 * current engine, transform, mode and opacity, so a position holds only until one of these
 * changes.
 */
#include "invoicerender/ExactCopy.h"
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <cstring>

namespace tessary {

std::optional<QPoint> exactCopyPosition(const QPainter& painter, QPointF topLeft)
{
    QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    // The cast to QImage below is valid only for a device of this type.
    if (!target || target->devType() != QInternal::Image)
        return std::nullopt;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform device = painter.deviceTransform();
    const QPointF shown = topLeft + QPointF(device.dx(), device.dy());
    // Only the sum has to be whole: a left edge of 10.5 under a shift of 0.5 lands on pixel 11 and
    // passes. The bound of a million keeps the casts to int in range and rejects infinite values,
    // which equal their own floor.
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1
        || device.type() > QTransform::TxTranslate || std::floor(shown.x()) != shown.x()
        || std::floor(shown.y()) != shown.y() || std::abs(shown.x()) > 1e6 || std::abs(shown.y()) > 1e6)
        return std::nullopt;
    return QPoint(static_cast<int>(shown.x()), static_cast<int>(shown.y()));
}

// Reads the offset that DrawnPage::rowsOf sets on its view, so that code painting on such a view
// can tell its row in the kept image.
int rowsAboveDevice(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    return target && target->devType() == QInternal::Image ? static_cast<const QImage*>(target)->offset().y() : 0;
}

// The two images must not share the memory being copied, since memcpy does not allow overlapping
// ranges.
bool copyPixelRows(const QImage& from, const QRect& source, QImage& to, QPoint target)
{
    if (from.format() != to.format() || from.depth() % 8 != 0)
        return false;
    const QRect inFrom = source.intersected(from.rect());
    // Clipping at one side moves the other along. A source 10 wide starting at x -5 with its
    // target at 20 keeps source columns 0 to 4, which land on 25 to 29.
    const QRect landing = inFrom.translated(target - source.topLeft()).intersected(to.rect());
    // Nothing to copy counts as success, so the caller does not go on to draw the same empty area.
    if (landing.isEmpty())
        return true;
    const QPoint first = landing.topLeft() - (target - source.topLeft());
    const int bytesPerPixel = from.depth() / 8;
    const auto length = static_cast<size_t>(landing.width() * bytesPerPixel);
    // Each image's rows asked for once: asking per row checks the image's sharing every time.
    const uchar* row = from.constScanLine(first.y()) + first.x() * bytesPerPixel;
    uchar* into = to.scanLine(landing.top()) + landing.left() * bytesPerPixel;
    for (int y = landing.top(); y <= landing.bottom(); ++y, row += from.bytesPerLine(), into += to.bytesPerLine())
        std::memcpy(into, row, length);
    return true;
}

namespace {
// The device pixel where the area's top left lands when the painter draws image pixels one for
// one by copying them, or none.
std::optional<QPoint> rowCopyPosition(const QPainter& painter, const QRect& area, const QImage& image)
{
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* target = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    // A shared device would be copied by the first write, away from the painter's pixels.
    if (!target || target->devType() != QInternal::Image || !static_cast<QImage*>(target)->isDetached()
        || static_cast<QImage*>(target)->format() != image.format())
        return std::nullopt;
    const double ratio = image.devicePixelRatio();
    const QTransform device = painter.deviceTransform();
    const QPointF shown = QPointF(area.topLeft()) * ratio + QPointF(device.dx(), device.dy());
    // Copied rows pass by the painter's clip, so a painter with one is refused. The scale must
    // equal the image's ratio in both directions, or one image pixel would not fill exactly one
    // device pixel.
    if (painter.compositionMode() != QPainter::CompositionMode_Source || painter.opacity() != 1 || painter.hasClipping()
        || ratio != std::floor(ratio) || device.type() > QTransform::TxScale || device.m11() != ratio
        || device.m22() != ratio || std::floor(shown.x()) != shown.x() || std::floor(shown.y()) != shown.y()
        || std::abs(shown.x()) > 1e6 || std::abs(shown.y()) > 1e6)
        return std::nullopt;
    return QPoint(static_cast<int>(shown.x()), static_cast<int>(shown.y()));
}
} // namespace

void drawPixelsOneForOne(QPainter& painter, const QRect& area, const QImage& image)
{
    const double ratio = image.devicePixelRatio();
    if (const auto position = rowCopyPosition(painter, area, image)) {
        const auto scale = static_cast<int>(ratio);
        // Points become image pixels: at ratio 2, an area at 10, 5 of 30 by 20 points is the pixel
        // rectangle at 20, 10 of 60 by 40.
        const QRect pixels(area.topLeft() * scale, area.size() * scale);
        if (copyPixelRows(image, pixels, *static_cast<QImage*>(painter.paintEngine()->paintDevice()), *position))
            return;
    }
    // The target rectangle is in points but the source rectangle in image pixels, hence the ratio
    // on the latter only.
    painter.drawImage(area, image, QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

} // namespace tessary
