#pragma once

namespace tessary {

// The invoice detail as the pages pane reaches it.
class InvoiceDetailHost {
public:
    virtual ~InvoiceDetailHost() = default;
    // Inside an open write, after the timer was stopped: issues the invoice and regenerates the
    // pane's PDF.
    virtual void finalizeInvoice() = 0;
};

} // namespace tessary
