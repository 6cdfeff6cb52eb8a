// Launching on the generated database, the job-membership repair and the job-item refresh,
// each beside the plain work on the same file in the same run.
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "platform/UserDefaults.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// The generated file, the build number and the stored schema version all use this number, so a
// launch on g_path has no version step to migrate.
constexpr uint64_t currentVersion = 420;
QString g_path;       // the generated file at the current version
QString g_oldPath;    // the same data recorded as written at 418

// A delegate on the file, as a launch makes it.
std::unique_ptr<AppDelegate> makeDelegate(const QString& path)
{
    auto delegate = std::make_unique<AppDelegate>();
    delegate->setBuildNumberText(QString::number(currentVersion));
    delegate->setDatabasePath(path);
    return delegate;
}

// A delegate configured for the file with its database open, as after a launch's first opening.
std::unique_ptr<AppDelegate> openedDelegate(const QString& path)
{
    // Written on every call, before the database is configured, so a run doesn't depend on what an
    // earlier one left in the defaults.
    UserDefaults::standard().setInteger(QString(AppKeys::schemaVersion), currentVersion);
    auto delegate = makeDelegate(path);
    delegate->configureDatabase();
    // The result is dropped; the call is there to open the file now, so that the opening stays out
    // of what the caller times.
    db::Database::defaultDatabase();
    return delegate;
}

void launchSteps(benchmark::State& state)
{
    for (auto _ : state) {
        // The defaults and the delegate are prepared before the clock starts. The opening of the
        // file falls within the timed steps, because the database was closed at the end of the run
        // before.
        UserDefaults::standard().setInteger(QString(AppKeys::schemaVersion), currentVersion);
        auto delegate = makeDelegate(g_path);
        const auto start = std::chrono::steady_clock::now();
        delegate->configureDatabase();
        delegate->applicationWillFinishLaunching();
        delegate->applicationDidFinishLaunching();
        recordSeconds("launch steps without a window", secondsSince(start));
        // The delegate goes first, then the database it worked on. Closing makes the next run open
        // the file again instead of finding it open.
        delegate.reset();
        db::Database::closeDefaultDatabase();
    }
}

void plainOpen(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The handle lives to the end of the loop body, so closing the file comes after the time
        // is recorded, and each run opens it afresh.
        auto database = openModelDatabase(g_path, currentVersion);
        recordSeconds("Database::open of the same file", secondsSince(start));
        benchmark::DoNotOptimize(database.get());
    }
}

void repair(benchmark::State& state)
{
    // One open database serves all runs. The second and third therefore walk lists that the first
    // has already been over, which makes them checks more than repairs.
    auto delegate = openedDelegate(g_path);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        delegate->repairJobMembership();
        recordSeconds("job-membership repair", secondsSince(start));
    }
    delegate.reset();
    db::Database::closeDefaultDatabase();
}

// Reads every job and every job list in one transaction, as the repair walks them.
void rawJobLists(benchmark::State& state)
{
    // The connection is opened once, outside the timing; preparing the four statements is timed in
    // every run.
    RawSqlite raw(g_path);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A single transaction spares SQLite taking and dropping its read lock for each of the
        // four statements.
        raw.exec("BEGIN");
        long long rows = 0;
        for (const char* sql : {"SELECT id, client, parentJobFolder FROM Job", "SELECT owner, position, target FROM \"Client.jobs\"",
                                "SELECT owner, position, target FROM \"Client.archivedJobs\"",
                                "SELECT owner, position, target FROM \"Job.subJobs\""}) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(raw.handle(), sql, -1, &statement, nullptr);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // Column 0 is the id or the owner and column 2 the parent folder or the target.
                // Fetching them as text makes SQLite hand over the values instead of merely
                // stepping past the rows.
                benchmark::DoNotOptimize(sqlite3_column_text(statement, 0));
                benchmark::DoNotOptimize(sqlite3_column_text(statement, 2));
                ++rows;
            }
            sqlite3_finalize(statement);
        }
        raw.exec("COMMIT");
        recordSeconds("raw read of the job lists", secondsSince(start));
        benchmark::DoNotOptimize(rows);
    }
}

void refresh(benchmark::State& state)
{
    for (auto _ : state) {
        // Pausing affects only the benchmark library's own clock. The figure given to
        // recordSeconds comes from the start taken further down, after the file has been prepared
        // and opened.
        state.PauseTiming();
        // QFile::copy doesn't overwrite an existing file, so the copy left by the previous run has
        // to go first.
        QFile::remove(g_oldPath);
        QFile::copy(g_path, g_oldPath);
        {
            // The block ends this connection before the delegate opens the same file.
            RawSqlite raw(g_oldPath);
            // 418 is below currentVersion, so the opening that follows finds an older file and
            // migrates it. A fresh copy is needed for each run because that migration changes the
            // file.
            raw.exec("UPDATE tessary_metadata SET value = 418 WHERE key = 'schemaVersion'");
            // Stale totals, so that the refresh rewrites every job item, as the floor does.
            raw.exec("UPDATE JobItem SET duration = 0");
        }
        // Opening migrates the file and queues the refresh, which is timed on its own.
        auto delegate = openedDelegate(g_oldPath);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        delegate->refreshAllJobItems();
        recordSeconds("job-item refresh after a migration", secondsSince(start));
        // Both steps are needed before the next run can replace the file: the delegate goes, then
        // the database is closed.
        delegate.reset();
        db::Database::closeDefaultDatabase();
    }
}

// Rewrites every job item's dates and duration from an aggregate of its timing items.
void rawRefresh(benchmark::State& state)
{
    // Works on its own copy, so g_path stays as it is. The one copy serves all runs, and SQLite
    // writes the rows again even where the values are unchanged.
    const QString copy = scratchFolder() + QStringLiteral("/raw-refresh.sqlite");
    QFile::remove(copy);
    QFile::copy(g_path, copy);
    RawSqlite raw(copy);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN");
        // An item without timing items gets NULL dates, but a duration of 0, because total()
        // returns 0.0 over no rows where sum() would return NULL. The outer max has two arguments
        // and so is the plain function, not the aggregate: durations of 1800 and -2000 total -200
        // and are stored as 0.
        raw.exec("UPDATE JobItem SET (startDate, endDate, duration) = (SELECT min(t.startDate), max(t.endDate), "
                 "max(total(t.duration), 0) FROM \"JobItem.timingItems\" l JOIN JobTimingItem t ON t.id = l.target "
                 "WHERE l.owner = JobItem.id)");
        raw.exec("COMMIT");
        recordSeconds("raw aggregate rewrite of job items", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    const QString folder = scratchFolder();
    g_path = folder + QStringLiteral("/Tessary.sqlite");
    g_oldPath = folder + QStringLiteral("/Tessary-418.sqlite");
    const Shape shape = Shape::fromEnvironment();
    std::printf("generating %d timing items\n", shape.timingItems());
    // Leaves no default database open when it returns, so the first benchmark does its own
    // opening.
    generateDatabase(g_path, shape, currentVersion);

    // Nothing regenerates g_path between benchmarks, so a later one works on the file as the
    // earlier ones left it, and the refresh copies it in that state.
    benchmark::RegisterBenchmark("launch steps without a window", launchSteps)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Database::open of the same file", plainOpen)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job-membership repair", repair)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw read of the job lists", rawJobLists)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("job-item refresh after a migration", refresh)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw aggregate rewrite of job items", rawRefresh)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("launch steps without a window", "Database::open of the same file", 1.3);
    printComparison("job-membership repair", "raw read of the job lists", 3);
    printComparison("job-item refresh after a migration", "raw aggregate rewrite of job items", 3);
    return 0;
}
