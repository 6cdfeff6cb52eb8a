#include "InputHighlight.h"
#include "PickerColors.h"
#include "controls/Appearance.h"
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tessary {

InputHighlight::InputHighlight(QWidget* view)
    : QWidget(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    refreshColor();
    hide();
}

void InputHighlight::showOn(QWidget* field)
{
    if (m_field && m_field != field) {
        colorText(m_field, false);
        watch(m_field, false);
    }
    m_field = field;
    if (field) {
        colorText(field, true);
        watch(field, true);
    }
    follow();
}

void InputHighlight::follow()
{
    QWidget* view = parentWidget();
    if (!m_field || !view) {
        hide();
        return;
    }
    const QRect bounds(m_field->mapTo(view, QPoint(0, 0)), m_field->size());
    setGeometry(bounds.adjusted(-2, -2, 2, 2));
    lower();
    show();
    update();
}

void InputHighlight::watch(QWidget* field, bool watched)
{
    const QWidget* view = parentWidget();
    for (QWidget* widget = field; widget && widget != view; widget = widget->parentWidget()) {
        if (watched)
            widget->installEventFilter(this);
        else
            widget->removeEventFilter(this);
    }
}

bool InputHighlight::eventFilter(QObject* watched, QEvent* event)
{
    // A sign shown before the hours, or hours grown by a digit, move the field under the box.
    if (m_field && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        follow();
    return QWidget::eventFilter(watched, event);
}

void InputHighlight::refreshColor()
{
    m_color = PickerColors::inputHighlight(Appearance::isDark(palette()));
    if (m_field)
        colorText(m_field, true);
    update();
}

void InputHighlight::colorText(QWidget* field, bool highlighted) const
{
    if (!highlighted) {
        field->setPalette(QPalette());
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::WindowText, PickerColors::inputHighlightText(Appearance::isDark(this->palette())));
    field->setPalette(palette);
}

void InputHighlight::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(path, m_color);
}

} // namespace tessary
