/*
 * Turns a cell's disclosure triangle to a given angle, at once or over a short animation,
 * repainting the triangle view at each step.
 */
#include "jobitems/GroupTableCellView.h"
#include <QVariantAnimation>

namespace tessary {

void GroupTableCellView::setDisclosureRotation(qreal degrees, bool animated)
{
    // Stopping the running turn first keeps it from overwriting the new angle; m_rotation keeps
    // the angle reached so far, where the next turn starts.
    if (m_animation)
        m_animation->stop();
    if (!animated) {
        m_rotation = degrees;
        if (m_disclosureTriangleView)
            m_disclosureTriangleView->update();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(120);
    animation->setStartValue(m_rotation);
    animation->setEndValue(degrees);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_rotation = value.toReal();
        if (m_disclosureTriangleView)
            m_disclosureTriangleView->update();
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace tessary
