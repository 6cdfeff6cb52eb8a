#pragma once
#include <QString>
#include <QStringList>

namespace tessary {

// Month and weekday names of the Gregorian calendar in a locale's language, through ICU.
class CalendarNames {
public:
    // Full month names, January first. An empty identifier means the current locale.
    static QStringList monthNames(const QString& localeIdentifier = {});
    // Abbreviated weekday names, Sunday first.
    static QStringList shortWeekdayNames(const QString& localeIdentifier = {});
    // Full weekday names, Sunday first.
    static QStringList weekdayNames(const QString& localeIdentifier = {});
};

} // namespace tessary
