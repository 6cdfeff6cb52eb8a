#include "OutlineTest.h"
#include "jobitems/JobOutlineDelegate.h"
#include "jobitems/TimingItemCell.h"
#include "jobitems/TimingRecorder.h"
#include "timer/TimerStart.h"

namespace tessary::test {
namespace {

// The recorder beside a shown job, with every commit counted and the timer's posts made by hand.
class TimingRecorderTest : public OutlineTest {
protected:
    void SetUp() override
    {
        OutlineTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_item = addItem(*m_section);
            addStretch(*m_item, at(8), 600);
        });
        m_recorder = std::make_unique<TimingRecorder>();
        m_recorder->setOutline(m_controller.get());
        show(m_job);
        m_controller->setExpanded(true, rowOf(m_item));
        MainQueue::drain();
        m_commitToken = m_db->observe([this] { ++m_commits; });
        m_active = center().observe(AppKeys::activeTimingItemChangedNotification, nullptr, nullptr,
                                    [this](const Notification& n) {
                                        const QString* id = n.objectAs<QString>();
                                        m_activePosts << (id ? *id : QStringLiteral("<none>"));
                                    });
    }
    void TearDown() override
    {
        m_active.invalidate();
        m_commitToken.invalidate();
        m_recorder.reset();
        OutlineTest::TearDown();
    }

    // Each commit is heard on a later turn, once.
    int commits()
    {
        MainQueue::drain();
        return m_commits;
    }
    static NotificationCenter& center() { return NotificationCenter::defaultCenter(); }
    std::shared_ptr<JobTimingItem> start(const std::shared_ptr<JobItem>& item)
    {
        m_start = Clock::now();
        center().post(AppKeys::timerStartedNotification, TimerStart(m_start, item->id()));
        return m_recorder->currentTimingItem();
    }
    // As the button posts it: the offset first.
    void tick(qint64 elapsed)
    {
        TimerInfo::shared().setCurrentTimeSecondsOffset(static_cast<double>(elapsed % 60));
        center().post(AppKeys::timerSecondTickNotification, static_cast<double>(elapsed));
    }
    void stop(qint64 elapsed) { center().post(AppKeys::timerStoppedNotification, static_cast<double>(elapsed)); }
    void expectStored(const JobTimingItem& timing, double seconds)
    {
        EXPECT_EQ(timing.duration(), seconds);
        EXPECT_EQ(timing.endDate(), m_start.addingSeconds(seconds));
        auto item = timing.jobItem();
        EXPECT_EQ(item->duration(), 600 + seconds) << "the sum of its timing items";
        EXPECT_EQ(item->startDate(), at(8)) << "the earliest start";
        EXPECT_EQ(item->endDate(), std::max(at(8).addingSeconds(600), m_start.addingSeconds(seconds)));
    }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
    std::unique_ptr<TimingRecorder> m_recorder;
    db::NotificationToken m_commitToken;
    NotificationCenter::Observation m_active;
    QStringList m_activePosts;
    int m_commits = 0;
    Date m_start;
};

TEST_F(TimingRecorderTest, aStopBeforeTheFirstMinuteIsTheOnlyWriteAfterTheStart)
{
    auto timing = start(m_item);
    ASSERT_TRUE(timing);
    EXPECT_EQ(commits(), 1);
    EXPECT_EQ(TimerInfo::shared().currentTimingItemID(), timing->id());
    EXPECT_EQ(m_activePosts, QStringList{timing->id()});
    EXPECT_EQ(childIDs(m_item).last(), timing->id()) << "the expanded row shows the new child at once";
    EXPECT_EQ(m_item->timingItems().last()->id(), timing->id());
    for (qint64 s = 1; s <= 58; ++s)
        tick(s);
    EXPECT_EQ(commits(), 1);
    stop(59);
    EXPECT_EQ(commits(), 2);
    expectStored(*timing, 59);
    EXPECT_FALSE(m_recorder->currentTimingItem());
    EXPECT_FALSE(TimerInfo::shared().currentTimingItemID());
    EXPECT_EQ(m_activePosts.last(), QStringLiteral("<none>"));
    MainQueue::drain();
    EXPECT_EQ(childIDs(m_item).count(), 2) << "the skipped observation adds no second row";
}

TEST_F(TimingRecorderTest, wholeMinutesAreStoredOnceAndTheCellAddsTheOffset)
{
    auto timing = start(m_item);
    MainQueue::drain();
    auto* cell = qobject_cast<TimingItemCell*>(view().outlineDelegate()->cells().cellFor(rowOf(timing)));
    ASSERT_TRUE(cell);
    MainQueue::drain();
    tick(60);
    EXPECT_EQ(commits(), 2);
    expectStored(*timing, 60);
    EXPECT_EQ(m_recorder->currentTimeSecondsOffset(), 0);
    tick(61);
    EXPECT_EQ(commits(), 2);
    expectStored(*timing, 60);
    EXPECT_EQ(m_recorder->currentTimeSecondsOffset(), 1);
    MainQueue::drain();
    tick(62);
    EXPECT_EQ(cell->durationText(), TimingItemCell::durationText(*timing, 2)) << "the stored minute plus 2 s";
}

TEST_F(TimingRecorderTest, lateAndSkippedTicksAreCaughtUp)
{
    struct Case {
        const char* name;
        std::vector<qint64> ticks;
        double stored;
        double offset;
        int writes;
    };
    for (const Case& c : {Case{"a skipped minute tick", {59, 61}, 60, 1, 1},
                          Case{"a gap of over a minute", {59, 185}, 180, 5, 1},
                          Case{"two whole minutes in a row", {60, 120}, 120, 0, 2}}) {
        SCOPED_TRACE(c.name);
        auto timing = start(m_item);
        const int before = commits();
        for (qint64 s : c.ticks)
            tick(s);
        EXPECT_EQ(timing->duration(), c.stored);
        EXPECT_EQ(timing->endDate(), m_start.addingSeconds(c.stored));
        EXPECT_EQ(m_recorder->currentTimeSecondsOffset(), c.offset);
        EXPECT_EQ(commits() - before, c.writes);
        stop(c.ticks.back());
        EXPECT_EQ(timing->duration(), static_cast<double>(c.ticks.back()));
        write([&] { m_db->remove(timing); });
        write([&] { m_item->updateFromTimingItems(); });
    }
}

TEST_F(TimingRecorderTest, aTickFindingAWriteOpenLeavesTheMinuteToTheNext)
{
    auto timing = start(m_item);
    m_db->beginWrite();
    tick(60);
    m_db->cancelWrite();
    EXPECT_EQ(timing->duration(), 0);
    tick(61);
    EXPECT_EQ(timing->duration(), 60);
}

TEST_F(TimingRecorderTest, itemsOfOtherJobsAndCollapsedItemsRecordAlike)
{
    std::shared_ptr<JobItem> collapsed, elsewhere;
    write([&] {
        collapsed = addItem(*m_section);
        elsewhere = addItem(*addSection(*addJob(*m_client)));
    });
    MainQueue::drain();
    for (const auto& item : {collapsed, elsewhere}) {
        auto timing = start(item);
        ASSERT_TRUE(timing);
        tick(60);
        stop(75);
        EXPECT_EQ(timing->duration(), 75);
        EXPECT_EQ(item->duration(), 75);
        EXPECT_EQ(item->endDate(), m_start.addingSeconds(75));
    }
    EXPECT_FALSE(rowOf(elsewhere).isValid());
    ASSERT_FALSE(isExpanded(collapsed));
    m_controller->setExpanded(true, rowOf(collapsed));
    EXPECT_EQ(childIDs(collapsed).count(), 1) << "the row comes with the expansion";
}

TEST_F(TimingRecorderTest, deletingTheRunningItemStopsTheTimerAndWritesNothingMore)
{
    // The button's answer to a stop request.
    auto button = center().observe(AppKeys::stopTimerNotification, nullptr, nullptr,
                                   [this](const Notification&) { stop(30); });
    auto timing = start(m_item);
    write([&] { m_db->remove(timing); });
    const int written = commits();
    EXPECT_EQ(commits(), written);
    EXPECT_FALSE(m_recorder->currentTimingItem());
    EXPECT_FALSE(TimerInfo::shared().currentTimingItemID());
    EXPECT_EQ(m_activePosts.mid(1), (QStringList{"<none>", "<none>"}));
    tick(60);
    EXPECT_EQ(commits(), written);
}

TEST_F(TimingRecorderTest, unreadablePostsRecordNothing)
{
    center().post(AppKeys::timerStartedNotification, m_item->id());
    center().post(AppKeys::timerStartedNotification, TimerStart(Clock::now(), QStringLiteral("no such item")));
    EXPECT_FALSE(m_recorder->currentTimingItem());
    auto timing = start(m_item);
    center().post(AppKeys::timerSecondTickNotification, QStringLiteral("60"));
    center().post(AppKeys::timerStoppedNotification, 12);
    EXPECT_EQ(commits(), 1);
    EXPECT_EQ(m_recorder->currentTimingItem(), timing);
    // A stop with nothing running writes nothing and clears the state again.
    stop(10);
    const int written = commits();
    stop(20);
    EXPECT_EQ(commits(), written);
    EXPECT_EQ(m_activePosts.last(), QStringLiteral("<none>"));
}

} // namespace
} // namespace tessary::test
