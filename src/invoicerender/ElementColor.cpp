#include "invoicerender/ElementColor.h"
#include "platform/ColorString.h"

namespace tessary {

QColor elementColor(const QString& text)
{
    const auto color = ColorString::parse(text);
    return color ? color->toColor() : QColor(Qt::black);
}

} // namespace tessary
