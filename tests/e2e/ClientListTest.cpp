#include "E2eSession.h"
#include "app/PersistedClasses.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/ModelSchema.h"
#include "model/Profile.h"
#include "platform/PropertyList.h"
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const uint64_t buildNumber = QStringLiteral(TESSARY_E2E_BUILD_NUMBER).toULongLong();

struct Fixture {
    QString profile, clientA, folder, job;
};

// Clients A (a folder holding a job) and B (a job), all rows closed, written through the model.
Fixture writeFixture(const QString& path)
{
    db::Configuration configuration = ModelSchema::configuration(path, buildNumber);
    configuration.classes = persistedClasses();
    db::OpenResult opened = db::Database::open(configuration);
    if (!opened.database)
        return {};
    db::Database& database = *opened.database;
    Fixture ids;
    database.write([&] {
        auto account = std::make_shared<Account>();
        database.add(account);
        auto profile = std::make_shared<Profile>();
        database.add(profile);
        profile->setAccount(account);
        account->profiles().append(profile);
        for (const char* name : {"Acme", "Bolt"}) {
            auto client = std::make_shared<Client>();
            database.add(client);
            client->setName(QString::fromLatin1(name));
            client->setProfile(profile);
            profile->clients().append(client);
            auto folder = std::make_shared<Job>();
            database.add(folder);
            folder->setClient(client);
            folder->setIsJobFolder(true);
            folder->setTitle(QStringLiteral("%1 folder").arg(name));
            client->jobs().append(folder);
            auto job = std::make_shared<Job>();
            database.add(job);
            job->setClient(client);
            job->setParentJobFolder(folder);
            job->setTitle(QStringLiteral("%1 job").arg(name));
            folder->subJobs().append(job);
            if (ids.clientA.isEmpty())
                ids = {profile->id(), client->id(), folder->id(), job->id()};
        }
    });
    return ids;
}

QStringList storedStrings(const PropertyList::Dictionary& defaults, const QString& key)
{
    QStringList strings;
    auto found = defaults.find(key);
    if (found == defaults.end())
        return strings;
    if (const auto* array = found->second.array())
        for (const auto& element : *array)
            if (const auto* text = element.string())
                strings << *text;
    if (const auto* text = found->second.string())
        strings << *text;
    return strings;
}

PropertyList::Dictionary readDefaults(const E2eSession& session)
{
    QFile file(session.dataFolder() + QStringLiteral("/Defaults.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    auto read = PropertyList::read(file.readAll());
    const auto* dictionary = read ? read->dictionary() : nullptr;
    return dictionary ? *dictionary : PropertyList::Dictionary{};
}

TEST(EndToEnd, TheSidebarOpensRowsByClickAndKeysAndRestoresThemAtTheNextLaunch)
{
    E2eSession session;
    ASSERT_TRUE(session.isReady()) << qPrintable(session.error());
    const Fixture ids = writeFixture(session.databasePath());
    ASSERT_FALSE(ids.job.isEmpty());

    QProcess& first = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(first.readAllStandardError()));
    const QString window = session.visibleWindow();
    const QRect area = windowArea(session, window);
    int clientTop = -1;
    ASSERT_TRUE(waitUntil([&] { return (clientTop = selectionTop(session, window, area)) >= 0; }, kPatience))
        << "the first client is not selected";

    // Click the first client, open it with Right, step onto its folder, open it, select the job.
    session.xdotool({QStringLiteral("mousemove"), QString::number(area.left() + 120), QString::number(clientTop + 20),
                     QStringLiteral("click"), QStringLiteral("1")});
    for (const char* key : {"Right", "Down", "Right", "Down"}) {
        session.xdotool({QStringLiteral("key"), QString::fromLatin1(key)});
        QThread::msleep(200);
    }
    int jobTop = -1;
    // The client row is 41 high and the folder row 28, so the job's row starts 69 below.
    EXPECT_TRUE(waitUntil([&] { return std::abs((jobTop = selectionTop(session, window, area)) - (clientTop + 69)) <= 3; }, kPatience))
        << "selection at " << jobTop << ", client at " << clientTop;
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(QString::fromLocal8Bit(first.readAllStandardError()));

    const auto stored = readDefaults(session);
    EXPECT_EQ(storedStrings(stored, ids.profile + QStringLiteral("-expandedIDs-active")), QStringList{ids.clientA});
    EXPECT_EQ(storedStrings(stored, ids.clientA + QStringLiteral("-expandedIDs-active")), QStringList{ids.folder});
    EXPECT_EQ(storedStrings(stored, ids.profile + QStringLiteral("-selectedClientListID")), QStringList{ids.clientA});
    EXPECT_EQ(storedStrings(stored, ids.clientA + QStringLiteral("-selectedJob-active")), QStringList{ids.job});

    // The next launch opens the same rows and selects the job again.
    QProcess& second = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(QString::fromLocal8Bit(second.readAllStandardError()));
    const QString again = session.visibleWindow();
    const QRect secondArea = windowArea(session, again);
    int restoredTop = -1;
    EXPECT_TRUE(waitUntil(
        [&] { return std::abs((restoredTop = selectionTop(session, again, secondArea)) - (clientTop + 69 + secondArea.top() - area.top())) <= 3; },
        kPatience))
        << "selection at " << restoredTop;
    EXPECT_TRUE(session.windowShowsContent(again)) << "the window is blank";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(QString::fromLocal8Bit(second.readAllStandardError()));
    // Selecting the client instead would have removed its remembered job.
    EXPECT_EQ(storedStrings(readDefaults(session), ids.clientA + QStringLiteral("-selectedJob-active")), QStringList{ids.job});
}

} // namespace
