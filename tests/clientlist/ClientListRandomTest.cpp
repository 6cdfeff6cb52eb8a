#include "SidebarTest.h"
#include "platform/UndoManager.h"
#include <random>

namespace tessary::test {
namespace {

// Random writes from elsewhere (often several before one delivery, pairs that cancel out among
// them), sidebar commands right after them in the same turn, random opening and closing, group
// switches and reloads. Once everything is delivered every open row shows its live list
// and persistent indexes still name their ids; the item-model tester watches every step.
class ClientListRandomTest : public SidebarTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override
    {
        SidebarTest::SetUp();
        m_delegate->setUndoManagerForTesting(&m_undo);
        write([&] {
            for (const char* name : {"A", "B", "C"}) {
                auto client = addClient(QString::fromLatin1(name));
                auto folder = addFolder(*client, QStringLiteral("%1 folder").arg(name));
                auto inner = addFolder(*folder, QStringLiteral("%1 inner").arg(name));
                addJob(*inner, QStringLiteral("%1 deep").arg(name));
                addJob(*folder, QStringLiteral("%1 in folder").arg(name));
                addJob(*client, QStringLiteral("%1 job").arg(name));
                addJob(*client, QStringLiteral("%1 old").arg(name), true);
                m_clients.push_back(client);
            }
            auto archived = addClient(QStringLiteral("Z"), true);
            addJob(*archived, QStringLiteral("Z job"));
            addFolder(*archived, QStringLiteral("Z old folder"), true);
            m_clients.push_back(archived);
        });
    }

    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }
    template <class T> const T& pickFrom(const std::vector<T>& items) { return items[static_cast<size_t>(pick(static_cast<int>(items.size())))]; }

    // Every live job and folder of the clients, with the lists that can receive a job.
    std::vector<std::shared_ptr<Job>> allJobs(bool foldersOnly = false)
    {
        std::vector<std::shared_ptr<Job>> found;
        std::function<void(const db::List<Job>&)> walk = [&](const db::List<Job>& list) {
            for (const auto& job : list.toVector()) {
                if (!foldersOnly || job->isJobFolder())
                    found.push_back(job);
                walk(job->subJobs());
            }
        };
        for (const auto& client : m_clients) {
            walk(client->jobs());
            walk(client->archivedJobs());
        }
        return found;
    }
    struct Target {
        db::List<Job> list;
        std::shared_ptr<Client> client;
        std::shared_ptr<Job> folder;
        bool archived = false;
    };
    Target pickTarget()
    {
        const auto folders = allJobs(true);
        if (!folders.empty() && pick(2) == 0) {
            auto folder = pickFrom(folders);
            return {folder->subJobs(), folder->client(), folder};
        }
        auto client = pickFrom(m_clients);
        const bool archived = pick(3) == 0;
        return {archived ? client->archivedJobs() : client->jobs(), client, nullptr, archived};
    }

    // One write as another part of the application makes it, every observer notified.
    void randomWrite()
    {
        const auto jobs = allJobs();
        const int kind = pick(9);
        write([&] {
            if (kind == 0 || jobs.empty()) {
                Target target = pickTarget();
                const int index = pick(target.list.count() + 1);
                const bool folder = pick(3) == 0;
                auto made = target.folder ? (folder ? Job::createFolder(*target.folder, *m_db, index)
                                                    : Job::create(*target.folder, *m_db, index))
                                          : (folder ? Job::createFolder(*target.client, target.archived, *m_db, index)
                                                    : Job::create(*target.client, target.archived, *m_db, index));
                made->setTitle(QStringLiteral("new %1").arg(++m_made));
            } else if (kind == 1) {
                // Move a job or folder, never into itself.
                auto job = pickFrom(jobs);
                Target target = pickTarget();
                if (target.folder && (target.folder == job || target.folder->isInside(*job)))
                    return;
                auto oldClient = job->client();
                job->removeFromParent();
                target.list.insert(pick(target.list.count() + 1), job);
                job->setParentJobFolder(target.folder);
                if (oldClient && oldClient != target.client)
                    job->adoptSettings(*oldClient, *target.client);
            } else if (kind == 2) {
                auto job = pickFrom(jobs);
                job->moveToTrash();
                m_trashed.push_back(job);
            } else if (kind == 3 && !m_trashed.empty()) {
                auto job = m_trashed.back();
                m_trashed.pop_back();
                if (!job->isInvalidated())
                    job->restoreFromTrash();
            } else if (kind == 4) {
                auto job = pickFrom(jobs);
                job->deleteFromDatabase(*m_db);
            } else if (kind == 5) {
                auto client = pickFrom(m_clients);
                const int active = m_profile->clients().indexOf(client);
                if (active >= 0) {
                    m_profile->clients().removeAt(active);
                    m_profile->archivedClients().insert(pick(m_profile->archivedClients().count() + 1), client);
                } else if (m_profile->archivedClients().contains(client)) {
                    m_profile->archivedClients().removeAt(m_profile->archivedClients().indexOf(client));
                    m_profile->clients().insert(pick(m_profile->clients().count() + 1), client);
                }
            } else if (kind == 6 && m_profile->clients().count() > 1) {
                m_profile->clients().move(pick(m_profile->clients().count()), pick(m_profile->clients().count()));
            } else if (kind == 7) {
                pickFrom(jobs)->setTitle(QStringLiteral("renamed %1").arg(++m_made));
            } else {
                pickFrom(m_clients)->setName(QStringLiteral("client %1").arg(++m_made));
            }
        });
    }

    // Two commits whose effects cancel out: the rows look current while both change sets are
    // still queued for the next command to meet.
    void cancellingPair()
    {
        const auto jobs = allJobs();
        const int kind = jobs.empty() ? 2 + pick(2) : pick(4);
        if (kind == 0) {
            auto job = pickFrom(jobs);
            write([&] { job->moveToTrash(); });
            write([&] { job->restoreFromTrash(); });
        } else if (kind == 1) {
            // Out to another list of its client and back to where it stood.
            auto job = pickFrom(jobs);
            auto client = job->client();
            auto folder = job->parentJobFolder();
            const bool archived = !folder && client->archivedJobs().contains(job);
            auto home = folder ? folder->subJobs() : archived ? client->archivedJobs() : client->jobs();
            auto away = folder || archived ? client->jobs() : client->archivedJobs();
            const int index = home.indexOf(job);
            write([&] {
                home.removeAt(index);
                away.append(job);
                job->setParentJobFolder(nullptr);
            });
            write([&] {
                away.removeAt(away.indexOf(job));
                home.insert(index, job);
                job->setParentJobFolder(folder);
            });
        } else if (kind == 2) {
            auto client = pickFrom(m_clients);
            write([&] { client->moveToTrash(); });
            write([&] { client->restoreFromTrash(); });
        } else if (m_profile->clients().count() > 1) {
            const int from = pick(m_profile->clients().count());
            const int to = pick(m_profile->clients().count());
            write([&] { m_profile->clients().move(from, to); });
            write([&] { m_profile->clients().move(to, from); });
        }
    }

    // Several commits into one open row before they are delivered: each change set must be
    // applied with the ids of its own commit.
    void burstIntoAnOpenRow()
    {
        std::vector<QString> open;
        for (int row = 0; row < outline().numberOfRows(); ++row) {
            const QModelIndex index = outline().indexForRow(row);
            if (outline().isExpanded(index))
                open.push_back(index.data(ClientListModel::IDRole).toString());
        }
        if (open.empty())
            return;
        const QString id = pickFrom(open);
        for (int i = 0; i < 3; ++i) {
            write([&] {
                if (auto client = Client::objectWithID(id)) {
                    const bool archived = m_profile->isShowingArchive() && !client->isArchived();
                    auto list = archived ? client->archivedJobs() : client->jobs();
                    Job::create(*client, archived, *m_db, pick(list.count() + 1))->setTitle(QStringLiteral("burst %1").arg(++m_made));
                } else if (auto folder = Job::objectWithID(id)) {
                    Job::create(*folder, *m_db, pick(folder->subJobs().count() + 1))->setTitle(QStringLiteral("burst %1").arg(++m_made));
                }
            });
        }
    }

    void randomViewAction()
    {
        const int kind = pick(10);
        if (kind == 0) {
            showGroup(m_profile->isShowingArchive() ? kSelectedJobGroup::active : kSelectedJobGroup::archived);
        } else if (kind == 1) {
            m_controller->reloadList();
        } else {
            const int count = outline().numberOfRows();
            if (count > 0)
                m_controller->setItemExpanded(pick(2) == 0, pick(count));
        }
    }

    // A sidebar command on a random row, often right after writes of this turn not yet delivered.
    void randomCommand()
    {
        using Action = ClientListViewController::Action;
        const int count = outline().numberOfRows();
        if (count == 0)
            return;
        const int row = pick(count);
        const int kind = pick(9);
        if (kind == 0 && m_undo.canUndo()) {
            m_undo.undo();
            return;
        }
        if (kind == 1) {
            const auto item = m_controller->itemAtRow(row);
            auto job = item ? Job::objectWithID(*item) : nullptr;
            Target target = pickTarget();
            if (!job || target.archived || (target.folder && (target.folder == job || target.folder->isInside(*job))))
                return;
            if (target.folder && target.folder->client() && target.folder->client()->containsJob(*target.folder, true))
                return;
            m_controller->moveOrCopyJob(job, target.client, target.folder, 0, pick(2) == 0, true);
            return;
        }
        static const Action actions[] = {Action::newJob,        Action::newJobFolder,      Action::duplicate,
                                         Action::archiveSelected, Action::deleteSelected, Action::newClient,
                                         Action::duplicateWithoutTimingData};
        outline().selectRow(row);
        const Action action = actions[pick(7)];
        QAction item;
        if (m_controller->validate(action, &item))
            m_controller->perform(action);
    }

    QStringList liveIDs(const ClientListModel::Node* node)
    {
        QStringList ids;
        if (node == model().root()) {
            if (!m_profile->isShowingArchive()) {
                for (const auto& client : m_profile->clients())
                    ids << client->id();
                return ids;
            }
            for (const auto& client : m_profile->archivedClients())
                ids << client->id();
            for (const auto& client : m_profile->clients())
                if (!client->archivedJobs().isEmpty())
                    ids << client->id();
            return ids;
        }
        if (auto client = Client::objectWithID(node->id)) {
            for (const auto& list : client->sidebarLists())
                for (const auto& job : list)
                    ids << job->id();
        } else if (auto folder = Job::objectWithID(node->id)) {
            for (const auto& job : folder->subJobs())
                ids << job->id();
        }
        return ids;
    }

    // Every open row the view shows lists its container's members as they are now.
    void expectOpenRowsMatchTheirLists(const QModelIndex& parent, bool topLevelCurrent)
    {
        const auto* node = model().node(parent);
        if (parent.isValid() || topLevelCurrent) {
            EXPECT_EQ(model().childIDs(node), liveIDs(node)) << "rows of " << node->id.toStdString();
        }
        for (int row = 0; row < model().rowCount(parent); ++row) {
            const QModelIndex child = model().index(row, 0, parent);
            if (outline().isExpanded(child))
                expectOpenRowsMatchTheirLists(child, topLevelCurrent);
        }
    }

    UndoManager m_undo;
    std::mt19937 m_random;
    std::vector<std::shared_ptr<Client>> m_clients;
    std::vector<std::shared_ptr<Job>> m_trashed;
    int m_made = 0;
};

TEST_P(ClientListRandomTest, OpenRowsFollowEveryWriteFromElsewhere)
{
    const unsigned seed = GetParam();
    SCOPED_TRACE("seed " + std::to_string(seed));
    m_random.seed(seed);
    showProfile(m_profile);
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The ids of the rows now, to check their persistent indexes after the round.
        std::vector<std::pair<QPersistentModelIndex, QString>> held;
        for (int row = 0; row < outline().numberOfRows(); row += 3) {
            const QModelIndex index = outline().indexForRow(row);
            held.emplace_back(index, index.data(ClientListModel::IDRole).toString());
        }
        bool reloaded = false;
        const int writes = 1 + pick(3);
        for (int i = 0; i < writes; ++i)
            randomWrite();
        if (pick(3) == 0)
            burstIntoAnOpenRow();
        if (pick(2) == 0)
            cancellingPair();
        if (pick(2) == 0)
            randomCommand();
        if (pick(3) == 0) {
            randomViewAction();
            reloaded = true;
        }
        MainQueue::drain();
        for (const auto& [index, id] : held)
            if (index.isValid()) {
                EXPECT_EQ(index.data(ClientListModel::IDRole).toString(), id);
            }
        // The archived group's top level is rebuilt only at reloads.
        expectOpenRowsMatchTheirLists({}, reloaded || !m_profile->isShowingArchive());
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, ClientListRandomTest, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

} // namespace
} // namespace tessary::test
