#include "NumberFormatter.h"
#include "Decimal.h"
#include "Locale.h"
#include <QStringList>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unicode/ucurr.h>

namespace tessary {

namespace {

UNumberFormatStyle icuStyle(NumberFormatter::Style style)
{
    switch (style) {
    case NumberFormatter::Style::Decimal: return UNUM_DECIMAL;
    case NumberFormatter::Style::Currency: return UNUM_CURRENCY;
    case NumberFormatter::Style::CurrencyAccounting: return UNUM_CURRENCY_ACCOUNTING;
    case NumberFormatter::Style::CurrencyPlural: return UNUM_CURRENCY_PLURAL;
    case NumberFormatter::Style::CurrencyISOCode: return UNUM_CURRENCY_ISO;
    }
    return UNUM_DECIMAL;
}

// Reads the whole text with one ICU formatter.
std::optional<Decimal> parseWith(const UNumberFormat* format, const QString& text)
{
    std::string digits(64, '\0');
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t position = 0;
        const int32_t length = unum_parseDecimal(format, reinterpret_cast<const UChar*>(text.utf16()),
                                                 static_cast<int32_t>(text.size()), &position, digits.data(),
                                                 static_cast<int32_t>(digits.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && length > static_cast<int32_t>(digits.size())) {
            digits.resize(static_cast<size_t>(length));
            continue;
        }
        if (U_FAILURE(status) || position != text.size() || length < 0)
            return std::nullopt;
        digits.resize(static_cast<size_t>(length));
        return Decimal::parse(std::string_view(digits));
    }
}

enum class Parsing { Lenient, Strict };

UNumberFormat* openFormat(UNumberFormatStyle style, const QString& localeIdentifier, Parsing parsing = Parsing::Lenient)
{
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(style, nullptr, 0, localeIdentifier.toUtf8().constData(), nullptr, &status);
    if (U_FAILURE(status)) {
        unum_close(format);
        return nullptr;
    }
    unum_setAttribute(format, UNUM_LENIENT_PARSE, parsing == Parsing::Lenient ? 1 : 0);
    return format;
}

// Opening an ICU formatter costs about three copies of one, and views make many formatters with
// the same few settings: one opened formatter per style, locale and parsing is kept to be copied.
const UNumberFormat* openedFormat(UNumberFormatStyle style, const QString& localeIdentifier,
                                  Parsing parsing = Parsing::Lenient)
{
    using Key = std::tuple<int, QString, Parsing>;
    static auto* opened = new std::map<Key, std::unique_ptr<UNumberFormat, decltype(&unum_close)>>;
    const Key key{static_cast<int>(style), localeIdentifier, parsing};
    if (auto found = opened->find(key); found != opened->end())
        return found->second.get();
    UNumberFormat* format = openFormat(style, localeIdentifier, parsing);
    if (!format)
        return nullptr;
    // Locales come from stored clients, so the kept set stays small; a bound keeps it so.
    if (opened->size() >= 64)
        opened->clear();
    return opened->emplace(key, std::unique_ptr<UNumberFormat, decltype(&unum_close)>(format, unum_close))
        .first->second.get();
}

QString fromUChars(const UChar* text, int32_t length)
{
    return text && length > 0 ? QString(reinterpret_cast<const QChar*>(text), length) : QString();
}

// What the locale calls the formatter's currency: symbol, code, long name and plural names.
QStringList currencyNames(const UNumberFormat* format, const QString& localeIdentifier)
{
    UChar code[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t codeLength = unum_getTextAttribute(format, UNUM_CURRENCY_CODE, code, 7, &status);
    if (U_FAILURE(status) || codeLength != 3)
        return {};
    const QByteArray locale = localeIdentifier.toUtf8();
    QStringList names{fromUChars(code, codeLength)};
    for (UCurrNameStyle style : {UCURR_SYMBOL_NAME, UCURR_LONG_NAME, UCURR_NARROW_SYMBOL_NAME}) {
        UErrorCode nameStatus = U_ZERO_ERROR;
        UBool isChoice = false;
        int32_t length = 0;
        const UChar* name = ucurr_getName(code, locale.constData(), style, &isChoice, &length, &nameStatus);
        if (U_SUCCESS(nameStatus))
            names.append(fromUChars(name, length));
    }
    for (const char* count : {"zero", "one", "two", "few", "many", "other"}) {
        UErrorCode nameStatus = U_ZERO_ERROR;
        UBool isChoice = false;
        int32_t length = 0;
        const UChar* name = ucurr_getPluralName(code, locale.constData(), &isChoice, count, &length, &nameStatus);
        if (U_SUCCESS(nameStatus))
            names.append(fromUChars(name, length));
    }
    names.removeAll(QString());
    // Longest first, so "US dollars" goes before "US dollar".
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return names;
}

// The text without a currency name at its start or end; empty when it has none.
QString withoutCurrencyName(const QString& text, const QStringList& names)
{
    for (const QString& name : names) {
        if (text.size() > name.size() && text.endsWith(name, Qt::CaseInsensitive))
            return text.chopped(name.size()).trimmed();
        if (text.size() > name.size() && text.startsWith(name, Qt::CaseInsensitive))
            return text.mid(name.size()).trimmed();
    }
    return {};
}

// Lenient reading takes a grouping separator anywhere, so "12,50" would be 1250 in English: the
// digits, from the first to the last, must also read strictly, separators where the locale puts them.
bool groupsStandRight(const QString& text, const QString& localeIdentifier)
{
    qsizetype first = 0;
    while (first < text.size() && !text.at(first).isDigit())
        ++first;
    qsizetype last = text.size() - 1;
    while (last > first && !text.at(last).isDigit())
        --last;
    if (first >= text.size())
        return true;
    const UNumberFormat* strict = openedFormat(UNUM_DECIMAL, localeIdentifier, Parsing::Strict);
    if (!strict)
        return true;
    const QString digits = text.mid(first, last - first + 1);
    if (parseWith(strict, digits))
        return true;
    // Amounts may be written with the locale's money separators, which can differ (fr_CH: 1 234.50).
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UNumberFormat, decltype(&unum_close)> monetary(unum_clone(strict, &status), unum_close);
    if (U_FAILURE(status))
        return false;
    for (auto [from, to] : {std::pair{UNUM_MONETARY_SEPARATOR_SYMBOL, UNUM_DECIMAL_SEPARATOR_SYMBOL},
                            std::pair{UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL, UNUM_GROUPING_SEPARATOR_SYMBOL}}) {
        UChar symbol[8] = {};
        const int32_t length = unum_getSymbol(monetary.get(), from, symbol, 8, &status);
        unum_setSymbol(monetary.get(), to, symbol, length, &status);
    }
    return U_SUCCESS(status) && parseWith(monetary.get(), digits).has_value();
}

} // namespace

NumberFormatter::NumberFormatter()
{
    m_settings.localeIdentifier = Locale::currentIdentifier();
}

NumberFormatter::~NumberFormatter() = default;
NumberFormatter::NumberFormatter(NumberFormatter&&) noexcept = default;
NumberFormatter& NumberFormatter::operator=(NumberFormatter&&) noexcept = default;

void NumberFormatter::rebuild() const
{
    m_builtSettings = m_settings;
    m_built = true;

    // Lenient for parsing only; formatting is unchanged.
    const UNumberFormat* opened = openedFormat(icuStyle(m_settings.style), m_settings.localeIdentifier);
    UErrorCode status = U_ZERO_ERROR;
    m_format.reset(opened ? unum_clone(opened, &status) : nullptr);
    if (U_FAILURE(status))
        m_format.reset();
    if (m_format && m_settings.fractionDigits) {
        unum_setAttribute(m_format.get(), UNUM_MIN_FRACTION_DIGITS, *m_settings.fractionDigits);
        unum_setAttribute(m_format.get(), UNUM_MAX_FRACTION_DIGITS, *m_settings.fractionDigits);
    }
}

QString NumberFormatter::format(const Decimal& number) const
{
    if (!m_built || m_builtSettings != m_settings)
        rebuild();
    if (!m_format)
        return {};

    // The exact digits, never a double: 1234567.895 must round as written.
    const std::string digits = number.toStdString();
    QString text(64, Qt::Uninitialized);
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = unum_formatDecimal(m_format.get(), digits.data(), static_cast<int32_t>(digits.size()),
                                                  reinterpret_cast<UChar*>(text.data()),
                                                  static_cast<int32_t>(text.size()), nullptr, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && length > text.size()) {
            text.resize(length);
            continue;
        }
        if (U_FAILURE(status))
            return {};
        text.truncate(length);
        return text;
    }
}

std::optional<Decimal> NumberFormatter::parse(const QString& text) const
{
    if (!m_built || m_builtSettings != m_settings)
        rebuild();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const std::optional<Decimal> value = parseLeniently(trimmed);
    if (!value || !groupsStandRight(trimmed, m_settings.localeIdentifier))
        return std::nullopt;
    return value;
}

std::optional<Decimal> NumberFormatter::parseLeniently(const QString& trimmed) const
{
    if (m_format) {
        if (std::optional<Decimal> value = parseWith(m_format.get(), trimmed))
            return value;
    }
    if (m_settings.style == Style::Decimal)
        return std::nullopt;
    // Typed amounts often leave out the currency, or name it in another way.
    const std::unique_ptr<UNumberFormat, Closer> plain(openFormat(UNUM_DECIMAL, m_settings.localeIdentifier));
    if (!plain)
        return std::nullopt;
    if (std::optional<Decimal> value = parseWith(plain.get(), trimmed))
        return value;
    if (!m_format)
        return std::nullopt;
    const QString number = withoutCurrencyName(trimmed, currencyNames(m_format.get(), m_settings.localeIdentifier));
    if (number.isEmpty())
        return std::nullopt;
    return parseWith(plain.get(), number);
}

} // namespace tessary
