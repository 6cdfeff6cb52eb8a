#include "BottomGradientView.h"
#include <QChildEvent>
#include <QRegion>

namespace tessary {

BottomGradientView::BottomGradientView(QWidget* parent)
    : QWidget(parent)
{
    updateMask();
}

bool BottomGradientView::event(QEvent* event)
{
    if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (event->type() == QEvent::ChildAdded && child->isWidgetType())
            child->installEventFilter(this);
        updateMask();
    }
    return QWidget::event(event);
}

bool BottomGradientView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        if (watched->parent() == this)
            updateMask();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void BottomGradientView::updateMask()
{
    QRegion region;
    for (QObject* object : children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->isHidden())
            region += child->geometry();
    }
    // An empty mask would mean no mask at all; a region off the view hides the whole area.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

} // namespace tessary
