#pragma once
#include <QLatin1StringView>

// The application shell's notification names, defaults keys and texts.
namespace tessary::AppKeys {

// Posted on the default notification center; each carries the object named beside it.
inline constexpr QLatin1StringView accountChangedNotification{"accountChangedNotification"};           // the Account, or none
inline constexpr QLatin1StringView profileChangedNotification{"profileChangedNotification"};           // the Profile, or none
inline constexpr QLatin1StringView selectedDetailObjectChangedNotification{"selectedDetailObjectChangedNotification"}; // client, job, invoice, profile or none
inline constexpr QLatin1StringView toggleTimerNotification{"toggleTimerNotification"};                 // none
inline constexpr QLatin1StringView startTimerNotification{"startTimerNotification"};                   // a job item's id
inline constexpr QLatin1StringView stopTimerNotification{"stopTimerNotification"};                     // none
inline constexpr QLatin1StringView timerStartedNotification{"timerStartedNotification"};               // start date and job item id
inline constexpr QLatin1StringView timerStoppedNotification{"timerStoppedNotification"};               // elapsed whole seconds
inline constexpr QLatin1StringView timerSecondTickNotification{"timerSecondTickNotification"};         // elapsed whole seconds
inline constexpr QLatin1StringView activeTimingItemChangedNotification{"activeTimingItemChangedNotification"}; // timing item id, or none
inline constexpr QLatin1StringView selectedTimingItemChangedNotification{"selectedTimingItemChangedNotification"}; // job item id, or none

inline constexpr QLatin1StringView schemaVersion{"schemaVersion"};
inline constexpr QLatin1StringView selectedAccountID{"selectedAccountID"};
// Where the analytics client's secret would come from; nothing ships one.
inline constexpr QLatin1StringView analyticsSecret{"analyticsSecret"};

inline constexpr QLatin1StringView newProfileName{"New Profile"};
inline constexpr QLatin1StringView deleteProfileActionName{"Delete Profile"};
inline constexpr QLatin1StringView databaseLocationLabel{"Database location:"};
inline constexpr QLatin1StringView applicationName{"Tessary"};

} // namespace tessary::AppKeys
