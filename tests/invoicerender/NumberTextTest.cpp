/*
 * Compares the text numberText gives for a table of doubles with the exact text expected, from
 * whole numbers and fractions to infinity, after asking for a locale whose decimal mark is a
 * comma.
 */
#include "invoicerender/NumberText.h"
#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <limits>

namespace tessary {
namespace {

TEST(NumberText, ShortestRoundTripWithAPointWhateverTheLocale)
{
    // A comma-decimal C locale must not leak into the text.
    const char* previous = std::setlocale(LC_ALL, "de_DE.UTF-8");
    const std::string restore = previous ? previous : "C";
    // The pairs sit on both sides of the change to exponent form: 9999999999999998 and 0.0001 are
    // written out, 1e16 and 1e-5 are not.
    const std::pair<double, const char*> cases[] = {
        {3, "3.0"},
        {2.5, "2.5"},
        {0, "0.0"},
        {-4, "-4.0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {100000, "100000.0"},
        {1e-4, "0.0001"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e16, "1e+16"},
        {1.5e20, "1.5e+20"},
        {1e-5, "1e-05"},
        {-2.5e-7, "-2.5e-07"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), QString::fromLatin1(text)) << value;
    std::setlocale(LC_ALL, restore.c_str());
}

} // namespace
} // namespace tessary
