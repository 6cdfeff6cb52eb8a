#pragma once
#include <QLatin1StringView>

namespace tessary::InvoicingKeys {

// Where the invoice detail keeps its divider.
inline constexpr QLatin1StringView invoiceDetailSplitView{"InvoiceDetailSplitView"};
// Dragged invoice-number format tokens declare this type.
inline constexpr QLatin1StringView invoiceNumberFormatTokenType{"com.corvane.tessary.invoiceNumberFormatTokenType"};

inline constexpr QLatin1StringView defaultPDFName{"Invoice.pdf"};
inline constexpr QLatin1StringView pdfSuffix{"pdf"};
inline constexpr QLatin1StringView pdfFilter{"PDF (*.pdf *.PDF)"};
inline constexpr QLatin1StringView savePDFTitle{"Save PDF"};
inline constexpr QLatin1StringView pdfNotWrittenMessage{"The PDF could not be saved to “%1”."};

// The settings pane.
inline constexpr QLatin1StringView templateLabel{"Template:"};
inline constexpr QLatin1StringView editTemplatesTitle{"Edit Templates…"};
inline constexpr QLatin1StringView invoiceNumberLabel{"Invoice #:"};
inline constexpr QLatin1StringView poNumberLabel{"PO #:"};
inline constexpr QLatin1StringView invoiceDateLabel{"Invoice Date:"};
inline constexpr QLatin1StringView dueDateLabel{"Due Date:"};
inline constexpr QLatin1StringView paidTitle{"Paid"};
inline constexpr QLatin1StringView finalizedTitle{"Finalized"};
inline constexpr QLatin1StringView regenerateTitle{"Regenerate"};
inline constexpr QLatin1StringView savePDFButtonTitle{"Save PDF…"};

} // namespace tessary::InvoicingKeys
