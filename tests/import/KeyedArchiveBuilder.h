#pragma once
#include "platform/PropertyList.h"
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace tessary::import::testing {

// Assembles keyed archives by the published layout: "$objects" with "$null" first, instances as
// dictionaries whose "$class" names a class description, "$top" naming the root.
class KeyedArchiveBuilder {
public:
    KeyedArchiveBuilder() : m_objects{PropertyList("$null")} {}

    PropertyList::Uid add(PropertyList value)
    {
        m_objects.push_back(std::move(value));
        return {static_cast<uint64_t>(m_objects.size() - 1)};
    }
    // An instance of the class, with its own class description.
    PropertyList::Uid instance(const QString& className, PropertyList::Dictionary members)
    {
        const PropertyList::Uid description = add(PropertyList::Dictionary{
            {"$classname", className}, {"$classes", PropertyList::Array{className, "NSObject"}}});
        members.emplace("$class", description);
        return add(std::move(members));
    }
    PropertyList::Uid array(const PropertyList::Array& items)
    {
        return instance("NSArray", {{"NS.objects", items}});
    }
    PropertyList::Uid dictionary(const std::vector<std::pair<QString, PropertyList::Uid>>& entries)
    {
        PropertyList::Array keys;
        PropertyList::Array values;
        for (const auto& [key, value] : entries) {
            keys.push_back(add(key));
            values.push_back(value);
        }
        return instance("NSDictionary", {{"NS.keys", keys}, {"NS.objects", values}});
    }
    // mantissa × 10^exponent
    PropertyList::Uid decimal(int64_t mantissa, int exponent)
    {
        const uint64_t magnitude = mantissa < 0 ? uint64_t(-mantissa) : uint64_t(mantissa);
        QByteArray bytes(16, '\0');
        for (int index = 0; index < 8; ++index)
            bytes[index] = static_cast<char>((magnitude >> (8 * index)) & 0xff);
        return instance("NSDecimalNumber",
                        {{"NS.mantissa", bytes}, {"NS.exponent", exponent}, {"NS.negative", mantissa < 0}, {"NS.length", 8}});
    }
    PropertyList::Uid date(double secondsSince1970)
    {
        return instance("NSDate", {{"NS.time", secondsSince1970 - 978307200.0}});
    }
    // Reserves a slot to fill later, for archives that refer forward or to themselves.
    PropertyList::Uid reserve() { return add(PropertyList("$null")); }
    void set(PropertyList::Uid slot, PropertyList value) { m_objects[slot.value] = std::move(value); }

    QByteArray archive(PropertyList::Uid root) const
    {
        return PropertyList(PropertyList::Dictionary{{"$archiver", "NSKeyedArchiver"},
                                                     {"$version", 100000},
                                                     {"$top", PropertyList::Dictionary{{"root", root}}},
                                                     {"$objects", m_objects}})
            .toBinary();
    }

private:
    PropertyList::Array m_objects;
};

} // namespace tessary::import::testing
