#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "model/Client.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/Fatal.h"
#include "platform/MainQueue.h"
#include <QPointer>

namespace tessary {

ClientListObservation::ClientListObservation(ClientListViewController& controller, ClientListModel& model,
                                             ClientOutlineView& view)
    : QObject(&controller), m_controller(controller), m_model(model), m_view(view)
{
    connect(&m_model, &ClientListModel::containersRemoved, this, &ClientListObservation::containersRemoved);
}

ClientListObservation::~ClientListObservation() { invalidateTokens(); }

void ClientListObservation::observeClients(const std::shared_ptr<Profile>& profile)
{
    m_clientsOwner = profile;
    m_clientsTokenResyncs = false;
    m_clientsToken = profile->clients().observe([this](const db::CollectionChange& change) { applyClientsChange(change); });
    m_archivedClientsToken =
        profile->archivedClients().observe([this](const db::CollectionChange& change) { applyArchivedClientsChange(change); });
}

void ClientListObservation::forgetClients() { m_clientsOwner.reset(); }

void ClientListObservation::invalidateTokens()
{
    m_clientsToken.invalidate();
    m_archivedClientsToken.invalidate();
    stopObservingJobLists();
}

void ClientListObservation::stopObservingJobLists()
{
    for (auto& token : m_jobListTokens)
        token->invalidate();
    m_jobListTokens.clear();
}

void ClientListObservation::applyClientsChange(const db::CollectionChange& change)
{
    switch (change.kind) {
    case db::CollectionChange::Kind::Error:
        TESSARY_FATAL(change.error);
    case db::CollectionChange::Kind::Initial:
        if (m_clientsTokenResyncs) {
            m_clientsTokenResyncs = false;
            if (!m_controller.isShowingArchive())
                m_model.sync(m_model.root(), change.initial);
            return;
        }
        m_controller.reloadList(change.initial);
        return;
    case db::CollectionChange::Kind::Update:
        if (m_controller.isShowingArchive()) {
            m_controller.reloadList();
            return;
        }
        if (!m_model.apply(m_model.root(), change)) {
            m_model.sync(m_model.root(), isLive(m_clientsOwner) ? objectIDs(m_clientsOwner->clients()) : QStringList());
            resyncClientsToken();
        }
        if (!change.deletions.empty())
            m_controller.selectFirstClientIfNeeded();
        return;
    }
}

void ClientListObservation::applyArchivedClientsChange(const db::CollectionChange& change)
{
    if (change.kind == db::CollectionChange::Kind::Update && m_controller.isShowingArchive())
        m_controller.reloadList();
}

void ClientListObservation::resyncClientsToken()
{
    m_clientsToken.invalidate();
    if (!isLive(m_clientsOwner))
        return;
    auto owner = m_clientsOwner;
    QPointer<ClientListObservation> self(this);
    auto registerToken = [self, owner] {
        if (!self || self->m_clientsOwner != owner || !isLive(owner))
            return;
        self->m_clientsTokenResyncs = true;
        self->m_clientsToken =
            owner->clients().observe([raw = self.data()](const db::CollectionChange& change) { raw->applyClientsChange(change); });
    };
    if (db::Database::defaultDatabase().isInWriteTransaction())
        MainQueue::async(registerToken, this);
    else
        registerToken();
}

void ClientListObservation::stopToken(const QString& key)
{
    auto found = m_jobListTokens.find(key);
    if (found == m_jobListTokens.end())
        return;
    found.value()->invalidate();
    m_jobListTokens.erase(found);
}

const db::NotificationToken* ClientListObservation::jobListToken(const QString& key) const
{
    auto found = m_jobListTokens.find(key);
    return found == m_jobListTokens.end() ? nullptr : found.value().get();
}

bool ClientListObservation::hasJobListToken(const QString& key) const
{
    const auto* token = jobListToken(key);
    return token && token->isValid();
}

void ClientListObservation::containersRemoved(const QStringList& ids)
{
    // A container that left the tree keeps no observation that could patch a hidden subtree.
    for (const QString& id : ids) {
        stopToken(id);
        stopToken(id + ClientListKeys::kArchivedListTokenKeySuffix);
    }
}

void ClientListObservation::observeJobLists(const Client& client)
{
    if (client.isInvalidated())
        return;
    auto held = std::static_pointer_cast<Client>(const_cast<Client&>(client).self());
    if (m_controller.isShowingArchive() && client.isArchived()) {
        scheduleObservation(held, JobListKind::jobs, client.id());
        scheduleObservation(held, JobListKind::archivedJobs, client.id() + ClientListKeys::kArchivedListTokenKeySuffix);
        return;
    }
    scheduleObserveSubJobs(held);
}

void ClientListObservation::scheduleObservation(const std::shared_ptr<Client>& client, JobListKind kind,
                                                   const QString& key)
{
    QPointer<ClientListObservation> self(this);
    MainQueue::async(
        [self, client, kind, key] {
            if (self)
                self->observeJobList(client, kind, key);
        },
        this);
}

void ClientListObservation::observeJobList(const std::shared_ptr<Client>& client, JobListKind kind, const QString& key)
{
    if (!isLive(client))
        return;
    if (db::Database::defaultDatabase().isInWriteTransaction()) {
        scheduleObservation(client, kind, key);
        return;
    }
    stopToken(key);
    const QString clientID = client->id();
    auto list = kind == JobListKind::archivedJobs ? client->archivedJobs() : client->jobs();
    m_jobListTokens.insert(key, std::make_shared<db::NotificationToken>(list.observe(
                                    [this, clientID](const db::CollectionChange& change) { reloadClient(change, clientID); })));
}

void ClientListObservation::reloadClient(const db::CollectionChange& change, const QString& clientID)
{
    if (change.kind != db::CollectionChange::Kind::Update)
        return;
    // Either list of the client may have changed; the rows are read again from both.
    for (auto* node : m_model.nodesWithID(clientID))
        if (node->loaded)
            m_model.sync(node, liveChildIDs(clientID));
}

void ClientListObservation::scheduleObserveSubJobs(const std::shared_ptr<BaseObject>& container)
{
    QPointer<ClientListObservation> self(this);
    MainQueue::async(
        [self, container] {
            if (self)
                self->observeSubJobs(container);
        },
        this);
}

void ClientListObservation::observeSubJobs(const std::shared_ptr<BaseObject>& container)
{
    if (!isLive(container))
        return;
    auto client = std::dynamic_pointer_cast<Client>(container);
    auto folder = std::dynamic_pointer_cast<Job>(container);
    if (!client && !folder)
        return;
    if (db::Database::defaultDatabase().isInWriteTransaction()) {
        scheduleObserveSubJobs(container);
        return;
    }
    const QString id = container->id();
    db::List<Job> list = client ? client->currentJobList() : folder->subJobs();
    stopToken(id);
    m_jobListTokens.insert(id, std::make_shared<db::NotificationToken>(list.observe(
                                   [this, id](const db::CollectionChange& change) { applyJobListChange(change, id); })));
    for (const auto& job : list.toVector()) {
        if (!isLive(job) || !job->isJobFolder())
            continue;
        const QModelIndex index = m_model.firstIndexOf(job->id());
        if (index.isValid() && m_view.isExpanded(index))
            scheduleObserveSubJobs(job);
    }
}

void ClientListObservation::applyJobListChange(const db::CollectionChange& change, const QString& parentID)
{
    if (change.kind == db::CollectionChange::Kind::Error)
        TESSARY_FATAL(change.error);
    const auto nodes = m_model.nodesWithID(parentID);
    if (nodes.empty()) {
        stopToken(parentID);
        return;
    }
    if (change.kind == db::CollectionChange::Kind::Initial) {
        // Commits between the opening and this registration reach the rows here.
        for (auto* node : nodes)
            if (node->loaded)
                m_model.sync(node, change.initial);
        return;
    }
    bool refused = false;
    for (auto* node : nodes)
        if (node->loaded && !m_model.apply(node, change))
            refused = true;
    if (refused)
        loadContainer(parentID);
    if (!change.deletions.empty())
        m_controller.selectFirstClientIfNeeded();
}

void ClientListObservation::stopObservingJobLists(const Client& client)
{
    if (client.isInvalidated())
        return;
    stopToken(client.id() + ClientListKeys::kArchivedListTokenKeySuffix);
    stopToken(client.id());
    std::unordered_set<const Job*> path;
    for (const auto& [list, archived] : client.sidebarJobLists())
        for (const auto& job : list.toVector())
            if (isLive(job) && job->isJobFolder())
                stopObservingSubJobs(job, path);
}

void ClientListObservation::stopObservingSubJobs(const std::shared_ptr<BaseObject>& container)
{
    std::unordered_set<const Job*> path;
    stopObservingSubJobs(container, path);
}

void ClientListObservation::stopObservingSubJobs(const std::shared_ptr<BaseObject>& container,
                                                    std::unordered_set<const Job*>& path)
{
    if (!isLive(container))
        return;
    if (auto client = std::dynamic_pointer_cast<Client>(container)) {
        stopObservingJobLists(*client);
        return;
    }
    auto folder = std::dynamic_pointer_cast<Job>(container);
    // Damaged data can hold a folder inside itself.
    if (!folder || !path.insert(folder.get()).second)
        return;
    stopToken(folder->id());
    for (const auto& job : folder->subJobs().toVector())
        if (isLive(job) && job->isJobFolder())
            stopObservingSubJobs(job, path);
}

QStringList ClientListObservation::liveChildIDs(const QString& id) const
{
    if (auto client = Client::objectWithID(id)) {
        QStringList ids;
        for (const auto& list : client->sidebarLists())
            ids << objectIDs(list);
        return ids;
    }
    if (auto folder = Job::objectWithID(id))
        return objectIDs(folder->subJobs());
    return {};
}

void ClientListObservation::loadContainer(const QString& id)
{
    stopToken(id);
    stopToken(id + ClientListKeys::kArchivedListTokenKeySuffix);
    const QStringList ids = liveChildIDs(id);
    for (auto* node : m_model.nodesWithID(id))
        if (node->expandable)
            m_model.sync(node, ids);
    auto client = Client::objectWithID(id);
    if (client)
        observeJobLists(*client);
    else if (auto folder = Job::objectWithID(id))
        scheduleObserveSubJobs(folder);
}

bool ClientListObservation::insertRow(const QString& containerID, int index, const QString& id)
{
    if (containerID.isEmpty())
        return m_model.insertID(m_model.root(), index, id);
    bool inserted = false;
    for (auto* node : m_model.nodesWithID(containerID))
        inserted = m_model.insertID(node, index, id) || inserted;
    return inserted;
}

bool ClientListObservation::removeRow(const QString& containerID, int index)
{
    if (containerID.isEmpty())
        return m_model.removeID(m_model.root(), index);
    bool removed = false;
    for (auto* node : m_model.nodesWithID(containerID))
        removed = m_model.removeID(node, index) || removed;
    return removed;
}

void ClientListObservation::bringRowsUpToDate(const QString& containerID)
{
    if (containerID.isEmpty()) {
        if (m_controller.isShowingArchive() || !isLive(m_clientsOwner))
            return;
        QStringList live;
        for (const auto& client : m_clientsOwner->clients())
            live << client->id();
        QStringList shown = m_model.childIDs(m_model.root());
        shown = shown.mid(0, m_model.listCount(m_model.root()));
        if (shown != live) {
            m_model.sync(m_model.root(), live);
            resyncClientsToken();
        }
        return;
    }
    const QStringList live = liveChildIDs(containerID);
    for (auto* node : m_model.nodesWithID(containerID)) {
        if (node->loaded && m_model.childIDs(node) != live) {
            loadContainer(containerID);
            return;
        }
    }
}

db::TokenList ClientListObservation::tokensFor(const QStringList& keys) const
{
    db::TokenList tokens;
    QStringList seen;
    for (const QString& key : keys) {
        if (seen.contains(key))
            continue;
        seen << key;
        if (const auto* token = jobListToken(key); token && token->isValid())
            tokens.push_back(token);
    }
    return tokens;
}

} // namespace tessary
