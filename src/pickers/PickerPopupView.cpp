#include "PickerPopupView.h"
#include <QMouseEvent>

namespace tessary {

PickerPopupView::PickerPopupView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PickerPopupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (PickerViewHooks* hooks = m_hooks.get())
        hooks->viewWillAppear();
}

void PickerPopupView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (PickerViewHooks* hooks = m_hooks.get())
        hooks->viewDidLayout();
}

void PickerPopupView::mousePressEvent(QMouseEvent* event)
{
    if (PickerViewHooks* hooks = m_hooks.get())
        hooks->mouseDown(event->position());
}

} // namespace tessary
