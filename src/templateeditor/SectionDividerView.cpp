/*
 * Paints a thin rounded bar whose opacity can be set at once or faded. m_alpha is the target and
 * m_shownAlpha what is painted; the animation drives the latter through the shownAlpha property.
 */
#include "templateeditor/SectionDividerView.h"
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

namespace tessary {

namespace {
// The tertiary label colour: the text colour at 26 %.
constexpr double tertiaryLabelAlpha = 0.26;
} // namespace

SectionDividerView::SectionDividerView(QWidget* parent)
    : QWidget(parent), m_fade(new QPropertyAnimation(this, "shownAlpha", this))
{
    m_fade->setDuration(fadeMilliseconds);
}

void SectionDividerView::setAlpha(qreal alpha)
{
    // A fade still running would overwrite the new value on its next step.
    m_fade->stop();
    m_alpha = alpha;
    setShownAlpha(alpha);
}

void SectionDividerView::fadeTo(qreal alpha)
{
    if (alpha == m_alpha && m_fade->state() != QAbstractAnimation::Running && m_shownAlpha == alpha)
        return;
    m_fade->stop();
    m_alpha = alpha;
    // Starting from the opacity now shown keeps a fade reversed halfway from jumping.
    m_fade->setStartValue(m_shownAlpha);
    m_fade->setEndValue(alpha);
    m_fade->start();
}

void SectionDividerView::setShownAlpha(qreal alpha)
{
    m_shownAlpha = alpha;
    update();
}

QRectF SectionDividerView::barRect() const
{
    // In a view 100 high the bar runs from 16 to 66, leaving 34 below.
    return QRectF(width() / 2.0 - 1, height() - 34 - 50, 2, 50);
}

void SectionDividerView::paintEvent(QPaintEvent*)
{
    if (m_shownAlpha <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_shownAlpha);
    QColor colour = palette().color(QPalette::WindowText);
    colour.setAlphaF(float(colour.alphaF() * tertiaryLabelAlpha));
    QPainterPath path;
    path.addRoundedRect(barRect(), 1, 1);
    painter.fillPath(path, colour);
}

} // namespace tessary
