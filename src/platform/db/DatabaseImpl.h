#pragma once
#include "platform/Fatal.h"
#include "platform/FileLock.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteStore.h"
#include "platform/db/TokenState.h"
#include <QHash>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace tessary::db {

// The state behind Database: the objects in memory, the open write and its log, the observations.
class DatabaseImpl {
public:
    using StoredValue = std::variant<std::monostate, int64_t, double, QString, QByteArray, ObjectPtr, std::vector<ObjectPtr>>;
    // One token's part of a commit, frozen until it is delivered.
    using Delivery = std::pair<std::shared_ptr<TokenState>, std::variant<ObjectChange, CollectionChange, std::monostate>>;

    Configuration configuration;
    // Declared before the store, so the lock is released only after the connection has closed.
    std::unique_ptr<FileLock> lock;
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<QObject> deliveryContext = std::make_unique<QObject>();
    std::unordered_map<const ClassSchema*, std::map<int64_t, ObjectPtr>> classes;
    QHash<QString, Object*> byId;
    int64_t nextSequence = 1;
    uint64_t version = 0; // bumped by every change in memory, for cached query results
    Database* owner = nullptr;

    bool inWrite = false;
    struct ChangedObject {
        ObjectPtr object;
        std::vector<std::pair<int, StoredValue>> oldValues; // first recorded value of each field
    };
    std::vector<ChangedObject> changed;
    std::unordered_map<Object*, size_t> changedIndex;
    std::vector<ObjectPtr> created;
    std::unordered_set<Object*> createdSet;
    std::vector<ObjectPtr> deleted;
    std::unordered_set<Object*> deletedSet;

    std::vector<std::function<void(bool committed)>> writeEndActions;

    std::vector<std::shared_ptr<TokenState>> tokens; // registration order

    // Drops one backref entry of holder's field from target.
    static void unlink(Object& target, Object* holder, int field);
    // Called by Object before a field changes.
    void recordChange(Object& object, int field);
    void requireWrite() const;
    void add(const ObjectPtr& object);
    void remove(Object& object);
    void commit(const TokenList& skip, SourceLocation where);
    void cancel();
    NotificationToken registerToken(std::shared_ptr<TokenState> state);
    std::vector<ObjectPtr> query(const ClassSchema& schema, const ResultsBase::Predicate& predicate) const;

    bool load(QString* error);
    void breakCycles();
    static void clearReferences(Object& object);

private:
    StoredValue storedValue(const Object& object, int field) const;
    void restoreValue(Object& object, int field, const StoredValue& value);
    QVariant notificationValue(const StoredValue& value, FieldType type) const;
    void registerObject(const ObjectPtr& object);
    void unregisterObject(Object& object);
    void detachOutgoing(Object& object);
    void attachOutgoing(Object& object);
    void clearLog();
    void endWrite(bool committed);
    bool writeToStore();
    bool wasModified(Object* object) const;
    std::vector<Delivery> buildDeliveries(const TokenList& skip);
    std::optional<CollectionChange> collectionChange(TokenState& state, bool touched, std::vector<ObjectPtr> now);
    void queueCollectionChange(std::vector<Delivery>& deliveries, const std::shared_ptr<TokenState>& state,
                               CollectionChange change, bool deliver);
};

} // namespace tessary::db
