// Opening, loading and committing the object database against plain SQLite on the same file.
#include "model/Client.h"
#include "model/JobItem.h"
#include "model/StoredImage.h"
#include "support/BenchmarkProgram.h"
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
QString g_rawCopy;

void openAndLoad(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto database = openModelDatabase(g_path);
        recordSeconds("open and load", secondsSince(start));
        benchmark::DoNotOptimize(database.get());
    }
}

void rawScan(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        RawSqlite raw(g_path);
        benchmark::DoNotOptimize(raw.scanEverything());
        recordSeconds("raw SQLite scan", secondsSince(start));
    }
}

void fieldChange(benchmark::State& state)
{
    auto database = openModelDatabase(g_path);
    auto items = database->allObjects(JobItem::schema());
    auto item = std::static_pointer_cast<JobItem>(items.at(items.size() / 2));
    int round = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        database->write([&] { item->setNote(QStringLiteral("note %1").arg(++round)); });
        recordSeconds("one committed field change", secondsSince(start));
    }
}

void rawCommit(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update = nullptr;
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
        sqlite3_bind_text(update, 1, note.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1) {
            state.SkipWithError("the raw update changed no row");
            break;
        }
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
    const std::string name = "deleting " + std::to_string(holders / 1000) + "k holders of one target";
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = openModelDatabase(scratchFolder() + QStringLiteral("/holders-%1-%2.sqlite").arg(holders).arg(++round));
        auto image = std::make_shared<StoredImage>();
        std::vector<std::shared_ptr<Client>> clients;
        database->write([&] {
            database->add(image);
            for (int i = 0; i < holders; ++i) {
                clients.push_back(std::make_shared<Client>());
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

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QGuiApplication> program(argc, argv);
    g_path = generateScratchDatabase();
    g_rawCopy = scratchFolder() + QStringLiteral("/raw-copy.sqlite");
    RawSqlite::copyDatabase(g_path, g_rawCopy);

    benchmark::RegisterBenchmark("open and load", openAndLoad)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw SQLite scan", rawScan)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("one committed field change", fieldChange)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw single-row commit", rawCommit)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("deleting holders", deleteHolders)->Arg(10'000)->Arg(40'000)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("open and load", "raw SQLite scan", 2);
    printComparison("one committed field change", "raw single-row commit", 3);
    // Four times the holders: linear time is a ratio near 4.
    printComparison("deleting 40k holders of one target", "deleting 10k holders of one target", 4.5);
    {
        auto database = openModelDatabase(g_path);
        std::printf("resident memory after loading: %.1f MB (target at most 200 MB)\n", residentMegabytes());
    }
    return 0;
}
