// Dividing invoice lines into pages against measuring their texts alone: the first division, with
// nothing measured before, against Qt laying out each text once; a division that finds every
// measurement kept against looking them up.
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoicePagination.h"
#include "invoicerender/InvoiceText.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QGuiApplication>
#include <QSet>
#include <QTextLayout>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <optional>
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

// One pagination of every line, as a layout run makes it.
double paginateOnce()
{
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
    return secondsSince(start);
}

// The first pagination after the kept measurements are dropped.
void paginateCold(benchmark::State& state)
{
    for (auto _ : state) {
        InvoiceText::forgetMeasurements();
        recordSeconds("paginate 5,000 lines, cold", paginateOnce());
    }
}

// A pagination that finds every measurement kept by the one before.
void paginateWarm(benchmark::State& state)
{
    paginateOnce();
    for (auto _ : state)
        recordSeconds("paginate 5,000 lines, warm", paginateOnce());
}

// One text the pagination measures: its width, or its height wrapped at a width.
struct Probe {
    QString text;
    QFont font;
    std::optional<double> wrapWidth;
};

// Every text the pagination measures, in its order: the columns' widths, then each description's
// height at the fitted width.
std::vector<Probe> probes()
{
    InvoicePagination fitting = makePagination();
    for (const auto& line : g_lines)
        fitting.measureColumns(line);
    const ColumnWidths fitted = fitting.fitColumns(g_element->w());
    const ShownColumns shown = ShownColumns::of(*g_template);
    const MeasuringStyles styles = MeasuringStyles::of(*g_element);
    std::vector<Probe> result{{g_lines.front().description, styles.bold, std::nullopt}};
    for (const auto& line : g_lines) {
        if (line.type == InvoiceLineType::note)
            continue;
        const QFont& font = styles.forLine(line.type);
        if (shown.singleDate()) {
            result.push_back({line.date, font, std::nullopt});
        } else {
            if (shown.startDate)
                result.push_back({line.startDate, font, std::nullopt});
            if (shown.endDate)
                result.push_back({line.endDate, font, std::nullopt});
        }
        if (shown.hours)
            result.push_back({line.hours, font, std::nullopt});
        if (shown.cost)
            result.push_back({line.cost, font, std::nullopt});
        if (shown.perLineTax)
            result.push_back({line.tax, font, std::nullopt});
    }
    for (const auto& line : g_lines) {
        const double width = static_cast<double>(fitted.description - (line.type == InvoiceLineType::note ? 20 : 0));
        result.push_back({line.description.isEmpty() ? QStringLiteral("A") : line.description,
                          styles.forLine(line.type), width});
    }
    return result;
}

int64_t measureKept(const Probe& probe)
{
    return probe.wrapWidth ? InvoiceText::height(probe.text, probe.font, *probe.wrapWidth)
                           : InvoiceText::width(probe.text, probe.font);
}

// The texts laid out by Qt alone as the invoice's text boxes lay them: unhinted at 72 dpi, design
// metrics, wrapping at words or anywhere; the height to the last line's bottom, or the widest line.
int64_t measurePlainly(const QString& text, const QFont& boundFont, std::optional<double> wrapWidth)
{
    QTextLayout layout(text, boundFont, &InvoiceText::referenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    double bottom = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrapWidth.value_or(1.0e6));
        line.setPosition(QPointF(0, bottom));
        bottom += std::max(0.0, line.ascent() + line.descent() + line.leading());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return static_cast<int64_t>(std::ceil(wrapWidth ? bottom : widest));
}

// The measurements the warm pagination finds kept.
void measureKeptAlone(benchmark::State& state)
{
    const std::vector<Probe> all = probes();
    for (const auto& probe : all)
        measureKept(probe);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (const auto& probe : all)
            sum += measureKept(probe);
        benchmark::DoNotOptimize(sum);
        recordSeconds("measuring the texts alone, warm", secondsSince(start));
    }
}

// Each different text of the cold pagination laid out once by Qt, nothing kept.
void measureOnceCold(benchmark::State& state)
{
    struct Bound {
        QString text;
        QFont font;
        std::optional<double> wrapWidth;
    };
    std::vector<Bound> distinct;
    QSet<QString> seen;
    int64_t expected = 0;
    for (const auto& probe : probes()) {
        const QString key = probe.text + QChar(0) + probe.font.key() + QChar(0)
            + QString::number(probe.wrapWidth.value_or(-1.0));
        if (seen.contains(key))
            continue;
        seen.insert(key);
        distinct.push_back({probe.text, InvoiceText::referenceFont(probe.font), probe.wrapWidth});
        expected += measureKept(probe);
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (const auto& text : distinct)
            sum += measurePlainly(text.text, text.font, text.wrapWidth);
        recordSeconds("measuring each text once, cold", secondsSince(start));
        // A floor that measured something else would compare nothing.
        if (sum != expected)
            state.SkipWithError("the plain measurements differ from the kept ones");
    }
    state.counters["texts"] = static_cast<double>(distinct.size());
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
    const BenchmarkProgram<QGuiApplication> program(argc, argv);
    prepare();

    benchmark::RegisterBenchmark("paginate, cold", paginateCold)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("measure once, cold", measureOnceCold)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("paginate, warm", paginateWarm)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("measure kept, warm", measureKeptAlone)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("whole run", wholeRun)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("paginate 5,000 lines, cold", "measuring each text once, cold", 1.5);
    printComparison("paginate 5,000 lines, warm", "measuring the texts alone, warm", 1.3);
    printComparison("whole layout run of ~2,500 items", "measuring the texts alone, warm", 0);
    std::printf("pages of the whole run: %zu\n", g_pageCount);
    g_invoice.reset();
    g_element.reset();
    g_template.reset();
    db::Database::closeDefaultDatabase();
    return 0;
}
