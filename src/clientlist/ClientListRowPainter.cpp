#include "clientlist/ClientListRowPainter.h"
#include <QPainter>
#include <algorithm>

namespace tessary {

ClientListRowPainter::ClientListRowPainter(QObject* parent) : QObject(parent) {}

void ClientListRowPainter::setOutlinedSelectionFillWidth(std::optional<qreal> width)
{
    if (width == m_fillWidth)
        return;
    m_fillWidth = width;
    m_outline = {};
    m_outlineSize = {};
    m_outlineFillWidth.reset();
    emit needsRepaint();
}

void ClientListRowPainter::buildOutline(const QSizeF& size, qreal fillWidth)
{
    const qreal line = outlinedSelectionLineWidth;
    const qreal inner = std::max<qreal>(0, selectionCornerRadius - line);
    const QRectF hole(line, line, size.width() - fillWidth - line, size.height() - 2 * line);
    // The frame is the whole rectangle less the hole; the hole's right corners stay square so the
    // block at the right end meets the frame without a notch.
    QPainterPath holePath;
    holePath.moveTo(hole.bottomRight());
    holePath.lineTo(hole.topRight());
    holePath.lineTo(hole.left() + inner, hole.top());
    holePath.quadTo(hole.topLeft(), QPointF(hole.left(), hole.top() + inner));
    holePath.lineTo(hole.left(), hole.bottom() - inner);
    holePath.quadTo(hole.bottomLeft(), QPointF(hole.left() + inner, hole.bottom()));
    holePath.closeSubpath();
    QPainterPath whole;
    whole.addRoundedRect(QRectF(QPointF(0, 0), size), selectionCornerRadius, selectionCornerRadius);
    m_outline = whole.subtracted(holePath);
    m_outlineSize = size;
    m_outlineFillWidth = fillWidth;
    ++m_outlineBuilds;
}

void ClientListRowPainter::paintSelection(QPainter& painter, const QRectF& rect, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    if (!m_fillWidth) {
        painter.drawRoundedRect(rect, selectionCornerRadius, selectionCornerRadius);
    } else {
        if (m_outlineSize != rect.size() || m_outlineFillWidth != m_fillWidth)
            buildOutline(rect.size(), *m_fillWidth);
        painter.translate(rect.topLeft());
        painter.drawPath(m_outline);
    }
    painter.restore();
}

qreal ClientListRowPainter::flashOpacity() const
{
    if (m_flash.isNull())
        return 0;
    return m_flash->currentValue().toReal();
}

void ClientListRowPainter::paintFlash(QPainter& painter, const QRectF& rect) const
{
    const qreal opacity = flashOpacity();
    if (opacity <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, qRound(255 * 0.2 * opacity)));
    painter.drawRoundedRect(rect, selectionCornerRadius, selectionCornerRadius);
    painter.restore();
}

void ClientListRowPainter::flashForSpringLoading()
{
    if (m_flash)
        m_flash->deleteLater();
    auto* flash = new QVariantAnimation(this);
    const int steps = springLoadingFlashCount + 1;
    flash->setDuration(steps * springLoadingFlashIntervalMs);
    // Discrete steps: shown, hidden, shown, and nothing once it ends.
    flash->setStartValue(1.0);
    flash->setKeyValueAt(1.0 / 3 - 1e-6, 1.0);
    flash->setKeyValueAt(1.0 / 3, 0.0);
    flash->setKeyValueAt(2.0 / 3 - 1e-6, 0.0);
    flash->setKeyValueAt(2.0 / 3, 1.0);
    flash->setEndValue(1.0);
    m_flash = flash;
    connect(flash, &QVariantAnimation::valueChanged, this, &ClientListRowPainter::needsRepaint);
    connect(flash, &QVariantAnimation::finished, this, [this, flash] {
        // An older flash ending leaves a newer one alone.
        if (m_flash == flash)
            m_flash = nullptr;
        flash->deleteLater();
        emit needsRepaint();
    });
    flash->start();
    emit needsRepaint();
}

void ClientListRowPainter::prepareForReuse()
{
    setOutlinedSelectionFillWidth(std::nullopt);
    if (m_flash) {
        m_flash->deleteLater();
        m_flash = nullptr;
    }
}

} // namespace tessary
