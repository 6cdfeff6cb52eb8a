#include "TimerSession.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include <QDateTime>
#include <QThread>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

using namespace tessary;
using namespace tessary::e2e;

namespace {

double wallClock() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

void sleepUntil(double moment)
{
    const double left = moment - wallClock();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left * 1000));
}

int randomSecond(int from, int to)
{
    std::random_device device;
    return std::uniform_int_distribution<int>(from, to)(device);
}

// Starts timing, optionally pauses the process for a while, then kills it at the given second
// after the start; the moment of the kill, in seconds since 1970.
double timeAndKill(TimerSession& timer, int killSecond, std::optional<std::pair<int, int>> stopped)
{
    Date pressed;
    if (!timer.pressSpace(&pressed))
        return -1;
    const double start = pressed.secondsSince1970();
    const pid_t pid = static_cast<pid_t>(timer.session().current().processId());
    if (stopped) {
        sleepUntil(start + stopped->first);
        ::kill(pid, SIGSTOP);
        sleepUntil(start + stopped->second);
        ::kill(pid, SIGCONT);
    }
    sleepUntil(start + killSecond);
    const double killed = wallClock();
    ::kill(pid, SIGKILL);
    E2eSession::waitForExit(timer.session().current());
    std::printf("timer started at %.3f, killed %.3f s later (second %d)\n", start, killed - start, killSecond);
    return killed;
}

void expectConsistent(const TimerSession::Stored& stored)
{
    EXPECT_TRUE(stored.integrityOK);
    ASSERT_EQ(stored.timingItemCount, 1);
    EXPECT_EQ(std::fmod(stored.duration, 60.0), 0.0) << stored.duration;
    EXPECT_EQ(stored.end, stored.start.addingSeconds(stored.duration));
    EXPECT_EQ(stored.itemDuration, stored.duration);
    EXPECT_EQ(stored.itemStart, stored.start);
    EXPECT_EQ(stored.itemEnd, stored.end);
}

} // namespace

TEST(Durability, AKilledTimerLeavesTheLastWholeMinute)
{
    TimerSession timer;
    ASSERT_TRUE(timer.isReady()) << qPrintable(timer.error());
    ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());
    const double killed = timeAndKill(timer, randomSecond(122, 178), std::nullopt);
    ASSERT_GT(killed, 0);

    const TimerSession::Stored stored = timer.readStored();
    expectConsistent(stored);
    const double ran = killed - stored.start.secondsSince1970();
    EXPECT_LE(60 * std::floor(ran / 60), stored.duration) << ran;
    EXPECT_LE(stored.duration, ran);
}

TEST(Durability, ATickAfterAPauseCatchesUpTheMinuteItMissed)
{
    TimerSession timer;
    ASSERT_TRUE(timer.isReady()) << qPrintable(timer.error());
    ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());
    // Paused over the two-minute tick; the first tick after it stores the minute.
    const double killed = timeAndKill(timer, randomSecond(126, 178), std::pair{117, 124});
    ASSERT_GT(killed, 0);

    const TimerSession::Stored stored = timer.readStored();
    expectConsistent(stored);
    EXPECT_EQ(stored.duration, 120.0);
}

// At first launch the outline selects "New Job Item"; a click on it and Space must time it, not
// open its title to be typed over.
TEST(Durability, AtFirstLaunchAClickOnTheItemThenSpaceTimesItAndKeepsItsTitle)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    QThread::msleep(1000);
    const auto click = [&](int x, int y) {
        bool moved = false, clicked = false;
        session.xdotool({"mousemove", QString::number(x), QString::number(y)}, &moved);
        session.xdotool({"click", "1"}, &clicked);
        QThread::msleep(800);
        return moved && clicked;
    };
    ASSERT_TRUE(click(95, 130)) << "the sidebar's \"New Job\"";
    ASSERT_TRUE(click(400, 93)) << "the outline's \"New Job Item\"";
    // Longer than a double click takes, so that an editor a click opens late would be open.
    QThread::msleep(1000);
    bool typed = false;
    session.xdotool({"key", "--clearmodifiers", "space"}, &typed);
    ASSERT_TRUE(typed);
    const Date started(QDateTime::currentMSecsSinceEpoch() / 1000.0);
    QThread::msleep(3000);
    keepScreenshot(session.grabScreen(), QStringLiteral("tessary-first-launch-timing.png"));
    QThread::msleep(62000);
    session.xdotool({"key", "--clearmodifiers", "space"}, &typed);
    ASSERT_TRUE(typed);
    QThread::msleep(500);
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    const auto items = opened.database->allObjects(JobItem::schema());
    ASSERT_EQ(items.size(), 1u);
    const auto item = std::static_pointer_cast<JobItem>(items.front());
    EXPECT_EQ(item->title(), QStringLiteral("New Job Item"));
    ASSERT_EQ(item->timingItems().count(), 1);
    const auto stretch = item->timingItems().first();
    EXPECT_GE(stretch->duration(), 60.0);
    EXPECT_LE(stretch->duration(), 68.0);
    EXPECT_NEAR(stretch->startDate().secondsSince1970(), started.secondsSince1970(), 2.0);
}
