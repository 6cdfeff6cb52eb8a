#include "import/NumberFromText.h"
#include <gtest/gtest.h>

using tessary::import::numberFromText;

TEST(NumberFromText, StrictWholeNumbers)
{
    const std::vector<std::pair<QString, std::optional<int64_t>>> cases = {
        {"42", 42}, {"+42", 42}, {"-42", -42}, {"007", 7}, {"-0", 0},
        {"9223372036854775807", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {" 42", std::nullopt},
        {"42 ", std::nullopt}, {"4.5", std::nullopt}, {"1,000", std::nullopt}, {"12h", std::nullopt},
        {"+-1", std::nullopt}, {QString::fromUtf8("\u0664\u0662"), std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(numberFromText(text), expected) << text.toStdString();
}
