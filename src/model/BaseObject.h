#pragma once
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/db/Database.h"
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace tessary {

// The root of every persisted class: identity, creation date and a spare data field.
class BaseObject : public db::Object {
public:
    struct F {
        enum : int { createdDate, id, additionalData, count };
    };
    static std::vector<db::FieldSpec> fields();

    Date createdDate() const { return getDate(F::createdDate); }
    QString id() const { return getString(F::id); }
    QByteArray additionalData() const { return getData(F::additionalData); }
    void setAdditionalData(const QByteArray& data) { setData(F::additionalData, data); }

    // A decimal kept in a "_data" field; empty or foreign data read as zero.
    Decimal decimalField(int field) const { return Decimal::fromData(getData(field)); }
    void setDecimalField(int field, const Decimal& value);

    // The managed object of class T with this id in the default database; none for an empty
    // id (without opening the database) or an object that is gone.
    template <class T> static std::shared_ptr<T> lookup(const QString& id)
    {
        if (id.isEmpty())
            return nullptr;
        auto found = db::Database::defaultDatabase().object<T>(id);
        if (!found || found->isInvalidated())
            return nullptr;
        return found;
    }

    // True when the object is neither none nor deleted.
    static bool isAlive(const db::Object* object) { return object && !object->isInvalidated(); }
    static bool isAlive(const db::ObjectPtr& object) { return isAlive(object.get()); }

protected:
    // A new unmanaged object: a fresh id and the current moment as its creation date.
    explicit BaseObject(const db::ClassSchema& schema);
    // An object that the loader fills.
    BaseObject(const db::ClassSchema& schema, db::LoadTag tag) : db::Object(schema, tag) {}
};

// A handle that stays none for a deleted object.
template <class T> std::shared_ptr<T> aliveOrNone(std::shared_ptr<T> object)
{
    return BaseObject::isAlive(object) ? object : nullptr;
}

} // namespace tessary
