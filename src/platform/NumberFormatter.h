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
    // The currency styles show the locale's currency with its own fraction digits.
    enum class Style { Decimal, Currency, CurrencyAccounting, CurrencyPlural, CurrencyISOCode };

    // The current locale, the decimal style.
    NumberFormatter();
    ~NumberFormatter();
    NumberFormatter(NumberFormatter&&) noexcept;
    NumberFormatter& operator=(NumberFormatter&&) noexcept;

    QString localeIdentifier() const { return m_settings.localeIdentifier; }
    void setLocaleIdentifier(const QString& identifier) { m_settings.localeIdentifier = identifier; }
    Style style() const { return m_settings.style; }
    void setStyle(Style style) { m_settings.style = style; }
    // Exactly this many fraction digits; none leaves the style's own.
    std::optional<int> fractionDigits() const { return m_settings.fractionDigits; }
    void setFractionDigits(std::optional<int> digits) { m_settings.fractionDigits = digits; }

    // Empty when ICU cannot format the number with these settings.
    QString format(const Decimal& number) const;
    // Reads the whole text, leniently, as these settings write numbers, or as a plain number of
    // the locale when it has no currency; ICU's exact digits, never a double. None when the text
    // is no number, its value cannot be held or a grouping separator stands where the locale
    // puts none.
    std::optional<Decimal> parse(const QString& text) const;

private:
    struct Settings {
        QString localeIdentifier;
        Style style = Style::Decimal;
        std::optional<int> fractionDigits;
        bool operator==(const Settings&) const = default;
    };
    struct Closer {
        void operator()(UNumberFormat* format) const { unum_close(format); }
    };

    void rebuild() const;
    std::optional<Decimal> parseLeniently(const QString& trimmed) const;

    Settings m_settings;
    mutable Settings m_builtSettings;
    mutable std::unique_ptr<UNumberFormat, Closer> m_format;
    mutable bool m_built = false;
};

} // namespace tessary
