#pragma once
#include "platform/db/Notifications.h"
#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tessary {

class Invoice;
class InvoiceDetailHost;
class InvoicePDF;
class InvoiceTemplate;
class InvoiceView;
class PageColumnView;
class ShareLauncher;

// The invoice pages pane: a scrolling column of page views under a status line with the
// finalize and share buttons. A live invoice is laid out anew at every change; a finalized one
// shows its PDF, built from these page views, until it is regenerated or discarded.
class InvoiceViewController : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceViewController(QWidget* parent = nullptr);
    ~InvoiceViewController() override;

    void setInvoiceDetailController(InvoiceDetailHost* detail) { m_detail = detail; }
    std::shared_ptr<Invoice> invoice() const { return m_invoice; }
    // Does nothing by itself; invoiceDidChange() shows it.
    void setInvoice(const std::shared_ptr<Invoice>& invoice) { m_invoice = invoice; }
    void invoiceDidChange();

    // Inside the caller's write: builds the PDF anew and hands it to the invoice's record, which
    // writes the new file before the old one goes. False when the file could not be written; the
    // pages show the new document either way and an alert follows on the next turn.
    bool regeneratePDF();
    // Inside the caller's write: back to the live pages.
    void discardPDF();
    // One pass over the page views, laid out anew; kept as the shown document with cache.
    std::shared_ptr<InvoicePDF> buildPDFDocument(bool cache);
    const std::shared_ptr<InvoicePDF>& cachedPDFDocument() const { return m_cachedPDF; }

    std::vector<InvoiceView*> pageViews() const;
    void layoutPages(int count);
    void layoutInvoice();
    void refresh();
    void finalizeInvoice();
    // The file the share menu offers, or empty.
    QString sharedFile() const;

    PageColumnView* documentView() const { return m_documentView; }
    QLabel* statusTextField() const { return m_status; }
    QPushButton* finalizeInvoiceButton() const { return m_finalizeButton; }
    QToolButton* shareButton() const { return m_shareButton; }
    // Tests: where the share menu's commands go.
    void setShareLauncher(ShareLauncher* launcher) { m_launcher = launcher; }

private:
    void observeInvoice(const std::shared_ptr<Invoice>& invoice);
    void invoiceChanged(const db::ObjectChange& change);
    void observeTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate);
    void stopObservingTemplate();
    void loadCachedPDF();
    void showCachedPDFPages();
    // The status line and the finalize and share buttons of a valid invoice.
    void showStatus();
    void reportUnsavedPDF(const QString& file);
    void buildShareMenu();

    InvoiceDetailHost* m_detail = nullptr;
    std::shared_ptr<Invoice> m_invoice;
    db::NotificationToken m_token;
    db::NotificationToken m_templateToken;
    db::NotificationToken m_jobElementsToken;
    std::shared_ptr<InvoicePDF> m_cachedPDF;
    QLabel* m_status = nullptr;
    QPushButton* m_finalizeButton = nullptr;
    QToolButton* m_shareButton = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    PageColumnView* m_documentView = nullptr;
    ShareLauncher* m_launcher = nullptr;
};

} // namespace tessary
