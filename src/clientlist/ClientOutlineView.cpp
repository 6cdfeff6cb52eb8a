/*
 * Numbers the tree's rows as they appear from the top and uses those numbers for selection, click
 * reports and the context menu. One traversal, walkRows, serves the lookups in both directions and
 * the count, so they agree with each other. A press remembers its index, Qt's handlers change the
 * selection through selectionCommand, and the release compares the two before emitting rowClicked.
 * A menu request records its row before the popup; menuWillOpen then publishes that row, and edit
 * refuses it until menuDidClose. Disclosure triangles are painted by drawRow, not drawBranches.
 */
#include "clientlist/ClientOutlineView.h"
#include <algorithm>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOption>

namespace tessary {

ClientOutlineView::ClientOutlineView(QWidget* parent) : QTreeView(parent)
{
    setHeaderHidden(true);
    // With one selected row at most, selectedIndex can take the first entry of the list.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows may differ in height; with true, Qt would measure one row and use its height for the
    // rest.
    setUniformRowHeights(false);
    // Double clicks rename and drags spring-load; neither may open rows by itself.
    setExpandsOnDoubleClick(false);
    setAutoExpandDelay(-1);
    setAnimated(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    setIndentation(branchIndentation);
}

ClientOutlineView::~ClientOutlineView()
{
    // The delegate filters the viewport's events; the viewport outlives this class's part of the
    // teardown and still receives events, which would reach a half-destroyed view.
    if (QAbstractItemDelegate* delegate = itemDelegate())
        viewport()->removeEventFilter(delegate);
}

void ClientOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    if (!model() || !model()->hasChildren(index))
        return;
    // The row's selection is painted across the disclosure area, so the triangle goes on top, in
    // the selection's text colour, moved in from the window's edge to sit inside the selection.
    int depth = 0;
    // A top-level row gets depth 0, whether its parent is invalid or is the view's root index.
    for (QModelIndex parent = index.parent(); parent.isValid() && parent != rootIndex(); parent = parent.parent())
        ++depth;
    QStyleOption branch;
    branch.initFrom(this);
    // With the first column at x = 0, a row two levels down has its triangle box at 0 + 2 * 22 + 6
    // = 50, 22 wide. The section position follows horizontal scrolling, so the triangle moves with
    // its row.
    branch.rect = QRect(header()->sectionViewportPosition(0) + depth * indentation() + branchInset, option.rect.top(),
                        indentation(), option.rect.height());
    branch.state = QStyle::State_Item | QStyle::State_Children | (isExpanded(index) ? QStyle::State_Open : QStyle::State_None);
    // Styles differ in the role they colour the triangle with, so all three text roles are set.
    // They change only this option's copy of the palette.
    if (selectionModel() && selectionModel()->isSelected(index))
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
            branch.palette.setColor(role, palette().color(QPalette::HighlightedText));
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);
}

// QTreeView::drawRow calls this for each row, so the base version would add a second triangle to
// the one drawn in drawRow.
void ClientOutlineView::drawBranches(QPainter*, const QRect&, const QModelIndex&) const {}

void ClientOutlineView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // The keyboard's ring spans the whole row, but the view repaints only the part right of the
    // indentation: a folder, which takes no selection, kept the left end of its ring.
    updateWholeRow(previous);
    updateWholeRow(current);
}

void ClientOutlineView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    QTreeView::scrollTo(index, hint);
    if (hint != EnsureVisible || !index.isValid())
        return;
    // Scrolled just into the viewport, a row below would lie under the buttons over the list.
    const QRect rect = visualRect(index);
    const int limit = floatingControlsTop();
    // The amount is in pixels, so it is exact when the bar scrolls per pixel. With the controls'
    // top at 360, a row spanning 350 to 377 scrolls by 377 + 1 - 360 = 18 and ends at 359, just
    // clear of them. A row whose top is already above the viewport is left alone, since scrolling
    // on would hide more of it.
    if (rect.isValid() && rect.top() >= 0 && rect.bottom() >= limit)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + rect.bottom() + 1 - limit);
}

int ClientOutlineView::floatingControlsTop() const
{
    int top = viewport()->height();
    // The highest visible control sets the limit. Controls already deleted have a null QPointer
    // and are passed over, as are hidden ones. Positions go through global coordinates because a
    // control need not be a child of the viewport.
    for (const QPointer<QWidget>& control : m_floatingControls)
        if (control && control->isVisible())
            top = std::min(top, viewport()->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))).y());
    return std::max(top, 0);
}

void ClientOutlineView::updateWholeRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QRect rect = visualRect(index);
    // A row inside a collapsed folder has no rectangle, and so nothing to repaint.
    if (rect.isValid())
        viewport()->update(QRect(0, rect.top(), viewport()->width(), rect.height()));
}

void ClientOutlineView::setContextMenu(QMenu* menu)
{
    // Cuts the old menu's signals to this view, so that it no longer changes the recorded row.
    // Setting the same menu again also stays at one connection per signal.
    if (m_contextMenu)
        disconnect(m_contextMenu, nullptr, this, nullptr);
    m_contextMenu = menu;
    if (!menu)
        return;
    connect(menu, &QMenu::aboutToShow, this, &ClientOutlineView::menuWillOpen);
    connect(menu, &QMenu::aboutToHide, this, &ClientOutlineView::menuDidClose);
}

namespace {
// Calls visit for each visible row in order until it returns true; gives the rows visited.
template <class Visit> int walkRows(const QTreeView& view, const QModelIndex& parent, int& row, Visit& visit)
{
    // The recursion shares one row counter by reference. True means visit stopped the walk, and
    // row then holds the number of the row it stopped at; false means the walk ran out, and row
    // has grown by the rows passed.
    const QAbstractItemModel* model = view.model();
    const int count = model->rowCount(parent);
    for (int i = 0; i < count; ++i) {
        const QModelIndex child = model->index(i, 0, parent);
        if (visit(child, row))
            return true;
        // Counted before descending, so a folder comes before its children: with A open over B and
        // C, then D, the numbers are A 0, B 1, C 2, D 3.
        ++row;
        if (view.isExpanded(child) && walkRows(view, child, row, visit))
            return true;
    }
    return false;
}
} // namespace

int ClientOutlineView::rowForIndex(const QModelIndex& index) const
{
    if (!model() || !index.isValid())
        return -1;
    // walkRows hands out column 0 indexes only, so an index from another column would never match.
    const QModelIndex target = index.siblingAtColumn(0);
    int row = 0;
    auto visit = [&](const QModelIndex& candidate, int) { return candidate == target; };
    // A row inside a collapsed folder is not reached and gives -1, just like an invalid index.
    // Each call walks from the top, so its cost grows with the row's number.
    return walkRows(*this, rootIndex(), row, visit) ? row : -1;
}

QModelIndex ClientOutlineView::indexForRow(int row) const
{
    if (!model() || row < 0)
        return {};
    QModelIndex found;
    int counter = 0;
    auto visit = [&](const QModelIndex& candidate, int current) {
        if (current != row)
            return false;
        found = candidate;
        return true;
    };
    // A row number past the end leaves found invalid, as no candidate reaches it.
    walkRows(*this, rootIndex(), counter, visit);
    return found;
}

int ClientOutlineView::numberOfRows() const
{
    if (!model())
        return 0;
    int row = 0;
    // Never stops the walk, so the counter ends as the total.
    auto visit = [](const QModelIndex&, int) { return false; };
    walkRows(*this, rootIndex(), row, visit);
    return row;
}

QModelIndex ClientOutlineView::selectedIndex() const
{
    if (!selectionModel())
        return {};
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? QModelIndex() : rows.first();
}

int ClientOutlineView::selectedRow() const { return rowForIndex(selectedIndex()); }

void ClientOutlineView::selectRow(int row)
{
    if (!selectionModel())
        return;
    const QModelIndex index = indexForRow(row);
    if (!index.isValid()) {
        // Empties the selection but leaves the current index where it is.
        selectionModel()->clearSelection();
        return;
    }
    // Goes straight to the selection model, bypassing selectionCommand, so m_userSelectable has no
    // say here.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QItemSelectionModel::SelectionFlags ClientOutlineView::selectionCommand(const QModelIndex& index,
                                                                        const QEvent* event) const
{
    // Only the user's clicks and keys are refused; code selects any row.
    if (event && index.isValid() && m_userSelectable && !m_userSelectable(index)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
            // NoUpdate keeps the existing selection, so clicking a refused row does not deselect
            // the chosen one.
            return QItemSelectionModel::NoUpdate;
        default:
            break;
        }
    }
    return QTreeView::selectionCommand(index, event);
}

void ClientOutlineView::mousePressEvent(QMouseEvent* event)
{
    // Held as a persistent index, it follows its row if others are inserted or removed before the
    // release, and turns invalid if the row itself goes.
    m_pressedIndex = indexAt(event->position().toPoint());
    QTreeView::mousePressEvent(event);
}

void ClientOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that the selection is settled before it is compared below.
    QTreeView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || (event->modifiers() & Qt::ControlModifier))
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || index != QModelIndex(m_pressedIndex))
        return;
    const QModelIndex selected = selectedIndex();
    // A row refused by selectionCommand is not the selected one, so clicking it emits nothing.
    // selectedIndex is in column 0, hence the sibling.
    if (selected.isValid() && selected == index.siblingAtColumn(0))
        emit rowClicked(rowForIndex(index));
}

void ClientOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    showContextMenu(event->pos());
    event->accept();
}

void ClientOutlineView::showContextMenu(const QPoint& position)
{
    // Must be set before popup, which emits aboutToShow and so runs menuWillOpen. A position below
    // the last row records -1.
    m_clickedRow = rowForIndex(indexAt(position));
    if (m_contextMenu)
        m_contextMenu->popup(viewport()->mapToGlobal(position));
}

void ClientOutlineView::menuWillOpen()
{
    m_rightClickedRow = m_clickedRow;
    if (m_menuNeedsUpdate)
        m_menuNeedsUpdate();
    m_menuOpen = true;
}

void ClientOutlineView::menuDidClose() { m_menuOpen = false; }

void ClientOutlineView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // A removed selected row leaves the selection empty; Qt would select a neighbour instead.
    const QModelIndex current = currentIndex();
    // Qt picks the neighbour only while the current index is among the removed rows, so it is
    // cleared before the base call. For a removal of rows 2 to 4, a current row 3 under the same
    // parent is cleared and a row 5 is kept.
    if (current.isValid() && current.parent() == parent && current.row() >= start && current.row() <= end)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

bool ClientOutlineView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (m_menuOpen && index.isValid() && rowForIndex(index) == m_rightClickedRow)
        return false;
    return QTreeView::edit(index, trigger, event);
}

} // namespace tessary
