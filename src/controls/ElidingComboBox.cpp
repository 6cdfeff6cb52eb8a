#include "controls/ElidingComboBox.h"
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace tessary {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {}

QString ElidingComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return shownText(option);
}

QString ElidingComboBox::shownText(const QStyleOptionComboBox& option) const
{
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    int width = field.width();
    if (!option.currentIcon.isNull())
        width -= option.iconSize.width() + 4;
    // The styles inset the label by a point on each side.
    return option.fontMetrics.elidedText(option.currentText, Qt::ElideRight, std::max(width - 2, 0));
}

void ElidingComboBox::paintEvent(QPaintEvent*)
{
    // As QComboBox paints itself, with the label's text elided.
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0 && !placeholderText().isEmpty()) {
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
        option.currentText = placeholderText();
    }
    option.currentText = shownText(option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace tessary
