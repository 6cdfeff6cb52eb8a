#pragma once
#include "platform/db/Database.h"
#include <vector>

namespace tessary {

// Every persisted class of the model registers itself here from its own source file, so the
// database configuration lists exactly the classes that are linked in.
class ModelSchema {
public:
    static bool registerClass(db::SchemaGetter schema);
    static std::vector<db::SchemaGetter> classes();
    // The configuration of a database of the model at the given file.
    static db::Configuration configuration(const QString& path, uint64_t schemaVersion);
};

} // namespace tessary
