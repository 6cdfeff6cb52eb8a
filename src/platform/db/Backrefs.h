#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessary::db {

class Object;

// Who refers to an object: one entry per reference (a link, or each place in a list), so that
// deleting the object can clear them all. Adding and removing an entry take constant time: a link
// keeps its entry's place in its holder, and a long set keeps an index of where list entries are.
class Backrefs {
public:
    struct Entry {
        Object* holder;
        int field;
        bool link; // the holder keeps this entry's place
    };

    Backrefs();
    ~Backrefs();
    Backrefs(const Backrefs&) = delete;
    Backrefs& operator=(const Backrefs&) = delete;

    // An entry of a list field of holder.
    void add(Object* holder, int field);
    // The entry of a link field of holder, which from now on keeps where the entry is.
    void addLink(Object* holder, int field);
    // Drops one entry of holder's field; nothing when there is none.
    void remove(Object* holder, int field);
    void removeLink(Object* holder, int field);
    void clear();
    // Makes room for that many entries in all, holes included.
    void reserve(uint32_t capacity);
    // Gives back the room that adding one by one left over.
    void shrinkToFit();
    size_t size() const;
    template <class Visit> void forEach(Visit visit) const
    {
        for (const Entry& entry : std::span<const Entry>(data(), m_size))
            if (entry.holder)
                visit(entry);
    }

private:
    class Index;

    Entry* data() { return m_capacity <= 1 ? &m_one : m_many.entries; }
    const Entry* data() const { return m_capacity <= 1 ? &m_one : m_many.entries; }
    Index* index() const { return m_capacity <= 1 ? nullptr : m_many.index; }
    void setIndex(Index* index);
    void reallocate(uint32_t capacity);
    void append(const Entry& entry);
    void removeAt(uint32_t position);
    void closeHoles();
    static uint32_t& placeOf(const Entry& entry);

    // Most objects are held once (by the list they are in): that entry takes no allocation. Many
    // entries are allocated, with the positions of the list entries once there are more than a
    // few (owned here). Then removed entries leave holes (a null holder), closed once they are
    // three quarters of the entries.
    struct Many {
        Entry* entries;
        Index* index;
    };
    union {
        Entry m_one;
        Many m_many;
    };
    uint32_t m_size = 0; // entries, holes included
    uint32_t m_capacity = 1;
};

} // namespace tessary::db
