#include "import/KeyedArchive.h"
#include "platform/ColorString.h"
#include "platform/PropertyList.h"
#include <QStringList>
#include <charconv>
#include <iterator>
#include <optional>

namespace tessary::import {

namespace {

constexpr double referenceDateSince1970 = 978307200.0;

// Thrown to refuse the whole archive.
struct Refused {};

bool isImageBlob(const QByteArray& bytes)
{
    return bytes.startsWith("II*\0") || bytes.startsWith(QByteArray("MM\0*", 4)) || bytes.startsWith("\x89PNG\r\n\x1a\n")
           || bytes.startsWith("%PDF");
}

std::optional<double> number(const PropertyList* value)
{
    if (!value)
        return std::nullopt;
    if (const std::optional<double> real = value->real())
        return real;
    if (const std::optional<qint64> whole = value->integer())
        return static_cast<double>(*whole);
    return std::nullopt;
}

// "r g b a" as the archives keep it, NUL-terminated or not; alpha 1 when missing.
std::optional<ArchivedColor> colorFromComponents(const PropertyList* data, int count)
{
    if (!data || !data->data())
        return std::nullopt;
    QByteArray text = *data->data();
    if (const qsizetype end = text.indexOf('\0'); end >= 0)
        text.truncate(end);
    const QStringList parts = QString::fromLatin1(text).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != count && parts.size() != count + 1)
        return std::nullopt;
    std::vector<double> values;
    for (const QString& part : parts) {
        bool ok = false;
        const double value = part.toDouble(&ok);
        if (!ok || !(value >= 0.0 && value <= 1.0))
            return std::nullopt;
        values.push_back(value);
    }
    const double alpha = parts.size() > count ? values.back() : 1.0;
    const ColorString color = count == 3 ? ColorString(values[0], values[1], values[2], alpha)
                                         : ColorString(values[0], values[0], values[0], alpha);
    return ArchivedColor{color.toString()};
}

class Decoder {
public:
    explicit Decoder(const PropertyList::Array& objects)
        : m_objects(objects), m_visiting(objects.size(), false), m_classKinds(objects.size(), ClassKind::unknown)
    {
    }

    ArchivedValue decode(const PropertyList& reference, int depth)
    {
        const std::optional<PropertyList::Uid> uid = reference.uid();
        if (!uid)
            throw Refused();
        return decodeObject(*uid, depth);
    }

private:
    class Visit {
    public:
        Visit(Decoder& decoder, size_t index, int depth) : m_decoder(decoder), m_index(index)
        {
            if (depth > ArchiveLimits::maxDepth || ++decoder.m_count > ArchiveLimits::maxObjects
                || decoder.m_visiting[index])
                throw Refused();
            decoder.m_visiting[index] = true;
        }
        ~Visit() { m_decoder.m_visiting[m_index] = false; }
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        Decoder& m_decoder;
        size_t m_index;
    };

    const PropertyList& object(PropertyList::Uid uid) const
    {
        if (uid.value >= m_objects.size())
            throw Refused();
        return m_objects[uid.value];
    }

    ArchivedValue decodeObject(PropertyList::Uid uid, int depth)
    {
        const PropertyList& value = object(uid);
        Visit visit(*this, uid.value, depth);
        switch (value.type()) {
        case PropertyList::Type::String:
            if (uid.value == 0 && *value.string() == QStringLiteral("$null"))
                return {};
            return *value.string();
        case PropertyList::Type::Integer:
            return static_cast<int64_t>(*value.integer());
        case PropertyList::Type::Real:
            return *value.real();
        case PropertyList::Type::Boolean:
            return *value.boolean();
        case PropertyList::Type::Data:
            return *value.data();
        case PropertyList::Type::Dictionary:
            return decodeInstance(value, depth);
        default:
            return {};
        }
    }

    enum class ClassKind : char { unknown, other, string, array, dictionary, data, date, decimal, color, image };

    static ClassKind kindOfName(const PropertyList* name)
    {
        const QString* text = name ? name->string() : nullptr;
        if (!text)
            return ClassKind::other;
        static const std::pair<QLatin1String, ClassKind> known[] = {
            {QLatin1String("NSString"), ClassKind::string},
            {QLatin1String("NSMutableString"), ClassKind::string},
            {QLatin1String("NSArray"), ClassKind::array},
            {QLatin1String("NSMutableArray"), ClassKind::array},
            {QLatin1String("NSDictionary"), ClassKind::dictionary},
            {QLatin1String("NSMutableDictionary"), ClassKind::dictionary},
            {QLatin1String("NSData"), ClassKind::data},
            {QLatin1String("NSMutableData"), ClassKind::data},
            {QLatin1String("NSDate"), ClassKind::date},
            {QLatin1String("NSDecimalNumber"), ClassKind::decimal},
            {QLatin1String("NSDecimalNumberPlaceholder"), ClassKind::decimal},
            {QLatin1String("NSColor"), ClassKind::color},
            {QLatin1String("NSImage"), ClassKind::image},
        };
        for (const auto& [className, kind] : known)
            if (*text == className)
                return kind;
        return ClassKind::other;
    }

    // Many instances share one class object: its name is matched once, while every use still
    // counts towards the limits and the cycle check.
    ClassKind classKind(const PropertyList& instance, int depth)
    {
        const PropertyList* reference = instance.valueForKey(classKey());
        const std::optional<PropertyList::Uid> uid = reference ? reference->uid() : std::nullopt;
        if (!uid)
            return ClassKind::other;
        const PropertyList& description = object(*uid);
        Visit visit(*this, uid->value, depth);
        ClassKind& kind = m_classKinds[uid->value];
        if (kind == ClassKind::unknown)
            kind = kindOfName(description.valueForKey(QStringLiteral("$classname")));
        return kind;
    }

    static const QString& classKey()
    {
        static const QString key = QStringLiteral("$class");
        return key;
    }

    ArchivedValue member(const PropertyList& instance, const QString& key, int depth)
    {
        const PropertyList* reference = instance.valueForKey(key);
        if (!reference)
            return {};
        if (reference->uid())
            return decode(*reference, depth + 1);
        return {};
    }

    ArchivedValue decodeInstance(const PropertyList& instance, int depth)
    {
        switch (classKind(instance, depth + 1)) {
        case ClassKind::string: {
            const PropertyList* text = instance.valueForKey(QStringLiteral("NS.string"));
            if (text && text->string())
                return *text->string();
            const PropertyList* bytes = instance.valueForKey(QStringLiteral("NS.bytes"));
            if (bytes && bytes->data())
                return QString::fromUtf8(*bytes->data());
            return {};
        }
        case ClassKind::array:
            return decodeArray(instance, depth);
        case ClassKind::dictionary:
            return decodeDictionary(instance, depth);
        case ClassKind::data: {
            const PropertyList* bytes = instance.valueForKey(QStringLiteral("NS.data"));
            if (bytes && bytes->data())
                return *bytes->data();
            ArchivedValue referenced = member(instance, QStringLiteral("NS.data"), depth);
            return referenced.get<QByteArray>() ? referenced : ArchivedValue();
        }
        case ClassKind::date: {
            const std::optional<double> seconds = number(instance.valueForKey(QStringLiteral("NS.time")));
            return seconds ? ArchivedValue(Date(*seconds + referenceDateSince1970)) : ArchivedValue();
        }
        case ClassKind::decimal:
            return decodeDecimal(instance);
        case ClassKind::color:
            return decodeColor(instance, depth);
        case ClassKind::image: {
            const std::optional<QByteArray> blob = firstImageBlob(instance, depth);
            return blob ? ArchivedValue(ArchivedImage{*blob}) : ArchivedValue();
        }
        case ClassKind::unknown:
        case ClassKind::other:
            break;
        }
        return {};
    }

    const PropertyList::Array* references(const PropertyList& instance, const QString& key)
    {
        const PropertyList* list = instance.valueForKey(key);
        return list ? list->array() : nullptr;
    }

    ArchivedValue decodeArray(const PropertyList& instance, int depth)
    {
        const PropertyList::Array* items = references(instance, QStringLiteral("NS.objects"));
        if (!items)
            return {};
        ArchivedArray result;
        result.reserve(items->size());
        for (const PropertyList& item : *items)
            result.push_back(decode(item, depth + 1));
        return result;
    }

    ArchivedValue decodeDictionary(const PropertyList& instance, int depth)
    {
        const PropertyList::Array* keys = references(instance, QStringLiteral("NS.keys"));
        const PropertyList::Array* values = references(instance, QStringLiteral("NS.objects"));
        if (!keys || !values || keys->size() != values->size())
            return {};
        ArchivedDictionary result;
        for (size_t index = 0; index < keys->size(); ++index) {
            const ArchivedValue key = decode((*keys)[index], depth + 1);
            ArchivedValue value = decode((*values)[index], depth + 1);
            if (const QString* text = key.get<QString>())
                result.insert_or_assign(*text, std::move(value));
        }
        return result;
    }

    static ArchivedValue decodeDecimal(const PropertyList& instance)
    {
        const PropertyList* mantissa = instance.valueForKey(QStringLiteral("NS.mantissa"));
        const PropertyList* exponent = instance.valueForKey(QStringLiteral("NS.exponent"));
        const PropertyList* negative = instance.valueForKey(QStringLiteral("NS.negative"));
        if (!mantissa || !mantissa->data() || !exponent || !exponent->integer())
            return {};
        // The mantissa is up to 128 bits, least significant byte first.
        const QByteArray& bytes = *mantissa->data();
        if (bytes.size() > 16)
            return {};
        unsigned __int128 magnitude = 0;
        for (qsizetype index = bytes.size() - 1; index >= 0; --index)
            magnitude = (magnitude << 8) | static_cast<unsigned char>(bytes[index]);
        // 128 bits are at most 39 digits; sign, "e" and a 64-bit exponent fit beside them.
        char text[64];
        char* digits = std::end(text) - 22;
        char* cursor = digits;
        do {
            *--cursor = static_cast<char>('0' + static_cast<int>(magnitude % 10));
            magnitude /= 10;
        } while (magnitude != 0);
        if (negative && negative->boolean().value_or(false))
            *--cursor = '-';
        *digits = 'e';
        const auto written = std::to_chars(digits + 1, std::end(text), *exponent->integer());
        const std::string_view textView(cursor, static_cast<size_t>(written.ptr - cursor));
        const std::optional<Decimal> value = Decimal::parse(textView);
        return value ? ArchivedValue(*value) : ArchivedValue();
    }

    ArchivedValue decodeColor(const PropertyList& instance, int depth)
    {
        const PropertyList* space = instance.valueForKey(QStringLiteral("NSColorSpace"));
        const std::optional<qint64> kind = space ? space->integer() : std::nullopt;
        std::optional<ArchivedColor> color;
        if (kind == 1 || kind == 2)
            color = colorFromComponents(instance.valueForKey(QStringLiteral("NSRGB")), 3);
        else if (kind == 3 || kind == 4)
            color = colorFromComponents(instance.valueForKey(QStringLiteral("NSWhite")), 1);
        else if (kind == 6) // a catalog colour carries its resolved colour beside the name
            return member(instance, QStringLiteral("NSColor"), depth);
        return color ? ArchivedValue(*color) : ArchivedValue();
    }

    // The first TIFF, PNG or PDF blob among the objects the image holds, in key order.
    std::optional<QByteArray> firstImageBlob(const PropertyList& value, int depth)
    {
        if (depth > ArchiveLimits::maxDepth || ++m_count > ArchiveLimits::maxObjects)
            throw Refused();
        if (const QByteArray* bytes = value.data())
            return isImageBlob(*bytes) ? std::optional<QByteArray>(*bytes) : std::nullopt;
        if (const std::optional<PropertyList::Uid> uid = value.uid()) {
            if (uid->value == 0 || uid->value >= m_objects.size())
                return std::nullopt;
            Visit visit(*this, uid->value, depth);
            return firstImageBlob(m_objects[uid->value], depth + 1);
        }
        if (const PropertyList::Array* items = value.array()) {
            for (const PropertyList& item : *items)
                if (std::optional<QByteArray> found = firstImageBlob(item, depth + 1))
                    return found;
        }
        if (const PropertyList::Dictionary* entries = value.dictionary()) {
            for (const auto& [key, entry] : *entries)
                if (key != QLatin1String("$class"))
                    if (std::optional<QByteArray> found = firstImageBlob(entry, depth + 1))
                        return found;
        }
        return std::nullopt;
    }

    const PropertyList::Array& m_objects;
    std::vector<bool> m_visiting;
    std::vector<ClassKind> m_classKinds;
    int m_count = 0;
};

} // namespace

ArchivedValue KeyedArchive::decodeRoot(const QByteArray& bytes)
{
    if (bytes.size() > ArchiveLimits::maxBytes)
        return {};
    const std::optional<PropertyList> archive =
        PropertyList::read(bytes, PropertyList::Limits{ArchiveLimits::maxDepth, 4 * ArchiveLimits::maxObjects});
    if (!archive)
        return {};
    const PropertyList* archiver = archive->valueForKey(QStringLiteral("$archiver"));
    const PropertyList* objects = archive->valueForKey(QStringLiteral("$objects"));
    const PropertyList* top = archive->valueForKey(QStringLiteral("$top"));
    const PropertyList* root = top ? top->valueForKey(QStringLiteral("root")) : nullptr;
    if (!archiver || !archiver->string() || *archiver->string() != QStringLiteral("NSKeyedArchiver") || !objects
        || !objects->array() || objects->array()->size() > static_cast<size_t>(ArchiveLimits::maxObjects) || !root)
        return {};
    try {
        Decoder decoder(*objects->array());
        return decoder.decode(*root, 0);
    } catch (const Refused&) {
        return {};
    }
}

} // namespace tessary::import
