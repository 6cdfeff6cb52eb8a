// Painting a placeholder thumbnail beside drawing a cached pixmap of the same size: the
// placeholder is made once per size, so a paint is little more than one pixmap draw.
#include "controls/ThumbnailImageView.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// A single paint is too short to time well, so each recorded time covers this many.
constexpr int kPaintsPerRun = 1000;
const QSize kTileSize(32, 32);

// Paints the tile directly into an image, without paint events, so the widget system adds nothing
// to the time.
void placeholderPaints(benchmark::State& state)
{
    ThumbnailImageView view;
    view.resize(kTileSize);
    view.show();
    // Showing the view and finishing its queued work comes first, so none of it lands in the timed
    // loop.
    QApplication::processEvents();
    MainQueue::drain();
    QImage image(kTileSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPaintsPerRun; ++i) {
            // A new painter for every paint, as in cachedPixmapDraws, so its setup weighs the same
            // on both sides.
            QPainter painter(&image);
            view.tile().paint(painter);
        }
        recordSeconds("1,000 placeholder thumbnail paints", secondsSince(start));
    }
}

void cachedPixmapDraws(benchmark::State& state)
{
    QPixmap pixmap(kTileSize);
    // Half-transparent, so each draw has to blend with the image instead of just copying pixels.
    pixmap.fill(QColor(255, 255, 255, 128));
    QImage image(kTileSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPaintsPerRun; ++i) {
            QPainter painter(&image);
            painter.drawPixmap(0, 0, pixmap);
        }
        recordSeconds("1,000 cached pixmap draws", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    benchmark::RegisterBenchmark("placeholder thumbnail paints", placeholderPaints)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("cached pixmap draws", cachedPixmapDraws)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    // These texts must equal the ones passed to recordSeconds above; the registered names lack the
    // "1,000" and do not serve here.
    printComparison("1,000 placeholder thumbnail paints", "1,000 cached pixmap draws", 1.5);
    return 0;
}
