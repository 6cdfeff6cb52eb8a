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

// The panes beside the outline: their scenes and texts.
inline constexpr QLatin1StringView jobSettingsIdentifier{"JobSettingsViewControllerIdentifier"};
inline constexpr QLatin1StringView jobItemSettingsIdentifier{"JobItemSettingsViewControllerIdentifier"};
inline constexpr QLatin1StringView jobCategory{"Job"};
inline constexpr QLatin1StringView jobItemCategory{"Job Item"};
inline constexpr QLatin1StringView nameLabel{"Name"};
inline constexpr QLatin1StringView hourlyRateLabel{"Hourly Rate"};
inline constexpr QLatin1StringView mileageRateLabel{"Mileage Rate"};
inline constexpr QLatin1StringView mileageUnitLabel{"Mileage Unit"};
inline constexpr QLatin1StringView miles{"Miles"};
inline constexpr QLatin1StringView kilometres{"Kilometers"};
inline constexpr QLatin1StringView roundTime{"Round time"};
inline constexpr QLatin1StringView roundUp{"Round Up"};
inline constexpr QLatin1StringView roundDown{"Round Down"};
inline constexpr QLatin1StringView roundNearest{"Round to Nearest"};
inline constexpr QLatin1StringView minutesLabel{"minutes"};
inline constexpr QLatin1StringView typeLabel{"Type"};
inline constexpr QLatin1StringView timedType{"Time"};
inline constexpr QLatin1StringView fixedDeductionType{"Fixed Deduction"};
inline constexpr QLatin1StringView fixedCostType{"Fixed Cost"};
inline constexpr QLatin1StringView quantityType{"Quantity"};
inline constexpr QLatin1StringView mileageType{"Mileage"};
inline constexpr QLatin1StringView customHourlyRate{"Custom hourly rate"};
inline constexpr QLatin1StringView amountLabel{"Amount"};
inline constexpr QLatin1StringView costPerUnitLabel{"Cost per unit"};
inline constexpr QLatin1StringView quantityLabel{"Quantity"};
inline constexpr QLatin1StringView unitNameLabel{"Unit name"};
inline constexpr QLatin1StringView distanceLabel{"Distance"};
inline constexpr QLatin1StringView kilometresShort{"km"};
inline constexpr QLatin1StringView milesShort{"mi"};
inline constexpr QLatin1StringView customMileageRate{"Custom mileage rate"};
inline constexpr QLatin1StringView titleLabel{"Title"};
inline constexpr QLatin1StringView noteLabel{"Note"};
inline constexpr QLatin1StringView taxable{"Taxable"};
inline constexpr QLatin1StringView included{"Included"};
inline constexpr QLatin1StringView locked{"Locked"};

// Recording the timer and adding timing adjustments.
inline constexpr QLatin1StringView timingItemObservationErrorPrefix{"Error observing timing item: "};
inline constexpr QLatin1StringView noJobItemSelectedForAdjustment{"Error adding timing adjustment: No job item selected."};

// Adding, deleting, duplicating and the menus of the outline.
inline constexpr QLatin1StringView noSectionForJobItem{"Error adding job item: Job item section not found."};
inline constexpr QLatin1StringView newItemTitle{"New Item"};
inline constexpr QLatin1StringView sectionKind{"Section"};
inline constexpr QLatin1StringView jobItemKind{"Job Item"};
inline constexpr QLatin1StringView timingItemKind{"Timing Item"};
inline constexpr QLatin1StringView timingAdjustmentKind{"Timing Adjustment"};
inline constexpr QLatin1StringView deletePrefix{"Delete "};
inline constexpr QLatin1StringView duplicatePrefix{"Duplicate "};
inline constexpr QLatin1StringView withoutTimingDataSuffix{" Without Timing Data"};
inline constexpr QLatin1StringView renamePrefix{"Rename "};
inline constexpr QLatin1StringView renameTitle{"Rename"};
inline constexpr QLatin1StringView copySuffix{" Copy"};
inline constexpr QLatin1StringView deleteButton{"Delete"};
inline constexpr QLatin1StringView cancelButton{"Cancel"};
inline constexpr QLatin1StringView askDeleteSection{"Are you sure you want to delete the section"};
inline constexpr QLatin1StringView askDeleteJobItem{"Are you sure you want to delete the job item"};
inline constexpr QLatin1StringView newSectionCommand{"New Section"};
inline constexpr QLatin1StringView newJobItemCommand{"New Job Item"};
inline constexpr QLatin1StringView newTimingAdjustmentCommand{"New Timing Adjustment"};
inline constexpr QLatin1StringView deleteCommand{"Delete"};
inline constexpr QLatin1StringView duplicateCommand{"Duplicate"};
inline constexpr QLatin1StringView duplicateWithoutTimingDataCommand{"Duplicate Without Timing Data"};
inline constexpr QLatin1StringView moveToTitle{"Move To"};
inline constexpr QLatin1StringView copyToTitle{"Copy To"};
inline constexpr QLatin1StringView movePrefix{"Move "};
inline constexpr QLatin1StringView copyPrefix{"Copy "};
inline constexpr QLatin1StringView toSuffix{" To"};

} // namespace tessary::JobItemsKeys
