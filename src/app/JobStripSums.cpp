#include "app/JobStripSums.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/TimerInfo.h"

namespace tessary {

namespace {
Decimal cents(const Decimal& amount)
{
    return amount.rounded(2, Decimal::RoundingMode::Bankers);
}
} // namespace

std::shared_ptr<JobItem> JobStripSums::runningItem() const
{
    const auto timing = TimerInfo::shared().runningTimingItem();
    return timing ? timing->jobItem() : nullptr;
}

JobStripSums JobStripSums::of(const Job& job)
{
    JobStripSums sums;
    const auto running = sums.runningItem();
    sums.m_runningItem = running;
    // The same walk and rounding as the job's own totals, so that the texts come out the same.
    for (const auto& section : job.sections()) {
        if (!BaseObject::isAlive(section))
            continue;
        double sectionSeconds = 0;
        Decimal sectionCost;
        bool holdsRunning = false;
        for (const auto& item : section->includedJobItems()) {
            ++sums.m_itemCount;
            if (item == running) {
                holdsRunning = true;
                continue;
            }
            sectionSeconds += item->roundedDuration(item->duration());
            sectionCost += item->cost(0.0, std::nullopt);
        }
        sums.m_otherSeconds += sectionSeconds;
        if (holdsRunning) {
            sums.m_runningItemCounts = true;
            sums.m_sectionCost = sectionCost;
        } else {
            sums.m_otherCost += cents(sectionCost);
        }
    }
    return sums;
}

bool JobStripSums::fitsRunningItem() const
{
    return m_runningItem.lock() == runningItem();
}

double JobStripSums::roundedDuration() const
{
    const auto item = m_runningItemCounts ? m_runningItem.lock() : nullptr;
    if (!item)
        return m_otherSeconds;
    return m_otherSeconds + item->roundedDuration(item->duration());
}

Decimal JobStripSums::subtotal(double extraSeconds) const
{
    const auto item = m_runningItemCounts ? m_runningItem.lock() : nullptr;
    if (!item)
        return cents(m_otherCost);
    return cents(m_otherCost + cents(m_sectionCost + item->cost(extraSeconds, std::nullopt)));
}

} // namespace tessary
