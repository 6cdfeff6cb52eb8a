#include "TextButton.h"
#include <QStyleOptionButton>
#include <QStylePainter>

namespace tessary {

TextButton::TextButton(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
}

QColor TextButton::secondaryLabelColor(const QPalette& palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.5f);
    return color;
}

QColor TextButton::textColor() const { return m_textColor.value_or(secondaryLabelColor(palette())); }

void TextButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void TextButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Read at paint time, so the default follows a change of palette.
    const QColor color = textColor();
    option.palette.setColor(QPalette::WindowText, color);
    option.palette.setColor(QPalette::ButtonText, color);
    painter.drawControl(QStyle::CE_CheckBox, option);
}

} // namespace tessary
