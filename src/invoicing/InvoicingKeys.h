#pragma once
#include <QLatin1StringView>
#include <QString>

namespace tessary::InvoicingKeys {

// Where the invoice detail keeps its divider.
inline constexpr QLatin1StringView invoiceDetailSplitView{"InvoiceDetailSplitView"};
// Dragged invoice-number format tokens declare this type.
inline constexpr QLatin1StringView invoiceNumberFormatTokenType{"com.corvane.tessary.invoiceNumberFormatTokenType"};

inline constexpr QLatin1StringView defaultPDFName{"Invoice.pdf"};
inline constexpr QLatin1StringView pdfSuffix{"pdf"};
inline constexpr QLatin1StringView pdfFilter{"PDF (*.pdf *.PDF)"};
inline constexpr QLatin1StringView savePDFTitle{"Save PDF"};
inline const QString pdfNotWrittenMessage = QStringLiteral("The PDF could not be saved to “%1”.");

// The settings pane.
inline constexpr QLatin1StringView templateLabel{"Template:"};
inline const QString editTemplatesTitle = QStringLiteral("Edit Templates…");
inline constexpr QLatin1StringView invoiceNumberLabel{"Invoice #:"};
inline constexpr QLatin1StringView poNumberLabel{"PO #:"};
inline constexpr QLatin1StringView invoiceDateLabel{"Invoice Date:"};
inline constexpr QLatin1StringView dueDateLabel{"Due Date:"};
inline constexpr QLatin1StringView paidTitle{"Paid"};
inline constexpr QLatin1StringView finalizedTitle{"Finalized"};
inline constexpr QLatin1StringView regenerateTitle{"Regenerate"};
inline const QString savePDFButtonTitle = QStringLiteral("Save PDF…");

} // namespace tessary::InvoicingKeys

namespace tessary::InvoicingKeys {

// The create-invoice sheet.
inline constexpr QLatin1StringView createInvoiceTitle{"Create Invoice"};
inline constexpr QLatin1StringView cancelTitle{"Cancel"};
inline constexpr QLatin1StringView scopeJob{"Job"};
inline constexpr QLatin1StringView scopeFolder{"Folder"};
inline constexpr QLatin1StringView scopeClient{"Client"};
inline constexpr QLatin1StringView allItemsPreset{"All Items"};
inline constexpr QLatin1StringView monthToDatePreset{"Month to Date"};
inline constexpr QLatin1StringView lastMonthPreset{"Last Month"};
inline constexpr QLatin1StringView ruleLabel{"Include:"};
inline constexpr QLatin1StringView ruleTitles[] = {QLatin1StringView{"Timing items within the range"},
                                                  QLatin1StringView{"Job items touching the range"},
                                                  QLatin1StringView{"Job items entirely within the range"}};
inline constexpr QLatin1StringView behaviorLabel{"Invoiced items:"};
inline constexpr QLatin1StringView behaviorTitles[] = {QLatin1StringView{"Remove from the source"},
                                                      QLatin1StringView{"Keep, delete their timing data"},
                                                      QLatin1StringView{"Leave the source unchanged"}};
inline constexpr QLatin1StringView fromLabel{"From:"};
inline constexpr QLatin1StringView toLabel{"To:"};
inline constexpr QLatin1StringView summaryFormat{"Total Time: %1  Cost: %2 for %3 items"};

inline constexpr QLatin1StringView destructiveMessage{"Destructive Operation"};
inline constexpr QLatin1StringView destructiveInformative{
    "Some or all data in the source %1 will be deleted. There is currently no way to undo this operation. You may want "
    "to create a duplicate of the affected %1 before continuing."};
inline constexpr QLatin1StringView nounJob{"job"};
inline constexpr QLatin1StringView nounFolder{"folder"};
inline constexpr QLatin1StringView nounClient{"client"};
inline constexpr QLatin1StringView invoicesFolderTitle{"Invoices"};
inline constexpr QLatin1StringView newSectionTitle{"New Section"};

} // namespace tessary::InvoicingKeys
