#include "SidebarTest.h"
#include "platform/UndoManager.h"

namespace tessary::test {
namespace {

using Action = ClientListViewController::Action;

// Sidebar commands run right after writes from elsewhere that are committed and not yet
// delivered: the rows they leave equal the live lists.
class SidebarSameTurn : public SidebarTest {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        m_delegate->setUndoManagerForTesting(&m_undo);
        write([&] {
            m_client = addClient(QStringLiteral("A"));
            for (const char* title : {"J0", "J1", "J2"})
                m_jobs.push_back(addJob(*m_client, QString::fromLatin1(title)));
            addClient(QStringLiteral("B"));
        });
        showProfile(m_profile);
        expand(m_client);
    }

    // The rows the live lists call for: every client, and the jobs of the open ones.
    QStringList liveRows()
    {
        QStringList shown;
        for (const auto& client : m_profile->clients()) {
            shown << client->name();
            if (!outline().isExpanded(model().firstIndexOf(client->id())))
                continue;
            for (const auto& list : client->sidebarLists())
                for (const auto& job : list)
                    shown << QStringLiteral("  ") + job->title();
        }
        return shown << QStringLiteral("-");
    }

    UndoManager m_undo;
    std::shared_ptr<Client> m_client;
    std::vector<std::shared_ptr<Job>> m_jobs;
};

// The client's rows are read again before the write, which drops the observation the write skips.
TEST_F(SidebarSameTurn, CommandsThatReloadTheClientsRowsBeforeTheirWrite)
{
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> command;
    };
    const std::vector<Case> cases{
        {"undo of a deletion", [&] { m_controller->trashJob(m_jobs[1]); }, [&] { m_undo.undo(); }},
        {"archiving", [] {}, [&] { m_controller->archive(m_jobs[0]); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        MainQueue::drain();
        write([&] { addJob(*m_client, QStringLiteral("Outside")); });
        c.command();
        MainQueue::drain();
        EXPECT_EQ(rows(), liveRows());
    }
}

} // namespace
} // namespace tessary::test
