/*
 * Checks a colour kept as text, four numbers for red, green, blue and alpha, in both directions
 * and against QColor. A table of texts drives the parsing test, and two plain tests cover writing
 * and conversion. Parsing and conversion return an optional, so input that makes no colour yields
 * nothing rather than a default.
 */
#include "platform/ColorString.h"
#include <gtest/gtest.h>

namespace tessary {
namespace {

// An empty color means that the text must be refused.
struct ParseCase {
    const char* text;
    std::optional<ColorString> color;
};

class ColorStringParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ColorStringParseTest, ReadsFourComponentsOrNothing)
{
    const ParseCase& c = GetParam();
    const auto color = ColorString::parse(QString::fromLatin1(c.text));
    // An assertion that ends the test, because the comparison below dereferences both optionals.
    ASSERT_EQ(color.has_value(), c.color.has_value()) << '"' << c.text << '"';
    if (color) {
        EXPECT_EQ(color->toString().toStdString(), c.color->toString().toStdString()) << '"' << c.text << '"';
    }
}

// Accepted are four numbers from 0 to 1 parted by spaces, with exponents, extra spaces and one
// closing line feed allowed. Empty text is a clear colour, yet a lone space is refused, as are
// tabs, a plus sign and a second line feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorStringParseTest,
    ::testing::Values(
        // The stored defaults end with a line feed.
        ParseCase{"1 1 1 1\n", ColorString(1, 1, 1, 1)}, ParseCase{"0 0 0 1\n", ColorString(0, 0, 0, 1)},
        ParseCase{"0.5 0.25 0.125 0.75", ColorString(0.5, 0.25, 0.125, 0.75)},
        ParseCase{"1.0 0.0 1e-1 1", ColorString(1, 0, 0.1, 1)}, ParseCase{"  0  0 0 1 ", ColorString(0, 0, 0, 1)},
        // A line colour never set draws nothing.
        ParseCase{"", ColorString(0, 0, 0, 0)}, ParseCase{"\n", ColorString(0, 0, 0, 0)},
        ParseCase{"0 0 0", std::nullopt}, ParseCase{"0 0 0 1 1", std::nullopt},
        ParseCase{"0 0 0 1\n\n", std::nullopt}, ParseCase{" ", std::nullopt},
        ParseCase{"0,5 0 0 1", std::nullopt}, ParseCase{"red green blue alpha", std::nullopt},
        ParseCase{"0 0 0 1x", std::nullopt}, ParseCase{"+1 0 0 1", std::nullopt},
        ParseCase{"1.5 0 0 1", std::nullopt}, ParseCase{"-0.25 0 0 1", std::nullopt},
        ParseCase{"nan 0 0 1", std::nullopt}, ParseCase{"0 inf 0 1", std::nullopt},
        ParseCase{"0\t0 0 1", std::nullopt}, ParseCase{"0 0 0 \xe9", std::nullopt}));

TEST(ColorStringTest, WritesShortestNumbersThatReadBack)
{
    EXPECT_EQ(ColorString(1, 1, 1, 1).toString().toStdString(), "1 1 1 1");
    EXPECT_EQ(ColorString(0.67, 0.67, 0.67, 1).toString().toStdString(), "0.67 0.67 0.67 1");
    EXPECT_EQ(ColorString::parse(u"-0 0 0 1")->toString().toStdString(), "0 0 0 1");

    // None of these has a short exact decimal form, so equality holds only if enough digits are
    // written.
    const ColorString third(1.0 / 3, 2.0 / 3, 0.1 + 0.2, 1e-7);
    EXPECT_EQ(ColorString::parse(third.toString()), third);
}

TEST(ColorStringTest, ConvertsFromAndToQColor)
{
    const QColor violet(171, 0, 255, 128);
    const auto color = ColorString::fromColor(violet);
    ASSERT_TRUE(color);
    EXPECT_DOUBLE_EQ(color->red(), 171.0 / 255);
    EXPECT_EQ(color->blue(), 1);
    // QColor equality also compares the colour model, hence the conversion to RGB first.
    EXPECT_EQ(color->toColor().toRgb(), violet);
    EXPECT_EQ(ColorString::fromColor(QColor::fromHsvF(0, 0, 1)), ColorString(1, 1, 1, 1));

    EXPECT_FALSE(ColorString::fromColor(QColor()));
    EXPECT_EQ(ColorString::parse(u"")->toColor().alpha(), 0);
}

} // namespace
} // namespace tessary
