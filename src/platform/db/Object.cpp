#include "platform/db/Object.h"
#include "platform/Fatal.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/List.h"
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <limits>
#include <memory>

namespace tessary::db {

namespace {
// The initial values of one class, converted from the schema once and copied into every new
// object of the class.
struct InitialValues {
    std::vector<int64_t> scalarBits;
    std::vector<QString> strings;
    std::vector<QByteArray> data;
};

const InitialValues& initialValues(const ClassSchema& schema)
{
    static std::unordered_map<const ClassSchema*, InitialValues> cache;
    auto found = cache.find(&schema);
    if (found != cache.end())
        return found->second;
    InitialValues values;
    values.scalarBits.resize(static_cast<size_t>(schema.scalarCount()));
    values.strings.resize(static_cast<size_t>(schema.stringCount()));
    values.data.resize(static_cast<size_t>(schema.dataCount()));
    for (int f = 0; f < schema.fieldCount(); ++f) {
        const FieldSpec& fieldSpec = schema.field(f);
        const auto slot = static_cast<size_t>(schema.slot(f));
        union {
            bool b;
            int64_t i;
            double d;
            float f;
        } scalar;
        scalar.i = 0;
        switch (fieldSpec.type) {
        case FieldType::Bool:
            scalar.b = fieldSpec.defaultValue.toBool();
            break;
        case FieldType::Int:
            scalar.i = fieldSpec.defaultValue.toLongLong();
            break;
        case FieldType::Float:
            scalar.f = fieldSpec.defaultValue.toFloat();
            break;
        case FieldType::Double:
        case FieldType::Date:
            scalar.d = fieldSpec.defaultValue.toDouble();
            break;
        case FieldType::OptionalDate:
            scalar.d = fieldSpec.defaultValue.isValid() ? fieldSpec.defaultValue.toDouble()
                                                        : std::numeric_limits<double>::quiet_NaN();
            break;
        case FieldType::String:
            if (fieldSpec.defaultValue.isValid())
                values.strings[slot] = fieldSpec.defaultValue.toString();
            continue;
        case FieldType::Data:
            if (fieldSpec.defaultValue.isValid())
                values.data[slot] = fieldSpec.defaultValue.toByteArray();
            continue;
        case FieldType::Link:
        case FieldType::List:
            continue;
        }
        values.scalarBits[slot] = scalar.i;
    }
    return cache.emplace(&schema, std::move(values)).first->second;
}

// Where each kind of field starts in an object's storage; every kind is 8-byte aligned.
struct StorageLayout {
    size_t strings, data, links, lists, size;
    explicit StorageLayout(const ClassSchema& schema)
    {
        static_assert(alignof(QString) <= 8 && alignof(QByteArray) <= 8 && alignof(ObjectPtr) <= 8
                      && alignof(std::vector<ObjectPtr>) <= 8 && sizeof(int64_t) == 8);
        strings = size_t(schema.scalarCount()) * sizeof(int64_t);
        data = strings + size_t(schema.stringCount()) * sizeof(QString);
        links = data + size_t(schema.dataCount()) * sizeof(QByteArray);
        lists = links + size_t(schema.linkCount()) * sizeof(ObjectPtr);
        size = lists + size_t(schema.listCount()) * sizeof(std::vector<ObjectPtr>);
    }
};
} // namespace

Object::Object(const ClassSchema& schema) : m_schema(&schema)
{
    const StorageLayout layout(schema);
    const InitialValues& values = initialValues(schema);
    m_storage = std::make_unique_for_overwrite<std::byte[]>(std::max<size_t>(layout.size, 1));
    std::byte* base = m_storage.get();
    m_scalars = reinterpret_cast<Scalar*>(base);
    for (size_t i = 0; i < values.scalarBits.size(); ++i)
        new (&m_scalars[i]) Scalar{.i = values.scalarBits[i]};
    m_strings = std::uninitialized_copy(values.strings.begin(), values.strings.end(),
                                        reinterpret_cast<QString*>(base + layout.strings))
                - values.strings.size();
    m_data = std::uninitialized_copy(values.data.begin(), values.data.end(),
                                     reinterpret_cast<QByteArray*>(base + layout.data))
             - values.data.size();
    m_links = reinterpret_cast<ObjectPtr*>(base + layout.links);
    std::uninitialized_value_construct_n(m_links, schema.linkCount());
    m_lists = reinterpret_cast<std::vector<ObjectPtr>*>(base + layout.lists);
    std::uninitialized_value_construct_n(m_lists, schema.listCount());
}

Object::~Object()
{
    // An object dropped before it was added may still be named in the backrefs of what it linked.
    // (A stored object's links were detached when it was deleted or its database closed.)
    if (!m_database) {
        for (int f = 0; f < m_schema->fieldCount(); ++f) {
            const int slot = m_schema->slot(f);
            if (m_schema->field(f).type == FieldType::Link && m_links[slot])
                DatabaseImpl::unlink(*m_links[slot], this, f);
            else if (m_schema->field(f).type == FieldType::List)
                for (const auto& item : m_lists[slot])
                    DatabaseImpl::unlink(*item, this, f);
        }
    }
    std::destroy_n(m_lists, m_schema->listCount());
    std::destroy_n(m_links, m_schema->linkCount());
    std::destroy_n(m_data, m_schema->dataCount());
    std::destroy_n(m_strings, m_schema->stringCount());
}

QString Object::primaryKey() const { return m_strings[m_schema->slot(m_schema->primaryKeyField())]; }

void Object::checkType(int field, FieldType type) const
{
    if (field < 0 || field >= m_schema->fieldCount() || m_schema->field(field).type != type)
        TESSARY_FATAL(QStringLiteral("Field %1 of %2 is not of the type asked for").arg(field).arg(m_schema->name()));
}

void Object::checkWritable() const
{
    if (m_invalidated)
        TESSARY_FATAL(QStringLiteral("A deleted or invalidated %1 was changed").arg(m_schema->name()));
    if (m_database && !m_database->impl().inWrite)
        TESSARY_FATAL(QStringLiteral("A managed %1 was changed outside a write transaction").arg(m_schema->name()));
}

void Object::willChange(int field)
{
    checkWritable();
    if (m_database)
        m_database->impl().recordChange(*this, field);
}

#define TESSARY_SCALAR_ACCESSORS(Getter, Setter, CType, Kind, member)                                              \
    CType Object::Getter(int field) const                                                                        \
    {                                                                                                             \
        checkType(field, FieldType::Kind);                                                                        \
        return m_scalars[m_schema->slot(field)].member;                                                           \
    }                                                                                                             \
    void Object::Setter(int field, CType value)                                                                   \
    {                                                                                                             \
        checkType(field, FieldType::Kind);                                                                        \
        willChange(field);                                                                                        \
        m_scalars[m_schema->slot(field)].member = value;                                                          \
    }

TESSARY_SCALAR_ACCESSORS(getBool, setBool, bool, Bool, b)
TESSARY_SCALAR_ACCESSORS(getInt, setInt, int64_t, Int, i)
TESSARY_SCALAR_ACCESSORS(getDouble, setDouble, double, Double, d)
TESSARY_SCALAR_ACCESSORS(getFloat, setFloat, float, Float, f)
#undef TESSARY_SCALAR_ACCESSORS

Date Object::getDate(int field) const
{
    checkType(field, FieldType::Date);
    return Date(m_scalars[m_schema->slot(field)].d);
}

void Object::setDate(int field, Date value)
{
    checkType(field, FieldType::Date);
    willChange(field);
    m_scalars[m_schema->slot(field)].d = value.secondsSince1970();
}

OptionalDate Object::getOptionalDate(int field) const
{
    checkType(field, FieldType::OptionalDate);
    const double seconds = m_scalars[m_schema->slot(field)].d;
    return std::isnan(seconds) ? OptionalDate() : OptionalDate(Date(seconds));
}

void Object::setOptionalDate(int field, OptionalDate value)
{
    checkType(field, FieldType::OptionalDate);
    willChange(field);
    m_scalars[m_schema->slot(field)].d = value ? value->secondsSince1970() : std::numeric_limits<double>::quiet_NaN();
}

QString Object::getString(int field) const
{
    checkType(field, FieldType::String);
    return m_strings[m_schema->slot(field)];
}

namespace {
// The text with every unpaired surrogate replaced by U+FFFD, which is what UTF-8 can store.
QString wellFormed(const QString& text)
{
    QString result;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (result.isNull())
            result = text;
        result[i] = QChar::ReplacementCharacter;
    }
    return result.isNull() ? text : result;
}
} // namespace

void Object::setString(int field, const QString& value)
{
    checkType(field, FieldType::String);
    if (field == m_schema->primaryKeyField() && m_database)
        TESSARY_FATAL(QStringLiteral("The primary key of a stored %1 was changed").arg(m_schema->name()));
    willChange(field);
    m_strings[m_schema->slot(field)] = wellFormed(value);
}

QByteArray Object::getData(int field) const
{
    checkType(field, FieldType::Data);
    return m_data[m_schema->slot(field)];
}

void Object::setData(int field, const QByteArray& value)
{
    checkType(field, FieldType::Data);
    willChange(field);
    m_data[m_schema->slot(field)] = value;
}

ObjectPtr Object::getLink(int field) const
{
    checkType(field, FieldType::Link);
    return m_links[m_schema->slot(field)];
}

void Object::setLink(int field, const ObjectPtr& target)
{
    checkType(field, FieldType::Link);
    if (target && target->m_invalidated)
        TESSARY_FATAL(QStringLiteral("A link of %1 was set to a deleted object").arg(m_schema->name()));
    if (target && &target->objectSchema() != &m_schema->field(field).target())
        TESSARY_FATAL(QStringLiteral("%1.%2 was set to an object of class %3")
                          .arg(m_schema->name(), m_schema->field(field).name, target->objectSchema().name()));
    checkWritable();
    if (m_database && target && !target->m_database)
        m_database->add(target);
    else if (m_database && target && target->m_database != m_database)
        TESSARY_FATAL(QStringLiteral("A link crosses two databases"));
    willChange(field);
    ObjectPtr& slot = m_links[m_schema->slot(field)];
    if (slot)
        DatabaseImpl::unlink(*slot, this, field);
    slot = target;
    if (target)
        target->m_backrefs.add(this, field);
}

QVariant Object::valueForNotification(int field) const
{
    const int slot = m_schema->slot(field);
    switch (m_schema->field(field).type) {
    case FieldType::String:
        return m_strings[slot];
    case FieldType::Bool:
        return m_scalars[slot].b;
    case FieldType::Int:
        return QVariant::fromValue<qint64>(m_scalars[slot].i);
    case FieldType::Double:
    case FieldType::Date:
        return m_scalars[slot].d;
    case FieldType::Float:
        return m_scalars[slot].f;
    case FieldType::OptionalDate:
        return std::isnan(m_scalars[slot].d) ? QVariant() : QVariant(m_scalars[slot].d);
    case FieldType::Data:
        return m_data[slot];
    case FieldType::Link:
        return m_links[slot] ? QVariant(m_links[slot]->primaryKey()) : QVariant();
    case FieldType::List: {
        QStringList ids;
        for (const auto& item : m_lists[slot])
            ids << item->primaryKey();
        return ids;
    }
    }
    return {};
}

NotificationToken Object::observe(ObjectChangeHandler handler)
{
    if (!m_database || m_invalidated)
        TESSARY_FATAL(QStringLiteral("Only a stored, valid %1 can be observed").arg(m_schema->name()));
    auto state = std::make_shared<TokenState>();
    state->kind = TokenState::Kind::Object;
    state->object = self();
    state->onObject = std::move(handler);
    return m_database->impl().registerToken(std::move(state));
}

// ----- lists

const std::vector<ObjectPtr>& ListAccess::items(const Object* owner, int field)
{
    owner->checkType(field, FieldType::List);
    return owner->m_lists[owner->m_schema->slot(field)];
}

void ListAccess::insert(Object* owner, int field, int index, const ObjectPtr& item)
{
    owner->checkType(field, FieldType::List);
    auto& items = owner->m_lists[owner->m_schema->slot(field)];
    if (!item || item->m_invalidated)
        TESSARY_FATAL(QStringLiteral("A deleted or missing object was put into %1.%2")
                          .arg(owner->m_schema->name(), owner->m_schema->field(field).name));
    if (&item->objectSchema() != &owner->m_schema->field(field).target())
        TESSARY_FATAL(QStringLiteral("An object of class %1 was put into %2.%3")
                          .arg(item->objectSchema().name(), owner->m_schema->name(), owner->m_schema->field(field).name));
    if (index < 0 || index > static_cast<int>(items.size()))
        TESSARY_FATAL(QStringLiteral("Index %1 is outside %2.%3").arg(index).arg(owner->m_schema->name(),
                                                                                 owner->m_schema->field(field).name));
    owner->checkWritable();
    if (owner->m_database && !item->m_database)
        owner->m_database->add(item);
    else if (owner->m_database && item->m_database != owner->m_database)
        TESSARY_FATAL(QStringLiteral("A list crosses two databases"));
    owner->willChange(field);
    items.insert(items.begin() + index, item);
    item->m_backrefs.add(owner, field);
}

void ListAccess::removeAt(Object* owner, int field, int index)
{
    owner->checkType(field, FieldType::List);
    auto& items = owner->m_lists[owner->m_schema->slot(field)];
    if (index < 0 || index >= static_cast<int>(items.size()))
        TESSARY_FATAL(QStringLiteral("Index %1 is outside %2.%3").arg(index).arg(owner->m_schema->name(),
                                                                                 owner->m_schema->field(field).name));
    owner->willChange(field);
    ObjectPtr item = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    DatabaseImpl::unlink(*item, owner, field);
}

void ListAccess::removeAll(Object* owner, int field)
{
    owner->checkType(field, FieldType::List);
    owner->willChange(field);
    auto& items = owner->m_lists[owner->m_schema->slot(field)];
    for (const auto& item : items)
        DatabaseImpl::unlink(*item, owner, field);
    items.clear();
}

void ListAccess::move(Object* owner, int field, int from, int to)
{
    owner->checkType(field, FieldType::List);
    auto& items = owner->m_lists[owner->m_schema->slot(field)];
    const int size = static_cast<int>(items.size());
    if (from < 0 || from >= size || to < 0 || to >= size)
        TESSARY_FATAL(QStringLiteral("A move in %1.%2 is out of range").arg(owner->m_schema->name(),
                                                                            owner->m_schema->field(field).name));
    owner->willChange(field);
    ObjectPtr item = items[static_cast<size_t>(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + to, item);
}

NotificationToken ListAccess::observe(Object* owner, int field, CollectionChangeHandler handler)
{
    owner->checkType(field, FieldType::List);
    if (!owner->m_database || owner->m_invalidated)
        TESSARY_FATAL(QStringLiteral("Only a list of a stored, valid %1 can be observed").arg(owner->m_schema->name()));
    auto state = std::make_shared<TokenState>();
    state->kind = TokenState::Kind::List;
    state->object = owner->self();
    state->field = field;
    state->onCollection = std::move(handler);
    return owner->m_database->impl().registerToken(std::move(state));
}

// ----- results

ResultsBase::ResultsBase(Database* database, const ClassSchema* schema, Predicate predicate)
    : m_database(database), m_impl(database->m_impl), m_schema(schema), m_predicate(std::move(predicate))
{
}

const std::vector<ObjectPtr>& ResultsBase::snapshot() const
{
    const std::shared_ptr<DatabaseImpl> impl = m_impl.lock();
    if (!impl) {
        m_cache.clear();
        return m_cache;
    }
    if (m_cacheVersion != impl->version) {
        m_cache = impl->query(*m_schema, m_predicate);
        m_cacheVersion = impl->version;
    }
    return m_cache;
}

int ResultsBase::count() const { return static_cast<int>(snapshot().size()); }

ObjectPtr ResultsBase::objectAt(int index) const { return snapshot().at(static_cast<size_t>(index)); }

NotificationToken ResultsBase::observe(CollectionChangeHandler handler) const
{
    auto state = std::make_shared<TokenState>();
    const std::shared_ptr<DatabaseImpl> impl = m_impl.lock();
    if (!impl)
        return {};
    state->kind = TokenState::Kind::Results;
    state->schema = m_schema;
    state->predicate = m_predicate;
    state->onCollection = std::move(handler);
    return impl->registerToken(std::move(state));
}

} // namespace tessary::db
