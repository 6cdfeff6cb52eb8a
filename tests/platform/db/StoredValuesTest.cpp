// Every kind of field, set, cleared and set back in memory, through cancelled writes and reopened
// files, against a plain model of what each field must read.
#include "TestClasses.h"
#include "support/TestEnvironment.h"
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>

using namespace tessary;
using namespace tessary::db;
using tessary::test::Dog;
using tessary::test::Wide;

namespace {

// Doubles are compared as text because a NaN is not equal to itself and the two zeros are equal to
// each other. Seventeen significant digits are enough to tell any two different doubles apart.
QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0") : QStringLiteral("0");
    return QString::number(value, 'g', 17);
}

// The quotes keep a null string apart from an empty one, which reads as '', and from one that
// spells null.
QString text(const QString& value) { return value.isNull() ? QStringLiteral("null") : u'\'' + value + u'\''; }

QString data(const QByteArray& value)
{
    if (value.isNull())
        return QStringLiteral("null");
    return value.isEmpty() ? QStringLiteral("empty") : QString::fromLatin1(value.toHex());
}

// Dogs are told apart by name, so the ones used as targets need different names.
QString linked(const ObjectPtr& target) { return target ? target->getString(Dog::F::name) : QStringLiteral("none"); }

// What one field of a Wide reads, null and empty told apart.
QString describe(const Wide& object, int field)
{
    // The list is handled before the switch, which covers the kinds that hold a single value. Its
    // names are joined in order, so a wrong order or a lost duplicate shows up.
    if (field == Wide::kList) {
        QStringList names;
        for (const auto& dog : object.list<Dog>(field))
            names << dog->name();
        return u'[' + names.join(u',') + u']';
    }
    switch (Wide::kindOf(field)) {
    case 0:
        return text(object.getString(field));
    case 1:
        return data(object.getData(field));
    case 2:
        return object.getBool(field) ? QStringLiteral("true") : QStringLiteral("false");
    case 3:
        return QString::number(object.getInt(field));
    case 4:
        // Widening a float to a double loses nothing, so the same text form serves both.
        return number(double(object.getFloat(field)));
    case 5:
        return number(object.getDouble(field));
    case 6:
        return number(object.getDate(field).secondsSince1970());
    case 7:
        return object.getOptionalDate(field) ? number(object.getOptionalDate(field)->secondsSince1970())
                                             : QStringLiteral("none");
    default:
        return linked(object.getLink(field));
    }
}

// The values each kind is set to: the kind's initial values, null beside empty, text beyond
// ASCII and past any small buffer, numbers SQLite cannot hold as they are.
struct Edit {
    int kind;
    int choice;
};
// Every table of values in apply has this many entries, and a choice is an index into it. Changing
// the number means changing all those tables and the split used for links.
constexpr int kChoices = 6;

// The object's row as the file holds it, each column's storage class with its value, the id left out.
QStringList storedRow(const QString& path, const Wide& object)
{
    // Reads through a connection of its own, opened read-only, so what comes back is what was
    // committed to the file and not what the objects hold in memory.
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    QStringList columns;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(db, "SELECT * FROM \"Wide\" WHERE \"id\" = ?1", -1, &select, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        // A connection has to be closed even when opening it failed. The statement is still null
        // on this path, so there is nothing to finalize.
        sqlite3_close(db);
        return columns;
    }
    const QByteArray id = object.primaryKey().toUtf8();
    // SQLITE_STATIC makes SQLite use the bytes without copying them, so id has to stay alive until
    // the statement has been stepped.
    sqlite3_bind_text(select, 1, id.constData(), int(id.size()), SQLITE_STATIC);
    if (sqlite3_step(select) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(select); ++c) {
            // Two different objects are compared by their rows, and their ids would always differ.
            if (std::strcmp(sqlite3_column_name(select, c), "id") == 0)
                continue;
            // Text and blobs are taken as raw bytes in hex, so zero bytes and invalid text survive
            // the comparison.
            const auto bytes = [&] {
                return QByteArray(static_cast<const char*>(sqlite3_column_blob(select, c)), sqlite3_column_bytes(select, c))
                    .toHex();
            };
            // The prefix records the storage class, so an integer 0 and a real 0 count as
            // different. SQLite stores a NaN as NULL, which ends up in the default branch.
            switch (sqlite3_column_type(select, c)) {
            case SQLITE_INTEGER:
                columns << QStringLiteral("i ") + QString::number(sqlite3_column_int64(select, c));
                break;
            case SQLITE_FLOAT:
                columns << QStringLiteral("r ") + number(sqlite3_column_double(select, c));
                break;
            case SQLITE_TEXT:
                columns << QStringLiteral("t ") + QString::fromLatin1(bytes());
                break;
            case SQLITE_BLOB:
                columns << QStringLiteral("b ") + QString::fromLatin1(bytes());
                break;
            default:
                columns << QStringLiteral("null");
            }
        }
    }
    // The statement goes first: sqlite3_close refuses to close a connection that still has one
    // open.
    sqlite3_finalize(select);
    sqlite3_close(db);
    return columns;
}

// Keeps a model next to the database: m_expected[i] is what m_objects[i] must read, field by
// field. Both vectors have to keep the same order, also when the file is reopened.
class StoredValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = test::freshFolder() + QStringLiteral("/wide.sqlite");
        // The first call finds no objects to look up again and just creates the database.
        reopen();
        m_db->write([&] {
            for (const char* name : {"Rex", "Bo", "Kim"}) {
                m_dogs.push_back(std::make_shared<Dog>(QString::fromLatin1(name)));
                m_db->add(m_dogs.back());
            }
            for (int i = 0; i < 4; ++i) {
                m_objects.push_back(std::make_shared<Wide>());
                m_db->add(m_objects.back());
            }
        });
        // The model starts from what newly made objects read, so the initial values are not
        // spelled out here.
        for (const auto& object : m_objects)
            m_expected.push_back(dump(*object));
    }

    void reopen() { reopen(test::wideConfiguration(m_path)); }

    void reopen(const Configuration& configuration)
    {
        // The ids are noted before the objects are let go, and the objects are fetched again in
        // that order, so each one still matches its entry in the model. Objects and dogs obtained
        // before this call belong to the closed database and must not be used afterwards.
        QStringList ids;
        for (const auto& object : m_objects)
            ids << object->primaryKey();
        m_objects.clear();
        m_dogs.clear();
        m_db.reset();
        OpenResult result = Database::open(configuration);
        ASSERT_TRUE(result.database) << result.error.toStdString();
        m_db = std::move(result.database);
        for (const QString& id : ids)
            m_objects.push_back(m_db->object<Wide>(id));
        for (const auto& dog : m_db->objects<Dog>().toVector())
            m_dogs.push_back(dog);
    }

    static QStringList dump(const Wide& object)
    {
        QStringList fields;
        // Fields count from 1, so field f sits at index f - 1. Everything that edits the model
        // relies on this.
        for (int f = 1; f < Wide::kFieldCount; ++f)
            fields << describe(object, f);
        return fields;
    }

    // Sets the field and returns what it must read from now on.
    QString apply(Wide& object, int field, int choice)
    {
        // In UTF-8 the first 300 characters take two bytes each and the last one four, 604 bytes
        // in all.
        static const QString longText = QString(300, QChar(0x00E9)) + QStringLiteral("\U0001F600");
        switch (Wide::kindOf(field)) {
        case 0: {
            const QString values[kChoices] = {QString(), QStringLiteral(""), QStringLiteral("a"), longText,
                                              QStringLiteral("initial"), QStringLiteral("x\U0001F600y")};
            object.setString(field, values[choice]);
            // Described from the value handed in and not read back from the object, so a setter
            // that stores something else shows up when the object is dumped.
            return text(values[choice]);
        }
        case 1: {
            // The lengths are given because a zero byte would otherwise end the data early, and
            // because an empty array must not become a null one.
            const QByteArray values[kChoices] = {QByteArray(), QByteArray("", 0), QByteArray("x"), QByteArray("\0\1", 2),
                                                 QByteArray("seed"), QByteArray(5000, '\xFF')};
            object.setData(field, values[choice]);
            return data(values[choice]);
        }
        case 2:
            object.setBool(field, choice % 2 == 1);
            return choice % 2 == 1 ? QStringLiteral("true") : QStringLiteral("false");
        case 3: {
            const int64_t values[kChoices] = {0, 7, -1, std::numeric_limits<int64_t>::min(),
                                              std::numeric_limits<int64_t>::max(), 1};
            object.setInt(field, values[choice]);
            return QString::number(values[choice]);
        }
        case 4: {
            // 1e-45f rounds to the smallest positive float, which turns to zero if denormal values
            // are lost on the way.
            const float values[kChoices] = {0.0f, -0.0f, 2.5f, std::numeric_limits<float>::quiet_NaN(), 1e-45f,
                                            -std::numeric_limits<float>::infinity()};
            object.setFloat(field, values[choice]);
            return number(double(values[choice]));
        }
        case 5:
        // Doubles and dates share one table, since a date is made from a number of seconds.
        // Negative zero and NaN therefore have to survive in a date as well.
        case 6: {
            const double values[kChoices] = {0.0, -0.0, 1e300, std::numeric_limits<double>::quiet_NaN(), 5e-324,
                                             1234567890.123456789};
            if (Wide::kindOf(field) == 5)
                object.setDouble(field, values[choice]);
            else
                object.setDate(field, Date(values[choice]));
            return number(values[choice]);
        }
        case 7: {
            if (choice < 2) {
                object.setOptionalDate(field, std::nullopt);
                return QStringLiteral("none");
            }
            // The first two entries only fill the places of the choices that clear the field. The
            // two zeros after them check that a date of 0 is not taken for no date.
            const double values[kChoices] = {0, 0, -0.0, -5.25, 0.0, 1e9};
            object.setOptionalDate(field, Date(values[choice]));
            return number(values[choice]);
        }
        default: {
            // Choices 0 to 2 clear the link and 3 to 5 pick dogs 0 to 2, so there must be at least
            // three dogs.
            const ObjectPtr dog = choice < 3 ? nullptr : m_dogs[size_t(choice - 3)];
            object.setLink(field, dog);
            return linked(dog);
        }
        }
    }

    // A reopened file reads null text as empty and empty data as null.
    static QStringList afterReopen(QStringList fields)
    {
        // Converting fields that were already converted changes nothing, so a model stays right
        // over several reopenings.
        for (int f = 1; f < Wide::kFieldCount; ++f) {
            QString& value = fields[f - 1];
            if (f == Wide::kList)
                continue;
            if (Wide::kindOf(f) == 0 && value == QLatin1String("null"))
                value = QStringLiteral("''");
            else if (Wide::kindOf(f) == 1 && value == QLatin1String("empty"))
                value = QStringLiteral("null");
        }
        return fields;
    }

    void expectAsModelled(const char* when)
    {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            // A lookup by id may have found nothing after a reopen, so this stops before the
            // object is dereferenced.
            ASSERT_TRUE(m_objects[i]) << when;
            EXPECT_EQ(dump(*m_objects[i]), m_expected[i]) << when << ", object " << i;
        }
    }

    QString m_path;
    std::unique_ptr<Database> m_db;
    std::vector<std::shared_ptr<Dog>> m_dogs;
    std::vector<std::shared_ptr<Wide>> m_objects;
    std::vector<QStringList> m_expected;
};

TEST_F(StoredValuesTest, EachFieldChangesAloneAndReadsBackAfterReopen)
{
    // Every field to every value, one object per field and value, the other fields left alone.
    std::vector<std::pair<int, int>> cases;
    for (int f = 1; f < Wide::kList; ++f)
        for (int choice = 0; choice < kChoices; ++choice)
            cases.emplace_back(f, choice);
    QStringList ids;
    std::vector<QStringList> expected;
    m_db->write([&] {
        for (const auto& [field, choice] : cases) {
            auto object = std::make_shared<Wide>();
            m_db->add(object);
            QStringList fields = dump(*object);
            // Only the one entry is replaced in the dump taken before the edit, so a setter that
            // disturbs another field fails the comparison that follows.
            fields[field - 1] = apply(*object, field, choice);
            EXPECT_EQ(dump(*object), fields) << "field " << field << " value " << choice;
            ids << object->primaryKey();
            expected.push_back(fields);
        }
    });
    reopen();
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto object = m_db->object<Wide>(ids[qsizetype(i)]);
        ASSERT_TRUE(object);
        EXPECT_EQ(dump(*object), afterReopen(expected[i])) << "field " << cases[i].first << " value " << cases[i].second;
    }
}

TEST_F(StoredValuesTest, RandomEditsCancelsAndReopensAgreeWithAPlainModel)
{
    std::mt19937 random(20261219);
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    for (int round = 0; round < 60; ++round) {
        // Rounds 3, 7, 11 and so on are cancelled. The edits go to a copy of the model, which a
        // commit takes over and a cancel drops, so after a cancel every object must read as it did
        // before the round.
        const bool cancelled = round % 4 == 3;
        std::vector<QStringList> expected = m_expected;
        m_db->beginWrite();
        for (int step = 0; step < 12; ++step) {
            const size_t which = size_t(pick(int(m_objects.size())));
            Wide& object = *m_objects[which];
            // Gives 1 up to and including kList, so the list is edited as often as any other
            // single field.
            const int field = 1 + pick(Wide::kList);
            if (field == Wide::kList) {
                auto dogs = object.list<Dog>(field);
                if (dogs.count() > 2 && pick(2) == 0)
                    dogs.removeAt(pick(dogs.count()));
                else
                    dogs.append(m_dogs[size_t(pick(int(m_dogs.size())))]); // duplicates too
                // A list's entry is read back right after the edit, so what the model checks for
                // lists is that this state survives later edits, commits and reopening, and that a
                // cancel undoes it.
                expected[which][field - 1] = describe(object, field);
            } else {
                expected[which][field - 1] = apply(object, field, pick(kChoices));
            }
            ASSERT_EQ(dump(object), expected[which]) << "round " << round << " step " << step;
        }
        if (cancelled) {
            m_db->cancelWrite();
        } else {
            m_db->commitWrite();
            m_expected = expected;
        }
        expectAsModelled(cancelled ? "after a cancel" : "after a commit");
        // Reopens after rounds 9, 19, 29 and so on. Round 19 was cancelled and round 9 committed,
        // so the file is read again after both outcomes.
        if (round % 10 == 9) {
            reopen();
            for (auto& fields : m_expected)
                fields = afterReopen(fields);
            expectAsModelled("after reopening");
        }
    }
}

// Writes of a few fields at a time, over more sets of fields than are kept prepared: each changed
// row holds what a row written whole with the same values holds.
TEST_F(StoredValuesTest, ChangedFieldsStoreWhatWritingTheWholeRowStores)
{
    std::mt19937 random(7151);
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    std::vector<std::vector<std::pair<int, int>>> edits(m_objects.size());
    for (int round = 0; round < 120; ++round) {
        const size_t which = size_t(round) % m_objects.size();
        Wide& object = *m_objects[which];
        // Starts from the same initial values as the changed object did. Replaying all edits made
        // to that object so far, in order and not just this round's, gives it the same values,
        // because the last edit of a field wins in both.
        auto whole = std::make_shared<Wide>();
        m_db->write([&] {
            // The first round sets every field except the list once, in order; later rounds set
            // one to four, where the same field may come up twice.
            const int count = round == 0 ? Wide::kList - 1 : 1 + pick(4);
            for (int i = 0; i < count; ++i) {
                const int field = round == 0 ? 1 + i : 1 + pick(Wide::kList - 1);
                edits[which].emplace_back(field, pick(kChoices));
                apply(object, field, edits[which].back().second);
            }
            // Made in this write, its row is inserted whole at the commit.
            m_db->add(whole);
            for (const auto& [field, choice] : edits[which])
                apply(*whole, field, choice);
        });
        ASSERT_EQ(storedRow(m_path, object), storedRow(m_path, *whole)) << "round " << round;
    }
}

TEST_F(StoredValuesTest, FieldsReadTheSameWhetherOpeningChangesTheFilesTablesOrNot)
{
    m_db->write([&] {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            // Shifts the choice by object and field, so a value read from the wrong object or
            // column tends to show: object 0 gets choice 1 in field 1, object 1 gets choice 2
            // there.
            for (int f = 1; f < Wide::kList; ++f)
                m_expected[i][f - 1] = apply(*m_objects[i], f, int(i + size_t(f)) % kChoices);
            m_objects[i]->list<Dog>(Wide::kList).append(m_dogs[i % m_dogs.size()]);
            m_expected[i][Wide::kList - 1] = describe(*m_objects[i], Wide::kList);
        }
    });
    for (auto& fields : m_expected)
        fields = afterReopen(fields);
    // Unchanged tables are read through the connection that checked the file.
    reopen();
    expectAsModelled("reopened as written");
    // A class the file has no table for yet makes opening add one; the rows are read anew.
    Configuration configuration = test::wideConfiguration(m_path);
    configuration.classes.push_back(&test::Person::schema);
    reopen(configuration);
    expectAsModelled("reopened with a table added");
}

TEST_F(StoredValuesTest, ADeletedTargetLeavesNoneInLinksAndListsAfterReopenToo)
{
    Wide& object = *m_objects[0];
    const int link = Wide::field(8, 0);
    m_db->write([&] {
        object.setLink(link, m_dogs[1]);
        object.list<Dog>(Wide::kList).append(m_dogs[1]);
        object.list<Dog>(Wide::kList).append(m_dogs[0]);
        // The list is now Bo, Rex, Bo. Deleting Bo has to take out both entries and clear the
        // link, leaving Rex alone.
        object.list<Dog>(Wide::kList).append(m_dogs[1]);
    });
    m_db->write([&] { m_db->remove(m_dogs[1]); });
    EXPECT_EQ(describe(object, link), QStringLiteral("none"));
    EXPECT_EQ(describe(object, Wide::kList), QStringLiteral("[Rex]"));
    reopen();
    // Goes through m_objects again because the reference taken at the start belongs to an object
    // that the reopening let go.
    EXPECT_EQ(describe(*m_objects[0], link), QStringLiteral("none"));
    EXPECT_EQ(describe(*m_objects[0], Wide::kList), QStringLiteral("[Rex]"));
}

} // namespace
