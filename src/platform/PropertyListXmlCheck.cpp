#include "platform/PropertyListXmlCheck.h"
#include "platform/PropertyListMessages.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tessary::plist {

namespace {

// libplist 2.2 reads malformed XML values leniently ("12abc" as 12, "!!!!" as no data, an
// impossible date as a real one): the text of each value element is checked here first.
class XmlValueCheck {
public:
    static bool valid(std::string_view element, std::string_view text)
    {
        text = trimmed(text);
        if (element == "integer")
            return integer(text);
        if (element == "real")
            return real(text);
        if (element == "date")
            return date(text);
        if (element == "data")
            return data(text);
        return true;
    }

private:
    static std::string_view trimmed(std::string_view text)
    {
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (!text.empty() && space(text.front()))
            text.remove_prefix(1);
        while (!text.empty() && space(text.back()))
            text.remove_suffix(1);
        return text;
    }
    static bool digits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), isDigit); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Decimal, from the smallest signed to the largest unsigned 64-bit value (libplist's one type).
    static bool integer(std::string_view text)
    {
        const bool negative = !text.empty() && text.front() == '-';
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            text.remove_prefix(1);
        if (!digits(text))
            return false;
        while (text.size() > 1 && text.front() == '0')
            text.remove_prefix(1);
        const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
        return text.size() < limit.size() || (text.size() == limit.size() && text <= limit);
    }

    static bool real(std::string_view text)
    {
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            text.remove_prefix(1);
        std::string lower(text);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(uchar(c))); });
        if (lower == "nan" || lower == "inf" || lower == "infinity")
            return true;
        size_t i = 0;
        const auto run = [&] {
            const size_t start = i;
            while (i < text.size() && isDigit(text[i]))
                ++i;
            return i - start;
        };
        size_t mantissa = run();
        if (i < text.size() && text[i] == '.') {
            ++i;
            mantissa += run();
        }
        if (mantissa == 0)
            return false;
        if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            ++i;
            if (i < text.size() && (text[i] == '-' || text[i] == '+'))
                ++i;
            if (run() == 0)
                return false;
        }
        return i == text.size();
    }

    // "YYYY-MM-DDTHH:MM:SSZ", a fraction of the second allowed, every field in its range.
    static bool date(std::string_view text)
    {
        if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':'
            || text[16] != ':' || text.back() != 'Z')
            return false;
        const auto number = [&](size_t at, size_t length, int& value) {
            const std::string_view part = text.substr(at, length);
            if (!digits(part))
                return false;
            value = 0;
            for (char c : part)
                value = value * 10 + (c - '0');
            return true;
        };
        int year, month, day, hour, minute, second;
        if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day) || !number(11, 2, hour)
            || !number(14, 2, minute) || !number(17, 2, second))
            return false;
        const std::string_view fraction = text.substr(19, text.size() - 20);
        if (!fraction.empty() && (fraction.front() != '.' || !digits(fraction.substr(1))))
            return false;
        static constexpr int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        if (month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] || hour > 23 || minute > 59 || second > 59)
            return false;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return !(month == 2 && day == 29 && !leap);
    }

    // Base64 in whole groups of four, white space anywhere, padding only at the end.
    static bool data(std::string_view text)
    {
        size_t count = 0;
        size_t padding = 0;
        for (char c : text) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '+' || c == '/';
            if (c == '=')
                ++padding;
            else if (!letter || padding > 0)
                return false;
            ++count;
        }
        return count % 4 == 0 && padding <= 2;
    }
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view withoutLeadingSpace(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// Attributes as XML spells them, each after white space: name="value" or name='value'.
bool wellFormedAttributes(std::string_view text)
{
    for (;;) {
        const std::string_view rest = withoutLeadingSpace(text);
        if (rest.empty())
            return true;
        if (rest.size() == text.size())
            return false; // no space before the attribute
        const auto nameEnd = std::find_if(rest.begin(), rest.end(), [](char c) {
            return !(std::isalnum(uchar(c)) || c == '_' || c == ':' || c == '-' || c == '.');
        });
        if (nameEnd == rest.begin() || std::isdigit(uchar(rest.front())))
            return false;
        std::string_view value = withoutLeadingSpace(rest.substr(size_t(nameEnd - rest.begin())));
        if (value.empty() || value.front() != '=')
            return false;
        value = withoutLeadingSpace(value.substr(1));
        if (value.empty() || (value.front() != '"' && value.front() != '\''))
            return false;
        const size_t close = value.find(value.front(), 1);
        if (close == std::string_view::npos || value.substr(1, close - 1).find('<') != std::string_view::npos)
            return false;
        text = value.substr(close + 1);
    }
}

// What lies between a tag's angle brackets: libplist skips whatever follows an element's name, so
// only the root element may carry attributes and everything else is refused.
bool wellFormedTag(std::string_view inside, std::string_view name)
{
    const bool closing = inside.starts_with('/');
    std::string_view rest = inside.substr(closing ? name.size() + 1 : name.size());
    if (!closing && rest.ends_with('/'))
        rest.remove_suffix(1);
    if (!closing && name == "plist")
        return wellFormedAttributes(rest);
    return withoutLeadingSpace(rest).empty();
}

// Numeric character references name a character: libplist writes a surrogate's half as bytes
// that are no UTF-8. The rest it refuses itself, named references included.
bool validReferences(std::string_view text)
{
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        std::string_view digits = text.substr(at + 2);
        const bool hex = digits.starts_with('x');
        if (hex)
            digits.remove_prefix(1);
        const size_t end = digits.find(';');
        if (end == 0 || end == std::string_view::npos || end > 8)
            return false;
        char32_t code = 0;
        for (char c : digits.substr(0, end)) {
            const int digit = std::isdigit(uchar(c)) ? c - '0'
                : hex && std::isxdigit(uchar(c))     ? std::tolower(uchar(c)) - 'a' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            code = code * (hex ? 16 : 10) + char32_t(digit);
        }
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

} // namespace

// Bounds an XML property list's element nesting and count before libplist parses it: libplist
// recurses per level and overflows the stack on deep input. Text libplist skips (comments,
// processing instructions, CDATA) is skipped alike, so the estimate is never below its own.

QString checkXml(const QByteArray& bytes, const PropertyList::Limits& limits)
{
    // XML is UTF-8 unless it says otherwise, and libplist reads no other encoding: bytes that
    // are no UTF-8 would reach strings and keys as they are.
    if (!bytes.isValidUtf8())
        return QStringLiteral("The property list is not UTF-8 text.");
    const char* position = bytes.constData();
    const char* const end = position + bytes.size();
    const auto skipPast = [&](const char* from, const char* terminator) -> const char* {
        const size_t size = std::strlen(terminator);
        for (const char* p = from; end - p >= qsizetype(size); ++p) {
            p = static_cast<const char*>(std::memchr(p, terminator[0], size_t(end - p)));
            if (!p || end - p < qsizetype(size))
                return nullptr;
            if (std::memcmp(p, terminator, size) == 0)
                return p + size;
        }
        return nullptr;
    };
    const auto startsWith = [&](const char* p, const char* prefix) {
        const size_t size = std::strlen(prefix);
        return end - p >= qsizetype(size) && std::memcmp(p, prefix, size) == 0;
    };
    // Elements around the deepest container: "plist" and a leaf such as "string".
    const int maxElementDepth = limits.maxDepth + 2;
    int depth = 0;
    qint64 nodes = 0;
    // Open elements; a dictionary's entry says whether a key or its value comes next.
    enum class Open : char { Other, DictionaryKey, DictionaryValue };
    std::vector<Open> open;
    while (position < end) {
        const char* tag = static_cast<const char*>(std::memchr(position, '<', size_t(end - position)));
        if (!tag)
            break;
        if (!validReferences(std::string_view(position, size_t(tag - position))))
            return damagedMessage();
        const char* next = nullptr;
        if (startsWith(tag, "<!--"))
            next = skipPast(tag + 4, "-->");
        else if (startsWith(tag, "<![CDATA["))
            next = skipPast(tag + 9, "]]>");
        else if (startsWith(tag, "<?"))
            next = skipPast(tag + 2, "?>");
        else
            next = skipPast(tag + 1, ">");
        if (!next)
            return damagedMessage();
        const bool markup = startsWith(tag, "<!") || startsWith(tag, "<?");
        const char* nameStart = tag + (startsWith(tag, "</") ? 2 : 1);
        const char* nameEnd = nameStart;
        while (nameEnd < next && !std::strchr(" \t\r\n/>", *nameEnd))
            ++nameEnd;
        const std::string_view name(nameStart, size_t(nameEnd - nameStart));
        if (!markup && !wellFormedTag(std::string_view(tag + 1, size_t(next - tag - 2)), name))
            return damagedMessage();
        if (startsWith(tag, "</")) {
            if (--depth < 0 || open.empty())
                return damagedMessage();
            // A key whose value never came.
            if (open.back() == Open::DictionaryValue)
                return damagedMessage();
            open.pop_back();
        } else if (!markup) {
            const bool selfClosing = next - tag >= 3 && next[-2] == '/';
            if (!startsWith(tag, "<plist") && ++nodes > limits.maxNodes)
                return tooLargeMessage(limits.maxNodes);
            if (!selfClosing && ++depth > maxElementDepth)
                return tooDeepMessage(limits.maxDepth);
            if (!open.empty() && open.back() != Open::Other) {
                const bool isKey = name == "key";
                if (isKey != (open.back() == Open::DictionaryKey))
                    return damagedMessage();
                open.back() = isKey ? Open::DictionaryValue : Open::DictionaryKey;
            }
            if (!selfClosing) {
                open.push_back(name == "dict" ? Open::DictionaryKey : Open::Other);
                const char* textEnd = static_cast<const char*>(std::memchr(next, '<', size_t(end - next)));
                if (!XmlValueCheck::valid(name, std::string_view(next, size_t((textEnd ? textEnd : end) - next))))
                    return damagedMessage();
            } else if (name == "integer" || name == "real" || name == "date") {
                return damagedMessage(); // a number or date with no text
            }
        }
        position = next;
    }
    if (position < end && !validReferences(std::string_view(position, size_t(end - position))))
        return damagedMessage();
    return {};
}

} // namespace tessary::plist
