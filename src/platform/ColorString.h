#pragma once
#include <QColor>
#include <QString>
#include <QStringView>
#include <optional>

namespace tessary {

// A colour in the text form in which it is stored: red, green, blue and alpha from 0 to 1,
// separated by spaces ("1 1 1 1" is white).
class ColorString {
public:
    constexpr ColorString() = default;
    constexpr ColorString(double red, double green, double blue, double alpha)
        : m_red(red), m_green(green), m_blue(blue), m_alpha(alpha)
    {
    }

    // Four numbers from 0 to 1, optionally followed by a line feed as in the stored defaults.
    // The empty string, a line colour never set, is no colour: transparent. None for anything else.
    static std::optional<ColorString> parse(QStringView text);
    // None for a colour that is not valid.
    static std::optional<ColorString> fromColor(const QColor& color);

    // The shortest text of each number that reads back the same, whatever the C locale: "0.5 0 1 1".
    QString toString() const;
    QColor toColor() const;

    double red() const { return m_red; }
    double green() const { return m_green; }
    double blue() const { return m_blue; }
    double alpha() const { return m_alpha; }

    bool operator==(const ColorString&) const = default;

private:
    double m_red = 0;
    double m_green = 0;
    double m_blue = 0;
    double m_alpha = 0;
};

} // namespace tessary
