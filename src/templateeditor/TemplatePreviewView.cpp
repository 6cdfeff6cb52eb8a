#include "templateeditor/TemplatePreviewView.h"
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

void TemplatePreviewView::setImage(const QImage& image, QSize size)
{
    setFixedSize(size);
    m_image = image;
    m_scaled = QImage();
    const qreal deviceScale = devicePixelRatioF();
    if (!m_image.isNull() && deviceScale >= 1 && isWhole(deviceScale))
        scaledImage(int(deviceScale));
    update();
}

void TemplatePreviewView::clear()
{
    m_image = QImage();
    m_scaled = QImage();
    update();
}

const QImage& TemplatePreviewView::scaledImage(int scale)
{
    const QSize pixels = size() * scale;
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

void TemplatePreviewView::paintEvent(QPaintEvent*)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    if (const int scale = wholePixelScale(painter.deviceTransform())) {
        // Pixel for pixel: no filtering left to do.
        painter.drawImage(QPoint(0, 0), scaledImage(scale));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_image);
}

} // namespace tessary
