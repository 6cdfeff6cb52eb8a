#include "invoicerender/RoundedFill.h"
#include "invoicerender/ExactCopy.h"
#include <QImage>
#include <QPainter>
#include <vector>

namespace tessary {

namespace {
void fillSmoothed(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

const QImage& pictureOf(QSize size, double radius, const QColor& color)
{
    struct Kept {
        QSize size;
        double radius;
        QColor color;
        QImage picture;
    };
    static std::vector<Kept> kept;
    for (const Kept& entry : kept)
        if (entry.size == size && entry.radius == radius && entry.color == color)
            return entry.picture;
    if (kept.size() >= 32)
        kept.clear();
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    fillSmoothed(painter, QRectF(QPointF(0, 0), QSizeF(size)), radius, color);
    painter.end();
    kept.push_back(Kept{size, radius, color, picture});
    return kept.back().picture;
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
