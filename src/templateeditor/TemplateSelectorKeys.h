#pragma once
#include <QLatin1StringView>
#include <QString>

// Names and texts of the template editor's window, its strip of templates and their commands.
namespace tessary::TemplateSelectorKeys {

// Defaults keys.
inline constexpr QLatin1StringView selectedInvoiceTemplateID{"selectedInvoiceTemplateID"};
inline constexpr QLatin1StringView windowFrame{"TemplateEditorWindowFrame"};

// Posted with a template's id; the tile of that template pauses, then resumes and refreshes.
inline constexpr QLatin1StringView pauseUpdatesForTemplate{"pauseUpdatesForTemplate"};
inline constexpr QLatin1StringView resumeUpdatesForTemplate{"pauseUpdatesForTemplate"};

// The strip's identifiers and the dragged template's format (its id as UTF-8).
inline constexpr QLatin1StringView itemIdentifier{"InvoiceTemplateCollectionViewItem"};
inline constexpr QLatin1StringView headerIdentifier{"InvoiceTemplateCollectionSeperatorView"};
inline constexpr QLatin1StringView footerIdentifier{"InvoiceTemplateCollectionSpacer"};
inline constexpr QLatin1StringView templatePasteboardType{"com.corvane.tessary.invoiceTemplate"};

inline constexpr QLatin1StringView windowTitle{"Invoice Template Editor"};
inline constexpr QLatin1StringView newTemplateTitle{"New Template"};
inline constexpr QLatin1StringView duplicateTitle{"Duplicate"};
inline constexpr QLatin1StringView deleteTitle{"Delete"};
inline const QString exportTitle = QStringLiteral("Export\u2026");
inline constexpr QLatin1StringView cancelTitle{"Cancel"};
inline constexpr QLatin1StringView copySuffix{" Copy"};
inline constexpr QLatin1StringView builtInTemplateName{"Classic"};

// The delete alert: "Delete “name”?" with straight quotation marks, as the user typed the name.
inline constexpr QLatin1StringView deleteMessage{"Delete \"%1\"?"};
inline constexpr QLatin1StringView deleteInformative{"Are you sure you want to delete the invoice template \"%1\"?"};

// The export panel and its failure.
inline constexpr QLatin1StringView exportPanelTitle{"Export Template"};
inline constexpr QLatin1StringView exportAcceptLabel{"Export Template"};
inline constexpr QLatin1StringView exportNameFilter{"Tessary Template (*.tsyTemplate)"};
inline constexpr QLatin1StringView fallbackFileName{"Template"};
inline constexpr QLatin1StringView exportFailedMessage{"The template could not be exported."};
inline constexpr QLatin1StringView exportFailedInformative{"\"%1\" could not be written: %2. An existing file keeps its content."};
inline constexpr QLatin1StringView okTitle{"OK"};

} // namespace tessary::TemplateSelectorKeys
