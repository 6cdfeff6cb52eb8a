/*
 * Turns a double into text by choosing fixed or exponent notation from its magnitude, letting
 * std::to_chars find the shortest digits, and adding ".0" where fixed notation left no point.
 */
#include "invoicerender/NumberText.h"
#include <charconv>
#include <cmath>
#include <string_view>

namespace tessary {

QString numberText(double value)
{
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero needs its own test, being below 1e-4. NaN fails every comparison and so takes the
    // scientific branch.
    const bool fixed = magnitude == 0 || (magnitude >= 1e-4 && magnitude < 1e16);
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      fixed ? std::chars_format::fixed : std::chars_format::scientific);
    std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
    QString out = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (fixed && std::isfinite(value) && text.find('.') == std::string_view::npos)
        out += QStringLiteral(".0");
    return out;
}

} // namespace tessary
