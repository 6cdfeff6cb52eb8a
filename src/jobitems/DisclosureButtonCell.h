#pragma once
#include "jobitems/OutlineCell.h"

namespace tessary {

// A cell with its own disclosure button at the leading edge; the outline turns the row when the
// button is clicked.
class DisclosureButtonCell : public OutlineCell {
    Q_OBJECT
public:
    using OutlineCell::OutlineCell;

protected:
    static QRect buttonRect(const QRect& row);
    static void paintButton(QPainter* painter, const QRect& button, QLatin1StringView expandedImage,
                            QLatin1StringView collapsedImage, const CellPaintState& state);
};

} // namespace tessary
