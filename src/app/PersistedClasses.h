#pragma once
#include "platform/db/Schema.h"
#include <vector>

namespace tessary {

// Every persisted class, named one by one so that the linker keeps each class's source file
// (and its registration) in the executable.
std::vector<db::SchemaGetter> persistedClasses();

} // namespace tessary
