#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <map>

namespace tessary::import::testing {

// Writes stream archives by the published layout: a header, then typed values; type encodings
// and class names are kept once and then referred to, classes are written with their chain the
// first time and referred to afterwards. Objects and classes share one numbering.
class StreamArchiveWriter {
public:
    StreamArchiveWriter() { m_bytes = QByteArray("\x04\x0bstreamtyped\x81\xe8\x03", 16); }

    StreamArchiveWriter& beginArray(int count, const char* className = "NSMutableArray")
    {
        beginObject(className, {"NSArray"});
        typeGroup("i");
        integer(count);
        return *this;
    }
    StreamArchiveWriter& string(const QString& text)
    {
        beginObject("NSString", {});
        typeGroup("+");
        const QByteArray utf8 = text.toUtf8();
        integer(utf8.size());
        m_bytes += utf8;
        return end();
    }
    StreamArchiveWriter& token(int32_t type, int32_t option)
    {
        beginObject("CVInvoiceNumberFormatObject", {});
        typeGroup("i");
        integer(type);
        typeGroup("i");
        integer(option);
        return end();
    }
    StreamArchiveWriter& number(int value)
    {
        beginObject("NSNumber", {"NSValue"});
        typeGroup("*");
        m_bytes += '\x84';
        sharedString("i");
        ++m_numbered;
        typeGroup("i");
        integer(value);
        return end();
    }
    // A font as its archive may hold it: the name as a string object, the size as a float, then
    // a flag.
    StreamArchiveWriter& font(const QString& name, float size)
    {
        beginObject("NSFont", {});
        element();
        string(name);
        typeGroup("f");
        real(size);
        typeGroup("c");
        m_bytes += '\0';
        return end();
    }
    void real(float value)
    {
        m_bytes += '\x83';
        appendLittleEndian(value);
    }
    // An object of a class no reader allows, with one integer.
    StreamArchiveWriter& foreign(const char* className)
    {
        beginObject(className, {});
        typeGroup("i");
        integer(1);
        return end();
    }
    StreamArchiveWriter& end()
    {
        m_bytes += '\x86';
        return *this;
    }
    // Each element of an array (and the root) is written with the object type.
    StreamArchiveWriter& element()
    {
        typeGroup("@");
        return *this;
    }
    StreamArchiveWriter& raw(const QByteArray& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    StreamArchiveWriter& reference(int objectNumber)
    {
        integer(objectNumber - 110);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }

    void integer(int64_t value)
    {
        if (value >= -110 && value <= 127) {
            m_bytes += static_cast<char>(static_cast<int8_t>(value));
        } else if (value >= INT16_MIN && value <= INT16_MAX) {
            m_bytes += '\x81';
            appendLittleEndian(static_cast<int16_t>(value));
        } else {
            m_bytes += '\x82';
            appendLittleEndian(static_cast<int32_t>(value));
        }
    }

private:
    template <class T> void appendLittleEndian(T value)
    {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_bytes.append(bytes, sizeof(T));
    }
    void sharedString(const QByteArray& text)
    {
        if (const auto found = m_strings.find(text); found != m_strings.end()) {
            integer(found->second - 110);
            return;
        }
        m_bytes += '\x84';
        integer(text.size());
        m_bytes += text;
        m_strings.emplace(text, static_cast<int>(m_strings.size()));
    }
    void typeGroup(const char* encoding) { sharedString(encoding); }
    void writeClass(const QByteArray& name, std::initializer_list<const char*> superclasses)
    {
        std::vector<QByteArray> chain{name};
        for (const char* superclass : superclasses)
            chain.emplace_back(superclass);
        chain.emplace_back("NSObject");
        for (const QByteArray& link : chain) {
            if (const auto found = m_classes.find(link); found != m_classes.end()) {
                integer(found->second - 110);
                return;
            }
            m_bytes += '\x84';
            m_classes.emplace(link, m_numbered++);
            sharedString(link);
            integer(0);
        }
        m_bytes += '\x85';
    }
    void beginObject(const QByteArray& className, std::initializer_list<const char*> superclasses)
    {
        m_bytes += '\x84';
        ++m_numbered;
        writeClass(className, superclasses);
    }

    QByteArray m_bytes;
    std::map<QByteArray, int> m_strings;
    std::map<QByteArray, int> m_classes;
    int m_numbered = 0;
};

} // namespace tessary::import::testing
