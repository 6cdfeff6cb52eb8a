/*
 * Checks decimal arithmetic that keeps up to 38 significant digits and remembers trailing zeros.
 * Most tests build values from text with dec and compare them either by value or, through text, by
 * their exact written form. The limits seen here are 38 nines followed by 127 zeros at the top and
 * 1e-128 as the smallest step. Arithmetic that goes over the top gives NaN, while parsing returns
 * an empty optional for text it refuses and reading damaged data gives zero.
 */
#include "platform/Decimal.h"
#include <QtGlobal>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace tessary;
using Mode = Decimal::RoundingMode;

namespace {

// Text that does not parse is reported here and becomes NaN, which equals nothing, so a comparison
// by value fails as well.
Decimal dec(std::string_view text)
{
    const std::optional<Decimal> value = Decimal::parse(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(Decimal::notANumber());
}

// Shows the trailing zeros that == ignores: 1.50 and 1.5 are equal but print differently.
std::string text(const Decimal& value) { return value.toStdString(); }

// The largest whole number that fits in 38 digits, so one more unit or digit forces rounding.
const std::string nines38 = "99999999999999999999999999999999999999";

// The scale counts digits after the point; a negative one rounds to the left of it, so -2 means
// hundreds.
struct RoundingCase {
    const char* value;
    int scale;
    Mode mode;
    const char* expected;
};

// GoogleTest finds this by its name and parameter type and uses it to describe a failing case.
void PrintTo(const RoundingCase& c, std::ostream* out)
{
    // Indexed by the value of the mode, so the order must match that of the enumerators.
    static const char* const modes[] = {"Plain", "Down", "Up", "Bankers"};
    *out << c.value << " to " << c.scale << " " << modes[static_cast<int>(c.mode)];
}

class DecimalRoundingTest : public ::testing::TestWithParam<RoundingCase> {};

TEST_P(DecimalRoundingTest, RoundsToScale)
{
    const RoundingCase& c = GetParam();
    EXPECT_EQ(text(dec(c.value).rounded(c.scale, c.mode)), c.expected);
}

// The negative cases tell the modes apart. For -2.5, Plain goes away from zero to -3, Down goes to
// the lower number -3, Up to the higher number -2, and Bankers to the even -2. Bankers turns
// 10.135 into 10.14 because 3 is odd, but 1.005 into 1.00 because 0 is even. A result of zero
// loses its minus sign.
INSTANTIATE_TEST_SUITE_P(Decimal, DecimalRoundingTest, ::testing::Values(
    RoundingCase{"2.5", 0, Mode::Bankers, "2"}, RoundingCase{"2.5", 0, Mode::Plain, "3"},
    RoundingCase{"2.5", 0, Mode::Down, "2"}, RoundingCase{"2.5", 0, Mode::Up, "3"},
    RoundingCase{"3.5", 0, Mode::Bankers, "4"}, RoundingCase{"3.5", 0, Mode::Plain, "4"},
    RoundingCase{"3.5", 0, Mode::Down, "3"}, RoundingCase{"3.5", 0, Mode::Up, "4"},
    RoundingCase{"-2.5", 0, Mode::Bankers, "-2"}, RoundingCase{"-2.5", 0, Mode::Plain, "-3"},
    RoundingCase{"-2.5", 0, Mode::Down, "-3"}, RoundingCase{"-2.5", 0, Mode::Up, "-2"},
    RoundingCase{"10.135", 2, Mode::Bankers, "10.14"}, RoundingCase{"10.135", 2, Mode::Plain, "10.14"},
    RoundingCase{"10.135", 2, Mode::Down, "10.13"}, RoundingCase{"10.135", 2, Mode::Up, "10.14"},
    RoundingCase{"1.005", 2, Mode::Bankers, "1.00"}, RoundingCase{"1.005", 2, Mode::Plain, "1.01"},
    RoundingCase{"1.005", 2, Mode::Down, "1.00"}, RoundingCase{"1.005", 2, Mode::Up, "1.01"},
    // Only an exact half goes to the even neighbour.
    RoundingCase{"10.125", 2, Mode::Bankers, "10.12"}, RoundingCase{"10.12501", 2, Mode::Bankers, "10.13"},
    RoundingCase{"-0.001", 2, Mode::Bankers, "0.00"}, RoundingCase{"-0.001", 2, Mode::Up, "0.00"},
    RoundingCase{"-0.001", 2, Mode::Down, "-0.01"}, RoundingCase{"0.001", 2, Mode::Up, "0.01"},
    RoundingCase{"9.995", 2, Mode::Plain, "10.00"}, RoundingCase{"-9.995", 2, Mode::Down, "-10.00"},
    // Coarser than whole numbers, and values already within the scale, which stay as they are.
    RoundingCase{"1250", -2, Mode::Bankers, "1200"}, RoundingCase{"1250", -2, Mode::Plain, "1300"},
    RoundingCase{"1.2", 2, Mode::Bankers, "1.2"}, RoundingCase{"7", 2, Mode::Up, "7"}));

TEST(DecimalTest, AddsAndMultipliesExactly)
{
    EXPECT_EQ(dec("0.1") + dec("0.2"), dec("0.3"));
    EXPECT_EQ(text(dec("0.1") + dec("0.2")), "0.3");
    EXPECT_EQ(text(dec("1.5") + dec("0.25")), "1.75");
    EXPECT_EQ(text(dec("-1.5") + dec("0.25")), "-1.25");
    // A sum keeps the larger number of decimals of its operands.
    EXPECT_EQ(text(dec("1.50") + 1), "2.50");
    // A product adds up the decimals: two and one make three, so the zero at the end stays.
    EXPECT_EQ(text(dec("12.50") * dec("2.5")), "31.250");
    EXPECT_EQ(text(dec("0.30") * 125), "37.50");
    EXPECT_EQ(text(dec("-25.50") * -1), "25.50");

    // The zero keeps two decimals from 1.10 and carries no minus sign.
    const Decimal difference = dec("1.1") - dec("1.10");
    EXPECT_TRUE(difference.isZero());
    EXPECT_FALSE(difference.isNegative());
    EXPECT_EQ(text(difference), "0.00");

    // With binary doubles a thousand cents would drift away from 10.
    Decimal sum;
    for (int i = 0; i < 1000; ++i)
        sum += dec("0.01");
    EXPECT_EQ(sum, 10);

    // The smallest int64 has no positive counterpart in that type, so its size cannot be found by
    // plain negation. The product below has exactly 38 digits and needs no rounding.
    EXPECT_EQ(text(Decimal(std::numeric_limits<int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ(text(Decimal(std::numeric_limits<int64_t>::max()) * Decimal(std::numeric_limits<int64_t>::max())),
              "85070591730234615847396907784232501249");
}

TEST(DecimalTest, RoundsResultsBeyond38DigitsToEven)
{
    // 38 nines is odd, so the half goes up; one digit more is kept as a trailing zero.
    EXPECT_EQ(text(dec(nines38) + dec("0.5")), "100000000000000000000000000000000000000");
    // The exact quotient ends in 8.5, and the half goes to the even 8.
    EXPECT_EQ(dec("99999999999999999999999999999999999997") / 2, dec("49999999999999999999999999999999999998"));
    // The square has 76 digits: 37 nines, an 8, 37 zeros and a 1. The lower 38 are less than half
    // a unit and are dropped.
    EXPECT_EQ(dec(nines38) * dec(nines38), dec(nines38.substr(1) + "8" + std::string(38, '0')));
    // Far apart operands: the tiny one only decides the rounding.
    EXPECT_EQ(text(dec("1") + dec("1e-100")), "1.0000000000000000000000000000000000000");
    EXPECT_EQ(dec("1") - dec("1e-100"), 1);
    EXPECT_EQ(text(dec("1") - dec("6e-38")), "0.99999999999999999999999999999999999994");
    // The exact result is 38 nines followed by a 4, which is cut off. With 5e-39 the next digit is
    // a 5, an exact half that moves the odd 9 up to 1, and with 4e-39 it is a 6, which rounds up
    // anyway.
    EXPECT_EQ(text(dec("1") - dec("6e-39")), "0.99999999999999999999999999999999999999");
    EXPECT_EQ(text(dec("1") - dec("5e-39")), "1.0000000000000000000000000000000000000");
    EXPECT_EQ(text(dec("1") - dec("4e-39")), "1.0000000000000000000000000000000000000");
    EXPECT_EQ(text(dec("1e60") - dec("5e-50")), text(dec("1e60")));
}

TEST(DecimalTest, ImpossibleResultsAreNaN)
{
    // Times ten would need one more digit or a higher exponent, and neither is left.
    const Decimal largest = dec(nines38 + std::string(127, '0'));
    EXPECT_FALSE(largest.isNaN());
    EXPECT_TRUE((largest * 10).isNaN());
    EXPECT_TRUE((largest + largest).isNaN());
    EXPECT_TRUE((Decimal(1) / 0).isNaN());
    EXPECT_TRUE((Decimal(0) / 0).isNaN());
    EXPECT_TRUE((Decimal::notANumber() + 1).isNaN());
    EXPECT_TRUE(Decimal::notANumber().rounded(2).isNaN());
    // NaN is not even equal to itself, so tests must ask isNaN instead of comparing.
    EXPECT_FALSE(Decimal::notANumber() == Decimal::notANumber());
    EXPECT_FALSE(Decimal::notANumber() < 1);
    EXPECT_FALSE(Decimal::notANumber() >= 1);
    EXPECT_EQ(text(Decimal::notANumber()), "NaN");

    // Below the smallest exponent results round, to even, instead.
    EXPECT_TRUE((dec("1e-128") * dec("0.5")).isZero());
    // 0.6 of the smallest step rounds up to a whole one, while the exact half above falls to the
    // even neighbour, zero.
    EXPECT_EQ(dec("1e-128") * dec("0.6"), dec("1e-128"));
}

TEST(DecimalTest, DividesTo38Digits)
{
    EXPECT_EQ(text(Decimal(1) / 3), "0.33333333333333333333333333333333333333");
    EXPECT_EQ(text(Decimal(2) / 3), "0.66666666666666666666666666666666666667");
    // An exact quotient is not padded to 38 digits, but 6.00 / 2 below keeps the two decimals of
    // the dividend.
    EXPECT_EQ(text(Decimal(10) / 4), "2.5");
    EXPECT_EQ(text(dec("6.00") / 2), "3.00");
    EXPECT_EQ(text(Decimal(-7) / 8), "-0.875");
    EXPECT_EQ(text(dec("1e2") / dec("0.01")), "10000");
    EXPECT_EQ(text(dec("0.00") / 2), "0.00");
    EXPECT_EQ(Decimal(1) / dec("3e-120"), dec("3.3333333333333333333333333333333333333e119"));
    // The quotient was already cut to 38 threes, so multiplying back gives 38 nines and not 1.
    EXPECT_EQ((Decimal(1) / 3) * 3, dec("0.99999999999999999999999999999999999999"));
}

TEST(DecimalTest, ComparesNumerically)
{
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_EQ(dec("-0"), 0);
    EXPECT_EQ(dec("1e3"), 1000);
    EXPECT_LT(dec("-2"), dec("-1"));
    EXPECT_LT(dec("-0.001"), 0);
    EXPECT_LT(dec("0.001"), dec("0.01"));
    EXPECT_LT(dec("12.49999"), dec("12.5"));
    // As doubles both sides would be 100; only a comparison of all the digits tells them apart.
    EXPECT_GT(dec("100"), dec("99.999999999999999999999999999999999999"));
    EXPECT_EQ(dec("-3").abs(), 3);
    EXPECT_EQ(-dec("3"), -3);
}

TEST(DecimalTest, ParsesAndFormatsPlainText)
{
    // Each pair is the input and the text it must print as. Zeros in front are dropped and those
    // after the point kept. Longer input is rounded to 38 digits, with an exact half going to
    // even: 8.5 stays 8, while 8.500001 becomes 9. The zeros that lead a small fraction do not use
    // up digits.
    const std::pair<const char*, const char*> cases[] = {
        {"007", "7"},
        {"-0", "0"},
        {"-0.00", "0.00"},
        {"+1.50", "1.50"},
        {"-12.50", "-12.50"},
        {"1e3", "1000"},
        {"1E+2", "100"},
        {"1.5e-3", "0.0015"},
        {".5", "0.5"},
        {"5.", "5"},
        {"0.000", "0.000"},
        {"0e5", "0"},
        {"123456789012345678901234567890123456789", "123456789012345678901234567890123456790"},
        {"12345678901234567890123456789012345678.5", "12345678901234567890123456789012345678"},
        {"12345678901234567890123456789012345678.500001", "12345678901234567890123456789012345679"},
        {"0.00000000000000000000000000000000000000000001234", "0.00000000000000000000000000000000000000000001234"},
    };
    for (const auto& [input, expected] : cases) {
        const std::optional<Decimal> value = Decimal::parse(std::string_view(input));
        ASSERT_TRUE(value.has_value()) << input;
        EXPECT_EQ(text(*value), expected) << input;
        // Printed text must parse again and print the same.
        EXPECT_EQ(text(dec(text(*value))), expected) << input;
    }
    EXPECT_EQ(text(*Decimal::parse(QStringLiteral("12.5"))), "12.5");
    EXPECT_EQ(Decimal::parse(QStringLiteral("-3.25"))->toString(), QStringLiteral("-3.25"));
    EXPECT_FALSE(Decimal::parse(std::string_view("1e-300"))); // beyond the exponent range, as 1e165 is
}

TEST(DecimalTest, RejectsInvalidText)
{
    // Spaces, a comma, hex, digit separators and the words for NaN and infinity are refused as
    // well as broken numbers.
    for (const char* input : {"", "-", "+", ".", "-.", "1.2.3", "1e", "1e+", "e3", " 1", "1 ", "1,5", "NaN", "inf",
                              "0x10", "1e3.5", "--1", "1_000", "1e165"}) {
        EXPECT_FALSE(Decimal::parse(std::string_view(input)).has_value()) << input;
    }
    // Still fits as a 1 with 37 zeros, 38 digits in all, times 10 to the 127th; 1e165 would need
    // one digit more.
    EXPECT_TRUE(Decimal::parse(std::string_view("1e164")).has_value());
    // below the exponent range as well as above it
    for (const char* input : {"1e-400", "-1e-200", "4e-129"})
        EXPECT_FALSE(Decimal::parse(std::string_view(input)).has_value()) << input;
    // Rounds up to the smallest step, 1e-128. 4e-129 above would round to zero, and parsing
    // refuses that instead of losing the value.
    EXPECT_EQ(text(*Decimal::parse(std::string_view("6e-129"))), "0." + std::string(127, '0') + "1");
    // Zero has no size to lose, so its exponent may lie outside the range.
    EXPECT_TRUE(Decimal::parse(std::string_view("0e-400"))->isZero());
    EXPECT_FALSE(Decimal::parse(QStringLiteral("\u0661")).has_value()); // an Arabic-Indic one
    // The view is two bytes long and includes the NUL, which must not end the text early.
    EXPECT_FALSE(Decimal::parse(std::string_view("1\0", 2)).has_value());
}

TEST(DecimalTest, ConvertsDoublesThroughTheirShortestText)
{
    EXPECT_EQ(text(Decimal::fromDouble(10.135)), "10.135");
    EXPECT_EQ(text(Decimal::fromDouble(0.1)), "0.1");
    // The sum of these doubles really differs from 0.3, and its shortest text shows that.
    EXPECT_EQ(text(Decimal::fromDouble(0.1 + 0.2)), "0.30000000000000004");
    EXPECT_EQ(text(Decimal::fromDouble(1e22)), "10000000000000000000000");
    // between 2^53 and 10^22 too, where plain notation would print every binary digit
    EXPECT_EQ(text(Decimal::fromDouble(2.087256552355693e17)), "208725655235569300");
    EXPECT_EQ(text(Decimal::fromDouble(-9.5e20)), "-950000000000000000000");
    // 2^53 + 1 has no double of its own; the literal is already the even neighbour before the
    // call.
    EXPECT_EQ(text(Decimal::fromDouble(9007199254740993.0)), "9007199254740992");
    EXPECT_EQ(text(Decimal::fromDouble(-1e-7)), "-0.0000001");
    EXPECT_EQ(text(Decimal::fromDouble(-0.0)), "0");
    // Unlike parsing, this conversion lets a value that is too small become zero; one that is too
    // large becomes NaN.
    EXPECT_TRUE(Decimal::fromDouble(5e-324).isZero());
    EXPECT_TRUE(Decimal::fromDouble(1e300).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::numeric_limits<double>::infinity()).isNaN());
    EXPECT_TRUE(Decimal::fromDouble(std::nan("")).isNaN());

    // Hours of seconds times a rate, to cents: exact halves go to the even cent.
    EXPECT_EQ(text(Decimal::fromDouble(450 / 60.0 / 60.0).rounded(2)), "0.12");
    // 1350 seconds are 0.375 hours, whose half goes up to the even 8; the 450 seconds above are
    // 0.125 and go down to the even 2.
    EXPECT_EQ(text(Decimal::fromDouble(1350 / 60.0 / 60.0).rounded(2)), "0.38");
    EXPECT_EQ(text((Decimal::fromDouble(1200 / 60.0 / 60.0) * 100).rounded(2)), "33.33");

    EXPECT_EQ(dec("10.135").toDouble(), 10.135);
    EXPECT_EQ(dec("-0.1").toDouble(), -0.1);
    EXPECT_EQ(dec("1e164").toDouble(), 1e164);
    EXPECT_TRUE(std::isnan(Decimal::notANumber().toDouble()));
}

TEST(DecimalTest, DataReadsBackExactly)
{
    // Includes the largest value and the smallest step, and zeros whose decimals only the text
    // comparison can see.
    for (const std::string& value : {std::string("0"), std::string("12.5"), std::string("-0.001"),
                                     std::string("0.000"), std::string("-12.50"), nines38,
                                     "0." + nines38, nines38 + std::string(127, '0'), std::string("1e-128")}) {
        const Decimal written = dec(value);
        const Decimal read = Decimal::fromData(written.toData());
        EXPECT_EQ(read, written) << value;
        EXPECT_EQ(text(read), text(written)) << value;
    }
}

TEST(DecimalTest, ForeignOrDamagedDataReadAsZero)
{
    // The data hold four bytes of magic, a version byte, the number as text and a two-byte
    // checksum, high byte first. Each copy below spoils one of these parts.
    const QByteArray good = dec("12.5").toData();
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray wrongVersion = good;
    wrongVersion[4] = 2;
    QByteArray changedDigit = good;
    changedDigit[changedDigit.indexOf('5')] = '6';
    QByteArray badChecksum = good;
    badChecksum[badChecksum.size() - 1] = static_cast<char>(badChecksum.back() ^ 1);
    // A well-formed frame around text that toData never writes.
    QByteArray unusual = good.left(5) + "012.5";
    // The checksum is right here, so only the leading zero of 012.5 can give the data away.
    const quint16 checksum = qChecksum(QByteArrayView(unusual));
    unusual.append(static_cast<char>(checksum >> 8)).append(static_cast<char>(checksum & 0xff));

    const QByteArray foreign[] = {
        QByteArray(), QByteArray("12.5"), QByteArray::fromHex("62706c6973743030d4010203"), good.left(good.size() - 1),
        good.left(5), wrongMagic, wrongVersion, changedDigit, badChecksum, unusual, Decimal::notANumber().toData(),
    };
    for (const QByteArray& data : foreign) {
        const Decimal read = Decimal::fromData(data);
        EXPECT_TRUE(read.isZero()) << data.toHex().toStdString();
        EXPECT_FALSE(read.isNaN()) << data.toHex().toStdString();
    }
    // NaN is written as no bytes at all and therefore reads back as zero, as the last entry above
    // shows.
    EXPECT_TRUE(Decimal::notANumber().toData().isEmpty());
}

} // namespace
