#include "import/PreviousStore.h"
#include "import/PreviousStoreBuilder.h"
#include "support/TestEnvironment.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tessary;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

std::unique_ptr<PreviousStore> openStore(const QString& folder, QString* error = nullptr)
{
    QString ignored;
    return PreviousStore::open(folder, ModelDescription::previousVersion(), error ? error : &ignored);
}

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST(PreviousStore, ValuesCountOnlyInTheirDeclaredKind)
{
    const QString folder = test::freshFolder();
    PreviousStoreBuilder builder(folder);
    builder.add("ClientProfile", {{"name", QString("Acme")},
                                  {"hourlyRate", QString("120.50")},
                                  {"mileageRate", int64_t(2)},
                                  {"taxValue1", 0.5},
                                  {"roundMinutes", QString("fifteen")},
                                  {"mileageUnit", 1.5},
                                  {"shouldRoundHours", int64_t(1)},
                                  {"clientAddress", nullptr},
                                  {"logoData", QByteArray("\x01\x02", 2)},
                                  {"displayOrder", int64_t(-3)}});
    builder.add("SubTask", {{"startDate", 0.0}, {"endDate", QString("noon")}});
    builder.close();

    const std::unique_ptr<PreviousStore> store = openStore(folder);
    ASSERT_TRUE(store);
    const auto& clients = store->records("ClientProfile");
    ASSERT_EQ(clients.size(), 1u);
    const PreviousRecord& client = *clients[0];
    EXPECT_EQ(client.entityName(), "ClientProfile");
    EXPECT_EQ(client.text("name"), "Acme");
    EXPECT_EQ(client.decimal("hourlyRate"), Decimal::parse(std::string_view("120.5")));
    EXPECT_EQ(client.decimal("mileageRate"), Decimal(2));
    EXPECT_EQ(client.decimal("taxValue1"), Decimal::parse(std::string_view("0.5")));
    EXPECT_EQ(client.integer("displayOrder"), -3);
    EXPECT_EQ(client.boolean("shouldRoundHours"), true);
    EXPECT_EQ(client.data("logoData"), QByteArray("\x01\x02", 2));
    // Text where a number belongs, a real where an integer belongs, NULL, another kind asked, unknown.
    EXPECT_FALSE(client.integer("roundMinutes"));
    EXPECT_FALSE(client.integer("mileageUnit"));
    EXPECT_FALSE(client.text("clientAddress"));
    EXPECT_FALSE(client.text("hourlyRate"));
    EXPECT_FALSE(client.text("nonsense"));
    EXPECT_FALSE(client.record("userProfile"));

    const PreviousRecord& subTask = *store->records("SubTask")[0];
    EXPECT_EQ(subTask.date("startDate"), Date(978307200.0));
    EXPECT_FALSE(subTask.date("endDate"));
}

TEST(PreviousStore, RelationshipsFollowKeysAndInverses)
{
    const QString folder = test::freshFolder();
    PreviousStoreBuilder builder(folder);
    const int64_t profile = builder.add("UserProfile", {{"name", QString("Me")}});
    const int64_t client = builder.add("ClientProfile", {{"userProfile", profile}});
    const int64_t other = builder.add("ClientProfile", {{"userProfile", int64_t(999)}});
    const int64_t second = builder.add("Container", {{"title", QString("INVOICES")}, {"client", client}});
    const int64_t first = builder.add("Container", {{"title", QString("JOBS")}, {"client", client}});
    builder.add("Container", {{"title", QString("JOBS")}, {"client", other}});
    builder.close();

    const std::unique_ptr<PreviousStore> store = openStore(folder);
    ASSERT_TRUE(store);
    const auto& clients = store->records("ClientProfile");
    ASSERT_EQ(clients.size(), 2u);
    ASSERT_TRUE(clients[0]->record("userProfile"));
    EXPECT_EQ(clients[0]->record("userProfile")->text("name"), "Me");
    EXPECT_FALSE(clients[1]->record("userProfile"));
    const auto containers = clients[0]->set("containers");
    ASSERT_TRUE(containers);
    ASSERT_EQ(containers->size(), 2u);
    EXPECT_EQ((*containers)[0]->primaryKey(), second);
    EXPECT_EQ((*containers)[1]->primaryKey(), first);
    EXPECT_EQ(clients[1]->set("containers")->size(), 1u);
    EXPECT_FALSE(clients[0]->set("name"));
    EXPECT_TRUE(store->records("Job").empty());
}

TEST(PreviousStore, ReadsUncheckpointedRowsAndLeavesTheFilesAsTheyWere)
{
    const QString folder = test::freshFolder();
    PreviousStoreBuilder builder(folder, true);
    builder.add("UserProfile", {{"name", QString("In the log")}});
    // The builder's connection stays open: the row lives only in the -wal file.
    const QString path = builder.storePath();
    ASSERT_TRUE(QFile::exists(path + "-wal"));
    const QByteArray storeBefore = digest(path);
    const QByteArray logBefore = digest(path + "-wal");

    {
        const std::unique_ptr<PreviousStore> store = openStore(folder);
        ASSERT_TRUE(store);
        const auto& profiles = store->records("UserProfile");
        ASSERT_EQ(profiles.size(), 1u);
        EXPECT_EQ(profiles[0]->text("name"), "In the log");
    }
    EXPECT_EQ(digest(path), storeBefore);
    EXPECT_EQ(digest(path + "-wal"), logBefore);
}

TEST(PreviousStore, ColumnsTheTableLacksReadAsAbsent)
{
    const QString folder = test::freshFolder();
    PreviousStoreBuilder builder(folder);
    builder.add("UserProfile", {{"name", QString("Me")}});
    builder.execute("ALTER TABLE ZUSERPROFILE DROP COLUMN ZADDRESS");
    builder.close();
    const std::unique_ptr<PreviousStore> store = openStore(folder);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->records("UserProfile")[0]->text("name"), "Me");
    EXPECT_FALSE(store->records("UserProfile")[0]->text("address"));
}

TEST(PreviousStore, StoresThatCannotBeReadFailWithAReason)
{
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> make;
        bool opens; // some damage shows only when an entity is read
    };
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    const auto valid = [](const QString& folder) {
        PreviousStoreBuilder builder(folder);
        for (int index = 0; index < 200; ++index)
            builder.add("UserProfile", {{"name", QString("Profile %1").arg(index).repeated(20)}});
    };
    const auto storePath = [](const QString& folder) { return QDir(folder).filePath("Tessary.tsys"); };
    const std::vector<Case> cases = {
        {"missing", [](const QString&) {}, false},
        {"empty", [&](const QString& folder) { writeFile(storePath(folder), {}); }, false},
        {"not sqlite", [&](const QString& folder) { writeFile(storePath(folder), QByteArray(4096, 'x')); }, false},
        {"foreign", [&](const QString& folder) {
             PreviousStoreBuilder builder(folder);
             builder.execute("DELETE FROM Z_METADATA");
         }, false},
        {"other metadata", [&](const QString& folder) {
             PreviousStoreBuilder builder(folder);
             builder.execute("UPDATE Z_METADATA SET Z_PLIST = x'00'");
         }, false},
        {"no entity list", [&](const QString& folder) {
             PreviousStoreBuilder builder(folder);
             builder.execute("DROP TABLE Z_PRIMARYKEY");
         }, false},
        {"no table", [&](const QString& folder) {
             PreviousStoreBuilder builder(folder);
             builder.execute("DROP TABLE ZUSERPROFILE");
         }, true},
        // Opened, a pipe waits for a writer and a device never ends: neither is copied.
        {"log is a pipe", [&](const QString& folder) {
             valid(folder);
             ASSERT_EQ(::mkfifo(QFile::encodeName(storePath(folder) + "-wal").constData(), 0600), 0);
         }, false},
        {"log links to a device", [&](const QString& folder) {
             valid(folder);
             ASSERT_TRUE(QFile::link("/dev/zero", storePath(folder) + "-shm"));
         }, false},
        {"truncated", [&](const QString& folder) {
             valid(folder);
             QFile file(storePath(folder));
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.resize(file.size() / 3);
         }, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const QString folder = test::freshFolder();
        testCase.make(folder);
        QString error;
        const std::unique_ptr<PreviousStore> store = openStore(folder, &error);
        if (!testCase.opens) {
            EXPECT_FALSE(store);
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        if (!store) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_THROW(store->records("UserProfile"), StoreReadError);
    }
}

} // namespace
