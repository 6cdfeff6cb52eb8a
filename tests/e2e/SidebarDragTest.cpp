#include "E2eSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

struct Fixture {
    QString profile, acme, bolt, drafts, logo, poster;
};

// Two closed clients: "Acme" holds the folder "Drafts" (with "Inner") and then the job "Logo";
// "Bolt" holds "Poster".
Fixture prepareSidebar(const E2eSession& session, QString* error)
{
    Fixture ids;
    session.prepareDatabase(
        [&](db::Database& db) {
            auto account = Account::create(db);
            auto profile = account->profiles().first();
            auto acme = profile->clients().first();
            acme->setName(QStringLiteral("Acme"));
            auto logo = acme->jobs().first();
            logo->setTitle(QStringLiteral("Logo"));
            auto drafts = Job::createFolder(*acme, false, db, 0);
            drafts->setTitle(QStringLiteral("Drafts"));
            Job::create(*drafts, db, 0)->setTitle(QStringLiteral("Inner"));
            auto bolt = Client::create(profile, db, 1, true);
            bolt->setName(QStringLiteral("Bolt"));
            auto poster = bolt->jobs().first();
            poster->setTitle(QStringLiteral("Poster"));
            ids = {profile->id(), acme->id(), bolt->id(), drafts->id(), logo->id(), poster->id()};
        },
        E2eSession::buildNumber(), error);
    return ids;
}

// Row tops below the first client's top, with Acme open: its folder, its job, then Bolt.
constexpr int kDraftsRow = 41;
constexpr int kLogoRow = 69;
constexpr int kBoltRowWithAcmeOpen = 97;
constexpr int kRowX = 120;

// Titles as one line, for readable failures.
std::string jobTitles(const db::List<Job>& jobs)
{
    QStringList titles;
    for (const auto& job : jobs)
        titles << job->title();
    return titles.join(QStringLiteral(", ")).toStdString();
}

// The application launched on the fixture, with its first client's row found on screen.
class SidebarSession {
public:
    SidebarSession()
    {
        if (!session.isReady()) {
            problem = session.error();
            return;
        }
        ids = prepareSidebar(session, &problem);
        if (!problem.isEmpty())
            return;
        QProcess& app = session.launch();
        if (!session.waitForWindow()) {
            problem = E2eSession::describe(app);
            return;
        }
        window = session.visibleWindow();
        area = windowArea(session, window);
        if (!waitUntil([&] { return (top = selectionTop(session, window, area)) >= 0; }, kPatience))
            problem = QStringLiteral("the first client is not selected");
    }

    QPoint row(int offset, int height) const { return {area.left() + kRowX, top + offset + height / 2}; }
    // Selects Acme and opens it by the key, as a user would; true once its rows show.
    bool openAcme()
    {
        // Acme is selected already: the click gives the sidebar the keyboard.
        return session.input({QStringLiteral("mousemove"), QString::number(area.left() + kRowX), QString::number(top + 20),
                              QStringLiteral("click"), QStringLiteral("1")},
                             false)
               && session.input({QStringLiteral("key"), QStringLiteral("Right")});
    }
    // Quits by the key after the last step has settled and opens what the application stored;
    // no database, and the reason, when either fails.
    db::OpenResult quitAndOpenDatabase()
    {
        session.waitForStillScreen();
        if (!session.quitWithKey())
            return {nullptr, QStringLiteral("no clean quit: ") + E2eSession::describe(session.current())};
        return session.openDatabase();
    }

    E2eSession session;
    Fixture ids;
    QString problem;
    QString window;
    QRect area;
    int top = -1;
};

#define REQUIRE_SIDEBAR(sidebar) ASSERT_TRUE((sidebar).problem.isEmpty()) << qPrintable((sidebar).problem)

} // namespace

TEST(EndToEnd, AJobDraggedOntoAnotherClientsRowBelongsToThatClient)
{
    SidebarSession sidebar;
    REQUIRE_SIDEBAR(sidebar);
    ASSERT_TRUE(sidebar.openAcme()) << "Acme did not open";
    // The middle of a client row is the row itself; its edges are the gaps around it.
    ASSERT_TRUE(dragPointer(sidebar.session, sidebar.row(kLogoRow, 28), sidebar.row(kBoltRowWithAcmeOpen, 41)));
    db::OpenResult opened = sidebar.quitAndOpenDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto logo = opened.database->object<Job>(sidebar.ids.logo);
    ASSERT_TRUE(logo);
    ASSERT_TRUE(logo->client());
    EXPECT_EQ(logo->client()->id().toStdString(), sidebar.ids.bolt.toStdString());
    EXPECT_EQ(jobTitles(opened.database->object<Client>(sidebar.ids.bolt)->jobs()), "Logo, Poster");
    EXPECT_EQ(jobTitles(opened.database->object<Client>(sidebar.ids.acme)->jobs()), "Drafts");
}

TEST(EndToEnd, AClientDraggedAboveTheFirstClientIsStoredFirst)
{
    SidebarSession sidebar;
    REQUIRE_SIDEBAR(sidebar);
    // Both clients closed: Bolt's row follows Acme's; the top quarter of Acme's row is the gap above it.
    ASSERT_TRUE(dragPointer(sidebar.session, sidebar.row(41, 41), sidebar.row(0, 12)));
    db::OpenResult opened = sidebar.quitAndOpenDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto profile = opened.database->object<Profile>(sidebar.ids.profile);
    ASSERT_TRUE(profile);
    QStringList order;
    for (const auto& client : profile->clients())
        order << client->name();
    EXPECT_EQ(order.join(QStringLiteral(", ")).toStdString(), "Bolt, Acme");
}

TEST(EndToEnd, AJobHeldOverAClosedFolderOpensItAndDropsIntoIt)
{
    SidebarSession sidebar;
    REQUIRE_SIDEBAR(sidebar);
    ASSERT_TRUE(sidebar.openAcme()) << "Acme did not open";
    // The rows below the folder, left of where the drag image follows the pointer.
    const QRect below(sidebar.area.left() + 10, sidebar.top + kLogoRow, 100, 56);
    const QImage closed = sidebar.session.grabScreen().copy(below);
    const QPoint folder(sidebar.area.left() + 200, sidebar.top + kDraftsRow + 14);
    ASSERT_TRUE(dragPointer(sidebar.session, sidebar.row(kLogoRow, 28), folder, false));
    // Held still past the springing delay, the folder opens and its job pushes the rows down.
    QImage shot;
    const bool opened = waitUntil(
        [&] {
            shot = sidebar.session.grabScreen();
            return shot.copy(below) != closed;
        },
        kPatience);
    keepScreenshot(shot, QStringLiteral("sidebar-spring-loaded.png"));
    ASSERT_TRUE(releasePointer(sidebar.session));
    EXPECT_TRUE(opened) << "the folder did not open under the held drag";

    db::OpenResult stored = sidebar.quitAndOpenDatabase();
    ASSERT_TRUE(stored.database) << qPrintable(stored.error);
    auto logo = stored.database->object<Job>(sidebar.ids.logo);
    ASSERT_TRUE(logo);
    ASSERT_TRUE(logo->parentJobFolder());
    EXPECT_EQ(logo->parentJobFolder()->id().toStdString(), sidebar.ids.drafts.toStdString());
    EXPECT_EQ(jobTitles(stored.database->object<Job>(sidebar.ids.drafts)->subJobs()), "Logo, Inner");
}

TEST(EndToEnd, AJobRenamedInPlaceWithReturnKeepsItsNewTitle)
{
    SidebarSession sidebar;
    REQUIRE_SIDEBAR(sidebar);
    ASSERT_TRUE(sidebar.openAcme()) << "Acme did not open";
    const QPoint logo = sidebar.row(kLogoRow, 28);
    ASSERT_TRUE(sidebar.session.input({QStringLiteral("mousemove"), QString::number(logo.x()), QString::number(logo.y()),
                                       QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                                       QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")}))
        << "no title editor";
    ASSERT_TRUE(sidebar.session.input({QStringLiteral("key"), QStringLiteral("ctrl+a")}, false));
    ASSERT_TRUE(sidebar.session.input({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("Logo Refresh")}));
    ASSERT_TRUE(sidebar.session.input({QStringLiteral("key"), QStringLiteral("Return")}, false));
    db::OpenResult opened = sidebar.quitAndOpenDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto job = opened.database->object<Job>(sidebar.ids.logo);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->title().toStdString(), "Logo Refresh");
    EXPECT_EQ(job->lowercaseTitle().toStdString(), "logo refresh");
}
