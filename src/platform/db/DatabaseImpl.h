#pragma once
#include "platform/Fatal.h"
#include "platform/FileLock.h"
#include "platform/db/Database.h"
#include "platform/db/SqliteStore.h"
#include "platform/db/ChangeSets.h"
#include "platform/db/ClassObjects.h"
#include "platform/db/IdIndex.h"
#include "platform/db/TokenState.h"
#include "platform/db/WriteLog.h"
#include <QHash>
#include <unordered_map>

namespace tessary::db {

// The state behind Database: the objects in memory, the open write and its log, the observations.
class DatabaseImpl {
public:
    using StoredValue = WriteLog::StoredValue;

    Configuration configuration;
    // Declared before the store, so the lock is released only after the connection has closed.
    std::unique_ptr<FileLock> lock;
    std::unique_ptr<SqliteStore> store;
    std::unordered_map<const ClassSchema*, ClassObjects> classes;
    IdIndex byId;
    int64_t nextSequence = 1;
    uint64_t version = 0; // bumped by every change in memory, for cached query results
    Database* owner = nullptr;

    bool inWrite = false;
    WriteLog log;
    std::vector<std::function<void(bool committed)>> writeEndActions;
    ChangeSets changeSets{[this](const ClassSchema& schema, const ResultsBase::Predicate& predicate) {
        return query(schema, predicate);
    }};

    // Adds or drops one backref entry of holder's link or list field to target.
    static void link(Object& target, Object* holder, int field);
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
    void registerObject(const ObjectPtr& object);
    void unregisterObject(Object& object);
    void detachOutgoing(Object& object);
    void attachOutgoing(Object& object);
    void endWrite(bool committed);
    bool writeToStore();
};

} // namespace tessary::db
