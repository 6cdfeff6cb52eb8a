#pragma once
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace tessary::db {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

enum class FieldType { String, Bool, Int, Double, Float, Date, OptionalDate, Data, Link, List };

class ClassSchema;
using SchemaGetter = const ClassSchema& (*)();

// One persisted field. Links and lists name their target class through a getter, so that
// schemas may refer to each other whatever the order of their construction.
struct FieldSpec {
    const char* name;
    FieldType type;
    SchemaGetter target = nullptr;
    QVariant defaultValue = {};
};

// Tells a constructor that the loader fills the object, so it skips the initial values
// that cost time (new ids, creation dates). makeLoaded() tells it too that the object's storage
// was allocated with it.
struct LoadTag {
    bool storageAllocated = false;
};

// The compiled description of one persisted class: its table name and fields in
// declaration order, base classes' fields first. Table and column names come only from here.
// Each class makes its schema once on the heap and never destroys it, so that objects still
// held while the program exits can reach it.
class ClassSchema {
public:
    using Factory = std::function<ObjectPtr()>;

    // expectedCount guards the field index constants of the class against the list.
    ClassSchema(const char* name, std::vector<FieldSpec> fields, int expectedCount, Factory factory);

    const QString& name() const { return m_name; }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldSpec& field(int index) const { return m_fields[static_cast<size_t>(index)]; }
    const std::vector<FieldSpec>& fields() const { return m_fields; }
    int fieldIndex(std::string_view name) const; // -1 when absent
    int primaryKeyField() const { return m_primaryKey; }
    ObjectPtr make() const { return m_factory(); }

    // Slot of a text, data, link or list field within the fields of its kind.
    int slot(int field) const { return m_slots[static_cast<size_t>(field)]; }
    int stringCount() const { return m_counts[1]; }
    int dataCount() const { return m_counts[2]; }
    int linkCount() const { return m_counts[3]; }
    int listCount() const { return m_counts[4]; }

    // An object's fixed storage: its links, then its lists, then its numbers, each at its own
    // size (eight bytes, a float's four, a bool's one), with the links' places in their targets'
    // backrefs (four bytes each) after the eight-byte numbers. Text and data are kept apart, sparsely.
    size_t storageSize() const { return m_storageSize; }
    size_t listsOffset() const { return m_listsOffset; }
    size_t linkPlacesOffset() const { return m_linkPlacesOffset; }
    // Where a number field sits in the storage.
    size_t scalarOffset(int field) const { return size_t(m_slots[static_cast<size_t>(field)]); }
    // The numbers of a new object, as they sit in the storage from scalarsOffset() on.
    size_t scalarsOffset() const { return m_scalarsOffset; }
    const std::vector<std::byte>& initialScalars() const { return m_initialScalars; }
    const QString& initialString(int slot) const { return m_initialStrings[static_cast<size_t>(slot)]; }
    const QByteArray& initialData(int slot) const { return m_initialData[static_cast<size_t>(slot)]; }

private:
    void placeFields();

    QString m_name;
    std::vector<FieldSpec> m_fields;
    std::vector<int> m_slots;
    int m_counts[5] = {0, 0, 0, 0, 0};
    int m_primaryKey = -1;
    Factory m_factory;
    size_t m_listsOffset = 0;
    size_t m_scalarsOffset = 0;
    size_t m_linkPlacesOffset = 0;
    size_t m_storageSize = 0;
    std::vector<std::byte> m_initialScalars;
    std::vector<QString> m_initialStrings;
    std::vector<QByteArray> m_initialData;
};

// Concatenates a base class's field list and a class's own.
std::vector<FieldSpec> operator+(std::vector<FieldSpec> base, const std::vector<FieldSpec>& own);

} // namespace tessary::db
