#pragma once
#include <QLatin1StringView>

// The user-defaults keys of the model: the preferences, the suffixes of the per-object interface
// state (appended to an object's id) and the global interface keys.
namespace tessary::UserDefaultsKeys {

inline constexpr QLatin1StringView spinnerAnimationType{"spinnerAnimationType"};
inline constexpr QLatin1StringView weekStartDay{"weekStartDay"};
inline constexpr QLatin1StringView deleteProfileWarning{"deleteProfileWarning"};
inline constexpr QLatin1StringView deleteClientWarning{"deleteClientWarning"};
inline constexpr QLatin1StringView deleteJobFolderWarning{"deleteJobFolderWarning"};
inline constexpr QLatin1StringView deleteJobSectionWarning{"deleteJobSectionWarning"};
inline constexpr QLatin1StringView deleteJobWarning{"deleteJobWarning"};
inline constexpr QLatin1StringView deleteJobItemWarning{"deleteJobItemWarning"};
inline constexpr QLatin1StringView appearancePreference{"appearancePreference"};
inline constexpr QLatin1StringView showMenuIcon{"showMenuIcon"};
inline constexpr QLatin1StringView showDockBadge{"showDockBadge"};
inline constexpr QLatin1StringView automaticallyCheckForUpdates{"automaticallyCheckForUpdates"};
inline constexpr QLatin1StringView warnAboutIdleTime{"warnAboutIdleTime"};
// Read and written by the maxIdleTimeMinutes accessor.
inline constexpr QLatin1StringView maxIdleTime{"maxIdleTime"};

inline constexpr QLatin1StringView collapsedSectionsSuffix{"-collapsedSections"};
inline constexpr QLatin1StringView expandedStateSuffix{"-expandedState"};
inline constexpr QLatin1StringView selectedJobListIDSuffix{"-selectedJobListID"};
inline constexpr QLatin1StringView clientListSuffix{"-clientList"};
inline constexpr QLatin1StringView expandedIDsSuffix{"-expandedIDs"};
inline constexpr QLatin1StringView selectedClientListIDSuffix{"-selectedClientListID"};
inline constexpr QLatin1StringView selectedJobSuffix{"-selectedJob"};
inline constexpr QLatin1StringView selectedProfileSuffix{"-selectedProfile"};
inline constexpr QLatin1StringView invoicedJobItemsBehaviorSuffix{"-invoicedJobItemsBehavior"};
inline constexpr QLatin1StringView invoiceCreationInclusionRuleSuffix{"-invoiceCreationInclusionRule"};
inline constexpr QLatin1StringView invoiceCreationScopeSuffix{"-invoiceCreationScope"};
// Appended after a grouped suffix.
inline constexpr QLatin1StringView activeGroupSuffix{"-active"};
inline constexpr QLatin1StringView archivedGroupSuffix{"-archived"};

inline constexpr QLatin1StringView selectedInvoiceJobID{"selectedInvoiceJobID"};
inline constexpr QLatin1StringView collapsedTemplateEditorSections{"collapsedTemplateEditorSections"};

} // namespace tessary::UserDefaultsKeys
