#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace tessary::import {

// What a value of the previous version's store holds, as its model declared it.
enum class ValueKind { Text, Integer, Real, Boolean, Date, Decimal, Data, Record, Set };

struct AttributeDescription {
    QString name;
    ValueKind kind;
    // Record: the entity it points at. Set: the member entity (or several, for a union).
    QStringList destinations = {};
    // Set: the to-one attribute of each member that points back at the owner.
    QString inverse = {};
};

struct EntityDescription {
    QString name;
    // The entity whose table holds the rows; itself unless it inherits.
    QString rootEntity;
    std::vector<AttributeDescription> attributes;

    const AttributeDescription* attribute(const QString& attributeName) const;
};

// Our description of the previous version's data model: only the entities, attributes and
// relationships the conversions read. Names map to SQL names by the store's own rule.
class ModelDescription {
public:
    static const ModelDescription& previousVersion();
    explicit ModelDescription(std::vector<EntityDescription> entities);

    const std::vector<EntityDescription>& entities() const { return m_entities; }
    const EntityDescription* entity(const QString& name) const;

    // "Z" and the upper-cased name: the table of a root entity and the column of an attribute.
    static QString sqlName(const QString& name);

private:
    std::vector<EntityDescription> m_entities;
};

} // namespace tessary::import
