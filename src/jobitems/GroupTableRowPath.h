#pragma once
#include <optional>
#include <vector>

namespace tessary {

// Where a row of a grouped table sits: a section, and below it optionally a sub-section, an item
// and a sub-item, each counted from 0 within its parent.
struct GroupTableRowPath {
    int section = 0;
    std::optional<int> subSection;
    std::optional<int> item;
    std::optional<int> subItem;

    bool operator==(const GroupTableRowPath&) const = default;
};

// The rows of a grouped table as a tree; each entry holds its absolute row.
struct VisibleSubItemsMap {
    int row = 0;
};
struct VisibleItemsMap {
    int row = 0;
    std::vector<VisibleSubItemsMap> subItems;
};
struct VisibleSubSectionMap {
    int row = 0;
    std::vector<VisibleItemsMap> items;
};
struct VisibleSectionMap {
    int row = 0;
    std::vector<VisibleSubSectionMap> subSections;
};
struct VisibleRowIndexes {
    std::vector<VisibleSectionMap> sections;
    int totalRowCount = 0;
};

} // namespace tessary
