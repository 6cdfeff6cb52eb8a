#pragma once
#include "model/InterfaceState.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include <cstdint>

namespace tessary {

class Job;
class JobItem;
class JobItemSection;

// What a date range holds of recorded work: seconds, amount and the number of contributors
// (timing items for one job item, admitted job items for a section or a job).
struct RangeTotals {
    double duration = 0;
    Decimal cost;
    int64_t count = 0;

    // Counts trap on overflow; amounts are added without further rounding.
    RangeTotals& operator+=(const RangeTotals& other);
};

// These only read and may run outside a write.

// The covered time of one job item, rounded once by its job; the parts of its timing items
// inside the range, each timing item placed by its own start and end date.
RangeTotals duration(const JobItem& item, Date from, Date to);
// The section's job items that the rule admits; the included flag plays no part.
RangeTotals totals(const JobItemSection& section, Date from, Date to, InvoiceCreationInclusionRule rule);
// The sum over the job's sections; sub-jobs are not visited.
RangeTotals totals(const Job& job, Date from, Date to, InvoiceCreationInclusionRule rule);

} // namespace tessary
