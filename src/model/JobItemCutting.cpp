/*
 * Splits recorded time at the bounds of a date range. Each timing item is first turned into a
 * plain interval by spanOf, DateRange tells how that interval lies to the range, and writeSpan
 * turns a remaining piece back into dates and a duration. Copying takes the pieces inside the
 * range and trimming leaves those outside, so an item that needs both must be copied before it is
 * trimmed. Pieces are written past the recomputing setters, which is why both end by updating the
 * job item.
 */
#include "model/JobItemCutting.h"
#include "model/DateRange.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include <algorithm>
#include <optional>

namespace tessary {

namespace {

enum class SpanKind { stretch, positiveAdjustment, negativeAdjustment };

struct TimingSpan {
    SpanKind kind;
    Date a;
    Date b;
};

// Gives an adjustment's interval in time order whatever its sign: -600 seconds dated 12:00 spans
// 11:50 to 12:00, +600 seconds spans 12:00 to 12:10.
std::optional<TimingSpan> spanOf(const JobTimingItem& item)
{
    if (!item.isTimingAdjustment())
        return TimingSpan{SpanKind::stretch, item.startDate(), item.endDate()};
    const double seconds = item.duration();
    if (seconds > 0)
        return TimingSpan{SpanKind::positiveAdjustment, item.startDate(), item.startDate().addingSeconds(seconds)};
    if (seconds < 0)
        return TimingSpan{SpanKind::negativeAdjustment, item.endDate().addingSeconds(seconds), item.endDate()};
    // Duration 0, and a stored duration that is not a number.
    return std::nullopt;
}

// Makes the timing item span [p, q] in its kind's terms: an adjustment keeps its date at the end
// its duration is measured from, and a negative one stays negative.
void writeSpan(JobTimingItem& item, SpanKind kind, Date p, Date q)
{
    Date start = p;
    Date end = q;
    double seconds = q.secondsSince(p);
    if (kind == SpanKind::positiveAdjustment) {
        end = p;
    } else if (kind == SpanKind::negativeAdjustment) {
        // Cutting a -3600 second adjustment dated 12:00, which spans 11:00 to 12:00, down to 11:00
        // to 11:30 stores the date 11:30 and -1800 seconds.
        start = q;
        seconds = -seconds;
    }
    // Written directly: the setters would recompute the job item at every step.
    item.setDate(JobTimingItem::F::startDate, start);
    item.setDate(JobTimingItem::F::endDate, end);
    item.setDouble(JobTimingItem::F::duration, seconds);
}

} // namespace

std::shared_ptr<JobItem> JobItemCutting::makePartialCopy(
    const JobItem& source, Date from, Date to, JobItemSection& section, int index, db::Database& database)
{
    const DateRange range(from, to);
    auto copy = JobItem::create(section, database, index);
    source.duplicate(*copy, database, false);
    for (const auto& timing : source.timingItems().toVector()) {
        const auto span = spanOf(*timing);
        if (!span)
            continue;
        const RangePlacement placement = range.placement(span->a, span->b);
        if (placement == RangePlacement::outside)
            continue;
        auto part = JobTimingItem::create(*copy, copy->timingItems().count(), database);
        // Has to come before writeSpan, which sets dates and duration but not the kind, and whose
        // dates this call would overwrite.
        timing->copyValues(*part);
        if (placement != RangePlacement::inside)
            writeSpan(*part, span->kind, std::max(span->a, from), std::min(span->b, to));
    }
    copy->updateFromTimingItems();
    return copy;
}

void JobItemCutting::trimTimingItems(JobItem& item, Date from, Date to, db::Database& database)
{
    const DateRange range(from, to);
    // Loops over a copy of the list because the body deletes and inserts timing items; a later
    // part made here is not visited again.
    for (const auto& timing : item.timingItems().toVector()) {
        const auto span = spanOf(*timing);
        if (!span)
            continue;
        switch (range.placement(span->a, span->b)) {
        case RangePlacement::inside:
            timing->deleteFromDatabase(database);
            break;
        // A stretch from 9:00 to 12:00 cut at 10:00 and 11:00 becomes 9:00 to 10:00 and 11:00 to
        // 12:00.
        case RangePlacement::covering: {
            const int next = item.timingItems().indexOf(timing) + 1;
            auto later = JobTimingItem::create(item, next, database);
            timing->copyValues(*later);
            writeSpan(*timing, span->kind, span->a, from);
            writeSpan(*later, span->kind, to, span->b);
            break;
        }
        case RangePlacement::overStart:
            writeSpan(*timing, span->kind, span->a, from);
            break;
        case RangePlacement::overEnd:
            writeSpan(*timing, span->kind, to, span->b);
            break;
        case RangePlacement::outside:
            break;
        }
    }
    item.updateFromTimingItems();
}

void JobItemCutting::deleteTimingItems(JobItem& item, db::Database& database)
{
    for (const auto& timing : item.timingItems().toVector())
        timing->deleteFromDatabase(database);
}

bool JobItemCutting::holdsTimeOnlyWithin(const JobItem& item, Date from, Date to)
{
    const DateRange range(from, to);
    for (const auto& timing : item.timingItems()) {
        const auto span = spanOf(*timing);
        if (span && range.placement(span->a, span->b) != RangePlacement::inside)
            return false;
    }
    // Also the answer for an item without timing items; entries that span nothing are passed over.
    return true;
}

} // namespace tessary
