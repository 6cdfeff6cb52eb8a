#include "clientlist/ClientListModel.h"
#include "app/ObservationError.h"
#include "clientlist/ClientListKeys.h"
#include "clientlist/JobRowAppearance.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/db/ListDiff.h"
#include <QSize>
#include <algorithm>
#include <utility>

namespace tessary {

namespace {

int rowOf(const ClientListModel::Node* node)
{
    const auto& siblings = node->parent->children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == node)
            return static_cast<int>(i);
    return -1;
}

// Consecutive indexes become one run, so one begin/end pair covers them.
template <class Fn> void forEachRun(const std::vector<int>& indexes, bool descending, Fn fn)
{
    size_t i = 0;
    while (i < indexes.size()) {
        size_t j = i;
        while (j + 1 < indexes.size() && indexes[j + 1] == indexes[j] + (descending ? -1 : 1))
            ++j;
        fn(i, j);
        i = j + 1;
    }
}

} // namespace

ClientListModel::ClientListModel(QObject* parent) : QAbstractItemModel(parent)
{
    m_root = std::make_unique<Node>();
    m_root->expandable = true;
    m_root->loaded = true;
    m_root->children.push_back(makeNode(QString(), m_root.get()));
}

ClientListModel::~ClientListModel() = default;

ClientListModel::Kind ClientListModel::kindOf(const QString& id)
{
    if (id.isEmpty())
        return Kind::Blank;
    // One lookup answers as the two lookups by class would.
    db::ObjectPtr found = db::Database::defaultDatabase().anyObject(id);
    if (!found || found->isInvalidated())
        return Kind::Blank;
    if (&found->objectSchema() == &Client::schema())
        return static_cast<const Client&>(*found).isTrashed() ? Kind::Blank : Kind::Client;
    if (&found->objectSchema() == &Job::schema()) {
        const auto& job = static_cast<const Job&>(*found);
        return job.isTrashed() ? Kind::Blank : job.isJobFolder() ? Kind::Folder : Kind::Job;
    }
    return Kind::Blank;
}

ClientListModel::Node* ClientListModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : m_root.get();
}

QModelIndex ClientListModel::indexOf(const Node* node) const
{
    if (!node || node == m_root.get())
        return {};
    return createIndex(rowOf(node), 0, const_cast<Node*>(node));
}

QModelIndex ClientListModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0))
        return {};
    Node* container = node(parent);
    if (row >= static_cast<int>(container->children.size()))
        return {};
    return createIndex(row, 0, container->children[static_cast<size_t>(row)].get());
}

QModelIndex ClientListModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    return indexOf(node(child)->parent);
}

int ClientListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return static_cast<int>(node(parent)->children.size());
}

int ClientListModel::columnCount(const QModelIndex&) const { return 1; }

bool ClientListModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const Node* container = node(parent);
    return container == m_root.get() ? !container->children.empty() : container->expandable;
}

QVariant ClientListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString& id = node(index)->id;
    switch (role) {
    case IDRole:
        return id;
    case KindRole:
        return static_cast<int>(kindOf(id));
    case Qt::AccessibleDescriptionRole:
        // What the row's symbol stands for; a client's picture has no description.
        switch (kindOf(id)) {
        case Kind::Folder:
            return QString(ClientListKeys::jobFolderDescription);
        case Kind::Job:
            return JobRowAppearance::of(*Job::objectWithID(id), false).leadingDescription;
        default:
            return QString();
        }
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        if (auto client = Client::objectWithID(id))
            return client->name();
        if (auto job = Job::objectWithID(id))
            return job->title();
        return QString();
    case Qt::SizeHintRole:
        switch (kindOf(id)) {
        case Kind::Client:
            return QSize(0, kClientRowHeight);
        case Kind::Folder:
        case Kind::Job:
            return QSize(0, kJobRowHeight);
        case Kind::Blank:
            return QSize(0, kBlankBottomRowHeight);
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags ClientListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const QString& id = node(index)->id;
    // The blank row can be selected by code; the view refuses folders and blank rows to the user.
    if (!id.isEmpty() && kindOf(id) == Kind::Blank)
        return Qt::ItemIsEnabled;
    if (id.isEmpty())
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Names and titles are edited in place.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

std::unique_ptr<ClientListModel::Node> ClientListModel::makeNode(const QString& id, Node* parent)
{
    auto made = std::make_unique<Node>();
    made->id = id;
    made->parent = parent;
    const Kind kind = kindOf(id);
    made->expandable = kind == Kind::Client || kind == Kind::Folder;
    m_nodes.insert(id, made.get());
    watch(id);
    return made;
}

void ClientListModel::forget(Node* gone, QStringList& removedContainers)
{
    for (auto& child : gone->children)
        forget(child.get(), removedContainers);
    m_nodes.remove(gone->id, gone);
    unwatch(gone->id);
    if (gone->expandable && !m_nodes.contains(gone->id))
        removedContainers << gone->id;
}

void ClientListModel::reset(const QStringList& topLevelIDs)
{
    beginResetModel();
    auto fresh = std::make_unique<Node>();
    fresh->expandable = true;
    fresh->loaded = true;
    for (const QString& id : topLevelIDs)
        fresh->children.push_back(makeNode(id, fresh.get()));
    fresh->children.push_back(makeNode(QString(), fresh.get()));
    std::swap(fresh, m_root);
    QStringList removedContainers;
    forget(fresh.get(), removedContainers);
    removedContainers.erase(std::remove_if(removedContainers.begin(), removedContainers.end(),
                                           [this](const QString& id) { return m_nodes.contains(id); }),
                            removedContainers.end());
    endResetModel();
    reportRemoved(removedContainers);
}

int ClientListModel::listCount(const Node* container) const
{
    const int all = static_cast<int>(container->children.size());
    return container == m_root.get() ? all - 1 : all;
}

QStringList ClientListModel::childIDs(const Node* container) const
{
    QStringList ids;
    const int count = listCount(container);
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids << container->children[static_cast<size_t>(i)]->id;
    return ids;
}

void ClientListModel::insertAt(Node* container, int index, const QString& id)
{
    container->children.insert(container->children.begin() + index, makeNode(id, container));
}

void ClientListModel::removeAt(Node* container, int index, QStringList& removedContainers)
{
    auto gone = std::move(container->children[static_cast<size_t>(index)]);
    container->children.erase(container->children.begin() + index);
    forget(gone.get(), removedContainers);
}

void ClientListModel::reportRemoved(const QStringList& removedContainers)
{
    if (!removedContainers.isEmpty())
        emit containersRemoved(removedContainers);
}

void ClientListModel::sync(Node* container, const QStringList& ids)
{
    // Equal ids map to one identity, so the diff works on strings.
    QHash<QString, intptr_t> identities;
    auto identity = [&identities](const QString& id) {
        auto found = identities.find(id);
        if (found == identities.end())
            found = identities.insert(id, static_cast<intptr_t>(identities.size() + 1));
        return reinterpret_cast<const void*>(found.value());
    };
    std::vector<const void*> before, after;
    for (const QString& id : childIDs(container))
        before.push_back(identity(id));
    for (const QString& id : ids)
        after.push_back(identity(id));
    const db::ListDiff diff = db::diffLists(before, after);

    const QModelIndex parentIndex = indexOf(container);
    QStringList removedContainers;
    std::vector<int> deletions(diff.deletions.rbegin(), diff.deletions.rend());
    forEachRun(deletions, true, [&](size_t first, size_t last) {
        beginRemoveRows(parentIndex, deletions[last], deletions[first]);
        for (size_t i = first; i <= last; ++i)
            removeAt(container, deletions[i], removedContainers);
        endRemoveRows();
    });
    forEachRun(diff.insertions, false, [&](size_t first, size_t last) {
        beginInsertRows(parentIndex, diff.insertions[first], diff.insertions[last]);
        for (size_t i = first; i <= last; ++i)
            insertAt(container, diff.insertions[i], ids[diff.insertions[i]]);
        endInsertRows();
    });
    container->loaded = true;
    reportRemoved(removedContainers);
}

bool ClientListModel::apply(Node* container, const db::CollectionChange& change)
{
    if (change.kind != db::CollectionChange::Kind::Update || !container->loaded)
        return false;
    if (change.insertedIDs.size() != static_cast<qsizetype>(change.insertions.size()))
        return false;
    std::vector<int> deletions = change.deletions;
    std::sort(deletions.begin(), deletions.end(), std::greater<int>());
    int count = listCount(container);
    if (std::adjacent_find(deletions.begin(), deletions.end()) != deletions.end())
        return false;
    if (!deletions.empty() && (deletions.front() >= count || deletions.back() < 0))
        return false;
    count -= static_cast<int>(deletions.size());
    for (int index : change.insertions) {
        if (index < 0 || index > count)
            return false;
        ++count;
    }
    if (!std::is_sorted(change.insertions.begin(), change.insertions.end()))
        return false;

    const QModelIndex parentIndex = indexOf(container);
    QStringList removedContainers;
    forEachRun(deletions, true, [&](size_t first, size_t last) {
        beginRemoveRows(parentIndex, deletions[last], deletions[first]);
        for (size_t i = first; i <= last; ++i)
            removeAt(container, deletions[i], removedContainers);
        endRemoveRows();
    });
    forEachRun(change.insertions, false, [&](size_t first, size_t last) {
        beginInsertRows(parentIndex, change.insertions[first], change.insertions[last]);
        for (size_t i = first; i <= last; ++i)
            insertAt(container, change.insertions[i], change.insertedIDs[static_cast<qsizetype>(i)]);
        endInsertRows();
    });
    reportRemoved(removedContainers);
    return true;
}

bool ClientListModel::insertID(Node* container, int index, const QString& id)
{
    if (!container->loaded || index < 0 || index > listCount(container))
        return false;
    beginInsertRows(indexOf(container), index, index);
    insertAt(container, index, id);
    endInsertRows();
    return true;
}

bool ClientListModel::removeID(Node* container, int index)
{
    if (!container->loaded || index < 0 || index >= listCount(container))
        return false;
    QStringList removedContainers;
    beginRemoveRows(indexOf(container), index, index);
    removeAt(container, index, removedContainers);
    endRemoveRows();
    reportRemoved(removedContainers);
    return true;
}

std::vector<ClientListModel::Node*> ClientListModel::nodesWithID(const QString& id) const
{
    const QList<Node*> found = m_nodes.values(id);
    return {found.begin(), found.end()};
}

QModelIndex ClientListModel::firstIndexOf(const QString& id) const
{
    // The hash lists the latest insertion first; the first row in tree order is wanted.
    const Node* best = nullptr;
    std::vector<int> bestPath;
    for (const Node* candidate : m_nodes.values(id)) {
        std::vector<int> path;
        for (const Node* step = candidate; step->parent; step = step->parent)
            path.insert(path.begin(), rowOf(step));
        if (!best || path < bestPath) {
            best = candidate;
            bestPath = std::move(path);
        }
    }
    return best ? indexOf(best) : QModelIndex();
}

void ClientListModel::refreshRows(const QString& id)
{
    for (const Node* row : m_nodes.values(id)) {
        const QModelIndex index = indexOf(row);
        emit dataChanged(index, index);
    }
}

void ClientListModel::watch(const QString& id)
{
    if (id.isEmpty())
        return;
    auto& entry = m_watches[id];
    if (!entry)
        entry = std::make_shared<RowWatch>();
    if (entry->nodes++ != 0)
        return;
    // The rows loaded in one turn start their observations together on the next.
    m_pendingWatches << id;
    if (m_pendingWatches.size() == 1)
        MainQueue::async([this] { startPendingWatches(); }, this);
}

void ClientListModel::startPendingWatches()
{
    if (m_pendingWatches.isEmpty() || !db::Database::hasDefaultDatabase())
        return;
    // Observations are registered outside writes only.
    if (db::Database::defaultDatabase().isInWriteTransaction()) {
        MainQueue::async([this] { startPendingWatches(); }, this);
        return;
    }
    const QStringList ids = std::exchange(m_pendingWatches, {});
    for (const QString& id : ids)
        startWatching(id);
}

void ClientListModel::unwatch(const QString& id)
{
    auto found = m_watches.find(id);
    if (found == m_watches.end())
        return;
    if (--found.value()->nodes == 0)
        m_watches.erase(found);
}

void ClientListModel::startWatching(const QString& id)
{
    auto found = m_watches.find(id);
    if (found == m_watches.end() || found.value()->token.isValid())
        return;
    db::ObjectPtr object = db::Database::defaultDatabase().anyObject(id);
    if (!object || object->isInvalidated())
        return;
    found.value()->token = object->observe([this, id](const db::ObjectChange& change) { rowObjectChanged(id, change); });
    watchDetail(id, *found.value());
}

void ClientListModel::rowObjectChanged(const QString& id, const db::ObjectChange& change)
{
    if (change.kind == db::ObjectChange::Kind::Error) {
        printObservationError(change.error);
        return;
    }
    if (change.kind == db::ObjectChange::Kind::Deleted || change.hasProperty(QStringLiteral("name"))
        || change.hasProperty(QStringLiteral("title")))
        refreshRows(id);
    // Another picture or invoice record: observe that one instead.
    if (change.hasProperty(QStringLiteral("clientImage")) || change.hasProperty(QStringLiteral("invoice"))) {
        if (auto found = m_watches.value(id))
            watchDetail(id, *found);
        refreshRows(id);
    }
}

void ClientListModel::rowDetailChanged(const QString& id, const db::ObjectChange& change)
{
    if (change.kind == db::ObjectChange::Kind::Error) {
        printObservationError(change.error);
        return;
    }
    if (change.hasProperty(QStringLiteral("imageUUID")) || change.hasProperty(QStringLiteral("finalized"))
        || change.hasProperty(QStringLiteral("name")))
        refreshRows(id);
}

void ClientListModel::watchDetail(const QString& id, RowWatch& watch)
{
    watch.detailToken.invalidate();
    db::ObjectPtr detail;
    if (auto client = Client::objectWithID(id))
        detail = client->clientImage();
    else if (auto job = Job::objectWithID(id))
        detail = job->invoice();
    if (!detail || detail->isInvalidated())
        return;
    watch.detailToken = detail->observe([this, id](const db::ObjectChange& change) { rowDetailChanged(id, change); });
}

} // namespace tessary
