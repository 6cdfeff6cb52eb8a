#pragma once
#include "app/ClientListController.h"
#include "model/InterfaceState.h"
#include "platform/Notification.h"
#include "platform/NotificationCenter.h"
#include "platform/db/List.h"
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QMenu;

namespace tessary {

class Client;
class ClientListModel;
class ClientListObservation;
class ClientOutlineView;
class EmptyGroupNotice;
class Job;
class Profile;
class Trashable;
class UndoManager;

// The sidebar: the current profile's clients with their folders and jobs in the active or the
// archived group. It follows every write through its observations, remembers per profile, group
// and client which rows are open and which is selected, restores that after every reload, and
// hands the selected client, job or invoice to the detail area.
class ClientListViewController : public QWidget, public ClientListController {
    Q_OBJECT
public:
    explicit ClientListViewController(QWidget* parent = nullptr);
    ~ClientListViewController() override;

    // ----- what the shell calls
    QWidget* view() const override { return const_cast<ClientListViewController*>(this); }
    int selectedRow() const override;
    // Drops the observations at once and observes and reloads the profile on the next turn.
    void load(const std::shared_ptr<Profile>& profile) override;
    std::shared_ptr<BaseObject> newJobContainer(int row) const override;
    void insertNewClient(int index) override;
    void insertNewJob(const std::shared_ptr<BaseObject>& container, int index, bool atEnd) override;
    void insertNewJobFolder(const std::shared_ptr<BaseObject>& container, int index) override;
    void duplicateSelectedClientAction(QObject* sender) override;
    void duplicateSelectedClientWithoutTimingDataAction(QObject* sender) override;
    void deleteSelectedThingAction(QObject* sender) override;
    void showCreateInvoiceSheet(int row) override;
    bool validateMenuItem(MenuCommand command, QAction* item) override;

    // ----- commands of the menus, the context menu and the add button's menu
    enum class Action {
        newClient,
        newJob,
        newJobFolder,
        duplicate,
        duplicateWithoutTimingData,
        deleteSelected,
        archiveSelected,
        generateInvoice,
        contextNewClient,
        contextNewJob,
        contextNewJobFolder,
        contextRename,
        contextDuplicate,
        contextDuplicateWithoutTimingData,
        contextDelete,
        contextArchive,
        contextGenerateInvoice,
        contextMoveTo,
        contextCopyTo,
    };
    // Whether the item is enabled for its row; retitles it where the title names the row's kind.
    bool validate(Action action, QAction* item) const;
    void perform(Action action);
    QMenu* contextMenu() const { return m_contextMenu; }
    QAction* moveToMenuItem() const { return m_moveToMenuItem; }
    QAction* copyToMenuItem() const { return m_copyToMenuItem; }

    // creating
    void revealNewClient(const std::shared_ptr<Client>& client);
    void insertNewJobInClient(const std::shared_ptr<Client>& client, int index);
    void insertNewJobInFolder(const std::shared_ptr<Job>& folder, int index);
    void contextMenuNewClient();
    void contextMenuNewJobFolder();
    void contextMenuNewJob();
    // archiving
    void toggleArchive(int row);
    void archive(const std::shared_ptr<BaseObject>& object);
    void unarchive(const std::shared_ptr<BaseObject>& object);
    // trashing
    void deleteRow(int row);
    void deleteClient(const std::shared_ptr<Client>& client, bool confirm);
    void deleteJob(const std::shared_ptr<Job>& job, bool confirm);
    void trashClient(const std::shared_ptr<Client>& client);
    void trashJob(const std::shared_ptr<Job>& job);
    void undoDelete(const std::shared_ptr<BaseObject>& object, const QString& actionName);
    static QString undoActionName(const Job& job);
    // duplicating
    void duplicateRow(int row, bool withTimingData);
    void duplicateJob(const std::shared_ptr<Job>& job, bool withTimingData);
    void duplicateClient(const std::shared_ptr<Client>& client, bool withTimingData);
    // renaming in place
    void renameRow(int row);
    // moving and copying
    void updateMoveToMenuItems();
    void moveOrCopyToMenuChoice(QAction* item, bool copy);
    void moveOrCopyJob(const std::shared_ptr<Job>& job, const std::shared_ptr<Client>& client,
                       const std::shared_ptr<Job>& folder, int index, bool copy, bool scrollToJob);
    static QStringList folderIDs(const Job& job);
    // The job-items outline's drag ended; true when it dropped into the job it shows.
    void endSpringLoading(bool droppedInShownJob) override;

    ClientOutlineView* outlineView() const { return m_outlineView; }
    ClientListModel* listModel() const { return m_model; }
    QAbstractButton* addJobButton() const { return m_addJobButton; }
    QAbstractButton* generateInvoiceButton() const { return m_generateInvoiceButton; }
    QMenu* addMenu() const { return m_addMenu; }
    std::shared_ptr<Profile> profile() const { return m_profile; }

    // ----- groups and rows
    bool isShowingArchive() const;
    bool isNotShowingArchive() const { return !isShowingArchive(); }
    void rebuildArchiveClients();
    const std::vector<std::shared_ptr<Client>>& archiveClients() const { return m_archiveClients; }
    // The clients the top level shows, in order.
    std::vector<std::shared_ptr<Client>> shownClients() const;
    std::optional<int> topLevelIndex(const Client& client) const;
    std::shared_ptr<Client> firstShownClient() const;
    // Listed in the archived group for its archived jobs only.
    bool showsOnlyArchivedJobs(const Client& client) const;
    std::shared_ptr<Client> clientForItem(const QString& item) const;
    std::shared_ptr<BaseObject> containerOfJobRow(int row) const;
    std::optional<QString> clientIDOfJobRow(int row) const;
    // An ancestor of the row's item is the id (the row's own item does not count).
    bool rowIsInside(const QString& id, int row) const;
    bool shouldSelectItem(const QString& item) const;
    // The item of a visible row, none past the rows; the row of an item, -1 when it has none.
    std::optional<QString> itemAtRow(int row) const;
    int rowOfItem(const QString& item) const;

    // ----- observation (ClientListObservation keeps the rows level with the database)
    void invalidateTokens();
    ClientListObservation& observation() const { return *m_observation; }
    // The tokens the sidebar's own writes skip.
    const db::NotificationToken* clientsNotificationToken() const;
    bool hasJobListNotificationToken(const QString& key) const;
    bool insertRow(const QString& containerID, int index, const QString& id);
    bool removeRow(const QString& containerID, int index);

    // Delivers the change sets still queued (never inside a write). Every command calls it
    // before it reads rows or writes: two commits from elsewhere that cancel out leave the rows
    // looking current while their change sets would still land on top of the command's patch.
    static void deliverPendingChanges();

    // ----- reload and stored state
    void reloadList();
    // The whole list again from the ids the clients list reported first.
    void reloadList(const QStringList& initialIDs);
    void restoreListState();
    void restoreExpandedState(const Profile& profile);
    void restoreSelection(const Profile& profile);
    void expandFolders(const std::vector<std::shared_ptr<Job>>& jobs, const QStringList& expandedIDs);
    void saveExpandedState(const QString& id, bool expanded);
    QStringList expandedClientIDs() const;
    void restoreExpansion(const BaseObject& object);
    // The one way code opens or closes a row; runs the same handling as a click.
    void setItemExpanded(bool expanded, int row);
    // The disclosure button inside a row.
    void toggleExpandedState(QWidget* sender);
    void expandContainers(const Job& job, const Client& client);

    // ----- selection and detail
    void rowClicked(int row);
    void jobItemsButtonClicked(int row);
    void invoiceButtonClicked(int row);
    std::optional<QString> selectedItemID() const { return m_selectedItemID; }
    void setSelectedItemID(std::optional<QString> id);
    void revealJob(const QString& id);
    void reveal(const std::shared_ptr<BaseObject>& object) override;
    void scrollRowToVisible(int row);
    void selectFirstClientIfNeeded();
    std::shared_ptr<Job> activeTimingJob() const;
    // Runs the opening of a revealed job's rows after a group switch; by default 0.3 seconds
    // later on the main queue. Tests run it when they choose.
    using DelayedWork = std::function<void(std::function<void()>)>;
    void setRevealExpansionScheduler(DelayedWork scheduler) { m_revealExpansionScheduler = std::move(scheduler); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setUpButtons();
    void setUpMenus();
    QAction* addCommand(QMenu& menu, const QString& title, Action action);
    void validateMenu(QMenu& menu) const;
    std::optional<Action> actionOf(MenuCommand command) const;
    int rowFor(Action action) const;
    // The row of the client or job with the row's kind in the titles.
    bool validateRowItem(Action action, int row, QAction* item) const;
    static void placeSheet(QWidget& sheet, const QWidget& owner);
    void beginEditing(int row);
    void stopTimerIfInside(const BaseObject& object);
    void registerDeleteUndo(const std::shared_ptr<BaseObject>& object, const QString& actionName);
    void selectJobNeighbour(const Client& client, const std::shared_ptr<BaseObject>& container, int index);
    void archiveClient(const std::shared_ptr<Client>& client);
    void unarchiveClient(const std::shared_ptr<Client>& client);
    void archiveJob(const std::shared_ptr<Job>& job);
    void unarchiveJob(const std::shared_ptr<Job>& job);
    void finishJobMove(const Client& client);
    UndoManager* undoManager() const;
    void layOutButtons();
    void updateEmptyGroupNotice();
    void placeEmptyGroupNotice();
    void observe(const std::shared_ptr<Profile>& profile);
    void profileChanged(const Notification& notification);
    void selectedDetailObjectChanged(const Notification& notification);
    void activeTimingItemChanged(const Notification& notification);
    void profileObjectChanged(const db::ObjectChange& change);
    void selectedInvoiceChanged(const db::ObjectChange& change);
    void reloadTopLevel(const std::optional<QStringList>& initial);
    void storeExpandedClientIDs(const Profile& profile);

    // The item's index while its row is shown (every row above it open), else invalid.
    QModelIndex shownIndexOf(const QString& item) const;
    void expandShown(const QString& item);
    void setIndexExpanded(bool expanded, const QModelIndex& index);
    void rowExpanded(const QModelIndex& index);
    void rowCollapsed(const QModelIndex& index);
    void itemWillExpand(const QString& id);
    void itemWillCollapse(const QModelIndex& index);
    void itemDidCollapse(const QModelIndex& index);
    void collapseDescendants(const QModelIndex& index);
    bool isInside(const QString& id, const QModelIndex& index) const;
    std::optional<QString> clientIDOfJobIndex(const QModelIndex& index) const;
    void selectIndex(const QModelIndex& index);

    void outlineViewSelectionDidChange();
    void refreshVisibleJobRows();
    void rememberSelection(const Profile& profile, const Client& client, const Job* job);
    void updateGenerateInvoiceButton(const QString& item);
    void updateAddJobButton();
    kSelectedJobGroup shownGroup() const;
    kSelectedJobGroup selectionGroup(const Client& client) const;
    void forward(const std::shared_ptr<BaseObject>& object);
    void expandDownToJob(const Job& job, const Client& client);

    ClientOutlineView* m_outlineView = nullptr;
    ClientListModel* m_model = nullptr;
    QMenu* m_addMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
    QWidget* m_addGroup = nullptr;
    QWidget* m_invoiceGroup = nullptr;
    QAbstractButton* m_addJobButton = nullptr;
    QAbstractButton* m_generateInvoiceButton = nullptr;
    EmptyGroupNotice* m_emptyGroupNotice = nullptr;

    ClientListObservation* m_observation = nullptr;
    db::NotificationToken m_profileToken;
    db::NotificationToken m_selectedInvoiceToken;

    std::vector<std::shared_ptr<Client>> m_archiveClients;
    std::shared_ptr<Profile> m_profile;
    std::optional<QString> m_selectedItemID;
    std::shared_ptr<Job> m_activeTimingJob;
    DelayedWork m_revealExpansionScheduler;
    QAction* m_moveToMenuItem = nullptr;
    QAction* m_copyToMenuItem = nullptr;
    // A new client made while the archived group showed: revealed by the active group's first restore.
    std::optional<QString> m_pendingClientReveal;
    int m_expandingInCode = 0;
    bool m_deferringClientListStore = false;
    bool m_deferredClientListStore = false;

    std::vector<NotificationCenter::Observation> m_observers;
};

} // namespace tessary
