// Reading every stored row into objects, once the file is accepted.
#include "platform/db/SqliteStore.h"
#include "platform/Utf8Text.h"
#include <QStringList>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace tessary::db {

namespace {
// The value's type is known already: loading asks once per column.
double realValue(sqlite3_value* stored, int type)
{
    double value = 0;
    if (type == SQLITE_BLOB && sqlite3_value_bytes(stored) == sizeof value) {
        std::memcpy(&value, sqlite3_value_blob(stored), sizeof value);
        return value;
    }
    return sqlite3_value_double(stored);
}

// A number into its place in an object's storage, as Object::scalar reads it.
template <class T> void storeScalar(std::byte* place, T value) { std::memcpy(place, &value, sizeof value); }
} // namespace

bool SqliteStore::loadClass(const ClassSchema& schema, const std::function<void(ObjectPtr object)>& loaded,
                            PendingLinks& links, QString* error)
{
    // What each column is and where its value goes, worked out once for all rows: the kinds
    // below are the fields' types with the primary key apart, and numbers carry their place in
    // the object's storage.
    enum class Kind : uint8_t { Id, Text, Link, Data, Bool, Int, Float, Double };
    struct Column {
        Kind kind;
        bool emptyIsChange; // data whose initial value is not null, text whose initial value is not empty
        int field;
        size_t place; // a number's offset in the storage, a text's slot
    };
    std::vector<Column> plan;
    QStringList columns{QStringLiteral("rowid")};
    for (int f = 0; f < schema.fieldCount(); ++f) {
        const FieldType type = schema.field(f).type;
        Column column{Kind::Int, false, f, 0};
        switch (type) {
        case FieldType::List:
            continue;
        case FieldType::String:
            column.kind = f == schema.primaryKeyField() ? Kind::Id : Kind::Text;
            if (column.kind == Kind::Text) {
                const QString& initial = schema.initialString(schema.slot(f));
                column.emptyIsChange = initial.isNull() || !initial.isEmpty();
                column.place = size_t(schema.slot(f));
            }
            break;
        case FieldType::Link:
            column.kind = Kind::Link;
            break;
        case FieldType::Data:
            column.kind = Kind::Data;
            column.emptyIsChange = !schema.initialData(schema.slot(f)).isNull();
            break;
        case FieldType::Bool:
            column.kind = Kind::Bool;
            break;
        case FieldType::Int:
            column.kind = Kind::Int;
            break;
        case FieldType::Float:
            column.kind = Kind::Float;
            break;
        case FieldType::Double:
        case FieldType::Date:
        case FieldType::OptionalDate:
            column.kind = Kind::Double;
            break;
        }
        if (column.kind >= Kind::Bool)
            column.place = schema.scalarOffset(f);
        columns << quotedName(QString::fromUtf8(schema.field(f).name));
        plan.push_back(column);
    }
    sqlite3_stmt* statement = nullptr;
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(u','), quotedName(schema.name()));
    if (sqlite3_prepare_v2(reader(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        *error = sqliteMessage(reader());
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ObjectPtr object = schema.make();
        Object* const row = object.get();
        std::byte* const storage = row->m_storage;
        row->m_sequence = sqlite3_column_int64(statement, 0);
        int column = 1;
        // A NULL column leaves the field its initial value. Each column is taken once as a value
        // and read through it: every SQLite call per column counts here (main thread only).
        for (const Column& c : plan) {
            sqlite3_value* value = sqlite3_column_value(statement, column++);
            const int type = sqlite3_value_type(value);
            if (type == SQLITE_NULL)
                continue;
            switch (c.kind) {
            case Kind::Text:
                // Most stored texts are empty: told by their length alone, without their bytes asked for.
                if (type == SQLITE_TEXT && sqlite3_value_bytes(value) == 0) {
                    if (c.emptyIsChange)
                        row->m_strings.setEmpty(int(c.place), false);
                    break;
                }
                [[fallthrough]];
            case Kind::Id:
            case Kind::Link: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
                if (!text)
                    break;
                const QByteArrayView bytes(text, sqlite3_value_bytes(value));
                if (c.kind == Kind::Id)
                    row->storeId(bytes);
                else if (c.kind == Kind::Text && bytes.isEmpty())
                    row->storeEmptyText(c.field);
                else if (c.kind == Kind::Text)
                    row->storeText(c.field, utf8Text(bytes));
                else if (const auto key = IdKey::of(bytes))
                    links.keyed.push_back({row, c.field, *key});
                else
                    links.others.push_back({row, c.field, utf8Text(bytes)});
                break;
            }
            case Kind::Data: {
                // Most stored data is empty: its bytes are not asked for.
                if (const int size = sqlite3_value_bytes(value); size > 0)
                    row->storeBytes(c.field, QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), size));
                else if (c.emptyIsChange) // empty data reads as null
                    row->storeBytes(c.field, QByteArray());
                break;
            }
            case Kind::Bool:
                storeScalar(storage + c.place, sqlite3_value_int64(value) != 0);
                break;
            case Kind::Int:
                storeScalar(storage + c.place, int64_t(sqlite3_value_int64(value)));
                break;
            case Kind::Float:
                storeScalar(storage + c.place, static_cast<float>(realValue(value, type)));
                break;
            case Kind::Double:
                storeScalar(storage + c.place, realValue(value, type));
                break;
            }
        }
        loaded(std::move(object));
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        *error = sqliteMessage(reader());
        return false;
    }
    return true;
}

bool SqliteStore::loadList(const ClassSchema& schema, int field,
                           const std::function<void(QByteArrayView owner, QByteArrayView target)>& row, QString* error)
{
    sqlite3_stmt* statement = nullptr;
    const QString sql = QStringLiteral("SELECT owner, target FROM %1 ORDER BY owner, position")
                            .arg(quotedName(listTableName(schema, field)));
    if (sqlite3_prepare_v2(reader(), sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        *error = sqliteMessage(reader());
        return false;
    }
    int rc;
    // Each column taken once as a value, as loadClass reads them: every SQLite call counts here.
    const auto bytes = [statement](int column) {
        sqlite3_value* value = sqlite3_column_value(statement, column);
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return QByteArrayView(text, text ? sqlite3_value_bytes(value) : 0);
    };
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        row(bytes(0), bytes(1));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) {
        *error = sqliteMessage(reader());
        return false;
    }
    return true;
}

bool SqliteStore::loaded(QString* error)
{
    // Rows are keyed by random ids: with SQLite's 2 MB page cache a large write spills pages to
    // the log and reads them back before it commits. The cache grows only as pages are used, and
    // only from here: loading reads every page once, and a larger cache would keep the whole file.
    // Mapped pages would stay resident beside the objects made from them.
    sqlite3_close_v2(std::exchange(m_checker, nullptr));
    return exec(QStringLiteral("PRAGMA mmap_size = 0"), error) && exec(QStringLiteral("PRAGMA cache_size = -65536"), error);
}

} // namespace tessary::db
