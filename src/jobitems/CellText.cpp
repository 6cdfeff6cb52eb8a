#include "jobitems/CellText.h"
#include <QFontMetrics>
#include <QPainter>

namespace tessary {

void CellText::draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text)
{
    const QFont& font = painter->font();
    if (text != m_text || rect.width() != m_width || font != m_font) {
        m_text = text;
        m_width = rect.width();
        m_font = font;
        m_laidOut.setTextFormat(Qt::PlainText);
        m_laidOut.setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, m_width));
        m_laidOut.prepare(QTransform(), font);
    }
    const QSizeF size = m_laidOut.size();
    qreal x = rect.left();
    if (alignment & Qt::AlignRight)
        x = rect.left() + rect.width() - size.width();
    else if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    const qreal y = rect.top() + (rect.height() - size.height()) / 2;
    painter->drawStaticText(QPointF(x, y), m_laidOut);
}

} // namespace tessary
