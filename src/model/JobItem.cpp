/*
 * Stores a job item's fields and keeps its dates and duration in step with its timing items. The
 * schema lists the fields by position, and the accessors reach them through the matching F
 * indexes. updateFromTimingItems derives start, end and duration from the timing items, while
 * setStartDate and setEndDate write to the timing items when there are some and to the item itself
 * only when there are none. The section link leads up to the job and its client, which supply a
 * new item's settings and help decide whether it may be edited.
 */
#include "model/JobItem.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/ModelSchema.h"
#include "platform/Clock.h"

namespace tessary {

namespace {
const bool registered = ModelSchema::registerClass(&JobItem::schema);

// Copies one stored scalar, text, data or date field as it is.
void copyField(const db::Object& from, db::Object& to, int field)
{
    // The source's schema picks the accessor, so both objects need the same field layout. Links,
    // lists and optional dates fall through to the default and are not copied.
    switch (from.objectSchema().field(field).type) {
    case db::FieldType::String:
        to.setString(field, from.getString(field));
        break;
    case db::FieldType::Bool:
        to.setBool(field, from.getBool(field));
        break;
    case db::FieldType::Int:
        to.setInt(field, from.getInt(field));
        break;
    case db::FieldType::Double:
        to.setDouble(field, from.getDouble(field));
        break;
    case db::FieldType::Date:
        to.setDate(field, from.getDate(field));
        break;
    case db::FieldType::Data:
        to.setData(field, from.getData(field));
        break;
    default:
        break;
    }
}
} // namespace

// The order here must match the enum F in the header, because fields are read and written by
// index; a field added to one needs the same place in the other. The inherited settings fields
// come first, as F starts at their count.
const db::ClassSchema& JobItem::schema()
{
    using db::FieldType;
    // Allocated once and not destroyed, so the reference stays valid even while other static
    // objects are torn down at exit.
    static const db::ClassSchema& schema = *new db::ClassSchema("JobItem",
                                        SettingsObject::fields()
                                            + std::vector<db::FieldSpec>{{"title", FieldType::String},
                                                                         {"lowercaseTitle", FieldType::String},
                                                                         {"section", FieldType::Link, &JobItemSection::schema},
                                                                         {"timingItems", FieldType::List, &JobTimingItem::schema},
                                                                         {"colorLabel_data", FieldType::String},
                                                                         {"costPerUnit_data", FieldType::Data},
                                                                         {"fixedCost_data", FieldType::Data},
                                                                         {"descriptionText", FieldType::String},
                                                                         {"endDate", FieldType::Date},
                                                                         {"hasTimeEstimate", FieldType::Bool},
                                                                         {"included", FieldType::Bool, nullptr, true},
                                                                         {"locked", FieldType::Bool},
                                                                         {"mileageDistance", FieldType::Double},
                                                                         {"note", FieldType::String},
                                                                         {"quantity", FieldType::Double, nullptr, 1.0},
                                                                         {"duration", FieldType::Double},
                                                                         {"startDate", FieldType::Date},
                                                                         {"taskType_data", FieldType::Int},
                                                                         {"taxable", FieldType::Bool, nullptr, true},
                                                                         {"timeEstimate", FieldType::Double},
                                                                         {"timeEstimateUnit_data", FieldType::Int},
                                                                         {"unitName", FieldType::String},
                                                                         {"trashedDate", FieldType::OptionalDate},
                                                                         {"trashedIndex", FieldType::Int}},
                                        F::count, [] { return db::makeLoaded<JobItem>(); });
    return schema;
}

// Gives a newly made item the current time for both dates; the constructor taking a LoadTag leaves
// the dates alone.
JobItem::JobItem() : SettingsObject(schema())
{
    setDate(F::endDate, Clock::now());
    setDate(F::startDate, Clock::now());
}

std::shared_ptr<JobItem> JobItem::objectWithID(const QString& id)
{
    return unlessTrashed(lookup<JobItem>(id));
}

std::shared_ptr<JobItem> JobItem::create(JobItemSection& section, db::Database& database, int index)
{
    auto item = std::make_shared<JobItem>();
    database.add(item);
    section.jobItems().insert(index, item);
    item->setTitle(QStringLiteral("New Job Item"));
    item->setLink(F::section, section.self());
    // A section without a job, or a job without a client, still yields an item, which then keeps
    // its default settings.
    if (auto job = section.job()) {
        if (auto client = job->client()) {
            client->copySettings(*item);
            // Rates follow the job until the item is given its own.
            item->setUsesCustomMileageRate(false);
            item->setUsesCustomHourlyRate(false);
        }
    }
    return item;
}

void JobItem::setTitle(const QString& title)
{
    setString(F::title, title);
    setString(F::lowercaseTitle, title.toLower());
}

std::shared_ptr<JobItemSection> JobItem::section() const
{
    return aliveOrNone(link<JobItemSection>(F::section));
}

std::optional<JobItemTaskType> JobItem::taskType() const
{
    const int64_t code = getInt(F::taskType_data);
    // The stored number is checked before the cast, so a code such as 7 gives none instead of an
    // enum value that no case handles.
    if (code < static_cast<int64_t>(JobItemTaskType::timed) || code > static_cast<int64_t>(JobItemTaskType::mileage))
        return std::nullopt;
    return static_cast<JobItemTaskType>(code);
}

std::shared_ptr<Job> JobItem::job() const
{
    auto owner = section();
    return owner ? owner->job() : nullptr;
}

// The other item keeps its own section link and trash state, which are missing from the field list
// below. The title goes through setTitle so that its lower-case companion is written as well.
void JobItem::duplicate(JobItem& other, db::Database& database, bool withTimingData) const
{
    copySettings(other);
    other.setTitle(title());
    for (int field : {F::colorLabel_data, F::costPerUnit_data, F::fixedCost_data, F::descriptionText, F::endDate,
                      F::hasTimeEstimate, F::included, F::locked, F::mileageDistance, F::note, F::quantity, F::duration,
                      F::startDate, F::taskType_data, F::taxable, F::timeEstimate, F::timeEstimateUnit_data, F::unitName})
        copyField(*this, other, field);

    // The old timing items go even when no timing data is copied, so that the other item does not
    // keep recorded time from before.
    for (const auto& old : other.timingItems().toVector())
        database.remove(old);
    if (withTimingData) {
        for (const auto& source : timingItems().toVector()) {
            auto copy = JobTimingItem::create(other, other.timingItems().count(), database);
            source->copyValues(*copy);
        }
    }
    // Replaces the duration copied above with the sum of the timing items now present. Duplicating
    // an item of 3600 seconds without timing data therefore gives a duration of 0.
    other.updateFromTimingItems();
}

// The item leaves its old list before it joins the new one, so a move within the same section
// brings it to the top without listing it twice. The link is changed last, since section() must
// still find the old owner.
void JobItem::move(Job& target, db::Database& database)
{
    auto destination = target.firstSection(database);
    if (auto current = section()) {
        const int index = current->jobItems().indexOf(this);
        if (index >= 0)
            current->jobItems().removeAt(index);
    }
    destination->jobItems().insert(0, std::static_pointer_cast<JobItem>(self()));
    setLink(F::section, destination);
}

std::optional<int> JobItem::indexInSection() const
{
    auto owner = section();
    if (!owner)
        return std::nullopt;
    const int index = owner->jobItems().indexOf(this);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

// A lock on the item or its job blocks editing, and so does a missing job. A job without a client
// stays editable; with one, the job must not be among the client's archived jobs.
bool JobItem::isEditable() const
{
    if (locked())
        return false;
    auto owner = job();
    if (!owner || owner->locked())
        return false;
    auto client = owner->client();
    if (!client)
        return true;
    return !client->containsJob(*owner, true);
}

void JobItem::updateFromTimingItems()
{
    const auto items = timingItems();
    // The earliest start and latest end exist only for a non-empty list; without timing items the
    // stored dates are kept.
    if (!items.isEmpty()) {
        setDate(F::startDate, *items.min([](const JobTimingItem& item) { return item.startDate(); }));
        setDate(F::endDate, *items.max([](const JobTimingItem& item) { return item.endDate(); }));
    }
    const double sum = items.sum([](const JobTimingItem& item) { return item.duration(); });
    // Written as "not above zero" so that a sum that is not a number counts as nothing too.
    const double seconds = sum > 0 ? sum : 0;
    setDouble(F::duration, seconds);
    // Moves the end so that the span is never shorter than the recorded time. Two items both
    // running from 9:00 to 10:00 add up to 7200 seconds, so the end becomes 11:00. With a gap
    // between items the sum is below the span, and the latest end stands.
    if (seconds >= endDate().secondsSince(startDate()))
        setDate(F::endDate, startDate().addingSeconds(seconds));
}

void JobItem::setStartDate(Date date)
{
    const auto items = timingItems().toVector();
    if (items.empty()) {
        setDate(F::startDate, date);
        setDate(F::endDate, date);
        return;
    }
    // Read once before the loop, so that every timing item is compared with the same old start.
    const Date old = startDate();
    for (const auto& item : items) {
        // A later start pulls up each timing item that begins before it; an earlier start moves
        // only those that began at the old start. With starts at 9:00, 10:00 and 13:00, choosing
        // 11:00 moves the first two to 11:00, while choosing 8:00 moves just the first. An
        // unchanged date moves nothing.
        if ((date > old && item->startDate() < date) || (date < old && item->startDate() == old))
            item->setStartDate(date);
    }
}

void JobItem::setEndDate(Date date)
{
    const auto items = timingItems().toVector();
    if (items.empty()) {
        setDate(F::startDate, date);
        setDate(F::endDate, date);
        return;
    }
    const Date old = endDate();
    for (const auto& item : items) {
        // Mirrors setStartDate: an earlier end cuts back each timing item that runs past it, and a
        // later end extends only those that finished at the old end.
        if ((date < old && item->endDate() > date) || (date > old && item->endDate() == old))
            item->setEndDate(date, true);
    }
}

void JobItem::moveToTrash()
{
    // Without a live section there is no list to leave, so the trashed date alone marks the item.
    if (auto owner = section())
        leaveList(owner->jobItems(), *this);
    else
        setTrashedDate(Clock::now());
}

bool JobItem::restoreFromTrash()
{
    // The section is the only place to return to; if it is gone, the item stays as it is and the
    // caller gets false.
    auto owner = section();
    if (!owner)
        return false;
    returnToList(owner->jobItems(), std::static_pointer_cast<JobItem>(self()));
    return true;
}

void JobItem::deleteFromDatabase(db::Database& database)
{
    // Timing items are removed first, while the item still leads to them, and from a snapshot so
    // that the loop does not depend on the changing list.
    for (const auto& item : timingItems().toVector())
        database.remove(item);
    database.remove(*this);
}

} // namespace tessary
