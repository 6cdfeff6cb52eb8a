#pragma once
#include "platform/Date.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace tessary {

// The Gregorian calendar in the local time zone, as the pickers read and move dates. Additions
// carry into larger units and clamp the day to the target month; one that does not fit or lands
// outside the calendar's range gives no date, so a caller can leave its date as it was.
class PickerCalendar {
public:
    enum class Unit { year, month, day, hour, minute, second };

    struct Components {
        int year = 0;
        int month = 0; // 1 January ... 12 December
        int day = 0;
        int hour = 0; // 0 ... 23
        int minute = 0;
        int second = 0;
        int weekday = 0; // 1 Sunday ... 7 Saturday
    };

    // In the current locale.
    PickerCalendar();
    ~PickerCalendar();
    PickerCalendar(const PickerCalendar& other);
    PickerCalendar& operator=(const PickerCalendar& other);

    QString localeIdentifier() const { return m_localeIdentifier; }
    void setLocaleIdentifier(const QString& identifier);

    // None for a date the calendar cannot place.
    std::optional<Components> components(Date date) const;
    // The components' parts, 0 where the date cannot be placed.
    int year(Date date) const;
    int month(Date date) const;
    int day(Date date) const;
    int hour(Date date) const;
    int minute(Date date) const;

    std::optional<Date> adding(Unit unit, int64_t amount, Date date) const;

    bool isSameDay(Date a, Date b) const;
    bool isSameMonth(Date a, Date b) const;

    QStringList monthNames() const;
    QStringList shortWeekdayNames() const;

private:
    void rebuild();

    QString m_localeIdentifier;
    std::unique_ptr<icu::Calendar> m_calendar;
};

} // namespace tessary
