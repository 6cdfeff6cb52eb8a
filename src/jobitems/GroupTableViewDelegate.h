#pragma once
#include "jobitems/GroupTableRowPath.h"

class QItemSelection;
class QTableView;
class QWidget;

namespace tessary {

// The views and rules of a grouped table.
class GroupTableViewDelegate {
public:
    virtual ~GroupTableViewDelegate() = default;
    virtual QWidget* view(QTableView* tableView, const GroupTableRowPath& path) = 0;
    virtual QWidget* rowView(QTableView* tableView, const GroupTableRowPath& path) = 0;
    virtual bool shouldSelect(QTableView* tableView, const GroupTableRowPath& path) = 0;
    virtual void selectionDidChange(QTableView* tableView) = 0;
    // True shows the row's children whatever is remembered as expanded. The path has no sub-item.
    virtual bool isAlwaysExpanded(QTableView* tableView, const GroupTableRowPath& path) = 0;
};

} // namespace tessary
