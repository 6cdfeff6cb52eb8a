#include "import/JobConversion.h"
#include "import/PreviousRecord.h"
#include "import/RecordOrder.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "platform/db/Database.h"
#include <algorithm>

namespace tessary::import {

namespace {

const QString jobItemsTitle = QStringLiteral("Job Items");

// The union of two sets ordered by display order; none when either is missing.
std::optional<Records> orderedChildren(const PreviousRecord& record, const QString& first, const QString& second)
{
    std::optional<Records> a = record.set(first);
    std::optional<Records> b = record.set(second);
    if (!a || !b)
        return std::nullopt;
    a->insert(a->end(), b->begin(), b->end());
    return orderedByInteger(std::move(*a), QStringLiteral("displayOrder"));
}

JobItemTaskType taskTypeOf(int64_t stored, const Decimal& fixedCost)
{
    switch (stored) {
    case 1:
        return fixedCost < Decimal(0) ? JobItemTaskType::fixedDeduction : JobItemTaskType::fixedCost;
    case 2:
        return JobItemTaskType::quantity;
    case 3:
        return JobItemTaskType::mileage;
    default:
        return JobItemTaskType::timed;
    }
}

} // namespace

std::shared_ptr<Job> createConvertedJob(db::Database& database, Job* parentFolder, Client* client, int position)
{
    auto job = std::make_shared<Job>();
    database.add(job);
    if (parentFolder) {
        parentFolder->subJobs().insert(parentFolder->subJobs().count(), job);
        job->setParentJobFolder(std::static_pointer_cast<Job>(parentFolder->self()));
    } else if (client) {
        client->jobs().insert(position, job);
    }
    if (client) {
        job->setClient(std::static_pointer_cast<Client>(client->self()));
        client->copySettings(*job);
        job->setUsesCustomMileageRate(false);
        job->setUsesCustomHourlyRate(false);
    }
    Invoice::create(job, database);
    job->setTitle(QStringLiteral("New Job"));
    return job;
}

void ensureJobItemsSection(Job& job, db::Database& database)
{
    if (job.sections().count() > 0)
        return;
    auto section = JobItemSection::create(job, database, 0);
    section->setTitle(jobItemsTitle);
}

void JobConversion::importChild(const PreviousRecord& child, Job* parentFolder, Client& client, int& position)
{
    if (child.entityName() == QLatin1String("Job"))
        importJob(child, parentFolder, client, position);
    else if (child.entityName() == QLatin1String("JobFolder")
             && std::find(m_openFolders.begin(), m_openFolders.end(), &child) == m_openFolders.end())
        importJobFolder(child, parentFolder, client, position);
}

std::shared_ptr<Job> JobConversion::importJob(const PreviousRecord& record, Job* parentFolder, Client& client, int& position)
{
    ++m_context.counts.jobs;
    Client* owner = parentFolder ? parentFolder->client().get() : &client;
    auto job = createConvertedJob(m_context.database, parentFolder, owner, position);
    if (!parentFolder)
        ++position;
    ensureJobItemsSection(*job, m_context.database);
    if (const std::optional<QString> name = record.text(QStringLiteral("name")))
        job->setTitle(*name);
    job->setHourlyRate(client.hourlyRate());
    if (const std::optional<bool> custom = record.boolean(QStringLiteral("usesCustomRate")))
        job->setUsesCustomHourlyRate(*custom);
    importTasks(record, *job, client);
    return job;
}

std::shared_ptr<Job> JobConversion::importJobFolder(const PreviousRecord& record, Job* parentFolder, Client& client,
                                                    int& position)
{
    std::shared_ptr<Job> folder;
    if (parentFolder) {
        folder = Job::createFolder(*parentFolder, m_context.database, parentFolder->subJobs().count());
    } else {
        folder = Job::createFolder(client, false, m_context.database, position);
        ++position;
    }
    if (const std::optional<QString> name = record.text(QStringLiteral("name")))
        folder->setTitle(*name);
    if (const std::optional<Records> children = orderedChildren(record, QStringLiteral("jobs"), QStringLiteral("folders"))) {
        m_openFolders.push_back(&record);
        for (const PreviousRecord* child : *children)
            importChild(*child, folder.get(), client, position);
        m_openFolders.pop_back();
    }
    return folder;
}

void JobConversion::importTasks(const PreviousRecord& record, Job& job, const Client& client)
{
    const std::optional<Records> tasks = record.set(QStringLiteral("tasks"));
    if (!tasks || job.sections().count() == 0)
        return;
    const std::shared_ptr<JobItemSection> section = job.sections().at(0);
    for (const PreviousRecord* task : orderedByInteger(*tasks, QStringLiteral("displayOrder"))) {
        auto item = JobItem::create(*section, m_context.database, section->jobItems().count());
        importTask(*task, *item, client);
        importTimingEntries(*task, *item);
        item->updateFromTimingItems();
    }
}

void JobConversion::importTask(const PreviousRecord& task, JobItem& item, const Client& client)
{
    item.setTitle(task.text(QStringLiteral("descriptionText")).value_or(QString()));
    if (const std::optional<Decimal> cost = task.decimal(QStringLiteral("costPerUnit"))) {
        item.setFixedCost(*cost);
        item.setCostPerUnit(*cost);
    }
    if (const std::optional<bool> included = task.boolean(QStringLiteral("included")))
        item.setIncluded(*included);
    if (const std::optional<bool> locked = task.boolean(QStringLiteral("locked")))
        item.setLocked(*locked);
    if (const std::optional<Decimal> distance = task.decimal(QStringLiteral("mileageDistance")))
        item.setMileageDistance(distance->toDouble());
    if (const std::optional<Decimal> rate = task.decimal(QStringLiteral("mileageRate")))
        item.setMileageRate(*rate);
    if (const std::optional<QString> note = task.text(QStringLiteral("note")))
        item.setNote(*note);
    if (const std::optional<double> quantity = task.real(QStringLiteral("quantity")))
        item.setQuantity(*quantity);
    if (const std::optional<int64_t> type = task.integer(QStringLiteral("taskType"))) {
        const JobItemTaskType converted = taskTypeOf(*type, item.fixedCost());
        item.setTaskType(converted);
        if (converted == JobItemTaskType::fixedDeduction)
            item.setFixedCost(Decimal(0) - item.fixedCost());
    }
    if (const std::optional<bool> taxable = task.boolean(QStringLiteral("taxable")))
        item.setTaxable(*taxable);
    if (const std::optional<QString> unit = task.text(QStringLiteral("unitName")))
        item.setUnitName(*unit);
    const std::optional<Decimal> hourlyRate = task.decimal(QStringLiteral("hourlyRate"));
    if (task.boolean(QStringLiteral("usesCustomRate")).value_or(false) && hourlyRate) {
        item.setHourlyRate(*hourlyRate);
        item.setUsesCustomHourlyRate(true);
    } else {
        item.setHourlyRate(client.hourlyRate());
    }
    if (const std::optional<bool> custom = task.boolean(QStringLiteral("usesCustomMileageRate")))
        item.setUsesCustomMileageRate(*custom);
}

void JobConversion::importTimingEntries(const PreviousRecord& task, JobItem& item)
{
    const std::optional<Records> subTasks = task.set(QStringLiteral("subTasks"));
    if (!subTasks)
        return;
    for (const PreviousRecord* subTask : orderedByDate(*subTasks, QStringLiteral("startDate"))) {
        auto timing = JobTimingItem::create(item, item.timingItems().count(), m_context.database);
        if (const std::optional<QString> note = subTask->text(QStringLiteral("descriptionText")))
            timing->setNote(*note);
        const std::optional<Date> start = subTask->date(QStringLiteral("startDate"));
        const std::optional<Date> end = subTask->date(QStringLiteral("endDate"));
        if (start && end) {
            timing->setStartDate(*start);
            timing->setEndDate(*end, false);
        }
    }
}

} // namespace tessary::import
