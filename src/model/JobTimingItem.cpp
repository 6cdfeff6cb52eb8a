/*
 * Maintains the single entries of a job item's time record and passes their changes up to the job
 * item. The kind flag decides how dates and duration relate: a stretch ends at its start plus its
 * duration, while an adjustment carries one date twice. The date and duration setters restore that
 * relation from the value just given, then have the job item recompute itself through
 * updateJobItem. Inserting, copying, trashing, restoring and deleting lead to the same
 * recomputation; code that writes the fields directly has to trigger it itself.
 */
#include "model/JobTimingItem.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "model/User.h"
#include "platform/Clock.h"

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&JobTimingItem::schema);
}

const db::ClassSchema& JobTimingItem::schema()
{
    using db::FieldType;
    // The fields follow the order of the enum F after the inherited ones; a field added to one has
    // to go to the same place in the other.
    static const db::ClassSchema& schema = *new db::ClassSchema("JobTimingItem",
                                        SettingsObject::fields()
                                            + std::vector<db::FieldSpec>{{"jobItem", FieldType::Link, &JobItem::schema},
                                                                         {"user", FieldType::Link, &User::schema},
                                                                         {"note", FieldType::String},
                                                                         {"lowercaseNote", FieldType::String},
                                                                         {"startDate", FieldType::Date},
                                                                         {"endDate", FieldType::Date},
                                                                         {"duration", FieldType::Double},
                                                                         {"isTimingAdjustment", FieldType::Bool},
                                                                         {"trashedDate", FieldType::OptionalDate},
                                                                         {"trashedIndex", FieldType::Int}},
                                        F::count, [] { return db::makeLoaded<JobTimingItem>(); });
    return schema;
}

JobTimingItem::JobTimingItem() : SettingsObject(schema())
{
    // One clock reading serves both dates, so a new entry starts and ends at exactly the same
    // moment.
    const Date now = Clock::now();
    setDate(F::startDate, now);
    setDate(F::endDate, now);
}

std::shared_ptr<JobTimingItem> JobTimingItem::objectWithID(const QString& id)
{
    return unlessTrashed(lookup<JobTimingItem>(id));
}

std::shared_ptr<JobTimingItem> JobTimingItem::create(JobItem& jobItem, int index, db::Database& database)
{
    return insertNew(std::make_shared<JobTimingItem>(), jobItem, index, database);
}

std::shared_ptr<JobTimingItem> JobTimingItem::createAdjustment(JobItem& jobItem, int index, db::Database& database)
{
    auto item = std::make_shared<JobTimingItem>();
    // Set before the insertion, because insertNew recomputes the job item, which then already sees
    // the right kind.
    item->setBool(F::isTimingAdjustment, true);
    return insertNew(std::move(item), jobItem, index, database);
}

std::shared_ptr<JobTimingItem> JobTimingItem::insertNew(std::shared_ptr<JobTimingItem> item, JobItem& jobItem, int index,
                                                        db::Database& database)
{
    database.add(item);
    jobItem.timingItems().insert(index, item);
    // Without this link jobItem() finds no owner, and later changes to the entry would not reach
    // the job item.
    item->setLink(F::jobItem, jobItem.self());
    // The job item's dates and duration never lag behind its timing items.
    jobItem.updateFromTimingItems();
    return item;
}

std::shared_ptr<JobItem> JobTimingItem::jobItem() const
{
    return aliveOrNone(link<JobItem>(F::jobItem));
}

std::shared_ptr<User> JobTimingItem::user() const
{
    return aliveOrNone(link<User>(F::user));
}

void JobTimingItem::setNote(const QString& note)
{
    setString(F::note, note);
    setString(F::lowercaseNote, note.toLower());
}

void JobTimingItem::setStartDate(Date date)
{
    setDate(F::startDate, date);
    // A stretch of 3600 seconds moved to 10:00 ends at 11:00; an adjustment gets 10:00 as both
    // dates.
    setDate(F::endDate, isTimingAdjustment() ? date : date.addingSeconds(duration()));
    updateJobItem();
}

void JobTimingItem::setDuration(double seconds)
{
    setDouble(F::duration, seconds);
    // An adjustment's dates stay put, since its length is held in the duration alone.
    if (!isTimingAdjustment())
        setDate(F::endDate, startDate().addingSeconds(seconds));
    updateJobItem();
}

void JobTimingItem::setEndDate(Date date, bool keepingDuration)
{
    setDate(F::endDate, date);
    // For a stretch from 9:00 to 10:00 given the end 11:00, keeping the duration moves the start
    // to 10:00; otherwise the duration grows to 7200 seconds. An adjustment ignores the flag and
    // keeps its duration.
    if (isTimingAdjustment())
        setDate(F::startDate, date);
    else if (keepingDuration)
        setDate(F::startDate, date.addingSeconds(-duration()));
    else
        setDouble(F::duration, date.secondsSince(startDate()));
    updateJobItem();
}

Date JobTimingItem::displayStartDate() const
{
    // An adjustment of -600 seconds anchored at 12:00 is shown from 11:50 to 12:00; one of +600 is
    // shown from 12:00 to 12:10.
    if (isTimingAdjustment() && duration() < 0)
        return endDate().addingSeconds(duration());
    return startDate();
}

Date JobTimingItem::displayEndDate() const
{
    if (isTimingAdjustment() && duration() > 0)
        return startDate().addingSeconds(duration());
    return endDate();
}

// Writes the fields directly, because the date and duration setters would follow the target's old
// kind and recompute its job item at each step.
void JobTimingItem::copyValues(JobTimingItem& other) const
{
    copySettings(other);
    other.setString(F::note, note());
    other.setString(F::lowercaseNote, lowercaseNote());
    other.setDate(F::startDate, startDate());
    other.setDate(F::endDate, endDate());
    other.setDouble(F::duration, duration());
    other.setBool(F::isTimingAdjustment, isTimingAdjustment());
    other.updateJobItem();
}

// Compares ids, not addresses, and climbs from the entry through job item, section, job, client
// and profile to the job's enclosing folders. A missing job item or job ends the climb with false;
// a missing section or client merely fails to match.
bool JobTimingItem::belongs(const BaseObject* object) const
{
    if (!object)
        return false;
    const QString wanted = object->id();
    auto matches = [&wanted](const BaseObject* candidate) { return candidate && candidate->id() == wanted; };
    if (matches(this))
        return true;
    auto item = jobItem();
    if (!item)
        return false;
    if (matches(item.get()) || matches(item->section().get()))
        return true;
    auto job = item->job();
    if (!job)
        return false;
    if (matches(job.get()))
        return true;
    if (auto client = job->client()) {
        if (matches(client.get()) || matches(client->profile().get()))
            return true;
    }
    for (const auto& folder : job->enclosingFolders())
        if (matches(folder.get()))
            return true;
    return false;
}

std::optional<int> JobTimingItem::indexInJobItem() const
{
    auto item = jobItem();
    if (!item)
        return std::nullopt;
    const int index = item->timingItems().indexOf(this);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

void JobTimingItem::moveToTrash()
{
    if (auto item = jobItem())
        leaveList(item->timingItems(), *this);
    else
        setTrashedDate(Clock::now());
    updateJobItem();
}

bool JobTimingItem::restoreFromTrash()
{
    auto item = jobItem();
    if (!item)
        return false;
    returnToList(item->timingItems(), std::static_pointer_cast<JobTimingItem>(self()));
    item->updateFromTimingItems();
    return true;
}

void JobTimingItem::deleteFromDatabase(db::Database& database)
{
    // The owner is fetched while the entry still has its link, and recomputed after the removal so
    // that the entry no longer counts.
    auto item = jobItem();
    database.remove(*this);
    if (item)
        item->updateFromTimingItems();
}

void JobTimingItem::updateJobItem() const
{
    if (auto item = jobItem())
        item->updateFromTimingItems();
}

} // namespace tessary
