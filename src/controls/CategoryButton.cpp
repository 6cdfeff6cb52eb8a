#include "CategoryButton.h"
#include <QPainter>
#include <QStyleOptionButton>

namespace tessary {

CategoryButton::CategoryButton(const QString& title, QWidget* parent)
    : QPushButton(title, parent)
{
    setCheckable(true);
    setFlat(true);
}

void CategoryButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void CategoryButton::setSelectedTextColor(std::optional<QColor> color)
{
    m_selectedTextColor = color;
    update();
}

void CategoryButton::setDragHighlightColor(const QColor& color)
{
    m_dragHighlightColor = color;
    update();
}

void CategoryButton::setShowDragHightlight(bool show)
{
    m_showDragHightlight = show;
    update();
}

QColor CategoryButton::titleColor() const
{
    return isChecked() && m_selectedTextColor ? *m_selectedTextColor : m_textColor;
}

void CategoryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF highlight = highlightRect(rect());
    if (isDown()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.1f));
        painter.drawRoundedRect(highlight, highlightRadius, highlightRadius);
    }
    if (m_showDragHightlight || hasFocus()) {
        // Centred on the rectangle's edge, as a stroke is.
        painter.setPen(QPen(m_showDragHightlight ? m_dragHighlightColor : palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(highlight, highlightRadius, highlightRadius);
    }
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::ButtonText, titleColor());
    option.state &= ~(QStyle::State_Sunken | QStyle::State_On);
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

} // namespace tessary
