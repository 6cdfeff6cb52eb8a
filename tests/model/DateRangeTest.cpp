/*
 * Checks how a span of time is placed against a date range, and how duration, cost and count are
 * summed from the parts that fall inside. One table drives DateRange::placement directly; the
 * other tests store job items through the fixture and read them back with duration() for a single
 * item and totals() for a section or a job. Expected costs rest on the fixture's rate of 60 an
 * hour, which makes one minute cost 1. Items go into one shared section, so what a test adds still
 * counts in its later section totals.
 */
#include "model/DateRange.h"
#include "InvoiceRangeTest.h"
#include "model/RangeTotals.h"

namespace tessary::test {
namespace {

using Rule = InvoiceCreationInclusionRule;

// The bounds are not treated alike, and these rows pin that down. For a range of 10:00-11:00, a
// span 10:00-12:00 is covering although it starts exactly on from, while 9:00-11:00 is overStart
// because it ends on to without passing it. A span that merely meets a bound from outside is
// outside, but one of no length on either bound is inside. A reversed range contains nothing, not
// even a span of no length.
TEST(DateRangeTest, PlacesSpansByTheFirstTestThatHolds)
{
    // Times are plain seconds handed to Date, so t(9, 30) is 9 * 3600 + 30 * 60 = 34200.
    auto t = [](int h, int m = 0, int s = 0) { return Date(h * 3600.0 + m * 60.0 + s); };
    const struct {
        const char* what;
        Date from, to, a, b;
        RangePlacement expected;
    } cases[] = {
        {"over the start", t(9, 30), t(12), t(9), t(10), RangePlacement::overStart},
        {"ends at from", t(8), t(9), t(9), t(10), RangePlacement::outside},
        {"ends before from", t(8), t(9), t(7), t(7, 59), RangePlacement::outside},
        {"covering", t(10), t(11), t(9), t(12), RangePlacement::covering},
        {"inside", t(10), t(11), t(10, 15), t(10, 45), RangePlacement::inside},
        {"exactly the range", t(10), t(11), t(10), t(11), RangePlacement::inside},
        {"over the end", t(10), t(11), t(10, 30), t(11, 30), RangePlacement::overEnd},
        {"starts at to", t(10), t(11), t(11), t(12), RangePlacement::outside},
        {"no length on from", t(10), t(11), t(10), t(10), RangePlacement::inside},
        {"no length on to", t(10), t(11), t(11), t(11), RangePlacement::inside},
        {"starts at from, ends after to", t(10), t(11), t(10), t(12), RangePlacement::covering},
        {"starts before from, ends at to", t(10), t(11), t(9), t(11), RangePlacement::overStart},
        {"starts after from, ends at to", t(10), t(11), t(10, 30), t(11), RangePlacement::inside},
        {"one second over the end", t(10), t(11), t(10, 59, 59), t(11, 0, 1), RangePlacement::overEnd},
        {"range of no length inside a span", t(10), t(10), t(9), t(11), RangePlacement::covering},
        {"range of no length on a span's end", t(10), t(10), t(9), t(10), RangePlacement::outside},
        {"range of no length on a span's start", t(10), t(10), t(10), t(11), RangePlacement::covering},
        {"range of no length on a span of no length", t(10), t(10), t(10), t(10), RangePlacement::inside},
        {"reversed range", t(11), t(10), t(9), t(12), RangePlacement::outside},
        {"reversed range, no-length span", t(11), t(10), t(10, 30), t(10, 30), RangePlacement::outside},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateRange(c.from, c.to).placement(c.a, c.b), c.expected) << c.what;
}

class RangeTotalsTest : public InvoiceRangeTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the write below already changes m_job.
        InvoiceRangeTest::SetUp();
        write([&] {
            m_job->setHourlyRate(dec("60"));
            m_section = addSection(*m_job);
        });
    }
    // Off by default, so that the other tests can expect unrounded seconds. With it on, 35 minutes
    // become 45 and 45 stay 45.
    void roundUpToQuarters()
    {
        write([&] {
            m_job->setShouldRoundHours(true);
            m_job->setRoundMethod(RoundMethod::up);
            m_job->setRoundMinutes(15);
        });
    }
    // Adds an item to m_section in a write of its own and leaves it there. Tests that sum the
    // whole section must clear earlier items first.
    std::shared_ptr<JobItem> item(const std::vector<Timing>& timings)
    {
        std::shared_ptr<JobItem> made;
        write([&] { made = addItemWith(*m_section, QStringLiteral("Work"), timings); });
        return made;
    }

    std::shared_ptr<JobItemSection> m_section;
};

TEST_F(RangeTotalsTest, JobItemCountsTheCoveredPartOfEachTimingItem)
{
    // The count tells "nothing in the range" from "something that adds up to zero": a stretch of
    // no length on from gives 0 seconds but a count of 1. An adjustment is placed by its date, not
    // by the time it spans, so 30 minutes added at 9:50 give nothing for 10:00-11:00 although they
    // would reach to 10:20.
    const struct {
        const char* what;
        Timing timing;
        Date from, to;
        double seconds;
        int64_t count;
    } cases[] = {
        {"over the start", stretchOf(9, 0, 10, 0), at(9, 30), at(12), 1800, 1},
        {"ends at from", stretchOf(9, 0, 10, 0), at(8), at(9), 0, 0},
        {"before the range", stretchOf(7, 0, 8, 0), at(8), at(9), 0, 0},
        {"covering", stretchOf(9, 0, 12, 0), at(10), at(11), 3600, 1},
        {"over the end", stretchOf(10, 30, 11, 30), at(10), at(11), 1800, 1},
        {"negative adjustment inside", adjustmentOf(12, 0, -15), at(0), at(23, 59), -900, 1},
        {"adjustment placed by its date alone", adjustmentOf(9, 50, 30), at(10), at(11), 0, 0},
        {"zero-length stretch on from", stretchOf(10, 0, 10, 0), at(10), at(11), 0, 1},
    };
    for (const auto& c : cases) {
        auto workItem = item({c.timing});
        // Asking the single item keeps the rows apart, even though the items of earlier rows are
        // still in the section.
        const RangeTotals itemTotals = duration(*workItem, c.from, c.to);
        EXPECT_EQ(itemTotals.duration, c.seconds) << c.what;
        EXPECT_EQ(itemTotals.count, c.count) << c.what;
        // At 60 an hour the cost equals the minutes: 1800 seconds cost 30, and the adjustment of
        // -900 seconds costs -15.
        EXPECT_TRUE(sameAmount(itemTotals.cost, std::to_string(c.seconds / 60))) << c.what;
    }

    // the adjustment's date lies after a range that ends at 23:59:00
    std::shared_ptr<JobItem> late;
    write([&] {
        late = addItem(*m_section);
        addAdjustment(*late, at(23, 59).addingSeconds(30), -900);
    });
    // The 15 minutes are taken back from 23:59:30, so their span would start at 23:44:30, inside
    // the range. The date alone still keeps the adjustment out.
    EXPECT_EQ(duration(*late, at(0), at(23, 59)).count, 0);
}

TEST_F(RangeTotalsTest, RoundsOncePerJobItemNotPerTimingItem)
{
    roundUpToQuarters();
    // 35 and 10 minutes: 45 once, 60 if each were rounded
    auto workItem = item({stretchOf(10, 0, 10, 35), stretchOf(10, 40, 10, 50)});
    // Rounding changes both duration and cost, but not the count, which stays at the two timing
    // items.
    const RangeTotals itemTotals = duration(*workItem, at(10), at(11));
    EXPECT_EQ(itemTotals.duration, 45 * 60);
    EXPECT_EQ(itemTotals.count, 2);
    EXPECT_TRUE(sameAmount(itemTotals.cost, "45"));

    // two items of 20 minutes: each rounds to 30, the section to 60
    write([&] { m_section->jobItems().removeAll(); });
    item({stretchOf(10, 0, 10, 20)});
    item({stretchOf(10, 30, 10, 50)});
    // The section was cleared, so the 45-minute item above is not in this sum. Rounding comes
    // before adding: 20 + 20 minutes rounded together would give 45, not 60. At this level the
    // count is of job items.
    const RangeTotals sectionTotals = totals(*m_section, at(10), at(11), Rule::partialTimingItems);
    EXPECT_EQ(sectionTotals.duration, 60 * 60);
    EXPECT_EQ(sectionTotals.count, 2);
    EXPECT_TRUE(sameAmount(sectionTotals.cost, "60"));
}

// Runs the same four items through each rule. The partial rule looks at timing items and sums just
// the time inside the range; the other two look at the job item's own dates and then take the item
// whole.
TEST_F(RangeTotalsTest, SectionAdmitsItemsByRule)
{
    std::shared_ptr<JobItem> fixedInside, fixedWithTime, straddling, outsideTime;
    write([&] {
        fixedInside = addFixedItem(*m_section, QStringLiteral("Fixed"), "50", at(10, 15), at(10, 45));
        fixedWithTime = addItemWith(*m_section, QStringLiteral("Fixed with time"), {stretchOf(10, 15, 10, 30)});
        fixedWithTime->setTaskType(JobItemTaskType::fixedCost);
        fixedWithTime->setFixedCost(dec("20"));
        // starts one second before from
        straddling = addItem(*m_section);
        addStretch(*straddling, at(10).addingSeconds(-1), 1801);
        // its own dates overlap the range, its timing items do not
        outsideTime
            = addItemWith(*m_section, QStringLiteral("Around"), {stretchOf(9, 0, 9, 30), stretchOf(11, 30, 12, 0)});
    });
    const Date from = at(10);
    const Date to = at(11);

    // The fixed item without timing items adds neither count nor cost here, as there is no time in
    // the range to admit it by.
    const RangeTotals partial = totals(*m_section, from, to, Rule::partialTimingItems);
    // the fixed item with time counts whole, the straddling stretch for its 1800 s inside
    EXPECT_EQ(partial.count, 2);
    EXPECT_EQ(partial.duration, 900 + 1800);
    EXPECT_TRUE(sameAmount(partial.cost, "50")); // 20 + 30

    // All four items overlap 10:00-11:00 by their dates. The last one runs from 9:00 to 12:00 and
    // brings its full 3600 seconds, although none of that time lies in the range.
    const RangeTotals touching = totals(*m_section, from, to, Rule::jobItemsTouchingRange);
    EXPECT_EQ(touching.count, 4);
    EXPECT_EQ(touching.duration, 900 + 1801 + 3600);
    // The straddling item's cost is read from the item because 1801 seconds at 60 an hour is
    // 30.01666..., which no short literal matches.
    EXPECT_TRUE(sameAmount(
        touching.cost, (dec("50") + dec("20") + straddling->cost(0.0, std::nullopt) + dec("60")).toStdString()));

    // The straddling item misses this rule by its single second before from. That leaves the two
    // fixed items: 50 + 20 = 70, and 900 seconds from the one that has time.
    const RangeTotals within = totals(*m_section, from, to, Rule::jobItemsEntirelyWithinRange);
    EXPECT_EQ(within.count, 2);
    EXPECT_EQ(within.duration, 900);
    EXPECT_TRUE(sameAmount(within.cost, "70"));

    // the included flag plays no part
    write([&] { fixedInside->setIncluded(false); });
    EXPECT_EQ(totals(*m_section, from, to, Rule::jobItemsEntirelyWithinRange).count, 2);
}

// For whole items the bounds are inclusive: an item ending exactly at from touches the range,
// though DateRange::placement calls such a span outside. The item ending at 9:59 is in none of the
// counts.
TEST_F(RangeTotalsTest, ItemsOnTheBoundsAreJudgedByEachRule)
{
    write([&] {
        addItemWith(*m_section, QStringLiteral("Ends at from"), {stretchOf(9, 0, 10, 0)});
        addItemWith(*m_section, QStringLiteral("Starts at to"), {stretchOf(11, 0, 12, 0)});
        addItemWith(*m_section, QStringLiteral("Exactly the range"), {stretchOf(10, 0, 11, 0)});
        addItemWith(*m_section, QStringLiteral("Before"), {stretchOf(8, 0, 9, 59)});
    });
    const struct {
        Rule rule;
        int64_t count;
        double seconds;
    } cases[] = {
        // the bound items pass the filter, but their time lies outside
        {Rule::partialTimingItems, 1, 3600},
        {Rule::jobItemsTouchingRange, 3, 3 * 3600},
        {Rule::jobItemsEntirelyWithinRange, 1, 3600},
    };
    for (const auto& c : cases) {
        const RangeTotals sum = totals(*m_section, at(10), at(11), c.rule);
        EXPECT_EQ(sum.count, c.count) << static_cast<int>(c.rule);
        EXPECT_EQ(sum.duration, c.seconds) << static_cast<int>(c.rule);
    }
}

TEST_F(RangeTotalsTest, JobAddsItsSectionsAndNothingElse)
{
    // A section without items gives zero totals rather than failing.
    EXPECT_EQ(totals(*m_section, at(0), at(23), Rule::partialTimingItems).count, 0);
    EXPECT_TRUE(sameAmount(totals(*m_section, at(0), at(23), Rule::jobItemsTouchingRange).cost, "0"));

    std::shared_ptr<JobItemSection> second;
    write([&] {
        addItemWith(*m_section, QStringLiteral("A"), {stretchOf(10, 0, 10, 30)});
        second = addSection(*m_job);
        addItemWith(*second, QStringLiteral("B"), {stretchOf(10, 30, 11, 30)});
        // a sub-job's items are not visited
        auto sub = std::make_shared<Job>();
        m_db->add(sub);
        m_job->subJobs().append(sub);
        addItemWith(*JobItemSection::create(*sub, *m_db, 0), QStringLiteral("C"), {stretchOf(10, 0, 11, 0)});
    });
    // A gives 30 minutes, and B is cut at 11:00 to another 30, hence 3600 seconds. Had the sub-job
    // been visited, C would have raised this to 7200 and the count to 3.
    const RangeTotals job = totals(*m_job, at(10), at(11), Rule::partialTimingItems);
    EXPECT_EQ(job.count, 2);
    EXPECT_EQ(job.duration, 3600);
    EXPECT_TRUE(sameAmount(job.cost, "60"));
}

} // namespace
} // namespace tessary::test
