#include "TestClasses.h"
#include "platform/db/IdIndex.h"
#include "platform/Uuid.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using tessary::db::IdIndex;
using tessary::db::Object;

namespace {

using tessary::test::Dog;

// Objects name their own ids; the index keeps none of its own.
std::shared_ptr<Dog> withId(const QString& id)
{
    auto dog = std::make_shared<Dog>();
    dog->setString(Dog::F::id, id);
    return dog;
}

// Ids of every shape the index tells apart: UUIDs in either case (kept by value), and text of
// the same length beyond ASCII, shorter ids and the empty id (kept in the plain hash).
std::vector<QString> mixedIds(int count)
{
    std::vector<QString> ids;
    for (int i = 0; i < count; ++i) {
        const QString uuid = tessary::newUuidString();
        switch (i % 5) {
        case 0:
        case 1:
            ids.push_back(uuid);
            break;
        case 2:
            ids.push_back(uuid.toLower());
            break;
        case 3:
            ids.push_back(uuid.left(35) + QChar(0x00E9)); // 36 characters, one of them not ASCII
            break;
        default:
            ids.push_back(QString::number(i));
            break;
        }
    }
    ids.push_back(QString());
    return ids;
}

TEST(IdIndexTest, AgreesWithAPlainMapThroughInsertsRemovalsAndGrowth)
{
    std::mt19937 random(7);
    const std::vector<QString> ids = mixedIds(3000);
    // Two objects per id: a newcomer may take the id of one deleted in the same write.
    std::vector<std::shared_ptr<Dog>> objects;
    for (const QString& id : ids)
        for (int copy = 0; copy < 2; ++copy)
            objects.push_back(withId(id));
    IdIndex index;
    std::map<QString, Object*> expected;
    for (int step = 0; step < 40000; ++step) {
        Object* object = objects[random() % objects.size()].get();
        const QString id = object->primaryKey();
        switch (random() % 3) {
        case 0:
            index.insert(object);
            expected[id] = object;
            break;
        case 1: {
            // Only the object the id still names is dropped.
            index.remove(object);
            const auto found = expected.find(id);
            if (found != expected.end() && found->second == object)
                expected.erase(found);
            break;
        }
        default: {
            const auto found = expected.find(id);
            Object* want = found == expected.end() ? nullptr : found->second;
            ASSERT_EQ(index.find(id), want) << id.toStdString() << " at step " << step;
            // A stored row's UTF-8 id finds the same object.
            ASSERT_EQ(index.find(QByteArrayView(id.toUtf8())), want) << id.toStdString();
            break;
        }
        }
        ASSERT_EQ(index.size(), expected.size());
    }
    for (const auto& [id, object] : expected)
        EXPECT_EQ(index.find(id), object);
}

TEST(IdIndexTest, IdsAddedAtOnceMatchInsertsAndHintedLookupsMatchPlainOnes)
{
    std::mt19937 random(11);
    const std::vector<QString> ids = mixedIds(2000);
    std::vector<std::shared_ptr<Dog>> objects;
    IdIndex index;
    std::map<QString, Object*> expected;
    // Some ids come twice, as in a file where two classes hold the same id: the later one wins.
    for (int step = 0; step < 3000; ++step) {
        const QString& id = step < 2000 ? ids[size_t(step)] : ids[random() % ids.size()];
        objects.push_back(withId(id));
        index.addUnindexed(objects.back().get());
        expected[id] = objects.back().get();
    }
    index.indexAdded();
    ASSERT_EQ(index.size(), expected.size());
    size_t hint = 0;
    for (int step = 0; step < 6000; ++step) {
        // Runs in list order, repeats and random jumps, like the rows that name them.
        const QString& id = ids[step % 3 == 0 ? random() % ids.size() : size_t(step / 3) % ids.size()];
        const auto found = expected.find(id);
        ASSERT_EQ(index.find(QByteArrayView(id.toUtf8()), hint), found == expected.end() ? nullptr : found->second)
            << id.toStdString();
    }
    // What the one pass built takes removals like any other.
    for (const auto& [id, object] : expected) {
        index.remove(object);
        ASSERT_EQ(index.find(id), nullptr);
    }
    EXPECT_EQ(index.size(), 0u);
}

TEST(IdIndexTest, IdsThatDifferOnlyInCaseOrBeyondAsciiStayApart)
{
    const QString upper = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    QString wide = upper;
    wide[0] = QChar(0x0130);
    const auto first = withId(upper);
    const auto second = withId(upper.toLower());
    const auto third = withId(wide);
    IdIndex index;
    index.insert(first.get());
    index.insert(second.get());
    EXPECT_EQ(index.find(upper), first.get());
    EXPECT_EQ(index.find(upper.toLower()), second.get());
    // Characters beyond ASCII never match an ASCII id, whatever their low bits.
    EXPECT_EQ(index.find(wide), nullptr);
    index.insert(third.get());
    EXPECT_EQ(index.find(upper), first.get());
    EXPECT_EQ(index.find(QByteArrayView(wide.toUtf8())), third.get());
    EXPECT_EQ(index.find(QByteArrayView(upper.toLatin1().left(35))), nullptr);
    // The id reads back as it was given, kept as a key or as text.
    EXPECT_EQ(first->primaryKey(), upper);
    EXPECT_EQ(second->getString(Dog::F::id), upper.toLower());
    EXPECT_EQ(third->primaryKey(), wide);
}

TEST(IdIndexTest, StoredIdsOfKeyLengthWithBytesBeyondAsciiAreFoundAsText)
{
    // 35 characters, one of them two bytes in UTF-8: as long in bytes as a key, wherever it sits.
    const QString uuid = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
    for (const int at : {0, 7, 8, 17, 31, 32, 34}) {
        const QString id = uuid.left(at) + QChar(0x00E9) + uuid.mid(at, 34 - at);
        ASSERT_EQ(id.toUtf8().size(), 36);
        const auto object = withId(id);
        IdIndex index;
        index.insert(object.get());
        size_t hint = 0;
        EXPECT_EQ(index.find(QByteArrayView(id.toUtf8())), object.get()) << at;
        EXPECT_EQ(index.find(QByteArrayView(id.toUtf8()), hint), object.get()) << at;
    }
}

} // namespace
