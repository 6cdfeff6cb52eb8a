#pragma once
#include <QByteArray>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

class WideUnsigned;

// An exact decimal number of up to 38 significant digits: money, rates and tax rates.
// value = ±mantissa × 10^exponent with the exponent in -128...127; a result with more digits is
// rounded to 38 (bankers'), one that cannot be held (division by zero, overflow) is NaN, which
// compares unequal to everything and writes no data. The exponent is the value's scale:
// 12.50 prints as "12.50"; a sum has the finer scale of its operands, a product the sum of theirs.
class Decimal {
public:
    enum class RoundingMode {
        Plain,   // halves away from zero
        Down,    // towards negative infinity
        Up,      // towards positive infinity
        Bankers, // halves to the even neighbour
    };

    Decimal() = default;                    // zero
    Decimal(int64_t value);                 // NOLINT: integers convert implicitly
    Decimal(int value) : Decimal(static_cast<int64_t>(value)) {}
    // Through the shortest text that reads back as the same double: 10.135 is 10.135.
    static Decimal fromDouble(double value);
    // Plain notation with an optional sign, point and exponent ("-12.50", "1e3"); none otherwise,
    // and none for a value beyond the exponent range. More than 38 digits round (bankers').
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    static Decimal notANumber();

    // The stored form of the "_data" fields: a magic, a version, the exact text and a checksum.
    // A written decimal reads back exactly; empty, foreign or damaged data read as zero.
    QByteArray toData() const;
    static Decimal fromData(const QByteArray& data);

    // Plain notation, no exponent, a point as separator, no trailing zeros beyond the value's scale;
    // "NaN" for NaN.
    std::string toStdString() const;
    QString toString() const;
    double toDouble() const;

    // To at most `scale` decimal places (a negative scale rounds to tens, hundreds...); a value
    // with fewer places is returned as it is.
    Decimal rounded(int scale, RoundingMode mode = RoundingMode::Bankers) const;

    bool isNaN() const { return m_nan; }
    bool isZero() const { return !m_nan && m_mantissa == 0; }
    bool isNegative() const { return !m_nan && m_negative && m_mantissa != 0; }
    Decimal abs() const;

    Decimal operator-() const;
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator/(const Decimal& other) const; // 38 significant digits, bankers' rounding
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }
    Decimal& operator/=(const Decimal& other) { return *this = *this / other; }

    // Numeric comparison: 1.50 == 1.5. NaN is unordered.
    bool operator==(const Decimal& other) const;
    std::partial_ordering operator<=>(const Decimal& other) const;

private:
    static std::optional<Decimal> parseText(std::string_view text, bool underflowToZero);
    static constexpr int maxDigits = 38;
    static constexpr int minExponent = -128;
    static constexpr int maxExponent = 127;

    // The one place where results are made: drops digits beyond 38 and below `lowestExponent`
    // by `mode` (`inexact` marks a non-zero remainder below the magnitude's last digit), strips
    // trailing zeros of an exact result while its exponent is below `idealExponent`, and brings the value into its
    // canonical form: a positive exponent only when the mantissa is full, zero's never positive.
    static Decimal fromParts(bool negative, WideUnsigned magnitude, int64_t exponent, bool inexact,
                             RoundingMode mode, int64_t lowestExponent = minExponent,
                             std::optional<int64_t> idealExponent = std::nullopt);
    static int compareMagnitude(const Decimal& a, const Decimal& b);
    Decimal added(const Decimal& other, bool negateOther) const;

    // value = (negative ? -1 : 1) * mantissa * 10^exponent, mantissa < 10^38
    unsigned __int128 m_mantissa = 0;
    int32_t m_exponent = 0;
    bool m_negative = false;
    bool m_nan = false;
};

} // namespace tessary
