/*
 * Moves an item's origin by one arrow-key step and limits the result so that part of the item
 * stays on the page. Left and up are limited by the item's own size, right and down by the
 * paper's.
 */
#include "templateeditor/ElementNudge.h"
#include <algorithm>

namespace tessary {

QPoint nudgedOrigin(QPoint origin, QSize size, NudgeDirection direction, int step, std::optional<QSizeF> paper)
{
    int x = origin.x();
    int y = origin.y();
    switch (direction) {
    case NudgeDirection::left:
        x -= step;
        // A width of 50 at x -35 with step 10 gives -45, whose right edge is 5, so x becomes -40.
        if (x + size.width() <= 9)
            x = 10 - size.width();
        break;
    case NudgeDirection::up:
        y -= step;
        if (y + size.height() <= 9)
            y = 10 - size.height();
        break;
    case NudgeDirection::right:
        if (paper)
            x = std::min(x + step, static_cast<int>(paper->width()) - 10);
        break;
    case NudgeDirection::down:
        if (paper)
            y = std::min(y + step, static_cast<int>(paper->height()) - 10);
        break;
    }
    return QPoint(x, y);
}

} // namespace tessary
