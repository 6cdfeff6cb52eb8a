#pragma once
#include "import/ModelDescription.h"
#include "platform/Date.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace tessary::import::testing {

// A column value as written: null, integer, real, text or blob.
using Column = std::variant<std::nullptr_t, int64_t, double, QString, QByteArray>;
using Row = std::vector<std::pair<QString, Column>>;

// Writes a store of the previous version from scratch: the metadata and entity tables its store
// format keeps, one table per entity of our description with a column per attribute, rows added
// one at a time (each committed at once). The connection stays open until the builder goes, so
// a builder in WAL mode leaves its rows un-checkpointed in the -wal file.
class PreviousStoreBuilder {
public:
    explicit PreviousStoreBuilder(const QString& folder, bool walMode = false,
                                  const ModelDescription& model = ModelDescription::previousVersion());
    ~PreviousStoreBuilder();
    PreviousStoreBuilder(const PreviousStoreBuilder&) = delete;
    PreviousStoreBuilder& operator=(const PreviousStoreBuilder&) = delete;

    // Adds a row of an entity; the columns are attribute names. Gives its primary key.
    int64_t add(const QString& entity, const Row& values);
    // Adds a row of an entity that inherits from parent and keeps its rows in the parent's table;
    // the entity is listed in the store on first use.
    int64_t addInherited(const QString& entity, const QString& parent, const Row& values);
    // Runs SQL as it is, for damaging a store on purpose.
    void execute(const QString& sql);
    void close();

    // The stored form of a date: seconds since 2001-01-01 UTC.
    static Column date(Date moment);
    QString storePath() const { return m_path; }

private:
    int64_t insert(const EntityDescription& entity, int64_t entityNumber, const Row& values);

    const ModelDescription& m_model;
    QString m_path;
    sqlite3* m_db = nullptr;
    int64_t m_nextKey = 1;
    std::map<QString, int64_t> m_inheritedNumbers;
};

} // namespace tessary::import::testing
