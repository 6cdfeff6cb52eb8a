// Drops and inline editing on the editor's page, offscreen, on a user template of 200 layout
// items: a tile dropped to the new item painted and selected beside adding the item in one write
// with no view; a 4,000 × 3,000-pixel PNG file dropped to its item selected beside reading the
// picture and storing it in one write; the inline editor opened and ended on a text of 50 tokens
// beside filling, reading back and writing the text; 50 capsules painted beside plain labels.
#include "invoicerender/InvoiceText.h"
#include "invoicerender/PlaceholderCapsules.h"
#include "model/ImageHelpers.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include "templateeditor/CanvasDropController.h"
#include "templateeditor/CanvasInlineTextEditor.h"
#include "templateeditor/InvoiceItemMimeData.h"
#include "templateeditor/TemplateCanvas.h"
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Each constant names a benchmark, the seconds recorded in it and one side of a comparison in
// main, so a run and its floor are paired by these exact texts.
const char* const kTile = "tile dropped, item painted and selected";
const char* const kTileFloor = "addElement in one write, no view";
const char* const kPicture = "4000 x 3000 PNG dropped, item selected";
const char* const kPictureFloor = "readImage + setImage in one write";
const char* const kEdit = "inline editor opened and ended, 50 tokens";
const char* const kEditFloor = "fill + tokenString + one write";
const char* const kCapsules = "50 capsules painted";
const char* const kCapsulesFloor = "50 plain labels painted";

// Set in main before any benchmark runs and shared by all of them. Both shared pointers are
// released there before the database closes; g_canvas only points at main's local canvas.
std::shared_ptr<InvoiceTemplate> g_template;
TemplateCanvas* g_canvas = nullptr;
QString g_picture;
std::shared_ptr<InvoiceTemplateElement> g_text;

// Even rounds give "<#Invoice Number#> " and odd ones "<#Client Name#> ", 25 of each, with a space
// after every token including the last.
QString fiftyTokens()
{
    QString text;
    for (int i = 0; i < 50; ++i)
        text += QStringLiteral("<#%1#> ").arg(i % 2 ? QStringLiteral("Client Name") : QStringLiteral("Invoice Number"));
    return text;
}

// Reaches the controller as a QObject child of the canvas, so a drop can be delivered directly,
// without a window system drag. g_canvas must be set first.
CanvasDropController& drops()
{
    return *g_canvas->findChild<CanvasDropController*>();
}

// Ends a drop's timing when the canvas's own paint of the dropped item is done: the widget
// paints the item once, as on screen.
class PaintWatch : public QObject {
public:
    // Empty until a paint has finished since the last reset; a later paint overwrites it, so it
    // holds the end of the latest one.
    std::optional<std::chrono::steady_clock::time_point> paintedAt;
    // The union of the regions of every paint since the last reset, because one drop may be
    // painted in several events.
    QRegion painted;

    // Delivers the paint itself and then returns true, which stops Qt from delivering the same
    // event a second time. Other events pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A paint event that arrives while another is being delivered from here goes its normal
        // way, and its time is covered by the outer one.
        if (event->type() != QEvent::Paint || m_inside)
            return false;
        m_inside = true;
        // A direct call to event() does not go through the event filters again, and it returns
        // only when the widget has painted, so the clock read below marks the end of that paint.
        watched->event(event);
        m_inside = false;
        painted += static_cast<QPaintEvent*>(event)->region();
        paintedAt = std::chrono::steady_clock::now();
        return true;
    }

private:
    bool m_inside = false;
};

void tileDrop(benchmark::State& state)
{
    const InvoiceItemMimeData mime(InvoiceLayoutItemType::clientName);
    PaintWatch watch;
    g_canvas->installEventFilter(&watch);
    for (auto _ : state) {
        // Cleared every round; otherwise a paint left from the previous drop could pass for this
        // one.
        watch.paintedAt.reset();
        watch.painted = QRegion();
        const auto start = std::chrono::steady_clock::now();
        drops().drop(mime, QPointF(300, 400), true);
        MainQueue::drain();
        const auto* element = g_canvas->selectedElement().get();
        // A round counts only if something is selected, a paint was seen and the painted region
        // meets the item's redraw area. For a rectangle, QRegion::contains() is already true on an
        // overlap.
        if (!element || !watch.paintedAt || !watch.painted.contains(g_canvas->redrawArea(*element))) {
            state.SkipWithError("the dropped item was not painted and selected");
            break;
        }
        // Measured to the end of the paint rather than to now, which leaves out the rest of the
        // drain and the check above.
        recordSeconds(kTile, std::chrono::duration<double>(*watch.paintedAt - start).count());
    }
    g_canvas->removeEventFilter(&watch);
}

// Adds the same item type at the same point as tileDrop. Nothing is removed, so the template grows
// by one item per round.
void tileDropFloor(benchmark::State& state)
{
    db::Database& database = db::Database::defaultDatabase();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        database.write([&] { g_template->addElement(InvoiceLayoutItemType::clientName, QPointF(300, 400), database); });
        recordSeconds(kTileFloor, secondsSince(start));
        // The shown canvas has this template too, so whatever the write queued is worked off after
        // the clock has been read and does not spill into the next round.
        MainQueue::drain();
    }
}

void pictureDrop(benchmark::State& state)
{
    QMimeData mime;
    // The mime data carries only the file's URL and no pixels, so opening and decoding the PNG
    // falls to the drop.
    mime.setUrls({QUrl::fromLocalFile(g_picture)});
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drops().drop(mime, QPointF(300, 400), false);
        // Inside the timed part, unlike in the floors, so that work the drop queued is counted as
        // well.
        MainQueue::drain();
        benchmark::DoNotOptimize(g_canvas->selectedElement());
        recordSeconds(kPicture, secondsSince(start));
    }
}

void pictureDropFloor(benchmark::State& state)
{
    db::Database& database = db::Database::defaultDatabase();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Decoded anew each round, outside the write but inside the timing, to match what a drop
        // of the file has to do.
        const QImage image = readImage(g_picture);
        database.write([&] {
            auto record = std::make_shared<StoredImage>();
            database.add(record);
            record->setImage(image, true);
        });
        recordSeconds(kPictureFloor, secondsSince(start));
        MainQueue::drain();
    }
}

void inlineEdit(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Nothing is typed in between, so the time is that of setting up the editor and closing it
        // again on the 50 tokens.
        g_canvas->beginTextEditing(g_text);
        g_canvas->endTextEditing();
        recordSeconds(kEdit, secondsSince(start));
        MainQueue::drain();
    }
}

void inlineEditFloor(benchmark::State& state)
{
    db::Database& database = db::Database::defaultDatabase();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTextDocument document;
        // Keeps a round from being served strings that an earlier round left cached.
        g_text->clearCachedStrings();
        PlaceholderCapsules::fill(document, g_text->tokenString());
        // The text is read back from the document instead of reusing the string it was filled
        // with, so both directions of the conversion are timed.
        const QString text = PlaceholderCapsules::tokenString(document);
        database.write([&] { g_text->setText(text); });
        recordSeconds(kEditFloor, secondsSince(start));
        MainQueue::drain();
    }
}

// Times the whole way from an empty document through filling and layout to drawing. Capsules and
// plain labels both come through here, so only the text and the name differ.
void paintText(benchmark::State& state, const char* name, const QString& text)
{
    TextAttributes attributes;
    attributes.font = InvoiceText::referenceFont(QFont(QStringLiteral("Helvetica"), 12));
    attributes.foregroundColor = Qt::black;
    QImage image(400, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QTextDocument document;
        // Set before the text goes in, so the layout measures with the reference device instead of
        // the screen.
        document.documentLayout()->setPaintDevice(&InvoiceText::referenceDevice());
        PlaceholderCapsules::fill(document, text, attributes);
        document.setTextWidth(400);
        QPainter painter(&image);
        document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
        recordSeconds(name, secondsSince(start));
    }
}

void capsules(benchmark::State& state)
{
    paintText(state, kCapsules, fiftyTokens());
}

void plainLabels(benchmark::State& state)
{
    QString labels = fiftyTokens();
    // Leaves "Invoice Number Client Name " and so on: the same words in the same order, with
    // nothing marking them as tokens.
    labels.remove(QStringLiteral("<#")).remove(QStringLiteral("#>"));
    paintText(state, kCapsulesFloor, labels);
}

} // namespace

int main(int argc, char** argv)
{
    // Set ahead of the program object and the database, so whatever reads the variable later finds
    // the scratch folder.
    qputenv("TESSARY_DATA_DIR", scratchFolder().toUtf8());
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating a user template of 200 layout items and a 4000 x 3000 PNG\n");
    openFreshDefaultDatabase(QStringLiteral("canvasdrop.sqlite"));
    db::Database& database = db::Database::defaultDatabase();
    const QString templateID = generateCanvasTemplate(200);
    g_template = database.object<InvoiceTemplate>(templateID);
    // The text item for the editor benchmarks comes on top of the generated ones, in the same
    // template the canvas shows.
    database.write([&] {
        g_text = InvoiceTemplateElement::create(*g_template, database);
        g_text->setFrame(QRectF(20, 20, 500, 300));
        g_text->setText(fiftyTokens());
    });
    // The inner loop steps by 50, so each row gets 80 setPixel calls, 240,000 in all instead of 12
    // million. At x = 300, y = 10 the colour is (44, 10, 54).
    QImage picture(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); x += 50)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    g_picture = scratchFolder() + QStringLiteral("/large.png");
    picture.save(g_picture, "PNG");

    TemplateCanvas canvas;
    g_canvas = &canvas;
    canvas.resize(612, 792);
    canvas.setPageSize(QSizeF(612, 792));
    canvas.setTemplate(g_template);
    canvas.show();
    // Finishes the work queued by showing the page before the first benchmark starts its clock.
    MainQueue::drain();

    // The benchmarks run in this order on one canvas and one template, so later ones meet the
    // items that earlier ones added.
    benchmark::RegisterBenchmark(kTile, tileDrop)->Iterations(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kTileFloor, tileDropFloor)->Iterations(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPicture, pictureDrop)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kPictureFloor, pictureDropFloor)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kEdit, inlineEdit)->Iterations(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kEditFloor, inlineEditFloor)->Iterations(100)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kCapsules, capsules)->Iterations(200)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kCapsulesFloor, plainLabels)->Iterations(200)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    // The last number is the largest ratio allowed between the first timing and the second: here a
    // drop may take twice its floor.
    printComparison(kTile, kTileFloor, 2);
    printComparison(kPicture, kPictureFloor, 1.3);
    printComparison(kEdit, kEditFloor, 2);
    printComparison(kCapsules, kCapsulesFloor, 1.5);
    // These globals would otherwise live until after main and hold model objects past the closing
    // of their database.
    g_text.reset();
    g_template.reset();
    g_canvas = nullptr;
    db::Database::closeDefaultDatabase();
    return 0;
}
