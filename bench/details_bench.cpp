// The client pane, offscreen on a generated database with 200 user templates: building the format
// regions beside a plain loop asking ICU the same names and codes; giving the kept pane a client
// (menus, examples, controls, the template pop-up) beside filling the same widgets and menus from
// prepared values; a tax-name edit to its delivery to another observer beside a raw single-row
// commit; and the resident memory over 1,000 switches between two clients with pictures.
#include "app/AppDelegate.h"
#include "details/ClientDetailViewController.h"
#include "details/FormatRegion.h"
#include "details/FormatRegionSection.h"
#include "controls/ThumbnailButton.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/InvoiceTemplate.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "platform/LargeBlocks.h"
#include "platform/LocaleNames.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/ResidentMemory.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QThreadPool>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>

using namespace tessary;
using namespace tessary::bench;

namespace {

// These serve as benchmark names, as recording labels and as the names compared in main, so the
// three uses cannot drift apart.
const char* const kRegions = "buildFormatRegions";
const char* const kRegionsFloor = "ICU names and codes, plain loop";
const char* const kShow = "kept pane given a client";
const char* const kShowFloor = "same widgets filled from values";
const char* const kEdit = "tax-name edit to delivery";
const char* const kEditFloor = "raw single-row commit";

// Path of the copy that editFloor commits to. main sets it after the clients have been written, so
// the copy has a Client row to update.
QString g_rawCopy;
double g_memoryGrowth = 0;
// Filled by prepareClients with exactly two clients, which the benchmarks reach by a remainder of
// 2. These pointers are global, so main clears them before it closes the database.
std::vector<std::shared_ptr<Client>> g_clients;

// Brings the pane to rest. The first drain runs queued work, which may hand jobs to the thread
// pool; the wait lets those finish; the second drain runs what they queued back on the main queue.
// With one drain alone, late results would fall into the next measurement.
void settle()
{
    MainQueue::drain();
    QThreadPool::globalInstance()->waitForDone();
    MainQueue::drain();
}

void regions(benchmark::State& state)
{
    // The identifiers and the name source are made once outside the loop, here and in the floor,
    // so neither figure includes their cost.
    const QStringList identifiers = LocaleNames::availableIdentifiers();
    const LocaleNames names;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Keeps the compiler from dropping a result that nothing else reads.
        benchmark::DoNotOptimize(FormatRegions::build(identifiers, names));
        recordSeconds(kRegions, secondsSince(start));
    }
}

void regionsFloor(benchmark::State& state)
{
    const QStringList identifiers = LocaleNames::availableIdentifiers();
    const LocaleNames names;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        QStringList found;
        // Asks for one language name per identifier. The second pass below asks for each region's
        // name and for the language of each identifier ending in its country code: "en_US" is
        // matched by a region whose code is "US".
        for (const QString& identifier : identifiers)
            found << names.languageName(LocaleNames::codes(identifier).language);
        for (const FormatRegionCategory& category : FormatRegions::categories())
            for (const auto& region : category.formatRegions) {
                found << names.regionName(region->countryCode());
                // The identifiers are scanned again for each region, so the work grows with
                // regions times identifiers.
                for (const QString& identifier : identifiers)
                    if (identifier.endsWith(region->countryCode()))
                        found << names.languageName(LocaleNames::codes(identifier).language);
            }
        benchmark::DoNotOptimize(found);
        recordSeconds(kRegionsFloor, secondsSince(start));
    }
}

void show(benchmark::State& state)
{
    ClientDetailViewController pane;
    pane.resize(600, 900);
    pane.show();
    // The first showing is finished here, so the loop measures a pane that already exists and just
    // changes its client.
    settle();
    size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The two clients alternate, so successive calls pass a different client. They differ in
        // name, format region and picture.
        pane.setDetailObject(g_clients[next++ % 2]);
        settle();
        recordSeconds(kShow, secondsSince(start));
    }
}

// The same widgets and menus, filled from prepared texts and pictures.
void showFloor(benchmark::State& state)
{
    ClientDetailViewController pane;
    pane.resize(600, 900);
    pane.show();
    settle();
    // Titles are flattened by category and then by region. The timed loop walks the same nesting
    // with one running index, so both walks must keep the same order.
    QStringList regionTitles;
    for (const FormatRegionCategory& category : FormatRegions::categories())
        for (const auto& region : category.formatRegions)
            regionTitles << region->countryName;
    QStringList languageTitles;
    for (const FormatRegionLanguage& language : pane.formatRegionSection().allLanguages())
        languageTitles << language.language;
    QStringList templateTitles;
    // The titles are read from the pop-up as the new pane filled it, so their number follows the
    // templates the pane offers.
    for (int i = 0; i < pane.invoiceTemplatePopUpButton()->count(); ++i)
        templateTitles << pane.invoiceTemplatePopUpButton()->itemText(i);
    // The pane is the parent and deletes the model along with itself.
    auto* templates = new QStandardItemModel(&pane);
    // Both lists are taken once and reused for reading and for filling, so position i in the saved
    // texts belongs to position i here. Looking the widgets up again could break that pairing.
    QList<QLineEdit*> fields = pane.findChildren<QLineEdit*>();
    QList<QLabel*> labels = pane.findChildren<QLabel*>();
    // What the pane shows for each client, its picture too, taken once: the floor fills these.
    struct Shown {
        QStringList fields, labels;
        QImage picture;
    };
    std::array<Shown, 2> shown;
    for (size_t i = 0; i < shown.size(); ++i) {
        pane.setDetailObject(g_clients[i]);
        // The texts and the picture are read after settling, so that work still queued or on the
        // thread pool has reached the widgets.
        settle();
        for (QLineEdit* field : fields)
            shown[i].fields << field->text();
        for (QLabel* label : labels)
            shown[i].labels << label->text();
        shown[i].picture = pane.thumbnailButton()->tile().picture();
    }
    // The client is taken away before the timed filling, so the texts written below go into a pane
    // that shows no client.
    pane.setDetailObject(nullptr);
    settle();
    // A button does not take ownership of the menu it is given, so this pointer keeps the current
    // menu alive until the next iteration replaces it.
    std::unique_ptr<QMenu> menu;
    size_t next = 0;
    for (auto _ : state) {
        const Shown& values = shown[next++ % 2];
        const auto start = std::chrono::steady_clock::now();
        menu = std::make_unique<QMenu>();
        // Runs on across the categories and is not reset. If the first category holds three
        // regions, the second one starts at title 3.
        int index = 0;
        for (const FormatRegionCategory& category : FormatRegions::categories()) {
            QMenu* submenu = menu->addMenu(category.name);
            for (size_t i = 0; i < category.formatRegions.size(); ++i)
                submenu->addAction(regionTitles[index++]);
        }
        pane.formatRegionSection().regionPopupButton()->setMenu(menu.get());
        QComboBox* languages = pane.formatRegionSection().languagePopupButton();
        languages->clear();
        for (int i = 0; i < languageTitles.size(); ++i)
            languages->addItem(languageTitles[i], i);
        templates->clear();
        for (const QString& title : templateTitles)
            templates->appendRow(new QStandardItem(title));
        for (qsizetype i = 0; i < fields.size(); ++i)
            fields[i]->setText(values.fields[i]);
        for (qsizetype i = 0; i < labels.size(); ++i)
            labels[i]->setText(values.labels[i]);
        pane.thumbnailButton()->tile().setPicture(values.picture);
        // The kept pane's figure includes settling, so this one must include it too.
        settle();
        recordSeconds(kShowFloor, secondsSince(start));
    }
    // The menu was declared after the pane and is destroyed before it, so the button lets go of it
    // first.
    pane.formatRegionSection().regionPopupButton()->setMenu(nullptr);
}

void edit(benchmark::State& state)
{
    ClientDetailViewController pane;
    pane.resize(600, 900);
    pane.show();
    pane.setDetailObject(g_clients[0]);
    settle();
    // The box is clicked before the observer exists and outside the timed loop. The drain after
    // the observer is added clears what is still queued, so the count then follows the name edits.
    pane.taxCheckbox(1)->click();
    int delivered = 0;
    db::NotificationToken other = g_clients[0]->observe([&](const db::ObjectChange&) { ++delivered; });
    MainQueue::drain();
    QLineEdit* field = pane.taxNameTextField(1);
    int count = 0;
    for (auto _ : state) {
        // The number makes each name new: "Tax 1", "Tax 2" and so on. The wait below ends on a
        // delivery, so each edit has to be a real change.
        field->setText(QStringLiteral("Tax %1").arg(++count));
        // setText clears the line edit's modified flag. Setting it again leaves the field as
        // typing would.
        field->setModified(true);
        // The typed text is drawn while typing, before the edit ends.
        MainQueue::drain();
        const int before = delivered;
        const auto start = std::chrono::steady_clock::now();
        // Emitting the signal ends the edit without needing keyboard focus or a key press.
        emit field->editingFinished();
        // Has no time limit: the loop goes on until the second observer has heard of the change.
        while (delivered == before)
            MainQueue::drain();
        recordSeconds(kEdit, secondsSince(start));
    }
}

void editFloor(benchmark::State& state)
{
    RawSqlite raw(g_rawCopy);
    sqlite3_stmt* update =
        raw.prepare("UPDATE \"Client\" SET \"tax1Name\" = ?1 WHERE rowid = (SELECT min(rowid) FROM \"Client\")");
    int count = 0;
    for (auto _ : state) {
        // The name is built before the clock starts, so the time is that of the transaction.
        const std::string name = "Tax " + std::to_string(++count);
        const auto start = std::chrono::steady_clock::now();
        raw.exec("BEGIN IMMEDIATE");
        sqlite3_bind_text(update, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        // Besides a failed step, a count other than one row stops the run, so an empty table
        // cannot pass for a quick commit.
        if (sqlite3_step(update) != SQLITE_DONE || sqlite3_changes(raw.handle()) != 1)
            throw std::runtime_error(sqlite3_errmsg(raw.handle()));
        // The reset makes the statement ready for the next iteration's binding.
        sqlite3_reset(update);
        raw.exec("COMMIT");
        recordSeconds(kEditFloor, secondsSince(start));
    }
    sqlite3_finalize(update);
}

void memory(benchmark::State& state)
{
    ClientDetailViewController pane;
    pane.resize(600, 900);
    pane.show();
    for (auto _ : state)
        g_memoryGrowth = residentMemoryOverSteps(1000, [&](int i) {
                             // Each step switches to the other client and settles, so picture work
                             // from one switch does not pile up behind the next.
                             pane.setDetailObject(g_clients[static_cast<size_t>(i) % 2]);
                             settle();
                         }).growth();
}

// Two clients of the first profile, each with a picture.
void prepareClients()
{
    db::Database& database = db::Database::defaultDatabase();
    auto account = database.objects<Account>().first();
    QImage picture(400, 300, QImage::Format_RGB32);
    // Both clients and their pictures go into one write.
    database.write([&] {
        for (int i = 0; i < 2; ++i) {
            // Needs the account to have a profile already, which is why main generates the
            // profiles first.
            auto client = Client::create(account->profiles().at(0), database, i, false);
            client->setName(QStringLiteral("Pictured %1").arg(i));
            // Different format regions give the pane different examples and pop-up choices at each
            // switch.
            client->setFormatRegionIdentifier(i == 0 ? QStringLiteral("en_US") : QStringLiteral("de_DE"));
            // One image is reused and refilled, red for the first client and blue for the second,
            // so a switch also changes the picture.
            picture.fill(i == 0 ? Qt::red : Qt::blue);
            client->clientImage()->setImage(picture, false);
            g_clients.push_back(client);
        }
    });
}

} // namespace

int main(int argc, char** argv)
{
    // As the application does, so the resident memory measured is the application's.
    returnLargeBlocksToTheSystem();
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating an account with 200 user templates and two clients with pictures\n");
    // The steps build on one another: the account and its profile come first, then the clients
    // that need the profile, then the raw copy that needs a client row.
    const QString path = openFreshDefaultDatabase(QStringLiteral("details.sqlite"));
    generateProfiles(1);
    generateTemplates(200);
    prepareClients();
    g_rawCopy = scratchFolder() + QStringLiteral("/details-raw.sqlite");
    RawSqlite::copyDatabase(path, g_rawCopy);
    // Set up with the account before the first pane is made, and kept until main returns.
    AppDelegate delegate;
    delegate.setAccount(db::Database::defaultDatabase().objects<Account>().first());

    benchmark::RegisterBenchmark(kRegions, regions)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kRegionsFloor, regionsFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kShow, show)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kShowFloor, showFloor)->Iterations(50)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(kEdit, edit)->Iterations(200)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kEditFloor, editFloor)->Iterations(200)->Unit(benchmark::kMicrosecond);
    // A single iteration, since it makes the 1,000 switches itself.
    benchmark::RegisterBenchmark("1,000 client switches", memory)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kRegions, kRegionsFloor, 1.5);
    printComparison(kShow, kShowFloor, 1.5);
    printComparison(kEdit, kEditFloor, 2);
    printResidentGrowth("resident growth, switches 10 to 1000", g_memoryGrowth, 2.0);
    // The clients are let go while their database is still open.
    g_clients.clear();
    db::Database::closeDefaultDatabase();
    return 0;
}
