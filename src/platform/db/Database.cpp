/*
 * Opens, loads and closes the object database and carries out its writes. Database guards the
 * transaction state and hands the work to DatabaseImpl, which keeps the objects in memory: by
 * class in `classes`, by key in `byId`, and with the holders of each object in its m_backrefs.
 * Opening locks the file, prepares the store and builds that graph from the rows. A write changes
 * memory at once while the log keeps the old values; commit then sends the logged changes to the
 * store and builds the change sets, and cancel plays the log back. Links, lists and backrefs have
 * to change together, since deletion finds an object's holders through its backrefs.
 */
#include "platform/db/Database.h"
#include <cstdlib>
#include "platform/DataFolder.h"
#include "platform/FileLock.h"
#include "platform/Fatal.h"
#include "platform/WriteFailure.h"
#include "platform/db/DatabaseImpl.h"
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>

namespace tessary::db {

// ----- the default database

namespace {
// A function-local static is built on the first call, so static initialisers elsewhere can use it
// whatever order they run in.
Configuration& defaultConfigurationStorage()
{
    static Configuration configuration;
    return configuration;
}
// openDefaultDatabase calls this before it registers its exit handler, so the pointer is
// constructed first and still exists when that handler resets it.
std::unique_ptr<Database>& defaultDatabaseStorage()
{
    static std::unique_ptr<Database> database;
    return database;
}
} // namespace

// Only the next opening sees the new values: a default database already open works from the copy
// that open() took.
void Database::setDefaultConfiguration(Configuration configuration)
{
    defaultConfigurationStorage() = std::move(configuration);
}

const Configuration& Database::defaultConfiguration() { return defaultConfigurationStorage(); }

// Returns an empty string on success, and also when the database is already open, so repeated
// calls are harmless. After closeDefaultDatabase it opens the file anew.
QString Database::openDefaultDatabase()
{
    auto& database = defaultDatabaseStorage();
    if (database)
        return {};
    OpenResult result = open(defaultConfigurationStorage());
    if (!result.database)
        return result.error.isEmpty() ? QStringLiteral("The database could not be opened.") : result.error;
    database = std::move(result.database);
    // Closed at exit before the class schemas it uses are destroyed: they were made before
    // this point, so their destructors run after this handler.
    static const bool closesAtExit = std::atexit([] { closeDefaultDatabase(); }) == 0;
    (void)closesAtExit;
    return {};
}

// Opens on first use. A failure is fatal here because a reference has no way to say "none"; call
// openDefaultDatabase beforehand to get the error as text. The reference is good only until
// closeDefaultDatabase.
Database& Database::defaultDatabase()
{
    if (!defaultDatabaseStorage()) {
        const QString error = openDefaultDatabase();
        if (!error.isEmpty())
            TESSARY_FATAL(QStringLiteral("The database could not be opened: %1").arg(error));
    }
    return *defaultDatabaseStorage();
}

bool Database::hasDefaultDatabase() { return defaultDatabaseStorage() != nullptr; }

// Does nothing when none is open. The pointer is already null while the old database's destructor
// runs, so hasDefaultDatabase answers false to code called from there.
void Database::closeDefaultDatabase() { defaultDatabaseStorage().reset(); }

// ----- opening

OpenResult Database::open(const Configuration& configuration)
{
    // The early returns leave result.database null, and the local impl takes the lock and the
    // store down with it. The order matters: lock before touching the file, version check before
    // the copy, copy before prepare() may alter anything, and loading before the migration
    // callback needs objects.
    OpenResult result;
    auto impl = std::make_unique<DatabaseImpl>();
    impl->configuration = configuration;
    // Lock, store and messages use the absolute path, while path() returns the configured one as
    // it was given.
    const QString path = QFileInfo(configuration.path).absoluteFilePath();
    if (configuration.path.isEmpty()) {
        result.error = QStringLiteral("No database file is configured.");
        return result;
    }
    DataFolder::ensurePrivateFolder(QFileInfo(path).absolutePath());

    // A kernel lock: the kernel drops it when the holder dies, however it dies.
    QString lockError;
    impl->lock = FileLock::tryAcquire(path + QStringLiteral(".lock"), &lockError);
    if (!impl->lock) {
        result.error = lockError.contains(QLatin1String("held by another process"))
            ? QStringLiteral("The database %1 is in use by another Tessary process.").arg(path)
            : QStringLiteral("The database %1 cannot be locked (%2).").arg(path, lockError);
        return result;
    }

    impl->store = SqliteStore::open(path, &result.error);
    if (!impl->store)
        return result;
    const uint64_t storedVersion = impl->store->storedVersion();
    const bool isNew = impl->store->isNew();
    // With a configured version of 5, a stored 7 is refused here, a stored 3 is migrated below and
    // a stored 5 opens as it is. A new file has no older version to upgrade from, so it skips
    // both.
    if (!isNew && storedVersion > configuration.schemaVersion) {
        result.error = QStringLiteral("The database %1 was written by a newer version of Tessary (schema %2; this "
                                      "version knows up to %3). It was left untouched.")
                           .arg(path)
                           .arg(storedVersion)
                           .arg(configuration.schemaVersion);
        return result;
    }
    const bool migrating = !isNew && storedVersion < configuration.schemaVersion;
    if (migrating) {
        const QFileInfo info(path);
        // For data.db at stored version 4 the copy is named data-v4-, then the time, then .db. If
        // that name is taken, -2 is put before the suffix, then -3, so an earlier copy is not
        // overwritten.
        const QString stem = info.absolutePath() + u'/' + info.completeBaseName()
                             + QStringLiteral("-v%1-%2")
                                   .arg(storedVersion)
                                   .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        const QString suffix = u'.' + (info.suffix().isEmpty() ? QStringLiteral("backup") : info.suffix());
        // An upgrade cut short and tried again within the second keeps the first copy too.
        QString copy = stem + suffix;
        for (int n = 2; QFileInfo::exists(copy); ++n)
            copy = stem + QStringLiteral("-%1").arg(n) + suffix;
        QString copyError;
        if (!impl->store->copyTo(copy, &copyError)) {
            result.error = QStringLiteral("The database %1 could not be copied aside before its upgrade (%2); it was "
                                          "left untouched.")
                               .arg(path, copyError);
            return result;
        }
    }

    std::vector<const ClassSchema*> classes;
    for (SchemaGetter getter : configuration.classes) {
        classes.push_back(&getter());
        // The address of the schema is the key, so a getter must return the same object on each
        // call. The empty entry made here is what lets load() read the class and add() accept its
        // objects.
        impl->classes[&getter()];
    }
    // An upgrade keeps the old version until its callback has returned, so one cut short runs again.
    if (!impl->store->prepare(classes, migrating ? storedVersion : configuration.schemaVersion, &result.error))
        return result;
    // The constructor sets the owner pointer that load() stamps into each object, so it has to run
    // first. From here on a failed return destroys the Database, which also cuts the references
    // loaded so far.
    std::unique_ptr<Database> database(new Database(std::move(impl)));
    if (!database->m_impl->load(&result.error))
        return result;
    if (migrating) {
        // No write is open at this point, so a callback that changes objects must start its own
        // with write(). Without a callback an upgrade only moves the stored version on.
        if (configuration.migration)
            configuration.migration(*database, storedVersion);
        if (!database->m_impl->store->storeVersion(configuration.schemaVersion, &result.error))
            return result;
    }
    result.database = std::move(database);
    return result;
}

Database::Database(std::unique_ptr<DatabaseImpl> impl) : m_impl(std::move(impl)) { m_impl->owner = this; }

// An open write is cancelled while the log, the backrefs and the indexes are still intact, since
// cancel() needs all three; its write-end actions run with false. The graph is cut here rather
// than left to the end of m_impl, which deliverPendingChanges may be keeping alive.
Database::~Database()
{
    if (m_impl->inWrite)
        m_impl->cancel();
    m_impl->breakCycles();
}

QString Database::path() const { return m_impl->configuration.path; }

uint64_t Database::schemaVersion() const { return m_impl->store->storedVersion(); }

// No class is needed, because add() refuses a key that any stored object has, whatever its class.
// An unknown id gives null.
ObjectPtr Database::anyObject(const QString& id) const
{
    Object* found = m_impl->byId.find(id);
    return found ? found->self() : nullptr;
}

// The empty predicate lets each object through. The result is in insertion order, and empty for a
// class outside the schema.
std::vector<ObjectPtr> Database::allObjects(const ClassSchema& schema) const { return m_impl->query(schema, {}); }

void Database::add(const ObjectPtr& object) { m_impl->add(object); }

// Null is ignored here; a non-null object must be stored in this database, or the call is fatal.
void Database::remove(const ObjectPtr& object)
{
    if (object)
        m_impl->remove(*object);
}

void Database::remove(Object& object) { m_impl->remove(object); }

// The block may commit or cancel by itself, hence the checks of inWrite: the transaction is ended
// here only if it is still open. An exception cancels it and goes on to the caller.
void Database::write(const std::function<void()>& block, const TokenList& withoutNotifying, SourceLocation where)
{
    beginWrite(where);
    try {
        block();
    } catch (...) {
        if (m_impl->inWrite)
            m_impl->cancel();
        throw;
    }
    if (m_impl->inWrite)
        commitWrite(withoutNotifying, where);
}

void Database::beginWrite(SourceLocation where)
{
    if (m_impl->inWrite)
        fatal(QStringLiteral("A write transaction was begun inside another one"), where);
    // The store is not involved yet: its own transaction begins in writeToStore, at commit.
    m_impl->inWrite = true;
}

void Database::commitWrite(const TokenList& withoutNotifying, SourceLocation where)
{
    if (!m_impl->inWrite)
        fatal(QStringLiteral("A write transaction was committed that was never begun"), where);
    m_impl->commit(withoutNotifying, where);
}

void Database::cancelWrite()
{
    m_impl->requireWrite();
    m_impl->cancel();
}

bool Database::isInWriteTransaction() const { return m_impl->inWrite; }

void Database::deliverPendingChanges()
{
    if (m_impl->inWrite)
        TESSARY_FATAL(QStringLiteral("Change sets were delivered inside a write transaction"));
    // The handlers may close the database; the queue outlives it.
    const std::shared_ptr<DatabaseImpl> impl = m_impl;
    impl->changeSets.deliverPending();
}

// The action runs once, from endWrite, with true after a commit and false after a cancel. It gets
// true even when building the change sets threw, because the file has the write by then.
void Database::whenWriteEnds(std::function<void(bool committed)> action)
{
    m_impl->requireWrite();
    m_impl->writeEndActions.push_back(std::move(action));
}

NotificationToken Database::observe(DatabaseChangeHandler handler)
{
    auto state = std::make_shared<TokenState>();
    state->kind = TokenState::Kind::Database;
    state->onDatabase = std::move(handler);
    return m_impl->registerToken(std::move(state));
}

void Database::setFailCommitsForTesting(bool fail) { m_impl->store->setFailWrites(fail); }

// ----- loading

bool DatabaseImpl::load(QString* error)
{
    // Works in three passes, since a row may name an object of a class not yet read: first the
    // objects, then their links, then the list members.
    SqliteStore::PendingLinks links;
    for (auto& [schema, objects] : classes) {
        // Each object is indexed as it is read, while its memory is still at hand.
        auto& ofClass = objects;
        const bool ok = store->loadClass(*schema, [&](ObjectPtr object) {
            object->m_database = owner;
            // New objects must sort after the loaded ones: with 41 as the highest stored sequence,
            // the next one is at least 42.
            nextSequence = std::max(nextSequence, object->m_sequence + 1);
            byId.addUnindexed(object.get());
            // Read before the pointer is moved from: inside one call the argument order is
            // unspecified, and the move could come first.
            const int64_t sequence = object->m_sequence;
            ofClass.insert(sequence, std::move(object));
        }, links, error);
        if (!ok)
            return false;
    }
    // The lookups below depend on this call, as the objects were put in with addUnindexed.
    byId.indexAdded();
    // Rows name their links and members mostly in the order they were made: the index tries
    // the entry after the previous hit first.
    size_t hint = 0;
    // The objects held more than once, whose backrefs may have room to give back.
    std::vector<Object*> heldOften;
    // Testing for exactly 2 notes an object as its backrefs pass one entry, not again at each
    // further holder. A repeat in heldOften costs just another shrinkToFit.
    const auto noteHeld = [&](Object* target) {
        if (target->m_backrefs.size() == 2)
            heldOften.push_back(target);
    };
    // Sets both sides of a link at once. A target that is missing or of another class than the
    // field declares leaves both untouched.
    const auto resolve = [&](Object* holder, int field, Object* target) {
        const FieldSpec& fieldSpec = holder->objectSchema().field(field);
        if (!target || &target->objectSchema() != &fieldSpec.target())
            return; // a dangling link reads as none
        holder->linkAt(field) = target->self();
        target->m_backrefs.addLink(holder, field);
        noteHeld(target);
    };
    // Each holder is read twice, its object then its storage, both long out of cache: fetched a
    // few links ahead, the misses overlap instead of stalling one link at a time.
    constexpr size_t kAhead = 8;
    const auto fetch = [](const void* at) {
        __builtin_prefetch(at);
        __builtin_prefetch(static_cast<const char*>(at) + 64);
    };
    // Each turn handles one run of links to the same target, with a single lookup for the run.
    // Targets A, A, A, B make a run from 0 to 3 and another from 3 to 4; the inner loop moves i to
    // the end of its run.
    for (size_t i = 0; i < links.keyed.size();) {
        // A target's links mostly come together, as their holders were made: its backrefs take
        // the run's size at once instead of doubling up to it.
        size_t end = i + 1;
        while (end < links.keyed.size() && links.keyed[end].target == links.keyed[i].target)
            ++end;
        Object* const target = byId.find(links.keyed[i].target, hint);
        // A run of 5 on empty backrefs reserves 8, leaving room for three more entries; a run of 8
        // reserves exactly 8. A single link is left to grow normally.
        if (target && end - i > 1) {
            // Rounded up as doubling would leave it, so that a list's entry coming later fits.
            target->m_backrefs.reserve(std::bit_ceil(uint32_t(target->m_backrefs.size() + (end - i))));
            heldOften.push_back(target);
        }
        for (; i < end; ++i) {
            // The two distances are staggered because finding m_storage reads the holder. At i = 0
            // this fetches holder 16 and, below, the storage of holder 8; a holder's storage is
            // asked for eight links after the holder itself. The bounds checks end the fetching
            // near the end of the vector.
            if (i + 2 * kAhead < links.keyed.size())
                fetch(links.keyed[i + 2 * kAhead].holder);
            if (i + kAhead < links.keyed.size())
                fetch(links.keyed[i + kAhead].holder->m_storage);
            resolve(links.keyed[i].holder, links.keyed[i].field, target);
        }
    }
    for (const auto& link : links.others)
        resolve(link.holder, link.field, byId.find(link.target));
    // Dropped before the lists are read, so that the two are not held in memory together.
    links = {};
    for (auto& entry : classes) {
        const ClassSchema* schema = entry.first; // named, so the loader's lambda can capture it
        for (int f = 0; f < schema->fieldCount(); ++f) {
            if (schema->field(f).type != FieldType::List)
                continue;
            const ClassSchema& targetSchema = schema->field(f).target();
            Object* owner = nullptr;
            std::string ownerId; // kept, so that a new owner's id is copied without an allocation
            // Rows come grouped by owner: each list is made at its size once its rows are read.
            std::vector<ObjectPtr> members;
            // Must run before `owner` moves on, since it hands the collected members to the
            // current one, and once more after the last row, or the last owner's list would stay
            // empty.
            const auto fill = [&] {
                if (owner && !members.empty())
                    owner->listAt(f).assign(std::make_move_iterator(members.begin()), std::make_move_iterator(members.end()));
                members.clear();
            };
            const bool ok = store->loadList(*schema, f, [&](QByteArrayView ownerKey, QByteArrayView targetKey) {
                // For rows of owners u1, u1, u2 the owner is looked up at the first and third
                // only. Sizes are compared first, so memcmp reads equal lengths.
                if (!owner || size_t(ownerKey.size()) != ownerId.size()
                    || std::memcmp(ownerKey.data(), ownerId.data(), ownerId.size()) != 0) {
                    fill();
                    ownerId.assign(ownerKey.data(), size_t(ownerKey.size()));
                    owner = byId.find(ownerKey);
                    if (owner && &owner->objectSchema() != schema)
                        owner = nullptr;
                }
                Object* target = byId.find(targetKey, hint);
                // Rows with an unknown or wrongly typed end are skipped and the remaining members
                // close up in order. A target listed twice is added twice, to the list and to its
                // backrefs.
                if (!owner || !target || &target->objectSchema() != &targetSchema)
                    return;
                members.push_back(target->self());
                target->m_backrefs.add(owner, f);
                noteHeld(target);
            }, error);
            fill();
            if (!ok)
                return false;
        }
    }
    // Backrefs grew one entry at a time: what they hold now is most of what they will.
    for (Object* object : heldOften)
        object->m_backrefs.shrinkToFit();
    for (auto& [schema, objects] : classes)
        objects.shrinkToFit();
    return store->loaded(error);
}

// Drops the references without telling the objects at the other end or the log. That suits only
// objects being discarded: those of a closing database and those a cancelled write had made.
void DatabaseImpl::clearReferences(Object& object)
{
    const ClassSchema& schema = object.objectSchema();
    for (int i = 0; i < schema.linkCount(); ++i)
        object.links()[i].reset();
    for (int i = 0; i < schema.listCount(); ++i)
        object.lists()[i].clear();
    object.m_backrefs.clear();
}

// Objects linking to each other would otherwise keep each other alive. The class entries hold each
// object during the walk, so clearing links cannot destroy the one being visited; `classes` is
// emptied only afterwards. Objects still held by callers end up invalidated and cannot be added
// again.
void DatabaseImpl::breakCycles()
{
    for (auto& [schema, objects] : classes) {
        objects.forEach([](const ObjectPtr& object) {
            clearReferences(*object);
            object->m_database = nullptr;
            object->m_invalidated = true;
        });
    }
    classes.clear();
    byId.clear();
    // Closing ends every observation, even in the middle of a round of deliveries.
    changeSets.invalidateAll();
}

// ----- objects in memory

void DatabaseImpl::requireWrite() const
{
    if (!inWrite)
        TESSARY_FATAL(QStringLiteral("The database was changed outside a write transaction"));
}

// A link entry and a list entry are kept by different calls, chosen by the field's type: what
// addLink put in, removeLink must take out, and likewise add and remove.
void DatabaseImpl::link(Object& target, Object* holder, int field)
{
    if (holder->objectSchema().field(field).type == FieldType::Link)
        target.m_backrefs.addLink(holder, field);
    else
        target.m_backrefs.add(holder, field);
}

// Takes out one reference per call, so for lists the callers go through the items one by one,
// repeats included.
void DatabaseImpl::unlink(Object& target, Object* holder, int field)
{
    if (holder->objectSchema().field(field).type == FieldType::Link)
        target.m_backrefs.removeLink(holder, field);
    else
        target.m_backrefs.remove(holder, field);
}

// Uses the object's existing m_sequence, so one whose deletion is cancelled returns to its old
// place in the class. `classes` holds the owning pointer, `byId` a plain one.
void DatabaseImpl::registerObject(const ObjectPtr& object)
{
    object->m_database = owner;
    object->m_invalidated = false;
    classes[&object->objectSchema()].insert(object->m_sequence, object);
    byId.insert(object.get());
}

// Gives up the pointer held in `classes`, so the caller must hold another. The object's m_database
// stays set; callers mark it with m_invalidated.
void DatabaseImpl::unregisterObject(Object& object)
{
    classes[&object.objectSchema()].erase(object.m_sequence);
    // A newcomer of the same write may hold the id of a deleted object by now.
    byId.remove(&object);
}

// Changes only the backrefs of the targets. The object keeps its own links and lists, from which
// attachOutgoing can rebuild those entries if the deletion is cancelled.
void DatabaseImpl::detachOutgoing(Object& object)
{
    const ClassSchema& schema = object.objectSchema();
    for (int f = 0; f < schema.fieldCount(); ++f) {
        if (schema.field(f).type == FieldType::Link && object.linkAt(f))
            unlink(*object.linkAt(f), &object, f);
        else if (schema.field(f).type == FieldType::List)
            for (const auto& item : object.listAt(f))
                unlink(*item, &object, f);
    }
}

void DatabaseImpl::attachOutgoing(Object& object)
{
    const ClassSchema& schema = object.objectSchema();
    for (int f = 0; f < schema.fieldCount(); ++f) {
        if (schema.field(f).type == FieldType::Link && object.linkAt(f))
            object.linkAt(f)->m_backrefs.addLink(&object, f);
        else if (schema.field(f).type == FieldType::List)
            for (const auto& item : object.listAt(f))
                item->m_backrefs.add(&object, f);
    }
}

// Null and objects already stored here are left alone. All the checks that throw come before the
// first object is registered, so a refused add leaves the database as it was.
void DatabaseImpl::add(const ObjectPtr& root)
{
    requireWrite();
    // Must come before the test of the owner: a deleted object still has its m_database, and would
    // otherwise pass as already stored.
    if (root && root->m_invalidated)
        throw Error("A deleted object cannot be added again");
    if (!root || root->m_database == owner)
        return;
    if (root->m_database)
        TESSARY_FATAL(QStringLiteral("An object of another database was added"));

    // Everything unmanaged that the object reaches through links and lists comes along.
    std::vector<ObjectPtr> closure;
    std::unordered_set<Object*> seen;
    std::vector<ObjectPtr> pending{root};
    while (!pending.empty()) {
        ObjectPtr object = pending.back();
        pending.pop_back();
        // Stops at objects that are already managed, and at ones met before, which ends cycles
        // such as A to B to A and takes an object reached by two paths once.
        if (object->m_database || !seen.insert(object.get()).second)
            continue;
        closure.push_back(object);
        // Pushed in reverse so that they come off the stack in field and list order: the
        // class's insertion order then follows the order the caller sees.
        const ClassSchema& schema = object->objectSchema();
        // With a link to A and a list of B and C, the pushes are C, B, A, so they come off as A,
        // B, C. What A reaches comes before B.
        for (int i = schema.listCount() - 1; i >= 0; --i)
            for (auto item = object->lists()[i].rbegin(); item != object->lists()[i].rend(); ++item)
                pending.push_back(*item);
        for (int i = schema.linkCount() - 1; i >= 0; --i)
            if (object->links()[i])
                pending.push_back(object->links()[i]);
    }
    // Catches two newcomers sharing a key, which byId cannot show because none of them is
    // registered yet.
    QSet<QString> keys;
    for (const auto& object : closure) {
        const QString key = object->primaryKey();
        if (object->m_invalidated)
            throw Error("A deleted object cannot be added again");
        if (classes.find(&object->objectSchema()) == classes.end())
            throw Error(("The class " + object->objectSchema().name().toStdString() + " is not in the database's schema").c_str());
        if (key.isEmpty() || byId.contains(key) || keys.contains(key))
            throw Error(("Attempting to create an object of type '" + object->objectSchema().name().toStdString()
                         + "' with an existing primary key value '" + key.toStdString() + "'.")
                            .c_str());
        keys.insert(key);
    }
    for (const auto& object : closure) {
        object->m_sequence = nextSequence++;
        registerObject(object);
        log.addCreated(object);
    }
    ++version;
}

void DatabaseImpl::remove(Object& object)
{
    requireWrite();
    if (object.m_database != owner || object.m_invalidated)
        TESSARY_FATAL(QStringLiteral("A %1 that is not stored here was deleted").arg(object.objectSchema().name()));
    // The class entry and the holders may have the last other pointers to the object, so this one
    // keeps it alive until the log takes it.
    ObjectPtr keep = object.self();
    // A copy, because the loop below takes these very references away and m_backrefs must not
    // change while it is walked.
    std::vector<Backrefs::Entry> refs;
    refs.reserve(object.m_backrefs.size());
    object.m_backrefs.forEach([&](const Backrefs::Entry& entry) { refs.push_back(entry); });
    for (const auto& ref : refs) {
        Object* holder = ref.holder;
        const ClassSchema& schema = holder->objectSchema();
        if (schema.field(ref.field).type == FieldType::Link) {
            if (holder->linkAt(ref.field).get() == &object)
                holder->setLink(ref.field, nullptr);
        } else {
            auto& items = holder->listAt(ref.field);
            // Walks backwards so that a removal does not shift the places still to be checked: in
            // X, Y, X it removes index 2, then 0. A further backref from the same list then finds
            // nothing to remove.
            for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
                if (items[static_cast<size_t>(i)].get() == &object)
                    ListAccess::removeAt(holder, ref.field, i);
        }
    }
    detachOutgoing(object);
    unregisterObject(object);
    object.m_invalidated = true;
    log.addDeleted(keep);
    ++version;
}

// The type groups here and in restoreValue must agree, because std::get throws if the variant
// holds another alternative: a Float saved through scalarBits has to be read back as int64_t, a
// Date as double.
DatabaseImpl::StoredValue DatabaseImpl::storedValue(const Object& object, int field) const
{
    switch (object.objectSchema().field(field).type) {
    case FieldType::String:
        return object.text(field);
    case FieldType::Bool:
    case FieldType::Int:
    case FieldType::Float:
        return object.scalarBits(field); // restored bit for bit
    case FieldType::Double:
    case FieldType::Date:
    case FieldType::OptionalDate:
        return object.scalar<double>(field);
    case FieldType::Data:
        return object.bytes(field);
    case FieldType::Link:
        return object.linkAt(field);
    case FieldType::List:
        return object.listAt(field);
    }
    return {};
}

// Writes the field directly, without recordChange, so that cancelling does not add to the log it
// is reading. Links and lists also put the backrefs right.
void DatabaseImpl::restoreValue(Object& object, int field, const StoredValue& value)
{
    switch (object.objectSchema().field(field).type) {
    case FieldType::String:
        object.storeText(field, std::get<QString>(value));
        break;
    case FieldType::Bool:
    case FieldType::Int:
    case FieldType::Float:
        object.setScalarBits(field, std::get<int64_t>(value));
        break;
    case FieldType::Double:
    case FieldType::Date:
    case FieldType::OptionalDate:
        object.scalar<double>(field) = std::get<double>(value);
        break;
    case FieldType::Data:
        object.storeBytes(field, std::get<QByteArray>(value));
        break;
    case FieldType::Link: {
        ObjectPtr& link = object.linkAt(field);
        // The current target must lose its entry before the link is overwritten. If the write
        // changed A to B, B's entry goes first, then A gets its own back.
        if (link)
            unlink(*link, &object, field);
        link = std::get<ObjectPtr>(value);
        if (link)
            link->m_backrefs.addLink(&object, field);
        break;
    }
    case FieldType::List: {
        // Entries for the whole current list go and those for the whole old list are added, so
        // members in both lists, or listed more than once, need no special case.
        auto& items = object.listAt(field);
        for (const auto& item : items)
            unlink(*item, &object, field);
        items = std::get<std::vector<ObjectPtr>>(value);
        for (const auto& item : items)
            item->m_backrefs.add(&object, field);
        break;
    }
    }
}

// Must be called before the field is changed, as it saves the value it finds. Only the first old
// value counts: for 1, then 2, then 3, the log keeps 1, and the second call returns on finding the
// field.
void DatabaseImpl::recordChange(Object& object, int field)
{
    requireWrite();
    ++version;
    if (log.wasCreated(&object))
        return; // a new object has nothing to restore or report
    auto found = log.changedIndex.find(&object);
    if (found == log.changedIndex.end()) {
        // Keeps an index, not a pointer, because log.changed may move its entries as it grows. The
        // size taken before push_back is the new entry's index.
        found = log.changedIndex.emplace(&object, log.changed.size()).first;
        log.changed.push_back({object.self(), {}});
    }
    auto& oldValues = log.changed[found->second].oldValues;
    for (const auto& entry : oldValues)
        if (entry.first == field)
            return;
    oldValues.emplace_back(field, storedValue(object, field));
}

std::vector<ObjectPtr> DatabaseImpl::query(const ClassSchema& schema, const ResultsBase::Predicate& predicate) const
{
    std::vector<ObjectPtr> result;
    const auto found = classes.find(&schema);
    if (found == classes.end())
        return result;
    // The predicate runs in the middle of the walk over the class's entries, so it must not add or
    // remove objects of that class.
    found->second.forEach([&](const ObjectPtr& object) {
        if (!predicate || predicate(*object))
            result.push_back(object);
    });
    return result;
}

// ----- commit and cancel

bool DatabaseImpl::writeToStore()
{
    // A false from any step leaves the rollback to commit(). An object both created and deleted in
    // this write touches no row.
    if (!store->begin())
        return false;
    // Deleted rows go first: a new object of this write may reuse a deleted one's primary key.
    for (const auto& object : log.deleted)
        if (!log.wasCreated(object.get()) && !store->deleteObject(*object))
            return false;
    for (const auto& object : log.created)
        if (!log.wasDeleted(object.get()) && !store->insertObject(*object))
            return false;
    std::vector<int> columns;
    for (const auto& entry : log.changed) {
        Object& object = *entry.object;
        // A created object's row and lists were just inserted as they stand at commit.
        if (log.wasDeleted(&object) || log.wasCreated(&object))
            continue;
        columns.clear();
        // Lists are written one by one, other fields gathered for a single update. Changes to
        // field 4, list 2 and field 1 give writeList for 2 and updateFields for 1 and 4; sorting
        // makes the columns the same whatever order the fields were changed in.
        for (const auto& [field, old] : entry.oldValues) {
            if (object.objectSchema().field(field).type == FieldType::List) {
                if (!store->writeList(object, field))
                    return false;
            } else {
                columns.push_back(field);
            }
        }
        std::sort(columns.begin(), columns.end());
        if (!store->updateFields(object, columns))
            return false;
    }
    return store->commit();
}

void DatabaseImpl::commit(const TokenList& skip, SourceLocation where)
{
    if (!writeToStore()) {
        // Fetched before rollback makes another call on the store. Memory then goes back to the
        // state before the write, and the code below relies on stop() not returning, as the log is
        // empty by then.
        const QString message = store->lastError();
        store->rollback();
        cancel();
        WriteFailure::stop(configuration.path, message, where);
    }
    // The file has the write now: whatever building the change sets throws, the write ends.
    try {
        // Needs the full log, so it comes before endWrite, which clears it. Handlers are only
        // queued here, not run.
        changeSets.commit(log, skip);
    } catch (...) {
        endWrite(true);
        throw;
    }
    endWrite(true);
}

void DatabaseImpl::cancel()
{
    // Deleted objects come back first, so that restoring the fields below keeps every backref right.
    for (const auto& object : log.deleted) {
        // An object made and deleted in the same write was not there before, so it does not come
        // back.
        if (log.wasCreated(object.get()))
            continue;
        registerObject(object);
        // This uses the links as the write left them. The loop below then swaps each changed
        // field's entries for the old ones, which works only if the present ones are in place.
        attachOutgoing(*object);
    }
    for (auto it = log.changed.rbegin(); it != log.changed.rend(); ++it)
        for (const auto& [field, old] : it->oldValues)
            restoreValue(*it->object, field, old);
    // Objects that were also deleted are already out of the indexes and backrefs. References are
    // cleared in a later loop, because emptying one newcomer's backrefs here would upset
    // detachOutgoing for the next one that points to it.
    for (const auto& object : log.created) {
        if (!log.wasDeleted(object.get())) {
            detachOutgoing(*object);
            unregisterObject(*object);
        }
        object->m_invalidated = true;
    }
    // What the write made may hold each other; nothing else holds them now.
    for (const auto& object : log.created)
        clearReferences(*object);
    endWrite(false);
    ++version;
}

void DatabaseImpl::endWrite(bool committed)
{
    log.clear();
    inWrite = false;
    // Taken out, with inWrite already false, so that an action can begin a new write and register
    // actions of its own without disturbing this loop. The clear() is needed because a moved-from
    // vector has no guaranteed contents.
    const auto actions = std::move(writeEndActions);
    writeEndActions.clear();
    for (const auto& action : actions)
        action(committed);
}

NotificationToken DatabaseImpl::registerToken(std::shared_ptr<TokenState> state)
{
    // The token's baseline is taken at once; inside a write it would already contain changes that
    // the commit's log is still to report.
    if (inWrite)
        TESSARY_FATAL(QStringLiteral("An observation was registered inside a write transaction"));
    return changeSets.add(std::move(state));
}

} // namespace tessary::db
