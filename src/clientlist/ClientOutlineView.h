#pragma once
#include <QPointer>
#include <QTreeView>
#include <functional>
#include <vector>

class QMenu;

namespace tessary {

// The sidebar's tree. Rows are numbered as the visible rows from the top. It reports plain
// clicks that leave their row selected, records the row a context menu was opened on (kept
// after the menu closes, for its commands) and keeps that row out of editing while the menu
// is open. Folders and blank rows stay selectable for code but the user cannot select them.
class ClientOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit ClientOutlineView(QWidget* parent = nullptr);
    ~ClientOutlineView() override;

    QMenu* contextMenu() const { return m_contextMenu; }
    void setContextMenu(QMenu* menu);
    int rightClickedRow() const { return m_rightClickedRow; }
    // Runs when the context menu is about to show, after the row is recorded.
    void setMenuNeedsUpdateHook(std::function<void()> hook) { m_menuNeedsUpdate = std::move(hook); }
    // Which rows the user may select; all when unset.
    void setUserSelectable(std::function<bool(const QModelIndex&)> test) { m_userSelectable = std::move(test); }

    // Controls floating over the list's bottom; a row the view scrolls to is kept clear of them.
    void setFloatingControls(std::vector<QPointer<QWidget>> controls) { m_floatingControls = std::move(controls); }
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

    // Visible rows from the top; -1 and an invalid index when there is none.
    int rowForIndex(const QModelIndex& index) const;
    QModelIndex indexForRow(int row) const;
    int numberOfRows() const;
    int selectedRow() const;
    QModelIndex selectedIndex() const;
    // Makes the row the whole selection; -1 empties it.
    void selectRow(int row);

    void showContextMenu(const QPoint& position);

    static constexpr int branchIndentation = 22;
    // How far right of their column the disclosure triangles are drawn.
    static constexpr int branchInset = 6;

signals:
    void rowClicked(int row);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void menuWillOpen();
    void menuDidClose();
    void updateWholeRow(const QModelIndex& index);
    // The top of the floating controls in the viewport, or its height when none covers it.
    int floatingControlsTop() const;

    QMenu* m_contextMenu = nullptr;
    int m_rightClickedRow = -1;
    int m_clickedRow = -1;
    bool m_menuOpen = false;
    QPersistentModelIndex m_pressedIndex;
    std::function<void()> m_menuNeedsUpdate;
    std::function<bool(const QModelIndex&)> m_userSelectable;
    std::vector<QPointer<QWidget>> m_floatingControls;
};

} // namespace tessary
