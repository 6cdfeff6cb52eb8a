#include "platform/db/Backrefs.h"
#include <gtest/gtest.h>
#include <map>
#include <random>

using tessary::db::Backrefs;
using tessary::db::Object;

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

} // namespace
