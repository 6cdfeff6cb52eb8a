#pragma once
#include "platform/Decimal.h"
#include <memory>
#include <vector>

namespace tessary {

class Job;
class JobItem;

// The strip's totals of one job with the running job item left out, so that a tick adds only that
// item's share instead of summing the whole job again. Taken afresh whenever the job's items change.
class JobStripSums {
public:
    // Sums over the job's included items, leaving out the one that now holds the running timing item.
    static JobStripSums of(const Job& job);

    // False once the running job item is another than the one left out when the sums were taken.
    bool fitsRunningItem() const;
    // The job's totals from the sums and the running item as it is now: its stored duration, and
    // for the cost the running seconds too.
    double roundedDuration() const;
    Decimal subtotal(double extraSeconds) const;
    int itemCount() const { return m_itemCount; }

private:
    std::shared_ptr<JobItem> runningItem() const;

    // The job item that held the running timing item when the sums were taken, in this job or not.
    std::weak_ptr<JobItem> m_runningItem;
    bool m_runningItemCounts = false;
    double m_otherSeconds = 0;
    // The sections without the running item's, and that one section's other items.
    Decimal m_otherCost;
    Decimal m_sectionCost;
    int m_itemCount = 0;
};

} // namespace tessary
