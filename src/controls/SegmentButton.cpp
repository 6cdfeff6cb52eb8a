#include "controls/SegmentButton.h"
#include <QPainter>
#include <QStyleOptionButton>

namespace tessary {

SegmentButton::SegmentButton(const QString& title, QWidget* parent) : QPushButton(title, parent)
{
    setCheckable(true);
}

void SegmentButton::paintEvent(QPaintEvent* event)
{
    if (!isChecked()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A flat fill: the style's gradient would wash the accent out behind the white title.
    const QColor accent = palette().color(QPalette::Highlight);
    const QColor fill = isDown() ? accent.darker(115) : accent;
    // The style's own button frame: one point in from the top and right.
    const QRectF frame = QRectF(rect().adjusted(0, 1, -1, 0)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(fill.darker(125), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 2, 2);
    if (hasFocus()) {
        // A ring in the accent would vanish on the accent fill: the title's colour shows on it.
        painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame.adjusted(2, 2, -2, -2), 1, 1);
    }

    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_On | QStyle::State_Sunken | QStyle::State_HasFocus);
    option.palette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    style()->drawControl(QStyle::CE_PushButtonLabel, &option, &painter, this);
}

} // namespace tessary
