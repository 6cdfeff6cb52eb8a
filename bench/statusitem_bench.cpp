// Refreshing the tray popover for the 1,000-item job in 10 sections (three pop-ups, as on every
// change of the shown job item, each minute save included) beside filling plain item models with
// the same rows: once with the lists unchanged, once with every pop-up emptied first, so that all
// three are rebuilt.
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/db/Database.h"
#include "support/GeneratedDatabase.h"
#include "support/ShownJobs.h"
#include "timer/StatusItemViewController.h"
#include <QApplication>
#include <QStandardItemModel>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tessary;
using namespace tessary::bench;

namespace {

// prepare runs before each timed run of work, untimed.
template <class F, class P = void (*)()> double medianMilliseconds(int runs, F&& work, P&& prepare = [] {})
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Shape shape;
    shape.clients = 3;
    shape.jobsPerClient = 5;
    shape.itemsPerJob = 10;
    shape.timingItemsPerItem = 1;
    shape.largeJob = true;
    openDatabaseWithLargeAndSmallJob(QStringLiteral("statusitem.sqlite"), shape);
    const std::shared_ptr<Job> large = jobTitled(QStringLiteral("Large Job"));
    if (!large) {
        std::fprintf(stderr, "no large job\n");
        return 1;
    }
    std::shared_ptr<JobItem> item = large->sections().first()->jobItems().first();
    StatusItemViewController popover([item] { return item; });
    popover.show();
    const int runs = 30;
    const double refresh = medianMilliseconds(runs, [&] { popover.refresh(); });
    const double rebuild = medianMilliseconds(
        runs, [&] { popover.refresh(); },
        [&] {
            for (QComboBox* popUp : {popover.clientPopUpButton(), popover.jobPopUpButton(), popover.jobItemPopUpButton()})
                static_cast<QStandardItemModel*>(popUp->model())->setRowCount(0);
        });

    // The floor: the same rows as plain entries, without the popover's lookups.
    QStandardItemModel clients, jobs, items;
    auto client = large->client();
    const double floor = medianMilliseconds(runs, [&] {
        for (QStandardItemModel* model : {&clients, &jobs, &items})
            model->setRowCount(0);
        for (const auto& each : client->profile()->currentClients())
            clients.appendRow(new QStandardItem(each->name()));
        for (const auto& each : client->currentJobList())
            jobs.appendRow(new QStandardItem(each->title()));
        for (const auto& section : large->sections()) {
            items.appendRow(new QStandardItem(section->title()));
            for (const auto& each : section->jobItems())
                items.appendRow(new QStandardItem(QStringLiteral("  ") + each->title()));
        }
    });
    std::printf("%-60s %8.3f ms\n", "floor: plain item models with the same rows", floor);
    std::printf("%-60s %8.3f ms  ratio %5.2f (target at most 2.0) %s\n", "refresh() of the popover on the 1,000-item job",
                refresh, refresh / floor, refresh <= 2 * floor ? "met" : "NOT met");
    std::printf("%-60s %8.3f ms  ratio %5.2f (target at most 2.0) %s\n", "the same, all three pop-ups rebuilt", rebuild,
                rebuild / floor, rebuild <= 2 * floor ? "met" : "NOT met");
    return 0;
}
