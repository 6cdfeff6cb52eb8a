// The template strip: filling it for 200 user templates with stored pictures (named, pictures
// read and fitted, first paint) beside reading the 200 PNG files and drawing them into one image
// as large; one thumbnail of a copy of the built-in template (fresh page view, drawing, PNG,
// commit) beside drawing the page into an image of that size, encoding it, writing the file
// durably and a raw single-row commit; duplicating a
// template into a strip of 200 beside one of 20.
#include "app/AppKeys.h"
#include "invoicerender/InvoiceView.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/ModelSchema.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/db/Database.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include "templateeditor/ClickTrackingCollectionView.h"
#include "templateeditor/TemplateSelectorViewController.h"
#include "templateeditor/TemplateThumbnail.h"
#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QFile>
#include <QPainter>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// Measures each piece of work with its own clock and files the seconds under one of these names,
// which main later passes in pairs to printComparison. A recording and its comparison must
// therefore use the same constant. The benchmarks share state through two globals and the database
// files in the scratch folder, so their order of registration matters.
const char* const kFill = "strip of 200, named, pictures, painted";
const char* const kFillFloor = "200 PNGs read and drawn";
const char* const kThumbnail = "thumbnail: view, drawing, PNG, commit";
const char* const kThumbnailFloor = "drawPage, PNG, file, commit";
const char* const kDuplicate200 = "duplicate into a strip of 200";
const char* const kDuplicate20 = "duplicate into a strip of 20";

// The default database of that many user templates, generated on first use.
std::shared_ptr<Account> openTemplates(int count)
{
    // A previous benchmark may have left a database of another size open. It is closed before the
    // configuration changes, so that defaultDatabase() below opens the file for this count.
    db::Database::closeDefaultDatabase();
    // The count is part of the file name, so 200 and 20 templates live in separate files.
    // drawAndEncode spells out templates-200.sqlite itself, so a change to the pattern has to be
    // made there too.
    db::Database::setDefaultConfiguration(
        ModelSchema::configuration(scratchFolder() + QStringLiteral("/templates-%1.sqlite").arg(count), 1));
    const QString id = generateTemplates(count);
    return db::Database::defaultDatabase().object<Account>(id);
}

// A selector shown for the account, its tiles filled.
std::unique_ptr<TemplateSelectorViewController> showSelector(const std::shared_ptr<Account>& account)
{
    // The selector has to exist before the notification is posted, since it learns of the account
    // from it. The drain then runs the queued work, so the caller gets a filled strip.
    auto selector = std::make_unique<TemplateSelectorViewController>();
    selector->resize(1200, selector->height());
    NotificationCenter::defaultCenter().post(QString(AppKeys::accountChangedNotification), account);
    MainQueue::drain();
    return selector;
}

// Renders the content widget instead of the visible part, so tiles beyond the 1200 pixels of the
// selector's width are painted as well.
QImage paintStrip(TemplateSelectorViewController& selector)
{
    QWidget* content = selector.collectionView()->contentWidget();
    QImage image(content->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    content->render(&image);
    return image;
}

// Filled by fillStrip and read by readAndDrawPictures, as is the size below. Without fillStrip
// before it, the floor would have no files to read and no size for its image.
QStringList g_pictureFiles;
QSize g_stripSize;

void fillStrip(benchmark::State& state)
{
    auto account = openTemplates(200);
    for (auto _ : state) {
        // The clock covers building the selector, filling it and painting it. The selector is
        // destroyed at the end of the round, after the seconds are recorded, so its teardown is
        // not in the compared figure.
        const auto start = std::chrono::steady_clock::now();
        auto selector = showSelector(account);
        benchmark::DoNotOptimize(paintStrip(*selector));
        recordSeconds(kFill, secondsSince(start));
        g_stripSize = selector->collectionView()->contentWidget()->size();
    }
    // Another run of this function would otherwise append the same paths again and make the floor
    // read them twice.
    g_pictureFiles.clear();
    for (const auto& own : account->invoiceTemplates())
        g_pictureFiles << own->previewImage()->fileURL();
}

void readAndDrawPictures(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage strip(g_stripSize, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        int x = 0;
        for (const QString& file : g_pictureFiles) {
            QImageReader reader(file);
            const QImage picture = reader.read();
            // The picture is read at its stored size and scaled by drawImage into the rectangle of
            // the shown size, so the floor pays for the fitting too.
            const QSize shown = TemplateThumbnail::shownSize(QSizeF(picture.size()));
            painter.drawImage(QRect(QPoint(x, 10), shown), picture);
            // Picture i starts at i times the item width plus spacing, the pace of a single row of
            // tiles.
            x += ClickTrackingCollectionView::itemSize.width() + ClickTrackingCollectionView::itemSpacing;
        }
        // Ends the painting inside the timed span and before the image is handed on.
        painter.end();
        benchmark::DoNotOptimize(strip);
        recordSeconds(kFillFloor, secondsSince(start));
    }
}

void storeThumbnail(benchmark::State& state)
{
    auto account = openTemplates(200);
    auto copy = account->invoiceTemplates().at(0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(TemplateThumbnail::renderAndStore(copy, {}));
        recordSeconds(kThumbnail, secondsSince(start));
    }
}

// The bytes written as the application stores a file: a temporary file flushed to the disk,
// renamed over the target, the folder flushed.
void writeDurably(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    // The temporary file lies beside its target, because rename() replaces a file in one step only
    // within the same file system.
    const QByteArray temporary = target + ".tmp";
    const int file = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // The checks run in order and stop at the first failure; a short write counts as one. The
    // flush comes before the rename, or a crash could leave the final name on a file whose bytes
    // never reached the disk.
    if (file < 0 || ::write(file, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(file) != 0)
        throw std::runtime_error("the floor's file was not written");
    ::close(file);
    if (::rename(temporary.constData(), target.constData()) != 0)
        throw std::runtime_error("the floor's file was not renamed");
    // Flushing the folder makes the rename itself durable. The folder is the scratch folder, not
    // one taken from the path, so the target must lie directly in it.
    const int folder = ::open(QFile::encodeName(scratchFolder()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0)
        throw std::runtime_error("the floor's folder was not flushed");
    ::close(folder);
}

void drawAndEncode(benchmark::State& state)
{
    auto account = openTemplates(200);
    auto copy = account->invoiceTemplates().at(0);
    // The view is built and given its template once, outside the clock, so the floor's rounds hold
    // the drawing but not the cost of a fresh view.
    InvoiceView view;
    view.setTemplate(copy);
    MainQueue::drain();
    const QSizeF page = copy->paperSize();
    const QSize size = TemplateThumbnail::fittedSize(page);
    view.setPageSize(page);
    const QString rawCopy = scratchFolder() + QStringLiteral("/templates-raw.sqlite");
    // The raw commits go to a copy, which leaves the model's own file untouched.
    RawSqlite::copyDatabase(scratchFolder() + QStringLiteral("/templates-200.sqlite"), rawCopy);
    RawSqlite raw(rawCopy);
    // Prepared once and reused, so parsing the SQL is not timed. The subquery picks the row with
    // the lowest rowid, which keeps each commit to a single row.
    sqlite3_stmt* update = raw.prepare(
        "UPDATE \"InvoiceTemplate\" SET \"name\" = ?1 WHERE rowid = (SELECT min(rowid) FROM \"InvoiceTemplate\")");
    const QString picture = scratchFolder() + QStringLiteral("/floor-thumbnail.png");
    int count = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Maps page units to pixels. A page of 600 x 800 fitted into 150 x 200 would be scaled by
        // 0.25 both ways. The page's sides are floating point, so the division keeps its fraction.
        painter.scale(size.width() / page.width(), size.height() / page.height());
        view.drawPage(painter, QRectF(QPointF(0, 0), page));
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        writeDurably(picture, bytes);
        raw.exec("BEGIN IMMEDIATE");
        // The counter gives each round a new value to store: Copy 1, Copy 2 and so on.
        const std::string name = "Copy " + std::to_string(++count);
        sqlite3_bind_text(update, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        // An UPDATE that matches no row also ends in SQLITE_DONE, as it would on an empty table
        // where min(rowid) is null. The count of changed rows catches that case.
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1)
            throw std::runtime_error(sqlite3_errmsg(raw.handle()));
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next round depends on this.
        sqlite3_reset(update);
        raw.exec("COMMIT");
        recordSeconds(kThumbnailFloor, secondsSince(start));
    }
    sqlite3_finalize(update);
}

// One selector serves all rounds, so a round starts from the strip the previous one left. These
// runs are registered last, which keeps the templates they add out of the other measurements.
void duplicate(benchmark::State& state, int count, const char* name)
{
    auto account = openTemplates(count);
    auto selector = showSelector(account);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        selector->duplicateTemplate({1, 0});
        // Work that the duplication puts on the main queue is run here, inside the clock.
        MainQueue::drain();
        recordSeconds(name, secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating accounts of 200 and 20 user templates, each a copy of the built-in one with a stored picture\n");

    // The strip must be filled before the PNGs are read, since the first run leaves the file list
    // and the image size for the second. With a fixed iteration count the library need not rerun a
    // function, setup included, to find one.
    benchmark::RegisterBenchmark("strip of 200 filled and painted", fillStrip)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("200 PNGs read and drawn", readAndDrawPictures)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("thumbnail of a copy stored", storeThumbnail)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drawPage, PNG, file, commit", drawAndEncode)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("duplicate into 200", duplicate, 200, kDuplicate200)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("duplicate into 20", duplicate, 20, kDuplicate20)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    db::Database::closeDefaultDatabase();

    std::printf("\n");
    printComparison(kFill, kFillFloor, 1.5);
    printComparison(kThumbnail, kThumbnailFloor, 1.3);
    printComparison(kDuplicate200, kDuplicate20, 1.5);
    return 0;
}
