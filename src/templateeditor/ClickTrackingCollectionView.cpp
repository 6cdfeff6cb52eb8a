/*
 * Shows tiles in one horizontally scrolling row, section after section, each with an optional
 * header and footer, all supplied by a data source. The tiles let the mouse through to the content
 * widget, whose events eventFilter catches and turns into index paths by geometry. Selections,
 * drags and drops are then passed to the data source. m_pressPoint and m_pressedIndexPath carry a
 * press over to a drag, m_clickedIndexPath a menu's tile over to its command. reloadData,
 * performBatchUpdates and moveItem change the tiles and end in layoutItems, which gives them the
 * positions that all hit testing reads.
 */
#include "templateeditor/ClickTrackingCollectionView.h"
#include "controls/FocusRing.h"
#include "platform/MainQueue.h"
#include "templateeditor/InvoiceTemplateCollectionViewItem.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace tessary {

// The tile itself holds its selected state, so the selection moves with a tile and goes when the
// tile is deleted.
void CollectionViewItem::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

ClickTrackingCollectionView::ClickTrackingCollectionView(QWidget* parent) : QScrollArea(parent), m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content keeps the size layoutItems gives it; a resizable one would be fitted to the
    // viewport.
    setWidgetResizable(false);
    m_content->setAutoFillBackground(false);
    m_content->setAcceptDrops(true);
    m_content->installEventFilter(this);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    attachFocusRing(this);
    layoutItems();
}

ClickTrackingCollectionView::~ClickTrackingCollectionView()
{
    // The content widget is a child and is destroyed later, by the base class, when this class's
    // part of the object is already gone.
    m_content->removeEventFilter(this);
}

void ClickTrackingCollectionView::clearSection(Section& section)
{
    for (const auto& item : section.items)
        delete item.data();
    section.items.clear();
    delete section.header.data();
    delete section.footer.data();
}

CollectionViewItem* ClickTrackingCollectionView::adopt(CollectionViewItem* item)
{
    // A missing tile is passed on as null. It still takes a place in its section, so the indexes
    // keep matching the data source's.
    if (!item)
        return nullptr;
    item->setParent(m_content);
    // The strip takes every click, so that it selects, drags and opens menus in one place.
    item->setAttribute(Qt::WA_TransparentForMouseEvents);
    item->resize(itemSize);
    // A child added to a parent already on screen stays hidden until it is shown.
    item->show();
    return item;
}

void ClickTrackingCollectionView::reloadData()
{
    // Both paths point at tiles that are about to be deleted.
    m_clickedIndexPath.reset();
    m_pressedIndexPath.reset();
    for (Section& section : m_sections)
        clearSection(section);
    if (!m_dataSource) {
        layoutItems();
        return;
    }
    for (int s = 0; s < sectionCount; ++s) {
        Section& section = m_sections[s];
        for (auto kind : {SupplementaryKind::header, SupplementaryKind::footer}) {
            // An empty size means that the section has no such view, and none is asked for.
            if (m_dataSource->referenceSize(kind, s).isEmpty())
                continue;
            QWidget* view = m_dataSource->makeSupplementaryView(kind, s);
            if (!view)
                continue;
            view->setParent(m_content);
            view->setAttribute(Qt::WA_TransparentForMouseEvents);
            view->show();
            (kind == SupplementaryKind::header ? section.header : section.footer) = view;
        }
        const int count = std::max(0, m_dataSource->numberOfItems(s));
        for (int i = 0; i < count; ++i)
            section.items.emplace_back(adopt(m_dataSource->makeItem({s, i})));
    }
    layoutItems();
}

void ClickTrackingCollectionView::performBatchUpdates(int section, const std::vector<int>& deletions,
                                                      const std::vector<int>& insertions)
{
    if (section < 0 || section >= sectionCount)
        return;
    // Deletions count in the order before the update, insertions in the order after it. New tiles
    // are requested by their final index paths, so the data source must already hold the changed
    // data when this is called.
    auto& items = m_sections[section].items;
    std::vector<int> removed = deletions;
    // From the highest index down, so that a removal does not shift those still to come: for 1 and
    // 3, the tile at 3 goes first and 1 still means the same tile.
    std::sort(removed.begin(), removed.end(), std::greater<>());
    for (int index : removed) {
        if (index < 0 || index >= int(items.size()))
            continue;
        delete items[size_t(index)].data();
        items.erase(items.begin() + index);
    }
    std::vector<int> added = insertions;
    // From the lowest index up, so that each lands at its final place: 0 and 2 put into A, B give
    // new, A, new, B. An index past the end is appended.
    std::sort(added.begin(), added.end());
    for (int index : added) {
        const int at = std::clamp(index, 0, int(items.size()));
        items.insert(items.begin() + at, nullptr);
    }
    // Made once every place exists, so that each item is made for its final index path.
    for (int index : added) {
        const int at = std::clamp(index, 0, int(items.size()) - 1);
        if (!items[size_t(at)] && m_dataSource)
            items[size_t(at)] = adopt(m_dataSource->makeItem({section, at}));
    }
    // Indexes may have shifted, so a remembered path could now name another tile.
    m_clickedIndexPath.reset();
    m_pressedIndexPath.reset();
    layoutItems();
}

// Moves a tile within its section; a move between sections or to an invalid index does nothing.
// The target counts after the removal: moving 0 to 2 in A, B, C, D gives B, C, A, D. The widget is
// kept, and its selection with it.
void ClickTrackingCollectionView::moveItem(IndexPath from, IndexPath to)
{
    if (from.section != to.section || from.section < 0 || from.section >= sectionCount)
        return;
    auto& items = m_sections[from.section].items;
    const int count = int(items.size());
    if (from.item < 0 || from.item >= count || to.item < 0 || to.item >= count || from.item == to.item)
        return;
    auto moved = items[size_t(from.item)];
    items.erase(items.begin() + from.item);
    items.insert(items.begin() + to.item, moved);
    layoutItems();
}

// Walks x from the leading inset through header, tiles and footer of each section in turn. Headers
// and footers take their size from the data source and are not placed without one.
void ClickTrackingCollectionView::layoutItems()
{
    int x = leadingInset;
    const int height = itemSize.height();
    for (int s = 0; s < sectionCount; ++s) {
        Section& section = m_sections[s];
        const auto place = [&](QWidget* view, QSize size) {
            if (!view)
                return;
            view->setGeometry(x, 0, size.width(), size.height());
            x += size.width();
        };
        if (m_dataSource && section.header)
            place(section.header, m_dataSource->referenceSize(SupplementaryKind::header, s));
        for (size_t i = 0; i < section.items.size(); ++i) {
            if (section.items[i])
                section.items[i]->setGeometry(x, 0, itemSize.width(), height);
            // Advances for an empty place too, and after the last tile, so a footer stands one
            // spacing away from it.
            x += itemSize.width() + itemSpacing;
        }
        if (m_dataSource && section.footer)
            place(section.footer, m_dataSource->referenceSize(SupplementaryKind::footer, s));
    }
    m_content->resize(std::max(x, 1), height);
}

int ClickTrackingCollectionView::numberOfItems(int section) const
{
    // Zero for an invalid section, which item relies on to refuse such a path before it indexes
    // the sections.
    return section >= 0 && section < sectionCount ? int(m_sections[section].items.size()) : 0;
}

CollectionViewItem* ClickTrackingCollectionView::item(IndexPath indexPath) const
{
    if (indexPath.item < 0 || indexPath.item >= numberOfItems(indexPath.section))
        return nullptr;
    return m_sections[indexPath.section].items[size_t(indexPath.item)];
}

std::optional<IndexPath> ClickTrackingCollectionView::indexPathForItem(const QWidget* item) const
{
    // Without this test a null pointer would match the first empty place.
    if (!item)
        return std::nullopt;
    for (int s = 0; s < sectionCount; ++s)
        for (size_t i = 0; i < m_sections[s].items.size(); ++i)
            if (m_sections[s].items[i] == item)
                return IndexPath{s, int(i)};
    return std::nullopt;
}

// Takes content coordinates. Spacing, headers and footers belong to no tile and give no path.
std::optional<IndexPath> ClickTrackingCollectionView::indexPathForItemAt(QPoint contentPoint) const
{
    for (int s = 0; s < sectionCount; ++s)
        for (size_t i = 0; i < m_sections[s].items.size(); ++i) {
            const QWidget* shown = m_sections[s].items[i];
            if (shown && shown->geometry().contains(contentPoint))
                return IndexPath{s, int(i)};
        }
    return std::nullopt;
}

// The frame is in content coordinates, so it does not depend on how far the strip is scrolled.
std::optional<QRect> ClickTrackingCollectionView::frameForItem(IndexPath indexPath) const
{
    const QWidget* shown = item(indexPath);
    return shown ? std::optional<QRect>(shown->geometry()) : std::nullopt;
}

QWidget* ClickTrackingCollectionView::supplementaryView(SupplementaryKind kind, int section) const
{
    if (section < 0 || section >= sectionCount)
        return nullptr;
    return kind == SupplementaryKind::header ? m_sections[section].header : m_sections[section].footer;
}

IndexPathSet ClickTrackingCollectionView::selectionIndexPaths() const
{
    IndexPathSet selected;
    for (int s = 0; s < sectionCount; ++s)
        for (size_t i = 0; i < m_sections[s].items.size(); ++i)
            if (m_sections[s].items[i] && m_sections[s].items[i]->isSelected())
                selected.insert({s, int(i)});
    return selected;
}

// Sets exactly this selection and touches only tiles whose state differs. The data source is not
// told here; press and selectNeighbour do that themselves after a change by the user.
void ClickTrackingCollectionView::selectItems(const IndexPathSet& indexPaths)
{
    for (int s = 0; s < sectionCount; ++s)
        for (size_t i = 0; i < m_sections[s].items.size(); ++i)
            if (CollectionViewItem* shown = m_sections[s].items[i]) {
                const bool selected = indexPaths.count({s, int(i)}) > 0;
                if (shown->isSelected() != selected)
                    shown->setSelected(selected);
            }
}

void ClickTrackingCollectionView::scrollToItem(IndexPath indexPath, bool centre)
{
    const auto frame = frameForItem(indexPath);
    if (!frame)
        return;
    QScrollBar* bar = horizontalScrollBar();
    const int width = viewport()->width();
    // A tile centred at 500 in a viewport 400 wide asks for a scroll value of 300; the bar limits
    // it to its range. Without centring, a tile already in full view causes no scrolling, and one
    // beyond an edge is brought in with one spacing to spare.
    if (centre)
        bar->setValue(frame->center().x() - width / 2);
    else if (frame->left() < bar->value())
        bar->setValue(frame->left() - itemSpacing);
    else if (frame->right() > bar->value() + width)
        bar->setValue(frame->right() + itemSpacing - width);
}

std::optional<IndexPath> ClickTrackingCollectionView::targetIndexPath() const
{
    // The tile under the menu comes first, even when another one is selected.
    if (m_clickedIndexPath)
        return m_clickedIndexPath;
    IndexPath target{-1, -1};
    // Strictly greater, so the first selected tile met in the highest section wins.
    for (const IndexPath& selected : selectionIndexPaths())
        if (selected.section > target.section)
            target = selected;
    return target.section >= 0 ? std::optional<IndexPath>(target) : std::nullopt;
}

void ClickTrackingCollectionView::setRightClicked(std::optional<IndexPath> indexPath, bool rightClicked)
{
    if (!indexPath)
        return;
    // Only template tiles can show the mark; any other kind of item is left as it is.
    if (auto* tile = qobject_cast<InvoiceTemplateCollectionViewItem*>(item(*indexPath)))
        tile->setRightClicked(rightClicked);
}

QMenu* ClickTrackingCollectionView::menuForEvent(QPoint contentPoint)
{
    m_clickedIndexPath.reset();
    // A point beside the tiles leaves no clicked path, and targetIndexPath then falls back to the
    // selection.
    m_clickedIndexPath = indexPathForItemAt(contentPoint);
    setRightClicked(m_clickedIndexPath, true);
    return m_dataSource ? m_dataSource->contextMenu() : nullptr;
}

void ClickTrackingCollectionView::menuDidClose()
{
    setRightClicked(m_clickedIndexPath, false);
    // The command chosen in the menu arrives after the menu has closed and still needs the item.
    MainQueue::async([this] { m_clickedIndexPath.reset(); }, this);
}

// Turns a horizontal position into a drop place. Say the last section's header starts at 300 and
// its tiles, 90 wide, at 320 and 420: 350 is on tile 0, 415 lies in the gap and is before tile 1,
// 310 is before tile 0, and 600 gives index 2, the end. A position left of 300 goes to an earlier
// section.
std::optional<IndexPath> ClickTrackingCollectionView::proposedDropIndexPath(qreal contentX, DropOperation& operation) const
{
    operation = DropOperation::before;
    // From the last section back, so that the first one starting at or left of the position is the
    // right one. Section 0 takes whatever remains, even when it is empty.
    for (int s = sectionCount - 1; s >= 0; --s) {
        const Section& section = m_sections[s];
        int start = -1;
        if (section.header)
            start = section.header->x();
        else if (!section.items.empty() && section.items.front())
            start = section.items.front()->x();
        // A later section with neither header nor first tile has no position of its own to
        // compare.
        if (start < 0 && s > 0)
            continue;
        if (contentX < start && s > 0)
            continue;
        for (size_t i = 0; i < section.items.size(); ++i) {
            const QWidget* shown = section.items[i];
            // QRect's right() is the last column inside the tile, hence the 1 added to get the
            // edge.
            if (!shown || contentX >= shown->geometry().right() + 1)
                continue;
            if (contentX >= shown->x())
                operation = DropOperation::on;
            return IndexPath{s, int(i)};
        }
        return IndexPath{s, int(section.items.size())};
    }
    return std::nullopt;
}

bool ClickTrackingCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    // Other watched objects are the scroll area's own concern.
    if (watched != m_content)
        return QScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        press(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseMove:
        dragIfMoved(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::MouseButtonRelease:
        // A release ends the chance of a drag; later moves find no press point.
        m_pressPoint.reset();
        m_pressedIndexPath.reset();
        return true;
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent*>(event));
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        dragMove(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::DragLeave:
        if (m_dataSource)
            m_dataSource->draggingExited();
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        DropOperation operation = DropOperation::before;
        std::optional<IndexPath> proposed = proposedDropIndexPath(drop->position().x(), operation);
        IndexPath target = proposed.value_or(IndexPath{});
        // The drop is validated afresh, and acceptDrop is called only after validateDrop has
        // agreed. It gets the same target and operation variables that were handed to
        // validateDrop.
        const bool taken = m_dataSource && proposed
                           && m_dataSource->validateDrop(*drop, drop->position().x(), target, operation) != Qt::IgnoreAction
                           && m_dataSource->acceptDrop(*drop, target, operation);
        if (taken) {
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QScrollArea::eventFilter(watched, event);
    }
}

namespace {
// Control with Backspace, which on macOS is the Command key in Qt's default mapping. The keypad
// flag is ignored, but an added Shift or Alt makes it another key.
bool isDeleteKey(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Backspace && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}
} // namespace

bool ClickTrackingCollectionView::event(QEvent* event)
{
    // Claimed before any window shortcut of the same key: the strip is nearer the keyboard.
    if (event->type() == QEvent::ShortcutOverride && isDeleteKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press, which
        // keyPressEvent then handles.
        event->accept();
        return true;
    }
    return QScrollArea::event(event);
}

void ClickTrackingCollectionView::wheelEvent(QWheelEvent* event)
{
    // The strip scrolls only along its tiles: a wheel turned up or down moves it, as most mice have
    // no other.
    QCoreApplication::sendEvent(horizontalScrollBar(), event);
}

void ClickTrackingCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (isDeleteKey(*event)) {
        emit deleteKeyPressed();
        return;
    }
    // The keypad flag is masked out because macOS sets it for the arrow keys.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        selectNeighbour(event->key() == Qt::Key_Right ? 1 : -1);
        return;
    }
    QScrollArea::keyPressEvent(event);
}

void ClickTrackingCollectionView::selectNeighbour(int step)
{
    // The tiles of both sections in the strip's order, the divider passed over.
    std::vector<IndexPath> tiles;
    for (int s = 0; s < sectionCount; ++s)
        for (size_t i = 0; i < m_sections[s].items.size(); ++i)
            if (m_sections[s].items[i])
                tiles.push_back({s, int(i)});
    const IndexPathSet selected = selectionIndexPaths();
    const auto current = selected.empty() ? tiles.end() : std::find(tiles.begin(), tiles.end(), *selected.begin());
    // With nothing selected, either arrow key picks the first tile. Otherwise the target is one
    // step from the first selected tile, so Right at the end of one section goes on to the next
    // section's first tile.
    const std::ptrdiff_t target = current == tiles.end() ? 0 : (current - tiles.begin()) + step;
    // At either end the selection stays: the editor always shows a template.
    if (target < 0 || target >= std::ptrdiff_t(tiles.size()) || (current != tiles.end() && target == current - tiles.begin()))
        return;
    const IndexPath next = tiles[size_t(target)];
    selectItems({next});
    scrollToItem(next, false);
    if (m_dataSource)
        m_dataSource->itemsSelected({next});
}

void ClickTrackingCollectionView::press(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const std::optional<IndexPath> hit = indexPathForItemAt(event->position().toPoint());
    // Kept even when the tile is already selected, since a drag can start from it without any
    // change of selection.
    m_pressPoint = event->position().toPoint();
    m_pressedIndexPath = hit;
    // A click beside the tiles keeps the selection: the editor always shows a template.
    if (!hit || selectionIndexPaths() == IndexPathSet{*hit})
        return;
    selectItems({*hit});
    if (m_dataSource)
        m_dataSource->itemsSelected({*hit});
}

void ClickTrackingCollectionView::dragIfMoved(QMouseEvent* event)
{
    if (!m_pressPoint || !m_pressedIndexPath || !(event->buttons() & Qt::LeftButton) || !m_dataSource)
        return;
    // Below the platform's drag distance the movement still counts as part of a click.
    if ((event->position().toPoint() - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const IndexPathSet dragged{*m_pressedIndexPath};
    // Cleared before the drag runs, so that one press starts at most one drag, even when the data
    // source refuses it.
    m_pressPoint.reset();
    m_pressedIndexPath.reset();
    if (!m_dataSource->canDragItems(dragged))
        return;
    auto data = std::make_unique<QMimeData>();
    if (!m_dataSource->writeItems(dragged, *data))
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data, so it is released from the unique pointer here.
    drag->setMimeData(data.release());
    if (CollectionViewItem* shown = item(*dragged.begin())) {
        drag->setPixmap(shown->grab());
        // The pointer's place within the tile, so that the picture stays under it where it was
        // gripped.
        drag->setHotSpot(event->position().toPoint() - shown->pos());
    }
    m_dataSource->draggingWillBegin(dragged);
    // Returns only when the drag is over, and other events run meanwhile. That is why the data
    // source is tested again before it is told of the end.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    drag->deleteLater();
    if (m_dataSource)
        m_dataSource->draggingEnded();
}

void ClickTrackingCollectionView::showContextMenu(QContextMenuEvent* event)
{
    // The event was sent to the content widget, so its position is already in content coordinates.
    popUpContextMenu(event->pos(), event->globalPos());
}

void ClickTrackingCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    // The Menu key reaches the strip itself, not its tiles: the selected tile's menu, on it.
    const IndexPathSet selected = selectionIndexPaths();
    const auto frame = selected.empty() ? std::nullopt : frameForItem(*selected.begin());
    // With nothing selected the menu opens at the content's top left corner.
    const QPoint at = frame ? frame->center() : QPoint();
    popUpContextMenu(at, m_content->mapToGlobal(at));
    event->accept();
}

void ClickTrackingCollectionView::popUpContextMenu(QPoint contentPoint, QPoint globalPoint)
{
    QMenu* menu = menuForEvent(contentPoint);
    if (!menu) {
        // menuForEvent has already marked the tile; with no menu there is no closing signal to
        // take the mark off again.
        menuDidClose();
        return;
    }
    // Single shot, because a menu shown again would otherwise collect one more connection each
    // time. popup returns at once, so the clean-up has to wait for this signal.
    connect(menu, &QMenu::aboutToHide, this, &ClickTrackingCollectionView::menuDidClose, Qt::SingleShotConnection);
    menu->popup(globalPoint);
}

// Serves both entering and moving drags, asking the data source anew about the place under the
// pointer each time.
void ClickTrackingCollectionView::dragMove(QDropEvent* event)
{
    DropOperation operation = DropOperation::before;
    std::optional<IndexPath> proposed = proposedDropIndexPath(event->position().x(), operation);
    IndexPath target = proposed.value_or(IndexPath{});
    const Qt::DropAction action =
        m_dataSource ? m_dataSource->validateDrop(*event, event->position().x(), target, operation) : Qt::IgnoreAction;
    // An entered drag of our kind is kept, so that its later moves can find a place.
    if (event->type() == QEvent::DragEnter && event->mimeData()->hasFormat(QString(TemplateSelectorKeys::templatePasteboardType))) {
        event->setDropAction(action == Qt::IgnoreAction ? Qt::MoveAction : action);
        event->accept();
        return;
    }
    // A move over a place that is refused ends here even for a template drag; only its entry is
    // accepted regardless.
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

} // namespace tessary
