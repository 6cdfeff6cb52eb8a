#include "ShellTest.h"
#include "model/InterfaceState.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "platform/Clock.h"
#include "platform/FullUserName.h"
#include "platform/MainQueue.h"
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace tessary;
using namespace tessary::test;

namespace {

struct VersionCase {
    const char* name;
    std::optional<qint64> remembered;
    std::optional<QString> build;
    uint64_t schema;
    qint64 rememberedAfter;
    bool repairs;
};

class VersionRules : public ShellTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(VersionRules, PickTheSchemaRaiseTheDefaultAndRepairBelow416)
{
    const VersionCase& c = GetParam();
    if (c.remembered)
        setRemembered(*c.remembered);
    AppDelegate& app = delegate(c.build);
    app.configureDatabase();
    EXPECT_EQ(app.schemaVersion(), c.schema);
    EXPECT_EQ(db::Database::defaultConfiguration().schemaVersion, c.schema);
    EXPECT_EQ(db::Database::defaultConfiguration().path, m_path);
    EXPECT_EQ(remembered(), c.rememberedAfter);
    // The repair is the first opening of the database.
    EXPECT_EQ(db::Database::hasDefaultDatabase(), c.repairs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionRules,
    ::testing::Values(VersionCase{"FirstLaunch", std::nullopt, QStringLiteral("420"), 420, 420, true},
                      VersionCase{"NeverLowered", 420, QStringLiteral("418"), 418, 420, false},
                      VersionCase{"Remembered415Repairs", 415, QStringLiteral("420"), 420, 420, true},
                      VersionCase{"Remembered416DoesNot", 416, QStringLiteral("420"), 420, 420, false},
                      VersionCase{"NegativeCountsAsLower", -5, QStringLiteral("420"), 420, 420, true},
                      VersionCase{"NoBuildNumber", 417, std::nullopt, 417, 417, false},
                      VersionCase{"UnreadableBuildNumber", 417, QStringLiteral("4.2"), 417, 417, false},
                      VersionCase{"PlusSign", 419, QStringLiteral("+425"), 425, 425, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, RepairKeepsTheFirstListingOfEveryJobInClientsAndFolders)
{
    QString j, k, folderId, s, t;
    prepare(415, [&](db::Database& database) {
        auto account = Account::create(database);
        auto client = account->profiles().first()->clients().first();
        auto first = client->jobs().first();
        auto second = Job::create(*client, false, database, 1);
        auto folder = Job::createFolder(*client, false, database, 2);
        auto inFolder = Job::create(*folder, database, 0);
        auto trashed = Job::create(*client, true, database, 0);
        client->jobs().append(first);
        client->archivedJobs().append(first);
        client->archivedJobs().append(trashed);
        folder->subJobs().append(inFolder);
        folder->subJobs().append(inFolder);
        trashed->setTrashedDate(Clock::now());
        j = first->id(), k = second->id(), folderId = folder->id(), s = inFolder->id(), t = trashed->id();
    });
    setRemembered(415);
    delegate().configureDatabase();

    auto ids = [](const db::List<Job>& list) {
        QStringList result;
        for (const auto& job : list)
            result << job->id();
        return result;
    };
    auto client = Job::objectWithID(j)->client();
    EXPECT_EQ(ids(client->jobs()), QStringList({j, k, folderId}));
    EXPECT_EQ(ids(client->archivedJobs()), QStringList({t}));
    EXPECT_EQ(ids(Job::objectWithID(folderId)->subJobs()), QStringList({s}));
}

// A file written before 419 gets every job item recomputed from its timing items once the
// event loop has turned; a file at 419 keeps what it stores.
class RefreshAfterMigration : public ShellTest, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(RefreshAfterMigration, RecomputesJobItemsOnlyBelow419)
{
    QString itemId;
    prepare(GetParam(), [&](db::Database& database) {
        auto account = Account::create(database);
        auto job = account->profiles().first()->clients().first()->jobs().first();
        auto section = JobItemSection::create(*job, database, 0);
        auto item = JobItem::create(*section, database, 0);
        auto timing = JobTimingItem::create(*item, 0, database);
        timing->setStartDate(Date(1'700'000'000));
        timing->setDuration(600);
        item->setDuration(5);
        itemId = item->id();
    });
    setRemembered(static_cast<qint64>(GetParam()));
    launch();
    EXPECT_EQ(JobItem::objectWithID(itemId)->duration(), 5) << "the refresh waits for a later turn";
    MainQueue::drain();
    EXPECT_EQ(JobItem::objectWithID(itemId)->duration(), GetParam() < 419 ? 600 : 5);
}

INSTANTIATE_TEST_SUITE_P(Versions, RefreshAfterMigration, ::testing::Values(uint64_t{418}, uint64_t{419}));

// The migration step runs only for an existing file of a lower version.
class MigrationCall : public ShellTest, public ::testing::WithParamInterface<std::optional<uint64_t>> {};

TEST_P(MigrationCall, ComesOnlyForAnOlderFile)
{
    if (GetParam())
        prepare(*GetParam(), [](db::Database& database) { Account::create(database); });
    setRemembered(420);
    AppDelegate& app = delegate();
    app.configureDatabase();
    std::vector<uint64_t> calls;
    db::Configuration configuration = db::Database::defaultConfiguration();
    configuration.migration = [&calls, forward = configuration.migration](db::Database& database, uint64_t old) {
        calls.push_back(old);
        forward(database, old);
    };
    db::Database::setDefaultConfiguration(configuration);
    app.applicationWillFinishLaunching();
    EXPECT_EQ(calls, GetParam() && *GetParam() < 420 ? std::vector<uint64_t>{*GetParam()} : std::vector<uint64_t>{});
}

INSTANTIATE_TEST_SUITE_P(Files, MigrationCall,
                         ::testing::Values(std::nullopt, std::optional<uint64_t>(418), std::optional<uint64_t>(420)));

TEST_F(ShellTest, FirstLaunchCreatesTheAccountProfileClientAndJob)
{
    NotificationLog log;
    AppDelegate& app = launch();
    MainQueue::drain();
    EXPECT_EQ(remembered(), 420);
    ASSERT_TRUE(app.account());
    EXPECT_EQ(app.account()->name(), fullUserName());
    ASSERT_EQ(app.account()->profiles().count(), 1);
    auto profile = app.profile();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile, app.account()->profiles().first());
    ASSERT_EQ(profile->clients().count(), 1);
    auto client = profile->clients().first();
    EXPECT_EQ(client->name(), QStringLiteral("New Client"));
    EXPECT_EQ(client->jobs().count(), 1);
    EXPECT_EQ(InterfaceState::expandedState(*profile), QStringList{client->id()});
    EXPECT_EQ(UserDefaults::standard().stringForKey(QString(AppKeys::selectedAccountID)), app.account()->id());
    EXPECT_EQ(InterfaceState::selectedProfileID(*app.account()), profile->id());
    EXPECT_EQ(log.entries(), QStringList({QStringLiteral("profileChangedNotification:") + profile->id(),
                                          QStringLiteral("accountChangedNotification:") + app.account()->id()}));
}

TEST_F(ShellTest, LaterLaunchesReturnToTheAccountAndProfileLastUsed)
{
    QString accountId, secondId;
    launch();
    {
        db::Database& db = database();
        db.write([&] { secondId = m_delegate->newProfile(db)->id(); });
        m_delegate->setProfile(Profile::objectWithID(secondId));
        accountId = m_delegate->account()->id();
    }
    m_delegate.reset();
    db::Database::closeDefaultDatabase();

    NotificationLog log;
    AppDelegate& app = launch();
    EXPECT_EQ(app.account()->id(), accountId);
    EXPECT_EQ(app.profile()->id(), secondId);
    EXPECT_EQ(log.entries().first(), QStringLiteral("profileChangedNotification:") + secondId);
}

TEST_F(ShellTest, StaleIdsFallBackToTheFirstAccountAndItsFirstProfile)
{
    QString accountId, firstId, trashedId;
    prepare(420, [&](db::Database& database) {
        auto account = Account::create(database);
        auto trashed = Profile::createDefault(*account, false, database);
        accountId = account->id();
        firstId = account->profiles().first()->id();
        trashedId = trashed->id();
        trashed->moveToTrash();
    });
    setRemembered(420);
    UserDefaults::standard().setString(QString(AppKeys::selectedAccountID), QStringLiteral("no-such-account"));
    UserDefaults::standard().setString(accountId + UserDefaultsKeys::selectedProfileSuffix, trashedId);

    AppDelegate& app = launch();
    EXPECT_EQ(app.account()->id(), accountId);
    EXPECT_EQ(app.profile()->id(), firstId);
    EXPECT_EQ(UserDefaults::standard().stringForKey(accountId + UserDefaultsKeys::selectedProfileSuffix), firstId);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QString(AppKeys::selectedAccountID)), accountId);
}

TEST_F(ShellTest, LaunchResetsEverySidebarToActiveAndForgetsTheInvoiceJob)
{
    QStringList profiles;
    prepare(420, [&](db::Database& database) {
        auto account = Account::create(database);
        Profile::createDefault(*account, false, database);
        for (const auto& profile : account->profiles())
            profiles << profile->id();
    });
    setRemembered(420);
    UserDefaults& defaults = UserDefaults::standard();
    for (const QString& id : profiles)
        defaults.setInteger(id + UserDefaultsKeys::clientListSuffix, 1);
    defaults.setString(QString(UserDefaultsKeys::selectedInvoiceJobID), QStringLiteral("job"));

    launch();
    for (const QString& id : profiles)
        EXPECT_FALSE(defaults.objectForKey(id + UserDefaultsKeys::clientListSuffix)) << qPrintable(id);
    EXPECT_FALSE(defaults.objectForKey(QString(UserDefaultsKeys::selectedInvoiceJobID)));
}

class RecordingAnalytics : public AnalyticsClient {
public:
    explicit RecordingAnalytics(QStringList& log) : m_log(log) {}
    void start(const QString& secret, const QStringList& services) override
    {
        m_log << QStringLiteral("analytics[%1] %2").arg(secret, services.join(u','));
    }
    QStringList& m_log;
};

class RecordingUpdater : public Updater {
public:
    explicit RecordingUpdater(QStringList& log) : m_log(log) {}
    void setAutomaticallyChecksForUpdates(bool check) override
    {
        Updater::setAutomaticallyChecksForUpdates(check);
        m_log << QStringLiteral("updater %1").arg(check);
    }
    QStringList& m_log;
};

TEST_F(ShellTest, FinishedLaunchStartsTheServicesInOrderAndFollowsThePreferences)
{
    QStringList log;
    AppDelegate& app = launch();
    app.setAnalyticsClient(std::make_unique<RecordingAnalytics>(log));
    app.setUpdater(std::make_unique<RecordingUpdater>(log));
    app.launchSteps().restartIdleTimer = [&] { log << QStringLiteral("idle %1").arg(Preferences::warnAboutIdleTime()); };
    app.launchSteps().setUpDockTile = [&] { log << QStringLiteral("dock tile"); };
    app.launchSteps().createStatusItem = [&] { log << QStringLiteral("status item"); };
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::automaticallyCheckForUpdates));
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::warnAboutIdleTime));

    app.applicationDidFinishLaunching();
    // The defaults are registered before the observations report their first values.
    EXPECT_EQ(log, QStringList({QStringLiteral("analytics[] Analytics,Crashes"), QStringLiteral("updater 1"),
                                QStringLiteral("idle 1"), QStringLiteral("dock tile"), QStringLiteral("status item")}));

    log.clear();
    Preferences::setAutomaticallyCheckForUpdates(false);
    Preferences::setWarnAboutIdleTime(false);
    EXPECT_EQ(log, QStringList({QStringLiteral("updater 0"), QStringLiteral("idle 0")}));
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::automaticallyCheckForUpdates));
    UserDefaults::standard().removeObjectForKey(QString(UserDefaultsKeys::warnAboutIdleTime));
}

TEST_F(ShellTest, ANewerFileStopsTheLaunchWithItsReasonAndStaysUntouched)
{
    prepare(500, [](db::Database& database) { Account::create(database); });
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    setRemembered(420);
    AppDelegate& app = delegate();
    app.configureDatabase();
    try {
        app.applicationWillFinishLaunching();
        FAIL() << "a newer file was opened";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(QString::fromStdString(error.what()).indexOf(QLatin1String("newer")), -1) << error.what();
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    // Without a display the application says why on the console and ends with status 1.
    EXPECT_EXIT(
        {
            AppDelegate plain;
            plain.setBuildNumberText(QStringLiteral("420"));
            plain.setDatabasePath(m_path);
            plain.configureDatabase();
            plain.applicationWillFinishLaunching();
        },
        ::testing::ExitedWithCode(1), "cannot open its database.*newer.*untouched");
    const QString message = AppDelegate::openFailureMessage(m_path, QStringLiteral("reason"));
    EXPECT_TRUE(message.contains(m_path) && message.contains(QLatin1String("reason")) && message.contains(QLatin1String("untouched")));
}

} // namespace

namespace {

// Before the application ends (quitting, or a failed write), the edit in progress is written and
// then the running timer is stopped, which stores its stretch.
TEST_F(ShellTest, TerminationWritesTheOpenEditThenStopsTheTimer)
{
    AppDelegate& app = delegate();
    app.configureDatabase();
    app.applicationWillFinishLaunching();
    std::shared_ptr<Client> client = app.profile()->clients().first();
    QWidget window;
    auto* field = new QLineEdit(&window);
    NotificationLog log;
    QObject::connect(field, &QLineEdit::editingFinished, [&] {
        // As the panes do: written on the next turn.
        MainQueue::async([&] {
            db::Database::defaultDatabase().write([&] { client->setName(field->text()); });
            log.clear();
        });
    });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("Typed"));

    app.applicationWillTerminate();
    EXPECT_EQ(client->name(), QStringLiteral("Typed"));
    EXPECT_EQ(log.entries(), QStringList{QString(AppKeys::stopTimerNotification) + QStringLiteral(":-")});
}

} // namespace
