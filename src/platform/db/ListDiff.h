#pragma once
#include <vector>

namespace tessary::db {

struct ListDiff {
    std::vector<int> deletions;  // indexes in the old list, ascending
    std::vector<int> insertions; // indexes in the new list, ascending
    std::vector<std::pair<int, int>> kept; // (old index, new index) of members present in both
};

// The smallest set of deletions and insertions (a longest common subsequence) that turns
// one list of identities into the other; a moved member is one deletion and one insertion.
ListDiff diffLists(const std::vector<const void*>& before, const std::vector<const void*>& after);

} // namespace tessary::db
