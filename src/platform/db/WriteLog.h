#pragma once
#include "platform/db/Object.h"
#include <QByteArray>
#include <QString>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

namespace tessary::db {

// What the open write has done so far: the objects it changed with each field's first value, the
// objects it made and the ones it deleted. Commit writes and reports it; cancel undoes it.
class WriteLog {
public:
    using StoredValue = std::variant<std::monostate, int64_t, double, QString, QByteArray, ObjectPtr, std::vector<ObjectPtr>>;
    struct ChangedObject {
        ObjectPtr object;
        std::vector<std::pair<int, StoredValue>> oldValues; // first recorded value of each field
    };

    std::vector<ChangedObject> changed;
    std::unordered_map<Object*, size_t> changedIndex;
    std::vector<ObjectPtr> created;
    std::unordered_set<Object*> createdSet;
    std::vector<ObjectPtr> deleted;
    std::unordered_set<Object*> deletedSet;

    // The entry of a changed object; null when the write did not change it.
    const ChangedObject* changes(Object* object) const
    {
        const auto found = changedIndex.find(object);
        return found == changedIndex.end() ? nullptr : &changed[found->second];
    }
    // Changed by the write and still there.
    bool wasModified(Object* object) const { return changedIndex.count(object) && !deletedSet.count(object); }
    void clear()
    {
        changed.clear();
        changedIndex.clear();
        created.clear();
        createdSet.clear();
        deleted.clear();
        deletedSet.clear();
    }
};

} // namespace tessary::db
