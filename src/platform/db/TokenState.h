#pragma once
#include "platform/db/Notifications.h"
#include "platform/db/Object.h"
#include "platform/db/Results.h"

namespace tessary::db {

// What one observation watches, and the content it was last told about.
struct TokenState {
    enum class Kind { Object, List, Results, Database };
    Kind kind = Kind::Database;
    bool valid = true;
    ObjectPtr object; // the observed object, or the owner of the observed list
    int field = -1;
    const ClassSchema* schema = nullptr;
    ResultsBase::Predicate predicate;
    std::vector<ObjectPtr> baseline;
    ObjectChangeHandler onObject;
    CollectionChangeHandler onCollection;
    DatabaseChangeHandler onDatabase;
};

} // namespace tessary::db
