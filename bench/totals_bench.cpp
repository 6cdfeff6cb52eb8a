// Job and client totals over the generated account, and a deep copy of a large job, each beside
// plain SQLite doing the same work on the same file.
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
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

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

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
    // The same rows as the deep copy: the job, its section, the items and their timing items,
    // each with its place in its owner's list.
    const int rows = 2 + kCopiedItems * (1 + kTimingItemsPerCopiedItem);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(raw.handle(), "INSERT INTO JobTimingItem (id, startDate, duration) VALUES (?, ?, ?)", -1, &insert,
                       nullptr);
    sqlite3_stmt* place = nullptr;
    sqlite3_prepare_v2(raw.handle(), "INSERT INTO \"JobItem.timingItems\" (owner, position, target) VALUES (?, ?, ?)", -1,
                       &place, nullptr);
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN");
        ++round;
        for (int r = 0; r < rows; ++r) {
            const std::string id = "raw-" + std::to_string(round) + "-" + std::to_string(r);
            sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 2, 1'700'000'000 + r);
            sqlite3_bind_double(insert, 3, 1800);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(raw.handle()));
                return;
            }
            sqlite3_reset(insert);
            sqlite3_bind_text(place, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(place, 2, r);
            sqlite3_bind_text(place, 3, id.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(place) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(raw.handle()));
                return;
            }
            sqlite3_reset(place);
        }
        raw.exec("COMMIT");
        recordSeconds("raw inserts of the same rows", secondsSince(start));
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(place);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_path = scratchFolder() + QStringLiteral("/generated.sqlite");
    const Shape shape = Shape::fromEnvironment();
    std::printf("generating %d timing items\n", shape.timingItems());
    generateDatabase(g_path, shape);
    db::Database::setDefaultConfiguration(ModelSchema::configuration(g_path, 1));

    benchmark::RegisterBenchmark("job and client totals", jobAndClientTotals)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SQL aggregate", sqlAggregate)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("deep copy", deepCopy)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw inserts", rawInserts)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("job and client totals", "SQL aggregate", 1);
    printComparison("deep copy of a 1,000-item job", "raw inserts of the same rows", 0);
    db::Database::closeDefaultDatabase();
    benchmark::Shutdown();
    return 0;
}
