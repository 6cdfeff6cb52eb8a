#include "PanelTextField.h"
#include "AppColors.h"
#include "Appearance.h"
#include "SystemVersion.h"
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace tessary {

namespace {

// QLineEdit keeps this much between its contents rectangle and the text.
constexpr int lineEditHorizontalMargin = 2;
constexpr int lineEditVerticalMargin = 1;

qreal verticalFieldInset() { return SystemVersion::major() >= 14 ? -1 : 0; }

} // namespace

PanelTextField::PanelTextField(QWidget* parent)
    : QLineEdit(parent)
{
    setFrame(false);
    // The body is translucent: nothing of the style may show through it.
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    updateTextMargins();
}

QMarginsF PanelTextField::frameInset()
{
    const qreal outside = -verticalFieldInset();
    return {0, outside, 0, outside};
}

QRectF PanelTextField::fieldRect(const QRectF& frame)
{
    const qreal dy = verticalFieldInset();
    return frame.adjusted(1, dy, -1, -dy);
}

QRectF PanelTextField::frame() const { return QRectF(rect()).marginsRemoved(frameInset()); }

void PanelTextField::updateTextMargins()
{
    const QMarginsF inset = frameInset();
    const int horizontal = 6 - lineEditHorizontalMargin;
    setTextMargins(horizontal, static_cast<int>(inset.top()) + 4 - lineEditVerticalMargin, horizontal,
                   static_cast<int>(inset.bottom()) + 4 - lineEditVerticalMargin);
}

QSize PanelTextField::sizeHint() const
{
    // The text's own size, then the field around it.
    const QFontMetrics metrics(font());
    const QSizeF standard(metrics.horizontalAdvance(QLatin1Char('x')) * 17, metrics.height());
    const QMarginsF inset = frameInset();
    return (cellSize(standard) + QSizeF(0, inset.top() + inset.bottom())).toSize();
}

QSize PanelTextField::minimumSizeHint() const
{
    const QMarginsF inset = frameInset();
    return (cellSize(QSizeF(0, QFontMetrics(font()).height())) + QSizeF(0, inset.top() + inset.bottom())).toSize();
}

void PanelTextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF cell = frame();
        const QRectF field = fieldRect(cell);
        const QRectF inner = innerRect(cell);
        QPainterPath rim;
        rim.setFillRule(Qt::OddEvenFill);
        rim.addRoundedRect(field, fieldRadius, fieldRadius);
        rim.addRoundedRect(inner, innerRadius, innerRadius);
        // The field's own look: its text takes the colours of the pane's palette, which may be dark
        // in a light window.
        const bool dark = Appearance::isDark(palette());
        const bool editable = isEnabled() && !isReadOnly();
        painter.fillPath(rim, AppColors::panelFieldRim(dark, editable));
        QPainterPath body;
        body.addRoundedRect(inner, innerRadius, innerRadius);
        painter.fillPath(body, AppColors::panelFieldShade(dark, editable));
        if (hasFocus()) {
            QColor ring = palette().color(QPalette::Highlight);
            ring.setAlphaF(0.6f);
            painter.setPen(QPen(ring, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(field.adjusted(1, 1, -1, -1), fieldRadius - 1, fieldRadius - 1);
        }
    }
    QLineEdit::paintEvent(event);
}

void PanelTextField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange
        || event->type() == QEvent::ReadOnlyChange)
        update();
}

void redisplayPanelTextFields(QWidget* view)
{
    if (!view)
        return;
    for (PanelTextField* field : view->findChildren<PanelTextField*>())
        field->update();
}

std::function<void()> redisplayPanelTextFieldsHandler(QWidget* view)
{
    return [weakView = QPointer<QWidget>(view)] {
        if (weakView)
            redisplayPanelTextFields(weakView);
    };
}

} // namespace tessary
