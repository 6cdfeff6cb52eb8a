#pragma once
#include "model/SettingsObject.h"
#include "model/Trashable.h"
#include <optional>

namespace tessary {

class Job;
class JobItem;

// A titled, ordered group of job items inside a job.
class JobItemSection : public SettingsObject, public TrashableObject<JobItemSection> {
public:
    struct F : SettingsObject::F {
        enum : int { title = SettingsObject::F::count, lowercaseTitle, job, jobItems, trashedDate, trashedIndex, count };
    };
    static const db::ClassSchema& schema();

    JobItemSection() : SettingsObject(schema()) {}
    explicit JobItemSection(db::LoadTag tag) : SettingsObject(schema(), tag) {}

    static std::shared_ptr<JobItemSection> objectWithID(const QString& id);
    // A section titled "New Section", inserted into the job's sections at the index.
    static std::shared_ptr<JobItemSection> create(Job& job, db::Database& database, int index);

    QString title() const { return getString(F::title); }
    // Writes the lower-case companion too.
    void setTitle(const QString& title);
    QString lowercaseTitle() const { return getString(F::lowercaseTitle); }
    std::shared_ptr<Job> job() const;
    db::List<JobItem> jobItems() const { return list<JobItem>(F::jobItems); }
    // The job items with "included == true", in list order, read afresh at every call.
    std::vector<std::shared_ptr<JobItem>> includedJobItems() const;

    // Replaces the other section's title, settings and job items with copies of this one's.
    void duplicate(JobItemSection& other, db::Database& database, bool withTimingData) const;
    // Into the target job, right after its first section.
    void move(Job& target, db::Database& database);
    std::optional<int> indexInJob() const;

    // Sum of the included items' amounts, rounded once to cents (bankers'). The extra seconds
    // of a running timer go only to the item that holds the running timing item.
    Decimal total(std::optional<double> extraSeconds) const;
    Decimal taxableTotal() const;
    // Sum of the included items' rounded stored durations.
    double roundedDuration() const;

    void moveToTrash() override;
    bool restoreFromTrash() override;
    // Deletes the section with its job items and their timing items.
    void deleteFromDatabase(db::Database& database) override;
};

} // namespace tessary
