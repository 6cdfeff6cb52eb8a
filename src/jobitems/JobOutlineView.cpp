#include "jobitems/JobOutlineView.h"
#include "controls/Appearance.h"
#include "jobitems/JobItemCell.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobItemsViewController.h"
#include "jobitems/JobOutlineModel.h"
#include "jobitems/OutlineStyle.h"
#include "jobitems/TimingItemCell.h"
#include "platform/MainQueue.h"
#include <QContextMenuEvent>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <algorithm>
#include <utility>

namespace tessary {

namespace {
constexpr int kCellMargin = 8; // rows kept bound above and below the screen

// The rows from the root down to the row.
QList<int> pathOf(QModelIndex index)
{
    QList<int> path;
    for (; index.isValid(); index = index.parent())
        path.prepend(index.row());
    return path;
}

// Whether a comes before b in the outline, a row before its own rows.
bool precedes(const QModelIndex& a, const QModelIndex& b)
{
    const QList<int> first = pathOf(a), second = pathOf(b);
    return std::lexicographical_compare(first.begin(), first.end(), second.begin(), second.end());
}
} // namespace

JobOutlineView::JobOutlineView(QWidget* parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setIndentation(0);
    setExpandsOnDoubleClick(false);
    setAutoExpandDelay(-1);
    // Expanding and collapsing go through the controller's one path, keys included.
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHeaderHidden(true);
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    // Titles and amounts are edited on a double click or a command only: a click on the
    // selected row must leave Space to the timer.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(false);
}

JobOutlineView::~JobOutlineView() = default;

void JobOutlineView::setModel(QAbstractItemModel* model)
{
    m_model = qobject_cast<JobOutlineModel*>(model);
    QTreeView::setModel(model);
    if (m_model) {
        m_delegate = new JobOutlineDelegate(m_model, this);
        setItemDelegate(m_delegate);
    }
}

void JobOutlineView::setController(JobItemsViewController* controller) { m_controller = controller; }

JobItemsViewController* JobOutlineView::controller() const { return m_controller; }

bool JobOutlineView::isDark() const { return Appearance::isDark(palette()); }

void JobOutlineView::remeasure() { scheduleDelayedItemsLayout(); }

QColor JobOutlineView::rowBackground(const QModelIndex& index) const
{
    switch (m_model->kindAt(index)) {
    case JobOutlineModel::Kind::TimingItem:
    case JobOutlineModel::Kind::TimingAdjustment: return palette().color(QPalette::Window);
    case JobOutlineModel::Kind::JobItem: return OutlineStyle::jobItemRowColor(index.row(), isDark());
    case JobOutlineModel::Kind::Section: return OutlineStyle::sectionRowColor();
    case JobOutlineModel::Kind::Blank: return {};
    }
    return {};
}

QColor JobOutlineView::ringColor() const
{
    if (!m_ringedRow.isValid())
        return {};
    const auto kind = m_model->kindAt(m_ringedRow);
    if (kind == JobOutlineModel::Kind::TimingItem || kind == JobOutlineModel::Kind::TimingAdjustment)
        return OutlineStyle::namedColor(JobItemsKeys::rowSelectionColor, isDark());
    if (selectionModel()->isSelected(m_ringedRow) && hasFocus())
        return palette().color(QPalette::HighlightedText);
    return palette().color(QPalette::Highlight);
}

void JobOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect rect(0, option.rect.top(), viewport()->width(), option.rect.height());
    if (const QColor background = rowBackground(index); background.isValid())
        painter->fillRect(rect, background);
    const bool selected = selectionModel()->isSelected(index);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selected) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect.adjusted(3, 1, -3, -1)), 6, 6);
        painter->fillPath(path, OutlineStyle::selectionColor(hasFocus(), isDark()));
    }
    if (index == m_ringedRow) {
        QPainterPath ring;
        ring.addRoundedRect(QRectF(rect.left() + 4, rect.top() + 2, rect.width() - 8, rect.height() - 4), 5, 5);
        painter->setPen(QPen(ringColor(), 2.0));
        painter->drawPath(ring);
    }
    painter->restore();
    // The first section's row is one point high and shows nothing.
    if (m_model->isFirstSection(index))
        return;
    QStyleOptionViewItem cellOption = option;
    cellOption.rect = rect;
    if (selected)
        cellOption.state |= QStyle::State_Selected;
    else
        cellOption.state &= ~QStyle::State_Selected;
    itemDelegate()->paint(painter, cellOption, index);
}

void JobOutlineView::drawStripes(QPainter* painter, const QRect& clip) const
{
    if (!m_controller)
        return;
    // Stripes only fill below the last live row. A live row at the clip's bottom edge leaves
    // nothing to fill, and it is found from the rows in view, while placing the last row of a
    // long outline walks every row above it.
    const QModelIndex atBottom = indexAt(QPoint(1, clip.bottom()));
    if (atBottom.isValid() && m_model->kindAt(atBottom) != JobOutlineModel::Kind::Blank)
        return;
    const auto last = m_controller->lastLiveRow();
    if (!last || last->stripeHeight <= 0)
        return;
    int stripe = last->index + 1;
    for (int y = last->bottom; y < clip.bottom() + 1; y += last->stripeHeight, ++stripe) {
        const QRect band = QRect(clip.left(), y, clip.width(), last->stripeHeight).intersected(clip);
        if (!band.isEmpty())
            painter->fillRect(band, OutlineStyle::jobItemRowColor(stripe, isDark()));
    }
}

void JobOutlineView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        drawStripes(&painter, event->rect());
    }
    QTreeView::paintEvent(event);
    releaseOffscreenCells();
}

void JobOutlineView::releaseOffscreenCells()
{
    if (!m_delegate)
        return;
    QSet<const void*> keep;
    QModelIndex row = indexAt(QPoint(0, 0));
    for (int i = 0; i < kCellMargin && row.isValid() && indexAbove(row).isValid(); ++i)
        row = indexAbove(row);
    int below = 0;
    const int bottom = viewport()->height();
    for (; row.isValid() && below <= kCellMargin; row = indexBelow(row)) {
        keep.insert(row.internalPointer());
        if (visualRect(row).top() > bottom)
            ++below;
    }
    m_delegate->cells().retainOnly(keep);
}

bool JobOutlineView::handleCellClick(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || !m_controller)
        return false;
    OutlineCell* cell = m_delegate->cells().cellFor(index);
    if (!cell)
        return false;
    const QRect rect(0, visualRect(index).top(), viewport()->width(), visualRect(index).height());
    const QPoint point = event->position().toPoint();
    if (cell->disclosureRect(rect).contains(point) && !m_model->isFirstSection(index)) {
        m_controller->toggleExpandedStateAction(index);
        return true;
    }
    if (auto* item = qobject_cast<JobItemCell*>(cell); item && item->layout(rect).checkbox.contains(point)) {
        item->includedCheckboxAction();
        return true;
    }
    return false;
}

void JobOutlineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier && handleCellClick(event))
        return;
    const QModelIndex pressed = indexAt(event->position().toPoint());
    const QPersistentModelIndex current = currentIndex();
    QTreeView::mousePressEvent(event);
    // A row that cannot be selected does not take the keyboard's place either.
    if (pressed.isValid() && !isSelectable(pressed) && currentIndex() != current)
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

QItemSelectionModel::SelectionFlags JobOutlineView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // Clicking a section, timing or blank row leaves the selection where it was.
    const bool mouse = event
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonDblClick);
    if (mouse && index.isValid() && !isSelectable(index))
        return QItemSelectionModel::NoUpdate;
    return QTreeView::selectionCommand(index, event);
}

bool JobOutlineView::isSelectable(const QModelIndex& index) const
{
    return m_model && (m_model->flags(index) & Qt::ItemIsSelectable);
}

void JobOutlineView::rightMouseDown(QMouseEvent* event)
{
    event->accept();
    openContextMenu(event->position().toPoint());
}

void JobOutlineView::contextMenuEvent(QContextMenuEvent* event)
{
    // The mouse's menu opens on the press; the Menu key's opens on the keyboard's row.
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    const QRect row = visualRect(currentIndex());
    openContextMenu(row.isValid() ? QPoint(row.left() + row.height(), row.center().y()) : QPoint(0, 0));
}

void JobOutlineView::openContextMenu(const QPoint& point)
{
    if (!m_contextMenu)
        return;
    const QModelIndex row = indexAt(point);
    m_rightClickedRow = row;
    const bool isLastRow = row.isValid() && !indexBelow(row).isValid();
    if (row.isValid() && !isLastRow && m_model->kindAt(row) != JobOutlineModel::Kind::Blank) {
        m_ringedRow = row;
        viewport()->update(visualRect(row).adjusted(-viewport()->width(), 0, viewport()->width(), 0));
    }
    emit contextMenuAboutToOpen();
    connect(m_contextMenu, &QMenu::aboutToHide, this, &JobOutlineView::menuDidClose, Qt::UniqueConnection);
    m_contextMenu->popup(viewport()->mapToGlobal(point));
}

void JobOutlineView::menuDidClose()
{
    m_ringedRow = QPersistentModelIndex();
    viewport()->update();
}

void JobOutlineView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        if (m_controller && current.isValid())
            m_controller->setExpanded(true, current);
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        if (m_controller && current.isValid())
            m_controller->setExpanded(false, current);
        event->accept();
        return;
    case Qt::Key_Asterisk: event->accept(); return;
    default: QTreeView::keyPressEvent(event);
    }
}

QModelIndex JobOutlineView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const bool upwards = cursorAction == MoveUp || cursorAction == MovePageUp || cursorAction == MoveEnd
        || cursorAction == MovePrevious;
    switch (cursorAction) {
    case MoveLeft:
    case MoveRight: return currentIndex();
    default: break;
    }
    QModelIndex index = QTreeView::moveCursor(cursorAction, modifiers);
    // Only job items take the selection, so the cursor skips every other row.
    while (index.isValid() && !isSelectable(index))
        index = upwards ? indexAbove(index) : indexBelow(index);
    if (!index.isValid() && (cursorAction == MoveHome || cursorAction == MoveEnd)) {
        index = QTreeView::moveCursor(cursorAction, modifiers);
        while (index.isValid() && !isSelectable(index))
            index = upwards ? indexBelow(index) : indexAbove(index);
    }
    return index.isValid() ? index : currentIndex();
}

bool JobOutlineView::beginEditing(const QModelIndex& index, JobOutlineDelegate::Field field)
{
    if (!index.isValid() || field == JobOutlineDelegate::Field::None)
        return false;
    // An editor open on another row keeps the view from opening a new one: it is ended
    // first, keeping what was typed in it.
    if (QWidget* open = m_editedRow.isValid() && m_editedRow != index ? indexWidget(m_editedRow) : nullptr) {
        commitData(open);
        closeEditor(open, QAbstractItemDelegate::NoHint);
    }
    m_pendingField = field;
    if (!edit(index, AllEditTriggers, nullptr))
        return false;
    m_editedRow = index;
    return true;
}

bool JobOutlineView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // No editing while the context menu rings a row.
    if (m_ringedRow.isValid() || !m_delegate)
        return false;
    // Only beginEditing() opens an editor; the view's own triggers (keys typed over a row) do not.
    if (trigger != AllEditTriggers || m_pendingField == JobOutlineDelegate::Field::None)
        return false;
    m_delegate->setEditingField(m_pendingField);
    m_pendingField = JobOutlineDelegate::Field::None;
    return QTreeView::edit(index, trigger, event);
}

void JobOutlineView::scheduleRowBackgroundUpdate()
{
    if (m_rowBackgroundUpdateScheduled)
        return;
    m_rowBackgroundUpdateScheduled = true;
    MainQueue::async(
        [this] {
            m_rowBackgroundUpdateScheduled = false;
            viewport()->update();
        },
        this);
}

bool JobOutlineView::canLayOutInPlace(const QModelIndex& parent) const
{
    // An open editor stays put: closing would hide it and take its focus.
    return m_laysOutChangesInPlace && parent.isValid() && parent.model() == model() && isExpanded(parent)
        && state() != EditingState;
}

void JobOutlineView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // After an insertion under an open row QTreeView lays out every row of the outline again,
    // asking the model about each; closing and reopening that row in place lays out its own rows
    // alone, to the same rows.
    if (canLayOutInPlace(parent)) {
        QAbstractItemView::rowsInserted(parent, start, end);
        layOutChildrenAgain(parent);
    } else {
        QTreeView::rowsInserted(parent, start, end);
    }
    scheduleRowBackgroundUpdate();
}

void JobOutlineView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // Removals take Qt's way, every row laid out again: a row reopened in place after a removal
    // could keep a removed row laid out, which the next change then read freed.
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
    scheduleRowBackgroundUpdate();
}

void JobOutlineView::layOutChildrenAgain(const QModelIndex& parent)
{
    // Qt's note of whether the row has rows stays as it was: only its branch decorations read it,
    // and this outline neither draws them nor lets them open rows.
    const QSignalBlocker quiet(this);
    {
        // Closed for a moment, the row would shorten the scroll range and could move the rows in view.
        const QScopedValueRollback holdGeometries(m_holdGeometries, true);
        collapse(parent);
    }
    expand(parent);
}

QItemSelection JobOutlineView::rangesInView(const QItemSelection& selection) const
{
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return selection;
    const QModelIndex bottom = indexAt(QPoint(0, viewport()->height() - 1));
    const auto laidOut = [this](QModelIndex row) {
        while ((row = row.parent()).isValid())
            if (!isExpanded(row))
                return false;
        return true;
    };
    QItemSelection kept;
    for (const QItemSelectionRange& range : selection) {
        const QModelIndex first = range.topLeft(), last = range.bottomRight();
        const bool above = precedes(last, top);
        const bool below = bottom.isValid() && precedes(bottom, first);
        if (!laidOut(first) || !laidOut(last) || !(above || below))
            kept.append(range);
    }
    return kept;
}

QRegion JobOutlineView::visualRegionForSelection(const QItemSelection& selection) const
{
    // Qt places a range by walking every row above it, in view or not; the ranges out of view
    // go first, as their region would be clipped away.
    return QTreeView::visualRegionForSelection(rangesInView(selection));
}

void JobOutlineView::updateGeometries()
{
    if (m_holdGeometries)
        return;
    if (m_geometryHolds > 0) {
        m_geometriesOwed = true;
        return;
    }
    QTreeView::updateGeometries();
}

JobOutlineView::GeometryHold::GeometryHold(JobOutlineView& view)
    : m_view(view)
{
    ++m_view.m_geometryHolds;
}

JobOutlineView::GeometryHold::~GeometryHold()
{
    if (--m_view.m_geometryHolds == 0 && std::exchange(m_view.m_geometriesOwed, false))
        m_view.updateGeometries();
}

void JobOutlineView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
    viewport()->update();
}

void JobOutlineView::focusOutEvent(QFocusEvent* event)
{
    QTreeView::focusOutEvent(event);
    viewport()->update();
}

} // namespace tessary
