/*
 * Runs the application beside an X tray host and drives both with xdotool, checking the docked
 * icon, its popover and the timing done through them. The windows are searched for anew at each
 * look and told apart by size. The fixture skips the tests where no tray host is installed and
 * holds the session and the docked icon they share. The tests act by clicks and keys and note the
 * clock beside them, then quit the application. The stored stretches are read after that quit,
 * while the look of the icon is judged from pictures taken before it.
 */
#include "TimerSession.h"
#include "support/ColourContrast.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// The X tray host the tests dock into: without a session bus Qt takes its XEmbed path.
QString trayHost() { return QStandardPaths::findExecutable(QStringLiteral("trayer")); }

// Starts the tray host at the screen's top right corner, clear of the main window.
void startTrayHost(E2eSession& session)
{
    // The height of 24 keeps a docked icon within the 32 pixels that trayIcon() accepts.
    session.launchProgram(trayHost(), {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                                       QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                                       QStringLiteral("--height"), QStringLiteral("24")});
}

// The id is xdotool's window number kept as text; the area is in screen coordinates, so its points
// serve both for clicks and for looking up pixels in a grab.
struct ShownWindow {
    QString id;
    QRect area;
};

// Every visible window of the application's class: the main window, the tray icon docked in the
// host and the popover (they share the title, so they are told apart by size).
std::vector<ShownWindow> applicationWindows(const E2eSession& session)
{
    std::vector<ShownWindow> windows;
    // The class is a regular expression, so the anchors keep out windows whose class merely
    // contains the word.
    const QString found = session.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                           QStringLiteral("^tessary$")});
    // xdotool prints one number to a line; skipping empty parts drops the piece after the last
    // line break, and no match at all gives an empty list.
    for (const QString& id : found.split(u'\n', Qt::SkipEmptyParts))
        windows.push_back({id.trimmed(), windowArea(session, id.trimmed())});
    return windows;
}

// Gives the first window whose size fits, or nothing. It asks the X server again on each call,
// which is what lets waitUntil() poll it for a window that appears or goes.
std::optional<ShownWindow> windowWhere(const E2eSession& session, const std::function<bool(QSize)>& sized)
{
    for (const ShownWindow& window : applicationWindows(session))
        if (sized(window.area.size()))
            return window;
    return std::nullopt;
}

std::optional<ShownWindow> trayIcon(const E2eSession& session)
{
    // The lower bound leaves out tiny helper windows: 24 by 24 is taken for the icon, 1 by 1 is
    // not.
    return windowWhere(session, [](QSize size) { return size.width() > 4 && size.width() <= 32 && size.height() <= 32; });
}

std::optional<ShownWindow> popover(const E2eSession& session)
{
    // The widths 33 to 599 meet neither the icon's range nor the main window's, so one window
    // cannot pass for two of them.
    return windowWhere(session, [](QSize size) { return size.width() > 32 && size.width() < 600; });
}

QString mainWindow(const E2eSession& session)
{
    const std::optional<ShownWindow> main = windowWhere(session, [](QSize size) { return size.width() >= 600; });
    return main ? main->id : QString();
}

// The click carries no window number: it lands on whatever lies under the pointer, so the move has
// to come first.
bool click(const E2eSession& session, QPoint at)
{
    bool moved = false, clicked = false;
    session.xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}, &moved);
    session.xdotool({QStringLiteral("click"), QStringLiteral("1")}, &clicked);
    return moved && clicked;
}

// No window is named either, so the keys go to the one that has the keyboard focus, such as the
// popover or its open list.
bool keys(const E2eSession& session, const QString& names)
{
    bool typed = false;
    session.xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), names}, &typed);
    return typed;
}

// Where the popover's controls sit: the start/stop button centred under the time, the job-item
// pop-up in the third row of the pop-up column.
QPoint timerButtonOf(const QRect& popover) { return {popover.center().x(), popover.bottom() - 36}; }
// For a popover at (1000, 24) of 300 by 400, right() is 1299 and the point is (1209, 103).
QPoint jobItemPopUpOf(const QRect& popover) { return {popover.right() - 90, popover.top() + 79}; }

QString saveShot(const E2eSession& session, const QString& name)
{
    // The names are fixed, so a later run replaces the pictures of an earlier one.
    const QString path = QDir::tempPath() + QStringLiteral("/tessary-tray-e2e-") + name + QStringLiteral(".png");
    session.grabScreen().save(path);
    return path;
}

// Quits by the main window's key (found by size: the tray icon has the same title).
bool quit(E2eSession& session, QProcess& app)
{
    const QString window = mainWindow(session);
    if (window.isEmpty() || !session.pressKeys(window, QStringLiteral("ctrl+q")))
        return false;
    // Running out of patience does not return yet: the picture is taken while the window is still
    // up, and the line after it decides the result.
    if (!app.waitForFinished(kPatience))
        std::fprintf(stderr, "still running after the quit key, see %s\n", qPrintable(saveShot(session, QStringLiteral("quit"))));
    return E2eSession::waitForExit(app, 0) && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

// Seconds with a fraction, as the stored durations are, so that differences compare directly.
double wallClock() { return QDateTime::currentMSecsSinceEpoch() / 1000.0; }

struct StoredItem {
    std::vector<double> durations;
};

// The stored stretches of each job item, read after the application has ended.
std::vector<StoredItem> storedStretches(const E2eSession& session, const QStringList& jobItemIDs)
{
    // The result holds one entry for each identifier asked for, in that order, even when the
    // database does not open or the item is not found. The tests can therefore index it at once
    // and fail on the number of durations.
    std::vector<StoredItem> stored;
    db::OpenResult opened = session.openDatabase();
    for (const QString& id : jobItemIDs) {
        StoredItem item;
        if (opened.database)
            if (auto jobItem = opened.database->object<JobItem>(id))
                for (const auto& timing : jobItem->timingItems())
                    item.durations.push_back(timing->duration());
        stored.push_back(item);
    }
    return stored;
}

class EndToEndTray : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip comes before the check of the session, so a machine without the host reports a
        // skipped test and not a failed one.
        if (trayHost().isEmpty())
            GTEST_SKIP() << "the trayer package is not installed";
        ASSERT_TRUE(timer.isReady()) << qPrintable(timer.error());
    }

    // Starts the tray host, then the application on its job; icon is the item docked in the tray.
    void launchWithTray()
    {
        // The host must be up before the application looks for a tray. The assertions here leave
        // only this helper, which is why the tests call it through ASSERT_NO_FATAL_FAILURE.
        startTrayHost(session);
        ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());
        ASSERT_TRUE(waitUntil([&] { return (icon = trayIcon(session)).has_value(); }, kPatience))
            << qPrintable(E2eSession::describe(session.current()));
    }

    TimerSession timer;
    // Refers into timer, so timer has to be declared before it.
    E2eSession& session = timer.session();
    std::optional<ShownWindow> icon;
};

} // namespace

TEST_F(EndToEndTray, TheTrayIconOpensThePopoverWhoseButtonAndJobItemChoiceTime)
{
    QString secondID;
    // The second item has to be in the database before the application starts; it joins the first
    // one's section, so the pop-up offers both.
    ASSERT_TRUE(session.prepareDatabase([&](db::Database& db) {
        auto section = db.object<JobItem>(timer.jobItemID())->section();
        auto second = JobItem::create(*section, db, 1);
        second->setTitle(QStringLiteral("Design"));
        secondID = second->id();
    }));
    ASSERT_NO_FATAL_FAILURE(launchWithTray());
    QProcess& app = session.current();

    ASSERT_TRUE(click(session, icon->area.center()));
    std::optional<ShownWindow> shown;
    ASSERT_TRUE(waitUntil([&] { return (shown = popover(session)).has_value(); }, kPatience)) << "the popover maps";
    const bool painted = session.waitForContent(shown->id);
    const QString shot = saveShot(session, QStringLiteral("popover"));
    EXPECT_TRUE(painted) << qPrintable(shot);

    // Its button starts and stops the selected job item: stretches as long as the clicks apart.
    ASSERT_TRUE(click(session, timerButtonOf(shown->area)));
    // The clock is read once xdotool has returned, a little after the click itself; the tolerance
    // of a second below takes up the difference.
    const double started = wallClock();
    QThread::msleep(2000);
    saveShot(session, QStringLiteral("timing"));
    ASSERT_TRUE(click(session, timerButtonOf(shown->area)));
    const double stopped = wallClock();
    // Apart by more than the double-click interval.
    QThread::msleep(500);

    // Switching the job item while timing stores the stretch and times the chosen one.
    ASSERT_TRUE(click(session, timerButtonOf(shown->area)));
    const double restarted = wallClock();
    QThread::msleep(1000);
    // The windows known before the click are what newWindow() compares with to find the list that
    // opens.
    const QStringList known = visibleWindows(session, QStringLiteral(".*"));
    ASSERT_TRUE(click(session, jobItemPopUpOf(shown->area)));
    ASSERT_FALSE(newWindow(session, known, QStringLiteral(".*")).isEmpty()) << "the job items' list did not open";
    // The list opens on the current item, so one step down reaches the second.
    ASSERT_TRUE(keys(session, QStringLiteral("Down")));
    ASSERT_TRUE(keys(session, QStringLiteral("Return")));
    // One moment serves twice: it ends the first item's second stretch and begins the second
    // item's.
    const double switched = wallClock();
    QThread::msleep(1000);
    saveShot(session, QStringLiteral("switched"));
    ASSERT_TRUE(click(session, timerButtonOf(shown->area)));
    const double ended = wallClock();
    ASSERT_TRUE(keys(session, QStringLiteral("Escape")));
    ASSERT_TRUE(waitUntil([&] { return !popover(session); }, kPatience)) << "Escape closes the popover";
    ASSERT_TRUE(quit(session, app)) << qPrintable(E2eSession::describe(app));

    const std::vector<StoredItem> stored = storedStretches(session, {timer.jobItemID(), secondID});
    // About 2 seconds from the first pair of clicks and about 1 from the restart to the switch.
    ASSERT_EQ(stored[0].durations.size(), 2u) << "the button's stretch and the one before the switch";
    EXPECT_NEAR(stored[0].durations[0], stopped - started, 1.0);
    EXPECT_NEAR(stored[0].durations[1], switched - restarted, 1.0);
    ASSERT_EQ(stored[1].durations.size(), 1u) << "the stretch after the switch";
    EXPECT_NEAR(stored[1].durations[0], ended - switched, 1.0);
}

TEST_F(EndToEndTray, InTheDarkLookTheIconStandsOutOnTheTrayAndChangesWhileTiming)
{
    // Written into the application's own data folder before the launch, so that it starts with
    // this look.
    UserDefaults(session.dataFolder(), QString()).setInteger(QString(UserDefaultsKeys::appearancePreference), 2);
    ASSERT_NO_FATAL_FAILURE(launchWithTray());
    QProcess& app = session.current();
    QImage screen;
    QColor tray;
    QImage idle;
    // Left of the icon the tray shows its own colour; the icon is drawn once it differs.
    waitUntil(
        [&] {
            screen = session.grabScreen();
            tray = screen.pixelColor(icon->area.left() - 1, icon->area.center().y());
            idle = screen.copy(icon->area);
            return test::distinctShare(idle, tray) >= 0.2;
        },
        kPatience);
    // The wait's result is not looked at: after a timeout the last grab stays in the variables and
    // the expectations at the end judge it.
    keepScreenshot(screen, QStringLiteral("tray-idle.png"));

    ASSERT_TRUE(timer.pressSpace());
    QImage timing;
    waitUntil(
        [&] {
            screen = session.grabScreen();
            timing = screen.copy(icon->area);
            // A quarter of the icon has to change: 144 of the 576 pixels of a 24 by 24 icon.
            return test::differingPixels(idle, timing) >= idle.width() * idle.height() / 4;
        },
        kPatience);
    const QString shot = keepScreenshot(screen, QStringLiteral("tray-timing.png"));
    ASSERT_TRUE(timer.pressSpace());
    ASSERT_TRUE(quit(session, app)) << qPrintable(E2eSession::describe(app));

    // Judged after the quit, so that a wrong look does not keep the application from being closed
    // in order.
    EXPECT_GE(test::distinctShare(idle, tray), 0.2) << qPrintable(shot);
    EXPECT_GE(test::distinctShare(timing, tray), 0.2) << qPrintable(shot);
    EXPECT_GE(test::differingPixels(idle, timing), idle.width() * idle.height() / 4) << "timing looks like idling, " << qPrintable(shot);
}

TEST_F(EndToEndTray, WithoutATrayTheApplicationTimesAndATrayStartedLaterBringsTheItem)
{
    ASSERT_TRUE(timer.launchAndOpenJob()) << qPrintable(timer.error());
    QProcess& app = session.current();
    QByteArray errors;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The message may arrive in pieces, so the output is gathered and searched as a whole.
            errors += app.readAllStandardError();
            return errors.contains("No system tray");
        },
        kPatience))
        << errors.constData();
    EXPECT_FALSE(trayIcon(session));

    Date pressed, released;
    ASSERT_TRUE(timer.pressSpace(&pressed));
    QThread::msleep(1000);
    // The host comes up in the middle of a running stretch, so the docking happens while the job
    // item is timed.
    startTrayHost(session);
    EXPECT_TRUE(waitUntil([&] { return (icon = trayIcon(session)).has_value(); }, kPatience)) << "the item once the tray is up";
    saveShot(session, QStringLiteral("late-tray"));
    ASSERT_TRUE(timer.pressSpace(&released));
    ASSERT_TRUE(quit(session, app)) << qPrintable(E2eSession::describe(app));

    const TimerSession::Stored stored = timer.readStored();
    // One item whose length spans both key presses shows that the late docking neither cut the
    // stretch nor began another.
    ASSERT_EQ(stored.timingItemCount, 1);
    EXPECT_NEAR(stored.duration, released.secondsSince(pressed), 1.0);
}
