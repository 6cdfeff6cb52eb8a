#pragma once
#include "platform/db/IdIndex.h"
#include "platform/FileIdentity.h"
#include "platform/db/Object.h"
#include "platform/db/Schema.h"
#include <QHash>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessary::db {

// The SQLite side of the object database: one table per class with a column per field, one
// table per list field with positions, and a metadata table with the schema version.
class SqliteStore {
public:
    ~SqliteStore();

    // Opens an existing file or creates a new one, and checks it read-only, without changing it.
    static std::unique_ptr<SqliteStore> open(const QString& path, QString* error);

    bool isNew() const { return m_isNew; }
    uint64_t storedVersion() const { return m_storedVersion; }
    bool copyTo(const QString& path, QString* error);
    // Reopens the accepted file for writing, creates missing tables and columns, switches to WAL
    // with full sync and stores the version.
    bool prepare(const std::vector<const ClassSchema*>& classes, uint64_t version, QString* error);
    // Stores the schema version in a transaction of its own.
    bool storeVersion(uint64_t version, QString* error);

    // Reads every row of the class into new objects, handed over in insertion order; links are
    // resolved later.
    // Links named by rows, resolved once every row is loaded: there are as many as rows.
    struct PendingLinks {
        struct Keyed {
            Object* holder;
            int field;
            IdKey target; // the id of the UUID shape
        };
        struct Other {
            Object* holder;
            int field;
            QString target;
        };
        std::vector<Keyed> keyed;
        std::vector<Other> others;
    };
    bool loadClass(const ClassSchema& schema, const std::function<void(ObjectPtr object)>& loaded,
                   PendingLinks& links, QString* error);
    // Hands over each row's owner and target ids as UTF-8, valid during the call; rows come
    // grouped by owner, in list order.
    bool loadList(const ClassSchema& schema, int field,
                  const std::function<void(QByteArrayView owner, QByteArrayView target)>& row, QString* error);

    // Called once every row is loaded.
    bool loaded(QString* error);

    bool begin();
    bool commit();
    void rollback();
    bool insertObject(const Object& object);
    bool updateObject(const Object& object);
    // The same for some of its columns, sorted, neither its id nor a list: the others stay as stored.
    bool updateFields(const Object& object, const std::vector<int>& fields);
    bool deleteObject(const Object& object);
    bool writeList(const Object& owner, int field);
    QString lastError() const;
    void setFailWrites(bool fail) { m_failWrites = fail; }

private:
    struct ClassStatements {
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* update = nullptr;
        bool updatesColumns = true; // false for a class whose only column is its id
        sqlite3_stmt* remove = nullptr;
        std::vector<sqlite3_stmt*> listClear; // per field, null for non-lists
        std::vector<sqlite3_stmt*> listInsert;
        std::map<std::vector<int>, sqlite3_stmt*> fieldUpdates; // by the fields they set
    };
    SqliteStore() = default;
    // Opens m_path with the access flags and URI query, closing any earlier connection.
    bool connect(int access, const char* query, QString* error);
    bool exec(const QString& sql, QString* error = nullptr);
    enum class Transaction { begin, commit, rollback };
    bool runTransactionStatement(Transaction which);
    void finalizeTransactionStatements();
    bool writeVersion(uint64_t version, QString* error);
    sqlite3_stmt* prepareStatement(const QString& sql);
    ClassStatements& statements(const ClassSchema& schema);
    // Whether the id column is bound with the others: an insert names it, an update leaves it alone.
    enum class Key { bound, left };
    int bindColumns(sqlite3_stmt* statement, const Object& object, int start, Key key);
    static void bindField(sqlite3_stmt* statement, int index, const Object& object, int field);
    sqlite3_stmt* fieldUpdate(ClassStatements& set, const ClassSchema& schema, const std::vector<int>& fields);
    // An object's primary key as text, straight from its key when it has one.
    static void bindId(sqlite3_stmt* statement, int index, const Object& object);
    bool step(sqlite3_stmt* statement);
    // Whether the file or its log at the path is no longer the one this connection writes to.
    bool fileHasMoved() const;
    bool logHasMoved();
    bool insertListRows(const Object& owner, int field);

    // The connection loading reads through.
    sqlite3* reader() const { return m_checker ? m_checker : m_db; }

    QString m_path;
    sqlite3* m_db = nullptr;
    // The read-only connection that checked the file, kept until loading ends while the file's
    // tables are as it read them: its mapping holds every page the check read.
    sqlite3* m_checker = nullptr;
    bool m_isNew = false;
    bool m_failWrites = false;
    // Why the last commit was refused when SQLite itself reported nothing.
    QString m_failure;
    // The device and inode of the log this connection writes to, from its opening on.
    std::optional<FileIdentity> m_logIdentity;
    uint64_t m_storedVersion = 0;
    QHash<const ClassSchema*, ClassStatements> m_statements;
    sqlite3_stmt* m_transaction[3] = {};
};

QString sqliteMessage(sqlite3* db);
QString quotedName(const QString& name);
QString listTableName(const ClassSchema& schema, int field);

} // namespace tessary::db
