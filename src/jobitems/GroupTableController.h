#pragma once
#include "jobitems/GroupTableRowPath.h"
#include "jobitems/GroupTableView.h"
#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

class QTableView;

namespace tessary {

class GroupTableViewDataSource;
class GroupTableViewDelegate;

// Shows a tree of up to four levels (sections, sub-sections, items, sub-items) in a flat table:
// it flattens the tree into rows once per rebuild, caches each row's place, and answers the
// table from that cache, asking its data source for contents and its delegate for views and rules.
class GroupTableController : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GroupTableController(QObject* parent = nullptr);

    GroupTableView* tableView() const { return m_tableView; }
    // The table shows this controller's rows; the cache is rebuilt.
    void setTableView(GroupTableView* tableView);
    void setDataSource(GroupTableViewDataSource* dataSource) { m_dataSource = dataSource; }
    void setDelegate(GroupTableViewDelegate* delegate) { m_delegate = delegate; }

    bool hideFirstSectionRow = false;
    bool canSelectSections = true;
    bool canSelectSubSections = true;
    bool canSelectItems = true;
    bool canSelectSubItems = true;
    // Unique ids of the rows shown expanded.
    QSet<QString> expandedUUIDs;

    // Rebuilds the row cache from the data source; the table's rows are reset with it.
    void updateCachedTableRowMetrics();
    // The row must lie within the cache.
    GroupTableRowPath path(int row) const;
    bool isExpanded(const GroupTableRowPath& path) const;
    QVariant objectValue(int row) const;
    QWidget* view(int row) const;
    QWidget* rowView(int row) const;
    bool shouldSelectRow(QTableView* tableView, int row) const;
    static void setDisclosureTriangle(QWidget* cell, bool expanded, bool animated);

    const QStringList& rowUniqueIDs() const { return m_rowUniqueIDs; }
    const QHash<QString, int>& rowsForIds() const { return m_rowsForIds; }
    const VisibleRowIndexes& visibleRowIndexes() const { return m_visibleRowIndexes; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool showsChildren(const GroupTableRowPath& path) const;
    void addRow(const GroupTableRowPath& path, int& counter);

    QPointer<GroupTableView> m_tableView;
    GroupTableViewDataSource* m_dataSource = nullptr;
    GroupTableViewDelegate* m_delegate = nullptr;
    std::vector<int> m_sectionIndexMap;
    std::vector<std::optional<int>> m_subSectionIndexMap;
    std::vector<std::optional<int>> m_itemIndexMap;
    std::vector<std::optional<int>> m_subItemIndexMap;
    QStringList m_rowUniqueIDs;
    QHash<QString, int> m_rowsForIds;
    VisibleRowIndexes m_visibleRowIndexes;
};

} // namespace tessary
