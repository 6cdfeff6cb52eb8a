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
    explicit Dog(db::LoadTag tag) : db::Object(schema(), tag) {}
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
    explicit Person(db::LoadTag tag) : db::Object(schema(), tag) {}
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
    explicit DogV2(db::LoadTag tag) : db::Object(schema(), tag) {}
};

// A class with many fields of every kind, interleaved, some starting from values of their own.
class Wide : public db::Object {
public:
    static constexpr int kRepeats = 9;
    static constexpr int kKinds = 9; // text, data, bool, int, float, double, date, optional date, link
    static int field(int kind, int repeat) { return 1 + repeat * kKinds + kind; }
    static int kindOf(int field) { return (field - 1) % kKinds; }
    static constexpr int kList = 1 + kRepeats * kKinds;
    static constexpr int kFieldCount = kList + 1;
    static const db::ClassSchema& schema();
    Wide() : db::Object(schema()) { setString(0, newUuidString()); }
    explicit Wide(db::LoadTag tag) : db::Object(schema(), tag) {}
};

db::Configuration testConfiguration(const QString& path, uint64_t version = 1);
// Wide and Dog.
db::Configuration wideConfiguration(const QString& path);

} // namespace tessary::test
