// Amounts typed or pasted into money fields: any text, in a few regions and every currency style.
// Reading must never crash, and a value that reads must write text that reads back to it.
#include "platform/Decimal.h"
#include "platform/NumberFormatter.h"
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using tessary::Decimal;
using tessary::NumberFormatter;

namespace {

void check(bool condition, const char* what, const QString& text)
{
    if (!condition) {
        std::fprintf(stderr, "currency_parse: %s: %s\n", what, text.toUtf8().constData());
        std::abort();
    }
}

const char* const locales[] = {"en_US", "de_DE", "fr_CH", "ja_JP", "ar_EG", "hi_IN"};
const NumberFormatter::Style styles[] = {NumberFormatter::Style::Currency, NumberFormatter::Style::CurrencyAccounting,
                                         NumberFormatter::Style::CurrencyPlural,
                                         NumberFormatter::Style::CurrencyISOCode};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the region and the style, the rest is the text.
    const uint8_t pick = data[0];
    static NumberFormatter formatters[std::size(locales)][std::size(styles)];
    static bool configured = false;
    if (!configured) {
        for (size_t l = 0; l < std::size(locales); ++l) {
            for (size_t s = 0; s < std::size(styles); ++s) {
                formatters[l][s].setLocaleIdentifier(QString::fromLatin1(locales[l]));
                formatters[l][s].setStyle(styles[s]);
            }
        }
        configured = true;
    }
    const NumberFormatter& formatter = formatters[pick % std::size(locales)][(pick / std::size(locales)) % std::size(styles)];
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    const std::optional<Decimal> value = formatter.parse(text);
    if (!value)
        return 0;
    check(!value->isNaN(), "read as NaN", text);
    const QString written = formatter.format(*value);
    check(!written.isEmpty(), "a value that reads does not write", text);
    // The written text shows the value at the currency's places; from there it is stable. (A
    // negative amount that rounds to zero writes a minus that its zero then drops.)
    const std::optional<Decimal> shown = formatter.parse(written);
    check(shown.has_value(), "written text does not read back", written);
    const std::optional<Decimal> again = formatter.parse(formatter.format(*shown));
    check(again && *again == *shown, "written text reads back to another value", written);
    check((*shown - *value).abs() <= Decimal(1), "written text moves the value by more than rounding", written);
    return 0;
}
