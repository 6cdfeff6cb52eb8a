#include "ReopenableDatabaseTest.h"
#include "TestClasses.h"
#include "platform/MainQueue.h"
#include "support/TestEnvironment.h"
#include <QFile>
#include <QDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace tessary;
using namespace tessary::db;
using tessary::test::Dog;
using tessary::test::Person;

namespace {

class DatabaseTest : public test::ReopenableDatabaseTest {
protected:
    DatabaseTest() : ReopenableDatabaseTest(QStringLiteral("default.sqlite")) {}
    QStringList names(List<Dog> dogs)
    {
        QStringList result;
        for (auto dog : dogs)
            result << dog->name();
        return result;
    }
    std::shared_ptr<Person> addPersonWithDogs(const QStringList& dogNames)
    {
        auto person = std::make_shared<Person>(QStringLiteral("Ann"));
        for (const QString& name : dogNames)
            person->dogs().append(std::make_shared<Dog>(name));
        m_db->write([&] { m_db->add(person); });
        return person;
    }
};

TEST_F(DatabaseTest, FieldsAndListOrderSurviveReopen)
{
    auto person = addPersonWithDogs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    const QString id = person->primaryKey();
    auto b = person->dogs().at(1);
    m_db->write([&] {
        person->dogs().move(0, 2);        // b c a
        person->dogs().insert(0, b);      // b b c a: duplicates are allowed
        person->setLink(Person::F::dog, b);
        b->setFloat(Dog::F::weight, 0.1f);
        b->setDate(Dog::F::born, Date(1234567890.123456789));
        b->setOptionalDate(Dog::F::vetVisit, Date(-5.25));
        b->setData(Dog::F::photo, QByteArray("\0\1\2", 3));
        b->setInt(Dog::F::age, -9);
    });
    person.reset();
    b.reset();
    reopen();

    auto loaded = m_db->object<Person>(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(names(loaded->dogs()), (QStringList{"b", "b", "c", "a"}));
    EXPECT_EQ(loaded->dogs().at(0), loaded->dogs().at(1)); // one instance per stored object
    auto dog = loaded->dog();
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog, loaded->dogs().at(0));
    EXPECT_EQ(dog->getFloat(Dog::F::weight), 0.1f);
    EXPECT_EQ(dog->getDate(Dog::F::born).secondsSince1970(), 1234567890.123456789);
    EXPECT_EQ(dog->getOptionalDate(Dog::F::vetVisit), OptionalDate(Date(-5.25)));
    EXPECT_EQ(dog->getData(Dog::F::photo), QByteArray("\0\1\2", 3));
    EXPECT_EQ(dog->getInt(Dog::F::age), -9);
    EXPECT_FALSE(loaded->dogs().at(2)->getOptionalDate(Dog::F::vetVisit));
    EXPECT_EQ(loaded->dogs().at(2)->getInt(Dog::F::age), 3); // the declared initial value
    // insertion order of the class
    auto all = m_db->objects<Dog>().toVector();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "a");
    EXPECT_EQ(all[2]->name(), "c");
}

TEST_F(DatabaseTest, TextReadsBackAsMemoryHeldItAfterTheWrite)
{
    const QString bom = QString(QChar(0xFEFF)) + QStringLiteral("Acme");
    const QString swappedBom = QString(QChar(0xFFFE)) + QStringLiteral("Acme");
    const QString loneSurrogate = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y");
    const QString loneLow = QStringLiteral("x") + QChar(0xDC00);
    const QString pair = QStringLiteral("a\U0001F600b");
    const QStringList texts{bom, swappedBom, loneSurrogate, loneLow, pair, QString()};
    std::vector<std::shared_ptr<Dog>> dogs;
    m_db->write([&] {
        for (const QString& text : texts) {
            dogs.push_back(std::make_shared<Dog>(text));
            m_db->add(dogs.back());
        }
    });
    QStringList held;
    for (const auto& dog : dogs)
        held << dog->name();
    EXPECT_EQ(held[0], bom);
    EXPECT_EQ(held[1], swappedBom);
    EXPECT_EQ(held[2], QStringLiteral("x\uFFFDy")); // no lone half survives, in memory or on disk
    EXPECT_EQ(held[3], QStringLiteral("x\uFFFD"));
    EXPECT_EQ(held[4], pair);
    dogs.clear();
    reopen();
    QStringList read;
    for (const auto& dog : m_db->objects<Dog>().toVector())
        read << dog->name();
    EXPECT_EQ(read, held);
}

TEST_F(DatabaseTest, SpecialNumbersSurviveReopen)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        double score;
        float weight;
        double born;
    };
    const std::vector<Case> cases = {{nan, std::numeric_limits<float>::quiet_NaN(), nan},
                                     {-0.0, -0.0f, -0.0},
                                     {infinity, -std::numeric_limits<float>::infinity(), -infinity},
                                     {-2.5, 1e-45f, 5e-324}};
    m_db->write([&] {
        for (const Case& c : cases) {
            auto dog = std::make_shared<Dog>();
            dog->setDouble(Dog::F::score, c.score);
            dog->setFloat(Dog::F::weight, c.weight);
            dog->setDate(Dog::F::born, Date(c.born));
            m_db->add(dog);
        }
    });
    reopen();
    const auto dogs = m_db->objects<Dog>().toVector();
    ASSERT_EQ(dogs.size(), cases.size());
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b && std::signbit(a) == std::signbit(b); };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(same(dogs[i]->getDouble(Dog::F::score), cases[i].score)) << dogs[i]->getDouble(Dog::F::score);
        EXPECT_TRUE(same(dogs[i]->getFloat(Dog::F::weight), cases[i].weight)) << dogs[i]->getFloat(Dog::F::weight);
        EXPECT_TRUE(same(dogs[i]->getDate(Dog::F::born).secondsSince1970(), cases[i].born));
    }
}

TEST_F(DatabaseTest, ResultsKeptPastTheCloseAreEmpty)
{
    addPersonWithDogs({QStringLiteral("a"), QStringLiteral("b")});
    Results<Dog> dogs = m_db->objects<Dog>();
    ASSERT_EQ(dogs.count(), 2);
    m_db.reset();
    EXPECT_EQ(dogs.count(), 0);
    EXPECT_TRUE(dogs.toVector().empty());
    EXPECT_EQ(dogs.filter([](const Dog&) { return true; }).count(), 0);
    EXPECT_FALSE(dogs.observe([](const CollectionChange&) {}).isValid());
}

TEST_F(DatabaseTest, ManyHoldersOfOneTargetAllLetGoOfIt)
{
    auto dog = std::make_shared<Dog>(QStringLiteral("shared"));
    std::vector<std::shared_ptr<Person>> people;
    m_db->write([&] {
        for (int i = 0; i < 100; ++i) {
            people.push_back(std::make_shared<Person>(QStringLiteral("p%1").arg(i)));
            people.back()->setLink(Person::F::dog, dog);
            people.back()->dogs().append(dog);
            people.back()->dogs().append(dog);
            m_db->add(people.back());
        }
    });
    m_db->write([&] {
        for (size_t i = 0; i < people.size(); i += 2)
            m_db->remove(people[i]);
        for (size_t i = 1; i < people.size(); i += 4)
            people[i]->dogs().removeAt(0);
    });
    m_db->write([&] { m_db->remove(dog); });
    for (size_t i = 1; i < people.size(); i += 2) {
        EXPECT_FALSE(people[i]->dog());
        EXPECT_TRUE(people[i]->dogs().isEmpty());
    }
}

TEST_F(DatabaseTest, DeleteLeavesEveryListAndLink)
{
    auto first = addPersonWithDogs({QStringLiteral("a"), QStringLiteral("b")});
    auto second = addPersonWithDogs({QStringLiteral("c")});
    auto b = first->dogs().at(1);
    m_db->write([&] {
        second->dogs().append(b);
        second->dogs().append(b);
        first->setLink(Person::F::dog, b);
        second->setLink(Person::F::dog, b);
    });
    const QString id = b->primaryKey();
    m_db->write([&] { m_db->remove(b); });

    EXPECT_TRUE(b->isInvalidated());
    EXPECT_FALSE(m_db->anyObject(id));
    EXPECT_EQ(names(first->dogs()), QStringList{"a"});
    EXPECT_EQ(names(second->dogs()), QStringList{"c"});
    EXPECT_FALSE(first->dog());
    EXPECT_FALSE(second->dog());
    // Nothing cascades: the deleted person's dogs stay.
    m_db->write([&] { m_db->remove(first); });
    EXPECT_EQ(m_db->objects<Dog>().count(), 2);
    reopen();
    EXPECT_EQ(m_db->objects<Dog>().count(), 2);
    EXPECT_EQ(m_db->objects<Person>().count(), 1);
    EXPECT_EQ(m_db->object<Person>(second->primaryKey())->dogs().count(), 1);
}

TEST_F(DatabaseTest, DeletedObjectIsInvalidInsideTheWrite)
{
    auto person = addPersonWithDogs({QStringLiteral("a")});
    auto dog = person->dogs().at(0);
    m_db->beginWrite();
    m_db->remove(dog);
    EXPECT_TRUE(dog->isInvalidated());
    EXPECT_FALSE(m_db->object<Dog>(dog->primaryKey()));
    EXPECT_EQ(person->dogs().count(), 0);
    m_db->commitWrite();
    EXPECT_TRUE(dog->isInvalidated());
}

TEST_F(DatabaseTest, CancelRestoresMemoryAndFile)
{
    auto person = addPersonWithDogs({QStringLiteral("a"), QStringLiteral("b")});
    auto a = person->dogs().at(0);
    auto b = person->dogs().at(1);
    std::shared_ptr<Dog> fresh;
    m_db->beginWrite();
    a->setString(Dog::F::name, QStringLiteral("changed"));
    person->setLink(Person::F::dog, a);
    fresh = std::make_shared<Dog>(QStringLiteral("new"));
    person->dogs().insert(0, fresh);
    m_db->remove(b);
    person->dogs().move(0, 1);
    EXPECT_EQ(m_db->objects<Dog>().count(), 2); // reads see the write
    m_db->cancelWrite();

    EXPECT_EQ(a->name(), "a");
    EXPECT_FALSE(person->dog());
    EXPECT_FALSE(b->isInvalidated());
    EXPECT_TRUE(fresh->isInvalidated());
    EXPECT_EQ(names(person->dogs()), (QStringList{"a", "b"}));
    EXPECT_EQ(m_db->objects<Dog>().count(), 2);
    EXPECT_EQ(m_db->object<Dog>(b->primaryKey()), b);
    EXPECT_FALSE(m_db->anyObject(fresh->primaryKey()));
    // b is still linked both ways: deleting it now must clean the list again.
    m_db->write([&] { m_db->remove(b); });
    EXPECT_EQ(names(person->dogs()), QStringList{"a"});
    reopen();
    EXPECT_EQ(m_db->objects<Dog>().count(), 1);
    EXPECT_EQ(m_db->objects<Dog>().first()->name(), "a");
}

TEST_F(DatabaseTest, CancelledDeleteComesBackWithItsListPositionsAndLinks)
{
    auto first = addPersonWithDogs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto second = addPersonWithDogs({QStringLiteral("d")});
    auto b = first->dogs().at(1);
    m_db->write([&] {
        second->dogs().insert(0, b);
        second->dogs().append(b);
        first->setLink(Person::F::dog, b);
        second->setLink(Person::F::dog, b);
    });
    m_db->beginWrite();
    m_db->remove(b);
    m_db->cancelWrite();

    EXPECT_FALSE(b->isInvalidated());
    EXPECT_EQ(names(first->dogs()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(names(second->dogs()), (QStringList{"b", "d", "b"}));
    EXPECT_EQ(first->dog(), b);
    EXPECT_EQ(second->dog(), b);
    // Restored both ways: a later delete cleans every place again, in memory and in the file.
    m_db->write([&] { m_db->remove(b); });
    EXPECT_EQ(names(second->dogs()), QStringList{"d"});
    EXPECT_FALSE(second->dog());
    reopen();
    EXPECT_EQ(names(m_db->object<Person>(first->primaryKey())->dogs()), (QStringList{"a", "c"}));
    EXPECT_FALSE(m_db->object<Person>(second->primaryKey())->dog());
}

TEST_F(DatabaseTest, WhatAWriteMadeOrDeletedIsPlainlyChangedByTheNext)
{
    auto made = std::make_shared<Dog>(QStringLiteral("made"));
    auto restored = std::make_shared<Dog>(QStringLiteral("restored"));
    m_db->write([&] {
        m_db->add(made);
        m_db->add(restored);
    });
    m_db->beginWrite();
    m_db->remove(restored);
    m_db->cancelWrite();
    std::vector<ObjectChange::Kind> kinds;
    NotificationToken madeToken = made->observe([&](const ObjectChange& change) { kinds.push_back(change.kind); });
    NotificationToken restoredToken = restored->observe([&](const ObjectChange& change) { kinds.push_back(change.kind); });
    m_db->write([&] {
        made->setInt(Dog::F::age, 3);
        restored->setInt(Dog::F::age, 4);
    });
    MainQueue::drain();
    EXPECT_EQ(kinds, (std::vector<ObjectChange::Kind>{ObjectChange::Kind::Change, ObjectChange::Kind::Change}));
    const QString madeID = made->primaryKey();
    const QString restoredID = restored->primaryKey();
    madeToken = {};
    restoredToken = {};
    made.reset();
    restored.reset();
    reopen();
    EXPECT_EQ(m_db->object<Dog>(madeID)->getInt(Dog::F::age), 3);
    EXPECT_EQ(m_db->object<Dog>(restoredID)->getInt(Dog::F::age), 4);
}

TEST_F(DatabaseTest, PrimaryKeyOfADeletedObjectCanBeUsedAgainInTheSameWrite)
{
    auto person = addPersonWithDogs({QStringLiteral("old")});
    auto old = person->dogs().at(0);
    const QString id = old->primaryKey();
    auto replacement = std::make_shared<Dog>(QStringLiteral("new"));
    replacement->setString(Dog::F::id, id);

    m_db->beginWrite();
    m_db->remove(old);
    person->dogs().append(replacement);
    m_db->cancelWrite();
    EXPECT_EQ(m_db->anyObject(id), old); // the cancelled newcomer does not take the id with it

    auto again = std::make_shared<Dog>(QStringLiteral("new"));
    again->setString(Dog::F::id, id);
    auto friendOfTheNewDog = std::make_shared<Person>(QStringLiteral("Bo"));
    m_db->write([&] {
        m_db->remove(old);
        friendOfTheNewDog->dogs().append(again);
        person->dogs().append(again);
        m_db->add(friendOfTheNewDog);
    });
    EXPECT_EQ(m_db->anyObject(id), again);
    reopen();
    auto loaded = m_db->object<Dog>(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->name(), "new");
    EXPECT_EQ(names(m_db->object<Person>(friendOfTheNewDog->primaryKey())->dogs()), QStringList{"new"});
    EXPECT_EQ(names(m_db->object<Person>(person->primaryKey())->dogs()), QStringList{"new"});
}

TEST_F(DatabaseTest, DeletedOrCancelledObjectsCannotBeAddedAgain)
{
    auto person = addPersonWithDogs({QStringLiteral("a")});
    auto dog = person->dogs().at(0);
    m_db->write([&] { m_db->remove(dog); });
    auto cancelled = std::make_shared<Dog>(QStringLiteral("x"));
    m_db->beginWrite();
    m_db->add(cancelled);
    m_db->cancelWrite();

    m_db->beginWrite();
    EXPECT_THROW(m_db->add(dog), db::Error);
    EXPECT_THROW(m_db->add(cancelled), db::Error);
    m_db->commitWrite();
    EXPECT_EQ(m_db->objects<Dog>().count(), 0);
}

TEST_F(DatabaseTest, UnmanagedObjectDroppedBeforeAddingLeavesNoTraceOnWhatItLinked)
{
    auto person = addPersonWithDogs({QStringLiteral("a")});
    auto dog = person->dogs().at(0);
    {
        auto draft = std::make_shared<Person>(QStringLiteral("draft"));
        draft->setLink(Person::F::dog, dog);
        draft->dogs().append(dog);
        draft->dogs().append(dog);
    }
    // Deleting the dog must not reach the draft, which no longer exists.
    m_db->write([&] { m_db->remove(dog); });
    EXPECT_EQ(person->dogs().count(), 0);
}

TEST_F(DatabaseTest, DuplicatePrimaryKeyIsAnErrorAndChangesNothing)
{
    auto person = addPersonWithDogs({QStringLiteral("a")});
    auto twin = std::make_shared<Person>(QStringLiteral("twin"));
    twin->dogs().append(std::make_shared<Dog>(QStringLiteral("pup")));
    auto clash = std::make_shared<Dog>(QStringLiteral("clash"));
    m_db->write([&] { clash->setString(Dog::F::id, person->dogs().at(0)->primaryKey()); }); // unmanaged: no write needed
    twin->dogs().append(clash);
    m_db->beginWrite();
    EXPECT_THROW(m_db->add(twin), db::Error);
    EXPECT_FALSE(twin->isManaged());
    EXPECT_FALSE(twin->dogs().at(0)->isManaged()); // nothing of the closure was added
    m_db->commitWrite();
    EXPECT_EQ(m_db->objects<Dog>().count(), 1);
    EXPECT_EQ(m_db->objects<Person>().count(), 1);
}

TEST_F(DatabaseTest, ResultsAreLiveAndListAggregatesWork)
{
    auto person = addPersonWithDogs({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    auto heavy = m_db->objects<Dog>([](const Dog& dog) { return dog.getDouble(Dog::F::score) > 1; });
    EXPECT_EQ(heavy.count(), 0);
    m_db->write([&] {
        person->dogs().at(0)->setDouble(Dog::F::score, 2.5);
        person->dogs().at(2)->setDouble(Dog::F::score, 4);
    });
    EXPECT_EQ(heavy.count(), 2);
    EXPECT_EQ(heavy.filter([](const Dog& dog) { return dog.name() == "c"; }).count(), 1);
    auto score = [](const Dog& dog) { return dog.getDouble(Dog::F::score); };
    EXPECT_EQ(person->dogs().sum(score), 6.5);
    EXPECT_EQ(person->dogs().min(score), 0.0);
    EXPECT_EQ(person->dogs().max(score), 4.0);
    EXPECT_FALSE(std::make_shared<Person>()->dogs().min(score));
}

using DatabaseDeathTest = DatabaseTest;

TEST_F(DatabaseDeathTest, MisuseFailsLoudly)
{
    auto person = addPersonWithDogs({QStringLiteral("a")});
    EXPECT_DEATH(person->setString(Person::F::name, QStringLiteral("x")), "outside a write transaction");
    EXPECT_DEATH(person->dogs().removeAt(0), "outside a write transaction");
    EXPECT_DEATH(
        {
            m_db->beginWrite();
            m_db->beginWrite();
        },
        "inside another one");
}

TEST_F(DatabaseDeathTest, FailedCommitRollsBackAndStopsWithTheCallersLine)
{
    // Forked, so that this process can read the file the dying child wrote to.
    GTEST_FLAG_SET(death_test_style, "fast");
    auto person = addPersonWithDogs({QStringLiteral("a")});
    EXPECT_DEATH(
        {
            m_db->setFailCommitsForTesting(true);
            m_db->write([&] { person->setString(Person::F::name, QStringLiteral("lost")); });
        },
        "DatabaseTest.cpp:[0-9]+: A write transaction could not be committed");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    reopen();
    EXPECT_EQ(m_db->objects<Person>().first()->getString(Person::F::name), "Ann");
}

} // namespace
