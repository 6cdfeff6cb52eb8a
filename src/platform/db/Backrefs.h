#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tessary::db {

class Object;

// Who refers to an object: one entry per reference (a link, or each place in a list), so that
// deleting the object can clear them all. Adding and removing an entry take constant time: a long
// set keeps an index of where each entry is.
class Backrefs {
public:
    struct Entry {
        Object* holder;
        int field;
    };

    Backrefs();
    ~Backrefs();
    Backrefs(Backrefs&&) noexcept;
    Backrefs& operator=(Backrefs&&) noexcept;

    void add(Object* holder, int field);
    // Drops one entry of holder's field; nothing when there is none.
    void remove(Object* holder, int field);
    void clear();
    const std::vector<Entry>& entries() const { return m_entries; }

private:
    class Index;

    std::vector<Entry> m_entries;
    std::unique_ptr<Index> m_index; // positions in m_entries, once there are many
};

} // namespace tessary::db
