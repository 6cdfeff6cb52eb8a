#pragma once
#include "platform/db/Object.h"
#include <QByteArray>
#include <QString>
#include <unordered_map>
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
    std::vector<ObjectPtr> deleted;

    void addCreated(const ObjectPtr& object)
    {
        object->m_createdInWrite = true;
        created.push_back(object);
    }
    void addDeleted(const ObjectPtr& object)
    {
        object->m_deletedInWrite = true;
        deleted.push_back(object);
    }
    // Made by this write, and perhaps deleted again.
    bool wasCreated(const Object* object) const { return object->m_createdInWrite; }
    bool wasDeleted(const Object* object) const { return object->m_deletedInWrite; }

    // The entry of a changed object; null when the write did not change it.
    const ChangedObject* changes(Object* object) const
    {
        const auto found = changedIndex.find(object);
        return found == changedIndex.end() ? nullptr : &changed[found->second];
    }
    // Changed by the write and still there.
    bool wasModified(Object* object) const { return changedIndex.count(object) && !wasDeleted(object); }
    void clear()
    {
        changed.clear();
        changedIndex.clear();
        for (const auto& object : created)
            object->m_createdInWrite = false;
        for (const auto& object : deleted)
            object->m_deletedInWrite = false;
        created.clear();
        deleted.clear();
    }
};

} // namespace tessary::db
