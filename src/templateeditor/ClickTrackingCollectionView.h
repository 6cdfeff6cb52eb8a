#pragma once
#include <QPointer>
#include <QScrollArea>
#include <optional>
#include <set>
#include <vector>

class QDropEvent;
class QMenu;
class QMimeData;
class QWheelEvent;

namespace tessary {

// An item's place in the strip: its section and its index there.
struct IndexPath {
    int section = -1;
    int item = -1;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};
using IndexPathSet = std::set<IndexPath>;

// One tile of the strip; the strip sets its selected state.
class CollectionViewItem : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);

private:
    bool m_selected = false;
};

// Where a drop lands: before an item, or on it.
enum class DropOperation { before, on };
// The views between the sections: a header before a section's items, a footer after them.
enum class SupplementaryKind { header, footer };

// What the strip asks of its owner: the items, the views between sections, the context menu and
// whether and how items are dragged and dropped.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfItems(int section) const = 0;
    virtual CollectionViewItem* makeItem(IndexPath indexPath) = 0;
    virtual QWidget* makeSupplementaryView(SupplementaryKind kind, int section) = 0;
    virtual QSize referenceSize(SupplementaryKind kind, int section) const = 0;
    // The user selected the items (selecting in code does not tell).
    virtual void itemsSelected(const IndexPathSet& indexPaths) = 0;
    virtual QMenu* contextMenu() = 0;

    virtual bool canDragItems(const IndexPathSet& indexPaths) = 0;
    virtual bool writeItems(const IndexPathSet& indexPaths, QMimeData& data) = 0;
    virtual void draggingWillBegin(const IndexPathSet& indexPaths) = 0;
    // pointerX is in the strip's content coordinates; the answer is the drag's operation.
    virtual Qt::DropAction validateDrop(const QDropEvent& event, qreal pointerX, IndexPath& proposed,
                                        DropOperation& operation) = 0;
    virtual bool acceptDrop(const QDropEvent& event, IndexPath indexPath, DropOperation operation) = 0;
    virtual void draggingExited() = 0;
    virtual void draggingEnded() = 0;
};

// The strip of tiles of the template selector: sections side by side in one row, each with an
// optional header and footer, in a horizontally scrolled area. One item is selected at a time.
// While a context menu is open it remembers the item under the right click, outlines it, and
// answers commands with that item (targetIndexPath), else with the selection.
class ClickTrackingCollectionView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int sectionCount = 2;
    static constexpr QSize itemSize{96, 100};
    static constexpr int itemSpacing = 10;
    static constexpr int leadingInset = 10;

    explicit ClickTrackingCollectionView(QWidget* parent = nullptr);
    ~ClickTrackingCollectionView() override;

    void setDataSource(CollectionViewDataSource* dataSource) { m_dataSource = dataSource; }
    // The widget that holds the tiles; content coordinates are its own.
    QWidget* contentWidget() const { return m_content; }

    void reloadData();
    // Deletions index the items before the update, insertions after it.
    void performBatchUpdates(int section, const std::vector<int>& deletions, const std::vector<int>& insertions);
    void moveItem(IndexPath from, IndexPath to);

    int numberOfItems(int section) const;
    CollectionViewItem* item(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForItem(const QWidget* item) const;
    std::optional<IndexPath> indexPathForItemAt(QPoint contentPoint) const;
    // The item's frame in content coordinates; none for an item the strip does not have.
    std::optional<QRect> frameForItem(IndexPath indexPath) const;
    QWidget* supplementaryView(SupplementaryKind kind, int section) const;

    IndexPathSet selectionIndexPaths() const;
    // Selects exactly these items (none for an empty set) without telling the data source.
    void selectItems(const IndexPathSet& indexPaths);
    void scrollToItem(IndexPath indexPath, bool centre);

    std::optional<IndexPath> clickedIndexPath() const { return m_clickedIndexPath; }
    // The right-clicked item while its menu is open (and one turn after), else the selected item
    // of the greatest section; none when nothing is selected.
    std::optional<IndexPath> targetIndexPath() const;

    // The context menu for a click at the point: remembers and outlines the item there.
    QMenu* menuForEvent(QPoint contentPoint);
    // The menu has closed: the outline goes now, the remembered item on the next turn.
    void menuDidClose();

    // The drop target for a pointer at content x: the section whose range holds it and the item
    // at or after it; "on" when the pointer is over an item.
    std::optional<IndexPath> proposedDropIndexPath(qreal contentX, DropOperation& operation) const;

signals:
    // The application's Delete key (Ctrl+Backspace) while the strip has the keyboard.
    void deleteKeyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct Section {
        std::vector<QPointer<CollectionViewItem>> items;
        QPointer<QWidget> header;
        QPointer<QWidget> footer;
    };

    void layoutItems();
    // A made item joins the content; a null one stands for an empty place.
    CollectionViewItem* adopt(CollectionViewItem* item);
    void clearSection(Section& section);
    // The arrow keys: the tile `step` places along, selected as a click selects it.
    void selectNeighbour(int step);
    void press(QMouseEvent* event);
    void dragIfMoved(QMouseEvent* event);
    void showContextMenu(QContextMenuEvent* event);
    void popUpContextMenu(QPoint contentPoint, QPoint globalPoint);
    void setRightClicked(std::optional<IndexPath> indexPath, bool rightClicked);
    void dragMove(QDropEvent* event);

    CollectionViewDataSource* m_dataSource = nullptr;
    QWidget* m_content;
    Section m_sections[sectionCount];
    std::optional<IndexPath> m_clickedIndexPath;
    std::optional<QPoint> m_pressPoint;
    std::optional<IndexPath> m_pressedIndexPath;
};

} // namespace tessary
