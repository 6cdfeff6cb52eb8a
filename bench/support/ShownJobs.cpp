#include "support/ShownJobs.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "platform/db/Database.h"

namespace tessary::bench {

std::shared_ptr<Job> jobTitled(const QString& title)
{
    for (const auto& object : db::Database::defaultDatabase().allObjects(Job::schema())) {
        auto job = std::static_pointer_cast<Job>(object);
        if (job->title() == title)
            return job;
    }
    return nullptr;
}

void rememberEverythingOpen(const Job& job)
{
    InterfaceState::setCollapsedSections(job, {});
    for (const auto& section : job.sections()) {
        QStringList ids;
        for (const auto& item : section->jobItems())
            ids << item->id();
        InterfaceState::setExpandedState(*section, ids);
    }
}

} // namespace tessary::bench
