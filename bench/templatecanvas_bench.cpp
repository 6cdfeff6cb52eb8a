// The template editor's canvas, offscreen, on a generated user template of 200 layout items: a
// move of 100 pointer events from press to release (its commit and repaints) beside drawing the
// same dirty rectangles alone; a corner resize of 100 events, a commit each with the canvas and
// one template tile observing, beside 100 raw commits of the same four fields; 1,000 arrow-key
// nudges beside 1,000 raw commits of the two fields they change.
#include "invoicerender/SelectionOverlay.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/ModelSchema.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include "templateeditor/InvoiceTemplateCollectionViewItem.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateEditorViewController.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Each name is both the benchmark's label and its key in the comparison table, so recording and
// printing must use the same constant.
const char* const kMove = "move of 100 events";
const char* const kMoveFloor = "drawPage of its dirty rects";
const char* const kResize = "corner resize of 100 events";
const char* const kResizeFloor = "100 raw commits of 4 fields";
const char* const kNudge = "1,000 nudges";
const char* const kNudgeFloor = "1,000 raw commits of 2 fields";

// main fills the copy's path, the template and the host before the benchmarks run. g_host only
// borrows the controller, which main's unique_ptr owns.
QString g_rawCopy;
std::shared_ptr<InvoiceTemplate> g_template;
TemplateEditorViewController* g_host = nullptr;
// The rectangles painted during the latest run of move, which moveFloor replays.
std::vector<QRect> g_dirty;

TemplateCanvas& canvas()
{
    return *g_host->invoiceView();
}

// Every queued delivery and the repaints it asks for, turning the event loop only while it has
// something to do: the application takes one wake for them, not the fifty idle rounds of a drain.
void settle()
{
    auto* dispatcher = QAbstractEventDispatcher::instance();
    for (int round = 0;; ++round) {
        if (round == 1000)
            throw std::runtime_error("the event loop never went idle");
        // Changes are delivered before events are processed, so the repaints they request are
        // handled in the same round. processEvents returning false means nothing was left to do;
        // the limit of 1,000 rounds turns endless rescheduling into an error instead of a hang.
        db::Database::defaultDatabase().deliverPendingChanges();
        if (!dispatcher->processEvents(QEventLoop::AllEvents))
            break;
    }
}

// Sends the event straight to the canvas and returns once it is handled. p is in canvas
// coordinates; a move passes NoButton as button, with the held button in buttons.
void mouse(QEvent::Type type, QPointF p, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, p, canvas().mapToGlobal(p), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas(), &event);
}

class PaintLog : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A region of several separate areas is logged one rectangle at a time. Returning false
        // lets the canvas still paint.
        if (event->type() == QEvent::Paint)
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                g_dirty.push_back(rect);
        return false;
    }
};

// A text item in the middle of the grid, selected.
std::shared_ptr<InvoiceTemplateElement> selectedItem()
{
    // Index 100 needs a template of at least 101 elements. Settling afterwards keeps the
    // selection's own repaints out of the timings.
    auto element = g_template->elements().at(100);
    canvas().selectElement(element);
    settle();
    return element;
}

void move(benchmark::State& state)
{
    const auto element = selectedItem();
    PaintLog log;
    // Flipped after each run, so one drag of (70, 40) is followed by one of (-70, -40) and the
    // item does not wander off across the page.
    double direction = 1;
    for (auto _ : state) {
        const QPointF p0 = element->frame().center();
        settle();
        // The log is emptied and the filter installed only after settling, so g_dirty holds just
        // this drag's paints.
        g_dirty.clear();
        canvas().installEventFilter(&log);
        const auto start = std::chrono::steady_clock::now();
        mouse(QEvent::MouseButtonPress, p0, Qt::LeftButton, Qt::LeftButton);
        MainQueue::drain();
        for (int i = 1; i <= 100; ++i) {
            // Step 100 lands at (70, 40), exactly where the button is released. Processing events
            // after each move lets the canvas repaint per step instead of merging the whole drag
            // into one paint.
            mouse(QEvent::MouseMove, p0 + QPointF(direction * i * 0.7, direction * i * 0.4), Qt::NoButton, Qt::LeftButton);
            QApplication::processEvents();
        }
        mouse(QEvent::MouseButtonRelease, p0 + QPointF(direction * 70, direction * 40), Qt::LeftButton, Qt::NoButton);
        settle();
        recordSeconds(kMove, secondsSince(start));
        canvas().removeEventFilter(&log);
        direction = -direction;
    }
}

void moveFloor(benchmark::State& state)
{
    QImage page(canvas().size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const QRect& rect : g_dirty) {
            // A fresh painter clipped to one rectangle repeats the work of a partial repaint,
            // background included. With g_dirty empty nothing would be drawn, so move has to run
            // earlier.
            QPainter painter(&page);
            painter.setClipRect(rect);
            painter.fillRect(rect, Qt::white);
            canvas().drawPage(painter, QRectF(rect));
        }
        recordSeconds(kMoveFloor, secondsSince(start));
    }
}

void resize(benchmark::State& state)
{
    const auto element = selectedItem();
    // Local to this function, so the tile observes the template during the resizes only and is
    // gone before the nudges are timed.
    InvoiceTemplateCollectionViewItem tile;
    tile.setInvoiceTemplate(g_template);
    tile.setTemplate(g_template);
    settle();
    for (auto _ : state) {
        // Looked up anew in each run, because the handle follows the element's current frame.
        const QPointF corner = SelectionOverlay::resizeHandleRect(*element, SelectionOverlay::bottomRight).center();
        settle();
        const auto start = std::chrono::steady_clock::now();
        mouse(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 100; ++i) {
            // The offset grows to (17.1, 11.4) at i % 20 = 19 and then drops to zero, five times
            // over. Neighbouring events always differ, and event 100 is back at the corner where
            // the button is released.
            mouse(QEvent::MouseMove, corner + QPointF((i % 20) * 0.9, (i % 20) * 0.6), Qt::NoButton, Qt::LeftButton);
            settle();
        }
        mouse(QEvent::MouseButtonRelease, corner, Qt::LeftButton, Qt::NoButton);
        settle();
        recordSeconds(kResize, secondsSince(start));
    }
}

// Commits of the given fields of one element row, one transaction each.
void rawCommits(benchmark::State& state, const char* name, const char* sql, int count, int fields)
{
    // Works on the copy, so these commits neither lock nor change the database the canvas is
    // using. The statement is compiled once, outside the timed part.
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update = raw.prepare(sql);
    int64_t value = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            raw.exec("BEGIN IMMEDIATE");
            ++value;
            // Parameters count from 1. With value 1 and four fields this binds 12, 13, 14 and 15;
            // results stay between 10 and 59, and each field differs from the commit before, so
            // every update changes the row.
            for (int field = 1; field <= fields; ++field)
                sqlite3_bind_int64(update, field, 10 + (value + field) % 50);
            // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count proves
            // that a row was really written.
            if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1)
                throw std::runtime_error(sqlite3_errmsg(raw.handle()));
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(update);
            raw.exec("COMMIT");
        }
        recordSeconds(name, secondsSince(start));
    }
    sqlite3_finalize(update);
}

// Picks one existing row without knowing its id. The leading space matters, as the text is
// appended directly to the SET list.
const char* const kLastElementRow = " WHERE rowid = (SELECT max(rowid) FROM \"InvoiceTemplateElement\")";

void resizeFloor(benchmark::State& state)
{
    const std::string sql = std::string("UPDATE \"InvoiceTemplateElement\" SET \"x\" = ?1, \"y\" = ?2, \"w\" = ?3, \"h\" = ?4")
                            + kLastElementRow;
    rawCommits(state, kResizeFloor, sql.c_str(), 100, 4);
}

void nudge(benchmark::State& state)
{
    // Only the selection matters here: the arrow keys act on the selected item.
    selectedItem();
    canvas().setFocus();
    // The four arrows form a closed loop, and 1,000 presses make 250 of them, so the item stays
    // near its place.
    const int keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up};
    for (auto _ : state) {
        settle();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 1000; ++i) {
            QKeyEvent press(QEvent::KeyPress, keys[i % 4], Qt::NoModifier);
            QApplication::sendEvent(&canvas(), &press);
            // A key event starts out accepted and QWidget's default handler ignores it, so this
            // stops the benchmark from timing keys that did nothing.
            if (!press.isAccepted())
                throw std::runtime_error("the canvas did not take the key");
            settle();
        }
        recordSeconds(kNudge, secondsSince(start));
    }
}

void nudgeFloor(benchmark::State& state)
{
    const std::string sql = std::string("UPDATE \"InvoiceTemplateElement\" SET \"x\" = ?1, \"y\" = ?2") + kLastElementRow;
    rawCommits(state, kNudgeFloor, sql.c_str(), 1000, 2);
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating a user template of 200 layout items\n");
    const QString path = openFreshDefaultDatabase(QStringLiteral("templatecanvas.sqlite"));
    g_template = db::Database::defaultDatabase().object<InvoiceTemplate>(generateCanvasTemplate(200));
    g_rawCopy = scratchFolder() + QStringLiteral("/templatecanvas-raw.sqlite");
    // Copied with its log while the database is open, and before any benchmark edits the template.
    RawSqlite::copyDatabase(path, g_rawCopy);

    auto host = std::make_unique<TemplateEditorViewController>();
    g_host = host.get();
    host->resize(900, 1000);
    host->show();
    // Keyboard focus goes to a widget in the active window, which nudge relies on when it calls
    // setFocus.
    host->activateWindow();
    host->setTemplate(g_template);
    settle();

    // Benchmarks run in the order they are registered: move must precede moveFloor, which redraws
    // the rectangles move logged.
    benchmark::RegisterBenchmark(kMove, move)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kMoveFloor, moveFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kResize, resize)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kResizeFloor, resizeFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kNudge, nudge)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kNudgeFloor, nudgeFloor)->Iterations(3)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kMove, kMoveFloor, 1.5);
    printComparison(kResize, kResizeFloor, 3);
    printComparison(kNudge, kNudgeFloor, 3);
    // The widgets go first, then the global reference to the template, and the database closes
    // last, so no model object is still held here when it does.
    host.reset();
    g_template.reset();
    db::Database::closeDefaultDatabase();
    return 0;
}
