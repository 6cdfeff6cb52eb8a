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
// Object: the running timing item's id (QString), or none once the timer stopped.
inline constexpr QLatin1StringView activeTimingItemChangedNotification{"activeTimingItemChangedNotification"};

// Scenes of the menu-bar item's popover and of the idle alert.
inline constexpr QLatin1StringView statusItemStoryboard{"StatusItem"};
inline constexpr QLatin1StringView statusItemViewIdentifier{"StatusItemView"};
inline constexpr QLatin1StringView idleTimeStoryboard{"IdleTime"};
inline constexpr QLatin1StringView idleTimeWindowIdentifier{"IdleTimeWindowIdentifier"};

// The idle alert's texts and console lines.
inline constexpr QLatin1StringView idleTimeMessageStart{"Idle time detected while a timer was running on '"};
inline constexpr QLatin1StringView idleTimeMessageMiddle{"' in the job '"};
inline constexpr QLatin1StringView idleTimeMessageEnd{"'. Would you like to subtract this time from the job item?"};
inline constexpr QLatin1StringView idleTimeShortMessage{"Idle time detected. Would you like to subtract this time from the job item?"};
inline constexpr QLatin1StringView justSubtractLine{"just subtract"};
inline constexpr QLatin1StringView subtractAndStopLine{"subtract and stop"};
inline constexpr QLatin1StringView cancelLine{"cancel"};
inline constexpr QLatin1StringView observationErrorPrefix{"An error occurred: "};

} // namespace tessary::TimerKeys
