#pragma once
#include "import/ModelDescription.h"
#include "import/PreviousRecord.h"
#include <QString>
#include <map>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <vector>

struct sqlite3;
class QTemporaryDir;

namespace tessary::import {

// Reading the store failed; what() is the reason, for the user.
class StoreReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The previous version's store, read from a private copy of its files so that the user's folder
// is never opened by SQLite. The copy is opened read-only and defensive; only SELECTs run, whose
// names come from the model description after the copy's own tables confirm them.
class PreviousStore {
public:
    static constexpr const char* storeFileName = "Tessary.tsys";

    // Copies folder's store with its -wal and -shm and opens the copy; none and the reason when
    // there is no readable store of the previous version.
    static std::unique_ptr<PreviousStore> open(const QString& folder, const ModelDescription& model, QString* error);
    ~PreviousStore();

    // Every record of an entity, and of the entities that inherit from it, in key order; throws
    // StoreReadError.
    const std::vector<const PreviousRecord*>& records(const QString& entityName) const;

    // Used by the records for their relationships.
    const PreviousRecord* recordWithKey(const QString& entityName, int64_t primaryKey) const;
    const std::vector<const PreviousRecord*>& membersPointingAt(const QString& entityName, const QString& inverse,
                                                                int64_t ownerKey) const;

private:
    struct LoadedEntity {
        std::vector<std::unique_ptr<PreviousRecord>> owned;
        std::vector<const PreviousRecord*> records;
        std::unordered_map<int64_t, const PreviousRecord*> byKey;
        // inverse attribute → owner key → members
        std::map<QString, std::unordered_map<int64_t, std::vector<const PreviousRecord*>>> byOwner;
    };

    PreviousStore(const ModelDescription& model, std::unique_ptr<QTemporaryDir> copy, sqlite3* db);
    void readEntityNumbers();
    void checkMetadata() const;
    LoadedEntity& loaded(const QString& entityName) const;
    void load(const EntityDescription& entity, LoadedEntity& into) const;
    std::vector<QString> columnsOf(const QString& table) const;
    // The entity's number and those of the entities that inherit from it.
    std::vector<int64_t> entityNumbersFrom(int64_t number) const;

    const ModelDescription& m_model;
    std::unique_ptr<QTemporaryDir> m_copy;
    sqlite3* m_db;
    std::map<QString, int64_t> m_entityNumbers;
    std::map<int64_t, QString> m_entityNames;
    std::map<int64_t, int64_t> m_superEntities;
    mutable std::map<QString, LoadedEntity> m_loaded;
};

} // namespace tessary::import
