/*
 * Reads and writes the user's preferences directly in the standard user defaults; no value is
 * cached in this code, so a getter asks the store at each call. Each getter shares its key and its
 * value type, integer or Boolean, with the setter beside it. registerDefaultPreferences supplies
 * the values for keys that have none stored, and so belongs before the first read. Numbers pass
 * through in both directions without a range check.
 */
#include "model/Preferences.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"

namespace tessary {

namespace Keys = UserDefaultsKeys;

namespace {
// The single place where the store is chosen; the registration and all accessors below go through
// it.
UserDefaults& defaults()
{
    return UserDefaults::standard();
}
} // namespace

// The keys must be the ones the accessors use, or a default never reaches its getter. The delete
// warnings start as false, while the menu icon, dock badge, update check and idle warning start as
// true, with an idle limit of 15 minutes.
void Preferences::registerDefaultPreferences()
{
    // Every default is a number; the Boolean preferences read 0 and 1 as false and true.
    defaults().registerDefaults({
        {Keys::weekStartDay, 0},
        {Keys::deleteProfileWarning, 0},
        {Keys::deleteClientWarning, 0},
        {Keys::deleteJobFolderWarning, 0},
        {Keys::deleteJobSectionWarning, 0},
        {Keys::deleteJobWarning, 0},
        {Keys::deleteJobItemWarning, 0},
        {Keys::appearancePreference, 0},
        {Keys::showMenuIcon, 1},
        {Keys::showDockBadge, 1},
        {Keys::automaticallyCheckForUpdates, 1},
        {Keys::warnAboutIdleTime, 1},
        {Keys::maxIdleTime, 15},
    });
}

// Can return a number outside the known types if one was stored, so a caller that switches on it
// needs a default branch.
int64_t Preferences::spinnerAnimationType() { return defaults().integerForKey(Keys::spinnerAnimationType); }
void Preferences::setSpinnerAnimationType(int64_t type) { defaults().setInteger(Keys::spinnerAnimationType, type); }
int64_t Preferences::weekStartDay() { return defaults().integerForKey(Keys::weekStartDay); }
void Preferences::setWeekStartDay(int64_t day) { defaults().setInteger(Keys::weekStartDay, day); }
// Starts as false, since 0 is registered; the five other delete warnings below follow the same
// pattern.
bool Preferences::deleteProfileWarning() { return defaults().boolForKey(Keys::deleteProfileWarning); }
void Preferences::setDeleteProfileWarning(bool warn) { defaults().setBool(Keys::deleteProfileWarning, warn); }
bool Preferences::deleteClientWarning() { return defaults().boolForKey(Keys::deleteClientWarning); }
void Preferences::setDeleteClientWarning(bool warn) { defaults().setBool(Keys::deleteClientWarning, warn); }
bool Preferences::deleteJobFolderWarning() { return defaults().boolForKey(Keys::deleteJobFolderWarning); }
void Preferences::setDeleteJobFolderWarning(bool warn) { defaults().setBool(Keys::deleteJobFolderWarning, warn); }
bool Preferences::deleteJobSectionWarning() { return defaults().boolForKey(Keys::deleteJobSectionWarning); }
void Preferences::setDeleteJobSectionWarning(bool warn) { defaults().setBool(Keys::deleteJobSectionWarning, warn); }
bool Preferences::deleteJobWarning() { return defaults().boolForKey(Keys::deleteJobWarning); }
void Preferences::setDeleteJobWarning(bool warn) { defaults().setBool(Keys::deleteJobWarning, warn); }
bool Preferences::deleteJobItemWarning() { return defaults().boolForKey(Keys::deleteJobItemWarning); }
void Preferences::setDeleteJobItemWarning(bool warn) { defaults().setBool(Keys::deleteJobItemWarning, warn); }
int64_t Preferences::appearancePreference() { return defaults().integerForKey(Keys::appearancePreference); }
void Preferences::setAppearancePreference(int64_t appearance) { defaults().setInteger(Keys::appearancePreference, appearance); }
bool Preferences::showMenuIcon() { return defaults().boolForKey(Keys::showMenuIcon); }
void Preferences::setShowMenuIcon(bool show) { defaults().setBool(Keys::showMenuIcon, show); }
bool Preferences::showDockBadge() { return defaults().boolForKey(Keys::showDockBadge); }
void Preferences::setShowDockBadge(bool show) { defaults().setBool(Keys::showDockBadge, show); }
bool Preferences::automaticallyCheckForUpdates() { return defaults().boolForKey(Keys::automaticallyCheckForUpdates); }
void Preferences::setAutomaticallyCheckForUpdates(bool check) { defaults().setBool(Keys::automaticallyCheckForUpdates, check); }
bool Preferences::warnAboutIdleTime() { return defaults().boolForKey(Keys::warnAboutIdleTime); }
void Preferences::setWarnAboutIdleTime(bool warn) { defaults().setBool(Keys::warnAboutIdleTime, warn); }
// The unit is in the method name but not in the key, so code that compares the value with seconds
// has to multiply by 60: the default 15 becomes 900.
int64_t Preferences::maxIdleTimeMinutes() { return defaults().integerForKey(Keys::maxIdleTime); }
void Preferences::setMaxIdleTimeMinutes(int64_t minutes) { defaults().setInteger(Keys::maxIdleTime, minutes); }

} // namespace tessary
