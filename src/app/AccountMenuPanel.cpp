#include "app/AccountMenuPanel.h"
#include "app/AccountMenuController.h"
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace tessary {

AccountMenuPanel::AccountMenuPanel(QWidget* opener) : Panel(opener) {}

void AccountMenuPanel::resizeEvent(QResizeEvent* event)
{
    Panel::resizeEvent(event);
    // A shape rather than a transparent background: it rounds the corners without a compositor too.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void AccountMenuPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
}

bool AccountMenuPanel::handleMenuKey(int key)
{
    auto* menu = findChild<AccountMenuController*>();
    return menu && !isFading() && menu->handleKey(key);
}

void AccountMenuPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        fadeOut(escapeFade);
        return;
    }
    if (event->modifiers() == Qt::NoModifier && handleMenuKey(event->key()))
        return;
    Panel::keyPressEvent(event);
}

} // namespace tessary
