/*
 * Runs the idle time alert on a job item with one recorded hour and checks what each answer writes
 * to it. The alert blocks in a modal loop, so runAlert queues the steps of a test on timers that
 * fire inside that loop. A step answers by calling the alert's action methods, and the checks
 * after runAlert look at the item once the alert has ended. The request to stop the timer travels
 * through the NotificationCenter, where the tests listen in place of the rest of the program.
 */
#include "model/JobItemTreeTest.h"
#include "pickers/DurationPickerViewController.h"
#include "platform/NotificationCenter.h"
#include "timer/IdleTimeViewController.h"
#include "timer/TimerKeys.h"
#include <QApplication>
#include <QTimer>
#include <functional>

namespace tessary::test {
namespace {

class IdleTimeViewControllerTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        // The base goes first because the job and the database used below come from it.
        JobItemTreeTest::SetUp();
        write([&] {
            m_job->setTitle(QStringLiteral("Website"));
            m_item = addItem(*addSection(*m_job));
            m_item->setTitle(QStringLiteral("Design"));
            // The 3600 seconds are the starting total from which the expected durations below are
            // worked out.
            addStretch(*m_item, at(9), 3600);
        });
        m_alert = std::make_unique<IdleTimeViewController>();
    }
    void TearDown() override
    {
        // The alert goes before the base takes down what the alert's item depends on.
        m_alert.reset();
        JobItemTreeTest::TearDown();
    }

    // Runs the alert; while it is up, the steps run one per turn of its modal loop.
    void runAlert(double idleTime, std::shared_ptr<JobItem> item, std::vector<std::function<void()>> steps)
    {
        // The state is shared, not local, because a timer queued by the last step can still fire
        // after runAlert has returned.
        auto remaining = std::make_shared<std::vector<std::function<void()>>>(std::move(steps));
        // The function holds a pointer to itself in order to queue its next turn. Clearing it at
        // the end of runAlert breaks that cycle, which would otherwise keep it and its captures
        // alive.
        auto next = std::make_shared<std::function<void()>>();
        auto returned = std::make_shared<bool>(false);
        *next = [remaining, next, returned] {
            // A turn that comes after the alert has ended must not run a step or touch the next
            // alert.
            if (*returned)
                return;
            if (remaining->empty()) {
                // An alert that should have ended by itself must not hang the test.
                if (QWidget* open = QApplication::activeModalWidget()) {
                    ADD_FAILURE() << "the alert is still open";
                    open->close();
                }
                return;
            }
            auto step = remaining->front();
            // The step leaves the list before it runs, and the next turn is queued only after it
            // returns. A step that spins the event loop, as settle does, therefore cannot start
            // its successor early.
            remaining->erase(remaining->begin());
            step();
            QTimer::singleShot(0, *next);
        };
        // The first turn has to be queued beforehand, since the call below does not return until
        // the alert ends.
        QTimer::singleShot(0, *next);
        m_alert->showIdleTimeAlert(idleTime, std::move(item));
        *returned = true;
        *next = {};
    }
    // Three rounds give a change notice time to arrive even if handling it queues more work. It
    // has the shape of a step and can be passed as one.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    std::shared_ptr<JobItem> m_item;
    std::unique_ptr<IdleTimeViewController> m_alert;
};

TEST_F(IdleTimeViewControllerTest, SubtractAppendsOneAdjustmentOfTheShownIdleTime)
{
    struct Case {
        std::optional<double> edited;
        double expected;
    };
    // Without an edit the shown idle time is subtracted. The picker limits the largest value to
    // 35,996,400 seconds, which is 9999 hours. The item is shared by the cases, so its total goes
    // from 3600 to 2687.6, then to 2087.6, then to 0.
    for (const Case& c : {Case{std::nullopt, -912.4}, Case{600.0, -600.0}, Case{40'000'000.0, -35'996'400.0}}) {
        SCOPED_TRACE(c.expected);
        const int countBefore = m_item->timingItems().count();
        const double durationBefore = m_item->duration();
        runAlert(912.4, m_item, {[&] {
                     EXPECT_DOUBLE_EQ(m_alert->durationPickerViewController()->duration(), 912.4);
                     if (c.edited)
                         m_alert->durationPickerViewController()->setDuration(*c.edited);
                     m_alert->subtractTimeAction();
                 }});
        ASSERT_EQ(m_item->timingItems().count(), countBefore + 1);
        auto adjustment = m_item->timingItems().last();
        EXPECT_TRUE(adjustment->isTimingAdjustment());
        EXPECT_DOUBLE_EQ(adjustment->duration(), c.expected);
        // A job item's total never drops below zero.
        EXPECT_DOUBLE_EQ(m_item->duration(), std::max(0.0, durationBefore + c.expected));
        EXPECT_FALSE(m_alert->isVisible());
    }
}

TEST_F(IdleTimeViewControllerTest, SubtractAndStopLetsTheStopSaveBeforeTheAdjustment)
{
    // Stands in for the outline storing the running stretch when the timer stops.
    std::vector<QString> order;
    auto observation = NotificationCenter::defaultCenter().observe(
        QString(TimerKeys::stopTimerNotification), nullptr, nullptr, [&](const Notification&) {
            // The listener writes by itself, so the alert must not hold a write transaction open
            // while it posts the stop.
            EXPECT_FALSE(m_db->isInWriteTransaction());
            write([&] { m_item->timingItems().first()->setDuration(4000); });
            order.push_back(QStringLiteral("stop"));
        });
    runAlert(100, m_item, {[&] { m_alert->subtractAndStopTimerAction(); }});
    ASSERT_EQ(order.size(), 1u);
    ASSERT_EQ(m_item->timingItems().count(), 2);
    EXPECT_DOUBLE_EQ(m_item->timingItems().first()->duration(), 4000);
    EXPECT_DOUBLE_EQ(m_item->timingItems().last()->duration(), -100);
    // 4000 - 100 = 3900: the stretch saved by the stop and the adjustment both count.
    EXPECT_DOUBLE_EQ(m_item->duration(), 3900);
}

TEST_F(IdleTimeViewControllerTest, AnswersThatWriteNothing)
{
    int stops = 0;
    auto observation = NotificationCenter::defaultCenter().observe(
        QString(TimerKeys::stopTimerNotification), nullptr, nullptr, [&](const Notification&) { ++stops; });
    // The lambdas have different types, so they are wrapped to share one list.
    for (auto end : {std::function<void()>([&] { m_alert->close(); }), std::function<void()>([&] { m_alert->reject(); }),
                     std::function<void()>([&] { m_alert->cancelAction(); })}) {
        runAlert(300, m_item, {end});
        EXPECT_EQ(m_item->timingItems().count(), 1);
        EXPECT_DOUBLE_EQ(m_item->duration(), 3600);
    }
    // Counted over the three rounds, so none of these answers may ask the timer to stop.
    EXPECT_EQ(stops, 0);
}

TEST_F(IdleTimeViewControllerTest, MessageNamesTheItemAndJobAndFollowsARename)
{
    QString before, after;
    // The rename needs a few turns to reach the label, hence the settle before the second reading.
    // The last step cancels, or runAlert would report an alert left open.
    runAlert(300, m_item,
             {[&] { before = m_alert->messageLabel()->text(); },
              [&] { write([&] { m_item->setTitle(QStringLiteral("Layout")); }); }, settle,
              [&] {
                  after = m_alert->messageLabel()->text();
                  m_alert->cancelAction();
              }});
    EXPECT_EQ(before, QStringLiteral("Idle time detected while a timer was running on 'Design' in the job 'Website'. "
                                     "Would you like to subtract this time from the job item?"));
    EXPECT_EQ(after, QStringLiteral("Idle time detected while a timer was running on 'Layout' in the job 'Website'. "
                                    "Would you like to subtract this time from the job item?"));
}

TEST_F(IdleTimeViewControllerTest, WithoutAJobTheShortMessageAndSubtractingStillWrites)
{
    std::shared_ptr<JobItem> loose;
    // The item is stored without a section or job, so there is no job title to put in the message.
    write([&] {
        loose = std::make_shared<JobItem>();
        m_db->add(loose);
    });
    QString message;
    runAlert(50, loose, {[&] {
                 message = m_alert->messageLabel()->text();
                 m_alert->subtractTimeAction();
             }});
    EXPECT_EQ(message, QStringLiteral("Idle time detected. Would you like to subtract this time from the job item?"));
    EXPECT_EQ(loose->timingItems().count(), 1);

    // With no item at all the alert must still show and close on the same answer.
    runAlert(50, nullptr, {[&] { m_alert->subtractTimeAction(); }});
    EXPECT_EQ(m_alert->messageLabel()->text(),
              QStringLiteral("Idle time detected. Would you like to subtract this time from the job item?"));
}

TEST_F(IdleTimeViewControllerTest, DeletingTheJobItemEndsTheAlertWithoutWriting)
{
    bool deleted = false;
    auto keep = m_item;
    // No step answers the alert. If the deletion did not end it, the extra turn in runAlert would
    // close it and fail the test.
    runAlert(300, m_item, {settle, [&] {
                               write([&] { m_item->deleteFromDatabase(*m_db); });
                               deleted = true;
                           }});
    // Reaching here means the alert ended by itself.
    EXPECT_TRUE(deleted);
    // The alert lets go of the deleted item, reports the cancel answer and falls back to the
    // message without names.
    EXPECT_EQ(m_alert->jobItem(), nullptr);
    EXPECT_EQ(m_alert->result(), IdleTimeViewController::cancelAnswer);
    EXPECT_EQ(m_alert->messageLabel()->text(),
              QStringLiteral("Idle time detected. Would you like to subtract this time from the job item?"));
}

} // namespace
} // namespace tessary::test
