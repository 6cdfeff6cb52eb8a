#pragma once
#include <QPointF>
#include <QRectF>
#include <optional>

namespace tessary {

// Where the account menu opens: centred on the account button, its top edge a little above the
// button's, kept on the screen's available area. Top-left screen coordinates throughout.
struct AccountMenuPlacement {
    static constexpr double overlapAboveButton = 20.0;
    static constexpr double bottomMargin = 12.0;
    static constexpr double minimumHeight = 245.0;

    QRectF frame;
    // The table needs more height than the menu got; its scroll bars are worth flashing.
    bool shortened = false;

    // buttonTopLeft and buttonWidth: the button on the screen; menuWidth: the panel's width;
    // tableHeight: the height the rows need; available: the screen's available area, none when
    // the main window is on no screen.
    static AccountMenuPlacement place(QPointF buttonTopLeft, double buttonWidth, double menuWidth, double tableHeight,
                                      std::optional<QRectF> available);
};

} // namespace tessary
