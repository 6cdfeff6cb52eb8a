#pragma once
#include "platform/Date.h"
#include "platform/Decimal.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace tessary::import {

class ArchivedValue;
using ArchivedArray = std::vector<ArchivedValue>;
using ArchivedDictionary = std::map<QString, ArchivedValue>;

// The previous version's invoice-number token: its two archived integers.
struct PreviousNumberToken {
    int32_t formatType = 0;
    int32_t formatOption = 0;
    bool operator==(const PreviousNumberToken&) const = default;
};
// A colour as its stored text form ("r g b a").
struct ArchivedColor {
    QString colorString;
    bool operator==(const ArchivedColor&) const = default;
};
// An image as the bytes of its first TIFF, PNG or PDF representation.
struct ArchivedImage {
    QByteArray bytes;
    bool operator==(const ArchivedImage&) const = default;
};

// A font as far as its archive can be read: the first string (its PostScript name) and the first
// real number (its size) among its values.
struct ArchivedFont {
    QString name;
    double pointSize = 0;
    bool operator==(const ArchivedFont&) const = default;
};

// A value decoded from one of the previous version's archives. Only the allow-listed classes
// become values; anything else is absent (the default).
class ArchivedValue {
public:
    using Storage = std::variant<std::monostate, QString, int64_t, double, bool, QByteArray, Date, Decimal, ArchivedColor,
                                 ArchivedImage, PreviousNumberToken, ArchivedFont, std::shared_ptr<const ArchivedArray>,
                                 std::shared_ptr<const ArchivedDictionary>>;

    ArchivedValue() = default;
    template <class T>
        requires std::is_constructible_v<Storage, T>
    ArchivedValue(T value) : m_value(std::move(value))
    {
    }
    ArchivedValue(ArchivedArray array) : m_value(std::make_shared<const ArchivedArray>(std::move(array))) {}
    ArchivedValue(ArchivedDictionary dictionary)
        : m_value(std::make_shared<const ArchivedDictionary>(std::move(dictionary)))
    {
    }

    bool isAbsent() const { return std::holds_alternative<std::monostate>(m_value); }
    template <class T> const T* get() const { return std::get_if<T>(&m_value); }
    const ArchivedArray* array() const;
    const ArchivedDictionary* dictionary() const;
    // The entry of a dictionary; null when this is no dictionary or lacks the key.
    const ArchivedValue* valueForKey(const QString& key) const;

private:
    Storage m_value;
};

// The bounds every archive decoder keeps: the Parts let archives name any class, and the data
// come from a file the user picked.
struct ArchiveLimits {
    static constexpr qsizetype maxBytes = 16 * 1024 * 1024;
    static constexpr int maxDepth = 64;
    static constexpr int maxObjects = 100'000;
};

} // namespace tessary::import
