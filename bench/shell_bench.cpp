// The main window's strip refreshing a job of 1,000 items beside the model's totals it shows, its
// once-a-second tick for that job beside the tick for a job of 10 items (each timing its first
// timed item, on sums kept since the items last changed), and opening the account menu for 200 profiles beside filling a plain item model with the same rows.
#include "app/AccountMenuController.h"
#include "app/AppKeys.h"
#include "app/JobStripSums.h"
#include "app/StatusLines.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QLayout>
#include <QStandardItemModel>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

constexpr int kRefreshesPerRun = 100;
constexpr int kTicksPerRun = 1000;
// Global so that the captureless lambdas in main can reach the jobs; main releases both before it
// closes the database.
std::shared_ptr<Job> g_job;
std::shared_ptr<Job> g_smallJob;

// Times the job's first timed item, as the timer would, and ticks the strip through a stretch.
void stripTicks(benchmark::State& state, const std::shared_ptr<Job>& job, const std::string& name)
{
    // Only the first section is searched, which is enough because generateStripJob puts its timed
    // items there. Items without timing items are passed over; if none has one, the timer's
    // current item stays as it was.
    for (const auto& item : job->sections().at(0)->jobItems())
        if (!item->timingItems().isEmpty()) {
            TimerInfo::shared().setCurrentTimingItemID(item->timingItems().at(0)->id());
            break;
        }
    // Worked out once, before the timing, so a tick pays only for what forJob does with finished
    // sums.
    const JobStripSums sums = JobStripSums::of(*job);
    // Runs on across the timed runs: the first covers seconds 1 to 1,000, the second 1,001 to
    // 2,000, and twenty runs reach 20,000. No tick repeats an offset that an earlier one has
    // shown.
    int second = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kTicksPerRun; ++i) {
            TimerInfo::shared().setCurrentTimeSecondsOffset(++second);
            benchmark::DoNotOptimize(StatusLines::forJob(job, sums));
        }
        recordSeconds(name, secondsSince(start));
    }
    // TimerInfo is shared by the whole program, so the timed item and the offset are put back
    // here; otherwise the next benchmark would start with this job still being timed.
    TimerInfo::shared().setCurrentTimingItemID(std::nullopt);
    TimerInfo::shared().setCurrentTimeSecondsOffset(0);
}

// Uses the forJob that takes no sums, unlike stripTicks, so whatever it needs from the job is
// obtained within the timed stretch.
void stripRefresh(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRefreshesPerRun; ++i)
            benchmark::DoNotOptimize(StatusLines::forJob(g_job));
        recordSeconds("100 strip refreshes of a 1,000-item job", secondsSince(start));
    }
}

// The floor for stripRefresh: the same job and the same number of rounds, asking the model for two
// totals and building no strip lines.
void modelTotals(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRefreshesPerRun; ++i) {
            benchmark::DoNotOptimize(g_job->roundedDuration());
            benchmark::DoNotOptimize(g_job->subtotal(0.0));
        }
        recordSeconds("100 roundedDuration + subtotal of that job", secondsSince(start));
    }
}

void menuOpening(benchmark::State& state)
{
    // Built, sized and shown once before the loop, so each run times a reload of an open menu and
    // not the making of the widget.
    AccountMenuController menu;
    menu.resize(AccountMenuController::menuWidth, 600);
    menu.show();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        menu.reloadProfiles();
        // Qt would otherwise put the layout off to a posted event, which would run after the clock
        // has been read.
        menu.layout()->activate();
        recordSeconds("account menu for 200 profiles", secondsSince(start));
    }
}

void plainModelFill(benchmark::State& state)
{
    // Depends on main having stored the generated account's id under selectedAccountID before the
    // benchmarks run.
    const auto account = AccountMenuController::currentAccount();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Made anew in each run, so every fill starts from an empty model. It is destroyed after
        // the time is recorded, so clearing it away isn't counted.
        QStandardItemModel model;
        // Reading the profiles from the account is part of the floor. With 200 of them the model
        // ends up with 4 + 200 + 1 = 205 rows.
        const auto profiles = account->profiles().toVector();
        for (const QString& title : {QStringLiteral("current"), QStringLiteral("group"), QStringLiteral("settings"),
                                     QStringLiteral("header")})
            model.appendRow(new QStandardItem(title));
        for (const auto& profile : profiles)
            model.appendRow(new QStandardItem(profile->name()));
        model.appendRow(new QStandardItem(QStringLiteral("create")));
        benchmark::DoNotOptimize(model.rowCount());
        recordSeconds("QStandardItemModel fill of the same rows", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Called for its effect: it points TESSARY_DATA_DIR at the temporary folder before the
    // application object and the user defaults come into use.
    scratchFolder();
    const BenchmarkProgram<QApplication> program(argc, argv);
    // Has to precede the generators, which write through the default database.
    db::Database::setDefaultConfiguration(ModelSchema::configuration(scratchFolder() + QStringLiteral("/shell.sqlite"), 1));
    // The three generators work on the first account, which this first call creates in the new
    // file. The two jobs each get a client of their own under that account's first profile.
    const QString jobID = generateStripJob(1000);
    const QString smallJobID = generateStripJob(10);
    const QString accountID = generateProfiles(200);
    // Stored before the menu benchmarks run, since they work on the account selected here.
    UserDefaults::standard().setString(QString(AppKeys::selectedAccountID), accountID);
    g_job = db::Database::defaultDatabase().object<Job>(jobID);
    g_smallJob = db::Database::defaultDatabase().object<Job>(smallJobID);
    std::printf("job of %d items, account of %d profiles\n", g_job->sections().at(0)->jobItems().count(),
                Account::objectWithID(accountID)->profiles().count());

    benchmark::RegisterBenchmark("strip refresh", stripRefresh)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("model totals", modelTotals)->Iterations(20)->Unit(benchmark::kMillisecond);
    // The job is read from the global when the benchmark runs, so the lambda needs no capture.
    benchmark::RegisterBenchmark("strip ticks, 1,000 items", [](benchmark::State& state) {
        stripTicks(state, g_job, "1,000 strip ticks of a 1,000-item job");
    })->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("strip ticks, 10 items", [](benchmark::State& state) {
        stripTicks(state, g_smallJob, "1,000 strip ticks of a 10-item job");
    })->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("account menu opening", menuOpening)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain model fill", plainModelFill)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison("100 strip refreshes of a 1,000-item job", "100 roundedDuration + subtotal of that job", 1.5);
    printComparison("1,000 strip ticks of a 1,000-item job", "1,000 strip ticks of a 10-item job", 1.2);
    printComparison("account menu for 200 profiles", "QStandardItemModel fill of the same rows", 3.0);
    // Lets go of the model objects while their database is still open; as globals they would
    // otherwise live until the program's exit.
    g_job.reset();
    g_smallJob.reset();
    db::Database::closeDefaultDatabase();
    return 0;
}
