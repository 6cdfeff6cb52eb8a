#pragma once
#include <QColor>

namespace tessary {

// Colours shared across the application. The ones taking `dark` answer for that appearance; the
// views pass the darkness of their own palette.
class AppColors {
public:
    static QColor mainWindowBackground(bool dark);
    // Settings boxes of the detail panes.
    static QColor boxShade(bool dark);
    // Like boxShade, but clear in the dark.
    static QColor lightOnlyBoxShade(bool dark);
    // The shade behind the main window's last pane.
    static QColor backgroundShade(bool dark);
    // The body and rim of a panel text field. An editable field is a white well in the light look
    // and a dark inset in the dark one; one that cannot be edited lets the pane show through.
    static QColor panelFieldShade(bool dark, bool editable = true);
    static QColor panelFieldRim(bool dark, bool editable = true);
    // Selected rows and days; no system accent exists here, so always the named colour.
    static QColor selectionAccentColor();
    static QColor selectionAccentColor(bool dark);
    static QColor rowFlashShade();

    // The application palette's window colour and highlight stand in for the system colours.
    static QColor windowBackgroundColor();
    static QColor underPageBackgroundColor();
    static QColor controlAccentColor();
};

} // namespace tessary
