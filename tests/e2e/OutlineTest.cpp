/*
 * Drives the application through its outline on screen, then checks what it stored. The test fills
 * a database before the first launch, finds a section band by its colour in a screenshot and
 * places its clicks and pixel samples in the outline relative to that band. After each quit it
 * reads the database and the user defaults, so the picture and the stored state are checked
 * separately. The ids saved while filling the database tie the two together.
 */
#include "E2eSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Profile.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include <QDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

// A macro and not a function, because ASSERT_TRUE returns from the function it stands in; inside a
// helper it would leave only the helper and the test would run on.
#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

struct Fixture {
    QString jobID, secondSectionID, planningID;
};

// A client "Acme" with a job "Website": its first section holds the account's first item,
// "Planning" and "Meeting"; a second section "Design" holds "Sketches" and "Mockups".
Fixture prepareAccount(const E2eSession& session, QString* error)
{
    Fixture fixture;
    session.prepareDatabase(
        [&](db::Database& db) {
            auto account = Account::create(db);
            auto client = account->profiles().first()->clients().first();
            client->setName(QStringLiteral("Acme"));
            auto job = client->jobs().first();
            job->setTitle(QStringLiteral("Website"));
            fixture.jobID = job->id();
            // Appends to the section, as the current item count is the new item's position.
            // Stretches start 7200 seconds apart and last 1800, so two of them leave a gap of 5400
            // seconds and never overlap.
            auto addItem = [&](JobItemSection& section, const QString& title, int stretches) {
                auto item = JobItem::create(section, db, section.jobItems().count());
                item->setTitle(title);
                for (int i = 0; i < stretches; ++i) {
                    auto timing = JobTimingItem::create(*item, item->timingItems().count(), db);
                    timing->setStartDate(Date(1'765'000'000.0 + 7200.0 * i));
                    timing->setDuration(1800.0);
                }
                return item;
            };
            auto first = job->firstSection(db);
            fixture.planningID = addItem(*first, QStringLiteral("Planning"), 2)->id();
            addItem(*first, QStringLiteral("Meeting"), 1);
            // Position 1 puts this section after the first, so its band comes below the three
            // items that rowY counts back over.
            auto second = JobItemSection::create(*job, db, 1);
            second->setTitle(QStringLiteral("Design"));
            fixture.secondSectionID = second->id();
            addItem(*second, QStringLiteral("Sketches"), 2);
            addItem(*second, QStringLiteral("Mockups"), 1);
        },
        E2eSession::buildNumber(), error);
    return fixture;
}

// Where the outline's rows are on screen, found from the section band of "Design".
struct OutlineGeometry {
    // -1 stands for not found. The bottom is exclusive, the first row below the band, so a band
    // from 300 to 329 has the top 300 and the bottom 330.
    int left = -1;
    int bandTop = -1;
    int bandBottom = -1;
    // Counts rows of 36 pixels upwards from the band and aims at a row's middle. The 3 is the
    // number of items prepareAccount leaves in the first section, so it has to change with them.
    // With the band at 300, item 1 gives 300 - 72 + 18 = 246.
    int rowY(int itemOfFirstSection) const { return bandTop - 36 * (3 - itemOfFirstSection) + 18; }
};

// Accepts 201 to 207 in each channel, a grey with a little room for rendering differences.
bool isBand(const QColor& c) { return qAbs(c.red() - 204) <= 3 && qAbs(c.green() - 204) <= 3 && qAbs(c.blue() - 204) <= 3; }

OutlineGeometry findOutline(const QImage& screen)
{
    // The first run of band colour at least 20 rows tall, down a column inside the outline.
    OutlineGeometry geometry;
    const int x = 420;
    int runStart = -1;
    for (int y = 60; y < screen.height(); ++y) {
        if (isBand(screen.pixelColor(x, y))) {
            if (runStart < 0)
                runStart = y;
            continue;
        }
        // Checked only when a run ends, so a run that reaches the bottom of the screen is not
        // reported. Shorter runs of the same grey are dropped and the search goes on below them.
        if (runStart >= 0 && y - runStart >= 20) {
            geometry.bandTop = runStart;
            geometry.bandBottom = y;
            break;
        }
        runStart = -1;
    }
    if (geometry.bandTop < 0)
        return geometry;
    // Walks left from the column that found the band, two rows below its top, and keeps the last x
    // that still has the band's colour.
    for (int left = x; left > 0 && isBand(screen.pixelColor(left, geometry.bandTop + 2)); --left)
        geometry.left = left;
    return geometry;
}

// Counts pixels darker than grey level 110, which takes in dark text but not the band's 204.
// QRect's bottom and right are inclusive, hence the <= in both loops.
int darkPixels(const QImage& screen, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(screen.pixel(x, y)) < 110;
    return count;
}

// Clicks apart by more than the double-click interval, so that a click that follows is not taken
// for the second of a pair.
constexpr unsigned long kPastDoubleClick = 700;

bool click(const E2eSession& session, int x, int y)
{
    return session.clickAt({x, y});
}

// The client's row at the window's first frame, then its job by the keys, whether the client was
// open or not; the job's outline once it shows.
OutlineGeometry selectJobInSidebar(const E2eSession& session, QImage* screen)
{
    bool clicked = false;
    session.xdotool({"mousemove", "120", "95", "click", "1"}, &clicked);
    for (const char* name : {"Right", "Down"})
        session.xdotool({"key", "--clearmodifiers", name});
    OutlineGeometry outline;
    // Without a successful click there is no waiting: the geometry stays at -1 and the screen is
    // left untouched. A timeout returns the last attempt, so callers must check for -1 themselves.
    if (!clicked || !waitUntil([&] {
            *screen = session.grabScreen();
            outline = findOutline(*screen);
            return outline.bandTop >= 0 && outline.left >= 0;
        }, kPatience))
        return outline;
    // The outline may still be moving when it is first found. Measuring again on a settled screen
    // makes the returned geometry and the picture belong together.
    session.waitForStillScreen();
    *screen = session.grabScreen();
    return findOutline(*screen);
}

} // namespace

TEST(EndToEnd, TheOutlineKeepsCollapsedSelectedRenamedAndUntickedItemsAcrossARelaunch)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    QString error;
    const Fixture fixture = prepareAccount(session, &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);

    QProcess& first = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(first));
    const QString window = session.visibleWindow();
    ASSERT_TRUE(session.waitForStillScreen());
    QImage screen;
    OutlineGeometry outline = selectJobInSidebar(session, &screen);
    const QString shot = QDir::tempPath() + QStringLiteral("/tessary-outline-e2e.png");
    // The picture has to be saved before the assertions, since a failing one ends the test at
    // once.
    if (outline.bandTop < 0 || outline.left < 0)
        screen.save(shot);
    ASSERT_GE(outline.bandTop, 0) << "no section band on screen, see " << qPrintable(shot);
    ASSERT_GE(outline.left, 0) << qPrintable(shot);
    // Starts just below the band and covers the first 36-pixel row and most of the second, where
    // "Sketches" and "Mockups" show until the section is collapsed.
    const QRect belowBand(outline.left + 50, outline.bandBottom + 4, 200, 60);
    EXPECT_GT(darkPixels(screen, belowBand), 20) << "the second section shows its items";

    // Collapse the second section, select "Planning", rename it by a double click, untick it.
    ASSERT_TRUE(click(session, outline.left + 12, outline.bandTop + 15)) << "the section did not collapse";
    // Collapsing changes only what lies below the band, so the geometry measured before still
    // holds for this row.
    const int planning = outline.rowY(1);
    ASSERT_TRUE(click(session, outline.left + 90, planning)) << "Planning is not selected";
    QThread::msleep(kPastDoubleClick);
    // No position is given: the double click lands where the pointer already rests, on "Planning".
    ASSERT_TRUE(session.input({"click", "--repeat", "2", "--delay", "80", "1"})) << "no title editor";
    // Selects the whole title so that the typed one replaces it. No visible change is asked for
    // here, as the text may be selected already.
    ASSERT_TRUE(session.input({"key", "--clearmodifiers", "ctrl+a"}, false));
    ASSERT_TRUE(session.input({"type", "--delay", "20", "Kickoff"}));
    ASSERT_TRUE(session.input({"key", "Return"})) << "the editor stays";
    ASSERT_TRUE(click(session, outline.left + 32, planning)) << "the box did not change";

    screen = session.grabScreen();
    EXPECT_LT(darkPixels(screen, belowBand), 5) << "the collapsed section hides its items";
    // Two stripe colours continue below the rows.
    const QColor firstStripe = screen.pixelColor(outline.left + 300, outline.bandBottom + 18);
    // One row of 36 pixels further down, so the two samples fall on neighbouring stripes.
    const QColor secondStripe = screen.pixelColor(outline.left + 300, outline.bandBottom + 18 + 36);
    EXPECT_NE(firstStripe, secondStripe);
    EXPECT_TRUE(session.windowShowsContent(window));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(first));

    // Runs only after the application has quit. A failing ASSERT in here leaves just the lambda,
    // not the test.
    auto checkStored = [&] {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto planningItem = opened.database->object<JobItem>(fixture.planningID);
        ASSERT_TRUE(planningItem);
        EXPECT_EQ(planningItem->title(), QStringLiteral("Kickoff"));
        EXPECT_FALSE(planningItem->included());
        UserDefaults defaults(session.dataFolder(), QString());
        // The keys start with the job's id, so each job has its own state. The whole list is
        // compared, so another collapsed section would fail too.
        EXPECT_EQ(defaults.stringArrayForKey(fixture.jobID + UserDefaultsKeys::collapsedSectionsSuffix),
                  QStringList{fixture.secondSectionID});
        EXPECT_EQ(defaults.stringForKey(fixture.jobID + UserDefaultsKeys::selectedJobListIDSuffix), fixture.planningID);
    };
    checkStored();

    // Relaunched, the job comes back collapsed and selected.
    QProcess& second = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(second));
    ASSERT_TRUE(session.waitForStillScreen());
    outline = selectJobInSidebar(session, &screen);
    ASSERT_GE(outline.bandTop, 0) << qPrintable(keepScreenshot(screen, QStringLiteral("outline-relaunched.png")));
    EXPECT_LT(darkPixels(screen, QRect(outline.left + 50, outline.bandBottom + 4, 200, 60)), 5) << "still collapsed";
    // Sampled 300 pixels in from the band's left edge, to read the row's background and not its
    // title.
    const QColor planningRow = screen.pixelColor(outline.left + 300, outline.rowY(1));
    // An odd row would be its stripe colour; the selection paints over it.
    EXPECT_NE(planningRow, QColor(0xf3, 0xf4, 0xf6)) << "the stored item is selected";
    EXPECT_NE(planningRow, QColor(Qt::white));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(second));
    // Loading the state and quitting again must not have altered it.
    checkStored();
}
