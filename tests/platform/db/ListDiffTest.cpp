/*
 * Checks diffLists by replaying its result: the deletions and insertions are applied to the old
 * list, which must then equal the new one. Small integers become pointers for the diff and are
 * compared as integers afterwards. Short random lists are also held to the length of a longest
 * common subsequence worked out separately, so a diff that is correct but larger than needed
 * fails. Long lists pin the exact changes for one move and one insertion.
 */
#include "platform/db/ListDiff.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <random>

using tessary::db::diffLists;
using tessary::db::ListDiff;

namespace {

// Identities are small integers turned into pointers, so duplicates are easy to make.
std::vector<const void*> identities(const std::vector<int>& values)
{
    std::vector<const void*> result;
    // The pointers serve as identities and are not followed here; adding one keeps the value 0
    // from becoming a null pointer.
    for (int value : values)
        result.push_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(value + 1)));
    return result;
}

void expectReproduces(const std::vector<int>& before, const std::vector<int>& after)
{
    const ListDiff diff = diffLists(identities(before), identities(after));
    ASSERT_TRUE(std::is_sorted(diff.deletions.begin(), diff.deletions.end()));
    ASSERT_TRUE(std::is_sorted(diff.insertions.begin(), diff.insertions.end()));
    std::vector<int> rows = before;
    // Deletions index the old list, so they are taken from the back: erasing a higher index leaves
    // the lower ones valid.
    for (auto index = diff.deletions.rbegin(); index != diff.deletions.rend(); ++index)
        rows.erase(rows.begin() + *index);
    // Insertions index the new list and go in ascending, so each lands at its final place. With
    // {0, 1, 2} becoming {1, 2, 0}, deletion 0 leaves {1, 2} and insertion 2 puts 0 at the end.
    for (int index : diff.insertions)
        rows.insert(rows.begin() + index, after.at(static_cast<size_t>(index)));
    EXPECT_EQ(rows, after);
    // Every member kept is the same identity at both ends, and the kept ones plus the changes
    // account for every index exactly once.
    for (const auto& [oldIndex, newIndex] : diff.kept)
        EXPECT_EQ(before.at(static_cast<size_t>(oldIndex)), after.at(static_cast<size_t>(newIndex)));
    EXPECT_EQ(diff.kept.size() + diff.deletions.size(), before.size());
    EXPECT_EQ(diff.kept.size() + diff.insertions.size(), after.size());
}

// The length of a longest common subsequence, by the textbook table.
size_t commonLength(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<std::vector<size_t>> table(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    // table[i][j] covers the tails from i and j on, so filling runs backwards; the extra last row
    // and column stay 0 for an empty tail.
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            table[i][j] = a[i] == b[j] ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    return table[0][0];
}

TEST(ListDiffTest, ApplyingTheChangesReproducesTheNewListForRandomEdits)
{
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::vector<int> before(random() % 12);
        for (int& value : before)
            value = static_cast<int>(random() % 6); // few values: many duplicates
        std::vector<int> after = before;
        for (int edit = static_cast<int>(random() % 5); edit > 0; --edit) {
            const size_t size = after.size();
            switch (random() % 3) {
            case 0:
                after.insert(after.begin() + static_cast<long>(random() % (size + 1)), static_cast<int>(random() % 6));
                break;
            case 1:
                // An empty list has nothing to erase, and its size would be a zero divisor.
                if (size)
                    after.erase(after.begin() + static_cast<long>(random() % size));
                break;
            default:
                if (size > 1)
                    std::swap(after[random() % size], after[random() % size]);
            }
        }
        SCOPED_TRACE(round);
        expectReproduces(before, after);
        EXPECT_EQ(diffLists(identities(before), identities(after)).kept.size(), commonLength(before, after));
    }
}

TEST(ListDiffTest, LongListsChangedAtBothEndsStillReproduce)
{
    std::vector<int> before(3000);
    for (int i = 0; i < 3000; ++i)
        before[static_cast<size_t>(i)] = i;
    std::vector<int> after = before;
    std::rotate(after.begin(), after.begin() + 1, after.end());
    expectReproduces(before, after);
    // A move in a long list stays a move, so a view keeps its selection.
    const ListDiff moved = diffLists(identities(before), identities(after));
    EXPECT_EQ(moved.deletions, std::vector<int>{0});
    EXPECT_EQ(moved.insertions, std::vector<int>{2999});
    std::reverse(after.begin(), after.end());
    expectReproduces(before, after);
    after = before;
    after.insert(after.begin() + 1500, -5);
    const ListDiff diff = diffLists(identities(before), identities(after));
    EXPECT_TRUE(diff.deletions.empty()); // one insertion stays one insertion
    EXPECT_EQ(diff.insertions, std::vector<int>{1500});
}

} // namespace
