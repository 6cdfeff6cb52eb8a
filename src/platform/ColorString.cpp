#include "ColorString.h"
#include <QRgba64>
#include <array>
#include <charconv>
#include <string>

namespace tessary {

namespace {

std::optional<double> component(QStringView text)
{
    const std::string latin1 = text.toLatin1().toStdString();
    double value = 0;
    const auto [end, error] = std::from_chars(latin1.data(), latin1.data() + latin1.size(), value);
    // The negated test also refuses not-a-number.
    if (error != std::errc() || end != latin1.data() + latin1.size() || !(value >= 0 && value <= 1))
        return std::nullopt;
    return value + 0.0; // no "-0" when written back
}

void append(QString& text, double value)
{
    std::array<char, 32> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text += QLatin1StringView(buffer.data(), result.ptr - buffer.data());
}

} // namespace

std::optional<ColorString> ColorString::parse(QStringView text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.isEmpty())
        return ColorString();

    const auto parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    std::array<double, 4> values;
    for (qsizetype i = 0; i < 4; ++i) {
        const auto value = component(parts[i]);
        if (!value)
            return std::nullopt;
        values[i] = *value;
    }
    return ColorString(values[0], values[1], values[2], values[3]);
}

std::optional<ColorString> ColorString::fromColor(const QColor& color)
{
    if (!color.isValid())
        return std::nullopt;
    // The 16-bit channels, not the float ones, so that 8-bit colours keep their exact fractions.
    const QRgba64 rgba = color.toRgb().rgba64();
    constexpr double full = 65535.0;
    return ColorString(rgba.red() / full, rgba.green() / full, rgba.blue() / full, rgba.alpha() / full);
}

QString ColorString::toString() const
{
    QString text;
    append(text, m_red);
    text += u' ';
    append(text, m_green);
    text += u' ';
    append(text, m_blue);
    text += u' ';
    append(text, m_alpha);
    return text;
}

QColor ColorString::toColor() const
{
    return QColor::fromRgbF(static_cast<float>(m_red), static_cast<float>(m_green), static_cast<float>(m_blue),
                            static_cast<float>(m_alpha));
}

} // namespace tessary
