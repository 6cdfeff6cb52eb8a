#include "Symbols.h"
#include "ControlResources.h"
#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace tessary {

namespace {

QString symbolPath(const QString& name)
{
    ControlResources::ensureLoaded();
    return QStringLiteral(":/tessary/controls/symbols/%1.svg").arg(name);
}

} // namespace

bool Symbols::exists(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(symbolPath(name));
}

QPixmap Symbols::pixmap(const QString& name, qreal size, const QColor& color, qreal devicePixelRatio)
{
    if (!exists(name) || !(size > 0.0) || !(devicePixelRatio > 0.0))
        return {};
    QSvgRenderer renderer(symbolPath(name));
    if (!renderer.isValid())
        return {};
    const int side = std::max(1, static_cast<int>(std::ceil(size * devicePixelRatio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, side, side));
        // Keep the shape, take the colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon Symbols::icon(const QString& name, const QColor& color, qreal size)
{
    QIcon icon;
    for (qreal ratio : {1.0, 2.0}) {
        const QPixmap image = pixmap(name, size, color, ratio);
        if (image.isNull())
            return {};
        icon.addPixmap(image);
    }
    return icon;
}

} // namespace tessary
