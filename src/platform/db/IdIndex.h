#pragma once
#include "platform/db/IdKey.h"
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::db {

class Object;

// Objects by primary key. Ids of the UUID shape are compared as keys (IdKey) held by the objects
// themselves, so the index keeps no copy of them, a lookup reads no string memory and a row's
// UTF-8 id is looked up without making a QString; any other id goes to a plain hash.
class IdIndex {
public:
    using Key = IdKey;
    static std::optional<Key> keyOf(QStringView text) { return IdKey::of(text); }
    static std::optional<Key> keyOf(QByteArrayView utf8) { return IdKey::of(utf8); }

    // The object from now on names its id, replacing any other.
    void insert(Object* object);
    // Loading adds every object at once: added unindexed, then indexed in one pass, where a later
    // id replaces an earlier equal one as insert does. Lookups wait for indexAdded().
    void addUnindexed(Object* object);
    void indexAdded();
    // Drops the object's id only when it still names the object.
    void remove(Object* object);
    void clear();

    Object* find(const QString& id) const;
    Object* find(const Key& key) const;
    Object* find(QByteArrayView utf8) const;
    // For ids that mostly come again or in insertion order, as stored rows name them: tries the
    // entry the previous lookup found (hint, start with 0) and the one after before the table.
    Object* find(const Key& key, size_t& hint) const;
    Object* find(QByteArrayView utf8, size_t& hint) const;
    bool contains(const QString& id) const { return find(id) != nullptr; }
    size_t size() const { return m_entries.size() - m_holes + size_t(m_others.size()); }

private:
    static const Key& keyOf(const Object* object);
    static uint32_t tagOf(const Key& key);
    size_t home(uint32_t tag) const { return size_t((uint64_t(tag) * m_table.size()) >> 32); }
    // The slot that names the key's entry, or the free slot where it would go.
    size_t findSlot(const Key& key, uint32_t tag) const;
    // Rows name ids mostly in insertion order: the entry after a hit is asked for next.
    void prefetchEntry(size_t position) const;
    // Drops the holes; gives one more than each old position's new one, zero for a hole.
    std::vector<uint32_t> closeHoles();
    // Builds the table from the entries, where a later equal id replaces an earlier one.
    void indexEntries(size_t capacity);
    // Builds the table again at the given size from its own slots, without the holes.
    void rehash(size_t capacity);

    // The objects with keys sit in insertion order, so loading reads them in the order it made
    // them; the table is small enough to stay in cache: per slot the key's tag in the high half
    // and one more than its entry's position in the low half, zero when free. Linear probing, at
    // most half full (holes counted), a power of two in size. A removed object leaves a null hole,
    // its slot kept, until an insert needs the room.
    std::vector<Object*> m_entries;
    size_t m_holes = 0;
    std::vector<uint32_t> m_unindexedTags; // the tags of what loading added, while it adds
    std::vector<uint64_t> m_table;
    QHash<QString, Object*> m_others;
};

} // namespace tessary::db
