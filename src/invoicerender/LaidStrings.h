#pragma once
#include "model/AttributedText.h"
#include <QSizeF>
#include <QString>

namespace tessary {

class TextBox;

// Short texts laid out once and kept by their text, attributes and box size: the line-items
// table's dates, hours and amounts recur from line to line and page to page, and its captions at
// every paint, while laying a text out costs far more than drawing it.
class LaidStrings {
public:
    // Valid until the next call.
    static const TextBox& laid(const QString& text, const TextAttributes& style, QSizeF size);
};

} // namespace tessary
