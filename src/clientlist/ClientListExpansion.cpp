// Reloading the list, opening and closing rows, and the stored expansion and selection that
// every reload restores.
#include "app/AppDelegate.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "platform/MainQueue.h"
#include <QAbstractButton>
#include <QPointer>
#include <unordered_set>

namespace tessary {

void ClientListViewController::reloadList() { reloadTopLevel(std::nullopt); }

void ClientListViewController::reloadList(const QStringList& initialIDs) { reloadTopLevel(initialIDs); }

void ClientListViewController::reloadTopLevel(const std::optional<QStringList>& initial)
{
    rebuildArchiveClients();
    m_observation->stopObservingJobLists();
    if (isShowingArchive()) {
        m_model->reset(objectIDs(m_archiveClients));
    } else if (initial) {
        m_model->reset(*initial);
    } else {
        const auto& owner = m_observation->clientsOwner();
        m_model->reset(isLive(owner) ? objectIDs(owner->clients()) : QStringList());
        // Change sets already queued for the clients list are in these rows already.
        m_observation->resyncClientsToken();
    }
    QPointer<ClientListViewController> self(this);
    MainQueue::async(
        [self] {
            if (self)
                self->restoreListState();
        },
        this);
}

void ClientListViewController::restoreListState()
{
    if (isLive(m_profile)) {
        restoreExpandedState(*m_profile);
        restoreSelection(*m_profile);
    }
    updateAddJobButton();
    if (m_pendingClientReveal && !isShowingArchive()) {
        auto client = Client::objectWithID(*m_pendingClientReveal);
        m_pendingClientReveal.reset();
        revealNewClient(client);
    }
}

void ClientListViewController::restoreExpandedState(const Profile& profile)
{
    const QStringList expanded = InterfaceState::expandedIDs(profile);
    // Each client that opens would rewrite the stored list; it is written once, at the end.
    m_deferredClientListStore = false;
    m_deferringClientListStore = true;
    for (const auto& client : shownClients()) {
        if (!isLive(client))
            continue;
        if (expanded.contains(client->id()))
            expandShown(client->id());
        for (const auto& [list, archived] : client->sidebarJobLists())
            expandFolders(list.toVector(),
                          InterfaceState::expandedIDs(*client, archived ? kSelectedJobGroup::archived : kSelectedJobGroup::active));
    }
    m_deferringClientListStore = false;
    if (m_deferredClientListStore)
        storeExpandedClientIDs(profile);
}

void ClientListViewController::storeExpandedClientIDs(const Profile& profile)
{
    const QStringList open = expandedClientIDs();
    if (open != InterfaceState::expandedIDs(profile))
        InterfaceState::setExpandedIDs(profile, open);
}

void ClientListViewController::expandFolders(const std::vector<std::shared_ptr<Job>>& jobs, const QStringList& expandedIDs)
{
    std::vector<std::pair<std::shared_ptr<Job>, std::unordered_set<const Job*>>> pending;
    for (auto it = jobs.rbegin(); it != jobs.rend(); ++it)
        pending.push_back({*it, {}});
    // Depth first in shown order; a folder met again on its own path is damaged data and skipped.
    while (!pending.empty()) {
        auto [job, path] = std::move(pending.back());
        pending.pop_back();
        if (!isLive(job) || !job->isJobFolder() || path.count(job.get()))
            continue;
        if (expandedIDs.contains(job->id()))
            expandShown(job->id());
        path.insert(job.get());
        const auto children = job->subJobs().toVector();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back({*it, path});
    }
}

void ClientListViewController::restoreSelection(const Profile& profile)
{
    AppDelegate* delegate = AppDelegate::shared();
    if (delegate && delegate->detailSwitchFilter() == AppDelegate::DetailViewType::profile) {
        delegate->setDetailSwitchFilter(std::nullopt);
        return;
    }
    if (const auto clientID = InterfaceState::selectedClientListID(profile)) {
        auto client = Client::objectWithID(*clientID);
        if (client) {
            const auto jobID = InterfaceState::selectedJobID(*client, selectionGroup(*client));
            const int jobRow = jobID ? rowOfItem(*jobID) : -1;
            const int clientRow = rowOfItem(client->id());
            if (jobRow >= 0)
                m_outlineView->selectRow(jobRow);
            else if (clientRow >= 0)
                m_outlineView->selectRow(clientRow);
        }
    }
    selectFirstClientIfNeeded();
}

QStringList ClientListViewController::expandedClientIDs() const
{
    QStringList ids;
    const auto* root = m_model->root();
    const int count = m_model->listCount(root);
    for (int i = 0; i < count; ++i) {
        const auto* node = root->children[static_cast<size_t>(i)].get();
        if (m_outlineView->isExpanded(m_model->indexOf(node)))
            ids << node->id;
    }
    return ids;
}

void ClientListViewController::saveExpandedState(const QString& id, bool expanded)
{
    if (auto job = Job::objectWithID(id)) {
        auto client = job->client();
        if (!client || !job->isJobFolder())
            return;
        const auto group = client->containsJob(*job, true) ? kSelectedJobGroup::archived : kSelectedJobGroup::active;
        if (expanded) {
            InterfaceState::addExpandedID(*client, id, group);
            expandFolders(job->subJobs().toVector(), InterfaceState::expandedIDs(*client, group));
        } else {
            InterfaceState::removeExpandedID(*client, id, group);
        }
        return;
    }
    auto client = Client::objectWithID(id);
    auto owner = client ? client->profile() : nullptr;
    if (!isLive(owner))
        return;
    if (m_deferringClientListStore)
        m_deferredClientListStore = true;
    else
        storeExpandedClientIDs(*owner);
    if (!expanded)
        return;
    for (const auto& [list, archived] : client->sidebarJobLists())
        expandFolders(list.toVector(),
                      InterfaceState::expandedIDs(*client, archived ? kSelectedJobGroup::archived : kSelectedJobGroup::active));
}

void ClientListViewController::restoreExpansion(const BaseObject& object)
{
    const int row = rowOfItem(object.id());
    if (row < 0)
        return;
    QStringList remembered;
    if (auto job = Job::objectWithID(object.id())) {
        auto client = job->client();
        if (!job->isJobFolder() || !client)
            return;
        remembered = InterfaceState::expandedIDs(
            *client, client->containsJob(*job, true) ? kSelectedJobGroup::archived : kSelectedJobGroup::active);
    } else if (auto client = Client::objectWithID(object.id())) {
        auto owner = client->profile();
        if (!isLive(owner))
            return;
        remembered = InterfaceState::expandedIDs(*owner, shownGroup());
    } else {
        return;
    }
    if (remembered.contains(object.id()))
        setItemExpanded(true, row);
}

void ClientListViewController::setItemExpanded(bool expanded, int row)
{
    setIndexExpanded(expanded, m_outlineView->indexForRow(row));
}

QModelIndex ClientListViewController::shownIndexOf(const QString& item) const
{
    const QModelIndex index = m_model->firstIndexOf(item);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        if (!m_outlineView->isExpanded(up))
            return {};
    return index;
}

void ClientListViewController::expandShown(const QString& item) { setIndexExpanded(true, shownIndexOf(item)); }

void ClientListViewController::setIndexExpanded(bool expanded, const QModelIndex& index)
{
    if (!index.isValid() || !m_model->node(index)->expandable || m_outlineView->isExpanded(index) == expanded)
        return;
    const QString id = index.data(ClientListModel::IDRole).toString();
    const QPersistentModelIndex held(index);
    ++m_expandingInCode;
    if (expanded) {
        itemWillExpand(id);
        if (held.isValid())
            m_outlineView->expand(held);
        if (held.isValid())
            saveExpandedState(id, true);
    } else {
        itemWillCollapse(held);
        if (held.isValid()) {
            m_outlineView->collapse(held);
            collapseDescendants(held);
            itemDidCollapse(held);
        }
    }
    --m_expandingInCode;
}

void ClientListViewController::toggleExpandedState(QWidget* sender)
{
    auto* button = qobject_cast<QAbstractButton*>(sender);
    if (!button)
        return;
    const QPoint where = button->mapTo(m_outlineView->viewport(), QPoint(0, 0));
    const QModelIndex index = m_outlineView->indexAt(where);
    if (!index.isValid())
        return;
    setItemExpanded(!m_outlineView->isExpanded(index), m_outlineView->rowForIndex(index));
}

void ClientListViewController::rowExpanded(const QModelIndex& index)
{
    if (m_expandingInCode)
        return;
    const QString id = index.data(ClientListModel::IDRole).toString();
    const QPersistentModelIndex held(index);
    ++m_expandingInCode;
    itemWillExpand(id);
    if (held.isValid())
        saveExpandedState(id, true);
    --m_expandingInCode;
}

void ClientListViewController::rowCollapsed(const QModelIndex& index)
{
    if (m_expandingInCode)
        return;
    const QPersistentModelIndex held(index);
    ++m_expandingInCode;
    itemWillCollapse(held);
    if (held.isValid()) {
        collapseDescendants(held);
        itemDidCollapse(held);
    }
    --m_expandingInCode;
}

void ClientListViewController::itemWillExpand(const QString& id)
{
    const auto kind = ClientListModel::kindOf(id);
    if (kind != ClientListModel::Kind::Client && kind != ClientListModel::Kind::Folder)
        return;
    // The children are read now; the observation that keeps them current starts a turn later.
    m_observation->loadContainer(id);
}

void ClientListViewController::itemWillCollapse(const QModelIndex& index)
{
    const QString id = index.data(ClientListModel::IDRole).toString();
    if (auto client = Client::objectWithID(id))
        m_observation->stopObservingJobLists(*client);
    else if (auto folder = Job::objectWithID(id); folder && folder->isJobFolder())
        m_observation->stopObservingSubJobs(folder);
    // A job inside the closing row hands the selection to its client, never to a folder.
    const QModelIndex selected = m_outlineView->selectedIndex();
    if (!isInside(id, selected))
        return;
    const auto clientID = clientIDOfJobIndex(selected);
    if (!clientID)
        return;
    QModelIndex clientIndex = selected;
    while (clientIndex.parent().isValid())
        clientIndex = clientIndex.parent();
    if (clientIndex.data(ClientListModel::IDRole).toString() != *clientID)
        clientIndex = m_model->firstIndexOf(*clientID);
    selectIndex(clientIndex);
}

void ClientListViewController::collapseDescendants(const QModelIndex& index)
{
    // Deepest first: the view would show a remembered open descendant again without a signal.
    const int count = m_model->rowCount(index);
    for (int i = 0; i < count; ++i) {
        const QModelIndex child = m_model->index(i, 0, index);
        if (!m_outlineView->isExpanded(child))
            continue;
        collapseDescendants(child);
        m_outlineView->collapse(child);
    }
}

void ClientListViewController::itemDidCollapse(const QModelIndex& index)
{
    const QModelIndex parent = index.parent();
    if (!parent.isValid() || m_outlineView->isExpanded(parent))
        saveExpandedState(index.data(ClientListModel::IDRole).toString(), false);
}

void ClientListViewController::expandContainers(const Job& job, const Client& client)
{
    expandDownToJob(job, client);
}

void ClientListViewController::expandDownToJob(const Job& job, const Client& client)
{
    expandShown(client.id());
    for (const auto& folder : job.enclosingFolders())
        expandShown(folder->id());
}

} // namespace tessary
