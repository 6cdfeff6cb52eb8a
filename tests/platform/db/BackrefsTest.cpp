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

std::map<std::pair<Object*, int>, int> countsOf(const Backrefs& backrefs)
{
    std::map<std::pair<Object*, int>, int> counts;
    backrefs.forEach([&](const Backrefs::Entry& entry) { ++counts[{entry.holder, entry.field}]; });
    return counts;
}

// Grows past the size where the index starts and back to nothing, twice, with holders that hold
// the target in several fields and several times in one list; the entries always match the counts
// kept plainly beside them.
TEST(BackrefsTest, EntriesAgreeWithPlainCountsThroughGrowthAndShrinking)
{
    std::mt19937 random(3);
    Backrefs backrefs;
    std::map<std::pair<Object*, int>, int> expected;
    size_t size = 0;
    for (int phase = 0; phase < 4; ++phase) {
        const bool growing = phase % 2 == 0;
        const int holders = phase < 2 ? 3000 : 20;
        for (int step = 0; step < 20000 && (growing || size > 0); ++step) {
            const std::pair<Object*, int> key{fakeHolder(int(random() % holders)), int(random() % 3)};
            if (random() % 4 < (growing ? 3u : 1u)) {
                backrefs.add(key.first, key.second);
                ++expected[key];
                ++size;
            } else {
                // Removing what is not there changes nothing.
                backrefs.remove(key.first, key.second);
                if (const auto found = expected.find(key); found != expected.end()) {
                    --size;
                    if (--found->second == 0)
                        expected.erase(found);
                }
            }
            ASSERT_EQ(backrefs.size(), size) << "phase " << phase << " step " << step;
            if (step % 89 == 0)
                backrefs.shrinkToFit();
            if (step % 97 == 0) {
                ASSERT_EQ(countsOf(backrefs), expected) << "phase " << phase << " step " << step;
            }
        }
        // Draining takes each remaining entry out by its own key.
        while (!growing && !expected.empty()) {
            const auto key = expected.begin()->first;
            backrefs.remove(key.first, key.second);
            if (--expected.begin()->second == 0)
                expected.erase(expected.begin());
            --size;
            ASSERT_EQ(backrefs.size(), size);
        }
        EXPECT_EQ(countsOf(backrefs), expected) << "phase " << phase;
    }
    EXPECT_EQ(backrefs.size(), 0u);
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
    Backrefs backrefs;
    std::map<std::pair<Object*, int>, int> expected;
    size_t size = 0;
    for (int phase = 0; phase < 6; ++phase) {
        const bool growing = phase % 2 == 0;
        // Some phases stay below the size where the index starts.
        const size_t holders = phase < 4 ? people.size() : 12;
        for (int step = 0; step < 6000 && (growing || size > 0); ++step) {
            Object* holder = people[random() % holders].get();
            const bool link = random() % 2 == 0;
            const std::pair<Object*, int> key{holder, link ? Person::F::dog : Person::F::dogs};
            const auto found = expected.find(key);
            if (random() % 4 < (growing ? 3u : 1u)) {
                // A link holds one target: its entry is added once.
                if (link && found != expected.end())
                    continue;
                link ? backrefs.addLink(key.first, key.second) : backrefs.add(key.first, key.second);
                ++expected[key];
                ++size;
            } else {
                link ? backrefs.removeLink(key.first, key.second) : backrefs.remove(key.first, key.second);
                if (found != expected.end()) {
                    --size;
                    if (--found->second == 0)
                        expected.erase(found);
                }
            }
            ASSERT_EQ(backrefs.size(), size) << "phase " << phase << " step " << step;
            if (step % 89 == 0)
                backrefs.shrinkToFit();
            if (step % 97 == 0) {
                ASSERT_EQ(countsOf(backrefs), expected) << "phase " << phase << " step " << step;
            }
        }
        EXPECT_EQ(countsOf(backrefs), expected) << "phase " << phase;
    }
    while (!expected.empty()) {
        const auto [holder, field] = expected.begin()->first;
        field == Person::F::dog ? backrefs.removeLink(holder, field) : backrefs.remove(holder, field);
        if (--expected.begin()->second == 0)
            expected.erase(expected.begin());
        ASSERT_EQ(backrefs.size(), --size);
    }
    EXPECT_TRUE(countsOf(backrefs).empty());
}

} // namespace
