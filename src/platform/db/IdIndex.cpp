#include "platform/db/IdIndex.h"
#include "platform/Utf8Text.h"
#include "platform/db/Object.h"
#include <algorithm>
#include <bit>
#include <cstring>

namespace tessary::db {

namespace {
IdKey keyFromBytes(const char* bytes)
{
    IdKey key;
    std::memcpy(key.characters, bytes, IdKey::kLength);
    return key;
}
} // namespace

std::optional<IdKey> IdKey::of(QStringView text)
{
    if (text.size() != kLength)
        return std::nullopt;
    // Narrowed without a branch per character; anything beyond ASCII goes to the plain hash.
    char bytes[kLength];
    char16_t outside = 0;
    const char16_t* characters = text.utf16();
    for (qsizetype i = 0; i < kLength; ++i) {
        outside |= characters[i] & 0xFF80;
        bytes[i] = static_cast<char>(characters[i]);
    }
    if (outside)
        return std::nullopt;
    return keyFromBytes(bytes);
}

std::optional<IdKey> IdKey::of(QByteArrayView utf8)
{
    if (utf8.size() != kLength)
        return std::nullopt;
    // Tested eight bytes at a time: loading asks this of every id, link and list member it reads.
    IdKey key = keyFromBytes(utf8.data());
    uint64_t words[4];
    uint32_t tail;
    std::memcpy(words, key.characters, sizeof words);
    std::memcpy(&tail, key.characters + sizeof words, sizeof tail);
    if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ull) || (tail & 0x80808080u))
        return std::nullopt;
    return key;
}

QString IdKey::text() const { return QString::fromLatin1(bytes(), kLength); }

const IdKey& IdIndex::keyOf(const Object* object) { return object->m_key; }

uint32_t IdIndex::tagOf(const Key& key)
{
    // ASCII leaves most bits of each byte alike: every word is folded in through a multiply.
    uint64_t words[4];
    uint32_t tail;
    std::memcpy(words, key.characters, sizeof words);
    std::memcpy(&tail, key.characters + sizeof words, sizeof tail);
    uint64_t h = tail;
    for (const uint64_t word : words) {
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
    }
    h *= 0xBF58476D1CE4E5B9ull;
    return uint32_t(h >> 32);
}

size_t IdIndex::findSlot(const Key& key, uint32_t tag) const
{
    const size_t mask = m_table.size() - 1;
    for (size_t i = home(tag);; i = (i + 1) & mask) {
        const uint64_t slot = m_table[i];
        if (!slot)
            return i;
        // A removed object's slot stays until the table is rebuilt, naming a hole.
        const Object* entry = uint32_t(slot >> 32) == tag ? m_entries[uint32_t(slot) - 1] : nullptr;
        if (entry && keyOf(entry) == key)
            return i;
    }
}

std::vector<uint32_t> IdIndex::closeHoles()
{
    // One more than each entry's new position, zero for a hole.
    std::vector<uint32_t> moved(m_entries.size(), 0);
    size_t kept = 0;
    for (size_t e = 0; e < m_entries.size(); ++e) {
        if (!m_entries[e])
            continue;
        if (!m_unindexedTags.empty())
            m_unindexedTags[kept] = m_unindexedTags[e];
        m_entries[kept] = m_entries[e];
        m_entries[kept]->m_idPosition = uint32_t(kept);
        moved[e] = uint32_t(++kept);
    }
    m_entries.resize(kept);
    if (!m_unindexedTags.empty())
        m_unindexedTags.resize(kept);
    m_holes = 0;
    return moved;
}

void IdIndex::indexEntries(size_t capacity)
{
    m_table.assign(capacity, 0);
    const bool tagsKnown = m_unindexedTags.size() == m_entries.size();
    bool replaced = false; // an id came again later
    for (size_t e = 0; e < m_entries.size(); ++e) {
        const Key& key = keyOf(m_entries[e]);
        const uint32_t tag = tagsKnown ? m_unindexedTags[e] : tagOf(key);
        const size_t i = findSlot(key, tag);
        if (m_table[i]) {
            m_entries[uint32_t(m_table[i]) - 1] = nullptr;
            ++m_holes;
            replaced = true;
        }
        m_table[i] = (uint64_t(tag) << 32) | (e + 1);
    }
    if (replaced) {
        // Once more without what was replaced.
        closeHoles();
        indexEntries(capacity);
    }
    m_unindexedTags = {};
}

void IdIndex::rehash(size_t capacity)
{
    if (m_table.empty() || !m_unindexedTags.empty()) {
        // Entries that loading added have no slots yet.
        closeHoles();
        indexEntries(capacity);
        return;
    }
    const std::vector<uint32_t> moved = closeHoles();
    // The slots are read in order and each lands at or after its home in the new table, mostly in
    // the same order: the tags are kept, so no object is read.
    std::vector<uint64_t> old = std::move(m_table);
    m_table.assign(capacity, 0);
    const size_t mask = capacity - 1;
    for (const uint64_t slot : old) {
        const uint32_t position = slot ? moved[uint32_t(slot) - 1] : 0;
        if (!position)
            continue;
        size_t i = home(uint32_t(slot >> 32));
        while (m_table[i])
            i = (i + 1) & mask;
        m_table[i] = (slot & 0xFFFFFFFF00000000ull) | position;
    }
}

void IdIndex::addUnindexed(Object* object)
{
    if (object->m_hasKey) {
        // The tag is taken while the object is at hand.
        object->m_idPosition = uint32_t(m_entries.size());
        m_entries.push_back(object);
        m_unindexedTags.push_back(tagOf(object->m_key));
    } else {
        m_others.insert(object->primaryKey(), object);
    }
}

void IdIndex::indexAdded() { indexEntries(std::bit_ceil(std::max<size_t>(16, 2 * m_entries.size()))); }

void IdIndex::insert(Object* object)
{
    if (!object->m_hasKey) {
        m_others.insert(object->primaryKey(), object);
        return;
    }
    if (2 * (m_entries.size() + 1) > m_table.size()) {
        // Built again without the holes, at twice what is left, so that it next fills after as
        // many inserts as there are entries.
        rehash(std::bit_ceil(std::max<size_t>(16, 4 * (m_entries.size() - m_holes + 1))));
    }
    const Key& key = object->m_key;
    const uint32_t tag = tagOf(key);
    const size_t i = findSlot(key, tag);
    if (m_table[i]) {
        object->m_idPosition = uint32_t(m_table[i]) - 1;
        m_entries[object->m_idPosition] = object;
        return;
    }
    object->m_idPosition = uint32_t(m_entries.size());
    m_entries.push_back(object);
    m_table[i] = (uint64_t(tag) << 32) | m_entries.size();
}

void IdIndex::remove(Object* object)
{
    if (!object->m_hasKey) {
        const auto found = m_others.constFind(object->primaryKey());
        if (found != m_others.constEnd() && found.value() == object)
            m_others.erase(found);
        return;
    }
    // The object knows its entry, so removing reads no table: the entry leaves a hole, whose slot
    // lookups pass over until an insert needs the room.
    const size_t at = object->m_idPosition;
    if (m_table.empty() || at >= m_entries.size() || m_entries[at] != object)
        return;
    m_entries[at] = nullptr;
    ++m_holes;
}

void IdIndex::clear()
{
    m_entries.clear();
    m_holes = 0;
    m_unindexedTags.clear();
    m_table.clear();
    m_others.clear();
}

Object* IdIndex::find(const Key& key) const
{
    if (m_table.empty())
        return nullptr;
    const uint64_t slot = m_table[findSlot(key, tagOf(key))];
    return slot ? m_entries[uint32_t(slot) - 1] : nullptr;
}

Object* IdIndex::find(const QString& id) const
{
    if (const auto key = keyOf(id))
        return find(*key);
    return m_others.value(id);
}

void IdIndex::prefetchEntry(size_t position) const
{
    // Loading touches the found object next (key, backrefs, and the shared count make_shared puts
    // just before it); fetched now, it is in cache by the next row instead of a miss per row.
    if (position >= m_entries.size() || !m_entries[position])
        return;
    const auto* start = reinterpret_cast<const char*>(m_entries[position]) - 16;
    for (size_t offset = 0; offset < sizeof(Object) + 16; offset += 64)
        __builtin_prefetch(start + offset);
}

Object* IdIndex::find(const Key& key, size_t& hint) const
{
    for (const size_t guess : {hint, hint + 1}) {
        if (guess < m_entries.size() && m_entries[guess] && keyOf(m_entries[guess]) == key) {
            hint = guess;
            prefetchEntry(guess + 1);
            return m_entries[guess];
        }
    }
    if (m_table.empty())
        return nullptr;
    const uint64_t slot = m_table[findSlot(key, tagOf(key))];
    if (!slot)
        return nullptr;
    hint = uint32_t(slot) - 1;
    prefetchEntry(hint + 1);
    return m_entries[hint];
}

Object* IdIndex::find(QByteArrayView utf8, size_t& hint) const
{
    const auto key = keyOf(utf8);
    return key ? find(*key, hint) : find(utf8);
}

Object* IdIndex::find(QByteArrayView utf8) const
{
    if (const auto key = keyOf(utf8))
        return find(*key);
    return m_others.isEmpty() ? nullptr : m_others.value(utf8Text(utf8));
}

} // namespace tessary::db
