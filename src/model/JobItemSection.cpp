/*
 * Manages the sections of a job and adds up the job items in them. A section is tied to its job
 * twice, by its place in the job's list and by its own link, so creating and moving write both.
 * Sums are worked out from the included items at each call: the items compute and round their own
 * figures, and the section adds them. Copying and deleting work through the job items one by one.
 */
#include "model/JobItemSection.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/ModelSchema.h"
#include "platform/Clock.h"
#include <algorithm>

namespace tessary {

namespace {
// Hands over the getter, not the schema, during static initialisation, so registering does not
// build the schema.
const bool registered = ModelSchema::registerClass(&JobItemSection::schema);
}

const db::ClassSchema& JobItemSection::schema()
{
    using db::FieldType;
    // The field list has to keep the order of the enum F, whose values continue after the
    // inherited fields. The object is never freed, so the reference stays valid during static
    // destruction.
    static const db::ClassSchema& schema = *new db::ClassSchema("JobItemSection",
                                        SettingsObject::fields()
                                            + std::vector<db::FieldSpec>{{"title", FieldType::String},
                                                                         {"lowercaseTitle", FieldType::String},
                                                                         {"job", FieldType::Link, &Job::schema},
                                                                         {"jobItems", FieldType::List, &JobItem::schema},
                                                                         {"trashedDate", FieldType::OptionalDate},
                                                                         {"trashedIndex", FieldType::Int}},
                                        F::count, [] { return db::makeLoaded<JobItemSection>(); });
    return schema;
}

std::shared_ptr<JobItemSection> JobItemSection::objectWithID(const QString& id)
{
    return unlessTrashed(lookup<JobItemSection>(id));
}

std::shared_ptr<JobItemSection> JobItemSection::create(Job& job, db::Database& database, int index)
{
    auto section = std::make_shared<JobItemSection>();
    database.add(section);
    job.sections().insert(index, section);
    section->setLink(F::job, job.self());
    section->setTitle(QStringLiteral("New Section"));
    return section;
}

void JobItemSection::setTitle(const QString& title)
{
    setString(F::title, title);
    setString(F::lowercaseTitle, title.toLower());
}

std::shared_ptr<Job> JobItemSection::job() const
{
    return aliveOrNone(link<Job>(F::job));
}

std::vector<std::shared_ptr<JobItem>> JobItemSection::includedJobItems() const
{
    auto items = jobItems().toVector();
    std::erase_if(items, [](const std::shared_ptr<JobItem>& item) { return !item->included(); });
    return items;
}

void JobItemSection::duplicate(JobItemSection& other, db::Database& database, bool withTimingData) const
{
    copySettings(other);
    other.setTitle(title());
    for (const auto& old : other.jobItems().toVector())
        old->deleteFromDatabase(database);
    // Excluded items are copied too, and inserting at the current count keeps the order of the
    // source.
    for (const auto& source : jobItems().toVector()) {
        auto copy = JobItem::create(other, database, other.jobItems().count());
        source->duplicate(*copy, database, withTimingData);
    }
}

void JobItemSection::move(Job& target, db::Database& database)
{
    target.firstSection(database);
    // Taken out of the old list before the insertion, so that a move within the same job does not
    // leave the section listed twice.
    if (auto current = job()) {
        const int index = current->sections().indexOf(this);
        if (index >= 0)
            current->sections().removeAt(index);
    }
    // Only the job's one section moving into its own job finds the list empty: it stays put.
    auto sections = target.sections();
    sections.insert(std::min(1, sections.count()), std::static_pointer_cast<JobItemSection>(self()));
    setLink(F::job, target.self());
}

std::optional<int> JobItemSection::indexInJob() const
{
    auto owner = job();
    if (!owner)
        return std::nullopt;
    const int index = owner->sections().indexOf(this);
    return index >= 0 ? std::optional<int>(index) : std::nullopt;
}

Decimal JobItemSection::total(std::optional<double> extraSeconds) const
{
    Decimal sum;
    for (const auto& item : includedJobItems())
        sum += item->cost(extraSeconds, std::nullopt);
    // Quantity amounts arrive unrounded, so two of 0.125 make 0.25 here, where rounding each one
    // first would give 0.24.
    return sum.rounded(2, Decimal::RoundingMode::Bankers);
}

Decimal JobItemSection::taxableTotal() const
{
    Decimal sum;
    // Passing 0.0 keeps the seconds of a running timer out of the taxable amount.
    for (const auto& item : includedJobItems())
        if (item->taxable())
            sum += item->cost(0.0, std::nullopt);
    return sum.rounded(2, Decimal::RoundingMode::Bankers);
}

double JobItemSection::roundedDuration() const
{
    double sum = 0;
    // Each item is rounded before it is added: when the job rounds up to 15 minutes, two items of
    // 300 seconds give 1800, not 900.
    for (const auto& item : includedJobItems())
        sum += item->roundedDuration(item->duration());
    return sum;
}

void JobItemSection::moveToTrash()
{
    if (auto owner = job())
        leaveList(owner->sections(), *this);
    else
        setTrashedDate(Clock::now());
}

bool JobItemSection::restoreFromTrash()
{
    auto owner = job();
    // The job link is the way back to the list, so without a job the section is left as it is and
    // the caller gets false.
    if (!owner)
        return false;
    returnToList(owner->sections(), std::static_pointer_cast<JobItemSection>(self()));
    return true;
}

void JobItemSection::deleteFromDatabase(db::Database& database)
{
    for (const auto& item : jobItems().toVector())
        item->deleteFromDatabase(database);
    database.remove(*this);
}

} // namespace tessary
