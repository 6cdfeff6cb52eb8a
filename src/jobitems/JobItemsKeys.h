#pragma once
#include <QLatin1StringView>

// Identifiers, defaults, pasteboard types, texts and sizes of the job-items outline.
namespace tessary::JobItemsKeys {

inline constexpr int kJobSectionRowHeight = 30;
inline constexpr int kJobItemRowHeight = 36;
inline constexpr int kTimingItemRowHeight = 28;
inline constexpr int kBlankBottomRowHeight = 60;
// The height of the first section's row, which shows nothing.
inline constexpr int kFirstSectionRowHeight = 1;

inline constexpr QLatin1StringView rowViewIdentifier{"JobItemTableRowView"};
inline constexpr QLatin1StringView sectionCellIdentifier{"JobSectionTableCellView"};
inline constexpr QLatin1StringView jobItemCellIdentifier{"JobItemTableCellView"};
inline constexpr QLatin1StringView timingItemCellIdentifier{"TimingItemTableCellView"};
inline constexpr QLatin1StringView timingAdjustmentCellIdentifier{"TimingAdjustmentTableCellView"};
inline constexpr QLatin1StringView blankCellIdentifier{"BlankTableCellView"};
inline constexpr QLatin1StringView jobItemPasteboardType{"com.corvane.tessary.jobItem"};
inline constexpr QLatin1StringView jobSectionPasteboardType{"com.corvane.tessary.jobSection"};

inline constexpr QLatin1StringView jobItemDisclosureExpanded{"jobItemDisclosure-expanded"};
inline constexpr QLatin1StringView jobItemDisclosureCollapsed{"jobItemDisclosure-collapsed"};
inline constexpr QLatin1StringView sectionDisclosureExpanded{"discolsure_triangle_black_down"};
inline constexpr QLatin1StringView sectionDisclosureCollapsed{"discolsure_triangle_black_right"};
inline constexpr QLatin1StringView timingSymbol{"play.fill"};
inline constexpr QLatin1StringView timingAccessibilityText{"Timing"};

inline constexpr QLatin1StringView alternatingRowColorEven{"alternatingRowColorEven"};
inline constexpr QLatin1StringView alternatingRowColorOdd{"alternatingRowColorOdd"};
inline constexpr QLatin1StringView rowSelectionColor{"defaultJobTableRowSelection"};

inline constexpr QLatin1StringView observationErrorPrefix{"An error occurred: "};
inline constexpr QLatin1StringView groupTableLogLine{"#### updateCachedTableRowMetrics ####"};

} // namespace tessary::JobItemsKeys
