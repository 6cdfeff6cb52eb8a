#pragma once
#include "platform/db/Notifications.h"
#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>
#include <unordered_set>

namespace tessary {

class BaseObject;
class Client;
class ClientListModel;
class ClientListViewController;
class ClientOutlineView;
class Job;
class Profile;

// The ids of a list of objects, in order.
QStringList objectIDs(const auto& list)
{
    QStringList ids;
    for (const auto& member : list)
        ids << member->id();
    return ids;
}

// Keeps the sidebar's rows level with the database: observes the shown profile's client lists
// and the job lists of every open client and folder, applies their change sets to the model,
// and patches the rows for the sidebar's own writes, which skip these observations. What the
// rows mean for the selection and the stored state is the controller's.
class ClientListObservation : public QObject {
    Q_OBJECT
public:
    ClientListObservation(ClientListViewController& controller, ClientListModel& model, ClientOutlineView& view);
    ~ClientListObservation() override;

    // The profile whose clients list is shown; none for the empty list.
    const std::shared_ptr<Profile>& clientsOwner() const { return m_clientsOwner; }
    void observeClients(const std::shared_ptr<Profile>& profile);
    void forgetClients();
    // Registers the clients token again after a read of the live list: its first event
    // reconciles the rows instead of reloading the list.
    void resyncClientsToken();
    void invalidateTokens();
    // Every open row closes with a reset of the tree; the job lists are observed again as rows reopen.
    void stopObservingJobLists();

    void observeJobLists(const Client& client);
    // Stops the observations of every list the client shows and of the folders inside them.
    void stopObservingJobLists(const Client& client);
    void scheduleObserveSubJobs(const std::shared_ptr<BaseObject>& container);
    void stopObservingSubJobs(const std::shared_ptr<BaseObject>& container);
    // The container's children read from the live lists, replacing what the sidebar held;
    // its observation starts afresh, so no change set already queued is applied on top.
    void loadContainer(const QString& id);
    QStringList liveChildIDs(const QString& id) const;

    // The tokens the sidebar's own writes skip.
    const db::NotificationToken* clientsToken() const { return &m_clientsToken; }
    const db::NotificationToken* archivedClientsToken() const { return &m_archivedClientsToken; }
    const db::NotificationToken* jobListToken(const QString& key) const;
    bool hasJobListToken(const QString& key) const;
    // The held tokens of the keys, each once.
    db::TokenList tokensFor(const QStringList& keys) const;

    // Patches after a write that skipped the container's token, or inside the write before its
    // list changes: an empty container id is the top level. False when the index lies outside
    // the rows the sidebar holds for the container, or the container has none loaded.
    bool insertRow(const QString& containerID, int index, const QString& id);
    bool removeRow(const QString& containerID, int index);
    // The rows of the container made equal to its live list before a command writes, so that a
    // change set still queued from an earlier commit cannot land on top of the command's patch.
    void bringRowsUpToDate(const QString& containerID);

private:
    enum class JobListKind { jobs, archivedJobs, subJobs };

    void applyClientsChange(const db::CollectionChange& change);
    void applyArchivedClientsChange(const db::CollectionChange& change);
    void reloadClient(const db::CollectionChange& change, const QString& clientID);
    void applyJobListChange(const db::CollectionChange& change, const QString& parentID);
    void scheduleObservation(const std::shared_ptr<Client>& client, JobListKind kind, const QString& key);
    void observeJobList(const std::shared_ptr<Client>& client, JobListKind kind, const QString& key);
    void observeSubJobs(const std::shared_ptr<BaseObject>& container);
    void stopObservingSubJobs(const std::shared_ptr<BaseObject>& container, std::unordered_set<const Job*>& path);
    void stopToken(const QString& key);
    void containersRemoved(const QStringList& ids);

    ClientListViewController& m_controller;
    ClientListModel& m_model;
    ClientOutlineView& m_view;
    std::shared_ptr<Profile> m_clientsOwner;
    db::NotificationToken m_clientsToken;
    db::NotificationToken m_archivedClientsToken;
    QHash<QString, std::shared_ptr<db::NotificationToken>> m_jobListTokens;
    bool m_clientsTokenResyncs = false;
};

} // namespace tessary
