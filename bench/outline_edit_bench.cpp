// Structural edits in the job-items outline, offscreen at 1200 x 800, on the large job (10
// sections x 100 items x 5 timing items): 100 job items dropped on another section, drop to
// repaint, beside the same list moves committed with no view; one job item trashed and undone in
// the large and in a 10-item job; a 100-item section duplicated with timing data beside the
// model's duplicate alone; and Move To with Copy To for 20 clients x 30 jobs beside a plain QMenu
// tree of the same titles.
#include "app/AppDelegate.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobOutlineView.h"
#include "jobitems/OutlineDeletion.h"
#include "jobitems/OutlineDragAndDrop.h"
#include "jobitems/OutlineDuplication.h"
#include "jobitems/OutlineMenus.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include "platform/UndoManager.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include "support/ShownJobs.h"
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Times outline commands together with the repaint that follows, and the building of menus, beside
// floors that do like work without the outline. The bodies fetch their job by title from the one
// default database, and what drops and duplicates change there stays for the bodies after them,
// while trash and undo takes its change back. Registration order and iteration counts therefore
// decide what a later body finds. Results meet in main through these strings, which recordSeconds
// and printComparison share.
const char* const kDrop = "100 job items dropped, to repaint";
const char* const kDropFloor = "the same list moves, no view";
const char* const kTrashLarge = "trash and undo, large job";
const char* const kTrashSmall = "trash and undo, 10-item job";
const char* const kDuplicate = "100-item section duplicated";
const char* const kDuplicateFloor = "the model's duplicate alone";
const char* const kMenus = "Move To and Copy To built";
const char* const kMenusFloor = "plain QMenu tree";

struct Outline {
    Outline()
    {
        // Installed before the controller is built, which is why the controller is a pointer made
        // in this body and not a plain member: the benchmark's own undo manager is then in place
        // from the start, and trashAndUndo can call it directly.
        delegate.setUndoManagerForTesting(&undo);
        controller = std::make_unique<JobItemsViewController>();
        controller->resize(1200, 800);
        controller->show();
        QCoreApplication::processEvents();
    }
    void show(const std::shared_ptr<Job>& job)
    {
        controller->setJob(job);
        MainQueue::drain();
        controller->outlineView()->viewport()->repaint();
    }
    // Members are destroyed in reverse, so the controller goes first, while the undo manager and
    // the delegate still exist.
    AppDelegate delegate;
    UndoManager undo;
    std::unique_ptr<JobItemsViewController> controller;
};

// Names the rows by kind and id in list order and holds no model objects.
OutlineDragPayload itemsOf(const JobItemSection& section)
{
    OutlineDragPayload payload;
    for (const auto& item : section.jobItems())
        payload.rows.push_back({OutlineDragPayload::Kind::JobItem, item->id()});
    return payload;
}

void drop(benchmark::State& state)
{
    Outline outline;
    auto job = jobTitled(QStringLiteral("Large Job"));
    outline.show(job);
    JobOutlineModel& model = *outline.controller->model();
    int from = 1, to = 2;
    for (auto _ : state) {
        auto source = job->sections().at(from);
        auto target = job->sections().at(to);
        // Built before the clock starts, since collecting the rows belongs to the drag and not to
        // the drop.
        const auto payload = itemsOf(*source);
        const auto start = std::chrono::steady_clock::now();
        // In Qt's drop convention a row of -1 means on the item itself, not between two of its
        // children.
        const OutlineDragAndDrop::Target place{model.firstIndexOf(target->id()), -1};
        outline.controller->dragAndDrop()->acceptDrop(payload, false, place);
        outline.controller->outlineView()->viewport()->repaint();
        recordSeconds(kDrop, secondsSince(start));
        // The next pass starts from the section that now holds the rows; without the swap it would
        // take them from the one just emptied.
        std::swap(from, to);
        MainQueue::drain();
    }
}

void dropFloor(benchmark::State& state)
{
    auto job = jobTitled(QStringLiteral("Large Job"));
    auto& database = db::Database::defaultDatabase();
    int from = 1, to = 2;
    for (auto _ : state) {
        auto source = job->sections().at(from);
        auto target = job->sections().at(to);
        const auto start = std::chrono::steady_clock::now();
        // One write around all the moves gives them a single commit. A write for each item would
        // slow the floor and flatter the outline.
        database.write([&] {
            // i is not advanced because removeAt shifts the next item into its place; the loop
            // ends when the source is empty. Inserting at 0 turns the order round: a, b, c moved
            // to a list holding x give c, b, a, x.
            for (int i = 0; i < source->jobItems().count();) {
                auto item = source->jobItems().at(i);
                source->jobItems().removeAt(i);
                target->jobItems().insert(0, item);
                // The move between lists is followed by the item's own link, so that both name the
                // same section.
                item->setLink(JobItem::F::section, target->self());
            }
        });
        recordSeconds(kDropFloor, secondsSince(start));
        std::swap(from, to);
        MainQueue::drain();
    }
}

void trashAndUndo(benchmark::State& state, QString title, const char* name)
{
    Outline outline;
    // Short enough that both jobs fill it: the repaint then shows as many rows for either job,
    // and the comparison measures how the command grows with the job alone.
    outline.controller->resize(1200, 300);
    auto job = jobTitled(title);
    outline.show(job);
    for (auto _ : state) {
        // In the large job the last section is one the drops leave alone, as they use 1 and 2. In
        // a job of one section the index is 0.
        auto item = job->sections().at(job->sections().count() - 1)->jobItems().at(0);
        const auto start = std::chrono::steady_clock::now();
        outline.controller->deletion().trashJobItem(item);
        // Undo puts the item back, so each pass starts from the same job. Without it the 10-item
        // job would be empty after 10 of its 20 passes.
        outline.undo.undo();
        outline.controller->outlineView()->viewport()->repaint();
        recordSeconds(name, secondsSince(start));
        MainQueue::drain();
    }
}

void duplicate(benchmark::State& state)
{
    Outline outline;
    auto job = jobTitled(QStringLiteral("Large Job"));
    outline.show(job);
    for (auto _ : state) {
        auto section = job->sections().at(1);
        const auto start = std::chrono::steady_clock::now();
        // Nothing takes the copy back, so each pass leaves the job larger for the next; the count
        // of three set in main bounds that growth.
        outline.controller->duplication().duplicateSection(*section, true);
        outline.controller->outlineView()->viewport()->repaint();
        recordSeconds(kDuplicate, secondsSince(start));
        MainQueue::drain();
    }
}

void duplicateFloor(benchmark::State& state)
{
    auto job = jobTitled(QStringLiteral("Large Job"));
    auto& database = db::Database::defaultDatabase();
    for (auto _ : state) {
        auto section = job->sections().at(1);
        const auto start = std::chrono::steady_clock::now();
        // The copy is created and then filled within one write, so it is committed together with
        // its contents.
        database.write([&] {
            auto copy = JobItemSection::create(*job, database, 2);
            section->duplicate(*copy, database, true);
        });
        recordSeconds(kDuplicateFloor, secondsSince(start));
        MainQueue::drain();
    }
}

void menus(benchmark::State& state)
{
    Outline outline;
    auto job = jobTitled(QStringLiteral("Large Job"));
    outline.show(job);
    JobOutlineView& view = *outline.controller->outlineView();
    const QModelIndex row = outline.controller->model()->firstIndexOf(job->sections().at(0)->jobItems().at(0)->id());
    // The right-click that names the row, with the menu itself left closed.
    QMenu* menu = view.contextMenu();
    // visualRect is in viewport coordinates, hence the event goes to the viewport and the global
    // point is mapped from there. The row has to be laid out, since a hidden one has an empty
    // rectangle and the click would miss it.
    const QPointF point = view.visualRect(row).center();
    QMouseEvent press(QEvent::MouseButtonPress, point, view.viewport()->mapToGlobal(point), Qt::RightButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(view.viewport(), &press);
    menu->hide();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Only the rebuild is timed; the outline and the click are set up once for all passes.
        outline.controller->menus()->rebuildMoveToMenus();
        recordSeconds(kMenus, secondsSince(start));
    }
}

void menusFloor(benchmark::State& state)
{
    auto job = jobTitled(QStringLiteral("Large Job"));
    auto profile = job->client()->profile();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // One round for each of the two menus: 20 clients x 30 jobs make about 600 actions a round
        // and 1,200 a pass.
        for (int copy = 0; copy < 2; ++copy) {
            // Lives on the stack, so each round also frees its tree, and that counts in the time.
            QMenu root;
            for (const auto& client : profile->clients()) {
                // setMenu does not take ownership, so root as the parent is what deletes the
                // submenu.
                QMenu* jobs = new QMenu(&root);
                for (const auto& other : client->jobs())
                    if (other != job)
                        jobs->addAction(other->title())->setData(other->id());
                root.addAction(client->name())->setMenu(jobs);
            }
        }
        recordSeconds(kMenusFloor, secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    Shape shape;
    shape.clients = 20;
    shape.jobsPerClient = 30;
    shape.itemsPerJob = 10;
    shape.timingItemsPerItem = 1;
    shape.sectionsPerJob = 1;
    shape.largeJob = true;
    std::printf("generating 20 clients x 30 jobs of 10 items, and the large job\n");
    openDatabaseWithLargeAndSmallJob(QStringLiteral("outline_edit.sqlite"), shape);

    // Four passes, an even number, end with the rows back in section 1, where the floor starts and
    // which the duplicates copy later. An odd number would leave that section empty for them.
    benchmark::RegisterBenchmark("drop", drop)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drop floor", dropFloor)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("trash and undo, large", trashAndUndo, QStringLiteral("Large Job"), kTrashLarge)
        ->Iterations(20)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("trash and undo, small", trashAndUndo, QStringLiteral("Small Job"), kTrashSmall)
        ->Iterations(20)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("duplicate", duplicate)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("duplicate floor", duplicateFloor)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("menus", menus)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("menus floor", menusFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kDrop, kDropFloor, 3);
    printComparison(kTrashLarge, kTrashSmall, 1.5);
    printComparison(kDuplicate, kDuplicateFloor, 2);
    printComparison(kMenus, kMenusFloor, 2);
    // The outlines and model objects were locals of the bodies and are gone by now, so the
    // database closes after its users.
    db::Database::closeDefaultDatabase();
    return 0;
}
