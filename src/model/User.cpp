#include "model/User.h"
#include "model/ModelSchema.h"

namespace tessary {

const db::ClassSchema& User::schema()
{
    using db::FieldType;
    static const db::ClassSchema& schema = *new db::ClassSchema("User",
                                        BaseObject::fields()
                                            + std::vector<db::FieldSpec>{{"name", FieldType::String},
                                                                         {"lowercaseName", FieldType::String},
                                                                         {"isMe", FieldType::Bool},
                                                                         {"authToken", FieldType::String}},
                                        F::count, [] { return db::makeLoaded<User>(); });
    return schema;
}

namespace {
const bool registered = ModelSchema::registerClass(&User::schema);
}

} // namespace tessary
