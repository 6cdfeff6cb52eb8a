#include "invoicerender/RoundedFill.h"
#include "invoicerender/ExactCopy.h"
#include <QHash>
#include <QImage>
#include <QPainter>

namespace tessary {

namespace {
// Restores only what it changed: capsules take this path for every one drawn into a PDF.
void fillSmoothed(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    const QPen pen = painter.pen();
    const QBrush brush = painter.brush();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.setBrush(brush);
    painter.setPen(pen);
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

struct PictureKey {
    QSize size;
    double radius = 0;
    quint64 color = 0;
    bool operator==(const PictureKey&) const = default;
};

size_t qHash(const PictureKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.radius, key.color);
}

// The fill as the raster engine makes it on a clear image: premultiplied colour times coverage,
// which source-over then blends exactly as it blends the shape's own coverage. A capsule text
// shows many sizes, so more are kept than a page's badges need.
const QImage& pictureOf(QSize size, double radius, const QColor& color)
{
    static QHash<PictureKey, QImage> kept;
    const PictureKey key{size, radius, color.rgba64()};
    if (const auto found = kept.constFind(key); found != kept.constEnd())
        return *found;
    if (kept.size() > 256)
        kept.clear();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    fillSmoothed(painter, QRectF(QPointF(0, 0), QSizeF(size)), radius, color);
    painter.end();
    return *kept.insert(key, picture);
}
} // namespace

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    constexpr int largest = 2048;
    const QSize size = rect.size().toSize();
    if (QSizeF(size) == rect.size() && !size.isEmpty() && size.width() <= largest && size.height() <= largest
        && exactCopyPosition(painter, rect.topLeft()))
        painter.drawImage(rect.topLeft(), pictureOf(size, radius, color));
    else
        fillSmoothed(painter, rect, radius, color);
}

} // namespace tessary
