#include "HoverBorderTextField.h"
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QPainter>

namespace tessary {

HoverBorderTextField::HoverBorderTextField(QWidget* parent)
    : QLineEdit(parent)
{
    // The field is drawn here, so the text never moves when it appears.
    setFrame(false);
    setTextMargins(4, 2, 4, 2);
    // The style fills the base colour even without a frame; the field is drawn in paintEvent.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
}

void HoverBorderTextField::setMouseInside(bool inside)
{
    if (m_mouseInside == inside)
        return;
    m_mouseInside = inside;
    update();
}

void HoverBorderTextField::enterEvent(QEnterEvent* event)
{
    setMouseInside(true);
    QLineEdit::enterEvent(event);
}

void HoverBorderTextField::leaveEvent(QEvent* event)
{
    setMouseInside(false);
    QLineEdit::leaveEvent(event);
}

void HoverBorderTextField::showEvent(QShowEvent* event)
{
    // A field shown under a resting pointer gets no enter event.
    setMouseInside(rect().contains(mapFromGlobal(QCursor::pos())));
    QLineEdit::showEvent(event);
}

void HoverBorderTextField::paintEvent(QPaintEvent* event)
{
    if (m_mouseInside) {
        // Ended before the line edit paints with its own painter.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1.0));
        painter.setBrush(QApplication::palette(this).color(QPalette::Base));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    QLineEdit::paintEvent(event);
}

} // namespace tessary
