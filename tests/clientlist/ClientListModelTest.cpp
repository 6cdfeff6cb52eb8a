#include "clientlist/ClientListModel.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/support/ModelTest.h"
#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace tessary::test {
namespace {

// The row tree alone, fed by hand: a client with three jobs, one of them listed twice as damaged
// data can.
class ClientListModelTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        write([&] {
            auto profile = std::make_shared<Profile>();
            m_db->add(profile);
            m_client = std::make_shared<Client>();
            m_db->add(m_client);
            m_client->setProfile(profile);
            profile->clients().append(m_client);
            for (const char* title : {"a", "b", "c"}) {
                auto job = Job::create(*m_client, false, *m_db, m_client->jobs().count());
                job->setTitle(QString::fromLatin1(title));
                m_jobs << job->id();
            }
        });
        m_tester = std::make_unique<QAbstractItemModelTester>(&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        m_model.reset({m_client->id()});
        m_node = m_model.root()->children.front().get();
    }
    void TearDown() override
    {
        m_tester.reset();
        ModelTest::TearDown();
    }
    QStringList titles()
    {
        QStringList shown;
        for (int row = 0; row < m_model.rowCount(m_model.indexOf(m_node)); ++row)
            shown << m_model.index(row, 0, m_model.indexOf(m_node)).data().toString();
        return shown;
    }
    static db::CollectionChange update(std::vector<int> deletions, std::vector<int> insertions, QStringList ids)
    {
        db::CollectionChange change;
        change.kind = db::CollectionChange::Kind::Update;
        change.deletions = std::move(deletions);
        change.insertions = std::move(insertions);
        change.insertedIDs = std::move(ids);
        return change;
    }

    ClientListModel m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    std::shared_ptr<Client> m_client;
    QStringList m_jobs;
    ClientListModel::Node* m_node = nullptr;
};

TEST_F(ClientListModelTest, ObservationErrorsAreWrittenToTheConsoleAndChangeNothing)
{
    QSignalSpy changed(&m_model, &QAbstractItemModel::dataChanged);
    db::ObjectChange change;
    change.kind = db::ObjectChange::Kind::Error;
    change.error = QStringLiteral("disk gone");
    change.properties.push_back({QStringLiteral("name"), {}, QStringLiteral("New")});
    testing::internal::CaptureStderr();
    m_model.rowObjectChanged(m_client->id(), change);
    m_model.rowDetailChanged(m_client->id(), change);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "An error occurred: disk gone\nAn error occurred: disk gone\n");
    EXPECT_EQ(changed.count(), 0);

    change.kind = db::ObjectChange::Kind::Change;
    m_model.rowObjectChanged(m_client->id(), change);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ClientListModelTest, ChangeSetsThatDoNotFitTheRowsAreRefusedWhole)
{
    EXPECT_FALSE(m_model.apply(m_node, update({}, {0}, {m_jobs[0]}))) << "children never read";
    m_model.sync(m_node, m_jobs);
    struct Case {
        const char* what;
        db::CollectionChange change;
    };
    const Case refused[] = {
        {"deletion past the end", update({3}, {}, {})},
        {"deletion twice", update({1, 1}, {}, {})},
        {"insertion past the end", update({}, {4}, {m_jobs[0]})},
        {"insertion without its id", update({}, {0}, {})},
        {"insertions out of order", update({}, {2, 0}, {m_jobs[0], m_jobs[1]})},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(m_model.apply(m_node, c.change)) << c.what;
        EXPECT_EQ(titles(), (QStringList{"a", "b", "c"})) << c.what;
    }
    // Deletions in any order, then insertions with their own ids.
    EXPECT_TRUE(m_model.apply(m_node, update({0, 2}, {0, 2}, {m_jobs[2], m_jobs[0]})));
    EXPECT_EQ(titles(), (QStringList{"c", "b", "a"}));
}

TEST_F(ClientListModelTest, PatchesRefuseIndexesOutsideTheRowsAndDuplicatesStayDistinctRows)
{
    EXPECT_FALSE(m_model.insertID(m_node, 0, m_jobs[0])) << "children never read";
    m_model.sync(m_node, {m_jobs[0], m_jobs[1], m_jobs[0]});
    EXPECT_FALSE(m_model.insertID(m_node, 4, m_jobs[2]));
    EXPECT_FALSE(m_model.removeID(m_node, 3));
    EXPECT_FALSE(m_model.removeID(m_node, -1));
    // The top level's blank row is not part of the clients list.
    EXPECT_FALSE(m_model.removeID(m_model.root(), 1));

    EXPECT_EQ(m_model.nodesWithID(m_jobs[0]).size(), 2u);
    const QPersistentModelIndex last = m_model.index(2, 0, m_model.indexOf(m_node));
    EXPECT_TRUE(m_model.removeID(m_node, 0));
    EXPECT_EQ(last.row(), 1);
    EXPECT_EQ(last.data(ClientListModel::IDRole).toString(), m_jobs[0]);
    EXPECT_TRUE(m_model.insertID(m_node, 2, m_jobs[2]));
    EXPECT_EQ(titles(), (QStringList{"b", "a", "c"}));
}

} // namespace
} // namespace tessary::test
