// Opening the create-invoice sheet for a generated client and creating its invoice, each beside
// the model work it rests on, and resident memory over switches of the invoice detail.
#include "controls/Alert.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "invoicing/CreateInvoiceViewController.h"
#include "invoicing/InvoiceDetailViewController.h"
#include "invoicing/TimingItemPreviewBar.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/InvoiceBuilder.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "model/RangeTotals.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ResidentMemory.h"
#include "support/RawSqlite.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

QString g_template;
int g_copy = 0;

class FirstAccount : public CurrentAccountProvider {
public:
    std::shared_ptr<Account> currentAccount() const override
    {
        const auto accounts = db::Database::defaultDatabase().allObjects(Account::schema());
        return accounts.empty() ? nullptr : std::static_pointer_cast<Account>(accounts.front());
    }
};

// A fresh copy of the generated file as the default database.
void openFreshCopy()
{
    db::Database::closeDefaultDatabase();
    const QString path = scratchFolder() + QStringLiteral("/copy-%1.sqlite").arg(++g_copy);
    QFile::copy(g_template, path);
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
}

std::shared_ptr<Client> firstClient()
{
    // The generated client with the most jobs, not the account's starting one.
    std::shared_ptr<Client> busiest;
    for (const auto& object : db::Database::defaultDatabase().allObjects(Client::schema())) {
        auto client = std::static_pointer_cast<Client>(object);
        if (!busiest || client->jobs().count() > busiest->jobs().count())
            busiest = client;
    }
    return busiest;
}

std::vector<std::shared_ptr<Job>> jobsOf(const Client& client)
{
    std::vector<std::shared_ptr<Job>> jobs;
    for (const auto& job : client.jobs())
        jobs.push_back(job);
    return jobs;
}

void openSheet(benchmark::State& state)
{
    openFreshCopy();
    const auto client = firstClient();
    InterfaceState::setInvoiceCreationInclusionRule(*client, InvoiceCreationInclusionRule::partialTimingItems);
    QImage image(600, 24, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CreateInvoiceViewController sheet;
        sheet.configure(client);
        sheet.rebuildTemplatePopup();
        QPainter painter(&image);
        sheet.timingItemPreviewBar()->drawContents(painter, QRectF(0, 0, 600, 24), false);
        painter.end();
        recordSeconds("opening the sheet", secondsSince(start));
    }
}

void totalsAndRectangles(benchmark::State& state)
{
    const auto client = firstClient();
    const auto jobs = jobsOf(*client);
    int timingItems = 0;
    for (const auto& job : jobs)
        for (const auto& section : job->sections())
            for (const auto& item : section->jobItems())
                timingItems += static_cast<int>(item->timingItems().count());
    QImage image(600, 24, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RangeTotals sum;
        for (const auto& job : jobs)
            sum += totals(*job, Date::distantPast(), Date::distantFuture(), InvoiceCreationInclusionRule::partialTimingItems);
        QPainter painter(&image);
        for (int i = 0; i < timingItems; ++i)
            painter.fillRect(QRectF(i % 596, 0, 4, 24), QColor(0, 120, 255, 200));
        painter.end();
        benchmark::DoNotOptimize(sum.count);
        recordSeconds("totals and rectangles", secondsSince(start));
    }
}

void createThroughSheet(benchmark::State& state)
{
    Alert::setResponderForTesting([](Alert& alert) { return alert.buttons().front(); });
    for (auto _ : state) {
        state.PauseTiming();
        openFreshCopy();
        const auto client = firstClient();
        InterfaceState::setInvoicedJobItemsBehavior(*client, 0);
        InterfaceState::setInvoiceCreationInclusionRule(*client, InvoiceCreationInclusionRule::jobItemsTouchingRange);
        auto sheet = std::make_unique<CreateInvoiceViewController>();
        sheet->configure(client);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        sheet->okayButtonAction();
        recordSeconds("creating through the sheet", secondsSince(start));
        state.PauseTiming();
        sheet.reset();
        MainQueue::drain();
        state.ResumeTiming();
    }
    Alert::setResponderForTesting({});
}

void createThroughBuilder(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        openFreshCopy();
        auto& database = db::Database::defaultDatabase();
        const auto client = firstClient();
        const auto jobs = jobsOf(*client);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        database.write([&] {
            const InvoiceBuilder builder(Date::distantPast(), Date::distantFuture(),
                                         InvoiceCreationInclusionRule::jobItemsTouchingRange,
                                         InvoicedJobItemsBehavior::deleteInvoicedJobItems, database);
            auto folder = Job::createFolder(*client, false, database, static_cast<int>(client->jobs().count()));
            auto invoiceJob = builder.makeInvoiceJob(*jobs.front(), *folder, 0);
            for (size_t i = 1; i < jobs.size(); ++i)
                for (const auto& section : jobs[i]->sections())
                    builder.makeInvoiceCopy(*section, *invoiceJob, static_cast<int>(invoiceJob->sections().count()));
            invoiceJob->invoice()->finalize();
        });
        recordSeconds("the builder in one write", secondsSince(start));
    }
}

void detailSwitches()
{
    openFreshCopy();
    const auto client = firstClient();
    const auto a = client->jobs().at(0)->invoice();
    const auto b = client->jobs().at(1)->invoice();
    InvoiceDetailViewController detail;
    detail.resize(1000, 800);
    const ResidentMemory memory = residentMemoryOverSteps(200, [&](int i) {
        detail.setInvoice(i % 2 ? b : a);
        MainQueue::drain();
    });
    std::printf("invoice detail, 200 switches: resident %.1f MB after ten, %.1f MB after 200, growth %.1f MB "
                "(allowed 2.0 MB)\n",
                memory.afterTenSteps, memory.afterLastStep, memory.growth());
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    Shape shape = Shape::fromEnvironment();
    shape.clients = 2;
    g_template = scratchFolder() + QStringLiteral("/invoicing.sqlite");
    generateDatabase(g_template, shape);
    static FirstAccount provider;
    CurrentAccountProvider::setShared(&provider);
    openFreshCopy();

    benchmark::RegisterBenchmark("opening the sheet", openSheet)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("totals and rectangles", totalsAndRectangles)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("creating through the sheet", createThroughSheet)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("the builder in one write", createThroughBuilder)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("opening the sheet", "totals and rectangles", 1.5);
    printComparison("creating through the sheet", "the builder in one write", 1.2);
    detailSwitches();
    CurrentAccountProvider::setShared(nullptr);
    db::Database::closeDefaultDatabase();
    return 0;
}
