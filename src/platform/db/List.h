#pragma once
#include "platform/db/Object.h"
#include <optional>

namespace tessary::db {

// The untyped operations behind List<T>.
class ListAccess {
public:
    // Inline: loops over a list ask for its items at every step.
    static const std::vector<ObjectPtr>& items(const Object* owner, int field)
    {
        owner->checkType(field, FieldType::List);
        return owner->listAt(field);
    }
    static void insert(Object* owner, int field, int index, const ObjectPtr& item);
    static void removeAt(Object* owner, int field, int index);
    static void removeAll(Object* owner, int field);
    static void move(Object* owner, int field, int from, int to);
    static NotificationToken observe(Object* owner, int field, CollectionChangeHandler handler);
};

// An ordered list of links held by an object's list field. Duplicates are allowed; identity
// is the in-memory instance.
template <class T> class List {
public:
    List(Object* owner, int field) : m_owner(owner), m_field(field) {}

    int count() const { return static_cast<int>(items().size()); }
    bool isEmpty() const { return items().empty(); }
    std::shared_ptr<T> at(int index) const { return std::static_pointer_cast<T>(items().at(static_cast<size_t>(index))); }
    std::shared_ptr<T> operator[](int index) const { return at(index); }
    // The member itself, no share of it taken: for loops over many members that only look.
    T& ref(int index) const { return static_cast<T&>(*items().at(static_cast<size_t>(index))); }
    std::shared_ptr<T> first() const { return isEmpty() ? nullptr : at(0); }
    std::shared_ptr<T> last() const { return isEmpty() ? nullptr : at(count() - 1); }

    int indexOf(const Object* item) const
    {
        const auto& all = items();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == item)
                return static_cast<int>(i);
        return -1;
    }
    int indexOf(const std::shared_ptr<T>& item) const { return indexOf(item.get()); }
    bool contains(const Object* item) const { return indexOf(item) >= 0; }
    bool contains(const std::shared_ptr<T>& item) const { return indexOf(item.get()) >= 0; }

    void insert(int index, const std::shared_ptr<T>& item) { ListAccess::insert(m_owner, m_field, index, item); }
    void append(const std::shared_ptr<T>& item) { insert(count(), item); }
    void removeAt(int index) { ListAccess::removeAt(m_owner, m_field, index); }
    void removeAll() { ListAccess::removeAll(m_owner, m_field); }
    void move(int from, int to) { ListAccess::move(m_owner, m_field, from, to); }

    std::vector<std::shared_ptr<T>> toVector() const
    {
        std::vector<std::shared_ptr<T>> result;
        result.reserve(items().size());
        for (const auto& item : items())
            result.push_back(std::static_pointer_cast<T>(item));
        return result;
    }

    // Smallest, largest or summed value of a member's property; none for an empty list.
    template <class Getter> auto min(Getter get) const -> std::optional<decltype(get(std::declval<const T&>()))>
    {
        std::optional<decltype(get(std::declval<const T&>()))> best;
        for (const auto& item : items()) {
            auto value = get(static_cast<const T&>(*item));
            if (!best || value < *best)
                best = value;
        }
        return best;
    }
    template <class Getter> auto max(Getter get) const -> std::optional<decltype(get(std::declval<const T&>()))>
    {
        std::optional<decltype(get(std::declval<const T&>()))> best;
        for (const auto& item : items()) {
            auto value = get(static_cast<const T&>(*item));
            if (!best || *best < value)
                best = value;
        }
        return best;
    }
    template <class Getter> auto sum(Getter get) const -> decltype(get(std::declval<const T&>()))
    {
        decltype(get(std::declval<const T&>())) total{};
        for (const auto& item : items())
            total = total + get(static_cast<const T&>(*item));
        return total;
    }

    // Changes of the list: an initial event on a later turn, then one update per commit.
    NotificationToken observe(CollectionChangeHandler handler) const
    {
        return ListAccess::observe(m_owner, m_field, std::move(handler));
    }

    class Iterator {
    public:
        Iterator(const std::vector<ObjectPtr>* items, size_t index) : m_items(items), m_index(index) {}
        std::shared_ptr<T> operator*() const { return std::static_pointer_cast<T>((*m_items)[m_index]); }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return m_index != other.m_index; }

    private:
        const std::vector<ObjectPtr>* m_items;
        size_t m_index;
    };
    // Iterating while the list changes is undefined; copy with toVector() first.
    Iterator begin() const { return Iterator(&items(), 0); }
    Iterator end() const { return Iterator(&items(), items().size()); }

    Object* owner() const { return m_owner; }

private:
    const std::vector<ObjectPtr>& items() const { return ListAccess::items(m_owner, m_field); }
    Object* m_owner;
    int m_field;
};

} // namespace tessary::db
