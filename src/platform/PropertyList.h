#pragma once
#include "Date.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace tessary {

// One property-list value, read from and written to binary and XML property lists (libplist).
// Values are immutable; arrays and dictionaries are shared, so copies are cheap.
// libplist 2.2 keeps one 64-bit integer type: an unsigned value above INT64_MAX reads as negative.
// Strings end at their first NUL character, as libplist passes C strings.
class PropertyList {
public:
    // A keyed archive's object reference: kept apart from integers so that readers can tell them.
    struct Uid {
        std::uint64_t value = 0;
        bool operator==(const Uid&) const = default;
    };
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<QString, PropertyList>;

    enum class Type { Boolean, Integer, Real, String, Data, Date, Uid, Array, Dictionary };

    // Reading outside data: anything deeper or larger than this is refused before libplist sees it.
    struct Limits {
        int maxDepth;       // nested arrays and dictionaries
        qint64 maxNodes;    // values, dictionary keys included
    };
    // Every accepted list reads in well under a second (libplist slows down on large dictionaries).
    static constexpr Limits defaultLimits{64, 100'000};

    PropertyList(bool value) : m_value(value) {}
    template<class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    PropertyList(T value) : m_value(static_cast<qint64>(value))
    {
    }
    PropertyList(double value) : m_value(value) {}
    PropertyList(QString value) : m_value(std::move(value)) {}
    // A string; without it a literal would become a Boolean.
    PropertyList(const char* utf8) : m_value(QString::fromUtf8(utf8)) {}
    PropertyList(QByteArray data) : m_value(std::move(data)) {}
    PropertyList(tessary::Date value) : m_value(value) {}
    PropertyList(Uid value) : m_value(value) {}
    PropertyList(Array value) : m_value(std::make_shared<const Array>(std::move(value))) {}
    PropertyList(Dictionary value) : m_value(std::make_shared<const Dictionary>(std::move(value))) {}

    Type type() const { return static_cast<Type>(m_value.index()); }

    // Each gives the value only when it has exactly that type.
    std::optional<bool> boolean() const;
    std::optional<qint64> integer() const;
    std::optional<double> real() const;
    const QString* string() const;
    const QByteArray* data() const;
    std::optional<tessary::Date> date() const;
    std::optional<Uid> uid() const;
    const Array* array() const;
    const Dictionary* dictionary() const;
    // The entry of a dictionary; null when this is no dictionary or lacks the key.
    const PropertyList* valueForKey(const QString& key) const;

    // Binary (starting "bplist00") or XML. Malformed, too deep or too large input gives none and the reason.
    static std::optional<PropertyList> read(const QByteArray& bytes, QString* error = nullptr);
    static std::optional<PropertyList> read(const QByteArray& bytes, const Limits& limits, QString* error = nullptr);

    QByteArray toBinary() const;
    // XML keeps dates to the second only, and writes a Uid as a "CF$UID" dictionary, which read() turns back.
    // A Uid holds 32 bits: a larger one is refused from binary, and its XML dictionary stays a dictionary.
    QByteArray toXml() const;

    // Same content; reals and dates are equal when both are NaN, so a read value equals its round trip.
    friend bool operator==(const PropertyList& a, const PropertyList& b);

private:
    std::variant<bool, qint64, double, QString, QByteArray, tessary::Date, Uid, std::shared_ptr<const Array>,
                 std::shared_ptr<const Dictionary>>
        m_value;
};

} // namespace tessary
