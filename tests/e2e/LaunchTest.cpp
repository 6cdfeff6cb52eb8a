/*
 * Starts the application as a user would and checks what it stores, how a second copy behaves, and
 * how it turns down a database it cannot use. Each test owns a session, whose data folder and
 * processes are shared by all its launches. What the application stored is read after it has quit,
 * from the database, the defaults or the raw bytes of the file. The parameterised test at the end
 * writes three kinds of unusable database and expects the same answer to each: an alert, exit
 * status 1 and an unchanged file.
 */
#include "E2eSession.h"
#include "app/AppKeys.h"
#include "app/PersistedClasses.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Profile.h"
#include "platform/UserDefaults.h"
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tessary;
using namespace tessary::e2e;

namespace {

const uint64_t buildNumber = E2eSession::buildNumber();

// A file that cannot be opened gives an empty array. Two such failures would compare equal, so a
// caller comparing contents must first check that the first reading is not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the table names straight through SQLite, without the application's own database layer, and
// opens the file read-only so that looking does not change it. A failure gives an empty list.
QStringList tablesOf(const QString& path)
{
    QStringList tables;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        // The statement stays null if preparing fails. The loop is then skipped, and finalizing a
        // null statement does nothing.
        sqlite3_prepare_v2(handle, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // Called after a failed open too, since SQLite usually hands back a handle even then, and that
    // handle has to be released.
    sqlite3_close(handle);
    return tables;
}

// A macro rather than a function, because a failed ASSERT returns from the function it stands in,
// and here that must be the test itself. The message can still be extended with << at the place of
// use.
#define REQUIRE_SESSION(session) ASSERT_TRUE((session).isReady()) << qPrintable((session).error())

TEST(EndToEnd, FirstLaunchStoresTheAccountAndANewProfileStaysCurrent)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    QProcess& first = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(first));
    const QString window = session.visibleWindow();
    EXPECT_TRUE(session.waitForContent(window)) << "the window is blank";
    ASSERT_TRUE(session.actAndSettle([&] { return session.pressKeys(window, QStringLiteral("ctrl+alt+n")); }))
        << "the new profile did not show";
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(first));
    const QString output = QString::fromLocal8Bit(first.readAllStandardOutput());
    EXPECT_TRUE(output.contains(QString(AppKeys::databaseLocationLabel) + u' ' + session.databasePath())) << qPrintable(output);

    // The executable knows every persisted class: each has its table.
    const QStringList tables = tablesOf(session.databasePath());
    // The class name in the schema is also the name of its table, so a class without a table is
    // reported by name.
    for (db::SchemaGetter getter : persistedClasses())
        EXPECT_TRUE(tables.contains(getter().name())) << qPrintable(getter().name());

    // Declared outside the block because the database and its objects go out of scope before the
    // second launch, while the ids are compared after it.
    QString accountId, newProfileId;
    {
        db::OpenResult opened = session.openDatabase();
        ASSERT_TRUE(opened.database) << qPrintable(opened.error);
        auto accounts = opened.database->allObjects(Account::schema());
        ASSERT_EQ(accounts.size(), 1u);
        auto account = std::static_pointer_cast<Account>(accounts.front());
        accountId = account->id();
        // One profile comes from the first launch and one from Ctrl+Alt+N. The new one is last in
        // the list.
        ASSERT_EQ(account->profiles().count(), 2);
        auto profile = account->profiles().first();
        auto created = account->profiles().last();
        EXPECT_EQ(created->name(), QStringLiteral("New Profile"));
        newProfileId = created->id();
        ASSERT_EQ(profile->clients().count(), 1);
        auto client = profile->clients().first();
        EXPECT_EQ(client->name(), QStringLiteral("New Client"));
        EXPECT_EQ(client->jobs().count(), 1);

        UserDefaults defaults(session.dataFolder(), QString());
        EXPECT_EQ(defaults.integerForKey(QString(AppKeys::schemaVersion)), static_cast<qint64>(buildNumber));
        // The defaults keys are built from an object's id and a suffix. The list must hold the one
        // client's id and nothing else.
        EXPECT_EQ(defaults.stringArrayForKey(profile->id() + QStringLiteral("-expandedState")), QStringList{client->id()});
        EXPECT_EQ(defaults.stringForKey(accountId + QStringLiteral("-selectedProfile")), newProfileId);
    }

    // Nothing is changed in this run, so the values read after it show that the new profile stayed
    // current through a launch and a quit.
    QProcess& second = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(second));
    ASSERT_TRUE(session.quitWithKey()) << qPrintable(E2eSession::describe(second));
    UserDefaults defaults(session.dataFolder(), QString());
    EXPECT_EQ(defaults.stringForKey(QString(AppKeys::selectedAccountID)), accountId);
    EXPECT_EQ(defaults.stringForKey(accountId + QStringLiteral("-selectedProfile")), newProfileId);
}

TEST(EndToEnd, ASecondCopyBringsTheClosedWindowBackAndExits)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    QProcess& first = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(first));
    ASSERT_TRUE(session.pressKeys(session.visibleWindow(), QStringLiteral("ctrl+w")));
    ASSERT_TRUE(session.waitForNoWindow());
    EXPECT_EQ(first.state(), QProcess::Running) << "closing the window does not quit";

    // The first process is still running and its reference is used again below, so both copies are
    // watched side by side.
    QProcess& second = session.launch();
    ASSERT_TRUE(E2eSession::waitForExit(second));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(session.waitForWindow()) << "the first copy shows its window again";
    EXPECT_EQ(first.state(), QProcess::Running);

    // Quit acts on the first copy again.
    session.launch(); // a third copy, handed over at once like the second
    ASSERT_TRUE(E2eSession::waitForExit(session.current()));
    EXPECT_EQ(session.current().exitCode(), 0);
    // Asked for again, because the window was closed and shown again since the first lookup.
    const QString window = session.visibleWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(session.pressKeys(window, QStringLiteral("ctrl+q")));
    // Started again at once, while the first copy may still be on its way out: the launch must
    // not be handed to a copy that is quitting.
    QProcess& relaunched = session.launch();
    // The first copy must end normally even though another launch came while it was quitting. The
    // relaunched copy must then still be running with a window, not have exited with 0 as the
    // second and third did.
    ASSERT_TRUE(E2eSession::waitForExit(first));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(relaunched));
    EXPECT_EQ(relaunched.state(), QProcess::Running);
}

// What is wrong with the prepared file: newer is stored under a build number 100 above this one,
// damaged has a block overwritten, and foreign is a sound SQLite database with somebody else's
// table.
enum class Refused { newer, damaged, foreign };

// Gives the ending of each test's name as well as its printed parameter. The foreign case leaves
// the switch for the last return, so there is a result on every path.
const char* nameOf(Refused kind)
{
    switch (kind) {
    case Refused::newer:
        return "Newer";
    case Refused::damaged:
        return "Damaged";
    case Refused::foreign:
        break;
    }
    return "Foreign";
}

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of the enum.
// Without it a failure would print the parameter as a bare value.
void PrintTo(Refused kind, std::ostream* out) { *out << nameOf(kind); }

class RefusedDatabase : public ::testing::TestWithParam<Refused> {
protected:
    // Writes the unusable file before anything is launched. The ASSERT macros need a function
    // returning void and leave just this one, so the test checks for itself that the file has
    // content.
    static void prepare(const E2eSession& session, Refused kind)
    {
        const QString path = session.databasePath();
        if (kind == Refused::foreign) {
            sqlite3* handle = nullptr;
            ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &handle), SQLITE_OK);
            sqlite3_exec(handle, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine');", nullptr, nullptr, nullptr);
            sqlite3_close(handle);
            return;
        }
        QString error;
        ASSERT_TRUE(session.prepareDatabase([](db::Database& database) { Account::create(database); },
                                            kind == Refused::newer ? buildNumber + 100 : buildNumber, &error))
            << qPrintable(error);
        if (kind == Refused::damaged) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            // The file must reach well past the block that is overwritten, so that the write
            // replaces existing bytes and does not lengthen the file.
            ASSERT_GT(file.size(), 4 * 4096);
            // Bytes 8192 to 12287 are replaced. The SQLite header, the first 100 bytes, stays as
            // it was, so the file still looks like a database from its start.
            file.seek(2 * 4096);
            file.write(QByteArray(4096, '\xab'));
        }
    }
};

TEST_P(RefusedDatabase, SaysWhyAndExitsWithStatusOneLeavingTheFileUntouched)
{
    E2eSession session;
    REQUIRE_SESSION(session);
    prepare(session, GetParam());
    // A build that ran before, so the file is first opened when launch begins, window and all.
    UserDefaults(session.dataFolder(), QString()).setInteger(QString(AppKeys::schemaVersion), static_cast<qint64>(buildNumber));
    // Taken after the preparation and before the launch, so a later difference comes from the
    // application.
    const QByteArray before = fileBytes(session.databasePath());
    ASSERT_FALSE(before.isEmpty());

    QProcess& app = session.launch();
    ASSERT_TRUE(session.waitForWindow()) << qPrintable(E2eSession::describe(app));
    const QString alert = session.visibleWindow();
    EXPECT_TRUE(session.waitForContent(alert));
    // A second copy started meanwhile leaves the stopping one as it is: no empty main window
    // comes up behind the alert.
    QProcess& second = session.launch();
    ASSERT_TRUE(E2eSession::waitForExit(second)) << qPrintable(E2eSession::describe(second));
    QThread::msleep(1000);
    // The main window would carry the same title as the alert, so the list must hold the alert's
    // id alone. That nothing appears cannot be waited for, hence the fixed second before this.
    EXPECT_EQ(visibleWindows(session, QStringLiteral("^Tessary$")), QStringList{alert});
    ASSERT_TRUE(session.pressKeys(alert, QStringLiteral("Return")));
    ASSERT_TRUE(E2eSession::waitForExit(app));
    // Checked before the exit code, which has a meaning just for a process that ended normally.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << "stopped by a signal";
    EXPECT_EQ(app.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(app.readAllStandardError());
    EXPECT_TRUE(errors.contains(session.databasePath())) << qPrintable(errors);
    EXPECT_TRUE(errors.contains(QLatin1String("untouched"))) << qPrintable(errors);
    EXPECT_EQ(fileBytes(session.databasePath()), before);
}

// The lambda supplies the last part of each name, as in Files/RefusedDatabase and then the test's
// name with /Newer. GoogleTest wants these endings unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Files, RefusedDatabase, ::testing::Values(Refused::newer, Refused::damaged, Refused::foreign),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

} // namespace
