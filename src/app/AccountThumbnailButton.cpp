#include "app/AccountThumbnailButton.h"
#include "controls/Appearance.h"
#include "controls/ControlKeys.h"
#include "controls/Symbols.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <algorithm>

namespace tessary {

AccountThumbnailButton::AccountThumbnailButton(QWidget* parent)
    : QAbstractButton(parent), m_hover(new QPropertyAnimation(this, "scale", this))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    m_hover->setDuration(hoverAnimationMilliseconds);
    m_hover->setEasingCurve(QEasingCurve::OutCubic);
}

void AccountThumbnailButton::setPicture(const QImage& picture)
{
    m_picture = picture;
    update();
}

void AccountThumbnailButton::setHovered(bool hovered, bool animated)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    const double target = hovered ? hoverScale : 1.0;
    m_hover->stop();
    if (animated) {
        m_hover->setStartValue(m_scale);
        m_hover->setEndValue(target);
        m_hover->start();
    } else {
        setScale(target);
    }
}

void AccountThumbnailButton::setScale(double scale)
{
    m_scale = scale;
    update();
}

void AccountThumbnailButton::handlePress(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    if (m_pressHandler)
        m_pressHandler(event);
    else
        click();
}

void AccountThumbnailButton::handleMove(QMouseEvent* event)
{
    if (m_moveHandler && (event->buttons() & Qt::LeftButton))
        m_moveHandler(event);
}

void AccountThumbnailButton::handleRelease(QMouseEvent* event)
{
    if (m_releaseHandler && event->button() == Qt::LeftButton)
        m_releaseHandler(event);
}

void AccountThumbnailButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaled about the centre; the picture may grow past the bounds while hovered.
    const QRectF full(rect());
    const double inset = full.width() * (1.0 - 1.0 / hoverScale) / 2.0;
    QRectF tile = full.adjusted(inset, inset, -inset, -inset);
    const QPointF centre = tile.center();
    tile.setSize(tile.size() * m_scale);
    tile.moveCenter(centre);
    const double radius = tile.width() * 0.2237;
    const bool dark = Appearance::isDark(palette());
    QPainterPath path;
    path.addRoundedRect(tile, radius, radius);
    painter.fillPath(path, dark ? QColor::fromRgbF(1, 1, 1, 0.12f) : QColor(Qt::white));
    painter.setClipPath(path);
    if (!m_picture.isNull()) {
        // Fill the tile, keeping the picture's proportions.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(tile.size(), Qt::KeepAspectRatioByExpanding);
        QRectF target(QPointF(), scaled);
        target.moveCenter(tile.center());
        painter.drawImage(target, m_picture);
    } else {
        const double symbol = std::max(16.0, tile.height() * 0.6);
        const QColor ink = dark ? QColor::fromRgbF(1, 1, 1, 0.21f) : QColor::fromRgbF(0, 0, 0, 0.2f);
        QRectF glyph(0, 0, symbol, symbol);
        glyph.moveCenter(tile.center());
        painter.drawPixmap(glyph.toRect(), Symbols::pixmap(QString(ControlKeys::personSymbol), symbol, ink, devicePixelRatioF()));
    }
}

} // namespace tessary
