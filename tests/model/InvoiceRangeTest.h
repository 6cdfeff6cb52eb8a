#pragma once
#include "JobItemTreeTest.h"
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace tessary::test {

// One timing item as seen from the test day: start and end in seconds after midnight,
// duration in seconds.
struct Timing {
    double start = 0;
    double end = 0;
    double duration = 0;
    bool adjustment = false;

    bool operator==(const Timing&) const = default;
};

inline std::string clockText(double seconds)
{
    char text[16];
    std::snprintf(
        text, sizeof text, "%02d:%02d", static_cast<int>(seconds) / 3600, static_cast<int>(seconds) % 3600 / 60);
    return text;
}

inline void PrintTo(const Timing& timing, std::ostream* out)
{
    *out << (timing.adjustment ? "adjustment " : "stretch ") << clockText(timing.start) << "-" << clockText(timing.end)
         << " " << timing.duration / 60 << " min";
}

// A moment of the test day in seconds after midnight.
inline double hm(int h, int m)
{
    return h * 3600.0 + m * 60.0;
}

// A timed stretch from one moment of the test day to another.
inline Timing stretchOf(int h1, int m1, int h2, int m2)
{
    const double start = hm(h1, m1);
    const double end = hm(h2, m2);
    return {start, end, end - start, false};
}

// A timing adjustment dated at a moment of the test day.
inline Timing adjustmentOf(int h, int m, double minutes)
{
    const double date = hm(h, m);
    return {date, date, minutes * 60.0, true};
}

// The job items, timing items and amounts of invoices over the test day.
class InvoiceRangeTest : public JobItemTreeTest {
protected:
    static Date dayStart() { return at(0); }
    static Date moment(double secondsOfDay) { return dayStart().addingSeconds(secondsOfDay); }

    // Inside the caller's write.
    void addTiming(JobItem& item, const Timing& timing)
    {
        if (timing.adjustment)
            addAdjustment(item, moment(timing.start), timing.duration);
        else
            addStretch(item, moment(timing.start), timing.duration);
    }
    std::shared_ptr<JobItem> addItemWith(
        JobItemSection& section, const QString& title, const std::vector<Timing>& timings)
    {
        auto item = addItem(section);
        item->setTitle(title);
        for (const Timing& timing : timings)
            addTiming(*item, timing);
        return item;
    }
    // An item without timing items keeps the dates it is given.
    std::shared_ptr<JobItem> addFixedItem(
        JobItemSection& section, const QString& title, std::string_view amount, Date start, Date end)
    {
        auto item = addItem(section);
        item->setTitle(title);
        item->setTaskType(JobItemTaskType::fixedCost);
        item->setFixedCost(dec(amount));
        item->setDate(JobItem::F::startDate, start);
        item->setDate(JobItem::F::endDate, end);
        return item;
    }

    static std::vector<Timing> timingsOf(const JobItem& item)
    {
        std::vector<Timing> result;
        for (const auto& timing : item.timingItems())
            result.push_back({timing->startDate().secondsSince(dayStart()), timing->endDate().secondsSince(dayStart()),
                timing->duration(), timing->isTimingAdjustment()});
        return result;
    }

    static ::testing::AssertionResult sameAmount(const Decimal& actual, std::string_view expected)
    {
        if (actual == dec(expected))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << actual.toStdString() << " instead of " << expected;
    }
};

} // namespace tessary::test
