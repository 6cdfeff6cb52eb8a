/*
 * Follows a new job through the sidebar: it is made from a client's context menu, deleted and
 * brought back by keys, and then looked up in the stored data. The database is written before the
 * launch and opened again after the quit, so the last check sees what was saved, not what the
 * screen shows. In between, screenshots of the rows around the client tell whether the delete and
 * the undo changed anything.
 */
#include "E2eSession.h"
#include "app/PersistedClasses.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const uint64_t buildNumber = QStringLiteral(TESSARY_E2E_BUILD_NUMBER).toULongLong();

// One client with one job, written through the model; its id.
QString writeClient(const E2eSession& session)
{
    QString clientID;
    const bool written = session.prepareDatabase(
        [&](db::Database& database) {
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
            auto job = Job::create(*client, false, database, 0);
            job->setTitle(QStringLiteral("Design"));
            clientID = client->id();
        },
        buildNumber);
    // An empty id stands for a failed write, even if the callback had already filled clientID, so
    // the caller needs to check just the string.
    return written ? clientID : QString();
}

// A key whose effect shows on the screen; true once it has.
bool key(const E2eSession& session, const char* name)
{
    return session.input({QStringLiteral("key"), QString::fromLatin1(name)});
}

TEST(EndToEnd, ANewJobFromTheContextMenuSurvivesDeleteAndUndo)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    const QString clientID = writeClient(session);
    ASSERT_FALSE(clientID.isEmpty());

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));
    const QString window = session.visibleWindow();
    const QRect area = windowArea(session, window);
    int clientTop = -1;
    // selectionTop gives a negative number until the selected row is found; the click and the crop
    // below are measured from the value kept here.
    ASSERT_TRUE(waitUntil([&] { return (clientTop = selectionTop(session, window, area)) >= 0; }, kPatience))
        << "the client is not selected";

    // The client's context menu: New Client, New Job Folder, New Job.
    ASSERT_TRUE(session.clickAt({area.left() + 120, clientTop + 20}, 3)) << "no context menu";
    // Three steps down reach the third entry, New Job, and Return picks it.
    for (const char* name : {"Down", "Down", "Down", "Return"})
        ASSERT_TRUE(key(session, name)) << name;
    if (const char* keep = std::getenv("TESSARY_E2E_SHOTS"))
        session.grabScreen().save(QString::fromLocal8Bit(keep) + QStringLiteral("/sidebar-new-job.png"));
    // The editor closes; the new job stays selected for the menu's delete, which the undo reverts.
    ASSERT_TRUE(key(session, "Escape"));
    // The same crop serves each comparison, so changes elsewhere on the screen do not count.
    const QRect sidebar(area.left(), clientTop, 240, 100);
    const QImage made = session.grabScreen().copy(sidebar);
    ASSERT_TRUE(key(session, "ctrl+BackSpace"));
    const QImage deleted = session.grabScreen().copy(sidebar);
    EXPECT_NE(deleted, made) << "the delete changed no row";
    ASSERT_TRUE(session.actAndSettle([&] {
        bool typed = false;
        session.xdotool({QStringLiteral("key"), QStringLiteral("ctrl+z")}, &typed);
        return typed;
    }));
    // This shows that the rows moved on from the deleted state, not that the old ones returned;
    // the stored titles below settle that.
    EXPECT_NE(session.grabScreen().copy(sidebar), deleted) << "the delete or its undo changed no row";
    if (const char* keep = std::getenv("TESSARY_E2E_SHOTS"))
        session.grabScreen().save(QString::fromLocal8Bit(keep) + QStringLiteral("/sidebar-undo.png"));
    EXPECT_TRUE(session.windowShowsContent(window));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(QString::fromLocal8Bit(app.readAllStandardError()));

    db::OpenResult opened = session.openDatabase(buildNumber);
    ASSERT_TRUE(opened.database);
    db::Database& database = *opened.database;
    auto client = database.object<Client>(clientID);
    ASSERT_TRUE(client);
    QStringList titles;
    // A job still in the trash gets a suffix, so a delete left standing would give "New Job
    // (trashed)" and miss the expected list, which also fixes the order.
    for (const auto& job : client->jobs())
        titles << job->title() + (job->isTrashed() ? QStringLiteral(" (trashed)") : QString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("New Job"), QStringLiteral("Design")}));
}

} // namespace
