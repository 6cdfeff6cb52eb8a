#include "TestClasses.h"
#include "platform/MainQueue.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace tessary;
using namespace tessary::db;
using tessary::test::Dog;
using tessary::test::Person;

namespace {

// Two commits land before one delivery: each change set must rebuild the rows from the ids it
// carries, since the live list has moved on by the time either is delivered.
TEST(InsertedIDsTest, EachCommitCarriesItsOwnInsertedIDsWhenTwoLandInOneTurn)
{
    OpenResult result = Database::open(test::testConfiguration(test::freshFolder() + QStringLiteral("/i.sqlite")));
    ASSERT_TRUE(result.database) << result.error.toStdString();
    auto& db = *result.database;
    auto person = std::make_shared<Person>(QStringLiteral("Ann"));
    for (const char* name : {"a", "b"})
        person->dogs().append(std::make_shared<Dog>(QString::fromLatin1(name)));
    db.write([&] { db.add(person); });

    QStringList rows;
    std::vector<CollectionChange> updates;
    NotificationToken token = person->dogs().observe([&](const CollectionChange& change) {
        if (change.kind == CollectionChange::Kind::Initial) {
            rows = change.initial;
            return;
        }
        updates.push_back(change);
        std::vector<int> deletions = change.deletions;
        std::sort(deletions.rbegin(), deletions.rend());
        for (int index : deletions)
            rows.removeAt(index);
        for (size_t i = 0; i < change.insertions.size(); ++i)
            rows.insert(change.insertions[i], change.insertedIDs.at(static_cast<qsizetype>(i)));
    });
    MainQueue::drain();

    auto c = std::make_shared<Dog>(QStringLiteral("c"));
    auto d = std::make_shared<Dog>(QStringLiteral("d"));
    db.write([&] { person->dogs().insert(1, c); });
    // The second commit moves the first dog behind the new one and adds another at the front.
    db.write([&] {
        auto first = person->dogs().at(0);
        person->dogs().removeAt(0);
        person->dogs().append(first);
        person->dogs().insert(0, d);
    });
    MainQueue::drain();

    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].insertedIDs, QStringList{c->primaryKey()});
    EXPECT_EQ(updates[1].insertedIDs.size(), static_cast<qsizetype>(updates[1].insertions.size()));
    QStringList live;
    for (auto dog : person->dogs())
        live << dog->primaryKey();
    EXPECT_EQ(rows, live);
}

} // namespace
