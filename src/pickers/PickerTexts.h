#pragma once
#include <QLatin1StringView>

namespace tessary::PickerTexts {

inline constexpr QLatin1StringView am{"AM"};
inline constexpr QLatin1StringView pm{"PM"};
inline constexpr QLatin1StringView now{"Now"};
inline constexpr QLatin1StringView close{"Close"};
inline constexpr QLatin1StringView previousMonth{"Previous Month"};
inline constexpr QLatin1StringView nextMonth{"Next Month"};
inline constexpr QLatin1StringView start{"Start"};
inline constexpr QLatin1StringView end{"End"};
inline constexpr QLatin1StringView duration{"Duration"};
inline constexpr char16_t negativeIndicator = u'\u2212'; // MINUS SIGN

// Named colours of the month calendar.
inline constexpr QLatin1StringView calendarTextColor{"calendarTextColor"};
inline constexpr QLatin1StringView calendarOtherMonthColor{"calendarOtherMonthColor"};
inline constexpr QLatin1StringView calendarSelectionColor{"calendarSelectionColor"};
inline constexpr QLatin1StringView calendarSelectedTextColor{"calendarSelectedTextColor"};

} // namespace tessary::PickerTexts
