// Job and client totals over the generated account, and a deep copy of a large job, each beside
// plain SQLite doing the same work on the same file.
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/Uuid.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

QString g_path;
constexpr int kCopiedItems = 1000;
constexpr int kTimingItemsPerCopiedItem = 3;

void jobAndClientTotals(benchmark::State& state)
{
    auto& database = db::Database::defaultDatabase();
    const auto clients = database.allObjects(Client::schema());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Decimal all;
        for (const auto& object : clients) {
            auto client = std::static_pointer_cast<Client>(object);
            Decimal clientTotal;
            for (int j = 0; j < client->jobs().count(); ++j)
                clientTotal += client->jobs().at(j)->total();
            all += clientTotal;
        }
        benchmark::DoNotOptimize(all);
        recordSeconds("job and client totals", secondsSince(start));
    }
}

void sqlAggregate(benchmark::State& state)
{
    RawSqlite raw(g_path);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Per job item the summed time of its timing items, grouped up to the job's total.
        benchmark::DoNotOptimize(raw.scalar(
            "SELECT sum(amount) FROM (SELECT s.owner AS job, sum(t.duration) / 3600.0 * 85.5 AS amount "
            "FROM \"Job.sections\" s JOIN \"JobItemSection.jobItems\" i ON i.owner = s.target "
            "JOIN \"JobItem.timingItems\" l ON l.owner = i.target JOIN JobTimingItem t ON t.id = l.target "
            "GROUP BY s.owner)"));
        recordSeconds("SQL aggregate", secondsSince(start));
    }
}

std::shared_ptr<Job> makeLargeJob(db::Database& database)
{
    auto client = std::static_pointer_cast<Client>(database.allObjects(Client::schema()).front());
    std::shared_ptr<Job> job;
    database.write([&] {
        job = Job::create(*client, false, database, 0);
        auto section = JobItemSection::create(*job, database, 0);
        for (int i = 0; i < kCopiedItems; ++i) {
            auto item = JobItem::create(*section, database, i);
            for (int t = 0; t < kTimingItemsPerCopiedItem; ++t) {
                auto timing = JobTimingItem::create(*item, t, database);
                timing->setStartDate(Date(1'700'000'000 + 3600.0 * (i * kTimingItemsPerCopiedItem + t)));
                timing->setDuration(1800);
            }
        }
    });
    return job;
}

void deepCopy(benchmark::State& state)
{
    auto& database = db::Database::defaultDatabase();
    auto job = makeLargeJob(database);
    auto client = job->client();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        database.write([&] { benchmark::DoNotOptimize(job->copy(*client, false, database)); });
        recordSeconds("deep copy of a 1,000-item job", secondsSince(start));
    }
}

void rawInserts(benchmark::State& state)
{
    const QString copy = g_path + QStringLiteral("-raw");
    QFile::remove(copy);
    QFile::copy(g_path, copy);
    RawSqlite raw(copy);
    // The rows of the deep copy, each as wide as its table: the job with its invoice and stored
    // document records, its section, the items and their timing items, and every list row.
    FullRowInsert job(raw, "Job"), invoice(raw, "Invoice"), pdf(raw, "StoredPDF"), section(raw, "JobItemSection"),
        item(raw, "JobItem"), timing(raw, "JobTimingItem");
    FullRowInsert sections(raw, "Job.sections"), items(raw, "JobItemSection.jobItems"),
        timings(raw, "JobItem.timingItems"), clientJobs(raw, "Client.jobs");
    int round = 0;
    std::string error;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN");
        ++round;
        // Keys shaped as the copy's are, random UUIDs: where they land in the key indexes is
        // part of the cost of the same rows.
        auto id = [] { return newUuidString().toStdString(); };
        bool ok = job.insert(id(), &error) && invoice.insert(id(), &error) && pdf.insert(id(), &error)
                  && section.insert(id(), &error) && clientJobs.insert(id(), &error) && sections.insert(id(), &error);
        for (int i = 0; ok && i < kCopiedItems; ++i) {
            ok = item.insert(id(), &error) && items.insert(id(), &error);
            for (int t = 0; ok && t < kTimingItemsPerCopiedItem; ++t)
                ok = timing.insert(id(), &error) && timings.insert(id(), &error);
        }
        if (!ok) {
            state.SkipWithError(error.c_str());
            return;
        }
        raw.exec("COMMIT");
        recordSeconds("raw inserts of the same rows", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_path = generateScratchDatabase();
    db::Database::setDefaultConfiguration(ModelSchema::configuration(g_path, 1));

    benchmark::RegisterBenchmark("job and client totals", jobAndClientTotals)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQL aggregate", sqlAggregate)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("deep copy", deepCopy)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw inserts", rawInserts)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("job and client totals", "SQL aggregate", 1);
    printComparison("deep copy of a 1,000-item job", "raw inserts of the same rows", 3);
    db::Database::closeDefaultDatabase();
    benchmark::Shutdown();
    return 0;
}
