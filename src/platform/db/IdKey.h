#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace tessary::db {

// The characters of an id of 36 ASCII characters, the shape of the UUIDs every object gets, kept
// by value: an object keeps its id this way, and the id index compares ids without string memory.
struct IdKey {
    static constexpr qsizetype kLength = 36;
    uint64_t words[4] = {0, 0, 0, 0};
    uint32_t tail = 0;
    bool operator==(const IdKey&) const = default;

    // None for any other text.
    static std::optional<IdKey> of(QStringView text);
    static std::optional<IdKey> of(QByteArrayView utf8);
    QString text() const;
    // The characters, which are their own UTF-8.
    const char* bytes() const { return reinterpret_cast<const char*>(words); }
};
static_assert(sizeof(IdKey::words) + sizeof(IdKey::tail) == IdKey::kLength);

} // namespace tessary::db
