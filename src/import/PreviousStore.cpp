#include "import/PreviousStore.h"
#include "import/ArchivedValue.h"
#include "platform/PropertyList.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <algorithm>

namespace tessary::import {

namespace {

const std::vector<const PreviousRecord*> noMembers;

QString quoted(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// A statement that finalizes itself; failures throw with SQLite's reason.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : m_db(db)
    {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &m_statement, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, int64_t value)
    {
        if (sqlite3_bind_int64(m_statement, index, value) != SQLITE_OK)
            fail();
    }
    bool step()
    {
        const int status = sqlite3_step(m_statement);
        if (status == SQLITE_ROW)
            return true;
        if (status != SQLITE_DONE)
            fail();
        return false;
    }
    sqlite3_stmt* get() const { return m_statement; }

    StoredValue value(int column) const
    {
        switch (sqlite3_column_type(m_statement, column)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(m_statement, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_statement, column);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                     sqlite3_column_bytes(m_statement, column));
        case SQLITE_BLOB: {
            const int size = sqlite3_column_bytes(m_statement, column);
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_statement, column)), size);
        }
        default:
            return std::monostate();
        }
    }

private:
    [[noreturn]] void fail() const { throw StoreReadError(sqlite3_errmsg(m_db)); }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

bool copyFile(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("The file \"%1\" could not be read: %2").arg(from, source.errorString());
        return false;
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        *error = target.errorString();
        return false;
    }
    char buffer[1 << 16];
    for (qint64 count; (count = source.read(buffer, sizeof buffer)) > 0;) {
        if (target.write(buffer, count) != count) {
            *error = target.errorString();
            return false;
        }
    }
    return true;
}

} // namespace

std::unique_ptr<PreviousStore> PreviousStore::open(const QString& folder, const ModelDescription& model, QString* error)
{
    QString reason;
    const QString source = QDir(folder).filePath(QString::fromLatin1(storeFileName));
    if (!QFileInfo(source).isFile()) {
        *error = QStringLiteral("The folder holds no file \"%1\".").arg(QString::fromLatin1(storeFileName));
        return nullptr;
    }
    auto copy = std::make_unique<QTemporaryDir>();
    if (!copy->isValid()) {
        *error = copy->errorString();
        return nullptr;
    }
    const QString target = copy->filePath(QString::fromLatin1(storeFileName));
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (!suffix.isEmpty() && !QFileInfo::exists(source + suffix))
            continue;
        // Opened, a pipe waits for a writer and a device never ends.
        if (!QFileInfo(source + suffix).isFile()) {
            *error = QStringLiteral("The file \"%1\" is not a regular file.").arg(QFileInfo(source + suffix).fileName());
            return nullptr;
        }
        if (!copyFile(source + suffix, target + suffix, &reason)) {
            *error = reason;
            return nullptr;
        }
    }
    sqlite3* db = nullptr;
    const QByteArray path = QFile::encodeName(target);
    const int status = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (status != SQLITE_OK) {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(status));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    std::unique_ptr<PreviousStore> store(new PreviousStore(model, std::move(copy), db));
    try {
        store->checkMetadata();
        store->readEntityNumbers();
    } catch (const StoreReadError& failure) {
        *error = QString::fromUtf8(failure.what());
        return nullptr;
    }
    return store;
}

PreviousStore::PreviousStore(const ModelDescription& model, std::unique_ptr<QTemporaryDir> copy, sqlite3* db)
    : m_model(model), m_copy(std::move(copy)), m_db(db)
{
}

PreviousStore::~PreviousStore()
{
    m_loaded.clear();
    sqlite3_close(m_db);
}

void PreviousStore::checkMetadata() const
{
    const std::vector<QString> columns = columnsOf(QStringLiteral("Z_METADATA"));
    if (std::find(columns.begin(), columns.end(), QStringLiteral("Z_PLIST")) == columns.end())
        throw StoreReadError("The file is not a store of the previous version.");
    Statement statement(m_db, QStringLiteral("SELECT \"Z_PLIST\" FROM \"Z_METADATA\" LIMIT 1"));
    if (!statement.step())
        throw StoreReadError("The store has no metadata.");
    const StoredValue value = statement.value(0);
    const QByteArray* bytes = std::get_if<QByteArray>(&value);
    const std::optional<PropertyList> metadata = bytes ? PropertyList::read(*bytes) : std::nullopt;
    const PropertyList* type = metadata ? metadata->valueForKey(QStringLiteral("NSStoreType")) : nullptr;
    if (!type || !type->string() || *type->string() != QStringLiteral("SQLite"))
        throw StoreReadError("The store's metadata does not name an SQLite store.");
}

void PreviousStore::readEntityNumbers()
{
    const std::vector<QString> columns = columnsOf(QStringLiteral("Z_PRIMARYKEY"));
    for (const char* needed : {"Z_ENT", "Z_NAME"})
        if (std::find(columns.begin(), columns.end(), QString::fromLatin1(needed)) == columns.end())
            throw StoreReadError("The store lists no entities.");
    const bool inherits = std::find(columns.begin(), columns.end(), QStringLiteral("Z_SUPER")) != columns.end();
    Statement statement(m_db, inherits ? QStringLiteral("SELECT \"Z_ENT\", \"Z_NAME\", \"Z_SUPER\" FROM \"Z_PRIMARYKEY\"")
                                       : QStringLiteral("SELECT \"Z_ENT\", \"Z_NAME\" FROM \"Z_PRIMARYKEY\""));
    while (statement.step()) {
        const StoredValue number = statement.value(0);
        const StoredValue name = statement.value(1);
        if (!std::holds_alternative<int64_t>(number) || !std::holds_alternative<QString>(name))
            continue;
        const int64_t entity = std::get<int64_t>(number);
        if (!m_entityNames.emplace(entity, std::get<QString>(name)).second)
            continue;
        m_entityNumbers.emplace(std::get<QString>(name), entity);
        if (const StoredValue super = inherits ? statement.value(2) : StoredValue(); std::holds_alternative<int64_t>(super))
            if (std::get<int64_t>(super) > 0 && std::get<int64_t>(super) != entity)
                m_superEntities.emplace(entity, std::get<int64_t>(super));
    }
}

std::vector<int64_t> PreviousStore::entityNumbersFrom(int64_t number) const
{
    std::vector<int64_t> numbers{number};
    for (const auto& [entity, super] : m_superEntities) {
        // Walks up a bounded chain: a store may name its entities' parents in a cycle.
        int64_t ancestor = super;
        for (int step = 0; step < ArchiveLimits::maxDepth && ancestor != number; ++step) {
            const auto next = m_superEntities.find(ancestor);
            if (next == m_superEntities.end())
                break;
            ancestor = next->second;
        }
        if (ancestor == number && entity != number)
            numbers.push_back(entity);
    }
    return numbers;
}

std::vector<QString> PreviousStore::columnsOf(const QString& table) const
{
    // The table name is bound, not spliced: PRAGMA table_info as a table-valued function.
    Statement statement(m_db, QStringLiteral("SELECT \"name\" FROM pragma_table_info(?1)"));
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(statement.get(), 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    std::vector<QString> columns;
    while (statement.step())
        if (const StoredValue value = statement.value(0); std::holds_alternative<QString>(value))
            columns.push_back(std::get<QString>(value));
    return columns;
}

PreviousStore::LoadedEntity& PreviousStore::loaded(const QString& entityName) const
{
    if (auto found = m_loaded.find(entityName); found != m_loaded.end())
        return found->second;
    const EntityDescription* entity = m_model.entity(entityName);
    if (!entity)
        throw StoreReadError(("The model describes no entity " + entityName).toStdString());
    LoadedEntity fresh;
    load(*entity, fresh);
    return m_loaded.emplace(entityName, std::move(fresh)).first->second;
}

void PreviousStore::load(const EntityDescription& entity, LoadedEntity& into) const
{
    const auto number = m_entityNumbers.find(entity.name);
    if (number == m_entityNumbers.end())
        throw StoreReadError(("The store has no entity " + entity.name).toStdString());
    const QString table = ModelDescription::sqlName(entity.rootEntity);
    const std::vector<QString> columns = columnsOf(table);
    const auto hasColumn = [&columns](const QString& column) {
        return std::find(columns.begin(), columns.end(), column) != columns.end();
    };
    if (!hasColumn(QStringLiteral("Z_PK")) || !hasColumn(QStringLiteral("Z_ENT")))
        throw StoreReadError(("The store has no table for " + entity.name).toStdString());

    // Attributes without a column read as absent; sets live in their members' rows.
    QStringList selected{QStringLiteral("\"Z_PK\""), QStringLiteral("\"Z_ENT\"")};
    std::vector<int> columnOfAttribute;
    for (const AttributeDescription& attribute : entity.attributes) {
        const QString column = ModelDescription::sqlName(attribute.name);
        if (attribute.kind == ValueKind::Set || !hasColumn(column)) {
            columnOfAttribute.push_back(-1);
            continue;
        }
        columnOfAttribute.push_back(static_cast<int>(selected.size()));
        selected.push_back(quoted(column));
    }
    const std::vector<int64_t> numbers = entityNumbersFrom(number->second);
    QStringList marks;
    for (size_t index = 0; index < numbers.size(); ++index)
        marks.push_back(QStringLiteral("?%1").arg(index + 1));
    Statement statement(m_db, QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_ENT\" IN (%3) ORDER BY \"Z_PK\"")
                                  .arg(selected.join(QStringLiteral(", ")), quoted(table), marks.join(QStringLiteral(", "))));
    for (size_t index = 0; index < numbers.size(); ++index)
        statement.bind(static_cast<int>(index) + 1, numbers[index]);
    while (statement.step()) {
        const StoredValue key = statement.value(0);
        if (!std::holds_alternative<int64_t>(key))
            continue;
        const StoredValue ownEntity = statement.value(1);
        const auto ownName = std::holds_alternative<int64_t>(ownEntity) ? m_entityNames.find(std::get<int64_t>(ownEntity))
                                                                         : m_entityNames.end();
        std::vector<StoredValue> values;
        values.reserve(columnOfAttribute.size());
        for (int column : columnOfAttribute)
            values.push_back(column < 0 ? StoredValue() : statement.value(column));
        auto record = std::make_unique<PreviousRecord>(*this, entity, std::get<int64_t>(key), std::move(values),
                                                       ownName == m_entityNames.end() ? QString() : ownName->second);
        into.records.push_back(record.get());
        into.byKey.emplace(record->primaryKey(), record.get());
        into.owned.push_back(std::move(record));
    }
    for (size_t index = 0; index < entity.attributes.size(); ++index) {
        const AttributeDescription& attribute = entity.attributes[index];
        if (attribute.kind != ValueKind::Record)
            continue;
        auto& owners = into.byOwner[attribute.name];
        for (const auto& record : into.owned)
            if (const std::optional<int64_t> owner = record->ownerKey(index))
                owners[*owner].push_back(record.get());
    }
}

const std::vector<const PreviousRecord*>& PreviousStore::records(const QString& entityName) const
{
    return loaded(entityName).records;
}

const PreviousRecord* PreviousStore::recordWithKey(const QString& entityName, int64_t primaryKey) const
{
    const LoadedEntity& entity = loaded(entityName);
    const auto found = entity.byKey.find(primaryKey);
    return found == entity.byKey.end() ? nullptr : found->second;
}

const std::vector<const PreviousRecord*>& PreviousStore::membersPointingAt(const QString& entityName,
                                                                           const QString& inverse, int64_t ownerKey) const
{
    const LoadedEntity& entity = loaded(entityName);
    const auto byInverse = entity.byOwner.find(inverse);
    if (byInverse == entity.byOwner.end())
        return noMembers;
    const auto members = byInverse->second.find(ownerKey);
    return members == byInverse->second.end() ? noMembers : members->second;
}

} // namespace tessary::import
