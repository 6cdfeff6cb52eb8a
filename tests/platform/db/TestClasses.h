#pragma once
#include "platform/Uuid.h"
#include "platform/db/Database.h"

namespace tessary::test {

// Two small persisted classes that use every field type.
class Dog : public db::Object {
public:
    struct F {
        enum : int { id, name, age, weight, born, vetVisit, photo, score, count };
    };
    static const db::ClassSchema& schema();
    Dog() : db::Object(schema()) { setString(F::id, newUuidString()); }
    explicit Dog(const QString& name) : Dog() { setString(F::name, name); }
    explicit Dog(db::LoadTag) : db::Object(schema()) {}
    QString name() const { return getString(F::name); }
};

class Person : public db::Object {
public:
    struct F {
        enum : int { id, name, dog, dogs, count };
    };
    static const db::ClassSchema& schema();
    Person() : db::Object(schema()) { setString(F::id, newUuidString()); }
    explicit Person(const QString& name) : Person() { setString(F::name, name); }
    explicit Person(db::LoadTag) : db::Object(schema()) {}
    db::List<Dog> dogs() { return list<Dog>(F::dogs); }
    std::shared_ptr<Dog> dog() const { return link<Dog>(F::dog); }
};

// The same Dog class at a later version, with one more field.
class DogV2 : public db::Object {
public:
    struct F {
        enum : int { id, name, age, weight, born, vetVisit, photo, score, nickname, count };
    };
    static const db::ClassSchema& schema();
    DogV2() : db::Object(schema()) { setString(F::id, newUuidString()); }
    explicit DogV2(db::LoadTag) : db::Object(schema()) {}
};

db::Configuration testConfiguration(const QString& path, uint64_t version = 1);

} // namespace tessary::test
