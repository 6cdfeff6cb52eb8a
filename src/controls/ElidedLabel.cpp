#include "controls/ElidedLabel.h"
#include "controls/ViewHelpers.h"
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QStyle>

namespace tessary {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    return {ellipsis + margins.left() + margins.right(), QLabel::minimumSizeHint().height()};
}

QRect ElidedLabel::textArea() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width()); }

bool ElidedLabel::event(QEvent* event)
{
    if (m_wholeTextToolTip && event->type() == QEvent::ToolTip) {
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), ViewHelpers::plainToolTip(text()), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, textArea(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(),
                          shownText(), foregroundRole());
}

} // namespace tessary
