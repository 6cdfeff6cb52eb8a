#include "invoicing/InvoiceDetailViewController.h"
#include "app/AppKeys.h"
#include "app/SplitViewAutosave.h"
#include "controls/Alert.h"
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicerender/ShareLauncher.h"
#include "invoicing/InvoiceSettingsViewController.h"
#include "invoicing/InvoicingKeys.h"
#include "controls/FilePanels.h"
#include "model/Invoice.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include <QSaveFile>

namespace tessary {

namespace {
bool databaseIsWriting() { return db::Database::defaultDatabase().isInWriteTransaction(); }
} // namespace

InvoiceDetailViewController::InvoiceDetailViewController(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setChildrenCollapsible(false);
    auto* pages = new InvoiceViewController;
    auto* settings = new InvoiceSettingsViewController;
    addWidget(pages);
    addWidget(settings);
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    setSizes({700, 260});
    SplitViewAutosave::attach(this, QString(InvoicingKeys::invoiceDetailSplitView));
}

InvoiceDetailViewController::~InvoiceDetailViewController() = default;

InvoiceViewController* InvoiceDetailViewController::invoiceViewController() const
{
    return qobject_cast<InvoiceViewController*>(widget(0));
}

InvoiceSettingsViewController* InvoiceDetailViewController::invoiceSettingsViewController() const
{
    return qobject_cast<InvoiceSettingsViewController*>(widget(1));
}

void InvoiceDetailViewController::setInvoice(const std::shared_ptr<Invoice>& invoice)
{
    m_invoice = invoice;
    if (auto* pages = invoiceViewController()) {
        pages->setInvoiceDetailController(this);
        pages->setInvoice(invoice);
        pages->invoiceDidChange();
    }
    if (auto* settings = invoiceSettingsViewController()) {
        settings->setInvoiceDetailController(this);
        settings->setInvoice(invoice);
        settings->stopObservingInvoice();
        settings->updateUI();
        QPointer<InvoiceSettingsViewController> pane(settings);
        MainQueue::async(
            [pane, invoice] {
                if (pane)
                    pane->observeInvoice(invoice);
            },
            settings);
    }
}

void InvoiceDetailViewController::finalizeInvoice()
{
    // Callers stop the timer before they open their write; stopping it inside one would nest the
    // timer's own write.
    if (!databaseIsWriting())
        NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
    if (!m_invoice)
        return;
    m_invoice->finalize();
    if (auto* pages = invoiceViewController()) {
        pages->setInvoiceDetailController(this);
        pages->regeneratePDF();
    }
}

QString InvoiceDetailViewController::safeFileName(const QString& name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name)
        safe += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) ? QLatin1Char('-') : c;
    qsizetype start = 0;
    while (start < safe.size() && (safe.at(start) == QLatin1Char('.') || safe.at(start).isSpace()))
        ++start;
    return safe.mid(start);
}

QString InvoiceDetailViewController::suggestedFileName(const Invoice* invoice)
{
    QString base;
    if (invoice && !invoice->isInvalidated())
        base = safeFileName(!invoice->invoiceNumber().isEmpty() ? invoice->invoiceNumber() : invoice->name());
    if (base.isEmpty())
        return QString(InvoicingKeys::defaultPDFName);
    return base + QStringLiteral(".") + QString(InvoicingKeys::pdfSuffix);
}

void InvoiceDetailViewController::savePDF()
{
    QWidget* host = window();
    if (!host)
        return;
    QPointer<InvoiceDetailViewController> self(this);
    const FileRequest request{QString(InvoicingKeys::savePDFTitle), QString(InvoicingKeys::pdfFilter),
                              QString(InvoicingKeys::pdfSuffix), suggestedFileName(m_invoice.get())};
    SavePanel::shared().begin(host, request, [self](const QString& path) {
        if (self && !path.isEmpty())
            self->writePDF(path);
    });
}

void InvoiceDetailViewController::writePDF(const QString& path)
{
    auto* pages = invoiceViewController();
    if (!pages)
        return;
    pages->setInvoiceDetailController(this);
    std::shared_ptr<InvoicePDF> document = pages->cachedPDFDocument();
    if (!document)
        document = pages->buildPDFDocument(false);
    QString reason;
    QSaveFile file(path);
    if (!document || document->bytes().isEmpty())
        reason = QStringLiteral("The invoice could not be laid out.");
    else if (!file.open(QIODevice::WriteOnly) || file.write(document->bytes()) != document->bytes().size() || !file.commit())
        reason = file.errorString();
    if (reason.isEmpty()) {
        if (!SavePanel::shared().reveal(path))
            ShareLauncher::alertNothingTook(window(), kNoFileManagerMessage, path);
        return;
    }
    Alert alert(window());
    alert.setStyle(Alert::Style::Warning);
    alert.setMessageText(QString(InvoicingKeys::pdfNotWrittenMessage).arg(path));
    alert.setInformativeText(reason);
    alert.addButton(QStringLiteral("OK"));
    alert.beginSheet(window(), [](QAbstractButton*) {});
}

} // namespace tessary
