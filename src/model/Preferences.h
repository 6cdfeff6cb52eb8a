#pragma once
#include <cstdint>

namespace tessary {

// The user's preferences in the standard user defaults, read and written by name.
class Preferences {
public:
    // Registers the defaults of every preference but "spinnerAnimationType", in one call.
    static void registerDefaultPreferences();

    // 0 spin, 1 pulse, 2 solid; not registered, so a missing key reads 0.
    static int64_t spinnerAnimationType();
    static void setSpinnerAnimationType(int64_t type);
    static int64_t weekStartDay();
    static void setWeekStartDay(int64_t day);
    static bool deleteProfileWarning();
    static void setDeleteProfileWarning(bool warn);
    static bool deleteClientWarning();
    static void setDeleteClientWarning(bool warn);
    static bool deleteJobFolderWarning();
    static void setDeleteJobFolderWarning(bool warn);
    static bool deleteJobSectionWarning();
    static void setDeleteJobSectionWarning(bool warn);
    static bool deleteJobWarning();
    static void setDeleteJobWarning(bool warn);
    static bool deleteJobItemWarning();
    static void setDeleteJobItemWarning(bool warn);
    // 0 follow the system, 1 light, 2 dark.
    static int64_t appearancePreference();
    static void setAppearancePreference(int64_t appearance);
    static bool showMenuIcon();
    static void setShowMenuIcon(bool show);
    static bool showDockBadge();
    static void setShowDockBadge(bool show);
    static bool automaticallyCheckForUpdates();
    static void setAutomaticallyCheckForUpdates(bool check);
    static bool warnAboutIdleTime();
    static void setWarnAboutIdleTime(bool warn);
    // Kept under the key "maxIdleTime".
    static int64_t maxIdleTimeMinutes();
    static void setMaxIdleTimeMinutes(int64_t minutes);
};

} // namespace tessary
