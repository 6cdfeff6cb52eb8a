// Building a 20-page invoice PDF from its page views against drawing the same strings in one
// plain writer pass; and the memory of a shown invoice refreshed again and again.
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceView.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicerender/PlaceholderReplacement.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ResidentMemory.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

std::shared_ptr<Invoice> g_invoice;
std::shared_ptr<Invoice> g_smallInvoice;
std::unique_ptr<InvoiceViewController> g_pane;
int g_pages = 0;

struct PlacedText {
    QFont font;
    QPointF at;
    QString text;
};
std::vector<std::vector<PlacedText>> g_pageTexts;

std::shared_ptr<Invoice> invoiceWith(const InvoiceJobShape& shape)
{
    auto invoice = Job::objectWithID(generateInvoiceJob(shape))->invoice();
    auto account = invoice->job()->client()->profile()->account();
    db::Database::defaultDatabase().write([&] { invoice->setInvoiceTemplate(account->defaultInvoiceTemplates().at(0)); });
    return invoice;
}

// Every string the pages show, where the page drawing puts it.
void collectTexts()
{
    auto invoiceTemplate = g_invoice->invoiceTemplate();
    auto element = invoiceTemplate->jobItemsElement();
    const auto views = g_pane->pageViews();
    for (InvoiceView* view : views) {
        std::vector<PlacedText> texts;
        for (const auto& item : invoiceTemplate->elements())
            if (item->type() == InvoiceElementType::text && item->isVisible(view->pageNumber(), view->totalPages()))
                texts.push_back({item->font(), item->frame().topLeft(),
                                 replacedPlainText(item->text(), *g_invoice, view->pageNumber(), view->totalPages())});
        const auto metrics = view->metrics();
        double y = static_cast<double>(element->y() + (view->pageNumber() < 2 ? element->headerHeight() : 0));
        for (const auto& line : metrics->items) {
            const double x = static_cast<double>(element->x());
            texts.push_back({element->font(), {x, y}, line->description});
            double column = x + static_cast<double>(metrics->descriptionWidth) + 10;
            for (const auto& [width, text] : {std::pair{metrics->dateWidth, line->date}, {metrics->startDateWidth, line->startDate},
                                              {metrics->hoursWidth, line->hours}, {metrics->costWidth, line->cost}}) {
                if (width <= 0)
                    continue;
                texts.push_back({element->font(), {column, y}, text});
                column += static_cast<double>(width) + 10;
            }
            y += static_cast<double>(line->height);
        }
        g_pageTexts.push_back(std::move(texts));
    }
}

void prepare()
{
    const QString path = scratchFolder() + QStringLiteral("/invoicepdf.sqlite");
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    g_invoice = invoiceWith({5, 43});
    g_smallInvoice = invoiceWith({1, 30});
    g_pane = std::make_unique<InvoiceViewController>();
    g_pane->setInvoice(g_invoice);
    g_pane->invoiceDidChange();
    MainQueue::drain();
    g_pages = static_cast<int>(g_pane->pageViews().size());
    collectTexts();
    // Both sides run warm: fonts resolved and the writer's code paged in.
    g_pane->buildPDFDocument(false);
}

void buildPDF(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto pdf = g_pane->buildPDFDocument(false);
        recordSeconds("PDF of the invoice, layout included", secondsSince(start));
        state.counters["pages"] = pdf ? pdf->pageCount() : 0;
    }
    state.counters["pages/s"] = benchmark::Counter(static_cast<double>(g_pages) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void plainPass(benchmark::State& state)
{
    const QSizeF paper = g_invoice->invoiceTemplate()->paperSize();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setResolution(72);
            writer.setPageSize(QPageSize(paper, QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
            QPainter painter(&writer);
            for (size_t page = 0; page < g_pageTexts.size(); ++page) {
                if (page > 0)
                    writer.newPage();
                for (const PlacedText& text : g_pageTexts[page]) {
                    painter.setFont(text.font);
                    painter.drawText(text.at, text.text);
                }
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        recordSeconds("plain writer pass of the same strings", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    prepare();
    std::printf("pages of the invoice: %d\n", g_pages);

    benchmark::RegisterBenchmark("build PDF", buildPDF)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain pass", plainPass)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    // Memory: a shown three-page live invoice refreshed again and again, with no write between.
    InvoiceViewController pane;
    pane.setInvoice(g_smallInvoice);
    pane.invoiceDidChange();
    MainQueue::drain();
    const ResidentMemory memory = residentMemoryOverSteps(2000, [&](int) {
        pane.refresh();
        for (InvoiceView* view : pane.pageViews())
            view->grab();
        MainQueue::drain();
    });
    const double afterTen = memory.afterTenSteps;
    const double afterAll = memory.afterLastStep;
    std::printf("\n");
    printComparison("PDF of the invoice, layout included", "plain writer pass of the same strings", 1.5);
    std::printf("pages of the small invoice: %zu; resident after 10 refreshes %.1f MB, after 2,000 %.1f MB: grew %.2f MB "
                "(at most 2) %s\n",
                pane.pageViews().size(), afterTen, afterAll, afterAll - afterTen,
                afterAll - afterTen <= 2 ? "ok" : "OVER");
    g_pane.reset();
    g_invoice.reset();
    g_smallInvoice.reset();
    db::Database::closeDefaultDatabase();
    return 0;
}
