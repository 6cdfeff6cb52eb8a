// Moving and copying a job or folder to the top of a client or folder, from the context menu's
// Move and Copy submenus.
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "clientlist/MoveToMenus.h"
#include "model/Client.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/Profile.h"
#include <QMenu>

namespace tessary {

namespace {

void hideItems(QAction* moveItem, QAction* copyItem)
{
    for (QAction* item : {moveItem, copyItem}) {
        item->setVisible(false);
        if (QMenu* old = item->menu()) {
            item->setMenu(nullptr);
            old->deleteLater();
        }
    }
    copyItem->setShortcut({});
}

void showItem(QAction* item, const QString& title, QMenu* submenu)
{
    if (QMenu* old = item->menu())
        old->deleteLater();
    item->setText(title);
    item->setMenu(submenu);
    item->setVisible(true);
}

} // namespace

QStringList ClientListViewController::folderIDs(const Job& job)
{
    if (!job.isJobFolder())
        return {};
    QStringList ids{job.id()};
    for (const auto& sub : job.subJobs())
        if (isLive(sub) && sub.get() != &job)
            ids << folderIDs(*sub);
    return ids;
}

void ClientListViewController::updateMoveToMenuItems()
{
    const auto item = itemAtRow(m_outlineView->rightClickedRow());
    auto job = item && !isShowingArchive() ? Job::objectWithID(*item) : nullptr;
    auto client = job ? job->client() : nullptr;
    auto owner = client ? client->profile() : nullptr;
    if (!isLive(owner)) {
        hideItems(m_moveToMenuItem, m_copyToMenuItem);
        return;
    }
    auto invoice = job->invoice();
    const QString word = isLive(invoice) && invoice->finalized() ? QString(ClientListKeys::invoiceWord)
                         : job->isJobFolder()                    ? QString(ClientListKeys::folderWord)
                                                                 : QString(ClientListKeys::jobWord);
    auto handler = [this](bool copy) { return [this, copy](QAction* chosen) { moveOrCopyToMenuChoice(chosen, copy); }; };
    showItem(m_moveToMenuItem, QStringLiteral("Move %1 To").arg(word),
         MoveToMenus::moveToMenu(*owner, *job, false, handler(false), m_contextMenu));
    // Both items show: the desktop has no alternates held down by a modifier.
    showItem(m_copyToMenuItem, QStringLiteral("Copy %1 To").arg(word),
         MoveToMenus::moveToMenu(*owner, *job, true, handler(true), m_contextMenu));
}

void ClientListViewController::moveOrCopyToMenuChoice(QAction* item, bool copy)
{
    deliverPendingChanges();
    const auto row = itemAtRow(m_outlineView->rightClickedRow());
    auto job = row ? Job::objectWithID(*row) : nullptr;
    if (!job || !item || item->data().typeId() != QMetaType::QString)
        return;
    const QString id = item->data().toString();
    if (auto client = Client::objectWithID(id)) {
        moveOrCopyJob(job, client, nullptr, 0, copy, true);
        return;
    }
    auto folder = Job::objectWithID(id);
    auto client = folder ? folder->client() : nullptr;
    if (isLive(client))
        moveOrCopyJob(job, client, folder, 0, copy, true);
}

void ClientListViewController::moveOrCopyJob(const std::shared_ptr<Job>& job, const std::shared_ptr<Client>& client,
                                             const std::shared_ptr<Job>& folder, int index, bool copy, bool scrollToJob)
{
    deliverPendingChanges();
    auto sourceClient = isLive(job) ? job->client() : nullptr;
    if (!isLive(sourceClient) || !isLive(client))
        return;
    const auto remembered = itemAtRow(m_outlineView->selectedRow());
    auto sourceFolder = job->parentJobFolder();
    const std::shared_ptr<BaseObject> source = isLive(sourceFolder) ? std::static_pointer_cast<BaseObject>(sourceFolder)
                                                                    : sourceClient;
    const std::shared_ptr<BaseObject> target = isLive(folder) ? std::static_pointer_cast<BaseObject>(folder) : client;
    const bool sameContainer = source->id() == target->id();
    std::optional<int> sourceIndex;
    if (isLive(sourceFolder)) {
        if (const int found = sourceFolder->subJobs().indexOf(job); found >= 0)
            sourceIndex = found;
    } else {
        sourceIndex = sourceClient->sidebarIndex(*job);
    }
    bool reexpand = false;
    if (!copy) {
        if (sameContainer && sourceIndex && *sourceIndex < index)
            --index;
        if (job->isJobFolder() && m_outlineView->isExpanded(m_model->firstIndexOf(job->id()))) {
            m_observation->stopObservingSubJobs(job);
            reexpand = true;
        }
    }
    const QString archivedSuffix = ClientListKeys::kArchivedListTokenKeySuffix;
    m_observation->bringRowsUpToDate(source->id());
    m_observation->bringRowsUpToDate(target->id());
    const auto tokens =
        m_observation->tokensFor({source->id(), target->id(), sourceClient->id() + archivedSuffix, client->id() + archivedSuffix});

    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    std::shared_ptr<Job> result = job;
    if (copy) {
        result = job->copy(*client, isLive(folder) ? folder : nullptr, database, index);
        if (sameContainer)
            result->setTitle(result->title() + ClientListKeys::copySuffix);
    } else {
        job->removeFromParent();
        if (isLive(folder)) {
            folder->subJobs().insert(index, job);
            job->setParentJobFolder(folder);
        } else {
            auto [list, at] = client->sidebarPosition(index);
            list.insert(at, job);
            job->setParentJobFolder(nullptr);
        }
        if (sourceClient != client)
            job->adoptSettings(*sourceClient, *client);
    }
    database.commitWrite(tokens);

    if (!copy && sourceIndex)
        m_observation->removeRow(source->id(), *sourceIndex);
    m_observation->insertRow(target->id(), index, result->id());

    if (!copy && sourceClient != client) {
        const QStringList expanded = InterfaceState::expandedIDs(*sourceClient, kSelectedJobGroup::active);
        for (const QString& id : folderIDs(*job)) {
            if (!expanded.contains(id))
                continue;
            InterfaceState::removeExpandedID(*sourceClient, id, kSelectedJobGroup::active);
            QStringList targetIDs = InterfaceState::expandedIDs(*client, kSelectedJobGroup::active);
            if (!targetIDs.contains(id)) {
                targetIDs << id;
                InterfaceState::setExpandedIDs(*client, targetIDs, kSelectedJobGroup::active);
            }
        }
    }
    setItemExpanded(true, rowOfItem(client->id()));
    for (const auto& enclosing : result->enclosingFolders())
        setItemExpanded(true, rowOfItem(enclosing->id()));
    if (reexpand)
        setItemExpanded(true, rowOfItem(job->id()));

    if (!copy) {
        if (remembered && rowOfItem(*remembered) >= 0)
            m_outlineView->selectRow(rowOfItem(*remembered));
        if (remembered && *remembered == job->id() && sourceClient != client) {
            if (auto owner = client->profile(); isLive(owner))
                InterfaceState::setSelectedClientListID(*owner, client->id());
            InterfaceState::setSelectedJobID(*client, job->id(), showsOnlyArchivedJobs(*client)
                                                                     ? kSelectedJobGroup::archived
                                                                     : kSelectedJobGroup::active);
        }
    } else if (const int row = rowOfItem(result->id()); row >= 0) {
        m_outlineView->selectRow(row);
    }
    if (scrollToJob)
        if (const int row = rowOfItem(result->id()); row >= 0)
            scrollRowToVisible(row);
}

} // namespace tessary
