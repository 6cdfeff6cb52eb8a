/*
 * Checks the text written for a duration in seconds, and the font whose digits are all equally
 * wide. Each duration row gives the seconds, the two flags and the exact text expected; the font
 * tests compare measured digit widths and make sure the other font settings survive.
 */
#include "model/DurationText.h"
#include <QFontMetricsF>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace tessary {
namespace {

struct DurationCase {
    double seconds;
    bool showSeconds;
    bool leadingZero;
    const char* text;
};

class DurationStringTest : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationStringTest, WritesHoursMinutesAndSeconds)
{
    const DurationCase& c = GetParam();
    // The message repeats the three inputs so that a failing row can be found in the table.
    EXPECT_EQ(durationString(c.seconds, c.showSeconds, c.leadingZero), QString::fromLatin1(c.text))
        << c.seconds << " showSeconds " << c.showSeconds << " leadingZero " << c.leadingZero;
}

constexpr double infinity = std::numeric_limits<double>::infinity();

// Rounding to whole seconds comes first and the parts are cut from the result: 3599.5 becomes 3600
// and reads 1:00, but 59.4 becomes 59 and reads 0:00 without seconds, as minutes are not rounded
// again. The sign is decided after rounding, so -0.4 has none. Values of 2^63 and beyond in either
// direction, infinities and NaN give the same placeholder whatever the flags.
INSTANTIATE_TEST_SUITE_P(
    Cases, DurationStringTest,
    ::testing::Values(
        DurationCase{0, false, false, "0:00"}, DurationCase{0, false, true, "00:00"},
        DurationCase{0, true, false, "0:00:00"}, DurationCase{0, true, true, "00:00:00"},
        DurationCase{45296, false, false, "12:34"}, DurationCase{45296, true, false, "12:34:56"},
        DurationCase{45296, false, true, "12:34"}, DurationCase{45296, true, true, "12:34:56"},
        // Every padding on its own: 9 hours, 9 minutes and 9 seconds are the largest padded.
        DurationCase{32949, true, true, "09:09:09"}, DurationCase{32949, true, false, "9:09:09"},
        DurationCase{36600 + 10, true, true, "10:10:10"}, DurationCase{3600 + 600 + 5, true, false, "1:10:05"},
        // Halves away from zero, before the parts are taken.
        DurationCase{3599.5, false, false, "1:00"}, DurationCase{3599.5, true, false, "1:00:00"},
        DurationCase{0.5, true, false, "0:00:01"}, DurationCase{2.5, true, false, "0:00:03"},
        DurationCase{59.4, false, false, "0:00"}, DurationCase{59.4, true, false, "0:00:59"},
        // No day part.
        DurationCase{90061, false, false, "25:01"}, DurationCase{90061, true, false, "25:01:01"},
        DurationCase{360000, false, true, "100:00"},
        // Beyond 32 bits of hours the numbers are written in full.
        DurationCase{0x1p62, false, false, "1281023894007607:45"},
        DurationCase{1e19, false, false, "XX:XX:XX"}, DurationCase{1e19, true, true, "XX:XX:XX"},
        DurationCase{0x1p63, true, false, "XX:XX:XX"}, DurationCase{-0x1p63, false, true, "XX:XX:XX"},
        DurationCase{infinity, false, false, "XX:XX:XX"}, DurationCase{-infinity, true, true, "XX:XX:XX"},
        DurationCase{std::nan(""), true, false, "XX:XX:XX"},
        // Negative values: the magnitude after a sign, none when nothing is left.
        DurationCase{-5400, false, false, "-1:30"}, DurationCase{-59.4, true, true, "-00:00:59"},
        DurationCase{-0.4, true, false, "0:00:00"}));

// Qt substitutes another family when one is not installed, so the digits must come out equal in
// whichever font is found. Size and italic are set to check that they are carried over.
TEST(MonospacedDigitFontTest, DigitsHaveEqualAdvances)
{
    for (const QString& family : {QStringLiteral("Helvetica"), QStringLiteral("DejaVu Serif"),
                                  QStringLiteral("DejaVu Sans Mono")}) {
        QFont font(family);
        font.setPointSizeF(13);
        font.setItalic(true);
        const QFont result = monospacedDigitFont(font);
        EXPECT_EQ(result.pointSizeF(), 13);
        EXPECT_TRUE(result.italic());
        const QFontMetricsF metrics(result);
        // Comparing 1 to 9 with 0 is enough to show that all ten widths are equal.
        for (char16_t digit = u'1'; digit <= u'9'; ++digit)
            EXPECT_EQ(metrics.horizontalAdvance(QChar(digit)), metrics.horizontalAdvance(u'0')) << family.toStdString();
    }
}

// A font that needs no change must compare equal to the one passed in, with no extra setting
// added.
TEST(MonospacedDigitFontTest, KeepsAFontWhoseDigitsAreEqual)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSizeF(11);
    EXPECT_EQ(monospacedDigitFont(font), font);
}

} // namespace
} // namespace tessary
