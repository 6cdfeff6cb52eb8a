/*
 * Follows a job item through its life: created with settings from client and job, timed, redated,
 * duplicated, moved, locked, trashed and deleted. An item's start, end and duration are derived
 * from its timing items, and redating the item moves timing items in turn. Edits happen inside
 * write() and the expectations read the tree afterwards. An item reaches its job through its
 * section, so a section without a job serves for the edge cases.
 */
#include "JobItemTreeTest.h"

namespace tessary::test {
namespace {

class JobItemTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_item = addItem(*m_section);
        });
    }
    // The item's timing items as (start, end, duration) for comparisons.
    static std::vector<std::tuple<Date, Date, double>> timeline(const JobItem& item)
    {
        std::vector<std::tuple<Date, Date, double>> entries;
        for (const auto& timing : item.timingItems())
            entries.emplace_back(timing->startDate(), timing->endDate(), timing->duration());
        return entries;
    }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
};

TEST_F(JobItemTest, NewItemsTakeTheClientsSettingsButTheJobsRates)
{
    std::shared_ptr<JobItem> item;
    write([&] {
        // The item stores the client's 80 but does not take over the custom flags, so the job's 60
        // is what counts until the item's own flag is set.
        m_client->setHourlyRate(dec("80"));
        m_client->setUsesCustomHourlyRate(true);
        m_client->setUsesCustomMileageRate(true);
        m_client->setShouldRoundHours(true);
        m_client->setTax1Used(true);
        m_job->setHourlyRate(dec("60"));
        // Index 0 puts it ahead of the item from SetUp, which moves to 1.
        item = JobItem::create(*m_section, *m_db, 0);
    });
    EXPECT_EQ(m_section->jobItems().at(0), item);
    EXPECT_EQ(item->indexInSection(), 0);
    EXPECT_EQ(m_item->indexInSection(), 1);
    EXPECT_EQ(item->title(), QStringLiteral("New Job Item"));
    EXPECT_EQ(item->lowercaseTitle(), QStringLiteral("new job item"));
    EXPECT_EQ(item->section(), m_section);
    EXPECT_EQ(item->job(), m_job);
    EXPECT_EQ(item->hourlyRate(), dec("80"));
    EXPECT_TRUE(item->shouldRoundHours());
    EXPECT_TRUE(item->tax1Used());
    EXPECT_FALSE(item->usesCustomHourlyRate());
    EXPECT_FALSE(item->usesCustomMileageRate());
    EXPECT_EQ(item->effectiveHourlyRate(), dec("60"));
    EXPECT_TRUE(item->included());
    EXPECT_TRUE(item->taxable());
    EXPECT_EQ(item->quantity(), 1.0);
    EXPECT_EQ(item->startDate(), Clock::now());
    EXPECT_EQ(item->taskType(), JobItemTaskType::timed);
    EXPECT_EQ(JobItem::objectWithID(item->id()), item);
    EXPECT_FALSE(JobItem::objectWithID(QString()));

    std::shared_ptr<JobItem> loose;
    write([&] {
        // With no job there is no client to copy settings from, and the item keeps its plain
        // defaults.
        auto section = std::make_shared<JobItemSection>();
        m_db->add(section);
        loose = addItem(*section);
    });
    EXPECT_EQ(loose->title(), QStringLiteral("New Job Item"));
    EXPECT_TRUE(loose->hourlyRate().isZero());
    EXPECT_FALSE(loose->shouldRoundHours());
    EXPECT_FALSE(loose->job());
}

TEST_F(JobItemTest, RecomputesSpanAndDurationFromTheTimingItems)
{
    struct Entry {
        bool adjustment;
        Date start;
        double seconds;
    };
    // Duration is the sum of the lengths, while the span runs from the first start to the latest
    // end. With the gap from 10:00 to 11:00 the span is three hours but the duration two. An extra
    // hour as an adjustment pushes the 11:00 end to 12:00 although it is dated 9:00. 1800 s less
    // 3600 s stops at 0 instead of going negative, and the end stays at 9:30.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        Date start, end;
        double duration;
    } cases[] = {
        {"gap keeps the latest end", {{false, at(9), 3600}, {false, at(11), 3600}}, at(9), at(12), 7200},
        {"positive adjustment pushes the end",
         {{false, at(9), 3600}, {false, at(10), 3600}, {true, at(9), 3600}},
         at(9),
         at(12),
         10800},
        {"never below zero", {{false, at(9), 1800}, {true, at(9, 30), -3600}}, at(9), at(9, 30), 0},
    };
    for (const auto& c : cases) {
        std::shared_ptr<JobItem> item;
        write([&] {
            item = addItem(*m_section);
            for (const Entry& e : c.entries)
                e.adjustment ? addAdjustment(*item, e.start, e.seconds) : addStretch(*item, e.start, e.seconds);
        });
        EXPECT_EQ(item->startDate(), c.start) << c.name;
        EXPECT_EQ(item->endDate(), c.end) << c.name;
        EXPECT_EQ(item->duration(), c.duration) << c.name;
    }

    // without timing items: duration 0, an end before the start moves to it, a later end stays
    write([&] {
        m_item->setDuration(500);
        // The dates are written straight to their fields, because setEndDate would also drag the
        // start along and the end could not lie before it.
        m_item->setDate(JobItem::F::startDate, at(10));
        m_item->setDate(JobItem::F::endDate, at(9));
        m_item->updateFromTimingItems();
    });
    EXPECT_EQ(m_item->duration(), 0);
    EXPECT_EQ(m_item->endDate(), at(10));
    write([&] {
        m_item->setDate(JobItem::F::endDate, at(11));
        m_item->updateFromTimingItems();
    });
    EXPECT_EQ(m_item->endDate(), at(11));
}

TEST_F(JobItemTest, RedatingMovesTheTimingItemsAtTheEdge)
{
    using Timeline = std::vector<std::tuple<Date, Date, double>>;
    // 09:00-10:00, 10:00-10:30 and 12:00-13:00
    auto threeStretches = [&] {
        std::shared_ptr<JobItem> item;
        write([&] {
            item = addItem(*m_section);
            addStretch(*item, at(9), 3600);
            addStretch(*item, at(10), 1800);
            addStretch(*item, at(12), 3600);
        });
        return item;
    };

    auto starts = threeStretches();
    // later start: every stretch that began earlier moves there, keeping its length
    write([&] { starts->setStartDate(at(11)); });
    // The stretches from 9:00 and 10:00 now both begin at 11:00 and overlap; the one from 12:00 is
    // late enough to stay.
    EXPECT_EQ(timeline(*starts), (Timeline{{at(11), at(12), 3600}, {at(11), at(11, 30), 1800}, {at(12), at(13), 3600}}));
    EXPECT_EQ(starts->startDate(), at(11));
    // earlier start: only the stretches that began exactly at the old start
    write([&] { starts->setStartDate(at(10)); });
    // Both stretches that were brought to 11:00 now count as starting at the old start, so they
    // move back together.
    EXPECT_EQ(timeline(*starts), (Timeline{{at(10), at(11), 3600}, {at(10), at(10, 30), 1800}, {at(12), at(13), 3600}}));
    write([&] { starts->setStartDate(at(10)); });
    EXPECT_EQ(starts->startDate(), at(10));

    auto ends = threeStretches();
    // earlier end: whatever ends later is moved to end there
    write([&] { ends->setEndDate(at(12, 30)); });
    // Ending at 12:30 with its hour kept, the last stretch begins at 11:30, half an hour earlier
    // than before.
    EXPECT_EQ(timeline(*ends), (Timeline{{at(9), at(10), 3600}, {at(10), at(10, 30), 1800}, {at(11, 30), at(12, 30), 3600}}));
    EXPECT_EQ(ends->endDate(), at(12, 30));
    // later end: only what ended exactly at the old end
    write([&] { ends->setEndDate(at(14)); });
    EXPECT_EQ(timeline(*ends), (Timeline{{at(9), at(10), 3600}, {at(10), at(10, 30), 1800}, {at(13), at(14), 3600}}));
    EXPECT_EQ(ends->endDate(), at(14));

    std::shared_ptr<JobItem> empty;
    write([&] {
        empty = addItem(*m_section);
        // With no timing items to move, an end before the current start pulls the start with it,
        // which keeps the two in order.
        empty->setEndDate(at(7));
    });
    EXPECT_EQ(empty->startDate(), at(7));
    EXPECT_EQ(empty->endDate(), at(7));
}

TEST_F(JobItemTest, DuplicatesReplaceTheTargetWithOrWithoutTimingData)
{
    std::shared_ptr<JobItem> target;
    std::shared_ptr<JobTimingItem> stale;
    write([&] {
        m_item->setTitle(QStringLiteral("Design Review"));
        m_item->setTaskType(JobItemTaskType::quantity);
        m_item->setCostPerUnit(dec("12.5"));
        m_item->setQuantity(3);
        m_item->setNote(QStringLiteral("note"));
        m_item->setColorLabel(QStringLiteral("red"));
        m_item->setTaxable(false);
        m_item->setUsesCustomHourlyRate(true);
        m_item->setHourlyRate(dec("99"));
        addStretch(*m_item, at(9), 3600);
        addAdjustment(*m_item, at(9), 600);
        target = addItem(*m_section);
        // Present so the test can see that duplicating clears out the target's own timing items.
        stale = addStretch(*target, at(6), 60);
        // Called on the source with the target as argument; true copies the timing items as new
        // objects.
        m_item->duplicate(*target, *m_db, true);
    });
    EXPECT_TRUE(stale->isInvalidated());
    EXPECT_EQ(target->title(), QStringLiteral("Design Review"));
    EXPECT_EQ(target->lowercaseTitle(), QStringLiteral("design review"));
    EXPECT_EQ(target->cost(0, std::nullopt), dec("37.5"));
    EXPECT_EQ(target->note(), QStringLiteral("note"));
    EXPECT_EQ(target->colorLabel(), QStringLiteral("red"));
    EXPECT_FALSE(target->taxable());
    EXPECT_TRUE(target->usesCustomHourlyRate());
    EXPECT_EQ(target->hourlyRate(), dec("99"));
    EXPECT_EQ(target->section(), m_section);
    EXPECT_EQ(timeline(*target), timeline(*m_item));
    EXPECT_NE(target->timingItems().at(0), m_item->timingItems().at(0));
    EXPECT_TRUE(target->timingItems().at(1)->isTimingAdjustment());
    // 3600 s plus the 600 s adjustment, which also pushes the end from 10:00 to 10:10.
    EXPECT_EQ(target->duration(), 4200);
    EXPECT_EQ(target->endDate(), at(10, 10));

    std::shared_ptr<JobItem> bare;
    write([&] {
        bare = addItem(*m_section);
        // Without timing data the dates are still taken over, but the duration is 0, since no
        // timing items back it.
        m_item->duplicate(*bare, *m_db, false);
    });
    EXPECT_TRUE(bare->timingItems().isEmpty());
    EXPECT_EQ(bare->duration(), 0);
    EXPECT_EQ(bare->startDate(), at(9));
    EXPECT_EQ(bare->endDate(), at(10, 10));
}

TEST_F(JobItemTest, MovesToTheTopOfTheTargetsFirstSection)
{
    std::shared_ptr<Job> empty;
    write([&] {
        empty = addJob(*m_client);
        // An item needs a section to live in, so one is created in the job that has none.
        m_item->move(*empty, *m_db);
    });
    ASSERT_EQ(empty->sections().count(), 1);
    auto created = empty->sections().at(0);
    EXPECT_EQ(created->title(), QStringLiteral("New Section"));
    EXPECT_EQ(created->jobItems().at(0), m_item);
    EXPECT_EQ(m_item->section(), created);
    EXPECT_TRUE(m_section->jobItems().isEmpty());

    std::shared_ptr<JobItem> second;
    write([&] {
        second = addItem(*created);
        // The item is already in that section, behind the first; the move takes it to the top
        // instead of listing it twice.
        second->move(*empty, *m_db);
    });
    EXPECT_EQ(created->jobItems().toVector(), (std::vector<std::shared_ptr<JobItem>>{second, m_item}));
}

TEST_F(JobItemTest, EditabilityFollowsLocksAndTheArchive)
{
    EXPECT_TRUE(m_item->isEditable());
    write([&] { m_item->setLocked(true); });
    EXPECT_FALSE(m_item->isEditable());
    write([&] {
        m_item->setLocked(false);
        m_job->setLocked(true);
    });
    EXPECT_FALSE(m_item->isEditable());

    std::shared_ptr<Job> folder;
    write([&] {
        m_job->setLocked(false);
        folder = addFolder(*m_client, true);
        // The item and the job are both unlocked by now, so the folder alone is what blocks
        // editing.
        putInFolder(*m_job, *folder);
    });
    EXPECT_FALSE(m_item->isEditable());
    // Once the job has no client, its place in the folder no longer counts, so the item becomes
    // editable though nothing here takes the job out of the folder.
    write([&] { m_job->setLink(Job::F::client, nullptr); });
    EXPECT_TRUE(m_item->isEditable());

    std::shared_ptr<JobItem> loose;
    write([&] {
        auto section = std::make_shared<JobItemSection>();
        m_db->add(section);
        loose = addItem(*section);
    });
    // No job means not editable, in contrast to a job without a client.
    EXPECT_FALSE(loose->isEditable());
}

TEST_F(JobItemTest, TrashRestoresAtTheOldIndexAsFarAsTheListReaches)
{
    std::shared_ptr<JobItem> second, third;
    write([&] {
        second = addItem(*m_section);
        third = addItem(*m_section);
        second->moveToTrash();
    });
    EXPECT_EQ(second->trashedIndex(), 1);
    EXPECT_FALSE(JobItem::objectWithID(second->id()));
    EXPECT_FALSE(second->indexInSection());
    bool restored = false;
    write([&] {
        // Removing the first item leaves one entry, so the old index 1 is now the end of the list,
        // the last place still allowed.
        m_item->deleteFromDatabase(*m_db);
        restored = second->restoreFromTrash();
    });
    EXPECT_TRUE(restored);
    EXPECT_EQ(m_section->jobItems().toVector(), (std::vector<std::shared_ptr<JobItem>>{third, second}));
    // The stored index outlives the restore, so it does not tell whether an item is in the trash;
    // isTrashed does.
    EXPECT_EQ(second->trashedIndex(), 1);
    EXPECT_EQ(JobItem::objectWithID(second->id()), second);

    write([&] {
        // The section is removed while the item is in the trash, so the item survives it, but
        // restoring has no list to put it into and fails.
        second->moveToTrash();
        m_db->remove(m_section);
    });
    write([&] { restored = second->restoreFromTrash(); });
    EXPECT_FALSE(restored);
    EXPECT_TRUE(second->isTrashed());
}

TEST_F(JobItemTest, FinalDeletionTakesTheTimingItemsAlong)
{
    std::shared_ptr<JobTimingItem> timing;
    write([&] {
        timing = addStretch(*m_item, at(9), 60);
        // The stretch is added in this same write, so the deletion must already see it.
        m_item->deleteFromDatabase(*m_db);
    });
    EXPECT_TRUE(m_item->isInvalidated());
    EXPECT_TRUE(timing->isInvalidated());
    EXPECT_TRUE(m_section->jobItems().isEmpty());
}

} // namespace
} // namespace tessary::test
