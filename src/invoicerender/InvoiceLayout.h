#pragma once
#include "invoicerender/InvoiceMetrics.h"
#include <memory>
#include <vector>

namespace tessary {

class Invoice;

// How far a layout run got.
enum class InvoiceLayoutStop {
    unchanged,    // no invoice, job or client, no template, or no line-items element: nothing changes
    pagesDropped, // the invoice or its job went while laying out: the page views drop their PDF
                  // pages and keep their metrics
    laidOut,      // the pages, with their widths
};

struct InvoiceLayoutResult {
    InvoiceLayoutStop stop = InvoiceLayoutStop::unchanged;
    std::vector<std::shared_ptr<InvoiceLineItem>> lines;
    std::vector<std::shared_ptr<InvoiceMetrics>> pages;
};

// Lays out a live invoice: its lines, the columns that fit and the pages of its template's
// line-items element.
class InvoiceLayout {
public:
    // Gives an invoice without a template the first built-in template of its account, or none
    // when the chain from its job to the account breaks. Inside a write.
    static void assignDefaultTemplate(Invoice& invoice);

    // Assigns a missing template first: inside the caller's open write, else in one write that
    // every observer hears of.
    static InvoiceLayoutResult run(const std::shared_ptr<Invoice>& invoice);
};

} // namespace tessary
