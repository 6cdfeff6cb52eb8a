#include "invoicerender/ResizeHandleLook.h"
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>
#include <optional>
#include <vector>

namespace tessary {

namespace {
constexpr double handleSize = 10;

enum class Disc { ring, face };

void fillDisc(QPainter& painter, const QRectF& rect, Disc disc)
{
    const bool ring = disc == Disc::ring;
    const QRectF r = ring ? rect : rect.adjusted(1, 1, -1, -1);
    // 90°: from the bottom edge up, in a page whose y grows downwards.
    QLinearGradient gradient(r.bottomLeft(), r.topLeft());
    gradient.setColorAt(0, ring ? QColor::fromRgbF(0.647059f, 0.713726f, 0.898039f)
                                : QColor::fromRgbF(0.886275f, 0.913726f, 0.992157f));
    gradient.setColorAt(1, ring ? QColor::fromRgbF(0.490196f, 0.509804f, 0.780392f)
                                : QColor::fromRgbF(0.811765f, 0.870588f, 0.980392f));
    painter.setBrush(gradient);
    painter.drawEllipse(r);
}

// A gradient's colour at a row depends, in its last bit, on the device row and the painter's
// offset, so each picture is drawn on those rows, moved only sideways, and serves the handles
// with that top and offset.
QImage discPicture(const QRectF& rect, double offsetY, int deviceTop, Disc disc)
{
    QImage rows(static_cast<int>(handleSize), deviceTop + static_cast<int>(handleSize), QImage::Format_ARGB32_Premultiplied);
    rows.fill(Qt::transparent);
    QPainter painter(&rows);
    painter.setTransform(QTransform::fromTranslate(-rect.left(), offsetY));
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    fillDisc(painter, rect, disc);
    painter.end();
    return rows.copy(0, deviceTop, static_cast<int>(handleSize), static_cast<int>(handleSize));
}

struct DiscPictures {
    double top;
    double offsetY;
    QImage ring;
    QImage face;
};

// The handles of an item's frame and of the frame just before lie on few rows: the pictures for
// the last of them are kept.
const DiscPictures& picturesFor(const QRectF& rect, double offsetY, int deviceTop)
{
    constexpr size_t kept = 16;
    static std::vector<DiscPictures> pictures;
    static size_t last = 0;
    for (const DiscPictures& entry : pictures)
        if (entry.top == rect.top() && entry.offsetY == offsetY)
            return entry;
    DiscPictures made{rect.top(), offsetY, discPicture(rect, offsetY, deviceTop, Disc::ring),
                      discPicture(rect, offsetY, deviceTop, Disc::face)};
    if (pictures.size() < kept) {
        pictures.push_back(std::move(made));
        return pictures.back();
    }
    last = (last + 1) % kept;
    pictures[last] = std::move(made);
    return pictures[last];
}

bool onWholePixels(QPointF point)
{
    return std::floor(point.x()) == point.x() && std::floor(point.y()) == point.y();
}

// The device row of the handle's top where a copy blends as the fill does: on a raster image of
// those formats, plain source-over, no scale, whole pixels, below the device's top.
std::optional<int> copiedTop(const QPainter& painter, const QRectF& rect)
{
    constexpr double tallest = 1 << 15;
    QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image)
        return std::nullopt;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform device = painter.deviceTransform();
    const QPointF shown = rect.topLeft() + QPointF(device.dx(), device.dy());
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1
        || device.type() > QTransform::TxTranslate || rect.size() != QSizeF(handleSize, handleSize)
        || !onWholePixels(shown) || shown.y() < 0 || shown.y() > tallest)
        return std::nullopt;
    return static_cast<int>(shown.y());
}
} // namespace

void ResizeHandleLook::fill(QPainter& painter, const QRectF& rect)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    fillDisc(painter, rect, Disc::ring);
    fillDisc(painter, rect, Disc::face);
    painter.restore();
}

void ResizeHandleLook::draw(QPainter& painter, const QRectF& rect)
{
    const std::optional<int> top = copiedTop(painter, rect);
    if (!top) {
        fill(painter, rect);
        return;
    }
    const DiscPictures& pictures = picturesFor(rect, painter.deviceTransform().dy(), *top);
    painter.drawImage(rect.topLeft(), pictures.ring);
    painter.drawImage(rect.topLeft(), pictures.face);
}

} // namespace tessary
