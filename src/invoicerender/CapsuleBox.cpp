/*
 * Draws a filled rounded box either by copying a kept image or by filling the shape directly. draw
 * asks copies whether the painter's device, format, blending and transform allow a copy; if so,
 * filledBox finds or makes the image for that size, radius and colour. Otherwise the shape is
 * filled on the painter itself, whose changed settings are put back.
 */
#include "invoicerender/CapsuleBox.h"
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {
// Position is left out, so equal boxes anywhere on a page share one image.
struct BoxKey {
    QSize size;
    double radius = 0;
    quint64 fill = 0;
    bool operator==(const BoxKey&) const = default;
};

size_t qHash(const BoxKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.radius, key.fill);
}

// 12.0 and -3.0 pass, 12.5 does not: a copy at half a pixel would need resampling.
bool wholePixels(double value)
{
    return value == std::floor(value);
}

// The fill as the raster engine would make it on a clear image: premultiplied colour times
// coverage, which source-over then blends exactly as it blends the shape's own coverage.
const QImage& filledBox(const QSize& size, double radius, const QColor& fill)
{
    // The returned reference points into this hash, so it must be used before the next call, which
    // may insert or clear.
    static QHash<BoxKey, QImage> kept;
    BoxKey key{size, radius, fill.rgba64()};
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() > 256)
        kept.clear();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), radius, radius);
    painter.end();
    return *kept.insert(key, image);
}
} // namespace

bool CapsuleBox::copies(const QPainter& painter)
{
    QPaintEngine* engine = painter.paintEngine();
    // The device type is tested before the cast to QImage below, which would be invalid for any
    // other device.
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice()
        || engine->paintDevice()->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage*>(engine->paintDevice())->format();
    if (format != QImage::Format_ARGB32_Premultiplied && format != QImage::Format_RGB32)
        return false;
    const QTransform transform = painter.deviceTransform();
    return painter.compositionMode() == QPainter::CompositionMode_SourceOver && painter.opacity() == 1.0
           && transform.type() <= QTransform::TxTranslate && wholePixels(transform.dx()) && wholePixels(transform.dy());
}

void CapsuleBox::draw(QPainter& painter, const QRect& box, double radius, const QColor& fill)
{
    // An empty box has no pixels to keep an image of, so it takes the direct path.
    if (!box.isEmpty() && copies(painter)) {
        painter.drawImage(box.topLeft(), filledBox(box.size(), radius, fill));
        return;
    }
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(box), radius, radius);
    painter.setBrush(brush);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace tessary
