/*
 * Checks the building of an invoice job from a source job for a date range: what is copied, what
 * the copies cost, and what is left of the source. Two tables of source items carry their expected
 * copies and remains, and a table of combinations says, for each pairing of inclusion rule and
 * behaviour, which items are copied and what becomes of each. The combination test stores the
 * items, reads the totals, builds the invoice and then compares both sides. The other tests cover
 * settings, positions, range bounds, rates of a second job, empty results and a cancelled write.
 * Building changes the source, so anything expected from its former state must be read beforehand.
 */
#include "model/InvoiceBuilder.h"
#include "InvoiceRangeTest.h"
#include "model/Invoice.h"
#include "model/RangeTotals.h"
#include <map>
#include <sstream>

namespace tessary::test {
namespace {

using Rule = InvoiceCreationInclusionRule;
using Behavior = InvoicedJobItemsBehavior;

// One source item of the fixture: what it holds, what a partial copy holds, what trimming
// leaves, the dates it keeps when its timing items are deleted, and the amounts of its copies
// (rate 60 an hour, rounded up to quarters once per item).
struct FixtureItem {
    // The title is the key that links a copy or source item to its row, so it must be unique
    // across both tables. It must also hold no space, because the combinations list titles
    // separated by spaces.
    QString title;
    std::vector<Timing> timings;
    // An adjustment that crosses a bound is split there. OverEnd's 20 minutes from 11:50 put 10 in
    // the copy and leave 10 dated 12:00. A negative one runs back from its date: Covering's -60 at
    // 12:30 spans 11:30-12:30, so the copy gets -30 dated 12:00 and the source keeps -30 at 12:30.
    std::vector<Timing> partial;
    std::vector<Timing> trimmed;
    // These follow the item's last timing item. OverEnd ends with 20 minutes at 11:50 and so keeps
    // 11:50-12:10; a negative adjustment adds no length, so Covering keeps 12:30 for both. Fixed
    // items keep their own dates.
    double emptiedStart, emptiedEnd;
    // Costs equal the rounded minutes. Inside has 30 - 10 = 20 minutes, rounded up to 30; OverEnd
    // as a whole has 65 + 20 = 85, rounded up to 90. Items that no combination copies have no
    // amount here.
    const char* partialCost;
    const char* wholeCost;
    const char* fixedCost = nullptr; // an item without timing items
    double fixedStart = 0, fixedEnd = 0;
};

// The range is 10:00-12:00.
const std::vector<FixtureItem> designItems = {
    {QStringLiteral("Inside"), {stretchOf(10, 15, 10, 45), adjustmentOf(10, 40, -10)},
        {stretchOf(10, 15, 10, 45), adjustmentOf(10, 40, -10)}, {}, hm(10, 40), hm(10, 40), "30", "30"},
    {QStringLiteral("OverStart"), {stretchOf(9, 0, 10, 30)}, {stretchOf(10, 0, 10, 30)}, {stretchOf(9, 0, 10, 0)},
        hm(9, 0), hm(10, 30), "30", "90"},
    // 35 + 10 minutes in the range: 45 rounded once, not 60
    {QStringLiteral("OverEnd"), {stretchOf(11, 25, 12, 30), adjustmentOf(11, 50, 20)},
        {stretchOf(11, 25, 12, 0), adjustmentOf(11, 50, 10)}, {stretchOf(12, 0, 12, 30), adjustmentOf(12, 0, 10)},
        hm(11, 50), hm(12, 10), "45", "90"},
    {QStringLiteral("Covering"), {stretchOf(9, 0, 13, 0), adjustmentOf(12, 30, -60)},
        {stretchOf(10, 0, 12, 0), adjustmentOf(12, 0, -30)},
        {stretchOf(9, 0, 10, 0), stretchOf(12, 0, 13, 0), adjustmentOf(12, 30, -30)}, hm(12, 30), hm(12, 30), "90",
        "180"},
    {QStringLiteral("Outside"), {stretchOf(7, 0, 8, 0)}, {}, {stretchOf(7, 0, 8, 0)}, hm(7, 0), hm(8, 0), "", ""},
    {QStringLiteral("FixedInside"), {}, {}, {}, hm(10, 30), hm(11, 0), "50", "50", "50", hm(10, 30), hm(11, 0)},
    {QStringLiteral("FixedStraddling"), {}, {}, {}, hm(9, 0), hm(13, 0), "25", "25", "25", hm(9, 0), hm(13, 0)},
    // its item ends before the range, but the adjustment's span (09:50-10:20) reaches into it
    {QStringLiteral("Reaching"), {stretchOf(8, 0, 8, 30), adjustmentOf(9, 50, 30)}, {},
        {stretchOf(8, 0, 8, 30), adjustmentOf(9, 50, 30)}, hm(9, 50), hm(10, 20), "", ""},
};
// Around the range without touching it.
const std::vector<FixtureItem> otherItems = {
    {QStringLiteral("Early"), {stretchOf(7, 0, 8, 0)}, {}, {stretchOf(7, 0, 8, 0)}, hm(7, 0), hm(8, 0), "", ""},
    {QStringLiteral("Late"), {stretchOf(13, 0, 14, 0)}, {}, {stretchOf(13, 0, 14, 0)}, hm(13, 0), hm(14, 0), "", ""},
};

// What became of a source item: Unchanged, Deleted, Emptied (no timing items), Trimmed.
struct Combination {
    Rule rule;
    Behavior behavior;
    const char* invoiced; // titles copied into the first section copy
    bool otherSectionCopied; // the second section yields an (empty) copy
    // The letters D, E, T and U go by position, so adding or moving a row in the item tables means
    // changing the string in every combination.
    const char* design; // one letter per design item
    const char* other; // one letter per other item
};

// GoogleTest finds this function by the argument's namespace and uses it to describe the
// parameter, instead of dumping the bytes of the struct.
void PrintTo(const Combination& c, std::ostream* out)
{
    *out << "rule " << static_cast<int>(c.rule) << ", behaviour " << static_cast<int>(c.behavior);
}

// Under the partial rule an item is deleted or emptied only if it lies wholly in the range.
// OverStart, OverEnd and Covering lose just the invoiced time, and FixedStraddling is copied but
// left alone. Under the touching rule each copied item is removed or emptied whole. The last rule
// copies just the two items that lie inside and gives no copy of the second section, where the
// other rules give an empty one.
const Combination combinations[] = {
    {Rule::partialTimingItems, Behavior::deleteInvoicedJobItems,
        "Inside OverStart OverEnd Covering FixedInside FixedStraddling", true, "DTTTUDUU", "UU"},
    {Rule::partialTimingItems, Behavior::deleteInvoicedTimingItems,
        "Inside OverStart OverEnd Covering FixedInside FixedStraddling", true, "ETTTUEUU", "UU"},
    {Rule::partialTimingItems, Behavior::keepInvoicedJobItems,
        "Inside OverStart OverEnd Covering FixedInside FixedStraddling", true, "UUUUUUUU", "UU"},
    {Rule::jobItemsTouchingRange, Behavior::deleteInvoicedJobItems,
        "Inside OverStart OverEnd Covering FixedInside FixedStraddling", true, "DDDDUDDU", "UU"},
    {Rule::jobItemsTouchingRange, Behavior::deleteInvoicedTimingItems,
        "Inside OverStart OverEnd Covering FixedInside FixedStraddling", true, "EEEEUEEU", "UU"},
    {Rule::jobItemsTouchingRange, Behavior::keepInvoicedJobItems,
        "Inside OverStart OverEnd Covering FixedInside FixedStraddling", true, "UUUUUUUU", "UU"},
    {Rule::jobItemsEntirelyWithinRange, Behavior::deleteInvoicedJobItems, "Inside FixedInside", false, "DUUUUDUU",
        "UU"},
    {Rule::jobItemsEntirelyWithinRange, Behavior::deleteInvoicedTimingItems, "Inside FixedInside", false, "EUUUUEUU",
        "UU"},
    {Rule::jobItemsEntirelyWithinRange, Behavior::keepInvoicedJobItems, "Inside FixedInside", false, "UUUUUUUU", "UU"},
};

class InvoiceBuilderTest : public InvoiceRangeTest {
protected:
    void SetUp() override
    {
        InvoiceRangeTest::SetUp();
        write([&] {
            // The client's rate differs from the job's so that a copy priced at the wrong one
            // shows up: an hour would cost 100 instead of 60.
            m_client->setHourlyRate(dec("100"));
            m_job->setTitle(QStringLiteral("Website"));
            m_job->setHourlyRate(dec("60"));
            m_job->setShouldRoundHours(true);
            m_job->setRoundMethod(RoundMethod::up);
            m_job->setRoundMinutes(15);
            m_folder = addFolder(*m_client);
            m_folder->setTitle(QStringLiteral("Invoices"));
        });
    }

    // Whether fixedCost is set decides how a row is stored. A fixed item has no timing items to
    // take its dates from, so they are given explicitly.
    std::shared_ptr<JobItemSection> addFixtureSection(const QString& title, const std::vector<FixtureItem>& items)
    {
        std::shared_ptr<JobItemSection> section;
        write([&] {
            section = addSection(*m_job);
            section->setTitle(title);
            for (const FixtureItem& fieldSpec : items) {
                if (fieldSpec.fixedCost)
                    addFixedItem(*section, fieldSpec.title, fieldSpec.fixedCost, moment(fieldSpec.fixedStart), moment(fieldSpec.fixedEnd));
                else
                    addItemWith(*section, fieldSpec.title, fieldSpec.timings);
            }
        });
        return section;
    }

    // Builds in one write and places the job at the end of the folder. The result is null when
    // there is nothing to invoice.
    std::shared_ptr<Job> build(Rule rule, Behavior behavior, Date from, Date to)
    {
        std::shared_ptr<Job> job;
        write([&] {
            job = InvoiceBuilder(from, to, rule, behavior, *m_db)
                      .makeInvoiceJob(*m_job, *m_folder, m_folder->subJobs().count());
        });
        return job;
    }

    // Title, dates, duration and timing items of every source item.
    std::string describeSource() const
    {
        // Comparing this text before and after shows that nothing in it changed, including the
        // order of sections, items and timing items. Dates are written as seconds from the start
        // of the test day.
        std::ostringstream out;
        for (const auto& section : m_job->sections())
            for (const auto& item : section->jobItems()) {
                out << item->title().toStdString() << " " << item->startDate().secondsSince(dayStart()) << "-"
                    << item->endDate().secondsSince(dayStart()) << " " << item->duration();
                for (const Timing& timing : timingsOf(*item)) {
                    out << " [";
                    PrintTo(timing, &out);
                    out << "]";
                }
                out << "\n";
            }
        return out.str();
    }

    std::shared_ptr<Job> m_folder;
};

class InvoiceCombinationTest : public InvoiceBuilderTest, public ::testing::WithParamInterface<Combination> { };

QStringList titlesOf(const JobItemSection& section)
{
    QStringList titles;
    for (const auto& item : section.jobItems())
        titles << item->title();
    return titles;
}

// An unknown title throws, which fails the test, rather than letting a stray copy be compared with
// the wrong row. The reference points into the tables above and stays valid for the whole run.
const FixtureItem& fixtureItem(const QString& title)
{
    for (const auto* items : {&designItems, &otherItems})
        for (const FixtureItem& item : *items)
            if (item.title == title)
                return item;
    throw std::logic_error("no such fixture item");
}

TEST_P(InvoiceCombinationTest, CopiesAdmittedItemsAndChangesTheSourceAsTheBehaviourSays)
{
    const Combination& c = GetParam();
    auto design = addFixtureSection(QStringLiteral("Design"), designItems);
    auto other = addFixtureSection(QStringLiteral("Other"), otherItems);
    const Date from = at(10);
    const Date to = at(12);
    // Read before building, since several behaviours delete or trim the very items being summed.
    const RangeTotals expectedTotals = totals(*m_job, from, to, c.rule);
    // Holding the items here keeps the deleted ones at hand, so that they can still be asked
    // whether they were invalidated.
    std::map<QString, std::shared_ptr<JobItem>> sourceItems;
    for (const auto& section : {design, other})
        for (const auto& item : section->jobItems())
            sourceItems[item->title()] = item;

    auto invoiceJob = build(c.rule, c.behavior, from, to);
    ASSERT_TRUE(invoiceJob);

    // the invoice job: one copy per section that had something to judge
    ASSERT_EQ(invoiceJob->sections().count(), c.otherSectionCopied ? 2 : 1);
    auto designCopy = invoiceJob->sections().at(0);
    EXPECT_EQ(designCopy->title(), QStringLiteral("Design"));
    const QStringList expectedTitles = QString::fromLatin1(c.invoiced).split(u' ');
    EXPECT_EQ(titlesOf(*designCopy), expectedTitles);
    if (c.otherSectionCopied) {
        EXPECT_EQ(invoiceJob->sections().at(1)->title(), QStringLiteral("Other"));
        EXPECT_EQ(invoiceJob->sections().at(1)->jobItems().count(), 0);
    }
    // Adds up the costs of the copies, to be compared with the totals read before the build.
    Decimal invoiced;
    for (const auto& copy : designCopy->jobItems()) {
        const FixtureItem& fieldSpec = fixtureItem(copy->title());
        // The partial rule copies just the pieces inside the range; the other two copy the timing
        // items unchanged, even where they reach beyond it.
        const bool partial = c.rule == Rule::partialTimingItems;
        EXPECT_EQ(timingsOf(*copy), partial ? fieldSpec.partial : fieldSpec.timings) << copy->title().toStdString();
        const Decimal cost = copy->cost(0.0, std::nullopt);
        EXPECT_TRUE(sameAmount(cost, partial ? fieldSpec.partialCost : fieldSpec.wholeCost)) << copy->title().toStdString();
        EXPECT_EQ(copy->job(), invoiceJob);
        invoiced += cost;
    }
    // Under the partial rule the count is of job items that have time in the range: Inside,
    // OverStart, OverEnd and Covering. It stays at 4 although some of them hold two timing items.
    if (c.rule != Rule::partialTimingItems) {
        // whole items: the totals the sheet shows are what the invoice holds
        EXPECT_EQ(expectedTotals.count, designCopy->jobItems().count());
        EXPECT_TRUE(sameAmount(expectedTotals.cost, invoiced.toStdString()));
    } else {
        // admitted by timing items: the fixed items are copied but not counted
        EXPECT_EQ(expectedTotals.count, 4);
    }

    // the source
    auto checkSource = [&](const std::vector<FixtureItem>& items, const char* outcomes, const JobItemSection& section) {
        // Collects the titles expected to remain, in table order. Comparing them with the section
        // at the end shows that deleted items have left the list and the rest have kept their
        // order.
        QStringList kept;
        for (size_t i = 0; i < items.size(); ++i) {
            const FixtureItem& fieldSpec = items[i];
            const auto& item = sourceItems[fieldSpec.title];
            const char outcome = outcomes[i];
            SCOPED_TRACE(fieldSpec.title.toStdString() + " " + outcome);
            if (outcome == 'D') {
                EXPECT_TRUE(item->isInvalidated());
                continue;
            }
            // A failed ASSERT returns from the lambda only, so the checks after this call still
            // run.
            ASSERT_FALSE(item->isInvalidated());
            kept << fieldSpec.title;
            if (outcome == 'U') {
                EXPECT_EQ(timingsOf(*item), fieldSpec.timings);
            } else if (outcome == 'T') {
                EXPECT_EQ(timingsOf(*item), fieldSpec.trimmed);
            } else {
                // An emptied item stays in its section with no time, but it must still have dates,
                // since there are no timing items left to derive them from.
                EXPECT_TRUE(timingsOf(*item).empty());
                EXPECT_EQ(item->duration(), 0);
                EXPECT_EQ(item->startDate(), moment(fieldSpec.emptiedStart));
                EXPECT_EQ(item->endDate(), moment(fieldSpec.emptiedEnd));
            }
        }
        EXPECT_EQ(titlesOf(section), kept);
    };
    checkSource(designItems, c.design, *design);
    checkSource(otherItems, c.other, *other);
    // Sections are kept in the source, even when their items were invoiced and deleted.
    EXPECT_EQ(m_job->sections().count(), 2);
}

INSTANTIATE_TEST_SUITE_P(RulesAndBehaviours, InvoiceCombinationTest, ::testing::ValuesIn(combinations));

TEST_F(InvoiceBuilderTest, InvoiceJobTakesTheSourceJobsPlaceholdersAndSettings)
{
    addFixtureSection(QStringLiteral("Design"), designItems);
    // Takes index 0 in the folder, so that the invoice job, which build() puts at the end, has to
    // land at 1.
    std::shared_ptr<Job> earlier;
    write([&] {
        earlier = std::make_shared<Job>();
        m_db->add(earlier);
        m_folder->subJobs().append(earlier);
        m_job->setAdditionalData(QByteArrayLiteral("extra"));
        m_job->setHasEstimate(true);
        m_job->setColorLabel(QStringLiteral("blue"));
        m_job->setStatus(3);
        m_job->setTax1Used(true);
        m_job->setTax1Rate(dec("19"));
    });
    auto job = build(Rule::jobItemsTouchingRange, Behavior::keepInvoicedJobItems, at(10), at(12));
    ASSERT_TRUE(job);
    EXPECT_EQ(m_folder->subJobs().count(), 2);
    EXPECT_EQ(m_folder->subJobs().at(1), job);
    EXPECT_EQ(job->parentJobFolder(), m_folder);
    EXPECT_EQ(job->client(), m_client);
    EXPECT_EQ(job->title(), QStringLiteral("Website"));
    EXPECT_EQ(job->lowercaseTitle(), QStringLiteral("website"));
    ASSERT_TRUE(job->invoice());
    EXPECT_EQ(job->invoice()->name(), QStringLiteral("Website"));
    EXPECT_EQ(job->invoice()->job(), job);
    EXPECT_FALSE(job->invoice()->finalized());
    // The source's additional data goes to both the invoice and the invoice job.
    EXPECT_EQ(job->invoice()->additionalData(), QByteArrayLiteral("extra"));
    EXPECT_EQ(job->additionalData(), QByteArrayLiteral("extra"));
    // the source job's rate, not the client's
    EXPECT_TRUE(sameAmount(job->hourlyRate(), "60"));
    EXPECT_TRUE(job->shouldRoundHours());
    EXPECT_EQ(job->roundMinutes(), 15);
    EXPECT_TRUE(job->tax1Used());
    EXPECT_TRUE(job->hasEstimate());
    EXPECT_EQ(job->colorLabel(), QStringLiteral("blue"));
    EXPECT_EQ(job->status(), 3);
    EXPECT_FALSE(job->isJobFolder());
    EXPECT_EQ(job->subJobs().count(), 0);
    // the source keeps its place and title
    EXPECT_EQ(m_job->title(), QStringLiteral("Website"));
    EXPECT_EQ(m_client->jobs().indexOf(m_job), 0);
}

TEST_F(InvoiceBuilderTest, InvoiceJobStandsAtTheIndexWithTheSourcesOwnFlags)
{
    std::shared_ptr<JobItemSection> section;
    std::shared_ptr<Job> first, last, looseFolder;
    write([&] {
        section = addSection(*m_job);
        section->setTitle(QStringLiteral("Design Work"));
        // A rate that neither the job nor the client uses, so that it can only have come from the
        // source section.
        section->setHourlyRate(dec("42"));
        section->setTax2Used(true);
        addItemWith(*section, QStringLiteral("Work"), {stretchOf(10, 0, 11, 0)});
        m_job->setUsesCustomHourlyRate(true);
        m_job->setUsesCustomMileageRate(true);
        m_job->setUsesCustomRounding(true);
        m_job->setLocked(true);
        // Set against the job's own flag, so that a value taken from the client would be noticed
        // below.
        m_client->setUsesCustomRounding(false);
        // Two jobs already in the folder let index 1 be told apart from both the front and the
        // end.
        for (auto* job : {&first, &last}) {
            *job = std::make_shared<Job>();
            m_db->add(*job);
            m_folder->subJobs().append(*job);
        }
        // a folder that belongs to no client
        looseFolder = std::make_shared<Job>();
        m_db->add(looseFolder);
        looseFolder->setIsJobFolder(true);
    });

    std::shared_ptr<Job> job;
    write([&] {
        job = InvoiceBuilder(at(10), at(12), Rule::jobItemsTouchingRange, Behavior::keepInvoicedJobItems, *m_db)
                  .makeInvoiceJob(*m_job, *m_folder, 1);
    });
    ASSERT_TRUE(job);
    EXPECT_EQ(m_folder->subJobs().toVector(), (std::vector<std::shared_ptr<Job>>{first, job, last}));
    // the source's flags replace the cleared ones of the client's settings
    EXPECT_TRUE(job->usesCustomHourlyRate());
    EXPECT_TRUE(job->usesCustomMileageRate());
    EXPECT_TRUE(job->usesCustomRounding());
    EXPECT_TRUE(job->locked());
    ASSERT_EQ(job->sections().count(), 1);
    auto copy = job->sections().at(0);
    EXPECT_EQ(copy->job(), job);
    EXPECT_EQ(copy->title(), QStringLiteral("Design Work"));
    EXPECT_EQ(copy->lowercaseTitle(), QStringLiteral("design work"));
    EXPECT_TRUE(sameAmount(copy->hourlyRate(), "42"));
    EXPECT_TRUE(copy->tax2Used());

    // Without a client in the folder there are no client settings to start from. The rate of 60
    // and the title must then still come from the source job.
    std::shared_ptr<Job> unowned;
    write([&] {
        unowned = InvoiceBuilder(at(10), at(12), Rule::jobItemsTouchingRange, Behavior::keepInvoicedJobItems, *m_db)
                      .makeInvoiceJob(*m_job, *looseFolder, 0);
    });
    ASSERT_TRUE(unowned);
    EXPECT_FALSE(unowned->client());
    EXPECT_EQ(unowned->parentJobFolder(), looseFolder);
    EXPECT_EQ(looseFolder->subJobs().at(0), unowned);
    EXPECT_TRUE(sameAmount(unowned->hourlyRate(), "60"));
    EXPECT_EQ(unowned->title(), QStringLiteral("Website"));
}

TEST_F(InvoiceBuilderTest, ItemsOnTheBoundsAreCopiedAndRemovedByEachRule)
{
    // The range is 10:00-12:00. Items that end at from or start at to pass the date filter.
    const struct {
        Rule rule;
        const char* copied;
        std::vector<size_t> copiedTimings; // timing items of each copy
        const char* kept; // source items left under behaviour 0
    } cases[] = {
        {Rule::partialTimingItems, "EndsAtFrom StartsAtTo Exact", {0, 0, 1}, "EndsAtFrom StartsAtTo"},
        {Rule::jobItemsTouchingRange, "EndsAtFrom StartsAtTo Exact", {1, 1, 1}, ""},
        {Rule::jobItemsEntirelyWithinRange, "Exact", {1}, "EndsAtFrom StartsAtTo"},
    };
    // Each row gets a fresh source job, because the behaviour used here removes items from it.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rule));
        std::shared_ptr<Job> source;
        std::shared_ptr<JobItemSection> section;
        write([&] {
            source = addJob(*m_client);
            source->setTitle(QStringLiteral("Bounds"));
            section = addSection(*source);
            addItemWith(*section, QStringLiteral("EndsAtFrom"), {stretchOf(9, 0, 10, 0)});
            addItemWith(*section, QStringLiteral("StartsAtTo"), {stretchOf(12, 0, 13, 0)});
            addItemWith(*section, QStringLiteral("Exact"), {stretchOf(10, 0, 12, 0)});
        });
        std::shared_ptr<Job> job;
        write([&] {
            job = InvoiceBuilder(at(10), at(12), c.rule, Behavior::deleteInvoicedJobItems, *m_db)
                      .makeInvoiceJob(*source, *m_folder, m_folder->subJobs().count());
        });
        ASSERT_TRUE(job);
        // Under the partial rule the two items on the bounds are copied without any timing items,
        // and their originals stay. The touching rule copies the same two with their time and
        // deletes the originals.
        auto copy = job->sections().at(0);
        EXPECT_EQ(titlesOf(*copy), QString::fromLatin1(c.copied).split(u' '));
        std::vector<size_t> timings;
        for (const auto& item : copy->jobItems())
            timings.push_back(static_cast<size_t>(item->timingItems().count()));
        EXPECT_EQ(timings, c.copiedTimings);
        // Skipping empty parts matters: a plain split of an empty text gives a list with one empty
        // title, which would never equal the titles of an empty section.
        EXPECT_EQ(titlesOf(*section), QString::fromLatin1(c.kept).split(u' ', Qt::SkipEmptyParts));
        // What is left must also be untrimmed, with its one timing item still in place.
        for (const auto& item : section->jobItems())
            EXPECT_EQ(item->timingItems().count(), 1) << item->title().toStdString();
    }
}

TEST_F(InvoiceBuilderTest, NothingToInvoiceGivesNoneAndChangesNothing)
{
    const size_t jobsBefore = m_db->allObjects(Job::schema()).size();
    // a job without items
    EXPECT_FALSE(build(Rule::partialTimingItems, Behavior::deleteInvoicedJobItems, at(10), at(12)));

    // These three rows run from 9:00 to 13:00 at the widest, and each crosses a bound of
    // 10:00-12:00. The first two ranges below stay a minute clear of them, since an item that
    // merely meets a bound would pass the date filter.
    addFixtureSection(QStringLiteral("Design"), {designItems[1], designItems[2], designItems[3]});
    const std::string before = describeSource();
    const struct {
        const char* what;
        Rule rule;
        Date from, to;
    } cases[] = {
        {"every item ends before from", Rule::jobItemsTouchingRange, at(13, 1), at(14)},
        {"every item starts after to", Rule::partialTimingItems, at(6), at(8, 59)},
        {"every item straddles a bound", Rule::jobItemsEntirelyWithinRange, at(10), at(12)},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(build(c.rule, Behavior::deleteInvoicedJobItems, c.from, c.to)) << c.what;
        EXPECT_EQ(describeSource(), before) << c.what;
    }
    EXPECT_EQ(m_folder->subJobs().count(), 0);
    // Counting the stored objects, and not just the folder's entries, shows that no half-made job
    // or invoice was left in the database.
    EXPECT_EQ(m_db->allObjects(Job::schema()).size(), jobsBefore);
    EXPECT_EQ(m_db->allObjects(Invoice::schema()).size(), 0u);
}

// A section of a second job is added to an invoice job that has the first job's rates. Items that
// followed their own job's rate must then get it as a custom rate, or an hour of Calls would cost
// 100 instead of 80.
TEST_F(InvoiceBuilderTest, SectionCopiesOfFurtherJobsKeepTheirSourceRates)
{
    addFixtureSection(QStringLiteral("Design"), {designItems[0]});
    std::shared_ptr<Job> second;
    std::shared_ptr<JobItemSection> secondSection;
    std::shared_ptr<JobItem> timed, ownRate, sameRate;
    write([&] {
        // Replaces the fixture's rate of 60. The two jobs must differ in both rates for the copies
        // to show where theirs came from.
        m_job->setHourlyRate(dec("100"));
        m_job->setMileageRate(dec("0.30"));
        second = addJob(*m_client);
        second->setHourlyRate(dec("80"));
        second->setMileageRate(dec("0.50"));
        secondSection = addSection(*second);
        secondSection->setTitle(QStringLiteral("Support"));
        timed = addItemWith(*secondSection, QStringLiteral("Calls"), {stretchOf(10, 0, 11, 0)});
        // This item has rates of its own, so its copy must keep 150 and 0.40 and not take over the
        // second job's 80 and 0.50.
        ownRate = addItemWith(*secondSection, QStringLiteral("Expert"), {stretchOf(10, 0, 10, 30)});
        ownRate->setUsesCustomHourlyRate(true);
        ownRate->setHourlyRate(dec("150"));
        ownRate->setUsesCustomMileageRate(true);
        ownRate->setMileageRate(dec("0.40"));
    });
    auto invoiceJob = build(Rule::jobItemsTouchingRange, Behavior::keepInvoicedJobItems, at(10), at(12));
    ASSERT_TRUE(invoiceJob);
    std::shared_ptr<JobItemSection> copy;
    write([&] {
        // Passing the current number of sections as the index appends the copy after the first
        // job's section.
        copy = InvoiceBuilder(at(10), at(12), Rule::partialTimingItems, Behavior::keepInvoicedJobItems, *m_db)
                   .makeInvoiceCopy(*secondSection, *invoiceJob, invoiceJob->sections().count());
    });
    ASSERT_TRUE(copy);
    EXPECT_EQ(invoiceJob->sections().last(), copy);
    EXPECT_EQ(copy->title(), QStringLiteral("Support"));
    ASSERT_EQ(copy->jobItems().count(), 2);
    auto calls = copy->jobItems().at(0);
    EXPECT_TRUE(calls->usesCustomHourlyRate());
    EXPECT_TRUE(sameAmount(calls->hourlyRate(), "80"));
    EXPECT_TRUE(calls->usesCustomMileageRate());
    EXPECT_TRUE(sameAmount(calls->mileageRate(), "0.50"));
    EXPECT_TRUE(sameAmount(calls->cost(0.0, std::nullopt), "80"));
    auto expert = copy->jobItems().at(1);
    EXPECT_TRUE(sameAmount(expert->hourlyRate(), "150"));
    EXPECT_TRUE(sameAmount(expert->mileageRate(), "0.40"));

    // the first job's own items follow the invoice job's rate, which is theirs
    auto inside = invoiceJob->sections().at(0)->jobItems().at(0);
    EXPECT_FALSE(inside->usesCustomHourlyRate());
    EXPECT_FALSE(inside->usesCustomMileageRate());
}

// An item whose dates lie in the range may still hold time from outside it, so the dates alone
// must not decide whether it is deleted.
TEST_F(InvoiceBuilderTest, TimeReachingOutOfTheRangeIsTrimmedNotDeleted)
{
    // the item's dates (10:30-10:45) lie in the range, the adjustment's span (09:45-10:45) does not
    std::shared_ptr<JobItem> item;
    write([&] {
        auto section = addSection(*m_job);
        item = addItemWith(
            *section, QStringLiteral("Corrected"), {stretchOf(10, 30, 10, 40), adjustmentOf(10, 45, -60)});
    });
    ASSERT_EQ(item->startDate(), at(10, 30));
    ASSERT_EQ(item->endDate(), at(10, 45));
    auto job = build(Rule::partialTimingItems, Behavior::deleteInvoicedJobItems, at(10), at(12));
    ASSERT_TRUE(job);
    auto copy = job->sections().at(0)->jobItems().at(0);
    // The 60 minutes taken back from 10:45 are split at 10:00: 45 go to the copy, and 15 remain in
    // the source, now dated 10:00. The stretch lies wholly inside, so it moves to the invoice and
    // leaves the source.
    EXPECT_EQ(timingsOf(*copy), (std::vector<Timing>{stretchOf(10, 30, 10, 40), adjustmentOf(10, 45, -45)}));
    ASSERT_FALSE(item->isInvalidated());
    EXPECT_EQ(timingsOf(*item), std::vector<Timing>{adjustmentOf(10, 0, -15)});
}

TEST_F(InvoiceBuilderTest, CancelledWriteLeavesTheSourceAsItWas)
{
    addFixtureSection(QStringLiteral("Design"), designItems);
    const std::string before = describeSource();
    const size_t jobsBefore = m_db->allObjects(Job::schema()).size();
    // The transaction is opened by hand because this test has to cancel it. The builder works
    // inside the caller's write and must neither commit nor end it.
    m_db->beginWrite();
    auto job = InvoiceBuilder(at(10), at(12), Rule::partialTimingItems, Behavior::deleteInvoicedJobItems, *m_db)
                   .makeInvoiceJob(*m_job, *m_folder, 0);
    ASSERT_TRUE(job);
    // nothing was committed on the way
    EXPECT_TRUE(m_db->isInWriteTransaction());
    m_db->cancelWrite();
    // The cancel has to undo deleted items and trimmed timing items alike, as this rule and
    // behaviour cause both. The new job is gone as well, so it is not used from here on.
    EXPECT_EQ(describeSource(), before);
    EXPECT_EQ(m_folder->subJobs().count(), 0);
    EXPECT_EQ(m_db->allObjects(Job::schema()).size(), jobsBefore);
}

// Values on both sides of the known codes 0 to 2 fall back to the same result as 0, the behaviour
// that removes source items. A new behaviour therefore needs its code added to the conversion
// before that code is stored.
TEST(InvoicedJobItemsBehaviorTest, UnknownCodesReadAsDeletingTheItems)
{
    EXPECT_EQ(invoicedJobItemsBehaviorFromCode(0), Behavior::deleteInvoicedJobItems);
    EXPECT_EQ(invoicedJobItemsBehaviorFromCode(1), Behavior::deleteInvoicedTimingItems);
    EXPECT_EQ(invoicedJobItemsBehaviorFromCode(2), Behavior::keepInvoicedJobItems);
    EXPECT_EQ(invoicedJobItemsBehaviorFromCode(3), Behavior::deleteInvoicedJobItems);
    EXPECT_EQ(invoicedJobItemsBehaviorFromCode(-1), Behavior::deleteInvoicedJobItems);
}

} // namespace
} // namespace tessary::test
