/*
 * Shows one invoice as a scrolling column of pages under a bar with its status and a finalize or a
 * share button. With a cached PDF the page views show that document's pages; otherwise the invoice
 * is laid out into pages drawn from its template. A finalized invoice without a cached PDF gets
 * one built by painting those same views into a PDF, which then goes into the invoice's stored
 * record. Observation tokens on the invoice, its template and the template's job items element
 * lead changes back to refresh. m_cachedPDF chooses between the two ways of showing, so it must be
 * settled before refresh runs.
 */
#include "invoicerender/InvoiceViewController.h"
#include "controls/Alert.h"
#include "controls/FocusRing.h"
#include "invoicerender/InvoiceDetailHost.h"
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include "invoicerender/InvoiceView.h"
#include "invoicerender/PageColumnView.h"
#include "invoicerender/ShareLauncher.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredPDF.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include <QBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tessary {

namespace {
const QString stopTimerNotification = QStringLiteral("stopTimerNotification");

// An invoice that reports no database falls back to the default one, so callers can open a write
// without a null check.
db::Database& databaseOf(const Invoice& invoice)
{
    return invoice.database() ? *invoice.database() : db::Database::defaultDatabase();
}

// Null covers a dead or missing invoice as well as a dead or missing record, so callers need a
// single test.
std::shared_ptr<StoredPDF> storedPDFOf(const std::shared_ptr<Invoice>& invoice)
{
    return BaseObject::isAlive(invoice) ? aliveOrNone(invoice->storedInvoicePDF()) : nullptr;
}
} // namespace

// Builds only the frame: the bar, the scroll area and an empty page column. Page views come later
// from layoutPages, once there is an invoice to show.
InvoiceViewController::InvoiceViewController(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 6, 10, 6);
    m_status = new QLabel(this);
    m_finalizeButton = new QPushButton(kFinalizeInvoiceTitle, this);
    m_shareButton = new QToolButton(this);
    m_shareButton->setText(kShareTitle);
    // The menu opens on press, not on release.
    m_shareButton->setPopupMode(QToolButton::InstantPopup);
    m_shareButton->setMenu(new QMenu(m_shareButton));
    // Filled each time it opens, so the entries go by the file that exists at that moment and not
    // by the one present when the button was made.
    connect(m_shareButton->menu(), &QMenu::aboutToShow, this, [this] { buildShareMenu(); });
    // The style draws the menu's arrow in the button's corner without making room for it.
    m_shareButton->setMinimumWidth(m_shareButton->sizeHint().width() +
                                   2 * m_shareButton->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, m_shareButton));
    connect(m_finalizeButton, &QPushButton::clicked, this, [this] { finalizeInvoice(); });
    bar->addWidget(m_status);
    bar->addStretch();
    bar->addWidget(m_finalizeButton);
    bar->addWidget(m_shareButton);
    layout->addLayout(bar);
    m_scrollArea = new QScrollArea(this);
    // Lets the scroll area size the page column to its viewport instead of keeping the column's
    // own size.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    attachFocusRing(m_scrollArea);
    m_documentView = new PageColumnView;
    // The column is created without a parent because the scroll area takes ownership of it here.
    m_scrollArea->setWidget(m_documentView);
    layout->addWidget(m_scrollArea, 1);
    m_shareButton->hide();
}

InvoiceViewController::~InvoiceViewController() = default;

// The views are found among the column's direct children, which Qt keeps in the order they were
// added, so index 0 is page 1. The result is a separate vector, which lets layoutPages delete
// views while walking it.
std::vector<InvoiceView*> InvoiceViewController::pageViews() const
{
    std::vector<InvoiceView*> views;
    for (QObject* child : m_documentView->children())
        if (auto* view = qobject_cast<InvoiceView*>(child))
            views.push_back(view);
    return views;
}

// Replaces every page view with count new ones. Without a live invoice or template it returns
// before touching anything, so the old views stay and callers cannot take it that count views
// exist afterwards.
void InvoiceViewController::layoutPages(int count)
{
    if (!BaseObject::isAlive(m_invoice))
        return;
    auto invoiceTemplate = aliveOrNone(m_invoice->invoiceTemplate());
    if (!invoiceTemplate)
        return;
    const QSizeF paper = invoiceTemplate->paperSize();
    // Deleted at once and not with deleteLater: a view still waiting for deletion would remain a
    // child of the column and turn up in the next pageViews call ahead of the new ones.
    for (InvoiceView* view : pageViews())
        delete view;
    for (int number = 1; number <= count; ++number) {
        auto* view = new InvoiceView(m_documentView);
        view->setPageSize(paper);
        view->setInvoice(m_invoice);
        view->setPageNumber(number);
        view->setTotalPages(count);
        view->show();
    }
    m_documentView->setPageGeometry(paper, count);
    m_documentView->update();
}

// An unchanged result leaves the views and their metrics alone. Any other result first takes the
// views off their PDF pages, and unless the pages were dropped, new views are made and each gets
// the metrics of its page.
void InvoiceViewController::layoutInvoice()
{
    const InvoiceLayoutResult result = InvoiceLayout::run(m_invoice);
    if (result.stop == InvoiceLayoutStop::unchanged)
        return;
    for (InvoiceView* view : pageViews())
        view->clearPdfPage();
    if (result.stop == InvoiceLayoutStop::pagesDropped)
        return;
    layoutPages(static_cast<int>(result.pages.size()));
    const auto views = pageViews();
    // Bounded by both counts, since layoutPages may have returned without making the views.
    for (size_t i = 0; i < views.size() && i < result.pages.size(); ++i)
        views[i]->setMetrics(result.pages[i]);
}

void InvoiceViewController::refresh()
{
    if (!BaseObject::isAlive(m_invoice)) {
        m_status->clear();
        m_finalizeButton->hide();
        m_shareButton->show();
        layoutPages(0);
        m_cachedPDF.reset();
        for (InvoiceView* view : pageViews())
            view->clearPdfPage();
        return;
    }
    showStatus();
    // The page count comes from the stored document here, not from a new layout, so an issued
    // invoice keeps its pages even if its template would now give a different number.
    if (m_cachedPDF) {
        layoutPages(m_cachedPDF->pageCount());
        showCachedPDFPages();
    } else {
        layoutInvoice();
    }
}

// Needs a live m_invoice, which it reads without a check. Paid is tested before finalized, so an
// invoice that is both shows as paid in full. Just one of the two buttons is visible, depending on
// finalized alone.
void InvoiceViewController::showStatus()
{
    m_status->setText(m_invoice->paid()        ? kStatusPaidInFull
                      : m_invoice->finalized() ? kStatusWaitingForPayment
                                               : kStatusPreview);
    m_finalizeButton->setVisible(!m_invoice->finalized());
    m_shareButton->setVisible(m_invoice->finalized());
}

void InvoiceViewController::showCachedPDFPages()
{
    if (!m_cachedPDF) {
        layoutInvoice();
        return;
    }
    const auto views = pageViews();
    // PDF pages count from 0 while page numbers count from 1: the view at index 0, numbered 1,
    // shows PDF page 0.
    for (int i = 0; i < m_cachedPDF->pageCount() && i < static_cast<int>(views.size()); ++i)
        views[static_cast<size_t>(i)]->setPdfPage(m_cachedPDF->document(), i);
}

// Runs when m_invoice has been replaced or reset. The old observations are dropped first and new
// ones are requested last, so the PDF work in between does not come back through invoiceChanged.
void InvoiceViewController::invoiceDidChange()
{
    m_token = {};
    stopObservingTemplate();
    loadCachedPDF();
    refresh();
    if (!BaseObject::isAlive(m_invoice))
        return;
    if (m_invoice->finalized() && !m_cachedPDF) {
        // Inside a caller's write the new document goes into that write; never a second one.
        db::Database& database = databaseOf(*m_invoice);
        if (database.isInWriteTransaction())
            regeneratePDF();
        else
            database.write([this] { regeneratePDF(); });
    }
    observeInvoice(m_invoice);
}

// The bytes held in the record come first. The file is tried only when there are no bytes or they
// did not yield a document; if both fail, m_cachedPDF stays null.
void InvoiceViewController::loadCachedPDF()
{
    m_cachedPDF.reset();
    auto record = storedPDFOf(m_invoice);
    if (!record)
        return;
    if (record->pdf())
        m_cachedPDF = InvoicePDF::fromBytes(*record->pdf());
    if (!m_cachedPDF)
        if (const auto file = record->fileURL())
            m_cachedPDF = InvoicePDF::fromFile(*file);
}

// Paints the on-screen page views into a PDF in memory and returns it, or null without views or a
// live template. The document held before is dropped whatever cache says; cache only decides
// whether the new one takes its place.
std::shared_ptr<InvoicePDF> InvoiceViewController::buildPDFDocument(bool cache)
{
    m_cachedPDF.reset();
    layoutInvoice();
    const auto views = pageViews();
    auto invoiceTemplate = BaseObject::isAlive(m_invoice) ? aliveOrNone(m_invoice->invoiceTemplate()) : nullptr;
    if (views.empty() || !invoiceTemplate)
        return nullptr;
    const QSizeF paper = invoiceTemplate->paperSize();
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&output);
        // At 72 dots per inch one device unit is one point, so the views' page coordinates need no
        // scaling: a page of 595 by 842 points is 595 by 842 units.
        writer.setResolution(72);
        // A landscape size passed as it is with a portrait orientation stays landscape.
        writer.setPageSize(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageOrientation(QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        for (size_t i = 0; i < views.size(); ++i) {
            // The writer starts with a first page already open, so a new one is begun only between
            // pages: three views call newPage twice, and no blank page is left over.
            if (i > 0)
                writer.newPage();
            views[i]->drawPage(painter, QRectF(QPointF(0, 0), paper));
        }
    }
    // Read only after the block above has closed: the painter is destroyed before the writer, and
    // the end of the PDF is written to the buffer only when painting ends.
    auto document = InvoicePDF::fromBytes(output.data());
    if (cache)
        m_cachedPDF = document;
    return document;
}

// Returns false only when a document was built and its record failed to store it; with no record
// or no document there was nothing to save and the result is true. After a failed save the new
// document is still cached, so refresh shows it.
bool InvoiceViewController::regeneratePDF()
{
    auto document = buildPDFDocument(true);
    bool saved = true;
    if (auto record = storedPDFOf(m_invoice); record && document) {
        saved = record->replaceDocument(document->bytes());
        if (!saved)
            reportUnsavedPDF(record->fileURL().value_or(QString()));
    }
    refresh();
    return saved;
}

void InvoiceViewController::reportUnsavedPDF(const QString& file)
{
    const auto folder = StoredPDF::invoicesDirectory();
    // The cases go from general to specific: the file itself is blamed only when the folder exists
    // and is writable.
    const QString reason = !folder                                ? QStringLiteral("the invoices folder is missing")
                           : !QFileInfo(*folder).isWritable()     ? QStringLiteral("the invoices folder cannot be written")
                                                                  : QStringLiteral("the file could not be written");
    qWarning().noquote() << QStringLiteral("Could not save the invoice PDF %1: %2").arg(file, reason);
    // After the caller's write has committed.
    MainQueue::async(
        [this] {
            Alert alert(window());
            alert.setStyle(Alert::Style::Warning);
            alert.setMessageText(kPDFNotSavedMessage);
            alert.setInformativeText(kPDFNotSavedInformative);
            alert.addButton(QStringLiteral("OK"));
            alert.runModal();
        },
        this);
}

// Drops the document both in memory and in the record, so that refresh goes back to pages laid out
// from the template. Invalidating changes the record; finalizeInvoice calls this inside its write.
void InvoiceViewController::discardPDF()
{
    m_cachedPDF.reset();
    if (auto record = storedPDFOf(m_invoice))
        record->invalidate();
    refresh();
}

void InvoiceViewController::finalizeInvoice()
{
    if (!BaseObject::isAlive(m_invoice))
        return;
    // Read once before the write, so the notification and the step inside the write act on the
    // same answer.
    const bool finalized = m_invoice->finalized();
    if (!finalized)
        NotificationCenter::defaultCenter().post(stopTimerNotification);
    databaseOf(*m_invoice).write([&] {
        if (!finalized && m_detail) {
            // The old PDF goes before the invoice is finalized, so no document made from the
            // preview is left to be taken for the issued one. Both steps share a single write.
            discardPDF();
            m_detail->finalizeInvoice();
        }
    });
}

// The work is queued, not done at once, so the invoice may have died in the meantime and is
// checked again inside. Tokens are cleared there too: when two calls are queued, the later one
// replaces the earlier one's observation.
void InvoiceViewController::observeInvoice(const std::shared_ptr<Invoice>& invoice)
{
    MainQueue::async(
        [this, invoice] {
            m_token = {};
            stopObservingTemplate();
            if (!BaseObject::isAlive(invoice))
                return;
            m_token = invoice->observe([this](const db::ObjectChange& change) { invoiceChanged(change); });
            observeTemplate(invoice->invoiceTemplate());
        },
        this);
}

void InvoiceViewController::invoiceChanged(const db::ObjectChange& change)
{
    switch (change.kind) {
    case db::ObjectChange::Kind::Error:
        qWarning().noquote() << kObservationErrorPrefix + change.error;
        break;
    case db::ObjectChange::Kind::Change:
        // The stored pages stay as they were issued; the status line follows a payment at once.
        if (!m_cachedPDF)
            refresh();
        else
            showStatus();
        break;
    case db::ObjectChange::Kind::Deleted:
        // Reset first, so that invoiceDidChange takes its path for no invoice: it clears the
        // status and observes nothing new.
        m_invoice.reset();
        invoiceDidChange();
        break;
    }
}

void InvoiceViewController::observeTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    MainQueue::async(
        [this, invoiceTemplate] {
            stopObservingTemplate();
            if (!BaseObject::isAlive(invoiceTemplate))
                return;
            m_templateToken = invoiceTemplate->observe([this](const db::ObjectChange& change) {
                if (change.kind == db::ObjectChange::Kind::Change)
                    refresh();
                else if (change.kind == db::ObjectChange::Kind::Deleted)
                    stopObservingTemplate();
            });
            // The job items element is a separate object with its own token, because the
            // template's observation alone is not relied on to report changes to it.
            if (auto element = aliveOrNone(invoiceTemplate->jobItemsElement()))
                m_jobElementsToken = element->observe([this](const db::ObjectChange& change) {
                    if (change.kind != db::ObjectChange::Kind::Change)
                        return;
                    // Only these properties lead to a new layout; other changes to the element are
                    // ignored here. Returning at the first match gives one refresh per change,
                    // even when w and h change together.
                    for (const char* name : {"w", "h", "lineSpacing", "headerHeight", "footerHeight"})
                        if (change.hasProperty(QString::fromLatin1(name))) {
                            refresh();
                            return;
                        }
                });
        },
        this);
}

void InvoiceViewController::stopObservingTemplate()
{
    m_templateToken = {};
    m_jobElementsToken = {};
}

// Empty when there is no record, no file name in it, or no such file on disk. A document held only
// as bytes in the record therefore cannot be shared from here.
QString InvoiceViewController::sharedFile() const
{
    auto record = storedPDFOf(m_invoice);
    const auto file = record ? record->fileURL() : std::nullopt;
    return file && QFileInfo::exists(*file) ? *file : QString();
}

void InvoiceViewController::buildShareMenu()
{
    QMenu* menu = m_shareButton->menu();
    menu->clear();
    const QString file = sharedFile();
    if (file.isEmpty())
        return;
    ShareLauncher& launcher = m_launcher ? *m_launcher : ShareLauncher::desktop();
    // The actions outlive this call, so file is copied into each one. The launcher is held by
    // reference and must live as long as the menu's actions do.
    menu->addAction(kShareOpen, this, [this, &launcher, file] {
        if (!launcher.open(file))
            ShareLauncher::alertNothingTook(window(), kNoViewerMessage, file);
    });
    menu->addAction(kShareShowInFolder, this, [this, &launcher, file] {
        if (!launcher.showInFolder(file))
            ShareLauncher::alertNothingTook(window(), kNoFileManagerMessage, file);
    });
    menu->addAction(kShareCopy, this, [&launcher, file] { launcher.copy(file); });
    menu->addAction(kShareEmail, this, [this, &launcher, file] {
        if (!launcher.email(file))
            ShareLauncher::alertNothingTook(window(), kNoMailProgramMessage, file);
    });
}

} // namespace tessary
