#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace tessary::db {

class Object;

// Who refers to an object: one entry per reference (a link, or each place in a list), so that
// deleting the object can clear them all. Adding and removing an entry take constant time: a long
// set keeps an index of where each holder's entries are.
class Backrefs {
public:
    struct Entry {
        Object* holder;
        int field;
    };

    void add(Object* holder, int field);
    // Drops one entry of holder's field; nothing when there is none.
    void remove(Object* holder, int field);
    void clear();
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    struct Key {
        Object* holder;
        int field;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.holder) ^ (size_t(key.field) * 0x9E3779B97F4A7C15ull);
        }
    };
    using Index = std::unordered_map<Key, std::vector<uint32_t>, KeyHash>;

    void buildIndex();

    std::vector<Entry> m_entries;
    std::unique_ptr<Index> m_index; // positions in m_entries, once there are many
};

} // namespace tessary::db
