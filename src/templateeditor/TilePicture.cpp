#include "templateeditor/TilePicture.h"
#include <QPainter>
#include <cmath>

namespace tessary {

namespace {
bool isWhole(qreal value) { return value == std::round(value); }

// The scale of a transform that only moves by whole device pixels and scales both axes alike by a
// whole number, or 0: only then does the kept picture land on the pixels that drawing the
// picture itself would give.
int wholePixelScale(const QTransform& transform)
{
    if (transform.type() > QTransform::TxScale || transform.m11() != transform.m22())
        return 0;
    const qreal scale = transform.m11();
    return scale >= 1 && isWhole(scale) && isWhole(transform.dx()) && isWhole(transform.dy()) ? int(scale) : 0;
}
} // namespace

void TilePicture::setImage(const QImage& image, const QRect& rect, qreal deviceScale)
{
    m_image = image;
    m_rect = rect;
    m_scaled = QImage();
    if (!m_image.isNull() && deviceScale >= 1 && isWhole(deviceScale)) {
        scaledImage(int(deviceScale));
        m_image = QImage();
    }
}

qreal TilePicture::deviceScale(const QPainter& painter)
{
    return wholePixelScale(painter.deviceTransform());
}

const QImage& TilePicture::scaledImage(int scale)
{
    const QSize pixels = m_rect.size() * scale;
    if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != scale) {
        m_scaled = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_scaled.fill(Qt::transparent);
        QPainter painter(&m_scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), pixels), m_image);
        painter.end();
        m_scaled.setDevicePixelRatio(scale);
    }
    return m_scaled;
}

bool TilePicture::draw(QPainter& painter)
{
    if (isEmpty() || m_rect.isEmpty())
        return true;
    const QTransform placed = QTransform::fromTranslate(m_rect.x(), m_rect.y()) * painter.deviceTransform();
    const int scale = wholePixelScale(placed);
    const bool keptFits = scale && m_scaled.devicePixelRatio() == scale && m_scaled.size() == m_rect.size() * scale;
    if (!keptFits && m_image.isNull())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (scale) {
        // Pixel for pixel: no filtering left to do.
        painter.drawImage(m_rect.topLeft(), scaledImage(scale));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(m_rect, m_image);
    }
    painter.restore();
    return true;
}

} // namespace tessary
