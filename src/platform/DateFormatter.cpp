#include "DateFormatter.h"
#include "Locale.h"
#include <unicode/datefmt.h>
#include <unicode/fpositer.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace tessary {

namespace {

// ICU counts its styles from full (0) down to short (3), the reverse of the stored codes.
icu::DateFormat::EStyle icuStyle(DateFormatter::Style style)
{
    switch (style) {
    case DateFormatter::Style::None: return icu::DateFormat::kNone;
    case DateFormatter::Style::Short: return icu::DateFormat::kShort;
    case DateFormatter::Style::Medium: return icu::DateFormat::kMedium;
    case DateFormatter::Style::Long: return icu::DateFormat::kLong;
    case DateFormatter::Style::Full: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kShort;
}

icu::UnicodeString icuString(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

} // namespace

DateFormatter::DateFormatter()
{
    m_settings.localeIdentifier = Locale::currentIdentifier();
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

void DateFormatter::rebuild() const
{
    m_format.reset();
    m_builtSettings = m_settings;
    m_built = true;

    const icu::Locale locale(m_settings.localeIdentifier.toUtf8().constData());
    if (!m_settings.pattern.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icuString(m_settings.pattern), locale, status);
        if (U_FAILURE(status))
            return;
        m_format = std::move(format);
    } else if (m_settings.dateStyle != Style::None || m_settings.timeStyle != Style::None) {
        m_format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(m_settings.dateStyle),
                                                               icuStyle(m_settings.timeStyle), locale));
    }
    if (!m_format)
        return;
    m_format->adoptTimeZone(m_settings.timeZoneIdentifier.isEmpty()
                                ? icu::TimeZone::createDefault()
                                : icu::TimeZone::createTimeZone(icuString(m_settings.timeZoneIdentifier)));
}

QString DateFormatter::format(Date date) const
{
    if (!m_built || !(m_builtSettings == m_settings))
        rebuild();
    if (!m_format)
        return {};

    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts milliseconds.
    m_format->format(date.secondsSince1970() * 1000.0, text, static_cast<icu::FieldPositionIterator*>(nullptr), status);
    if (U_FAILURE(status))
        return {};
    return QString::fromUtf16(text.getBuffer(), text.length());
}

} // namespace tessary
