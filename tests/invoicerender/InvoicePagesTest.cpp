/*
 * Exercises the invoice pane from page layout to the stored PDF, sharing and finalizing. Most
 * tests fill the job in a write, call show() to hand the invoice to the pane, and then look at its
 * page views, buttons or cached document. Changes reach the pane through the main queue, so a test
 * drains the queue after a write before it checks the result. A live invoice is laid out from
 * current data, while a finalized one shows the pages of its stored file. The last tests cover
 * single views and the geometry of backgrounds and shapes.
 */
#include "InvoiceFixture.h"
#include "OnePagePdf.h"
#include "controls/Alert.h"
#include "invoicerender/ElementDrawing.h"
#include "invoicerender/InvoiceDetailHost.h"
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include "invoicerender/InvoiceView.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicerender/PageColumnView.h"
#include "invoicerender/TemplateObservation.h"
#include "invoicerender/ShareLauncher.h"
#include "model/StoredPDF.h"
#include "platform/NotificationCenter.h"
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QToolButton>

namespace tessary::test {
namespace {

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text a page view draws, read back from a one-page PDF of it.
QString drawnText(InvoiceView& view)
{
    // Going through a PDF gives text that can be searched, which a picture of the view would not.
    // If the PDF cannot be read the result is empty, so a check that looks for text in it fails.
    const auto pdf = InvoicePDF::fromBytes(
        onePagePdf(view.pageSize(), [&](QPainter& painter) { view.drawPage(painter, QRectF(QPointF(0, 0), view.pageSize())); }));
    return pdf ? pdf->document()->getAllText(0).text() : QString();
}

class InvoicePagesTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        // The template must be linked to the invoice first: without one the pane does not lay out
        // pages.
        write([&] { m_invoice->setInvoiceTemplate(m_template); });
        m_pane = std::make_unique<InvoiceViewController>();
        m_pane->resize(800, 900);
    }
    void TearDown() override
    {
        // Responders capture locals of the test body, which are gone by now, so the responder is
        // dropped before anything else is torn down. The pane then goes before the fixture's data
        // that it shows.
        Alert::setResponderForTesting({});
        m_pane.reset();
        InvoiceFixture::TearDown();
    }
    // Fixed amounts $1,001.00, $1,002.00, … so that each can be found on its page.
    void addItems(int count)
    {
        // All items go into one section, which tests later reach as the job's section 0.
        write([&] {
            auto section = addSection(QStringLiteral("Work"));
            for (int i = 1; i <= count; ++i)
                addFixed(*section, QStringLiteral("Item %1").arg(i), std::to_string(1000 + i));
        });
    }
    // Gives the pane the invoice, announces a change and runs the queued work, so that the pages
    // and status are up to date on return. It is called after the write that fills the data has
    // closed.
    void show()
    {
        m_pane->setInvoice(m_invoice);
        m_pane->invoiceDidChange();
        MainQueue::drain();
    }

    std::unique_ptr<InvoiceViewController> m_pane;
};

TEST_F(InvoicePagesTest, PageColumnGeometry)
{
    show();
    m_pane->layoutPages(3);
    const auto views = m_pane->pageViews();
    ASSERT_EQ(views.size(), 3u);
    // Pages stand 792 + 20 = 812 apart, starting at 14: 14, 826, 1638.
    const int tops[] = {14, 826, 1638};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(views[i]->pageNumber(), i + 1);
        EXPECT_EQ(views[i]->totalPages(), 3);
        EXPECT_EQ(views[i]->geometry().size(), QSize(612, 792));
        EXPECT_EQ(views[i]->geometry().top(), tops[i]);
    }
    // The last page ends at 1638 + 792 = 2430, and 20 more make 2450. The width is likewise 612 +
    // 20.
    EXPECT_EQ(m_pane->documentView()->minimumHeight(), 2450);
    EXPECT_EQ(m_pane->documentView()->minimumWidth(), 632);
    // Zero pages is a valid count: the earlier views go and only the 20 points of spacing remain.
    m_pane->layoutPages(0);
    EXPECT_TRUE(m_pane->pageViews().empty());
    EXPECT_EQ(m_pane->documentView()->minimumHeight(), 20);

    // Without a template the page views stay.
    m_pane->layoutPages(2);
    write([&] { m_invoice->setInvoiceTemplate(nullptr); });
    m_pane->layoutPages(5);
    EXPECT_EQ(m_pane->pageViews().size(), 2u);
}

TEST_F(InvoicePagesTest, ThePageColumnIsRingedWhileItHasTheKeyboardFocus)
{
    show();
    m_pane->show();
    // A widget gets the keyboard focus only in an active window, so the pane is shown and
    // activated first.
    QApplication::setActiveWindow(m_pane.get());
    auto* area = m_pane->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    const QColor highlight = m_pane->palette().color(QPalette::Highlight);
    // Just inside the viewport's leading edge, beside the pages.
    auto edge = [&] {
        const QPoint at = area->viewport()->geometry().topLeft() + QPoint(1, area->viewport()->height() / 2);
        return m_pane->grab().toImage().pixelColor(area->mapTo(m_pane.get(), at));
    };
    // Focus starts elsewhere to show that the ring is absent before, present during and absent
    // again after.
    m_pane->finalizeInvoiceButton()->setFocus(Qt::TabFocusReason);
    EXPECT_NE(edge(), highlight);
    area->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(area->hasFocus());
    EXPECT_EQ(edge(), highlight);
    m_pane->finalizeInvoiceButton()->setFocus(Qt::TabFocusReason);
    EXPECT_NE(edge(), highlight);
}

TEST_F(InvoicePagesTest, StatusLineAndButtonsFollowTheInvoice)
{
    struct Case {
        bool finalized, paid;
        QString status;
        bool finalizeShown, shareShown;
    };
    // Paid decides the status text whether or not the invoice is finalized, while the two buttons
    // depend on finalized alone. The last row, paid but not finalized, tells these rules apart.
    const Case cases[] = {{false, false, kStatusPreview, true, false},
                          {true, false, kStatusWaitingForPayment, false, true},
                          {true, true, kStatusPaidInFull, false, true},
                          {false, true, kStatusPaidInFull, true, false}};
    for (const Case& c : cases) {
        write([&] {
            m_invoice->setFinalized(c.finalized);
            m_invoice->setPaid(c.paid);
        });
        show();
        EXPECT_EQ(m_pane->statusTextField()->text(), c.status);
        // isHidden() is asked because the pane itself is never shown in this test; isVisible()
        // would be false for both buttons.
        EXPECT_EQ(!m_pane->finalizeInvoiceButton()->isHidden(), c.finalizeShown) << c.status.toStdString();
        EXPECT_EQ(!m_pane->shareButton()->isHidden(), c.shareShown) << c.status.toStdString();
    }
    // The shown invoice deleted: the status empties, finalize hides, share shows.
    write([&] { m_db->remove(m_invoice); });
    MainQueue::drain();
    EXPECT_EQ(m_pane->statusTextField()->text(), QString());
    EXPECT_TRUE(m_pane->finalizeInvoiceButton()->isHidden());
    EXPECT_FALSE(m_pane->shareButton()->isHidden());
}

TEST_F(InvoicePagesTest, PdfPagesCarryTheirOwnNumbersSizesAndRightAlignedAmounts)
{
    addItems(45);
    show();
    // Building the document lays the pages out afresh: what the shown pages hold is read first.
    const auto views = m_pane->pageViews();
    ASSERT_GE(views.size(), 3u);
    const int shownPages = static_cast<int>(views.size());
    // Keeps the column widths of the shown layout for working out where the amounts must end.
    const auto metrics = views.front()->metrics();
    ASSERT_TRUE(metrics);
    const auto pdf = m_pane->buildPDFDocument(false);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->pageCount(), shownPages);
    // Building a document does not put it into the pane's cache.
    EXPECT_FALSE(m_pane->cachedPDFDocument());

    auto element = m_template->jobItemsElement();
    ASSERT_GT(metrics->costWidth, 0);
    // Description, then the hours and start-date columns the template shows, then the amount.
    double costRight = static_cast<double>(element->x() + metrics->descriptionWidth) + 10;
    for (int64_t width : {metrics->dateWidth, metrics->startDateWidth, metrics->endDateWidth, metrics->hoursWidth})
        if (width > 0)
            costRight += static_cast<double>(width) + 10;
    costRight += static_cast<double>(metrics->costWidth);

    QPdfDocument& document = *pdf->document();
    int amounts = 0;
    for (int page = 0; page < pdf->pageCount(); ++page) {
        EXPECT_NEAR(document.pagePointSize(page).width(), 612, 0.01);
        EXPECT_NEAR(document.pagePointSize(page).height(), 792, 0.01);
        const QString text = document.getAllText(page).text();
        // The reader may break a run of single glyphs into lines.
        QString packed = text;
        // With white space removed, "Page 1 of 3" is found as "Page1of3" however the reader broke
        // it up.
        packed.remove(QRegularExpression(QStringLiteral("\\s")));
        EXPECT_TRUE(packed.contains(QStringLiteral("Page%1of%2").arg(page + 1).arg(pdf->pageCount()))) << page;
        for (int i = 1; i <= 45; ++i) {
            // Padding to three digits gives $1,007.00 for item 7. The sum of all items,
            // $46,035.00, contains none of these strings, so only item amounts are counted.
            const QString amount = QStringLiteral("$1,%1.00").arg(i, 3, 10, QLatin1Char('0'));
            const int at = static_cast<int>(text.indexOf(amount));
            // Each page holds only some of the items; the count after the loop shows that none was
            // lost or drawn twice.
            if (at < 0)
                continue;
            ++amounts;
            const QRectF box = document.getSelectionAtIndex(page, at, static_cast<int>(amount.size())).boundingRectangle();
            // The right edge is compared because amounts of different widths share only that edge.
            EXPECT_NEAR(box.right(), costRight, 0.5) << amount.toStdString();
            EXPECT_LT(box.height(), 14) << amount.toStdString(); // one line
        }
    }
    EXPECT_EQ(amounts, 45);
}

// Two views of one invoice differ only in their page number, so a token resolved once and shared
// between them would show up here.
TEST_F(InvoicePagesTest, EachPageDrawsItsOwnTokensAndAChangedValueShowsAtTheNextPaint)
{
    write([&] {
        auto element = InvoiceTemplateElement::create(*m_template, *m_db);
        element->setText(QStringLiteral("PO <#PO Number#> p<#Page Number#>/<#Total Pages#>"));
        element->setFrame(QRectF(54, 700, 300, 20));
        m_invoice->setPoNumber(QStringLiteral("A-1"));
    });
    InvoiceView first, second;
    for (auto* view : {&first, &second}) {
        view->setPageSize(QSizeF(612, 792));
        view->setInvoice(m_invoice);
        view->setTotalPages(3);
    }
    first.setPageNumber(1);
    second.setPageNumber(2);
    EXPECT_TRUE(drawnText(first).contains(QStringLiteral("PO A-1 p1/3")));
    EXPECT_TRUE(drawnText(second).contains(QStringLiteral("PO A-1 p2/3")));
    // The queue is not drained before the next drawing: the token takes its value from the invoice
    // while the page is painted.
    write([&] { m_invoice->setPoNumber(QStringLiteral("B-2")); });
    EXPECT_TRUE(drawnText(first).contains(QStringLiteral("PO B-2 p1/3")));
}

// Each round spoils the stored file in another way, then opens the invoice in a new pane, which
// must notice the damage and write a readable file under another name.
TEST_F(InvoicePagesTest, FinalizedInvoiceWithoutItsFileIsRebuiltUnderANewName)
{
    addItems(3);
    write([&] { m_invoice->finalize(); });
    show();
    auto record = m_invoice->storedInvoicePDF();
    ASSERT_TRUE(record);
    const QString firstName = record->pdfUUID();
    ASSERT_TRUE(record->fileURL());
    // The good bytes are kept as the source of the truncated copy.
    const QByteArray issued = fileBytes(*record->fileURL());
    ASSERT_TRUE(InvoicePDF::fromBytes(issued));
    EXPECT_TRUE(m_pane->cachedPDFDocument());
    EXPECT_TRUE(m_pane->pageViews().front()->hasPdfPage());

    const std::pair<const char*, QByteArray> damages[] = {{"deleted", {}}, {"truncated", issued.left(200)},
                                                          {"not a PDF", "hello"}};
    QString previousName = firstName;
    for (const auto& [what, bytes] : damages) {
        SCOPED_TRACE(what);
        // The path is asked for again in each round, since the rebuild of the round before changed
        // the name. For the "deleted" case the empty bytes leave the file missing.
        QFile::remove(*record->fileURL());
        if (!bytes.isEmpty()) {
            QFile file(*record->fileURL());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        record->setPdf(std::nullopt); // a new run of the application holds no document
        // A new pane is needed because m_pane still has its cached document and would not have to
        // read the file.
        InvoiceViewController pane;
        pane.setInvoice(m_invoice);
        pane.invoiceDidChange();
        MainQueue::drain();
        // Compared with the round before, not just with the first name, so each rebuild must
        // choose a new one.
        EXPECT_NE(record->pdfUUID(), previousName);
        previousName = record->pdfUUID();
        const auto rebuilt = InvoicePDF::fromBytes(fileBytes(*record->fileURL()));
        ASSERT_TRUE(rebuilt);
        // The rebuilt file has to match the pages on screen in number.
        EXPECT_EQ(rebuilt->pageCount(), static_cast<int>(pane.pageViews().size()));
        EXPECT_TRUE(rebuilt->document()->getAllText(0).text().contains(m_invoice->invoiceNumber()));
    }
}

// When the new PDF cannot be stored, the record and the issued file must stay as they were, while
// the pane shows the new document. The user is told later, outside the write.
TEST_F(InvoicePagesTest, UnwritableInvoicesFolderKeepsTheIssuedFileAndSaysSoOnTheNextTurn)
{
    addItems(3);
    write([&] { m_invoice->finalize(); });
    show();
    auto record = m_invoice->storedInvoicePDF();
    const QString name = record->pdfUUID();
    const QString file = *record->fileURL();
    const QByteArray issued = fileBytes(file);

    // The folder becomes a link, which is never written through.
    const QString folder = *StoredPDF::invoicesDirectory();
    const QString moved = folder + QStringLiteral("-real");
    // The real folder moves aside so that a link can take its name; the issued file stays
    // reachable under the moved folder.
    ASSERT_TRUE(QDir().rename(folder, moved));
    ASSERT_TRUE(QFile::link(moved, folder));

    int alerts = 0;
    // Starts as true so that the check at the end passes only if the responder ran and found no
    // write open.
    bool writeOpenAtAlert = true;
    // Answers the alert with its first button in place of a user.
    Alert::setResponderForTesting([&](Alert& alert) -> QAbstractButton* {
        ++alerts;
        writeOpenAtAlert = m_db->isInWriteTransaction();
        EXPECT_EQ(alert.messageText(), kPDFNotSavedMessage);
        return alert.buttons().front();
    });
    write([&] { m_invoice->setPoNumber(QStringLiteral("changed")); });
    bool saved = true;
    write([&] {
        saved = m_pane->regeneratePDF();
        // Still inside the write: the failure is returned at once, but the alert has to wait for
        // the queue.
        EXPECT_EQ(alerts, 0);
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(record->pdfUUID(), name);
    EXPECT_EQ(fileBytes(moved + u'/' + QFileInfo(file).fileName()), issued);
    ASSERT_TRUE(m_pane->cachedPDFDocument());
    // The pane keeps the regenerated document in memory although it did not reach the disk.
    EXPECT_NE(m_pane->cachedPDFDocument()->bytes(), issued);
    EXPECT_TRUE(m_pane->pageViews().front()->hasPdfPage());
    MainQueue::drain();
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(writeOpenAtAlert);
    // The link has to go first, as it occupies the name the real folder gets back.
    QFile::remove(folder);
    QDir().rename(moved, folder);
}

TEST_F(InvoicePagesTest, LiveInvoiceFollowsChangesAndAFinalizedOneKeepsItsPages)
{
    addItems(2);
    show();
    ASSERT_FALSE(m_pane->pageViews().empty());
    // The items laid out on the first page are counted, so one more item must show as exactly one
    // more.
    const size_t before = m_pane->pageViews().front()->metrics()->items.size();
    // Any change of the invoice lays it out anew from the current data.
    write([&] {
        addFixed(*m_job->sections().at(0), QStringLiteral("Third"), "5");
        m_invoice->setPoNumber(QStringLiteral("PO-9"));
    });
    MainQueue::drain();
    EXPECT_EQ(m_pane->pageViews().front()->metrics()->items.size(), before + 1);

    // Finalizing and regenerating in the same write leaves the pane with a stored document, which
    // the next changes must not touch.
    write([&] {
        m_invoice->finalize();
        m_pane->regeneratePDF();
    });
    MainQueue::drain();
    const auto stored = m_pane->cachedPDFDocument();
    ASSERT_TRUE(stored);
    write([&] {
        addFixed(*m_job->sections().at(0), QStringLiteral("Fourth"), "5");
        m_invoice->setPoNumber(QStringLiteral("PO-10"));
    });
    MainQueue::drain();
    // Compares the pointers: the very same document is still held, not an equal one built again.
    EXPECT_EQ(m_pane->cachedPDFDocument(), stored);
    EXPECT_TRUE(m_pane->pageViews().front()->hasPdfPage());

    // Without its document the pane returns to a live layout, so the page has metrics again. This
    // happens within the call, with no drain needed.
    write([&] { m_pane->discardPDF(); });
    EXPECT_FALSE(m_pane->cachedPDFDocument());
    EXPECT_FALSE(m_pane->pageViews().front()->hasPdfPage());
    EXPECT_TRUE(m_pane->pageViews().front()->metrics());
}

TEST_F(InvoicePagesTest, PdfPagesHaveThePaperSizeAsIs)
{
    struct Case {
        float width, height;
        int64_t unit;
        QSizeF points;
    };
    // Unit 0 works out as inches and unit 1 as centimetres: 8.5 × 72 = 612 points, and 21 / 2.54 ×
    // 72 = 595.28. The last row is wider than high and must not be turned upright.
    const Case cases[] = {{8.5f, 11, 0, {612, 792}}, {21, 29.7f, 1, {595.28, 841.89}}, {11, 8.5f, 0, {792, 612}}};
    addItems(2);
    show();
    for (const Case& c : cases) {
        write([&] {
            m_template->setPaperSizeWidth(c.width);
            m_template->setPaperSizeHeight(c.height);
            m_template->setPaperSizeUnitCode(c.unit);
        });
        // Built straight after the write, so the size comes from the template itself and not from
        // pages laid out earlier.
        const auto pdf = m_pane->buildPDFDocument(false);
        ASSERT_TRUE(pdf);
        // The writer keeps the page box in whole points.
        EXPECT_NEAR(pdf->document()->pagePointSize(0).width(), c.points.width(), 0.5);
        EXPECT_NEAR(pdf->document()->pagePointSize(0).height(), c.points.height(), 0.5);
    }
}

// Records what the share menu asks for; with takes false, no program takes the file.
class RecordingLauncher : public ShareLauncher {
public:
    bool open(const QString& file) override { return record("open " + file); }
    bool showInFolder(const QString& file) override { return record("show " + file); }
    // Copying returns nothing, so it cannot report a refusal; takes has no effect on it.
    void copy(const QString& file) override { record("copy " + file); }
    bool email(const QString& file) override { return record("email " + file); }
    bool record(const QString& call)
    {
        calls << call;
        return takes;
    }
    QStringList calls;
    bool takes = true;
};

TEST_F(InvoicePagesTest, ShareMenuHandsTheStoredFileToTheLauncher)
{
    RecordingLauncher launcher;
    m_pane->setShareLauncher(&launcher);
    addItems(1);
    show();
    QMenu* menu = m_pane->shareButton()->menu();
    // The menu fills itself when it is about to show, so the signal is sent by hand instead of
    // opening the menu.
    emit menu->aboutToShow();
    EXPECT_TRUE(menu->actions().isEmpty()); // no stored file yet

    write([&] {
        m_invoice->finalize();
        m_pane->regeneratePDF();
    });
    const QString file = *m_invoice->storedInvoicePDF()->fileURL();
    // Sent again because the entries depend on the stored file, which exists only now.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions()) {
        titles << action->text();
        // Triggered in menu order, so the recorded calls must follow the order of the titles.
        action->trigger();
    }
    EXPECT_EQ(titles, QStringList({kShareOpen, kShareShowInFolder, kShareCopy, kShareEmail}));
    EXPECT_EQ(launcher.calls, QStringList({"open " + file, "show " + file, "copy " + file, "email " + file}));
}

TEST_F(InvoicePagesTest, ShareCommandsNoProgramTakesSayItInAnAlertNamingTheFile)
{
    RecordingLauncher launcher;
    launcher.takes = false;
    m_pane->setShareLauncher(&launcher);
    QStringList alerts;
    Alert::setResponderForTesting([&](Alert& alert) -> QAbstractButton* {
        // Joins both texts of the alert, so the file may be named in either.
        alerts << alert.messageText() + " | " + alert.informativeText();
        return alert.buttons().front();
    });
    addItems(1);
    show();
    write([&] {
        m_invoice->finalize();
        m_pane->regeneratePDF();
    });
    const QString file = *m_invoice->storedInvoicePDF()->fileURL();
    QMenu* menu = m_pane->shareButton()->menu();
    emit menu->aboutToShow();
    for (QAction* action : menu->actions()) {
        // Cleared for each command, so an alert is counted against the command that raised it.
        alerts.clear();
        action->trigger();
        if (action->text() == kShareCopy) {
            EXPECT_TRUE(alerts.isEmpty()); // copying needs no program
            continue;
        }
        // The alert comes during the trigger itself; the queue is not drained here.
        ASSERT_EQ(alerts.size(), 1) << action->text().toStdString();
        EXPECT_TRUE(alerts.front().contains(QFileInfo(file).fileName())) << alerts.front().toStdString();
        EXPECT_TRUE(alerts.front().contains(file)) << alerts.front().toStdString();
    }
}

TEST_F(InvoicePagesTest, FinalizedPdfPageHasInkInsideTheTotalFrameAndSoHasTheView)
{
    addItems(2);
    write([&] { m_invoice->finalize(); });
    show();
    // With a single page the total must be on page 0, the one rendered below.
    ASSERT_EQ(m_pane->pageViews().size(), 1u);
    std::shared_ptr<InvoiceTemplateElement> total;
    for (const auto& element : m_template->elements())
        if (element->text() == QStringLiteral("<#Total Cost#>"))
            total = element;
    ASSERT_TRUE(total);
    // Tells whether the frame holds at least one pixel darker than middle grey. Both edges are
    // included, so the frame must lie inside the image.
    auto inked = [](const QImage& image, const QRect& frame) {
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    // Rendered at 612 × 792 pixels, one per point, so the element's frame can be used as pixel
    // coordinates unscaled.
    const QImage rendered = m_pane->cachedPDFDocument()->document()->render(0, QSize(612, 792));
    EXPECT_TRUE(inked(rendered, total->frame().toRect()));
    EXPECT_FALSE(inked(rendered, QRect(0, 0, 40, 40))); // the margin stays blank

    InvoiceView live;
    live.setPageSize(QSizeF(612, 792));
    // The same scale as the rendering above, so the same frame applies to the grabbed view.
    live.resize(612, 792);
    live.setInvoice(m_invoice);
    const QImage grabbed = live.grab().toImage();
    EXPECT_TRUE(inked(grabbed, total->frame().toRect()));
}

TEST_F(InvoicePagesTest, LineItemsElementRelaysOutOnlyForItsGeometry)
{
    addItems(30);
    show();
    const auto element = m_template->jobItemsElement();
    const auto metrics = m_pane->pageViews().front()->metrics();
    const size_t pages = m_pane->pageViews().size();
    write([&] { element->setFontSize(14); });
    MainQueue::drain();
    // The same metrics object as before means that a new font size caused no new layout.
    EXPECT_EQ(m_pane->pageViews().front()->metrics(), metrics);
    // Half the height holds fewer lines to a page, so the 30 items need more pages.
    write([&] { element->setH(element->h() / 2); });
    MainQueue::drain();
    EXPECT_GT(m_pane->pageViews().size(), pages);
}

// Stands in for the invoice detail: issues the invoice and regenerates the pane's PDF.
class RecordingDetail : public InvoiceDetailHost {
public:
    RecordingDetail(InvoiceViewController& pane, db::Database& database) : m_pane(pane), m_database(database) {}
    void finalizeInvoice() override
    {
        // Noted before anything is changed. The method opens no write of its own and relies on the
        // caller's.
        writeWasOpen = m_database.isInWriteTransaction();
        ++calls;
        m_pane.invoice()->finalize();
        m_pane.regeneratePDF();
    }
    int calls = 0;
    bool writeWasOpen = false;

private:
    InvoiceViewController& m_pane;
    db::Database& m_database;
};

TEST_F(InvoicePagesTest, FinalizeButtonStopsTheTimerThenFinalizesInOneWrite)
{
    addItems(2);
    show();
    RecordingDetail detail(*m_pane, *m_db);
    m_pane->setInvoiceDetailController(&detail);
    int stops = 0;
    auto observation = NotificationCenter::defaultCenter().observe(QStringLiteral("stopTimerNotification"), nullptr,
                                                                   nullptr, [&](const Notification&) { ++stops; });
    // Counts commits, to show that issuing the invoice and storing its PDF go into one write.
    int commits = 0;
    auto token = m_db->observe([&] { ++commits; });
    m_pane->finalizeInvoiceButton()->click();
    MainQueue::drain();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(detail.calls, 1);
    EXPECT_TRUE(detail.writeWasOpen);
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(m_invoice->finalized());
    EXPECT_TRUE(m_pane->cachedPDFDocument());
    EXPECT_EQ(m_pane->statusTextField()->text(), kStatusWaitingForPayment);

    // Already finalized: an empty write, nothing else.
    m_pane->finalizeInvoice();
    MainQueue::drain();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(detail.calls, 1);

    // Marked paid, the status says so at once while the stored pages stay as they are.
    const auto* stored = m_pane->cachedPDFDocument().get();
    write([&] { m_invoice->setPaid(true); });
    MainQueue::drain();
    EXPECT_EQ(m_pane->statusTextField()->text(), kStatusPaidInFull);
    EXPECT_EQ(m_pane->cachedPDFDocument().get(), stored);
    EXPECT_FALSE(m_pane->shareButton()->isHidden());
}

// Gives the tests of single views the same fixture under a suite name of their own.
class InvoiceViewTest : public InvoicePagesTest {};

TEST_F(InvoiceViewTest, ThumbnailNoticesFollowModifiedItemsOnTheNextTurn)
{
    auto invoiceTemplate = m_template;
    // Without a background picture a change of the paper size causes no notice, which the second
    // half relies on.
    write([&] { invoiceTemplate->setBackgroundImage(nullptr); });
    int notices = 0;
    auto observation = NotificationCenter::defaultCenter().observe(
        kInvoiceThumbnailNeedsUpdating, nullptr, nullptr, [&](const Notification&) { ++notices; });
    InvoiceView view;
    view.setTemplate(invoiceTemplate);
    // The view starts observing the template only on the next turn, so the changes must come after
    // this drain.
    MainQueue::drain();
    write([&] {
        for (int i = 0; i < 3; ++i)
            invoiceTemplate->elements().at(i)->setX(invoiceTemplate->elements().at(i)->x() + 1);
    });
    MainQueue::drain();
    // One notice for each modified element, even though all three changed in one write.
    EXPECT_EQ(notices, 3);
    notices = 0;
    write([&] { invoiceTemplate->setPaperSizeWidth(9); }); // no background picture
    MainQueue::drain();
    EXPECT_EQ(notices, 0);

    // A view gone before its deferred set-up observes nothing.
    {
        InvoiceView gone;
        // Destroyed before the queue runs, so its pending set-up finds no view. Had it still begun
        // to observe, the change below would give two notices.
        gone.setTemplate(invoiceTemplate);
    }
    MainQueue::drain();
    write([&] { invoiceTemplate->elements().at(0)->setX(3); });
    MainQueue::drain();
    EXPECT_EQ(notices, 1); // the first view's alone
}

// Page views rebuilt by each refresh share the one observation of their template, a change still
// reaches every page, and the observation ends a turn after its last view.
TEST_F(InvoiceViewTest, RefreshesShareOneObservationOfTheTemplate)
{
    write([&] { m_template->setBackgroundImage(nullptr); });
    m_pane->setInvoice(m_invoice);
    m_pane->invoiceDidChange();
    MainQueue::drain();
    // Each refresh makes new page views; a leftover observation from one of the twenty rounds
    // would raise the count above one.
    for (int i = 0; i < 20; ++i) {
        m_pane->refresh();
        MainQueue::drain();
    }
    EXPECT_EQ(TemplateObservation::observedCount(), 1u);
    int notices = 0;
    auto observation = NotificationCenter::defaultCenter().observe(
        kInvoiceThumbnailNeedsUpdating, nullptr, nullptr, [&](const Notification&) { ++notices; });
    write([&] { m_template->elements().at(0)->setX(m_template->elements().at(0)->x() + 1); });
    MainQueue::drain();
    // One change gives a notice from each page view, although they share a single observation.
    EXPECT_EQ(notices, static_cast<int>(m_pane->pageViews().size()));
    m_pane.reset();
    // The drain is needed because the observation outlives the last view by one turn.
    MainQueue::drain();
    EXPECT_EQ(TemplateObservation::observedCount(), 0u);
}

TEST_F(InvoiceViewTest, DeletionsEmptyTheView)
{
    InvoiceView view;
    view.setInvoice(m_invoice);
    MainQueue::drain();
    // The view was given only the invoice and takes the template from it, as linked in SetUp.
    EXPECT_EQ(view.invoiceTemplate(), m_template);
    std::shared_ptr<InvoiceTemplate> user;
    write([&] { user = InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db); });
    InvoiceView canvas;
    canvas.setTemplate(user);
    MainQueue::drain();
    // A view given a user template directly can be edited and accepts drops; both must end when
    // that template is deleted.
    EXPECT_TRUE(canvas.editing());
    EXPECT_TRUE(canvas.acceptDrops());
    write([&] {
        // Both deletions share one write, so each view has to deal with its own loss from the same
        // commit.
        user->deleteWithElements(*m_db);
        m_db->remove(m_invoice);
    });
    MainQueue::drain();
    EXPECT_EQ(canvas.invoiceTemplate(), nullptr);
    EXPECT_FALSE(canvas.editing());
    EXPECT_FALSE(canvas.acceptDrops());
    EXPECT_EQ(view.invoice(), nullptr);
}

TEST(InvoiceViewGeometry, BackgroundPlacement)
{
    const QSizeF page(612, 792);
    const QSizeF picture(100, 100);
    // Mode 0 centres the picture at its own size: (612 − 100) / 2 = 256 and (792 − 100) / 2 = 346.
    EXPECT_EQ(InvoiceView::backgroundImageRect(0, page, picture), QRectF(256, 346, 100, 100));
    // Mode 1 scales it to fit inside the page: 612 square, with (792 − 612) / 2 = 90 left above
    // and below.
    EXPECT_EQ(InvoiceView::backgroundImageRect(1, page, picture), QRectF(0, 90, 612, 612));
    // Mode 2 scales it to cover the page: 792 square, so (792 − 612) / 2 = 90 hangs over on each
    // side.
    EXPECT_EQ(InvoiceView::backgroundImageRect(2, page, picture), QRectF(-90, 0, 792, 792));
    // Mode 3 stretches it to the page and gives up its proportions. The unlisted mode 7 is placed
    // like mode 2.
    EXPECT_EQ(InvoiceView::backgroundImageRect(3, page, picture), QRectF(0, 0, 612, 792));
    EXPECT_EQ(InvoiceView::backgroundImageRect(7, page, picture), QRectF(-90, 0, 792, 792));
}

TEST(InvoiceViewGeometry, ShapesAndTheirDrawingFrames)
{
    // Stands alone without a database, so its values can be set outside a write.
    InvoiceTemplateElement element;
    element.setType(InvoiceElementType::shape);
    element.setFrame(QRectF(0, 0, 12, 40));
    element.setSubType(InvoiceTemplateElement::roundedRectangleSubType);
    element.setRadius(10);
    // The corner radius is clamped to half the narrower side: 6.
    const QPainterPath rounded = ElementDrawing::shapePath(element, 0);
    EXPECT_FALSE(rounded.contains(QPointF(1.5, 1.5)));
    EXPECT_TRUE(rounded.contains(QPointF(2.5, 2.5)));
    // A negative radius counts as none: the corner is square, so even a point 0.2 from both edges
    // is inside.
    element.setRadius(-3);
    EXPECT_TRUE(ElementDrawing::shapePath(element, 0).contains(QPointF(0.2, 0.2)));
    for (int64_t subType : {0, 1, 4, 6}) {
        element.setSubType(subType);
        EXPECT_EQ(ElementDrawing::shapePath(element, 0).boundingRect(), QRectF(0, 0, 12, 40));
    }
    element.setSubType(0);
    // A negative inset moves each edge outwards by half a point, adding 1 to both width and
    // height.
    EXPECT_EQ(ElementDrawing::shapePath(element, -0.5).boundingRect(), QRectF(-0.5, -0.5, 13, 41));

    // A 4 × 40 shape outlined 5 points wide draws 2 wide and is tested on its frame grown by 1.
    element.setFrame(QRectF(10, 10, 4, 40));
    element.setLineWidth(5);
    EXPECT_EQ(element.effectiveLineWidth(), 2);
    EXPECT_EQ(ElementDrawing::drawingFrame(element), QRectF(9, 9, 6, 42));
    // A width of 3 is also above the limit of 2 for this shape, so the frame is the same as with
    // 5.
    element.setLineWidth(3);
    EXPECT_EQ(ElementDrawing::drawingFrame(element), QRectF(9, 9, 6, 42));
    // Without an outline the frame is not grown at all.
    element.setLineWidth(0);
    EXPECT_EQ(ElementDrawing::drawingFrame(element), QRectF(10, 10, 4, 40));
}

} // namespace
} // namespace tessary::test
