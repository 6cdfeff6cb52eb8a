#include "import/GeometryText.h"
#include <charconv>
#include <cmath>
#include <string>

namespace tessary::import {

namespace {

bool isDigit(QChar character) { return character >= QLatin1Char('0') && character <= QLatin1Char('9'); }

// The length of the decimal number at position (sign, digits, point, digits, exponent), 0 when
// none starts there.
qsizetype numberLength(QStringView text, qsizetype position)
{
    qsizetype end = position;
    const auto at = [&text](qsizetype index) { return index < text.size() ? text[index] : QChar(); };
    if (at(end) == QLatin1Char('+') || at(end) == QLatin1Char('-'))
        ++end;
    qsizetype digits = 0;
    for (; isDigit(at(end)); ++end)
        ++digits;
    if (at(end) == QLatin1Char('.'))
        for (++end; isDigit(at(end)); ++end)
            ++digits;
    if (digits == 0)
        return 0;
    if (at(end) == QLatin1Char('e') || at(end) == QLatin1Char('E')) {
        qsizetype exponent = end + 1;
        if (at(exponent) == QLatin1Char('+') || at(exponent) == QLatin1Char('-'))
            ++exponent;
        if (isDigit(at(exponent))) {
            while (isDigit(at(exponent)))
                ++exponent;
            end = exponent;
        }
    }
    return end - position;
}

// The number's value; none when it overflows or strays beyond the bound.
std::optional<double> usableValue(QStringView number)
{
    std::string ascii = number.toLatin1().toStdString();
    // from_chars takes a minus but no plus.
    const char* begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, ascii.data() + ascii.size(), value);
    if (result.ec != std::errc() || !std::isfinite(value) || std::abs(value) > GeometryText::maxMagnitude)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::vector<double>> GeometryText::numbers(QStringView text, int count)
{
    std::vector<double> values;
    qsizetype position = 0;
    while (static_cast<int>(values.size()) < count && position < text.size()) {
        const qsizetype length = numberLength(text, position);
        if (length == 0) {
            ++position;
            continue;
        }
        const std::optional<double> value = usableValue(text.mid(position, length));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        position += length;
    }
    values.resize(static_cast<size_t>(count), 0.0);
    return values;
}

std::optional<QSizeF> GeometryText::size(QStringView text)
{
    const auto values = numbers(text, 2);
    if (!values)
        return std::nullopt;
    return QSizeF((*values)[0], (*values)[1]);
}

std::optional<QRectF> GeometryText::rect(QStringView text)
{
    const auto values = numbers(text, 4);
    if (!values)
        return std::nullopt;
    return QRectF((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
}

} // namespace tessary::import
