#include "model/JobItemTreeTest.h"
#include "controls/Appearance.h"
#include "model/Preferences.h"
#include "platform/NotificationCenter.h"
#include "timer/StatusItemController.h"
#include "timer/StatusItemViewController.h"
#include "timer/TimerKeys.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <deque>
#include <limits>

namespace tessary::test {
namespace {

// Records what the controller hands to the desktop.
struct FakeTray : StatusItemTray {
    struct Log {
        std::vector<QSize> images;
        QImage last;
        QString toolTip;
        bool visible = true;
        std::function<void(QPoint)> click;
    };
    explicit FakeTray(Log& log) : m_log(log) {}
    QSize buttonSize() const override { return QSize(22, 22); }
    void setImage(const QImage& image) override
    {
        m_log.images.push_back(image.size() / image.devicePixelRatio());
        m_log.last = image;
    }
    void setToolTip(const QString& text) override { m_log.toolTip = text; }
    void setVisible(bool visible) override { m_log.visible = visible; }
    void setClickHandler(std::function<void(QPoint)> handler) override { m_log.click = std::move(handler); }
    Log& m_log;
};

class StatusItemControllerTest : public JobItemTreeTest {
protected:
    void SetUp() override
    {
        JobItemTreeTest::SetUp();
        // The tray item's visibility reads "showMenuIcon", whose default comes from registration.
        Preferences::registerDefaultPreferences();
        write([&] {
            m_item = addTimedItem(0);
            m_timing = addStretch(*m_item, at(9), 65 * 60);
            m_other = addTimedItem(0);
            m_otherTiming = addStretch(*m_other, at(10), 12 * 3600 + 34 * 60);
        });
    }
    void TearDown() override
    {
        m_controller.reset();
        Preferences::setShowMenuIcon(true);
        JobItemTreeTest::TearDown();
    }
    void make(bool withTray = true)
    {
        m_controller = std::make_unique<StatusItemController>(
            [this, withTray]() -> std::unique_ptr<StatusItemTray> {
                return withTray ? std::make_unique<FakeTray>(m_tray) : nullptr;
            },
            [] { return new QWidget; });
        m_controller->setStepSchedulerForTesting([this](std::function<void()> step) { m_steps.push_back(step); });
    }
    void announce(const std::shared_ptr<JobTimingItem>& timing)
    {
        NotificationCenter::defaultCenter().post(QString(TimerKeys::activeTimingItemChangedNotification),
                                                 timing ? std::any(timing->id()) : std::any());
    }
    void tick(double offset)
    {
        TimerInfo::shared().setCurrentTimeSecondsOffset(offset);
        NotificationCenter::defaultCenter().post(QString(TimerKeys::timerSecondTickNotification), std::any(offset));
    }
    // Runs the scheduled steps to the end, giving the length after each.
    std::vector<double> animate()
    {
        std::vector<double> lengths;
        while (!m_steps.empty()) {
            auto step = m_steps.front();
            m_steps.pop_front();
            step();
            lengths.push_back(m_controller->length());
        }
        return lengths;
    }

    std::shared_ptr<JobItem> m_item, m_other;
    std::shared_ptr<JobTimingItem> m_timing, m_otherTiming;
    FakeTray::Log m_tray;
    std::deque<std::function<void()>> m_steps;
    std::unique_ptr<StatusItemController> m_controller;
};

TEST_F(StatusItemControllerTest, WidensAndNarrowsInTwelveStepsWithTheTextFading)
{
    make();
    ASSERT_EQ(m_tray.images.size(), 1u);
    // A tray slot is square: a wider image would be shrunk into it, so the length stays state.
    EXPECT_EQ(m_tray.images.back(), QSize(22, 22));
    EXPECT_EQ(m_controller->time(), QStringLiteral("00:00"));

    announce(m_timing);
    std::vector<double> widening{m_controller->length()};
    std::vector<double> alphas{m_controller->textAlpha()};
    while (!m_steps.empty()) {
        auto step = m_steps.front();
        m_steps.pop_front();
        step();
        widening.push_back(m_controller->length());
        alphas.push_back(m_controller->textAlpha());
    }
    // The last step finds the bound and schedules nothing.
    ASSERT_EQ(widening.size(), 13u);
    for (int k = 1; k <= 12; ++k) {
        EXPECT_DOUBLE_EQ(widening[static_cast<size_t>(k - 1)], 26 + 3 * k);
        EXPECT_NEAR(alphas[static_cast<size_t>(k - 1)], k / 12.0, 1e-12);
    }
    EXPECT_EQ(m_tray.images.back(), QSize(22, 22));
    EXPECT_EQ(m_controller->time(), QStringLiteral("01:05"));
    EXPECT_EQ(m_tray.toolTip, QStringLiteral("01:05"));

    announce(nullptr);
    std::vector<double> narrowing{m_controller->length()};
    for (double length : animate())
        narrowing.push_back(length);
    ASSERT_EQ(narrowing.size(), 13u);
    for (int k = 1; k <= 12; ++k)
        EXPECT_DOUBLE_EQ(narrowing[static_cast<size_t>(k - 1)], 62 - 3 * k);
    EXPECT_DOUBLE_EQ(m_controller->textAlpha(), 0);
    EXPECT_EQ(m_controller->jobItem(), nullptr);
}

TEST_F(StatusItemControllerTest, SwitchingStraightToAnotherItemStaysWide)
{
    make();
    announce(m_timing);
    animate();
    announce(nullptr);
    announce(m_otherTiming);
    animate();
    EXPECT_DOUBLE_EQ(m_controller->length(), 62);
    EXPECT_EQ(m_controller->time(), QStringLiteral("12:34"));
}

TEST_F(StatusItemControllerTest, TimeTextShowsHoursAndMinutes)
{
    make();
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{59, "00:00"}, Case{65 * 60, "01:05"}, Case{10 * 3600 + 61, "10:01"},
                          Case{123 * 3600 + 4 * 60, "123:04"}}) {
        SCOPED_TRACE(c.text);
        write([&] { m_item->setDuration(c.seconds); });
        announce(m_timing);
        EXPECT_EQ(m_controller->time(), QString::fromLatin1(c.text));
    }
}

TEST_F(StatusItemControllerTest, TheTrayPictureIgnoresTheLookAndShowsTheRunningTimer)
{
    Appearance& appearance = Appearance::shared();
    appearance.setPreference(1);
    make();
    const QImage idle = m_tray.last;
    appearance.setPreference(2);
    QCoreApplication::processEvents();
    m_controller->updateStatusItem();
    EXPECT_EQ(m_tray.last, idle) << "the tray's panel, not the application's look, decides the colours";

    announce(m_timing);
    animate();
    const QImage running = m_tray.last;
    EXPECT_NE(running, idle);
    EXPECT_EQ(m_tray.toolTip, QStringLiteral("01:05"));
    announce(nullptr);
    animate();
    EXPECT_EQ(m_tray.last, idle);
    appearance.setPreference(0);
}

TEST_F(StatusItemControllerTest, TicksRedrawOnlyWhenTheMinuteChanges)
{
    make();
    TimerInfo::shared().setCurrentTimingItemID(m_timing->id());
    announce(m_timing);
    animate();
    const size_t drawn = m_tray.images.size();
    for (double offset : {1.0, 30.0, 59.0})
        tick(offset);
    EXPECT_EQ(m_tray.images.size(), drawn);
    tick(60);
    EXPECT_EQ(m_tray.images.size(), drawn + 1);
    EXPECT_EQ(m_controller->currentMinutes(), 6);
    EXPECT_EQ(m_controller->time(), QStringLiteral("01:06"));
    tick(61);
    EXPECT_EQ(m_tray.images.size(), drawn + 1);
}

TEST_F(StatusItemControllerTest, ADeletedTimedItemIsForgottenAndTheNextNotificationNarrows)
{
    make();
    TimerInfo::shared().setCurrentTimingItemID(m_timing->id());
    announce(m_timing);
    animate();
    MainQueue::drain();
    write([&] { m_item->deleteFromDatabase(*m_db); });
    MainQueue::drain();
    EXPECT_EQ(m_controller->jobItem(), nullptr);
    const size_t drawn = m_tray.images.size();
    tick(120);
    EXPECT_EQ(m_tray.images.size(), drawn);
    EXPECT_DOUBLE_EQ(m_controller->length(), 62);
    announce(nullptr);
    animate();
    EXPECT_DOUBLE_EQ(m_controller->length(), 26);
}

TEST_F(StatusItemControllerTest, WithoutATrayTheStateIsStillKept)
{
    make(false);
    EXPECT_EQ(m_controller->statusItem(), nullptr);
    announce(m_timing);
    EXPECT_EQ(m_controller->jobItem(), m_item);
    EXPECT_EQ(m_controller->currentMinutes(), 5);
    TimerInfo::shared().setCurrentTimingItemID(m_timing->id());
    tick(60);
    EXPECT_EQ(m_controller->currentMinutes(), 6);
    EXPECT_TRUE(m_steps.empty());
    Preferences::setShowMenuIcon(false);
    m_controller->showStatusItemPopover(QPoint(10, 10));
    EXPECT_EQ(m_controller->statusItemViewController(), nullptr);
    announce(nullptr);
    EXPECT_EQ(m_controller->jobItem(), nullptr);
    EXPECT_DOUBLE_EQ(m_controller->length(), 26);
}

TEST_F(StatusItemControllerTest, ShowMenuIconHidesAndShowsAtOnce)
{
    make();
    EXPECT_TRUE(m_tray.visible);
    Preferences::setShowMenuIcon(false);
    EXPECT_FALSE(m_tray.visible);
    Preferences::setShowMenuIcon(true);
    EXPECT_TRUE(m_tray.visible);
}

TEST_F(StatusItemControllerTest, ClicksReuseOnePopoverContent)
{
    make();
    ASSERT_TRUE(m_tray.click);
    m_tray.click(QPoint(100, 0));
    QWidget* content = m_controller->statusItemViewController();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(m_controller->popover()->isVisible());
    m_controller->popover()->hide();
    m_tray.click(QPoint(100, 0));
    EXPECT_EQ(m_controller->statusItemViewController(), content);
}

TEST_F(StatusItemControllerTest, APopoverThatGrowsWithLongerNamesStaysOnTheScreen)
{
    write([&] {
        m_client->setName(QStringLiteral("Client ").repeated(40));
        m_job->setTitle(QStringLiteral("Job ").repeated(40));
    });
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint trayAt(available.right() - 10, available.top());
    for (const bool closedMeanwhile : {true, false}) {
        SCOPED_TRACE(closedMeanwhile ? "chosen while closed" : "chosen while open");
        m_controller = std::make_unique<StatusItemController>(
            [this] { return std::make_unique<FakeTray>(m_tray); },
            [] { return new StatusItemViewController([] { return nullptr; }); });
        m_tray.click(trayAt); // nothing chosen: only the button shows
        if (closedMeanwhile)
            m_controller->popover()->hide();
        NotificationCenter::defaultCenter().post(QString(TimerKeys::selectedTimingItemChangedNotification),
                                                 std::any(m_item->id()));
        if (closedMeanwhile)
            m_tray.click(trayAt);
        QCoreApplication::sendPostedEvents(); // the layout takes its new size while the popover shows
        const QRect shown = m_controller->popover()->frameGeometry();
        EXPECT_GT(shown.width(), 150);
        EXPECT_TRUE(available.contains(shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    }
}

TEST_F(StatusItemControllerTest, TotalsWithoutAMinuteKeepTheLastOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double total : {nan, inf, -inf, 1e300, -1e300, 60.0 * 9.3e18})
        EXPECT_EQ(StatusItemController::minuteOfHour(total), std::nullopt) << total;
    EXPECT_EQ(StatusItemController::minuteOfHour(-61 * 60), -1);
    EXPECT_EQ(StatusItemController::minuteOfHour(3599), 59);

    make();
    TimerInfo::shared().setCurrentTimingItemID(m_timing->id());
    announce(m_timing);
    animate();
    const size_t drawn = m_tray.images.size();
    write([&] { m_item->setDuration(1e300); });
    tick(1);
    EXPECT_EQ(m_controller->currentMinutes(), 5);
    EXPECT_EQ(m_tray.images.size(), drawn);
}

} // namespace
} // namespace tessary::test
