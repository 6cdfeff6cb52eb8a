#pragma once
#include "jobitems/GroupTableRowPath.h"
#include <QString>
#include <QVariant>
#include <optional>

class QTableView;

namespace tessary {

// The contents of a grouped table; counts are 0 or more.
class GroupTableViewDataSource {
public:
    virtual ~GroupTableViewDataSource() = default;
    virtual int numberOfSections(QTableView* tableView) = 0;
    virtual int numberOfSubSections(int section) = 0;
    virtual int numberOfItems(int subSection, int section) = 0;
    virtual int numberOfSubItems(int item, int subSection, int section) = 0;
    virtual QVariant objectValue(QTableView* tableView, const GroupTableRowPath& path) = 0;
    // The id under which a row's expansion is remembered; none for a row without one.
    virtual std::optional<QString> uniqueID(QTableView* tableView, const GroupTableRowPath& path) = 0;
};

} // namespace tessary
