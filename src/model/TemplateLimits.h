#pragma once
#include "platform/PropertyList.h"

namespace tessary {

// The valid ranges of the numbers of a template dictionary and its element records. Values of a
// file from outside are brought into them before they are applied, so that no page, frame or
// font of absurd size reaches the drawing.
class TemplateLimits {
public:
    // The largest page a PDF can have is 200 inches, 14400 points, on a side.
    static constexpr qint64 largestPage = 14400;
    // Stroke widths and line spacings, in points.
    static constexpr qint64 largestLineMeasure = 1000;
    static constexpr double largestFontSize = 1000;

    static PropertyList::Dictionary clampTemplate(const PropertyList::Dictionary& dictionary);
    static PropertyList::Dictionary clampElement(const PropertyList::Dictionary& record);
};

} // namespace tessary
