/*
 * Holds the data of persisted objects and guards the changes made through their setters. Links,
 * lists and numbers sit in one raw block laid out by the class schema, while texts and byte arrays
 * are kept apart in sparse stores. A setter checks the field's type, passes checkWritable(), lets
 * the database record the change and then stores the value; links and lists also keep the back
 * references of their targets in step. Observers fill a TokenState and register it with the
 * database. Query results are cached until the database's version moves.
 */
#include "platform/db/Object.h"
#include "platform/Fatal.h"
#include "platform/Utf8Text.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseImpl.h"
#include "platform/db/List.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace tessary::db {

std::byte*& allocatedStorage()
{
    // One slot per thread, so that objects being loaded on different threads cannot take each
    // other's block between its allocation and the constructor.
    thread_local std::byte* storage = nullptr;
    return storage;
}

Object::Object(const ClassSchema& schema) : Object(schema, LoadTag{}) {}

Object::Object(const ClassSchema& schema, LoadTag tag) : m_schema(&schema)
{
    if (tag.storageAllocated) {
        // Taking the address also empties the slot, so a later object cannot pick up the same
        // block. The block belongs to the object's own allocation, hence no delete[] in the
        // destructor.
        m_storage = std::exchange(allocatedStorage(), nullptr);
        m_ownsStorage = false;
    } else {
        m_storage = new std::byte[std::max<size_t>(schema.storageSize(), 1)];
    }
    const std::vector<std::byte>& scalars = schema.initialScalars();
    std::copy(scalars.begin(), scalars.end(), m_storage + schema.scalarsOffset());
    // The block is raw bytes, so links and lists must be constructed in place before anything
    // assigns to them: links start null, lists empty.
    std::uninitialized_value_construct_n(links(), schema.linkCount());
    std::uninitialized_value_construct_n(lists(), schema.listCount());
}

Object::~Object()
{
    // An object dropped before it was added may still be named in the backrefs of what it linked.
    // (A stored object's links were detached when it was deleted or its database closed.)
    if (!m_database) {
        // The links still hold their targets here, so this has to come before they are destroyed
        // below.
        for (int f = 0; f < m_schema->fieldCount(); ++f) {
            if (m_schema->field(f).type == FieldType::Link && linkAt(f))
                DatabaseImpl::unlink(*linkAt(f), this, f);
            else if (m_schema->field(f).type == FieldType::List)
                for (const auto& item : listAt(f))
                    DatabaseImpl::unlink(*item, this, f);
        }
    }
    // delete[] on bytes runs no destructors, so without these calls the references to linked
    // objects would leak.
    std::destroy_n(lists(), m_schema->listCount());
    std::destroy_n(links(), m_schema->linkCount());
    if (m_ownsStorage)
        delete[] m_storage;
}

QString Object::primaryKey() const { return text(m_schema->primaryKeyField()); }

// Stores without a write check or a change record, which setString() makes beforehand. An id that
// fits IdKey lives in m_key and its text slot goes back to the initial string; any other id clears
// m_hasKey, so that text() reads the slot again.
void Object::storeText(int field, QString value)
{
    const int slot = m_schema->slot(field);
    if (field == m_schema->primaryKeyField()) {
        const auto key = IdKey::of(value);
        m_hasKey = key.has_value();
        if (key) {
            m_key = *key;
            value = m_schema->initialString(slot);
        }
    }
    m_strings.set(slot, std::move(value), m_schema->initialString(slot));
}

void Object::storeId(QByteArrayView utf8)
{
    if (const auto key = IdKey::of(utf8)) {
        m_key = *key;
        m_hasKey = true;
    } else {
        storeText(m_schema->primaryKeyField(), utf8Text(utf8));
    }
}

int64_t Object::scalarBits(int field) const
{
    // Starts at zero so that the bytes a bool or float does not cover hold no leftovers; field
    // types other than those two are read as one int64_t.
    Scalar value{.i = 0};
    switch (m_schema->field(field).type) {
    case FieldType::Bool:
        value.b = scalar<bool>(field);
        break;
    case FieldType::Float:
        value.f = scalar<float>(field);
        break;
    default:
        value.i = scalar<int64_t>(field);
        break;
    }
    return value.i;
}

// Writes past checkWritable() and willChange(), so nothing is recorded. The bits must have the
// form scalarBits() gives for the same field type.
void Object::setScalarBits(int field, int64_t bits)
{
    const Scalar value{.i = bits};
    switch (m_schema->field(field).type) {
    case FieldType::Bool:
        scalar<bool>(field) = value.b;
        break;
    case FieldType::Float:
        scalar<float>(field) = value.f;
        break;
    default:
        scalar<int64_t>(field) = value.i;
        break;
    }
}

// Reports the number and not the field's name, because the number itself may be out of range for
// the schema.
void Object::wrongType(int field) const
{
    TESSARY_FATAL(QStringLiteral("Field %1 of %2 is not of the type asked for").arg(field).arg(m_schema->name()));
}

void Object::checkWritable() const
{
    // Tested first, so that a deleted object is refused even inside a write. A valid object
    // without a database passes both tests.
    if (m_invalidated)
        TESSARY_FATAL(QStringLiteral("A deleted or invalidated %1 was changed").arg(m_schema->name()));
    if (m_database && !m_database->impl().inWrite)
        TESSARY_FATAL(QStringLiteral("A managed %1 was changed outside a write transaction").arg(m_schema->name()));
}

// Setters call this before they store, so recordChange() is handed the object with its old value
// in place.
void Object::willChange(int field)
{
    checkWritable();
    if (m_database)
        m_database->impl().recordChange(*this, field);
}

#define TESSARY_SCALAR_SETTER(Setter, CType, Kind)                                                                \
    void Object::Setter(int field, CType value)                                                                   \
    {                                                                                                             \
        checkType(field, FieldType::Kind);                                                                        \
        willChange(field);                                                                                        \
        scalar<CType>(field) = value;                                                                             \
    }

TESSARY_SCALAR_SETTER(setBool, bool, Bool)
TESSARY_SCALAR_SETTER(setInt, int64_t, Int)
TESSARY_SCALAR_SETTER(setDouble, double, Double)
TESSARY_SCALAR_SETTER(setFloat, float, Float)
#undef TESSARY_SCALAR_SETTER

Date Object::getDate(int field) const
{
    checkType(field, FieldType::Date);
    return Date(scalar<double>(field));
}

void Object::setDate(int field, Date value)
{
    checkType(field, FieldType::Date);
    willChange(field);
    scalar<double>(field) = value.secondsSince1970();
}

OptionalDate Object::getOptionalDate(int field) const
{
    checkType(field, FieldType::OptionalDate);
    // NaN stands for no date, since zero is a real one, the start of 1970.
    const double seconds = scalar<double>(field);
    return std::isnan(seconds) ? OptionalDate() : OptionalDate(Date(seconds));
}

void Object::setOptionalDate(int field, OptionalDate value)
{
    checkType(field, FieldType::OptionalDate);
    willChange(field);
    scalar<double>(field) = value ? value->secondsSince1970() : std::numeric_limits<double>::quiet_NaN();
}

QString Object::getString(int field) const
{
    checkType(field, FieldType::String);
    return text(field);
}

namespace {
// The text with every unpaired surrogate replaced by U+FFFD, which is what UTF-8 can store.
QString wellFormed(const QString& text)
{
    // Filled on the first unpaired surrogate, so well-formed text is returned without building a
    // second one. The units 'a', 0xD83D, 'b' become a, U+FFFD, b.
    QString result;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (!c.isSurrogate())
            continue;
        // A proper pair is stepped over as a whole; otherwise its low half would be met alone and
        // replaced.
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
    // The id index knows a stored object by this key, so it can be set only before the object is
    // added.
    if (field == m_schema->primaryKeyField() && m_database)
        TESSARY_FATAL(QStringLiteral("The primary key of a stored %1 was changed").arg(m_schema->name()));
    willChange(field);
    storeText(field, wellFormed(value));
}

QByteArray Object::getData(int field) const
{
    checkType(field, FieldType::Data);
    return bytes(field);
}

void Object::setData(int field, const QByteArray& value)
{
    checkType(field, FieldType::Data);
    willChange(field);
    storeBytes(field, value);
}

ObjectPtr Object::getLink(int field) const
{
    checkType(field, FieldType::Link);
    return linkAt(field);
}

void Object::setLink(int field, const ObjectPtr& target)
{
    checkType(field, FieldType::Link);
    if (target && target->m_invalidated)
        TESSARY_FATAL(QStringLiteral("A link of %1 was set to a deleted object").arg(m_schema->name()));
    if (target && &target->objectSchema() != &m_schema->field(field).target())
        TESSARY_FATAL(QStringLiteral("%1.%2 was set to an object of class %3")
                          .arg(m_schema->name(), m_schema->field(field).name, target->objectSchema().name()));
    // willChange() checks this too, but it runs after add(); asking now refuses the change before
    // the target is added.
    checkWritable();
    // A stored object may link only to objects of its own database, so a target that has none yet
    // is added to it first.
    if (m_database && target && !target->m_database)
        m_database->add(target);
    else if (m_database && target && target->m_database != m_database)
        TESSARY_FATAL(QStringLiteral("A link crosses two databases"));
    willChange(field);
    ObjectPtr& slot = linkAt(field);
    // Unlinked while the slot still holds the old target, which the assignment may free. A null
    // target just clears the link.
    if (slot)
        DatabaseImpl::unlink(*slot, this, field);
    slot = target;
    if (target)
        target->m_backrefs.addLink(this, field);
}

QVariant Object::valueForNotification(int field) const
{
    switch (m_schema->field(field).type) {
    case FieldType::String:
        return text(field);
    case FieldType::Bool:
        return scalar<bool>(field);
    case FieldType::Int:
        // int64_t is long on some platforms, which is ambiguous among QVariant's constructors;
        // qint64 is not.
        return QVariant::fromValue<qint64>(scalar<int64_t>(field));
    case FieldType::Double:
    case FieldType::Date:
        return scalar<double>(field);
    case FieldType::Float:
        return scalar<float>(field);
    case FieldType::OptionalDate:
        return std::isnan(scalar<double>(field)) ? QVariant() : QVariant(scalar<double>(field));
    case FieldType::Data:
        return bytes(field);
    case FieldType::Link:
        return linkAt(field) ? QVariant(linkAt(field)->primaryKey()) : QVariant();
    case FieldType::List: {
        // Ids are copied out in list order, so later changes to the list leave the reported value
        // alone.
        QStringList ids;
        for (const auto& item : listAt(field))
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

void ListAccess::insert(Object* owner, int field, int index, const ObjectPtr& item)
{
    owner->checkType(field, FieldType::List);
    auto& items = owner->listAt(field);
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
    auto& items = owner->listAt(field);
    if (index < 0 || index >= static_cast<int>(items.size()))
        TESSARY_FATAL(QStringLiteral("Index %1 is outside %2.%3").arg(index).arg(owner->m_schema->name(),
                                                                                 owner->m_schema->field(field).name));
    owner->willChange(field);
    // Keeps the item alive through the erase, which may drop the last other reference, so that
    // unlink() works on a live object.
    ObjectPtr item = items[static_cast<size_t>(index)];
    items.erase(items.begin() + index);
    DatabaseImpl::unlink(*item, owner, field);
}

void ListAccess::removeAll(Object* owner, int field)
{
    owner->checkType(field, FieldType::List);
    owner->willChange(field);
    auto& items = owner->listAt(field);
    for (const auto& item : items)
        DatabaseImpl::unlink(*item, owner, field);
    items.clear();
}

void ListAccess::move(Object* owner, int field, int from, int to)
{
    owner->checkType(field, FieldType::List);
    auto& items = owner->listAt(field);
    const int size = static_cast<int>(items.size());
    if (from < 0 || from >= size || to < 0 || to >= size)
        TESSARY_FATAL(QStringLiteral("A move in %1.%2 is out of range").arg(owner->m_schema->name(),
                                                                            owner->m_schema->field(field).name));
    owner->willChange(field);
    // The target index counts after the removal: in {A,B,C,D}, moving 0 to 2 leaves {B,C,D} and
    // then gives {B,C,A,D}. Membership stays the same, so the back references need no change.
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

// Runs the query again only when the version differs from the cached one. The returned reference
// is to the cache, so a later call can replace its contents.
const std::vector<ObjectPtr>& ResultsBase::snapshot() const
{
    // The lock keeps the implementation alive during the query; with the database gone the results
    // are empty.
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

// at() throws for an index outside the results; a negative one turns into a huge size_t and throws
// too.
ObjectPtr ResultsBase::objectAt(int index) const { return snapshot().at(static_cast<size_t>(index)); }

NotificationToken ResultsBase::observe(CollectionChangeHandler handler) const
{
    auto state = std::make_shared<TokenState>();
    const std::shared_ptr<DatabaseImpl> impl = m_impl.lock();
    // Unlike the object and list observers, this answers a missing database with an empty token,
    // whose isValid() is false.
    if (!impl)
        return {};
    state->kind = TokenState::Kind::Results;
    state->schema = m_schema;
    state->predicate = m_predicate;
    state->onCollection = std::move(handler);
    return impl->registerToken(std::move(state));
}

} // namespace tessary::db
