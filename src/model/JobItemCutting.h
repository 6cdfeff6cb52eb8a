#pragma once
#include "platform/Date.h"
#include "platform/db/Database.h"
#include <memory>

namespace tessary {

class JobItem;
class JobItemSection;

// Cuts a job item's recorded time at the bounds of a date range: a timed stretch spans its
// start to its end date, a timing adjustment the stretch its signed duration reaches from its
// date, and one of duration 0 spans nothing and is never touched. All of it runs inside the
// caller's write; removed objects are deleted for good.
class JobItemCutting {
public:
    // A new item at the index of the section with every field and setting of the source and
    // only the parts of its timing items that lie in the range.
    static std::shared_ptr<JobItem> makePartialCopy(
        const JobItem& source, Date from, Date to, JobItemSection& section, int index, db::Database& database);
    // Removes from the item the parts of its timing items that lie in the range; a timing item
    // that covers the range keeps its two outer parts, the later one right after it.
    static void trimTimingItems(JobItem& item, Date from, Date to, db::Database& database);
    // Deletes every timing item; the item keeps the dates of its last one, with no duration.
    static void deleteTimingItems(JobItem& item, db::Database& database);
    // No timing item of the item reaches outside the range.
    static bool holdsTimeOnlyWithin(const JobItem& item, Date from, Date to);
};

} // namespace tessary
