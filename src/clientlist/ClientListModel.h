#pragma once
#include "platform/db/Notifications.h"
#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace tessary {

// The sidebar's rows: a tree of ids that changes only through the calls below, each inside its
// begin/end pair. rowCount, index, parent and hasChildren read that tree alone; data, flags and
// the size hint look the id up at the moment they are asked, and an id that no longer names a
// client or job answers as the blank row.
class ClientListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { IDRole = Qt::UserRole + 1, KindRole };
    enum class Kind { Blank, Client, Folder, Job };

    struct Node {
        QString id;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        bool expandable = false;
        // The children have been read at least once.
        bool loaded = false;
    };

    explicit ClientListModel(QObject* parent = nullptr);
    ~ClientListModel() override;

    static constexpr int kClientRowHeight = 41;
    static constexpr int kJobRowHeight = 28;
    static constexpr int kBlankBottomRowHeight = 60;

    // What an id names now; the blank row for anything gone.
    static Kind kindOf(const QString& id);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The whole tree again: the top level holds the ids followed by the blank row.
    void reset(const QStringList& topLevelIDs);
    // The children of a container made equal to the ids with the fewest removals and insertions.
    void sync(Node* container, const QStringList& ids);
    // A change set of the container's list: deletions descending, then insertions ascending with
    // the ids they carry. False, changing nothing, when it does not fit the cached children.
    bool apply(Node* container, const db::CollectionChange& change);
    // Patches of a writer that skipped its own observation; false for an index outside the cache
    // or a container whose children were never read.
    bool insertID(Node* container, int index, const QString& id);
    bool removeID(Node* container, int index);

    Node* root() const { return m_root.get(); }
    Node* node(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    // Every node of the id: damaged data can list one twice.
    std::vector<Node*> nodesWithID(const QString& id) const;
    QModelIndex firstIndexOf(const QString& id) const;
    QStringList childIDs(const Node* container) const;
    // The children that stand for the container's list (the blank row is not part of the clients).
    int listCount(const Node* container) const;

    // Repaints the rows of the id, as a change of a shown property does.
    void refreshRows(const QString& id);
    // What a row's observations do with a change of its client or job, and of the client's
    // stored picture or the job's invoice. An error is written to the console and changes nothing.
    void rowObjectChanged(const QString& id, const db::ObjectChange& change);
    void rowDetailChanged(const QString& id, const db::ObjectChange& change);

signals:
    // Containers that have no node left in the tree, after the rows went.
    void containersRemoved(const QStringList& ids);

private:
    std::unique_ptr<Node> makeNode(const QString& id, Node* parent);
    void forget(Node* node, QStringList& removedContainers);
    void insertAt(Node* container, int index, const QString& id);
    void removeAt(Node* container, int index, QStringList& removedContainers);
    void reportRemoved(const QStringList& removedContainers);
    void watch(const QString& id);
    void unwatch(const QString& id);
    void startPendingWatches();
    void startWatching(const QString& id);

    std::unique_ptr<Node> m_root;
    QMultiHash<QString, Node*> m_nodes;
    struct RowWatch {
        int nodes = 0;
        db::NotificationToken token;
        // A client's stored picture or a job's invoice, which the row also shows.
        db::NotificationToken detailToken;
    };
    void watchDetail(const QString& id, RowWatch& watch);
    QHash<QString, std::shared_ptr<RowWatch>> m_watches;
    QStringList m_pendingWatches;
};

} // namespace tessary
