/*
 * Works the main window with real pointer and key events: the account menu, the window's frame,
 * the keyboard focus and the editing of a job's title. Each test launches into its own session,
 * finds its targets from window positions and drawn content, and waits for a visible result before
 * the next step. Where the outcome is stored, the application is quit first and the database or
 * the defaults are read afterwards. The frame test launches twice in one session, so the second
 * run finds what the first one saved.
 */
#include "E2eSession.h"
#include "app/AccountThumbnailButton.h"
#include "app/AppKeys.h"
#include "app/MainWindowToolbarView.h"
#include "model/Account.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

// Runs one xdotool command and reports whether it succeeded, not whether the application reacted.
// Callers wait for the reaction themselves. Keys go through here too, as with Escape and Ctrl+W
// below.
bool mouse(const E2eSession& session, const QStringList& arguments)
{
    bool ok = false;
    session.xdotool(arguments, &ok);
    return ok;
}

// Clicks that many times apart by more than the double-click interval, so that a click that follows
// is not taken for the second of a pair.
constexpr unsigned long kPastDoubleClick = 600;

TEST(EndToEndMainWindow, PressDragReleaseOnCreateNewProfileStoresItAsCurrent)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));
    const QString window = session.visibleWindow();
    EXPECT_TRUE(session.waitForContent(window)) << "the window is blank";
    // The button is located on the screen, and a null point means it was not found in time.
    const QPoint button = waitForAccountButton(session, window);
    ASSERT_FALSE(button.isNull()) << "no account button in the strip";

    ASSERT_TRUE(mouse(session, {QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())}));
    // The press is sent without its release, so the button stays down while the menu opens and the
    // pointer travels to the row.
    ASSERT_TRUE(mouse(session, {QStringLiteral("mousedown"), QStringLiteral("1")}));
    QString menu;
    // The condition stores the menu's window id as it tests it, so menu is set once the wait
    // succeeds.
    ASSERT_TRUE(waitUntil([&] { return !(menu = accountMenuWindow(session)).isEmpty(); }, kPatience)) << "no menu";
    // The panel's place is read after it has stopped moving, since the row's position is worked
    // out from its bottom edge.
    ASSERT_TRUE(session.waitForStillScreen());
    const QRect panel = windowArea(session, menu);
    // The last row, "Create New Profile", ends the menu, above the panel's bottom margin.
    const QPoint create(panel.center().x(), panel.bottom() - 6 - 21);
    // Stops 40 pixels above the target first, so that the next move enters the row and changes its
    // look. With the panel's bottom at 300, the target is at 273 and this stop at 233.
    ASSERT_TRUE(mouse(session, {QStringLiteral("mousemove"), QString::number(create.x()), QString::number(create.y() - 40)}));
    // The row under the held press lights up.
    ASSERT_TRUE(session.input({QStringLiteral("mousemove"), QString::number(create.x()), QString::number(create.y())}))
        << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("menu-no-highlight.png")));
    // Letting go over the row is what chooses it. The menu must close and the profile must be in
    // the database after quitting.
    ASSERT_TRUE(mouse(session, {QStringLiteral("mouseup"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return accountMenuWindow(session).isEmpty(); }, kPatience)) << "the menu stays";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto accounts = opened.database->allObjects(Account::schema());
    ASSERT_EQ(accounts.size(), 1u);
    auto account = std::static_pointer_cast<Account>(accounts.front());
    ASSERT_EQ(account->profiles().count(), 2);
    auto created = account->profiles().last();
    EXPECT_EQ(created->name(), QString(AppKeys::newProfileName));
    UserDefaults defaults(session.dataFolder(), QString());
    // The new profile has to be the selected one as well, under a key made from the account's id.
    EXPECT_EQ(defaults.stringForKey(account->id() + QStringLiteral("-selectedProfile")), created->id());
}

TEST(EndToEndMainWindow, AQuickClickLeavesTheMenuOpenAndEscapeClosesIt)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    session.launch();
    ASSERT_TRUE(session.waitForWindow());
    const QString window = session.visibleWindow();
    const QPoint button = waitForAccountButton(session, window);
    ASSERT_FALSE(button.isNull());
    ASSERT_TRUE(mouse(session, {QStringLiteral("mousemove"), QString::number(button.x()), QString::number(button.y())}));
    // Press and release come in one command with no move between them, unlike the drag in the test
    // before.
    ASSERT_TRUE(mouse(session, {QStringLiteral("click"), QStringLiteral("1")}));
    QString menu;
    ASSERT_TRUE(waitUntil([&] { return !(menu = accountMenuWindow(session)).isEmpty(); }, kPatience))
        << "no menu, " << qPrintable(keepScreenshot(session.grabScreen(), QStringLiteral("quick-click-no-menu.png")));
    // A row lit under the pointer: the application has taken the release, which came before.
    const QRect panel = windowArea(session, menu);
    // The pointer moves with no button held, onto the same last row that the drag test releases
    // on. Hovering must light it without choosing it.
    EXPECT_TRUE(session.input({QStringLiteral("mousemove"), QString::number(panel.center().x()),
                               QString::number(panel.bottom() - 6 - 21)}))
        << "no row lit under the pointer";
    // Longer than a closing fade.
    QThread::msleep(700);
    // Checked after a pause longer than the fade, as a menu already on its way out would still be
    // visible right after the click.
    EXPECT_FALSE(accountMenuWindow(session).isEmpty()) << "a click closed the menu";
    ASSERT_TRUE(mouse(session, {QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return accountMenuWindow(session).isEmpty(); }, kPatience)) << "Escape left the menu";
    EXPECT_TRUE(session.quitWithKey());
}

TEST(EndToEndMainWindow, TheFrameComesBackAtTheNextLaunch)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    session.launch();
    ASSERT_TRUE(session.waitForWindow());
    const QString window = session.visibleWindow();
    // With --sync, xdotool waits for the change to take effect before it returns. Size and
    // position are both set, since the whole frame is compared after the relaunch.
    session.xdotool({QStringLiteral("windowsize"), QStringLiteral("--sync"), window, QStringLiteral("900"), QStringLiteral("620")});
    session.xdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"), window, QStringLiteral("130"), QStringLiteral("70")});
    QRect moved;
    EXPECT_TRUE(waitUntil([&] { return (moved = windowArea(session, window)).size() == QSize(900, 620); }, kPatience));
    // Drawn at its new size: the application has taken the new frame.
    ASSERT_TRUE(session.waitForStillScreen());
    // Measured again after the redraw, so the position compared later is the final one and not one
    // seen while the window was still being placed.
    moved = windowArea(session, window);
    ASSERT_EQ(moved.size(), QSize(900, 620));
    ASSERT_TRUE(session.quitWithKey());

    session.launch();
    ASSERT_TRUE(session.waitForWindow());
    // Compares position and size together, so a window that comes back in another place fails too.
    EXPECT_EQ(windowArea(session, session.visibleWindow()), moved);
    EXPECT_TRUE(session.quitWithKey());
}

TEST(EndToEndMainWindow, WithoutAWindowManagerClosedWindowsGiveTheKeyboardBack)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));
    const QString window = session.visibleWindow();
    const QRect main = windowArea(session, window);
    const QString settingsTitle = QStringLiteral("General");
    // Keys typed with no window chosen go where the keyboard is.
    auto type = [&](const char* keys) { return mouse(session, {QStringLiteral("key"), QString::fromLatin1(keys)}); };

    // Sent to the main window by id. The later keys go through type, which names no window and so
    // shows who holds the keyboard.
    ASSERT_TRUE(session.pressKeys(window, QStringLiteral("ctrl+comma")));
    ASSERT_TRUE(session.waitForWindow(kPatience, settingsTitle)) << "Ctrl+, opens the settings";
    const QRect settings = windowArea(session, session.visibleWindow(settingsTitle));
    // The settings window has to lie wholly within a screen of 1280 by 800.
    EXPECT_TRUE(QRect(0, 0, 1280, 800).contains(settings)) << settings.x() << "," << settings.y();
    EXPECT_NE(settings.topLeft(), main.topLeft()) << "left where nothing placed it";
    // This reaches the settings just when they have the keyboard. If the main window still held
    // it, the settings would stay open and the wait after this would run out.
    ASSERT_TRUE(type("ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(settingsTitle).isEmpty(); }, kPatience));
    // The settings can open again now only if the main window received the keyboard when they
    // closed.
    ASSERT_TRUE(type("ctrl+comma"));
    EXPECT_TRUE(session.waitForWindow(kPatience, settingsTitle)) << "the main window did not get the keyboard back";
    ASSERT_TRUE(type("ctrl+w"));
    ASSERT_TRUE(waitUntil([&] { return session.visibleWindow(settingsTitle).isEmpty(); }, kPatience));

    // The Reports button's alert, answered with Return.
    const QPoint reports(main.right() - 12 - 2 * AccountThumbnailButton::side - 60, main.top() + MainWindowToolbarView::stripHeight / 2 + 18);
    // Taken before the click, because the alert is recognised as a window that is not in this
    // list. The pattern admits every title, so the alert's own title does not matter.
    const QStringList known = visibleWindows(session, QStringLiteral(".*"));
    ASSERT_TRUE(mouse(session, {QStringLiteral("mousemove"), QString::number(reports.x()), QString::number(reports.y()),
                                QStringLiteral("click"), QStringLiteral("1")}));
    const QString alert = newWindow(session, known, QStringLiteral(".*"));
    ASSERT_TRUE(session.waitForStillScreen());
    // Kept before the checks so that each of the later failure messages can name the picture.
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("reports-alert.png"));
    ASSERT_FALSE(alert.isEmpty()) << "no alert, " << qPrintable(shot);
    ASSERT_TRUE(type("Return"));
    ASSERT_TRUE(waitUntil([&] { return !visibleWindows(session, QStringLiteral(".*")).contains(alert); }, kPatience))
        << "Return left the alert, " << qPrintable(shot);
    // The same proof as after closing the settings: the shortcut works just if the alert gave the
    // keyboard back to the main window.
    ASSERT_TRUE(type("ctrl+comma"));
    EXPECT_TRUE(session.waitForWindow(kPatience, settingsTitle)) << "the alert kept the keyboard, " << qPrintable(shot);
    EXPECT_TRUE(session.quitWithKey());
}

TEST(EndToEndMainWindow, AJobRenamedToAVeryLongNameLeavesTheWindowOnTheScreen)
{
    // A screen of 1440 by 900, whose last column is 1439, the limit used for the window's right
    // edge below.
    E2eSession session(QSize(1440, 900));
    REQUIRE_SESSION(session);
    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));
    const QString window = session.visibleWindow();
    const QRect before = windowArea(session, window);
    int clientTop = -1;
    // The row's top is negative until a selection is drawn. The job's row is then clicked 52
    // pixels below that top.
    ASSERT_TRUE(waitUntil([&] { return (clientTop = selectionTop(session, window, before)) >= 0; }, kPatience))
        << "the first client is not selected";

    // The first launch's job sits in the row under its client; a double click edits its title.
    const QPoint job(before.left() + 120, clientTop + 52);
    ASSERT_TRUE(session.clickAt(job)) << "the job's row is not selected";
    // This pause separates the selecting click from the double click, whose own two clicks are 80
    // milliseconds apart. Without it the first click could pair with the next.
    QThread::msleep(kPastDoubleClick);
    ASSERT_TRUE(session.input({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                               QStringLiteral("80"), QStringLiteral("1")}))
        << "no title editor";
    QString title;
    // The phrase has 41 characters, so eight rounds give 328, which are then cut to 300.
    while (title.size() < 300)
        title += QStringLiteral("Website redesign for the spring campaign ");
    title.truncate(300);
    // Trimming guards against a cut that falls on a space. Here it falls inside a word, so the
    // title ends up with 301 characters. The X marks the end, so a title that lost its tail would
    // not match.
    title = title.trimmed() + u'X';
    ASSERT_TRUE(session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("2"), title}));
    // The editor closes and the row shows the title.
    ASSERT_TRUE(session.input({QStringLiteral("key"), QStringLiteral("Return")}));

    const QRect after = windowArea(session, window);
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("long-job-name.png"));
    // The window must neither grow to fit the title nor move off the screen. These checks do not
    // stop the test, so the stored title is examined as well.
    EXPECT_EQ(after.size(), before.size()) << qPrintable(shot);
    EXPECT_GE(after.left(), 0) << qPrintable(shot);
    EXPECT_LE(after.right(), 1439) << qPrintable(shot);
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    QStringList titles;
    // Every stored job is read and the title must match exactly, so a shortened one is not
    // accepted. On failure the message shows the titles that were found.
    for (const auto& object : opened.database->allObjects(Job::schema()))
        titles << std::static_pointer_cast<Job>(object)->title();
    EXPECT_TRUE(titles.contains(title)) << "the stored title is whole: " << qPrintable(titles.join(u'|'));
}

} // namespace
