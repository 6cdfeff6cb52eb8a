#include "platform/db/SqliteStore.h"
#include "platform/FileIdentity.h"
#include "platform/DataFolder.h"
#include "platform/Utf8Text.h"
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace tessary::db {

namespace {
const char* const kMetadataTable = "tessary_metadata";
const char* const kMapFile = "PRAGMA mmap_size = 2147418112";

const char* columnType(FieldType type)
{
    switch (type) {
    case FieldType::String:
    case FieldType::Link:
        return "TEXT";
    case FieldType::Bool:
    case FieldType::Int:
        return "INTEGER";
    case FieldType::Double:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::OptionalDate:
        return "REAL";
    case FieldType::Data:
        return "BLOB";
    case FieldType::List:
        break;
    }
    return "";
}

QString textColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? utf8Text(QByteArrayView(text, sqlite3_column_bytes(statement, column))) : QString();
}

// The first value a pragma answers with, empty when it answers nothing.
QString pragmaValue(sqlite3* db, const char* pragma)
{
    sqlite3_stmt* statement = nullptr;
    QString value;
    if (sqlite3_prepare_v2(db, pragma, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
        value = textColumn(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    // UTF-8, as it is read back: SQLite would take a leading U+FEFF or U+FFFE of UTF-16 as a
    // byte-order mark and drop or swap it.
    // Encoded into one reusable buffer, since SQLite copies the bytes anyway (main thread only).
    static QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    static std::vector<char> buffer;
    buffer.resize(size_t(std::max<qsizetype>(encoder.requiredSpace(text.size()), 1)));
    const char* end = encoder.appendToBuffer(buffer.data(), text);
    sqlite3_bind_text(statement, index, buffer.data(), static_cast<int>(end - buffer.data()), SQLITE_TRANSIENT);
}

// SQLite stores NaN as NULL and −0.0 as the integer 0: those two go in as their eight bytes.
void bindReal(sqlite3_stmt* statement, int index, double value)
{
    if (std::isnan(value) || (value == 0 && std::signbit(value))) {
        char bits[sizeof value];
        std::memcpy(bits, &value, sizeof value);
        sqlite3_bind_blob(statement, index, bits, sizeof bits, SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_double(statement, index, value);
    }
}

bool createPrivateFile(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

QString sqliteMessage(sqlite3* db)
{
    QString message = QString::fromUtf8(sqlite3_errmsg(db));
    // "disk I/O error" alone leaves unsaid whether the disk is full, gone or refusing writes.
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR)
        if (const int error = sqlite3_system_errno(db); error != 0)
            message += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    return message;
}

QString quotedName(const QString& name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString listTableName(const ClassSchema& schema, int field)
{
    return schema.name() + u'.' + QString::fromUtf8(schema.field(field).name);
}

SqliteStore::~SqliteStore()
{
    for (auto& set : m_statements) {
        sqlite3_finalize(set.insert);
        sqlite3_finalize(set.update);
        sqlite3_finalize(set.remove);
        for (auto* s : set.listClear)
            sqlite3_finalize(s);
        for (auto* s : set.listInsert)
            sqlite3_finalize(s);
        for (const auto& [fields, s] : set.fieldUpdates)
            sqlite3_finalize(s);
    }
    finalizeTransactionStatements();
    if (m_db)
        sqlite3_close_v2(m_db);
    if (m_checker)
        sqlite3_close_v2(m_checker);
}

std::unique_ptr<SqliteStore> SqliteStore::open(const QString& path, QString* error)
{
    std::unique_ptr<SqliteStore> store(new SqliteStore);
    store->m_path = QFileInfo(path).absoluteFilePath();
    store->m_isNew = !QFile::exists(path);
    if (store->m_isNew && !createPrivateFile(path)) {
        *error = QStringLiteral("The database file %1 cannot be created.").arg(path);
        return nullptr;
    }
    // Judged through a read-only connection, so a refused file gains no log beside it. With no
    // log there, nothing can be pending outside the file, and SQLite is told so: otherwise even a
    // read-only connection creates the log of a file in WAL mode. A write interrupted in
    // rollback-journal mode must be rolled back before the file can be read at all.
    bool opened;
    if (QFile::exists(path + QStringLiteral("-journal")))
        opened = store->connect(SQLITE_OPEN_READWRITE, "mode=rw", error);
    else
        opened = store->connect(SQLITE_OPEN_READONLY,
                                QFile::exists(path + QStringLiteral("-wal")) ? "mode=ro" : "immutable=1", error);
    if (!opened)
        return nullptr;
    // Closing must not fold the log into the file: a refused file and its log stay exactly as they were.
    sqlite3_db_config(store->m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The check reads every page, the tables' twice: mapped, the pages are read where they lie
    // instead of copied through a page cache that cannot hold them. The mapping is read-only
    // and ends with this connection, before anything is loaded.
    sqlite3_exec(store->m_db, kMapFile, nullptr, nullptr, nullptr);
    // The check reads only; a damaged file is reported and left exactly as it is.
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(store->m_db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        // A file SQLite recognises whose pages are broken is damaged; anything else is foreign.
        const bool damaged = (sqlite3_extended_errcode(store->m_db) & 0xFF) == SQLITE_CORRUPT;
        *error = (damaged ? QStringLiteral("The database file %1 is damaged (%2); it was left untouched.")
                          : QStringLiteral("The file %1 is not a Tessary database (%2); it was left untouched."))
                     .arg(path, sqliteMessage(store->m_db));
        return nullptr;
    }
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const QString line = textColumn(check, 0);
        if (line != QLatin1String("ok"))
            problems << line;
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_DONE || !problems.isEmpty()) {
        *error = QStringLiteral("The database file %1 is damaged (%2); it was left untouched.")
                     .arg(path, problems.isEmpty() ? sqliteMessage(store->m_db) : problems.join(QStringLiteral("; ")));
        return nullptr;
    }

    sqlite3_stmt* tables = nullptr;
    sqlite3_prepare_v2(store->m_db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'", -1, &tables, nullptr);
    int tableCount = 0;
    if (sqlite3_step(tables) == SQLITE_ROW)
        tableCount = sqlite3_column_int(tables, 0);
    sqlite3_finalize(tables);

    sqlite3_stmt* version = nullptr;
    const QString query = QStringLiteral("SELECT value FROM %1 WHERE key = 'schemaVersion'").arg(kMetadataTable);
    if (sqlite3_prepare_v2(store->m_db, query.toUtf8().constData(), -1, &version, nullptr) == SQLITE_OK) {
        if (sqlite3_step(version) == SQLITE_ROW)
            store->m_storedVersion = static_cast<uint64_t>(sqlite3_column_int64(version, 0));
        sqlite3_finalize(version);
    } else if (tableCount > 0) {
        *error = QStringLiteral("The file %1 is a database of another program; it was left untouched.").arg(path);
        return nullptr;
    } else {
        store->m_isNew = true; // an empty database file
    }
    return store;
}

bool SqliteStore::exec(const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = QString::fromUtf8(message ? message : "unknown error");
    sqlite3_free(message);
    return false;
}

bool SqliteStore::copyTo(const QString& path, QString* error)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(m_db, "VACUUM INTO ?", -1, &statement, nullptr) != SQLITE_OK) {
        *error = sqliteMessage(m_db);
        return false;
    }
    bindText(statement, 1, path);
    const bool ok = sqlite3_step(statement) == SQLITE_DONE;
    if (!ok)
        *error = sqliteMessage(m_db);
    sqlite3_finalize(statement);
    if (ok)
        DataFolder::makePrivateFile(path);
    return ok;
}

bool SqliteStore::connect(int access, const char* query, QString* error)
{
    finalizeTransactionStatements();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // A URI, so the query applies; the path's own characters are escaped.
    const QByteArray uri = "file:" + QFile::encodeName(m_path).toPercentEncoding("/") + '?' + query;
    if (sqlite3_open_v2(uri.constData(), &m_db, access | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("The database file %1 cannot be opened: %2")
                     .arg(m_path, m_db ? sqliteMessage(m_db) : QStringLiteral("out of memory"));
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, 2000);
    return true;
}

bool SqliteStore::prepare(const std::vector<const ClassSchema*>& classes, uint64_t version, QString* error)
{
    // The file was accepted: from here on it is written. The connection that checked it stays
    // open meanwhile, kept for loading if the file's tables and journal are left as it read them.
    m_checker = std::exchange(m_db, nullptr);
    const QString checkedSchema = pragmaValue(m_checker, "PRAGMA schema_version");
    if (!connect(SQLITE_OPEN_READWRITE, "mode=rw", error))
        return false;
    // SQLite opens a file the system write-protects read-only without a word, and every write would fail.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        *error = QStringLiteral("The database file %1 cannot be written; it was left untouched.").arg(m_path);
        return false;
    }
    const bool wasLogged = pragmaValue(m_db, "PRAGMA journal_mode").compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
    // The pragma answers with the mode it could set; durability rests on the log.
    const QString mode = pragmaValue(m_db, "PRAGMA journal_mode = WAL");
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *error = QStringLiteral("The database cannot keep a write-ahead log (journal mode %1: %2), so Tessary does not "
                                "use it.")
                     .arg(mode.isEmpty() ? QStringLiteral("unknown") : mode, sqliteMessage(m_db));
        return false;
    }
    if (!exec(QStringLiteral("PRAGMA synchronous = FULL"), error))
        return false;
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    bool ok = exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (key TEXT PRIMARY KEY, value)").arg(kMetadataTable), error);
    for (const ClassSchema* schema : classes) {
        if (!ok)
            break;
        const QString table = quotedName(schema->name());
        QStringList columns;
        for (int f = 0; f < schema->fieldCount(); ++f) {
            const FieldSpec& fieldSpec = schema->field(f);
            if (fieldSpec.type == FieldType::List)
                continue;
            QString column = quotedName(QString::fromUtf8(fieldSpec.name)) + u' ' + QLatin1String(columnType(fieldSpec.type));
            if (f == schema->primaryKeyField())
                column += QStringLiteral(" PRIMARY KEY NOT NULL");
            columns << column;
        }
        ok = exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns.join(QStringLiteral(", "))), error);
        // Columns added to the class since the file was written.
        QSet<QString> existing;
        sqlite3_stmt* info = prepareStatement(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        while (ok && info && sqlite3_step(info) == SQLITE_ROW)
            existing.insert(textColumn(info, 1));
        sqlite3_finalize(info);
        for (int f = 0; ok && f < schema->fieldCount(); ++f) {
            const FieldSpec& fieldSpec = schema->field(f);
            const QString name = QString::fromUtf8(fieldSpec.name);
            if (fieldSpec.type == FieldType::List) {
                ok = exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (owner TEXT NOT NULL, position INTEGER NOT NULL, "
                                         "target TEXT NOT NULL, PRIMARY KEY (owner, position)) WITHOUT ROWID")
                              .arg(quotedName(listTableName(*schema, f))),
                          error);
            } else if (!existing.contains(name)) {
                ok = exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                              .arg(table, quotedName(name), QLatin1String(columnType(fieldSpec.type))),
                          error);
            }
        }
    }
    // A file that already records the version is left unwritten: the commit then has nothing
    // to flush, and opening does not wait on the disk.
    if (ok && (m_isNew || m_storedVersion != version))
        ok = writeVersion(version, error);
    if (ok)
        ok = exec(QStringLiteral("COMMIT"), error);
    if (!ok) {
        exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    m_storedVersion = version;
    // The log the reads above opened, which every commit writes to.
    m_logIdentity = fileIdentity(m_path + QStringLiteral("-wal"));
    // Loading reads every page once, mapped: where the check left them when the checker still
    // reads the file as it is, else through a mapping of this connection's own. Writes never go
    // through a mapping, and both end once loading is done.
    if (!wasLogged || pragmaValue(m_db, "PRAGMA schema_version") != checkedSchema) {
        sqlite3_close_v2(std::exchange(m_checker, nullptr));
        sqlite3_exec(m_db, kMapFile, nullptr, nullptr, nullptr);
    }
    return true;
}

bool SqliteStore::writeVersion(uint64_t version, QString* error)
{
    sqlite3_stmt* statement = nullptr;
    const QString sql = QStringLiteral("INSERT OR REPLACE INTO %1 (key, value) VALUES ('schemaVersion', ?)").arg(kMetadataTable);
    bool ok = sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(version));
        ok = sqlite3_step(statement) == SQLITE_DONE;
    }
    if (!ok)
        *error = sqliteMessage(m_db);
    sqlite3_finalize(statement);
    return ok;
}

bool SqliteStore::storeVersion(uint64_t version, QString* error)
{
    if (!writeVersion(version, error))
        return false;
    m_storedVersion = version;
    return true;
}

sqlite3_stmt* SqliteStore::prepareStatement(const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return statement;
}

bool SqliteStore::step(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

SqliteStore::ClassStatements& SqliteStore::statements(const ClassSchema& schema)
{
    auto found = m_statements.find(&schema);
    if (found != m_statements.end())
        return *found;
    ClassStatements set;
    QStringList names, marks, assignments;
    for (int f = 0; f < schema.fieldCount(); ++f) {
        if (schema.field(f).type == FieldType::List)
            continue;
        const QString name = quotedName(QString::fromUtf8(schema.field(f).name));
        names << name;
        marks << QStringLiteral("?");
        // A stored object's id never changes; setting it again would rewrite its index entry too,
        // a second page in the log for every update.
        if (f != schema.primaryKeyField())
            assignments << name + QStringLiteral(" = ?");
    }
    const QString table = quotedName(schema.name());
    // Rows are found by rowid, the object's sequence, which SQLite looks up without a scan.
    set.insert = prepareStatement(
        QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (?, %3)").arg(table, names.join(u','), marks.join(u',')));
    set.updatesColumns = !assignments.isEmpty();
    if (set.updatesColumns)
        set.update = prepareStatement(
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, assignments.join(u',')));
    set.remove = prepareStatement(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table));
    for (int f = 0; f < schema.fieldCount(); ++f) {
        if (schema.field(f).type != FieldType::List) {
            set.listClear.push_back(nullptr);
            set.listInsert.push_back(nullptr);
            continue;
        }
        const QString listTable = quotedName(listTableName(schema, f));
        set.listClear.push_back(prepareStatement(QStringLiteral("DELETE FROM %1 WHERE owner = ?").arg(listTable)));
        set.listInsert.push_back(
            prepareStatement(QStringLiteral("INSERT INTO %1 (owner, position, target) VALUES (?, ?, ?)").arg(listTable)));
    }
    return *m_statements.insert(&schema, set);
}

void SqliteStore::bindId(sqlite3_stmt* statement, int index, const Object& object)
{
    if (object.m_hasKey)
        sqlite3_bind_text(statement, index, object.m_key.bytes(), IdKey::kLength, SQLITE_TRANSIENT);
    else
        bindText(statement, index, object.primaryKey());
}

int SqliteStore::bindColumns(sqlite3_stmt* statement, const Object& object, int index, Key key)
{
    const ClassSchema& schema = object.objectSchema();
    for (int f = 0; f < schema.fieldCount(); ++f) {
        if ((key == Key::left && f == schema.primaryKeyField()) || schema.field(f).type == FieldType::List)
            continue;
        bindField(statement, index++, object, f);
    }
    return index;
}

void SqliteStore::bindField(sqlite3_stmt* statement, int index, const Object& object, int f)
{
    switch (object.objectSchema().field(f).type) {
    case FieldType::String:
        if (f == object.objectSchema().primaryKeyField())
            bindId(statement, index, object);
        else
            bindText(statement, index, object.text(f));
        break;
    case FieldType::Bool:
        sqlite3_bind_int64(statement, index, object.scalar<bool>(f) ? 1 : 0);
        break;
    case FieldType::Int:
        sqlite3_bind_int64(statement, index, object.scalar<int64_t>(f));
        break;
    case FieldType::Float:
        bindReal(statement, index, static_cast<double>(object.scalar<float>(f)));
        break;
    case FieldType::Double:
    case FieldType::Date:
        bindReal(statement, index, object.scalar<double>(f));
        break;
    case FieldType::OptionalDate:
        // NaN stands for none here.
        if (std::isnan(object.scalar<double>(f)))
            sqlite3_bind_null(statement, index);
        else
            bindReal(statement, index, object.scalar<double>(f));
        break;
    case FieldType::Data: {
        const QByteArray& bytes = object.bytes(f);
        sqlite3_bind_blob(statement, index, bytes.isNull() ? "" : bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
        break;
    }
    case FieldType::Link:
        if (object.linkAt(f))
            bindId(statement, index, *object.linkAt(f));
        else
            sqlite3_bind_null(statement, index);
        break;
    case FieldType::List:
        break;
    }
}

// Every change is a transaction of its own: kept prepared, its statements are not parsed again each time.
bool SqliteStore::runTransactionStatement(Transaction which)
{
    static const char* const sql[] = {"BEGIN IMMEDIATE", "COMMIT", "ROLLBACK"};
    sqlite3_stmt*& statement = m_transaction[static_cast<int>(which)];
    if (!statement
        && sqlite3_prepare_v3(m_db, sql[static_cast<int>(which)], -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
               != SQLITE_OK)
        return false;
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

void SqliteStore::finalizeTransactionStatements()
{
    for (sqlite3_stmt*& statement : m_transaction) {
        sqlite3_finalize(statement);
        statement = nullptr;
    }
}

bool SqliteStore::begin() { return runTransactionStatement(Transaction::begin); }

bool SqliteStore::fileHasMoved() const
{
    int moved = 0;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

bool SqliteStore::logHasMoved()
{
    // SQLite keeps its log open and never asks whether it is still the file at the path.
    const auto identity = fileIdentity(m_path + QStringLiteral("-wal"));
    if (!m_logIdentity)
        m_logIdentity = identity;
    return m_logIdentity && identity != m_logIdentity;
}

bool SqliteStore::commit()
{
    if (m_failWrites) {
        exec(QStringLiteral("SELECT * FROM \"no such table\"")); // leaves a real SQLite error behind
        return false;
    }
    // A file or log removed or replaced under the connection still takes writes, which the next
    // launch would never see.
    if (fileHasMoved()) {
        m_failure = QStringLiteral("the file was removed or replaced while Tessary was running");
        return false;
    }
    if (logHasMoved()) {
        // The log still holds the writes committed before: the file takes them while it can.
        runTransactionStatement(Transaction::rollback);
        exec(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
        m_failure = QStringLiteral("its write-ahead log was removed or replaced while Tessary was running");
        return false;
    }
    return runTransactionStatement(Transaction::commit);
}

void SqliteStore::rollback() { runTransactionStatement(Transaction::rollback); }

bool SqliteStore::insertObject(const Object& object)
{
    ClassStatements& set = statements(object.objectSchema());
    if (!set.insert)
        return false;
    sqlite3_bind_int64(set.insert, 1, object.m_sequence);
    bindColumns(set.insert, object, 2, Key::bound);
    if (!step(set.insert))
        return false;
    // A new row's lists have no rows to clear.
    for (int f = 0; f < object.objectSchema().fieldCount(); ++f)
        if (object.objectSchema().field(f).type == FieldType::List && !object.listAt(f).empty()
            && !insertListRows(object, f))
            return false;
    return true;
}

bool SqliteStore::updateObject(const Object& object)
{
    ClassStatements& set = statements(object.objectSchema());
    if (!set.updatesColumns)
        return true;
    if (!set.update)
        return false;
    const int next = bindColumns(set.update, object, 1, Key::left);
    sqlite3_bind_int64(set.update, next, object.m_sequence);
    return step(set.update);
}

// Beyond this many sets of fields per class, further ones write the whole row.
constexpr size_t kFieldUpdatesKept = 64;

sqlite3_stmt* SqliteStore::fieldUpdate(ClassStatements& set, const ClassSchema& schema, const std::vector<int>& fields)
{
    if (const auto found = set.fieldUpdates.find(fields); found != set.fieldUpdates.end())
        return found->second;
    if (set.fieldUpdates.size() >= kFieldUpdatesKept)
        return nullptr;
    QStringList assignments;
    for (int f : fields)
        assignments << quotedName(QString::fromUtf8(schema.field(f).name)) + QStringLiteral(" = ?");
    sqlite3_stmt* statement = prepareStatement(
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quotedName(schema.name()), assignments.join(u',')));
    if (statement)
        set.fieldUpdates.emplace(fields, statement);
    return statement;
}

// SQLite rewrites the whole record either way; only the changed values are bound and compared.
bool SqliteStore::updateFields(const Object& object, const std::vector<int>& fields)
{
    if (fields.empty())
        return true;
    const ClassSchema& schema = object.objectSchema();
    sqlite3_stmt* update = fieldUpdate(statements(schema), schema, fields);
    if (!update)
        return updateObject(object);
    int index = 1;
    for (int f : fields)
        bindField(update, index++, object, f);
    sqlite3_bind_int64(update, index, object.m_sequence);
    return step(update);
}

bool SqliteStore::deleteObject(const Object& object)
{
    ClassStatements& set = statements(object.objectSchema());
    if (!set.remove)
        return false;
    sqlite3_bind_int64(set.remove, 1, object.m_sequence);
    if (!step(set.remove))
        return false;
    for (int f = 0; f < object.objectSchema().fieldCount(); ++f) {
        if (object.objectSchema().field(f).type != FieldType::List)
            continue;
        bindId(set.listClear[static_cast<size_t>(f)], 1, object);
        if (!step(set.listClear[static_cast<size_t>(f)]))
            return false;
    }
    return true;
}

bool SqliteStore::writeList(const Object& owner, int field)
{
    ClassStatements& set = statements(owner.objectSchema());
    sqlite3_stmt* clear = set.listClear[static_cast<size_t>(field)];
    sqlite3_stmt* insert = set.listInsert[static_cast<size_t>(field)];
    if (!clear || !insert)
        return false;
    bindId(clear, 1, owner);
    return step(clear) && insertListRows(owner, field);
}

bool SqliteStore::insertListRows(const Object& owner, int field)
{
    sqlite3_stmt* insert = statements(owner.objectSchema()).listInsert[static_cast<size_t>(field)];
    if (!insert)
        return false;
    const auto& items = owner.listAt(field);
    for (size_t position = 0; position < items.size(); ++position) {
        bindId(insert, 1, owner);
        sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(position));
        bindId(insert, 3, *items[position]);
        if (!step(insert))
            return false;
    }
    return true;
}

QString SqliteStore::lastError() const { return m_failure.isEmpty() ? sqliteMessage(m_db) : m_failure; }

} // namespace tessary::db
