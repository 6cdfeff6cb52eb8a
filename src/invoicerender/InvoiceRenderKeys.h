#pragma once
#include <QString>

namespace tessary {

// Posted with a template's id when its thumbnail no longer shows it.
inline const QString kInvoiceThumbnailNeedsUpdating = QStringLiteral("invoiceThumbnailNeedsUpdating");
// The line in which an observation's error reaches the console.
inline const QString kObservationErrorPrefix = QStringLiteral("An error occurred: ");

// The pages pane's status line.
inline const QString kStatusPreview = QStringLiteral("Preview");
inline const QString kStatusWaitingForPayment = QStringLiteral("Waiting for Payment");
inline const QString kStatusPaidInFull = QStringLiteral("Paid in Full");

// The pane's buttons and the share menu.
inline const QString kFinalizeInvoiceTitle = QStringLiteral("Finalize Invoice");
inline const QString kShareTitle = QStringLiteral("Share");
inline const QString kShareOpen = QStringLiteral("Open");
inline const QString kShareShowInFolder = QStringLiteral("Show in Folder");
inline const QString kShareCopy = QStringLiteral("Copy");
inline const QString kShareEmail = QStringLiteral("Email");
inline const QString kNoViewerMessage = QStringLiteral("No program could open \u201c%1\u201d.");
inline const QString kNoFileManagerMessage = QStringLiteral("No file manager could show \u201c%1\u201d.");
inline const QString kNoMailProgramMessage = QStringLiteral("No mail program could send \u201c%1\u201d.");
inline const QString kNothingTookFileText =
    QStringLiteral("The file is at %1. Install a program for it, or open the file from there.");

// The alert after a PDF could not be saved.
inline const QString kPDFNotSavedMessage = QStringLiteral("The invoice PDF could not be saved.");
inline const QString kPDFNotSavedInformative =
    QStringLiteral("The pages show the new PDF, but the file keeps the previous one. Regenerating the PDF tries again.");

} // namespace tessary
