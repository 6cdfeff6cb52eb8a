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

// Two commits from elsewhere whose effects cancel leave the rows looking current while their
// change sets are still queued; they must not land on top of the command's own patch.
TEST_F(SidebarSameTurn, CommandsAfterOutsideCommitsThatCancelOut)
{
    auto firstJob = [&] { return m_client->jobs().at(0); };
    auto trashAndRestoreAJob = [&] {
        auto job = m_client->jobs().at(1);
        write([&] { job->moveToTrash(); });
        write([&] { job->restoreFromTrash(); });
    };
    auto moveAJobOutAndBack = [&] {
        auto job = m_client->jobs().at(1);
        auto other = m_profile->clients().at(1);
        write([&] {
            m_client->jobs().removeAt(1);
            other->jobs().append(job);
        });
        write([&] {
            other->jobs().removeAt(other->jobs().indexOf(job));
            m_client->jobs().insert(1, job);
        });
    };
    auto trashAndRestoreAClient = [&] {
        auto client = m_profile->clients().at(1);
        write([&] { client->moveToTrash(); });
        write([&] { client->restoreFromTrash(); });
    };
    auto swapTheClientsTwice = [&] {
        write([&] { m_profile->clients().move(0, 1); });
        write([&] { m_profile->clients().move(1, 0); });
    };
    auto onFirstJob = [&](Action action) {
        return [&, action] {
            select(firstJob());
            m_controller->perform(action);
        };
    };
    auto onClient = [&](Action action) {
        return [&, action] {
            select(m_client);
            m_controller->perform(action);
        };
    };
    struct Case {
        const char* name;
        std::function<void()> outside;
        std::function<void()> command;
    };
    const std::vector<Case> cases{
        {"duplicate job", trashAndRestoreAJob, onFirstJob(Action::duplicate)},
        {"duplicate job after a move", moveAJobOutAndBack, onFirstJob(Action::duplicateWithoutTimingData)},
        {"new job", trashAndRestoreAJob, onFirstJob(Action::newJob)},
        {"new folder", moveAJobOutAndBack, onFirstJob(Action::newJobFolder)},
        {"archive job", trashAndRestoreAJob, onFirstJob(Action::archiveSelected)},
        {"delete job", trashAndRestoreAJob, onFirstJob(Action::deleteSelected)},
        {"undo the deletion", moveAJobOutAndBack, [&] { m_undo.undo(); }},
        {"copy job", trashAndRestoreAJob,
         [&] { m_controller->moveOrCopyJob(firstJob(), m_client, nullptr, 2, true, true); }},
        {"move job", moveAJobOutAndBack,
         [&] { m_controller->moveOrCopyJob(firstJob(), m_client, nullptr, 3, false, true); }},
        {"duplicate client", trashAndRestoreAClient, onClient(Action::duplicate)},
        {"duplicate client after a swap", swapTheClientsTwice, onClient(Action::duplicateWithoutTimingData)},
        {"new client", trashAndRestoreAClient, onClient(Action::newClient)},
        {"archive client", swapTheClientsTwice,
         [&] {
             select(m_profile->clients().at(1));
             m_controller->perform(Action::archiveSelected);
         }},
        {"delete client", trashAndRestoreAClient,
         [&] {
             select(m_profile->clients().at(1));
             m_controller->perform(Action::deleteSelected);
         }},
        {"undo the client's deletion", swapTheClientsTwice, [&] { m_undo.undo(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.outside();
        c.command();
        MainQueue::drain();
        EXPECT_EQ(rows(), liveRows());
    }
}

} // namespace
} // namespace tessary::test
