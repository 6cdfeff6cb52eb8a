// Opening, loading and committing the object database against plain SQLite on the same file.
#include "model/Client.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <stdexcept>

using namespace tessary;
using namespace tessary::bench;

namespace {

// g_path is the file the object database and the scans open. The raw updates go to g_rawCopy, so
// they never touch the file that fieldChange writes to.
QString g_path;
QString g_rawCopy;

void openAndLoad(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto database = openModelDatabase(g_path);
        // Recorded while the database is still open; tearing down the loaded objects at the end of
        // the round is not counted.
        recordSeconds("open and load", secondsSince(start));
        benchmark::DoNotOptimize(database.get());
    }
}

void rawScan(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The connection is opened inside the timing, since openAndLoad pays for opening the file
        // too.
        RawSqlite raw(g_path);
        benchmark::DoNotOptimize(raw.scanEverything());
        recordSeconds("raw SQLite scan", secondsSince(start));
    }
}

// Opening checks the file's integrity before loading, so the plain connection checks it too.
void rawCheckAndScan(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RawSqlite raw(g_path);
        if (!raw.quickCheck())
            throw std::runtime_error("the generated file fails its integrity check");
        benchmark::DoNotOptimize(raw.scanEverything());
        recordSeconds("raw SQLite check and scan", secondsSince(start));
    }
}

void fieldChange(benchmark::State& state)
{
    auto database = openModelDatabase(g_path);
    auto items = database->allObjects(JobItem::schema());
    // Takes an item from the middle of the list, the counterpart of the row picked in rawCommit.
    // The file must hold at least one.
    auto item = std::static_pointer_cast<JobItem>(items.at(items.size() / 2));
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The counter makes every note new, so each round has a real change to commit.
        database->write([&] { item->setNote(QStringLiteral("note %1").arg(++round)); });
        recordSeconds("one committed field change", secondsSince(start));
    }
}

void rawCommit(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update = nullptr;
    // Picks the middle row in rowid order: with 600 rows the offset is 300. The statement is
    // prepared once, but its subqueries run again at every step.
    if (sqlite3_prepare_v2(raw.handle(), "UPDATE JobItem SET note = ? WHERE rowid = (SELECT rowid FROM JobItem ORDER BY rowid LIMIT 1 OFFSET (SELECT count(*) / 2 FROM JobItem))",
                           -1, &update, nullptr)
        != SQLITE_OK) {
        state.SkipWithError(sqlite3_errmsg(raw.handle()));
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN");
        const std::string note = "note " + std::to_string(++round);
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on the
        // local string.
        sqlite3_bind_text(update, 1, note.c_str(), -1, SQLITE_TRANSIENT);
        // A step that succeeds but changes no row would time an empty commit, so exactly one
        // changed row is required.
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1) {
            state.SkipWithError("the raw update changed no row");
            break;
        }
        // A statement that has been stepped must be reset before it can be bound again in the next
        // round.
        sqlite3_reset(update);
        raw.exec("COMMIT");
        recordSeconds("raw single-row commit", secondsSince(start));
    }
    sqlite3_finalize(update);
}

// Deleting many objects that all link one target: each deletion drops one back-reference.
void deleteHolders(benchmark::State& state)
{
    const int holders = int(state.range(0));
    // Dividing by 1,000 turns 40,000 into "deleting 40k holders of one target", the text main
    // compares by.
    const std::string name = "deleting " + std::to_string(holders / 1000) + "k holders of one target";
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Size and round are both in the file name, so every round builds its holders in a
        // database of its own.
        auto database = openModelDatabase(scratchFolder() + QStringLiteral("/holders-%1-%2.sqlite").arg(holders).arg(++round));
        auto image = std::make_shared<StoredImage>();
        std::vector<std::shared_ptr<Client>> clients;
        database->write([&] {
            database->add(image);
            for (int i = 0; i < holders; ++i) {
                clients.push_back(std::make_shared<Client>());
                // All clients link the same image, which gathers as many back-references as there
                // are clients.
                clients.back()->setClientImage(image);
                database->add(clients.back());
            }
        });
        state.ResumeTiming();
        // The deletions in memory, where each drops its back-reference; SQLite's part of the
        // commit grows with the file's indexes and is measured by the rows above.
        database->beginWrite();
        const auto start = std::chrono::steady_clock::now();
        for (const auto& client : clients)
            database->remove(client);
        recordSeconds(name, secondsSince(start));
        database->commitWrite();
    }
}

// What loading keeps resident, per object and per timing item, beside what the file spends per row.
// Measured before the timed runs, from a heap that has given back what generating the file freed.
void printLoadedMemory()
{
    // Freed memory still held by the heap would be reused by the load without showing as growth,
    // so it goes back to the system first.
    malloc_trim(0);
    const double before = residentMegabytes();
    auto database = openModelDatabase(g_path);
    const double grown = (residentMegabytes() - before) * 1024 * 1024;
    // Read while the database is open, as SQLite releases its memory when the connection closes.
    const double sqliteHeld = double(sqlite3_memory_used());
    size_t objects = 0;
    for (const db::SchemaGetter schema : ModelSchema::classes())
        objects += database->allObjects(schema()).size();
    const size_t timingItems = database->allObjects(JobTimingItem::schema()).size();
    database.reset();
    // Changes not yet moved into the main file sit in the -wal file, so both are added. A missing
    // one counts as zero.
    const double fileBytes = double(QFileInfo(g_path).size() + QFileInfo(g_path + QStringLiteral("-wal")).size());
    const long long rows = RawSqlite(g_path).scanEverything();
    // The whole growth is charged to the timing items, not just their own share. 60,000,000 bytes
    // over 100,000 timing items give 600 and still pass, while over 120,000 objects they are 500
    // each.
    const double perTimingItem = grown / double(timingItems);
    std::printf("resident growth of loading %zu objects (%zu timing items): %.1f MB (SQLite holding %.1f MB), "
                "%.0f bytes per object, %.0f bytes per timing item (target at most 600) %s; the file %.0f bytes "
                "per row (%lld rows)\n",
                objects, timingItems, grown / 1024 / 1024, sqliteHeld / 1024 / 1024, grown / double(objects),
                perTimingItem, perTimingItem <= 600 ? "ok" : "OVER", fileBytes / double(rows), rows);
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QGuiApplication> program(argc, argv);
    g_path = generateScratchDatabase();
    g_rawCopy = scratchFolder() + QStringLiteral("/raw-copy.sqlite");
    // Copied before any benchmark has written, so both sides of the commit comparison start from
    // the same rows.
    RawSqlite::copyDatabase(g_path, g_rawCopy);
    printLoadedMemory();

    benchmark::RegisterBenchmark("open and load", openAndLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw SQLite scan", rawScan)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw SQLite check and scan", rawCheckAndScan)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("one committed field change", fieldChange)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw single-row commit", rawCommit)->Iterations(50)->Unit(benchmark::kMillisecond);
    // Each Arg is a run of its own with three rounds, read in deleteHolders through
    // state.range(0).
    benchmark::RegisterBenchmark("deleting holders", deleteHolders)->Arg(10'000)->Arg(40'000)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("open and load", "raw SQLite scan", 1.3);
    printComparison("open and load", "raw SQLite check and scan", 1.3);
    printComparison("one committed field change", "raw single-row commit", 3);
    // Four times the holders: linear time is a ratio near 4.
    printComparison("deleting 40k holders of one target", "deleting 10k holders of one target", 4.5);
    {
        // Loads the file once more after all the runs; the block closes it again before main
        // returns.
        auto database = openModelDatabase(g_path);
        std::printf("resident memory after loading: %.1f MB (target at most 200 MB)\n", residentMegabytes());
    }
    return 0;
}
