#pragma once
#include <QByteArray>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessary {

// An exact decimal number of up to 38 significant digits: money, rates and tax rates.
// The result of an impossible operation (division by zero, overflow) is NaN, which compares
// unequal to everything and reads back from storage as zero.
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
    // Plain notation with an optional sign, point and exponent ("-12.50", "1e3"); none otherwise.
    static std::optional<Decimal> parse(std::string_view text);
    static std::optional<Decimal> parse(const QString& text);
    static Decimal notANumber();

    // The stored form of the "_data" fields. A written decimal reads back exactly; empty or
    // foreign data read as zero.
    QByteArray toData() const;
    static Decimal fromData(const QByteArray& data);

    // Plain notation, no exponent, a point as separator, no trailing zeros beyond the value's scale.
    std::string toStdString() const;
    QString toString() const;
    double toDouble() const;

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
    // value = (negative ? -1 : 1) * mantissa * 10^exponent, mantissa < 10^38
    unsigned __int128 m_mantissa = 0;
    int32_t m_exponent = 0;
    bool m_negative = false;
    bool m_nan = false;
};

} // namespace tessary
