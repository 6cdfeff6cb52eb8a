#include "model/BaseObject.h"
#include "platform/Clock.h"
#include "platform/Uuid.h"

namespace tessary {

std::vector<db::FieldSpec> BaseObject::fields()
{
    using db::FieldType;
    return {{"createdDate", FieldType::Date}, {"id", FieldType::String}, {"additionalData", FieldType::Data}};
}

BaseObject::BaseObject(const db::ClassSchema& schema) : db::Object(schema)
{
    setDate(F::createdDate, Clock::now());
    setString(F::id, newUuidString());
}

void BaseObject::setDecimalField(int field, const Decimal& value)
{
    // A value that has no stored form leaves the field as it was.
    if (value.isNaN())
        return;
    setData(field, value.toData());
}

} // namespace tessary
