#include "invoicerender/ResizeHandleLook.h"
#include "invoicerender/ExactCopy.h"
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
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
    // The pictures are drawn on the rows from the device's top down to the handle.
    constexpr int tallest = 1 << 15;
    // On rows of a larger image, the rows and offset are the whole image's.
    const std::optional<QPoint> shown = exactCopyPosition(painter, rect.topLeft());
    const int above = rowsAboveDevice(painter);
    const int row = shown ? shown->y() + above : -1;
    if (!shown || row < 0 || row > tallest || rect.size() != QSizeF(handleSize, handleSize)) {
        fill(painter, rect);
        return;
    }
    const DiscPictures& pictures = picturesFor(rect, painter.deviceTransform().dy() + above, row);
    painter.drawImage(rect.topLeft(), pictures.ring);
    painter.drawImage(rect.topLeft(), pictures.face);
}

} // namespace tessary
