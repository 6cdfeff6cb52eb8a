#include "app/AccountThumbnailButton.h"
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace tessary {

AccountThumbnailButton::AccountThumbnailButton(QWidget* parent)
    : ThumbnailButton(parent), m_hover(new QPropertyAnimation(this, "scale", this))
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::TabFocus);
    m_hover->setDuration(hoverAnimationMilliseconds);
    m_hover->setEasingCurve(QEasingCurve::OutCubic);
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
    // The tile fills the button while hovered and is drawn a little smaller at rest, scaled about
    // the centre.
    QPainter painter(this);
    const QPointF centre = QRectF(rect()).center();
    const double factor = m_scale / hoverScale;
    painter.translate(centre);
    painter.scale(factor, factor);
    painter.translate(-centre);
    tile().paint(painter);
    if (hasFocus())
        tile().paintFocusRing(painter);
}

} // namespace tessary
