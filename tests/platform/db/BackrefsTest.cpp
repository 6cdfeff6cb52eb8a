#include "TestClasses.h"
#include "platform/db/Backrefs.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using tessary::db::Backrefs;
using tessary::db::Object;
using tessary::test::Person;

namespace {

Object* fakeHolder(int n) { return reinterpret_cast<Object*>(static_cast<uintptr_t>(16 * (n + 1))); }

using Key = std::pair<Object*, int>;

std::map<Key, int> countsOf(const Backrefs& backrefs)
{
    std::map<Key, int> counts;
    backrefs.forEach([&](const Backrefs::Entry& entry) { ++counts[{entry.holder, entry.field}]; });
    return counts;
}

// Backrefs beside the counts of their entries, kept plainly.
struct Counted {
    Backrefs backrefs;
    std::map<Key, int> expected;
    size_t size = 0;

    bool holds(const Key& key) const { return expected.count(key) != 0; }
    void add(const Key& key, bool link)
    {
        link ? backrefs.addLink(key.first, key.second) : backrefs.add(key.first, key.second);
        ++expected[key];
        ++size;
    }
    // Removing what is not there changes nothing.
    void remove(const Key& key, bool link)
    {
        link ? backrefs.removeLink(key.first, key.second) : backrefs.remove(key.first, key.second);
        if (const auto found = expected.find(key); found != expected.end()) {
            --size;
            if (--found->second == 0)
                expected.erase(found);
        }
    }
};

// Grows past the size where the index starts and back to nothing, twice, with holders that hold
// the target in several fields and several times in one list; the entries always match the counts
// kept plainly beside them.
TEST(BackrefsTest, EntriesAgreeWithPlainCountsThroughGrowthAndShrinking)
{
    std::mt19937 random(3);
    Counted counted;
    for (int phase = 0; phase < 4; ++phase) {
        const bool growing = phase % 2 == 0;
        const int holders = phase < 2 ? 3000 : 20;
        for (int step = 0; step < 20000 && (growing || counted.size > 0); ++step) {
            const Key key{fakeHolder(int(random() % holders)), int(random() % 3)};
            if (random() % 4 < (growing ? 3u : 1u))
                counted.add(key, false);
            else
                counted.remove(key, false);
            ASSERT_EQ(counted.backrefs.size(), counted.size) << "phase " << phase << " step " << step;
            if (step % 89 == 0)
                counted.backrefs.shrinkToFit();
            if (step % 97 == 0) {
                ASSERT_EQ(countsOf(counted.backrefs), counted.expected) << "phase " << phase << " step " << step;
            }
        }
        // Draining takes each remaining entry out by its own key.
        while (!growing && !counted.expected.empty()) {
            counted.remove(counted.expected.begin()->first, false);
            ASSERT_EQ(counted.backrefs.size(), counted.size);
        }
        EXPECT_EQ(countsOf(counted.backrefs), counted.expected) << "phase " << phase;
    }
    EXPECT_EQ(counted.backrefs.size(), 0u);
}

// Real holders, whose links keep their entries' places, beside list entries of the same holders:
// through growth past the index, holes closing, the last entry filling a gap below the index, and
// removals of entries already gone (a stale place that now names another holder's entry).
TEST(BackrefsTest, LinkEntriesFoundThroughTheirHoldersAgreeWithPlainCounts)
{
    std::mt19937 random(5);
    std::vector<std::shared_ptr<Person>> people;
    for (int i = 0; i < 400; ++i)
        people.push_back(std::make_shared<Person>());
    Counted counted;
    for (int phase = 0; phase < 6; ++phase) {
        const bool growing = phase % 2 == 0;
        // The last phases stay below the size where the index starts.
        const size_t holders = phase < 4 ? people.size() : 12;
        for (int step = 0; step < 6000 && (growing || counted.size > 0); ++step) {
            const bool link = random() % 2 == 0;
            const Key key{people[random() % holders].get(), link ? Person::F::dog : Person::F::dogs};
            if (random() % 4 < (growing ? 3u : 1u)) {
                // A link holds one target: its entry is added once.
                if (!link || !counted.holds(key))
                    counted.add(key, link);
            } else {
                counted.remove(key, link);
            }
            ASSERT_EQ(counted.backrefs.size(), counted.size) << "phase " << phase << " step " << step;
            if (step % 89 == 0)
                counted.backrefs.shrinkToFit();
            if (step % 97 == 0) {
                ASSERT_EQ(countsOf(counted.backrefs), counted.expected) << "phase " << phase << " step " << step;
            }
        }
        EXPECT_EQ(countsOf(counted.backrefs), counted.expected) << "phase " << phase;
    }
    while (!counted.expected.empty()) {
        const Key key = counted.expected.begin()->first;
        counted.remove(key, key.second == Person::F::dog);
        ASSERT_EQ(counted.backrefs.size(), counted.size);
    }
    EXPECT_TRUE(countsOf(counted.backrefs).empty());
}

} // namespace
