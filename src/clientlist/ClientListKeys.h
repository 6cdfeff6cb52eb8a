#pragma once
#include <QLatin1StringView>

// The sidebar's texts and keys.
namespace tessary::ClientListKeys {

// Appended to a client's id to key the observation of its archived jobs.
inline constexpr QLatin1StringView kArchivedListTokenKeySuffix{".archivedJobs"};

inline constexpr QLatin1StringView newJobTitle{"New Job"};
inline constexpr QLatin1StringView createInvoiceTitle{"Create Invoice"};
inline constexpr QLatin1StringView createInvoiceSymbol{"document.badge.plus"};
inline constexpr QLatin1StringView createInvoiceFallbackSymbol{"doc.badge.plus"};

// Object names of the sidebar's parts, for the window's tests and style sheets.
inline constexpr QLatin1StringView outlineViewName{"ClientOutlineView"};
inline constexpr QLatin1StringView addJobButtonName{"addJobButton"};
inline constexpr QLatin1StringView generateInvoiceButtonName{"generateInvoiceButton"};

} // namespace tessary::ClientListKeys
