// Dividing invoice lines into pages against measuring their texts alone.
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoicePagination.h"
#include "invoicerender/InvoiceText.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

constexpr int kLines = 5000;

std::shared_ptr<InvoiceTemplate> g_template;
std::shared_ptr<InvoiceTemplateElement> g_element;
std::shared_ptr<Invoice> g_invoice;
std::vector<InvoiceLineItem> g_lines;
size_t g_pageCount = 0;

// Lines like a long invoice's: items with dates, hours and amounts, a note after every other
// item, a subtotal closing every hundred.
std::vector<InvoiceLineItem> makeLines()
{
    std::vector<InvoiceLineItem> lines;
    InvoiceLineItem header;
    header.type = InvoiceLineType::header;
    header.description = QStringLiteral("Invoice Job");
    header.date = QStringLiteral("Date");
    header.startDate = QStringLiteral("Start Date");
    header.endDate = QStringLiteral("End Date");
    header.hours = QStringLiteral("Hrs / Qty");
    header.cost = QStringLiteral("Amount");
    header.tax = QStringLiteral("Tax");
    lines.push_back(header);
    for (int i = 1; static_cast<int>(lines.size()) < kLines; ++i) {
        InvoiceLineItem line;
        if (i % 100 == 0) {
            line.type = InvoiceLineType::subTotal;
            line.hours = QStringLiteral("%1:30").arg(i);
            line.cost = QStringLiteral("$%1,234.50").arg(i);
        } else if (i % 3 == 0) {
            line.type = InvoiceLineType::note;
            line.description = QStringLiteral("Went through the comments of round %1 and settled them with the client").arg(i);
        } else {
            line.description = QStringLiteral("Design review and changes, round %1").arg(i);
            line.date = line.startDate = QStringLiteral("11/%1/23").arg(i % 28 + 1);
            line.endDate = QStringLiteral("12/%1/23").arg(i % 28 + 1);
            line.hours = QStringLiteral("%1:%2").arg(i % 9).arg(i % 60, 2, 10, QLatin1Char('0'));
            line.cost = QStringLiteral("$%1.50").arg(i * 7 % 1000);
            line.tax = QStringLiteral("$%1.25").arg(i % 90);
        }
        lines.push_back(line);
    }
    return lines;
}

void prepare()
{
    const QString path = scratchFolder() + QStringLiteral("/invoicelayout.sqlite");
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    const QString jobID = generateInvoiceJob({});
    auto job = Job::objectWithID(jobID);
    g_invoice = job->invoice();
    db::Database::defaultDatabase().write([&] { InvoiceLayout::assignDefaultTemplate(*g_invoice); });
    g_template = g_invoice->invoiceTemplate();
    g_element = g_template->jobItemsElement();
    g_lines = makeLines();
}

InvoicePagination makePagination()
{
    return InvoicePagination(MeasuringStyles::of(*g_element), ShownColumns::of(*g_template),
                             PageCapacities::of(g_element->frame().height(), g_element->headerHeight(),
                                                g_element->footerHeight()),
                             g_element->lineSpacing(), {g_lines.front().description});
}

void paginate(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::shared_ptr<InvoiceLineItem>> lines;
        lines.reserve(g_lines.size());
        for (const auto& line : g_lines)
            lines.push_back(std::make_shared<InvoiceLineItem>(line));
        const auto start = std::chrono::steady_clock::now();
        InvoicePagination pagination = makePagination();
        for (const auto& line : lines)
            pagination.measureColumns(*line);
        pagination.fitColumns(g_element->w());
        for (const auto& line : lines)
            pagination.placeLine(line);
        pagination.reserveFooterSpace(g_element->footerHeight());
        benchmark::DoNotOptimize(pagination.finishedPages());
        recordSeconds("paginate 5,000 lines", secondsSince(start));
    }
}

// The same widths and heights, each text measured once, nothing placed.
void measureAlone(benchmark::State& state)
{
    InvoicePagination probe = makePagination();
    for (const auto& line : g_lines)
        probe.measureColumns(line);
    const ColumnWidths fitted = probe.fitColumns(g_element->w());
    const ShownColumns shown = ShownColumns::of(*g_template);
    const MeasuringStyles styles = MeasuringStyles::of(*g_element);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (const auto& line : g_lines) {
            const QFont& font = styles.forLine(line.type);
            if (line.type != InvoiceLineType::note) {
                if (shown.singleDate()) {
                    sum += InvoiceText::width(line.date, font);
                } else {
                    if (shown.startDate)
                        sum += InvoiceText::width(line.startDate, font);
                    if (shown.endDate)
                        sum += InvoiceText::width(line.endDate, font);
                }
                if (shown.hours)
                    sum += InvoiceText::width(line.hours, font);
                if (shown.cost)
                    sum += InvoiceText::width(line.cost, font);
                if (shown.perLineTax)
                    sum += InvoiceText::width(line.tax, font);
            }
            const double width = static_cast<double>(fitted.description - (line.type == InvoiceLineType::note ? 20 : 0));
            sum += InvoiceText::height(line.description.isEmpty() ? QStringLiteral("A") : line.description, font, width);
        }
        benchmark::DoNotOptimize(sum);
        recordSeconds("measuring the texts alone", secondsSince(start));
    }
}

void wholeRun(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const InvoiceLayoutResult result = InvoiceLayout::run(g_invoice);
        recordSeconds("whole layout run of ~2,500 items", secondsSince(start));
        g_pageCount = result.pages.size();
        state.counters["lines"] = static_cast<double>(result.lines.size());
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();

    benchmark::RegisterBenchmark("paginate", paginate)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("measure alone", measureAlone)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("whole run", wholeRun)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("paginate 5,000 lines", "measuring the texts alone", 1.3);
    printComparison("whole layout run of ~2,500 items", "measuring the texts alone", 0);
    std::printf("pages of the whole run: %zu\n", g_pageCount);
    g_invoice.reset();
    g_element.reset();
    g_template.reset();
    db::Database::closeDefaultDatabase();
    benchmark::Shutdown();
    return 0;
}
