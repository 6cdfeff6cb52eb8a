#include "E2eSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/Profile.h"
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

struct Fixture {
    QString website, branding;
};

// A closed client "Acme" with the job "Website" (its first section holds the account's first
// item) and then "Branding", whose first section holds "Existing".
Fixture prepareJobs(const E2eSession& session, QString* error)
{
    Fixture ids;
    session.prepareDatabase(
        [&](db::Database& db) {
            auto account = Account::create(db);
            auto client = account->profiles().first()->clients().first();
            client->setName(QStringLiteral("Acme"));
            auto website = client->jobs().first();
            website->setTitle(QStringLiteral("Website"));
            auto branding = Job::create(*client, false, db, 1);
            branding->setTitle(QStringLiteral("Branding"));
            branding->firstSection(db)->jobItems().first()->setTitle(QStringLiteral("Existing"));
            ids = {website->id(), branding->id()};
        },
        E2eSession::buildNumber(), error);
    return ids;
}


// Positions in the window at its default size: a column through the outline, the add buttons.
constexpr int kOutlineX = 420;
constexpr int kAddButtonX = 290;
constexpr int kPullDownX = 319;
constexpr int kAddButtonsAboveBottom = 26;
constexpr int kItemRow = 36;
constexpr int kBandRow = 30;

// The top of the first section band (at least 20 rows of its grey) down the outline's column.
int sectionBandTop(const QImage& screen, int x)
{
    auto isBand = [&](int y) {
        const QColor c = screen.pixelColor(x, y);
        return qAbs(c.red() - 204) <= 3 && qAbs(c.green() - 204) <= 3 && qAbs(c.blue() - 204) <= 3;
    };
    for (int y = 60; y + 20 < screen.height(); ++y) {
        int run = 0;
        while (run < 20 && isBand(y + run))
            ++run;
        if (run == 20)
            return y;
        y += run;
    }
    return -1;
}

// Whether the item row starting at top shows text: an empty row, selected or not, is one colour.
bool rowShowsText(const QImage& screen, int column, int top)
{
    QSet<QRgb> colours;
    for (int y = top + 8; y < top + kItemRow - 8; ++y)
        for (int x = column - 100; x < column + 20; ++x)
            colours.insert(screen.pixel(x, y));
    return colours.size() > 4;
}

class UserActions {
public:
    UserActions(E2eSession& session, int outlineX) : m_session(session), m_outlineX(outlineX) {}

    // Each step waits until the screen shows its effect, so the next one finds the row, the
    // editor or the menu it needs.
    bool click(QPoint at, const QString& button = QStringLiteral("1"), const QString& heldKey = {},
               bool showsChange = true) const
    {
        QStringList commands{QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())};
        if (!heldKey.isEmpty())
            commands << QStringLiteral("keydown") << heldKey;
        commands << QStringLiteral("click") << button;
        if (!heldKey.isEmpty())
            commands << QStringLiteral("keyup") << heldKey;
        return m_session.input(commands, showsChange);
    }
    bool keys(const QStringList& names) const
    {
        for (const QString& name : names)
            if (!m_session.input({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name}))
                return false;
        return true;
    }
    // Types a title into the open editor and ends it with Return.
    bool typeTitle(const QString& title) const
    {
        return m_session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), title}) &&
               keys({QStringLiteral("Return")});
    }
    // Waits for the section band to show (elsewhere than other); its top, -1 when it does not.
    int waitForBand(int other = -1) const
    {
        int top = -1;
        waitUntil([&] { return (top = bandTop()) >= 0 && top != other; }, kPatience);
        return top;
    }
    int bandTop() const { return sectionBandTop(m_session.grabScreen(), m_outlineX); }

    // Waits until the item row starting at top shows text, or until it shows none.
    bool waitForRow(int top, bool showing) const
    {
        return waitUntil([&] { return rowShowsText(m_session.grabScreen(), m_outlineX, top) == showing; }, kPatience);
    }

private:
    E2eSession& m_session;
    int m_outlineX;
};

// The screen when a step failed, kept for a look; its path.
QString failureShot(const E2eSession& session)
{
    return keepScreenshot(session.grabScreen(), QStringLiteral("outline-edit-failed.png"));
}

// The section's item titles, trashed ones marked, as one line for readable failures.
std::string itemTitles(const JobItemSection& section)
{
    QStringList titles;
    for (const auto& item : section.jobItems())
        titles << item->title() + (item->isTrashed() ? QStringLiteral(" (trashed)") : QString());
    return titles.join(QStringLiteral(", ")).toStdString();
}

// Waits for the launched window, opens the client and selects "Website", the row below it.
// area: the window's; clientTop: the top of the client's row.
void openWebsite(E2eSession& session, QProcess& app, QRect* area, int* clientTop)
{
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    *area = windowArea(session, window);
    ASSERT_TRUE(waitUntil([&] { return (*clientTop = selectionTop(session, window, *area)) >= 0; }, kPatience))
        << "the client is not selected";
    UserActions user(session, area->left() + kOutlineX);
    // The client is selected already: the click gives the sidebar the keyboard.
    ASSERT_TRUE(user.click({area->left() + 120, *clientTop + 20}, QStringLiteral("1"), {}, false));
    ASSERT_TRUE(user.keys({QStringLiteral("Right"), QStringLiteral("Down")}));
}

} // namespace

TEST(EndToEnd, ItemsAddedDraggedCopiedDeletedAndUndoneInTheOutlineMoveToAnotherJobInDraggedOrder)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QString error;
    const Fixture ids = prepareJobs(session, &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);

    QProcess& app = session.launch();
    QRect area;
    int clientTop = -1;
    ASSERT_NO_FATAL_FAILURE(openWebsite(session, app, &area, &clientTop));
    const QString window = session.visibleWindow();
    const int x = area.left() + kOutlineX;
    UserActions outline(session, x);

    // The plus button adds a job item at the end of the last (and only) section; the pull-down's
    // first entry adds a section after it.
    const int buttonsY = area.bottom() - kAddButtonsAboveBottom;
    ASSERT_TRUE(outline.click({area.left() + kAddButtonX, buttonsY}));
    ASSERT_TRUE(outline.typeTitle(QStringLiteral("Drafting")));
    ASSERT_TRUE(outline.click({area.left() + kPullDownX, buttonsY}));
    ASSERT_TRUE(outline.keys({QStringLiteral("Down"), QStringLiteral("Return")}));
    ASSERT_TRUE(outline.typeTitle(QStringLiteral("Phase Two")));
    const int band = outline.waitForBand();
    ASSERT_GE(band, 0) << "no section band after adding the section, see " << qPrintable(failureShot(session));

    // "Drafting", the row above the band, dropped on the band's middle goes into the section.
    ASSERT_TRUE(dragPointer(session, {x, band - kItemRow / 2}, {x, band + kBandRow / 2}));
    // The band passes other places while the drop's changes are drawn.
    int movedBand = -1;
    ASSERT_TRUE(waitUntil([&] { return (movedBand = outline.bandTop()) == band - kItemRow; }, kPatience))
        << "the dragged item did not leave the first section, the band is at " << movedBand << " from " << band
        << ", see " << qPrintable(failureShot(session));
    const int drafting = movedBand + kBandRow;
    const int copyRow = drafting + kItemRow;

    // Ctrl-dragged from its top onto its own lower half, a copy lands right after it.
    ASSERT_TRUE(dragPointer(session, {x, drafting + 4}, {x, drafting + kItemRow - 4}, true,
                            QStringLiteral("ctrl")));
    ASSERT_TRUE(outline.waitForRow(copyRow, true))
        << "no copy was made, see " << qPrintable(failureShot(session));

    // The context menu's last entry deletes the copy; Ctrl+Z brings it back.
    ASSERT_TRUE(outline.click({x, copyRow + kItemRow / 2}, QStringLiteral("3")));
    ASSERT_TRUE(outline.keys({QStringLiteral("Up"), QStringLiteral("Return")}));
    EXPECT_TRUE(outline.waitForRow(copyRow, false)) << "the copy was not deleted, see " << qPrintable(failureShot(session));
    ASSERT_TRUE(outline.keys({QStringLiteral("ctrl+z")}));
    EXPECT_TRUE(outline.waitForRow(copyRow, true)) << "the undo did not restore it, see " << qPrintable(failureShot(session));

    // Both items selected and dropped on "Branding", two rows below the client in the sidebar.
    ASSERT_TRUE(outline.click({x, drafting + kItemRow / 2}));
    ASSERT_TRUE(outline.click({x, copyRow + kItemRow / 2}, QStringLiteral("1"), QStringLiteral("ctrl")));
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("outline-edit.png"));
    EXPECT_TRUE(session.windowShowsContent(window)) << "the window is blank, see " << qPrintable(shot);
    ASSERT_TRUE(session.actAndSettle(
        [&] { return dragPointer(session, {x, copyRow + kItemRow / 2}, {area.left() + 120, clientTop + 41 + 28 + 14}); }))
        << "the drop showed no change, see " << qPrintable(failureShot(session));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    db::Database& db = *opened.database;
    auto website = db.object<Job>(ids.website);
    auto branding = db.object<Job>(ids.branding);
    ASSERT_TRUE(website && branding);
    const auto sections = website->sections();
    ASSERT_EQ(sections.count(), 2);
    EXPECT_EQ(itemTitles(*sections.at(0)), "New Job Item");
    EXPECT_EQ(sections.at(1)->title().toStdString(), "Phase Two");
    EXPECT_EQ(itemTitles(*sections.at(1)), "") << "both items left for the other job";
    ASSERT_GE(branding->sections().count(), 1);
    EXPECT_EQ(itemTitles(*branding->sections().at(0)), "Drafting, Drafting Copy, Existing");
}

// Quit reaches an open editor before anything ended it: the outline's title editor, then the
// sidebar's rename of a new client, each typed without Return and quit with Ctrl+Q.
TEST(EndToEnd, QuitKeepsWhatTheOpenEditorsHold)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    QString error;
    const Fixture ids = prepareJobs(session, &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);

    QProcess& app = session.launch();
    QRect area;
    int clientTop = -1;
    ASSERT_NO_FATAL_FAILURE(openWebsite(session, app, &area, &clientTop));
    UserActions user(session, area.left() + kOutlineX);
    ASSERT_TRUE(user.click({area.left() + kAddButtonX, area.bottom() - kAddButtonsAboveBottom}));
    ASSERT_TRUE(session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Unfinished")}));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app));

    QProcess& second = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(second));
    const QString again = session.visibleWindow();
    ASSERT_TRUE(session.actAndSettle([&] { return session.pressKeys(again, QStringLiteral("ctrl+shift+n")); }));
    const int newClientTop = selectionTop(session, again, windowArea(session, again));
    ASSERT_GE(newClientTop, 0);
    // A double click on the name opens its rename.
    ASSERT_TRUE(session.input({QStringLiteral("mousemove"), QString::number(area.left() + 120),
                               QString::number(newClientTop + 20), QStringLiteral("click"), QStringLiteral("--repeat"),
                               QStringLiteral("2"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}));
    ASSERT_TRUE(session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Unsaved Client")}));
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("quit-with-open-rename.png"));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(second)) << ", see " << qPrintable(shot);

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto website = opened.database->object<Job>(ids.website);
    ASSERT_TRUE(website);
    EXPECT_EQ(itemTitles(*website->sections().at(0)), "New Job Item, Unfinished");
    QStringList clients;
    for (const auto& client : website->client()->profile()->clients())
        clients << client->name();
    EXPECT_TRUE(clients.contains(QStringLiteral("Unsaved Client"))) << qPrintable(clients.join(u','));
}
