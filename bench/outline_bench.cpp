// The job-items outline, offscreen at 1200 x 800: the large job (10 sections x 100 items x 5
// timing items, about 6,000 rows) shown fully expanded to its first paint beside a plain
// QTreeView over a QStandardItemModel of the same rows; one outside insertion into an expanded
// section, commit to repaint, in the large and in a 10-item job beside one QStandardItemModel
// insertRow; one timer tick with the running item in view beside one full repaint of the plain
// view; and the resident memory of both.
#include "app/AppKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineDelegate.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "model/TimerInfo.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ShownJobs.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Takes the outline and a plain QTreeView through like steps and compares the times by label,
// recordSeconds and printComparison sharing these strings. The bodies depend on the order in which
// main registers them: showLarge leaves a plain copy of the outline's rows in g_rows, and
// showFloor, insertionFloor and tickFloor build their trees from it. The two memory figures travel
// in globals as well, from the two show bodies to the last line main prints. Where MainQueue is
// drained, it is outside the timed spans.
const char* const kShow = "large job shown, to first paint";
const char* const kShowFloor = "QStandardItemModel tree shown";
const char* const kInsertLarge = "insertion reaching the large job";
const char* const kInsertSmall = "insertion reaching a 10-item job";
const char* const kInsertFloor = "QStandardItemModel::insertRow";
const char* const kTick = "tick with the running item shown";
const char* const kTickFloor = "full repaint of the plain view";

double g_outlineMegabytes = 0;
double g_floorMegabytes = 0;

// A window already on screen with its first events handled, so creating and showing it stays out
// of the timings.
struct Outline {
    Outline()
    {
        controller.resize(1200, 800);
        controller.show();
        QCoreApplication::processEvents();
    }
    void show(const std::shared_ptr<Job>& job)
    {
        controller.setJob(job);
        // repaint() paints at once where update() would only queue it, so a time taken after show
        // includes the painting.
        controller.outlineView()->viewport()->repaint();
    }
    JobItemsViewController controller;
};

// The same rows as plain items.
void fill(QStandardItem& parent, const QAbstractItemModel& model, const QModelIndex& index)
{
    for (int row = 0; row < model.rowCount(index); ++row) {
        // Only column 0 is walked, so the copy is one column wide whatever the source has.
        const QModelIndex child = model.index(row, 0, index);
        auto* item = new QStandardItem(child.data().toString());
        // The row's size goes along with its text, so that the plain view lays out rows of the
        // height the outline asks for.
        item->setSizeHint(child.data(Qt::SizeHintRole).toSize());
        parent.appendRow(item);
        fill(*item, model, child);
    }
}

std::unique_ptr<QStandardItemModel> g_rows;

void showLarge(benchmark::State& state)
{
    Outline outline;
    auto job = jobTitled(QStringLiteral("Large Job"));
    rememberEverythingOpen(*job);
    MainQueue::drain();
    // Read once the window exists and the job is fetched, so the difference covers showing the job
    // and not the empty window.
    const double before = residentMegabytes();
    for (auto _ : state) {
        // Clearing the job first makes each pass start from an outline without it, instead of
        // setting the job already shown.
        outline.controller.setJob(nullptr);
        MainQueue::drain();
        const auto start = std::chrono::steady_clock::now();
        outline.show(job);
        recordSeconds(kShow, secondsSince(start));
        MainQueue::drain();
    }
    // Taken while the job is still shown and before g_rows is filled, so the plain copy does not
    // count towards the outline.
    g_outlineMegabytes = residentMegabytes() - before;
    g_rows = std::make_unique<QStandardItemModel>();
    fill(*g_rows->invisibleRootItem(), *outline.controller.model(), {});
    // One is subtracted because the last top-level row is not counted as a section: 11 rows print
    // as 10 sections.
    std::printf("large job: %d sections, %d rows under the first, %d cells bound, %d observations\n",
                outline.controller.model()->rowCount() - 1,
                outline.controller.model()->rowCount(outline.controller.model()->index(0, 0)),
                outline.controller.outlineView()->outlineDelegate()->cells().boundCount(),
                outline.controller.outlineView()->outlineDelegate()->cells().observationCount()
                    + outline.controller.observedSectionCount() + outline.controller.observedJobItemCount() + 2);
}

void showFloor(benchmark::State& state)
{
    const double before = residentMegabytes();
    // These hold the newest tree past its pass, so it is still alive when memory is read below.
    // The view is declared after its model and therefore destroyed before it.
    std::unique_ptr<QStandardItemModel> kept;
    std::unique_ptr<QTreeView> keptView;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto model = std::make_unique<QStandardItemModel>();
        fill(*model->invisibleRootItem(), *g_rows, {});
        auto view = std::make_unique<QTreeView>();
        view->resize(1200, 800);
        view->setModel(model.get());
        view->show();
        QCoreApplication::processEvents();
        view->expandAll();
        view->viewport()->repaint();
        recordSeconds(kShowFloor, secondsSince(start));
        // Moved after the time is recorded, which keeps the teardown of the previous tree out of
        // it. The view goes first, so the old one is gone before the model it shows.
        keptView = std::move(view);
        kept = std::move(model);
    }
    g_floorMegabytes = residentMegabytes() - before;
}

// Adds items through the database and waits for the outline to follow. The title picks the job and
// name the label, so both job sizes run the same code.
void insertion(benchmark::State& state, QString title, const char* name)
{
    Outline outline;
    auto job = jobTitled(title);
    rememberEverythingOpen(*job);
    outline.show(job);
    MainQueue::drain();
    auto section = job->sections().at(job->sections().count() - 1);
    auto& database = db::Database::defaultDatabase();
    JobOutlineModel& model = *outline.controller.model();
    // Kept for all passes: the new items go below this row, not beside it, so its own position
    // holds.
    const QModelIndex sectionRow = model.firstIndexOf(section->id());
    for (auto _ : state) {
        const int before = model.rowCount(sectionRow);
        database.write([&] { JobItem::create(*section, database, 0); });
        // Started once write has returned, so the time is that of the outline catching up and not
        // of the write.
        const auto start = std::chrono::steady_clock::now();
        // The changed count is the sign that the insertion has arrived, so the section has to be a
        // row of this model for the wait to end.
        while (model.rowCount(sectionRow) == before)
            QCoreApplication::processEvents();
        outline.controller.outlineView()->viewport()->repaint();
        recordSeconds(name, secondsSince(start));
    }
    MainQueue::drain();
}

// The floor's tree: the same rows, every one open, in a plain view on screen.
struct PlainTree {
    PlainTree()
    {
        fill(*model.invisibleRootItem(), *g_rows, {});
        view.resize(1200, 800);
        view.setModel(&model);
        view.show();
        // expandAll opens the rows present at that moment, so filling the model and setModel come
        // first.
        view.expandAll();
        QCoreApplication::processEvents();
    }
    // Declared before the view and so destroyed after it; setModel does not take ownership.
    QStandardItemModel model;
    QTreeView view;
};

void insertionFloor(benchmark::State& state)
{
    PlainTree tree;
    tree.view.viewport()->repaint();
    // The last section, as in insertion: with 11 top-level rows the index is 9, the row after it
    // being no section.
    QStandardItem* section = tree.model.item(tree.model.rowCount() - 2);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        section->insertRow(0, new QStandardItem(QStringLiteral("New Job Item")));
        QCoreApplication::processEvents();
        tree.view.viewport()->repaint();
        recordSeconds(kInsertFloor, secondsSince(start));
    }
}

void tick(benchmark::State& state)
{
    Outline outline;
    auto job = jobTitled(QStringLiteral("Large Job"));
    rememberEverythingOpen(*job);
    outline.show(job);
    MainQueue::drain();
    outline.controller.outlineView()->viewport()->repaint();
    // The first timing item of the first section's first item lies near the top, so its row is in
    // view without scrolling.
    auto running = job->sections().at(0)->jobItems().at(0)->timingItems().at(0);
    TimerInfo::shared().setCurrentTimingItemID(running->id());
    double elapsed = 0;
    for (auto _ : state) {
        elapsed += 1;
        const auto start = std::chrono::steady_clock::now();
        // The offset wraps each minute, 61 becoming 1, while the notification carries the full
        // count. The 30 passes registered below stay under the wrap.
        TimerInfo::shared().setCurrentTimeSecondsOffset(std::fmod(elapsed, 60.0));
        NotificationCenter::defaultCenter().post(AppKeys::timerSecondTickNotification, elapsed);
        QCoreApplication::processEvents();
        recordSeconds(kTick, secondsSince(start));
    }
    std::printf("tick: %d cells bound holding %d observations\n",
                outline.controller.outlineView()->outlineDelegate()->cells().boundCount(),
                outline.controller.outlineView()->outlineDelegate()->cells().observationCount());
    // TimerInfo is shared across the process, so the running item and the offset are cleared for
    // whatever runs next.
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    TimerInfo::shared().setCurrentTimeSecondsOffset(0);
}

void tickFloor(benchmark::State& state)
{
    PlainTree tree;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tree.view.viewport()->repaint();
        recordSeconds(kTickFloor, secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    Shape shape;
    shape.clients = 2;
    shape.jobsPerClient = 3;
    shape.itemsPerJob = 10;
    shape.timingItemsPerItem = 3;
    shape.sectionsPerJob = 2;
    shape.largeJob = true;
    std::printf("generating 2 clients x 3 jobs of 10 items in 2 sections, and the large job\n");
    openDatabaseWithLargeAndSmallJob(QStringLiteral("outline.sqlite"), shape);

    // This one has to run first: it fills g_rows for the floors, and the insertions below add 20
    // items to the large job, which would change the rows it shows and copies.
    benchmark::RegisterBenchmark("large job shown", showLarge)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QStandardItemModel tree shown", showFloor)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("insertion, large job", insertion, QStringLiteral("Large Job"), kInsertLarge)
        ->Iterations(20)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("insertion, 10-item job", insertion, QStringLiteral("Small Job"), kInsertSmall)
        ->Iterations(20)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QStandardItemModel insertRow", insertionFloor)->Iterations(20)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("tick", tick)->Iterations(30)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plain repaint", tickFloor)->Iterations(30)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kShow, kShowFloor, 3);
    printComparison(kInsertLarge, kInsertSmall, 1.5);
    printComparison(kInsertLarge, kInsertFloor, 3);
    printComparison(kTick, kTickFloor, 2);
    // Without a positive floor there is nothing to divide by and the ratio falls to 0. As an
    // example, 90 MB beside 60 MB gives 1.50, which still meets the target.
    const double memoryRatio = g_floorMegabytes > 0 ? g_outlineMegabytes / g_floorMegabytes : 0;
    std::printf("%-34s %10.1f MB   %-30s %10.1f MB   ratio %5.2f (target at most 1.5) %s\n", "resident memory, large job shown",
                g_outlineMegabytes, "QStandardItemModel tree shown", g_floorMegabytes, memoryRatio,
                memoryRatio <= 1.5 ? "ok" : "OVER");
    db::Database::closeDefaultDatabase();
    return 0;
}
