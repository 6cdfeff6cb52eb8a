#pragma once
#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>

class QFrame;
class QImage;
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
    // A picture scaled smoothly to fit the box, in device pixels at the ratio, in its own
    // colours: a one-bit image, as a PNG of one or two colours is read, scales into black and
    // white dots.
    static QPixmap scaledPicture(const QImage& picture, const QSize& box, qreal devicePixelRatio);
    // A tooltip of the text as written: Qt reads a text that looks like markup as rich text, so a
    // typed "<b>" would show bold and an image tag load its file.
    static QString plainToolTip(const QString& text);
};

} // namespace tessary
