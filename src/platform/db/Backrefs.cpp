#include "platform/db/Backrefs.h"
#include "platform/db/Object.h"
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>

namespace tessary::db {

namespace {
// Below this many entries a scan is cheaper than keeping the index.
constexpr size_t kIndexThreshold = 32;
} // namespace

// Where each list entry sits, by holder and field (a link's entry is found through its holder):
// one flat table with linear probing, at most half full, of eight bytes a slot (the key's tag and
// one more than the entry's position, zero when free), so that a lookup touches one or two cache
// lines and removing allocates and frees nothing. A tag that matches is confirmed against the entry itself. The same holder and field
// appear once per entry (a list may hold an object twice).
class Backrefs::Index {
public:
    uint32_t holes = 0; // entries removed since the index was made

    explicit Index(std::span<const Entry> entries)
    {
        const auto listEntries = size_t(std::count_if(entries.begin(), entries.end(), [](const Entry& entry) { return !entry.link; }));
        resize(std::bit_ceil(std::max<size_t>(listEntries * 4, 8)));
        for (size_t i = 0; i < entries.size(); ++i)
            if (!entries[i].link)
                insert(entries[i], uint32_t(i));
    }

    void insert(const Entry& entry, uint32_t position)
    {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        place(tagOf(entry.holder, entry.field), position);
    }

    // The position of one entry of holder's field, taken out of the table; none when absent.
    std::optional<uint32_t> take(const Entry* entries, Object* holder, int field)
    {
        const uint32_t tag = tagOf(holder, field);
        for (size_t slot = home(tag); m_slots[slot]; slot = (slot + 1) & m_mask) {
            if (uint32_t(m_slots[slot] >> 32) != tag)
                continue;
            const uint32_t position = uint32_t(m_slots[slot]) - 1;
            if (entries[position].holder == holder && entries[position].field == field) {
                erase(slot);
                return position;
            }
        }
        return std::nullopt;
    }

private:
    static uint32_t tagOf(const Object* holder, int field)
    {
        const uint64_t mixed = (uint64_t(reinterpret_cast<uintptr_t>(holder)) ^ (uint64_t(uint32_t(field)) << 48))
            * 0x9E3779B97F4A7C15ull;
        return uint32_t(mixed >> 32);
    }
    size_t home(uint32_t tag) const { return size_t((uint64_t(tag) * m_slots.size()) >> 32); }

    void place(uint32_t tag, uint32_t position)
    {
        size_t slot = home(tag);
        while (m_slots[slot])
            slot = (slot + 1) & m_mask;
        m_slots[slot] = (uint64_t(tag) << 32) | (uint64_t(position) + 1);
        ++m_used;
    }

    void resize(size_t capacity)
    {
        m_slots.assign(capacity, 0);
        m_mask = capacity - 1;
        m_used = 0;
    }

    void grow()
    {
        std::vector<uint64_t> old = std::move(m_slots);
        resize(old.size() * 2);
        for (const uint64_t slot : old)
            if (slot)
                place(uint32_t(slot >> 32), uint32_t(slot) - 1);
    }

    // Closes the gap by moving later slots of the same run back, so that no probe stops short.
    void erase(size_t hole)
    {
        for (size_t next = (hole + 1) & m_mask; m_slots[next]; next = (next + 1) & m_mask) {
            const size_t wanted = home(uint32_t(m_slots[next] >> 32));
            // The slot may move back unless its home lies cyclically after the hole, up to itself.
            const bool homeBetween = hole <= next ? (wanted > hole && wanted <= next) : (wanted > hole || wanted <= next);
            if (!homeBetween) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = 0;
        --m_used;
    }

    std::vector<uint64_t> m_slots;
    size_t m_mask = 0;
    size_t m_used = 0;
};

Backrefs::Backrefs() : m_one{} {}

Backrefs::~Backrefs()
{
    if (m_capacity > 1) {
        delete m_many.index;
        std::free(m_many.entries);
    }
}

// Only called with many entries, where the index has its place.
void Backrefs::setIndex(Index* index)
{
    delete this->index();
    m_many.index = index;
}

void Backrefs::reallocate(uint32_t capacity)
{
    if (capacity <= 1 && m_capacity > 1)
        setIndex(nullptr);
    // Entries are plain values: they move by copying their bytes.
    Entry* entries = capacity > 1 ? static_cast<Entry*>(std::malloc(capacity * sizeof(Entry))) : &m_one;
    if (!entries)
        throw std::bad_alloc();
    Entry* old = data();
    Index* index = this->index();
    if (entries != old) {
        std::memmove(static_cast<void*>(entries), old, m_size * sizeof(Entry));
        if (m_capacity > 1)
            std::free(old);
    }
    if (capacity > 1)
        m_many = {entries, index};
    m_capacity = std::max<uint32_t>(capacity, 1);
}

uint32_t& Backrefs::placeOf(const Entry& entry) { return entry.holder->linkPlace(entry.field); }

void Backrefs::append(const Entry& entry)
{
    if (m_size == m_capacity)
        reallocate(m_capacity * 2);
    data()[m_size++] = entry;
    if (Index* index = this->index()) {
        if (!entry.link)
            index->insert(entry, m_size - 1);
    } else if (m_size > kIndexThreshold) {
        setIndex(new Index(std::span<const Entry>(data(), m_size)));
    }
}

void Backrefs::add(Object* holder, int field) { append({holder, field, false}); }

void Backrefs::addLink(Object* holder, int field)
{
    append({holder, field, true});
    holder->linkPlace(field) = m_size - 1;
}

void Backrefs::removeAt(uint32_t position)
{
    Entry* entries = data();
    if (Index* index = this->index()) {
        // A hole, so that no other entry moves and has its place written again.
        entries[position].holder = nullptr;
        if (++index->holes * 4 > m_size * 3)
            closeHoles();
        return;
    }
    // The last entry takes the removed one's place.
    entries[position] = entries[m_size - 1];
    --m_size;
    if (position < m_size && entries[position].link)
        placeOf(entries[position]) = position;
}

void Backrefs::remove(Object* holder, int field)
{
    Entry* entries = data();
    if (Index* index = this->index()) {
        if (const auto taken = index->take(entries, holder, field))
            removeAt(*taken);
        return;
    }
    for (uint32_t i = 0; i < m_size; ++i) {
        if (entries[i].holder == holder && entries[i].field == field && !entries[i].link) {
            removeAt(i);
            return;
        }
    }
}

void Backrefs::removeLink(Object* holder, int field)
{
    // The place is only believed when the entry there is the holder's: after the entry left, the
    // holder's place is stale.
    const uint32_t place = holder->linkPlace(field);
    const Entry* entries = data();
    if (place < m_size && entries[place].holder == holder && entries[place].field == field && entries[place].link)
        removeAt(place);
}

size_t Backrefs::size() const { return m_size - (index() ? index()->holes : 0); }

void Backrefs::closeHoles()
{
    Entry* entries = data();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_size; ++i) {
        if (!entries[i].holder)
            continue;
        if (kept != i) {
            entries[kept] = entries[i];
            if (entries[kept].link)
                placeOf(entries[kept]) = kept;
        }
        ++kept;
    }
    m_size = kept;
    setIndex(m_size > kIndexThreshold ? new Index(std::span<const Entry>(entries, m_size)) : nullptr);
}

void Backrefs::clear()
{
    m_size = 0;
    reallocate(1);
}

void Backrefs::reserve(uint32_t capacity)
{
    if (capacity > m_capacity)
        reallocate(capacity);
}

void Backrefs::shrinkToFit()
{
    if (m_capacity > m_size && m_capacity > 1)
        reallocate(std::max<uint32_t>(m_size, 1));
}

} // namespace tessary::db
