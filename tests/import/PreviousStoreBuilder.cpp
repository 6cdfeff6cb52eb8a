#include "import/PreviousStoreBuilder.h"
#include "import/PreviousStore.h"
#include "platform/PropertyList.h"
#include <QDir>
#include <QStringList>
#include <sqlite3.h>
#include <stdexcept>

namespace tessary::import::testing {

namespace {

QString columnType(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return QStringLiteral("VARCHAR");
    case ValueKind::Real:
    case ValueKind::Date:
        return QStringLiteral("FLOAT");
    case ValueKind::Decimal:
        return QStringLiteral("DECIMAL");
    case ValueKind::Data:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

void check(sqlite3* db, int status)
{
    if (status != SQLITE_OK && status != SQLITE_DONE && status != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void bind(sqlite3_stmt* statement, int index, const Column& value)
{
    if (const int64_t* whole = std::get_if<int64_t>(&value))
        sqlite3_bind_int64(statement, index, *whole);
    else if (const double* real = std::get_if<double>(&value))
        sqlite3_bind_double(statement, index, *real);
    else if (const QString* text = std::get_if<QString>(&value)) {
        const QByteArray utf8 = text->toUtf8();
        sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    } else if (const QByteArray* blob = std::get_if<QByteArray>(&value))
        sqlite3_bind_blob(statement, index, blob->constData(), static_cast<int>(blob->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(statement, index);
}

} // namespace

PreviousStoreBuilder::PreviousStoreBuilder(const QString& folder, bool walMode, const ModelDescription& model)
    : m_model(model), m_path(QDir(folder).filePath(QString::fromLatin1(PreviousStore::storeFileName)))
{
    QDir().mkpath(folder);
    QFile::remove(m_path);
    check(m_db, sqlite3_open(QFile::encodeName(m_path).constData(), &m_db));
    // Test stores need no durability.
    execute(QStringLiteral("PRAGMA synchronous=OFF"));
    if (walMode)
        execute(QStringLiteral("PRAGMA journal_mode=WAL"));
    execute(QStringLiteral("CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER PRIMARY KEY, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER)"));
    execute(QStringLiteral("CREATE TABLE Z_METADATA (Z_VERSION INTEGER PRIMARY KEY, Z_UUID VARCHAR(255), Z_PLIST BLOB)"));
    int number = 1;
    for (const EntityDescription& entity : model.entities()) {
        QStringList columns{QStringLiteral("Z_PK INTEGER PRIMARY KEY"), QStringLiteral("Z_ENT INTEGER"),
                            QStringLiteral("Z_OPT INTEGER")};
        for (const AttributeDescription& attribute : entity.attributes)
            if (attribute.kind != ValueKind::Set)
                columns.push_back(ModelDescription::sqlName(attribute.name) + QLatin1Char(' ') + columnType(attribute.kind));
        execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(ModelDescription::sqlName(entity.name), columns.join(", ")));
        execute(QStringLiteral("INSERT INTO Z_PRIMARYKEY VALUES (%1, '%2', 0, 0)").arg(number++).arg(entity.name));
    }
    const PropertyList metadata(PropertyList::Dictionary{{"NSStoreType", "SQLite"},
                                                         {"NSStoreUUID", "6F1C0E52-8E0B-4B8E-9E4A-0D2E6B1F7A31"}});
    sqlite3_stmt* statement = nullptr;
    check(m_db, sqlite3_prepare_v2(m_db, "INSERT INTO Z_METADATA VALUES (1, 'x', ?1)", -1, &statement, nullptr));
    bind(statement, 1, metadata.toBinary());
    check(m_db, sqlite3_step(statement));
    sqlite3_finalize(statement);
}

PreviousStoreBuilder::~PreviousStoreBuilder() { close(); }

void PreviousStoreBuilder::close()
{
    if (!m_db)
        return;
    sqlite3_close(m_db);
    m_db = nullptr;
}

void PreviousStoreBuilder::execute(const QString& sql)
{
    check(m_db, sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr));
}

int64_t PreviousStoreBuilder::addInherited(const QString& entity, const QString& parent, const Row& values)
{
    const EntityDescription* description = m_model.entity(parent);
    if (!description)
        throw std::runtime_error("no such entity");
    auto number = m_inheritedNumbers.find(entity);
    if (number == m_inheritedNumbers.end()) {
        const int64_t made = static_cast<int64_t>(m_model.entities().size() + m_inheritedNumbers.size()) + 1;
        const int64_t parentNumber = (description - m_model.entities().data()) + 1;
        sqlite3_stmt* statement = nullptr;
        check(m_db, sqlite3_prepare_v2(m_db, "INSERT INTO Z_PRIMARYKEY VALUES (?1, ?2, ?3, 0)", -1, &statement, nullptr));
        bind(statement, 1, made);
        bind(statement, 2, entity);
        bind(statement, 3, parentNumber);
        const int status = sqlite3_step(statement);
        sqlite3_finalize(statement);
        check(m_db, status);
        number = m_inheritedNumbers.emplace(entity, made).first;
    }
    return insert(*description, number->second, values);
}

int64_t PreviousStoreBuilder::add(const QString& entity, const Row& values)
{
    const EntityDescription* description = m_model.entity(entity);
    if (!description)
        throw std::runtime_error("no such entity");
    return insert(*description, (description - m_model.entities().data()) + 1, values);
}

int64_t PreviousStoreBuilder::insert(const EntityDescription& entity, int64_t entityNumber, const Row& values)
{
    const EntityDescription* description = &entity;
    QStringList columns{QStringLiteral("Z_PK"), QStringLiteral("Z_ENT"), QStringLiteral("Z_OPT")};
    QStringList marks{QStringLiteral("?1"), QStringLiteral("?2"), QStringLiteral("1")};
    for (const auto& [name, value] : values) {
        columns.push_back(ModelDescription::sqlName(name));
        marks.push_back(QStringLiteral("?%1").arg(marks.size() + 0));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(ModelDescription::sqlName(description->rootEntity), columns.join(", "), marks.join(", "));
    sqlite3_stmt* statement = nullptr;
    check(m_db, sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &statement, nullptr));
    const int64_t key = m_nextKey++;
    sqlite3_bind_int64(statement, 1, key);
    sqlite3_bind_int64(statement, 2, entityNumber);
    int index = 3;
    for (const auto& value : values)
        bind(statement, index++, value.second);
    const int status = sqlite3_step(statement);
    sqlite3_finalize(statement);
    check(m_db, status);
    return key;
}

Column PreviousStoreBuilder::date(Date moment) { return moment.secondsSince1970() - 978307200.0; }

} // namespace tessary::import::testing
