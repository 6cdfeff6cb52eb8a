#pragma once
#include "app/DetailPane.h"
#include "invoicerender/InvoiceDetailHost.h"
#include <QSplitter>
#include <memory>

namespace tessary {

class Invoice;
class InvoiceSettingsViewController;
class InvoiceViewController;

// The invoice detail: the pages beside the settings pane. It hands each selected invoice to both
// panes and owns finalizing and saving the PDF.
class InvoiceDetailViewController : public QSplitter, public DetailPane<Invoice>, public InvoiceDetailHost {
    Q_OBJECT
public:
    explicit InvoiceDetailViewController(QWidget* parent = nullptr);
    ~InvoiceDetailViewController() override;

    std::shared_ptr<Invoice> invoice() const { return m_invoice; }
    // Also the same invoice again: both panes take it up anew.
    void setInvoice(const std::shared_ptr<Invoice>& invoice);

    std::shared_ptr<Invoice> detailObject() const override { return m_invoice; }
    void setDetailObject(const std::shared_ptr<Invoice>& invoice) override { setInvoice(invoice); }

    void finalizeInvoice() override;
    void savePDF();

    // The number, else the name, made safe as one file name, with ".pdf"; else "Invoice.pdf".
    static QString suggestedFileName(const Invoice* invoice);
    // Slashes and control characters become "-"; leading dots and blanks go.
    static QString safeFileName(const QString& name);

    InvoiceViewController* invoiceViewController() const;
    InvoiceSettingsViewController* invoiceSettingsViewController() const;

private:
    void writePDF(const QString& path);

    std::shared_ptr<Invoice> m_invoice;
};

} // namespace tessary
