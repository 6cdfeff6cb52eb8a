#include "import/StreamArchive.h"
#include <cstring>
#include <optional>

namespace tessary::import {

namespace {

// Tags of the stream format: a byte in [-128, -111] is a tag, not a small integer.
constexpr int tagInteger2 = -127;
constexpr int tagInteger4 = -126;
constexpr int tagFloatingPoint = -125;
constexpr int tagNew = -124;
constexpr int tagNil = -123;
constexpr int tagEndOfObject = -122;
constexpr int lastTag = -111;
constexpr int firstReference = -110;

struct Refused {};

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    ArchivedValue root()
    {
        readHeader();
        if (readTypeEncoding() != "@")
            throw Refused();
        return readObject(0);
    }

private:
    struct Entry {
        bool isClass = false;
        bool decoding = false;
        QByteArray className;
        ArchivedValue value;
    };

    int readByte()
    {
        if (m_position >= m_bytes.size())
            throw Refused();
        return static_cast<signed char>(m_bytes[m_position++]);
    }
    QByteArray readBytes(int64_t count)
    {
        if (count < 0 || count > m_bytes.size() - m_position)
            throw Refused();
        const QByteArray bytes = m_bytes.mid(m_position, static_cast<qsizetype>(count));
        m_position += static_cast<qsizetype>(count);
        return bytes;
    }
    template <class T> T readLittleEndian()
    {
        const QByteArray bytes = readBytes(sizeof(T));
        T value;
        std::memcpy(&value, bytes.constData(), sizeof(T));
        return value; // the platforms we build for are little-endian, as the stream is
    }

    int64_t integerFrom(int head)
    {
        if (head == tagInteger2)
            return readLittleEndian<int16_t>();
        if (head == tagInteger4)
            return readLittleEndian<int32_t>();
        if (head <= lastTag)
            throw Refused();
        return head;
    }
    int64_t readInteger() { return integerFrom(readByte()); }
    size_t referenceFrom(int head, size_t tableSize)
    {
        const int64_t number = integerFrom(head) - firstReference;
        if (number < 0 || static_cast<uint64_t>(number) >= tableSize)
            throw Refused();
        return static_cast<size_t>(number);
    }

    void readHeader()
    {
        if (m_bytes.size() > ArchiveLimits::maxBytes || readByte() != 4)
            throw Refused();
        const int64_t length = readInteger();
        if (readBytes(length) != "streamtyped")
            throw Refused();
        readInteger(); // the system version
    }

    // A string kept once and then referred to by number: class names and type encodings.
    std::optional<QByteArray> readSharedString()
    {
        const int head = readByte();
        if (head == tagNil)
            return std::nullopt;
        if (head == tagNew) {
            m_sharedStrings.push_back(readBytes(readInteger()));
            return m_sharedStrings.back();
        }
        return m_sharedStrings[referenceFrom(head, m_sharedStrings.size())];
    }
    QByteArray readTypeEncoding()
    {
        const std::optional<QByteArray> encoding = readSharedString();
        if (!encoding || encoding->isEmpty())
            throw Refused();
        return *encoding;
    }

    size_t addEntry(Entry entry)
    {
        if (m_entries.size() >= static_cast<size_t>(ArchiveLimits::maxObjects))
            throw Refused();
        m_entries.push_back(std::move(entry));
        return m_entries.size() - 1;
    }

    // The class of a new object: its name, then its superclasses up to nil.
    QByteArray readClass(int depth)
    {
        if (depth > ArchiveLimits::maxDepth)
            throw Refused();
        const int head = readByte();
        if (head == tagNil)
            return {};
        if (head != tagNew) {
            const Entry& entry = m_entries[referenceFrom(head, m_entries.size())];
            if (!entry.isClass)
                throw Refused();
            return entry.className;
        }
        const size_t index = addEntry({true, false, {}, {}});
        const std::optional<QByteArray> name = readSharedString();
        if (!name)
            throw Refused();
        m_entries[index].className = *name;
        readInteger(); // the class version
        readClass(depth + 1);
        return *name;
    }

    ArchivedValue readObject(int depth)
    {
        if (depth > ArchiveLimits::maxDepth)
            throw Refused();
        const int head = readByte();
        if (head == tagNil)
            return {};
        if (head != tagNew) {
            const Entry& entry = m_entries[referenceFrom(head, m_entries.size())];
            if (entry.isClass || entry.decoding)
                throw Refused();
            return entry.value;
        }
        const size_t index = addEntry({false, true, {}, {}});
        const QByteArray className = readClass(depth + 1);
        ArchivedValue value = readBody(className, depth);
        if (readByte() != tagEndOfObject)
            throw Refused();
        m_entries[index].decoding = false;
        m_entries[index].value = value;
        return value;
    }

    ArchivedValue readBody(const QByteArray& className, int depth)
    {
        if (className == "NSString" || className == "NSMutableString") {
            expectEncoding("+");
            return QString::fromUtf8(readBytes(readInteger()));
        }
        if (className == "NSArray" || className == "NSMutableArray") {
            expectEncoding("i");
            const int64_t count = readInteger();
            if (count < 0 || count > m_bytes.size() - m_position)
                throw Refused();
            ArchivedArray items;
            items.reserve(static_cast<size_t>(count));
            for (int64_t item = 0; item < count; ++item) {
                expectEncoding("@");
                items.push_back(readObject(depth + 1));
            }
            return items;
        }
        if (className == StreamArchive::tokenClassName)
            return readToken();
        if (className == "NSNumber") {
            expectEncoding("*");
            const QByteArray type = readCString();
            expectEncoding(type);
            return readScalar(type);
        }
        if (className == "NSFont")
            return readFont(depth);
        if (className == "NSDate") {
            expectEncoding("d");
            return Date(readReal(8) + 978307200.0);
        }
        throw Refused();
    }

    // The font's own layout is not published: its values are read by their type encodings up to
    // the end of the object, and the first string and real number kept.
    ArchivedValue readFont(int depth)
    {
        std::optional<QString> name;
        std::optional<double> size;
        while (peekByte() != tagEndOfObject) {
            for (char type : readTypeEncoding()) {
                switch (type) {
                case '@':
                    if (const ArchivedValue value = readObject(depth + 1); const QString* text = value.get<QString>())
                        name = name.value_or(*text);
                    break;
                case '%':
                    if (const std::optional<QByteArray> text = readSharedString())
                        name = name.value_or(QString::fromUtf8(*text));
                    break;
                case '*':
                    name = name.value_or(QString::fromUtf8(readCString()));
                    break;
                case 'f':
                case 'd':
                    size = size.value_or(readReal(type == 'f' ? 4 : 8));
                    break;
                default:
                    readScalar(QByteArray(1, type));
                }
            }
        }
        if (!name || !size)
            throw Refused();
        return ArchivedFont{*name, *size};
    }

    int peekByte() const
    {
        if (m_position >= m_bytes.size())
            throw Refused();
        return static_cast<signed char>(m_bytes[m_position]);
    }

    // Two 32-bit integers, in one group or in two.
    ArchivedValue readToken()
    {
        std::vector<int64_t> values;
        while (values.size() < 2) {
            const QByteArray encoding = readTypeEncoding();
            for (char type : encoding) {
                if (type != 'i' || values.size() == 2)
                    throw Refused();
                values.push_back(readInteger());
            }
        }
        return PreviousNumberToken{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1])};
    }

    QByteArray readCString()
    {
        const int head = readByte();
        if (head != tagNew)
            throw Refused();
        const std::optional<QByteArray> text = readSharedString();
        if (!text)
            throw Refused();
        // C strings are numbered among the objects, so later references count them too.
        addEntry({false, false, *text, {}});
        return *text;
    }

    double readReal(int size)
    {
        const int head = readByte();
        if (head != tagFloatingPoint)
            return static_cast<double>(integerFrom(head));
        return size == 4 ? static_cast<double>(readLittleEndian<float>()) : readLittleEndian<double>();
    }

    ArchivedValue readScalar(const QByteArray& type)
    {
        if (type.size() != 1)
            throw Refused();
        switch (type[0]) {
        case 'c':
        case 'C':
            return static_cast<int64_t>(readByte());
        case 's':
        case 'S':
        case 'i':
        case 'I':
        case 'l':
        case 'L':
        case 'q':
        case 'Q':
            return readInteger();
        case 'f':
            return readReal(4);
        case 'd':
            return readReal(8);
        default:
            throw Refused();
        }
    }

    void expectEncoding(const QByteArray& expected)
    {
        if (readTypeEncoding() != expected)
            throw Refused();
    }

    const QByteArray& m_bytes;
    qsizetype m_position = 0;
    std::vector<QByteArray> m_sharedStrings;
    std::vector<Entry> m_entries;
};

} // namespace

ArchivedValue StreamArchive::decodeRoot(const QByteArray& bytes)
{
    try {
        Reader reader(bytes);
        return reader.root();
    } catch (const Refused&) {
        return {};
    }
}

} // namespace tessary::import
