#include "platform/DateFormatter.h"
#include "platform/Decimal.h"
#include "platform/Locale.h"
#include "platform/NumberFormatter.h"
#include <limits>
#include <gtest/gtest.h>

namespace tessary {
namespace {

// 1970-01-01 23:30 UTC, already the next day in Berlin.
constexpr Date lateEvening(84600);

class DateFormatterTest : public ::testing::Test {
protected:
    void SetUp() override { DateFormatter::overrideLocalTimeZone(QStringLiteral("UTC")); }
    void TearDown() override { DateFormatter::overrideLocalTimeZone(QString()); }

    static QString text(const char* locale, DateFormatter::Style dateStyle, Date date = lateEvening)
    {
        DateFormatter formatter;
        formatter.setLocaleIdentifier(QString::fromLatin1(locale));
        formatter.setDateStyle(dateStyle);
        return formatter.format(date);
    }
};

TEST_F(DateFormatterTest, DateStylesAreNotIcusNumbering)
{
    using Style = DateFormatter::Style;
    EXPECT_EQ(text("en_US", Style::Short).toStdString(), "1/1/70");
    EXPECT_EQ(text("en_US", Style::Medium).toStdString(), "Jan 1, 1970");
    EXPECT_EQ(text("en_US", Style::Long).toStdString(), "January 1, 1970");
    EXPECT_EQ(text("en_US", Style::Full).toStdString(), "Thursday, January 1, 1970");
    EXPECT_EQ(text("de_DE", Style::Short).toStdString(), "01.01.70");
    EXPECT_EQ(text("de_DE", Style::Full).toStdString(), "Donnerstag, 1. Januar 1970");
}

TEST_F(DateFormatterTest, DefaultsToTheCurrentLocaleAndShortDateAlone)
{
    const DateFormatter formatter;
    EXPECT_EQ(formatter.localeIdentifier(), Locale::currentIdentifier());
    EXPECT_EQ(formatter.dateStyle(), DateFormatter::Style::Short);
    EXPECT_EQ(formatter.timeStyle(), DateFormatter::Style::None);
}

TEST_F(DateFormatterTest, TimeStyleAndPattern)
{
    DateFormatter formatter;
    formatter.setLocaleIdentifier(QStringLiteral("de_DE"));
    formatter.setDateStyle(DateFormatter::Style::None);
    formatter.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "23:30");

    formatter.setDateStyle(DateFormatter::Style::Short);
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "01.01.70, 23:30");

    // A pattern replaces both styles, and leaves them when cleared again.
    formatter.setPattern(QStringLiteral("yyyy-MM-dd 'um' HH:mm ''MMM''"));
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "1970-01-01 um 23:30 'Jan.'");
    formatter.setPattern(QString());
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "01.01.70, 23:30");
}

TEST_F(DateFormatterTest, FollowsEveryChangeOfSettings)
{
    DateFormatter formatter;
    formatter.setLocaleIdentifier(QStringLiteral("en_US"));
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "1/1/70");
    formatter.setLocaleIdentifier(QStringLiteral("de_DE"));
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "01.01.70");
    formatter.setDateStyle(DateFormatter::Style::Medium);
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "01.01.1970");
}

TEST_F(DateFormatterTest, OneFormatterGivenPatternAfterPatternFormatsAsAFreshOneWould)
{
    DateFormatter reused;
    reused.setLocaleIdentifier(QStringLiteral("de_DE"));
    const char* patterns[] = {"yyyy", "'A-'yyyy-MMMM", "yyyy-j", "dd.MM.yy", "", "''MMM'' 'x'", "yyyy-j", "d"};
    for (const char* pattern : patterns) {
        reused.setPattern(QString::fromLatin1(pattern));
        DateFormatter fresh;
        fresh.setLocaleIdentifier(QStringLiteral("de_DE"));
        fresh.setPattern(QString::fromLatin1(pattern));
        EXPECT_EQ(reused.format(lateEvening).toStdString(), fresh.format(lateEvening).toStdString()) << pattern;
    }
    // A change of locale between patterns is taken too.
    reused.setPattern(QStringLiteral("MMMM"));
    reused.setLocaleIdentifier(QStringLiteral("en_US"));
    reused.setPattern(QStringLiteral("MMMM yyyy"));
    EXPECT_EQ(reused.format(lateEvening).toStdString(), "January 1970");
}

TEST_F(DateFormatterTest, UsesTheLocalTimeZoneAlsoAfterItChanges)
{
    DateFormatter formatter;
    formatter.setLocaleIdentifier(QStringLiteral("de_DE"));
    formatter.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "01.01.70, 23:30");

    DateFormatter::overrideLocalTimeZone(QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(formatter.format(lateEvening).toStdString(), "02.01.70, 00:30");
    // Summer time.
    EXPECT_EQ(formatter.format(Date(1719835200)).toStdString(), "01.07.24, 14:00");

    // A formatter made after the change, with the same settings, is in the new zone too; one
    // made after the change back, in the old.
    DateFormatter later;
    later.setLocaleIdentifier(QStringLiteral("de_DE"));
    later.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(later.format(lateEvening).toStdString(), "02.01.70, 00:30");
    DateFormatter::overrideLocalTimeZone(QStringLiteral("UTC"));
    DateFormatter back;
    back.setLocaleIdentifier(QStringLiteral("de_DE"));
    back.setTimeStyle(DateFormatter::Style::Short);
    EXPECT_EQ(back.format(lateEvening).toStdString(), "01.01.70, 23:30");
}

TEST_F(DateFormatterTest, NothingToFormatGivesEmptyText)
{
    DateFormatter formatter;
    formatter.setLocaleIdentifier(QStringLiteral("en_US"));
    formatter.setDateStyle(DateFormatter::Style::None);
    EXPECT_TRUE(formatter.format(lateEvening).isEmpty());

    // A letter that is no pattern field.
    formatter.setPattern(QStringLiteral("yyyy-j"));
    EXPECT_TRUE(formatter.format(lateEvening).isEmpty());

    formatter.setPattern(QString());
    formatter.setDateStyle(DateFormatter::Style::Short);
    EXPECT_TRUE(formatter.format(Date(std::numeric_limits<double>::quiet_NaN())).isEmpty());
    EXPECT_TRUE(formatter.format(Date(std::numeric_limits<double>::infinity())).isEmpty());
}

} // namespace
} // namespace tessary

namespace tessary {
namespace {

std::string numberText(const char* locale, NumberFormatter::Style style, const char* number)
{
    NumberFormatter formatter;
    formatter.setLocaleIdentifier(QString::fromLatin1(locale));
    formatter.setStyle(style);
    return formatter.format(*Decimal::parse(std::string_view(number))).toStdString();
}

TEST(NumberFormatterTest, CurrencyStylesOfTheLocale)
{
    using Style = NumberFormatter::Style;
    EXPECT_EQ(numberText("en_US", Style::Currency, "12.5"), "$12.50");
    EXPECT_EQ(numberText("en_US", Style::Currency, "-12.5"), "-$12.50");
    EXPECT_EQ(numberText("en_US", Style::CurrencyAccounting, "-12.5"), "($12.50)");
    EXPECT_EQ(numberText("en_US", Style::CurrencyPlural, "12.5"), "12.50 US dollars");
    EXPECT_EQ(numberText("en_US", Style::CurrencyISOCode, "12.5"), "USD\u00a012.50");
    EXPECT_EQ(numberText("de_DE", Style::Currency, "1234.5"), "1.234,50\u00a0\u20ac");
    EXPECT_EQ(numberText("ja_JP", Style::Currency, "1234.5"), "\uffe51,234");
    EXPECT_EQ(numberText("de_CH", Style::Decimal, "-1234.5678"), "-1\u2019234.568");
}

TEST(NumberFormatterTest, RoundsTheExactDigitsNotADouble)
{
    using Style = NumberFormatter::Style;
    // As a double 1234567.895 lies below the half and would give .89; bankers' rounding of the digits gives .90.
    EXPECT_EQ(numberText("en_US", Style::Currency, "1234567.895"), "$1,234,567.90");
    EXPECT_EQ(numberText("en_US", Style::Currency, "0.125"), "$0.12");
    EXPECT_EQ(numberText("en_US", Style::Currency, "12345678901234567890123456789012345678"),
              "$12,345,678,901,234,567,890,123,456,789,012,345,678.00");
    EXPECT_EQ(numberText("en_US", Style::Decimal, "0.1"), "0.1");
}

TEST(NumberFormatterTest, DefaultsAndChanges)
{
    NumberFormatter formatter;
    EXPECT_EQ(formatter.localeIdentifier(), Locale::currentIdentifier());
    EXPECT_EQ(formatter.style(), NumberFormatter::Style::Decimal);

    formatter.setLocaleIdentifier(QStringLiteral("en_US"));
    formatter.setStyle(NumberFormatter::Style::Currency);
    EXPECT_EQ(formatter.format(Decimal(3)).toStdString(), "$3.00");
    formatter.setLocaleIdentifier(QStringLiteral("fr_FR"));
    EXPECT_EQ(formatter.format(Decimal(3)).toStdString(), "3,00\u00a0\u20ac");
}

// ICU's own symbol, visible on the page rather than a made-up amount.
TEST(NumberFormatterTest, NotANumber)
{
    NumberFormatter formatter;
    formatter.setLocaleIdentifier(QStringLiteral("en_US"));
    formatter.setStyle(NumberFormatter::Style::Currency);
    EXPECT_EQ(formatter.format(Decimal::notANumber()).toStdString(), "$NaN");
}

} // namespace
} // namespace tessary
