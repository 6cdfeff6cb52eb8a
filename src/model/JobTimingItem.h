#pragma once
#include "model/SettingsObject.h"
#include "model/Trashable.h"
#include <optional>

namespace tessary {

class JobItem;
class User;

// One entry of a job item's time record: a timed stretch (end = start + duration) or a timing
// adjustment (one anchor moment, a signed duration).
class JobTimingItem : public SettingsObject, public TrashableObject<JobTimingItem> {
public:
    struct F : SettingsObject::F {
        enum : int {
            jobItem = SettingsObject::F::count,
            user,
            note,
            lowercaseNote,
            startDate,
            endDate,
            duration,
            isTimingAdjustment,
            trashedDate,
            trashedIndex,
            count
        };
    };
    static const db::ClassSchema& schema();

    JobTimingItem();
    explicit JobTimingItem(db::LoadTag tag) : SettingsObject(schema(), tag) {}

    static std::shared_ptr<JobTimingItem> objectWithID(const QString& id);
    // A new timed stretch (or adjustment) at the index of the job item's timing items. The job
    // item is not recomputed: the caller sets dates or duration next.
    static std::shared_ptr<JobTimingItem> create(JobItem& jobItem, int index, db::Database& database);
    static std::shared_ptr<JobTimingItem> createAdjustment(JobItem& jobItem, int index, db::Database& database);

    std::shared_ptr<JobItem> jobItem() const;
    std::shared_ptr<User> user() const;
    QString note() const { return getString(F::note); }
    // Writes the lower-case companion too.
    void setNote(const QString& note);
    QString lowercaseNote() const { return getString(F::lowercaseNote); }
    Date startDate() const { return getDate(F::startDate); }
    Date endDate() const { return getDate(F::endDate); }
    double duration() const { return getDouble(F::duration); }
    bool isTimingAdjustment() const { return getBool(F::isTimingAdjustment); }

    // The three setters keep the kind's invariant and end by recomputing the job item.
    void setStartDate(Date date);
    void setDuration(double seconds);
    void setEndDate(Date date, bool keepingDuration);

    // Where the entry lies on a timeline; an adjustment shows its absolute length beside its anchor.
    Date displayStartDate() const;
    Date displayEndDate() const;

    // Copies settings, note, dates, duration and kind; owner, user and trash fields stay.
    void copyValues(JobTimingItem& other) const;

    // True when the object is this timing item or one of its owners, up to the profile.
    bool belongs(const BaseObject* object) const;
    std::optional<int> indexInJobItem() const;

    void moveToTrash() override;
    bool restoreFromTrash() override;
    void deleteFromDatabase(db::Database& database) override;

private:
    static std::shared_ptr<JobTimingItem> insertNew(std::shared_ptr<JobTimingItem> item, JobItem& jobItem, int index,
                                                    db::Database& database);
    void updateJobItem() const;
};

} // namespace tessary
