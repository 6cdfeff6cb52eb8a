#pragma once
#include "platform/PropertyList.h"

namespace tessary {

// The valid ranges of the numbers of a template dictionary and its element records. Values of a
// file from outside are brought into them before they are applied, so that no page, frame or
// font of absurd size reaches the drawing.
class TemplateLimits {
public:
    static PropertyList::Dictionary clampTemplate(const PropertyList::Dictionary& dictionary);
    static PropertyList::Dictionary clampElement(const PropertyList::Dictionary& record);
};

} // namespace tessary
