#include "import/PreviousRecord.h"
#include "import/ModelDescription.h"
#include "import/PreviousStore.h"
#include <cmath>

namespace tessary::import {

namespace {

// Reference dates of the previous version's store count from 2001-01-01 00:00 UTC.
constexpr double referenceDateSince1970 = 978307200.0;

} // namespace

PreviousRecord::PreviousRecord(const PreviousStore& store, const EntityDescription& entity, int64_t primaryKey,
                               std::vector<StoredValue> values, QString entityName)
    : m_store(store), m_entity(entity), m_primaryKey(primaryKey),
      m_entityName(entityName.isEmpty() ? entity.name : std::move(entityName)), m_values(std::move(values))
{
}

const QString& PreviousRecord::entityName() const { return m_entityName; }

const StoredValue* PreviousRecord::stored(const QString& name, int kind) const
{
    for (size_t index = 0; index < m_entity.attributes.size(); ++index) {
        if (m_entity.attributes[index].name != name)
            continue;
        if (static_cast<int>(m_entity.attributes[index].kind) != kind || index >= m_values.size())
            return nullptr;
        return &m_values[index];
    }
    return nullptr;
}

std::optional<QString> PreviousRecord::text(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Text));
    if (const QString* text = value ? std::get_if<QString>(value) : nullptr)
        return *text;
    return std::nullopt;
}

std::optional<int64_t> PreviousRecord::integer(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Integer));
    if (const int64_t* number = value ? std::get_if<int64_t>(value) : nullptr)
        return *number;
    return std::nullopt;
}

std::optional<double> PreviousRecord::real(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Real));
    if (!value)
        return std::nullopt;
    if (const double* number = std::get_if<double>(value))
        return *number;
    if (const int64_t* whole = std::get_if<int64_t>(value))
        return static_cast<double>(*whole);
    return std::nullopt;
}

std::optional<bool> PreviousRecord::boolean(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Boolean));
    if (const int64_t* number = value ? std::get_if<int64_t>(value) : nullptr)
        return *number != 0;
    return std::nullopt;
}

std::optional<Date> PreviousRecord::date(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Date));
    if (!value)
        return std::nullopt;
    if (const double* seconds = std::get_if<double>(value))
        return Date(*seconds + referenceDateSince1970);
    if (const int64_t* whole = std::get_if<int64_t>(value))
        return Date(static_cast<double>(*whole) + referenceDateSince1970);
    return std::nullopt;
}

std::optional<Decimal> PreviousRecord::decimal(const QString& name) const
{
    // A decimal column has numeric affinity: SQLite keeps "150" as an integer and "0.5" as a real.
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Decimal));
    if (!value)
        return std::nullopt;
    if (const QString* text = std::get_if<QString>(value))
        return Decimal::parse(*text);
    if (const int64_t* whole = std::get_if<int64_t>(value))
        return Decimal(*whole);
    if (const double* number = std::get_if<double>(value))
        return std::isfinite(*number) ? std::optional<Decimal>(Decimal::fromDouble(*number)) : std::nullopt;
    return std::nullopt;
}

std::optional<QByteArray> PreviousRecord::data(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Data));
    if (const QByteArray* bytes = value ? std::get_if<QByteArray>(value) : nullptr)
        return *bytes;
    return std::nullopt;
}

const PreviousRecord* PreviousRecord::record(const QString& name) const
{
    const StoredValue* value = stored(name, static_cast<int>(ValueKind::Record));
    const int64_t* key = value ? std::get_if<int64_t>(value) : nullptr;
    if (!key)
        return nullptr;
    return m_store.recordWithKey(m_entity.attribute(name)->destinations.value(0), *key);
}

std::optional<int64_t> PreviousRecord::ownerKey(size_t attributeIndex) const
{
    if (attributeIndex >= m_values.size())
        return std::nullopt;
    if (const int64_t* key = std::get_if<int64_t>(&m_values[attributeIndex]))
        return *key;
    return std::nullopt;
}

std::optional<std::vector<const PreviousRecord*>> PreviousRecord::set(const QString& name) const
{
    const AttributeDescription* attribute = m_entity.attribute(name);
    if (!attribute || attribute->kind != ValueKind::Set)
        return std::nullopt;
    std::vector<const PreviousRecord*> members;
    for (const QString& destination : attribute->destinations) {
        const std::vector<const PreviousRecord*>& found = m_store.membersPointingAt(destination, attribute->inverse, m_primaryKey);
        members.insert(members.end(), found.begin(), found.end());
    }
    return members;
}

} // namespace tessary::import
