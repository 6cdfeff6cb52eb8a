#include "NumberFormatter.h"
#include "Decimal.h"
#include "Locale.h"
#include <string>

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

    UErrorCode status = U_ZERO_ERROR;
    m_format.reset(unum_open(icuStyle(m_settings.style), nullptr, 0,
                             m_settings.localeIdentifier.toUtf8().constData(), nullptr, &status));
    if (U_FAILURE(status))
        m_format.reset();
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

} // namespace tessary
