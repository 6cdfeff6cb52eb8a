#include "InputHighlight.h"
#include "controls/AppColors.h"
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
    m_field = field;
    QWidget* view = parentWidget();
    if (!field || !view) {
        hide();
        return;
    }
    const QRect bounds(field->mapTo(view, QPoint(0, 0)), field->size());
    setGeometry(bounds.adjusted(-2, -2, 2, 2));
    lower();
    show();
    update();
}

void InputHighlight::refreshColor()
{
    m_color = AppColors::controlAccentColor();
    update();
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
