#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tessary::db {

// The characters of an id of 36 ASCII characters, the shape of the UUIDs every object gets, kept
// by value: an object keeps its id this way, and the id index compares ids without string memory.
// Bytes without alignment, so that what follows it in an object fills no padding.
struct IdKey {
    static constexpr qsizetype kLength = 36;
    char characters[kLength] = {};
    bool operator==(const IdKey& other) const { return std::memcmp(characters, other.characters, kLength) == 0; }

    // None for any other text.
    static std::optional<IdKey> of(QStringView text);
    static std::optional<IdKey> of(QByteArrayView utf8);
    QString text() const;
    // The characters, which are their own UTF-8.
    const char* bytes() const { return characters; }
};
static_assert(sizeof(IdKey) == IdKey::kLength);

} // namespace tessary::db
