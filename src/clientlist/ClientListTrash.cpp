// Deleting clients, folders and jobs to the trash, with undo and redo.
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/ClientListModel.h"
#include "clientlist/ClientListObservation.h"
#include "clientlist/ClientListViewController.h"
#include "clientlist/ClientOutlineView.h"
#include "clientlist/Liveness.h"
#include "controls/Alert.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "model/Profile.h"
#include "model/TimerInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include <QApplication>
#include <QPointer>

namespace tessary {

namespace {

QString quoted(const QString& name) { return u'"' + name + u'"'; }

QString deleteClientName() { return QString(ClientListKeys::deleteTitle) + u' ' + QString(ClientListKeys::clientWord); }

// The user confirmed, or no warning was wanted.
bool confirmDeletion(const QString& name, QLatin1StringView question, QWidget* parent)
{
    Alert alert(parent);
    alert.setStyle(Alert::Style::Critical);
    alert.setMessageText(QString(ClientListKeys::deleteTitle) + u' ' + quoted(name) + u'?');
    alert.setInformativeText(QString(question) + u' ' + quoted(name) + u'?');
    QAbstractButton* deleteButton = alert.addButton(QString(ClientListKeys::deleteTitle));
    alert.addButton(QString(ClientListKeys::cancelTitle));
    return alert.runModal() == deleteButton;
}

} // namespace

QString ClientListViewController::undoActionName(const Job& job)
{
    using namespace ClientListKeys;
    auto invoice = job.invoice();
    if (isLive(invoice) && invoice->finalized())
        return QString(deleteTitle) + u' ' + QString(invoiceWord);
    return QString(deleteTitle) + u' ' + QString(job.isJobFolder() ? folderWord : jobWord);
}

void ClientListViewController::deleteRow(int row)
{
    const auto item = itemAtRow(row);
    if (!item)
        return;
    if (auto client = Client::objectWithID(*item))
        deleteClient(client, true);
    else if (auto job = Job::objectWithID(*item))
        deleteJob(job, true);
}

void ClientListViewController::deleteClient(const std::shared_ptr<Client>& client, bool confirm)
{
    if (!isLive(client))
        return;
    if (confirm && Preferences::deleteClientWarning()
        && !confirmDeletion(client->name(), ClientListKeys::deleteClientQuestion, window()))
        return;
    trashClient(client);
}

void ClientListViewController::deleteJob(const std::shared_ptr<Job>& job, bool confirm)
{
    if (!isLive(job))
        return;
    const bool folder = job->isJobFolder();
    const bool wanted = folder ? Preferences::deleteJobFolderWarning() : Preferences::deleteJobWarning();
    if (confirm && wanted
        && !confirmDeletion(job->title(), folder ? ClientListKeys::deleteFolderQuestion : ClientListKeys::deleteJobQuestion,
                            window()))
        return;
    trashJob(job);
}

void ClientListViewController::stopTimerIfInside(const BaseObject& object)
{
    const auto& id = TimerInfo::shared().currentTimingItemID();
    auto timing = id ? JobTimingItem::objectWithID(*id) : nullptr;
    if (timing && timing->belongs(&object))
        NotificationCenter::defaultCenter().post(QString(AppKeys::stopTimerNotification));
}

void ClientListViewController::trashJob(const std::shared_ptr<Job>& job)
{
    deliverPendingChanges();
    if (!isLive(job))
        return;
    stopTimerIfInside(*job);
    db::Database& database = db::Database::defaultDatabase();
    const int row = rowOfItem(job->id());
    if (row < 0) {
        database.write([&] { job->moveToTrash(); });
        registerDeleteUndo(job, undoActionName(*job));
        return;
    }
    auto client = job->client();
    auto container = containerOfJobRow(row);
    if (!isLive(client) || !isLive(container))
        return;
    const bool inClient = container == client;
    m_observation->bringRowsUpToDate(container->id());
    const auto index = inClient ? client->sidebarIndex(*job) : job->indexInParent();
    if (!index)
        return;
    const auto tokens = m_observation->tokensFor({container->id(), client->id(), client->id() + ClientListKeys::kArchivedListTokenKeySuffix});
    m_observation->removeRow(container->id(), *index);
    if (job->isJobFolder())
        m_observation->stopObservingSubJobs(job);
    database.beginWrite();
    job->moveToTrash();
    database.commitWrite(tokens);
    registerDeleteUndo(job, undoActionName(*job));
    if (isShowingArchive())
        reloadList();
    selectJobNeighbour(*client, container, *index);
}

void ClientListViewController::selectJobNeighbour(const Client& client, const std::shared_ptr<BaseObject>& container,
                                                  int index)
{
    auto folder = std::dynamic_pointer_cast<Job>(container);
    const int count = folder ? folder->subJobs().count() : client.sidebarJobCount();
    const int n = index >= 2 ? index : 1;
    if (n <= count) {
        auto candidate = folder ? folder->subJobs().at(n - 1) : client.sidebarJob(n - 1);
        if (candidate && candidate->isJobFolder())
            m_outlineView->selectRow(rowOfItem(client.id()));
        else if (candidate)
            if (const int row = rowOfItem(candidate->id()); row >= 0)
                m_outlineView->selectRow(row);
    }
    if (!m_outlineView->selectedIndex().isValid())
        if (const int row = rowOfItem(client.id()); row >= 0)
            m_outlineView->selectRow(row);
}

void ClientListViewController::trashClient(const std::shared_ptr<Client>& client)
{
    deliverPendingChanges();
    if (!isLive(client))
        return;
    stopTimerIfInside(*client);
    db::Database& database = db::Database::defaultDatabase();
    std::optional<int> index;
    if (isLive(client->profile()))
        index = topLevelIndex(*client);
    if (!index) {
        database.write([&] { client->moveToTrash(); });
        registerDeleteUndo(client, deleteClientName());
        return;
    }
    const int at = *index;
    m_observation->stopObservingJobLists(*client);
    if (isShowingArchive()) {
        database.write([&] { client->moveToTrash(); });
        reloadList();
        registerDeleteUndo(client, deleteClientName());
        return;
    }
    m_observation->bringRowsUpToDate(QString());
    database.beginWrite();
    m_observation->removeRow(QString(), at);
    client->moveToTrash();
    database.commitWrite({m_observation->clientsToken()});
    registerDeleteUndo(client, deleteClientName());
    const int n = at >= 2 ? at : 1;
    const auto shown = shownClients();
    if (n <= static_cast<int>(shown.size()))
        if (const int row = rowOfItem(shown[static_cast<size_t>(n - 1)]->id()); row >= 0)
            m_outlineView->selectRow(row);
    selectFirstClientIfNeeded();
}

UndoManager* ClientListViewController::undoManager() const
{
    AppDelegate* delegate = AppDelegate::shared();
    return delegate && delegate->clientListViewController() == this ? delegate->undoManager() : nullptr;
}

void ClientListViewController::registerDeleteUndo(const std::shared_ptr<BaseObject>& object, const QString& actionName)
{
    UndoManager* undo = undoManager();
    if (!undo)
        return;
    QPointer<ClientListViewController> self(this);
    undo->registerUndo(this, [self, object, actionName] {
        if (self)
            self->undoDelete(object, actionName);
    });
    undo->setActionName(actionName);
}

void ClientListViewController::undoDelete(const std::shared_ptr<BaseObject>& object, const QString& actionName)
{
    deliverPendingChanges();
    if (!isLive(object))
        return;
    auto job = std::dynamic_pointer_cast<Job>(object);
    auto client = job ? job->client() : std::dynamic_pointer_cast<Client>(object);
    if (!isLive(client))
        return;
    db::TokenList tokens;
    if (job) {
        auto parent = job->parentJobFolder();
        const QString containerID = isLive(parent) ? parent->id() : client->id();
        // Gathered after the rows are read again, which can replace the tokens.
        m_observation->bringRowsUpToDate(containerID);
        tokens = m_observation->tokensFor({containerID, client->id(), client->id() + ClientListKeys::kArchivedListTokenKeySuffix});
    } else {
        if (m_observation->clientsToken()->isValid())
            tokens.push_back(m_observation->clientsToken());
        if (m_observation->archivedClientsToken()->isValid())
            tokens.push_back(m_observation->archivedClientsToken());
        m_observation->bringRowsUpToDate(QString());
    }
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    const bool restored = job ? job->restoreFromTrash() : client->restoreFromTrash();
    database.commitWrite(tokens);
    if (!restored) {
        QApplication::beep();
        return;
    }
    if (client->profile() == m_profile) {
        if (isShowingArchive()) {
            reloadList();
        } else if (job) {
            auto folder = job->parentJobFolder();
            const auto container = isLive(folder) ? std::static_pointer_cast<BaseObject>(folder) : client;
            const auto index = isLive(folder) ? std::optional<int>(folder->subJobs().indexOf(job)) : client->sidebarIndex(*job);
            const QModelIndex containerIndex = m_model->firstIndexOf(container->id());
            if (!client->containsJob(*job, true) && index && containerIndex.isValid()
                && m_outlineView->isExpanded(containerIndex))
                m_observation->insertRow(container->id(), *index, job->id());
        } else if (!client->isArchived() && isLive(m_profile)) {
            if (const int position = m_profile->clients().indexOf(client); position >= 0)
                m_observation->insertRow(QString(), position, client->id());
        }
    }
    reveal(object);
    restoreExpansion(*object);
    UndoManager* undo = undoManager();
    if (!undo)
        return;
    QPointer<ClientListViewController> self(this);
    undo->registerUndo(this, [self, job, client] {
        if (!self)
            return;
        if (job)
            self->trashJob(job);
        else
            self->trashClient(client);
    });
    undo->setActionName(actionName);
}

} // namespace tessary
