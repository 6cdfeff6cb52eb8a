#pragma once
#include "platform/PropertyList.h"
#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <optional>

namespace tessary {

// The template editor's resize cursors: a picture from the resources with a soft shadow, its
// hot spot and shadow tunable by a property list beside it.
class ResizeCursor {
public:
    struct Shadowed {
        QImage image; // at the device pixel ratio, its size in points = picture + the margins
        int padX = 0;
        int padY = 0;
    };
    struct Made {
        Shadowed shadowed;
        QPoint hotSpot; // in points from the top left of the shadowed picture
    };

    // "resizenorthwestsoutheast", "resizenortheastsouthwest" or "resizenorthsouth".
    static QCursor cursorFromBundleImage(const QString& name, double devicePixelRatio = 1.0);
    // The same from a picture (null: a transparent 16 × 16 one) and the optional settings.
    static Made make(const QImage& picture, const std::optional<PropertyList>& settings, double devicePixelRatio);
    // offsetY is positive upwards; blur in points.
    static Shadowed addingCursorShadow(const QImage& picture, const QColor& color, double offsetX, double offsetY,
                                       double blur, double devicePixelRatio);
};

} // namespace tessary
