#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <unicode/unum.h>

namespace tessary {

class Decimal;

// Decimal numbers as text through ICU, from the decimal's exact digits. Setters only record the
// wish; the ICU formatter is made again at the next format() only when its settings differ from
// those it was made with, so a formatter reconfigured before every use stays cheap.
class NumberFormatter {
public:
    enum class Style { Decimal, Currency, CurrencyAccounting, CurrencyPlural, CurrencyISOCode };

    // The current locale, the decimal style, the locale's currency and fraction digits.
    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;

    QString localeIdentifier() const { return m_settings.localeIdentifier; }
    void setLocaleIdentifier(const QString& identifier) { m_settings.localeIdentifier = identifier; }
    Style style() const { return m_settings.style; }
    void setStyle(Style style) { m_settings.style = style; }
    // An ISO 4217 code ("EUR") in place of the locale's currency; empty keeps the locale's.
    QString currencyCode() const { return m_settings.currencyCode; }
    void setCurrencyCode(const QString& code) { m_settings.currencyCode = code; }
    // None keeps what the style and currency ask for.
    std::optional<int> minimumFractionDigits() const { return m_settings.minimumFractionDigits; }
    void setMinimumFractionDigits(std::optional<int> digits) { m_settings.minimumFractionDigits = digits; }
    std::optional<int> maximumFractionDigits() const { return m_settings.maximumFractionDigits; }
    void setMaximumFractionDigits(std::optional<int> digits) { m_settings.maximumFractionDigits = digits; }

    // Empty when ICU cannot format the number with these settings.
    QString format(const Decimal& number) const;

private:
    struct Settings {
        QString localeIdentifier;
        Style style = Style::Decimal;
        QString currencyCode;
        std::optional<int> minimumFractionDigits;
        std::optional<int> maximumFractionDigits;
        bool operator==(const Settings&) const = default;
    };
    struct Closer {
        void operator()(UNumberFormat* format) const { unum_close(format); }
    };

    void rebuild() const;

    Settings m_settings;
    mutable Settings m_builtSettings;
    mutable std::unique_ptr<UNumberFormat, Closer> m_format;
    mutable bool m_built = false;
};

} // namespace tessary
