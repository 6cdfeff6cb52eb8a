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
    // Lists and results: the content the initial event reports, until it is delivered. Commits
    // that skip the token before any update is queued for it carry it forward with the baseline.
    bool initialPending = false;
    bool updateQueued = false;
    QStringList initialContent;
    ObjectChangeHandler onObject;
    CollectionChangeHandler onCollection;
    DatabaseChangeHandler onDatabase;
};

} // namespace tessary::db
