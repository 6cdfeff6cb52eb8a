/*
 * Implements a job, which may also be a folder of other jobs, on top of links to its client,
 * parent folder and invoice and lists of sections and sub-jobs. Questions about where a job lies
 * walk up the parent links through enclosingFolders(). Checks and deletions that take in the
 * sub-jobs walk down with a FolderPath, which stops them at a circle. Trashing and restoring both
 * find the job's list through owningList(), which relies on the archive flag that moveToTrash()
 * sets first.
 */
#include "model/Job.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "model/StoredPDF.h"
#include <algorithm>

namespace tessary {

namespace {
// Exists for its initializer, which registers the class during static initialization.
const bool registered = ModelSchema::registerClass(&Job::schema);
} // namespace

const db::ClassSchema& Job::schema()
{
    using db::FieldType;
    // Allocated and never freed, so the reference stays valid while other static objects are
    // destroyed at exit. Linked classes are named by their schema function, not by its result:
    // calling Job::schema() here would re-enter this initialization.
    static const db::ClassSchema& schema = *new db::ClassSchema(
        "Job",
        SettingsObject::fields()
            + std::vector<db::FieldSpec>{{"client", FieldType::Link, &Client::schema},
                                         {"sections", FieldType::List, &JobItemSection::schema},
                                         {"title", FieldType::String},
                                         {"lowercaseTitle", FieldType::String},
                                         {"invoice", FieldType::Link, &Invoice::schema},
                                         {"hasEstimate", FieldType::Bool},
                                         {"colorLabel_data", FieldType::String},
                                         {"status", FieldType::Int},
                                         {"locked", FieldType::Bool},
                                         {"isJobFolder", FieldType::Bool},
                                         {"subJobs", FieldType::List, &Job::schema},
                                         {"parentJobFolder", FieldType::Link, &Job::schema},
                                         {"trashedDate", FieldType::OptionalDate},
                                         {"trashedIndex", FieldType::Int},
                                         {"trashedFromArchive", FieldType::Bool}},
        F::count, [] { return db::makeLoaded<Job>(); });
    return schema;
}

Job::Job() : SettingsObject(schema()) {}

Job::Job(db::LoadTag tag) : SettingsObject(schema(), tag) {}

std::shared_ptr<Job> Job::objectWithID(const QString& id)
{
    return unlessTrashed(lookup<Job>(id));
}

std::shared_ptr<Client> Job::client() const
{
    return aliveOrNone(link<Client>(F::client));
}

void Job::setClient(const std::shared_ptr<Client>& client)
{
    setLink(F::client, client);
}

db::List<JobItemSection> Job::sections() const
{
    return list<JobItemSection>(F::sections);
}

void Job::setTitle(const QString& title)
{
    const QString lower = title.toLower();
    setString(F::title, title);
    setString(F::lowercaseTitle, lower);
    // The invoice record holds its own copy of the title, which would keep the old name if only
    // the job were changed.
    if (auto record = invoice()) {
        record->setName(title);
        record->setLowercaseName(lower);
    }
}

std::shared_ptr<Invoice> Job::invoice() const
{
    return aliveOrNone(link<Invoice>(F::invoice));
}

void Job::setInvoice(const std::shared_ptr<Invoice>& invoice)
{
    setLink(F::invoice, invoice);
}

std::shared_ptr<BaseObject> Job::parentObject() const
{
    // The folder wins over the client, so the client is the parent only of a job outside any
    // folder. With neither, the result is null.
    if (auto folder = parentJobFolder())
        return folder;
    return client();
}

std::vector<std::shared_ptr<Job>> Job::enclosingFolders() const
{
    std::vector<std::shared_ptr<Job>> folders;
    for (auto folder = parentJobFolder(); folder; folder = folder->parentJobFolder()) {
        // Damaged data could link folders in a circle; the walk stops where it comes round.
        if (folder.get() == this || std::find(folders.begin(), folders.end(), folder) != folders.end())
            break;
        folders.push_back(folder);
    }
    // The walk collects from the inside out; a job in B, itself in A, gives B, A and is returned
    // as A, B.
    std::reverse(folders.begin(), folders.end());
    return folders;
}

bool Job::isInside(const Job& folder) const
{
    // Something that isn't a folder contains nothing, which spares the walk. A job is never inside
    // itself, as the walk starts at its parent.
    if (!folder.isJobFolder())
        return false;
    const QString wanted = folder.id();
    const auto folders = enclosingFolders();
    return std::any_of(folders.begin(), folders.end(), [&](const auto& parent) { return parent->id() == wanted; });
}

bool Job::containsJob(const Job& job) const
{
    return job.isInside(*this);
}

std::optional<int> Job::indexInParent() const
{
    int index = -1;
    if (auto folder = parentJobFolder())
        index = folder->subJobs().indexOf(this);
    else if (auto owner = client())
        index = owner->currentJobList().indexOf(this);
    else
        return std::nullopt;
    // A job missing from its parent's list gives -1 and so no index; a folder that lacks it
    // doesn't fall back to the client's list.
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

bool Job::isArchived() const
{
    auto owner = client();
    return owner && owner->containsJob(*this, true);
}

// Gives the list the job belongs to, whether or not it is in it at the moment, so it also serves
// to restore a trashed job. The archive flag counts only for a job outside any folder.
std::optional<db::List<Job>> Job::owningList() const
{
    if (auto folder = parentJobFolder())
        return folder->subJobs();
    if (auto owner = client())
        return trashedFromArchive() ? owner->archivedJobs() : owner->jobs();
    return std::nullopt;
}

std::shared_ptr<Job> Job::subFolder(const QString& title) const
{
    // Looks at direct sub-jobs only and matches the title exactly, including case; the first match
    // wins.
    for (const auto& job : subJobs())
        if (isAlive(job) && job->isJobFolder() && job->title() == title)
            return job;
    return nullptr;
}

bool Job::isInTrash() const
{
    if (isTrashed())
        return true;
    // A job in a trashed folder counts as trashed even though it carries no mark of its own.
    const auto folders = enclosingFolders();
    return std::any_of(folders.begin(), folders.end(), [](const auto& folder) { return folder->isTrashed(); });
}

bool Job::onPath(const FolderPath& path, const Job& job)
{
    return std::find(path.begin(), path.end(), &job) != path.end();
}

bool Job::isModifiable() const
{
    FolderPath path;
    return isModifiable(path);
}

// The job's own state comes first; then a single unmodifiable job at any depth below makes the
// whole folder unmodifiable.
bool Job::isModifiable(FolderPath& path) const
{
    if (locked())
        return false;
    if (auto record = invoice()) {
        if (record->finalized() || !record->payments().isEmpty())
            return false;
    }
    if (auto owner = client()) {
        if (owner->defaultInvoiceFolder().get() == this)
            return false;
    }
    // The path holds the jobs from the start of the walk down to this one. If A holds B and B
    // holds A, the walk from A reaches B with A on the path, skips it there and ends.
    path.push_back(this);
    bool all = true;
    for (const auto& job : subJobs()) {
        if (!onPath(path, *job) && !job->isModifiable(path)) {
            all = false;
            // Leaves the loop without returning, so that this job is still taken off the path.
            break;
        }
    }
    path.pop_back();
    return all;
}

// Differs from isModifiable(): payments and sub-jobs don't matter here, but being archived, by the
// same test as isArchived(), does. A job without a client can't fail that test.
bool Job::isEditable() const
{
    if (locked())
        return false;
    if (auto record = invoice()) {
        if (record->finalized())
            return false;
    }
    auto owner = client();
    return !owner || !owner->containsJob(*this, true);
}

std::shared_ptr<JobItemSection> Job::firstSection(db::Database& database)
{
    if (auto first = sections().first(); isAlive(first))
        return first;
    // The count is passed as the position, so an empty list gives 0.
    return JobItemSection::create(*this, database, sections().count());
}

void Job::moveToTrash()
{
    auto owner = client();
    // Must be settled while the job is still in its list and before owningList() reads it. A
    // top-level job found among the archived ones gets true and later returns there; a job in a
    // folder gets false.
    setTrashedFromArchive(!parentJobFolder() && owner && owner->archivedJobs().contains(this));
    // With neither folder nor client there is no list to leave, and only the date is set.
    if (auto holder = owningList())
        leaveList(*holder, *this);
    else
        setTrashedDate(Clock::now());
}

bool Job::restoreFromTrash()
{
    // The folder or client link and the archive flag decide where the job returns. Without a list
    // nothing changes and the result is false.
    auto holder = owningList();
    if (!holder)
        return false;
    returnToList(*holder, std::static_pointer_cast<Job>(self()));
    return true;
}

void Job::deleteFromDatabase(db::Database& database)
{
    FolderPath path;
    deleteFromDatabase(database, path);
}

void Job::deleteFromDatabase(db::Database& database, FolderPath& path)
{
    // Copies, since every deletion takes the object out of the list it was in.
    for (const auto& section : sections().toVector())
        section->deleteFromDatabase(database);
    // Keeps a circle of folders from recursing without end, since a job already being deleted
    // further up is skipped.
    path.push_back(this);
    for (const auto& job : subJobs().toVector())
        if (!onPath(path, *job))
            job->deleteFromDatabase(database, path);
    path.pop_back();
    // The job itself goes last, because its sections, sub-jobs and invoice are all reached through
    // it.
    deleteInvoice(database);
    database.remove(*this);
}

void Job::deleteInvoice(db::Database& database)
{
    auto record = invoice();
    if (!record)
        return;
    // Handled before the record is removed, as the document is found through the record's link.
    if (auto pdf = aliveOrNone(record->storedInvoicePDF())) {
        // The document goes with its record, as pictures do; nothing else names the file.
        pdf->deleteFile();
        database.remove(*pdf);
    }
    database.remove(*record);
}

} // namespace tessary
