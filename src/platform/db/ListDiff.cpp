#include "platform/db/ListDiff.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tessary::db {

namespace {
// Above this many cells the middle part is replaced wholesale instead of searched.
constexpr size_t kMaxTableCells = 4'000'000;
} // namespace

ListDiff diffLists(const std::vector<const void*>& before, const std::vector<const void*>& after)
{
    ListDiff diff;
    const size_t n = before.size();
    const size_t m = after.size();
    size_t prefix = 0;
    while (prefix < n && prefix < m && before[prefix] == after[prefix]) {
        diff.kept.emplace_back(static_cast<int>(prefix), static_cast<int>(prefix));
        ++prefix;
    }
    size_t suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && before[n - 1 - suffix] == after[m - 1 - suffix])
        ++suffix;

    const size_t a = n - prefix - suffix;
    const size_t b = m - prefix - suffix;
    if (a > 0 || b > 0) {
        if (a == 0 || b == 0 || a * b > kMaxTableCells) {
            for (size_t i = 0; i < a; ++i)
                diff.deletions.push_back(static_cast<int>(prefix + i));
            for (size_t j = 0; j < b; ++j)
                diff.insertions.push_back(static_cast<int>(prefix + j));
        } else {
            // lengths[i][j]: longest common subsequence of before[i..] and after[j..] in the middle part
            std::vector<uint32_t> lengths((a + 1) * (b + 1), 0);
            auto at = [&](size_t i, size_t j) -> uint32_t& { return lengths[i * (b + 1) + j]; };
            for (size_t i = a; i-- > 0;)
                for (size_t j = b; j-- > 0;)
                    at(i, j) = before[prefix + i] == after[prefix + j] ? at(i + 1, j + 1) + 1
                                                                       : std::max(at(i + 1, j), at(i, j + 1));
            size_t i = 0, j = 0;
            while (i < a && j < b) {
                if (before[prefix + i] == after[prefix + j]) {
                    diff.kept.emplace_back(static_cast<int>(prefix + i), static_cast<int>(prefix + j));
                    ++i;
                    ++j;
                } else if (at(i + 1, j) >= at(i, j + 1)) {
                    diff.deletions.push_back(static_cast<int>(prefix + i++));
                } else {
                    diff.insertions.push_back(static_cast<int>(prefix + j++));
                }
            }
            for (; i < a; ++i)
                diff.deletions.push_back(static_cast<int>(prefix + i));
            for (; j < b; ++j)
                diff.insertions.push_back(static_cast<int>(prefix + j));
        }
    }
    for (size_t k = 0; k < suffix; ++k)
        diff.kept.emplace_back(static_cast<int>(n - suffix + k), static_cast<int>(m - suffix + k));
    return diff;
}

} // namespace tessary::db
