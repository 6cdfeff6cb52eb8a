#pragma once
#include "platform/db/List.h"
#include "platform/db/Notifications.h"
#include "platform/db/Object.h"
#include "platform/db/Results.h"
#include "platform/db/Schema.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include "platform/Fatal.h"
#include <stdexcept>
#include <vector>

namespace tessary::db {

// A failure the caller can handle: a duplicate primary key, a file that cannot be opened.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Configuration {
    QString path; // the database file
    uint64_t schemaVersion = 0;
    // Runs once after an older file was opened and brought up to the current tables, outside a write.
    std::function<void(class Database&, uint64_t oldVersion)> migration;
    std::vector<SchemaGetter> classes;
};

struct OpenResult {
    std::unique_ptr<class Database> database;
    QString error; // set when database is null
};

class DatabaseImpl;

// The object database: live objects in memory, stored in one SQLite file. Only the main thread
// uses it. Every change happens inside a write transaction and is committed to the file when the
// transaction commits; observers hear of it on a later turn of the main loop.
class Database {
public:
    // The default database, opened on first use with the default configuration; a failure to
    // open it stops the program.
    static void setDefaultConfiguration(Configuration configuration);
    static const Configuration& defaultConfiguration();
    static Database& defaultDatabase();
    static bool hasDefaultDatabase();
    // Opens the default database unless it is open: empty on success, else the reason, with
    // nothing opened, so that the caller can say why.
    static QString openDefaultDatabase();
    static void closeDefaultDatabase();

    static OpenResult open(const Configuration& configuration);
    ~Database();

    QString path() const;
    uint64_t schemaVersion() const;

    // Lookups by primary key; none for an unknown id or an object of another class.
    ObjectPtr anyObject(const QString& id) const;
    template <class T> std::shared_ptr<T> object(const QString& id) const
    {
        ObjectPtr found = anyObject(id);
        if (!found || &found->objectSchema() != &T::schema())
            return nullptr;
        return std::static_pointer_cast<T>(found);
    }
    template <class T> Results<T> objects(typename Results<T>::TypedPredicate predicate = {})
    {
        return Results<T>(this, std::move(predicate));
    }
    // All managed objects of a class in insertion order.
    std::vector<ObjectPtr> allObjects(const ClassSchema& schema) const;

    // Adds an unmanaged object and the unmanaged objects it links; throws Error when a primary
    // key exists already, changing nothing.
    void add(const ObjectPtr& object);
    // Deletes an object: it leaves every list that holds it and every link to it becomes none.
    void remove(const ObjectPtr& object);
    void remove(Object& object);

    void write(const std::function<void()>& block, const TokenList& withoutNotifying = {},
               SourceLocation where = SourceLocation::current());
    void beginWrite(SourceLocation where = SourceLocation::current());
    void commitWrite(const TokenList& withoutNotifying = {},
                     SourceLocation where = SourceLocation::current());
    void cancelWrite();
    bool isInWriteTransaction() const;
    // Runs once the open write ends: with true after it committed, false after it was cancelled or
    // its commit failed. Files kept beside the records follow the write this way.
    void whenWriteEnds(std::function<void(bool committed)> action);

    // Called after every commit.
    NotificationToken observe(DatabaseChangeHandler handler);
    // Delivers every change set still queued, in order, before returning; a command that patches
    // rows itself calls it first, so earlier commits of the same turn are already applied. Never
    // inside a write.
    void deliverPendingChanges();

    // Tests: make the next commits fail in SQLite, to exercise the failure path.
    void setFailCommitsForTesting(bool fail);

private:
    friend class Object;
    friend class ListAccess;
    friend class ResultsBase;
    explicit Database(std::unique_ptr<DatabaseImpl> impl);
    DatabaseImpl& impl() { return *m_impl; }
    // Shared with the results made from it, which see when it has closed.
    std::shared_ptr<DatabaseImpl> m_impl;
};

} // namespace tessary::db
