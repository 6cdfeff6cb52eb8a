#include "TestClasses.h"

namespace tessary::test {

namespace {
std::vector<db::FieldSpec> dogFields()
{
    using db::FieldType;
    return {{"id", FieldType::String},        {"name", FieldType::String},
            {"age", FieldType::Int, nullptr, 3}, {"weight", FieldType::Float},
            {"born", FieldType::Date},        {"vetVisit", FieldType::OptionalDate},
            {"photo", FieldType::Data},       {"score", FieldType::Double}};
}
} // namespace

const db::ClassSchema& Dog::schema()
{
    static const db::ClassSchema& schema = *new db::ClassSchema("Dog", dogFields(), F::count,
                                        [] { return std::make_shared<Dog>(db::LoadTag{}); });
    return schema;
}

const db::ClassSchema& DogV2::schema()
{
    static const db::ClassSchema& schema = *new db::ClassSchema("Dog", dogFields() + std::vector<db::FieldSpec>{{"nickname", db::FieldType::String, nullptr, QStringLiteral("Rex")}},
                                        F::count, [] { return std::make_shared<DogV2>(db::LoadTag{}); });
    return schema;
}

const db::ClassSchema& Person::schema()
{
    using db::FieldType;
    static const db::ClassSchema& schema = *new db::ClassSchema("Person",
                                        {{"id", FieldType::String},
                                         {"name", FieldType::String},
                                         {"dog", FieldType::Link, &Dog::schema},
                                         {"dogs", FieldType::List, &Dog::schema}},
                                        F::count, [] { return std::make_shared<Person>(db::LoadTag{}); });
    return schema;
}

db::Configuration testConfiguration(const QString& path, uint64_t version)
{
    db::Configuration configuration;
    configuration.path = path;
    configuration.schemaVersion = version;
    configuration.classes = {&Person::schema, &Dog::schema};
    return configuration;
}

} // namespace tessary::test
