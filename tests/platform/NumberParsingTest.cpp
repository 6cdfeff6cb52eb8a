#include "platform/Decimal.h"
#include "platform/NumberFormatter.h"
#include <gtest/gtest.h>
#include <optional>

using namespace tessary;

namespace {

using Style = NumberFormatter::Style;

// The value's digits, or "none".
std::string parsed(const char* locale, Style style, const QString& text)
{
    NumberFormatter formatter;
    formatter.setLocaleIdentifier(locale);
    formatter.setStyle(style);
    const std::optional<Decimal> value = formatter.parse(text);
    return value ? value->toStdString() : "none";
}

} // namespace

TEST(NumberParsing, ReadsLenientlyIntoExactDecimals)
{
    struct Case {
        const char* locale;
        Style style;
        QString text;
        const char* expected;
    };
    const Case cases[] = {
        {"en_US", Style::Currency, "$12.50", "12.5"},
        {"en_US", Style::Currency, "  $12.50 ", "12.5"},
        {"en_US", Style::Currency, "12.5", "12.5"}, // no currency symbol
        {"en_US", Style::Currency, "1,234.56", "1234.56"},
        {"en_US", Style::Currency, "$1,234,567.895", "1234567.895"}, // all digits, never a double
        {"en_US", Style::Currency, "0.1", "0.1"},
        {"en_US", Style::Currency, "-$3.10", "-3.1"},
        {"en_US", Style::CurrencyAccounting, "($12.50)", "-12.5"},
        {"en_US", Style::CurrencyISOCode, "USD\u00a012.50", "12.5"},
        {"en_US", Style::CurrencyPlural, "12.50 US dollars", "12.5"},
        {"de_DE", Style::Currency, "1.234,50\u00a0\u20ac", "1234.5"},
        {"de_DE", Style::Currency, "12,5", "12.5"},
        {"ja_JP", Style::Currency, "\uffe51,234", "1234"},
        {"en_US", Style::Decimal, "7", "7"},
        {"en_US", Style::Currency, "", "none"},
        {"en_US", Style::Currency, "   ", "none"},
        {"en_US", Style::Currency, "abc", "none"},
        {"en_US", Style::Currency, "12abc", "none"}, // all of it or nothing
        {"en_US", Style::Decimal, "$", "none"},
        {"en_US", Style::Currency, "NaN", "none"},
        {"en_US", Style::Currency, "\u221e", "none"},
        {"en_US", Style::Decimal, "1E999", "none"}, // beyond what a decimal holds
        {"xx_NOWHERE", Style::Currency, "12.50", "12.5"},
        // A grouping separator only where the locale groups digits.
        {"en_US", Style::Currency, "12,50", "none"},
        {"en_US", Style::Currency, "$12,50", "none"},
        {"en_US", Style::Decimal, "1,23,4567", "none"},
        {"en_US", Style::Currency, "12,345", "12345"},
        {"en_US", Style::Currency, "$1,234,567", "1234567"},
        {"en_IN", Style::Decimal, "12,34,567", "1234567"},
        {"de_DE", Style::Currency, "12.50", "none"},
        {"de_DE", Style::Currency, "1.250\u00a0\u20ac", "1250"},
        {"fr_FR", Style::Decimal, "1 234,5", "1234.5"},
        {"en_US", Style::Currency, "1e400", "none"},
        {"en_US", Style::Currency, "\u20ac12.50", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parsed(c.locale, c.style, c.text), c.expected) << c.locale << " " << c.text.toStdString();
}

TEST(NumberParsing, FormattedAmountsReadBackEqual)
{
    const char* locales[] = {"en_US", "de_DE", "fr_CH", "ja_JP", "ar_EG"};
    const Style styles[] = {Style::Currency, Style::CurrencyAccounting, Style::CurrencyPlural, Style::CurrencyISOCode};
    const char* amounts[] = {"0", "12.5", "-12.5", "1234567.89", "99999999999999999999999999.99"};
    for (const char* locale : locales) {
        for (Style style : styles) {
            NumberFormatter formatter;
            formatter.setLocaleIdentifier(locale);
            formatter.setStyle(style);
            for (const char* amount : amounts) {
                const Decimal value = *Decimal::parse(std::string_view(amount));
                const QString text = formatter.format(value);
                const std::optional<Decimal> back = formatter.parse(text);
                if (!back) {
                    ADD_FAILURE() << locale << " " << static_cast<int>(style) << " " << text.toStdString();
                    continue;
                }
                // Yen have no fraction digits: compare with what the text shows.
                EXPECT_EQ(formatter.format(*back), text) << locale << " " << text.toStdString();
                if (std::string_view(locale) != "ja_JP") {
                    EXPECT_EQ(*back, value) << locale << " " << text.toStdString();
                }
            }
        }
    }
}
