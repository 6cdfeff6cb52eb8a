#pragma once
#include <QLatin1StringView>

// The notification names the timer posts and hears, spelled as the rest of the application does.
namespace tessary::TimerKeys {

inline constexpr QLatin1StringView toggleTimerNotification{"toggleTimerNotification"};     // none
inline constexpr QLatin1StringView startTimerNotification{"startTimerNotification"};       // a job item's id (QString)
inline constexpr QLatin1StringView stopTimerNotification{"stopTimerNotification"};         // none
inline constexpr QLatin1StringView accountChangedNotification{"accountChangedNotification"};
inline constexpr QLatin1StringView profileChangedNotification{"profileChangedNotification"};
inline constexpr QLatin1StringView selectedDetailObjectChangedNotification{"selectedDetailObjectChangedNotification"};
inline constexpr QLatin1StringView selectedTimingItemChangedNotification{"selectedTimingItemChangedNotification"};
// Object: TimerStart.
inline constexpr QLatin1StringView timerStartedNotification{"timerStartedNotification"};
// Object: the elapsed whole seconds as a double.
inline constexpr QLatin1StringView timerSecondTickNotification{"timerSecondTickNotification"};
inline constexpr QLatin1StringView timerStoppedNotification{"timerStoppedNotification"};

} // namespace tessary::TimerKeys
