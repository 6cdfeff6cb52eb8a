#include "platform/db/Schema.h"
#include "platform/Fatal.h"
#include <cstring>

namespace tessary::db {

namespace {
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
        m_slots.push_back(m_counts[kind]++);
        if (std::strcmp(m_fields[i].name, "id") == 0 && m_fields[i].type == FieldType::String)
            m_primaryKey = static_cast<int>(i);
        if ((m_fields[i].type == FieldType::Link || m_fields[i].type == FieldType::List) && !m_fields[i].target)
            TESSARY_FATAL(QStringLiteral("%1.%2 names no target class").arg(m_name, m_fields[i].name));
    }
    if (m_primaryKey < 0)
        TESSARY_FATAL(QStringLiteral("Schema of %1 has no string field \"id\"").arg(m_name));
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
    base.insert(base.end(), own.begin(), own.end());
    return base;
}

} // namespace tessary::db
