#pragma once
#include "Date.h"
#include <QString>
#include <memory>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

namespace tessary {

// Dates as text through ICU. Setters only record the wish; the ICU formatter is made again at
// the next format() only when its settings differ from those it was made with, so a formatter
// reconfigured before every use stays cheap.
class DateFormatter {
public:
    // The values are the stored codes of the date styles.
    enum class Style { None = -1, Short = 0, Medium = 1, Long = 2, Full = 3 };

    // The current locale, short date, no time, the local time zone.
    DateFormatter();
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    QString localeIdentifier() const { return m_settings.localeIdentifier; }
    void setLocaleIdentifier(const QString& identifier) { m_settings.localeIdentifier = identifier; }
    Style dateStyle() const { return m_settings.dateStyle; }
    void setDateStyle(Style style) { m_settings.dateStyle = style; }
    Style timeStyle() const { return m_settings.timeStyle; }
    void setTimeStyle(Style style) { m_settings.timeStyle = style; }
    // An ICU date pattern ("d MMM y"); while not empty it replaces both styles.
    QString pattern() const { return m_settings.pattern; }
    void setPattern(const QString& pattern) { m_settings.pattern = pattern; }

    // In the local time zone. Empty when both styles are None (and no pattern is set), the
    // pattern is not one ICU reads, or the date is not finite.
    QString format(Date date) const;

    // Tests: makes every formatter, and ICU's default, use the zone with this Olson identifier
    // ("Europe/Berlin"); an empty one goes back to the system's zone.
    static void overrideLocalTimeZone(const QString& identifier);

private:
    struct Settings {
        QString localeIdentifier;
        Style dateStyle = Style::Short;
        Style timeStyle = Style::None;
        QString pattern;
        bool operator==(const Settings&) const = default;
    };

    void rebuild() const;

    Settings m_settings;
    mutable Settings m_builtSettings;
    mutable std::unique_ptr<icu::DateFormat> m_format;
    mutable int m_builtTimeZoneGeneration = 0;
    mutable bool m_built = false;
};

} // namespace tessary
