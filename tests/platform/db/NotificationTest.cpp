/*
 * Exercises what observers of a database, a list, a query result and a single object hear after
 * writes commit. The tests register handlers that record what they get, commit writes, then drain
 * the main queue, since delivery waits for a later turn unless it is asked for directly. Recorded
 * change sets are replayed on a cached list of ids, which must end up equal to the live list.
 * Around that, the tests pin the order of handlers, commits that skip a token, tokens ended early,
 * and handlers that write, drain or close the database themselves.
 */
#include "TestClasses.h"
#include "platform/MainQueue.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <stdexcept>
#include <utility>

using namespace tessary;
using namespace tessary::db;
using tessary::test::Dog;
using tessary::test::Person;

namespace {

// Each test starts with a person stored in a database file of its own, owning the dogs a, b, c and
// d in that order, and with nothing left to deliver from the write that added them.
class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OpenResult result = Database::open(test::testConfiguration(test::freshFolder() + QStringLiteral("/n.sqlite")));
        ASSERT_TRUE(result.database) << result.error.toStdString();
        m_db = std::move(result.database);
        m_person = std::make_shared<Person>(QStringLiteral("Ann"));
        for (const char* name : {"a", "b", "c", "d"})
            m_person->dogs().append(std::make_shared<Dog>(QString::fromLatin1(name)));
        m_db->write([&] { m_db->add(m_person); });
        MainQueue::drain();
    }
    // Runs whatever the test left queued while the database and the person still exist; the
    // fixture's members are destroyed after this.
    void TearDown() override { MainQueue::drain(); }

    QStringList ids() const
    {
        QStringList result;
        for (auto dog : m_person->dogs())
            result << dog->primaryKey();
        return result;
    }
    // Applies a change set to a row cache the way a view does.
    static void apply(QStringList& rows, const CollectionChange& change, const QStringList& now)
    {
        std::vector<int> deletions = change.deletions;
        // Sorting through reverse iterators puts the highest index first, so each removal leaves
        // the remaining indexes valid.
        std::sort(deletions.rbegin(), deletions.rend());
        for (int index : deletions)
            rows.removeAt(index);
        // Insertion indexes refer to the list as it stood after the change set's own commit, so
        // now has to be the ids from that moment. With several commits before a delivery, the
        // caller takes a snapshot after each.
        for (int index : change.insertions)
            rows.insert(index, now.at(index));
    }

    std::unique_ptr<Database> m_db;
    std::shared_ptr<Person> m_person;
};

TEST_F(NotificationTest, ClosingInsideAHandlerEndsTheRoundAndInvalidatesEveryToken)
{
    int later = 0;
    // The handler destroys the database that is in the middle of calling it, so delivery has to
    // cope with its owner going away under it.
    NotificationToken closer = m_db->observe([&] { m_db.reset(); });
    NotificationToken second = m_db->observe([&] { ++later; });
    NotificationToken list = m_person->dogs().observe([&](const CollectionChange& change) {
        if (change.kind == CollectionChange::Kind::Update)
            ++later;
    });
    MainQueue::drain();
    m_db->write([&] { m_person->dogs().removeAt(0); });
    MainQueue::drain();
    EXPECT_FALSE(m_db);
    // Both the second database handler and the list handler had the removal waiting, and either
    // would have raised the count. Zero shows that the round stopped once the first handler closed
    // the database.
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(closer.isValid());
    EXPECT_FALSE(second.isValid());
    EXPECT_FALSE(list.isValid());
}

TEST_F(NotificationTest, InsertionsCarryTheIdsTheyHadAtTheirCommit)
{
    std::vector<CollectionChange> seen;
    NotificationToken token = m_person->dogs().observe([&](const CollectionChange& change) {
        if (change.kind == CollectionChange::Kind::Update)
            seen.push_back(change);
    });
    MainQueue::drain();
    auto pup = std::make_shared<Dog>(QStringLiteral("pup"));
    // The pup goes in at index 1 and is taken out again by the next commit, both before any
    // delivery. The first change set must still name it, though the live list no longer holds it
    // when the handler runs.
    m_db->write([&] { m_person->dogs().insert(1, pup); });
    m_db->write([&] { m_person->dogs().removeAt(1); }); // gone before the first delivery
    MainQueue::drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].insertions, std::vector<int>{1});
    EXPECT_EQ(seen[0].insertedIDs, QStringList{pup->primaryKey()});
    EXPECT_TRUE(seen[1].insertedIDs.isEmpty());
}

TEST_F(NotificationTest, ACommitWhoseChangeSetsThrowStaysCommittedAndEndsItsWrite)
{
    bool throwing = false;
    Results<Dog> picky = m_db->objects<Dog>([&](const Dog&) {
        if (throwing)
            throw std::runtime_error("predicate failed");
        return true;
    });
    // Observing the filtered results makes a commit run the predicate to work out the change set,
    // which is how the exception gets thrown out of the write below.
    NotificationToken token = picky.observe([](const CollectionChange&) {});
    MainQueue::drain();
    throwing = true;
    EXPECT_THROW(m_db->write([&] { m_person->dogs().at(0)->setInt(Dog::F::age, 11); }), std::runtime_error);
    throwing = false;
    // The failed write must not leave its transaction open, or the write that follows could not be
    // an ordinary new one. The age of 11 read at the end shows that the change itself was kept.
    EXPECT_FALSE(m_db->isInWriteTransaction());
    m_db->write([&] { m_person->dogs().at(1)->setInt(Dog::F::age, 12); });
    EXPECT_EQ(m_person->dogs().at(0)->getInt(Dog::F::age), 11);
}

TEST_F(NotificationTest, InitialEventComesOnALaterTurnWithTheRegisteredContent)
{
    std::vector<CollectionChange> seen;
    const QStringList before = ids();
    NotificationToken token = m_person->dogs().observe([&](const CollectionChange& change) { seen.push_back(change); });
    EXPECT_TRUE(seen.empty()); // never inside the call that registers
    m_db->write([&] { m_person->dogs().removeAt(0); });
    EXPECT_TRUE(seen.empty()); // never inside the commit
    MainQueue::drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].kind, CollectionChange::Kind::Initial);
    // The initial event holds the four ids from the moment of registering, although a removal was
    // committed before it was delivered. The removal then arrives as its own change set, so a
    // handler can build its rows from the first event and patch them with the second.
    EXPECT_EQ(seen[0].initial, before);
    QStringList rows = seen[0].initial;
    apply(rows, seen[1], ids());
    EXPECT_EQ(rows, ids());
}

TEST_F(NotificationTest, ChangeSetsReproduceTheNewList)
{
    // Deletions index the list before the write, insertions and modifications the list after it.
    // In the last case the dog changed at index 2 is reported as modification 1, because the
    // removal at index 0 moved it up. A dog that is both changed and moved shows up as a deletion
    // and an insertion, not as a modification.
    struct Case {
        const char* name;
        std::function<void(List<Dog>)> change;
        std::vector<int> deletions, insertions, modifications;
    };
    const std::vector<Case> cases = {
        {"insert", [](List<Dog> l) { l.insert(1, std::make_shared<Dog>()); }, {}, {1}, {}},
        {"delete", [](List<Dog> l) { l.removeAt(2); }, {2}, {}, {}},
        {"move", [](List<Dog> l) { l.move(0, 3); }, {0}, {3}, {}},
        {"modify", [](List<Dog> l) { l.at(2)->setInt(Dog::F::age, 3); }, {}, {}, {2}}, // same value still notifies
        {"modify and move", [](List<Dog> l) { l.at(3)->setString(Dog::F::name, "z"); l.move(3, 0); }, {3}, {0}, {}},
        {"delete object", [](List<Dog> l) { l.owner()->database()->remove(l.at(1)); }, {1}, {}, {}},
        {"remove all", [](List<Dog> l) { l.removeAll(); }, {0, 1, 2, 3}, {}, {}},
        {"duplicate", [](List<Dog> l) { l.append(l.at(0)); }, {}, {4}, {}},
        {"modify after an earlier insertion",
         [](List<Dog> l) { l.insert(0, std::make_shared<Dog>()); l.at(3)->setString(Dog::F::name, "z"); }, {}, {0}, {3}},
        {"modify after an earlier deletion",
         [](List<Dog> l) { l.at(2)->setString(Dog::F::name, "z"); l.removeAt(0); }, {0}, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs the untouched four dogs, so the fixture is built anew in a fresh
        // folder. The previous case's token went out of scope at the end of its pass, before its
        // database is replaced here.
        SetUp();
        std::vector<CollectionChange> seen;
        NotificationToken token = m_person->dogs().observe([&](const CollectionChange& change) { seen.push_back(change); });
        MainQueue::drain();
        QStringList rows = seen.at(0).initial;
        m_db->write([&] { c.change(m_person->dogs()); });
        MainQueue::drain();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1].deletions, c.deletions);
        EXPECT_EQ(seen[1].insertions, c.insertions);
        EXPECT_EQ(seen[1].modifications, c.modifications);
        apply(rows, seen[1], ids());
        EXPECT_EQ(rows, ids());
        // Each modification named by its member's id, as the new list holds it.
        ASSERT_EQ(seen[1].modifiedIDs.size(), qsizetype(c.modifications.size()));
        // The rows have been patched by now, so they can be indexed with the modifications, which
        // refer to the new list.
        for (size_t i = 0; i < c.modifications.size(); ++i)
            EXPECT_EQ(seen[1].modifiedIDs.at(qsizetype(i)), rows.at(c.modifications[i]));
    }
}

// A list whose members alone change is not compared again; every dog is in it, in the order of
// their making, so the results of all dogs, which are, must report the same.
TEST_F(NotificationTest, ListsOfUnchangedMembersReportWhatComparingThemReports)
{
    // More members than a write changes for the few to be told apart by address.
    m_db->write([&] {
        for (int i = 0; i < 8; ++i)
            m_person->dogs().append(std::make_shared<Dog>());
    });
    std::vector<CollectionChange> fromList, fromResults;
    // Makes a handler that stores updates in the given vector and drops the initial event. The
    // vector is captured by reference, so it has to outlive the token.
    const auto updates = [](std::vector<CollectionChange>& seen) {
        return [&seen](const CollectionChange& change) {
            if (change.kind == CollectionChange::Kind::Update)
                seen.push_back(change);
        };
    };
    NotificationToken list = m_person->dogs().observe(updates(fromList));
    NotificationToken results = m_db->objects<Dog>().observe(updates(fromResults));
    MainQueue::drain();
    std::mt19937 random(4242);
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        m_db->write([&] {
            auto dogs = m_person->dogs();
            switch (pick(5)) {
            // Changes about two thirds of the dogs in one write, stepping by one or two, whereas
            // the cases below touch at most a few.
            case 4:
                for (int i = 0; i < dogs.count(); i += 1 + pick(2))
                    dogs.at(i)->setFloat(Dog::F::weight, float(round));
                break;
            case 0:
                // Appends a dog and then also changes one to three dogs picked at random, the new
                // one possibly among them, so an insertion and modifications meet in one change
                // set.
                dogs.append(std::make_shared<Dog>());
                [[fallthrough]];
            case 1:
                for (int i = pick(3); i >= 0; --i)
                    dogs.at(pick(dogs.count()))->setInt(Dog::F::age, round);
                break;
            // Only the person changes here, so this write touches no member of either collection.
            case 2:
                m_person->setString(Person::F::name, QString::number(round));
                break;
            default:
                dogs.at(pick(dogs.count()))->setString(Dog::F::name, QString::number(round));
                break;
            }
        });
        MainQueue::drain();
        // The counts come first: a report from one side alone is a failure, and back() may only be
        // called when there is something in the vectors.
        ASSERT_EQ(fromList.size(), fromResults.size());
        if (fromList.empty())
            continue;
        EXPECT_EQ(fromList.back().insertions, fromResults.back().insertions);
        EXPECT_EQ(fromList.back().deletions, fromResults.back().deletions);
        EXPECT_EQ(fromList.back().modifications, fromResults.back().modifications);
        EXPECT_EQ(fromList.back().modifiedIDs, fromResults.back().modifiedIDs);
        // Emptied each round, so that back() in the next one cannot be a report left over from an
        // earlier write.
        fromList.clear();
        fromResults.clear();
    }
}

TEST_F(NotificationTest, SkippedTokenMovesItsBaselineAndLateTokenMissesTheCommit)
{
    std::vector<CollectionChange> skippedSeen, lateSeen;
    NotificationToken skipped = m_person->dogs().observe([&](const CollectionChange& c) { skippedSeen.push_back(c); });
    MainQueue::drain();
    QStringList rows = skippedSeen.at(0).initial;

    // The view patches its own rows after a commit that skips it (tokens never set or already
    // invalidated may come along)...
    NotificationToken absent;
    // The list of tokens to skip may hold a token that was never set, one already invalidated, and
    // a null pointer; the write has to pass over all three and still skip the live one.
    NotificationToken invalidated = m_db->observe([] {});
    invalidated.invalidate();
    m_db->write([&] { m_person->dogs().removeAt(0); }, {&absent, &skipped, &invalidated, nullptr});
    rows.removeAt(0);
    NotificationToken late = m_person->dogs().observe([&](const CollectionChange& c) { lateSeen.push_back(c); });
    // ...so the next change set must be relative to the list after the skipped commit.
    m_db->write([&] { m_person->dogs().removeAt(0); });
    MainQueue::drain();

    ASSERT_EQ(skippedSeen.size(), 2u);
    // After the skipped removal of a the list is b, c, d, so removing b is deletion 0 of that
    // list. Measured from the older baseline a, b, c, d, the change set would have held both
    // removals, and the rows, already patched by hand, would have lost one too many.
    EXPECT_EQ(skippedSeen[1].deletions, std::vector<int>{0});
    apply(rows, skippedSeen[1], ids());
    EXPECT_EQ(rows, ids());
    // Registered after the first commit, the late token gets its initial event and the second commit only.
    ASSERT_EQ(lateSeen.size(), 2u);
    EXPECT_EQ(lateSeen[0].initial.size(), 3);
    EXPECT_EQ(lateSeen[1].deletions, std::vector<int>{0});
}

TEST_F(NotificationTest, CommitSkippingATokenBeforeItsInitialEventCarriesTheInitialContentForward)
{
    std::vector<CollectionChange> seen;
    NotificationToken token = m_person->dogs().observe([&](const CollectionChange& c) { seen.push_back(c); });
    // The view patches its rows itself; the initial event it rebuilds from must include that.
    m_db->write([&] { m_person->dogs().removeAt(0); }, {&token});
    const QStringList afterSkip = ids();
    m_db->write([&] { m_person->dogs().removeAt(0); });
    m_db->write([&] { m_person->dogs().removeAt(0); }, {&token}); // after a queued update: silent
    MainQueue::drain();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].initial, afterSkip);
    EXPECT_EQ(seen[1].deletions, std::vector<int>{0});
}

TEST_F(NotificationTest, TwoCommitsBeforeDeliveryGiveTwoChangeSetsEachFromTheLastOnesEnd)
{
    std::vector<CollectionChange> seen;
    int databaseChanges = 0, betweenChanges = 0, lateChanges = 0;
    NotificationToken token = m_person->dogs().observe([&](const CollectionChange& c) { seen.push_back(c); });
    NotificationToken whole = m_db->observe([&] { ++databaseChanges; });
    MainQueue::drain();

    m_db->write([&] { m_person->dogs().insert(0, std::make_shared<Dog>()); });
    // Taken between the commits because replaying the first change set looks up its inserted ids
    // in the list as it was then.
    const QStringList afterFirst = ids();
    NotificationToken between = m_db->observe([&] { ++betweenChanges; });
    m_db->write([&] {
        // The list is now the new dog, a, b, c, d. Removing index 1 takes out a, and the change at
        // index 0 hits the new dog, so the second change set holds deletion 1 and modification 0.
        m_person->dogs().removeAt(1);
        m_person->dogs().at(0)->setInt(Dog::F::age, 7);
    });
    NotificationToken late = m_db->observe([&] { ++lateChanges; });
    MainQueue::drain();

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].insertions, std::vector<int>{0});
    EXPECT_TRUE(seen[1].deletions.empty());
    EXPECT_EQ(seen[2].deletions, std::vector<int>{1}); // an index into the list after the first commit
    EXPECT_EQ(seen[2].modifications, std::vector<int>{0});
    QStringList rows = seen[0].initial;
    apply(rows, seen[1], afterFirst);
    EXPECT_EQ(rows, afterFirst);
    apply(rows, seen[2], ids());
    EXPECT_EQ(rows, ids());
    EXPECT_EQ(databaseChanges, 2);
    EXPECT_EQ(betweenChanges, 1); // registered after the first commit: the second only
    // Registered after both commits but before their delivery: a token hears of commits made after
    // it was registered, not of those still waiting.
    EXPECT_EQ(lateChanges, 0);
}

TEST_F(NotificationTest, DeliveringPendingChangesNowKeepsTheirOrderAndDeliversNothingTwice)
{
    std::vector<CollectionChange> seen;
    NotificationToken token = m_person->dogs().observe([&](const CollectionChange& c) { seen.push_back(c); });
    const QStringList before = ids();
    m_db->write([&] { m_person->dogs().removeAt(0); });
    const QStringList afterFirst = ids();
    m_db->write([&] { m_person->dogs().append(std::make_shared<Dog>()); });

    // Delivers inside this call everything waiting, in order: the initial event, the removal, then
    // the append. The drain further down finds nothing left, and the count stays at 3.
    m_db->deliverPendingChanges();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].initial, before);
    QStringList rows = seen[0].initial;
    apply(rows, seen[1], afterFirst);
    apply(rows, seen[2], ids());
    EXPECT_EQ(rows, ids());

    MainQueue::drain();
    EXPECT_EQ(seen.size(), 3u);
    m_db->write([&] { m_person->dogs().removeAt(0); });
    MainQueue::drain();
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(NotificationTest, ADrainStartedInsideAHandlerFinishesTheRoundBeforeTheNextCommit)
{
    QStringList order;
    bool drained = false;
    NotificationToken first = m_db->observe([&] {
        order << QStringLiteral("database");
        // The flag is set before the nested call, so the handler does not start another one when
        // that call runs it again for the second commit.
        if (!std::exchange(drained, true))
            m_db->deliverPendingChanges();
    });
    NotificationToken list = m_person->dogs().observe([&](const CollectionChange& c) {
        if (c.kind == CollectionChange::Kind::Update)
            order << QStringLiteral("list %1").arg(c.deletions.empty() ? QStringLiteral("append") : QStringLiteral("remove"));
    });
    MainQueue::drain();
    m_db->write([&] { m_person->dogs().removeAt(0); });
    m_db->write([&] { m_person->dogs().append(std::make_shared<Dog>()); });
    MainQueue::drain();
    // The list has to hear of the removal before any handler hears of the append. If the nested
    // call went straight to the second commit, "database" would stand twice in a row and the list
    // would get its change sets out of step.
    EXPECT_EQ(order, (QStringList{"database", "list remove", "database", "list append"}));
}

TEST_F(NotificationTest, ObjectChangesNameFieldsInSchemaOrderWithOldAndNewValues)
{
    auto dog = m_person->dogs().at(0);
    std::vector<ObjectChange> seen;
    NotificationToken token = dog->observe([&](const ObjectChange& change) { seen.push_back(change); });
    MainQueue::drain();
    EXPECT_TRUE(seen.empty()); // no initial event
    // The fields are set as score, name, age but reported as name, age, score. The two writes to
    // the name fold into one entry, from "a" to "y", and the age is listed although it was set to
    // the value it had.
    m_db->write([&] {
        dog->setDouble(Dog::F::score, 1.5);
        dog->setString(Dog::F::name, QStringLiteral("x"));
        dog->setString(Dog::F::name, QStringLiteral("y"));
        dog->setInt(Dog::F::age, 3); // unchanged value
    });
    m_db->write([&] { m_db->remove(dog); });
    MainQueue::drain();
    ASSERT_EQ(seen.size(), 2u);
    ASSERT_EQ(seen[0].kind, ObjectChange::Kind::Change);
    ASSERT_EQ(seen[0].properties.size(), 3u);
    EXPECT_EQ(seen[0].properties[0].name, "name");
    EXPECT_EQ(seen[0].properties[0].oldValue.toString(), "a");
    EXPECT_EQ(seen[0].properties[0].newValue.toString(), "y");
    EXPECT_EQ(seen[0].properties[1].name, "age");
    EXPECT_EQ(seen[0].properties[2].name, "score");
    EXPECT_EQ(seen[0].properties[2].oldValue.toDouble(), 0.0);
    EXPECT_EQ(seen[1].kind, ObjectChange::Kind::Deleted);

    std::vector<ObjectChange> ownerSeen;
    NotificationToken ownerToken = m_person->observe([&](const ObjectChange& c) { ownerSeen.push_back(c); });
    m_db->write([&] { m_person->dogs().removeAt(0); });
    MainQueue::drain();
    ASSERT_EQ(ownerSeen.size(), 1u);
    EXPECT_TRUE(ownerSeen[0].hasProperty("dogs")); // a list change under the list's name
}

TEST_F(NotificationTest, DeliveryOrderInvalidationAndWritesFromHandlers)
{
    std::vector<std::string> order;
    // Declared ahead of the first handler, which captures it by reference, and assigned only after
    // that handler is registered, so that the first handler runs before the second.
    NotificationToken second;
    NotificationToken first = m_db->observe([&] {
        order.push_back("first");
        second.invalidate(); // within the same round: second hears nothing more
    });
    second = m_db->observe([&] { order.push_back("second"); });
    NotificationToken third = m_db->observe([&] {
        order.push_back("third");
        // Writes from within a handler until the order holds four entries. Round one adds "first"
        // and "third", making two, so it writes once more; round two brings it to four and the
        // chain ends.
        if (order.size() < 4)
            m_db->write([&] { m_person->setString(Person::F::name, QStringLiteral("again")); });
    });
    // An empty write still counts as a commit for the database's observers.
    m_db->write([] {});
    MainQueue::drain();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third", "first", "third"}));
}

TEST_F(NotificationTest, ResultsReportInsertionsDeletionsAndModifications)
{
    auto results = m_db->objects<Dog>([](const Dog& dog) { return dog.getInt(Dog::F::age) >= 3; });
    std::vector<CollectionChange> seen;
    NotificationToken token = results.observe([&](const CollectionChange& c) { seen.push_back(c); });
    m_db->write([&] {
        m_person->dogs().at(0)->setInt(Dog::F::age, 1);  // leaves the results
        m_person->dogs().at(1)->setInt(Dog::F::age, 5);  // stays, modified
        m_person->dogs().append(std::make_shared<Dog>()); // enters
    });
    MainQueue::drain();
    ASSERT_EQ(seen.size(), 2u);
    // The observation was registered before the write, so the initial event has all four dogs,
    // whose age of 3 just passes the predicate. Then a leaves as deletion 0, b moves up and is
    // modification 0 of the new results, and the appended dog comes in at index 3.
    EXPECT_EQ(seen[0].initial.size(), 4);
    EXPECT_EQ(seen[1].deletions, std::vector<int>{0});
    EXPECT_EQ(seen[1].insertions, std::vector<int>{3});
    EXPECT_EQ(seen[1].modifications, std::vector<int>{0});
}

} // namespace

TEST_F(NotificationTest, EndedObservationsAreReleasedWithoutACommit)
{
    // A pane shown object after object observes and ends observations with no write between:
    // what an ended one holds is let go, not kept until the next commit.
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = held;
    NotificationToken first = m_person->observe([held](const ObjectChange&) {});
    // From here on only the handler's copy keeps the integer alive, so the weak pointer tells
    // whether the handler has been destroyed.
    held.reset();
    first.invalidate();
    NotificationToken live = m_person->observe([](const ObjectChange&) {});
    // Each token goes out of scope at the end of its pass, giving a thousand short observations
    // with neither a commit nor a drain between them.
    for (int i = 0; i < 1000; ++i) {
        NotificationToken ended = m_person->dogs().at(0)->observe([](const ObjectChange&) {});
    }
    EXPECT_TRUE(watched.expired());

    // The live token still hears the next commit.
    int heard = 0;
    live = m_person->observe([&](const ObjectChange&) { ++heard; });
    m_db->write([&] { m_person->setString(Person::F::name, QStringLiteral("Bea")); });
    MainQueue::drain();
    EXPECT_EQ(heard, 1);
}
