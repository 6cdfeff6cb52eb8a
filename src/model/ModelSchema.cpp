#include "model/ModelSchema.h"
#include <algorithm>

namespace tessary {

namespace {
std::vector<db::SchemaGetter>& registry()
{
    static std::vector<db::SchemaGetter> classes;
    return classes;
}
} // namespace

bool ModelSchema::registerClass(db::SchemaGetter schema)
{
    auto& classes = registry();
    if (std::find(classes.begin(), classes.end(), schema) == classes.end())
        classes.push_back(schema);
    return true;
}

std::vector<db::SchemaGetter> ModelSchema::classes()
{
    // Sorted by name so that the order does not depend on the order of static initialisation.
    auto classes = registry();
    std::sort(classes.begin(), classes.end(), [](db::SchemaGetter a, db::SchemaGetter b) { return a().name() < b().name(); });
    return classes;
}

db::Configuration ModelSchema::configuration(const QString& path, uint64_t schemaVersion)
{
    db::Configuration configuration;
    configuration.path = path;
    configuration.schemaVersion = schemaVersion;
    configuration.classes = classes();
    return configuration;
}

} // namespace tessary
