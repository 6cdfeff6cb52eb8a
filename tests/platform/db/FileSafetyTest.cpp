#include "TestClasses.h"
#include "support/TestEnvironment.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <map>
#include <csignal>
#include <sqlite3.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tessary;
using namespace tessary::db;
using tessary::test::Dog;
using tessary::test::DogV2;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file in the database's folder with its bytes, but for the kernel lock file an opener may add.
std::map<std::string, std::string> folderContents(const QString& databasePath)
{
    const QDir folder = QFileInfo(databasePath).absoluteDir();
    std::map<std::string, std::string> contents;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (name != QFileInfo(databasePath).fileName() + QStringLiteral(".lock"))
            contents[name.toStdString()] = fileBytes(folder.filePath(name)).toStdString();
    }
    return contents;
}

std::vector<std::string> names(const std::map<std::string, std::string>& contents)
{
    std::vector<std::string> result;
    for (const auto& entry : contents)
        result.push_back(entry.first);
    return result;
}

QString createDatabase(uint64_t version, int dogs = 1)
{
    const QString path = test::freshFolder() + QStringLiteral("/default.sqlite");
    OpenResult result = Database::open(test::testConfiguration(path, version));
    EXPECT_TRUE(result.database) << result.error.toStdString();
    result.database->write([&] {
        for (int i = 0; i < dogs; ++i)
            result.database->add(std::make_shared<Dog>(QStringLiteral("dog %1").arg(i)));
    });
    return path;
}

TEST(DatabaseFileTest, MigrationAddsColumnsKeepsACopyAndCallsBackOnce)
{
    const QString path = createDatabase(1);
    std::vector<uint64_t> calls;
    Configuration v2;
    v2.path = path;
    v2.schemaVersion = 2;
    v2.classes = {&DogV2::schema};
    v2.migration = [&](Database& db, uint64_t oldVersion) {
        calls.push_back(oldVersion);
        EXPECT_FALSE(db.isInWriteTransaction());
    };
    {
        OpenResult result = Database::open(v2);
        ASSERT_TRUE(result.database) << result.error.toStdString();
        auto dog = std::static_pointer_cast<DogV2>(result.database->allObjects(DogV2::schema()).at(0));
        EXPECT_EQ(dog->getString(DogV2::F::nickname), "Rex"); // the new column reads as its initial value
        EXPECT_EQ(dog->getString(DogV2::F::name), "dog 0");
        EXPECT_EQ(result.database->schemaVersion(), 2u);
    }
    EXPECT_EQ(calls, std::vector<uint64_t>{1});
    const QStringList copies = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("default-v1-*.sqlite")});
    ASSERT_EQ(copies.size(), 1);
    {
        OpenResult copy = Database::open(test::testConfiguration(QFileInfo(path).absolutePath() + u'/' + copies[0], 1));
        ASSERT_TRUE(copy.database) << copy.error.toStdString();
        EXPECT_EQ(copy.database->objects<Dog>().count(), 1);
    }
    OpenResult again = Database::open(v2);
    ASSERT_TRUE(again.database);
    EXPECT_EQ(calls.size(), 1u);
}

TEST(DatabaseFileTest, AMigrationCutShortRunsAgainAtTheNextOpen)
{
    const QString path = createDatabase(1);
    Configuration v2;
    v2.path = path;
    v2.schemaVersion = 2;
    v2.classes = {&DogV2::schema};
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        v2.migration = [](Database&, uint64_t) { _exit(0); }; // killed in the middle of it
        Database::open(v2);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    std::vector<uint64_t> calls;
    v2.migration = [&](Database&, uint64_t oldVersion) { calls.push_back(oldVersion); };
    OpenResult result = Database::open(v2);
    ASSERT_TRUE(result.database) << result.error.toStdString();
    EXPECT_EQ(calls, std::vector<uint64_t>{1});
    EXPECT_EQ(result.database->schemaVersion(), 2u);
    EXPECT_FALSE(QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("default-v1-*.sqlite")}).isEmpty());
}

TEST(DatabaseFileTest, NewerDamagedOrForeignFilesAreRefusedUntouched)
{
    struct Case {
        const char* name;
        std::function<QString()> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"newer", [] { return createDatabase(5); }, "newer version"},
        {"not a database",
         [] {
             const QString path = test::freshFolder() + QStringLiteral("/default.sqlite");
             QFile file(path);
             file.open(QIODevice::WriteOnly);
             file.write(QByteArray(4096, 'x'));
             return path;
         },
         "left untouched"},
        {"damaged",
         [] {
             const QString path = createDatabase(1, 400);
             QFile file(path);
             file.open(QIODevice::ReadWrite);
             file.seek(4096); // every page after the first, headers included
             file.write(QByteArray(int(file.size()) - 4096, '\xA5'));
             return path;
         },
         "left untouched"},
        {"damaged where the tables are listed",
         [] {
             const QString path = createDatabase(1, 400);
             QFile file(path);
             file.open(QIODevice::ReadWrite);
             file.seek(100); // the first page's table list, after the file header
             file.write(QByteArray(4096 - 100, '\xA5'));
             return path;
         },
         "is damaged"},
        {"another program's",
         [] {
             const QString path = test::freshFolder() + QStringLiteral("/default.sqlite");
             sqlite3* db = nullptr;
             sqlite3_open(path.toUtf8().constData(), &db);
             sqlite3_exec(db, "CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return path;
         },
         "another program"},
        {"another program's in WAL mode",
         [] {
             const QString path = test::freshFolder() + QStringLiteral("/default.sqlite");
             sqlite3* db = nullptr;
             sqlite3_open(path.toUtf8().constData(), &db);
             sqlite3_exec(db, "PRAGMA journal_mode = WAL; CREATE TABLE notes(text)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
             return path;
         },
         "another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        const auto before = folderContents(path);
        OpenResult result = Database::open(test::testConfiguration(path, 4));
        EXPECT_FALSE(result.database);
        EXPECT_TRUE(result.error.contains(QLatin1String(c.message))) << result.error.toStdString();
        const auto after = folderContents(path);
        EXPECT_EQ(names(after), names(before)); // no log or index beside it either
        EXPECT_TRUE(after == before);
    }
}

// Leaves the statements' changes in the file's write-ahead log, not yet checkpointed.
void writeIntoLog(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(DatabaseFileTest, ARefusedFileAndItsLogStayByteForByte)
{
    struct Case {
        const char* name;
        std::function<QString()> make;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"newer",
         [] {
             const QString path = createDatabase(1);
             writeIntoLog(path, "UPDATE tessary_metadata SET value = 9 WHERE key = 'schemaVersion'");
             return path;
         },
         "newer version"},
        {"another program's",
         [] {
             const QString path = test::freshFolder() + QStringLiteral("/default.sqlite");
             writeIntoLog(path, "CREATE TABLE notes(text); INSERT INTO notes VALUES ('keep')");
             return path;
         },
         "another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        const QString log = path + QStringLiteral("-wal");
        const QByteArray before = fileBytes(path);
        const QByteArray logBefore = fileBytes(log);
        ASSERT_FALSE(logBefore.isEmpty());
        OpenResult result = Database::open(test::testConfiguration(path, 4));
        EXPECT_FALSE(result.database);
        EXPECT_TRUE(result.error.contains(QLatin1String(c.message))) << result.error.toStdString();
        EXPECT_EQ(fileBytes(path), before);
        EXPECT_EQ(fileBytes(log), logBefore);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
    }
}

TEST(DatabaseFileTest, AWriteInterruptedInRollbackJournalModeIsRolledBack)
{
    const QString path = createDatabase(1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Killed with its changes spilt into the file and the journal still there to undo them.
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; CREATE TABLE spill(x); BEGIN; "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                     "INSERT INTO spill SELECT randomblob(1000) FROM n; DELETE FROM tessary_metadata",
                     nullptr, nullptr, nullptr);
        _exit(QFile::exists(path + QStringLiteral("-journal")) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    OpenResult result = Database::open(test::testConfiguration(path));
    ASSERT_TRUE(result.database) << result.error.toStdString();
    EXPECT_EQ(result.database->objects<Dog>().count(), 1);
}

TEST(DatabaseFileTest, AFolderNamedWithUriCharactersHoldsItsDatabase)
{
    const QString parent = test::freshFolder();
    const QString folder = parent + QStringLiteral("/a%20b?c#d");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/default.sqlite");
    {
        OpenResult result = Database::open(test::testConfiguration(path));
        ASSERT_TRUE(result.database) << result.error.toStdString();
        result.database->write([&] { result.database->add(std::make_shared<Dog>(QStringLiteral("Rex"))); });
    }
    OpenResult reopened = Database::open(test::testConfiguration(path));
    ASSERT_TRUE(reopened.database) << reopened.error.toStdString();
    EXPECT_EQ(reopened.database->objects<Dog>().count(), 1);
    EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("a%20b?c#d")});
}

TEST(DatabaseFileTest, OnlyOneOpenerAtATime)
{
    const QString path = createDatabase(1);
    OpenResult first = Database::open(test::testConfiguration(path));
    ASSERT_TRUE(first.database);
    OpenResult second = Database::open(test::testConfiguration(path));
    EXPECT_FALSE(second.database);
    EXPECT_TRUE(second.error.contains(QLatin1String("in use"))) << second.error.toStdString();
    first.database.reset();
    EXPECT_TRUE(Database::open(test::testConfiguration(path)).database);
}

TEST(DatabaseFileTest, AKilledOpenerOrItsLeftoverLockFilesNeverLockTheDatabaseOut)
{
    const QString path = createDatabase(1);
    // What a process killed while creating its lock, or while removing a dead holder's, leaves.
    for (const QString& leftover : {path + QStringLiteral(".lock"), path + QStringLiteral(".lock.rmlock")}) {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        OpenResult result = Database::open(test::testConfiguration(path));
        const char opened = result.database ? 1 : 0;
        [[maybe_unused]] auto written = write(ready[1], &opened, 1);
        if (opened)
            pause();
        _exit(0);
    }
    char opened = 0;
    ASSERT_EQ(read(ready[0], &opened, 1), 1);
    close(ready[0]);
    close(ready[1]);
    OpenResult refused = Database::open(test::testConfiguration(path));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_EQ(opened, 1);
    EXPECT_FALSE(refused.database);
    EXPECT_TRUE(refused.error.contains(QLatin1String("in use by another Tessary process"))) << refused.error.toStdString();
    OpenResult reopened = Database::open(test::testConfiguration(path));
    EXPECT_TRUE(reopened.database) << reopened.error.toStdString();
}

TEST(DatabaseFileTest, NewFileIsPrivate)
{
    const QString path = createDatabase(1);
    EXPECT_EQ(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

// Opening a file of the current version writes nothing, so it never waits on a flush of the log;
// the version stays recorded and the first write still lands.
TEST(DatabaseFileTest, OpeningAnUpToDateFileWritesNothing)
{
    const QString path = createDatabase(1);
    {
        OpenResult result = Database::open(test::testConfiguration(path, 1));
        ASSERT_TRUE(result.database) << result.error.toStdString();
        EXPECT_EQ(QFileInfo(path + QStringLiteral("-wal")).size(), 0);
        EXPECT_EQ(result.database->schemaVersion(), 1u);
        result.database->write([&] { result.database->add(std::make_shared<Dog>(QStringLiteral("another"))); });
    }
    OpenResult reopened = Database::open(test::testConfiguration(path, 1));
    ASSERT_TRUE(reopened.database) << reopened.error.toStdString();
    EXPECT_EQ(reopened.database->schemaVersion(), 1u);
    EXPECT_EQ(reopened.database->objects<Dog>().count(), 2);
}

// An update rewrites its row and nothing else: the id, which never changes, is not set again,
// which would rewrite its index entry as a second page in the log.
TEST(DatabaseFileTest, AnUpdateLogsOnlyItsRowsPage)
{
    const QString path = createDatabase(1, 200);
    OpenResult result = Database::open(test::testConfiguration(path, 1));
    ASSERT_TRUE(result.database) << result.error.toStdString();
    auto dogs = result.database->objects<Dog>();
    const auto dog = dogs.at(100);
    const QString id = dog->primaryKey();
    const QString log = path + QStringLiteral("-wal");
    result.database->write([&] { dog->setInt(Dog::F::age, 1); });
    const qint64 before = QFileInfo(log).size();
    result.database->write([&] {
        dog->setInt(Dog::F::age, 2);
        dog->setString(Dog::F::name, QStringLiteral("renamed"));
    });
    constexpr qint64 frame = 24 + 4096;
    EXPECT_EQ(QFileInfo(log).size() - before, frame);
    result.database.reset();

    OpenResult reopened = Database::open(test::testConfiguration(path, 1));
    ASSERT_TRUE(reopened.database) << reopened.error.toStdString();
    const auto found = reopened.database->object<Dog>(id);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name(), QStringLiteral("renamed"));
    EXPECT_EQ(found->getInt(Dog::F::age), 2);
}

TEST(DatabaseFileTest, KilledWriterLosesNoCommittedWrite)
{
    const QString path = createDatabase(1);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        OpenResult result = Database::open(test::testConfiguration(path));
        if (!result.database)
            _exit(3);
        auto dog = result.database->objects<Dog>().first();
        for (int64_t n = 1;; ++n) {
            result.database->write([&] {
                dog->setInt(Dog::F::age, n);
                result.database->add(std::make_shared<Dog>(QStringLiteral("pup %1").arg(n)));
            });
            // Acknowledged only after the commit has returned.
            if (write(pipeFds[1], &n, sizeof n) != sizeof n)
                _exit(4);
        }
    }
    close(pipeFds[1]);
    int64_t acknowledged = 0, n = 0;
    while (acknowledged < 200 && read(pipeFds[0], &n, sizeof n) == sizeof n)
        acknowledged = n;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &n, sizeof n) == sizeof n)
        acknowledged = n;
    close(pipeFds[0]);
    ASSERT_GE(acknowledged, 200);

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr);
    ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
    sqlite3_finalize(check);
    sqlite3_close(raw);

    OpenResult reopened = Database::open(test::testConfiguration(path));
    ASSERT_TRUE(reopened.database) << reopened.error.toStdString();
    auto dog = reopened.database->objects<Dog>().first();
    EXPECT_GE(dog->getInt(Dog::F::age), acknowledged);
    EXPECT_EQ(reopened.database->objects<Dog>().count(), dog->getInt(Dog::F::age) + 1);
}

// A file removed or replaced under the open database would take every later write with it: the
// write stops with the file's name instead. A replacement keeps what it held; a removed log gives
// its committed writes to the file before the stop.
TEST(DatabaseFileTest, AWriteAfterTheFileOrItsLogWasRemovedOrReplacedStops)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        const char* message;
        int dogsAfter; // in the file at the path, -1 for none there
        bool writesFirst = true; // a committed write comes before the change
    };
    const std::vector<Case> cases = {
        {"removed", [](const QString& path) { QDir(QFileInfo(path).path()).removeRecursively(); }, "file was removed", -1},
        {"replaced",
         [](const QString& path) {
             const QString other = createDatabase(1, 3);
             for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
                 QFile::remove(path + suffix);
                 QFile::rename(other + suffix, path + suffix);
             }
         },
         "file was removed", 3},
        {"log removed", [](const QString& path) { QFile::remove(path + QStringLiteral("-wal")); }, "log was removed", 2},
        {"log removed before any write", [](const QString& path) { QFile::remove(path + QStringLiteral("-wal")); },
         "log was removed", 1, false},
    };
    // Forked here, so that this process can reopen the file the dying child wrote to.
    GTEST_FLAG_SET(death_test_style, "fast");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = createDatabase(1);
        EXPECT_EXIT(
            {
                OpenResult result = Database::open(test::testConfiguration(path));
                if (!result.database)
                    _exit(3);
                if (c.writesFirst)
                    result.database->write([&] { result.database->add(std::make_shared<Dog>(QStringLiteral("kept"))); });
                c.change(path);
                result.database->write([&] { result.database->add(std::make_shared<Dog>(QStringLiteral("lost"))); });
                _exit(0);
            },
            ::testing::ExitedWithCode(1), std::string("cannot save to .*default.sqlite: .*") + c.message);
        ASSERT_EQ(QFileInfo::exists(path), c.dogsAfter >= 0);
        if (c.dogsAfter >= 0) {
            OpenResult reopened = Database::open(test::testConfiguration(path));
            ASSERT_TRUE(reopened.database) << reopened.error.toStdString();
            EXPECT_EQ(reopened.database->objects<Dog>().count(), c.dogsAfter);
        }
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
}

// An I/O error names the system's reason: SQLite's own "disk I/O error" leaves a full disk unsaid.
TEST(DatabaseFileTest, AnIOErrorAtOpeningNamesTheSystemsReason)
{
    const QString path = createDatabase(1);
    // A file-size limit refuses the log's index like a full disk, also for root.
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 8192;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    OpenResult result = Database::open(test::testConfiguration(path));
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_FALSE(result.database);
    EXPECT_TRUE(result.error.contains(QStringLiteral("disk I/O error (File too large)"))) << result.error.toStdString();
}

// Write-protects a file while it lives: by its mode, or for root, who ignores modes, by the
// file system's immutable flag; holds() is false where neither is possible.
class WriteProtection {
public:
    explicit WriteProtection(const QString& path) : m_path(QFile::encodeName(path))
    {
        if (::geteuid() != 0) {
            m_held = ::chmod(m_path.constData(), 0400) == 0;
            return;
        }
        const int file = ::open(m_path.constData(), O_RDONLY);
        int flags = 0;
        m_held = file >= 0 && ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0
            && (flags |= FS_IMMUTABLE_FL, ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0);
        if (file >= 0)
            ::close(file);
    }
    ~WriteProtection()
    {
        if (!m_held)
            return;
        if (::geteuid() != 0) {
            ::chmod(m_path.constData(), 0600);
            return;
        }
        const int file = ::open(m_path.constData(), O_RDONLY);
        int flags = 0;
        if (file >= 0 && ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(file, FS_IOC_SETFLAGS, &flags);
        }
        if (file >= 0)
            ::close(file);
    }
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;
    bool holds() const { return m_held; }

private:
    QByteArray m_path;
    bool m_held = false;
};

// SQLite opens a write-protected file read-only without a word, and every later write fails: the
// file is refused at opening instead.
TEST(DatabaseFileTest, AWriteProtectedFileIsRefusedAtOpeningUntouched)
{
    const QString path = createDatabase(1);
    const QByteArray before = fileBytes(path);
    OpenResult result;
    {
        const WriteProtection protection(path);
        if (!protection.holds())
            GTEST_SKIP() << "the file cannot be write-protected here";
        result = Database::open(test::testConfiguration(path));
    }
    ASSERT_FALSE(result.database);
    EXPECT_TRUE(result.error.contains(QStringLiteral("cannot be written"))) << result.error.toStdString();
    EXPECT_EQ(fileBytes(path), before);
}

} // namespace
