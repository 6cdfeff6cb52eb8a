#include "TimerSession.h"
#include <QDateTime>
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// The application's accent (the palette's Highlight under the Fusion style).
const QColor kAccent(48, 140, 198);

// Where the timer button sits: the strip's leading end, under the menu bar of the window at the
// screen's corner.
const QRect kButtonArea(0, 18, 70, 56);

int accentPixelsOfTheButton(const QImage& screen)
{
    int count = 0;
    for (int y = kButtonArea.top(); y <= kButtonArea.bottom(); ++y)
        for (int x = kButtonArea.left(); x <= kButtonArea.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            count += qAbs(c.red() - kAccent.red()) <= 12 && qAbs(c.green() - kAccent.green()) <= 12
                     && qAbs(c.blue() - kAccent.blue()) <= 12;
        }
    return count;
}

} // namespace

TEST(EndToEnd, SpaceTimesTheSelectedJobItemWithARunningRing)
{
    TimerSession timer(2); // a solid ring, so that every pixel of it shows in one grab
    ASSERT_TRUE(timer.isReady()) << qPrintable(timer.error());
    E2eSession& session = timer.session();
    ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());
    const QString window = session.visibleWindow();
    const QImage before = session.grabScreen();
    before.save(QDir::tempPath() + QStringLiteral("/tessary-timer-e2e-stopped.png"));
    EXPECT_LT(accentPixelsOfTheButton(before), 10) << "no ring while stopped";

    Date started, stopped;
    ASSERT_TRUE(timer.pressSpace(&started));
    // A stretch of a few seconds, the ring running by then.
    QThread::msleep(3000);
    QImage screen;
    const bool ringRuns = waitUntil([&] { return accentPixelsOfTheButton(screen = session.grabScreen()) > 100; }, kPatience);
    const QString shot = QDir::tempPath() + QStringLiteral("/tessary-timer-e2e.png");
    screen.save(shot);
    EXPECT_TRUE(session.windowShowsContent(window)) << qPrintable(shot);
    EXPECT_TRUE(ringRuns) << "the running ring, see " << qPrintable(shot);
    ASSERT_TRUE(timer.pressSpace(&stopped));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(session.current()));

    const TimerSession::Stored stored = timer.readStored();
    EXPECT_TRUE(stored.integrityOK);
    ASSERT_EQ(stored.timingItemCount, 1);
    EXPECT_NEAR(stored.duration, stopped.secondsSince(started), 1.0);
    EXPECT_NEAR(stored.start.secondsSince1970(), started.secondsSince1970(), 1.0);
    EXPECT_EQ(stored.end, stored.start.addingSeconds(stored.duration));
    EXPECT_EQ(stored.itemDuration, stored.duration);
}

TEST(EndToEnd, QuittingWhileTimingStoresTheStretchUpToTheQuit)
{
    TimerSession timer;
    ASSERT_TRUE(timer.isReady()) << qPrintable(timer.error());
    E2eSession& session = timer.session();
    ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());

    Date started;
    ASSERT_TRUE(timer.pressSpace(&started));
    QThread::msleep(3000);
    const Date quitting(QDateTime::currentMSecsSinceEpoch() / 1000.0);
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(session.current()));

    // Well under the first whole minute: only a save at the quit stores anything.
    const TimerSession::Stored stored = timer.readStored();
    EXPECT_TRUE(stored.integrityOK);
    ASSERT_EQ(stored.timingItemCount, 1);
    EXPECT_NEAR(stored.duration, quitting.secondsSince(started), 1.5);
    EXPECT_EQ(stored.end, stored.start.addingSeconds(stored.duration));
    EXPECT_EQ(stored.itemDuration, stored.duration);
}
