#include "Decimal.h"
#include "WideUnsigned.h"
#include <QByteArrayView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tessary {

namespace {

using Unsigned128 = unsigned __int128;

// Significant digits kept while reading text: two beyond 38, so the rounding sees its digit.
constexpr int parseDigits = 40;
// Exponents in the text are clamped here: far beyond any range, far from int64 overflow.
constexpr int64_t exponentClamp = 1'000'000'000'000'000;

constexpr char dataMagic[] = {'T', 'D', 'E', 'C'};
constexpr char dataVersion = 1;
constexpr qsizetype dataHeaderSize = sizeof dataMagic + 1;
constexpr qsizetype dataChecksumSize = 2;

struct DroppedDigits {
    int first = 0;     // the most significant digit dropped
    bool rest = false; // any lower digit dropped was non-zero
};

// Divides by 10^count, keeping what the rounding needs of the digits it drops.
DroppedDigits dropDigits(WideUnsigned& magnitude, int64_t count)
{
    DroppedDigits dropped;
    if (count > magnitude.digitCount()) {
        dropped.rest = !magnitude.isZero();
        magnitude = WideUnsigned();
        return dropped;
    }
    for (int64_t i = 0; i < count; ++i) {
        dropped.rest = dropped.rest || dropped.first != 0;
        dropped.first = static_cast<int>(magnitude.divideSmall(10));
    }
    return dropped;
}

bool roundsAwayFromZero(Decimal::RoundingMode mode, bool negative, bool odd, DroppedDigits dropped)
{
    if (dropped.first == 0 && !dropped.rest)
        return false;
    switch (mode) {
    case Decimal::RoundingMode::Plain: return dropped.first >= 5;
    case Decimal::RoundingMode::Down: return negative;
    case Decimal::RoundingMode::Up: return !negative;
    case Decimal::RoundingMode::Bankers: return dropped.first > 5 || (dropped.first == 5 && (dropped.rest || odd));
    }
    return false;
}

std::string digitsOf(Unsigned128 value)
{
    // Two 64-bit halves: far fewer 128-bit divisions than one per digit.
    constexpr uint64_t half = 10'000'000'000'000'000'000ull;
    char buffer[48];
    char* end = buffer;
    const uint64_t high = static_cast<uint64_t>(value / half);
    const uint64_t low = static_cast<uint64_t>(value % half);
    if (high != 0) {
        end = std::to_chars(end, buffer + sizeof buffer, high).ptr;
        char lowDigits[24];
        const char* lowEnd = std::to_chars(lowDigits, lowDigits + sizeof lowDigits, low).ptr;
        end = std::fill_n(end, 19 - (lowEnd - lowDigits), '0');
        end = std::copy(static_cast<const char*>(lowDigits), lowEnd, end);
    } else {
        end = std::to_chars(end, buffer + sizeof buffer, low).ptr;
    }
    return std::string(buffer, end);
}

int digitCountOf(Unsigned128 value)
{
    int count = 0;
    for (; value != 0; value /= 10)
        ++count;
    return count;
}

} // namespace

Decimal::Decimal(int64_t value)
    : m_mantissa(value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value)), m_negative(value < 0)
{
}

Decimal Decimal::notANumber()
{
    Decimal result;
    result.m_nan = true;
    return result;
}

Decimal Decimal::fromParts(bool negative, WideUnsigned magnitude, int64_t exponent, bool inexact, RoundingMode mode,
                           int64_t lowestExponent, std::optional<int64_t> idealExponent)
{
    const int64_t excess = std::max<int64_t>(magnitude.digitCount() - maxDigits,
                                             std::max<int64_t>(lowestExponent, minExponent) - exponent);
    DroppedDigits dropped;
    if (excess > 0) {
        dropped = dropDigits(magnitude, excess);
        exponent += excess;
    }
    dropped.rest = dropped.rest || inexact;
    const bool exact = dropped.first == 0 && !dropped.rest;
    if (roundsAwayFromZero(mode, negative, magnitude.isOdd(), dropped)) {
        magnitude.addSmall(1);
        if (magnitude.digitCount() > maxDigits) {
            magnitude.divideSmall(10);
            ++exponent;
        }
    }
    if (exact && idealExponent) {
        while (exponent < *idealExponent && !magnitude.isZero()) {
            WideUnsigned shorter = magnitude;
            if (shorter.divideSmall(10) != 0)
                break;
            magnitude = shorter;
            ++exponent;
        }
    }

    if (magnitude.isZero()) {
        negative = false;
        exponent = std::min<int64_t>(exponent, 0);
    }
    while (exponent > 0 && magnitude.digitCount() < maxDigits) {
        magnitude.multiplySmall(10);
        --exponent;
    }
    if (exponent > maxExponent)
        return notANumber();

    Decimal result;
    result.m_mantissa = magnitude.toUnsigned128();
    result.m_exponent = static_cast<int32_t>(exponent);
    result.m_negative = negative;
    return result;
}

Decimal Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return notANumber();
    char buffer[64];
    // Scientific form: plain notation prints every binary digit of a large double, not the shortest.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // A double too small for the exponent range is zero.
    return parseText(std::string_view(buffer, written.ptr), true).value_or(notANumber());
}

std::optional<Decimal> Decimal::parse(std::string_view text) { return parseText(text, false); }

std::optional<Decimal> Decimal::parseText(std::string_view text, bool underflowToZero)
{
    size_t i = 0;
    const size_t size = text.size();
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    WideUnsigned digits;
    int kept = 0;
    int64_t exponent = 0;
    bool inexact = false;
    bool anyDigit = false;
    bool afterPoint = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (c == '.') {
            if (afterPoint)
                return std::nullopt;
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        anyDigit = true;
        const auto digit = static_cast<uint32_t>(c - '0');
        if (kept < parseDigits) {
            if (kept > 0 || digit != 0) {
                digits.multiplySmall(10);
                digits.addSmall(digit);
                ++kept;
            }
            if (afterPoint)
                --exponent;
        } else {
            inexact = inexact || digit != 0;
            if (!afterPoint)
                ++exponent;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    if (i < size && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        if (i == size)
            return std::nullopt;
        int64_t written = 0;
        for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
            written = std::min(written * 10 + (text[i] - '0'), exponentClamp);
        exponent += negativeExponent ? -written : written;
    }
    if (i != size)
        return std::nullopt;

    const Decimal result = fromParts(negative, digits, exponent, inexact, RoundingMode::Bankers);
    if (result.isNaN() || (!underflowToZero && result.isZero() && !digits.isZero()))
        return std::nullopt;
    return result;
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return parse(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QByteArray Decimal::toData() const
{
    if (m_nan)
        return {};
    QByteArray data(dataMagic, sizeof dataMagic);
    data.append(dataVersion);
    const std::string text = toStdString();
    data.append(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    const quint16 checksum = qChecksum(QByteArrayView(data));
    data.append(static_cast<char>(checksum >> 8));
    data.append(static_cast<char>(checksum & 0xff));
    return data;
}

Decimal Decimal::fromData(const QByteArray& data)
{
    if (data.size() <= dataHeaderSize + dataChecksumSize
        || !data.startsWith(QByteArrayView(dataMagic, sizeof dataMagic)) || data[sizeof dataMagic] != dataVersion)
        return {};
    const qsizetype bodySize = data.size() - dataChecksumSize;
    const quint16 stored = static_cast<quint16>((static_cast<uchar>(data[bodySize]) << 8) | static_cast<uchar>(data[bodySize + 1]));
    if (qChecksum(QByteArrayView(data.constData(), bodySize)) != stored)
        return {};
    const std::string_view text(data.constData() + dataHeaderSize, static_cast<size_t>(bodySize - dataHeaderSize));
    // Only the text toData writes: anything else is not one of ours.
    const std::optional<Decimal> value = parse(text);
    if (!value || value->toStdString() != text)
        return {};
    return *value;
}

std::string Decimal::toStdString() const
{
    if (m_nan)
        return "NaN";
    std::string digits = m_mantissa == 0 ? std::string(1, '0') : digitsOf(m_mantissa);
    if (m_mantissa != 0 && m_exponent > 0)
        digits.append(static_cast<size_t>(m_exponent), '0');
    if (m_exponent < 0) {
        // Built by appending: GCC 12 at -O3 misreads insert() at the front as overlapping copies.
        const auto scale = static_cast<size_t>(-m_exponent);
        const size_t integerDigits = digits.size() > scale ? digits.size() - scale : 0;
        std::string text = integerDigits ? digits.substr(0, integerDigits) : std::string("0");
        text.push_back('.');
        text.append(scale - (digits.size() - integerDigits), '0');
        text.append(digits, integerDigits, std::string::npos);
        digits = std::move(text);
    }
    if (isNegative()) {
        std::string text(1, '-');
        text.append(digits);
        digits = std::move(text);
    }
    return digits;
}

QString Decimal::toString() const { return QString::fromStdString(toStdString()); }

double Decimal::toDouble() const
{
    if (m_nan)
        return std::numeric_limits<double>::quiet_NaN();
    // from_chars rounds correctly and, unlike strtod, ignores the C locale.
    const std::string text = digitsOf(m_mantissa) + 'e' + std::to_string(m_exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return isNegative() ? -value : value;
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const
{
    if (m_nan || m_exponent >= -static_cast<int64_t>(scale))
        return *this;
    return fromParts(m_negative, WideUnsigned::fromUnsigned128(m_mantissa), m_exponent, false, mode,
                     -static_cast<int64_t>(scale));
}

Decimal Decimal::abs() const
{
    Decimal result = *this;
    result.m_negative = false;
    return result;
}

Decimal Decimal::operator-() const
{
    Decimal result = *this;
    if (!m_nan && m_mantissa != 0)
        result.m_negative = !m_negative;
    return result;
}

Decimal Decimal::operator+(const Decimal& other) const { return added(other, false); }

Decimal Decimal::operator-(const Decimal& other) const { return added(other, true); }

Decimal Decimal::added(const Decimal& other, bool negateOther) const
{
    if (m_nan || other.m_nan)
        return notANumber();
    // x has the larger exponent; y the finer scale, which the sum takes when it can.
    const bool otherNegative = negateOther ? !other.m_negative : other.m_negative;
    const bool thisFirst = m_exponent >= other.m_exponent;
    const Decimal& x = thisFirst ? *this : other;
    const Decimal& y = thisFirst ? other : *this;
    const bool xNegative = thisFirst ? m_negative : otherNegative;
    const bool yNegative = thisFirst ? otherNegative : m_negative;
    if (x.m_mantissa == 0) {
        return fromParts(y.m_mantissa != 0 && yNegative, WideUnsigned::fromUnsigned128(y.m_mantissa), y.m_exponent,
                         false, RoundingMode::Bankers);
    }

    WideUnsigned xMagnitude = WideUnsigned::fromUnsigned128(x.m_mantissa);
    WideUnsigned yMagnitude = WideUnsigned::fromUnsigned128(y.m_mantissa);
    int64_t exponent = y.m_exponent;
    const int64_t shift = int64_t(x.m_exponent) - y.m_exponent;
    constexpr int64_t exactShift = 40;
    if (shift <= exactShift) {
        xMagnitude.multiplyByPowerOfTen(static_cast<int>(shift));
    } else {
        // y lies wholly below x's last digit by more than the rounding can see: keep its digits
        // down to one place under x's 41st and fold everything lower into one sticky unit.
        const int64_t floor = x.m_exponent - exactShift;
        const DroppedDigits dropped = dropDigits(yMagnitude, floor - y.m_exponent);
        yMagnitude.multiplySmall(10);
        if (dropped.first != 0 || dropped.rest)
            yMagnitude.addSmall(1);
        xMagnitude.multiplyByPowerOfTen(static_cast<int>(exactShift + 1));
        exponent = floor - 1;
    }

    bool negative = xNegative;
    if (xNegative == yNegative) {
        xMagnitude.add(yMagnitude);
    } else if (xMagnitude >= yMagnitude) {
        xMagnitude.subtract(yMagnitude);
    } else {
        yMagnitude.subtract(xMagnitude);
        xMagnitude = yMagnitude;
        negative = yNegative;
    }
    return fromParts(negative, xMagnitude, exponent, false, RoundingMode::Bankers);
}

Decimal Decimal::operator*(const Decimal& other) const
{
    if (m_nan || other.m_nan)
        return notANumber();
    const WideUnsigned product =
        WideUnsigned::fromUnsigned128(m_mantissa).multiplied(WideUnsigned::fromUnsigned128(other.m_mantissa));
    return fromParts(m_negative != other.m_negative, product, int64_t(m_exponent) + other.m_exponent, false,
                     RoundingMode::Bankers);
}

Decimal Decimal::operator/(const Decimal& other) const
{
    if (m_nan || other.m_nan || other.m_mantissa == 0)
        return notANumber();
    const int64_t idealExponent = int64_t(m_exponent) - other.m_exponent;
    if (m_mantissa == 0)
        return fromParts(false, WideUnsigned(), idealExponent, false, RoundingMode::Bankers);

    // Long division over the dividend's digits and enough zeros for 39 quotient digits, so the
    // rounding sees its digit and the remainder tells whether anything lies below it.
    const std::string dividend = digitsOf(m_mantissa);
    const int extraZeros = std::max(0, maxDigits + 1 + digitCountOf(other.m_mantissa) - static_cast<int>(dividend.size()));
    const WideUnsigned divisor = WideUnsigned::fromUnsigned128(other.m_mantissa);
    WideUnsigned quotient;
    WideUnsigned remainder;
    for (int i = 0; i < static_cast<int>(dividend.size()) + extraZeros; ++i) {
        remainder.multiplySmall(10);
        if (i < static_cast<int>(dividend.size()))
            remainder.addSmall(static_cast<uint32_t>(dividend[static_cast<size_t>(i)] - '0'));
        uint32_t digit = 0;
        while (remainder >= divisor) {
            remainder.subtract(divisor);
            ++digit;
        }
        quotient.multiplySmall(10);
        quotient.addSmall(digit);
    }
    return fromParts(m_negative != other.m_negative, quotient, idealExponent - extraZeros, !remainder.isZero(),
                     RoundingMode::Bankers, minExponent, idealExponent);
}

int Decimal::compareMagnitude(const Decimal& a, const Decimal& b)
{
    if (a.m_mantissa == 0 || b.m_mantissa == 0)
        return int(a.m_mantissa != 0) - int(b.m_mantissa != 0);
    const int64_t aTop = a.m_exponent + digitCountOf(a.m_mantissa);
    const int64_t bTop = b.m_exponent + digitCountOf(b.m_mantissa);
    if (aTop != bTop)
        return aTop < bTop ? -1 : 1;
    // Same leading position, so the shift stays below 38 digits.
    const int32_t exponent = std::min(a.m_exponent, b.m_exponent);
    WideUnsigned aMagnitude = WideUnsigned::fromUnsigned128(a.m_mantissa);
    WideUnsigned bMagnitude = WideUnsigned::fromUnsigned128(b.m_mantissa);
    aMagnitude.multiplyByPowerOfTen(a.m_exponent - exponent);
    bMagnitude.multiplyByPowerOfTen(b.m_exponent - exponent);
    const auto order = aMagnitude <=> bMagnitude;
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool Decimal::operator==(const Decimal& other) const { return (*this <=> other) == 0; }

std::partial_ordering Decimal::operator<=>(const Decimal& other) const
{
    if (m_nan || other.m_nan)
        return std::partial_ordering::unordered;
    if (isNegative() != other.isNegative())
        return isNegative() ? std::partial_ordering::less : std::partial_ordering::greater;
    int order = compareMagnitude(*this, other);
    if (isNegative())
        order = -order;
    return order < 0 ? std::partial_ordering::less
                     : (order > 0 ? std::partial_ordering::greater : std::partial_ordering::equivalent);
}

} // namespace tessary
