#pragma once
#include <QColor>
#include <QString>

namespace tessary {

// The colours the pickers draw with, for the light or the dark look.
class PickerColors {
public:
    // A named colour of the resources; one missing from them reads as the label colour.
    static QColor named(const QString& name, bool dark);
    // The accent that marks today and the field of typed entry.
    static QColor selectionAccent(bool dark);
    // The box behind the field of typed entry, and the digits on it.
    static QColor inputHighlight(bool dark);
    static QColor inputHighlightText(bool dark);
};

} // namespace tessary
