/*
 * Turns a class's field list into the numbering, storage layout and initial values its objects
 * use. The constructor checks the list and numbers the fields within their kind, then
 * placeFields() lays out the storage from those counts and replaces the numbers of scalar fields
 * with byte offsets. A slot therefore means an index for text, data, links and lists, but an
 * offset for scalars.
 */
#include "platform/db/Schema.h"
#include "platform/Fatal.h"
#include <cstring>
#include <limits>
#include <memory>

namespace tessary::db {

namespace {
// The result indexes m_counts, whose entries 1 to 4 are read by stringCount(), dataCount(),
// linkCount() and listCount(); 0 gathers all the scalars.
int kindOf(FieldType type)
{
    switch (type) {
    case FieldType::String:
        return 1;
    case FieldType::Data:
        return 2;
    case FieldType::Link:
        return 3;
    case FieldType::List:
        return 4;
    default:
        return 0;
    }
}

size_t scalarSize(FieldType type)
{
    switch (type) {
    case FieldType::Bool:
        return sizeof(bool);
    case FieldType::Float:
        return sizeof(float);
    default:
        return sizeof(double); // int64, double, dates
    }
}

// T must have the size scalarSize() gives for the field, or the copy would run into the next one.
template <class T> void writeScalar(std::vector<std::byte>& image, size_t offset, T value)
{
    std::memcpy(image.data() + offset, &value, sizeof value);
}

// Text and data fields are told apart by one bit each per object.
constexpr int kMostSparseSlots = 64;
} // namespace

ClassSchema::ClassSchema(const char* name, std::vector<FieldSpec> fields, int expectedCount, Factory factory)
    : m_name(QString::fromUtf8(name)), m_fields(std::move(fields)), m_factory(std::move(factory))
{
    if (static_cast<int>(m_fields.size()) != expectedCount)
        TESSARY_FATAL(QStringLiteral("Schema of %1 lists %2 fields, its class declares %3")
                          .arg(m_name)
                          .arg(m_fields.size())
                          .arg(expectedCount));
    m_slots.reserve(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const int kind = kindOf(m_fields[i].type);
        // Fields typed String, Int, String, Link get 0, 0, 1, 0. The Int's number is provisional
        // until placeFields() overwrites it.
        m_slots.push_back(m_counts[kind]++);
        if (std::strcmp(m_fields[i].name, "id") == 0 && m_fields[i].type == FieldType::String)
            m_primaryKey = static_cast<int>(i);
        if ((m_fields[i].type == FieldType::Link || m_fields[i].type == FieldType::List) && !m_fields[i].target)
            TESSARY_FATAL(QStringLiteral("%1.%2 names no target class").arg(m_name, m_fields[i].name));
    }
    if (m_primaryKey < 0)
        TESSARY_FATAL(QStringLiteral("Schema of %1 has no string field \"id\"").arg(m_name));
    // SparseValues keeps one bit per slot in a 64-bit mask, so slot 63 is the last it can hold.
    if (stringCount() > kMostSparseSlots || dataCount() > kMostSparseSlots)
        TESSARY_FATAL(QStringLiteral("Schema of %1 has more than %2 text or data fields").arg(m_name).arg(kMostSparseSlots));
    placeFields();
}

void ClassSchema::placeFields()
{
    // Links, lists and eight-byte numbers follow one another without padding, which only works if
    // none needs more than eight-byte alignment.
    static_assert(alignof(ObjectPtr) <= 8 && alignof(std::vector<ObjectPtr>) <= 8);
    m_listsOffset = size_t(linkCount()) * sizeof(ObjectPtr);
    m_scalarsOffset = m_listsOffset + size_t(listCount()) * sizeof(std::vector<ObjectPtr>);
    // Larger numbers first, so each sits at its own alignment without padding; the links' places
    // go between the eight-byte and the four-byte ones.
    size_t offset = m_scalarsOffset;
    // Fields of one size keep their declaration order.
    const auto placeNumbers = [&](size_t size) {
        for (size_t f = 0; f < m_fields.size(); ++f) {
            if (kindOf(m_fields[f].type) == 0 && scalarSize(m_fields[f].type) == size) {
                m_slots[f] = int(offset);
                offset += size;
            }
        }
    };
    placeNumbers(sizeof(double));
    m_linkPlacesOffset = offset;
    offset += size_t(linkCount()) * sizeof(uint32_t);
    placeNumbers(sizeof(float));
    placeNumbers(sizeof(bool));
    // Rounded up to a multiple of eight. With a 16-byte ObjectPtr, one link, one Int and one Bool
    // give the Int offset 16, the link's place 24 and the Bool 28; the end at 29 becomes 32.
    m_storageSize = (offset + 7) / 8 * 8;
    // The image also spans the links' places and the tail padding, which stay zero.
    m_initialScalars.assign(m_storageSize - m_scalarsOffset, std::byte{0});
    m_initialStrings.resize(size_t(stringCount()));
    m_initialData.resize(size_t(dataCount()));
    for (size_t f = 0; f < m_fields.size(); ++f) {
        const FieldSpec& spec = m_fields[f];
        // For text, data, links and lists this is meaningless and may wrap around; only the scalar
        // cases use it.
        const size_t at = size_t(m_slots[f]) - m_scalarsOffset;
        switch (spec.type) {
        case FieldType::Bool:
            writeScalar(m_initialScalars, at, spec.defaultValue.toBool());
            break;
        case FieldType::Int:
            writeScalar(m_initialScalars, at, int64_t(spec.defaultValue.toLongLong()));
            break;
        case FieldType::Float:
            writeScalar(m_initialScalars, at, spec.defaultValue.toFloat());
            break;
        case FieldType::Double:
        case FieldType::Date:
            writeScalar(m_initialScalars, at, spec.defaultValue.toDouble());
            break;
        case FieldType::OptionalDate:
            // NaN stands for none.
            writeScalar(m_initialScalars, at,
                        spec.defaultValue.isValid() ? spec.defaultValue.toDouble() : std::numeric_limits<double>::quiet_NaN());
            break;
        case FieldType::String:
            // Without a default the entry stays null, which SparseValues tells apart from empty.
            if (spec.defaultValue.isValid())
                m_initialStrings[size_t(m_slots[f])] = spec.defaultValue.toString();
            break;
        case FieldType::Data:
            if (spec.defaultValue.isValid())
                m_initialData[size_t(m_slots[f])] = spec.defaultValue.toByteArray();
            break;
        case FieldType::Link:
        case FieldType::List:
            break;
        }
    }
}

int ClassSchema::fieldIndex(std::string_view name) const
{
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (name == m_fields[i].name)
            return static_cast<int>(i);
    return -1;
}

std::vector<FieldSpec> operator+(std::vector<FieldSpec> base, const std::vector<FieldSpec>& own)
{
    // Base fields keep their indexes and own ones follow: after three base fields, the first own
    // field is 3.
    base.insert(base.end(), own.begin(), own.end());
    return base;
}

} // namespace tessary::db
