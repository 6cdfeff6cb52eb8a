// The panes beside the job-items outline, offscreen on a generated database: one selection
// change (both settings panes built anew and filled, the job-item pane observing) beside building
// the same two panes empty; one note keystroke (write, commit and delivery to another observer)
// beside a raw single-row SQLite commit in the same journal mode; and the resident memory over
// 1,000 selection changes.
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "jobitems/JobItemDetailViewController.h"
#include "jobitems/JobItemSettingsViewController.h"
#include "jobitems/JobItemsScenes.h"
#include "jobitems/JobSettingsViewController.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ResidentMemory.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Recording and printing share these constants, because the comparison in main has to name exactly
// what the benchmarks recorded.
const char* const kSelection = "selection change, panes filled";
const char* const kSelectionFloor = "both panes built empty";
const char* const kKeystroke = "note keystroke to delivery";
const char* const kKeystrokeFloor = "raw single-row commit";

// Set in main before the benchmarks run. The raw commits go to this copy, not to the file the
// default database has open.
QString g_rawCopy;
double g_memoryGrowth = 0;

// Takes the first items in the database's own order, and fewer if it holds fewer. The size is
// compared after a push, so count must be at least 1. Callers use front() or a remainder by the
// size, so the database must hold at least one item.
std::vector<std::shared_ptr<JobItem>> someItems(int count)
{
    std::vector<std::shared_ptr<JobItem>> items;
    for (const auto& object : db::Database::defaultDatabase().allObjects(JobItem::schema())) {
        items.push_back(std::static_pointer_cast<JobItem>(object));
        if (static_cast<int>(items.size()) == count)
            break;
    }
    return items;
}

// Gives each benchmark a shown pane of the same size and selects through the notification centre
// instead of calling the pane directly.
struct DetailPane {
    DetailPane()
    {
        pane.resize(360, 700);
        pane.show();
        // Handles the events of the first showing here, before a benchmark starts its clock.
        QCoreApplication::processEvents();
    }
    void select(const JobItem& item)
    {
        NotificationCenter::defaultCenter().post(AppKeys::selectedTimingItemChangedNotification, item.id());
        // Work queued by the notification runs before select returns, so a caller's time includes
        // it.
        MainQueue::drain();
    }
    JobItemDetailViewController pane;
};

void selection(benchmark::State& state)
{
    DetailPane detail;
    const auto items = someItems(20);
    size_t next = 0;
    for (auto _ : state) {
        // The item is picked before the clock starts. With 20 items in turn, successive selections
        // differ, and 200 iterations visit each item ten times.
        const JobItem& item = *items[next++ % items.size()];
        const auto start = std::chrono::steady_clock::now();
        detail.select(item);
        recordSeconds(kSelection, secondsSince(start));
    }
}

void selectionFloor(benchmark::State& state)
{
    DetailPane detail;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Neither controller is given a job or an item, so the time is that of construction,
        // embedding and the queued work.
        detail.pane.embed(new JobSettingsViewController);
        detail.pane.embed(new JobItemSettingsViewController);
        MainQueue::drain();
        recordSeconds(kSelectionFloor, secondsSince(start));
    }
}

void keystroke(benchmark::State& state)
{
    DetailPane detail;
    auto item = someItems(1).front();
    detail.select(*item);
    // The cast gives null unless the selection above has already put the job-item settings pane in
    // place, so the select must come first.
    auto* pane = qobject_cast<JobItemSettingsViewController*>(detail.pane.currentViewController());
    int delivered = 0;
    // The token must stay in scope for the whole loop, because the loop waits on this observer's
    // count. The drain below lets go of anything already queued before counting begins.
    db::NotificationToken other = item->observe([&](const db::ObjectChange&) { ++delivered; });
    MainQueue::drain();
    for (auto _ : state) {
        // Read before the typing, so a delivery made during the insertion itself also ends the
        // wait.
        const int before = delivered;
        const auto start = std::chrono::steady_clock::now();
        pane->noteTextView()->insertPlainText(QStringLiteral("x"));
        // Turns of the event loop until the delivery, as the running program takes them; a drain's
        // fifty rounds are idle ones the program never runs after a keystroke.
        while (delivered == before)
            QCoreApplication::processEvents();
        recordSeconds(kKeystroke, secondsSince(start));
    }
}

void keystrokeFloor(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update = nullptr;
    // The subquery picks the row with the lowest rowid, so each commit rewrites the same single
    // row.
    sqlite3_prepare_v2(raw.handle(), "UPDATE \"JobItem\" SET \"note\" = ?1 WHERE rowid = (SELECT min(rowid) FROM \"JobItem\")",
                       -1, &update, nullptr);
    std::string note;
    for (auto _ : state) {
        // The note grows by one character an iteration, as the text in the keystroke benchmark
        // does.
        note += 'x';
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN IMMEDIATE");
        // SQLITE_TRANSIENT makes SQLite take its own copy, so the string may grow and move in the
        // next iteration while the statement is still bound.
        sqlite3_bind_text(update, 1, note.c_str(), static_cast<int>(note.size()), SQLITE_TRANSIENT);
        sqlite3_step(update);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(update);
        raw.exec("COMMIT");
        recordSeconds(kKeystrokeFloor, secondsSince(start));
    }
    // Finalized before raw goes out of scope, as a connection should have no open statements when
    // it closes.
    sqlite3_finalize(update);
}

void memory(benchmark::State& state)
{
    DetailPane detail;
    const auto items = someItems(20);
    for (auto _ : state)
        g_memoryGrowth =
            residentMemoryOverSteps(1000, [&](int i) { detail.select(*items[static_cast<size_t>(i) % items.size()]); }).growth();
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    // 5 x 10 x 10 makes 500 job items, well over the 20 the benchmarks ask for, and 2,500 timing
    // items.
    Shape shape;
    shape.clients = 5;
    shape.jobsPerClient = 10;
    shape.itemsPerJob = 10;
    shape.timingItemsPerItem = 5;
    std::printf("generating 5 clients x 10 jobs of 10 items with 5 timing items each\n");
    const QString path = scratchFolder() + QStringLiteral("/detail.sqlite");
    generateDatabase(path, shape);
    g_rawCopy = scratchFolder() + QStringLiteral("/raw.sqlite");
    // Copied once the rows exist and before the default database opens the file, so both
    // benchmarks start from the same content.
    RawSqlite::copyDatabase(path, g_rawCopy);
    // The configuration has to be set before the first defaultDatabase() call, which is made here
    // so that opening the file falls outside the measurements.
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    db::Database::defaultDatabase();
    registerJobItemsScenes(SceneRegistry::shared());

    benchmark::RegisterBenchmark("selection change", selection)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("both panes built empty", selectionFloor)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("note keystroke", keystroke)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("raw single-row commit", keystrokeFloor)->Iterations(200)->Unit(benchmark::kMicrosecond);
    // One iteration is enough, since it makes the 1,000 selections itself.
    benchmark::RegisterBenchmark("1,000 selection changes", memory)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kSelection, kSelectionFloor, 1.5);
    printComparison(kKeystroke, kKeystrokeFloor, 2);
    printResidentGrowth("resident growth, changes 10 to 1000", g_memoryGrowth, 2.0);
    db::Database::closeDefaultDatabase();
    return 0;
}
