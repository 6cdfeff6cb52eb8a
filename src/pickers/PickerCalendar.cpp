#include "PickerCalendar.h"
#include "platform/CalendarNames.h"
#include "platform/Locale.h"
#include <cmath>
#include <limits>
#include <unicode/gregocal.h>

namespace tessary {

namespace {

UCalendarDateFields icuField(PickerCalendar::Unit unit)
{
    switch (unit) {
    case PickerCalendar::Unit::year: return UCAL_YEAR;
    case PickerCalendar::Unit::month: return UCAL_MONTH;
    case PickerCalendar::Unit::day: return UCAL_DATE;
    case PickerCalendar::Unit::hour: return UCAL_HOUR_OF_DAY;
    case PickerCalendar::Unit::minute: return UCAL_MINUTE;
    case PickerCalendar::Unit::second: return UCAL_SECOND;
    }
    return UCAL_SECOND;
}

bool inRange(Date date)
{
    return std::isfinite(date.secondsSince1970()) && date >= Date::distantPast() && date <= Date::distantFuture();
}

} // namespace

PickerCalendar::PickerCalendar()
    : m_localeIdentifier(Locale::currentIdentifier())
{
    rebuild();
}

PickerCalendar::~PickerCalendar() = default;

PickerCalendar::PickerCalendar(const PickerCalendar& other)
    : m_localeIdentifier(other.m_localeIdentifier)
    , m_calendar(other.m_calendar ? other.m_calendar->clone() : nullptr)
{
}

PickerCalendar& PickerCalendar::operator=(const PickerCalendar& other)
{
    if (this != &other) {
        m_localeIdentifier = other.m_localeIdentifier;
        m_calendar.reset(other.m_calendar ? other.m_calendar->clone() : nullptr);
    }
    return *this;
}

void PickerCalendar::setLocaleIdentifier(const QString& identifier)
{
    m_localeIdentifier = identifier;
    rebuild();
}

void PickerCalendar::rebuild()
{
    // ICU's default zone is the local one.
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::Locale(m_localeIdentifier.toUtf8().constData()), status);
    m_calendar = U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

std::optional<PickerCalendar::Components> PickerCalendar::components(Date date) const
{
    if (!m_calendar || !inRange(date))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(date.secondsSince1970() * 1000.0, status);
    Components parts;
    parts.year = m_calendar->get(UCAL_EXTENDED_YEAR, status);
    parts.month = m_calendar->get(UCAL_MONTH, status) + 1;
    parts.day = m_calendar->get(UCAL_DATE, status);
    parts.hour = m_calendar->get(UCAL_HOUR_OF_DAY, status);
    parts.minute = m_calendar->get(UCAL_MINUTE, status);
    parts.second = m_calendar->get(UCAL_SECOND, status);
    parts.weekday = m_calendar->get(UCAL_DAY_OF_WEEK, status);
    if (U_FAILURE(status))
        return std::nullopt;
    return parts;
}

int PickerCalendar::year(Date date) const { return components(date).value_or(Components{}).year; }
int PickerCalendar::month(Date date) const { return components(date).value_or(Components{}).month; }
int PickerCalendar::day(Date date) const { return components(date).value_or(Components{}).day; }
int PickerCalendar::hour(Date date) const { return components(date).value_or(Components{}).hour; }
int PickerCalendar::minute(Date date) const { return components(date).value_or(Components{}).minute; }

std::optional<Date> PickerCalendar::adding(Unit unit, int64_t amount, Date date) const
{
    // ICU's fields are 32-bit; a wrapped amount would land on an unrelated date.
    if (!m_calendar || !inRange(date) || amount < std::numeric_limits<int32_t>::min()
        || amount > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    m_calendar->setTime(date.secondsSince1970() * 1000.0, status);
    m_calendar->add(icuField(unit), static_cast<int32_t>(amount), status);
    const UDate result = m_calendar->getTime(status);
    if (U_FAILURE(status))
        return std::nullopt;
    const Date moved(result / 1000.0);
    if (!inRange(moved))
        return std::nullopt;
    return moved;
}

bool PickerCalendar::isSameDay(Date a, Date b) const
{
    const auto first = components(a);
    const auto second = components(b);
    return first && second && first->year == second->year && first->month == second->month
        && first->day == second->day;
}

bool PickerCalendar::isSameMonth(Date a, Date b) const
{
    const auto first = components(a);
    const auto second = components(b);
    return first && second && first->year == second->year && first->month == second->month;
}

QStringList PickerCalendar::monthNames() const { return CalendarNames::monthNames(m_localeIdentifier); }

QStringList PickerCalendar::shortWeekdayNames() const { return CalendarNames::shortWeekdayNames(m_localeIdentifier); }

} // namespace tessary
