#pragma once
#include <QTableView>

namespace tessary {

// The table of a grouped table controller; it adds nothing of its own.
class GroupTableView : public QTableView {
public:
    using QTableView::QTableView;
};

} // namespace tessary
