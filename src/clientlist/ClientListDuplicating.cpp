// Copies of clients, folders and jobs right after their sources, with or without timing data.
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"

namespace tessary {

void ClientListViewController::duplicateRow(int row, bool withTimingData)
{
    const auto item = itemAtRow(row);
    if (!item)
        return;
    if (auto client = Client::objectWithID(*item))
        duplicateClient(client, withTimingData);
    else if (auto job = Job::objectWithID(*item))
        duplicateJob(job, withTimingData);
}

void ClientListViewController::duplicateJob(const std::shared_ptr<Job>& job, bool withTimingData)
{
    deliverPendingChanges();
    if (!isLive(job))
        return;
    const auto index = job->indexInParent();
    if (!index)
        return;
    auto folder = job->parentJobFolder();
    auto client = job->client();
    std::shared_ptr<BaseObject> container;
    if (isLive(folder))
        container = folder;
    else if (isLive(client))
        container = client;
    else
        return;
    m_observation->bringRowsUpToDate(container->id());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto copy = isLive(folder) ? Job::create(*folder, database, *index + 1) : Job::create(*client, false, database, *index + 1);
    job->copyContents(*copy, database, withTimingData, false);
    copy->setTitle(copy->title() + ClientListKeys::copySuffix);
    database.commitWrite(m_observation->tokensFor({container->id()}));
    m_observation->insertRow(container->id(), *index + 1, copy->id());
    const int row = rowOfItem(copy->id());
    m_outlineView->selectRow(row);
    scrollRowToVisible(row);
}

void ClientListViewController::duplicateClient(const std::shared_ptr<Client>& client, bool withTimingData)
{
    deliverPendingChanges();
    auto owner = isLive(client) ? client->profile() : nullptr;
    if (!isLive(owner))
        return;
    const int index = owner->clients().indexOf(client);
    if (index < 0)
        return;
    m_observation->bringRowsUpToDate(QString());
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    auto copy = Client::create(owner, database, index + 1, false);
    client->duplicate(*copy, database, withTimingData);
    copy->setName(copy->name() + ClientListKeys::copySuffix);
    database.commitWrite({m_observation->clientsToken()});
    m_observation->insertRow(QString(), index + 1, copy->id());
    const int row = rowOfItem(copy->id());
    m_outlineView->selectRow(row);
    scrollRowToVisible(row);
}

} // namespace tessary
