#include "E2eSession.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/Profile.h"
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const uint64_t buildNumber = QStringLiteral(TESSARY_E2E_BUILD_NUMBER).toULongLong();

struct Fixture {
    QString job, item;
};

// One client with one job that holds one job item; inside the preparing write.
Fixture writeFixture(db::Database& database)
{
    auto account = std::make_shared<Account>();
    database.add(account);
    auto profile = std::make_shared<Profile>();
    database.add(profile);
    profile->setAccount(account);
    account->profiles().append(profile);
    auto client = std::make_shared<Client>();
    database.add(client);
    client->setName(QStringLiteral("Acme"));
    client->setProfile(profile);
    profile->clients().append(client);
    auto job = std::make_shared<Job>();
    database.add(job);
    job->setClient(client);
    job->setTitle(QStringLiteral("Acme job"));
    client->jobs().append(job);
    auto item = JobItem::create(*job->firstSection(database), database, 0);
    item->setTitle(QStringLiteral("First item"));
    return {job->id(), item->id()};
}

// The dark pane at the window's right: the columns, from the right edge leftwards, whose middle
// pixel is dark, and the rows of its margin likewise.
QRect darkPane(const QImage& screen, const QRect& area)
{
    auto dark = [&](int x, int y) { return screen.pixelColor(x, y).lightness() < 64; };
    const int midY = area.top() + area.height() / 2;
    int left = area.right() - 5;
    while (left > area.left() && dark(left - 1, midY))
        --left;
    // Down the pane's margin, clear of the buttons' highlight.
    const int marginX = left + 3;
    int top = midY;
    while (top > area.top() && dark(marginX, top - 1))
        --top;
    return QRect(QPoint(left, top), QPoint(area.right(), area.bottom()));
}

double meanLightness(const QImage& screen, const QRect& rect)
{
    double sum = 0;
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 3)
        for (int x = rect.left(); x <= rect.right(); x += 3, ++count)
            sum += screen.pixelColor(x, y).lightnessF();
    return count ? sum / count : 1;
}

void input(const E2eSession& session, const QStringList& arguments, bool showsChange)
{
    EXPECT_TRUE(session.input(arguments, showsChange)) << "no effect of: " << qPrintable(arguments.join(u' '));
}

void click(const E2eSession& session, QPoint at, bool showsChange = true)
{
    input(session, {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                    QStringLiteral("1")},
          showsChange);
}

void type(const E2eSession& session, const QString& keys)
{
    input(session, {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), keys}, true);
}

void key(const E2eSession& session, const char* name, bool showsChange = true)
{
    input(session, {QStringLiteral("key"), QString::fromLatin1(name)}, showsChange);
}

// Waits for the launched window, opens the fixture's client and selects its job: the job's
// outline and the pane beside it show. area: the window's.
void openJob(E2eSession& session, QProcess& app, QRect* area)
{
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString window = session.visibleWindow();
    *area = windowArea(session, window);
    int clientTop = -1;
    ASSERT_TRUE(waitUntil([&] { return (clientTop = selectionTop(session, window, *area)) >= 0; }, kPatience));
    // The client is selected already: the click gives the sidebar the keyboard.
    click(session, {area->left() + 120, clientTop + 20}, false);
    // A relaunch may show the client open and the job selected already: no change to wait for
    // after the keys, but for the pane.
    key(session, "Right", false);
    key(session, "Down", false);
    EXPECT_TRUE(waitUntil([&] { return darkPane(session.grabScreen(), *area).width() > 150; }, kPatience))
        << "no dark pane at the window's right";
}

// Launches on the fixture, opens its job and clicks into the job item's title field.
void openTitleField(E2eSession& session, QProcess& app)
{
    QRect area;
    ASSERT_NO_FATAL_FAILURE(openJob(session, app, &area));
    const QRect pane = darkPane(session.grabScreen(), area);
    ASSERT_GT(pane.width(), 150) << "no dark pane at the window's right";
    click(session, {pane.left() + 160, pane.top() + 157});
    key(session, "ctrl+a");
}

// The fixture written before the launch.
Fixture prepareFixture(const E2eSession& session)
{
    Fixture ids;
    QString error;
    EXPECT_TRUE(session.prepareDatabase([&](db::Database& database) { ids = writeFixture(database); }, buildNumber, &error))
        << qPrintable(error);
    return ids;
}

TEST(EndToEnd, TheDetailPaneEditsTheJobItemAndTheJobAndStaysDark)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    const Fixture ids = prepareFixture(session);
    ASSERT_FALSE(ids.item.isEmpty());

    QProcess& app = session.launch();
    QRect area;
    ASSERT_NO_FATAL_FAILURE(openJob(session, app, &area));

    QImage screen = session.grabScreen();
    const QRect pane = darkPane(screen, area);
    ASSERT_GT(pane.width(), 150) << "no dark pane at the window's right";
    EXPECT_LT(meanLightness(screen, pane.adjusted(4, 4, -4, -4)), 0.25);
    const QRect sidebar(area.left() + 10, area.top() + 80, 150, area.height() / 2);
    EXPECT_GT(meanLightness(screen, sidebar), 0.5) << "the sidebar stays light";

    // The job-item pane: its title field, note and locked box by their place in the pane.
    click(session, {pane.left() + 160, pane.top() + 157});
    key(session, "ctrl+a");
    type(session, QStringLiteral("Renamed Item"));
    key(session, "Tab");
    const QString note = QString(QStringLiteral("0123456789")).repeated(20);
    // The note shows only a caret when it takes the keyboard; the typing shows.
    click(session, {pane.left() + 140, pane.top() + 320}, false);
    type(session, note);
    click(session, {pane.left() + 188, pane.bottom() - 32});
    // The Job button, then the hourly rate.
    click(session, {pane.left() + 85, pane.top() + 24});
    click(session, {pane.left() + 230, pane.top() + 102});
    key(session, "ctrl+a", false);
    type(session, QStringLiteral("10.135"));
    key(session, "Return", false);
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));

    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    auto item = opened.database->object<JobItem>(ids.item);
    auto job = opened.database->object<Job>(ids.job);
    ASSERT_TRUE(item && job);
    EXPECT_EQ(item->title(), "Renamed Item");
    EXPECT_EQ(item->lowercaseTitle(), "renamed item");
    EXPECT_EQ(item->note(), note);
    EXPECT_TRUE(item->locked());
    EXPECT_EQ(job->hourlyRate().toStdString(), "10.135");
}

// Ctrl+Backspace is also Edit > Delete's key: in a text field it deletes the word before the
// insertion point, and the selected job stays.
TEST(EndToEnd, EditingKeysInTheTitleFieldStayInTheFieldAndQuitKeepsItsText)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    const Fixture ids = prepareFixture(session);
    ASSERT_FALSE(ids.item.isEmpty());

    QProcess& app = session.launch();
    ASSERT_NO_FATAL_FAILURE(openTitleField(session, app));
    type(session, QStringLiteral("One Two Three"));
    key(session, "ctrl+BackSpace");
    const QString shot = keepScreenshot(session.grabScreen(), QStringLiteral("title-field-word-deleted.png"));
    // Quit while the field still has the edit: no Return, no Tab.
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(app)) << ", see " << qPrintable(shot);

    {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto item = opened.database->object<JobItem>(ids.item);
        auto job = opened.database->object<Job>(ids.job);
        ASSERT_TRUE(item && job);
        EXPECT_FALSE(job->isTrashed()) << "the key trashed the job";
        EXPECT_EQ(item->title(), "One Two ");
    }

    // The next launch shows the stored title; typing and quitting again keeps the new text.
    QProcess& second = session.launch();
    ASSERT_NO_FATAL_FAILURE(openTitleField(session, second));
    type(session, QStringLiteral("Relaunched"));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(second));
    db::OpenResult opened = session.openDatabase();
    ASSERT_TRUE(opened.database) << qPrintable(opened.error);
    EXPECT_EQ(opened.database->object<JobItem>(ids.item)->title(), "Relaunched");
}

} // namespace
