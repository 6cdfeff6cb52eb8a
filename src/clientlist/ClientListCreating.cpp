// New clients, job folders and jobs from the menus and the context menu.
#include "app/AppDelegate.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include <QApplication>
#include <QPointer>

namespace tessary {

void ClientListViewController::insertNewClient(int index)
{
    deliverPendingChanges();
    if (!isLive(m_profile))
        return;
    const bool wasShowingArchive = isShowingArchive();
    auto profile = m_profile;
    if (AppDelegate* delegate = AppDelegate::shared())
        delegate->setClientListGroup(kSelectedJobGroup::active, profile);
    if (!wasShowingArchive)
        m_observation->bringRowsUpToDate(QString());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto client = Client::create(profile, database, index, true);
    database.commitWrite({m_observation->clientsToken()});
    if (wasShowingArchive) {
        // The reload of the active group shows the client; its restore reveals it.
        m_pendingClientReveal = client->id();
        return;
    }
    m_observation->insertRow(QString(), index, client->id());
    QPointer<ClientListViewController> self(this);
    MainQueue::async(
        [self, client] {
            if (self)
                self->revealNewClient(client);
        },
        this);
}

void ClientListViewController::revealNewClient(const std::shared_ptr<Client>& client)
{
    if (!isLive(client))
        return;
    const int row = rowOfItem(client->id());
    if (row < 0)
        return;
    setItemExpanded(true, row);
    m_outlineView->selectRow(row);
    // The row below, the client's first job, comes into view with it.
    const int below = m_outlineView->numberOfRows() > row + 1 ? row + 1 : row;
    scrollRowToVisible(below);
    scrollRowToVisible(row);
}

void ClientListViewController::insertNewJobFolder(const std::shared_ptr<BaseObject>& container, int index)
{
    deliverPendingChanges();
    auto client = std::dynamic_pointer_cast<Client>(container);
    auto parent = std::dynamic_pointer_cast<Job>(container);
    if (!isLive(container) || (!client && !parent))
        return;
    setItemExpanded(true, rowOfItem(container->id()));
    m_observation->bringRowsUpToDate(container->id());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto folder = client ? Job::createFolder(*client, false, database, index) : Job::createFolder(*parent, database, index);
    database.commitWrite(m_observation->tokensFor({container->id()}));
    if (isShowingArchive() && client)
        reloadList();
    else
        m_observation->insertRow(container->id(), index, folder->id());
    const int row = rowOfItem(folder->id());
    setItemExpanded(true, row);
    scrollRowToVisible(row);
    beginEditing(row);
}

void ClientListViewController::insertNewJob(const std::shared_ptr<BaseObject>& container, int index, bool atEnd)
{
    if (auto client = std::dynamic_pointer_cast<Client>(container)) {
        insertNewJobInClient(client, atEnd ? client->jobs().count() : index);
        return;
    }
    auto folder = std::dynamic_pointer_cast<Job>(container);
    if (folder && folder->isJobFolder())
        insertNewJobInFolder(folder, atEnd ? folder->subJobs().count() : index);
}

void ClientListViewController::insertNewJobInClient(const std::shared_ptr<Client>& client, int index)
{
    deliverPendingChanges();
    if (!isLive(client))
        return;
    // The invoice folder stays last.
    const int count = client->jobs().count();
    if (index > 0 && index == count && client->defaultInvoiceFolder() == client->jobs().at(count - 1))
        --index;
    setItemExpanded(true, rowOfItem(client->id()));
    m_observation->bringRowsUpToDate(client->id());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto job = Job::create(*client, false, database, index);
    database.commitWrite(m_observation->tokensFor({client->id()}));
    if (isShowingArchive())
        reloadList();
    else
        m_observation->insertRow(client->id(), index, job->id());
    const int row = rowOfItem(job->id());
    m_outlineView->selectRow(row);
    scrollRowToVisible(row);
    beginEditing(row);
}

void ClientListViewController::insertNewJobInFolder(const std::shared_ptr<Job>& folder, int index)
{
    deliverPendingChanges();
    if (!isLive(folder))
        return;
    if (!folder->isJobFolder()) {
        QApplication::beep();
        return;
    }
    setItemExpanded(true, rowOfItem(folder->id()));
    m_observation->bringRowsUpToDate(folder->id());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto job = Job::create(*folder, database, index);
    database.commitWrite(m_observation->tokensFor({folder->id()}));
    m_observation->insertRow(folder->id(), index, job->id());
    const int row = rowOfItem(job->id());
    m_outlineView->selectRow(row);
    scrollRowToVisible(row);
    beginEditing(row);
}

void ClientListViewController::contextMenuNewClient()
{
    deliverPendingChanges();
    const auto item = itemAtRow(m_outlineView->rightClickedRow());
    auto client = item ? clientForItem(*item) : nullptr;
    int index = isLive(m_profile) ? m_profile->clients().count() : 0;
    if (isLive(client) && isLive(m_profile))
        if (auto found = m_profile->clients().indexOf(client); found >= 0)
            index = found + 1;
    insertNewClient(index);
}

namespace {

// Where a new job or folder goes for the context menu's row: the container and the index in it.
struct Placement {
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> folder;
    int index = 0;
};

std::optional<Placement> placementForItem(const std::optional<QString>& item, bool forFolder)
{
    if (!item)
        return std::nullopt;
    if (auto client = Client::objectWithID(*item))
        return Placement{client, nullptr, 0};
    auto job = Job::objectWithID(*item);
    auto client = job ? job->client() : nullptr;
    if (!isLive(client))
        return std::nullopt;
    if (job->isJobFolder())
        return Placement{nullptr, job, 0};
    if (auto parent = job->parentJobFolder(); isLive(parent))
        return Placement{nullptr, parent, static_cast<int>(parent->subJobs().indexOf(job)) + 1};
    const auto list = forFolder ? client->currentJobList() : client->jobs();
    return Placement{client, nullptr, static_cast<int>(list.indexOf(job)) + 1};
}

} // namespace

void ClientListViewController::contextMenuNewJobFolder()
{
    deliverPendingChanges();
    const auto placement = placementForItem(itemAtRow(m_outlineView->rightClickedRow()), true);
    if (!placement)
        return;
    if (placement->folder)
        insertNewJobFolder(placement->folder, placement->index);
    else
        insertNewJobFolder(placement->client, placement->index);
}

void ClientListViewController::contextMenuNewJob()
{
    deliverPendingChanges();
    const auto placement = placementForItem(itemAtRow(m_outlineView->rightClickedRow()), false);
    if (!placement)
        return;
    if (placement->folder)
        insertNewJobInFolder(placement->folder, placement->index);
    else
        insertNewJobInClient(placement->client, placement->index);
}

} // namespace tessary
