/*
 * Builds new jobs and folders, copies whole job trees and hands a tree over from one client to
 * another. A new job is first stored and listed by makeIn, and the calling method then sets its
 * client, parent, title and whatever else it needs. The copy overloads prepare such a job and pass
 * it to copyContents, which overwrites it with the source's values and calls copy again for the
 * sub-jobs, so the two recurse into each other down the tree. A FolderPath carried through that
 * recursion, and through the one in adoptSettings, holds the jobs being walked and keeps a loop in
 * the data from recursing without end.
 */
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"

namespace tessary {

namespace {
const QString newJobTitle = QStringLiteral("New Job");
const QString newFolderTitle = QStringLiteral("New Folder");
const QString folderJobSectionTitle = QStringLiteral("Job Items");
} // namespace

// Sets neither the client nor the parent folder, so the job has only its place in the list until
// the caller adds those links.
std::shared_ptr<Job> Job::makeIn(db::List<Job> list, db::Database& database, int index)
{
    auto job = std::make_shared<Job>();
    database.add(job);
    list.insert(index, job);
    return job;
}

void Job::takeSettingsOf(const Client& client)
{
    client.copySettings(*this);
    // Cleared after the copy, so that flags taken over from the client cannot leave the job marked
    // as having rates of its own.
    setUsesCustomMileageRate(false);
    setUsesCustomHourlyRate(false);
}

std::shared_ptr<JobItemSection> Job::appendSectionWithItem(db::Database& database)
{
    auto section = JobItemSection::create(*this, database, sections().count());
    JobItem::create(*section, database, section->jobItems().count());
    return section;
}

std::shared_ptr<Job> Job::create(Client& client, bool archived, db::Database& database, int index)
{
    auto job = makeIn(archived ? client.archivedJobs() : client.jobs(), database, index);
    job->setClient(std::static_pointer_cast<Client>(client.self()));
    job->takeSettingsOf(client);
    // The invoice is made before the title is set, so setTitle already finds a record to name.
    Invoice::create(job, database);
    job->setTitle(newJobTitle);
    job->appendSectionWithItem(database);
    return job;
}

std::shared_ptr<Job> Job::create(Job& folder, db::Database& database, int index)
{
    auto job = makeIn(folder.subJobs(), database, index);
    job->setParentJobFolder(std::static_pointer_cast<Job>(folder.self()));
    // A folder without a client still gets its job; that job then has no client and keeps the
    // settings it was constructed with.
    if (auto owner = folder.client()) {
        job->setClient(owner);
        job->takeSettingsOf(*owner);
    }
    job->setTitle(newJobTitle);
    job->appendSectionWithItem(database)->setTitle(folderJobSectionTitle);
    Invoice::create(job, database);
    return job;
}

// Unlike a job, a new folder gets no invoice, no section and no settings from the client. Its id
// is added to the expanded ones of the group it was created in.
std::shared_ptr<Job> Job::createFolder(Client& client, bool archived, db::Database& database, int index)
{
    auto folder = makeIn(archived ? client.archivedJobs() : client.jobs(), database, index);
    folder->setClient(std::static_pointer_cast<Client>(client.self()));
    folder->setTitle(newFolderTitle);
    folder->setIsJobFolder(true);
    InterfaceState::addExpandedID(client, folder->id(), archived ? kSelectedJobGroup::archived : kSelectedJobGroup::active);
    return folder;
}

std::shared_ptr<Job> Job::createFolder(Job& parent, db::Database& database, int index)
{
    auto folder = makeIn(parent.subJobs(), database, index);
    auto owner = parent.client();
    folder->setClient(owner);
    folder->setTitle(newFolderTitle);
    folder->setIsJobFolder(true);
    folder->setParentJobFolder(std::static_pointer_cast<Job>(parent.self()));
    if (owner) {
        // Asked only once the folder is listed and linked to its parent. The caller passes no
        // archived flag here, so the client's own lists decide which group the expanded id belongs
        // to.
        const bool archived = owner->containsJob(*folder, true);
        InterfaceState::addExpandedID(*owner, folder->id(), archived ? kSelectedJobGroup::archived : kSelectedJobGroup::active);
    }
    return folder;
}

// Walks down one title at a time and makes a folder only where subFolder finds none. With the path
// "2023", "May" and an existing "2023", only "May" is made, at the top of "2023". An empty path
// returns this folder itself.
std::shared_ptr<Job> Job::folder(const QStringList& path, db::Database& database)
{
    auto current = std::static_pointer_cast<Job>(self());
    for (const QString& title : path) {
        auto next = current->subFolder(title);
        if (!next) {
            next = createFolder(*current, database, 0);
            // The title alone: the lower-case title stays that of "New Folder".
            next->setString(F::title, title);
        }
        current = next;
    }
    return current;
}

void Job::copyContents(Job& target, db::Database& database, bool withTimingData, bool attributesOnly)
{
    FolderPath path;
    copyContents(target, database, withTimingData, attributesOnly, path);
}

// Settings and plain attributes come first, and attributesOnly stops there, leaving the target's
// sections, sub-jobs and invoice as they were. A full copy replaces all three, so nothing the
// target was created with is mixed into the result.
void Job::copyContents(Job& target, db::Database& database, bool withTimingData, bool attributesOnly, FolderPath& path)
{
    copySettings(target);
    target.setTitle(title());
    target.setHasEstimate(hasEstimate());
    target.setIsJobFolder(isJobFolder());
    target.setColorLabel(colorLabel());
    target.setStatus(status());
    target.setLocked(locked());
    if (attributesOnly)
        return;

    // Walks a snapshot, because deleting sections while iterating over the live list could upset
    // the loop.
    for (const auto& section : target.sections().toVector())
        section->deleteFromDatabase(database);
    for (const auto& section : sections().toVector()) {
        auto copy = JobItemSection::create(target, database, target.sections().count());
        section->duplicate(*copy, database, withTimingData);
    }

    for (const auto& job : target.subJobs().toVector())
        job->deleteFromDatabase(database);
    // This job stays on the path only while its sub-jobs are copied. If A lists B and B lists A,
    // copying A puts A and then B on the path, and the second A is skipped. Popping afterwards
    // lets a job be reached again through a different branch.
    path.push_back(this);
    for (const auto& job : subJobs().toVector())
        if (!onPath(path, *job))
            job->copy(target, database, withTimingData, path);
    path.pop_back();

    // The invoice the target was created with is replaced; it goes rather than stay behind with
    // no job referring to it.
    target.deleteInvoice(database);
    auto targetShared = std::static_pointer_cast<Job>(target.self());
    if (auto source = invoice()) {
        auto copy = Invoice::create(targetShared, database);
        source->copyValues(*copy);
        target.setInvoice(copy);
    } else {
        target.setInvoice(nullptr);
    }

    auto sourceClient = client();
    auto targetClient = target.client();
    // Compares objects, not ids or titles: when this very job is its client's default invoice
    // folder, the copy takes that role for the target's client.
    if (sourceClient && targetClient && sourceClient->defaultInvoiceFolder().get() == this)
        targetClient->setDefaultInvoiceFolder(targetShared);
}

std::shared_ptr<Job> Job::copy(Client& client, const std::shared_ptr<Job>& folder, db::Database& database, int index)
{
    std::shared_ptr<Job> job;
    // A deleted or missing folder is no error; the copy then goes to the client's active jobs, and
    // the index applies to that list instead.
    if (isAlive(folder)) {
        job = makeIn(folder->subJobs(), database, index);
        job->setParentJobFolder(folder);
        if (auto owner = folder->client()) {
            job->setClient(owner);
            job->takeSettingsOf(*owner);
        }
        job->setTitle(newJobTitle);
        Invoice::create(job, database);
    } else {
        job = makeIn(client.jobs(), database, index);
        job->setClient(std::static_pointer_cast<Client>(client.self()));
        job->takeSettingsOf(client);
        Invoice::create(job, database);
        job->setTitle(newJobTitle);
    }
    copyContents(*job, database, true, false);
    // Has to follow copyContents, which has just written this job's settings over those taken from
    // the client. Within the same client there is nothing to convert.
    if (auto oldClient = this->client(); oldClient && oldClient.get() != &client)
        job->adoptSettings(*oldClient, client);
    return job;
}

std::shared_ptr<Job> Job::copy(Client& client, bool archived, db::Database& database, bool withTimingData)
{
    auto list = archived ? client.archivedJobs() : client.jobs();
    auto job = makeIn(list, database, list.count());
    job->setClient(std::static_pointer_cast<Client>(client.self()));
    job->takeSettingsOf(client);
    Invoice::create(job, database);
    job->setTitle(newJobTitle);
    // No adoptSettings call follows, so the copy keeps the settings copied from this job.
    copyContents(*job, database, withTimingData, false);
    return job;
}

std::shared_ptr<Job> Job::copy(Job& folder, db::Database& database, bool withTimingData)
{
    FolderPath path;
    return copy(folder, database, withTimingData, path);
}

std::shared_ptr<Job> Job::copy(Job& folder, db::Database& database, bool withTimingData, FolderPath& path)
{
    // The count is read before the insertion and so names the end of the list, which keeps copied
    // sub-jobs in their source order.
    auto job = makeIn(folder.subJobs(), database, folder.subJobs().count());
    job->setParentJobFolder(std::static_pointer_cast<Job>(folder.self()));
    if (auto owner = folder.client()) {
        job->setClient(owner);
        job->takeSettingsOf(*owner);
    }
    job->setTitle(newJobTitle);
    Invoice::create(job, database);
    copyContents(*job, database, withTimingData, false, path);
    return job;
}

void Job::adoptSettings(const Client& oldClient, Client& newClient)
{
    FolderPath path;
    adoptSettings(oldClient, newClient, path);
}

// A value equal to the old client's counts as following it and is replaced; a differing one is
// kept. With an old rate of 50 and a new one of 80, a job at 50 goes to 80 while a job at 65 stays
// at 65. Sub-jobs are compared with the old client too, not with their folder.
void Job::adoptSettings(const Client& oldClient, Client& newClient, FolderPath& path)
{
    setClient(std::static_pointer_cast<Client>(newClient.self()));
    if (hourlyRate() == oldClient.hourlyRate())
        setHourlyRate(newClient.hourlyRate());
    // Rate and unit are compared and replaced as a pair, since a rate means nothing without its
    // unit.
    if (mileageRate() == oldClient.mileageRate() && mileageUnit() == oldClient.mileageUnit()) {
        setMileageRate(newClient.mileageRate());
        setMileageUnit(newClient.mileageUnit());
    }
    if (hasSameRounding(oldClient)) {
        setShouldRoundHours(newClient.shouldRoundHours());
        setRoundMethod(newClient.roundMethod());
        setRoundMinutes(newClient.roundMinutes());
    }
    if (auto record = invoice()) {
        if (record->invoiceTemplate() == oldClient.defaultInvoiceTemplate())
            record->setInvoiceTemplate(newClient.defaultInvoiceTemplate());
    }
    path.push_back(this);
    for (const auto& job : subJobs())
        if (!onPath(path, *job))
            job->adoptSettings(oldClient, newClient, path);
    path.pop_back();
}

bool Job::hasSameRounding(const SettingsObject& other) const
{
    // With rounding off on both sides, the method and minutes have no effect, so differences in
    // them are ignored.
    if (!shouldRoundHours() && !other.shouldRoundHours())
        return true;
    return shouldRoundHours() == other.shouldRoundHours() && roundMethod() == other.roundMethod()
           && roundMinutes() == other.roundMinutes();
}

void Job::removeFromParent()
{
    if (auto folder = parentJobFolder()) {
        const int index = folder->subJobs().indexOf(this);
        // The parent link is cleared only if the folder really listed the job. Otherwise the
        // search goes on in the client's lists, active before archived, and a job found in none of
        // them is left unchanged.
        if (index >= 0) {
            folder->subJobs().removeAt(index);
            setParentJobFolder(nullptr);
            return;
        }
    }
    auto owner = client();
    if (!owner)
        return;
    if (const int index = owner->jobs().indexOf(this); index >= 0)
        owner->jobs().removeAt(index);
    else if (const int archivedIndex = owner->archivedJobs().indexOf(this); archivedIndex >= 0)
        owner->archivedJobs().removeAt(archivedIndex);
}

} // namespace tessary
