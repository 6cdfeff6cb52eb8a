#include "import/NumberFromText.h"
#include <limits>

namespace tessary::import {

std::optional<int64_t> numberFromText(const QString& text)
{
    qsizetype index = 0;
    const bool negative = !text.isEmpty() && text[0] == QLatin1Char('-');
    if (!text.isEmpty() && (text[0] == QLatin1Char('-') || text[0] == QLatin1Char('+')))
        index = 1;
    if (index == text.size())
        return std::nullopt;
    // Accumulated negatively: the negative range is one larger.
    int64_t value = 0;
    for (; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        const int digit = unit - u'0';
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return -value;
}

} // namespace tessary::import
