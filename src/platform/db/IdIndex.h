#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>
#include <vector>

namespace tessary::db {

class Object;

// Objects by primary key. Ids of 36 ASCII characters, the shape of the UUIDs every object gets,
// are kept by value in a flat table, so a lookup reads no string memory and a row's UTF-8 id is
// looked up without making a QString; any other id goes to a plain hash.
class IdIndex {
public:
    // The characters of a 36-character ASCII id.
    struct Key {
        uint64_t words[4] = {0, 0, 0, 0};
        uint32_t tail = 0;
        bool operator==(const Key&) const = default;
    };
    // None for any other text.
    static std::optional<Key> keyOf(QStringView text);
    static std::optional<Key> keyOf(QByteArrayView utf8);

    // Replaces the object an id names.
    void insert(const QString& id, Object* object);
    // Loading adds every id at once: added unindexed, then indexed in one pass, where a later
    // id replaces an earlier equal one as insert does. Lookups wait for indexAdded().
    void addUnindexed(const QString& id, Object* object);
    void indexAdded();
    // Drops the id only when it still names object.
    void remove(const QString& id, const Object* object);
    void clear();

    Object* find(const QString& id) const;
    Object* find(const Key& key) const;
    Object* find(QByteArrayView utf8) const;
    // For ids that mostly come again or in insertion order, as stored rows name them: tries the
    // entry the previous lookup found (hint, start with 0) and the one after before the table.
    Object* find(const Key& key, size_t& hint) const;
    Object* find(QByteArrayView utf8, size_t& hint) const;
    bool contains(const QString& id) const { return find(id) != nullptr; }
    size_t size() const { return m_entries.size() + size_t(m_others.size()); }

private:
    struct Entry {
        Key key;
        Object* object;
    };
    static uint32_t tagOf(const Key& key);
    size_t home(uint32_t tag) const { return size_t((uint64_t(tag) * m_table.size()) >> 32); }
    // The slot that names the key's entry, or the free slot where it would go.
    size_t findSlot(const Key& key, uint32_t tag) const;
    void insert(const Key& key, Object* object);
    void rehash(size_t capacity);
    void removeSlot(size_t slot);
    // Takes an entry out of the list; its slot is gone already.
    void dropEntry(size_t position);

    // The entries sit in insertion order, so loading reads them in the order it made them; the
    // table is small enough to stay in cache: per slot the key's tag in the high half and one
    // more than its entry's position in the low half, zero when free. Linear probing, at most
    // half full, a power of two in size.
    std::vector<Entry> m_entries;
    std::vector<uint64_t> m_table;
    QHash<QString, Object*> m_others;
};

} // namespace tessary::db
