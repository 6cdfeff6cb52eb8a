#pragma once
#include <QDialog>
#include <memory>

namespace tessary {

class InvoiceNumberFormatter;

// The sheet that edits an invoice-number format; the panes open whatever is registered under
// its scene and show nothing while no editor is.
class InvoiceNumberFormatterViewController : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    virtual void setInvoiceNumberFormat(const std::shared_ptr<InvoiceNumberFormatter>& format) = 0;
};

} // namespace tessary
