/*
 * Checks how the seconds of a running timer are credited to its timing item and to the objects
 * that hold it, and how values are clamped into ranges. The fixture builds a small tree of model
 * objects in a fresh database, then sets the timing item's id and an offset of 15 seconds on the
 * shared TimerInfo. Tests change that id, or trash, delete or move an object inside a write, and
 * then ask for the seconds of the objects around it. The clamping test at the end uses none of
 * this state.
 */
#include "model/Account.h"
#include "model/Clamped.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "support/ModelTest.h"

namespace tessary {
namespace {

// Client C holds folder F holding job J with section S of items I (timed by T) and I2 (timed by
// T2); C's first job is another job, Other, with its own section and item.
class TimerInfoTest : public test::ModelTest {
protected:
    void SetUp() override
    {
        // The base class opens the database and sets m_db, which the write below needs.
        ModelTest::SetUp();
        // Account::create has to supply a profile, a client and a first job, since at(0) is read
        // on each list. The folder goes in at index 1, which leaves Other as the client's first
        // job.
        write([&] {
            account = Account::create(*m_db);
            profile = account->profiles().at(0);
            client = profile->clients().at(0);
            other = client->jobs().at(0);
            folder = Job::createFolder(*client, false, *m_db, 1);
            job = Job::create(*folder, *m_db, 0);
            section = JobItemSection::create(*job, *m_db, 0);
            item = JobItem::create(*section, *m_db, 0);
            item2 = JobItem::create(*section, *m_db, 1);
            timing = JobTimingItem::create(*item, 0, *m_db);
            timing2 = JobTimingItem::create(*item2, 0, *m_db);
            otherSection = JobItemSection::create(*other, *m_db, 0);
            otherItem = JobItem::create(*otherSection, *m_db, 0);
        });
        // A timer has run for 75 seconds on T: 60 are stored, 15 are not.
        info().setCurrentTimingItemID(timing->id());
        info().setCurrentTimeSecondsOffset(15);
    }
    void TearDown() override
    {
        // The id and the offset live in the shared object, not in the fixture, so they would carry
        // over into the next test of the same process. They are cleared while the database is
        // still open.
        info().setCurrentTimingItemID(std::nullopt);
        info().setCurrentTimeSecondsOffset(0);
        ModelTest::TearDown();
    }

    static TimerInfo& info() { return TimerInfo::shared(); }
    double secondsOf(const std::shared_ptr<BaseObject>& object) { return info().runningSeconds(object); }

    std::shared_ptr<Account> account;
    std::shared_ptr<Profile> profile;
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> other, folder, job;
    std::shared_ptr<JobItemSection> section, otherSection;
    std::shared_ptr<JobItem> item, item2, otherItem;
    std::shared_ptr<JobTimingItem> timing, timing2;
};

TEST_F(TimerInfoTest, OnlyTheRunningItemAndWhatHoldsItCountUp)
{
    // The list type is spelled out because pointers to different classes give no common type to
    // deduce. The folder lies between job and client, yet it is among the bystanders below and
    // expects 0.
    for (const std::shared_ptr<BaseObject>& holder :
         std::initializer_list<std::shared_ptr<BaseObject>>{timing, item, section, job, client})
        EXPECT_EQ(secondsOf(holder), 15) << holder->objectSchema().name().toStdString();
    // a second timed item of the same section and job gets nothing, so totals count up once
    for (const std::shared_ptr<BaseObject>& bystander : std::initializer_list<std::shared_ptr<BaseObject>>{
             timing2, item2, folder, profile, account, other, otherSection, otherItem})
        EXPECT_EQ(secondsOf(bystander), 0) << bystander->objectSchema().name().toStdString();
    // A null object is accepted and counts 0 seconds.
    EXPECT_EQ(info().runningSeconds(nullptr), 0);
    EXPECT_TRUE(info().holdsRunningTimingItem(item));
    EXPECT_FALSE(info().holdsRunningTimingItem(item2));
    EXPECT_EQ(info().runningTimingItem(), timing);
}

TEST_F(TimerInfoTest, WithoutATimerNothingCountsUp)
{
    // The offset stays at 15, so the zeros below come from the missing id alone.
    info().setCurrentTimingItemID(std::nullopt);
    for (const std::shared_ptr<BaseObject>& object :
         std::initializer_list<std::shared_ptr<BaseObject>>{timing, item, section, job, client})
        EXPECT_EQ(secondsOf(object), 0);
    EXPECT_FALSE(info().runningTimingItem());
}

TEST_F(TimerInfoTest, ATrashedRunningItemKeepsItsOffsetButItsOwnersLoseIt)
{
    EXPECT_EQ(secondsOf(item), 15); // the item is found and kept before it goes to the trash
    write([&] { timing->moveToTrash(); });
    // The current id was not cleared and still matches the trashed item, which keeps its 15
    // seconds although runningTimingItem() gives null.
    EXPECT_EQ(secondsOf(timing), 15);
    for (const std::shared_ptr<BaseObject>& owner :
         std::initializer_list<std::shared_ptr<BaseObject>>{item, section, job, client})
        EXPECT_EQ(secondsOf(owner), 0);
    EXPECT_FALSE(info().runningTimingItem());

    // Restoring is enough to bring the owners' seconds back; neither the id nor the offset is set
    // again.
    write([&] { EXPECT_TRUE(timing->restoreFromTrash()); });
    EXPECT_EQ(secondsOf(item), 15);
}

TEST_F(TimerInfoTest, ADeletedRunningItemCountsOnlyForItsOwnId)
{
    // Read before the deletion, so the job's later 0 has to replace a result that was already
    // given.
    EXPECT_EQ(secondsOf(job), 15);
    write([&] { timing->deleteFromDatabase(*m_db); });
    // The fixture's shared pointer keeps the object in memory after its deletion, so it can still
    // be asked about.
    EXPECT_EQ(secondsOf(timing), 15);
    EXPECT_EQ(secondsOf(item), 0);
    EXPECT_EQ(secondsOf(job), 0);
}

TEST_F(TimerInfoTest, AnotherRunningItemMovesTheOffsetToItsOwners)
{
    EXPECT_EQ(secondsOf(item), 15);
    // The offset of 15 is left as it is. It passes from item to item2, while the section holds
    // both and so still counts 15.
    info().setCurrentTimingItemID(timing2->id());
    EXPECT_EQ(secondsOf(item), 0);
    EXPECT_EQ(secondsOf(item2), 15);
    EXPECT_EQ(secondsOf(section), 15);
}

TEST_F(TimerInfoTest, AJobItemMovedWhileItsTimerRunsTakesTheOffsetToItsNewJob)
{
    EXPECT_EQ(secondsOf(job), 15);
    // The timer is not touched here: the timing item travels with its job item, and the holders
    // have to be worked out anew from the new place.
    write([&] { item->move(*other, *m_db); });
    EXPECT_EQ(secondsOf(job), 0);
    EXPECT_EQ(secondsOf(other), 15);
    EXPECT_EQ(secondsOf(item), 15);
}

TEST(ClampedTest, ValuesMoveIntoClosedAndHalfOpenRanges)
{
    // Values above, below and inside the range 1 to 3, and on both bounds: 5 becomes 3, 0 becomes
    // 1, while 1 and 3 stay because both ends belong to a closed range.
    const struct {
        int value;
        int expected;
    } closed[] = {{5, 3}, {0, 1}, {2, 2}, {1, 1}, {3, 3}};
    for (const auto& c : closed)
        EXPECT_EQ(clamped(c.value, ClosedRange<int>{1, 3}), c.expected) << c.value;
    // The upper end of a half-open range lies outside it, so 7 in 0 up to 5 becomes 4, the largest
    // int still inside.
    EXPECT_EQ(clamped(7, HalfOpenRange<int>{0, 5}), 4);
    EXPECT_EQ(clamped(-2, HalfOpenRange<int>{0, 5}), 0);
    EXPECT_EQ(clamped(3, HalfOpenRange<int>{0, 5}), 3);
    EXPECT_EQ(clamped(2.5, ClosedRange<double>{0.0, 1.0}), 1.0);
}

} // namespace
} // namespace tessary
