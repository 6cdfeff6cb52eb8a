#pragma once
#include <QLatin1StringView>

// The sidebar's texts and keys.
namespace tessary::ClientListKeys {

// Appended to a client's id to key the observation of its archived jobs.
inline constexpr QLatin1StringView kArchivedListTokenKeySuffix{".archivedJobs"};

inline constexpr QLatin1StringView newJobTitle{"New Job"};
inline constexpr QLatin1StringView newClientTitle{"New Client"};
inline constexpr QLatin1StringView newJobFolderTitle{"New Job Folder"};
inline constexpr QLatin1StringView renameTitle{"Rename"};
inline constexpr QLatin1StringView renameClientTitle{"Rename Client"};
inline constexpr QLatin1StringView duplicateTitle{"Duplicate"};
inline constexpr QLatin1StringView withoutTimingDataSuffix{" Without Timing Data"};
inline constexpr QLatin1StringView deleteTitle{"Delete"};
inline constexpr QLatin1StringView archiveTitle{"Archive"};
inline constexpr QLatin1StringView unarchiveTitle{"Unarchive"};
inline constexpr QLatin1StringView clientWord{"Client"};
inline constexpr QLatin1StringView folderWord{"Folder"};
inline constexpr QLatin1StringView jobWord{"Job"};
inline constexpr QLatin1StringView invoiceWord{"Invoice"};
inline constexpr QLatin1StringView moveToTitle{"Move To"};
inline constexpr QLatin1StringView copyToTitle{"Copy To"};
inline constexpr QLatin1StringView untitled{"Untitled"};
inline constexpr QLatin1StringView copySuffix{" Copy"};
inline constexpr QLatin1StringView cancelTitle{"Cancel"};
inline constexpr QLatin1StringView deleteClientQuestion{"Are you sure you want to delete the client"};
inline constexpr QLatin1StringView deleteFolderQuestion{"Are you sure you want to delete the folder"};
inline constexpr QLatin1StringView deleteJobQuestion{"Are you sure you want to delete the job"};
// Over the rows while the archived group lists nothing; its name is the group switch's.
inline constexpr QLatin1StringView emptyArchiveLine{"No archived clients or jobs"};

// The create-invoice sheet's scene.
inline constexpr QLatin1StringView createInvoiceStoryboard{"CreateInvoice"};
inline constexpr QLatin1StringView createInvoiceSheetIdentifier{"CreateInvoiceSheetIdentifier"};
inline constexpr QLatin1StringView createInvoiceTitle{"Create Invoice"};
inline constexpr QLatin1StringView createInvoiceSymbol{"document.badge.plus"};
inline constexpr QLatin1StringView createInvoiceFallbackSymbol{"doc.badge.plus"};

// The cells' symbols, their fallbacks and accessible descriptions.
inline constexpr QLatin1StringView invoiceSymbol{"text.document"};
inline constexpr QLatin1StringView invoiceFallbackSymbol{"doc.text"};
inline constexpr QLatin1StringView jobItemsSymbol{"list.bullet.rectangle"};
inline constexpr QLatin1StringView timingSymbol{"play.fill"};
inline constexpr QLatin1StringView folderSymbol{"folder"};
inline constexpr QLatin1StringView filledSuffix{".fill"};
inline constexpr QLatin1StringView invoiceDescription{"Invoice"};
inline constexpr QLatin1StringView jobItemsDescription{"Job Items"};
inline constexpr QLatin1StringView timingDescription{"Timing"};
inline constexpr QLatin1StringView jobFolderDescription{"Job Folder"};

// Types of dragged rows and job-items outline entries; each holds one id in UTF-8.
inline constexpr QLatin1StringView clientDragType{"com.corvane.tessary.client"};
inline constexpr QLatin1StringView jobDragType{"com.corvane.tessary.job"};
inline constexpr QLatin1StringView jobFolderDragType{"com.corvane.tessary.jobFolder"};
inline constexpr QLatin1StringView jobItemDragType{"com.corvane.tessary.jobItem"};
inline constexpr QLatin1StringView jobSectionDragType{"com.corvane.tessary.jobSection"};
// Every dragged sidebar row in order, one "<type> <id>" line each.
inline constexpr QLatin1StringView rowListDragType{"application/x-tessary-sidebar-rows"};

// Read from the global domain at every use.
inline constexpr QLatin1StringView springingEnabledKey{"com.apple.springing.enabled"};
inline constexpr QLatin1StringView springingDelayKey{"com.apple.springing.delay"};

// Object names of the sidebar's parts, for the window's tests and style sheets.
inline constexpr QLatin1StringView outlineViewName{"ClientOutlineView"};
inline constexpr QLatin1StringView addJobButtonName{"addJobButton"};
inline constexpr QLatin1StringView generateInvoiceButtonName{"generateInvoiceButton"};
inline constexpr QLatin1StringView emptyGroupNoticeName{"emptyGroupNotice"};

} // namespace tessary::ClientListKeys
