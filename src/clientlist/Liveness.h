#pragma once
#include "platform/db/Object.h"
#include <memory>

namespace tessary {

// Present and not deleted from the database.
inline bool isLive(const db::Object* object) { return object && !object->isInvalidated(); }
template <class T> bool isLive(const std::shared_ptr<T>& object) { return isLive(object.get()); }

} // namespace tessary
