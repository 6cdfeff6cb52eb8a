// Many holders of few targets, through links and lists, random writes, cancels and a reopen,
// against a plain model of who holds what: every deletion must find every holder.
#include "ReopenableDatabaseTest.h"
#include "TestClasses.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>

using namespace tessary;
using namespace tessary::db;
using tessary::test::Dog;
using tessary::test::Person;

namespace {

// Drives a database of people and dogs through random writes while a Model of plain ids gets the
// same changes. The fixture's change() makes one random step on both sides, and expectAgrees()
// then reads the database back and compares it with the Model. The test groups steps into write
// transactions and works on a copy of the Model, which replaces the kept one only after a commit,
// so a cancelled write is checked against the earlier state. It ends by deleting every dog, first
// cancelled and then committed.
struct Held {
    QString dog; // empty for none
    // Order counts, and the same dog may stand here several times.
    std::vector<QString> dogs;
};

// What every person and dog must read.
struct Model {
    std::map<QString, Held> people;
    std::vector<QString> dogs;

    // Mirrors what deleting a dog must do to its holders: links to it become empty, and lists lose
    // every place that held it, repeats included.
    void dropDog(const QString& id)
    {
        std::erase(dogs, id);
        for (auto& [person, held] : people) {
            if (held.dog == id)
                held.dog.clear();
            std::erase(held.dogs, id);
        }
    }
};

class HoldersTest : public test::ReopenableDatabaseTest {
protected:
    HoldersTest() : ReopenableDatabaseTest(QStringLiteral("holders.sqlite")) {}
    std::shared_ptr<Person> person(const QString& id) const { return m_db->object<Person>(id); }
    std::shared_ptr<Dog> dog(const QString& id) const { return m_db->object<Dog>(id); }

    // A few dogs take most of the references, so that some are held hundreds of times and
    // others a few.
    QString someDog(const Model& model)
    {
        const size_t count = model.dogs.size();
        // The smaller of two draws favours low positions: with 8 dogs, the first is picked 15
        // times in 64 and the last once. The list must not be empty, since count is a divisor.
        return model.dogs[std::min(m_random() % count, m_random() % count)];
    }
    QString somePerson(const Model& model)
    {
        auto at = model.people.begin();
        std::advance(at, long(m_random() % model.people.size()));
        return at->first;
    }

    void change(Model& model)
    {
        // Ranges overlap on purpose of their conditions: a draw of 60 for a person with no dogs
        // fails the removal and move tests and ends up deleting the person. Draws from 93 up
        // change nothing.
        const unsigned choice = m_random() % 100;
        // Below ten people every step adds one, so somePerson() never divides by an empty map's
        // size.
        if (choice < 20 || model.people.size() < 10) {
            auto added = std::make_shared<Person>();
            Held held;
            if (m_random() % 4) {
                held.dog = someDog(model);
                added->setLink(Person::F::dog, dog(held.dog));
            }
            for (unsigned i = m_random() % 4; i > 0; --i) {
                held.dogs.push_back(someDog(model));
                added->dogs().append(dog(held.dogs.back()));
            }
            m_db->add(added);
            model.people[added->primaryKey()] = held;
            return;
        }
        const QString id = somePerson(model);
        Held& held = model.people[id];
        const auto holder = person(id);
        if (choice < 40) {
            held.dog = m_random() % 5 ? someDog(model) : QString();
            holder->setLink(Person::F::dog, held.dog.isEmpty() ? nullptr : dog(held.dog));
        } else if (choice < 55) {
            // One more than the size, so that appending is possible: 3 dogs give places 0 to 3.
            const int at = int(m_random() % (held.dogs.size() + 1));
            held.dogs.insert(held.dogs.begin() + at, someDog(model));
            holder->dogs().insert(at, dog(held.dogs[size_t(at)]));
        } else if (choice < 70 && !held.dogs.empty()) {
            const int at = int(m_random() % held.dogs.size());
            held.dogs.erase(held.dogs.begin() + at);
            holder->dogs().removeAt(at);
        } else if (choice < 75 && held.dogs.size() > 1) {
            const int from = int(m_random() % held.dogs.size());
            const int to = int(m_random() % held.dogs.size());
            const QString moved = held.dogs[size_t(from)];
            held.dogs.erase(held.dogs.begin() + from);
            // The target counts places after the removal: moving 0 to 2 in a, b, c gives b, c, a.
            held.dogs.insert(held.dogs.begin() + to, moved);
            holder->dogs().move(from, to);
        } else if (choice < 90) {
            m_db->remove(holder);
            model.people.erase(id);
        } else if (choice < 93) {
            // A dog goes, and a new one takes its place among the few.
            const QString gone = someDog(model);
            m_db->remove(dog(gone));
            model.dropDog(gone);
            auto newcomer = std::make_shared<Dog>();
            m_db->add(newcomer);
            // One out and one in keeps the number of dogs steady; at the end of the list, the
            // newcomer starts as the least picked.
            model.dogs.push_back(newcomer->primaryKey());
        }
    }

    // A failed ASSERT leaves only this function, so the test itself carries on with its next step.
    void expectAgrees(const Model& model, const std::vector<QString>& gone, const QString& when)
    {
        for (const auto& [id, held] : model.people) {
            const auto holder = person(id);
            ASSERT_TRUE(holder && !holder->isInvalidated()) << when.toStdString();
            ASSERT_EQ(holder->dog() ? holder->dog()->primaryKey() : QString(), held.dog) << when.toStdString();
            std::vector<QString> dogs;
            for (const auto& item : holder->dogs())
                dogs.push_back(item->primaryKey());
            ASSERT_EQ(dogs, held.dogs) << when.toStdString();
        }
        for (const QString& id : model.dogs)
            ASSERT_TRUE(dog(id)) << when.toStdString();
        for (const QString& id : gone) {
            // Listed ids may still be alive, so only those the model lacks must be missing.
            if (!model.people.count(id) && std::find(model.dogs.begin(), model.dogs.end(), id) == model.dogs.end()) {
                ASSERT_FALSE(m_db->anyObject(id)) << when.toStdString();
            }
        }
        // Catches people left in the database that the model doesn't know, which the loop over the
        // model can't see.
        ASSERT_EQ(m_db->allObjects(Person::schema()).size(), model.people.size());
    }

    std::mt19937 m_random{17};
};

TEST_F(HoldersTest, RandomWritesCancelsAndReopenAgreeWithAPlainModel)
{
    Model model;
    m_db->write([&] {
        for (int i = 0; i < 8; ++i) {
            auto added = std::make_shared<Dog>();
            m_db->add(added);
            model.dogs.push_back(added->primaryKey());
        }
    });
    // Every id ever used, to check that what left is not found any more.
    std::vector<QString> seen;
    for (int round = 0; round < 40; ++round) {
        Model working = model;
        m_db->beginWrite();
        for (int step = 0; step < 150; ++step)
            change(working);
        // Gathered before the write ends, so that ids added in a cancelled round are also checked
        // to be gone.
        for (const auto& [id, held] : working.people)
            seen.push_back(id);
        seen.insert(seen.end(), working.dogs.begin(), working.dogs.end());
        if (m_random() % 3 == 0) {
            m_db->cancelWrite();
        } else {
            m_db->commitWrite();
            model = working;
        }
        expectAgrees(model, seen, QStringLiteral("round %1").arg(round));
        // The remaining rounds, 26 to 39, write to the reopened database.
        if (round == 25) {
            reopen();
            expectAgrees(model, seen, QStringLiteral("after reopening"));
        }
    }
    // Deleting every dog finds every link and list place that holds it; undone, all come back.
    for (const bool keep : {false, true}) {
        // The cancelled pass comes first, since after the committed one no dogs would be left to
        // delete.
        Model working = model;
        m_db->beginWrite();
        // Loops over the untouched model, because dropDog() erases from the working copy's list.
        for (const QString& id : model.dogs) {
            m_db->remove(dog(id));
            working.dropDog(id);
        }
        // Checked while the write is still open, so holders must read as emptied before any
        // commit.
        for (const auto& [id, held] : working.people) {
            ASSERT_TRUE(held.dog.isEmpty() && held.dogs.empty());
            EXPECT_FALSE(person(id)->dog());
            EXPECT_TRUE(person(id)->dogs().isEmpty());
        }
        if (keep) {
            m_db->commitWrite();
            model = working;
        } else {
            m_db->cancelWrite();
        }
        expectAgrees(model, seen, keep ? QStringLiteral("dogs deleted") : QStringLiteral("dogs' deletion cancelled"));
    }
}

} // namespace
