/*
 * Adds up recorded time, cost and contributor counts for a date range, from the timing items of a
 * job item through sections to a whole job. Each level merges the results of the one below with
 * operator+=. Rounding is done per job item, so section and job durations are sums of rounded
 * values.
 */
#include "model/RangeTotals.h"
#include "model/DateRange.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "platform/Fatal.h"

namespace tessary {

RangeTotals& RangeTotals::operator+=(const RangeTotals& other)
{
    duration += other.duration;
    cost += other.cost;
    // Signed overflow would be undefined behaviour in a plain addition; the builtin reports it,
    // and the program stops instead of going on with a wrong count.
    if (__builtin_add_overflow(count, other.count, &count))
        TESSARY_FATAL(QStringLiteral("The item count of a date range overflowed"));
    return *this;
}

RangeTotals duration(const JobItem& item, Date from, Date to)
{
    const DateRange range(from, to);
    double seconds = 0;
    RangeTotals totals;
    for (const auto& timing : item.timingItems()) {
        const Date start = timing->startDate();
        const Date end = timing->endDate();
        // With a range from 9:00 to 17:00, a timing item from 8:00 to 10:00 gives one hour, one
        // from 16:00 to 18:00 also one, and one from 8:00 to 18:00 the full eight.
        switch (range.placement(start, end)) {
        case RangePlacement::inside:
            seconds += timing->duration();
            break;
        case RangePlacement::covering:
            seconds += to.secondsSince(from);
            break;
        case RangePlacement::overStart:
            seconds += end.secondsSince(from);
            break;
        case RangePlacement::overEnd:
            seconds += to.secondsSince(start);
            break;
        case RangePlacement::outside:
            // Goes on with the next timing item and so skips the count below, not just the switch.
            continue;
        }
        totals += RangeTotals{0, Decimal(), 1};
    }
    // Rounding the sum matters: if the job rounds up to 15 minutes, two parts of 5 minutes give
    // 15, not 30. The cost then follows from the rounded time.
    totals.duration = item.roundedDuration(seconds);
    totals.cost = item.cost(0.0, totals.duration);
    return totals;
}

RangeTotals totals(const JobItemSection& section, Date from, Date to, InvoiceCreationInclusionRule rule)
{
    const DateRange range(from, to);
    RangeTotals sum;
    for (const auto& item : section.jobItems()) {
        const Date start = item->startDate();
        const Date end = item->endDate();
        if (!range.touches(start, end))
            continue;
        switch (rule) {
        case InvoiceCreationInclusionRule::partialTimingItems:
            // Tests the count because an item can touch the range while none of its timing items
            // does. An admitted item counts once, however many timing items contributed.
            if (RangeTotals part = duration(*item, from, to); part.count > 0)
                sum += RangeTotals{part.duration, part.cost, 1};
            break;
        case InvoiceCreationInclusionRule::jobItemsTouchingRange:
        case InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange:
            if (rule == InvoiceCreationInclusionRule::jobItemsEntirelyWithinRange && !range.encloses(start, end))
                break;
            // Takes the whole item, including time outside the range; a single timing from 8:00 to
            // 10:00 counts two hours even if the range starts at 9:00.
            sum += RangeTotals{item->roundedDuration(item->duration()), item->cost(0.0, std::nullopt), 1};
            break;
        }
    }
    return sum;
}

RangeTotals totals(const Job& job, Date from, Date to, InvoiceCreationInclusionRule rule)
{
    RangeTotals sum;
    for (const auto& section : job.sections())
        sum += totals(*section, from, to, rule);
    return sum;
}

} // namespace tessary
