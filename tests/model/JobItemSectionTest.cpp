/*
 * Exercises sections as ordered lists inside a job: creating, moving, duplicating, trashing and
 * deleting them, and the totals they derive from their items. The tests change the tree inside
 * write() and then compare lists of shared pointers, so both the identity and the order of the
 * sections count. Totals add up the amounts of the included items and round the sum to cents, with
 * running seconds going to the item that holds the timer. Deletion reaches down to items and
 * timing items, while trashing keeps the section and its link to the job so that it can be
 * restored.
 */
#include "JobItemTreeTest.h"

namespace tessary::test {
namespace {

using Sections = std::vector<std::shared_ptr<JobItemSection>>;

class JobItemSectionTest : public JobItemTreeTest {
protected:
    std::shared_ptr<Job> jobWithSections(int count)
    {
        std::shared_ptr<Job> job;
        write([&] {
            job = addJob(*m_client);
            for (int i = 0; i < count; ++i)
                addSection(*job);
        });
        return job;
    }
    // An item whose amount is the given fixed cost.
    std::shared_ptr<JobItem> addAmount(JobItemSection& section, std::string_view amount, bool included = true)
    {
        // Opens no write of its own, so callers must already be inside one.
        auto item = addItem(section);
        item->setTaskType(JobItemTaskType::fixedCost);
        item->setFixedCost(dec(amount));
        item->setIncluded(included);
        return item;
    }
};

TEST_F(JobItemSectionTest, CreationInsertsATitledSectionAtTheIndex)
{
    std::shared_ptr<JobItemSection> only;
    write([&] { only = JobItemSection::create(*m_job, *m_db, 0); });
    EXPECT_EQ(m_job->sections().toVector(), Sections{only});
    EXPECT_EQ(only->title(), QStringLiteral("New Section"));
    EXPECT_EQ(only->lowercaseTitle(), QStringLiteral("new section"));
    EXPECT_EQ(only->job(), m_job);
    EXPECT_TRUE(only->hourlyRate().isZero());

    auto job = jobWithSections(2);
    std::shared_ptr<JobItemSection> appended;
    // An index equal to the count appends.
    write([&] { appended = JobItemSection::create(*job, *m_db, 2); });
    EXPECT_EQ(appended->indexInJob(), 2);
    EXPECT_EQ(JobItemSection::objectWithID(appended->id()), appended);
    EXPECT_FALSE(JobItemSection::objectWithID(QString()));
}

TEST_F(JobItemSectionTest, MovesRightBehindTheTargetsFirstSection)
{
    auto from = jobWithSections(2);
    auto moving = from->sections().at(1);
    std::shared_ptr<JobItem> item;
    write([&] {
        item = addItem(*moving);
        // The target job is empty here, so the move first gives it a new section and then puts the
        // moved one behind that, at index 1.
        moving->move(*m_job, *m_db);
    });
    ASSERT_EQ(m_job->sections().count(), 2);
    EXPECT_EQ(m_job->sections().at(0)->title(), QStringLiteral("New Section"));
    EXPECT_EQ(m_job->sections().at(1), moving);
    EXPECT_EQ(moving->job(), m_job);
    EXPECT_EQ(from->sections().count(), 1);
    EXPECT_EQ(item->section(), moving);
    // The item stays in its section, yet its job is now the section's new one.
    EXPECT_EQ(item->job(), m_job);

    auto three = jobWithSections(3);
    const auto before = three->sections().toVector();
    write([&] { moving->move(*three, *m_db); });
    EXPECT_EQ(three->sections().toVector(), (Sections{before[0], moving, before[1], before[2]}));

    // the only section of a job moved into that same job stays where it is
    auto single = jobWithSections(1);
    auto alone = single->sections().at(0);
    write([&] { alone->move(*single, *m_db); });
    EXPECT_EQ(single->sections().toVector(), Sections{alone});
}

TEST_F(JobItemSectionTest, DuplicatesReplaceTheDestinationsItemsInOrder)
{
    std::shared_ptr<JobItemSection> source, destination;
    std::shared_ptr<JobItem> old;
    write([&] {
        source = addSection(*m_job);
        // The capital Ä checks that the lowercase title is built beyond plain ASCII.
        source->setTitle(QStringLiteral("Phase Ä"));
        source->setHourlyRate(dec("70"));
        for (const char* title : {"one", "two", "three"}) {
            auto item = addItem(*source);
            item->setTitle(QString::fromLatin1(title));
            addStretch(*item, at(9), 600);
        }
        auto other = addJob(*m_client);
        destination = JobItemSection::create(*other, *m_db, 0);
        old = addItem(*destination);
        // The last argument leaves out the timing data, so the copied items have no timing items
        // although each source item has one.
        source->duplicate(*destination, *m_db, false);
    });
    EXPECT_TRUE(old->isInvalidated());
    EXPECT_EQ(destination->title(), QStringLiteral("Phase Ä"));
    EXPECT_EQ(destination->lowercaseTitle(), QStringLiteral("phase ä"));
    EXPECT_EQ(destination->hourlyRate(), dec("70"));
    EXPECT_NE(destination->job(), m_job);
    QStringList titles;
    for (const auto& item : destination->jobItems()) {
        titles << item->title();
        EXPECT_EQ(item->section(), destination);
        EXPECT_TRUE(item->timingItems().isEmpty());
    }
    EXPECT_EQ(titles, (QStringList{"one", "two", "three"}));
    EXPECT_EQ(source->jobItems().count(), 3);
}

TEST_F(JobItemSectionTest, TotalsRoundOnceOnTheSumHalfToEven)
{
    // 10.005 and 0.001 add up to 10.006 and give 10.01; rounding each to even first would give
    // 10.00 and 0.00. 0.135 lies halfway as well and goes up to the even 0.14.
    const struct {
        std::vector<const char*> amounts;
        const char* total;
    } cases[] = {
        {{"10.005", "0.001"}, "10.01"}, // rounded on the sum, not per item
        {{"0.125", "0"}, "0.12"},       // half up would give 0.13
        {{"0.135"}, "0.14"},
        {{}, "0"},
    };
    for (const auto& c : cases) {
        std::shared_ptr<JobItemSection> section;
        write([&] {
            section = addSection(*m_job);
            for (const char* amount : c.amounts)
                addAmount(*section, amount);
            // Excluded, so neither total may contain it; even the empty case has this one item in
            // its section.
            addAmount(*section, "1000", false);
        });
        EXPECT_EQ(section->total(std::nullopt), dec(c.total)) << c.total;
        EXPECT_EQ(section->taxableTotal(), dec(c.total)) << c.total;
    }

    std::shared_ptr<JobItemSection> section;
    write([&] {
        section = addSection(*m_job);
        // 0.625 lies halfway between cents and matters to both totals: with the untaxed 5 it makes
        // 5.625 and goes to 5.62, alone it goes to 0.62.
        addAmount(*section, "0.625");
        addAmount(*section, "5")->setTaxable(false);
    });
    EXPECT_EQ(section->total(0.0), dec("5.62"));
    EXPECT_EQ(section->taxableTotal(), dec("0.62"));
    EXPECT_EQ(section->includedJobItems().size(), 2u);
}

TEST_F(JobItemSectionTest, RoundedDurationAddsTheIncludedItemsRoundedDurations)
{
    std::shared_ptr<JobItemSection> section;
    write([&] {
        m_job->setShouldRoundHours(true);
        m_job->setRoundMinutes(15);
        section = addSection(*m_job);
        addItem(*section)->setDuration(100);
        addItem(*section)->setDuration(1000);
        auto excluded = addItem(*section);
        excluded->setDuration(5000);
        excluded->setIncluded(false);
    });
    // 100 s become 900 and 1000 s become 1800; rounding the sum of 1100 s once would give just
    // 1800. The excluded 5000 s would have added 5400.
    EXPECT_EQ(section->roundedDuration(), 900 + 1800);
    std::shared_ptr<JobItemSection> empty;
    write([&] { empty = addSection(*m_job); });
    EXPECT_EQ(empty->roundedDuration(), 0);
}

TEST_F(JobItemSectionTest, RunningSecondsCountOnceForTheItemThatHoldsTheTimer)
{
    std::shared_ptr<JobItemSection> section;
    std::shared_ptr<JobTimingItem> running;
    write([&] {
        m_job->setHourlyRate(dec("3600")); // one per second
        section = addSection(*m_job);
        auto first = addItem(*section);
        // The item with the timer has two stretches, so the extra seconds must be added per item
        // and not per stretch.
        addStretch(*first, at(8), 100);
        running = addStretch(*first, at(9), 100);
        addStretch(*addItem(*section), at(9), 100);
        addStretch(*addItem(*section), at(10), 100);
    });
    EXPECT_EQ(section->total(10.0), dec("400"));
    TimerInfo::shared().setCurrentTimingItemID(running->id());
    TimerInfo::shared().setCurrentTimeSecondsOffset(10);
    EXPECT_EQ(section->total(10.0), dec("410"));
    // taxableTotal takes no running seconds, so it stays at the stored 400 even with the timer
    // set.
    EXPECT_EQ(section->taxableTotal(), dec("400"));
}

TEST_F(JobItemSectionTest, TrashRestoresAtTheOldIndexOrAtTheEnd)
{
    // Fixes the clock so the trash date can be compared exactly.
    Clock::setNow(at(18));
    for (int lost : {2, 3}) {
        auto job = jobWithSections(5);
        auto others = job->sections().toVector();
        auto third = others[2];
        others.erase(others.begin() + 2);
        write([&] { third->moveToTrash(); });
        EXPECT_EQ(third->trashedIndex(), 2);
        EXPECT_EQ(third->trashedDate(), OptionalDate(at(18)));
        // A trashed section keeps its job but leaves the job's list and the lookup by id.
        // restoreFromTrash takes no target, so this link tells it where to go.
        EXPECT_EQ(third->job(), job);
        EXPECT_FALSE(third->indexInJob());
        EXPECT_FALSE(JobItemSection::objectWithID(third->id()));

        bool restored = false;
        write([&] {
            // Trashing two neighbours leaves two sections, so the old index 2 is the end of the
            // list; trashing three leaves one, so the section comes back at index 1.
            for (int i = 0; i < lost; ++i)
                others[static_cast<size_t>(i)]->moveToTrash();
            restored = third->restoreFromTrash();
        });
        EXPECT_TRUE(restored);
        // four sections left minus those lost: index 2 while it exists, else the end
        EXPECT_EQ(third->indexInJob(), lost == 2 ? 2 : 1);
        EXPECT_EQ(JobItemSection::objectWithID(third->id()), third);
    }

    auto job = jobWithSections(1);
    auto section = job->sections().at(0);
    bool restored = true;
    write([&] {
        section->moveToTrash();
        // The section is already in the trash and survives the removal of its job, but restoring
        // then finds no place for it.
        m_db->remove(job);
        restored = section->restoreFromTrash();
    });
    EXPECT_FALSE(restored);
    EXPECT_TRUE(section->isTrashed());
}

TEST_F(JobItemSectionTest, FinalDeletionTakesItemsAndTimingItemsAlong)
{
    // Held outside the write so the objects outlive their removal and can still be asked whether
    // they are invalidated.
    std::shared_ptr<JobItemSection> section;
    std::shared_ptr<JobItem> item;
    std::shared_ptr<JobTimingItem> timing;
    write([&] {
        section = addSection(*m_job);
        item = addItem(*section);
        timing = addStretch(*item, at(9), 60);
        section->deleteFromDatabase(*m_db);
    });
    EXPECT_TRUE(section->isInvalidated());
    EXPECT_TRUE(item->isInvalidated());
    EXPECT_TRUE(timing->isInvalidated());
    EXPECT_TRUE(m_job->sections().isEmpty());
}

} // namespace
} // namespace tessary::test
