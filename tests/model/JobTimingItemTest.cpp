/*
 * Checks that a timing item keeps its start, end and duration consistent, and that its changes
 * flow on to the job item that owns it. A stretch ends at its start plus its duration; an
 * adjustment sits on a single moment and carries signed seconds. The job item's span and duration
 * follow from the timing items in its list, so the tests change a timing item inside write and
 * then read both objects. Copying, ownership, trash and deletion are held to the same
 * recomputation.
 */
#include "JobItemTreeTest.h"

namespace tessary::test {
namespace {

class JobTimingItemTest : public JobItemTreeTest {
protected:
    // The base has to run first, because it makes the job that the section is added to.
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_item = addItem(*m_section);
        });
    }
    // Opens a write of its own, so the tests call it outside of one; inside a write they use
    // addStretch directly.
    std::shared_ptr<JobTimingItem> stretch(Date start, double seconds)
    {
        std::shared_ptr<JobTimingItem> made;
        write([&] { made = addStretch(*m_item, start, seconds); });
        return made;
    }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
};

// Moving the start keeps the length: 10:30 plus 3600 s ends at 11:30. Changing the length keeps
// the start: 10:30 plus 1800 s ends at 11:00.
TEST_F(JobTimingItemTest, StretchSettersKeepEndAtStartPlusDurationAndRecomputeTheJobItem)
{
    auto moved = stretch(at(9), 3600);
    write([&] { moved->setStartDate(at(10, 30)); });
    EXPECT_EQ(moved->endDate(), at(11, 30));
    EXPECT_EQ(moved->duration(), 3600);
    EXPECT_EQ(m_item->startDate(), at(10, 30));
    EXPECT_EQ(m_item->endDate(), at(11, 30));

    write([&] { moved->setDuration(1800); });
    EXPECT_EQ(moved->startDate(), at(10, 30));
    EXPECT_EQ(moved->endDate(), at(11));
    EXPECT_EQ(m_item->duration(), 1800);

    // With true the whole stretch shifts and keeps its length: 12:00 less 1800 s starts at 11:30.
    write([&] { moved->setEndDate(at(12), true); });
    EXPECT_EQ(moved->startDate(), at(11, 30));
    EXPECT_EQ(moved->duration(), 1800);

    // With false the start stays and the length follows: from 11:30 to 13:00 are 5400 s.
    write([&] { moved->setEndDate(at(13), false); });
    EXPECT_EQ(moved->startDate(), at(11, 30));
    EXPECT_EQ(moved->duration(), 5400);
    EXPECT_EQ(m_item->endDate(), at(13));

    // no check of the arguments: an end before the start gives a negative length
    write([&] { moved->setEndDate(at(11), false); });
    EXPECT_EQ(moved->duration(), -1800);
    EXPECT_EQ(m_item->duration(), 0);
}

// The stored start and end both stay at the anchor; only the displayed range shows the length.
// Negative seconds reach back from the anchor, so -600 shows 13:50 to 14:00, and positive ones
// reach forward, so 900 shows 14:00 to 14:15.
TEST_F(JobTimingItemTest, AdjustmentsKeepOneAnchorAndShowBesideIt)
{
    std::shared_ptr<JobTimingItem> adjustment;
    write([&] { adjustment = addAdjustment(*m_item, at(14), -600); });
    EXPECT_TRUE(adjustment->isTimingAdjustment());
    const struct {
        double seconds;
        Date shownFrom, shownTo;
    } cases[] = {{-600, at(13, 50), at(14)}, {900, at(14), at(14, 15)}, {0, at(14), at(14)}};
    for (const auto& c : cases) {
        write([&] { adjustment->setDuration(c.seconds); });
        EXPECT_EQ(adjustment->startDate(), at(14));
        EXPECT_EQ(adjustment->endDate(), at(14));
        EXPECT_EQ(adjustment->displayStartDate(), c.shownFrom) << c.seconds;
        EXPECT_EQ(adjustment->displayEndDate(), c.shownTo) << c.seconds;
    }
    write([&] { adjustment->setStartDate(at(15)); });
    EXPECT_EQ(adjustment->endDate(), at(15));
    // On a stretch, false would turn the hour from 15:00 to 16:00 into a duration. An adjustment
    // moves its anchor instead and keeps the 0 s left by the last case.
    write([&] { adjustment->setEndDate(at(16), false); });
    EXPECT_EQ(adjustment->startDate(), at(16));
    EXPECT_EQ(adjustment->duration(), 0);

    // For contrast, a stretch displays exactly its stored start and end.
    auto plain = stretch(at(9), 600);
    EXPECT_EQ(plain->displayStartDate(), at(9));
    EXPECT_EQ(plain->displayEndDate(), at(9, 10));
}

TEST_F(JobTimingItemTest, CreationPlacesTheItemAndBringsTheJobItemUpToDate)
{
    auto first = stretch(at(9), 600);
    std::shared_ptr<JobTimingItem> inserted;
    // Index 0 puts the new entry before the existing stretch, which has to move on to index 1.
    write([&] { inserted = JobTimingItem::createAdjustment(*m_item, 0, *m_db); });
    ASSERT_EQ(m_item->timingItems().count(), 2);
    EXPECT_EQ(m_item->timingItems().at(0), inserted);
    EXPECT_EQ(inserted->jobItem(), m_item);
    EXPECT_EQ(inserted->indexInJobItem(), 0);
    EXPECT_EQ(first->indexInJobItem(), 1);
    // Comparing with the clock again only works because the tests' clock stands still between
    // creation and check.
    EXPECT_EQ(inserted->startDate(), Clock::now());
    EXPECT_EQ(inserted->endDate(), Clock::now());
    EXPECT_EQ(inserted->duration(), 0);
    // the new entry at "now" already counts in the job item's span
    EXPECT_EQ(m_item->endDate(), Clock::now());
    EXPECT_EQ(JobTimingItem::objectWithID(inserted->id()), inserted);
    EXPECT_FALSE(JobTimingItem::objectWithID(QString()));
}

// The id, the job item and the place in its list belong to the copy and must not be overwritten by
// the source's.
TEST_F(JobTimingItemTest, CopiesTakeValuesAndSettingsButKeepTheirOwnPlace)
{
    std::shared_ptr<JobTimingItem> source;
    std::shared_ptr<JobItem> otherItem;
    std::shared_ptr<JobTimingItem> copy;
    write([&] {
        source = addAdjustment(*m_item, at(14), -600);
        source->setNote(QStringLiteral("Idle ÄRGER"));
        source->setHourlyRate(dec("42.5"));
        otherItem = addItem(*m_section);
        addStretch(*otherItem, at(8), 60);
        // Made with create and not createAdjustment, so the adjustment kind has to arrive together
        // with the copied values.
        copy = JobTimingItem::create(*otherItem, 1, *m_db);
        source->copyValues(*copy);
    });
    EXPECT_NE(copy->id(), source->id());
    EXPECT_EQ(copy->jobItem(), otherItem);
    EXPECT_TRUE(copy->isTimingAdjustment());
    EXPECT_EQ(copy->startDate(), at(14));
    EXPECT_EQ(copy->endDate(), at(14));
    EXPECT_EQ(copy->duration(), -600);
    EXPECT_EQ(copy->note(), QStringLiteral("Idle ÄRGER"));
    EXPECT_EQ(copy->lowercaseNote(), QStringLiteral("idle ärger"));
    EXPECT_EQ(copy->hourlyRate(), dec("42.5"));
    // the copy's job item follows at once: 60 s minus 600 s is nothing, ending at the anchor
    EXPECT_EQ(otherItem->duration(), 0);
    EXPECT_EQ(otherItem->endDate(), at(14));
}

// Ownership runs straight up from the timing item: job item, section, job, client, profile, and
// also both folders around the job, not just the nearest.
TEST_F(JobTimingItemTest, BelongsToItsOwnersUpToTheProfileAndItsFolders)
{
    std::shared_ptr<Job> outer, inner;
    std::shared_ptr<JobItem> sibling;
    std::shared_ptr<Client> otherClient;
    std::shared_ptr<JobTimingItem> timing;
    write([&] {
        outer = addFolder(*m_client);
        inner = addFolder(*m_client);
        putInFolder(*inner, *outer);
        // The job goes into inner, which already lies in outer, so outer is reached only through
        // inner.
        putInFolder(*m_job, *inner);
        sibling = addItem(*m_section);
        otherClient = addClient();
        timing = addStretch(*m_item, at(9), 60);
    });
    const BaseObject* owners[] = {timing.get(), m_item.get(), m_section.get(), m_job.get(),
                                  m_client.get(), m_profile.get(), outer.get(), inner.get()};
    for (const BaseObject* owner : owners)
        EXPECT_TRUE(timing->belongs(owner)) << owner->objectSchema().name().toStdString();
    // The sibling shares the section and the other client shares the profile, but neither lies on
    // the way up, so a common owner is not enough.
    EXPECT_FALSE(timing->belongs(sibling.get()));
    EXPECT_FALSE(timing->belongs(otherClient.get()));
    EXPECT_FALSE(timing->belongs(nullptr));
}

// Trashing takes the entry out of the list but keeps its link to the job item and its old index,
// which together let restoring put it back in the same place.
TEST_F(JobTimingItemTest, TrashTakesItOutAndRestoreBringsItBackWithRecomputation)
{
    // Fixes the clock, so that the trash date can be compared exactly.
    Clock::setNow(at(18));
    auto first = stretch(at(8), 3600);
    stretch(at(10), 600);
    stretch(at(11), 600);
    write([&] { first->moveToTrash(); });
    EXPECT_EQ(first->trashedIndex(), 0);
    EXPECT_EQ(first->trashedDate(), OptionalDate(at(18)));
    EXPECT_EQ(first->jobItem(), m_item);
    EXPECT_FALSE(first->indexInJobItem());
    EXPECT_FALSE(JobTimingItem::objectWithID(first->id()));
    // The two remaining stretches give 600 + 600 = 1200 s from 10:00; restoring adds the 3600 s
    // again, for 4800 s from 8:00.
    EXPECT_EQ(m_item->startDate(), at(10));
    EXPECT_EQ(m_item->duration(), 1200);

    bool restored = false;
    write([&] { restored = first->restoreFromTrash(); });
    EXPECT_TRUE(restored);
    EXPECT_EQ(m_item->timingItems().at(0), first);
    EXPECT_FALSE(first->isTrashed());
    EXPECT_EQ(m_item->startDate(), at(8));
    EXPECT_EQ(m_item->duration(), 4800);

    // the final deletion recomputes too
    write([&] { first->deleteFromDatabase(*m_db); });
    EXPECT_TRUE(first->isInvalidated());
    EXPECT_EQ(m_item->startDate(), at(10));
    EXPECT_EQ(m_item->duration(), 1200);
}

TEST_F(JobTimingItemTest, RestoringWithoutALiveJobItemAnswersFalse)
{
    auto timing = stretch(at(9), 60);
    // The timing item goes to the trash first and its job item is removed after that, leaving it
    // no list to return to.
    write([&] {
        timing->moveToTrash();
        m_db->remove(m_item);
    });
    // Starts as true, so that false can only come from the call. A failed restore changes nothing:
    // the timing item stays trashed.
    bool restored = true;
    write([&] { restored = timing->restoreFromTrash(); });
    EXPECT_FALSE(restored);
    EXPECT_TRUE(timing->isTrashed());
    EXPECT_FALSE(timing->jobItem());
}

} // namespace
} // namespace tessary::test
