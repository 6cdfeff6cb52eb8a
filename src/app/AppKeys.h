#pragma once
#include <QLatin1StringView>

// The application shell's notification names, defaults keys and texts.
namespace tessary::AppKeys {

// Posted on the default notification center; each carries the object named beside it. Objects
// travel as std::shared_ptr<Account>, std::shared_ptr<Profile> and, for the selection,
// std::shared_ptr<BaseObject>; ids as QString; none is an empty std::any.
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

// The main window, its strip and the account menu.
inline constexpr QLatin1StringView mainWindowFrame{"MainWindow"};
inline constexpr QLatin1StringView mainSplitView{"TSYSplitView"};
inline constexpr QLatin1StringView jobDetailSplitView{"JobDetailSplitView"};
inline constexpr QLatin1StringView newReportsButtonClicked{"NewReportsButtonClicked"};

// The detail scenes: (storyboard, identifier).
inline constexpr QLatin1StringView jobDetailStoryboard{"JobDetail"};
inline constexpr QLatin1StringView jobDetailIdentifier{"jobDetailIdentifier"};
inline constexpr QLatin1StringView jobItemsIdentifier{"jobItemsIdentifier"};
inline constexpr QLatin1StringView jobItemDetailIdentifier{"jobItemDetailIdentifier"};
inline constexpr QLatin1StringView clientDetailStoryboard{"ClientDetail"};
inline constexpr QLatin1StringView clientDetailIdentifier{"clientDetailIdentifier"};
inline constexpr QLatin1StringView invoiceDetailStoryboard{"InvoiceDetail"};
inline constexpr QLatin1StringView invoiceDetailIdentifier{"invoiceDetailIdentifier"};
inline constexpr QLatin1StringView profileDetailStoryboard{"ProfileDetail"};
inline constexpr QLatin1StringView profileDetailIdentifier{"profileDetailIdentifier"};
inline constexpr QLatin1StringView blankDetailStoryboard{"BlankDetail"};
inline constexpr QLatin1StringView blankDetailIdentifier{"blankDetailIdentifier"};
inline constexpr QLatin1StringView templateEditorStoryboard{"TemplateEditor"};
inline constexpr QLatin1StringView templateEditorWindowIdentifier{"TemplateEditorWindowIdentifier"};

inline constexpr QLatin1StringView jobsSuffix{" Jobs"};
inline constexpr QLatin1StringView totalTimePrefix{"Total Time: "};
inline constexpr QLatin1StringView costPrefix{"  Cost: "};
inline constexpr QLatin1StringView forItems{" for "};
inline constexpr QLatin1StringView itemsSuffix{" items"};
inline constexpr QLatin1StringView jobTitleSeparator{" - "};
inline constexpr QLatin1StringView reports{"Reports"};
inline constexpr QLatin1StringView reportsComingSoon{"Reports are coming soon!"};
inline constexpr QLatin1StringView ok{"OK"};

inline constexpr QLatin1StringView profileSettings{"Profile Settings"};
inline constexpr QLatin1StringView allProfiles{"ALL PROFILES"};
inline constexpr QLatin1StringView createNewProfile{"Create New Profile"};
inline constexpr QLatin1StringView currentProfile{"Current profile"};
inline constexpr QLatin1StringView activeClients{"Active"};
inline constexpr QLatin1StringView archivedClients{"Archived"};
inline constexpr QLatin1StringView observationError{"An error occurred: "};

// The settings window, the Dock badge, the idle alert and the import commands.
inline constexpr QLatin1StringView generalPaneIdentifier{"general"};
inline constexpr QLatin1StringView generalPaneTitle{"General"};
inline constexpr QLatin1StringView minuteUnit{"minute"};
inline constexpr QLatin1StringView minutesUnit{"minutes"};
inline constexpr QLatin1StringView badgeImage{":/app/badge.svg"};
inline constexpr QLatin1StringView applicationIconImage{":/app/appicon.svg"};
inline constexpr QLatin1StringView idleTimeStoryboard{"IdleTime"};
inline constexpr QLatin1StringView idleTimeWindowIdentifier{"IdleTimeWindowIdentifier"};
inline constexpr QLatin1StringView importStoryboard{"Import"};
inline constexpr QLatin1StringView previousVersionFolder{"Library/Application Support/Tessary 3/"};
inline constexpr QLatin1StringView folderNotFoundTitle{"'Tessary' Folder Not Found"};
inline constexpr QLatin1StringView folderNotFoundText{
    "Your Tessary 3 data folder wasn't found in the expected location in your home folder:\n\n"
    "~/Library/Application Support/Tessary 3/\n\n"
    "Please select the 'Tessary 3' folder containing your Tessary 3 data.\n\n"};
inline constexpr QLatin1StringView cancel{"Cancel"};
inline constexpr QLatin1StringView importButton{"Import"};
inline constexpr QLatin1StringView couldNotFindAppWindow{"Could not find app window"};
inline constexpr QLatin1StringView importSucceededTitle{"Import Succeeded"};
inline constexpr QLatin1StringView importSucceededText{"Your data was successfully imported.\n\n"};

} // namespace tessary::AppKeys
