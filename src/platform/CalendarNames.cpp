#include "CalendarNames.h"
#include "Locale.h"
#include <functional>
#include <unicode/dtfmtsym.h>

namespace tessary {

namespace {

using Symbols = icu::DateFormatSymbols;

// Entries first to last of one of ICU's name arrays in the locale; none when ICU has no symbols.
QStringList names(const QString& localeIdentifier, int first, int last,
                  const std::function<const icu::UnicodeString*(const Symbols&, int32_t&)>& array)
{
    const QString name = localeIdentifier.isEmpty() ? Locale::currentIdentifier() : localeIdentifier;
    UErrorCode status = U_ZERO_ERROR;
    const Symbols symbols(icu::Locale(name.toUtf8().constData()), status);
    QStringList result;
    if (U_FAILURE(status))
        return result;
    int32_t count = 0;
    const icu::UnicodeString* entries = array(symbols, count);
    for (int32_t i = first; i <= last && i < count; ++i)
        result.append(QString(reinterpret_cast<const QChar*>(entries[i].getBuffer()), entries[i].length()));
    return result;
}

} // namespace

QStringList CalendarNames::monthNames(const QString& localeIdentifier)
{
    // The Gregorian calendar has twelve; a thirteenth entry would be an empty placeholder.
    return names(localeIdentifier, 0, 11, [](const Symbols& symbols, int32_t& count) {
        return symbols.getMonths(count, Symbols::FORMAT, Symbols::WIDE);
    });
}

QStringList CalendarNames::shortWeekdayNames(const QString& localeIdentifier)
{
    // ICU's array is indexed by UCAL_SUNDAY (1) ... UCAL_SATURDAY (7); entry 0 is empty.
    return names(localeIdentifier, UCAL_SUNDAY, UCAL_SATURDAY, [](const Symbols& symbols, int32_t& count) {
        return symbols.getWeekdays(count, Symbols::FORMAT, Symbols::ABBREVIATED);
    });
}

QStringList CalendarNames::weekdayNames(const QString& localeIdentifier)
{
    return names(localeIdentifier, UCAL_SUNDAY, UCAL_SATURDAY, [](const Symbols& symbols, int32_t& count) {
        return symbols.getWeekdays(count, Symbols::FORMAT, Symbols::WIDE);
    });
}

} // namespace tessary
