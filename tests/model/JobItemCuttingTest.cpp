/*
 * Covers cutting a job item by a date range: makePartialCopy builds an item with the part inside
 * the range, trimTimingItems takes that part out of the source, and deleteTimingItems empties an
 * item. The copy leaves its source untouched, so it has to be made before the trim, which would
 * otherwise have removed what the copy needs. A table of placements drives both calls through one
 * parameterised test, and the plain tests check list order, copied fields, items without timing
 * items and the dates left behind.
 */
#include "model/JobItemCutting.h"
#include "InvoiceRangeTest.h"
#include <cmath>
#include <optional>

namespace tessary::test {
namespace {

// One timing item, one range and the expected outcome. A single timing item yields at most one
// piece inside the range, hence the optional copy, but can leave a piece on either side of it,
// hence the vector.
struct CutCase {
    const char* what;
    Timing timing;
    double from; // the range, in seconds after midnight
    double to;
    std::optional<Timing> copy;
    std::vector<Timing> source;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of CutCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const CutCase& c, std::ostream* out)
{
    *out << c.what;
}

class JobItemCuttingTest : public InvoiceRangeTest {
protected:
    void SetUp() override
    {
        InvoiceRangeTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_invoiceSection = addSection(*m_job);
        });
    }
    std::shared_ptr<JobItem> partialCopy(const JobItem& source, Date from, Date to)
    {
        std::shared_ptr<JobItem> copy;
        write([&] {
            // Passing the current count as the index appends the copy.
            copy = JobItemCutting::makePartialCopy(
                source, from, to, *m_invoiceSection, m_invoiceSection->jobItems().count(), *m_db);
        });
        return copy;
    }
    void trim(JobItem& item, Date from, Date to)
    {
        write([&] { JobItemCutting::trimTimingItems(item, from, to, *m_db); });
    }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItemSection> m_invoiceSection;
};

class CutTimingItemTest : public JobItemCuttingTest, public ::testing::WithParamInterface<CutCase> { };

TEST_P(CutTimingItemTest, CopyHoldsThePartInsideAndSourceKeepsTheRest)
{
    const CutCase& c = GetParam();
    std::shared_ptr<JobItem> item;
    write([&] { item = addItemWith(*m_section, QStringLiteral("Work"), {c.timing}); });
    const Date from = moment(c.from);
    const Date to = moment(c.to);

    auto copy = partialCopy(*item, from, to);
    const std::vector<Timing> copied = timingsOf(*copy);
    // A case with no expected piece still gets a copy, just one without timing items.
    EXPECT_EQ(copied, c.copy ? std::vector<Timing>{*c.copy} : std::vector<Timing>{});

    trim(*item, from, to);
    const std::vector<Timing> kept = timingsOf(*item);
    EXPECT_EQ(kept, c.source);

    // the copy and what the source keeps add up to the original length, sign and all
    if (c.timing.duration != 0) {
        double total = 0;
        for (const Timing& part : copied)
            total += part.duration;
        for (const Timing& part : kept)
            total += part.duration;
        // For the negative adjustment covering the range, -30 is copied and -30 and -60 stay,
        // which makes the original -120. The lengths in the table are whole numbers, so the exact
        // comparison of doubles holds.
        EXPECT_EQ(total, c.timing.duration);
    }
    // An adjustment is a length attached to one moment, so cutting must move its date and not
    // stretch it into a start and an end.
    for (const Timing& part : kept)
        EXPECT_TRUE(!part.adjustment || part.start == part.end);
}

// The range includes from and excludes to: a stretch starting at 11:00 stays in the source, a
// zero-length one at 10:00 is copied. A stretch that starts at from and runs past to leaves a
// zero-length piece at from besides the part after the range. Adjustments are cut by the span they
// stand for: +30 at 9:50 covers 9:50 to 10:20, so +20 goes to the copy and +10 stays, while -30 at
// 10:10 covers 9:40 to 10:10, so -10 is copied and -20 stays, redated to 10:00.
const CutCase cutCases[] = {
    // timed stretches, range 10:00-11:00 unless stated
    {"stretch inside", stretchOf(10, 15, 10, 45), hm(10, 0), hm(11, 0), stretchOf(10, 15, 10, 45), {}},
    {"stretch covering", stretchOf(9, 0, 12, 0), hm(10, 0), hm(11, 0), stretchOf(10, 0, 11, 0),
        {stretchOf(9, 0, 10, 0), stretchOf(11, 0, 12, 0)}},
    {"stretch over the start", stretchOf(9, 0, 10, 30), hm(10, 0), hm(11, 0), stretchOf(10, 0, 10, 30),
        {stretchOf(9, 0, 10, 0)}},
    {"stretch over the end", stretchOf(10, 30, 11, 30), hm(10, 0), hm(11, 0), stretchOf(10, 30, 11, 0),
        {stretchOf(11, 0, 11, 30)}},
    {"stretch starting at to", stretchOf(11, 0, 12, 0), hm(10, 0), hm(11, 0), std::nullopt,
        {stretchOf(11, 0, 12, 0)}},
    {"stretch ending at from", stretchOf(9, 0, 10, 0), hm(10, 0), hm(11, 0), std::nullopt,
        {stretchOf(9, 0, 10, 0)}},
    {"zero-length stretch on from", stretchOf(10, 0, 10, 0), hm(10, 0), hm(11, 0), stretchOf(10, 0, 10, 0), {}},
    {"stretch starting at from, ending past to", stretchOf(10, 0, 11, 30), hm(10, 0), hm(11, 0), stretchOf(10, 0, 11, 0),
        {stretchOf(10, 0, 10, 0), stretchOf(11, 0, 11, 30)}},
    // positive adjustments span from their date onwards
    {"positive adjustment over the start", adjustmentOf(9, 50, 30), hm(10, 0), hm(11, 0), adjustmentOf(10, 0, 20),
        {adjustmentOf(9, 50, 10)}},
    {"positive adjustment covering", adjustmentOf(9, 30, 120), hm(10, 0), hm(11, 0), adjustmentOf(10, 0, 60),
        {adjustmentOf(9, 30, 30), adjustmentOf(11, 0, 30)}},
    {"positive adjustment over the end", adjustmentOf(10, 45, 30), hm(10, 0), hm(11, 0), adjustmentOf(10, 45, 15),
        {adjustmentOf(11, 0, 15)}},
    {"positive adjustment inside", adjustmentOf(10, 10, 20), hm(10, 0), hm(11, 0), adjustmentOf(10, 10, 20), {}},
    {"positive adjustment dated at to", adjustmentOf(11, 0, 30), hm(10, 0), hm(11, 0), std::nullopt,
        {adjustmentOf(11, 0, 30)}},
    // negative adjustments span up to their date
    {"negative adjustment over the start", adjustmentOf(10, 10, -30), hm(10, 0), hm(11, 0),
        adjustmentOf(10, 10, -10), {adjustmentOf(10, 0, -20)}},
    {"negative adjustment covering", adjustmentOf(12, 0, -120), hm(10, 30), hm(11, 0), adjustmentOf(11, 0, -30),
        {adjustmentOf(10, 30, -30), adjustmentOf(12, 0, -60)}},
    {"negative adjustment over the end", adjustmentOf(11, 15, -30), hm(10, 0), hm(11, 0),
        adjustmentOf(11, 0, -15), {adjustmentOf(11, 15, -15)}},
    {"negative adjustment inside", adjustmentOf(10, 40, -20), hm(10, 0), hm(11, 0), adjustmentOf(10, 40, -20),
        {}},
    {"negative adjustment ending at from", adjustmentOf(10, 0, -30), hm(10, 0), hm(11, 0), std::nullopt,
        {adjustmentOf(10, 0, -30)}},
    // no span: neither copied nor changed
    {"zero adjustment inside", adjustmentOf(10, 30, 0), hm(10, 0), hm(11, 0), std::nullopt,
        {adjustmentOf(10, 30, 0)}},
    // a reversed range holds nothing
    {"stretch across a reversed range", stretchOf(9, 0, 12, 0), hm(11, 0), hm(10, 0), std::nullopt,
        {stretchOf(9, 0, 12, 0)}},
};

INSTANTIATE_TEST_SUITE_P(Placements, CutTimingItemTest, ::testing::ValuesIn(cutCases));

TEST_F(JobItemCuttingTest, SplitRemainderStandsRightAfterItsTimingItem)
{
    std::shared_ptr<JobItem> item;
    write([&] {
        // The first stretch is deleted and the second split in the same call, so positions shift
        // while the list is being changed. The third one shows whether the remainder landed
        // directly behind its own stretch or at the end.
        item = addItemWith(*m_section, QStringLiteral("Work"),
            {stretchOf(10, 15, 10, 30), stretchOf(9, 0, 12, 0), stretchOf(13, 0, 14, 0)});
    });
    // Taken before the trim, which moves this stretch from index 1 to 0.
    const QString coveringID = item->timingItems().at(1)->id();
    trim(*item, at(10), at(11));
    EXPECT_EQ(timingsOf(*item),
        (std::vector<Timing>{stretchOf(9, 0, 10, 0), stretchOf(11, 0, 12, 0), stretchOf(13, 0, 14, 0)}));
    // The part before the range stays in the original timing item, with its id; the part after it
    // goes into the remainder.
    EXPECT_EQ(item->timingItems().at(0)->id(), coveringID);
    EXPECT_EQ(item->startDate(), at(9));
    EXPECT_EQ(item->endDate(), at(14));
    EXPECT_EQ(item->duration(), 3 * 3600);

    // with the inside item first and the covering one last, the remainder ends the list
    std::shared_ptr<JobItem> second;
    write([&] {
        second = addItemWith(*m_section, QStringLiteral("Two"), {stretchOf(10, 15, 10, 30), stretchOf(9, 0, 12, 0)});
    });
    trim(*second, at(10), at(11));
    EXPECT_EQ(timingsOf(*second), (std::vector<Timing>{stretchOf(9, 0, 10, 0), stretchOf(11, 0, 12, 0)}));
}

TEST_F(JobItemCuttingTest, PartialCopyCarriesEveryFieldOfTheSource)
{
    std::shared_ptr<JobItem> source;
    write([&] {
        // Only the first stretch meets the range used below; the second one must not appear in the
        // copy.
        source = addItemWith(*m_section, QStringLiteral("Design"), {stretchOf(9, 0, 12, 0), stretchOf(14, 0, 15, 0)});
        source->setDescriptionText(QStringLiteral("Sketches"));
        source->setNote(QStringLiteral("note"));
        source->setColorLabel(QStringLiteral("red"));
        source->setUnitName(QStringLiteral("page"));
        source->setQuantity(3);
        source->setTaxable(false);
        source->setHasTimeEstimate(true);
        source->setTimeEstimate(4);
        source->setUsesCustomHourlyRate(true);
        source->setHourlyRate(dec("75"));
        source->setShouldRoundHours(true);
        source->timingItems().at(0)->setNote(QStringLiteral("Morning"));
    });
    auto copy = partialCopy(*source, at(10), at(11));
    EXPECT_EQ(copy->title(), QStringLiteral("Design"));
    EXPECT_EQ(copy->lowercaseTitle(), QStringLiteral("design"));
    EXPECT_EQ(copy->descriptionText(), QStringLiteral("Sketches"));
    EXPECT_EQ(copy->note(), QStringLiteral("note"));
    EXPECT_EQ(copy->colorLabel(), QStringLiteral("red"));
    EXPECT_EQ(copy->unitName(), QStringLiteral("page"));
    EXPECT_EQ(copy->quantity(), 3);
    EXPECT_FALSE(copy->taxable());
    EXPECT_TRUE(copy->hasTimeEstimate());
    EXPECT_EQ(copy->timeEstimate(), 4);
    EXPECT_TRUE(copy->usesCustomHourlyRate());
    EXPECT_TRUE(sameAmount(copy->hourlyRate(), "75"));
    EXPECT_TRUE(copy->shouldRoundHours());
    EXPECT_EQ(copy->section(), m_invoiceSection);
    EXPECT_EQ(m_invoiceSection->jobItems().last(), copy);

    ASSERT_EQ(copy->timingItems().count(), 1);
    auto timing = copy->timingItems().at(0);
    EXPECT_EQ(timing->note(), QStringLiteral("Morning"));
    EXPECT_EQ(timing->jobItem(), copy);
    // Taken from the cut piece: the source itself runs from 9:00 to 15:00.
    EXPECT_EQ(copy->startDate(), at(10));
    EXPECT_EQ(copy->endDate(), at(11));
    EXPECT_EQ(copy->duration(), 3600);
    // the source is left alone by the copy
    EXPECT_EQ(timingsOf(*source), (std::vector<Timing>{stretchOf(9, 0, 12, 0), stretchOf(14, 0, 15, 0)}));
}

TEST_F(JobItemCuttingTest, ItemWithoutTimingItemsIsCopiedWholeAndNotTrimmed)
{
    std::shared_ptr<JobItem> fixed;
    write([&] { fixed = addFixedItem(*m_section, QStringLiteral("Licence"), "120", at(9), at(12)); });
    // With no timing items there is nothing to cut by, so the dates reach past the range on both
    // sides and the full fixed cost is kept.
    auto copy = partialCopy(*fixed, at(10), at(11));
    EXPECT_EQ(copy->timingItems().count(), 0);
    EXPECT_EQ(copy->startDate(), at(9));
    EXPECT_EQ(copy->endDate(), at(12));
    EXPECT_EQ(copy->duration(), 0);
    EXPECT_TRUE(sameAmount(copy->cost(0.0, std::nullopt), "120"));

    trim(*fixed, at(10), at(11));
    EXPECT_EQ(fixed->startDate(), at(9));
    EXPECT_EQ(fixed->endDate(), at(12));
    EXPECT_TRUE(sameAmount(fixed->fixedCost(), "120"));
}

TEST_F(JobItemCuttingTest, DeletingTimingItemsLeavesTheDatesOfTheLastOne)
{
    std::shared_ptr<JobItem> item;
    write([&] {
        // The earlier stretch is listed last, which keeps two outcomes apart: the dates left
        // behind are 9:00 to 10:00, those of the last listed stretch, and not the full span of
        // 9:00 to 15:00.
        item = addItemWith(*m_section, QStringLiteral("Work"), {stretchOf(14, 0, 15, 0), stretchOf(9, 0, 10, 0)});
    });
    // These shared pointers keep the deleted objects alive, so their invalidated state can still
    // be asked for.
    const auto timings = item->timingItems().toVector();
    write([&] { JobItemCutting::deleteTimingItems(*item, *m_db); });
    EXPECT_EQ(item->timingItems().count(), 0);
    for (const auto& timing : timings)
        EXPECT_TRUE(timing->isInvalidated());
    EXPECT_EQ(item->duration(), 0);
    EXPECT_EQ(item->startDate(), at(9));
    EXPECT_EQ(item->endDate(), at(10));
    EXPECT_FALSE(item->isInvalidated());
}

} // namespace
} // namespace tessary::test
