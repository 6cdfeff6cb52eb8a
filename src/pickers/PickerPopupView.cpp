#include "PickerPopupView.h"
#include "PickerPanel.h"
#include <QMouseEvent>
#include <QPainter>

namespace tessary {

PickerPopupView::PickerPopupView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void PickerPopupView::paintEvent(QPaintEvent*)
{
    if (!qobject_cast<const PickerPanel*>(window()))
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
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
