// The previous version's data import against plain SQLite writing the same rows and files, its
// invoice layouts' import against making the same templates directly, and keyed-archive decoding
// against reading the same property lists.
#include "import/DataImport.h"
#include "import/KeyedArchive.h"
#include "import/KeyedArchiveBuilder.h"
#include "import/PreviousStoreBuilder.h"
#include "import/TemplateImport.h"
#include "import/StreamArchiveWriter.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "platform/ColorString.h"
#include "platform/MainQueue.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include "platform/db/Database.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

using namespace tessary;
using namespace tessary::bench;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

// The starting point, in seconds, from which the dates in the store are counted up.
constexpr double may1 = 1'714'550'400.0;

// The previous store's folder, set by writeStore. The import and its floor both read from it, and
// dataFiles leaves it out.
QString g_folder;
// The 500 invoice archives put into the store, kept in memory so that both decoding benchmarks
// work on the same bytes without reading the store.
std::vector<QByteArray> g_invoiceArchives;
// Counts up across freshDatabase and rawCopy together, so no database name is used twice in one
// run of the program.
int g_run = 0;

// Encodes a small one-colour picture in memory, so that the same bytes can go both into the logo
// file and into the clients' archives.
QByteArray pngBytes()
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Nests the picture as an archived image: the bytes sit in an NSBitmapImageRep, which is the
// second entry of a pair inside the NSReps array of an NSImage. The inner object has to be added
// first, because the outer one refers to it.
QByteArray logoArchive(const QByteArray& png)
{
    KeyedArchiveBuilder archive;
    const auto rep = archive.instance("NSBitmapImageRep", {{"NSTIFFRepresentation", archive.add(png)}});
    return archive.archive(archive.instance("NSImage", {{"NSReps", PropertyList::Array{archive.array({0, rep})}}}));
}

// Builds one invoice as a dictionary whose "tasks" array holds ten lines. The line number picks
// one of three job names and one of four task types, and makes even lines taxable. The invoice
// number enters the cost, so neighbouring invoices have the same structure but different bytes.
QByteArray invoiceArchive(int invoice)
{
    KeyedArchiveBuilder archive;
    PropertyList::Array lines;
    for (int line = 0; line < 10; ++line)
        lines.push_back(archive.dictionary({{"jobName", archive.add(QStringLiteral("Job %1").arg(line % 3))},
                                            {"description", archive.add(QStringLiteral("Line %1").arg(line))},
                                            {"taskType", archive.add(line % 4)},
                                            {"cost", archive.decimal(1000 + invoice + line, -1)},
                                            {"seconds", archive.add(3600 + 60 * line)},
                                            {"hrsQtyStringWithSeconds", archive.add(QStringLiteral("%1 units").arg(line + 1))},
                                            {"startDate", archive.date(may1 + 3600.0 * line)},
                                            {"endDate", archive.date(may1 + 3600.0 * line + 7200)},
                                            {"taxable", archive.add(line % 2 == 0)}}));
    return archive.archive(archive.dictionary({{"tasks", archive.array(lines)}}));
}

// 3 profiles, 100 clients, 2,000 jobs in folders of five with 10 tasks of 5 sub-tasks each,
// 500 invoices of 10 lines, logos as files and as archives, number formats as stream archives.
void writeStore()
{
    g_folder = scratchFolder() + QStringLiteral("/previous");
    QDir().mkpath(g_folder + QStringLiteral("/images"));
    const QByteArray png = pngBytes();
    QFile logo(g_folder + QStringLiteral("/images/logo.png"));
    logo.open(QIODevice::WriteOnly);
    logo.write(png);
    // Closing flushes the picture to the file before anything reads it.
    logo.close();
    const QByteArray clientLogo = logoArchive(png);
    StreamArchiveWriter tokens;
    // One token stream is written once and stored in all 100 number formatters.
    tokens.element().beginArray(2).element().string("INV-").element().token(3, 0).end();

    PreviousStoreBuilder builder(g_folder);
    // One transaction holds the roughly 123,000 rows, 100,000 of them sub-tasks. Without it each
    // insert would commit on its own.
    builder.execute("BEGIN");
    for (int profile = 0; profile < 3; ++profile)
        builder.add("UserProfile", {{"name", QStringLiteral("Profile %1").arg(profile)}, {"default", int64_t(profile == 0)},
                                    {"uniqueID", QStringLiteral("p%1").arg(profile)}, {"logoFilename", QString("logo.png")},
                                    {"address", QString("1 Street")}});
    // The profile keys are written out here, not taken from add, so this holds only while the
    // three profiles get keys 1 to 3. Clients are dealt out in turn: client 4 gives 4 % 3 = 1 and
    // goes to key 2.
    const std::vector<int64_t> owners = {1, 2, 3};
    for (int client = 0; client < 100; ++client) {
        // The formatter is added before its client, because the client's row stores the
        // formatter's key.
        const int64_t format = builder.add("InvoiceNumberFormatter", {{"nextInvoiceNumber", QString("0007")},
                                                                      {"formatTokens", tokens.bytes()}});
        const int64_t key = builder.add("ClientProfile", {{"name", QStringLiteral("Client %1").arg(client)},
                                                          {"displayOrder", int64_t(client)},
                                                          {"userProfile", owners[static_cast<size_t>(client % 3)]},
                                                          {"hourlyRate", QString("85")}, {"logoData", clientLogo},
                                                          {"invoiceNumberFormatter", format}});
        // Each client has two containers told apart by title, "JOBS" here and "INVOICES" below.
        // Folders hang from the first and invoices from the second.
        const int64_t jobs = builder.add("Container", {{"title", QString("JOBS")}, {"client", key}});
        for (int folder = 0; folder < 4; ++folder) {
            const int64_t parent = builder.add("JobFolder", {{"name", QStringLiteral("Folder %1").arg(folder)},
                                                             {"displayOrder", int64_t(folder)}, {"container", jobs}});
            for (int job = 0; job < 5; ++job) {
                const int64_t jobKey = builder.add("Job", {{"name", QStringLiteral("Job %1").arg(job)},
                                                           {"displayOrder", int64_t(job)}, {"parentFolder", parent}});
                for (int task = 0; task < 10; ++task) {
                    const int64_t taskKey = builder.add(
                        "Task", {{"descriptionText", QStringLiteral("Task %1").arg(task)}, {"displayOrder", int64_t(task)},
                                 {"taskType", int64_t(task % 4)}, {"costPerUnit", QString("12.5")}, {"job", jobKey}});
                    for (int entry = 0; entry < 5; ++entry) {
                        // Gives each sub-task of a job a day of its own: task 2, entry 3 falls on
                        // day 2 x 5 + 3 = 13. With 50 days and 1.5 hours each, the sub-tasks of a
                        // job never overlap.
                        const double start = may1 + 86400.0 * (task * 5 + entry);
                        builder.add("SubTask", {{"descriptionText", QString("work")}, {"task", taskKey},
                                                {"startDate", PreviousStoreBuilder::date(Date(start))},
                                                {"endDate", PreviousStoreBuilder::date(Date(start + 5400))}});
                    }
                }
            }
        }
        const int64_t invoices = builder.add("Container", {{"title", QString("INVOICES")}, {"client", key}});
        for (int invoice = 0; invoice < 5; ++invoice) {
            // Numbers the invoices 0 to 499 through the whole store: client 2, invoice 3 gives 13.
            // The same bytes go into the row below.
            g_invoiceArchives.push_back(invoiceArchive(client * 5 + invoice));
            builder.add("Invoice", {{"name", QStringLiteral("Invoice %1").arg(invoice)}, {"displayOrder", int64_t(invoice)},
                                    {"container", invoices}, {"invoiceNumber", QStringLiteral("%1-%2").arg(client).arg(invoice)},
                                    {"paidInFull", int64_t(invoice % 2)}, {"invoiceDate", PreviousStoreBuilder::date(Date(may1))},
                                    {"invoiceDictionary", g_invoiceArchives.back()}});
        }
    }
    builder.execute("COMMIT");
}

// The file freshDatabase opened last. readRunResult reads it back, so no other benchmark may call
// freshDatabase between the whole import and the raw copy.
QString g_lastDatabase;
// Taken just before each timed import. Comparing it with the files found later shows what the run
// wrote.
std::map<QString, QDateTime> g_filesBefore;
// The files under the data folder with their modification times, leaving out databases.
std::map<QString, QDateTime> dataFiles()
{
    std::map<QString, QDateTime> files;
    QDirIterator it(scratchFolder(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Matching ".sqlite" anywhere in the name also leaves out companion files such as "-wal"
        // and "-shm". The previous store's folder is skipped because it is the import's source.
        if (!info.fileName().contains(QStringLiteral(".sqlite")) && !info.filePath().startsWith(g_folder))
            files[info.filePath()] = info.lastModified();
    }
    return files;
}

struct Memory {
    double residentMegabytes = 0;
    double peakMegabytes = 0;
};

// Reads the process's own figures from Linux's status file: VmRSS is what is resident now, VmHWM
// the highest it has been since the process began. That peak therefore also covers what main did
// before the import. A figure that is not found stays 0.
Memory memory()
{
    Memory result;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // rfind with position 0 tests whether the line starts with the label. The label is six
        // characters long; stod skips the blanks after it and stops at the unit, so "VmRSS:
        // 20480 kB" gives 20480 / 1024 = 20 MB.
        if (line.rfind("VmRSS:", 0) == 0)
            result.residentMegabytes = std::stod(line.substr(6)) / 1024.0;
        if (line.rfind("VmHWM:", 0) == 0)
            result.peakMegabytes = std::stod(line.substr(6)) / 1024.0;
    }
    return result;
}

// Gives each run an empty database: closes the current one, points the configuration at a new
// file, opens it and writes an account into it. The configuration must change between the closing
// and the next defaultDatabase() call. The account belongs to this database, so callers hold it
// for one iteration only.
std::shared_ptr<Account> freshDatabase()
{
    db::Database::closeDefaultDatabase();
    g_lastDatabase = scratchFolder() + QStringLiteral("/import-%1.sqlite").arg(++g_run);
    db::Database::setDefaultConfiguration(ModelSchema::configuration(g_lastDatabase, 1));
    db::Database& database = db::Database::defaultDatabase();
    std::shared_ptr<Account> account;
    database.write([&] { account = Account::create(database); });
    return account;
}

QString g_layoutFolder;
// layoutCount / backgroundPictures = 10 is the step used below. The layout count should stay a
// multiple of the picture count, so that each picture is used by one layout.
constexpr int layoutCount = 200;
constexpr int itemsPerLayout = 30;
constexpr int backgroundPictures = 20;

// Writes the rectangle as text: item 2 gives "{{26, 80}, {120, 30}}". directTemplates repeats the
// same arithmetic for its frames, so the two must change together.
QString layoutItemRect(int item) { return QStringLiteral("{{%1, %2}, {120, 30}}").arg(20 + item * 3).arg(40 + item * 20); }
// Layouts 30 to 39 map to paper3.png, but hasBackground lets just layout 30 use it.
QString backgroundName(int layout) { return QStringLiteral("paper%1.png").arg(layout / (layoutCount / backgroundPictures)); }
// True for layouts 0, 10, 20 and so on up to 190, which makes 20.
bool hasBackground(int layout) { return layout % (layoutCount / backgroundPictures) == 0; }

// 200 layouts of 30 items each (texts with fonts and colours, shapes, the line-items item), 20 of
// them with a background picture of their own.
void writeLayoutStore()
{
    g_layoutFolder = scratchFolder() + QStringLiteral("/layouts");
    QDir().mkpath(g_layoutFolder + QStringLiteral("/images"));
    for (int picture = 0; picture < backgroundPictures; ++picture) {
        QImage image(600, 800, QImage::Format_RGB32);
        // The hue goes up by 17 a picture to 19 x 17 = 323, below the limit of 360, so the
        // pictures differ in colour.
        image.fill(QColor::fromHsv(picture * 17, 40, 250));
        image.save(g_layoutFolder + QStringLiteral("/images/paper%1.png").arg(picture), "PNG");
    }
    // A single colour archive is shared by the layouts and their items. directTemplates uses the
    // same three components.
    KeyedArchiveBuilder colorBuilder;
    const QByteArray colour = colorBuilder.archive(
        colorBuilder.instance("NSColor", {{"NSColorSpace", 1}, {"NSRGB", QByteArray("0.2 0.3 0.4")}}));
    std::vector<QByteArray> fonts;
    // The order matters: items take the fonts in turn by item % 4, and directTemplates gives the
    // bold look to the items where that remainder is 1, the place of Helvetica-Bold.
    for (const char* name : {"Helvetica", "Helvetica-Bold", "Times-Roman", "Courier"}) {
        StreamArchiveWriter writer;
        writer.element().font(QString::fromLatin1(name), 11);
        fonts.push_back(writer.bytes());
    }
    PreviousStoreBuilder builder(g_layoutFolder);
    builder.execute("BEGIN");
    for (int layout = 0; layout < layoutCount; ++layout) {
        Row row = {{"name", QStringLiteral("Layout %1").arg(layout, 3, 10, QLatin1Char('0'))},
                   {"paperSizeAsString", QString("{8.5, 11}")}, {"backgroundColor", colour},
                   {"columnTranslationCost", QString("Cost")}, {"tasksRectAsString", QString("{{40, 300}, {520, 380}}")},
                   {"tasksRect2AsString", QString("{{40, 120}, {520, 560}}")}, {"showTax", int64_t(1)}};
        // The other 180 rows leave this column out altogether.
        if (hasBackground(layout))
            row.push_back({"backgroundImageFilename", backgroundName(layout)});
        const int64_t key = builder.add("InvoiceLayout", row);
        // The remainders spread the 30 items over 14 types, 3 shapes and 3 alignments, so each
        // layout holds the same mixture.
        for (int item = 0; item < itemsPerLayout; ++item)
            builder.add("InvoiceLayoutItem", {{"layout", key}, {"type", int64_t(item % 14)}, {"shape", int64_t(item % 3)},
                                              {"text", QStringLiteral("Item %1").arg(item)}, {"color", colour},
                                              {"fontData", fonts[static_cast<size_t>(item) % fonts.size()]},
                                              {"itemRectAsString", layoutItemRect(item)}, {"textAlignment", int64_t(item % 3)}});
    }
    builder.execute("COMMIT");
}

// Stays at -1 when no layout import has finished, so main's report tells that apart from a count
// of 0.
int g_layoutChangeSets = -1;

void layoutImportRun(benchmark::State& state)
{
    for (auto _ : state) {
        // The new database is made while the library's timer is paused. The clock for
        // recordSeconds starts after it as well.
        state.PauseTiming();
        const std::shared_ptr<Account> account = freshDatabase();
        // Declared inside the loop, so the count is for one import. The token must live past the
        // drain below for late change sets to be heard.
        int changeSets = 0;
        auto token = db::Database::defaultDatabase().observe([&changeSets] { ++changeSets; });
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        // The callback answers true whenever the import asks, so no run waits for a person.
        const auto outcome = convertPreviousLayouts(g_layoutFolder, *account, [] { return std::optional<bool>(true); });
        recordSeconds("200 layouts imported", secondsSince(start));
        // The outcome holds an int on success and a message on failure. After SkipWithError the
        // loop has to be left by hand.
        if (!std::holds_alternative<int>(outcome)) {
            state.SkipWithError(std::get<QString>(outcome).toStdString().c_str());
            break;
        }
        // Delivers change sets still queued, after the time has been recorded and before the count
        // is read.
        MainQueue::drain();
        g_layoutChangeSets = changeSets;
    }
}

// The same 200 templates and 6,000 items with the same values, made in one write from no store.
void directTemplates(benchmark::State& state)
{
    const ColorString colour(0.2, 0.3, 0.4, 1);
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<Account> account = freshDatabase();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        db::Database& database = db::Database::defaultDatabase();
        // Everything is made in a single write, so the floor pays for one commit per run.
        database.write([&] {
            for (int layout = 0; layout < layoutCount; ++layout) {
                auto made = InvoiceTemplate::createUserTemplate(*account, layout, database);
                made->setName(QStringLiteral("Layout %1").arg(layout, 3, 10, QLatin1Char('0')));
                made->setBackgroundColorData(colour.toString());
                made->setColumnTranslationCost(QStringLiteral("Cost"));
                // The store's "{8.5, 11}" in centimetres: 8.5 x 2.54 = 21.59 and 11 x 2.54 =
                // 27.94.
                made->setPaperSizeWidth(21.59f);
                made->setPaperSizeHeight(27.94f);
                made->setPaperSizeUnitCode(1);
                made->setShowTax(true);
                if (hasBackground(layout))
                    made->backgroundImage()->setImageFromFile(g_layoutFolder + QStringLiteral("/images/") + backgroundName(layout), true);
                // This is the second tasks rectangle from the layout store. The header height
                // below is the distance between the tops of the two rectangles, 300 - 120 = 180;
                // both end at 680.
                made->jobItemsElement()->setFrame(QRectF(40, 120, 520, 560));
                made->jobItemsElement()->setHeaderHeight(180);
                for (int item = 0; item < itemsPerLayout; ++item) {
                    auto element = InvoiceTemplateElement::create(*made, database);
                    element->setColorData(colour.toString());
                    element->setFrame(QRectF(20 + item * 3, 40 + item * 20, 120, 30));
                    element->setText(QStringLiteral("Item %1").arg(item));
                    element->setTextAlignmentCode(item % 3);
                    element->setFontSize(11);
                    element->setFontFamily(QStringLiteral("Helvetica"));
                    // Marks the items whose font in the layout store is Helvetica-Bold: 1, 5, 9
                    // and so on.
                    element->setFontTraits(item % 4 == 1 ? 2 : 0);
                    element->setFontWeight(item % 4 == 1 ? 9 : 5);
                    // Of the 30 items, 8 and 22 have the remainder 8 and become shapes.
                    element->setType(item % 14 == 8 ? InvoiceElementType::shape : InvoiceElementType::text);
                    element->setName(QStringLiteral("Text"));
                }
            }
        });
        recordSeconds("200 templates made directly", secondsSince(start));
    }
}

// -1 until an import has succeeded.
qint64 g_defaultsWrites = -1;
Memory g_memory;

void wholeRun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const std::shared_ptr<Account> account = freshDatabase();
        // Both readings are taken after the database is made, so what its creation writes is not
        // counted as the import's work.
        const qint64 writesBefore = UserDefaults::standard().fileWriteCount();
        g_filesBefore = dataFiles();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = convertPreviousStore(g_folder, *account, account->profiles().at(0), {});
        recordSeconds("whole import run", secondsSince(start));
        if (!std::holds_alternative<ConversionCounts>(outcome)) {
            state.SkipWithError(std::get<QString>(outcome).toStdString().c_str());
            break;
        }
        // The counter runs on for the life of the process, so the difference is what belongs to
        // this run.
        g_defaultsWrites = UserDefaults::standard().fileWriteCount() - writesBefore;
        // Read straight after the import while its database is still open. A later run replaces
        // the figures, so main prints those of the last one.
        g_memory = memory();
    }
}

// What the last run left behind, read back once so that the floor writes the same: the statements
// that made its database's tables and indexes (in the order they were made), every row, and the
// files the run wrote or replaced.
struct StoredValue {
    // One of SQLite's type codes. It decides which field below holds the value; text and blobs
    // share bytes, and null uses none of them.
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;
};

// The values of a table lie row after row in one vector. With 4 columns, row 2, column 1 is at 2 x
// 4 + 1 = 9.
struct TableRows {
    std::string name;
    int columns = 0;
    std::vector<StoredValue> values;
};

struct RunResult {
    std::vector<std::string> schema;
    std::vector<TableRows> tables;
    std::vector<std::pair<QString, QByteArray>> files;
};

// Filled by the first rawCopy call and left unchanged afterwards. The bindings point into its
// strings, so it must not change while rows are inserted.
RunResult g_result;

RunResult readRunResult()
{
    // The database is closed first, so the file is read after the program has let go of it.
    db::Database::closeDefaultDatabase();
    RunResult result;
    RawSqlite database(g_lastDatabase);
    // Indexes SQLite makes by itself have no sql text, and its internal tables cannot be created
    // by a statement, so both are left out. Ordering by rowid puts a table ahead of the indexes on
    // it.
    sqlite3_stmt* list = database.prepare(
        "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' ORDER BY rowid");
    std::vector<std::string> tables;
    while (sqlite3_step(list) == SQLITE_ROW) {
        result.schema.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 2)));
        // Statements for tables and indexes both go into the schema, but only tables have rows to
        // read.
        if (std::string(reinterpret_cast<const char*>(sqlite3_column_text(list, 0))) == "table")
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 1)));
    }
    sqlite3_finalize(list);
    for (const std::string& name : tables) {
        TableRows rows{name, 0, {}};
        sqlite3_stmt* read = database.prepare(("SELECT * FROM \"" + name + "\"").c_str());
        rows.columns = sqlite3_column_count(read);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int column = 0; column < rows.columns; ++column) {
                StoredValue value;
                // The type is asked for before the value, because a conversion made by a column
                // read can change what SQLite reports.
                value.type = sqlite3_column_type(read, column);
                if (value.type == SQLITE_INTEGER)
                    value.integer = sqlite3_column_int64(read, column);
                else if (value.type == SQLITE_FLOAT)
                    value.real = sqlite3_column_double(read, column);
                else if (value.type != SQLITE_NULL)
                    value.bytes.assign(static_cast<const char*>(sqlite3_column_blob(read, column)),
                                       static_cast<size_t>(sqlite3_column_bytes(read, column)));
                rows.values.push_back(std::move(value));
            }
        }
        sqlite3_finalize(read);
        result.tables.push_back(std::move(rows));
    }
    for (const auto& [path, modified] : dataFiles()) {
        const auto before = g_filesBefore.find(path);
        // A file that was there before with the same modification time was not touched by the run.
        // New and changed files go on to be read.
        if (before != g_filesBefore.end() && before->second == modified)
            continue;
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        result.files.emplace_back(path, file.readAll());
    }
    return result;
}

// Binds a value with the type it was read with, so text stays text and a blob stays a blob.
// SQLITE_STATIC makes SQLite use the bytes in place, so the value must stay alive and unchanged
// until the statement has been stepped and reset. Parameter indexes start at 1.
void bind(sqlite3_stmt* insert, int index, const StoredValue& value)
{
    switch (value.type) {
    case SQLITE_INTEGER:
        sqlite3_bind_int64(insert, index, value.integer);
        break;
    case SQLITE_FLOAT:
        sqlite3_bind_double(insert, index, value.real);
        break;
    case SQLITE_TEXT:
        sqlite3_bind_text(insert, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
        break;
    case SQLITE_BLOB:
        sqlite3_bind_blob(insert, index, value.bytes.data(), static_cast<int>(value.bytes.size()), SQLITE_STATIC);
        break;
    default:
        sqlite3_bind_null(insert, index);
    }
}

// Each file written in full and flushed, then each folder flushed once.
void writeFilesDurably(const std::vector<std::pair<QString, QByteArray>>& files)
{
    std::set<QByteArray> folders;
    for (const auto& [path, bytes] : files) {
        // The suffix puts the copy in the same folder as the file it stands for without replacing
        // that file. A second iteration truncates the first one's copy.
        const QByteArray name = QFile::encodeName(path + QStringLiteral(".floor"));
        const int file = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // A single write call has to take the whole content; a shorter count is treated as a
        // failure, like a failed open or flush.
        if (file < 0 || ::write(file, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fsync(file) != 0)
            throw std::runtime_error("cannot write " + name.toStdString());
        ::close(file);
        // The set keeps one entry per folder, however many files lie in it.
        folders.insert(QFile::encodeName(QFileInfo(path).absolutePath()));
    }
    // Flushing a file does not make its name in the folder durable, so the folders need a flush of
    // their own.
    for (const QByteArray& folder : folders) {
        const int directory = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (directory >= 0) {
            ::fsync(directory);
            ::close(directory);
        }
    }
}

// The floor of a run: every row of the previous store read with plain SQLite, the rows the run
// stored inserted in one write into a fresh file with the same tables and indexes, and the files
// the run wrote written durably.
void rawCopy(benchmark::State& state)
{
    // Reading the run back happens before the clock starts, and once only. It needs a whole import
    // to have run already.
    if (g_result.schema.empty())
        g_result = readRunResult();
    for (auto _ : state) {
        const QString target = scratchFolder() + QStringLiteral("/raw-copy-%1.sqlite").arg(++g_run);
        const auto start = std::chrono::steady_clock::now();
        RawSqlite source(g_folder + QStringLiteral("/Tessary.tsys"));
        // The import has to read its source too, so the scan belongs in the floor's time.
        benchmark::DoNotOptimize(source.scanEverything());
        RawSqlite copy(target);
        // A negative size is in KiB, so this allows 64 MiB of page cache.
        copy.exec("PRAGMA cache_size = -65536");
        // The tables, the indexes and the rows share one transaction and therefore one commit.
        copy.exec("BEGIN");
        for (const std::string& statement : g_result.schema)
            copy.exec(statement.c_str());
        for (const TableRows& rows : g_result.tables) {
            std::string marks;
            // Builds one mark per column: three columns give "?, ?, ?".
            for (int column = 0; column < rows.columns; ++column)
                marks += column ? ", ?" : "?";
            sqlite3_stmt* insert = copy.prepare(("INSERT INTO \"" + rows.name + "\" VALUES (" + marks + ")").c_str());
            // The product is the index of the row's first value, so the loop ends when the values
            // run out: 12 values in 4 columns give rows 0, 1 and 2.
            for (size_t row = 0; row * size_t(rows.columns) < rows.values.size(); ++row) {
                for (int column = 0; column < rows.columns; ++column)
                    bind(insert, column + 1, rows.values[row * size_t(rows.columns) + size_t(column)]);
                if (sqlite3_step(insert) != SQLITE_DONE)
                    throw std::runtime_error(sqlite3_errmsg(copy.handle()));
                sqlite3_reset(insert);
            }
            // Each table's statement is finalized before the next is prepared, so none is open at
            // the commit.
            sqlite3_finalize(insert);
        }
        copy.exec("COMMIT");
        writeFilesDurably(g_result.files);
        recordSeconds("raw copy of the run's rows and files", secondsSince(start));
    }
    long long rows = 0;
    // The row count is the number of values divided by the columns; the test avoids dividing by
    // zero.
    for (const TableRows& table : g_result.tables)
        rows += table.columns ? static_cast<long long>(table.values.size()) / table.columns : 0;
    std::printf("the floor writes %lld rows into %zu tables and indexes and %zu files\n", rows,
                g_result.schema.size(), g_result.files.size());
}

// Goes through the 500 kept archives in turn, 20 times each. Decoding builds the objects an
// archive describes, which the plain property-list reading below leaves out.
void decodeArchives(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int index = 0; index < 10'000; ++index)
            benchmark::DoNotOptimize(KeyedArchive::decodeRoot(g_invoiceArchives[static_cast<size_t>(index) % g_invoiceArchives.size()]));
        recordSeconds("10,000 keyed archives decoded", secondsSince(start));
    }
}

// Uses the same bytes in the same order and number as decodeArchives, so the gap between the two
// is the cost of resolving the archive.
void readPropertyLists(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int index = 0; index < 10'000; ++index)
            benchmark::DoNotOptimize(PropertyList::read(g_invoiceArchives[static_cast<size_t>(index) % g_invoiceArchives.size()]));
        recordSeconds("10,000 property lists read", secondsSince(start));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QGuiApplication> program(argc, argv);
    scratchFolder();
    // Both stores must exist before the benchmarks run, and this one also fills the archives used
    // by the decoding pair.
    writeStore();
    writeLayoutStore();

    // The order of registration matters, as the library runs them in this order. The raw copy has
    // to follow the whole import directly, because the layout benchmarks open new databases and
    // would change which file is read back.
    benchmark::RegisterBenchmark("whole import run", wholeRun)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw copy of the run's rows and files", rawCopy)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("200 layouts imported", layoutImportRun)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("200 templates made directly", directTemplates)->Iterations(2)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("10,000 keyed archives decoded", decodeArchives)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("10,000 property lists read", readPropertyLists)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    // The names must be the strings the benchmarks passed to recordSeconds.
    printComparison("whole import run", "raw copy of the run's rows and files", 3);
    printComparison("10,000 keyed archives decoded", "10,000 property lists read", 1.5);
    printComparison("200 layouts imported", "200 templates made directly", 2);
    std::printf("change sets an observer of the templates hears per layout import: %d (target 1)\n", g_layoutChangeSets);
    std::printf("defaults file writes during the run: %lld (a fixed number, not one per folder)\n",
                static_cast<long long>(g_defaultsWrites));
    // Both figures come from wholeRun. The ratio shows how far the process's highest use stood
    // above what was still resident once the import had finished.
    std::printf("peak resident memory %.1f MB beside %.1f MB after the commit: %.2fx (target at most 2x)\n",
                g_memory.peakMegabytes, g_memory.residentMegabytes, g_memory.peakMegabytes / g_memory.residentMegabytes);
    // Closes the database left open by the last benchmark that made one.
    db::Database::closeDefaultDatabase();
    return 0;
}
