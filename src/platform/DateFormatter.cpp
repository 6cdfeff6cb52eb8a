#include "DateFormatter.h"
#include "Locale.h"
#include <cmath>
#include <map>
#include <tuple>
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

// ICU's formatters take its default zone, which is the local one.
std::unique_ptr<icu::DateFormat> makeFormat(const QString& localeIdentifier, DateFormatter::Style dateStyle,
                                            DateFormatter::Style timeStyle, const QString& pattern)
{
    const icu::Locale locale(localeIdentifier.toUtf8().constData());
    if (!pattern.isEmpty()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(icuString(pattern), locale, status);
        if (U_SUCCESS(status))
            return format;
    } else if (dateStyle != DateFormatter::Style::None || timeStyle != DateFormatter::Style::None) {
        return std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
    }
    return nullptr;
}

// Counts the changes of the local zone, so that formatters made before one are made again.
int& timeZoneGeneration()
{
    static int generation = 0;
    return generation;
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
    // Only the pattern changed: the formatter takes the new one, much cheaper than making another
    // (an editor refreshing its example after every key gives a new pattern each time).
    if (m_built && m_builtTimeZoneGeneration == timeZoneGeneration() && !m_settings.pattern.isEmpty()
        && !m_builtSettings.pattern.isEmpty() && m_settings.localeIdentifier == m_builtSettings.localeIdentifier) {
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(m_format.get())) {
            simple->applyPattern(icuString(m_settings.pattern));
            m_builtSettings = m_settings;
            return;
        }
    }
    m_format.reset();
    m_builtSettings = m_settings;
    m_builtTimeZoneGeneration = timeZoneGeneration();
    m_built = true;

    // Making an ICU formatter reads the locale's data, which costs several copies of one, and
    // views make many formatters with the same few settings: one made per settings is kept, for
    // as long as the local zone stays, to be copied.
    using Key = std::tuple<QString, int, int, QString>;
    static auto* made = new std::map<Key, std::unique_ptr<icu::DateFormat>>;
    static int madeGeneration = timeZoneGeneration();
    if (madeGeneration != timeZoneGeneration() || made->size() >= 64) {
        made->clear();
        madeGeneration = timeZoneGeneration();
    }
    const Key key{m_settings.localeIdentifier, static_cast<int>(m_settings.dateStyle),
                  static_cast<int>(m_settings.timeStyle), m_settings.pattern};
    auto found = made->find(key);
    if (found == made->end())
        found = made->emplace(key, makeFormat(m_settings.localeIdentifier, m_settings.dateStyle, m_settings.timeStyle,
                                                   m_settings.pattern))
                    .first;
    if (found->second)
        m_format.reset(found->second->clone());
}

QString DateFormatter::format(Date date) const
{
    if (!m_built || m_builtSettings != m_settings || m_builtTimeZoneGeneration != timeZoneGeneration())
        rebuild();
    if (!m_format || !std::isfinite(date.secondsSince1970()))
        return {};

    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts milliseconds.
    m_format->format(date.secondsSince1970() * 1000.0, text, static_cast<icu::FieldPositionIterator*>(nullptr), status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

void DateFormatter::overrideLocalTimeZone(const QString& identifier)
{
    icu::TimeZone::adoptDefault(identifier.isEmpty() ? icu::TimeZone::detectHostTimeZone()
                                                     : icu::TimeZone::createTimeZone(icuString(identifier)));
    ++timeZoneGeneration();
}

} // namespace tessary
