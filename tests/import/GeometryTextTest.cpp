#include "import/GeometryText.h"
#include <gtest/gtest.h>
#include <limits>

using tessary::import::GeometryText;

TEST(GeometryText, SuccessiveNumbersWithTheMissingOnesNought)
{
    using Numbers = std::vector<double>;
    const std::vector<std::pair<QString, std::optional<Numbers>>> cases = {
        {"{{40, 300}, {520, 380}}", Numbers{40, 300, 520, 380}},
        {"{{40.5, 99.5}, {520.4, 380.6}}", Numbers{40.5, 99.5, 520.4, 380.6}},
        {"{{-12, +7}, {1e2, 2.5E-1}}", Numbers{-12, 7, 100, 0.25}},
        {"{{.5, 5.}, {-.25, 3}}", Numbers{0.5, 5, -0.25, 3}},
        {"{{1, 2}}", Numbers{1, 2, 0, 0}},
        {"", Numbers{0, 0, 0, 0}},
        {"no numbers at all", Numbers{0, 0, 0, 0}},
        {"1 2 3 4 5 6", Numbers{1, 2, 3, 4}},
        {"x1y-2z--3,4e", Numbers{1, -2, -3, 4}},
        {"{1,000, 2}", Numbers{1, 0, 2, 0}},
        {"1.2.3", Numbers{1.2, 0.3, 0, 0}},
        {"{{1000000, -1000000}, {0, 0}}", Numbers{1'000'000, -1'000'000, 0, 0}},
        // A number that is not finite or lies beyond the bound spoils the whole text.
        {"{{1000000.5, 0}, {1, 1}}", std::nullopt},
        {"{{0, 0}, {1e400, 1}}", std::nullopt},
        {"{{0, 0}, {1, -1e7}}", std::nullopt},
        {QString(400, QLatin1Char('9')), std::nullopt},
        // Only the numbers that are read count: a huge fifth one is never looked at.
        {"1 2 3 4 1e999", Numbers{1, 2, 3, 4}},
        // "inf" and "nan" are words, not numbers.
        {"{{inf, nan}, {infinity, 2}}", Numbers{2, 0, 0, 0}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(GeometryText::numbers(text, 4), expected) << text.toStdString();
}

TEST(GeometryText, SizesAndRectangles)
{
    EXPECT_EQ(GeometryText::size(u"{8.5, 11}"), QSizeF(8.5, 11));
    EXPECT_EQ(GeometryText::size(u"{8.5}"), QSizeF(8.5, 0));
    EXPECT_EQ(GeometryText::size(u"{8.5, 1e9}"), std::nullopt);
    EXPECT_EQ(GeometryText::rect(u"{{72, 36}, {200, 40}}"), QRectF(72, 36, 200, 40));
    EXPECT_EQ(GeometryText::rect(u"{{72, 36}, {200, 4e6}}"), std::nullopt);
}
