#include "jobitems/DisclosureButtonCell.h"
#include "jobitems/OutlineStyle.h"
#include <QPainter>

namespace tessary {

QRect DisclosureButtonCell::buttonRect(const QRect& row)
{
    return QRect(row.left() + 4, row.center().y() - 7, 16, 16);
}

void DisclosureButtonCell::paintButton(QPainter* painter, const QRect& button, QLatin1StringView expandedImage,
                                       QLatin1StringView collapsedImage, const CellPaintState& state)
{
    const QColor tint = state.selected && state.emphasized ? QColor(Qt::white)
                                                           : (state.dark ? QColor(220, 220, 220) : QColor(70, 70, 70));
    OutlineStyle::drawSymbol(painter, state.expanded ? expandedImage : collapsedImage, button, tint);
}

} // namespace tessary
