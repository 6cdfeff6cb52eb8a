// Archiving and unarchiving clients, folders and jobs: nothing asked, nothing undone, a running
// timer left alone.
#include "app/AppDelegate.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/Profile.h"

namespace tessary {

namespace {

// Takes the client out of one of its profile's lists and puts it at the top of the other.
void moveClient(Client& client, int index, db::List<Client> from, db::List<Client> to)
{
    from.removeAt(index);
    if (!to.contains(&client))
        to.insert(0, std::static_pointer_cast<Client>(client.self()));
}

// Every folder from the found one up to the top level is shown open in that group.
void expandPath(Client& client, const std::shared_ptr<Job>& folder, kSelectedJobGroup group)
{
    for (auto step = folder; isLive(step); step = step->parentJobFolder())
        InterfaceState::addExpandedID(client, step->id(), group);
}

QStringList titlesAbove(const Job& job)
{
    QStringList path;
    for (const auto& folder : job.enclosingFolders())
        path << folder->title();
    return path;
}

// Moves the job from the folder or top-level list it sits in to the top of the other group,
// inside the folder path rebuilt there by title.
void moveAcrossGroups(const std::shared_ptr<Job>& job, Client& client, const std::shared_ptr<Job>& fromFolder, int index,
                      bool toArchive, db::Database& database)
{
    if (fromFolder) {
        fromFolder->subJobs().removeAt(index);
        auto target = client.folder(titlesAbove(*job), toArchive, database);
        expandPath(client, target, toArchive ? kSelectedJobGroup::archived : kSelectedJobGroup::active);
        job->setParentJobFolder(target);
        target->subJobs().insert(0, job);
        return;
    }
    auto from = toArchive ? client.jobs() : client.archivedJobs();
    auto to = toArchive ? client.archivedJobs() : client.jobs();
    from.removeAt(index);
    if (!to.contains(job))
        to.insert(0, job);
}

} // namespace

void ClientListViewController::finishJobMove(const Client& client)
{
    if (isShowingArchive())
        reloadList();
    if (m_outlineView->selectedIndex().isValid())
        return;
    if (const int row = rowOfItem(client.id()); row >= 0)
        m_outlineView->selectRow(row);
}

void ClientListViewController::toggleArchive(int row)
{
    const auto item = itemAtRow(row);
    if (!item)
        return;
    if (auto client = Client::objectWithID(*item)) {
        auto owner = client->profile();
        if (!isLive(owner))
            return;
        if (owner->clients().contains(client))
            archive(client);
        else
            unarchive(client);
        return;
    }
    auto job = Job::objectWithID(*item);
    auto client = job ? job->client() : nullptr;
    if (!isLive(client))
        return;
    if (client->containsJob(*job, false))
        archive(job);
    else
        unarchive(job);
}

void ClientListViewController::archive(const std::shared_ptr<BaseObject>& object)
{
    deliverPendingChanges();
    if (auto client = std::dynamic_pointer_cast<Client>(object))
        archiveClient(client);
    else if (auto job = std::dynamic_pointer_cast<Job>(object))
        archiveJob(job);
}

void ClientListViewController::unarchive(const std::shared_ptr<BaseObject>& object)
{
    deliverPendingChanges();
    if (auto client = std::dynamic_pointer_cast<Client>(object))
        unarchiveClient(client);
    else if (auto job = std::dynamic_pointer_cast<Job>(object))
        unarchiveJob(job);
}

void ClientListViewController::archiveClient(const std::shared_ptr<Client>& client)
{
    auto owner = isLive(client) ? client->profile() : nullptr;
    if (!isLive(owner))
        return;
    const int source = owner->clients().indexOf(client);
    if (source < 0)
        return;
    db::Database& database = db::Database::defaultDatabase();
    if (isShowingArchive()) {
        database.write([&] { moveClient(*client, source, owner->clients(), owner->archivedClients()); });
        return;
    }
    m_observation->bringRowsUpToDate(QString());
    const auto position = topLevelIndex(*client);
    const bool wasExpanded = m_outlineView->isExpanded(m_model->firstIndexOf(client->id()));
    database.beginWrite();
    m_observation->removeRow(QString(), source);
    if (wasExpanded)
        m_observation->stopObservingJobLists(*client);
    moveClient(*client, source, owner->clients(), owner->archivedClients());
    database.commitWrite({m_observation->clientsToken()});
    if (m_outlineView->selectedIndex().isValid())
        return;
    const auto remaining = owner->clients();
    if (remaining.isEmpty()) {
        if (AppDelegate* delegate = AppDelegate::shared())
            delegate->postSelectedDetailObjectChanged(owner);
        return;
    }
    const int next = position ? std::min(*position, remaining.count() - 1) : 0;
    m_outlineView->selectRow(position ? rowOfItem(remaining.at(next)->id()) : 0);
}

void ClientListViewController::unarchiveClient(const std::shared_ptr<Client>& client)
{
    auto owner = isLive(client) ? client->profile() : nullptr;
    if (!isLive(owner))
        return;
    const int source = owner->archivedClients().indexOf(client);
    if (source < 0)
        return;
    if (m_outlineView->isExpanded(m_model->firstIndexOf(client->id())))
        m_observation->stopObservingJobLists(*client);
    db::Database::defaultDatabase().write(
        [&] { moveClient(*client, source, owner->archivedClients(), owner->clients()); });
    if (!owner->archivedClients().isEmpty())
        return;
    for (const auto& active : owner->clients())
        if (isLive(active) && !active->archivedJobs().isEmpty())
            return;
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->setClientListGroup(kSelectedJobGroup::active, owner);
}

void ClientListViewController::archiveJob(const std::shared_ptr<Job>& job)
{
    if (!isLive(job))
        return;
    auto client = job->client();
    auto parent = job->parentObject();
    const std::optional<int> index = job->indexInParent();
    if (!isLive(client) || !isLive(parent) || !index)
        return;
    const int at = *index;
    const bool patchRows = !isShowingArchive() && m_outlineView->isExpanded(m_model->firstIndexOf(client->id()));
    if (patchRows)
        m_observation->bringRowsUpToDate(parent->id());
    // Gathered after the rows are read again, which can replace the tokens.
    const auto tokens = m_observation->tokensFor({parent->id(), client->id(), client->id() + ClientListKeys::kArchivedListTokenKeySuffix});
    const bool folderWasExpanded = job->isJobFolder() && m_outlineView->isExpanded(m_model->firstIndexOf(job->id()));
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    if (patchRows)
        m_observation->removeRow(parent->id(), at);
    if (folderWasExpanded)
        m_observation->stopObservingSubJobs(job);
    moveAcrossGroups(job, *client, std::dynamic_pointer_cast<Job>(parent), at, true, database);
    database.commitWrite(tokens);
    finishJobMove(*client);
}

void ClientListViewController::unarchiveJob(const std::shared_ptr<Job>& job)
{
    auto client = isLive(job) ? job->client() : nullptr;
    auto parent = isLive(job) ? job->parentObject() : nullptr;
    if (!isLive(client) || !isLive(parent))
        return;
    auto folder = std::dynamic_pointer_cast<Job>(parent);
    const bool fromFolder = folder && folder->subJobs().contains(job);
    if (!fromFolder && !client->archivedJobs().contains(job))
        return;
    const int source = fromFolder ? folder->subJobs().indexOf(job) : client->archivedJobs().indexOf(job);
    const auto tokens = m_observation->tokensFor({parent->id(), client->id(), client->id() + ClientListKeys::kArchivedListTokenKeySuffix});
    const bool folderWasExpanded = job->isJobFolder() && m_outlineView->isExpanded(m_model->firstIndexOf(job->id()));
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    if (folderWasExpanded)
        m_observation->stopObservingSubJobs(job);
    moveAcrossGroups(job, *client, fromFolder ? folder : std::shared_ptr<Job>(), source, false, database);
    database.commitWrite(tokens);
    finishJobMove(*client);
}

} // namespace tessary
