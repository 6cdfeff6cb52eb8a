#include "app/AccountMenuPlacement.h"

namespace tessary {

AccountMenuPlacement AccountMenuPlacement::place(QPointF buttonTopLeft, double buttonWidth, double menuWidth,
                                                 double tableHeight, std::optional<QRectF> available)
{
    double x = buttonTopLeft.x() - (menuWidth - buttonWidth) * 0.5;
    double top = buttonTopLeft.y() - overlapAboveButton;
    double height = tableHeight;
    AccountMenuPlacement result;
    if (available) {
        const double visibleBottom = available->y() + available->height();
        // Only a menu reaching more than the margin past the bottom is cut back; its top stays.
        if (top + height > visibleBottom + bottomMargin) {
            height = visibleBottom - bottomMargin - top;
            result.shortened = true;
        }
        if (height < minimumHeight) {
            const double bottom = top + height;
            height = minimumHeight;
            top = bottom - height;
        }
        // Never above the screen's top, where it could not be reached.
        if (top < available->y())
            top = available->y();
        if (x < available->x())
            x = available->x();
        else if (x + menuWidth > available->x() + available->width())
            x = available->x() + available->width() - menuWidth;
    }
    result.frame = QRectF(x, top, menuWidth, height);
    return result;
}

} // namespace tessary
