#include "E2eSession.h"
#include "app/PersistedClasses.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include <QThread>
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
    return written ? clientID : QString();
}

void key(E2eSession& session, const char* name)
{
    session.xdotool({QStringLiteral("key"), QString::fromLatin1(name)});
    QThread::msleep(300);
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
    ASSERT_TRUE(waitUntil([&] { return (clientTop = selectionTop(session, window, area)) >= 0; }, kPatience))
        << "the client is not selected";

    // The client's context menu: New Client, New Job Folder, New Job.
    session.xdotool({QStringLiteral("mousemove"), QString::number(area.left() + 120), QString::number(clientTop + 20),
                     QStringLiteral("click"), QStringLiteral("3")});
    QThread::msleep(500);
    for (const char* name : {"Down", "Down", "Down", "Return"})
        key(session, name);
    QThread::msleep(500);
    if (const char* keep = std::getenv("TESSARY_E2E_SHOTS"))
        session.grabScreen().save(QString::fromLocal8Bit(keep) + QStringLiteral("/sidebar-new-job.png"));
    // The editor closes; the new job stays selected for the menu's delete, which the undo reverts.
    key(session, "Escape");
    key(session, "ctrl+BackSpace");
    QThread::msleep(300);
    const QRect sidebar(area.left(), clientTop, 240, 100);
    const QImage deleted = session.grabScreen().copy(sidebar);
    key(session, "ctrl+z");
    QThread::msleep(500);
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
    for (const auto& job : client->jobs())
        titles << job->title() + (job->isTrashed() ? QStringLiteral(" (trashed)") : QString());
    EXPECT_EQ(titles, (QStringList{QStringLiteral("New Job"), QStringLiteral("Design")}));
}

} // namespace
