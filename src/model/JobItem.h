#pragma once
#include "model/SettingsObject.h"
#include "model/Trashable.h"
#include <optional>

namespace tessary {

class Job;
class JobItemSection;
class JobTimingItem;

enum class JobItemTaskType : int64_t { timed = 0, fixedDeduction = 1, fixedCost = 2, quantity = 3, mileage = 4 };

// One line of billable work in a section: recorded time, a fixed amount or deduction, a number
// of units, or a distance. Its dates and duration follow its timing items.
class JobItem : public SettingsObject, public TrashableObject<JobItem> {
public:
    struct F : SettingsObject::F {
        enum : int {
            title = SettingsObject::F::count,
            lowercaseTitle,
            section,
            timingItems,
            colorLabel_data,
            costPerUnit_data,
            fixedCost_data,
            descriptionText,
            endDate,
            hasTimeEstimate,
            included,
            locked,
            mileageDistance,
            note,
            quantity,
            duration,
            startDate,
            taskType_data,
            taxable,
            timeEstimate,
            timeEstimateUnit_data,
            unitName,
            trashedDate,
            trashedIndex,
            count
        };
    };
    static const db::ClassSchema& schema();

    JobItem();
    explicit JobItem(db::LoadTag tag) : SettingsObject(schema(), tag) {}

    static std::shared_ptr<JobItem> objectWithID(const QString& id);
    // A job item titled "New Job Item" at the index of the section's items, with the client's
    // settings but the job's hourly and mileage rates.
    static std::shared_ptr<JobItem> create(JobItemSection& section, db::Database& database, int index);

    QString title() const { return getString(F::title); }
    // Writes the lower-case companion too.
    void setTitle(const QString& title);
    QString lowercaseTitle() const { return getString(F::lowercaseTitle); }
    std::shared_ptr<JobItemSection> section() const;
    db::List<JobTimingItem> timingItems() const { return list<JobTimingItem>(F::timingItems); }
    QString colorLabel() const { return getString(F::colorLabel_data); }
    void setColorLabel(const QString& label) { setString(F::colorLabel_data, label); }
    Decimal costPerUnit() const { return decimalField(F::costPerUnit_data); }
    void setCostPerUnit(const Decimal& cost) { setDecimalField(F::costPerUnit_data, cost); }
    Decimal fixedCost() const { return decimalField(F::fixedCost_data); }
    void setFixedCost(const Decimal& cost) { setDecimalField(F::fixedCost_data, cost); }
    QString descriptionText() const { return getString(F::descriptionText); }
    void setDescriptionText(const QString& text) { setString(F::descriptionText, text); }
    Date endDate() const { return getDate(F::endDate); }
    bool hasTimeEstimate() const { return getBool(F::hasTimeEstimate); }
    void setHasTimeEstimate(bool on) { setBool(F::hasTimeEstimate, on); }
    bool included() const { return getBool(F::included); }
    void setIncluded(bool on) { setBool(F::included, on); }
    bool locked() const { return getBool(F::locked); }
    void setLocked(bool on) { setBool(F::locked, on); }
    double mileageDistance() const { return getDouble(F::mileageDistance); }
    void setMileageDistance(double distance) { setDouble(F::mileageDistance, distance); }
    QString note() const { return getString(F::note); }
    void setNote(const QString& note) { setString(F::note, note); }
    double quantity() const { return getDouble(F::quantity); }
    void setQuantity(double quantity) { setDouble(F::quantity, quantity); }
    // Recorded seconds; updateFromTimingItems() keeps them in step with the timing items.
    double duration() const { return getDouble(F::duration); }
    void setDuration(double seconds) { setDouble(F::duration, seconds); }
    Date startDate() const { return getDate(F::startDate); }
    // None for a stored code that names no task type; readers treat that as timed.
    std::optional<JobItemTaskType> taskType() const;
    void setTaskType(JobItemTaskType type) { setInt(F::taskType_data, static_cast<int64_t>(type)); }
    bool taxable() const { return getBool(F::taxable); }
    void setTaxable(bool on) { setBool(F::taxable, on); }
    double timeEstimate() const { return getDouble(F::timeEstimate); }
    void setTimeEstimate(double amount) { setDouble(F::timeEstimate, amount); }
    int64_t timeEstimateUnit() const { return getInt(F::timeEstimateUnit_data); }
    void setTimeEstimateUnit(int64_t code) { setInt(F::timeEstimateUnit_data, code); }
    QString unitName() const { return getString(F::unitName); }
    void setUnitName(const QString& name) { setString(F::unitName, name); }

    // Amounts and rounding; they only read.
    // Seconds rounded by the job's rounding settings; unchanged without a job or rounding.
    double roundedDuration(double seconds) const;
    Decimal effectiveHourlyRate() const;
    // The mileage rate that applies: the item's own when it says so, else its job's.
    Decimal mileageRate() const override;
    // The amount by task type. extraSeconds: running seconds not yet stored; duration: replaces
    // the recorded seconds, already rounded by the caller.
    Decimal cost(std::optional<double> extraSeconds, std::optional<double> duration) const;

    // The job of the item's section.
    std::shared_ptr<Job> job() const;
    // Replaces the other item's values (and, when asked, its timing items) with this one's.
    void duplicate(JobItem& other, db::Database& database, bool withTimingData) const;
    // To the top of the job's first section.
    void move(Job& target, db::Database& database);
    std::optional<int> indexInSection() const;
    bool isEditable() const;

    // Start, end and duration from the timing items.
    void updateFromTimingItems();
    // Re-date the item by moving its timing items.
    void setStartDate(Date date);
    void setEndDate(Date date);

    void moveToTrash() override;
    bool restoreFromTrash() override;
    // Deletes the item with its timing items.
    void deleteFromDatabase(db::Database& database) override;
};

} // namespace tessary
