/*
 * Issues real invoices and has independent command-line readers judge the resulting PDF files. The
 * fixture fills a job, finalizes the invoice and shows it in a view controller, after which the
 * stored file's path goes to qpdf and the poppler tools. Their text output is then matched against
 * the page views, the template and the layout: page count and paper size, the invoice number and
 * total, the position of the amounts, and ink where the total belongs.
 */
#include "InvoiceFixture.h"
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceView.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicerender/PlaceholderReplacement.h"
#include "model/StoredPDF.h"
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tessary::test {
namespace {

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs a reader of PDF files that is not ours; none when it is not installed.
std::optional<ToolRun> runTool(const QString& name, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return ToolRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

class ExternalPdfCheckTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        // All four tools are looked up here because the tests dereference runTool's result without
        // asking whether it holds a value. The skip also returns from SetUp, so the template is
        // not set and the test body does not run.
        if (QStandardPaths::findExecutable("qpdf").isEmpty() || QStandardPaths::findExecutable("pdfinfo").isEmpty()
            || QStandardPaths::findExecutable("pdftotext").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
            GTEST_SKIP() << "qpdf and poppler-utils are not installed";
        write([&] { m_invoice->setInvoiceTemplate(m_template); });
    }
    // A finalized invoice of fixed amounts $1,001.00, $1,002.00, …, shown, and its PDF file.
    QString issue(int items)
    {
        write([&] {
            auto section = addSection(QStringLiteral("Work"));
            for (int i = 1; i <= items; ++i)
                addFixed(*section, QStringLiteral("Item %1").arg(i), std::to_string(1000 + i));
            m_invoice->finalize();
        });
        // A new controller replaces the one from an earlier call. The main queue is drained before
        // the stored PDF is asked for, so that work queued by showing the invoice has run by then.
        m_pane = std::make_unique<InvoiceViewController>();
        m_pane->setInvoice(m_invoice);
        m_pane->invoiceDidChange();
        MainQueue::drain();
        return *m_invoice->storedInvoicePDF()->fileURL();
    }
    void checkFile(const QString& file, int pages, QSizeF size)
    {
        EXPECT_EQ(runTool("qpdf", {"--check", file})->exitCode, 0);
        // With a page range, pdfinfo prints a line such as "Page 1 size: 612 x 792 pts" for each
        // page, where it would otherwise give a single "Page size" line. The pattern below relies
        // on the numbered form.
        const ToolRun info = *runTool("pdfinfo", {"-f", "1", "-l", QString::number(pages), file});
        EXPECT_EQ(info.exitCode, 0);
        EXPECT_TRUE(info.output.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << info.output.toStdString();
        const QRegularExpression pageSize(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
        int found = 0;
        for (auto match = pageSize.globalMatch(info.output); match.hasNext(); ++found) {
            const auto m = match.next();
            EXPECT_NEAR(m.captured(1).toDouble(), size.width(), 0.5);
            EXPECT_NEAR(m.captured(2).toDouble(), size.height(), 0.5);
        }
        // Without this count the loop would pass silently if the pattern matched nothing.
        EXPECT_EQ(found, pages);
    }

    std::unique_ptr<InvoiceViewController> m_pane;
};

TEST_F(ExternalPdfCheckTest, IssuedFilePassesTheCheckersWithItsPagesNumberTotalAndAmounts)
{
    const QString file = issue(45);
    const int pages = static_cast<int>(m_pane->pageViews().size());
    ASSERT_GE(pages, 3);
    checkFile(file, pages, QSizeF(612, 792));

    const ToolRun text = *runTool("pdftotext", {file, "-"});
    EXPECT_TRUE(text.output.contains(m_invoice->invoiceNumber()));
    EXPECT_TRUE(text.output.contains(replacementText("<#Total Cost#>", *m_invoice, 1, 1)));

    // Every amount on one line ending at the amount column's right edge.
    const auto layout = InvoiceLayout::run(m_invoice);
    ASSERT_FALSE(layout.pages.empty());
    const auto metrics = layout.pages.front();
    auto element = m_template->jobItemsElement();
    // Adds up the columns from the element's left edge, with a gap of 10 after each one that is
    // present; a width of 0 means no column and no gap. With x 50, description 200, hours 60 and
    // cost 80, the edge is 50 + 200 + 10 + 60 + 10 + 80 = 410.
    double costRight = static_cast<double>(element->x() + metrics->descriptionWidth) + 10;
    for (int64_t width : {metrics->dateWidth, metrics->startDateWidth, metrics->endDateWidth, metrics->hoursWidth})
        if (width > 0)
            costRight += static_cast<double>(width) + 10;
    costRight += static_cast<double>(metrics->costWidth);
    const ToolRun boxes = *runTool("pdftotext", {"-bbox", file, "-"});
    // In -bbox output each word carries its own box in points. Group 3 is the right edge and group
    // 5 the last two digits of the whole dollars, so "$1,007.00" gives 07.
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">\\$1,0(\\d\\d)\\.00</word>"));
    int amounts = 0;
    for (auto match = word.globalMatch(boxes.output); match.hasNext();) {
        const auto m = match.next();
        if (m.captured(5).toInt() < 1 || m.captured(5).toInt() > 45)
            continue;
        ++amounts;
        EXPECT_NEAR(m.captured(3).toDouble(), costRight, 0.5) << m.captured(0).toStdString();
    }
    EXPECT_EQ(amounts, 45);
}

TEST_F(ExternalPdfCheckTest, PaperSizesAsTheTemplateSays)
{
    // Width, height, unit code and the expected size in points. For unit 1 the lengths are
    // centimetres: 21 / 2.54 * 72 = 595.28. For unit 0 they are inches: 11 * 72 = 792, which also
    // makes this page wider than tall.
    const std::tuple<float, float, int64_t, QSizeF> cases[] = {{21, 29.7f, 1, {595.28, 841.89}},
                                                               {11, 8.5f, 0, {792, 612}}};
    int round = 0;
    for (const auto& [width, height, unit, points] : cases) {
        write([&] {
            m_template->setPaperSizeWidth(width);
            m_template->setPaperSizeHeight(height);
            m_template->setPaperSizeUnitCode(unit);
            // Un-finalized, as the settings pane does it, so that the next issue builds anew.
            if (round++ > 0) {
                m_invoice->setFinalized(false);
                m_invoice->storedInvoicePDF()->invalidate();
            }
        });
        // Every call adds another section to the same job, so the second round lays out six items.
        // The expected page count is therefore read from the pane and not fixed.
        const QString file = issue(3);
        checkFile(file, static_cast<int>(m_pane->pageViews().size()), points);
    }
}

TEST_F(ExternalPdfCheckTest, RenderedFirstPageHasInkInTheTotalFrame)
{
    const QString file = issue(2);
    ASSERT_EQ(m_pane->pageViews().size(), 1u);
    const QString prefix = QFileInfo(file).absolutePath() + QStringLiteral("/page");
    // At 72 dots per inch one pixel is one point, so the total's frame can be used below as pixel
    // coordinates without scaling. With -singlefile the output is named prefix.png, with no page
    // number added.
    ASSERT_EQ(runTool("pdftoppm", {"-r", "72", "-f", "1", "-l", "1", "-png", "-singlefile", file, prefix})->exitCode, 0);
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    std::shared_ptr<InvoiceTemplateElement> total;
    for (const auto& element : m_template->elements())
        if (element->text() == QStringLiteral("<#Total Cost#>"))
            total = element;
    ASSERT_TRUE(total);
    // True as soon as one pixel in the frame is darker than middle grey. QRect's bottom and right
    // are the last row and column inside it, hence the <= in both loops.
    auto inked = [](const QImage& image, const QRect& frame) {
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            for (int x = frame.left(); x <= frame.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(page, total->frame().toRect()));
    QFile::remove(prefix + QStringLiteral(".png"));
}

} // namespace
} // namespace tessary::test
