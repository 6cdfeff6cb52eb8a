#include "CalendarNames.h"
#include "Locale.h"
#include <unicode/dtfmtsym.h>

namespace tessary {

namespace {

QString qString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QString& identifier)
{
    const QString name = identifier.isEmpty() ? Locale::currentIdentifier() : identifier;
    return icu::Locale(name.toUtf8().constData());
}

} // namespace

QStringList CalendarNames::monthNames(const QString& localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale(localeIdentifier), status);
    QStringList names;
    if (U_FAILURE(status))
        return names;
    int32_t count = 0;
    const icu::UnicodeString* months =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    // The Gregorian calendar has twelve; a thirteenth entry would be an empty placeholder.
    for (int32_t i = 0; i < count && i < 12; ++i)
        names.append(qString(months[i]));
    return names;
}

QStringList CalendarNames::shortWeekdayNames(const QString& localeIdentifier)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icuLocale(localeIdentifier), status);
    QStringList names;
    if (U_FAILURE(status))
        return names;
    int32_t count = 0;
    const icu::UnicodeString* days =
        symbols.getWeekdays(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    // ICU's array is indexed by UCAL_SUNDAY (1) ... UCAL_SATURDAY (7); entry 0 is empty.
    for (int32_t i = UCAL_SUNDAY; i < count && i <= UCAL_SATURDAY; ++i)
        names.append(qString(days[i]));
    return names;
}

} // namespace tessary
