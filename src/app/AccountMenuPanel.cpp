#include "app/AccountMenuPanel.h"
#include <QKeyEvent>
#include <QPainter>

namespace tessary {

AccountMenuPanel::AccountMenuPanel(QWidget* opener) : Panel(opener)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void AccountMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

void AccountMenuPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        fadeOut(escapeFade);
        return;
    }
    Panel::keyPressEvent(event);
}

} // namespace tessary
