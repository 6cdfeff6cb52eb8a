#pragma once
#include "platform/Date.h"
#include "platform/db/Backrefs.h"
#include "platform/db/IdKey.h"
#include "platform/db/Notifications.h"
#include "platform/db/Schema.h"
#include "platform/db/SparseValues.h"
#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tessary::db {

class Database;
template <class T> class List;

// Where WithStorage put the storage of the object it allocated last on this thread.
std::byte*& allocatedStorage();

// The root of every persisted class. There is one in-memory instance per stored object;
// every handle (a shared pointer) reads it live. Unmanaged until added to a database; a managed
// object changes only inside a write transaction, and after its deletion it is invalidated.
class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(const ClassSchema& schema);
    // An object for the loader, in the storage the tag names when it names one.
    Object(const ClassSchema& schema, LoadTag tag);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const ClassSchema& objectSchema() const { return *m_schema; }
    Database* database() const { return m_database; }
    bool isManaged() const { return m_database != nullptr; }
    bool isInvalidated() const { return m_invalidated; }
    QString primaryKey() const;

    // Changes of this object's fields, delivered on a later turn of the main loop. No initial event.
    NotificationToken observe(ObjectChangeHandler handler);

    // Field access by index; the persisted classes wrap these in typed accessors.
    QString getString(int field) const;
    void setString(int field, const QString& value);
    // Numbers are read inline: a page's every paint reads each item's frame.
    bool getBool(int field) const { return checkedScalar<bool>(field, FieldType::Bool); }
    void setBool(int field, bool value);
    int64_t getInt(int field) const { return checkedScalar<int64_t>(field, FieldType::Int); }
    void setInt(int field, int64_t value);
    double getDouble(int field) const { return checkedScalar<double>(field, FieldType::Double); }
    void setDouble(int field, double value);
    float getFloat(int field) const { return checkedScalar<float>(field, FieldType::Float); }
    void setFloat(int field, float value);
    Date getDate(int field) const;
    void setDate(int field, Date value);
    OptionalDate getOptionalDate(int field) const;
    void setOptionalDate(int field, OptionalDate value);
    QByteArray getData(int field) const;
    void setData(int field, const QByteArray& value);
    ObjectPtr getLink(int field) const;
    void setLink(int field, const ObjectPtr& target);
    template <class T> std::shared_ptr<T> link(int field) const
    {
        return std::static_pointer_cast<T>(getLink(field));
    }
    template <class T> List<T> list(int field) { return List<T>(this, field); }
    template <class T> List<T> list(int field) const { return List<T>(const_cast<Object*>(this), field); }

    int fieldIndex(std::string_view name) const { return m_schema->fieldIndex(name); }
    // The value as it is reported in change notifications.
    QVariant valueForNotification(int field) const;

    ObjectPtr self() { return shared_from_this(); }

private:
    friend class Database;
    friend class DatabaseImpl;
    friend class SqliteStore;
    friend class ListAccess;
    friend class ChangeSets;
    friend class NotificationValue;
    friend class WriteLog;
    friend class IdIndex;
    friend class Backrefs;
    union Scalar {
        bool b;
        int64_t i;
        double d;
        float f;
    };

    void checkWritable() const;
    void checkType(int field, FieldType type) const
    {
        if (field < 0 || field >= m_schema->fieldCount() || m_schema->field(field).type != type) [[unlikely]]
            wrongType(field);
    }
    [[noreturn]] void wrongType(int field) const;
    void willChange(int field);

    template <class T> T& scalar(int field) const
    {
        return *reinterpret_cast<T*>(m_storage + m_schema->scalarOffset(field));
    }
    template <class T> T checkedScalar(int field, FieldType type) const
    {
        checkType(field, type);
        return scalar<T>(field);
    }
    // A bool, int or float field as the bits of a Scalar, and back.
    int64_t scalarBits(int field) const;
    void setScalarBits(int field, int64_t bits);
    ObjectPtr* links() const { return reinterpret_cast<ObjectPtr*>(m_storage); }
    std::vector<ObjectPtr>* lists() const
    {
        return reinterpret_cast<std::vector<ObjectPtr>*>(m_storage + m_schema->listsOffset());
    }
    ObjectPtr& linkAt(int field) const { return links()[m_schema->slot(field)]; }
    // Where the link's entry sits in its target's backrefs.
    uint32_t& linkPlace(int field) const
    {
        return reinterpret_cast<uint32_t*>(m_storage + m_schema->linkPlacesOffset())[m_schema->slot(field)];
    }
    std::vector<ObjectPtr>& listAt(int field) const { return lists()[m_schema->slot(field)]; }
    QString text(int field) const
    {
        if (m_hasKey && field == m_schema->primaryKeyField())
            return m_key.text();
        const int slot = m_schema->slot(field);
        return m_strings.get(slot, m_schema->initialString(slot));
    }
    void storeText(int field, QString value);
    // An empty text from a stored row, not the primary key: most stored texts are empty.
    void storeEmptyText(int field)
    {
        const int slot = m_schema->slot(field);
        m_strings.setEmpty(slot, m_schema->initialString(slot));
    }
    // The primary key from a stored row.
    void storeId(QByteArrayView utf8);
    const QByteArray& bytes(int field) const
    {
        const int slot = m_schema->slot(field);
        return m_data.get(slot, m_schema->initialData(slot));
    }
    void storeBytes(int field, QByteArray value)
    {
        const int slot = m_schema->slot(field);
        m_data.set(slot, std::move(value), m_schema->initialData(slot));
    }

    const ClassSchema* m_schema;
    Database* m_database = nullptr;
    // A primary key of the UUID shape is kept here, and named by the id index, never as text.
    IdKey m_key;
    bool m_hasKey = false;
    bool m_invalidated = false;
    // What the open write did to it, kept here so that asking takes no lookup.
    bool m_createdInWrite = false;
    bool m_deletedInWrite = false;
    bool m_ownsStorage = true; // false when the storage came with the object's own allocation
    uint32_t m_idPosition = 0; // where the id index keeps it
    int64_t m_sequence = 0; // insertion order within its class
    // Links, lists and numbers in one allocation (the schema places them): loading makes many
    // thousands of objects, and makes each with its storage in a single allocation.
    std::byte* m_storage = nullptr;
    SparseValues<QString> m_strings;
    SparseValues<QByteArray> m_data;
    Backrefs m_backrefs;
};

// Allocates an object of class Owner, made by makeLoaded(), and its storage in one block, the
// storage after the object: loading makes an object per row, and a second allocation per row costs
// as much again. It keeps no state, so that the object's control block holds no copy of it: the
// storage takes the class's size, and its place goes to the object's constructor, which runs next
// on the same thread, through allocatedStorage().
template <class T, class Owner> class WithStorage {
public:
    using value_type = T;
    template <class U> struct rebind {
        using other = WithStorage<U, Owner>;
    };
    WithStorage() = default;
    template <class U> WithStorage(const WithStorage<U, Owner>&) {}

    T* allocate(size_t count)
    {
        std::byte* block = static_cast<std::byte*>(::operator new(blockSize(count)));
        allocatedStorage() = block + headSize(count);
        return reinterpret_cast<T*>(block);
    }
    // Unsized: clang offers sized deallocation only with -fsized-deallocation.
    void deallocate(T* block, size_t) { ::operator delete(block); }
    template <class U> bool operator==(const WithStorage<U, Owner>&) const { return true; }

private:
    // The storage holds shared pointers, vectors and numbers of at most eight bytes.
    static size_t headSize(size_t count)
    {
        constexpr size_t align = alignof(ObjectPtr);
        static_assert(alignof(std::vector<ObjectPtr>) <= align && alignof(double) <= align && alignof(int64_t) <= align);
        return (count * sizeof(T) + align - 1) / align * align;
    }
    static size_t blockSize(size_t count) { return headSize(count) + std::max<size_t>(Owner::schema().storageSize(), 1); }
};

// A new object of a persisted class for the loader to fill, in one allocation with its storage.
// T has a constructor taking a LoadTag, which it hands to Object.
template <class T> std::shared_ptr<T> makeLoaded() { return std::allocate_shared<T>(WithStorage<T, T>(), LoadTag{true}); }

// Typed lookup helper used by the persisted classes.
template <class T> std::shared_ptr<T> objectCast(const ObjectPtr& object)
{
    return std::dynamic_pointer_cast<T>(object);
}

} // namespace tessary::db
