// The idle check beside empty turns of the main queue, and a badge change (drawing the tile and
// setting the window icon) beside drawing the same icon and badge into an image.
#include "app/DockTileController.h"
#include "app/IdleTimeCheck.h"
#include "model/Preferences.h"
#include "platform/IdleTimeSource.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// The labels passed to recordSeconds and printComparison spell this count out as "1,000", so a new
// value here needs new labels in both benchmarks and in main.
constexpr int kPerRun = 1000;

void idleChecks(benchmark::State& state)
{
    FakeIdleTimeSource source;
    // The supplier returns an empty pointer, so what is timed is the check with no job timing item
    // to hand.
    IdleTimeCheck check(source, [] { return std::shared_ptr<JobTimingItem>(); });
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Ten steps make one cycle: i = 0 to 8 set 0.5 to 8.5 idle seconds, and i = 9 sets 0.0.
        for (int i = 0; i < kPerRun; ++i) {
            // A return every tenth check, so both branches run.
            source.setSeconds(i % 10 == 9 ? 0.0 : double(i % 10) + 0.5);
            check.checkIdleTime();
        }
        recordSeconds("1,000 idle checks", secondsSince(start));
    }
}

void emptyTurns(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPerRun; ++i)
            MainQueue::async([] {});
        // The drain stays inside the timed span, so the figure covers running the queued blocks as
        // well as queuing them.
        MainQueue::drain();
        recordSeconds("1,000 empty main-queue turns", secondsSince(start));
    }
}

void badgeChanges(benchmark::State& state)
{
    DockTileController controller;
    controller.setUpDockTile();
    bool hidden = false;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The flag flips before each call, so no call repeats the value before it. It starts
        // false, the first call passes true, and after 100 flips it is false again for the next
        // iteration.
        for (int i = 0; i < 100; ++i)
            controller.setDockBadgeHidden(hidden = !hidden);
        recordSeconds("100 badge changes", secondsSince(start));
    }
}

void plainDrawing(benchmark::State& state)
{
    DockTileController controller;
    // The presenter is removed before set-up, since the tile serves here just to supply the icon
    // and the badge size.
    controller.tile().setPresenter(nullptr);
    controller.setUpDockTile();
    const QImage& icon = controller.tile().icon();
    QImage badge(controller.tile().badgeSize(), QImage::Format_ARGB32_Premultiplied);
    badge.fill(Qt::red);
    QImage canvas(icon.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 100; ++i) {
            canvas.fill(Qt::transparent);
            // The painter lives for one pass, so it has finished with the canvas before the next
            // pass clears it.
            QPainter painter(&canvas);
            painter.drawImage(0, 0, icon);
            painter.drawImage(0, 0, badge);
        }
        recordSeconds("100 drawings of icon and badge into an image", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    scratchFolder();
    const BenchmarkProgram<QApplication> program(argc, argv);
    Preferences::registerDefaultPreferences();

    benchmark::RegisterBenchmark("idle checks", idleChecks)->Iterations(50)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("empty turns", emptyTurns)->Iterations(50)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("badge changes", badgeChanges)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("plain drawing", plainDrawing)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    // The two names must match the strings given to recordSeconds, and the benchmarks must have
    // run first.
    printComparison("1,000 idle checks", "1,000 empty main-queue turns", 2.0);
    printComparison("100 badge changes", "100 drawings of icon and badge into an image", 1.5);
    return 0;
}
