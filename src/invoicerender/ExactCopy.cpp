#include "invoicerender/ExactCopy.h"
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

namespace tessary {

std::optional<QPoint> exactCopyPosition(const QPainter& painter, QPointF topLeft)
{
    QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine && engine->type() == QPaintEngine::Raster ? engine->paintDevice() : nullptr;
    if (!target || target->devType() != QInternal::Image)
        return std::nullopt;
    const QImage::Format format = static_cast<const QImage*>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return std::nullopt;
    const QTransform device = painter.deviceTransform();
    const QPointF shown = topLeft + QPointF(device.dx(), device.dy());
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1
        || device.type() > QTransform::TxTranslate || std::floor(shown.x()) != shown.x()
        || std::floor(shown.y()) != shown.y() || std::abs(shown.x()) > 1e6 || std::abs(shown.y()) > 1e6)
        return std::nullopt;
    return QPoint(static_cast<int>(shown.x()), static_cast<int>(shown.y()));
}

int rowsAboveDevice(const QPainter& painter)
{
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine ? engine->paintDevice() : nullptr;
    return target && target->devType() == QInternal::Image ? static_cast<const QImage*>(target)->offset().y() : 0;
}

} // namespace tessary
