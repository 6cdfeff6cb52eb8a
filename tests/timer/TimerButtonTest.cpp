#include "model/JobItemTreeTest.h"
#include "model/TimerInfo.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/NotificationCenter.h"
#include "timer/TimerButton.h"
#include "timer/TimerButtonFace.h"
#include "timer/TimerKeys.h"
#include "timer/TimerStart.h"
#include <QTimer>
#include <vector>

namespace tessary::test {
namespace {

// What the button posts, in order.
struct Post {
    QString name;
    double seconds = -1;
    QString jobItemID;
    double offsetBefore = -1;
};

class TimerButtonTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        write([&] {
            m_section = addSection(*m_job);
            m_item = addItem(*m_section);
        });
        for (auto name : {TimerKeys::timerStartedNotification, TimerKeys::timerSecondTickNotification,
                          TimerKeys::timerStoppedNotification})
            m_observations.push_back(center().observe(QString(name), nullptr, nullptr, [this](const Notification& n) {
                Post post;
                post.name = n.name;
                if (const double* seconds = n.objectAs<double>())
                    post.seconds = *seconds;
                if (const TimerStart* start = n.objectAs<TimerStart>())
                    post.jobItemID = start->second;
                post.offsetBefore = TimerInfo::shared().currentTimeSecondsOffset();
                m_posts.push_back(post);
            }));
        m_button = std::make_unique<TimerButton>();
    }
    void TearDown() override
    {
        m_button.reset();
        m_observations.clear();
        JobItemTreeTest::TearDown();
    }

    static NotificationCenter& center() { return NotificationCenter::defaultCenter(); }
    void select(const std::shared_ptr<JobItem>& item)
    {
        center().post(QString(TimerKeys::selectedTimingItemChangedNotification), item ? std::any(item->id()) : std::any());
    }
    int count(QLatin1StringView name) const
    {
        return static_cast<int>(std::count_if(m_posts.begin(), m_posts.end(),
                                              [&](const Post& p) { return p.name == QString(name); }));
    }
    const Post& last() const { return m_posts.back(); }

    std::shared_ptr<JobItemSection> m_section;
    std::shared_ptr<JobItem> m_item;
    std::unique_ptr<TimerButton> m_button;
    std::vector<NotificationCenter::Observation> m_observations;
    std::vector<Post> m_posts;
};

TEST_F(TimerButtonTest, ElapsedSecondsRoundHalvesAwayFromZero)
{
    struct Case {
        double stopAfter;
        double reported;
    };
    for (const Case& c : {Case{0.4, 0.0}, Case{0.5, 1.0}, Case{59.5, 60.0}, Case{61.2, 61.0}}) {
        SCOPED_TRACE(c.stopAfter);
        m_button->startTimer(m_item->id());
        Clock::advance(c.stopAfter);
        m_button->stopTimer();
        EXPECT_EQ(last().name, QString(TimerKeys::timerStoppedNotification));
        EXPECT_EQ(last().seconds, c.reported);
    }
}

TEST_F(TimerButtonTest, TicksSetTheOffsetBeforeTheyPost)
{
    m_button->startTimer(m_item->id());
    ASSERT_NE(m_button->secondTimer(), nullptr);
    EXPECT_EQ(m_button->secondTimer()->interval(), 1000);
    EXPECT_EQ(m_button->secondTimer()->timerType(), Qt::PreciseTimer);
    Clock::advance(59.5);
    m_button->secondTimerFired();
    EXPECT_EQ(last().seconds, 60.0);
    EXPECT_EQ(last().offsetBefore, 0.0);
    Clock::advance(61.2 - 59.5);
    m_button->secondTimerFired();
    EXPECT_EQ(last().seconds, 61.0);
    EXPECT_EQ(last().offsetBefore, 1.0);
}

TEST_F(TimerButtonTest, ClickStartsOnlyATimeableSelection)
{
    std::shared_ptr<JobItem> archived, noClient, locked, inLockedJob;
    write([&] {
        auto archivedJob = addJob(*m_client, true);
        archived = addItem(*addSection(*archivedJob));
        auto lonely = std::make_shared<Job>();
        m_db->add(lonely);
        noClient = addItem(*addSection(*lonely));
        locked = addItem(*m_section);
        locked->setLocked(true);
        auto lockedJob = addJob(*m_client);
        lockedJob->setLocked(true);
        inLockedJob = addItem(*addSection(*lockedJob));
    });
    struct Case {
        const char* name;
        std::shared_ptr<JobItem> item;
        bool starts;
    };
    for (const Case& c : {Case{"nothing selected", nullptr, false}, Case{"no client", noClient, true},
                          Case{"archived job", archived, false}, Case{"locked item", locked, false},
                          Case{"locked job", inLockedJob, true}}) {
        SCOPED_TRACE(c.name);
        m_posts.clear();
        select(c.item);
        EXPECT_EQ(m_button->isEnabled(), c.starts);
        // A click and the Space key's toggle take the same road.
        for (bool byClick : {true, false}) {
            if (byClick)
                m_button->click();
            else
                center().post(QString(TimerKeys::toggleTimerNotification));
            EXPECT_EQ(m_button->isTimerRunning(), c.starts);
            EXPECT_EQ(m_button->isChecked(), c.starts);
            EXPECT_EQ(m_button->face()->isRunning(), c.starts);
            m_button->setTimerRunning(false);
        }
        EXPECT_EQ(count(TimerKeys::timerStartedNotification), c.starts ? 2 : 0);
    }
}

TEST_F(TimerButtonTest, StartByNotificationNeedsAnEditableItemAndNoRunningTimer)
{
    std::shared_ptr<JobItem> inLockedJob;
    write([&] {
        auto lockedJob = addJob(*m_client);
        lockedJob->setLocked(true);
        inLockedJob = addItem(*addSection(*lockedJob));
    });
    center().post(QString(TimerKeys::startTimerNotification), inLockedJob->id());
    center().post(QString(TimerKeys::startTimerNotification), 42);
    EXPECT_FALSE(m_button->isTimerRunning());

    center().post(QString(TimerKeys::startTimerNotification), m_item->id());
    ASSERT_TRUE(m_button->isTimerRunning());
    EXPECT_EQ(last().jobItemID, m_item->id());
    EXPECT_FALSE(m_button->selectedJobItemID());
    // Started from the popover with nothing selected here, the button can still stop it.
    EXPECT_TRUE(m_button->isEnabled());
    EXPECT_FALSE(m_button->face()->isDimmed());
    // While running nothing starts again, by any road.
    select(m_item);
    center().post(QString(TimerKeys::startTimerNotification), m_item->id());
    m_button->setTimerRunning(true);
    EXPECT_EQ(count(TimerKeys::timerStartedNotification), 1);
}

TEST_F(TimerButtonTest, StopsPostAlsoWithNothingRunningAndEnableByTheRememberedItem)
{
    center().post(QString(TimerKeys::stopTimerNotification));
    EXPECT_EQ(count(TimerKeys::timerStoppedNotification), 1);
    EXPECT_FALSE(m_button->isEnabled());
    EXPECT_FALSE(m_button->isChecked());

    select(m_item);
    m_button->click();
    ASSERT_TRUE(m_button->isTimerRunning());
    // The sidebar's selection leaves a running timer stoppable; the stop then disables.
    center().post(QString(TimerKeys::selectedDetailObjectChangedNotification));
    EXPECT_TRUE(m_button->isEnabled());
    select(nullptr);
    EXPECT_TRUE(m_button->isEnabled());
    m_button->click();
    EXPECT_FALSE(m_button->isTimerRunning());
    EXPECT_FALSE(m_button->isEnabled());
    EXPECT_TRUE(m_button->face()->isDimmed());

    // A remembered item that was deleted disables at the stop.
    select(m_item);
    write([&] { m_db->remove(m_item); });
    center().post(QString(TimerKeys::stopTimerNotification));
    EXPECT_FALSE(m_button->isEnabled());
}

TEST_F(TimerButtonTest, TheShownJobHandedOverAgainKeepsItsSelectedItem)
{
    std::shared_ptr<Job> other;
    write([&] { other = addJob(*m_client); });
    auto detail = [&](const std::shared_ptr<BaseObject>& object) {
        center().post(QString(TimerKeys::selectedDetailObjectChangedNotification), object);
    };
    // The sidebar selects a job again after moving its row; its outline stays as it was and
    // announces nothing, so the button must not forget the item still selected there.
    select(m_item);
    detail(m_job);
    EXPECT_TRUE(m_button->isEnabled());
    EXPECT_EQ(m_button->selectedJobItemID(), m_item->id());
    m_button->click();
    EXPECT_TRUE(m_button->isTimerRunning());
    m_button->click();

    for (const std::shared_ptr<BaseObject>& shown :
         {std::shared_ptr<BaseObject>(other), std::shared_ptr<BaseObject>(m_client), std::shared_ptr<BaseObject>()}) {
        select(m_item);
        detail(shown);
        EXPECT_FALSE(m_button->isEnabled());
        EXPECT_FALSE(m_button->selectedJobItemID());
    }
}

TEST_F(TimerButtonTest, LockingTheSelectedItemDimsTheButtonAndUnlockingLightsItAgain)
{
    select(m_item);
    ASSERT_TRUE(m_button->isEnabled());
    write([&] { m_item->setLocked(true); });
    MainQueue::drain();
    EXPECT_FALSE(m_button->isEnabled());
    EXPECT_TRUE(m_button->face()->isDimmed());
    write([&] { m_item->setLocked(false); });
    MainQueue::drain();
    EXPECT_TRUE(m_button->isEnabled());
    EXPECT_FALSE(m_button->face()->isDimmed());
    m_button->click();
    EXPECT_TRUE(m_button->isTimerRunning());
    // A running timer stays stoppable when its item is locked meanwhile.
    write([&] { m_item->setLocked(true); });
    MainQueue::drain();
    EXPECT_TRUE(m_button->isEnabled());
    m_button->click();
    EXPECT_FALSE(m_button->isTimerRunning());
    EXPECT_FALSE(m_button->isEnabled());
}

TEST_F(TimerButtonTest, AccountAndProfileChangesStopTheTimer)
{
    select(m_item);
    for (auto name : {TimerKeys::accountChangedNotification, TimerKeys::profileChangedNotification}) {
        SCOPED_TRACE(name.data());
        m_button->click();
        ASSERT_TRUE(m_button->isTimerRunning());
        center().post(QString(name));
        EXPECT_FALSE(m_button->isTimerRunning());
        EXPECT_FALSE(m_button->isChecked());
        EXPECT_FALSE(m_button->face()->isRunning());
        EXPECT_TRUE(m_button->isEnabled());
    }
    EXPECT_EQ(count(TimerKeys::timerStoppedNotification), 2);
}

TEST_F(TimerButtonTest, SelectingAnotherItemWhileRunningTimesItNext)
{
    std::shared_ptr<JobItem> other;
    write([&] { other = addItem(*m_section); });
    select(m_item);
    m_button->click();
    select(other);
    EXPECT_EQ(m_button->selectedJobItemID(), other->id());
    m_button->click();
    m_button->click();
    EXPECT_EQ(last().jobItemID, other->id());
}

} // namespace
} // namespace tessary::test
