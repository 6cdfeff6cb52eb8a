#include "ThumbnailTile.h"
#include "Appearance.h"
#include "ControlKeys.h"
#include "Symbols.h"
#include "ThumbnailTileView.h"
#include "platform/MainQueue.h"
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace tessary {

namespace {

// Two passes of a 3 x 3 box blur over the alpha of a premultiplied image: close enough to a
// shadow radius of 1.5 points at these sizes.
QImage blurred(QImage image, int passes)
{
    const int w = image.width();
    const int h = image.height();
    for (int pass = 0; pass < passes; ++pass) {
        const QImage source = image.copy();
        for (int y = 0; y < h; ++y) {
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x) {
                int alpha = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const int sy = std::clamp(y + dy, 0, h - 1);
                    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
                    for (int dx = -1; dx <= 1; ++dx)
                        alpha += qAlpha(in[std::clamp(x + dx, 0, w - 1)]);
                }
                out[x] = qRgba(0, 0, 0, alpha / 9);
            }
        }
    }
    return image;
}

} // namespace

ThumbnailTile::ThumbnailTile(ThumbnailTileView& view)
    : m_view(view)
{
    updateLayout();
    updateAppearance();
    refreshPicture();
}

qreal ThumbnailTile::placeholderSymbolSize(qreal height) { return std::max(16.0, 0.6 * height); }

QColor ThumbnailTile::backgroundColor(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor(Qt::white);
}

QColor ThumbnailTile::placeholderColor(bool dark)
{
    return dark ? QColor::fromRgbF(1, 1, 1, 0.21f) : QColor::fromRgbF(0, 0, 0, 0.2f);
}

bool ThumbnailTile::isDark() const { return Appearance::isDark(m_view.tileHost()->palette()); }

void ThumbnailTile::setPicture(const QImage& picture)
{
    m_picture = picture;
    refreshPicture();
}

void ThumbnailTile::updateLayout()
{
    QWidget* host = m_view.tileHost();
    m_cornerRadius = cornerRadius(host->width());
    host->update();
    if (!m_picture.isNull())
        return;
    if (m_placeholderTileSize == host->size())
        return;
    m_placeholderTileSize = host->size();
    // Later, once layout has settled; dropped with the host.
    MainQueue::async([this] { refreshPicture(); }, host);
}

void ThumbnailTile::updateAppearance()
{
    // The symbol's colour is drawn into it, so a new look needs a new symbol.
    if (m_picture.isNull() && m_placeholderTileSize)
        refreshPicture();
    m_view.tileHost()->update();
}

void ThumbnailTile::refreshPicture()
{
    QWidget* host = m_view.tileHost();
    if (!m_picture.isNull()) {
        m_view.setTileImage({});
        m_placeholderTileSize.reset();
    } else {
        const qreal symbol = placeholderSymbolSize(host->height());
        m_view.setTileImage(Symbols::pixmap(ControlKeys::personSymbol, placeholderPointSize(symbol),
                                            placeholderColor(isDark()), host->devicePixelRatioF()));
        m_placeholderTileSize = host->size();
        ++m_placeholderRenders;
    }
    host->update();
}

QPixmap ThumbnailTile::renderTile(const QSize& size, qreal ratio, bool dark) const
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    const QRectF tile = QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(shadowMargins());
    QPainterPath shape;
    shape.addRoundedRect(tile, m_cornerRadius, m_cornerRadius);

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    shadow.setDevicePixelRatio(ratio);
    {
        QPainter painter(&shadow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(shape.translated(0, shadowOffset), QColor::fromRgbF(0, 0, 0, shadowOpacity));
    }
    shadow = blurred(std::move(shadow), std::max(1, static_cast<int>(std::lround(shadowRadius * ratio / 1.5))));
    shadow.setDevicePixelRatio(ratio);

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), shadow);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillPath(shape, backgroundColor(dark));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (!m_picture.isNull()) {
        // Fill the tile, keeping the picture's proportions.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(tile.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        painter.setClipPath(shape);
        painter.drawImage(target, m_picture);
        painter.setClipping(false);
    }
    const QPixmap symbol = m_view.tileImage();
    if (!symbol.isNull()) {
        const QSizeF symbolSize = symbol.deviceIndependentSize();
        painter.drawPixmap(tile.center() - QPointF(symbolSize.width() / 2, symbolSize.height() / 2), symbol);
    }
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

void ThumbnailTile::paint(QPainter& painter)
{
    QWidget* host = m_view.tileHost();
    if (host->width() <= 0 || host->height() <= 0)
        return;
    const qreal ratio = painter.device()->devicePixelRatioF();
    const bool dark = isDark();
    const qint64 pictureKey = m_picture.cacheKey();
    const qint64 imageKey = m_view.tileImage().cacheKey();
    if (m_cache.pixmap.isNull() || m_cache.size != host->size() || m_cache.ratio != ratio || m_cache.dark != dark
        || m_cache.pictureKey != pictureKey || m_cache.imageKey != imageKey) {
        m_cache = {host->size(), ratio, dark, pictureKey, imageKey, renderTile(host->size(), ratio, dark)};
    }
    painter.drawPixmap(0, 0, m_cache.pixmap);
}

void ThumbnailTile::paintFocusRing(QPainter& painter) const
{
    const QWidget* host = m_view.tileHost();
    const QRectF tile = QRectF(host->rect()).marginsRemoved(shadowMargins()).adjusted(1, 1, -1, -1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(host->palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(tile, m_cornerRadius, m_cornerRadius);
    painter.restore();
}

} // namespace tessary
