#pragma once
#include "platform/db/Notifications.h"
#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

namespace tessary {

class BaseObject;

// The rows of the job-items outline: an id-only shadow tree of sections, job items and timing
// items, with the blank row last under the root. Structure questions read only this cache; the
// cache changes only inside begin/end pairs, from change sets, from diffs when a container is
// loaded, from the patch API and from a reset. Each container node is loaded (in step with its
// list) only while its row is expanded; a collapsed one keeps its last rows, which nothing reads.
class JobOutlineModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class Kind { Section, JobItem, TimingItem, TimingAdjustment, Blank };
    enum Role { IDRole = Qt::UserRole + 1, KindRole };
    // Depth of a node's children: the root holds sections, sections job items, job items timing items.
    enum class Level { Sections, JobItems, TimingItems };

    explicit JobOutlineModel(QObject* parent = nullptr);
    ~JobOutlineModel() override;

    // The root becomes the sections and the blank row; every container is unloaded.
    void reset(const QStringList& sectionIDs);

    // The patch API: the rows a caller's own write made, right after its commit.
    void insertIDs(const QModelIndex& parent, int row, const QStringList& ids);
    void removeAt(const QModelIndex& parent, int row, int count = 1);

    // A change set of the list under every loaded container with this id (the root for sections).
    void applyChange(Level level, const QString& containerID, const db::CollectionChange& change);
    // Brings the container's rows in step with the ids (a list's live content when it is loaded,
    // an initial event's content) and marks it loaded.
    void sync(const QModelIndex& parent, const QStringList& ids);
    void syncAll(Level level, const QString& containerID, const QStringList& ids);
    void setLoaded(const QModelIndex& parent, bool loaded);
    bool isLoaded(const QModelIndex& parent) const;

    QString idAt(const QModelIndex& index) const;
    Kind kindAt(const QModelIndex& index) const;
    // The object behind a row: a live section, job item or timing item; none for a stale id.
    std::shared_ptr<BaseObject> objectAt(const QModelIndex& index) const;
    // Whether the row's object is found: a section, job item or timing item, not deleted or trashed.
    bool isLive(const QModelIndex& index) const;
    // 1 for the first section, 30 for other sections, 36 for job items, 28 for timing rows and
    // 60 for the blank row and stale ids.
    int rowHeight(const QModelIndex& index) const;
    // Every row with this id, sections first.
    QModelIndexList indexesOf(const QString& id) const;
    QModelIndex firstIndexOf(const QString& id) const;
    // The cached ids under a container.
    QStringList childIDs(const QModelIndex& parent) const;
    QModelIndex firstSection() const;
    bool isFirstSection(const QModelIndex& index) const;
    static Level levelBelow(const QModelIndex& parent);

    // Tells the view that a row's look changed (cells call it).
    void rowChanged(const QModelIndex& index, const QList<int>& roles = {});

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The root's first section is another row than before (either may be invalid).
    void firstSectionChanged(const QModelIndex& current, const QModelIndex& former);

private:
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    void insertNodes(Node* parent, int row, const QStringList& ids);
    void removeNodes(Node* parent, int row, int count);
    void forget(Node* node);
    void renumber(Node* parent, int from);
    std::vector<Node*> containers(Level level, const QString& id) const;
    void applyTo(Node* container, const db::CollectionChange& change, bool reloadModified);
    void syncNode(Node* container, const QStringList& ids);
    QString firstSectionID() const;
    void reportFirstSectionChange(const QString& formerID, const QPersistentModelIndex& formerIndex);
    int sectionCount() const;

    std::unique_ptr<Node> m_root;
    // Every node by id, for change sets of lists that are shown in more than one place.
    QMultiHash<QString, Node*> m_byID;
};

} // namespace tessary
