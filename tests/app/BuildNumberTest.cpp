#include "app/AppDelegate.h"
#include <gtest/gtest.h>

using namespace tessary;

namespace {

struct BuildNumberCase {
    const char* text;
    std::optional<uint64_t> expected;
};

class BuildNumberGrammar : public ::testing::TestWithParam<BuildNumberCase> {};

TEST_P(BuildNumberGrammar, ReadsOnlyPlainUnsignedDecimals)
{
    EXPECT_EQ(AppDelegate::parseBuildNumber(QString::fromUtf8(GetParam().text)), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BuildNumberGrammar,
    ::testing::Values(BuildNumberCase{"420", 420}, BuildNumberCase{"+425", 425}, BuildNumberCase{"0420", 420},
                      BuildNumberCase{"0", 0}, BuildNumberCase{"-0", 0}, BuildNumberCase{"-000", 0},
                      BuildNumberCase{"-1", std::nullopt}, BuildNumberCase{"+", std::nullopt}, BuildNumberCase{"-", std::nullopt},
                      BuildNumberCase{"+-0", std::nullopt}, BuildNumberCase{"", std::nullopt}, BuildNumberCase{" 420", std::nullopt},
                      BuildNumberCase{"420 ", std::nullopt}, BuildNumberCase{"4 20", std::nullopt}, BuildNumberCase{"4.2", std::nullopt},
                      BuildNumberCase{"420.", std::nullopt}, BuildNumberCase{"x1", std::nullopt}, BuildNumberCase{"1x", std::nullopt},
                      BuildNumberCase{"١٢", std::nullopt}, // Arabic-Indic digits are not decimal digits here
                      BuildNumberCase{"18446744073709551615", UINT64_MAX},
                      BuildNumberCase{"018446744073709551615", UINT64_MAX},
                      BuildNumberCase{"18446744073709551616", std::nullopt},
                      BuildNumberCase{"99999999999999999999", std::nullopt}));

} // namespace
