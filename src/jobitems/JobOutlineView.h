#pragma once
#include "jobitems/JobOutlineDelegate.h"
#include <QPointer>
#include <QTreeView>

#include <QMenu>

namespace tessary {

class JobItemsViewController;
class JobOutlineModel;

// The outline of the job-items pane: rows drawn by their cells over the row colours, the
// selection as an inset rounded rectangle, stripes below the last row that continue the rows'
// alternation, disclosure buttons in the cells, and a context menu that rings the clicked row.
class JobOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit JobOutlineView(QWidget* parent = nullptr);
    ~JobOutlineView() override;

    void setModel(QAbstractItemModel* model) override;
    void setController(JobItemsViewController* controller);
    JobItemsViewController* controller() const;
    JobOutlineDelegate* outlineDelegate() const { return m_delegate; }

    // The menu a right-click opens; none leaves right-clicks alone.
    void setContextMenu(QMenu* menu) { m_contextMenu = menu; }
    QMenu* contextMenu() const { return m_contextMenu; }
    // The row under the last right-click, invalid before the first one and below the rows.
    QModelIndex rightClickedRow() const { return m_rightClickedRow; }
    // The row whose ring shows while the context menu is open.
    QModelIndex ringedRow() const { return m_ringedRow; }
    QColor ringColor() const;

    // Measures every row again (after a row's height changed).
    void remeasure();
    bool isDark() const;
    // The background of a row, or an invalid colour for none (the blank row).
    QColor rowBackground(const QModelIndex& index) const;
    // Rows painted at least once and still on screen, with a margin, keep their cells.
    void releaseOffscreenCells();

    // Opens the in-place editor of a row's title or amount (a job item's; a section's title).
    bool beginEditing(const QModelIndex& index, JobOutlineDelegate::Field field);

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The ranges of a selection with a row in view; the others leave nothing to redraw.
    QItemSelection rangesInView(const QItemSelection& selection) const;

    // Holds the scroll range and header while a change of several row patches is applied (rows
    // leaving one section and arriving in another): each patch would set the range to a passing
    // value and repaint the scroll bar. The geometries are updated once, when the hold ends.
    class GeometryHold {
    public:
        explicit GeometryHold(JobOutlineView& view);
        ~GeometryHold();
        GeometryHold(const GeometryHold&) = delete;
        GeometryHold& operator=(const GeometryHold&) = delete;

    private:
        JobOutlineView& m_view;
    };

    // Rows added under an open row are laid out in place, the row's own rows alone;
    // off, every such change lays out the whole outline as Qt does (tests compare the two).
    void setLaysOutChangesInPlace(bool inPlace) { m_laysOutChangesInPlace = inPlace; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void updateGeometries() override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

signals:
    // Right before the context menu opens, so its items can be rebuilt for rightClickedRow().
    void contextMenuAboutToOpen();

private:
    bool isSelectable(const QModelIndex& index) const;
    void rightMouseDown(QMouseEvent* event);
    // A point in the viewport.
    void openContextMenu(const QPoint& point);
    void menuDidClose();
    void drawStripes(QPainter* painter, const QRect& clip) const;
    void scheduleRowBackgroundUpdate();
    bool canLayOutInPlace(const QModelIndex& parent) const;
    void layOutChildrenAgain(const QModelIndex& parent);
    bool handleCellClick(QMouseEvent* event);

    QPointer<JobItemsViewController> m_controller;
    JobOutlineModel* m_model = nullptr;
    JobOutlineDelegate* m_delegate = nullptr;
    QPointer<QMenu> m_contextMenu;
    QPersistentModelIndex m_rightClickedRow;
    QPersistentModelIndex m_ringedRow;
    bool m_rowBackgroundUpdateScheduled = false;
    bool m_holdGeometries = false;
    int m_geometryHolds = 0;
    bool m_geometriesOwed = false;
    bool m_laysOutChangesInPlace = true;
    JobOutlineDelegate::Field m_pendingField = JobOutlineDelegate::Field::None;
    QPersistentModelIndex m_editedRow;
};

} // namespace tessary
