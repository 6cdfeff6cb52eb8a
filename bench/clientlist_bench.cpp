// The sidebar over generated accounts: a full reload with every row open beside a plain
// QStandardItemModel filled with the same rows, and one job written elsewhere reaching an open
// client at 20 and at 80 clients beside QStandardItemModel::insertRow on a view of that size;
// duplicating a full client from the sidebar beside the model's create and duplicate in one
// write, and the context menu's Move and Copy submenus beside a QMenu of as many plain items.
#include "app/AppDelegate.h"
#include "clientlist/ClientListDragAndDrop.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/SpringLoading.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include "support/BenchmarkProgram.h"
#include "support/GeneratedDatabase.h"
#include "support/RawSqlite.h"
#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

using namespace tessary;
using namespace tessary::bench;

namespace {

// These texts key the recorded seconds and the comparisons at the end of main. The names
// registered with the benchmark library are separate and may differ.
const char* const kReload = "sidebar reset, restore, data pass";
const char* const kReloadFloor = "QStandardItemModel fill and read";
const char* const kInsert20 = "job reaching an open client, 20";
const char* const kInsert80 = "job reaching an open client, 80";
const char* const kInsertFloor = "QStandardItemModel::insertRow";
const char* const kDuplicate = "duplicate client, command to row selected";
const char* const kDuplicateFloor = "Client::create and duplicate, one write";
const char* const kMoveMenus = "Move and Copy submenus, 20 clients";
const char* const kMoveMenusFloor = "QMenu of as many plain actions";
const char* const kPaint = "every open row painted by the cells";
const char* const kPaintFloor = "the same rows by QStyledItemDelegate";
const char* const kDragMove = "drag move over a folder row";
const char* const kDragMoveFloor = "indexAt and an indicator update";
const char* const kDragMoveFresh = "drag move, nothing remembered";

// Thirty jobs per client but a single item and timing item below each, which keeps the files small
// while the sidebar still gets its rows, folders and archived entries.
Shape sidebarShape(int clients)
{
    Shape shape;
    shape.clients = clients;
    shape.jobsPerClient = 30;
    shape.itemsPerJob = 1;
    shape.timingItemsPerItem = 1;
    shape.foldersPerClient = 2;
    shape.archivedJobsPerClient = 2;
    shape.archivedClients = 2;
    return shape;
}

// The client count is part of the file name, so the two sizes stand side by side, as in
// sidebar-20.sqlite and sidebar-80.sqlite.
QString generate(int clients)
{
    const QString path = scratchFolder() + QStringLiteral("/sidebar-%1.sqlite").arg(clients);
    generateDatabase(path, sidebarShape(clients));
    return path;
}

// Points the default database at the file and takes the first profile of the first account, so the
// file must hold both. A benchmark closes the default database when it ends, which lets the next
// one open another path.
std::shared_ptr<Profile> openProfile(const QString& path)
{
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    auto accounts = db::Database::defaultDatabase().objects<Account>();
    return accounts.first()->profiles().at(0);
}

// Every client and every folder of the active group remembered open, or only the first client.
void rememberOpen(const Profile& profile, bool everything)
{
    QStringList clients;
    for (const auto& client : profile.clients()) {
        clients << client->id();
        QStringList folders;
        // A std::function rather than a plain lambda, because it has to call itself for the
        // folders inside folders.
        std::function<void(const db::List<Job>&)> walk = [&](const db::List<Job>& list) {
            for (const auto& job : list)
                if (job->isJobFolder()) {
                    // A folder is listed before the folders it contains, and folders at every
                    // depth end up in the one list stored for the client.
                    folders << job->id();
                    walk(job->subJobs());
                }
        };
        walk(client->jobs());
        InterfaceState::setExpandedIDs(*client, folders, kSelectedJobGroup::active);
        // Leaves the loop after the first client's folders are stored, so the list below then
        // holds that one client.
        if (!everything)
            break;
    }
    InterfaceState::setExpandedIDs(profile, clients, kSelectedJobGroup::active);
}

// What a view asks of every row: its text, height and flags.
long long readRows(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    // The sum has no meaning of its own; it forces every value to be read and gives the caller a
    // result to keep. A leaf with 7 characters, height 28 and flags 33 adds 68.
    long long total = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        total += index.data().toString().size() + index.data(Qt::SizeHintRole).toSize().height() + static_cast<int>(index.flags());
        total += readRows(model, index);
    }
    return total;
}

// The shown rows as names, to fill the plain model with the same tree.
struct Row {
    QString name;
    // A vector of the type being defined is allowed here since C++17, so the tree needs no
    // pointers.
    std::vector<Row> children;
};
// Copies the names out of the model, so the result can still be used once the sidebar and its
// database are gone.
std::vector<Row> rowsOf(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    std::vector<Row> rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.push_back({index.data().toString(), rowsOf(model, index)});
    }
    return rows;
}
void fill(QStandardItem& parent, const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        // appendRow hands the item to its parent, which deletes it with the model.
        auto* item = new QStandardItem(row.name);
        // Gives the plain rows a size hint to return, because readRows asks for the height of
        // every row.
        item->setSizeHint(QSize(0, 28));
        parent.appendRow(item);
        fill(*item, row.children);
    }
}

// The delegate and the sidebar on an offscreen window, showing the file's first profile.
struct Sidebar {
    explicit Sidebar(const QString& path, bool everythingOpen)
    {
        profile = openProfile(path);
        // Stored before the delegate gets the profile, so the sidebar finds the open rows when it
        // first builds its list.
        rememberOpen(*profile, everythingOpen);
        controller.resize(320, 900);
        controller.show();
        delegate.setProfile(profile);
        // Ends the constructor with the queued work done, so a benchmark starts from a settled
        // sidebar.
        MainQueue::drain();
    }
    // Runs before any member is destroyed, so queued work still finds the controller and the
    // profile alive.
    ~Sidebar() { MainQueue::drain(); }
    // Declared first, so the delegate exists before the controller is built and is destroyed after
    // it.
    AppDelegate delegate;
    std::shared_ptr<Profile> profile;
    ClientListViewController controller;
};

// Filled by sidebarReload and read by PlainSidebar. It is empty until then, so sidebarReload has
// to run ahead of plainReload and plainInsertion.
std::vector<Row> g_openRows;

void sidebarReload(benchmark::State& state, QString path)
{
    {
        // The inner block destroys the sidebar, with the model objects it holds, before the
        // database is closed below. The other benchmarks that open a file use the same pattern.
        Sidebar sidebar(path, true);
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            sidebar.controller.reloadList();
            MainQueue::drain();
            // Reads every row as a view would, so work the model puts off until it is asked is
            // counted too.
            benchmark::DoNotOptimize(readRows(*sidebar.controller.listModel()));
            recordSeconds(kReload, secondsSince(start));
        }
        // Taken after the timed rounds, while the model still exists, so the plain model gets
        // exactly the rows that were shown.
        g_openRows = rowsOf(*sidebar.controller.listModel());
    }
    db::Database::closeDefaultDatabase();
}

// The same rows in a plain item model on a shown tree view.
struct PlainSidebar {
    PlainSidebar()
    {
        fill(*model.invisibleRootItem(), g_openRows);
        view.resize(320, 900);
        view.setModel(&model);
        view.show();
    }
    QStandardItemModel model;
    QTreeView view;
};

void plainReload(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Built anew each round, model and view together, as the counterpart of a full reset. Its
        // destruction comes after the time is recorded.
        PlainSidebar plain;
        plain.view.expandAll();
        MainQueue::drain();
        benchmark::DoNotOptimize(readRows(plain.model));
        recordSeconds(kReloadFloor, secondsSince(start));
    }
}

void insertion(benchmark::State& state, QString path, const char* name)
{
    {
        // Only the first client is open, and it is the one that receives the jobs.
        Sidebar sidebar(path, false);
        auto client = sidebar.profile->clients().at(0);
        auto& database = db::Database::defaultDatabase();
        for (auto _ : state) {
            // Looked up again each round instead of keeping a node pointer across changes to the
            // list.
            auto* node = sidebar.controller.listModel()->nodesWithID(client->id()).front();
            const size_t before = node->children.size();
            // The write is left out of the timing. The clock starts once it has returned and
            // measures how long the change takes to reach the sidebar.
            database.write([&] { Job::create(*client, false, database, 0); });
            const auto start = std::chrono::steady_clock::now();
            // Handles events until the node has gained a child. The count was taken before the
            // write, so a job that arrived during it ends the loop at once.
            while (node->children.size() == before)
                QCoreApplication::processEvents();
            recordSeconds(name, secondsSince(start));
        }
    }
    db::Database::closeDefaultDatabase();
}

void plainInsertion(benchmark::State& state)
{
    PlainSidebar plain;
    // The first row is opened so that the inserted rows are visible, as they are under the open
    // client.
    plain.view.expand(plain.model.index(0, 0));
    MainQueue::drain();
    QStandardItem* parent = plain.model.item(0);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The new row goes to the top and the parent takes ownership of it. The rows stay, so the
        // parent grows by one per round.
        parent->insertRow(0, new QStandardItem(QStringLiteral("New Job")));
        QCoreApplication::processEvents();
        recordSeconds(kInsertFloor, secondsSince(start));
    }
}

// Sets the client count alone and leaves the other fields at their defaults, giving much fuller
// clients than sidebarShape does.
QString generateFullClients()
{
    Shape shape;
    shape.clients = 2;
    const QString path = scratchFolder() + QStringLiteral("/full-clients.sqlite");
    generateDatabase(path, shape);
    return path;
}

void duplicateFromSidebar(benchmark::State& state, QString path)
{
    {
        Sidebar sidebar(path, false);
        auto client = sidebar.profile->clients().at(0);
        for (auto _ : state) {
            // Selects the original again each round, since the command leaves a different row
            // selected. Its row is looked up by ID because the copies can shift it.
            sidebar.controller.outlineView()->selectRow(sidebar.controller.rowOfItem(client->id()));
            const auto start = std::chrono::steady_clock::now();
            sidebar.controller.duplicateSelectedClientAction(nullptr);
            // Recorded before the drain, so the time covers what the command does before it
            // returns; work it queued is finished outside the clock.
            recordSeconds(kDuplicate, secondsSince(start));
            MainQueue::drain();
        }
    }
    db::Database::closeDefaultDatabase();
}

void duplicateInModel(benchmark::State& state, QString path)
{
    {
        auto profile = openProfile(path);
        auto client = profile->clients().at(0);
        auto& database = db::Database::defaultDatabase();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            // Creation and copying share one write, so the floor pays for a single commit.
            database.write([&] {
                auto copy = Client::create(profile, database, 1, false);
                client->duplicate(*copy, database, true);
            });
            recordSeconds(kDuplicateFloor, secondsSince(start));
            MainQueue::drain();
        }
    }
    db::Database::closeDefaultDatabase();
}

// Counts an action and, if it opens a submenu, everything below it. Three actions, one of them
// with a submenu of four, give 3 + 4 = 7.
int countActions(const QMenu& menu)
{
    int count = 0;
    for (const QAction* action : menu.actions())
        count += 1 + (action->menu() ? countActions(*action->menu()) : 0);
    return count;
}

// Set by moveMenus and read by plainMenu, which would build an empty menu if it ran first.
int g_menuActions = 0;

void moveMenus(benchmark::State& state, QString path)
{
    {
        Sidebar sidebar(path, false);
        auto& outline = *sidebar.controller.outlineView();
        const auto job = sidebar.profile->clients().at(0)->jobs().last();
        // Opening the menu on the job's row gives the submenus a job to work for. It is hidden
        // again at once, so the rounds time only the refilling.
        outline.showContextMenu(outline.visualRect(outline.indexForRow(sidebar.controller.rowOfItem(job->id()))).center());
        sidebar.controller.contextMenu()->hide();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            sidebar.controller.updateMoveToMenuItems();
            recordSeconds(kMoveMenus, secondsSince(start));
        }
        // Both submenus are counted together, since updateMoveToMenuItems is timed as one call.
        g_menuActions = countActions(*sidebar.controller.moveToMenuItem()->menu())
                        + countActions(*sidebar.controller.copyToMenuItem()->menu());
    }
    db::Database::closeDefaultDatabase();
}

void plainMenu(benchmark::State& state)
{
    QWidget owner;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* menu = new QMenu(&owner);
        for (int i = 0; i < g_menuActions; ++i)
            menu->addAction(QStringLiteral("Client %1").arg(i))->setData(QString::number(i));
        recordSeconds(kMoveMenusFloor, secondsSince(start));
        // Disposal is kept out of the timing. The owner is the menu's parent and would delete it
        // at the latest when it goes itself.
        menu->deleteLater();
        MainQueue::drain();
    }
}

// The sidebar with every row open, in a view tall enough for all of them.
void paintRows(benchmark::State& state, QString path, bool plain)
{
    {
        Sidebar sidebar(path, true);
        ClientOutlineView& view = *sidebar.controller.outlineView();
        // With pixel scrolling, the bar's maximum plus the visible height is the height of all
        // rows: 2,900 + 860 gives 3,760. The 40 added below leaves room for what surrounds the
        // view.
        const int height = view.verticalScrollBar()->maximum() + view.viewport()->height();
        sidebar.controller.resize(320, height + 40);
        QStyledItemDelegate plainDelegate;
        if (plain)
            view.setItemDelegate(&plainDelegate);
        // One paint ahead of the clock takes the cost of the new size and of anything made on
        // first use.
        view.viewport()->repaint();
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            // repaint() paints before it returns, whereas update() would only queue the paint and
            // leave nothing to time.
            view.viewport()->repaint();
            recordSeconds(plain ? kPaintFloor : kPaint, secondsSince(start));
        }
        // The view does not own its delegate, and this one is a local that dies before the
        // sidebar, so it is taken out first.
        if (plain)
            view.setItemDelegate(nullptr);
    }
    db::Database::closeDefaultDatabase();
}

// Selects what dragMove times: the view's own handling, the same steps called one by one from
// scratch, or the bare floor.
enum class DragMoveKind { event, fresh, plain };

// One move of a job drag over a folder row: target, validation, indicator and spring loading;
// as the view handles it, with nothing remembered from the earlier moves, or the floor.
void dragMove(benchmark::State& state, QString path, DragMoveKind kind)
{
    {
        Sidebar sidebar(path, true);
        ClientOutlineView& view = *sidebar.controller.outlineView();
        auto& drops = *view.findChild<ClientListDragAndDrop*>();
        auto client = sidebar.profile->clients().at(0);
        std::shared_ptr<Job> folder, job;
        // Each match overwrites the one before, leaving the client's last top-level folder and
        // last plain job. The generated shape has to provide both.
        for (const auto& candidate : client->jobs())
            (candidate->isJobFolder() ? folder : job) = candidate;
        // The position stays the same in every round, so the event kind can profit from what it
        // remembered of the previous move.
        const QPoint position = view.visualRect(view.indexForRow(sidebar.controller.rowOfItem(folder->id()))).center();
        QMimeData data;
        data.setData(QString(ClientListKeys::jobDragType), job->id().toUtf8());
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            switch (kind) {
            case DragMoveKind::event:
                benchmark::DoNotOptimize(drops.dragMoved({&data, false, true}, position));
                break;
            case DragMoveKind::fresh: {
                // The target is worked out once and passed on, and spring loading, validation and
                // indicator follow in turn.
                ClientListDragAndDrop::Target target = drops.targetAt(position);
                drops.springLoading().update(position, data, target.item);
                benchmark::DoNotOptimize(drops.validate({&data, false, true}, target));
                view.viewport()->update(drops.indicatorRect(target));
                break;
            }
            case DragMoveKind::plain: {
                const QModelIndex index = view.indexAt(position);
                view.viewport()->update(view.visualRect(index));
                break;
            }
            }
            const char* name = kind == DragMoveKind::event ? kDragMove : kind == DragMoveKind::fresh ? kDragMoveFresh : kDragMoveFloor;
            recordSeconds(name, secondsSince(start));
        }
        // Ends the drag while the view still exists, so no drag state is left when the sidebar is
        // destroyed.
        drops.dragLeft();
    }
    db::Database::closeDefaultDatabase();
}

} // namespace

int main(int argc, char** argv)
{
    const BenchmarkProgram<QApplication> program(argc, argv);
    std::printf("generating sidebars of 20 and 80 clients x 30 jobs, 2 folders two deep, 2 archived jobs, 2 archived clients\n");
    // Generated once, ahead of all benchmarks. Several of them open the same file in turn, so jobs
    // inserted by one can be there for the next.
    const QString path20 = generate(20);
    const QString path80 = generate(80);
    std::printf("generating 2 clients x 30 jobs x 10 items x 17 timing items\n");
    const QString fullPath = generateFullClients();

    // The order matters in two places: sidebarReload supplies the rows for the plain model, and
    // moveMenus supplies the count for plainMenu.
    benchmark::RegisterBenchmark("sidebar reload, every row open", sidebarReload, path20)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("QStandardItemModel fill", plainReload)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("insertion, 20 clients", insertion, path20, kInsert20)->Iterations(20)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("insertion, 80 clients", insertion, path80, kInsert80)->Iterations(20)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QStandardItemModel insertRow", plainInsertion)->Iterations(20)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("duplicate client from the sidebar", duplicateFromSidebar, fullPath)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Client::create and duplicate", duplicateInModel, fullPath)->Iterations(4)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Move and Copy submenus", moveMenus, path20)->Iterations(50)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("QMenu of plain actions", plainMenu)->Iterations(50)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("sidebar painted by its cells", paintRows, path20, false)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("sidebar painted by QStyledItemDelegate", paintRows, path20, true)->Iterations(10)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("drag move over a folder row", dragMove, path20, DragMoveKind::event)->Iterations(2000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("drag move, nothing remembered", dragMove, path20, DragMoveKind::fresh)->Iterations(2000)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("indexAt and an indicator update", dragMove, path20, DragMoveKind::plain)->Iterations(2000)->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();

    std::printf("\n");
    printComparison(kReload, kReloadFloor, 2);
    // Compares the sidebar with itself: with four times the clients, one insertion may take at
    // most 1.5 times as long, so its cost must not follow the size of the list.
    printComparison(kInsert80, kInsert20, 1.5);
    printComparison(kInsert20, kInsertFloor, 3);
    printComparison(kDuplicate, kDuplicateFloor, 1.2);
    printComparison(kMoveMenus, kMoveMenusFloor, 3);
    printComparison(kPaint, kPaintFloor, 2);
    printComparison(kDragMove, kDragMoveFloor, 3, true);
    printComparison(kDragMoveFresh, kDragMoveFloor, 0, true);
    return 0;
}
