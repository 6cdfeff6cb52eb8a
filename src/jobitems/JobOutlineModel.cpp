/*
 * Keeps the outline as a tree of nodes that hold ids, and looks up the objects behind them only
 * when a row is asked about. Every later row change passes through insertNodes or removeNodes,
 * which keep the id table, the row numbers and Qt's begin and end signals in step, while reset
 * replaces the whole tree. The root always ends with a blank row that is no section, so section
 * positions and counts leave it out. Change sets and syncAll address containers by id and reach
 * only those marked as loaded. Operations on the root compare the first section before and after,
 * because its row has a height of its own.
 */
#include "jobitems/JobOutlineModel.h"
#include "jobitems/JobItemsKeys.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Trashable.h"
#include "platform/db/ListDiff.h"
#include <QSize>
#include <algorithm>
#include <cstdint>

namespace tessary {

// One row of the tree. Its parent owns it through a unique_ptr, so its address stays the same
// while siblings come and go; indexes and the id table rely on that address.
struct JobOutlineModel::Node {
    QString id;
    Node* parent = nullptr;
    // Position among the parent's children, stored so that indexOf needs no search; renumber has
    // to run after every shift.
    int row = 0;
    int depth = 0; // 0 the root, 1 sections and the blank row, 2 job items, 3 timing items
    // Whether the children have been filled in. It tells a container that is known to be empty
    // from one not yet asked for.
    bool loaded = false;
    std::vector<std::unique_ptr<Node>> children;
    // The object found for the id, so that the many questions of a layout pass need no lookup;
    // deleted or trashed, it answers none again, as a lookup would.
    std::weak_ptr<BaseObject> object;
    // Plain pointers to the same object as the weak pointer, valid only while that has not
    // expired.
    const BaseObject* raw = nullptr;
    // Null when the object is of a type that cannot be trashed.
    const Trashable* trashable = nullptr;

    // The blank row has depth 1 like a section, so only its empty id keeps children out of it.
    bool isContainer() const { return depth == 0 || ((depth == 1 || depth == 2) && !id.isEmpty()); }
};

// Starts with the blank row alone, the same shape that reset gives for an empty list.
JobOutlineModel::JobOutlineModel(QObject* parent) : QAbstractItemModel(parent), m_root(std::make_unique<Node>())
{
    m_root->loaded = true;
    m_root->children.push_back(std::make_unique<Node>());
    m_root->children.back()->parent = m_root.get();
    m_root->children.back()->depth = 1;
}

JobOutlineModel::~JobOutlineModel() = default;

namespace {
// A row's depth rides in the low bits of its index's id beside the node's address, so that the
// questions a layout pass asks of every row (flags, children) read the index alone and leave the
// nodes, spread over the heap, untouched.
constexpr quintptr kDepthBits = 3;

// The mask covers two bits, enough for depths 0 to 3: an id ending in binary 10 belongs to a job
// item. An invalid index stands for the root, depth 0.
int depthOf(const QModelIndex& index) { return index.isValid() ? static_cast<int>(index.internalId() & kDepthBits) : 0; }
} // namespace

JobOutlineModel::Node* JobOutlineModel::nodeOf(const QModelIndex& index) const
{
    // Nodes must be aligned to at least 4 bytes, or the depth would overwrite part of the address.
    static_assert(alignof(Node) > kDepthBits);
    return index.isValid() ? reinterpret_cast<Node*>(index.internalId() & ~kDepthBits) : m_root.get();
}

QModelIndex JobOutlineModel::indexOf(const Node* node) const
{
    // Qt denotes the root by an invalid index, so the root node never gets an index of its own.
    if (!node || node == m_root.get())
        return {};
    return createIndex(node->row, 0, reinterpret_cast<quintptr>(node) | static_cast<quintptr>(node->depth));
}

// Judges by the index's ancestors alone: no parent means sections, a top-level row means job
// items, and anything deeper means timing items.
JobOutlineModel::Level JobOutlineModel::levelBelow(const QModelIndex& parent)
{
    if (!parent.isValid())
        return Level::Sections;
    return parent.parent().isValid() ? Level::TimingItems : Level::JobItems;
}

void JobOutlineModel::reset(const QStringList& sectionIDs)
{
    beginResetModel();
    // The table holds plain pointers into the old tree, so it is emptied before that tree is
    // freed.
    m_byID.clear();
    m_root = std::make_unique<Node>();
    m_root->loaded = true;
    QStringList ids = sectionIDs;
    // The empty id at the end becomes the blank row. It is left out of the id table, so no search
    // by id finds it.
    ids << QString();
    for (int i = 0; i < ids.size(); ++i) {
        auto node = std::make_unique<Node>();
        node->id = ids[i];
        node->parent = m_root.get();
        node->row = i;
        node->depth = 1;
        if (!node->id.isEmpty())
            m_byID.insert(node->id, node.get());
        m_root->children.push_back(std::move(node));
    }
    endResetModel();
}

// One child is the blank row: four children mean three sections.
int JobOutlineModel::sectionCount() const { return static_cast<int>(m_root->children.size()) - 1; }

// Rows before the given position have not moved and keep their numbers.
void JobOutlineModel::renumber(Node* parent, int from)
{
    for (size_t i = static_cast<size_t>(std::max(from, 0)); i < parent->children.size(); ++i)
        parent->children[i]->row = static_cast<int>(i);
}

void JobOutlineModel::insertNodes(Node* parent, int row, const QStringList& ids)
{
    // An empty list would announce a range whose last row lies before its first, which Qt does not
    // allow.
    if (ids.isEmpty())
        return;
    // Qt wants the last row inclusive: three ids at row 2 announce rows 2 to 4. The callers have
    // already checked the position.
    beginInsertRows(indexOf(parent), row, row + static_cast<int>(ids.size()) - 1);
    std::vector<std::unique_ptr<Node>> nodes;
    nodes.reserve(static_cast<size_t>(ids.size()));
    for (const QString& id : ids) {
        auto node = std::make_unique<Node>();
        node->id = id;
        node->parent = parent;
        node->depth = parent->depth + 1;
        m_byID.insert(id, node.get());
        nodes.push_back(std::move(node));
    }
    // Only the owning pointers move here, not the nodes, so addresses in the id table and in
    // existing indexes stay good.
    parent->children.insert(parent->children.begin() + row, std::make_move_iterator(nodes.begin()),
                            std::make_move_iterator(nodes.end()));
    // Numbers have to be right before endInsertRows, since views may ask for indexes while
    // handling its signal.
    renumber(parent, row);
    endInsertRows();
}

// Takes a whole subtree out of the id table. Each entry is removed by id and node together, so
// another row showing the same id stays registered.
void JobOutlineModel::forget(Node* node)
{
    for (auto& child : node->children)
        forget(child.get());
    m_byID.remove(node->id, node);
}

void JobOutlineModel::removeNodes(Node* parent, int row, int count)
{
    if (count <= 0)
        return;
    beginRemoveRows(indexOf(parent), row, row + count - 1);
    // The table must let go of the nodes before erase destroys them and their children.
    for (int i = row; i < row + count; ++i)
        forget(parent->children[static_cast<size_t>(i)].get());
    parent->children.erase(parent->children.begin() + row, parent->children.begin() + row + count);
    renumber(parent, row);
    endRemoveRows();
}

void JobOutlineModel::insertIDs(const QModelIndex& parent, int row, const QStringList& ids)
{
    Node* node = nodeOf(parent);
    // Below the root the limit is the section count, so nothing lands after the blank row: with
    // three sections, row 3 is accepted and row 4 is refused.
    const int limit = node == m_root.get() ? sectionCount() : static_cast<int>(node->children.size());
    if (!node->isContainer() || row < 0 || row > limit)
        return;
    const QString formerFirst = firstSectionID();
    // A persistent index follows the former first section if rows go in above it, so the report
    // can still point to its new row.
    const QPersistentModelIndex formerIndex(firstSection());
    insertNodes(node, row, ids);
    if (node == m_root.get())
        reportFirstSectionChange(formerFirst, formerIndex);
}

void JobOutlineModel::removeAt(const QModelIndex& parent, int row, int count)
{
    Node* node = nodeOf(parent);
    const int limit = node == m_root.get() ? sectionCount() : static_cast<int>(node->children.size());
    // A range that reaches past the end is refused as a whole, not shortened; at the root this
    // also protects the blank row.
    if (row < 0 || count <= 0 || row + count > limit)
        return;
    const QString formerFirst = firstSectionID();
    const QPersistentModelIndex formerIndex(firstSection());
    removeNodes(node, row, count);
    if (node == m_root.get())
        reportFirstSectionChange(formerFirst, formerIndex);
}

// One id may stand in several rows, so there can be several containers. They share one depth and
// thus never nest, so changing the children of one cannot free another in the list.
std::vector<JobOutlineModel::Node*> JobOutlineModel::containers(Level level, const QString& id) const
{
    std::vector<Node*> found;
    if (level == Level::Sections) {
        found.push_back(m_root.get());
        return found;
    }
    const int depth = level == Level::JobItems ? 1 : 2;
    // Containers not yet loaded are passed over; they get their full list when they are synced.
    for (auto it = m_byID.find(id); it != m_byID.end() && it.key() == id; ++it)
        if (it.value()->depth == depth && it.value()->loaded)
            found.push_back(it.value());
    std::sort(found.begin(), found.end(), [](Node* a, Node* b) { return a < b; });
    return found;
}

void JobOutlineModel::applyChange(Level level, const QString& containerID, const db::CollectionChange& change)
{
    const QString formerFirst = firstSectionID();
    const QPersistentModelIndex formerIndex(firstSection());
    // Sections and job items repaint through their own cells; timing rows are reloaded.
    for (Node* container : containers(level, containerID))
        applyTo(container, change, level == Level::TimingItems);
    if (level == Level::Sections)
        reportFirstSectionChange(formerFirst, formerIndex);
}

// Applies deletions, then insertions, then modifications. With A B C D, deletions 1 and 3 and an
// insertion of X at 1, row 3 goes first, then row 1, leaving A C, and X makes it A X C. Positions
// outside the list are skipped.
void JobOutlineModel::applyTo(Node* container, const db::CollectionChange& change, bool reloadModified)
{
    // The root's last child is the blank row, which no change set counts.
    auto listSize = [&] {
        return static_cast<int>(container->children.size()) - (container == m_root.get() ? 1 : 0);
    };
    std::vector<int> deletions = change.deletions;
    // From the highest row down, because each removal shifts the rows after it, and the positions
    // refer to the list before the change.
    std::sort(deletions.begin(), deletions.end(), std::greater<int>());
    for (int row : deletions)
        if (row >= 0 && row < listSize())
            removeNodes(container, row, 1);
    for (size_t i = 0; i < change.insertions.size(); ++i) {
        const int row = change.insertions[i];
        // The size is taken anew each time, as earlier insertions have lengthened the list. A
        // position without a matching id is skipped too.
        if (row < 0 || row > listSize() || static_cast<qsizetype>(i) >= change.insertedIDs.size())
            continue;
        insertNodes(container, row, {change.insertedIDs[static_cast<qsizetype>(i)]});
    }
    for (int row : reloadModified ? change.modifications : std::vector<int>())
        if (row >= 0 && row < listSize()) {
            const QModelIndex index = indexOf(container->children[static_cast<size_t>(row)].get());
            emit dataChanged(index, index);
        }
}

// Brings one container's children to the given ids while keeping the nodes of rows that stay, and
// so their own children and persistent indexes.
void JobOutlineModel::sync(const QModelIndex& parent, const QStringList& ids)
{
    Node* node = nodeOf(parent);
    if (!node->isContainer())
        return;
    const QString formerFirst = firstSectionID();
    const QPersistentModelIndex formerIndex(firstSection());
    syncNode(node, ids);
    if (node == m_root.get())
        reportFirstSectionChange(formerFirst, formerIndex);
}

// As sync, but for every loaded container with this id; the first section is compared once, after
// all of them are done.
void JobOutlineModel::syncAll(Level level, const QString& containerID, const QStringList& ids)
{
    const QString formerFirst = firstSectionID();
    const QPersistentModelIndex formerIndex(firstSection());
    for (Node* container : containers(level, containerID))
        syncNode(container, ids);
    if (level == Level::Sections)
        reportFirstSectionChange(formerFirst, formerIndex);
}

void JobOutlineModel::syncNode(Node* container, const QStringList& ids)
{
    // Set even when the list is empty, so that later change sets reach this container.
    container->loaded = true;
    const bool isRoot = container == m_root.get();
    const size_t size = container->children.size() - (isRoot ? 1 : 0);
    // Equal ids share one identity, so the diff keeps every row whose id stays in place.
    QHash<QString, intptr_t> identities;
    // The diff compares pointers, so each distinct id gets a number from 1 up, dressed as a
    // pointer that is not dereferenced here. Going from a, b, c to b, c, d compares 1, 2, 3 with
    // 2, 3, 4.
    auto identity = [&](const QString& id) {
        auto it = identities.find(id);
        if (it == identities.end())
            it = identities.insert(id, static_cast<intptr_t>(identities.size() + 1));
        return reinterpret_cast<const void*>(it.value());
    };
    std::vector<const void*> before, after;
    before.reserve(size);
    for (size_t i = 0; i < size; ++i)
        before.push_back(identity(container->children[i]->id));
    for (const QString& id : ids)
        after.push_back(identity(id));
    const db::ListDiff diff = db::diffLists(before, after);
    // Runs of neighbouring rows go in one step each, so a freshly loaded container is one insertion.
    for (size_t end = diff.deletions.size(); end > 0;) {
        size_t start = end - 1;
        while (start > 0 && diff.deletions[start - 1] == diff.deletions[start] - 1)
            --start;
        removeNodes(container, diff.deletions[start], static_cast<int>(end - start));
        end = start;
    }
    // Insertions go front to back, as their positions count in the new list and so also pick the
    // ids. Positions 0, 1, 2 and 5 insert three rows at 0, then one at 5, with the kept rows
    // already filling 3 and 4.
    for (size_t start = 0; start < diff.insertions.size();) {
        size_t end = start + 1;
        while (end < diff.insertions.size() && diff.insertions[end] == diff.insertions[end - 1] + 1)
            ++end;
        insertNodes(container, diff.insertions[start], ids.mid(diff.insertions[start], static_cast<qsizetype>(end - start)));
        start = end;
    }
}

// Changes only the mark; children already present stay until the next sync. The root cannot be
// marked as unloaded.
void JobOutlineModel::setLoaded(const QModelIndex& parent, bool loaded)
{
    Node* node = nodeOf(parent);
    if (node != m_root.get())
        node->loaded = loaded;
}

bool JobOutlineModel::isLoaded(const QModelIndex& parent) const { return nodeOf(parent)->loaded; }

QString JobOutlineModel::idAt(const QModelIndex& index) const { return index.isValid() ? nodeOf(index)->id : QString(); }

std::shared_ptr<BaseObject> JobOutlineModel::objectAt(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    Node* node = nodeOf(index);
    // While the object is alive, a deleted or trashed one answers null here without a new lookup;
    // once it has expired, the id is looked up again.
    if (auto known = node->object.lock())
        return known->isInvalidated() || (node->trashable && node->trashable->isTrashed()) ? nullptr : known;
    std::shared_ptr<BaseObject> found;
    // The depth alone decides the type looked up, which is what allows the static casts in kindAt
    // and data.
    switch (node->depth) {
    case 1: found = JobItemSection::objectWithID(node->id); break;
    case 2: found = JobItem::objectWithID(node->id); break;
    case 3: found = JobTimingItem::objectWithID(node->id); break;
    default: return nullptr;
    }
    // A failed lookup leaves the weak pointer empty, so the next question tries again.
    node->object = found;
    node->raw = found.get();
    node->trashable = dynamic_cast<const Trashable*>(found.get());
    return found;
}

// Gives the answer of objectAt without taking a shared pointer in the common case where the object
// is already known.
bool JobOutlineModel::isLive(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    if (!index.isValid() || node->id.isEmpty())
        return false;
    // The plain pointers may be read only after this check, since they dangle once the object is
    // gone.
    if (!node->object.expired())
        return !node->raw->isInvalidated() && !(node->trashable && node->trashable->isTrashed());
    return objectAt(index) != nullptr;
}

int JobOutlineModel::rowHeight(const QModelIndex& index) const
{
    // A row whose object is deleted or trashed takes the blank height until it is removed.
    if (!isLive(index))
        return JobItemsKeys::kBlankBottomRowHeight;
    switch (nodeOf(index)->depth) {
    case 1: return isFirstSection(index) ? JobItemsKeys::kFirstSectionRowHeight : JobItemsKeys::kJobSectionRowHeight;
    case 2: return JobItemsKeys::kJobItemRowHeight;
    default: return JobItemsKeys::kTimingItemRowHeight;
    }
}

JobOutlineModel::Kind JobOutlineModel::kindAt(const QModelIndex& index) const
{
    if (!isLive(index))
        return Kind::Blank;
    const Node* node = nodeOf(index);
    switch (node->depth) {
    case 1: return Kind::Section;
    case 2: return Kind::JobItem;
    default:
        // The plain pointer is set at this point: isLive returned true, so the object was either
        // known already or just found by objectAt.
        return static_cast<const JobTimingItem*>(node->raw)->isTimingAdjustment() ? Kind::TimingAdjustment
                                                                                   : Kind::TimingItem;
    }
}

QModelIndexList JobOutlineModel::indexesOf(const QString& id) const
{
    std::vector<Node*> nodes;
    for (auto it = m_byID.find(id); it != m_byID.end() && it.key() == id; ++it)
        nodes.push_back(it.value());
    // Shallower rows come first, which makes firstIndexOf prefer a section over deeper rows. Rows
    // of equal depth are ordered by address, not by their position in the outline.
    std::sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->depth < b->depth || (a->depth == b->depth && a < b); });
    QModelIndexList indexes;
    for (Node* node : nodes)
        indexes << indexOf(node);
    return indexes;
}

QModelIndex JobOutlineModel::firstIndexOf(const QString& id) const
{
    const QModelIndexList all = indexesOf(id);
    return all.isEmpty() ? QModelIndex() : all.first();
}

QStringList JobOutlineModel::childIDs(const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    QStringList ids;
    // The blank row is left out at the root, so the result can be compared with a plain list of
    // section ids.
    const size_t size = node->children.size() - (node == m_root.get() ? 1 : 0);
    for (size_t i = 0; i < size; ++i)
        ids << node->children[i]->id;
    return ids;
}

QString JobOutlineModel::firstSectionID() const { return sectionCount() > 0 ? m_root->children.front()->id : QString(); }

QModelIndex JobOutlineModel::firstSection() const
{
    return sectionCount() > 0 ? indexOf(m_root->children.front().get()) : QModelIndex();
}

bool JobOutlineModel::isFirstSection(const QModelIndex& index) const
{
    // The count is checked because without sections the root's front child is the blank row.
    return index.isValid() && sectionCount() > 0 && nodeOf(index) == m_root->children.front().get();
}

// Call it after the rows have changed, with the values taken before. Inserting X above A reports X
// as current and A at its new row; removing A from A, B reports B and an invalid former index.
void JobOutlineModel::reportFirstSectionChange(const QString& formerID, const QPersistentModelIndex& formerIndex)
{
    const QModelIndex current = firstSection();
    // The id alone would miss a first section that was removed and put back under the same id, as
    // its old index is then invalid.
    if (current == formerIndex && firstSectionID() == formerID)
        return;
    emit firstSectionChanged(current, QModelIndex(formerIndex));
}

void JobOutlineModel::rowChanged(const QModelIndex& index, const QList<int>& roles)
{
    if (index.isValid() && index.model() == this)
        emit dataChanged(index, index, roles);
}

QModelIndex JobOutlineModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node* node = nodeOf(parent);
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size()))
        return {};
    const auto child = reinterpret_cast<quintptr>(node->children[static_cast<size_t>(row)].get());
    // The depth comes from the parent's index, so the child node itself is not read.
    return createIndex(row, 0, child | static_cast<quintptr>(depthOf(parent) + 1));
}

QModelIndex JobOutlineModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int JobOutlineModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    // At the root this includes the blank row, one more than sectionCount. A container that is not
    // loaded simply reports the children it has; nothing is fetched here.
    return static_cast<int>(nodeOf(parent)->children.size());
}

int JobOutlineModel::columnCount(const QModelIndex&) const { return 1; }

bool JobOutlineModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return false;
    const Node* node = nodeOf(parent);
    // Sections and job items answer true even without children, so they can be expanded before
    // their children are loaded.
    return node->isContainer() || !node->children.empty();
}

QVariant JobOutlineModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case IDRole: return nodeOf(index)->id;
    case KindRole: return static_cast<int>(kindAt(index));
    case Qt::SizeHintRole: return QSize(-1, rowHeight(index));
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        auto object = objectAt(index);
        // A deleted or trashed row has no text, while its id above is still answered.
        if (!object)
            return {};
        switch (nodeOf(index)->depth) {
        case 1: return std::static_pointer_cast<JobItemSection>(object)->title();
        case 2: return std::static_pointer_cast<JobItem>(object)->title();
        default: return std::static_pointer_cast<JobTimingItem>(object)->note();
        }
    }
    default: return {};
    }
}

Qt::ItemFlags JobOutlineModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Timing rows answer alike whether their object is found or not, so the view's layout pass,
    // which asks every row, looks nothing up for them.
    if (depthOf(index) == 3)
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // Only job items can be selected. Sections can be edited but not selected, and blank rows,
    // including those whose object is gone, are merely enabled.
    switch (kindAt(index)) {
    case Kind::JobItem: return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
    case Kind::Section: return Qt::ItemIsEnabled | Qt::ItemIsEditable;
    default: return Qt::ItemIsEnabled;
    }
}

} // namespace tessary
