#pragma once
#include <QColor>
#include <functional>

class QFrame;
class QWidget;

namespace tessary {

// Helpers that other views call on their own widgets.
class ViewHelpers {
public:
    // A 1-pixel line along the view's leading edge, over its full height, kept there on resize.
    static QFrame* addLeadingSeparator(QWidget* view);
    // Fills the box's contents behind all its children with shade(dark) of the box's window,
    // repainted when the palette changes; presses pass through to the box's controls.
    using Shade = std::function<QColor(bool dark)>;
    static QWidget* addAppearanceShade(QWidget* box, Shade shade);
};

} // namespace tessary
