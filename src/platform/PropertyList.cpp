#include "PropertyList.h"
#include "Fatal.h"
#include "PropertyListMessages.h"
#include "PropertyListXmlCheck.h"
#include "PropertyListXmlWriter.h"
#include "Utf8Text.h"
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <limits>
#include <locale.h>
#include <plist/plist.h>

namespace tessary {

using namespace plist;

namespace {

// Property-list dates count from 2001-01-01 00:00 UTC, ours from 1970.
constexpr double referenceDateSince1970 = 978307200.0;
constexpr qsizetype binaryHeaderSize = 8;
constexpr qsizetype binaryTrailerSize = 32;

// Shared objects are read as a copy in each place: what they expand to may be this many times
// the file, and never more than the ceiling.
constexpr quint64 expandedBytesPerFileByte = 16;
constexpr quint64 expandedBytesCeiling = 256ull * 1024 * 1024;

quint64 readBigEndian(const uchar* bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

struct NodeFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

// libplist's XML reader parses reals with strtod, which follows LC_NUMERIC: under de_DE "2.25" read as 2.
class CNumericLocale {
public:
    CNumericLocale() : m_previous(uselocale(cLocale())) {}
    ~CNumericLocale() { uselocale(m_previous); }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return locale;
    }
    locale_t m_previous;
};

// Checks a binary property list's structure before libplist parses it: libplist expands shared
// objects into copies (a few hundred bytes can stand for billions of nodes) and slows to a crawl on
// deep chains, so depth and expanded size are worked out here on the object table itself.
class BinaryScan {
public:
    BinaryScan(const QByteArray& bytes, const PropertyList::Limits& limits)
        : m_bytes(reinterpret_cast<const uchar*>(bytes.constData())), m_length(bytes.size()), m_limits(limits)
    {
    }

    // Empty when libplist may be given the bytes, else the reason for refusing them.
    QString check()
    {
        if (m_length < binaryHeaderSize + 2 + binaryTrailerSize)
            return damagedMessage();
        const uchar* trailer = m_bytes + m_length - binaryTrailerSize;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = readBigEndian(trailer + 8, 8);
        const quint64 top = readBigEndian(trailer + 16, 8);
        m_tableOffset = readBigEndian(trailer + 24, 8);
        const quint64 tableEnd = quint64(m_length - binaryTrailerSize);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || m_objectCount == 0
            || top >= m_objectCount || m_tableOffset <= quint64(binaryHeaderSize) || m_tableOffset > tableEnd
            || (tableEnd - m_tableOffset) / quint64(m_offsetSize) < m_objectCount)
            return damagedMessage();
        // The reader allocates for every listed object, used or not.
        if (m_objectCount > quint64(m_limits.maxNodes))
            return tooLargeMessage(m_limits.maxNodes);
        m_maxBytes = std::min(expandedBytesCeiling, quint64(m_length) * expandedBytesPerFileByte);
        m_objects.assign(m_objectCount, Object{});
        visit(top, 0);
        return m_error;
    }

private:
    struct Object {
        enum class State : quint8 { unseen, onPath, done };
        State state = State::unseen;
        bool isKey = false; // a string without NUL: libplist asserts on keys holding one
        int height = 0;     // containers nested in it, itself included
        qint64 size = 0;    // nodes once shared objects are copied
        quint64 bytes = 0;  // payload bytes once shared objects are copied
    };

    bool fail(const QString& message)
    {
        m_error = message;
        return false;
    }

    static bool containsNul(const uchar* text, quint64 length, int unitSize)
    {
        for (quint64 i = 0; i + quint64(unitSize) <= length; i += quint64(unitSize))
            if (text[i] == 0 && text[i + quint64(unitSize) - 1] == 0)
                return true;
        return false;
    }

    // A count in the marker's low nibble, or in an integer object right after the marker.
    bool readCount(int nibble, quint64& position, quint64& count) const
    {
        if (nibble != 0xF) {
            count = quint64(nibble);
            return true;
        }
        if (position >= m_tableOffset || (m_bytes[position] >> 4) != 0x1 || (m_bytes[position] & 0xF) > 3)
            return false;
        const int size = 1 << (m_bytes[position] & 0xF);
        if (m_tableOffset - position - 1 < quint64(size))
            return false;
        count = readBigEndian(m_bytes + position + 1, size);
        position += 1 + quint64(size);
        return true;
    }

    // Object `index`, lying inside `depth` containers; false once the bytes are refused.
    bool visit(quint64 index, int depth)
    {
        Object& object = m_objects[index];
        if (object.state == Object::State::onPath)
            return fail(damagedMessage());
        if (object.state == Object::State::done)
            return depth + object.height <= m_limits.maxDepth || fail(tooDeepMessage(m_limits.maxDepth));

        const quint64 offset = readBigEndian(m_bytes + m_tableOffset + index * quint64(m_offsetSize), m_offsetSize);
        if (offset < quint64(binaryHeaderSize) || offset >= m_tableOffset)
            return fail(damagedMessage());
        const int kind = m_bytes[offset] >> 4;
        const int nibble = m_bytes[offset] & 0xF;
        quint64 position = offset + 1;
        quint64 count = 0;
        quint64 length = 0; // bytes after the marker (and count)
        quint64 refsPerEntry = 0;
        switch (kind) {
        case 0x0: // false and true only: libplist has no null, and fill bytes are no values
            if (nibble != 0x8 && nibble != 0x9)
                return fail(damagedMessage());
            break;
        case 0x1:
            if (nibble > 4)
                return fail(damagedMessage());
            length = quint64(1) << nibble;
            break;
        case 0x2:
            if (nibble != 2 && nibble != 3)
                return fail(damagedMessage());
            length = quint64(1) << nibble;
            break;
        case 0x3:
            if (nibble != 3)
                return fail(damagedMessage());
            length = 8;
            break;
        case 0x4:
        case 0x5:
        case 0x6:
            if (!readCount(nibble, position, count))
                return fail(damagedMessage());
            if (kind == 0x6 && count > (m_tableOffset - position) / 2)
                return fail(damagedMessage());
            length = kind == 0x6 ? count * 2 : count;
            if (kind != 0x4 && length <= m_tableOffset - position)
                object.isKey = !containsNul(m_bytes + position, length, kind == 0x6 ? 2 : 1);
            break;
        case 0x8:
            if (nibble > 7)
                return fail(damagedMessage());
            length = quint64(nibble) + 1;
            break;
        case 0xA:
        case 0xD:
            if (!readCount(nibble, position, count))
                return fail(damagedMessage());
            refsPerEntry = kind == 0xD ? 2 : 1;
            if (count > (m_tableOffset - position) / (refsPerEntry * quint64(m_refSize)))
                return fail(damagedMessage());
            length = count * refsPerEntry * quint64(m_refSize);
            break;
        default: // sets, and markers libplist 2.2 does not know
            return fail(damagedMessage());
        }
        if (length > m_tableOffset - position)
            return fail(damagedMessage());
        if (refsPerEntry == 0) {
            object.state = Object::State::done;
            object.size = 1;
            object.bytes = length;
            return true;
        }

        if (depth + 1 > m_limits.maxDepth)
            return fail(tooDeepMessage(m_limits.maxDepth));
        object.state = Object::State::onPath;
        qint64 size = 1;
        quint64 bytes = length;
        int height = 0;
        const quint64 refCount = count * refsPerEntry;
        for (quint64 i = 0; i < refCount; ++i) {
            const quint64 child = readBigEndian(m_bytes + position + i * quint64(m_refSize), m_refSize);
            if (child >= m_objectCount || !visit(child, depth + 1))
                return m_error.isEmpty() ? fail(damagedMessage()) : false;
            const Object& reached = m_objects[child];
            if (refsPerEntry == 2 && i < count && !reached.isKey)
                return fail(damagedMessage());
            size += reached.size;
            bytes += reached.bytes;
            height = std::max(height, reached.height);
            if (size > m_limits.maxNodes)
                return fail(tooLargeMessage(m_limits.maxNodes));
            if (bytes > m_maxBytes)
                return fail(tooManyBytesMessage(m_maxBytes));
        }
        object.state = Object::State::done;
        object.height = height + 1;
        object.size = size;
        object.bytes = bytes;
        return true;
    }

    const uchar* m_bytes;
    qsizetype m_length;
    PropertyList::Limits m_limits;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
    quint64 m_maxBytes = 0;
    std::vector<Object> m_objects;
    QString m_error;
};

std::optional<double> exactDate(plist_t node)
{
    // libplist hands dates out only as int32 seconds and truncated microseconds (undefined beyond
    // 1933-2069); its binary form of the lone node holds the exact double.
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &bytes, &length);
    if (!bytes)
        return std::nullopt;
    std::optional<double> seconds;
    if (length >= binaryHeaderSize + 9 && uchar(bytes[binaryHeaderSize]) == 0x33)
        seconds = std::bit_cast<double>(readBigEndian(reinterpret_cast<const uchar*>(bytes) + binaryHeaderSize + 1, 8));
    plist_to_bin_free(bytes);
    return seconds;
}

plist_t newDateNode(double secondsSinceReference)
{
    // The exact double, through a one-object binary list, for the same reason as exactDate().
    uchar bytes[binaryHeaderSize + 10 + binaryTrailerSize] = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 0x33};
    const quint64 bits = std::bit_cast<quint64>(secondsSinceReference);
    for (int i = 0; i < 8; ++i)
        bytes[binaryHeaderSize + 1 + i] = uchar(bits >> (56 - 8 * i));
    bytes[binaryHeaderSize + 9] = binaryHeaderSize; // the offset table's one entry
    uchar* trailer = bytes + binaryHeaderSize + 10;
    trailer[6] = 1;                                // offset size
    trailer[7] = 1;                                // reference size
    trailer[15] = 1;                               // one object
    trailer[31] = uchar(binaryHeaderSize + 9);     // where the offset table starts
    plist_t node = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(bytes), sizeof bytes, &node);
    if (!node)
        TESSARY_FATAL(QStringLiteral("libplist refused a date node"));
    return node;
}

// Archive references hold 32 bits, in either form.
constexpr quint64 maxUid = std::numeric_limits<uint32_t>::max();

// Turns libplist's tree into values, checking the limits again on what it actually built.
class TreeReader {
public:
    TreeReader(const PropertyList::Limits& limits, bool fromXml) : m_limits(limits), m_fromXml(fromXml) {}

    const QString& error() const { return m_error; }

    std::optional<PropertyList> read(plist_t node, int depth)
    {
        if (!node)
            return fail(damagedMessage());
        if (++m_nodes > m_limits.maxNodes)
            return fail(tooLargeMessage(m_limits.maxNodes));
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PropertyList(value != 0);
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PropertyList(static_cast<qint64>(value));
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            return PropertyList(value);
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            if (!text)
                return PropertyList(QString());
            return PropertyList(utf8Text(QByteArrayView(text, qsizetype(qstrnlen(text, size_t(length))))));
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            return PropertyList(bytes ? QByteArray(bytes, qsizetype(length)) : QByteArray());
        }
        case PLIST_DATE: {
            const std::optional<double> seconds = exactDate(node);
            if (!seconds)
                return fail(damagedMessage());
            return PropertyList(Date(*seconds + referenceDateSince1970));
        }
        case PLIST_UID: {
            uint64_t value = 0;
            plist_get_uid_val(node, &value);
            if (value > maxUid)
                return fail(damagedMessage());
            return PropertyList(PropertyList::Uid{value});
        }
        case PLIST_ARRAY:
            return readArray(node, depth + 1);
        case PLIST_DICT:
            return readDictionary(node, depth + 1);
        default:
            return fail(damagedMessage());
        }
    }

private:
    std::nullopt_t fail(const QString& message)
    {
        if (m_error.isEmpty())
            m_error = message;
        return std::nullopt;
    }

    std::optional<PropertyList> readArray(plist_t node, int depth)
    {
        if (depth > m_limits.maxDepth)
            return fail(tooDeepMessage(m_limits.maxDepth));
        PropertyList::Array items;
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        for (;;) {
            plist_t item = nullptr;
            plist_array_next_item(node, iterator, &item);
            if (!item)
                break;
            std::optional<PropertyList> value = read(item, depth);
            if (!value) {
                std::free(iterator);
                return std::nullopt;
            }
            items.push_back(std::move(*value));
        }
        std::free(iterator);
        return PropertyList(std::move(items));
    }

    std::optional<PropertyList> readDictionary(plist_t node, int depth)
    {
        if (depth > m_limits.maxDepth)
            return fail(tooDeepMessage(m_limits.maxDepth));
        PropertyList::Dictionary entries;
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        for (;;) {
            char* key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iterator, &key, &item);
            if (!key)
                break;
            const QString name = utf8Text(key);
            std::free(key);
            if (++m_nodes > m_limits.maxNodes) {
                std::free(iterator);
                return fail(tooLargeMessage(m_limits.maxNodes));
            }
            std::optional<PropertyList> value = read(item, depth);
            if (!value) {
                std::free(iterator);
                return std::nullopt;
            }
            entries.insert_or_assign(name, std::move(*value));
        }
        std::free(iterator);
        // XML has no UID element; keyed archives written as XML carry {"CF$UID": n} instead. A
        // number no reference can hold leaves it an ordinary dictionary, as its binary form reads.
        if (m_fromXml && entries.size() == 1 && entries.begin()->first == QLatin1String("CF$UID")) {
            const std::optional<qint64> uid = entries.begin()->second.integer();
            if (uid && *uid >= 0 && quint64(*uid) <= maxUid)
                return PropertyList(PropertyList::Uid{static_cast<std::uint64_t>(*uid)});
        }
        return PropertyList(std::move(entries));
    }

    PropertyList::Limits m_limits;
    bool m_fromXml;
    qint64 m_nodes = 0;
    QString m_error;
};

plist_t newNode(const PropertyList& value)
{
    switch (value.type()) {
    case PropertyList::Type::Boolean:
        return plist_new_bool(*value.boolean() ? 1 : 0);
    case PropertyList::Type::Integer:
        return plist_new_uint(static_cast<uint64_t>(*value.integer()));
    case PropertyList::Type::Real:
        return plist_new_real(*value.real());
    case PropertyList::Type::String:
        return plist_new_string(value.string()->toUtf8().constData());
    case PropertyList::Type::Data:
        return plist_new_data(value.data()->constData(), uint64_t(value.data()->size()));
    case PropertyList::Type::Date:
        return newDateNode(value.date()->secondsSince1970() - referenceDateSince1970);
    case PropertyList::Type::Uid:
        return plist_new_uid(value.uid()->value);
    case PropertyList::Type::Array: {
        plist_t array = plist_new_array();
        for (const PropertyList& item : *value.array())
            plist_array_append_item(array, newNode(item));
        return array;
    }
    case PropertyList::Type::Dictionary: {
        plist_t dictionary = plist_new_dict();
        for (const auto& [key, item] : *value.dictionary())
            plist_dict_set_item(dictionary, key.toUtf8().constData(), newNode(item));
        return dictionary;
    }
    }
    TESSARY_FATAL(QStringLiteral("Unknown property-list type"));
}

bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

std::optional<bool> PropertyList::boolean() const
{
    const bool* value = std::get_if<bool>(&m_value);
    return value ? std::optional<bool>(*value) : std::nullopt;
}

std::optional<qint64> PropertyList::integer() const
{
    const qint64* value = std::get_if<qint64>(&m_value);
    return value ? std::optional<qint64>(*value) : std::nullopt;
}

std::optional<double> PropertyList::real() const
{
    const double* value = std::get_if<double>(&m_value);
    return value ? std::optional<double>(*value) : std::nullopt;
}

const QString* PropertyList::string() const { return std::get_if<QString>(&m_value); }

const QByteArray* PropertyList::data() const { return std::get_if<QByteArray>(&m_value); }

std::optional<Date> PropertyList::date() const
{
    const Date* value = std::get_if<Date>(&m_value);
    return value ? std::optional<Date>(*value) : std::nullopt;
}

std::optional<PropertyList::Uid> PropertyList::uid() const
{
    const Uid* value = std::get_if<Uid>(&m_value);
    return value ? std::optional<Uid>(*value) : std::nullopt;
}

const PropertyList::Array* PropertyList::array() const
{
    const auto* value = std::get_if<std::shared_ptr<const Array>>(&m_value);
    return value ? value->get() : nullptr;
}

const PropertyList::Dictionary* PropertyList::dictionary() const
{
    const auto* value = std::get_if<std::shared_ptr<const Dictionary>>(&m_value);
    return value ? value->get() : nullptr;
}

const PropertyList* PropertyList::valueForKey(const QString& key) const
{
    const Dictionary* entries = dictionary();
    if (!entries)
        return nullptr;
    const auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
}

std::optional<PropertyList> PropertyList::read(const QByteArray& bytes, QString* error)
{
    return read(bytes, defaultLimits, error);
}

std::optional<PropertyList> PropertyList::read(const QByteArray& bytes, const Limits& limits, QString* error)
{
    const auto refuse = [error](const QString& message) -> std::optional<PropertyList> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return refuse(QStringLiteral("The property list is larger than 4 GB."));
    const bool binary = bytes.startsWith("bplist00");
    const QString refusal = binary ? BinaryScan(bytes, limits).check() : checkXml(bytes, limits);
    if (!refusal.isEmpty())
        return refuse(refusal);

    plist_t parsed = nullptr;
    if (binary) {
        plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &parsed);
    } else {
        const CNumericLocale cLocale;
        plist_from_xml(bytes.constData(), uint32_t(bytes.size()), &parsed);
    }
    const Node root(parsed);
    if (!root)
        return refuse(damagedMessage());
    TreeReader reader(limits, !binary);
    std::optional<PropertyList> value = reader.read(root.get(), 0);
    if (!value)
        return refuse(reader.error());
    return value;
}

QByteArray PropertyList::toBinary() const
{
    const Node root(newNode(*this));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    QByteArray result(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    return result;
}

QByteArray PropertyList::toXml() const { return PropertyListXmlWriter::write(*this); }

bool operator==(const PropertyList& a, const PropertyList& b)
{
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case PropertyList::Type::Boolean:
        return *a.boolean() == *b.boolean();
    case PropertyList::Type::Integer:
        return *a.integer() == *b.integer();
    case PropertyList::Type::Real:
        return sameNumber(*a.real(), *b.real());
    case PropertyList::Type::String:
        return *a.string() == *b.string();
    case PropertyList::Type::Data:
        return *a.data() == *b.data();
    case PropertyList::Type::Date:
        return sameNumber(a.date()->secondsSince1970(), b.date()->secondsSince1970());
    case PropertyList::Type::Uid:
        return *a.uid() == *b.uid();
    case PropertyList::Type::Array:
        return a.array() == b.array() || *a.array() == *b.array();
    case PropertyList::Type::Dictionary:
        return a.dictionary() == b.dictionary() || *a.dictionary() == *b.dictionary();
    }
    return false;
}

} // namespace tessary
