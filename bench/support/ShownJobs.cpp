/*
 * Prepares a default database in which a large and a small job can be found by title, and marks a
 * job's sections and items as open. The opening function must run first, since jobTitled searches
 * whatever database is the default.
 */
#include "support/ShownJobs.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "platform/db/Database.h"

namespace tessary::bench {

// Walks all jobs and returns the first match, so a repeated title yields whichever comes first.
std::shared_ptr<Job> jobTitled(const QString& title)
{
    for (const auto& object : db::Database::defaultDatabase().allObjects(Job::schema())) {
        auto job = std::static_pointer_cast<Job>(object);
        if (job->title() == title)
            return job;
    }
    return nullptr;
}

void openDatabaseWithLargeAndSmallJob(const QString& fileName, const Shape& shape)
{
    const QString path = scratchFolder() + u'/' + fileName;
    generateDatabase(path, shape);
    // The generator has closed the file by now, and version 1 here matches the schema version it
    // records by default.
    db::Database::setDefaultConfiguration(ModelSchema::configuration(path, 1));
    // A generated job, with at least the shape's items: the account's own first job holds one.
    auto itemCount = [](const Job& job) {
        qsizetype count = 0;
        for (const auto& section : job.sections())
            count += section->jobItems().count();
        return count;
    };
    for (const auto& object : db::Database::defaultDatabase().allObjects(Job::schema())) {
        auto job = std::static_pointer_cast<Job>(object);
        if (job->title() != QLatin1String("Large Job") && !job->sections().isEmpty()
            && itemCount(*job) >= shape.itemsPerJob) {
            // The title is changed inside a write, and only one job is renamed.
            db::Database::defaultDatabase().write([&] { job->setTitle(QStringLiteral("Small Job")); });
            break;
        }
    }
}

void rememberEverythingOpen(const Job& job)
{
    // An empty list means no section is collapsed.
    InterfaceState::setCollapsedSections(job, {});
    for (const auto& section : job.sections()) {
        QStringList ids;
        for (const auto& item : section->jobItems())
            ids << item->id();
        InterfaceState::setExpandedState(*section, ids);
    }
}

} // namespace tessary::bench
