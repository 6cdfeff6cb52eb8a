#pragma once
#include "platform/Date.h"
#include "platform/Decimal.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace tessary::import {

class PreviousStore;
struct EntityDescription;
struct AttributeDescription;

// One row's value as SQLite stored it.
using StoredValue = std::variant<std::monostate, int64_t, double, QString, QByteArray>;

// A record of the previous version's store, fully loaded. Each value is read by name and counts
// only when the model declares that kind for it and the row holds it in a matching form: anything
// else reads as absent. Records live as long as their store.
class PreviousRecord {
public:
    // entityName: the record's own entity, which may inherit from the described one.
    PreviousRecord(const PreviousStore& store, const EntityDescription& entity, int64_t primaryKey,
                   std::vector<StoredValue> values, QString entityName = {});

    const QString& entityName() const;
    int64_t primaryKey() const { return m_primaryKey; }

    std::optional<QString> text(const QString& name) const;
    std::optional<int64_t> integer(const QString& name) const;
    std::optional<double> real(const QString& name) const;
    std::optional<bool> boolean(const QString& name) const;
    std::optional<Date> date(const QString& name) const;
    std::optional<Decimal> decimal(const QString& name) const;
    std::optional<QByteArray> data(const QString& name) const;
    // These read the related entity on first use and throw StoreReadError when that fails.
    const PreviousRecord* record(const QString& name) const;
    // The members in key order; none when the model has no such set.
    std::optional<std::vector<const PreviousRecord*>> set(const QString& name) const;
    // The key a to-one value at this attribute index holds, for the store's indexes.
    std::optional<int64_t> ownerKey(size_t attributeIndex) const;

private:
    const StoredValue* stored(const QString& name, int kind) const;

    const PreviousStore& m_store;
    const EntityDescription& m_entity;
    int64_t m_primaryKey;
    QString m_entityName;
    std::vector<StoredValue> m_values; // in the order of the entity's attributes; sets hold nothing
};

} // namespace tessary::import
