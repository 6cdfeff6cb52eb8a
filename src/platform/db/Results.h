/*
 * Gives typed access to a live query. Results<T> turns a predicate on T into one on Object and
 * hands it to ResultsBase, which holds the query and its cache; the accessors cast what comes back
 * to T. These casts are unchecked and rest on the schema given to the base being T's own.
 */
#pragma once
#include "platform/db/Notifications.h"
#include "platform/db/Object.h"
#include <functional>

namespace tessary::db {

class Database;
class DatabaseImpl;

// Live untyped query: all objects of a class in insertion order that pass a predicate. Once its
// database has closed it is empty, and observing it gives an invalid token.
class ResultsBase {
public:
    using Predicate = std::function<bool(const Object&)>;
    ResultsBase(Database* database, const ClassSchema* schema, Predicate predicate);

    int count() const;
    ObjectPtr objectAt(int index) const;
    const std::vector<ObjectPtr>& snapshot() const;
    NotificationToken observe(CollectionChangeHandler handler) const;

protected:
    Database* m_database;
    std::weak_ptr<DatabaseImpl> m_impl;
    const ClassSchema* m_schema;
    Predicate m_predicate;
    mutable std::vector<ObjectPtr> m_cache;
    mutable uint64_t m_cacheVersion = ~uint64_t(0);
};

template <class T> class Results : public ResultsBase {
public:
    using TypedPredicate = std::function<bool(const T&)>;
    Results(Database* database, TypedPredicate predicate = {})
        : ResultsBase(database, &T::schema(), wrap(std::move(predicate)))
    {
    }

    std::shared_ptr<T> at(int index) const { return std::static_pointer_cast<T>(objectAt(index)); }
    std::shared_ptr<T> first() const { return count() ? at(0) : nullptr; }
    bool isEmpty() const { return count() == 0; }

    // Narrows the results; still live.
    Results<T> filter(TypedPredicate more) const
    {
        Results<T> narrowed(*this);
        Predicate mine = m_predicate;
        // Both predicates are captured by value, so the narrowed query does not depend on this one
        // staying alive. The earlier one runs first; an empty one lets every object through.
        narrowed.m_predicate = [mine, more](const Object& object) {
            return (!mine || mine(object)) && more(static_cast<const T&>(object));
        };
        // The copy brought along the objects cached for the wider query, which may include some
        // that more rejects.
        narrowed.m_cache.clear();
        narrowed.m_cacheVersion = ~uint64_t(0);
        return narrowed;
    }

    std::vector<std::shared_ptr<T>> toVector() const
    {
        std::vector<std::shared_ptr<T>> result;
        for (const auto& object : snapshot())
            result.push_back(std::static_pointer_cast<T>(object));
        return result;
    }

private:
    static Predicate wrap(TypedPredicate predicate)
    {
        // An empty predicate has to stay empty: wrapped in the lambda it would look set and throw
        // std::bad_function_call when called.
        if (!predicate)
            return {};
        return [predicate](const Object& object) { return predicate(static_cast<const T&>(object)); };
    }
};

} // namespace tessary::db
