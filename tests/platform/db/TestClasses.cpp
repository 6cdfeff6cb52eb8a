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
                                        [] { return db::makeLoaded<Dog>(); });
    return schema;
}

const db::ClassSchema& DogV2::schema()
{
    static const db::ClassSchema& schema = *new db::ClassSchema("Dog", dogFields() + std::vector<db::FieldSpec>{{"nickname", db::FieldType::String, nullptr, QStringLiteral("Rex")}},
                                        F::count, [] { return db::makeLoaded<DogV2>(); });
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
                                        F::count, [] { return db::makeLoaded<Person>(); });
    return schema;
}

const db::ClassSchema& Wide::schema()
{
    static const db::ClassSchema& schema = *[] {
        using db::FieldType;
        static const FieldType kinds[kKinds] = {FieldType::String, FieldType::Data,   FieldType::Bool,
                                                FieldType::Int,    FieldType::Float,  FieldType::Double,
                                                FieldType::Date,   FieldType::OptionalDate, FieldType::Link};
        // Names outlive the schema, which is never destroyed.
        static std::vector<QByteArray> names;
        std::vector<db::FieldSpec> fields{{"id", FieldType::String}};
        for (int repeat = 0; repeat < kRepeats; ++repeat) {
            for (int kind = 0; kind < kKinds; ++kind) {
                names.push_back("f" + QByteArray::number(field(kind, repeat)));
                db::FieldSpec spec{names.back().constData(), kinds[kind]};
                if (kinds[kind] == FieldType::Link)
                    spec.target = &Dog::schema;
                // Some fields start from a value of their own.
                if (repeat == 1 && kinds[kind] == FieldType::String)
                    spec.defaultValue = QStringLiteral("initial");
                if (repeat == 1 && kinds[kind] == FieldType::Data)
                    spec.defaultValue = QByteArray("seed");
                if (repeat == 1 && kinds[kind] == FieldType::Bool)
                    spec.defaultValue = true;
                if (repeat == 1 && kinds[kind] == FieldType::Int)
                    spec.defaultValue = 7;
                if (repeat == 1 && kinds[kind] == FieldType::Float)
                    spec.defaultValue = 2.5f;
                fields.push_back(spec);
            }
        }
        fields.push_back({"dogs", FieldType::List, &Dog::schema});
        return new db::ClassSchema("Wide", fields, kFieldCount, [] { return db::makeLoaded<Wide>(); });
    }();
    return schema;
}

db::Configuration wideConfiguration(const QString& path)
{
    db::Configuration configuration;
    configuration.path = path;
    configuration.schemaVersion = 1;
    configuration.classes = {&Wide::schema, &Dog::schema};
    return configuration;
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
