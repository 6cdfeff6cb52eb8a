/*
 * Flattens a tree of up to four levels into the rows of a one-column Qt table model. A rebuild
 * walks the data source depth first, goes below a row only when that row shows its children, and
 * fills parallel per-row vectors, the id lookups and the tree of absolute rows. Later questions
 * about contents, views and selection turn a row number back into a path through those vectors.
 * The cache does not follow its inputs by itself: after the data source, the delegate or
 * expandedUUIDs changes, updateCachedTableRowMetrics has to run again.
 */
#include "jobitems/GroupTableController.h"
#include "jobitems/GroupTableCellView.h"
#include "jobitems/GroupTableView.h"
#include "jobitems/GroupTableViewDataSource.h"
#include "jobitems/GroupTableViewDelegate.h"
#include "jobitems/JobItemsKeys.h"
#include <QItemSelectionModel>
#include <cstdio>

namespace tessary {

GroupTableController::GroupTableController(QObject* parent) : QAbstractTableModel(parent) {}

void GroupTableController::setTableView(GroupTableView* tableView)
{
    m_tableView = tableView;
    if (tableView) {
        tableView->setModel(this);
        // The connection follows setModel because that call gives the view a new selection model;
        // made earlier, it would listen to the old one.
        connect(tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (m_delegate)
                m_delegate->selectionDidChange(m_tableView);
        });
    }
    updateCachedTableRowMetrics();
}

// Runs only within a rebuild, which has already checked m_dataSource. A row without an id shows
// children only if the delegate keeps it expanded.
bool GroupTableController::showsChildren(const GroupTableRowPath& path) const
{
    if (m_delegate && m_tableView && m_delegate->isAlwaysExpanded(m_tableView, path))
        return true;
    const auto id = m_dataSource->uniqueID(m_tableView, path);
    return id && expandedUUIDs.contains(*id);
}

// The four vectors grow together, so counter is the index of the entry just pushed. A row without
// an id is left out of m_rowUniqueIDs, so positions in that list can differ from row numbers. If
// an id occurs twice, m_rowsForIds keeps the later row.
void GroupTableController::addRow(const GroupTableRowPath& path, int& counter)
{
    m_sectionIndexMap.push_back(path.section);
    m_subSectionIndexMap.push_back(path.subSection);
    m_itemIndexMap.push_back(path.item);
    m_subItemIndexMap.push_back(path.subItem);
    if (const auto id = m_dataSource->uniqueID(m_tableView, path)) {
        m_rowUniqueIDs << *id;
        m_rowsForIds.insert(*id, counter);
    }
    ++counter;
}

void GroupTableController::updateCachedTableRowMetrics()
{
    std::printf("%s\n", JobItemsKeys::groupTableLogLine.data());
    std::fflush(stdout);
    // The caches are cleared and refilled between beginResetModel and endResetModel, so that
    // attached views drop their old indexes and read the new rows afterwards.
    beginResetModel();
    m_sectionIndexMap.clear();
    m_subSectionIndexMap.clear();
    m_itemIndexMap.clear();
    m_subItemIndexMap.clear();
    m_rowUniqueIDs.clear();
    m_rowsForIds.clear();
    m_visibleRowIndexes = {};
    if (m_dataSource && m_tableView) {
        auto& rows = m_visibleRowIndexes;
        int counter = 0;
        const int sections = m_dataSource->numberOfSections(m_tableView);
        // Each level adds its whole count before its rows are walked, and the sum matches counter
        // at the end. With two sections, the first expanded to three collapsed sub-sections, the
        // total is 2 + 3 = 5 and the second section lands on row 4.
        rows.totalRowCount += sections;
        for (int s = 0; s < sections; ++s) {
            // The entry must take counter before addRow advances it.
            rows.sections.push_back({counter, {}});
            addRow({s, {}, {}, {}}, counter);
            if (!showsChildren({s, {}, {}, {}}))
                continue;
            const int subSections = m_dataSource->numberOfSubSections(s);
            rows.totalRowCount += subSections;
            for (int t = 0; t < subSections; ++t) {
                rows.sections.back().subSections.push_back({counter, {}});
                addRow({s, t, {}, {}}, counter);
                if (!showsChildren({s, t, {}, {}}))
                    continue;
                const int items = m_dataSource->numberOfItems(t, s);
                rows.totalRowCount += items;
                for (int i = 0; i < items; ++i) {
                    rows.sections.back().subSections.back().items.push_back({counter, {}});
                    addRow({s, t, i, {}}, counter);
                    if (!showsChildren({s, t, i, {}}))
                        continue;
                    const int subItems = m_dataSource->numberOfSubItems(i, t, s);
                    rows.totalRowCount += subItems;
                    for (int u = 0; u < subItems; ++u) {
                        rows.sections.back().subSections.back().items.back().subItems.push_back({counter});
                        addRow({s, t, i, u}, counter);
                    }
                }
            }
        }
    }
    endResetModel();
}

GroupTableRowPath GroupTableController::path(int row) const
{
    // A negative row becomes a huge index here, so at() throws for it just as for a row past the
    // end.
    const auto r = static_cast<size_t>(row);
    return {m_sectionIndexMap.at(r), m_subSectionIndexMap.at(r), m_itemIndexMap.at(r), m_subItemIndexMap.at(r)};
}

bool GroupTableController::isExpanded(const GroupTableRowPath& path) const
{
    // Sub-items are leaves. For the other levels only the remembered ids count, whereas
    // showsChildren also asks the delegate.
    if (path.subItem || !m_dataSource || !m_tableView)
        return false;
    const auto id = m_dataSource->uniqueID(m_tableView, path);
    return id && expandedUUIDs.contains(*id);
}

QVariant GroupTableController::objectValue(int row) const
{
    if (row < 0 || !m_dataSource || !m_tableView)
        return {};
    return m_dataSource->objectValue(m_tableView, path(row));
}

QWidget* GroupTableController::view(int row) const
{
    if (!m_delegate || !m_tableView)
        return nullptr;
    QWidget* cell = m_delegate->view(m_tableView, path(row));
    setDisclosureTriangle(cell, isExpanded(path(row)), false);
    return cell;
}

QWidget* GroupTableController::rowView(int row) const
{
    if (!m_delegate || !m_tableView)
        return nullptr;
    return m_delegate->rowView(m_tableView, path(row));
}

void GroupTableController::setDisclosureTriangle(QWidget* cell, bool expanded, bool animated)
{
    auto* groupCell = qobject_cast<GroupTableCellView*>(cell);
    if (!groupCell || !groupCell->disclosureTriangleView())
        return;
    groupCell->setDisclosureRotation(expanded ? 90 : 0, animated);
}

bool GroupTableController::shouldSelectRow(QTableView* tableView, int row) const
{
    const GroupTableRowPath p = path(row);
    const bool isSection = !p.subSection && !p.item && !p.subItem;
    const bool isSubSection = p.subSection && !p.item && !p.subItem;
    const bool isItem = p.subSection && p.item && !p.subItem;
    const bool isSubItem = p.subSection && p.item && p.subItem;
    if ((isSection && !canSelectSections) || (isSubSection && !canSelectSubSections) || (isItem && !canSelectItems)
        || (isSubItem && !canSelectSubItems))
        return false;
    // The four flags have the first word. The delegate is asked only for a GroupTableView; for
    // another table, or none, a row that passed the flags is selectable.
    if (!m_delegate || !dynamic_cast<GroupTableView*>(tableView))
        return true;
    return m_delegate->shouldSelect(tableView, p);
}

int GroupTableController::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_visibleRowIndexes.totalRowCount;
}

int GroupTableController::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 1; }

QVariant GroupTableController::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return objectValue(index.row());
}

Qt::ItemFlags GroupTableController::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (shouldSelectRow(m_tableView, index.row()))
        flags |= Qt::ItemIsSelectable;
    return flags;
}

} // namespace tessary
