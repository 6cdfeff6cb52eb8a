#include "app/HighlightingAccountMenuCellView.h"
#include "controls/Appearance.h"
#include "controls/ControlKeys.h"
#include "controls/NamedColors.h"
#include <QCursor>
#include <QPainter>
#include <QPropertyAnimation>

namespace tessary {

HighlightingAccountMenuCellView::HighlightingAccountMenuCellView(QWidget* parent)
    : QWidget(parent), m_highlight(new QPropertyAnimation(this, "highlightOpacity", this))
{
    m_highlight->setDuration(animationMilliseconds);
}

HighlightingAccountMenuCellView::~HighlightingAccountMenuCellView() = default;

void HighlightingAccountMenuCellView::animate(QPropertyAnimation* animation, double to)
{
    animation->stop();
    animation->setStartValue(animation->targetObject()->property(animation->propertyName()));
    animation->setEndValue(to);
    animation->start();
}

void HighlightingAccountMenuCellView::setMouseInside(bool inside)
{
    m_mouseInside = inside;
    if (m_showsHighlightOnMouseover)
        animate(m_highlight, inside ? highlightedOpacity : 0.0);
}

void HighlightingAccountMenuCellView::setHighlightOpacity(double opacity)
{
    m_highlightOpacity = opacity;
    update();
}

void HighlightingAccountMenuCellView::setKeyboardRow(bool on)
{
    if (on == m_keyboardRow)
        return;
    m_keyboardRow = on;
    update();
}

void HighlightingAccountMenuCellView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_keyboardRow) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 2, -4, -2), 5, 5);
        painter.restore();
    }
    if (m_highlightOpacity <= 0)
        return;
    const auto tint = NamedColors::color(QString(ControlKeys::accountMenuItemMouseoverTint), Appearance::isDark(palette()));
    if (!tint)
        return;
    painter.setOpacity(m_highlightOpacity);
    painter.fillRect(rect(), *tint);
}

void HighlightingAccountMenuCellView::enterEvent(QEnterEvent*)
{
    setMouseInside(true);
}

void HighlightingAccountMenuCellView::leaveEvent(QEvent*)
{
    setMouseInside(false);
}

void HighlightingAccountMenuCellView::showEvent(QShowEvent*)
{
    // A row placed under a resting pointer lights up without a move.
    const bool inside = rect().contains(mapFromGlobal(QCursor::pos()));
    if (inside != m_mouseInside)
        setMouseInside(inside);
}

} // namespace tessary
