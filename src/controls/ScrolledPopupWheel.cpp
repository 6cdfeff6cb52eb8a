#include "controls/ScrolledPopupWheel.h"
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>

namespace tessary {

namespace {

bool insideScrollArea(const QWidget* widget)
{
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(parent))
            return true;
    }
    return false;
}

} // namespace

bool ScrolledPopupWheel::eventFilter(QObject* watched, QEvent* event)
{
    auto* popup = qobject_cast<QComboBox*>(watched);
    if (!popup || !insideScrollArea(popup))
        return false;
    // The wheel would otherwise give the pop-up the focus before it reaches this filter.
    if (event->type() == QEvent::Polish && popup->focusPolicy() == Qt::WheelFocus)
        popup->setFocusPolicy(Qt::StrongFocus);
    if (event->type() == QEvent::Wheel && !popup->hasFocus()) {
        // Ignored, the wheel goes on to the scroll area around the pop-up.
        event->ignore();
        return true;
    }
    return false;
}

} // namespace tessary
