#include "platform/Locale.h"
#include <gtest/gtest.h>
#include <unicode/locid.h>

namespace tessary {
namespace {

struct EnvironmentCase {
    const char* lcAll;
    const char* lcTime;
    const char* lang;
    const char* identifier;
};

class LocaleEnvironmentTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(LocaleEnvironmentTest, ReducesToLanguageAndRegion)
{
    const EnvironmentCase& c = GetParam();
    EXPECT_EQ(Locale::identifierFromEnvironment(c.lcAll, c.lcTime, c.lang), QString::fromLatin1(c.identifier))
        << "LC_ALL '" << c.lcAll << "' LC_TIME '" << c.lcTime << "' LANG '" << c.lang << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleEnvironmentTest,
    ::testing::Values(
        // The first value that is set wins.
        EnvironmentCase{"fr_CA.UTF-8", "de_DE.UTF-8", "en_GB.UTF-8", "fr_CA"},
        EnvironmentCase{"", "de_DE.UTF-8", "en_GB.UTF-8", "de_DE"},
        EnvironmentCase{"", "", "en_GB.UTF-8", "en_GB"},
        // Codeset and modifier are no variant.
        EnvironmentCase{"", "", "de_DE@euro", "de_DE"}, EnvironmentCase{"", "", "de_AT.ISO-8859-15@euro", "de_AT"},
        EnvironmentCase{"", "", "sr_RS@latin", "sr_RS"},
        // Nothing, or the C locale, is en_US, not en_US_POSIX or the root locale.
        EnvironmentCase{"", "", "", "en_US"}, EnvironmentCase{"", "", "C", "en_US"},
        EnvironmentCase{"C.UTF-8", "", "de_DE.UTF-8", "en_US"}, EnvironmentCase{"", "POSIX", "", "en_US"},
        // The likeliest region fills a missing one; the script does not stay.
        EnvironmentCase{"", "", "de", "de_DE"}, EnvironmentCase{"", "", "fr.UTF-8", "fr_FR"},
        EnvironmentCase{"", "", "zh_Hant", "zh_TW"},
        // No language ICU knows a region for.
        EnvironmentCase{"", "", "xx", "en_US"}, EnvironmentCase{"", "", "_", "en_US"}));

TEST(LocaleTest, OverrideChangesCurrentAndIcuDefault)
{
    const QString environment = Locale::currentIdentifier();
    EXPECT_EQ(QString::fromLatin1(icu::Locale::getDefault().getName()), environment);

    Locale::overrideCurrentIdentifier(QStringLiteral("de_CH"));
    EXPECT_EQ(Locale::currentIdentifier(), QStringLiteral("de_CH"));
    EXPECT_STREQ(icu::Locale::getDefault().getName(), "de_CH");

    Locale::overrideCurrentIdentifier(QString());
    EXPECT_EQ(Locale::currentIdentifier(), environment);
    EXPECT_EQ(QString::fromLatin1(icu::Locale::getDefault().getName()), environment);
}

} // namespace
} // namespace tessary
